// The engine's pointer reports and events turned into the editor's steps. The engine calls both on
// the editor's thread, from its tile window and its exports, only while the tile window exists.
#pragma once

#include <cstdint>

namespace tegulon {

// A pointer report (the engine's kind: 2 move, 3 move while tracking, 6 and 7 the left button
// down without and with tracking, 9 the left button up) at (x, y) metres. Moves within 0.005 of
// the last accepted position change nothing; the step of the current working mode runs with the
// accepted position. Kinds the engine does not define are shown to the person.
void PositionCallback(int32_t kind, float x, float y);

// The engine's event `code` with its two values; 0 except for the requests of 2006. Errors are
// shown and answered 0.
int32_t EngineEventCallback(int32_t code, int32_t a, int32_t b);

// A request (13-20 the view's toggles and the mode, 23 and 24 the chosen manufacturer and series):
// the value asked for, else 0.
int32_t HandleEngineRequest(int32_t what, int32_t value);

// Starts placing an imported sheet: its first corner (`first`) or its top-left point.
void StartSheetCornerPick(bool first);

}  // namespace tegulon
