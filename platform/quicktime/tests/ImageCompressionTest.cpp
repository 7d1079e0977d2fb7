/*
 * Tests the compressors through the toolbox calls: the list of their names, their lookup as
 * components, the errors for what they refuse, and the data they make. The main test writes a
 * movie with a compressor, lets ffmpeg decode a frame and compares the samples with the source
 * pixels, exactly for raw and smc and by PSNR for jpeg. The fixture puts the JPEG encoder in place
 * before a test and takes it out after, since the hooks it touches are state the tests share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MovieTestSupport.h"
#include "image/tests/ImageTestSupport.h"
#include "image/CtvQTJPEGCompressor.h"
#include "quicktime/Components.h"
#include "quicktime/ImageCompression.h"
#include "quicktime/Memory.h"
#include "quicktime/TestHooks.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace movie_test;

// Reads a Pascal string: byte 0 holds the length, and the text follows with no closing zero to
// rely on.
std::string TypeName(const CodecNameSpec& entry)
{
    return std::string(reinterpret_cast<const char*>(entry.typeName + 1), entry.typeName[0]);
}

class Compression : public ::testing::Test {
protected:
    void SetUp() override { QTSetJPEGCompressor(CtvQTJPEGCompress); }
    void TearDown() override
    {
        QTSetJPEGCompressor(nullptr);
        // Takes away a list a test has set; left in place, it would answer the next test's
        // GetCodecNameList.
        QTSetCodecNameListForTesting(nullptr, -1);
    }

    win::TemporaryFolder folder;
};

TEST_F(Compression, TheCodecListNamesTheInstalledCompressorsOrATestsOwn)
{
    CodecNameSpecListPtr list = nullptr;
    ASSERT_EQ(GetCodecNameList(&list, 1), noErr);
    ASSERT_EQ(list->count, 3);
    const struct {
        CodecType type;
        const char* name;
    } installed[] = {{FourCharCode("jpeg"), "Photo - JPEG"}, {FourCharCode("raw "), "None"}, {FourCharCode("smc "), "Graphics"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->list[i].cType, installed[i].type);
        EXPECT_EQ(TypeName(list->list[i]), installed[i].name);
        EXPECT_NE(list->list[i].codec, nullptr);
    }
    DisposeCodecNameList(list);

    // A list set here replaces the installed one. An entry whose type has a compressor is still
    // tied to it, so jpeg gets a codec and cvid gets null.
    const QTTestCodecName names[] = {{FourCharCode("cvid"), "Cinepak"}, {FourCharCode("jpeg"), "Photo - JPEG"}};
    QTSetCodecNameListForTesting(names, 2);
    ASSERT_EQ(GetCodecNameList(&list, 1), noErr);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(TypeName(list->list[0]), "Cinepak");
    EXPECT_EQ(list->list[0].codec, nullptr) << "a name of the list, not an installed compressor";
    EXPECT_NE(list->list[1].codec, nullptr);
    DisposeCodecNameList(list);
}

TEST_F(Compression, ComponentsAreTheCompressorsWithoutSettings)
{
    const ComponentDescription jpeg{compressorComponentType, FourCharCode("jpeg"), 0, 0, 0};
    const ComponentDescription flattener{FourCharCode("spit"), FourCharCode("MooV"), FourCharCode("vrwe"), 0, 0};
    // A zero field matches anything, so this finds the compressors whatever their codec type.
    const ComponentDescription anyCompressor{compressorComponentType, 0, 0, 0, 0};
    // The search goes on after the component it is given, and null starts it at the beginning.
    // Passing back the one match must therefore end in null.
    Component found = FindNextComponent(nullptr, &jpeg);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FindNextComponent(found, &jpeg), nullptr);
    EXPECT_EQ(FindNextComponent(nullptr, &flattener), nullptr);
    int compressors = 0;
    for (Component c = FindNextComponent(nullptr, &anyCompressor); c; c = FindNextComponent(c, &anyCompressor))
        ++compressors;
    EXPECT_EQ(compressors, 3);

    ComponentInstance instance = OpenComponent(found);
    ASSERT_NE(instance, nullptr);
    // Three bytes to begin with, so the 0 read back below shows that ImageCodecGetSettings emptied
    // the handle.
    Handle settings = NewHandle(3);
    EXPECT_EQ(ImageCodecGetSettings(instance, settings), noErr);
    EXPECT_EQ(GetHandleSize(settings), 0);
    EXPECT_EQ(ImageCodecSetSettings(instance, settings), noErr);
    EXPECT_EQ(ImageCodecRequestSettings(instance, settings, nullptr, nullptr), userCanceledErr);
    SetHandleSize(settings, 3);
    EXPECT_EQ(ImageCodecSetSettings(instance, settings), paramErr) << "settings these compressors do not have";
    EXPECT_EQ(CloseComponent(instance), noErr);
    EXPECT_NE(CloseComponent(instance), noErr) << "closed already";
    EXPECT_EQ(ImageCodecGetSettings(instance, settings), badComponentInstance);
    DisposeHandle(settings);
}

TEST_F(Compression, UnknownTypesAndAMissingJpegEncoderAnswerNoCodec)
{
    TestPixels pixels(8, 8, k32BGRAPixelFormat);
    const Rect bounds = pixels.Bounds();
    int32_t size = 0;
    EXPECT_EQ(GetMaxCompressionSize(pixels.Map(), &bounds, 0, codecNormalQuality, FourCharCode("cvid"), anyCodec, &size),
              noCodecErr);
    Handle data = NewHandle(4096);
    auto description = reinterpret_cast<ImageDescriptionHandle>(NewHandleClear(4));
    EXPECT_EQ(FCompressImage(pixels.Map(), &bounds, 0, codecNormalQuality, FourCharCode("cvid"), anyCodec, nullptr, 0, 0,
                             nullptr, nullptr, description, *data),
              noCodecErr);
    // Compressing to jpeg needs the encoder behind this hook, so without it the answer is the same
    // as for an unknown type.
    QTSetJPEGCompressor(nullptr);
    EXPECT_EQ(FCompressImage(pixels.Map(), &bounds, 0, codecNormalQuality, FourCharCode("jpeg"), anyCodec, nullptr, 0,
                             0, nullptr, nullptr, description, *data),
              noCodecErr);
    // Nine rows, one more than the pixel map has.
    const Rect outside{0, 0, 9, 8};
    EXPECT_EQ(GetMaxCompressionSize(pixels.Map(), &outside, 0, 0, FourCharCode("raw "), anyCodec, &size), paramErr);
    DisposeHandle(data);
    DisposeHandle(reinterpret_cast<Handle>(description));
}

// Each compressor's output, decoded by ffmpeg, against the pixels it was made from.
TEST_F(Compression, FfmpegDecodesWhatEachCompressorMakes)
{
    TestPixels colour(30, 20, k32BGRAPixelFormat);  // 30 x 20: rows of odd lengths, edge blocks
    // 30 x 18 gives smc 8 x 5 = 40 blocks, the last column and row of them partly outside the
    // image. They take three opcodes, for 16, 16 and 8 blocks.
    TestPixels grey(30, 18, k8IndexedPixelFormat);
    FillPattern(colour);
    FillPattern(grey);
    auto bytes = [](TestPixels& pixels) {
        std::string all;
        for (int y = 0; y < pixels.Height(); ++y)
            all.append(reinterpret_cast<const char*>(pixels.Row(y)), static_cast<size_t>(pixels.Width() * pixels.BytesPerPixel()));
        return all;
    };
    // The grey levels the colour pixels have.
    std::string luminance;
    for (int y = 0; y < colour.Height(); ++y)
        for (int x = 0; x < colour.Width(); ++x) {
            const unsigned char* p = colour.Row(y) + 4 * x;
            // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (255 * 299
            // + 500) / 1000 = 76. The smc case is compared exactly, so this must round just as the
            // codec's grey conversion does.
            luminance += static_cast<char>((p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000);
        }

    struct Case {
        const char* name;
        TestPixels* pixels;
        CodecType codec;
        int16_t depth;
        const char* format;  // what ffmpeg decodes to
        int step;  // compare every step-th sample: the red of a palette's grey
        std::string expected;
        double leastPsnr;  // 1000: exact
    };
    const Case cases[] = {
        {"raw colour", &colour, FourCharCode("raw "), 32, "bgra", 1, bytes(colour), 1000},
        {"raw grey", &grey, FourCharCode("raw "), kGrayDepth8, "rgb24", 3, bytes(grey), 1000},
        {"raw indexed", &grey, FourCharCode("raw "), 8, "rgb24", 3, bytes(grey), 1000},
        {"smc grey", &grey, FourCharCode("smc "), 8, "rgb24", 3, bytes(grey), 1000},
        {"smc of colour", &colour, FourCharCode("smc "), 8, "rgb24", 3, luminance, 1000},
        {"jpeg colour", &colour, FourCharCode("jpeg"), 0, "bgra", 1, bytes(colour), 30},
        {"jpeg grey of colour", &colour, FourCharCode("jpeg"), kGrayDepth8, "gray", 1, luminance, 30},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Posix("frame.mov");
        WriteVideoMovie(path, *c.pixels, c.codec, codecHighQuality, {c.depth});
        std::string decoded;
        const std::string frame = image_test::DecodeMovieFrame(path, 0, 0, c.format);
        // A grey palette entry decodes to equal red, green and blue, so a step of 3 brings 30 x 18
        // x 3 = 1620 samples down to 540, one a pixel.
        for (size_t i = 0; i < frame.size(); i += static_cast<size_t>(c.step))
            decoded += frame[i];
        ASSERT_EQ(decoded.size(), c.expected.size()) << c.name;
        if (c.leastPsnr >= 1000)
            EXPECT_EQ(decoded, c.expected) << c.name;
        else
            EXPECT_GT(image_test::Psnr(decoded, c.expected), c.leastPsnr) << c.name;
    }
}

TEST_F(Compression, DescriptionsSayWhatTheDataIs)
{
    TestPixels grey(16, 8, k8IndexedPixelFormat);
    const Rect bounds = grey.Bounds();
    int32_t size = 0;
    ASSERT_EQ(GetMaxCompressionSize(grey.Map(), &bounds, 8, 0, FourCharCode("smc "), anyCodec, &size), noErr);
    Handle data = NewHandle(size);
    // Starts at 4 bytes; FCompressImage resizes it to hold the description and the colour table.
    auto description = reinterpret_cast<ImageDescriptionHandle>(NewHandleClear(4));
    ASSERT_EQ(FCompressImage(grey.Map(), &bounds, 8, codecLosslessQuality, FourCharCode("smc "), anyCodec, nullptr, 0,
                             0, nullptr, nullptr, description, *data),
              noErr);
    // Refers into the handle's block, so the handle must not be resized or disposed of while d is
    // in use.
    const ImageDescription& d = **description;
    EXPECT_EQ(d.cType, FourCharCode("smc "));
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(d.height, 8);
    EXPECT_EQ(d.depth, 8);
    EXPECT_EQ(d.clutID, 0) << "the grey colour table follows the description";
    EXPECT_EQ(d.idSize, GetHandleSize(reinterpret_cast<Handle>(description)));
    // 86 bytes of description, an 8-byte colour table header and 256 entries of 8 bytes: 2142.
    EXPECT_EQ(d.idSize, 86 + 8 + 256 * 8);
    // 16 x 8 makes 4 x 2 blocks, few enough for one opcode: 133 bytes in all.
    EXPECT_EQ(d.dataSize, 4 + 1 + 8 * 16);  // header, one opcode, eight blocks
    EXPECT_LE(d.dataSize, size);
    DisposeHandle(data);
    DisposeHandle(reinterpret_cast<Handle>(description));
}

}  // namespace
