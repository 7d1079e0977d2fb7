/*
 * Builds small Cineon files in memory, or has ImageMagick write one, and checks what LoadImageFile
 * returns for them. CineonFile joins a header made from a Layout to pixel words made by Word, so a
 * test can change one header field and keep the rest acceptable. Files are written under their
 * folder.Posix name and loaded under the folder.Windows name of the same file. The tests cover the
 * values of decoded samples, loading by rectangle, cut files and refused layouts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// The fields the loader looks at, with the values of the one layout it reads.
struct Layout {
    int orientation = 0;
    int channels = 3;
    int bits = 10;
    int interleave = 0;
    int packing = 5;
    uint32_t lineEndPadding = 0;
};

// Puts three 10-bit codes into the top 30 bits and leaves the two lowest bits zero. Nothing is
// masked, so a code must lie in 0 to 1023 or it would run into its neighbour. Word(1, 1, 1) is
// 0x00401004.
uint32_t Word(int red, int green, int blue) { return uint32_t(red) << 22 | uint32_t(green) << 12 | uint32_t(blue) << 2; }

// A 1024-byte header, then the words of the pixels.
std::string CineonFile(int width, int height, const std::vector<uint32_t>& words, const Layout& layout = {})
{
    std::string bytes(1024, '\0');
    // Writes the highest byte first: the shifts are 24, 16, 8 and 0, so 1024 is stored as 0, 0, 4,
    // 0.
    auto put32 = [&](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put32(0, 0x802A5FD7);
    put32(4, 1024);  // data offset
    bytes[192] = char(layout.orientation);
    bytes[193] = char(layout.channels);
    bytes[196 + 2] = char(layout.bits);
    put32(196 + 4, width);
    put32(196 + 8, height);
    bytes[680] = char(layout.interleave);
    bytes[681] = char(layout.packing);
    put32(684, layout.lineEndPadding);
    ByteBuilder data;
    for (uint32_t w : words)
        data.BigEndian32(w);
    return bytes + data.Str();
}

unsigned Red(const CtvImage& image, int x, int y) { return static_cast<const CtvImageT<CtvColor16>&>(image).Row(y)[x].r; }

TEST(CINLoader, LogarithmicCodesBecomeLinearThroughTheTable)
{
    win::TemporaryFolder folder;
    // Codes up to 95 give 0 and codes from 965 give 65535, so 96 and 964 are the first and last
    // codes on the curve between them.
    const struct {
        int code;
        unsigned linear;
    } entries[] = {{0, 0}, {94, 0}, {95, 0}, {96, 22}, {200, 2977}, {614, 46215},
                   {615, 46447}, {685, 52634}, {964, 65497}, {965, 65535}, {1023, 65535}};
    std::vector<uint32_t> words;
    for (const auto& e : entries)
        words.push_back(Word(e.code, e.code, e.code));
    // All 32 bits are set: the three codes are 1023 and the two spare bits are ones too, which
    // must not change the white result.
    words.push_back(0xFFFFFFFF);
    words.push_back(Word(685, 200, 96));  // each channel in its place
    WriteWholeFile(folder.Posix("codes.cin"), CineonFile(int(words.size()), 1, words));
    const auto image = LoadImageFile(folder.Windows("codes.cin"));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetPixelType(), CtvImage::kRGB16);
    const CtvColor16* row = static_cast<const CtvImageT<CtvColor16>&>(*image).Row(0);
    for (size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(row[i].r, entries[i].linear) << entries[i].code;
        EXPECT_EQ(row[i].g, entries[i].linear) << entries[i].code;
        EXPECT_EQ(row[i].b, entries[i].linear) << entries[i].code;
    }
    const CtvColor16 white = row[std::size(entries)];
    EXPECT_EQ(white.r + white.g + white.b, 3 * 65535);
    const CtvColor16 mixed = row[std::size(entries) + 1];
    EXPECT_EQ(mixed.r, 52634);
    EXPECT_EQ(mixed.g, 2977);
    EXPECT_EQ(mixed.b, 22);
}

TEST(CINLoader, ReadsImageMagicksTenBitFilesWholeAndByRectangle)
{
    win::TemporaryFolder folder;
    Convert("-size 64x4 xc:black -channel R -fx 'i/(w-1)' +channel -depth 10 '" + folder.Posix("red.cin") + "'");
    const auto image = LoadImageFile(folder.Windows("red.cin"));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetPixelType(), CtvImage::kRGB16);
    ASSERT_EQ(image->GetWidth(), 64);
    ASSERT_EQ(image->GetHeight(), 4);
    const auto& typed = static_cast<const CtvImageT<CtvColor16>&>(*image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) {
            const CtvColor16 p = typed.Row(y)[x];
            EXPECT_EQ(p.g, p.b) << x;
            EXPECT_LT(p.g, 1000) << x;  // black stays black
            // Red rises from 0 to full across the row, so no column may hold less red than the one
            // to its left.
            if (x > 0) {
                EXPECT_GE(p.r, Red(*image, x - 1, y)) << x;
            }
        }
    EXPECT_GT(Red(*image, 63, 0), Red(*image, 0, 0) + 40000);

    // The last rectangle spans columns 60 to 64 of an image whose last column is 63, so it is
    // expected to fail.
    ExpectRegionsAreCutsOf(folder.Windows("red.cin"), *image,
                           {{0, 0, 64, 4, true}, {10, 1, 20, 2, true}, {60, 0, 5, 1, false}});

    LoadEveryPrefix(ReadWholeFile(folder.Posix("red.cin")), 23);
}

TEST(CINLoader, OtherLayoutsAndShortFilesGiveNull)
{
    win::TemporaryFolder folder;
    const std::vector<uint32_t> words(6, Word(500, 500, 500));
    // Starts from the accepted layout and applies one change, so a refusal can be traced to that
    // field alone.
    auto with = [&](auto change) {
        Layout layout;
        change(layout);
        return CineonFile(3, 2, words, layout);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A whole file has 6 pixels of 4 bytes after the header, so 1024 + 23 bytes lack just the last
    // one, and 1000 bytes end inside the header.
    const Case cases[] = {
        {"12-bit samples", with([](Layout& l) { l.bits = 12; })},
        {"one channel", with([](Layout& l) { l.channels = 1; })},
        {"four channels", with([](Layout& l) { l.channels = 4; })},
        {"another orientation", with([](Layout& l) { l.orientation = 1; })},
        {"end-of-line padding", with([](Layout& l) { l.lineEndPadding = 4; })},
        {"other packing", with([](Layout& l) { l.packing = 0; })},
        {"channels one after the other", with([](Layout& l) { l.interleave = 2; })},
        {"pixels cut short", CineonFile(3, 2, words).substr(0, 1024 + 23)},
        {"a header cut short", CineonFile(3, 2, words).substr(0, 1000)},
        {"a size the file cannot hold", CineonFile(100000, 100000, words)},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder.Posix("bad.cin"), c.bytes);
        EXPECT_EQ(LoadImageFile(folder.Windows("bad.cin")), nullptr) << c.what;
    }
    // The unchanged file must load, or the refusals above would prove nothing about the changed
    // fields.
    WriteWholeFile(folder.Posix("good.cin"), CineonFile(3, 2, words));
    EXPECT_NE(LoadImageFile(folder.Windows("good.cin")), nullptr);
}

}  // namespace
