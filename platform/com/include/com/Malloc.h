// Task memory: the allocator through which COM callers and servers hand each other memory.
// It is the process heap (win/WinHeap.h), so either side may free what the other allocated.
#pragma once

#include "com/Unknown.h"

struct IMalloc : IUnknown {
    static constexpr IID kIid{0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    virtual void* Alloc(SIZE_T bytes) = 0;
    virtual void* Realloc(void* memory, SIZE_T bytes) = 0;
    virtual void Free(void* memory) = 0;
    virtual SIZE_T GetSize(void* memory) = 0;  // (SIZE_T)-1 for memory it did not allocate
    virtual int DidAlloc(void* memory) = 0;  // 1 yes, 0 no
    virtual void HeapMinimize() = 0;

protected:
    ~IMalloc() = default;
};
constexpr IID IID_IMalloc = IMalloc::kIid;

// Null when the memory is not there. Realloc of null allocates; of size 0 frees and answers null.
LPVOID CoTaskMemAlloc(SIZE_T bytes);
LPVOID CoTaskMemRealloc(LPVOID memory, SIZE_T bytes);
void CoTaskMemFree(LPVOID memory);  // null does nothing
// The process's task allocator (one object, never destroyed); `context` must be 1 (MEMCTX_TASK).
HRESULT CoGetMalloc(DWORD context, IMalloc** malloc);
