// Checked access to a roof's faces and levels, and its ownership (deep copy, freeing), shared by
// the library's exports.
#pragma once

#include <cstdint>

#include "HvRoof/HvRoof.h"

namespace hvroof {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Dormers of the roof's dormer block that were really allocated.
int32_t DormerCount(const DACH_Struktur* roof);

// Null for an index outside the face count or outside the face block that was really allocated.
DACH_TRAUFE* FaceAt(DACH_Struktur* roof, int32_t face);
const DACH_TRAUFE* FaceAt(const DACH_Struktur* roof, int32_t face);
// Null unless the face has 1 or 2 levels, level is below that count and the level block holds it.
DACH_EBENE* LevelAt(DACH_TRAUFE* face, int32_t level);
const DACH_EBENE* LevelAt(const DACH_TRAUFE* face, int32_t level);
// Number of faces that can be used: the count when the face block holds them all, else 0.
int32_t UsableFaceCount(const DACH_Struktur* roof);

// Copies everything source owns into target (whose own content is overwritten, not freed).
// False, with target left empty, when memory runs out or source is inconsistent.
bool CopyRoofContent(const DACH_Struktur& source, DACH_Struktur& target);
// Frees what the roof owns and clears the pointers and counts.
void FreeRoofContent(DACH_Struktur& roof);
// A new face block of count faces with one zeroed level each.
bool AllocateFaces(DACH_Struktur& roof, int32_t count);
// Makes sure the face has at least levels level records (1 or 2).
bool EnsureLevels(DACH_TRAUFE& face, int32_t levels);

// Plan edge of a face: from its point to the next face's point.
struct PlanEdge {
    double x0, y0, x1, y1;
    double Length() const;
};
bool EdgeOf(const DACH_Struktur* roof, int32_t face, PlanEdge& edge);

bool AllFinite(const DACH_GENERELLES& block);

// Checks that the roof computes (at least 3 faces, finite values, slopes in [0, 90], an upper level
// at least 1 cm above the lower) and, when asked, rebuilds its edge-line list: an eaves line for
// every sloped face and a kick-eaves line for every face with a break, one point per face at its
// level-0 height. Polls the cancel box over more than 50 faces; on failure the roof is unchanged.
bool ComputeRoof(DACH_Struktur& roof, bool rebuildEdgeLines, const char*& reason);

// The general roof settings as they stand (Dach32SetzeGenerelles).
const DACH_GENERELLES& CurrentSettings();

}  // namespace hvroof
