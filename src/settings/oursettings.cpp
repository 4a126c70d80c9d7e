#include "settings/oursettings.h"

#include "platform/inifile.h"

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

// A flag's text, or -1 when it is not one.
int flagValue(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes" || t == u"on")
        return 1;
    if (t == u"0" || t == u"false" || t == u"no" || t == u"off")
        return 0;
    return -1;
}

QStringList listOf(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty())
            out.append(entry);
    }
    return out;
}

} // namespace

OurSettings::OurSettings(QString file) : m_file(std::move(file)) {}

bool OurSettings::contains(const SettingKey &key) const
{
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
    const int value = text(key).trimmed().toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
    return defaultOf(key).toInt();
}

bool OurSettings::flag(const SettingKey &key) const
{
    const int value = flagValue(text(key));
    return value >= 0 ? value == 1 : flagValue(defaultOf(key)) == 1;
}

QStringList OurSettings::list(const SettingKey &key) const
{
    // An empty list is stored as an empty value, which reads as the default;
    // a list whose default is not empty stores "-" for "none chosen".
    const QString stored = text(key);
    if (stored.trimmed() == u"-")
        return {};
    return listOf(stored);
}

bool OurSettings::set(const SettingKey &key, const QString &value, QString *error) const
{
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
    if (entries.isEmpty() && !defaultOf(key).isEmpty())
        return set(key, QStringLiteral("-"), error);
    return set(key, entries.join(QLatin1Char(',')), error);
}

bool OurSettings::remove(const SettingKey &key, QString *error) const
{
    return inifile::removeValues(m_file, ourSettingsSection(), {nameOf(key)}, error);
}

} // namespace tidemark
