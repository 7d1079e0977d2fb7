/*
 * Provides the process heap calls on top of malloc, calloc, realloc and free, with a table that
 * maps each live block to the size asked for. The table is what lets a size be reported and an
 * unknown pointer be refused before the C allocator sees it. One mutex guards the table, and the
 * handle is checked before anything else.
 */
#include "win/WinHeap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "win/WinError.h"

namespace {

struct ProcessHeap {
    std::mutex mutex;
    std::unordered_map<const void*, SIZE_T> sizes;  // every live block and the size asked for it
};

ProcessHeap& TheHeap()
{
    // Allocated once and never deleted, so the table and its mutex outlive other static objects.
    static ProcessHeap* heap = new ProcessHeap;  // blocks may be freed by static destructors
    return *heap;
}

// A recognisable handle value that is no valid pointer.
HANDLE ProcessHeapHandle() { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x00150000)); }

// Sets the last error itself, so callers only return their own failure value.
bool IsProcessHeap(HANDLE heap)
{
    if (heap == ProcessHeapHandle())
        return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

}  // namespace

HANDLE GetProcessHeap() { return ProcessHeapHandle(); }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes)
{
    if (!IsProcessHeap(heap))
        return nullptr;
    // A request for 0 bytes takes 1, because malloc(0) may return null, which would read as out of
    // memory here. The table still records 0.
    void* memory = (flags & HEAP_ZERO_MEMORY) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ProcessHeap& h = TheHeap();
    std::lock_guard lock(h.mutex);
    h.sizes[memory] = bytes;
    return memory;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes)
{
    if (!IsProcessHeap(heap))
        return nullptr;
    ProcessHeap& h = TheHeap();
    // Held across realloc: once the old address is released, another thread's HeapAlloc may
    // receive it, and its entry must not be written until the old one is erased.
    std::lock_guard lock(h.mutex);
    const auto found = h.sizes.find(memory);
    if (!memory || found == h.sizes.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const SIZE_T oldSize = found->second;
    // Growing in place is refused outright, since realloc cannot promise to keep the address.
    if (bytes > oldSize && (flags & HEAP_REALLOC_IN_PLACE_ONLY)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
        found->second = bytes;  // shrinking keeps the block where it is
        return memory;
    }
    void* moved = std::realloc(memory, bytes ? bytes : 1);
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // the old block stays valid
        return nullptr;
    }
    // Only the added tail is cleared: growing from 10 to 16 bytes zeroes bytes 10 to 15.
    if ((flags & HEAP_ZERO_MEMORY) && bytes > oldSize)
        std::memset(static_cast<BYTE*>(moved) + oldSize, 0, bytes - oldSize);
    h.sizes.erase(found);
    h.sizes[moved] = bytes;
    return moved;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID memory)
{
    if (!IsProcessHeap(heap))
        return FALSE;
    if (!memory)
        return TRUE;
    ProcessHeap& h = TheHeap();
    std::lock_guard lock(h.mutex);
    // Erasing first doubles as the ownership test: a pointer without an entry never reaches free.
    if (!h.sizes.erase(memory)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::free(memory);
    return TRUE;
}

SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID memory)
{
    // 0 is a genuine size for an empty block, so failure needs another value.
    constexpr SIZE_T kFailed = static_cast<SIZE_T>(-1);
    if (!IsProcessHeap(heap))
        return kFailed;
    ProcessHeap& h = TheHeap();
    std::lock_guard lock(h.mutex);
    const auto found = h.sizes.find(memory);
    if (found == h.sizes.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    return found->second;
}
