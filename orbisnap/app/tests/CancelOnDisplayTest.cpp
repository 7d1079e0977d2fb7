// The wizard on an X server of the test's own, under a window manager: Cancel clicked by xdotool
// while the stitch run is in its final adjustment is taken as Cancel, with its question, at once:
// the next time the run asks whether to go on once the wizard has read the click.
#include "WizardOnDisplay.h"

#include <algorithm>
#include <memory>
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
    std::unique_ptr<ClickDuringWork> click;
    size_t codesWhenAsked = 0;
    driver.Then([&] {
        LoadViews(6);
        watch = std::make_unique<AdjustmentWatch>();
        click = std::make_unique<ClickDuringWork>([] { return PageButton(4, CstimPageProgress::kCancelId); },
                                                  [this] { return !driver.MessageBoxes().empty(); });
        watch->inAdjustment = [&] { click->Press(); };
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.Then([&] { codesWhenAsked = watch->codes.size(); });
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([&] { EXPECT_EQ(CurrentPage(), 2); });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());

    ASSERT_TRUE(watch && watch->fired) << "the run never reached its final adjustment";
    const std::vector<int> codes = watch->codes;
    watch.reset();
    const bool released = click->Released();
    const int asked = click->AsksBeforeQuestion();
    click.reset();
    // The question came while the adjustment ran: before the end of the fine tuning (code 8),
    // which a run stopped there never reaches.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 8), 0);
    EXPECT_EQ(codesWhenAsked, codes.size());
    EXPECT_TRUE(released) << "the click was never ended";
    EXPECT_EQ(asked, 0) << "the run asked " << asked << " times whether to go on before the question came";
    ASSERT_GE(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().front().text, kCancelQuestion);
    EXPECT_TRUE(driver.CommonDialogs().empty());
}

}  // namespace
}  // namespace wizard_test
