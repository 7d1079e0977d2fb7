/*
 * Sorts a roof with a four-faced rectangular plan into a form and turns that form into horizontal
 * lengths. ShapeOf works from the plan edges and the level-0 slopes; its result is then passed to
 * FaceRun and RidgeLength, which rely on how it assigned along and across. The roof is only read
 * and nothing is kept between calls.
 */
#include "RoofShape.h"

#include <algorithm>
#include <cmath>

#include "HvRoof/HvRoof.h"
#include "RoofModel.h"

namespace hvroof {

bool IsSlopedFace(const DACH_Struktur* roof, int32_t face)
{
    const DACH_EBENE* level = LevelAt(FaceAt(roof, face), 0);
    return level && level->dNeigung < 90;
}

RoofShape ShapeOf(const DACH_Struktur* roof)
{
    RoofShape shape;
    PlanEdge edges[4];
    if (UsableFaceCount(roof) != 4)
        return shape;
    for (int32_t i = 0; i < 4; ++i)
        EdgeOf(roof, i, edges[i]);
    const double a = edges[0].Length();
    const double b = edges[1].Length();
    const double dot = (edges[0].x1 - edges[0].x0) * (edges[1].x1 - edges[1].x0) +
                       (edges[0].y1 - edges[0].y0) * (edges[1].y1 - edges[1].y0);
    const double tolerance = 1e-6 * (a + b);
    // The negated test also turns away NaN lengths. For a plan of 1000 by 800, opposite sides may
    // differ by 0.0018 and the dot product by 0.8 from zero.
    if (!(a > 0 && b > 0) || std::fabs(dot) > 1e-6 * a * b || std::fabs(edges[2].Length() - a) > tolerance ||
        std::fabs(edges[3].Length() - b) > tolerance)
        return shape;

    bool sloped[4];
    int32_t slopedCount = 0;
    for (int32_t i = 0; i < 4; ++i) {
        sloped[i] = IsSlopedFace(roof, i);
        slopedCount += sloped[i] ? 1 : 0;
    }
    // Reads level 0 without a null check, so it is called only for faces that IsSlopedFace has
    // accepted.
    auto slopeOf = [&](int32_t face) { return roof->pTraufen[face].pFlaeche[0].dNeigung; };
    if (slopedCount == 4) {
        bool level = true;
        for (int32_t i = 0; i < 4; ++i)
            level = level && slopeOf(i) == 0;
        shape = {level ? RoofForm::Flat : RoofForm::Hipped, std::max(a, b), std::min(a, b), slopeOf(0)};
    } else if (slopedCount == 2 && sloped[0] && sloped[2]) {
        shape = {RoofForm::Gable, a, b, slopeOf(0)};
    } else if (slopedCount == 2 && sloped[1] && sloped[3]) {
        shape = {RoofForm::Gable, b, a, slopeOf(1)};
    } else if (slopedCount == 1) {
        // Faces 0 and 2 have length a, faces 1 and 3 length b. With face 1 sloped on a 1000 by 800
        // plan, along is 800 and across 1000.
        const int32_t face = static_cast<int32_t>(std::find(sloped, sloped + 4, true) - sloped);
        shape = {RoofForm::Shed, face % 2 == 0 ? a : b, face % 2 == 0 ? b : a, slopeOf(face)};
    }
    return shape;
}

double FaceRun(const DACH_Struktur* roof, const RoofShape& shape, int32_t face)
{
    switch (shape.form) {
    case RoofForm::Flat:
        return 0;
    case RoofForm::Gable:
    case RoofForm::Hipped:
        return shape.across / 2;
    case RoofForm::Shed:
        return shape.across;
    case RoofForm::Other:
        break;
    }
    const int32_t count = UsableFaceCount(roof);
    PlanEdge edge{};
    if (count == 0 || !EdgeOf(roof, face, edge))
        return 0;
    double centreX = 0;
    double centreY = 0;
    for (int32_t i = 0; i < count; ++i) {
        centreX += roof->pTraufen[i].dPunktX / count;
        centreY += roof->pTraufen[i].dPunktY / count;
    }
    return std::hypot((edge.x0 + edge.x1) / 2 - centreX, (edge.y0 + edge.y1) / 2 - centreY);
}

double RidgeLength(const RoofShape& shape)
{
    switch (shape.form) {
    case RoofForm::Gable:
        return shape.along;
    case RoofForm::Hipped:
        // A 1000 by 800 plan leaves 200; a square one leaves 0, as its hips meet in a point.
        return shape.along - shape.across;
    default:
        return 0;
    }
}

}  // namespace hvroof
