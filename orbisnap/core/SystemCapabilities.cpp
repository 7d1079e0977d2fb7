#include "SystemCapabilities.h"

#include <algorithm>

#include "win/WinSystem.h"

namespace {

int DetectedLevel()
{
    static const int level = DetectProcessorLevel();
    return level;
}

int& LevelInUse()
{
    static int level = DetectedLevel();
    return level;
}

}  // namespace

int GetProcessorCount() { return win::ProcessorCount(); }

int DetectProcessorLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    // Asked of the processor's feature flags rather than found by running the instructions: a
    // guard against illegal instructions is not needed where the processor says what it has.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2"))
        return kProcessorLevelSse2;
    if (__builtin_cpu_supports("sse"))
        return kProcessorLevelSse;
    if (__builtin_cpu_supports("mmx"))
        return kProcessorLevelMmx;
#endif
    return kProcessorLevelNone;  // the optimised paths are written for x86 only
}

int SetProcessorLevel(int level)
{
    LevelInUse() = std::clamp(level, kProcessorLevelNone, DetectedLevel());
    return LevelInUse();
}

int GetProcessorLevel() { return LevelInUse(); }
