/*
 * Draws edges, frame controls, focus rectangles, disabled text and pictures, icons and palette
 * colours on small GDI canvases, then checks single pixels or counts of a colour. The canvas
 * usually starts with a fill the drawing is not expected to produce, such as 0x123456, so
 * untouched pixels can be told from painted ones. Expected system colours are read at run time
 * through Sys, so those checks follow the current colour scheme. Tests that select a font or
 * palette put the old one back before deleting theirs, because GDI objects must not be deleted
 * while selected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GdiCanvas.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinIcon.h"
#include "win/WinPalette.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace {

using gdi_test::Canvas;

// A COLORREF keeps red in its lowest byte, while the canvas holds 0xRRGGBB, so the channels are
// swapped: RGB(10, 20, 30) becomes 0x0A141E.
uint32_t Sys(int index)
{
    const COLORREF c = GetSysColor(index);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST(DrawEdge, RaisedEdgesLightTopLeftAndDarkBottomRight)
{
    Canvas canvas(6, 6, 0);
    RECT r{0, 0, 6, 6};
    // BF_ADJUST shrinks r by the two-pixel edge on each side, from 0..6 to 2..4, and BF_MIDDLE
    // fills what remains, which is why (2, 2) has the face colour.
    ASSERT_TRUE(DrawEdge(canvas.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(canvas.at(0, 0), Sys(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.at(5, 5), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(5, 0), Sys(COLOR_3DDKSHADOW)) << "the bottom-right lines run the full length";
    EXPECT_EQ(canvas.at(1, 1), Sys(COLOR_3DHILIGHT));
    EXPECT_EQ(canvas.at(4, 4), Sys(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.at(2, 2), Sys(COLOR_3DFACE));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 4);
    // Clearing removes the raised edge, so a zero at (5, 5) below proves that the second call left
    // that corner alone.
    canvas.Fill(0);
    RECT sunken{0, 0, 6, 6};
    DrawEdge(canvas.dc(), &sunken, EDGE_SUNKEN, BF_TOP | BF_LEFT);
    EXPECT_EQ(canvas.at(0, 3), Sys(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.at(1, 3), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(5, 5), 0u) << "sides not asked for are not drawn";
    EXPECT_FALSE(DrawEdge(nullptr, &sunken, EDGE_SUNKEN, BF_RECT));
}

TEST(DrawFrameControl, CheckBoxesShowTheirStates)
{
    struct Case {
        UINT state;
        uint32_t mark, face;
    };
    // Sys leaves the top byte zero, so this marker can never equal a real colour.
    constexpr uint32_t kNone = 0xFFFFFFFF;
    const Case cases[] = {
        {DFCS_BUTTONCHECK | DFCS_CHECKED, Sys(COLOR_WINDOWTEXT), Sys(COLOR_WINDOW)},
        {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, Sys(COLOR_GRAYTEXT), Sys(COLOR_3DFACE)},
        {DFCS_BUTTONCHECK | DFCS_PUSHED, kNone, Sys(COLOR_3DFACE)},
        {DFCS_BUTTONCHECK, kNone, Sys(COLOR_WINDOW)},
    };
    for (const Case& c : cases) {
        Canvas canvas(13, 13, 0x123456);
        RECT r{0, 0, 13, 13};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, c.state));
        // This pixel lies inside the box but clear of the tick, so it shows the face even when the
        // box is checked.
        EXPECT_EQ(canvas.at(3, 2), c.face) << std::hex << c.state;
        EXPECT_EQ(canvas.at(0, 0), Sys(COLOR_3DSHADOW));
        // The tick gives at least 7 * 3 = 21 pixels. The count is a lower bound, since another
        // part of the box may share the mark's colour.
        if (c.mark == kNone)
            EXPECT_EQ(canvas.Count(Sys(COLOR_WINDOWTEXT)), 0) << std::hex << c.state;
        else
            EXPECT_GE(canvas.Count(c.mark), 21) << "a seven-column tick, three pixels thick";
    }
    Canvas radio(12, 12, 0x123456);
    RECT r{0, 0, 12, 12};
    ASSERT_TRUE(DrawFrameControl(radio.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
    EXPECT_EQ(radio.at(6, 6), Sys(COLOR_WINDOWTEXT)) << "the dot";
    EXPECT_EQ(radio.at(0, 0), 0x123456u) << "corners stay";
    EXPECT_EQ(radio.at(6, 0), Sys(COLOR_3DSHADOW));
    EXPECT_FALSE(DrawFrameControl(radio.dc(), &r, DFC_CAPTION, 0));
}

TEST(DrawFrameControl, PushedScrollArrowsMoveTheirGlyph)
{
    // Returns the first glyph pixel in reading order. Rows must be the outer loop: for an up arrow
    // the first hit is then the tip. A result of (-1, -1) means no pixel has the button text
    // colour.
    auto arrowTop = [](UINT state) {
        Canvas canvas(16, 16, 0);
        RECT r{0, 0, 16, 16};
        DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, state);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (canvas.at(x, y) == Sys(COLOR_BTNTEXT))
                    return POINT{x, y};
        return POINT{-1, -1};
    };
    const POINT normal = arrowTop(DFCS_SCROLLUP);
    const POINT pushed = arrowTop(DFCS_SCROLLUP | DFCS_PUSHED);
    ASSERT_GE(normal.x, 0);
    EXPECT_EQ(normal.x, 8) << "the tip is centred";
    EXPECT_EQ(pushed.x, normal.x + 1);
    EXPECT_EQ(pushed.y, normal.y + 1);
    EXPECT_EQ(arrowTop(DFCS_SCROLLUP | DFCS_INACTIVE).x, -1) << "inactive arrows are grey";
}

TEST(DrawFrameControl, MenuGlyphsAreBlackMasksOnWhite)
{
    // The caller colours them, so they must not depend on the system colours.
    Canvas check(13, 13, 0x123456);
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(check.dc(), &r, DFC_MENU, DFCS_MENUCHECK));
    EXPECT_GE(check.Count(0x000000), 21) << "a seven-column tick, three pixels thick";
    // Black and white together cover all 169 pixels, so nothing of the 0x123456 fill and no third
    // colour is left.
    EXPECT_EQ(check.Count(0x000000) + check.Count(0xFFFFFF), 13 * 13);

    Canvas arrow(13, 13, 0x123456);
    ASSERT_TRUE(DrawFrameControl(arrow.dc(), &r, DFC_MENU, DFCS_MENUARROW));
    // It points right: each column from the left to the tip is shorter than the one before.
    std::vector<int> heights;
    // Counts the black pixels of each column. Empty columns are skipped, so the margins around the
    // arrow do not break the falling order.
    for (int x = 0; x < 13; ++x) {
        int height = 0;
        for (int y = 0; y < 13; ++y)
            height += arrow.at(x, y) == 0x000000;
        if (height)
            heights.push_back(height);
    }
    // With fewer than two columns the loop below would compare nothing and pass.
    ASSERT_GE(heights.size(), 2u);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LT(heights[i], heights[i - 1]) << "column " << i;
    EXPECT_FALSE(DrawFrameControl(arrow.dc(), &r, DFC_MENU, 0x0002));
}

TEST(DrawFocusRect, DrawingTwiceRemovesIt)
{
    Canvas canvas(10, 8, 0xFFFFFF);
    const RECT r{1, 1, 9, 7};
    ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
    // The frame is 8 by 6, so its outline has 2 * 8 + 2 * 4 = 24 pixels, half of them inverted to
    // black.
    EXPECT_EQ(canvas.Count(0x000000), 12) << "every other pixel of the frame";
    EXPECT_NE(canvas.at(1, 1), canvas.at(2, 1));
    // The rectangle is drawn by XOR, so the same call inverts the same pixels back and all 10 * 8
    // are white again.
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_EQ(canvas.Count(0xFFFFFF), 80);
}

TEST(DrawState, DisabledTextIsEmbossedInHighlightAndShadow)
{
    Canvas canvas(40, 20, 0x123456);
    // A negative height asks for a character height of 16 rather than a cell height.
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, win::kFixedMetricTestFace);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    ASSERT_TRUE(DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("ab"), 0, 2, 2, 0, 0, DST_TEXT | DSS_DISABLED));
    EXPECT_EQ(canvas.Count(0x000000), 0);
    EXPECT_EQ(canvas.at(2, 3), Sys(COLOR_3DSHADOW)) << "the shape in the shadow colour";
    // Each letter covers 7 by 11 pixels, as the count below shows. The first one starts at x 2 and
    // ends at column 8, so column 9 can only show the shifted highlight.
    EXPECT_EQ(canvas.at(9, 4), Sys(COLOR_3DHILIGHT)) << "its highlight one pixel down and right";
    canvas.Fill(0x123456);
    DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("ab"), 0, 2, 2, 0, 0, DST_TEXT);
    EXPECT_EQ(canvas.Count(0x000000), 2 * 7 * 11);
    // The font has to leave the device context before it is deleted.
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(DrawState, ADisabledPictureKeepsItsDarkPartsAndDropsItsLightGround)
{
    // Columns of a picture on the classic grey ground: black, brown, white and the classic shadow grey.
    constexpr uint32_t kGround = 0xC0C0C0, kBlack = 0x000000, kBrown = 0x965A28, kWhite = 0xFFFFFF, kShadow = 0x808080;
    std::vector<uint32_t> pixels(8 * 4, kGround);
    for (int y = 0; y < 4; ++y) {
        pixels[y * 8 + 1] = kBlack;
        pixels[y * 8 + 3] = kBrown;
        pixels[y * 8 + 5] = kWhite;
        pixels[y * 8 + 6] = kShadow;
    }
    HBITMAP picture = CreateBitmap(8, 4, 1, 32, pixels.data());
    constexpr uint32_t kTarget = 0x123456;
    Canvas canvas(12, 8, kTarget);
    // The picture lands at (2, 2), so its column c on its second row is canvas pixel (2 + c, 3).
    // The first row would not do, as the highlight starts one row lower.
    ASSERT_TRUE(DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(picture), 0, 2, 2, 0, 0,
                           DST_BITMAP | DSS_DISABLED));
    struct Case {
        int column;  // of the picture
        uint32_t shown;  // on its second row
        const char* what;
    };
    const Case cases[] = {
        {0, kTarget, "the grey ground leaves no mark"},
        {1, Sys(COLOR_3DSHADOW), "black is the shape"},
        {2, Sys(COLOR_3DHILIGHT), "the shape's highlight, one pixel down and right"},
        {3, Sys(COLOR_3DSHADOW), "a dark colour is the shape"},
        {5, kTarget, "white leaves no mark"},
        {6, Sys(COLOR_3DSHADOW), "the shadow grey is the shape"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.at(2 + c.column, 3), c.shown) << c.what;
    DeleteObject(picture);
}

TEST(Icons, TheMaskKeepsTheBackgroundAndTheColourIsXoredIn)
{
    // Left column transparent (mask 1, colour black), right column red (mask 0).
    const BYTE maskRows[2][2] = {{0x80, 0}, {0x80, 0}};
    // Rows of a monochrome bitmap are padded to 16 bits, hence two bytes each. 0x80 sets just the
    // leftmost pixel.
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskRows);
    Canvas colour(2, 2, 0);
    colour.at(1, 0) = colour.at(1, 1) = 0xFF0000;
    ICONINFO info{TRUE, 0, 0, mask, colour.bitmap()};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(mask);  // the icon keeps its own copies
    Canvas target(4, 4, 0x00FF00);
    // Zero sizes without DI_DEFAULTSIZE mean the icon's own 2 by 2, covering (1, 1) to (2, 2).
    // Each pixel is (target AND mask) XOR colour: green stays on the left, and on the right green
    // is masked to black and becomes red.
    ASSERT_TRUE(DrawIconEx(target.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(target.at(1, 1), 0x00FF00u);
    EXPECT_EQ(target.at(2, 2), 0xFF0000u);
    EXPECT_EQ(target.at(3, 3), 0x00FF00u);
    // At 4 by 4 each icon pixel covers a 2 by 2 block, so columns 0 and 1 stay transparent and
    // columns 2 and 3 turn red.
    ASSERT_TRUE(DrawIconEx(target.dc(), 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL)) << "stretched";
    EXPECT_EQ(target.at(3, 0), 0xFF0000u);
    EXPECT_EQ(target.at(0, 3), 0x00FF00u);
    ICONINFO back{};
    // GetIconInfo hands out new bitmaps that the caller owns, so both are deleted here.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_NE(back.hbmMask, nullptr);
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(target.dc(), 0, 0, icon)) << "stale";
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST(Palettes, NameColoursOnATrueColourTarget)
{
    // LOGPALETTE declares room for a single entry. The member placed right after it holds the
    // second, so CreatePalette can read two in a row.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[1];
    } logical{{0x300, 2, {{10, 20, 30, 0}}}, {{200, 100, 50, 0}}};
    HPALETTE palette = CreatePalette(&logical.header);
    ASSERT_NE(palette, nullptr);
    Canvas canvas(2, 1, 0);
    HPALETTE old = SelectPalette(canvas.dc(), palette, FALSE);
    EXPECT_NE(old, nullptr);
    // A true-colour target has no system palette to remap, so no entries change.
    EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
    SetPixel(canvas.dc(), 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(canvas.at(0, 0), 0xC86432u);
    // Entry 1 is off by 10 in each channel, entry 0 by 180, 70 and 30.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(190, 90, 60)), 1u);
    EXPECT_FALSE(DeleteObject(palette)) << "selected";
    // Selecting the old palette releases this one, so the same DeleteObject call that just failed
    // now succeeds.
    SelectPalette(canvas.dc(), old, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
    HPALETTE halftone = CreateHalftonePalette(nullptr);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetPaletteEntries(halftone, 0, 256, entries), 256u);
    DeleteObject(halftone);
}

}  // namespace
