// The dormer dialogs built from the library's templates and driven headless as a person would work
// them: directly through their factories with a host object of the test's own, and end to end
// through the library's dormer export with the host's table of callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CGaubeCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/core/GeschossInfo.h"
#include "hvdlg/roof/CGaubeBasisDlg.h"
#include "hvdlg/roof/GaubenBeschreibung.h"
#include "hvdlg/roof/GaubenResources.h"
#include "hvdlg/roof/tests/RoofTestSupport.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "testsupport/OutputFolder.h"
#include "win/RecordingDC.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using roof_test::LibraryState;
using roof_test::OwnSettings;

// Both helpers hand out references into the library's own descriptions. Of dereferences the lookup
// result at once, so the id passed must be one that has a description.
const std::vector<const GaubenBeschreibung*>& All() { return hvdlg::GaubenBeschreibungen(); }
const GaubenBeschreibung& Of(int32_t id) { return *hvdlg::GaubenBeschreibungVon(id); }

// The object form of the host: its own CGaubeCB, keeping the record as it stood at each SetHandle.
class DormerHost : public CGaubeCB {
public:
    int32_t InitDialogNew(CPreView*, int32_t parts, HWND*, HWND*) override
    {
        log.push_back("InitDialogNew " + std::to_string(parts));
        return 0;
    }
    int32_t ExitDialog(int32_t result) override
    {
        log.push_back("ExitDialog " + std::to_string(result));
        return 1;
    }
    // The record is copied by value, so a later edit or a take-back in the test's own variable
    // does not alter what was kept. A null dormer is logged but adds no entry to handles.
    int32_t SetHandle(GAUBE* dormer) override
    {
        log.push_back("SetHandle");
        if (dormer)
            handles.push_back(*dormer);
        return 1;
    }
    int32_t SelChange(int32_t part, int32_t index) override
    {
        log.push_back("SelChange " + std::to_string(part) + " " + std::to_string(index));
        return 1;
    }
    int32_t QueryTexture(int32_t part) override
    {
        log.push_back("QueryTexture " + std::to_string(part));
        return 1;
    }
    // The pointer array is a member, so the list handed out stays usable after the call returns.
    // The count of 2 is what the tests of the standard look for as an argument of
    // GaubenSchreibeStandard.
    int32_t GetTextures(char*** names, int32_t* count) override
    {
        log.push_back("GetTextures");
        m_pointers = {m_names[0], m_names[1]};
        *names = m_pointers.data();
        *count = 2;
        return 1;
    }
    // The answer comes from a field the test can change: 0 keeps the dialog open on Cancel, 1 lets
    // it end.
    int32_t CanClose() override
    {
        log.push_back("CanClose");
        return canClose;
    }

    // Calls are kept in order, as the method's name and its arguments parted by blanks, so tests
    // compare whole lines such as "SelChange 1 0". Open empties the list once the dialog stands.
    std::vector<std::string> log;
    std::vector<GAUBE> handles;
    int32_t canClose = 1;

private:
    // Arrays instead of literals, because the interface hands out non-const char pointers.
    char m_names[2][16] = {"tuiles", "zinc"};
    std::vector<char*> m_pointers;
};

// A dormer of that kind whose values all differ, in cm; a flat main roof, windows possible.
GAUBE Probe(int32_t kind)
{
    // Value initialisation sets the flags and whatever is not assigned below to zero, which the
    // comparisons of whole records rely on.
    GAUBE g{};
    g.lGaubenArt = kind;
    double GAUBE::*lengths[] = {&GAUBE::dAbstand,          &GAUBE::dHoehe,           &GAUBE::dTraufhoehe,
                                &GAUBE::dUeberstand,       &GAUBE::dOeffnungshoehe,  &GAUBE::dUeberstandUnten,
                                &GAUBE::dTiefe,            &GAUBE::dBreiteOben,      &GAUBE::dUeberstandLinks,
                                &GAUBE::dUeberstandRechts, &GAUBE::dTraufhoeheLinks, &GAUBE::dTraufhoeheRechts,
                                &GAUBE::dStich,            &GAUBE::dWangenbreite,    &GAUBE::dKnickLinks,
                                &GAUBE::dKnickRechts,      &GAUBE::dFensterBreite,   &GAUBE::dFensterHoehe,
                                &GAUBE::dBruestungshoehe};
    // The i-th length becomes 20 + 4i: dAbstand is 20, dTraufhoehe 28, dTiefe 44 and the last,
    // dBruestungshoehe, 92. The order of the array therefore decides the numbers that the tests
    // work with.
    for (size_t i = 0; i < std::size(lengths); ++i)
        g.*lengths[i] = 20 + 4 * static_cast<double>(i);
    g.dBreite = 300;
    // The general, left and right slopes differ, so a dialog that shows or copies the wrong one is
    // noticed.
    g.dNeigung = 31;
    g.dNeigungLinks = 32;
    g.dNeigungRechts = 33;
    // The three thicknesses lie between 0 and 50 cm, the range the dialogs accept, so a test that
    // leaves these fields alone gets no range message.
    g.dWandstaerke = 24;
    g.dDeckungsdicke = 3;
    g.dKonstruktionsdicke = 16;
    g.lFensterAnzahl = 2;
    g.bFensterMoeglich = 1;
    return g;
}

