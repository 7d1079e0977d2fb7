// Questions about a roof's faces and eaves, the checks of a roof and its dormers, and eaves shifts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "RoofCall.h"
#include "RoofCancel.h"
#include "RoofHeap.h"
#include "RoofModel.h"

using hvroof::Address;
using hvroof::DormerCount;
using hvroof::FaceAt;
using hvroof::LevelAt;
using hvroof::RoofCall;

namespace {

// The comparison is strict and works both ways: 250.005 counts as the same height as 250, while
// 250.01 does not.
constexpr double kSameHeight = 0.006;     // cm: two eaves at the same height
constexpr double kMinimumBreakRise = 1.0; // cm: an upper level starts at least this far above the lower
// The functions that take an edge index serve the section dialogs, whose plan has four edges.
constexpr int32_t kSectionEdges = 4;

// The slope is in degrees. A face at 90 or more is a vertical gable wall and has no eaves, so the
// eaves queries and the eaves lines of ComputeRoof leave it out.
bool IsGable(double slope) { return slope >= 90.0; }

// Eaves height of a face: its level-0 reference height, which already lies the covering thickness
// below the eaves line the dialogs show. False for a gable or a face without a usable level.
bool EavesHeightOf(const DACH_Struktur* roof, int32_t faceIndex, double& height)
{
    const DACH_EBENE* level = LevelAt(FaceAt(roof, faceIndex), 0);
    if (!level || IsGable(level->dNeigung))
        return false;
    height = level->dTraufhoehe;
    return true;
}

// A gable does not match at any height, and a NaN height matches nothing because the comparison is
// then false.
bool EavesAt(const DACH_Struktur* roof, int32_t faceIndex, double height)
{
    double eaves = 0;
    return EavesHeightOf(roof, faceIndex, eaves) && std::fabs(eaves - height) < kSameHeight;
}

// The parts of E = tCon / cos n + tCov + h - (a + overhang) * tan n that do not depend on h.
bool EavesTerms(const DACH_Struktur* roof, int32_t faceIndex, double& offset, const char*& reason)
{
    // A null roof is let through here on purpose: the level lookup below then reports it as a null
    // record and not as a plan with too few edges.
    if (roof && hvroof::UsableFaceCount(roof) < kSectionEdges) {
        reason = "fewer than 4 plan edges";
        return false;
    }
    const DACH_TRAUFE* face = FaceAt(roof, faceIndex);
    const DACH_EBENE* level = LevelAt(face, 0);
    if (!level) {
        reason = roof ? "no such face" : "null record";
        return false;
    }
    const double slope = level->dNeigung * hvroof::kRadiansPerDegree;
    // At 90 degrees the cosine is practically zero, so the division and the tangent below would
    // give huge meaningless numbers.
    if (std::fabs(std::cos(slope)) <= 1e-6) {
        reason = "vertical face";
        return false;
    }
    // The thicknesses come from the roof's own block, not from the current general settings, so a
    // later Dach32SetzeGenerelles does not alter the answer for this roof.
    const DACH_GENERELLES& block = roof->generell;
    // Example: with a construction of 20, a covering of 8, a + overhang = 50 and 45 degrees, the
    // offset is 28.28 + 8 - 50 = -13.72. A knee wall of 100 then puts the eaves at 86.28. The four
    // height functions below all rest on this value and must keep using the same one to stay
    // consistent with each other.
    offset = block.dKonstruktionsdicke / std::cos(slope) + block.dDeckungsdicke -
             (block.dDrempelAbstand + face->dUeberstand) * std::tan(slope);
    if (!std::isfinite(offset)) {
        reason = "non-finite value";
        return false;
    }
    return true;
}

// The dormer's position is its centre, measured along the face's plan edge from the start point.
// On an edge of 1000, a dormer 200 wide fits at position 100, where it covers 0 to 200, but not at
// 950, where it would end at 1050. The tiny tolerance keeps rounding from rejecting a dormer that
// ends exactly at a corner.
bool DormerInsideFace(const DACH_Struktur* roof, const GAUBE& dormer)
{
    hvroof::PlanEdge edge{};
    if (!hvroof::EdgeOf(roof, dormer.lFlaeche, edge))
        return false;
    const double half = dormer.dBreite / 2;
    // Written so that a NaN position or width counts as outside.
    return dormer.dLage - half >= -1e-9 && dormer.dLage + half <= edge.Length() + 1e-9;
}

// The level whose height a dormer's base has to follow: level 0 of the face the dormer names. Null
// when that face or its level cannot be used, which callers must check.
const DACH_EBENE* BaseLevelOf(const DACH_Struktur* roof, const GAUBE& dormer)
{
    return LevelAt(FaceAt(roof, dormer.lFlaeche), 0);
}

// Checks one face completely, so that ComputeRoof may afterwards read its levels directly without
// further null checks.
bool FaceIsValid(const DACH_Struktur* roof, int32_t index)
{
    const DACH_TRAUFE* face = FaceAt(roof, index);
    if (!face || !std::isfinite(face->dUeberstand) || !std::isfinite(face->dPunktX) || !std::isfinite(face->dPunktY))
        return false;
    const DACH_EBENE* lower = LevelAt(face, 0);
    if (!lower)
        return false;
    for (int32_t i = 0; i < face->lAnzahlNeigungen; ++i) {
        // The slope test is negated so that a NaN slope fails it too, since every comparison with
        // NaN is false.
        const DACH_EBENE* level = LevelAt(face, i);
        if (!level || !std::isfinite(level->dTraufhoehe) || !(level->dNeigung >= 0 && level->dNeigung <= 90))
            return false;
        const double others[] = {level->dWanddicke, level->dFusspfetteDicke, level->dFusspfetteBreite,
                                 level->dFusspfetteDickeSenkrecht, level->dFusspfetteAbstand};
        for (double value : others)
            if (!std::isfinite(value))
                return false;
    }
    // Both heights are known to be finite by now. With a lower level at 250 the upper one must
    // start at 251 or higher.
    if (face->lAnzahlNeigungen == 2 && !(LevelAt(face, 1)->dTraufhoehe >= lower->dTraufhoehe + kMinimumBreakRise))
        return false;
    return true;
}

}  // namespace

