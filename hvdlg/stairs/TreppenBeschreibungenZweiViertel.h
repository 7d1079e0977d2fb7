// The descriptors of the two-quarter-turn stairs (with a landing and with winders), the helical
// stair and the access ramp, all run by the stair frame.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"

namespace hvdlg {

// The six descriptors, in dialog-id order, and the one of a dialog id (null for another id).
HVDLG_API const std::vector<const TreppenBeschreibung*>& ZweiViertelWendelRampeBeschreibungen();
HVDLG_API const TreppenBeschreibung* ZweiViertelWendelRampeBeschreibungVon(int32_t dialogId);

}  // namespace hvdlg
