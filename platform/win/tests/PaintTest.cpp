#include <gtest/gtest.h>

#include "TestWindows.h"
#include "win/Surface.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override { testwindows::CurrentLog() = &log; }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }
    win::testing::Driver driver;
    Log log;
};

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
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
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
    UpdateWindow(w);
    driver.RunUntilIdle();
    EXPECT_TRUE(log.entries.empty());

    // Validating part of the area leaves the rest; validating it all leaves no paint.
    InvalidateRect(w, nullptr, FALSE);
    RECT top{0, 0, 100, 40};
    ValidateRect(w, &top);
    GetUpdateRect(w, &update, FALSE);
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
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "FaceChild";
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    RegisterClassA(&c);
    HWND child = CreateWindowExA(0, "FaceChild", "", WS_CHILD | WS_VISIBLE, 10, 5, 20, 10, w, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    const win::Surface picture = driver.Capture(w);
    ASSERT_EQ(picture.Width(), 60);
    ASSERT_EQ(picture.Height(), 40);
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
    EXPECT_EQ(screen.Row(25)[30], Pixel(GetSysColor(COLOR_BTNFACE)));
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
    EXPECT_EQ(client.bottom, 80 - 3 - 19 - 3);
}

TEST_F(PaintTest, ScrollingMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    driver.RunUntilIdle();
    std::shared_ptr<win::Surface> surface;
    POINT origin{};
    std::vector<RECT> parts;
    ASSERT_TRUE(win::GetWindowDrawTarget(w, true, surface, origin, parts));
    surface->Row(30)[5] = 0x123456;  // something drawn near the bottom
    RECT uncovered{};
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
    long area = 0;
    for (const RECT& r : parts)
        area += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(area, 50 * 50 - 25 * 25);
    ASSERT_TRUE(win::GetWindowDrawTarget(w, true, surface, origin, parts));
    area = 0;
    for (const RECT& r : parts)
        area += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(area, 100 * 100 - (50 * 50 + 50 * 50 - 25 * 25));
    ShowWindow(w, SW_HIDE);
    ASSERT_TRUE(win::GetWindowDrawTarget(below, true, surface, origin, parts));
    EXPECT_TRUE(parts.empty());
}

}  // namespace
