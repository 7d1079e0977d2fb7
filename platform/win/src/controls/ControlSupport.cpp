/*
 * Does the work that controls have in common: choosing and measuring fonts, asking the parent for
 * colours, sending it WM_COMMAND and WM_NOTIFY, and intercepting another window's messages. Colour
 * requests and notifications go to the parent through Send; a control without a parent uses the
 * system colours and notifies no one. The hooks share one map from a window to its former
 * procedure and its list of hooks. HookWindow fills an entry, HookedProcedure reads it for the
 * messages that arrive, and UnhookWindow or WM_NCDESTROY takes it out.
 */
#include "ControlSupport.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"

namespace win::detail {

RECT ClientArea(const Window& window)
{
    return RECT{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top};
}

HFONT ControlFont(const Window& window)
{
    return window.font ? window.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int ControlFontHeight(Window& window)
{
    HDC dc = GetDC(window.handle);
    HGDIOBJ old = SelectObject(dc, ControlFont(window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // The context gets its old font back before the release, so the control's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(window.handle, dc);
    return std::max<int>(1, metrics.tmHeight);
}

HBRUSH DefaultControlColors(UINT ctlColorMessage, HDC dc)
{
    switch (ctlColorMessage) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    case WM_CTLCOLORSCROLLBAR:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_SCROLLBAR);
    default:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
}

HBRUSH ControlColors(Window& window, UINT ctlColorMessage, HDC dc)
{
    HBRUSH brush = nullptr;
    // A null answer means the parent chose no colours; DefaultControlColors then sets the text and
    // background colours as well as giving the brush.
    if (window.parent)
        brush = reinterpret_cast<HBRUSH>(
            Send(*window.parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window.handle)));
    return brush ? brush : DefaultControlColors(ctlColorMessage, dc);
}

void NotifyParent(Window& window, WORD code)
{
    if (!window.parent)
        return;
    // The id goes in the low word and the code in the high one: id 100 with EN_CHANGE (0x0300)
    // makes 0x03000064.
    Send(*window.parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(window.id), code),
         reinterpret_cast<LPARAM>(window.handle));
}

LRESULT SendNotify(Window& window, NMHDR& header, UINT code)
{
    header.hwndFrom = window.handle;
    header.idFrom = static_cast<UINT_PTR>(window.id);
    header.code = code;
    if (!window.parent)
        return 0;
    return Send(*window.parent, WM_NOTIFY, static_cast<WPARAM>(window.id), reinterpret_cast<LPARAM>(&header));
}

bool HandleFontMessage(Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_SETFONT) {
        window.font = reinterpret_cast<HFONT>(wParam);
        // The font is stored in any case, but the control is redrawn only when the low word of
        // lParam asks for it.
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateClient(window, nullptr, true, true);
        result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(window.font);
        return true;
    }
    return false;
}

unsigned AccessKeyOf(const std::string& text)
{
    // The scan ends one byte early, so a lone "&" at the end marks nothing. In "A && &B" the
    // doubled pair is stepped over and 'B' is the answer.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        return c < 0x80 ? static_cast<unsigned>(std::toupper(c)) : 0;
    }
    return 0;
}

bool IsEnabled(const Window& window) { return !(window.style & WS_DISABLED); }

void FillWithColour(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

LRESULT BeginCustomDraw(Window& window, HDC dc, COLORREF background)
{
    const RECT client = ClientArea(window);
    if (background == CLR_DEFAULT)
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    else
        FillWithColour(dc, client, background);
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = CDDS_PREPAINT;
    draw.hdc = dc;
    draw.rc = client;
    return SendNotify(window, draw.hdr, NM_CUSTOMDRAW);
}

namespace {

// One entry for each window that has HookedProcedure installed; the hooks run in the order of the
// list.
struct HookedWindow {
    WNDPROC original = nullptr;
    std::vector<std::pair<HWND, WindowHook>> hooks;
};

std::map<HWND, HookedWindow>& HookedWindows()
{
    static std::map<HWND, HookedWindow> windows;
    return windows;
}

LRESULT HookedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = HookedWindows().find(window);
    if (it == HookedWindows().end())
        return DefWindowProcA(window, message, wParam, lParam);
    // Both are copied out because a hook may unhook the window, which erases the entry and leaves
    // the iterator invalid.
    const WNDPROC original = it->second.original;
    const auto hooks = it->second.hooks;  // a hook may add or remove hooks
    for (const auto& [owner, hook] : hooks) {
        LRESULT result = 0;
        // A hook whose owner window is gone is passed over, so it is not called with a dead
        // handle.
        if (IsWindow(owner) && hook(owner, window, message, wParam, lParam, result))
            return result;
    }
    // The window is going away and its handle may be used again, so the entry must not outlive it.
    // The former procedure still gets this message below, from the copy.
    if (message == WM_NCDESTROY) {
        HookedWindows().erase(window);
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &HookedProcedure)
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
    return CallWindowProcA(original, window, message, wParam, lParam);
}

}  // namespace

void HookWindow(HWND window, HWND owner, WindowHook hook)
{
    if (!IsWindow(window) || !hook)
        return;
    HookedWindow& hooked = HookedWindows()[window];
    // Taken only once: a second owner would otherwise read back HookedProcedure itself as the
    // former procedure, and calling it would recurse without end.
    if (!hooked.original)
        hooked.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedProcedure)));
    auto& hooks = hooked.hooks;
    // An owner that hooks again replaces its earlier hook and moves to the end of the list.
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const auto& h) { return h.first == owner; }), hooks.end());
    hooks.emplace_back(owner, hook);
}

void UnhookWindow(HWND window, HWND owner)
{
    auto it = HookedWindows().find(window);
    if (it == HookedWindows().end())
        return;
    auto& hooks = it->second.hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const auto& h) { return h.first == owner; }), hooks.end());
    // The procedure goes back when no one put another in front of it; else it stays and passes
    // every message on.
    if (hooks.empty() && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &HookedProcedure) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
        HookedWindows().erase(it);
    }
}

}  // namespace win::detail
