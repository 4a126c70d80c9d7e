// A test's own temporary folder as TMPDIR, with XDG_RUNTIME_DIR set as the
// test needs; both are restored when the object goes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tidemark::test {

class RuntimeEnvironment
{
public:
    // TMPDIR becomes a fresh folder with a short path (a socket's path has
    // room for about a hundred bytes) and XDG_RUNTIME_DIR is unset.
    RuntimeEnvironment();
    ~RuntimeEnvironment();
    RuntimeEnvironment(const RuntimeEnvironment &) = delete;
    RuntimeEnvironment &operator=(const RuntimeEnvironment &) = delete;

    // The temporary folder in use (TMPDIR).
    QString temporaryFolder() const { return m_tmp.path(); }
    // Where the program's runtime folder goes without a usable XDG_RUNTIME_DIR.
    QString fallbackFolder() const;
    // A folder of the test's own, beside the temporary folder, made with mode.
    QString makeFolder(const QString &name, int mode) const;
    void setRuntimeDir(const QString &path) const;

private:
    QByteArray m_oldTmp;
    QByteArray m_oldRuntime;
    bool m_hadRuntime = false;
    QTemporaryDir m_tmp;
    QTemporaryDir m_other;
};

} // namespace tidemark::test
