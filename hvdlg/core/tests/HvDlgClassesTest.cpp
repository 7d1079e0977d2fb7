// The library's classes as the element dialogs use them: a dialog and a page of the test's own on
// the bases, driven headless, the length units, the unit and format codes and the start-up
// picture's drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "HvLink/HvLinkHost.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHinweisDlg.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CHvPropertyPage.h"
#include "hvdlg/core/CHvPropertySheet.h"
#include "hvdlg/core/CStartupDlg.h"
#include "hvdlg/core/tests/LinkedLibrary.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDataExchange.h"
#include "mfc/CMemoryException.h"
#include "mfc/CTabCtrl.h"
#include "mfc/CUserException.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/WholeFile.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

// The ids have to match the templates: DDX looks up each control by its id in dialog 900, and page
// 901 needs a field 1011 as well, because the page test writes to kLength there.
constexpr int kDialog = 900, kPage = 901;
constexpr int kLength = 1011, kCount = 1012, kRanged = 1013, kFloat = 1014, kTabs = 1387;
constexpr const char* kNotAllowed = "Saisie non autorisée.";

using hvdlg_test::LibraryState;

// DoDataExchange puts one field of each numeric kind through the library's DDX routines, and one
// of them is range checked as well. onInit and canClose let a single test step into the start and
// the cancel without a class of its own; both may stay empty.
class TestDialog : public CHvDialog {
public:
    TestDialog() : CHvDialog(kDialog, nullptr) {}

    BOOL OnInitDialog() override
    {
        // The base comes first: its first data exchange runs DDX_Control, and until then m_tabs
        // has no window that could take a tab.
        CHvDialog::OnInitDialog();
        // The dialog's own tab has to be there before a page joins. It is index 0, which
        // SelectTab(0) relies on, and joined pages follow it.
        m_tabs.InsertItem(0, "Dimensions");
        lmConLoadDialog(kDialog, this, m_verbindung);
        // Called last, so that a page joined from here finds the tab control filled and the dialog
        // already announced to HvLink.
        if (onInit)
            onInit(this);
        return TRUE;
    }
    // On saving, a refusal throws, so the fields after the refused one are not read at all. The
    // range check follows directly on the DDX of its own field and sees the value just stored:
    // 20.0001 is already in m_ranged when the check turns it down. The last argument of the double
    // routines is the unit flag; with 1 the text is a length in the host's unit and format.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, kTabs, m_tabs);
        DDX_Double(exchange, kLength, m_length, 1);
        DDX_Int(exchange, kCount, m_count, 0);
        DDX_Double(exchange, kRanged, m_ranged, 1);
        DDV_MinMaxDouble(exchange, m_ranged, 10, 20, 1);
        DDX_Float(exchange, kFloat, m_float, 0);
    }
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override
    {
        return JoinTabPage(m_tabs, 1, window, icon, select, external);
    }
    // Setting the selection by code sends no TCN_SELCHANGE, so the switch of pages has to be
    // started by hand here. A click by the user comes through OnTabChange to the same place.
    void SelectTab(int index)
    {
        m_tabs.SetCurSel(index);
        OnTabSelected();
    }
    void OnOK() override
    {
        // A refused field leaves the dialog open with its pages still joined; nothing may be
        // cleaned up before the save has succeeded.
        if (!UpdateData(TRUE))
            return;
        // The host's pages are children of this dialog while joined and would be destroyed with
        // it. CleanUpDlg hands them back to their old parents, so it has to run while the window
        // still exists.
        CleanUpDlg(1);
        EndDialog(IDOK);
    }
    void OnCancel() override
    {
        // Counted before canClose is asked, so a cancel that is turned down counts too.
        ++cancelAsked;
        if (canClose && !canClose())
            return;
        CleanUpDlg(0);
        EndDialog(IDCANCEL);
    }
    void OnTabChange(NMHDR*, LRESULT* result)
    {
        OnTabSelected();
        *result = 0;
    }

    double m_length = 0;
    int m_count = 0;
    double m_ranged = 15;
    float m_float = 0;
    CTabCtrl m_tabs;
    int cancelAsked = 0;
    // Returning 0 keeps the dialog open on cancel; an empty function lets it close at once.
    std::function<int()> canClose;
    std::function<void(TestDialog*)> onInit;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CHvDialog)
    ON_NOTIFY(TCN_SELCHANGE, kTabs, OnTabChange)
END_MESSAGE_MAP()

void* AsHostSees(TestDialog& dialog) { return static_cast<CHvDialog*>(&dialog); }

// Ends a test dialog that is still open with HvLink, as its cancel would.
void Close(TestDialog& dialog)
{
    // This order matters for joined pages: destroying the window first would take the host's child
    // windows along with it.
    dialog.CleanUpDlg(0);
    dialog.DestroyWindow();
}

using win::testing::OwnSettings;

