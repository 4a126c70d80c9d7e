// One running copy per user and executable path.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace tidemark {

class InstanceLock
{
public:
    // The lock for this executable: a file in the user's runtime folder
    // ($XDG_RUNTIME_DIR, else the temporary folder) named after a hash of the
    // executable's path.
    explicit InstanceLock(const QString &executablePath);
    ~InstanceLock();

    // Takes the lock for the life of this object. False when an earlier
    // process of the same executable holds it.
    bool tryAcquire();
    // True when another live process holds the lock (no side effect).
    bool heldByAnother() const;
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tidemark
