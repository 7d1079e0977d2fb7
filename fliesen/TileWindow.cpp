/*
 * Creates the child window that shows the plan, paints it and passes its messages on to the
 * snapping, gesture and scrolling code. The window handle, memory context, back buffer and flags
 * are kept in the shared engine state, so there is one tile window at a time. Creation resets that
 * state before the new window exists and fills in the values that depend on the window afterwards.
 * Painting composes the picture in the memory context, copies it to the window and then restores
 * what was drawn directly on the screen. Destruction clears the model and brings the suite window
 * back, unless the window is merely being replaced.
 */
#include "fliesen/TileWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/TileView.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"

namespace fliesen {

namespace {

// Ids from here on are asked of the system instead of the program's resources; the standard
// cursors, such as IDC_ARROW with 32512, lie in this range.
constexpr int kSystemCursorFirst = 32000;
constexpr int kWindowExtraBytes = 4;

bool RegisterTileWindowClass()
{
    const HINSTANCE instance = Engine().instance;
    WNDCLASSA existing{};
    // Registering a name twice for the same instance fails, so a class left from an earlier window
    // counts as success.
    if (GetClassInfoA(instance, kTileWindowClass, &existing))
        return true;
    WNDCLASSA windowClass{};
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK to this window; the two redraw styles
    // invalidate the whole client when its size changes.
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_IME;
    windowClass.lpfnWndProc = FliesenspiegelWndProc;
    windowClass.cbWndExtra = kWindowExtraBytes;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kTileWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

void RefreshClientCache()
{
    EngineState& engine = Engine();
    if (engine.tileWindow)
        GetClientRect(engine.tileWindow, &engine.view.client);
}

// The memory bitmap covers the client; it is replaced only when too small, and never shrinks.
void EnsureBackBuffer(HDC windowDC, int width, int height)
{
    EngineState& engine = Engine();
    // Both sizes stay 0 without a bitmap or when its data cannot be read, which leads to a new one
    // below.
    int haveWidth = 0, haveHeight = 0;
    if (engine.backBuffer) {
        BITMAP info{};
        if (GetObjectA(engine.backBuffer, sizeof info, &info)) {
            haveWidth = info.bmWidth;
            haveHeight = info.bmHeight;
        }
    }
    if (engine.backBuffer && haveWidth >= width && haveHeight >= height)
        return;
    // Each side keeps the larger value: a buffer of 800 x 600 that must hold 600 x 900 becomes 800
    // x 900. The window's context is used because a fresh memory context would yield a monochrome
    // bitmap.
    HBITMAP bigger = CreateCompatibleBitmap(windowDC, std::max(width, haveWidth), std::max(height, haveHeight));
    if (!bigger)
        return;  // paints into whatever the context holds
    // The old bitmap goes only once its successor exists. It can be deleted because Paint takes it
    // out of the memory context after each use.
    if (engine.backBuffer)
        DeleteObject(engine.backBuffer);
    engine.backBuffer = bigger;
}

// Stretches each line across the whole plan extent and keeps its pixel end points. The flag set at
// the end spares later paints this work until a change of the transform clears it.
void ComputeCornerLines()
{
    EngineState& engine = Engine();
    const PlanExtent& e = engine.view.extent;
    for (CornerLine& line : engine.view.cornerLines) {
        const PointF from = line.vertical ? PointF{line.position, e.minY} : PointF{e.minX, line.position};
        const PointF to = line.vertical ? PointF{line.position, e.maxY} : PointF{e.maxX, line.position};
        line.start = engine.transform.ToPixel(from);
        line.end = engine.transform.ToPixel(to);
    }
    engine.flags |= kFlagCornersValid;
}

void DrawGrid(HDC dc, const BoxF& update)
{
    const EngineState& engine = Engine();
    const float spacing = engine.view.gridSpacing;
    const WorldTransform& t = engine.transform;
    // scaleY is negative, hence the reversed comparison. A spacing of 0.1 m at 40 pixels a metre
    // is 4 pixels and draws nothing, which also bounds the number of points the loops visit.
    if (!(spacing > 0) || spacing * t.scaleX < kMinGridPixels || spacing * t.scaleY > -kMinGridPixels)
        return;
    const PlanExtent& e = engine.view.extent;
    // Rounds to a multiple of the spacing, so the points stay at fixed world positions whatever
    // the extent's edge is: 0.8 with a spacing of 0.5 starts at 1.0.
    const float startX = spacing * std::trunc(e.minX / spacing + 0.5f);
    const float startY = spacing * std::trunc(e.minY / spacing + 0.5f);
    // Counted in steps, so that rounding does not add or lose a column.
    const int columns = static_cast<int>(std::ceil((e.maxX - startX) / spacing));
    // From 1.0 to 5.2 in steps of 0.5, the quotient 8.4 gives 9 steps, with the last point at 5.0.
    const int rows = static_cast<int>(std::ceil((e.maxY - startY) / spacing));
    for (int i = 0; i < columns; ++i) {
        const float x = startX + static_cast<float>(i) * spacing;
        // Skips a whole column outside the update rectangle before its rows are visited. The test
        // against maxX keeps out a last point that rounding puts on the edge.
        if (x >= e.maxX || x < update.minX || x > update.maxX)
            continue;
        for (int j = 0; j < rows; ++j) {
            const float y = startY + static_cast<float>(j) * spacing;
            if (y >= e.maxY || y < update.minY || y > update.maxY)
                continue;
            const POINT at = t.ToPixel(PointF{x, y});
            SetPixelV(dc, at.x, at.y, 0);
        }
    }
}

// Uses the cached end points as they are, so ComputeCornerLines must have run for the current
// transform; Paint sees to that.
void DrawCornerLines(HDC dc)
{
    const EngineState& engine = Engine();
    if (engine.view.cornerLines.empty())
        return;
    const HGDIOBJ old = SelectObject(dc, engine.dashDotPen);
    for (const CornerLine& line : engine.view.cornerLines) {
        MoveToEx(dc, line.start.x, line.start.y, nullptr);
        LineTo(dc, line.end.x, line.end.y);
    }
    // The pen belongs to the engine and is used again, so it must not stay selected in the
    // context.
    SelectObject(dc, old);
}

// An exterior mask, grey over everything outside the working area.
void PaintMask(HDC dc, const CBereich* mask)
{
    // Fewer than three points enclose no area.
    if (!mask || mask->outline.size() < 3 || !mask->brush)
        return;
    const WorldTransform& t = Engine().transform;
    std::vector<POINT> pixels;
    pixels.reserve(mask->outline.size());
    for (const PointF& p : mask->outline)
        pixels.push_back(t.ToPixel(p));
    // With the null pen the polygon is filled without a border, which would otherwise be drawn
    // along the mask's edge.
    const HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    const HGDIOBJ brush = SelectObject(dc, mask->brush);
    Polygon(dc, pixels.data(), static_cast<int>(pixels.size()));
    SelectObject(dc, brush);
    SelectObject(dc, pen);
}

// The working area's pixels with its outline. A polygon region holds the pixels inside its
// outline, which leaves the outline's own right and bottom pixels out: the region is grown by one
// pixel to the right and downwards to take them in.
HRGN WorkingAreaWithOutline(const CBereich& working, const WorldTransform& t)
{
    // The caller owns the returned region and must delete it; it is null when that region could
    // not be created. If only a helper region fails, the result is empty and excludes nothing.
    std::vector<POINT> pixels;
    pixels.reserve(working.outline.size());
    for (const PointF& p : working.outline)
        pixels.push_back(t.ToPixel(p));
    HRGN inside = CreatePolygonRgn(pixels.data(), static_cast<int>(pixels.size()), WINDING);
    // CombineRgn writes into a region that must already exist, so both targets start out empty.
    HRGN grown = CreateRectRgn(0, 0, 0, 0);
    HRGN shifted = CreateRectRgn(0, 0, 0, 0);
    if (inside && grown && shifted) {
        CombineRgn(grown, inside, nullptr, RGN_COPY);
        // The diagonal step takes in the lower right corner pixel. For a rectangle with corners at
        // pixels 10 and 20, the plain region holds 10 to 19 and the grown one 10 to 20 each way.
        const POINT steps[3] = {{1, 0}, {0, 1}, {1, 1}};
        for (const POINT& step : steps) {
            CombineRgn(shifted, inside, nullptr, RGN_COPY);
            OffsetRgn(shifted, step.x, step.y);
            CombineRgn(grown, grown, shifted, RGN_OR);
        }
    }
    for (HRGN region : {inside, shifted})
        if (region)
            DeleteObject(region);
    return grown;
}

// Layers are drawn from back to front into the memory context, so the order of the calls decides
// what covers what. A marker on the screen is taken off before the copy and put back after it.
void Paint(HWND window)
{
    EngineState& engine = Engine();
    const CBereich* working = engine.workingArea.outline.get();
    if (!engine.memoryDC || !working || working->outline.empty()) {
        PAINTSTRUCT paint;  // nothing to show: the window is only validated
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return;
    }
    engine.flags |= kFlagPaintBusy;
    RECT update;
    // Must come before BeginPaint, which validates the window and so empties the update region.
    // Without such a region there is nothing to do but lower the busy flag.
    if (!GetUpdateRect(window, &update, FALSE)) {
        engine.flags &= ~kFlagPaintBusy;
        return;
    }
    // The marker is erased on the whole window: the copy below only covers the update region.
    const bool marker = (engine.flags & kFlagMarkerShown) != 0;
    // Unlike the context from BeginPaint, this one is not clipped to the update region.
    HDC windowDC = GetDC(window);
    if (marker)
        RedrawSnapMarker(windowDC);
    const PointF a = engine.transform.ToWorld(POINT{update.left, update.top});
    const PointF b = engine.transform.ToWorld(POINT{update.right, update.bottom});
    // The top pixel has the larger world y, so the corners are sorted into minimum and maximum.
    const BoxF updateWorld{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};

    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // Has to run while the buffer is not selected anywhere, as it may delete and replace the
    // bitmap.
    EnsureBackBuffer(dc, client.right, client.bottom);
    const HGDIOBJ oldBitmap = SelectObject(engine.memoryDC, engine.backBuffer);
    if (!engine.view.cornerLines.empty() && !(engine.flags & kFlagCornersValid))
        ComputeCornerLines();
    HDC memory = engine.memoryDC;
    // The bitmap still holds the previous picture, and WM_ERASEBKGND erases nothing, so the
    // background is laid here.
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const VisibleRect& v = engine.view.visible;
    // bottom is the smallest visible y and therefore goes into the box's minimum.
    const BoxF visible{v.left, v.bottom, v.right, v.top};
    engine.areas.Draw(memory, engine.transform, visible);
    if (engine.flags & kFlagGrid)
        DrawGrid(memory, updateWorld);
    engine.guideLines.DrawAll(memory, CurrentGuideLineView());
    DrawCornerLines(memory);
    // The masks cover what lies outside the working area, its outline left as the areas drew it.
    if (HRGN outlined = WorkingAreaWithOutline(*working, engine.transform)) {
        // Takes the working area and its outline out of the clip region, so that the masks leave
        // those pixels alone whatever their own edges cover.
        ExtSelectClipRgn(memory, outlined, RGN_DIFF);
        DeleteObject(outlined);
    }
    PaintMask(memory, engine.workingArea.upperMask.get());
    PaintMask(memory, engine.workingArea.lowerMask.get());
    // The memory context outlives this paint: a clip left in place would cut off the preview and
    // markers below and the whole next picture.
    SelectClipRgn(memory, nullptr);
    // The same two flags decide in WM_LBUTTONDOWN whether a press in the upper right corner starts
    // a drag.
    if (!(engine.flags & kFlagTileList) && (engine.flags & kFlagActiveTile))
        engine.tileList.DrawActiveTilePreview(memory, client);
    engine.areas.DrawMarkers(memory, engine.transform);
    // The whole client is copied, but the context from BeginPaint lets only the update region
    // through.
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(engine.memoryDC, oldBitmap);
    // The guide line being drawn is redrawn only where the copy covered it.
    const int rop = SetROP2(dc, R2_NOT);
    engine.guideLines.DrawTemporary(dc, CurrentGuideLineView());
    SetROP2(dc, rop);
    EndPaint(window, &paint);
    if (marker)
        RedrawSnapMarker(windowDC);
    ReleaseDC(window, windowDC);
    engine.flags &= ~kFlagPaintBusy;
}

// Runs on WM_DESTROY, while the window still exists and the marker can be taken off it. The
// hovered area is forgotten before the areas are cleared, so that no pointer to a cleared one
// stays behind.
void OnDestroy()
{
    EngineState& engine = Engine();
    ToggleSnapMarker(false);
    engine.hoveredArea = nullptr;
    engine.hoveredEdge = 0;
    if (engine.view.replacingWindow)
        return;
    engine.workingArea.Clear();
    engine.areas.Clear();
    engine.guideLines.Clear();
    SwapWithSuiteWindow(true);
}

void Scroll(HWND window, bool vertical, WPARAM wParam)
{
    RECT client;
    GetClientRect(window, &client);
    // A client 500 pixels high gives a size of 501, from which ScrollBarStep makes a line of 20
    // and a page of 480.
    const int size = vertical ? client.bottom - client.top + 1 : client.right - client.left + 1;
    int pixels = 0;
    // The thumb position is read as a signed value because the scroll range may begin below 0.
    if (ScrollBarStep(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)), size, pixels))
        ScrollView(vertical, pixels);
}

void RememberPointer(LPARAM lParam)
{
    // The macros keep the sign: with the mouse captured, a pointer left of or above the client has
    // negative coordinates.
    Engine().snap.pointer = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

int32_t TrackKind(int32_t untracked, int32_t tracked)
{
    return (Engine().flags & kFlagTracking) ? tracked : untracked;
}

}  // namespace

// Returns 1 on success and 0 on failure. State belonging to the earlier window is reset before the
// new one is made; what needs the new handle follows after it is stored.
int32_t CreateTileWindow(HWND form, HWND suiteMainWindow, const RECT& rect)
{
    EngineState& engine = Engine();
    // One tile window at a time: an earlier one goes with its memory context.
    if (engine.tileWindow && IsWindow(engine.tileWindow)) {
        // DestroyWindow sends WM_DESTROY before it returns, so the flag has to be set around the
        // call for OnDestroy to see it.
        engine.view.replacingWindow = true;
        DestroyWindow(engine.tileWindow);
        engine.view.replacingWindow = false;
    }
    engine.tileWindow = nullptr;
    engine.FreeBackBuffer();
    engine.dirty = false;
    engine.memoryDC = CreateCompatibleDC(nullptr);
    // Reset only after the earlier window is gone, since its destruction still works with the
    // flags. This also drops the remembered maximized state and marks the corner lines as not
    // computed.
    engine.flags = 0;
    engine.suiteMainWindow = suiteMainWindow;
    engine.view.currentCursor = engine.arrowCursor;
    engine.view.form = form;
    if (!RegisterTileWindowClass())
        return 0;
    // The right and bottom edges of rect belong to the window: 0 to 799 makes it 800 pixels wide.
    HWND window = CreateWindowExA(WS_EX_NOPARENTNOTIFY, kTileWindowClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                  rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, form,
                                  nullptr, engine.instance, nullptr);
    if (!window)
        return 0;
    // Messages sent during creation find no stored handle and get default handling. That includes
    // the first WM_SIZE, so the client cache is filled explicitly below.
    engine.tileWindow = window;
    HDC dc = GetDC(window);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    // 96 by 96 dots per inch gives 1; ShowAll divides by this value for the y scale, so it falls
    // back to 1 rather than 0.
    engine.view.aspect = dpiY > 0 ? static_cast<float>(dpiX) / static_cast<float>(dpiY) : 1.0f;
    SubclassFPMainForm(form);
    engine.formHooks.InstallKeyboardHook(true);
    RefreshClientCache();
    RecomputeSnapDistance();
    RecomputeVisibleRect();
    if (!engine.tileList.Create(form))
        return 0;
    // Comes last, so that a creation that fails does not hide the suite window.
    SwapWithSuiteWindow(false);
    return 1;
}

// Windows refuses to unregister a class that still has a window, so the tile window must be
// destroyed first. A call without a registered class does nothing.
void UnregisterTileWindowClass()
{
    WNDCLASSA existing{};
    const HINSTANCE instance = Engine().instance;
    if (GetClassInfoA(instance, kTileWindowClass, &existing))
        UnregisterClassA(kTileWindowClass, instance);
}

HCURSOR LoadModeCursor(int id)
{
    EngineState& engine = Engine();
    HCURSOR cursor = nullptr;
    if (id >= kFirstModeCursor && id < kFirstModeCursor + kModeCursorCount) {
        // A reference into the cache, so the load below fills the slot itself: id 3602 uses slot
        // 2. A failed load leaves the slot null and is tried again at the next call.
        HCURSOR& cached = engine.view.modeCursors[id - kFirstModeCursor];
        if (!cached)
            cached = LoadCursorA(engine.instance, MAKEINTRESOURCEA(id));
        cursor = cached;
    } else if (id >= kSystemCursorFirst) {
        cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    }
    // The arrow stands in for an id in neither range and for a cursor that could not be loaded.
    return cursor ? cursor : engine.arrowCursor;
}

// With close false the editor form takes over the suite window's position and state and the suite
// is hidden; with close true the suite is shown again and brought to the front. Returns 0 when
// there is no such window.
int32_t SwapWithSuiteWindow(bool close)
{
    EngineState& engine = Engine();
    HWND suite = engine.suiteMainWindow;
    if (!suite || !IsWindow(suite))
        return 0;
    if (!close) {
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement requires the length to be filled in beforehand.
        placement.length = sizeof placement;
        GetWindowPlacement(suite, &placement);
        if (engine.view.form && IsWindow(engine.view.form))
            SetWindowPlacement(engine.view.form, &placement);
        // The asynchronous call does not wait for the suite's thread, which need not be the one
        // running here.
        ShowWindowAsync(suite, SW_HIDE);
        // Remembered because closing has to choose between the maximized and the normal state.
        if (placement.showCmd == SW_SHOWMAXIMIZED)
            engine.flags |= kFlagSuiteWasMaximized;
        if (engine.tileWindow)
            SetFocus(engine.tileWindow);
        return 1;
    }
    ShowWindowAsync(suite, (engine.flags & kFlagSuiteWasMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    return SetForegroundWindow(suite);
}

// A point outside the working area finds nothing, even where a tiled area reaches beyond it. Where
// tiled areas overlap, the first in list order wins.
CBereich* FindTiledAreaAt(PointF point)
{
    EngineState& engine = Engine();
    const CBereich* working = engine.workingArea.outline.get();
    if (!working || !working->ContainsPoint(point))
        return nullptr;
    for (size_t i = 0; i < engine.areas.Size(); ++i) {
        CBereich* area = engine.areas.At(i);
        if (area->kind == kKindTiled && area->ContainsPoint(point))
            return area;
    }
    return nullptr;
}

// Handles the messages of the current tile window and leaves the rest to Windows. The pointer
// position is stored before the snapping or gesture code is called, so that code finds the current
// one in the engine state.
LRESULT FliesenspiegelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EngineState& engine = Engine();
    // Messages of another window of this class (an earlier one) only get default handling.
    if (window != engine.tileWindow && message != WM_DESTROY && message != WM_NCDESTROY)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        if (window == engine.tileWindow)
            OnDestroy();
        return 0;
    case WM_NCDESTROY:
        // The last message a window receives. The handle is kept until now so that messages
        // between WM_DESTROY and this one are still recognised.
        if (window == engine.tileWindow)
            engine.tileWindow = nullptr;  // later calls find no window
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Reports the background as erased: Paint covers the client in one copy, and a separate
        // erase would only flicker.
        return 1;
    case WM_SIZE:
        RefreshClientCache();
        return 0;
    case WM_SETCURSOR:
    case WM_CHAR:
        // Default handling of WM_SETCURSOR would put the class arrow back at each mouse move, over
        // the cursor chosen for the current mode.
        return 0;
    case WM_CONTEXTMENU:
        ShowPopupMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_COMMAND:
        OnPopupCommand(LOWORD(wParam));
        return 0;
    case WM_NCMOUSEMOVE:
        UpdateModeCursor(true);
        return 0;
    case WM_MOUSEMOVE:
        RememberPointer(lParam);
        OnMouseMoveSnap(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), TrackKind(kPositionMove, kPositionMoveTracked), false);
        UpdateModeCursor(false);
        return 0;
    case WM_LBUTTONDOWN: {
        RememberPointer(lParam);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        const RECT& client = engine.view.client;
        // The square in the upper right corner shows the active tile while the list is hidden. A
        // press there starts a drag and takes neither capture nor focus, nor does it reach the
        // snapping code.
        if ((engine.flags & kFlagActiveTile) && !(engine.flags & kFlagTileList) &&
            x > client.right - kActiveTileCorner && y < kActiveTileCorner) {
            engine.tileList.StartDrag();  // the list's handlers finish the drag
            return 0;
        }
        // With the capture, the release arrives here even when the button is let go outside the
        // window.
        SetCapture(window);
        SetFocus(window);
        OnMouseMoveSnap(x, y, TrackKind(kPositionLeftDown, kPositionLeftDownTracked), true);
        return 0;
    }
    case WM_LBUTTONUP:
        RememberPointer(lParam);
        // The capture may have passed to another window in the meantime, and that one keeps it.
        if (GetCapture() == window)
            ReleaseCapture();
        OnMouseMoveSnap(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), kPositionLeftUp, true);
        // Cleared only after the release has been handled, so its handlers still see the flags as
        // they were during the press.
        engine.flags &= ~(kFlagSnapPaused | kFlagButtonOnSelection);
        SetFocus(window);
        return 0;
    case WM_LBUTTONDBLCLK:
        RememberPointer(lParam);
        OnDoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true);
        return 0;
    case WM_RBUTTONDOWN:
        RememberPointer(lParam);
        // The right press shares its handler with the double click; the last argument tells them
        // apart.
        OnDoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_RBUTTONUP:
        RememberPointer(lParam);
        ReleaseCapture();
        OnMouseMoveSnap(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), kPositionRightUp, true);
        // Default handling turns the right button's release into WM_CONTEXTMENU, which opens the
        // popup menu above. Returning 0 here would suppress the menu.
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_HSCROLL:
        Scroll(window, false, wParam);
        return 0;
    case WM_VSCROLL:
        Scroll(window, true, wParam);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace fliesen
