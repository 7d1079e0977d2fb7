// The door dialog and the window dialogs' two sub-dialogs (rebates, 2D representation), built from
// the library's templates and driven headless as a person would work them.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CMassWertDlg.h"
#include "hvdlg/window/C2DErsatzDlg.h"
#include "hvdlg/window/CAnschlagDlg.h"
#include "hvdlg/window/CTuerDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HvDlgHost.h"
#include "mfc/AfxModuleState.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

// The library's module state: its dialogs are built from its own templates.
AFX_MODULE_STATE* LibraryState() { return AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)); }

class OwnSettings {
public:
    OwnSettings() { m_environment.Set("HALVO_CONFIG_DIR", m_folder.PosixPath().c_str()); }

private:
    win::TemporaryFolder m_folder;
    win::testing::ScopedEnvironment m_environment;
};

class WindowDialogs : public ::testing::Test {
protected:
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
        AFX_MANAGE_STATE(LibraryState());
        ASSERT_TRUE(dialog.Create(id, nullptr));
        dialog.ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
    }
    bool Checked(const CWnd& dialog, int id) const { return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED; }
    bool Enabled(const CWnd& dialog, int id) const { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
    bool Visible(const CWnd& dialog, int id) const { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
    std::string Text(const CWnd& dialog, int id) const
    {
        char text[128] = "";
        ::GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
        return text;
    }
    void Press(const CWnd& dialog, int id) { driver.Click(::GetDlgItem(dialog.m_hWnd, id)); }
    void Save(const CWnd& dialog, const std::string& name)
    {
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog.m_hWnd), test_support::OutputPath(name)));
    }

    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HvDlgHost host;
};

// ---- 2D representation -------------------------------------------------------------------------

TEST_F(WindowDialogs, TheFlagsWordIsDecodedAndEncodedAgainWithTheUnusedBitsDropped)
{
    struct Case {
        uint32_t word;
        int windowSymbol;  // the checked radio, 0 for none
        int doorSymbol;
        std::vector<int> ticked;
        bool postsEnabled;
        uint32_t onOk;
    };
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
    const int options[] = {IDC_2D_IN_FALZTIEFE,      IDC_2D_NUR_PFOSTEN,     IDC_2D_MIT_FENSTERSYMBOL,
                           IDC_2D_IN_FENSTERTIEFE,   IDC_2D_TUER_DOPPELLINIE, IDC_2D_KANTE_INNEN,
                           IDC_2D_KANTE_AUSSEN};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        C2DErsatzDlg dialog;
        dialog.m_2DFlags = c.word;
        Open(dialog, IDD_2DERSATZ);
        for (int id : {IDC_2D_FENSTER_AUTO, IDC_2D_FENSTER_KEIN, IDC_2D_FENSTER_EINFACH, IDC_2D_FENSTER_DOPPELT})
            EXPECT_EQ(Checked(dialog, id), id == c.windowSymbol) << id;
        for (int id : {IDC_2D_TUER_AUTO, IDC_2D_TUER_KEIN, IDC_2D_TUER_EINFACH})
            EXPECT_EQ(Checked(dialog, id), id == c.doorSymbol) << id;
        for (int id : options)
            EXPECT_EQ(Checked(dialog, id), std::count(c.ticked.begin(), c.ticked.end(), id) > 0) << id;
        EXPECT_EQ(Enabled(dialog, IDC_2D_NUR_PFOSTEN), c.postsEnabled);
        // From a window dialog the door group is off, yet its choice is kept.
        for (int id : {IDC_2D_TUER_GRUPPE, IDC_2D_TUER_AUTO, IDC_2D_TUER_KEIN, IDC_2D_TUER_EINFACH,
                       IDC_2D_TUER_DOPPELLINIE, IDC_2D_MIT_FENSTERSYMBOL, IDC_2D_IN_FENSTERTIEFE})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        if (c.word == 0x2102)
            Save(dialog, "409.png");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(dialog.m_2DFlags, c.onOk);
        dialog.DestroyWindow();
    }
}

