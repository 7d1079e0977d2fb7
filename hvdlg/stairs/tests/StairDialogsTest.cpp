// The stair dialogs built from the library's templates and driven headless as a person would work
// them: directly through their factories with a host object of the test's own, and end to end
// through the library's stair export with the host's table of callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CTreppeBasisDlg.h"
#include "hvdlg/stairs/StairResources.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"
#include "hvdlg/stairs/tests/StairTestSupport.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using stair_tests::Latin1;
using stair_tests::LibraryState;
using stair_tests::RangeText;

// The object form of the host: its own CTreppeCB, logging each call in one line with the stair
// library's calls as they happened in between.
class StairHost : public CTreppeCB {
public:
    // The library's call log belongs to the process, not to this object. It is emptied here
    // because m_seen starts at 0, and the first Merge would otherwise copy calls left by an
    // earlier test.
    StairHost() { HvFitoutTest_ClearLog(); }

    // Merges first, so that library calls made after the last callback are in the result too. The
    // caller gets a copy, which later calls do not change.
    std::vector<std::string> Log()
    {
        Merge();
        return m_log;
    }
    // The merge before clearing moves m_seen past the calls made so far. Without it they would
    // turn up in the next Log() as if they had just happened.
    void ClearLog()
    {
        Merge();
        m_log.clear();
    }

    int32_t InitDialogNew(CPreView*, int32_t parts, HWND*, HWND*) override
    {
        Note("InitDialogNew " + std::to_string(parts));
        return 0;
    }
    int32_t ExitDialog(int32_t result) override
    {
        Note("ExitDialog " + std::to_string(result));
        return 1;
    }
    // A null stair is logged but leaves sides at its earlier value, so -1 means that no stair has
    // arrived yet.
    int32_t SetHandle(TREPPE* stair) override
    {
        Note("SetHandle");
        if (stair)
            sides = stair->lGelaenderSeiten;
        return 1;
    }
    int32_t SelChange(int32_t part, int32_t index) override
    {
        Note("SelChange " + std::to_string(part) + " " + std::to_string(index));
        return 1;
    }
    int32_t QueryTexture(int32_t part) override
    {
        Note("QueryTexture " + std::to_string(part));
        return 1;
    }
    // Hands out pointers into the strings of textures, so a test must not change that vector while
    // the caller still uses them. The entry "<null>" stands for a null pointer: {"l", "<null>",
    // "b", "x"} gives a count of 4 with the second pointer null.
    int32_t GetTextures(char*** names, int32_t* count) override
    {
        Note("GetTextures");
        m_pointers.clear();
        for (std::string& name : textures)
            m_pointers.push_back(name == "<null>" ? nullptr : name.data());
        *names = m_pointers.data();
        *count = static_cast<int32_t>(m_pointers.size());
        return 1;
    }
    int32_t CanClose() override
    {
        Note("CanClose");
        return canClose;
    }

    std::vector<std::string> textures{"a", "b", "c", "d"};
    // The answer to the question whether the dialog may close. Close() of the fixture sets it back
    // to 1 before cancelling.
    int32_t canClose = 1;
    int32_t sides = -1;  // lGelaenderSeiten of the stair at the last SetHandle

private:
    // Copies the library calls from index m_seen on, so none is copied twice. Treppen32EvalInfo
    // gets its argument 2 appended, because the tests tell the two calls of a recalculation apart
    // by that 0 or 1.
    void Merge()
    {
        for (; m_seen < HvFitoutTest_CallCount(); ++m_seen) {
            std::string line = HvFitoutTest_CallName(m_seen);
            if (line == "Treppen32EvalInfo")
                line += " " + std::to_string(static_cast<int>(HvFitoutTest_CallArgument(m_seen, 2)));
            m_log.push_back(line);
        }
    }
    // Merging before adding the line keeps the true order. When SetHandle follows one evaluation,
    // the merge first adds "Treppen32EvalInfo 0", then "SetHandle" is added; a second evaluation
    // is picked up by the next Note or Log.
    void Note(std::string line)
    {
        Merge();
        m_log.push_back(std::move(line));
    }

    std::vector<std::string> m_log;
    // The array GetTextures gives to its caller. It is a member because it has to outlive that
    // call; the next call rebuilds it.
    std::vector<char*> m_pointers;
    // Index of the first library call not yet copied into m_log.
    int32_t m_seen = 0;
};

using Stair = stair_tests::StairRecord;

// Holds at most one dialog at a time, with cb as its host unless Open is given another. A test
// that opens several closes each one before the next, since Open replaces the dialog object.
class StairDialogs : public stair_tests::StairDialogTest {
protected:
    // The window is ended and destroyed while its object still exists; only then is the object
    // released.
    void TearDown() override
    {
        Close();
        dialog.reset();
    }
    // A dialog still open is cancelled, so that its host connection ends as it would; hidden
    // first, so that the focus leaving a field of the closing dialog recalculates nothing.
    void Close()
    {
        // Makes a second call harmless: the loops call Close themselves and TearDown calls it
        // again, possibly with no dialog or no window left.
        if (!dialog || !dialog->m_hWnd)
            return;
        // A dialog that is still visible has not ended yet. After an accepted OK this step is
        // skipped, so that the host does not get a second ending.
        if (dialog->IsWindowVisible()) {
            // A test may have left the host refusing to close, and IDCANCEL would then leave the
            // dialog open.
            cb.canClose = 1;
            ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
            driver.RunUntilIdle();
        }
        dialog->ShowWindow(SW_HIDE);
        dialog->DestroyWindow();
    }

