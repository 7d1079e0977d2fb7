// The door dialog and the window dialogs' two sub-dialogs (rebates, 2D representation), built from
// the library's templates and driven headless as a person would work them.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <tuple>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CMassWertDlg.h"
#include "hvdlg/core/tests/Latin1Text.h"
#include "hvdlg/core/tests/LinkedLibrary.h"
#include "hvdlg/window/C2DErsatzDlg.h"
#include "hvdlg/window/CAnschlagDlg.h"
#include "hvdlg/window/CDachFensterDlg.h"
#include "hvdlg/window/CFensterEinfachDlg.h"
#include "hvdlg/window/CFensterErweitert1Dlg.h"
#include "hvdlg/window/CFensterErweitert2Dlg.h"
#include "hvdlg/window/CFensterFestDlg.h"
#include "hvdlg/window/CLichtschachtDlg.h"
#include "hvdlg/window/CSprossenDlg.h"
#include "hvdlg/window/CTuerDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using hvdlg_test::Latin1;
using hvdlg_test::LibraryState;
using win::testing::OwnSettings;

// Common ground for the tests: it loads the library through the host, opens the library's dialogs
// without a modal loop and reads their controls back. The members are built in the order declared
// and destroyed in reverse, so host goes first, while driver and settings still exist. The other
// two fixtures derive from this one, and their tests run this SetUp before anything they add
// themselves.
class WindowDialogs : public ::testing::Test {
protected:
    // A failed assertion here ends SetUp, and gtest then leaves out the test body, so no test runs
    // on with a library that did not load.
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        InitCommonControls();  // as the host does: the door dialog holds a tab control
        host.exports.setup.DialogSetzeMassEinheit(1);
    }

    // Opens a dialog of the library modeless and shown.
    template <class Dialog>
    void Open(Dialog& dialog, UINT id)
    {
        // The switch of module state lasts until Open returns. Create looks the template up
        // through the current state, so the library's own has to be in force for the dialog ids to
        // lead to its templates.
        AFX_MANAGE_STATE(LibraryState());
        // Create instead of DoModal leaves control with the test body, which can click, send
        // messages and read controls between its steps. The assertion returns from Open alone:
        // after a failed Create the calling test still goes on to its next statement.
        ASSERT_TRUE(dialog.Create(id, nullptr));
        // Needed for Visible below: IsWindowVisible is true for a control only while its parent
        // windows are visible too, so on a dialog that was never shown each control would read as
        // hidden.
        dialog.ShowWindow(SW_SHOW);
        // Works off what creating and showing the dialog has queued, so that the caller looks at a
        // settled dialog.
        driver.RunUntilIdle();
    }
    // Only BST_CHECKED counts, so a box in the third, undetermined state reads as not ticked. The
    // same helper serves radios and check boxes.
    bool Checked(const CWnd& dialog, int id) const { return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED; }
    // Asks for the control's own enabled state. An id the dialog does not have gives a null handle
    // and reads as disabled.
    bool Enabled(const CWnd& dialog, int id) const { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
    // Takes the parents into account: once OK or Cancel has hidden the dialog, its controls read
    // as hidden as well. Tests of hidden controls therefore look while the dialog is still shown.
    bool Visible(const CWnd& dialog, int id) const { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
    std::string Text(const CWnd& dialog, int id) const
    {
        // Room for 127 characters and the terminator; GetDlgItemText cuts a longer text to that.
        // An empty field gives an empty string, which a test cannot tell from an id that is
        // missing.
        char text[128] = "";
        ::GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
        return text;
    }
    // A click as a person makes it, with the focus moving to the control. A field being edited is
    // left by that and may be applied before the button's own command runs. Tests that need the
    // command without the change of focus send WM_COMMAND to the dialog instead.
    void Press(const CWnd& dialog, int id) { driver.Click(::GetDlgItem(dialog.m_hWnd, id)); }
    void Save(const CWnd& dialog, const std::string& name)
    {
        // A picture that cannot be written is reported as a failure but does not stop the test,
        // which has more to check after it.
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog.m_hWnd), test_support::OutputPath(name)));
    }

    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
};

// ---- 2D representation -------------------------------------------------------------------------

TEST_F(WindowDialogs, TheFlagsWordIsDecodedAndEncodedAgainWithTheUnusedBitsDropped)
{
    // One flags word with the state it must open to and the word OK must store. A symbol of 0
    // means that no radio of that group is checked; ticked lists just the boxes that are on, and
    // all the others are expected off.
    struct Case {
        uint32_t word;
        int windowSymbol;  // the checked radio, 0 for none
        int doorSymbol;
        std::vector<int> ticked;
        bool postsEnabled;
        uint32_t onOk;
    };
    // The word does not come back unchanged even when nobody touches the dialog. 0 opens with both
    // automatic radios checked and is stored as 0x1000, and 0x0207 ends as 0x1007: 0x200 goes
    // because symbol 7 is not the automatic one, 0x1000 is added for the automatic door symbol.
    // 0xFFFFFFFF first loses the meaningless bits, which leaves 0x3773FF, and then another 0x3200,
    // which gives 0x3741FF. The two edge boxes work the other way round: they are ticked for 0 and
    // clear when every bit is set.
    const Case cases[] = {
        {0, IDC_2D_FENSTER_AUTO, IDC_2D_TUER_AUTO, {IDC_2D_KANTE_INNEN, IDC_2D_KANTE_AUSSEN}, true, 0x1000},
        {0x2102, IDC_2D_FENSTER_EINFACH, IDC_2D_TUER_KEIN,
         {IDC_2D_IN_FALZTIEFE, IDC_2D_KANTE_INNEN, IDC_2D_KANTE_AUSSEN}, false, 0x2102},
        // Only bits without a meaning: all dropped.
        {0xFFC88C00, IDC_2D_FENSTER_AUTO, IDC_2D_TUER_AUTO, {IDC_2D_KANTE_INNEN, IDC_2D_KANTE_AUSSEN}, true, 0x1000},
        // A symbol no radio shows keeps its number; posts only goes with the automatic symbol.
        {0xFFFFFFFF, 0, IDC_2D_TUER_EINFACH,
         {IDC_2D_IN_FALZTIEFE, IDC_2D_MIT_FENSTERSYMBOL, IDC_2D_IN_FENSTERTIEFE, IDC_2D_TUER_DOPPELLINIE}, false,
         0x3741FF},
        {0x0207, 0, IDC_2D_TUER_AUTO, {IDC_2D_KANTE_INNEN, IDC_2D_KANTE_AUSSEN}, false, 0x1007},
    };
    // The check boxes of the dialog that this test compares, listed in full so that a box ticked
    // by mistake fails just as one that is missing its tick.
    const int options[] = {IDC_2D_IN_FALZTIEFE,      IDC_2D_NUR_PFOSTEN,     IDC_2D_MIT_FENSTERSYMBOL,
                           IDC_2D_IN_FENSTERTIEFE,   IDC_2D_TUER_DOPPELLINIE, IDC_2D_KANTE_INNEN,
                           IDC_2D_KANTE_AUSSEN};
    for (const Case& c : cases) {
        // Puts the word into the message of each failure below, since the rows share the same
        // checks.
        SCOPED_TRACE(c.word);
        C2DErsatzDlg dialog;
        // The word has to be in place before Open, because the controls take their state from it
        // while the dialog is being created.
        dialog.m_2DFlags = c.word;
        Open(dialog, IDD_2DERSATZ);
        // No control has the id 0, so a row with symbol 0 demands that all four radios are clear.
        // That is the case for symbol numbers such as 7, which the dialog keeps but cannot show.
        for (int id : {IDC_2D_FENSTER_AUTO, IDC_2D_FENSTER_KEIN, IDC_2D_FENSTER_EINFACH, IDC_2D_FENSTER_DOPPELT})
            EXPECT_EQ(Checked(dialog, id), id == c.windowSymbol) << id;
        for (int id : {IDC_2D_TUER_AUTO, IDC_2D_TUER_KEIN, IDC_2D_TUER_EINFACH})
            EXPECT_EQ(Checked(dialog, id), id == c.doorSymbol) << id;
        // The count serves as a membership test: the box must be checked exactly when its id
        // stands in the row's list.
        for (int id : options)
            EXPECT_EQ(Checked(dialog, id), std::count(c.ticked.begin(), c.ticked.end(), id) > 0) << id;
        EXPECT_EQ(Enabled(dialog, IDC_2D_NUR_PFOSTEN), c.postsEnabled);
        // From a window dialog the door group is off, yet its choice is kept.
        for (int id : {IDC_2D_TUER_GRUPPE, IDC_2D_TUER_AUTO, IDC_2D_TUER_KEIN, IDC_2D_TUER_EINFACH,
                       IDC_2D_TUER_DOPPELLINIE, IDC_2D_MIT_FENSTERSYMBOL, IDC_2D_IN_FENSTERTIEFE})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        // One row is enough for the picture; the others would overwrite the same file.
        if (c.word == 0x2102)
            Save(dialog, "409.png");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        // OK writes the word into the member. The dialog is modeless, so the window is only hidden
        // by OK and the object can still be read.
        EXPECT_EQ(dialog.m_2DFlags, c.onOk);
        // Needed in each round, since OK does not destroy a modeless window and the dialog object
        // goes out of scope here with its window still attached otherwise.
        dialog.DestroyWindow();
    }
}

// Ties the host's own sample records to the dialog: a sample with a symbol number that has no
// radio would open with nothing checked, as the word 0x0207 does in the test above.
TEST_F(WindowDialogs, TheHostsSampleWindowsOpenTheRepresentationWithTheirSymbol)
{
    // The windows the host hands over carry a word whose symbol one of the radios shows.
    for (int32_t kind : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(kind);
        const hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(kind);
        ASSERT_TRUE(window && window->pParam);
        C2DErsatzDlg dialog;
        // The record holds the word as a signed number while the dialog works on its bits, hence
        // the cast.
        dialog.m_2DFlags = static_cast<uint32_t>(window->pParam->l2DFlags);
        Open(dialog, IDD_2DERSATZ);
        // Checked gives a bool, which adds up as 0 or 1. A sum of 1 means that one radio is
        // checked and that it is the only one.
        int checked = 0;
        for (int id : {IDC_2D_FENSTER_AUTO, IDC_2D_FENSTER_KEIN, IDC_2D_FENSTER_EINFACH, IDC_2D_FENSTER_DOPPELT})
            checked += Checked(dialog, id);
        EXPECT_EQ(checked, 1);
        dialog.DestroyWindow();
    }
}

TEST_F(WindowDialogs, TheHostDrawsTheWindowAndAnswersItsTextureParts)
{
    // The window dialog through the host's export with the host's own answers: its preview drawn
    // by the renderer, its texture lists filled from the host's samples, "Parcourir..." answered by
    // the host's file dialog, and what was chosen handed back.
    ASSERT_TRUE(hvdlg_test::StartLinkedLibrary());
    // Plays the host towards the dialog: its window is passed to the export below, and after the
    // run it knows which textures were chosen.
    hvdlg_host::CallbackRecorder recorder;
    // The texture folder lies in the program folder that environment provides. Its path is used
    // twice, to fill the lists and to answer the file dialog, so the chosen file is one of the
    // host's own samples.
    const std::string textures = environment.ProgramFolder().Posix("Textures");
    ASSERT_TRUE(recorder.Textures().UseFolder(textures));
    hvdlg_host::WindowRecord window = hvdlg_host::MakeWindow(0);
    std::string framePart, frameItems;
    uint32_t ground = 0, middle = 0;
    // The steps are only noted here and played later, while the export has control. The lambda
    // captures local variables by reference, so these must be declared outside it and checked
    // after the run.
    hvdlg_host::DialogScript script;
    script.WaitFor(IDD_FENSTER_EINFACH)
        .Click(IDC_FE_SUCHE_RAHMEN)
        .AnswerFileDialog({textures + "/Ardoise.bmp"})
        .Select(IDC_FE_TEXTUR_INNEN, "Tuiles")
        .Do("look",
            [&](HWND dialog) {
                // Read through Inspect while the dialog is still open. It shows what the frame's
                // list displays after the file dialog was answered, so the answer has reached the
                // list and not only the recorder.
                framePart = driver.Inspect(::GetDlgItem(dialog, IDC_FE_TEXTUR_RAHMEN)).text;
                RECT outer{}, preview{};
                ::GetWindowRect(dialog, &outer);
                ::GetWindowRect(::GetDlgItem(dialog, 1030), &preview);
                // The capture starts at the dialog's outer corner, while both rectangles are in
                // screen coordinates. For this reason outer.left and outer.top are subtracted
                // before a pixel is looked up.
                const win::Surface picture = driver.Capture(dialog);
                const int y = (preview.top + preview.bottom) / 2 - outer.top;
                // A point two pixels inside the left edge, at half height, where the window does
                // not reach. With the dialog at 100 and the preview from 120 to 320, the columns
                // read are 22 for the ground and 120 for the middle. The mask drops the top byte,
                // which is no part of the colour.
                ground = picture.Row(y)[preview.left + 2 - outer.left] & 0xFFFFFF;
                middle = picture.Row(y)[(preview.left + preview.right) / 2 - outer.left] & 0xFFFFFF;
            })
        .Click(IDOK);
    hvdlg_host::RunOptions options;
    options.captureTabs = false;
    options.folder = test_support::OutputFolder().string();
    options.prefix = "host-answers";
    // The call does not return before the script has clicked OK, so RunExport gets it as a
    // function and plays the steps meanwhile. Its result is the export's own, 1 after OK.
    const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
        driver, link,
        [&] { return host.exports.elements.FensterPromptDialog(nullptr, window.Address(), recorder.Window(), 0); },
        script, options);
    // Comparing with an empty list rather than asking for empty() prints the errors themselves
    // when there are some.
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(framePart, "Ardoise");
    // The two values hold the same three bytes in opposite order, 1A 33 99 and 99 33 1A, so the
    // check does not depend on whether red or blue comes first in the captured pixels.
    EXPECT_TRUE(ground == 0x1A3399u || ground == 0x99331Au) << std::hex << ground << ": the renderer's ground";
    EXPECT_NE(middle, ground) << "the window in the middle of the preview";
    // Three parts in order: the frame answered by the file dialog, the inner board picked from its
    // list, and the outer one, which the script leaves alone and which still comes back with its
    // name.
    EXPECT_EQ(recorder.Textures().Chosen(static_cast<int>(hvdlg_host::Table::Window)),
              (std::vector<std::string>{"Ardoise", "Tuiles", "Crepi"}));
}

// Covers two rules of enabling: posts only follows the window symbol while the dialog is in use,
// and the two groups follow what kind of element the caller announced before opening.
TEST_F(WindowDialogs, TheGroupsFollowTheSymbolAndTheElementsKind)
{
    {
        C2DErsatzDlg dialog;
        dialog.m_2DFlags = k2DNurPfosten;  // automatic, posts only
        Open(dialog, IDD_2DERSATZ);
        EXPECT_TRUE(Checked(dialog, IDC_2D_NUR_PFOSTEN));
        // The disabled box must lose its tick as well. Left ticked, it would show an option that
        // the word cannot carry together with a symbol other than the automatic one.
        Press(dialog, IDC_2D_FENSTER_DOPPELT);
        EXPECT_FALSE(Enabled(dialog, IDC_2D_NUR_PFOSTEN));
        EXPECT_FALSE(Checked(dialog, IDC_2D_NUR_PFOSTEN)) << "another symbol unticks posts only";
        Press(dialog, IDC_2D_FENSTER_AUTO);
        EXPECT_TRUE(Enabled(dialog, IDC_2D_NUR_PFOSTEN));
        dialog.DestroyWindow();
    }
    // The first three numbers go into the dialog's members of the same meaning, the word into its
    // flags; the two bools tell which group must be usable.
    struct Case {
        uint8_t doorKind, windowSections, doorSections;
        uint32_t word;
        bool windowGroup, doorGroup;
    };
    // The window group is on for an element that is not a door, for one with window sections, and
    // for a door that is drawn with a window symbol. The door group needs a door or door sections.
    // The third and the last row differ in the flag alone, and that flag opens the window group.
    const Case cases[] = {
        {0, 1, 0, 0, true, false},  // a window dialog
        {0, 0, 1, 0, true, true},  // a macro with door sections
        {1, 0, 0, 0, false, true},  // a door-kind macro without window sections
        {1, 1, 0, 0, true, true},
        {1, 0, 0, k2DMitFensterSymbol, true, true},
    };
    for (const Case& c : cases) {
        // Packs the three numbers into one that can be read in a failure message: a door with
        // window sections and no door sections gives 110.
        SCOPED_TRACE(int(c.doorKind) * 100 + c.windowSections * 10 + c.doorSections);
        C2DErsatzDlg dialog;
        dialog.m_tuerArt = c.doorKind;
        dialog.m_hatFensterSchnitte = c.windowSections;
        dialog.m_hatTuerSchnitte = c.doorSections;
        dialog.m_2DFlags = c.word;
        Open(dialog, IDD_2DERSATZ);
        // Each group is probed by two controls of different sorts, a radio and a check box, so
        // that a group switched only in part is noticed.
        EXPECT_EQ(Enabled(dialog, IDC_2D_FENSTER_KEIN), c.windowGroup);
        EXPECT_EQ(Enabled(dialog, IDC_2D_IN_FALZTIEFE), c.windowGroup);
        EXPECT_EQ(Enabled(dialog, IDC_2D_TUER_KEIN), c.doorGroup);
        EXPECT_EQ(Enabled(dialog, IDC_2D_IN_FENSTERTIEFE), c.doorGroup);
        // Only the door without window sections comes here. It repeats by a click what the last
        // row checks at opening: ticking the window symbol for the door must switch the window
        // group on at once.
        if (!c.windowGroup) {
            Press(dialog, IDC_2D_MIT_FENSTERSYMBOL);
            EXPECT_TRUE(Enabled(dialog, IDC_2D_FENSTER_KEIN)) << "a window symbol for the door opens the group";
        }
        dialog.DestroyWindow();
    }
}

// ---- Rebates -------------------------------------------------------------------------------------

// A window parameter record of the tests' own, held by a FENSTERALLG as the fitout library's are.
struct RebateWindow {
    // The window points at this member, so the object has to stay where it was built: a copy's
    // pointer would still lead to the first one's parameters. The braces set to zero what the
    // constructor does not assign.
    FENSTERPARAM param{};
    FENSTERALLG window{};
    RebateWindow(int32_t type, int32_t kind)
    {
        param.lTyp = type;
        param.lFalzArt = kind;
        // Two depths are stored, although the dialog has one field for them. They start equal
        // here; the test in feet sets them apart to find out which one is shown.
        param.dFalzTiefe = param.dFalzTiefe2 = 8;
        // Four different widths, so that a side written into the wrong member changes a number the
        // tests look at.
        param.dFalzLinks = 2.5;
        param.dFalzRechts = 3;
        param.dFalzOben = 4;
        param.dFalzUnten = 5;
        window.pParam = &param;
    }
};

