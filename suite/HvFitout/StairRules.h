// The stair rules of the library (see HvFitout.h): derived values from height, steps and going,
// the optimum, and the plan polygon of the polygonal kinds.
#pragma once

#include <cstdint>

struct TREPPE;

namespace hvfitout {

struct StairMeasures {
    float riser = 0;        // total height / steps
    float stepMeasure = 0;  // 2 * riser + going
    float runLength = 0;    // (steps - 1) * going
};

// All zero when steps or height is not positive or a value is not finite.
StairMeasures MeasuresOf(float height, int32_t steps, float going);

// Kinds 14, 15 and 18 carry a plan polygon (one layout for all three).
bool IsPolygonKind(int32_t kind);
// Kinds 16 and 17 come from the outside maker's catalogue.
bool IsCatalogueKind(int32_t kind);
// The stair's point count limited to the places of the polygon.
int32_t PolygonPoints(const TREPPE& stair);
// Sum of the segment lengths of the open plan polygon.
double PolygonLength(const TREPPE& stair);

// Recomputes riser, step measure and, for a polygonal stair, the object's values from the
// stair's height, steps and going; clamps the point count. A catalogue stair keeps its height at
// byte 192 too.
void Recompute(TREPPE& stair);
// Chooses steps (when the stair has none) and going for its height; false for a height that is
// not positive or a riser too high for any going.
bool ChooseOptimum(TREPPE& stair);

}  // namespace hvfitout
