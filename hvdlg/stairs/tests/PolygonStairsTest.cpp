// The stairs on a plan polygon, the extra stair model and the dialogs they open (length change,
// extended railing, handrail parameters), built from the library's templates and driven headless:
// directly, with a host object of the test's own and the stair library's scripted results, and
// through the library's stair export as the host calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CPfostenObjekt.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/core/tests/SkizzenBuchstaben.h"
#include "hvdlg/stairs/CGelaenderDlg.h"
#include "hvdlg/stairs/CHandlaufDlg.h"
#include "hvdlg/stairs/CLaengenAenderungDlg.h"
#include "hvdlg/stairs/CTreppePolygonBasisDlg.h"
#include "hvdlg/stairs/CTreppeZusatzmodellDlg.h"
#include "hvdlg/stairs/PolygonTreppenBeschreibungen.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"
#include "hvdlg/stairs/tests/StairTestSupport.h"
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
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

// Named apart from the other stair tests, which the build compiles into the same unit.
namespace polygon_stairs_test {
namespace {

using stair_tests::LibraryState;

// The limits are passed as text because the whole sentence is compared with the message box, so
// they must be written just as the dialog formats them, for example "-60" and "60".
std::string RangeText(const std::string& low, const std::string& high)
{
    return "La valeur saisie doit être comprise entre " + low + " et " + high + ".";
}

const char kPasstNicht[] = "Saisie non autorisée : l'escalier ne peut pas être calculé.";

// The object form of the host: logs what the dialogs tell it.
class PolygonHost : public CTreppeCB {
public:
    // The return values are fixed and let each dialog go on. Only the calls that the tests compare
    // are logged, in the order in which they arrive.
    int32_t InitDialogNew(CPreView*, int32_t, HWND*, HWND*) override { return 0; }
    int32_t ExitDialog(int32_t) override { return 1; }
    int32_t SetHandle(TREPPE*) override
    {
        log.push_back("SetHandle");
        return 1;
    }
    int32_t SelChange(int32_t part, int32_t index) override
    {
        log.push_back("SelChange " + std::to_string(part) + " " + std::to_string(index));
        return 1;
    }
    // The caller gets pointers into this object, not copies, so the names must not be freed and
    // the host object has to outlive the dialog that asked. The count 2 turns up again as an
    // argument of the library call in the test of the standard.
    int32_t GetTextures(char*** names, int32_t* count) override
    {
        log.push_back("GetTextures");
        *names = m_names;
        *count = 2;
        return 1;
    }
    int32_t CanClose() override { return 1; }

    std::vector<std::string> log;

private:
    // In UTF-8 each of these names takes six bytes, as the accented letter needs two; with the
    // terminator that is seven of the eight places.
    char m_stufe[8] = "Chêne", m_wange[8] = "Hêtre";
    char* m_names[2] = {m_wange, m_stufe};
};

// A stair of that kind on the L plan (0,0)-(300,0)-(300,200), and its record in cm as the
// dispatcher fills it.
struct Stair : stair_tests::StairRecord {
    using StairRecord::StairRecord;
    // Fill has to run after the two assignments, since the run length follows from them: 12 steps
    // of 25 cm give 11 x 25 = 275 cm. A test that wants another run length sets fObjLauflaenge
    // after this call, or Fill would replace it.
    void SetSteps(int32_t steps, float going)
    {
        stair->lAnzahlStufen = steps;
        stair->fAuftritt = going;
        Fill();  // the library computes the object's run length: (steps - 1) x going
    }
};

// Only the given points are written; the places behind them keep what they held. The list must not
// be longer than the plan has places, kTreppePolyPunkte.
void SetPlan(TREPPE& stair, std::vector<std::pair<float, float>> points)
{
    stair.poly.lPolyPunkte = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        stair.poly.fPolyX[i] = points[i].first;
        stair.poly.fPolyY[i] = points[i].second;
    }
}

class PolygonStairs : public ::testing::Test {
protected:
    // The order matters: the environment is set up from the exports of the loaded host, so loading
    // comes first. The script and the log of the stair library are cleared last, so that nothing
    // from before a test enters its counts. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        ASSERT_TRUE(stair_tests::StartLinkedLibrary());
        InitCommonControls();
        environment.SetUp(host.exports, EINHEIT_CM, hvdlg_host::MakeStoreyBlock(0, false));
        HvFitoutTest_ClearScript();
        HvFitoutTest_ClearLog();
    }
    // Many tests call this themselves at the end of each case, and the framework calls it once
    // more after the test. It can be repeated because the dialog pointer is empty afterwards. The
    // last line drops scripted results that a case left unused, so they cannot reach the next one.
    void TearDown() override
    {
        if (dialog && dialog->m_hWnd) {
            // A dialog that is still open gets the Cancel command first and so ends by its own
            // path; one that has already closed itself is only hidden and destroyed.
            if (dialog->IsWindowVisible()) {
                ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
                driver.RunUntilIdle();
            }
            dialog->ShowWindow(SW_HIDE);
            dialog->DestroyWindow();
        }
        dialog.reset();
        HvFitoutTest_ClearScript();
    }

    // Runs `steps` one after another inside the modal loops that `run` starts, each once the input
    // of the one before was handled; each step gets the active window.
    INT_PTR RunModal(const std::function<INT_PTR()>& run, std::vector<std::function<void(HWND)>> steps)
    {
        // The steps and the function that queues them are shared pointers, because the driver
        // keeps callbacks that use them while the modal loop is running. The function also holds a
        // pointer to itself, a cycle that has to be cut by hand at the end, or neither would ever
        // be released.
        auto queue = std::make_shared<std::vector<std::function<void(HWND)>>>(std::move(steps));
        auto next = std::make_shared<std::function<void(size_t)>>();
        *next = [this, queue, next](size_t i) {
            if (i >= queue->size())
                return;
            // Step i + 1 is queued only after step i has returned. The active window is looked up
            // when a step starts, not when it is queued, so a step after a click that opens a
            // dialog receives that new dialog.
            driver.Then([queue, next, i] {
                (*queue)[i](::GetActiveWindow());
                (*next)(i + 1);
            });
        };
        (*next)(0);
        // This call blocks until the modal loop has ended, and the steps run inside it. A step
        // left over afterwards means that a dialog closed too early, and the check below reports
        // it.
        const INT_PTR result = run();
        EXPECT_TRUE(driver.ScriptDone());
        *next = nullptr;  // it holds itself
        return result;
    }
    INT_PTR Modal(CDialog& modal, std::vector<std::function<void(HWND)>> steps)
    {
        return RunModal(
            [&] {
                // The dialog templates are in the library's module. Without the switch of the MFC
                // module state, DoModal would look for them in the test program. The macro puts
                // the old state back when the lambda returns.
                AFX_MANAGE_STATE(LibraryState());
                return modal.DoModal();
            },
            std::move(steps));
    }

    // A stair dialog of that id through the library's factory, opened modeless.
    CTreppePolygonBasisDlg& Open(int32_t id, Stair& record, int32_t unit = EINHEIT_CM, int32_t lock = 0)
    {
        // The module state has to stay switched for the whole function, as both the constructor
        // and Create work with the library's resources.
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::TreppenDialogFabrik* factory = hvdlg::FindeTreppenDialog(id);
        EXPECT_NE(factory, nullptr) << id;
        hvdlg::TreppenDialog made = (*factory)(nullptr, unit, &record.info, &cb, record.stair, lock, 0);
        // The dispatcher passes post objects on through this pointer, so it has to lead to the
        // member of this very dialog and not to a copy.
        EXPECT_EQ(made.pfostenAnzahl, &static_cast<CTreppePolygonBasisDlg*>(made.dialog.get())->m_pfostenAnzahl);
        // The ownership moves from the factory's result to the fixture. The cast is right only for
        // ids whose dialog derives from CTreppePolygonBasisDlg, so no other id may be passed to
        // Open.
        dialog.reset(static_cast<CTreppePolygonBasisDlg*>(made.dialog.release()));
        // The dialog id is also the id of the template. The returned reference is good until
        // TearDown, which deletes the dialog.
        EXPECT_TRUE(dialog->Create(static_cast<UINT>(id), nullptr)) << id;
        dialog->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        return *dialog;
    }

