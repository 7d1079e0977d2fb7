#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image/CtvImageLoaderList.h"
#include "image/CtvJPGSaver.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "testsupport/OpenDescriptors.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

constexpr int kWidth = 97;  // not a whole number of blocks either way
constexpr int kHeight = 61;

// The pixel bytes of a binary PNM text (after the three header numbers).
std::string PnmBody(const std::string& pnm)
{
    size_t at = 0;
    for (int lines = 0; lines < 3 && at != std::string::npos; ++lines)
        at = pnm.find('\n', at) + 1;
    return at == std::string::npos || at == 0 ? std::string() : pnm.substr(at);
}

std::string Djpeg(const win::TemporaryFolder& folder, const std::string& name)
{
    return RunTool("djpeg -pnm '" + folder.Posix(name) + "'");
}

// A folder with the generated picture "base.ppm" and JPEG files made from it by the tools.
class JpegFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakePatternPicture(folder, "base.ppm", kWidth, kHeight);
        const std::string base = "'" + folder.Posix("base.ppm") + "'";
        RunTool("cjpeg -outfile '" + folder.Posix("baseline.jpg") + "' " + base);
        RunTool("cjpeg -progressive -outfile '" + folder.Posix("progressive.jpg") + "' " + base);
        RunTool("cjpeg -grayscale -outfile '" + folder.Posix("grey.jpg") + "' " + base);
        Convert(base + " -quality 80 -sampling-factor 2x1 '" + folder.Posix("magick.jpg") + "'");
    }

    win::TemporaryFolder folder;
};

TEST_F(JpegFiles, LoadsAsDjpegDecodes)
{
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"baseline.jpg", CtvImage::kRGB8},
        {"progressive.jpg", CtvImage::kRGB8},
        {"grey.jpg", CtvImage::kGray8},
        {"magick.jpg", CtvImage::kRGB8},
    };
    for (const auto& c : cases) {
        const auto image = LoadImageFile(folder.Windows(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixelType(), c.type) << c.name;
        EXPECT_EQ(image->GetWidth(), kWidth);
        EXPECT_EQ(image->GetHeight(), kHeight);
        // The same red, green and blue as the tool: the image holds blue first.
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), PnmBody(Djpeg(folder, c.name)))) << c.name;
    }
    // One picture, one set of tables: the two codings decode alike.
    const auto baseline = LoadImageFile(folder.Windows("baseline.jpg"));
    const auto progressive = LoadImageFile(folder.Windows("progressive.jpg"));
    EXPECT_TRUE(SamePixels(static_cast<CtvImageT<CtvColor>&>(*baseline), static_cast<CtvImageT<CtvColor>&>(*progressive)));
}

TEST_F(JpegFiles, CmykAndDamagedFilesGiveNullWithTheirReason)
{
    Convert("'" + folder.Posix("base.ppm") + "' -colorspace cmyk '" + folder.Posix("cmyk.jpg") + "'");
    ASSERT_NE(RunTool("identify -format %[colorspace] '" + folder.Posix("cmyk.jpg") + "'").find("CMYK"),
              std::string::npos);
    EXPECT_EQ(LoadImageFile(folder.Windows("cmyk.jpg")), nullptr);

    // The library completes a damaged file with grey or repeated blocks and a warning: such a
    // picture is not the photograph, and is refused with djpeg's own word for the damage.
    const std::string whole = ReadWholeFile(folder.Posix("baseline.jpg"));
    const size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const size_t middle = scan + (whole.size() - scan) / 2;
    std::string brokenMarker = whole;
    brokenMarker.replace(middle, 2, "\xFF\xD3");  // a restart marker where none may come
    std::string extraneous = whole;
    extraneous.insert(whole.size() - 2, "\x00\x00\x00");  // bytes before the end marker: whole pixels
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), false},
        {"a broken marker", brokenMarker, false},
        {"bytes before the end", extraneous, true},
    };
    StderrCapture errors;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(folder.Posix("damaged.jpg"), c.bytes);
        const std::string said = RunCommand("djpeg -outfile /dev/null '" + folder.Posix("damaged.jpg") + "' 2>&1");
        CtvImageLoaderList loaders;
        const std::unique_ptr<CtvImage> loaded(loaders.LoadImage(CtvString(folder.Windows("damaged.jpg"))));
        EXPECT_EQ(loaded != nullptr, c.loads);
        if (!c.loads) {
            ASSERT_FALSE(said.empty());
            EXPECT_NE(loaders.GetError().find(said.substr(0, said.find('\n'))), std::string::npos)
                << loaders.GetError() << " / djpeg: " << said;
        }
    }
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(JpegFiles, RegionsEqualTheCutOfTheWholeImage)
{
    const std::vector<RegionCase> cases = {
        {0, 0, kWidth, kHeight, true},
        {40, 30, kWidth - 40, kHeight - 30, true},  // touches the bottom-right corner
        {13, 17, 20, 9, true},
        {0, kHeight - 1, 5, 1, true},  // the last row alone
        {40, 30, kWidth - 39, kHeight - 30, false},  // one pixel too wide
        {40, 30, kWidth - 40, kHeight - 29, false},  // one row too high
        {-1, 0, 5, 5, false},
        {0, 0, 5, -1, false},
    };
    for (const char* name : {"baseline.jpg", "progressive.jpg", "grey.jpg", "magick.jpg"}) {
        const auto whole = LoadImageFile(folder.Windows(name));
        ASSERT_NE(whole, nullptr) << name;
        ExpectRegionsAreCutsOf(folder.Windows(name), *whole, cases);
    }
}

