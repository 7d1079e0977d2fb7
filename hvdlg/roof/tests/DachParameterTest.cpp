// The roof-parameters dialog, opened as its two openers open it: through the general roof settings
// export with the host's texture table, and through the library's dialog factory without one (as the
// editor of the other roof types does). Driven headless as a person works it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DialogCallBacks.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CDachParameterDlg.h"
#include "hvdlg/roof/DachResources.h"
#include "RoofDialogTest.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CPropertySheet.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

// The knee-wall sheet as the wizard sees it: ended with OK at once, with its results in cm.
class SheetStandIn : public CPropertySheet {
public:
    // Returns without showing a window, so the wizard's call runs straight through and no script
    // step has to answer a sheet.
    INT_PTR DoModal() override { return IDOK; }
    // These seven results are pairwise different, so a wizard that mixed up two of the pointers
    // would put a wrong number into the block and fail the comparison. The wall-plate width stays
    // 0 until a test sets it, and with 0 the wizard leaves the block's wall plate alone.
    float distance = 40, wallTop = 120, eavesLine = 60;
    double wallPlateDistance = 12, wallPlatePerpendicular = 6, wallPlateWidth = 0, wallPlateThickness = 16;
};

// What the sheet's factory hands the wizard: the sheet and where its results are read.
hvdlg::DrempelSheetDialog SheetWithResults(std::unique_ptr<SheetStandIn> stand)
{
    // The result pointers lead into the heap object behind the unique_ptr. Moving that pointer
    // does not move the object, so they stay valid as long as the sheet in the returned struct
    // lives.
    hvdlg::DrempelSheetDialog results;
    results.ergebnis.drempelAbstand = &stand->distance;
    results.ergebnis.arase = &stand->wallTop;
    results.ergebnis.traufhoehe = &stand->eavesLine;
    results.pfetteAbstand = &stand->wallPlateDistance;
    results.pfetteSenkrecht = &stand->wallPlatePerpendicular;
    results.pfetteBreite = &stand->wallPlateWidth;
    results.pfetteDicke = &stand->wallPlateThickness;
    // Has to come after the pointers are taken: once moved from, stand is null and its members can
    // no longer be reached.
    results.sheet = std::move(stand);
    return results;
}

using roof_test::CallsNamed;
using roof_test::Defaults;

