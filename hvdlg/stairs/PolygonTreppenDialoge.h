// Registers the stairs laid along a plan polygon (polygonal winder stairs of concrete and wood)
// and the extra stair model with the library's dialog factories.
#pragma once

namespace hvdlg {

void RegistrierePolygonTreppenDialoge();

}  // namespace hvdlg
