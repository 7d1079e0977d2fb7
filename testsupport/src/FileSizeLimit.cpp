/*
 * Lowers the process's file size limit for the object's lifetime, then restores limit and signal
 * handler.
 */
#include "testsupport/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <csignal>

namespace test_support {

FileSizeLimit::FileSizeLimit(uint64_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0) {
        ADD_FAILURE() << "cannot read the file size limit";
        return;
    }
    // Ignored before the limit drops, since SIGXFSZ by default ends the process.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Only the soft limit changes: an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_set) {
        std::signal(SIGXFSZ, m_handler);
        ADD_FAILURE() << "cannot limit file sizes to " << bytes << " bytes";
    }
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_set)
        return;
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

}  // namespace test_support