// The system's shadow colour as a captured pixel holds it (0x00RRGGBB).
uint32_t ShadowColour()
{
    // A COLORREF keeps red in its lowest byte (0x00BBGGRR) while a captured pixel keeps blue
    // there, so red and blue change places. A colour of red 1, green 2, blue 3 arrives as 0x030201
    // and leaves as 0x010203.
    const COLORREF c = ::GetSysColor(COLOR_3DSHADOW);
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Adds nothing of its own. Open, the control helpers and the driver, host, link and recorder the
// tests share come from the base fixture.
class RoofParameters : public roof_test::RoofDialogTest {};

// ---- Reading the block -----------------------------------------------------------------------

TEST_F(RoofParameters, SlopeChoiceAndEavesHeightFollowTheBlock)
{
    // The block is in centimetres whatever the unit; the unit only changes what the fields show.
    // The eaves height is the knee-wall height less the overhang times the tangent of the slope.
    struct Case {
        double slope, kneeWall, overhang;
        int32_t unit;
        int radio;  // the checked slope radio
        const char* eaves;  // the eaves height as shown
    };
    // Worked through: 100 - 50 * tan 45 = 50, and 300 - 100 * tan 38 = 221.87. In the second row
    // the overhang of 400 makes the small angle visible: 400 * tan 45.002 is 400.028, so two
    // decimals show -300.03 where an exact 45 would show -300. At 90 degrees the tangent has no
    // usable value, and the knee-wall height stands alone.
    const Case cases[] = {
        {45.0005, 100, 50, EINHEIT_CM, IDC_DACH_NEIGUNG_45, "50"},   // within 0.001 of 45
        {45.002, 100, 400, EINHEIT_CM, IDC_DACH_NEIGUNG_FREI, "-300.03"},  // beyond it: own slope
        {38, 300, 100, EINHEIT_CM, IDC_DACH_NEIGUNG_38, "221.87"},
        {45, 100, 50, EINHEIT_M, IDC_DACH_NEIGUNG_45, "0.5"},  // the same eaves, shown in metres
        {90, 250, 50, EINHEIT_CM, IDC_DACH_NEIGUNG_FREI, "250"},  // vertical: the knee-wall height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        DACH_GENERELLES block = Defaults();
        block.dStandardNeigung = c.slope;
        block.dStandardHoehe = c.kneeWall;
        block.dUeberstand = c.overhang;
        // The last argument lists the steps to run on the open dialog. Here one step does all the
        // looking and then cancels, so that Open can return.
        const Run run = Open(block, c.unit, nullptr, {[&](HWND dialog) {
            // Compares all three radios, so a second one left checked fails as well as a missing
            // one.
            for (int radio : {IDC_DACH_NEIGUNG_45, IDC_DACH_NEIGUNG_38, IDC_DACH_NEIGUNG_FREI})
                EXPECT_EQ(Checked(dialog, radio), radio == c.radio) << radio;
            // The slope field takes input only with the free slope; the two fixed choices lock it.
            EXPECT_EQ(Enabled(dialog, IDC_DACH_NEIGUNG), c.radio == IDC_DACH_NEIGUNG_FREI);
            // Compares against the rounded number the field shows, so the tight tolerance checks
            // the display rounding too.
            EXPECT_NEAR(Number(dialog, IDC_DACH_TRAUFHOEHE), std::atof(c.eaves), 1e-6);
            Press(dialog, IDCANCEL);
        }});
        EXPECT_EQ(run.result, IDCANCEL);
    }
}

TEST_F(RoofParameters, SlopeButtonsSetTheSlopeAndRecomputeTheEaves)
{
    // A slope of 30 is neither fixed choice, so the dialog starts on the free slope with its field
    // open, which the first step relies on.
    DACH_GENERELLES block = Defaults();
    block.dStandardNeigung = 30;
    block.dStandardHoehe = 100;
    block.dUeberstand = 50;
    const Run run = Open(block, EINHEIT_CM, Table(),
                         {[&](HWND dialog) {
                              EXPECT_TRUE(Enabled(dialog, IDC_DACH_NEIGUNG));
                              // The effect of a press is looked at in the following step.
                              Press(dialog, IDC_DACH_NEIGUNG_45);
                          },
                          [&](HWND dialog) {
                              // The button writes 45 into the slope field itself, and the eaves
                              // follow at once: 100 - 50 * 1 = 50.
                              EXPECT_NEAR(Number(dialog, IDC_DACH_NEIGUNG), 45, 1e-9);
                              EXPECT_NEAR(Number(dialog, IDC_DACH_TRAUFHOEHE), 50, 1e-9);
                              EXPECT_FALSE(Enabled(dialog, IDC_DACH_NEIGUNG));
                              // Going back to the free slope only unlocks the field. The 45 set by
                              // the button stays in it, which is why OK stores 45 further down and
                              // not the 30 of the start.
                              Press(dialog, IDC_DACH_NEIGUNG_FREI);
                          },
                          [&](HWND dialog) {
                              EXPECT_TRUE(Enabled(dialog, IDC_DACH_NEIGUNG));
                              Enter(dialog, IDC_DACH_UEBERSTAND, "100");
                              // Changing the overhang recomputes the eaves as well: 100 - 100 * 1
                              // = 0.
                              EXPECT_NEAR(Number(dialog, IDC_DACH_TRAUFHOEHE), 0, 1e-9);
                              Press(dialog, IDOK);
                          }});
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.block.dStandardNeigung, 45);
    EXPECT_EQ(run.block.dUeberstand, 100);
}

