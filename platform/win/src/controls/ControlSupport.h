// What the standard controls share: their state, font, colours and notifications.
#pragma once

#include <memory>
#include <string>

#include "../WindowManager.h"
#include "win/WinControlStyles.h"
#include "win/WinPaint.h"

namespace win::detail {

// The state of a control of class T, made on first use.
template <class T>
T& ControlState(Window& window)
{
    if (auto* state = dynamic_cast<T*>(window.classState.get()))
        return *state;
    auto state = std::make_shared<T>();
    T& ref = *state;
    window.classState = std::move(state);
    return ref;
}

// Client rectangle at the origin.
RECT ClientArea(const Window& window);

// The control's font: the one WM_SETFONT gave, else the dialog font of the system.
HFONT ControlFont(const Window& window);
// The height of a line of text in that font (at least 1).
int ControlFontHeight(Window& window);

// The colours of WM_CTLCOLOR*: asks the parent, which sets the context's colours and answers a
// brush; when it answers none, the system's colours for that kind of control.
HBRUSH ControlColors(Window& window, UINT ctlColorMessage, HDC dc);
HBRUSH DefaultControlColors(UINT ctlColorMessage, HDC dc);

// WM_COMMAND with the control's id and a notification code to its parent.
void NotifyParent(Window& window, WORD code);
// WM_NOTIFY to the parent with the header filled in from the control; answers the parent's answer
// (0 without a parent).
LRESULT SendNotify(Window& window, NMHDR& header, UINT code);

// WM_SETFONT and WM_GETFONT, kept in the window. True when the message was one of them.
bool HandleFontMessage(Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A paint through BeginPaint/EndPaint, or into the context that WM_PAINT or WM_PRINTCLIENT
// brought in wParam.
template <class Paint>
LRESULT PaintControl(Window& window, WPARAM givenDC, Paint paint)
{
    if (givenDC) {
        paint(reinterpret_cast<HDC>(givenDC));
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window.handle, &ps);
    paint(dc);
    EndPaint(window.handle, &ps);
    return 0;
}

// The character after the single "&" of a label, upper-cased; 0 when it has none ("&&" is a
// literal "&").
unsigned AccessKeyOf(const std::string& text);

bool IsEnabled(const Window& window);

// A rectangle filled with a colour (a brush made and freed for it).
void FillWithColour(HDC dc, const RECT& rect, COLORREF colour);

// The start of a common control's paint: the client area filled with `background`
// (CLR_DEFAULT: the window colour), then NM_CUSTOMDRAW's CDDS_PREPAINT asked of the parent, whose
// answer (CDRF_*) comes back.
LRESULT BeginCustomDraw(Window& window, HDC dc, COLORREF background);

// Puts `hook` in front of the procedure of `window`, another control's or the program's, on
// behalf of `owner` (one hook per owner and window). The hook sees each message first and
// answers true, with `result`, when it took the message. Hooks go with either window.
using WindowHook = bool (*)(HWND owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
void HookWindow(HWND window, HWND owner, WindowHook hook);
void UnhookWindow(HWND window, HWND owner);

}  // namespace win::detail
