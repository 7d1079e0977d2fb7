// Dialog windows: creation from templates, the dialog window procedure, modal runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

#include "../controls/ControlSupport.h"
#include "DialogState.h"
#include "PageDialog.h"
#include "DialogTemplate.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinSystem.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

constexpr SIZE kFontlessBaseUnits{6, 13};  // the units of 8-point "MS Sans Serif"
constexpr int kScreenDpi = 96;

// Messages whose dialog-procedure answer is the result itself rather than a handled flag.
bool AnswersDirectly(UINT message)
{
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == 0x0037;  // WM_QUERYDRAGICON
}

// Pixels per 4 x 8 dialog units: the whole-pixel average width of the 52 letters and the height.
SIZE BaseUnitsOf(HFONT font)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE extent{};
    const bool ok = GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kLetters, 52, &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (!ok || extent.cx < 52 || metrics.tmHeight <= 0)
        return kFontlessBaseUnits;
    return SIZE{extent.cx / 52, metrics.tmHeight};
}

HFONT FontOfTemplate(const DialogTemplate& t)
{
    const int points = t.pointSize == 0x7FFF ? 8 : t.pointSize;  // 0x7FFF: the message-box font
    return CreateFontA(-MulDiv(points, kScreenDpi, 72), 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0,
                       t.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       t.fontFace.c_str());
}

LPCSTR NameArgument(const TemplateName& name)
{
    return name.isOrdinal ? MAKEINTRESOURCEA(name.ordinal) : name.text.c_str();
}

HWND FindDefaultPushButton(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

void SaveFocus(HWND dialog, DialogState& state)
{
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus))
        state.savedFocus = focus;
}

// Gives the focus back to the control that had it when the dialog lost it. On an activation
// (`justActivate`) that is all, and the control's text keeps its selection; on WM_SETFOCUS a
// dialog without such a control gives the focus to its first tab stop or, having none, to its
// first control that can take it, as Windows does (a static too), selecting an edit's text.
void RestoreFocus(HWND dialog, DialogState& state, bool justActivate)
{
    if (IsIconic(dialog) || state.ended)
        return;
    HWND target = state.savedFocus;
    state.savedFocus = nullptr;
    if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target) || !IsWindowVisible(target)) {
        if (justActivate)
            return;
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (!target)
            target = GetNextDlgGroupItem(dialog, nullptr, FALSE);
        if (!target)
            return;
    }
    if (justActivate)
        SetFocus(target);
    else
        SetDialogFocus(dialog, target);
}

// Shows a dialog made hidden. Activating a window gives it the focus when the focus is elsewhere;
// a dialog hands that on to a control (WM_SETFOCUS), which is how one whose WM_INITDIALOG placed
// no focus gets its first tab stop focused once it is on the screen.
void ShowDialog(HWND dialog)
{
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (!IsWindow(dialog))
        return;
    HWND focus = GetFocus();
    if (GetActiveWindow() == dialog && focus != dialog && !IsChild(dialog, focus))
        SetFocus(dialog);
    if (IsWindow(dialog))
        UpdateWindow(dialog);
}