// A test builds a record, calls Open and then works the window. Type only changes the text and
// leaves the change pending; Leave, a check box or OK brings it into the record. The outcome is
// read from the record, from the host's log and handles, and from the library's list of calls.
class GaubenDialoge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here skips the test body, but TearDown still runs; Close copes with
        // that because it returns when there is no dialog.
        ASSERT_TRUE(host.Load()) << host.Error();
        ASSERT_TRUE(roof_test::StartLinkedLibrary());
        // The templates contain a tab control, whose window class has to be registered before a
        // dialog holding one can be created.
        InitCommonControls();
        // The storey starts without a build-up on the heights, so in a test that does not call
        // Storey the fields show the record's heights as they stand.
        environment.SetUp(host.exports, EINHEIT_CM, hvdlg_host::MakeStoreyBlock(0, false));
        // Scripted answers and logged calls are held by the library and not by the fixture, so
        // they would otherwise carry over from one test to the next.
        HvRoofTest_ClearScript();
        HvRoofTest_ClearLog();
    }
    void TearDown() override
    {
        Close();
        // A refusal that was scripted but not asked for, as in the test of OK without the check,
        // must not wait for a later dialog.
        HvRoofTest_ClearScript();
    }
    // Sets the storey the dialogs take their height reference from. The build-up is in metres:
    // 0.15 shows as 15 cm on the heights. The tests call it before Open, so the first fill of the
    // fields already follows it.
    void Storey(float buildUp, bool fromFloor)
    {
        GESCHOSSINFO& info = GetHvDlgApp()->m_geschossInfo;
        info.fFussbodenaufbau = buildUp;
        // Just the one bit changes; the storey's other flags keep their values.
        info.lFlags = fromFloor ? (info.lFlags | kGeschossAbOKRohdecke) : (info.lFlags & ~kGeschossAbOKRohdecke);
    }
    bool StoreyFlag() const { return GetHvDlgApp()->m_geschossInfo.lFlags & kGeschossAbOKRohdecke; }

    // A dialog still open is cancelled, so that its host connection ends as it would.
    void Close()
    {
        // Without a window there is nothing to cancel or destroy. The object then stays until the
        // next Open replaces it or the fixture goes.
        if (!dialog || !dialog->m_hWnd)
            return;
        // A dialog that has ended is no longer visible, so the cancel is sent just to one still on
        // screen; otherwise its end could be reported to the host twice.
        if (dialog->IsWindowVisible()) {
            // A test may have left the host refusing to close, which would veto this cancel.
            cb.canClose = 1;
            ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
            driver.RunUntilIdle();
        }
        dialog->ShowWindow(SW_HIDE);
        // The window goes before the object. A CWnd deleted with a live window has to destroy it
        // from its destructor, when the overrides of the derived class no longer apply.
        dialog->DestroyWindow();
        dialog.reset();
    }
    // Builds the dialog of that id through the library's factory and opens it modeless.
    CGaubeBasisDlg& Open(int32_t id, GAUBE& record, int32_t unit = EINHEIT_CM, int32_t noWindows = 0)
    {
        // Switches MFC to the library's module state until the function returns, so that Create
        // looks for the template among the library's resources.
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::GaubenDialogFabrik* factory = hvdlg::FindeGaubenDialog(id);
        EXPECT_NE(factory, nullptr) << id;
        // The factory returns an owning pointer to a more general type. Releasing it and casting
        // moves the ownership to the fixture; the cast holds because the ids passed here are those
        // of dormer dialogs.
        dialog.reset(static_cast<CGaubeBasisDlg*>((*factory)(nullptr, unit, &record, &cb, 0, noWindows, 0).release()));
        // Modeless creation returns at once, so the test keeps control and can work the window
        // step by step.
        EXPECT_TRUE(dialog->Create(static_cast<UINT>(id), nullptr)) << id;
        dialog->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        // The callbacks of the opening itself are dropped, so the tests see just what their own
        // actions cause. The library's list of calls and the message boxes are not reset here.
        cb.log.clear();
        cb.handles.clear();
        return *dialog;
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
    std::string Text(int id) const
    {
        char text[256] = "";
        ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
        return text;
    }
    // Text that does not begin with a number reads as 0, so a check against 0 alone would not tell
    // an empty field from a zero.
    double Number(int id) const { return std::atof(Text(id).c_str()); }
    // The field takes the focus first, so that moving on later counts as leaving it. If another
    // field had a pending change, this move of the focus already applies that one. Typing the
    // value already shown counts as a change too.
    void Type(int id, const std::string& text)
    {
        ::SetFocus(Item(id));
        ::SetWindowTextA(Item(id), text.c_str());
        driver.RunUntilIdle();
    }
    // The person leaves the field for the OK button (without pressing it).
    void Leave()
    {
        ::SetFocus(Item(IDOK));
        // Whatever the move of the focus set off is finished before returning, so record, host log
        // and message boxes can be checked straight away.
        driver.RunUntilIdle();
    }
    // Goes through the driver as a press on the control itself, in contrast to Command, which just
    // sends the notification.
    void Click(int id)
    {
        driver.Click(Item(id));
        driver.RunUntilIdle();
    }
    // Sends the button's notification to the dialog directly and leaves the focus where it is. A
    // field typed before is therefore not left, and its change stays pending.
    void Command(int id)
    {
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
        driver.RunUntilIdle();
    }
    bool Checked(int id) const { return ::IsDlgButtonChecked(dialog->m_hWnd, id) == BST_CHECKED; }
    // Counts the calls logged since the last HvRoofTest_ClearLog. Open does not clear that log, so
    // in a loop the count runs on across dialogs.
    int Calls(const char* name) const
    {
        int n = 0;
        for (int i = 0; i < HvRoofTest_CallCount(); ++i)
            n += std::string(HvRoofTest_CallName(i)) == name;
        return n;
    }
    // The number grows over the whole test, so tests that open several dialogs compare with the
    // count taken before the action.
    size_t Boxes() const { return driver.MessageBoxes().size(); }

    // Members are destroyed in reverse order: the dialog goes first, while the host object it
    // calls, the driver and the environment still exist.
    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    DormerHost cb;
    std::unique_ptr<CGaubeBasisDlg> dialog;
};

// Prints at most six significant digits without trailing zeros, so 21.0 gives "21". The tests use
// it both to type a value and to compare with the text a field shows.
std::string Whole(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// ---- The record, over every dialog -------------------------------------------------------------

TEST_F(GaubenDialoge, EveryFieldShowsItsRecordFieldAndWritesItBack)
{
    for (const GaubenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        GAUBE record = Probe(d->gaubenArt);
        Open(d->dialogId, record);
        // Taken after the opening, so that anything the opening itself writes into the record is
        // not mistaken for the effect of an edit.
        GAUBE expected = record;
        // Typed without leaving a field, then OK: one apply, without the library's check.
        ::SetFocus(Item(IDOK));
        for (const GaubenFeld& f : d->felder) {
            SCOPED_TRACE(f.control);
            if (f.anzahl) {
                // The count comes from Probe, which sets two windows. Counts are integers in the
                // record and so are reached through a member pointer of their own.
                EXPECT_EQ(Text(f.control), "2");
                ::SetDlgItemTextA(dialog->m_hWnd, f.control, "3");
                expected.*f.anzahl = 3;
                continue;
            }
            if (!f.feld)
                continue;  // the ridge height is worked out
            EXPECT_NEAR(Number(f.control), record.*f.feld, 1e-4) << "the first of its fields";
            // One more than shown is a change in any field and keeps the thicknesses in range: the
            // wall goes from 24 to 25, the covering from 3 to 4.
            const double typed = record.*f.feld + 1;
            ::SetDlgItemTextA(dialog->m_hWnd, f.control, Whole(typed).c_str());
            // One control may feed two record fields, such as left and right. It shows the first,
            // and the typed value is expected in both.
            expected.*f.feld = typed;
            if (f.zweitesFeld)
                expected.*f.zweitesFeld = typed;
        }
        for (const GaubenKontrollkaestchen& k : d->kaestchen) {
            EXPECT_EQ(Checked(k.control), record.*k.feld > 0) << k.control;
            ::CheckDlgButton(dialog->m_hWnd, k.control, BST_CHECKED);
            // Setting a box by CheckDlgButton raises no click notification, so the box's own apply
            // does not run and OK has to collect the state.
            expected.*k.feld = 1;
        }
        // The typed depth is 45 and the distance went from 20 to 21, so the depth ends at 45 - 1 =
        // 44. The typed eaves height adds nothing, because Probe's main roof is flat.
        if (d->gaubenArt == 8)
            expected.dTiefe -= 1;  // the loggia moved one further: its inner end stays
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        driver.RunUntilIdle();
        // Comparing the whole record also covers the fields for which the dialog has no control.
        EXPECT_TRUE(record == expected) << "fields the dialog does not show travel unchanged";
        EXPECT_EQ(Calls("bGaubenFehler"), 0) << "OK applies without the check";
        // A single SetHandle shows that all the edits went over in one apply.
        EXPECT_EQ(cb.log, (std::vector<std::string>{"SetHandle", "ExitDialog 1"}));
        Close();
    }
}

TEST_F(GaubenDialoge, FlagsCountWhenAboveZeroAndAreWrittenAsOne)
{
    // The three values test both sides of the rule for flags: 2 and 7 are above zero and read as
    // set, -1 is not zero and still reads as clear.
    GAUBE record = Probe(2);
    record.bAufgesetzt = 2;
    record.bRinne = -1;
    record.bRaumdeckeVerbinden = 7;
    Open(IDD_GAUBE_SATTEL, record);
    EXPECT_TRUE(Checked(IDC_GB_AUFGESETZT));
    EXPECT_FALSE(Checked(IDC_GB_RINNE));
    EXPECT_TRUE(Checked(IDC_GB_RAUMDECKE));
    // Clicking one box applies the whole dialog, so the flags of the untouched boxes are rewritten
    // from what is shown: 2 and 7 become 1, -1 becomes 0.
    Click(IDC_GB_WIE_HAUPTDACH);
    EXPECT_EQ(record.bAufgesetzt, 1);
    EXPECT_EQ(record.bRinne, 0);
    EXPECT_EQ(record.bRaumdeckeVerbinden, 1);
    EXPECT_EQ(record.bWerteWieHauptdach, 1);
    EXPECT_EQ(Calls("bGaubenFehler"), 0) << "this box applies without the check";
}

TEST_F(GaubenDialoge, ValuesAFloatCannotHoldAreReadAsZeroAndNeverWrittenBack)
{
    GAUBE record = Probe(3);
    // Three ways to miss the range of a float: not a number, infinite, and finite but far above
    // its largest value of about 3.4e38.
    record.dAbstand = std::nan("");
    record.dUeberstand = HUGE_VAL;
    record.dBruestungshoehe = 1e300;
    Open(IDD_GAUBE_DREIECK, record);
    EXPECT_EQ(Text(IDC_GB_ABSTAND), "0");
    EXPECT_EQ(Text(IDC_GB_UEBERSTAND), "0");
    // An edit in an unrelated field is enough, because an apply reads all the fields. The zeros
    // shown then replace the three unusable values.
    Type(IDC_GB_WANDSTAERKE, "10");
    Leave();
    for (double value : {record.dAbstand, record.dUeberstand, record.dBruestungshoehe})
        EXPECT_TRUE(std::isfinite(value)) << value;
    EXPECT_EQ(record.dWandstaerke, 10);
}

TEST_F(GaubenDialoge, ValuesShowInTheDialogUnit)
{
    struct Case {
        int32_t unit;
        const char* name;
        double factor;  // cm to the unit
    };
    // The factor turns the record's centimetres into the unit shown: a width of 300 reads 3000 in
    // mm, 3 in m and about 9.84 in ft.
    const Case cases[] = {{EINHEIT_MM, "mm", 10}, {EINHEIT_M, "m", 0.01}, {EINHEIT_FT, "ft", 1 / 30.48},
                          {9, "cm", 1}};  // an unknown unit: the labels keep "cm", no conversion
    for (const GaubenBeschreibung* d : All())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(d->dialogId) + " " + c.name);
            GAUBE record = Probe(d->gaubenArt);
            Open(d->dialogId, record, c.unit);
            for (const GaubenFeld& f : d->felder) {
                // Only lengths have a unit label that follows the dialog unit, so the labels of
                // other values are left out of the comparison.
                if (f.einheit && f.art == GaubenWertArt::Laenge)
                    EXPECT_EQ(Text(f.einheit), c.name) << f.einheit;
                if (!f.feld)
                    continue;
                // Slopes are shown as they are stored, whatever the unit.
                const double shown = f.art == GaubenWertArt::Laenge ? record.*f.feld * c.factor : record.*f.feld;
                // The tolerance grows with the value, since the text has limited digits: 3 for a
                // width of 3000 mm, but still 0.001 for values below 1.
                EXPECT_NEAR(Number(f.control), shown, 1e-3 * std::max(1.0, shown)) << f.control;
            }
            Close();
        }
}

