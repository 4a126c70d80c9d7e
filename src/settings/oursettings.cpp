/*
 * Reads each key straight from the file on every call, giving the key's default when the stored
 * value is empty. Writes and removals go through the program's Settings for the same file when one
 * is found and the key names one of its rows, so that object rereads the file and signals
 * changed(). Otherwise they write the file directly. reported turns a FileWriteResult into the
 * bool-and-error form these methods return.
 */
#include "settings/oursettings.h"

#include "platform/inifile.h"
#include "settings/settings.h"

namespace tidemark {

namespace {

QString nameOf(const SettingKey &key)
{
    return QLatin1String(key.name);
}
QString defaultOf(const SettingKey &key)
{
    return QLatin1String(key.defaultValue);
}

// The program's Settings for this file and the key's place in it, so that
// a write here is seen (and signalled) there.
Settings *routed(const QString &file, const SettingKey &key, Settings::Key *row)
{
    Settings *settings = programSettingsFor(file);
    // Both a Settings for the file and a matching row are needed; without either, the caller
    // writes the file itself.
    return settings && Settings::keyNamed(ourSettingsSection(), nameOf(key), row) ? settings : nullptr;
}

bool reported(const FileWriteResult &result, QString *error)
{
    // The reason is copied only on failure, so a caller's error text stays untouched on success.
    if (!result && error)
        *error = result.reason;
    return result.ok;
}

} // namespace

OurSettings::OurSettings(QString file) : m_file(std::move(file)) {}

bool OurSettings::contains(const SettingKey &key) const
{
    // An empty value counts as absent, so "KEY=" is not contained.
    return !inifile::readValue(m_file, ourSettingsSection(), nameOf(key)).isEmpty();
}

QString OurSettings::text(const SettingKey &key) const
{
    const QString stored = inifile::readValue(m_file, ourSettingsSection(), nameOf(key));
    return stored.isEmpty() ? defaultOf(key) : stored;
}

int OurSettings::number(const SettingKey &key, int min, int max) const
{
    bool ok = false;
    // Example: " 45 " with min 0 and max 60 gives 45, while "90" or "abc" gives the default.
    const int value = text(key).trimmed().toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
    return defaultOf(key).toInt();
}

bool OurSettings::flag(const SettingKey &key) const
{
    const int value = Settings::parseFlag(text(key));
    return value >= 0 ? value == 1 : Settings::parseFlag(defaultOf(key)) == 1;
}

QStringList OurSettings::list(const SettingKey &key) const
{
    return Settings::parseList(text(key));
}

bool OurSettings::set(const SettingKey &key, const QString &value, QString *error) const
{
    Settings::Key row;
    if (Settings *settings = routed(m_file, key, &row))
        return reported(settings->set(row, value), error);
    return inifile::writeValues(m_file, ourSettingsSection(), {{nameOf(key), value}}, error);
}

bool OurSettings::setNumber(const SettingKey &key, int value, QString *error) const
{
    return set(key, QString::number(value), error);
}

bool OurSettings::setFlag(const SettingKey &key, bool value, QString *error) const
{
    return set(key, value ? QStringLiteral("1") : QStringLiteral("0"), error);
}

bool OurSettings::setList(const SettingKey &key, const QStringList &values, QString *error) const
{
    QStringList entries;
    for (const QString &v : values) {
        if (!v.trimmed().isEmpty())
            entries.append(v.trimmed());
    }
    // An empty value would read back as a non-empty default, so "-" stores "none chosen".
    if (entries.isEmpty() && !defaultOf(key).isEmpty())
        return set(key, QStringLiteral("-"), error);
    return set(key, entries.join(QLatin1Char(',')), error);
}

bool OurSettings::remove(const SettingKey &key, QString *error) const
{
    Settings::Key row;
    if (Settings *settings = routed(m_file, key, &row))
        return reported(settings->remove(row), error);
    return inifile::removeValues(m_file, ourSettingsSection(), {nameOf(key)}, error);
}

} // namespace tidemark
