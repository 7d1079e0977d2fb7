// The two-quarter-turn stairs, the helical stair and the access ramp, built from the library's
// templates and driven headless: directly through their factories with a host object of the
// test's own, and end to end through the library's stair export with the host's callback table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CTreppeBasisDlg.h"
#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"
#include "hvdlg/stairs/tests/StairTestSupport.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "testsupport/OutputFolder.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using stair_tests::Latin1;
using stair_tests::LibraryState;
using stair_tests::RangeText;

// The kinds and dialog ids of the six dialogs.
struct Kind {
    // Selects both the factory, through FindeTreppenDialog, and the description, through
    // ZweiViertelWendelRampeBeschreibungVon.
    int32_t id;
    // The stair type that the record builders take; after an OK through the export the record must
    // still carry it in lTreppenTyp.
    int32_t kind;
};
// The pairing has to be looked up, because ids and kinds do not rise together: 112 is kind 5 and
// 113 is kind 4, and 149 and 150 are swapped in the same way.
const Kind kKinds[] = {{112, 5}, {113, 4}, {149, 11}, {150, 10}, {156, 12}, {199, 13}};

// The object form of the host: counts what the dialog asks of it.
class Host : public CTreppeCB {
public:
    int32_t InitDialogNew(CPreView*, int32_t count, HWND*, HWND*) override
    {
        // The count is kept so that a test can compare it with the number of texture parts the
        // dialog should announce; the window handles are ignored, so this host adds no names to
        // the combo boxes.
        parts = count;
        return 0;
    }
    int32_t ExitDialog(int32_t) override { return 1; }
    int32_t SetHandle(TREPPE*) override
    {
        ++shown;
        return 1;
    }
    int32_t SelChange(int32_t part, int32_t) override
    {
        // The parts are appended in call order, which lets a test check both which part was
        // reported and that each report came once.
        selected.push_back(part);
        return 1;
    }
    int32_t QueryTexture(int32_t part) override
    {
        queried.push_back(part);
        return 1;
    }
    int32_t GetTextures(char*** names, int32_t* count) override
    {
        // The pointer list is built afresh on each call and lives in a member, so the array handed
        // out stays valid after the return, until the next call or a change to textures.
        m_pointers.clear();
        for (std::string& name : textures)
            m_pointers.push_back(name.data());
        *names = m_pointers.data();
        *count = static_cast<int32_t>(m_pointers.size());
        // The pointers lead straight into the strings of textures, without a copy; the host object
        // has to outlive whoever still reads them.
        return 1;
    }
    int32_t CanClose() override { return 1; }

    // One distinct letter per texture part, so that the written standard shows which part went to
    // which key: the first part appears as "=a", the fourth as "=d".
    std::vector<std::string> textures{"a", "b", "c", "d"};
    // Minus one means that InitDialogNew has not been called yet, which a dialog announcing no
    // parts could not be confused with.
    int32_t parts = -1;
    int32_t shown = 0;
    std::vector<int32_t> selected, queried;

private:
    std::vector<char*> m_pointers;
};

// A ramp with walls of its own, so that every value travels.
void RampWithWalls(TREPPE& stair)
{
    // Left and right get different numbers (20 against 25, 90 against 95, 3 against 4), so a
    // mix-up of the two walls would show up in the results.
    stair.fLauflaenge = 600;
    stair.fStartWinkel = 5;
    stair.fWandLinksStaerke = 20;
    stair.fWandLinksHoehe = 90;
    stair.fWandLinksUeberstand = 3;
    stair.fWandRechtsStaerke = 25;
    stair.fWandRechtsHoehe = 95;
    stair.fWandRechtsUeberstand = 4;
    // Set for the left wall alone, for the same reason: the two parallel flags must not be
    // interchangeable.
    stair.bWandLinksParallel = 1;
}

// A stair record as the dispatcher fills it from a fresh stair of that kind: all in cm.
struct KindRecord : stair_tests::StairRecord {
    // Kind 13 is the ramp and gets its walls before the record is built from the stair; the other
    // kinds keep the values of a fresh stair.
    explicit KindRecord(int32_t kind) : StairRecord(kind, kind == 13 ? RampWithWalls : nullptr) {}
};

// Drives one modeless dialog at a time: Open builds it from a record, the helpers act on its
// controls like a user, and the tests then compare the record's info, the live stair and the
// fitout library's call log. The info is compared after OK, while the stair already shows each
// value taken in between.
class TurnHelixRampDialogs : public stair_tests::StairDialogTest {
protected:
    // Also runs when an ASSERT has left a test early, so a dialog left open by one test does not
    // reach into the next.
    void TearDown() override { Close(); }
    // A dialog still open is cancelled, so that its host connection ends as it would.
    void Close()
    {
        // Without a window, for example after a failed Create, there is nothing to cancel or
        // destroy, and the object is just dropped.
        if (dialog && dialog->m_hWnd) {
            // After Accept the dialog is hidden but its window still exists; a visible one has not
            // been ended yet and gets the cancel first.
            if (dialog->IsWindowVisible()) {
                ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
                driver.RunUntilIdle();
            }
            // The window is destroyed while the C++ object is still whole, so the handlers of the
            // derived class can run; inside the CWnd destructor the derived part would already be
            // gone.
            dialog->DestroyWindow();
        }
        dialog.reset();
    }

