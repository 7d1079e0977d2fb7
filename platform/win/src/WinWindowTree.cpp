/*
 * Keeps the windows' parent, owner and stacking relations and answers the Win32 calls that read,
 * walk or change them. Siblings share one list whose front is the top of the stack; windows
 * without a parent use the manager's topLevels. A linked window remembers its place in zSlot, and
 * RemoveFromTree and LinkBefore pick the list from the parent pointer, so a window has to be
 * unlinked before its parent changes. PlaceInZOrder adds the topmost and ownership rules on top of
 * those two. Owners form a separate relation, held as handles and looked up again at each step.
 */
#include "win/WinWindowTree.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WindowManager.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"

namespace win::detail {

ZOrder& SiblingsOf(Window& window)
{
    return window.parent ? window.parent->children : Manager().topLevels;
}

Window* TopLevelOf(Window& window)
{
    Window* w = &window;
    while (w->parent)
        w = w->parent;
    return w;
}

// Uses the current parent to choose the list, so call it before changing window.parent. The linked
// flag makes a second call harmless, as zSlot no longer names a valid place after the erase.
void RemoveFromTree(Window& window)
{
    if (!window.linked)
        return;
    SiblingsOf(window).erase(window.zSlot);
    window.linked = false;
}

// The window must be unlinked and its parent already set. The stored zSlot is used long after this
// call, so ZOrder must keep iterators valid while other windows come and go.
void LinkBefore(Window& window, ZOrder::iterator before)
{
    window.zSlot = SiblingsOf(window).insert(before, &window);
    window.linked = true;
}

// Walks from lower towards the front of its list. With siblings A, B, C, asking whether A is above
// C visits B, then A, and answers true. Windows with different parents never meet, so the answer
// is false.
bool IsAbove(const Window& upper, const Window& lower)
{
    if (!upper.linked || !lower.linked || &upper == &lower)
        return false;
    const ZOrder& siblings = lower.parent ? lower.parent->children : Manager().topLevels;
    for (auto it = lower.zSlot; it != siblings.begin();)
        if (*--it == &upper)
            return true;
    return false;
}

bool IsOwnedBy(const Window& window, HWND owner)
{
    // Owner chains are kept free of cycles, so the walk ends.
    for (auto o = Find(window.owner); o; o = Find(o->owner))
        if (o->handle == owner)
            return true;
    return false;
}

// Updates both sides of the relation: the window's owner handle and the owned lists of the old and
// new owner. It does not look for cycles, so the caller must rule them out first, or IsOwnedBy
// would not end.
void SetOwner(Window& window, HWND owner)
{
    if (window.owner == owner)
        return;
    if (auto old = Find(window.owner))
        old->owned.erase(std::remove(old->owned.begin(), old->owned.end(), window.handle), old->owned.end());
    window.owner = owner;
    if (auto next = Find(owner))
        next->owned.push_back(window.handle);
}

// Goes by style bits before pointers: a WS_CHILD window without a parent reports the desktop, and
// a window with neither bit reports null even if it has an owner.
HWND ParentOrOwner(const Window& window)
{
    if (window.style & WS_CHILD)
        return window.parent ? window.parent->handle : GetDesktopWindow();
    if (window.style & WS_POPUP)
        return window.owner;
    return nullptr;
}

// Moves a window under insertAfter or to one of the special places, settling its topmost rank on
// the way. All refusals happen before the first unlink, so a refused call leaves the order as it
// was.
void PlaceInZOrder(Window& w, HWND insertAfter, bool withOwned)
{
    ZOrder& siblings = SiblingsOf(w);
    const bool topLevel = !w.parent;
    std::shared_ptr<Window> after;
    if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
        insertAfter != HWND_NOTOPMOST) {
        after = Find(insertAfter);
        if (!after || after.get() == &w || !after->linked || &SiblingsOf(*after) != &siblings)
            return;
    }
    if (!topLevel && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
        insertAfter = HWND_TOP;  // children have no topmost rank

    // The windows it owns travel with a top-level window, staying above it in their own order.
    std::vector<Window*> family;
    // Gathered top to bottom while everything is still linked, since the scan needs the old order.
    // IsOwnedBy follows whole chains, so windows owned by owned windows come along too.
    if (topLevel && withOwned && !w.owned.empty())
        for (Window* s : siblings)
            if (s != &w && IsOwnedBy(*s, w.handle))
                family.push_back(s);
    if (after && std::find(family.begin(), family.end(), after.get()) != family.end())
        return;  // an owner cannot go under its own owned windows
    // Unlink the whole group before choosing a position, so that the chosen iterator cannot point
    // at a window that is about to be erased.
    RemoveFromTree(w);
    for (Window* f : family)
        RemoveFromTree(*f);

    // Relies on topmost windows forming the front run of the list. It is evaluated anew at each
    // use because the list changes in between.
    auto firstPlain = [&] {
        return std::find_if(siblings.begin(), siblings.end(), [](Window* s) { return !(s->exStyle & WS_EX_TOPMOST); });
    };
    ZOrder::iterator at = siblings.begin();
    if (topLevel) {
        // The topmost rank: asked for, kept, lost at the bottom, or taken from the window placed under.
        bool topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
        if (insertAfter == HWND_TOPMOST)
            topmost = true;
        else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)
            topmost = false;
        else if (after)
            topmost = (after->exStyle & WS_EX_TOPMOST) != 0;
        auto owner = Find(w.owner);
        if (insertAfter == HWND_TOP && owner && (owner->exStyle & WS_EX_TOPMOST))
            topmost = true;  // a topmost window's owned windows stay above it
        if (!topmost) {
            // Leaving the topmost rank takes the owners along.
            for (auto o = owner; o; o = Find(o->owner))
                if (o->exStyle & WS_EX_TOPMOST) {
                    RemoveFromTree(*o);
                    o->exStyle &= ~WS_EX_TOPMOST;
                    LinkBefore(*o, firstPlain());
                }
        }
        w.exStyle = topmost ? (w.exStyle | WS_EX_TOPMOST) : (w.exStyle & ~WS_EX_TOPMOST);
        for (Window* f : family)
            f->exStyle = topmost ? (f->exStyle | WS_EX_TOPMOST) : (f->exStyle & ~WS_EX_TOPMOST);

        // With T topmost in T, A, B, moving plain B to HWND_TOP first leaves T, A; the first plain
        // window is A, so the result is T, B, A. HWND_TOPMOST would give B, T, A instead.
        if (after)
            at = std::next(after->zSlot);
        else if (insertAfter == HWND_BOTTOM)
            at = siblings.end();
        else
            at = topmost ? siblings.begin() : firstPlain();
        // An owned window never goes under its owner (unless asked to leave owners alone).
        if (owner && owner->linked && withOwned) {
            bool underOwner = true;
            // Searches for the insertion point from the owner up to the front. Finding it means
            // the window lands above its owner; otherwise the point is below and becomes the
            // owner's own slot. For A, O, B with the point at B, the window ends up as A, w, O, B.
            // The comparison comes before the begin test so that the front itself counts, and the
            // iterator never steps past it.
            for (auto it = owner->zSlot;; --it) {
                if (it == at) {
                    underOwner = false;
                    break;
                }
                if (it == siblings.begin())
                    break;
            }
            if (underOwner)
                at = owner->zSlot;
        }
    } else if (after) {
        at = std::next(after->zSlot);
    } else if (insertAfter == HWND_BOTTOM) {
        at = siblings.end();
    }
    LinkBefore(w, at);
    // Each one goes directly above w, after those already placed, so F1, F2 end up as F1, F2, w.
    for (Window* f : family)
        LinkBefore(*f, w.zSlot);
}

}  // namespace win::detail

