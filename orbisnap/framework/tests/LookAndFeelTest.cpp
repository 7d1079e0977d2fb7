/*
 * Checks the painters of the look and feel and the static functions that select them and supply
 * colours and metrics. The first test switches the shared current painter, while the drawing tests
 * build their own painter on the stack. Results are read as values, as pixels of a canvas or as
 * recorded drawing calls. Many expected positions are computed from measured text or system
 * metrics, so that they do not depend on the size of the font or the arrows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/ClfLookAndFeelHandler.h"
#include "framework/ClfTarvellLAF.h"
#include "framework/ClfWindowsLAF.h"
#include "framework/CtvBitmap.h"
#include "framework/CtvBitmapInfo.h"
#include "image/CtvImageT.h"
#include "image/CtvPNGSaver.h"
#include "resources/resource.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/TemporaryFolder.h"
#include "win/WinFont.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"

namespace {

using framework_test::PixelCanvas;
using framework_test::RecordingCanvas;

bool Same(const CtvColor& c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }

TEST(ClfLookAndFeel, TheSelectorKeepsAPainterInUseAndLeavesNoneForAnUnknownKind)
{
    {
        // Constructing the handler makes kind 0 current, and its destructor at the end of the
        // block leaves no painter, so the enclosing braces are part of the test.
        ClfLookAndFeelHandler application;
        ClfLookAndFeel* windows = ClfLookAndFeel::Current();
        ASSERT_NE(dynamic_cast<ClfWindowsLAF*>(windows), nullptr);
        EXPECT_EQ(ClfLookAndFeel::CurrentKind(), 0);
        // False has two outcomes: selecting the kind already in use keeps the same object, while
        // the unknown kind further down leaves no painter at all. A caller has to look at Current
        // to tell them apart.
        EXPECT_FALSE(ClfLookAndFeel::Select(0, nullptr));
        EXPECT_EQ(ClfLookAndFeel::Current(), windows);

        EXPECT_TRUE(ClfLookAndFeel::Select(3, nullptr));
        EXPECT_NE(dynamic_cast<ClfTarvellLAF*>(ClfLookAndFeel::Current()), nullptr);

        // The old painter is gone by the time the kind is refused: none is current, not a
        // destroyed one (the sanitizer would see a use of it here).
        EXPECT_FALSE(ClfLookAndFeel::Select(1, nullptr));
        EXPECT_EQ(ClfLookAndFeel::Current(), nullptr);
        CtvColor face(0, 0, 0);
        EXPECT_TRUE(ClfLookAndFeel::GetColour(12, face));  // from the system table alone

        EXPECT_TRUE(ClfLookAndFeel::Select(0, nullptr));
        EXPECT_NE(ClfLookAndFeel::Current(), nullptr);
    }
    EXPECT_EQ(ClfLookAndFeel::Current(), nullptr) << "the application took its painter with it";
}

TEST(ClfLookAndFeel, ColoursDeriveFromTheSystemScheme)
{
    // SetSysColors changes a system-wide setting, so the old caption colour is saved here and put
    // back after the loop.
    const COLORREF previous = GetSysColor(COLOR_ACTIVECAPTION);
    const INT element = COLOR_ACTIVECAPTION;
    const COLORREF caption = RGB(0, 84, 227);
    ASSERT_TRUE(SetSysColors(1, &element, &caption));
    struct Case {
        int id;
        int r, g, b;
    };
    // Colours 21 and 23 are the caption itself. Colour 22 is halfway to white: (0 + 255) / 2 =
    // 127, (84 + 255) / 2 = 169, (227 + 255) / 2 = 241. Colour 24 is half of each channel, rounded
    // down: 0, 42, 113.
    const Case cases[] = {{21, 0, 84, 227}, {22, 127, 169, 241}, {23, 0, 84, 227}, {24, 0, 42, 113}};
    for (const Case& c : cases)
        EXPECT_TRUE(Same(ClfLookAndFeel::GetColour(c.id), c.r, c.g, c.b)) << "colour " << c.id;
    SetSysColors(1, &element, &previous);

    const CtvColor face = ClfLookAndFeel::GetColour(12);
    EXPECT_EQ(RGB(face.r, face.g, face.b), GetSysColor(COLOR_BTNFACE));
    const CtvColor lighter = ClfLookAndFeel::GetColour(13);
    EXPECT_EQ(lighter.r, (face.r + 255) / 2);
    // An id without a colour returns false and still overwrites the output: the 9, 9, 9 put in
    // beforehand must come back as black.
    for (int id : {5, 6, 8, 16, 27, -1}) {
        CtvColor colour(9, 9, 9);
        EXPECT_FALSE(ClfLookAndFeel::GetColour(id, colour)) << id;
        EXPECT_TRUE(Same(colour, 0, 0, 0)) << id;
    }
}

TEST(ClfLookAndFeel, MetricsAreFixedOrTheSystemsOwn)
{
    struct Case {
        int id;
        int value;
        bool known;
    };
    // An unknown id sets the value to -1 as well as returning false, so the 12345 put in before
    // each call never survives.
    const Case cases[] = {
        {0, GetSystemMetrics(SM_CYHSCROLL), true}, {1, 13, true},  {3, GetSystemMetrics(SM_CXVSCROLL), true},
        {11, GetSystemMetrics(SM_CXSCREEN), true}, {15, 0, true},  {25, 13, true},
        {33, 4, true},                             {46, 18, true}, {47, -1, false},
        {-1, -1, false},
    };
    for (const Case& c : cases) {
        int value = 12345;
        EXPECT_EQ(ClfLookAndFeel::GetMetric(c.id, value), c.known) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
}

TEST(ClfLookAndFeel, ProgressFillsOnlyTheRangeInsideItsFrame)
{
    const CtvColor highlight = ClfLookAndFeel::GetColour(3);
    // The canvas gives pixels as 0xRRGGBB, so the highlight colour is packed the same way for
    // comparison.
    const uint32_t fill = (uint32_t{highlight.r} << 16) | (uint32_t{highlight.g} << 8) | highlight.b;
    struct Case {
        double value, minimum, maximum;
        int firstUnfilled;  // the bar starts at x 2 and ends before 97
    };
    // For the value 50, half of 95 is 47.5, which rounds up to 48, so the fill covers x 2 to 49
    // and 50 is the first pixel without it.
    const Case cases[] = {
        {-5, 0, 100, 2},    // below the minimum: empty
        {50, 0, 100, 50},   // 2 + round(0.5 * 95)
        {500, 0, 100, 97},  // above the maximum: clipped to the frame's inside
        {7, 7, 7, 2},       // an empty range: empty, no division by zero
    };
    ClfTarvellLAF painter;
    for (const Case& c : cases) {
        PixelCanvas canvas(100, 12);
        painter.DrawProgress(&canvas.draw, CtvRect(0, 0, 100, 10), 0, c.value, c.minimum, c.maximum, 1, 0);
        // Counting starts inside the frame and stops at the first pixel of another colour. The
        // check of x 1 after it makes sure that the fill does not spill onto the frame.
        int x = 2;
        while (x < 100 && canvas.At(x, 5) == fill)
            ++x;
        EXPECT_EQ(x, c.firstUnfilled) << "value " << c.value;
        EXPECT_NE(canvas.At(1, 5), fill);
    }
}

TEST(ClfLookAndFeel, ScrollBarsAreSplitAndThumbsSizedByThePage)
{
    ClfTarvellLAF painter;
    struct Case {
        int channel;
        double minimum, maximum, page;
        int length;
    };
    // The first row gives 100 x 10 / (90 + 10) = 10. The second gives 100 x 10 / 1000 = 1, which
    // is raised to 8. In the third that minimum would not fit into the channel of 6, so the length
    // is 0.
    const Case cases[] = {
        {100, 0, 90, 10, 10},  // channel x page / (range + page)
        {100, 0, 990, 10, 8},  // at least 8
        {6, 0, 90, 10, 0},     // a channel under 8 pixels: no thumb
        {100, 0, -10, 10, 0},  // range and page adding up to nothing: no thumb
    };
    for (const Case& c : cases) {
        CtwSliderDrawInfo info;
        info.orientation = 1;
        info.minimum = c.minimum;
        info.maximum = c.maximum;
        info.pageStep = c.page;
        CtvRect thumb;
        // The thumb's length comes from the channel and the page, not from the 50 passed in,
        // whereas its left edge is the 3 passed in and not the channel's 0.
        painter.GetScrollThumbRect(thumb, 3, 4, 50, 16, info, CtvRect(0, 0, c.channel, 16));
        EXPECT_EQ(thumb.Width(), c.length) << "channel " << c.channel << " page " << c.page;
        EXPECT_EQ(thumb.left, 3);
        EXPECT_EQ(thumb.Height(), 16);
    }

    const int arrow = ClfLookAndFeel::GetMetric(0);
    CtvRect first, second, channel;
    painter.SplitScrollBar(first, second, channel, CtvRect(10, 0, 10 + 2 * arrow + 30, 16), 1, false);
    EXPECT_EQ(first.Width(), arrow);
    EXPECT_EQ(channel.Width(), 30);
    const int narrow = arrow;  // narrower than two arrows: each takes half
    painter.SplitScrollBar(first, second, channel, CtvRect(10, 0, 10 + narrow, 16), 1, false);
    EXPECT_EQ(first.Width(), narrow / 2);
    EXPECT_EQ(second.right, 10 + narrow);
    EXPECT_EQ(second.Width(), narrow / 2);
    // Halving rounds down, so an odd width leaves one pixel between the arrows: 17 splits into 8
    // and 8 with a channel of 1.
    EXPECT_LE(channel.Width(), 1);
    // This vertical bar, drawn with the last flag set, takes its arrow height from metric 1
    // instead of metric 0.
    painter.SplitScrollBar(first, second, channel, CtvRect(0, 0, 16, 100), 0, true);
    EXPECT_EQ(first.Height(), ClfLookAndFeel::GetMetric(1));
}

TEST(ClfLookAndFeel, DottedLinesTakeTheirPhaseFromTheStart)
{
    ClfTarvellLAF painter;
    struct Case {
        int x, y, orientation;
        std::vector<int64_t> dots;  // along the line
    };
    // In each row the dots fall where x + y is even. From (2, 1) along x, 2 is skipped and 3 and 5
    // are drawn. From (1, 1) with length 4 the dot at 5 shows that the end point counts too.
    const Case cases[] = {{1, 1, 1, {1, 3, 5}}, {2, 1, 1, {3, 5}}, {1, 1, 0, {1, 3, 5}}, {1, 2, 0, {3, 5}}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        painter.DrawDottedLine(&canvas.draw, c.x, c.y, 4, c.orientation);
        // Each dot is recorded as one LineTo, whose first two arguments are x and y. Orientation 1
        // runs along x, so the coordinate that varies is picked by orientation.
        std::vector<int64_t> dots;
        for (const win::DrawingRecord& line : canvas.Records("LineTo"))
            dots.push_back(line.arguments[c.orientation == 1 ? 0 : 1]);
        EXPECT_EQ(dots, c.dots) << c.x << "," << c.y;
    }
}

TEST(ClfLookAndFeel, ContentIsPlacedByItsLayout)
{
    ClfTarvellLAF painter;
    CtvBitmapInfo picture(IDB_KEYED, 0, -1, -1);  // 8 x 8
    struct Case {
        int layout;
        bool withBitmap;
        int bitmapX, bitmapY;  // device position of the bitmap's top-left corner
        int textX, textY;  // of the text's, in terms of its size (w, h): see below
    };
    // Rectangle (10, 20, 110, 60), margin 2: centre (60, 40).
    RecordingCanvas canvas;
    ASSERT_TRUE(canvas.draw.SetFont(CtvFont(win::kFixedMetricTestFace, 12, 0)));
    const CtvSize text = canvas.draw.GetTextExtent("ab");
    const int w = text.width, h = text.height;
    // Layout 0 puts the bitmap at x 10 + 2 = 12 and y 40 - 4 = 36, with the text directly after it
    // at 12 + 8 = 20. Layouts 1, 2 and 3 put the bitmap at the top, right and bottom in the same
    // way. Layout 4 matches layout 1 but leaves one pixel above the text, and without a bitmap it
    // centres the text both ways.
    const Case cases[] = {
        {0, true, 12, 36, 20, 40 - h / 2},
        {1, true, 56, 22, 60 - w / 2, 30},
        {2, true, 100, 36, 100 - w, 40 - h / 2},
        {3, true, 56, 50, 60 - w / 2, 50 - h},
        {4, true, 56, 22, 60 - w / 2, 31},
        {4, false, 0, 0, 60 - w / 2, 40 - h / 2},
        {0, false, 0, 0, 12, 40 - h / 2},
    };
    for (const Case& c : cases) {
        canvas.Clear();
        painter.DrawContent(&canvas.draw, c.layout, 10, 20, 100, 40, 2, c.withBitmap ? &picture : nullptr, "ab");
        const auto texts = canvas.Records("ExtTextOut");
        ASSERT_EQ(texts.size(), 1u) << "layout " << c.layout;
        EXPECT_EQ(texts[0].arguments[0], c.textX) << "layout " << c.layout;
        EXPECT_EQ(texts[0].arguments[1], c.textY) << "layout " << c.layout;
        const auto bitmaps = canvas.Records("BitBlt");
        ASSERT_EQ(bitmaps.size(), c.withBitmap ? 1u : 0u) << "layout " << c.layout;
        if (c.withBitmap) {
            EXPECT_EQ(bitmaps[0].arguments[0], c.bitmapX) << "layout " << c.layout;
            EXPECT_EQ(bitmaps[0].arguments[1], c.bitmapY) << "layout " << c.layout;
        }
    }
}

TEST(ClfLookAndFeel, ItemCellsAdvanceTheOrigin)
{
    ClfTarvellLAF painter;
    RecordingCanvas canvas;
    ASSERT_TRUE(canvas.draw.SetFont(CtvFont(win::kFixedMetricTestFace, 12, 0)));
    const int w = canvas.draw.GetTextExtent("cell").width;
    CtvRect cell;
    painter.MeasureItemText(cell, &canvas.draw, "cell", 0, 18);
    EXPECT_EQ(cell.right, w + 6);
    EXPECT_EQ(cell.bottom, 18);
    // Measuring moves the origin by w + 2 although the cell is w + 6 wide, while drawing below
    // moves it by the full w + 6.
    EXPECT_EQ(canvas.draw.GetOrigin().x, w + 2);
    // Back to zero, so that the text position and the new origin checked below count from the
    // cell's left edge. The text starts at 3, which leaves 3 pixels on either side of it.
    canvas.draw.SetOrigin(0, 0);
    painter.DrawItemText(&canvas.draw, "cell", ClfStateEnabled | ClfStateSelected | ClfStateFocused, 18);
    EXPECT_EQ(canvas.draw.GetOrigin().x, w + 6);
    const auto texts = canvas.Records("ExtTextOut");
    ASSERT_FALSE(texts.empty());
    const CtvColor selected = ClfLookAndFeel::GetColour(4);
    EXPECT_EQ(texts.back().textColor, RGB(selected.r, selected.g, selected.b));
    EXPECT_EQ(texts.back().arguments[0], 3);
}

TEST(ClfLookAndFeel, SystemColourChangesDropOnlyBitmapsBuiltFromImages)
{
    win::TemporaryFolder folder;
    CtvImageT<CtvColor> image(4, 4);
    CtvPNGSaver saver;
    ASSERT_TRUE(saver.Save(&image, CtvString(folder.Windows("picture.png"))));
    CtvBitmapInfo fromFile(1, CtvString(folder.Windows("picture.png")), 0, -1, CtvString());
    CtvBitmapInfo fromResources(IDB_STRIP, 16, -1, -1);

    ClfTarvellLAF painter;
    CtvBitmap* device = painter.GetCachedBitmap(fromResources);
    EXPECT_EQ(painter.GetCachedBitmap(fromResources), device);
    // While this copy holds the old image, a new one cannot be allocated at the same address, so
    // the pointer comparison at the end really tells old from new.
    const CtvBitmap held(*painter.GetCachedBitmap(fromFile));  // keeps the old image alive
    ASSERT_NE(held.GetImage(), nullptr);
    EXPECT_EQ(painter.GetCachedBitmap(fromFile)->GetImage(), held.GetImage());

    painter.OnSysColorChange();
    EXPECT_EQ(painter.GetCachedBitmap(fromResources), device);
    ASSERT_NE(painter.GetCachedBitmap(fromFile)->GetImage(), nullptr);
    EXPECT_NE(painter.GetCachedBitmap(fromFile)->GetImage(), held.GetImage()) << "made again";
}

}  // namespace
