// To remove once the calendar model takes a Settings (settings/settingsfile.h):
// the keys of [Tidemark] read straight from the file and written through the
// program's Settings where there is one for that file.
#pragma once

#include "settings/settingsfile.h"

#include <QString>
#include <QStringList>

namespace tidemark {

inline QString ourSettingsSection()
{
    return QStringLiteral("Tidemark");
}

struct SettingKey
{
    const char *name;
    const char *defaultValue;
};

// To remove with OurSettings: names for the calendar model until it takes a
// Settings. Each is a row of Settings::kTable.
namespace keys {
constexpr SettingKey row(Settings::Key key)
{
    return {Settings::info(key).name, Settings::info(key).defaultValue};
}
inline constexpr SettingKey Zone = row(Settings::Key::Zone);
inline constexpr const char *ZoneLocal = kZoneLocal;
inline constexpr SettingKey RefreshMinutes = row(Settings::Key::RefreshMinutes);
inline constexpr SettingKey NextWeekForex = row(Settings::Key::NextWeekForex);
inline constexpr SettingKey NextWeekEnergy = row(Settings::Key::NextWeekEnergy);
inline constexpr SettingKey NextWeekMetal = row(Settings::Key::NextWeekMetal);
inline constexpr SettingKey NextWeekCrypto = row(Settings::Key::NextWeekCrypto);
inline constexpr const SettingKey *NextWeekFeeds[4] = {&NextWeekForex, &NextWeekEnergy, &NextWeekMetal,
                                                       &NextWeekCrypto};
inline constexpr SettingKey Notify = row(Settings::Key::Notify);
inline constexpr SettingKey NotifyLeadMinutes = row(Settings::Key::NotifyLeadMinutes);
inline constexpr SettingKey NotifyImpacts = row(Settings::Key::NotifyImpacts);
inline constexpr SettingKey NotifySound = row(Settings::Key::NotifySound);
inline constexpr SettingKey HiddenImpacts = row(Settings::Key::HiddenImpacts);
} // namespace keys

class OurSettings
{
public:
    explicit OurSettings(QString file);

    const QString &file() const { return m_file; }

    // Whether the file holds a non-empty value for the key.
    bool contains(const SettingKey &key) const;
    // The stored value, or the default when the key is missing or empty.
    QString text(const SettingKey &key) const;
    // A whole number in [min, max]; the default when the value is not one.
    int number(const SettingKey &key, int min, int max) const;
    // 1/0, true/false, yes/no, on/off in any case; the default otherwise.
    bool flag(const SettingKey &key) const;
    // A comma list, each entry trimmed, empty entries dropped.
    QStringList list(const SettingKey &key) const;

    // Each write replaces the file at once; on failure the file is as it was
    // and error says why.
    bool set(const SettingKey &key, const QString &value, QString *error = nullptr) const;
    bool setNumber(const SettingKey &key, int value, QString *error = nullptr) const;
    bool setFlag(const SettingKey &key, bool value, QString *error = nullptr) const;
    bool setList(const SettingKey &key, const QStringList &values, QString *error = nullptr) const;
    bool remove(const SettingKey &key, QString *error = nullptr) const;

private:
    QString m_file;
};

// To remove with OurSettings.
inline constexpr int kShortestRefreshMinutes = kMinimumRefreshMinutes;
// REFRESH_MINUTES as the program uses it.
inline int refreshMinutes(const OurSettings &settings)
{
    return usableRefreshMinutes(settings.number(keys::RefreshMinutes, 0, kLongestRefreshMinutes));
}

} // namespace tidemark
