// "msctls_trackbar32": a thumb moved along a channel between a minimum and a maximum.
#include <algorithm>
#include <set>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/WinCommonControls.h"
#include "win/WinDecoration.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinTimer.h"

namespace win::detail {

namespace {

// Turns mouse and keyboard input into a whole number between a minimum and a maximum, and draws
// the channel, ticks, selection and thumb that show it. Nothing geometric is stored: ChannelRect
// works from the client area, PixelOf maps a position onto the channel and TrackbarPositionAt maps
// a pixel back. Moves by the user are reported to the parent as WM_HSCROLL or WM_VSCROLL, while
// TBM_SETPOS changes the position silently. The range messages keep minimum <= position <=
// maximum, which the clamping elsewhere depends on. Dragging and paging share the mouse capture
// and end in one place, on release or loss of capture.
constexpr UINT_PTR kPageTimer = 1;
constexpr UINT kPageRepeat = 100;  // milliseconds between page steps while the channel is held
// Odd, so that the thumb has a middle pixel with 5 on either side.
constexpr int kThumbLength = 11;  // along the channel
// More than half the thumb, so the thumb stays inside the control at both ends of the range.
constexpr int kTrackbarMargin = 8;  // between the ends of the channel and the edges of the control

// Positions are in the program's units; pixels are worked out from them when needed.
struct TrackbarState : ClassState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int line = 1;
    int page = 20;
    int ticFrequency = 1;
    std::set<int> tics;  // set by TBM_SETTIC, besides the ends
    // -1 means there is no selection; PaintTrackbar draws one from a start of 0 or more up to an
    // end not before it.
    int selStart = -1;
    int selEnd = -1;
    bool dragging = false;
    // How far from the thumb's middle the button went down, in pixels along the channel.
    int dragOffset = 0;
    int pageDirection = 0;  // while the channel is held: +1 toward the maximum
};

bool Vertical(const Window& w) { return (w.style & TBS_VERT) != 0; }

// A strip 4 pixels thick, centred across the control. A client area of 200 by 30 gives 8 to 192
// across and 13 to 17 down. In a control shorter than its margins the channel is still one pixel
// long.
RECT ChannelRect(const Window& w)
{
    const RECT r = ClientArea(w);
    if (Vertical(w)) {
        const int x = (r.right - 4) / 2;
        return RECT{x, kTrackbarMargin, x + 4, std::max<int>(kTrackbarMargin + 1, r.bottom - kTrackbarMargin)};
    }
    const int y = (r.bottom - 4) / 2;
    return RECT{kTrackbarMargin, y, std::max<int>(kTrackbarMargin + 1, r.right - kTrackbarMargin), y + 4};
}

// The pixel along the channel where a position lies.
int PixelOf(const Window& w, const TrackbarState& s, int position)
{
    const RECT c = ChannelRect(w);
    // One less than the channel's length, so that the maximum falls on its last pixel and not
    // beyond it.
    const int length = (Vertical(w) ? c.bottom - c.top : c.right - c.left) - 1;
    // At least 1, since an empty range would otherwise divide by zero.
    const int span = std::max(1, s.maximum - s.minimum);
    const int start = Vertical(w) ? c.top : c.left;
    // Adding half the span rounds to the nearest pixel. With a channel from 8 to 192 and a range
    // of 0 to 100, position 50 gives (50 * 183 + 50) / 100 = 92, so pixel 100; position 100 gives
    // pixel 191.
    return start + static_cast<int>((static_cast<long long>(position - s.minimum) * length + span / 2) / span);
}

// The inverse of PixelOf, also rounded to the nearest. In the same channel pixel 100 gives (92 *
// 100 + 91) / 183 = 50. A pixel beyond either end gives the minimum or the maximum, so a drag may
// leave the channel.
int TrackbarPositionAt(const Window& w, const TrackbarState& s, int pixel)
{
    const RECT c = ChannelRect(w);
    const int length = std::max(1, (Vertical(w) ? c.bottom - c.top : c.right - c.left) - 1);
    const int start = Vertical(w) ? c.top : c.left;
    const long long span = s.maximum - s.minimum;
    const long long offset = (static_cast<long long>(pixel - start) * span + length / 2) / length;
    return static_cast<int>(std::clamp<long long>(s.minimum + offset, s.minimum, s.maximum));
}

// Centred on the position's pixel: for pixel 100 a horizontal thumb runs from 95 up to, not
// including, 106.
RECT ThumbRect(const Window& w, const TrackbarState& s)
{
    const RECT r = ClientArea(w);
    const int at = PixelOf(w, s, s.position);
    if (Vertical(w))
        return RECT{r.left + 2, at - kThumbLength / 2, r.right - 2, at - kThumbLength / 2 + kThumbLength};
    return RECT{at - kThumbLength / 2, r.top + 2, at - kThumbLength / 2 + kThumbLength, r.bottom - 2};
}

// The parent's handler runs before this returns and may destroy the control, so callers that go on
// afterwards look the handle up again.
void TrackbarReport(Window& w, int code, int position)
{
    if (!w.parent)
        return;
    // The message has room for the low 16 bits of the position; TBM_GETPOS gives the whole value.
    Send(*w.parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
         reinterpret_cast<LPARAM>(w.handle));
}

// Takes a 64-bit position so that adding or subtracting a step near the limits of int cannot
// overflow before the clamp. Repaints when the value changes and tells nobody; reporting is left
// to the caller.
void TrackbarMoveTo(Window& w, TrackbarState& s, long long position)
{
    const int next = static_cast<int>(std::clamp<long long>(position, s.minimum, s.maximum));
    if (next != s.position) {
        s.position = next;
        InvalidateClient(w, nullptr, true, false);
    }
}

// A move by the person: the new position, then the code to the parent (the position only for
// the thumb codes).
void MoveBy(HWND handle, int code)
{
    auto w = Find(handle);
    if (!w)
        return;
    TrackbarState& s = ControlState<TrackbarState>(*w);
    switch (code) {
    case TB_LINEUP: TrackbarMoveTo(*w, s, static_cast<long long>(s.position) - s.line); break;
    case TB_LINEDOWN: TrackbarMoveTo(*w, s, static_cast<long long>(s.position) + s.line); break;
    case TB_PAGEUP: TrackbarMoveTo(*w, s, static_cast<long long>(s.position) - s.page); break;
    case TB_PAGEDOWN: TrackbarMoveTo(*w, s, static_cast<long long>(s.position) + s.page); break;
    case TB_TOP: TrackbarMoveTo(*w, s, s.minimum); break;
    case TB_BOTTOM: TrackbarMoveTo(*w, s, s.maximum); break;
    default: break;
    }
    // Sent even when the thumb was already at the end and did not move.
    TrackbarReport(*w, code, 0);
}

void PaintTrackbar(Window& w, HDC dc)
{
    const TrackbarState& s = ControlState<TrackbarState>(w);
    RECT r = ClientArea(w);
    FillRect(dc, &r, ControlColors(w, WM_CTLCOLORSTATIC, dc));
    RECT channel = ChannelRect(w);
    // BF_ADJUST shrinks the rectangle to the inside of the sunken edge, so the selection filled
    // below leaves the edge's long sides visible.
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if ((w.style & TBS_ENABLESELRANGE) && s.selStart >= 0 && s.selEnd >= s.selStart) {
        RECT sel = channel;
        if (Vertical(w)) {
            sel.top = PixelOf(w, s, s.selStart);
            // One more than the last pixel, because a rectangle's far side is not filled.
            sel.bottom = PixelOf(w, s, s.selEnd) + 1;
        } else {
            sel.left = PixelOf(w, s, s.selStart);
            sel.right = PixelOf(w, s, s.selEnd) + 1;
        }
        FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (!(w.style & TBS_NOTICKS)) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        // A set, so that a tick asked for at an end, or where an automatic one falls, is drawn
        // once.
        std::set<int> marks = s.tics;
        marks.insert(s.minimum);
        marks.insert(s.maximum);
        // The limit of 4096 marks bounds the work for a huge range. The counter is 64-bit so that
        // stepping past a maximum near the limit of int still ends the loop.
        if ((w.style & TBS_AUTOTICKS) && s.ticFrequency > 0)
            for (long long p = s.minimum; p <= s.maximum && marks.size() < 4096; p += s.ticFrequency)
                marks.insert(static_cast<int>(p));
        for (int p : marks) {
            const int at = PixelOf(w, s, p);
            if (Vertical(w)) {
                MoveToEx(dc, r.right - 4, at, nullptr);
                LineTo(dc, r.right - 1, at);
            } else {
                // LineTo leaves out its end point, so the tick is three pixels long.
                MoveToEx(dc, at, r.bottom - 4, nullptr);
                LineTo(dc, at, r.bottom - 1);
            }
        }
        SelectObject(dc, oldPen);
    }
    // Drawn last, so that it covers the channel and the ticks beneath it.
    if (!(w.style & TBS_NOTHUMB)) {
        RECT thumb = ThumbRect(w, s);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

}  // namespace

LRESULT TrackbarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    TrackbarState& s = ControlState<TrackbarState>(*w);
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintTrackbar(*w, dc); });
    // PaintTrackbar fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        if (!IsEnabled(*w))
            return 0;
        // Moving the focus sends messages, and a handler may destroy this window; hence the second
        // lookup.
        SetFocus(handle);
        if (!Find(handle))
            return 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT thumb = ThumbRect(*w, s);
        // Keeps moves and the release coming here when the pointer leaves the control while the
        // button is held.
        SetCapture(handle);
        if (Contains(thumb, p)) {
            s.dragging = true;
            // Remembered so the thumb does not jump when grabbed off its middle: grabbed 3 pixels
            // to the right, it stays 3 pixels to the left of the pointer throughout the drag.
            s.dragOffset = (Vertical(*w) ? p.y : p.x) - PixelOf(*w, s, s.position);
            return 0;
        }
        const int along = Vertical(*w) ? p.y : p.x;
        s.pageDirection = along > PixelOf(*w, s, s.position) ? 1 : -1;
        // The first page step comes at once and the timer supplies the rest. The parent hears of
        // this step and may destroy the control, so the timer is set after another lookup.
        MoveBy(handle, s.pageDirection > 0 ? TB_PAGEDOWN : TB_PAGEUP);
        if (Find(handle))
            SetTimer(handle, kPageTimer, kPageRepeat, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging) {
            const int along = Vertical(*w) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            const int next = TrackbarPositionAt(*w, s, along - s.dragOffset);
            // Several pixels can map to one position; the parent hears of a change of position,
            // not of every mouse move.
            if (next != s.position) {
                TrackbarMoveTo(*w, s, next);
                TrackbarReport(*w, TB_THUMBTRACK, s.position);
            }
        }
        return 0;
    case WM_TIMER:
        if (wParam == kPageTimer && s.pageDirection) {
            // Pages on until the thumb reaches the point held.
            POINT p{};
            // A timer message carries no mouse position, so the pointer is read here.
            GetCursorPos(&p);
            ScreenToClient(handle, &p);
            const int along = Vertical(*w) ? p.y : p.x;
            const int thumbAt = PixelOf(*w, s, s.position);
            // Stops once the thumb has reached or passed the pointer. With the middle at pixel 100
            // and the pointer held at 150 it pages on, since 150 > 105. The direction stays as it
            // was at the press, so a step too far is not taken back.
            if ((s.pageDirection > 0 && along > thumbAt + kThumbLength / 2) ||
                (s.pageDirection < 0 && along < thumbAt - kThumbLength / 2))
                MoveBy(handle, s.pageDirection > 0 ? TB_PAGEDOWN : TB_PAGEUP);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        // The flags are copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED
        // and so enters this case again. The nested pass finds nothing under way, and the end is
        // reported once.
        const bool wasDragging = s.dragging;
        const bool wasPaging = s.pageDirection != 0;
        s.dragging = false;
        s.pageDirection = 0;
        KillTimer(handle, kPageTimer);
        if (message == WM_LBUTTONUP && GetCapture() == handle)
            ReleaseCapture();
        // The final position goes first, then the end of the movement; paging sends just the
        // latter.
        if (wasDragging)
            TrackbarReport(*w, TB_THUMBPOSITION, s.position);
        if (wasDragging || wasPaging)
            TrackbarReport(*w, TB_ENDTRACK, 0);
        return 0;
    }
    case WM_KEYDOWN: {
        int code = -1;
        switch (wParam) {
        // Left and up go toward the minimum in both orientations.
        case VK_LEFT:
        case VK_UP: code = TB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: code = TB_LINEDOWN; break;
        case VK_PRIOR: code = TB_PAGEUP; break;
        case VK_NEXT: code = TB_PAGEDOWN; break;
        case VK_HOME: code = TB_TOP; break;
        case VK_END: code = TB_BOTTOM; break;
        default: return 0;
        }
        MoveBy(handle, code);
        return 0;
    }
    case WM_KEYUP:
        // The same keys as in WM_KEYDOWN, so that a movement begun there is ended here.
        if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_PRIOR ||
            wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            TrackbarReport(*w, TB_ENDTRACK, 0);
        return 0;
    // Keeps a dialog from using the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateClient(*w, nullptr, true, false); return 0;
    case TBM_GETPOS: return s.position;
    case TBM_GETRANGEMIN: return s.minimum;
    case TBM_GETRANGEMAX: return s.maximum;
    case TBM_SETPOS:
        TrackbarMoveTo(*w, s, static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        if (message == TBM_SETRANGE) {
            // This message packs both ends as signed 16-bit values; wider ranges need the two
            // separate messages.
            s.minimum = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            s.maximum = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        } else if (message == TBM_SETRANGEMIN) {
            s.minimum = static_cast<int>(lParam);
        } else {
            s.maximum = static_cast<int>(lParam);
        }
        // A maximum below the minimum is raised to it: a new minimum of 50 with a maximum of 20
        // gives 50 to 50. std::clamp on the next line needs the two in order.
        if (s.maximum < s.minimum)
            s.maximum = s.minimum;
        s.position = std::clamp(s.position, s.minimum, s.maximum);
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    case TBM_SETTIC:
        // A tick outside the range is refused.
        if (static_cast<int>(lParam) < s.minimum || static_cast<int>(lParam) > s.maximum)
            return FALSE;
        s.tics.insert(static_cast<int>(lParam));
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    case TBM_GETTIC: {
        // Counts the ticks set by the program in ascending order; the end ticks drawn by
        // PaintTrackbar are included only if they were set too.
        if (static_cast<size_t>(wParam) >= s.tics.size())
            return -1;
        auto it = s.tics.begin();
        std::advance(it, static_cast<long>(wParam));
        return *it;
    }
    case TBM_CLEARTICS: s.tics.clear(); return 0;
    case TBM_GETNUMTICS: {
        if (w->style & TBS_NOTICKS)
            return 0;
        // Adds the ends without counting one twice: ticks at 0 and 50 in a range of 0 to 100 make
        // 3.
        std::set<int> marks = s.tics;
        marks.insert(s.minimum);
        marks.insert(s.maximum);
        return static_cast<LRESULT>(marks.size());
    }
    case TBM_SETTICFREQ: s.ticFrequency = static_cast<int>(wParam); return 0;
    case TBM_SETSEL:
        // The two ends are unsigned words here, so clearing the selection takes TBM_CLEARSEL or
        // one of the separate messages.
        s.selStart = LOWORD(static_cast<DWORD_PTR>(lParam));
        s.selEnd = HIWORD(static_cast<DWORD_PTR>(lParam));
        return 0;
    case TBM_SETSELSTART: s.selStart = static_cast<int>(lParam); return 0;
    case TBM_SETSELEND: s.selEnd = static_cast<int>(lParam); return 0;
    case TBM_GETSELSTART: return s.selStart;
    case TBM_GETSELEND: return s.selEnd;
    case TBM_CLEARSEL: s.selStart = s.selEnd = -1; return 0;
    case TBM_SETPAGESIZE: {
        const int old = s.page;
        s.page = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETPAGESIZE: return s.page;
    case TBM_SETLINESIZE: {
        const int old = s.line;
        s.line = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETLINESIZE: return s.line;
    case TBM_GETTHUMBRECT:
        if (auto* out = reinterpret_cast<RECT*>(lParam))
            *out = ThumbRect(*w, s);
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* out = reinterpret_cast<RECT*>(lParam))
            *out = ChannelRect(*w);
        return 0;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
