// The most memory the benchmark process has held resident so far, for the benchmarks' reports.
#pragma once

#include <sys/resource.h>

inline double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;  // the kernel counts kibibytes
}
