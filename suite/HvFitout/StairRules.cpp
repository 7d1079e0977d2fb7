/*
 * Derives a stair's dependent measures from its height, step count and going, and picks steps and
 * going for a given height. MeasuresOf does the arithmetic without touching the record; Recompute
 * writes its results into the TREPPE and into the polygon or catalogue part that the kind uses.
 * ChooseOptimum sets steps and going first and ends in Recompute, so the copies agree.
 */
#include "StairRules.h"

#include <algorithm>
#include <cmath>

#include "HvFitout/HvFitout.h"

namespace hvfitout {
namespace {

constexpr float kOptimalRiser = 17.5f;       // cm, the riser the optimum aims at
constexpr float kOptimalStepMeasure = 63.f;  // cm, 2 * riser + going of a comfortable step

}  // namespace

StairMeasures MeasuresOf(float height, int32_t steps, float going)
{
    StairMeasures measures;
    // Written as !(height > 0) so that a NaN height fails too, which height <= 0 would let
    // through.
    if (steps <= 0 || !(height > 0) || !std::isfinite(height) || !std::isfinite(going))
        return measures;
    measures.riser = height / static_cast<float>(steps);
    measures.stepMeasure = 2 * measures.riser + going;
    measures.runLength = static_cast<float>(steps - 1) * going;
    return measures;
}

bool IsPolygonKind(int32_t kind) { return kind == 14 || kind == 15 || kind == 18; }

bool IsCatalogueKind(int32_t kind) { return kind == 16 || kind == 17; }

int32_t PolygonPoints(const TREPPE& stair)
{
    return std::clamp(stair.poly.lPolyPunkte, 0, kTreppePolyPunkte);
}

double PolygonLength(const TREPPE& stair)
{
    double length = 0;
    for (int32_t i = 1; i < PolygonPoints(stair); ++i)
        length += std::hypot(double(stair.poly.fPolyX[i]) - stair.poly.fPolyX[i - 1],
                             double(stair.poly.fPolyY[i]) - stair.poly.fPolyY[i - 1]);
    return length;
}

void Recompute(TREPPE& stair)
{
    const StairMeasures measures = MeasuresOf(stair.fGesamthoehe, stair.lAnzahlStufen, stair.fAuftritt);
    stair.fSteigung = measures.riser;
    stair.fSchrittmass = measures.stepMeasure;
    if (IsCatalogueKind(stair.lTreppenTyp))
        stair.katalog.fGesamthoehe = stair.fGesamthoehe;
    if (!IsPolygonKind(stair.lTreppenTyp))
        return;
    stair.poly.lPolyPunkte = PolygonPoints(stair);
    stair.poly.lObjStufen = stair.lAnzahlStufen;
    stair.poly.fObjAuftritt = stair.fAuftritt;
    stair.poly.fObjSteigung = measures.riser;
    stair.poly.fObjLauflaenge = measures.runLength;
}

bool ChooseOptimum(TREPPE& stair)
{
    const float height = stair.fGesamthoehe;
    if (!(height > 0) || !std::isfinite(height))
        return false;
    // A polygonal stair's copy asks through the object's count, the others through their own.
    int32_t steps = IsPolygonKind(stair.lTreppenTyp) ? stair.poly.lObjStufen : stair.lAnzahlStufen;
    // A height of 280 gives 280 / 17.5 = 16 steps and a going of 63 - 35 = 28. A height of 5
    // rounds to 0 steps, which max lifts to 1.
    if (steps <= 0)
        steps = std::max(1, static_cast<int32_t>(std::lround(height / kOptimalRiser)));
    const float going = kOptimalStepMeasure - 2 * (height / static_cast<float>(steps));
    // Fails from a riser of 31.5 up; nothing has been written yet, so the stair stays as it was.
    if (!(going > 0))
        return false;
    stair.lAnzahlStufen = steps;
    stair.fAuftritt = going;
    Recompute(stair);
    return true;
}

}  // namespace hvfitout
