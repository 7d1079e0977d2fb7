// The library's heap. Every live block is tracked, so a free function can tell a record of ours
// from a foreign pointer without reading memory before it, and tests can count what is left.
#pragma once

#include <cstddef>

namespace hvfitout {

// Zero-filled; null when memory runs out.
void* HeapAllocate(size_t bytes);
// False (and nothing freed) for a pointer that is not a live block of this heap. Null is fine.
bool HeapFree(void* block);
bool HeapOwns(const void* block);
size_t HeapLiveBlocks();

template <typename T>
T* HeapNew()
{
    return static_cast<T*>(HeapAllocate(sizeof(T)));
}

}  // namespace hvfitout
