// The stair exports: copy and free, the parameter record, the optimum and the plan polygon.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "FitoutCall.h"
#include "FitoutHeap.h"
#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "StairRules.h"

using hvfitout::Address;
using hvfitout::FitoutCall;

// The records are shared byte for byte with the dialogs and the host.
static_assert(std::is_trivially_copyable_v<TREPPENINFO> && sizeof(TREPPENINFO) == 516);
// These offsets pin the record to a fixed layout: from 20 to 124 the listed fields follow each
// other in steps of 4 bytes. Inserting, removing or resizing a field moves those after it and
// stops the build here, before callers that use the old offsets could read the wrong values.
static_assert(offsetof(TREPPENINFO, fLaufbreite) == 20 && offsetof(TREPPENINFO, fPodestbreite) == 24 &&
              offsetof(TREPPENINFO, fStartNiveau) == 28 && offsetof(TREPPENINFO, fGesamthoehe) == 32 &&
              offsetof(TREPPENINFO, fAuftritt) == 36 && offsetof(TREPPENINFO, fSteigung) == 40 &&
              offsetof(TREPPENINFO, fSchrittmass) == 44 && offsetof(TREPPENINFO, fBogenwinkel) == 48 &&
              offsetof(TREPPENINFO, fAussenradius) == 52 && offsetof(TREPPENINFO, fGesamtbreite) == 56 &&
              offsetof(TREPPENINFO, fLauflaenge) == 60 && offsetof(TREPPENINFO, fAustrittslaenge) == 64 &&
              offsetof(TREPPENINFO, fStartWinkel) == 68 && offsetof(TREPPENINFO, fEndWinkel) == 72 &&
              offsetof(TREPPENINFO, fSpindeldurchmesser) == 76 && offsetof(TREPPENINFO, fOeffnungswinkel) == 80 &&
              offsetof(TREPPENINFO, fPlattenstaerke) == 84 && offsetof(TREPPENINFO, fPutzstaerke) == 88 &&
              offsetof(TREPPENINFO, fWandLinksStaerke) == 92 && offsetof(TREPPENINFO, fWandLinksHoehe) == 96 &&
              offsetof(TREPPENINFO, fWandLinksUeberstand) == 100 &&
              offsetof(TREPPENINFO, fWandRechtsStaerke) == 104 && offsetof(TREPPENINFO, fWandRechtsHoehe) == 108 &&
              offsetof(TREPPENINFO, fWandRechtsUeberstand) == 112 && offsetof(TREPPENINFO, lAnzahlStufen) == 116 &&
              offsetof(TREPPENINFO, lAnzahlStufen2) == 120 && offsetof(TREPPENINFO, lGelaenderSeiten) == 124);
// A stair holds two of these railings back to back, so a change to this size also moves the second
// railing inside TREPPE.
static_assert(std::is_trivially_copyable_v<TREPPENGELAENDER> && sizeof(TREPPENGELAENDER) == 280);
static_assert(offsetof(TREPPENGELAENDER, dHoehe) == 8 && offsetof(TREPPENGELAENDER, fHandlaufDurchmesser) == 48 &&
              offsetof(TREPPENGELAENDER, lGelaenderTyp) == 52 && offsetof(TREPPENGELAENDER, dStaebeDicke) == 64 &&
              offsetof(TREPPENGELAENDER, dStaebeMaxAbstand) == 104 && offsetof(TREPPENGELAENDER, szText) == 120 &&
              offsetof(TREPPENGELAENDER, lPfostenForm) == 208 && offsetof(TREPPENGELAENDER, dPfostenDicke) == 216 &&
              offsetof(TREPPENGELAENDER, fPfostenDurchmesser) == 264 &&
              offsetof(TREPPENGELAENDER, szPfostenObjekt) == 268);
// The copy exports duplicate a stair with memcpy, which is defined only while the type stays
// trivially copyable. A member with its own copy constructor or destructor would break that.
static_assert(std::is_trivially_copyable_v<TREPPE>);
// The two railings check each other: the first starts at 592 and takes 280 bytes, so the second
// must start at 872.
static_assert(offsetof(TREPPE, fPaneelAbstandLinks) == 76 && offsetof(TREPPE, fWangenBreite) == 80 &&
              offsetof(TREPPE, fWangenDicke) == 84 && offsetof(TREPPE, bPaneele) == 88 &&
              offsetof(TREPPE, fNasenAbstand) == 92 && offsetof(TREPPE, fPaneelAbstandRechts) == 96 &&
              offsetof(TREPPE, lFlags) == 176 && offsetof(TREPPE, poly) == 192 &&
              offsetof(TREPPE, Gelaender1) == 592 && offsetof(TREPPE, Gelaender2) == 872);