// A few hundred bytes may declare gigabytes: the size is refused before the library allocates
// the image or, for a file of several scans, every coefficient of it.
TEST_F(JpegFiles, DeclaredSizesBeyondThePixelLimitAreRefusedBeforeDecoding)
{
    std::string bomb = ReadWholeFile(folder.Posix("progressive.jpg"));
    const size_t frame = bomb.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos);
    const char side[] = {char(40000 >> 8), char(40000 & 255)};
    bomb.replace(frame + 5, 2, side, 2);  // height
    bomb.replace(frame + 7, 2, side, 2);  // width
    WriteWholeFile(folder.Posix("bomb.jpg"), bomb);
    CtvImageLoaderList loaders;
    EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows("bomb.jpg"))), nullptr);
    EXPECT_EQ(loaders.GetError(), "the image is too large (40000 x 40000 pixels; at most 268435456 are read)");
    EXPECT_EQ(loaders.LoadImageRegion(CtvString(folder.Windows("bomb.jpg")), 0, 0, 1, 1), nullptr);

    // Room for the pixels but not for the coefficients as well.
    loaders.SetPixelLimit(kWidth * kHeight + 100);
    std::unique_ptr<CtvImage> baseline(loaders.LoadImage(CtvString(folder.Windows("baseline.jpg"))));
    EXPECT_NE(baseline, nullptr) << loaders.GetError();
    EXPECT_EQ(loaders.LoadImage(CtvString(folder.Windows("progressive.jpg"))), nullptr);
    EXPECT_NE(loaders.GetError().find("coefficients"), std::string::npos) << loaders.GetError();
    loaders.SetPixelLimit(kWidth * kHeight * 4);
    std::unique_ptr<CtvImage> progressive(loaders.LoadImage(CtvString(folder.Windows("progressive.jpg"))));
    EXPECT_NE(progressive, nullptr) << loaders.GetError();
}

TEST(JPGLoader, BrokenFilesGiveNullSilentlyAndLeaveNoDescriptorOpen)
{
    win::TemporaryFolder folder;
    MakePatternPicture(folder, "base.ppm", 32, 32);
    RunTool("cjpeg -outfile '" + folder.Posix("good.jpg") + "' '" + folder.Posix("base.ppm") + "'");
    const std::string good = ReadWholeFile(folder.Posix("good.jpg"));
    std::string unknownFrame = good;
    unknownFrame[unknownFrame.find("\xFF\xC0", 2) + 1] = '\xCF';  // a lossless arithmetic frame
    const std::string cases[] = {
        "\xFF\xD8",
        std::string("\xFF\xD8") + std::string(300, 'x'),
        std::string("\xFF\xD8\xFF\xD9"),
        good.substr(0, 200),  // no image data at all
        unknownFrame,
    };
    StderrCapture errors;
    const int descriptors = test_support::OpenDescriptors();
    for (const std::string& bytes : cases) {
        WriteWholeFile(folder.Posix("bad.jpg"), bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.jpg")), nullptr) << bytes.size() << " bytes";
        EXPECT_EQ(LoadImageFileRegion(folder.Windows("bad.jpg"), 0, 0, 1, 1), nullptr) << bytes.size() << " bytes";
    }
    EXPECT_EQ(errors.Text(), "");
    EXPECT_EQ(test_support::OpenDescriptors(), descriptors);
}

class JpegSaving : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakePatternPicture(folder, "base.ppm", kWidth, kHeight);
        picture = LoadImageFile(folder.Windows("base.ppm"));
        ASSERT_NE(picture, nullptr);
    }

    std::string Save(CtvJPGSaver& saver, const CtvImage& image, const std::string& name)
    {
        EXPECT_TRUE(saver.Save(&image, CtvString(folder.Windows(name)))) << name;
        return ReadWholeFile(folder.Posix(name));
    }

    win::TemporaryFolder folder;
    std::unique_ptr<CtvImage> picture;
};

