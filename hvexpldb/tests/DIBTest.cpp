/*
 * Checks CDIB, the bitmap holder, against pictures made by ImageMagick, which serves as an
 * independent reader of the same files. A test writes a picture into a temporary folder, loads it
 * from a file, a byte buffer or a global memory block, and compares header, palette and pixels
 * with the file's bytes or with ImageMagick's answer. Altered and shortened copies show which
 * input is refused and what the object holds afterwards. The last test goes from a stored texture
 * through a CBlobStream to a bitmap.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TextureFixtures.h"
#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/CDIB.h"
#include "testsupport/RunTool.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMemory.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace hvexpldbtest {
namespace {

std::string ReadBytes(const std::string& posix)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream file(posix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The colour of a pixel (x from the left, y from the top) as red, green, blue.
uint32_t PixelColour(const CDIB& dib, int x, int y)
{
    // A positive biHeight means that the bottom row is stored first: in a picture 5 high, y = 0 is
    // then stored row 4.
    const int row = dib.Header().biHeight > 0 ? dib.Height() - 1 - y : y;
    const uint8_t* line = dib.Bits() + static_cast<size_t>(row) * dib.Stride();
    const int bits = dib.Header().biBitCount;
    if (bits <= 8) {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. With 4 bits and x = 3, perByte is 2, so
        // byte 1 is read and shifted by 8 - 4 * 2 = 0, which leaves its low half as the palette
        // index.
        const int index = (line[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1 << bits) - 1);
        const RGBQUAD& entry = dib.Colours()[index];
        return uint32_t{entry.rgbRed} << 16 | uint32_t{entry.rgbGreen} << 8 | entry.rgbBlue;
    }
    // Above 8 bits a pixel is read as 24 or 32 bits, stored blue, green, red; a fourth byte is
    // ignored.
    const uint8_t* pixel = line + x * (bits / 8);
    return uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
}

// The pixels ImageMagick reads from a file, as red, green, blue, row by row from the top.
std::vector<uint32_t> ImageMagickPixels(const std::string& posix)
{
    // The -v matters: without it od replaces repeated lines by an asterisk, and the number loop
    // below would stop there.
    const std::string rgb = test_support::RunTool("convert '" + posix + "' -depth 8 rgb:- | od -An -v -tu1");
    std::vector<uint32_t> values;
    std::istringstream words(rgb);
    unsigned a, b, c;
    while (words >> a >> b >> c)
        values.push_back(a << 16 | b << 8 | c);
    return values;
}

class DIB : public ::testing::Test {
protected:
    // A 7 x 5 picture made by ImageMagick in the given form.
    std::string Picture(const std::string& name, const std::string& options)
    {
        const std::string path = folder.Posix(name);
        // The fixed seed makes the picture repeatable. The options must end with the format
        // prefix, such as BMP3:, because the quoted path is joined straight on to them.
        test_support::RunTool("convert -seed 3 -size 7x5 plasma:fractal " + options + "'" + path + "'");
        return path;
    }

    win::TemporaryFolder folder;
};

TEST_F(DIB, ReadsImageMagicksBitmapsOfEveryDepth)
{
    struct Case {
        const char* name;
        const char* options;
        int bits;
        uint32_t colours;
    };
    // The colour count is the full palette of the depth, 2 to the power of bits, even where the
    // picture uses fewer: 12 colours at 4 bits still give 16. Above 8 bits there is no palette.
    const Case cases[] = {
        {"one.bmp", "-type bilevel BMP3:", 1, 2},
        {"four.bmp", "-colors 12 -type palette -compress none BMP3:", 4, 16},
        {"eight.bmp", "-colors 200 -type palette -compress none BMP3:", 8, 256},
        {"true.bmp", "-type truecolor BMP3:", 24, 0},
        {"alpha.bmp", "-alpha set -define bmp3:alpha=true BMP3:", 32, 0},
        {"core.bmp", "-colors 200 -type palette BMP2:", 8, 256},  // the 12-byte header
    };
    for (const Case& c : cases) {
        const std::string path = Picture(c.name, c.options);
        CDIB dib;
        ASSERT_TRUE(dib.ReadFile(path.c_str(), 0)) << c.name;
        // Holds for core.bmp as well: its 12-byte header is turned into the 40-byte form on
        // loading.
        EXPECT_EQ(dib.Header().biSize, 40u) << c.name;
        EXPECT_EQ(dib.Header().biBitCount, c.bits) << c.name;
        EXPECT_EQ(dib.ColourCount(), c.colours) << c.name;
        EXPECT_EQ(dib.FileSize(), ReadBytes(path).size()) << c.name;
        ASSERT_EQ(dib.Width(), 7);
        ASSERT_EQ(dib.Height(), 5);
        const std::vector<uint32_t> expected = ImageMagickPixels(path);
        ASSERT_EQ(expected.size(), 35u);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(PixelColour(dib, x, y), expected[static_cast<size_t>(y * 7 + x)]) << c.name << " " << x << "," << y;
    }
}

TEST_F(DIB, ACoreHeaderWidensItsColours)
{
    const std::string path = Picture("core.bmp", "-colors 200 -type palette BMP2:");
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(bytes.data()) + 14), 12u);
    CDIB dib;
    ASSERT_TRUE(dib.ReadFile(path.c_str(), 0));
    for (int i = 0; i < 256; ++i) {
        // The palette starts at 14 + 12 = 26, behind the file header and the short header, with
        // three bytes a colour. Entry 10, for instance, is at 56. In memory each entry has a
        // fourth byte, which has to be 0.
        const auto* entry = reinterpret_cast<const unsigned char*>(bytes.data()) + 26 + 3 * i;
        EXPECT_EQ(dib.Colours()[i].rgbBlue, entry[0]) << i;
        EXPECT_EQ(dib.Colours()[i].rgbGreen, entry[1]) << i;
        EXPECT_EQ(dib.Colours()[i].rgbRed, entry[2]) << i;
        EXPECT_EQ(dib.Colours()[i].rgbReserved, 0) << i;
    }
}

TEST_F(DIB, AFileCutInTheSecondHalfOfItsPixelsLoadsZeroFilled)
{
    const std::string bytes = ReadBytes(Picture("true.bmp", "-type truecolor BMP3:"));
    ASSERT_EQ(bytes.size(), 54u + 5 * 24);  // rows of 21 bytes padded to 24
    CDIB dib;
    // The pixels take 120 bytes, so 61 is just over half: the load succeeds and the 59 missing
    // bytes read as zero. The second object below gets 59 bytes, just under half, and is refused.
    ASSERT_TRUE(dib.ReadBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), 54 + 61));
    EXPECT_EQ(std::memcmp(dib.Bits(), bytes.data() + 54, 61), 0);
    EXPECT_EQ(dib.BitsSize(), 120u);
    for (uint32_t i = 61; i < 120; ++i)
        EXPECT_EQ(dib.Bits()[i], 0) << i;

    CDIB cut;
    EXPECT_FALSE(cut.ReadBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), 54 + 59));
    // 16 is the width of a CDIB that has loaded nothing yet.
    EXPECT_EQ(cut.Width(), 16) << "the bitmap keeps what it held";
}

TEST_F(DIB, LyingHeadersAreRefusedWithoutReadingPastTheData)
{
    const std::string bytes = ReadBytes(Picture("eight.bmp", "-colors 200 -type palette -compress none BMP3:"));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width;  // of the word: 2 or 4
    };
    // Offsets count from the start of the file, whose first header takes 14 bytes: 18 is the
    // width, 22 the height, 46 the number of colours. Some values aim at arithmetic: 54 + 4 *
    // 0xFFFFFFFF wraps to 50 in 32 bits, and 0x80000000 as a signed height has no positive
    // counterpart.
    const Case cases[] = {
        {"pixel offset beyond the file", 10, 0x7FFFFFF0, 4},
        {"pixel offset inside the header", 10, 20, 4},
        {"more colours than the file holds", 46, 100000, 4},
        {"colours past the end", 46, 0xFFFFFFFF, 4},
        {"header of another size", 14, 64, 4},
        {"no width", 18, 0, 4},
        {"a width no picture has", 18, 0x7FFFFFFF, 4},
        {"a height no picture has", 22, 0x80000000, 4},
        {"two planes", 26, 2, 2},
        {"a depth of 7", 28, 7, 2},
        {"run-length compression", 30, 1, 4},
    };
    for (const Case& c : cases) {
        // Each row starts again from the good bytes, so a refusal comes from one field alone.
        std::string lying = bytes;
        auto* at = reinterpret_cast<unsigned char*>(&lying[c.at]);
        // The word's width has to be kept: four bytes written at 26 would also overwrite the depth
        // at 28.
        c.width == 2 ? win::WriteLittleEndian16(at, static_cast<uint16_t>(c.value)) : win::WriteLittleEndian32(at, c.value);
        // A copy of exactly its bytes, so that a read past them is caught.
        std::vector<uint8_t> exact(lying.begin(), lying.end());
        CDIB dib;
        EXPECT_FALSE(dib.ReadBitmap(exact.data(), exact.size())) << c.what;
        EXPECT_EQ(dib.Width(), 16) << c.what;
    }
    CDIB dib;
    EXPECT_FALSE(dib.ReadBitmap(reinterpret_cast<const uint8_t*>("BM"), 2));
    EXPECT_FALSE(dib.ReadFile("", 0));
    EXPECT_FALSE(dib.ReadFile(folder.Windows("absent.bmp").c_str(), 0));
}

TEST_F(DIB, APackedBlockTakesItsColoursFromBehindTheHeader)
{
    const std::string path = Picture("eight.bmp", "-colors 200 -type palette -compress none BMP3:");
    const std::string bytes = ReadBytes(path);
    CDIB file;
    ASSERT_TRUE(file.ReadFile(path.c_str(), 0));
    for (const bool withFileHeader : {true, false}) {
        // Dropping the first 14 bytes leaves a block that begins with the bitmap header, the form
        // a packed bitmap usually has. Both forms must give the same picture.
        const std::string packed = withFileHeader ? bytes : bytes.substr(14);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, packed.size());
        std::memcpy(GlobalLock(block), packed.data(), packed.size());
        GlobalUnlock(block);
        CDIB dib;
        // An accepted block stays with the CDIB, so the test does not free it.
        ASSERT_TRUE(dib.AttachPacked(block)) << withFileHeader;
        EXPECT_TRUE(dib.FromGlobalMemory());
        // The palette lies at 14 + 40 = 54 in the file and takes 256 * 4 = 1024 bytes.
        EXPECT_EQ(std::memcmp(dib.Colours(), bytes.data() + 54, 1024), 0) << withFileHeader;
        ASSERT_EQ(dib.BitsSize(), file.BitsSize());
        EXPECT_EQ(std::memcmp(dib.Bits(), file.Bits(), file.BitsSize()), 0) << withFileHeader;
    }
    // A block shorter than its pixels is left to the caller.
    HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE, bytes.size() - 1);
    std::memcpy(GlobalLock(shortBlock), bytes.data(), bytes.size() - 1);
    GlobalUnlock(shortBlock);
    CDIB dib;
    EXPECT_FALSE(dib.AttachPacked(shortBlock));
    EXPECT_FALSE(dib.FromGlobalMemory());
    // GlobalFree returns null on success, which shows that the refused block was still the
    // caller's to free.
    EXPECT_EQ(GlobalFree(shortBlock), nullptr);
}

TEST_F(DIB, OtherPicturesLoadThroughTheRenderingLibrary)
{
    const std::string path = folder.Posix("green.png");
    test_support::RunTool("convert -size 4x3 xc:'rgb(0,128,0)' '" + path + "'");
    CDIB dib;
    // Starts as TRUE, so the FALSE seen below must have been written by Load.
    BOOL asBitmap = TRUE;
    ASSERT_TRUE(dib.Load(folder.Windows("green.png").c_str(), 0, &asBitmap));
    EXPECT_FALSE(asBitmap);
    EXPECT_TRUE(dib.FromGlobalMemory());
    EXPECT_EQ(dib.Width(), 4);
    // Column 3, row 2 is the last pixel of the 4 x 3 picture.
    EXPECT_EQ(PixelColour(dib, 3, 2), 0x008000u);
    EXPECT_FALSE(dib.Load(folder.Windows("green.png").c_str(), 5, &asBitmap)) << "only a whole file";
}

TEST_F(DIB, DrawsStretchedAndScalesToASquare)
{
    const std::string path = Picture("true.bmp", "-type truecolor BMP3:");
    CDIB dib;
    ASSERT_TRUE(dib.ReadFile(path.c_str(), 0));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a single monochrome pixel
    // and would give a monochrome bitmap.
    HBITMAP target = CreateCompatibleBitmap(screen, 14, 10);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, target);
    for (const bool fast : {false, true}) {
        ASSERT_TRUE(fast ? dib.DrawFast(memory, 14, 10) : dib.Draw(memory, 14, 10));
        // Each source pixel covers two by two: a corner pixel stays its own colour either way.
        const uint32_t expected = PixelColour(dib, 6, 4);
        // Target pixel (13, 9) belongs to source pixel (6, 4). A COLORREF keeps red in its lowest
        // byte, so the value is put together again in PixelColour's order.
        const COLORREF drawn = GetPixel(memory, 13, 9);
        EXPECT_EQ(uint32_t{GetRValue(drawn)} << 16 | uint32_t{GetGValue(drawn)} << 8 | GetBValue(drawn), expected) << fast;
    }
    // The old bitmap goes back first, since a bitmap still selected into a context cannot be
    // deleted.
    SelectObject(memory, old);
    DeleteObject(target);
    DeleteDC(memory);

    HBITMAP square = ScaleToSquare(dib, 32, nullptr);
    ASSERT_NE(square, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(square, sizeof info, &info));
    // Both sides are 32 although the picture is 7 x 5: the square does not keep its proportions.
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmHeight, 32);
    DeleteObject(square);
}

TEST_F(DIB, SetResolutionRewritesTheFileHeader)
{
    const std::string path = Picture("true.bmp", "-type truecolor BMP3:");
    CDIB dib;
    ASSERT_TRUE(dib.ReadFile(path.c_str(), 0));
    ASSERT_TRUE(dib.SetResolution(path.c_str(), 3937, 1968));
    EXPECT_EQ(dib.Header().biXPelsPerMeter, 3937);
    const std::string written = ReadBytes(path);
    // The horizontal and vertical resolutions lie at 38 and 42. Two different numbers were
    // written, so a swap would show.
    EXPECT_EQ(win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(written.data()) + 38), 3937u);
    EXPECT_EQ(win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(written.data()) + 42), 1968u);
    EXPECT_EQ(test_support::RunTool("identify -format '%wx%h' '" + path + "'"), "7x5") << "still a bitmap file";
    const std::string core = Picture("core.bmp", "-colors 20 -type palette BMP2:");
    const std::string before = ReadBytes(core);
    EXPECT_FALSE(dib.SetResolution(core.c_str(), 1, 1)) << "only the 40-byte header has a resolution";
    EXPECT_EQ(ReadBytes(core), before);
}

using TextureBitmaps = TextureTest;

TEST_F(TextureBitmaps, AStoredTextureBecomesABitmap)
{
    lmtextyp* texture = PatternTexture(5, 3);
    const std::string block = PixelBlock(texture);
    CBlobStream stream;
    size_t at = 0;
    // Hands out the block in pieces of the size asked for, and at its end delivers 0 bytes while
    // still returning true.
    ASSERT_TRUE(stream.Fill([&](void* buffer, uint32_t wanted, uint32_t* delivered) {
        *delivered = static_cast<uint32_t>(std::min<size_t>(wanted, block.size() - at));
        std::memcpy(buffer, block.data() + at, *delivered);
        at += *delivered;
        return true;
    }));
    // Takes texture->info, so it has to be built before lmDelTex releases the texture.
    const DBTextureRecord record{texture->info, 0.5f, 0.3f};
    lmDelTex(&texture);
    CDIB full;
    ASSERT_TRUE(TextureToDIB(full, &record, &stream, FALSE));
    EXPECT_EQ(full.Width(), 5);
    EXPECT_EQ(full.Height(), 3);
    EXPECT_EQ(PixelColour(full, 4, 2), PatternTexel(4, 2));
    CDIB mini;
    // The same stream serves a second time, so the first conversion must not use it up. Only the
    // header is compared, as PixelColour does not read 16-bit pixels.
    ASSERT_TRUE(TextureToDIB(mini, &record, &stream, TRUE));
    EXPECT_EQ(mini.Width(), 64);
    EXPECT_EQ(mini.Header().biBitCount, 16);

    // Without a texture record the stream is a bitmap file; without either nothing.
    CDIB none;
    EXPECT_FALSE(TextureToDIB(none, &record, nullptr, FALSE));
    EXPECT_FALSE(TextureToDIB(none, nullptr, nullptr, FALSE));
    // With -1 in the second field the record no longer counts as a texture, and the stream is
    // tried as a bitmap file.
    const DBTextureRecord notTexture{record.info, -1, 0};
    EXPECT_FALSE(TextureToDIB(none, &notTexture, &stream, FALSE)) << "a pixel block is no bitmap file";
}

}  // namespace
}  // namespace hvexpldbtest
