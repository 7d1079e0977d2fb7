// The painting protocol: update regions, WM_PAINT with BeginPaint/EndPaint, erasing and the frame.
//
// A window's update region is what was invalidated since its last paint; BeginPaint hands out a
// device context clipped to it and to the window's visible parts (rcPaint is its bounding box),
// sends WM_NCPAINT when the frame needs it and WM_ERASEBKGND when erasing was asked for.
#pragma once

#include <memory>
#include <vector>

#include "win/WinTypes.h"
#include "win/WinWindow.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // true when WM_ERASEBKGND did not erase: the painter must
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Null rectangle: the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND window);
// Regions in client coordinates; a null region stands for the whole client area.
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND window, HRGN region);
// Copies the update region into `region` and answers its kind (NULLREGION when there is none,
// ERROR for a bad window or region); `erase` erases the background (and draws a pending frame) first.
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
// `updateRegion` (client coordinates) is used when given, else `update`, else the whole client area.
BOOL RedrawWindow(HWND window, const RECT* update, HRGN updateRegion, UINT flags);

// Moves the client pixels of `scroll` (null: the whole client area) by (dx, dy), changing only what
// lies inside both `scroll` and `clip`. The part left to repaint (what the pixels uncovered, and
// where they came from a hidden part) goes to `updateRegion` and its bounds to `updateRect` (both
// optional); SW_INVALIDATE adds it to the update region (SW_ERASE: to be erased), SW_SCROLLCHILDREN
// moves the child windows that meet `scroll` along. The window's pending update region moves with
// its pixels. Answers that region's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION), ERROR on failure.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   LPRECT updateRect, UINT flags);
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);
// Moves the pixels of `scroll` (logical; null: all that may be drawn) by (dx, dy) on any context,
// changing only what lies inside `clip` (logical; null: all that may be drawn); the part left to
// repaint goes to `updateRegion` and `updateRect`, in device coordinates.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, LPRECT updateRect);

// Device contexts of a window outside WM_PAINT. A context follows its window: it draws where the
// window is at the time of drawing, clipped to what of it is visible. GetDC gives the client area
// (null: the screen, whose pixels are the desktop's, below every window), GetWindowDC the whole
// window with its frame. A window of a CS_OWNDC class keeps one context for its life, which GetDC
// and BeginPaint hand out each time with the state it was left in. Every context from these is
// given back with ReleaseDC, which answers 1, or 0 for a context that is not a window's.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);

// GetDCEx: DCX_WINDOW for the whole window, DCX_CACHE for a context other than the window's own,
// DCX_INTERSECTRGN / DCX_EXCLUDERGN to keep to or leave out a region (screen coordinates, taken
// at the time of the call). Children and siblings clip as the window's styles ask; the other flags
// change nothing here.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
constexpr DWORD DCX_VALIDATE = 0x00200000;
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);

namespace win {

// The pixels a device context of the window may draw: the surface of its top-level window, the
// place of the window's client area (clientArea) or whole window on it, and the visible parts of
// that area in surface coordinates. False for an invalid window or one without a surface.
bool GetWindowDrawTarget(HWND window, bool clientArea, std::shared_ptr<class Surface>& surface, POINT& origin,
                         std::vector<RECT>& visibleParts);

}  // namespace win