    // Builds the dialog through the factory registered for the id, shows it and returns it ready
    // for input. The unit governs what the fields show while the record stays in cm, and a lock of
    // 1 opens the dialog locked.
    CTreppeBasisDlg& Open(int32_t id, KindRecord& record, int32_t unit = EINHEIT_CM, int32_t lock = 0)
    {
        // Tests that loop over cases call Open again and again, so the previous dialog is ended
        // here before its pointer is replaced.
        Close();
        // Makes MFC work with the library's module state, and so look up the dialog template
        // there, until this function returns.
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::TreppenDialogFabrik* factory = hvdlg::FindeTreppenDialog(id);
        EXPECT_NE(factory, nullptr) << id;
        hvdlg::TreppenDialog made = (*factory)(nullptr, unit, &record.info, &cb, record.stair, lock, 0);
        // The factory's result gives up ownership here and the fixture takes it over, now typed as
        // the common base so that tests can call SchreibeInfo and JoinDialog.
        dialog.reset(static_cast<CTreppeBasisDlg*>(made.dialog.release()));
        // Created modeless, so control returns to the test, which pumps the messages itself
        // through the driver.
        EXPECT_TRUE(dialog->Create(static_cast<UINT>(id), nullptr)) << id;
        dialog->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        // Opening may call the library as well; clearing the log last makes Recalculations count
        // from the finished dialog onwards.
        HvFitoutTest_ClearLog();
        return *dialog;
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
    bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    std::string Text(int id) const
    {
        // Holds up to 127 characters and the terminator; a longer text would be cut. It starts
        // empty, so a failed read yields "".
        char text[128] = "";
        ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
        return text;
    }
    // Puts the focus in the field before changing it, as a person would. The value is not taken
    // here: that happens when the focus moves on, through Leave or through the next Type. Typing
    // into two fields and then leaving therefore completes two edits.
    void Type(int id, const std::string& text)
    {
        ::SetFocus(Item(id));
        ::SetWindowTextA(Item(id), text.c_str());
        driver.RunUntilIdle();
    }
    // The person leaves the field for the 2D representation.
    void Leave()
    {
        ::SetFocus(Item(IDC_TR_2D));
        driver.RunUntilIdle();
    }
    // Goes through the driver to the control itself, so a check box changes its state and notifies
    // the dialog; Press sends just the notification to the dialog.
    void Click(int id)
    {
        driver.Click(Item(id));
        driver.RunUntilIdle();
    }
    // Sends the BN_CLICKED command directly, without mouse or focus, so pressing a button this way
    // does not itself move the focus out of a field.
    void Press(int id)
    {
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
        driver.RunUntilIdle();
    }
    bool Checked(int id) const { return ::IsDlgButtonChecked(dialog->m_hWnd, id) == BST_CHECKED; }
    // Presses OK expecting a refusal; the message box's text, or "" when none showed.
    std::string Refusal()
    {
        // Earlier message boxes stay in the driver's list, so a new refusal is recognised by the
        // count growing, not by the list being filled.
        const size_t before = driver.MessageBoxes().size();
        // The answer has to be prepared before OK is sent: a message box is modal, and
        // SendMessageA would not return until somebody had answered it.
        driver.AnswerMessageBox(IDOK);
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        driver.RunUntilIdle();
        // Without a new box, back() would return the text of an older refusal or read an empty
        // list, hence the early return.
        if (driver.MessageBoxes().size() == before) {
            ADD_FAILURE() << "no refusal";
            return "";
        }
        // A refusal must not end the dialog, otherwise the person could not correct the field.
        EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open";
        return driver.MessageBoxes().back().text;
    }
    // Presses OK expecting the dialog to close without a message.
    void Accept()
    {
        // Counted before and after, because a test may have collected refusals earlier; an
        // unexpected box is reported with its text.
        const size_t before = driver.MessageBoxes().size();
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        driver.RunUntilIdle();
        EXPECT_EQ(driver.MessageBoxes().size(), before)
            << (driver.MessageBoxes().empty() ? "" : driver.MessageBoxes().back().text);
        // OK hides the window; it is destroyed later by Close.
        EXPECT_FALSE(dialog->IsWindowVisible());
    }
    // Records the dialog applied to the stair since the dialog opened.
    int32_t Recalculations() const
    {
        // Goes through the whole call log and counts the Treppen32EvalInfo entries whose argument
        // 2 is zero. Calls of the same function with another value there are left out, so the
        // result can be smaller than the total number of calls.
        int32_t count = 0;
        for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
            if (std::string(HvFitoutTest_CallName(i)) == "Treppen32EvalInfo" && HvFitoutTest_CallArgument(i, 2) == 0)
                ++count;
        return count;
    }

    // Declared before the dialog: members are destroyed in reverse order, so the host object is
    // still there while the dialog goes.
    Host cb;
    std::unique_ptr<CTreppeBasisDlg> dialog;
};

// ---- Opening and closing -------------------------------------------------------------------------

TEST_F(TurnHelixRampDialogs, OkHandsBackTheWrittenFieldsInCmAndTheRepresentationBit)
{
    struct Case {
        int32_t id;
        int32_t loaded;  // the number the host's dialog service hears
        int32_t parts;
        std::vector<std::pair<int, std::string>> templateEntries;  // combo box, its first entry
    };
    // The concrete kinds have four texture parts and the wooden two-quarter-turn ones three. The
    // ramp has four as well, but announces itself as 105 instead of its own id 199.
    const Case cases[] = {
        {112, 112, 4, {{IDC_TR_TEXTUR_STUFE, ""}, {IDC_TR_TEXTUR_STAEBE, ""}}},
        {113, 113, 3, {{IDC_TR_TEXTUR_WANGE, ""}, {IDC_TR_TEXTUR_STUFE, "<Aucun>"}, {IDC_TR_TEXTUR_STAEBE, "<Aucun>"}}},
        {149, 149, 4, {{IDC_TR_TEXTUR_STUFE, ""}, {IDC_TR_TEXTUR_STAEBE, ""}}},
        {150, 150, 3, {{IDC_TR_TEXTUR_WANGE, ""}, {IDC_TR_TEXTUR_STUFE, "<Aucun>"}, {IDC_TR_TEXTUR_STAEBE, "<Aucun>"}}},
        {156, 156, 4, {{IDC_TR_TEXTUR_STUFE, ""}, {IDC_TR_TEXTUR_STAEBE, ""}}},
        {199, 105, 4, {{IDC_TR_TEXTUR_BELAG, ""}, {IDC_RA_LINKS_TEXTUR, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TreppenBeschreibung* d = hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id);
        ASSERT_NE(d, nullptr);
        // The record is built for the description's own stair type, so dialog and data match
        // without a second table.
        KindRecord record(d->treppenTyp);
        // 16 is the representation that combo entry 2 stands for; 0x100 is an unrelated bit that
        // has to survive the dialog.
        record.stair->lFlags = 16 | 0x100;
        // Copied before opening, so the written fields can be compared with what went in.
        const TREPPENINFO before = record.info;
        // Empties the list of ids heard so far, so that the comparison below sees just this
        // opening.
        link.TakeLoadedIds();
        // The record is in cm and the dialog in mm, so each length is converted on the way in and
        // back on the way out; a step left out would be off by a factor of ten.
        Open(c.id, record, EINHEIT_MM);
        EXPECT_EQ(link.TakeLoadedIds(), std::vector<int32_t>{c.loaded});
        EXPECT_EQ(cb.parts, c.parts);
        EXPECT_EQ(Text(d->einheitLabels.front()), "mm");
        // The host adds no names in this test, so the single entry in each of these boxes can come
        // only from the dialog template.
        for (const auto& [combo, text] : c.templateEntries) {
            EXPECT_EQ(::SendMessageA(Item(combo), CB_GETCOUNT, 0, 0), 1) << combo;
            // The question mark tells an entry that is really empty from a read that wrote
            // nothing.
            char entry[32] = "?";
            ::SendMessageA(Item(combo), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
            EXPECT_EQ(std::string(entry), text) << combo;
        }
        // A well-formed value, so that the refusal of SetData is not due to the variant itself.
        DlgTransferVariant value{};
        value.lTyp = kTransferLong;
        value.wert.lWert = 1;
        EXPECT_EQ(dialog->SetData(0, IDC_TR_RUNDSTAEBE, &value), 0) << "no host data";
        EXPECT_EQ(dialog->GetData(0, IDC_TR_HOEHE, &value), 0);
        // Entry 2 is the one belonging to flag 16. Choosing entry 3 next must turn into flag 32
        // when OK is pressed.
        EXPECT_EQ(::SendMessageA(Item(IDC_TR_2D), CB_GETCURSEL, 0, 0), 2);
        ::SendMessageA(Item(IDC_TR_2D), CB_SETCURSEL, 3, 0);
        Accept();
        // The description lists the fields the dialog writes as byte offsets into TREPPENINFO, so
        // they are read with memcpy instead of by name.
        for (size_t offset : d->schreibeInfo) {
            float now, was;
            std::memcpy(&now, reinterpret_cast<const char*>(&record.info) + offset, 4);
            std::memcpy(&was, reinterpret_cast<const char*>(&before) + offset, 4);
            // The tolerance covers the rounding of the trip from cm to mm and back through text.
            EXPECT_NEAR(now, was, 1e-3) << "offset " << offset;
        }
        // The old representation bit 16 is replaced, not added to: 16 | 0x100 becomes 32 | 0x100.
        EXPECT_EQ(record.stair->lFlags, 32 | 0x100);
    }
}

// Of the two railing bits the helical stair uses just the lower one. A value of 2 opens unticked
// and comes back as 0, while 3 opens ticked and comes back as 1, so the upper bit is dropped.
TEST_F(TurnHelixRampDialogs, TheHelicalStairKnowsOneRailingOnly)
{
    struct Case {
        int32_t sides;
        bool ticked;
        int32_t back;
    };
    for (const Case& c : {Case{2, false, 0}, Case{3, true, 1}, Case{1, true, 1}}) {
        SCOPED_TRACE(c.sides);
        KindRecord record(12);
        // Changed in the info before opening, since the dialog fills its box from there.
        record.info.lGelaenderSeiten = c.sides;
        Open(156, record);
        EXPECT_EQ(Checked(IDC_WT_GELAENDER), c.ticked);
        Accept();
        EXPECT_EQ(record.info.lGelaenderSeiten, c.back);
    }
}

// Joining a host page hides the controls of the dialog's own page, but the opening angle belongs
// to the right column, which stays and is shifted to the right.
TEST_F(TurnHelixRampDialogs, TheOpeningAngleStaysInViewOnEveryTab)
{
    KindRecord record(12);
    Open(156, record);
    RECT before{};
    ::GetWindowRect(Item(IDC_WT_OEFFNUNG), &before);
    // Fatal on failure, because the visibility and position checks below mean nothing without the
    // joined page.
    ASSERT_EQ(dialog->JoinDialog(link.MakePage("Hôte"), nullptr, 1, 0), 1);
    driver.RunUntilIdle();
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_TR_BREITE))) << "the own page hides";
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_WT_KERN)));
    for (int id : {IDC_WT_GRUPPE_OEFFNUNG, IDC_WT_OEFFNUNG_TEXT, IDC_WT_OEFFNUNG, IDC_WT_OEFFNUNG_GRAD})
        EXPECT_TRUE(::IsWindowVisible(Item(id))) << id;
    RECT after{};
    ::GetWindowRect(Item(IDC_WT_OEFFNUNG), &after);
    EXPECT_GT(after.left, before.left) << "it moves aside with the right column";
    EXPECT_EQ(after.top, before.top);
}

