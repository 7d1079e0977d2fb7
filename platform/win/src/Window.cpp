// Window classes, creation and destruction, the window tree and per-window values.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include "WindowManager.h"
#include "win/WinDialog.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinText.h"
#include "win/WinTimer.h"

namespace win::detail {

namespace {

// Keeps the tables of window classes and live windows and implements the Win32 calls that create,
// link, search, query and destroy them. The shared state sits behind Manager(): its handle map
// owns the windows, while the parent, child and top-level links are raw pointers. Messages go
// through Send, which runs hooks and the window's procedure. A procedure may destroy windows, so
// code that goes on after a message looks the handle up again with Find. Creation enters a window
// in the map and the tree before its first message, and destruction takes it out after its last.
std::atomic<uintptr_t> g_nextHandle{0x10010};

// The program's classes shadow the layer's own of the same name.
std::map<std::string, std::shared_ptr<WindowClass>>& SystemClasses()
{
    // A function-local static is built on first use, so a lookup made while other globals are
    // still being set up finds a valid map.
    static std::map<std::string, std::shared_ptr<WindowClass>> classes;
    return classes;
}

// Copies at most maxCount - 1 characters and then adds the terminator: "Button" with a maxCount of
// 4 gives "But" and copied = 3. With a null buffer or no room nothing is written and copied is 0.
void CopyText(const std::string& text, LPSTR buffer, int maxCount, int& copied)
{
    copied = 0;
    if (!buffer || maxCount <= 0)
        return;
    copied = std::min<int>(static_cast<int>(text.size()), maxCount - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
}

// Owned top-level windows of `owner`, topmost first.
std::vector<HWND> OwnedWindows(HWND owner)
{
    // Handles are returned rather than pointers because DestroyWindow kills windows while it walks
    // the result, and a dead handle can be detected where a dead pointer cannot.
    std::vector<HWND> owned;
    for (Window* w : Manager().topLevels)
        if (w->owner == owner)
            owned.push_back(w->handle);
    return owned;
}

void SendParentNotify(Window& child, UINT event)
{
    // The chain is taken first: a parent may go while it hears the news.
    std::vector<HWND> ancestors;
    // The climb goes on only while the current window is a child without WS_EX_NOPARENTNOTIFY. A
    // window with that flag halfway up is still told, but nothing above it is.
    for (Window* w = &child; w->parent && (w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY); w = w->parent)
        ancestors.push_back(w->parent->handle);
    // The event goes in the low word and the low 16 bits of the child's id in the high word:
    // WM_CREATE (1) from a child with id 5 gives 0x00050001.
    const WPARAM wParam = MAKEWPARAM(event, static_cast<int>(child.id));
    const HWND handle = child.handle;
    for (HWND ancestor : ancestors)
        Send(ancestor, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(handle));
}

// Must run while window.parent still names the old parent, because SiblingsOf picks the list by
// that field. A window that is in no list is left as it is.
void RemoveFromTree(Window& window)
{
    auto& siblings = SiblingsOf(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
}

// First destruction pass, from the top down: a window hears WM_DESTROY while its children still
// exist, and then the children hear it.
void SendDestroy(Window& window)
{
    // Holds a reference so that the object outlives its own handler even if the handle is dropped
    // from the map meanwhile.
    std::shared_ptr<Window> keep = Find(window.handle);
    if (!keep)
        return;
    Send(window, WM_DESTROY, 0, 0);
    // Taken after the handler has run, so children it destroyed or added are accounted for.
    // Copying the handles lets the children's own handlers change the list during the walk.
    std::vector<HWND> children;
    for (Window* child : window.children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (auto c = Find(child)) {
            // With this mark set, a handler that calls DestroyWindow on its own window gets TRUE
            // at once instead of starting a second teardown inside this one.
            c->destroying = true;
            SendDestroy(*c);
        }
}

// Second destruction pass, from the leaves up: each child is finished and freed before its parent
// gets WM_NCDESTROY, the last message a window receives. Only after that message are the resources
// tied to the window released.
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
    // From here on, everything that refers to the window by handle is cut off: timers, input
    // state, modal loops and pending paints. An entry left behind would name a window that no
    // longer exists.
    KillWindowTimers(window.handle);
    ForgetWindowInInput(window);
    EndModalLoopsOf(window.handle);
    state.needPaint.erase(reinterpret_cast<uintptr_t>(window.handle));
    // The window owns its region, so it is deleted here and the field is cleared.
    if (window.region)
        DeleteObject(window.region);
    window.region = nullptr;
    DeleteOwnContext(window);
    // A top-level window owns its menu and takes it along. CreateWindowExA stores the menu
    // argument of a child as its id, so a child has no menu to free from there.
    if (window.menu && !(window.style & WS_CHILD))
        DestroyMenu(window.menu);
    window.menu = nullptr;
    RemoveFromTree(window);
    window.parent = nullptr;
    // Children still listed at this point lose their back pointer, which would otherwise refer to
    // freed memory once this object goes.
    for (Window* child : window.children)
        child->parent = nullptr;
    window.children.clear();
    // Find treats a window with this flag as gone, even for a caller that gets in before the map
    // entry is erased.
    window.destroyed = true;
    std::lock_guard lock(state.windowsMutex);
    // This drops only the map's reference. The object stays alive through `keep`, which was
    // declared before the lock and is therefore released after the mutex is.
    state.windows.erase(reinterpret_cast<uintptr_t>(window.handle));
}

// Builds a class that belongs to the layer. The system flag makes UnregisterClassA refuse it, and
// the atom lets it be looked up by number as well as by name.
std::shared_ptr<WindowClass> MakeSystemClass(const char* name, WNDPROC procedure, UINT style, int extraBytes,
                                              HBRUSH background)
{
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->system = true;
    c->procedure = procedure;
    c->style = style | CS_GLOBALCLASS;
    c->windowExtraBytes = extraBytes;
    c->background = background;
    c->atom = AddAtom(name);
    return c;
}

}  // namespace

State& Manager()
{
    static State* state = new State;  // lives to the end: windows may be touched during exit
    return *state;
}

// The atomic step gives each caller a distinct value even across threads: 0x10010, then 0x10014,
// then 0x10018.
uintptr_t NewHandleValue() { return g_nextHandle.fetch_add(4); }

// Turns a handle into a counted reference, or null for a null, unknown or destroyed window. The
// reference keeps the memory valid but not the window alive, so callers repeat the lookup after
// running foreign code.
std::shared_ptr<Window> Find(HWND handle)
{
    if (!handle)
        return nullptr;
    State& state = Manager();
    // Held just for the lookup. Code here lets go of this mutex before it sends messages, because
    // window procedures come back to Find, which takes it again.
    std::lock_guard lock(state.windowsMutex);
    auto it = state.windows.find(reinterpret_cast<uintptr_t>(handle));
    if (it == state.windows.end() || it->second->destroyed)
        return nullptr;
    return it->second;
}

// Used by the public calls that must report a bad handle through GetLastError. Plain Find leaves
// the last error alone.
std::shared_ptr<Window> FindOrFail(HWND handle)
{
    auto window = Find(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// Names differing only in case share one atom, and adding a name twice returns the first atom.
// AtomName gives back the spelling that was added first.
ATOM AddAtom(const std::string& name)
{
    State& state = Manager();
    const std::string folded = win::FoldCase(name);
    auto it = state.atoms.find(folded);
    if (it != state.atoms.end())
        return it->second;
    // 0xFFFF itself is not handed out. Once the counter reaches it, new names get 0, while names
    // already known still resolve above.
    if (state.nextAtom == 0xFFFF)
        return 0;
    const ATOM atom = state.nextAtom++;
    state.atoms.emplace(folded, atom);
    state.atomNames.emplace(atom, name);
    return atom;
}

std::string AtomName(ATOM atom)
{
    auto& names = Manager().atomNames;
    auto it = names.find(atom);
    return it == names.end() ? std::string() : it->second;
}

// Runs at each class lookup, and the check for a filled table makes every run after the first
// cheap.
void RegisterSystemClasses()
{
    auto& classes = SystemClasses();
    if (!classes.empty())
        return;
    // Win32 passes a system colour as a brush by adding one to its index, so that colour 0 is not
    // mistaken for a null brush.
    auto brush = [](int colour) { return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(colour + 1)); };
    for (auto c : {MakeSystemClass("#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, 8 * sizeof(LONG_PTR),
                                   brush(COLOR_BTNFACE)),
                   MakeSystemClass("Button", ButtonProcedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, nullptr),
                   MakeSystemClass("Static", StaticProcedure, CS_DBLCLKS, 0, nullptr),
                   MakeSystemClass("Edit", EditProcedure, CS_DBLCLKS, 0, nullptr),
                   MakeSystemClass("ListBox", ListBoxProcedure, CS_DBLCLKS, 0, nullptr),
                   MakeSystemClass("ComboBox", ComboBoxProcedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, nullptr),
                   MakeSystemClass("ComboLBox", ComboListProcedure, CS_DBLCLKS | CS_SAVEBITS, 0, nullptr),
                   MakeSystemClass("ScrollBar", ScrollBarProcedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, nullptr),
                   MakeSystemClass("#ScrollTracker", ScrollTrackerProcedure, 0, 0, nullptr)})
        classes.emplace(win::FoldCase(c->name), c);
}

// Looks a class up by name without regard to case, or by atom. A null name gives null, and no last
// error is set here; callers choose their own.
std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom)
{
    RegisterSystemClasses();
    if (!nameOrAtom)
        return nullptr;
    std::string folded;
    // An atom is turned back into its name first, so both forms of key end up in the same lookup
    // by folded name.
    if (IS_INTRESOURCE(nameOrAtom))
        folded = win::FoldCase(AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom))));
    else
        folded = win::FoldCase(nameOrAtom);
    auto& classes = Manager().classes;
    auto it = classes.find(folded);
    if (it != classes.end())
        return it->second;
    auto sys = SystemClasses().find(folded);
    return sys == SystemClasses().end() ? nullptr : sys->second;
}

