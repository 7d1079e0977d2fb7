/*
 * Provides COM task memory from the process heap, through free functions and through an IMalloc.
 * The IMalloc methods call those functions, so a block allocated on one side can be resized or
 * freed on the other.
 */
#include "com/Malloc.h"

#include "win/WinHeap.h"

namespace {

// One allocator for the process: its reference count is not kept, as it never goes away.
class TaskAllocator final : public IMalloc {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IMalloc) {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void* Alloc(SIZE_T bytes) override { return CoTaskMemAlloc(bytes); }
    void* Realloc(void* memory, SIZE_T bytes) override { return CoTaskMemRealloc(memory, bytes); }
    void Free(void* memory) override { CoTaskMemFree(memory); }
    SIZE_T GetSize(void* memory) override { return HeapSize(GetProcessHeap(), 0, memory); }
    int DidAlloc(void* memory) override
    {
        // HeapSize reports failure as (SIZE_T)-1, which is taken to mean that the block is not
        // from this heap.
        return memory && HeapSize(GetProcessHeap(), 0, memory) != static_cast<SIZE_T>(-1) ? 1 : 0;
    }
    void HeapMinimize() override {}
};

constexpr DWORD kTaskMemoryContext = 1;  // MEMCTX_TASK

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }

// Null memory makes this an allocation, and a size of 0 frees the block and returns null. With a
// non-zero size null means failure, and the old block is then still valid and still the caller's.
LPVOID CoTaskMemRealloc(LPVOID memory, SIZE_T bytes)
{
    if (!memory)
        return CoTaskMemAlloc(bytes);
    if (bytes == 0) {
        CoTaskMemFree(memory);
        return nullptr;
    }
    return HeapReAlloc(GetProcessHeap(), 0, memory, bytes);
}

void CoTaskMemFree(LPVOID memory)
{
    if (memory)
        HeapFree(GetProcessHeap(), 0, memory);
}

HRESULT CoGetMalloc(DWORD context, IMalloc** malloc)
{
    if (!malloc)
        return E_POINTER;
    *malloc = nullptr;
    if (context != kTaskMemoryContext)
        return E_INVALIDARG;
    // Built at the first valid request, and only once even if several threads ask together.
    static TaskAllocator allocator;
    *malloc = &allocator;
    return S_OK;
}