    // Builds the dialog of that id through the library's factory and opens it modeless.
    CTreppeBasisDlg& Open(int32_t id, Stair& record, int32_t unit = EINHEIT_CM, int32_t lock = 0,
                          CTreppeCB* callback = nullptr)
    {
        // Holds until the function returns, so the factory and Create both run under the library's
        // module state, through which MFC finds the dialog template.
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::TreppenDialogFabrik* factory = hvdlg::FindeTreppenDialog(id);
        EXPECT_NE(factory, nullptr) << id;
        // The dialog works on record.info itself, not on a copy made here, so a test can watch the
        // record change while the dialog is open. The callback defaults to the fixture's cb.
        hvdlg::TreppenDialog made =
            (*factory)(nullptr, unit, &record.info, callback ? callback : &cb, record.stair, lock, 0);
        // Ownership passes from the factory's result to the fixture. The cast relies on the stair
        // factories making dialogs derived from CTreppeBasisDlg.
        dialog.reset(static_cast<CTreppeBasisDlg*>(made.dialog.release()));
        EXPECT_TRUE(dialog->Create(static_cast<UINT>(id), nullptr)) << id;
        dialog->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        return *dialog;
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
    // Text beyond 127 characters is cut off by the buffer; a control that does not exist gives "".
    std::string Text(int id) const
    {
        char text[128] = "";
        ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
        return text;
    }
    // Moving the focus here leaves the field that had it, and if that one was changed the dialog
    // recalculates at this point. The new field keeps the focus, so its own change stays pending
    // until Leave, a button or OK.
    void Type(int id, const std::string& text)
    {
        ::SetFocus(Item(id));
        ::SetWindowTextA(Item(id), text.c_str());
        driver.RunUntilIdle();
    }
    // The person leaves a field for another one (the width, or the height when it was the width).
    void Leave(int id)
    {
        ::SetFocus(Item(id == IDC_TR_BREITE ? IDC_TR_HOEHE : IDC_TR_BREITE));
        driver.RunUntilIdle();
    }
    // Sends the click notification straight to the dialog. The focus does not move and the
    // control's own state does not change, which suits push buttons; the tests use driver.Click
    // for check boxes, which have to toggle.
    void Press(int id)
    {
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
        driver.RunUntilIdle();
    }
    bool Checked(int id) const { return ::IsDlgButtonChecked(dialog->m_hWnd, id) == BST_CHECKED; }
    // Presses OK expecting a refusal; the message box's text, or "" when none showed.
    std::string Refusal()
    {
        // The driver keeps the boxes of the whole test, so a new one shows as a higher count.
        const size_t before = driver.MessageBoxes().size();
        // The answer has to be ready beforehand, because the box comes up while SendMessageA is
        // still running.
        driver.AnswerMessageBox(IDOK);
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        driver.RunUntilIdle();
        if (driver.MessageBoxes().size() == before) {
            ADD_FAILURE() << "no refusal";
            return "";
        }
        // Compares just the icon part of the type; the buttons of the box are not looked at.
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        return driver.MessageBoxes().back().text;
    }
    // Counts from the start of the test, not since the last call. Callers note the number before
    // an action and compare it afterwards.
    int32_t Notices(const std::string& kind) const
    {
        return static_cast<int32_t>(std::count_if(link.Notices().begin(), link.Notices().end(),
                                                  [&](const hvdlg_host::LinkNotice& n) { return n.kind == kind; }));
    }
    std::string IniFile() const { return m_folder.PosixPath() + "/suite.ini"; }

    // Declared before dialog and therefore destroyed after it, so the dialog never outlives the
    // host object it calls.
    StairHost cb;
    std::unique_ptr<CTreppeBasisDlg> dialog;
};

const std::vector<const TreppenBeschreibung*>& All() { return hvdlg::TreppenBeschreibungen(); }

// These two types have flight lengths to check and a wider limit for the going: 1000 cm where the
// others stop at 200 cm.
bool IsWinder(const TreppenBeschreibung& d) { return d.treppenTyp == 6 || d.treppenTyp == 7; }

// ---- Records ---------------------------------------------------------------------------------------

TEST_F(StairDialogs, ARecordOpenedInMmAndClosedWithOkComesBackInCm)
{
    for (const TreppenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        Stair record(d->treppenTyp);
        // Addresses of the length fields inside record.info, the ones that are converted between
        // centimetres and the dialog's unit. A length added to TREPPENINFO belongs in this list to
        // be covered.
        float* lengths[] = {&record.info.fLaufbreite,       &record.info.fPodestbreite,
                            &record.info.fStartNiveau,      &record.info.fGesamthoehe,
                            &record.info.fAuftritt,         &record.info.fSteigung,
                            &record.info.fSchrittmass,      &record.info.fAussenradius,
                            &record.info.fGesamtbreite,     &record.info.fLauflaenge,
                            &record.info.fAustrittslaenge,  &record.info.fSpindeldurchmesser,
                            &record.info.fPlattenstaerke,   &record.info.fPutzstaerke,
                            &record.info.fWandLinksStaerke, &record.info.fWandLinksHoehe,
                            &record.info.fWandLinksUeberstand, &record.info.fWandRechtsStaerke,
                            &record.info.fWandRechtsHoehe,  &record.info.fWandRechtsUeberstand};
        // Angles, flags and counts have no length unit. These values would show a wrong conversion
        // at once: 12 degrees would become 120.
        record.info.fStartWinkel = 12;
        record.info.fEndWinkel = -7;
        record.info.fOeffnungswinkel = 270;
        record.info.bWandLinksParallel = 1;
        // Copied before Open, since opening converts the record in place.
        const TREPPENINFO before = record.info;
        Open(d->dialogId, record, EINHEIT_MM);
        // A width of 90 cm has to stand as 900 in the record while the dialog is open; a second
        // conversion would make it 9000.
        EXPECT_FLOAT_EQ(record.info.fLaufbreite, before.fLaufbreite * 10) << "converted once on opening";
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        driver.RunUntilIdle();
        const TREPPENINFO& after = record.info;
        for (size_t i = 0; i < std::size(lengths); ++i) {
            // Finds the same field in the copy: the distance of lengths[i] from the start of
            // record.info, applied to the start of before. Both are TREPPENINFO, so the distances
            // agree.
            const float was = *reinterpret_cast<const float*>(reinterpret_cast<const char*>(&before) +
                                                               (reinterpret_cast<char*>(lengths[i]) -
                                                                reinterpret_cast<char*>(&record.info)));
            // Multiplying a float by ten and dividing it again need not give back the exact bits,
            // hence the small tolerance.
            EXPECT_NEAR(*lengths[i], was, 1e-3) << "length " << i;
        }
        // These fields must come back bit for bit. Comparing four raw bytes serves the floats and
        // the 32-bit integers alike, without a list for each type.
        for (size_t offset : {offsetof(TREPPENINFO, fBogenwinkel), offsetof(TREPPENINFO, fStartWinkel),
                              offsetof(TREPPENINFO, fEndWinkel), offsetof(TREPPENINFO, fOeffnungswinkel),
                              offsetof(TREPPENINFO, lTreppenTyp), offsetof(TREPPENINFO, bWandLinksParallel),
                              offsetof(TREPPENINFO, lAnzahlStufen), offsetof(TREPPENINFO, lAnzahlStufen2),
                              offsetof(TREPPENINFO, lGelaenderSeiten), offsetof(TREPPENINFO, bRundstaebe)})
            EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&after) + offset,
                                  reinterpret_cast<const char*>(&before) + offset, 4),
                      0)
                << "offset " << offset;
        // Ends the dialog while the record of this round still exists, since the dialog works on
        // its info.
        Close();
    }
}

