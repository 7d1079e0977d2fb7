// The editor's small forms, which the program provides: each runs modally over `owner` and
// answers what the person chose.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

namespace tegulon {

// The close prompt of the editor (form AskSave): 1 apply to the building, 2 keep working, 6 save
// to a plan file, 7 discard.
int16_t RunAskSave(HWND owner);
// The read-only properties of the tile article `fliesenId` (form FliesenProp).
void ShowFliesenProp(HWND owner, int32_t fliesenId);
// The option forms of the editor's menu: program settings (DefaultSettings), grid (Raster),
// snapping (FangenOpt), guide lines (HLinienOpt2), the selected area (Bereichsoptionen), and the
// about box (frmAbout).
void RunDefaultSettings(HWND owner);
void RunRaster(HWND owner);
void RunFangenOpt(HWND owner);
void RunHLinienOpt2(HWND owner);
void RunBereichsoptionen(HWND owner);
void RunAbout(HWND owner);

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
