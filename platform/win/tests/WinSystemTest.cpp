/*
 * Checks the calls that report memory, processors, ticks, calendar time and debug text, mostly by
 * putting a known source behind them. Three things are replaced through setters in win: the
 * physical memory size, the monotonic clock and the debug hook. They outlive a call, so a test
 * that sets one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/WinError.h"
#include "win/WinSystem.h"
#include "win/WinTime.h"

namespace {

TEST(WinSystem, MemoryStatusSaturatesAt32Bits)
{
    MEMORYSTATUS status{};
    win::SetTotalPhysicalMemoryOverride(uint64_t{512} << 20);
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, 512u << 20);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);

    // 16 GiB is 2^34, whose low 32 bits are all zero. Plain truncation would report no memory, so
    // the old structure has to hold its largest value instead.
    win::SetTotalPhysicalMemoryOverride(uint64_t{16} << 30);
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, 0xFFFFFFFFu);
    win::SetTotalPhysicalMemoryOverride(std::nullopt);
}

TEST(WinSystem, ExtendedMemoryStatusKeepsSixtyFourBits)
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    win::SetTotalPhysicalMemoryOverride(uint64_t{24} << 30);
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(status.ullTotalPhys, uint64_t{24} << 30);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    win::SetTotalPhysicalMemoryOverride(std::nullopt);

    // dwLength tells the call which structure it was given, so the size of the older one must be
    // refused.
    status.dwLength = sizeof(MEMORYSTATUS);
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinSystem, ReportsAtLeastOneProcessor)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_EQ(static_cast<int>(info.dwNumberOfProcessors), win::ProcessorCount());
}

TEST(WinTime, VirtualClockDrivesTicksCounterAndSleep)
{
    // The clock counts nanoseconds: 5,000,000,000 of them make 5000 ticks.
    win::VirtualClock clock(5'000'000'000);
    win::SetMonotonicClock(&clock);
    EXPECT_EQ(GetTickCount(), 5000u);
    Sleep(250);  // returns at once, moving the clock
    EXPECT_EQ(GetTickCount(), 5250u);
    clock.AdvanceMilliseconds(1000);
    LARGE_INTEGER count, frequency;
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // Frequency divided by 1000 gives counts per millisecond, so the result is 5000 + 250 + 1000 =
    // 6250.
    EXPECT_EQ(count.QuadPart / (frequency.QuadPart / 1000), 6250);
    // The clock is a local, so its pointer must be withdrawn before the test returns.
    win::SetMonotonicClock(nullptr);
    EXPECT_NE(GetTickCount(), 6250u);  // the real clock is back
}

TEST(WinTime, CalendarTimeIsPlausible)
{
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    EXPECT_GE(utc.wYear, 2024);
    EXPECT_TRUE(utc.wMonth >= 1 && utc.wMonth <= 12);
    EXPECT_LT(utc.wDayOfWeek, 7);
    EXPECT_LT(utc.wMilliseconds, 1000);
}

}  // namespace


namespace {

TEST(WinSystem, DebugOutputGoesToTheHook)
{
    std::string heard;
    win::SetDebugOutputHook([&](const std::string& text) { heard += text; });
    OutputDebugStringA("first\n");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("second\n");
    // The hook holds a reference to heard and must go before that string does.
    win::SetDebugOutputHook({});
    EXPECT_EQ(heard, "first\nsecond\n");
}

}  // namespace
