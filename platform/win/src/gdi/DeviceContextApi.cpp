// Device contexts: creation, saved states, modes, coordinates and clipping.
#include <algorithm>

#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinMetrics.h"
#include "win/WinRegion.h"
#include "win/WinWindow.h"

using namespace win;
using namespace win::gdi;

namespace {

// Serves both the millimetre sizes and the LOGPIXELS answers, which keeps the two consistent.
constexpr int kScreenDpi = 96;

// Replaces a value of the state and returns the previous one, or `failure` for a bad handle.
template <class T, class U>
T Exchange(HDC dc, T DeviceContext::State::*member, U value, T failure)
{
    // A bad handle has already set the last error in here, so the callers only need to return
    // their failure value.
    auto context = FindDeviceContext(dc);
    if (!context)
        return failure;
    const T previous = context->state.*member;
    context->state.*member = static_cast<T>(value);
    return previous;
}

// The reading half of Exchange. `failure` must be a value the setting cannot hold, or callers
// could not tell the two apart.
template <class T>
T Read(HDC dc, T DeviceContext::State::*member, T failure)
{
    auto context = FindDeviceContext(dc);
    return context ? context->state.*member : failure;
}

// Shared by the origins and the current position. `previous` may be null, and is left untouched on
// a bad handle. A relative move adds to the old point: (10, 5) moved by (-3, 2) becomes (7, 7).
BOOL SetPoint(HDC dc, POINT DeviceContext::State::*member, int x, int y, bool relative, LPPOINT previous)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    POINT& p = context->state.*member;
    if (previous)
        *previous = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

// A null `out` fails too, but without setting an error.
BOOL GetPoint(HDC dc, POINT DeviceContext::State::*member, LPPOINT out)
{
    auto context = FindDeviceContext(dc);
    if (!context || !out)
        return FALSE;
    *out = context->state.*member;
    return TRUE;
}

// The system area in device coordinates: what "no clip region" stands for.
PixelRegion DeviceSystemArea(const DeviceContext& dc)
{
    PixelRegion area = dc.SystemArea();
    const POINT offset = dc.TargetOffset();
    // The reverse of the shift in DrawableArea. Widening to 64 bits before negating keeps the
    // lowest 32-bit value from overflowing.
    area.Translate(-static_cast<int64_t>(offset.x), -static_cast<int64_t>(offset.y));
    return area;
}

// Classifies what can really be drawn on, not the stored clip: a clip lying wholly outside the
// visible area reports as empty.
int ClipResult(const DeviceContext& dc)
{
    return dc.DrawableArea().Kind();
}

// Maps logical corners to device coordinates with the origins in force now. The resulting clip
// does not move when the origins change later.
PixelRegion DeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return PixelRegion(dc.DeviceX(left), dc.DeviceY(top), dc.DeviceX(right), dc.DeviceY(bottom));
}

}  // namespace

namespace win::gdi {

// The clipping change behind SelectClipRgn, ExtSelectClipRgn and selecting a region object.
int SelectClipRegion(DeviceContext& dc, const PixelRegion* region, int mode)
{
    // The one mode that accepts a null region, which removes the clip. The region is copied, so
    // the caller keeps its own.
    if (mode == RGN_COPY) {
        if (region)
            dc.state.clip = *region;
        else
            dc.state.clip.reset();
        return ClipResult(dc);
    }
    if (!region) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The other modes need something to combine with, so a missing clip starts as the whole system
    // area. For an area of 100 by 100 at the device origin, RGN_DIFF with its left half leaves x
    // from 50 to 100. The work is done on a copy, so an unknown mode leaves the clip as it was.
    PixelRegion current = dc.state.clip ? *dc.state.clip : DeviceSystemArea(dc);
    switch (mode) {
    case RGN_AND: current.Intersect(*region); break;
    case RGN_OR: current.Unite(*region); break;
    case RGN_XOR: current.Xor(*region); break;
    case RGN_DIFF: current.Subtract(*region); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    dc.state.clip = std::move(current);
    return ClipResult(dc);
}

}  // namespace win::gdi

// `dc` is only checked for validity and may be null; nothing is copied from it. The new context
// starts with the stock objects and the default bitmap.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !FindDeviceContext(dc))
        return nullptr;
    return static_cast<HDC>(RegisterObject(std::make_shared<DeviceContext>(DeviceContext::Kind::Memory)));
}