    static HWND Item(HWND window, int id) { return ::GetDlgItem(window, id); }
    HWND Item(int id) const { return Item(dialog->m_hWnd, id); }
    static std::string Text(HWND window, int id)
    {
        // Longer texts are cut to 127 characters. The buffer starts out empty, so a missing
        // control gives an empty text.
        char text[128] = "";
        ::GetDlgItemTextA(window, id, text, sizeof text);
        return text;
    }
    std::string Text(int id) const { return Text(dialog->m_hWnd, id); }
    static bool Enabled(HWND window, int id) { return ::IsWindowEnabled(Item(window, id)) != FALSE; }
    static bool Checked(HWND window, int id) { return ::IsDlgButtonChecked(window, id) == BST_CHECKED; }
    void Set(HWND window, int id, const std::string& text)
    {
        ::SetFocus(Item(window, id));
        ::SetWindowTextA(Item(window, id), text.c_str());
        // The field has the focus before its text changes, so the next change of focus is a real
        // leaving of this field and makes the dialog read it. Until then the new text is only
        // shown.
        driver.RunUntilIdle();
    }
    void Type(int id, const std::string& text) { Set(dialog->m_hWnd, id, text); }
    // The person leaves a field for another one.
    void Leave(int id)
    {
        ::SetFocus(Item(id == IDC_TR_BREITE ? IDC_TR_HOEHE : IDC_TR_BREITE));
        // Leaving is all that happens here: the width field takes the focus, or the height field
        // when the width itself is left. The dialog reads and checks the old field while this
        // runs, so the answer to an expected message box must be set up before the call.
        driver.RunUntilIdle();
    }
    // A click as a person makes it (the focus comes along), taken at once: inside a modal step,
    // input the driver posts would be handled only after the step.
    void Click(HWND window, int id)
    {
        ::SendMessageA(Item(window, id), BM_CLICK, 0, 0);
        driver.RunUntilIdle();
    }
    // A click the modal loop takes after the step: for a button that opens a dialog of its own,
    // whose steps follow.
    static void ClickLater(HWND window, int id)
    {
        ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(window, id)));
    }
    // Picks entry `index` of a combo box at once, as its list reports a choice.
    static void Choose(HWND window, int id, int index)
    {
        ::SendMessageA(Item(window, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(window, id)));
    }
    void Save(HWND window, const std::string& name)
    {
        EXPECT_TRUE(win::SavePng(driver.Capture(window), test_support::OutputPath(name)));
    }
    static int32_t Calls(const std::string& name)
    {
        // The count starts at the last HvFitoutTest_ClearLog, so a test clears the log right
        // before the action it measures.
        int32_t count = 0;
        for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
            count += name == HvFitoutTest_CallName(i);
        return count;
    }

    // Members are destroyed in reverse order. The dialog, declared last, goes first, while the
    // callback object it was given a pointer to and the driver are still there.
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    PolygonHost cb;
    std::unique_ptr<CTreppePolygonBasisDlg> dialog;
};

using sketch_letters::ExpectLetters;

// ---- Length change ----------------------------------------------------------------------------------

TEST_F(PolygonStairs, TheLengthChangeOffersWhatTheEndsAllowAndMovesThem)
{
    // Each case gives the plan, the change in cm and what the question should then offer. The
    // three flags follow the order fixed start, fixed end, concentric. The plan in `after` is
    // compared in refused cases too, where it has to equal the one before.
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> plan;
        float change;
        int32_t unit;
        bool lengthsFail;
        bool enabled[3];
        int checked;  // 0: none
        int click;  // the option the person takes, 0: the one chosen
        std::string shown;
        bool closes;
        std::vector<std::pair<float, float>> after;
    };
    const std::vector<std::pair<float, float>> l = {{0, 0}, {300, 0}, {300, 200}};
    // The L plan has segments of 300 and 200 cm. With the start fixed, +40 moves the last point
    // from 200 to 240; with the end fixed, the first point goes to -40. The concentric -10 is
    // split into 5 cm for each end, which gives (5,0) and (300,195). In metres the 40 cm is shown
    // as 0.4, but the plan stays in cm.
    const Case cases[] = {
        {"-50 with 30/80", {{0, 0}, {30, 0}, {30, 80}}, -50, EINHEIT_CM, false, {false, true, true},
         IDC_LA_ENDE_FEST, 0, "-50", true, {{50, 0}, {30, 0}, {30, 80}}},  // the start moves by d
        {"-50 with 30/20", {{0, 0}, {30, 0}, {30, 20}}, -50, EINHEIT_CM, false, {false, false, false}, 0, 0, "-50",
         false, {{0, 0}, {30, 0}, {30, 20}}},
        {"+40", l, 40, EINHEIT_CM, false, {true, true, true}, IDC_LA_ANFANG_FEST, 0, "40", true,
         {{0, 0}, {300, 0}, {300, 240}}},
        {"+40 at the start, in m", l, 40, EINHEIT_M, false, {true, true, true}, IDC_LA_ANFANG_FEST, IDC_LA_ENDE_FEST,
         "0.4", true, {{-40, 0}, {300, 0}, {300, 200}}},
        {"-10 concentric", l, -10, EINHEIT_CM, false, {true, true, true}, IDC_LA_ANFANG_FEST, IDC_LA_KONZENTRISCH,
         "-10", true, {{5, 0}, {300, 0}, {300, 195}}},
        {"no lengths", l, 40, EINHEIT_CM, true, {false, false, false}, IDC_LA_ANFANG_FEST, 0, "40", false, l},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stair record(15);
        SetPlan(*record.stair, c.plan);
        if (c.lengthsFail)
            HvFitoutTest_ScriptResult("Treppen32PolyGetAnAustrittsLaengen", 1, 0);
        CLaengenAenderungDlg question(nullptr, c.unit, record.stair, c.change);
        // The step runs inside DoModal and can refer to the locals of this round, because Modal
        // returns only after it has finished.
        const INT_PTR result = Modal(question, {[&](HWND shown) {
            const int ids[] = {IDC_LA_ANFANG_FEST, IDC_LA_ENDE_FEST, IDC_LA_KONZENTRISCH};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Enabled(shown, ids[i]), c.enabled[i]) << ids[i];
                EXPECT_EQ(Checked(shown, ids[i]), ids[i] == c.checked) << ids[i];
            }
            EXPECT_EQ(Text(shown, IDC_LA_AENDERUNG), c.shown);
            EXPECT_EQ(Text(shown, IDC_LA_EINHEIT), c.unit == EINHEIT_M ? "m" : "cm");
            // The OK button follows the options: if the length can be placed nowhere, or the
            // library gives no lengths, it is greyed. The command sent below does not go through
            // the button and so tests the refusal itself.
            EXPECT_EQ(Enabled(shown, IDOK), c.closes) << "OK only when the change can be placed";
            if (c.click)
                Click(shown, c.click);
            // Enter, or a host's command: without a possible option the question stays open.
            ::SendMessageA(shown, WM_COMMAND, IDOK, 0);
            driver.RunUntilIdle();
            // A window that is still visible has refused the command. It must be cancelled here,
            // because otherwise DoModal would never return.
            if (::IsWindow(shown) && ::IsWindowVisible(shown)) {
                EXPECT_FALSE(c.closes);
                Click(shown, IDCANCEL);
            }
        }});
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_FLOAT_EQ(record.stair->poly.fPolyX[i], c.after[i].first) << "point " << i;
            EXPECT_FLOAT_EQ(record.stair->poly.fPolyY[i], c.after[i].second) << "point " << i;
        }
    }
}

