/*
 * Tests the IStream that CreateStreamOnHGlobal lays over a global memory block: reading, writing,
 * seeking, resizing, cloning and copying, and who frees the block. Each stream has its own
 * position while clones share the bytes, so the expected texts depend on the order of the seeks
 * and reads before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/CComPtr.h"
#include "com/Stream.h"
#include "win/WinMemory.h"

namespace {

LARGE_INTEGER Offset(LONGLONG value)
{
    LARGE_INTEGER offset;
    offset.QuadPart = value;
    return offset;
}

std::string ReadAll(IStream* stream, ULONG bytes)
{
    // Reads from the current position and moves it. The buffer is cut to the count reported, so a
    // short read gives a shorter text; S_OK is expected even then.
    std::string text(bytes, '\0');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(text.data(), bytes, &read), S_OK);
    text.resize(read);
    return text;
}

TEST(MemoryStream, WritesGrowTheBlockAndReadsStopAtItsEnd)
{
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("panorama", 8, &written), S_OK);
    EXPECT_EQ(written, 8u);
    ULARGE_INTEGER position{};
    // Back 4 from position 8, which leaves "rama" to read.
    ASSERT_EQ(stream->Seek(Offset(-4), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 4u);
    EXPECT_EQ(ReadAll(stream, 100), "rama") << "fewer bytes than asked at the end, and no failure";
    EXPECT_EQ(ReadAll(stream, 100), "") << "at the end: none";

    // Ten past the end at 8 is position 18. Seeking alone is allowed there, and the one byte
    // written next makes the size 19.
    ASSERT_EQ(stream->Seek(Offset(10), STREAM_SEEK_END, nullptr), S_OK);
    ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
    STATSTG statistics;
    ASSERT_EQ(stream->Stat(&statistics, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(statistics.cbSize.QuadPart, 19u);
    EXPECT_EQ(statistics.type, STGTY_STREAM);
    ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(stream, 19), std::string("panorama") + std::string(10, '\0') + "!") << "the gap reads as zeros";

    // Refused are a position before the start, an unknown origin and a null buffer.
    EXPECT_EQ(stream->Seek(Offset(-1), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(Offset(0), 7, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    ULARGE_INTEGER size{};
    size.QuadPart = 3;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(stream, 10), "pan");
    EXPECT_EQ(stream->LockRegion(size, size, 0), STG_E_INVALIDFUNCTION);
}

TEST(MemoryStream, ClonesShareTheBytesAndTheBlockIsTheCallers)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(block), "tiles", 5);
    GlobalUnlock(block);
    CComPtr<IStream> stream;
    // FALSE leaves the block with the caller, who has to free it in the end.
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    EXPECT_EQ(ReadAll(stream, 2), "ti");
    CComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    EXPECT_EQ(ReadAll(clone, 10), "les") << "the clone starts where the stream was";
    // The clone's read did not move this stream, which is still at 2. Twelve bytes from there grow
    // the block from 5 to 14.
    ASSERT_EQ(stream->Write("LES and more", 12, nullptr), S_OK);
    ASSERT_EQ(clone->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(clone, 100), "tiLES and more") << "one block under both";

    CComPtr<IStream> copy;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &copy), S_OK);
    ULARGE_INTEGER all{};
    // More than there is: from position 2 of 14 the copy stops after 12 bytes.
    all.QuadPart = 100;
    ULARGE_INTEGER read{};
    ULARGE_INTEGER written{};
    ASSERT_EQ(clone->Seek(Offset(2), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(clone->CopyTo(copy, all, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 12u);
    EXPECT_EQ(written.QuadPart, 12u);

    // Asked for after the block has grown and while a stream is still there to ask.
    HGLOBAL under = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &under), S_OK);
    stream.Release();
    clone.Release();
    ASSERT_EQ(GlobalSize(under), 14u) << "the block outlives its streams without deleteOnRelease";
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(under)), 14), "tiLES and more");
    GlobalUnlock(under);
    // GlobalFree returns null on success.
    EXPECT_EQ(GlobalFree(under), nullptr);

    EXPECT_EQ(GetHGlobalFromStream(copy, nullptr), E_INVALIDARG);
    // The number is not the handle of any block, so no stream is made.
    EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x4321)), TRUE, &stream),
              E_INVALIDARG);
}

}  // namespace
