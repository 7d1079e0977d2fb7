// Memory and processors as the system reports them, and the debugger's output.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "win/WinTypes.h"

// The 32-bit record: counts above 4 GiB read as 0xFFFFFFFF.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;  // percent in use
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// The 64-bit record, for callers that need the figures of machines above 4 GiB.
struct MEMORYSTATUSEX {
    DWORD dwLength;  // set by the caller to sizeof(MEMORYSTATUSEX)
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;

void GlobalMemoryStatus(LPMEMORYSTATUS status);
// False, with ERROR_INVALID_PARAMETER, unless dwLength holds the record's size.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
void GetSystemInfo(LPSYSTEM_INFO info);

// number * numerator / denominator with a 64-bit product, rounded to the nearest integer (halves
// away from zero); -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Text for a debugger. Here it goes to the hook when one is set (win::SetDebugOutputHook), else
// to the standard error stream. A null text does nothing.
void OutputDebugStringA(LPCSTR text);

namespace win {

// Receives every OutputDebugStringA text in place of the standard error stream, so that tests
// read what a library reports; an empty hook restores the stream.
using DebugOutputHook = std::function<void(const std::string& text)>;
void SetDebugOutputHook(DebugOutputHook hook);

// Replaces the total physical memory reported (bytes), for tests of memory-dependent settings;
// nullopt restores the machine's own figure.
void SetTotalPhysicalMemoryOverride(std::optional<uint64_t> bytes);

// The machine's processors available to this process.
int ProcessorCount();

}  // namespace win