// The two ends are handled one after the other, and a move along a segment needs that segment to
// have a direction. The cases show which end has moved already when the work stops.
TEST_F(PolygonStairs, MovingTheEndsStopsAtADegenerateSegmentAndKeepsToThePlacesOfThePlan)
{
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> plan;
        int32_t count;  // lPolyPunkte as the stair holds it
        float start, end;
        std::vector<std::pair<float, float>> after;
        int32_t lengthsAsked;
    };
    // A first segment of length 0 stops everything, so the end does not move either. A last one of
    // length 0 stops only the end: the start is at -5 by then and is not taken back. The lengths
    // are asked for once the moves are through, so the stopped cases count 0 calls, and so do
    // plans with fewer than two points.
    const Case cases[] = {
        {"degenerate first segment", {{0, 0}, {0, 0}, {300, 200}}, 3, 5, 5, {{0, 0}, {0, 0}, {300, 200}}, 0},
        {"degenerate last segment keeps the start", {{0, 0}, {300, 0}, {300, 0}}, 3, 5, 5,
         {{-5, 0}, {300, 0}, {300, 0}}, 0},
        {"changes of 0.0001 move nothing", {{0, 0}, {300, 0}, {300, 200}}, 3, 0.0001f, -0.0001f,
         {{0, 0}, {300, 0}, {300, 200}}, 1},
        {"one point", {{0, 0}, {300, 0}}, 1, 5, 5, {{0, 0}, {300, 0}}, 0},
        {"negative count", {{0, 0}, {300, 0}}, -7, 0, 5, {{0, 0}, {300, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stair record(14);
        SetPlan(*record.stair, c.plan);
        record.stair->poly.lPolyPunkte = c.count;
        CLaengenAenderungDlg question(nullptr, EINHEIT_CM, record.stair, 0);
        // Cleared after the constructor, so that only the calls of Verschiebe are counted.
        HvFitoutTest_ClearLog();
        question.Verschiebe(c.start, c.end);
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_FLOAT_EQ(record.stair->poly.fPolyX[i], c.after[i].first) << "point " << i;
            EXPECT_FLOAT_EQ(record.stair->poly.fPolyY[i], c.after[i].second) << "point " << i;
        }
        EXPECT_EQ(Calls("Treppen32PolyGetAnAustrittsLaengen"), c.lengthsAsked);
    }
    // A count beyond the places of the plan moves the last place, never beyond it.
    Stair record(18);
    // The points lie 10 cm apart on the x axis, so the last segment has a direction and a move by
    // 10 changes only x. The last place goes from 290 to 300. With the count of 1000 taken at its
    // word, the write would land far behind the arrays.
    for (int i = 0; i < kTreppePolyPunkte; ++i) {
        record.stair->poly.fPolyX[i] = static_cast<float>(10 * i);
        record.stair->poly.fPolyY[i] = 0;
    }
    record.stair->poly.lPolyPunkte = 1000;
    CLaengenAenderungDlg question(nullptr, EINHEIT_CM, record.stair, 0);
    question.Verschiebe(0, 10);
    EXPECT_FLOAT_EQ(record.stair->poly.fPolyX[kTreppePolyPunkte - 1], 300);
    EXPECT_EQ(record.stair->poly.lObjStufen, 16) << "what follows the plan is untouched";
}

// ---- Handrail parameters ------------------------------------------------------------------------------

TEST_F(PolygonStairs, TheHandrailIntervalsAreEditedOneSideAtATime)
{
    // Both sides share a single interval field, and the radio buttons say whose value it shows.
    // Each case therefore lists its actions in order.
    struct Case {
        const char* name;
        int32_t stringers;
        std::vector<std::pair<int, std::string>> steps;  // a side to click (text empty) or a text for a field
        double left, right, distance;
        int32_t result;
    };
    // In the first case the 12 is typed for the left side, and the click on the right stores it
    // before the field changes over; the 8 is stored by OK. The second case proves that switching
    // alone stores each side's own value. Without stringers the distance is hidden, yet its 40 has
    // to come back unchanged.
    const Case cases[] = {
        {"left 12, right 8", 1, {{IDC_HL_INTERVALL, "12"}, {IDC_HL_RECHTS, ""}, {IDC_HL_INTERVALL, "8"}}, 12, 8, 40,
         IDOK},
        {"switching without typing", 1, {{IDC_HL_RECHTS, ""}, {IDC_HL_LINKS, ""}, {IDC_HL_RECHTS, ""}}, 3, 4, 40, IDOK},
        {"the lowest mean distance", 1, {{IDC_HL_ABSTAND, "-99999"}}, 3, 4, -99999, IDOK},
        {"hidden distance comes back", 0, {{IDC_HL_RECHTS, ""}, {IDC_HL_INTERVALL, "6"}}, 3, 6, 40, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHandlaufDlg handrail(nullptr, EINHEIT_CM);
        // The members are the input of the dialog and have to be set before DoModal, which fills
        // the fields from them. After OK they hold the result.
        handrail.m_wangen = c.stringers;
        handrail.m_intervallLinks = 3;
        handrail.m_intervallRechts = 4;
        handrail.m_abstand = 40;
        const INT_PTR result = Modal(handrail, {[&](HWND shown) {
            EXPECT_TRUE(Checked(shown, IDC_HL_LINKS));
            EXPECT_EQ(Text(shown, IDC_HL_INTERVALL), "3");
            EXPECT_EQ(::IsWindowVisible(Item(shown, IDC_HL_ABSTAND)) != FALSE, c.stringers == 1);
            EXPECT_EQ(::IsWindowVisible(Item(shown, IDC_HL_GRUPPE_WANGEN)) != FALSE, c.stringers == 1);
            for (const auto& [id, text] : c.steps) {
                if (text.empty())
                    Click(shown, id);
                else
                    Set(shown, id, text);
            }
            Click(shown, IDOK);
        }});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(handrail.m_intervallLinks, c.left);
        EXPECT_EQ(handrail.m_intervallRechts, c.right);
        EXPECT_EQ(handrail.m_abstand, c.distance);
    }

    // A refused interval keeps its side and OK does not close.
    CHandlaufDlg handrail(nullptr, EINHEIT_MM);
    // An interval has the range 0 to 99999, so -1 is refused. The check comes before the change of
    // side, which is why the selection has to be on the left again after the click.
    handrail.m_wangen = 1;
    handrail.m_intervallLinks = 30;
    const INT_PTR result = Modal(handrail, {[&](HWND shown) {
        EXPECT_EQ(Text(shown, IDC_HL_INTERVALL_EINHEIT), "mm");
        ExpectLetters(Item(shown, IDC_HL_SKIZZE), *handrail.m_pSkizze, 55, 35, {{"e", 50, 30}, {"a", 4, 6}});
        Save(shown, "250.png");
        Set(shown, IDC_HL_INTERVALL, "-1");
        // The answer is set up before the click, since the click does not return while the message
        // box is open. OK checks the same field once more, so a second answer is needed.
        driver.AnswerMessageBox(IDOK, RangeText("0", "99999"));
        Click(shown, IDC_HL_RECHTS);
        EXPECT_TRUE(Checked(shown, IDC_HL_LINKS));
        EXPECT_FALSE(Checked(shown, IDC_HL_RECHTS));
        driver.AnswerMessageBox(IDOK, RangeText("0", "99999"));
        Click(shown, IDOK);
        EXPECT_TRUE(::IsWindowVisible(shown));
        Click(shown, IDCANCEL);
    }});
    EXPECT_EQ(result, IDCANCEL);
    // Cancel leaves the member at 30; the refused -1 never got into it.
    EXPECT_EQ(handrail.m_intervallLinks, 30);
}

// ---- Extended railing --------------------------------------------------------------------------------

TREPPENGELAENDER Railing()
{
    // The forms are numbers: 1 is rectangular, 2 is round, and for the posts 5 is a model. The
    // types 8 to 11 stand for softened corners, classic, panels and modern. The tests change
    // single fields of this block and compare the rest, so a new value here also changes what they
    // expect.
    TREPPENGELAENDER block{};
    block.lHandlaufTyp = 0x1234;
    block.lHandlaufForm = 2;
    block.dHoehe = 100;
    block.dHandlaufDicke = 4;
    block.dHandlaufBreite = 6;
    block.fHandlaufDurchmesser = 5;
    block.lGelaenderTyp = 9;
    block.lStaebeForm = 2;
    block.dStaebeDicke = 2;
    block.dStaebeBreite = 3;
    block.dStaebeMaxAbstand = 11;
    block.dStaebeDurchmesser = 1.5;
    block.lPfostenForm = 2;
    block.dPfostenDicke = 8;
    block.dPfostenBreite = 9;
    block.dPfostenLaenge = 110;
    block.fPfostenDurchmesser = 7;
    std::strcpy(block.szText, "Main courante");
    // Eight bytes are the seven characters and the terminator.
    std::memcpy(block.szPfostenObjekt, "Pfo_5_1", 8);
    return block;
}

TEST_F(PolygonStairs, TheRailingBlockRoundTripsThroughTheDialog)
{
    // The dialog converts from cm into its unit at opening and back at OK. The cases run through
    // three units and three types, so both ways are covered.
    struct Case {
        const char* name;
        int32_t type, unit;
        int shown;  // the type radio at opening
        int32_t written;
    };
    const Case cases[] = {
        {"classic, cm", 9, EINHEIT_CM, IDC_GL_TYP_CLASSIQUE, 9},
        {"modern, m", 11, EINHEIT_M, IDC_GL_TYP_MODERNE, 11},
        {"panels, inches", 10, EINHEIT_IN, IDC_GL_TYP_PANNEAUX, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TREPPENGELAENDER block = Railing();
        block.lGelaenderTyp = c.type;
        const TREPPENGELAENDER before = block;
        // The dialog works on the caller's block through the pointer, so the block must live as
        // long as the dialog and holds the result after OK.
        CGelaenderDlg railing(nullptr, &block, c.unit);
        railing.m_wangen = 1;
        railing.m_wangenBreite = 30;
        railing.m_paneelLinks = 5;
        const INT_PTR result = Modal(railing, {[&](HWND shown) {
            EXPECT_TRUE(Checked(shown, c.shown));
            EXPECT_TRUE(Checked(shown, IDC_GL_HANDLAUF_RUND));
            EXPECT_TRUE(Checked(shown, IDC_GL_STAEBE_RUND));
            EXPECT_TRUE(Checked(shown, IDC_GL_PFOSTEN_RUND));
            // The factor from cm is rounded to six decimals before it multiplies.
            const double factor = c.unit == EINHEIT_M ? 0.01 : c.unit == EINHEIT_IN ? 0.393701 : 1;
            // In inches the height becomes 100 x 0.393701 = 39.3701. The members are compared
            // closely, the text below only to 1e-4, because it shows fewer places.
            EXPECT_NEAR(railing.m_hoehe, 100 * factor, 1e-12);
            EXPECT_NEAR(railing.m_wangenBreite, 30 * factor, 1e-12);
            EXPECT_NEAR(railing.m_paneelLinks, 5 * factor, 1e-12);
            EXPECT_NEAR(std::atof(Text(shown, IDC_GL_HOEHE).c_str()), 100 * factor, 1e-4);
            Click(shown, IDOK);
        }});
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(block.lGelaenderTyp, c.written);
        // In cm the factor is 1 and the values survive bit by bit. In other units the way there
        // and back can leave a small difference, so there only the tolerance below applies.
        if (c.unit == EINHEIT_CM)
            EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << "every byte as it was";
        EXPECT_NEAR(block.dHoehe, 100, 1e-4);
        EXPECT_NEAR(railing.m_wangenBreite, 30, 1e-4) << "the members come back in cm";
        EXPECT_STREQ(block.szText, "Main courante");
        EXPECT_EQ(block.lHandlaufTyp, 0x1234);
    }

    // A type the dialog does not know shows as "Angles adoucis" and is written as its value 8.
    TREPPENGELAENDER block = Railing();
    // 12 matches none of the four type buttons. Opening and pressing OK is enough to change it,
    // even though the person touched nothing.
    block.lGelaenderTyp = 12;
    CGelaenderDlg railing(nullptr, &block, EINHEIT_CM);
    Modal(railing, {[&](HWND shown) {
        EXPECT_TRUE(Checked(shown, IDC_GL_TYP_ADOUCIS));
        EXPECT_EQ(Text(shown, IDC_GL_GRUPPE_TYP), "Type : \"Angles adoucis\"");
        Click(shown, IDOK);
    }});
    EXPECT_EQ(block.lGelaenderTyp, 8);
}

// Three things are tied together here: the type limits the forms that can be chosen, the form
// decides between a diameter and a width with a thickness, and OK writes only what could be
// edited.
TEST_F(PolygonStairs, TheRailingTypeDecidesWhatCanBeEdited)
{
    // Softened corners: a round handrail and round posts become rectangular.
    TREPPENGELAENDER block = Railing();
    CGelaenderDlg railing(nullptr, &block, EINHEIT_CM);
    Modal(railing, {[&](HWND shown) {
        EXPECT_TRUE(Enabled(shown, IDC_GL_HANDLAUF_DURCHMESSER));
        EXPECT_FALSE(Enabled(shown, IDC_GL_HANDLAUF_BREITE));
        // The click changes more than the type. Softened corners allow no round parts, so the
        // selected forms switch from 2 to 1, and with them the fields that are enabled.
        Click(shown, IDC_GL_TYP_ADOUCIS);
        EXPECT_EQ(Text(shown, IDC_GL_GRUPPE_TYP), "Type : \"Angles adoucis\"");
        EXPECT_TRUE(Checked(shown, IDC_GL_HANDLAUF_ECKIG));
        EXPECT_TRUE(Checked(shown, IDC_GL_PFOSTEN_ECKIG));
        for (int id : {IDC_GL_HANDLAUF_DURCHMESSER, IDC_GL_HANDLAUF_RUND, IDC_GL_PANEELE, IDC_GL_PARAMETER,
                       IDC_GL_PFOSTEN_RUND, IDC_GL_PFOSTEN_MODELL, IDC_GL_PFOSTEN_LAENGE, IDC_GL_PFOSTEN_DURCHMESSER})
            EXPECT_FALSE(Enabled(shown, id)) << id;
        for (int id : {IDC_GL_HANDLAUF_BREITE, IDC_GL_HANDLAUF_DICKE, IDC_GL_PFOSTEN_BREITE, IDC_GL_PFOSTEN_DICKE})
            EXPECT_TRUE(Enabled(shown, id)) << id;
        Click(shown, IDOK);
    }});
    EXPECT_EQ(block.lGelaenderTyp, 8);
    EXPECT_EQ(block.lHandlaufForm, 1);
    EXPECT_EQ(block.lPfostenForm, 1);

    // Panel infill: no baluster can be edited, and the block keeps their values.
    block = Railing();
    CGelaenderDlg panels(nullptr, &block, EINHEIT_CM);
    Modal(panels, {[&](HWND shown) {
        // The 2.5 is typed but not yet read when the type changes. With panels the balusters
        // cannot be edited, so the text is replaced by the member's 1.5 and does not stay as a
        // value that would never be stored.
        Set(shown, IDC_GL_STAEBE_DURCHMESSER, "2.5");
        Click(shown, IDC_GL_TYP_PANNEAUX);
        EXPECT_EQ(Text(shown, IDC_GL_STAEBE_DURCHMESSER), "1.5") << "a value not taken is shown again";
        for (int id : {IDC_GL_STAEBE_RUND, IDC_GL_STAEBE_ECKIG, IDC_GL_STAEBE_ABSTAND_TEXT, IDC_GL_STAEBE_ABSTAND,
                       IDC_GL_STAEBE_ABSTAND_EINHEIT, IDC_GL_STAEBE_DURCHMESSER, IDC_GL_STAEBE_BREITE,
                       IDC_GL_STAEBE_DICKE})
            EXPECT_FALSE(Enabled(shown, id)) << id;
        EXPECT_EQ(Text(shown, IDC_GL_GRUPPE_TYP), "Type : \"Remplissage panneaux\"");
        // Back at a type with balusters, their form is still round, so the diameter can be edited
        // and the width cannot. The step after it returns to panels, so that OK is tested with the
        // balusters locked.
        Click(shown, IDC_GL_TYP_MODERNE);
        EXPECT_TRUE(Enabled(shown, IDC_GL_STAEBE_DURCHMESSER));
        EXPECT_FALSE(Enabled(shown, IDC_GL_STAEBE_BREITE)) << "round balusters take a diameter";
        Click(shown, IDC_GL_TYP_PANNEAUX);
        Click(shown, IDOK);
    }});
    EXPECT_EQ(block.lGelaenderTyp, 10);
    EXPECT_EQ(block.lStaebeForm, 2);
    EXPECT_EQ(block.dStaebeDurchmesser, 1.5);
    EXPECT_EQ(block.dStaebeMaxAbstand, 11);
}

// No post objects are handed over here, so the list is empty and the model button is greyed. The
// stored form 5 must survive this: the button stays selected, and OK writes neither another form
// nor an empty name.
TEST_F(PolygonStairs, WithoutPostObjectsTheBlockKeepsItsStylisedPost)
{
    TREPPENGELAENDER block = Railing();
    block.lPfostenForm = 5;
    std::memcpy(block.szPfostenObjekt, "PfostenLang1", 12);  // twelve characters, no terminator
    CGelaenderDlg railing(nullptr, &block, EINHEIT_CM);
    Modal(railing, {[&](HWND shown) {
        EXPECT_TRUE(Checked(shown, IDC_GL_PFOSTEN_MODELL));
        EXPECT_FALSE(Enabled(shown, IDC_GL_PFOSTEN_MODELL));
        EXPECT_FALSE(Enabled(shown, IDC_GL_PFOSTEN_OBJEKT));
        EXPECT_FALSE(Enabled(shown, IDC_GL_PFOSTEN_BREITE));
        EXPECT_EQ(::SendMessageA(Item(shown, IDC_GL_PFOSTEN_OBJEKT), CB_GETCOUNT, 0, 0), 0);
        ExpectLetters(Item(shown, IDC_GL_SKIZZE), *railing.m_pSkizze, 20, 20, {{"h", 3, 7}});
        Save(shown, "232.png");
        Click(shown, IDOK);
    }});
    EXPECT_EQ(block.lPfostenForm, 5);
    // OK puts a terminator in the twelfth place. That costs the last character of "PfostenLang1"
    // and makes the field readable as a string.
    EXPECT_EQ(std::string(block.szPfostenObjekt), "PfostenLang") << "cut to eleven characters, not erased";
}

// An object is a .hvo file with an .ini file of the same name. The file name is the object name
// kept in the block, while the Nom entry is only what the list shows.
TEST_F(PolygonStairs, PostObjectsReadFromTheStandardFolderAreChosenByObjectName)
{
    const std::string folder = environment.ProgramFolder().Posix("Standard/Objets/Poteaux");
    std::filesystem::create_directories(folder);
    for (const char* name : {"carre.hvo", "rond.hvo"})
        std::ofstream(folder + "/" + name) << "object";
    // The escapes are the single cp1252 bytes of the accented letters. This object names only a
    // length, the other one all three sizes.
    std::ofstream(folder + "/carre.ini", std::ios::binary) << "[Standard]\r\nNom=Poteau carr\xE9\r\nLong.=120\r\n";
    std::ofstream(folder + "/rond.ini", std::ios::binary)
        << "[Standard]\r\nNom=Poteau rond\r\nLarg.=12.5\r\n\xC9pais.=8\r\nLong.=95\r\n";
    CHvDlgApp& app = *GetHvDlgApp();
    // The application object outlives a single test and reads the folder only while this flag is
    // set, so it is set to make it read the files just written.
    app.m_pfostenNochNichtGelesen = true;
    app.LeseStandardObjekte();
    ASSERT_EQ(app.m_anzahlPfostenObjekte, 2);

    struct Case {
        const char* blockName;
        int32_t unit;
        int pick;  // -1: none
        int selected;  // at opening
        const char* stored;
        double width, thickness, length;  // cm, in the block after OK
    };
    // Opening takes just the length from the object, so width and thickness stay at the block's 9
    // and 8. A choice in the list takes all three sizes. Names are compared without regard to
    // case, and an unknown name selects the first object and stores its name, "carre".
    const Case cases[] = {
        {"inconnu", EINHEIT_CM, -1, 0, "carre", 9, 8, 120},  // the first object; its length
        {"RoNd", EINHEIT_CM, -1, 1, "rond", 9, 8, 95},
        {"carre", EINHEIT_M, 1, 0, "rond", 12.5, 8, 95},  // the choice takes all three sizes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockName);
        TREPPENGELAENDER block = Railing();
        block.lGelaenderTyp = 9;
        block.lPfostenForm = 5;
        // The block already holds a longer name. Clearing the field first keeps the rest of it
        // from staying behind the new terminator.
        std::memset(block.szPfostenObjekt, 0, sizeof block.szPfostenObjekt);
        std::strcpy(block.szPfostenObjekt, c.blockName);
        CGelaenderDlg railing(nullptr, &block, c.unit);
        // Count and pointer belong together and are borrowed from the application, which has to
        // keep its list until the dialog is closed.
        railing.m_pfostenAnzahl = app.m_anzahlPfostenObjekte;
        railing.m_pPfosten = app.m_pPfostenObjekte;
        Modal(railing, {[&](HWND shown) {
            HWND list = Item(shown, IDC_GL_PFOSTEN_OBJEKT);
            ASSERT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
            char text[64] = "";
            ::SendMessageA(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::string(text), "Poteau carré") << "display names";
            EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), c.selected);
            EXPECT_TRUE(Enabled(shown, IDC_GL_PFOSTEN_OBJEKT));
            EXPECT_TRUE(Enabled(shown, IDC_GL_PFOSTEN_MODELL));
            if (c.pick >= 0) {
                Choose(shown, IDC_GL_PFOSTEN_OBJEKT, c.pick);
                // Only the case in metres makes a choice, so the text is 12.5 cm x 0.01 = 0.125.
                EXPECT_EQ(Text(shown, IDC_GL_PFOSTEN_BREITE), "0.125");
            }
            Click(shown, IDOK);
        }});
        EXPECT_STREQ(block.szPfostenObjekt, c.stored);
        EXPECT_NEAR(block.dPfostenBreite, c.width, 1e-9);
        EXPECT_NEAR(block.dPfostenDicke, c.thickness, 1e-9);
        EXPECT_NEAR(block.dPfostenLaenge, c.length, 1e-9);
    }
    // The object stored by its object name is selected again at the next opening.
    TREPPENGELAENDER block = Railing();
    std::strcpy(block.szPfostenObjekt, "rond");
    CGelaenderDlg again(nullptr, &block, EINHEIT_CM);
    again.m_pfostenAnzahl = app.m_anzahlPfostenObjekte;
    again.m_pPfosten = app.m_pPfostenObjekte;
    Modal(again, {[&](HWND shown) {
        EXPECT_EQ(::SendMessageA(Item(shown, IDC_GL_PFOSTEN_OBJEKT), CB_GETCURSEL, 0, 0), 1);
        Click(shown, IDCANCEL);
    }});
    // The folder is removed and the flag set again, so that a later reading starts afresh and does
    // not work with the objects of this test.
    std::filesystem::remove_all(environment.ProgramFolder().Posix("Standard"));
    app.m_pfostenNochNichtGelesen = true;
}

// The railing opens the handrail dialog and converts nothing for it: both show the same unit, here
// mm. So 5 cm appears as 50, and the typed 70 and 35 come back as 7 and 3.5 cm, but only after OK
// in the handrail dialog.
TEST_F(PolygonStairs, ParametresHandsTheIntervalsAndTheDistanceToTheHandrailDialog)
{
    for (int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end);
        TREPPENGELAENDER block = Railing();
        CGelaenderDlg railing(nullptr, &block, EINHEIT_MM);
        railing.m_wangen = 1;
        railing.m_nasenAbstand = 4;
        railing.m_paneelLinks = 5;
        railing.m_paneelRechts = 6;
        // The click is only posted, so this step can end before the second dialog opens. If it
        // were sent, the step would hang inside the handrail dialog and the next one could never
        // start.
        Modal(railing, {[&](HWND shown) { ClickLater(shown, IDC_GL_PARAMETER); },
                        [&](HWND handrail) {
                            EXPECT_EQ(Text(handrail, IDC_HL_INTERVALL), "50") << "in the railing's unit";
                            EXPECT_EQ(Text(handrail, IDC_HL_ABSTAND), "40");
                            Set(handrail, IDC_HL_INTERVALL, "70");
                            Set(handrail, IDC_HL_ABSTAND, "35");
                            Click(handrail, end);
                        },
                        [&](HWND) { Click(railing.m_hWnd, IDOK); }});
        EXPECT_NEAR(railing.m_paneelLinks, end == IDOK ? 7 : 5, 1e-9);
        EXPECT_NEAR(railing.m_nasenAbstand, end == IDOK ? 3.5 : 4, 1e-9);
        // The right side was not edited and has to be 6 after either way of closing, although it
        // was handed over and back with the left one.
        EXPECT_NEAR(railing.m_paneelRechts, 6, 1e-9);
    }
}