TEST_F(JpegSaving, SettingsReachTheFile)
{
    CtvJPGSaver saver;
    Save(saver, *picture, "plain.jpg");
    saver.progressive = true;
    Save(saver, *picture, "progressive.jpg");
    EXPECT_NE(RunTool("identify -verbose '" + folder.Posix("progressive.jpg") + "'").find("Interlace: JPEG"),
              std::string::npos);
    EXPECT_NE(RunTool("identify -verbose '" + folder.Posix("plain.jpg") + "'").find("Interlace: None"),
              std::string::npos);

    saver.progressive = false;
    saver.optimize = true;
    const std::string optimized = Save(saver, *picture, "optimized.jpg");
    EXPECT_LT(optimized.size(), ReadWholeFile(folder.Posix("plain.jpg")).size());
    EXPECT_EQ(Djpeg(folder, "optimized.jpg"), Djpeg(folder, "plain.jpg"));

    // Settings the library limits write the same file as their limit.
    struct Pair {
        int quality[2];
        int smoothing[2];
    };
    const Pair pairs[] = {
        {{0, 1}, {0, 0}},
        {{120, 100}, {0, 0}},
        {{85, 85}, {0, -5}},
        {{85, 85}, {150, 100}},
    };
    CtvJPGSaver first;
    CtvJPGSaver second;
    for (const Pair& p : pairs) {
        first.quality = p.quality[0];
        first.smoothing = p.smoothing[0];
        second.quality = p.quality[1];
        second.smoothing = p.smoothing[1];
        EXPECT_EQ(Save(first, *picture, "first.jpg"), Save(second, *picture, "second.jpg"))
            << "quality " << p.quality[0] << ", smoothing " << p.smoothing[0];
    }
    second.smoothing = 0;
    EXPECT_NE(Save(first, *picture, "smoothed.jpg"), Save(second, *picture, "sharp.jpg"));

    std::unique_ptr<CtvJPGSaver> clone(first.Clone());
    EXPECT_EQ(clone->quality, first.quality);
    EXPECT_EQ(clone->smoothing, 150);
    EXPECT_FALSE(clone->progressive);
    EXPECT_EQ(clone->optimize, first.optimize);
}

TEST_F(JpegSaving, WritesColourAsItIsAndConvertsOtherTypes)
{
    CtvJPGSaver saver;
    saver.quality = 100;
    Save(saver, *picture, "colour.jpg");
    // Red stays red: every sample within a small coding error of the picture's.
    const std::string decoded = PnmBody(Djpeg(folder, "colour.jpg"));
    const std::string original = FileOrderSamples(*picture);
    ASSERT_EQ(decoded.size(), original.size());
    int worst = 0;
    for (size_t i = 0; i < decoded.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<unsigned char>(decoded[i]) - static_cast<unsigned char>(original[i])));
    EXPECT_LE(worst, 8);

    const struct {
        CtvImage* image;
        const char* kind;  // what djpeg writes: "P6" for three components, "P5" for grey
        int reloaded;
    } cases[] = {
        {new CtvImageT<CtvRGBA>(*picture), "P6", CtvImage::kRGB8},
        {new CtvImageT<CtvColor16>(*picture), "P6", CtvImage::kRGB8},
        {new CtvImageT<CtvRGBA16>(*picture), "P6", CtvImage::kRGB8},
        {new CtvImageT<Gray16>(*picture), "P5", CtvImage::kGray8},
        {new CtvImageT<Gray8>(*picture), "P5", CtvImage::kGray8},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CtvImage> image(c.image);
        Save(saver, *image, "converted.jpg");
        EXPECT_EQ(Djpeg(folder, "converted.jpg").substr(0, 2), c.kind) << image->GetPixelType();
        const auto reloaded = LoadImageFile(folder.Windows("converted.jpg"));
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->GetPixelType(), c.reloaded);
    }
}