TEST_F(WindowDialogs, TheGroupsFollowTheSymbolAndTheElementsKind)
{
    {
        C2DErsatzDlg dialog;
        dialog.m_2DFlags = k2DNurPfosten;  // automatic, posts only
        Open(dialog, IDD_2DERSATZ);
        EXPECT_TRUE(Checked(dialog, IDC_2D_NUR_PFOSTEN));
        Press(dialog, IDC_2D_FENSTER_DOPPELT);
        EXPECT_FALSE(Enabled(dialog, IDC_2D_NUR_PFOSTEN));
        EXPECT_FALSE(Checked(dialog, IDC_2D_NUR_PFOSTEN)) << "another symbol unticks posts only";
        Press(dialog, IDC_2D_FENSTER_AUTO);
        EXPECT_TRUE(Enabled(dialog, IDC_2D_NUR_PFOSTEN));
        dialog.DestroyWindow();
    }
    struct Case {
        uint8_t doorKind, windowSections, doorSections;
        uint32_t word;
        bool windowGroup, doorGroup;
    };
    const Case cases[] = {
        {0, 1, 0, 0, true, false},  // a window dialog
        {0, 0, 1, 0, true, true},  // a macro with door sections
        {1, 0, 0, 0, false, true},  // a door-kind macro without window sections
        {1, 1, 0, 0, true, true},
        {1, 0, 0, k2DMitFensterSymbol, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.doorKind) * 100 + c.windowSections * 10 + c.doorSections);
        C2DErsatzDlg dialog;
        dialog.m_tuerArt = c.doorKind;
        dialog.m_hatFensterSchnitte = c.windowSections;
        dialog.m_hatTuerSchnitte = c.doorSections;
        dialog.m_2DFlags = c.word;
        Open(dialog, IDD_2DERSATZ);
        EXPECT_EQ(Enabled(dialog, IDC_2D_FENSTER_KEIN), c.windowGroup);
        EXPECT_EQ(Enabled(dialog, IDC_2D_IN_FALZTIEFE), c.windowGroup);
        EXPECT_EQ(Enabled(dialog, IDC_2D_TUER_KEIN), c.doorGroup);
        EXPECT_EQ(Enabled(dialog, IDC_2D_IN_FENSTERTIEFE), c.doorGroup);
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
    FENSTERPARAM param{};
    FENSTERALLG window{};
    RebateWindow(int32_t type, int32_t kind)
    {
        param.lTyp = type;
        param.lFalzArt = kind;
        param.dFalzTiefe = param.dFalzTiefe2 = 8;
        param.dFalzLinks = 2.5;
        param.dFalzRechts = 3;
        param.dFalzOben = 4;
        param.dFalzUnten = 5;
        window.pParam = &param;
    }
};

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
        record.param.lTabletten = c.noBottom;
        record.param.dFensterbankInnenDicke = c.sillInside;
        CAnschlagDlg dialog(nullptr, EINHEIT_CM, &record.window);
        dialog.m_falzGesperrt = c.locked ? 1 : 0;
        Open(dialog, IDD_ANSCHLAG);
        for (int id : {IDC_FALZ_OHNE, IDC_FALZ_INNEN, IDC_FALZ_AUSSEN})
            EXPECT_EQ(Checked(dialog, id), id == c.radio) << id;
        for (int id : {IDC_FALZ_SKIZZE_OHNE, IDC_FALZ_SKIZZE_INNEN, IDC_FALZ_SKIZZE_AUSSEN})
            EXPECT_EQ(Visible(dialog, id), id == c.placeholder) << id;
        EXPECT_TRUE(Enabled(dialog, IDC_FALZ_TIEFE));
        for (int id : {IDC_FALZ_LINKS, IDC_FALZ_RECHTS, IDC_FALZ_OBEN})
            EXPECT_EQ(Enabled(dialog, id), c.widths) << id;
        EXPECT_EQ(Enabled(dialog, IDC_FALZ_UNTEN), c.bottom);
        EXPECT_EQ(Enabled(dialog, IDC_FALZ_INNEN), !c.locked);
        EXPECT_EQ(Enabled(dialog, IDC_FALZ_AUSSEN), !c.locked);
        EXPECT_EQ(Text(dialog, IDC_FALZ_UNTEN), c.bottomShown ? "5" : "0");
        if (c.picture)
            Save(dialog, c.picture);
        if (c.locked) {
            Press(dialog, IDC_FALZ_OHNE);
            EXPECT_TRUE(Checked(dialog, IDC_FALZ_OHNE));
            EXPECT_FALSE(Enabled(dialog, IDC_FALZ_INNEN)) << "no way back to the rebates";
            EXPECT_TRUE(Visible(dialog, IDC_FALZ_SKIZZE_OHNE));
        }
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_FALZ_TIEFE, "9");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(record.param.lFalzArt, c.locked ? 0 : c.kind);
        EXPECT_EQ(record.param.dFalzTiefe, 9);
        EXPECT_EQ(record.param.dFalzTiefe2, 9);
        EXPECT_EQ(record.param.dFalzLinks, 2.5) << "disabled widths are written back as they were";
        EXPECT_EQ(record.param.dFalzRechts, 3);
        EXPECT_EQ(record.param.dFalzOben, 4);
        EXPECT_EQ(record.param.dFalzUnten, c.bottomShown);
        dialog.DestroyWindow();
    }
}

