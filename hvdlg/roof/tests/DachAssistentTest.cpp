// The roof assistant, opened as the roof editors open it, on roofs of the roof library.
#include <cmath>

#include "DachBegleitFixture.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "win/WinInput.h"
#include "win/WinMessageBox.h"

namespace roof_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFields[] = {IDC_DA_HA, IDC_DA_HS, IDC_DA_HK, IDC_DA_HT, IDC_DA_A};

double Round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;  // half away from zero
}

// The five values a roof face gives, worked out by hand from its stored values (cm).
struct Expected {
    double ha, hs, hk, ht, a;
};

// Traced with the default Eaves in cm: ht is 300 + 5 = 305, ha is tan 30° x 40 + 305 = 328.09, and
// hk is tan 30° x 90 + 305 = 356.96 less K of 28.09, so 328.87. S stays unrounded, which leaves hs
// at 328.09 - 23.4752 = 304.6148.
Expected HandComputed(const Eaves& e, int decimals)
{
    const double c = std::cos(e.slope * kPi / 180), t = std::tan(e.slope * kPi / 180);
    const double ht = Round(e.height + e.base, decimals);
    // Dividing by the cosine turns a depth measured square to the slope into a vertical one: 20
    // becomes 23.09 at 30 degrees. The base height is added undivided.
    const double K = Round(e.thickness / c + e.base, decimals);
    const double S = e.rafters / c + e.base;
    const double ha = Round(t * e.overhang + ht, decimals);
    return {ha, ha - S, Round(t * (e.overhang + e.kneeWallDistance) + ht, decimals) - K, ht, e.kneeWallDistance};
}

// Opens the assistant through its factory, plays the given steps inside its modal loop and copies
// the results out, so a test can compare plain values after the dialog has closed.
class Assistant : public RoofCompanionTest {
protected:
    struct Run {
        // These starting values are what a test gets when Open finds no factory and returns early.
        INT_PTR result = 0;
        float a = 0, dv = 0, ha = 0, ht = 0;
        int32_t choice = -1;
    };
    Run Open(DACH_Struktur* roof, int32_t unit, int32_t ask, std::vector<std::function<void(HWND)>> steps)
    {
        Run run;
        // MFC looks up dialog templates in the current module, so the dialog is built and run
        // under the library's module state. The macro restores the previous state when Open
        // returns.
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::DachAssistentDialogFabrik* factory = hvdlg::FindeDachAssistentDialog(IDD_DACH_ASSISTENT);
        // Open returns a value, which rules out gtest's ASSERT macros here. The expectation
        // records the failure, and the early return keeps a null factory from being called.
        EXPECT_NE(factory, nullptr);
        if (!factory)
            return run;
        hvdlg::DachAssistentDialog built = (*factory)(nullptr, unit, roof, ask);
        run.result = RunModal([&] { return built.dialog->DoModal(); }, std::move(steps));
        // The results come as pointers handed over together with the dialog. They are read after
        // the modal loop has ended and while built is still in scope.
        run.a = *built.ergebnis.drempelAbstand;
        run.dv = *built.ergebnis.verschiebung;
        run.ha = *built.ergebnis.arase;
        run.ht = *built.ergebnis.traufhoehe;
        run.choice = *built.ergebnis.auswahl;
        return run;
    }
    Expected Shown(HWND dialog) const
    {
        return {Number(dialog, IDC_DA_HA), Number(dialog, IDC_DA_HS), Number(dialog, IDC_DA_HK),
                Number(dialog, IDC_DA_HT), Number(dialog, IDC_DA_A)};
    }
    // HandComputed leaves hs unrounded, so a field shown with two decimals may differ from it by
    // up to 0.005. The default tolerance sits just above that.
    static void ExpectNear(const Expected& shown, const Expected& expected, double tolerance = 0.006)
    {
        EXPECT_NEAR(shown.ha, expected.ha, tolerance);
        EXPECT_NEAR(shown.hs, expected.hs, tolerance);
        EXPECT_NEAR(shown.hk, expected.hk, tolerance);
        EXPECT_NEAR(shown.ht, expected.ht, tolerance);
        EXPECT_NEAR(shown.a, expected.a, tolerance);
    }
};