// ---- Polygonal stairs and the extra model ------------------------------------------------------------

const int32_t kPolygonDialogs[] = {IDD_TREPPE_POLYGON_BETON, IDD_TREPPE_POLYGON_HOLZ, IDD_TREPPE_ZUSATZMODELL};

// The descriptor gives the stair type that belongs to a dialog id. The id has to be one of the
// three above, as the result is used without a check for null.
int32_t KindOf(int32_t id) { return hvdlg::PolygonTreppenBeschreibungVon(id)->treppenTyp; }

// A new going changes the run length, and the question asks which end of the plan takes the
// difference. OK keeps both the going and the longer plan, Cancel keeps neither.
TEST_F(PolygonStairs, ANewGoingAsksWhereTheRunLengthGoes)
{
    struct Case {
        int32_t id, unit;
        int32_t steps;
        float going;
        float run;  // the stair's run length, cm
        std::string from, typed;
        std::string shown;  // the change the question shows
        int end;
        float endY;  // of the last plan point afterwards
    };
    // The change is the new run less the stair's stored one: 9 goings of 22 cm are 198, and 198 -
    // 180 = 18, which moves the last point from 200 to 218. In the last case 11 x 28 = 308 is set
    // against the stored 300 and gives 8, not against 11 x 25 = 275.
    const Case cases[] = {
        {IDD_TREPPE_POLYGON_BETON, EINHEIT_CM, 10, 20, 180, "20", "22", "18", IDCANCEL, 200},
        {IDD_TREPPE_POLYGON_HOLZ, EINHEIT_CM, 10, 20, 180, "20", "22", "18", IDOK, 218},
        {IDD_TREPPE_POLYGON_HOLZ, EINHEIT_M, 10, 20, 180, "0.2", "0.22", "0.18", IDOK, 218},
        {IDD_TREPPE_ZUSATZMODELL, EINHEIT_CM, 12, 25, 300, "25", "28", "8", IDOK, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        Stair record(KindOf(c.id));
        record.SetSteps(c.steps, c.going);
        // Set after SetSteps, whose Fill computes this value anew.
        record.stair->poly.fObjLauflaenge = c.run;
        Open(c.id, record, c.unit);
        EXPECT_EQ(Text(IDC_TR_AUFTRITT), c.from);
        Type(IDC_TR_AUFTRITT, c.typed);
        // Opening the dialog has already called the library and the host, so both logs are emptied
        // before the action.
        cb.log.clear();
        HvFitoutTest_ClearLog();
        std::string shown;
        RunModal(
            [&] {
                // Leaving the field opens the question, and Leave returns only when it is closed.
                // That is why it runs as the modal part and the answer as a step.
                Leave(IDC_TR_AUFTRITT);
                return 0;
            },
            {[&](HWND question) {
                shown = Text(question, IDC_LA_AENDERUNG);
                Save(question, "216.png");
                Click(question, c.end);
            }});
        EXPECT_EQ(shown, c.shown);
        EXPECT_NEAR(record.stair->poly.fPolyY[2], c.endY, 1e-3);
        if (c.end == IDCANCEL) {
            EXPECT_EQ(Text(IDC_TR_AUFTRITT), c.from) << "the old going is back";
            EXPECT_EQ(Calls("Treppen32EvalInfo"), 0) << "and nothing is recalculated";
        } else {
            EXPECT_EQ(Text(IDC_TR_AUFTRITT), c.typed);
            EXPECT_NEAR(record.stair->fAuftritt, std::atof(c.typed.c_str()) * (c.unit == EINHEIT_M ? 100 : 1), 1e-3);
        }
        // Comparing the two counts is enough, whatever number of copies the dialog makes on its
        // way.
        EXPECT_EQ(Calls("Treppen32CopyHandle"), Calls("Treppen32FreeHandle")) << "copies are freed";

        // The same going again, or a change of 0.0001 or less, asks nothing and recalculates nothing.
        const float going = c.end == IDOK ? std::atof(c.typed.c_str()) : std::atof(c.from.c_str());
        // The threshold belongs to the unit of the field, so the same small steps are used in
        // metres as well. Six decimals are needed, or 0.00005 would be lost in the text.
        for (float delta : {0.f, 0.00005f, 0.0001f}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6f", going + delta);
            Type(IDC_TR_AUFTRITT, text);
            HvFitoutTest_ClearLog();
            Leave(IDC_TR_AUFTRITT);
            EXPECT_EQ(HvFitoutTest_CallCount(), 0) << text;
        }
        // The next case needs a new dialog with its own record, and the record of this round ends
        // with it.
        TearDown();
    }
}

// The dialog changes the stair first, then asks the library whether it fits, and restores it from
// a copy if not. The test compares the record, the fields and the silence towards the host,
// because a half-done return would show in one of them.
TEST_F(PolygonStairs, AStairThatNoLongerFitsItsPlanIsPutBack)
{
    for (int32_t id : {IDD_TREPPE_POLYGON_BETON, IDD_TREPPE_POLYGON_HOLZ}) {
        SCOPED_TRACE(id);
        Stair record(KindOf(id));
        Open(id, record);
        Type(IDC_TR_HOEHE, "300");
        Leave(IDC_TR_HOEHE);
        // 300 cm over 16 steps is a rise of 18.75 cm. This value has to return after the refusal,
        // so it proves that derived fields are put back too.
        EXPECT_EQ(Text(IDC_TR_STEIGUNG), "18.75");
        TREPPE before;
        // Copied byte by byte, because memcmp below also compares padding, which an assignment
        // need not copy.
        std::memcpy(&before, record.stair, sizeof before);
        Type(IDC_TR_STUFEN, "12");
        // The scripted answer turns down 12 steps that the library itself might accept, so the
        // refusal does not depend on its geometry.
        HvFitoutTest_ScriptResult("Treppen32TestTreppeTypPolyOK", 1, 1);
        driver.AnswerMessageBox(IDOK, kPasstNicht);
        cb.log.clear();
        Leave(IDC_TR_STUFEN);
        EXPECT_EQ(driver.MessageBoxes().back().text, kPasstNicht);
        EXPECT_EQ(std::memcmp(record.stair, &before, sizeof before), 0) << "field for field as before";
        EXPECT_EQ(Text(IDC_TR_STUFEN), "16");
        EXPECT_EQ(Text(IDC_TR_STEIGUNG), "18.75");
        EXPECT_EQ(cb.log, std::vector<std::string>{}) << "the preview is not told";
        // The library's own test: a going that runs past the plan's 500 cm.
        HvFitoutTest_ClearScript();
        // Without a script the library decides. The plan is 300 + 200 = 500 cm long, and 30 steps
        // need 29 goings, which is more than fits on it.
        driver.AnswerMessageBox(IDOK, kPasstNicht);
        Type(IDC_TR_STUFEN, "30");
        Leave(IDC_TR_STUFEN);
        EXPECT_EQ(Text(IDC_TR_STUFEN), "16");
        TearDown();
    }
}

// The optimum brings both a number of steps and a going, and so a new run length. The length
// question comes only if that run differs from the stored one; without a difference the values are
// taken at once.
TEST_F(PolygonStairs, TheOptimumIsTakenAtOnceOrAfterTheLengthQuestion)
{
    struct Case {
        int32_t id;
        int32_t steps;
        float going, run;
        bool asks;
        int end;
        std::string shownSteps, shownGoing;
    };
    // The library's optimum for 280 cm: 16 steps of 28 cm, a run of 420 cm.
    const Case cases[] = {
        {IDD_TREPPE_POLYGON_BETON, 15, 30, 420, false, 0, "16", "28"},
        {IDD_TREPPE_ZUSATZMODELL, 15, 30, 420, false, 0, "16", "28"},
        {IDD_TREPPE_POLYGON_HOLZ, 16, 28, 419.5f, true, IDOK, "16", "28"},
        {IDD_TREPPE_ZUSATZMODELL, 12, 25, 275, true, IDCANCEL, "12", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Stair record(KindOf(c.id));
        record.SetSteps(c.steps, c.going);
        record.stair->poly.fObjLauflaenge = c.run;
        Open(c.id, record);
        std::string shown;
        // When no question is expected the list of steps is empty, and the command has to come
        // back by itself.
        RunModal(
            [&] {
                ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TR_OPTIMAL, BN_CLICKED), 0);
                driver.RunUntilIdle();
                return 0;
            },
            c.asks ? std::vector<std::function<void(HWND)>>{[&](HWND question) {
                shown = Text(question, IDC_LA_AENDERUNG);
                Click(question, c.end);
            }}
                   : std::vector<std::function<void(HWND)>>{});
        if (c.asks)
            EXPECT_EQ(shown, c.run == 419.5f ? "0.5" : "145");
        EXPECT_EQ(Text(IDC_TR_STUFEN), c.shownSteps);
        EXPECT_EQ(Text(IDC_TR_AUFTRITT), c.shownGoing);
        TearDown();
    }
    // A library that finds no optimum changes nothing.
    Stair record(15);
    record.SetSteps(10, 20);
    Open(IDD_TREPPE_POLYGON_BETON, record);
    TREPPE before;
    std::memcpy(&before, record.stair, sizeof before);
    // The library reports that it has no optimum. The dialog then has to stop before it touches
    // the record or recalculates, which the byte comparison and the call count both show.
    HvFitoutTest_ScriptResult("Treppen32GetOptimaleSteigungsmasze", 1, 0);
    HvFitoutTest_ClearLog();
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TR_OPTIMAL, BN_CLICKED), 0);
    driver.RunUntilIdle();
    EXPECT_EQ(std::memcmp(record.stair, &before, sizeof before), 0);
    EXPECT_EQ(Text(IDC_TR_STUFEN), "10");
    EXPECT_EQ(Calls("Treppen32EvalInfo"), 0);
}

