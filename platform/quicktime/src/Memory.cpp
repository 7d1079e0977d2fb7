#include "quicktime/Memory.h"

#include <new>

Handle NewHandle(int32_t byteCount)
{
    if (byteCount < 0)
        return nullptr;
    auto* master = new (std::nothrow) char*;
    if (!master)
        return nullptr;
    // One byte at least, so that an empty block still has an address of its own.
    *master = new (std::nothrow) char[byteCount > 0 ? byteCount : 1]();
    if (!*master) {
        delete master;
        return nullptr;
    }
    return master;
}

void DisposeHandle(Handle handle)
{
    if (!handle)
        return;
    delete[] *handle;
    delete handle;
}
