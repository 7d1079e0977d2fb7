// "ComboBox": a selection field (an "Edit" child for CBS_SIMPLE and CBS_DROPDOWN) over a list
// that drops down as a real pop-up window ("ComboLBox"), or stays open below for CBS_SIMPLE.
//
// CBN_SELCHANGE tells only of choices the user makes (a click in the list, the arrow keys, a
// typed first letter); CB_SETCURSEL and CB_SELECTSTRING change the selection silently.
#include <algorithm>
#include <string>

#include "ControlSupport.h"
#include "ListBoxCore.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

constexpr int kEditId = 1001;  // the selection field of CBS_SIMPLE and CBS_DROPDOWN
constexpr int kListId = 1000;
constexpr int kBorder = 2;  // the sunken edge around the selection field

struct ComboState : ClassState {
    HWND edit = nullptr;
    HWND list = nullptr;
    int selection = -1;
    bool dropped = false;
    bool buttonPressed = false;
    bool focused = false;
    int dropHeight = 0;  // the height asked at creation, list included
    int fieldHeight = 0;  // 0: from the font
    int droppedWidth = 0;
    bool extendedUi = false;
    DWORD listScrollBars = 0;
};

DWORD KindOf(const Window& w) { return w.style & CBS_TYPEMASK; }
bool HasEdit(const Window& w) { return KindOf(w) == CBS_SIMPLE || KindOf(w) == CBS_DROPDOWN; }

LRESULT ToList(ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    return state.list ? SendMessageA(state.list, message, wParam, lParam) : CB_ERR;
}

int FieldHeight(Window& w, ComboState& state)
{
    return (state.fieldHeight > 0 ? state.fieldHeight : ControlFontHeight(w) + 2) + 2 * kBorder;
}

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

std::string ItemText(ComboState& state, int index)
{
    const LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void Notify(Window& w, WORD code) { NotifyParent(w, code); }

// The list tells the combo box of a choice as its owner, as on Windows, so that a program that
// subclasses the combo box hears it before the parent's CBN_SELCHANGE.
void ListSelectionChanged(Window& w, ComboState& state)
{
    const int listId = state.list ? GetDlgCtrlID(state.list) : 0;
    SendMessageA(w.handle, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(state.list));
}

// Lays out the field, the edit and the list for the current size and font.
void Layout(Window& w, ComboState& state)
{
    const RECT client = ClientArea(w);
    const int field = FieldHeight(w, state);
    if (KindOf(w) != CBS_SIMPLE && w.rect.bottom - w.rect.top != field) {
        SetWindowPos(w.handle, nullptr, 0, 0, w.rect.right - w.rect.left, field,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;  // WM_SIZE brings us back
    }
    const int buttonWidth = KindOf(w) == CBS_SIMPLE ? 0 : ButtonWidth();
    if (state.edit)
        MoveWindow(state.edit, kBorder, kBorder, std::max(0, static_cast<int>(client.right) - 2 * kBorder - buttonWidth),
                   field - 2 * kBorder, TRUE);
    if (KindOf(w) == CBS_SIMPLE && state.list)
        MoveWindow(state.list, 0, field, client.right, std::max(0, static_cast<int>(client.bottom) - field), TRUE);
}

void SetSelection(Window& w, ComboState& state, int index)
{
    const int count = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
    state.selection = (index >= 0 && index < count) ? index : -1;
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(state.selection)), 0);
    if (state.edit) {
        const std::string text = state.selection >= 0 ? ItemText(state, state.selection) : std::string();
        SetWindowTextA(state.edit, text.c_str());
        SendMessageA(state.edit, EM_SETSEL, 0, -1);
    }
    InvalidateClient(w, nullptr, true, true);
}

// A choice of the user: the selection moves and the parent hears CBN_SELCHANGE.
void Choose(Window& w, ComboState& state, int index)
{
    const int count = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    if (index == state.selection)
        return;
    const HWND handle = w.handle;
    SetSelection(w, state, index);
    if (Find(handle))
        ListSelectionChanged(w, state);
    if (Find(handle))
        Notify(w, CBN_SELCHANGE);
}