// The plan polygon begins at 192 with 4 bytes before the x coordinates. The y coordinates follow
// 120 bytes after the x, room for at most 30 floats per axis.
static_assert(offsetof(TREPPE, poly.fPolyX) == 196 && offsetof(TREPPE, poly.fPolyY) == 316 &&
              offsetof(TREPPE, poly.lObjStufen) == 444 && offsetof(TREPPE, poly.fObjAuftritt) == 448 &&
              offsetof(TREPPE, poly.fObjSteigung) == 452 && offsetof(TREPPE, poly.fObjLauflaenge) == 468);
// The catalogue data starts at 192, the same offset as the plan polygon, and both have the same
// size, so they share one storage. Writing either overwrites the other; check the stair's kind
// before touching poly or katalog.
static_assert(offsetof(TREPPE, katalog.fGesamthoehe) == 192 && offsetof(TREPPE, katalog.bPfostenAmAustritt) == 216 &&
              offsetof(TREPPE, katalog.szGrundrissform) == 220 && offsetof(TREPPE, katalog.szStabTyp) == 236 &&
              offsetof(TREPPE, katalog.szPfostenTyp) == 252 && offsetof(TREPPE, katalog.szBolzenTyp) == 268 &&
              offsetof(TREPPE, katalog.lLaufrichtung) == 284 && offsetof(TREPPE, katalog.lModellKlasse) == 324 &&
              offsetof(TREPPE, katalog.bExklusiv) == 328 && offsetof(TREPPE, katalog.bSetzstufen) == 332 &&
              sizeof(TREPPE_KATALOG) == sizeof(TREPPE_POLYGON));