TEST_F(GaubenDialoge, CountsAndSlopesArePlainNumbersInFeet)
{
    GAUBE record = Probe(4);
    record.lFensterAnzahl = 3;
    record.dNeigungLinks = record.dNeigungRechts = 60;
    Open(IDD_GAUBE_TRAPEZ, record, EINHEIT_FT);
    EXPECT_EQ(Text(IDC_GB_FENSTER_ANZAHL), "3");
    EXPECT_EQ(Text(IDC_GB_WANGEN_NEIGUNG), "60");
    // Retyping the same numbers still marks a change, so the apply sends them through the
    // conversion code. Were they treated as lengths in feet, 3 and 60 would come back about thirty
    // times as large.
    Type(IDC_GB_FENSTER_ANZAHL, "3");
    Type(IDC_GB_WANGEN_NEIGUNG, "60");
    Leave();
    EXPECT_EQ(record.lFensterAnzahl, 3);
    EXPECT_EQ(record.dNeigungLinks, 60);
    EXPECT_EQ(record.dNeigungRechts, 60);
    // The width passes through rounded text in feet, about 9.84, so it is compared with a
    // tolerance where the slopes are compared exactly.
    EXPECT_NEAR(record.dBreite, 300, 1e-3) << "lengths went to cm and back";
}

TEST_F(GaubenDialoge, AFieldNoDialogOfTheKindShowsSurvivesARefusal)
{
    // One scripted answer serves one call: the first check is refused, and the second one below
    // goes through without further scripting.
    HvRoofTest_ScriptAnswer("bGaubenFehler", 1);
    GAUBE record = Probe(2);
    // This value has more digits than a float can hold, so the exact comparison at the end would
    // fail if it had travelled through a field.
    record.dStich = 123.456789;
    const GAUBE before = record;
    Open(IDD_GAUBE_SATTEL, record);
    // The answer has to be queued before the field is left, because the message box waits for it
    // while the apply is still running.
    driver.AnswerMessageBox(IDOK);
    Type(IDC_GB_ABSTAND, "77");
    Leave();
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_TRUE(record == before);
    Type(IDC_GB_ABSTAND, "78");
    Leave();
    EXPECT_EQ(record.dStich, 123.456789);
    EXPECT_EQ(record.dAbstand, 78);
}

// ---- The frame -------------------------------------------------------------------------------------

TEST_F(GaubenDialoge, ARefusedChangeIsShownAndTakenBack)
{
    GAUBE record = Probe(3);
    const GAUBE before = record;
    Open(IDD_GAUBE_DREIECK, record);
    // Scripted after the opening, so the refusal is there for the check that leaving the field
    // sets off.
    HvRoofTest_ScriptAnswer("bGaubenFehler", 1);
    driver.AnswerMessageBox(IDOK);
    Type(IDC_GB_ABSTAND, "99");
    Leave();
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Lucarne triangulaire");
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Valeurs de lucarne refusées.");
    // The mask cuts the icon out of the type, which also carries the buttons.
    EXPECT_EQ(driver.MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(record == before);
    ASSERT_EQ(cb.handles.size(), 1u) << "the refused state never reaches the host";
    // The host is still told once after a refusal, with the restored values, so what it shows
    // agrees with the record again.
    EXPECT_TRUE(cb.handles[0] == before);
    // The field is refilled from the restored record, so 99 gives way to 20.
    EXPECT_EQ(Text(IDC_GB_ABSTAND), Whole(before.dAbstand));
    // An accepted change: backed up, checked with the kind's name, then shown to the host.
    cb.handles.clear();
    // With the log emptied the check is call number 0, which the lookup of its argument below
    // depends on.
    HvRoofTest_ClearLog();
    Type(IDC_GB_ABSTAND, "98");
    Leave();
    EXPECT_EQ(record.dAbstand, 98);
    ASSERT_EQ(Calls("bGaubenFehler"), 1);
    EXPECT_EQ(HvRoofTest_CallArgument(0, 1), IDS_GAUBE_DREIECK);
    EXPECT_EQ(cb.handles.size(), 1u);
}

TEST_F(GaubenDialoge, UnreadableTextAndThicknessesOutOfRangeApplyNothing)
{
    struct Case {
        int field;
        std::string typed;
        int32_t unit;
        std::string message;
    };
    // The limits are 0 and 50 cm for the three thicknesses, and the message states them in the
    // dialog's unit: in metres 0.6 is refused and the upper limit reads 0.5. The distance has no
    // such limit here; its text just cannot be read as a number.
    const Case cases[] = {
        {IDC_GB_ABSTAND, "abc", EINHEIT_CM, "Saisie non autorisée."},
        {IDC_GB_WANDSTAERKE, "60", EINHEIT_CM, "La valeur saisie doit être comprise entre 0 et 50."},
        {IDC_GB_KONSTRUKTION, "-1", EINHEIT_CM, "La valeur saisie doit être comprise entre 0 et 50."},
        {IDC_GB_DECKUNG, "0.6", EINHEIT_M, "La valeur saisie doit être comprise entre 0 et 0.5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GAUBE record = Probe(3);
        const GAUBE before = record;
        Open(IDD_GAUBE_DREIECK, record, c.unit);
        // Message boxes are counted over the whole test, so this round looks for one more than
        // before.
        const size_t shown = Boxes();
        driver.AnswerMessageBox(IDOK);
        Type(c.field, c.typed);
        Leave();
        ASSERT_EQ(Boxes(), shown + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, c.message);
        EXPECT_EQ(::GetFocus(), Item(c.field)) << "the field keeps the focus";
        // The text is turned down before anything is written, so there is no restored state to
        // send and the host hears nothing.
        EXPECT_TRUE(record == before);
        EXPECT_EQ(cb.handles.size(), 0u);
        Close();
    }
    GAUBE record = Probe(3);
    Open(IDD_GAUBE_DREIECK, record);
    const size_t shown = Boxes();
    // The upper limit itself is allowed: 50 passes without a message.
    Type(IDC_GB_WANDSTAERKE, "50");
    Leave();
    EXPECT_EQ(Boxes(), shown);
    EXPECT_EQ(record.dWandstaerke, 50);
}

TEST_F(GaubenDialoge, TheNoWindowArgumentHidesTheWindowPartAtOpening)
{
    for (const GaubenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        GAUBE record = Probe(d->gaubenArt);
        Open(d->dialogId, record, EINHEIT_CM, 1);
        // The opening writes the argument into the record: Probe's 1 becomes 0 for the kinds that
        // have windows and stays 1 for the loggia.
        EXPECT_EQ(record.bFensterMoeglich, d->gaubenArt == 8 ? 1 : 0) << "the loggia has no window part";
        for (int id : d->fensterGruppe)
            EXPECT_FALSE(::IsWindowVisible(Item(id))) << id;
        for (int id : d->fensterFelder)
            EXPECT_FALSE(::IsWindowEnabled(Item(id))) << id;
        EXPECT_TRUE(::IsWindowVisible(Item(IDC_GB_ABSTAND)));
        Close();
    }
    // Without the argument the fields follow the record.
    GAUBE record = Probe(1);
    // Here the record alone says that no window is possible. The fields then stay visible and are
    // merely greyed, while the argument also hides them.
    record.bFensterMoeglich = 0;
    // A 2 instead of a 1 shows that this lock, too, counts when it is above zero.
    record.bAufgesetztGesperrt = 2;
    Open(IDD_GAUBE_SCHLEPP, record);
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_GB_FENSTER_BREITE)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_GB_FENSTER_BREITE)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_GB_AUFGESETZT)));
}

