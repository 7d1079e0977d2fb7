// The keyboard of dialogs: tab order, groups, default and cancel buttons, access keys.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "../controls/ControlSupport.h"
#include "DialogState.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"

namespace win::detail {

namespace {

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// By the control's own style: a dialog being made is still hidden.
bool CanTakeFocus(HWND window)
{
    const DWORD style = StyleOf(window);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls of a dialog in tab order: children in z-order, the controls of a child that holds
// controls of its own (WS_EX_CONTROLPARENT) in its place.
void CollectControls(HWND parent, std::vector<HWND>& out)
{
    // Hidden and disabled controls are listed too, so callers filter for themselves. A container
    // that is hidden or disabled is listed as one control and its children are left out, which
    // keeps Tab and access keys from reaching into a page that is not shown.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && CanTakeFocus(child))
            CollectControls(child, out);
        else
            out.push_back(child);
    }
}

// The control at or above `window` that is one of the dialog's controls.
HWND ControlOf(HWND dialog, HWND window)
{
    // The climb matters for a focus inside a composite control, such as the edit of a combo box:
    // that inner window is not in the list, but its parent is. Null when the climb reaches the
    // dialog or the top without a match.
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    for (HWND w = window; w && w != dialog; w = GetParent(w))
        if (std::find(controls.begin(), controls.end(), w) != controls.end())
            return w;
    return nullptr;
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

void Command(HWND dialog, int id, HWND control)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// The dialog a control belongs to: the nearest at or above its parent, `dialog` itself or a page
// inside it.
HWND OwnDialogOf(HWND dialog, HWND control)
{
    for (HWND w = GetParent(control); w && w != dialog; w = GetParent(w))
        if (ExistingDialogState(w))
            return w;
    return dialog;
}

// Return presses the focused push button if it is enabled, else the dialog's default button, else
// IDOK. `code` is the target's WM_GETDLGCODE answer, which the caller has already asked for.
void PressEnter(HWND dialog, HWND target, LRESULT code)
{
    if (IsPushButton(code) && IsWindowEnabled(target)) {
        // A page's button presses itself in its page, whose handlers know it.
        Command(OwnDialogOf(dialog, target), GetDlgCtrlID(target), target);
        return;
    }
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // DM_GETDEFID answers with DC_HASDEFID in the high word and the id in the low word; without
    // that mark the low word is not used and IDOK is sent.
    if (HIWORD(static_cast<DWORD_PTR>(defaultId)) == DC_HASDEFID) {
        const int id = LOWORD(static_cast<DWORD_PTR>(defaultId));
        HWND button = GetDlgItem(dialog, id);
        // A default id with no control behind it is still sent, with a null control, so a dialog
        // can handle it without having a button. A disabled default button swallows the key.
        if (!button || IsWindowEnabled(button))
            Command(dialog, id, button);
        return;
    }
    Command(dialog, IDOK, GetDlgItem(dialog, IDOK));
}

void PressEscape(HWND dialog)
{
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (!cancel || IsWindowEnabled(cancel))
        Command(dialog, IDCANCEL, cancel);
}

std::string DialogNavigationTextOf(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

// An access key: the control whose label has "&key", searched from the control after the focus.
bool HandleAccessKey(HWND dialog, HWND from, unsigned key)
{
    if (key == 0)
        return false;
    // The key is matched in upper case, so s and S act alike; the mask keeps the value in the
    // unsigned char range that toupper accepts.
    key = static_cast<unsigned>(std::toupper(static_cast<int>(key & 0xFF)));
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    if (controls.empty())
        return false;
    // Starting one past the focus lets repeated presses walk through several controls with the
    // same key. With 5 controls and the focus on index 3 the search goes 4, 0, 1, 2, 3; from
    // nowhere it starts at 0.
    size_t start = 0;
    if (HWND control = ControlOf(dialog, from))
        start = static_cast<size_t>(std::find(controls.begin(), controls.end(), control) - controls.begin()) + 1;
    for (size_t n = 0; n < controls.size(); ++n) {
        HWND control = controls[(start + n) % controls.size()];
        if (!(StyleOf(control) & WS_VISIBLE))
            continue;
        const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
        // A static with SS_NOPREFIX shows its & as it is, so it has no access key. In a control
        // that also reports DLGC_BUTTON the same bit belongs to the button styles and must not be
        // read this way.
        if ((code & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX) && !(code & DLGC_BUTTON))
            continue;
        if (AccessKeyOf(DialogNavigationTextOf(control)) != key)
            continue;
        if (code & DLGC_STATIC) {
            // A label or a group box hands the key on to the control that follows it.
            for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
                if (!CanTakeFocus(next) || (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
                    continue;
                SetDialogFocus(dialog, next);
                return true;
            }
            // The key is used up even when no control after the label can take the focus.
            return true;
        }
        if (!CanTakeFocus(control))
            continue;
        if (code & DLGC_BUTTON) {
            // A push button is clicked without being given the focus here; a check box or radio
            // button gets the focus first and is then clicked.
            if (!IsPushButton(code))
                SetDialogFocus(dialog, control);
            SendMessageA(control, BM_CLICK, 0, 0);
            return true;
        }
        SetDialogFocus(dialog, control);
        return true;
    }
    return false;
}

}  // namespace

HWND KeyboardDialogOf(HWND dialog)
{
    for (;;) {
        // Both bits are needed: a popup, or a child without DS_CONTROL, keeps its own Return and
        // Escape. The loop climbs through nested pages until it meets a window that is not one.
        if ((StyleOf(dialog) & (WS_CHILD | DS_CONTROL)) != (WS_CHILD | DS_CONTROL))
            return dialog;
        HWND parent = GetParent(dialog);
        if (!parent || !ExistingDialogState(parent))
            return dialog;
        dialog = parent;
    }
}

}  // namespace win::detail

using namespace win::detail;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    auto isStop = [](HWND h) { return (StyleOf(h) & WS_TABSTOP) && CanTakeFocus(h); };
    const size_t count = controls.size();
    if (count == 0)
        return nullptr;
    // A window inside a composite control counts as its outer control. Null, or a window outside
    // the dialog, finds nothing in the list and starts the search from one end.
    HWND current = control ? ControlOf(dialog, control) : nullptr;
    auto at = std::find(controls.begin(), controls.end(), current);
    if (at == controls.end()) {
        // From nowhere: the first (or last) tab stop.
        if (previous) {
            for (size_t i = count; i-- > 0;)
                if (isStop(controls[i]))
                    return controls[i];
        } else {
            for (HWND h : controls)
                if (isStop(h))
                    return h;
        }
        return nullptr;
    }
    const size_t index = static_cast<size_t>(at - controls.begin());
    // Adding count before subtracting keeps the unsigned value from wrapping: backwards from index
    // 0 of 4, (0 + 4 - 1) % 4 is 3. The last round, n == count, comes back to the control itself.
    for (size_t n = 1; n <= count; ++n) {
        HWND candidate = controls[previous ? (index + count - n) % count : (index + n) % count];
        if (isStop(candidate))
            return candidate;
    }
    return current;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    HWND current = control ? ControlOf(dialog, control) : nullptr;
    // Groups are formed among siblings, so a control in a page moves among that page's children
    // even when the outer dialog is asked.
    HWND parent = current ? GetParent(current) : dialog;
    std::vector<HWND> siblings;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        siblings.push_back(child);
    if (siblings.empty())
        return nullptr;
    if (!current) {
        for (HWND h : siblings)
            if (CanTakeFocus(h))
                return h;
        return nullptr;
    }
    const size_t index = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), current) - siblings.begin());
    // The group: from the WS_GROUP control at or before the control up to the next WS_GROUP one.
    size_t first = index;
    // If groups start at 0 and 3 among five siblings, index 1 gives first 0 and end 3. Going
    // forward from it tries 2, then wraps to 0, and the group at 3 is not entered.
    while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP))
        --first;
    size_t end = index + 1;
    while (end < siblings.size() && !(StyleOf(siblings[end]) & WS_GROUP))
        ++end;
    const size_t size = end - first;
    for (size_t n = 1; n < size; ++n) {
        const size_t offset = index - first;
        HWND candidate = siblings[first + (previous ? (offset + size - n) % size : (offset + n) % size)];
        if (CanTakeFocus(candidate))
            return candidate;
    }
    return current;
}