TEST_F(WindowDialogs, RebatesInFeetUseTheRoundedFactorAndRefuseWhatIsOutOfRange)
{
    RebateWindow record(2, 1);
    record.param.dFalzTiefe2 = 30.48;
    CAnschlagDlg dialog(nullptr, EINHEIT_FT, &record.window);
    Open(dialog, IDD_ANSCHLAG);
    EXPECT_DOUBLE_EQ(dialog.m_tiefe, 30.48 * 0.03281) << "the factor is rounded to five places first";
    EXPECT_NE(dialog.m_tiefe, 1.0);
    EXPECT_EQ(Text(dialog, IDC_FALZ_TIEFE_EINHEIT), "ft");

    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FALZ_OBEN, "1001");
    driver.AnswerMessageBox(IDOK, std::string("La valeur saisie doit être comprise entre 0 et 1000."));
    Press(dialog, IDOK);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "the dialog stays open";
    EXPECT_EQ(record.param.dFalzOben, 4) << "nothing is written";
    EXPECT_EQ(record.param.dFalzTiefe2, 30.48);

    ::SetDlgItemTextA(dialog.m_hWnd, IDC_FALZ_OBEN, "1");
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_DOUBLE_EQ(record.param.dFalzOben, 30.48);
    dialog.DestroyWindow();
}

TEST_F(WindowDialogs, AClickOnARebateLetterFocusesItsField)
{
    RebateWindow record(2, 1);
    CAnschlagDlg dialog(nullptr, EINHEIT_CM, &record.window);
    Open(dialog, IDD_ANSCHLAG);
    CMassSkizze* sketch = dialog.AktuelleSkizze();
    ASSERT_EQ(sketch, dialog.m_pSkizzeInnen);
    EXPECT_EQ(sketch->Anzahl(), 5);
    CPoint letter;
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
    int32_t GetTextures(char*** list, int32_t* count) override
    {
        *list = names.data();
        *count = static_cast<int32_t>(names.size());
        return 1;
    }

    std::vector<std::string> calls;
    std::vector<int> parts;
    std::vector<char*> names;
    bool previewGiven = false;
};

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

TEST_F(WindowDialogs, TheDoorEnablesItsLeavesAndAppliesTheHingeAtOnce)
{
    struct Case {
        int32_t left, right;
    };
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
    EXPECT_EQ(cb.parts, (std::vector<int>{IDC_TUER_TEXTUR_RAHMEN, IDC_TUER_SUCHE_RAHMEN, IDC_TUER_TEXTUR_LINKS,
                                          IDC_TUER_SUCHE_LINKS, IDC_TUER_TEXTUR_RECHTS, IDC_TUER_SUCHE_RECHTS}));
    EXPECT_EQ(Text(dialog, IDC_TUER_BREITE), "90");
    EXPECT_EQ(Text(dialog, IDC_TUER_EINHEIT_HOEHE), "cm");
    EXPECT_TRUE(Checked(dialog, IDC_TUER_POUSSANT_GAUCHE));
    EXPECT_TRUE(Checked(dialog, IDC_TUER_OUVRANT_INT));
    cb.calls.clear();
    Press(dialog, IDC_TUER_POUSSANT_DROIT);
    EXPECT_EQ(record.param.bLinks, 0) << "the radio applies at once";
    Press(dialog, IDC_TUER_OUVRANT_EXT);
    EXPECT_EQ(record.param.bAussen, 1);
    Press(dialog, IDC_TUER_SUCHE_LINKS);
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"SetHandle 90 0 0", "SetHandle 90 0 1", "QueryTexture 1"}));

    // A width is applied when the field is left, and OK ends with the host told.
    cb.calls.clear();
    driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_TUER_BREITE));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_TUER_BREITE, "120");
    Press(dialog, IDOK);
    EXPECT_FLOAT_EQ(record.param.fBreite, 1.2f);
    EXPECT_EQ(cb.calls.back(), "ExitDialog 1");
    dialog.DestroyWindow();
}

TEST_F(WindowDialogs, TheDoorRefusesWidthsOutOfRangeInTheDialogsUnit)
{
    CEinheitUmrechner units;
    float feet = 1;
    units.GetFaktorVonCm(EINHEIT_FT, feet);
    char low[32], high[32];
    std::snprintf(low, sizeof low, "%.5g", double(10 * feet));
    std::snprintf(high, sizeof high, "%.5g", double(1000 * feet));
    struct Case {
        int32_t unit;
        const char* typed;
        std::string message;
    };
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
        EXPECT_EQ(record.param.fBreite, 0.9f) << "the block keeps its width";
        EXPECT_EQ(std::count(cb.calls.begin(), cb.calls.end(), "ExitDialog 1"), 0);
        dialog.DestroyWindow();
    }
}

