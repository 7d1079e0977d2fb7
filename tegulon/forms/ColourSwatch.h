// The colour swatches of the option forms and the colour dialog that changes them.
#pragma once

#include "win/WinTypes.h"

namespace tegulon {

// A control's rectangle in the form's client coordinates.
RECT ControlRect(HWND form, int id);
// Fills the rectangle of the control `id` (a hidden placeholder) with the colour.
void PaintSwatch(HWND form, HDC dc, int id, COLORREF colour);
// The colour dialog titled `title`, starting from `colour`; false, with `colour` as it was, when
// the person cancels.
bool ChooseTitledColour(HWND owner, const char* title, COLORREF& colour);

}  // namespace tegulon