// ---- Field exchange ------------------------------------------------------------------------------

TEST_F(TurnHelixRampDialogs, ValuesOutsideTheirLimitsAreRefusedWithTheLimitsInTheDialogUnit)
{
    struct Case {
        int32_t id, unit;
        int field;
        std::string typed, low, high;
    };
    // Lengths carry their limits over into the dialog unit: a going of at least 5 cm is refused
    // below 50 in mm, and a width of at least 60 cm below 0.6 in m. Angles and step counts keep
    // the same limits in every unit, so the arc stays at 10 to 360 in mm and feet too.
    const Case cases[] = {
        {112, EINHEIT_CM, IDC_TR_AUFTRITT, "4.9", "5", "1000"},
        {113, EINHEIT_CM, IDC_TR_AUFTRITT, "1000.1", "5", "1000"},
        {112, EINHEIT_MM, IDC_TR_AUFTRITT, "49", "50", "10000"},
        {112, EINHEIT_CM, IDC_TR_PODESTBREITE, "-1", "0", "1000"},
        {113, EINHEIT_M, IDC_TR_PODESTBREITE, "-0.1", "0", "10"},
        {112, EINHEIT_CM, IDC_TR_STUFEN, "1", "2", "100"},
        {113, EINHEIT_CM, IDC_TR_STUFEN2, "101", "2", "100"},
        {149, EINHEIT_CM, IDC_TR_GESAMTBREITE, "59", "60", "1000"},
        {150, EINHEIT_M, IDC_TR_GESAMTBREITE, "0.59", "0.6", "10"},
        {149, 9, IDC_TR_GESAMTBREITE, "59", "60", "1000"},  // an unknown unit converts by 1
        {149, EINHEIT_CM, IDC_TR_LAUFLAENGE, "14", "15", "1000"},
        {150, EINHEIT_CM, IDC_TR_AUSTRITTSLAENGE, "14", "15", "1000"},
        {149, EINHEIT_CM, IDC_TR_AUFTRITT, "1000.5", "5", "1000"},
        {150, EINHEIT_CM, IDC_TR_STUFEN, "101", "2", "100"},
        {156, EINHEIT_CM, IDC_TR_AUFTRITT, "200.5", "5", "200"},
        {156, EINHEIT_CM, IDC_TR_BOGENWINKEL, "9", "10", "360"},
        {156, EINHEIT_MM, IDC_TR_BOGENWINKEL, "9", "10", "360"},
        {156, EINHEIT_FT, IDC_TR_BOGENWINKEL, "361", "10", "360"},
        {156, EINHEIT_CM, IDC_TR_AUSSENRADIUS, "49", "50", "1000"},
        {156, EINHEIT_MM, IDC_TR_AUSSENRADIUS, "490", "500", "10000"},
        {156, EINHEIT_CM, IDC_WT_KERN, "201", "0", "200"},
        {156, EINHEIT_CM, IDC_WT_ANKUNFTSWINKEL, "-1", "0", "360"},
        {156, EINHEIT_MM, IDC_WT_ANKUNFTSWINKEL, "361", "0", "360"},
        {156, EINHEIT_CM, IDC_WT_OEFFNUNG, "-1", "0", "360"},
        {156, EINHEIT_M, IDC_WT_OEFFNUNG, "361", "0", "360"},
        {156, EINHEIT_CM, IDC_TR_STUFEN, "1", "2", "100"},
        {199, EINHEIT_CM, IDC_RA_WINKEL, "61", "-60", "60"},
        {199, EINHEIT_MM, IDC_RA_WINKEL, "-61", "-60", "60"},
        {199, EINHEIT_M, IDC_RA_WINKEL, "61", "-60", "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " field " + std::to_string(c.field) + " " + c.typed);
        KindRecord record(hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id)->treppenTyp);
        // A new record and a new dialog for each case, so a refused value does not carry over into
        // the next one.
        Open(c.id, record, c.unit);
        ::SetFocus(Item(IDC_TR_APERCU));
        ::SetDlgItemTextA(dialog->m_hWnd, c.field, c.typed.c_str());
        // The text was set while the focus lay on the preview, so no field was left beforehand and
        // the refusal comes from OK alone.
        EXPECT_EQ(Refusal(), RangeText(c.low, c.high));
        // The focus was elsewhere before OK, so it can be on this field only because the refusal
        // moved it there.
        EXPECT_EQ(::GetFocus(), Item(c.field)) << "the refused field takes the focus";
    }
}