// Returns the list itself, not a copy, so callers insert and erase in place. Which list it is
// depends on window.parent at the time of the call, so that field must not change between asking
// and editing.
std::vector<Window*>& SiblingsOf(Window& window)
{
    return window.parent ? window.parent->children : Manager().topLevels;
}

// Follows parent links only. An owned dialog is its own top level, whatever window owns it.
Window* TopLevelOf(Window& window)
{
    Window* w = &window;
    while (w->parent)
        w = w->parent;
    return w;
}

// Runs the first hook of this type that is not marked removed, and no other. Since 0 may be a
// hook's own answer or mean that none ran, `called` tells the two apart for callers that care.
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* called)
{
    auto it = Manager().hooks.find(type);
    if (called)
        *called = false;
    if (it == Manager().hooks.end())
        return 0;
    std::vector<std::shared_ptr<Hook>> chain = it->second;  // a hook may unhook itself
    for (const auto& hook : chain)
        if (!hook->removed) {
            if (called)
                *called = true;
            return hook->procedure(code, wParam, lParam);
        }
    return 0;
}

// Delivers a message straight to the procedure on the caller's stack, with the call hooks before
// and after. A window that is already gone yields 0.
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Window> keep = Find(window.handle);  // the procedure may destroy the window
    if (!keep)
        return 0;
    State& state = Manager();
    // Checked first so that the structure is built only when some hook may want it.
    if (state.hooks.count(WH_CALLWNDPROC)) {
        CWPSTRUCT call{lParam, wParam, message, window.handle};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&call), nullptr);
        // The hook may have destroyed the window, and then its procedure must not be called.
        if (!Find(window.handle))
            return 0;
    }
    ++state.sendDepth;
    // Read after the hook has run, so a procedure replaced by the hook is the one that gets this
    // message.
    WNDPROC procedure = keep->procedure;
    // `window` stays a valid reference after this call even if the message destroyed it, because
    // `keep` holds the object.
    const LRESULT result = procedure ? procedure(window.handle, message, wParam, lParam)
                                     : DefWindowProcA(window.handle, message, wParam, lParam);
    --state.sendDepth;
    // These hooks see the result but cannot change it: their return value is dropped. They run
    // even when the message ended the window.
    if (state.hooks.count(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, message, window.handle};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 1, reinterpret_cast<LPARAM>(&ret), nullptr);
    }
    return result;
}

