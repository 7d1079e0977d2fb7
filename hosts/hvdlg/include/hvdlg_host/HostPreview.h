// The host's own preview of an element while a dialog runs without the library's: the element's
// outline drawn by the renderer into the rectangle the dialog gave, turned as the library's
// preview first shows an element, and repainted with the window.
#pragma once

#include <vector>

#include "hvdlg_host/ElementOutline.h"
#include "win/WinTypes.h"

namespace hvdlg_host {

// Draws into `rect` of `window` from now on (a frame until an outline comes), until the window
// goes or Detach.
void AttachHostPreview(HWND window, const RECT& rect);
// Renders the outline into the preview of `window`; an empty outline leaves the frame alone.
void ShowInHostPreview(HWND window, const std::vector<OutlineBox>& outline);
void DetachHostPreview(HWND window);
bool HasHostPreview(HWND window);

}  // namespace hvdlg_host