TEST_F(TurnHelixRampDialogs, ValuesAtTheirLimitsAreTaken)
{
    struct Case {
        int32_t id;
        int field;
        std::string typed;
        size_t offset;
        float stored;  // cm or degrees
    };
    // The limits themselves are allowed: 1000 is taken here, while the test above has 1000.1
    // refused. Each case names the offset of the field in which the value must arrive.
    const Case cases[] = {
        {112, IDC_TR_AUFTRITT, "1000", offsetof(TREPPENINFO, fAuftritt), 1000},
        {113, IDC_TR_PODESTBREITE, "0", offsetof(TREPPENINFO, fPodestbreite), 0},
        {149, IDC_TR_LAUFLAENGE, "15", offsetof(TREPPENINFO, fLauflaenge), 15},
        {150, IDC_TR_GESAMTBREITE, "60", offsetof(TREPPENINFO, fGesamtbreite), 60},
        {156, IDC_TR_AUFTRITT, "200", offsetof(TREPPENINFO, fAuftritt), 200},
        {156, IDC_TR_BOGENWINKEL, "360", offsetof(TREPPENINFO, fBogenwinkel), 360},
        {156, IDC_WT_KERN, "0", offsetof(TREPPENINFO, fSpindeldurchmesser), 0},
        {156, IDC_WT_ANKUNFTSWINKEL, "0", offsetof(TREPPENINFO, fStartWinkel), 0},
        {156, IDC_WT_ANKUNFTSWINKEL, "360", offsetof(TREPPENINFO, fStartWinkel), 360},
        {156, IDC_WT_OEFFNUNG, "0", offsetof(TREPPENINFO, fOeffnungswinkel), 0},
        {156, IDC_WT_OEFFNUNG, "360", offsetof(TREPPENINFO, fOeffnungswinkel), 360},
        {199, IDC_RA_WINKEL, "60", offsetof(TREPPENINFO, fStartWinkel), 60},
        {199, IDC_RA_WINKEL, "-60", offsetof(TREPPENINFO, fStartWinkel), -60},
        // The ramp bounds nothing but its angle: a negative length goes to the library as typed.
        {199, IDC_RA_LAENGE, "-250", offsetof(TREPPENINFO, fLauflaenge), -250},
        {199, IDC_RA_PLATTE, "-2", offsetof(TREPPENINFO, fPlattenstaerke), -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " field " + std::to_string(c.field) + " " + c.typed);
        KindRecord record(hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id)->treppenTyp);
        Open(c.id, record);
        Type(c.field, c.typed);
        // The field still has the focus, so this also shows that OK takes a value that was never
        // left.
        Accept();
        float stored;
        std::memcpy(&stored, reinterpret_cast<const char*>(&record.info) + c.offset, 4);
        // Compared exactly: the dialog runs in cm and the numbers are whole, so no conversion can
        // round them.
        EXPECT_EQ(stored, c.stored);
    }
}

// Fixes the order in which OK tests the fields. When several are wrong, just the first in that
// order is reported, whatever order they were filled in.
TEST_F(TurnHelixRampDialogs, TheFirstWrongFieldInExchangeOrderIsReported)
{
    struct Case {
        int32_t id;
        // Where two fields are wrong, the one to be reported is filled in last, so a dialog that
        // simply followed the order of entry would fail.
        std::vector<std::pair<int, std::string>> typed;
        int reported;  // the field that takes the focus
        std::string text;
    };
    const Case cases[] = {
        // The first flight is tested before the last one, each by itself.
        {112, {{IDC_TR_STUFEN2, "101"}, {IDC_TR_STUFEN, "1"}}, IDC_TR_STUFEN, RangeText("2", "100")},
        {113, {{IDC_TR_STUFEN2, "1"}}, IDC_TR_STUFEN2, RangeText("2", "100")},
        // The going before the width, the landing after the boxes.
        {112, {{IDC_TR_BREITE, "1"}, {IDC_TR_AUFTRITT, "1"}}, IDC_TR_AUFTRITT, RangeText("5", "1000")},
        {113, {{IDC_TR_PODESTBREITE, "-1"}, {IDC_TR_BREITE, "1"}}, IDC_TR_BREITE, RangeText("30", "1000")},
        // The overall width before the going.
        {149, {{IDC_TR_AUFTRITT, "1"}, {IDC_TR_GESAMTBREITE, "59"}}, IDC_TR_GESAMTBREITE, RangeText("60", "1000")},
        {150, {{IDC_TR_AUSTRITTSLAENGE, "1"}, {IDC_TR_LAUFLAENGE, "1"}}, IDC_TR_LAUFLAENGE, RangeText("15", "1000")},
        // The helical stair: radius, arc, width, arrival angle, core, opening, steps.
        {156, {{IDC_TR_BOGENWINKEL, "5"}, {IDC_TR_AUSSENRADIUS, "1"}}, IDC_TR_AUSSENRADIUS, RangeText("50", "1000")},
        {156, {{IDC_WT_OEFFNUNG, "400"}, {IDC_WT_KERN, "300"}}, IDC_WT_KERN, RangeText("0", "200")},
        {156, {{IDC_TR_STUFEN, "1"}, {IDC_WT_OEFFNUNG, "-5"}}, IDC_WT_OEFFNUNG, RangeText("0", "360")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KindRecord record(hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id)->treppenTyp);
        Open(c.id, record);
        ::SetFocus(Item(IDC_TR_APERCU));
        for (const auto& [field, text] : c.typed)
            ::SetDlgItemTextA(dialog->m_hWnd, field, text.c_str());
        // Checking the text as well as the focus tells two fields apart by their limits, for
        // example 0 to 200 for the core against 0 to 360 for the opening.
        EXPECT_EQ(Refusal(), c.text);
        EXPECT_EQ(::GetFocus(), Item(c.reported));
    }
}

// The ramp's length serves here because it has no limits of its own, so the refusal can come only
// from reading the number: letters, a value too large for any floating-point type, and an empty
// field.
TEST_F(TurnHelixRampDialogs, TextThatIsNoFiniteNumberIsRefused)
{
    for (const char* typed : {"abc", "1e999", ""}) {
        SCOPED_TRACE(typed);
        KindRecord record(13);
        Open(199, record);
        ::SetFocus(Item(IDC_TR_APERCU));
        ::SetDlgItemTextA(dialog->m_hWnd, IDC_RA_LAENGE, typed);
        EXPECT_EQ(Refusal(), "Saisie non autorisée.");
    }
}