// Runs each kind of rebate through opening, a change of the depth and OK. Only the depth is typed;
// the other numbers must come through, whether their fields were enabled or not.
TEST_F(WindowDialogs, RebatesOpenOnTheirKindAndOkWritesThemBack)
{
    struct Case {
        const char* name;
        int32_t type, kind, noBottom;
        double sillInside;
        bool locked;
        int radio, placeholder;
        bool widths, bottom;
        double bottomShown;  // cm
        const char* picture;
    };
    // The bottom field is off in three rows with two outcomes. Without rebates, and with
    // lTabletten set, the 5 stays in the field and in the record. For type 10 with an inner sill
    // board 2 thick it is shown as 0 and also written as 0. The type alone is not enough, as the
    // row without a sill shows: there the field is on and keeps its 5.
    const Case cases[] = {
        {"outer rebates", 2, 2, 0, 0, false, IDC_FALZ_AUSSEN, IDC_FALZ_SKIZZE_AUSSEN, true, true, 5, "211-outer.png"},
        {"inner rebates", 2, 1, 0, 0, false, IDC_FALZ_INNEN, IDC_FALZ_SKIZZE_INNEN, true, true, 5, "211-inner.png"},
        {"no rebate: widths kept", 2, 0, 0, 0, false, IDC_FALZ_OHNE, IDC_FALZ_SKIZZE_OHNE, false, false, 5,
         "211-none.png"},
        {"type 10 on a sill: no bottom, 0", 10, 1, 0, 2, false, IDC_FALZ_INNEN, IDC_FALZ_SKIZZE_INNEN, true, false, 0,
         nullptr},
        {"type 10 without sill", 10, 1, 0, 0, false, IDC_FALZ_INNEN, IDC_FALZ_SKIZZE_INNEN, true, true, 5, nullptr},
        {"no bottom rebate: value kept", 3, 1, 1, 0, false, IDC_FALZ_INNEN, IDC_FALZ_SKIZZE_INNEN, true, false, 5,
         nullptr},
        {"locked", 2, 1, 0, 0, true, IDC_FALZ_INNEN, IDC_FALZ_SKIZZE_INNEN, true, true, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebateWindow record(c.type, c.kind);
        // The flag that takes the bottom rebate away is kept in lTabletten for this window, and
        // the sill's thickness matters only together with type 10.
        record.param.lTabletten = c.noBottom;
        record.param.dFensterbankInnenDicke = c.sillInside;
        CAnschlagDlg dialog(nullptr, EINHEIT_CM, &record.window);
        // Set between construction and Open, since the radios are enabled or disabled when the
        // dialog is created.
        dialog.m_falzGesperrt = c.locked ? 1 : 0;
        Open(dialog, IDD_ANSCHLAG);
        for (int id : {IDC_FALZ_OHNE, IDC_FALZ_INNEN, IDC_FALZ_AUSSEN})
            EXPECT_EQ(Checked(dialog, id), id == c.radio) << id;
        for (int id : {IDC_FALZ_SKIZZE_OHNE, IDC_FALZ_SKIZZE_INNEN, IDC_FALZ_SKIZZE_AUSSEN})
            EXPECT_EQ(Visible(dialog, id), id == c.placeholder) << id;
        // The depth belongs to the window's position in the wall and stays open to the user in
        // each row, also without rebates.
        EXPECT_TRUE(Enabled(dialog, IDC_FALZ_TIEFE));
        for (int id : {IDC_FALZ_LINKS, IDC_FALZ_RECHTS, IDC_FALZ_OBEN})
            EXPECT_EQ(Enabled(dialog, id), c.widths) << id;
        EXPECT_EQ(Enabled(dialog, IDC_FALZ_UNTEN), c.bottom);
        // Locking takes away the two choices that have rebates. The third radio is left usable,
        // which the locked branch further down relies on.
        EXPECT_EQ(Enabled(dialog, IDC_FALZ_INNEN), !c.locked);
        EXPECT_EQ(Enabled(dialog, IDC_FALZ_AUSSEN), !c.locked);
        EXPECT_EQ(Text(dialog, IDC_FALZ_UNTEN), c.bottomShown ? "5" : "0");
        if (c.picture)
            Save(dialog, c.picture);
        if (c.locked) {
            // A one-way step: the lock allows giving the rebates up but not taking them back, as
            // both other radios stay disabled. For this row OK must then store kind 0, although
            // the record began with 1.
            Press(dialog, IDC_FALZ_OHNE);
            EXPECT_TRUE(Checked(dialog, IDC_FALZ_OHNE));
            EXPECT_FALSE(Enabled(dialog, IDC_FALZ_INNEN)) << "no way back to the rebates";
            EXPECT_TRUE(Visible(dialog, IDC_FALZ_SKIZZE_OHNE));
        }
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_FALZ_TIEFE, "9");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(record.param.lFalzArt, c.locked ? 0 : c.kind);
        EXPECT_EQ(record.param.dFalzTiefe, 9);
        // The single depth field feeds both members, so the 9 typed above has to arrive in each.
        EXPECT_EQ(record.param.dFalzTiefe2, 9);
        EXPECT_EQ(record.param.dFalzLinks, 2.5) << "disabled widths are written back as they were";
        EXPECT_EQ(record.param.dFalzRechts, 3);
        EXPECT_EQ(record.param.dFalzOben, 4);
        // The value shown decides here: 5 is kept in most rows, and the type 10 window on a sill
        // ends with 0, although its record came in with 5.
        EXPECT_EQ(record.param.dFalzUnten, c.bottomShown);
        dialog.DestroyWindow();
    }
}

// Checks the way into feet, the refusal of a value and the way back into centimetres on one
// record, in this order, so the refusal is proven on a dialog that still works afterwards.
TEST_F(WindowDialogs, RebatesInFeetUseTheRoundedFactorAndRefuseWhatIsOutOfRange)
{
    RebateWindow record(2, 1);
    // Only the second depth is changed, while dFalzTiefe keeps its 8. As the field below follows
    // 30.48, it is the second depth that the dialog shows.
    record.param.dFalzTiefe2 = 30.48;
    CAnschlagDlg dialog(nullptr, EINHEIT_FT, &record.window);
    Open(dialog, IDD_ANSCHLAG);
    // 30.48 times 0.03281 is 1.0000488, not 1. The member keeps this small excess, and the next
    // check makes sure that the unrounded factor was not used.
    EXPECT_DOUBLE_EQ(dialog.m_tiefe, 30.48 * 0.03281) << "the factor is rounded to five places first";
    EXPECT_NE(dialog.m_tiefe, 1.0);
    EXPECT_EQ(Text(dialog, IDC_FALZ_TIEFE_EINHEIT), "ft");

    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FALZ_OBEN, "1001");
    // The answer is queued before the click, because the message box holds control inside Press
    // until somebody answers it. The text is compared too, and ScriptDone afterwards proves that
    // the box did appear.
    driver.AnswerMessageBox(IDOK, std::string("La valeur saisie doit être comprise entre 0 et 1000."));
    Press(dialog, IDOK);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "the dialog stays open";
    // The check of the range comes before the writing, so a refused entry leaves both the old 4
    // and the old depth in the record.
    EXPECT_EQ(record.param.dFalzOben, 4) << "nothing is written";
    EXPECT_EQ(record.param.dFalzTiefe2, 30.48);

    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FALZ_OBEN, "1");
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    // One foot goes back as exactly 30.48. Dividing by the rounded factor would give about
    // 30.4785, so the way back does not use it.
    EXPECT_DOUBLE_EQ(record.param.dFalzOben, 30.48);
    dialog.DestroyWindow();
}

TEST_F(WindowDialogs, AClickOnARebateLetterFocusesItsField)
{
    RebateWindow record(2, 1);
    CAnschlagDlg dialog(nullptr, EINHEIT_CM, &record.window);
    Open(dialog, IDD_ANSCHLAG);
    CMassSkizze* sketch = dialog.AktuelleSkizze();
    // Kind 1 makes the inner sketch the current one. The following clicks are only meaningful on
    // the sketch that is shown.
    ASSERT_EQ(sketch, dialog.m_pSkizzeInnen);
    // Five letters: one for the depth and one for each of the four sides.
    EXPECT_EQ(sketch->Anzahl(), 5);
    CPoint letter;
    // The position comes in screen coordinates and is turned into the dialog's client coordinates
    // before use, as a mouse message carries client coordinates. The message goes to the dialog
    // itself, which has to find the letter under the point.
    ASSERT_EQ(sketch->LiefereMarkenPosition(2, letter), 1);  // l
    ::ScreenToClient(dialog.m_hWnd, &letter);
    ::SendMessageA(dialog.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(letter.x, letter.y));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDC_FALZ_LINKS));
    EXPECT_EQ(dialog.m_pSkizzeOhne->Anzahl(), 1) << "without rebates only the depth";
    dialog.DestroyWindow();
}

// ---- Door ----------------------------------------------------------------------------------------

// The host's side of the door dialog: records what the dialog asks and answers texture names.
class DoorHost : public CFensterCB {
public:
    // Keeps the control ids instead of the handles, because the ids can be compared with constants
    // after the call. Each part adds its list and then its button, so three parts give six
    // entries, and the position of a pair is the number the part has in later calls.
    int32_t InitDialogNew(CPreView* preview, int32_t count, HWND* combos, HWND* buttons) override
    {
        calls.push_back("InitDialogNew");
        previewGiven = preview != nullptr;
        for (int32_t i = 0; i < count; ++i) {
            parts.push_back(::GetDlgCtrlID(combos[i]));
            parts.push_back(::GetDlgCtrlID(buttons[i]));
        }
        return 1;
    }
    int32_t ExitDialog(int32_t result) override
    {
        calls.push_back("ExitDialog " + std::to_string(result));
        return 1;
    }
    // Writes the width in centimetres and the two direction flags into one line, so that a test
    // compares the state at the moment of the call and not at its end. The width is rounded
    // because 0.9 held as a float may land just under 90 when multiplied.
    int32_t SetHandle(void* door) override
    {
        const TUERPARAM* block = static_cast<TUER*>(door)->pParam;
        calls.push_back("SetHandle " + std::to_string(std::lround(block->fBreite * 100)) + " " +
                        std::to_string(block->bLinks) + " " + std::to_string(block->bAussen));
        return 1;
    }
    int32_t SelChange(int32_t part, int32_t index) override
    {
        calls.push_back("SelChange " + std::to_string(part) + " " + std::to_string(index));
        return 1;
    }
    int32_t QueryTexture(int32_t part) override
    {
        calls.push_back("QueryTexture " + std::to_string(part));
        return 1;
    }
    // Hands out the vector's own storage, without a copy. The strings belong to the test and must
    // live as long as the dialog may ask; the vector must not grow after its address was given
    // away. With no names set the count is 0.
    int32_t GetTextures(char*** list, int32_t* count) override
    {
        *list = names.data();
        *count = static_cast<int32_t>(names.size());
        return 1;
    }

    // The calls in the order they came, as text. Tests clear the list before a step to see only
    // what that step caused.
    std::vector<std::string> calls;
    std::vector<int> parts;
    std::vector<char*> names;
    bool previewGiven = false;
};

// A door whose sizes are in metres, which is why 0.9 shows as 90 in a dialog in centimetres. The
// leaf counts and the hinge can be chosen, and the door points into its own object, so it must not
// be copied.
struct DoorRecord {
    TUERPARAM param{};
    TUER door{};
    std::string model;
    DoorRecord(int32_t leftLeaf = 1, int32_t rightLeaf = 1, int32_t hingedLeft = 1)
    {
        param.fBreite = 0.9f;
        param.fHoehe = 2.1f;
        param.bLinks = hingedLeft;
        param.lFluegelLinks = leftLeaf;
        param.lFluegelRechts = rightLeaf;
        door.pParam = &param;
    }
};

// The first part opens a door for each pair of leaf counts and looks at the enabling only; the
// second works one door from opening to OK and follows both the record and the calls to the host.
TEST_F(WindowDialogs, TheDoorEnablesItsLeavesAndAppliesTheHingeAtOnce)
{
    struct Case {
        int32_t left, right;
    };
    // A leaf exists from a count of 1 upwards. 0 and -1 both switch its four controls off, and the
    // two sides are independent, as the pairs 0 and 2 or 3 and 0 show.
    const Case cases[] = {{1, 1}, {0, 2}, {3, 0}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        DoorRecord record(c.left, c.right);
        DoorHost cb;
        CTuerDlg dialog(nullptr, EINHEIT_CM, &record.door, &cb);
        Open(dialog, IDD_TUER);
        for (int id : {IDC_TUER_FLUEGEL_LINKS, IDC_TUER_FLUEGEL_LINKS_SUCHE, IDC_TUER_TEXTUR_LINKS,
                       IDC_TUER_SUCHE_LINKS})
            EXPECT_EQ(Enabled(dialog, id), c.left > 0) << id;
        for (int id : {IDC_TUER_FLUEGEL_RECHTS, IDC_TUER_FLUEGEL_RECHTS_SUCHE, IDC_TUER_TEXTUR_RECHTS,
                       IDC_TUER_SUCHE_RECHTS})
            EXPECT_EQ(Enabled(dialog, id), c.right > 0) << id;
        dialog.DestroyWindow();
    }

    DoorRecord record;
    DoorHost cb;
    CTuerDlg dialog(nullptr, EINHEIT_CM, &record.door, &cb);
    Open(dialog, IDD_TUER);
    Save(dialog, "197.png");
    EXPECT_TRUE(cb.previewGiven) << "without a host table the library shows the door";
    EXPECT_FALSE(Visible(dialog, IDC_HOST_TABS)) << "the door takes no host pages";
    // The order frame, left leaf, right leaf fixes the part numbers: the browse button of the left
    // leaf must ask for part 1 below.
    EXPECT_EQ(cb.parts, (std::vector<int>{IDC_TUER_TEXTUR_RAHMEN, IDC_TUER_SUCHE_RAHMEN, IDC_TUER_TEXTUR_LINKS,
                                          IDC_TUER_SUCHE_LINKS, IDC_TUER_TEXTUR_RECHTS, IDC_TUER_SUCHE_RECHTS}));
    EXPECT_EQ(Text(dialog, IDC_TUER_BREITE), "90");
    EXPECT_EQ(Text(dialog, IDC_TUER_EINHEIT_HOEHE), "cm");
    EXPECT_TRUE(Checked(dialog, IDC_TUER_POUSSANT_GAUCHE));
    EXPECT_TRUE(Checked(dialog, IDC_TUER_OUVRANT_INT));
    // Forgets what opening the dialog has reported, so the comparison after the three clicks
    // covers these alone.
    cb.calls.clear();
    Press(dialog, IDC_TUER_POUSSANT_DROIT);
    EXPECT_EQ(record.param.bLinks, 0) << "the radio applies at once";
    Press(dialog, IDC_TUER_OUVRANT_EXT);
    EXPECT_EQ(record.param.bAussen, 1);
    Press(dialog, IDC_TUER_SUCHE_LINKS);
    // Each radio reports the door once with the new state, first the hinge at 0 and then the
    // outward flag at 1. Browsing asks for a texture and does not report the door again.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"SetHandle 90 0 0", "SetHandle 90 0 1", "QueryTexture 1"}));

    // A width is applied when the field is left, and OK ends with the host told.
    cb.calls.clear();
    // The click gives the field the focus before its text is replaced. Pressing OK then takes the
    // focus away, and this is what applies the 120.
    driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_TUER_BREITE));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_TUER_BREITE, "120");
    Press(dialog, IDOK);
    EXPECT_FLOAT_EQ(record.param.fBreite, 1.2f);
    EXPECT_EQ(cb.calls.back(), "ExitDialog 1");
    dialog.DestroyWindow();
}

// The limits of 10 and 1000 cm are converted for both the check and the message, so a number that
// would be fine in centimetres can be too large in feet.
TEST_F(WindowDialogs, TheDoorRefusesWidthsOutOfRangeInTheDialogsUnit)
{
    CEinheitUmrechner units;
    float feet = 1;
    // The expected text is built with the converter's own factor, not with a number written down
    // here, so it agrees with however that factor is rounded. Five significant digits are what the
    // message shows.
    units.GetFaktorVonCm(EINHEIT_FT, feet);
    char low[32], high[32];
    std::snprintf(low, sizeof low, "%.5g", double(10 * feet));
    std::snprintf(high, sizeof high, "%.5g", double(1000 * feet));
    struct Case {
        int32_t unit;
        const char* typed;
        std::string message;
    };
    // 0 lies below the 10 cm at the low end. 40 feet are about 1219 cm and so lie above the 1000
    // cm at the high end, though 40 itself is between the two numbers.
    const Case cases[] = {
        {EINHEIT_CM, "0", "La valeur saisie doit être comprise entre 10 et 1000."},
        {EINHEIT_FT, "40", std::string("La valeur saisie doit être comprise entre ") + low + " et " + high + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DoorRecord record;
        DoorHost cb;
        CTuerDlg dialog(nullptr, c.unit, &record.door, &cb);
        Open(dialog, IDD_TUER);
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_TUER_BREITE, c.typed);
        driver.AnswerMessageBox(IDOK, c.message);
        Press(dialog, IDOK);
        EXPECT_TRUE(driver.ScriptDone()) << "the range message";
        EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
        // Compared exactly, because the member must not have been written at all, not even with
        // its own value converted to feet and back.
        EXPECT_EQ(record.param.fBreite, 0.9f) << "the block keeps its width";
        // The host may hear of the end only when the dialog does end; a refused OK must not report
        // it.
        EXPECT_EQ(std::count(cb.calls.begin(), cb.calls.end(), "ExitDialog 1"), 0);
        dialog.DestroyWindow();
    }
}

// A field left for the Cancel button applies before the click; Cancel from the keyboard leaves
// the field to the closing dialog, which applies nothing.
TEST_F(WindowDialogs, CancellingTheDoorAppliesOnlyAFieldLeftForTheButton)
{
    // Both rounds type the same value and differ only in how Cancel is given, so the difference in
    // the record comes from the focus alone.
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        DoorRecord record;
        DoorHost cb;
        CTuerDlg dialog(nullptr, EINHEIT_CM, &record.door, &cb);
        Open(dialog, IDD_TUER);
        driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_TUER_BREITE));
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_TUER_BREITE, "150");
        // Placed after the typing, so the list holds only what Cancel causes.
        cb.calls.clear();
        if (mouse)
            Press(dialog, IDCANCEL);
        else
            ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);  // what Escape sends
        driver.RunUntilIdle();
        EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
        // Cancel takes nothing back. In the mouse round the 150 was applied when the field lost
        // the focus, and it stays in the record after the dialog is gone.
        EXPECT_EQ(record.param.fBreite, mouse ? 1.5f : 0.9f);
        // The order matters too: the door with its new width is reported first and the end of the
        // dialog after it, with 0 for a cancelled one.
        EXPECT_EQ(cb.calls, mouse ? (std::vector<std::string>{"SetHandle 150 1 0", "ExitDialog 0"})
                                  : (std::vector<std::string>{"ExitDialog 0"}));
        dialog.DestroyWindow();
    }
}

// The model's path decides where the defaults go: same folder, same name, extension ini. The file
// is created first, since the dialog writes only into one that exists.
TEST_F(WindowDialogs, DoorDefaultsGoBesideTheModelFile)
{
    win::TemporaryFolder folder;
    const std::string ini = folder.PosixPath() + "/porte.ini";
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // the disk before the dialog opens the file.
    std::ofstream(ini) << "[Standard]\nTexture vantail gauche=ancienne\n";
    DoorRecord record(1, 1, 0);
    std::string model = folder.Windows("porte.hvo");
    record.param.pszDatei = model.data();
    record.param.bAussen = 1;
    DoorHost cb;
    std::string frame = "chene";
    // With one name in the list only the frame has a texture to store. The left leaf must keep the
    // value seeded above, and the right leaf must not get a key at all.
    cb.names = {frame.data()};  // the host names one texture
    CTuerDlg dialog(nullptr, EINHEIT_CM, &record.door, &cb);
    Open(dialog, IDD_TUER);
    Press(dialog, IDC_PAR_DEFAUT);

    // Reads the result back through the library's own reader, which also settles how the accented
    // keys were stored. The calls return 0 when the key was found.
    HvMiniFile* file = mini_open(nullptr, ini.c_str(), HVCOMMON_MINI_READ_ONLY);
    ASSERT_TRUE(file);
    double width = 0, height = 0;
    // Started at -1, a value the dialog does not store for either flag, so a read that leaves them
    // alone cannot pass as a result.
    int32_t outward = -1, hinged = -1;
    char text[64] = "";
    int32_t capacity = sizeof text;
    EXPECT_EQ(mini_read_double(file, "Standard", "Larg.", &width), 0);
    EXPECT_EQ(mini_read_double(file, "Standard", "Haut", &height), 0);
    EXPECT_EQ(mini_read_long(file, "Standard", "Réfléchie", &outward), 0);
    EXPECT_EQ(mini_read_long(file, "Standard", "Inversée", &hinged), 0);
    // Width and height are stored in metres as the record has them, not in the dialog's
    // centimetres. They are compared as floats since the record holds floats.
    EXPECT_FLOAT_EQ(float(width), 0.9f);
    EXPECT_FLOAT_EQ(float(height), 2.1f);
    EXPECT_EQ(outward, 1);
    EXPECT_EQ(hinged, 0);
    EXPECT_EQ(mini_read_string(file, "Standard", "Texture de dormant", text, &capacity), 0);
    EXPECT_EQ(std::string(text), "chene");
    EXPECT_EQ(mini_read_string(file, "Standard", "Texture vantail gauche", text, &capacity), 0);
    EXPECT_EQ(std::string(text), "ancienne") << "a leaf the host did not name keeps its key";
    EXPECT_NE(mini_read_string(file, "Standard", "Texture vantail droit", text, &capacity), 0);
    mini_close(&file);
    dialog.DestroyWindow();

    // Without a model path, or without a defaults file, nothing is written.
    for (const char* path : {static_cast<const char*>(nullptr), "absente.hvo"}) {
        // The string must outlive the dialog of this round, because the record only gets a pointer
        // to its characters. The cast is needed as the record's field is not const.
        const std::string missing = path ? folder.Windows(path) : std::string();
        record.param.pszDatei = path ? const_cast<char*>(missing.c_str()) : nullptr;
        CTuerDlg other(nullptr, EINHEIT_CM, &record.door, &cb);
        Open(other, IDD_TUER);
        Press(other, IDC_PAR_DEFAUT);
        // Checks that pressing the button did not make the file: a door's defaults file is used
        // when present but not created.
        EXPECT_FALSE(std::ifstream(folder.PosixPath() + "/absente.ini").good());
        other.DestroyWindow();
    }

    struct Name {
        const char* model;
        const char* defaults;
    };
    // Only an extension in the last part of the path is replaced. In the second row the point of
    // v1.2 belongs to a folder, so .ini is appended; in the third only .hvo goes and .double
    // stays.
    const Name names[] = {
        {"C:\\Modeles\\Portes\\porte.hvo", "C:\\Modeles\\Portes\\porte.ini"},
        {"C:\\Modeles\\v1.2\\porte", "C:\\Modeles\\v1.2\\porte.ini"},  // a point of a folder is no extension
        {"porte.double.hvo", "porte.double.ini"},
        {"", ""},
    };
    for (const Name& n : names)
        EXPECT_EQ(std::string(CTuerDlg::StandardDatei(n.model)), n.defaults) << n.model;
}

// ---- Simple parametric window ----------------------------------------------------------------------

