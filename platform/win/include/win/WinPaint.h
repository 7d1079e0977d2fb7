// The painting protocol: update regions, WM_PAINT with BeginPaint/EndPaint, erasing and the frame.
//
// A window's update area is the bounding rectangle of what was invalidated since its last paint;
// BeginPaint hands out a device context clipped to it and to the window's visible parts, sends
// WM_NCPAINT when the frame needs it and WM_ERASEBKGND when erasing was asked for.
#pragma once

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
// The window manager keeps rectangles: an update region given here stands for the whole window.
BOOL RedrawWindow(HWND window, const RECT* update, HRGN updateRegion, UINT flags);

// Moves the client pixels by (dx, dy) inside `scroll` (null: the whole client area), clipped to
// `clip`, and invalidates what was uncovered. Answers the region kind (1 null, 2 simple).
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   LPRECT updateRect, UINT flags);
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);

// Device contexts on a window outside WM_PAINT are GDI's (GetDC/ReleaseDC), built on
// win::GetWindowDrawTarget.

namespace win {

// How a class background brush that is not a system colour (COLOR_* + 1) is painted. The GDI
// layer sets it (a brush is a GDI object); until then such backgrounds are left unpainted.
void SetBrushFiller(BOOL (*fillRect)(HDC dc, const RECT* rect, HBRUSH brush));

}  // namespace win
