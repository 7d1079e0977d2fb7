/*
 * Draws with the GDI functions on small in-memory canvases and compares the pixels, from
 * rectangles, lines and curves to brushes, regions, clipping and coordinate origins. Most tests
 * make a Canvas, put a pen and brush into its device context through Tools, draw, and then read
 * the result as a picture, a count of one colour or single pixels. In a picture # marks the pixels
 * of the colour asked for and each row ends with a line break. System colours are shared by the
 * whole process, so the test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include "GdiCanvas.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace {

using gdi_test::Canvas;

// Canvas pixels are 0xRRGGBB, while RGB() builds a COLORREF with red in the lowest byte. RGB(255,
// 0, 0) is therefore 0x0000FF as a brush colour but kRed, 0xFF0000, when read from the canvas.
constexpr uint32_t kShapeWhite = 0xFFFFFF;
constexpr uint32_t kShapeBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;

// Selects a pen and a brush for the life of the object.
class Tools {
public:
    // Takes ownership of the pen and the brush, so callers can pass freshly created ones and
    // forget them. Declare it after its Canvas: it must be destroyed while the context still
    // exists.
    Tools(HDC dc, HPEN pen, HBRUSH brush) : m_dc(dc), m_pen(pen), m_brush(brush)
    {
        m_oldPen = SelectObject(dc, pen);
        m_oldBrush = SelectObject(dc, brush);
    }
    ~Tools()
    {
        // The old objects go back first, because DeleteObject refuses a pen that is still selected
        // in a context.
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(m_pen);
        DeleteObject(m_brush);
    }

private:
    HDC m_dc;
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen, m_oldBrush;
};

TEST(Rectangle, CoversItsLeftAndTopEdgesButNotItsRightAndBottom)
{
    Canvas canvas(8, 8, kShapeWhite);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreateSolidBrush(RGB(255, 0, 0)));
    // Right and bottom are exclusive, so the figure covers columns and rows 2 to 5. The outline
    // takes 12 of these 16 pixels and the brush the 4 inside.
    ASSERT_TRUE(Rectangle(canvas.dc(), 2, 2, 6, 6));
    EXPECT_EQ(canvas.Picture(kShapeBlack),
              "........\n"
              "........\n"
              "..####..\n"
              "..#..#..\n"
              "..#..#..\n"
              "..####..\n"
              "........\n"
              "........\n");
    EXPECT_EQ(canvas.Count(kRed), 4);
}

TEST(Rectangle, NullPenFillsOnePixelLessAndInsideFramePensStayInside)
{
    Canvas canvas(8, 8, kShapeWhite);
    {
        Tools tools(canvas.dc(), CreatePen(PS_NULL, 1, 0), CreateSolidBrush(RGB(255, 0, 0)));
        Rectangle(canvas.dc(), 2, 2, 6, 6);
        // A row is 8 characters and a line break, so this skips two rows and compares the next
        // four. Without an outline the fill covers 3 by 3 pixels, from 2 to 4.
        EXPECT_EQ(canvas.Picture(kRed).substr(9 * 2, 9 * 4), "..###...\n..###...\n..###...\n........\n");
    }
    canvas.Fill(kShapeWhite);
    {
        Tools tools(canvas.dc(), CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0)), CreateSolidBrush(RGB(255, 0, 0)));
        // The box is 6 by 6 pixels. Two pixels of pen on each side, all within the box, leave 2 by
        // 2 for the brush.
        Rectangle(canvas.dc(), 1, 1, 7, 7);
        EXPECT_EQ(canvas.Picture(kShapeBlack),
                  "........\n"
                  ".######.\n"
                  ".######.\n"
                  ".##..##.\n"
                  ".##..##.\n"
                  ".######.\n"
                  ".######.\n"
                  "........\n");
        EXPECT_EQ(canvas.Count(kRed), 4);
    }
    canvas.Fill(kShapeWhite);
    {
        // The same pen without the inside-frame style straddles the edge.
        Tools tools(canvas.dc(), CreatePen(PS_SOLID, 2, RGB(0, 0, 0)), CreateSolidBrush(RGB(255, 0, 0)));
        Rectangle(canvas.dc(), 2, 2, 7, 7);
        // The stroke is centred on the edge at 2 and so also covers row and column 1, outside the
        // box.
        EXPECT_EQ(canvas.Picture(kShapeBlack).substr(0, 9 * 2), "........\n.######.\n");
    }
}

TEST(LineTo, LeavesOutTheLastPixelAndMovesTheCurrentPosition)
{
    Canvas canvas(8, 4, kShapeWhite);
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    // No pen is selected here; a fresh context draws with the stock black pen.
    ASSERT_TRUE(LineTo(canvas.dc(), 5, 1));
    LineTo(canvas.dc(), 5, 3);
    EXPECT_EQ(canvas.Picture(kShapeBlack),
              "........\n"
              ".#####..\n"
              ".....#..\n"
              "........\n")
        << "(5,1) is left out of the first line and starts the second";
    POINT position{};
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 3);
}

TEST(LineTo, DottedPensAlternateThreeOnThreeOff)
{
    Canvas canvas(14, 1, kShapeWhite);
    // LineTo uses only the pen; the brush is there because Tools takes both.
    Tools tools(canvas.dc(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)), CreateSolidBrush(0));
    // Leaves the gaps between the dots unpainted instead of filling them with the background
    // colour.
    SetBkMode(canvas.dc(), TRANSPARENT);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 14, 0);
    EXPECT_EQ(canvas.Picture(kShapeBlack), "###...###...##\n");
}

TEST(Rop2, XorTwiceRestoresAndNotXorPenInvertsTheBackground)
{
    Canvas canvas(16, 16, 0x336699);
    // One odd pixel shows that XOR restores whatever was there, not just a uniform background.
    canvas.at(3, 3) = kRed;
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 3, RGB(10, 200, 30)), CreateHatchBrush(HS_DIAGCROSS, RGB(1, 2, 3)));
    SetROP2(canvas.dc(), R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        Ellipse(canvas.dc(), 1, 1, 15, 12);
        MoveToEx(canvas.dc(), 0, 15, nullptr);
        LineTo(canvas.dc(), 15, 0);
        // After the first pass more than 40 pixels must have changed; otherwise drawing nothing at
        // all would pass the check below.
        if (pass == 0) {
            EXPECT_LT(canvas.Count(0x336699), 16 * 16 - 40);
        }
    }
    // Applying the same XOR twice cancels out, even where the line crosses the ellipse. All pixels
    // but the red one are background again.
    EXPECT_EQ(canvas.Count(0x336699), 16 * 16 - 1);
    EXPECT_EQ(canvas.at(3, 3), kRed);

    Canvas split(2, 1, kShapeWhite);
    split.at(1, 0) = kShapeBlack;
    SetROP2(split.dc(), R2_NOTXORPEN);
    MoveToEx(split.dc(), 0, 0, nullptr);
    // The end point (2, 0) is left out, so the line covers exactly the two pixels.
    LineTo(split.dc(), 2, 0);  // black pen
    EXPECT_EQ(split.at(0, 0), kShapeBlack) << "~(black ^ white)";
    EXPECT_EQ(split.at(1, 0), kShapeWhite) << "~(black ^ black)";
}

TEST(Polygon, WindingStarFillsItsCentreAndAlternateDoesNot)
{
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const POINT star[5] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas canvas(40, 40, kShapeWhite);
        // With a null pen only the fill rule decides which pixels turn red.
        Tools tools(canvas.dc(), CreatePen(PS_NULL, 1, 0), CreateSolidBrush(RGB(255, 0, 0)));
        SetPolyFillMode(canvas.dc(), mode);
        ASSERT_TRUE(Polygon(canvas.dc(), star, 5));
        // Compares two truth values: the centre must be red with WINDING and must not be red with
        // ALTERNATE. The point of the star is wound once and is filled in both modes.
        EXPECT_EQ(canvas.at(20, 22) == kRed, mode == WINDING) << "centre, mode " << mode;
        EXPECT_EQ(canvas.at(20, 6), kRed) << "a point";
    }
}

TEST(Ellipse, IsSymmetricAndTouchesItsBox)
{
    Canvas canvas(9, 7, kShapeWhite);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreateSolidBrush(RGB(255, 0, 0)));
    // The box covers columns 1 to 7 and rows 1 to 5, so column 4 is the mirror axis and x pairs
    // with 8 - x.
    Ellipse(canvas.dc(), 1, 1, 8, 6);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(canvas.at(x, y), canvas.at(8 - x, y)) << x << "," << y;
    EXPECT_EQ(canvas.at(4, 1), kShapeBlack) << "top";
    EXPECT_EQ(canvas.at(1, 3), kShapeBlack) << "left";
    EXPECT_EQ(canvas.at(7, 3), kShapeBlack) << "right edge is column 7";
    EXPECT_EQ(canvas.at(4, 5), kShapeBlack) << "bottom edge is row 5";
    EXPECT_EQ(canvas.at(4, 3), kRed);
    EXPECT_EQ(canvas.at(8, 3), kShapeWhite);
    EXPECT_EQ(canvas.at(1, 1), kShapeWhite) << "corner";
}

TEST(Arc, RunsCounterclockwiseFromStartToEnd)
{
    Canvas canvas(21, 21, kShapeWhite);
    // From the right (3 o'clock) to the top (12 o'clock): the upper right quarter.
    ASSERT_TRUE(Arc(canvas.dc(), 0, 0, 21, 21, 20, 10, 10, 0));
    // The centre is (10, 10); its row and column belong to the quarter because the arc starts and
    // ends on them.
    int upperRight = 0, elsewhere = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (canvas.at(x, y) == kShapeBlack)
                (x >= 10 && y <= 10 ? upperRight : elsewhere) += 1;
    EXPECT_GT(upperRight, 10);
    EXPECT_EQ(elsewhere, 0);
    canvas.Fill(kShapeWhite);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreateSolidBrush(RGB(255, 0, 0)));
    ASSERT_TRUE(Pie(canvas.dc(), 0, 0, 21, 21, 20, 10, 10, 0));
    // Four pixels right of the centre and four above it, well within the radius of about 10.
    EXPECT_EQ(canvas.at(14, 6), kRed) << "inside the pie";
    EXPECT_EQ(canvas.at(6, 14), kShapeWhite) << "outside the pie";
    EXPECT_EQ(canvas.at(15, 10), kShapeBlack) << "radius along the start";
}

TEST(FillRect, UsesTheBrushAloneAndSystemColourIndices)
{
    Canvas canvas(4, 4, kShapeBlack);
    // Set to show that FillRect ignores it. With XOR the white fill further down would turn the 4
    // red pixels into 0x00FFFF and leave only 12 white ones.
    SetROP2(canvas.dc(), R2_XORPEN);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{1, 1, 3, 3};
    EXPECT_TRUE(FillRect(canvas.dc(), &r, brush));
    EXPECT_EQ(canvas.Count(kRed), 4) << "the binary raster operation does not apply";
    const RECT all{0, 0, 4, 4};
    // A system colour can stand in for a brush handle as its index plus one, which keeps index 0
    // apart from a null handle.
    FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(5 + 1)));  // COLOR_WINDOW + 1
    EXPECT_EQ(canvas.Count(kShapeWhite), 16);
    FrameRect(canvas.dc(), &all, brush);
    // The frame is one pixel wide: 16 pixels less the 2 by 2 in the middle.
    EXPECT_EQ(canvas.Count(kRed), 12);
    InvertRect(canvas.dc(), &all);
    // Only the 4 white pixels in the middle invert to black; the red frame becomes 0x00FFFF.
    EXPECT_EQ(canvas.Count(kShapeBlack), 4);
    // A device context handle is not a brush, so the call fails.
    EXPECT_FALSE(FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(canvas.dc())));
    DeleteObject(brush);
}

TEST(SetSysColors, ChangesTheColourAndItsBrush)
{
    const COLORREF previous = GetSysColor(COLOR_WINDOW);
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    const INT elements[] = {COLOR_WINDOW, 99};
    const COLORREF values[] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    // The valid first entry must not take effect either: one bad index rejects the whole list.
    EXPECT_FALSE(SetSysColors(2, elements, values)) << "an index without a colour";
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), previous) << "nothing changed";
    ASSERT_TRUE(SetSysColors(1, elements, values));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 0, 0));
    // The brush handle stays the same and only its colour changes, so handles fetched earlier
    // paint in the new colour.
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush);
    Canvas canvas(2, 2, kShapeBlack);
    const RECT all{0, 0, 2, 2};
    FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(canvas.Count(kRed), 4);
    // Other tests in this process rely on the window colour, such as the FillRect test that
    // expects it to be white.
    SetSysColors(1, elements, &previous);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), previous);
}

TEST(Brush, HatchesFollowTheBrushOrigin)
{
    Canvas canvas(8, 2, kShapeWhite);
    HBRUSH brush = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
    const RECT r{0, 0, 8, 1};
    SetBkMode(canvas.dc(), TRANSPARENT);
    FillRect(canvas.dc(), &r, brush);
    SetBrushOrgEx(canvas.dc(), 2, 0, nullptr);
    const RECT second{0, 1, 8, 2};
    FillRect(canvas.dc(), &second, brush);
    // The hatch line falls on column 4 of the pattern. Moving the origin by 2 puts it on column 6,
    // while the row filled earlier keeps its pixels.
    EXPECT_EQ(canvas.Picture(kShapeBlack), "....#...\n......#.\n");
    DeleteObject(brush);
}

TEST(Region, XorAndDiffOfOverlappingRectangles)
{
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    // CombineRgn replaces the contents of an existing region, so the target has to be created
    // first, even if empty.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(result, 0, 0));
    // The squares share columns and rows 2 to 3, and XOR drops what is in both.
    EXPECT_FALSE(PtInRegion(result, 2, 2));
    EXPECT_FALSE(PtInRegion(result, 3, 3));
    EXPECT_TRUE(PtInRegion(result, 5, 5));
    RECT box{};
    EXPECT_EQ(GetRgnBox(result, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 6);

    EXPECT_EQ(CombineRgn(result, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(result, 3, 1));
    EXPECT_FALSE(PtInRegion(result, 3, 3));
    // The overlap is a single rectangle, hence SIMPLEREGION, where XOR and DIFF leave shapes that
    // need several.
    EXPECT_EQ(CombineRgn(result, a, b, RGN_AND), SIMPLEREGION);
    HRGN expected = CreateRectRgn(2, 2, 4, 4);
    EXPECT_TRUE(EqualRgn(result, expected));
    EXPECT_EQ(CombineRgn(result, a, a, RGN_DIFF), NULLREGION);
    // RGN_COPY uses only the first source, so the second may be null.
    EXPECT_EQ(CombineRgn(result, a, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(result, a, reinterpret_cast<HRGN>(b + 1000), RGN_OR), ERROR);
    for (HRGN r : {a, b, result, expected})
        DeleteObject(r);
    EXPECT_FALSE(PtInRegion(a, 1, 1)) << "stale";
}

TEST(Region, EdgesAndReversedCorners)
{
    HRGN r = CreateRectRgn(10, 10, 2, 2);  // put in order
    struct Case {
        int x, y;
        bool inside;
    };
    // With the corners in order the region runs from 2 up to but not including 10: 9 is inside and
    // 10 is outside.
    const Case cases[] = {{2, 2, true}, {9, 9, true}, {10, 9, false}, {9, 10, false}, {1, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(r, c.x, c.y) != 0, c.inside) << c.x << "," << c.y;
    // Starts at column 10, where the region has already ended, so they touch without sharing a
    // pixel.
    const RECT touching{10, 0, 20, 20};
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_EQ(OffsetRgn(r, -2, -2), SIMPLEREGION);
    // After the shift the region starts at (0, 0).
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    HRGN ellipse = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 5, 5));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    HRGN round = CreateRoundRectRgn(0, 0, 10, 10, 6, 6);
    // The rounding cuts off the corner pixel but leaves the middle of the top edge.
    EXPECT_TRUE(PtInRegion(round, 5, 0));
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    for (HRGN h : {r, ellipse, round})
        DeleteObject(h);
}

TEST(Region, PaintingFramingAndInvertingARegion)
{
    Canvas canvas(8, 8, kShapeWhite);
    HRGN region = CreateRectRgn(1, 1, 7, 7);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(FrameRgn(canvas.dc(), region, red, 2, 1));
    EXPECT_EQ(canvas.Picture(kRed).substr(0, 9 * 3), "........\n.######.\n.##..##.\n") << "2 wide, 1 high";
    HGDIOBJ old = SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    SetViewportOrgEx(canvas.dc(), 1, 0, nullptr);  // regions drawn are logical
    HRGN dot = CreateRectRgn(0, 0, 1, 1);
    ASSERT_TRUE(PaintRgn(canvas.dc(), dot));
    // The viewport origin moves logical (0, 0) to device (1, 0). PaintRgn fills with the brush
    // selected in the context.
    EXPECT_EQ(canvas.at(1, 0), kShapeBlack);
    ASSERT_TRUE(InvertRgn(canvas.dc(), dot));
    EXPECT_EQ(canvas.at(1, 0), kShapeWhite);
    EXPECT_FALSE(FillRgn(canvas.dc(), dot, nullptr));
    // A frame without width is refused.
    EXPECT_FALSE(FrameRgn(canvas.dc(), region, red, 0, 1));
    // Selects the earlier brush again, so the context is left as it was found.
    SelectObject(canvas.dc(), old);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(region), static_cast<HGDIOBJ>(dot), static_cast<HGDIOBJ>(red)})
        DeleteObject(o);
}

TEST(Clipping, AClipRegionLimitsFillRectAndIsSavedWithTheState)
{
    Canvas canvas(8, 8, kShapeWhite);
    HRGN clip = CreateRectRgn(2, 2, 5, 5);
    EXPECT_EQ(SelectClipRgn(canvas.dc(), clip), SIMPLEREGION);
    DeleteObject(clip);  // the context keeps its own copy
    const int saved = SaveDC(canvas.dc());
    EXPECT_EQ(ExcludeClipRect(canvas.dc(), 2, 2, 3, 3), COMPLEXREGION);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 8, 8};
    FillRect(canvas.dc(), &all, brush);
    // The clip is 3 by 3 pixels, and excluding (2, 2) leaves 8.
    EXPECT_EQ(canvas.Count(kRed), 8);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), COMPLEXREGION);
    // The clip box is the bounding rectangle, so the missing corner pixel does not shrink it.
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_TRUE(RestoreDC(canvas.dc(), saved));
    FillRect(canvas.dc(), &all, brush);
    // Restoring brings back the clip as it was at SaveDC, all 9 pixels. The red left by the first
    // fill lies within them.
    EXPECT_EQ(canvas.Count(kRed), 9);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // Returns 1 when a clip region is set and copied into the given region, and 0 when there is
    // none.
    EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 1);
    RECT copyBox{};
    GetRgnBox(copy, &copyBox);
    EXPECT_EQ(copyBox.right, 5);
    // A null region removes the clip, so the next fill reaches all 64 pixels.
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(GetClipRgn(canvas.dc(), copy), 0);
    FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(canvas.Count(kRed), 64);
    EXPECT_FALSE(RestoreDC(canvas.dc(), 1)) << "already restored";
    DeleteObject(copy);
    DeleteObject(brush);
}

TEST(Coordinates, WindowAndViewportOriginsMoveTheDrawing)
{
    Canvas canvas(6, 6, kShapeWhite);
    SetViewportOrgEx(canvas.dc(), 2, 2, nullptr);
    SetWindowOrgEx(canvas.dc(), 1, 0, nullptr);
    // Device position is logical minus window origin plus viewport origin: x is 1 - 1 + 2 = 2 and
    // y is 0 - 0 + 2 = 2. DPtoLP runs the same sum backwards.
    SetPixel(canvas.dc(), 1, 0, RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(2, 2), kRed);
    POINT p{1, 0};
    LPtoDP(canvas.dc(), &p, 1);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 2);
    DPtoLP(canvas.dc(), &p, 1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(SetMapMode(canvas.dc(), 8), 0) << "only the text mapping mode";
    // The refused mode must leave the current one in place.
    EXPECT_EQ(GetMapMode(canvas.dc()), MM_TEXT);
}

TEST(Coordinates, FiguresNearTheIntegerLimitsNeitherOverflowNorHang)
{
    Canvas canvas(16, 16, kShapeWhite);
    Tools tools(canvas.dc(), CreatePen(PS_SOLID, 3, RGB(0, 0, 0)), CreateSolidBrush(RGB(255, 0, 0)));
    const int lo = INT32_MIN, hi = INT32_MAX;
    // The width, hi - lo, is 2^32 - 1 and does not fit an int, so sizes and centres need wider
    // arithmetic. The outline falls far outside the canvas, which leaves all 16 * 16 pixels to the
    // brush.
    EXPECT_TRUE(Rectangle(canvas.dc(), lo, lo, hi, hi));
    EXPECT_EQ(canvas.Count(kRed), 256) << "the inside covers the canvas";
    EXPECT_TRUE(Ellipse(canvas.dc(), lo, lo, hi, hi));
    EXPECT_TRUE(RoundRect(canvas.dc(), lo, lo, hi, hi, hi, hi));
    EXPECT_TRUE(Pie(canvas.dc(), lo, lo, hi, hi, hi, 0, 0, lo));
    MoveToEx(canvas.dc(), lo, lo, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc(), hi, hi));
    const POINT far[3] = {{lo, lo}, {hi, 0}, {0, hi}};
    EXPECT_TRUE(Polygon(canvas.dc(), far, 3));
    // Adding the origin to a corner at hi passes the int range as well, and the corners come in
    // reverse order.
    SetViewportOrgEx(canvas.dc(), hi, hi, nullptr);
    EXPECT_TRUE(Rectangle(canvas.dc(), hi, hi, lo, lo));
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    HRGN huge = CreateRectRgn(lo, lo, hi, hi);
    EXPECT_TRUE(PtInRegion(huge, 1000, -1000));
    // The right edge would move to twice INT32_MAX; the call has to cope with that without
    // reporting an error.
    EXPECT_NE(OffsetRgn(huge, hi, hi), ERROR);
    EXPECT_NE(OffsetRgn(huge, lo, lo), ERROR);
    DeleteObject(huge);
}

TEST(GdiObjects, BadHandlesFailAndSelectedObjectsStay)
{
    Canvas canvas(4, 4, kShapeWhite);
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 2, 2));
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(static_cast<intptr_t>(0x7777)), 1, 1));
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // SelectObject returns the object it replaces, which is the stock black pen in a fresh
    // context.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));
    LOGPEN description{};
    // The refused deletion leaves the pen intact, so its description can still be read.
    EXPECT_EQ(GetObjectA(pen, sizeof(description), &description), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(description.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(canvas.dc(), old), pen);
    EXPECT_TRUE(DeleteObject(pen));
    // Once deselected the pen could be deleted; its old handle can no longer be selected.
    EXPECT_EQ(SelectObject(canvas.dc(), pen), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_EQ(CreateHatchBrush(17, 0), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.dc())) << "contexts are deleted with DeleteDC";
}

}  // namespace