// The fraction is cut off and not rounded: 12.7 is stored as 12, where rounding would give 13. It
// is not refused either.
TEST_F(TurnHelixRampDialogs, AStepCountTypedWithDecimalsIsTruncated)
{
    struct Case {
        int32_t id;
        int field;
        size_t offset;
    };
    for (const Case& c : {Case{112, IDC_TR_STUFEN, offsetof(TREPPENINFO, lAnzahlStufen)}, Case{113, IDC_TR_STUFEN2, offsetof(TREPPENINFO, lAnzahlStufen2)},
                          Case{149, IDC_TR_STUFEN, offsetof(TREPPENINFO, lAnzahlStufen)}, Case{156, IDC_TR_STUFEN, offsetof(TREPPENINFO, lAnzahlStufen)}}) {
        SCOPED_TRACE(c.id);
        KindRecord record(hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id)->treppenTyp);
        Open(c.id, record);
        Type(c.field, "12.7");
        Accept();
        int32_t steps;
        // The counts are 32-bit integers in the info, unlike the measures, so the four bytes are
        // read as an int32_t.
        std::memcpy(&steps, reinterpret_cast<const char*>(&record.info) + c.offset, 4);
        EXPECT_EQ(steps, 12);
    }
}

// ---- Recalculation -------------------------------------------------------------------------------

TEST_F(TurnHelixRampDialogs, EachCompletedEditRecalculatesOnce)
{
    // The going, then the landing width: one recalculation per field left.
    KindRecord landing(5);
    Open(112, landing);
    // This edit is completed when the next Type takes the focus away, and the second one by Leave,
    // which makes two recalculations.
    Type(IDC_TR_AUFTRITT, "30");
    Type(IDC_TR_PODESTBREITE, "120");
    Leave();
    EXPECT_EQ(Recalculations(), 2);
    // The stair already holds the new value although OK has not been pressed.
    EXPECT_EQ(landing.stair->fPodestbreite, 120);
    Leave();
    EXPECT_EQ(Recalculations(), 2) << "leaving an unchanged field changes nothing";

    // A new step count shows the library's riser height and step measure.
    KindRecord winders(11);
    Open(149, winders);
    // Fourteen steps on the total height of 280 make the sums come out whole, so the shown texts
    // can be compared exactly.
    Type(IDC_TR_STUFEN, "14");
    Leave();
    EXPECT_EQ(Recalculations(), 1);
    EXPECT_EQ(Text(IDC_TR_STEIGUNG), "20") << "280 / 14";
    EXPECT_EQ(Text(IDC_TR_SCHRITTMASS), "68") << "2 x 20 + 28";

    // The helical stair's two boxes apply at once, its angles when they are left.
    KindRecord helix(12);
    Open(156, helix);
    // A click on a box needs no Leave: each of the two clicks recalculates by itself.
    Click(IDC_WT_GELAENDER);
    Click(IDC_TR_RUNDSTAEBE);
    EXPECT_EQ(Recalculations(), 2);
    // The info still holds the opening state, since it is written back on OK, so the live stair
    // must show the opposite of it.
    EXPECT_EQ(helix.stair->bRundstaebe, 1 - helix.info.bRundstaebe);
    Type(IDC_WT_OEFFNUNG, "180");
    Leave();
    // The log was not cleared in between, so the angle adds one to the two clicks.
    EXPECT_EQ(Recalculations(), 3);
    EXPECT_EQ(helix.stair->fOeffnungswinkel, 180);
}

