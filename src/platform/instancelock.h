// One running copy per user and executable path.
#pragma once

#include <QString>

namespace tidemark {

class InstanceLock
{
public:
    // The lock for this executable and the user running this process: a file
    // named after the user's id and a hash of the executable's path, in the
    // user's runtime folder (runtimeFolder()); none when that is refused.
    // Needs no application object.
    explicit InstanceLock(const QString &executablePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock for the life of this object. False only when an earlier
    // process of the same user and executable holds it. A file another user
    // owns at the lock's place never blocks, nor does a lock that cannot be
    // made at all: neither says that this user's copy runs.
    bool tryAcquire();
    // True when another live process holds the lock (no side effect).
    bool heldByAnother() const;
    // Empty when there is no runtime folder to hold the lock.
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1; // the open lock file while this object holds the lock
};

} // namespace tidemark
