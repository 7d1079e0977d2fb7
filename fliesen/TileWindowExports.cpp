// The exports of the tile window: creation, size, zoom, scrolling, grid and display switches.
#include <string>

#include "fliesen/EngineState.h"
#include "fliesen/TileView.h"
#include "fliesen/TileWindow.h"
#include "fliesen/Zudedor.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"

using namespace fliesen;

// The rectangle is taken by value further on, so a null pointer has to be refused here; 0 then
// means that nothing was created.
int32_t fwCreateTileWindow(HWND form, HWND suiteMainWindow, const RECT* rect)
{
    if (!rect)
        return 0;
    return CreateTileWindow(form, suiteMainWindow, *rect);
}

// Every call lays out the tile list. Only code 5 with an existing tile window goes on to move it,
// and then the answer is MoveWindow's result instead of 1.
int32_t fwResizeTileWindow(RECT* rect, int32_t code)
{
    EngineState& engine = Engine();
    if (!rect)
        return 0;
    engine.tileList.Layout(*rect, code);
    constexpr int32_t kSized = 5;
    if (code != kSized || !engine.tileWindow)
        return 1;
    ClampViewToPlan();
    const BOOL moved = MoveWindow(engine.tileWindow, rect->left, rect->top, rect->right - rect->left,
                                  rect->bottom - rect->top, TRUE);
    UpdateScrollBars(rect->right - rect->left + 1, rect->bottom - rect->top + 1);
    // Read after MoveWindow, because the move changes the client size that the view keeps.
    GetClientRect(engine.tileWindow, &engine.view.client);
    RecomputeVisibleRect();
    return moved;
}

// Answers the whole plan's extent in pixels under the current transform. Plan y grows upward and
// pixel y downward, so maxY gives the top edge and minY the bottom edge.
int32_t fwGetOptimalSize(RECT* rect)
{
    if (!rect)
        return 0;
    const EngineState& engine = Engine();
    const PlanExtent& e = engine.view.extent;
    const POINT topLeft = engine.transform.ToPixel(PointF{e.minX, e.maxY});
    const POINT bottomRight = engine.transform.ToPixel(PointF{e.maxX, e.minY});
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return 1;
}

int32_t fwShowAll()
{
    ShowAll();
    return 1;
}

int32_t fwSetZoom(float factor, int32_t aboutSnapPoint)
{
    std::string why;
    // Only the low 16 bits of the switch count: 1 zooms about the snap point, 65536 (0x10000) does
    // not.
    if (SetZoom(factor, (aboutSnapPoint & 0xFFFF) != 0, &why))
        return 1;
    TraceRefusal("fwSetZoom", why);
    return 0;
}

int32_t fwScroll(int32_t vertical, int32_t backward, int32_t page)
{
    EngineState& engine = Engine();
    RECT client{0, 0, 0, 0};
    if (engine.tileWindow)
        GetClientRect(engine.tileWindow, &client);
    // Without a tile window the rectangle stays all zero, so the step is computed from size 0.
    const int size = vertical ? client.bottom - client.top : client.right - client.left;
    const int step = ScrollCommandStep(size, page != 0);
    ScrollView(vertical != 0, backward ? step : -step);
    return 1;
}

// The spacing is taken over only when the grid goes on; switching it off keeps the last one.
int32_t fwSetRaster(float spacing, int32_t on)
{
    EngineState& engine = Engine();
    if (on) {
        engine.flags |= kFlagGrid;
        engine.view.gridSpacing = spacing;
    } else {
        engine.flags &= ~kFlagGrid;
    }
    if (engine.tileWindow)
        InvalidateRect(engine.tileWindow, nullptr, TRUE);
    return 1;
}

void fwSetConturMode(int32_t on)
{
    EngineState& engine = Engine();
    engine.flags = on ? (engine.flags | kFlagContour) : (engine.flags & ~kFlagContour);
    engine.areas.SetConturMode(on != 0);
    if (engine.tileWindow)
        InvalidateRect(engine.tileWindow, nullptr, TRUE);
}

int32_t fwShowFliesenListe(int32_t show)
{
    EngineState& engine = Engine();
    engine.flags = show ? (engine.flags | kFlagTileList) : (engine.flags & ~kFlagTileList);
    HWND list = engine.tileList.Window();
    if (!list || !IsWindow(list))
        return 0;
    // ShowWindow tells whether the list was visible before, not whether the call worked: showing a
    // hidden list answers 0.
    return ShowWindow(list, show ? SW_SHOW : SW_HIDE);
}