TEST_F(JpegSaving, RowsInMemoryEncodeAsTheImageWould)
{
    // The picture's own rows, as RGBA from the top: the same pixels as its file, so the same bytes.
    CtvImageT<CtvRGBA> rgba(*picture);
    CtvJPGSaver saver;
    const std::string file = Save(saver, *picture, "file.jpg");
    const CtvJPGSaver::PixelRows rows{reinterpret_cast<const unsigned char*>(rgba.Row(0)),
                                      -static_cast<ptrdiff_t>(rgba.GetRowBytes()), rgba.GetWidth(),
                                      rgba.GetHeight(), CtvJPGSaver::Layout::kBGRA};
    std::vector<unsigned char> buffer(file.size() + 100);
    const size_t used = saver.EncodeToMemory(rows, false, buffer.data(), buffer.size());
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(used)), file);

    // Too little room fails whole, and grey rows of colour give one component.
    EXPECT_EQ(saver.EncodeToMemory(rows, false, buffer.data(), file.size() - 1), 0u);
    const size_t grey = saver.EncodeToMemory(rows, true, buffer.data(), buffer.size());
    ASSERT_GT(grey, 0u);
    WriteWholeFile(folder.Posix("grey.jpg"), std::string(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(grey)));
    EXPECT_EQ(Djpeg(folder, "grey.jpg").substr(0, 2), "P5");
}

TEST_F(JpegSaving, LargePicturesDecodeAsTheirOnePassEncoding)
{
    // Pictures of several million pixels are coded in bands side by side, the black ones once:
    // the file must decode to the same pixels as the one pass over the picture does. Black bands
    // above, between and below the picture, a dark row in a black band, and sizes that are no
    // whole number of bands or blocks.
    constexpr int kLargeWidth = 2053, kLargeHeight = 2047;
    CtvImageT<CtvColor> colour(kLargeWidth, kLargeHeight, true);
    for (int y = 0; y < kLargeHeight; ++y) {
        const bool band = (y >= 300 && y < 900) || (y >= 1500 && y < 1800) || y == 1000;
        for (int x = 0; band && x < kLargeWidth; ++x)
            colour.Row(y)[x] = CtvColor(static_cast<unsigned char>(x * 7 + y), static_cast<unsigned char>(x ^ y),
                                        static_cast<unsigned char>(y == 1000 ? 1 : 200 - x % 150));
    }
    CtvImageT<Gray8> grey(colour);
    const struct {
        const CtvImage* picture;
        const void* top;  // rows are stored bottom-up
        CtvJPGSaver::Layout layout;
    } cases[] = {
        {&colour, colour.Row(0), CtvJPGSaver::Layout::kBGR},
        {&grey, grey.Row(0), CtvJPGSaver::Layout::kGray},
    };
    for (const auto& c : cases) {
        const CtvImage* picture = c.picture;
        CtvJPGSaver saver;
        saver.quality = 90;
        const std::string banded = Save(saver, *picture, "banded.jpg");
        // The one pass: the same rows encoded into memory.
        const CtvJPGSaver::PixelRows rows{static_cast<const unsigned char*>(c.top),
                                          -static_cast<ptrdiff_t>(picture->GetRowBytes()), kLargeWidth, kLargeHeight,
                                          c.layout};
        std::vector<unsigned char> buffer(size_t(kLargeWidth) * kLargeHeight * 3);
        const size_t used = saver.EncodeToMemory(rows, false, buffer.data(), buffer.size());
        ASSERT_GT(used, 0u);
        WriteWholeFile(folder.Posix("whole.jpg"), std::string(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(used)));
        EXPECT_NE(banded, ReadWholeFile(folder.Posix("whole.jpg"))) << "the banded road was not taken";
        const std::string decoded = Djpeg(folder, "banded.jpg");
        ASSERT_FALSE(decoded.empty());
        EXPECT_TRUE(decoded == Djpeg(folder, "whole.jpg")) << picture->GetPixelType();
    }
}

