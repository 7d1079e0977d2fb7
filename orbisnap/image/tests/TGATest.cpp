/*
 * Checks the TGA loader and saver against ImageMagick, against files put together byte by byte and
 * against each other. Files are written through a folder's POSIX path and loaded through its
 * Windows path. Decoded images are compared as RGB samples with the top row first, while the
 * stored data mostly runs from the bottom row up in blue, green, red order, so many expected
 * values look reversed. Rectangle loads have to equal cuts of the whole image, and broken files
 * have to give null.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "image/CptvLoader.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvTGASaver.h"
#include "ImageTestSupport.h"
#include "image/TGALoader.h"
#include "win/TemporaryFolder.h"
#include "win/WinTime.h"

namespace {

using namespace image_test;

// The 18-byte header; the colour map's first index is 0 and the origins are 0.
ByteBuilder TGAHeader(int type, int width, int height, int depth, int descriptor = 0, int mapLength = 0, int entryBits = 0,
                   int idLength = 0)
{
    // The map type byte follows from mapLength, so a colour-mapped type with length 0 declares no
    // map at all. The length counts entries, not bytes: 3 entries of 24 bits are 9 bytes, which
    // the caller appends.
    ByteBuilder bytes;
    bytes.Bytes({idLength, mapLength ? 1 : 0, type}).LittleEndian16(0).LittleEndian16(mapLength).Bytes({entryBits});
    bytes.LittleEndian16(0).LittleEndian16(0).LittleEndian16(width).LittleEndian16(height).Bytes({depth, descriptor});
    return bytes;
}

// A 24-bit file of `image` stored in the order the descriptor's origin bits say (bit 4 right to
// left, bit 5 top to bottom), plain or with one raw packet per row.
std::string OrientedFile(const CtvImageT<CtvColor>& image, int descriptor, bool runLength)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    ByteBuilder bytes = TGAHeader(runLength ? 10 : 2, width, height, 24, descriptor);
    for (int k = 0; k < height; ++k) {
        // `k` counts rows as stored, while Row() counts from the top. With a height of 5 and bit 5
        // clear, the first stored row is Row(4).
        const CtvColor* row = image.Row(descriptor & 0x20 ? k : height - 1 - k);
        // A raw packet's count byte is one less than its pixels and has its top bit clear, so this
        // works for widths up to 128. A width of 7 gives 6.
        if (runLength)
            bytes.Bytes({width - 1});
        for (int j = 0; j < width; ++j) {
            const CtvColor& p = row[descriptor & 0x10 ? width - 1 - j : j];
            bytes.Bytes({p.b, p.g, p.r});
        }
    }
    return bytes.Str();
}

TEST(TGALoader, ReadsWhatImageMagickWritesWholeAndByRectangle)
{
    win::TemporaryFolder folder;
    const std::string picture = MakePatternPicture(folder, "picture.pam", 37, 23, true, true);
    struct Case {
        const char* name;
        const char* options;
        int imageType;  // in the file
        int type;
        const char* dump;
    };
    // The source picture has alpha, so the cases that expect none switch it off.
    const Case cases[] = {
        {"mapped.tga", "-alpha off -depth 8 -type Palette", 1, CtvImage::kRGB8, "rgb"},
        {"mappedrle.tga", "-alpha off -depth 8 -type Palette -compress RLE", 9, CtvImage::kRGB8, "rgb"},
        {"rgb.tga", "-alpha off -depth 8", 2, CtvImage::kRGB8, "rgb"},
        {"rgba.tga", "-depth 8", 2, CtvImage::kRGBA8, "rgba"},
        {"gray.tga", "-alpha off -colorspace gray -depth 8", 3, CtvImage::kGray8, "gray"},
        {"rgbrle.tga", "-alpha off -depth 8 -compress RLE", 10, CtvImage::kRGB8, "rgb"},
        {"rgbarle.tga", "-depth 8 -compress RLE", 10, CtvImage::kRGBA8, "rgba"},
        {"grayrle.tga", "-alpha off -colorspace gray -depth 8 -compress RLE", 11, CtvImage::kGray8, "gray"},
    };
    for (const Case& c : cases) {
        Convert("'" + picture + "' " + c.options + " '" + folder.Posix(c.name) + "'");
        // Byte 2 is the image type. Checking it first proves that ImageMagick chose the storage
        // this case is about; another type could load just as well and leave the wanted one
        // untested.
        ASSERT_EQ(ReadWholeFile(folder.Posix(c.name))[2], c.imageType) << c.name;
        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), Dump(folder.Posix(c.name), c.dump))) << c.name;
        // The fifth field says whether the rectangle lies in the image. Rows 20 to 23 pass the 23
        // rows there are and a left edge of -1 is outside, so the last two have to fail.
        ExpectRegionsAreCutsOf(
            folder.Windows(c.name), *image,
            {{0, 0, 37, 23, true}, {5, 3, 30, 11, true}, {0, 20, 1, 4, false}, {-1, 0, 1, 1, false}});
    }
    // A second witness of the row order: netpbm's reader.
    const std::string ppm = RunCommand("tgatoppm '" + folder.Posix("rgb.tga") + "' 2>/dev/null");
    const auto rgb = LoadImageFile(folder.Windows("rgb.tga"));
    // The samples are cut from the tail because the PPM text header before them varies in length.
    // If the tool failed and gave less, the subtraction below would wrap around.
    ASSERT_GE(ppm.size(), 37u * 23 * 3);
    EXPECT_TRUE(SameBytes(ppm.substr(ppm.size() - 37 * 23 * 3), FileOrderSamples(*rgb)));
}

TEST(TGALoader, EveryOriginLoadsUprightAndLeftToRight)
{
    win::TemporaryFolder folder;
    // Random pixels and unequal sides make a mirrored, flipped or transposed result differ from
    // the original.
    std::unique_ptr<CtvImageT<CtvColor>> image(RandomImage<CtvColor>(7, 5, 11));
    // The four descriptors are the combinations of the two origin bits. The stored bytes change
    // each time, but the expected image stays the same.
    for (int descriptor : {0x00, 0x10, 0x20, 0x30})
        for (bool runLength : {false, true}) {
            SCOPED_TRACE("descriptor " + std::to_string(descriptor) + (runLength ? ", run-length" : ""));
            WriteWholeFile(folder.Posix("oriented.tga"), OrientedFile(*image, descriptor, runLength));
            const auto loaded = LoadImageFile(folder.Windows("oriented.tga"));
            ASSERT_NE(loaded, nullptr);
            EXPECT_TRUE(SameImage(*loaded, *image));
            ExpectRegionsAreCutsOf(folder.Windows("oriented.tga"), *image, {{1, 2, 4, 2, true}});
        }
}

TEST(TGALoader, PixelsMapsAndRunsDecodeAsTheFormatSays)
{
    win::TemporaryFolder folder;
    // 16-bit pixels: five bits a channel, widened; the top bit is not alpha.
    WriteWholeFile(folder.Posix("16.tga"),
               TGAHeader(2, 3, 1, 16).LittleEndian16(0x7FFF).LittleEndian16(0x8000).LittleEndian16(0x7C00 | 0x0010).Str());
    auto image = LoadImageFile(folder.Windows("16.tga"));
    ASSERT_NE(image, nullptr);
    // 0x7C10 has red 31, green 0 and blue 16. Widened to eight bits, 31 becomes 0xFF and 16
    // becomes 16 * 8 + 16 / 4 = 132, or 0x84. The explicit length of 9 keeps the zero bytes in the
    // string.
    EXPECT_EQ(FileOrderSamples(*image), std::string("\xFF\xFF\xFF\0\0\0\xFF\0\x84", 9));

    // Colour-mapped with 24-bit entries equals its true-colour twin.
    const std::string pixels("\x02\x00\x01\x02", 4);  // indices, 2 x 2, from the bottom row
    ByteBuilder mapped = TGAHeader(1, 2, 2, 8, 0, 3, 24);
    mapped.Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90}).Append(pixels);
    WriteWholeFile(folder.Posix("mapped.tga"), mapped.Str());
    ByteBuilder twin = TGAHeader(2, 2, 2, 24);
    // These are the entries for indices 2, 0, 1, 2 in stored order: entry 2 is 70 80 90, entry 0
    // is 10 20 30 and entry 1 is 40 50 60.
    twin.Bytes({70, 80, 90, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    WriteWholeFile(folder.Posix("twin.tga"), twin.Str());
    image = LoadImageFile(folder.Windows("mapped.tga"));
    const auto expected = LoadImageFile(folder.Windows("twin.tga"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_TRUE(SameImage(*image, *expected));
    // 15- and 32-bit entries too (the fourth byte dropped).
    ByteBuilder mapped32 = TGAHeader(9, 2, 1, 8, 0, 1, 32);
    // 0x81 is a run of two pixels, both of index 0. The only entry is stored blue first, so 1 2 3
    // comes out as 3 2 1, twice.
    WriteWholeFile(folder.Posix("mapped32.tga"), mapped32.Bytes({1, 2, 3, 4, 0x81, 0}).Str());
    image = LoadImageFile(folder.Windows("mapped32.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FileOrderSamples(*image), "\x03\x02\x01\x03\x02\x01");
    ByteBuilder mapped15 = TGAHeader(1, 1, 1, 8, 0, 1, 15);
    WriteWholeFile(folder.Posix("mapped15.tga"), mapped15.LittleEndian16(0x03E0).Bytes({0}).Str());
    image = LoadImageFile(folder.Windows("mapped15.tga"));
    ASSERT_NE(image, nullptr);
    // 0x03E0 sets just the middle five bits, which are green.
    EXPECT_EQ(FileOrderSamples(*image), std::string("\0\xFF\0", 3));

    // A run that crosses the end of the bottom row carries on in the row above; a raw packet too.
    ByteBuilder runs = TGAHeader(11, 3, 2, 8);
    runs.Bytes({0x83, 7, 0x01, 8, 9});  // 7 7 7 | 7 8 9 from the bottom
    WriteWholeFile(folder.Posix("runs.tga"), runs.Str());
    image = LoadImageFile(folder.Windows("runs.tga"));
    ASSERT_NE(image, nullptr);
    // The run 0x83 covers four pixels, one more than the row is wide. The samples start with the
    // top row, so the row stored second comes first here.
    EXPECT_EQ(FileOrderSamples(*image), "\x07\x08\x09\x07\x07\x07");
    // What is left of the last packet once the image is full does not matter.
    WriteWholeFile(folder.Posix("long.tga"), TGAHeader(11, 3, 2, 8).Bytes({0xFF, 4}).Str());
    image = LoadImageFile(folder.Windows("long.tga"));
    ASSERT_NE(image, nullptr);
    // 0xFF asks for 128 pixels of value 4, of which only 3 x 2 = 6 fit.
    EXPECT_EQ(FileOrderSamples(*image), std::string(6, '\x04'));
}

TEST(TGALoader, MalformedFilesGiveNull)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Where a wrong depth is the defect, the pixel data is still complete, so a lack of bytes
    // cannot be what gives null. Other cases miss by little: the plain rows have 47 of 4 x 4 x 3 =
    // 48 bytes, and 0x8E supplies 15 of 16 pixels before a raw packet with two of its three bytes.
    // A map of 256 entries needs 768 bytes, not 700.
    const Case cases[] = {
        {"an index beyond the map", TGAHeader(1, 2, 1, 8, 0, 2, 24).Zeros(6).Bytes({1, 2}).Str()},
        {"a run of an index beyond the map", TGAHeader(9, 2, 1, 8, 0, 2, 24).Zeros(6).Bytes({0x81, 5}).Str()},
        {"map entries of 8 bits", TGAHeader(1, 2, 1, 8, 0, 2, 8).Zeros(2).Bytes({0, 1}).Str()},
        {"an empty map", TGAHeader(1, 2, 1, 8).Bytes({0, 1}).Str()},
        {"a map cut short", TGAHeader(1, 2, 1, 8, 0, 256, 24).Zeros(700).Str()},
        {"a 24-bit gray file", TGAHeader(3, 1, 1, 24).Zeros(3).Str()},
        {"a 16-bit colour-mapped file", TGAHeader(1, 1, 1, 16, 0, 1, 24).Zeros(5).Str()},
        {"a 32-bit run-length gray file", TGAHeader(11, 1, 1, 32).Bytes({0x80, 1, 2, 3, 4}).Str()},
        {"an 8-bit true-colour file", TGAHeader(2, 1, 1, 8).Zeros(1).Str()},
        {"a depth of 15", TGAHeader(2, 1, 1, 15).Zeros(2).Str()},
        {"plain rows cut short", TGAHeader(2, 4, 4, 24).Zeros(47).Str()},
        {"run-length data that ends early", TGAHeader(10, 4, 4, 24).Bytes({0x8E, 1, 2, 3, 0x00, 1, 2}).Str()},
        {"a size the file cannot hold", TGAHeader(10, 65535, 65535, 32).Bytes({0xFF, 1, 2, 3, 4}).Str()},
        {"an image of no pixels", TGAHeader(2, 0, 4, 24).Str()},
        {"an ID longer than the file", TGAHeader(2, 1, 1, 24, 0, 0, 0, 200).Zeros(3).Str()},
        // Its third byte says true colour, but it is only text.
        {"a text file", "ab\x02 is no image at all"},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("bad.tga"), c.bytes);
        // The file of 65535 x 65535 pixels is 23 bytes long but claims about 17 GB, so this case
        // is costly if the loader allocates before it weighs the claim.
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.tga")), nullptr) << c.what;
    }
}

TEST(TGALoader, ARectangleOfAPlainFileReadsOnlyItsOwnRows)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvRGBA>> image(RandomImage<CtvRGBA>(9, 6, 12));
    CtvTGASaver saver;
    // The cut below counts on plain rows of 9 x 4 = 36 bytes, so the saver's runLength is left
    // alone.
    ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("full.tga"))));
    // Rows are stored from the bottom: keep the header and the bottom two rows only.
    WriteWholeFile(folder.Posix("cut.tga"), ReadWholeFile(folder.Posix("full.tga")).substr(0, 18 + 2 * 9 * 4));
    EXPECT_EQ(LoadImageFile(folder.Windows("cut.tga")), nullptr);
    // The rows that remain are 4 and 5 from the top. The first rectangle needs just these; the
    // second starts at row 3, which the cut took away.
    ExpectRegionsAreCutsOf(folder.Windows("cut.tga"), *image, {{2, 4, 5, 2, true}, {2, 3, 5, 2, false}});
}

TEST(TGALoader, EveryPrefixOfAFileGivesNullOrAnImage)
{
    win::TemporaryFolder folder;
    const std::string picture = MakePatternPicture(folder, "picture.pam", 37, 23, true, true);
    Convert("'" + picture + "' -alpha off -depth 8 -type Palette -compress RLE '" + folder.Posix("mapped.tga") + "'");
    Convert("'" + picture + "' -depth 8 -compress RLE '" + folder.Posix("rgba.tga") + "'");
    Convert("'" + picture + "' -alpha off -depth 8 '" + folder.Posix("rgb.tga") + "'");
    // Together the three files bring a run-length coded colour map, 32-bit packets and plain
    // 24-bit rows, so the data can end in different stages of decoding.
    LoadEveryPrefix(ReadWholeFile(folder.Posix("mapped.tga")), 5);
    LoadEveryPrefix(ReadWholeFile(folder.Posix("rgba.tga")), 13);
    LoadEveryPrefix(ReadWholeFile(folder.Posix("rgb.tga")), 17);
}

TEST(CtvTGASaver, ImageMagickReadsPlainAndRunLengthFilesBack)
{
    win::TemporaryFolder folder;
    // Runs of every length, single pixels and a stretch longer than a packet, on every row.
    std::unique_ptr<CtvImageT<CtvRGBA>> rgba(RandomImage<CtvRGBA>(300, 9, 13));
    // Row r is divided into blocks of r + 2 pixels. One block in three stays random and the others
    // take the colour of their first pixel, which gives pairs in row 0 and runs of 10 in row 8.
    // The pixels after x = 120 copy pixel 120, making a run of at least 180. Going left to right
    // matters, because pixel 120 must have its final value before it is copied.
    for (int r = 0; r < 9; ++r)
        for (int x = 0; x < 300; ++x)
            if ((x / (r + 2)) % 3 != 0 || x > 120)
                rgba->Row(r)[x] = rgba->Row(r)[x > 120 ? 120 : x - x % (r + 2)];
    const CtvImageT<CtvColor> rgb(*rgba);
    const CtvImageT<Gray8> gray(*rgba);
    CtvTGASaver saver;
    for (bool runLength : {false, true}) {
        saver.runLength = runLength;
        for (const CtvImage* image : {static_cast<const CtvImage*>(rgba.get()), static_cast<const CtvImage*>(&rgb),
                                      static_cast<const CtvImage*>(&gray)}) {
            ASSERT_TRUE(saver.Save(image, CtvString(folder.Windows("ours.tga"))));
            const std::string bytes = ReadWholeFile(folder.Posix("ours.tga"));
            const int channels = image->GetChannels();
            // Run-length types are the plain ones plus 8: gray goes from 3 to 11, colour from 2 to
            // 10.
            EXPECT_EQ(bytes[2], (channels == 1 ? 3 : 2) + (runLength ? 8 : 0));
            const char* dump = channels == 1 ? "gray" : channels == 3 ? "rgb" : "rgba";
            // ImageMagick has to agree as well, because reading the file back with our own loader
            // would not show a mistake that saver and loader share.
            EXPECT_TRUE(SameBytes(Dump(folder.Posix("ours.tga"), dump), FileOrderSamples(*image)))
                << runLength << " " << channels;
            const auto back = LoadImageFile(folder.Windows("ours.tga"));
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(SameImage(*back, *image));
        }
    }
    // The loop has left runLength true, and the clone has to carry that over.
    std::unique_ptr<CtvTGASaver> clone(saver.Clone());
    EXPECT_TRUE(clone->runLength);
}

TEST(CtvTGASaver, WritesTheExtensionAreaAndFooter)
{
    win::TemporaryFolder folder;
    const std::time_t when = 1700000000;  // a calendar time whose local form the test computes
    std::tm local;
    localtime_r(&when, &local);
    // The override counts in nanoseconds. The expected fields come from localtime_r because fixed
    // numbers would hold in one time zone only.
    win::SetCalendarTimeOverride(int64_t(when) * 1000000000);
    std::unique_ptr<CtvImageT<CtvRGBA16>> deep(RandomImage<CtvRGBA16>(3, 2, 14));
    CtvTGASaver saver;
    // The result is kept and asserted later, because a failing ASSERT_TRUE leaves the test at once
    // and the override would stay set for the tests that follow.
    const bool saved = saver.Save(deep.get(), CtvString(folder.Windows("ext.tga")));
    win::SetCalendarTimeOverride(std::nullopt);
    ASSERT_TRUE(saved);

    // An RGBA16 image is written as 32-bit RGBA8 with 8 alpha bits, then 495 bytes of extension.
    const std::string bytes = ReadWholeFile(folder.Posix("ext.tga"));
    const size_t extension = 18 + 3 * 2 * 4;
    ASSERT_EQ(bytes.size(), extension + 495 + 26);
    EXPECT_EQ(bytes.substr(0, 18), TGAHeader(2, 3, 2, 32, 8).Str());
    ByteBuilder expected;
    // The parts add up to the 495 declared here: 2 + 41 + 324, then 12 for date and time, 41 + 6,
    // 41 for the padded name, 3 for the version, 4 + 8 + 12 and the final attribute byte.
    expected.LittleEndian16(495).Zeros(41 + 324);
    // tm_mon counts from 0 and tm_year from 1900, hence the two corrections.
    for (int field : {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec})
        expected.LittleEndian16(field);
    expected.Zeros(41 + 6).Text("Tarvell").Zeros(41 - 7).LittleEndian16(100).Text(" ").Zeros(4);
    expected.LittleEndian16(1).LittleEndian16(1).LittleEndian16(1000).LittleEndian16(1000).Zeros(12).Bytes({3});
    EXPECT_TRUE(SameBytes(bytes.substr(extension, 495), expected.Str()));
    ByteBuilder footer;
    // The first offset is where the extension starts, 18 + 24 = 42. Two offsets of 4 bytes, 17
    // characters and a zero byte make the 26 bytes of the footer.
    footer.LittleEndian32(uint32_t(extension)).LittleEndian32(0).Text("TRUEVISION-XFILE.").Bytes({0});
    EXPECT_EQ(bytes.substr(extension + 495), footer.Str());

    // The footer alone makes the probe take the file, and a gray image has attribute type 0.
    TGALoader loader;
    // The header passed to Probe() is all zeros although the file's own is valid, so the image
    // type byte cannot be the reason for accepting it.
    const unsigned char noType[CptvLoader::kHeaderBytes] = {};
    FILE* file = std::fopen(folder.Posix("ext.tga").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(loader.Probe(file, noType, CtvString("ext.tga")));
    std::fclose(file);
    const CtvImageT<Gray8> gray(*deep);
    ASSERT_TRUE(saver.Save(&gray, CtvString(folder.Windows("gray.tga"))));
    // The gray pixels take 6 bytes, so index 494 after them is the last byte of the extension.
    EXPECT_EQ(ReadWholeFile(folder.Posix("gray.tga"))[18 + 6 + 494], 0);
}

TEST(CtvTGASaver, RunLengthPacketsHoldAtMost128Pixels)
{
    win::TemporaryFolder folder;
    CtvTGASaver saver;
    saver.runLength = true;
    CtvImageT<CtvColor> flat(300, 1);
    for (int x = 0; x < 300; ++x)
        flat.Row(0)[x] = CtvColor(1, 2, 3);
    ASSERT_TRUE(saver.Save(&flat, CtvString(folder.Windows("flat.tga"))));
    // 300 pixels split into 128, 128 and 44. A run's count byte is 0x80 plus the count less one,
    // so 44 gives 0x80 + 43 = 0xAB.
    EXPECT_EQ(ReadWholeFile(folder.Posix("flat.tga")).substr(18, 12), "\xFF\x03\x02\x01\xFF\x03\x02\x01\xAB\x03\x02\x01");

    // No two neighbours are equal, so raw packets are expected throughout.
    CtvImageT<Gray8> alternating(300, 1);
    for (int x = 0; x < 300; ++x)
        alternating.Row(0)[x].value = x % 2 ? 200 : 100;
    ASSERT_TRUE(saver.Save(&alternating, CtvString(folder.Windows("alternating.tga"))));
    const std::string bytes = ReadWholeFile(folder.Posix("alternating.tga"));
    EXPECT_EQ(bytes[18], 0x7F);
    // A full raw packet is one count byte, 0x7F, and 128 one-byte pixels, so the next one starts
    // 129 bytes later.
    EXPECT_EQ(bytes[18 + 129], 0x7F);
    EXPECT_EQ(bytes[18 + 258], 43);  // the last 44 pixels
    EXPECT_EQ(bytes.size(), 18u + 3 + 300 + 495 + 26);
}

TEST(CtvTGASaver, RefusesImagesItCannotWrite)
{
    CtvTGASaver saver;
    // 65536 is 0x10000, whose low two bytes are zero, so a header written with it would claim a
    // side of 0.
    ExpectRefusesImagesItCannotWrite(saver, 65536);  // past the header's 16-bit sizes
}

}  // namespace
