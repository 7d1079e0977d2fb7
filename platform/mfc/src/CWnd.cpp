/*
 * Ties C++ objects to window handles and turns window messages into method calls. The creation
 * hook or SubclassWindow enters an object in the thread's handle map and puts AfxWndProc in place
 * of the window's own procedure. AfxWndProc finds the object, notes the message in t_lastSent and
 * calls WindowProc, which tries OnWndMsg and its message map first and DefWindowProc after that.
 * Default and ReflectLastMsg read t_lastSent, so they make sense only while a message is being
 * handled. WM_NCDESTROY undoes the tie, and the object may delete itself there.
 */
#include "mfc/CWnd.h"

#include <cstring>

#include "ControlSites.h"
#include "HandleMap.h"
#include "TempMaps.h"
#include "ToolTips.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDataExchange.h"
#include "mfc/CException.h"
#include "mfc/CScrollBar.h"
#include "mfc/CUserException.h"
#include "mfc/CWinApp.h"
#include "win/WinMetrics.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// There is one map for each thread. An object attached on one thread is not found by
// FromHandlePermanent on another.
thread_local HandleMap<CWnd, HWND> t_windows;

// The window of the object being made, joined to it by the creation hook.
struct CreationState {
    // The object waiting for its window. It is set by AfxHookWindowCreate and cleared by the hook
    // when the window appears, so a pointer still here in AfxUnhookWindowCreate means that no
    // window came.
    CWnd* windowInit = nullptr;
    HHOOK hook = nullptr;
};
thread_local CreationState t_creation;

// The message each window is handling, for Default and reflection.
thread_local MSG t_lastSent{};

std::unique_ptr<CWnd> WndMakeTemporary(HWND window)
{
    auto object = std::make_unique<CWnd>();
    object->m_hWnd = window;  // not subclassed: its messages do not come to the object
    return object;
}

LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_creation.windowInit) {
        CWnd* object = t_creation.windowInit;
        // Cleared before anything else runs, so that a window made from PreSubclassWindow or from
        // this window's creation messages is not joined to the same object.
        t_creation.windowInit = nullptr;
        const auto window = reinterpret_cast<HWND>(wParam);
        // The object must be in the map before the procedure is changed, because AfxWndProc looks
        // it up there. This happens before the window gets its first messages, so the object sees
        // its creation messages too.
        object->Attach(window);
        object->PreSubclassWindow();
        const auto old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        // If the window already runs AfxWndProc there is no former procedure to keep. Storing
        // AfxWndProc itself would make DefWindowProc call back into it without end.
        if (old != &AfxWndProc)
            *object->GetSuperWndProcAddr() = old;
    }
    return CallNextHookEx(t_creation.hook, code, wParam, lParam);
}

// A command state that only remembers whether the command is enabled.
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    // The remaining setters do nothing, as there is no menu item or button behind this state;
    // OnCommand wants just the answer about enabling.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
    // Starts as TRUE, so that a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
};

// The control a reflected owner-drawing message is about.
HWND ItemWindow(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle and not a window. Null then leaves the
        // message to the owner's own map.
        return draw && draw->CtlType != ODT_MENU ? draw->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // The measuring record carries no window handle, just the control's id, so the control is
        // looked up among the parent's children.
        return measure && measure->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(measure->CtlID)) : nullptr;
    }
    case WM_COMPAREITEM: {
        const auto* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        return compare ? compare->hwndItem : nullptr;
    }
    case WM_DELETEITEM: {
        const auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        return item ? item->hwndItem : nullptr;
    }
    default: (void)wParam; return nullptr;
    }
}

}  // namespace

void AfxDeleteTemporaryWindows()
{
    // With the handle cleared, the destructor of a wrapper leaves the window alone: it neither
    // destroys nor detaches anything.
    t_windows.DeleteTemporaries([](CWnd& window) { window.m_hWnd = nullptr; });
}

size_t AfxTemporaryWindowCount() { return t_windows.TemporaryCount(); }

// Call it directly before CreateWindowExA and follow it with AfxUnhookWindowCreate. Creations may
// nest: a child made in the parent's WM_CREATE finds the hook still set, uses it and removes it.
// The parent's own unhooking then finds nothing left to do and still reports success, since its
// object was joined long before.
void AfxHookWindowCreate(CWnd* window)
{
    if (!t_creation.hook)
        t_creation.hook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, 0);
    t_creation.windowInit = window;
}