// Angles are degrees in every unit, so neither the value nor its limits may be converted. With a
// factor applied by mistake, 60 would be stored as another number or refused in mm or in feet.
TEST_F(PolygonStairs, AnglesUpToSixtyDegreesInEveryUnit)
{
    for (int32_t id : kPolygonDialogs)
        for (int32_t unit : {EINHEIT_MM, EINHEIT_CM, EINHEIT_M, EINHEIT_FT}) {
            SCOPED_TRACE(std::to_string(id) + " unit " + std::to_string(unit));
            Stair record(KindOf(id));
            Open(id, record, unit);
            Type(IDC_TR_START_WINKEL, "60");
            Leave(IDC_TR_START_WINKEL);
            EXPECT_EQ(record.stair->fStartWinkel, 60);
            ::SetFocus(Item(IDC_TR_APERCU));
            ::SetDlgItemTextA(dialog->m_hWnd, IDC_TR_END_WINKEL, "60.5");
            // The focus was moved away before the text was set, so no leaving of the field has
            // checked the 60.5. The check must come from OK, with exactly one message box, and the
            // dialog has to stay open.
            driver.AnswerMessageBox(IDOK, RangeText("-60", "60"));
            const size_t boxes = driver.MessageBoxes().size();
            ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
            driver.RunUntilIdle();
            EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
            EXPECT_TRUE(dialog->IsWindowVisible());
            TearDown();
        }
}