void Drop(Window& w, ComboState& state)
{
    if (state.dropped || KindOf(w) == CBS_SIMPLE || !state.list)
        return;
    const HWND handle = w.handle;
    Notify(w, CBN_DROPDOWN);
    if (!Find(handle) || !state.list)
        return;
    const RECT screen = WindowRectOnScreen(w);
    const int count = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
    const int itemHeight = static_cast<int>(ToList(state, LB_GETITEMHEIGHT, 0, 0));
    const int fieldHeight = screen.bottom - screen.top;
    int height = std::max(state.dropHeight - fieldHeight, itemHeight + 2);
    height = std::min(height, std::max(1, count) * itemHeight + 2);
    const int width = std::max(state.droppedWidth, static_cast<int>(screen.right - screen.left));
    int top = screen.bottom;
    if (top + height > win::ScreenSize().cy)
        top = std::max(0, static_cast<int>(screen.top) - height);  // no room below: it opens upwards
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(state.selection)), 0);
    SetWindowPos(state.list, HWND_TOPMOST, screen.left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    state.dropped = true;
    if (auto list = Find(state.list))
        if (auto* ls = dynamic_cast<ListState*>(list->classState.get()))
            ls->armed = false;
    SetCapture(state.list);
    InvalidateClient(w, nullptr, true, true);
}

void CloseUp(Window& w, ComboState& state, bool picked)
{
    if (!state.dropped)
        return;
    const HWND handle = w.handle;
    state.dropped = false;
    state.buttonPressed = false;
    if (GetCapture() == state.list)
        ReleaseCapture();
    ShowWindow(state.list, SW_HIDE);
    InvalidateClient(w, nullptr, true, true);
    if (picked) {
        const int index = static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
        if (index >= 0 && index != state.selection) {
            SetSelection(w, state, index);
            if (Find(handle))
                ListSelectionChanged(w, state);
            if (Find(handle))
                Notify(w, CBN_SELCHANGE);
        }
        if (Find(handle))
            Notify(w, CBN_SELENDOK);
    } else {
        ToList(state, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(state.selection)), 0);
        Notify(w, CBN_SELENDCANCEL);
    }
    if (Find(handle))
        Notify(w, CBN_CLOSEUP);
}

void KeyDown(Window& w, ComboState& state, int key, bool alt)
{
    const int count = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        state.dropped ? CloseUp(w, state, true) : Drop(w, state);
        return;
    }
    if (state.dropped && key == VK_RETURN) {
        CloseUp(w, state, true);
        return;
    }
    if (state.dropped && key == VK_ESCAPE) {
        CloseUp(w, state, false);
        return;
    }
    if (count == 0)
        return;
    const int current = state.selection;
    switch (key) {
    case VK_UP: Choose(w, state, current < 0 ? 0 : current - 1); break;
    case VK_DOWN: Choose(w, state, current + 1); break;
    case VK_PRIOR: Choose(w, state, current - 8); break;
    case VK_NEXT: Choose(w, state, current + 8); break;
    case VK_HOME:
        if (!HasEdit(w))
            Choose(w, state, 0);
        break;
    case VK_END:
        if (!HasEdit(w))
            Choose(w, state, count - 1);
        break;
    default: return;
    }
    if (state.dropped)
        ToList(state, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(state.selection)), 0);
}

void ComboBoxPaint(Window& w, ComboState& state, HDC dc)
{
    RECT r = ClientArea(w);
    const int field = FieldHeight(w, state);
    RECT frame{r.left, r.top, r.right, KindOf(w) == CBS_SIMPLE ? field : r.bottom};
    HBRUSH background = ControlColors(w, WM_CTLCOLOREDIT, dc);
    FillRect(dc, &frame, background);
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (KindOf(w) != CBS_SIMPLE) {
        RECT button{frame.right - ButtonWidth(), frame.top, frame.right, frame.bottom};
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (state.buttonPressed || state.dropped ? DFCS_PUSHED : 0u) |
                             (IsEnabled(w) ? 0u : DFCS_INACTIVE));
        frame.right = button.left;
    }
    if (HasEdit(w))
        return;  // the edit shows the text
    RECT text{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    const bool highlighted = state.focused && !state.dropped;
    if (w.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        if (w.parent) {
            const UINT itemState = (highlighted ? ODS_SELECTED | ODS_FOCUS : 0u) | ODS_COMBOBOXEDIT |
                                   (IsEnabled(w) ? 0u : ODS_DISABLED);
            DRAWITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(w.id), static_cast<UINT>(state.selection), ODA_DRAWENTIRE,
                                itemState, w.handle, dc, text,
                                static_cast<ULONG_PTR>(state.selection >= 0 ? ToList(state, LB_GETITEMDATA, state.selection, 0) : 0)};
            Send(*w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
        }
        return;
    }
    if (highlighted)
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !IsEnabled(w) ? GetSysColor(COLOR_GRAYTEXT)
                                   : highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    const std::string shown = state.selection >= 0 ? ItemText(state, state.selection) : std::string();
    RECT label{text.left + 2, text.top, text.right - 2, text.bottom};
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    if (highlighted)
        DrawFocusRect(dc, &text);
}

