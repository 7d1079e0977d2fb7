/*
 * Tests reading and writing of SGI images against ImageMagick and against files built byte by
 * byte. The builders write a 512-byte header, then for run-length files a table of row starts, a
 * table of row lengths and the packed rows. Tests write such bytes to a temporary folder, load
 * them by path and compare samples in top-down order, although the file stores its bottom row
 * first. The malformed cases bend one part of a small file and expect null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CtvSGISaver.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

ByteBuilder SGIHeader(int storage, int sampleBytes, int dimension, int width, int height, int channels)
{
    // The fields take 20 bytes and the zeros 492, which makes the 512 bytes that the table and
    // data offsets below count on. Storage 1 means run-length rows, 0 verbatim samples.
    ByteBuilder bytes;
    bytes.BigEndian16(474).Bytes({storage, sampleBytes}).BigEndian16(dimension);
    bytes.BigEndian16(width).BigEndian16(height).BigEndian16(channels);
    bytes.BigEndian32(0).BigEndian32(sampleBytes == 1 ? 255 : 65535).Zeros(492);
    return bytes;
}

// A run-length file whose compressed rows (index: file row + channel x height) are stored in
// row-major order (each row's channels together) or channel by channel. `starts` and `lengths`
// replace the table entries they hold a value for.
std::string RunLengthFile(int width, int height, int channels, const std::vector<std::string>& rows, bool rowMajor,
                          const std::vector<std::pair<int, uint32_t>>& lengths = {})
{
    const size_t entries = size_t(height) * channels;
    std::vector<uint32_t> start(entries), length(entries);
    std::string data;
    // Each entry has a 4-byte start and a 4-byte length, so 3 x 2 pixels of 3 channels have 6
    // entries and their data begins at 512 + 48 = 560.
    const uint32_t first = 512 + 8 * uint32_t(entries);
    for (size_t i = 0; i < entries; ++i) {
        // Turns the storage position into a table index. With height 2 and 3 channels, row-major
        // positions 0 to 5 store the rows 0, 2, 4, 1, 3, 5; the tables keep their order and only
        // the offsets in them change.
        const size_t row = rowMajor ? (i / channels) + (i % channels) * height : i;
        start[row] = first + uint32_t(data.size());
        length[row] = uint32_t(rows[row].size());
        data += rows[row];
    }
    // Replaced after the data is laid out, so a false length moves no row and alters no start.
    for (const auto& [index, value] : lengths)
        length[index] = value;
    ByteBuilder bytes = SGIHeader(1, 1, channels == 1 ? 2 : 3, width, height, channels);
    for (uint32_t s : start)
        bytes.BigEndian32(s);
    for (uint32_t l : length)
        bytes.BigEndian32(l);
    return bytes.Append(data).Str();
}

// A gray run-length image whose rows all share one short row.
std::string SharedRowImage(int width, int height)
{
    ByteBuilder bytes = SGIHeader(1, 1, 2, width, height, 1);
    // Every start points at the same three bytes: a run of 127 samples of value 5 and the 0 that
    // ends a row. The file grows by only 8 bytes a row, so 60000 rows take 512 + 480000 + 3 bytes
    // while the header announces 3.6 billion pixels.
    const uint32_t data = 512 + 8 * uint32_t(height);
    for (int i = 0; i < height; ++i)
        bytes.BigEndian32(data);
    for (int i = 0; i < height; ++i)
        bytes.BigEndian32(3);
    return bytes.Bytes({0x7F, 5, 0}).Str();
}

TEST(SGILoader, ReadsWhatImageMagickWrites)
{
    win::TemporaryFolder folder;
    const std::string picture = MakePatternPicture(folder, "picture.pam", 37, 23, true, true);
    struct Case {
        const char* name;
        const char* options;
        int type;
        const char* dump;
        int depth;
    };
    const Case cases[] = {
        {"gray8.sgi", "-alpha off -colorspace gray -depth 8 -compress None", CtvImage::kGray8, "gray", 8},
        {"rgb8.sgi", "-alpha off -depth 8 -compress None", CtvImage::kRGB8, "rgb", 8},
        {"rgba8.sgi", "-depth 8 -compress None", CtvImage::kRGBA8, "rgba", 8},
        {"gray16.sgi", "-alpha off -colorspace gray -depth 16 -compress None", CtvImage::kGray16, "gray", 16},
        {"rgb16.sgi", "-alpha off -depth 16 -compress None", CtvImage::kRGB16, "rgb", 16},
        {"rgba16.sgi", "-depth 16 -compress None", CtvImage::kRGBA16, "rgba", 16},
        {"gray8rle.sgi", "-alpha off -colorspace gray -depth 8 -compress RLE", CtvImage::kGray8, "gray", 8},
        {"rgb8rle.sgi", "-alpha off -depth 8 -compress RLE", CtvImage::kRGB8, "rgb", 8},
        {"rgba8rle.sgi", "-depth 8 -compress RLE", CtvImage::kRGBA8, "rgba", 8},
    };
    for (const Case& c : cases) {
        Convert("'" + picture + "' " + c.options + " '" + folder.Posix(c.name) + "'");
        const bool runLength = std::string(c.options).find("RLE") != std::string::npos;
        // Byte 2 is the header's storage field. Checking it proves that the converter really chose
        // the storage this case is meant to exercise.
        ASSERT_EQ(ReadWholeFile(folder.Posix(c.name))[2], runLength ? 1 : 0) << c.name;
        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_EQ(image->GetWidth(), 37);
        EXPECT_EQ(image->GetHeight(), 23);
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), Dump(folder.Posix(c.name), c.dump, c.depth))) << c.name;
        // The regions are left, top, width and height. The last is expected to fail because 8 + 30
        // = 38 passes the width of 37.
        ExpectRegionsAreCutsOf(folder.Windows(c.name), *image,
                               {{0, 0, 37, 23, true}, {5, 3, 30, 11, true}, {8, 0, 30, 1, false}});
    }
}

TEST(SGILoader, RowsStoredRowByRowOrSharingTheirBytesLoad)
{
    win::TemporaryFolder folder;
    // 3 x 2 RGB: file row 0 (the bottom) is red 1 2 3, green 4 4 4, blue 5 6 7; file row 1 has
    // red 8 8 8, and green and blue share the bytes of one run of 9.
    const std::string literal123 = "\x83\x01\x02\x03";
    // A packet byte with the high bit set copies that many literal samples, one without it repeats
    // the next byte, and 0 ends the row. So 83 01 02 03 00 and 03 08 00 both fill a width of 3.
    const std::vector<std::string> rows = {
        literal123 + '\0', std::string("\x03\x08\0", 3),  // red, file rows 0 and 1
        std::string("\x03\x04\0", 3), std::string("\x03\x09\0", 3),  // green
        "\x83\x05\x06\x07" + std::string(1, '\0'), std::string("\x03\x09\0", 3),  // blue
    };
    // Both layouts must give the same picture, since a row is found through its table entry and
    // not by its place in the file.
    for (bool rowMajor : {true, false}) {
        WriteWholeFile(folder.Posix("rows.sgi"), RunLengthFile(3, 2, 3, rows, rowMajor));
        const auto image = LoadImageFile(folder.Windows("rows.sgi"));
        ASSERT_NE(image, nullptr) << rowMajor;
        // File row 1 is the top of the picture, so its 8 9 9 pixels come before those of file row
        // 0.
        EXPECT_EQ(FileOrderSamples(*image), std::string("\x08\x09\x09\x08\x09\x09\x08\x09\x09"
                                                        "\x01\x04\x05\x02\x04\x06\x03\x04\x07"))
            << rowMajor;
    }

    // The blue row of file row 1 points at green's bytes.
    std::string shared = RunLengthFile(3, 2, 3, rows, false);
    // In the start table, file row 1 of green is entry 1 + 1 x 2 = 3 and of blue 1 + 2 x 2 = 5.
    // Copying the start alone is enough, as both rows are 3 bytes long.
    const size_t greenStart = 512 + 4 * 3, blueStart = 512 + 4 * 5;
    shared.replace(blueStart, 4, shared.substr(greenStart, 4));
    WriteWholeFile(folder.Posix("shared.sgi"), shared);
    const auto image = LoadImageFile(folder.Windows("shared.sgi"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FileOrderSamples(*image).substr(0, 9), std::string("\x08\x09\x09\x08\x09\x09\x08\x09\x09"));
}

TEST(SGILoader, MalformedFilesGiveNull)
{
    win::TemporaryFolder folder;
    // A sound row for a width of 4: a literal of four samples and the ending 0, 6 bytes in all.
    const std::string row4(std::string("\x84\x01\x02\x03\x04\0", 6));
    auto gray = [](const std::vector<std::string>& rows, const std::vector<std::pair<int, uint32_t>>& lengths = {}) {
        return RunLengthFile(4, int(rows.size()), 1, rows, false, lengths);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Sizes are chosen so that each case fails for its own reason. The length of 2 x 4 + 11 = 19
    // lies wholly inside the file thanks to the 32 bytes appended, so only the buffer's 18 bytes
    // rule it out. Two rows of 6 bytes need 512 + 16 + 12 bytes, and the cuts leave 10 bytes of
    // data or half the tables. The verbatim file needs 4 x 2 x 3 x 2 = 48 bytes and has 47.
    const Case cases[] = {
        {"a run past the row's end", gray({row4, std::string("\x05\x07\0", 3)})},
        {"a literal past the row's end", gray({row4, std::string("\x85\x01\x02\x03\x04\x05\0", 7)})},
        {"a row shorter than the width", gray({row4, std::string("\x03\x07\0", 3)})},
        {"a row whose data ends inside a literal", gray({row4, std::string("\x84\x01\x02", 3)})},
        // The row buffer holds 2 x width + 10 bytes.
        {"a length beyond the row buffer", gray({row4, row4}, {{0, 2 * 4 + 11}}) + std::string(32, '\0')},
        {"a row beyond the end of the file", gray({row4, row4}).substr(0, 512 + 16 + 10)},
        {"run-length tables beyond the file", gray({row4, row4}).substr(0, 520)},
        {"16-bit run-length data", SGIHeader(1, 2, 2, 4, 1, 1).Str() + std::string(64, '\x01')},
        {"two channels", SGIHeader(0, 1, 3, 4, 1, 2).Str() + std::string(8, '\x01')},
        {"dimension 1", SGIHeader(0, 1, 1, 4, 1, 1).Str() + std::string(4, '\x01')},
        {"no pixels", SGIHeader(0, 1, 2, 0, 1, 1).Str()},
        {"a size the file cannot hold", SGIHeader(0, 1, 3, 60000, 60000, 4).Str() + std::string(100, '\x01')},
        {"a shared row standing for an image far larger than the file", SharedRowImage(60000, 60000)},
        {"a verbatim file cut short", SGIHeader(0, 2, 3, 4, 2, 3).Str() + std::string(47, '\x01')},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("bad.sgi"), c.bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.sgi")), nullptr) << c.what;
    }
    // A row as long as the buffer, ending in the next row's bytes, is fine.
    WriteWholeFile(folder.Posix("good.sgi"), gray({row4, row4}, {{0, 2 * 4 + 10}}) + std::string(32, '\0'));
    // The counterpart of the 19-byte case: 18 bytes just fit, and decoding stops at the row's own
    // 0, so the bytes after it do no harm.
    EXPECT_NE(LoadImageFile(folder.Windows("good.sgi")), nullptr);
}

TEST(SGILoader, EveryPrefixOfAFileGivesNullOrAnImage)
{
    win::TemporaryFolder folder;
    // One file of each storage, so that cuts fall inside the tables and packed rows as well as
    // among plain 16-bit samples.
    const std::string picture = MakePatternPicture(folder, "picture.pam", 37, 23, true, true);
    Convert("'" + picture + "' -depth 8 -compress RLE '" + folder.Posix("rle.sgi") + "'");
    Convert("'" + picture + "' -depth 16 -compress None '" + folder.Posix("deep.sgi") + "'");
    LoadEveryPrefix(ReadWholeFile(folder.Posix("rle.sgi")), 13);
    LoadEveryPrefix(ReadWholeFile(folder.Posix("deep.sgi")), 41);
}

TEST(CtvSGISaver, ImageMagickReadsEveryTypeBackAndOurLoaderToo)
{
    win::TemporaryFolder folder;
    const auto images = RandomImagesOfEveryIntegerType(13, 7);
    // One saver writes all the images to the same path, so a file must also replace a longer or
    // shorter one before it.
    CtvSGISaver saver;
    for (const auto& image : images) {
        const char* dump = image->GetChannels() == 1 ? "gray" : image->GetChannels() == 3 ? "rgb" : "rgba";
        ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("ours.sgi")))) << image->GetPixelType();
        // ImageMagick judges the file independently; a mistake shared by our saver and loader
        // would cancel out in the round trip below.
        EXPECT_TRUE(SameBytes(Dump(folder.Posix("ours.sgi"), dump, image->GetBitsPerChannel()), FileOrderSamples(*image)))
            << image->GetPixelType();
        const auto back = LoadImageFile(folder.Windows("ours.sgi"));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(SameImage(*back, *image));
    }

    // Dimension 3, z size 4 and maximum 255 for RGBA8.
    ASSERT_TRUE(saver.Save(images[2].get(), CtvString(folder.Windows("rgba.sgi"))));
    const std::string header = ReadWholeFile(folder.Posix("rgba.sgi")).substr(0, 20);
    EXPECT_EQ(header, std::string("\x01\xDA\x00\x01\x00\x03\x00\x0D\x00\x07\x00\x04\0\0\0\0\0\0\0\xFF", 20));
    // The samples follow the header directly, without tables or padding: 512 + 364 = 876 bytes.
    EXPECT_EQ(ReadWholeFile(folder.Posix("rgba.sgi")).size(), 512u + 13 * 7 * 4);
}

TEST(CtvSGISaver, RefusesImagesItCannotWrite)
{
    CtvSGISaver saver;
    ExpectRefusesImagesItCannotWrite(saver, 65536);  // past the header's 16-bit sizes
}

}  // namespace
