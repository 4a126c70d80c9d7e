#include "platform/safefiles.h"
#include "platform/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tidemark {

namespace {

QString withoutTrailingSeparator(QString path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString desktopFolder()
{
    // The test harness and some session managers export the folder directly;
    // otherwise Qt reads user-dirs.dirs and falls back to ~/Desktop.
    const QString fromEnvironment = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Escapes of the "string" value type of desktop entries: values are trimmed
// and end at a line break, so those characters travel as escapes.
QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

void markTrusted(const QString &path)
{
    // GNOME's desktop only starts launchers it was told to trust. Where gio
    // is missing or the file system keeps no metadata, the launcher still
    // works from menus, so a refusal is not an error.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gio,
                  {QStringLiteral("set"), path, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    if (!process.waitForStarted(3000))
        return;
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

} // namespace

QString getSpecialFolderPath(int csidl)
{
    QString path;
    switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY:
        path = desktopFolder();
        break;
    case CSIDL_STARTMENU:
    case CSIDL_PROGRAMS:
        path = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        break;
    default:
        break;
    }
    return withoutTrailingSeparator(path);
}

QString shortcutSuffix()
{
    return QStringLiteral(".desktop");
}

QString desktopEntryExec(const QString &program)
{
    // Quoting first (reserved characters inside double quotes take a
    // backslash), then the string escapes, as a reader undoes them in the
    // opposite order; "%" would start a field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeValue(quoted);
}

bool writeShellShortcut(const QString &linkPath, const ShellShortcut &s, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (linkPath.isEmpty() || !QDir::isAbsolutePath(linkPath))
        return failed(QStringLiteral("the launcher's folder is not known"));
    const QFileInfo info(linkPath);
    QDir().mkpath(info.absolutePath());

    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(s.name) + QLatin1Char('\n');
    if (!s.comment.isEmpty())
        text += QStringLiteral("Comment=") + escapeValue(s.comment) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + desktopEntryExec(s.target) + QLatin1Char('\n');
    if (!s.workingDirectory.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(s.workingDirectory) + QLatin1Char('\n');
    if (!s.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(s.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");

    // Desktops refuse to start a launcher on the desktop that is not executable.
    const FileWriteResult written = writeFileAtomically(linkPath, text.toUtf8(), FileMode::Executable);
    if (!written)
        return failed(written.reason);
    markTrusted(linkPath);
    return true;
}

bool fileIsPresent(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isFile();
}

void deleteShortcutFile(const QString &path)
{
    if (!fileIsPresent(path))
        return;
    // Unlinking needs only the folder's permission; a read-only file goes too.
    QFile::remove(path);
}

void makeFolder(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return;
    QDir().mkdir(path);
}

} // namespace tidemark
