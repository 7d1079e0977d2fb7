// Window geometry: position, size, z-order, visibility, enabling and coordinate conversions.
#include "win/WinWindowGeometry.h"

#include <algorithm>

#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"

namespace win::detail {

// Zero or negative extent in either direction counts as empty: {5, 5, 5, 9} has height but no
// width.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give crossed edges, which are turned into one plain empty value. {0,
// 0, 10, 10} and {20, 0, 30, 10} first give {20, 0, 10, 10}, then {0, 0, 0, 0}.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// The smallest rectangle around both. Empty ones are left out, or {0, 0, 0, 0} would stretch {50,
// 50, 60, 60} back to the origin.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The right and bottom edges lie outside, so a point on the border between two adjoining
// rectangles belongs to just one of them.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Removes b from each rectangle of a. Taking {3, 3, 6, 6} out of {0, 0, 10, 10} leaves {0, 0, 10,
// 3}, {0, 6, 10, 10}, {0, 3, 3, 6} and {6, 3, 10, 6}. A rectangle wholly inside b leaves nothing.
std::vector<RECT> Subtract(const std::vector<RECT>& a, const RECT& b)
{
    std::vector<RECT> out;
    for (const RECT& r : a) {
        const RECT cut = Intersect(r, b);
        if (IsEmpty(cut)) {
            out.push_back(r);
            continue;
        }
        // Up to four bands around the cut: above, below, then left and right of it.
        if (cut.top > r.top)
            out.push_back(RECT{r.left, r.top, r.right, cut.top});
        if (cut.bottom < r.bottom)
            out.push_back(RECT{r.left, cut.bottom, r.right, r.bottom});
        // The side bands span only the height of the cut. The bands above and below already take
        // the full width, so the pieces never overlap.
        if (cut.left > r.left)
            out.push_back(RECT{r.left, cut.top, cut.left, cut.bottom});
        if (cut.right < r.right)
            out.push_back(RECT{cut.right, cut.top, r.right, cut.bottom});
    }
    return out;
}

// Width of the frame on each side, as positive distances from the window's edge to its client
// area. The caption and the menu add to the top only.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu)
{
    int border = 0;
    // One frame kind counts, the widest style first. WS_CAPTION contains WS_DLGFRAME, so a
    // captioned window without WS_THICKFRAME gets the dialog frame. The two edge styles below are
    // added on top of it.
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        border += GetSystemMetrics(SM_CXBORDER);
    RECT insets{border, border, border, border};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Testing for either one would
    // give a caption to a window that has just a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menu)
        insets.top += GetSystemMetrics(SM_CYMENU);
    return insets;
}

// Asks the window for its client area through WM_NCCALCSIZE and stores it relative to the window's
// own corner. window.rect must already hold the new place. With all three pointers the long form
// of the message is sent, otherwise the short one. The handler may destroy the window, so
// PositionWindow looks the handle up again afterwards.
void UpdateClientRect(Window& window, WINDOWPOS* pos, const RECT* oldRect, const RECT* oldClient)
{
    RECT r = window.rect;
    if (pos && oldRect && oldClient) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = window.rect;
        params.rgrc[1] = *oldRect;
        // The stored client area is relative to the window, while the message wants it in the
        // coordinates of the window rectangles. With the old window at 100, 100 a client corner of
        // 4, 23 becomes 104, 123.
        params.rgrc[2] = Offset(*oldClient, oldRect->left, oldRect->top);
        params.lppos = pos;
        Send(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        r = params.rgrc[0];
    } else {
        Send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    }
    // The handler may answer with any rectangle; the client area is kept within the window.
    r = Intersect(r, window.rect);
    // Intersect gives an empty result at 0, 0, not at the window. For a window at 300, 200 the
    // next step would make that a client corner of -300, -200 and shift the origin of its
    // children, so the empty area is put at the window's corner first.
    if (IsEmpty(r))
        r = RECT{window.rect.left, window.rect.top, window.rect.left, window.rect.top};
    window.client = Offset(r, -window.rect.left, -window.rect.top);
}

// A child's rect is relative to its parent's client area, and client is relative to the window's
// own rect, so each level adds both. A top-level window at 100, 50 with its client at 4, 23 and a
// child at 10, 20 with its client at 1, 1 give 115, 94.
POINT ClientOriginOnScreen(const Window& window)
{
    POINT p{window.rect.left + window.client.left, window.rect.top + window.client.top};
    for (const Window* parent = window.parent; parent; parent = parent->parent) {
        p.x += parent->rect.left + parent->client.left;
        p.y += parent->rect.top + parent->client.top;
    }
    return p;
}

RECT WindowRectOnScreen(const Window& window)
{
    // Without a parent the rect is in screen coordinates already.
    if (!window.parent)
        return window.rect;
    const POINT origin = ClientOriginOnScreen(*window.parent);
    return Offset(window.rect, origin.x, origin.y);
}

// One hidden ancestor hides everything beneath it, whatever the window's own WS_VISIBLE says.
bool IsVisibleInTree(const Window& window)
{
    for (const Window* w = &window; w; w = w->parent)
        if (!(w->style & WS_VISIBLE))
            return false;
    return true;
}

// In the same way one disabled ancestor is enough to disable the window, though its own style may
// not show it.
bool IsEnabledInTree(const Window& window)
{
    for (const Window* w = &window; w; w = w->parent)
        if (w->style & WS_DISABLED)
            return false;
    return true;
}

// Fills in default sizes and limits, then lets the window change them through WM_GETMINMAXINFO.
// The answer is returned as the handler left it. The handler may destroy the window, so the caller
// must keep w alive and check its handle afterwards.
MINMAXINFO QueryMinMaxInfo(Window& w)
{
    MINMAXINFO info{};
    const SIZE screen = win::ScreenSize();
    const RECT insets = FrameInsets(w.style, w.exStyle, w.menu != nullptr && !(w.style & WS_CHILD));
    // A window is maximized over the whole screen, or over the client area of its parent if it has
    // one.
    RECT area{0, 0, screen.cx, screen.cy};
    if (w.parent)
        area = RECT{0, 0, w.parent->client.right - w.parent->client.left,
                    w.parent->client.bottom - w.parent->client.top};
    // Maximized, the frame lies just outside the area (the caption stays inside).
    info.ptMaxSize = POINT{area.right - area.left + insets.left + insets.right,
                           area.bottom - area.top + insets.left + insets.right};
    // The side border serves for the vertical direction too, because insets.top also holds the
    // caption and menu. On a 1920 by 1080 screen with a border of 4 the window is placed at -4, -4
    // with a size of 1928 by 1088.
    info.ptMaxPosition = POINT{area.left - insets.left, area.top - insets.left};
    // A window with a caption keeps room for it; one without can shrink to its frame alone.
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    } else {
        // Worked out without the menu, whose height must not raise the minimum.
        const RECT frame = FrameInsets(w.style, w.exStyle, false);
        info.ptMinTrackSize = POINT{frame.left + frame.right, frame.top + frame.bottom};
    }
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

// The point is in the coordinates of window.rect: the screen for a top-level window, the parent's
// client area for a child. The region is relative to the window's corner, hence the subtraction.
bool HitsWindow(const Window& window, POINT point)
{
    if (!Contains(window.rect, point))
        return false;
    return !window.region || PtInRegion(window.region, point.x - window.rect.left, point.y - window.rect.top);
}

// Gives a window without a parent a surface of exactly its size and leaves children alone. An
// unchanged size keeps the surface untouched, so this can be called after every move.
void EnsureSurface(Window& window)
{
    if (window.parent)
        return;
    const int width = std::max<int>(window.rect.right - window.rect.left, 0);
    const int height = std::max<int>(window.rect.bottom - window.rect.top, 0);
    if (!window.surface)
        window.surface = std::make_shared<Surface>(width, height);
    else if (window.surface->Width() != width || window.surface->Height() != height)
        window.surface->Resize(width, height);
}

}  // namespace win::detail

