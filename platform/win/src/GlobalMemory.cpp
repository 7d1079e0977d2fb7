// Global memory blocks.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinMemory.h"

namespace {

// One allocation. A fixed block is known by the address of its bytes, a movable one by a made-up
// handle that outlives a change of buffer.
struct Block {
    std::unique_ptr<BYTE[]> bytes;
    SIZE_T size = 0;
    bool fixed = false;
    // GlobalLock raises it and GlobalUnlock lowers it, never below zero; GlobalFree and
    // GlobalReAlloc do not look at it.
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    std::map<uintptr_t, Block> byHandle;
};

// Allocated once and never deleted, so the table still works for code that runs during exit.
Blocks& TheBlocks()
{
    static Blocks* blocks = new Blocks;
    return *blocks;
}

// The caller must hold the mutex, and may use the returned pointer only while holding it, as
// another thread could erase the block.
Block* Find(HGLOBAL memory)
{
    auto& map = TheBlocks().byHandle;
    auto it = map.find(reinterpret_cast<uintptr_t>(memory));
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    Block block;
    block.size = bytes;
    block.fixed = !(flags & GMEM_MOVEABLE);
    // An empty block still gets one byte, so that it has an address of its own to serve as handle.
    block.bytes.reset(new (std::nothrow) BYTE[bytes ? bytes : 1]);
    if (!block.bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::memset(block.bytes.get(), 0, bytes ? bytes : 1);
    const uintptr_t handle = block.fixed ? reinterpret_cast<uintptr_t>(block.bytes.get())
                                         : win::detail::NewHandleValue();
    std::lock_guard lock(TheBlocks().mutex);
    TheBlocks().byHandle[handle] = std::move(block);
    return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags)
{
    std::unique_lock lock(TheBlocks().mutex);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (block->fixed && !(flags & GMEM_MOVEABLE) && bytes > block->size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a fixed block cannot move
        return nullptr;
    }
    std::unique_ptr<BYTE[]> bigger(new (std::nothrow) BYTE[bytes ? bytes : 1]);
    if (!bigger) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Bytes beyond the old size read as zero, whether or not GMEM_ZEROINIT was passed.
    std::memset(bigger.get(), 0, bytes ? bytes : 1);
    std::memcpy(bigger.get(), block->bytes.get(), std::min(bytes, block->size));
    if (!block->fixed) {
        // This frees the old buffer, so pointers from an earlier GlobalLock end here; the handle
        // stays valid.
        block->bytes = std::move(bigger);
        block->size = bytes;
        return memory;
    }
    Block moved{std::move(bigger), bytes, true, 0};
    // The address is read before the block is moved into the table. It becomes the new handle, and
    // the old one is gone.
    const uintptr_t handle = reinterpret_cast<uintptr_t>(moved.bytes.get());
    TheBlocks().byHandle.erase(reinterpret_cast<uintptr_t>(memory));
    TheBlocks().byHandle[handle] = std::move(moved);
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL memory)
{
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->bytes.get();
}

// TRUE means still locked. After two locks, the first unlock returns TRUE and the second FALSE
// with ERROR_SUCCESS, which tells it from a bad handle.
BOOL GlobalUnlock(HGLOBAL memory)
{
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks > 0)
        --block->locks;
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    std::lock_guard lock(TheBlocks().mutex);
    if (!TheBlocks().byHandle.erase(reinterpret_cast<uintptr_t>(memory))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = Find(memory);
    return block ? block->size : 0;
}

// Matches only the start of a block; a pointer into its middle is not found.
HGLOBAL GlobalHandle(LPCVOID memory)
{
    std::lock_guard lock(TheBlocks().mutex);
    for (const auto& [handle, block] : TheBlocks().byHandle)
        if (block.bytes.get() == memory)
            return reinterpret_cast<HGLOBAL>(handle);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

namespace win::detail {

// Sets `bytes` to what remains from the address to the block's end: 30 bytes into a block of 100
// gives 70. An empty block matches no address, and on false `bytes` is left alone.
bool GlobalExtentOf(const void* address, size_t& bytes)
{
    const auto* p = static_cast<const BYTE*>(address);
    std::lock_guard lock(TheBlocks().mutex);
    for (const auto& [handle, block] : TheBlocks().byHandle) {
        const BYTE* start = block.bytes.get();
        if (p >= start && p < start + block.size) {
            bytes = static_cast<size_t>(start + block.size - p);
            return true;
        }
    }
    return false;
}

}  // namespace win::detail
