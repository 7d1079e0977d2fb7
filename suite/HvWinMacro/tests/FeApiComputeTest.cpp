/*
 * Checks how CFeApi turns an opening's size, its rebates and the frame width into sash rectangles,
 * and what happens when the sizes do not fit. Loaded writes a sample macro to disk and reads it
 * back as a model; the tests then change the model, call Berechne and compare the rectangles that
 * Place turns into text. The later tests cover the link between dimensions and opening, the
 * comparison of wall parameters, and copying and emptying a model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "HvWinMacro/CFeApi.h"
#include "HvWinMacro/HvWinMacroTest.h"
#include "win/TemporaryFolder.h"

namespace {

// A model read from one of the sample macros.
CFeApi Loaded(const char* text)
{
    win::TemporaryFolder folder;
    // EXPECT is used because ASSERT needs a function returning void; after a failed write or read
    // the model is still returned.
    EXPECT_TRUE(hvwinmacro_test::WriteMacroFile(folder.Posix("m.afm"), text));
    CFeApi model;
    EXPECT_EQ(model.ReadFromFile(folder.Windows("m.afm").c_str()), 1);
    return model;
}

// Gives a sash as "left,bottom,right,top", so one string comparison checks the whole rectangle. %g
// drops trailing zeros, so 60.0 reads as "60".
std::string Place(const CFeApi& model, int32_t sash)
{
    CFeApiFluegelLage place{};
    if (!model.GetFluegelLage(sash, &place))
        return "none";
    char text[128];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", place.Links, place.Unten, place.Rechts, place.Oben);
    return text;
}

TEST(FeApiCompute, SashesFillTheFrameLessTheRebates)
{
    CFeApi model = Loaded(hvwinmacro_test::kWindowMacro);
    CFeApiWandOeffnungsParameter parameters;
    model.SetBreiteHoehe(parameters, 120, 135);
    ASSERT_EQ(model.Berechne(), 1);
    EXPECT_EQ(model.GetErrorID(), 0);
    EXPECT_EQ(Place(model, 0), "6,6,60,129");  // frame 6 cm: inner area 6..114 x 6..129
    EXPECT_EQ(Place(model, 1), "60,6,114,129");

    parameters.AnschlagLinks = 4;
    parameters.AnschlagRechts = 2;
    parameters.AnschlagOben = 3;
    parameters.AnschlagUnten = 1;
    model.SetBreiteHoehe(parameters, 120, 135);
    ASSERT_EQ(model.Berechne(), 1);
    // Rebates narrow the inner area before the frame does: 4+6=10 to 120-2-6=112 across and 1+6=7
    // to 135-3-6=126 upwards. The sashes meet halfway, at (10+112)/2=61.
    EXPECT_EQ(Place(model, 0), "10,7,61,126");
    EXPECT_EQ(Place(model, 1), "61,7,112,126");

    CFeApi2DAbschnittInfo sections[2] = {};
    // A null array asks for the count alone. The count is asserted before the array of two is
    // filled.
    ASSERT_EQ(model.Get2DAbschnittInfos(nullptr), 2);
    ASSERT_EQ(model.Get2DAbschnittInfos(sections), 2);
    EXPECT_EQ(sections[1].Links, 61);
    EXPECT_EQ(sections[1].Breite, 51);
    EXPECT_EQ(sections[1].IstTuer, 0);
    CFeApi door = Loaded(hvwinmacro_test::kDoorMacro);
    // Berechne is not called for the door: its section is there straight after reading.
    ASSERT_EQ(door.Get2DAbschnittInfos(sections), 1);
    EXPECT_EQ(sections[0].IstTuer, 1) << "the sections of a door are door sections";
    EXPECT_EQ(sections[0].Hoehe, 194);
}

// Each case starts from a fresh window macro, makes one change and computes. Errors 1 to 4 stand
// for an opening too small, a sash frame too wide, an extra dimension too long and a number that
// is not finite.
TEST(FeApiCompute, FailuresGiveAnErrorAndKeepThePlacedSashes)
{
        struct Case {
        const char* what;
        // A change that alters the parameters also passes them on with SetBreiteHoehe.
        std::function<void(CFeApi&, CFeApiWandOeffnungsParameter&)> change;
        int error;  // 0: the computation succeeds
        const char* inText;
    };
    // The cases sit close to the limits. Width 22 less two frames of 6 leaves 10 and passes, while
    // 21.9 leaves 9.9 and fails; dimension 2 is shortened to 10 there so that it fits the narrow
    // opening. Rebates of 60 and 60 leave 135-120-12=3 of height. A sash frame of 27 taken twice
    // uses up the 54 of the right sash (60 to 114). An extra dimension of 121 exceeds the width of
    // 120, though not the height of 135.
    const Case cases[] = {
        {"the sample as it is", [](CFeApi&, CFeApiWandOeffnungsParameter&) {}, 0, ""},
        {"an opening 10 cm of sash wide",
         [](CFeApi& m, CFeApiWandOeffnungsParameter& p) {
             m.SetFluegelRahmenBreite(0, 1);
             m.SetFluegelRahmenBreite(1, 1);
             m.SetZMaszLaengeMitName(2, 10);
             m.SetBreiteHoehe(p, 22, 135);
         },
         0, ""},
        {"an opening too narrow for the frame and a sash",
         [](CFeApi& m, CFeApiWandOeffnungsParameter& p) { m.SetBreiteHoehe(p, 21.9, 135); }, 1, "trop petite"},
        {"rebates that leave too little",
         [](CFeApi& m, CFeApiWandOeffnungsParameter& p) {
             p.AnschlagOben = 60;
             p.AnschlagUnten = 60;
             m.SetBreiteHoehe(p, 120, 135);
         },
         1, "trop petite"},
        {"a sash frame wider than its sash", [](CFeApi& m, CFeApiWandOeffnungsParameter&) { m.SetFluegelRahmenBreite(1, 27); }, 2,
         "Vantail droit"},
        {"an extra dimension longer than the opening",
         [](CFeApi& m, CFeApiWandOeffnungsParameter&) { m.SetZMaszLaengeMitName(2, 121); }, 3, "Imposte"},
        {"a width that is no number", [](CFeApi& m, CFeApiWandOeffnungsParameter& p) { m.SetBreiteHoehe(p, std::numeric_limits<double>::quiet_NaN(), 135); }, 4, "nombre"},
        {"an infinite frame",
         [](CFeApi& m, CFeApiWandOeffnungsParameter&) { m.SetRahmenBreite(std::numeric_limits<double>::infinity()); }, 4, "nombre"},
    };
    for (const Case& c : cases) {
        CFeApi model = Loaded(hvwinmacro_test::kWindowMacro);
        // Taken before the change, because a failed computation must leave this rectangle
        // standing.
        const std::string before = Place(model, 1);
        CFeApiWandOeffnungsParameter parameters;
        c.change(model, parameters);
        EXPECT_EQ(model.Berechne(), c.error == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(model.GetErrorID(), c.error) << c.what;
        char text[256] = "x";
        model.GetErrorMsg(text);
        // An empty expected text is found in any string, so for the succeeding cases the error
        // number decides.
        EXPECT_NE(std::string(text).find(c.inText), std::string::npos) << c.what << ": " << text;
        if (c.error) {
            EXPECT_EQ(Place(model, 1), before) << c.what;
        }
    }
}

// Dimensions 0 and 1 are tied to the opening in both directions: setting one resizes the opening,
// and SetBreiteHoehe writes back into them. Dimension 2 is free.
TEST(FeApiCompute, WidthAndHeightDimensionsMoveTheOpeningAndFollowIt)
{
    CFeApi model = Loaded(hvwinmacro_test::kWindowMacro);
    ASSERT_EQ(model.IsZMaszBreiteHoehe(), 1);
    EXPECT_EQ(Loaded(hvwinmacro_test::kDoorMacro).IsZMaszBreiteHoehe(), 0);
    CFeApiWandOeffnungsParameter parameters;
    double width = 0, height = 0;

    model.SetZMaszLaengeMitName(0, 150);  // names in order: Largeur, Hauteur, Imposte
    // The opening has already moved here, before Berechne runs; the computation is needed for the
    // sashes alone.
    model.GetOeffMasze(parameters, &width, &height);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(height, 135);
    ASSERT_EQ(model.Berechne(), 1);
    // The inner area now runs from 6 to 150-6=144, so the sashes meet at 75.
    EXPECT_EQ(Place(model, 1), "75,6,144,129");

    model.SetZMaszLaengeMitName(1, 140);
    model.GetOeffMasze(parameters, &width, &height);
    EXPECT_EQ(height, 140);
    model.SetZMaszLaengeMitName(2, 50);
    model.GetOeffMasze(parameters, &width, &height);
    EXPECT_EQ(width, 150) << "a free dimension does not move the opening";
    EXPECT_EQ(model.GetZMaszLaenge(2), 50);

    model.SetBreiteHoehe(parameters, 90, 100);
    EXPECT_EQ(model.GetZMaszLaenge(0), 90);
    EXPECT_EQ(model.GetZMaszLaenge(1), 100);
    model.SetZMaszLaengeMitName(3, 1);  // no fourth name: nothing changes
    model.SetZMaszLaengeMitName(-1, 1);
    EXPECT_EQ(model.GetZMaszLaenge(0), 90);
}

TEST(FeApiCompute, WallOpeningParametersCompareFieldByField)
{
    // Each entry changes one field, so a field left out of the comparison shows up by its index;
    // index 8, for example, is Tiefe.
    const std::function<void(CFeApiWandOeffnungsParameter&)> changes[] = {
        [](auto& p) { p.GehrungLinks = 1; },   [](auto& p) { p.GehrungRechts = 1; },
        [](auto& p) { p.Wert8 = 0.5; },        [](auto& p) { p.Wert16 = 0.5; },
        [](auto& p) { p.AnschlagOben = 2; },   [](auto& p) { p.AnschlagUnten = 2; },
        [](auto& p) { p.AnschlagLinks = 2; },  [](auto& p) { p.AnschlagRechts = 2; },
        [](auto& p) { p.Tiefe = -3; },         [](auto& p) { p.Reserve[0] = 1; },
        [](auto& p) { p.Reserve[1] = 1; },
    };
    // A const object may be declared without an initialiser only if its type gives its members
    // their starting values.
    const CFeApiWandOeffnungsParameter zero;
    EXPECT_TRUE(zero == CFeApiWandOeffnungsParameter());
    for (size_t i = 0; i < std::size(changes); ++i) {
        CFeApiWandOeffnungsParameter changed;
        changes[i](changed);
        EXPECT_TRUE(changed != zero) << "field " << i;
        EXPECT_FALSE(changed == zero) << "field " << i;
        CFeApiWandOeffnungsParameter copy = changed;
        EXPECT_TRUE(copy == changed) << "field " << i;
    }
}

TEST(FeApiCompute, CopiesAreIndependentAndDeleteEmpties)
{
    CFeApi model = Loaded(hvwinmacro_test::kWindowMacro);
    CFeApi backup;
    // Assigned after construction, so this goes through the assignment operator and not the copy
    // constructor.
    backup = model;
    model.SetRahmenBreite(9);
    model.SetFluegelAnschlag(0, eFeApiAnschlagRechts);
    EXPECT_EQ(backup.GetRahmenBreite(), 6);
    EXPECT_EQ(backup.GetFluegelAnschlag(0), eFeApiAnschlagLinks);
    // The second argument selects one of the sash's two bar counts: 1 gives 1 and 0 gives 2.
    EXPECT_EQ(backup.GetAnzahlSprossen(0, 1), 1);
    EXPECT_EQ(backup.GetAnzahlSprossen(0, 0), 2);
    EXPECT_EQ(backup.GetFluegelFuellungArt(0), eFeApiFuellungKeine);
    EXPECT_EQ(Loaded(hvwinmacro_test::kDoorMacro).GetFluegelFuellungArt(0), eFeApiFuellungPaneel);

    model.DeleteFenster();
    EXPECT_EQ(model.GetAnzahlFluegel(), 0);
    EXPECT_EQ(model.GetAnzahlZusatzMasze(), 0);
    // Filled beforehand, so the empty string below proves that the call wrote to the buffer.
    char name[256] = "x";
    model.GetFluegelName(0, name);
    EXPECT_STREQ(name, "") << "an index out of range gives an empty name";
    EXPECT_EQ(backup.GetAnzahlFluegel(), 2);
}

}  // namespace