// ---- Field exchange, over every dialog -------------------------------------------------------------

TEST_F(StairDialogs, LimitsReadInTheDialogUnit)
{
    struct Case {
        int32_t unit;
        int field;
        std::string typed;
        bool winder;  // the case applies to the winder stairs only / to the others only
        std::string low, high;
    };
    // The limits are the same sizes in every unit: a width of at least 30 cm reads 300 in mm and
    // 0.3 in m. Each typed value lies just outside, such as 299 below 300 or 1000.1 above 1000,
    // and the message has to name the limits in the unit of the dialog.
    const Case cases[] = {
        {EINHEIT_MM, IDC_TR_BREITE, "299", false, "300", "10000"},
        {EINHEIT_MM, IDC_TR_AUFTRITT, "2001", false, "50", "2000"},
        {EINHEIT_M, IDC_TR_BREITE, "10.5", false, "0.3", "10"},
        {EINHEIT_M, IDC_TR_AUFTRITT, "0.04", false, "0.05", "2"},
        {EINHEIT_MM, IDC_TR_BREITE, "299", true, "300", "10000"},
        {EINHEIT_CM, IDC_TR_AUFTRITT, "1000.1", true, "5", "1000"},
        {EINHEIT_M, IDC_TR_LAUFLAENGE, "0.149", true, "0.15", "10"},
        {EINHEIT_CM, IDC_TR_AUSTRITTSLAENGE, "14.9", true, "15", "1000"},
    };
    for (const TreppenBeschreibung* d : All())
        for (const Case& c : cases) {
            // Leaves four cases for each dialog, whichever group it belongs to.
            if (c.winder != IsWinder(*d))
                continue;
            SCOPED_TRACE(std::to_string(d->dialogId) + " field " + std::to_string(c.field) + " " + c.typed);
            Stair record(d->treppenTyp);
            Open(d->dialogId, record, c.unit);
            // The field keeps the focus after typing, so the check under test is the one made by
            // OK and not the one made on leaving a field.
            Type(c.field, c.typed);
            EXPECT_EQ(Refusal(), RangeText(c.low, c.high));
            // A refusal must not end the dialog: the person has to be able to correct the field.
            EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open";
            Close();
        }
}

TEST_F(StairDialogs, StepCountsOutsideTwoToAHundredAreRefused)
{
    // 1 and 101 are the nearest whole numbers outside the range, so a limit that is off by one
    // shows.
    for (const TreppenBeschreibung* d : All())
        for (const char* typed : {"1", "101"}) {
            SCOPED_TRACE(std::to_string(d->dialogId) + " " + typed);
            Stair record(d->treppenTyp);
            Open(d->dialogId, record);
            Type(IDC_TR_STUFEN, typed);
            EXPECT_EQ(Refusal(), RangeText("2", "100"));
            Close();
        }
}

