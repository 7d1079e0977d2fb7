// The wizard on an X server of the test's own, under a window manager: a click begun on the progress
// page as the run ends, where its Cancel stands, is read only once the review page is up, whose
// "Next >" stands there. It was aimed at the progress page and must not take the person on.
#include "WizardOnDisplay.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/CstimPageLoad.h"
#include "app/CstimPagePublish.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinThread.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

class LateClickOnDisplay : public WizardOnDisplay {
protected:
    void SetUp() override { OpenDisplay(x11test::Desktop::Openbox); }
    void TearDown() override
    {
        if (s_hook)
            ::UnhookWindowsHookEx(s_hook);
        s_hook = nullptr;
        WizardOnDisplay::TearDown();
    }
    static void TearDownTestSuite() { x11test::VirtualDisplay::StopShared(); }

    // The pointer to the middle of a window. The wizard reads the move at once, so that the times
    // of the display's events stand on its clock as they happened.
    static void PointAt(HWND window)
    {
        MoveTo(window);
        Turn(10);
    }
    // Turns of the wizard's loop, by the real clock: the hover tracking, then the waiting messages.
    static void Turn(int times)
    {
        for (int i = 0; i < times; ++i) {
            Wizard()->TrackHoverView();
            Page(CurrentPage())->PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // While the review page is being shown, the person presses the button where the pointer rests:
    // on the progress page's Cancel, a moment before "Next >" takes its place on the screen.
    static LRESULT WhileTheReviewPageShows(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_SHOWWINDOW && call->wParam && !s_clicked &&
            call->hwnd == Page(5)->GetSafeHwnd()) {
            s_clicked = true;
            EXPECT_EQ(Xdotool("mousedown 1"), 0);
        }
        return ::CallNextHookEx(s_hook, code, wParam, lParam);
    }

    static inline HHOOK s_hook = nullptr;
    static inline bool s_clicked = false;
};

TEST_F(LateClickOnDisplay, AClickBegunOnCancelAsTheRunEndsDoesNotActOnTheReviewPage)
{
    s_clicked = false;
    driver.Then([&] {
        Page(1)->GotoPage(2);
        std::vector<CtvString> paths;
        for (int view = 1; view <= 3; ++view)
            paths.emplace_back(win::ToWindowsPath(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) +
                                                  "/testdata/orbisnap/views/view0" + std::to_string(view) + ".jpg"));
        dynamic_cast<CstimPageLoad*>(Page(2))->LoadFiles(paths);
        dynamic_cast<CstimPageLoad*>(Page(2))->UpdateButtons();
        s_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WhileTheReviewPageShows, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(s_hook, nullptr);
        // "Process >", Cancel and "Next >" stand in one place: the pointer rests there.
        PointAt(PageButton(2, CstimPageLoad::kProcessId));
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.Then([&] {
        ASSERT_TRUE(s_clicked) << "the review page was never shown";
        // The pointer rests over "Next >" now, and the wizard's idle turns tell it so; then the
        // button comes up.
        Turn(10);
        EXPECT_EQ(Xdotool("mouseup 1"), 0);
        for (int i = 0; i < 5 && CurrentPage() == 5; ++i)
            Turn(5);
        EXPECT_EQ(CurrentPage(), 5) << "a click begun on the progress page acted on the review page";
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
}  // namespace wizard_test