TEST_F(Assistant, HeightsFollowFromTheStoredFaceAt30And45Degrees)
{
    for (const double slope : {30.0, 45.0}) {
        SCOPED_TRACE(slope);
        Eaves e;
        e.slope = slope;
        Roof roof(MakeRoof(2, e));
        ASSERT_TRUE(roof);
        // Cleared after the roof is made, so the log checked below holds only what the dialog run
        // itself called.
        HvRoofTest_ClearLog();
        const Run run = Open(roof.get(), 1, 1, {[&](HWND dialog) {
                                 ExpectNear(Shown(dialog), HandComputed(e, 2));
                                 EXPECT_FALSE(Enabled(dialog, IDC_DA_DV_TEXT)) << "no shift yet";
                                 // Both slopes would write to the same file name, so only one of
                                 // them saves the picture.
                                 if (slope == 30)
                                     Save(dialog, "198.png");
                                 Press(dialog, IDOK);
                             }});
        EXPECT_EQ(run.result, IDOK);
        EXPECT_EQ(run.choice, kTraufeKeine) << "nothing moved: nothing asked";
        EXPECT_FLOAT_EQ(run.a, 50);
        EXPECT_FLOAT_EQ(run.dv, 0);
        // The library was asked about the selected edge of this roof, with two values to fill.
        const auto calls = CallsOf("bDach32TraufeUeberGrundrissSeite");
        ASSERT_EQ(calls.size(), 1u);
        // Logged arguments are compared as doubles, hence the pointer goes through the same
        // conversion.
        EXPECT_EQ(HvRoofTest_CallArgument(calls[0], 0), static_cast<double>(reinterpret_cast<uintptr_t>(roof.get())));
        EXPECT_EQ(HvRoofTest_CallArgumentCount(calls[0]), 3);
    }
}

// The eaves height and the roof's thickness are rounded in cm as read; the heights that follow
// from them are rounded in the dialog unit, where the person reads them.
TEST_F(Assistant, OpeningHeightsAreRoundedInTheDialogUnit)
{
    struct Case {
        int32_t unit;
        double factor;  // cm to the unit
        double tolerance;
    };
    const Case cases[] = {{2, 0.01, 1e-5}, {0, 10, 0.01}};  // metres, millimetres: as shown
    for (const Case& u : cases) {
        SCOPED_TRACE(u.unit);
        const Eaves e;
        const double c = std::cos(e.slope * kPi / 180), t = std::tan(e.slope * kPi / 180);
        // Both values are rounded in cm first and converted afterwards. K is 28.09 cm and so
        // 0.2809 m; rounding in metres would give 0.28 and shift hk.
        const double ht = Round(e.height + e.base, 2) * u.factor, K = Round(e.thickness / c + e.base, 2) * u.factor;
        const double ov = e.overhang * u.factor, a = e.kneeWallDistance * u.factor;
        // Here the conversion comes before the rounding. In metres 0.23094 + 3.05 = 3.28094
        // becomes 3.28, while in millimetres the same height stays 3280.94.
        const double ha = Round(t * ov + ht, 2);
        const Expected expected{ha, ha - (e.rafters / c + e.base) * u.factor, Round(t * (ov + a) + ht, 2) - K, ht, a};
        Roof roof(MakeRoof(2, e));
        Open(roof.get(), u.unit, 0, {[&](HWND dialog) {
                 ExpectNear(Shown(dialog), expected, u.tolerance);
                 Press(dialog, IDCANCEL);
             }});
    }
}

