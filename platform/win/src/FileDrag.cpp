// Files dragged in from outside the program, delivered to drop handlers or as WM_DROPFILES.
#include "win/FileDrag.h"

#include "WindowManager.h"
#include "win/WinMessage.h"
#include "win/WinWindowGeometry.h"

using namespace win::detail;

namespace {

// The window under the pointer, or its nearest ancestor, that takes files; null when none does.
std::shared_ptr<Window> TargetFrom(HWND window, POINT screen)
{
    auto at = Find(window ? window : WindowFromPoint(screen));
    while (at && !at->dropHandler && !at->acceptsFiles)
        at = (at->style & WS_CHILD) && at->parent ? Find(at->parent->handle) : nullptr;
    return at;
}

void LeaveTarget()
{
    State& state = Manager();
    const HWND left = state.dragTarget;
    state.dragTarget = nullptr;
    state.dragEffect = win::kDragNone;
    if (auto w = Find(left))
        if (auto handler = w->dropHandler)
            handler->DragLeave(left);
}

// Moves the drag onto the target under the pointer, entering it when it is new; a target the
// drag is already over hears the move only when `tellMove` (a drop follows its last move).
std::shared_ptr<Window> Track(HWND window, POINT screen, const std::vector<std::string>& files, DWORD keyState,
                              DWORD allowed, bool tellMove)
{
    State& state = Manager();
    std::shared_ptr<Window> target = TargetFrom(window, screen);
    const HWND handle = target ? target->handle : nullptr;
    if (handle != state.dragTarget) {
        LeaveTarget();
        if (!target)
            return nullptr;
        state.dragTarget = handle;
        if (auto handler = target->dropHandler)
            state.dragEffect = handler->DragEnter(handle, files, keyState, screen, allowed) & allowed;
        else
            state.dragEffect = allowed & win::kDragCopy;
    } else if (target && tellMove) {
        if (auto handler = target->dropHandler)
            state.dragEffect = handler->DragOver(handle, keyState, screen, allowed) & allowed;
    }
    return target;
}

}  // namespace

namespace win {

bool SetDropHandler(HWND window, std::shared_ptr<DropHandler> handler)
{
    auto w = FindOrFail(window);
    if (!w)
        return false;
    if (Manager().dragTarget == window)
        LeaveTarget();
    w->dropHandler = std::move(handler);
    return true;
}

std::shared_ptr<DropHandler> GetDropHandler(HWND window)
{
    auto w = Find(window);
    return w ? w->dropHandler : nullptr;
}

DWORD DragFilesOver(HWND window, POINT screen, const std::vector<std::string>& files, DWORD keyState, DWORD allowed)
{
    Track(window, screen, files, keyState, allowed, true);
    return Manager().dragEffect;
}

void DragFilesLeave() { LeaveTarget(); }

DWORD DragFilesDrop(HWND window, POINT screen, const std::vector<std::string>& files, DWORD keyState, DWORD allowed)
{
    State& state = Manager();
    std::shared_ptr<Window> target = Track(window, screen, files, keyState, allowed, false);
    if (!target)
        return kDragNone;
    const DWORD effect = state.dragEffect;
    if (std::shared_ptr<DropHandler> handler = target->dropHandler) {
        if (effect == kDragNone) {
            LeaveTarget();
            return kDragNone;
        }
        state.dragTarget = nullptr;
        state.dragEffect = kDragNone;
        return handler->Drop(target->handle, files, keyState, screen, allowed) & allowed;
    }
    state.dragTarget = nullptr;
    state.dragEffect = kDragNone;
    if (effect == kDragNone)
        return kDragNone;
    POINT client = screen;
    ScreenToClient(target->handle, &client);
    HDROP drop = MakeDropFiles(files, client);
    if (!drop || !PostMessageA(target->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        DragFinish(drop);
        return kDragNone;
    }
    return effect;
}

}  // namespace win
