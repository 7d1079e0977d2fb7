// 2D areas and windows: the paint sequence checked call by call on a recording context, and a
// buffered window checked by its pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Ctq2DArea.h"
#include "framework/Ctq2DWnd.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvTool.h"
#include "mfc/CDC.h"
#include "win/RecordingDC.h"
#include "win/testing/Driver.h"

namespace area_test {
namespace {

using Log = std::vector<std::string>;

// A device context of the class library over a recording context.
class RecordingContext {
public:
    // The 200 x 200 surface is larger than any rectangle the tests draw, so no drawing is lost at
    // its edge.
    RecordingContext() { dc.Attach(win::CreateRecordingDC(200, 200)); }
    ~RecordingContext()
    {
        // The handle is detached before it is deleted. The member `dc` is destroyed after this
        // body and would otherwise still hold a deleted handle.
        HDC handle = dc.Detach();
        ::DeleteDC(handle);
    }
    // Each record is turned into text with its arguments, in drawing order, so comparing two logs
    // compares coordinates as well as call names. The result is a copy and survives a later Clear.
    Log Calls() const
    {
        Log calls;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC))
            calls.push_back(record.Describe());
        return calls;
    }
    void Clear() { win::ClearDrawingRecords(dc.m_hDC); }
    CDC dc;
};

// A tool that draws a marker rectangle at (10 + n, 10 + n) so that its drawing is told apart.
class MarkerTool : public CtvTool {
public:
    // The number shifts the marker along the diagonal: 0 gives (10, 10, 12, 12) and 1 gives (11,
    // 11, 13, 13), so a recorded call tells which tool made it. The paint tool is only pointed to
    // and must outlive this one.
    MarkerTool(int n, bool overContent, CtvTool* paintTool = nullptr) : m_n(n), m_paintTool(paintTool)
    {
        SetDrawsOverContent(overContent);
    }
    void Draw(Ctv2DDraw* draw) override { draw->FillSolidRect(CtvRect(10 + m_n, 10 + m_n, 12 + m_n, 12 + m_n), CtvColor(1, 2, 3)); }
    CtvTool* GetPaintTool(CtvPane*) override { return m_paintTool; }

private:
    int m_n;
    CtvTool* m_paintTool;
};

// The content of the test areas: one small rectangle at drawing (0, 0).
void DrawContent(Ctv2DDraw* draw) { draw->FillSolidRect(CtvRect(0, 0, 1, 1), CtvColor(9, 9, 9)); }

class TestArea : public Ctq2DArea {
public:
    Log log;
    std::vector<CtvRect> erased;

    void OnResize(int width, int height) override { log.push_back("resize " + std::to_string(width) + "x" + std::to_string(height)); }
    void OnShutdown() override { log.push_back("shutdown"); }
    // RefreshGuarded calls this method, and this method calls RefreshGuarded again. Only the guard
    // stops that from recursing without end, so one outer call must leave exactly one "refresh" in
    // the log.
    void Refresh(bool) override
    {
        log.push_back("refresh");
        RefreshGuarded(true);
    }
    // The rectangle is noted first and then really erased by the base class, so a test can check
    // both the request and the calls it produced.
    void EraseBackground(const CtvRect& rect) override
    {
        erased.push_back(rect);
        Ctq2DArea::EraseBackground(rect);
    }
    void Paint(Ctv2DDraw* draw) override { DrawContent(draw); }
};

TEST(Area, OnlyPositiveSizesReachOnResize)
{
    TestArea area;
    // The first element names std::pair, which gives the type for the bare braces after it. Zero
    // and negative sizes are tried on either side, and 1 x 1 is the smallest size that must get
    // through.
    for (auto [w, h] : {std::pair{0, 40}, {40, 0}, {-3, 5}, {1, 1}})
        area.Resize(w, h);
    EXPECT_EQ(area.log, (Log{"resize 1x1"}));
}

