// The simple shape rules behind quantities and the timber list: which roof a rectangular plan
// carries, how far each sloped face runs up and how long the ridge is.
#pragma once

#include <cstdint>

struct DACH_Struktur;

namespace hvroof {

enum class RoofForm { Other, Flat, Gable, Shed, Hipped };

struct RoofShape {
    RoofForm form = RoofForm::Other;
    double along = 0;   // cm: length of the sloped edges (gable, shed); the longer side (hipped)
    double across = 0;  // cm: the other side
    double slope = 0;   // degrees: the slope of the sloped faces of a rectangular form
};

// A rectangular plan of four faces is a flat, gable, shed or hipped roof by which of its faces are
// sloped (level-0 slope below 90): all level, two opposite, one, or all four (taken at face 0's
// slope). Anything else is Other.
RoofShape ShapeOf(const DACH_Struktur* roof);
// Horizontal distance from a sloped face's plan edge to the ridge or top edge, cm: half the width
// for gable and hipped roofs, the whole width for a shed, 0 for flat; on other plans the distance
// from the edge's middle to the centre of the plan points.
double FaceRun(const DACH_Struktur* roof, const RoofShape& shape, int32_t face);
// cm: the sloped edge's length for a gable, long side minus short side for a hipped roof, else 0.
double RidgeLength(const RoofShape& shape);
bool IsSlopedFace(const DACH_Struktur* roof, int32_t face);

}  // namespace hvroof