// Changes every listed field, presses the button and expects the opening texts back, with a single
// recalculation and no read-back of the calculated values.
TEST_F(TurnHelixRampDialogs, ValeursDOrigineBringsBackTheOpeningValues)
{
    struct Case {
        int32_t id;
        std::vector<std::pair<int, std::string>> edits;  // every opening value changed
        // True for the ramp alone: its wall boxes go back with the fields, while the railing boxes
        // of the other kinds keep what the person clicked.
        bool boxesToo;  // the side boxes are opening values too
    };
    const Case cases[] = {
        {112,
         {{IDC_TR_BREITE, "110"}, {IDC_TR_PODESTBREITE, "100"}, {IDC_TR_STUFEN, "9"}, {IDC_TR_STUFEN2, "7"},
          {IDC_TR_AUFTRITT, "27"}, {IDC_TR_START_NIVEAU, "10"}, {IDC_TR_HOEHE, "300"}},
         false},
        {150,
         {{IDC_TR_BREITE, "110"}, {IDC_TR_GESAMTBREITE, "220"}, {IDC_TR_AUFTRITT, "27"}, {IDC_TR_STUFEN, "15"},
          {IDC_TR_LAUFLAENGE, "90"}, {IDC_TR_AUSTRITTSLAENGE, "70"}, {IDC_TR_HOEHE, "300"},
          {IDC_TR_START_NIVEAU, "10"}},
         false},
        {156,
         {{IDC_TR_BREITE, "80"}, {IDC_TR_AUFTRITT, "25"}, {IDC_TR_STUFEN, "15"}, {IDC_TR_AUSSENRADIUS, "140"},
          {IDC_TR_BOGENWINKEL, "270"}, {IDC_WT_ANKUNFTSWINKEL, "45"}, {IDC_WT_OEFFNUNG, "90"}, {IDC_WT_KERN, "25"},
          {IDC_TR_HOEHE, "300"}, {IDC_TR_START_NIVEAU, "10"}},
         false},
        {199,
         {{IDC_RA_WINKEL, "10"}, {IDC_RA_PUTZ, "3"}, {IDC_RA_BREITE, "150"}, {IDC_RA_PLATTE, "20"},
          {IDC_RA_LAENGE, "500"}, {IDC_RA_LINKS_STAERKE, "21"}, {IDC_RA_RECHTS_UEBERSTAND, "6"},
          {IDC_RA_RECHTS_STAERKE, "26"}, {IDC_RA_HOEHE, "40"}, {IDC_RA_START, "10"}, {IDC_RA_LINKS_UEBERSTAND, "7"},
          {IDC_RA_LINKS_HOEHE, "100"}, {IDC_RA_RECHTS_HOEHE, "110"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TreppenBeschreibung* d = hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id);
        KindRecord record(d->treppenTyp);
        Open(c.id, record);
        // The shown texts are remembered rather than numbers, so the comparison also covers how
        // the dialog formats its values.
        std::map<int, std::string> opening;
        for (const auto& [field, text] : c.edits)
            opening[field] = Text(field);
        // Each kind has its own box for the left or single railing: the ramp, the helical stair
        // and the two-quarter-turn stairs use different control ids.
        const int left = c.id == 199 ? IDC_RA_LINKS : c.id == 156 ? IDC_WT_GELAENDER : IDC_TR_LINKS;
        // The right wall's box is used because unticking the left wall below disables the left
        // one.
        const int parallel = IDC_RA_RECHTS_PARALLEL;
        const bool leftBefore = Checked(left);
        // This box belongs to the ramp; the comparison with 199 keeps the other kinds from asking
        // for it.
        const bool parallelBefore = c.id == 199 && Checked(parallel);
        for (const auto& [field, text] : c.edits)
            Type(field, text);
        Leave();
        Click(left);
        if (c.id == 199)
            Click(parallel);
        // Read after the edits, so it holds the riser height of the changed stair. The button must
        // leave it standing, because it applies the values without fetching the results.
        const std::string riser = c.id == 199 ? "" : Text(IDC_TR_STEIGUNG);
        // The edits and clicks have recalculated several times already; from here on the log holds
        // just what the button causes.
        HvFitoutTest_ClearLog();
        Press(IDC_TR_AUSGANGSWERTE);
        for (const auto& [field, text] : c.edits)
            EXPECT_EQ(Text(field), opening[field]) << field;
        // Click turned the box over once. The ramp must show the old state again, the other kinds
        // the turned one.
        EXPECT_EQ(Checked(left), c.boxesToo ? leftBefore : !leftBefore);
        if (c.id == 199) {
            EXPECT_EQ(Checked(parallel), parallelBefore);
            EXPECT_TRUE(Enabled(IDC_RA_LINKS_STAERKE)) << "the restored box enables its wall again";
        } else {
            EXPECT_EQ(Text(IDC_TR_STEIGUNG), riser) << "no read-back";
        }
        EXPECT_EQ(Recalculations(), 1) << "applied once";
        // Counts calls of any kind, so a read-back, which Recalculations leaves out, would be
        // noticed here.
        EXPECT_EQ(HvFitoutTest_CallCount(), 1) << "without reading back";
        // The edits had set 300, or 40 for the ramp, so 280 in the stair shows that the restored
        // values were also applied and not merely displayed.
        EXPECT_EQ(record.stair->fGesamthoehe, 280) << "the opening values are applied";
    }
}

// ---- The ramp's enabled states -------------------------------------------------------------------

const std::vector<int> kLeftWall{IDC_RA_LINKS_PARALLEL,       IDC_RA_LINKS_STAERKE_TEXT,   IDC_RA_LINKS_STAERKE,
                                 IDC_RA_LINKS_STAERKE_EINHEIT, IDC_RA_LINKS_UEBERSTAND_TEXT, IDC_RA_LINKS_UEBERSTAND,
                                 IDC_RA_LINKS_UEBERSTAND_EINHEIT, IDC_RA_LINKS_HOEHE_TEXT, IDC_RA_LINKS_HOEHE,
                                 IDC_RA_LINKS_HOEHE_EINHEIT,  IDC_RA_LINKS_TEXTUR_TEXT,    IDC_RA_LINKS_TEXTUR,
                                 IDC_RA_LINKS_SUCHE};
// Like the list for the left wall, it holds what depends on the wall's box, labels and units
// included, but not the box itself, which has to stay usable to bring the wall back.
const std::vector<int> kRightWall{IDC_RA_RECHTS_PARALLEL,       IDC_RA_RECHTS_STAERKE_TEXT,   IDC_RA_RECHTS_STAERKE,
                                  IDC_RA_RECHTS_STAERKE_EINHEIT, IDC_RA_RECHTS_UEBERSTAND_TEXT, IDC_RA_RECHTS_UEBERSTAND,
                                  IDC_RA_RECHTS_UEBERSTAND_EINHEIT, IDC_RA_RECHTS_HOEHE_TEXT, IDC_RA_RECHTS_HOEHE,
                                  IDC_RA_RECHTS_HOEHE_EINHEIT,  IDC_RA_RECHTS_TEXTUR_TEXT,    IDC_RA_RECHTS_TEXTUR,
                                  IDC_RA_RECHTS_SUCHE};

// Unticking switches off the wall without erasing it: its side bit goes, but thickness, height and
// the parallel flag are still handed on, both while the dialog is open and on OK.
TEST_F(TurnHelixRampDialogs, UntickingAWallDisablesItsControlsButKeepsItsValues)
{
    KindRecord record(13);
    // The checks below need both walls present from the start, so anything else ends the test
    // here.
    ASSERT_EQ(record.info.lGelaenderSeiten, 3);
    Open(199, record);
    EXPECT_TRUE(Checked(IDC_RA_LINKS) && Checked(IDC_RA_RECHTS));
    for (int id : kLeftWall)
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : kRightWall)
        EXPECT_TRUE(Enabled(id)) << id;

    Click(IDC_RA_LINKS);
    EXPECT_EQ(Recalculations(), 1);
    for (int id : kLeftWall)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : kRightWall)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_RA_LINKS)) << "the box itself stays";
    // The left wall is the bit of value 2 and the right one the bit of value 1, so 3 becomes 1.
    EXPECT_EQ(record.stair->lGelaenderSeiten, 1);
    EXPECT_EQ(record.stair->fWandLinksStaerke, 20) << "the wall's values still go to the library";
    Accept();
    EXPECT_EQ(record.info.lGelaenderSeiten, 1);
    EXPECT_EQ(record.info.fWandLinksStaerke, 20);
    EXPECT_EQ(record.info.fWandLinksHoehe, 90);
    EXPECT_EQ(record.info.bWandLinksParallel, 1);

    // A ramp without walls opens with both disabled.
    KindRecord bare(13);
    // Zero clears both side bits before opening, so the enabled states must come from the data and
    // not from a click.
    bare.info.lGelaenderSeiten = 0;
    Open(199, bare);
    for (int id : kLeftWall)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : kRightWall)
        EXPECT_FALSE(Enabled(id)) << id;
}