TEST_F(GaubenDialoge, CancelDropsAPendingChangeAndOkAppliesItUnchecked)
{
    GAUBE record = Probe(3);
    Open(IDD_GAUBE_DREIECK, record);
    Type(IDC_GB_ABSTAND, "50");
    Leave();
    // The state after the last field that was left; the cancel below must come back to exactly
    // this, keeping the 50.
    const GAUBE applied = record;
    Type(IDC_GB_UEBERSTAND, "51");
    // With the host refusing, the first cancel must leave the dialog open; the second one, sent
    // after the host agrees, ends it.
    cb.canClose = 0;
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    driver.RunUntilIdle();
    EXPECT_TRUE(dialog->IsWindowVisible()) << "the host kept it open";
    cb.canClose = 1;
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    driver.RunUntilIdle();
    // The overhang of 51 was typed but its field not left, so it never reached the record.
    EXPECT_TRUE(record == applied);
    EXPECT_EQ(cb.log.back(), "ExitDialog 0");
    Close();

    GAUBE second = Probe(3);
    HvRoofTest_ScriptAnswer("bGaubenFehler", 1);  // would refuse: OK does not ask
    Open(IDD_GAUBE_DREIECK, second);
    Type(IDC_GB_UEBERSTAND, "51");
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    driver.RunUntilIdle();
    // The same pending text that Cancel drops is written by OK, although the field was not left.
    EXPECT_EQ(second.dUeberstand, 51);
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(cb.log.back(), "ExitDialog 1");
}

// ---- The triangular dormer -----------------------------------------------------------------------

TEST_F(GaubenDialoge, TheRidgeHeightTurnsTheSlopeAndTheWidthKeepsIt)
{
    GAUBE record = Probe(3);
    record.dOeffnungshoehe = 100;
    record.dBreite = 200;
    record.dNeigungLinks = record.dNeigungRechts = 30;
    Open(IDD_GAUBE_DREIECK, record);
    // The ridge height is the opening height plus tan(slope) times half the width: 100 + 0.577 *
    // 100, about 157.7. It is shown but has no field of its own in the record.
    EXPECT_NEAR(Number(IDC_GB_FIRSTHOEHE), 100 + std::tan(30 * M_PI / 180) * 100, 1e-3);
    // Typed backwards through the same formula: 200 - 100 = 100 over half a width of 100 gives a
    // slope of 45 degrees, written to both sides.
    Type(IDC_GB_FIRSTHOEHE, "200");
    Leave();
    EXPECT_EQ(Text(IDC_GB_FRONT_NEIGUNG), "45");
    EXPECT_NEAR(record.dNeigungLinks, 45, 1e-5);
    EXPECT_EQ(record.dNeigungRechts, record.dNeigungLinks);
    // The width changes the ridge and not the slope: 100 + tan(45) * 150 = 250.
    Type(IDC_GB_BREITE, "300");
    Leave();
    EXPECT_NEAR(record.dNeigungLinks, 45, 1e-5);
    EXPECT_NEAR(Number(IDC_GB_FIRSTHOEHE), 250, 1e-3);

    // "Par défaut" hands the shown ridge height to the library, in the dialog unit.
    Command(IDC_GB_PAR_DEFAUT);
    // The button's call is the newest one in the log, so its index is the count less one and the
    // earlier checks need not be cleared.
    const int call = HvRoofTest_CallCount() - 1;
    ASSERT_EQ(std::string(HvRoofTest_CallName(call)), "GaubenSchreibeStandard");
    EXPECT_NEAR(HvRoofTest_CallArgument(call, 3), 250, 1e-3);
    EXPECT_EQ(HvRoofTest_CallArgument(call, 2), 2) << "the host's textures";
    EXPECT_EQ(link.Notices().back().kind, "standard");
}

TEST_F(GaubenDialoge, TheFloorBuildUpIsShownOnTheHeightsAndNeverStored)
{
    // 0.15 m, so the heights show 15 cm more than the record holds.
    Storey(0.15f, true);
    GAUBE record = Probe(3);
    record.dOeffnungshoehe = 100;
    record.dBruestungshoehe = 80;
    Open(IDD_GAUBE_DREIECK, record);
    EXPECT_TRUE(Checked(IDC_GB_HOEHENBEZUG));
    EXPECT_NEAR(Number(IDC_GB_OEFFNUNGSHOEHE), 115, 1e-3);
    EXPECT_NEAR(Number(IDC_GB_BRUESTUNG), 95, 1e-3);
    // Any apply reads the height fields back as well. The 15 cm must come off again, or 100 would
    // turn into 115 here and grow with each further apply.
    Type(IDC_GB_ABSTAND, "40");
    Leave();
    EXPECT_NEAR(record.dOeffnungshoehe, 100, 1e-4);
    EXPECT_NEAR(record.dBruestungshoehe, 80, 1e-4);

    const std::vector<int> heights{IDC_GB_OEFFNUNGSHOEHE, IDC_GB_BRUESTUNG, IDC_GB_FIRSTHOEHE};
    // The texts are kept, not the numbers, so switching the reference off and on again must
    // restore the fields to the last digit.
    std::vector<std::string> shown;
    for (int id : heights)
        shown.push_back(Text(id));
    Click(IDC_GB_HOEHENBEZUG);
    // The box belongs to the storey and not to the dormer: the click turns the storey's flag and
    // refills the fields.
    EXPECT_FALSE(StoreyFlag());
    EXPECT_FALSE(Checked(IDC_GB_HOEHENBEZUG));
    EXPECT_NEAR(Number(IDC_GB_OEFFNUNGSHOEHE), 100, 1e-3);
    EXPECT_NEAR(record.dOeffnungshoehe, 100, 1e-4) << "the record is not touched";
    Click(IDC_GB_HOEHENBEZUG);
    EXPECT_TRUE(StoreyFlag());
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_EQ(Text(heights[i]), shown[i]) << heights[i];
}