// Raises one field by 10 cm per case and compares all five fields before and after. Any of the
// four heights carries the other three along and reports a shift of 10; the distance moves only
// hk, by tan 30° x 10 = 5.77, and reports no shift.
TEST_F(Assistant, EachFieldRuleMovesExactlyTheFieldsOfItsRow)
{
    Eaves e;
    const double t = std::tan(e.slope * kPi / 180);
    struct Case {
        int field;
        Expected moved;  // change of each shown value when the field grows by 10
        double dv;
    };
    const Case cases[] = {
        {IDC_DA_HA, {10, 10, 10, 10, 0}, 10},
        {IDC_DA_HS, {10, 10, 10, 10, 0}, 10},
        {IDC_DA_HK, {10, 10, 10, 10, 0}, 10},
        {IDC_DA_HT, {10, 10, 10, 10, 0}, 10},
        {IDC_DA_A, {0, 0, Round(t * 10, 2), 0, 10}, 0},  // the distance only sets the knee-wall height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Roof roof(MakeRoof(2, e));
        ASSERT_TRUE(roof);
        Expected before{}, after{};
        // Starts at a value no case expects, so a second step that never ran would fail the check
        // on dv.
        double dv = -1;
        Open(roof.get(), 1, 0, {[&](HWND dialog) {
                                    before = Shown(dialog);
                                    // Leaving the field with Tab is what applies the rule, so the
                                    // new values are read in the next step, once that input has
                                    // been handled.
                                    TypeInto(dialog, c.field, std::to_string(Number(dialog, c.field) + 10));
                                },
                                [&](HWND dialog) {
                                    after = Shown(dialog);
                                    dv = Number(dialog, IDC_DA_DV);
                                    EXPECT_EQ(Enabled(dialog, IDC_DA_DV_TEXT), c.dv != 0);
                                    Press(dialog, IDCANCEL);
                                }});
        EXPECT_NEAR(after.ha - before.ha, c.moved.ha, 0.02);
        EXPECT_NEAR(after.hs - before.hs, c.moved.hs, 0.02);
        // Rounding before and after the change can add up: with a going from 50 to 60, hk goes
        // from 328.87 to 334.65, which is 5.78 against the expected 5.77. The tolerance of 0.02
        // covers this.
        EXPECT_NEAR(after.hk - before.hk, c.moved.hk, 0.02);
        EXPECT_NEAR(after.ht - before.ht, c.moved.ht, 0.02);
        EXPECT_NEAR(after.a - before.a, c.moved.a, 0.02);
        EXPECT_NEAR(dv, c.dv, 0.02);
    }
}

// Covers text that is no number, a height above its range and a distance below its range. Each
// must bring up its own message and leave all five fields, including the refused one, at the
// values they had before.
TEST_F(Assistant, RefusedInputAppliesNoRule)
{
    Roof roof(MakeRoof(2, {}));
    struct Case {
        int field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {IDC_DA_HA, "abc", "Saisie non autorisée."},
        {IDC_DA_HT, "30000", "La valeur saisie doit être comprise entre -20000 et 20000."},
        {IDC_DA_A, "-5", "La valeur saisie doit être comprise entre 0 et 2000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Expected before{};
        Open(roof.get(), 1, 0, {[&](HWND dialog) {
                                    before = Shown(dialog);
                                    // The answer is scripted before typing because the message box
                                    // appears while the field is being left, and it blocks until
                                    // it is answered.
                                    driver.AnswerMessageBox(IDOK, std::string(c.message));
                                    TypeInto(dialog, c.field, c.typed);
                                },
                                [&](HWND dialog) {
                                    Press(dialog, IDCANCEL);
                                    // The click on Cancel is only queued at this point and handled
                                    // after the step returns, so the controls can still be read.
                                    ExpectNear(Shown(dialog), before);
                                }});
        // Guards the call to back() on the next line. The three messages differ, so a box
        // remembered from the case before could not pass for this one.
        ASSERT_FALSE(driver.MessageBoxes().empty());
        EXPECT_EQ(driver.MessageBoxes().back().text, c.message);
    }
}

// A hipped roof whose four edge lines are set by the test: (kind, height) each.
void SetLines(DACH_Struktur* roof, const std::vector<std::pair<int32_t, double>>& lines)
{
    DACH_KANTENLISTE* list = roof->pKantenliste;
    // The lists are only ever shortened or overwritten in place, never grown, so the roof must
    // already have at least as many edges and points as the test sets. A failed assertion leaves
    // this helper but not the calling test.
    ASSERT_TRUE(list && list->lAnzahl >= static_cast<int32_t>(lines.size()));
    ASSERT_GE(list->lAnzahlPunkte, static_cast<int32_t>(lines.size()));
    // Edges beyond the given lines drop out of the count; an empty list of lines leaves a roof
    // with no edges at all.
    list->lAnzahl = static_cast<int32_t>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        list->pKanten[i].lArt = lines[i].first;
        // Each edge gets a point of its own, so setting one height cannot change that of another
        // edge.
        list->pKanten[i].lPunkt = static_cast<int32_t>(i);
        list->pPunkte[i].dZ = lines[i].second;
    }
}