// The host's side of a window dialog: records what the dialog asks and answers texture names.
class WindowHost : public CFensterCB {
public:
    // Records the call alone. The list and button handles are looked at in the door's host, not
    // here.
    int32_t InitDialogNew(CPreView*, int32_t, HWND*, HWND*) override
    {
        calls.push_back("InitDialogNew");
        return 1;
    }
    int32_t ExitDialog(int32_t result) override
    {
        calls.push_back("ExitDialog " + std::to_string(result));
        return 1;
    }
    // Writes width, sill and opening into one line, for instance SetHandle 100 90 3 for the sample
    // window below. Windows without a parameter record have none of these, so only the bare name
    // is noted; the hosts derived from this one read the other records.
    int32_t SetHandle(void* window) override
    {
        const FENSTERPARAM* p = static_cast<FENSTERALLG*>(window)->pParam;
        if (!p) {
            calls.push_back("SetHandle");  // a window of the catalogue
            return 1;
        }
        calls.push_back("SetHandle " + std::to_string(std::lround(p->kopf0.dBreite)) + " " +
                        std::to_string(std::lround(p->dBruestung)) + " " + std::to_string(p->lOeffnung));
        return 1;
    }
    int32_t SelChange(int32_t part, int32_t index) override
    {
        calls.push_back("SelChange " + std::to_string(part) + " " + std::to_string(index));
        return 1;
    }
    int32_t QueryTexture(int32_t part) override
    {
        calls.push_back("QueryTexture " + std::to_string(part));
        return 1;
    }
    // Keeps the part number only. It lets a test see that a texture value set by the host came
    // back to the host under its part.
    int32_t SetData(void*, uint32_t, uint32_t part, const DlgTransferVariant*) override
    {
        calls.push_back("SetData " + std::to_string(part));
        return 1;
    }
    int32_t GetTextures(char*** list, int32_t* count) override
    {
        *list = names.data();
        *count = static_cast<int32_t>(names.size());
        return 1;
    }
    // Answers from a field, so a test can first refuse the closing and later allow it on the same
    // dialog.
    int32_t CanClose() override { return canClose; }
    // Counts the calls that begin with the prefix. Searching with rfind from position 0 can match
    // only at the start, so SetHandle finds SetHandle 100 90 3 whatever numbers follow.
    int32_t Count(const std::string& prefix) const
    {
        return static_cast<int32_t>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    std::vector<std::string> calls;
    std::vector<char*> names;
    int32_t canClose = 1;
};

// A kind-0 window 100 wide, 120 high, its sill at 90, opening inward and hinged right.
struct SimpleWindow {
    // The parameters point at this sash, and the window points at the parameters. Both pointers
    // lead into the object itself, so it is used where it was built and not copied.
    FENSTERFLUEGEL sash{};
    FENSTERPARAM param{};
    FENSTERALLG window{};
    explicit SimpleWindow(int32_t opening = 3)
    {
        sash.lAnschlag = 1;
        param.kopf0.dBreite = 100;
        param.kopf0.dHoehe = 120;
        param.dBruestung = 90;
        param.lOeffnung = opening;
        param.dRahmenBreite = 6;
        param.dRahmenDicke = 8;
        param.dFalzLinks = 2.5;
        // This word comes back unchanged from the representation dialog, as its test shows, and it
        // is expected again among the stored defaults.
        param.l2DFlags = 0x2102;
        param.pFluegel = &sash;
        window.pParam = &param;
    }
};

// Adds what the window dialogs need beyond a door: the link over which the host sets values and
// joins pages, and a known reference for the sill.
class SimpleWindowDialog : public WindowDialogs {
protected:
    void SetUp() override
    {
        // Goes first, as the lookups below need the library that the base loads. If that load
        // fails, only the base's SetUp returns early.
        WindowDialogs::SetUp();
        // The program links the library, so its start did not register the connection exports.
        auto bind = [&](const char* name) { return GetProcAddress(host.Library(), name); };
        table.JoinDialog = reinterpret_cast<HvLinkJoinDialog>(bind("JoinDialog"));
        table.SetData = reinterpret_cast<HvLinkSetData>(bind("SetData"));
        table.GetData = reinterpret_cast<HvLinkGetData>(bind("GetData"));
        table.ExternalDlgClosed = reinterpret_cast<HvLinkExternalDlgClosed>(bind("ExternalDlgClosed"));
        table.EnableCalculation = reinterpret_cast<HvLinkEnableCalculation>(bind("EnableCalculation"));
        // The table is registered by its address and taken out with the same address in TearDown.
        // It is a member so that it lives for the whole test.
        lmConAddDialogCallbacks(101, 1000, &table);
        // The storey data belongs to the application object, not to a dialog, and a click on the
        // reference box changes it for later dialogs too. Setting both fields here gives each test
        // the same start: 10 cm of build-up, and the sill counted without it.
        GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau = 0.1f;
        GetHvDlgApp()->m_geschossInfo.lFlags = 0;
    }
    // Must happen while the table still exists, and so before the fixture's members are destroyed.
    void TearDown() override { lmConRemoveDialogCallbacks(&table); }
    void Type(const CWnd& dialog, int id, const char* text)
    {
        // Gives the field the focus before replacing its text. The value is then pending: it goes
        // into the record when the focus leaves, through Leave or through a click on a button.
        driver.Click(::GetDlgItem(dialog.m_hWnd, id));
        ::SetDlgItemTextA(dialog.m_hWnd, id, text);
    }
    // Leaving a field applies it: the focus goes to the height field (or the width when that was it).
    void Leave(const CWnd& dialog, int id)
    {
        // Choosing a second field for the height itself matters, because a click on the field that
        // already has the focus would not leave it.
        driver.Click(::GetDlgItem(dialog.m_hWnd, id == IDC_FE_HOEHE ? IDC_FE_BREITE : IDC_FE_HOEHE));
    }
    // Counts the notices of one kind since the test began. Tests therefore compare with a running
    // total, or with a number taken before the step.
    int32_t Notices(const std::string& kind) const
    {
        return static_cast<int32_t>(std::count_if(link.Notices().begin(), link.Notices().end(),
                                                  [&](const hvdlg_host::LinkNotice& n) { return n.kind == kind; }));
    }
    // Screen coordinates, so the position of a control is comparable before and after the dialog
    // grows as long as the dialog stays where it is.
    RECT Box(HWND window) const
    {
        RECT box{};
        ::GetWindowRect(window, &box);
        return box;
    }

    HvLinkDialogCallbacks table{};
};

// Follows a single dialog through its different ways of applying: radios at once, fields on
// leaving, OK for the rest. The window is reopened with an unusual opening at the end.
TEST_F(SimpleWindowDialog, EditsGoIntoTheRecordAndTheHostRecomputes)
{
    SimpleWindow record;
    WindowHost cb;
    CFensterEinfachDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_EINFACH);
    Save(dialog, "137.png");
    EXPECT_EQ(Text(dialog, IDC_FE_BREITE), "100");
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "90");
    EXPECT_EQ(Text(dialog, IDC_FE_RAHMEN_DICKE_EINHEIT), "cm");
    EXPECT_TRUE(Checked(dialog, IDC_FE_OUVRANT_INT));
    EXPECT_TRUE(Checked(dialog, IDC_FE_POUSSANT_DROIT));
    EXPECT_FALSE(Visible(dialog, IDC_HOST_TABS));
    // Opening alone already reports the window once, after the host was given its controls. Later
    // expectations count from this point or clear the list.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"InitDialogNew", "SetHandle 100 90 3"}));

    // Radios and check boxes apply at once; a field when it is left.
    Press(dialog, IDC_FE_OUVRANT_EXT);
    Press(dialog, IDC_FE_POUSSANT_GAUCHE);
    Press(dialog, IDC_FE_ONGLET_DROIT);
    // Opening 3 turns into 4 for outward, and the sash's hinge goes from 1 to 2. The hinge is kept
    // in the sash, not in the parameters.
    EXPECT_EQ(record.param.lOeffnung, 4);
    EXPECT_EQ(record.sash.lAnschlag, 2);
    EXPECT_EQ(record.param.lGehrungRechts, 1);
    Type(dialog, IDC_FE_BREITE, "150");
    Leave(dialog, IDC_FE_BREITE);
    EXPECT_EQ(record.param.kopf0.dBreite, 150);
    EXPECT_EQ(cb.calls.back(), "SetHandle 150 90 4");

    // An arched sill has no sill boards: their lists go off, their browse buttons stay.
    Type(dialog, IDC_FE_STICH_UNTEN, "10");
    Leave(dialog, IDC_FE_STICH_UNTEN);
    // The rise at the bottom is what makes the sill arched. Setting it back to 0 below must enable
    // the list again, so the rule works in both directions.
    EXPECT_EQ(record.param.kopf0.dBogenUnten, 10);
    EXPECT_FALSE(Enabled(dialog, IDC_FE_TEXTUR_INNEN));
    EXPECT_FALSE(Enabled(dialog, IDC_FE_TEXTUR_AUSSEN));
    EXPECT_TRUE(Enabled(dialog, IDC_FE_SUCHE_INNEN));
    Type(dialog, IDC_FE_STICH_UNTEN, "0");
    Leave(dialog, IDC_FE_STICH_UNTEN);
    EXPECT_TRUE(Enabled(dialog, IDC_FE_TEXTUR_INNEN));

    cb.calls.clear();
    // The parts are numbered 0 for the frame, 1 for the inner and 2 for the outer sill board. The
    // selection message that follows is sent by hand while the list has no selection, and so
    // reports index -1.
    Press(dialog, IDC_FE_SUCHE_AUSSEN);
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FE_TEXTUR_INNEN, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_FE_TEXTUR_INNEN)));
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"QueryTexture 2", "SelChange 1 -1"}));

    // The height is typed but not left, so the click on OK has to bring it into the record before
    // the dialog ends.
    Type(dialog, IDC_FE_HOEHE, "130");
    Press(dialog, IDOK);
    EXPECT_EQ(record.param.kopf0.dHoehe, 130) << "OK applies what is pending";
    EXPECT_EQ(cb.calls.back(), "ExitDialog 1");
    EXPECT_EQ(Notices("end"), 1);
    dialog.DestroyWindow();

    // An opening that is neither inward nor outward is shown as neither and kept.
    SimpleWindow neither(7);
    CFensterEinfachDlg other(nullptr, EINHEIT_CM, &neither.window, &cb, 0);
    Open(other, IDD_FENSTER_EINFACH);
    EXPECT_FALSE(Enabled(other, IDC_FE_OUVRANT_INT));
    EXPECT_FALSE(Enabled(other, IDC_FE_OUVRANT_EXT));
    EXPECT_FALSE(Checked(other, IDC_FE_OUVRANT_INT) || Checked(other, IDC_FE_OUVRANT_EXT));
    // Some other change is made on purpose: it writes the whole dialog back, and the opening must
    // still be 7 afterwards.
    Press(other, IDC_FE_ONGLET_GAUCHE);
    EXPECT_EQ(neither.param.lGehrungLinks, 1);
    EXPECT_EQ(neither.param.lOeffnung, 7);
    other.DestroyWindow();
}

// Each row types one or two values and presses OK. A refused row must show the exact message,
// leave the record byte for byte as it was and keep the dialog open.
TEST_F(SimpleWindowDialog, RefusedEntriesLeaveTheRecordAndKeepTheDialogOpen)
{
    CEinheitUmrechner units;
    float feet = 1;
    units.GetFaktorVonCm(EINHEIT_FT, feet);
    // Builds the message the dialog is expected to show, with five significant digits for both
    // limits. Limits in feet need this, as they are no round numbers.
    auto bounds = [](double low, double high) {
        char text[96];
        std::snprintf(text, sizeof text, "La valeur saisie doit être comprise entre %.5g et %.5g.", low, high);
        return std::string(text);
    };
    struct Case {
        int32_t unit;
        std::vector<std::pair<int, const char*>> typed;
        std::string message;  // empty: taken
    };
    // The two rows with an arch both type a new width of 200 over a record of 100. The limit for
    // the rise is still half the old width, so 80 is refused and 50 is taken. For the width itself
    // the limits of 25 and 1000 cm are converted: 250 to 10000 in mm, 0.25 to 10 in m, while half
    // a foot is only about 15 cm.
    const Case cases[] = {
        {EINHEIT_CM, {{IDC_FE_BRUESTUNG, "-50"}}, ""},
        {EINHEIT_CM, {{IDC_FE_BRUESTUNG, "-51"}}, bounds(-50, 1000)},
        {EINHEIT_CM, {{IDC_FE_BREITE, "abc"}}, "Saisie non autorisée."},
        // The arches are bounded by the width before the exchange takes the new one.
        {EINHEIT_CM, {{IDC_FE_BREITE, "200"}, {IDC_FE_STICH_OBEN, "80"}}, bounds(0, 50)},
        {EINHEIT_CM, {{IDC_FE_BREITE, "200"}, {IDC_FE_STICH_OBEN, "50"}}, ""},
        // The frame bounds are in the dialog unit, whichever it is; the others convert.
        {EINHEIT_MM, {{IDC_FE_RAHMEN_DICKE, "1000"}, {IDC_FE_BREITE, "250"}}, ""},
        {EINHEIT_MM, {{IDC_FE_RAHMEN_DICKE, "1001"}}, bounds(0, 1000)},
        {EINHEIT_MM, {{IDC_FE_BREITE, "249"}}, bounds(250, 10000)},
        {EINHEIT_M, {{IDC_FE_RAHMEN_BREITE, "1000"}, {IDC_FE_BREITE, "10"}}, ""},
        {EINHEIT_M, {{IDC_FE_BREITE, "10.01"}}, bounds(0.25, 10)},
        {EINHEIT_FT, {{IDC_FE_BREITE, "0.5"}}, bounds(25 * feet, 1000 * feet)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + c.typed.front().second);
        SimpleWindow record;
        // A copy taken before the dialog exists, for the comparison of all bytes below. That also
        // covers members the dialog has no field for.
        const FENSTERPARAM before = record.param;
        WindowHost cb;
        CFensterEinfachDlg dialog(nullptr, c.unit, &record.window, &cb, 0);
        Open(dialog, IDD_FENSTER_EINFACH);
        // The texts are set without giving the fields the focus, so with two values typed both are
        // still pending when OK is pressed and are checked in the same pass.
        for (const auto& [id, text] : c.typed)
            ::SetDlgItemTextA(dialog.m_hWnd, id, text);
        if (!c.message.empty())
            driver.AnswerMessageBox(IDOK, c.message);
        Press(dialog, IDOK);
        EXPECT_TRUE(driver.ScriptDone());
        // One condition for both outcomes: the dialog is still visible exactly when a message was
        // expected.
        EXPECT_EQ(::IsWindowVisible(dialog.m_hWnd) != FALSE, !c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(std::memcmp(&before, &record.param, sizeof before), 0) << "the record is untouched";
            EXPECT_EQ(cb.Count("ExitDialog"), 0);
        }
        dialog.DestroyWindow();
    }
    // Once the arch is within the old width's half the width goes in, and then a higher arch too.
    SimpleWindow record;
    WindowHost cb;
    CFensterEinfachDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_EINFACH);
    // The same numbers as in the refused row, but applied one after the other. Once 200 is in the
    // record the limit for the rise is 100, and 80 passes.
    Type(dialog, IDC_FE_BREITE, "200");
    Leave(dialog, IDC_FE_BREITE);
    Type(dialog, IDC_FE_STICH_OBEN, "80");
    Leave(dialog, IDC_FE_STICH_OBEN);
    EXPECT_EQ(record.param.kopf0.dBogenOben, 80);
    dialog.DestroyWindow();
}

TEST_F(SimpleWindowDialog, TheSillShowsFromTheChosenReference)
{
    // Set before the dialog is built, since opening reads the flag to work out the sill it shows.
    GetHvDlgApp()->m_geschossInfo.lFlags = kGeschossAbOKRohdecke;
    SimpleWindow record;
    WindowHost cb;
    CFensterEinfachDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_EINFACH);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "100") << "90 above the build-up of 10";
    EXPECT_TRUE(Checked(dialog, IDC_FE_AB_ROHDECKE));
    void* linked = link.OpenDialog(IDD_FENSTER_EINFACH);
    // The link hands out the dialog object itself, found by its template id. The values below are
    // asked of the same dialog the test has on screen.
    ASSERT_EQ(linked, static_cast<void*>(&dialog));
    hvdlg_host::DlgTransferVariant value{};
    ASSERT_TRUE(link.Get(linked, IDC_FE_BRUESTUNG, value));
    // The host gets the sill as it is shown, with the build-up, and not the 90 of the record.
    EXPECT_FLOAT_EQ(value.value.real, 100);

    // A typed sill goes in without the build-up and stays shown as typed.
    Type(dialog, IDC_FE_BRUESTUNG, "120");
    Leave(dialog, IDC_FE_BRUESTUNG);
    // 120 typed less the 10 of the build-up. Storing the typed number would raise the window by 10
    // with each apply.
    EXPECT_EQ(record.param.dBruestung, 110);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "120");

    // Switching the reference moves the shown value only, and holds for later dialogs.
    cb.calls.clear();
    // The box was ticked, so this click turns the reference off: the shown value falls from 120 to
    // 110, the record's own number. The second click below adds the 10 again.
    Press(dialog, IDC_FE_AB_ROHDECKE);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "110");
    EXPECT_FALSE(Checked(dialog, IDC_FE_AB_ROHDECKE)) << "the box shows the reference the value is shown from";
    EXPECT_EQ(record.param.dBruestung, 110);
    EXPECT_EQ(GetHvDlgApp()->m_geschossInfo.lFlags & kGeschossAbOKRohdecke, 0);
    // The window has not moved, only the way its height is written, so there is nothing for the
    // host to recompute.
    EXPECT_EQ(cb.Count("SetHandle"), 0);
    Press(dialog, IDC_FE_AB_ROHDECKE);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "120");
    EXPECT_TRUE(Checked(dialog, IDC_FE_AB_ROHDECKE));
    dialog.DestroyWindow();
}