// ---- The six other dormers -----------------------------------------------------------------------

TEST_F(GaubenDialoge, OneFrontValueFeedsBothSides)
{
    for (int32_t id : {IDD_GAUBE_SATTEL, IDD_GAUBE_WALM}) {
        SCOPED_TRACE(id);
        // Probe gives 52 and 56 for the side overhangs, 60 and 64 for the side eaves heights, 32
        // and 33 for the side slopes.
        GAUBE record = Probe(Of(id).gaubenArt);  // left and right differ
        const GAUBE before = record;
        Open(id, record);
        EXPECT_EQ(Text(IDC_GB_FRONT_UEBERSTAND), Whole(before.dUeberstandLinks));
        EXPECT_EQ(Text(IDC_GB_FRONT_TRAUFHOEHE), Whole(before.dTraufhoeheLinks));
        EXPECT_EQ(Text(IDC_GB_FRONT_NEIGUNG), Whole(before.dNeigungLinks));
        // Changing an unrelated field is enough to even out the sides, since the apply writes the
        // shown left values to both: the right ones become 52, 60 and 32.
        Type(IDC_GB_ABSTAND, "41");
        Leave();
        EXPECT_EQ(record.dUeberstandRechts, before.dUeberstandLinks);
        EXPECT_EQ(record.dTraufhoeheRechts, before.dTraufhoeheLinks);
        EXPECT_EQ(record.dNeigungRechts, before.dNeigungLinks);
        Close();
    }
}

TEST_F(GaubenDialoge, TheHippedDormersTwoEavesHeightsCarryTheBuildUp)
{
    // 0.2 m adds 20 cm to both eaves heights: 28 shows as 48 and 60 as 80.
    Storey(0.2f, true);
    GAUBE record = Probe(5);
    const GAUBE before = record;
    Open(IDD_GAUBE_WALM, record);
    EXPECT_NEAR(Number(IDC_GB_TRAUFHOEHE), before.dTraufhoehe + 20, 1e-3);
    EXPECT_NEAR(Number(IDC_GB_FRONT_TRAUFHOEHE), before.dTraufhoeheLinks + 20, 1e-3);
    Click(IDC_GB_HOEHENBEZUG);
    EXPECT_NEAR(Number(IDC_GB_TRAUFHOEHE), before.dTraufhoehe, 1e-3);
    EXPECT_NEAR(Number(IDC_GB_FRONT_TRAUFHOEHE), before.dTraufhoeheLinks, 1e-3);
    EXPECT_NEAR(Number(IDC_GB_ABSTAND), before.dAbstand, 1e-3) << "other lengths do not move";
    Click(IDC_GB_HOEHENBEZUG);
    // Typed is 28 + 20 + 5 = 53; without the build-up 33 is stored.
    Type(IDC_GB_TRAUFHOEHE, Whole(before.dTraufhoehe + 20 + 5));
    Leave();
    EXPECT_NEAR(record.dTraufhoehe, before.dTraufhoehe + 5, 1e-4);
    EXPECT_NEAR(record.dTraufhoeheLinks, before.dTraufhoeheLinks, 1e-4);
    // The right side takes the value shown for the left, so it ends at 60 and not at Probe's 64.
    EXPECT_NEAR(record.dTraufhoeheRechts, before.dTraufhoeheLinks, 1e-4);
}

TEST_F(GaubenDialoge, CheckBoxesApplyWithOrWithoutTheCheckByKind)
{
    struct Case {
        int32_t id;
        int box;
        int checks;  // bGaubenFehler calls of the click
        bool pending;  // a change is left for the next field
    };
    const Case cases[] = {
        {IDD_GAUBE_SCHLEPP, IDC_GB_TRANSPARENT, 1, false},  {IDD_GAUBE_SATTEL, IDC_GB_TRANSPARENT, 1, false},
        {IDD_GAUBE_TRAPEZ, IDC_GB_TRANSPARENT, 1, false},   {IDD_GAUBE_WALM, IDC_GB_TRANSPARENT, 1, false},
        {IDD_GAUBE_TONNE, IDC_GB_TRANSPARENT, 1, false},    {IDD_GAUBE_GESCHWUNGEN, IDC_GB_TRANSPARENT, 0, false},
        {IDD_GAUBE_DREIECK, IDC_GB_TRANSPARENT, 1, false},  {IDD_GAUBE_SCHLEPP, IDC_GB_RINNE, 1, false},
        {IDD_GAUBE_TRAPEZ, IDC_GB_WANGEN_SENKRECHT, 0, true}, {IDD_GAUBE_GESCHWUNGEN, IDC_GB_WANGEN_SENKRECHT, 0, true},
        {IDD_GAUBE_TONNE, IDC_GB_BOGENVERKLEIDUNG, 0, false}, {IDD_GAUBE_TRAPEZ, IDC_GB_WIE_HAUPTDACH_2, 0, false},
        {IDD_GAUBE_DREIECK, IDC_GB_MIT_FENSTER, 0, false},  {IDD_DACH_LOGGIA, IDC_GB_WIE_HAUPTDACH, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " box " + std::to_string(c.box));
        GAUBE record = Probe(Of(c.id).gaubenArt);
        Open(c.id, record);
        // Taken after the opening and before the click, so the flag is compared with what the box
        // showed.
        const GAUBE before = record;
        HvRoofTest_ClearLog();
        Click(c.box);
        EXPECT_EQ(Calls("bGaubenFehler"), c.checks);
        // The click must turn the flag over: above zero becomes 0, anything else becomes 1.
        for (const GaubenKontrollkaestchen& k : Of(c.id).kaestchen)
            if (k.control == c.box)
                EXPECT_EQ(record.*k.feld, before.*k.feld > 0 ? 0 : 1);
        Leave();  // from the box: only a pending change is checked now
        EXPECT_EQ(Calls("bGaubenFehler"), c.checks);
        // Puts the same text back. That still counts as a change, so the next Leave has something
        // to check whatever the box did.
        Type(IDC_GB_ABSTAND, Text(IDC_GB_ABSTAND));
        HvRoofTest_ClearLog();
        Leave();
        EXPECT_EQ(Calls("bGaubenFehler"), 1) << "a typed change is checked";
        Close();
    }
}

TEST_F(GaubenDialoge, TheBarrelRoofNeverStoresAMissingCovering)
{
    GAUBE record = Probe(6);
    Open(IDD_GAUBE_TONNE, record);
    // A covering of 0 passes the range check but is raised to 1 cm on its way into the record, and
    // the field is refilled with it.
    Type(IDC_GB_DECKUNG, "0");
    Leave();
    EXPECT_EQ(record.dDeckungsdicke, 1.0);
    EXPECT_EQ(Text(IDC_GB_DECKUNG), "1");
    ASSERT_FALSE(cb.handles.empty());
    EXPECT_EQ(cb.handles.back().dDeckungsdicke, 1.0) << "the host never sees the thinner covering";
    // Its second texture part is the arch trim.
    ::SendMessageA(Item(IDC_GB_TEXTUR_BOGEN), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    ::SendMessageA(Item(IDC_GB_TEXTUR_BOGEN), CB_SETCURSEL, 0, 0);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GB_TEXTUR_BOGEN, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(IDC_GB_TEXTUR_BOGEN)));
    // CB_SETCURSEL raises no CBN_SELCHANGE of its own, so the notification above had to be sent by
    // hand. The button beside the list then asks for the texture of the same part.
    Command(IDC_GB_TEXTUR_BOGEN_KNOPF);
    // Part 1, entry 0: the host gets the number of the part and the index chosen in its list.
    EXPECT_EQ(std::count(cb.log.begin(), cb.log.end(), "SelChange 1 0"), 1);
    EXPECT_EQ(std::count(cb.log.begin(), cb.log.end(), "QueryTexture 1"), 1);
    // The others store a covering of 0 as it is.
    Close();
    GAUBE gable = Probe(2);
    Open(IDD_GAUBE_SATTEL, gable);
    Type(IDC_GB_DECKUNG, "0");
    Leave();
    EXPECT_EQ(gable.dDeckungsdicke, 0);
}

