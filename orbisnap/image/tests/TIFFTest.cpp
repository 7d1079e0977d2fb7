/*
 * Checks the TIFF loader and saver against ImageMagick, tiffcp and tiffinfo, and against small
 * files built with TiffBuilder for layouts the tools do not readily write. The fixture makes the
 * source pictures, and the tests derive other storage forms from them, often confirming with
 * tiffinfo that a tool really wrote the layout in question. Loaded images are compared by pixel
 * type and by their samples, top row first and 16-bit values high byte first. Unsupported or
 * broken files have to give null without writing to stderr or leaving a descriptor open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "image/CtvTIFFSaver.h"
#include "ImageTestSupport.h"
#include "testsupport/OpenDescriptors.h"
#include "TiffBuilder.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// 31 rows do not divide evenly into strips of 4, so files made with that strip height end in a
// short strip of 3 rows.
constexpr int kTIFFWidth = 45;
constexpr int kTIFFHeight = 31;

// A palette file of 2 x 2 pixels of 8-bit indices 0, 1, 2, 255, with the given entries for those
// indices (red = value, green = value / 2, blue = 255 - value when it fits in a byte) and zero
// entries elsewhere; `samples` is its SamplesPerPixel.
std::string PaletteFile(bool littleEndian, unsigned brightest, unsigned samples = 1)
{
    TiffBuilder tiff(littleEndian);
    // The strip is appended before the directory is built, because the directory has to hold its
    // offset.
    const uint32_t strip = tiff.Append(std::string("\x00\x01\x02\xFF", 4));
    const unsigned entries[4] = {0, 1, 2, 255};
    const unsigned values[4] = {7, 100, 200, brightest};
    std::string map;
    // A TIFF colour map holds all reds, then all greens, then all blues, hence the channel in the
    // outer loop and 3 x 256 = 768 values in total.
    for (int channel = 0; channel < 3; ++channel)
        for (unsigned index = 0; index < 256; ++index) {
            unsigned value = 0;
            // An index that is not listed keeps 0. A brightest value of 256 gives red 256, green
            // 128 and blue 255 - 0 = 255, so only red goes past a byte.
            for (int k = 0; k < 4; ++k)
                if (entries[k] == index)
                    value = channel == 0 ? values[k] : channel == 1 ? values[k] / 2 : 255 - (values[k] & 0xFF);
            map += tiff.Short({value});
        }
    auto image = tiff.ImageEntries(2, 2, 8, samples, 3, strip, 4);
    // Tag 320 is higher than the tags ImageEntries() returns, so adding it at the end keeps the
    // directory in the ascending order TIFF asks for.
    image.push_back({320, 3, 768, map});
    tiff.SetFirstDirectory(tiff.AddDirectory(image));
    return tiff.Bytes();
}

// A folder with a generated picture in 8 and 16 bits and with an alpha ramp, and its uncompressed
// contiguous TIFF copies "rgb8.tif", "rgb16.tif" and "rgba16.tif" (written by ImageMagick).
class TiffFiles : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test can overwrite or add files without
    // disturbing another. The TIFF copies are made from the pictures, which therefore have to come
    // first.
    void SetUp() override
    {
        MakePatternPicture(folder, "base8.ppm", kTIFFWidth, kTIFFHeight);
        MakePatternPicture(folder, "base16.ppm", kTIFFWidth, kTIFFHeight, true);
        MakePatternPicture(folder, "alpha16.pam", kTIFFWidth, kTIFFHeight, true, true);
        ConvertFile("base8.ppm", "-compress none", "rgb8.tif");
        ConvertFile("base16.ppm", "-depth 16 -compress none", "rgb16.tif");
        ConvertFile("alpha16.pam", "-depth 16 -compress none", "rgba16.tif");
    }

    std::string Quoted(const std::string& name) const { return "'" + folder.Posix(name) + "'"; }
    void ConvertFile(const std::string& from, const std::string& options, const std::string& to) const
    {
        Convert(Quoted(from) + " " + options + " " + Quoted(to));
    }
    void Tiffcp(const std::string& options, const std::string& from, const std::string& to) const
    {
        RunTool("tiffcp " + options + " " + Quoted(from) + " " + Quoted(to));
    }
    // Both output streams end up in the result, so warnings from tiffinfo appear next to its
    // report.
    std::string Info(const std::string& name) const { return RunTool("tiffinfo " + Quoted(name) + " 2>&1"); }

    win::TemporaryFolder folder;
};

TEST_F(TiffFiles, EveryStorageOfOnePictureLoadsAlike)
{
    // Only the original is compared with ImageMagick's reading; the copies are then compared with
    // the original as loaded. The 16-bit pass overwrites the copies of the 8-bit pass.
    for (const char* depth : {"8", "16"}) {
        const std::string original = std::string("rgb") + depth + ".tif";
        const std::string copies[] = {"lzw", "packbits", "separate", "separate-lzw"};
        Tiffcp("-c lzw", original, "lzw.tif");
        Tiffcp("-c packbits", original, "packbits.tif");
        // tiffcp separates 8-bit planes only.
        ConvertFile(original, "-interlace plane -compress none", "separate.tif");
        ConvertFile(original, "-interlace plane -compress lzw", "separate-lzw.tif");
        // If the option had no effect, the file would still load correctly, and separate planes
        // would go untested.
        ASSERT_NE(Info("separate.tif").find("separate image planes"), std::string::npos);

        const auto reference = LoadImageFile(folder.Windows(original));
        ASSERT_NE(reference, nullptr) << original;
        // The std::string makes this a comparison of text instead of pointers.
        EXPECT_EQ(reference->GetPixelType(), depth == std::string("8") ? CtvImage::kRGB8 : CtvImage::kRGB16);
        const std::string samples = FileOrderSamples(*reference);
        EXPECT_TRUE(SameBytes(samples, Dump(folder.Posix(original), "rgb", std::stoi(depth)))) << original;
        for (const std::string& copy : copies) {
            const auto image = LoadImageFile(folder.Windows(copy + ".tif"));
            ASSERT_NE(image, nullptr) << copy << " " << depth;
            EXPECT_EQ(image->GetPixelType(), reference->GetPixelType());
            EXPECT_TRUE(SameBytes(FileOrderSamples(*image), samples)) << copy << " " << depth;
        }
    }
}

TEST_F(TiffFiles, GreyPaletteAndAlphaFilesLoadAsImageMagickReadsThem)
{
    struct Case {
        const char* name;
        const char* from;
        const char* options;
        const char* photometric;  // as tiffinfo names it, so that the case tests what it says
        int type;
        const char* dump;
        int depth;
    };
    const Case cases[] = {
        {"gray8.tif", "base8.ppm", "-colorspace gray -depth 8 -compress none", "min-is-black", CtvImage::kGray8, "gray",
         8},
        {"gray16.tif", "base16.ppm", "-colorspace gray -depth 16 -compress none", "min-is-black", CtvImage::kGray16,
         "gray", 16},
        // Stored as they stand but meant inverted: ImageMagick reads them inverted, and so must we.
        {"white8.tif", "base8.ppm", "-colorspace gray -depth 8 -define quantum:polarity=min-is-white -compress none",
         "min-is-white", CtvImage::kGray8, "gray", 8},
        {"white16.tif", "base16.ppm", "-colorspace gray -depth 16 -define quantum:polarity=min-is-white -compress lzw",
         "min-is-white", CtvImage::kGray16, "gray", 16},
        // Its map holds 16-bit entries, most of them 256 or more.
        {"palette.tif", "base8.ppm", "-type palette -compress none", "palette color", CtvImage::kRGB16, "rgb", 16},
        {"rgba16.tif", "rgba16.tif", "", "RGB color", CtvImage::kRGBA16, "rgba", 16},
        {"rgba8.tif", "rgba16.tif", "-depth 8 -compress none", "RGB color", CtvImage::kRGBA8, "rgba", 8},
    };
    // Capturing starts before the first load, so the check after the loop shows that these files,
    // odd as some are, load without a message.
    StderrCapture errors;
    for (const Case& c : cases) {
        // rgba16.tif already exists from SetUp() and would otherwise be converted onto itself.
        if (std::string(c.from) != c.name)
            ConvertFile(c.from, c.options, c.name);
        ASSERT_NE(Info(c.name).find(std::string("Photometric Interpretation: ") + c.photometric), std::string::npos)
            << c.name;
        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), Dump(folder.Posix(c.name), c.dump, c.depth))) << c.name;
    }
    EXPECT_EQ(errors.Text(), "");

    // A map whose entries all stay below 256 gives 8-bit colour, one entry of 256 16-bit colour.
    for (const bool littleEndian : {true, false}) {
        WriteWholeFile(folder.Posix("small.tif"), PaletteFile(littleEndian, 255));
        const auto narrow = LoadImageFile(folder.Windows("small.tif"));
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(narrow->GetPixelType(), CtvImage::kRGB8);
        // The pixels are 7, 3, 248, then 100, 50, 155, then 200, 100, 55, then 255, 127, 0. The
        // map's values are taken as they stand, not scaled down from 16 bits.
        EXPECT_EQ(FileOrderSamples(*narrow), std::string("\x07\x03\xF8\x64\x32\x9B\xC8\x64\x37\xFF\x7F\x00", 12));
        WriteWholeFile(folder.Posix("wide.tif"), PaletteFile(littleEndian, 256));
        const auto wide = LoadImageFile(folder.Windows("wide.tif"));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->GetPixelType(), CtvImage::kRGB16);
        // Three pixels of 6 bytes come before the last one, which is 256, 128, 255. The result is
        // the same for both byte orders of the file.
        EXPECT_EQ(FileOrderSamples(*wide).substr(18), std::string("\x01\x00\x00\x80\x00\xFF", 6));
    }
}

TEST_F(TiffFiles, UnsupportedLayoutsAndBrokenFilesGiveNullSilently)
{
    ConvertFile("base8.ppm", "-colorspace gray -depth 1", "gray1.tif");
    ConvertFile("base8.ppm", "-colorspace gray -depth 4", "gray4.tif");
    ConvertFile("rgba16.tif", "-colorspace gray -depth 8", "grayalpha.tif");
    ConvertFile("base16.ppm", "-depth 32", "deep32.tif");
    Tiffcp("-t", "rgb8.tif", "tiled.tif");
    // These checks make sure that the tools kept the alpha sample, the 32-bit depth and the tiles;
    // otherwise a null or an image below would say nothing about those layouts.
    ASSERT_NE(Info("grayalpha.tif").find("Samples/Pixel: 2"), std::string::npos);
    ASSERT_NE(Info("deep32.tif").find("Bits/Sample: 32"), std::string::npos);
    ASSERT_NE(Info("tiled.tif").find("Tile Width"), std::string::npos);

    const std::string good = ReadWholeFile(folder.Posix("rgb8.tif"));
    WriteWholeFile(folder.Posix("cut.tif"), good.substr(0, good.size() / 3));  // strip data cut, directory gone
    // A strip of 4 rows where 12 are claimed.
    TiffBuilder truncated(true);
    const uint32_t strip = truncated.Append(std::string(10 * 3 * 4, 'x'));
    // The directory claims 10 x 3 x 12 = 360 bytes of strip where 120 were appended. The whole
    // file is shorter than 250 bytes, so reading the strip as claimed runs past its end.
    truncated.SetFirstDirectory(truncated.AddDirectory(truncated.ImageEntries(10, 12, 8, 3, 2, strip, 10 * 3 * 12)));
    WriteWholeFile(folder.Posix("truncated.tif"), truncated.Bytes());
    // Pixel bytes beyond what 64 bits count: refused before anything is allocated.
    TiffBuilder huge(true);
    const uint32_t hugeStrip = huge.Append("tiny");
    // Nearly 2^31 x 2^31 pixels of 4 samples with 2 bytes each come to almost 2^65 bytes, so a
    // plain 64-bit product would wrap to a wrong size.
    huge.SetFirstDirectory(huge.AddDirectory(huge.ImageEntries(0x7FFFFFFF, 0x7FFFFFFF, 16, 4, 2, hugeStrip, 4)));
    WriteWholeFile(folder.Posix("huge.tif"), huge.Bytes());
    // A scanline of 2 GB, which even a rectangle of one pixel is read through.
    TiffBuilder wide(true);
    const uint32_t wideStrip = wide.Append("tiny");
    // 0x3B000000 samples of 2 bytes are 0x76000000 bytes, still below 2^31, so a check for 32-bit
    // overflow alone would not refuse this row.
    wide.SetFirstDirectory(wide.AddDirectory(wide.ImageEntries(0x3B000000, 2, 16, 1, 1, wideStrip, 4)));
    WriteWholeFile(folder.Posix("widerow.tif"), wide.Bytes());
    // A palette pixel is a single index, so three samples per pixel contradict the photometric
    // value.
    WriteWholeFile(folder.Posix("palette3.tif"), PaletteFile(true, 255, 3));
    WriteWholeFile(folder.Posix("garbage.tif"), "II" + std::string(200, '\x5A'));
    // 0x2B is 43, the version number of BigTIFF, placed in front of an otherwise ordinary file.
    WriteWholeFile(folder.Posix("version.tif"), std::string("II\x2B\x00", 4) + good.substr(4));
    WriteWholeFile(folder.Posix("short.tif"), "MM");

    StderrCapture errors;
    // Counted once the files are written and before the first load, so a file left open on a
    // failure path shows up as a difference at the end.
    const int descriptors = test_support::OpenDescriptors();
    for (const char* name : {"gray1.tif", "gray4.tif", "grayalpha.tif", "deep32.tif", "tiled.tif", "cut.tif",
                             "truncated.tif", "huge.tif", "widerow.tif", "palette3.tif", "garbage.tif", "version.tif",
                             "short.tif"}) {
        EXPECT_EQ(LoadImageFile(folder.Windows(name)), nullptr) << name;
        // A rectangle of one pixel needs little memory itself, so this shows that the refusal does
        // not depend on the size of the result.
        EXPECT_EQ(LoadImageFileRegion(folder.Windows(name), 0, 0, 1, 1), nullptr) << name;
    }
    EXPECT_EQ(test_support::OpenDescriptors(), descriptors);
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(TiffFiles, RegionsReadOnlyTheirRectangle)
{
    // Strips of 4 rows: a rectangle's top row lies inside a compressed strip.
    Tiffcp("-c lzw -r 4", "rgb16.tif", "lzw.tif");
    Tiffcp("-p separate -c packbits -r 4", "rgb8.tif", "separate.tif");
    ConvertFile("base8.ppm", "-type palette -compress lzw", "palette.tif");
    // The rectangle at row 10 begins two rows into the strip of rows 8 to 11, and the one at row 5
    // begins one row into the strip of rows 4 to 7. Compressed data has to be decoded from the
    // strip's start to get there. The failing cases miss by one: 20 + 26 = 46 of 45 columns, 10 +
    // 22 = 32 of 31 rows, and a top edge of -1.
    const std::vector<RegionCase> cases = {
        {0, 0, kTIFFWidth, kTIFFHeight, true},
        {20, 10, kTIFFWidth - 20, kTIFFHeight - 10, true},  // touches the bottom-right corner
        {3, 5, 7, 2, true},
        {1, kTIFFHeight - 1, 3, 1, true},
        {20, 10, kTIFFWidth - 19, kTIFFHeight - 10, false},
        {20, 10, kTIFFWidth - 20, kTIFFHeight - 9, false},
        {0, -1, 2, 2, false},
    };
    for (const char* name : {"rgb16.tif", "lzw.tif", "separate.tif", "palette.tif"}) {
        const auto whole = LoadImageFile(folder.Windows(name));
        ASSERT_NE(whole, nullptr) << name;
        ExpectRegionsAreCutsOf(folder.Windows(name), *whole, cases);
    }
    // The compressed copy gives what the uncompressed one gives.
    EXPECT_EQ(FileOrderSamples(*LoadImageFileRegion(folder.Windows("lzw.tif"), 11, 4, 30, 20)),
              FileOrderSamples(*LoadImageFileRegion(folder.Windows("rgb16.tif"), 11, 4, 30, 20)));
}

TEST(CtvTIFFSaver, WritesEveryPixelTypeAsToolsReadIt)
{
    win::TemporaryFolder folder;
    struct Case {
        CtvImage* image;
        const char* dump;
        int depth;
        const char* fields;  // what tiffinfo shows
    };
    const Case cases[] = {
        {RandomImage<Gray8>(29, 13, 1), "gray", 8, "Photometric Interpretation: min-is-black"},
        {RandomImage<CtvColor>(29, 13, 2), "rgb", 8, "Samples/Pixel: 3"},
        {RandomImage<CtvRGBA>(29, 13, 3), "rgba", 8, "Extra Samples: 1<unassoc-alpha>"},
        {RandomImage<Gray16>(29, 13, 4), "gray", 16, "Bits/Sample: 16"},
        {RandomImage<CtvColor16>(29, 13, 5), "rgb", 16, "Photometric Interpretation: RGB color"},
        {RandomImage<CtvRGBA16>(29, 13, 6), "rgba", 16, "Samples/Pixel: 4"},
    };
    // The setting 7 is expected to be written uncompressed, just like 0, and not to make Save()
    // fail.
    const struct {
        int setting;
        const char* scheme;
    } compressions[] = {{0, "None"}, {1, "LZW"}, {2, "PackBits"}, {7, "None"}};
    CtvTIFFSaver saver;
    StderrCapture errors;
    for (const Case& c : cases) {
        // The table holds plain pointers; ownership passes to this unique_ptr when the loop
        // reaches the case, so a case's image must not be used after its round.
        std::unique_ptr<CtvImage> image(c.image);
        for (const auto& compression : compressions) {
            saver.compression = compression.setting;
            ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("saved.tif"))));
            const std::string info = RunTool("tiffinfo '" + folder.Posix("saved.tif") + "' 2>&1");
            EXPECT_NE(info.find(std::string("Compression Scheme: ") + compression.scheme), std::string::npos) << info;
            EXPECT_NE(info.find(c.fields), std::string::npos) << info;
            // The tools judge the file before our own loader does, since a mistake shared by saver
            // and loader would cancel out in the reload.
            EXPECT_TRUE(SameBytes(Dump(folder.Posix("saved.tif"), c.dump, c.depth), FileOrderSamples(*image)))
                << image->GetPixelType() << " compression " << compression.setting;
            const auto reloaded = LoadImageFile(folder.Windows("saved.tif"));
            ASSERT_NE(reloaded, nullptr);
            EXPECT_EQ(reloaded->GetPixelType(), image->GetPixelType());
            EXPECT_TRUE(SameBytes(FileOrderSamples(*reloaded), FileOrderSamples(*image)));
        }
    }
    EXPECT_EQ(errors.Text(), "");
    // Each round overwrote saved.tif, so it now holds the last case, the RGBA16 image, which
    // explains the 4 samples of 16 bits.
    const std::string info = RunTool("tiffinfo '" + folder.Posix("saved.tif") + "'");
    for (const char* field : {"Samples/Pixel: 4", "Bits/Sample: 16", "Extra Samples: 1<unassoc-alpha>"})
        EXPECT_NE(info.find(field), std::string::npos) << field;

    // The loop left 7 in the saver; a new value shows that the clone takes the setting as it is
    // now.
    saver.compression = 2;
    std::unique_ptr<CtvTIFFSaver> clone(saver.Clone());
    EXPECT_EQ(clone->compression, 2);
}

}  // namespace
