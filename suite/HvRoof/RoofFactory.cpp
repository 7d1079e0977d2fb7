// Roofs built from a few values: the shed roof of the roof parameters, the barrel roof of the
// section parameters, and the roofs that tests and benchmarks start from.
#include <cmath>

#include "HvRoof/HvRoofTest.h"
#include "RoofCall.h"
#include "RoofHeap.h"
#include "RoofModel.h"

using hvroof::Address;
using hvroof::RoofCall;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kShedLength = 1000;  // cm: the plan of the shed roof of the roof parameters
constexpr double kShedDepth = 800;
constexpr double kPolygonRadius = 500;

// The level must already be allocated: AllocateFaces provides level 0 and EnsureLevels provides
// level 1. Nothing is checked here.
void SetLevel(DACH_TRAUFE& face, int32_t level, double slope, double height)
{
    face.pFlaeche[level].dNeigung = slope;
    face.pFlaeche[level].dTraufhoehe = height;
}

// Four faces over length x depth from (0, 0) counter-clockwise; each one gable level at height.
bool BuildRectangle(DACH_Struktur& roof, double length, double depth, double height, double overhang)
{
    if (!hvroof::AllocateFaces(roof, 4))
        return false;
    // Face i runs from point i to the next one and face 3 closes the plan, so edges 0 and 2 have
    // the length and edges 1 and 3 the depth.
    const double points[4][2] = {{0, 0}, {length, 0}, {length, depth}, {0, depth}};
    for (int32_t i = 0; i < 4; ++i) {
        roof.pTraufen[i].dPunktX = points[i][0];
        roof.pTraufen[i].dPunktY = points[i][1];
        roof.pTraufen[i].dUeberstand = overhang;
        SetLevel(roof.pTraufen[i], 0, 90, height);
    }
    return true;
}

// The levels are set only after EnsureLevels, which may move the level block while growing it. On
// false the face keeps the level it had.
bool TwoLevels(DACH_TRAUFE& face, double lowerSlope, double lowerHeight, double upperSlope, double upperHeight)
{
    if (!hvroof::EnsureLevels(face, 2))
        return false;
    SetLevel(face, 0, lowerSlope, lowerHeight);
    SetLevel(face, 1, upperSlope, upperHeight);
    return true;
}

bool Finite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// Builds the barrel over the roof's four plan edges from its section parameters.
bool BuildBarrel(DACH_Struktur& roof, const char*& reason)
{
    // Edge 1 of the plan runs across the barrel, so its length is the span of the arch.
    hvroof::PlanEdge across{};
    if (hvroof::UsableFaceCount(&roof) != 4 || !hvroof::EdgeOf(&roof, 1, across)) {
        reason = "not a plan of 4 edges";
        return false;
    }
    const double span = across.Length();
    const double springing = roof.dSeite1Hoehe;
    const double rise = roof.dSeite2Hoehe;
    // Finite does not cover the plan points; a NaN among them makes the span NaN, which the
    // negated comparison rejects. The rise must be at least 1 cm.
    if (!Finite({springing, rise, roof.dSeite1Ueberstand, roof.dSeite2Ueberstand, roof.dSeite3Ueberstand,
                 roof.dSeite4Ueberstand}) ||
        !(rise >= 1) || !(span > 0)) {
        reason = "section parameters out of range";
        return false;
    }
    // The arch as two chords per side: up to three quarters of the rise over the outer quarter of
    // the span, the last quarter of the rise over the inner quarter.
    const double lower = std::atan(3 * rise / span) / hvroof::kRadiansPerDegree;
    // With a span of 800 and a rise of 200, the lower chord has the tangent 600 / 800, about 36.9
    // degrees, and climbs 150 over the outer 200 cm. The upper chord has the tangent 200 / 800,
    // about 14 degrees, and climbs the last 50 over the inner 200 cm.
    const double upper = std::atan(rise / span) / hvroof::kRadiansPerDegree;
    // In face order, not in side order: sides 1 and 2 are the curved faces 0 and 2, sides 3 and 4
    // the end faces 1 and 3.
    const double overhangs[4] = {roof.dSeite1Ueberstand, roof.dSeite3Ueberstand, roof.dSeite2Ueberstand,
                                 roof.dSeite4Ueberstand};
    for (int32_t i = 0; i < 4; ++i) {
        DACH_TRAUFE& face = roof.pTraufen[i];
        face.dUeberstand = overhangs[i];
        // The even faces carry the arch and the odd ones close it as upright ends. An end that had
        // two levels goes back to one; its level block keeps its size.
        if (i % 2 == 0) {
            if (!TwoLevels(face, lower, springing, upper, springing + 0.75 * rise)) {
                reason = "out of memory";
                return false;
            }
        } else {
            face.lAnzahlNeigungen = 1;
            SetLevel(face, 0, 90, springing);
        }
    }
    roof.lDachTyp = 12;
    return true;
}