TEST_F(GaubenDialoge, TheStandardOfTheOtherKindsCarriesNoValue)
{
    for (const GaubenBeschreibung* d : All()) {
        // The triangular dormer is left out because it passes its ridge height as that argument.
        if (d->dialogId == IDD_GAUBE_DREIECK)
            continue;
        SCOPED_TRACE(d->dialogId);
        GAUBE record = Probe(d->gaubenArt);
        Open(d->dialogId, record);
        Type(IDC_GB_ABSTAND, "61");  // typed, not applied: the standard is the record as applied
        // Sent with Command so that the focus stays in the distance field. A real change of focus
        // would apply the 61 first.
        Command(IDC_GB_PAR_DEFAUT);
        const int call = HvRoofTest_CallCount() - 1;
        ASSERT_EQ(std::string(HvRoofTest_CallName(call)), "GaubenSchreibeStandard");
        EXPECT_EQ(HvRoofTest_CallArgument(call, 3), 0);
        // The distance is still Probe's 20.
        EXPECT_NE(record.dAbstand, 61);
        Close();
    }
}

// ---- The roof loggia ---------------------------------------------------------------------------------

TEST_F(GaubenDialoge, TheLoggiaFollowsTheSlopeOfTheMainRoof)
{
    struct Case {
        const char* name;
        double slope;
        std::vector<std::pair<int, double>> changes;  // added to the shown value, in one apply
        double depth, eaves, distance;  // expected changes of the record
    };
    // The depth changes by the eaves change over tan(slope), less the change of distance. At 45
    // degrees the tangent is 1, so eaves +50 with distance +20 gives 50 - 20 = 30. At 0 and 90
    // degrees that link is dropped, and eaves and depth each move alone.
    const Case cases[] = {
        {"eaves +50", 45, {{IDC_GB_LOGGIA_TRAUFHOEHE, 50}}, 50, 50, 0},
        {"depth +30", 45, {{IDC_GB_TIEFE, 30}}, 30, 30, 0},
        {"distance +20", 45, {{IDC_GB_ABSTAND, 20}}, -20, 0, 20},
        {"distance and eaves", 45, {{IDC_GB_ABSTAND, 20}, {IDC_GB_LOGGIA_TRAUFHOEHE, 50}}, 30, 50, 20},
        {"flat roof, eaves", 0, {{IDC_GB_LOGGIA_TRAUFHOEHE, 50}}, 0, 50, 0},
        {"flat roof, depth", 0, {{IDC_GB_TIEFE, 30}}, 30, 0, 0},
        {"vertical roof, eaves", 90, {{IDC_GB_LOGGIA_TRAUFHOEHE, 50}}, 0, 50, 0},
        {"vertical roof, depth", 90, {{IDC_GB_TIEFE, 30}}, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAUBE record = Probe(8);
        record.dDachneigung = c.slope;
        const GAUBE before = record;
        Open(IDD_DACH_LOGGIA, record);
        ::SetFocus(Item(c.changes.front().first));
        // The texts are set without moving the focus, so several changes are pending together and
        // one Leave applies them in a single step.
        for (const auto& [field, change] : c.changes)
            ::SetDlgItemTextA(dialog->m_hWnd, field, Whole(Number(field) + change).c_str());
        Leave();
        // With the distance alone at 45 degrees, 20 becomes 40 and the depth goes from 44 to 24,
        // so the inner end stays in place.
        EXPECT_NEAR(record.dTiefe, before.dTiefe + c.depth, 1e-3);
        EXPECT_NEAR(record.dTraufhoehe, before.dTraufhoehe + c.eaves, 1e-3);
        EXPECT_NEAR(record.dAbstand, before.dAbstand + c.distance, 1e-3);
        // The worked-out values must also appear in the fields, or the next apply would read the
        // old ones back.
        EXPECT_NEAR(Number(IDC_GB_TIEFE), record.dTiefe, 1e-3);
        EXPECT_NEAR(Number(IDC_GB_LOGGIA_TRAUFHOEHE), record.dTraufhoehe, 1e-3);
        // Guards the limiting slopes, where dividing by the tangent could give an infinite value.
        EXPECT_TRUE(std::isfinite(record.dTiefe) && std::isfinite(record.dTraufhoehe));
        Close();
    }
}

TEST_F(GaubenDialoge, TheLoggiasDepthUsesTheEavesHeightWithoutTheBuildUp)
{
    Storey(0.15f, true);
    GAUBE record = Probe(8);
    record.dDachneigung = 45;
    const GAUBE before = record;
    Open(IDD_DACH_LOGGIA, record);
    EXPECT_NEAR(Number(IDC_GB_LOGGIA_TRAUFHOEHE), before.dTraufhoehe + 15, 1e-3);
    EXPECT_NEAR(Number(IDC_GB_OEFFNUNGSHOEHE), before.dOeffnungshoehe + 15, 1e-3);
    // Typed is 28 + 15 + 10 = 53, so 38 is stored and at 45 degrees the depth gains 10, from 44 to
    // 54. Comparing the shown height with the stored one would give 25 instead.
    Type(IDC_GB_LOGGIA_TRAUFHOEHE, Whole(before.dTraufhoehe + 15 + 10));
    Leave();
    EXPECT_NEAR(record.dTraufhoehe, before.dTraufhoehe + 10, 1e-3);
    EXPECT_NEAR(record.dTiefe, before.dTiefe + 10, 1e-3);
}

TEST_F(GaubenDialoge, ARefusedLoggiaKeepsOnlyTheTypedEavesHeight)
{
    GAUBE record = Probe(8);
    record.dDachneigung = 45;
    const GAUBE before = record;
    Open(IDD_DACH_LOGGIA, record);
    HvRoofTest_ScriptAnswer("bGaubenFehler", 1);
    driver.AnswerMessageBox(IDOK);
    ::SetFocus(Item(IDOK));
    ::SetDlgItemTextA(dialog->m_hWnd, IDC_GB_LOGGIA_TRAUFHOEHE, Whole(before.dTraufhoehe + 50).c_str());
    ::SetDlgItemTextA(dialog->m_hWnd, IDC_GB_BREITE, "250");
    // The same distance typed again puts the focus in a field, so that leaving it applies the
    // eaves height and width set above as well.
    Type(IDC_GB_ABSTAND, Whole(before.dAbstand));
    Leave();
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(Text(IDC_GB_BREITE), Whole(before.dBreite));
    EXPECT_EQ(Text(IDC_GB_TIEFE), Whole(before.dTiefe));
    EXPECT_EQ(Text(IDC_GB_LOGGIA_TRAUFHOEHE), Whole(before.dTraufhoehe + 50));
    // The width goes back to 300 and the depth to 44, while the typed eaves height of 28 + 50 = 78
    // stays in the field and in the record.
    GAUBE expected = before;
    expected.dTraufhoehe = before.dTraufhoehe + 50;
    EXPECT_TRUE(record == expected);
}

TEST_F(GaubenDialoge, ThePlansDepthAndOverhangLettersAreGreyAndDoNothing)
{
    GAUBE record = Probe(8);
    Open(IDD_DACH_LOGGIA, record);
    CMassSkizze& plan = *dialog->m_pFront;
    const GaubenSkizze& letters = Of(IDD_DACH_LOGGIA).front;
    ASSERT_EQ(plan.Anzahl(), static_cast<int>(letters.marken.size()));
    HDC recording = win::CreateRecordingDC(400, 400);
    // The sketch's own device context is swapped for a recording one, so the text and colour of
    // each letter can be read back instead of being judged from pixels.
    HDC own = plan.m_pClientDC->Detach();
    plan.m_pClientDC->Attach(recording);
    plan.MarkiereAlle();
    std::vector<win::DrawingRecord> drawn;
    // Just the text output matters here; other drawing calls are passed over.
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording))
        if (r.call == "ExtTextOut")
            drawn.push_back(r);
    // The sketch gets its own handle back before the recording one is deleted, or it would go on
    // drawing to a handle that no longer exists.
    plan.m_pClientDC->Detach();
    plan.m_pClientDC->Attach(own);
    ::DeleteDC(recording);
    ASSERT_EQ(drawn.size(), letters.marken.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const GaubenMarke& m = letters.marken[i];
        SCOPED_TRACE(drawn[i].text);
        const std::string marker = Text(m.marke);
        // The template's label holds the letter in brackets, while the sketch draws it bare.
        EXPECT_EQ("(" + drawn[i].text + ")", marker) << "the letter without its brackets";
        EXPECT_EQ(drawn[i].textColor, m.gebunden ? RGB(0, 0, 255) : RGB(180, 180, 180));
    }
    // A double click on an unbound letter opens no editor and applies nothing.
    for (const GaubenMarke& m : letters.marken) {
        if (m.gebunden)
            continue;
        CPoint at;
        // Positions are numbered from 1, so the index of the letter within the list is raised by
        // one.
        ASSERT_TRUE(plan.LiefereMarkenPosition(static_cast<int>(&m - letters.marken.data()) + 1, at));
        // The position is in screen coordinates, but the double-click message carries coordinates
        // relative to the dialog.
        POINT client{at.x, at.y};
        ::ScreenToClient(dialog->m_hWnd, &client);
        ::SendMessageA(dialog->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(client.x, client.y));
        driver.RunUntilIdle();
        EXPECT_EQ(cb.log, std::vector<std::string>{}) << m.edit;
    }
}

