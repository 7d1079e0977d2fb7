// The window manager's own state: windows by handle, atoms, hooks and the sending of messages.
#include "WindowManager.h"

#include <atomic>
#include <cstring>
#include <string>

#include "win/WinError.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

// Holds the process-wide window state and gives out the handles and atoms that name things in it.
// A message sent by handle is looked up with Find, then passes the hooks and the window procedure,
// and the window is looked up again where a callback could have destroyed it. Callers get shared
// pointers, so a window's memory outlasts its destruction while someone still uses it. The reset
// destroys windows first and clears the remaining state after.
std::atomic<uintptr_t> g_nextHandle{0x10010};

// Integer atoms (below 0xC000) are their own names written "#n", as the system's class names
// "#32770" and "#32769" are: the atom of such a name is its number.
constexpr ATOM kFirstStringAtom = 0xC000;

ATOM IntegerAtom(const std::string& name)
{
    // At most five digits pass, so the value stays within 99999 and cannot overflow.
    if (name.size() < 2 || name.size() > 6 || name[0] != '#')
        return 0;
    unsigned value = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        value = value * 10 + static_cast<unsigned>(name[i] - '0');
    }
    // 0 means "not an integer atom": "#32770" gives 32770, but "#0" and "#49152" (0xC000) fall
    // through to AddAtom's string table.
    return value > 0 && value < kFirstStringAtom ? static_cast<ATOM>(value) : 0;
}

}  // namespace

State& Manager()
{
    static State* state = new State;  // lives to the end: windows may be touched during exit
    return *state;
}

// fetch_add returns the value before the addition, so calls yield 0x10010, 0x10014 and so on,
// distinct even across threads.
uintptr_t NewHandleValue() { return g_nextHandle.fetch_add(4); }

std::shared_ptr<Window> Find(HWND handle)
{
    if (!handle)
        return nullptr;
    State& state = Manager();
    std::lock_guard lock(state.windowsMutex);
    auto it = state.windows.find(reinterpret_cast<uintptr_t>(handle));
    // A destroyed window may still be in the map; it counts as absent. The lock guards the map
    // only, not the fields of the window returned.
    if (it == state.windows.end() || it->second->destroyed)
        return nullptr;
    return it->second;
}

std::shared_ptr<Window> FindOrFail(HWND handle)
{
    auto window = Find(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

ATOM AddAtom(const std::string& name)
{
    if (const ATOM integer = IntegerAtom(name))
        return integer;
    State& state = Manager();
    // Lookup ignores case, while atomNames keeps the spelling that was added first.
    const std::string folded = win::FoldCase(name);
    auto it = state.atoms.find(folded);
    if (it != state.atoms.end())
        return it->second;
    // 0xFFFF is never given out; once the counter reaches it, new names get 0 but known ones still
    // resolve.
    if (state.nextAtom == 0xFFFF)
        return 0;
    const ATOM atom = state.nextAtom++;
    state.atoms.emplace(folded, atom);
    state.atomNames.emplace(atom, name);
    return atom;
}

std::string AtomName(ATOM atom)
{
    // The name is rebuilt from the number, so "#00012" comes back as "#12".
    if (atom > 0 && atom < kFirstStringAtom)
        return std::string(1, '#').append(std::to_string(atom));
    auto& names = Manager().atomNames;
    auto it = names.find(atom);
    return it == names.end() ? std::string() : it->second;
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* called)
{
    auto it = Manager().hooks.find(type);
    if (called)
        *called = false;
    if (it == Manager().hooks.end())
        return 0;
    // The copy also keeps the running hook's object alive if its entry is erased meanwhile.
    std::vector<std::shared_ptr<Hook>> chain = it->second;  // a hook may unhook itself
    // Only the first hook not marked removed runs, and its answer is the result.
    for (const auto& hook : chain)
        if (!hook->removed) {
            if (called)
                *called = true;
            return hook->procedure(code, wParam, lParam);
        }
    return 0;
}

LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Window> keep = Find(window.handle);  // the procedure may destroy the window
    if (!keep)
        return 0;
    State& state = Manager();
    if (state.hooks.count(WH_CALLWNDPROC)) {
        CWPSTRUCT call{lParam, wParam, message, window.handle};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&call), nullptr);
        // The hook may have destroyed the window, in which case its procedure must not run.
        if (!Find(window.handle))
            return 0;
    }
    ++state.sendDepth;
    // Read after the hook ran, so a procedure the hook replaced takes effect for this very
    // message.
    WNDPROC procedure = keep->procedure;
    const LRESULT result = procedure ? procedure(window.handle, message, wParam, lParam)
                                     : DefWindowProcA(window.handle, message, wParam, lParam);
    --state.sendDepth;
    // Runs even when the procedure destroyed the window, so the handle in `ret` may already be
    // stale.
    if (state.hooks.count(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, message, window.handle};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 1, reinterpret_cast<LPARAM>(&ret), nullptr);
    }
    return result;
}

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = Find(handle);
    return window ? Send(*window, message, wParam, lParam) : 0;
}

void ResetWindowManager()
{
    State& state = Manager();
    // Handles are copied first because destroying windows changes the list, and one may take the
    // windows it owns with it; a handle gone stale is harmless where a pointer would dangle.
    std::vector<HWND> topLevels;
    for (Window* w : state.topLevels)
        topLevels.push_back(w->handle);
    for (HWND h : topLevels)
        DestroyWindow(h);
    {
        // Cleared after the windows are gone, since their procedures can still post messages or a
        // quit while being destroyed.
        std::lock_guard lock(state.queueMutex);
        state.posted.clear();
        state.input.clear();
        state.quitPosted = false;
        state.quitCode = 0;
    }
    state.timers.clear();
    // Hooks last until here, so they still see the messages sent during destruction.
    state.hooks.clear();
    state.modalLoops.clear();
    state.dragTarget = nullptr;
    state.dragEffect = 0;
    state.needPaint.clear();
    state.focus = state.active = state.capture = nullptr;
    state.applicationActive = false;
    state.lockedWindow = nullptr;
    std::memset(state.keyState, 0, sizeof state.keyState);
    std::memset(state.asyncKeyState, 0, sizeof state.asyncKeyState);
    state.cursor = POINT{0, 0};
    state.cursorShape = nullptr;
    state.cursorDisplayCount = 0;
    state.trackLeave = state.trackHover = state.lastMouseWindow = state.lastClickWindow = nullptr;
    state.lastClickButton = -1;
    state.lastWasDoubleClick = false;
    state.currentMessage = MSG{};
}

}  // namespace win::detail