TEST(Area, ShutdownRunsOnceUntilTheNextInitialize)
{
    TestArea area;
    area.Shutdown();
    area.Shutdown();
    EXPECT_TRUE(area.IsShutDown());
    // Initialize clears the shut-down state, so the third Shutdown runs OnShutdown again. The log
    // therefore ends with two entries for three calls.
    EXPECT_TRUE(area.Initialize(nullptr));
    EXPECT_FALSE(area.IsShutDown());
    area.Shutdown();
    EXPECT_EQ(area.log, (Log{"shutdown", "shutdown"}));
}

TEST(Area, AGuardedRefreshInsideARefreshDoesNotRecurse)
{
    TestArea area;
    area.RefreshGuarded(true);
    area.RefreshGuarded(false);  // the guard is free again afterwards
    EXPECT_EQ(area.log, (Log{"refresh", "refresh"}));
}

TEST(Area, OnlyABufferedBlackAreaSkipsErasing)
{
    struct Case {
        bool buffered;
        CtvColor fill;
        bool erases;
    };
    // One step of blue is enough to count as not black, and black alone is not enough without the
    // buffer. Both conditions must hold for the erase to be skipped.
    const Case cases[] = {
        {true, CtvColor(0, 0, 0), false},
        {false, CtvColor(0, 0, 0), true},
        {true, CtvColor(0, 0, 1), true},
    };
    for (const Case& c : cases) {
        RecordingContext context;
        TestArea area;
        area.SetDoubleBuffered(c.buffered);
        area.GetDraw()->SetFillColor(c.fill);
        area.SetDC(&context.dc);
        area.EraseBackground(CtvRect(1, 2, 30, 40));
        EXPECT_EQ(!context.Calls().empty(), c.erases) << "buffered " << c.buffered << " blue " << int(c.fill.b);
        // The area only borrows the context, which is a local of this loop, so it is unhooked
        // while both still exist.
        area.SetDC(nullptr);
    }
}

TEST(Area, PaintErasesThenDrawsContentThenOverlays)
{
    RecordingContext context;
    TestArea area;
    // With buffering on, the context would see a single BitBlt and the order of the three drawings
    // could not be checked.
    area.SetDoubleBuffered(false);
    area.GetDraw()->SetFillColor(CtvColor(5, 5, 5));
    area.SetDC(&context.dc);
    MarkerTool overlay(0, true);
    area.PaintWithTools(CtvRect(0, 0, 50, 50), {&overlay});
    const Log calls = context.Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The expected log is made by drawing the same three things directly on a second recording
    // context. The test thus fixes the order and the coordinates without depending on which GDI
    // calls a solid rectangle turns into.
    const Log expected = [] {
        RecordingContext reference;
        Ctq2DDraw draw;
        draw.SetDC(&reference.dc);
        draw.FillSolidRect(CtvRect(0, 0, 50, 50), CtvColor(5, 5, 5));
        DrawContent(&draw);
        MarkerTool(0, true).Draw(&draw);
        draw.SetDC(nullptr);
        return reference.Calls();
    }();
    EXPECT_EQ(calls, expected);

    // A tool that keeps to its own overlay repaints nothing else.
    context.Clear();
    MarkerTool xorOnly(1, false);
    // One tool in the list that does not draw over the content is enough to drop the erase, the
    // content and the overlay that does draw over it. Only the marker of `xorOnly` at (11, 11) is
    // left.
    area.PaintWithTools(CtvRect(0, 0, 50, 50), {&overlay, &xorOnly});
    ASSERT_EQ(context.Calls().size(), 1u);
    EXPECT_NE(context.Calls()[0].find("11,11"), std::string::npos) << context.Calls()[0];
    // The list of erased rectangles was not cleared with the context, so the single entry is the
    // one from the first paint.
    EXPECT_EQ(area.erased.size(), 1u);
    area.SetDC(nullptr);
}

