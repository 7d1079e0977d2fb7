// The layer's own minimal "Static" and "Button" controls: they keep their text, id, font and
// picture, paint their face with its text or icon, and a push button tells its parent when it is
// clicked. The full standard controls replace them.
#include "WindowManager.h"
#include "win/WinControlStyles.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace win::detail {

namespace {

// `client` is kept in window coordinates, while drawing needs the area from 0,0: {4, 23, 104, 63}
// becomes {0, 0, 100, 40}.
RECT ClientArea(const Window& w) { return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

// Handles what both controls share and is asked first by both procedures. `handled` is needed
// because 0 is also a proper answer to a message.
LRESULT CommonControlMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (message) {
    case WM_SETFONT:
        w.font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam says whether to redraw at once.
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateClient(w, nullptr, true, false);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w.font);
    case WM_ERASEBKGND: {
        const RECT client = ClientArea(w);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        // Nonzero reports the background as erased.
        return 1;
    }
    default: handled = false; return 0;
    }
}

// The control's text in its font (the dialog font until WM_SETFONT gives another), greyed when disabled.
void DrawControlText(Window& w, HDC dc, RECT r, UINT format)
{
    // The former font is selected again at the end, so that the DC does not hold on to a font the
    // control does not own.
    HGDIOBJ oldFont = SelectObject(dc, w.font ? static_cast<HGDIOBJ>(w.font) : GetStockObject(DEFAULT_GUI_FONT));
    // Lets the face already painted show between the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &r, format);
    SelectObject(dc, oldFont);
}

void PaintStatic(Window& w, HDC dc)
{
    const RECT r = ClientArea(w);
    if ((w.style & SS_TYPEMASK) == SS_ICON) {
        // Without a picture only the erased face is seen; an icon control never draws its text.
        if (w.picture)
            DrawIcon(dc, 0, 0, w.picture);
        return;
    }
    const UINT align = (w.style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : (w.style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawControlText(w, dc, r, align | DT_WORDBREAK | DT_EXPANDTABS | ((w.style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
}

void PaintButtonFace(Window& w, HDC dc)
{
    RECT r = ClientArea(w);
    // The frame takes one pixel on each side, so in a 100 by 40 button the face is drawn in {1, 1,
    // 99, 39}.
    if ((w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {  // the default button wears a dark frame
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (w.pressed ? DFCS_PUSHED : 0));
    // The rectangle is moved, not shrunk: the text goes one pixel right and down with the pushed
    // face.
    if (w.pressed)
        r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    DrawControlText(w, dc, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT PaintControl(Window& w, void (*paint)(Window&, HDC))
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w.handle, &ps);
    paint(w, dc);
    EndPaint(w.handle, &ps);
    return 0;
}

// The parent may do anything in answer, even destroy the control, so the callers clear `pressed`
// and release the capture before they come here.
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
        // The replaced icon goes back to the sender; this procedure destroys neither the old nor
        // the new one.
        const HICON old = w->picture;
        w->picture = reinterpret_cast<HICON>(wParam);
        InvalidateClient(*w, nullptr, true, false);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(w->picture);
    case WM_PAINT: return PaintControl(*w, PaintStatic);
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// `pressed` carries a click from its start to its end. Mouse or space bar sets it, the matching
// release clears it and clicks, and a loss of focus or capture clears it without a click.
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
    case WM_PAINT: return PaintControl(*w, PaintButtonFace);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; without this case it would not
    // press the button.
    case WM_LBUTTONDBLCLK:
        w->pressed = true;
        // With the capture the release arrives here even when the pointer has left the button.
        SetCapture(handle);
        SetFocus(handle);
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    case WM_LBUTTONUP: {
        // The flag is saved and cleared before the capture is released, so that a
        // WM_CAPTURECHANGED arriving meanwhile finds nothing to undo and the click is not lost.
        const bool wasPressed = w->pressed;
        w->pressed = false;
        if (GetCapture() == handle)
            ReleaseCapture();
        InvalidateClient(*w, nullptr, true, false);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        // Letting go outside cancels the click. The coordinates are signed, so a release 3 pixels
        // left of the button gives x = -3 and fails the test.
        if (wasPressed && Contains(client, p))
            Click(*w);
        return 0;
    }
    case WM_KILLFOCUS:
        // A button held down with the mouse lets go of it when the focus leaves.
        if (GetCapture() == handle)
            ReleaseCapture();
        // Also covers a press by the space bar, which takes no capture.
        if (w->pressed) {
            w->pressed = false;
            InvalidateClient(*w, nullptr, true, false);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The button taking the capture itself is no reason to let go.
        if (w->pressed && reinterpret_cast<HWND>(lParam) != handle) {
            w->pressed = false;
            InvalidateClient(*w, nullptr, true, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Key repeat only sets the flag again; the click waits for the key to come up.
        if (wParam == VK_SPACE) {
            w->pressed = true;
            InvalidateClient(*w, nullptr, true, false);
        }
        return 0;
    case WM_KEYUP:
        // A space bar pressed in another control and released here does not click.
        if (wParam == VK_SPACE && w->pressed) {
            w->pressed = false;
            InvalidateClient(*w, nullptr, true, false);
            Click(*w);
        }
        return 0;
    case BM_CLICK: Click(*w); return 0;
    case BM_GETSTATE: return w->pressed ? 0x0004 : 0;  // BST_PUSHED
    case BM_SETSTYLE:
        // Only the low 16 bits, the button's own styles, are replaced: 0x50010000 with wParam 1
        // becomes 0x50010001, and the WS_ bits stay.
        w->style = (w->style & ~0xFFFFu) | LOWORD(wParam);
        if (lParam)
            InvalidateClient(*w, nullptr, true, false);
        return 0;
    case WM_GETDLGCODE:
        // Tells a dialog which button is the default one at the moment, which BM_SETSTYLE can
        // change.
        return DLGC_BUTTON |
               ((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
