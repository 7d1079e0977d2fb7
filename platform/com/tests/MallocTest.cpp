/*
 * Checks that the task memory functions and the IMalloc from CoGetMalloc share one heap, and how
 * they treat null, zero sizes and addresses that are not theirs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "com/CComPtr.h"
#include "com/Malloc.h"

namespace {

TEST(TaskMemory, ReallocationKeepsTheBytesAndTheAllocatorKnowsItsBlocks)
{
    auto* block = static_cast<char*>(CoTaskMemAlloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcd", 4);
    // Growing may move the block, so the old pointer is replaced at once and not used again.
    block = static_cast<char*>(CoTaskMemRealloc(block, 1000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 4), "abcd");

    CComPtr<IMalloc> allocator;
    ASSERT_EQ(CoGetMalloc(1, &allocator), S_OK);
    EXPECT_EQ(allocator->GetSize(block), 1000u);
    EXPECT_EQ(allocator->DidAlloc(block), 1);
    // A stack address stands for memory that the allocator never gave out; it must answer 0 and a
    // size of -1.
    int local = 0;
    EXPECT_EQ(allocator->DidAlloc(&local), 0);
    EXPECT_EQ(allocator->GetSize(&local), static_cast<SIZE_T>(-1));
    allocator->Free(block);  // what CoTaskMemAlloc gave, the allocator frees

    EXPECT_EQ(CoTaskMemRealloc(CoTaskMemAlloc(8), 0), nullptr) << "a zero size frees";
    void* fresh = CoTaskMemRealloc(nullptr, 16);
    EXPECT_NE(fresh, nullptr) << "null reallocates as a new block";
    CoTaskMemFree(fresh);
    CoTaskMemFree(nullptr);
    IMalloc* other = nullptr;
    EXPECT_EQ(CoGetMalloc(2, &other), E_INVALIDARG);
    EXPECT_EQ(other, nullptr);
}

}  // namespace
