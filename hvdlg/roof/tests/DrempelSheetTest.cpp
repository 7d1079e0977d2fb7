// The roof assistant's sheet and the stored roof record that it and the assistant read.
#include <cmath>
#include <cstring>

#include "DachBegleitFixture.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/tests/SkizzenBuchstaben.h"
#include "hvdlg/roof/CDachAssistentDlg.h"
#include "hvdlg/roof/CDrempelPage1.h"
#include "hvdlg/roof/CDrempelPage2.h"
#include "hvdlg/roof/CDrempelSheet.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CPropertySheet.h"
#include "win/WinCommonControls.h"
#include "win/RecordingDC.h"
#include "win/WinGdi.h"
#include "win/WinPropertySheet.h"

namespace roof_test {

using sketch_letters::ExpectLetters;

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180;

// Fields and solved values are kept to thousandths, so expected values are rounded the same way
// before they are compared.
double Round3(double value) { return std::round(value * 1000) / 1000; }

// The wall plate the roof keeps for faces without their own, and the storey's floor build-up.
struct Plate {
    // The four defaults all differ, so two swapped fields show up as a wrong number.
    double width = 12, thickness = 14, perpendicular = 8, distance = 15;
};
constexpr float kFloorBuildUp = 0.12f;  // m

class Sheet : public RoofCompanionTest {
protected:
    // The floor build-up belongs to the application object and not to the roof, and is held in
    // metres; the wall-plate page works with it as 12 cm.
    void SetUp() override
    {
        RoofCompanionTest::SetUp();
        GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau = kFloorBuildUp;
    }

    // A gable roof whose settings also hold the default wall plate.
    static DACH_Struktur* MakePlateRoof(const Eaves& e, const Plate& p = {})
    {
        // A null roof is handed on as it is; the test that depends on it checks the holder.
        DACH_Struktur* roof = MakeRoof(2, e);
        if (roof) {
            roof->generell.dFusspfetteBreite = p.width;
            roof->generell.dFusspfetteDicke = p.thickness;
            roof->generell.dFusspfetteDickeSenkrecht = p.perpendicular;
            roof->generell.dFusspfetteAbstand = p.distance;
        }
        return roof;
    }

