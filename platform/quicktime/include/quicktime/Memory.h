// Relocatable memory blocks: a handle points to a master pointer, which points to the block.
#pragma once

#include "quicktime/QTTypes.h"

// A block of byteCount zero bytes; null for a negative count or when memory runs out.
Handle NewHandle(int32_t byteCount);
Handle NewHandleClear(int32_t byteCount);
// The same block from the toolbox's temporary memory, which here is the same heap; *resultCode
// (when given) says whether it worked.
Handle TempNewHandle(int32_t byteCount, OSErr* resultCode);
// Frees a block made by one of the calls above; a null handle is ignored.
void DisposeHandle(Handle handle);

// The block's size in bytes; 0 for a null handle.
int32_t GetHandleSize(Handle handle);
// Grows or shrinks the block, keeping its first bytes; new bytes are zero. A locked block keeps its
// address, so it can only grow into the room it has: MemError answers memFullErr otherwise.
void SetHandleSize(Handle handle, int32_t newSize);
// The result of the last call on handles or pointers.
OSErr MemError();

// A locked block stays where it is until it is unlocked.
void HLock(Handle handle);
void HUnlock(Handle handle);

// Non-relocatable blocks; null when memory runs out or the count is negative.
Ptr NewPtr(int32_t byteCount);
void DisposePtr(Ptr pointer);
