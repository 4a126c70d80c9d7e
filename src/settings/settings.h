// The settings file (one section, five keys) and its in-memory copy.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tidemark {

struct AppSettings
{
    QString IniPath;
    QString FFXML; // feed address of "Forex News"
    QString EEXML; // "Energy News"
    QString MMXML; // "Metal News"
    QString CCXML; // "Crypto News"
    QString GMT;   // the zone row as stored, not yet a number
};

// The process-wide settings, empty until loadAppSettings fills them.
AppSettings &appSettings();

inline QString settingsSection()
{
    return QStringLiteral("QEV");
}

// Reads every key of the settings file, writing the default of each one that
// is missing or empty, and keeps what the file then holds: when the file
// cannot be written, a missing setting stays empty for this run.
void loadAppSettings();

// One value of a profile file; empty when the file, section or key is missing.
QString readIniValue(const QString &section, const QString &key, const QString &file);
bool writeIniValue(const QString &section, const QString &key, const QString &value, const QString &file,
                   QString *error = nullptr);
// Several keys in one replacement of the file ("Change Server").
bool writeIniValues(const QString &section, const QList<QPair<QString, QString>> &values, const QString &file,
                    QString *error = nullptr);

// The settings file's path: in the program folder when it can be written,
// else in the per-user data folder.
QString settingsFilePath();
// Why the settings file could not be read in this run (then the program
// runs on the defaults and never writes over it); empty when it could.
QString settingsFileProblem();

// The four keys of the feed addresses in news-type order, then "GMT".
QList<QString> settingsKeys();
QString defaultSettingValue(const QString &key);

// News type 0 to 3 (forex, energy, metals, crypto) on the default feed host;
// empty outside 0 to 3.
QString defaultFeedAddress(int newsType);
// The settings field of news type 0 to 3; empty outside.
QString feedAddressFor(const AppSettings &settings, int newsType);
void setFeedAddressFor(AppSettings &settings, int newsType, const QString &address);
// Whether an address is the default an earlier version wrote for news type
// 0 to 3 (under .invalid, never answered): such a value counts as unset.
bool isRetiredDefaultAddress(int newsType, const QString &address);
// Next week's feed address of news type 0 to 3 as saved now in the settings
// file ([Tidemark]); empty when the type offers this week only.
QString nextWeekFeedAddress(int newsType);

// The saved "GMT" text as a zone row. Empty text gives row 0. Otherwise the
// leading number of the text (blanks, a sign, digits and a fraction), rounded
// half to even, is the row. Text that does not start with a number, and a
// number outside 0 to 31, cannot name a row: the default row 26 comes back
// and ok is set to false.
int zoneRowFromSetting(const QString &gmt, bool *ok = nullptr);

} // namespace tidemark