TEST_F(SimpleWindowDialog, TheHostSetsAndReadsValuesAndJoinsPages)
{
    SimpleWindow record;
    WindowHost cb;
    CFensterEinfachDlg dialog(nullptr, EINHEIT_MM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_EINFACH);
    void* linked = link.OpenDialog(IDD_FENSTER_EINFACH);
    ASSERT_TRUE(linked);

    // Values are exchanged in cm whatever the dialog unit; a bracket of sets recomputes once.
    cb.calls.clear();
    using hvdlg_host::HostLink;
    // Set returns how many values were accepted, 4 of the 5, as the dialog does not know the id
    // 9999. One id it cannot use does not stop the others in the bracket.
    EXPECT_EQ(link.Set(linked, {{IDC_FE_BREITE, HostLink::Float(140)},
                                {IDC_FE_HOEHE, HostLink::Float(150)},
                                {IDC_FE_OUVRANT_INT, HostLink::Long(1)},
                                {IDC_FE_TEXTUR_RAHMEN, HostLink::Long(2)},
                                {9999, HostLink::Long(1)}}),
              4);
    // The texture goes to the host as SetData for part 0, and the three other values lead to a
    // single SetHandle. Opening 4 comes from the value 1 given under the inward radio's id: for a
    // pair of radios the number is the position within the pair, so 1 selects the outward one.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"SetData 0", "SetHandle 140 90 4"}));
    EXPECT_EQ(record.param.kopf0.dHoehe, 150);
    EXPECT_EQ(Text(dialog, IDC_FE_BREITE), "1400");
    struct Read {
        int32_t id;
        float value;
    };
    // Reads go by the same rule: 1 under the inward radio's id means outward, 0 under the right
    // hinge's id means the first of its pair. The lengths are in cm, although the field shows
    // 1400.
    for (const Read& r : {Read{IDC_FE_BREITE, 140}, Read{IDC_FE_BRUESTUNG, 90}, Read{IDC_FE_OUVRANT_INT, 1},
                          Read{IDC_FE_POUSSANT_DROIT, 0}, Read{IDC_FE_ONGLET_GAUCHE, 0}}) {
        hvdlg_host::DlgTransferVariant value{};
        ASSERT_TRUE(link.Get(linked, r.id, value)) << r.id;
        // Lengths arrive as floats and choices as integers. The type field tells which member of
        // the value is filled, and only that one may be read.
        EXPECT_FLOAT_EQ(value.type == hvdlg_host::kTransferFloat ? value.value.real : float(value.value.integer),
                        r.value)
            << r.id;
    }
    hvdlg_host::DlgTransferVariant unserved{};
    // A control of the dialog need not be served to the host: the frame's thickness has a field,
    // yet asking for it is answered with false.
    EXPECT_FALSE(link.Get(linked, IDC_FE_RAHMEN_DICKE, unserved));

    // The first page makes room once; later pages do not; the 33rd is refused.
    const RECT before = Box(dialog.m_hWnd);
    const RECT okBefore = Box(::GetDlgItem(dialog.m_hWnd, IDOK));
    // The last argument makes the new page the current one, which is why the dialog's own controls
    // are hidden just below.
    ASSERT_EQ(link.Join(linked, link.MakePage("Hôte"), true), 1);
    const RECT after = Box(dialog.m_hWnd);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_GT(Box(::GetDlgItem(dialog.m_hWnd, IDOK)).left, okBefore.left);
    EXPECT_TRUE(Visible(dialog, IDC_HOST_TABS));
    EXPECT_FALSE(Visible(dialog, IDC_FE_BREITE)) << "the host page is current";
    driver.RunUntilIdle();
    Save(dialog, "137-page.png");
    // Starts at 1 because a page has joined already; together they fill the dialog up to
    // kMaxJoinedPages. An assertion is used, as the refusal tested next makes sense only when the
    // dialog is full.
    for (int i = 1; i < kMaxJoinedPages; ++i)
        ASSERT_EQ(link.Join(linked, link.MakePage("Page " + std::to_string(i)), false), 1) << i;
    EXPECT_EQ(link.Join(linked, link.MakePage("De trop"), false), 0);
    const RECT last = Box(dialog.m_hWnd);
    EXPECT_EQ(last.right - last.left, after.right - after.left);

    // Back to the own tab: its controls show and the page is told it is hidden.
    const int32_t activations = Notices("activate");
    CTabCtrl* tabs = &dialog.m_tabs;
    // Setting the selection from code does not send TCN_SELCHANGE, so the notification a click
    // would cause is sent by hand. Without it the dialog would not switch its pages.
    tabs->SetCurSel(0);
    NMHDR notice{tabs->m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
    ::SendMessageA(dialog.m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
    EXPECT_TRUE(Visible(dialog, IDC_FE_BREITE));
    // One more notice, not one per joined page: only the page that was current is told, with 0 as
    // the last argument for being hidden.
    EXPECT_EQ(Notices("activate"), activations + 1);
    EXPECT_EQ(link.Notices().back().arguments.back(), 0);
    Save(dialog, "137-own-tab.png");
    dialog.DestroyWindow();
}

// The defaults come from two sources. Fields of the dialog are stored as typed, even before they
// are applied; what the dialog has no field for, such as the rebates, is taken from the record.
TEST_F(SimpleWindowDialog, DefaultsStoreTheTypedValuesAndTheLastAppliedRecord)
{
    win::TemporaryFolder folder;
    const std::string ini = folder.PosixPath() + "/suite.ini";
    // Seeds the section with the key of a texture the host will not name. The file is written in
    // Latin-1, which the section name with its accent has to match.
    std::ofstream(ini) << Latin1("[Fenêtre standard]\nÉditeur de calepinage : texture extérieure=ancienne\n");
    GetHvDlgApp()->m_iniPfad = folder.Windows("suite.ini").c_str();
    SimpleWindow record;
    WindowHost cb;
    std::string frame = "chene", inner = "marbre";
    // Two names cover the frame and the inner board. The outer board has none, so its old entry
    // must survive.
    cb.names = {frame.data(), inner.data()};
    CFensterEinfachDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_EINFACH);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_APERCU));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BREITE, "180");  // typed, not applied
    // The focus was put on the preview button and the width was typed without a click, so this
    // press leaves no edited field. The record keeps 100, and the file must still get the 180.
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(record.param.kopf0.dBreite, 100);
    EXPECT_EQ(Notices("standard"), 1);

    HvMiniFile* file = mini_open(nullptr, ini.c_str(), HVCOMMON_MINI_READ_ONLY);
    ASSERT_TRUE(file);
    const char* section = "Fenêtre standard";
    struct Number {
        const char* key;
        double value;
    };
    // 180 is the typed width; 2.5 is the left rebate, which only the record holds. Lengths are
    // stored in cm, as the dialog works in cm here and the record does too.
    for (const Number& n : {Number{"Larg.", 180}, Number{"Haut", 120}, Number{"Flèche haute", 0},
                            Number{"Hauteur d'allège", 90}, Number{"Larg. feuillure (gauche)", 2.5}}) {
        double value = -1;
        EXPECT_EQ(mini_read_double(file, section, n.key, &value), 0) << n.key;
        EXPECT_DOUBLE_EQ(value, n.value) << n.key;
    }
    // The radios are stored as yes or no: opening 3 gives 1 for inward, hinge 1 gives 1 for right.
    // The representation word goes in as it stands in the record.
    for (const Number& n : {Number{"Ouvrant vers l'intérieur", 1}, Number{"Poussant droit", 1},
                            Number{"Étiquette mur", 0}, Number{"2DFlags", 0x2102}}) {
        int32_t value = -1;
        EXPECT_EQ(mini_read_long(file, section, n.key, &value), 0) << n.key;
        EXPECT_EQ(value, n.value) << n.key;
    }
    char text[64] = "";
    int32_t capacity = sizeof text;
    EXPECT_EQ(mini_read_string(file, section, "Éditeur de calepinage : texture intérieure", text, &capacity), 0);
    EXPECT_EQ(std::string(text), "marbre");
    // The capacity is passed by address, so it is set again before the next read.
    capacity = sizeof text;
    EXPECT_EQ(mini_read_string(file, section, "Éditeur de calepinage : texture extérieure", text, &capacity), 0);
    EXPECT_EQ(std::string(text), "ancienne") << "a texture the host did not name keeps its value";
    mini_close(&file);

    // The keys follow in their order.
    std::ifstream in(ini);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (const char* key : {"Larg.=", "Haut=", "Flèche haute=", "Flèche basse=", "Hauteur d'allège=",
                            "Ouvrant vers l'intérieur=", "Poussant droit=", "Étiquette mur=",
                            "Larg. feuillure (gauche)=", "Larg. feuillure (bas)=", "Profondeur feuillure=",
                            "Texture de dormant=", "2DFlags="}) {
        // The search starts at the previous key, so a key that stands too early in the file is not
        // found. Its text is turned into Latin-1 first, as the file's bytes are compared directly.
        const size_t found = written.find(Latin1(key), at);
        EXPECT_NE(found, std::string::npos) << key << "\n" << written;
        if (found != std::string::npos)
            at = found;
    }

    // A refused entry writes nothing but tells the host, which stores its own part of the
    // defaults; no INI file writes nothing and tells nothing.
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BREITE, "5");
    driver.AnswerMessageBox(IDOK);
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 2);
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BREITE, "100");
    // The folder in this path does not exist, so the file cannot be opened. This is treated like
    // the empty path that follows: no message, and the count of notices stays at 2.
    GetHvDlgApp()->m_iniPfad = folder.Windows("absent\\suite.ini").c_str();
    Press(dialog, IDC_PAR_DEFAUT);
    GetHvDlgApp()->m_iniPfad = "";
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 2);
    std::ifstream again(ini);
    // The whole file is compared with its state after the first press, which covers the refused
    // entry and both missing files together.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), written);
    dialog.DestroyWindow();
}

TEST_F(SimpleWindowDialog, CancelAsksTheHostAndAppliesOnlyAFieldLeftForTheButton)
{
    SimpleWindow record;
    WindowHost cb;
    cb.canClose = 0;
    CFensterEinfachDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_EINFACH);
    Type(dialog, IDC_FE_BREITE, "150");
    cb.calls.clear();
    // The click leaves the width field first, so 150 is applied, and only then is the host asked.
    // Its refusal keeps the dialog open but does not undo the width.
    Press(dialog, IDCANCEL);
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "the host may keep the dialog open";
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"SetHandle 150 90 3"})) << "the field was left for the button";
    // A value typed and cancelled from the keyboard is not applied on the way out.
    cb.canClose = 1;
    Type(dialog, IDC_FE_BREITE, "160");
    cb.calls.clear();
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);  // what Escape sends
    driver.RunUntilIdle();
    EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
    EXPECT_EQ(record.param.kopf0.dBreite, 150);
    // No SetHandle before the end: the field loses the focus while the dialog closes, and the 160
    // is dropped. The record still has the 150 from the first attempt.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"ExitDialog 0"}));
    dialog.DestroyWindow();
}

// ---- Extended window n°1 -------------------------------------------------------------------------

// A kind-1 window 100 wide, 120 high at the left and 140 at the right, its sill at 90, with sill
// boards and a frame.
struct SlopedWindow {
    FENSTERPARAM param{};
    FENSTERALLG window{};
    // Takes the two bar counts as they are stored, with their sign. Only the vertical bars get a
    // width, so the horizontal ones show 0 there in the stored defaults.
    SlopedWindow(double vertical, double horizontal)
    {
        window.lArt = 1;
        param.kopf1.dBreite = 100;
        param.kopf1.dHoeheLinks = 120;
        param.kopf1.dHoeheRechts = 140;
        param.kopf1.dSprossenSenkrecht = vertical;
        param.kopf1.dSprossenSenkrechtBreite = 4;
        param.kopf1.dSprossenWaagrecht = horizontal;
        param.dBruestung = 90;
        param.lTabletten = 1;
        param.dRahmenBreite = 6;
        param.dRahmenDicke = 8;
        // Points into the object itself; a copy would keep leading to the first one's parameters.
        window.pParam = &param;
    }
};

// The host's side of the extended window: only what it is asked.
class SlopedHost : public WindowHost {
public:
    int32_t SetHandle(void* window) override
    {
        const FENSTERPARAM* p = static_cast<FENSTERALLG*>(window)->pParam;
        // The counts are written as doubles with six decimals, for instance -5.000000, so the sign
        // the record holds can be seen in the log.
        calls.push_back("SetHandle " + std::to_string(std::lround(p->kopf1.dBreite)) + " " +
                        std::to_string(p->kopf1.dSprossenSenkrecht) + " " + std::to_string(p->kopf1.dSprossenWaagrecht));
        return 1;
    }
};

// One stored number carries two settings. Its whole part without the sign is the number of bars; a
// positive sign means intervals given by hand, a negative one an even distribution.
TEST_F(SimpleWindowDialog, SignedBarCountsGiveTheCountAndTheDistribution)
{
    struct Case {
        double stored;
        int count;
        bool asymmetric;
    };
    // The fraction is cut off, not rounded: 2.7 gives 2 bars and 0.9 none. When nothing is left
    // the sign has no meaning, so 0.9 does not show as asymmetric although it is positive.
    const Case cases[] = {{-3, 3, false}, {3, 3, true}, {0, 0, false}, {2.7, 2, true}, {-0.5, 0, false}, {0.9, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SlopedWindow record(c.stored, c.stored);
        SlopedHost cb;
        CFensterErweitert1Dlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
        Open(dialog, IDD_FENSTER_ERWEITERT1);
        // Vertical and horizontal bars follow the same rules, so one set of checks runs over two
        // tuples of ids: the count, the distribution, the first interval and the bar width.
        for (const auto [count, asymmetric, first, width] :
             {std::tuple{IDC_FE1_ANZAHL_V, IDC_FE1_ASYMMETRISCH_V, IDC_FE1_ERSTER_V, IDC_FE1_BREITE_V},
              std::tuple{IDC_FE1_ANZAHL_H, IDC_FE1_ASYMMETRISCH_H, IDC_FE1_ERSTER_H, IDC_FE1_BREITE_H}}) {
            EXPECT_EQ(Text(dialog, count), std::to_string(c.count));
            EXPECT_EQ(Checked(dialog, asymmetric), c.asymmetric);
            EXPECT_EQ(Enabled(dialog, first), c.asymmetric) << "the intervals go with the asymmetric distribution";
            // Without bars there is nothing to size or distribute, so the width and the choice of
            // distribution go off. The intervals need both a bar and the asymmetric choice.
            EXPECT_EQ(Enabled(dialog, width), c.count != 0);
            EXPECT_EQ(Enabled(dialog, asymmetric), c.count != 0);
        }
        dialog.DestroyWindow();
    }

    // Choosing the asymmetric distribution stores the count positive at once; a count of 0 stays 0.
    SlopedWindow record(-3, 0);
    SlopedHost cb;
    CFensterErweitert1Dlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT1);
    Save(dialog, "139.png");
    Press(dialog, IDC_FE1_ASYMMETRISCH_V);
    // Only the sign changes, from -3 to 3 and back with the next radio. The horizontal count of 0
    // has no sign to carry and must stay 0 throughout.
    EXPECT_EQ(record.param.kopf1.dSprossenSenkrecht, 3);
    EXPECT_TRUE(Enabled(dialog, IDC_FE1_ERSTER_V));
    Press(dialog, IDC_FE1_SYMMETRISCH_V);
    EXPECT_EQ(record.param.kopf1.dSprossenSenkrecht, -3);
    EXPECT_EQ(record.param.kopf1.dSprossenWaagrecht, 0);

    // Without sill boards their textures go off; a bare opening turns off the frame and the bars.
    Press(dialog, IDC_FE1_TABLETTEN);
    EXPECT_EQ(record.param.lTabletten, 0);
    for (int id : {IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    // Puts the sill boards back before the bare opening is tried, so their textures are enabled
    // again and can be seen to stay so.
    Press(dialog, IDC_FE1_TABLETTEN);
    Press(dialog, IDC_FE1_NUR_OEFFNUNG);
    EXPECT_EQ(record.param.lNurOeffnung, 1);
    for (int id : {IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN, IDC_FE1_RAHMEN_BREITE, IDC_FE1_RAHMEN_DICKE,
                   IDC_FE1_ANZAHL_V, IDC_FE1_ANZAHL_H, IDC_FE1_BREITE_V, IDC_FE1_SYMMETRISCH_V, IDC_FE1_ERSTER_V,
                   IDC_FE1_FEUILLURES})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    // A bare opening has no frame and no bars, but it still has a size and sill boards, so these
    // controls remain usable.
    for (int id : {IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_AUSSEN, IDC_FE1_HOEHE_LINKS})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    dialog.DestroyWindow();
}

// The sill may go down to -30 here, where the simple window allows -50. The counts have limits of
// their own, and the widths are limited to 100 cm converted into the dialog's unit.
TEST_F(SimpleWindowDialog, TheExtendedWindowChecksItsRangesAndCounts)
{
    auto bounds = [](double low, double high) {
        char text[96];
        std::snprintf(text, sizeof text, "La valeur saisie doit être comprise entre %.5g et %.5g.", low, high);
        return std::string(text);
    };
    struct Case {
        int32_t unit;
        int field;
        const char* typed;
        std::string message;  // empty: taken
    };
    // A field takes a calculation: 2*3 is accepted for a count, while a word is refused with
    // another message than a number out of range. The limit of 100 cm appears as 1000 in mm and as
    // 1 in m.
    const Case cases[] = {
        {EINHEIT_CM, IDC_FE_BRUESTUNG, "-30", ""},
        {EINHEIT_CM, IDC_FE_BRUESTUNG, "-31", bounds(-30, 1000)},
        {EINHEIT_CM, IDC_FE1_ANZAHL_V, "100", ""},
        {EINHEIT_CM, IDC_FE1_ANZAHL_H, "101", bounds(0, 100)},
        {EINHEIT_CM, IDC_FE1_ANZAHL_V, "2*3", ""},
        {EINHEIT_CM, IDC_FE1_ANZAHL_V, "deux", "Saisie non autorisée."},
        {EINHEIT_MM, IDC_FE1_RAHMEN_BREITE, "1000", ""},
        {EINHEIT_MM, IDC_FE1_BREITE_V, "1001", bounds(0, 1000)},
        {EINHEIT_M, IDC_FE1_RAHMEN_DICKE, "1.01", bounds(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + c.typed);
        // Two vertical bars, so that the field for their width is enabled in the row that types
        // into it.
        SlopedWindow record(2, 0);
        const FENSTERPARAM before = record.param;
        SlopedHost cb;
        CFensterErweitert1Dlg dialog(nullptr, c.unit, &record.window, &cb, 0);
        Open(dialog, IDD_FENSTER_ERWEITERT1);
        ::SetDlgItemTextA(dialog.m_hWnd, c.field, c.typed);
        if (!c.message.empty())
            driver.AnswerMessageBox(IDOK, c.message);
        Press(dialog, IDOK);
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_EQ(::IsWindowVisible(dialog.m_hWnd) != FALSE, !c.message.empty());
        // The count and its sign are two controls but one member, so comparing all bytes also
        // shows that no half of it was written.
        if (!c.message.empty())
            EXPECT_EQ(std::memcmp(&before, &record.param, sizeof before), 0) << "the record is untouched";
        dialog.DestroyWindow();
    }
}

TEST_F(SimpleWindowDialog, TheExtendedWindowServesTheHostAndStoresItsDefaults)
{
    win::TemporaryFolder folder;
    const std::string ini = folder.PosixPath() + "/suite.ini";
    // The section without the accent is another one. The dialog must not write into it but add its
    // own, which is looked up as [Fenêtre] below.
    std::ofstream(ini) << "[Fenetre]\n";
    GetHvDlgApp()->m_iniPfad = folder.Windows("suite.ini").c_str();
    SlopedWindow record(-2, 1);
    SlopedHost cb;
    std::string a = "a", b = "b", c = "c", d = "d";
    // Four names for a dialog with three texture parts: the fourth must not show up in the file.
    cb.names = {a.data(), b.data(), c.data(), d.data()};
    CFensterErweitert1Dlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT1);
    void* linked = link.OpenDialog(IDD_FENSTER_ERWEITERT1);
    ASSERT_TRUE(linked);
    cb.calls.clear();
    using hvdlg_host::HostLink;
    // Three of four values are taken, as this dialog has no hinge. The count 5 is set without a
    // sign, and the 0 for the horizontal pair picks its first radio, the even distribution.
    EXPECT_EQ(link.Set(linked, {{IDC_FE1_ANZAHL_V, HostLink::Long(5)}, {IDC_FE1_SYMMETRISCH_H, HostLink::Long(0)},
                                {IDC_FE1_HOEHE_RECHTS, HostLink::Float(160)}, {IDC_FE_POUSSANT_DROIT, HostLink::Long(1)}}),
              3);
    // The even distribution turns the counts negative: 5 is stored as -5, and the single
    // horizontal bar goes from 1 to -1. Both changes reach the host in one call.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"SetHandle 100 -5.000000 -1.000000"}));
    EXPECT_EQ(record.param.kopf1.dHoeheRechts, 160);
    hvdlg_host::DlgTransferVariant value{};
    ASSERT_TRUE(link.Get(linked, IDC_FE1_ANZAHL_V, value));
    // Read back, the count has no sign; the distribution has to be asked for separately.
    EXPECT_EQ(value.value.integer, 5);

    ASSERT_EQ(link.Join(linked, link.MakePage("Hôte"), true), 1);
    driver.RunUntilIdle();
    Save(dialog, "139-page.png");

    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_APERCU));
    Press(dialog, IDC_PAR_DEFAUT);
    std::ifstream in(ini);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching begins at the dialog's own section, so a key of the seeded one could not be taken
    // for a match.
    size_t at = written.find(Latin1("[Fenêtre]"));
    ASSERT_NE(at, std::string::npos) << written;
    // In the file the count and the distribution are two keys: the -5 of the record becomes 5 bars
    // and a 1 for symmetric. The right height of 160 is the one the host has set.
    for (const char* line : {"Larg.=100", "Hauteur gauche=120", "Hauteur droite=160", "Hauteur d'allège=90",
                             "Flèche haute=0", "Larg. dormant=6", "Épais. dormant=8", "Tablettes=1",
                             "Nbr. petits bois=5", "Larg. petits bois=4", "Petits bois symétriques=1",
                             "Intervalle gauche=0", "Interv. petits bois=0", "Nbr. traverses=1",
                             "Larg. traverses=0", "Traverses symétriques=1", "Intervalle bas=0",
                             "Intervalle traverses=0", "Étiquette mur=0", "Profondeur feuillure=0",
                             "Texture de dormant=a",
                             "Éditeur de calepinage : texture extérieure=c", "2DFlags=0"}) {
        const size_t found = written.find(Latin1(line), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << written;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(written.find("Texture ferrures"), std::string::npos) << "three textures at most";
    EXPECT_EQ(written.find("Baie"), std::string::npos);
    EXPECT_EQ(Notices("standard"), 1);
    dialog.DestroyWindow();
}

// ---- Extended window n°2 and its glazing bars ------------------------------------------------------

// A kind-2 window 120 wide: a central element of 150, a top light kept at its minimum (180 stored,
// byte 32 = 0), a base of 40 that is off, its sill at 90.
struct StackedWindow {
    FENSTERPARAM param{};
    FENSTERALLG window{};
    explicit StackedWindow(int32_t topLight = 1, int32_t shape = kOberlichtRechteckig)
    {
        window.lArt = 2;
        // A short name for the part of the record that belongs to this kind of window. It is a
        // reference, so the assignments go into param itself.
        FENSTERKOPF2& k = param.kopf2;
        k.dBreite = 120;
        k.dRahmenBreite = 8;
        k.dRahmenDicke = 7;
        k.dKaempferBreite = 6;
        k.dOberlichtStich = 12;
        k.bOberlicht = topLight;
        k.lOberlichtForm = shape;
        k.dMittelHoehe = 150;
        k.lMittelSprossen1 = 2;
        k.lMittelSprossen2 = 3;
        k.dMittelSprosseBreite = 4;
        k.dMittelSprosseDicke = 5;
        k.dSockelHoehe = 40;
        // The least height of the whole window, kept outside the part for this kind. Taking away
        // the central 150 gives the 30 that the top light shows at first.
        param.dMindestHoehe = 180;
        param.dBruestung = 90;
        param.l2DFlags = 7;
        window.pParam = &param;
    }
};

// The host's side of the extended window n°2: the top light's height and the minimum at each
// recomputation.
class StackedHost : public WindowHost {
public:
    int32_t SetHandle(void* window) override
    {
        const FENSTERPARAM* p = static_cast<FENSTERALLG*>(window)->pParam;
        // Puts the three numbers a test cannot get afterwards into the line, since the dialog
        // stores the reported minimum in the record once this call is over.
        calls.push_back("SetHandle " + std::to_string(std::lround(p->kopf2.dOberlichtHoehe)) + " " +
                        std::to_string(std::lround(p->dMindestHoehe)) + " " + std::to_string(std::lround(p->dBruestung)));
        return 1;
    }
};

// Adds a scripted answer of the fitout library to the fixture, as this dialog asks it for the
// window's least height.
class StackedWindowDialog : public SimpleWindowDialog {
protected:
    void TearDown() override
    {
        // The script belongs to the library and not to the fixture, so results left over would
        // answer calls of the next test.
        HvFitoutTest_ClearScript();
        SimpleWindowDialog::TearDown();
    }
    // This dialog has no height field: leaving goes to the width, or from it to the central height.
    void Leave(const CWnd& dialog, int id)
    {
        // Replaces the Leave of the fixture above for tests of this class. Clicking the height
        // field used there would find no such control and leave the focus where it is.
        driver.Click(::GetDlgItem(dialog.m_hWnd, id == IDC_FE_BREITE ? IDC_FE2_MITTE_HOEHE : IDC_FE_BREITE));
    }
    // The fitout library reports this minimum height at the next applies.
    static void Minimum(double height, int32_t calls = 8)
    {
        // The library answers from its script when the dialog asks for the least height. A test
        // calls this before it opens a dialog, since the first question comes with the opening.
        HvFitoutTest_ScriptResult("dFensterMindestHoehe", calls, height);
    }
};

// The top light has two states. At its minimum its height is stored as 0 and follows the reported
// least height; once a taller one is typed, that number counts and the minimum is passed as 0.
TEST_F(StackedWindowDialog, TheTopLightKeepsItsMinimumUntilATallerHeightIsTyped)
{
    Minimum(180);
    StackedWindow record;
    StackedHost cb;
    CFensterErweitert2Dlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT2);
    Save(dialog, "185.png");
    EXPECT_EQ(Text(dialog, IDC_FE2_OBERLICHT_HOEHE), "30") << "the minimum 180 above the central 150";
    EXPECT_TRUE(Checked(dialog, IDC_FE2_RECHTECKIG));
    EXPECT_FALSE(Enabled(dialog, IDC_FE2_STICH)) << "a rectangular top light has no rise";
    EXPECT_FALSE(Enabled(dialog, IDC_FE2_SOCKEL_HOEHE));
    EXPECT_EQ(Text(dialog, IDC_FE2_SOCKEL_KAEMPFER_EINHEIT), "cm");

    // Applying without touching it keeps the top light at its minimum.
    Type(dialog, IDC_FE_BREITE, "0");  // a width of 0 passes the range
    Leave(dialog, IDC_FE_BREITE);
    EXPECT_EQ(record.param.kopf2.dBreite, 0);
    // The record carries height 0 and minimum 180, although the field shows 30. Storing the 30
    // would freeze the top light at a height that no longer follows the minimum.
    EXPECT_EQ(cb.calls.back(), "SetHandle 0 180 90");

    // A taller height is the top light's own: the minimum is dropped before the host recomputes.
    Type(dialog, IDC_FE2_OBERLICHT_HOEHE, "200");
    Leave(dialog, IDC_FE2_OBERLICHT_HOEHE);
    // The host sees the minimum as 0 during the call, so the 200 is not overruled. Only afterwards
    // does the record get the 180 that the script reports.
    EXPECT_EQ(cb.calls.back(), "SetHandle 200 0 90");
    EXPECT_EQ(record.param.kopf2.dOberlichtHoehe, 200);
    EXPECT_EQ(record.param.dMindestHoehe, 180) << "then the reported minimum is stored";

    // The rise goes with a triangular or arched top light; the shape comes from the clicked radio.
    Press(dialog, IDC_FE2_GEBOGEN);
    EXPECT_EQ(record.param.kopf2.lOberlichtForm, kOberlichtGebogen);
    EXPECT_TRUE(Enabled(dialog, IDC_FE2_STICH));
    Press(dialog, IDC_FE2_DREIECKIG);
    EXPECT_EQ(record.param.kopf2.lOberlichtForm, kOberlichtDreieckig);
    EXPECT_TRUE(Enabled(dialog, IDC_FE2_STICH));

    // The infill textures need both the base element and its panel.
    Press(dialog, IDC_FE2_SOCKEL);
    EXPECT_EQ(record.param.kopf2.bSockel, 1);
    EXPECT_FALSE(Enabled(dialog, IDC_FE2_FUELLUNG_INNEN));
    Press(dialog, IDC_FE2_FUELLUNG);
    EXPECT_TRUE(Enabled(dialog, IDC_FE2_FUELLUNG_INNEN));
    EXPECT_TRUE(Enabled(dialog, IDC_FE2_SUCHE_FUELLUNG_AUSSEN));
    EXPECT_FALSE(Enabled(dialog, IDC_FE_TEXTUR_INNEN)) << "no sill boards";
    Press(dialog, IDC_FE2_TABLETTEN);
    EXPECT_TRUE(Enabled(dialog, IDC_FE_SUCHE_AUSSEN));

    // Five texture parts towards the host.
    cb.calls.clear();
    Press(dialog, IDC_FE2_SUCHE_FUELLUNG_AUSSEN);
    // The infill's outer side is part 4, after the frame, the two sill boards and the inner side
    // of the infill.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"QueryTexture 4"}));
    dialog.DestroyWindow();

    // With the top light off neither its height nor the minimum is written.
    Minimum(150);
    StackedWindow off(0);
    off.param.kopf2.dOberlichtHoehe = 25;
    CFensterErweitert2Dlg other(nullptr, EINHEIT_CM, &off.window, &cb, 0);
    Open(other, IDD_FENSTER_ERWEITERT2);
    EXPECT_EQ(Text(other, IDC_FE2_OBERLICHT_HOEHE), "25");
    EXPECT_FALSE(Enabled(other, IDC_FE2_OBERLICHT_HOEHE));
    Type(other, IDC_FE2_MITTE_HOEHE, "160");
    Leave(other, IDC_FE2_MITTE_HOEHE);
    EXPECT_EQ(cb.calls.back(), "SetHandle 25 180 90");
    EXPECT_EQ(off.param.kopf2.dOberlichtHoehe, 25);
    EXPECT_EQ(off.param.kopf2.dMittelHoehe, 160);
    other.DestroyWindow();
}

TEST_F(StackedWindowDialog, TheHostReadsTheTotalHeightAndSetsTheShapeAndTheSillGoesInWithoutTheBuildUp)
{
    Minimum(180);
    GetHvDlgApp()->m_geschossInfo.lFlags = kGeschossAbOKRohdecke;
    StackedWindow record;
    StackedHost cb;
    CFensterErweitert2Dlg dialog(nullptr, EINHEIT_MM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT2);
    // The shown sill passes through two steps: 90 and 10 make 100 cm, and the unit turns them into
    // 1000.
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "1000") << "90 cm above the build-up of 10, in mm";
    void* linked = link.OpenDialog(IDD_FENSTER_ERWEITERT2);
    ASSERT_TRUE(linked);
    using hvdlg_host::HostLink;
    struct Read {
        int32_t id;
        float value;
    };
    // 150 central + 12 rise + 30 top light; the bars of the centre; cm whatever the unit.
    for (const Read& r : {Read{IDH_FE2_GESAMTHOEHE, 192}, Read{IDC_FE2_OBERLICHT_HOEHE, 30},
                          Read{IDC_FE_BRUESTUNG, 100}, Read{1701, 2}, Read{1704, 3}, Read{1707, 4}, Read{1710, 5},
                          Read{IDC_FE2_GEBOGEN, kOberlichtRechteckig}}) {
        hvdlg_host::DlgTransferVariant value{};
        ASSERT_TRUE(link.Get(linked, r.id, value)) << r.id;
        EXPECT_FLOAT_EQ(value.type == hvdlg_host::kTransferFloat ? value.value.real : float(value.value.integer),
                        r.value)
            << r.id;
    }
    hvdlg_host::DlgTransferVariant unserved{};
    // The ids of the bars are served singly; one that is not among them gets false and no value.
    EXPECT_FALSE(link.Get(linked, 1713, unserved));

    cb.calls.clear();
    // The total height can be read but not set, so 3 of the 4 values count. The shape is given
    // under the rectangular radio's id with the arched number, and the number decides.
    EXPECT_EQ(link.Set(linked, {{IDH_FE2_GESAMTHOEHE, HostLink::Float(300)},
                                {IDC_FE2_RECHTECKIG, HostLink::Long(kOberlichtGebogen)},
                                {1702, HostLink::Long(4)},
                                {IDC_FE_BRUESTUNG, HostLink::Float(120)}}),
              3);
    // The log shows height 0 and minimum 180: the top light was not touched and stays at its
    // minimum. The sill is 120 less the build-up of 10.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"SetHandle 0 180 110"})) << "one recomputation, the sill without 10";
    EXPECT_EQ(record.param.kopf2.lOberlichtForm, kOberlichtGebogen);
    EXPECT_TRUE(Checked(dialog, IDC_FE2_GEBOGEN));
    EXPECT_EQ(record.param.kopf2.lSockelSprossen1, 4);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "1200") << "shown as set";

    // The host's pages join as in the other window dialogs.
    ASSERT_EQ(link.Join(linked, link.MakePage("Hôte"), true), 1);
    driver.RunUntilIdle();
    Save(dialog, "185-page.png");
    EXPECT_FALSE(Visible(dialog, IDC_FE2_SPROSSEN_MITTE));
    // Controls beside the tabs belong to no page and stay visible, while those of the dialog's own
    // page give way to the host's.
    EXPECT_TRUE(Visible(dialog, IDC_FE2_FUELLUNG_INNEN)) << "outside the own page";
    dialog.DestroyWindow();
}

