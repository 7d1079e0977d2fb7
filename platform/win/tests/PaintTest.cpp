/*
 * Tests painting: invalid areas, erasing, clipping, frames and scrolling. A test invalidates part
 * of a window or scrolls it, lets UpdateWindow or the driver deliver WM_PAINT, and then compares
 * the logged messages, the update region or the captured pixels. Pixels are read as Row(y)[x] in
 * 0xRRGGBB, so Pixel converts a COLORREF before comparing. Regions belong to whoever creates them,
 * and Rects and Holds keep the expected shapes short. New windows have paints pending, so tests
 * that count messages or areas run the queue empty first.
 */
#include <gtest/gtest.h>

#include "GdiCanvas.h"
#include "TestWindows.h"
#include "win/Surface.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

// A COLORREF holds blue in its high byte and red in its low one: RGB(1, 2, 3) is 0x030201 and
// becomes 0x010203.
uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A region of the rectangles given (none: empty); the caller deletes it.
HRGN Rects(std::initializer_list<RECT> rects)
{
    // CombineRgn needs an existing region as its destination, so the union starts from an empty
    // one. Overlapping rectangles count once.
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN one = CreateRectRgnIndirect(&r);
        CombineRgn(all, all, one, RGN_OR);
        DeleteObject(one);
    }
    return all;
}

// Whether the region holds exactly those rectangles.
bool Holds(HRGN region, std::initializer_list<RECT> rects)
{
    HRGN expected = Rects(rects);
    // EqualRgn compares the areas, so the rectangles may be given in any order or split in another
    // way.
    const bool same = EqualRgn(region, expected) != FALSE;
    DeleteObject(expected);
    return same;
}

// A 20 x 10 child at (10, 5) of a class with a button-face background.
HWND MakeFaceChild(HWND parent)
{
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "FaceChild";
    // A system colour as a class brush is its index plus one, because index 0 would otherwise look
    // like no brush at all.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    RegisterClassA(&c);  // once; the second registration finds it there
    return CreateWindowExA(0, "FaceChild", "", WS_CHILD | WS_VISIBLE, 10, 5, 20, 10, parent, nullptr, nullptr, nullptr);
}

// A handler set by a test holds that test's locals by reference; detaching the log in TearDown
// keeps later messages from reaching it.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override { testwindows::CurrentLog() = &log; }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }
    win::testing::Driver driver;
    Log log;
};