LRESULT DialogDefault(HWND dialog, Window& w, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        const RECT client = ClientArea(w);
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_SHOWWINDOW:
        if (!wParam)
            SaveFocus(dialog, state);
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(dialog, state);
        else
            RestoreFocus(dialog, state, true);
        return 0;
    case WM_SETFOCUS: RestoreFocus(dialog, state, false); return 0;
    case DM_SETDEFID: {
        const int old = state.defaultId;
        state.defaultId = static_cast<int>(wParam);
        if (HWND previous = old ? GetDlgItem(dialog, old) : nullptr)
            if (SendMessageA(previous, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                SendMessageA(previous, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (HWND next = GetDlgItem(dialog, state.defaultId))
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
                SendMessageA(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case DM_GETDEFID:
        if (state.ended)
            return 0;
        if (state.defaultId)
            return MAKELONG(static_cast<WORD>(state.defaultId), DC_HASDEFID);
        if (HWND button = FindDefaultPushButton(dialog))
            return MAKELONG(static_cast<WORD>(GetDlgCtrlID(button)), DC_HASDEFID);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (target && IsChild(dialog, target))
            SetDialogFocus(dialog, target);
        return 0;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SETFONT:
        w.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w.font);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(DefaultControlColors(message, reinterpret_cast<HDC>(wParam)));
    case WM_INITDIALOG: return 0;
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

struct Creation {
    bool modal = false;
    HWND disableOwner = nullptr;  // for a modal run: the owner to disable once the dialog exists
    bool child = false;  // a page inside another dialog, whatever frame its template asks for
};

HWND CreateDialogFromBytes(HINSTANCE instance, const void* bytes, size_t size, HWND owner, DLGPROC procedure,
                           LPARAM param, const Creation& how, std::shared_ptr<DialogState>* stateOut)
{
    DialogTemplate t;
    std::string error;
    if (!ParseDialogTemplate(bytes, size, t, error)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto state = std::make_shared<DialogState>();
    if (t.hasFont) {
        state->font = FontOfTemplate(t);
        state->baseUnits = state->font ? BaseUnitsOf(state->font) : kFontlessBaseUnits;
    }
    const SIZE units = state->baseUnits;
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (how.child) {
        style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_DISABLED | WS_VISIBLE |
                   DS_CENTER);
        style |= WS_CHILD | DS_CONTROL | WS_TABSTOP;
        exStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE);
    }
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    HMENU menu = t.menu.present ? LoadMenuA(instance, NameArgument(t.menu)) : nullptr;

    RECT frame{0, 0, MulDiv(t.cx, units.cx, 4), MulDiv(t.cy, units.cy, 8)};
    AdjustWindowRectEx(&frame, style, menu != nullptr && !(style & WS_CHILD), exStyle);
    POINT at{frame.left, frame.top};
    const SIZE outer{frame.right - frame.left, frame.bottom - frame.top};
    const SIZE screen = win::ScreenSize();
    if ((style & DS_CENTER) && !(style & WS_CHILD)) {
        at = POINT{(screen.cx - outer.cx) / 2, (screen.cy - outer.cy) / 2};
    } else {
        at.x += MulDiv(t.x, units.cx, 4);
        at.y += MulDiv(t.y, units.cy, 8);
        if (!(style & (WS_CHILD | DS_ABSALIGN)) && owner)
            ClientToScreen(owner, &at);
    }
    if (!(style & WS_CHILD)) {  // kept on the screen
        at.x = std::max(0, std::min<LONG>(at.x, screen.cx - outer.cx));
        at.y = std::max(0, std::min<LONG>(at.y, screen.cy - outer.cy));
    }
    const std::string className = t.windowClass.present && !t.windowClass.isOrdinal ? t.windowClass.text : "#32770";
    HWND dialog = CreateWindowExA(exStyle, className.c_str(), t.title.c_str(), style & ~WS_VISIBLE, at.x, at.y,
                                  outer.cx, outer.cy, owner, menu, instance, nullptr);
    if (!dialog) {
        if (menu)
            DestroyMenu(menu);
        return nullptr;
    }
    if (auto w = Find(dialog))
        w->classState = state;
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    if (how.modal && how.disableOwner && IsWindowEnabled(how.disableOwner)) {
        EnableWindow(how.disableOwner, FALSE);
        state->disabledOwner = how.disableOwner;
    }
    if (stateOut)
        *stateOut = state;
    if (state->font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);

    for (const DialogItemTemplate& item : t.items) {
        if (!IsWindow(dialog))
            return nullptr;
        // A class id in braces is an object control, made by the container window class of the
        // object layer when it is there; a dialog opens without an object that cannot be made.
        const bool object = !item.className.empty() && item.className[0] == '{';
        const std::string text = object ? item.className : (item.text.present && !item.text.isOrdinal ? item.text.text : "");
        const RECT r{MulDiv(item.x, units.cx, 4), MulDiv(item.y, units.cy, 8), MulDiv(item.cx, units.cx, 4),
                     MulDiv(item.cy, units.cy, 8)};
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, object ? "AtlAxWin" : item.className.c_str(),
                                       text.c_str(), item.style | WS_CHILD, r.left, r.top, r.right, r.bottom, dialog,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance,
                                       const_cast<void*>(item.creationData));
        if (!control) {
            if (object || (style & DS_NOFAILCREATE))
                continue;
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            if (how.modal && state->disabledOwner)
                EnableWindow(state->disabledOwner, TRUE);
            state->disabledOwner = nullptr;
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (state->font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        if (item.text.isOrdinal && win::FoldCase(item.className) == "STATIC") {
            const DWORD kind = item.style & SS_TYPEMASK;
            if (kind == SS_ICON)
                SendMessageA(control, STM_SETICON,
                             reinterpret_cast<WPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(item.text.ordinal))), 0);
            else if (kind == SS_BITMAP)
                SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP,
                             reinterpret_cast<LPARAM>(LoadBitmapA(instance, MAKEINTRESOURCEA(item.text.ordinal))));
        }
        if (!state->defaultId && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            state->defaultId = static_cast<int>(item.id);
    }
    if (!IsWindow(dialog))
        return nullptr;

    // WM_INITDIALOG answering TRUE asks for the focus on the first tab stop; FALSE leaves it where
    // the procedure put it, or nowhere. A hidden DS_CONTROL dialog (a page made for a parent that
    // shows it later) takes none.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const bool takesFocus = !(style & DS_CONTROL) || (style & WS_VISIBLE);
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog) &&
        takesFocus) {
        // WM_INITDIALOG may have changed the controls: the first tab stop is looked for again.
        HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (!focus)
            focus = GetNextDlgGroupItem(dialog, nullptr, FALSE);
        if (focus && focus != dialog)
            SetDialogFocus(dialog, focus);
        else if (!(style & WS_CHILD))
            SetFocus(dialog);
    }
    if (!IsWindow(dialog))
        return nullptr;
    if (!how.modal && (style & WS_VISIBLE) && !state->ended)
        ShowDialog(dialog);
    return IsWindow(dialog) ? dialog : nullptr;
}

bool TemplateExtent(const void* bytes, size_t& size)
{
    return bytes && (GlobalExtentOf(bytes, size) || ResourceExtentOf(bytes, size));
}

// Bytes of a template that lies in neither a resource nor a global block: the caller vouches for
// it, so it is read as far as its own header and items say.
constexpr size_t kUnboundedTemplate = std::numeric_limits<size_t>::max() / 2;

bool LoadTemplate(HINSTANCE instance, LPCSTR name, const void*& bytes, size_t& size)
{
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (!resource)
        return false;
    bytes = LockResource(LoadResource(instance, resource));
    size = SizeofResource(instance, resource);
    return bytes != nullptr;
}

INT_PTR RunDialogBox(HINSTANCE instance, const void* bytes, size_t size, HWND owner, DLGPROC procedure, LPARAM param)
{
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    std::shared_ptr<DialogState> state;
    HWND dialog = CreateDialogFromBytes(instance, bytes, size, ownerTop, procedure, param, Creation{true, ownerTop},
                                        &state);
    if (!dialog) {
        if (state && state->disabledOwner)
            EnableWindow(state->disabledOwner, TRUE);
        return -1;
    }
    INT_PTR result = -1;
    // A failure thrown out of the loop (a test driver's) must not leave the dialog behind: its
    // procedure reads data in the caller's frame, which the unwinding is about to release.
    struct Unwinding {
        HWND dialog;
        const std::shared_ptr<DialogState>& state;
        const int exceptions = std::uncaught_exceptions();
        ~Unwinding()
        {
            if (std::uncaught_exceptions() <= exceptions)
                return;
            if (state->disabledOwner) {
                EnableWindow(state->disabledOwner, TRUE);
                state->disabledOwner = nullptr;
            }
            if (IsWindow(dialog))
                DestroyWindow(dialog);
        }
    } unwinding{dialog, state};
    if (!state->ended) {
        // The dialog appears, whatever its template's WS_VISIBLE, once the messages its
        // initialisation posted are handled: the first time the queue is empty.
        const bool idleMessages = !(GetWindowLongA(dialog, GWL_STYLE) & DS_NOIDLEMSG) && ownerTop;
        bool shown = false;
        result = RunModalLoop(
            dialog, MSGF_DIALOGBOX, [dialog](MSG& message) { return IsDialogMessageA(dialog, &message) != FALSE; },
            [dialog, ownerTop, idleMessages, &shown, state] {
                if (!shown && !state->ended) {
                    shown = true;
                    ShowDialog(dialog);
                    if (!IsWindow(dialog) || state->ended)
                        return;
                }
                if (idleMessages && IsWindow(ownerTop))
                    SendMessageA(ownerTop, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            });
    }
    if (state->ended)
        result = state->result;
    if (state->disabledOwner) {
        EnableWindow(state->disabledOwner, TRUE);
        state->disabledOwner = nullptr;
    }
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

}  // namespace

namespace {

// The bytes of a template named in a module, or of one in memory.
bool LocateTemplate(HINSTANCE instance, LPCSTR name, LPCDLGTEMPLATEA indirect, const void*& bytes, size_t& size)
{
    bytes = indirect;
    size = 0;
    if (!indirect)
        return LoadTemplate(instance, name, bytes, size);
    if (!TemplateExtent(indirect, size))
        size = kUnboundedTemplate;
    return true;
}

}  // namespace

bool ReadDialogTemplate(HINSTANCE instance, LPCSTR name, LPCDLGTEMPLATEA indirect, DialogTemplate& out)
{
    const void* bytes = nullptr;
    size_t size = 0;
    std::string error;
    return LocateTemplate(instance, name, indirect, bytes, size) && ParseDialogTemplate(bytes, size, out, error);
}

HWND CreateChildDialog(HINSTANCE instance, LPCSTR name, LPCDLGTEMPLATEA indirect, HWND parent, DLGPROC procedure,
                       LPARAM param)
{
    const void* bytes = nullptr;
    size_t size = 0;
    if (!LocateTemplate(instance, name, indirect, bytes, size)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Creation how;
    how.child = true;
    return CreateDialogFromBytes(instance, bytes, size, parent, procedure, param, how, nullptr);
}

DialogState::~DialogState()
{
    if (font)
        DeleteObject(font);
}

std::shared_ptr<DialogState> ExistingDialogState(HWND dialog)
{
    auto w = Find(dialog);
    return w ? std::dynamic_pointer_cast<DialogState>(w->classState) : nullptr;
}

std::shared_ptr<DialogState> DialogStateOf(HWND dialog)
{
    auto w = Find(dialog);
    if (!w)
        return nullptr;
    auto state = std::dynamic_pointer_cast<DialogState>(w->classState);
    if (!state && !w->classState) {
        state = std::make_shared<DialogState>();
        w->classState = state;
    }
    return state;
}

namespace {

// Gives the default-button look to `framed` alone among the push buttons of `parent` and of the
// pages inside it.
void FrameDefaultButton(HWND parent, HWND framed)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            FrameDefaultButton(child, framed);
            continue;
        }
        const LRESULT childCode = SendMessageA(child, WM_GETDLGCODE, 0, 0);
        if (child != framed && (childCode & DLGC_DEFPUSHBUTTON))
            SendMessageA(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if (child == framed && (childCode & DLGC_UNDEFPUSHBUTTON))
            SendMessageA(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control)
{
    const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    if (!IsWindow(dialog) || GetFocus() != control)
        return;
    // The default-button frame follows the focus among push buttons and comes back to the
    // dialog's default button when another kind of control has the focus. A page's buttons take
    // part with those of the dialog it lies in, whose keyboard they share.
    dialog = KeyboardDialogOf(dialog);
    auto state = ExistingDialogState(dialog);
    const bool pushButton = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    HWND framed = pushButton ? control : (state && state->defaultId ? GetDlgItem(dialog, state->defaultId) : nullptr);
    FrameDefaultButton(dialog, framed);
}

}  // namespace win::detail

using namespace win::detail;

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(dialog);
    if (!w)
        return 0;
    auto state = DialogStateOf(dialog);
    if (!state)
        return DefWindowProcA(dialog, message, wParam, lParam);
    if (auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC))) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR answer = procedure(dialog, message, wParam, lParam);
        if (!Find(dialog))
            return answer;
        if (AnswersDirectly(message)) {
            if (answer || message == WM_INITDIALOG)
                return answer;
        } else if (answer) {
            return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
        }
    }
    return DialogDefault(dialog, *w, *state, message, wParam, lParam);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM param)
{
    size_t size = 0;
    if (!TemplateExtent(dialogTemplate, size))
        size = kUnboundedTemplate;
    return CreateDialogFromBytes(instance, dialogTemplate, size, owner, procedure, param, Creation{}, nullptr);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param)
{
    const void* bytes = nullptr;
    size_t size = 0;
    if (!LoadTemplate(instance, templateName, bytes, size))
        return nullptr;
    return CreateDialogFromBytes(instance, bytes, size, owner, procedure, param, Creation{}, nullptr);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM param)
{
    size_t size = 0;
    if (!TemplateExtent(dialogTemplate, size))
        size = kUnboundedTemplate;
    return RunDialogBox(instance, dialogTemplate, size, owner, procedure, param);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param)
{
    const void* bytes = nullptr;
    size_t size = 0;
    if (!LoadTemplate(instance, templateName, bytes, size))
        return -1;
    return RunDialogBox(instance, bytes, size, owner, procedure, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto state = ExistingDialogState(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    const bool wasActive = GetActiveWindow() == dialog;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (state->disabledOwner) {
        EnableWindow(state->disabledOwner, TRUE);
        state->disabledOwner = nullptr;
    }
    // The focus leaves the controls first, so that they finish their editing.
    if (IsChild(dialog, GetFocus()))
        SetFocus(dialog);
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // The activation goes back to the owner; an owner still disabled (by the caller's own modal
    // loop) is activated by the caller once it enables it, the hidden dialog active until then.
    if (wasActive && GetActiveWindow() == dialog) {
        if (!owner)
            ActivateWindow(nullptr, false);
        else if (IsWindowEnabled(owner))
            SetActiveWindow(owner);
    }
    win::EndModalLoop(dialog, result);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    auto state = ExistingDialogState(dialog);
    if (!state || !rect) {
        SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const SIZE u = state->baseUnits;
    *rect = RECT{MulDiv(rect->left, u.cx, 4), MulDiv(rect->top, u.cy, 8), MulDiv(rect->right, u.cx, 4),
                 MulDiv(rect->bottom, u.cy, 8)};
    return TRUE;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(kFontlessBaseUnits.cx, kFontlessBaseUnits.cy)); }

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    if (!IsWindow(dialog))
        return FALSE;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id >= first && id <= last)
            SendMessageA(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char text[64];
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return 0;
    GetWindowTextA(item, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated)
        *translated = TRUE;
    return negative ? static_cast<UINT>(-static_cast<int64_t>(value)) : static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}
