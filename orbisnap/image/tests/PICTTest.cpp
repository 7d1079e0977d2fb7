/*
 * Feeds hand-built PICT files to the loader and saved images back through it. Header gives the
 * fixed part of a file; the cases append channel packets and pixel data, write the bytes to a
 * temporary folder and compare the decoded samples, ask whether the loader claims the file, or
 * expect null. For the saver, reloaded images are compared with converted originals, and the first
 * bytes of one file with a header spelled out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CtvPICTSaver.h"
#include "core/CtvString.h"
#include "ImageTestSupport.h"
#include "image/PICTLoader.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

constexpr uint32_t kFloatOne = 0x3F800000;

// The 104-byte header, then the channel packets the test appends.
ByteBuilder Header(int width, int height, int fields = 3)
{
    ByteBuilder bytes;
    // The 80 zeros are the comment field; after it "PICT" starts at byte 88, the width at 92 and
    // the height at 94, with the numbers big-endian.
    bytes.Bytes({0x53, 0x80, 0xF6, 0x34}).BigEndian32(kFloatOne).Zeros(80).Text("PICT");
    bytes.BigEndian16(width).BigEndian16(height).BigEndian32(kFloatOne).BigEndian16(fields).BigEndian16(0);
    return bytes;
}

TEST(PICTLoader, DecodesPlainAndMixedRunLengthPackets)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
        std::string samples;  // file order, rows from the top
    };
    // A packet is four bytes: whether another follows, bits a channel, 0 for plain or 2 for mixed
    // run-length data, and the channel bits 0x80 red, 0x40 green, 0x20 blue, 0x10 alpha. In
    // run-length data a count byte below 0x80 means count + 1 literal pixels, above it a run of
    // count - 127 (0x81 is 2, 0xFF is 128), and 0x80 itself puts a 16-bit count first (0x01, 0x2C
    // is 300). Each row holds the data of its packets in turn.
    const Case cases[] = {
        {"run-length colour and plain alpha",
         Header(4, 2)
             .Bytes({1, 8, 2, 0xE0, 0, 8, 0, 0x10})
             .Bytes({0x81, 10, 20, 30, 0x01, 1, 2, 3, 4, 5, 6})  // row 0: a run of 2, 2 literal pixels
             .Bytes({100, 101, 102, 103})
             .Bytes({0x80, 0, 4, 7, 8, 9})  // row 1: a counted run of 4
             .Bytes({1, 2, 3, 4})
             .Str(),
         std::string("\x0A\x14\x1E\x64\x0A\x14\x1E\x65\x01\x02\x03\x66\x04\x05\x06\x67"
                     "\x07\x08\x09\x01\x07\x08\x09\x02\x07\x08\x09\x03\x07\x08\x09\x04")},
        {"a counted run of 300, a run of 128 and bytes of 255",
         Header(429, 1).Bytes({0, 8, 2, 0xE0}).Bytes({0x80, 0x01, 0x2C, 255, 255, 255, 0xFF, 1, 2, 3, 0, 255, 0, 255}).Str(),
         std::string(900, '\xFF') + [] {
             // 300 + 128 + 1 pixels make the width of 429. The zero sample after this run is built
             // with std::string(1, '\0') because a literal would end there.
             std::string run;
             for (int i = 0; i < 128; ++i)
                 run += "\x01\x02\x03";
             return run;
         }() + "\xFF" + std::string(1, '\0') + "\xFF"},
        {"red, green and blue packets",
         Header(2, 1).Bytes({1, 8, 0, 0x80, 1, 8, 0, 0x40, 0, 8, 0, 0x20}).Bytes({1, 2, 3, 4, 5, 6}).Str(),
         "\x01\x03\x05\x02\x04\x06"},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("case.pic"), c.bytes);
        const auto image = LoadImageFile(folder.Windows("case.pic"));
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_TRUE(SameBytes(FileOrderSamples(*image), c.samples)) << c.what;
    }
}

TEST(PICTLoader, ClaimsFullFramesOfThreeOrFourEightBitChannels)
{
    win::TemporaryFolder folder;
    for (int fields : {0, 1, 2, 3}) {
        WriteWholeFile(folder.Posix("fields.pic"), Header(1, 1, fields).Bytes({0, 8, 0, 0xE0, 1, 2, 3}).Str());
        EXPECT_EQ(Claims<PICTLoader>(folder.Posix("fields.pic")), fields == 0 || fields == 3) << fields;
    }
    const std::vector<int> unclaimed[] = {
        {0, 16, 0, 0xE0},  // 16 bits a channel
        {0, 8, 0, 0xC0},  // two channels
        {1, 8, 0, 0xE0, 1, 8, 0, 0x10, 0, 8, 0, 0x10},  // five
        {1, 8, 0, 0xE0},  // a chain that ends with the file
    };
    for (const std::vector<int>& packets : unclaimed) {
        ByteBuilder bytes = Header(1, 1);
        for (int b : packets)
            bytes.Bytes({b});
        WriteWholeFile(folder.Posix("unclaimed.pic"), bytes.Str());
        EXPECT_FALSE(Claims<PICTLoader>(folder.Posix("unclaimed.pic"))) << packets.size();
    }
}

TEST(PICTLoader, MalformedFilesGiveNull)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Where the set of packets is wrong, the bytes for their pixels are all there, so a short file
    // is not the reason for null. The 65535-square image would need 65535 * 6 = 393210 bytes even
    // with one counted run per row.
    const Case cases[] = {
        {"a run past the row's end", Header(2, 1).Bytes({0, 8, 2, 0xE0, 0x82, 1, 2, 3}).Str()},
        {"literals past the row's end", Header(2, 1).Bytes({0, 8, 2, 0xE0, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}).Str()},
        {"a counted run past the row's end", Header(2, 1).Bytes({0, 8, 2, 0xE0, 0x80, 0, 3, 1, 2, 3}).Str()},
        {"run-length data that ends early", Header(2, 2).Bytes({0, 8, 2, 0xE0, 1, 1, 2, 3, 4, 5, 6, 1, 1, 2, 3, 4}).Str()},
        {"plain rows cut short", Header(2, 2).Bytes({0, 8, 0, 0xE0}).Zeros(11).Str()},
        {"red twice, green never", Header(1, 1).Bytes({1, 8, 0, 0x80, 1, 8, 0, 0x80, 0, 8, 0, 0x20}).Zeros(3).Str()},
        {"two channels in one packet", Header(1, 1).Bytes({1, 8, 0, 0xC0, 0, 8, 0, 0x20}).Zeros(3).Str()},
        {"alpha without blue", Header(1, 1).Bytes({1, 8, 0, 0x80, 1, 8, 0, 0x40, 0, 8, 0, 0x10}).Zeros(3).Str()},
        {"colour twice", Header(1, 1).Bytes({1, 8, 0, 0xE0, 0, 8, 0, 0x80}).Zeros(4).Str()},
        {"a size the file cannot hold", Header(65535, 65535).Bytes({0, 8, 2, 0xE0}).Zeros(100).Str()},
        {"no pixels", Header(0, 1).Bytes({0, 8, 0, 0xE0}).Str()},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("bad.pic"), c.bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.pic")), nullptr) << c.what;
    }
}

TEST(CtvPICTSaver, EveryTypeComesBackAsRGBOrRGBA)
{
    win::TemporaryFolder folder;
    const auto images = RandomImagesOfEveryIntegerType(13, 7);
    CtvPICTSaver saver;
    for (const auto& image : images) {
        ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("ours.pic")))) << image->GetPixelType();
        const auto back = LoadImageFile(folder.Windows("ours.pic"));
        ASSERT_NE(back, nullptr);
        // The files hold 8-bit RGB or RGBA, so gray and 16-bit images are compared after
        // conversion to CtvColor or CtvRGBA.
        if (image->GetChannels() == 4)
            EXPECT_TRUE(SameImage(*back, CtvImageT<CtvRGBA>(*image))) << image->GetPixelType();
        else
            EXPECT_TRUE(SameImage(*back, CtvImageT<CtvColor>(*image))) << image->GetPixelType();
    }

    ASSERT_TRUE(saver.Save(images[2].get(), CtvString(folder.Windows("rgba.pic"))));
    const std::string bytes = ReadWholeFile(folder.Posix("rgba.pic"));
    ByteBuilder header;
    // Seven letters and 73 zeros still fill 80 bytes, which keeps "PICT" at byte 88; with two
    // packets the pixels start at 112.
    header.Bytes({0x53, 0x80, 0xF6, 0x34}).BigEndian32(kFloatOne).Text("Tarvell").Zeros(73).Text("PICT");
    header.BigEndian16(13).BigEndian16(7).BigEndian32(kFloatOne).BigEndian16(3).BigEndian16(0);
    header.Bytes({1, 8, 0, 0xE0, 0, 8, 0, 0x10});
    EXPECT_EQ(bytes.substr(0, header.Size()), header.Str());
    EXPECT_EQ(bytes.size(), header.Size() + 13 * 7 * 4);

    ExpectRefusesImagesItCannotWrite(saver, 65537);
}

TEST(PICTLoader, EveryPrefixOfAFileGivesNullOrAnImage)
{
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvRGBA>> image(RandomImage<CtvRGBA>(9, 5, 7));
    CtvPICTSaver saver;
    ASSERT_TRUE(saver.Save(image.get(), CtvString(folder.Windows("plain.pic"))));
    LoadEveryPrefix(ReadWholeFile(folder.Posix("plain.pic")), 3);
    // Each row of 5 colours is a run of 2 and a counted run of 3, its alpha a literal and a run of
    // 4, so prefixes end inside each kind of run-length item.
    ByteBuilder runs = Header(5, 3).Bytes({1, 8, 2, 0xE0, 0, 8, 2, 0x10});
    for (int r = 0; r < 3; ++r)
        runs.Bytes({0x81, 1, 2, 3, 0x80, 0, 3, 4, 5, 6, 0x00, 7, 0x83, 8});
    LoadEveryPrefix(runs.Str());
}

}  // namespace