TEST(Area, ABufferedPaintReachesTheContextAsOneBlitUnlessThereIsNothingToBuffer)
{
    struct Case {
        CtvRect rect;
        Log expected;
    };
    // Buffering is not switched on here because an area starts with it. The first rectangle is 20
    // x 10 and arrives as one blit. The second is 0 x 0 and gives two direct fills, the erase and
    // the content.
    const Case cases[] = {
        {CtvRect(3, 4, 23, 14), {"BitBlt"}},
        // No buffer for an empty rectangle: the paint goes straight to the context.
        {CtvRect(3, 4, 3, 4), {"ExtTextOut", "ExtTextOut"}},
    };
    for (const Case& c : cases) {
        RecordingContext context;
        TestArea area;
        area.GetDraw()->SetFillColor(CtvColor(5, 5, 5));
        area.SetDC(&context.dc);
        area.PaintRect(c.rect);
        Log calls;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(context.dc.m_hDC))
            calls.push_back(record.call);
        EXPECT_EQ(calls, c.expected) << "width " << c.rect.Width();
        // Searching backwards from position 0 makes this a test of how the text begins, so the
        // arguments after the size are left open.
        if (calls.size() == 1)  // the buffer goes back where it was taken
            EXPECT_EQ(context.Calls()[0].rfind("BitBlt(3,4,20,10", 0), 0u) << context.Calls()[0];
        EXPECT_EQ(area.GetDraw()->GetDC(), &context.dc);  // drawing returns to the window's context
        area.SetDC(nullptr);
    }
}

// A framework window painting through its area, with an optional frame.
class TestWindow : public Ctq2DWnd {
public:
    // The border's thickness in pixels; 0 means no frame. HasFrame, GetFrameWidth and DrawFrame
    // all answer from it, so they cannot disagree.
    int frame = 0;
    CtvTool* tool = nullptr;
    std::vector<CtvRect> erased;
    Log log;

    // The window is destroyed here, while the overrides and the log of this class still exist,
    // because its destruction calls OnShutdown. A test may have destroyed it already, hence the
    // check.
    ~TestWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    bool Open(int width, int height)
    {
        return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr) != FALSE;
    }
    // The paint sequence on another context than the window's own.
    void PaintOn(CDC* dc)
    {
        // PaintWindow draws on whichever context is set at the time. The context is taken away
        // again afterwards because it belongs to the calling test.
        SetDC(dc);
        PaintWindow();
        Ctq2DDisplay::SetDC(nullptr);
    }
    CtvTool* GetTool() override { return tool; }
    bool HasFrame() override { return frame > 0; }
    int GetFrameWidth() override { return frame; }
    // Nothing is drawn for the frame; only its width is reported. The recorded calls are then
    // those of the erase and the content alone.
    int DrawFrame(Ctv2DDraw*) override { return frame; }
    void OnBeforeCreate() override { log.push_back("before create"); }
    void OnCreate() override { log.push_back("create"); }
    void OnShutdown() override { log.push_back("shutdown"); }
    void EraseBackground(const CtvRect& rect) override
    {
        erased.push_back(rect);
        Ctq2DArea::EraseBackground(rect);
    }
    void Paint(Ctv2DDraw* draw) override { DrawContent(draw); }
};

TEST(AreaWindow, ABorderMovesTheEraseRectangleAndTheDrawingOrigin)
{
    win::testing::Driver driver;
    TestWindow window;
    window.frame = 2;
    window.SetDoubleBuffered(false);
    ASSERT_TRUE(window.Open(40, 30));
    driver.RunUntilIdle();
    // Opening the window has already painted it once, so that paint is forgotten before the one
    // under test.
    window.erased.clear();

    RecordingContext context;
    window.PaintOn(&context.dc);
    ASSERT_EQ(window.erased.size(), 1u);
    const CtvRect& erased = window.erased[0];
    // Inside the 2-pixel frame of the 40 x 30 window: the frame stays the frame's.
    EXPECT_EQ((std::vector<int>{erased.left, erased.top, erased.right, erased.bottom}), (std::vector<int>{0, 0, 36, 26}));

    // The content's pixel at drawing (0, 0) is the first one inside the border.
    const Log calls = context.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // ExtTextOut's opaque rectangle: (2, 2) is the first device pixel inside the border.
    EXPECT_EQ(calls[0], "ExtTextOut(0,0,2,2,2,38,28,\"\")");
    // The content's rectangle (0, 0, 1, 1) is shifted by the border of 2 and becomes (2, 2, 3, 3)
    // on the device.
    EXPECT_EQ(calls[1], "ExtTextOut(0,0,2,2,2,3,3,\"\")");
}

