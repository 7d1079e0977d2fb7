// The descriptors of the stairs laid along a plan polygon (the polygonal winder stairs of concrete
// and of wood) and of the extra stair model: the frame runs them like the others.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"

namespace hvdlg {

// The descriptor of dialog 215, 217 or 275; null for another id.
HVDLG_API const TreppenBeschreibung* PolygonTreppenBeschreibungVon(int32_t dialogId);

}  // namespace hvdlg
