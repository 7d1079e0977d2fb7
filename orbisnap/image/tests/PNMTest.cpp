/*
 * Checks the reading and writing of binary PGM and PPM files. Files made by ImageMagick or written
 * out by hand are loaded and their samples compared in file order; malformed ones must give null,
 * and rectangles loaded through the loader list must equal the same part of the whole picture.
 * What the saver writes is read back by outside tools rather than by the loader, so a mistake
 * common to both would not hide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "image/CtvImageLoaderList.h"
#include "image/CtvPNMSaver.h"
#include "ImageTestSupport.h"
#include "image/PNMLoader.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

TEST(PNMLoader, ReadsWhatImageMagickWrites)
{
    // Another program answering to "convert" would make every comparison below meaningless.
    ASSERT_NE(RunCommand("convert -version").find("ImageMagick"), std::string::npos);
    win::TemporaryFolder folder;
    struct Case {
        const char* name;
        const char* command;  // makes the file from ImageMagick's built-in rose
        int type;
        const char* dump;
        int depth;
    };
    // Types 1 and 2 are 8-bit gray and colour, 8 and 16 the same with 16 bits a sample.
    const Case cases[] = {
        {"rose.ppm", "rose:", 2, "rgb", 8},
        {"rose.pgm", "rose: -colorspace gray -depth 8", 1, "gray", 8},
        {"rose16.ppm", "rose: -depth 16", 16, "rgb", 16},
        {"rose16.pgm", "rose: -colorspace gray -depth 16", 8, "gray", 16},
    };
    for (const Case& c : cases) {
        Convert(std::string(c.command) + " '" + folder.Posix(c.name) + "'");
        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_EQ(image->GetWidth(), 70);
        EXPECT_EQ(image->GetHeight(), 46);
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), Dump(folder.Posix(c.name), c.dump, c.depth))) << c.name;
    }
}

TEST(PNMLoader, HeadersWithCommentsOrOnOneLineReadAlike)
{
    win::TemporaryFolder folder;
    Convert("rose: -colorspace gray -depth 8 '" + folder.Posix("plain.pgm") + "'");
    const std::string plain = ReadWholeFile(folder.Posix("plain.pgm"));
    // One byte a pixel, so the last 70 * 46 = 3220 bytes are the picture, whatever header
    // ImageMagick put before them.
    const std::string pixels = plain.substr(plain.size() - 70 * 46);
    const std::string expected = Dump(folder.Posix("plain.pgm"), "gray");
    // Comments and mixed whitespace may separate the fields, but a single whitespace byte ends the
    // header after 255: skipping more would swallow pixels that happen to have the value of a
    // blank or line feed.
    const std::string headers[] = {
        "P5\n# made by a test\n70\n# width above\n46 # height\n255\n",
        "P5 70 46 255\n",
        "P5\r\n70\t46\r\n255\r",
        "P5\n70 46\n#\n255\n",
    };
    for (const std::string& header : headers) {
        WriteWholeFile(folder.Posix("variant.pgm"), header + pixels);
        const auto image = LoadImageFile(folder.Windows("variant.pgm"));
        ASSERT_NE(image, nullptr) << header;
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), expected)) << header;
    }

    const std::string colour = "P6\n# comment\n3 2\n255\n" + std::string("abcdefghijklmnopqr");
    WriteWholeFile(folder.Posix("small.ppm"), colour);
    const auto image = LoadImageFile(folder.Windows("small.ppm"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelType(), CtvImage::kRGB8);
    EXPECT_EQ(FileOrderSamples(*image), "abcdefghijklmnopqr");
}

TEST(PNMLoader, BadFilesGiveNullWithoutAHugeAllocation)
{
    win::TemporaryFolder folder;
    // The header with 70000, above the format's limit of 65535, comes with 48 bytes, more than the
    // 24 that 4 * 3 two-byte samples need, so it is not refused for missing data. 99999999999 does
    // not fit in 32 bits and must not wrap to another width.
    const std::string cases[] = {
        "P6\n100000 100000\n255\nabc",  // checked against the file before anything is allocated
        "P5\n4 3\n255\nabcdefgh",  // truncated rows
        "P6\n4 3\n65535\n" + std::string(60, 'x'),  // 16-bit samples: 72 bytes needed
        "P5\n4 3\n# runs to the end",
        "P5\n4 x3\n255\n" + std::string(12, 'x'),
        "P5\n4 3 ",
        "P5\n99999999999 3\n255\nx",
        "P5\n0 3\n255\n",
        "P5\n4 3\n70000\n" + std::string(48, 'x'),
        "P2\n2 1\n255\n1 2\n",  // plain text kinds are not read
        "P3\n1 1\n255\n1 2 3\n",
        "P",
    };
    for (const std::string& bytes : cases) {
        WriteWholeFile(folder.Posix("bad.pnm"), bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.pnm")), nullptr) << bytes.substr(0, 20);
    }
}

TEST(PNMLoader, RegionsReadOnlyTheirRowsAndColumns)
{
    win::TemporaryFolder folder;
    // A 4 x 3 colour file whose data bytes count 0, 1, 2...: pixel (1, 1) starts 15 bytes in.
    std::string data;
    for (int i = 0; i < 36; ++i)
        data += static_cast<char>(i);
    WriteWholeFile(folder.Posix("count.ppm"), "P6\n4 3\n255\n" + data);
    CtvImageLoaderList loaders;
    // The arguments are x, y, width and height; two pixels of three bytes from offset 12 + 3 = 15
    // give the 6 bytes compared.
    std::unique_ptr<CtvImage> region(loaders.LoadImageRegion(CtvString(folder.Windows("count.ppm")), 1, 1, 2, 1));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(FileOrderSamples(*region), data.substr(15, 6));

    Convert("rose: '" + folder.Posix("rose.ppm") + "'");
    std::unique_ptr<CtvImage> whole(loaders.LoadImage(CtvString(folder.Windows("rose.ppm"))));
    // Cutting the same rectangle from the fully loaded picture gives the reference for the region
    // read.
    std::unique_ptr<CtvImage> cut(whole->GetSubImage(5, 7, 20, 11));
    std::unique_ptr<CtvImage> read(loaders.LoadImageRegion(CtvString(folder.Windows("rose.ppm")), 5, 7, 20, 11));
    ASSERT_NE(read, nullptr);
    // An 8-bit P6 file loads as a CtvImageT of CtvColor, which the casts rely on.
    EXPECT_TRUE(SamePixels(static_cast<CtvImageT<CtvColor>&>(*read), static_cast<CtvImageT<CtvColor>&>(*cut)));

    // A rectangle that sticks out is refused, not clipped: on the 4 x 3 picture 3 + 2 passes the
    // width and 2 + 2 the height. A negative start or width gives null too.
    const struct {
        int x, y, w, h;
    } outside[] = {{3, 0, 2, 1}, {0, 2, 1, 2}, {-1, 0, 1, 1}, {0, 0, -1, 1}};
    for (const auto& o : outside) {
        std::unique_ptr<CtvImage> none(loaders.LoadImageRegion(CtvString(folder.Windows("count.ppm")), o.x, o.y, o.w, o.h));
        EXPECT_EQ(none, nullptr) << o.x << ", " << o.y << ", " << o.w << ", " << o.h;
    }

    // Two bytes a sample make rows of 8 bytes, so pixel (2, 1) is at 8 + 2 * 2 = 12 and the one
    // below it at 20.
    WriteWholeFile(folder.Posix("count16.pgm"), "P5\n4 3\n65535\n" + data.substr(0, 24));
    std::unique_ptr<CtvImage> wide(loaders.LoadImageRegion(CtvString(folder.Windows("count16.pgm")), 2, 1, 2, 2));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetPixelType(), CtvImage::kGray16);
    EXPECT_EQ(FileOrderSamples(*wide), data.substr(12, 4) + data.substr(20, 4));
}

TEST(CtvPNMSaver, WritesFilesThatOtherToolsReadBack)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvColor>> colour(RandomImage<CtvColor>(13, 7, 1));
    std::unique_ptr<CtvImageT<Gray8>> grey(RandomImage<Gray8>(13, 7, 2));
    CtvPNMSaver saver;
    // Rows of 39 and 13 bytes are no multiple of 4, so any padding the saver let into the file
    // would shift the samples read back.
    ASSERT_TRUE(saver.Save(colour.get(), CtvString(folder.Windows("ours.ppm"))));
    ASSERT_TRUE(saver.Save(grey.get(), CtvString(folder.Windows("ours.pgm"))));
    EXPECT_TRUE(SameBytes(Dump(folder.Posix("ours.ppm"), "rgb"), FileOrderSamples(*colour)));
    EXPECT_TRUE(SameBytes(Dump(folder.Posix("ours.pgm"), "gray"), FileOrderSamples(*grey)));
    const std::string description = RunTool("pnmfile '" + folder.Posix("ours.ppm") + "'");
    EXPECT_NE(description.find("PPM raw, 13 by 7  maxval 255"), std::string::npos) << description;
    RunTool("pnmfile '" + folder.Posix("ours.pgm") + "' >/dev/null");
    EXPECT_EQ(ReadWholeFile(folder.Posix("ours.pgm")).substr(0, 12), "P5\n13 7\n255\n");
}

TEST(CtvPNMSaver, ConvertsWhatItCannotHoldAndRefusesFloats)
{
    win::TemporaryFolder folder;
    CtvPNMSaver saver;
    std::unique_ptr<CtvImageT<CtvRGBA>> rgba(RandomImage<CtvRGBA>(5, 4, 3));
    ASSERT_TRUE(saver.Save(rgba.get(), CtvString(folder.Windows("rgba.ppm"))));
    // The saver has to agree with the image class's own conversion, to CtvColor here and to Gray8
    // for the 16-bit gray image below.
    const CtvImageT<CtvColor> withoutAlpha(*rgba);
    EXPECT_TRUE(SameBytes(Dump(folder.Posix("rgba.ppm"), "rgb"), FileOrderSamples(withoutAlpha)));

    std::unique_ptr<CtvImageT<Gray16>> deep(RandomImage<Gray16>(5, 4, 4));
    ASSERT_TRUE(saver.Save(deep.get(), CtvString(folder.Windows("deep.pgm"))));
    EXPECT_EQ(ReadWholeFile(folder.Posix("deep.pgm")).substr(0, 3), "P5\n");
    EXPECT_TRUE(SameBytes(Dump(folder.Posix("deep.pgm"), "gray"), FileOrderSamples(CtvImageT<Gray8>(*deep))));

    ExpectRefusesImagesItCannotWrite(saver);
}

}  // namespace