// The dialog remembers the plan at opening and copies it back on demand. The number of points is
// the host's and can be out of range, so it is limited on the way: 1000 becomes the number of
// places, -4 becomes 0.
TEST_F(PolygonStairs, OpeningValuesBringThePlanBack)
{
    struct Case {
        int32_t id;
        int32_t count;  // lPolyPunkte of the host's stair
        int32_t restored;  // points put back
    };
    const Case cases[] = {
        {IDD_TREPPE_POLYGON_HOLZ, 3, 3},
        {IDD_TREPPE_ZUSATZMODELL, 3, 3},
        {IDD_TREPPE_POLYGON_BETON, 1000, kTreppePolyPunkte},  // never past the places of the plan
        {IDD_TREPPE_ZUSATZMODELL, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " count " + std::to_string(c.count));
        Stair record(KindOf(c.id));
        // The places behind the three points get values that differ from each other, so that a
        // wrong place or a shifted copy is noticed.
        for (int i = 3; i < kTreppePolyPunkte; ++i) {
            record.stair->poly.fPolyX[i] = 300;
            record.stair->poly.fPolyY[i] = static_cast<float>(200 + i);
        }
        // Set after the points and before Open, because the dialog takes its memory of the plan
        // while it is being opened.
        record.stair->poly.lPolyPunkte = c.count;
        TREPPE opening;
        std::memcpy(&opening, record.stair, sizeof opening);
        Open(c.id, record);
        EXPECT_EQ(dialog->m_ausgangX.size(), static_cast<size_t>(c.restored));
        Type(IDC_TR_BREITE, "120");
        Leave(IDC_TR_BREITE);
        // Every place is overwritten with -1, a value the opening plan has nowhere. Afterwards
        // each place tells whether it was put back or left alone.
        for (int i = 0; i < kTreppePolyPunkte; ++i) {
            record.stair->poly.fPolyX[i] = -1;
            record.stair->poly.fPolyY[i] = -1;
        }
        cb.log.clear();
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TR_AUSGANGSWERTE, BN_CLICKED), 0);
        driver.RunUntilIdle();
        EXPECT_EQ(Text(IDC_TR_BREITE), "90");
        // The host hears of the whole return just once, not once for each field.
        EXPECT_EQ(cb.log, std::vector<std::string>{"SetHandle"});
        for (int i = 0; i < kTreppePolyPunkte; ++i) {
            const bool back = i < c.restored;
            EXPECT_EQ(record.stair->poly.fPolyX[i], back ? opening.poly.fPolyX[i] : -1) << i;
            EXPECT_EQ(record.stair->poly.fPolyY[i], back ? opening.poly.fPolyY[i] : -1) << i;
        }
        TearDown();
    }
}