// The bars are edited in a second, modal dialog that works on a copy of the section's numbers.
// They return to the record with OK and are dropped with Cancel.
TEST_F(StackedWindowDialog, GlazingBarsOfASectionAreEditedInTheirOwnDialog)
{
    Minimum(180);
    StackedWindow record(1, kOberlichtGebogen);
    StackedHost cb;
    CFensterErweitert2Dlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT2);
    std::string caption, first, second;
    // Queued before the click, because the inner dialog holds control within Press until it
    // closes. The steps run from its message loop, where it is the active window.
    driver.Then([&] {
        HWND bars = ::GetActiveWindow();
        char text[128] = "";
        ::GetWindowTextA(bars, text, sizeof text);
        caption = text;
        ::GetDlgItemTextA(bars, IDC_SPR_GRUPPE_ERSTE, text, sizeof text);
        first = text;
        ::GetDlgItemTextA(bars, IDC_SPR_ANZAHL_ERSTE, text, sizeof text);
        // Holds the number of the first group's bars, which is 0 for a top light without bars in
        // the record. The expectations follow after the inner dialog has closed.
        second = text;
        EXPECT_TRUE(win::SavePng(driver.Capture(bars), test_support::OutputPath("196.png")));
        ::SetDlgItemTextA(bars, IDC_SPR_ANZAHL_ZWEITE, "6");
        ::SetDlgItemTextA(bars, IDC_SPR_DICKE, "2.5");
        driver.Click(::GetDlgItem(bars, IDOK));
    });
    // The dialog for the bars is created during the click, outside Open and its switch of module
    // state. Without the library's state here its template would not be looked up in the library.
    // The switch holds until the test ends and so covers the second click too.
    AFX_MANAGE_STATE(LibraryState());  // as while the host's call runs the dialog
    Press(dialog, IDC_FE2_SPROSSEN_OBERLICHT);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(caption, "Paramètres de petits bois (Imposte)");
    EXPECT_EQ(first, "Petits bois (concentriques)") << "an arched top light";
    EXPECT_EQ(second, "0");
    // The 6 was typed into the second field and the 2.5 into the thickness; both must land in the
    // top light's members and not in those of the centre.
    EXPECT_EQ(record.param.kopf2.lOberlichtSprossen2, 6);
    EXPECT_EQ(record.param.kopf2.dOberlichtSprosseDicke, 2.5);

    // Cancel leaves the section as it was.
    driver.Then([&] {
        HWND bars = ::GetActiveWindow();
        ::SetDlgItemTextA(bars, IDC_SPR_ANZAHL_ERSTE, "9");
        driver.Click(::GetDlgItem(bars, IDCANCEL));
    });
    Press(dialog, IDC_FE2_SPROSSEN_MITTE);
    EXPECT_TRUE(driver.ScriptDone());
    // The central section began with 2 bars in this direction. The 9 typed before Cancel must not
    // reach it.
    EXPECT_EQ(record.param.kopf2.lMittelSprossen1, 2);
    dialog.DestroyWindow();
}

// The shape decides on the two titles and the two pictures. The pictures are checked by what is
// drawn, since nothing in the dialog names them.
TEST_F(WindowDialogs, GlazingBarsShowThePicturesAndTitlesOfTheTopsShape)
{
    struct Case {
        int32_t shape;
        std::string first, second;
        UINT firstPicture, secondPicture;
    };
    // Shape 0, which the sections without an arch or a triangle use, gives the same pair as a
    // rectangular top: horizontal and vertical bars.
    const Case cases[] = {
        {kOberlichtGebogen, "Petits bois (concentriques)", "Petits bois (rayonnnants)", IDB_SPR_BOGEN_KONZENTRISCH,
         IDB_SPR_BOGEN_STRAHLEN},
        {kOberlichtDreieckig, "Petits bois (parallèles)", "Petits bois (rayonnnants)", IDB_SPR_DREIECK_PARALLEL,
         IDB_SPR_DREIECK_STRAHLEN},
        {0, "Petits bois horizontaux", "Petits bois verticaux", IDB_SPR_WAAGRECHT, IDB_SPR_SENKRECHT},
        {kOberlichtRechteckig, "Petits bois horizontaux", "Petits bois verticaux", IDB_SPR_WAAGRECHT,
         IDB_SPR_SENKRECHT},
    };
    // Each picture has a size of its own: the stretch's source tells which one was drawn.
    auto size = [](UINT picture) {
        // Looked up through the resource handle in force, so the lambda gives the library's
        // pictures only while the library's module state is set. It is called after the switch
        // further down.
        HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(picture));
        BITMAP info{};
        ::GetObjectA(bitmap, sizeof info, &info);
        ::DeleteObject(bitmap);
        return std::pair<int64_t, int64_t>(info.bmWidth, info.bmHeight);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        SprossenParameter parameter;
        parameter.titel = "Élément central";
        parameter.form = c.shape;
        parameter.anzahl1 = 1;
        CSprossenDlg dialog(nullptr, parameter, EINHEIT_MM);
        Open(dialog, IDD_SPROSSEN);
        EXPECT_EQ(Text(dialog, IDC_SPR_GRUPPE_ERSTE), c.first);
        EXPECT_EQ(Text(dialog, IDC_SPR_GRUPPE_ZWEITE), c.second);
        EXPECT_EQ(Text(dialog, IDC_SPR_DICKE_EINHEIT), "mm");
        std::vector<std::pair<int64_t, int64_t>> drawn;
        for (int i = 0; i < 2; ++i) {
            // The dialog's own device context is taken out for the time of one drawing and a
            // recording one put in. Detaching before attaching keeps the first handle from being
            // lost, and it is put back afterwards so the dialog releases what it once acquired.
            HDC own = dialog.m_pClientDC[i]->Detach();
            HDC recording = win::CreateRecordingDC(300, 300);
            dialog.m_pClientDC[i]->Attach(recording);
            dialog.Zeichne();
            // The records leave out the two device contexts, so the arguments 6 and 7 of
            // StretchBlt are the width and height of the source, which here is the whole bitmap.
            for (const win::DrawingRecord& r : win::GetDrawingRecords(recording))
                if (r.call == "StretchBlt")
                    drawn.emplace_back(r.arguments[6], r.arguments[7]);
            dialog.m_pClientDC[i]->Detach();
            dialog.m_pClientDC[i]->Attach(own);
            ::DeleteDC(recording);
        }
        AFX_MANAGE_STATE(LibraryState());
        // Exactly two entries in this order: the first group's picture from the first round, the
        // second group's from the next. A picture drawn twice into one context would make the list
        // longer.
        EXPECT_EQ(drawn, (std::vector<std::pair<int64_t, int64_t>>{size(c.firstPicture), size(c.secondPicture)}));
        dialog.DestroyWindow();
    }

    // Counts from 0 to 100; the bar section up to 2000 in the caller's unit.
    const std::string counts = "La valeur saisie doit être comprise entre 0 et 100.";
    struct Entry {
        int field;
        const char* typed;
        std::string message;  // empty: taken
    };
    // The limits of both counts include their ends, and so does the 2000 for width and thickness.
    // This dialog does not convert it: the unit is mm here, and the message names the same 2000.
    const Entry entries[] = {
        {IDC_SPR_ANZAHL_ERSTE, "0", ""},
        {IDC_SPR_ANZAHL_ZWEITE, "100", ""},
        {IDC_SPR_ANZAHL_ZWEITE, "101", counts},
        {IDC_SPR_ANZAHL_ERSTE, "x", "Saisie non autorisée."},
        {IDC_SPR_BREITE, "2000", ""},
        {IDC_SPR_DICKE, "2001", "La valeur saisie doit être comprise entre 0 et 2000."},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.typed);
        SprossenParameter parameter;
        CSprossenDlg dialog(nullptr, parameter, EINHEIT_MM);
        Open(dialog, IDD_SPROSSEN);
        ::SetDlgItemTextA(dialog.m_hWnd, e.field, e.typed);
        if (!e.message.empty())
            driver.AnswerMessageBox(IDOK, e.message);
        Press(dialog, IDOK);
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_EQ(::IsWindowVisible(dialog.m_hWnd) != FALSE, !e.message.empty());
        dialog.DestroyWindow();
    }
}

// All numbers are stored in cm, although the dialog works in metres, and the three sections follow
// one another from top to bottom.
TEST_F(StackedWindowDialog, DefaultsWriteTheSectionsInTheirOrder)
{
    Minimum(180);
    win::TemporaryFolder folder;
    const std::string ini = folder.PosixPath() + "/suite.ini";
    std::ofstream(ini) << "[Autre]\nx=1\n";
    GetHvDlgApp()->m_iniPfad = folder.Windows("suite.ini").c_str();
    StackedWindow record;
    // The upper rebate has no field in this dialog, so this value can only reach the file from the
    // record.
    record.param.dFalzOben = 3.5;
    StackedHost cb;
    std::string a = "a", b = "b", c = "c", d = "d", e = "e", f = "f";
    // Six names for five texture parts. The fifth is stored for the outer infill, and the sixth
    // must not appear.
    cb.names = {a.data(), b.data(), c.data(), d.data(), e.data(), f.data()};
    CFensterErweitert2Dlg dialog(nullptr, EINHEIT_M, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT2);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_APERCU));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE2_MITTE_HOEHE, "1.6");  // typed, not applied
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(record.param.kopf2.dMittelHoehe, 150);
    EXPECT_EQ(Notices("standard"), 1);

    HvMiniFile* file = mini_open(nullptr, ini.c_str(), HVCOMMON_MINI_READ_ONLY);
    ASSERT_TRUE(file);
    const char* section = "Fenêtre n°2";
    // The top light is stored with the 30 it shows, not with the 0 that the record holds while it
    // is at its minimum. The central 160 comes from the 1.6 typed in metres. The first pair is
    // spelled out so that the braces after it take the same type.
    for (const auto& [key, expected] :
         {std::pair<const char*, double>{"Larg.", 120}, {"Hauteur (imposte)", 30}, {"Hauteur (élémt. central)", 160},
          {"Larg. petits bois (élémt. central)", 4}, {"Larg. feuillure (haut)", 3.5}}) {
        double value = -1;
        EXPECT_EQ(mini_read_double(file, section, key, &value), 0) << key;
        // A tolerance is needed, since 1.6 has been read as metres and converted back to cm.
        EXPECT_NEAR(value, expected, 1e-4) << key;
    }
    for (const auto& [key, expected] :
         {std::pair<const char*, int32_t>{"Type d'imposte", 7}, {"Nbr. de petits bois verticaux (élémt. central)", 3},
          {"Avec élément de base", 0}, {"2DFlags", 7}}) {
        int32_t value = -1;
        EXPECT_EQ(mini_read_long(file, section, key, &value), 0) << key;
        EXPECT_EQ(value, expected) << key;
    }
    char text[64] = "";
    int32_t capacity = sizeof text;
    EXPECT_EQ(mini_read_string(file, section, "Texture remplissage ext.", text, &capacity), 0);
    EXPECT_EQ(std::string(text), "e");
    mini_close(&file);

    std::ifstream in(ini);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = written.find(Latin1("[Fenêtre n°2]"));
    ASSERT_NE(at, std::string::npos) << written;
    for (const char* key :
         {"Larg.=", "Hauteur d'allège=", "Larg. dormant=", "Épais. dormant=", "Avec imposte=", "Hauteur (imposte)=",
          "Flèche (imposte)=", "Type d'imposte=", "Nbr. de petits bois horizontaux (imposte)=",
          "Nbr. de petits bois verticaux (imposte)=", "Larg. petits bois (imposte)=", "Épais. petits bois (imposte)=",
          "Larg. de traverse (imposte)=", "Hauteur (élémt. central)=", "Nbr. de petits bois horizontaux (élémt. central)=",
          "Nbr. de petits bois verticaux (élémt. central)=", "Larg. petits bois (élémt. central)=",
          "Épais. petits bois (élémt. central)=", "Avec élément de base=", "Remplissage panneaux=",
          "Hauteur (élémt. de base)=", "Nbr. de petits bois horizontaux (élémt. de base)=",
          "Nbr. de petits bois verticaux (élémt. de base)=", "Larg. petits bois (élémt. de base)=",
          "Épais. petits bois (élémt. de base)=", "Largeur de traverse (élémt. de base)=", "Tablettes=",
          "Étiquette mur=", "Profondeur feuillure=", "Texture de dormant=", "Texture remplissage int.=",
          "Texture remplissage ext.=", "2DFlags="}) {
        // The same walk as in the simple window's test: each key must come at or after the place
        // of the one before it.
        const size_t found = written.find(Latin1(key), at);
        EXPECT_NE(found, std::string::npos) << key << "\n" << written;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(written.find("=f"), std::string::npos) << "five textures at most";
    EXPECT_EQ(written.find("Onglet"), std::string::npos);

    // A refused entry writes nothing but tells the host all the same.
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE2_KAEMPFER, "2001");
    // The limit in the message stays 2000 even though the dialog works in metres; this window's
    // limits are plain numbers, not lengths to be converted.
    driver.AnswerMessageBox(IDOK, "La valeur saisie doit être comprise entre 0 et 2000.");
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(Notices("standard"), 2);
    dialog.DestroyWindow();
}

