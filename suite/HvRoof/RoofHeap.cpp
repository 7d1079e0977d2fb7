/*
 * Puts a header with size and mark in front of each block and hands out the address behind it.
 * HeapResize, HeapFree and HeapSize go back to that header through HeaderOf, which gives null for
 * a null pointer or a missing mark; they then fail, do nothing or return 0.
 */
#include "RoofHeap.h"

#include <cstdlib>
#include <cstring>

namespace hvroof {
namespace {

// Placed before every block: its size and a mark that tells our blocks from foreign pointers.
struct BlockHeader {
    size_t bytes;
    uint64_t mark;
};
constexpr uint64_t kBlockMark = 0x48765266426c6b31ull;
// Rounds the header size up to the strictest alignment, so the content behind it suits any
// ordinary type. A 16-byte header with an alignment of 16 stays at 16.
constexpr size_t kHeaderBytes = (sizeof(BlockHeader) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                alignof(std::max_align_t);

BlockHeader* HeaderOf(const void* block)
{
    if (!block)
        return nullptr;
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(block)) - kHeaderBytes);
    return header->mark == kBlockMark ? header : nullptr;
}

}  // namespace

void* HeapAllocate(size_t bytes)
{
    auto* raw = static_cast<char*>(std::calloc(1, kHeaderBytes + bytes));
    if (!raw)
        return nullptr;
    auto* header = reinterpret_cast<BlockHeader*>(raw);
    header->bytes = bytes;
    header->mark = kBlockMark;
    return raw + kHeaderBytes;
}

bool HeapResize(void** block, size_t bytes)
{
    if (!*block) {
        *block = HeapAllocate(bytes);
        return *block != nullptr;
    }
    BlockHeader* header = HeaderOf(*block);
    if (!header)
        return false;
    // Read before realloc, which may release the old header; the zero-fill of the growth starts at
    // this offset.
    const size_t oldBytes = header->bytes;
    auto* raw = static_cast<char*>(std::realloc(header, kHeaderBytes + bytes));
    if (!raw)
        return false;
    if (bytes > oldBytes)
        std::memset(raw + kHeaderBytes + oldBytes, 0, bytes - oldBytes);
    reinterpret_cast<BlockHeader*>(raw)->bytes = bytes;
    *block = raw + kHeaderBytes;
    return true;
}

void HeapFree(void* block)
{
    BlockHeader* header = HeaderOf(block);
    if (!header)
        return;
    header->mark = 0;
    std::free(header);
}

size_t HeapSize(const void* block)
{
    const BlockHeader* header = HeaderOf(block);
    return header ? header->bytes : 0;
}

}  // namespace hvroof