using namespace win::detail;

namespace {

bool IsTopLevelActivatable(const Window& w) { return !(w.style & WS_CHILD) && !w.parent; }

// These are small constants in place of window handles and must be recognized before any lookup.
// HWND_TOP is 0, so a null insertAfter counts as one.
bool IsZOrderKeyword(HWND insertAfter)
{
    return insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
           insertAfter == HWND_NOTOPMOST;
}

// SetWindowPos once its arguments are known to be sound; ShowWindow places minimized and
// maximized windows through it.
BOOL PositionWindow(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // w is held through the whole call, although the messages sent on the way can destroy the
    // window. Each later Find(handle) asks whether the window still exists before work on it goes
    // on.
    auto w = Find(handle);
    if (!w)
        return FALSE;
    WINDOWPOS pos{handle, insertAfter, x, y, cx, cy, flags};
    // The values left out are filled in from the window, so that the WM_WINDOWPOSCHANGING handler
    // sees real numbers and newRect can be built from pos alone.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Showing a window that is already shown, or hiding a hidden one, must not count as a change;
    // otherwise the client tree would be repainted for nothing.
    if ((flags & SWP_SHOWWINDOW) && wasVisible)
        pos.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !wasVisible)
        pos.flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(*w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!Find(handle))
            return FALSE;
    }
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    // The handler may have changed the flags along with the place. From here on pos and these
    // flags are used, not the original arguments.
    flags = pos.flags;

    // The old geometry has to be taken before w->rect changes: the uncovered area, WM_NCCALCSIZE
    // and the comparison at the end need it.
    const RECT oldRect = w->rect;
    const RECT oldClient = w->client;
    const POINT oldOrigin = ClientOriginOnScreen(*w);
    const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    // Only the extents are compared, so a plain move is not taken for a change of size.
    const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                       (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    // Unlike wasVisible, this takes the ancestors into account: a shown child of a hidden parent
    // has no pixels to uncover.
    const bool visibleBefore = IsVisibleInTree(*w);

    // What the window covered in its parent is repainted when it moves, shrinks or hides.
    if (w->parent && visibleBefore && ((moved || sized) || (flags & SWP_HIDEWINDOW)) && !(flags & SWP_NOREDRAW))
        InvalidateUncovered(*w->parent, oldRect, w.get());

    w->rect = newRect;
    // UpdateClientRect reads w->rect, so the new place is stored first. A plain move skips it,
    // since the client area is relative to the window's corner and stays right.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        UpdateClientRect(*w, &pos, &oldRect, &oldClient);
        if (!Find(handle))
            return FALSE;
    }
    // normalRect follows the window only in its normal state. ShowWindow sets the minimized or
    // maximized mark before it calls this, so the place to restore to is not overwritten.
    if (!w->minimized && !w->maximized)
        w->normalRect = w->rect;
    // The surface takes the new size before the window is marked for painting below.
    EnsureSurface(*w);
    // The handler's hwndInsertAfter is used, which may differ from the argument.
    if (!(flags & SWP_NOZORDER))
        PlaceInZOrder(*w, pos.hwndInsertAfter, !(flags & SWP_NOOWNERZORDER));
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;

    // Read after the style bits have changed. Under a hidden parent it stays false even with
    // SWP_SHOWWINDOW, and nothing is invalidated.
    const bool visibleNow = IsVisibleInTree(*w);
    // A top-level window that only moves is not repainted, because it has a surface of its own
    // that the move leaves as it was. A child that moves is.
    if (visibleNow && !(flags & SWP_NOREDRAW) &&
        (sized || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || (moved && w->parent))) {
        InvalidateFrame(*w);
        // Shown, brought into view or moved, the window's pixels are new, its children's too even
        // where it clips them: they were never painted while hidden. Sized, it is erased whole,
        // and one that does not clip its children erases over theirs too, down to the controls on
        // a bar that clips its own (a frame maximized under its tool bar).
        if ((flags & SWP_SHOWWINDOW) || !visibleBefore || (moved && w->parent) || sized)
            InvalidateClientTree(*w);
        else
            InvalidateClient(*w, nullptr, true, true);
    }
    // Without SWP_NOACTIVATE a shown, enabled top-level window becomes the active one, and so the
    // top of its rank, before it hears where it went.
    const bool wasActive = Manager().active == handle;
    if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && visibleNow && !(w->style & WS_DISABLED) &&
        IsTopLevelActivatable(*w) && !wasActive)
        ActivateWindow(w.get(), false);
    // Activation can run the program's handlers, so the window may be gone by now.
    if (!Find(handle))
        return FALSE;

    // The handlers so far may have placed the window again, so WM_WINDOWPOSCHANGED reports where
    // it stands now and not what was asked for.
    const POINT newOrigin = ClientOriginOnScreen(*w);
    pos.x = w->rect.left;
    pos.y = w->rect.top;
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
    // These two flags tell the receiver which part of the client area stayed the same. Moving a
    // window from 10, 10 to 50, 50 sets SWP_NOCLIENTSIZE but not SWP_NOCLIENTMOVE.
    if (w->client.right - w->client.left == oldClient.right - oldClient.left &&
        w->client.bottom - w->client.top == oldClient.bottom - oldClient.top)
        pos.flags |= SWP_NOCLIENTSIZE;
    if (newOrigin.x == oldOrigin.x && newOrigin.y == oldOrigin.y)
        pos.flags |= SWP_NOCLIENTMOVE;
    Send(*w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // A hidden window gives up the focus and, once hidden, the activation, unless SWP_NOACTIVATE
    // keeps it: a modal dialog is hidden so, then its owner enabled and activated in its place.
    if ((flags & SWP_HIDEWINDOW) && Find(handle)) {
        State& state = Manager();
        // The focus goes to the parent if it was on the hidden window or anywhere beneath it. A
        // window without a parent has nobody to hand it to here.
        if (state.focus && (state.focus == handle || IsChild(handle, state.focus)) && w->parent)
            SetFocus(w->parent->handle);
        if (wasActive && state.active == handle && !(flags & SWP_NOACTIVATE))
            ActivateWindow(nullptr, false);
    }
    return Find(handle) ? TRUE : FALSE;
}

}  // namespace

