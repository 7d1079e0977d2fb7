// Registers the two-quarter-turn stairs (with a landing and with winders), the helical stair and
// the access ramp with the library's dialog factories.
#pragma once

namespace hvdlg {

void RegistriereZweiViertelTreppenDialoge();

}  // namespace hvdlg