// TRUE means the message was dealt with here, by dispatching it if no key rule took it, so the
// caller must not dispatch it again. FALSE leaves it to the caller, as for a message of another
// window.
BOOL IsDialogMessageA(HWND dialog, MSG* message)
{
    if (!message || !IsWindow(dialog) || !message->hwnd ||
        (message->hwnd != dialog && !IsChild(dialog, message->hwnd)))
        return FALSE;
    if (CallMsgFilterA(message, MSGF_DIALOGBOX))
        return TRUE;
    const HWND target = message->hwnd;
    switch (message->message) {
    case WM_KEYDOWN: {
        // The message goes along so that a control can answer for this very key. The reply decides
        // below whether the dialog uses the key or the control gets it through the dispatch at the
        // end.
        const LRESULT code = SendMessageA(target, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        if (code & DLGC_WANTMESSAGE)
            break;
        switch (static_cast<int>(message->wParam)) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            SendMessageA(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS)
                break;
            if (HWND next = GetNextDlgGroupItem(dialog, GetFocus(),
                                                message->wParam == VK_LEFT || message->wParam == VK_UP)) {
                // With lParam 1, wParam is the control itself; with 0, as for Tab above, it is the
                // direction.
                SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
                // An auto radio button is chosen as the arrows reach it.
                if (GetFocus() == next && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                    (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                    SendMessageA(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        case VK_ESCAPE:
        case VK_CANCEL: PressEscape(KeyboardDialogOf(dialog)); return TRUE;
        case VK_RETURN:
        case VK_EXECUTE: PressEnter(KeyboardDialogOf(dialog), target, code); return TRUE;
        default: break;
        }
        break;
    }
    case WM_CHAR: {
        const LRESULT code = SendMessageA(target, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
            break;
        if (message->wParam == '\t' && (code & DLGC_WANTTAB))
            break;
        if (HandleAccessKey(dialog, target, static_cast<unsigned>(message->wParam)))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        // With Alt down the access key is tried whatever the control wants, so it works from an
        // edit too; a key that matches nothing is dispatched.
        if (HandleAccessKey(dialog, target, static_cast<unsigned>(message->wParam)))
            return TRUE;
        break;
    default: break;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
