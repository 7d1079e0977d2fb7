// The host's own preview of an element while a dialog runs without the library's: a frame and the
// element's kind drawn into the rectangle the dialog gave, repainted with the window.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace hvdlg_host {

// Draws into `rect` of `window` from now on, until the window goes or Detach.
void AttachHostPreview(HWND window, const RECT& rect, const std::string& text);
void SetHostPreviewText(HWND window, const std::string& text);
void DetachHostPreview(HWND window);
// The window the host draws in now (null when none).
HWND HostPreviewWindow();

}  // namespace hvdlg_host