// The layer's texture controls depend on its thickness and follow it when the value is taken, not
// while it is being typed.
TEST_F(TurnHelixRampDialogs, ALayerThickerThanAHundredthEnablesItsTextureOnceItIsTaken)
{
    struct Case {
        int field;
        std::vector<int> texture;
    };
    const Case cases[] = {
        {IDC_RA_PLATTE, {IDC_RA_PLATTE_TEXTUR_TEXT, IDC_RA_PLATTE_TEXTUR, IDC_RA_PLATTE_SUCHE}},
        {IDC_RA_PUTZ, {IDC_TR_BELAG_TEXT, IDC_TR_TEXTUR_BELAG, IDC_TR_SUCHE_BELAG}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        KindRecord record(13);
        // Exactly at the threshold: 0.01 does not count as thicker, so the texture starts
        // disabled, and 0.011 is the first value here to enable it.
        record.info.fPlattenstaerke = 0.01f;
        record.info.fPutzstaerke = 0.01f;
        Open(199, record);
        for (int id : c.texture)
            EXPECT_FALSE(Enabled(id)) << id;
        Type(c.field, "0.011");
        for (int id : c.texture)
            EXPECT_FALSE(Enabled(id)) << "typed, not yet taken: " << id;
        // Leaving the field takes the value, and with it the enabled state changes.
        Leave();
        for (int id : c.texture)
            EXPECT_TRUE(Enabled(id)) << id;
        // The way back is checked as well: a layer of zero disables its texture again.
        Type(c.field, "0");
        Leave();
        for (int id : c.texture)
            EXPECT_FALSE(Enabled(id)) << id;
    }
}

TEST_F(TurnHelixRampDialogs, TheRampWritesNeitherOptimumNorBalusters)
{
    KindRecord record(13);
    Open(199, record);
    // The two marker values 7 and 5 are ones the test chose itself; if they are still there after
    // SchreibeInfo, the ramp has not touched those fields.
    TREPPENINFO written{};
    written.bOptimal = 7;
    written.bRundstaebe = 5;
    dialog->SchreibeInfo(written);
    EXPECT_EQ(written.bOptimal, 7);
    EXPECT_EQ(written.bRundstaebe, 5);
    // The length of 600 and both side bits come from the record's ramp, which shows that the call
    // did write the fields that belong to it.
    EXPECT_EQ(written.fLauflaenge, 600);
    EXPECT_EQ(written.lGelaenderSeiten, 3);

    // The record a recalculation applies was zeroed: the library is asked for no optimum.
    record.stair->lAnzahlStufen = 16;
    Type(IDC_RA_HOEHE, "50");
    Leave();
    EXPECT_EQ(Recalculations(), 1);
    // An optimum would let the library choose the step count, so the number set by hand must still
    // be there after the recalculation.
    EXPECT_EQ(record.stair->lAnzahlStufen, 16);
    EXPECT_EQ(record.stair->fGesamthoehe, 50);
}

// ---- Lock ----------------------------------------------------------------------------------------

TEST_F(TurnHelixRampDialogs, TheLockDisablesExactlyItsList)
{
    // Listed per geometry and not per material, and written out by hand, so that a changed list in
    // the descriptions is noticed.
    const std::map<int32_t, std::set<int>> locked{
        {112, {IDC_TR_BREITE, IDC_TR_STUFEN, IDC_TR_STUFEN2, IDC_TR_AUFTRITT, IDC_TR_START_NIVEAU, IDC_TR_HOEHE,
               IDC_TR_PODESTBREITE, IDC_TR_OPTIMAL}},
        {149, {IDC_TR_BREITE, IDC_TR_LAUFLAENGE, IDC_TR_AUSTRITTSLAENGE, IDC_TR_GESAMTBREITE, IDC_TR_AUFTRITT,
               IDC_TR_STUFEN, IDC_TR_START_NIVEAU, IDC_TR_HOEHE, IDC_TR_OPTIMAL}},
        {156, {IDC_TR_BREITE, IDC_TR_AUFTRITT, IDC_TR_STUFEN, IDC_TR_AUSSENRADIUS, IDC_TR_BOGENWINKEL, IDC_TR_HOEHE,
               IDC_TR_START_NIVEAU, IDC_TR_OPTIMAL}},
        {199, {IDC_RA_LAENGE, IDC_RA_BREITE}},
    };
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.id);
        const TreppenBeschreibung* d = hvdlg::ZweiViertelWendelRampeBeschreibungVon(k.id);
        // The wooden stairs 113 and 150 share the lists of their concrete counterparts 112 and
        // 149; at() throws if a kind has no list.
        const std::set<int>& expected = locked.at(k.id == 113 ? 112 : k.id == 150 ? 149 : k.id);
        KindRecord record(k.kind);
        Open(k.id, record, EINHEIT_CM, 1);
        // The controls of the own page and of the right column together, so that a control locked
        // by mistake is found as well as one left open.
        std::vector<int> all = d->seite;
        all.insert(all.end(), d->rechts.begin(), d->rechts.end());
        // Works in both directions: a listed control must be disabled and an unlisted one must
        // stay enabled.
        for (int id : all)
            EXPECT_EQ(Enabled(id), expected.count(id) == 0) << id;
        // The texts of the page are all there: a missing control would pass as enabled.
        for (int id : all)
            EXPECT_NE(Item(id), nullptr) << id;
    }
}

// ---- Standard ------------------------------------------------------------------------------------

