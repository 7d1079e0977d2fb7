/*
 * Checks the roof rules by number: the conversion between eaves and knee-wall heights, the
 * validity of faces, the shifting of eaves, the fit of dormers, and the roofs built from
 * parameters. A test builds a roof, changes a few fields and calls one rule, then looks at the
 * return value and at the record. Some rules take a face index, while others work on the face
 * named by lAktKante, which has to be set before the call. In the rectangular roofs of type 2,
 * faces 0 and 2 carry eaves and faces 1 and 3 are gables at 90 degrees. Refused input has to
 * return 0 and leave the record as it was. Heights are in centimetres and slopes in degrees, but
 * plan directions are in radians.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "RoofTestSupport.h"

namespace {

// NaN compares false with everything, so a check that merely rejects values below or above a limit
// lets it pass. The tests feed it in to prove that the rules catch it.
constexpr double kRoofRulesNaN = std::numeric_limits<double>::quiet_NaN();

// The face count comes from slopes alone, so heights needs at least as many entries.
RoofPtr PolygonRoof(std::vector<double> slopes, std::vector<double> heights)
{
    return RoofPtr(HvRoofTest_MakePolygonRoof(static_cast<int32_t>(slopes.size()), slopes.data(), heights.data()));
}

TEST(HvRoofRules, EavesHeightAndKneeWallHeightConvert)
{
    // tCon 20, tCov 8, knee-wall distance 10, overhang 50, knee-wall height 100; E worked by hand
    // from E = tCon / cos n + tCov + h - (a + overhang) * tan n.
    struct Case {
        double slope, eaves;
    };
    // At 45 degrees: 20 / 0.70711 = 28.2843, plus 8, plus 100, minus 60 * 1, gives 76.2843. The
    // table is rounded to four decimals, hence the tolerance of 1e-3.
    const Case cases[] = {{30, 96.4531}, {45, 76.2843}, {60, 44.0770}};
    for (const Case& c : cases) {
        RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, c.slope, 0));
        roof->generell.dKonstruktionsdicke = 20;
        roof->generell.dDeckungsdicke = 8;
        roof->generell.dDrempelAbstand = 10;
        roof->pTraufen[0].dUeberstand = 50;
        EXPECT_NEAR(dDach32GetTraufhoehe(roof.get(), 0, 100), c.eaves, 1e-3) << c.slope;
        // The way back: dDach32GetKniestockhoehe reads the eaves from the face, so they are stored
        // first. The 100 that went in has to come out again, which keeps the two functions inverse
        // to each other.
        roof->pTraufen[0].pFlaeche[0].dTraufhoehe = c.eaves;
        EXPECT_NEAR(dDach32GetKniestockhoehe(roof.get(), 0), 100, 1e-3) << c.slope;
        // The break for a height of 140 at the break lies 40 above these eaves, whatever the knee wall.
        EXPECT_NEAR(dDach32KnickhoeheFuerHoehe2(roof.get(), 0, 100, 140), c.eaves + 40, 1e-3) << c.slope;
        // At 45 degrees both calls give 116.2843, which is also the formula above with 140 in
        // place of 100.
        EXPECT_NEAR(dDach32KnickhoeheFuerHoehe2(roof.get(), 0, 0, 140), c.eaves + 40, 1e-3) << c.slope;
    }
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 0));
    EXPECT_EQ(dDach32GetKniestockhoehe(roof.get(), 1), 0);  // a gable has no knee wall
    // A NaN height is answered with 0 instead of being carried on into the result.
    EXPECT_EQ(dDach32GetTraufhoehe(roof.get(), 0, kRoofRulesNaN), 0);
}

TEST(HvRoofRules, ValidityOfAFaceRoof)
{
    struct Case {
        const char* what;
        double slope, height;
        int32_t levels;
        double upperHeight;
        int32_t valid;
    };
    // The upper height counts only from two levels on: the plain face has 0 there and is still
    // valid. A second level has to lie well above the first, where 251 over 250 passes and 250.5
    // does not.
    const Case cases[] = {
        {"plain", 45, 250, 1, 0, 1},
        {"gable", 90, 250, 1, 0, 1},
        {"slope above 90", 95, 250, 1, 0, 0},
        {"negative slope", -1, 250, 1, 0, 0},
        {"NaN height", 45, kRoofRulesNaN, 1, 0, 0},
        {"NaN slope", kRoofRulesNaN, 250, 1, 0, 0},
        {"second level 1 cm up", 45, 250, 2, 251, 1},
        {"second level too close", 45, 250, 2, 250.5, 0},
        {"second level below", 45, 250, 2, 200, 0},
        {"three levels", 45, 250, 3, 300, 0},
    };
    for (const Case& c : cases) {
        // A fresh roof for each case, with two faces that stay valid, so the verdict rests on face
        // 1 alone.
        RoofPtr roof = PolygonRoof({30, 30, 30}, {250, 250, 250});
        DACH_TRAUFE& face = roof->pTraufen[1];
        // Room for three levels whatever the case claims, because levels 1 and 2 are written below
        // in each round.
        ASSERT_NE(Dach32Realloc(reinterpret_cast<void**>(&face.pFlaeche), 3 * sizeof(DACH_EBENE)), 0);
        face.lAnzahlNeigungen = c.levels;
        face.pFlaeche[0].dNeigung = c.slope;
        face.pFlaeche[0].dTraufhoehe = c.height;
        // Copies the slope along with the rest, so the upper levels differ from the first in
        // height only.
        face.pFlaeche[1] = face.pFlaeche[0];
        face.pFlaeche[1].dTraufhoehe = c.upperHeight;
        face.pFlaeche[2] = face.pFlaeche[1];
        for (int32_t mode : {0, 1})
            EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(mode, roof.get()), c.valid) << c.what << ", mode " << mode;
    }
    RoofPtr roof = PolygonRoof({30, 30, 30}, {250, 250, 250});
    // Two faces enclose no area. The count is put back before the next call, so that there the
    // unknown mode 2 is the one thing wrong.
    roof->lAnzahlFlaechen = 2;
    EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(0, roof.get()), 0);
    roof->lAnzahlFlaechen = 3;
    EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(2, roof.get()), 0);
}

TEST(HvRoofRules, ModeOneRebuildsTheEdgeLines)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(11, 1000, 800, 30, 250));
    ASSERT_NE(Dach32AusmittlungMansarddachVieleck(1, roof.get()), 0);
    const DACH_KANTENLISTE* lines = roof->pKantenliste;
    ASSERT_NE(lines, nullptr);
    // Faces 0 and 2 have eaves and a break, 1 and 3 are gables.
    ASSERT_EQ(lines->lAnzahl, 4);
    // Pairs of line kind and point index, in face order with the eaves ahead of the break. Both
    // lines of a face name the same point, which is why four lines need no more than four points.
    const int32_t expected[][2] = {{DACH_KANTE_TRAUFE, 0}, {DACH_KANTE_KNICKTRAUFE, 0}, {DACH_KANTE_TRAUFE, 2},
                                   {DACH_KANTE_KNICKTRAUFE, 2}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines->pKanten[i].lArt, expected[i][0]);
        EXPECT_EQ(lines->pKanten[i].lPunkt, expected[i][1]);
    }
    ASSERT_EQ(lines->lAnzahlPunkte, 4);
    EXPECT_EQ(lines->pPunkte[2].dX, 1000);
    EXPECT_EQ(lines->pPunkte[2].dY, 800);
    // The point carries the height of the eaves, not that of the break, although a break line
    // refers to it too.
    EXPECT_EQ(lines->pPunkte[2].dZ, 250);
}

TEST(HvRoofRules, EavesOfTheSameHeightAreShiftedTogether)
{
    // Face 3 is a gable; 0.006 is the tolerance.
    RoofPtr roof = PolygonRoof({40, 40, 40, 90, 40, 40}, {250, 250.004, 250.01, 250, 250, 249.995});
    roof->lAktKante = 0;
    EXPECT_EQ(bDach32TestNurDieseTraufe(roof.get(), 250), 1);
    // Face 0 lies at 250, and 0.01 is beyond the tolerance.
    EXPECT_EQ(bDach32TestNurDieseTraufe(roof.get(), 250.01), 0);
    EXPECT_EQ(bDach32TestTraufenGleicherHoehe(roof.get(), 250), 1);
    EXPECT_EQ(bDach32TestTraufenGleicherHoehe(roof.get(), 300), 0);
    EXPECT_EQ(bDach32TestTraufenDieserFlaeche(roof.get(), 250), 1);
    // The gable's stored height is 250 as well, but a gable has no eaves that could match.
    roof->lAktKante = 3;
    EXPECT_EQ(bDach32TestTraufenDieserFlaeche(roof.get(), 250), 0);
    // Face 1 at 250.004 is the nearest neighbour, 0.006 away, and already no longer counts as
    // equal.
    roof->lAktKante = 2;
    EXPECT_EQ(bDach32TestTraufenGleicherHoehe(roof.get(), 250.01), 0);  // only itself

    // Moves faces 0, 1, 4 and 5. Each gets 10 added instead of being set to 260, so their small
    // differences survive: 249.995 becomes 259.995. Face 2 is 0.01 off and face 3 is a gable, so
    // both stay.
    EXPECT_EQ(Dach32TraufenGleicherHoeheVerschieben(roof.get(), 250, 10), 4);
    const double expected[] = {260, 260.004, 250.01, 250, 260, 259.995};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(roof->pTraufen[i].pFlaeche[0].dTraufhoehe, expected[i], 1e-9) << "face " << i;

    EXPECT_EQ(bDach32VerschiebeTraufenDieserFlaeche(roof.get(), 2, -0.01), 1);
    EXPECT_NEAR(roof->pTraufen[2].pFlaeche[0].dTraufhoehe, 250, 1e-9);
    // Six faces end at index 5, so 6 is the first index to be refused.
    EXPECT_EQ(bDach32VerschiebeTraufenDieserFlaeche(roof.get(), 6, 1), 0);
    EXPECT_EQ(bDach32VerschiebeTraufenDieserFlaeche(roof.get(), 2, kRoofRulesNaN), 0);
    // Face 2 is by now the one eaves left at 250, so it is the one an infinite shift would have
    // spoilt. Its unchanged height shows that the amount is checked before anything is written.
    EXPECT_EQ(Dach32TraufenGleicherHoeheVerschieben(roof.get(), 250, std::numeric_limits<double>::infinity()), 0);
    EXPECT_NEAR(roof->pTraufen[2].pFlaeche[0].dTraufhoehe, 250, 1e-9);
}

TEST(HvRoofRules, EavesQueryAndPlanEdgeDirection)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 38, 245));
    double slope = 0;
    double height = 0;
    roof->lAktKante = 2;
    ASSERT_EQ(bDach32TraufeUeberGrundrissSeite(roof.get(), &slope, &height), 1);
    EXPECT_EQ(slope, 38);
    EXPECT_EQ(height, 245);
    // Edge 2 runs opposite to edge 0, a half turn, while edge 1 below stands at a quarter turn.
    EXPECT_NEAR(Dach32HoleGrundrisskantenWinkel(roof.get()), M_PI, 1e-6);

    roof->lAktKante = 1;  // a gable
    // Marks both outputs, so that a refused query which still wrote to the slope would show.
    slope = height = -1;
    EXPECT_EQ(bDach32TraufeUeberGrundrissSeite(roof.get(), &slope, &height), 0);
    EXPECT_EQ(slope, -1);
    // A gable has no eaves but still has a plan edge, so the direction is available where the
    // eaves query fails.
    EXPECT_NEAR(Dach32HoleGrundrisskantenWinkel(roof.get()), M_PI / 2, 1e-6);

    roof->lAktKante = 4;  // beyond the faces
    EXPECT_EQ(bDach32TraufeUeberGrundrissSeite(roof.get(), &slope, &height), 0);
    EXPECT_EQ(Dach32HoleGrundrisskantenWinkel(roof.get()), 0);
}

TEST(HvRoofRules, SecondBreakHeight)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(7, 1000, 800, 30, 250));
    // The break lies 100 above the eaves: the height at the break is the knee wall plus 100.
    EXPECT_NEAR(dDach32GetUnterdachHoeheKnick2(0, roof.get()), dDach32GetKniestockhoehe(roof.get(), 0) + 100, 1e-9);
    // Turns the height at the break back into the height of the break itself: 250 at the eaves
    // plus 100 gives 350.
    EXPECT_NEAR(dDach32KnickhoeheFuerHoehe2(roof.get(), 0, 0, dDach32GetUnterdachHoeheKnick2(0, roof.get())), 350,
                1e-9);
    // With a single level there is no break, and the answer is 0, the same as for a missing roof.
    RoofPtr single(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 30, 250));
    EXPECT_EQ(dDach32GetUnterdachHoeheKnick2(0, single.get()), 0);
    EXPECT_EQ(dDach32GetUnterdachHoeheKnick2(0, nullptr), 0);
}

TEST(HvRoofRules, DormersOutsideTheirFaceAndOutOfHeight)
{
    struct Case {
        const char* what;
        int32_t face;
        double position, width;
        int32_t expected;
    };
    // The position is the middle of the dormer. On the 1000 long face, 500 with width 1000 spans 0
    // to 1000 and still fits, while 950 with width 200 reaches 1050. On the 800 long face 1, 50
    // with width 200 starts at -50.
    const Case cases[] = {
        {"inside", 0, 500, 200, 0},
        {"touching both ends", 0, 500, 1000, 0},
        {"past the end", 0, 950, 200, 1},
        {"before the start", 1, 50, 200, 1},
        {"no such face", 4, 100, 50, 1},
        {"NaN position", 0, kRoofRulesNaN, 50, 1},
    };
    for (const Case& c : cases) {
        RoofPtr roof(HvRoofTest_MakeRectangularRoof(3, 1000, 800, 45, 250));
        // A dormer that fits, spanning 350 to 450, comes first in the list, so a check that
        // stopped at the first dormer would miss the bad one.
        HvRoofTest_AddDormer(roof.get(), 2, 400, 100);
        HvRoofTest_AddDormer(roof.get(), c.face, c.position, c.width);
        EXPECT_EQ(Dach32lVaterFlaechenAktualisieren(roof.get()), c.expected) << c.what;
    }
    // A code of its own, so a missing roof is not mistaken for a dormer outside its face.
    EXPECT_EQ(Dach32lVaterFlaechenAktualisieren(nullptr), 2);

    RoofPtr roof(HvRoofTest_MakeRectangularRoof(3, 1000, 800, 45, 250));
    GAUBE* dormer = HvRoofTest_AddDormer(roof.get(), 1, 400, 100);
    EXPECT_EQ(Dach32bTestGaubeAnpassen(roof.get()), 0);
    // A difference of 0.005 does not count as a change of height; the 20 further down does.
    roof->pTraufen[1].pFlaeche[0].dTraufhoehe = 250.005;
    EXPECT_EQ(Dach32bTestGaubeAnpassen(roof.get()), 0);
    roof->pTraufen[1].pFlaeche[0].dTraufhoehe = 230;
    EXPECT_EQ(Dach32bTestGaubeAnpassen(roof.get()), 1);
    // The test function only reports; this one writes the height of the eaves into the dormer,
    // after which the test has nothing left to report.
    EXPECT_EQ(Dach32bGaubenEventuellAnpassen(roof.get()), 1);
    EXPECT_EQ(dormer->dBasishoehe, 230);
    EXPECT_EQ(Dach32bTestGaubeAnpassen(roof.get()), 0);

    dormer->lFlaeche = 9;  // a dormer without a face cannot be adapted; nothing changes
    // This dormer could be adapted, from 1 to 250, yet it has to keep its 1 because the other one
    // in the list has no face.
    HvRoofTest_AddDormer(roof.get(), 0, 400, 100)->dBasishoehe = 1;
    EXPECT_EQ(Dach32bGaubenEventuellAnpassen(roof.get()), 0);
    EXPECT_EQ(roof->pGauben->ppGauben[1]->dBasishoehe, 1);
}

TEST(HvRoofRules, ShedRoofOfTheRoofParameters)
{
    DACH_GENERELLES block{};
    ASSERT_NE(Dach32HoleGenerelles(&block), 0);
    // The record belongs to the test and not to the module, so its contents are released with
    // Dach32HeapFreeAll. A RoofPtr would try to free the record as well.
    DACH_Struktur roof{};
    ASSERT_EQ(Dach32ErzeugePultDach(45, 250, 50, &block, &roof), 1);
    ASSERT_EQ(roof.lAnzahlFlaechen, 4);
    EXPECT_EQ(roof.lDachTyp, 6);
    for (int32_t i = 0; i < 4; ++i) {
        // Face 0 alone is sloped and the other three stand as gables, which is why the list below
        // holds a single eaves line.
        EXPECT_EQ(roof.pTraufen[i].pFlaeche[0].dNeigung, i == 0 ? 45 : 90) << i;
        EXPECT_EQ(roof.pTraufen[i].dUeberstand, 50) << i;
    }
    double slope = 0;
    double height = 0;
    ASSERT_EQ(bDach32TraufeUeberGrundrissSeite(&roof, &slope, &height), 1);
    EXPECT_EQ(slope, 45);
    EXPECT_EQ(height, 250);
    ASSERT_NE(roof.pKantenliste, nullptr);
    ASSERT_EQ(roof.pKantenliste->lAnzahl, 1);
    EXPECT_EQ(roof.pKantenliste->pKanten[0].lArt, DACH_KANTE_TRAUFE);
    ASSERT_EQ(Dach32HeapFreeAll(&roof), 1);  // LeakSanitizer checks that nothing is left
    EXPECT_EQ(roof.pTraufen, nullptr);
    EXPECT_EQ(roof.lAnzahlFlaechen, 0);

    // At 90 degrees the sloped face would be a gable too, and the roof would have no eaves. Each
    // refusal has to leave the record empty, as nothing releases it afterwards.
    const double refused[][3] = {{90, 250, 50}, {kRoofRulesNaN, 250, 50}, {45, kRoofRulesNaN, 50}, {45, 250, INFINITY}};
    for (const auto& values : refused)
        EXPECT_EQ(Dach32ErzeugePultDach(values[0], values[1], values[2], &block, &roof), 0) << values[0];
    EXPECT_EQ(roof.pTraufen, nullptr);
}

TEST(HvRoofRules, BarrelRoofFromTheSectionParameters)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    // Side 1 gives the height of the eaves, side 2 the rise above them, and side 3 the overhang.
    roof->dSeite1Hoehe = 300;
    roof->dSeite2Hoehe = 200;
    roof->dSeite3Ueberstand = 25;
    ASSERT_EQ(Dach32ErzeugeTonnendach(roof.get()), 1);
    EXPECT_EQ(roof->lDachTyp, 12);
    const DACH_TRAUFE& side = roof->pTraufen[0];
    ASSERT_EQ(side.lAnzahlNeigungen, 2);
    // Three quarters of the 200 cm rise over the outer 200 cm of the 800 cm span, then the rest.
    EXPECT_NEAR(side.pFlaeche[0].dNeigung, std::atan(150.0 / 200) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(side.pFlaeche[1].dNeigung, std::atan(50.0 / 200) * 180 / M_PI, 1e-9);
    EXPECT_EQ(side.pFlaeche[0].dTraufhoehe, 300);
    // The break lies three quarters of the rise above the eaves: 300 + 150 = 450. With the rise of
    // 100 set below it is 300 + 75 = 375.
    EXPECT_EQ(side.pFlaeche[1].dTraufhoehe, 450);
    EXPECT_EQ(roof->pTraufen[1].pFlaeche[0].dNeigung, 90);
    EXPECT_EQ(roof->pTraufen[1].dUeberstand, 25);
    EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(0, roof.get()), 1);

    // The rebuild replaces the faces but has to keep the dormers, still pointing to this roof.
    HvRoofTest_AddDormer(roof.get(), 0, 500, 100);
    roof->dSeite2Hoehe = 100;
    ASSERT_EQ(Dach32ErzeugeTonnendach(roof.get()), 1);
    EXPECT_EQ(roof->pGauben->ppGauben[0]->pDach, roof.get());
    EXPECT_EQ(roof->pTraufen[0].pFlaeche[1].dTraufhoehe, 375);

    // A refused rebuild keeps the last good faces, hence still 375, and does not stand in the way
    // of the next valid one.
    roof->dSeite2Hoehe = kRoofRulesNaN;
    EXPECT_EQ(Dach32ErzeugeTonnendach(roof.get()), 0);
    EXPECT_EQ(roof->pTraufen[0].pFlaeche[1].dTraufhoehe, 375);
    roof->dSeite2Hoehe = 200;
    ASSERT_EQ(Dach32ErzeugeTonnendach(roof.get()), 1);
    EXPECT_EQ(roof->pTraufen[0].pFlaeche[1].dTraufhoehe, 450);
}

TEST(HvRoofRules, EveryRectangularRoofTypeComputes)
{
    for (int32_t type = 1; type <= 14; ++type) {
        RoofPtr roof(HvRoofTest_MakeRectangularRoof(type, 1000, 800, 40, 250));
        ASSERT_TRUE(roof) << type;
        EXPECT_EQ(roof->lDachTyp, type);
        EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(0, roof.get()), 1) << type;
        ASSERT_NE(roof->pKantenliste, nullptr) << type;
    }
    // The types end at 14. Beyond that the builder returns null, so there is nothing to free here.
    EXPECT_EQ(HvRoofTest_MakeRectangularRoof(15, 1000, 800, 40, 250), nullptr);
}

}  // namespace