// BeginPaint sends WM_ERASEBKGND from within the handling of WM_PAINT, which is why the log shows
// the paint first and the erase second.
TEST_F(PaintTest, BeginPaintErasesBeforeThePaintAndValidates)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    driver.RunUntilIdle();
    RECT seen{};
    BOOL eraseLeft = TRUE;
    log.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        EXPECT_NE(BeginPaint(h, &paint), nullptr);
        seen = paint.rcPaint;
        eraseLeft = paint.fErase;
        EndPaint(h, &paint);
        return 0;
    };
    // rcPaint is the bounding box of both rectangles: left 10 and bottom 20 come from a, top 5 and
    // right 40 from b.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    // Only this call asks for erasing, and the later FALSE for b doesn't take the request back.
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    log.Clear();
    UpdateWindow(w);
    EXPECT_EQ(log.entries, (Entries{"w:WM_PAINT", "w:WM_ERASEBKGND"}));
    EXPECT_EQ(seen.left, 10);
    EXPECT_EQ(seen.top, 5);
    EXPECT_EQ(seen.right, 40);
    EXPECT_EQ(seen.bottom, 20);
    EXPECT_FALSE(eraseLeft);  // the class brush erased
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    log.Clear();
    // EndPaint has left nothing invalid, so neither UpdateWindow nor the queue may bring another
    // paint.
    UpdateWindow(w);
    driver.RunUntilIdle();
    EXPECT_TRUE(log.entries.empty());

    // Validating part of the area leaves the rest; validating it all leaves no paint.
    InvalidateRect(w, nullptr, FALSE);
    RECT top{0, 0, 100, 40};
    ValidateRect(w, &top);
    GetUpdateRect(w, &update, FALSE);
    // With rows 0 to 40 validated, the remaining area starts at 40.
    EXPECT_EQ(update.top, 40);
    ValidateRect(w, nullptr);
    log.Clear();
    driver.RunUntilIdle();
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PaintTest, TheClassBackgroundAndChildrenLandOnTheTopLevelSurface)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 60, 40);
    // A child of a class with a button-face background, drawn into its parent's pixels.
    HWND child = MakeFaceChild(w);
    ASSERT_NE(child, nullptr);
    const win::Surface picture = driver.Capture(w);
    ASSERT_EQ(picture.Width(), 60);
    ASSERT_EQ(picture.Height(), 40);
    // The child covers columns 10 to 29 and rows 5 to 14. The next checks take its first pixel,
    // its last one, and the pixel diagonally past that, which must be the parent's again.
    EXPECT_EQ(picture.Row(0)[0], Pixel(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(picture.Row(5)[10], Pixel(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(picture.Row(14)[29], Pixel(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(picture.Row(15)[30], Pixel(GetSysColor(COLOR_WINDOW)));
    const win::Surface small = driver.Capture(child);
    EXPECT_EQ(small.Width(), 20);
    EXPECT_EQ(small.Row(0)[0], Pixel(GetSysColor(COLOR_BTNFACE)));

    // The screen shows the window at its place over the desktop.
    const win::Surface screen = driver.CaptureScreen();
    EXPECT_EQ(screen.Row(0)[0], Pixel(GetSysColor(COLOR_BACKGROUND)));
    // The window stands at (20, 20) and the child at (10, 5) in it, so the child starts at column
    // 30, row 25 of the screen.
    EXPECT_EQ(screen.Row(25)[30], Pixel(GetSysColor(COLOR_BTNFACE)));
}

// A child painted at once (UpdateWindow, a redraw) while its parent waits to be painted over it:
// the parent paints first, as in the queue's order, so its background does not cover the child
// that had already painted (a parent without WS_CLIPCHILDREN paints where its children are).
TEST_F(PaintTest, AChildPaintedAtOnceWaitsForItsPendingParent)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 20, 20, 60, 40);
    HWND child = MakeFaceChild(w);
    ASSERT_NE(child, nullptr);
    driver.RunUntilIdle();
    // TRUE makes the parent erase its background; that is what would cover the child if the order
    // were wrong.
    InvalidateRect(w, nullptr, TRUE);  // the child's area too
    UpdateWindow(child);
    // If the call before had painted the child alone, the parent would paint now, and the pixel at
    // row 5, column 10 would show the window colour.
    UpdateWindow(w);
    const win::Surface picture = driver.Capture(w);
    EXPECT_EQ(picture.Row(5)[10], Pixel(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(picture.Row(0)[0], Pixel(GetSysColor(COLOR_WINDOW)));
}

TEST_F(PaintTest, FramesArePaintedInTheClassicColours)
{
    HWND w = Make("w", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 120, 80);
    const win::Surface picture = driver.Capture(w);
    EXPECT_EQ(picture.Row(5)[50], Pixel(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(picture.Row(0)[0], Pixel(GetSysColor(COLOR_3DLIGHT)));
    EXPECT_EQ(picture.Row(79)[119], Pixel(GetSysColor(COLOR_3DDKSHADOW)));
    RECT client;
    GetClientRect(w, &client);
    // The frame takes 3 pixels at the top and 3 at the bottom, the caption 19: 55 rows of the 80
    // are left.
    EXPECT_EQ(client.bottom, 80 - 3 - 19 - 3);
}

TEST_F(PaintTest, ScrollingMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    driver.RunUntilIdle();
    std::shared_ptr<win::Surface> surface;
    POINT origin{};
    std::vector<RECT> parts;
    // Gives the surface the window draws on, the window's origin there and the visible parts, so
    // that the test can set a pixel without a paint.
    ASSERT_TRUE(win::GetWindowDrawTarget(w, true, surface, origin, parts));
    surface->Row(30)[5] = 0x123456;  // something drawn near the bottom
    RECT uncovered{};
    // Ten rows up: the pixel at row 30 goes to row 20, and the rows from 30 to 40 are uncovered.
    // The 2 is SIMPLEREGION, a single rectangle.
    EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE), 2);
    EXPECT_EQ(surface->Row(20)[5], 0x123456u);
    EXPECT_EQ(uncovered.top, 30);
    EXPECT_EQ(uncovered.bottom, 40);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.top, 30);
}

TEST_F(PaintTest, DrawTargetsClipSiblingsAndChildrenThatAskForIt)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 100, 100);
    Make("upper", WS_CHILD | WS_VISIBLE, 25, 25, 50, 50, w, 1);  // the first child is on top
    HWND below = Make("lower", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 50, 50, w, 2);
    std::shared_ptr<win::Surface> surface;
    POINT origin{};
    std::vector<RECT> parts;
    ASSERT_TRUE(win::GetWindowDrawTarget(below, true, surface, origin, parts));
    // Adding up the parts gives the visible area only if they don't overlap, so these sums check
    // that as well.
    long area = 0;
    for (const RECT& r : parts)
        area += (r.right - r.left) * (r.bottom - r.top);
    // The siblings share the square from 25 to 50 in both directions, and the upper one keeps it:
    // 2500 - 625 = 1875 pixels.
    EXPECT_EQ(area, 50 * 50 - 25 * 25);
    ASSERT_TRUE(win::GetWindowDrawTarget(w, true, surface, origin, parts));
    area = 0;
    for (const RECT& r : parts)
        area += (r.right - r.left) * (r.bottom - r.top);
    // The parent loses the union of its children, with the shared square taken off once: 10000 -
    // 4375 = 5625.
    EXPECT_EQ(area, 100 * 100 - (50 * 50 + 50 * 50 - 25 * 25));
    ShowWindow(w, SW_HIDE);
    // Under a hidden parent the call still succeeds; it is the empty list of parts that says
    // nothing can be drawn.
    ASSERT_TRUE(win::GetWindowDrawTarget(below, true, surface, origin, parts));
    EXPECT_TRUE(parts.empty());
}

TEST_F(PaintTest, TheUpdateRegionKeepsTheShapeOfWhatWasInvalidated)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    driver.RunUntilIdle();
    // GetUpdateRgn copies into a region that already exists, so one is created here and used again
    // for each query.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(w, update, FALSE), NULLREGION);
    RECT a{10, 10, 20, 20}, b{50, 40, 70, 60};
    InvalidateRect(w, &a, FALSE);
    HRGN more = CreateRectRgnIndirect(&b);
    EXPECT_TRUE(InvalidateRgn(w, more, FALSE));
    EXPECT_EQ(GetUpdateRgn(w, update, FALSE), COMPLEXREGION);
    EXPECT_TRUE(Holds(update, {a, b}));
    RECT bounds{};
    GetUpdateRect(w, &bounds, FALSE);
    // The box spans both rectangles and the gap between them; only the region tells that the gap
    // is valid.
    EXPECT_EQ(bounds, (RECT{10, 10, 70, 60}));

    // The left half of b, columns 50 to 60. Validating it must cut b and leave a alone.
    HRGN part = CreateRectRgn(50, 40, 60, 60);
    EXPECT_TRUE(ValidateRgn(w, part));
    GetUpdateRgn(w, update, FALSE);
    EXPECT_TRUE(Holds(update, {a, RECT{60, 40, 70, 60}}));

    // The paint's context reaches the invalid pixels only.
    log.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(h, &paint);
        const RECT all{0, 0, 100, 80};
        // Fills the whole client area on purpose: only the clipping to the update region keeps the
        // validated half and the gap from turning black.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(h, &paint);
        return 0;
    };
    UpdateWindow(w);
    const win::Surface picture = driver.Capture(w);
    EXPECT_EQ(picture.Row(15)[15], 0u);
    EXPECT_EQ(picture.Row(50)[65], 0u);
    EXPECT_NE(picture.Row(50)[55], 0u);  // validated before the paint
    EXPECT_NE(picture.Row(30)[30], 0u);  // between the two rectangles
    EXPECT_EQ(GetUpdateRgn(w, update, FALSE), NULLREGION);

    // Asking with `erase` erases at once; bad handles fail.
    InvalidateRgn(w, nullptr, TRUE);
    // The handler is removed so that the erase takes its normal course. Asking with TRUE sends
    // WM_ERASEBKGND at once, without any WM_PAINT.
    log.handler = nullptr;
    log.Clear();
    EXPECT_EQ(GetUpdateRgn(w, update, TRUE), SIMPLEREGION);
    EXPECT_EQ(log.entries, (Entries{"w:WM_ERASEBKGND"}));
    // A value no creating function returned, used to check that the calls report an error for it.
    const HRGN forged = reinterpret_cast<HRGN>(static_cast<uintptr_t>(0xBAD0));
    EXPECT_EQ(GetUpdateRgn(w, forged, FALSE), ERROR);
    EXPECT_FALSE(InvalidateRgn(w, forged, FALSE));
    EXPECT_FALSE(ValidateRgn(nullptr, nullptr));
    for (HRGN r : {update, more, part})
        DeleteObject(r);
}

