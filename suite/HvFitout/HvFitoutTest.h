// Test interface of HvFitout, for its own tests and for test hosts: record factories, scripted
// results and the log of calls.
#pragma once

#include <cstdint>

#include "HvFitout/HvFitout.h"

extern "C" {

// ---- Factories: records of the library's heap, freed with its free functions ---------------------
// A stair of that kind (0-18) with realistic values: height 280, 16 steps, going 28, width 90,
// both railings, derived values computed. Kinds 14, 15 and 18 get an L plan polygon
// (0,0)-(300,0)-(300,200); kinds 16 and 17 catalogue names. Null for another kind.
HVFITOUT_API TREPPE* HvFitoutTest_MakeStair(int32_t kind);
// A parametric window of kind 0-6 (4 is the light well) with every field the dialogs read filled
// and a sash: kind 0 135 x 100 cm; kind 1 120/150 high; kind 2 central 150, top light on (frame
// 10, transom 8, rise 12), base of 40 off; 3 and 6 a macro buffer (opening 125 x 100, door 215 x
// 90); 4 window and light-well keys. Null for another kind.
HVFITOUT_API FENSTERALLG* HvFitoutTest_MakeWindow(int32_t kind);
// A catalogue window (1.00 x 1.35 m) of that model file with `extraObjects` extra objects.
HVFITOUT_API FENSTERALLG* HvFitoutTest_MakeCatalogueWindow(const char* modelFile, int32_t extraObjects);
// A catalogue roof window (0.78 x 1.18 m) of that model file.
HVFITOUT_API FENSTERALLG* HvFitoutTest_MakeRoofWindow(const char* modelFile);
// A catalogue door (0.90 x 2.15 m, one left leaf) of that model file.
HVFITOUT_API TUER* HvFitoutTest_MakeDoor(const char* modelFile);
// Attaches a result of the library's heap with that many identity entries to an empty slot
// (a window's or door's pErgebnis), as a preview leaves it; null when the slot is taken.
HVFITOUT_API FENSTERERGEBNIS* HvFitoutTest_AttachResult(FENSTERERGEBNIS** slot, int32_t entries);

// A catalogue window (roofWindow 0) or roof window (1) of catalogue entry `index`, with its
// entry's defaults read back from the defaults file; null when the entry is missing.
HVFITOUT_API FENSTERALLG* HvFitoutTest_TakeFromCatalogue(int32_t roofWindow, int32_t index);
// What FensterGetAnzahlKonstFenster answers from now on; a negative count restores 5.
HVFITOUT_API void HvFitoutTest_SetConstructibleCount(int32_t count);

// ---- Scripted results ---------------------------------------------------------------------------
// The next `calls` calls of that export (by name) return `result` and change nothing.
HVFITOUT_API void HvFitoutTest_ScriptResult(const char* function, int32_t calls, double result);
HVFITOUT_API void HvFitoutTest_ClearScript();

// ---- Call log -------------------------------------------------------------------------------------
// The most recent 4096 calls of the exports, oldest first: the name, the arguments (pointers as
// their address, in the order of the export's parameters), the result and the reason of a refusal
// ("scripted" for a scripted result). Out-of-range indexes give null or 0.
HVFITOUT_API int32_t HvFitoutTest_CallCount();
HVFITOUT_API const char* HvFitoutTest_CallName(int32_t index);
HVFITOUT_API int32_t HvFitoutTest_CallArgumentCount(int32_t index);
HVFITOUT_API double HvFitoutTest_CallArgument(int32_t index, int32_t argument);
HVFITOUT_API double HvFitoutTest_CallResult(int32_t index);
HVFITOUT_API const char* HvFitoutTest_CallReason(int32_t index);
HVFITOUT_API void HvFitoutTest_ClearLog();

// Blocks of the library's heap still alive (records, buffers, results).
HVFITOUT_API int32_t HvFitoutTest_LiveBlocks();

}  // extern "C"
