/*
 * Builds each message as one text, sends it to the open log file or, with none open, to stderr,
 * and then keeps it in a bounded queue that tests read back. Logging is on exactly while the file
 * pointer is set; Start and Stop switch it. One mutex guards the file, the detail flag and the
 * queue, so a report cannot meet a file that is being replaced. The C exports at the end pass on
 * to the single shared log.
 */
#include "MessageLog.h"

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "win/WinFile.h"
#include "win/WinTime.h"

namespace hvcommon {

namespace {

// "YYYY-MM-DD HH:MM:SS " of the local calendar time.
std::string TimeStamp()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[64];  // room for any WORD values
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

}  // namespace

MessageLog& MessageLog::Instance()
{
    static MessageLog log;
    return log;
}

MessageLog::~MessageLog()
{
    if (m_file)
        std::fclose(m_file);
}

void MessageLog::Report(std::string_view text, std::string_view source, int line)
{
    std::string message(source);
    message += "(" + std::to_string(line) + "): ";
    message += text;

    // The text is built before the lock and the time stamp taken under it, so stamps are read in
    // the order in which entries are written.
    std::lock_guard lock(m_mutex);
    if (m_file) {
        const std::string entry = (m_detail ? TimeStamp() : std::string()) + message + "\n";
        std::fwrite(entry.data(), 1, entry.size(), m_file);
        std::fflush(m_file);  // a log is read after a crash too
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    // At 4096 records the oldest goes before the new one enters, so the queue stays within its
    // limit.
    if (m_recorded.size() >= kRecordedMessages)
        m_recorded.pop_front();
    // This comes last because the move gives the text away, and both outputs above still need it.
    m_recorded.push_back(std::move(message));
}

bool MessageLog::Start(const char* path, bool detail)
{
    if (!path || !*path)
        return false;
    FILE* file = win::OpenStdioFile(path, "ab");
    if (!file)
        return false;
    // The new file is already open here: a path that fails has returned above, with the old log
    // still running.
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    m_detail = detail;
    return true;
}

void MessageLog::Stop()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_detail = false;
}

size_t MessageLog::RecordedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_recorded.size();
}

const char* MessageLog::Recorded(size_t index) const
{
    std::lock_guard lock(m_mutex);
    return index < m_recorded.size() ? m_recorded[index].c_str() : nullptr;
}

void MessageLog::ClearRecorded()
{
    std::lock_guard lock(m_mutex);
    m_recorded.clear();
}

}  // namespace hvcommon

// ---- The C exports

void HvCommon_Message(const char* text, int32_t /*unused1*/, int32_t /*unused2*/, const char* source, int32_t line)
{
    hvcommon::MessageLog::Instance().Report(text ? text : "", source ? source : "", line);
}

int32_t HvCommon_SetWriteToLogfile(int32_t on, const char* path, int32_t detail)
{
    if (!on) {
        hvcommon::MessageLog::Instance().Stop();
        return 1;
    }
    return hvcommon::MessageLog::Instance().Start(path, detail != 0) ? 1 : 0;
}

int32_t HvCommonTest_MessageCount(void)
{
    return static_cast<int32_t>(hvcommon::MessageLog::Instance().RecordedCount());
}

const char* HvCommonTest_Message(int32_t index)
{
    return index < 0 ? nullptr : hvcommon::MessageLog::Instance().Recorded(static_cast<size_t>(index));
}

void HvCommonTest_ClearMessages(void)
{
    hvcommon::MessageLog::Instance().ClearRecorded();
}