TEST_F(StairDialogs, TheFirstWrongFieldInExchangeOrderIsReported)
{
    struct Case {
        int32_t id;
        // Field and text in the order they are typed, which may differ from the order in which the
        // dialog checks them.
        std::vector<std::pair<int, std::string>> typed;
        std::string reported;
    };
    // With two wrong fields the reported range tells which one was checked first: 5 to 200 is the
    // going, 30 to 1000 the width. The two radiating stairs differ here: with the same wrong
    // radius and width, 125 reports the radius (50 to 1000) and 124 the width.
    const Case cases[] = {
        // The going comes before the width in every dialog.
        {105, {{IDC_TR_BREITE, "1"}, {IDC_TR_AUFTRITT, "1"}}, RangeText("5", "200")},
        {101, {{IDC_TR_BREITE, "1"}, {IDC_TR_AUFTRITT, "1"}}, RangeText("5", "200")},
        // Only the concrete stair bounds its angles.
        {105, {{IDC_TR_START_WINKEL, "61"}}, RangeText("-60", "60")},
        {105, {{IDC_TR_START_WINKEL, "0"}, {IDC_TR_END_WINKEL, "-61"}}, RangeText("-60", "60")},
        // The first flight is tested before the second.
        {106, {{IDC_TR_STUFEN2, "101"}, {IDC_TR_STUFEN, "1"}}, RangeText("2", "100")},
        {111, {{IDC_TR_STUFEN2, "1"}, {IDC_TR_BREITE, "1"}}, RangeText("2", "100")},
        // The start length before the arrival length; the steps after the check boxes, so a
        // wrong width is reported first.
        {121, {{IDC_TR_AUSTRITTSLAENGE, "1"}, {IDC_TR_LAUFLAENGE, "1"}}, RangeText("15", "1000")},
        {120, {{IDC_TR_STUFEN, "1"}, {IDC_TR_BREITE, "1"}}, RangeText("30", "1000")},
        // The arc angle and the outer radius of the radiating stairs.
        {124, {{IDC_TR_BOGENWINKEL, "5"}}, RangeText("10", "360")},
        {125, {{IDC_TR_BOGENWINKEL, "361"}}, RangeText("10", "360")},
        {124, {{IDC_TR_AUSSENRADIUS, "40"}}, RangeText("50", "1000")},
        {125, {{IDC_TR_AUSSENRADIUS, "40"}, {IDC_TR_BREITE, "1"}}, RangeText("50", "1000")},
        {124, {{IDC_TR_AUSSENRADIUS, "40"}, {IDC_TR_BREITE, "1"}}, RangeText("30", "1000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The record has to carry the stair type that belongs to the dialog, so both come from the
        // same description.
        Stair record(hvdlg::TreppenBeschreibungVon(c.id)->treppenTyp);
        Open(c.id, record);
        // Typed without leaving a field: leaving one would already recalculate and refuse it.
        ::SetFocus(Item(IDC_TR_APERCU));
        for (const auto& [field, text] : c.typed)
            ::SetDlgItemTextA(dialog->m_hWnd, field, text.c_str());
        EXPECT_EQ(Refusal(), c.reported);
        Close();
    }
    // Unparseable text.
    Stair record(0);
    Open(101, record);
    Type(IDC_TR_HOEHE, "abc");
    EXPECT_EQ(Refusal(), "Saisie non autorisée.");
}

TEST_F(StairDialogs, AnAngleOf61IsTakenByTheWoodenStraightStair)
{
    Stair record(0);
    Open(101, record);
    Type(IDC_TR_START_WINKEL, "61");
    // Refusal() cannot be used here, as it fails when no box appears. OK is sent directly, and the
    // number of boxes has to stay the same.
    const size_t before = driver.MessageBoxes().size();
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.MessageBoxes().size(), before);
    // Shows that the angle reached the record: the same 61 that dialog 105 refuses with its limit
    // of 60.
    EXPECT_EQ(record.info.fStartWinkel, 61);
}

// ---- Recalculation ----------------------------------------------------------------------------------

TEST_F(StairDialogs, LeavingAChangedFieldRecalculatesOnceThroughTheLibrary)
{
    for (const TreppenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        Stair record(d->treppenTyp);
        Open(d->dialogId, record);
        // Opening a dialog already makes calls, so the log is emptied before the behaviour under
        // test.
        cb.ClearLog();
        ::SetFocus(Item(IDC_TR_HOEHE));
        Leave(IDC_TR_HOEHE);
        EXPECT_EQ(cb.Log(), std::vector<std::string>{}) << "an unchanged field calls nothing";

        Type(IDC_TR_HOEHE, "300");
        Type(IDC_TR_STUFEN, "15");  // leaving the height recalculates already
        // Typing into the step count took the focus from the changed height, which recalculated.
        // That run is dropped here, so the next check sees what leaving the step count causes and
        // nothing else.
        cb.ClearLog();
        Leave(IDC_TR_STUFEN);
        // One recalculation makes three entries: the library evaluates the input (0), the host
        // gets the stair, and the results are read back (1). Two runs would give six.
        EXPECT_EQ(cb.Log(), (std::vector<std::string>{"Treppen32EvalInfo 0", "SetHandle", "Treppen32EvalInfo 1"}));
        EXPECT_EQ(Text(IDC_TR_STEIGUNG), "20") << "300 / 15";
        EXPECT_EQ(Text(IDC_TR_SCHRITTMASS), "68") << "2 x 20 + 28";

        // A box recalculates at once with its side; the read-back leaves the boxes alone.
        const bool right = Checked(IDC_TR_RECHTS);
        // The state before the click is needed because the box's state at opening depends on the
        // record, not on this test.
        cb.ClearLog();
        driver.Click(Item(IDC_TR_RECHTS));
        driver.RunUntilIdle();
        EXPECT_EQ(cb.Log(), (std::vector<std::string>{"Treppen32EvalInfo 0", "SetHandle", "Treppen32EvalInfo 1"}));
        // Bit 0 of the sides is the right-hand one. The value was taken during SetHandle, so this
        // also shows that the stair carried the new side when the host was told.
        EXPECT_EQ(cb.sides & 1, right ? 0 : 1);
        EXPECT_EQ(Checked(IDC_TR_RECHTS), !right);
        Close();
    }
}

TEST_F(StairDialogs, OptimalAndOpeningValues)
{
    // Number of opening values expected for each dialog id. The lookup uses at(), which throws for
    // an id not listed, so a new dialog needs an entry here.
    const std::map<int32_t, size_t> openingValues{{101, 8}, {105, 8}, {124, 7}, {125, 7},
                                                  {106, 6}, {111, 6}, {120, 7}, {121, 7}};
    for (const TreppenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        EXPECT_EQ(d->ausgangswerte.size(), openingValues.at(d->dialogId));
        Stair record(d->treppenTyp);
        Open(d->dialogId, record);
        // Remembered so that the click further down can be told from a reset by the button.
        const bool left = Checked(IDC_TR_LINKS);
        // The library chooses 16 steps for 280 cm when asked for the optimum.
        Type(IDC_TR_STUFEN, "10");
        Press(IDC_TR_OPTIMAL);
        EXPECT_EQ(Text(IDC_TR_STUFEN), "16");
        EXPECT_EQ(Text(IDC_TR_AUFTRITT), "28");

        Type(IDC_TR_BREITE, "120");
        Type(IDC_TR_HOEHE, "250");
        Leave(IDC_TR_HOEHE);
        driver.Click(Item(IDC_TR_LINKS));
        driver.RunUntilIdle();
        // The riser as shown for a height of 250. Once the height is back at 280 with 16 steps, a
        // fresh result would be 280 / 16 = 17.5, so an unchanged text proves that the field was
        // not refilled.
        const std::string riser = Text(IDC_TR_STEIGUNG);
        cb.ClearLog();
        Press(IDC_TR_AUSGANGSWERTE);
        // Two entries instead of the usual three: the closing evaluation with 1 is missing, and
        // with it the update of the calculated fields.
        EXPECT_EQ(cb.Log(), (std::vector<std::string>{"Treppen32EvalInfo 0", "SetHandle"})) << "no read-back";
        EXPECT_EQ(Text(IDC_TR_BREITE), "90");
        EXPECT_EQ(Text(IDC_TR_HOEHE), "280");
        EXPECT_EQ(Text(IDC_TR_STUFEN), "16");
        EXPECT_EQ(Text(IDC_TR_STEIGUNG), riser) << "the riser keeps its shown value";
        // The box was clicked once after its state was noted, so it has to be the opposite still;
        // a reset would bring back the first state.
        EXPECT_EQ(Checked(IDC_TR_LINKS), !left) << "the boxes are not opening values";
        Close();
    }
}

// ---- Closing ----------------------------------------------------------------------------------------

TEST_F(StairDialogs, OkWritesTheChosenRepresentationBitAndKeepsTheOthers)
{
    struct Case {
        int32_t flags;
        int shown;  // the entry shown at opening
        int chosen;  // -1: no selection
        int32_t after;
    };
    // Entries 0 to 3 of the list stand for the bits 4, 8, 16 and 32. With 8 and 32 both set, entry
    // 1 is shown and OK leaves 8 alone. Choosing entry 3 turns 4 into 32, and with no selection 4
    // is written. Bits outside these four, such as 0x100 and 0x40, have to survive.
    const Case cases[] = {
        {8 | 32, 1, 1, 8},
        {4 | 0x100, 0, 3, 32 | 0x100},
        {16 | 0x40, 2, -1, 4 | 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Stair record(1);
        // Set before Open, because the entry shown at opening is derived from the flags.
        record.stair->lFlags = c.flags;
        Open(105, record);
        EXPECT_EQ(::SendMessageA(Item(IDC_TR_2D), CB_GETCURSEL, 0, 0), c.shown);
        ::SendMessageA(Item(IDC_TR_2D), CB_SETCURSEL, static_cast<WPARAM>(c.chosen), 0);
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        driver.RunUntilIdle();
        EXPECT_EQ(record.stair->lFlags, c.after);
        Close();
    }
}

TEST_F(StairDialogs, CancellingWithAChangedFieldDoesNotRecalculate)
{
    hvdlg_host::CallbackRecorder recorder;
    recorder.Script().canClose = {0};  // the first Esc is refused by the host
    hvdlg_host::StairRecord stair = hvdlg_host::MakeStair(8);
    hvdlg_host::DialogScript script;
    // Esc is pressed while the height still has the focus, so the changed field is never left
    // before the dialog is cancelled. The check in between runs after the refused Esc; the second
    // Esc then closes the dialog.
    script.WaitFor(125).Type(IDC_TR_HOEHE, "300").Key(VK_ESCAPE).Do("still open", [](HWND window) {
        EXPECT_TRUE(::IsWindowVisible(window));
    }).Key(VK_ESCAPE);
    hvdlg_host::RunOptions options;
    options.folder = test_support::OutputFolder().string();
    options.captureTabs = false;
    options.prefix = "escape";
    // The lambda makes the library call that shows the dialog, and the script acts on the window
    // while that call is running. The result is what the export returned.
    const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
        driver, link, [&] { return host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0); },
        script, options);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    EXPECT_EQ(run.result, 0);
    // A recalculation would hand the stair to the host again, so a second SetHandle would appear
    // in this list. CanClose stands twice, for the refused Esc and the accepted one.
    EXPECT_EQ(recorder.Operations(hvdlg_host::Table::Stair),
              (std::vector<std::string>{"InitDialog", "SetHandle", "CanClose", "CanClose", "ExitDialog"}));
    // The typed 300 must not have reached the host's stair.
    EXPECT_EQ(stair->fGesamthoehe, 280);
}

