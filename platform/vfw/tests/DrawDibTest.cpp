/*
 * Draws small hand-built pictures into a memory bitmap through the DrawDib calls and compares
 * single pixels with exact colours. A test opens a drawing handle, takes the destination from
 * Target and the source from Picture or a packed byte buffer, draws, and reads the result straight
 * from the bitmap's memory. Targets start out white, a colour none of the source pictures holds,
 * so a pixel the call left alone can be told from one it drew.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vfw/DrawDib.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"

namespace {

// A memory context over a top-down 32-bit DIB section, its pixels 0x00RRGGBB.
class Target {
public:
    Target(int width, int height, uint32_t fill) : m_width(width)
    {
        BITMAPINFO info{};
        // The negative height makes row 0 the top row in memory. At 32 bits a row needs no
        // padding, so at() can index with y * m_width + x.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pixels = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        // The context's first bitmap is kept, since the destructor has to put it back before it
        // can delete this one.
        m_previous = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < width * height; ++i)
            m_pixels[i] = fill;
    }
    ~Target()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back in first.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }
    // The mask drops the unused top byte, so that whatever a drawing call leaves there cannot
    // upset a comparison.
    uint32_t at(int x, int y) const { return m_pixels[y * m_width + x] & 0xFFFFFF; }

private:
    int m_width;
    HBITMAP m_bitmap;
    HDC m_dc;
    HGDIOBJ m_previous;
    uint32_t* m_pixels = nullptr;
};

// A bottom-up 24-bit picture from rows of 0x00RRGGBB given top first.
struct Picture {
    // Each row must hold at least width colours, as the loop indexes them without a check.
    Picture(int width, const std::vector<std::vector<uint32_t>>& rowsFromTop)
    {
        const int height = int(rowsFromTop.size());
        // DIB rows are padded to a multiple of 4 bytes: a width of 1 takes 3 bytes and gets a
        // stride of 4, a width of 4 takes 12 and stays at 12.
        const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
        header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bits.assign(stride * size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Bottom-up storage puts the top row last: with a height of 3, y = 0 lands in
                // stored row 2.
                unsigned char* pixel = &bits[size_t(height - 1 - y) * stride + size_t(x) * 3];
                const uint32_t rgb = rowsFromTop[size_t(y)][size_t(x)];
                // A 24-bit DIB stores blue first, then green, then red.
                pixel[0] = rgb & 0xFF, pixel[1] = (rgb >> 8) & 0xFF, pixel[2] = (rgb >> 16) & 0xFF;
            }
    }
    BITMAPINFOHEADER header;
    std::vector<unsigned char> bits;
};

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kBlack = 0, kWhite = 0xFFFFFF;

TEST(DrawDib, HalftoneAveragesWhatAShrinkMergesAndThePlainStretchDropsIt)
{
    // Shrinking 4 x 2 to 2 x 1 merges a 2 x 2 block into each target pixel. The left block has two
    // red and two black pixels, so its red averages (255 + 0 + 255 + 0) / 4 = 127.5, expected as
    // 0x80. The right block is all blue and stays blue either way.
    Picture picture(4, {{kRed, kBlack, kBlue, kBlue}, {kRed, kBlack, kBlue, kBlue}});
    HDRAWDIB drawDib = DrawDibOpen();
    ASSERT_NE(drawDib, nullptr);
    struct Case {
        UINT flags;
        uint32_t left, right;
    };
    const Case cases[] = {
        {DDF_HALFTONE, 0x800000, kBlue},  // red and black, two rows of each, give dark red
        {0, kRed, kBlue},  // a plain stretch keeps one of the merged pixels
    };
    for (const Case& c : cases) {
        // A new context per case starts with the default stretch mode, which the last check of the
        // loop relies on.
        Target target(2, 1, kWhite);
        ASSERT_TRUE(DrawDibDraw(drawDib, target.dc(), 0, 0, 2, 1, &picture.header, picture.bits.data(), 0, 0, 4, 2, c.flags));
        EXPECT_EQ(target.at(0, 0), c.left) << "flags " << c.flags;
        EXPECT_EQ(target.at(1, 0), c.right) << "flags " << c.flags;
        // The drawing leaves the context's own stretch mode.
        EXPECT_EQ(GetStretchBltMode(target.dc()), BLACKONWHITE);
    }
    EXPECT_TRUE(DrawDibClose(drawDib));
}

TEST(DrawDib, SourceRowsCountFromTheTopAndSizesOfMinusOneTakeThePicture)
{
    // Red is the top row but is stored last, so a draw that counted source rows in memory order
    // would show blue for row 0.
    Picture picture(1, {{kRed}, {kGreen}, {kBlue}});
    HDRAWDIB drawDib = DrawDibOpen();
    Target target(4, 4, kWhite);
    // The top row, stretched to 2 x 2 at (1, 1).
    ASSERT_TRUE(DrawDibDraw(drawDib, target.dc(), 1, 1, 2, 2, &picture.header, picture.bits.data(), 0, 0, 1, 1,
                            DDF_HALFTONE));
    // The 2 x 2 destination covers (1, 1) to (2, 2). Both its corners must be red, and the pixels
    // diagonally outside them must still be white.
    EXPECT_EQ(target.at(1, 1), kRed);
    EXPECT_EQ(target.at(2, 2), kRed);
    EXPECT_EQ(target.at(0, 0), kWhite);
    EXPECT_EQ(target.at(3, 3), kWhite);
    // The whole picture at its own size.
    ASSERT_TRUE(DrawDibDraw(drawDib, target.dc(), 3, 0, -1, -1, &picture.header, picture.bits.data(), 0, 0, -1, -1, 0));
    // With -1 for the sizes the 1 x 3 picture fills column 3, rows 0 to 2, in its top-first order.
    EXPECT_EQ(target.at(3, 0), kRed);
    EXPECT_EQ(target.at(3, 1), kGreen);
    EXPECT_EQ(target.at(3, 2), kBlue);
    DrawDibClose(drawDib);
}

TEST(DrawDib, APackedPictureWithoutBitsIsReadAfterItsColourTable)
{
    // 8 bits, two colours: the header, the table, one row of two pixels padded to 4 bytes.
    std::vector<unsigned char> packed(sizeof(BITMAPINFOHEADER) + 2 * 4 + 4);
    // The colour count of 2 tells where the pixels begin: 40 bytes of header plus 2 * 4 of table
    // put them at offset 48. A count of 0 would mean a full table of 256 entries at this depth.
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    std::memcpy(packed.data(), &header, sizeof header);
    // RGBQUAD lists blue, green, red, so the first entry is green and the second blue.
    const RGBQUAD table[2] = {{0x00, 0xFF, 0x00, 0}, {0xFF, 0x00, 0x00, 0}};  // green, blue
    std::memcpy(&packed[sizeof header], table, sizeof table);
    // The indices run against the table's order, so the expected blue, green shows that the pixels
    // went through the table.
    packed[sizeof header + sizeof table] = 1;
    packed[sizeof header + sizeof table + 1] = 0;
    HDRAWDIB drawDib = DrawDibOpen();
    Target target(2, 1, kWhite);
    ASSERT_TRUE(DrawDibDraw(drawDib, target.dc(), 0, 0, -1, -1, reinterpret_cast<BITMAPINFOHEADER*>(packed.data()),
                            nullptr, 0, 0, -1, -1, DDF_HALFTONE));
    EXPECT_EQ(target.at(0, 0), kBlue);
    EXPECT_EQ(target.at(1, 0), kGreen);
    DrawDibClose(drawDib);
}

TEST(DrawDib, RefusesWhatItCannotDrawAndDrawsNothingThen)
{
    Picture picture(2, {{kRed, kRed}, {kRed, kRed}});
    // The copy differs in the sign of its height alone, which marks a DIB as top-down.
    Picture topDown = picture;
    topDown.header.biHeight = -2;
    HDRAWDIB drawDib = DrawDibOpen();
    // This handle is closed before the cases run, to serve as a stale one; closing it a second
    // time must fail too.
    HDRAWDIB closed = DrawDibOpen();
    ASSERT_TRUE(DrawDibClose(closed));
    EXPECT_FALSE(DrawDibClose(closed));
    Target target(2, 2, kWhite);
    struct Case {
        const char* what;
        HDRAWDIB drawDib;
        HDC dc;
        BITMAPINFOHEADER* header;
        int xSrc, ySrc, dxSrc, dySrc;
        UINT flags;
    };
    // The rows start from a valid 2 x 2 draw and spoil one thing. For the right edge, xSrc 1 plus
    // dxSrc 2 reaches 3 in a picture 2 wide. No draw on this handle has succeeded before the
    // DDF_UPDATE row, so there is no picture to repeat.
    const Case cases[] = {
        {"closed handle", closed, target.dc(), &picture.header, 0, 0, 2, 2, 0},
        {"handle of another kind", target.dc(), target.dc(), &picture.header, 0, 0, 2, 2, 0},
        {"no context", drawDib, nullptr, &picture.header, 0, 0, 2, 2, 0},
        {"no header", drawDib, target.dc(), nullptr, 0, 0, 2, 2, 0},
        {"top-down picture", drawDib, target.dc(), &topDown.header, 0, 0, 2, 2, 0},
        {"source past the right edge", drawDib, target.dc(), &picture.header, 1, 0, 2, 2, 0},
        {"source past the bottom", drawDib, target.dc(), &picture.header, 0, 1, 2, 2, 0},
        {"source before the top", drawDib, target.dc(), &picture.header, 0, -1, 2, 2, 0},
        {"empty source", drawDib, target.dc(), &picture.header, 0, 0, 0, 2, 0},
        {"redraw of a picture not kept", drawDib, target.dc(), &picture.header, 0, 0, 2, 2, DDF_UPDATE},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DrawDibDraw(c.drawDib, c.dc, 0, 0, 2, 2, c.header, picture.bits.data(), c.xSrc, c.ySrc, c.dxSrc,
                                 c.dySrc, c.flags))
            << c.what;
    // DDF_DONTDRAW succeeds yet must leave the pixels alone, so the loop below checks this call
    // together with the refused ones.
    EXPECT_TRUE(DrawDibDraw(drawDib, target.dc(), 0, 0, 2, 2, &picture.header, picture.bits.data(), 0, 0, 2, 2,
                            DDF_DONTDRAW));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(target.at(x, y), kWhite) << x << "," << y;
    DrawDibClose(drawDib);
}

}  // namespace