std::vector<std::string> Entries(const win::testing::ControlState& box) { return box.items; }

TEST_F(Assistant, TheHeightsListMergesWithinOneKindAndSortsByHeight)
{
    Eaves e;
    // The list shows heights with the base height added, so a base of 0 makes the entries equal to
    // the heights set below.
    e.base = 0;
    struct Case {
        int32_t unit;
        std::vector<std::pair<int32_t, double>> lines;
        std::vector<std::string> entries;
    };
    // The unit also decides the decimals: 250 cm is listed as 2.5000 m, as 2500.0 mm, or with two
    // decimals in cm and for an unknown unit. The last case has no lines and expects the list and
    // its caption to be hidden.
    const Case cases[] = {
        // Eaves 0.005 cm apart are one; an eaves line and a ridge at one height stay two (equal
        // heights change places in the sort).
        {1,
         {{DACH_KANTE_TRAUFE, 250}, {DACH_KANTE_TRAUFE, 250.005}, {DACH_KANTE_FIRST, 250},
          {DACH_KANTE_KNICKTRAUFE, 400}},
         {"Faîtage  250.00 cm", "Ligne d'égout  250.00 cm", "Coyau  400.00 cm"}},
        {2, {{DACH_KANTE_TRAUFE, 250}}, {"Ligne d'égout  2.5000 m"}},
        {0, {{DACH_KANTE_TRAUFE, 250}}, {"Ligne d'égout  2500.0 mm"}},
        {9, {{DACH_KANTE_TRAUFE, 250}}, {"Ligne d'égout  250.00 "}},  // an unknown unit has no name
        {1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Roof roof(MakeRoof(3, e));
        ASSERT_TRUE(roof);
        SetLines(roof.get(), c.lines);
        Open(roof.get(), c.unit, 0, {[&](HWND dialog) {
                                         EXPECT_EQ(Entries(driver.Inspect(::GetDlgItem(dialog, IDC_DA_HOEHEN))),
                                                   c.entries);
                                         EXPECT_EQ(Visible(dialog, IDC_DA_HOEHEN), !c.entries.empty());
                                         EXPECT_EQ(Visible(dialog, IDC_DA_HOEHEN_TEXT), !c.entries.empty());
                                         if (c.unit == 9)
                                             EXPECT_EQ(Text(dialog, IDC_DA_HT_EINHEIT), "cm");
                                         if (c.unit == 2)
                                             EXPECT_EQ(Text(dialog, IDC_DA_HT_EINHEIT), "m");
                                         Press(dialog, IDCANCEL);
                                     }});
    }
}

TEST_F(Assistant, AListEntryAppliesItsHeight)
{
    Eaves e;
    Roof roof(MakeRoof(3, e));
    ASSERT_TRUE(roof);
    SetLines(roof.get(), {{DACH_KANTE_TRAUFE, 300}, {DACH_KANTE_FIRST, 520}});
    Expected before{}, after{};
    const Run run = Open(roof.get(), 1, 0, {[&](HWND dialog) {
                                                before = Shown(dialog);
                                                // Entries are picked by their full text, which
                                                // already contains the base height: 520 + 5 = 525.
                                                driver.Pick(::GetDlgItem(dialog, IDC_DA_HOEHEN), "Faîtage  525.00 cm");
                                            },
                                            [&](HWND dialog) {
                                                after = Shown(dialog);
                                                Press(dialog, IDOK);
                                            }});
    // The ridge at 520 cm above the base height of 5 cm becomes the eaves height.
    EXPECT_NEAR(after.ht, 525, 0.006);
    // With ht opening at 305, picking 525 lifts the other three heights by the same 220 as if it
    // had been typed.
    for (double moved : {after.ha - before.ha, after.hk - before.hk, after.hs - before.hs})
        EXPECT_NEAR(moved, 525 - before.ht, 0.02);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_NEAR(run.dv, 525 - before.ht, 0.02);
    EXPECT_EQ(run.choice, kTraufeNurDiese);  // asked of nobody: the roof editors' flag was 0
}

TEST_F(Assistant, ClosingAsksWhichEavesFollowOnlyWhenTheHeightMoved)
{
    Eaves e;
    // With the default values this is 305, the height every case opens with and the one the typed
    // raise is added to.
    const double ht0 = HandComputed(e, 2).ht;
    struct Case {
        const char* name;
        int32_t type;  // 2: two eaves lines, 6: one
        double raise;  // typed into ht, 0: nothing
        // The order has to match that of the export names and of the radios below, because all
        // three are paired by index.
        int32_t tests[3];  // scripted answers of this eaves, this face, the same height
        int question;  // the radio chosen in the question, 0: no question, IDCANCEL: cancelled
        int32_t choice;
    };
    const Case cases[] = {
        {"unchanged", 2, 0, {1, 1, 1}, 0, kTraufeKeine},
        {"half a thousandth", 2, 0.0005, {1, 1, 1}, 0, kTraufeKeine},
        {"one eaves line", 6, 20, {1, 1, 1}, 0, kTraufeNurDiese},
        {"this eaves", 2, 20, {1, 0, 1}, IDC_TRAUFE_NUR_DIESE, kTraufeNurDiese},
        {"this face", 2, 20, {0, 1, 0}, IDC_TRAUFE_DIESE_FLAECHE, kTraufeDieseFlaeche},
        {"same height", 2, 20, {0, 0, 1}, IDC_TRAUFE_GLEICHE_HOEHE, kTraufeGleicheHoehe},
        {"whole roof", 2, 20, {0, 0, 0}, IDC_TRAUFE_GANZES_DACH, kTraufeGanzesDach},
        {"question cancelled", 2, 20, {1, 1, 1}, IDCANCEL, kTraufeKeine},
    };
    const char* tests[] = {"bDach32TestNurDieseTraufe", "bDach32TestTraufenDieserFlaeche",
                           "bDach32TestTraufenGleicherHoehe"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roof roof(MakeRoof(c.type, e));
        ASSERT_TRUE(roof);
        // Answers scripted for the previous case would otherwise stay in force for this one.
        HvRoofTest_ClearScript();
        for (int i = 0; i < 3; ++i)
            HvRoofTest_ScriptAnswer(tests[i], c.tests[i]);
        HvRoofTest_ClearLog();
        // Filled while the question is open and checked after the run, so it has to outlive the
        // steps.
        bool enabled[4] = {};
        std::vector<std::function<void(HWND)>> steps = {[&](HWND dialog) {
            if (c.raise != 0)
                TypeInto(dialog, IDC_DA_HT, std::to_string(ht0 + c.raise), false);  // then Enter
            driver.PressKey(VK_RETURN);
        }};
        // The second step runs with the question as the active window. It is added only where a
        // question is expected, since otherwise no window would be there for it to work on.
        if (c.question)
            steps.push_back([&](HWND question) {
                const int radios[] = {IDC_TRAUFE_NUR_DIESE, IDC_TRAUFE_DIESE_FLAECHE, IDC_TRAUFE_GLEICHE_HOEHE,
                                      IDC_TRAUFE_GANZES_DACH};
                for (int i = 0; i < 4; ++i)
                    enabled[i] = Enabled(question, radios[i]);
                if (c.question == IDCANCEL) {
                    Press(question, IDCANCEL);
                    return;
                }
                Press(question, c.question);
                // OK is pressed only after the click on the radio has been handled. The window
                // handle is captured by value because the parameter is gone by then.
                driver.Then([&, question] { Press(question, IDOK); });
            });
        const Run run = Open(roof.get(), 1, 1, std::move(steps));
        // Cancelling the question does not cancel the assistant: it still ends with OK, but with
        // kTraufeKeine as the choice.
        EXPECT_EQ(run.result, IDOK);
        EXPECT_EQ(run.choice, c.choice);
        EXPECT_NEAR(run.dv, c.raise >= 0.01 ? c.raise : 0, 0.006) << "Enter applied the rule; cm";
        if (c.question) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(enabled[i], c.tests[i] != 0) << i;
            EXPECT_TRUE(enabled[3]) << "the whole roof can always move";
        }
        // The three tests were asked with the eaves height the dialog opened with, in cm.
        for (const char* test : tests) {
            const auto calls = CallsOf(test);
            // Without a real change of height the library is not asked. With one, all three tests
            // run even on the roof with a single eaves line, where no question follows.
            if (c.raise < 0.01) {
                EXPECT_TRUE(calls.empty()) << test;
                continue;
            }
            ASSERT_EQ(calls.size(), 1u) << test;
            // The opening height is expected, so 305 and not the typed 325.
            EXPECT_NEAR(HvRoofTest_CallArgument(calls[0], 1), ht0, 0.006) << test;
        }
    }
}