// The descriptor lists the controls of the page, so the loop also covers controls that are added
// to it later. Each one must be disabled if it is one of the three named here, and enabled if not.
TEST_F(PolygonStairs, TheLockKeepsOnlyTheStepsTheGoingAndTheOptimum)
{
    for (int32_t id : kPolygonDialogs) {
        SCOPED_TRACE(id);
        Stair record(KindOf(id));
        Open(id, record, EINHEIT_CM, 1);
        const TreppenBeschreibung& d = dialog->Beschreibung();
        for (int control : d.seite) {
            const bool locked = control == IDC_TR_STUFEN || control == IDC_TR_AUFTRITT || control == IDC_TR_OPTIMAL;
            EXPECT_EQ(::IsWindowEnabled(Item(control)) == FALSE, locked) << control;
        }
        EXPECT_TRUE(::IsWindow(Item(IDC_TR_ERWEITERT)));
        EXPECT_FALSE(::IsWindow(Item(IDC_TR_RUNDSTAEBE))) << "no cylindrical-baluster box";
        TearDown();
    }
}

TEST_F(PolygonStairs, EtenduEditsTheRailingAndWritesBothBlocks)
{
    // The list is given to the stair dialog below, but the railing opened from it has to show its
    // model button greyed all the same.
    CPfostenObjekt offered;  // the dispatcher's list: the railing dialog is not given it
    offered.SetObjektName("carre");
    for (int32_t id : kPolygonDialogs) {
        SCOPED_TRACE(id);
        const bool stringers = id != IDD_TREPPE_POLYGON_BETON;
        Stair record(KindOf(id));
        // The handrail width is set to a known 6 because the concrete stair, which has no
        // stringers, shows it in the stringer width field. The wooden stair and the extra model
        // show their own stringer width of 30.
        record.stair->Gelaender1.dHandlaufBreite = 6;
        record.stair->bPaneele = 1;
        record.stair->fPaneelAbstandLinks = 5.1f;
        Open(id, record);
        dialog->m_pfostenAnzahl = 1;
        dialog->m_pPfosten = &offered;
        HvFitoutTest_ClearLog();
        RunModal(
            [&] {
                ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TR_ERWEITERT, BN_CLICKED), 0);
                driver.RunUntilIdle();
                return 0;
            },
            {[&](HWND railing) {
                for (int field : {IDC_GL_WANGE_BREITE, IDC_GL_WANGE_DICKE, IDC_GL_NASENABSTAND})
                    EXPECT_EQ(Enabled(railing, field), stringers) << field;
                // Without stringers the fields show the block's doubles at 24, 40 and 32.
                EXPECT_EQ(Text(railing, IDC_GL_WANGE_BREITE), stringers ? "30" : "6");
                EXPECT_EQ(Text(railing, IDC_GL_NASENABSTAND), stringers ? "40" : "0");
                EXPECT_TRUE(Checked(railing, IDC_GL_PANEELE));
                EXPECT_FALSE(Enabled(railing, IDC_GL_PFOSTEN_MODELL)) << "no stylised posts offered";
                // The width is typed in all three dialogs, though the field is greyed for the
                // concrete stair. There the 33 must not reach the stair, which keeps its 30.
                Set(railing, IDC_GL_WANGE_BREITE, "33");
                Set(railing, IDC_GL_HOEHE, "95");
                Click(railing, IDC_GL_PANEELE);
                Click(railing, IDOK);
            }});
        EXPECT_EQ(record.stair->Gelaender1.dHoehe, 95);
        // The stair has one railing block for each side, but the dialog edits a single one. The
        // result has to be in both, byte for byte.
        EXPECT_EQ(std::memcmp(&record.stair->Gelaender1, &record.stair->Gelaender2, sizeof(TREPPENGELAENDER)), 0);
        EXPECT_EQ(record.stair->fWangenBreite, stringers ? 33 : 30);
        EXPECT_EQ(record.stair->bPaneele, 0);
        // The distance was not edited. It passes through the railing's double members and has to
        // come back as the same float.
        EXPECT_FLOAT_EQ(record.stair->fPaneelAbstandLinks, 5.1f);
        EXPECT_GE(Calls("Treppen32EvalInfo"), 2) << "recalculated";
        TearDown();
    }
}