// The program links the library for its classes, so the library was there before the host loaded
// it and its start did not run: the host registers its five connection exports as the start does.
class Classes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        InitCommonControls();  // the host's dialogs and the tests' hold tab controls
        // Looks the exports up by name in the library the host has loaded, so the table holds the
        // same entry points a host would call.
        auto bind = [&](const char* name) { return GetProcAddress(host.Library(), name); };
        table.JoinDialog = reinterpret_cast<HvLinkJoinDialog>(bind("JoinDialog"));
        table.SetData = reinterpret_cast<HvLinkSetData>(bind("SetData"));
        table.GetData = reinterpret_cast<HvLinkGetData>(bind("GetData"));
        table.ExternalDlgClosed = reinterpret_cast<HvLinkExternalDlgClosed>(bind("ExternalDlgClosed"));
        table.EnableCalculation = reinterpret_cast<HvLinkEnableCalculation>(bind("EnableCalculation"));
        // The table is registered by its address, so it is filled in first and has to stay alive
        // until TearDown takes it out again.
        lmConAddDialogCallbacks(101, 1000, &table);
        // The unit is kept in the library and outlasts a single test. Code 1 is centimetres; it is
        // set both here and in TearDown, so that a test that switched to feet does not change the
        // next one.
        host.exports.setup.DialogSetzeMassEinheit(1);
        // Both logs are shared by the tests. Emptying them lets a test read the last entry or the
        // count as its own doing.
        HvCommonTest_ClearMessages();
        hvlink::ClearCallLog();
    }
    void TearDown() override
    {
        // The table is a member of the fixture and goes away with it, so HvLink must let go of the
        // pointer before that.
        lmConRemoveDialogCallbacks(&table);
        host.exports.setup.DialogSetzeMassEinheit(1);
    }

    // The test dialog, modeless and shown.
    std::unique_ptr<TestDialog> Open()
    {
        auto dialog = std::make_unique<TestDialog>();
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns the dialog.
        EXPECT_TRUE(dialog->Create(kDialog, nullptr));
        dialog->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        return dialog;
    }

    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    HvLinkDialogCallbacks table{};
};

// Writes the expected text with format code 4 and precision code 18, the pair the library picks
// for unit 5 with formats 1 and 0, as UnitAndFormatCodes checks. The tests that use it must have
// set that unit and format first.
std::string FeetText(double feet)
{
    char text[HVCOMMON_CONV_BUFFER_SIZE] = "";
    EXPECT_EQ(ConvDoubleToString(feet, 4, 18, -6, text), HVCOMMON_CONV_OK);
    return text;
}

TEST_F(Classes, FieldsTakeFormulasAndRefuseWhatGivesNoValue)
{
    struct Case {
        int field;
        const char* text;
        bool feet;  // the host's feet format with sixteenths
        const char* message;  // null: the value is taken
        double value;  // the member after saving
    };
    // No accepted case gives -1, so finding it after a save shows that the member was not written.
    const double untouched = -1;
    // Whole numbers are cut towards zero before the range is judged: 2.9 gives 2, -2.9 gives -2,
    // and 2147483647.5 still fits as 2147483647, while -2147483649 does not. 10^400 is beyond a
    // double; 1e300 is a good double but beyond a float, whose largest value is about 3.4e38. The
    // bounds 10 and 20 themselves are accepted.
    const Case cases[] = {
        {kLength, "2*3+1", false, nullptr, 7},
        {kLength, "5'-3 1/4\"", true, nullptr, 5 + 3.25 / 12},
        {kLength, "2*3+1", true, kNotAllowed, untouched},  // unit text, not a formula
        {kLength, "abc", false, kNotAllowed, untouched},
        {kLength, "1/0", false, kNotAllowed, untouched},
        {kLength, "10^400", false, kNotAllowed, untouched},
        {kCount, "2.9", false, nullptr, 2},
        {kCount, "-2.9", false, nullptr, -2},
        {kCount, "2147483647.5", false, nullptr, 2147483647},
        {kCount, "1e20", false, kNotAllowed, untouched},
        {kCount, "-2147483649", false, kNotAllowed, untouched},
        {kFloat, "0.1", false, nullptr, 0.1f},
        {kFloat, "1e300", false, kNotAllowed, untouched},
        {kRanged, "10", false, nullptr, 10},
        {kRanged, "20", false, nullptr, 20},
        {kRanged, "20.0001", false, "La valeur saisie doit être comprise entre 10 et 20.", 20.0001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.feet ? " in feet" : ""));
        // Set before the dialog opens, so that its first loading and the later save work in the
        // same notation.
        host.exports.setup.DialogSetzeMassEinheitUndFormat(c.feet ? 5 : 1, c.feet ? 1 : 0, 0);
        std::unique_ptr<TestDialog> dialog = Open();
        // The markers go in after Open, once the members have been loaded into the fields.
        // m_ranged gets a valid value instead, since a refused range leaves the new value in it
        // and not the old one.
        dialog->m_length = dialog->m_count = -1;
        dialog->m_float = -1;
        dialog->m_ranged = 15;
        // Every field gets an acceptable text first. The save reads them in order and stops at the
        // first refusal, so a bad text elsewhere would hide the field under test.
        SetDlgItemTextA(dialog->m_hWnd, kLength, "1");
        SetDlgItemTextA(dialog->m_hWnd, kCount, "1");
        SetDlgItemTextA(dialog->m_hWnd, kRanged, "15");
        SetDlgItemTextA(dialog->m_hWnd, kFloat, "1");
        SetDlgItemTextA(dialog->m_hWnd, c.field, c.text);
        // The driver's list keeps growing over the cases, so the number of new boxes is a
        // difference.
        const size_t boxes = driver.MessageBoxes().size();
        // The answer is lined up before the save, because UpdateData does not return while the box
        // is open.
        if (c.message)
            driver.AnswerMessageBox(IDOK, std::string(c.message));
        EXPECT_EQ(dialog->UpdateData(TRUE), c.message ? FALSE : TRUE);
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (c.message ? 1 : 0));
        const double member = c.field == kLength ? dialog->m_length
                              : c.field == kCount ? dialog->m_count
                              : c.field == kFloat ? dialog->m_float
                                                  : dialog->m_ranged;
        // A text without a value is refused before the member is written. The range check comes
        // after the writing, so kRanged goes to the last branch, where 20.0001 is expected in the
        // member even though the save failed.
        if (c.message && c.field != kRanged) {
            EXPECT_EQ(member, untouched) << "the member stays as it was";
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog->m_hWnd, c.field)) << "the focus stays in the field";
        } else if (c.field == kFloat) {
            // A float cannot hold 0.1 exactly; the nearest one widens to about 0.10000000149. The
            // expected value is therefore rounded to float too, and the two can be compared
            // exactly.
            EXPECT_EQ(member, static_cast<double>(static_cast<float>(c.value)));
        } else {
            EXPECT_NEAR(member, c.value, 1e-9);
        }
        Close(*dialog);
    }
}

