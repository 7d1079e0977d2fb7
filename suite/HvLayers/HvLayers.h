// HvLayers: the drawing import of the suite. Reads the polylines of an ASCII DXF file and hands
// them to the caller in arrays it sizes from an information record.
//
// One drawing per process: ImportReReadAFile replaces it, ImportReset forgets it. The calls may
// come from any thread; they take turns.
//
// A caller asks for the record, allocates the arrays it describes and has them filled:
//
//     ImportReset();
//     HvLayersImportInfo info;
//     if (ImportReReadAFile(path, 0) && ImportGetInfo(&info)) {
//         float* points = new float[info.lPunktWerte];        // x, y, x, y, ...
//         int32_t* indices = new int32_t[info.lIndexWerte];    // s, e per polyline
//         ImportGetLines(points, indices, nullptr);            // the third array is always empty
//     }
//
// A polyline's pair (s, e) holds positions in the point array: s that of its first point's x, e
// that of its last point's x, so its points are those at s, s + 2, ..., e. A closed polyline
// repeats its first point at its end.
#pragma once

#include <cstddef>
#include <cstdint>

#define HVLAYERS_API __attribute__((visibility("default")))

extern "C" {

// 32 bytes, no pointers: callers address it by offset.
struct HvLayersImportInfo {
    int32_t lPunktWerte;   // number of point values, two per point
    int32_t lIndexWerte;   // number of index values, two per polyline
    int32_t lDritteWerte;  // number of 20-byte elements of the third array: always 0
    int32_t lReserviert;   // 0
    float fMinX, fMaxX, fMinY, fMaxY;  // extent of every point handed out; 0 without points
};
static_assert(sizeof(HvLayersImportInfo) == 32);
static_assert(offsetof(HvLayersImportInfo, lPunktWerte) == 0);
static_assert(offsetof(HvLayersImportInfo, lIndexWerte) == 4);
static_assert(offsetof(HvLayersImportInfo, lDritteWerte) == 8);
static_assert(offsetof(HvLayersImportInfo, lReserviert) == 12);
static_assert(offsetof(HvLayersImportInfo, fMinX) == 16);
static_assert(offsetof(HvLayersImportInfo, fMaxX) == 20);
static_assert(offsetof(HvLayersImportInfo, fMinY) == 24);
static_assert(offsetof(HvLayersImportInfo, fMaxY) == 28);

// Forgets the drawing read before.
HVLAYERS_API void ImportReset();
// Reads the DXF file at a Windows path in place of the drawing held. `flag` is not used (callers
// pass 0). Nonzero on success, also for a drawing without polylines; 0 for a file that cannot be
// read or is not a well-formed ASCII DXF file, and then no drawing is held.
HVLAYERS_API int32_t ImportReReadAFile(const char* path, int32_t flag);
// Fills the record of the drawing held; 0 (the record untouched) when none is held or info is null.
HVLAYERS_API int32_t ImportGetInfo(HvLayersImportInfo* info);
// Copies the drawing into arrays of the record's sizes. 0, writing nothing, when no drawing is held
// or an array is null while its count is not 0. `third` is never written (its count is 0).
HVLAYERS_API int32_t ImportGetLines(float* points, int32_t* indices, void* third);

}  // extern "C"
