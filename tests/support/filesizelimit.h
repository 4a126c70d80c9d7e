// A low file size limit for one scope: a write past it fails with EFBIG,
// for root as well, much as on a full disk. SIGXFSZ is ignored meanwhile so
// the write fails instead of ending the process; programs started in the
// scope inherit both.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tidemark::test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit low = m_old;
        low.rlim_cur = limit;
        m_set = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    struct rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace tidemark::test