TEST_F(StackedWindowDialog, CancelAsksTheHostAndOkEndsWithTheLastMinimum)
{
    // A value other than the 180 in the record, so the end of the test can tell whether the
    // reported minimum was stored.
    Minimum(175);
    StackedWindow record;
    StackedHost cb;
    cb.canClose = 0;
    CFensterErweitert2Dlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_ERWEITERT2);
    Press(dialog, IDCANCEL);
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
    Type(dialog, IDC_FE2_MITTE_HOEHE, "145");
    Press(dialog, IDOK);
    EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
    // The central height was typed and not left, so it was OK that applied it. The same apply
    // asked for the minimum and brought the 175 into the record.
    EXPECT_EQ(record.param.kopf2.dMittelHoehe, 145);
    EXPECT_EQ(record.param.dMindestHoehe, 175);
    EXPECT_EQ(cb.calls.back(), "ExitDialog 1");
    dialog.DestroyWindow();
}

// ---- Catalogue windows and the light well ----------------------------------------------------------

// A program folder of the test's own, for the catalogues found beside the host program.
class ProgramFolder {
public:
    // From here on the library takes this folder for the one the program lies in and looks for its
    // catalogues there. The object has to be created before a dialog that reads one.
    ProgramFolder() { win::SetProgramPathOverride(folder.Posix("Halvo.exe")); }
    ~ProgramFolder()
    {
        // Lets the library drop what it holds while the folder and the override are still there.
        // The folder member itself is destroyed only after this body. Tests create the object
        // first, so their windows and dialogs are gone by then.
        FensterFreeAll();
        win::SetProgramPathOverride(std::nullopt);
    }
    void Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Posix(name);
        // Names may contain folders, such as Katalog/Katalog.ini, and opening a file for writing
        // does not create them.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary, so the line ends arrive as given. An existing file is replaced, and the
        // temporary stream closes it before the function returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const
    {
        // A file that does not exist gives an empty string and no error, so a missing file shows
        // up in the comparison that follows.
        std::ifstream in(folder.Posix(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    win::TemporaryFolder folder;
};

// The keys follow each other in this order after `from`.
void ExpectInOrder(const std::string& text, size_t from, const std::vector<std::string>& keys)
{
    // Each search starts where the last key was found, so a key that comes earlier in the file
    // counts as missing. After a miss the place is kept, and the remaining keys are still checked
    // against it. The start is a copy, and the caller's number does not change.
    for (const std::string& key : keys) {
        const size_t found = text.find(key, from);
        EXPECT_NE(found, std::string::npos) << key << "\n" << text;
        if (found != std::string::npos)
            from = found;
    }
}

// A roof window 78 x 118 cm opening left, its lining square at the top and plumb at the bottom,
// mirrored as the catalogue left it.
struct RoofWindow {
    // The sizes are in metres and the angles in degrees. The block holds a pointer into the string
    // below, so the string must stay unchanged while the block is in use, or the pointer has to be
    // set again.
    DACHFENSTER block{};
    FENSTERALLG window{};
    std::string model;
    explicit RoofWindow(std::string file = "C:\\Modeles\\Toit\\DF78.mod") : model(std::move(file))
    {
        window.bKatalog = 1;
        window.bDachfenster = 1;
        block.bGespiegelt = 1;
        block.fBreite = 0.78f;
        block.fHoehe = 1.18f;
        block.fBruestung = 0.5f;
        block.fWinkelOben = 90;
        block.fWinkelUnten = 45;
        block.fWinkelLinks = 80;
        block.fWinkelRechts = 85;
        block.pszDatei = model.data();
        window.pDachfenster = &block;
    }
};

class RoofWindowHost : public WindowHost {
public:
    // These windows have no parameter record, so the base version could only write the bare name.
    // The two digits in the middle are the mirroring and the opening to the right: 10 for the
    // sample, 01 after it was turned.
    int32_t SetHandle(void* window) override
    {
        const DACHFENSTER* b = static_cast<FENSTERALLG*>(window)->pDachfenster;
        calls.push_back("SetHandle " + std::to_string(std::lround(b->fBreite * 100)) + " " +
                        std::to_string(b->bGespiegelt) + std::to_string(b->bOeffnungRechts) + " " +
                        std::to_string(std::lround(b->fWinkelOben)));
        return 1;
    }
};

// The name puts two things together: sizes are shown in the dialog's unit but stored in metres,
// and an apply clears the mirroring that the catalogue left in the block.
TEST_F(SimpleWindowDialog, TheRoofWindowWritesMetresAndNeverMirrors)
{
    RoofWindow record;
    RoofWindowHost cb;
    CDachFensterDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_DACHFENSTER);
    Save(dialog, "151.png");
    EXPECT_EQ(Text(dialog, IDC_FE_BREITE), "78");
    EXPECT_TRUE(Checked(dialog, IDC_DF_OEFFNUNG_LINKS));
    EXPECT_TRUE(Checked(dialog, IDC_DF_OBEN_RELATIV));
    EXPECT_FALSE(Visible(dialog, IDC_FE_BRUESTUNG)) << "the sill is kept, not shown";
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"InitDialogNew", "SetHandle 78 10 90"}));

    // "Absolu" shows its angle at once; the block takes it with the next apply, which also clears
    // the mirroring.
    Press(dialog, IDC_DF_OBEN_ABSOLUT);
    // The lining's 90 relative to the window appears as 0 when it is taken as an absolute angle.
    // Only the field has changed so far; the block still says 90.
    EXPECT_EQ(Text(dialog, IDC_DF_OBEN), "0");
    EXPECT_EQ(record.block.fWinkelOben, 90);
    Press(dialog, IDC_DF_OEFFNUNG_RECHTS);
    // The apply caused by the opening takes everything pending with it: mirroring 0, opening right
    // 1 and the absolute angle 0, all in one call.
    EXPECT_EQ(cb.calls.back(), "SetHandle 78 01 0");
    EXPECT_EQ(record.block.bObenAbsolut, 1);
    Type(dialog, IDC_FE_BREITE, "94");
    Leave(dialog, IDC_FE_BREITE);
    EXPECT_FLOAT_EQ(record.block.fBreite, 0.94f);

    // The host reads the kind plus one and the sill it cannot see; it may not set the kind.
    void* linked = link.OpenDialog(IDD_DACHFENSTER);
    ASSERT_TRUE(linked);
    hvdlg_host::DlgTransferVariant value{};
    ASSERT_TRUE(link.Get(linked, IDH_FENSTER_ART, value));
    // The kind is given to the host plus one, so kind 0 arrives as 1.
    EXPECT_EQ(value.value.integer, 1) << "a window of kind 0";
    using hvdlg_host::HostLink;
    // Two of three are accepted, since the kind is not open to the host. The sill is set although
    // its field is hidden; -50 cm become -0.5 m in the block.
    EXPECT_EQ(link.Set(linked, {{IDH_FENSTER_ART2, HostLink::Long(5)}, {IDC_DF_LINKS, HostLink::Float(70)},
                                {IDC_FE_BRUESTUNG, HostLink::Float(-50)}}),
              2);
    EXPECT_FLOAT_EQ(record.block.fBruestung, -0.5f);
    EXPECT_EQ(record.block.fWinkelLinks, 70);
    EXPECT_EQ(record.window.lArt, 0);

    // One centimetre lower is refused by the exchange that follows, though the field is hidden.
    driver.AnswerMessageBox(IDOK, "La valeur saisie doit être comprise entre -50 et 1000.");
    // The value is accepted by the dialog, hence the 1, but the apply that ends the bracket checks
    // it and shows the message. The answer had to be queued for that, and the block keeps -0.5.
    EXPECT_EQ(link.Set(linked, {{IDC_FE_BRUESTUNG, HostLink::Float(-51)}}), 1);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_FLOAT_EQ(record.block.fBruestung, -0.5f);
    driver.AnswerMessageBox(IDOK, "La valeur saisie doit être comprise entre -50 et 1000.");
    // The hidden field still holds the -51, so OK runs into the same limit and the dialog stays
    // open. Writing 0 into it below clears the way for the check of the angle.
    Press(dialog, IDOK);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));

    // Angles are degrees in every unit.
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BRUESTUNG, "0");
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_DF_RECHTS, "361");
    driver.AnswerMessageBox(IDOK, "La valeur saisie doit être comprise entre 0 et 360.");
    Press(dialog, IDOK);
    EXPECT_TRUE(driver.ScriptDone());
    dialog.DestroyWindow();

    // OK without a change runs no apply: the mirroring stays.
    RoofWindow untouched;
    CDachFensterDlg other(nullptr, EINHEIT_MM, &untouched.window, &cb, 0);
    Open(other, IDD_DACHFENSTER);
    EXPECT_EQ(Text(other, IDC_FE_HOEHE), "1180");
    Press(other, IDOK);
    EXPECT_EQ(untouched.block.bGespiegelt, 1);
    other.DestroyWindow();
}

// Where the defaults go depends on where the window came from. One made from a model alone gets a
// file beside the model; one taken from the catalogue is stored through the fitout library.
TEST_F(SimpleWindowDialog, RoofWindowDefaultsGoToTheCatalogueOrBesideTheModel)
{
    // Declared before the windows and dialogs, so it is destroyed after them.
    ProgramFolder program;
    RoofWindow record(program.folder.Windows("Modeles\\DF78.mod").c_str());
    RoofWindowHost cb;
    std::string frame = "Pin";
    // The second entry is a null pointer. The list may have such gaps, and the frame's name before
    // it must still be stored.
    cb.names = {frame.data(), nullptr};
    CDachFensterDlg dialog(nullptr, EINHEIT_CM, &record.window, &cb, 0);
    Open(dialog, IDD_DACHFENSTER);
    Press(dialog, IDC_DF_OEFFNUNG_RECHTS);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_APERCU));
    // Not in the catalogue: the defaults file beside the model is made when missing.
    std::filesystem::create_directories(program.folder.Posix("Modeles"));
    // The folder was made just before, as the model's path leads into it and only the file itself
    // is created by the dialog.
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 1);
    const std::string written = program.Read("Modeles/DF78.ini");
    // The click on the right opening was an apply, so the mirroring is stored as 0 and the opening
    // as 1. Angles are whole degrees; the lengths are read as numbers further down.
    ExpectInOrder(written, 0,
                  {"[Standard]", "Larg.=", "Haut=", Latin1("Hauteur d'allège="), "Angle haut=90", "Angle bas=45",
                   "Angle gauche=80", "Angle droit=85", "Angle absolu haut=0", "WinkelAbsolutUnten=0",
                   Latin1("Réfléchie=0"), Latin1("Inversée=1"), "Texture de dormant=Pin"});
    HvMiniFile* file = mini_open(nullptr, program.folder.Posix("Modeles/DF78.ini").c_str(), HVCOMMON_MINI_READ_ONLY);
    ASSERT_TRUE(file);
    // Stored in metres like the block, not in the centimetres of the dialog, and compared as
    // floats because the block holds floats.
    for (const auto& [key, expected] : {std::pair<const char*, float>{"Larg.", 0.78f}, {"Hauteur d'allège", 0.5f}}) {
        double value = -1;
        EXPECT_EQ(mini_read_double(file, "Standard", key, &value), 0) << key;
        EXPECT_FLOAT_EQ(static_cast<float>(value), expected) << key;
    }
    mini_close(&file);

    // A refused entry writes nothing but tells the host; a model without a path writes nothing
    // and tells nothing.
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_HOEHE, "9");
    driver.AnswerMessageBox(IDOK);
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 2);
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_HOEHE, "118");
    record.model.clear();
    // The pointer is taken again after the string was changed, because the old one need not be
    // valid any more.
    record.block.pszDatei = record.model.data();
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 2);
    EXPECT_EQ(program.Read("Modeles/DF78.ini"), written);
    dialog.DestroyWindow();

    // A roof window of the catalogue stores its defaults there and touches no file of its own.
    program.Write("Katalog/Katalog.ini", "[Dachfenster]\nAnzahl=1\n[D001]\nModell=DF78.mod\nStandard=DF78.ini\n");
    program.Write("Katalog/DF78.ini", "");
    // The first argument selects the roof windows and the second the entry, counted from 0. What
    // comes back belongs to the test and is freed at the end.
    FENSTERALLG* catalogue = HvFitoutTest_TakeFromCatalogue(1, 0);
    ASSERT_TRUE(catalogue);
    CDachFensterDlg fromCatalogue(nullptr, EINHEIT_CM, catalogue, &cb, 0);
    Open(fromCatalogue, IDD_DACHFENSTER);
    // Clears the log after opening, so that the search below sees only the calls made by the
    // button.
    HvFitoutTest_ClearLog();
    Press(fromCatalogue, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 3);
    bool stored = false;
    // Goes through all logged calls and looks for the one that stores a roof window's defaults and
    // returned 1. The order and number of other calls do not matter here.
    for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
        stored |= std::string(HvFitoutTest_CallName(i)) == "DachFensterFestDBSchreibeDefaults" &&
                  HvFitoutTest_CallResult(i) == 1;
    EXPECT_TRUE(stored);
    fromCatalogue.DestroyWindow();
    FensterLoesche(&catalogue);
}

// A catalogue window 100 x 135 cm with its sill at 90, two extra objects and no inner sill board.
struct FixedWindow {
    // Made by the library, with a model path and two extra objects, and given back to it in the
    // destructor. A copy of this object would free the same window twice.
    FENSTERALLG* window = HvFitoutTest_MakeCatalogueWindow("C:\\Modeles\\F100.mod", 2);
    FixedWindow()
    {
        window->lArt = 5;
        // Without an inner board the dialog must disable the texture controls for it, which the
        // test of the reference looks at.
        window->pFest->lHatTabletteInnen = 0;
        window->pFest->bInvertiert = 1;
    }
    ~FixedWindow() { FensterLoesche(&window); }
};

class FixedWindowHost : public WindowHost {
public:
    // Notes the first extra object's size along with the window's, so the log shows whether the
    // objects had been adapted by the time the host was told. A window without objects gives 0.
    int32_t SetHandle(void* window) override
    {
        const FENSTERFEST* f = static_cast<FENSTERALLG*>(window)->pFest;
        char text[64];
        std::snprintf(text, sizeof text, "SetHandle %.2f %.2f %d%d %.2f", f->fBreite, f->fBruestung, f->bAussen,
                      f->bInvertiert, f->pZusatzObjekte ? f->pZusatzObjekte[0].SizeX : 0.0f);
        calls.push_back(text);
        return 1;
    }
};

