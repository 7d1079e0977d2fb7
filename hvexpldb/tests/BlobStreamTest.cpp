/*
 * Feeds a CBlobStream from counted in-memory sources, from a COM stream and from encoded texture
 * bytes, and checks what it then holds. Fill pulls from a callback until a delivery falls short of
 * a full step, so the recorded deliveries show when it stopped asking. Plain bytes come back
 * unchanged, while an encoded texture comes back as its decoded pixel block. A fill that fails
 * leaves the stream empty, even when an earlier one had succeeded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextureFixtures.h"
#include "com/CComPtr.h"
#include "com/Stream.h"
#include "dao/TextureCodec.h"
#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/TextureCompression.h"
#include "win/WinMemory.h"

namespace hvexpldbtest {
namespace {

// A source of `bytes` that counts the reads it is asked for and what each delivered.
struct CountingSource {
    explicit CountingSource(std::string data) : bytes(std::move(data)) {}

    std::string bytes;
    size_t at = 0;
    std::vector<uint32_t> deliveries;

    // The callback captures `this`, so the CountingSource must outlive the fill and stay where it
    // is.
    CBlobStream::Source Source()
    {
        return [this](void* buffer, uint32_t wanted, uint32_t* delivered) {
            // Past the end this comes to 0 and the callback still answers true: running out is a
            // short delivery, not a failure.
            const size_t count = std::min<size_t>(wanted, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, count);
            at += count;
            *delivered = static_cast<uint32_t>(count);
            deliveries.push_back(*delivered);
            return true;
        };
    }
};

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // i * 7 alone repeats after 256 bytes; i / 251 shifts the later ones. Byte 0 is 0 but byte
    // 32768, the first of the second step, is 130, so a step stored at the wrong place is noticed.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(BlobStream, FillsInStepsOfThirtyTwoKilobytes)
{
    struct Case {
        size_t size;
        std::vector<uint32_t> deliveries;
    };
    const Case cases[] = {
        {32768, {32768, 0}},  // a full step asks once more, and is told there is no more
        {32769, {32768, 1}},
        {100, {100}},
        {0, {0}},
    };
    for (const Case& c : cases) {
        CountingSource source{Pattern(c.size)};
        CBlobStream stream;
        EXPECT_EQ(stream.Fill(source.Source()), c.size > 0) << c.size;
        EXPECT_EQ(source.deliveries, c.deliveries) << c.size;
        EXPECT_EQ(stream.Size(), c.size);
        // The buffer is ten bytes larger than the data, so the read below asks for too much and
        // must answer only what there is.
        std::string back(c.size + 10, '\0');
        EXPECT_EQ(stream.Read(back.data(), static_cast<uint32_t>(back.size())), c.size);
        EXPECT_EQ(back.substr(0, c.size), source.bytes);
        EXPECT_EQ(stream.Read(back.data(), 1), 0u) << "at the end";
    }
}

TEST(BlobStream, SeeksInsideOnlyAndAFailedSourceLeavesItEmpty)
{
    CountingSource source{"abcdef"};
    CBlobStream stream;
    ASSERT_TRUE(stream.Fill(source.Source()));
    EXPECT_EQ(stream.Seek(6), 0) << "the size itself is outside";
    EXPECT_EQ(stream.Seek(4), 1);
    char two[2];
    EXPECT_EQ(stream.Read(two, 5), 2u);
    EXPECT_EQ(std::string(two, 2), "ef");
    EXPECT_EQ(stream.Seek(7), 0);
    // The read of two bytes from 4 ended at 6, and the refused seek did not move it.
    EXPECT_EQ(stream.Position(), 6u);

    // The stream still holds "abcdef" here, so the failing source must also discard the old
    // content.
    EXPECT_FALSE(stream.Fill([](void*, uint32_t, uint32_t*) { return false; }));
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_EQ(stream.Block(), nullptr);
    EXPECT_EQ(stream.Read(two, 2), 0u);
}

TEST(BlobStream, ReadsAComStream)
{
    const std::string bytes = Pattern(70000);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    CComPtr<IStream> com;
    // TRUE hands the memory to the COM stream, which frees it on its last release; hence no
    // GlobalFree here.
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &com), S_OK);
    CBlobStream stream;
    ASSERT_TRUE(stream.FillFromStream(com));
    ASSERT_EQ(stream.Size(), bytes.size());
    EXPECT_EQ(std::memcmp(stream.Data(), bytes.data(), bytes.size()), 0);
}

using BlobStreamTextures = TextureTest;

TEST_F(BlobStreamTextures, AnEncodedTextureReadsBackDecoded)
{
    lmtextyp* texture = PatternTexture(6, 5);
    const std::string block = PixelBlock(texture);
    lmDelTex(&texture);
    CountingSource source{dao::EncodeTexture(block)};
    ASSERT_FALSE(source.bytes.empty());
    CBlobStream stream;
    ASSERT_TRUE(stream.Fill(source.Source()));
    ASSERT_EQ(stream.Size(), block.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size()), block);

    // Encoded bytes that do not decode leave nothing.
    source = CountingSource{dao::EncodeTexture(block)};
    // XOR with a non-zero value always changes the byte. The source itself still delivers
    // normally, so it is the decoding that makes the fill fail.
    source.bytes[source.bytes.size() / 2 + 10] ^= 0x5A;
    EXPECT_FALSE(stream.Fill(source.Source()));
    EXPECT_EQ(stream.Size(), 0u);
}

}  // namespace
}  // namespace hvexpldbtest
