/*
 * Checks the two picture helpers, scaling and icon making, on tiny bitmaps whose every pixel is
 * known. MakeBitmap builds the input, the helper under test returns a new GDI object, and PixelsOf
 * turns that into top-down RGB triples, so pixel (x, y) starts at byte 3 * (y * width + x). The
 * tests delete what they make and what they are given back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "BitmapPixels.h"
#include "hvshlext/HvShlExtPictures.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"

namespace {

using shell_fixtures::PixelAt;
using shell_fixtures::PixelsOf;
using shell_fixtures::Rgb;

// A 32-bit bitmap of the given pixels, rows top-down as 0x00RRGGBB.
HBITMAP MakeBitmap(int width, int height, const uint32_t* rgb)
{
    // CreateBitmap takes 32-bit pixels as blue, green, red and a spare byte, so 0xFF0000 goes in
    // as 00 00 FF 00. Four bytes a pixel leave no row padding to add.
    std::string bits;
    for (int i = 0; i < width * height; ++i) {
        bits += static_cast<char>(rgb[i] & 0xFF);
        bits += static_cast<char>((rgb[i] >> 8) & 0xFF);
        bits += static_cast<char>((rgb[i] >> 16) & 0xFF);
        bits += '\0';
    }
    return CreateBitmap(width, height, 1, 32, bits.data());
}


TEST(ScaleBitmap, StretchesTheWholeSourceToTheTargetAveragingItsPixels)
{
    EXPECT_EQ(HvShlExtScaleBitmap(nullptr, 4, 4, 8, 8), nullptr);

    // Left half black, right half white: squeezed to one column the halves average to grey;
    // stretched to 96 x 96 the proportions are given up and no band is left empty.
    const uint32_t halves[] = {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF};
    HBITMAP source = MakeBitmap(4, 2, halves);
    const auto before = PixelsOf(source);

    HBITMAP column = HvShlExtScaleBitmap(source, 4, 2, 1, 1);
    const auto grey = PixelsOf(column);
    ASSERT_EQ(grey.width, 1);
    // The mean of 0 and 255 is 127.5, so the tolerance admits either rounding. Without the cast a
    // signed char would make 128 negative.
    EXPECT_NEAR(static_cast<unsigned char>(grey.rgb[0]), 128, 2);

    HBITMAP square = HvShlExtScaleBitmap(source, 4, 2, 96, 96);
    const auto stretched = PixelsOf(square);
    ASSERT_EQ(stretched.width, 96);
    ASSERT_EQ(stretched.height, 96);
    EXPECT_EQ(stretched.rgb.substr(0, 3), Rgb(0, 0, 0)) << "top left";
    EXPECT_EQ(stretched.rgb.substr(3 * (96 * 96 - 1), 3), Rgb(255, 255, 255)) << "bottom right";

    EXPECT_EQ(PixelsOf(source).rgb, before.rgb) << "the source stays as it was";
    DeleteObject(column);
    DeleteObject(square);
    DeleteObject(source);
}

TEST(BitmapToIcon, OpaqueSquareWithTheOverlayUnscaledAtTheLowerLeft)
{
    EXPECT_EQ(HvShlExtBitmapToIcon(nullptr, 32, nullptr), nullptr);

    const uint32_t blue[] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    const uint32_t mark[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};  // 3 x 2
    HBITMAP picture = MakeBitmap(2, 2, blue);
    HBITMAP overlay = MakeBitmap(3, 2, mark);
    HICON icon = HvShlExtBitmapToIcon(picture, 20, overlay);
    ASSERT_NE(icon, nullptr);

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    const auto colour = PixelsOf(info.hbmColor);
    const auto mask = PixelsOf(info.hbmMask);
    ASSERT_EQ(colour.width, 20);
    ASSERT_EQ(colour.height, 20);
    EXPECT_EQ(mask.rgb, std::string(mask.rgb.size(), '\0')) << "an all-black mask: nothing shows through";
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The 3 x 2 overlay covers columns 0 to 2 of rows 18 and 19: (0, 18) takes mark[0] and
            // (2, 19) takes mark[5].
            const bool marked = x < 3 && y >= 18;
            const uint32_t want = marked ? mark[(y - 18) * 3 + x] : 0x0000FF;
            EXPECT_EQ(colour.rgb.substr(3 * (y * 20 + x), 3),
                      Rgb(static_cast<int>(want >> 16), static_cast<int>((want >> 8) & 0xFF), static_cast<int>(want & 0xFF)))
                << x << ", " << y;
        }
    // GetIconInfo hands out copies of both bitmaps, which DestroyIcon does not free.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    DeleteObject(picture);
    DeleteObject(overlay);
}

}  // namespace