TEST_F(Classes, ARefusalBelongsToTheDialogOfItsField)
{
    // Even when no window of the program is active as the field is left (the display moving the
    // keyboard on), the refusal's box is the dialog's: the dialog waits for it and has the
    // keyboard back in the field once it is answered.
    for (const auto& [field, text] : {std::pair{kLength, "abc"}, std::pair{kRanged, "25"}}) {
        SCOPED_TRACE(text);
        std::unique_ptr<TestDialog> dialog = Open();
        // 15 is accepted by all four fields, the one limited to 10 to 20 included, so the text set
        // next is the single reason for a refusal. "abc" fails in the reading and 25 in the range
        // check, which covers both ways to a box.
        for (const int other : {kLength, kCount, kRanged, kFloat})
            SetDlgItemTextA(dialog->m_hWnd, other, "15");
        SetDlgItemTextA(dialog->m_hWnd, field, text);
        SetActiveWindow(nullptr);
        ASSERT_EQ(GetActiveWindow(), nullptr);
        HWND owner = nullptr;
        bool dialogWaits = false;
        // This step runs while the box is open. Its owner and the disabled dialog can be seen only
        // then, so they are noted here and compared after UpdateData has returned.
        driver.Then([&] {
            const std::string& caption = driver.MessageBoxes().back().caption;
            HWND box = nullptr;
            // #32770 is the class of every standard dialog and message box. The search goes on
            // from the last hit and passes over hidden windows with the same caption until it
            // finds a visible one, or ends with null.
            while ((box = FindWindowExA(nullptr, box, "#32770", caption.c_str())) && !IsWindowVisible(box)) {
            }
            owner = box ? GetWindow(box, GW_OWNER) : nullptr;
            dialogWaits = !IsWindowEnabled(dialog->m_hWnd);
        });
        driver.AnswerMessageBox(IDOK);
        EXPECT_FALSE(dialog->UpdateData(TRUE));
        EXPECT_EQ(owner, dialog->m_hWnd);
        EXPECT_TRUE(dialogWaits);
        EXPECT_EQ(GetActiveWindow(), dialog->m_hWnd);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog->m_hWnd, field));
        Close(*dialog);
    }
}

TEST_F(Classes, RangeChecksShowTheBoundsInTheUsersNotation)
{
    std::unique_ptr<TestDialog> dialog = Open();
    // Calls the range check alone, without a field being read, and turns its exception into a
    // result. An empty message means that no box is expected and no answer is lined up.
    auto fails = [&](double value, double minimum, double maximum, int32_t unitFlag, const std::string& message) {
        CDataExchange exchange(dialog.get(), TRUE);
        if (!message.empty())
            driver.AnswerMessageBox(IDOK, message);
        try {
            dialog->DDV_MinMaxDouble(&exchange, value, minimum, maximum, unitFlag);
        } catch (CUserException* e) {
            // MFC throws its exceptions as pointers, and whoever catches one without passing it on
            // has to delete it.
            e->Delete();
            return true;
        }
        return false;
    };
    const std::string between = "La valeur saisie doit être comprise entre ";
    EXPECT_FALSE(fails(10, 10, 20, 0, ""));
    EXPECT_FALSE(fails(20, 10, 20, 0, ""));
    // Every comparison with NaN is false, so a check that merely asks for too small or too large
    // would let it through; the test wants it refused.
    EXPECT_TRUE(fails(std::numeric_limits<double>::quiet_NaN(), 10, 20, 0, between + "10 et 20."));
    // Without the unit flag the bounds appear with five significant digits, so 1234567 reads
    // 1.2346e+06.
    EXPECT_TRUE(fails(2e6, 0, 1234567, 0, between + "0 et 1.2346e+06."));
    host.exports.setup.DialogSetzeMassEinheitUndFormat(5, 1, 0);
    EXPECT_TRUE(fails(30, 10, 20, 1, between + FeetText(10) + " et " + FeetText(20) + "."));
    EXPECT_TRUE(fails(30, 10, 20, 0, between + "10 et 20.")) << "without the unit flag, plain numbers";
    // Loading shows a length in the host's notation, and nothing is checked.
    CDataExchange loading(dialog.get(), FALSE);
    dialog->m_length = 5.5;
    dialog->DDX_Double(&loading, kLength, dialog->m_length, 1);
    EXPECT_EQ(driver.Inspect(GetDlgItem(dialog->m_hWnd, kLength)).text, FeetText(5.5));
    // 99 lies outside 10 to 20. If loading did check, the exception would leave the test here, as
    // nothing catches it.
    dialog->DDV_MinMaxDouble(&loading, 99, 10, 20, 1);
    Close(*dialog);
}

