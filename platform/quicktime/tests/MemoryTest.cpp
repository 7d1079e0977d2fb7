/*
 * Checks the size, the contents and the error code of handles and pointers through resizes,
 * failures and locking. SetHandleSize returns nothing, so its result is read from MemError, before
 * another memory call can change the answer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quicktime/Memory.h"

namespace {

TEST(Memory, HandlesKeepTheirSizeAndBytesAcrossResizes)
{
    Handle handle = NewHandle(4);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetHandleSize(handle), 4);
    std::memcpy(*handle, "abcd", 4);
    SetHandleSize(handle, 100);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(handle), 100);
    EXPECT_EQ(std::memcmp(*handle, "abcd", 4), 0);
    EXPECT_EQ((*handle)[99], 0);
    // Shrinking drops 'c' and 'd'; growing back to 4 must show zeros there, not the old bytes.
    SetHandleSize(handle, 2);
    EXPECT_EQ(GetHandleSize(handle), 2);
    SetHandleSize(handle, 4);
    EXPECT_EQ((*handle)[3], 0) << "bytes given up and taken back again are zero";
    SetHandleSize(handle, -1);
    EXPECT_EQ(MemError(), paramErr);
    EXPECT_EQ(GetHandleSize(handle), 4);
    DisposeHandle(handle);

    EXPECT_EQ(GetHandleSize(nullptr), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
}

TEST(Memory, ALockedBlockNeverMoves)
{
    Handle handle = NewHandleClear(8);
    ASSERT_NE(handle, nullptr);
    HLock(handle);
    char* const block = *handle;
    SetHandleSize(handle, 4);  // shrinking needs no move
    EXPECT_EQ(MemError(), noErr);
    // The block was made for 8 bytes, so growing back from 4 needs no move and works under the
    // lock; 4096 would need one.
    SetHandleSize(handle, 8);
    EXPECT_EQ(MemError(), noErr);
    SetHandleSize(handle, 4096);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(*handle, block);
    EXPECT_EQ(GetHandleSize(handle), 8);
    HUnlock(handle);
    SetHandleSize(handle, 4096);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(handle);
}

TEST(Memory, TemporaryHandlesAndPointers)
{
    // Starts as an error so that the noErr below is the call's own.
    OSErr result = paramErr;
    Handle handle = TempNewHandle(16, &result);
    EXPECT_EQ(result, noErr);
    EXPECT_EQ(GetHandleSize(handle), 16);
    DisposeHandle(handle);
    EXPECT_EQ(TempNewHandle(-1, &result), nullptr);
    EXPECT_EQ(result, memFullErr);

    Ptr pointer = NewPtr(10);
    ASSERT_NE(pointer, nullptr);
    std::memset(pointer, 1, 10);
    DisposePtr(pointer);
    EXPECT_EQ(NewPtr(-1), nullptr);
}

}  // namespace