// Sends by handle for callers that hold no reference. An unknown handle gives 0, which looks the
// same as a procedure that answered 0.
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = Find(handle);
    return window ? Send(*window, message, wParam, lParam) : 0;
}

// Brings the manager back to an empty start. Registered classes and atoms stay, and so does the
// desktop window, which is not in the top-level list.
void ResetWindowManager()
{
    State& state = Manager();
    std::vector<HWND> topLevels;
    for (Window* w : state.topLevels)
        topLevels.push_back(w->handle);
    // Destroying an owner takes its owned windows along, so some handles in the copy may be dead
    // by the time they are reached. DestroyWindow then just returns FALSE.
    for (HWND h : topLevels)
        DestroyWindow(h);
    {
        // Cleared after the windows are gone, so that whatever their handlers posted on the way
        // out is dropped too.
        std::lock_guard lock(state.queueMutex);
        state.posted.clear();
        state.input.clear();
        state.quitPosted = false;
        state.quitCode = 0;
    }
    state.timers.clear();
    state.hooks.clear();
    state.modalLoops.clear();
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

using namespace win::detail;

namespace {

// Shared by both register calls. It checks the description, copies the strings so that the
// caller's buffers need not last, and files the class under its case-folded name.
ATOM RegisterClassCommon(const WNDCLASSEXA& c)
{
    if (!c.lpszClassName || !c.lpfnWndProc || c.cbClsExtra < 0 || c.cbWndExtra < 0 || c.cbClsExtra > 40000 ||
        c.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = Manager();
    std::string name = IS_INTRESOURCE(c.lpszClassName)
                           ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(c.lpszClassName)))
                           : std::string(c.lpszClassName);
    // Also catches a class given by an atom that has no name on record.
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string folded = win::FoldCase(name);
    // Only the program's own classes are checked, so registering "Button" succeeds and hides the
    // built-in one from later lookups.
    if (state.classes.count(folded)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto wc = std::make_shared<WindowClass>();
    wc->name = name;
    wc->atom = AddAtom(name);
    wc->style = c.style;
    wc->procedure = c.lpfnWndProc;
    wc->classExtraBytes = c.cbClsExtra;
    wc->windowExtraBytes = c.cbWndExtra;
    wc->instance = c.hInstance;
    wc->icon = c.hIcon;
    wc->smallIcon = c.hIconSm;
    wc->cursor = c.hCursor;
    wc->background = c.hbrBackground;
    if (c.lpszMenuName) {
        // A menu can be given as a small number or as a string. The number is kept as it is,
        // because reading it as a pointer would fault.
        if (IS_INTRESOURCE(c.lpszMenuName))
            wc->menuId = reinterpret_cast<uintptr_t>(c.lpszMenuName);
        else
            wc->menuName = c.lpszMenuName;
    }
    wc->extra.assign(c.cbClsExtra, 0);
    state.classes.emplace(folded, wc);
    return wc->atom;
}

std::shared_ptr<WindowClass> ClassOfWindow(HWND window)
{
    auto w = FindOrFail(window);
    return w ? w->windowClass : nullptr;
}

// Reads or writes `size` bytes of an extra-bytes block at `offset`; false when out of range.
bool AccessExtra(std::vector<BYTE>& bytes, int offset, size_t size, void* read, const void* write)
{
    // The sign is tested first, since a negative offset cast to size_t would turn into a huge
    // number. With 8 bytes in the block, an 8-byte access at offset 0 passes and one at offset 4
    // fails, as 4 + 8 > 8.
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    // Reading comes before writing, so a caller that passes both pointers gets the old value back.
    if (read)
        std::memcpy(read, bytes.data() + offset, size);
    if (write)
        std::memcpy(bytes.data() + offset, write, size);
    return true;
}

// Common body of the two window setters; it returns the previous value. `pointerForm` is false for
// the LONG call, which is refused the indexes that hold pointers or handles.
LONG_PTR SetWindowValue(HWND handle, int index, LONG_PTR value, size_t extraSize, bool pointerForm)
{
    auto w = FindOrFail(handle);
    if (!w)
        return 0;
    // A return of 0 can be a real old value. Clearing the error first lets the caller tell that
    // from a failure, which sets a code.
    SetLastError(ERROR_SUCCESS);
    switch (index) {
    case GWL_WNDPROC: {
        if (!pointerForm || !value) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->procedure);
        w->procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    case GWL_HINSTANCE: {
        if (!pointerForm) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    }
    case GWL_HWNDPARENT: {
        if (!pointerForm) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->owner);
        if (!(w->style & WS_CHILD))
            w->owner = reinterpret_cast<HWND>(value);
        return old;
    }
    case GWL_ID: {
        LONG_PTR old = w->id;
        w->id = value;
        return old;
    }
    case GWL_USERDATA: {
        LONG_PTR old = w->userData;
        w->userData = value;
        return old;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
        // The handler of WM_STYLECHANGING gets the address of this pair and may edit newStyle.
        // What it leaves there is what gets stored.
        struct {
            DWORD oldStyle, newStyle;
        } change{field, static_cast<DWORD>(value)};
        Send(*w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        // The handler may have destroyed the window. `field` still refers to valid memory through
        // `w`, but there is no style left to change.
        if (!Find(handle))
            return 0;
        const DWORD old = field;
        field = change.newStyle;
        Send(*w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        // Going through LONG extends the sign, so a style with the top bit set, such as WS_POPUP,
        // comes back negative, just as GetWindowValue returns it.
        return static_cast<LONG>(old);
    }
    // Any other index is an offset into the window's extra bytes. A negative one that matches no
    // case fails the range check in AccessExtra.
    default: {
        if (extraSize == sizeof(LONG)) {
            LONG old = 0;
            LONG next = static_cast<LONG>(value);
            return AccessExtra(w->extra, index, sizeof(LONG), &old, &next) ? old : 0;
        }
        LONG_PTR old = 0;
        return AccessExtra(w->extra, index, sizeof(LONG_PTR), &old, &value) ? old : 0;
    }
    }
}

// The reading twin of SetWindowValue, with the same limits for the LONG form. It leaves the last
// error as it was when it succeeds.
LONG_PTR GetWindowValue(HWND handle, int index, size_t extraSize, bool pointerForm)
{
    auto w = FindOrFail(handle);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT:
        if (!pointerForm) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        if (index == GWL_WNDPROC)
            return reinterpret_cast<LONG_PTR>(w->procedure);
        if (index == GWL_HINSTANCE)
            return reinterpret_cast<LONG_PTR>(w->instance);
        // A child answers with its parent and any other window with its owner, the same choice
        // GetParent makes.
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) && w->parent ? w->parent->handle : w->owner);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    default: {
        if (extraSize == sizeof(LONG)) {
            LONG value = 0;
            return AccessExtra(w->extra, index, sizeof(LONG), &value, nullptr) ? value : 0;
        }
        LONG_PTR value = 0;
        return AccessExtra(w->extra, index, sizeof(LONG_PTR), &value, nullptr) ? value : 0;
    }
    }
}

