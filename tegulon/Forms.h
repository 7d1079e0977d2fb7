// The editor's small forms, which the program provides: each runs modally over `owner` and
// answers what the person chose.
#pragma once

#include "win/WinTypes.h"

namespace tegulon {

// The scale of an imported drawing (form frmDXFFaktor): negative when cancelled, 0 for a free
// placement, otherwise the factor.
float RunDXFFaktor(HWND owner);

// The tiling page of the room `Main::propPageElementID` (form PropPageRaum), loaded for the host's
// room dialog: its window, which the host takes in as a page.
HWND LoadPropPageRaum();
// The page's tab became the dialog's active one.
void PropPageRaumOnTabActivate();
void UnloadPropPageRaum();

}  // namespace tegulon
