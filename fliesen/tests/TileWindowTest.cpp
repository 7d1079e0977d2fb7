/*
 * Drives the engine through its exported calls and through window messages, then checks the
 * resulting transform, painted pixels, window states and host callbacks. A typical test sets a
 * working area, opens the tile window with a known client size, places the view with fwShowAll or
 * SetView, acts once and reads the result back through Engine(). The zoom and scroll tests put a
 * far larger plan extent in place first, so that pulling the view back to the plan's edge cannot
 * distort the step they measure. Tests that look at pixels repaint the whole client before they
 * read it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TileWindowFixture.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/TileRecord.h"
#include "fliesen/TileView.h"
#include "fliesen/TileWindow.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinControlStyles.h"
#include "testsupport/RunTool.h"
#include "win/WinResource.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinMessage.h"

namespace fliesen {
namespace {

using testing::TileWindowTest;

// Compared after the top byte of a surface pixel is masked off, so the value of that byte does not
// matter.
constexpr uint32_t kBlack = 0x000000;

TEST_F(TileWindowTest, ShowAllFitsAndCentresTheWorkingArea)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    struct Case {
        float aspect;
        float scaleY;  // scaleX is 400 / 4.4 either way
    };
    // The 4 x 3 area gets a tenth added to each dimension, giving 4.4 x 3.3. In a 400 x 300 client
    // both axes then allow 90.9 pixels per metre. Aspect 2 halves only the vertical scale, so the
    // plan is 150 pixels high and the width still decides. The vertical scale is negative because
    // world y grows upwards and pixel y downwards.
    const Case cases[] = {{1, -400 / 4.4f}, {2, -400 / 4.4f / 2}};
    for (const Case& c : cases) {
        Engine().view.aspect = c.aspect;
        EXPECT_EQ(fwShowAll(), 1);
        const WorldTransform& t = Engine().transform;
        EXPECT_NEAR(t.scaleX, 400 / 4.4f, 1e-3) << "aspect " << c.aspect;
        EXPECT_NEAR(t.scaleY, c.scaleY, 1e-3) << "aspect " << c.aspect;
        const PlanExtent& e = Engine().view.extent;
        EXPECT_NEAR(e.maxX - e.minX, 4.4f, 1e-5);
        EXPECT_NEAR(e.maxY - e.minY, 3.3f, 1e-5);
        const POINT centre = Pixel(2, 1.5f);
        EXPECT_NEAR(centre.x, 200, 1) << "aspect " << c.aspect;
        EXPECT_NEAR(centre.y, 150, 1) << "aspect " << c.aspect;
        // The snap distance is four pixels expressed in metres, about 0.044 here, so it has to
        // follow every change of scale.
        EXPECT_NEAR(Engine().view.snapDistance, 4 / t.scaleX, 1e-6);
        RECT optimal;
        EXPECT_EQ(fwGetOptimalSize(&optimal), 1);
        EXPECT_NEAR(optimal.right - optimal.left, 400, 1) << "the extent fills the client's width";
    }
    EXPECT_EQ(fwGetOptimalSize(nullptr), 0);
}

TEST_F(TileWindowTest, ShowAllOfAFlatWorkingAreaLeavesTheView)
{
    Open(400, 300);
    // An outline without height cannot be set through the exports; the view must survive one.
    auto flat = std::make_unique<CBereich>(kKindWorkingArea, 0);
    // Three points on the line y = 1 give a bounding box of height 0, and fitting that height to
    // the client would divide by zero. The outline is therefore put into the engine directly.
    const PointF points[3] = {{0, 1}, {2, 1}, {4, 1}};
    flat->SetPolygon(points, 3);
    flat->RecomputeBoundingBox();
    Engine().workingArea.outline = std::move(flat);
    // Distinctive values, so that any write to the transform by fwShowAll shows. The call still
    // returns 1 although it leaves the view alone.
    SetView(50, 10, 20);
    EXPECT_EQ(fwShowAll(), 1);
    const WorldTransform& t = Engine().transform;
    EXPECT_EQ(t.scaleX, 50);
    EXPECT_EQ(t.offsetX, 10);
    EXPECT_EQ(t.offsetY, 20);
    EXPECT_TRUE(std::isfinite(t.scaleY));
}

TEST_F(TileWindowTest, ZoomLimitsAndFixedPoint)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    // The order is minX, maxY, maxX, minY. At the lowest accepted scale of 5 the client shows 80 x
    // 60 metres, which fits well inside these 200 x 200, so the fixed point cannot be shifted by
    // the plan's edge.
    Engine().view.extent = PlanExtent{-100, 100, 100, -100};
    struct Case {
        float scale, factor;
        int32_t result;
    };
    // The limits apply to the product of scale and factor, and both ends, 5 and 1000, are
    // accepted. NaN needs its own case because every ordered comparison with it is false: a test
    // for "too small or too large" alone would let it through.
    const Case cases[] = {
        {600, 2, 0},    // 1200 pixels per metre is too close
        {8, 0.5f, 0},   // 4 is too far
        {400, 2.5f, 1}, // 1000 exactly passes
        {10, 0.5f, 1},  // 5 exactly passes
        {100, 1, 1},
        {100, NAN, 0},  // not a number: it would leave no scale
    };
    for (const Case& c : cases) {
        SetView(c.scale, 30, 40);
        // Taken before the zoom, while the old transform still holds. Afterwards the same world
        // point has to land on the client's centre again, within a pixel for rounding.
        const PointF centre = Engine().transform.ToWorld(POINT{200, 150});
        EXPECT_EQ(fwSetZoom(c.factor, 0), c.result) << "scale " << c.scale << " factor " << c.factor;
        const WorldTransform& t = Engine().transform;
        EXPECT_FLOAT_EQ(t.scaleX, c.result ? c.scale * c.factor : c.scale);
        if (c.result) {
            const POINT stays = t.ToPixel(centre);
            EXPECT_NEAR(stays.x, 200, 1);
            EXPECT_NEAR(stays.y, 150, 1);
        } else {
            EXPECT_EQ(t.offsetX, 30) << "a refused zoom changes nothing";
        }
    }
}

TEST_F(TileWindowTest, ZoomToRectangleNarrowerThanOneCentimetreDoesNothing)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    Engine().view.extent = PlanExtent{-100, 100, 100, -100};
    SetView(50, 10, 20);
    // The rectangle is 0.005 metres wide and 1 metre high, so the width alone is enough to have it
    // refused. Without that limit a tiny drag would ask for 400 / 0.005 = 80000 pixels per metre.
    ZoomToRect(1, 1, 1.005f, 2);
    EXPECT_EQ(Engine().transform.scaleX, 50);
    ZoomToRect(1, 1, 3, 2);
    EXPECT_FLOAT_EQ(Engine().transform.scaleX, 200);  // min(400 / 2, 300 / 1)
    const POINT centre = Pixel(2, 1.5f);
    EXPECT_EQ(centre.x, 200);
    EXPECT_EQ(centre.y, 150);
}

TEST_F(TileWindowTest, ScrollStepsInSmallClients)
{
    SetRectWorkingArea(0, 0, 4, 3);
    struct Case {
        int height;
        int barLine;      // WM_VSCROLL line up
        int commandLine;  // fwScroll line up
    };
    // The bar takes height + 1 with a minimum step of 1; fwScroll takes the height without one.
    const Case cases[] = {{23, 1, 0}, {24, 1, 1}, {100, 4, 4}};
    Open(200, 23);
    for (const Case& c : cases) {
        ResizeClient(200, c.height);
        Engine().view.extent = PlanExtent{-100, 100, 100, -100};
        SetView(50, 10, 20);
        SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0);
        EXPECT_FLOAT_EQ(Engine().transform.offsetY, 20 + c.barLine) << "height " << c.height;
        // Each scroll adds to the offset, so the view is put back before the next one is measured.
        SetView(50, 10, 20);
        EXPECT_EQ(fwScroll(1, 1, 0), 1);
        EXPECT_FLOAT_EQ(Engine().transform.offsetY, 20 + c.commandLine) << "height " << c.height;
        SetView(50, 10, 20);
        fwScroll(0, 0, 1);  // a page to the right
        // A page is 24 of the 25 parts of the width: 4824 / 25 gives 192 in whole numbers, so the
        // offset goes from 10 to -182. It falls because the plan moves left when the view moves
        // right. The height has no part in it.
        EXPECT_FLOAT_EQ(Engine().transform.offsetX, 10 - (200 * 24 + 24) / 25) << "height " << c.height;
    }
    SetView(50, 10, 20);
    SendMessageA(window, WM_HSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(Engine().transform.offsetX, 10) << "other requests are ignored";
}

TEST_F(TileWindowTest, ClampingPullsBackOnlyToTheRightAndBottom)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(200, 100);
    struct Case {
        float minX, maxX;
        float visibleLeft;  // world x of the client's left edge at 100 pixels per metre
        float expectedLeft;
    };
    // The client shows 2 metres across at this scale. In the first case it spans 3 to 5, one metre
    // past the plan, and moves back to 2. In the second it spans 0.5 to 2.5, an overshoot of 1.5,
    // but it stops at 0 so that the plan's left edge is not pushed out of sight.
    const Case cases[] = {
        {0, 4, 3, 2},      // right overshoot 1 is pulled back
        {0, 1, 0.5f, 0},   // a plan narrower than the view: only as far as the left edge allows
        {0, 4, -1, -1},    // empty space at the left stays
        {0, 4, 1, 1},      // inside: nothing moves
    };
    for (const Case& c : cases) {
        Engine().view.extent = PlanExtent{c.minX, 10, c.maxX, -10};
        // The left edge is where x * 100 + offsetX is 0, hence the negated product.
        SetView(100, -c.visibleLeft * 100, 0);
        ClampViewToPlan();
        EXPECT_NEAR(Engine().view.visible.left, c.expectedLeft, 1e-4) << "left " << c.visibleLeft;
    }
    // Bottom: a view below the plan's bottom moves up, as far as the top allows.
    Engine().view.extent = PlanExtent{-10, 4, 10, 0};
    SetView(100, 0, 100 * 1.5f);  // top at 1.5, bottom at 0.5: inside
    ClampViewToPlan();
    EXPECT_NEAR(Engine().view.visible.top, 1.5f, 1e-4);
    // Only the offset is written and the visible rectangle is left stale, so ClampViewToPlan has
    // to work from the transform. With the old rectangle, 1.5 to 0.5, it would see nothing to
    // correct.
    Engine().transform.offsetY = 100 * 0.5f;  // top 0.5, bottom -0.5: pulled up by 0.5
    ClampViewToPlan();
    EXPECT_NEAR(Engine().view.visible.bottom, 0, 1e-4);
}

// Counts black pixels in a square of the given size with its top left corner at (x0, y0). The
// bounds are not checked, so the square must lie within the picture.
int CountBlack(const win::Surface& picture, int x0, int y0, int size)
{
    int count = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            count += (picture.Row(y)[x] & 0xFFFFFF) == kBlack;
    return count;
}

TEST_F(TileWindowTest, GridIsDrawnOnlyWhenPointsAreFivePixelsApart)
{
    SetRectWorkingArea(0, 0, 8, 6);
    Open(400, 300);
    fwShowAll();
    // A spacing of 0.1 metres is 4 pixels at scale 40 and exactly 5 at scale 50, one case on each
    // side of the limit. At 5 pixels a 40-pixel square holds 8 points each way, 64 in all.
    EXPECT_EQ(fwSetRaster(0.1f, 1), 1);
    struct Case {
        float scale;
        bool drawn;
    };
    for (const Case& c : {Case{40, false}, Case{50, true}}) {
        SetView(c.scale, 10, 290);
        const win::Surface picture = Repainted();
        // 40 x 40 pixels inside the working area, away from its outline.
        const int black = CountBlack(picture, 100, 150, 40);
        if (c.drawn)
            EXPECT_EQ(black, 64) << "every fifth pixel both ways";
        else
            EXPECT_EQ(black, 0);
    }
    win::SavePng(Picture(), test_support::OutputPath("tile-window-grid.png"));
    fwSetRaster(0.1f, 0);
    EXPECT_EQ(CountBlack(Repainted(), 100, 150, 40), 0) << "grid off";
    EXPECT_FLOAT_EQ(Engine().view.gridSpacing, 0.1f) << "off keeps the spacing";
}

// A tiled wall and a tiled area on it show their outlines on all four sides: the clip that keeps
// the tiles inside an outline must not take its right and bottom edges away.
TEST_F(TileWindowTest, TiledOutlinesAreDrawnOnEverySide)
{
    Bind();
    const std::string blue = folder.Posix("blue.bmp"), white = folder.Posix("white.bmp");
    test_support::RunTool("convert -size 16x16 xc:blue BMP3:'" + blue + "'");
    test_support::RunTool("convert -size 16x16 xc:white BMP3:'" + white + "'");
    // The tiles are plain blue and white and the colour passed to LayoutTiles is grey, so a black
    // pixel on an edge can only come from an outline.
    for (const std::string& bitmap : {blue, white}) {
        TileRecord record = MakeRectangleTile(10, 10);
        record.SetTexturFile(win::ToWindowsPath(bitmap));
        uint8_t bytes[kTileRecordSize];
        WriteTileRecord(record, bytes);
        ASSERT_EQ(fwAddFliesenMetaData(bytes, kTileRecordSize, 1, 1, "tile"), 1);
    }
    SetRectWorkingArea(0, 0, 4, 2.5f);
    Open(400, 300);
    CBereich* wall = Engine().areas.FixedObject();
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(LayoutTiles(*wall, 0, 0, 0.5f, 0xC0C0C0, PointF{0, 0}));
    CBereich* area = Engine().areas.AddRectBereich(1, 0.5f, 2, 1.5f, kKindTiled);
    area->SetFlags(0x66, true);  // as a drawn rectangle: visible, movable
    ASSERT_TRUE(LayoutTiles(*area, 1, 0, 0.5f, 0xC0C0C0, PointF{1, 0.5f}));
    // Puts the wall at x 20 to 380 and y 35 to 260, so all four of its edges lie inside the 400 x
    // 300 client and can be read.
    SetView(90, 20, 260);
    const win::Surface picture = Repainted();
    win::SavePng(picture, test_support::OutputPath("tile-window-outlines.png"));

    struct Edge {
        const char* name;
        float x1, y1, x2, y2;  // two world points whose pixels bound the outline
    };
    const Edge outlines[] = {{"wall", 0, 0, 4, 2.5f}, {"area", 1, 0.5f, 2, 1.5f}};
    for (const Edge& o : outlines) {
        const POINT low = Pixel(o.x1, o.y1), high = Pixel(o.x2, o.y2);  // bottom left, top right
        const int midX = (low.x + high.x) / 2, midY = (low.y + high.y) / 2;
        // Each side is probed at its middle. At a corner, the neighbouring side could supply the
        // black pixel and hide a missing edge.
        const POINT sides[4] = {{low.x, midY}, {high.x, midY}, {midX, high.y}, {midX, low.y}};
        const char* names[4] = {"left", "right", "top", "bottom"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(picture.Row(sides[i].y)[sides[i].x] & 0xFFFFFF, kBlack) << o.name << " " << names[i];
    }
}

TEST_F(TileWindowTest, WithoutWorkingAreaNothingIsPainted)
{
    Open(400, 300);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(Engine().backBuffer, nullptr) << "nothing was drawn into the memory bitmap";
    // Windows keeps producing WM_PAINT while an update region remains, so a paint that draws
    // nothing must still validate the window.
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "the window is validated all the same";
}

TEST_F(TileWindowTest, MemoryBitmapOnlyGrows)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    fwShowAll();
    Repainted();
    const HBITMAP first = Engine().backBuffer;
    ASSERT_NE(first, nullptr);
    ResizeClient(300, 200);
    Repainted();
    EXPECT_EQ(Engine().backBuffer, first) << "a smaller client keeps the bitmap";
    // Wider but lower than the first bitmap: one dimension that no longer fits is enough for a new
    // one.
    ResizeClient(500, 200);
    Repainted();
    EXPECT_NE(Engine().backBuffer, first);
}

TEST_F(TileWindowTest, SuiteWindowIsHiddenAndShownAsItWas)
{
    for (const bool maximized : {true, false}) {
        // The first pass destroys the form to close the tile window, so the second pass needs a
        // new one.
        if (!IsWindow(form))
            form = CreateWindowExA(0, "STATIC", "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                   nullptr, nullptr, nullptr);
        ShowWindow(suite, maximized ? SW_MAXIMIZE : SW_SHOWNORMAL);
        driver.RunUntilIdle();
        Open(400, 300);
        EXPECT_FALSE(IsWindowVisible(suite)) << "maximized " << maximized;
        EXPECT_EQ(IsZoomed(form) != 0, maximized) << "the form takes the suite's placement";
        DestroyWindow(form);
        driver.RunUntilIdle();
        EXPECT_TRUE(IsWindowVisible(suite)) << "maximized " << maximized;
        EXPECT_EQ(IsZoomed(suite) != 0, maximized);
        EXPECT_EQ(Engine().tileWindow, nullptr);
    }
}

TEST_F(TileWindowTest, SecondCreationReplacesTheFirstWindow)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    const HWND first = window;
    // Opened without closing the first window. The checks below make sure that the end of the old
    // window neither clears the memory DC or the outline now in use, nor brings the suite window
    // back as a real close does.
    Open(300, 200);
    EXPECT_NE(window, first);
    EXPECT_FALSE(IsWindow(first)) << "the first window is gone";
    EXPECT_NE(Engine().memoryDC, nullptr);
    EXPECT_NE(Engine().workingArea.outline, nullptr) << "the model set for the new window stays";
    EXPECT_FALSE(IsWindowVisible(suite));
}

TEST_F(TileWindowTest, CallsAfterTheWindowIsGoneAreHarmless)
{
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    fwShowAll();
    // Takes the tile window down with its parent. The calls below that have no expectation pass
    // simply by returning.
    DestroyWindow(form);
    driver.RunUntilIdle();
    EXPECT_EQ(fwShowAll(), 1);
    fwSetZoom(2, 1);
    EXPECT_EQ(fwScroll(1, 0, 1), 1);
    EXPECT_EQ(fwSetRaster(0.5f, 1), 1);
    fwDrawSelRect(1, 0, 0);
    fwDrawSelRect(3, 1, 1);
    fwDrawSelPolygon(1, 0, 0);
    fwDrawSelPolygon(2, 1, 1);
    fwDrawSelPolygon(4, 1, 1);
    fwDrawSpecialHLine(2, 1, 1);
    fwMoveSelectedItem(1, 0, 0);
    RECT rect{0, 0, 100, 100};
    EXPECT_EQ(fwResizeTileWindow(&rect, 5), 1);
    EXPECT_EQ(FPWindowClosed(), 1);
}

TEST_F(TileWindowTest, ClickInTheActiveTileCornerStartsATileDrag)
{
    Bind();
    SetRectWorkingArea(0, 0, 4, 3);
    Open(400, 300);
    fwShowAll();
    test_support::RunTool("convert -size 16x16 xc:blue BMP3:'" + folder.Posix("blue.bmp") + "'");
    TileRecord record = MakeRectangleTile(10, 10);
    record.SetTexturFile(folder.Windows("blue.bmp"));
    std::vector<uint8_t> bytes(kTileRecordSize);
    WriteTileRecord(record, bytes.data());
    ASSERT_EQ(fwAddFliesenMetaData(bytes.data(), kTileRecordSize, 5, 0, "blue"), 1);
    Engine().tileList.Reload();  // the host answers series 0
    CBereich* area = Engine().areas.AddRectBereich(1, 1, 2, 2, kKindTiled);
    area->SetFlags(0x66, true);
    Engine().flags |= kFlagActiveTile;  // the list is hidden: the tile shows in the corner
    // Pending messages are handled before the record is emptied, so it holds only what the press
    // itself reports.
    driver.RunUntilIdle();
    testing::g_positions.clear();
    // With the view from fwShowAll this pixel is about world (3.65, 2.6), still inside the working
    // area. The corner therefore has to be tested before the plan, or the press would count as a
    // click there.
    driver.Press(window, POINT{350, 50});
    EXPECT_EQ(GetCapture(), Engine().tileList.Window()) << "the list finishes the drag";
    for (const auto& p : testing::g_positions)
        EXPECT_TRUE(p.kind != 6 && p.kind != 7) << "no click in the plan";
    EXPECT_EQ(Engine().selectedArea, nullptr);
    // The release is aimed at the middle of the tiled area. The tile list holds the mouse capture
    // by then, so it has to find the target area itself.
    driver.Release(window, Pixel(1.5f, 1.5f));
    EXPECT_NE(area->layout.tileTexture, nullptr) << "dropped on the area";
    win::SavePng(Repainted(), test_support::OutputPath("tile-window-tile-drop.png"));
}

TEST_F(TileWindowTest, ModeCursors)
{
    Open(400, 300);
    const HCURSOR arrow = Engine().arrowCursor;
    // Both ends of the range 3600 to 3608 give a cursor of their own, and the numbers just outside
    // it fall back to the arrow.
    EXPECT_NE(LoadModeCursor(3600), arrow);
    EXPECT_EQ(LoadModeCursor(3600), LoadModeCursor(3600)) << "loaded once";
    EXPECT_NE(LoadModeCursor(3608), arrow);
    EXPECT_EQ(LoadModeCursor(3599), arrow);
    EXPECT_EQ(LoadModeCursor(3609), arrow) << "3609 goes to the caller at start-up, not through the table";
    EXPECT_EQ(LoadModeCursor(32512), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(fwSetMouseTrack(1, 0, 3605), 1);
    EXPECT_EQ(Engine().view.currentCursor, LoadModeCursor(3605));
}

}  // namespace
}  // namespace fliesen
