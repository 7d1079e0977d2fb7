// The layer's own minimal "Static" and "Button" controls: they keep their text, id, font and
// picture, paint their face, and a push button tells its parent when it is clicked. The full
// standard controls replace them.
#include "WindowManager.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"

namespace win::detail {

namespace {

LRESULT CommonControlMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (message) {
    case WM_SETFONT:
        w.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateClient(w, nullptr, true, false);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w.font);
    case WM_ERASEBKGND: {
        const RECT client{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
        FillDeviceRect(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_BTNFACE));
        return 1;
    }
    default: handled = false; return 0;
    }
}

void PaintButtonFace(Window& w, HDC dc)
{
    const RECT r{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
    FillDeviceRect(dc, r, GetSysColor(COLOR_BTNFACE));
    const bool isDefault = (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    const COLORREF light = GetSysColor(w.pressed ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(w.pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
    FillDeviceRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, light);
    FillDeviceRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, light);
    FillDeviceRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
    FillDeviceRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
    if (isDefault) {
        const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
        FillDeviceRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, frame);
        FillDeviceRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, frame);
    }
}

void Click(Window& w)
{
    if (!w.parent)
        return;
    Send(*w.parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(w.id), BN_CLICKED), reinterpret_cast<LPARAM>(w.handle));
}

}  // namespace

LRESULT StaticProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    bool handled = false;
    const LRESULT result = CommonControlMessage(*w, message, wParam, lParam, handled);
    if (handled)
        return result;
    switch (message) {
    case STM_SETICON: {
        const HICON old = w->picture;
        w->picture = reinterpret_cast<HICON>(wParam);
        InvalidateClient(*w, nullptr, true, false);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(w->picture);
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

LRESULT ButtonProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    bool handled = false;
    const LRESULT result = CommonControlMessage(*w, message, wParam, lParam, handled);
    if (handled)
        return result;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        PaintButtonFace(*w, dc);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        w->pressed = true;
        SetCapture(handle);
        SetFocus(handle);
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    case WM_LBUTTONUP: {
        const bool wasPressed = w->pressed;
        w->pressed = false;
        if (GetCapture() == handle)
            ReleaseCapture();
        InvalidateClient(*w, nullptr, true, false);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        if (wasPressed && Contains(client, p))
            Click(*w);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (w->pressed && reinterpret_cast<HWND>(lParam) != handle) {
            w->pressed = false;
            InvalidateClient(*w, nullptr, true, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            w->pressed = true;
            InvalidateClient(*w, nullptr, true, false);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && w->pressed) {
            w->pressed = false;
            InvalidateClient(*w, nullptr, true, false);
            Click(*w);
        }
        return 0;
    case BM_CLICK: Click(*w); return 0;
    case BM_GETSTATE: return w->pressed ? 0x0004 : 0;  // BST_PUSHED
    case BM_SETSTYLE:
        w->style = (w->style & ~0xFFFFu) | LOWORD(wParam);
        if (lParam)
            InvalidateClient(*w, nullptr, true, false);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON |
               ((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
