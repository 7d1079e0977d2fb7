/*
 * Hands out zero-filled blocks and records each address in one set behind a mutex, so that only
 * addresses still in the set are ever freed.
 */
#include "FitoutHeap.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace hvfitout {
namespace {

struct LiveBlocks {
    std::mutex lock;
    std::unordered_set<const void*> blocks;
};

LiveBlocks& Live()
{
    static LiveBlocks live;
    return live;
}

}  // namespace

void* HeapAllocate(size_t bytes)
{
    void* block = std::calloc(1, bytes ? bytes : 1);
    if (!block)
        return nullptr;
    std::lock_guard<std::mutex> guard(Live().lock);
    Live().blocks.insert(block);
    return block;
}

bool HeapFree(void* block)
{
    if (!block)
        return true;
    {
        std::lock_guard<std::mutex> guard(Live().lock);
        // Erasing under the lock lets just one of two competing frees of the same block reach
        // std::free.
        if (Live().blocks.erase(block) == 0)
            return false;
    }
    std::free(block);
    return true;
}

bool HeapOwns(const void* block)
{
    std::lock_guard<std::mutex> guard(Live().lock);
    return block && Live().blocks.count(block) != 0;
}

size_t HeapLiveBlocks()
{
    std::lock_guard<std::mutex> guard(Live().lock);
    return Live().blocks.size();
}

}  // namespace hvfitout