namespace hvroof {

bool ComputeRoof(DACH_Struktur& roof, bool rebuildEdgeLines, const char*& reason)
{
    const int32_t count = UsableFaceCount(&roof);
    if (count < 3) {
        reason = "fewer than 3 faces";
        return false;
    }
    if (!AllFinite(roof.generell)) {
        reason = "non-finite value";
        return false;
    }
    // The new edge lines are collected aside and replace the old ones only when all is done, so a
    // cancelled or failed computation leaves the roof as it was.
    std::vector<DACH_KANTE> lines;
    std::vector<DACH_PUNKT> points;
    // False can come from an invalid face or from a cancel, and both end in the same reason below.
    // Nothing has been written to the roof at this stage.
    const bool valid = RunPerFace(count, false, "Calcul de la toiture...", [&](int32_t i) {
        if (!FaceIsValid(&roof, i))
            return false;
        const DACH_TRAUFE& face = roof.pTraufen[i];
        // Gables get a point as well, so the index of a point is the index of its face.
        points.push_back({face.dPunktX, face.dPunktY, face.pFlaeche[0].dTraufhoehe});
        // A face with an eaves and a break adds its eaves line first. A roof of four faces with
        // two gables and no breaks gives 2 lines and 4 points.
        if (!IsGable(face.pFlaeche[0].dNeigung))
            lines.push_back({DACH_KANTE_TRAUFE, i});
        if (face.lAnzahlNeigungen == 2)
            lines.push_back({DACH_KANTE_KNICKTRAUFE, i});
        return true;
    });
    if (!valid) {
        reason = "roof cannot be computed";
        return false;
    }
    // The roof has passed every check, and a caller that wants only the verdict stops here with
    // its old edge lines in place.
    if (!rebuildEdgeLines)
        return true;
    // Both pointers start as null so that the failure branch can tell what was allocated. The line
    // array stays null when there are no lines, which is the case if every face is a gable without
    // a break.
    auto* list = new DACH_KANTENLISTE{static_cast<int32_t>(lines.size()), nullptr,
                                      static_cast<int32_t>(points.size()), nullptr};
    if (!lines.empty())
        list->pKanten = HeapArray<DACH_KANTE>(lines.size());
    list->pPunkte = HeapArray<DACH_PUNKT>(points.size());
    if ((!lines.empty() && !list->pKanten) || !list->pPunkte) {
        HeapFree(list->pKanten);
        HeapFree(list->pPunkte);
        delete list;
        reason = "out of memory";
        return false;
    }
    std::copy(lines.begin(), lines.end(), list->pKanten);
    std::copy(points.begin(), points.end(), list->pPunkte);
    // The old list is released only now that both new arrays exist. The arrays come from the roof
    // heap and the list record from new, so each must go back the way it came.
    if (roof.pKantenliste) {
        HeapFree(roof.pKantenliste->pKanten);
        HeapFree(roof.pKantenliste->pPunkte);
        delete roof.pKantenliste;
    }
    roof.pKantenliste = list;
    return true;
}

}  // namespace hvroof