bool AfxUnhookWindowCreate()
{
    if (t_creation.hook) {
        UnhookWindowsHookEx(t_creation.hook);
        t_creation.hook = nullptr;
    }
    if (t_creation.windowInit) {
        // The pointer is dropped so that a later creation does not join its window to an object
        // that may be gone.
        t_creation.windowInit = nullptr;
        return false;  // no window was made for the object
    }
    return true;
}

// Gives a class name that depends on the four arguments alone, so equal arguments share one window
// class. The string stays valid for the life of the calling thread.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static thread_local std::vector<std::unique_ptr<char[]>> names;
    // With 64-bit pointers printed as 0x and 16 digits the name needs at most 70 characters,
    // closing zero included, so nothing is cut off. A cut name could make different classes look
    // the same.
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    WNDCLASSA existing{};
    if (!GetClassInfoA(nullptr, name, &existing)) {
        WNDCLASSA wc{};
        wc.style = classStyle;
        wc.lpfnWndProc = DefWindowProcA;  // the objects subclass their windows to AfxWndProc
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
    // Reuses the stored copy of an equal name, so repeated calls do not make the list longer. When
    // the vector grows it moves the owners, not the character arrays, so pointers handed out
    // before stay good.
    for (const auto& kept : names)
        if (std::strcmp(kept.get(), name) == 0)
            return kept.get();
    names.push_back(std::make_unique<char[]>(std::strlen(name) + 1));
    std::strcpy(names.back().get(), name);
    return names.back().get();
}

// The procedure of each window joined to an object. A window without a permanent object on this
// thread gets the system's default handling.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    // A handler that sends a message comes back in here, and the inner call overwrites t_lastSent.
    // The destructor of restore puts the outer message back on return, so a Default after a
    // SendMessage still concerns the handler's own message. It is declared outside the try block,
    // so the message is still noted while an exception is dealt with.
    const MSG outer = t_lastSent;
    t_lastSent = MSG{window, message, wParam, lParam, 0, {}};
    struct Restore {
        MSG outer;
        ~Restore() { t_lastSent = outer; }
    } restore{outer};
    try {
        // The object may delete itself during this call, at WM_NCDESTROY. Nothing behind it may
        // touch object.
        return object->WindowProc(message, wParam, lParam);
    } catch (CException* exception) {
        const MSG current{window, message, wParam, lParam, 0, {}};
        CWinThread* thread = AfxGetThread();
        LRESULT result = message == WM_CREATE ? -1 : 0;
        // Exceptions must not travel through the window system's code that called this procedure.
        // The thread's handler takes over the exception and chooses the answer; without a thread
        // it is deleted here, and -1 makes a WM_CREATE fail.
        if (thread)
            result = thread->ProcessWndProcException(exception, &current);
        else
            exception->Delete();
        return result;
    }
}

CWnd::~CWnd()
{
    // The pointer is cleared straight away, because the DestroyWindow below leads to OnNcDestroy,
    // which deletes m_pCtrlCont as well.
    delete m_pCtrlCont;
    m_pCtrlCont = nullptr;
    // The window is destroyed only if it belongs to this object as its permanent one. OnNcDestroy
    // then lets go of the handle, and the Detach below is left for cases in which it did not run.
    // Overrides in derived classes are no longer reached at this point.
    if (m_hWnd && t_windows.Permanent(m_hWnd) == this && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hWnd)
        Detach();
}

HWND CWnd::GetSafeHwnd() const
{
    // The object may be null: its address is read without letting the compiler assume otherwise.
    const CWnd* self = this;
    asm("" : "+r"(self));
    return self ? self->m_hWnd : nullptr;
}

// May return a temporary wrapper, made when no object is attached to the window. Use it at once
// and do not keep it, as AfxDeleteTemporaryWindows clears these wrappers. A handle that is not a
// window gives null.
CWnd* CWnd::FromHandle(HWND window) { return ::IsWindow(window) ? t_windows.Find(window, WndMakeTemporary) : nullptr; }

CWnd* CWnd::FromHandlePermanent(HWND window) { return window ? t_windows.Permanent(window) : nullptr; }

// An object holds one window at a time: a null handle or an object that already has one is
// refused. Attaching alone brings no messages; SubclassWindow or the creation hook has to change
// the procedure too.
BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd)
        return FALSE;
    m_hWnd = window;
    t_windows.Attach(window, this);
    return TRUE;
}