// Checks the arguments and then leaves the work to PositionWindow. All refusals come before the
// first change, so a failed check leaves the window as it was.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    if (w->desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The window to go under must be a live sibling; nothing moves when it is not.
    if (!(flags & SWP_NOZORDER) && insertAfter == handle)
        flags |= SWP_NOZORDER;
    // The keywords name no window and need no lookup. Two top-level windows both have a null
    // parent and so pass as siblings.
    if (!(flags & SWP_NOZORDER) && !IsZOrderKeyword(insertAfter)) {
        auto after = FindOrFail(insertAfter);
        if (!after)
            return FALSE;
        if (!after->linked || after->parent != w->parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // A minimized window stays where minimized windows wait: a new place or size is the one it will
    // have when restored.
    if (w->minimized && (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        // Moving keeps the size: a normal place of {100, 100, 500, 400} set to 20, 30 with
        // SWP_NOSIZE becomes {20, 30, 420, 330}.
        RECT& normal = w->normalRect;
        if (!(flags & SWP_NOMOVE))
            normal = Offset(normal, x - normal.left, y - normal.top);
        // Done after the move, since the right and bottom edges are measured from the new corner.
        if (!(flags & SWP_NOSIZE)) {
            normal.right = normal.left + std::max(cx, 0);
            normal.bottom = normal.top + std::max(cy, 0);
        }
        // The minimized window itself must not move now. Showing, hiding and ordering still go
        // through with the remaining flags.
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    return PositionWindow(handle, insertAfter, x, y, cx, cy, flags);
}

// Neither reorders nor activates the window; the null insertAfter is ignored because of
// SWP_NOZORDER.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible, enabled top-level window is activated as well.
BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Turns the command into the window's state marks, a target rectangle and flags, and carries them
// out with PositionWindow. It goes around SetWindowPos, which would store the waiting place of a
// minimized window as its normal one. The result tells whether the window was visible before, not
// whether the call worked.
BOOL ShowWindow(HWND handle, int command)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Starts with nothing to move, size or reorder. A command clears the first two only when it
    // changes the window's state, and target counts only then.
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    RECT target = w->rect;
    bool showing = true;
    switch (command) {
    case SW_HIDE:
        // Already hidden: no message is sent and nothing changes.
        if (!wasVisible)
            return FALSE;
        showing = false;
        flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        // Minimizing again keeps the place as it is and only shows the window.
        if (!w->minimized) {
            // A maximized window saved its normal place when it was maximized. Saving again would
            // replace that with the maximized rectangle, and restoring would have nowhere to go
            // back to.
            if (!w->maximized)
                w->normalRect = w->rect;
            w->minimized = true;
            w->maximized = false;
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            const int cx = GetSystemMetrics(SM_CXMINIMIZED);
            const int cy = GetSystemMetrics(SM_CYMINIMIZED);
            target = RECT{-32000, -32000, -32000 + cx, -32000 + cy};  // where minimized windows wait
            flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
            // The frame is worked out anew even if the size happens to stay the same, as the style
            // has just changed.
            flags |= SWP_FRAMECHANGED;
        }
        flags |= SWP_SHOWWINDOW;
        // SW_SHOWMINIMIZED activates the window; the others leave it, SW_MINIMIZE handing the
        // activation on to the next window.
        if (command != SW_SHOWMINIMIZED)
            flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOWMAXIMIZED: {
        if (!w->maximized) {
            if (!w->minimized)
                w->normalRect = w->rect;
            // Asked while the marks still show the old state, and before any are changed, because
            // the handler may look at the window or destroy it.
            const MINMAXINFO info = QueryMinMaxInfo(*w);
            if (!Find(handle))
                return FALSE;
            w->maximized = true;
            w->minimized = false;
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            target = RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                          info.ptMaxPosition.y + info.ptMaxSize.y};
            flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
            flags |= SWP_FRAMECHANGED;
        }
        flags |= SWP_SHOWWINDOW;
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
        // Both states go back to normalRect. A window in neither state is just shown where it is.
        if (w->minimized || w->maximized) {
            w->minimized = w->maximized = false;
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            target = w->normalRect;
            flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
            flags |= SWP_FRAMECHANGED;
        }
        flags |= SWP_SHOWWINDOW;
        if (command == SW_SHOWNOACTIVATE)
            flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOW: flags |= SWP_SHOWWINDOW; break;
    case SW_SHOWNA: flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    // WM_SHOWWINDOW is sent only when visibility really changes, and before the style bit does.
    // Maximizing a visible window sends none.
    if (showing != wasVisible) {
        Send(*w, WM_SHOWWINDOW, showing ? TRUE : FALSE, 0);
        if (!Find(handle))
            return wasVisible;
    }
    // HWND_TOP below has an effect only when this clears SWP_NOZORDER. It is done for a window
    // that was already visible and is about to be activated.
    if (!(flags & SWP_NOACTIVATE) && wasVisible && !(w->style & WS_CHILD) && Manager().active != handle)
        flags &= ~SWP_NOZORDER;  // activating brings the window to the top
    PositionWindow(handle, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top,
                   flags);
    if (showing && wasVisible && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && Find(handle) &&
        Manager().active != handle)
        ActivateWindow(w.get(), false);
    // Hiding passes SWP_NOACTIVATE, so PositionWindow leaves the activation alone and it is given
    // up here. SW_SHOWMINNOACTIVE is not among these commands: the window stays active if it was.
    if ((command == SW_MINIMIZE || command == SW_FORCEMINIMIZE || command == SW_HIDE) && Find(handle) &&
        Manager().active == handle)
        ActivateWindow(nullptr, false);
    return wasVisible ? TRUE : FALSE;
}

// The command runs to its end before this returns.
BOOL ShowWindowAsync(HWND window, int command) { return ShowWindow(window, command); }

BOOL IsWindowVisible(HWND window)
{
    // Find instead of FindOrFail: for a question like this an unknown window simply gives FALSE.
    auto w = Find(window);
    return w && IsVisibleInTree(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    auto w = Find(window);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    auto w = Find(window);
    return w && w->maximized ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to change, so no WM_ENABLE is sent. Disabling a disabled window compares true with
    // true and returns TRUE.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    State& state = Manager();
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // The window itself loses the focus; a control of it keeps it, so that a dialog disabled
        // under a modal one still knows its control when it is activated again.
        if (state.focus == handle)
            SetFocus(nullptr);
        if (!w->parent)
            PopTooltipsOver(handle);
        // Unlike the focus, the mouse capture is taken from the controls inside as well, so a drag
        // cannot go on in a disabled window.
        if (state.capture && (state.capture == handle || IsChild(handle, state.capture)))
            ReleaseCapture();
    }
    // Giving up the focus or the capture can run handlers that destroy the window, so it is looked
    // up again before the message.
    if (Find(handle))
        Send(*w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own style only. A control in a disabled dialog still answers TRUE, where
// IsEnabledInTree would say false.
BOOL IsWindowEnabled(HWND window)
{
    auto w = Find(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// In client coordinates the corner is always 0, 0, so right and bottom are the width and height. A
// stored client area of {4, 23, 204, 123} gives {0, 0, 200, 100}.
BOOL GetClientRect(HWND window, LPRECT rect)
{
    auto w = FindOrFail(window);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    auto w = FindOrFail(window);
    if (!w || !rect)
        return FALSE;
    *rect = WindowRectOnScreen(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    auto w = FindOrFail(window);
    if (!w || !point)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

// Undoes ClientToScreen: with the client corner at 104, 73 on the screen, the point 110, 80
// becomes 6, 7.
BOOL ScreenToClient(HWND window, LPPOINT point)
{
    auto w = FindOrFail(window);
    if (!w || !point)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Shifts points from one client area to another by the distance between their corners. Null or the
// desktop stands for the screen with its corner at 0, 0. From a corner at 115, 94 to one at 104,
// 73 the shift is 11, 21, and the point 5, 5 becomes 16, 26. The result packs the horizontal shift
// in the low word and the vertical one in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT fromOrigin{0, 0}, toOrigin{0, 0};
    if (from && from != GetDesktopWindow()) {
        auto w = FindOrFail(from);
        if (!w)
            return 0;
        fromOrigin = ClientOriginOnScreen(*w);
    }
    if (to && to != GetDesktopWindow()) {
        auto w = FindOrFail(to);
        if (!w)
            return 0;
        toOrigin = ClientOriginOnScreen(*w);
    }
    const int dx = fromOrigin.x - toOrigin.x;
    const int dy = fromOrigin.y - toOrigin.y;
    // Without an array nothing is converted, but the shift is still returned.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A move of 0 answers 0 like a failure; callers clear the last error first to tell them apart.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Goes down from the top-level window under the point to the innermost child that accepts it. The
// first hit wins at each level, so the lists must run from the top of the z-order downwards.
HWND WindowFromPoint(POINT screenPoint)
{
    for (Window* top : Manager().topLevels) {
        if (!(top->style & WS_VISIBLE) || !HitsWindow(*top, screenPoint))
            continue;
        // A disabled top-level window takes the point itself, and its children are not asked.
        if (top->style & WS_DISABLED)
            return top->handle;
        Window* at = top;
        for (;;) {
            // Worked out anew at each level, because the children's rectangles are relative to the
            // client area of the window reached so far. A point on that window's frame ends the
            // search there.
            const POINT origin = ClientOriginOnScreen(*at);
            const POINT local{screenPoint.x - origin.x, screenPoint.y - origin.y};
            const RECT clientArea{0, 0, at->client.right - at->client.left, at->client.bottom - at->client.top};
            if (!Contains(clientArea, local))
                break;
            // A child that answers HTTRANSPARENT (a label, a group box) leaves the point to the
            // windows below it.
            std::vector<HWND> candidates;
            // The handles are gathered before any message goes out: a WM_NCHITTEST handler may
            // destroy windows or reorder the children, which would upset a walk over the live
            // list.
            for (Window* child : at->children)
                if ((child->style & WS_VISIBLE) && !(child->exStyle & WS_EX_TRANSPARENT) && HitsWindow(*child, local))
                    candidates.push_back(child->handle);
            Window* hit = nullptr;
            for (HWND candidate : candidates) {
                auto child = Find(candidate);
                if (!child || Send(*child, WM_NCHITTEST, 0, MAKELPARAM(screenPoint.x, screenPoint.y)) == HTTRANSPARENT)
                    continue;
                // The window may have been destroyed while answering; then the next candidate is
                // tried.
                if (Find(candidate)) {
                    hit = child.get();
                    break;
                }
            }
            if (!hit || (hit->style & WS_DISABLED))  // a disabled child leaves the point to its parent
                break;
            at = hit;
        }
        return at->handle;
    }
    return nullptr;
}

// Looks at the direct children only and sends no messages. The point is in the parent's client
// coordinates. Outside the client area the answer is null, inside it but over no accepted child
// the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    auto p = FindOrFail(parent);
    if (!p)
        return nullptr;
    const RECT clientArea{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (!Contains(clientArea, point))
        return nullptr;
    for (Window* child : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (HitsWindow(*child, point))
            return child->handle;
    }
    return parent;
}

// CWP_ALL skips nothing, so hidden and disabled children are found too.
HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    auto w = FindOrFail(window);
    if (!w || !placement)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    // Tells the state, not the visibility: a hidden window in its normal state also gives
    // SW_SHOWNORMAL.
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // For a minimized window rect is only the waiting place off the screen, so the saved normal
    // place is reported.
    placement->rcNormalPosition = (w->minimized || w->maximized) ? w->normalRect : w->rect;
    return TRUE;
}

// Sets the normal place first and then applies showCmd. A window in its normal state moves at
// once; a minimized or maximized one only has the place noted.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    auto w = FindOrFail(window);
    if (!w || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    if (!w->minimized && !w->maximized)
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Must come before ShowWindow, which takes normalRect as its target when it restores the
    // window.
    w->normalRect = r;
    if (placement->showCmd != SW_HIDE || (w->style & WS_VISIBLE))
        ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

// Grows a wanted client rectangle to the window rectangle around it. Insets of 4 at the sides and
// bottom and 23 at the top turn {0, 0, 200, 100} into {-4, -23, 204, 104}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // WS_OVERLAPPED is 0 and cannot be tested for. A style that is neither child nor popup is an
    // overlapped window, which has a caption.
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION;
    const RECT insets = FrameInsets(style, exStyle, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// On success the window owns the region: the caller must no longer delete or change it. A null
// region gives the window back its plain rectangle. If the call fails, the region stays with the
// caller.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    if (region && GetObjectType(region) != OBJ_REGION) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // What the old shape covered in the parent shows again.
    if (redraw && w->parent && IsVisibleInTree(*w))
        InvalidateUncovered(*w->parent, w->rect, w.get());
    // Setting the same region again must not delete it, as it is still in use.
    if (w->region && w->region != region)
        DeleteObject(w->region);
    w->region = region;
    if (redraw && IsVisibleInTree(*w)) {
        InvalidateFrame(*w);
        InvalidateClient(*w, nullptr, true, true);
    }
    return 1;
}

// Copies the shape into the caller's own region, which must exist already; the window keeps its
// own. A window without a region gives ERROR.
int GetWindowRgn(HWND window, HRGN region)
{
    auto w = FindOrFail(window);
    if (!w || !w->region)
        return ERROR;
    return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

// One window at a time can be locked, and a second request fails until null releases the first.
// Releasing repaints the window in full, to make up for what was held back, and succeeds even when
// nothing was locked.
BOOL LockWindowUpdate(HWND window)
{
    State& state = Manager();
    if (window) {
        if (state.lockedWindow || !FindOrFail(window))
            return FALSE;
        state.lockedWindow = window;
        return TRUE;
    }
    const HWND unlocked = state.lockedWindow;
    // Cleared before the redraw requests below, so that they no longer find the window locked.
    state.lockedWindow = nullptr;
    // Locking the desktop stands for the whole screen, so every top-level window is repainted with
    // its children.
    if (unlocked == GetDesktopWindow()) {
        for (Window* top : state.topLevels)
            RedrawWindow(top->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (unlocked) {
        RedrawWindow(unlocked, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return TRUE;
}