TEST_F(PaintTest, ScrollWindowExMovesPixelsAndAnswersWhatIsLeftToPaint)
{
    struct Case {
        const char* what;
        // An empty optional is passed as a null pointer, which means the whole client area.
        std::optional<RECT> scroll, clip;
        int dx, dy;
        std::initializer_list<RECT> uncovered;
        int kind;
        POINT from, to;  // a marked pixel and where it is after the scroll (to == from: it stays)
    };
    // In "down and right" a move by (5, 5) uncovers an L: the top strip 40 x 5 and the left strip
    // 5 x 35 below it, two rectangles and thus COMPLEXREGION. In "farther than the window" 50 rows
    // exceed the 40 there are, so everything is uncovered and no pixel moves; the mark stays
    // because uncovered pixels are invalidated, not erased.
    const Case cases[] = {
        {"up", {}, {}, 0, -10, {{0, 30, 40, 40}}, SIMPLEREGION, {5, 30}, {5, 20}},
        {"down and right", {}, {}, 5, 5, {{0, 0, 40, 5}, {0, 5, 5, 40}}, COMPLEXREGION, {10, 10}, {15, 15}},
        {"inside a rectangle", RECT{10, 10, 30, 30}, {}, 0, 5, {{10, 10, 30, 15}}, SIMPLEREGION, {12, 35}, {12, 35}},
        {"clipped", RECT{10, 10, 30, 30}, RECT{0, 0, 40, 20}, 0, 5, {{10, 10, 30, 15}}, SIMPLEREGION, {12, 12},
         {12, 17}},
        {"not at all", {}, {}, 0, 0, {}, NULLREGION, {3, 3}, {3, 3}},
        {"farther than the window", {}, {}, 0, 50, {{0, 0, 40, 40}}, SIMPLEREGION, {3, 3}, {3, 3}},
    };
    for (const Case& c : cases) {
        HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
        driver.RunUntilIdle();
        std::shared_ptr<win::Surface> surface;
        POINT origin{};
        std::vector<RECT> parts;
        ASSERT_TRUE(win::GetWindowDrawTarget(w, true, surface, origin, parts));
        // The mark is given in client coordinates; the window's origin on the surface is added to
        // reach its pixel.
        surface->Row(origin.y + c.from.y)[origin.x + c.from.x] = 0x123456;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // Starts as a rectangle no case expects, so a call that leaves it unwritten is noticed,
        // above all in the case where nothing scrolls.
        RECT bounds{1, 1, 1, 1};
        EXPECT_EQ(ScrollWindowEx(w, c.dx, c.dy, c.scroll ? &*c.scroll : nullptr, c.clip ? &*c.clip : nullptr, region,
                                 &bounds, SW_INVALIDATE),
                  c.kind)
            << c.what;
        EXPECT_TRUE(Holds(region, c.uncovered)) << c.what;
        RECT box{};
        GetRgnBox(region, &box);
        EXPECT_EQ(bounds, box) << c.what;
        EXPECT_EQ(surface->Row(origin.y + c.to.y)[origin.x + c.to.x], 0x123456u) << c.what;
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(w, update, FALSE);
        // This equality needs the queue run empty above: an update still pending would be part of
        // the update region but not of the uncovered one.
        EXPECT_TRUE(EqualRgn(update, region)) << c.what;  // SW_INVALIDATE
        DeleteObject(update);
        DeleteObject(region);
        DestroyWindow(w);
    }
}