TEST_F(Classes, HostPagesJoinAndGoBackToTheirParents)
{
    std::unique_ptr<TestDialog> dialog = Open();
    // The pages start out as children of this window, which makes it the parent they have to come
    // back to.
    HWND frame = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
    std::vector<HWND> pages;
    // Runs one past the limit on purpose: with room for 32 pages this makes 33, and the last one
    // is used for the refusal.
    for (int i = 0; i <= kMaxJoinedPages; ++i)
        pages.push_back(CreateWindowExA(0, "STATIC", ("Page " + std::to_string(i)).c_str(), WS_CHILD, 0, 0, 50, 50,
                                        frame, nullptr, nullptr, nullptr));
    const auto& connection = host.exports.hostConnection;
    EXPECT_EQ(connection.JoinDialog(AsHostSees(*dialog), nullptr, nullptr, 0, 0), 0) << "no window";
    // Only the first page asks to be selected, so it is still the one showing after all the others
    // have joined.
    for (int i = 0; i < kMaxJoinedPages; ++i)
        EXPECT_EQ(link.Join(AsHostSees(*dialog), pages[size_t(i)], i == 0), 1) << "page " << i;
    EXPECT_EQ(link.Join(AsHostSees(*dialog), pages.back(), false), 0) << "a 33rd page";
    // The dialog's own tab counts as well: 32 pages make 33 tabs, and the refused page has added
    // none.
    EXPECT_EQ(dialog->m_tabs.GetItemCount(), kMaxJoinedPages + 1);
    EXPECT_EQ(GetParent(pages[0]), dialog->m_tabs.m_hWnd);
    EXPECT_TRUE(IsWindowVisible(pages[0])) << "the selected page shows";

    // Help on a joined page goes to the host; on the dialog's own tab to the help file.
    SendMessageA(dialog->m_hWnd, WM_COMMAND, ID_HELP, 0);
    const std::vector<hvlink::Call> calls = hvlink::GetCallLog();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().function, "lmConDlgHelp");
    EXPECT_EQ(calls.back().arguments[1], reinterpret_cast<intptr_t>(pages[0]));
    std::vector<mfc::HelpRequest> requests;
    // The observer is a plain function pointer and cannot capture, so the list travels as its
    // context. The list is local, so the observer is taken off again before the test ends.
    mfc::SetHelpObserver(
        [](const mfc::HelpRequest& request, void* context) {
            static_cast<std::vector<mfc::HelpRequest>*>(context)->push_back(request);
        },
        &requests);
    const auto& setup = host.exports.setup;
    // The help path is a setting of the library; it is put back to an empty string below, so later
    // tests do not inherit it.
    setup.HalvoDlgSetStartOptions(setup.GetHalvoTyp(), nullptr, nullptr, "C:\\Halvo\\Halvo.hlp");
    dialog->SelectTab(0);
    // The help file is not installed: the person hears it over the dialog.
    HWND boxOwner = nullptr;
    // Lined up ahead of the answer, because the box and its owner can be looked up only while it
    // is open.
    driver.Then([&] { boxOwner = GetWindow(driver.FindTopLevel("#32770", "Help"), GW_OWNER); });
    driver.AnswerMessageBox(IDOK, "Cannot find the C:\\Halvo\\Halvo.hlp file.");
    SendMessageA(dialog->m_hWnd, WM_COMMAND, ID_HELP, 0);
    mfc::SetHelpObserver(nullptr, nullptr);
    setup.HalvoDlgSetStartOptions(setup.GetHalvoTyp(), nullptr, nullptr, "");
    EXPECT_EQ(boxOwner, dialog->m_hWnd);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].helpFile, "C:\\Halvo\\Halvo.hlp");
    // MFC's help number for a dialog is its resource id on top of a base of 0x20000: dialog 900
    // gives 131072 + 900 = 131972.
    EXPECT_EQ(requests[0].data, DWORD_PTR(HID_BASE_RESOURCE + kDialog));
    EXPECT_EQ(requests[0].window, dialog->m_hWnd);

    dialog->CleanUpDlg(1);
    for (int i = 0; i < kMaxJoinedPages; ++i) {
        EXPECT_EQ(GetParent(pages[size_t(i)]), frame) << "page " << i;
        EXPECT_FALSE(IsWindowVisible(pages[size_t(i)])) << "page " << i;
    }
    EXPECT_EQ(dialog->m_tabs.GetItemCount(), 0);
    EXPECT_EQ(dialog->m_angehaengt, 0);
    EXPECT_EQ(hvlink::GetCallLog().back().function, "lmConDlgEnd");
    // Takes all the pages with it, the refused one included, since they are its children again by
    // now.
    DestroyWindow(frame);
    dialog->DestroyWindow();
}