// A null pattern matches any text. Otherwise the whole text must be equal, case included.
bool NameMatches(const std::string& text, LPCSTR wanted) { return !wanted || text == wanted; }

// Compares class objects, not names. If the program registers its own "Button", a window made
// earlier from the built-in class no longer matches that name.
bool ClassMatches(const Window& w, LPCSTR wanted)
{
    if (!wanted)
        return true;
    auto c = FindClass(wanted);
    return c && c == w.windowClass;
}

// Lists each window before its own children, in sibling order. No procedure runs during the walk,
// so the raw pointers stay good.
void EnumDescendants(Window& parent, std::vector<HWND>& out)
{
    for (Window* child : parent.children) {
        out.push_back(child->handle);
        EnumDescendants(*child, out);
    }
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* c)
{
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure has no small icon, hence the trailing null; the other fields keep their
    // order.
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
                   c->hIcon, c->hCursor, c->hbrBackground, c->lpszMenuName, c->lpszClassName, nullptr};
    return RegisterClassCommon(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* c)
{
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassCommon(*c);
}

// Removes one of the program's classes, provided no live window uses it. A built-in class is
// reported as not existing.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    State& state = Manager();
    auto c = FindClass(className);
    if (!c || c->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    {
        std::lock_guard lock(state.windowsMutex);
        for (const auto& [value, w] : state.windows)
            if (w->windowClass == c) {
                SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
                return FALSE;
            }
    }
    // Uses the stored name because className may be an atom. Its atom stays on record, and a
    // built-in class hidden under this name can be found again.
    state.classes.erase(win::FoldCase(c->name));
    return TRUE;
}