// Takes this dialog through the sill's reference, the ways of applying, the values for the host
// and the tabs. The objects' controls exist in the template but must stay hidden all the while.
TEST_F(SimpleWindowDialog, TheFixedWindowStoresMetresFromTheChosenReference)
{
    GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau = 0.08f;
    GetHvDlgApp()->m_geschossInfo.lFlags = kGeschossAbOKRohdecke;
    FixedWindow record;
    FixedWindowHost cb;
    CFensterFestDlg dialog(nullptr, EINHEIT_CM, record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_FEST);
    Save(dialog, "143.png");
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "98") << "90 above the build-up of 8";
    EXPECT_TRUE(Checked(dialog, IDC_FE_POUSSANT_DROIT));
    EXPECT_TRUE(Checked(dialog, IDC_FE_OUVRANT_INT));
    EXPECT_FALSE(Enabled(dialog, IDC_FE_TEXTUR_INNEN)) << "no inner sill board";
    EXPECT_FALSE(Enabled(dialog, IDC_FE_SUCHE_INNEN));
    EXPECT_TRUE(Enabled(dialog, IDC_FE_TEXTUR_AUSSEN));
    for (int id : {IDC_FF_GRUPPE_OBJEKTE, IDC_FF_OBJEKTE, IDC_FF_LADEN, IDC_FF_BEARBEITEN, IDC_FF_LOESCHEN})
        EXPECT_FALSE(Visible(dialog, id)) << id;
    char tip[80] = "";
    ::LoadStringA(LibraryState()->m_hCurrentResourceHandle, IDC_FF_LOESCHEN, tip, sizeof tip);
    EXPECT_EQ(std::string(tip), "Supprimer objet") << "the hidden buttons' tooltip";

    Type(dialog, IDC_FE_BRUESTUNG, "100");
    Leave(dialog, IDC_FE_BRUESTUNG);
    // 100 typed less the build-up of 8 gives 92 cm, stored as 0.92 m.
    EXPECT_FLOAT_EQ(record.window->pFest->fBruestung, 0.92f);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_FE_OUVRANT_INT));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BREITE, "140");
    // The width was typed without being left as a field, so the record still has its old metre
    // after this click. The radio pressed next applies it.
    Press(dialog, IDC_APERCU);
    EXPECT_FLOAT_EQ(record.window->pFest->fBreite, 1.0f) << "the preview button applies nothing";
    Press(dialog, IDC_FE_OUVRANT_EXT);
    // Width 1.40, sill 0.92, outward 1, hinge 1, and the first object already 1.40 wide. If the
    // objects were adapted after the call, the host would still see their old size.
    EXPECT_EQ(cb.calls.back(), "SetHandle 1.40 0.92 11 1.40") << "the extra objects follow the width first";

    // Switching the reference moves the shown sill and leaves the record.
    Press(dialog, IDC_FE_AB_ROHDECKE);
    // 100 less 8: without the build-up the field shows the record's own value again.
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "92");
    EXPECT_FLOAT_EQ(record.window->pFest->fBruestung, 0.92f);
    EXPECT_EQ(GetHvDlgApp()->m_geschossInfo.lFlags & kGeschossAbOKRohdecke, 0);

    void* linked = link.OpenDialog(IDD_FENSTER_FEST);
    ASSERT_TRUE(linked);
    hvdlg_host::DlgTransferVariant value{};
    ASSERT_TRUE(link.Get(linked, IDH_FENSTER_ART, value));
    EXPECT_EQ(value.value.integer, 6) << "kind 5";
    hvdlg_host::DlgTransferVariant unserved{};
    EXPECT_FALSE(link.Get(linked, IDC_FF_OBJEKTE, unserved));

    // Back on the own tab after a host page, the objects' controls stay hidden.
    ASSERT_EQ(link.Join(linked, link.MakePage("Hôte"), true), 1);
    driver.RunUntilIdle();
    EXPECT_FALSE(Visible(dialog, IDC_FE_BREITE));
    // As in the simple window's test, the selection is set from code, so the notification has to
    // be sent by hand.
    dialog.m_tabs.SetCurSel(0);
    NMHDR notice{dialog.m_tabs.m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
    ::SendMessageA(dialog.m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
    EXPECT_TRUE(Visible(dialog, IDC_FE_BREITE));
    // Going back shows the controls of the dialog's own page. Those for the objects are excepted,
    // or the first change of tabs would bring them up.
    EXPECT_FALSE(Visible(dialog, IDC_FF_LADEN));
    dialog.DestroyWindow();
}

// The four window dialogs with a sill, each on a window of its kind with its sill at 90.
struct SillWindows {
    // What a test needs to open one of the dialogs without knowing its class: a function that
    // makes it, its template id and its texture lists, the frame's first.
    struct Case {
        const char* name;
        // Makes a new dialog at each call but on the same record, so what one dialog has applied
        // is found by the next one of its case.
        std::function<std::unique_ptr<CDialog>()> make;
        UINT id;
        std::vector<int> textureLists;
    };
    SimpleWindow simple;
    SlopedWindow sloped{0, 0};
    StackedWindow stacked;
    FixedWindow fixed;
    WindowHost cb;
    // The functions keep a pointer to this object, so it must not be copied or moved. They make
    // the dialog only when called, and the windows above exist by then.
    std::vector<Case> cases{
        {"137", [this] { return std::make_unique<CFensterEinfachDlg>(nullptr, EINHEIT_CM, &simple.window, &cb, 0); },
         IDD_FENSTER_EINFACH, {IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN}},
        {"139", [this] { return std::make_unique<CFensterErweitert1Dlg>(nullptr, EINHEIT_CM, &sloped.window, &cb, 0); },
         IDD_FENSTER_ERWEITERT1, {IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN}},
        {"185", [this] { return std::make_unique<CFensterErweitert2Dlg>(nullptr, EINHEIT_CM, &stacked.window, &cb, 0); },
         IDD_FENSTER_ERWEITERT2,
         {IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN, IDC_FE2_FUELLUNG_INNEN,
          IDC_FE2_FUELLUNG_AUSSEN}},
        {"143", [this] { return std::make_unique<CFensterFestDlg>(nullptr, EINHEIT_CM, fixed.window, &cb, 0); },
         IDD_FENSTER_FEST, {IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN}},
    };
};

// Before the host puts its texture names in, the frame's list holds one empty entry and the
// others "<Aucun>", as their templates have them; the door's leaves hold "<Aucun>" too.
TEST_F(SimpleWindowDialog, TheTextureListsStartWithTheirTemplatesEntries)
{
    SillWindows windows;
    for (const SillWindows::Case& c : windows.cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dialog = c.make();
        Open(*dialog, c.id);
        // The first list is the frame's and holds one empty entry. Comparing the complete list
        // also makes sure that there is just the one.
        for (size_t i = 0; i < c.textureLists.size(); ++i)
            EXPECT_EQ(driver.Inspect(::GetDlgItem(dialog->m_hWnd, c.textureLists[i])).items,
                      std::vector<std::string>{i == 0 ? "" : "<Aucun>"})
                << c.textureLists[i];
        dialog->DestroyWindow();
    }
    DoorRecord record;
    DoorHost cb;
    CTuerDlg door(nullptr, EINHEIT_CM, &record.door, &cb);
    Open(door, IDD_TUER);
    // The door's frame differs from the windows' here: its list has no entry at all, not even an
    // empty one.
    EXPECT_TRUE(driver.Inspect(::GetDlgItem(door.m_hWnd, IDC_TUER_TEXTUR_RAHMEN)).items.empty());
    for (int id : {IDC_TUER_TEXTUR_LINKS, IDC_TUER_TEXTUR_RECHTS})
        EXPECT_EQ(driver.Inspect(::GetDlgItem(door.m_hWnd, id)).items, std::vector<std::string>{"<Aucun>"}) << id;
    door.DestroyWindow();
}

// The reference's check box says which reference the shown sill counts from: after the first
// click, after the second, and in the next dialog opened.
TEST_F(SimpleWindowDialog, TheReferenceBoxShowsTheReferenceInUse)
{
    // 12 cm instead of the fixture's 10, so a sill of 102 can only come from the value set here.
    GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau = 0.12f;
    SillWindows windows;
    for (const SillWindows::Case& c : windows.cases) {
        SCOPED_TRACE(c.name);
        // The flag is shared by all dialogs and the round before may have changed it, so each case
        // starts from the same side.
        GetHvDlgApp()->m_geschossInfo.lFlags = 0;
        std::unique_ptr<CDialog> dialog = c.make();
        Open(*dialog, c.id);
        EXPECT_EQ(Text(*dialog, IDC_FE_BRUESTUNG), "90");
        EXPECT_FALSE(Checked(*dialog, IDC_FE_AB_ROHDECKE));
        Press(*dialog, IDC_FE_AB_ROHDECKE);
        EXPECT_EQ(Text(*dialog, IDC_FE_BRUESTUNG), "102") << "from the raw slab, 12 below the floor";
        EXPECT_TRUE(Checked(*dialog, IDC_FE_AB_ROHDECKE));
        dialog->DestroyWindow();

        // A second dialog on the same window. It must open with 102 and a ticked box, because the
        // choice was kept in the application and not in the first dialog.
        std::unique_ptr<CDialog> again = c.make();
        Open(*again, c.id);
        EXPECT_EQ(Text(*again, IDC_FE_BRUESTUNG), "102");
        EXPECT_TRUE(Checked(*again, IDC_FE_AB_ROHDECKE));
        Press(*again, IDC_FE_AB_ROHDECKE);
        EXPECT_EQ(Text(*again, IDC_FE_BRUESTUNG), "90");
        EXPECT_FALSE(Checked(*again, IDC_FE_AB_ROHDECKE));
        again->DestroyWindow();
    }
}

// Besides the window's own numbers this file lists its extra objects, each in a section of its
// own, after their count.
TEST_F(SimpleWindowDialog, FixedWindowDefaultsWriteTheModelAndItsObjects)
{
    ProgramFolder program;
    FixedWindow record;
    const std::string model = program.folder.Windows("F100.mod");
    // The path is owned by the window, which the library frees, so it has to be allocated by the
    // library too. The extra place is for the terminator, and the copy below includes it.
    Fenster32AllocTCHARs(&record.window->pFest->pszDatei, static_cast<int32_t>(model.size() + 1));
    std::memcpy(record.window->pFest->pszDatei, model.c_str(), model.size() + 1);
    // Only the second object is turned, so the 12.5 must appear in its section and not in the
    // first.
    record.window->pFest->pZusatzObjekte[1].dPhi = 12.5f;
    // An empty file is enough, but there has to be one: unlike the roof window, this dialog does
    // not create it, as the end of the first part shows.
    program.Write("F100.ini", "");
    FixedWindowHost cb;
    std::string frame = "Chene";
    cb.names = {frame.data()};
    CFensterFestDlg dialog(nullptr, EINHEIT_CM, record.window, &cb, 0);
    Open(dialog, IDD_FENSTER_FEST);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_APERCU));
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 1);
    const std::string written = program.Read("F100.ini");
    // The order matters as the key names repeat: what is expected after [Object002] is searched
    // from there on. The width is 1 because it is stored in metres, and the 1 for the hinge comes
    // from the record.
    ExpectInOrder(written, 0,
                  {"[Standard]", "Larg.=1", "Haut=", Latin1("Hauteur d'allège="), Latin1("Réfléchie=0"),
                   Latin1("Inversée=1"), Latin1("Tablette intérieure=0"), Latin1("Tablette extérieure=0"),
                   "Texture de dormant=Chene", "FBInnenVorObjekt=0", "FBInnenZVersatz=0", "AnzahlZusatzObjekte=2",
                   "[Object001]", "WindowRefPoint=0", "ObjectRefPoint=1", "dX=0", "dPsi=0", "SizeX=1",
                   "ScaleTypeZ=0", "ScalingZ=1", "FileName=Volet01.hvo", "[Object002]", "dPhi=12.5",
                   "FileName=Volet02.hvo"});

    // A refused entry writes nothing but tells the host all the same.
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BREITE, "abc");
    driver.AnswerMessageBox(IDOK, "Saisie non autorisée.");
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 2);
    EXPECT_EQ(program.Read("F100.ini"), written);
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FE_BREITE, "100");

    // Without a defaults file nothing is written and the host is not told.
    std::filesystem::remove(program.folder.Posix("F100.ini"));
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 2);
    EXPECT_FALSE(std::filesystem::exists(program.folder.Posix("F100.ini")));
    dialog.DestroyWindow();

    // A window of the catalogue stores its defaults there, with the host's texture names.
    program.Write("Katalog/Katalog.ini", "[Fenster]\nAnzahl=1\n[F001]\nModell=F100.mod\nStandard=F100.ini\n");
    program.Write("Katalog/F100.ini", "");
    FENSTERALLG* catalogue = HvFitoutTest_TakeFromCatalogue(0, 0);
    ASSERT_TRUE(catalogue);
    CFensterFestDlg fromCatalogue(nullptr, EINHEIT_CM, catalogue, &cb, 0);
    Open(fromCatalogue, IDD_FENSTER_FEST);
    HvFitoutTest_ClearLog();
    Press(fromCatalogue, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 3);
    int32_t stored = 0;
    for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
        if (std::string(HvFitoutTest_CallName(i)) == "FensterFestDBSchreibeDefaults") {
            // The third argument of the call is the number of texture names passed on; the host
            // has named one.
            EXPECT_EQ(HvFitoutTest_CallArgument(i, 2), 1) << "one texture name";
            stored += HvFitoutTest_CallResult(i) == 1;
        }
    // Counted and not just noticed: one press must store the defaults a single time.
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(std::filesystem::exists(program.folder.Posix("F100.ini"))) << "no file beside the model";
    fromCatalogue.DestroyWindow();
    FensterLoesche(&catalogue);
}

// The light-well catalogue of the tests: a gap after F02 ends the sizes; size F01 names a light
// well the list does not have.
constexpr const char* kLightWells =
    "[Fenster]\nF01=KF 80x60\nF02=kf 100x60\nF04=KF 120x80\n"
    "[Lichtschaechte]\nLS01=LS 100\nLS02=LS 125\nLS03=LS 150\n"
    "[KF 80x60]\nName=80 x 60\nLS01=LS 100\nLS02=LS 999\nLS03=ls 150\n"
    "[KF 100x60]\nName=100 x 60\nLS01=LS 125\n"
    "[KF 120x80]\nName=120 x 80\n"
    "[LS 100]\nName=Soupirail 100\n[LS 125]\nName=Soupirail 125\n[LS 150]\nName=Soupirail 150\n";

// A kind-4 window: ">kf 100x60" with ">LS 125", its sill at 80 and an offset of 4 cm.
struct LightWellWindow {
    FENSTERALLG* window = HvFitoutTest_MakeWindow(4);
    LightWellWindow(const char* size = ">kf 100X60", const char* well = ">ls 125")
    {
        // Both texts are kept with their length beside them. The loop below handles the pairs
        // alike, first the size and then the light well.
        FENSTERKOPFSCHACHT& record = window->pParam->schacht;
        for (auto [text, length, value] : {std::tuple{&record.pszFenster, &record.lFensterLaenge, size},
                                           std::tuple{&record.pszSchacht, &record.lSchachtLaenge, well}}) {
            // The window may come from the library with texts of its own, so these are released
            // before new ones are put in. A null argument then leaves the field empty, with length
            // 0.
            Fenster32FreeTCHARs(text);
            *length = 0;
            if (value) {
                *length = static_cast<int32_t>(std::strlen(value) + 1);
                // The memory comes from the library's allocator because FensterLoesche releases
                // the window with its texts. The length counts the terminator: 8 for the seven
                // characters of >ls 125.
                Fenster32AllocTCHARs(text, *length);
                std::memcpy(*text, value, std::strlen(value) + 1);
            }
        }
        record.dVersatz = 4;
        window->pParam->dBruestung = 80;
    }
    ~LightWellWindow() { FensterLoesche(&window); }
    // A missing text is given as a dash, so it can be compared like the others and does not pass
    // for an empty one.
    std::string Size() const { return window->pParam->schacht.pszFenster ? window->pParam->schacht.pszFenster : "-"; }
    std::string Well() const { return window->pParam->schacht.pszSchacht ? window->pParam->schacht.pszSchacht : "-"; }
};

TEST_F(SimpleWindowDialog, TheLightWellCatalogueListsSizesUntilAGapAndMatchesKeysWithoutCase)
{
    ProgramFolder program;
    program.Write("Standard/Helmark/Helmark.ini", kLightWells);
    std::vector<CLichtschachtDlg::KatalogEintrag> sizes, wells;
    CLichtschachtDlg::LeseKatalog(CLichtschachtDlg::KatalogPfad(), sizes, wells);
    // F03 is missing, so reading ends after F02 and the third size is not reached. An assertion is
    // used since the entries are accessed right below.
    ASSERT_EQ(sizes.size(), 2u) << "F04 follows a gap";
    ASSERT_EQ(wells.size(), 3u);
    // The size names three light wells. LS 100 is entry 0, LS 999 does not exist and is left out,
    // and ls 150 is found as entry 2 in spite of its small letters.
    EXPECT_EQ(sizes[0].schaechte, (std::vector<int>{0, 2})) << "LS 999 is no light well of the list";
    EXPECT_EQ(std::string(sizes[1].name), "100 x 60");
    struct Lookup {
        const char* name;
        int found;
    };
    // The sign in front may be present or not and does not count. What follows must match in full:
    // LS 1 is the beginning of three names and still finds none, and the sign alone finds none
    // either.
    for (const Lookup& l : {Lookup{">LS 150", 2}, Lookup{"ls 125", 1}, Lookup{">", -1}, Lookup{"LS 1", -1}})
        EXPECT_EQ(CLichtschachtDlg::SucheEintrag(wells, l.name), l.found) << l.name;

    LightWellWindow record;
    WindowHost cb;
    CLichtschachtDlg dialog(nullptr, EINHEIT_CM, record.window, &cb, 0);
    Open(dialog, IDD_LICHTSCHACHT);
    Save(dialog, "299.png");
    // The record says 100X60 and the catalogue 100x60, yet the entry is found. The list shows the
    // entry's name and not its key.
    EXPECT_EQ(Text(dialog, IDC_LS_FENSTER), "100 x 60");
    EXPECT_EQ(Text(dialog, IDC_LS_SCHACHT), "Soupirail 125");
    EXPECT_TRUE(Checked(dialog, IDC_LS_AUSWAHL));
    EXPECT_EQ(Text(dialog, IDC_LS_VERSATZ), "4");

    // Another size lists its own light wells and goes into the record with its catalogue key.
    driver.Pick(::GetDlgItem(dialog.m_hWnd, IDC_LS_FENSTER), "80 x 60");
    EXPECT_EQ(record.Size(), ">KF 80x60");
    // The record had LS 125, which the smaller size does not offer; its list holds LS 100 and LS
    // 150, and the first of them takes its place.
    EXPECT_EQ(record.Well(), ">LS 100") << "the record's light well is not among them: the first";
    // Seven characters and the terminator. The length must be renewed together with the text.
    EXPECT_EQ(record.window->pParam->schacht.lSchachtLaenge, 8);
    driver.Pick(::GetDlgItem(dialog.m_hWnd, IDC_LS_SCHACHT), "Soupirail 150");
    EXPECT_EQ(record.Well(), ">LS 150");

    // Unchecking the selection removes the light well.
    Press(dialog, IDC_LS_AUSWAHL);
    EXPECT_EQ(record.Well(), "-");
    EXPECT_EQ(record.window->pParam->schacht.lSchachtLaenge, 0);
    EXPECT_FALSE(Enabled(dialog, IDC_LS_VERSATZ));
    dialog.DestroyWindow();

    // Without a catalogue both lists stay empty and an apply stores no strings.
    std::filesystem::remove(program.folder.Posix("Standard/Helmark/Helmark.ini"));
    // A record with both texts filled, opened after the catalogue was removed. Nothing can be
    // matched, so an apply clears the texts instead of keeping keys that no list offers.
    LightWellWindow bare;
    CLichtschachtDlg empty(nullptr, EINHEIT_CM, bare.window, &cb, 0);
    Open(empty, IDD_LICHTSCHACHT);
    EXPECT_EQ(::SendDlgItemMessageA(empty.m_hWnd, IDC_LS_FENSTER, CB_GETCOUNT, 0, 0), 0);
    Type(empty, IDC_FE_BRUESTUNG, "70");
    Press(empty, IDOK);
    EXPECT_EQ(bare.Size(), "-");
    EXPECT_EQ(bare.Well(), "-");
    EXPECT_EQ(bare.window->pParam->dBruestung, 70);
    empty.DestroyWindow();
}

TEST_F(SimpleWindowDialog, TheLightWellShowsTheSillFromTheReferenceAndRecalculatesForTheHost)
{
    ProgramFolder program;
    program.Write("Standard/Helmark/Helmark.ini", kLightWells);
    GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau = 0.05f;
    GetHvDlgApp()->m_geschossInfo.lFlags = kGeschossAbOKRohdecke;
    LightWellWindow record;
    WindowHost cb;
    CLichtschachtDlg dialog(nullptr, EINHEIT_CM, record.window, &cb, 0);
    Open(dialog, IDD_LICHTSCHACHT);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "85");
    Press(dialog, IDC_FE_AB_ROHDECKE);
    EXPECT_EQ(Text(dialog, IDC_FE_BRUESTUNG), "80");
    EXPECT_EQ(GetHvDlgApp()->m_geschossInfo.lFlags & kGeschossAbOKRohdecke, 0);
    // The record was not touched by the switch: 85 was 80 and the build-up of 5, and now the 80
    // itself is shown.
    EXPECT_EQ(record.window->pParam->dBruestung, 80);

    // Id 0 recalculates even with nothing changed; other sets wait for it.
    void* linked = link.OpenDialog(IDD_LICHTSCHACHT);
    ASSERT_TRUE(linked);
    using hvdlg_host::HostLink;
    cb.calls.clear();
    // Accepted, but the host is not asked to recompute yet. Here this waits for the request under
    // id 0, where the other window dialogs recompute at the end of the bracket.
    EXPECT_EQ(link.Set(linked, {{IDC_LS_VERSATZ, HostLink::Float(7.5f)}}), 1);
    EXPECT_EQ(cb.Count("SetHandle"), 0);
    hvdlg_host::DlgTransferVariant value{};
    // A read that causes work: id 0 makes the dialog apply and report the window, after which the
    // offset of 7.5 is in the record.
    EXPECT_TRUE(link.Get(linked, 0, value));
    EXPECT_EQ(cb.Count("SetHandle"), 1);
    EXPECT_EQ(record.window->pParam->schacht.dVersatz, 7.5);
    ASSERT_TRUE(link.Get(linked, IDC_LS_FENSTER, value));
    // The position of the chosen size in the list, counted from 0: the record's size is the
    // second.
    EXPECT_EQ(value.value.integer, 1);

    // "Par défaut" writes the record's keys and the dialog's numbers into the suite's INI file.
    program.Write("suite.ini", "");
    GetHvDlgApp()->m_iniPfad = program.folder.Windows("suite.ini").c_str();
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_APERCU));
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 1);
    // The keys are written as the catalogue spells them. The record came in with 100X60 and ls
    // 125, and the apply before has replaced both.
    ExpectInOrder(program.Read("suite.ini"), 0,
                  {"[Soupirail Helmark]", Latin1("Fenêtre=>kf 100x60"), Latin1("Hauteur d'allège=80"),
                   "Soupirail=>LS 125", Latin1("Décalage=7.5"), "2DFlags="});
    // An INI file that does not open: nothing, and no notice.
    GetHvDlgApp()->m_iniPfad = program.folder.Windows("absent\\suite.ini").c_str();
    Press(dialog, IDC_PAR_DEFAUT);
    EXPECT_EQ(Notices("standard"), 1);
    dialog.DestroyWindow();
}