TEST_F(StairDialogs, LockDisablesExactlyTheListedControls)
{
    for (const TreppenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        Stair record(d->treppenTyp);
        Open(d->dialogId, record, EINHEIT_CM, 1);
        // Works in both directions: a listed control has to be disabled, and one of this page that
        // is not listed has to stay enabled.
        for (int id : d->seite)
            EXPECT_EQ(::IsWindowEnabled(Item(id)) == FALSE, std::count(d->gesperrt.begin(), d->gesperrt.end(), id) > 0)
                << id;
        // The controls of this second list stay usable in spite of the lock.
        for (int id : d->rechts)
            EXPECT_TRUE(::IsWindowEnabled(Item(id))) << id;
        cb.ClearLog();
        driver.Click(Item(IDC_TR_LINKS));
        driver.RunUntilIdle();
        // The same three entries as for a recalculation in an unlocked dialog.
        EXPECT_EQ(cb.Log().size(), 3u) << "a box still recalculates";
        Close();
    }
}

// ---- Standard ---------------------------------------------------------------------------------------

TEST_F(StairDialogs, ParDefautWritesTheSectionAndTheKeysOfTheKind)
{
    struct Case {
        int32_t id;
        std::vector<std::string> names;
        std::vector<std::string> lines;  // in this order
        std::vector<std::string> absent;
    };
    // The host's names go to the keys of the kind by position. For 106, "l" lands under Limons,
    // the null name leaves Marches empty, "b" lands under Balustres, and "x" has no key and must
    // not appear at all.
    const Case cases[] = {
        {105, {"h", "s"}, {"[Escalier droit simple volée (béton)]", "Poteaux cylindriques=", "Main courante escalier béton=h",
                           "Marches escalier béton=s"}, {"Balustres escalier béton"}},
        {106, {"l", "<null>", "b", "x"}, {"[Escalier un quart tournant deux volées (bois)]", "Limons, escalier bois=l",
                                          "Marches, escalier bois=", "Balustres, escalier bois=b"}, {"=x"}},
        {124, {"1", "2", "3", "4"}, {"[Escalier un quart tournant rayonnant (béton)]", "Revêt. de marche, escalier béton=4"}, {}},
        {120, {"w"}, {"[Escalier un quart tournant balancé (bois)]", "Limons, escalier bois=w"}, {"Marches"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        { std::ofstream(IniFile()) << "[Autre]\nx=1\n"; }
        cb.textures = c.names;
        Stair record(hvdlg::TreppenBeschreibungVon(c.id)->treppenTyp);
        Open(c.id, record);
        const int32_t told = Notices("standard");
        Press(IDC_TR_PAR_DEFAUT);
        EXPECT_EQ(Notices("standard"), told + 1);
        const std::string written = Ini();
        // Each search starts where the previous line was found, which enforces the order. A line
        // that is missing leaves the position alone, so the remaining ones are still checked.
        size_t at = 0;
        for (const std::string& line : c.lines) {
            const size_t found = written.find(Latin1(line), at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << written;
            if (found != std::string::npos)
                at = found;
        }
        if (c.id == 106) {
            const size_t empty = written.find(Latin1("Marches, escalier bois="));
            ASSERT_NE(empty, std::string::npos);
            // The character right after the equals sign. If the text ended there the index would
            // give '\0', which is not a line end, so the check would fail without reading outside
            // the string.
            const char next = written[empty + Latin1("Marches, escalier bois=").size()];
            EXPECT_TRUE(next == '\r' || next == '\n') << "a null name is written empty";
        }
        for (const std::string& text : c.absent)
            EXPECT_EQ(written.find(Latin1(text)), std::string::npos) << text;
        Close();
    }
}

// A refused field stores nothing, but the host hears of "Par défaut" all the same: it stores its
// own part of the defaults. Without an INI file to open nothing is written and nothing is said.
TEST_F(StairDialogs, ARefusedFieldStoresNoStandardButTellsTheHost)
{
    { std::ofstream(IniFile()) << "[Autre]\nx=1\n"; }
    Stair record(0);
    Open(101, record);
    Type(IDC_TR_BREITE, "1");
    const int32_t told = Notices("standard");
    driver.AnswerMessageBox(IDOK, RangeText("30", "1000"));
    Press(IDC_TR_PAR_DEFAUT);
    // Exactly one more notice although nothing was stored.
    EXPECT_EQ(Notices("standard"), told + 1);
    EXPECT_EQ(Ini().find("Escalier"), std::string::npos);

    // Makes the field valid again, so that the missing notice in the loop comes from the path and
    // not from a refused field.
    Type(IDC_TR_BREITE, "100");
    for (const char* path : {"", "absent\\suite.ini"}) {
        GetHvDlgApp()->m_iniPfad = path[0] ? m_folder.Windows(path).c_str() : "";
        const size_t boxes = driver.MessageBoxes().size();
        Press(IDC_TR_PAR_DEFAUT);
        EXPECT_EQ(driver.MessageBoxes().size(), boxes) << path;
        // The count still includes the one notice from the refused attempt above and must not
        // grow.
        EXPECT_EQ(Notices("standard"), told + 1) << path;
    }
    EXPECT_FALSE(std::ifstream(m_folder.PosixPath() + "/absent/suite.ini").good());
}

// ---- Host pages and host data -----------------------------------------------------------------------

TEST_F(StairDialogs, HostPagesGrowTheDialogOnceAndSwitchWithTheirTabs)
{
    // The program links the library, so its start did not register the connection exports.
    HvLinkDialogCallbacks table{};
    // Fetches the connection functions by their exported names from the library the host uses, so
    // the table holds the same entry points a host program would find.
    auto bind = [&](const char* name) { return GetProcAddress(host.Library(), name); };
    table.JoinDialog = reinterpret_cast<HvLinkJoinDialog>(bind("JoinDialog"));
    table.SetData = reinterpret_cast<HvLinkSetData>(bind("SetData"));
    table.GetData = reinterpret_cast<HvLinkGetData>(bind("GetData"));
    table.ExternalDlgClosed = reinterpret_cast<HvLinkExternalDlgClosed>(bind("ExternalDlgClosed"));
    table.EnableCalculation = reinterpret_cast<HvLinkEnableCalculation>(bind("EnableCalculation"));
    lmConAddDialogCallbacks(101, 1000, &table);
    // The connection is given the address of a local table. This guard takes it out again on every
    // way out of the test, including the early return of a failed ASSERT; being declared after the
    // table, it runs before the table goes away.
    struct Remove {
        HvLinkDialogCallbacks* table;
        ~Remove() { lmConRemoveDialogCallbacks(table); }
    } remove{&table};
    Stair record(0);
    Open(101, record);
    void* linked = link.OpenDialog(101);
    ASSERT_TRUE(linked);
    RECT before{};
    ::GetWindowRect(dialog->m_hWnd, &before);
    // Joining the first host page is the step that enlarges the window and brings up the tabs, so
    // the sizes are taken just before and just after it.
    ASSERT_EQ(link.Join(linked, link.MakePage("Hôte 1"), false), 1);
    RECT grown{};
    ::GetWindowRect(dialog->m_hWnd, &grown);
    EXPECT_GT(grown.right - grown.left, before.right - before.left);
    EXPECT_GT(grown.bottom - grown.top, before.bottom - before.top);
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_TR_TABS)));
    // Brings the number of host pages from 1 to 32, the most the dialog takes; the next one is
    // refused with 0.
    for (int i = 2; i <= 32; ++i)
        ASSERT_EQ(link.Join(linked, link.MakePage("Hôte " + std::to_string(i)), false), 1) << i;
    RECT later{};
    ::GetWindowRect(dialog->m_hWnd, &later);
    EXPECT_EQ(later.right - later.left, grown.right - grown.left) << "later pages do not grow it";
    EXPECT_EQ(link.Join(linked, link.MakePage("Hôte 33"), false), 0) << "32 pages at most";

    const int32_t activations = Notices("activate");
    ::SendMessageA(Item(IDC_TR_TABS), TCM_SETCURSEL, 1, 0);
    // TCM_SETCURSEL changes the tab without sending a notification to the parent. The test
    // therefore sends TCN_SELCHANGE itself, or the dialog would not switch pages.
    NMHDR notice{Item(IDC_TR_TABS), IDC_TR_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageA(dialog->m_hWnd, WM_NOTIFY, IDC_TR_TABS, reinterpret_cast<LPARAM>(&notice));
    driver.RunUntilIdle();
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_TR_BREITE))) << "the own page hides";
    EXPECT_EQ(Notices("activate"), activations + 1);
    EXPECT_TRUE(win::SavePng(driver.Capture(dialog->m_hWnd), test_support::OutputPath("101-page.png")));

    // The host ends the dialog as OK would.
    EXPECT_EQ(link.End(linked, 1), 1);
    driver.RunUntilIdle();
    // The value given to End arrives at the host as the result, the same 1 the export returns
    // after OK.
    EXPECT_EQ(cb.Log().back(), "ExitDialog 1");
}