extern "C" {

// The direction of the current plan edge in radians, between -pi and pi, counted from the x axis.
// An edge from (0,0) to (0,500) gives 1.5708. Swapping the two end points would turn the result by
// half a circle.
float Dach32HoleGrundrisskantenWinkel(const DACH_Struktur* roof)
{
    RoofCall call("Dach32HoleGrundrisskantenWinkel", {Address(roof)});
    hvroof::PlanEdge edge{};
    if (!roof)
        return static_cast<float>(call.Refuse("null record"));
    if (!hvroof::EdgeOf(roof, roof->lAktKante, edge))
        return static_cast<float>(call.Refuse("no such face"));
    return static_cast<float>(call.ReturnValue(std::atan2(edge.y1 - edge.y0, edge.x1 - edge.x0)));
}

int32_t bDach32TraufeUeberGrundrissSeite(const DACH_Struktur* roof, double* slope, double* height)
{
    RoofCall call("bDach32TraufeUeberGrundrissSeite", {Address(roof), Address(slope), Address(height)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof || !slope || !height)
        return call.Refuse("null argument");
    double eaves = 0;
    // A gable or an unusable face is refused before anything is written, so both outputs are set
    // together or not at all. The slope is handed out in degrees.
    if (!EavesHeightOf(roof, roof->lAktKante, eaves))
        return call.Refuse("no eaves over this plan side");
    *slope = LevelAt(FaceAt(roof, roof->lAktKante), 0)->dNeigung;
    *height = eaves;
    return call.Return(1);
}

// Solves the eaves formula for the knee wall: stored eaves height minus offset. With the offset of
// -13.72 an eaves at 86.28 gives back 100, which makes this the inverse of dDach32GetTraufhoehe.
double dDach32GetKniestockhoehe(const DACH_Struktur* roof, int32_t face)
{
    RoofCall call("dDach32GetKniestockhoehe", {Address(roof), static_cast<double>(face)});
    double offset = 0;
    const char* reason = nullptr;
    if (!EavesTerms(roof, face, offset, reason))
        return call.Refuse(reason);
    return call.ReturnValue(LevelAt(FaceAt(roof, face), 0)->dTraufhoehe - offset);
}

// Computes the eaves height that a given knee wall would produce. The roof is only read, and the
// face's stored eaves height plays no part.
double dDach32GetTraufhoehe(const DACH_Struktur* roof, int32_t face, double kneeWallHeight)
{
    RoofCall call("dDach32GetTraufhoehe", {Address(roof), static_cast<double>(face), kneeWallHeight});
    double offset = 0;
    const char* reason = nullptr;
    if (!std::isfinite(kneeWallHeight))
        return call.Refuse("non-finite value");
    if (!EavesTerms(roof, face, offset, reason))
        return call.Refuse(reason);
    return call.ReturnValue(offset + kneeWallHeight);
}

// Measures the break as the knee wall is measured, from the same base: the offset is taken from
// level 0 although the height is that of level 1. With an offset of -13.72 a break stored at
// 286.28 gives 300.
double dDach32GetUnterdachHoeheKnick2(int32_t face, const DACH_Struktur* roof)
{
    RoofCall call("dDach32GetUnterdachHoeheKnick2", {static_cast<double>(face), Address(roof)});
    double offset = 0;
    const char* reason = nullptr;
    if (!EavesTerms(roof, face, offset, reason))
        return call.Refuse(reason);
    const DACH_EBENE* upper = LevelAt(FaceAt(roof, face), 1);
    if (!upper)
        return call.Refuse("no second level");
    return call.ReturnValue(upper->dTraufhoehe - offset);
}

// The inverse of dDach32GetUnterdachHoeheKnick2: a height of 300 with an offset of -13.72 gives a
// break at 286.28.
double dDach32KnickhoeheFuerHoehe2(const DACH_Struktur* roof, int32_t face, double kneeWallHeight, double height)
{
    RoofCall call("dDach32KnickhoeheFuerHoehe2",
                  {Address(roof), static_cast<double>(face), kneeWallHeight, height});
    double offset = 0;
    const char* reason = nullptr;
    if (!std::isfinite(kneeWallHeight) || !std::isfinite(height))
        return call.Refuse("non-finite value");
    if (!EavesTerms(roof, face, offset, reason))
        return call.Refuse(reason);
    // The break's height is measured as the knee wall is: the knee-wall height does not enter.
    return call.ReturnValue(offset + height);
}

int32_t Dach32AusmittlungMansarddachVieleck(int32_t mode, DACH_Struktur* roof)
{
    RoofCall call("Dach32AusmittlungMansarddachVieleck", {static_cast<double>(mode), Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    // Mode 0 only checks the roof, and mode 1 also rebuilds its edge-line list.
    if (mode != 0 && mode != 1)
        return call.Refuse("unknown mode");
    const char* reason = nullptr;
    if (!hvroof::ComputeRoof(*roof, mode == 1, reason))
        return call.Refuse(reason);
    return call.Return(1);
}

int32_t Dach32lVaterFlaechenAktualisieren(DACH_Struktur* roof)
{
    RoofCall call("Dach32lVaterFlaechenAktualisieren", {Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof || hvroof::UsableFaceCount(roof) < 3) {
        // The refusal is made for its reason only and its own result is dropped, because callers
        // expect 2 for a roof that cannot be used. The other answers are 1 for a dormer that does
        // not fit on its face and 0 when all of them fit.
        call.Refuse(roof ? "fewer than 3 faces" : "null record");
        return call.Return(2);
    }
    for (int32_t i = 0; i < DormerCount(roof); ++i) {
        const GAUBE* dormer = roof->pGauben->ppGauben[i];
        if (dormer && !DormerInsideFace(roof, *dormer))
            return call.Return(1);
    }
    return call.Return(0);
}

int32_t Dach32bTestGaubeAnpassen(const DACH_Struktur* roof)
{
    RoofCall call("Dach32bTestGaubeAnpassen", {Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    for (int32_t i = 0; i < DormerCount(roof); ++i) {
        const GAUBE* dormer = roof->pGauben->ppGauben[i];
        const DACH_EBENE* base = dormer ? BaseLevelOf(roof, *dormer) : nullptr;
        // The comparison is negated so that a NaN base height counts as out of place. Empty dormer
        // slots and dormers without a usable face are passed over, unlike in
        // Dach32bGaubenEventuellAnpassen, which refuses the latter.
        if (base && !(std::fabs(dormer->dBasishoehe - base->dTraufhoehe) < kSameHeight))
            return call.Return(1);
    }
    return call.Return(0);
}

int32_t Dach32bGaubenEventuellAnpassen(DACH_Struktur* roof)
{
    RoofCall call("Dach32bGaubenEventuellAnpassen", {Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    // The first pass only checks. If one dormer has no face, the call is refused before any base
    // height has changed.
    for (int32_t i = 0; i < DormerCount(roof); ++i) {
        const GAUBE* dormer = roof->pGauben->ppGauben[i];
        if (dormer && !BaseLevelOf(roof, *dormer))
            return call.Refuse("a dormer has no face");
    }
    // The base level can be used without a null check because the pass above has found one for
    // every dormer. Afterwards Dach32bTestGaubeAnpassen finds nothing left to adjust.
    for (int32_t i = 0; i < DormerCount(roof); ++i)
        if (GAUBE* dormer = roof->pGauben->ppGauben[i])
            dormer->dBasishoehe = BaseLevelOf(roof, *dormer)->dTraufhoehe;
    return call.Return(1);
}

// Asks about the current edge alone. A gable there answers 0 and is not treated as an error.
int32_t bDach32TestNurDieseTraufe(const DACH_Struktur* roof, double height)
{
    RoofCall call("bDach32TestNurDieseTraufe", {Address(roof), height});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    return call.Return(EavesAt(roof, roof->lAktKante, height) ? 1 : 0);
}

int32_t bDach32TestTraufenDieserFlaeche(const DACH_Struktur* roof, double height)
{
    RoofCall call("bDach32TestTraufenDieserFlaeche", {Address(roof), height});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    double eaves = 0;
    return call.Return(EavesHeightOf(roof, roof->lAktKante, eaves) ? 1 : 0);
}

int32_t bDach32TestTraufenGleicherHoehe(const DACH_Struktur* roof, double height)
{
    RoofCall call("bDach32TestTraufenGleicherHoehe", {Address(roof), height});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    const int32_t count = hvroof::UsableFaceCount(roof);
    // The current edge is left out, so 1 means that some other eaves lies at this height.
    for (int32_t i = 0; i < count; ++i)
        if (i != roof->lAktKante && EavesAt(roof, i, height))
            return call.Return(1);
    return call.Return(0);
}

int32_t Dach32TraufenGleicherHoeheVerschieben(DACH_Struktur* roof, double height, double amount)
{
    RoofCall call("Dach32TraufenGleicherHoeheVerschieben", {Address(roof), height, amount});
    if (!roof)
        return call.Refuse("null record");
    if (!std::isfinite(height) || !std::isfinite(amount))
        return call.Refuse("non-finite value");
    // Matching faces are collected and their new heights checked before the first one moves, so a
    // refused call shifts nothing. Eaves at 250, 250.003 and 300 with height 250 and amount 20
    // become 270, 270.003 and 300, and the answer is 2. Unlike bDach32TestTraufenGleicherHoehe,
    // this includes the current edge.
    std::vector<int32_t> moved;
    const int32_t count = hvroof::UsableFaceCount(roof);
    for (int32_t i = 0; i < count; ++i)
        if (EavesAt(roof, i, height)) {
            if (!std::isfinite(roof->pTraufen[i].pFlaeche[0].dTraufhoehe + amount))
                return call.Refuse("non-finite value");
            moved.push_back(i);
        }
    for (int32_t i : moved)
        roof->pTraufen[i].pFlaeche[0].dTraufhoehe += amount;
    return call.Return(static_cast<int32_t>(moved.size()));
}

int32_t bDach32VerschiebeTraufenDieserFlaeche(DACH_Struktur* roof, int32_t face, double amount)
{
    RoofCall call("bDach32VerschiebeTraufenDieserFlaeche", {Address(roof), static_cast<double>(face), amount});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    DACH_EBENE* level = LevelAt(FaceAt(roof, face), 0);
    if (!level)
        return call.Refuse(roof ? "no such face" : "null record");
    // The sum is tested as well because two finite numbers can still overflow to infinity. A
    // negative amount lowers the eaves.
    if (!std::isfinite(amount) || !std::isfinite(level->dTraufhoehe + amount))
        return call.Refuse("non-finite value");
    level->dTraufhoehe += amount;
    return call.Return(1);
}

}  // extern "C"