using namespace win::detail;

namespace {

bool NameMatches(const std::string& text, LPCSTR wanted) { return !wanted || text == wanted; }

// Compares the class that was found, not its name; a name that finds no class matches no window.
bool ClassMatches(const Window& w, LPCSTR wanted)
{
    if (!wanted)
        return true;
    auto c = FindClass(wanted);
    return c && c == w.windowClass;
}

// Lists each child before its own children: for A holding A1, followed by B, the result is A, A1,
// B. Handles are kept instead of pointers so that a later callback may destroy windows.
void EnumDescendants(Window& parent, std::vector<HWND>& out)
{
    for (Window* child : parent.children) {
        out.push_back(child->handle);
        EnumDescendants(*child, out);
    }
}

// Calls back for each window still there, until the callback says stop: FALSE then, and when
// there was no window at all.
BOOL EnumerateWhileAsked(const std::vector<HWND>& windows, WNDENUMPROC callback, LPARAM param)
{
    BOOL answer = FALSE;
    for (HWND h : windows) {
        // The callback may have destroyed windows listed earlier, so each handle is looked up just
        // before use. Windows created meanwhile are not visited.
        if (!Find(h))
            continue;
        answer = callback(h, param) ? TRUE : FALSE;
        if (!answer)
            break;
    }
    return answer;
}

}  // namespace

