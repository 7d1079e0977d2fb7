/*
 * Exercises a heap that cuts its blocks out of one region of memory supplied by the caller: block
 * sizes, alignment, limits, giving memory back and a long random mix of calls. UseRegion has to
 * come before the first allocation that is meant to succeed. Where a region is used, its memory is
 * declared before the heap, so the heap is destroyed while that memory still exists. Requests fail
 * in two ways that the tests keep apart: some return null, while passing the limit of the region
 * throws std::bad_alloc.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "core/CtvMemPool.h"
#include "core/CtvPoolHeap.h"

namespace {

// Memory for a region, aligned to 16 so that tests can place its start exactly.
struct RegionMemory {
    // The 32 spare bytes cover up to 15 to reach a multiple of 16 and leave 17 for misalign, which
    // must not be larger.
    explicit RegionMemory(size_t bytes) : storage(bytes + 32) {}
    char* At(size_t misalign)
    {
        const auto address = reinterpret_cast<uintptr_t>(storage.data());
        // An address with remainder 6 moves on by 10. With remainder 0 the inner term is 16, and
        // the outer % 16 turns it into 0, so an aligned start is not moved.
        return storage.data() + ((16 - address % 16) % 16) + misalign;
    }
    std::vector<char> storage;
};

TEST(CtvPoolHeap, SmallRequestsTakeWholeChunksOfEightBytes)
{
    struct Case {
        uint32_t request;
        uint32_t usable;  // chunk size less its size word
    };
    // A chunk is the request plus 4 bytes for the size word, rounded up to a multiple of 8 and at
    // least 16. For 13 that is 17, rounded to 24, which leaves 20 usable; for 0 the minimum of 16
    // leaves 12.
    const Case cases[] = {{0, 12}, {1, 12}, {12, 12}, {13, 20}, {20, 20}, {21, 28}, {500, 500}, {501, 508}};
    RegionMemory memory(4096);
    CtvPoolHeap heap;
    ASSERT_TRUE(heap.UseRegion(memory.At(0)));
    for (const Case& c : cases) {
        void* block = heap.Malloc(c.request);
        ASSERT_NE(block, nullptr) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << c.request;
        EXPECT_EQ(heap.UsableSize(block), c.usable) << "request " << c.request;
        heap.Free(block);
    }
    EXPECT_EQ(heap.UsableSize(nullptr), 0u);
}

TEST(CtvPoolHeap, WithoutARegionEveryAllocationIsNull)
{
    CtvPoolHeap heap;
    // A heap without a region answers null, unlike one whose region is full, which throws.
    EXPECT_EQ(heap.Malloc(1), nullptr);
    EXPECT_EQ(heap.Malloc(100000), nullptr);
    EXPECT_EQ(heap.Calloc(4, 4), nullptr);
    EXPECT_EQ(heap.Memalign(64, 10), nullptr);
    EXPECT_EQ(heap.Realloc(nullptr, 10), nullptr);
    EXPECT_FALSE(heap.Trim(0));
    heap.Free(nullptr);
}

TEST(CtvPoolHeap, PassingTheRegionLimitThrowsAndSmallerRequestsStillSucceed)
{
    RegionMemory memory(1000);
    CtvPoolHeap heap;
    ASSERT_TRUE(heap.UseRegion(memory.At(0), 1000));
    void* first = heap.Malloc(400);
    ASSERT_NE(first, nullptr);
    // Taken before the failing request, so that the check after the throw shows it used up
    // nothing. 400 and 800 together pass the limit of 1000; 400 and 300 do not.
    const size_t used = heap.GetRegion()->GetUsed();
    bool threw = false;
    try {
        heap.Malloc(800);
    } catch (const std::bad_alloc& error) {
        threw = true;
        // The C++ standard leaves this text to the implementation. Catching by reference keeps the
        // what() of a derived exception type.
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(heap.GetRegion()->GetUsed(), used);
    void* second = heap.Malloc(300);
    ASSERT_NE(second, nullptr);
    std::memset(second, 0x5A, 300);
    // The first block is filled after the second, so a block running past its end would damage
    // bytes already written there.
    std::memset(first, 0xA5, 400);
    EXPECT_EQ(static_cast<unsigned char*>(second)[299], 0x5A);
    EXPECT_LE(heap.GetRegion()->GetUsed(), 1000u);
}

TEST(CtvPoolHeap, FreeingTheLastBlockGivesMemoryBackToTheRegion)
{
    RegionMemory memory(1 << 16);
    CtvPoolHeap heap;
    ASSERT_TRUE(heap.UseRegion(memory.At(0)));
    void* kept = heap.Malloc(100);
    void* last = heap.Malloc(5000);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(last, nullptr);
    const size_t used = heap.GetRegion()->GetUsed();
    heap.Free(last);
    // More than 4000 of the 5000 bytes must come back, which lets the heap keep a little at its
    // end. The heap's own count has to fall together with the region's.
    EXPECT_LT(heap.GetRegion()->GetUsed(), used - 4000);
    EXPECT_EQ(heap.GetObtained(), heap.GetRegion()->GetUsed());
    heap.Free(kept);
}

TEST(CtvPoolHeap, OnlyTheTrimThresholdAndTopPadAreOptions)
{
    CtvPoolHeap heap;
    EXPECT_TRUE(heap.SetOption(-1, 4096));
    EXPECT_TRUE(heap.SetOption(-2, 64));
    EXPECT_FALSE(heap.SetOption(-3, 1));
    EXPECT_FALSE(heap.SetOption(0, 1));
}

TEST(CtvPoolHeap, OversizedRequestsAndAlignmentsAreRefused)
{
    RegionMemory memory(4096);
    CtvPoolHeap heap;
    ASSERT_TRUE(heap.UseRegion(memory.At(0)));
    EXPECT_EQ(heap.Malloc(0x80000000u), nullptr);  // negative as a signed size
    // The product is 2 to the power of 32, which wraps to 0. Unchecked, it would pass as a request
    // for no bytes, and those succeed.
    EXPECT_EQ(heap.Calloc(0x10000, 0x10000), nullptr);  // the product overflows 32 bits
    // 24 is no power of two and is refused. 12 is none either, but it is raised to 16 first.
    EXPECT_EQ(heap.Memalign(24, 10), nullptr);
    void* aligned = heap.Memalign(12, 10);  // raised to 16
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);
    heap.Free(aligned);
}

// Random allocations, reallocations and frees over one region: every block keeps its bytes, no
// two blocks overlap, zeroed and aligned blocks are what they claim, and once everything is freed
// the region is back to a few bytes. The region starts off its 8-byte alignment on purpose.
TEST(CtvPoolHeap, RandomWorkloadKeepsEveryBlockIntact)
{
    struct Block {
        unsigned char* data;
        uint32_t size;
        unsigned char fill;
    };
    RegionMemory memory(8 << 20);
    CtvPoolHeap heap;
    ASSERT_TRUE(heap.UseRegion(memory.At(3), 8 << 20));
    // The seed is fixed and the standard defines the output of mt19937, so a failure comes back at
    // the same step.
    std::mt19937 random(12345);
    std::vector<Block> blocks;
    auto check = [&](const Block& b) {
        for (uint32_t i = 0; i < b.size; ++i)
            if (b.data[i] != b.fill)
                return false;
        return true;
    };
    // Mixes four ranges so that tiny, medium and large blocks lie side by side. A size of 0 can
    // occur and has to work as well.
    auto size = [&]() -> uint32_t {
        switch (random() % 4) {
        case 0:
            return random() % 24;
        case 1:
            return random() % 600;
        case 2:
            return random() % 5000;
        default:
            return random() % 20000;
        }
    };
    for (int step = 0; step < 6000; ++step) {
        // Out of ten, four allocate, three reallocate and three free, so the number of blocks
        // grows by roughly 600 over the run. At about 3200 bytes on average that is some 2 MB,
        // well within the region of 8 MB.
        const unsigned action = random() % 10;
        if (action < 4 || blocks.empty()) {
            Block b{nullptr, size(), static_cast<unsigned char>(random())};
            const unsigned kind = random() % 3;
            if (kind == 0) {
                b.data = static_cast<unsigned char*>(heap.Calloc(1, b.size));
                ASSERT_NE(b.data, nullptr);
                for (uint32_t i = 0; i < b.size; ++i)
                    ASSERT_EQ(b.data[i], 0);
            } else if (kind == 1) {
                // Gives 16, 32, 64 or 128.
                const uint32_t alignment = 16u << (random() % 4);
                b.data = static_cast<unsigned char*>(heap.Memalign(alignment, b.size));
                ASSERT_NE(b.data, nullptr);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(b.data) % alignment, 0u);
            } else {
                b.data = static_cast<unsigned char*>(heap.Malloc(b.size));
                ASSERT_NE(b.data, nullptr);
            }
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.data) % 8, 0u);
            ASSERT_GE(heap.UsableSize(b.data), b.size);
            // Fills the whole requested size, so that an overlap shows up when the other block is
            // next checked.
            std::memset(b.data, b.fill, b.size);
            blocks.push_back(b);
        } else if (action < 7) {
            const size_t index = random() % blocks.size();
            Block& b = blocks[index];
            ASSERT_TRUE(check(b)) << "step " << step;
            const uint32_t newSize = size();
            auto* data = static_cast<unsigned char*>(heap.Realloc(b.data, newSize));
            ASSERT_NE(data, nullptr);
            // Only the bytes common to both sizes are kept: growing from 100 to 300 preserves 100.
            // The rest is unspecified, so the block is filled again at its new size.
            for (uint32_t i = 0; i < std::min(b.size, newSize); ++i)
                ASSERT_EQ(data[i], b.fill) << "step " << step;
            b.data = data;
            b.size = newSize;
            std::memset(b.data, b.fill, b.size);
        } else {
            const size_t index = random() % blocks.size();
            ASSERT_TRUE(check(blocks[index])) << "step " << step;
            heap.Free(blocks[index].data);
            blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(index));
        }
    }
    for (const Block& b : blocks) {
        ASSERT_TRUE(check(b));
        heap.Free(b.data);
    }
    EXPECT_LE(heap.GetRegion()->GetUsed(), 64u);
    EXPECT_EQ(heap.GetObtained(), heap.GetRegion()->GetUsed());
}

}  // namespace