// The record itself comes from new while its arrays come from the library's heap, so Discard frees
// the content first and then deletes the record.
DACH_Struktur* NewRoof()
{
    auto* roof = new DACH_Struktur{};
    roof->generell = hvroof::CurrentSettings();
    return roof;
}

// Gives null so that a factory can clean up and report failure in one return statement.
DACH_Struktur* Discard(DACH_Struktur* roof)
{
    hvroof::FreeRoofContent(*roof);
    delete roof;
    return nullptr;
}

}  // namespace

extern "C" {

int32_t Dach32ErzeugePultDach(double slope, double height, double overhang, const DACH_GENERELLES* block,
                              DACH_Struktur* roof)
{
    // The call is logged before the arguments are looked at, so refusals show up in the log too. A
    // scripted answer also comes before the checks and leaves the roof untouched.
    RoofCall call("Dach32ErzeugePultDach", {slope, height, overhang, Address(block), Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!block || !roof)
        return call.Refuse("null argument");
    if (!Finite({slope, height, overhang}) || !hvroof::AllFinite(*block))
        return call.Refuse("non-finite value");
    // A slope of 90 is excluded because that value marks a gable level.
    if (!(slope >= 0 && slope < 90))
        return call.Refuse("slope out of range");
    *roof = DACH_Struktur{};
    roof->generell = *block;
    roof->lDachTyp = 6;
    if (!BuildRectangle(*roof, kShedLength, kShedDepth, height, overhang)) {
        hvroof::FreeRoofContent(*roof);
        return call.Refuse("out of memory");
    }
    // BuildRectangle made all four faces upright; only face 0 gets the slope, and the other three
    // remain walls.
    SetLevel(roof->pTraufen[0], 0, slope, height);
    const char* reason = nullptr;
    if (!hvroof::ComputeRoof(*roof, true, reason)) {
        hvroof::FreeRoofContent(*roof);
        return call.Refuse(reason);
    }
    return call.Return(1);
}

int32_t Dach32ErzeugeTonnendach(DACH_Struktur* roof)
{
    RoofCall call("Dach32ErzeugeTonnendach", {Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    const char* reason = nullptr;
    // Built on a copy, so that a refusal leaves the roof as it was.
    DACH_Struktur barrel{};
    if (!hvroof::CopyRoofContent(*roof, barrel))
        return call.Refuse("out of memory");
    // ComputeRoof runs only once BuildBarrel has succeeded. BuildBarrel sets the reason on each of
    // its false returns, which Refuse needs because it assigns the text to a string.
    if (!BuildBarrel(barrel, reason) || !hvroof::ComputeRoof(barrel, true, reason)) {
        hvroof::FreeRoofContent(barrel);
        return call.Refuse(reason);
    }
    // The old content goes only after the barrel has been computed. The assignment that follows
    // hands the barrel's blocks to the caller's record, so the local copy must not be freed as
    // well.
    hvroof::FreeRoofContent(*roof);
    *roof = barrel;
    // The copied dormers still point to the local record, which ends with this function, so each
    // is given the caller's record as its roof.
    for (int32_t i = 0; i < hvroof::DormerCount(roof); ++i)
        if (GAUBE* dormer = roof->pGauben->ppGauben[i])
            dormer->pDach = roof;
    return call.Return(1);
}

DACH_Struktur* HvRoofTest_MakeRectangularRoof(int32_t type, double length, double depth, double slope, double height)
{
    // The height only has to be finite and may be 0 or negative; the length and the depth must be
    // positive.
    if (type < 1 || type > 14 || !Finite({length, depth, slope, height}) || !(length > 0) || !(depth > 0) ||
        !(slope >= 0 && slope < 90))
        return nullptr;
    DACH_Struktur* roof = NewRoof();
    roof->lDachTyp = type;
    if (!BuildRectangle(*roof, length, depth, height, roof->generell.dUeberstand))
        return Discard(roof);
    DACH_TRAUFE* faces = roof->pTraufen;
    bool built = true;
    // All four faces start as gables at the given height, so a case sets only the faces that
    // differ from that.
    switch (type) {
    case 1:  // flat: every face level
        for (int32_t i = 0; i < 4; ++i)
            SetLevel(faces[i], 0, 0, height);
        break;
    case 3:  // hipped
    case 8:
    case 13:
        for (int32_t i = 0; i < 4; ++i)
            SetLevel(faces[i], 0, slope, height);
        break;
    case 5:  // half-hipped: the ends rise as gables, then slope
        SetLevel(faces[0], 0, slope, height);
        SetLevel(faces[2], 0, slope, height);
        // With a depth of 800 and a height of 250, the end faces stand upright up to 450 and slope
        // from there.
        built = TwoLevels(faces[1], 90, height, slope, height + depth / 4) &&
                TwoLevels(faces[3], 90, height, slope, height + depth / 4);
        break;
    case 6:  // shed
        SetLevel(faces[0], 0, slope, height);
        break;
    case 7:  // mansard with hips
        // Stops at the first face whose second level cannot be allocated; built then stays false
        // and the roof is discarded below.
        for (int32_t i = 0; i < 4 && built; ++i)
            built = TwoLevels(faces[i], 70, height, slope, height + 100);
        break;
    case 11:  // mansard with gables
        built = TwoLevels(faces[0], 70, height, slope, height + 100) &&
                TwoLevels(faces[2], 70, height, slope, height + 100);
        break;
    case 12:  // barrel: springing at height, rise a quarter of the depth
    {
        // BuildBarrel reads springing and rise from the section fields, so they are filled first.
        // A depth of 800 gives a rise of 200; a depth below 4 gives a rise under 1 and therefore
        // null. The slope argument has no effect for this type.
        roof->dSeite1Hoehe = height;
        roof->dSeite2Hoehe = depth / 4;
        const char* reason = nullptr;
        built = BuildBarrel(*roof, reason);
        break;
    }
    case 14:  // gable with kicked eaves: a flatter strip 30 cm high at the foot
        // A slope of 40 at height 250 becomes 20 degrees from 250 to 280 and 40 degrees above.
        built = TwoLevels(faces[0], slope / 2, height, slope, height + 30) &&
                TwoLevels(faces[2], slope / 2, height, slope, height + 30);
        break;
    default:  // 2 gable; 4, 9, 10 are shown as gable roofs
        SetLevel(faces[0], 0, slope, height);
        SetLevel(faces[2], 0, slope, height);
        break;
    }
    const char* reason = nullptr;
    // A failed build skips ComputeRoof; either failure frees the roof and gives null.
    return built && hvroof::ComputeRoof(*roof, true, reason) ? roof : Discard(roof);
}

// Both arrays must hold at least as many values as there are faces. The values themselves are not
// checked here.
DACH_Struktur* HvRoofTest_MakePolygonRoof(int32_t faces, const double* slopes, const double* heights)
{
    if (faces < 3 || !slopes || !heights)
        return nullptr;
    DACH_Struktur* roof = NewRoof();
    roof->lDachTyp = 8;
    if (!hvroof::AllocateFaces(*roof, faces))
        return Discard(roof);
    for (int32_t i = 0; i < faces; ++i) {
        // The corners run counter-clockwise like those of the rectangle, starting at (500, 0);
        // with 4 faces the next one lies at (0, 500).
        const double angle = 2 * kPi * i / faces;
        DACH_TRAUFE& face = roof->pTraufen[i];
        face.dPunktX = kPolygonRadius * std::cos(angle);
        face.dPunktY = kPolygonRadius * std::sin(angle);
        face.dUeberstand = roof->generell.dUeberstand;
        SetLevel(face, 0, slopes[i], heights[i]);
    }
    // Slopes or heights that do not compute leave the roof without edge lines, for tests of those.
    const char* reason = nullptr;
    hvroof::ComputeRoof(*roof, true, reason);
    return roof;
}

GAUBE* HvRoofTest_AddDormer(DACH_Struktur* roof, int32_t face, double position, double width)
{
    if (!roof)
        return nullptr;
    // Made with new, while the pointer array inside comes from the library's heap; FreeDormers
    // releases each in the matching way.
    if (!roof->pGauben)
        roof->pGauben = new DACH_GAUBEN{0, nullptr};
    // The old count is also the index of the new dormer's slot.
    const auto count = static_cast<size_t>(roof->pGauben->lAnzahl);
    void* block = roof->pGauben->ppGauben;
    // Works for the first dormer as well, since HeapResize allocates when the block is null. On
    // failure the existing array and count are unchanged.
    if (!hvroof::HeapResize(&block, (count + 1) * sizeof(GAUBE*)))
        return nullptr;
    roof->pGauben->ppGauben = static_cast<GAUBE**>(block);
    // Plain new, because FreeDormers releases each dormer with delete.
    auto* dormer = new GAUBE{};
    dormer->lGaubenArt = 1;
    dormer->dNeigung = 15;
    dormer->dHoehe = 120;
    dormer->dUeberstand = 20;
    dormer->dWandstaerke = 12;
    dormer->dTiefe = 150;
    dormer->dBreite = width;
    dormer->lFensterAnzahl = 1;
    dormer->bFensterMoeglich = 1;
    dormer->dFensterBreite = width / 2;
    dormer->dFensterHoehe = 80;
    dormer->dDeckungsdicke = 5;
    dormer->dKonstruktionsdicke = 15;
    dormer->pDach = roof;
    dormer->lFlaeche = face;
    dormer->dLage = position;
    // If the roof has no such face or level, the dormer is still added, with base height and roof
    // slope left at 0.
    if (const DACH_EBENE* base = hvroof::LevelAt(hvroof::FaceAt(roof, face), 0)) {
        dormer->dBasishoehe = base->dTraufhoehe;
        dormer->dDachneigung = base->dNeigung;
    }
    roof->pGauben->ppGauben[count] = dormer;
    // Raised only after the slot is filled, so the count does not cover a slot without a dormer.
    roof->pGauben->lAnzahl = static_cast<int32_t>(count + 1);
    return dormer;
}

DACH_Struktur* HvRoofTest_MakeBenchmarkRoof(int32_t dormers)
{
    constexpr int32_t kFaces = 20;
    double slopes[kFaces];
    double heights[kFaces];
    for (int32_t i = 0; i < kFaces; ++i) {
        slopes[i] = 35;
        heights[i] = 250;
    }
    DACH_Struktur* roof = HvRoofTest_MakePolygonRoof(kFaces, slopes, heights);
    hvroof::PlanEdge edge{};
    // The polygon is regular, so the length of edge 0 holds for every face: about 156.4 cm for 20
    // faces, which puts the dormers at about 78.2. Without a roof, EdgeOf returns false,
    // HvRoofTest_AddDormer returns null each time and the function ends up returning null.
    hvroof::EdgeOf(roof, 0, edge);
    // Deals the dormers out face by face; with 45 of them, faces 0 to 4 get three each and the
    // others two.
    for (int32_t i = 0; i < dormers; ++i)
        HvRoofTest_AddDormer(roof, i % kFaces, edge.Length() / 2, 60);
    return roof;
}

}  // extern "C"
