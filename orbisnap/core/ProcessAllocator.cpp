#include "ProcessAllocator.h"

#include <malloc.h>

namespace {

constexpr int kMapThreshold = 32 << 20;  // bytes: blocks below it come from the heap and return to it
constexpr int kTrimThreshold = 1 << 30;  // bytes of free heap top kept rather than given back
// Two allocation arenas. With one, the threads' many small blocks (the fits' maps and vectors of
// matches) queue on its lock, and every wait and wake-up is a system call, dear on a virtual
// machine; with one a thread, each arena starts on fresh pages and the render's buffers no longer
// reuse what the stitch freed.
constexpr int kArenas = 2;

}  // namespace

bool ConfigureProcessAllocator()
{
    // mallopt answers 1 on success. The heap keeps the system's small pages: where a virtual
    // machine hands freed memory back to its host, as here, a huge page's first touch costs
    // several times that of its 512 small pages, and a stitch mostly starts on such memory
    // (what another program freed a moment before).
    bool accepted = mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 1;
    accepted = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 && accepted;
    accepted = mallopt(M_ARENA_MAX, kArenas) == 1 && accepted;
    return accepted;
}
