// Dialogs that live inside another dialog as its pages (property sheet pages).
#pragma once

#include "DialogTemplate.h"
#include "win/WinDialog.h"

namespace win::detail {

// The template named in a module, or the one in memory when `indirect` is given.
bool ReadDialogTemplate(HINSTANCE instance, LPCSTR name, LPCDLGTEMPLATEA indirect, DialogTemplate& out);
// A child dialog of `parent` from that template: the template's frame, caption and popup styles
// give way to WS_CHILD and DS_CONTROL, and it starts hidden.
HWND CreateChildDialog(HINSTANCE instance, LPCSTR name, LPCDLGTEMPLATEA indirect, HWND parent, DLGPROC procedure,
                       LPARAM param);

}  // namespace win::detail