TEST_F(Classes, AnExternalWindowStandsInAndTheHostCanEndTheDialog)
{
    std::unique_ptr<TestDialog> dialog = Open();
    HWND external = CreateWindowExA(0, "STATIC", "external", WS_POPUP, 0, 0, 80, 80, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(link.Join(AsHostSees(*dialog), external, false, true), 1);
    // The messages of the join are worked off first, so that the visibility checks see the settled
    // state.
    driver.RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(external));
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd)) << "the dialog hides while the host's window stands in";
    HWND page = link.MakePage("Page");
    EXPECT_EQ(link.Join(AsHostSees(*dialog), page, false), 0) << "no page beside an external window";
    dialog->CleanUpDlg(0);
    EXPECT_EQ(dialog->m_extern, 0);
    EXPECT_TRUE(IsWindow(external)) << "the host's window is the host's";
    DestroyWindow(external);

    // The host ends the dialog as Cancel: the dialog still asks whether it may close.
    std::vector<int> answers{0, 1};
    dialog->canClose = [&] {
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    const auto& connection = host.exports.hostConnection;
    // The result is not 0 even though the dialog then stays open: it says that the request was
    // taken, not that the dialog has closed. The cancel is looked for after the message loop has
    // run.
    EXPECT_NE(connection.ExternalDlgClosed(AsHostSees(*dialog), 0), 0);
    driver.RunUntilIdle();
    EXPECT_EQ(dialog->cancelAsked, 1);
    EXPECT_TRUE(answers.size() == 1) << "the first answer kept it open";
    EXPECT_NE(connection.ExternalDlgClosed(AsHostSees(*dialog), 0), 0);
    driver.RunUntilIdle();
    EXPECT_EQ(dialog->cancelAsked, 2);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(connection.EnableCalculation(AsHostSees(*dialog), 0), 1);
    EXPECT_EQ(dialog->m_berechnen, 0);
    DlgTransferVariant value{};
    // Library and host each declare this record themselves, so the cast holds only as long as both
    // have the same layout.
    EXPECT_EQ(connection.GetData(AsHostSees(*dialog), 0, kLength, reinterpret_cast<hvdlg_host::DlgTransferVariant*>(&value)), 0)
        << "the base serves no field";
    // EndDialog does not destroy a dialog made with Create, it only hides it. The window is still
    // there for the calls above and has to be destroyed here.
    dialog->DestroyWindow();
}

TEST_F(Classes, TransfersRoundDoublesToFloat)
{
    DlgTransferVariant record{};
    double member = 0.1;
    // The last argument gives the direction: 0 fills the record from the member, 1 fills the
    // member from the record. The record has no double, so 0.1 arrives as 0.1f and loses digits on
    // the way.
    CHvDialog::TransferVariantDouble(member, &record, 0);
    EXPECT_EQ(record.lVorhanden, 1);
    EXPECT_EQ(record.lTyp, kTransferFloat);
    EXPECT_EQ(record.wert.fWert, 0.1f);
    // 2.5 is exact in a float, so it comes back into the double unchanged and can be compared for
    // equality.
    record.wert.fWert = 2.5f;
    CHvDialog::TransferVariantDouble(member, &record, 1);
    EXPECT_EQ(member, 2.5);
    int32_t whole = 7;
    CHvDialog::TransferVariantLong(whole, &record, 0);
    EXPECT_EQ(record.lTyp, kTransferLong);
    EXPECT_EQ(record.wert.lWert, 7);
    float single = 1.25f;
    CHvDialog::TransferVariantFloat(single, &record, 0);
    EXPECT_EQ(record.wert.fWert, 1.25f);
}