TEST_F(JpegSaving, RowsCodedAsTheyComeMakeTheFileOfTheWholePicture)
{
    // A picture handed over in groups of bands (two black bands among them, a short last band)
    // gives the file of the picture handed over at once, which decodes as its one pass does.
    constexpr int kBandWidth = 203, kBandHeight = 211;
    CtvImageT<CtvColor> colour(kBandWidth, kBandHeight, true);
    for (int y = 0; y < kBandHeight; ++y)
        for (int x = 0; (y < 32 || y >= 96) && x < kBandWidth; ++x)
            colour.Row(y)[x] = CtvColor(static_cast<unsigned char>(x * 5 + y), static_cast<unsigned char>(x ^ y), 90);
    const auto rowsFrom = [&](int first, int count) {
        return CtvJPGSaver::PixelRows{reinterpret_cast<const unsigned char*>(colour.Row(first)),
            -static_cast<ptrdiff_t>(colour.GetRowBytes()), kBandWidth, count, CtvJPGSaver::Layout::kBGR};
    };
    CtvJPGSaver saver;
    saver.quality = 90;
    CtvJPGSaver::BandWriter atOnce(saver, kBandWidth, kBandHeight, CtvJPGSaver::Layout::kBGR);
    ASSERT_TRUE(atOnce.Add(rowsFrom(0, kBandHeight)));
    ASSERT_TRUE(atOnce.Write(CtvString(folder.Windows("once.jpg"))));
    CtvJPGSaver::BandWriter inGroups(saver, kBandWidth, kBandHeight, CtvJPGSaver::Layout::kBGR);
    ASSERT_TRUE(inGroups.Add(rowsFrom(0, 64)));
    EXPECT_FALSE(inGroups.Write(CtvString(folder.Windows("groups.jpg"))));  // not every row yet
    ASSERT_TRUE(inGroups.Add(rowsFrom(64, 32)));
    ASSERT_TRUE(inGroups.Add(rowsFrom(96, kBandHeight - 96)));
    ASSERT_TRUE(inGroups.Write(CtvString(folder.Windows("groups.jpg"))));
    EXPECT_EQ(ReadWholeFile(folder.Posix("groups.jpg")), ReadWholeFile(folder.Posix("once.jpg")));
    std::vector<unsigned char> buffer(size_t(kBandWidth) * kBandHeight * 3 + 4096);
    const size_t used = saver.EncodeToMemory(rowsFrom(0, kBandHeight), false, buffer.data(), buffer.size());
    ASSERT_GT(used, 0u);
    WriteWholeFile(folder.Posix("pass.jpg"), std::string(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(used)));
    EXPECT_TRUE(Djpeg(folder, "groups.jpg") == Djpeg(folder, "pass.jpg"));

    // Rows that are no whole band before the end, rows past the picture, other widths, and
    // settings that code the picture as a whole are refused, and a refused writer writes nothing.
    struct Case {
        int first, count, width;
        bool progressive;
    };
    const Case refused[] = {{0, 40, kBandWidth, false}, {0, kBandHeight + 1, kBandWidth, false},
        {0, 32, kBandWidth - 1, false}, {0, 32, kBandWidth, true}};
    for (const Case& c : refused) {
        CtvJPGSaver settings = saver;
        settings.progressive = c.progressive;
        CtvJPGSaver::BandWriter writer(settings, kBandWidth, kBandHeight, CtvJPGSaver::Layout::kBGR);
        CtvJPGSaver::PixelRows rows = rowsFrom(c.first, std::min(c.count, kBandHeight));
        rows.height = c.count;
        rows.width = c.width;
        EXPECT_FALSE(writer.Add(rows)) << c.count << " " << c.width;
        EXPECT_FALSE(writer.Add(rowsFrom(0, kBandHeight))) << c.count << " " << c.width;
        EXPECT_FALSE(writer.Write(CtvString(folder.Windows("once.jpg"))));
        EXPECT_EQ(ReadWholeFile(folder.Posix("once.jpg")), ReadWholeFile(folder.Posix("groups.jpg")));
    }
}

}  // namespace
