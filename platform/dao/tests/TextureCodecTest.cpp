#include <gtest/gtest.h>

#include <string>

#include "dao/TextureCodec.h"

namespace {

// A decoded block: header words n, a, b and m, the table, then 4-byte pixels of a (1 << a) by
// (1 << b) picture with a pattern that does not compress to nothing.
std::string Block(uint32_t n, uint32_t a, uint32_t b, uint32_t m)
{
    std::string block((n + 3) * 16 + 4 * m, '\0');
    auto put = [&](size_t word, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            block[word * 4 + i] = static_cast<char>(value >> (8 * i));
    };
    put(1, n);
    put(2, a);
    put(3, b);
    put(11, m);
    for (uint32_t i = 0; i < m; ++i)
        put((n + 3) * 4 + i, i * 7);
    const size_t pixels = (size_t{1} << a) * (size_t{1} << b);
    for (size_t p = 0; p < pixels; ++p) {
        const uint32_t colour = static_cast<uint32_t>(p * 2654435761u >> 8 ^ p);
        block.append(reinterpret_cast<const char*>(&colour), 4);
    }
    return block;
}

TEST(TextureCodec, EncodeThenDecodeReproducesBlocks)
{
    const std::string withoutPixels("0123456789AB", 12);
    const std::string blocks[] = {withoutPixels, Block(0, 0, 0, 0), Block(2, 0, 0, 1), Block(1, 11, 11, 12)};
    for (const std::string& block : blocks) {
        const std::string encoded = dao::EncodeTexture(block);
        ASSERT_FALSE(encoded.empty()) << block.size();
        EXPECT_LE(encoded.size(), dao::EncodedTextureBound(block.size()));
        EXPECT_TRUE(dao::IsEncodedTexture(encoded));
        size_t size = 1;
        ASSERT_TRUE(dao::DecodedTextureSize(encoded, size));
        EXPECT_EQ(size, block.size() == 12 ? 0u : block.size()) << "a texture without pixels decodes to size 0";
        std::string decoded;
        ASSERT_TRUE(dao::DecodeTexture(encoded, decoded));
        EXPECT_TRUE(decoded == block) << "block of " << block.size() << " bytes";
    }
}

TEST(TextureCodec, RefusesBlocksOfAnotherLayout)
{
    std::string tableTooLong = Block(0, 0, 0, 2);
    tableTooLong.resize(tableTooLong.size() - 8 - 4);  // the pixel and half the table cut off
    for (const std::string& block : {std::string(), std::string(47, 'x'), tableTooLong})
        EXPECT_TRUE(dao::EncodeTexture(block).empty()) << block.size();
}

TEST(TextureCodec, OnlyEncodedDataCountsAsEncoded)
{
    const std::string block = Block(0, 2, 2, 0);
    EXPECT_FALSE(dao::IsEncodedTexture(block));
    EXPECT_FALSE(dao::IsEncodedTexture(""));
    EXPECT_FALSE(dao::IsEncodedTexture(std::string(16, '\0')));
    EXPECT_TRUE(dao::IsEncodedTexture(dao::EncodeTexture(block)));
}

TEST(TextureCodec, AStoredSizeTheDataCannotInflateToIsRefusedBeforeAllocating)
{
    // A picture of one colour compresses nearly as far as deflate goes and still decodes.
    std::string uniform((3 * 16) + (size_t{4} << 20), '\0');
    uniform[8] = 10;  // a = 10, b = 10: 1024 by 1024 pixels
    uniform[12] = 10;
    std::string encoded = dao::EncodeTexture(uniform);
    std::string decoded;
    ASSERT_TRUE(dao::DecodeTexture(encoded, decoded));
    EXPECT_TRUE(decoded == uniform);

    // A damaged size word would have the decoder set aside up to 4 GB for a few bytes of data.
    for (const uint32_t stored : {0xFFFFFFF0u, static_cast<uint32_t>(1033 * (encoded.size() - dao::kEncodedHeaderSize))}) {
        std::string damaged = encoded;
        for (int i = 0; i < 4; ++i)
            damaged[8 + i] = static_cast<char>(stored >> (8 * i));
        size_t size = 0;
        EXPECT_FALSE(dao::IsEncodedTexture(damaged)) << stored;
        EXPECT_FALSE(dao::DecodedTextureSize(damaged, size)) << stored;
        EXPECT_FALSE(dao::DecodeTexture(damaged, decoded)) << stored;
    }
}

TEST(TextureCodec, TruncatedOrAlteredDataFailsToDecode)
{
    // A small picture: the stream is cut at every length and altered at every byte.
    const std::string encoded = dao::EncodeTexture(Block(1, 2, 2, 4));
    for (size_t length = 0; length < encoded.size(); ++length) {
        std::string decoded = "kept";
        EXPECT_FALSE(dao::DecodeTexture(encoded.substr(0, length), decoded)) << length;
        EXPECT_TRUE(decoded.empty());
    }
    for (size_t offset = 0; offset < encoded.size(); ++offset) {
        std::string altered = encoded;
        altered[offset] = static_cast<char>(altered[offset] ^ 0x5A);
        std::string decoded;
        EXPECT_FALSE(dao::DecodeTexture(altered, decoded)) << "byte " << offset;
    }
}

}  // namespace
