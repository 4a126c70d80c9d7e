/*
 * Points TMPDIR at a fresh short folder under /tmp and unsets XDG_RUNTIME_DIR for the object's
 * lifetime. The values it saved beforehand are put back in its destructor.
 */
#include "support/runtimeenv.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace tidemark::test {

RuntimeEnvironment::RuntimeEnvironment()
    : m_oldTmp(qgetenv("TMPDIR")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR")),
      m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_tmp(QStringLiteral("/tmp/tmk-XXXXXX")),
      m_other(QStringLiteral("/tmp/tmk-XXXXXX"))
{
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
}

RuntimeEnvironment::~RuntimeEnvironment()
{
    qputenv("TMPDIR", m_oldTmp);
    if (m_hadRuntime)
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    // A folder given away or closed by a test goes all the same.
    ::chmod(QFile::encodeName(fallbackFolder()).constData(), 0700);
}

QString RuntimeEnvironment::fallbackFolder() const
{
    // With effective uid 1000, for example, this is <tmp>/tidemark-events-1000.
    return m_tmp.path() + QStringLiteral("/tidemark-events-") + QString::number(::geteuid());
}

QString RuntimeEnvironment::makeFolder(const QString &name, int mode) const
{
    const QString path = m_other.path() + QLatin1Char('/') + name;
    // chmod comes after mkpath so the folder gets exactly mode, whatever the umask; mkpath's own
    // modes apply only to the parent folders it creates.
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    return path;
}

void RuntimeEnvironment::setRuntimeDir(const QString &path) const
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
}

} // namespace tidemark::test
