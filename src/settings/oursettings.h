// Settings of our own beyond the [QEV] keys: one table of names and defaults,
// read and written typed in the section [Tidemark] of the same settings file,
// so an older build that knows only [QEV] still starts with a newer file.
#pragma once

#include "identity/buildconfig.h"

#include <QString>
#include <QStringList>
#include <algorithm>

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

// The table: every setting of ours, with its default.
namespace keys {
// The chosen zone by IANA name, or "local" for the computer's own zone;
// empty (absent) means the [QEV] "GMT" row holds the choice.
inline constexpr SettingKey Zone{"ZONE", ""};
// The value of Zone that names the computer's own zone.
inline constexpr const char *ZoneLocal = "local";
// Minutes between automatic refreshes; 0 is off, 1 to 4 count as 5.
inline constexpr SettingKey RefreshMinutes{"REFRESH_MINUTES", "60"};
// Next week's feed of each news type; "-" offers that type this week only.
inline constexpr SettingKey NextWeekForex{"NEXTWEEK_FFXML", build::nextWeekForexUrl};
inline constexpr SettingKey NextWeekEnergy{"NEXTWEEK_EEXML", build::nextWeekEnergyUrl};
inline constexpr SettingKey NextWeekMetal{"NEXTWEEK_MMXML", build::nextWeekMetalUrl};
inline constexpr SettingKey NextWeekCrypto{"NEXTWEEK_CCXML", build::nextWeekCryptoUrl};
inline constexpr const SettingKey *NextWeekFeeds[4] = {&NextWeekForex, &NextWeekEnergy, &NextWeekMetal,
                                                       &NextWeekCrypto};
// Desktop notifications before chosen events.
inline constexpr SettingKey Notify{"NOTIFY", "1"};
inline constexpr SettingKey NotifyLeadMinutes{"NOTIFY_LEAD_MINUTES", "15"};
inline constexpr SettingKey NotifyImpacts{"NOTIFY_IMPACTS", "High"};
inline constexpr SettingKey NotifySound{"NOTIFY_SOUND", "1"};
// Impacts whose rows the list hides, as a comma list of impact names.
inline constexpr SettingKey HiddenImpacts{"HIDDEN_IMPACTS", ""};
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

// Minutes between automatic refreshes: 0 is off, and the feed's limits allow
// none shorter than five, so 1 to 4 count as 5.
inline constexpr int kShortestRefreshMinutes = 5;
inline constexpr int kLongestRefreshMinutes = 7 * 24 * 60;
inline int usableRefreshMinutes(int minutes)
{
    return minutes <= 0 ? 0 : std::max(minutes, kShortestRefreshMinutes);
}
// REFRESH_MINUTES as the program uses it.
inline int refreshMinutes(const OurSettings &settings)
{
    return usableRefreshMinutes(settings.number(keys::RefreshMinutes, 0, kLongestRefreshMinutes));
}

} // namespace tidemark
