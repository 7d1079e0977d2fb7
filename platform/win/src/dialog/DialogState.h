// What the dialog manager keeps with each dialog window, shared by its creation, its window
// procedure and its keyboard navigation.
#pragma once

#include <memory>

#include "../WindowManager.h"

namespace win::detail {

struct DialogState : ClassState {
    ~DialogState() override;

    HFONT font = nullptr;  // the template's font, made for the dialog and deleted with it
    SIZE baseUnits{6, 13};  // pixels per 4 horizontal and 8 vertical dialog units
    HWND savedFocus = nullptr;  // the control that had the focus when the dialog lost it
    int defaultId = 0;  // DM_SETDEFID, or the template's first BS_DEFPUSHBUTTON; 0 for none
    bool ended = false;  // EndDialog was called
    INT_PTR result = 0;
    HWND disabledOwner = nullptr;  // the owner a modal run disabled, until it is enabled again
};

// The dialog state of a window (made on first use for a "#32770" window that CreateWindowEx
// made); null for an invalid window.
std::shared_ptr<DialogState> DialogStateOf(HWND dialog);
// Only an existing state: null for a window that is no dialog.
std::shared_ptr<DialogState> ExistingDialogState(HWND dialog);

// The dialog whose keyboard serves `dialog`: itself, or for a page of a dialog (a DS_CONTROL child
// of another dialog) the dialog it lies in, so that Return and Escape in a page act on that
// dialog's default and cancel buttons. Tab, the arrows and the access keys stay the page's: a page
// may want them for itself.
HWND KeyboardDialogOf(HWND dialog);

// Gives a control the focus as the dialog manager does: an edit's text selected first, and the
// default-button frame following the focus between push buttons.
void SetDialogFocus(HWND dialog, HWND control);

}  // namespace win::detail
