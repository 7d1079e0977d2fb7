// The library's heap: blocks that know their size, so that Dach32Realloc can zero the growth and
// every index into a face or level array can be checked against what was really allocated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hvroof {

// Zero-filled; null only when memory runs out.
void* HeapAllocate(size_t bytes);
// Keeps the content, zero-fills any growth. False when the mark before the block is missing (a
// block the heap did not make, as far as that can be told).
bool HeapResize(void** block, size_t bytes);
void HeapFree(void* block);
// Bytes of a heap block; 0 for null or a block without the heap's mark.
size_t HeapSize(const void* block);

template <typename T>
T* HeapArray(size_t count)
{
    return static_cast<T*>(HeapAllocate(count * sizeof(T)));
}

template <typename T>
size_t HeapCount(const T* block)
{
    return HeapSize(block) / sizeof(T);
}

}  // namespace hvroof
