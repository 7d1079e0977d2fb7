// The wizard on an X server of the test's own, under a window manager: Cancel clicked by xdotool
// while the stitch run is in its final adjustment is taken as Cancel, with its question, at once.
#include "WizardOnDisplay.h"

#include <chrono>
#include <string>
#include <vector>

#include "app/CstimPageLoad.h"
#include "app/CstimPageProgress.h"
#include "core/CtvSubscriber.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

using Clock = std::chrono::steady_clock;

// The final adjustment asks whether it may go on before each of its steps; a step of these views
// takes milliseconds, a loaded test machine adds more.
constexpr double kLongestAnswerSeconds = 0.5;

// Follows the run's last phase: once the stitch is complete (code 5) and the links closed (the
// stitch's change published at their end), the next progress notifier comes from inside the final
// adjustment, and `inAdjustment` is called once there.
class AdjustmentWatch : public CtvSubscriber {
public:
    AdjustmentWatch()
    {
        Subscribe(kAutoStitchNotifierFamily);
        Subscribe(kStitchNotifierFamily);
        Subscribe(kProgressNotifierFamily);
    }
    void Notify(const CtvNotifier& notifier) override
    {
        const int family = notifier.GetFamily(), code = notifier.GetCode();
        if (family == kAutoStitchNotifierFamily) {
            codes.push_back(code);
            complete = complete || code == 5;
        } else if (family == kStitchNotifierFamily && complete) {
            linksClosed = true;
        } else if (linksClosed && !fired && dynamic_cast<const CtvProgressNotifier*>(&notifier)) {
            fired = true;
            inAdjustment();
        }
    }
    std::function<void()> inAdjustment;
    std::vector<int> codes;
    bool complete = false, linksClosed = false, fired = false;
};

class CancelOnDisplay : public WizardOnDisplay {
protected:
    void SetUp() override { OpenDisplay(x11test::Desktop::Openbox); }
    static void TearDownTestSuite() { x11test::VirtualDisplay::StopShared(); }
};

TEST_F(CancelOnDisplay, CancelInTheFinalAdjustmentAsksAtOnceAndEndsTheRun)
{
    std::unique_ptr<AdjustmentWatch> watch;
    Clock::time_point clicked, asked;
    size_t codesWhenAsked = 0;
    driver.Then([&] {
        LoadViews(6);
        watch = std::make_unique<AdjustmentWatch>();
        watch->inAdjustment = [&] {
            ClickOnDisplay(PageButton(4, CstimPageProgress::kCancelId));
            clicked = Clock::now();
        };
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.Then([&] {
        asked = Clock::now();
        codesWhenAsked = watch->codes.size();
    });
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([&] { EXPECT_EQ(CurrentPage(), 2); });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());

    ASSERT_TRUE(watch && watch->fired) << "the run never reached its final adjustment";
    const std::vector<int> codes = watch->codes;
    watch.reset();
    // The question came while the adjustment ran: before the end of the fine tuning (code 8),
    // which a run stopped there never reaches.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 8), 0);
    EXPECT_EQ(codesWhenAsked, codes.size());
    const double seconds = std::chrono::duration<double>(asked - clicked).count();
    EXPECT_LT(seconds, kLongestAnswerSeconds) << "the question came " << seconds << " s after the click";
    ASSERT_GE(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().front().text, kCancelQuestion);
    EXPECT_TRUE(driver.CommonDialogs().empty());
}

}  // namespace
}  // namespace wizard_test