void Create(Window& w, ComboState& state, const CREATESTRUCTA* create)
{
    state.dropHeight = create ? create->cy : 0;
    const HWND handle = w.handle;
    DWORD listStyle = LBS_NOTIFY | WS_BORDER | state.listScrollBars;
    if (w.style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (w.style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if (w.style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    if (w.style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (w.style & CBS_DISABLENOSCROLL)
        listStyle |= LBS_DISABLENOSCROLL;
    if (KindOf(w) == CBS_SIMPLE) {
        state.list = CreateWindowExA(0, "ComboLBox", "", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, handle,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), w.instance, handle);
    } else {
        state.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle | WS_POPUP, 0, 0, 0, 0,
                                     handle, nullptr, w.instance, handle);
    }
    if (!Find(handle))
        return;
    if (HasEdit(w)) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (w.style & CBS_AUTOHSCROLL)
            editStyle |= ES_AUTOHSCROLL;
        if (w.style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (w.style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        state.edit = CreateWindowExA(0, "Edit", "", editStyle, 0, 0, 0, 0, handle,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), w.instance, nullptr);
    }
}

}  // namespace

LRESULT ComboBoxProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    ComboState& state = ControlState<ComboState>(*w);
    switch (message) {
    case WM_NCCREATE:
        // The scroll bars asked for belong to the list, not to the selection field.
        state.listScrollBars = w->style & (WS_VSCROLL | WS_HSCROLL);
        w->style &= ~(WS_VSCROLL | WS_HSCROLL);
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_CREATE: Create(*w, state, reinterpret_cast<const CREATESTRUCTA*>(lParam)); return 0;
    case WM_SIZE: Layout(*w, state); return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        for (HWND child : {state.edit, state.list})
            if (child)
                SendMessageA(child, WM_SETFONT, wParam, lParam);
        Layout(*w, state);
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateClient(*w, nullptr, true, true);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_DESTROY:
        if (state.list && KindOf(*w) != CBS_SIMPLE)
            DestroyWindow(state.list);
        state.list = nullptr;
        return 0;
    case WM_ENABLE:
        if (state.edit)
            EnableWindow(state.edit, wParam ? TRUE : FALSE);
        if (!wParam)
            CloseUp(*w, state, false);
        InvalidateClient(*w, nullptr, true, true);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { ComboBoxPaint(*w, state, dc); });
    case WM_SETTEXT:
        if (state.edit)
            return SetWindowTextA(state.edit, reinterpret_cast<const char*>(lParam));
        {
            const LRESULT index = ToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (index < 0)
                return CB_ERR;
            SetSelection(*w, state, static_cast<int>(index));
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (state.edit)
            return SendMessageA(state.edit, message, wParam, lParam);
        const std::string text = state.selection >= 0 ? ItemText(state, state.selection) : std::string();
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        w->text = text;
        return CopyWindowText(*w, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_SETFOCUS:
        if (state.edit) {
            SetFocus(state.edit);
            return 0;
        }
        state.focused = true;
        InvalidateClient(*w, nullptr, true, true);
        Notify(*w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (state.edit)
            return 0;
        state.focused = false;
        CloseUp(*w, state, false);
        InvalidateClient(*w, nullptr, true, true);
        if (Find(handle))
            Notify(*w, CBN_KILLFOCUS);
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == state.edit && state.edit) {
            switch (HIWORD(wParam)) {
            case EN_SETFOCUS:
                state.focused = true;
                SendMessageA(state.edit, EM_SETSEL, 0, -1);
                Notify(*w, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                state.focused = false;
                CloseUp(*w, state, false);
                if (Find(handle))
                    Notify(*w, CBN_KILLFOCUS);
                break;
            case EN_CHANGE: Notify(*w, CBN_EDITCHANGE); break;
            case EN_UPDATE: Notify(*w, CBN_EDITUPDATE); break;
            default: break;
            }
        }
        return 0;
    case kComboListEvent:
        if (wParam == kListPicked)
            CloseUp(*w, state, true);
        else if (wParam == kListCancelled)
            CloseUp(*w, state, false);
        else if (wParam == kListSelectionMoved && KindOf(*w) == CBS_SIMPLE)
            Choose(*w, state, static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0)));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(handle);
        if (!Find(handle))
            return 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const bool onButton = p.x >= ClientArea(*w).right - ButtonWidth();
        if (KindOf(*w) == CBS_DROPDOWNLIST || (KindOf(*w) == CBS_DROPDOWN && onButton)) {
            if (state.dropped) {
                CloseUp(*w, state, false);
            } else {
                state.buttonPressed = true;
                Drop(*w, state);
            }
        }
        return 0;
    }
    case WM_KEYDOWN: KeyDown(*w, state, static_cast<int>(wParam), false); return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            KeyDown(*w, state, static_cast<int>(wParam), true);
            return 0;
        }
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_CHAR:
        if (!state.edit && wParam >= 0x20 && wParam < 0x80) {
            const char prefix[2] = {static_cast<char>(wParam), '\0'};
            const LRESULT index = ToList(state, LB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(state.selection)),
                                         reinterpret_cast<LPARAM>(prefix));
            if (index >= 0)
                Choose(*w, state, static_cast<int>(index));
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (!state.dropped && state.focused)
            Choose(*w, state, state.selection - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (state.dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case CB_ADDSTRING: return ToList(state, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: {
        const LRESULT index = ToList(state, LB_INSERTSTRING, wParam, lParam);
        if (index >= 0 && index <= state.selection)
            ++state.selection;
        return index;
    }
    case CB_DELETESTRING: {
        const LRESULT left = ToList(state, LB_DELETESTRING, wParam, lParam);
        if (left >= 0) {
            const int index = static_cast<int>(wParam);
            if (index == state.selection)
                SetSelection(*w, state, -1);
            else if (index < state.selection)
                --state.selection;
        }
        return left;
    }
    case CB_RESETCONTENT:
        ToList(state, LB_RESETCONTENT, 0, 0);
        SetSelection(*w, state, -1);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(state, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return ToList(state, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(state, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return ToList(state, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(state, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return ToList(state, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(state, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(state, LB_GETTOPINDEX, wParam, lParam);
    case CB_SETTOPINDEX: return ToList(state, LB_SETTOPINDEX, wParam, lParam);
    case CB_SETCURSEL: {
        SetSelection(*w, state, static_cast<int>(static_cast<intptr_t>(wParam)));
        return state.selection >= 0 ? state.selection : CB_ERR;
    }
    case CB_GETCURSEL: return state.selection;
    case CB_SELECTSTRING: {
        const LRESULT index = ToList(state, LB_FINDSTRING, wParam, lParam);
        if (index < 0)
            return CB_ERR;
        SetSelection(*w, state, static_cast<int>(index));
        return index;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(*w, state);
        else
            CloseUp(*w, state, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped;
    case CB_LIMITTEXT: return state.edit ? (SendMessageA(state.edit, EM_LIMITTEXT, wParam, 0), TRUE) : CB_ERR;
    case CB_GETEDITSEL: return state.edit ? SendMessageA(state.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!state.edit)
            return CB_ERR;
        SendMessageA(state.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))),
                     static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        return TRUE;
    case CB_SETITEMHEIGHT:
        if (static_cast<intptr_t>(wParam) == -1) {
            state.fieldHeight = static_cast<int>(lParam);
            Layout(*w, state);
            return 0;
        }
        return ToList(state, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        if (static_cast<intptr_t>(wParam) == -1)
            return FieldHeight(*w, state) - 2 * kBorder;
        return ToList(state, LB_GETITEMHEIGHT, wParam, 0);
    case CB_GETDROPPEDCONTROLRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            *r = WindowRectOnScreen(*w);
            r->bottom = r->top + std::max(state.dropHeight, static_cast<int>(r->bottom - r->top));
        }
        return TRUE;
    case CB_SETEXTENDEDUI: state.extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return state.extendedUi;
    case CB_SETDROPPEDWIDTH:
    case CB_GETDROPPEDWIDTH:
        // Only a list that drops down has a width of its own: at least the combo box's.
        if (KindOf(*w) == CBS_SIMPLE)
            return CB_ERR;
        if (message == CB_SETDROPPEDWIDTH)
            state.droppedWidth = std::max(0, static_cast<int>(static_cast<intptr_t>(wParam)));
        return std::max(state.droppedWidth, static_cast<int>(w->rect.right - w->rect.left));
    case CB_GETCOMBOBOXINFO: return GetComboBoxInfo(handle, reinterpret_cast<PCOMBOBOXINFO>(lParam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORMSGBOX: {
        // The edit and the list ask their colours of the combo box's parent, as controls of it.
        LRESULT brush = w->parent ? Send(*w->parent, message, wParam, lParam) : 0;
        if (!Find(handle))
            return 0;
        return brush ? brush : reinterpret_cast<LRESULT>(DefaultControlColors(message, reinterpret_cast<HDC>(wParam)));
    }
    case CB_DIR: return ToList(state, LB_DIR, wParam, lParam);
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// The list of a combo box: a list box that hands the user's choices to its combo box.
LRESULT ComboListProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    ListState& state = ControlState<ListState>(*w);
    if (message == WM_NCCREATE)
        if (const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam))
            state.combo = static_cast<HWND>(create->lpCreateParams);
    LRESULT result = 0;
    if (HandleFontMessage(*w, message, wParam, lParam, result)) {
        if (message == WM_SETFONT)
            ListFontChanged(*w, state);
        return result;
    }
    const bool popup = (w->style & WS_POPUP) != 0;
    if (!popup) {
        // The open list of CBS_SIMPLE: every selection the user makes is the combo box's choice.
        if (message == WM_LBUTTONDBLCLK) {
            Send(state.combo, WM_COMMAND, MAKEWPARAM(static_cast<int>(w->id), LBN_DBLCLK), reinterpret_cast<LPARAM>(handle));
            return 0;
        }
        return ListMessage(*w, state, message, wParam, lParam);
    }
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool inside = Contains(ClientArea(*w), p);
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        // The item under the pointer is highlighted as the pointer moves over the open list.
        if (inside) {
            const LRESULT at = ListMessage(*w, state, LB_ITEMFROMPOINT, 0, lParam);
            if (!HIWORD(static_cast<DWORD_PTR>(at)) && static_cast<int>(LOWORD(static_cast<DWORD_PTR>(at))) != state.current) {
                state.current = state.caret = LOWORD(static_cast<DWORD_PTR>(at));
                InvalidateClient(*w, nullptr, true, true);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!inside) {
            SendMessageA(state.combo, kComboListEvent, kListCancelled, 0);
            return 0;
        }
        state.armed = true;
        state.tracking = true;
        return ListMessage(*w, state, WM_MOUSEMOVE, wParam, lParam);
    case WM_LBUTTONUP:
        if (!state.armed) {
            state.armed = true;  // the release of the press that opened the list
            return 0;
        }
        if (inside && state.tracking) {
            state.tracking = false;
            SendMessageA(state.combo, kComboListEvent, kListPicked, 0);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != handle && IsWindowVisible(handle))
            SendMessageA(state.combo, kComboListEvent, kListCancelled, 0);
        return 0;
    default: return ListMessage(*w, state, message, wParam, lParam);
    }
}

}  // namespace win::detail

using namespace win::detail;

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info)
{
    auto w = FindOrFail(combo);
    if (!w || !info || win::FoldCase(w->windowClass->name) != "COMBOBOX")
        return FALSE;
    if (info->cbSize != sizeof(COMBOBOXINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ComboState& state = ControlState<ComboState>(*w);
    const RECT client = ClientArea(*w);
    const int field = FieldHeight(*w, state);
    const int button = KindOf(*w) == CBS_SIMPLE ? 0 : ButtonWidth();
    info->rcItem = RECT{kBorder, kBorder, client.right - kBorder - button, field - kBorder};
    info->rcButton = RECT{client.right - kBorder - button, kBorder, client.right - kBorder, field - kBorder};
    info->stateButton = button == 0 ? STATE_SYSTEM_INVISIBLE : state.dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = combo;
    info->hwndItem = state.edit;
    info->hwndList = state.list;
    return TRUE;
}
