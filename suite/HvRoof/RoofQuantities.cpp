// Quantities of a roof: eaves, verge, ridge, hip and valley lengths and the covering area, for the
// roof and its dormers, measured over the plan (overhangs are not counted).
#include <cmath>
#include <cstring>

#include <optional>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "RoofCall.h"
#include "RoofCancel.h"
#include "RoofHeap.h"
#include "RoofModel.h"
#include "RoofShape.h"

using hvroof::Address;
using hvroof::RoofCall;
using hvroof::RoofForm;

namespace {

// Lengths are divided by this once and areas twice, so 250 cm become 2.5 m and 10,000 cm² become 1
// m².
constexpr double kCentimetresPerMetre = 100;

// The roof's own group, in cm and cm².
bool RoofGroup(const DACH_Struktur* roof, DACHMASSEN_GRUPPE& group)
{
    const int32_t count = hvroof::UsableFaceCount(roof);
    double slopedEaves = 0;
    double slopeSum = 0;
    int32_t slopedFaces = 0;
    double planArea = 0;  // twice the signed area, by the shoelace formula
    // The work returns true for each face, so a false result here can only mean that the user
    // cancelled. The loop adds up what the Other form needs, while the remaining forms are
    // computed from the shape alone.
    const bool completed = hvroof::RunPerFace(count, false, "Calcul des métrés...", [&](int32_t i) {
        hvroof::PlanEdge edge{};
        hvroof::EdgeOf(roof, i, edge);
        // For the plan (0,0), (1000,0), (1000,800), (0,800) the four terms are 0, 800000, 800000
        // and 0. Their sum of 1600000 is halved below to 800000 cm². The absolute value taken
        // there makes the direction in which the plan is drawn irrelevant.
        planArea += edge.x0 * edge.y1 - edge.x1 * edge.y0;
        if (hvroof::IsSlopedFace(roof, i)) {
            slopedEaves += edge.Length();
            slopeSum += roof->pTraufen[i].pFlaeche[0].dNeigung;
            ++slopedFaces;
        }
        return true;
    });
    if (!completed)
        return false;
    planArea = std::fabs(planArea) / 2;

    const hvroof::RoofShape shape = hvroof::ShapeOf(roof);
    const double a = shape.along;
    const double b = shape.across;
    const double slope = shape.slope * hvroof::kRadiansPerDegree;
    group = {};
    // Lengths and areas in the plan are divided by the cosine of the slope to get their true size
    // along the roof. Fields a case does not set stay 0 from the reset above.
    switch (shape.form) {
    case RoofForm::Flat:
        group.dTraufen = 2 * (a + b);
        group.dDeckung = a * b;
        break;
    // Each of the two gable ends has two verges that run over half the width. With a = 1000, b =
    // 800 and 45 degrees that gives 4 * 400 / 0.7071 = 2263 cm of verge, a ridge of 1000 cm and a
    // covering of about 1131371 cm².
    case RoofForm::Gable:
        group.dTraufen = 2 * a;
        group.dUeberstaende = 4 * (b / 2) / std::cos(slope);
        group.dFirste = a;
        group.dDeckung = a * b / std::cos(slope);
        break;
    // A single slope spans the whole width, so there is one eaves and one verge of b / cos at each
    // end.
    case RoofForm::Shed:
        group.dTraufen = a;
        group.dUeberstaende = 2 * b / std::cos(slope);
        group.dDeckung = a * b / std::cos(slope);
        break;
    // A hip is the space diagonal over a square of side run, rising by run * tan. With a = 1000, b
    // = 800 and 45 degrees, run is 400 and one hip is sqrt(480000) = 693 cm, so the four give 2771
    // cm. The ridge is what remains of the length, here 200 cm, and 0 for a square plan.
    case RoofForm::Hipped: {
        const double run = b / 2;
        group.dTraufen = 2 * (a + b);
        group.dFirste = a - b;
        group.dGrate = 4 * std::sqrt(2 * run * run + std::pow(run * std::tan(slope), 2));
        group.dDeckung = a * b / std::cos(slope);
        break;
    }
    // Without a closed formula the covering is the plan area divided by the cosine of the mean
    // slope, where each sloped face counts the same whatever its size. The check for sloped faces
    // avoids a division by zero.
    case RoofForm::Other:
        group.dTraufen = slopedEaves;
        if (slopedFaces > 0)
            group.dDeckung = planArea / std::cos(slopeSum / slopedFaces * hvroof::kRadiansPerDegree);
        break;
    }
    return true;
}

// Converts the group in place, so it must run exactly once per group. False means that some value
// is infinite or NaN after the conversion.
bool ToMetres(DACHMASSEN_GRUPPE& group)
{
    double* lengths[] = {&group.dTraufen, &group.dUeberstaende, &group.dFirste, &group.dGrate, &group.dKehlen};
    for (double* length : lengths)
        *length /= kCentimetresPerMetre;
    group.dDeckung /= kCentimetresPerMetre * kCentimetresPerMetre;
    const double values[] = {group.dTraufen, group.dUeberstaende, group.dFirste, group.dGrate, group.dKehlen,
                             group.dDeckung};
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// Holds one prepared result for the next DachMassenBerechnen call that has somewhere to write it.
std::optional<DACHMASSEN>& ScriptedQuantities()
{
    static std::optional<DACHMASSEN> quantities;
    return quantities;
}

}  // namespace

extern "C" {

void HvRoofTest_ScriptQuantities(const DACHMASSEN* quantities)
{
    if (quantities)
        ScriptedQuantities() = *quantities;
    else
        ScriptedQuantities().reset();
}

void DachMassenInit(DACHMASSEN* quantities)
{
    RoofCall call("DachMassenInit", {Address(quantities)});
    if (quantities)
        *quantities = DACHMASSEN{};
}

int32_t DachMassenBerechnen(const DACH_Struktur* roof, DACHMASSEN* quantities)
{
    RoofCall call("DachMassenBerechnen", {Address(roof), Address(quantities)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    // This comes before the checks of the roof, so a prepared result is delivered even for a null
    // roof. It is used up here, and the next call computes again.
    if (ScriptedQuantities() && quantities) {
        *quantities = *ScriptedQuantities();
        ScriptedQuantities().reset();
        return call.Return(1);
    }
    if (!roof || !quantities)
        return call.Refuse("null argument");
    if (hvroof::UsableFaceCount(roof) < 3)
        return call.Refuse("fewer than 3 faces");
    // The result is built aside and copied out only at the end, so a refused call leaves the
    // caller's record untouched.
    DACHMASSEN result{};
    if (!RoofGroup(roof, result.dach))
        return call.Refuse("cancelled");
    // Dormers: the eaves along their fronts and the covering of width x depth.
    for (int32_t i = 0; i < hvroof::DormerCount(roof); ++i)
        if (const GAUBE* dormer = roof->pGauben->ppGauben[i]) {
            result.gauben.dTraufen += dormer->dBreite;
            result.gauben.dDeckung += dormer->dBreite * dormer->dTiefe;
        }
    // Both groups are converted before they are added, so the totals below are already in metres
    // and square metres.
    if (!ToMetres(result.dach) || !ToMetres(result.gauben))
        return call.Refuse("non-finite value");
    result.gesamt.dTraufen = result.dach.dTraufen + result.gauben.dTraufen;
    result.gesamt.dUeberstaende = result.dach.dUeberstaende + result.gauben.dUeberstaende;
    result.gesamt.dFirste = result.dach.dFirste + result.gauben.dFirste;
    result.gesamt.dGrate = result.dach.dGrate + result.gauben.dGrate;
    result.gesamt.dKehlen = result.dach.dKehlen + result.gauben.dKehlen;
    result.gesamt.dDeckung = result.dach.dDeckung + result.gauben.dDeckung;
    *quantities = result;
    return call.Return(1);
}

}  // extern "C"
