#include "win/WinWindowTree.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WindowManager.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"

namespace win::detail {

std::vector<Window*>& SiblingsOf(Window& window)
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

void RemoveFromTree(Window& window)
{
    auto& siblings = SiblingsOf(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
}

}  // namespace win::detail

using namespace win::detail;

namespace {

bool NameMatches(const std::string& text, LPCSTR wanted) { return !wanted || text == wanted; }

bool ClassMatches(const Window& w, LPCSTR wanted)
{
    if (!wanted)
        return true;
    auto c = FindClass(wanted);
    return c && c == w.windowClass;
}

void EnumDescendants(Window& parent, std::vector<HWND>& out)
{
    for (Window* child : parent.children) {
        out.push_back(child->handle);
        EnumDescendants(*child, out);
    }
}

}  // namespace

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
        WNDCLASSA c{};
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "#32769";
        c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BACKGROUND + 1));
        RegisterClassA(&c);
        const SIZE screen = win::ScreenSize();
        HWND made = CreateWindowExA(0, "#32769", "", WS_POPUP, 0, 0, screen.cx, screen.cy, nullptr, nullptr, nullptr,
                                    nullptr);
        if (auto d = Find(made)) {
            auto& tops = Manager().topLevels;
            tops.erase(std::remove(tops.begin(), tops.end(), d.get()), tops.end());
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
    if (!w)
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->handle : nullptr;
    return w->owner;
}

HWND GetAncestor(HWND window, UINT flags)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(*w)->handle;
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(*w)->handle;
        for (auto r = Find(root); r && r->owner; r = Find(r->owner))
            root = r->owner;
        return root;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND SetParent(HWND window, HWND newParentHandle)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    std::shared_ptr<Window> newParent;
    if (newParentHandle && newParentHandle != GetDesktopWindow()) {
        newParent = FindOrFail(newParentHandle);
        if (!newParent)
            return nullptr;
        for (Window* p = newParent.get(); p; p = p->parent)
            if (p == w.get()) {  // a window cannot become its own descendant
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
    }
    const HWND oldParent = w->parent ? w->parent->handle : GetDesktopWindow();
    const bool wasVisible = IsVisibleInTree(*w);
    if (wasVisible) {
        if (w->parent)
            InvalidateClient(*w->parent, &w->rect, true, true);
    }
    RemoveFromTree(*w);
    w->parent = newParent.get();
    auto& siblings = SiblingsOf(*w);
    siblings.insert(siblings.begin(), w.get());
    if (w->parent)
        w->surface.reset();
    else
        EnsureSurface(*w);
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
    auto& siblings = SiblingsOf(*w);
    auto at = std::find(siblings.begin(), siblings.end(), w.get());
    switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: return at == siblings.end() || at + 1 == siblings.end() ? nullptr : (*(at + 1))->handle;
    case GW_HWNDPREV: return at == siblings.begin() || at == siblings.end() ? nullptr : (*(at - 1))->handle;
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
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
        for (Window* t : Manager().topLevels)
            if (t->handle != GetDesktopWindow())
                return t->handle;
        return nullptr;
    }
    return GetWindow(window, GW_CHILD);
}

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
    for (HWND h : all)
        if (Find(h) && !callback(h, param))
            break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    std::vector<HWND> all;
    for (Window* t : Manager().topLevels)
        all.push_back(t->handle);
    for (HWND h : all)
        if (Find(h) && !callback(h, param))
            break;
    return TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    std::vector<Window*>* list = &Manager().topLevels;
    if (parent && parent != GetDesktopWindow()) {
        auto p = FindOrFail(parent);
        if (!p)
            return nullptr;
        list = &p->children;
    }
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