TEST(AreaWindow, TheToolsPaintToolDecidesWhetherTheContentIsPainted)
{
    win::testing::Driver driver;
    TestWindow window;
    window.SetDoubleBuffered(false);
    MarkerTool overlay(0, false);
    // The two tools give opposite answers on purpose: the controller draws over the content, its
    // paint tool does not. That nothing is erased below shows that the paint tool's answer counts.
    MarkerTool controller(5, true, &overlay);
    window.tool = &controller;
    ASSERT_TRUE(window.Open(40, 30));
    driver.RunUntilIdle();
    window.erased.clear();

    RecordingContext context;
    window.PaintOn(&context.dc);
    EXPECT_TRUE(window.erased.empty());
    ASSERT_EQ(context.Calls().size(), 1u);

    window.tool = nullptr;
    context.Clear();
    window.PaintOn(&context.dc);
    EXPECT_EQ(window.erased.size(), 1u);
    // Without a tool the full sequence runs again: one call for the erase and one for the content.
    EXPECT_EQ(context.Calls().size(), 2u);
}

TEST(AreaWindow, ABufferedPaintShowsTheScrolledContentAndTheWindowShutsTheAreaDown)
{
    win::testing::Driver driver;
    {
        TestWindow window;
        window.GetDraw()->SetFillColor(CtvColor(0, 0, 200));
        window.SetScrollExtent(100, 100);
        ASSERT_TRUE(window.Open(40, 30));
        window.ScrollTo(CtvPoint(0, 0));
        driver.RunUntilIdle();
        EXPECT_EQ(window.log, (Log{"before create", "create"}));
        const win::Surface picture = driver.Capture(window);
        EXPECT_EQ(picture.Row(0)[0] & 0xFFFFFF, 0x090909u);  // the content at (0, 0)
        // Position (30, 20) lies outside the content's single pixel, so the fill colour shows.
        // Blue 200 is 0xC8 in the lowest byte; the mask drops the byte above red.
        EXPECT_EQ(picture.Row(20)[30] & 0xFFFFFF, 0x0000C8u);  // the erased background
        // The window is destroyed by hand so that the log can still be read. The destructor then
        // finds no handle and does nothing.
        window.DestroyWindow();
        EXPECT_EQ(window.log.back(), "shutdown");
        EXPECT_TRUE(window.IsShutDown());
    }
}

TEST(AreaWindow, DrawingOutsideAPaintGoesToTheWindowInContentCoordinates)
{
    win::testing::Driver driver;
    TestWindow window;
    window.GetDraw()->SetFillColor(CtvColor(0, 0, 200));
    window.SetScrollExtent(100, 100);
    ASSERT_TRUE(window.Open(40, 30));
    window.ScrollTo(CtvPoint(5, 7));
    driver.RunUntilIdle();

    // Between the begin and the end the window has a display context and drawing is in content
    // coordinates. With the window scrolled to (5, 7), content pixel (5, 7) lands on client pixel
    // (0, 0), which is read back at the end.
    Ctv2DDraw* draw = window.BeginWindowDraw();
    ASSERT_NE(window.GetDisplayDC(), nullptr);
    draw->FillSolidRect(CtvRect(5, 7, 6, 8), CtvColor(255, 0, 0));  // the content's pixel at the client's corner
    window.EndWindowDraw();
    EXPECT_EQ(window.GetDisplayDC(), nullptr);
    window.EndWindowDraw();  // an unmatched end does nothing
    EXPECT_EQ(driver.Capture(window).Row(0)[0] & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace area_test
