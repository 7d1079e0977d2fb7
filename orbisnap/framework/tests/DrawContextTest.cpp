/*
 * Drives Ctq2DDraw through its drawing and state calls and checks what arrives at the device
 * context beneath it. Every test builds its own canvas, so no pen, clip or origin carries over
 * from one test to the next. Results are read in three ways: recorded calls where the exact
 * arguments matter, pixels where coverage and colour matter, and plain GDI queries on the canvas
 * handle for the current position, clip and selected objects. Coordinates passed to draw are
 * relative to its origin, while records, pixels and GDI queries answer in device coordinates, so
 * many expected numbers are sums of the two.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "DrawCanvas.h"
#include "framework/CtvBitmap.h"
#include "framework/CtvBitmapInfo.h"
#include "framework/CtvBitmapList.h"
#include "image/CtvImageT.h"
#include "resources/resource.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

using framework_test::PixelCanvas;
using framework_test::RecordingCanvas;

// Written as 0xRRGGBB, the form At returns. A COLORREF from RGB() has red in the low byte, so
// these must not be compared with pen or brush colours.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// Starts at -1,-1 so that a failed query cannot pass for one of the positions the tests expect.
POINT Position(HDC dc)
{
    POINT p{-1, -1};
    GetCurrentPositionEx(dc, &p);
    return p;
}

TEST(Ctq2DDraw, ImageModesAreRasterOperations)
{
    CtvImageT<CtvColor> image(8, 8);
    struct Case {
        int mode;
        int64_t rop;
    };
    // Modes 0 to 3 are translated; the last case is already a raster operation code and has to
    // reach the blit unchanged.
    const Case cases[] = {{0, SRCCOPY}, {1, SRCAND}, {2, SRCINVERT}, {3, SRCPAINT}, {0x00330008, NOTSRCCOPY}};
    RecordingCanvas canvas;
    canvas.draw.SetOrigin(2, 3);
    for (const Case& c : cases) {
        canvas.Clear();
        EXPECT_TRUE(canvas.draw.DrawImage(1, 1, 4, 4, 2, 2, 4, 4, &image, c.mode));
        const auto blits = canvas.Records("BitBlt");
        ASSERT_EQ(blits.size(), 1u) << "mode " << c.mode;
        // The target 1,1 is moved by the origin 2,3 to 3,4. The source corner 2,2 is not moved,
        // and equal block sizes give a BitBlt.
        EXPECT_EQ(blits[0].arguments, (std::vector<int64_t>{3, 4, 4, 4, 2, 2, c.rop})) << "mode " << c.mode;
    }
    // A source block of another size is stretched.
    canvas.Clear();
    canvas.draw.DrawImage(CtvRect(0, 0, 16, 16), CtvRect(0, 0, 8, 8), &image, 0);
    EXPECT_EQ(canvas.Records("StretchBlt").size(), 1u);
}

// Alignment 1 takes the current position as the right edge: the text starts at 100 minus its
// width, and the position stays at 100,20.
TEST(Ctq2DDraw, RightAlignedTextEndsAtThePositionAndLeavesIt)
{
    RecordingCanvas canvas;
    ASSERT_TRUE(canvas.draw.SetFont(CtvFont(win::kFixedMetricTestFace, 12, 0)));
    const int width = canvas.draw.GetTextExtent("abcd").width;
    // With a width of 0 the start would be 100 for either alignment, and the check below would
    // prove nothing.
    ASSERT_GT(width, 0);
    canvas.draw.MoveTo(100, 20);
    canvas.draw.DrawText("abcd", 1, 0);
    const auto texts = canvas.Records("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].arguments[0], 100 - width);
    EXPECT_EQ(texts[0].arguments[1], 20);
    EXPECT_EQ(texts[0].backgroundMode, TRANSPARENT);
    EXPECT_EQ(Position(canvas.dc()).x, 100);
    EXPECT_EQ(Position(canvas.dc()).y, 20);

    // Left-aligned text moves the position past itself, so that texts follow on one line.
    canvas.draw.DrawText("ab", 0, 2);
    // Counts from 100 because the right-aligned text before it left the position alone.
    EXPECT_EQ(Position(canvas.dc()).x, 100 + canvas.draw.GetTextExtent("ab").width);
}

TEST(Ctq2DDraw, StripsShowOneFrameAtATime)
{
    const CtvBitmapList strip(IDB_STRIP, 16, false);
    struct Case {
        int frame;  // -1: DrawBitmap of the whole strip
        uint32_t colour;
    };
    // Frame -1 expects the same picture as frame 0: DrawBitmap on a strip also shows just the
    // first 16 columns.
    const Case cases[] = {{-1, kRed}, {0, kRed}, {1, 0x00FF00}, {2, kBlue}};
    for (const Case& c : cases) {
        // A new canvas for each case, so that a frame drawn earlier cannot supply the expected
        // colour.
        PixelCanvas canvas(64, 64);
        canvas.draw.MoveTo(4, 4);
        if (c.frame < 0)
            canvas.draw.DrawBitmap(strip, 0, 0);
        else
            canvas.draw.DrawBitmapFrame(strip, c.frame, 0, 0);
        // A 16 by 16 frame at 4,4 covers 4 to 19 both ways. These two pixels are its opposite
        // corners, and 20 is the first column and row outside, as well as the new x position.
        EXPECT_EQ(canvas.At(4, 4), c.colour) << "frame " << c.frame;
        EXPECT_EQ(canvas.At(19, 19), c.colour) << "frame " << c.frame;
        EXPECT_EQ(canvas.At(20, 4), kWhite) << "frame " << c.frame << ": 16 columns only";
        EXPECT_EQ(canvas.At(4, 20), kWhite) << "frame " << c.frame;
        EXPECT_EQ(Position(canvas.dc()).x, 20);
    }
}

TEST(Ctq2DDraw, TransparentBitmapsKeepTheTargetUnderTheirKeyColour)
{
    const CtvBitmap keyed(IDB_KEYED, CtvColor(255, 0, 255), false);
    PixelCanvas canvas(64, 64, 0x336699);
    // An unusual text colour, so that a colour changed for the masking and not put back shows up
    // in the check at the end.
    canvas.draw.SetTextColor(CtvColor(1, 2, 3));
    canvas.draw.MoveTo(10, 10);
    canvas.draw.DrawTransparentBitmap(keyed, 0, 0);
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 18; ++x) {
            // Pixels 2 to 5 of the 8 by 8 bitmap, moved by the position 10,10. Everything around
            // them has the key colour and must leave 0x336699 standing.
            const bool square = x >= 12 && x <= 15 && y >= 12 && y <= 15;
            EXPECT_EQ(canvas.At(x, y), square ? 0x000000u : 0x336699u) << x << "," << y;
        }
    EXPECT_EQ(canvas.draw.GetTextColor().b, 3) << "the target's colours come back";
    EXPECT_EQ(Position(canvas.dc()).x, 18);
}

TEST(Ctq2DDraw, NothingToDrawKeepsThePosition)
{
    RecordingCanvas canvas;
    // No bitmap loads for this id. Drawing it has to be a silent no-op that neither records a call
    // nor advances the position.
    const CtvBitmap empty(9999, false);
    canvas.draw.MoveTo(7, 9);
    canvas.draw.DrawBitmap(empty, 0, 0);
    canvas.draw.DrawTransparentBitmap(empty, 1, 1);
    // A frame of a bitmap that is not a strip.
    const CtvBitmap plain(IDB_STRIP, false);
    canvas.draw.DrawBitmapDescribed(plain, CtvBitmapInfo(IDB_STRIP, 16, 2, -1), 0, 0);
    EXPECT_TRUE(canvas.Records().empty());
    EXPECT_EQ(Position(canvas.dc()).x, 7);
    EXPECT_EQ(Position(canvas.dc()).y, 9);
    EXPECT_FALSE(canvas.draw.DrawImage(0, 0, nullptr, 0));
}

TEST(Ctq2DDraw, ClipRegionsMoveWithTheOriginAndEmptyOnesUnclip)
{
    PixelCanvas canvas(64, 64);
    // GetClipRgn copies into a region that must already exist. It answers 1 when a clip is set and
    // 0 when there is none, which is how the checks below tell the two apart.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    canvas.draw.SetOrigin(5, 5);
    canvas.draw.SetClipRect(CtvRect(0, 0, 10, 10));
    ASSERT_EQ(GetClipRgn(canvas.dc(), probe), 1);
    RECT box{};
    GetRgnBox(probe, &box);
    // The clip 0 to 10 is given relative to the origin 5,5 and becomes 5 to 15 on the device.
    // GetClipRegion takes the origin off again and answers 0 to 10.
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 15);
    const CtvRect back = canvas.draw.GetClipRegion().GetBoundingRect();
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(back.right, 10);

    canvas.draw.SetClipRegion(CtvRegion(false));
    EXPECT_EQ(GetClipRgn(canvas.dc(), probe), 0);
    EXPECT_TRUE(canvas.draw.GetClipRegion().IsUnbounded());

    // Saving and restoring an absent clip keeps the context unclipped.
    canvas.draw.PushState();
    canvas.draw.SetClipRect(CtvRect(1, 1, 3, 3));
    canvas.draw.PopState();
    EXPECT_EQ(GetClipRgn(canvas.dc(), probe), 0);

    // A clip is cut to the limit region.
    canvas.draw.SetLimitRegion(CtvRegion(CtvRect(0, 0, 8, 8), CtvRegion::kRectangle));
    canvas.draw.SetClipRect(CtvRect(0, 0, 10, 10));
    ASSERT_EQ(GetClipRgn(canvas.dc(), probe), 1);
    GetRgnBox(probe, &box);
    // The origin is still 5,5, so the clip is 5 to 15 on the device. The limit does not move with
    // the origin: it cuts at 8, where a moved one would cut at 13.
    EXPECT_EQ(box.right, 8);
    DeleteObject(probe);
}

TEST(Ctq2DDraw, DrawTextInRectClipsAndRestores)
{
    PixelCanvas canvas(64, 64);
    ASSERT_TRUE(canvas.draw.SetFont(CtvFont(win::kFixedMetricTestFace, 12, 0)));
    canvas.draw.MoveTo(0, 0);
    canvas.draw.DrawTextInRect("MMMMMMMM", CtvRect(0, 0, 8, 64), 0, 0);
    // The rectangle ends at x = 8, so ink in column 9 would mean that the text ran past its clip.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(canvas.At(9, y), kWhite) << y;
    // No clip was set before the call, so none may remain after it.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(canvas.dc(), probe), 0);
    DeleteObject(probe);
}

// Mode 0 stands for R2_COPYPEN and 1 for R2_XORPEN; another value is passed on as the GDI mode
// itself. The answer is in the caller's numbering, so the mode before R2_NOT is reported as 0 and
// not as R2_COPYPEN.
TEST(Ctq2DDraw, DrawModeAnswersThePreviousMode)
{
    PixelCanvas canvas(8, 8);
    EXPECT_EQ(canvas.draw.SetDrawMode(1), 0);
    EXPECT_EQ(GetROP2(canvas.dc()), R2_XORPEN);
    EXPECT_EQ(canvas.draw.SetDrawMode(0), 1);
    EXPECT_EQ(GetROP2(canvas.dc()), R2_COPYPEN);
    EXPECT_EQ(canvas.draw.SetDrawMode(R2_NOT), 0);
    EXPECT_EQ(GetROP2(canvas.dc()), R2_NOT);
}

TEST(Ctq2DDraw, EightPointTahomaIsMadeAtEightAndAHalf)
{
    struct Case {
        const char* face;
        int size;
        int height;  // pixels at 96 dpi: 8.5 and 8 points are both 11
    };
    // A negative lfHeight asks for a character height instead of a cell height. It is points times
    // 96 / 72, rounded: 9 points give 12, and 10 points give 13.33, so 13.
    const Case cases[] = {{"Tahoma", 8, -11}, {"Tahoma", 9, -12}, {"Arial", 10, -13}};
    RecordingCanvas canvas;
    for (const Case& c : cases) {
        ASSERT_TRUE(canvas.draw.SetFont(CtvFont(c.face, c.size, CtvFont::kBold)));
        LOGFONTA made{};
        ASSERT_GT(GetObjectA(GetCurrentObject(canvas.dc(), OBJ_FONT), sizeof(made), &made), 0);
        EXPECT_EQ(made.lfHeight, c.height) << c.face << " " << c.size;
        EXPECT_EQ(made.lfWeight, 700);
        EXPECT_EQ(canvas.draw.GetFont().GetSize(), c.size) << "the value keeps its size";
    }
}

TEST(Ctq2DDraw, PensAreInsideFrameAndBrushesCoverEveryStyle)
{
    PixelCanvas canvas(32, 32);
    canvas.draw.SetPen(CtvPen(5, 3, CtvColor(255, 0, 0)));
    LOGPEN pen{};
    GetObjectA(GetCurrentObject(canvas.dc(), OBJ_PEN), sizeof(pen), &pen);
    // PS_INSIDEFRAME keeps a wide line within the bounding rectangle of a figure instead of
    // centring it on the edge.
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
    EXPECT_EQ(pen.lopnWidth.x, 3);

    struct Case {
        int style;
        UINT brushStyle;
    };
    // A style beyond the known ones paints solid in its colour.
    const Case cases[] = {{0, BS_SOLID}, {1, BS_HATCHED}, {2, BS_HATCHED}, {3, BS_PATTERN}, {7, BS_SOLID}};
    for (const Case& c : cases) {
        canvas.draw.SetBrush(CtvBrush(CtvColor(0, 0, 255), c.style));
        LOGBRUSH brush{};
        GetObjectA(GetCurrentObject(canvas.dc(), OBJ_BRUSH), sizeof(brush), &brush);
        EXPECT_EQ(brush.lbStyle, c.brushStyle) << "style " << c.style;
    }
    // Uses the brush left by the last case, the unknown style 7, and so shows that it really
    // paints blue.
    canvas.draw.FillRect(CtvRect(0, 0, 10, 10));
    EXPECT_EQ(canvas.At(4, 4), kBlue);

    // The checker paints single pixels in the text and background colours.
    canvas.draw.SetBrush(CtvBrush(CtvColor(0, 0, 255), CtvBrush::kChecker));
    canvas.draw.SetTextColor(CtvColor(0, 0, 0));
    SetBkColor(canvas.dc(), RGB(255, 255, 0));
    canvas.draw.FillRect(CtvRect(10, 10, 20, 20));
    // One step to the right changes the colour; a further step down changes it back.
    EXPECT_NE(canvas.At(12, 12), canvas.At(13, 12));
    EXPECT_EQ(canvas.At(12, 12), canvas.At(13, 13));
}

// The rectangle 10 to 50 has its centre at 30,30. The quarter must lie right of and above it, with
// one pixel of tolerance on either limit: x from 29, y up to 31.
TEST(Ctq2DDraw, AnArcOfNinetyDegreesIsTheUpperRightQuarter)
{
    PixelCanvas canvas(64, 64);
    canvas.draw.DrawArc(CtvRect(10, 10, 50, 50), 0, 90);
    int drawn = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (canvas.At(x, y) != kWhite) {
                ++drawn;
                EXPECT_GE(x, 29) << x << "," << y;
                EXPECT_LE(y, 31) << x << "," << y;
            }
    // Without a lower limit an arc that drew nothing would pass the loop. A quarter of radius 20
    // is about 31 pixels long.
    EXPECT_GT(drawn, 20);
}

TEST(Ctq2DDraw, ZoomedImagesAreSnappedToWholeSourcePixels)
{
    CtvImageT<CtvColor> image(100, 100);
    RecordingCanvas canvas;
    canvas.draw.DrawImageZoomed(2.0, CtvRect(10, 10, 30, 30), &image);
    const auto blits = canvas.Records("StretchBlt");
    ASSERT_EQ(blits.size(), 1u);
    // At zoom 2 the clip 10 to 30 starts at source pixel 5 and spans 10 of them. One more is
    // taken, which gives 11 source pixels and 22 on the target, so the blit may reach past the
    // clip but never splits a source pixel.
    const std::vector<int64_t> expected = {10, 10, 22, 22, 5, 5, 11, 11};
    // Only position and size of both blocks are compared, which are the first eight arguments.
    EXPECT_EQ(std::vector<int64_t>(blits[0].arguments.begin(), blits[0].arguments.begin() + 8), expected);

    // A clip larger than the zoomed image: the whole image, scaled.
    canvas.Clear();
    canvas.draw.DrawImageZoomed(0.5, CtvRect(0, 0, 200, 200), &image);
    ASSERT_EQ(canvas.Records("StretchBlt").size(), 1u);
    // 100 source pixels at zoom 0.5 make 50; the width follows the image here and not the clip of
    // 200.
    EXPECT_EQ(canvas.Records("StretchBlt")[0].arguments[2], 50);

    // Far coordinates and large zooms stay in range.
    canvas.Clear();
    // These two calls carry no expectation about what is drawn; they only have to get through the
    // arithmetic at both ends of the int range.
    canvas.draw.DrawImageZoomed(64.0, CtvRect(INT_MAX - 100, INT_MAX - 100, INT_MAX, INT_MAX), &image);
    canvas.draw.DrawImageZoomed(64.0, CtvRect(INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10), &image);
    canvas.draw.SetOrigin(INT_MAX, INT_MAX);
    canvas.draw.MoveTo(INT_MAX, INT_MAX);
    // Origin plus position would be twice INT_MAX. The sum is held at INT_MAX instead of wrapping
    // to a negative number.
    EXPECT_EQ(Position(canvas.dc()).x, INT_MAX);
    canvas.draw.FillRect(CtvRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_TRUE(canvas.draw.DrawImageClipped(INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 1, 1, &image,
                                             CtvRect(0, 0, 10, 10), 0));
}

TEST(Ctq2DDraw, TheBorderIsSkippedAroundTheOrigin)
{
    RecordingCanvas canvas;
    canvas.draw.SetBorder(3);
    canvas.draw.SetOrigin(0, 0);
    // The border is kept apart from the origin: GetOrigin still answers 0,0 while MoveTo(0, 0)
    // lands on 3,3.
    EXPECT_EQ(canvas.draw.GetOrigin().x, 0);
    EXPECT_EQ(canvas.draw.GetOrigin().y, 0);
    canvas.draw.MoveTo(0, 0);
    EXPECT_EQ(Position(canvas.dc()).x, 3);
    EXPECT_EQ(Position(canvas.dc()).y, 3);
    canvas.draw.OffsetOrigin(10, 0);
    canvas.draw.DrawRect(CtvRect(0, 0, 5, 5));
    const auto rectangles = canvas.Records("Rectangle");
    ASSERT_EQ(rectangles.size(), 1u);
    // Origin 10 plus border 3; y has the border alone. OffsetOrigin must not add the border a
    // second time.
    EXPECT_EQ(rectangles[0].arguments[0], 13);
    EXPECT_EQ(rectangles[0].arguments[1], 3);
}

TEST(Ctq2DDraw, FiguresSelectTheNullObjectForTheirCallOnly)
{
    RecordingCanvas canvas;
    canvas.draw.SetPen(CtvPen(1, CtvColor(255, 0, 0)));
    canvas.draw.SetBrush(CtvBrush(CtvColor(0, 255, 0), 0));
    canvas.draw.DrawEllipse(CtvRect(0, 0, 10, 10));
    canvas.draw.FillEllipse(CtvRect(0, 0, 10, 10));
    // Comes last on purpose: it needs both the pen and the brush, so it fails if either call
    // before it left its null object selected.
    canvas.draw.PaintEllipse(CtvRect(0, 0, 10, 10));
    const auto ellipses = canvas.Records("Ellipse");
    ASSERT_EQ(ellipses.size(), 3u);
    EXPECT_EQ(ellipses[0].brushStyle, BS_NULL);
    EXPECT_EQ(ellipses[0].penColor, RGB(255, 0, 0));
    EXPECT_EQ(ellipses[1].penStyle, PS_NULL);
    EXPECT_EQ(ellipses[1].brushColor, RGB(0, 255, 0));
    EXPECT_EQ(ellipses[2].penColor, RGB(255, 0, 0));
    EXPECT_EQ(ellipses[2].brushColor, RGB(0, 255, 0));
}

TEST(Ctq2DDraw, PopStateSelectsAgainOnlyWhatDiffers)
{
    RecordingCanvas canvas;
    canvas.draw.SetPen(CtvPen(1, CtvColor(255, 0, 0)));
    canvas.draw.SetBrush(CtvBrush(CtvColor(0, 255, 0), 0));
    // Kept as a handle, because an equal pen made anew would have the same colour and could not be
    // told apart by value.
    const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    // The answer is the number of states now saved.
    EXPECT_EQ(canvas.draw.PushState(), 1);
    canvas.draw.SetBrush(CtvBrush(CtvColor(0, 0, 255), 0));
    canvas.draw.SetDrawMode(1);
    canvas.draw.SetOrigin(4, 4);
    canvas.draw.PopState();
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen) << "the same pen was not made again";
    EXPECT_EQ(canvas.draw.GetBrush().GetColor().g, 255);
    // Reads the brush from the context as well, since GetBrush could answer green while blue was
    // still selected.
    LOGBRUSH brush{};
    GetObjectA(GetCurrentObject(canvas.dc(), OBJ_BRUSH), sizeof(brush), &brush);
    EXPECT_EQ(brush.lbColor, RGB(0, 255, 0));
    EXPECT_EQ(GetROP2(canvas.dc()), R2_COPYPEN);
    EXPECT_EQ(canvas.draw.GetOrigin().x, 0);
    canvas.draw.PopState();  // nothing saved: nothing happens
}

}  // namespace

namespace {

// The pen's value travels with draw to the next context, but its GDI object must not stay selected
// in the one left behind, where it could not be deleted.
TEST(Ctq2DDraw, ALeftContextKeepsNoneOfItsObjects)
{
    PixelCanvas first(8, 8);
    PixelCanvas second(8, 8);
    // A separate draw besides the ones inside the canvases, declared after them so that it is
    // destroyed before their contexts.
    Ctq2DDraw draw;
    draw.SetDC(first.cdc());
    draw.SetPen(CtvPen(1, CtvColor(255, 0, 0)));
    const HGDIOBJ pen = GetCurrentObject(first.dc(), OBJ_PEN);
    draw.SetDC(second.cdc());
    EXPECT_NE(GetCurrentObject(first.dc(), OBJ_PEN), pen);
    // Makes the pen again from the stored value for the second context, which releases the old
    // handle; GetObjectType answers 0 for a handle that no longer exists.
    draw.ReapplyPen();
    EXPECT_EQ(GetObjectType(pen), 0u) << "replaced, and deleted since nothing holds it";
    LOGPEN made{};
    GetObjectA(GetCurrentObject(second.dc(), OBJ_PEN), sizeof(made), &made);
    EXPECT_EQ(made.lopnColor, RGB(255, 0, 0));
    // Detaches before the canvases delete their contexts.
    draw.SetDC(nullptr);
}

}  // namespace
