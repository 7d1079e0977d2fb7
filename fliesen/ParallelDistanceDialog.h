// Dialog 117: the distance of a parallel guide line from its base, typed in centimetres.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

namespace fliesen {

constexpr int kParallelDistanceDialog = 117;

// Runs the dialog over `owner`. On OK the engine's parallel distance (metres) takes the typed
// value, or FLT_MAX when the text is not a number; answers IDOK, or 0 for "Annuler".
INT_PTR RunParallelDistanceDialog(HWND owner);

}  // namespace fliesen