// The saved copy shares ownership of the selected objects, so they stay alive, but it does not
// raise their selection counts. The result is the new depth, which is also the level that
// RestoreDC takes to return to this state; 0 means failure.
int SaveDC(HDC dc)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return 0;
    context->saved.push_back(context->state);
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int level)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    const int depth = static_cast<int>(context->saved.size());
    // Positive levels count from the oldest state and negative ones back from the newest. With
    // three saved, level 2 gives index 1 and level -1 gives index 2.
    const int index = level < 0 ? depth + level : level - 1;
    if (level == 0 || index < 0 || index >= depth) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Copied out first, because the resize destroys this entry along with every later one.
    // Restoring level 2 of three therefore leaves only level 1 saved.
    DeviceContext::State restored = context->saved[static_cast<size_t>(index)];
    context->saved.resize(static_cast<size_t>(index));
    // Goes through ReplaceState rather than a plain assignment, so that selection counts and the
    // bitmap's mark follow the change.
    context->ReplaceState(std::move(restored));
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return 0;
    // Window, screen and memory contexts all describe the screen; a recording its own page.
    const SIZE screen = ScreenSize();
    int width = screen.cx, height = screen.cy;
    if (context->kind == DeviceContext::Kind::Recording)
        width = context->recordingSize.cx, height = context->recordingSize.cy;
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Pixels to millimetres at 25.4 per inch, kept in integers by scaling both sides by ten: 1920
    // pixels give 487680 / 960 = 508. The remainder is dropped, so 1080 pixels give 285.
    case HORZSIZE: return width * 254 / (kScreenDpi * 10);  // millimetres
    case VERTSIZE: return height * 254 / (kScreenDpi * 10);
    case HORZRES: return width;
    case VERTRES: return height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;  // more than 8 bits per pixel
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of a 36 by 36 pixel: the square root of 2592, rounded up from 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

// The colour is stored as given. Record resolves it at the time of a drawing call, so a palette
// index follows the palette selected then.
COLORREF SetTextColor(HDC dc, COLORREF color) { return Exchange(dc, &DeviceContext::State::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &DeviceContext::State::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &DeviceContext::State::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DeviceContext::State::bkColor, CLR_INVALID); }

// The mode is checked before the handle, so a bad mode reports ERROR_INVALID_PARAMETER even when
// the handle is bad too. Zero is free to mean failure because neither valid mode is 0.
int SetBkMode(HDC dc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DeviceContext::State::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &DeviceContext::State::bkMode, 0); }

int SetROP2(HDC dc, int rop2)
{
    // The raster operations are consecutive numbers, so a range check covers them all.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DeviceContext::State::rop2, rop2, 0);
}
int GetROP2(HDC dc) { return Read(dc, &DeviceContext::State::rop2, 0); }

int SetStretchBltMode(HDC dc, int mode)
{
    // The stretch modes are consecutive as well, from BLACKONWHITE to HALFTONE.
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DeviceContext::State::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &DeviceContext::State::stretchMode, 0); }

// Any flags are accepted. Failure is GDI_ERROR rather than 0, because 0 is a real alignment (left,
// top, position not updated).
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DeviceContext::State::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DeviceContext::State::textAlign, GDI_ERROR); }

int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DeviceContext::State::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return Read(dc, &DeviceContext::State::polyFillMode, 0); }

// MM_TEXT is the only mode accepted, so there is nothing to store and the previous mode is MM_TEXT
// by definition. The coordinate conversions rely on this: they shift by the origins and never
// scale.
int SetMapMode(HDC dc, int mode)
{
    if (!FindDeviceContext(dc))
        return 0;
    if (mode != MM_TEXT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return MM_TEXT;
}

int GetMapMode(HDC dc) { return FindDeviceContext(dc) ? MM_TEXT : 0; }

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DeviceContext::State::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DeviceContext::State::viewportOrg, origin); }
// `dx` and `dy` are added to the present origin, while SetViewportOrgEx replaces it.
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetPoint(dc, &DeviceContext::State::viewportOrg, dx, dy, true, previous);
}
// The window origin works against the viewport origin: raising it by 5 moves the device position
// of a logical point back by 5.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DeviceContext::State::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DeviceContext::State::windowOrg, origin); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetPoint(dc, &DeviceContext::State::windowOrg, dx, dy, true, previous);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DeviceContext::State::brushOrg, x, y, false, previous);
}
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DeviceContext::State::brushOrg, origin); }
// Draws nothing. The position is stored as given, without mapping it to device coordinates.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DeviceContext::State::currentPosition, x, y, false, previous);
}
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) { return GetPoint(dc, &DeviceContext::State::currentPosition, position); }

// Converts the array in place. A null array passes only when `count` is zero or less, and then
// nothing is done.
BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    auto context = FindDeviceContext(dc);
    if (!context || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = POINT{static_cast<LONG>(context->DeviceX(points[i].x)), static_cast<LONG>(context->DeviceY(points[i].y))};
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    auto context = FindDeviceContext(dc);
    if (!context || (!points && count > 0))
        return FALSE;
    const DeviceContext::State& s = context->state;
    // Undoes the mapping of LPtoDP. With a viewport origin of x = 10 and a window origin of x = 4,
    // device x 6 becomes 6 - 10 + 4 = 0.
    for (int i = 0; i < count; ++i)
        points[i] = POINT{points[i].x - s.viewportOrg.x + s.windowOrg.x, points[i].y - s.viewportOrg.y + s.windowOrg.y};
    return TRUE;
}

