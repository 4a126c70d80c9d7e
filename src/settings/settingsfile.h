// The one settings object: every key of both sections of the settings file,
// typed, read once and written through the one file writer.
#pragma once

#include "identity/buildconfig.h"
#include "platform/safefiles.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace tidemark {

// The four news types, in the order of the [QEV] keys and the news-type list.
inline constexpr int kNewsTypes = 4;
inline constexpr const char *kNewsTypeCaptions[kNewsTypes] = {"Forex News", "Energy News", "Metal News",
                                                              "Crypto News"};

// Minutes between automatic refreshes: 0 is off, and the feed's limits allow
// none shorter than five, so 1 to 4 count as 5.
inline constexpr int kMinimumRefreshMinutes = 5;
inline constexpr int kLongestRefreshMinutes = 7 * 24 * 60;
inline int usableRefreshMinutes(int minutes)
{
    return minutes <= 0 ? 0 : std::max(minutes, kMinimumRefreshMinutes);
}

// The zone row an older build reads when "GMT" names none.
inline constexpr int kDefaultZoneRow = 26;
// The value of ZONE that names the computer's own zone.
inline constexpr const char *kZoneLocal = "local";

// News type 0 to 3 on the default feed host; empty outside 0 to 3.
QString defaultFeedAddress(int newsType);
// Whether an address is the default an earlier version wrote for news type
// 0 to 3 (under .invalid, never answered): such a value counts as unset.
bool isRetiredDefaultAddress(int newsType, const QString &address);
// The saved "GMT" text as a zone row. Empty text gives row 0. Otherwise the
// leading number of the text (blanks, a sign, digits and a fraction), rounded
// half to even, is the row. Text that does not start with a number, and a
// number outside 0 to 31, cannot name a row: the default row 26 comes back
// and ok is set to false.
int zoneRowFromSetting(const QString &gmt, bool *ok = nullptr);

struct SettingInfo
{
    const char *section;
    const char *name;
    const char *defaultValue;
};

class Settings : public QObject
{
    Q_OBJECT
public:
    enum class Key {
        // [QEV], the keys an older build reads: this week's feed of each
        // news type, then the zone row.
        ForexAddress,
        EnergyAddress,
        MetalAddress,
        CryptoAddress,
        Gmt,
        // [Tidemark], ours.
        Zone,           // an IANA name or "local"; empty: "GMT" holds the choice
        RefreshMinutes, // 0 is off, 1 to 4 count as 5
        NextWeekForex,  // next week's feed of each news type; "-": this week only
        NextWeekEnergy,
        NextWeekMetal,
        NextWeekCrypto,
        Notify,
        NotifyLeadMinutes,
        NotifyImpacts,
        NotifySound,
        HiddenImpacts,    // impacts whose rows the list hides, a comma list
        Currencies,       // currency codes the list shows, a comma list; empty for all
        WindowGeometry,   // the main window's inside when not maximised: "x,y,width,height"
        WindowMaximized,  // 1 when the main window was closed maximised
        NotifyCurrencies, // "shown", "all" or a comma list of codes
        NotifyNewsTypes,  // a comma list of news types; empty: the one shown
    };
    static constexpr int kKeyCount = int(Key::NotifyNewsTypes) + 1;