// Runs through the limits of four dialogs in different units. Only one field is changed per row,
// and a refusal must not leave traces in the records or in the calls to the host.
TEST_F(SimpleWindowDialog, EachCatalogueDialogBoundsItsFieldsInTheDialogsUnit)
{
    ProgramFolder program;
    program.Write("Standard/Helmark/Helmark.ini", kLightWells);
    CEinheitUmrechner units;
    float feet = 1;
    units.GetFaktorVonCm(EINHEIT_FT, feet);
    auto bounds = [](double low, double high) {
        char text[96];
        std::snprintf(text, sizeof text, "La valeur saisie doit être comprise entre %.5g et %.5g.", low, high);
        return std::string(text);
    };
    const std::string refused = "Saisie non autorisée.";
    struct Case {
        UINT dialog;
        int32_t unit;
        int field;
        const char* typed;
        std::string message;  // empty: taken
    };
    // The fixed window, the roof window and the light well convert: 10 cm is 100 in mm, and 40 ft
    // is above 1000 cm. Angles are not lengths, so 360 is taken in feet too. The extended window
    // compares the bare number, and 20000 is its limit in mm and in m alike. 1/0 shows that a
    // calculation without a finite result counts as no number.
    const Case cases[] = {
        // The catalogue windows convert their cm bounds into the unit.
        {IDD_FENSTER_FEST, EINHEIT_MM, IDC_FE_BREITE, "100", ""},
        {IDD_FENSTER_FEST, EINHEIT_MM, IDC_FE_BREITE, "99", bounds(100, 10000)},
        {IDD_FENSTER_FEST, EINHEIT_M, IDC_FE_BRUESTUNG, "-0.51", bounds(-0.5, 10)},
        {IDD_FENSTER_FEST, EINHEIT_FT, IDC_FE_HOEHE, "40", bounds(10 * feet, 1000 * feet)},
        {IDD_DACHFENSTER, EINHEIT_M, IDC_FE_HOEHE, "10.5", bounds(0.1, 10)},
        {IDD_DACHFENSTER, EINHEIT_FT, IDC_DF_OBEN, "360", ""},
        {IDD_LICHTSCHACHT, EINHEIT_CM, IDC_FE_BRUESTUNG, "-50", ""},
        {IDD_LICHTSCHACHT, EINHEIT_MM, IDC_FE_BRUESTUNG, "-500", ""},
        {IDD_LICHTSCHACHT, EINHEIT_MM, IDC_FE_BRUESTUNG, "-450", ""},
        {IDD_LICHTSCHACHT, EINHEIT_MM, IDC_FE_BRUESTUNG, "-501", bounds(-500, 10000)},
        {IDD_LICHTSCHACHT, EINHEIT_M, IDC_FE_BRUESTUNG, "10.01", bounds(-0.5, 10)},
        // The offset has no range, but a value that is no number is still refused.
        {IDD_LICHTSCHACHT, EINHEIT_CM, IDC_LS_VERSATZ, "-3000", ""},
        {IDD_LICHTSCHACHT, EINHEIT_CM, IDC_LS_VERSATZ, "1e999", refused},
        {IDD_LICHTSCHACHT, EINHEIT_CM, IDC_LS_VERSATZ, "1/0", refused},
        // The extended window n°2 bounds the same numbers in every unit.
        {IDD_FENSTER_ERWEITERT2, EINHEIT_MM, IDC_FE_BREITE, "20000", ""},
        {IDD_FENSTER_ERWEITERT2, EINHEIT_M, IDC_FE_BREITE, "20001", bounds(0, 20000)},
        {IDD_FENSTER_ERWEITERT2, EINHEIT_FT, IDC_FE2_KAEMPFER, "2001", bounds(0, 2000)},
        {IDD_FENSTER_ERWEITERT2, EINHEIT_CM, IDC_FE_BRUESTUNG, "-1001", bounds(-1000, 20000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.unit) + " " + c.typed);
        // All four windows are made fresh in each round, though only one is opened. This keeps the
        // rows independent and lets the comparisons below run without asking which dialog it was.
        FixedWindow fixed;
        RoofWindow roof;
        LightWellWindow well;
        StackedWindow stacked;
        // Only the extended window asks for this height. It is scripted in each round and cleared
        // at its end, as this fixture does not clear the script itself.
        HvFitoutTest_ScriptResult("dFensterMindestHoehe", 4, 180);
        const FENSTERFEST fixedBefore = *fixed.window->pFest;
        const FENSTERPARAM wellBefore = *well.window->pParam;
        WindowHost cb;
        std::unique_ptr<CDialog> dialog;
        // The dialog ids choose the class; the extended window is the default case, as it is the
        // only one left in the table.
        switch (c.dialog) {
        case IDD_FENSTER_FEST: dialog = std::make_unique<CFensterFestDlg>(nullptr, c.unit, fixed.window, &cb, 0); break;
        case IDD_DACHFENSTER: dialog = std::make_unique<CDachFensterDlg>(nullptr, c.unit, &roof.window, &cb, 0); break;
        case IDD_LICHTSCHACHT: dialog = std::make_unique<CLichtschachtDlg>(nullptr, c.unit, well.window, &cb, 0); break;
        default: dialog = std::make_unique<CFensterErweitert2Dlg>(nullptr, c.unit, &stacked.window, &cb, 0); break;
        }
        Open(*dialog, c.dialog);
        ::SetDlgItemTextA(dialog->m_hWnd, c.field, c.typed);
        if (!c.message.empty())
            driver.AnswerMessageBox(IDOK, c.message);
        Press(*dialog, IDOK);
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_EQ(::IsWindowVisible(dialog->m_hWnd) != FALSE, !c.message.empty());
        if (!c.message.empty()) {
            // For rows of another dialog this holds trivially. For the fixed window it compares
            // the whole block, including what has no field.
            EXPECT_EQ(std::memcmp(&fixedBefore, fixed.window->pFest, sizeof fixedBefore), 0) << "untouched";
            EXPECT_EQ(well.window->pParam->schacht.dVersatz, wellBefore.schacht.dVersatz);
            EXPECT_EQ(cb.Count("ExitDialog"), 0);
        }
        dialog->DestroyWindow();
        // Results that were not used would otherwise still be waiting when the next round adds its
        // own.
        HvFitoutTest_ClearScript();
    }
}

// The four dialogs share their handling of pages and of Cancel, and this walks each of them
// through it on a fresh set of windows.
TEST_F(SimpleWindowDialog, EveryNewWindowDialogJoinsPagesOnceAndAsksBeforeCancel)
{
    ProgramFolder program;
    program.Write("Standard/Helmark/Helmark.ini", kLightWells);
    struct Case {
        UINT dialog;
        int ownControl;  // a control of the own page
        int outside;  // a control beside the pages
    };
    // The own control must disappear behind the host's page. The outside one has to stay and to
    // move to the right when the dialog is widened for the tabs.
    const Case cases[] = {
        {IDD_FENSTER_ERWEITERT2, IDC_FE2_MITTE_HOEHE, IDC_FE2_TABLETTEN},
        {IDD_FENSTER_FEST, IDC_FE_BRUESTUNG, IDC_FE_TEXTUR_INNEN},
        {IDD_DACHFENSTER, IDC_DF_OBEN, IDC_FE_SUCHE_RAHMEN},
        {IDD_LICHTSCHACHT, IDC_LS_FENSTER, IDC_APERCU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        FixedWindow fixed;
        RoofWindow roof;
        LightWellWindow well;
        StackedWindow stacked;
        WindowHost cb;
        // Held by the common base, which has the tab control used below. The window and the calls
        // are reached through it for all four classes.
        std::unique_ptr<CFensterBasisDlg> dialog;
        switch (c.dialog) {
        case IDD_FENSTER_FEST: dialog = std::make_unique<CFensterFestDlg>(nullptr, EINHEIT_CM, fixed.window, &cb, 0); break;
        case IDD_DACHFENSTER: dialog = std::make_unique<CDachFensterDlg>(nullptr, EINHEIT_CM, &roof.window, &cb, 0); break;
        case IDD_LICHTSCHACHT:
            dialog = std::make_unique<CLichtschachtDlg>(nullptr, EINHEIT_CM, well.window, &cb, 0);
            break;
        default: dialog = std::make_unique<CFensterErweitert2Dlg>(nullptr, EINHEIT_CM, &stacked.window, &cb, 0); break;
        }
        Open(*dialog, c.dialog);
        void* linked = link.OpenDialog(static_cast<int32_t>(c.dialog));
        ASSERT_EQ(linked, static_cast<void*>(dialog.get()));
        EXPECT_FALSE(Visible(*dialog, IDC_HOST_TABS));
        // Taken before the first page joins, since this is the step that widens the dialog. The
        // widths after the first and after the last page are compared further down.
        const RECT before = Box(dialog->m_hWnd);
        const RECT outsideBefore = Box(::GetDlgItem(dialog->m_hWnd, c.outside));
        ASSERT_EQ(link.Join(linked, link.MakePage("Hôte"), true), 1);
        const RECT after = Box(dialog->m_hWnd);
        EXPECT_GT(after.right - after.left, before.right - before.left);
        EXPECT_GT(Box(::GetDlgItem(dialog->m_hWnd, c.outside)).left, outsideBefore.left);
        EXPECT_FALSE(Visible(*dialog, c.ownControl)) << "the host page is current";
        if (c.dialog != IDD_FENSTER_ERWEITERT2) {  // 185's pictures are written with their defaults
            driver.RunUntilIdle();
            Save(*dialog, std::to_string(c.dialog) + "-page.png");
        }
        for (int i = 1; i < kMaxJoinedPages; ++i)
            ASSERT_EQ(link.Join(linked, link.MakePage("Page " + std::to_string(i)), false), 1) << i;
        EXPECT_EQ(link.Join(linked, link.MakePage("De trop"), false), 0);
        const RECT last = Box(dialog->m_hWnd);
        EXPECT_EQ(last.right - last.left, after.right - after.left) << "later pages make no more room";

        // The number so far is kept, as notices add up over the four rounds and joining pages has
        // caused some already.
        const int32_t activations = Notices("activate");
        dialog->m_tabs.SetCurSel(0);
        NMHDR notice{dialog->m_tabs.m_hWnd, IDC_HOST_TABS, TCN_SELCHANGE};
        ::SendMessageA(dialog->m_hWnd, WM_NOTIFY, IDC_HOST_TABS, reinterpret_cast<LPARAM>(&notice));
        EXPECT_TRUE(Visible(*dialog, c.ownControl));
        EXPECT_EQ(Notices("activate"), activations + 1);

        // First a refusal and then the permission, on the same dialog: being asked once must not
        // keep it from asking again.
        cb.canClose = 0;
        Press(*dialog, IDCANCEL);
        EXPECT_TRUE(::IsWindowVisible(dialog->m_hWnd)) << "the host keeps the dialog open";
        cb.canClose = 1;
        Press(*dialog, IDCANCEL);
        EXPECT_FALSE(::IsWindowVisible(dialog->m_hWnd));
        EXPECT_EQ(cb.calls.back(), "ExitDialog 0");
        dialog->DestroyWindow();
    }
}

// ---- Texts ---------------------------------------------------------------------------------------

TEST_F(WindowDialogs, EveryTextShowsWithAGlyphForEachCharacter)
{
    // What is needed to open one dialog and compare its texts: the template id, a function that
    // makes it and the expected text for each control id.
    struct Case {
        UINT id;
        // Returns a dialog made with new; the loop at the end puts it into a unique_ptr at once,
        // so each is destroyed after its round.
        std::function<CDialog*()> make;
        std::map<int32_t, std::string> texts;
    };
    // The records and hosts are declared before the table, whose functions refer to them, and so
    // they outlive the dialogs made from them.
    DoorRecord door;
    DoorHost cb;
    RebateWindow rebates(2, 0);
    SimpleWindow simple;
    WindowHost windowHost;
    SlopedWindow sloped(-2, 0);
    StackedWindow stacked;
    SprossenParameter bars;
    RoofWindow roof;
    FixedWindow fixed;
    LightWellWindow well;
    const Case cases[] = {
        {IDD_DACHFENSTER, [&] { return new CDachFensterDlg(nullptr, EINHEIT_CM, &roof.window, &windowHost, 0); },
         {{IDC_DF_OEFFNUNG_RECHTS, "Ouvrant droit"}, {IDC_DF_OEFFNUNG_LINKS, "Ouvrant gauche"},
          {IDC_DF_GRUPPE_PROFIL, "Profil d'habillage intérieur"}, {IDC_DF_OBEN_TEXT, "Haut :"},
          {IDC_DF_UNTEN_TEXT, "Bas :"}, {IDC_DF_LINKS_TEXT, "Gauche :"}, {IDC_DF_RECHTS_TEXT, "Droite :"},
          {IDC_DF_OBEN_RELATIV, "Relatif"}, {IDC_DF_UNTEN_ABSOLUT, "Absolu"}, {IDC_DF_BREITE_TEXT, "Largeur :"},
          {IDC_FE_TEXTUR_RAHMEN_TEXT, "Menuiserie :"}}},
        {IDD_FENSTER_FEST, [&] { return new CFensterFestDlg(nullptr, EINHEIT_CM, fixed.window, &windowHost, 0); },
         {{IDC_FE_POUSSANT_DROIT, "Poussant droit"}, {IDC_FE_OUVRANT_EXT, "Ouvrant extérieur"},
          {IDC_FE_AB_ROHDECKE, "À partir du plafond fini"}, {IDC_FE_BRUESTUNG_TEXT, "Haut. d'allège :"},
          {IDC_FE_TEXTUR_INNEN_TEXT, "Tablette intérieure :"}, {IDC_FE_TEXTUR_AUSSEN_TEXT, "Tablette extérieure :"},
          {IDC_DF_HOEHE_TEXT, "Hauteur :"}}},
        {IDD_LICHTSCHACHT, [&] { return new CLichtschachtDlg(nullptr, EINHEIT_CM, well.window, &windowHost, 0); },
         {{IDC_LS_FENSTER_TEXT, "Largeur x Hauteur [cm] :"}, {IDC_LS_GRUPPE_SCHACHT, "Soupirail"},
          {IDC_LS_AUSWAHL, " Sélection :"}, {IDC_LS_HINWEIS, "* Grille et coque de protection"},
          {IDC_LS_VERSATZ_TEXT, "Décalage :"}, {IDC_FE_2D, "Représentation 2D..."}}},
        {IDD_FENSTER_ERWEITERT2,
         [&] { return new CFensterErweitert2Dlg(nullptr, EINHEIT_CM, &stacked.window, &windowHost, 0); },
         {{IDC_FE2_GRUPPE_OBERLICHT, "Imposte"}, {IDC_FE2_OBERLICHT, "Avec imposte"},
          {IDC_FE2_RECHTECKIG, "Rectangulaire"}, {IDC_FE2_DREIECKIG, "Triangulaire"}, {IDC_FE2_GEBOGEN, "Cintrée"},
          {IDC_FE2_STICH_TEXT, "Flèche :"}, {IDC_FE2_KAEMPFER_TEXT, "Largeur de traverse :"},
          {IDC_FE2_GRUPPE_MITTE, "Élément central"}, {IDC_FE2_GRUPPE_SOCKEL, "Élément de base"},
          {IDC_FE2_SOCKEL, "avec élément de base"}, {IDC_FE2_FUELLUNG, "Panneau de remplissage"},
          {IDC_FE2_GRUPPE_SPROSSEN, "Balustres"}, {IDC_FE2_SPROSSEN_OBERLICHT, "Imposte ..."},
          {IDC_FE2_SPROSSEN_MITTE, "Élément central ..."}, {IDC_FE2_SPROSSEN_SOCKEL, "Élément de base ..."},
          {IDC_FE2_FUELLUNG_INNEN_TEXT, "Remplissage int. :"}, {IDC_FE2_FUELLUNG_AUSSEN_TEXT, "Remplissage ext. :"},
          {IDC_FE2_RAHMEN_DICKE_TEXT, "Épais. :"}, {IDC_FE2_TABLETTEN, "Tablettes"}}},
        {IDD_SPROSSEN, [&] { return new CSprossenDlg(nullptr, bars, EINHEIT_CM); },
         {{IDC_SPR_GRUPPE_ERSTE, "Petits bois horizontaux"}, {IDC_SPR_GRUPPE_ZWEITE, "Petits bois verticaux"},
          {IDC_SPR_ANZAHL_ERSTE_TEXT, "Nbr. croisillons  :"}, {IDC_SPR_ANZAHL_ZWEITE_TEXT, "Nbr. croisillons :"},
          {IDC_SPR_BREITE_TEXT, "Larg. :"}, {IDC_SPR_DICKE_TEXT, "Épais. :"}, {IDC_AIDE, "Aide"}}},
        {IDD_FENSTER_ERWEITERT1,
         [&] { return new CFensterErweitert1Dlg(nullptr, EINHEIT_CM, &sloped.window, &windowHost, 0); },
         {{IDC_FE1_HOEHE_LINKS_TEXT, "Haut. gauche :"}, {IDC_FE1_RAHMEN_DICKE_TEXT, "Épais. :"},
          {IDC_FE1_FEUILLURES, "Feuillures..."}, {IDC_FE_2D, "Représentation 2D..."},
          {IDC_FE1_GRUPPE_SENKRECHT, "Petits bois verticaux"}, {IDC_FE1_GRUPPE_WAAGRECHT, "Petits bois horizontaux"},
          {IDC_FE1_SYMMETRISCH_V, "Répartition symétrique"}, {IDC_FE1_ASYMMETRISCH_H, "Répartition asymétrique"},
          {IDC_FE1_ERSTER_V_TEXT, "Premier intervalle (gauche) :"}, {IDC_FE1_ABSTAND_H_TEXT, "Intervalles suivants :"},
          {IDC_FE1_NUR_OEFFNUNG, "Baie uniquement"}, {IDC_FE1_TABLETTEN, "Tablettes"}}},
        {IDD_FENSTER_EINFACH, [&] { return new CFensterEinfachDlg(nullptr, EINHEIT_CM, &simple.window, &windowHost, 0); },
         {{IDC_FE_BREITE_TEXT, "Largeur :"}, {IDC_FE_STICH_OBEN_TEXT, "Flèche haute :"},
          {IDC_FE_BRUESTUNG_TEXT, "Haut. d'allège :"}, {IDC_FE_AB_ROHDECKE, "À partir du plafond fini"},
          {IDC_FE_FEUILLURES, "Feuillures"}, {IDC_FE_2D, "Représentation 2D"},
          {IDC_FE_GRUPPE_SECTION, "Section menuiserie"}, {IDC_FE_RAHMEN_DICKE_TEXT, "Épaisseur :"},
          {IDC_FE_POUSSANT_GAUCHE, "Poussant gauche"}, {IDC_FE_OUVRANT_EXT, "Ouvrant extérieur"},
          {IDC_FE_GRUPPE_LIAISON, "Liaisons entre fenêtres"}, {IDC_FE_ONGLET_DROIT, "Onglet droit"},
          {IDC_FE_TEXTUR_INNEN_TEXT, "Tablette intérieure :"}, {IDC_FE_TEXTUR_AUSSEN_TEXT, "Tablette extérieure :"},
          {IDC_APERCU, "Aperçu"}, {IDC_PAR_DEFAUT, "Par défaut"}, {IDC_AIDE, "Aide"}, {IDCANCEL, "Annuler"}}},
        {IDD_TUER, [&] { return new CTuerDlg(nullptr, EINHEIT_CM, &door.door, &cb); },
         {{IDC_TUER_POUSSANT_GAUCHE, "Poussant gauche (int.)"}, {IDC_TUER_POUSSANT_DROIT, "Poussant droit (ext.)"},
          {IDC_TUER_OUVRANT_INT, "Ouvrant intérieur"}, {IDC_TUER_OUVRANT_EXT, "Ouvrant extérieur"},
          {IDC_TUER_SUCHE_RAHMEN, "Parcourir..."}, {IDC_APERCU, "Aperçu"}, {IDC_PAR_DEFAUT, "Par défaut"},
          {IDC_AIDE, "Aide"}, {IDOK, "OK"}, {IDCANCEL, "Annuler"}, {IDC_TUER_EINHEIT_BREITE, "cm"}}},
        {IDD_ANSCHLAG, [&] { return new CAnschlagDlg(nullptr, EINHEIT_CM, &rebates.window); },
         {{IDC_FALZ_OHNE, "Sans feuillure"}, {IDC_FALZ_INNEN, "Feuillures intérieures"},
          {IDC_FALZ_AUSSEN, "Feuillures extérieures"}, {IDC_FALZ_TIEFE_TEXT, "Profondeur :"},
          {IDC_FALZ_TIEFE_MARKE, "(t)"}, {IDC_FALZ_LINKS_TEXT, "Gauche :"}, {IDC_FALZ_RECHTS_TEXT, "Droite :"},
          {IDC_FALZ_OBEN_TEXT, "Haut :"}, {IDC_FALZ_UNTEN_TEXT, "Bas :"}, {IDC_FALZ_UNTEN_MARKE, "(u)"},
          {IDC_FALZ_GRUPPE, "Dimensions"}, {IDC_AIDE, "Aide"}}},
        {IDD_MASSWERT, [] { return new CMassWertDlg(nullptr, 1, nullptr); },
         {{IDC_MASSWERT_TEXT, "Texte"}, {IDC_MASSWERT_EINHEIT, "cm"}, {IDOK, "OK"}, {IDCANCEL, "Annuler"}}},
        {IDD_2DERSATZ, [] { return new C2DErsatzDlg; },
         {{IDC_2D_FENSTER_GRUPPE, "Symbole fenêtre"}, {IDC_2D_FENSTER_AUTO, "Automatique"},
          {IDC_2D_FENSTER_EINFACH, "Ligne simple"}, {IDC_2D_FENSTER_DOPPELT, "Ligne double"},
          {IDC_2D_NUR_PFOSTEN, "Poteaux seulement"}, {IDC_2D_IN_FALZTIEFE, "Dans prof. feuillure"},
          {IDC_2D_TUER_GRUPPE, "Symbole porte"}, {IDC_2D_TUER_DOPPELLINIE, "Porte en double-ligne"},
          {IDC_2D_MIT_FENSTERSYMBOL, "Avec symbole fenêtre"}, {IDC_2D_IN_FENSTERTIEFE, "Dans prof. fenêtre"},
          {IDC_2D_KANTE_INNEN, "Arête intérieure"}, {IDC_2D_KANTE_AUSSEN, "Arête extérieure"}}},
    };
    // The captions are kept apart from the controls' texts because the title bar is no control.
    // The one for the glazing bars has empty brackets, as the parameters used here carry no title;
    // with a title the name of the section stands between them.
    const std::map<UINT, std::string> captions{{IDD_TUER, "Paramètres de porte"},
                                               {IDD_FENSTER_EINFACH, "Fenêtre paramétrable simple"},
                                               {IDD_FENSTER_ERWEITERT1, "Fenêtre paramétrable étendue n°1"},
                                               {IDD_FENSTER_ERWEITERT2, "Fenêtre paramétrable étendue n°2"},
                                               {IDD_SPROSSEN, "Paramètres de petits bois ()"},
                                               {IDD_DACHFENSTER, "Paramètres de fenêtre de toit"},
                                               {IDD_FENSTER_FEST, "Paramètres de la fenêtre"},
                                               {IDD_LICHTSCHACHT, "Paramètres de soupirail Helmark®"},
                                               {IDD_ANSCHLAG, "Paramètres de feuillures"},
                                               {IDD_MASSWERT, "Paramètres de texte"},
                                               {IDD_2DERSATZ, "Paramètres de représentation 2D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CDialog> dialog(c.make());
        Open(*dialog, c.id);
        // The check returns one line for each text that is wrong, and each becomes a failure of
        // its own, so a run reports all the faults of all dialogs together.
        for (const std::string& fault : hvdlg_host::CheckTexts(driver, dialog->m_hWnd, std::to_string(c.id), c.texts))
            ADD_FAILURE() << fault;
        char caption[128] = "";
        ::GetWindowTextA(dialog->m_hWnd, caption, sizeof caption);
        // at() throws for an id that is missing from the list, so a dialog added to the table
        // above needs its caption there too.
        EXPECT_EQ(std::string(caption), captions.at(c.id));
        dialog->DestroyWindow();
    }
}

}  // namespace