// The strings handed out point into the class object, so they are good only as long as that class
// exists.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* info)
{
    auto c = FindClass(className);
    if (!c || !info) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    info->style = c->style;
    info->lpfnWndProc = c->procedure;
    info->cbClsExtra = c->classExtraBytes;
    info->cbWndExtra = c->windowExtraBytes;
    info->hInstance = c->instance;
    info->hIcon = c->icon;
    info->hCursor = c->cursor;
    info->hbrBackground = c->background;
    // Without a menu name the numeric id is returned in pointer form, and an id of 0 comes out as
    // null.
    info->lpszMenuName = c->menuName.empty() ? reinterpret_cast<LPCSTR>(c->menuId) : c->menuName.c_str();
    info->lpszClassName = c->name.c_str();
    info->hIconSm = c->smallIcon;
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* info)
{
    WNDCLASSEXA ex{};
    // The caller's structure is written only after the lookup has succeeded.
    if (!info || !GetClassInfoExA(instance, className, &ex))
        return FALSE;
    *info = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon,
                      ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassNameA(HWND window, LPSTR className, int maxCount)
{
    auto c = ClassOfWindow(window);
    if (!c)
        return 0;
    int copied = 0;
    CopyText(c->name, className, maxCount, copied);
    return copied;
}

// Reads from the class shared by all windows made from it. An index that is not a named value is
// taken as an offset into the class's extra bytes.
ULONG_PTR GetClassLongPtrA(HWND window, int index)
{
    auto c = ClassOfWindow(window);
    if (!c)
        return 0;
    switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c->icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c->smallIcon);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c->instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->windowExtraBytes);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->classExtraBytes);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->procedure);
    case GCL_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default: {
        ULONG_PTR value = 0;
        return AccessExtra(c->extra, index, sizeof value, &value, nullptr) ? value : 0;
    }
    }
}