    // The table: section, name and default of every key.
    static constexpr SettingInfo kTable[kKeyCount] = {
        {"QEV", "FFXML", build::feedUrls[0]},
        {"QEV", "EEXML", build::feedUrls[1]},
        {"QEV", "MMXML", build::feedUrls[2]},
        {"QEV", "CCXML", build::feedUrls[3]},
        {"QEV", "GMT", "26"},
        {"Tidemark", "ZONE", ""},
        {"Tidemark", "REFRESH_MINUTES", "60"},
        {"Tidemark", "NEXTWEEK_FFXML", build::nextWeekForexUrl},
        {"Tidemark", "NEXTWEEK_EEXML", build::nextWeekEnergyUrl},
        {"Tidemark", "NEXTWEEK_MMXML", build::nextWeekMetalUrl},
        {"Tidemark", "NEXTWEEK_CCXML", build::nextWeekCryptoUrl},
        {"Tidemark", "NOTIFY", "1"},
        {"Tidemark", "NOTIFY_LEAD_MINUTES", "15"},
        {"Tidemark", "NOTIFY_IMPACTS", "High"},
        {"Tidemark", "NOTIFY_SOUND", "1"},
        {"Tidemark", "HIDDEN_IMPACTS", ""},
        {"Tidemark", "CURRENCIES", ""},
        {"Tidemark", "WINDOW_GEOMETRY", ""},
        {"Tidemark", "WINDOW_MAXIMIZED", "0"},
        {"Tidemark", "NOTIFY_CURRENCIES", "shown"},
        {"Tidemark", "NOTIFY_NEWS_TYPES", ""},
    };
    static constexpr const SettingInfo &info(Key key) { return kTable[int(key)]; }
    static QString sectionOf(Key key);
    static QString nameOf(Key key);
    static QString defaultOf(Key key);
    // The key of a section and name (without regard to case), or false.
    static bool keyNamed(const QString &section, const QString &name, Key *key);
    static Key addressKey(int newsType) { return Key(int(Key::ForexAddress) + newsType); }
    static Key nextWeekKey(int newsType) { return Key(int(Key::NextWeekForex) + newsType); }

    // Reads the file. One that is there but cannot be read is never written
    // in this run (every set says why), and the run goes on with the defaults.
    explicit Settings(QString file, QObject *parent = nullptr);

    const QString &file() const { return m_file; }
    // Why the file could not be read; empty when it could (or was not there).
    const QString &readProblem() const { return m_problem; }

    // The program's start: each [QEV] key that is missing, empty or an
    // address an earlier version wrote as its default is written with its
    // default, and a file that holds no zone yet gets ZONE=local (the
    // computer's own clock). What fails to be written stays as the file has it.
    void completeAtStart();

    // The value as the file held it when last read (read at start and after
    // each of the program's own writes, so a hand edit counts from the next
    // start); empty when missing.
    QString stored(Key key) const;
    // Whether the file holds a non-empty value.
    bool contains(Key key) const { return !stored(key).isEmpty(); }
    // The stored value, or the default when missing or empty.
    QString text(Key key) const;
    // A whole number in [min, max]; the default when the value is not one.
    int number(Key key, int min, int max) const;
    // 1/0, true/false, yes/no, on/off in any case; the default otherwise.
    bool flag(Key key) const;
    // A comma list, entries trimmed, empty ones dropped; "-" is none chosen.
    QStringList list(Key key) const;

    // This week's feed of news type 0 to 3 as the program uses it: what the
    // file holds, empty where the file could not keep its default, the
    // default where the file could not be read; empty outside 0 to 3.
    QString feedAddress(int newsType) const;
    // Next week's feed of news type 0 to 3; empty when the type offers this
    // week only, and outside 0 to 3.
    QString nextWeekFeedAddress(int newsType) const;
    // REFRESH_MINUTES as the program uses it.
    int refreshMinutes() const;
    // The "GMT" text as the program uses it (see feedAddress).
    QString gmt() const;

    // Each write replaces the file at once, then reads it back, and signals
    // changed() for every key whose stored value is not what it was. On
    // failure nothing changes, nothing is signalled and the reason comes back.
    FileWriteResult set(Key key, const QString &value);
    // Several keys in one replacement of the file (one per section).
    FileWriteResult set(const QList<QPair<Key, QString>> &values);
    FileWriteResult setNumber(Key key, int value);
    FileWriteResult setFlag(Key key, bool value);
    // An empty list is stored empty, or "-" for a key whose default is not.
    FileWriteResult setList(Key key, const QStringList &values);
    FileWriteResult remove(Key key);
    // A flag's text as 1 or 0, or -1 when it is not one.
    static int parseFlag(const QString &text);
    // A list's text: entries trimmed, empty ones dropped, "-" for none.
    static QStringList parseList(const QString &text);
    // The stored text of a flag and of a list, as setFlag and setList write them.
    static QString flagText(bool value);
    static QString listText(Key key, const QStringList &values);

Q_SIGNALS:
    void changed(tidemark::Settings::Key key);

private:
    // Takes in the file as it is now and signals the keys that changed.
    void reread();
    QString asFileHadIt(Key key) const;

    QString m_file;
    QString m_problem;
    QByteArray m_content;
};

} // namespace tidemark
