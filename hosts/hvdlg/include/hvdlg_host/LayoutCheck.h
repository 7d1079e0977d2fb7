// What a person would find wrong in the layout of a dialog as it shows: a text cut by its
// control, a control over the border of a group or a drawn frame, labels one above the other whose
// texts touch, a combo box whose closed field shows two entries alike, a list narrower than its
// entries. Measured with the fonts and the
// control metrics the window system draws with.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace hvdlg_host {

// One line per fault of the dialog's visible controls (tab pages included), naming the dialog,
// the control by id and text, and what is wrong.
std::vector<std::string> CheckLayout(HWND dialog, const std::string& dialogName);

}  // namespace hvdlg_host