// Only breaks the tie between object and handle. The window lives on and keeps its present
// procedure; UnsubclassWindow puts the old one back first.
HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (window)
        t_windows.Detach(window, this);
    m_hWnd = nullptr;
    return window;
}

// Takes over a window that exists already. Attach comes before the new procedure, since AfxWndProc
// must find the object from the first message on, and PreSubclassWindow still sees the window with
// its old procedure.
BOOL CWnd::SubclassWindow(HWND window)
{
    if (!::IsWindow(window) || !Attach(window))
        return FALSE;
    PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The former procedure is put back while the object still has its handle. After Detach m_hWnd
    // is null and the window could not be reached through it.
    if (m_pfnSuper)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// The last chance to change what CreateEx passes on; FALSE calls the creation off. Without a class
// name a default class with the arrow cursor, double clicks and no background brush is used.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA& create)
{
    if (!create.lpszClass)
        create.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    // The rectangle becomes position and size: 10,20,110,70 gives x 10, y 20, width 100 and height
    // 50. The id travels in the menu parameter, which is where a child window has it.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param)
{
    // The order is that of CREATESTRUCTA, in which height comes before width and y before x. The
    // creation below reads its arguments from this record, so changes made by PreCreateWindow take
    // effect.
    CREATESTRUCTA create{param, AfxGetInstanceHandle(), menuOrId, parent, height, width, y, x,
                         static_cast<LONG>(style), windowName, className, exStyle};
    if (!PreCreateWindow(create)) {
        // PostNcDestroy is called here too, so that an object which deletes itself there does not
        // leak when the creation is called off. The caller must not use such an object after
        // FALSE.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND window = ::CreateWindowExA(create.dwExStyle, create.lpszClass, create.lpszName,
                                    static_cast<DWORD>(create.style), create.x, create.y, create.cx, create.cy,
                                    create.hwndParent, create.hMenu, create.hInstance, create.lpCreateParams);
    // When the hook did join a window and the creation failed later, WM_NCDESTROY has already led
    // to PostNcDestroy, so it must not be called again. The object may be gone by now, and the
    // return therefore uses just the local handle.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();  // the window was never made: the object cleans up as after a destruction
    return window != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Found out before the window goes. A permanent object may delete itself during the call, and
    // then the test below stops at this local flag without reading m_hWnd.
    const bool permanent = t_windows.Permanent(m_hWnd) == this;
    HWND window = m_hWnd;
    const BOOL result = ::DestroyWindow(window);
    // A permanent object detaches itself at WM_NCDESTROY; a temporary one is detached here.
    if (!permanent && m_hWnd == window)
        Detach();
    return result;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    // The children are collected first, because a handler may destroy or reorder windows while the
    // messages go out. For the same reason each handle is checked again before it is used.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::IsWindow(child))
            continue;
        // With onlyPermanent a child without an object is left out, but its own children are still
        // visited below.
        if (onlyPermanent) {
            if (CWnd* object = FromHandlePermanent(child))
                object->SendMessage(message, wParam, lParam);
        } else {
            ::SendMessageA(child, message, wParam, lParam);
        }
        if (deep && ::IsWindow(child)) {
            // A wrapper on the stack carries the handle for the recursion and is never attached.
            // The handle is taken away again so that the destructor does not detach a window it
            // does not own.
            CWnd temporary;
            temporary.m_hWnd = child;
            temporary.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
            temporary.m_hWnd = nullptr;
        }
    }
}

BOOL CWnd::PreTranslateMessage(MSG* message)
{
    // Tooltips are fed from here, so an override should end in this base method if its window
    // shows any. FALSE lets the message go on.
    FilterToolTipMessage(message);
    return FALSE;
}

// Asks the target window first and then its parents one by one, until one of them returns TRUE.
// Windows without a permanent object are passed over. With a null stop the walk ends at the first
// window that is not a child.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message)
{
    for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = FromHandlePermanent(window))
            if (object->PreTranslateMessage(message))
                return TRUE;
        if (window == stop || !(::GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            break;  // the top of the walk: the stop window or the target's top-level window
    }
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage() const { return &t_lastSent; }

void CWnd::GetWindowText(CString& text) const
{
    // The length does not count the closing zero, hence the + 1 in the copy. ReleaseBuffer then
    // sets the string's length from the text that arrived.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control gives an empty text and the result 0 instead of what the
    // string held before.
    text.Empty();
    if (HWND control = ::GetDlgItem(m_hWnd, id)) {
        CWnd temporary;
        temporary.m_hWnd = control;
        temporary.GetWindowText(text);
        // The wrapper borrowed the control's handle; without this line its destructor would go on
        // to detach it.
        temporary.m_hWnd = nullptr;
    }
    return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    const DWORD style = GetStyle();
    // Removal comes before addition, so a bit named in both ends up set: 0x5 with remove 0x1 and
    // add 0x3 gives 0x7. If nothing changes the method returns FALSE and touches neither style nor
    // position.
    const DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Some style changes show only after SetWindowPos, for instance with SWP_FRAMECHANGED. The
    // added flags keep size, place, order and activation as they are. With swpFlags 0 this step is
    // left out.
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    const DWORD style = GetExStyle();
    const DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

int CWnd::SetDlgCtrlID(int id)
{
    // The result is the id the control had before.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id)));
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// An owner set explicitly comes first. Otherwise it is what the system calls the parent, which for
// a popup window is its owner.
CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }

CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    // Climbs as long as the window is a child, so a window that is already top-level returns
    // itself. The owner of a popup is not followed.
    while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = ::GetParent(top);
    return FromHandle(top);
}

CWnd* CWnd::GetParentOwner() const
{
    HWND window = m_hWnd;
    while (window && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        window = ::GetParent(window);
    return FromHandle(window);
}

CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }

CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }

// Searches depth first: a child and all below it come before its next sibling, and the first match
// wins. With onlyPermanent a window that has the right id but no object does not end the search.
CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id) {
            if (CWnd* object = onlyPermanent ? FromHandlePermanent(child) : FromHandle(child))
                return object;
        }
        CWnd temporary;
        temporary.m_hWnd = child;
        CWnd* found = temporary.GetDescendantWindow(id, onlyPermanent);
        temporary.m_hWnd = nullptr;
        if (found)
            return found;
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

