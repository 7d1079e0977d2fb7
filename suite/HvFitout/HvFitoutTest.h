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
