// Where the library's messages go: the log file while logging is on, else stderr; and a record
// of the recent ones for tests and test hosts.
#pragma once

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace hvcommon {

class MessageLog {
public:
    static constexpr size_t kRecordedMessages = 4096;  // the oldest go first beyond this

    static MessageLog& Instance();

    // "source(line): text", with the local time in front in the log file when detail was asked for.
    void Report(std::string_view text, std::string_view source, int line);
    // path: Windows or POSIX. False when the file cannot be opened; logging then stays as it was.
    bool Start(const char* path, bool detail);
    void Stop();

    size_t RecordedCount() const;
    // Valid until the next Report or Clear. Null beyond the count.
    const char* Recorded(size_t index) const;
    void ClearRecorded();

private:
    MessageLog() = default;
    ~MessageLog();

    mutable std::mutex m_mutex;
    FILE* m_file = nullptr;
    bool m_detail = false;
    std::deque<std::string> m_recorded;
};

}  // namespace hvcommon
