/*
 * Keeps two tables of window classes keyed by case-folded name: the program's own in
 * Manager().classes and the built-in ones in SystemClasses(). The built-in table is filled on the
 * first lookup, and the common controls join it on request. FindClass asks the program's table
 * first, then the built-in one, and the registration functions add to the program's table alone. A
 * window holds its class by shared pointer, so a change made through SetClassLongPtrA reaches
 * every window that shares the class.
 */
#include "win/WinWindowClass.h"

#include <memory>
#include <mutex>
#include <string>

#include "WindowManager.h"
#include "controls/CommonControlClasses.h"
#include "win/WinDialog.h"
#include "win/WinError.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

// The program's classes shadow the layer's own of the same name.
std::map<std::string, std::shared_ptr<WindowClass>>& SystemClasses()
{
    // A function-local static is built on the first call, so the table is ready whichever caller
    // comes first during start-up.
    static std::map<std::string, std::shared_ptr<WindowClass>> classes;
    return classes;
}

// A class every program finds registered, with the class styles and extra bytes Windows gives it.
struct SystemClassEntry {
    const char* name;
    WNDPROC procedure;
    UINT style;
    int windowExtraBytes;
    int backgroundColour;  // a system colour index, -1 for no background brush
    LPCSTR cursor;  // a system cursor, null for none
};

const SystemClassEntry kSystemClasses[] = {
    {"#32769", DefWindowProcA, CS_DBLCLKS, 0, COLOR_BACKGROUND, IDC_ARROW},  // the desktop
    {"#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, COLOR_BTNFACE, IDC_ARROW},
    {"Button", ButtonProcedure, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0, -1, IDC_ARROW},
    {"Static", StaticProcedure, CS_DBLCLKS | CS_PARENTDC, 0, -1, IDC_ARROW},
    {"Edit", EditProcedure, CS_DBLCLKS | CS_PARENTDC, 0, -1, IDC_IBEAM},
    {"ListBox", ListBoxProcedure, CS_DBLCLKS | CS_PARENTDC, 0, -1, IDC_ARROW},
    {"ComboBox", ComboBoxProcedure, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0, -1, IDC_ARROW},
    {"ComboLBox", ComboListProcedure, CS_DBLCLKS | CS_SAVEBITS, 0, -1, IDC_ARROW},
    {"ScrollBar", ScrollBarProcedure, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0, -1, IDC_ARROW},
    // The frames' client of multiple-document windows: windows of it can be made, and paint their
    // background.
    {"MDIClient", DefWindowProcA, 0, 0, COLOR_APPWORKSPACE, IDC_ARROW},
    // The window of an open pop-up menu; one a program makes itself only paints its background.
    {"#32768", MenuWindowProcedure, CS_DBLCLKS | CS_SAVEBITS, 0, COLOR_MENU, IDC_ARROW},
    // The layer's own window that follows a scroll box while it is dragged.
    {"#ScrollTracker", ScrollTrackerProcedure, 0, 0, -1, nullptr},
};

// The common controls, there once InitCommonControls(Ex) has run.
const SystemClassEntry kCommonControlClasses[] = {
    {"msctls_updown32", UpDownProcedure, CS_HREDRAW | CS_VREDRAW, 0, -1, IDC_ARROW},
    {"msctls_progress32", ProgressProcedure, CS_HREDRAW | CS_VREDRAW, 0, -1, IDC_ARROW},
    {"msctls_trackbar32", TrackbarProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"SysTabControl32", TabControlProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"SysHeader32", HeaderProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"SysListView32", ListViewProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"SysTreeView32", TreeViewProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"msctls_statusbar32", StatusBarProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"tooltips_class32", TooltipProcedure, CS_SAVEBITS, 0, -1, IDC_ARROW},
    {"ToolbarWindow32", ToolbarProcedure, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"ComboBoxEx32", ComboBoxExProcedure, CS_DBLCLKS, 0, -1, IDC_ARROW},
    {"RichEdit20A", RichEditProcedure, CS_DBLCLKS | CS_GLOBALCLASS, 0, -1, IDC_IBEAM},
    {"RICHEDIT", RichEditProcedure, CS_DBLCLKS | CS_GLOBALCLASS, 0, -1, IDC_IBEAM},
};

// Taking the array by reference lets N follow the table's length, so an entry can be added to
// either table without touching a count. Names already present are skipped, which makes repeated
// calls harmless.
template <size_t N>
void RegisterEntries(const SystemClassEntry (&entries)[N])
{
    auto& classes = SystemClasses();
    for (const SystemClassEntry& entry : entries) {
        // An existing entry is kept, not replaced: windows may already share that object, and
        // changes made to it through SetClassLongPtrA must survive a second call.
        if (classes.count(win::FoldCase(entry.name)))
            continue;
        auto c = std::make_shared<WindowClass>();
        c->name = entry.name;
        // UnregisterClassA refuses classes with this mark.
        c->system = true;
        c->procedure = entry.procedure;
        c->style = entry.style;
        c->windowExtraBytes = entry.windowExtraBytes;
        // Windows writes a system colour used as a class brush as its index plus one, so that
        // index 0 does not look like a null brush. COLOR_BTNFACE, index 15, is stored as 16; an
        // entry with -1 keeps the default background.
        if (entry.backgroundColour >= 0)
            c->background = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(entry.backgroundColour + 1));
        if (entry.cursor)
            c->cursor = LoadCursorA(nullptr, entry.cursor);
        // The atom lets the class be named by number too: FindClass turns it back into this name
        // through AtomName.
        c->atom = AddAtom(entry.name);
        classes.emplace(win::FoldCase(c->name), c);
    }
}

}  // namespace

