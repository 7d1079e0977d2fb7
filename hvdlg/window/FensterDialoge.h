// Registers the element dialogs of this folder with the library's dialog factories: the door
// dialog and the parametric windows. The rebate and 2D-representation dialogs are
// sub-dialogs that their callers build.
#pragma once

namespace hvdlg {

void RegistriereFensterDialoge();

}  // namespace hvdlg