// Both ends of the range belong to it. 0 means that none is checked, so a group should not use 0
// as an id.
int CWnd::GetCheckedRadioButton(int first, int last) const
{
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    return 0;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

// Lets the target's update handlers set the state of each control. A child without an object is
// shown to them through one shared wrapper, so a handler must not keep m_pOther.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    CCmdUI state;
    CWnd temporary;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Labels and group boxes carry no command.
        if (id <= 0 || (::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            continue;
        CWnd* object = FromHandlePermanent(child);
        if (!object) {
            temporary.m_hWnd = child;
            object = &temporary;
        }
        state.m_nID = static_cast<UINT>(id);
        state.m_pOther = object;
        state.DoUpdate(target ? target : this, disableIfNoHandler);
    }
    // The wrapper may still hold the last child's handle, which its destructor must not see.
    temporary.m_hWnd = nullptr;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    // TRUE copies from the controls into the members and checks them, FALSE fills the controls
    // from the members. DoDataExchange does both through the same code and reports a failed check
    // by throwing CUserException. Other exceptions pass through to the caller.
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (CUserException* e) {
        // The person was told; the focus is back on the control that failed.
        e->Delete();
        return FALSE;
    }
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // The special places (&wndTop, &wndBottom...) are objects whose handle is that place.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

// A RECT has the layout of two points, so both corners are converted in a single call. This holds
// for ScreenToClient as well.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2); }

void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    RECT around{0, 0, win::ScreenSize().cx, win::ScreenSize().cy};
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred in its parent's client area, in the coordinates SetWindowPos expects for
    // it, and alternateOwner plays no part. Other windows are centred on their owner, or on the
    // screen if it is missing, hidden or minimised.
    if (GetStyle() & WS_CHILD) {
        owner = ::GetParent(m_hWnd);
        ::GetClientRect(owner, &around);
    } else if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &around);
    }
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // For an owner from 100 to 500 and a width of 200 this gives (100 + 500 - 200) / 2 = 200,
    // which leaves 100 on either side.
    int x = (around.left + around.right - width) / 2;
    int y = (around.top + around.bottom - height) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // Keeps a top-level window on the screen. The lower bound is applied last, so a window
        // wider than the screen starts at 0 and its left edge with the caption stays reachable.
        x = std::max(0, std::min<int>(x, win::ScreenSize().cx - width));
        y = std::max(0, std::min<int>(y, win::ScreenSize().cy - height));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::RedrawWindow(LPCRECT update, CRgn* updateRegion, UINT flags)
{
    return ::RedrawWindow(m_hWnd, update, updateRegion ? static_cast<HRGN>(updateRegion->m_hObject) : nullptr, flags);
}

