// What the common dialogs share with each other and with the test driver. Private to the layer.
#pragma once

#include <string>
#include <vector>

#include "win/WinCommonDialogs.h"
#include "win/WinDialog.h"

namespace win::detail {

// An empty dialog template (no items, no font) in a global memory block, so that the dialog
// manager knows its extent, for dialogs whose controls are made in code; the size is in dialog
// units.
class EmptyDialogTemplate {
public:
    EmptyDialogTemplate(DWORD style, short cx, short cy, const std::string& title);
    ~EmptyDialogTemplate();
    EmptyDialogTemplate(const EmptyDialogTemplate&) = delete;
    EmptyDialogTemplate& operator=(const EmptyDialogTemplate&) = delete;
    LPCDLGTEMPLATEA Get() const { return static_cast<LPCDLGTEMPLATEA>(m_block); }

private:
    void* m_block = nullptr;
};

// Tells the observer (the test driver) that a common dialog is open.
void AnnounceCommonDialog(HWND dialog, const CommonDialogRecord& record);

// For the driver, each a step a person could take in the dialog: the open or save dialog goes to
// the paths' folder, selects the first name (the hook hears CDN_SELCHANGE), puts every name in the
// name field and presses the OK button; the folder browser selects the folder and presses OK; the
// colour dialog takes the colour and presses OK. False when the window is no such dialog.
bool ChooseFilesIn(HWND dialog, const std::vector<std::string>& posixPaths);
bool ChooseFolderIn(HWND dialog, const std::string& posixPath);
bool ChooseColourIn(HWND dialog, COLORREF colour);

}  // namespace win::detail