TEST_F(Classes, TheDialogShowsEveryTab)
{
    TestDialog dialog;
    // The page can join only once the dialog has a window, which is inside DoModal. It joins
    // unselected, so the dialog starts on its own tab.
    dialog.onInit = [&](TestDialog* self) { link.Join(AsHostSees(*self), link.MakePage("Fenêtre hôte"), false); };
    hvdlg_host::RunOptions options;
    options.folder = test_support::OutputFolder().string();
    options.prefix = "hvdlg";
    hvdlg_host::DialogScript script;
    // Starts as false, so the test also fails if the script never reaches the step that sets it.
    bool pageHiddenOnOwnTab = false;
    script.WaitFor(kDialog)
        .Do("own tab", [&](HWND) { pageHiddenOnOwnTab = !IsWindowVisible(dialog.m_pAngehaengt[0]->m_hWnd); })
        .Type(kLength, "120")
        .Click(IDOK);
    // DoModal blocks until the dialog ends, so the script is handed over beforehand and is played
    // while the call runs.
    const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
        driver, link, [&] { return static_cast<int64_t>(dialog.DoModal()); }, script, options);
    EXPECT_EQ(run.result, IDOK);
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.captures.size(), 3u) << "the dialog and its two tabs";
    EXPECT_NE(test_support::ReadWholeFile(run.captures[1]), test_support::ReadWholeFile(run.captures[2]))
        << "the host's page shows on its own tab";
    EXPECT_TRUE(pageHiddenOnOwnTab) << "the captures end on the dialog's own tab";
    EXPECT_EQ(dialog.m_length, 120);
}

// A page of the test's own on the page base.
class TestPage : public CHvPropertyPage {
public:
    explicit TestPage(int field) : CHvPropertyPage(kPage, 0, 0), m_field(field) {}
    // A field the page does not have is only ever read.
    void DoDataExchange(CDataExchange* exchange) override
    {
        // Loading skips a field the page lacks, so the sheet can still be created; saving does go
        // for it, and that is where the fault has to show.
        if (exchange->m_bSaveAndValidate || m_field == kLength)
            DDX_Double(exchange, m_field, m_distance, 1);
    }
    int m_field;
    double m_distance = -1;
};

TEST_F(Classes, PagesTakeTheSameFormulasAndNameThemselves)
{
    for (int field : {kLength, 1099}) {
        TestPage page(field);
        // Declared after the page, so it is destroyed first and its pointer to the page stays
        // valid for as long as it exists.
        CHvPropertySheet sheet("Drempel");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        driver.RunUntilIdle();
        // The text is valid in both rounds. With 1099 the refusal can therefore come only from the
        // missing control, not from what was typed.
        SetDlgItemTextA(page.m_hWnd, kLength, "2*3+1");
        if (field == kLength) {
            EXPECT_TRUE(page.UpdateData(TRUE));
            EXPECT_EQ(page.m_distance, 7);
            SetDlgItemTextA(page.m_hWnd, kLength, "abc");
            driver.AnswerMessageBox(IDOK, std::string(kNotAllowed));
            EXPECT_FALSE(page.UpdateData(TRUE));
            EXPECT_EQ(page.m_distance, 7);
            // The sheet puts its active page where it keeps it.
            sheet.m_seitenRechteck = {5, 6, 105, 56};
            EXPECT_EQ(SendMessageA(sheet.m_hWnd, kPageInPlace, 0, 0), 0);
            RECT placed;
            // These are screen coordinates, so the size alone is compared: 105 - 5 = 100 wide and
            // 56 - 6 = 50 high.
            GetWindowRect(page.m_hWnd, &placed);
            EXPECT_EQ(placed.right - placed.left, 100);
            EXPECT_EQ(placed.bottom - placed.top, 50);
        } else {
            driver.AnswerMessageBox(IDOK, std::string(kNotAllowed));
            EXPECT_FALSE(page.UpdateData(TRUE));
            // An ASSERT, because with no message at all the next line would ask for index -1.
            ASSERT_GE(HvCommonTest_MessageCount(), 1);
            EXPECT_STREQ(HvCommonTest_Message(HvCommonTest_MessageCount() - 1),
                         "HvPropertyPage(102): Fehler in 'CHvPropertyPage::GetEditCtrlValue': ungültige Control-ID!");
        }
        sheet.DestroyWindow();
    }
}

// A window whose message filter fails in the way given: what the host's message loop hands the
// library through FilterDllMsg.
class FailingWindow : public CWnd {
public:
    // 0 throws an MFC exception as a pointer, 1 a standard exception by value, and any other
    // number a plain int. No single typed handler catches all three.
    explicit FailingWindow(int how) : m_how(how) {}
    BOOL PreTranslateMessage(MSG*) override
    {
        if (m_how == 0)
            AfxThrowMemoryException();
        if (m_how == 1)
            throw std::bad_alloc();
        throw 42;
    }
    int m_how;
};

