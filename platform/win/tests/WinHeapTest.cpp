/*
 * Checks the process heap's calls for what they keep, clear and refuse. One test follows a block
 * through growth and shrinking; the other passes foreign pointers, a foreign heap and a block
 * already freed, and expects a refusal that leaves live blocks untouched.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win/WinError.h"
#include "win/WinHeap.h"

namespace {

TEST(WinHeap, GrowingWithZeroMemoryKeepsTheContentsAndZeroesTheGrowth)
{
    HANDLE heap = GetProcessHeap();
    auto* block = static_cast<BYTE*>(HeapAlloc(heap, 0, 4));
    ASSERT_NE(block, nullptr);
    // A pattern other than zero tells kept bytes from cleared ones.
    std::memset(block, 0xAB, 4);
    EXPECT_EQ(HeapSize(heap, 0, block), 4u);

    block = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, block), 64u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block[i], 0xAB) << i;
    for (int i = 4; i < 64; ++i)
        ASSERT_EQ(block[i], 0) << i;

    // Shrinking and growing again: the growth is measured from the smaller size.
    block = static_cast<BYTE*>(HeapReAlloc(heap, 0, block, 2));
    ASSERT_NE(block, nullptr);
    block = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 4));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[1], 0xAB);
    // This byte held 0xAB until the block shrank to 2, so a zero proves that growth cleared it
    // again.
    EXPECT_EQ(block[2], 0);
    EXPECT_TRUE(HeapFree(heap, 0, block));

    auto* zeroed = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 32));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(zeroed[i], 0) << i;
    EXPECT_TRUE(HeapFree(heap, 0, zeroed));
}

TEST(WinHeap, RefusesWhatItDidNotGiveOut)
{
    HANDLE heap = GetProcessHeap();
    int local = 0;
    // Cleared first, so an old error code cannot pass for the one expected.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(HeapFree(heap, 0, &local));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(HeapSize(heap, 0, &local), static_cast<SIZE_T>(-1));
    EXPECT_EQ(HeapReAlloc(heap, 0, &local, 8), nullptr);
    EXPECT_TRUE(HeapFree(heap, 0, nullptr)) << "freeing null does nothing";

    void* block = HeapAlloc(heap, 0, 8);
    ASSERT_NE(block, nullptr);
    // After a refused reallocation the caller still owns the old block and has to free it.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 16), nullptr) << "no growth in place";
    EXPECT_EQ(HeapSize(heap, 0, block), 8u) << "the block stays as it was";
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 4), block);

    HANDLE other = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(HeapAlloc(other, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The wrong heap must not release the block; the next call, with the right one, still
    // succeeds.
    EXPECT_FALSE(HeapFree(other, 0, block));
    EXPECT_TRUE(HeapFree(heap, 0, block));
    EXPECT_FALSE(HeapFree(heap, 0, block)) << "a second free is refused";
}

}  // namespace
