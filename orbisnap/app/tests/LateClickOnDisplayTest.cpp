// The wizard on an X server of the test's own, under a window manager: input aimed at one page never
// acts on the page that takes its place. A click begun on the progress page as the run ends, where
// its Cancel stands, is read only once the review page is up, whose "Next >" stands there. The
// second click of a double click on "Process >", and a Return pressed twice, would reach the
// progress page's Cancel, which stands at the same place and takes Return; on the output page Save
// itself turns into Cancel.
#include "WizardOnDisplay.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/CstimPageLoad.h"
#include "app/CstimPagePublish.h"
#include "app/CstimPageSave.h"
#include "core/CtvSubscriber.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinThread.h"
#include "win/WinTime.h"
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
    // on the progress page's Cancel, a moment before "Next >" takes its place on the screen. The
    // press is made before the page is up, however slow the display is to bring it: the page waits
    // until the wizard has read it and its clock has passed the press's time.
    static LRESULT WhileTheReviewPageShows(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_SHOWWINDOW && call->wParam && !s_clicked &&
            call->hwnd == Page(5)->GetSafeHwnd()) {
            s_clicked = true;
            EXPECT_EQ(Xdotool("mousedown 1"), 0);
            MSG press{};
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            bool read = false;
            while (!(read = ::PeekMessageA(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(read) << "the wizard never read the press";
            while (read && static_cast<int32_t>(::GetTickCount() - press.time) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ::CallNextHookEx(s_hook, code, wParam, lParam);
    }
    // Turns of the wizard's loop until `done`, half a minute at most; false when it never was.
    static bool TurnUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Turn(1);
        }
        return true;
    }

    static inline HHOOK s_hook = nullptr;
    static inline bool s_clicked = false;

    void ProcessTwice(const std::function<void()>& first, const std::function<void()>& second, const char* what);
    // Whether the person was asked to cancel the run.
    bool AskedToCancel() const
    {
        const auto& boxes = driver.MessageBoxes();
        return std::any_of(boxes.begin(), boxes.end(), [](const auto& box) { return box.text == kCancelQuestion; });
    }
};

// When the run has just begun on the progress page (it tells its first step), `act` runs once,
// given the milliseconds since `Since` was called. Made before the wizard, it hears before its pages,
// as early as can be after the page was shown.
class RunBegins : public CtvSubscriber {
public:
    RunBegins(std::function<bool()> onProgressPage, std::function<void(DWORD)> act)
        : m_onProgressPage(std::move(onProgressPage)), m_act(std::move(act))
    {
        Subscribe(kProgressNotifierFamily);
    }
    void Since() { m_start = ::GetTickCount(); }
    void Notify(const CtvNotifier& notifier) override
    {
        if (!m_done && dynamic_cast<const CtvStatusNotifier*>(&notifier) && m_onProgressPage()) {
            m_done = true;
            m_act(::GetTickCount() - m_start);
        }
    }
    bool Done() const { return m_done; }

private:
    std::function<bool()> m_onProgressPage;
    std::function<void(DWORD)> m_act;
    DWORD m_start = 0;
    bool m_done = false;
};

TEST_F(LateClickOnDisplay, AClickBegunOnCancelAsTheRunEndsDoesNotActOnTheReviewPage)
{
    s_clicked = false;
    driver.Then([&] {
        LoadViews(3);
        s_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WhileTheReviewPageShows, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(s_hook, nullptr);
        // "Process >", Cancel and "Next >" stand in one place: the pointer rests there.
        PointAt(PageButton(2, CstimPageLoad::kProcessId));
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.Then([&] {
        ASSERT_TRUE(s_clicked) << "the review page was never shown";
        // The pointer rests over "Next >" now, and the wizard's idle turns tell it so; then the
        // button comes up, and the wizard takes the release.
        ASSERT_TRUE(TurnUntil([] { return Page(5)->FindMappedItem(CstimPagePublish::kNextId)->IsHovered(); }))
            << "\"Next >\" never knew the pointer over it";
        EXPECT_EQ(Xdotool("mouseup 1"), 0);
        EXPECT_TRUE(WaitForInput(WM_LBUTTONUP, WM_LBUTTONUP)) << "the wizard never read the release";
        MSG release;
        EXPECT_TRUE(TurnUntil([&] { return !::PeekMessageA(&release, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE); }));
        EXPECT_EQ(CurrentPage(), 5) << "a click begun on the progress page acted on the review page";
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
}

// The second press or key can only follow the page within the double-click time when the wizard
// shows the page quickly enough; a slow build on a loaded machine may not: the test tries again,
// and says so when the machine never was quick enough.
constexpr DWORD kLatestSecondPress = 480;  // milliseconds after the first, with room to make it
constexpr int kProcessAttempts = 4;

// "Process >" pressed by `first` on the load page, and `second` made as soon as the progress page
// is up, where Cancel stands: the run ends on the review page and nobody is asked to cancel it.
void LateClickOnDisplay::ProcessTwice(const std::function<void()>& first, const std::function<void()>& second,
                                      const char* what)
{
    DWORD late = 0;
    for (int attempt = 0; attempt < kProcessAttempts; ++attempt) {
        if (attempt > 0)
            Restart();
        late = 0;
        RunBegins run([] { return CurrentPage() == 4; }, [&](DWORD since) {
            if (since <= kLatestSecondPress)
                second();
            else
                late = since;
        });
        driver.Then([&] {
            LoadViews(2);
            PointAt(PageButton(2, CstimPageLoad::kProcessId));
            WaitForKeyboard();
            run.Since();
            first();
            // The wizard takes what the display brings, the run too, until it leaves the load page.
            EXPECT_TRUE(TurnUntil([] { return CurrentPage() != 2; })) << "the wizard never left the load page";
        });
        driver.Then([&] {
            ASSERT_TRUE(run.Done()) << "the run never began";
            EXPECT_FALSE(AskedToCancel());
            EXPECT_EQ(CurrentPage(), 5) << "the run did not end on the review page";
        });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
        if (!late)
            return;
    }
    GTEST_SKIP() << "the progress page came " << late << " ms after the first " << what << ", " << kProcessAttempts
                 << " times: too late for a second";
}

// A double click on "Process >": the first click starts the run, and the second, made once the
// progress page is up, lands where its Cancel stands. It belongs to the first and asks nothing.
TEST_F(LateClickOnDisplay, TheSecondClickOfADoubleClickOnProcessDoesNotReachCancel)
{
    ProcessTwice([] { ClickNow(); }, [] { ClickNow(); }, "click");
}

// Return pressed twice on the load page: the first processes, the second reaches the progress page,
// whose rightmost button is Cancel. The wizard is busy for longer than the double-click time before
// it reads the second: the time the key was pressed decides, not the time it was read.
TEST_F(LateClickOnDisplay, AReturnPressedAgainAfterTheOneThatProcessedDoesNotReachCancel)
{
    ProcessTwice([] { KeyNow("Return"); },
                 [] {
                     KeyNow("Return");
                     std::this_thread::sleep_for(std::chrono::milliseconds(2 * ::GetDoubleClickTime()));
                 },
                 "Return");
}

// A double click on the output page's Save: the first click starts the render, and Save is Cancel
// meanwhile. The second click belongs to the first and cancels nothing: the file dialog comes.
TEST_F(LateClickOnDisplay, ADoubleClickOnSaveDoesNotCancelTheRenderItStarts)
{
    driver.Then([&] {
        LoadViews(2);
        Page(2)->OnChildNotify(CstimPageLoad::kProcessId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        ASSERT_EQ(CurrentPage(), 5);
        Page(5)->GotoPage(6);
        PointAt(PageButton(6, CstimPageSave::kSaveId));
        ClickNow();
        ClickNow();
        WaitForInput(WM_LBUTTONDOWN, WM_LBUTTONDOWN);
    });
    driver.CancelCommonDialog();
    driver.Then([&] {
        EXPECT_FALSE(AskedToCancel());
        EXPECT_NE(dynamic_cast<CstimPageSave*>(Page(6))->GetWebImage(), nullptr);
        EXPECT_EQ(driver.CommonDialogs().size(), 1u);
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
}  // namespace wizard_test
