/*
 * Checks BMP reading and writing from both sides. Files made by ImageMagick or assembled byte by
 * byte go through the loader, and images of known samples go through the saver. Sample comparisons
 * use file order, top row first and red first, although the files store blue first and usually the
 * bottom row first. One header builder supplies both the loader's input and the bytes expected of
 * the saver, so a change to it moves both sets of tests. Each test works in its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "image/BMPLoader.h"
#include "image/CtvBMPSaver.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// Both headers of an uncompressed file with the 40-byte information header; `paletteEntries`
// entries follow, then the rows.
ByteBuilder Headers(int width, int height, int bits, int paletteEntries, uint32_t rowBytes)
{
    // The two headers take 14 + 40 bytes and each palette entry 4, so 16 entries put the rows at
    // 118.
    const uint32_t offset = 54 + 4 * paletteEntries;
    // Negating in 64 bits keeps the lowest int defined. The product wraps at 32 bits: 100000 rows
    // of 300000 bytes are stored as 4230196224, and 2147483648 rows of 8 bytes as 0.
    const uint32_t image = rowBytes * uint32_t(height < 0 ? -int64_t{height} : height);
    // Tests below patch and check fields by position: header size at 14, planes at 26, bits at 28,
    // compression at 30. The order and widths written here must keep those places.
    ByteBuilder bytes;
    bytes.Text("BM").LittleEndian32(offset + image).LittleEndian32(0).LittleEndian32(offset);
    // A negative height goes in as two's complement, -2 as 0xFFFFFFFE, which marks rows stored top
    // first.
    bytes.LittleEndian32(40).LittleEndian32(uint32_t(width)).LittleEndian32(uint32_t(height)).LittleEndian16(1);
    // Colours used stays 0, which in a BMP means the full palette for the depth, so callers pass
    // 2, 16 or 256 entries for 1, 4 or 8 bits.
    bytes.LittleEndian16(bits).LittleEndian32(0).LittleEndian32(image).Zeros(8).LittleEndian32(0).LittleEndian32(0);
    return bytes;
}

TEST(BMPLoader, ReadsWhatImageMagickWrites)
{
    win::TemporaryFolder folder;
    // A width of 37 needs row padding at each depth tested: 5 bytes grow to 8 at 1 bit, 19 to 20
    // at 4 bits, 37 to 40 at 8 bits and 111 to 112 at 24 bits.
    const std::string picture = MakePatternPicture(folder, "picture.pam", 37, 23, true, true);
    struct Case {
        const char* name;
        const char* options;
        int bits;
        int type;
        const char* dump;
    };
    const Case cases[] = {
        {"1.bmp", "-alpha off -monochrome BMP3:", 1, CtvImage::kGray8, "gray"},
        {"4.bmp", "-alpha off -depth 8 -colors 16 -compress None BMP3:", 4, CtvImage::kRGB8, "rgb"},
        {"8.bmp", "-alpha off -depth 8 -type Palette -compress None BMP3:", 8, CtvImage::kRGB8, "rgb"},
        {"24.bmp", "-alpha off -depth 8 BMP3:", 24, CtvImage::kRGB8, "rgb"},
        // ImageMagick's own default: a longer information header.
        {"default.bmp", "-alpha off -depth 8 ", 24, CtvImage::kRGB8, "rgb"},
    };
    for (const Case& c : cases) {
        Convert("'" + picture + "' " + c.options + "'" + folder.Posix(c.name) + "'");
        const std::string bytes = ReadWholeFile(folder.Posix(c.name));
        // Confirms that ImageMagick wrote the intended depth; otherwise the case would pass
        // without testing it.
        ASSERT_EQ(bytes[28], c.bits) << c.name;
        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), Dump(folder.Posix(c.name), c.dump))) << c.name;
    }
    EXPECT_GT(ReadWholeFile(folder.Posix("default.bmp"))[14], 40);

    // Its default for alpha stores bit fields (compression 3), which are not read here.
    Convert("'" + picture + "' -depth 8 '" + folder.Posix("32.bmp") + "'");
    ASSERT_EQ(ReadWholeFile(folder.Posix("32.bmp"))[30], 3);
    EXPECT_FALSE(Claims<BMPLoader>(folder.Posix("32.bmp")));
}

TEST(BMPLoader, PalettesOrientationAndHeadersAreHonoured)
{
    win::TemporaryFolder folder;
    // 1 bit, width 9, index 0 white: the first rows' bits 1 0 1 0 ... load as black and white.
    ByteBuilder inverted = Headers(9, 2, 1, 2, 4);
    inverted.Bytes({255, 255, 255, 0, 0, 0, 0, 0});
    // 0xAA 0x80 holds the nine indices 1 0 1 0 1 0 1 0 1. The 0xFF bytes after them are padding
    // and must not reach the image.
    inverted.Bytes({0xAA, 0x80, 0xFF, 0xFF}).Bytes({0x00, 0x00, 0, 0});  // bottom row, then top
    WriteWholeFile(folder.Posix("inverted.bmp"), inverted.Str());
    auto image = LoadImageFile(folder.Windows("inverted.bmp"));
    ASSERT_NE(image, nullptr);
    // The explicit length 9 is needed because the row contains zero bytes, which would end a plain
    // literal.
    EXPECT_EQ(FileOrderSamples(*image), std::string(9, '\xFF') + std::string("\0\xFF\0\xFF\0\xFF\0\xFF\0", 9));

    // Top-down rows (a negative height), 4 bits, odd width: the low nibble of the last byte unused.
    ByteBuilder topDown = Headers(3, -2, 4, 16, 4);
    for (int i = 0; i < 16; ++i)
        topDown.Bytes({i, 2 * i, 3 * i, 0});
    // The top row is indices 1, 2, 3. Entry 1 is stored as blue 1, green 2, red 3, so it is
    // expected as 3, 2, 1.
    topDown.Bytes({0x12, 0x3F, 0, 0}).Bytes({0x45, 0x6F, 0, 0});
    WriteWholeFile(folder.Posix("topdown.bmp"), topDown.Str());
    image = LoadImageFile(folder.Windows("topdown.bmp"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FileOrderSamples(*image), std::string("\x03\x02\x01\x06\x04\x02\x09\x06\x03"
                                                    "\x0C\x08\x04\x0F\x0A\x05\x12\x0C\x06"));

    // A longer information header and a data offset past a gap: both are followed.
    ByteBuilder gap;
    // The rows start at 140. The file size field is left 0, and the file must load all the same.
    gap.Text("BM").LittleEndian32(0).LittleEndian32(0).LittleEndian32(14 + 108 + 4 * 2 + 10);
    gap.LittleEndian32(108).LittleEndian32(1).LittleEndian32(1).LittleEndian16(1).LittleEndian16(8).LittleEndian32(0);
    gap.Zeros(12).LittleEndian32(2).Zeros(4 + 108 - 40);  // colours used: 2
    // The pixel is index 1, giving 6, 5, 4. Taking the row straight after the palette would hit a
    // zero of the gap and give entry 0 instead.
    gap.Bytes({1, 2, 3, 0, 4, 5, 6, 0}).Zeros(10).Bytes({1, 0, 0, 0});
    WriteWholeFile(folder.Posix("gap.bmp"), gap.Str());
    image = LoadImageFile(folder.Windows("gap.bmp"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FileOrderSamples(*image), "\x06\x05\x04");
}

TEST(BMPLoader, FilesItCannotReadAreNotClaimedOrGiveNull)
{
    win::TemporaryFolder folder;
    const ByteBuilder good = Headers(2, 2, 24, 0, 8).Zeros(16);
    // Each copy differs from the good file in one header field, so a refusal can be traced to that
    // field.
    std::string compressed = good.Str(), planes = good.Str(), core = good.Str(), bits = good.Str();
    compressed[30] = 1;
    planes[26] = 2;
    core[14] = 12;
    bits[28] = 16;
    for (const std::string& bytes : {compressed, planes, core, bits}) {
        WriteWholeFile(folder.Posix("unclaimed.bmp"), bytes);
        EXPECT_FALSE(Claims<BMPLoader>(folder.Posix("unclaimed.bmp")));
    }
    WriteWholeFile(folder.Posix("good.bmp"), good.Str());
    // The unpatched file must be claimed, or the refusals above would prove nothing.
    EXPECT_TRUE(Claims<BMPLoader>(folder.Posix("good.bmp")));
    EXPECT_NE(LoadImageFile(folder.Windows("good.bmp")), nullptr);

    const std::string cases[] = {
        good.Str().substr(0, good.Size() - 1),  // rows cut short
        Headers(8, 2, 8, 256, 8).Zeros(100).Str(),  // palette cut short
        Headers(100000, 100000, 24, 0, 300000).Zeros(10).Str(),  // a size the file cannot hold
        Headers(0, 2, 24, 0, 0).Str(),  // no columns
        Headers(2, int(0x80000000), 24, 0, 8).Zeros(16).Str(),  // a height with no positive form
    };
    // These cases check only that no image comes back, not which step refuses the file.
    for (const std::string& bytes : cases) {
        WriteWholeFile(folder.Posix("bad.bmp"), bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.bmp")), nullptr);
    }
}

TEST(BMPLoader, EveryPrefixOfAFileGivesNullOrAnImage)
{
    win::TemporaryFolder folder;
    const std::string picture = MakePatternPicture(folder, "picture.pam", 37, 23, true, true);
    Convert("'" + picture + "' -alpha off -depth 8 -colors 16 -compress None BMP3:'" + folder.Posix("4.bmp") + "'");
    Convert("'" + picture + "' -alpha off -depth 8 '" + folder.Posix("24.bmp") + "'");
    LoadEveryPrefix(ReadWholeFile(folder.Posix("4.bmp")), 3);
    LoadEveryPrefix(ReadWholeFile(folder.Posix("24.bmp")), 17);
}

TEST(CtvBMPSaver, WritesFilesImageMagickReadsBackAndKeepsAlpha)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvRGBA16>> deep(RandomImage<CtvRGBA16>(3, 5, 21));
    // All three are converted from the same 16-bit image, so the 8-bit form is also the reference
    // for saving the deep one.
    const CtvImageT<CtvRGBA> rgba(*deep);
    const CtvImageT<CtvColor> rgb(*deep);
    const CtvImageT<Gray8> gray(*deep);
    CtvBMPSaver saver;

    ASSERT_TRUE(saver.Save(&gray, CtvString(folder.Windows("gray.bmp"))));
    std::string bytes = ReadWholeFile(folder.Posix("gray.bmp"));
    // Rows of 3 pixels take 4 bytes: 1078 + 4 x 5.
    EXPECT_EQ(bytes.substr(0, 14), ByteBuilder().Text("BM").LittleEndian32(1098).LittleEndian32(0).LittleEndian32(1078).Str());
    EXPECT_EQ(bytes.size(), 1098u);
    EXPECT_TRUE(SameBytes(Dump(folder.Posix("gray.bmp"), "gray"), FileOrderSamples(gray)));

    ASSERT_TRUE(saver.Save(&rgb, CtvString(folder.Windows("rgb.bmp"))));
    bytes = ReadWholeFile(folder.Posix("rgb.bmp"));
    // Compares all 54 header bytes, including the zero resolution and colour counts. Three pixels
    // take 9 bytes, padded to 12.
    EXPECT_EQ(bytes.substr(0, 54), Headers(3, 5, 24, 0, 12).Str());
    EXPECT_EQ(bytes.size(), 54u + 12 * 5);
    EXPECT_TRUE(SameBytes(Dump(folder.Posix("rgb.bmp"), "rgb"), FileOrderSamples(rgb)));

    // RGBA, and RGBA16 through its 8-bit form, come back with their alpha.
    for (const CtvImage* image : {static_cast<const CtvImage*>(&rgba), static_cast<const CtvImage*>(deep.get())}) {
        ASSERT_TRUE(saver.Save(image, CtvString(folder.Windows("rgba.bmp"))));
        EXPECT_EQ(ReadWholeFile(folder.Posix("rgba.bmp"))[28], 32);
        const auto back = LoadImageFile(folder.Windows("rgba.bmp"));
        ASSERT_NE(back, nullptr);
        // Both passes compare with the 8-bit image, so the saver must narrow 16-bit samples
        // exactly as the image conversion does.
        EXPECT_TRUE(SameImage(*back, rgba));
    }

    ExpectRefusesImagesItCannotWrite(saver);
}

}  // namespace
