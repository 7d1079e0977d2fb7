// Pieces of the window and door records shared by the exports, the factories and the catalogue.
#pragma once

#include <cstdint>

#include "HvFitout/HvFitout.h"

namespace hvfitout {

// Which kind-specific head of the parameter record owns buffers.
enum class WindowHead { None, Macro, LightWell };
WindowHead HeadOf(const FENSTERALLG& window);

// A deep heap copy of a result; sets ok false when memory ran out.
FENSTERERGEBNIS* CopyResult(const FENSTERERGEBNIS* source, bool& ok);
// Frees the entries and empties the block; false when the entries are not of this heap.
bool FreeResultEntries(FENSTERERGEBNIS* result);
// Free a record and everything it owns.
void FreeWindowParts(FENSTERALLG* window);
void FreeDoorParts(TUER* door);
// Lets go of the window's renderer object, when it has one.
void FreeRenderObject(FENSTERALLG* window);

// The rule of dFensterMindestHoehe; 0 when the window has no height of its own.
double MinimumHeight(const FENSTERALLG& window);

}  // namespace hvfitout