// Climbs only while the window at hand has WS_CHILD, so the search ends at the first one without
// it. A window is not its own child, and the desktop never matches because top-level windows have
// a null parent.
BOOL IsChild(HWND parentHandle, HWND window)
{
    auto w = Find(window);
    auto parent = Find(parentHandle);
    if (!w || !parent)
        return FALSE;
    for (Window* p = w.get(); p->parent && (p->style & WS_CHILD); p = p->parent)
        if (p->parent == parent.get())
            return TRUE;
    return FALSE;
}

HWND GetDesktopWindow()
{
    // The screen is a window of its own: the parent of every top-level window.
    static HWND desktop = [] {
        const SIZE screen = win::ScreenSize();
        HWND made = CreateWindowExA(0, "#32769", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, screen.cx, screen.cy, nullptr,
                                    nullptr, nullptr, nullptr);
        // Taken out of the top-level list so that enumeration, searches and stacking do not meet
        // the desktop as an ordinary window.
        if (auto d = Find(made)) {
            RemoveFromTree(*d);
            d->desktop = true;
            // Shown without activation: its pixels are the ground the screen's context draws on.
            d->style |= WS_VISIBLE;
            InvalidateClient(*d, nullptr, true, false);
        }
        return made;
    }();
    auto w = Find(desktop);
    if (!w)
        return nullptr;
    const SIZE screen = win::ScreenSize();  // the screen may have been given another size since
    // The rectangle starts at 0,0, so its right and bottom edges are the width and height to
    // compare.
    if (w->rect.right != screen.cx || w->rect.bottom != screen.cy) {
        w->rect = w->client = RECT{0, 0, screen.cx, screen.cy};
        EnsureSurface(*w);
        InvalidateClient(*w, nullptr, true, false);
    }
    return desktop;
}

HWND GetParent(HWND window)
{
    auto w = FindOrFail(window);
    return w ? ParentOrOwner(*w) : nullptr;
}

