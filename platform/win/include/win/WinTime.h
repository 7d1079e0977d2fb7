// Time: one monotonic clock behind GetTickCount, the performance counter and Sleep, which tests
// can replace with a virtual clock; and the calendar time.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "win/WinTypes.h"

// A wait without time limit.
constexpr DWORD INFINITE = 0xFFFFFFFFu;

DWORD GetTickCount();  // milliseconds, wraps after 49.7 days
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);  // counts per second
void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);  // UTC

namespace win {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual uint64_t NowNanoseconds() = 0;
    virtual void SleepFor(uint64_t nanoseconds) = 0;
};

// A clock that moves only when told to; Sleep advances it at once.
class VirtualClock : public MonotonicClock {
public:
    explicit VirtualClock(uint64_t startNanoseconds = 0) : m_now(startNanoseconds) {}
    uint64_t NowNanoseconds() override { return m_now.load(); }
    void SleepFor(uint64_t nanoseconds) override { m_now += nanoseconds; }
    void AdvanceMilliseconds(uint64_t milliseconds) { m_now += milliseconds * 1000000u; }

private:
    std::atomic<uint64_t> m_now;
};

// Replaces the process's monotonic clock (the caller keeps ownership); null restores the real one.
void SetMonotonicClock(MonotonicClock* clock);
MonotonicClock& CurrentMonotonicClock();

// Fixes the calendar time that GetLocalTime and GetSystemTime report (nanoseconds since
// 1970-01-01 UTC), for tests of dated output; nullopt restores the real time.
void SetCalendarTimeOverride(std::optional<int64_t> unixNanoseconds);

}  // namespace win