TEST_F(GaubenDialoge, ADoubleClickOnALetterEditsItsValueAndAppliesItChecked)
{
    GAUBE record = Probe(3);
    Open(IDD_GAUBE_DREIECK, record);
    CPoint at;
    ASSERT_TRUE(dialog->m_pSchnitt->LiefereMarkenPosition(1, at));  // (a)
    POINT client{at.x, at.y};
    ::ScreenToClient(dialog->m_hWnd, &client);
    std::string caption, label;
    // The step is queued before the double click, because the value window runs its own message
    // loop inside that SendMessage; the step is carried out while it is open.
    driver.Then([&] {
        // While the step runs the value window is the active one. It is not a child of the
        // fixture's own record of windows, so it is found this way.
        HWND value = ::GetActiveWindow();
        char text[128] = "";
        ::GetWindowTextA(value, text, sizeof text);
        caption = text;
        ::GetDlgItemTextA(value, IDC_MASSWERT_TEXT, text, sizeof text);
        label = text;
        ::SetDlgItemTextA(value, IDC_MASSWERT_WERT, "44");
        driver.Click(::GetDlgItem(value, IDOK));
    });
    HvRoofTest_ClearLog();
    ::SendMessageA(dialog->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(client.x, client.y));
    driver.RunUntilIdle();
    // If the value window had not opened, the queued step would still be waiting.
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(caption, "Coupe");
    EXPECT_EQ(label, "Distance :");
    EXPECT_EQ(record.dAbstand, 44);
    EXPECT_EQ(Text(IDC_GB_ABSTAND), "44");
    EXPECT_EQ(Calls("bGaubenFehler"), 1);
    EXPECT_EQ(cb.log, std::vector<std::string>{"SetHandle"});
}

// ---- Host pages ------------------------------------------------------------------------------------

TEST_F(GaubenDialoge, TheFirstHostPageGrowsTheDialogOnceAndA33rdIsRefused)
{
    GAUBE record = Probe(2);
    Open(IDD_GAUBE_SATTEL, record);
    RECT before{}, afterFirst{}, afterSecond{};
    ::GetWindowRect(dialog->m_hWnd, &before);
    RECT okBefore{};
    ::GetWindowRect(Item(IDOK), &okBefore);
    std::vector<HWND> pages;
    // 33 pages are made, one more than the dialog takes.
    for (int i = 0; i < 33; ++i)
        pages.push_back(::CreateWindowExA(0, "Static", ("Page " + std::to_string(i)).c_str(), WS_POPUP, 0, 0, 50, 50,
                                          nullptr, nullptr, nullptr, nullptr));
    // A null page is turned down and must not count towards the limit.
    EXPECT_EQ(dialog->JoinDialog(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(dialog->JoinDialog(pages[0], nullptr, 0, 0), 1);
    ::GetWindowRect(dialog->m_hWnd, &afterFirst);
    EXPECT_GT(afterFirst.right - afterFirst.left, before.right - before.left);
    EXPECT_GT(afterFirst.bottom - afterFirst.top, before.bottom - before.top);
    RECT okAfter{};
    ::GetWindowRect(Item(IDOK), &okAfter);
    EXPECT_EQ(okAfter.left - okBefore.left, (afterFirst.right - afterFirst.left) - (before.right - before.left))
        << "the right column moves by the growth";
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_GB_TABS)));
    // The third argument of 1 selects the new page, which the first page was joined without.
    EXPECT_EQ(dialog->JoinDialog(pages[1], nullptr, 1, 0), 1);
    ::GetWindowRect(dialog->m_hWnd, &afterSecond);
    EXPECT_TRUE(afterFirst.left == afterSecond.left && afterFirst.right == afterSecond.right &&
                afterFirst.top == afterSecond.top && afterFirst.bottom == afterSecond.bottom) << "only the first page grows it";
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_GB_ABSTAND))) << "the selected page hides the general one";
    ::SendMessageA(Item(IDC_GB_TABS), TCM_SETCURSEL, 0, 0);
    // TCM_SETCURSEL does not notify the parent, so the change of tab is reported by hand; the
    // dialog swaps the pages on that notice.
    NMHDR notice{Item(IDC_GB_TABS), IDC_GB_TABS, TCN_SELCHANGE};
    ::SendMessageA(dialog->m_hWnd, WM_NOTIFY, IDC_GB_TABS, reinterpret_cast<LPARAM>(&notice));
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_GB_ABSTAND)));
    // Pages 0 and 1 are already in, so these thirty bring the number to 32.
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(dialog->JoinDialog(pages[size_t(i)], nullptr, 0, 0), 1) << i;
    EXPECT_EQ(dialog->JoinDialog(pages[32], nullptr, 0, 0), 0);
    EXPECT_EQ(dialog->m_angehaengt, 32);
    // The refused page did not become part of the dialog, so the test destroys it itself
    // afterwards.
    Close();
    ::DestroyWindow(pages[32]);
}

// ---- End to end through the dormer export ------------------------------------------------------------

