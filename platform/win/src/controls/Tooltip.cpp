// "tooltips_class32": a top-level pop-up showing the text of the tool under the pointer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinTimer.h"
#include "win/WinWindowGeometry.h"

namespace win::detail {

namespace {

// Keeps a list of tools and shows the text of the one under the pointer in a topmost window that
// is never activated. Mouse messages arrive through TTM_RELAYEVENT, sent by the program or by
// RelayHook, and Relay turns them into a current tool and a running show timer. When that timer
// fires, Show fetches the text, sizes and places the window and starts the hide timer; Hide undoes
// this. The current tool is an index into the list, so code that removes tools must correct it,
// and Hide must run before it changes because the TTN_POP notice goes to the tool it names.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
// Space between the one-pixel border and the text. Show adds it to the measured size and PaintTip
// insets by it, so both must use the same value.
constexpr int kTooltipMargin = 3;
constexpr int kBelowPointer = 20;  // pixels between the pointer and the tip

// A tool is identified by holder and id together. With TTF_IDISHWND the id is itself a window
// handle and the tool covers that whole window. Its text comes from a string resource, from the
// holder on request, or from the stored copy.
struct Tool {
    UINT flags = 0;
    HWND holder = nullptr;
    UINT_PTR id = 0;
    // In client coordinates of the holder; ToolAt ignores it for a TTF_IDISHWND tool.
    RECT rect{};
    HINSTANCE module = nullptr;
    std::string text;
    bool callback = false;
    UINT stringId = 0;  // with module: the text is this string
    LPARAM param = 0;
};

struct TooltipState : ClassState {
    std::vector<Tool> tools;
    bool active = true;
    // An index into tools, or -1. It stays set after the tip is hidden, which keeps the tip from
    // coming back while the pointer rests on the same tool.
    int current = -1;  // the tool under the pointer
    bool shown = false;
    // The three delays are in milliseconds: before a first tip, while a tip stays up, and before
    // the next tip when the pointer leaves a tool whose tip was showing.
    UINT initial = 500;
    UINT autoPop = 5000;
    UINT reshow = 100;
    POINT pointer{0, 0};  // screen
    // A positive value wraps the text at that width; zero or less keeps it on one line.
    int maxWidth = -1;
};

// Null is ruled out first because IS_INTRESOURCE is also true for a null pointer.
bool IsStringId(LPCSTR text) { return text && text != LPSTR_TEXTCALLBACKA && IS_INTRESOURCE(text); }

// Takes a copy of the text, so the caller's string need not outlive the message. A null text
// leaves the tool with an empty one, for which Show puts up no tip.
Tool ToolFrom(const TTTOOLINFOA& info)
{
    Tool t;
    t.flags = info.uFlags;
    t.holder = info.hwnd;
    t.id = info.uId;
    t.rect = info.rect;
    t.module = info.hinst;
    t.param = info.lParam;
    // The callback marker is a pointer value, compared but never read as a string.
    t.callback = info.lpszText == LPSTR_TEXTCALLBACKA;
    if (IsStringId(info.lpszText))
        t.stringId = static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText));
    else if (!t.callback && info.lpszText)
        t.text = info.lpszText;
    return t;
}

// Returns -1 when no tool has both this holder and this id.
int FindTool(const TooltipState& s, HWND holder, UINT_PTR id)
{
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].holder == holder && s.tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// The tool at a screen point over `window`.
int ToolAt(const TooltipState& s, HWND window, POINT screen)
{
    // The first match in list order wins, so of two overlapping rectangles the tool added earlier
    // is found.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == window)
                return static_cast<int>(i);
            continue;
        }
        if (t.holder != window)
            continue;
        // Converts a fresh copy, since the screen point is needed again for the next tool.
        POINT p = screen;
        ScreenToClient(window, &p);
        if (Contains(t.rect, p))
            return static_cast<int>(i);
    }
    return -1;
}

