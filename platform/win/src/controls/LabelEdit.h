// The edit a list or tree view puts over an item's label while a person renames it. Enter and
// a lost focus end it with the typed text, Escape cancels it.
#pragma once

#include <functional>
#include <string>

#include "win/WinTypes.h"

namespace win::detail {

// `finish` runs once, after the edit is gone: cancelled, or with the text typed.
HWND BeginLabelEdit(HWND owner, const RECT& label, const std::string& text,
                    std::function<void(bool cancelled, const std::string& text)> finish);
// Ends the owner's edit, if one is open.
void EndLabelEdit(HWND owner, bool cancel);
HWND LabelEditOf(HWND owner);

}  // namespace win::detail
