#include "ProcessAllocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMapThreshold = 32 << 20;  // bytes: blocks below it come from the heap and return to it
constexpr int kTrimThreshold = 1 << 30;  // bytes of free heap top kept rather than given back
constexpr int kArenas = 1;
constexpr int kDefaultTopPad = 128 << 10;  // the C library's own growth step
// Address space the heap takes at once for large pages: more than a stitch of a few dozen
// photographs holds at its peak. Only what is touched takes memory.
constexpr int kLargePageHeap = 512 << 20;
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// Extends the heap by kLargePageHeap in one step and asks the system to back the new part with
// large pages. Fresh heap memory is otherwise faulted in 4 KiB at a time on its first touch
// (tens of thousands of faults while photographs are decoded, reduced and filtered, each dear on a
// virtual machine); a large page takes one fault for 2 MiB. Under an allocator that does not grow
// the heap (a sanitizer's), nothing is done.
void ReserveLargePageHeap()
{
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    if (mallopt(M_TOP_PAD, kLargePageHeap) != 1)
        return;
    // Larger than any free heap top at the program's start, so that the heap has to grow; held
    // in a volatile so that the compiler keeps the call.
    void* volatile probe = std::malloc(1 << 20);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(probe);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (before == uintptr_t(-1) || after < before + kLargePageHeap)
        return;
    const uintptr_t start = (before + kLargePage - 1) / kLargePage * kLargePage;
    const uintptr_t end = after / kLargePage * kLargePage;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // advice only
}

}  // namespace

bool ConfigureProcessAllocator()
{
    // mallopt answers 1 on success.
    bool accepted = mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 1;
    accepted = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 && accepted;
    accepted = mallopt(M_ARENA_MAX, kArenas) == 1 && accepted;
    if (accepted)
        ReserveLargePageHeap();
    return accepted;
}
