// The dormer dialogs of this folder, registered with the library's dialog factories.
#pragma once

#include "hvdlg/core/HvDlgApi.h"

namespace hvdlg {

// Registers the eight dormer dialogs under their dialog ids.
HVDLG_API void RegistriereGaubenDialoge();

}  // namespace hvdlg