// Texts every dormer dialog but the loggia shows, as its template holds them.
const std::map<int32_t, std::string> kTexte{
    {1562, "Coupe"},
    {1563, "Devanture"},
    {1552, "Fenêtre"},
    {1106, "Épaisseur de toiture"},
    {1568, "Toiture de lucarne"},
    {1570, "Valeurs générales de débord et d'égout identiques à la toiture principale."},
    {IDC_GB_TRANSPARENT, "Couverture transparente"},
    {IDC_GB_AUFGESETZT, "Lucarne rapportée"},
    {IDC_GB_HOEHENBEZUG, "À partir du plafond fini"},
    {IDC_GB_PAR_DEFAUT, "Par défaut"},
    {IDCANCEL, "Annuler"},
    {IDC_GB_BESCHRIFTUNG_BASIS + IDC_GB_OEFFNUNGSHOEHE, "Haut. ouverture :"},
    {IDC_GB_MARKE_BASIS + IDC_GB_OEFFNUNGSHOEHE, "(öh)"},
    {IDC_GB_BESCHRIFTUNG_BASIS + IDC_GB_WANDSTAERKE, "Épais. mur :"},
    {1554, "Ht. d'allège :"},
    {IDC_GB_BESCHRIFTUNG_BASIS + IDC_GB_UEBERSTAND, "Débord :"},
    {IDC_GB_MARKE_BASIS + IDC_GB_UEBERSTAND, "(ü)"}};

// The loggia's own.
const std::map<int32_t, std::string> kLoggiaTexte{
    {1562, "Coupe"},
    {1563, "Vue en plan"},
    {1568, "Généralités"},
    {1570, "Valeurs générales de débord et d'égout identiques à la toiture principale."},
    {IDC_GB_HOEHENBEZUG, "À partir du plafond fini"},
    {1579, "Débord bas :"},
    {IDC_GB_MARKE_BASIS + IDC_GB_UEBERSTAND_UNTEN, "(ü2)"},
    {IDC_GB_BESCHRIFTUNG_BASIS + IDC_GB_KNICK_LINKS, "Inflexion\ngauche :"},
    {IDC_GB_BESCHRIFTUNG_BASIS + IDC_GB_LOGGIA_TRAUFHOEHE, "Ht. à l'égout :"},
    {IDC_GB_PAR_DEFAUT, "Par défaut"},
    {IDCANCEL, "Annuler"}};

struct Art {
    int32_t kind;
    int32_t id;
    std::string caption;
    std::string distance;  // the label of the distance
};
// The captions and labels are compared as exact text, including the wider gap before the colon in
// the distance label of kinds 4 and 7.
const Art kArten[] = {
    {1, IDD_GAUBE_SCHLEPP, "Paramètres de lucarne rampante", "Distance :"},
    {2, IDD_GAUBE_SATTEL, "Paramètres de lucarne à deux pans (jacobine)", "Distance :"},
    {3, IDD_GAUBE_DREIECK, "Paramètres de lucarne triangulaire", "Distance :"},
    {4, IDD_GAUBE_TRAPEZ, "Paramètres de lucarne trapézoïdale", "Distance   :"},
    {5, IDD_GAUBE_WALM, "Paramètres de lucarne à croupe (capucine)", "Distance :"},
    {6, IDD_GAUBE_TONNE, "Paramètres de lucarne à toit bombé", "Distance :"},
    {7, IDD_GAUBE_GESCHWUNGEN, "Paramètres de lucarne à jouées galbées", "Distance   :"},
    {8, IDD_DACH_LOGGIA, "Paramètres de loggia en toiture", "Distance :"},
};

TEST_F(GaubenDialoge, EachKindOpensFromTheExportAndOkHandsTheCopyBack)
{
    for (const Art& art : kArten)
        for (int end : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(art.kind) + (end == IDOK ? " OK" : " Cancel"));
            hvdlg_host::CallbackRecorder recorder;
            hvdlg_host::DormerRecord dormer = hvdlg_host::MakeDormer(art.kind);
            ASSERT_TRUE(dormer.dormer);
            // The address is remembered along with a copy of the values: OK is recognised by a
            // different record in its place, Cancel by the same one unchanged.
            const GAUBE* original = dormer.dormer.get();
            const GAUBE before = *original;
            hvdlg_host::DialogScript script;
            std::vector<std::string> faults;
            std::string caption;
            // The whole script is laid down before the export is called, because the export
            // returns only once its dialog has ended. The distance is typed and then closed with
            // the key, without leaving the field.
            script.WaitFor(art.id).Type(IDC_GB_ABSTAND, "33").Do("texts", [&](HWND window) {
                std::map<int32_t, std::string> texts = art.kind == 8 ? kLoggiaTexte : kTexte;
                // The label of the distance varies by kind, so it is added to the shared texts
                // here.
                texts[IDC_GB_BESCHRIFTUNG_BASIS + IDC_GB_ABSTAND] = art.distance;
                faults = hvdlg_host::CheckTexts(driver, window, std::to_string(art.id), texts);
                char text[128] = "";
                ::GetWindowTextA(window, text, sizeof text);
                caption = text;
            }).Key(end == IDOK ? VK_RETURN : VK_ESCAPE);
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputFolder().string();
            // Separate prefixes tell the captures of the two endings apart.
            options.prefix = end == IDOK ? "ok" : "cancel";
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
                driver, link,
                [&] {
                    // The export gets the address of the pointer, not just the record, which is
                    // what lets it put the edited copy in place.
                    return host.exports.elements.GaubenPromptDialog(nullptr, dormer.dormer.Address(), recorder.Dormer(),
                                                                    0, 0, 0);
                },
                script, options);
            EXPECT_EQ(run.errors, std::vector<std::string>{});
            EXPECT_EQ(run.result, end == IDOK ? 1 : 0);
            EXPECT_EQ(run.captures.size(), 2u) << "the dialog and its one tab";
            EXPECT_EQ(faults, std::vector<std::string>{});
            EXPECT_EQ(caption, art.caption);
            if (end == IDOK) {
                EXPECT_NE(dormer.dormer.get(), original) << "the edited copy took its place";
                EXPECT_EQ(dormer.dormer->dAbstand, 33);
            } else {
                EXPECT_EQ(dormer.dormer.get(), original);
                EXPECT_TRUE(*dormer.dormer.get() == before);
            }
            // Whatever lies between, the host must see its callbacks opened by InitDialog and
            // closed by ExitDialog, for Cancel as well as for OK.
            const std::vector<std::string> operations = recorder.Operations(hvdlg_host::Table::Dormer);
            ASSERT_FALSE(operations.empty());
            EXPECT_EQ(operations.front(), "InitDialog");
            EXPECT_EQ(operations.back(), "ExitDialog");
        }
}

TEST_F(GaubenDialoge, ADormerOnARoofWithoutAutomaticTimberIsWarnedOfAfterOk)
{
    hvdlg_host::CallbackRecorder recorder;
    hvdlg_host::DormerRecord dormer = hvdlg_host::MakeDormer(2);
    dormer.roof->lDachTyp = 13;
    // The dormer is tied to its roof, since the warning depends on the roof's type and not on the
    // dormer.
    dormer.dormer->pDach = dormer.roof.get();
    hvdlg_host::DialogScript script;
    // The message box comes after the Return key in the script, matching a warning that appears
    // once the dialog has been accepted.
    script.WaitFor(IDD_GAUBE_SATTEL)
        .Key(VK_RETURN)
        .AnswerMessageBox(IDOK, "La création automatique de charpente est inactive. \nVeuillez paramétrer la "
                                "charpente dans l'Éditeur de toiture.");
    hvdlg_host::RunOptions options;
    options.folder = test_support::OutputFolder().string();
    options.captureTabs = false;
    options.prefix = "timber";
    const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
        driver, link,
        [&] {
            return host.exports.elements.GaubenPromptDialog(nullptr, dormer.dormer.Address(),
                                                            recorder.Dormer(), 0, 0, 0);
        },
        script, options);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    // The warning is information only: the export still reports OK.
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.messages.size(), 1u);
}

}  // namespace