    // Everything is copied out of the sheet's results, so a test can check it after the sheet is
    // gone. A choice of -1 means the sheet was never opened.
    struct Run {
        INT_PTR result = 0;
        int32_t choice = -1;
        float a = 0, dv = 0, ha = 0, ht = 0;
        double plate[4] = {};  // a, r, b, d of the wall-plate page
    };
    // Opens the sheet through the factories as the roof editors do; the steps get the sheet.
    Run Open(DACH_Struktur* roof, int32_t unit, std::vector<std::function<void(HWND)>> steps)
    {
        Run run;
        // The dialog templates are looked up in the current MFC module, so the library's state has
        // to be in force before the factory runs and until the modal loop ends.
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::DrempelSheetFabrik* factory = hvdlg::FindeDrempelSheet(IDD_DREMPEL_SEITE1);
        EXPECT_NE(factory, nullptr);
        if (!factory)
            return run;
        // built owns the sheet and is destroyed when Open returns; the member sheet is a borrowed
        // pointer that lets the steps reach the pages meanwhile.
        hvdlg::DrempelSheetDialog built = (*factory)("Assistant de toiture", nullptr, 0, unit, roof);
        sheet = static_cast<CDrempelSheet*>(built.sheet.get());
        // The header flags are read when the sheet window is created, so the Apply button has to
        // be switched off before DoModal.
        built.sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
        run.result = RunModal([&] { return built.sheet->DoModal(); }, std::move(steps));
        // The results are read through pointers, so this has to happen while built is still alive.
        run.choice = *built.ergebnis.auswahl;
        run.a = *built.ergebnis.drempelAbstand;
        run.dv = *built.ergebnis.verschiebung;
        run.ha = *built.ergebnis.arase;
        run.ht = *built.ergebnis.traufhoehe;
        run.plate[0] = *built.pfetteAbstand;
        run.plate[1] = *built.pfetteSenkrecht;
        run.plate[2] = *built.pfetteBreite;
        run.plate[3] = *built.pfetteDicke;
        // Cleared before built goes, so no later step finds a dangling sheet.
        sheet = nullptr;
        return run;
    }
    // Usable only in steps that run inside Open, where sheet is set. A page gets its window when
    // it is first shown, so Page2 needs a click on its tab in an earlier step.
    HWND Page1() const { return sheet->m_pSeite1->m_hWnd; }
    HWND Page2() const { return sheet->m_pSeite2->m_hWnd; }
    void ClickTab(HWND sheetWindow, int index)
    {
        HWND tabs = driver.FindDescendant(sheetWindow, "SysTabControl32");
        // The rectangle comes back in the tab control's own client coordinates, which is why the
        // click on its centre is aimed at the control and not at the sheet.
        RECT r{};
        ::SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        driver.Click(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    CDrempelSheet* sheet = nullptr;
};

// h from the relation h + d + r / c = ht - base + fb + t (a + ov), in cm.
double KneeWall(const Eaves& e, const Plate& p, double ht)
{
    // With slope 30, a 15, overhang 40, r 8, d 14, ht 305 and base 5 this gives 31.754 + 300 -
    // 9.238 - 14 + 12 = 320.516. The build-up is rounded separately because 0.12f is a float
    // slightly below 0.12; times 100 it would not be exactly 12.
    const double c = std::cos(e.slope * kRadians), t = std::tan(e.slope * kRadians);
    return Round3(t * (p.distance + e.overhang) + (ht - e.base) - p.perpendicular / c - p.thickness +
                  Round3(kFloorBuildUp * 100.0));
}

// The general block as the roof parameters dialog stores it (construction 20, covering 5 and
// rafters 16 cm at bytes 56, 64 and 184): the assistant, its sheet's first page and the wall-plate
// page read those bytes as the roof's thickness, base height and rafter depth, as stored.
TEST_F(Sheet, StoredRoofRecordGivesTheShownHeights)
{
    for (const double slope : {30.0, 45.0}) {
        SCOPED_TRACE(slope);
        Eaves e;
        e.slope = slope;
        Roof roof(MakePlateRoof(e));
        ASSERT_TRUE(roof);
        // Reading raw bytes pins the layout of the record itself: a field inserted or resized
        // before these offsets fails here, even if every access by name still compiles. memcpy
        // avoids reading a double through a pointer of another type.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&roof->generell);
        double stored[3] = {};
        std::memcpy(&stored[0], bytes + 56, 8);
        std::memcpy(&stored[1], bytes + 64, 8);
        std::memcpy(&stored[2], bytes + 184, 8);
        EXPECT_EQ(stored[0], 20);
        EXPECT_EQ(stored[1], 5);
        EXPECT_EQ(stored[2], 16);

        const double c = std::cos(slope * kRadians), t = std::tan(slope * kRadians);
        struct Row {
            const char* where;
            double ht, ha, hs, hk, h;
        };
        // The dialog rounds to hundredths, the sheet to thousandths.
        auto row = [&](const char* where, double (*round)(double)) {
            // ht is the eaves height plus the 5 cm base, and ha continues the slope across the
            // overhang from there. Each step is rounded before the next uses it, since the later
            // heights build on the rounded ones.
            const double ht = round(e.height + 5);
            const double ha = round(t * e.overhang + ht);
            // hs lies below ha by the rafter depth measured vertically plus the base, at 30
            // degrees 16 / 0.866 + 5 = 23.475. hk is taken further in, at overhang plus knee-wall
            // distance, and goes down by the full construction instead, 20 / 0.866 + 5 = 28.094.
            return Row{where, ht, ha, ha - (16 / c + 5), round(t * (e.overhang + e.kneeWallDistance) + ht) - round(20 / c + 5),
                       KneeWall(e, {}, ht)};
        };
        const Row expected[] = {row("198", [](double v) { return std::round(v * 100) / 100; }), row("sheet", Round3)};

        AFX_MANAGE_STATE(LibraryState());
        hvdlg::DachAssistentDialog dialog = (*hvdlg::FindeDachAssistentDialog(IDD_DACH_ASSISTENT))(nullptr, 1, roof.get(), 0);
        // Closed with Cancel, since the sheet below opens on the same roof and must find the
        // record as it was stored. The tolerance is a little over half of the last digit shown,
        // 0.005 here and 0.0005 for the sheet.
        RunModal([&] { return dialog.dialog->DoModal(); },
                 {[&](HWND shown) {
                     EXPECT_NEAR(Number(shown, IDC_DA_HT), expected[0].ht, 0.006);
                     EXPECT_NEAR(Number(shown, IDC_DA_HA), expected[0].ha, 0.006);
                     EXPECT_NEAR(Number(shown, IDC_DA_HS), expected[0].hs, 0.006);
                     EXPECT_NEAR(Number(shown, IDC_DA_HK), expected[0].hk, 0.006);
                     Press(shown, IDCANCEL);
                 }});
        Open(roof.get(), 1,
             {[&](HWND shown) {
                  EXPECT_NEAR(Number(Page1(), IDC_DA_HT), expected[1].ht, 0.0006);
                  EXPECT_NEAR(Number(Page1(), IDC_DA_HA), expected[1].ha, 0.0006);
                  EXPECT_NEAR(Number(Page1(), IDC_DA_HS), expected[1].hs, 0.0006);
                  EXPECT_NEAR(Number(Page1(), IDC_DA_HK), expected[1].hk, 0.0006);
                  // Both slopes would write the same file name, so one of them saves the picture.
                  if (slope == 30)
                      Save(shown, "280.png");
                  ClickTab(shown, 1);
              },
              [&](HWND shown) {
                  EXPECT_NEAR(Number(Page2(), IDC_DP_H), expected[1].h, 0.0006) << "entering the page solves h";
                  if (slope == 30)
                      Save(shown, "281.png");
                  Press(shown, IDCANCEL);
              }});
    }
}

TEST_F(Sheet, SolversAgainstHandCalculations)
{
    Eaves e;
    Roof roof(MakePlateRoof(e));
    // The sheet is never shown. The solvers work on the page's members alone, so they can be
    // called without a window.
    CDrempelSheet owner("Assistant de toiture", nullptr, 0, 1, roof.get());
    CDrempelPage2& page = *owner.m_pSeite2;
    struct Case {
        double slope;
        void (CDrempelPage2::*solve)();
        const char* name;
        double expected;  // worked out by hand from a = 15, r = 8, d = 14, h = 100, ht = 305, ov = 40
    };
    // base 5, fb 12: ht - base + fb = 312; 30°: t = 0.57735, c = 0.866025; 45°: t = 1, c = 0.707107.
    const Case cases[] = {
        {30, &CDrempelPage2::LoeseH, "h", 31.754 + 312 - 9.238 - 14},    // t·55 + 312 − r/c − d
        {45, &CDrempelPage2::LoeseH, "h", 55 + 312 - 11.314 - 14},
        {30, &CDrempelPage2::LoeseHt, "ht", 9.238 + 100 + 14 - 31.754 + 5 - 12},
        {45, &CDrempelPage2::LoeseHt, "ht", 11.314 + 100 + 14 - 55 + 5 - 12},
        {30, &CDrempelPage2::LoeseA, "a", (9.238 + 100 + 14 - 305 - 12 - 23.094 + 5) / 0.57735},
        {45, &CDrempelPage2::LoeseA, "a", (11.314 + 100 + 14 - 305 - 12 - 40 + 5) / 1},
        {30, &CDrempelPage2::LoeseR, "r", 0.866025 * (31.754 + 305 + 12 - 5 - 100 - 14)},
        {45, &CDrempelPage2::LoeseR, "r", 0.707107 * (55 + 305 + 12 - 5 - 100 - 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.slope));
        // Everything is set again for each row because the previous solver overwrote one of the
        // members. The starting value of the unknown itself does not enter its result.
        page.m_phi = c.slope;
        page.m_fb = 12;
        page.m_ov = 40;
        page.m_a = 15;
        page.m_r = 8;
        page.m_d = 14;
        page.m_h = 100;
        page.m_ht = 305;
        (page.*c.solve)();
        // h and ht share their first letter, so h is recognised by its length and has to be tested
        // first.
        const double value = *c.name == 'h' && c.name[1] == 0 ? page.m_h
                             : c.name[0] == 'h'               ? page.m_ht
                             : c.name[0] == 'a'               ? page.m_a
                                                              : page.m_r;
        EXPECT_NEAR(value, c.expected, 0.003);
        EXPECT_EQ(value, Round3(value)) << "rounded to thousandths";
        // Whatever was solved, the relation holds afterwards.
        const double cosine = std::cos(c.slope * kRadians), t = std::tan(c.slope * kRadians);
        // Looser than a thousandth because the rounding of the solved value is carried on: half a
        // thousandth in r grows to 0.0007 when divided by cos 45.
        EXPECT_NEAR(page.m_h + page.m_d + page.m_r / cosine, page.m_ht - 5 + page.m_fb + t * (page.m_a + page.m_ov),
                    0.002);
    }
    // A flat face has no distance that gives the others, a vertical one no relation: nothing moves.
    for (const double slope : {0.0, 90.0}) {
        // The members not set here keep their values from the last row above. At 0 degrees just
        // LoeseA is tried, because it divides by tan; the other three still have a solution there.
        // At 90 degrees cos vanishes, so all four must leave their value alone.
        page.m_phi = slope;
        page.m_a = 15;
        page.m_r = 8;
        page.m_h = 100;
        page.m_ht = 305;
        page.LoeseA();
        EXPECT_EQ(page.m_a, 15) << slope;
        if (slope == 90) {
            page.LoeseH();
            page.LoeseHt();
            page.LoeseR();
            EXPECT_EQ(page.m_h, 100);
            EXPECT_EQ(page.m_ht, 305);
            EXPECT_EQ(page.m_r, 8);
        }
        EXPECT_TRUE(std::isfinite(page.m_a));
    }
}

TEST_F(Sheet, ChangingTheModeRecalculatesNothingAndSetsTheTypedFields)
{
    Roof roof(MakePlateRoof({}));
    const int fields[] = {IDC_DP_H, IDC_DP_B, IDC_DP_D, IDC_DP_R, IDC_DP_A};
    struct Case {
        int radio;
        bool a, r, h;
    };
    // Each mode locks the quantity it solves for, so nobody can type into a result. The last one
    // solves the eaves height, which is not among these fields, so a, r and h all stay open. Width
    // and thickness are input in every mode.
    const Case cases[] = {{IDC_DP_MODUS_DREMPEL, true, true, false},
                          {IDC_DP_MODUS_ABSTAND, false, true, true},
                          {IDC_DP_MODUS_SENKRECHT, true, false, true},
                          {IDC_DP_MODUS_TRAUFE, true, true, true}};
    // Read once, before the first click, so every later mode is compared with the untouched page
    // and a small change cannot build up unseen from mode to mode.
    std::vector<std::string> before;
    std::vector<std::function<void(HWND)>> steps = {[&](HWND shown) { ClickTab(shown, 1); },
                                                    [&](HWND) {
                                                        for (int id : fields)
                                                            before.push_back(Text(Page2(), id));
                                                    }};
    for (const Case& c : cases) {
        // The step runs after this loop has ended, inside Open. Capturing c by reference is still
        // valid because c refers to an entry of cases, which lives until the end of the test; a
        // copy made per iteration would dangle.
        steps.push_back([&](HWND) { driver.Click(::GetDlgItem(Page2(), c.radio)); });
        // Checked in a step of its own, after the click has been handled.
        steps.push_back([&](HWND) {
            SCOPED_TRACE(c.radio);
            EXPECT_EQ(::IsDlgButtonChecked(Page2(), c.radio), BST_CHECKED);
            EXPECT_EQ(Enabled(Page2(), IDC_DP_A), c.a);
            EXPECT_EQ(Enabled(Page2(), IDC_DP_R), c.r);
            EXPECT_EQ(Enabled(Page2(), IDC_DP_H), c.h);
            EXPECT_TRUE(Enabled(Page2(), IDC_DP_B) && Enabled(Page2(), IDC_DP_D));
            for (size_t i = 0; i < std::size(fields); ++i)
                EXPECT_EQ(Text(Page2(), fields[i]), before[i]) << fields[i];
        });
    }
    steps.push_back([&](HWND shown) { Press(shown, IDCANCEL); });
    Open(roof.get(), 1, std::move(steps));
}

TEST_F(Sheet, AnEavesHeightSolvedOnTheWallPlatePageMovesTheFirstPage)
{
    Eaves e;
    Roof roof(MakePlateRoof(e));
    double before[4] = {}, after[4] = {};  // ht, ha, hk, hs of the first page
    auto read = [&](double (&into)[4]) {
        into[0] = Number(Page1(), IDC_DA_HT);
        into[1] = Number(Page1(), IDC_DA_HA);
        into[2] = Number(Page1(), IDC_DA_HK);
        into[3] = Number(Page1(), IDC_DA_HS);
    };
    // Scripted before the sheet opens, because the question comes up while OK is closing it,
    // within the modal loop.
    HvRoofTest_ScriptAnswer("bDach32TestNurDieseTraufe", 1);
    const Run run = Open(roof.get(), 1,
                         {[&](HWND shown) {
                              read(before);
                              ClickTab(shown, 1);
                          },
                          [&](HWND) { TypeInto(Page2(), IDC_DP_D, "24"); },  // 10 cm more plate: mode 0 moves ht
                          [&](HWND shown) { ClickTab(shown, 0); },
                          [&](HWND shown) {
                              read(after);
                              Press(shown, IDOK);
                          },
                          [&](HWND question) { Press(question, IDOK); }});  // gable: two eaves lines, asked
    // The other three heights differ from ht by amounts that depend on slope, overhang and
    // thicknesses alone, so the plate going from 14 to 24 moves all four by the same 10 cm.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(after[i] - before[i], 10, 0.002) << i;
    EXPECT_EQ(run.result, IDOK);
    // The shift is the new eaves height less the one the sheet opened with.
    EXPECT_NEAR(run.dv, 10, 0.002);
    EXPECT_NEAR(run.ht, before[0] + 10, 0.002);
    EXPECT_EQ(run.choice, kTraufeNurDiese);
    // Asked with the eaves height the first page opened with, in cm.
    const auto calls = CallsOf("bDach32TestNurDieseTraufe");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(HvRoofTest_CallArgument(calls[0], 1), before[0], 0.002);
}

TEST_F(Sheet, OkGivesAFaceWithoutItsOwnPlateTheRoofDefaults)
{
    // Unit 1 shows centimetres and unit 2 metres, so the same 12 cm plate appears as 0.12. The
    // stored result must not depend on it.
    for (const int32_t unit : {1, 2}) {
        SCOPED_TRACE(unit);
        Roof roof(MakePlateRoof({}));
        DACH_EBENE& face = roof->pTraufen[0].pFlaeche[0];
        // A width of 0 marks a face without its own plate; without this the defaults would not be
        // used and the test would prove nothing.
        ASSERT_EQ(face.dFusspfetteBreite, 0);
        const Run run = Open(roof.get(), unit,
                             {[&](HWND shown) { ClickTab(shown, 1); },
                              [&](HWND shown) {
                                  EXPECT_NEAR(Number(Page2(), IDC_DP_B), unit == 2 ? 0.12 : 12, 1e-9);
                                  Press(shown, IDOK);
                              }});
        EXPECT_EQ(run.result, IDOK);
        // The eaves height did not move, so there is no question about the other eaves lines and
        // no answer to script.
        EXPECT_EQ(run.choice, kTraufeKeine);
        // Handed back and written in cm.
        EXPECT_NEAR(run.plate[0], 15, 1e-6);
        // The order is a, r, b, d, not that of the record's fields checked below.
        EXPECT_NEAR(run.plate[1], 8, 1e-6);
        EXPECT_NEAR(run.plate[2], 12, 1e-6);
        EXPECT_NEAR(run.plate[3], 14, 1e-6);
        EXPECT_NEAR(face.dFusspfetteBreite, 12, 1e-6);
        EXPECT_NEAR(face.dFusspfetteDicke, 14, 1e-6);
        EXPECT_NEAR(face.dFusspfetteDickeSenkrecht, 8, 1e-6);
        EXPECT_NEAR(face.dFusspfetteAbstand, 15, 1e-6);
    }
}

TEST_F(Sheet, CancelOnEitherPageOrAPlatePageNeverShownLeavesTheFace)
{
    struct Case {
        const char* name;
        bool showPlatePage;
        int button;
        INT_PTR result;
        int32_t choice;
        int32_t edge = 0;
    };
    // Cancel reports kTraufeNurDiese, while OK with an unmoved eaves height reports kTraufeKeine.
    // The choice alone therefore does not tell whether the user confirmed; the result does.
    const Case cases[] = {{"cancel on page 1", false, IDCANCEL, IDCANCEL, kTraufeNurDiese},
                          {"cancel on page 2", true, IDCANCEL, IDCANCEL, kTraufeNurDiese},
                          {"page 2 never shown", false, IDOK, IDOK, kTraufeKeine},
                          // A gable: nothing is loaded, so nothing is written back.
                          {"vertical face", true, IDOK, IDOK, kTraufeKeine, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roof roof(MakePlateRoof({}));
        // The current edge selects the face that the sheet edits; on this gable roof edge 1 is a
        // vertical one.
        roof->lAktKante = c.edge;
        DACH_EBENE& face = roof->pTraufen[c.edge].pFlaeche[0];
        // The face's own plate differs from the roof defaults 12, 14, 8 and 15 in every field, so
        // defaults written over it would be noticed too.
        face.dFusspfetteBreite = 11;
        face.dFusspfetteDicke = 13;
        face.dFusspfetteDickeSenkrecht = 7;
        face.dFusspfetteAbstand = 9;
        const DACH_EBENE before = face;
        std::vector<std::function<void(HWND)>> steps;
        if (c.showPlatePage) {
            steps.push_back([&](HWND shown) { ClickTab(shown, 1); });
            steps.push_back([&](HWND) {
                if (c.edge == 1)
                    EXPECT_EQ(Number(Page2(), IDC_DP_B), 0) << "loads nothing";
                // A value is typed that must not arrive, so an unchanged face really means that
                // the input was dropped.
                TypeInto(Page2(), IDC_DP_B, "30");
            });
        } else {
            steps.push_back([&](HWND) { TypeInto(Page1(), IDC_DA_A, "70"); });
        }
        steps.push_back([&](HWND shown) { Press(shown, c.button); });
        const Run run = Open(roof.get(), 1, std::move(steps));
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.choice, c.choice);
        // Comparing the whole struct also catches a write to a field other than the four of the
        // plate.
        EXPECT_EQ(std::memcmp(&face, &before, sizeof face), 0) << "the face was changed";
    }
}

}  // namespace
}  // namespace roof_test

namespace roof_test {
namespace {

TEST_F(Sheet, TheSketchesWriteTheirLettersAtTheirCells)
{
    Roof roof(MakePlateRoof({}));
    AFX_MANAGE_STATE(LibraryState());
    // Built directly and not through the factory, because the check needs the dialog's own sketch
    // object as well as the control that shows it.
    CDachAssistentDlg dialog(nullptr, 1, roof.get(), 0);
    RunModal([&] { return dialog.DoModal(); },
             {[&](HWND shown) {
                 ExpectLetters(::GetDlgItem(shown, IDC_DA_SKIZZE), *dialog.m_rechner.m_pSkizze, 70, 70,
                               {{"ha", 58, 32}, {"hs", 42, 25}, {"hk", 50, 29}, {"a", 33, 62}, {"ht", 5, 26}});
                 Press(shown, IDCANCEL);
             }});
    // The wall-plate page is reached through the member sheet, and its sketch control exists once
    // the tab click of the first step has created the page.
    Open(roof.get(), 1,
         {[&](HWND shown) { ClickTab(shown, 1); },
          [&](HWND shown) {
              ExpectLetters(::GetDlgItem(Page2(), IDC_DP_SKIZZE), *sheet->m_pSeite2->m_pSkizze, 73, 70,
                            {{"h", 56, 21}, {"d", 56, 33}, {"b", 38, 65}, {"r", 54, 60}, {"a", 29, 65}});
              Press(shown, IDCANCEL);
          }});
}

}  // namespace
}  // namespace roof_test
