// Registers the stair dialogs of this folder with the library's dialog factories: the straight,
// radiating quarter-turn, quarter-turn-with-landing and quarter-turn winder stairs.
#pragma once

namespace hvdlg {

void RegistriereTreppenDialoge();

}  // namespace hvdlg
