/*
 * Creates and destroys windows, sending the messages that Windows programs expect along the way. A
 * new window is entered in the manager's table and linked to its parent or into the Z order before
 * its first message, so handlers can already find it. Handlers may destroy any window, so the code
 * holds shared_ptrs to keep the objects valid and uses Find to learn whether a handle still
 * exists. Destruction runs in two passes over the tree: WM_DESTROY from the parent down, then
 * WM_NCDESTROY and release from the children up.
 */
#include "win/WinWindow.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "WindowManager.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMetrics.h"

using namespace win::detail;

namespace {

void SendParentNotify(Window& child, UINT event)
{
    // The chain is taken first: a parent may go while it hears the news.
    std::vector<HWND> ancestors;
    // The climb ends at the first window that is not a child or that declines notification. For a
    // button in a panel in a dialog, the panel and the dialog are both told, in that order.
    for (Window* w = &child; w->parent && (w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY); w = w->parent)
        ancestors.push_back(w->parent->handle);
    const WPARAM wParam = MAKEWPARAM(event, static_cast<int>(child.id));
    const HWND handle = child.handle;
    for (HWND ancestor : ancestors)
        Send(ancestor, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(handle));
}

void SendDestroy(Window& window)
{
    // Holds the object while its handlers run, even if one of them removes the window from the
    // table.
    std::shared_ptr<Window> keep = Find(window.handle);
    if (!keep)
        return;
    Send(window, WM_DESTROY, 0, 0);
    // Collected after WM_DESTROY, whose handler may have added or removed children, and kept as
    // handles because the recursion can change the list again.
    std::vector<HWND> children;
    for (Window* child : window.children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (auto c = Find(child)) {
            // Makes a DestroyWindow call on this child from within a handler return at once
            // instead of starting a second teardown.
            c->destroying = true;
            SendDestroy(*c);
        }
}

// Frees the children before the window itself. The window stays in the table until the end, so its
// WM_NCDESTROY handler can still use the handle; after that come timers, input state, modal loops,
// drawing resources and links.
void SendNcDestroyAndFree(Window& window)
{
    std::shared_ptr<Window> keep = Find(window.handle);
    if (!keep)
        return;
    std::vector<HWND> children;
    for (Window* child : window.children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (auto c = Find(child))
            SendNcDestroyAndFree(*c);
    Send(window, WM_NCDESTROY, 0, 0);

    State& state = Manager();
    KillWindowTimers(window.handle);
    ForgetWindowInInput(window);
    window.dropHandler.reset();
    if (state.dragTarget == window.handle)
        state.dragTarget = nullptr;
    EndModalLoopsOf(window.handle);
    state.needPaint.erase(reinterpret_cast<uintptr_t>(window.handle));
    if (window.region)
        DeleteObject(window.region);
    window.region = nullptr;
    DeleteOwnContext(window);
    // Only a window without WS_CHILD destroys its menu here, and IsMenu guards against one that a
    // handler has already destroyed.
    if (window.menu && !(window.style & WS_CHILD) && IsMenu(window.menu))
        DestroyMenu(window.menu);
    window.menu = nullptr;
    SetOwner(window, nullptr);
    // Owned windows that still exist lose their link to this one, so that none keeps a handle to a
    // window that is gone.
    for (HWND owned : window.owned)
        if (auto o = Find(owned))
            o->owner = nullptr;
    window.owned.clear();
    RemoveFromTree(window);
    // Parent and child links are raw pointers, so they are cleared on both sides before the object
    // can be freed.
    window.parent = nullptr;
    for (Window* child : window.children)
        child->parent = nullptr;
    window.children.clear();
    window.destroyed = true;
    std::lock_guard lock(state.windowsMutex);
    // Drops the table's reference. The object itself lives on through keep, which is released
    // after the lock because it was declared earlier.
    state.windows.erase(reinterpret_cast<uintptr_t>(window.handle));
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menuOrId, HINSTANCE instance, LPVOID param)
{
    State& state = Manager();
    auto windowClass = FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    std::shared_ptr<Window> parent;
    std::shared_ptr<Window> owner;
    if (parentHandle == HWND_MESSAGE) {
        // A message-only window is handled as one without a parent, and is kept from being shown
        // at the end of creation.
        parentHandle = nullptr;
        style &= ~WS_VISIBLE;
    } else if (parentHandle) {
        auto given = FindOrFail(parentHandle);
        if (!given)
            return nullptr;
        // A window of the desktop is a top-level window; only top-level windows own others.
        if (!given->desktop && (style & WS_CHILD))
            parent = given;
        else if (!given->desktop)
            owner = Find(TopLevelOf(*given)->handle);
    } else if (style & WS_CHILD) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (owner && (owner->exStyle & WS_EX_TOPMOST))
        exStyle |= WS_EX_TOPMOST;  // windows owned by a topmost window stay above it
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows always have a caption

    const SIZE screen = win::ScreenSize();
    // CW_USEDEFAULT in x also replaces y, and in width also replaces height, whatever was passed
    // for them. On a 1920x1080 screen an overlapped window gets 1440x810 at (26, 26); popups and
    // children get zeros.
    if (x == CW_USEDEFAULT) {
        const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
        x = overlapped ? 26 : 0;
        y = overlapped ? 26 : 0;
    }
    if (width == CW_USEDEFAULT) {
        const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
        width = overlapped ? screen.cx * 3 / 4 : 0;
        height = overlapped ? screen.cy * 3 / 4 : 0;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto w = std::make_shared<Window>();
    w->handle = reinterpret_cast<HWND>(NewHandleValue());
    w->windowClass = windowClass;
    w->procedure = windowClass->procedure;
    // The show bits are left out of the stored style and applied from the local copy at the end,
    // through ShowWindow, once the window has handled its creation messages.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(windowClass->windowExtraBytes, 0);
    w->parent = parent.get();
    w->acceptsFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    // The same argument is an identifier for a child and a menu for other windows. A bad menu is
    // refused before the window is registered, so there is nothing to undo.
    if (style & WS_CHILD)
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    else if (menuOrId) {
        if (!IsMenu(menuOrId)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return nullptr;
        }
        w->menu = menuOrId;
    }
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;
    {
        std::lock_guard lock(state.windowsMutex);
        state.windows.emplace(reinterpret_cast<uintptr_t>(w->handle), w);
    }
    // A new top-level window comes on top of its rank; a new child goes under its siblings, so that
    // children are in creation order (the order dialogs rely on for tabbing).
    if (w->parent) {
        LinkBefore(*w, w->parent->children.end());
    } else {
        SetOwner(*w, owner ? owner->handle : nullptr);
        PlaceInZOrder(*w, (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
        EnsureSurface(*w);
    }

    // A window that can be resized learns of its size limits before anything else, and starts within them.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        const MINMAXINFO limits = QueryMinMaxInfo(*w);
        // The window may be destroyed while its limits are being queried.
        if (!Find(w->handle))
            return nullptr;
        // The upper bound is raised to the lower one where needed, since std::clamp requires them
        // in order: limits of 120 and 100 turn a width of 50 into 120.
        width = std::clamp<int>(width, limits.ptMinTrackSize.x, std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
        height = std::clamp<int>(height, limits.ptMinTrackSize.y, std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        w->rect = RECT{x, y, x + width, y + height};
        w->normalRect = w->rect;
        EnsureSurface(*w);
    }

    const HWND handle = w->handle;
    // Carries the size after defaults and limits were applied. It lives on this stack frame, so a
    // handler must not keep a pointer to it beyond the message.
    CREATESTRUCTA create{param, instance, menuOrId, parentHandle, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (state.hooks.count(WH_CBT)) {
        CBT_CREATEWNDA cbt{&create, HWND_TOP};
        // A nonzero answer from the hook forbids the window, which is then destroyed unless the
        // hook has already done so.
        if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt),
                      nullptr) ||
            !Find(handle)) {
            if (Find(handle))
                DestroyWindow(handle);
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    // The two creation messages refuse in different ways: WM_NCCREATE by returning zero, WM_CREATE
    // by returning -1.
    if (!Send(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (Find(handle))
            DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Find(handle))
        return nullptr;
    w->created = true;
    // Done before WM_CREATE, so that its handler sees a valid client area.
    UpdateClientRect(*w);
    if (Send(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (Find(handle))
            DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Find(handle))
        return nullptr;
    Send(*w, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    // WM_MOVE reports the corner of the client area, not of the frame: a window at 26 with a
    // client offset of 4 gives 30.
    const POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
    Send(*w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!Find(handle))
        return nullptr;
    // Minimized wins over maximized, and either one shows the window even without WS_VISIBLE; with
    // none of the three it stays hidden.
    if (style & WS_MINIMIZE)
        ShowWindow(handle, SW_SHOWMINIMIZED);
    else if (style & WS_MAXIMIZE)
        ShowWindow(handle, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    if (!Find(handle))
        return nullptr;
    SendParentNotify(*w, WM_CREATE);  // the last thing before the window is handed out
    return Find(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    // A handler that destroys the window again during its own destruction gets success and changes
    // nothing.
    if (w->destroying)
        return TRUE;
    if (w->desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    w->destroying = true;
    State& state = Manager();

    SendParentNotify(*w, WM_DESTROY);
    // Copied, because the destruction of one owned window can change the list being walked.
    const std::vector<HWND> owned = w->owned;
    for (HWND o : owned)
        DestroyWindow(o);
    // The handlers run so far may have destroyed the parent, which takes this window with it.
    if (!Find(handle))
        return TRUE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Focus and capture leave the windows that go before any of them hears of it.
    if (state.capture) {
        auto c = Find(state.capture);
        if (c && (c == w || IsChild(handle, state.capture)))
            ReleaseCapture();
    }
    if (state.active == handle) {
        ActivateWindow(nullptr, false);
    } else if (state.focus && (state.focus == handle || IsChild(handle, state.focus))) {
        SetFocus(nullptr);
    }
    if (!Find(handle))
        return TRUE;
    // WM_DESTROY reaches the whole tree before anything in it is freed, so a parent can still read
    // its children's contents in that handler.
    SendDestroy(*w);
    SendNcDestroyAndFree(*w);
    return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    return procedure(window, message, wParam, lParam);
}