// A change is seen by every window that reads the class. A new procedure reaches only windows
// created afterwards, because CreateWindowExA copies it into each window.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    auto c = ClassOfWindow(window);
    if (!c)
        return 0;
    // Fetched through the getter before anything is stored, so that each case can simply overwrite
    // its field.
    const ULONG_PTR old = GetClassLongPtrA(window, index);
    switch (index) {
    case GCLP_HBRBACKGROUND: c->background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c->cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c->icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c->smallIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        c->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE: c->style = static_cast<UINT>(value); break;
    default:
        // Named values with no case here, such as the atom or the extra-byte counts, have negative
        // indexes and so are refused as read-only.
        if (index >= 0)
            return AccessExtra(c->extra, index, sizeof value, nullptr, &value) ? old : 0;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

DWORD GetClassLongA(HWND window, int index)
{
    // The LONG form refuses the procedure and module indexes, since a pointer may not fit in 32
    // bits.
    if (index == GCLP_WNDPROC || index == GCLP_HMODULE) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<DWORD>(GetClassLongPtrA(window, index));
}

DWORD SetClassLongA(HWND window, int index, LONG value)
{
    if (index == GCLP_WNDPROC || index == GCLP_HMODULE) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<DWORD>(SetClassLongPtrA(window, index, value));
}

// Creates a window in a fixed order: resolve class and parent, fill in the object, enter it in map
// and tree, then send the creation messages and finally show it. Each step that runs foreign code
// is followed by a check that the handle still lives. The result is null if the window was refused
// or destroyed on the way.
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
    HWND owner = nullptr;
    // A message-only window is kept as an ordinary top-level window without a parent, which this
    // call does not show.
    if (parentHandle == HWND_MESSAGE) {
        parentHandle = nullptr;
        style &= ~WS_VISIBLE;
    }
    // A child must have a living parent. For other windows the same argument names the owner, and
    // null is allowed.
    if (style & WS_CHILD) {
        parent = FindOrFail(parentHandle);
        if (!parent)
            return nullptr;
    } else if (parentHandle) {
        auto ownerWindow = FindOrFail(parentHandle);
        if (!ownerWindow)
            return nullptr;
        // Ownership goes to the top-level window: a popup given a button as its parent is owned by
        // the frame that holds the button.
        owner = TopLevelOf(*ownerWindow)->handle;
    }
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows always have a caption

    const SIZE screen = win::ScreenSize();
    // CW_USEDEFAULT in x settles y as well, whatever y holds. Only overlapped windows get the
    // offset; children and popups start at 0, 0.
    if (x == CW_USEDEFAULT) {
        const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
        x = overlapped ? 26 : 0;
        y = overlapped ? 26 : 0;
    }
    // Width decides for height in the same way. On a 1024 by 768 screen an overlapped window
    // becomes 768 by 576, while children and popups get an empty size.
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
    // The show-state bits are held back, so the creation messages see a hidden, normal window.
    // ShowWindow applies them at the end from the untouched local `style`.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(windowClass->windowExtraBytes, 0);
    w->parent = parent.get();
    w->owner = owner;
    w->acceptsFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    // The argument has two meanings: the control id for a child, a menu handle for all others.
    if (style & WS_CHILD)
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    else if (menuOrId) {
        // Checked before the window enters the map, so a failure here leaves nothing to undo.
        if (!IsMenu(menuOrId)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return nullptr;
        }
        w->menu = menuOrId;
    }
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;
    {
        // Must come before the first message, because Send looks the handle up and drops messages
        // for windows it cannot find.
        std::lock_guard lock(state.windowsMutex);
        state.windows.emplace(reinterpret_cast<uintptr_t>(w->handle), w);
    }
    // A new top-level window comes on top; a new child goes under its siblings, so that children
    // are in creation order (the order dialogs rely on for tabbing).
    auto& siblings = SiblingsOf(*w);
    if (w->parent) {
        siblings.push_back(w.get());
    } else if (!(exStyle & WS_EX_TOPMOST)) {
        // Plain windows go just below the topmost ones: with T1 and T2 topmost and A plain, a new
        // B turns T1, T2, A into T1, T2, B, A.
        auto firstPlain = std::find_if(siblings.begin(), siblings.end(),
                                       [](Window* s) { return !(s->exStyle & WS_EX_TOPMOST); });
        siblings.insert(firstPlain, w.get());
    } else {
        siblings.insert(siblings.begin(), w.get());
    }
    // Only top-level windows have a surface of their own; SetParent keeps to the same rule when a
    // window moves.
    if (!w->parent)
        EnsureSurface(*w);

    const HWND handle = w->handle;
    // Carries the resolved position and size rather than CW_USEDEFAULT, and the style with its
    // show-state bits, so handlers see what was really asked for.
    CREATESTRUCTA create{param, instance, menuOrId, parentHandle, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (state.hooks.count(WH_CBT)) {
        CBT_CREATEWNDA cbt{&create, HWND_TOP};
        // A nonzero answer from the hook forbids the window. The hook may also have destroyed it
        // itself, so it is looked up before being torn down.
        if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt),
                      nullptr) ||
            !Find(handle)) {
            if (Find(handle))
                DestroyWindow(handle);
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    // Zero from WM_NCCREATE cancels the creation, while for WM_CREATE below the refusal is -1.
    if (!Send(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (Find(handle))
            DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Find(handle))
        return nullptr;
    w->created = true;
    // Worked out before WM_CREATE, so the handler and the size message below have a valid client
    // rectangle.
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
    // The client rectangle is relative to the window's corner: with rect.left = 26 and client.left
    // = 4, the x sent in WM_MOVE is 30.
    const POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
    Send(*w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!Find(handle))
        return nullptr;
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

// Tears a window down with everything it owns or contains. Owned windows go first, then the window
// is hidden and loses capture and focus, and last come the two message passes. It also returns
// TRUE if a handler finished the job early.
BOOL DestroyWindow(HWND handle)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    // A handler may call this again for a window already on its way out; the first call carries on
    // and the second one has nothing to do.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    State& state = Manager();

    SendParentNotify(*w, WM_DESTROY);
    for (HWND owned : OwnedWindows(handle))
        DestroyWindow(owned);
    // The handlers of the parents and the owned windows have run by now, and one of them may have
    // destroyed a parent and this window with it.
    if (!Find(handle))
        return TRUE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Focus and capture leave the windows that go before any of them hears of it.
    if (state.capture) {
        auto c = Find(state.capture);
        // Capture held anywhere below this window counts too, since that child is about to go as
        // well.
        if (c && (c == w || IsChild(handle, state.capture)))
            ReleaseCapture();
    }
    // Giving up activation and giving up focus are alternatives: an active window is deactivated,
    // any other just drops a focus that lies in its own tree.
    if (state.active == handle) {
        ActivateWindow(nullptr, false);
    } else if (state.focus && (state.focus == handle || IsChild(handle, state.focus))) {
        SetFocus(nullptr);
    }
    if (!Find(handle))
        return TRUE;
    // Two full passes give the order programs expect. A frame with one button yields WM_DESTROY
    // for the frame, then the button, and WM_NCDESTROY for the button, then the frame.
    SendDestroy(*w);
    SendNcDestroyAndFree(*w);
    return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

// True for descendants at any depth, but the climb stops at the first window without WS_CHILD. A
// window is not its own child, and ownership does not count.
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
            // Taken out of the top-level list, so the desktop is not enumerated, stacked or
            // destroyed with ordinary windows. It stays in the handle map, so Find still knows it.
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
    // The desktop starts at 0, 0, so its right and bottom edges equal its width and height and can
    // be compared with the screen size directly.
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

// GA_ROOT stops at the top-level window, while GA_ROOTOWNER goes on through owners. For a button
// on a dialog owned by a frame, the first gives the dialog and the second the frame.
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

// Moves a window to another parent, or to the top level for null or the desktop, and returns the
// old parent. Style bits are left alone, so WS_CHILD is not adapted to the new place.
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
        // Starts at the new parent itself, so making a window its own parent is refused too. A
        // loop in the tree would keep walks such as TopLevelOf from ending.
        for (Window* p = newParent.get(); p; p = p->parent)
            if (p == w.get()) {  // a window cannot become its own descendant
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
    }
    const HWND oldParent = w->parent ? w->parent->handle : GetDesktopWindow();
    const bool wasVisible = IsVisibleInTree(*w);
    // The area being left is repainted in the old parent, which must happen while w->parent still
    // points there.
    if (wasVisible) {
        if (w->parent)
            InvalidateClient(*w->parent, &w->rect, true, true);
    }
    // Removal comes before the new parent is set, since SiblingsOf has to find the old list here
    // and the new one below.
    RemoveFromTree(*w);
    w->parent = newParent.get();
    auto& siblings = SiblingsOf(*w);
    siblings.insert(siblings.begin(), w.get());
    // A child draws without a surface of its own, so the old one is released; a window arriving at
    // the top level needs one.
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
    // The desktop is in no sibling list, so this can be end(); the next and previous cases test
    // for that before stepping.
    auto at = std::find(siblings.begin(), siblings.end(), w.get());
    switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: return at == siblings.end() || at + 1 == siblings.end() ? nullptr : (*(at + 1))->handle;
    case GW_HWNDPREV: return at == siblings.begin() || at == siblings.end() ? nullptr : (*(at - 1))->handle;
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    // The list runs from the top down, so the first visible and enabled window owned by this one
    // is also the topmost.
    case GW_ENABLEDPOPUP:
        for (Window* t : Manager().topLevels)
            if (t->owner == window && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED))
                return t->handle;
        return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetNextWindow(HWND window, UINT command) { return GetWindow(window, command); }

// Null or the desktop asks for the topmost top-level window; any other handle asks for that
// window's first child.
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
    // All handles are gathered before the first callback, because callbacks may create, move or
    // destroy windows. Those that have gone by their turn are skipped.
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

// Searches one level only, the children of `parent` or the top-level windows, and returns the
// first match from the front of the list.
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
        // The search resumes just behind childAfter, which is itself skipped. If it is not in this
        // list, nothing is found.
        if (!started) {
            started = w->handle == childAfter;
            continue;
        }
        // Compares the stored text directly, with no WM_GETTEXT sent, so no window procedure runs
        // while the list is being walked.
        if (ClassMatches(*w, className) && NameMatches(w->text, windowName))
            return w->handle;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }

LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(GetWindowValue(window, index, sizeof(LONG), false)); }

// The LONG form passes sizeof(LONG), so an extra-bytes index reads and writes 4 bytes there; the
// pointer form uses the size of LONG_PTR.
LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowValue(window, index, value, sizeof(LONG), false));
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetWindowValue(window, index, sizeof(LONG_PTR), true); }

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetWindowValue(window, index, value, sizeof(LONG_PTR), true);
}

// Reads 2 bytes of the window's extra bytes; named indexes are not understood here. On failure the
// value stays 0.
WORD GetWindowWord(HWND window, int index)
{
    auto w = FindOrFail(window);
    WORD value = 0;
    if (w)
        AccessExtra(w->extra, index, sizeof value, &value, nullptr);
    return value;
}

WORD SetWindowWord(HWND window, int index, WORD value)
{
    auto w = FindOrFail(window);
    WORD old = 0;
    if (w)
        AccessExtra(w->extra, index, sizeof value, &old, &value);
    return old;
}

// Attaches a value under a name, ignoring case, and replaces an earlier one. Only the handle is
// stored, so whatever it refers to remains the caller's to free.
BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    auto w = FindOrFail(window);
    if (!w || !name)
        return FALSE;
    const std::string key = IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)))
                                                 : std::string(name);
    w->properties[win::FoldCase(key)] = data;
    return TRUE;
}

