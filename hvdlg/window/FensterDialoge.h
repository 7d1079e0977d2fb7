// Registers the element dialogs of this folder with the library's dialog factories: the door
// dialog, the parametric windows, the catalogue's fixed and roof windows and the light well. The
// rebate, 2D-representation and glazing-bar dialogs are sub-dialogs that their callers build.
#pragma once

namespace hvdlg {

void RegistriereFensterDialoge();

}  // namespace hvdlg