// Finds the text in a fixed order: string resource, stored text, then the holder's answer to
// TTN_GETDISPINFOA. The last sends a message, so the holder's code runs before this returns.
std::string TooltipTextOf(Window& w, const Tool& t)
{
    // Starts empty, so a string that cannot be loaded yields an empty text. Longer resource
    // strings are cut to fit.
    char buffer[1024] = "";
    if (t.stringId) {
        LoadStringA(t.module, t.stringId, buffer, sizeof buffer);
        return buffer;
    }
    if (!t.callback)
        return t.text;
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = w.handle;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOA;
    info.uFlags = t.flags;
    info.lParam = t.param;
    if (t.holder)
        SendMessageA(t.holder, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&info));
    // The holder may answer with a resource id, a pointer to its own string, or characters written
    // into szText. The id is tested first, because it must not be read as a pointer to text.
    if (info.lpszText && IsStringId(info.lpszText)) {
        LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer, sizeof buffer);
        return buffer;
    }
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA)
        return info.lpszText;
    // The length is bounded by the array, as the holder may have filled it without a terminating
    // zero.
    return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
}

void TooltipNotify(Window& w, const Tool& t, UINT code)
{
    NMHDR notice{w.handle, t.id, code};
    if (t.holder)
        SendMessageA(t.holder, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&notice));
}

// Stops the hide timer even when no tip is up. The shown flag is cleared before the window is
// hidden and the holder told, so a nested call from the holder's handler returns early.
void Hide(Window& w, TooltipState& s)
{
    KillTimer(w.handle, kHideTimer);
    if (!s.shown)
        return;
    s.shown = false;
    ShowWindow(w.handle, SW_HIDE);
    if (s.current >= 0 && static_cast<size_t>(s.current) < s.tools.size())
        TooltipNotify(w, s.tools[static_cast<size_t>(s.current)], TTN_POP);
}