TEST_F(PaintTest, ScrollWindowExCarriesThePendingUpdateAndTheChildren)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 20, 20, 10, 10, w, 1);
    driver.RunUntilIdle();
    RECT pending{0, 20, 10, 30};
    InvalidateRect(w, &pending, FALSE);
    // The pending rows 20 to 30 move to 10 to 20 with the pixels they stand for; otherwise the
    // paint would come in the wrong place. SW_SCROLLCHILDREN takes the child along from 20 to 10.
    EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN), SIMPLEREGION);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w, update, FALSE);
    EXPECT_TRUE(Holds(update, {RECT{0, 10, 10, 20}}));  // moved with its pixels; nothing else without SW_INVALIDATE
    RECT r{};
    GetWindowRect(child, &r);
    // GetWindowRect gives screen coordinates, which equal the parent's client ones here because
    // the parent is a popup at (0, 0).
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(ScrollWindowEx(w, 0, 1, nullptr, nullptr, reinterpret_cast<HRGN>(static_cast<uintptr_t>(0xBAD0)), nullptr,
                             0),
              ERROR);
    DeleteObject(update);
}

TEST(ScrollDC, MovesThePixelsOfAnyContextWithinItsClipRectangle)
{
    win::testing::Driver driver;
    gdi_test::Canvas canvas(8, 4, 0xFFFFFF);
    for (int x = 0; x < 8; ++x)
        canvas.at(x, 0) = 0x000000;  // a black top row
    // The source is the top two rows, and only columns 0 to 4 may change. Moved down by 2, the
    // black row 0 lands in row 2 but reaches just its first four pixels.
    const RECT scroll{0, 0, 8, 2}, clip{0, 0, 4, 4};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT bounds{};
    EXPECT_TRUE(ScrollDC(canvas.dc(), 0, 2, &scroll, &clip, region, &bounds));
    EXPECT_EQ(canvas.Picture(0x000000),
              "########\n"  // the source keeps what it had: the uncovered part is for the caller to repaint
              "........\n"
              "####....\n"
              "........\n");
    // The uncovered area is cut to the clip rectangle too: rows 0 to 2, but columns 0 to 4 instead
    // of all eight.
    EXPECT_TRUE(Holds(region, {RECT{0, 0, 4, 2}}));
    EXPECT_EQ(bounds, (RECT{0, 0, 4, 2}));
    EXPECT_FALSE(ScrollDC(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr));
    DeleteObject(region);
}

}  // namespace