TEST_F(RoofParameters, PicturePairsAndCodedSwitchesReadAndWriteAsStored)
{
    // One group of four pictures stands for two stored fields. The first picture is a rafter head
    // of 201 with no cornice; the other three are no rafter head with a cornice of 201, 202 or
    // 203.
    struct Case {
        int32_t rafterHead, cornice;  // 648, 640 as stored
        int checked;  // index of the checked picture, -1 none
        int32_t rafterHeadAfter, corniceAfter;  // as OK writes them
    };
    // The first four rows come back unchanged. The last three match no picture, and OK then writes
    // 0 and 201, so confirming an untouched dialog does change such a block.
    const Case cases[] = {
        {201, 0, 0, 201, 0},  {0, 201, 1, 0, 201}, {0, 202, 2, 0, 202},
        {0, 203, 3, 0, 203},  {201, 202, -1, 0, 201},  // both set: no picture, written as the second
        {0, 0, -1, 0, 201},   {0, 7, -1, 0, 201},
    };
    const int pictures[4] = {IDC_DACH_DARSTELLUNG0, IDC_DACH_DARSTELLUNG1, IDC_DACH_DARSTELLUNG2,
                             IDC_DACH_DARSTELLUNG3};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rafterHead << "/" << c.cornice);
        DACH_GENERELLES block = Defaults();
        block.lSparrenkopfTyp = c.rafterHead;
        block.lGesimsTyp = c.cornice;
        // The values set from here on are ones where reading and writing differ, so each tells a
        // plain truth test from a comparison with one particular code.
        block.lFirstziegel = 1;  // any nonzero shows checked, and goes back as 3
        block.lTraufeDetailliert = 1;  // only 2 is on
        block.bHorizontalschnitt = 2;  // only 1 is on
        block.bSparren = 5;  // the member flags are shown as they are, written as 0 or 1
        const Run run = Open(block, EINHEIT_CM, nullptr, {[&](HWND dialog) {
            // With -1 as the expected index no i matches, so all four pictures have to be
            // unchecked.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Checked(dialog, pictures[i]), i == c.checked) << i;
            // The stored 1 does not count as detailed eaves, so the pictures are disabled. They
            // still show which one is chosen, and OK still writes it.
            EXPECT_FALSE(Enabled(dialog, pictures[0])) << "the pictures wait for the detailed eaves";
            EXPECT_TRUE(Checked(dialog, IDC_DACH_FIRSTZIEGEL));
            EXPECT_FALSE(Checked(dialog, IDC_DACH_TRAUFE_DETAILLIERT));
            EXPECT_FALSE(Checked(dialog, IDC_DACH_SCHNITT));
            Press(dialog, IDOK);
        }});
        ASSERT_EQ(run.result, IDOK);
        EXPECT_EQ(run.block.lSparrenkopfTyp, c.rafterHeadAfter);
        EXPECT_EQ(run.block.lGesimsTyp, c.corniceAfter);
        // The switches are normalised on the way out: the ridge tile goes from 1 to 3, the
        // detailed eaves from 1 to 0, the section from 2 to 0 and the rafters from 5 to 1.
        EXPECT_EQ(run.block.lFirstziegel, 3);
        EXPECT_EQ(run.block.lTraufeDetailliert, 0);
        EXPECT_EQ(run.block.bHorizontalschnitt, 0);
        EXPECT_EQ(run.block.bSparren, 1);
    }
}

TEST_F(RoofParameters, OkWritesEveryFieldInCentimetresAndLeavesTheOtherBytes)
{
    DACH_GENERELLES block = Defaults();
    // A recognisable pattern in bytes that OK must not touch; zeros there would not reveal a
    // dialog that cleared them.
    std::memset(block.abFrei384, 0x5A, sizeof block.abFrei384);
    // Nonzero at the start, so that the 0 expected after OK can only come from the dialog writing
    // it.
    block.dUnterkanteHoehe2 = 77;
    block.lPfettenkopfForm = 2;
    block.bPfettenkoepfe = 1;
    const Run run = Open(block, EINHEIT_M, Table(),
                         {[&](HWND dialog) {
                              EXPECT_NEAR(Number(dialog, IDC_DACH_SPARREN_DICKE), 0.2, 1e-6) << "20 cm shown in metres";
                              EXPECT_TRUE(Checked(dialog, IDC_DACH_PFETTENKOPF2));
                              Enter(dialog, IDC_DACH_SPARREN_DICKE, "0.24");
                              Enter(dialog, IDC_DACH_GESIMS_WINKEL, "30");  // an angle: no unit
                              // With a texture table the tabs start with the roof slopes, so index
                              // 1 is the details tab. Without a table the same tab has index 0.
                              SelectTab(dialog, 1);
                              // BM_GETIMAGE gives the bitmap handle the button holds, or 0 if none
                              // was set, so this finds a picture that failed to load even where
                              // the capture looks plausible.
                              for (int picture : {IDC_DACH_PFETTENKOPF0, IDC_DACH_DARSTELLUNG3})
                                  EXPECT_NE(::SendDlgItemMessageA(dialog, picture, BM_GETIMAGE, IMAGE_BITMAP, 0), 0)
                                      << picture;
                              EXPECT_TRUE(win::SavePng(driver.Capture(dialog),
                                                       test_support::OutputPath("133-purlin-heads.png")));
                              // The eaves pictures wait for the detailed eaves, greyed: their
                              // rafter shows in the shadow colour on the button's face, not a
                              // grey square of the whole 30 x 30 picture.
                              HWND eaves = ::GetDlgItem(dialog, IDC_DACH_DARSTELLUNG0);
                              EXPECT_FALSE(::IsWindowEnabled(eaves));
                              // Captures the button alone, so shadow-coloured edges elsewhere in
                              // the dialog do not enter the count.
                              const win::Surface button = driver.Capture(eaves);
                              int shaded = 0;
                              // Each comparison adds 1 for a pixel exactly in the shadow colour.
                              // The count has to lie between 31 and 449: too few means nothing was
                              // drawn, while half or more of the 900 picture pixels means the
                              // background was greyed as well.
                              for (int y = 0; y < button.Height(); ++y)
                                  for (int x = 0; x < button.Width(); ++x)
                                      shaded += button.Row(y)[x] == ShadowColour();
                              EXPECT_GT(shaded, 30) << "the rafter is drawn";
                              EXPECT_LT(shaded, 30 * 30 / 2) << "only the rafter is drawn";
                              Press(dialog, IDC_DACH_PFETTENKOPF1);
                          },
                          [&](HWND dialog) {
                              // The purlin-head pictures exclude each other: choosing the second
                              // one releases the third, which the block had chosen.
                              EXPECT_TRUE(Checked(dialog, IDC_DACH_PFETTENKOPF1));
                              EXPECT_FALSE(Checked(dialog, IDC_DACH_PFETTENKOPF2));
                              Press(dialog, IDC_DACH_KLASSISCH);
                          },
                          [&](HWND dialog) { Press(dialog, IDOK); }});
    ASSERT_EQ(run.result, IDOK);
    // 0.24 m has to come back as 24 cm. The tolerance allows for the trip through text and the
    // change of unit.
    EXPECT_NEAR(run.block.dSparrenDicke, 24, 1e-4);
    EXPECT_NEAR(run.block.dGesimsWinkel, 30, 1e-6);
    // Nobody edited this field, yet it too was shown in metres and read back, so it shows that
    // untouched values survive the conversion.
    EXPECT_NEAR(run.block.dStandardHoehe, block.dStandardHoehe, 1e-4);
    EXPECT_EQ(run.block.lPfettenkopfForm, 1);
    EXPECT_EQ(run.block.dUnterkanteHoehe2, 0.0) << "the second position is always written 0";
    // The classic choice leaves the dialog twice, once as a result of its own and once inside the
    // block, and the two have to agree.
    EXPECT_EQ(run.klassisch, 1);
    EXPECT_EQ(run.block.bKlassischerDialog, 1);
    // Asserts instead of expecting, so the first changed byte ends the check and a cleared array
    // does not report every byte.
    for (uint8_t byte : run.block.abFrei384)
        ASSERT_EQ(byte, 0x5A);
}

