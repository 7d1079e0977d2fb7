/*
 * Checks PNG loading and saving against ImageMagick. The fixture makes one patterned picture with
 * and without alpha; the tests convert it to various kinds of PNG, look at the header bytes to be
 * certain of the kind, and compare the loaded samples with ImageMagick's dump of the same file.
 * Damaged copies of a good file must give null without a word on stderr or an open descriptor left
 * behind. For the saver, random images go out and back in, plain and interlaced, and the
 * compression level is followed from the setting to the bytes written.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "image/CtvPNGSaver.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "testsupport/OpenDescriptors.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// Neither size is a multiple of 8, so rows of samples below 8 bits end in a partly used byte: 53
// one-bit pixels take 7 bytes and leave 3 bits over.
constexpr int kPNGWidth = 53;
constexpr int kPNGHeight = 37;

struct PNGHeader {
    int depth;
    int colorType;
    int interlace;
};

// The bit depth, colour type and interlace method of a PNG file's header chunk.
PNGHeader HeaderOf(const std::string& png)
{
    // Signature (8), chunk length (4), type (4) and the 13 bytes of IHDR make 29. Width and height
    // take bytes 16 to 23, so the depth is at 24. The -1 of a shorter file matches no real header.
    if (png.size() < 29)
        return {-1, -1, -1};
    return {static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25]), static_cast<unsigned char>(png[28])};
}

// A folder with a generated picture "base.ppm" (16 bits a sample) and "alpha.pam", the same picture
// with an alpha ramp from top to bottom.
class PngFiles : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the folder and both pictures are fresh and
    // a test may overwrite files in it.
    void SetUp() override
    {
        MakePatternPicture(folder, "base.ppm", kPNGWidth, kPNGHeight, true);
        MakePatternPicture(folder, "alpha.pam", kPNGWidth, kPNGHeight, true, true);
    }

    std::string Quoted(const std::string& name) const { return "'" + folder.Posix(name) + "'"; }

    win::TemporaryFolder folder;
};

TEST_F(PngFiles, LoadLikeImageMagickReadsThem)
{
    struct Case {
        const char* name;
        const char* source;
        const char* options;  // ImageMagick's, with the format prefix of the output name last
        PNGHeader header;  // what ImageMagick must have written, so that the case tests what it says
        int type;
        const char* dump;
        int depth;
    };
    // Gray of 1, 2 or 4 bits has to come out stretched to 0..255, as in ImageMagick's 8-bit dump:
    // a 4-bit 9 becomes 9 * 17 = 153. Palette files load as the colours they index, as RGBA when
    // the palette has transparency.
    const Case cases[] = {
        {"gray8.png", "base.ppm", "-colorspace gray -depth 8 -define png:color-type=0", {8, 0, 0}, CtvImage::kGray8,
         "gray", 8},
        {"gray16.png", "base.ppm", "-colorspace gray -depth 16 -define png:color-type=0 -define png:bit-depth=16",
         {16, 0, 0}, CtvImage::kGray16, "gray", 16},
        {"rgb8.png", "base.ppm", "-depth 8 PNG24:", {8, 2, 0}, CtvImage::kRGB8, "rgb", 8},
        {"rgb16.png", "base.ppm", "-depth 16 PNG48:", {16, 2, 0}, CtvImage::kRGB16, "rgb", 16},
        {"rgba8.png", "alpha.pam", "-depth 8 PNG32:", {8, 6, 0}, CtvImage::kRGBA8, "rgba", 8},
        {"rgba16.png", "alpha.pam", "-depth 16 PNG64:", {16, 6, 0}, CtvImage::kRGBA16, "rgba", 16},
        {"interlaced.png", "base.ppm", "-depth 8 -interlace PNG PNG24:", {8, 2, 1}, CtvImage::kRGB8, "rgb", 8},
        {"palette.png", "base.ppm", "PNG8:", {8, 3, 0}, CtvImage::kRGB8, "rgb", 8},
        {"transparent.png", "alpha.pam", "PNG8:", {8, 3, 0}, CtvImage::kRGBA8, "rgba", 8},
        {"gray4.png", "base.ppm", "-colorspace gray -depth 4 -define png:color-type=0 -define png:bit-depth=4", {4, 0, 0},
         CtvImage::kGray8, "gray", 8},
        {"gray2.png", "base.ppm", "-colorspace gray -depth 2 -define png:color-type=0 -define png:bit-depth=2", {2, 0, 0},
         CtvImage::kGray8, "gray", 8},
        {"gray1.png", "base.ppm", "-colorspace gray -depth 1 -define png:color-type=0 -define png:bit-depth=1", {1, 0, 0},
         CtvImage::kGray8, "gray", 8},
    };
    StderrCapture errors;
    for (const Case& c : cases) {
        const std::string options = c.options;
        // A format prefix such as PNG24: must touch the output name, while ordinary options need a
        // space before it.
        const bool prefixed = options.back() == ':';
        Convert(Quoted(c.source) + " " + options + (prefixed ? "" : " ") + Quoted(c.name));
        const PNGHeader header = HeaderOf(ReadWholeFile(folder.Posix(c.name)));
        ASSERT_EQ(header.depth, c.header.depth) << c.name;
        ASSERT_EQ(header.colorType, c.header.colorType) << c.name;
        ASSERT_EQ(header.interlace, c.header.interlace) << c.name;

        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_EQ(image->GetWidth(), kPNGWidth);
        EXPECT_EQ(image->GetHeight(), kPNGHeight);
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), Dump(folder.Posix(c.name), c.dump, c.depth))) << c.name;
    }
    // Interlacing changes the order of the data, not the picture.
    EXPECT_EQ(FileOrderSamples(*LoadImageFile(folder.Windows("interlaced.png"))),
              FileOrderSamples(*LoadImageFile(folder.Windows("rgb8.png"))));
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(PngFiles, GreyWithAlphaLoadsWithoutItsAlpha)
{
    for (const int depth : {8, 16}) {
        const std::string suffix = std::to_string(depth) + ".png";
        const std::string options = " -colorspace gray -depth " + std::to_string(depth) + " -define png:bit-depth=" +
                                    std::to_string(depth) + " -define png:color-type=";
        // Both files come from the same picture, one with the alpha channel (colour type 4), one
        // with it switched off first; equal samples mean the gray values are passed on without
        // being blended with alpha.
        Convert(Quoted("alpha.pam") + options + "4 " + Quoted("ga" + suffix));
        Convert(Quoted("alpha.pam") + " -alpha off" + options + "0 " + Quoted("g" + suffix));
        ASSERT_EQ(HeaderOf(ReadWholeFile(folder.Posix("ga" + suffix))).colorType, 4);
        const auto withAlpha = LoadImageFile(folder.Windows("ga" + suffix));
        const auto without = LoadImageFile(folder.Windows("g" + suffix));
        ASSERT_NE(withAlpha, nullptr) << depth;
        ASSERT_NE(without, nullptr) << depth;
        EXPECT_EQ(withAlpha->GetPixelType(), depth == 8 ? CtvImage::kGray8 : CtvImage::kGray16);
        EXPECT_EQ(FileOrderSamples(*withAlpha), FileOrderSamples(*without)) << depth;
    }
}

TEST_F(PngFiles, DamagedFilesGiveNullSilently)
{
    Convert(Quoted("base.ppm") + " -depth 8 PNG24:'" + folder.Posix("good.png") + "'");
    const std::string good = ReadWholeFile(folder.Posix("good.png"));
    ASSERT_NE(LoadImageFile(folder.Windows("good.png")), nullptr);
    const size_t text = good.find("tEXt");
    const size_t data = good.find("IDAT");
    ASSERT_NE(text, std::string::npos);
    ASSERT_NE(data, std::string::npos);

    std::vector<std::string> cases;
    // The first four bytes stay as they are, so a look at those alone would still take the file
    // for a PNG.
    for (size_t i = 4; i < 8; ++i) {  // signature bytes 5 to 8
        cases.push_back(good);
        cases.back()[i] = static_cast<char>(cases.back()[i] ^ 0x20);
    }
    cases.push_back(good);
    // find gives the offset of the chunk type; its data starts 4 further on, so this is the third
    // data byte.
    cases.back()[text + 6] ^= 1;  // an ancillary chunk whose CRC no longer matches
    cases.push_back(good);
    cases.back()[data + 20] ^= 0x55;  // the compressed image data
    cases.push_back(good.substr(0, good.size() / 2));
    // Signature and header chunk take 33 bytes, so the cut falls inside the type of the next
    // chunk.
    cases.push_back(good.substr(0, 40));
    cases.push_back("\x89PNG");
    // A header that claims far more pixels than its file could hold.
    std::string huge = good;
    huge.replace(16, 8, std::string("\x00\x0F\x42\x40\x00\x0F\x42\x40", 8));  // 1000000 x 1000000
    // The CRC covers the chunk's type and its 13 data bytes, 17 from byte 12, and is stored
    // big-endian at 29. Without a matching one the file could be refused for the CRC and its size
    // not put to the test.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    cases.push_back(huge);

    StderrCapture errors;
    // Taken after the conversion and the good load, so that a difference at the end comes from the
    // failed loads.
    const int descriptors = test_support::OpenDescriptors();
    for (const std::string& bytes : cases) {
        WriteWholeFile(folder.Posix("bad.png"), bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.png")), nullptr) << &bytes - cases.data();
    }
    EXPECT_EQ(test_support::OpenDescriptors(), descriptors);
    EXPECT_EQ(errors.Text(), "");
}

TEST(CtvPNGSaver, EveryPixelTypeRoundTripsAndImageMagickReadsTheSameValues)
{
    win::TemporaryFolder folder;
    struct Case {
        CtvImage* image;
        const char* dump;
        int depth;
        PNGHeader header;
    };
    const Case cases[] = {
        {RandomImage<Gray8>(31, 17, 1), "gray", 8, {8, 0, 0}},
        {RandomImage<CtvColor>(31, 17, 2), "rgb", 8, {8, 2, 0}},
        {RandomImage<CtvRGBA>(31, 17, 3), "rgba", 8, {8, 6, 0}},
        {RandomImage<Gray16>(31, 17, 4), "gray", 16, {16, 0, 0}},
        {RandomImage<CtvColor16>(31, 17, 5), "rgb", 16, {16, 2, 0}},
        {RandomImage<CtvRGBA16>(31, 17, 6), "rgba", 16, {16, 6, 0}},
    };
    CtvPNGSaver saver;
    for (const Case& c : cases) {
        // The table holds bare pointers from RandomImage; this takes over their ownership, so an
        // entry can be used for one pass of the outer loop.
        std::unique_ptr<CtvImage> image(c.image);
        for (const bool interlace : {false, true}) {
            saver.interlace = interlace;
            ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("saved.png"))));
            const PNGHeader header = HeaderOf(ReadWholeFile(folder.Posix("saved.png")));
            EXPECT_EQ(header.depth, c.header.depth);
            EXPECT_EQ(header.colorType, c.header.colorType);
            EXPECT_EQ(header.interlace, interlace ? 1 : 0);
            const auto reloaded = LoadImageFile(folder.Windows("saved.png"));
            ASSERT_NE(reloaded, nullptr);
            EXPECT_EQ(reloaded->GetPixelType(), image->GetPixelType());
            EXPECT_TRUE(SameBytes(FileOrderSamples(*reloaded), FileOrderSamples(*image))) << image->GetPixelType();
            // Loader and saver could share the same mistake and still agree, which is why
            // ImageMagick reads the file as well.
            EXPECT_TRUE(SameBytes(Dump(folder.Posix("saved.png"), c.dump, c.depth), FileOrderSamples(*image)))
                << image->GetPixelType() << (interlace ? " interlaced" : "");
        }
    }
}

TEST(CtvPNGSaver, CompressionIsLimitedToZlibLevelsAndKept)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvColor>> image(RandomImage<CtvColor>(64, 64, 7));
    for (int y = 0; y < 32; ++y)  // something to compress
        for (CtvColor& pixel : std::span(image->Row(y), 64))
            pixel = CtvColor(10, 20, 30);
    auto saveAt = [&](int level, const std::string& name) {
        CtvPNGSaver saver;
        saver.compression = level;
        EXPECT_TRUE(saver.Save(image.get(), CtvString(folder.Windows(name))));
        // The level is read after Save to see the limited value: -3 has become 0 and 12 has become
        // 9.
        return std::make_pair(saver.compression, ReadWholeFile(folder.Posix(name)));
    };
    const auto none = saveAt(0, "0.png");
    const auto best = saveAt(9, "9.png");
    EXPECT_NE(none.second, best.second);
    const auto below = saveAt(-3, "-3.png");
    const auto above = saveAt(12, "12.png");
    EXPECT_EQ(below.first, 0);
    EXPECT_EQ(above.first, 9);
    EXPECT_EQ(below.second, none.second);
    EXPECT_EQ(above.second, best.second);

    CtvPNGSaver saver;
    saver.compression = 3;
    saver.interlace = true;
    // The settings differ from 0 and false, so a clone that lost them would be noticed; the caller
    // owns the new object.
    std::unique_ptr<CtvPNGSaver> clone(saver.Clone());
    EXPECT_EQ(clone->compression, 3);
    EXPECT_TRUE(clone->interlace);
}

}  // namespace