TEST_F(PolygonStairs, TexturesHostDataAndTheStandard)
{
    // The wooden stair's stringer combo box reports part 0 with its own selection.
    Stair wood(14);
    Open(IDD_TREPPE_POLYGON_HOLZ, wood);
    HWND stringer = Item(IDC_TR_TEXTUR_WANGE);
    // The list is filled by hand, as the test looks only at what a choice reports. "Hêtre" is the
    // second entry, so the host is told index 1.
    for (const char* name : {"Chêne", "Hêtre"})
        ::SendMessageA(stringer, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    cb.log.clear();
    driver.Pick(stringer, "Hêtre");
    driver.RunUntilIdle();
    EXPECT_EQ(cb.log, std::vector<std::string>{"SelChange 0 1"});
    TearDown();

    struct Case {
        int32_t id;
        std::vector<uint32_t> answered;  // the other controls answer 0
    };
    // The concrete stair answers for no texture control. The other two answer for the stringer,
    // the step and the baluster, but not for the handrail.
    const Case cases[] = {
        {IDD_TREPPE_POLYGON_BETON, {}},
        {IDD_TREPPE_POLYGON_HOLZ, {IDC_TR_TEXTUR_WANGE, IDC_TR_TEXTUR_STUFE, IDC_TR_TEXTUR_STAEBE}},
        {IDD_TREPPE_ZUSATZMODELL, {IDC_TR_TEXTUR_WANGE, IDC_TR_TEXTUR_STUFE, IDC_TR_TEXTUR_STAEBE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Stair record(KindOf(c.id));
        Open(c.id, record);
        DlgTransferVariant value{};
        for (uint32_t control : {IDC_TR_TEXTUR_WANGE, IDC_TR_TEXTUR_STUFE, IDC_TR_TEXTUR_STAEBE, IDC_TR_TEXTUR_HANDLAUF,
                                 IDC_TR_HOEHE, IDC_TR_RUNDSTAEBE}) {
            const int32_t expected = std::count(c.answered.begin(), c.answered.end(), control) ? 1 : 0;
            EXPECT_EQ(dialog->SetData(0, control, &value), expected) << control;
            EXPECT_EQ(dialog->GetData(0, control, &value), expected) << control;
        }

        // "Par défaut" hands the stair to the library, then tells the host; no field is read.
        Type(IDC_TR_BREITE, "abc");
        cb.log.clear();
        HvFitoutTest_ClearLog();
        // The link collects its notices over all cases, so only the difference to the number
        // before the click counts.
        const size_t standards = std::count_if(link.Notices().begin(), link.Notices().end(),
                                               [](const hvdlg_host::LinkNotice& n) { return n.kind == "standard"; });
        const size_t boxes = driver.MessageBoxes().size();
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TR_PAR_DEFAUT, BN_CLICKED), 0);
        driver.RunUntilIdle();
        EXPECT_EQ(driver.MessageBoxes().size(), boxes);
        EXPECT_EQ(cb.log, std::vector<std::string>{"GetTextures"});
        ASSERT_EQ(HvFitoutTest_CallCount(), 1);
        EXPECT_STREQ(HvFitoutTest_CallName(0), "TreppenSchreibeStandard");
        EXPECT_EQ(HvFitoutTest_CallArgument(0, 0), KindOf(c.id));
        // The log keeps every argument as a double, so the pointer is converted the same way
        // before it is compared. It shows that the library got the host's own record.
        EXPECT_EQ(HvFitoutTest_CallArgument(0, 1), static_cast<double>(reinterpret_cast<uintptr_t>(record.stair)));
        // This is the number of names that GetTextures of the host object handed out.
        EXPECT_EQ(HvFitoutTest_CallArgument(0, 3), 2);
        EXPECT_EQ(std::count_if(link.Notices().begin(), link.Notices().end(),
                                [](const hvdlg_host::LinkNotice& n) { return n.kind == "standard"; }),
                  static_cast<long>(standards + 1));
        // A valid number goes back into the field before the dialog is closed, so that the text
        // "abc" cannot be refused on the way out.
        Type(IDC_TR_BREITE, "90");
        TearDown();
    }
}

// ---- Through the library's export -----------------------------------------------------------------

TEST_F(PolygonStairs, EachKindOpensItsDialogThroughTheExport)
{
    // The spelling is that of the templates, including the shortened word and the accent used as
    // an apostrophe. Correcting it here would make the comparison fail.
    const std::map<int32_t, std::string> texts{
        {IDC_TR_GRUPPE_GEOMETRIE, "Géométrie"}, {IDC_TR_BREITE_TEXT, "Emmarchemt. :"},
        {IDC_TR_AUSGANGSWERTE, "Valeurs d´origine"}, {IDC_TR_OPTIMAL, "Réglage optimal"},
        {IDC_TR_ERWEITERT, "Étendu..."}, {IDC_TR_GRUPPE_2D, "Représentation 2D"},
        {IDC_TR_PAR_DEFAUT, "Par défaut"}, {IDCANCEL, "Annuler"}};
    hvdlg_host::CallbackRecorder recorder;
    for (int32_t id : kPolygonDialogs)
        for (int end : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(id) + (end == IDOK ? " ok" : " cancel"));
            hvdlg_host::StairRecord stair = hvdlg_host::MakeStair(KindOf(id));
            TREPPE before;
            // Taken before the dialog opens, and byte by byte, so that Cancel can be held to
            // leaving the record exactly as it was.
            std::memcpy(&before, stair.get(), sizeof before);
            hvdlg_host::DialogScript script;
            std::vector<std::string> faults;
            std::string caption;
            // The height is typed and then left for the width. The change of focus makes the
            // dialog take the 300 before the run ends with the chosen button.
            script.WaitFor(id)
                .Do("texts",
                    [&](HWND window) {
                        // The concrete twin calls its balusters bars.
                        std::map<int32_t, std::string> own = texts;
                        own[IDC_TR_STAEBE_TEXT] = id == IDD_TREPPE_POLYGON_BETON ? "Barreaux :" : "Balustres :";
                        faults = hvdlg_host::CheckTexts(driver, window, std::to_string(id), own);
                        char text[128] = "";
                        ::GetWindowTextA(window, text, sizeof text);
                        caption = text;
                    })
                .Type(IDC_TR_HOEHE, "300")
                .Focus(IDC_TR_BREITE);
            hvdlg_host::RunOptions options;
            options.folder = test_support::OutputFolder().string();
            options.endWith = end;
            options.prefix = end == IDOK ? "ok" : "cancel";
            const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
                driver, link,
                [&] { return host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0); },
                script, options);
            EXPECT_EQ(run.errors, std::vector<std::string>{}) << ::testing::PrintToString(run.messages);
            // The export returns 1 for OK and 0 for Cancel.
            EXPECT_EQ(run.result, end == IDOK ? 1 : 0);
            EXPECT_FALSE(run.captures.empty());
            EXPECT_EQ(faults, std::vector<std::string>{});
            EXPECT_EQ(caption, hvdlg::PolygonTreppenBeschreibungVon(id)->titel);
            if (end == IDOK) {
                // After OK the new height is in the host's record, while the stair type and the
                // three plan points are still those it came with.
                EXPECT_EQ(stair->fGesamthoehe, 300);
                EXPECT_EQ(stair->lTreppenTyp, KindOf(id));
                EXPECT_EQ(stair->poly.lPolyPunkte, 3);
            } else {
                EXPECT_EQ(std::memcmp(stair.get(), &before, sizeof before), 0);
            }
        }
}

// Each dialog is opened from the one before while that one is still open, and a typed value has to
// travel back through all of them into the host's record.
TEST_F(PolygonStairs, TheNestedDialogsRunInsideTheStairDialog)
{
    // 217 opens the railing, the railing its handrail parameters; a new going asks the length.
    hvdlg_host::CallbackRecorder recorder;
    hvdlg_host::StairRecord stair = hvdlg_host::MakeStair(14);
    const std::map<int32_t, std::string> railingTexts{{IDC_GL_PARAMETER, "Paramètres..."},
                                                      {IDC_GL_PFOSTEN_MODELL, "Modèle stylisé"},
                                                      {IDC_GL_NASENABSTAND_TEXT, "Distance moyenne au nez-de-marche :"}};
    const std::map<int32_t, std::string> handrailTexts{{IDC_HL_LINKS, "Sur garde-corps gauche"},
                                                       {IDC_HL_GRUPPE_SCHEMA, "Schéma"}};
    const std::map<int32_t, std::string> questionTexts{{IDC_LA_ENDE_FEST, "Fixer l'arrivée"},
                                                       {IDC_LA_ERKLAERUNG,
                                                        "L'action exécutée requiert une modification de la longueur."}};
    std::vector<std::string> faults;
    auto check = [&](const std::map<int32_t, std::string>& texts, const char* name) {
        // The maps are captured by reference and read only while the export runs, so they must be
        // named objects that outlive it; a temporary would be gone by then. The name is copied.
        return [&, name](HWND window) {
            for (const std::string& f : hvdlg_host::CheckTexts(driver, window, name, texts))
                faults.push_back(f);
        };
    };
    hvdlg_host::DialogScript script;
    // The question is answered first and its dialog closes, then the railing and the handrail open
    // on top of each other. The script stops with both still open, and the closing OK of the
    // options has to end them from the inside out.
    script.WaitFor(IDD_TREPPE_POLYGON_HOLZ)
        .Type(IDC_TR_AUFTRITT, "30")
        .Focus(IDC_TR_BREITE)
        .WaitFor(IDD_LAENGEN_AENDERUNG)
        .Do("question", check(questionTexts, "216"))
        .Click(IDOK)
        .WaitFor(IDD_TREPPE_POLYGON_HOLZ)
        .Click(IDC_TR_ERWEITERT)
        .WaitFor(IDD_GELAENDER)
        .Do("railing", check(railingTexts, "232"))
        .Click(IDC_GL_PARAMETER)
        .WaitFor(IDD_HANDLAUF)
        .Do("handrail", check(handrailTexts, "250"))
        .Type(IDC_HL_INTERVALL, "7");
    hvdlg_host::RunOptions options;
    options.folder = test_support::OutputFolder().string();
    options.endWith = IDOK;
    options.prefix = "nested";
    options.unlinkedIds = {IDD_LAENGEN_AENDERUNG, IDD_GELAENDER, IDD_HANDLAUF};
    const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
        driver, link,
        [&] { return host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0); },
        script, options);
    EXPECT_EQ(run.errors, std::vector<std::string>{}) << ::testing::PrintToString(run.captures);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(faults, std::vector<std::string>{});
    for (const char* picture : {"nested-216.png", "nested-232.png", "nested-250.png"})
        EXPECT_NE(std::find(run.captures.begin(), run.captures.end(), options.folder + "/" + picture),
                  run.captures.end())
            << picture << " " << ::testing::PrintToString(run.captures);
    EXPECT_EQ(stair->fAuftritt, 30);
    EXPECT_FLOAT_EQ(stair->poly.fPolyY[2], 230) << "15 goings of 30 cm lengthen the 420 cm run by 30 at the end";
    // The 7 was typed in the innermost dialog. It is here only if the handrail, the railing and
    // the stair dialog were all closed with OK.
    EXPECT_FLOAT_EQ(stair->fPaneelAbstandLinks, 7);
    EXPECT_EQ(std::memcmp(&stair->Gelaender1, &stair->Gelaender2, sizeof(TREPPENGELAENDER)), 0);
}

}  // namespace
}  // namespace polygon_stairs_test