// ---- Refusals --------------------------------------------------------------------------------

TEST_F(RoofParameters, ValuesOutsideTheirRangeKeepTheDialogOpen)
{
    // Each row spoils one field and leaves the others at their defaults, so the message can only
    // be about that field.
    struct Case {
        int field;
        const char* text;
    };
    const Case cases[] = {
        {IDC_DACH_DECKUNG, "0.5"},  // covering 1 to 100 cm
        {IDC_DACH_RINNE_DURCHMESSER, "4"},  // gutter 5 to 50 cm
        {IDC_DACH_NEIGUNG, "180"},  // slope 0 to 179 degrees
        {IDC_DACH_KONSTRUKTION, "abc"},  // no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The driver keeps its message boxes across the loop, so the check is for one more than
        // before and not for a total of one.
        const size_t before = driver.MessageBoxes().size();
        bool stayed = false;
        const Run run = Open(Defaults(), EINHEIT_CM, nullptr, {[&](HWND dialog) {
            ::SetDlgItemTextA(dialog, c.field, c.text);
            // Must be arranged before OK is sent. SendMessage comes back only when the handler is
            // done, and the handler waits in the message box, so an answer given afterwards would
            // come too late.
            driver.AnswerMessageBox(IDOK);
            ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            driver.RunUntilIdle();
            // Noted inside the step, because the dialog is gone by the time Open returns and the
            // result alone would not show that OK had been refused.
            stayed = ::IsWindowVisible(dialog) != FALSE;
            // Cancel as a key: a click would leave the refused field and check it once more.
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
        EXPECT_TRUE(stayed);
        EXPECT_EQ(run.result, IDCANCEL);
        // Stops here if no box appeared, since the next line reads the last one.
        ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
        // A number out of range and a text that is no number bring different messages; either one
        // counts as a refusal.
        const std::string shown = driver.MessageBoxes().back().text;
        EXPECT_TRUE(shown.find("comprise entre") != std::string::npos ||
                    shown.find("Saisie non autorisée") != std::string::npos)
            << shown;
    }
}

// ---- With and without the host's texture table ---------------------------------------------

TEST_F(RoofParameters, WithoutATextureTableFourTabsAndNoTextureGroup)
{
    // Empties the log of roof library calls, so the counts further down cover this run alone.
    HvRoofTest_ClearLog();
    const Run run = Open(Defaults(), EINHEIT_CM, nullptr, {[&](HWND dialog) {
        // There is no roof slopes tab, so each remaining tab has an index one lower than with a
        // texture table.
        EXPECT_EQ(Tabs(dialog), (std::vector<std::string>{"Détails", "Charpente", "Sections pièces de bois",
                                                          "Généralités"}));
        EXPECT_TRUE(Visible(dialog, IDC_DACH_RINNE)) << "the first tab shows the details";
        EXPECT_FALSE(Visible(dialog, IDC_DACH_UEBERSTAND));
        for (int id : {IDC_DACH_TEXTUR_GRUPPE, IDC_DACH_TEXTUR_DECKUNG, IDC_DACH_PAR_DEFAUT, IDC_DACH_KLASSISCH})
            EXPECT_FALSE(Visible(dialog, id)) << id;
        // Both rectangles are in screen coordinates and can be compared directly: the window's
        // lower edge lies 5 pixels below the top of the hidden group.
        RECT window{}, group{};
        ::GetWindowRect(dialog, &window);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_DACH_TEXTUR_GRUPPE), &group);
        EXPECT_EQ(window.bottom, group.top + 5) << "cut off above the texture group";
        for (int tab = 0; tab < 4; ++tab) {
            SelectTab(dialog, tab);
            EXPECT_TRUE(win::SavePng(driver.Capture(dialog),
                                     test_support::OutputPath("133-without-textures-tab" + std::to_string(tab + 1) +
                                                              ".png")));
        }
        // Index 3 is the general tab here. Showing its covering field while the gutter is hidden
        // proves that changing tabs swaps the controls.
        SelectTab(dialog, 3);
        EXPECT_TRUE(Visible(dialog, IDC_DACH_DECKUNG));
        EXPECT_FALSE(Visible(dialog, IDC_DACH_RINNE));
        Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_TRUE(CallsNamed("Dach32GetTexture").empty()) << "no cancel copy without a table";
    // Cancel restores textures even when none were copied at the start. Argument 1 is the number
    // of names, and 0 there means an empty list was handed back.
    const std::vector<int> put = CallsNamed("Dach32SetTexture");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(HvRoofTest_CallArgument(put[0], 1), 0) << "cancel puts back an empty copy";
    // Without a table there is no host to tell, so not even the opening and closing calls are
    // recorded.
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(RoofParameters, TheTextureTableFillsTheCombosAndCancelRestoresTheRoofTextures)
{
    HvRoofTest_ClearLog();
    const Run run = Open(Defaults(), EINHEIT_CM, Table(),
                         {[&](HWND dialog) {
                              EXPECT_EQ(Tabs(dialog), (std::vector<std::string>{"Versants", "Détails", "Charpente",
                                                                                "Sections pièces de bois",
                                                                                "Généralités"}));
                              EXPECT_TRUE(Visible(dialog, IDC_DACH_PAR_DEFAUT));
                              EXPECT_FALSE(Visible(dialog, IDC_DACH_TEXTUR_UNTERSICHT));
                              // The host changes the roof's textures while the dialog runs.
                              const char* changed[4] = {"ardoise.bmp", "x", "y", "z"};
                              // Changes the textures behind the dialog's back. Without this, the
                              // names would be the same after cancel whether or not the dialog had
                              // put its copy back.
                              Dach32SetTexture(changed, 4);
                              Press(dialog, IDC_DACH_SUCHE_HOLZ);
                          },
                          [&](HWND dialog) {
                              // A combo box notifies its parent only when a person makes the
                              // choice, so the message is sent by hand, with the id and code
                              // packed in wParam and the combo's handle in lParam.
                              HWND combo = ::GetDlgItem(dialog, IDC_DACH_TEXTUR_GESIMS);
                              ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DACH_TEXTUR_GESIMS, CBN_SELCHANGE),
                                             reinterpret_cast<LPARAM>(combo));
                              Press(dialog, IDCANCEL);
                          }});
    EXPECT_EQ(run.result, IDCANCEL);
    // The recorder keeps the order of the calls, so the first and last entries show that the host
    // was told of the opening before anything else and of the closing after everything else.
    const std::vector<std::string> operations = recorder.Operations(hvdlg_host::Table::RoofSettings);
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front(), "InitDialog");
    EXPECT_EQ(operations.back(), "ExitDialog");
    EXPECT_NE(std::find(operations.begin(), operations.end(), "QueryTexture"), operations.end());
    EXPECT_EQ(recorder.Calls().front().arguments.at(1), 4) << "four texture parts";
    int32_t count = 0;
    const char* names[4] = {};
    // Called without an array it only reports the count. The second call fills the names, so the
    // count is asserted first: more than four would not fit the array.
    Dach32GetTexture(nullptr, &count);
    ASSERT_EQ(count, 4);
    Dach32GetTexture(names, &count);
    EXPECT_STREQ(names[0], "tuiles.bmp") << "cancel put back the textures of the start";
    EXPECT_EQ(recorder.Calls().back().arguments.at(0), 0) << "ExitDialog (0)";
}

// ---- Through the export --------------------------------------------------------------------------

TEST_F(RoofParameters, TheSettingsExportStoresTheBlockAndTheClassicChoiceOnOkOnly)
{
    // The third row ticks the classic box and then cancels, which must leave neither the overhang
    // nor the choice behind.
    struct Case {
        int endWith;
        bool classic;
        int64_t result;
    };
    const Case cases[] = {{IDOK, true, 1}, {IDOK, false, 1}, {IDCANCEL, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endWith);
        // Drops what the previous row stored. Otherwise the 75 of an earlier OK would still be
        // there when the cancelled row expects the default of 50.
        Dach32InvalidiereGenerelles();
        // Reset for the same reason: the first row sets it to 1, and the second expects 0.
        GetHvDlgApp()->m_dachGenerell = 0;
        hvdlg_host::DialogScript script;
        // The script is only put together here; its steps run once the export below has opened the
        // dialog.
        script.WaitFor(IDD_DACH_PARAMETER).Type(IDC_DACH_UEBERSTAND, "75");
        if (c.classic)
            script.Click(IDC_DACH_KLASSISCH);
        script.Click(c.endWith);
        win::TemporaryFolder out;
        hvdlg_host::RunOptions options;
        options.folder = out.PosixPath();
        const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
            driver, link, [&] { return int64_t{host.exports.elements.DachGenerellDialog(nullptr, recorder.RoofSettings(), 9)}; },
            script, options);
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(run.errors.empty()) << run.errors.front();
        EXPECT_EQ(run.result, c.result);
        DACH_GENERELLES stored{};
        Dach32HoleGenerelles(&stored);
        // Read back through the library and not from the dialog, so this sees what a later caller
        // of the roof settings would get.
        EXPECT_EQ(stored.dUeberstand, c.endWith == IDOK ? 75 : 50);
        EXPECT_EQ(GetHvDlgApp()->m_dachGenerell, c.endWith == IDOK && c.classic ? 1 : 0)
            << "type-8 roofs open the first form only after OK with the box checked";
    }
}

TEST_F(RoofParameters, EveryTabIsCapturedAndItsTextsAreThoseOfTheResources)
{
    for (int endWith : {IDOK, IDCANCEL}) {
        hvdlg_host::DialogScript script;
        // Declared outside the step, which fills it while the dialog is open; it is read after the
        // export has returned.
        std::vector<std::string> faults;
        script.WaitFor(IDD_DACH_PARAMETER).Do("texts", [&](HWND dialog) {
            faults = hvdlg_host::CheckTexts(
                driver, dialog, "133",
                {{IDC_DACH_ALLE_GEBAEUDE, "Recouvrir automatiquement tous les bâtiments d'une toiture"},
                 {IDC_DACH_KLASSISCH, "Boîte de dialogue \"classique\""},
                 {IDC_DACH_TRAUFHOEHE_TEXT, "Ht. à l'égout :"},
                 {IDC_DACH_KNIESTOCK_TEXT, "Haut. piédroit :"},
                 {IDC_DACH_TRAUFE_GRUPPE, "Égouts et débords de toiture"},
                 {IDC_DACH_GRATSPARREN, "Noulets / arêtiers"},
                 {IDC_DACH_DICKE_GRUPPE, "Épaisseur de toiture"},
                 {IDC_DACH_PAR_DEFAUT, "Par défaut"}});
        });
        script.Click(endWith);
        hvdlg_host::RunOptions options;
        options.folder = test_support::OutputPath("");
        // Both rounds write into the same folder, and the prefix keeps the captures of the second
        // from replacing those of the first.
        options.prefix = endWith == IDOK ? "ok" : "cancel";
        const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
            driver, link, [&] { return int64_t{host.exports.elements.DachGenerellDialog(nullptr, recorder.RoofSettings(), 0)}; },
            script, options);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_EQ(run.result, endWith == IDOK ? 1 : 0);
        // Five tabs, since the export passes the host's texture table and the roof slopes tab is
        // therefore present.
        EXPECT_EQ(run.captures.size(), 6u) << "the dialog and its five tabs";
    }
}

