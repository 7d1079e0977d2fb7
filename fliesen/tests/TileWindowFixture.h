// An engine with its tile window open in an editor form, a suite window behind it, and the
// host's callbacks recorded; helpers set the client size and a working area.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "fliesen/EngineState.h"
#include "fliesen/TileView.h"
#include "fliesen/Zudedor.h"
#include "win/Surface.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace fliesen::testing {

struct Position {
    int32_t kind;
    float x, y;
};
struct Event {
    int32_t code, a, b;
};

inline std::vector<Position> g_positions;
inline std::vector<Event> g_events;

inline void RecordTileWindowPosition(int32_t kind, float x, float y) { g_positions.push_back(Position{kind, x, y}); }
inline int32_t RecordTileWindowEvent(int32_t code, int32_t a, int32_t b)
{
    g_events.push_back(Event{code, a, b});
    return 0;
}

class TileWindowTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_positions.clear();
        g_events.clear();
        SetFunctionPointer(reinterpret_cast<void*>(&RecordTileWindowPosition), 1);
        SetFunctionPointer(reinterpret_cast<void*>(&RecordTileWindowEvent), 2);
        suite = CreateWindowExA(0, "STATIC", "suite", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
        form = CreateWindowExA(0, "STATIC", "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(form))
            DestroyWindow(form);
        if (IsWindow(suite))
            DestroyWindow(suite);
        driver.RunUntilIdle();
    }

    // Creates the tile window and sizes it so that its client is w x h pixels.
    void Open(int w = 400, int h = 300)
    {
        const RECT rect{0, 0, w - 1, h - 1};
        ASSERT_EQ(fwCreateTileWindow(form, suite, &rect), 1);
        window = Engine().tileWindow;
        ResizeClient(w, h);
        driver.RunUntilIdle();
    }
    void ResizeClient(int w, int h)
    {
        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        MoveWindow(window, 0, 0, w + (outer.right - outer.left) - client.right,
                   h + (outer.bottom - outer.top) - client.bottom, TRUE);
        GetClientRect(window, &Engine().view.client);
    }
    // A rectangular working area with its whole-surface object.
    void SetRectWorkingArea(float x1, float y1, float x2, float y2)
    {
        const PointF points[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        ASSERT_TRUE(SetWorkingAreaOutline(points, 4, 1, 4));
        FPInitialize(0);
    }
    // Sets the view directly: scale in pixels per metre and the window point of world (0, 0).
    void SetView(float scale, float offsetX, float offsetY)
    {
        EngineState& engine = Engine();
        engine.transform = WorldTransform{scale, -scale, offsetX, offsetY};
        RecomputeSnapDistance();
        RecomputeVisibleRect();
        engine.flags &= ~kFlagCornersValid;
    }
    POINT Pixel(float x, float y) const { return Engine().transform.ToPixel(PointF{x, y}); }
    // What the client shows after everything pending was painted.
    win::Surface Picture() { return driver.Capture(window); }
    // The picture after a repaint of the whole client: what a correct screen shows.
    win::Surface Repainted()
    {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return driver.Capture(window);
    }

    win::testing::Driver driver;
    HWND suite = nullptr;
    HWND form = nullptr;
    HWND window = nullptr;
};

inline bool SamePixels(const win::Surface& a, const win::Surface& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Row(y)[x] != b.Row(y)[x])
                return false;
    return true;
}

}  // namespace fliesen::testing
