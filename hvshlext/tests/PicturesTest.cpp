/*
 * Checks the readers that turn BMP and JPEG bytes in memory into bitmaps. Good pictures come from
 * the shell_fixtures generators, are written to a temporary folder for an independent decoder,
 * ImageMagick or djpeg, and must match its RGB output byte for byte. Damaged copies of the same
 * pictures must give a null bitmap, and for JPEG also a line in the debug output. The pixel
 * comparisons go through PixelsOf, which brings a bitmap into the decoders' top-down RGB order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "ShellFixtures.h"
#include "hvshlext/HvShlExtReaders.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"
#include "win/WinSystem.h"

namespace {

using shell_fixtures::PixelsOf;

// djpeg's decode, top-down RGB after its PPM header.
std::string DecodedByDjpeg(const std::string& posixPath)
{
    // The header "P6\n160 100\n255\n" moves the position to 3, 7, 11 and then 15, where the pixels
    // begin. Only one white space byte is skipped after each field, because the first pixel byte
    // may itself have the value of a blank or newline.
    const std::string ppm = test_support::RunTool("djpeg -pnm '" + posixPath + "'");
    size_t at = 0;
    for (int fields = 0; fields < 4; ++fields) {  // P6, width, height, maximum: each ends with white space
        at = ppm.find_first_of(" \n", at) + 1;
    }
    return ppm.substr(at);
}

// The same picture stored top-down: the rows in the other order under a negative height, as
// Windows programs also write them.
std::string TopDown(const std::string& bmp)
{
    // These offsets belong to the 40-byte header, where width and height have 32 bits each. The
    // older 12-byte core header stores them in 16 bits and elsewhere, so a core picture must not
    // be passed in.
    const auto* bytes = reinterpret_cast<const unsigned char*>(bmp.data());
    const uint32_t pixelOffset = win::ReadLittleEndian32(bytes + 10);
    const auto width = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 18));
    const auto height = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 22));
    // BMP rows are padded to whole 4-byte units: 65 pixels of 4 bits are 260 bits, which round up
    // to 9 units or 36 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * win::ReadLittleEndian16(bytes + 28) + 31) / 32 * 4;
    std::string flipped = bmp;
    // Rows are copied out of the untouched original, so a row already overwritten in the copy is
    // never read again. Headers and colour table stay where they are.
    for (int32_t row = 0; row < height; ++row)
        flipped.replace(pixelOffset + rowBytes * row, rowBytes, bmp, pixelOffset + rowBytes * (height - 1 - row), rowBytes);
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&flipped[22]), static_cast<uint32_t>(-height));
    return flipped;
}

// The cases run twice over the same list: once to write the files and once to compare. Both passes
// must keep the same order, since the decoded frames are told apart only by their position in one
// long output.
TEST(DibToBitmap, PixelsEqualImageMagicksDecodeAtEveryDepthOddSizeAndRowOrder)
{
    win::TemporaryFolder folder;
    // With core set the picture has the 12-byte header, which knows no negative height; no case
    // therefore combines it with topDown.
    struct Case {
        int bits, width, height;
        bool core;
        bool topDown = false;
    };
    // Rows 160 pixels wide fill whole 4-byte units at each depth here, while 65 pixels always
    // leave padding, and at 1 bit a single pixel in the ninth byte.
    const Case cases[] = {
        {1, 160, 100, false}, {4, 160, 100, false}, {8, 160, 100, false}, {24, 160, 100, false},
        {1, 65, 20, false},   {4, 65, 20, false},   {8, 65, 20, false},   {24, 65, 20, false},
        {8, 65, 20, true},    {24, 65, 20, true},
        {1, 65, 20, false, true}, {4, 65, 20, false, true}, {8, 65, 20, false, true}, {24, 65, 20, false, true},
    };
    const auto picture = [](const Case& c) {
        const std::string bmp = shell_fixtures::BmpPicture(c.bits, c.width, c.height, c.core);
        return c.topDown ? TopDown(bmp) : bmp;
    };
    // ImageMagick decodes them all in one run, one frame after the other.
    std::string files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string bmp = picture(c);
        // The bit count follows size, width, height and planes: at 14 + 4 + 2 + 2 + 2 = 24 with
        // the core header, at 14 + 4 + 4 + 4 + 2 = 28 with the long one.
        ASSERT_EQ(win::ReadLittleEndian16(reinterpret_cast<const unsigned char*>(bmp.data()) + (c.core ? 24 : 28)),
                  c.bits)
            << "the fixture has the depth asked";
        const std::string path = folder.PosixPath() + "/" + std::to_string(i) + ".bmp";
        test_support::WriteWholeFile(path, bmp);
        files += " '" + path + "'";
    }
    // The rgb: format has no header or row padding, so a frame is exactly width x height x 3
    // bytes, 3900 for 65 x 20.
    const std::string decoded = test_support::RunTool("convert" + files + " -depth 8 rgb:-");
    size_t at = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string bmp = picture(c);
        HBITMAP bitmap = HvShlExtDibToBitmap(bmp.data(), bmp.size());
        const shell_fixtures::Pixels pixels = PixelsOf(bitmap);
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
        const size_t bytes = static_cast<size_t>(c.width) * c.height * 3;
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw pixel
        // bytes.
        EXPECT_TRUE(pixels.rgb == decoded.substr(at, bytes))
            << c.bits << " bits, " << c.width << " x " << c.height << (c.topDown ? ", top-down" : "");
        if (c.topDown) {
            const std::string bottomUp = shell_fixtures::BmpPicture(c.bits, c.width, c.height);
            HBITMAP same = HvShlExtDibToBitmap(bottomUp.data(), bottomUp.size());
            EXPECT_TRUE(PixelsOf(same).rgb == pixels.rgb) << c.bits << " bits: both row orders show one picture";
            DeleteObject(same);
        }
        at += bytes;
        DeleteObject(bitmap);
    }
    // Shows that ImageMagick gave one frame for each file and nothing more; a surplus frame would
    // have shifted the comparisons after it.
    EXPECT_EQ(at, decoded.size());
    EXPECT_EQ(HvShlExtDibToBitmap(nullptr, 100), nullptr);
}

// Each case spoils one thing in an otherwise good picture, so a refusal can be put down to that
// field.
TEST(DibToBitmap, RefusesHeadersThatDoNotFitTheBytes)
{
    // At 8 bits a row of 65 pixels takes 68 bytes, so the 20 rows need 1360 bytes from the pixel
    // offset on.
    const std::string good = shell_fixtures::BmpPicture(8, 65, 20);
    auto with32 = [&](size_t offset, uint32_t value) {
        std::string bmp = good;
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&bmp[offset]), value);
        return bmp;
    };
    auto with16 = [&](size_t offset, uint16_t value) {
        std::string bmp = good;
        win::WriteLittleEndian16(reinterpret_cast<unsigned char*>(&bmp[offset]), value);
        return bmp;
    };
    struct Case {
        const char* what;
        std::string bmp;
    };
    // The values sit at the edges of the checks. Offset 58 lies 4 bytes into the colour table that
    // starts at 54; 0xFFFFFFF0 + 1360 wraps to 1344 in 32 bits and would look as if it fitted; -21
    // asks for one row more than is stored; 0x80000000 has no positive counterpart in 32 bits.
    const Case cases[] = {
        {"not BM", "XY" + good.substr(2)},
        {"pixels past the end", with32(10, static_cast<uint32_t>(good.size()) - 10)},
        {"pixels inside the colour table", with32(10, 54 + 4)},
        {"pixel offset overflowing", with32(10, 0xFFFFFFF0)},
        {"header size 64", with32(14, 64)},
        {"header size 0", with32(14, 0)},
        {"width 0", with32(18, 0)},
        {"negative width", with32(18, 0xFFFFFFFF)},
        {"height 0", with32(22, 0)},
        {"top-down height past the pixels", with32(22, static_cast<uint32_t>(-21))},
        {"top-down height at its lowest", with32(22, 0x80000000)},
        {"huge height", with32(22, 0x7FFFFFFF)},
        {"two planes", with16(26, 2)},
        {"2 bits", with16(28, 2)},
        {"run-length coded", with32(30, 1)},
        {"more colours than 8 bits hold", with32(46, 257)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"cut in the header", good.substr(0, 30)},
        {"only the file header", good.substr(0, 14)},
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = HvShlExtDibToBitmap(c.bmp.data(), c.bmp.size());
        EXPECT_EQ(bitmap, nullptr) << c.what;
        DeleteObject(bitmap);
    }
}

// Both sizes matter: 160 x 3 = 480 bytes need no padding, while 65 x 3 = 195 bytes are padded to
// 196 in the bitmap's rows.
TEST(JpegToBitmap, PixelsEqualDjpegsDecodeFirstRowAtTheBottomBlueFirst)
{
    win::TemporaryFolder folder;
    for (bool progressive : {false, true}) {
        for (auto [width, height] : {std::pair{160, 100}, std::pair{65, 20}}) {
            const std::string jpeg = shell_fixtures::JpegPicture(width, height, progressive);
            const std::string path = folder.PosixPath() + "/picture.jpg";
            // The decoder gets the bytes from a file and the reader gets them from memory, so the
            // file has to be rewritten before each comparison.
            test_support::WriteWholeFile(path, jpeg);
            HBITMAP bitmap = HvShlExtJpegToBitmap(jpeg.data(), jpeg.size());
            // PixelsOf reads the bitmap as a bottom-up, blue-first DIB and turns it top-down RGB.
            const shell_fixtures::Pixels pixels = PixelsOf(bitmap);
            EXPECT_EQ(pixels.width, width);
            EXPECT_EQ(pixels.height, height);
            EXPECT_TRUE(pixels.rgb == DecodedByDjpeg(path)) << (progressive ? "progressive " : "baseline ") << width;
            DeleteObject(bitmap);
        }
    }
}

TEST(JpegToBitmap, DamagedDataIsAbandonedAndReported)
{
    const std::string jpeg = shell_fixtures::JpegPicture(65, 20, false);
    const std::string progressive = shell_fixtures::JpegPicture(65, 20, true);
    std::string noise = jpeg;
    // 0xFF opens a marker in JPEG data, so spreading it at every seventh byte upsets the decoder
    // more than other values would. The first 200 bytes are kept.
    for (size_t i = 200; i < noise.size(); i += 7)
        noise[i] = static_cast<char>(0xFF);
    std::string hugeSize = jpeg;
    // FF C0 marks a baseline frame. Two length bytes and one precision byte follow it, so height
    // and width lie at 5 to 8 from the marker, and setting them all to FF claims 65535 x 65535.
    const size_t frame = hugeSize.find("\xFF\xC0", 2);
    ASSERT_NE(frame, std::string::npos);
    hugeSize[frame + 5] = hugeSize[frame + 6] = hugeSize[frame + 7] = hugeSize[frame + 8] = static_cast<char>(0xFF);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in the header", jpeg.substr(0, 100)},
        {"cut in the scan", jpeg.substr(0, jpeg.size() / 2)},
        {"progressive cut", progressive.substr(0, progressive.size() / 2)},
        {"no JPEG", std::string(300, 'x')},
        {"65535 x 65535", hugeSize},
    };
    for (const Case& c : cases) {
        std::string log;
        // The hook holds a reference to this round's log, so it has to be replaced before the log
        // goes out of scope.
        win::SetDebugOutputHook([&](const std::string& text) { log += text; });
        HBITMAP bitmap = HvShlExtJpegToBitmap(c.bytes.data(), c.bytes.size());
        win::SetDebugOutputHook({});
        EXPECT_EQ(bitmap, nullptr) << c.what;
        EXPECT_NE(log.find("JPEG read aborted\n"), std::string::npos) << c.what << ": " << log;
        DeleteObject(bitmap);
    }
    // Noise in the scan data is decoded as something, whatever, but never past the buffer.
    DeleteObject(HvShlExtJpegToBitmap(noise.data(), noise.size()));
    EXPECT_EQ(HvShlExtJpegToBitmap(nullptr, 10), nullptr);
}

}  // namespace