// ---- Defaults file -------------------------------------------------------------------------------

TEST_F(RoofParameters, ParDefautWritesTheDefaultsAndTellsTheHostAlsoAfterARefusedField)
{
    win::TemporaryFolder folder;
    const std::string ini = folder.Posix("Halvo.ini");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the dialog opens it.
    std::ofstream(ini) << "[Divers]\n";
    // Makes the folder known to the library; the defaults are later read from the file in it.
    host.exports.setup.HalvoDlgSetStartOptions(0, nullptr, folder.WindowsPath().c_str(), nullptr);
    // Counts the notices so far, so a step can tell whether a press brought a new one.
    auto standards = [&] {
        int n = 0;
        for (const hvdlg_host::LinkNotice& notice : link.Notices())
            n += notice.kind == "standard";
        return n;
    };
    DACH_GENERELLES block = Defaults();
    block.lSparrenkopfTyp = 0;
    // Stored as 203 in the block, this is the fourth eaves picture, and the defaults file receives
    // 3 for it and 0 for the rafter head.
    block.lGesimsTyp = 203;
    const Run run = Open(block, EINHEIT_M, Table(),
                         {[&](HWND dialog) {
                              // A refused field: nothing is written, but the host stores its own part.
                              ::SetDlgItemTextA(dialog, IDC_DACH_DECKUNG, "0.001");
                              Press(dialog, IDC_DACH_PAR_DEFAUT);
                          },
                          Step::Answer(IDOK),
                          [&](HWND dialog) {
                              EXPECT_EQ(standards(), 1);
                              ::SetDlgItemTextA(dialog, IDC_DACH_DECKUNG, "0.05");
                              // 0.05 m is 5 cm and within the range, so this time the values are
                              // written and the host is told a second time.
                              Press(dialog, IDC_DACH_PAR_DEFAUT);
                          },
                          [&](HWND dialog) {
                              EXPECT_EQ(standards(), 2);
                              Press(dialog, IDCANCEL);
                          }});
    // The defaults are written when the button is pressed, so cancelling the dialog afterwards
    // does not take them back.
    EXPECT_EQ(run.result, IDCANCEL);

    HvMiniFile* file = mini_open(nullptr, ini.c_str(), HVCOMMON_MINI_READ_ONLY);
    ASSERT_NE(file, nullptr);
    struct Double {
        const char *section, *key;
        double value;
    };
    // The file holds centimetres although the dialog ran in metres: the 0.05 typed for the
    // covering appears as 5.
    const Double doubles[] = {
        {"Toiture", "Pente", 45}, {"Toiture", "Épaisseur de couverture", 5}, {"Toiture", "Débord", 50},
        {"Toiture", "Larg. chevron", 8}, {"Toiture", "Ht. à la sous-face des pannes interm. position 2", 0},
        {"Caissons de corniche", "Hauteur de pignon", 20}, {"Caissons de corniche", "Pente en pignon", 45},
    };
    for (const Double& d : doubles) {
        // None of the expected values is -1, so a key that was not read cannot pass for a stored
        // 0.
        double value = -1;
        EXPECT_EQ(mini_read_double(file, d.section, d.key, &value), 0) << d.key;
        EXPECT_NEAR(value, d.value, 1e-4) << d.key;
    }
    struct Long {
        const char *section, *key;
        int32_t value;
    };
    const Long longs[] = {{"Toiture", "avec gouttières", 1},        {"Toiture", "avec chevrons", 1},
                          {"Têtes de chevrons", "Type tête de chevron", 0},
                          {"Caissons de corniche", "Type caisson de corniche", 3}};
    for (const Long& l : longs) {
        int32_t value = -1;
        EXPECT_EQ(mini_read_long(file, l.section, l.key, &value), 0) << l.key;
        EXPECT_EQ(value, l.value) << l.key;
    }
    char text[64] = "";
    // Passed by address: on the way in it tells the reader how large the buffer is.
    int32_t capacity = sizeof text;
    EXPECT_EQ(mini_read_string(file, "Toiture", "Poutre rectangulaire", text, &capacity), 0);
    EXPECT_STREQ(text, "bois.bmp");
    mini_close(&file);
}