void RegisterSystemClasses()
{
    // Called on each lookup, so it does nothing once the table has entries.
    if (SystemClasses().empty())
        RegisterEntries(kSystemClasses);
}

void RegisterCommonControlClasses()
{
    // The system classes must go in first. Both lists share one table and RegisterSystemClasses
    // only fills an empty one, so with the common controls there first "Button" and the others
    // would never be added.
    RegisterSystemClasses();
    RegisterEntries(kCommonControlClasses);
}

// Finds a class by name, in any case, or by atom. The answer is null when neither table has it;
// setting the last error is left to callers such as UnregisterClassA.
std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom)
{
    RegisterSystemClasses();
    if (!nameOrAtom)
        return nullptr;
    std::string folded;
    // A pointer value that fits in 16 bits is an atom, not an address, and must not be read as
    // text. 0xC001, for example, is looked up by the name AtomName gives for it.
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

}  // namespace win::detail

using namespace win::detail;

namespace {

// Both registration functions end here. Every check comes before AddAtom and emplace, so a refused
// class leaves the table as it was. The result is the class atom, or 0 with the last error set.
ATOM RegisterClassCommon(const WNDCLASSEXA& c)
{
    // A negative size would later reach extra.assign as a count. The upper bound is inclusive:
    // 40000 bytes pass, 40001 are refused.
    if (!c.lpszClassName || !c.lpfnWndProc || c.cbClsExtra < 0 || c.cbWndExtra < 0 || c.cbClsExtra > 40000 ||
        c.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = Manager();
    std::string name = IS_INTRESOURCE(c.lpszClassName)
                           ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(c.lpszClassName)))
                           : std::string(c.lpszClassName);
    // Catches an empty name whether it was passed as text or came back from AtomName.
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string folded = win::FoldCase(name);
    // Only the program's table is checked. A program may therefore register "BUTTON" over the
    // built-in class, but a second attempt as "button" folds to the same key and fails.
    if (state.classes.count(folded)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto wc = std::make_shared<WindowClass>();
    // The name keeps the spelling it was given, for GetClassNameA to report; only the key is
    // folded.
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
    // A menu is named by number or by text, each kept in its own field. GetClassInfoExA tells them
    // apart by whether menuName is empty.
    if (c.lpszMenuName) {
        if (IS_INTRESOURCE(c.lpszMenuName))
            wc->menuId = reinterpret_cast<uintptr_t>(c.lpszMenuName);
        else
            wc->menuName = c.lpszMenuName;
    }
    // The class's extra bytes start as zeros; GetClassLongPtrA and SetClassLongPtrA reach them by
    // byte offset.
    wc->extra.assign(c.cbClsExtra, 0);
    state.classes.emplace(folded, wc);
    return wc->atom;
}

// Returns a shared pointer, so the class outlives its removal from the table while a caller still
// works on it. Null means the window was not found.
std::shared_ptr<WindowClass> ClassOfWindow(HWND window)
{
    auto w = FindOrFail(window);
    return w ? w->windowClass : nullptr;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* c)
{
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // WNDCLASSA has no small icon, hence the final null.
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

// Removes a class of the program; the instance is not looked at. A built-in class is refused with
// the same error as an unknown name. Once a program's own "Button" is gone, the name leads to the
// built-in class again.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    State& state = Manager();
    auto c = FindClass(className);
    if (!c || c->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    {
        // The lock covers the walk over the windows and is released before the class is erased.
        // Classes are compared by identity, so windows of the built-in "Button" do not hold back a
        // program's class of that name.
        std::lock_guard lock(state.windowsMutex);
        for (const auto& [value, w] : state.windows)
            if (w->windowClass == c) {
                SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
                return FALSE;
            }
    }
    // The key comes from the class, since className may have been an atom.
    state.classes.erase(win::FoldCase(c->name));
    return TRUE;
}

// The name and any textual menu name in the result point into the WindowClass itself. The caller
// must not free them, nor use them after the class is gone.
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
    info->lpszMenuName = c->menuName.empty() ? reinterpret_cast<LPCSTR>(c->menuId) : c->menuName.c_str();
    info->lpszClassName = c->name.c_str();
    info->hIconSm = c->smallIcon;
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* info)
{
    // The answer is gathered here first, so the caller's structure stays untouched when the lookup
    // fails.
    WNDCLASSEXA ex{};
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
    return CopyTextTo(c->name, className, maxCount);
}

// The named indexes are negative and select a field of the class. Any other index goes to
// AccessExtra as a place in the class's extra bytes, and 0 is returned when that fails.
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

// Changes the class itself, not the one window, and returns the value it had before. As 0 can be a
// genuine old value, it does not prove failure by itself.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    auto c = ClassOfWindow(window);
    if (!c)
        return 0;
    const ULONG_PTR old = GetClassLongPtrA(window, index);
    switch (index) {
    case GCLP_HBRBACKGROUND: c->background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c->cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c->icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c->smallIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC:
        // RegisterClassCommon refuses a null procedure as well, so a class cannot lose its
        // procedure here.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        c->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE: c->style = static_cast<UINT>(value); break;
    default:
        // From 0 upwards the index is an offset into the extra bytes. Negative indexes left over
        // here, such as GCW_ATOM or GCL_CBCLSEXTRA, can be read but not set.
        if (index >= 0)
            return AccessExtra(c->extra, index, sizeof value, nullptr, &value) ? old : 0;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

DWORD GetClassLongA(HWND window, int index)
{
    // On 64-bit Windows a procedure or module address does not fit in a DWORD, so these two are
    // refused instead of being cut short.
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
    // The LONG widens with its sign, so -1 arrives as -1 and not as 4294967295.
    return static_cast<DWORD>(SetClassLongPtrA(window, index, value));
}
