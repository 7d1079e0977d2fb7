/*
 * Builds textures with a known pattern, reads back their pixels, and puts the codec in place
 * around each texture test. PatternTexture fills a block from PatternTexel, so a test can work out
 * the colour expected at a position without keeping a copy. A separate helper reads an image
 * file's resolution through an external tool.
 */
#include "TextureFixtures.h"

#include <cstdio>
#include <vector>

#include "hvexpldb/TextureCompression.h"
#include "win/ByteOrder.h"

namespace hvexpldbtest {

// Red mixes both coordinates, green is x and blue is y, each cut to 8 bits. Texel (2, 0) is
// 0x4A0200.
uint32_t PatternTexel(int x, int y) { return static_cast<uint32_t>((x * 37 + y * 101) & 0xFF) << 16 | static_cast<uint32_t>(x & 0xFF) << 8 | static_cast<uint32_t>(y & 0xFF); }

lmtextyp* PatternTexture(int width, int height)
{
    // The rendering library's block: words n (0), a, b and m (2), the table of the two sides, texels.
    auto ceilLog2 = [](int value) {
        // Rounds up to the next power: 5 gives 3, while 4 gives exactly 2 and 1 gives 0.
        uint32_t power = 0;
        while ((1 << power) < value)
            ++power;
        return power;
    };
    std::vector<uint8_t> block(48 + 8 + 4 * static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // The height's exponent comes before the width's, the reverse of the table at byte 48.
    win::WriteLittleEndian32(&block[8], ceilLog2(height));
    win::WriteLittleEndian32(&block[12], ceilLog2(width));
    win::WriteLittleEndian32(&block[44], 2);
    win::WriteLittleEndian32(&block[48], static_cast<uint32_t>(width));
    win::WriteLittleEndian32(&block[52], static_cast<uint32_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            win::WriteLittleEndian32(&block[56 + 4 * (static_cast<size_t>(y) * width + x)], PatternTexel(x, y));
    const lmtexinfotyp info{width, height, kLmTexFormatRgb32};
    // Stays null if the library does not build a texture, so callers can test the result.
    lmtextyp* texture = nullptr;
    lmColBLOBtoTex(&info, block.data(), static_cast<uint32_t>(block.size()), &texture);
    return texture;
}

std::string PixelBlock(const lmtextyp* texture)
{
    uint32_t size = 0;
    if (!texture || !texture->pixelBlock || !GetTexInfo(texture, nullptr, &size, nullptr))
        return {};
    return std::string(reinterpret_cast<const char*>(texture->pixelBlock), size);
}

void TextureTest::SetUp()
{
    CatalogueTest::SetUp();
    ASSERT_TRUE(CreateTexCodec());
}

void TextureTest::TearDown()
{
    // Removes the codec before the base fixture is torn down, so none carries over into the next
    // test.
    SetTexCodec(nullptr);
    CatalogueTest::TearDown();
}

std::string ResolutionPerCm(const std::string& posix)
{
    const std::string command = "identify -units PixelsPerCentimeter -format '%x %y' " + posix;
    FILE* pipe = popen(command.c_str(), "r");
    // Remains empty if the tool cannot be started or prints nothing.
    char text[128] = "";
    if (pipe) {
        if (!std::fgets(text, sizeof text, pipe))
            text[0] = '\0';
        pclose(pipe);
    }
    return text;
}

}  // namespace hvexpldbtest