// ---- Wizard --------------------------------------------------------------------------------------

TEST_F(RoofParameters, TheWizardTakesTheSheetsCentimetresIntoTheBlockUnconverted)
{
    // A setting of the whole application, shared by all tests, so it is put back to 0 at the end.
    GetHvDlgApp()->m_halvoTyp = 1;  // the fuller variant opens the knee-wall sheet
    // The wall plate is taken as a whole or not at all. A width of 18 brings all four of its
    // values into the block; 0.01 counts as no width, just like 0, and the block keeps its own
    // four.
    struct Case {
        double width;  // the second page's wall-plate width, cm
        bool taken;
    };
    const Case cases[] = {{18, true}, {0.01, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The registered function holds a reference to this counter, so it has to be forgotten
        // again before the loop round ends.
        int sheets = 0;
        hvdlg::RegistriereDrempelSheet(280, [&](const char* title, CWnd*, uint32_t page, int32_t unit,
                                                DACH_Struktur* roof) {
            ++sheets;
            EXPECT_STREQ(title, "Assistant de toiture");
            EXPECT_EQ(page, 0u);
            // The sheet is told the dialog's unit, metres, yet the roof it receives and the
            // results it gives back are in centimetres.
            EXPECT_EQ(unit, EINHEIT_M);
            EXPECT_NE(roof->lAnzahlFlaechen, 0) << "a shed roof was built for the sheet";
            EXPECT_NEAR(roof->generell.dDrempelAbstand, 30, 1e-4) << "the knee-wall distance in cm";
            // Each call builds a new sheet, because the wizard takes over ownership of the one it
            // is given.
            auto stand = std::make_unique<SheetStandIn>();
            stand->wallPlateWidth = c.width;
            return SheetWithResults(std::move(stand));
        });
        DACH_GENERELLES block = Defaults();
        block.dDrempelAbstand = 30;
        const Run run = Open(block, EINHEIT_M, Table(),
                             {[&](HWND dialog) { Press(dialog, IDC_DACH_PARAMETER_ASSISTENT); },
                              [&](HWND dialog) {
                                  EXPECT_NEAR(Number(dialog, IDC_DACH_KNIESTOCK), 1.2, 1e-6);
                                  // The eaves are the sheet's own 60 cm and are not recomputed.
                                  // With the default slope of 45 and overhang of 50, a knee wall
                                  // of 120 would have given 70.
                                  EXPECT_NEAR(Number(dialog, IDC_DACH_TRAUFHOEHE), 0.6, 1e-6);
                                  Press(dialog, IDOK);
                              }});
        hvdlg::VergissDialog(280);
        EXPECT_EQ(sheets, 1);
        ASSERT_EQ(run.result, IDOK);
        EXPECT_NEAR(run.block.dStandardHoehe, 120, 1e-4);
        // The block came in with 30, so the 40 can only be the sheet's result. The wizard's values
        // reach the caller only through the final OK.
        EXPECT_NEAR(run.block.dDrempelAbstand, 40, 1e-4);
        // Compared exactly, unlike the heights above: the wall plate goes into the block as the
        // sheet gave it, without passing through a field in metres.
        EXPECT_EQ(run.block.dFusspfetteBreite, c.taken ? 18 : block.dFusspfetteBreite);
        EXPECT_EQ(run.block.dFusspfetteDicke, c.taken ? 16 : block.dFusspfetteDicke);
        EXPECT_EQ(run.block.dFusspfetteDickeSenkrecht, c.taken ? 6 : block.dFusspfetteDickeSenkrecht);
        EXPECT_EQ(run.block.dFusspfetteAbstand, c.taken ? 12 : block.dFusspfetteAbstand);
    }
    GetHvDlgApp()->m_halvoTyp = 0;
}

TEST_F(RoofParameters, AWizardThatCannotBuildItsRoofChangesNothing)
{
    GetHvDlgApp()->m_halvoTyp = 1;
    // Makes the library's shed-roof call answer 0, which the wizard takes as a failure. It needs
    // that roof before it can open the sheet.
    HvRoofTest_ScriptAnswer("Dach32ErzeugePultDach", 0);
    int sheets = 0;
    // A working sheet is registered all the same, so a count of 0 means the wizard gave up before
    // asking for one and not that none was available.
    hvdlg::RegistriereDrempelSheet(280, [&](const char*, CWnd*, uint32_t, int32_t, DACH_Struktur*) {
        ++sheets;
        auto stand = std::make_unique<SheetStandIn>();
        return SheetWithResults(std::move(stand));
    });
    const DACH_GENERELLES block = Defaults();
    // The failed wizard leaves the dialog open and usable, and the second step can still confirm
    // it.
    const Run run = Open(block, EINHEIT_CM, Table(),
                         {[&](HWND dialog) { Press(dialog, IDC_DACH_PARAMETER_ASSISTENT); },
                          [&](HWND dialog) { Press(dialog, IDOK); }});
    hvdlg::VergissDialog(280);
    GetHvDlgApp()->m_halvoTyp = 0;
    EXPECT_EQ(sheets, 0);
    // Had the sheet's results been taken, the height would be 120, so comparing with the block
    // passed in shows that nothing got through.
    EXPECT_EQ(run.block.dStandardHoehe, block.dStandardHoehe);
    EXPECT_EQ(run.block.dFusspfetteBreite, block.dFusspfetteBreite);
}

}  // namespace