TEST_F(WindowDialogs, CancellingTheDoorAppliesNoChangedField)
{
    DoorRecord record;
    DoorHost cb;
    CTuerDlg dialog(nullptr, EINHEIT_CM, &record.door, &cb);
    Open(dialog, IDD_TUER);
    driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_TUER_BREITE));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_TUER_BREITE, "150");
    cb.calls.clear();
    Press(dialog, IDCANCEL);
    EXPECT_EQ(record.param.fBreite, 0.9f);
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"ExitDialog 0"}));
    dialog.DestroyWindow();
}

TEST_F(WindowDialogs, DoorDefaultsGoBesideTheModelFile)
{
    win::TemporaryFolder folder;
    const std::string ini = folder.PosixPath() + "/porte.ini";
    std::ofstream(ini) << "[Standard]\nTexture vantail gauche=ancienne\n";
    DoorRecord record(1, 1, 0);
    std::string model = folder.Windows("porte.hvo");
    record.param.pszDatei = model.data();
    record.param.bAussen = 1;
    DoorHost cb;
    std::string frame = "chene";
    cb.names = {frame.data()};  // the host names one texture
    CTuerDlg dialog(nullptr, EINHEIT_CM, &record.door, &cb);
    Open(dialog, IDD_TUER);
    Press(dialog, IDC_PAR_DEFAUT);

    HvMiniFile* file = mini_open(nullptr, ini.c_str(), HVCOMMON_MINI_READ_ONLY);
    ASSERT_TRUE(file);
    double width = 0, height = 0;
    int32_t outward = -1, hinged = -1;
    char text[64] = "";
    int32_t capacity = sizeof text;
    EXPECT_EQ(mini_read_double(file, "Standard", "Larg.", &width), 0);
    EXPECT_EQ(mini_read_double(file, "Standard", "Haut", &height), 0);
    EXPECT_EQ(mini_read_long(file, "Standard", "Réfléchie", &outward), 0);
    EXPECT_EQ(mini_read_long(file, "Standard", "Inversée", &hinged), 0);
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
        const std::string missing = path ? folder.Windows(path) : std::string();
        record.param.pszDatei = path ? const_cast<char*>(missing.c_str()) : nullptr;
        CTuerDlg other(nullptr, EINHEIT_CM, &record.door, &cb);
        Open(other, IDD_TUER);
        Press(other, IDC_PAR_DEFAUT);
        EXPECT_FALSE(std::ifstream(folder.PosixPath() + "/absente.ini").good());
        other.DestroyWindow();
    }

    struct Name {
        const char* model;
        const char* defaults;
    };
    const Name names[] = {
        {"C:\\Modeles\\Portes\\porte.hvo", "C:\\Modeles\\Portes\\porte.ini"},
        {"C:\\Modeles\\v1.2\\porte", "C:\\Modeles\\v1.2\\porte.ini"},  // a point of a folder is no extension
        {"porte.double.hvo", "porte.double.ini"},
        {"", ""},
    };
    for (const Name& n : names)
        EXPECT_EQ(std::string(CTuerDlg::StandardDatei(n.model)), n.defaults) << n.model;
}

// ---- Texts ---------------------------------------------------------------------------------------

TEST_F(WindowDialogs, EveryTextShowsWithAGlyphForEachCharacter)
{
    struct Case {
        UINT id;
        std::function<CDialog*()> make;
        std::map<int32_t, std::string> texts;
    };
    DoorRecord door;
    DoorHost cb;
    RebateWindow rebates(2, 0);
    const Case cases[] = {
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
    const std::map<UINT, std::string> captions{{IDD_TUER, "Paramètres de porte"},
                                               {IDD_ANSCHLAG, "Paramètres de feuillures"},
                                               {IDD_MASSWERT, "Paramètres de texte"},
                                               {IDD_2DERSATZ, "Paramètres de représentation 2D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CDialog> dialog(c.make());
        Open(*dialog, c.id);
        for (const std::string& fault : hvdlg_host::CheckTexts(driver, dialog->m_hWnd, std::to_string(c.id), c.texts))
            ADD_FAILURE() << fault;
        char caption[128] = "";
        ::GetWindowTextA(dialog->m_hWnd, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), captions.at(c.id));
        dialog->DestroyWindow();
    }
}

}  // namespace
