/*
 * Opens an edit control over a label and hands the typed text to a callback. Open edits are kept
 * in one map keyed by owner window, so an owner has at most one at a time. BeginLabelEdit ends an
 * earlier edit, creates and records the new one, then hooks its messages; EditHook turns Enter,
 * Escape and a lost focus into EndLabelEdit. That call removes the entry, reads the text, destroys
 * the window and runs the callback last.
 */
#include "LabelEdit.h"

#include <algorithm>
#include <map>

#include "ControlSupport.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"

namespace win::detail {

namespace {

struct Editor {
    HWND edit = nullptr;
    std::function<void(bool, const std::string&)> finish;
};

std::map<HWND, Editor>& Editors()
{
    static std::map<HWND, Editor> editors;
    return editors;
}

bool EditHook(HWND owner, HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_GETDLGCODE: result = DLGC_WANTALLKEYS | DLGC_HASSETSEL | DLGC_WANTCHARS; return true;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            EndLabelEdit(owner, wParam == VK_ESCAPE);
            return true;
        }
        return false;
    case WM_CHAR: return wParam == '\r' || wParam == 27;  // already taken as keys
    case WM_KILLFOCUS: EndLabelEdit(owner, false); return true;  // the edit is gone
    default: return false;
    }
}

}  // namespace

HWND BeginLabelEdit(HWND owner, const RECT& label, const std::string& text,
                    std::function<void(bool, const std::string&)> finish)
{
    // Runs the previous edit's callback, which may destroy the owner; hence the IsWindow check
    // that follows.
    EndLabelEdit(owner, false);
    if (!IsWindow(owner))
        return nullptr;
    // A little wider than the label, so that typing has room.
    HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
                                label.top, std::max<int>(label.right - label.left, 40) + 8, label.bottom - label.top,
                                owner, nullptr, nullptr, nullptr);
    if (!edit)
        return nullptr;
    SendMessageA(edit, WM_SETFONT, SendMessageA(owner, WM_GETFONT, 0, 0), FALSE);
    Editors()[owner] = Editor{edit, std::move(finish)};
    HookWindow(edit, owner, EditHook);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return edit;
}

void EndLabelEdit(HWND owner, bool cancel)
{
    auto it = Editors().find(owner);
    if (it == Editors().end())
        return;
    Editor editor = std::move(it->second);
    Editors().erase(it);  // before the edit goes: its lost focus must not end it twice
    const int length = GetWindowTextLengthA(editor.edit);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextA(editor.edit, text.data(), length + 1))));
    // Read before the window is destroyed. Focus returns to the owner only if the edit still held
    // it, so a click on another window keeps its focus there.
    const bool focused = GetFocus() == editor.edit;
    DestroyWindow(editor.edit);
    if (focused && IsWindow(owner))
        SetFocus(owner);
    // The entry is already out of the map, so the callback may open a new edit for the same owner.
    if (editor.finish)
        editor.finish(cancel, text);
}

HWND LabelEditOf(HWND owner)
{
    auto it = Editors().find(owner);
    return it == Editors().end() ? nullptr : it->second.edit;
}

}  // namespace win::detail
