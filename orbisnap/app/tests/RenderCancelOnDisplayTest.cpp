// The output page on an X server of the test's own, bare and under a window manager: Cancel
// clicked by xdotool once the print render has drawn its picture, while the page crops and
// sharpens it (the last fifth of the render's time), is taken as Cancel, with its question, at
// once (the next time the page asks whether to go on once the wizard has read the click); on Yes
// no file is asked for and none written.
#include "WizardOnDisplay.h"

#include <algorithm>
#include <memory>
#include <filesystem>
#include <string>

#include "app/CstimDoc.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageSave.h"
#include "core/CtvDataControl.h"
#include "core/CtvSubscriber.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

using x11test::Desktop;

constexpr int kFullPrintScale = 0;  // the print scale's index of 100 %

// Hears the render's picture before the wizard's pages do: it subscribes before the wizard makes
// them, and the oldest subscriber hears first. `rendered` is called once, for the print's picture.
class PictureWatch : public CtvSubscriber {
public:
    PictureWatch() { Subscribe(kRenderNotifierFamily); }
    void Notify(const CtvNotifier&) override
    {
        if (CstimApp::GetRenderPhase() == 2 && !fired && rendered) {
            fired = true;
            rendered();
        }
    }
    std::function<void()> rendered;
    bool fired = false;
};

class RenderCancelOnDisplay : public WizardOnDisplay, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override { OpenDisplay(GetParam()); }
    void TearDown() override
    {
        WizardOnDisplay::TearDown();
        x11test::VirtualDisplay::StopShared();
    }
};

TEST_P(RenderCancelOnDisplay, CancelAsThePrintIsSharpenedAsksAtOnceAndSavesNothing)
{
    PictureWatch watch;
    std::unique_ptr<ClickDuringWork> click;
    // Save reads "Cancel" meanwhile; the page holds at the rendered picture until the wizard has
    // read the press, and the release comes as the page crops and sharpens.
    watch.rendered = [&] { click->Press(); };
    driver.Then([&] {
        LoadViews(2);
        click = std::make_unique<ClickDuringWork>([] { return PageButton(6, CstimPageSave::kSaveId); }, [this] {
            const auto& boxes = driver.MessageBoxes();
            return std::any_of(boxes.begin(), boxes.end(), [](const auto& box) { return box.text == kCancelQuestion; });
        });
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.Then([] {
        ASSERT_EQ(CurrentPage(), 5);
        Page(5)->GotoPage(6);
        CstimDoc* document = CstimApp::GetDocument();
        document->SetRenderResolution(CstimDoc::kPrint);
        CtvDataControl scale;
        scale.SetData(CstimDoc::kPrintScaleId, 0, 0, 0);
        scale.SetInt(kFullPrintScale);
        document->GetKernel().Submit(&scale);
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerMessageBox(IDYES);  // render the print now?
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([this] {
        ASSERT_EQ(CurrentPage(), 6);
        EXPECT_EQ(dynamic_cast<CstimPageSave*>(Page(6))->GetPrintImage(), nullptr);
        EXPECT_EQ(driver.Inspect(PageButton(6, CstimPageSave::kSaveId)).text, "Save");
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());

    ASSERT_TRUE(watch.fired) << "the print was never rendered";
    EXPECT_TRUE(click->Released()) << "the click was never ended";
    EXPECT_EQ(click->AsksBeforeQuestion(), 0)
        << "the page asked " << click->AsksBeforeQuestion() << " times whether to go on before the question came";
    click.reset();
    EXPECT_TRUE(driver.CommonDialogs().empty()) << "a file dialog opened after the cancel";
    for (const auto& entry : std::filesystem::directory_iterator(work.PosixPath()))
        EXPECT_NE(entry.path().extension(), ".jpg") << "a print was written: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(On, RenderCancelOnDisplay, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return std::string(x11test::NameOf(info.param)); });

}  // namespace
}  // namespace wizard_test
