// The settings file's place, and the older free functions over the one
// settings object (settings/settingsfile.h).
#pragma once

#include "settings/settingsfile.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace tidemark {

// The settings file's path: in the program folder when it can be written,
// else in the per-user data folder.
QString settingsFilePath();

// The settings a normal start works with: read from settingsFilePath() and
// completed as the start completes them.
std::unique_ptr<Settings> loadStartSettings();

// ---------------------------------------------------------------------------
// To remove: everything below serves the calendar model and the main window's
// feed-address panel until they take a Settings of their own. Nothing new
// uses it.

// The program's Settings, for the functions below: set by whoever makes it,
// cleared when it goes.
void setProgramSettings(Settings *settings);
Settings *programSettings();
// The program's Settings when it is over this very file; else nullptr.
Settings *programSettingsFor(const QString &file);
// Makes a Settings over settingsFilePath() (kept here, replacing the one an
// earlier call made), completes it as the program's start does and makes it
// the program's.
Settings &loadAppSettings();

// This week's addresses and the "GMT" text as the program's Settings has
// them, kept in step with it.
struct AppSettings
{
    QString IniPath;
    QString FFXML;
    QString EEXML;
    QString MMXML;
    QString CCXML;
    QString GMT;
};
AppSettings &appSettings();

inline QString settingsSection()
{
    return QStringLiteral("QEV");
}

// One value of a profile file; empty when the file, section or key is missing.
QString readIniValue(const QString &section, const QString &key, const QString &file);
// Writes go through the program's Settings when the file is its file.
bool writeIniValue(const QString &section, const QString &key, const QString &value, const QString &file,
                   QString *error = nullptr);
bool writeIniValues(const QString &section, const QList<QPair<QString, QString>> &values, const QString &file,
                    QString *error = nullptr);

// Why the settings file could not be read in this run; empty when it could.
QString settingsFileProblem();

// The four keys of the feed addresses in news-type order, then "GMT".
QList<QString> settingsKeys();
QString defaultSettingValue(const QString &key);

QString feedAddressFor(const AppSettings &settings, int newsType);
void setFeedAddressFor(AppSettings &settings, int newsType, const QString &address);
// Next week's feed address of news type 0 to 3; empty when the type offers
// this week only.
QString nextWeekFeedAddress(int newsType);

} // namespace tidemark
