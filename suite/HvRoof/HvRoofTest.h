// Test interface of HvRoof, for its own tests and for test hosts: roof factories, scripted answers
// and the log of calls.
#pragma once

#include <cstdint>

#include "HvRoof/HvRoof.h"

extern "C" {

// ---- Roof factories: records of the library, freed with Dach32FreeHandle -------------------------
// Each comes with its edge-line list built (as Dach32AusmittlungMansarddachVieleck mode 1 does).
// A rectangular plan of length x depth cm (faces 0 and 2 along the length, 1 and 3 across), from
// the point (0, 0) counter-clockwise, for roof types 1-14, overhangs of the default overhang:
//   1 flat: four faces at slope 0;  2 gable (and 4, 9, 10): faces 0 and 2 sloped, 1 and 3 gables;
//   3 hipped, 8, 13: four sloped faces;  5 half-hipped: faces 1 and 3 a gable level up to
//   height + depth / 4, then sloped;  6 shed: face 0 sloped;  7 mansard with hips: every face 70
//   degrees up to height + 100, then the slope;  11 mansard with gables: so faces 0 and 2 only;
//   12 barrel: springing at height, rise depth / 4 (Dach32ErzeugeTonnendach);  14 kicked eaves:
//   faces 0 and 2 at half the slope up to height + 30, then the slope.
// Null for another type or a size or value that is not finite and positive where it must be.
HVROOF_API DACH_Struktur* HvRoofTest_MakeRectangularRoof(int32_t type, double length, double depth, double slope,
                                                         double height);
// A type-8 roof over a regular polygon of the given number of faces (radius 500 cm), face i with
// one level of slopes[i] at heights[i]. Null for fewer than 3 faces.
HVROOF_API DACH_Struktur* HvRoofTest_MakePolygonRoof(int32_t faces, const double* slopes, const double* heights);
// Adds a dormer of kind 1 to the roof's dormer block on that face, centred at position along its
// plan edge, its base on the face's level 0. The roof owns it.
HVROOF_API GAUBE* HvRoofTest_AddDormer(DACH_Struktur* roof, int32_t face, double position, double width);
// A 20-face type-8 roof at 35 degrees carrying the given number of dormers, spread over its faces.
HVROOF_API DACH_Struktur* HvRoofTest_MakeBenchmarkRoof(int32_t dormers);

// ---- Scripted answers ---------------------------------------------------------------------------
// Queues an answer for the next call of that export (by name); answers are taken in order. A
// scripted call returns the answer and changes nothing.
HVROOF_API void HvRoofTest_ScriptAnswer(const char* function, int32_t answer);
HVROOF_API void HvRoofTest_ClearScript();
// The next DachMassenBerechnen that has no scripted answer fills these quantities and returns 1,
// whatever the roof (null forgets them).
HVROOF_API void HvRoofTest_ScriptQuantities(const DACHMASSEN* quantities);
// The next DachOcxErzeugeHolzlisteM that has no scripted answer builds this list on the library's
// heap, whatever the roof: count pieces, groupOfPiece[i] the group of piece i, groupCount names of
// 128 characters. A count of 0 or less forgets a list scripted before.
HVROOF_API void HvRoofTest_ScriptTimberList(const HOLZSTUECK* pieces, const int32_t* groupOfPiece, int32_t count,
                                            const char (*names)[128], int32_t groupCount);

// ---- Call log -------------------------------------------------------------------------------------
// The most recent 4096 calls of the exports, oldest first: the name, the arguments (pointers as their address, in
// the order of the export's parameters), the result and the reason of a refusal ("scripted" for a
// scripted answer; empty otherwise). Out-of-range indexes give null or 0.
HVROOF_API int32_t HvRoofTest_CallCount();
HVROOF_API const char* HvRoofTest_CallName(int32_t index);
HVROOF_API int32_t HvRoofTest_CallArgumentCount(int32_t index);
HVROOF_API double HvRoofTest_CallArgument(int32_t index, int32_t argument);
HVROOF_API double HvRoofTest_CallResult(int32_t index);
HVROOF_API const char* HvRoofTest_CallReason(int32_t index);
HVROOF_API void HvRoofTest_ClearLog();

}  // extern "C"
