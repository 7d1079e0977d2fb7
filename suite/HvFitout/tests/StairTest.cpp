/*
 * Tests the stair calls against tables of worked cases: derived riser and step measure, the choice
 * of steps, plan polygon lengths, copies and frees, the call log and the files beside the program.
 * Many go through a TREPPENINFO record: Treppen32EvalInfo with 1 fills the record from the stair
 * and with 0 applies it to the stair, so a test fills, edits, applies and fills again to see the
 * outcome. Tests that read the log clear it first, because entries are addressed by call order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HvFitout/HvFitoutTest.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinProfile.h"

namespace {

// Stairs come from the library's heap, so they go back through its own free call. unique_ptr skips
// the deleter for null, as when a kind is refused.
struct StairDeleter {
    void operator()(TREPPE* stair) const { Treppen32FreeHandle(stair); }
};
using StairPtr = std::unique_ptr<TREPPE, StairDeleter>;

StairPtr MakeStair(int32_t kind) { return StairPtr(HvFitoutTest_MakeStair(kind)); }

// The names come in order of calling, index 0 being the first call since the log was cleared.
std::vector<std::string> LoggedNames()
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
        names.push_back(HvFitoutTest_CallName(i));
    return names;
}

TEST(HvFitoutStairs, DerivedValuesFollowTheRules)
{
    struct Case {
        int32_t kind;
        float height;
        int32_t steps;
        float going;
        float riser, stepMeasure, runLength;
    };
    // Riser = height / steps, step measure = 2 * riser + going, run = (steps - 1) * going: 280 /
    // 16 = 17.5, 35 + 28 = 63 and 15 * 28 = 420. The run length is compared for kinds 14 and 15
    // alone.
    const Case cases[] = {
        {0, 280, 16, 28, 17.5f, 63, 420},     // the common straight stair
        {15, 280, 16, 28, 17.5f, 63, 420},    // polygonal: the object's values too
        {2, 300, 20, 25, 15, 55, 475},
        {0, 280, 0, 28, 0, 0, 0},             // no steps: zero, never inf
        {0, 0, 16, 28, 0, 0, 0},              // no height
        {14, 280, 0, 28, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StairPtr stair = MakeStair(c.kind);
        TREPPENINFO info{};
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &info, 1), 1);
        info.fGesamthoehe = c.height;
        info.lAnzahlStufen = c.steps;
        info.fAuftritt = c.going;
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &info, 0), 1);
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &info, 1), 1);
        EXPECT_FLOAT_EQ(info.fSteigung, c.riser) << "kind " << c.kind << " height " << c.height;
        EXPECT_FLOAT_EQ(info.fSchrittmass, c.stepMeasure) << "kind " << c.kind << " height " << c.height;
        if (c.kind == 14 || c.kind == 15) {
            EXPECT_FLOAT_EQ(stair->poly.fObjLauflaenge, c.runLength);
            EXPECT_EQ(stair->poly.lObjStufen, c.steps);
        }
    }
}

TEST(HvFitoutStairs, OptimumChoosesStepsOnlyWhenAskedTo)
{
    struct Case {
        int32_t kind;
        float height;
        int32_t steps;  // 0 asks for a choice
        int32_t expectedSteps;
        float expectedGoing;
        int32_t result;
    };
    // The going comes from 63 - 2 * riser and a chosen count from height / 17.5, rounded: 300 /
    // 17.5 = 17.14 gives 17, while 5 / 17.5 = 0.29 would give 0 and is raised to 1, with a going
    // of 63 - 10 = 53. A riser of 70 would need 63 - 140 = -77.
    const Case cases[] = {
        {0, 280, 0, 16, 28, 1},    // 280 / 17.5 = 16 steps of 17.5: going 63 - 35
        {15, 280, 0, 16, 28, 1},   // polygonal copies ask through the object's count
        {0, 300, 0, 17, 63 - 2 * 300.f / 17, 1},
        {0, 280, 14, 14, 23, 1},   // steps kept: riser 20
        {0, 5, 0, 1, 53, 1},       // a tiny height still gets one step
        {0, 0, 0, 0, 28, 0},       // nothing to climb: refused, stair unchanged
        {0, 280, 4, 4, 28, 0},     // riser 70: no going is left
    };
    for (const Case& c : cases) {
        StairPtr stair = MakeStair(c.kind);
        stair->fGesamthoehe = c.height;
        stair->lAnzahlStufen = c.steps;
        if (c.kind == 15)
            stair->poly.lObjStufen = c.steps;
        EXPECT_EQ(Treppen32GetOptimaleSteigungsmasze(stair.get()), c.result) << "height " << c.height;
        EXPECT_EQ(stair->lAnzahlStufen, c.expectedSteps) << "height " << c.height;
        EXPECT_FLOAT_EQ(stair->fAuftritt, c.expectedGoing) << "height " << c.height;
        EXPECT_TRUE(std::isfinite(stair->fSteigung));
        if (c.kind == 15) {
            EXPECT_EQ(stair->poly.lObjStufen, c.expectedSteps);
        }
    }
}

TEST(HvFitoutStairs, OptimalFlagInTheRecordRecomputesRiserAndGoing)
{
    StairPtr stair = MakeStair(1);
    TREPPENINFO info{};
    Treppen32EvalInfo(stair.get(), &info, 1);
    // These values are far from the optimum. With the flag set the 5 is discarded and 280 / 17.5 =
    // 16 taken, whereas Treppen32GetOptimaleSteigungsmasze keeps a count that is not 0.
    info.lAnzahlStufen = 5;
    info.fAuftritt = 40;
    info.bOptimal = 1;
    ASSERT_EQ(Treppen32EvalInfo(stair.get(), &info, 0), 1);
    Treppen32EvalInfo(stair.get(), &info, 1);
    EXPECT_EQ(info.lAnzahlStufen, 16);
    EXPECT_FLOAT_EQ(info.fAuftritt, 28);
    EXPECT_EQ(info.bOptimal, 0);  // a filled record never asks again
}

TEST(HvFitoutStairs, RecordRoundTripsThroughTheStair)
{
    StairPtr stair = MakeStair(13);
    TREPPENINFO first{};
    ASSERT_EQ(Treppen32EvalInfo(stair.get(), &first, 1), 1);
    EXPECT_EQ(first.lTreppenTyp, 13);
    first.fWandLinksHoehe = 110;
    first.fStartWinkel = 12.5f;
    first.bWandRechtsParallel = 1;
    first.lGelaenderSeiten = 2;
    ASSERT_EQ(Treppen32EvalInfo(stair.get(), &first, 0), 1);
    TREPPENINFO second{};
    ASSERT_EQ(Treppen32EvalInfo(stair.get(), &second, 1), 1);
    // Comparing whole records catches a field that gets lost on the way, also one that is not set
    // above. Both records start zeroed, so bytes that no call writes agree.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

TEST(HvFitoutStairs, BadRecordsAreRefused)
{
    StairPtr stair = MakeStair(0);
    TREPPENINFO info{};
    EXPECT_EQ(Treppen32EvalInfo(nullptr, &info, 1), 0);
    EXPECT_EQ(Treppen32EvalInfo(stair.get(), nullptr, 1), 0);
    EXPECT_EQ(Treppen32EvalInfo(stair.get(), &info, 2), 0);
    // Kinds run from 0 to 18, so 19 is the first bad one; the refusal must leave the stair's kind
    // as it was.
    info.lTreppenTyp = 19;
    EXPECT_EQ(Treppen32EvalInfo(stair.get(), &info, 0), 0);
    EXPECT_EQ(stair->lTreppenTyp, 0);
    EXPECT_EQ(HvFitoutTest_MakeStair(19), nullptr);
}

TEST(HvFitoutStairs, PlanPolygonLengths)
{
    struct Case {
        int32_t kind;
        int32_t points;  // as stored; outside 0-30 it is clamped
        int32_t result;
        double start, end;
    };
    // The start value is the length of the first segment and the end value that of the last, so
    // the L plan gives 300 and 200. Fewer than two points make no segment, and -4 counts as 0.
    const Case cases[] = {
        {14, 3, 1, 300, 200},    // the L plan (0,0)-(300,0)-(300,200)
        {18, 3, 1, 300, 200},    // the extra model uses the same layout
        {15, 2, 1, 300, 300},    // one segment is both ends
        {15, 1, 0, 0, 0},
        {15, -4, 0, 0, 0},
        {0, 3, 0, 0, 0},         // a straight stair has no plan polygon
    };
    for (const Case& c : cases) {
        StairPtr stair = MakeStair(c.kind);
        stair->poly.lPolyPunkte = c.points;
        double start = 0, end = 0;
        EXPECT_EQ(Treppen32PolyGetAnAustrittsLaengen(stair.get(), &start, &end), c.result) << "kind " << c.kind;
        EXPECT_DOUBLE_EQ(start, c.start) << "kind " << c.kind << " points " << c.points;
        EXPECT_DOUBLE_EQ(end, c.end) << "kind " << c.kind << " points " << c.points;
    }
}

TEST(HvFitoutStairs, PointCountBeyondThePlacesIsClamped)
{
    StairPtr stair = MakeStair(18);
    // Every place gets a point, 10 apart, so the segment between places 28 and 29 measures 290 -
    // 280 = 10.
    for (int i = 0; i < kTreppePolyPunkte; ++i) {
        stair->poly.fPolyX[i] = static_cast<float>(10 * i);
        stair->poly.fPolyY[i] = 0;
    }
    stair->poly.lPolyPunkte = 1000;
    double start = 0, end = 0;
    ASSERT_EQ(Treppen32PolyGetAnAustrittsLaengen(stair.get(), &start, &end), 1);
    EXPECT_DOUBLE_EQ(end, 10);  // the last segment is 28-29, not beyond the places
    TREPPENINFO info{};
    // Filling and applying brings the clamped count into the stair itself, 30 in place of 1000.
    Treppen32EvalInfo(stair.get(), &info, 1);
    Treppen32EvalInfo(stair.get(), &info, 0);
    EXPECT_EQ(stair->poly.lPolyPunkte, kTreppePolyPunkte);
}

TEST(HvFitoutStairs, RunLongerThanThePlanIsReported)
{
    struct Case {
        float going;
        int32_t expected;
    };
    // The L plan is 500 cm long; 16 steps run 15 goings.
    const Case cases[] = {{28, 0}, {33.39f, 0}, {33.5f, 1}, {40, 1}};  // 33.39: 0.85 cm over
    // 15 * 28 = 420 fits within 300 + 200 = 500. 15 * 33.39 = 500.85 is let through and 15 * 33.5
    // = 502.5 is not, so a small excess is tolerated. Despite the call's name, 1 means that the
    // run is too long.
    for (const Case& c : cases) {
        StairPtr stair = MakeStair(14);
        TREPPENINFO info{};
        Treppen32EvalInfo(stair.get(), &info, 1);
        info.fAuftritt = c.going;
        Treppen32EvalInfo(stair.get(), &info, 0);
        EXPECT_EQ(Treppen32TestTreppeTypPolyOK(stair.get()), c.expected) << "going " << c.going;
    }
    EXPECT_EQ(Treppen32TestTreppeTypPolyOK(nullptr), 0);
}

TEST(HvFitoutStairs, CopiesAreIndependentAndFreesRefuseForeignPointers)
{
    // Taken before the first stair exists. Each pass frees its copy by hand and its source through
    // StairPtr, so the count must come back to this value.
    const int32_t before = HvFitoutTest_LiveBlocks();
    for (int32_t kind = 0; kind <= 18; ++kind) {
        StairPtr source = MakeStair(kind);
        TREPPE* copy = nullptr;
        ASSERT_EQ(Treppen32CopyHandle(source.get(), &copy), 1);
        ASSERT_NE(copy, source.get());
        EXPECT_EQ(std::memcmp(copy, source.get(), sizeof(TREPPE)), 0);
        copy->fGesamthoehe = 1;
        std::strcpy(copy->Gelaender2.szText, "changed");
        EXPECT_FLOAT_EQ(source->fGesamthoehe, 280) << "kind " << kind;
        EXPECT_STREQ(source->Gelaender2.szText, "Main courante");

        // The direct copy writes into the stair that target already points to, so others who hold
        // that address see the new content.
        TREPPE* target = source.get();
        ASSERT_EQ(Treppen32CopyHandleDirect(copy, &target), 1);
        EXPECT_EQ(target, source.get());  // same object, new content
        EXPECT_FLOAT_EQ(source->fGesamthoehe, 1);
        EXPECT_EQ(Treppen32FreeHandle(copy), 1);
    }
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), before);

    TREPPE foreign{};
    TREPPE* foreignPointer = &foreign;
    StairPtr stair = MakeStair(0);
    // The stair is made first and the log cleared after it, so entries 0 to 2 are the three
    // refusals below.
    HvFitoutTest_ClearLog();
    EXPECT_EQ(Treppen32FreeHandle(&foreign), 0);
    EXPECT_EQ(Treppen32CopyHandleDirect(stair.get(), &foreignPointer), 0);
    TREPPE* copy = nullptr;
    EXPECT_EQ(Treppen32CopyHandle(&foreign, &copy), 0);
    EXPECT_EQ(copy, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_STREQ(HvFitoutTest_CallReason(i), "not a stair of this library");
}

TEST(HvFitoutStairs, ScriptedFailuresAndTheLogShowADispatchersOrder)
{
    StairPtr host = MakeStair(0);
    HvFitoutTest_ClearLog();
    // The scripted 0 is used up by one call: the first copy fails without making a stair, and the
    // second one runs for real.
    HvFitoutTest_ScriptResult("Treppen32CopyHandle", 1, 0);
    TREPPE* copy = nullptr;
    EXPECT_EQ(Treppen32CopyHandle(host.get(), &copy), 0);  // the scripted failure
    EXPECT_EQ(copy, nullptr);

    // An edit as a dispatcher runs it: copy, fill, apply, copy back, free.
    ASSERT_EQ(Treppen32CopyHandle(host.get(), &copy), 1);
    TREPPENINFO info{};
    Treppen32EvalInfo(copy, &info, 1);
    info.lAnzahlStufen = 15;
    Treppen32EvalInfo(copy, &info, 0);
    TREPPE* target = host.get();
    Treppen32CopyHandleDirect(copy, &target);
    Treppen32EvalInfo(host.get(), &info, 0);
    Treppen32FreeHandle(copy);

    const std::vector<std::string> expected = {
        "Treppen32CopyHandle",        "Treppen32CopyHandle", "Treppen32EvalInfo",   "Treppen32EvalInfo",
        "Treppen32CopyHandleDirect", "Treppen32EvalInfo",   "Treppen32FreeHandle",
    };
    // StairPtr frees the host after this check, so the one free in the list is that of the copy.
    EXPECT_EQ(LoggedNames(), expected);
    EXPECT_STREQ(HvFitoutTest_CallReason(0), "scripted");
    // Arguments are addressed by call and position, both from 0: call 2 is the fill and call 3 the
    // first apply.
    EXPECT_EQ(HvFitoutTest_CallArgument(2, 2), 1);  // direction
    EXPECT_EQ(HvFitoutTest_CallArgument(3, 2), 0);
    // The log gives arguments as double, which holds whole numbers exactly up to 2^53; user
    // addresses on the usual 64-bit systems stay below that.
    EXPECT_EQ(HvFitoutTest_CallArgument(1, 0), static_cast<double>(reinterpret_cast<uintptr_t>(host.get())));
    EXPECT_EQ(host->lAnzahlStufen, 15);
}

TEST(HvFitoutStairs, FilesBesideTheProgram)
{
    win::TemporaryFolder program;
    win::SetProgramPathOverride(program.Posix("Halvo.exe"));
    HvFitoutTest_ClearLog();
    EXPECT_EQ(Treppen32GetTreppenStandardObjektPath(62091), nullptr);  // no folder yet
    EXPECT_EQ(HvFitoutTest_CallArgument(0, 0), 62091);
    ASSERT_EQ(std::system(("mkdir -p '" + program.Posix("Standard/Objets/Poteaux") + "' '" +
                           program.Posix("Stufwerk/Modelle") + "'").c_str()),
              0);
    // The same call that gave null now succeeds, so the folder is looked up anew and the earlier
    // failure is not remembered.
    const char* posts = Treppen32GetTreppenStandardObjektPath(62091);
    ASSERT_NE(posts, nullptr);
    EXPECT_EQ(std::string(posts), program.Windows("Standard\\Objets\\Poteaux"));

    std::ofstream(program.Posix("Stufwerk/Modelle/Q1.stw")) << "model";
    struct Case {
        const char* model;
        int32_t result;
    };
    // The name with "..\\Modelle\\" would reach the existing file, so its refusal comes from the
    // path in the name and not from a missing file.
    const Case cases[] = {{"Q1.stw", 1}, {"Q2.stw", 0}, {"..", 0}, {"..\\Modelle\\Q1.stw", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        // Starting from "x" shows that a refusal writes an empty string into the caller's buffer.
        char path[256] = "x";
        EXPECT_EQ(Treppen32GetStufwerkModellDateiPath(c.model, path), c.result) << (c.model ? c.model : "null");
        EXPECT_EQ(std::string(path), c.result ? program.Windows("Stufwerk\\Modelle\\Q1.stw") : "");
    }
    // No Texturen folder has been made, so unlike the call for standard objects this one gives its
    // path without asking whether the folder exists.
    EXPECT_EQ(std::string(Treppen32GetStufwerkTexturPath()), program.Windows("Stufwerk\\Texturen"));

    // One section per kind: a second kind leaves the first alone.
    StairPtr straight = MakeStair(0);
    StairPtr winder = MakeStair(14);
    winder->fAuftritt = 26;
    const char* names[] = {"Chene", nullptr, "Inox"};
    ASSERT_EQ(TreppenSchreibeStandard(0, straight.get(), names, 3), 1);
    ASSERT_EQ(TreppenSchreibeStandard(14, winder.get(), nullptr, 0), 1);
    EXPECT_EQ(TreppenSchreibeStandard(19, winder.get(), nullptr, 0), 0);
    const std::string file = program.Windows("Treppen.ini");
    EXPECT_EQ(GetPrivateProfileIntA("Treppe0", "Auftritt", 0, file.c_str()), 28u);
    EXPECT_EQ(GetPrivateProfileIntA("Treppe14", "Auftritt", 0, file.c_str()), 26u);
    EXPECT_EQ(GetPrivateProfileIntA("Treppe0", "AnzahlStufen", 0, file.c_str()), 16u);
    char texture[32];
    // The third name lands under Textur3, so the null before it does not shift the numbering.
    GetPrivateProfileStringA("Treppe0", "Textur3", "", texture, sizeof texture, file.c_str());
    EXPECT_STREQ(texture, "Inox");
    win::SetProgramPathOverride(std::nullopt);
}

}  // namespace

// The dialogs apply a record that they zeroed and filled with their own fields only.
TEST(HvFitoutStairs, AZeroedRecordChangesOnlyTheParametersOfTheStairsKind)
{
    struct Case {
        int32_t kind;
        float outerRadius, endLength;  // after the apply
        int32_t secondFlight;
    };
    const Case cases[] = {
        {0, 120, 80, 8},   // straight: the radius, end length and second flight stay
        {2, 120, 80, 5},   // landing: its second flight is taken
        {6, 120, 60, 8},   // winders: the end length is taken
        {9, 150, 80, 8},   // radiating: the radius is taken
        {4, 120, 80, 5},   // two quarter turns, landing: the second flight is taken
        {11, 120, 60, 8},  // two quarter turns, winders: the end length is taken
        {12, 150, 80, 8},  // helical: the radius is taken
        {15, 120, 80, 8},  // polygonal and extra model: as the straight stair, the plan kept
        {18, 120, 80, 8},
    };
    for (const Case& c : cases) {
        StairPtr stair = MakeStair(c.kind);
        // The zeroed record also carries kind 0 and no plan points. Neither may be taken: the
        // stair's kind and its three plan points stay.
        TREPPENINFO info{};
        info.fLaufbreite = 100;
        info.fGesamthoehe = 270;
        info.fAuftritt = 27;
        info.lAnzahlStufen = 15;
        info.lAnzahlStufen2 = 5;
        info.fAustrittslaenge = 60;
        info.fAussenradius = 150;
        info.lGelaenderSeiten = 2;
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &info, 0), 1);
        EXPECT_EQ(stair->lTreppenTyp, c.kind) << "the stair keeps its kind";
        EXPECT_EQ(stair->fLaufbreite, 100) << c.kind;
        EXPECT_EQ(stair->lGelaenderSeiten, 2) << c.kind;
        // 270 / 15 = 18, from the height and steps just applied.
        EXPECT_FLOAT_EQ(stair->fSteigung, 18) << c.kind;
        EXPECT_EQ(stair->fAussenradius, c.outerRadius) << c.kind;
        EXPECT_EQ(stair->fAustrittslaenge, c.endLength) << c.kind;
        EXPECT_EQ(stair->lAnzahlStufen2, c.secondFlight) << c.kind;
        // Kind 4 takes the landing width and so gets the record's 0; the other kinds in the table
        // keep the 90 they were made with.
        EXPECT_EQ(stair->fPodestbreite, c.kind == 4 ? 0 : 90) << c.kind;
        if (c.kind >= 14) {
            EXPECT_EQ(stair->poly.lPolyPunkte, 3) << c.kind;
            EXPECT_EQ(stair->poly.lObjStufen, 15) << c.kind;
        }
    }

    // The ramp takes its slab and walls as they come, negative ones too, and keeps its steps.
    StairPtr ramp = MakeStair(13);
    TREPPENINFO info{};
    info.fLauflaenge = -300;
    info.fPlattenstaerke = -1;
    info.fWandLinksHoehe = 90;
    info.bWandRechtsParallel = 1;
    info.lGelaenderSeiten = 1;
    ASSERT_EQ(Treppen32EvalInfo(ramp.get(), &info, 0), 1);
    ASSERT_EQ(Treppen32EvalInfo(ramp.get(), &info, 1), 1);
    EXPECT_EQ(info.lTreppenTyp, 13);
    EXPECT_EQ(info.fLauflaenge, -300);
    EXPECT_EQ(info.fPlattenstaerke, -1);
    EXPECT_EQ(info.fWandLinksHoehe, 90);
    EXPECT_EQ(info.bWandRechtsParallel, 1);
    EXPECT_EQ(info.lGelaenderSeiten, 1);
    // The record went in with 0 steps; reading 16 back shows that the ramp kept its own.
    EXPECT_EQ(info.lAnzahlStufen, 16);
}

// The catalogue dialog applies a zeroed record holding only start level, height, going, riser and
// step measure; the host interface then reads the height at byte 192, invalidates the host's
// stair and applies the record it filled at opening with that height.
TEST(HvFitoutStairs, ACatalogueStairKeepsItsModelAndTakesStartLevelAndHeight)
{
    for (int32_t kind : {16, 17}) {
        StairPtr stair = MakeStair(kind);
        // This is filled before the edit, so it holds the old start level when it is applied again
        // further down.
        TREPPENINFO opening{};
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &opening, 1), 1);

        TREPPENINFO edit{};
        edit.fStartNiveau = 12;
        edit.fGesamthoehe = 304;
        // The zero going and step count are not taken. Riser and step measure follow from the kept
        // ones: 304 / 16 = 19 and 2 * 19 + 28 = 66.
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &edit, 0), 1);
        EXPECT_EQ(stair->lTreppenTyp, kind) << "the zeroed record's kind 0 is not taken";
        EXPECT_EQ(stair->lAnzahlStufen, 16);
        EXPECT_EQ(stair->fAuftritt, 28);
        EXPECT_EQ(stair->fStartNiveau, 12);
        EXPECT_FLOAT_EQ(stair->fSteigung, 19);
        EXPECT_FLOAT_EQ(stair->fSchrittmass, 66);
        // The height must stay at byte 192 of TREPPE: a reader that goes by offset gets no build
        // error when a field in front of it grows. memcpy does the read without alignment or
        // aliasing trouble.
        float atByte192 = 0;
        std::memcpy(&atByte192, reinterpret_cast<const char*>(stair.get()) + 192, sizeof atByte192);
        EXPECT_EQ(atByte192, 304);

        // After invalidating, the next apply takes the height but not the start level, so 12
        // survives the older value in the opening record. The apply after that takes the start
        // level again, and 3 arrives.
        ASSERT_EQ(Treppen32StufwerkInvalidiere(stair.get()), 1);
        opening.fGesamthoehe = atByte192;
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &opening, 0), 1);
        EXPECT_EQ(stair->fStartNiveau, 12) << "the opening's start level does not come back";
        EXPECT_EQ(stair->fGesamthoehe, 304);
        edit.fStartNiveau = 3;
        ASSERT_EQ(Treppen32EvalInfo(stair.get(), &edit, 0), 1);
        EXPECT_EQ(stair->fStartNiveau, 3) << "only the one record after invalidating is cut short";
    }
}
