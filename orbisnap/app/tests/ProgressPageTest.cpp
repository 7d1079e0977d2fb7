// The progress page: the step texts and dots from the kernels' notifiers on the virtual clock, the
// sample photographs, the cooperative cancel and the previews.
#include "WizardFixture.h"

#include <string>

#include "app/CstimDoc.h"
#include "app/CstimPageLayout.h"
#include "app/CstimPageProgress.h"
#include "app/RegistrySettings.h"
#include "core/CtvPublisher.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/CtvStatusNotifier.h"
#include "mosaic/CmosAutoCompleteStitchNotifier.h"
#include "mosaic/CmosAutoEngineStartNotifier.h"
#include "mosaic/CmosAutoLinksClosedNotifier.h"
#include "mosaic/CmosAutoShotPreparedNotifier.h"
#include "mosaic/CmosHarrisExtractedNotifier.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "widgets/CtvImage2DView.h"
#include "widgets/CtwProgressCtrl.h"
#include "widgets/CtwStaticString.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

class ProgressPage : public WizardFixture {
protected:
    static CstimPageProgress* Progress() { return dynamic_cast<CstimPageProgress*>(Page(4)); }
    static std::string Status() { return Progress()->GetStatus()->GetText().ToStdString(); }
    static bool CancelEnabled() { return ::IsWindowEnabled(PageButton(4, CstimPageProgress::kCancelId)) != FALSE; }
    // Publishes a progress notifier and answers whether the work may go on.
    static bool Continues()
    {
        CtvProgressNotifier progress;
        CtvPublisher::Publish(progress);
        return progress.GetContinue();
    }
    void Run()
    {
        driver.Then([] { Page(4)->GotoFirstPage(); });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
};

TEST_F(ProgressPage, PreparingCountsThenDotsEveryHalfSecond)
{
    std::vector<std::string> dots;
    driver.Then([&] {
        Page(1)->GotoPage(4);
        CtvPublisher::Publish(CmosAutoEngineStartNotifier(3));
        EXPECT_EQ(Status(), "Preparing shots (1/3)");
        CtvPublisher::Publish(CmosAutoShotPreparedNotifier(1));
        EXPECT_EQ(Status(), "Preparing shots (2/3)");
        EXPECT_EQ(Progress()->GetBar()->GetProgress(), 1);
        CtvPublisher::Publish(CmosAutoShotPreparedNotifier(2));
        EXPECT_EQ(Status(), "Preparing shots (3/3)");
        CtvPublisher::Publish(CmosAutoShotPreparedNotifier(3));
        EXPECT_EQ(Status(), "Stitching shots");
        EXPECT_EQ(Progress()->GetDots(), 0);
        // Within the half second nothing moves.
        EXPECT_TRUE(Continues());
        EXPECT_EQ(Status(), "Stitching shots");
    });
    for (int i = 0; i < 7; ++i) {
        driver.Then([&] { driver.AdvanceTime(501); });
        driver.Then([&] {
            EXPECT_TRUE(Continues());
            dots.push_back(Status());
        });
    }
    driver.Then([&] {
        // Fine tuning stops the dots.
        CtvPublisher::Publish(CmosAutoCompleteStitchNotifier(4));
        EXPECT_EQ(Status(), "Fine tuning");
        EXPECT_EQ(Progress()->GetDots(), -1);
    });
    Run();
    const std::vector<std::string> expected = {"Stitching shots.",     "Stitching shots..", "Stitching shots...",
                                               "Stitching shots....", "Stitching shots.....", "Stitching shots",
                                               "Stitching shots."};
    EXPECT_EQ(dots, expected);
}

// What the page shows as it changes, pixel for pixel: each step's text and the bar as they are
// now, and the sample photograph with its credit line between the preview and the separator of
// the bottom row, for each of the eight photographs.
TEST_F(ProgressPage, ItsStepsShowAsTheyChangeAndTheSampleFitsAboveTheSeparator)
{
    driver.Then([&] {
        for (int n = 0; n < CstimPageProgress::kSampleCount; ++n) {
            WriteRegistryDword(RegistryValue::kSampleId, n);
            Page(1)->GotoPage(4);
            const std::string which = "sample " + std::to_string(n);
            ExpectShownAsPainted(driver, Page(4)->GetSafeHwnd(), "the page shown with " + which);
            CtvRect preview, sample, credit;
            Progress()->GetPreview()->GetRectInParent(preview);
            Progress()->GetSampleView()->GetRectInParent(sample);
            Progress()->GetCredit()->GetRectInParent(credit);
            EXPECT_GT(sample.top, preview.bottom) << which;
            EXPECT_GE(credit.top, sample.bottom) << which;  // the line under the picture
            EXPECT_LE(credit.bottom, CstimPageLayout::Get().SeparatorTop()) << which;
            CtvSize text;
            Progress()->GetCredit()->MeasureText(text);
            EXPECT_LE(text.width, Progress()->GetCredit()->GetClientSize().width) << which;
            Page(4)->GotoFirstPage();
        }
        Page(1)->GotoPage(4);
        CtvPublisher::Publish(CmosAutoEngineStartNotifier(3));
        ExpectShownAsPainted(driver, Page(4)->GetSafeHwnd(), "the first step");
        CtvPublisher::Publish(CmosAutoShotPreparedNotifier(1));
        ExpectShownAsPainted(driver, Page(4)->GetSafeHwnd(), "the next step and the bar");
    });
    Run();
}

TEST_F(ProgressPage, SamplePhotographsCycleThroughTheEight)
{
    struct Visit {
        int stored;  // "Sample Id" before the visit
        std::string credit;
        int storedAfter;
    };
    const Visit visits[] = {
        {7, "Sample photograph 8", 8},
        {8, "Sample photograph 1", 1},  // past the last: the first again
        {-3, "Sample photograph 1", 1},
        {1, "Sample photograph 2", 2},
    };
    driver.Then([&] {
        for (const Visit& visit : visits) {
            WriteRegistryDword(RegistryValue::kSampleId, visit.stored);
            Page(1)->GotoPage(4);
            EXPECT_EQ(Progress()->GetCredit()->GetText().ToStdString(), visit.credit) << "stored " << visit.stored;
            EXPECT_EQ(ReadRegistryDword(RegistryValue::kSampleId, -1), visit.storedAfter);
            ASSERT_NE(Progress()->GetSampleImage(), nullptr);
            EXPECT_EQ(Progress()->GetSampleImage()->GetWidth(), 200);
            EXPECT_EQ(Progress()->GetSampleImage()->GetHeight(), 150);
            Page(4)->GotoFirstPage();
        }
        Page(1)->GotoPage(4);
    });
    Run();
}

TEST_F(ProgressPage, CancelAsksAtTheNextProgressNotifier)
{
    driver.Then([&] {
        Page(1)->GotoPage(4);
        EXPECT_TRUE(CancelEnabled());
    });
    ClickButton([] { return CstimPageProgress::kCancelId; });
    driver.Then([&] {
        EXPECT_FALSE(CancelEnabled());
        // No: the work goes on and Cancel can be pressed again.
        EXPECT_TRUE(Continues());
        EXPECT_TRUE(CancelEnabled());
        EXPECT_FALSE(Progress()->IsCancelRequested());
    });
    driver.AnswerMessageBox(IDNO, std::string("Are you sure you want to cancel the current process?"));
    ClickButton([] { return CstimPageProgress::kCancelId; });
    driver.Then([&] {
        EXPECT_FALSE(Continues());
        EXPECT_FALSE(Progress()->IsRunning());
        // Once stopped, the next notifiers stop too, without asking again.
        EXPECT_FALSE(Continues());
    });
    driver.AnswerMessageBox(IDYES, std::string("Are you sure you want to cancel the current process?"));
    driver.Then([&] {
        // A new visit starts afresh; a status that forbids cancelling disables the button.
        Page(4)->GotoFirstPage();
        Page(1)->GotoPage(4);
        EXPECT_TRUE(CancelEnabled());
        CtvStatusNotifier status;
        status.SetStatusText("Rendering");
        status.SetCancelDisabled(true);
        CtvPublisher::Publish(status);
        EXPECT_EQ(Status(), "Rendering");
        EXPECT_FALSE(CancelEnabled());
        CtvStatusNotifier other;
        other.SetDetailText("x");
        CtvPublisher::Publish(other);
        EXPECT_EQ(Status(), "Rendering");  // a text not set stays
        EXPECT_FALSE(CancelEnabled());
    });
    Run();
}

TEST_F(ProgressPage, FineTuningTurnsTheLeftPartSharpWithinTheImage)
{
    // A render of 40 x 10 with a hard edge: the smoothed preview blurs it, the fine-tuned part not.
    CtvImageT<CtvColor> rendered(40, 10, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            rendered.Row(y)[x] = x % 2 ? CtvColor(255, 255, 255) : CtvColor(0, 0, 0);
    driver.Then([&] {
        Page(1)->GotoPage(4);
        // Before any render and with no work known, the fine-tuning steps have nothing to show.
        CtvPublisher::Publish(CmosHarrisExtractedNotifier());
        CtvPublisher::Publish(CmosAutoLinksClosedNotifier(5));
        EXPECT_EQ(Progress()->GetPreviewImage(), nullptr);

        CtvPublisher::Publish(CmosImageRenderedNotifier(1, &rendered, nullptr));
        const auto* preview = dynamic_cast<CtvImageT<CtvColor>*>(Progress()->GetPreviewImage());
        ASSERT_NE(preview, nullptr);
        EXPECT_NE(preview->Row(5)[10].r, 255);  // blurred

        CtvPublisher::Publish(CmosAutoCompleteStitchNotifier(0));  // no work: nothing to divide by
        CtvPublisher::Publish(CmosHarrisExtractedNotifier());
        CtvPublisher::Publish(CmosAutoCompleteStitchNotifier(4));
        CtvPublisher::Publish(CmosHarrisExtractedNotifier());  // 1 of 4: ten columns
        EXPECT_EQ(preview->Row(5)[9].r, 255);
        EXPECT_NE(preview->Row(5)[11].r, 255);
        // More links than work: the whole image, and not a pixel beyond it.
        CtvPublisher::Publish(CmosAutoLinksClosedNotifier(50));
        EXPECT_EQ(preview->Row(5)[37].r, 255);
        EXPECT_EQ(preview->Row(5)[36].r, 0);
    });
    Run();
}

}  // namespace
}  // namespace wizard_test