// GA_PARENT and GA_ROOT follow parent pointers only, while GA_ROOTOWNER also crosses to owners.
// For a child C in popup P owned by main window M, GA_ROOT gives P and GA_ROOTOWNER gives M.
HWND GetAncestor(HWND window, UINT flags)
{
    auto w = FindOrFail(window);
    if (!w || w->desktop)
        return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(*w)->handle;
    case GA_ROOTOWNER: {
        // Up through parents and owners, as GetParent names them.
        std::shared_ptr<Window> at = w;
        for (;;) {
            auto next = Find(ParentOrOwner(*at));
            if (!next || next->desktop)
                return at->handle;
            at = next;
        }
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetLastActivePopup(HWND window)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    if (w->parent || w->owner)
        return window;
    // The remembered popup may be gone, or may have changed parent or owner since, so it counts
    // only if it is still a top-level window in this one's ownership chain.
    auto popup = Find(w->lastActivePopup);
    return popup && !popup->parent && IsOwnedBy(*popup, window) ? popup->handle : window;
}

// A null parent or the desktop makes the window top-level. The style bits are left alone, so calls
// that test WS_CHILD go on answering by the old style.
HWND SetParent(HWND window, HWND newParentHandle)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    if (w->desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::shared_ptr<Window> newParent;
    if (newParentHandle && newParentHandle != HWND_MESSAGE) {
        newParent = FindOrFail(newParentHandle);
        if (!newParent)
            return nullptr;
        if (newParent->desktop)
            newParent.reset();
    }
    if (newParent) {
        for (Window* p = newParent.get(); p; p = p->parent)
            if (p == w.get()) {  // a window cannot become its own descendant
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
    }
    const HWND oldParent = w->parent ? w->parent->handle : GetDesktopWindow();
    // Has to run while the window is still in its old place, since both the visibility test and
    // the area to repaint depend on the old parent.
    if (IsVisibleInTree(*w) && w->parent)
        InvalidateUncovered(*w->parent, w->rect, w.get());
    RemoveFromTree(*w);
    w->parent = newParent.get();
    // Only top-level windows have owners: a window put inside another no longer goes with its owner.
    if (w->parent)
        SetOwner(*w, nullptr);
    if (w->parent) {
        LinkBefore(*w, w->parent->children.begin());
        // A window inside another gives up its surface, and one that becomes top-level gets its
        // own below.
        w->surface.reset();
    } else {
        PlaceInZOrder(*w, HWND_TOP);
        EnsureSurface(*w);
    }
    if (IsVisibleInTree(*w)) {
        InvalidateFrame(*w);
        InvalidateClient(*w, nullptr, true, true);
    }
    return oldParent;
}

HWND GetWindow(HWND window, UINT command)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    if (w->desktop) {
        // The desktop's children are the top-level windows; it has no siblings.
        const ZOrder& tops = Manager().topLevels;
        if (command == GW_CHILD)
            return tops.empty() ? nullptr : tops.front()->handle;
        if (command == GW_HWNDFIRST || command == GW_HWNDLAST)
            return window;
        // Known commands that have no meaning for the desktop answer null without an error; only
        // larger values are reported as invalid.
        if (command <= GW_ENABLEDPOPUP)
            return nullptr;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ZOrder& siblings = SiblingsOf(*w);
    switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: {
        if (!w->linked)
            return nullptr;
        auto next = std::next(w->zSlot);
        return next == siblings.end() ? nullptr : (*next)->handle;
    }
    case GW_HWNDPREV:
        // The linked test comes first because zSlot means nothing for an unlinked window, and the
        // front has no predecessor to step to.
        return !w->linked || w->zSlot == siblings.begin() ? nullptr : (*std::prev(w->zSlot))->handle;
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
        // Finds the highest visible, enabled window owned directly by this one; windows further
        // down the ownership chain are not considered.
        for (Window* t : Manager().topLevels)
            if (t->owner == window && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED))
                return t->handle;
        return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetNextWindow(HWND window, UINT command) { return GetWindow(window, command); }

HWND GetTopWindow(HWND window)
{
    if (!window || window == GetDesktopWindow()) {
        const ZOrder& tops = Manager().topLevels;
        return tops.empty() ? nullptr : tops.front()->handle;
    }
    return GetWindow(window, GW_CHILD);
}

// For null or the desktop only the top-level windows are listed, without their children; for
// another parent all levels below it are.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    std::vector<HWND> all;
    if (!parent || parent == GetDesktopWindow()) {
        for (Window* t : Manager().topLevels)
            all.push_back(t->handle);
    } else {
        auto p = FindOrFail(parent);
        if (!p)
            return FALSE;
        EnumDescendants(*p, all);
    }
    return EnumerateWhileAsked(all, callback, param);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    std::vector<HWND> all;
    for (Window* t : Manager().topLevels)
        all.push_back(t->handle);
    return EnumerateWhileAsked(all, callback, param);
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    const ZOrder* list = &Manager().topLevels;
    if (parent && parent != GetDesktopWindow()) {
        auto p = FindOrFail(parent);
        if (!p)
            return nullptr;
        list = &p->children;
    }
    // The search resumes after childAfter: with A, B, C and childAfter A, B is tested first. If
    // childAfter is not in this list, nothing is tested and the answer is null.
    bool started = childAfter == nullptr;
    for (Window* w : *list) {
        if (!started) {
            started = w->handle == childAfter;
            continue;
        }
        if (ClassMatches(*w, className) && NameMatches(w->text, windowName))
            return w->handle;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }
