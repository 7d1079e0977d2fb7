/*
 * Checks that CompressTexture and UncompressTexture give back the same picture, shrink large ones
 * and refuse bad data. The fixture installs the real codec for each test; some tests replace it
 * with a scripted one or with none. The codec is held by the library and shared by all calls, so a
 * test must set the one it wants before it compresses or reads. Textures and compressed data are
 * released by the test that received them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextureFixtures.h"
#include "com/ComObject.h"
#include "dao/CatEngine.h"
#include "dao/ICatTexCodec.h"
#include "hvexpldb/TextureCompression.h"
#include "win/ByteOrder.h"

namespace hvexpldbtest {
namespace {

// A codec that answers as told: Encode fails, and Decode hands out a given block.
class ScriptedCodec final : public com::ComObject<ICatTexCodec> {
public:
    // Set by the test before each read. DecodedSize and Decode both answer from it, so the
    // announced size and the bytes agree.
    std::string decoded;

    HRESULT EncodedSize(LONG, LONG size, LONG* encodedSize) override
    {
        *encodedSize = size + 64;
        return S_OK;
    }
    HRESULT Encode(LONG, const void*, LONG, void* encoded, LONG* length) override
    {
        std::memset(encoded, 0x5A, static_cast<size_t>(*length));  // what a failing encoder leaves
        // The length is left as it came and the buffer is filled, so the result code is the only
        // sign of failure the caller gets.
        return E_INVALIDARG;
    }
    HRESULT DecodedSize(const void*, LONG, LONG* size) override
    {
        *size = static_cast<LONG>(decoded.size());
        return S_OK;
    }
    HRESULT Decode(const void*, LONG, void* block, LONG capacity, LONG* size) override
    {
        // Checked before copying, so a buffer that is too small is never written to.
        if (static_cast<LONG>(decoded.size()) > capacity)
            return dao::kCatCorrupt;
        std::memcpy(block, decoded.data(), decoded.size());
        *size = static_cast<LONG>(decoded.size());
        return S_OK;
    }
    // Accepts any bytes, so that a refusal in the block test comes from the checks on the decoded
    // block and not from the codec.
    HRESULT IsEncoded(const void*, LONG) override { return S_OK; }
};

// A decoded block of the rendering library's layout for a `width` x `height` picture.
std::string DecodedBlock(uint32_t n, uint32_t a, uint32_t b, uint32_t m, uint32_t width, uint32_t height,
                         size_t texels)
{
    // A header of (n + 3) * 16 bytes, then m words of table, then the texels. With n 0, m 2 and 8
    // texels that is 48 + 8 + 32 = 88 bytes.
    std::string block((n + 3) * 16 + 4 * size_t{m} + 4 * texels, '\0');
    // Words that would end beyond the block are skipped, so small blocks can be built too. With m
    // 0 the two sides land in the texel area, which is harmless when they are 0.
    auto put = [&](size_t at, uint32_t value) {
        if (at + 4 <= block.size())
            win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&block[at]), value);
    };
    put(4, n);
    put(8, a);
    put(12, b);
    put(44, m);
    put((n + 3) * 16, width);
    put((n + 3) * 16 + 4, height);
    return block;
}

using TextureCompression = TextureTest;

TEST_F(TextureCompression, ATextureWithoutPixelsIsSixteenBytesKeepingItsInformation)
{
    lmtextyp* empty = nullptr;
    ASSERT_TRUE(lmMakeEmptyTex(&empty));
    empty->info = {640, 480, kLmTexFormatRgb32};
    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(CompressTexture(empty, &data, &length), 1);
    ASSERT_EQ(length, 16);
    // The magic is stored low byte first. The twelve bytes after it have to bring back width,
    // height and format.
    EXPECT_EQ(win::ReadLittleEndian32(static_cast<const unsigned char*>(data)), 0xC001D00Du);
    lmDelTex(&empty);

    // The record needs no codec to be read back.
    SetTexCodec(nullptr);
    lmtextyp* back = nullptr;
    ASSERT_EQ(UncompressTexture(data, length, 0, &back), 1);
    EXPECT_EQ(back->info.width, 640);
    EXPECT_EQ(back->info.height, 480);
    EXPECT_EQ(back->info.format, kLmTexFormatRgb32);
    EXPECT_EQ(back->pixelBlock, nullptr);
    lmDelTex(&back);

    // Sixteen bytes without the magic are the codec's to read: without one they do not read.
    static_cast<unsigned char*>(data)[0] ^= 1;
    // Starts as some non-null address, never followed, so the null check below proves that a
    // failed read clears the pointer.
    back = reinterpret_cast<lmtextyp*>(&length);
    EXPECT_EQ(UncompressTexture(data, length, 0, &back), 0);
    EXPECT_EQ(back, nullptr);
    ASSERT_TRUE(CreateTexCodec());
    EXPECT_EQ(UncompressTexture(data, length, 0, &back), 0) << "the codec refuses bytes it did not encode";
    FreeCompressedTexture(&data);
    EXPECT_EQ(data, nullptr);
}

TEST_F(TextureCompression, ATextureWithPixelsRoundTripsPixelEqual)
{
    // Neither side is a power of two, so the sides must come back from the table and not from the
    // rounded bounds, which would be 8 and 4.
    lmtextyp* texture = PatternTexture(5, 3);
    ASSERT_NE(texture, nullptr);
    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(CompressTexture(texture, &data, &length), 1);
    // More than sixteen bytes shows that this is not the record for a texture without pixels.
    EXPECT_GT(length, 16);
    lmtextyp* back = nullptr;
    ASSERT_EQ(UncompressTexture(data, length, 0, &back), 1);
    EXPECT_EQ(back->info.width, 5);
    EXPECT_EQ(back->info.height, 3);
    EXPECT_EQ(PixelBlock(back), PixelBlock(texture));
    lmDelTex(&back);
    lmDelTex(&texture);
    FreeCompressedTexture(&data);
}

TEST_F(TextureCompression, APictureAbove2048IsHalvedToFit)
{
    lmtextyp* texture = PatternTexture(4096, 4);
    ASSERT_NE(texture, nullptr);
    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(CompressTexture(texture, &data, &length), 1);
    lmtextyp* back = nullptr;
    ASSERT_EQ(UncompressTexture(data, length, 0, &back), 1);
    EXPECT_EQ(back->info.width, 2048);
    // Only the side above the limit is halved; the height stays at 4.
    EXPECT_EQ(back->info.height, 4);
    uint8_t colour[3] = {};
    // Every second texel is kept: texel 1 of the result is texel 2 of the picture.
    ASSERT_TRUE(GetTexCol(back, 0, 1.5f / 2048, 0.5f / 4, colour));
    // Texel 2 has red 2 * 37 = 74 and green 2. Keeping texel 1 would give 37 and 1, and averaging
    // texels 2 and 3 would give a red of about 92.
    EXPECT_EQ(colour[0], (PatternTexel(2, 0) >> 16) & 0xFF);
    EXPECT_EQ(colour[1], (PatternTexel(2, 0) >> 8) & 0xFF);
    lmDelTex(&back);
    lmDelTex(&texture);
    FreeCompressedTexture(&data);
}

TEST_F(TextureCompression, AFailedEncodingHandsOutNothing)
{
    ScriptedCodec* codec = com::NewObject<ScriptedCodec>();
    SetTexCodec(codec);
    codec->Release();  // the library holds it now
    lmtextyp* texture = PatternTexture(4, 4);
    // Both outputs start with values that are not empty, so the checks show that the failed call
    // resets them.
    void* data = reinterpret_cast<void*>(1);
    int32_t length = 99;
    EXPECT_EQ(CompressTexture(texture, &data, &length), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    lmDelTex(&texture);

    // The library drops the scripted codec here, so the codec pointer must not be used from this
    // point on.
    SetTexCodec(nullptr);
    texture = PatternTexture(4, 4);
    EXPECT_EQ(CompressTexture(texture, &data, &length), 0) << "no codec";
    lmDelTex(&texture);
}

TEST_F(TextureCompression, DecodedBlocksWithWordsBeyondTheirSizeAreRefused)
{
    ScriptedCodec* codec = com::NewObject<ScriptedCodec>();
    SetTexCodec(codec);
    codec->Release();  // the library holds it now
    struct Case {
        const char* what;
        std::string block;
        bool reads;
    };
    // n 0 puts the table at byte 48 and the texels at 56. The bounds are 2 to the power of a for
    // the height and of b for the width, here 2 and 4.
    const std::string whole = DecodedBlock(0, 1, 2, 2, 4, 2, 8);
    // The whole block with one word replaced by a lie.
    const auto lying = [&whole](size_t at, uint32_t value) {
        std::string block = whole;
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&block[at]), value);
        return block;
    };
    // The large words also catch 32-bit overflow: 0x40000000 * 16 wraps to 0, which would make the
    // header look like a valid 48 bytes. Width 5 is refused because b 2 allows at most 4.
    const Case cases[] = {
        {"a whole 4 x 2 picture", whole, true},
        {"no table: the bounds are the sides", DecodedBlock(0, 1, 1, 0, 0, 0, 4), true},
        {"texels missing", whole.substr(0, whole.size() - 4), false},
        {"n beyond the block", lying(4, 0x40000000), false},
        {"m beyond the block", lying(44, 0x7FFFFFFF), false},
        {"a beyond any picture", lying(8, 40), false},
        {"b beyond any picture", lying(12, 31), false},
        {"a side beyond its bound", lying(48, 5), false},
        {"a zero side", lying(52, 0), false},
        {"shorter than its header", std::string(20, '\0'), false},
    };
    // The content does not matter to the scripted codec, but 32 bytes without the magic keep the
    // call from taking the short record's path.
    const char encoded[32] = {};
    for (const Case& c : cases) {
        codec->decoded = c.block;
        lmtextyp* texture = nullptr;
        EXPECT_EQ(UncompressTexture(encoded, sizeof encoded, 0, &texture), c.reads ? 1 : 0) << c.what;
        EXPECT_EQ(texture != nullptr, c.reads) << c.what;
        // Refused cases pass a null texture here, so the call has to accept one.
        lmDelTex(&texture);
    }
}

}  // namespace
}  // namespace hvexpldbtest