TEST_F(StairDialogs, OnlyTheWoodenStraightStairServesHostData)
{
    for (const TreppenBeschreibung* d : All()) {
        SCOPED_TRACE(d->dialogId);
        Stair record(d->treppenTyp);
        // Starts with the box unchecked, so that a checked box afterwards can only come from
        // SetData.
        record.info.bRundstaebe = 0;
        Open(d->dialogId, record);
        const bool serves = d->dialogId == 101;
        DlgTransferVariant value{};
        value.lTyp = kTransferLong;
        value.wert.lWert = 1;
        // The dialogs that serve no host data have to answer 0 and leave the box as it was, which
        // the next check confirms.
        EXPECT_EQ(dialog->SetData(0, IDC_TR_RUNDSTAEBE, &value), serves ? 1 : 0);
        EXPECT_EQ(Checked(IDC_TR_RUNDSTAEBE), serves);
        DlgTransferVariant read{};
        EXPECT_EQ(dialog->GetData(0, IDC_TR_RUNDSTAEBE, &read), serves ? 1 : 0);
        EXPECT_EQ(dialog->GetData(0, IDC_TR_HOEHE, &read), serves ? 1 : 0);
        // Not even the dialog that serves host data hands out the 2D list.
        EXPECT_EQ(dialog->GetData(0, IDC_TR_2D, &read), 0);
        if (serves) {
            EXPECT_EQ(read.lVorhanden, 1);
            EXPECT_EQ(read.wert.lWert, 1);
        }
        Close();
    }
}