// Uses Find rather than FindOrFail, so asking a dead window gives null without touching the last
// error.
HANDLE GetPropA(HWND window, LPCSTR name)
{
    auto w = Find(window);
    if (!w || !name)
        return nullptr;
    const std::string key = IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)))
                                                 : std::string(name);
    auto it = w->properties.find(win::FoldCase(key));
    return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name)
{
    // Read before the entry is erased, so the caller gets the handle back and can release what it
    // refers to.
    HANDLE data = GetPropA(window, name);
    if (auto w = Find(window); w && name) {
        const std::string key = IS_INTRESOURCE(name)
                                    ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)))
                                    : std::string(name);
        w->properties.erase(win::FoldCase(key));
    }
    return data;
}

// Calls the given procedure directly, without hooks or a window lookup. A procedure that replaced
// another uses it to pass messages on to the old one.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    return procedure(window, message, wParam, lParam);
}

// Asks the window through WM_GETTEXT instead of reading the stored text, so a class that keeps its
// text elsewhere can answer for itself.
int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    // Terminated up front, so the caller has a valid empty string even if the handle is bad or the
    // procedure writes nothing.
    if (text && maxCount > 0)
        text[0] = '\0';
    if (!FindOrFail(window) || !text || maxCount <= 0)
        return 0;
    return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    if (!FindOrFail(window))
        return 0;
    return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!FindOrFail(window))
        return FALSE;
    // A null text is sent as an empty string, so handlers of WM_SETTEXT get a real pointer from
    // here.
    return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// Looks at direct children only and returns the first with this id, so with duplicates the one
// nearer the front of the list wins.
HWND GetDlgItem(HWND parent, int id)
{
    auto p = FindOrFail(parent);
    if (!p)
        return nullptr;
    for (Window* child : p->children)
        if (static_cast<int>(child->id) == id)
            return child->handle;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    auto w = FindOrFail(window);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

UINT GetDlgItemTextA(HWND parent, int id, LPSTR text, int maxCount)
{
    HWND item = GetDlgItem(parent, id);
    if (!item) {
        // GetWindowTextA is not reached in this case, so the buffer has to be emptied here.
        if (text && maxCount > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, maxCount));
}

BOOL SetDlgItemTextA(HWND parent, int id, LPCSTR text)
{
    HWND item = GetDlgItem(parent, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

LRESULT SendDlgItemMessageA(HWND parent, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(parent, id);
    return item ? Send(item, message, wParam, lParam) : 0;
}

namespace win::detail {

// Text of a window for DefWindowProc.
void StoreText(Window& window, const char* text) { window.text = text ? text : ""; }

// Returns the number of characters copied, without the terminator, cutting the text to fit as
// CopyText does.
int CopyWindowText(Window& window, LPSTR buffer, int maxCount)
{
    int copied = 0;
    CopyText(window.text, buffer, maxCount, copied);
    return copied;
}

}  // namespace win::detail