TEST_F(TurnHelixRampDialogs, ParDefautWritesTheSectionAndTheKeysOfTheKind)
{
    // Each line pairs a key with the letter of the texture part behind it, so the tests fix both
    // the wording and the order of the parts. Kinds with three parts must not write "=d", although
    // the host offers a fourth name.
    struct Case {
        int32_t id;
        std::vector<std::string> lines;  // in this order
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {113,
         {"[Escalier deux quarts tournants deux volées (bois)]", "Poteaux cylindriques=", "Limons, escalier bois=a",
          "Marches, escalier bois=b", "Balustres, escalier bois=c"},
         {"=d"}},
        {112, {"[Escalier deux quarts tournants deux volées (béton)]", "Revêt. de marche, escalier béton=d"}, {}},
        {150,
         {"[Escalier deux quarts tournants balancés (bois)]", "Limons, escalier bois=a", "Marches, escalier bois=b",
          "Balustres, escalier bois=c"},
         {"=d"}},
        {149, {"[Escalier deux quarts tournants balancés (béton)]", "Main courante escalier béton=a"}, {}},
        {156,
         {"[Escalier hélicoïdal (bois)]", "Poteaux cylindriques=", "Main courante escalier béton=a",
          "Marches escalier béton=b", "Balustres escalier béton=c", "Revêt. de marche, escalier béton=d"},
         {"Limons"}},
        {199,
         {"[Paramètres de rampe d'accès]", "Dalle=a", "Revêt.=b", "Mur gauche=c", "Mur droite=d"},
         {"Poteaux cylindriques"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        { std::ofstream(m_folder.PosixPath() + "/suite.ini") << "[Autre]\nx=1\n"; }
        // The settings file has just been rewritten with a foreign section, so whatever is found
        // below was written by this case.
        KindRecord record(hvdlg::ZweiViertelWendelRampeBeschreibungVon(c.id)->treppenTyp);
        Open(c.id, record);
        Press(IDC_TR_PAR_DEFAUT);
        const std::string written = Ini();
        // Each search starts where the previous line was found, so lines that are all present but
        // in the wrong order fail too.
        size_t at = 0;
        for (const std::string& line : c.lines) {
            // The expected texts are converted because the file holds Latin-1, where an accented
            // letter is a single byte.
            const size_t found = written.find(Latin1(line), at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << written;
            // A missing line leaves the position as it was; taking over npos would make every
            // later line fail as well.
            if (found != std::string::npos)
                at = found;
        }
        for (const std::string& text : c.absent)
            EXPECT_EQ(written.find(Latin1(text)), std::string::npos) << text;
    }
}

// The position in the two arrays is the part number the host must hear: slab 0, covering 1, left
// wall 2, right wall 3. Combo box and search button of the same part have to report the same
// number.
TEST_F(TurnHelixRampDialogs, TheRampsTexturePartsReachTheHost)
{
    KindRecord record(13);
    Open(199, record);
    const int combos[] = {IDC_RA_PLATTE_TEXTUR, IDC_TR_TEXTUR_BELAG, IDC_RA_LINKS_TEXTUR, IDC_RA_RECHTS_TEXTUR};
    const int buttons[] = {IDC_RA_PLATTE_SUCHE, IDC_TR_SUCHE_BELAG, IDC_RA_LINKS_SUCHE, IDC_RA_RECHTS_SUCHE};
    // Adding an entry does not notify the dialog, so the selection change is sent by hand before
    // the search button is clicked.
    for (int i = 0; i < 4; ++i) {
        ::SendMessageA(Item(combos[i]), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Béton"));
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(combos[i], CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(Item(combos[i])));
        Click(buttons[i]);
    }
    EXPECT_EQ(cb.selected, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(cb.queried, (std::vector<int32_t>{0, 1, 2, 3}));
    // A texture does not alter the geometry, so neither the choice nor the search may recalculate.
    EXPECT_EQ(Recalculations(), 0);
}

// ---- Through the library's export ----------------------------------------------------------------

// Texts each dialog shows, as its template holds them.
std::map<int32_t, std::string> TextsOf(int32_t id)
{
    // These texts are common to all six dialogs; the switch adds those of the kind. Insert keeps
    // an existing entry, so a kind can add to this list but cannot replace a text in it.
    std::map<int32_t, std::string> texts{{IDC_TR_PAR_DEFAUT, "Par défaut"}, {IDC_TR_APERCU, "Aperçu"},
                                         {IDC_TR_GRUPPE_2D, "Représentation 2D"}, {IDCANCEL, "Annuler"},
                                         {IDC_TR_AUSGANGSWERTE, "Valeurs d´origine"}, {IDC_TR_GRUPPE_TEXTUREN, "Textures"}};
    switch (id) {
    case 112:
    case 113:
        texts.insert({{IDC_TR_STUFEN_TEXT, "Nbr. marches\nau départ :"},
                      {IDC_TR_STUFEN2_TEXT, "Nbr. marches\nà l'arrivée :"},
                      {IDC_TR_PODESTBREITE_TEXT, "Larg. de palier :"},
                      {IDC_TR_GRUPPE_GEOMETRIE, "Géométrie"},
                      {IDC_TR_OPTIMAL, "Réglage optimal"}});
        break;
    case 149:
    case 150:
        texts.insert({{IDC_TR_LAUFLAENGE_TEXT, "Longueur\nde départ :"},
                      {IDC_TR_GESAMTBREITE_TEXT, "Larg. :"},
                      {IDC_TR_AUSTRITTSLAENGE_TEXT, "Longueur\nd'arrivée :"},
                      {IDC_TR_GRUPPE_GELAENDER, "Main courante et garde-corps"}});
        break;
    case 156:
        texts.insert({{IDC_WT_ANKUNFTSWINKEL_TEXT, "Angle arrivée :"},
                      {IDC_WT_ANKUNFTSWINKEL_GRAD, "Degr."},
                      {IDC_WT_GRUPPE_KERN, "Noyau"},
                      {IDC_WT_KERN_TEXT, "Diamètre :"},
                      {IDC_WT_GELAENDER, "Garde-corps"},
                      {IDC_WT_GRUPPE_OEFFNUNG, "Angle d'ouverture"},
                      {IDC_WT_OEFFNUNG_TEXT, "Angle d'arrivée :"},
                      {IDC_TR_RUNDSTAEBE, "Balustres cylindr."}});
        break;
    case 199:
        texts.insert({{IDC_TR_GRUPPE_GEOMETRIE, "Géométrie de la dalle"},
                      {IDC_RA_PUTZ_TEXT, "Épais. enduit :"},
                      {IDC_RA_HOEHE_TEXT, "Ht. franchissemt. :"},
                      {IDC_RA_WINKEL_TEXT, "Angles départ/arrivée:"},
                      {IDC_RA_GRUPPE_MAUERN, "Murs"},
                      {IDC_RA_LINKS_PARALLEL, "Arête sup. parallèle"},
                      {IDC_RA_RECHTS_HOEHE_TEXT, "Ht. mur latéral :"},
                      {IDC_RA_LINKS_TEXTUR_TEXT, "Mur\ngauche :"},
                      {IDC_RA_RECHTS_TEXTUR_TEXT, "Mur droite :"},
                      {IDC_RA_PLATTE_TEXTUR_TEXT, "Dalle :"}});
        break;
    // An id without texts of its own is checked against the common ones alone.
    default:
        break;
    }
    return texts;
}

// Runs every kind twice through the exported function, once ended with OK and once with cancel, so
// that the choice of dialog, the transfer into the stair and the undoing are checked without the
// fixture's factory path.
TEST_F(TurnHelixRampDialogs, EachKindOpensItsDialogThroughTheExport)
{
    hvdlg_host::CallbackRecorder recorder;
    for (const Kind& k : kKinds)
        for (int end : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(k.id) + (end == IDOK ? " ok" : " cancel"));
            const TreppenBeschreibung* d = hvdlg::ZweiViertelWendelRampeBeschreibungVon(k.id);
            hvdlg_host::StairRecord stair = hvdlg_host::MakeStair(k.kind);
            // The script leaves the representation alone, so both bits have to come back unchanged
            // after OK.
            stair->lFlags = 8 | 0x200;
            TREPPE before;
            // A bytewise copy of the whole record, against which the cancelled run is compared.
            std::memcpy(&before, stair.get(), sizeof before);
            // The ramp is known to the host's dialog service by the straight concrete stair's number.
            const int32_t announced = k.id == 199 ? 105 : k.id;
            // The ramp has its own control for the height; both feed fGesamthoehe, so the check at
            // the end is the same for all kinds.
            const int height = k.id == 199 ? IDC_RA_HOEHE : IDC_TR_HOEHE;
            hvdlg_host::DialogScript script;
            // Filled by the script while the export is still running and checked after it has
            // returned, so these variables are captured by reference and must outlive the run.
            std::vector<std::string> faults;
            std::string caption;
            // Moving the focus to the 2D box leaves the height field, so 300 is taken before the
            // texts are read and the dialog is ended.
            script.WaitFor(announced).Type(height, "300").Focus(IDC_TR_2D).Do("texts", [&](HWND window) {
                faults = hvdlg_host::CheckTexts(driver, window, std::to_string(k.id), TextsOf(k.id));
                char text[128] = "";
                ::GetWindowTextA(window, text, sizeof text);
                caption = text;
            });
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputFolder().string();
            options.endWith = end;
            // Names kind and ending, so the twelve runs do not overwrite each other's captures in
            // the common output folder.
            options.prefix = std::to_string(k.id) + (end == IDOK ? "-ok" : "-cancel");
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
                driver, link,
                [&] { return host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0); },
                script, options);
            EXPECT_EQ(run.errors, std::vector<std::string>{}) << ::testing::PrintToString(run.messages);
            // The export answers 1 for OK and 0 for cancel.
            EXPECT_EQ(run.result, end == IDOK ? 1 : 0);
            EXPECT_EQ(faults, std::vector<std::string>{});
            EXPECT_EQ(caption, d->titel);
            EXPECT_FALSE(run.captures.empty());
            if (end == IDOK) {
                EXPECT_EQ(stair->fGesamthoehe, 300);
                EXPECT_EQ(stair->lFlags, 8 | 0x200);
                EXPECT_EQ(stair->lTreppenTyp, k.kind);
            } else {
                // Although 300 was typed and the field left, a cancelled dialog must hand back the
                // stair byte for byte as it was.
                EXPECT_EQ(std::memcmp(stair.get(), &before, sizeof before), 0);
            }
        }
}

}  // namespace
