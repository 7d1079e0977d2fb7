// The wizard on an X server of the test's own, under a window manager: a click begun on the progress
// page as the run ends, where its Cancel stands, is read only once the review page is up, whose
// "Next >" stands there. It was aimed at the progress page and must not take the person on.
#include "WizardFixture.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPagePublish.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinThread.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"
#include "win/X11Presenter.h"

namespace wizard_test {
namespace {

using x11test::Desktop;
using x11test::VirtualDisplay;

class LateClickOnDisplay : public WizardFixture {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::Installed(Desktop::Openbox))
            GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup installs them)";
        if (!x11test::HasProgram("xdotool"))
            GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
        s_display = &VirtualDisplay::Shared(Desktop::Openbox);
        ASSERT_TRUE(s_display->Running()) << "Xvfb with openbox did not start";
        ASSERT_TRUE(m_presenter.Open(s_display->Name().c_str())) << m_presenter.Error();
        win::SetMonotonicClock(nullptr);  // the clicks and the run by the real clock
    }
    void TearDown() override
    {
        if (s_hook)
            ::UnhookWindowsHookEx(s_hook);
        s_hook = nullptr;
        m_presenter.Close();
    }
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    static int Xdotool(const std::string& arguments)
    {
        return std::system(("DISPLAY=" + s_display->Name() + " xdotool " + arguments).c_str());
    }
    // The pointer to the middle of a window. The wizard reads the move at once, so that the times
    // of the display's events stand on its clock as they happened.
    static void PointAt(HWND window)
    {
        RECT r{};
        ::GetWindowRect(window, &r);
        EXPECT_EQ(Xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                          std::to_string((r.top + r.bottom) / 2)),
                  0);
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

    static inline const VirtualDisplay* s_display = nullptr;
    static inline HHOOK s_hook = nullptr;
    static inline bool s_clicked = false;
    win::X11Presenter m_presenter;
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