// A null region removes the clip, as RGN_COPY does.
int SelectClipRgn(HDC dc, HRGN region)
{
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return ERROR;
    // A null handle stays a null pointer, and SelectClipRegion decides whether the mode allows
    // that. A handle that names no region fails before the clip is touched. `found` also keeps the
    // region alive while its pixels are read.
    std::shared_ptr<Region> found;
    if (region) {
        found = LookupObject<Region>(region);
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return ERROR;
        }
    }
    return SelectClipRegion(*context, found ? &found->pixels : nullptr, mode);
}

// With no clip set, this cuts the system area, so the context ends up with a clip of its own even
// if the rectangle covers everything.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return ERROR;
    const PixelRegion rect = DeviceRect(*context, left, top, right, bottom);
    return SelectClipRegion(*context, &rect, RGN_AND);
}

// Takes logical coordinates like IntersectClipRect, but removes the rectangle from the clip.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return ERROR;
    const PixelRegion rect = DeviceRect(*context, left, top, right, bottom);
    return SelectClipRegion(*context, &rect, RGN_DIFF);
}

// The distances are applied to the stored clip directly, in device units. Without a clip nothing
// moves, and the result still describes the drawable area.
int OffsetClipRgn(HDC dc, int dx, int dy)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return ERROR;
    if (context->state.clip)
        context->state.clip->Translate(dx, dy);
    return ClipResult(*context);
}

// Returns 1 with a copy of the clip in device coordinates, 0 when there is no clip, leaving
// `region` unchanged, and -1 for a bad handle. The copy is not cut to the visible area.
int GetClipRgn(HDC dc, HRGN region)
{
    auto context = FindDeviceContext(dc);
    auto target = LookupObject<Region>(region);
    if (!context || !target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (!context->state.clip)
        return 0;
    target->pixels = *context->state.clip;
    return 1;
}

int GetClipBox(HDC dc, LPRECT rect)
{
    auto context = FindDeviceContext(dc);
    if (!context || !rect)
        return ERROR;
    const PixelRegion area = context->DrawableArea();
    // Answered apart so that an empty area gives a zero rectangle, whatever the origins are.
    if (area.Empty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const RECT b = area.Bounds();
    const POINT offset = context->TargetOffset();
    const DeviceContext::State& s = context->state;
    // Goes from target pixels to device and then logical coordinates in one step. With an offset
    // of 20, a viewport origin of 5 and a window origin of 0, dx is -25, and a left edge at pixel
    // 30 is reported as 5.
    const LONG dx = -offset.x - s.viewportOrg.x + s.windowOrg.x;
    const LONG dy = -offset.y - s.viewportOrg.y + s.windowOrg.y;
    *rect = RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    return area.Kind();
}

BOOL PtVisible(HDC dc, int x, int y)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    const POINT offset = context->TargetOffset();
    // The point takes the forward path, logical to device to target pixels, because DrawableArea
    // is in target pixels.
    return context->DrawableArea().Contains(context->DeviceX(x) + offset.x, context->DeviceY(y) + offset.y);
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    auto context = FindDeviceContext(dc);
    if (!context || !rect)
        return FALSE;
    // A rectangle given right to left or bottom to top is the same rectangle.
    const POINT offset = context->TargetOffset();
    // Both corners are mapped to target pixels first and put in order afterwards, so IntersectRect
    // gets the lower edge before the higher one.
    const int64_t x0 = context->DeviceX(rect->left) + offset.x, x1 = context->DeviceX(rect->right) + offset.x;
    const int64_t y0 = context->DeviceY(rect->top) + offset.y, y1 = context->DeviceY(rect->bottom) + offset.y;
    PixelRegion area = context->DrawableArea();
    area.IntersectRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    return !area.Empty();
}

// Returns 1 when `region` was filled, 0 when there is no such region to give, and -1 on error. For
// 0 and -1 the target keeps its pixels.
int GetRandomRgn(HDC dc, HRGN region, INT which)
{
    auto context = FindDeviceContext(dc);
    auto target = LookupObject<Region>(region);
    if (!context || !target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    constexpr INT kClipRegion = 1, kMetaRegion = 2, kApiRegion = 3;
    switch (which) {
    case kClipRegion:
    case kApiRegion:  // the clip region cut by the meta region, which contexts here never have
        if (!context->state.clip)
            return 0;
        target->pixels = *context->state.clip;
        return 1;
    case kMetaRegion: return 0;
    case SYSRGN: {
        // What the context may touch at all, in screen coordinates for a window's context.
        PixelRegion area = context->SystemArea();
        // A window's system area counts from its root window's corner, so the root's screen
        // position is added: with the root at (100, 50), pixel (10, 10) becomes (110, 60). A
        // window without a root uses its own rectangle. If no rectangle can be had, the area stays
        // unshifted.
        if (context->window) {
            HWND root = GetAncestor(context->window, GA_ROOT);
            RECT placed{};
            if (GetWindowRect(root ? root : context->window, &placed))
                area.Translate(placed.left, placed.top);
        }
        target->pixels = std::move(area);
        return 1;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return -1;
    }
}