// The device context is a system resource that must go back through ReleaseDC; the wrapper object
// is not the caller's to delete.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint) { return CDC::FromHandle(::BeginPaint(m_hWnd, paint)); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const
{
    if (!info)
        return FALSE;
    // Size and mask are set here, so the caller's values in these two fields are overwritten.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::GetScrollLimit(int bar) const
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return 0;
    // The last position at which a full page is still in view. A range of 0 to 99 with page 10
    // gives 99 - 9 = 90; page 0 gives 99. A page larger than the range would fall below the
    // minimum, which the outer max prevents.
    return std::max(info.nMin, info.nMax - std::max<int>(static_cast<int>(info.nPage) - 1, 0));
}

HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const { return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? 1 : 0)); }

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    if (!caption)
        caption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

void CWnd::WinHelp(DWORD_PTR data, UINT command)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(data, command);
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// Does not destroy or hide the window; it only asks RunModalLoop to return. The result is stored
// before the flag goes, since the loop reads it once the flag is clear.
void CWnd::EndModalLoop(int result)
{
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);  // wakes the loop should it wait
    }
}

// Runs a message loop of its own until EndModalLoop clears the flag, and then returns the result
// given there. -1 also comes back when the window vanishes or WM_QUIT arrives. Disabling the owner
// and destroying the window are not done here.
int CWnd::RunModalLoop(DWORD flags)
{
    bool idle = true;
    LONG idleCount = 0;
    // The window is shown late, when the queue is first empty or after the first message, so it
    // appears with its contents set up. A window that is visible already is left alone.
    bool showOnIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    // A copy of the handle, because the object may be deleted while messages are handled. Each
    // check of IsWindow(self) comes before members are used again, and its early return touches
    // none.
    HWND self = m_hWnd;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG peeked{};
    for (;;) {
        // Idle: show the window, tell the parent once, kick the window until it wants no more.
        while (idle && !::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            // The parent hears WM_ENTERIDLE at count 0 only, so once for each idle round, however
            // often the window itself is kicked afterwards.
            if (!(flags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(self));
            if (!::IsWindow(self))
                return -1;
            // The window answers with nonzero as long as it has more idle work. Zero, or
            // MLF_NOKICKIDLE, ends the round, and the pump below then waits for a message.
            if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        // Pumping, while messages are there.
        do {
            if (!::IsWindow(self))
                return -1;
            // Tested before pumping as well, because the loop may have been ended during idle work
            // or before it started. Pumping first could wait for a message that is not needed any
            // more.
            if (!ContinueModal())
                goto exit;
            if (!AfxPumpMessage()) {
                // WM_QUIT ends the loop and is posted again for the loop outside.
                AfxPostQuitMessage(static_cast<int>(AfxGetCurrentMessage()->wParam));
                // The flags are cleared on this way out too, so that ContinueModal no longer
                // reports a running loop.
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (!::IsWindow(self))
                return -1;
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            if (!ContinueModal())
                goto exit;
            // The same test as in CWinThread::Run: a message that may have changed something
            // starts a new idle round from 0, while paints and repeated mouse moves do not.
            if (AfxIsIdleMessage(const_cast<MSG*>(AfxGetCurrentMessage()))) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
exit:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The map has the first word. FALSE from OnWndMsg means that nobody handled the message, and
    // the window's former procedure gets it.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// For a subclassed control this is the control's own behaviour, for instance that of an edit box.
// The system's default is used only if no former procedure is known.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Uses the message as it arrived, not the arguments of the handler that calls it. A handler that
// wants to pass on changed values has to call DefWindowProc itself.
LRESULT CWnd::Default() { return DefWindowProc(t_lastSent.message, t_lastSent.wParam, t_lastSent.lParam); }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // A menu item or accelerator: a command that became disabled is not carried out.
        if (id == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = id;
        // Runs the update handler at this very moment, as the state shown in the menu may be out
        // of date. A disabled command returns TRUE, which counts as handled, so nothing else acts
        // on it.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word tells a menu from an accelerator, which is of no interest to the handlers:
        // both become CN_COMMAND.
        code = CN_COMMAND;
    } else {
        // The control hears its own notification first; what it takes, the parent never sees.
        if (ReflectLastMsg(control))
            return TRUE;
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // Reflection comes first: if the control's own object takes the notification, the parent's map
    // is not searched.
    if (ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(header->hwndFrom));
    // Packs the notification code in the low word and WM_NOTIFY in the high word, so it cannot be
    // mistaken for a WM_COMMAND code. NM_CLICK, which is -2, becomes 0x004EFFFE.
    if (OnCmdMsg(id, static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY)), &notify, nullptr))
        return TRUE;
    return mfc::detail::DefaultToolTipText(header);
}

// Called on the control's object with a message its parent received. Override it to handle the
// message in the control; TRUE keeps it from the parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    // The added base gives the reflected message a number of its own. OnWndMsg then goes straight
    // to the control's map and does not take the message for one from a child, which would reflect
    // it again.
    case WM_COMPAREITEM: return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    case WM_COMMAND:
        // Reflected entries carry id 0, since the control need not know its own id. The qualified
        // call looks at the control's own map and skips overrides of OnCmdMsg that might route the
        // command elsewhere.
        if (CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)), nullptr,
                                 nullptr)) {
            if (result)
                *result = 1;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{result, header};
        return CCmdTarget::OnCmdMsg(
            0, static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
        return FALSE;
    }
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* object = FromHandlePermanent(child);
    if (!object)
        return FALSE;
    // Hands on t_lastSent, not arguments of its own, so it must be called while the parent is
    // handling the notification concerned. A child without a permanent object gets nothing.
    return object->OnChildNotify(t_lastSent.message, t_lastSent.wParam, t_lastSent.lParam, result);
}

// Tries, in this order, commands and notifications, then the control a message concerns, then this
// window's message map. TRUE means handled, with the answer in *resultOut if that is given. After
// FALSE the caller has to run the default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* resultOut)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        result = 1;
        if (resultOut)
            *resultOut = result;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &result))
            return FALSE;
        if (resultOut)
            *resultOut = result;
        return TRUE;
    }
    // Notifications that belong to a control go to the control first.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_COMPAREITEM || message == WM_DELETEITEM) {
        // The control draws or measures itself if its object has a handler. If not, the message
        // falls through to the map below, where the parent can do it.
        if (HWND item = ItemWindow(m_hWnd, message, wParam, lParam))
            if (CWnd* object = FromHandlePermanent(item))
                if (object->OnChildNotify(message, wParam, lParam, resultOut))
                    return TRUE;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // For some of these messages lParam is the window itself, as with a dialog's own
        // background; the comparison keeps it from reflecting to itself. A control that returns no
        // brush leaves the choice to the parent's handler.
        if (CWnd* object = FromHandlePermanent(reinterpret_cast<HWND>(lParam)))
            if (object != this && object->OnChildNotify(message, wParam, lParam, &result) && result) {
                if (resultOut)
                    *resultOut = result;
                return TRUE;
            }
    } else if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam) {
        // lParam is the scroll bar control. It is null for the bars in the window's own frame,
        // which go straight to the map.
        if (CWnd* object = FromHandlePermanent(reinterpret_cast<HWND>(lParam)))
            if (object != this && object->OnChildNotify(message, wParam, lParam, resultOut))
                return TRUE;
    }

    // The map: colour messages share one entry, which learns the kind of control.
    UINT lookup = message;
    UINT ctlType = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLORMSGBOX;
        // The distance from the first colour message is the kind of control the handler is told:
        // WM_CTLCOLORSTATIC lies 6 above WM_CTLCOLORMSGBOX, and 6 is CTLCOLOR_STATIC.
        ctlType = message - WM_CTLCOLORMSGBOX;
    } else if (message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {
        lookup = WM_REFLECT_BASE + WM_CTLCOLORMSGBOX;
        ctlType = message - (WM_REFLECT_BASE + WM_CTLCOLORMSGBOX);
    }
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), lookup, 0, 0);
    if (!entry)
        return FALSE;
    const AFX_PMSG pfn = entry->pfn;
    const CPoint point(static_cast<DWORD_PTR>(lParam));
    auto window = [](WPARAM handle) { return CWnd::FromHandle(reinterpret_cast<HWND>(handle)); };
    // nSig says what the stored pointer really is, and the cast must name exactly that signature,
    // or the call goes wrong. Handlers that return nothing leave result at 0, which is then the
    // answer to the message. A new signature needs its case here.
    switch (entry->nSig) {
    case AfxSig_lwl: result = (this->*std::bit_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam); break;
    case AfxSig_vv: (this->*std::bit_cast<void (CWnd::*)()>(pfn))(); break;
    case AfxSig_bv: result = (this->*std::bit_cast<BOOL (CWnd::*)()>(pfn))(); break;
    case AfxSig_uv: result = (this->*std::bit_cast<UINT (CWnd::*)()>(pfn))(); break;
    case AfxSig_is:
        result = (this->*std::bit_cast<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_vwii:
        (this->*std::bit_cast<void (CWnd::*)(UINT, int, int)>(pfn))(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                                                                       static_cast<short>(HIWORD(lParam)));
        break;
    // The halves are widened with their sign, because coordinates can be negative: 0xFFF6 has to
    // arrive as -10 and not as 65526.
    case AfxSig_vii:
        (this->*std::bit_cast<void (CWnd::*)(int, int)>(pfn))(static_cast<short>(LOWORD(lParam)),
                                                                 static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_vwp:
    case AfxSig_vwpNC: (this->*std::bit_cast<void (CWnd::*)(UINT, CPoint)>(pfn))(static_cast<UINT>(wParam), point); break;
    case AfxSig_bwsp:
        // The wheel distance in the high word is signed as well: 0xFF88 is -120, one notch towards
        // the user.
        result = (this->*std::bit_cast<BOOL (CWnd::*)(UINT, short, CPoint)>(pfn))(
            LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
        break;
    case AfxSig_vwww:
        (this->*std::bit_cast<void (CWnd::*)(UINT, UINT, UINT)>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                         HIWORD(lParam));
        break;
    case AfxSig_vW: (this->*std::bit_cast<void (CWnd::*)(CWnd*)>(pfn))(window(wParam)); break;
    case AfxSig_bD:
        result = (this->*std::bit_cast<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_hDWw:
        result = reinterpret_cast<LRESULT>((this->*std::bit_cast<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), window(static_cast<WPARAM>(lParam)), ctlType));
        break;
    case AfxSig_hDw:
        result = reinterpret_cast<LRESULT>((this->*std::bit_cast<HBRUSH (CWnd::*)(CDC*, UINT)>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), ctlType));
        break;
    case AfxSig_vwwW:
        (this->*std::bit_cast<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(
            LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))),
            static_cast<CScrollBar*>(window(static_cast<WPARAM>(lParam))));
        break;
    case AfxSig_vww:
        (this->*std::bit_cast<void (CWnd::*)(UINT, UINT)>(pfn))(LOWORD(wParam),
                                                                   static_cast<UINT>(static_cast<short>(HIWORD(wParam))));
        break;
    case AfxSig_vw: (this->*std::bit_cast<void (CWnd::*)(UINT_PTR)>(pfn))(wParam); break;
    case AfxSig_vbw:
        (this->*std::bit_cast<void (CWnd::*)(BOOL, UINT)>(pfn))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_bWww:
        result = (this->*std::bit_cast<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(window(wParam), LOWORD(lParam),
                                                                                   HIWORD(lParam));
        break;
    case AfxSig_vOWNER:
        // Drawing and measuring share one signature code though their records differ, so the
        // message number decides which one lParam points to.
        if (message == WM_DRAWITEM)
            (this->*std::bit_cast<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pfn))(static_cast<int>(wParam),
                                                                                  reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        else
            (this->*std::bit_cast<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(pfn))(
                static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case AfxSig_vs:
        // The reflected forms have no id argument, and the message is compared with the reflection
        // base added.
        if (message == WM_REFLECT_BASE + WM_DRAWITEM)
            (this->*std::bit_cast<void (CWnd::*)(LPDRAWITEMSTRUCT)>(pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        else
            (this->*std::bit_cast<void (CWnd::*)(LPMEASUREITEMSTRUCT)>(pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case AfxSig_iis:
        result = (this->*std::bit_cast<int (CWnd::*)(int, LPCOMPAREITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_is_reflect:
        result = (this->*std::bit_cast<int (CWnd::*)(LPCOMPAREITEMSTRUCT)>(pfn))(
            reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_vwl: (this->*std::bit_cast<void (CWnd::*)(UINT, LPARAM)>(pfn))(static_cast<UINT>(wParam), lParam); break;
    case AfxSig_vMwb:
        (this->*std::bit_cast<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                                                                           LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vM:
        (this->*std::bit_cast<void (CWnd::*)(CMenu*)>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        break;
    case AfxSig_vwWb:
        (this->*std::bit_cast<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(LOWORD(wParam), window(static_cast<WPARAM>(lParam)),
                                                                          HIWORD(wParam));
        break;
    case AfxSig_vs_minmax:
        (this->*std::bit_cast<void (CWnd::*)(MINMAXINFO*)>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case AfxSig_vwW:
        (this->*std::bit_cast<void (CWnd::*)(UINT, CWnd*)>(pfn))(static_cast<UINT>(wParam), window(static_cast<WPARAM>(lParam)));
        break;
    case AfxSig_vWp: (this->*std::bit_cast<void (CWnd::*)(CWnd*, CPoint)>(pfn))(window(wParam), point); break;
    case AfxSig_vh: (this->*std::bit_cast<void (CWnd::*)(HDROP)>(pfn))(reinterpret_cast<HDROP>(wParam)); break;
    case AfxSig_iWww:
        result = (this->*std::bit_cast<int (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(window(wParam), LOWORD(lParam),
                                                                                  HIWORD(lParam));
        break;
    case AfxSig_up: result = (this->*std::bit_cast<UINT (CWnd::*)(CPoint)>(pfn))(point); break;
    case AfxSig_vb: (this->*std::bit_cast<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam)); break;
    case AfxSig_vbh:
        (this->*std::bit_cast<void (CWnd::*)(BOOL, DWORD)>(pfn))(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
        break;
    case AfxSig_vPOS: (this->*std::bit_cast<void (CWnd::*)(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case AfxSig_vwwx:
        (this->*std::bit_cast<void (CWnd::*)(UINT, UINT, HMENU)>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                                          reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_vCALC:
        (this->*std::bit_cast<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(pfn))(static_cast<BOOL>(wParam),
                                                                                 reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_bb: result = (this->*std::bit_cast<BOOL (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam)); break;
    case AfxSig_bHELPINFO:
        result = (this->*std::bit_cast<BOOL (CWnd::*)(HELPINFO*)>(pfn))(reinterpret_cast<HELPINFO*>(lParam));
        break;
    // An unknown signature counts as not handled, so the message still gets its default
    // processing.
    default: return FALSE;
    }
    if (resultOut)
        *resultOut = result;
    return TRUE;
}

// The default handlers: the window's own handling of the message being handled.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Handlers that return nothing drop the answer of the former procedure, and the sender gets 0 from
// OnWndMsg. Those with a result, such as OnEraseBkgnd, pass it on.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
UINT CWnd::OnNcHitTest(CPoint) { return static_cast<UINT>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    // A child leaves the request to its former procedure, which normally hands WM_HELP on to the
    // parent, so that it reaches the top-level window in the end.
    if (GetStyle() & WS_CHILD)
        return static_cast<BOOL>(Default());
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    // The ID_HELP command goes to the main window if it still exists, otherwise to this window
    // itself.
    const HWND asked = main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : m_hWnd;
    ::SendMessageA(asked, WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

void CWnd::OnNcDestroy()
{
    // The window goes: the default first, then the window is given back its own procedure, the
    // object lets go of it and may delete itself (PostNcDestroy). The sinks of its controls'
    // events go first.
    delete m_pCtrlCont;
    m_pCtrlCont = nullptr;
    // Noted so that it can be compared after Default. If the former procedure has put another one
    // in place meanwhile, that one is left as it is.
    const auto procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    Default();
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == procedure && m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    // Cleared only now, because Default needs it to reach the former procedure.
    m_pfnSuper = nullptr;
    Detach();
    // This has to be the last step: an override may delete the object here, and no member can be
    // used afterwards. An override of OnNcDestroy has to call this base method, or the handle
    // stays tied to the object.
    PostNcDestroy();
}

// The root of the maps for windows. A derived class without an entry for these two messages ends
// up here, and that is how the cleanup in OnNcDestroy reaches each attached object.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()