TEST_F(Assistant, CancelOrACallerThatAsksNothingGivesThisEavesOnly)
{
    Roof roof(MakeRoof(2, {}));
    const double ht0 = HandComputed({}, 2).ht;
    for (const bool cancel : {true, false}) {
        // Cancelling is tried with a caller that does ask, and OK with one that does not, so
        // neither run may open the question although the height moved by 30. A question would
        // leave the script without a step to end it.
        const Run run = Open(roof.get(), 1, cancel ? 1 : 0, {[&](HWND dialog) {
                                                                 TypeInto(dialog, IDC_DA_HT, std::to_string(ht0 + 30));
                                                                 Press(dialog, cancel ? IDCANCEL : IDOK);
                                                             }});
        EXPECT_EQ(run.result, cancel ? IDCANCEL : IDOK);
        EXPECT_EQ(run.choice, kTraufeNurDiese);
    }
}

// The range applies to the number as typed: 25 is accepted in metres although it comes back as
// 2500 cm, which is beyond 2000. The eaves height was not touched and must return as 305 cm.
TEST_F(Assistant, ValuesAreCheckedInTheDialogUnitAndHandedBackInCm)
{
    // 25 m lies inside the distance's range of 0 to 2000 in the dialog unit.
    Roof roof(MakeRoof(2, {}));
    const Run run = Open(roof.get(), 2, 0, {[&](HWND dialog) {
                                                EXPECT_NEAR(Number(dialog, IDC_DA_A), 0.5, 0.0001);
                                                TypeInto(dialog, IDC_DA_A, "25");
                                            },
                                            [&](HWND dialog) { Press(dialog, IDOK); }});
    EXPECT_EQ(run.result, IDOK);
    EXPECT_NEAR(run.a, 2500, 0.01);
    EXPECT_NEAR(run.ht, HandComputed({}, 2).ht, 0.01);
}

// With no eaves section to read, height, slope and overhang drop out and only the base height of 5
// remains. Both ht and ha must then show 5, which means that no pitch was applied.
TEST_F(Assistant, APlanEdgeWithoutEavesGivesAFlatRelation)
{
    Eaves e;
    Roof roof(MakeRoof(2, e));
    ASSERT_TRUE(roof);
    for (const int32_t edge : {1, 7, -1}) {  // a gable, and edges outside the array
        SCOPED_TRACE(edge);
        // Overwrites the selection MakeRoof left on edge 0. The same roof serves all three passes.
        roof->lAktKante = edge;
        const Run run = Open(roof.get(), 1, 1, {[&](HWND dialog) {
                                                    EXPECT_NEAR(Number(dialog, IDC_DA_HT), e.base, 0.006);
                                                    EXPECT_NEAR(Number(dialog, IDC_DA_HA), e.base, 0.006);
                                                    Press(dialog, IDOK);
                                                }});
        EXPECT_EQ(run.result, IDOK);
        // Guards against a NaN or an infinity reaching the caller when there is no face to
        // calculate from.
        EXPECT_TRUE(std::isfinite(run.ha) && std::isfinite(run.ht));
    }
}

}  // namespace
}  // namespace roof_test
