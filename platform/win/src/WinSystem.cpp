/*
 * Answers Windows queries about memory, processors and page size from sysinfo, sched_getaffinity
 * and sysconf, and also holds MulDiv and debug output. Both memory calls start from one snapshot
 * made by ReadMemoryFigures, which applies the override; GlobalMemoryStatus then saturates the
 * figures to 32 bits, while GlobalMemoryStatusEx keeps all 64. The override is atomic and the
 * debug hook sits behind a mutex, so either can be changed while other threads read it.
 */
#include "win/WinSystem.h"

#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "win/WinError.h"

namespace win {

namespace {

// Reserved to mean "not set", so an override of exactly 2^64-1 bytes would read as none.
constexpr uint64_t kNoOverride = ~uint64_t{0};
std::atomic<uint64_t> g_totalPhysicalOverride{kNoOverride};

// Clamps instead of truncating: 6 GiB (0x180000000) becomes 0xFFFFFFFF, where a plain cast would
// report 2 GiB.
DWORD Saturate32(uint64_t value) { return static_cast<DWORD>(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

}  // namespace

void SetTotalPhysicalMemoryOverride(std::optional<uint64_t> bytes) { g_totalPhysicalOverride = bytes.value_or(kNoOverride); }

int ProcessorCount()
{
    cpu_set_t set;
    // Counts the CPUs this process may run on, which can be fewer than are online; sysconf serves
    // only when the affinity query fails.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace win

namespace {

struct MemoryFigures {
    uint64_t total;
    uint64_t available;
    uint64_t totalPageFile;
    uint64_t availablePageFile;
};

MemoryFigures ReadMemoryFigures()
{
    struct sysinfo info;
    // Zeroed first, so that a failing sysinfo yields zero figures; the unit then falls back to 1
    // and MemoryLoad returns 0.
    std::memset(&info, 0, sizeof info);
    sysinfo(&info);
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    MemoryFigures figures;
    figures.total = static_cast<uint64_t>(info.totalram) * unit;
    figures.available = static_cast<uint64_t>(info.freeram + info.bufferram) * unit;
    const uint64_t override = win::g_totalPhysicalOverride.load();
    if (override != win::kNoOverride) {
        figures.total = override;
        // Keeps available at or below total; otherwise the unsigned subtraction in MemoryLoad
        // would wrap.
        figures.available = std::min(figures.available, figures.total);
    }
    figures.totalPageFile = figures.total + static_cast<uint64_t>(info.totalswap) * unit;
    figures.availablePageFile = figures.available + static_cast<uint64_t>(info.freeswap) * unit;
    return figures;
}

DWORD MemoryLoad(const MemoryFigures& figures)
{
    // With 8 GiB in total and 2 GiB available this is 100 - 25 = 75 percent in use.
    return figures.total ? static_cast<DWORD>(100 - figures.available * 100 / figures.total) : 0;
}

// The address space of the 32-bit program this layer stands in for: 2 GiB for the user.
constexpr DWORD kUserAddressSpace = 0x7FFE0000;

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status)
        return;
    const MemoryFigures figures = ReadMemoryFigures();
    status->dwLength = sizeof *status;
    status->dwMemoryLoad = MemoryLoad(figures);
    status->dwTotalPhys = win::Saturate32(figures.total);
    status->dwAvailPhys = win::Saturate32(figures.available);
    status->dwTotalPageFile = win::Saturate32(figures.totalPageFile);
    status->dwAvailPageFile = win::Saturate32(figures.availablePageFile);
    status->dwTotalVirtual = kUserAddressSpace;
    status->dwAvailVirtual = kUserAddressSpace;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    // The caller must fill in dwLength before the call, unlike GlobalMemoryStatus, which writes it
    // itself.
    if (!status || status->dwLength != sizeof *status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const MemoryFigures figures = ReadMemoryFigures();
    status->dwMemoryLoad = MemoryLoad(figures);
    status->ullTotalPhys = figures.total;
    status->ullAvailPhys = figures.available;
    status->ullTotalPageFile = figures.totalPageFile;
    status->ullAvailPageFile = figures.availablePageFile;
    status->ullTotalVirtual = kUserAddressSpace;
    status->ullAvailVirtual = kUserAddressSpace;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
    info->wProcessorArchitecture = sizeof(void*) == 8 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->dwNumberOfProcessors = static_cast<DWORD>(win::ProcessorCount());
    // One bit per processor: 4 gives (1 << 4) - 1 = 0xF. From 64 on the shift would be undefined,
    // hence the separate case.
    info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR{0}
                                                                   : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
    info->dwAllocationGranularity = 65536;
    info->wProcessorLevel = 6;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // Rounds to nearest with halves away from zero. MulDiv(5, 1, 2) has quotient 2 and remainder
    // 1, and 2 >= 2 makes it 3; with -5 the signs differ and -2 becomes -3.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(denominator)))
        quotient += (product < 0) != (denominator < 0) ? -1 : 1;
    // An out-of-range result shares -1 with division by zero, and a genuine quotient of -1 looks
    // the same to the caller.
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return static_cast<int>(quotient);
}

namespace {

std::mutex g_debugOutputMutex;
win::DebugOutputHook g_debugOutputHook;

}  // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    // The hook is copied under the lock and called after its release, so it may itself call
    // OutputDebugStringA or SetDebugOutputHook without deadlock. A replaced hook can therefore
    // still be running when SetDebugOutputHook returns.
    win::DebugOutputHook hook;
    {
        std::lock_guard<std::mutex> guard(g_debugOutputMutex);
        hook = g_debugOutputHook;
    }
    if (hook)
        hook(text);
    else
        std::fputs(text, stderr);
}

namespace win {

void SetDebugOutputHook(DebugOutputHook hook)
{
    std::lock_guard<std::mutex> guard(g_debugOutputMutex);
    g_debugOutputHook = std::move(hook);
}

}  // namespace win