// Also called while the tip is up, to take over a changed text; it then measures, places and times
// the tip afresh.
void Show(Window& w, TooltipState& s)
{
    if (s.current < 0 || static_cast<size_t>(s.current) >= s.tools.size())
        return;
    // A copy, not a reference: the holder is sent messages below and may add or delete tools,
    // which can move the vector's elements.
    const Tool tool = s.tools[static_cast<size_t>(s.current)];
    const std::string text = TooltipTextOf(w, tool);
    // The holder may have destroyed the tooltip while it was asked for the text.
    if (text.empty() || !Find(w.handle))
        return;  // no text, no tip
    SetWindowTextA(w.handle, text.c_str());
    HDC dc = GetDC(w.handle);
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    // For wrapped text the width given here is the limit DrawTextA breaks lines at; for a single
    // line it works out the width itself.
    RECT size{0, 0, s.maxWidth > 0 ? s.maxWidth : 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &size,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(w.handle, dc);
    // A margin and a one-pixel border on both sides: a text of 100 by 13 pixels gives a window of
    // 108 by 21.
    const int width = size.right + 2 * kTooltipMargin + 2, height = size.bottom + 2 * kTooltipMargin + 2;
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Keeps the whole tip on the screen. With a screen 1920 wide, a tip of 108 and the pointer at
    // 1900, x becomes 1812. The inner maximum keeps the upper bound from falling below 0 for a tip
    // wider than the screen, which std::clamp does not allow.
    const int x = std::clamp<int>(s.pointer.x, 0, std::max<int>(0, screen.cx - width));
    const int y = std::clamp<int>(s.pointer.y + kBelowPointer, 0, std::max<int>(0, screen.cy - height));
    TooltipNotify(w, tool, TTN_SHOW);
    SetWindowPos(w.handle, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s.shown = true;
    // Setting a timer that already runs restarts it, so a refreshed tip gets the full time again.
    SetTimer(w.handle, kHideTimer, s.autoPop, nullptr);
}

// Decides from one mouse message whether to hide the tip, change the current tool or start the
// wait for a new tip.
void Relay(Window& w, TooltipState& s, const MSG& message)
{
    if (message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN || message.message == WM_MBUTTONDOWN ||
        message.message == WM_LBUTTONUP || message.message == WM_RBUTTONUP) {
        // A click also cancels a tip still waiting. The current tool is kept, so the tip does not
        // return until the pointer has gone elsewhere and come back.
        KillTimer(w.handle, kShowTimer);
        Hide(w, s);
        return;
    }
    if (message.message != WM_MOUSEMOVE || !s.active)
        return;
    POINT screen{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    ClientToScreen(message.hwnd, &screen);
    // Stored before the early return below, so the tip appears at the latest pointer position
    // rather than where the tool was entered.
    s.pointer = screen;
    const int at = ToolAt(s, message.hwnd, screen);
    if (at == s.current)
        return;
    // Must be read before Hide clears it. It selects the delay: with the defaults, 100 ms when
    // moving on from a visible tip, 500 ms otherwise.
    const bool wasShown = s.shown;
    Hide(w, s);
    s.current = at;
    KillTimer(w.handle, kShowTimer);
    if (at >= 0)
        SetTimer(w.handle, kShowTimer, wasShown ? s.reshow : s.initial, nullptr);
}

// The window whose mouse messages concern the tool, and so the one to hook for TTF_SUBCLASS.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.holder; }

// TTF_SUBCLASS: the tool window's mouse messages reach the tooltip without the program relaying them.
bool RelayHook(HWND tooltip, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    // Passes on the whole range of mouse messages; Relay picks out those it acts on.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relayed{};
        relayed.hwnd = window;
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    return false;
}

// A window stays hooked while any tool that asked for it lies on it.
void UpdateHook(HWND tooltip, const TooltipState& s, HWND window)
{
    if (!window)
        return;
    // Looks through the whole list because several tools may share a window: when one of two is
    // deleted, the hook must stay for the other. The list must therefore be changed before this is
    // called.
    const bool wanted = std::any_of(s.tools.begin(), s.tools.end(),
                                    [&](const Tool& t) { return (t.flags & TTF_SUBCLASS) && ToolWindow(t) == window; });
    if (wanted)
        HookWindow(window, tooltip, RelayHook);
    else
        UnhookWindow(window, tooltip);
}

// Draws the window text that Show set before it sized the window.
void PaintTip(Window& w, HDC dc)
{
    RECT r = ClientArea(w);
    FillWithColour(dc, r, GetSysColor(COLOR_INFOBK));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    // Begins 4 pixels in, the border and the margin. In a window 108 wide this leaves 101 pixels
    // for a text measured at 100.
    RECT text{r.left + kTooltipMargin + 1, r.top + kTooltipMargin + 1, r.right - kTooltipMargin, r.bottom - kTooltipMargin};
    const TooltipState& s = ControlState<TooltipState>(w);
    // These flags must match those Show measured with, or lines would break at other places than
    // the window was sized for.
    DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &text,
              DT_NOPREFIX | DT_EXPANDTABS | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
}

}  // namespace

LRESULT TooltipProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    TooltipState& s = ControlState<TooltipState>(*w);
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintTip(*w, dc); });
    // PaintTip fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Lets mouse input through to the window below, so a tip lying over its tool does not cut the
    // tool off from the pointer.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            // Windows timers repeat until killed; this one is meant to fire once.
            KillTimer(handle, kShowTimer);
            Show(*w, s);
        } else if (wParam == kHideTimer) {
            Hide(*w, s);
        }
        return 0;
    case TTM_ACTIVATE:
        s.active = wParam != 0;
        if (!s.active) {
            KillTimer(handle, kShowTimer);
            Hide(*w, s);
        }
        return 0;
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
        if (!info || info->cbSize < offsetof(TTTOOLINFOA, lParam))
            return FALSE;
        // A tool added again replaces the old entry in place, so the other indexes, and the
        // current one, keep their meaning.
        const int existing = FindTool(s, info->hwnd, info->uId);
        if (existing >= 0)
            s.tools[static_cast<size_t>(existing)] = ToolFrom(*info);
        else
            s.tools.push_back(ToolFrom(*info));
        UpdateHook(handle, s, ToolWindow(ToolFrom(*info)));
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
        const int at = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (at < 0)
            return 0;
        // Hide comes before the erase so that TTN_POP still reaches the tool that is going.
        if (at == s.current) {
            KillTimer(handle, kShowTimer);
            Hide(*w, s);
            s.current = -1;
        } else if (at < s.current) {
            // Follows the shift the erase causes: with tool 3 current and tool 1 deleted, the same
            // tool is now number 2.
            --s.current;
        }
        // Read before the erase, used after it, when the list shows whether another tool still
        // needs the hook.
        const HWND toolWindow = ToolWindow(s.tools[static_cast<size_t>(at)]);
        s.tools.erase(s.tools.begin() + at);
        UpdateHook(handle, s, toolWindow);
        return 0;
    }
    case WM_DESTROY:
        for (const Tool& t : s.tools)
            UnhookWindow(ToolWindow(t), handle);
        return 0;
    case TTM_NEWTOOLRECTA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
        const int at = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (at < 0)
            return 0;
        Tool& t = s.tools[static_cast<size_t>(at)];
        if (message == TTM_NEWTOOLRECTA) {
            t.rect = info->rect;
        } else if (message == TTM_SETTOOLINFOA) {
            t = ToolFrom(*info);
        } else {
            // Just the text and where it comes from are taken over; flags, rectangle and parameter
            // stay.
            const Tool fresh = ToolFrom(*info);
            t.text = fresh.text;
            t.callback = fresh.callback;
            t.stringId = fresh.stringId;
            t.module = fresh.module;
            if (at == s.current && s.shown)
                Show(*w, s);
        }
        return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TTTOOLINFOA*>(lParam);
        const int at = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (at < 0)
            return FALSE;
        const Tool& t = s.tools[static_cast<size_t>(at)];
        if (message == TTM_GETTEXTA) {
            // The caller's buffer holds 80 characters, as the message has always promised.
            if (info->lpszText)
                CopyTextTo(TooltipTextOf(*w, t), info->lpszText, 80);
            return TRUE;
        }
        info->uFlags = t.flags;
        info->rect = t.rect;
        info->hinst = t.module;
        info->lParam = t.param;
        return TRUE;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s.tools.size());
    case TTM_RELAYEVENT:
        if (const auto* relayed = reinterpret_cast<const MSG*>(lParam))
            Relay(*w, s, *relayed);
        return 0;
    case TTM_SETDELAYTIME: {
        // The delay is the signed low word; a negative value restores the default.
        const int value = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        switch (wParam) {
        case TTDT_INITIAL: s.initial = value < 0 ? 500u : static_cast<UINT>(value); break;
        case TTDT_AUTOPOP: s.autoPop = value < 0 ? 5000u : static_cast<UINT>(value); break;
        case TTDT_RESHOW: s.reshow = value < 0 ? 100u : static_cast<UINT>(value); break;
        default: {
            // One value sets all three delays in the proportion of the defaults: 500 gives 500,
            // 5000 and 100.
            const UINT base = value < 0 ? 500u : static_cast<UINT>(value);
            s.initial = base;
            s.autoPop = base * 10;
            s.reshow = base / 5;
        }
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? s.autoPop : wParam == TTDT_RESHOW ? s.reshow : s.initial;
    case TTM_SETMAXTIPWIDTH: {
        const int old = s.maxWidth;
        s.maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_POP:
        KillTimer(handle, kShowTimer);
        Hide(*w, s);
        return 0;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// Hides visible tips that have no owner or are owned by the given window. Tips are recognised by
// their class procedure.
void PopTooltipsOver(HWND topLevel)
{
    // Handles are gathered first, because TTM_POP notifies tool holders, whose code could change
    // the list of top-level windows during the loop.
    std::vector<HWND> tips;
    for (Window* t : Manager().topLevels)
        if (t->windowClass && t->windowClass->procedure == TooltipProcedure && (t->style & WS_VISIBLE) &&
            (!t->owner || t->owner == topLevel))
            tips.push_back(t->handle);
    for (HWND tip : tips)
        SendMessageA(tip, TTM_POP, 0, 0);
}

}  // namespace win::detail
