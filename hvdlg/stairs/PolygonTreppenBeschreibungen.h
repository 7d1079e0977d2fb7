// The descriptors of the stairs laid along a plan polygon (the polygonal winder stairs of concrete
// and of wood) and of the extra stair model: the frame runs them like the others.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"

namespace hvdlg {

// The three descriptors in dialog-id order (215, 217, 275), and the one of a dialog id (null for
// another id).
HVDLG_API const std::vector<const TreppenBeschreibung*>& PolygonTreppenBeschreibungen();
HVDLG_API const TreppenBeschreibung* PolygonTreppenBeschreibungVon(int32_t dialogId);

}  // namespace hvdlg
