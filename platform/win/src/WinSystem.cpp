#include "win/WinSystem.h"

#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace win {

namespace {

constexpr uint64_t kNoOverride = ~uint64_t{0};
std::atomic<uint64_t> g_totalPhysicalOverride{kNoOverride};

DWORD Saturate32(uint64_t value) { return static_cast<DWORD>(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

}  // namespace

void SetTotalPhysicalMemoryOverride(std::optional<uint64_t> bytes) { g_totalPhysicalOverride = bytes.value_or(kNoOverride); }

int ProcessorCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace win

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status)
        return;
    struct sysinfo info;
    std::memset(&info, 0, sizeof info);
    sysinfo(&info);
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    uint64_t total = static_cast<uint64_t>(info.totalram) * unit;
    uint64_t available = static_cast<uint64_t>(info.freeram + info.bufferram) * unit;
    const uint64_t override = win::g_totalPhysicalOverride.load();
    if (override != win::kNoOverride) {
        total = override;
        available = std::min(available, total);
    }
    status->dwLength = sizeof *status;
    status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
    status->dwTotalPhys = win::Saturate32(total);
    status->dwAvailPhys = win::Saturate32(available);
    status->dwTotalPageFile = win::Saturate32(total + static_cast<uint64_t>(info.totalswap) * unit);
    status->dwAvailPageFile = win::Saturate32(available + static_cast<uint64_t>(info.freeswap) * unit);
    // The address space of the 32-bit program this layer stands in for: 2 GiB for the user.
    status->dwTotalVirtual = 0x7FFE0000;
    status->dwAvailVirtual = 0x7FFE0000;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
    info->wProcessorArchitecture = sizeof(void*) == 8 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->dwNumberOfProcessors = static_cast<DWORD>(win::ProcessorCount());
    info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR{0}
                                                                   : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
    info->dwAllocationGranularity = 65536;
    info->wProcessorLevel = 6;
}