TEST_F(Classes, NoExceptionLeavesAGuardedExport)
{
    const char* kinds[] = {"class library", "standard", "other"};
    for (int how = 0; how < 3; ++how) {
        FailingWindow window(how);
        ASSERT_TRUE(window.CreateEx(0, "STATIC", "filter", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        MSG message{};
        // MFC finds the window to ask from the message's handle, so without it the failing filter
        // would not be reached.
        message.hwnd = window.m_hWnd;
        message.message = WM_KEYDOWN;
        // Emptied in each round, so that exactly one report belongs to the exception of this
        // round.
        HvCommonTest_ClearMessages();
        EXPECT_EQ(host.exports.messageHooks.FilterDllMsg(&message), 0) << kinds[how];
        ASSERT_EQ(HvCommonTest_MessageCount(), 1) << kinds[how] << ": the fault is reported";
        EXPECT_NE(std::string(HvCommonTest_Message(0)).find("FilterDllMsg"), std::string::npos) << kinds[how];
        window.DestroyWindow();
    }
}

TEST(Units, FactorsNamesAndRoundingCodes)
{
    struct Case {
        int32_t unit;
        float fromCm, toCm;
        int32_t rounding;
        const char* name;  // null: none
    };
    // Codes 7 and -1 are not known: they get the centimetre's factors and rounding but no name.
    // Feet, code 5, has 1 / 30.48 = 0.0328084 one way and 30.48 the other.
    const Case cases[] = {
        {0, 10.0f, 0.1f, -1, "mm"},           {1, 1.0f, 1.0f, -2, "cm"},
        {2, 0.01f, 100.0f, -4, "m"},          {3, 0.39370078f, 2.54f, -3, "in"},
        {4, 0.010936133f, 91.44f, -3, "yd"},  {5, 0.032808397f, 30.48f, -3, "ft"},
        {7, 1.0f, 1.0f, -2, nullptr},         {-1, 1.0f, 1.0f, -2, nullptr},
    };
    for (const Case& c : cases) {
        CEinheitUmrechner units;
        float factor = 0;
        int32_t rounding = 0;
        EXPECT_EQ(units.GetFaktorUndGenauigkeit(c.unit, factor, rounding), 1);
        EXPECT_EQ(factor, c.fromCm) << "unit " << c.unit;
        EXPECT_EQ(rounding, c.rounding) << "unit " << c.unit;
        EXPECT_EQ(units.GetFaktorNachCm(c.unit, factor), 1);
        EXPECT_EQ(factor, c.toCm) << "unit " << c.unit;
        // The conversion back to cm also resets the rounding code the object remembers, so it is
        // -2 here even after metres had set -4.
        EXPECT_EQ(units.GetGenauigkeit(), -2) << "back to cm";
        // Shows that a unit without a name leaves the string alone and does not empty it.
        CString name = "unchanged";
        EXPECT_EQ(units.LadeEinheitName(c.unit, name) != 0, c.name != nullptr) << "unit " << c.unit;
        EXPECT_STREQ(name, c.name ? c.name : "unchanged");
    }
    CEinheitUmrechner metres;
    float factor = 0;
    metres.GetFaktorVonCm(2, factor);
    const float inMetres = 250.0f * factor;
    EXPECT_EQ(inMetres, 2.5f);
    metres.GetFaktorNachCm(2, factor);
    EXPECT_EQ(inMetres * factor, 250.0f);
}

TEST(Units, AStairGoesToFeetAndBackWithItsAnglesAndCounts)
{
    TREPPENINFO stair{};
    float* lengths[] = {&stair.fLaufbreite,       &stair.fPodestbreite,         &stair.fStartNiveau,
                        &stair.fGesamthoehe,      &stair.fAuftritt,             &stair.fSteigung,
                        &stair.fSchrittmass,      &stair.fAussenradius,         &stair.fGesamtbreite,
                        &stair.fLauflaenge,       &stair.fAustrittslaenge,      &stair.fSpindeldurchmesser,
                        &stair.fPlattenstaerke,   &stair.fPutzstaerke,          &stair.fWandLinksStaerke,
                        &stair.fWandLinksHoehe,   &stair.fWandLinksUeberstand,  &stair.fWandRechtsStaerke,
                        &stair.fWandRechtsHoehe,  &stair.fWandRechtsUeberstand};
    // The values run from 10 to 270.3 and are all different, so a length that is left out or mixed
    // up with another shows in the comparison.
    for (size_t i = 0; i < std::size(lengths); ++i)
        *lengths[i] = 10.0f + 13.7f * static_cast<float>(i);
    // Angles and the step count are not lengths and have to come through both conversions
    // unchanged; they are therefore kept out of the list above.
    stair.fBogenwinkel = 90;
    stair.fStartWinkel = 15;
    stair.fEndWinkel = 75;
    stair.fOeffnungswinkel = 30;
    stair.lAnzahlStufen = 16;
    const TREPPENINFO before = stair;
    CEinheitUmrechner units;
    // With 1 as the last argument the lengths go from cm to the unit, with 0 back to cm.
    ASSERT_EQ(units.UmrechnenTreppe(&stair, 5, 1), 1);
    EXPECT_EQ(units.GetGenauigkeit(), -3);
    EXPECT_NEAR(stair.fGesamthoehe, before.fGesamthoehe / 30.48f, 1e-4);
    ASSERT_EQ(units.UmrechnenTreppe(&stair, 5, 0), 1);
    EXPECT_EQ(units.GetGenauigkeit(), -2);
    for (size_t i = 0; i < std::size(lengths); ++i) {
        // Finds the same field in the untouched copy: its distance from the start of the stair,
        // counted in floats, is applied to the copy.
        const float original = *(reinterpret_cast<const float*>(&before) + (lengths[i] - reinterpret_cast<float*>(&stair)));
        // Two float multiplications may each round the value, so the tolerance goes with its size:
        // for 270.3 it is about 0.00005.
        EXPECT_NEAR(*lengths[i], original, std::fabs(original) * 2e-7f) << "field " << i;
    }
    EXPECT_EQ(stair.fBogenwinkel, 90);
    EXPECT_EQ(stair.fStartWinkel, 15);
    EXPECT_EQ(stair.fEndWinkel, 75);
    EXPECT_EQ(stair.fOeffnungswinkel, 30);
    EXPECT_EQ(stair.lAnzahlStufen, 16);
    EXPECT_EQ(units.SkaliereTreppe(nullptr, 2), 0);
}

TEST_F(Classes, UnitAndFormatCodes)
{
    struct Case {
        int32_t unit, format1, format2;
        int32_t formatCode, precisionCode;
    };
    // In feet the format code is 4 whatever the formats are, and the pair picks the precision: 1
    // and 0 give 18, 1 and 1 give 0, 0 and 1 give 2, 0 and 0 give -1. In inches the first format
    // alone decides, so 0 and 7 as the second give the same. Metres have no format, which is -1
    // for both codes.
    const Case cases[] = {
        {5, 1, 0, 4, 18}, {5, 1, 1, 4, 0},  {5, 0, 1, 4, 2},   {5, 0, 0, 4, -1},
        {3, 1, 0, 5, 5},  {3, 1, 7, 5, 5},  {3, 0, 1, -1, -1}, {2, 1, 1, -1, -1},
    };
    const CHvDlgApp* app = GetHvDlgApp();
    for (const Case& c : cases) {
        EXPECT_EQ(host.exports.setup.DialogSetzeMassEinheitUndFormat(c.unit, c.format1, c.format2), 1);
        EXPECT_EQ(app->m_formatCode, c.formatCode) << c.unit << " " << c.format1 << " " << c.format2;
        EXPECT_EQ(app->m_genauigkeitsCode, c.precisionCode) << c.unit << " " << c.format1 << " " << c.format2;
        EXPECT_EQ(app->m_massEinheit, c.unit);
    }
    host.exports.setup.DialogSetzeMassEinheit(9);
    EXPECT_EQ(app->m_massEinheit, 9) << "stored unchanged";
    EXPECT_EQ(app->m_formatCode, -1);
    // Gives the format code a value other than -1, so that the next call can be seen to leave it
    // alone.
    host.exports.setup.DialogSetzeMassEinheitUndFormat(5, 1, 0);
    host.exports.setup.HalvoDlgSetMassEinheit(9);
    EXPECT_EQ(app->m_massEinheit, 0) << "out of range: mm";
    EXPECT_EQ(app->m_formatCode, 4) << "the format is not touched";
    host.exports.setup.HalvoDlgSetMassEinheit(3);
    EXPECT_EQ(app->m_massEinheit, 3);
}

TEST_F(Classes, TheStartupPictureAndTheNote)
{
    // Resources are looked up in the current module, so the library's state has to be current
    // while its two dialogs load theirs. It holds until the end of the test.
    AFX_MANAGE_STATE(LibraryState());
    CStartupDlg startup(nullptr, nullptr);
    startup.m_text = "Version 8.0";
    HDC dc = win::CreateRecordingDC(464, 315);
    startup.Zeichne(dc);
    const std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc);
    std::vector<std::string> calls;
    for (const win::DrawingRecord& record : records)
        calls.push_back(record.call);
    // The order is part of the result: the small picture and the text are drawn over the large one
    // and would vanish under it if they came earlier. An ASSERT, since the three records are read
    // by index below.
    ASSERT_EQ(calls, (std::vector<std::string>{"SetDIBitsToDevice", "BitBlt", "ExtTextOut"})) << records.size();
    EXPECT_EQ(records[0].arguments[0], 0);
    EXPECT_EQ(records[0].arguments[2], 464);
    EXPECT_EQ(records[0].arguments[3], 315);
    EXPECT_EQ(records[1].arguments[0], 374);
    EXPECT_EQ(records[1].arguments[1], 157);
    EXPECT_EQ(records[1].arguments[2], 63);
    EXPECT_EQ(records[1].arguments[3], 20);
    EXPECT_EQ(records[2].text, "Version 8.0");
    EXPECT_EQ(records[2].fontHeight, 24);
    EXPECT_EQ(records[2].fontWeight, 700);
    EXPECT_EQ(records[2].textColor, RGB(0, 0, 0));
    EXPECT_EQ(records[2].backgroundMode, 1) << "transparent";
    EXPECT_EQ(GetTextAlign(dc) & TA_RIGHT, 0u) << "the alignment is put back";
    DeleteDC(dc);

    // The note: its check box gives the member 1 on OK.
    CHinweisDlg note;
    std::vector<std::string> faults;
    // Lined up before DoModal, which does not return until this step has clicked OK.
    driver.Then([&] {
        HWND dialog = GetActiveWindow();
        faults = hvdlg_host::CheckTexts(driver, dialog, "274",
                                        {{1819, "Ne plus afficher ce message."}, {IDOK, "OK"}});
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog), test_support::OutputPath("hvdlg-274.png")));
        // The box is ticked before OK, because the member takes its state when the dialog is
        // confirmed.
        driver.Click(GetDlgItem(dialog, 1819));
        driver.Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(note.DoModal(), IDOK);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(note.m_nichtMehrAnzeigen, 1);
}

}  // namespace
