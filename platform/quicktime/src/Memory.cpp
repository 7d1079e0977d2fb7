/*
 * Gives out zero-filled heap blocks, either behind handles or as plain pointers. A Handle is the
 * address of a MasterRecord whose first field points to the block, so SetHandleSize can replace
 * the block while the handle stays valid. Allocating, sizing and resizing set one shared result
 * that MemError returns, so it has to be read before the next such call; disposing and locking
 * leave it alone.
 */
#include "quicktime/Memory.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// The master pointer comes first, so that a Handle is the address of the record.
struct MasterRecord {
    // Changes when the block grows, so a pointer copied from the handle is stale after that.
    char* block;
    int32_t size;
    // Bytes allocated, never less than size; shrinking lowers size only.
    int32_t capacity;
    bool locked;
};
static_assert(offsetof(MasterRecord, block) == 0);

OSErr lastMemoryError = noErr;

MasterRecord* RecordOf(Handle handle) { return reinterpret_cast<MasterRecord*>(handle); }

Handle NewZeroedHandle(int32_t byteCount)
{
    // Failure is assumed until the block exists, so a negative count also reports memFullErr.
    lastMemoryError = memFullErr;
    if (byteCount < 0)
        return nullptr;
    auto* record = new (std::nothrow) MasterRecord{nullptr, byteCount, byteCount, false};
    if (!record)
        return nullptr;
    // One byte at least, so that an empty block still has an address of its own.
    record->block = new (std::nothrow) char[byteCount > 0 ? byteCount : 1]();
    if (!record->block) {
        delete record;
        return nullptr;
    }
    lastMemoryError = noErr;
    return &record->block;
}

}  // namespace

Handle NewHandle(int32_t byteCount) { return NewZeroedHandle(byteCount); }

Handle NewHandleClear(int32_t byteCount) { return NewZeroedHandle(byteCount); }

Handle TempNewHandle(int32_t byteCount, OSErr* resultCode)
{
    Handle handle = NewZeroedHandle(byteCount);
    if (resultCode)
        *resultCode = handle ? noErr : memFullErr;
    return handle;
}

void DisposeHandle(Handle handle)
{
    if (!handle)
        return;
    MasterRecord* record = RecordOf(handle);
    delete[] record->block;
    delete record;
}

int32_t GetHandleSize(Handle handle)
{
    if (!handle) {
        lastMemoryError = nilHandleErr;
        return 0;
    }
    lastMemoryError = noErr;
    return RecordOf(handle)->size;
}

void SetHandleSize(Handle handle, int32_t newSize)
{
    if (!handle) {
        lastMemoryError = nilHandleErr;
        return;
    }
    MasterRecord* record = RecordOf(handle);
    if (newSize < 0) {
        lastMemoryError = paramErr;
        return;
    }
    // Within capacity the block stays put, locked or not. A 100-byte handle cut to 40 and grown to
    // 80 has bytes 40 to 79 cleared, so old contents do not reappear.
    if (newSize <= record->capacity) {
        if (newSize > record->size)
            std::memset(record->block + record->size, 0, static_cast<size_t>(newSize - record->size));
        record->size = newSize;
        lastMemoryError = noErr;
        return;
    }
    // Growing past capacity needs a new address, which a lock forbids.
    if (record->locked) {
        lastMemoryError = memFullErr;
        return;
    }
    // The old block is released only after this succeeds, so a failed resize keeps the data.
    char* block = new (std::nothrow) char[newSize]();
    if (!block) {
        lastMemoryError = memFullErr;
        return;
    }
    std::memcpy(block, record->block, static_cast<size_t>(record->size));
    delete[] record->block;
    record->block = block;
    record->size = newSize;
    record->capacity = newSize;
    lastMemoryError = noErr;
}

OSErr MemError() { return lastMemoryError; }

void HLock(Handle handle)
{
    if (handle)
        RecordOf(handle)->locked = true;
}

void HUnlock(Handle handle)
{
    if (handle)
        RecordOf(handle)->locked = false;
}

Ptr NewPtr(int32_t byteCount)
{
    if (byteCount < 0) {
        lastMemoryError = paramErr;
        return nullptr;
    }
    Ptr pointer = new (std::nothrow) char[byteCount > 0 ? byteCount : 1]();
    lastMemoryError = pointer ? noErr : memFullErr;
    return pointer;
}

// Takes only pointers from NewPtr, whose new[] this delete[] matches.
void DisposePtr(Ptr pointer) { delete[] pointer; }
