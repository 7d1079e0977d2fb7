// Makes writes fail part-way, as on a full disk.
#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace test_support {

// While it lives, no file this process writes may grow past `bytes`: a write beyond fails with
// EFBIG, even for root, and the signal the system would send for it is ignored. Setting the limit
// fails the test when the system refuses it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    bool m_set = false;
    void (*m_handler)(int) = nullptr;
};

}  // namespace test_support