namespace {

// Kinds run from 0 to this value without gaps. A new kind needs a case in ApplyKindParameters as
// well, otherwise its stairs fall through to the whole-record copy.
constexpr int32_t kLastStairKind = 18;

// The parameters a stair and its record share, in both directions.
template <typename From, typename To>
void CopyParameters(const From& from, To& to)
{
    // Copying towards a stair, this also replaces its kind. That direction is reached only when
    // ApplyKindParameters returned false. The rise and the step measure (fSteigung, fSchrittmass)
    // are left out on purpose of both directions, since Recompute derives them; Treppen32EvalInfo
    // adds them when it fills a record.
    to.lTreppenTyp = from.lTreppenTyp;
    to.bRundstaebe = from.bRundstaebe;
    to.bWandLinksParallel = from.bWandLinksParallel;
    to.bWandRechtsParallel = from.bWandRechtsParallel;
    to.fLaufbreite = from.fLaufbreite;
    to.fPodestbreite = from.fPodestbreite;
    to.fStartNiveau = from.fStartNiveau;
    to.fGesamthoehe = from.fGesamthoehe;
    to.fAuftritt = from.fAuftritt;
    to.fBogenwinkel = from.fBogenwinkel;
    to.fAussenradius = from.fAussenradius;
    to.fGesamtbreite = from.fGesamtbreite;
    to.fLauflaenge = from.fLauflaenge;
    to.fAustrittslaenge = from.fAustrittslaenge;
    to.fStartWinkel = from.fStartWinkel;
    to.fEndWinkel = from.fEndWinkel;
    to.fSpindeldurchmesser = from.fSpindeldurchmesser;
    to.fOeffnungswinkel = from.fOeffnungswinkel;
    to.fPlattenstaerke = from.fPlattenstaerke;
    to.fPutzstaerke = from.fPutzstaerke;
    to.fWandLinksStaerke = from.fWandLinksStaerke;
    to.fWandLinksHoehe = from.fWandLinksHoehe;
    to.fWandLinksUeberstand = from.fWandLinksUeberstand;
    to.fWandRechtsStaerke = from.fWandRechtsStaerke;
    to.fWandRechtsHoehe = from.fWandRechtsHoehe;
    to.fWandRechtsUeberstand = from.fWandRechtsUeberstand;
    to.lAnzahlStufen = from.lAnzahlStufen;
    to.lAnzahlStufen2 = from.lAnzahlStufen2;
    to.lGelaenderSeiten = from.lGelaenderSeiten;
}

// What a record changes on a stair of a kind with its own dialog: the stair keeps its kind
// and takes only the parameters of that kind, so that a record its dialog zeroed and filled with
// its own fields leaves the others as they were. False for the kinds that take the whole record.
bool ApplyKindParameters(const TREPPENINFO& info, TREPPE& stair)
{
    // The stair's own kind selects the case, not the one in the record, so a record carrying
    // another kind cannot convert the stair. Cases that end in break go on to the shared
    // assignments after the switch; those that return true have taken everything they need.
    switch (stair.lTreppenTyp) {
    case 0:
    case 1:  // straight, one flight
    case 14:
    case 15:  // polygonal winders: the plan polygon stays as the object holds it
    case 18:  // the extra stair model
        stair.fLauflaenge = info.fLauflaenge;
        stair.fStartWinkel = info.fStartWinkel;
        stair.fEndWinkel = info.fEndWinkel;
        break;
    case 2:
    case 3:  // quarter turn with a landing
        // Among the known kinds, the second step count is taken only by the landing stairs 2 to 5.
        // Elsewhere the stair keeps the count it had, even if the record holds 0.
        stair.lAnzahlStufen2 = info.lAnzahlStufen2;
        break;
    case 6:
    case 7:  // quarter turn through winders
        stair.fLauflaenge = info.fLauflaenge;
        stair.fAustrittslaenge = info.fAustrittslaenge;
        break;
    case 8:
    case 9:  // radiating quarter turn
        stair.fAussenradius = info.fAussenradius;
        stair.fBogenwinkel = info.fBogenwinkel;
        break;
    case 4:
    case 5:  // two quarter turns with a landing
        stair.fPodestbreite = info.fPodestbreite;
        stair.lAnzahlStufen2 = info.lAnzahlStufen2;
        break;
    case 10:
    case 11:  // two quarter turns through winders
        stair.fGesamtbreite = info.fGesamtbreite;
        stair.fLauflaenge = info.fLauflaenge;
        stair.fAustrittslaenge = info.fAustrittslaenge;
        break;
    case 12:  // helical
        stair.fAussenradius = info.fAussenradius;
        stair.fBogenwinkel = info.fBogenwinkel;
        stair.fStartWinkel = info.fStartWinkel;
        stair.fOeffnungswinkel = info.fOeffnungswinkel;
        stair.fSpindeldurchmesser = info.fSpindeldurchmesser;
        break;
    case 13:  // ramp: no steps, going or balusters; its values are taken as they come, negative ones too
        stair.fLauflaenge = info.fLauflaenge;
        stair.fLaufbreite = info.fLaufbreite;
        stair.fPlattenstaerke = info.fPlattenstaerke;
        stair.fPutzstaerke = info.fPutzstaerke;
        stair.fStartNiveau = info.fStartNiveau;
        stair.fGesamthoehe = info.fGesamthoehe;
        stair.fStartWinkel = info.fStartWinkel;
        stair.fWandLinksStaerke = info.fWandLinksStaerke;
        stair.fWandLinksHoehe = info.fWandLinksHoehe;
        stair.fWandLinksUeberstand = info.fWandLinksUeberstand;
        stair.fWandRechtsStaerke = info.fWandRechtsStaerke;
        stair.fWandRechtsHoehe = info.fWandRechtsHoehe;
        stair.fWandRechtsUeberstand = info.fWandRechtsUeberstand;
        stair.bWandLinksParallel = info.bWandLinksParallel;
        stair.bWandRechtsParallel = info.bWandRechtsParallel;
        stair.lGelaenderSeiten = info.lGelaenderSeiten;
        // Returning here skips the shared tail, which would otherwise copy the record's going,
        // step count and baluster flag onto the ramp.
        return true;
    case 16:
    case 17:  // the maker's model fixes steps and going; once invalidated only the height is new
        // Treppen32StufwerkInvalidiere sets this flag. While it is set, the start level in the
        // record is ignored: a record with level 0 and height 300 changes the height to 300 and
        // leaves the level alone.
        if (!stair.katalog.bNurHoehe)
            stair.fStartNiveau = info.fStartNiveau;
        stair.fGesamthoehe = info.fGesamthoehe;
        // The flag serves for one record only. Once cleared, the next record sets the start level
        // again.
        stair.katalog.bNurHoehe = 0;
        return true;
    default:
        // Reached only by a stair whose kind lies outside 0 to 18. Nothing has been changed at
        // this point, so the caller can copy the whole record.
        return false;
    }
    // Shared tail for every known kind except the ramp and the catalogue stairs 16 and 17, which
    // have already returned.
    stair.fLaufbreite = info.fLaufbreite;
    stair.fStartNiveau = info.fStartNiveau;
    stair.fGesamthoehe = info.fGesamthoehe;
    stair.fAuftritt = info.fAuftritt;
    stair.lAnzahlStufen = info.lAnzahlStufen;
    stair.bRundstaebe = info.bRundstaebe;
    stair.lGelaenderSeiten = info.lGelaenderSeiten;
    return true;
}

// Copies a text into a fixed field and cuts what does not fit: with a size of 4, "Rond" becomes
// "Ron". The size must be at least 1, because size - 1 is unsigned and would wrap around at 0.
void CopyText(char* target, size_t size, const char* text)
{
    std::strncpy(target, text, size - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    target[size - 1] = 0;
}

}  // namespace

extern "C" {

// Makes a new stair on the library's heap and hands it over through target. The caller owns the
// copy and releases it with Treppen32FreeHandle. The pointer in target is written only on success,
// so a refusal leaves it as it was.
int32_t Treppen32CopyHandle(const TREPPE* source, TREPPE** target)
{
    FitoutCall call("Treppen32CopyHandle", {Address(source), Address(target)});
    double scripted;
    // A scripted result is answered before the arguments are checked, so a test gets its value
    // even for null pointers and nothing is changed. The exports below keep the same order.
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!source || !target)
        return call.Refuse("null stair");
    // The copy reads sizeof(TREPPE) bytes from the source, so a pointer this heap did not hand out
    // is refused before it is read.
    if (!hvfitout::HeapOwns(source))
        return call.Refuse("not a stair of this library");
    auto* copy = hvfitout::HeapNew<TREPPE>();
    if (!copy)
        return call.Refuse("out of memory");
    std::memcpy(copy, source, sizeof(TREPPE));
    *target = copy;
    return static_cast<int32_t>(call.Return(1));
}

// Overwrites an existing stair in place instead of allocating one. The target's address stays the
// same, so pointers to it remain usable, but all its previous values are replaced.
int32_t Treppen32CopyHandleDirect(const TREPPE* source, TREPPE** target)
{
    FitoutCall call("Treppen32CopyHandleDirect", {Address(source), Address(target)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!source || !target || !*target)
        return call.Refuse("null stair");
    if (!hvfitout::HeapOwns(source) || !hvfitout::HeapOwns(*target))
        return call.Refuse("not a stair of this library");
    // memcpy must not be given overlapping blocks. Copying a stair onto itself is therefore
    // skipped and still counts as success.
    if (source != *target)
        std::memcpy(*target, source, sizeof(TREPPE));
    return static_cast<int32_t>(call.Return(1));
}

int32_t Treppen32FreeHandle(TREPPE* stair)
{
    FitoutCall call("Treppen32FreeHandle", {Address(stair)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!stair)
        return call.Refuse("null stair");
    // The heap itself tells whether the block is its own, so a foreign pointer ends as a refusal.
    if (!hvfitout::HeapFree(stair))
        return call.Refuse("not a stair of this library");
    return static_cast<int32_t>(call.Return(1));
}

// Moves parameters between a stair and its dialog record. Direction 1 fills the record from the
// stair; direction 0 applies the record and then brings the derived values up to date. Any other
// direction is refused with both left untouched.
int32_t Treppen32EvalInfo(TREPPE* stair, TREPPENINFO* info, int32_t direction)
{
    FitoutCall call("Treppen32EvalInfo", {Address(stair), Address(info), double(direction)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!stair || !info)
        return call.Refuse("null stair or record");
    if (direction == 1) {
        // Clearing first gives every field that is not copied a defined value. It also leaves
        // bOptimal at 0, so a record that is read and written back unchanged does not ask for the
        // optimum.
        std::memset(info, 0, sizeof *info);
        // Reading also updates the stair, so that the rise and step measure copied below match its
        // current height and steps.
        hvfitout::Recompute(*stair);
        CopyParameters(*stair, *info);
        info->fSteigung = stair->fSteigung;
        info->fSchrittmass = stair->fSchrittmass;
        return static_cast<int32_t>(call.Return(1));
    }
    if (direction != 0)
        return call.Refuse("direction is neither 0 nor 1");
    // The record's kind must be valid even though a stair of a known kind ignores it, because the
    // whole-record copy below would store it in the stair.
    if (info->lTreppenTyp < 0 || info->lTreppenTyp > kLastStairKind)
        return call.Refuse("unknown stair kind");
    if (!ApplyKindParameters(*info, *stair))
        CopyParameters(*info, *stair);
    // The parameters are already in the stair here, and a refusal for want of an optimum does not
    // put the old ones back. A caller that may need them should take a copy first.
    if (info->bOptimal) {
        // The dialog asks for the optimum: the library picks the steps as well.
        stair->lAnzahlStufen = 0;
        // Only polygonal stairs have this step count. On a catalogue stair the same bytes belong
        // to the catalogue data, and zeroing them would damage it.
        if (hvfitout::IsPolygonKind(stair->lTreppenTyp))
            stair->poly.lObjStufen = 0;
        if (!hvfitout::ChooseOptimum(*stair))
            return call.Refuse("no optimum for this height");
    } else {
        hvfitout::Recompute(*stair);
    }
    return static_cast<int32_t>(call.Return(1));
}

int32_t Treppen32GetOptimaleSteigungsmasze(TREPPE* stair)
{
    FitoutCall call("Treppen32GetOptimaleSteigungsmasze", {Address(stair)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!stair)
        return call.Refuse("null stair");
    // Unlike the bOptimal path of Treppen32EvalInfo, the step count is not zeroed first; the stair
    // goes in with the count it holds.
    if (!hvfitout::ChooseOptimum(*stair))
        return call.Refuse("no optimum for this height");
    return static_cast<int32_t>(call.Return(1));
}

// Gives the lengths of the first and last edge of the plan polygon. Both outputs are written only
// after all checks have passed.
int32_t Treppen32PolyGetAnAustrittsLaengen(const TREPPE* stair, double* start, double* end)
{
    FitoutCall call("Treppen32PolyGetAnAustrittsLaengen", {Address(stair), Address(start), Address(end)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!stair || !start || !end)
        return call.Refuse("null argument");
    if (!hvfitout::IsPolygonKind(stair->lTreppenTyp))
        return call.Refuse("not a polygonal stair");
    const int32_t points = hvfitout::PolygonPoints(*stair);
    // With fewer than two points there is no edge, and the index points - 2 used below would be
    // negative. With exactly two, start and end are the same edge.
    if (points < 2)
        return call.Refuse("plan polygon has fewer than two points");
    // For the plan (0,0)-(300,0)-(300,200) the first edge gives 300 and the last gives 200. The
    // coordinates are widened to double before subtracting.
    const auto& poly = stair->poly;
    *start = std::hypot(double(poly.fPolyX[1]) - poly.fPolyX[0], double(poly.fPolyY[1]) - poly.fPolyY[0]);
    *end = std::hypot(double(poly.fPolyX[points - 1]) - poly.fPolyX[points - 2],
                      double(poly.fPolyY[points - 1]) - poly.fPolyY[points - 2]);
    return static_cast<int32_t>(call.Return(1));
}

// Answers 1 when the run is longer than the plan by more than the tolerance, and 0 otherwise. With
// a plan length of 500, a run of 501 gives 0 and one of 501.5 gives 1.
int32_t Treppen32TestTreppeTypPolyOK(const TREPPE* stair)
{
    FitoutCall call("Treppen32TestTreppeTypPolyOK", {Address(stair)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    // A null or non-polygonal stair also answers 0, without a refusal reason, so 0 alone does not
    // show that a polygon was measured.
    if (!stair || !hvfitout::IsPolygonKind(stair->lTreppenTyp))
        return 0;
    constexpr double kTolerance = 1.0;  // cm the run may exceed its plan by
    const auto& poly = stair->poly;
    // The run comes from the polygon's own step count and going, not from lAnzahlStufen and
    // fAuftritt.
    const double run = hvfitout::MeasuresOf(stair->fGesamthoehe, poly.lObjStufen, poly.fObjAuftritt).runLength;
    return static_cast<int32_t>(call.Return(run > hvfitout::PolygonLength(*stair) + kTolerance ? 1 : 0));
}

void Treppen32FreeTexture()
{
    // The stairs keep their texture names in the record; there is no image cache to drop.
    FitoutCall call("Treppen32FreeTexture", {});
}

// The factory makes no FitoutCall, so it leaves no entry in the call log. The result is released
// with Treppen32FreeHandle.
TREPPE* HvFitoutTest_MakeStair(int32_t kind)
{
    if (kind < 0 || kind > kLastStairKind)
        return nullptr;
    auto* stair = hvfitout::HeapNew<TREPPE>();
    if (!stair)
        return nullptr;
    stair->lTreppenTyp = kind;
    stair->fLaufbreite = 90;
    stair->fPodestbreite = 90;
    stair->fGesamthoehe = 280;
    stair->fAuftritt = 28;
    stair->lAnzahlStufen = 16;
    stair->lAnzahlStufen2 = 8;
    stair->fBogenwinkel = 90;
    stair->fAussenradius = 120;
    stair->fGesamtbreite = 200;
    stair->fLauflaenge = 100;
    stair->fAustrittslaenge = 80;
    stair->fSpindeldurchmesser = 20;
    stair->fOeffnungswinkel = 360;
    stair->fPlattenstaerke = 18;
    stair->fPutzstaerke = 2;
    stair->lGelaenderSeiten = 3;
    stair->lFlags = 4;
    stair->fPaneelAbstandLinks = 5;
    stair->fPaneelAbstandRechts = 5;
    stair->fWangenBreite = 30;
    stair->fWangenDicke = 5;
    stair->fNasenAbstand = 40;
    // Both railings get the same values, so a test that needs to tell them apart must change one
    // itself.
    for (TREPPENGELAENDER* railing : {&stair->Gelaender1, &stair->Gelaender2}) {
        railing->lHandlaufForm = 2;
        railing->dHoehe = 100;
        railing->fHandlaufDurchmesser = 5;
        railing->lGelaenderTyp = 9;
        railing->dStaebeMaxAbstand = 11;
        railing->lPfostenForm = 1;
        CopyText(railing->szText, sizeof railing->szText, "Main courante");
    }
    // The two branches must exclude each other because plan and catalogue data share their
    // storage.
    if (hvfitout::IsPolygonKind(kind)) {
        const float xs[] = {0, 300, 300}, ys[] = {0, 0, 200};
        stair->poly.lPolyPunkte = 3;
        std::memcpy(stair->poly.fPolyX, xs, sizeof xs);
        std::memcpy(stair->poly.fPolyY, ys, sizeof ys);
    } else if (kind == 16 || kind == 17) {
        CopyText(stair->katalog.szGrundrissform, sizeof stair->katalog.szGrundrissform, "Quart_Tournant");
        CopyText(stair->katalog.szStabTyp, sizeof stair->katalog.szStabTyp, "Rond");
        CopyText(stair->katalog.szPfostenTyp, sizeof stair->katalog.szPfostenTyp, "Carre");
        CopyText(stair->katalog.szBolzenTyp, sizeof stair->katalog.szBolzenTyp, "M12");
        // These two lines are the only difference between the catalogue kinds: 17 gets model class
        // 9 and the bSetzstufen flag, 16 gets class 6 without it.
        stair->katalog.lModellKlasse = kind == 17 ? 9 : 6;
        stair->katalog.bSetzstufen = kind == 17;
    }
    for (int i = 0; i < kTreppeTexturen; ++i)
        CopyText(stair->szTexturen[i], kTreppeTexturName, "Bois clair");
    // This comes last because it derives its values from the inputs set above; a test that changes
    // an input afterwards has to have them derived again.
    hvfitout::Recompute(*stair);
    return stair;
}

int32_t HvFitoutTest_LiveBlocks() { return static_cast<int32_t>(hvfitout::HeapLiveBlocks()); }

}  // extern "C"
