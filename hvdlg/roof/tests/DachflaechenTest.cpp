// The roof-face types: classification of a face, the height formulas against hand values, the
// corrections a save makes and the snapping of equal heights, on roofs of the roof library.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HvRoof/HvRoofTest.h"
#include "hvdlg/roof/Dachflaechen.h"
#include "hvdlg_host/RecordBuilders.h"
#include "ZweiteEbene.h"

namespace {

using namespace hvdlg;
using roof_test::SecondLevel;

// Four faces at these slopes and level-0 heights (cm); the first is the current one.
hvdlg_host::RoofRecord FaceRoof(std::vector<double> slopes, std::vector<double> heights)
{
    // The face count is taken from slopes alone, so heights must hold at least as many entries.
    hvdlg_host::RoofRecord roof(
        HvRoofTest_MakePolygonRoof(static_cast<int32_t>(slopes.size()), slopes.data(), heights.data()));
    // The hand values further down contain these three numbers: 20 and 8 as the two thicknesses,
    // 10 as the distance added to the overhang. Changing one here invalidates them.
    roof->generell.dKonstruktionsdicke = 20;
    roof->generell.dDeckungsdicke = 8;
    roof->generell.dDrempelAbstand = 10;
    return roof;
}

TEST(RoofFaceTypes, EachFaceIsClassifiedByItsLevels)
{
    struct Case {
        const char* name;
        std::vector<double> slopes, heights;
        double upperSlope;  // < 0: one level
        int32_t type, levels;
    };
    // The hip rows sit on both sides of the limit: 330.5 - 250 = 80.5 makes a hip, 330 - 250 = 80
    // does not. An upper level at 0.5 degrees is present in the record and still counts as no
    // level, so the expected count stays 1.
    const Case cases[] = {
        {"gable", {90, 45, 45, 45}, {250, 250, 250, 250}, -1, kPignon, 1},
        {"hip above 80 cm", {45, 45, 45, 45}, {330.5, 250, 250, 250}, -1, kCroupe, 1},
        {"exactly 80 cm is no hip", {45, 45, 45, 45}, {330, 250, 250, 250}, -1, kVersantSimple, 1},
        {"flat among gables", {0, 90, 90, 90}, {250, 250, 250, 250}, -1, kTerrasse, 1},
        {"almost flat upper level", {45, 45, 45, 45}, {250, 250, 250, 250}, 0.5, kVersantSimple, 1},
        {"steeper below", {60, 45, 45, 45}, {250, 250, 250, 250}, 30, kMansart, 2},
        {"steeper above", {30, 45, 45, 45}, {250, 250, 250, 250}, 45, kCoyautes, 2},
        {"hip with a gable above", {45, 45, 45, 45}, {330.5, 250, 250, 250}, 90, kCroupeAjouree, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hvdlg_host::RoofRecord roof = FaceRoof(c.slopes, c.heights);
        // The upper level starts 200 cm above the face's own height; a negative slope leaves the
        // face with one level.
        if (c.upperSlope >= 0)
            SecondLevel(roof.get(), 0, c.upperSlope, c.heights[0] + 200);
        // No row expects 0, so a call that left the count unset would fail.
        int32_t levels = 0;
        EXPECT_EQ(FlaechentypErmitteln(*roof.get(), levels), c.type);
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(roof->lAktKante, 0) << "the neighbours were asked and the index put back";
    }
}

TEST(RoofFaceTypes, EavesReferenceAndHeightsMatchHandValues)
{
    hvdlg_host::RoofRecord roof = FaceRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    const Dickenwerte d = DickenAus(*roof.get());
    struct Case {
        double slope, eaves;  // E for h1 250, overhang 50, tCon 20, tCov 8, a 10
    };
    // The values follow E = h1 + tCon / cos - (overhang + a) * tan + tCov. At 45 degrees that is
    // 250 + 28.284 - 60 + 8 = 226.284, at 60 degrees 250 + 40 - 103.923 + 8 = 194.077.
    const Case cases[] = {{30, 246.4529946162075}, {45, 226.2842712474619}, {60, 194.0769515458674}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        Flaechenwerte w;
        w.ueberstand = 50;
        w.h1 = 250;
        w.n1 = c.slope;
        EXPECT_NEAR(Traufbezug(kVersantSimple, d, w), c.eaves, 1e-9);
        // Written and read back, the face gives its h1 again; its level lies at E less the covering.
        bool corrected = false;
        ASSERT_TRUE(FlaecheSchreiben(*roof.get(), 0, kVersantSimple, w, corrected));
        EXPECT_FALSE(corrected);
        EXPECT_NEAR(roof->pTraufen[0].pFlaeche[0].dTraufhoehe, c.eaves - 8, 1e-9);
        Flaechenwerte read;
        ASSERT_TRUE(FlaecheLesen(*roof.get(), 0, kVersantSimple, read));
        EXPECT_NEAR(read.h1, 250, 1e-9);
        EXPECT_NEAR(read.n1, c.slope, 1e-12);
    }
    // Both inner planes meet at h2 = 400, and each outer plane lies 20 cm square above its own.
    // Vertically that is 40 at 60 degrees and 23.094 at 30, so the outer planes cross 14.641 cm
    // further out, at 440 - 25.359 = 414.641. The covering is not part of this height.
    Flaechenwerte mansart;
    mansart.ueberstand = 50;
    mansart.h1 = 250;
    mansart.n1 = 60;
    mansart.h2 = 400;
    mansart.n2 = 30;
    EXPECT_NEAR(KnickhoeheBerechnen(d, mansart), 414.6410161513776, 1e-9);
    // Here h2 is the rise from the eaves to the bend, not a height above the floor. At 30 degrees
    // a rise of 50 takes 86.603 cm. The 45 degree plane stands at 250 + 28.284 at 60 cm in, so at
    // 304.887 at the bend; less 50 and plus the covering of 8 gives 262.887.
    Flaechenwerte coyautes;
    coyautes.ueberstand = 50;
    coyautes.h1 = 250;
    coyautes.n1 = 30;
    coyautes.h2 = 50;
    coyautes.n2 = 45;
    EXPECT_NEAR(Traufbezug(kCoyautes, d, coyautes), 262.88681162590575, 1e-9);
}

TEST(RoofFaceTypes, SavingCorrectsSlopesTooCloseAndATooSmallUpperHeight)
{
    struct Case {
        int32_t type;
        double n1, n2, h1, h2;
        double n2After, h2After;
        bool corrected;
    };
    // The replacement slope is counted from n1, not from n2: 25 and 25.05 give 35, not 35.05. The
    // least h2 depends on the type: 15 on its own for kCoyautes, where 50 passes although h1 is
    // 250, but h1 + 5 for kCroupeAjouree, so 252 becomes 255.
    const Case cases[] = {
        {kMansart, 45, 45, 250, 400, 35, 400, true},  // above 30: ten degrees less
        {kMansart, 25, 25.05, 250, 400, 35, 400, true},  // up to 30: ten degrees more
        {kCoyautes, 75, 75, 250, 50, 65, 50, true},  // from 70: ten degrees less
        {kCoyautes, 30, 45, 250, 0, 45, 15, true},
        {kCroupeAjouree, 40, 90, 250, 252, 90, 255, true},  // h2 at least h1 + 5
        {kCroupeAjouree, 40, 90, 250, 300, 90, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.n1 << "/" << c.n2);
        hvdlg_host::RoofRecord roof = FaceRoof({45, 45, 45, 45}, {250, 250, 250, 250});
        Flaechenwerte w;
        w.ueberstand = 50;
        w.h1 = c.h1;
        w.n1 = c.n1;
        w.h2 = c.h2;
        w.n2 = c.n2;
        bool corrected = false;
        ASSERT_TRUE(FlaecheSchreiben(*roof.get(), 0, c.type, w, corrected));
        EXPECT_EQ(corrected, c.corrected);
        // The corrections come back in w as well as in the record, so a caller can show what was
        // really stored.
        EXPECT_DOUBLE_EQ(w.n2, c.n2After);
        EXPECT_DOUBLE_EQ(w.h2, c.h2After);
        ASSERT_EQ(roof->pTraufen[0].lAnzahlNeigungen, 2) << "the level array grew for the second level";
        EXPECT_DOUBLE_EQ(roof->pTraufen[0].pFlaeche[1].dNeigung, c.n2After);
        EXPECT_TRUE(std::isfinite(roof->pTraufen[0].pFlaeche[1].dTraufhoehe));
    }
}

TEST(RoofFaceTypes, HeightsWithinSixThousandthsOfACentimetreSnapTogether)
{
    // Face 1 alone departs from 250, so a result of 199.997 can come from nowhere else.
    hvdlg_host::RoofRecord roof = FaceRoof({45, 45, 45, 45}, {250, 199.997, 250, 250});
    struct Case {
        int32_t level;
        double x, expected;
    };
    // The height passed in includes the covering of 8 and the result does not: 208.0029 becomes
    // 200.0029, which is 0.0059 from 199.997 and still snaps.
    const Case cases[] = {
        {0, 208.001, 199.997},  // 0.004 away: the other face's height
        {0, 208.0029, 199.997},
        {0, 208.01, 200.01},  // 0.013 away: its own
        {1, 208.001, 200.001},  // no face has a second level
        {2, 258, 250},  // nor a third: passed over, never read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(EbenenHoeheEinrasten(*roof.get(), c.level, c.x), c.expected, 1e-9);
    }
}

TEST(RoofFaceTypes, SlopesThatMakeAFormulaUndefinedGiveFiniteValues)
{
    hvdlg_host::RoofRecord roof = FaceRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    const Dickenwerte d = DickenAus(*roof.get());
    struct Case {
        int32_t type;
        double n1, n2;
    };
    // Slopes of 0 and 90 degrees drive tan or cos towards zero, and the formulas divide by them.
    // All rows write to the same roof, so a face also changes between one and two levels on the
    // way.
    const Case cases[] = {{kVersantSimple, 90, 0}, {kCoyautes, 0, 45}, {kCoyautes, 30, 90},
                          {kMansart, 0, 30},       {kMansart, 90, 30}, {kCroupeAjouree, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.n1 << "/" << c.n2);
        Flaechenwerte w;
        w.ueberstand = 50;
        w.h1 = 250;
        w.n1 = c.n1;
        w.h2 = 300;
        w.n2 = c.n2;
        EXPECT_TRUE(std::isfinite(Traufbezug(c.type, d, w)));
        EXPECT_TRUE(std::isfinite(KnickhoeheBerechnen(d, w)));
        EXPECT_TRUE(std::isfinite(Hoehe1Ermitteln(c.type, d, w, 250, 300)));
        EXPECT_TRUE(std::isfinite(Hoehe2Ermitteln(d, w, 2, 250, 300)));
        bool corrected = false;
        ASSERT_TRUE(FlaecheSchreiben(*roof.get(), 0, c.type, w, corrected));
        for (int level = 0; level < roof->pTraufen[0].lAnzahlNeigungen; ++level) {
            EXPECT_TRUE(std::isfinite(roof->pTraufen[0].pFlaeche[level].dTraufhoehe));
            EXPECT_TRUE(std::isfinite(roof->pTraufen[0].pFlaeche[level].dNeigung));
        }
    }
}

TEST(RoofFaceTypes, ASingleFaceMakesEveryOtherFaceAGable)
{
    hvdlg_host::RoofRecord roof = FaceRoof({45, 40, 35, 30}, {250, 250, 250, 250});
    // Face 2 gets a second level first, to show that turning it into a gable also drops its upper
    // level.
    SecondLevel(roof.get(), 2, 60, 400);
    AndereFlaechenAlsGiebel(*roof.get(), 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(roof->pTraufen[i].lAnzahlNeigungen, 1);
        EXPECT_DOUBLE_EQ(roof->pTraufen[i].pFlaeche[0].dNeigung, i == 1 ? 40 : 90);
    }
    EXPECT_FALSE(HatGeneigteFlaechen(*roof.get())) << "one sloped face is not two";
}

TEST(RoofFaceTypes, AFaceIndexOutsideTheRoofIsRefused)
{
    hvdlg_host::RoofRecord roof = FaceRoof({45, 45, 45, 45}, {250, 250, 250, 250});
    Flaechenwerte w;
    bool corrected = true;
    // Four faces make 0 to 3 the valid range, so 4 is the first index past the end.
    for (int32_t index : {-1, 4, 1000}) {
        EXPECT_FALSE(FlaecheSchreiben(*roof.get(), index, kVersantSimple, w, corrected)) << index;
        EXPECT_FALSE(FlaecheLesen(*roof.get(), index, kVersantSimple, w)) << index;
    }
    // The flag started as true, so a refused write has to clear it as well as return false.
    EXPECT_FALSE(corrected);
}

}  // namespace