// ---- Through the library's export -----------------------------------------------------------------

// Texts every stair dialog shows, as its template holds them.
const std::map<int32_t, std::string> kTexts{
    {IDC_TR_GRUPPE_GEOMETRIE, "Géométrie"},  {IDC_TR_BREITE_TEXT, "Emmarchemt. :"},
    {IDC_TR_START_NIVEAU_TEXT, "Niveau de départ :"}, {IDC_TR_AUSGANGSWERTE, "Valeurs d´origine"},
    {IDC_TR_OPTIMAL, "Réglage optimal"},     {IDC_TR_GRUPPE_GELAENDER, "Main courante et garde-corps"},
    {IDC_TR_RUNDSTAEBE, "Balustres cylindr."}, {IDC_TR_GRUPPE_2D, "Représentation 2D"},
    {IDC_TR_APERCU, "Aperçu"},               {IDC_TR_PAR_DEFAUT, "Par défaut"},
    {IDCANCEL, "Annuler"},                   {IDC_TR_HOEHE_EINHEIT, "cm"}};

TEST_F(StairDialogs, EachKindOpensItsDialogThroughTheExport)
{
    hvdlg_host::CallbackRecorder recorder;
    for (const TreppenBeschreibung* d : All())
        for (int end : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(d->dialogId) + (end == IDOK ? " ok" : " cancel"));
            hvdlg_host::StairRecord stair = hvdlg_host::MakeStair(d->treppenTyp);
            // 8 is one of the representation bits and 0x200 lies outside them; after OK both have
            // to be there unchanged.
            stair->lFlags = 8 | 0x200;
            TREPPE* pointer = stair.get();
            TREPPE before;
            // A byte copy takes any padding along, so the memcmp after a cancel can compare the
            // whole structure.
            std::memcpy(&before, stair.get(), sizeof before);
            hvdlg_host::DialogScript script;
            std::vector<std::string> faults;
            std::string caption;
            // Moving the focus to the width leaves the changed height and recalculates while the
            // dialog is open. The cancelled run thus shows that even calculated values stay away
            // from the host's stair. Texts and caption are collected here, while the window
            // exists, and checked after the run.
            script.WaitFor(d->dialogId).Type(IDC_TR_HOEHE, "300").Focus(IDC_TR_BREITE).Do("texts", [&](HWND window) {
                faults = hvdlg_host::CheckTexts(driver, window, std::to_string(d->dialogId), kTexts);
                char text[128] = "";
                ::GetWindowTextA(window, text, sizeof text);
                caption = text;
            });
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputFolder().string();
            options.endWith = end;
            options.prefix = end == IDOK ? "ok" : "cancel";
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
                driver, link,
                [&] { return host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0); },
                script, options);
            // On a failure the message boxes and captures of the run are printed too, since the
            // dialog is gone by then.
            EXPECT_EQ(run.errors, std::vector<std::string>{}) << ::testing::PrintToString(run.messages)
                                                              << ::testing::PrintToString(run.captures);
            EXPECT_EQ(run.result, end == IDOK ? 1 : 0);
            // The dialog fills the host's own structure and must not put another in its place.
            EXPECT_EQ(stair.get(), pointer);
            if (end == IDOK) {
                EXPECT_EQ(stair->fGesamthoehe, 300);
                EXPECT_EQ(stair->lFlags, 8 | 0x200);
                EXPECT_EQ(stair->lTreppenTyp, d->treppenTyp);
            } else {
                EXPECT_EQ(std::memcmp(stair.get(), &before, sizeof before), 0);
            }
            EXPECT_FALSE(run.captures.empty());
            EXPECT_EQ(faults, std::vector<std::string>{});
            EXPECT_EQ(caption, d->titel);
        }
}

}  // namespace
