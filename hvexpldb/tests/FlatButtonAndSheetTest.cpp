/*
 * Checks how CFlatButton paints itself and how CExplSheet handles cancelling and help. The button
 * tests send mouse messages to a child window and paint it into a recording device context, so
 * they compare names of drawing calls, not pixels. The sheet tests queue their clicks on a driver
 * first, because DoModal blocks until the sheet closes. Counters at namespace scope collect what
 * the host callback and the page destructors did, and the test that reads them resets them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CFlatButton.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CPropertyPage.h"
#include "win/RecordingDC.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

// Which drawing calls one paint of the button made.
std::vector<std::string> Calls(CFlatButton& button, UINT state)
{
    HDC dc = win::CreateRecordingDC(80, 30);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = button.GetSafeHwnd();
    draw.hDC = dc;
    draw.rcItem = {0, 0, 80, 30};
    // Only the item state comes from the caller. Hot and latched are states of the button object,
    // so a test sets those before it calls this.
    draw.itemState = state;
    button.DrawItem(&draw);
    std::vector<std::string> calls;
    // The names are copied out while dc still exists, since the records are looked up by its
    // handle.
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
        calls.push_back(record.call);
    DeleteDC(dc);
    return calls;
}

bool Has(const std::vector<std::string>& calls, const char* call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class FlatButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "boutons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                          nullptr, 0);
        // The control is made with the plain API as a push-like check box, so SubclassWindow has
        // to take over a window that already exists.
        m_plain = CreateWindowExA(0, "BUTTON", "Détails", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 10, 80,
                                  30, m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
        ASSERT_TRUE(m_button.SubclassWindow(m_plain));
    }
    void TearDown() override
    {
        // Detached first, because destroying the parent also destroys the child window the button
        // is attached to.
        m_button.UnsubclassWindow();
        m_parent.DestroyWindow();
    }
    win::testing::Driver m_driver;
    CWnd m_parent;
    HWND m_plain = nullptr;
    CFlatButton m_button;
};

TEST_F(FlatButton, RaisedOnlyWhileTheMouseIsOver)
{
    EXPECT_TRUE(GetWindowLongA(m_plain, GWL_STYLE) & BS_OWNERDRAW);
    std::vector<std::string> calls = Calls(m_button, 0);
    EXPECT_FALSE(Has(calls, "DrawEdge")) << "flat";
    EXPECT_TRUE(Has(calls, "ExtTextOut") || Has(calls, "TextOut"));
    SendMessageA(m_plain, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(m_button.Hot());
    EXPECT_TRUE(Has(Calls(m_button, 0), "DrawEdge")) << "raised while hot";
    SendMessageA(m_plain, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(m_button.Hot());
    EXPECT_FALSE(Has(Calls(m_button, 0), "DrawEdge")) << "flat again";
    // The mouse has left by now, so the pressed frame comes from the item state alone.
    EXPECT_TRUE(Has(Calls(m_button, ODS_SELECTED), "DrawFrameControl")) << "pressed";
    EXPECT_FALSE(Has(Calls(m_button, ODS_FOCUS), "DrawFocusRect")) << "no focus rectangle unless asked for";
    m_button.m_focusRectangle = 1;
    EXPECT_TRUE(Has(Calls(m_button, ODS_FOCUS), "DrawFocusRect"));
}

TEST_F(FlatButton, ACheckBoxButtonLatches)
{
    m_button.Latch(1);
    EXPECT_TRUE(m_button.Latched());
    // The item state is 0 here, so the pressed look can only come from the latch.
    EXPECT_TRUE(Has(Calls(m_button, 0), "DrawFrameControl")) << "drawn pressed";
    m_button.Latch(0);
    EXPECT_FALSE(m_button.Latched());
}

// A page that says when it is deleted.
int g_pagesDeleted = 0;
struct CountedPage : CPropertyPage {
    CountedPage() : CPropertyPage(IDD_FILTER_PROPERTIES) {}
    ~CountedPage() override { ++g_pagesDeleted; }
};

// What the host answers to a cancel: 0 keeps the sheet open, 1 lets it close.
int g_cancelAnswer = 0;
int g_cancelAsked = 0;
int32_t SheetCancelling()
{
    ++g_cancelAsked;
    return g_cancelAnswer;
}

TEST(ExplSheet, TheHostMayKeepTheSheetOpenAndOwnedPagesGoWithIt)
{
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    win::testing::Driver driver;
    CatalogHostCallbacks callbacks{};
    callbacks.sheetCancelling = SheetCancelling;
    ExploreApp().SetHostCallbacks(&callbacks);
    g_pagesDeleted = g_cancelAsked = 0;
    g_cancelAnswer = 0;
    // Declared outside the inner block, so this page outlives the sheet and is still undeleted
    // when the count is checked.
    CountedPage own;
    {
        CExplSheet sheet("Objet", nullptr, 0);
        // The sheet takes over this page and deletes it, while AddPage below leaves its page to
        // the caller.
        sheet.AddOwnedPage(new CountedPage);
        sheet.AddPage(&own);
        // Runs inside DoModal. The sheet has no window before that, so the handle is fetched
        // within the step.
        driver.Then([&] {
            PostMessageA(sheet.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        driver.Then([&] {
            EXPECT_EQ(g_cancelAsked, 1);
            EXPECT_TRUE(IsWindowVisible(sheet.GetSafeHwnd())) << "the host kept it open";
            g_cancelAnswer = 1;
            // The second cancel gets the answer 1, which ends DoModal.
            PostMessageA(sheet.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(g_cancelAsked, 2);
    }
    EXPECT_EQ(g_pagesDeleted, 1) << "only the page added through the sheet";
    // The callback table is a local of this test, so the application lets go of it before it
    // disappears.
    ExploreApp().SetHostCallbacks(nullptr);
}

// A page that gives its own help when asked, or leaves it to the sheet.
struct HelpingPage : CPropertyPage {
    explicit HelpingPage(bool gives) : CPropertyPage(IDD_FILTER_PROPERTIES), gives(gives) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero result tells the sheet that the help was given; 0 passes the request on.
        if (message == WM_COMMANDHELP) {
            ++asked;
            return gives ? 1 : 0;
        }
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }
    bool gives;
    int asked = 0;
};

void CountHelp(const mfc::HelpRequest&, void* count) { ++*static_cast<int*>(count); }

TEST(ExplSheet, F1AndTheHelpButtonAskTheShownPageFirst)
{
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    win::testing::Driver driver;
    int sheetHelps = 0;
    mfc::SetHelpObserver(CountHelp, &sheetHelps);
    for (const bool gives : {true, false}) {
        sheetHelps = 0;
        HelpingPage page(gives);
        CExplSheet sheet("Objet", nullptr, 0);
        sheet.AddPage(&page);
        driver.Then([&] {
            SendMessageA(sheet.GetSafeHwnd(), WM_COMMAND, 9, 0);  // the help button
            SendMessageA(sheet.GetSafeHwnd(), WM_HELP, 0, 0);  // F1
            // Posted, whereas the two help requests are sent, so both are finished before the
            // sheet starts to close.
            PostMessageA(sheet.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        // The application's help file is not installed beside the test.
        if (!gives)
            driver.AnswerMessageBox(IDOK, std::string("Cannot find the ") + ExploreApp().m_pszHelpFilePath + " file.");
        sheet.DoModal();
        EXPECT_TRUE(driver.ScriptDone());
        // One request from the help button and one from F1, whether or not the page answers them.
        EXPECT_EQ(page.asked, 2) << (gives ? "a page with help" : "a page without");
        if (gives)
            EXPECT_EQ(sheetHelps, 0) << "the page's help only";
        else
            EXPECT_GE(sheetHelps, 1) << "a page without help leaves it to the sheet";
    }
    // The observer holds the address of a local counter, so it is removed before the test returns.
    mfc::SetHelpObserver(nullptr, nullptr);
}

}  // namespace
