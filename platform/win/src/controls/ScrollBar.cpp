// Scroll bars: the "ScrollBar" control and the bars of WS_HSCROLL/WS_VSCROLL windows.
//
// A press on an arrow or beside the thumb scrolls at once and again, while held, after 400 ms and
// then every 50 ms of the window system's clock; dragging the thumb reports SB_THUMBTRACK, its
// release SB_THUMBPOSITION, every release SB_ENDSCROLL. The owner moves the position itself.
#include <algorithm>

#include "ControlSupport.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinTimer.h"

namespace win::detail {

namespace {

// Draws scroll bars, follows a mouse press on them and tells the owner what was asked for. Control
// bars are handled in ScrollBarProcedure; a press on a window's own bar enters at
// TrackWindowScrollBar, and a hidden window then receives the mouse and the timer. Both paths
// share BeginTracking, TrackMove, RepeatTimer and EndTracking, which work on one Tracking record.
// BarOf finds the values of a bar, and LayoutOf turns them into the geometry used for drawing and
// hit testing alike. The thumb moves when the owner answers a report by setting a new position
// through the functions at the end.
constexpr UINT kFirstRepeatMilliseconds = 400;
constexpr UINT kRepeatMilliseconds = 50;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr int kMinimumThumb = 8;

// The values of one bar. Both ends of the range belong to it, and a page of 0 means that no page
// size is known. trackPosition is where the thumb is being dragged to, while position changes only
// when it is set from outside. disabledArrows holds ESB_ bits.
struct Bar {
    int minimum = 0;
    int maximum = 100;
    UINT page = 0;
    int position = 0;
    int trackPosition = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
};

// The two bars of an ordinary window, attached to it by BarOf on first use. Their range starts at
// 0 to 100.
struct WindowBars : ClassState {
    Bar horizontal{0, 100, 0, 0, 0, ESB_ENABLE_BOTH};
    Bar vertical{0, 100, 0, 0, 0, ESB_ENABLE_BOTH};
};

// The state of a control. Its range starts as 0 to 0, so it has nothing to scroll and ignores
// presses until a range is set.
struct ControlBar : ClassState {
    Bar bar{0, 0, 0, 0, 0, ESB_ENABLE_BOTH};
    bool focused = false;
};

// None means that no press is being followed or that the point hits nothing that reacts.
enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// A press being tracked: which bar, which part, where the thumb was grabbed.
struct Tracking {
    HWND window = nullptr;  // the control, or the window of the bar
    int bar = SB_CTL;
    bool vertical = true;
    Part part = Part::None;
    // Kept apart from the pressed part: stepping and the pressed look pause while the pointer is
    // elsewhere and resume when it comes back.
    Part under = Part::None;  // the part under the pointer now
    int grabOffset = 0;  // pointer to thumb start, along the bar
    // Taken once at the press; later pointer positions are measured against it.
    RECT rect{};  // the bar in screen coordinates
    POINT pointer{};  // where the pointer is, on the screen
};

// A single record serves all bars, as one press is followed at a time. A window of null means that
// there is none.
Tracking& CurrentTracking()
{
    static Tracking tracking;
    return tracking;
}

// The last position still shows a full page, so it lies page - 1 below the maximum: for 0 to 100
// with a page of 10 it is 91. A page of 0 or 1 leaves 100.
int MaxPosition(const Bar& b) { return std::max(b.minimum, b.maximum - std::max<int>(static_cast<int>(b.page) - 1, 0)); }

// Restores the rules after values were set from outside. The order matters: the page is limited by
// the corrected range, and both positions by MaxPosition, which depends on range and page.
void Clamp(Bar& b)
{
    if (b.maximum < b.minimum)
        b.maximum = b.minimum;
    b.page = std::min<UINT>(b.page, static_cast<UINT>(b.maximum - b.minimum + 1));
    b.position = std::clamp(b.position, b.minimum, MaxPosition(b));
    b.trackPosition = std::clamp(b.trackPosition, b.minimum, MaxPosition(b));
}

// The parts of a bar along its length: arrow, track and thumb, in bar coordinates.
struct ScrollBarLayout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;
};

// For a length of 200 and a thickness of 16, the arrows take 16 at each end and the track has 168.
// With 0 to 100, page 10 and position 45, the thumb is 168 * 10 / 101 = 16 long and starts at 16 +
// 152 * 45 / 91 = 91.
ScrollBarLayout LayoutOf(const Bar& b, int length, int thickness)
{
    ScrollBarLayout l;
    l.length = length;
    // On a bar too short for two square arrows, they share the length and leave no track.
    l.arrow = std::min(thickness, length / 2);
    const int track = length - 2 * l.arrow;
    const int range = b.maximum - b.minimum + 1;
    // A thumb length of 0 stands for no thumb, which PartAt and DrawBar both check. It applies
    // when the track is too small, or when there is nothing to scroll and no page to show.
    if (track <= kMinimumThumb || range <= 0 || (MaxPosition(b) <= b.minimum && b.page == 0)) {
        l.thumbLength = 0;
        l.thumbStart = l.arrow;
        return l;
    }
    // Proportional to the page but never too small to grab; without a page the thumb is square.
    // The products use 64 bits because large ranges would overflow an int.
    l.thumbLength = b.page ? std::max(kMinimumThumb, static_cast<int>(static_cast<int64_t>(track) * b.page / range))
                           : std::min(thickness, track);
    l.thumbLength = std::min(l.thumbLength, track);
    // A page that covers the whole range leaves a span of 0, and the thumb then rests at the start
    // instead of dividing by it.
    const int span = MaxPosition(b) - b.minimum;
    const int room = track - l.thumbLength;
    l.thumbStart = l.arrow + (span > 0 ? static_cast<int>(static_cast<int64_t>(room) * (b.position - b.minimum) / span) : 0);
    return l;
}

// The arrows are tested first, so a point before the bar counts as the first arrow and one past
// its end as the last. Movement across the bar is not looked at.
Part PartAt(const ScrollBarLayout& l, int at)
{
    if (at < l.arrow)
        return Part::LineUp;
    if (at >= l.length - l.arrow)
        return Part::LineDown;
    if (l.thumbLength == 0)
        return Part::None;
    if (at < l.thumbStart)
        return Part::PageUp;
    if (at >= l.thumbStart + l.thumbLength)
        return Part::PageDown;
    return Part::Thumb;
}

// Draws a bar into `r` of a context.
void DrawBar(HDC dc, RECT r, bool vertical, const Bar& b, bool enabled, const Tracking* pressed)
{
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    const ScrollBarLayout l = LayoutOf(b, length, thickness);
    // Maps distances along the bar to a rectangle, so the rest of the drawing need not care about
    // the direction.
    auto segment = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    // Without room to scroll, both arrows are drawn inactive and the thumb is left out.
    const bool usable = enabled && MaxPosition(b) > b.minimum;
    RECT track = segment(l.arrow, length - l.arrow);
    FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    // Darkens the stretch of track between arrow and thumb while it is held down, as long as the
    // pointer is still over it.
    if (pressed && (pressed->part == Part::PageUp || pressed->part == Part::PageDown) && pressed->under == pressed->part) {
        RECT dark = pressed->part == Part::PageUp ? segment(l.arrow, l.thumbStart)
                                                  : segment(l.thumbStart + l.thumbLength, length - l.arrow);
        FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    const UINT inactive = usable ? 0u : DFCS_INACTIVE;
    RECT up = segment(0, l.arrow);
    RECT down = segment(length - l.arrow, length);
    auto arrowPressed = [&](Part p) { return pressed && pressed->part == p && pressed->under == p ? DFCS_PUSHED : 0u; };
    DrawFrameControl(dc, &up, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive |
                         ((b.disabledArrows & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0u) | arrowPressed(Part::LineUp));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive |
                         ((b.disabledArrows & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0u) | arrowPressed(Part::LineDown));
    if (usable && l.thumbLength > 0) {
        RECT thumb = segment(l.thumbStart, l.thumbStart + l.thumbLength);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
}

// Finds the values of a bar, or null if the window or such a bar does not exist. The pointer
// refers into the window's state, so it must not be used once the window may be gone, for instance
// after a message to its owner.
Bar* BarOf(HWND window, int which)
{
    auto w = Find(window);
    if (!w)
        return nullptr;
    if (which == SB_CTL) {
        // The state is of type ControlBar only for this class; for a window of another class the
        // cast would read the wrong type.
        if (win::FoldCase(w->windowClass->name) != "SCROLLBAR")
            return nullptr;
        return &ControlState<ControlBar>(*w).bar;
    }
    // Created on demand, so windows that never touch their bars carry none.
    if (!w->scrollBars)
        w->scrollBars = std::make_shared<WindowBars>();
    auto* bars = static_cast<WindowBars*>(w->scrollBars.get());
    return which == SB_HORZ ? &bars->horizontal : which == SB_VERT ? &bars->vertical : nullptr;
}

// The bar's rectangle on the screen.
RECT BarRectOnScreen(Window& w, int which)
{
    const RECT screen = WindowRectOnScreen(w);
    if (which == SB_CTL) {
        const POINT origin = ClientOriginOnScreen(w);
        const RECT client = ClientArea(w);
        return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }
    // w.client is relative to the window's corner. The vertical bar adjoins the client area on the
    // right, the horizontal one below.
    if (which == SB_VERT)
        return RECT{screen.left + w.client.right, screen.top + w.client.top,
                    screen.left + w.client.right + GetSystemMetrics(SM_CXVSCROLL), screen.top + w.client.bottom};
    return RECT{screen.left + w.client.left, screen.top + w.client.bottom, screen.left + w.client.right,
                screen.top + w.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

void Repaint(HWND window, int which)
{
    auto w = Find(window);
    if (!w)
        return;
    // A control's bar fills its client area, while a window's bars are part of the frame.
    if (which == SB_CTL)
        InvalidateClient(*w, nullptr, true, false);
    else
        InvalidateFrame(*w);
}

// Tells the owner of a bar: WM_HSCROLL/WM_VSCROLL to the window of a window bar, to the parent
// of a control (with the control's handle).
void Report(HWND window, int which, bool vertical, int code, int position)
{
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The message has room for 16 bits of the position: 70000 arrives as 4464. During a drag the
    // full value can be read with SIF_TRACKPOS.
    const WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(position));
    if (which != SB_CTL) {
        SendMessageA(window, message, wParam, 0);
        return;
    }
    // A control without a parent has nobody to tell, and the report is dropped.
    if (HWND parent = GetParent(window))
        SendMessageA(parent, message, wParam, reinterpret_cast<LPARAM>(window));
}

// The thumb and None have no step, which -1 tells the caller.
int CodeOf(Part part)
{
    switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return -1;
    }
}

// Computed anew on each call, because the owner may have changed the position or the range since
// the press.
ScrollBarLayout TrackedLayout(const Tracking& t, const Bar& b)
{
    const int length = t.vertical ? t.rect.bottom - t.rect.top : t.rect.right - t.rect.left;
    const int thickness = t.vertical ? t.rect.right - t.rect.left : t.rect.bottom - t.rect.top;
    return LayoutOf(b, length, thickness);
}

int Along(const Tracking& t, POINT screen) { return t.vertical ? screen.y - t.rect.top : screen.x - t.rect.left; }

// Sends one line or page step if the pointer is still over the pressed part. Used for the press
// itself and for each tick of the timer.
void Step(Tracking& t)
{
    Bar* b = BarOf(t.window, t.bar);
    if (!b)
        return;
    // Paging stops once the thumb reaches the pointer.
    t.under = PartAt(TrackedLayout(t, *b), Along(t, t.pointer));
    if (t.under != t.part)
        return;
    const int code = CodeOf(t.part);
    if (code >= 0)
        Report(t.window, t.bar, t.vertical, code, 0);
}

// The press on a bar: the first step at once, the repeat timer on `timerWindow`.
void BeginTracking(HWND window, int which, bool vertical, POINT screen, HWND timerWindow)
{
    auto w = Find(window);
    Bar* b = BarOf(window, which);
    // Disabled bars and bars without room to scroll ignore the press.
    if (!w || !b || !IsEnabledInTree(*w) || MaxPosition(*b) <= b->minimum)
        return;
    Tracking& t = CurrentTracking();
    t = Tracking{};
    t.window = window;
    t.bar = which;
    t.vertical = vertical;
    t.rect = BarRectOnScreen(*w, which);
    t.pointer = screen;
    const ScrollBarLayout l = TrackedLayout(t, *b);
    t.part = t.under = PartAt(l, Along(t, screen));
    if (t.part == Part::None)
        return;
    // The part set back to None tells the callers not to capture the mouse.
    if ((t.part == Part::LineUp && (b->disabledArrows & ESB_DISABLE_LTUP)) ||
        (t.part == Part::LineDown && (b->disabledArrows & ESB_DISABLE_RTDN))) {
        t.part = Part::None;
        return;
    }
    if (t.part == Part::Thumb) {
        // Remembers where on the thumb the press fell, so that it does not jump to the pointer:
        // with the thumb starting at 91 and a press at 97, the offset is 6.
        t.grabOffset = Along(t, screen) - l.thumbStart;
        // Starting from the present position, a press without movement reports no SB_THUMBTRACK,
        // and its release gives back the same position.
        b->trackPosition = b->position;
    } else {
        Step(t);
        SetTimer(timerWindow, kRepeatTimer, kFirstRepeatMilliseconds, nullptr);
    }
    Repaint(window, which);
}

// Follows the pointer, given in screen coordinates. For arrows and track it only updates the
// pressed look, as the steps come from the timer; for the thumb it reports the position.
void TrackMove(POINT screen)
{
    Tracking& t = CurrentTracking();
    Bar* b = BarOf(t.window, t.bar);
    if (!b || t.part == Part::None)
        return;
    t.pointer = screen;
    const ScrollBarLayout l = TrackedLayout(t, *b);
    if (t.part != Part::Thumb) {
        const Part under = PartAt(l, Along(t, screen));
        if (under != t.under) {
            t.under = under;
            Repaint(t.window, t.bar);
        }
        return;
    }
    // The distance the thumb can travel, which LayoutOf calls room.
    const int track = l.length - 2 * l.arrow - l.thumbLength;
    const int start = std::clamp(Along(t, screen) - t.grabOffset - l.arrow, 0, std::max(track, 0));
    const int span = MaxPosition(*b) - b->minimum;
    // Reverses the calculation of LayoutOf, and the added half rounds to the nearest position.
    // With a travel of 152 and a span of 91, start 75 gives (6825 + 76) / 152 = 45, the position
    // it was drawn for; without the half it would be 44.
    const int position = b->minimum + (track > 0 ? static_cast<int>((static_cast<int64_t>(start) * span + track / 2) / track) : 0);
    // Small movements often fall on the same position and are not reported again.
    if (position != b->trackPosition) {
        // Stored before the report, so that an owner asking for SIF_TRACKPOS while handling it
        // gets the new value.
        b->trackPosition = position;
        Report(t.window, t.bar, t.vertical, SB_THUMBTRACK, position);
    }
}

void EndTracking(HWND timerWindow)
{
    // Works on a copy and clears the record first. The reports below run the owner's code and the
    // callers release the capture afterwards; both would otherwise find a press still going on and
    // could end it twice.
    Tracking t = CurrentTracking();
    CurrentTracking() = Tracking{};
    KillTimer(timerWindow, kRepeatTimer);
    if (t.part == Part::None)
        return;
    // The final position has to arrive before SB_ENDSCROLL, which closes the sequence.
    if (t.part == Part::Thumb)
        if (Bar* b = BarOf(t.window, t.bar))
            Report(t.window, t.bar, t.vertical, SB_THUMBPOSITION, b->trackPosition);
    Report(t.window, t.bar, t.vertical, SB_ENDSCROLL, 0);
    Repaint(t.window, t.bar);
}

void RepeatTimer(HWND timerWindow)
{
    Tracking& t = CurrentTracking();
    // Setting a timer with the same number replaces it, so the first tick switches from the long
    // delay to the short interval.
    SetTimer(timerWindow, kRepeatTimer, kRepeatMilliseconds, nullptr);
    // Step may find the pointer over another part, for example when the thumb has reached it; only
    // then does the pressed look change.
    const Part before = t.under;
    Step(t);
    if (t.under != before)
        Repaint(t.window, t.bar);
}

// Creates the hidden window at the first press and again if it has been destroyed. The result is
// null if that fails.
HWND Tracker()
{
    static HWND tracker = nullptr;
    if (!IsWindow(tracker))
        tracker = CreateWindowExA(WS_EX_TOOLWINDOW, "#ScrollTracker", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  nullptr, nullptr);
    return tracker;
}

LRESULT SetInfo(HWND window, int which, const SCROLLINFO* info, BOOL redraw)
{
    Bar* b = BarOf(window, which);
    if (!b || !info)
        return 0;
    if (info->fMask & SIF_RANGE) {
        b->minimum = info->nMin;
        b->maximum = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        b->page = info->nPage;
    if (info->fMask & SIF_POS)
        b->position = info->nPos;
    // Range, page and position can come in one call, so they are checked together after all of
    // them are in place.
    Clamp(*b);
    if (which != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
        // A window's bar goes when there is nothing to scroll, or is only disabled.
        const bool needed = b->maximum > b->minimum && static_cast<int64_t>(b->page) <= b->maximum - b->minimum;
        ShowScrollBar(window, which, needed || (info->fMask & SIF_DISABLENOSCROLL) ? TRUE : FALSE);
    }
    if (redraw)
        Repaint(window, which);
    return b->position;
}

bool GetInfo(HWND window, int which, SCROLLINFO* info)
{
    Bar* b = BarOf(window, which);
    if (!b || !info)
        return false;
    const bool tracking = CurrentTracking().window == window && CurrentTracking().bar == which;
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->minimum;
        info->nMax = b->maximum;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = b->page;
    if (info->fMask & SIF_POS)
        info->nPos = b->position;
    // During a drag this runs ahead of the position, which waits for the owner; with no press on
    // this bar, the two are reported as equal.
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = tracking ? b->trackPosition : b->position;
    return true;
}

// Translates keys into reports for the parent without moving the bar itself. Up and left mean the
// same, as do down and right, whatever the direction of the bar.
void ControlKey(Window& w, int key)
{
    const bool vertical = (w.style & SBS_VERT) != 0;
    int code = -1;
    switch (key) {
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
    }
    Report(w.handle, SB_CTL, vertical, code, 0);
}

}  // namespace

// Draws in window coordinates, with the bars placed as in BarRectOnScreen. The tracking record is
// passed along just for the bar being pressed, so the other one keeps its normal look.
void PaintWindowScrollBars(Window& window, HDC dc)
{
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    const Tracking& t = CurrentTracking();
    const bool enabled = IsEnabledInTree(window);
    if (window.style & WS_VSCROLL) {
        const RECT r{window.client.right, window.client.top, window.client.right + cx, window.client.bottom};
        DrawBar(dc, r, true, *BarOf(window.handle, SB_VERT), enabled, t.window == window.handle && t.bar == SB_VERT ? &t : nullptr);
    }
    if (window.style & WS_HSCROLL) {
        const RECT r{window.client.left, window.client.bottom, window.client.right, window.client.bottom + cy};
        DrawBar(dc, r, false, *BarOf(window.handle, SB_HORZ), enabled, t.window == window.handle && t.bar == SB_HORZ ? &t : nullptr);
    }
    // With both bars present, the square between their ends belongs to neither and is filled here.
    if ((window.style & WS_VSCROLL) && (window.style & WS_HSCROLL)) {
        const RECT corner{window.client.right, window.client.bottom, window.client.right + cx, window.client.bottom + cy};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// Entry for a press on a window's own bar; a hit test other than HTVSCROLL is taken as the
// horizontal one.
void TrackWindowScrollBar(Window& window, int hitTest, POINT screen)
{
    HWND tracker = Tracker();
    if (!tracker)
        return;
    const int which = hitTest == HTVSCROLL ? SB_VERT : SB_HORZ;
    BeginTracking(window.handle, which, which == SB_VERT, screen, tracker);
    // The mouse is captured only if the press took hold, which BeginTracking shows by a part other
    // than None.
    if (CurrentTracking().part != Part::None)
        SetCapture(tracker);
}

// The hidden window that holds the mouse while a window's scroll bar is pressed. It sits at the
// screen's origin, so its client coordinates are screen coordinates.
LRESULT ScrollTrackerProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE: TrackMove(screen); return 0;
    case WM_LBUTTONUP:
        // Ended before the capture is released, so that the WM_CAPTURECHANGED that follows finds
        // no press to end.
        EndTracking(handle);
        if (GetCapture() == handle)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        // If another window takes the mouse away, the release will not arrive here, so the press
        // ends now.
        if (CurrentTracking().window && reinterpret_cast<HWND>(lParam) != handle)
            EndTracking(handle);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer)
            RepeatTimer(handle);
        return 0;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// Handles the control form of the bar. The control captures the mouse and runs the repeat timer
// itself, and its reports go to its parent.
LRESULT ScrollBarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    ControlBar& state = ControlState<ControlBar>(*w);
    const bool vertical = (w->style & SBS_VERT) != 0;
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintControl(*w, wParam, [&](HDC dc) {
            const Tracking& t = CurrentTracking();
            ControlColors(*w, WM_CTLCOLORSCROLLBAR, dc);
            DrawBar(dc, ClientArea(*w), vertical, state.bar, IsEnabledInTree(*w), t.window == handle ? &t : nullptr);
            if (state.focused) {
                const RECT r = ClientArea(*w);
                DrawFocusRect(dc, &r);
            }
        });
    case WM_ENABLE: InvalidateClient(*w, nullptr, true, false); return 0;
    case WM_LBUTTONDOWN:
    // Quick clicking turns every second press into a double click, which has to scroll like the
    // first.
    case WM_LBUTTONDBLCLK: {
        if (w->style & WS_TABSTOP)
            SetFocus(handle);
        // Changing the focus runs other windows' code, which may have destroyed this control.
        if (!Find(handle))
            return 0;
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Tracking works in screen coordinates, whereas the message gives client coordinates.
        ClientToScreen(handle, &screen);
        BeginTracking(handle, SB_CTL, vertical, screen, handle);
        if (CurrentTracking().part != Part::None)
            SetCapture(handle);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The record is shared, so moves over this control must not feed a press that belongs to
        // another bar.
        if (CurrentTracking().window == handle) {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(handle, &screen);
            TrackMove(screen);
        }
        return 0;
    case WM_LBUTTONUP:
        if (CurrentTracking().window == handle) {
            EndTracking(handle);
            if (GetCapture() == handle)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (CurrentTracking().window == handle && reinterpret_cast<HWND>(lParam) != handle)
            EndTracking(handle);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer && CurrentTracking().window == handle)
            RepeatTimer(handle);
        return 0;
    case WM_KEYDOWN: ControlKey(*w, static_cast<int>(wParam)); return 0;
    case WM_KEYUP:
        // Releasing a scroll key closes the sequence for the parent, as releasing the mouse does.
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_PRIOR ||
            wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            Report(handle, SB_CTL, vertical, SB_ENDSCROLL, 0);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.focused = message == WM_SETFOCUS;
        InvalidateClient(*w, nullptr, true, false);
        return 0;
    case SBM_SETPOS: {
        // The reply is the position from before the change, while the new one is clamped to what
        // range and page allow.
        const int old = state.bar.position;
        state.bar.position = static_cast<int>(static_cast<intptr_t>(wParam));
        Clamp(state.bar);
        if (lParam)
            InvalidateClient(*w, nullptr, true, false);
        return old;
    }
    case SBM_GETPOS: return state.bar.position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // The reply is the position, not the former range. The position may move, since Clamp fits
        // it to the new limits.
        const int old = state.bar.position;
        state.bar.minimum = static_cast<int>(static_cast<intptr_t>(wParam));
        state.bar.maximum = static_cast<int>(lParam);
        Clamp(state.bar);
        if (message == SBM_SETRANGEREDRAW)
            InvalidateClient(*w, nullptr, true, false);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = state.bar.minimum;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = state.bar.maximum;
        return 0;
    case SBM_ENABLE_ARROWS:
        state.bar.disabledArrows = static_cast<UINT>(wParam);
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    case SBM_SETSCROLLINFO: return SetInfo(handle, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO: return GetInfo(handle, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam)) ? TRUE : FALSE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail

using namespace win::detail;

// Returns the position after clamping, which can differ from the one asked for.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!FindOrFail(window))
        return 0;
    return static_cast<int>(SetInfo(window, bar, info, redraw));
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (!FindOrFail(window))
        return FALSE;
    return GetInfo(window, bar, info) ? TRUE : FALSE;
}

// Unlike SetScrollInfo, it returns the former position. It does not show or hide a bar either.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    Bar* b = FindOrFail(window) ? BarOf(window, bar) : nullptr;
    if (!b)
        return 0;
    const int old = b->position;
    b->position = position;
    Clamp(*b);
    if (redraw)
        Repaint(window, bar);
    return old;
}

int GetScrollPos(HWND window, int bar)
{
    Bar* b = FindOrFail(window) ? BarOf(window, bar) : nullptr;
    return b ? b->position : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (!FindOrFail(window))
        return FALSE;
    // Just the range is marked as valid, so page and position stay, apart from clamping. Going
    // through SetInfo, an empty range also hides a window's bar.
    SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetInfo(window, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    Bar* b = FindOrFail(window) ? BarOf(window, bar) : nullptr;
    if (!b)
        return FALSE;
    if (minimum)
        *minimum = b->minimum;
    if (maximum)
        *maximum = b->maximum;
    return TRUE;
}

// A control is shown or hidden as a window. For a window's own bars, the style bits decide whether
// they exist.
BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    if (bar == SB_CTL)
        return ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE;
    // Other values give no bits, so the style stays as it is and the call still succeeds.
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
    const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    if (style != w->style) {
        w->style = style;
        // The frame has to be calculated again, because a bar that comes or goes changes the
        // client area; size, place and order stay untouched.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

// Stores which arrows are disabled. DrawBar shows them as inactive and BeginTracking refuses a
// press on them; the thumb and the track keep working.
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (!FindOrFail(window))
        return FALSE;
    if (bar == static_cast<UINT>(SB_BOTH)) {
        for (int which : {SB_HORZ, SB_VERT})
            if (Bar* b = BarOf(window, which))
                b->disabledArrows = arrows;
    } else if (Bar* b = BarOf(window, static_cast<int>(bar))) {
        b->disabledArrows = arrows;
    } else {
        return FALSE;
    }
    // Repainting one of a window's bars redraws the frame and so covers both, which is why SB_VERT
    // serves for SB_HORZ and SB_BOTH too.
    Repaint(window, static_cast<int>(bar) == SB_CTL ? SB_CTL : SB_VERT);
    return TRUE;
}
