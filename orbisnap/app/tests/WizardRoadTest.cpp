// The wizard end to end, as a person drives it: the photographs of testdata/orbisnap/views added
// through the file dialog in a shuffled order, stitched, reviewed, saved for the host or published.
#include "WizardFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageProgress.h"
#include "app/CstimPagePublish.h"
#include "app/CstimPageWelcome.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvSubscriber.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "widgets/CtwStaticString.h"
#include "win/PngWriter.h"

namespace wizard_test {
namespace {

constexpr int kViewCount = 12;

std::string ViewName(int number)
{
    char name[32];
    std::snprintf(name, sizeof(name), "view%02d.jpg", number);
    return name;
}

// The twelve test photographs in an order of their own, so that the load page has to sort them.
std::vector<std::string> ShuffledViews()
{
    const char* sources = std::getenv("SUITE_TEST_SOURCE_DIR");
    std::vector<std::string> views;
    for (int i = 1; i <= kViewCount; ++i)
        views.push_back(std::string(sources ? sources : ".") + "/testdata/orbisnap/views/" + ViewName(i));
    std::shuffle(views.begin(), views.end(), std::mt19937(85));
    return views;
}

// Every text the progress page's status line shows, in order, read whenever the kernels report;
// the page itself is captured once while it counts the stitch's steps.
class StatusTexts : public CtvSubscriber {
public:
    explicit StatusTexts(win::testing::Driver& driver) : m_driver(driver)
    {
        Subscribe(kProgressNotifierFamily);
        Subscribe(kAutoStitchNotifierFamily);
        Subscribe(kRenderNotifierFamily);
    }
    void Notify(const CtvNotifier&) override
    {
        CstimDlg* wizard = CstimApp::GetWizard();
        auto* progress = dynamic_cast<CstimPageProgress*>(wizard ? wizard->GetModalWidget()->GetPage(4) : nullptr);
        if (!progress || !progress->GetStatus())
            return;
        const std::string text = progress->GetStatus()->GetText().ToStdString();
        if (!text.empty() && (texts.empty() || texts.back() != text))
            texts.push_back(text);
        if (!m_captured && text.starts_with("Stitching shots")) {
            m_captured = true;
            EXPECT_TRUE(win::SavePng(m_driver.Capture(progress->GetSafeHwnd()), test_support::OutputPath("wizard-4-progress.png")));
        }
    }
    std::vector<std::string> texts;

private:
    win::testing::Driver& m_driver;
    bool m_captured = false;
};

// The middle row of an image as ImageMagick reads it: red, green, blue bytes.
std::vector<unsigned char> MiddleRow(const std::string& path, int width, int height)
{
    const std::string row = path + ".row.rgb";
    test_support::RunTool("convert '" + path + "' -crop " + std::to_string(width) + "x1+0+" + std::to_string(height / 2) +
                          " +repage -depth 8 'rgb:" + row + "'");
    std::ifstream file(row, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

// The longest run of pixels that nothing was rendered on (black), in pixels.
int LongestBackgroundRun(const std::vector<unsigned char>& rgb)
{
    int longest = 0, run = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        run = rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class WizardRoad : public WizardFixture {
protected:
    void Capture(int page, const std::string& name)
    {
        EXPECT_TRUE(win::SavePng(driver.Capture(Page(page)->GetSafeHwnd()), test_support::OutputPath(name)))
            << name;
    }
    // Next on the welcome page, the photographs added in a shuffled order, then Process: the
    // shots are in the order of their names whatever order they were chosen in.
    void LoadAndProcess()
    {
        driver.Then([this] { Capture(1, "wizard-1-welcome.png"); });
        ClickButton([] { return CstimPageWelcome::kNextId; });
        ClickButton([] { return CstimPageLoad::kAddId; });
        driver.AnswerFileDialog(ShuffledViews());
        driver.Then([this] {
            EXPECT_EQ(CurrentPage(), 2);
            std::vector<std::string> names;
            for (auto shots = CstimApp::GetDocument()->GetKernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd();
                 shots.Next()) {
                const std::string file = shots.Get()->GetImageFile().ToStdString();
                names.push_back(file.substr(file.find_last_of('\\') + 1));
            }
            std::vector<std::string> sorted;
            for (int i = 1; i <= kViewCount; ++i)
                sorted.push_back(ViewName(i));
            EXPECT_EQ(names, sorted);
            Capture(2, "wizard-2-panorama-load.png");
            // The mosaic page, for a person to see beside it; the road goes on from page 2.
            Page(2)->GotoPage(3);
            Capture(3, "wizard-3-mosaic-load.png");
            Page(3)->GotoPage(2);
        });
        ClickButton([] { return CstimPageLoad::kProcessId; });
        driver.Then([this] {
            ASSERT_EQ(CurrentPage(), 5);
            Capture(5, "wizard-5-review-2d.png");
            Page(5)->OnChildNotify(CstimPagePublish::kSwitchViewId, CtwWidget::kNotifyClick, 0, 0, nullptr);
            Capture(5, "wizard-5-review-3d.png");
            Page(5)->OnChildNotify(CstimPagePublish::kSwitchViewId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        });
    }
    // The status texts run from the start through each photograph's preparation and the stitch
    // to the render, in that order.
    void ExpectStatusRoad() const
    {
        std::vector<std::string> expected = {"Initializing"};
        for (int i = 1; i <= kViewCount; ++i)
            expected.push_back("Preparing shots (" + std::to_string(i) + "/" + std::to_string(kViewCount) + ")");
        expected.push_back("Stitching shots");
        auto next = status.texts.begin();
        for (const std::string& text : expected) {
            next = std::find(next, status.texts.end(), text);
            ASSERT_NE(next, status.texts.end()) << "no \"" << text << "\" in order";
        }
        EXPECT_EQ(status.texts.front(), "Initializing");
        EXPECT_EQ(status.texts.back(), "Rendering");
    }

    StatusTexts status{driver};
};

TEST_F(WizardRoad, HostsRoadSavesAFullCircleAndEnds)
{
    LoadAndProcess();
    ClickButton([] { return CstimPagePublish::kSaveId; });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    ExpectStatusRoad();

    const std::string out = work.Posix("out.bmp");
    int width = 0, height = 0;
    char format[16] = {};
    ASSERT_EQ(std::sscanf(test_support::RunTool("identify -format '%m %w %h' '" + out + "'").c_str(), "%15s %d %d",
                          format, &width, &height),
              3);
    EXPECT_TRUE(std::string(format).starts_with("BMP")) << format;  // ImageMagick says BMP3 for version 3
    EXPECT_LE(width, CstimPagePublish::kLargestWidth);
    EXPECT_LE(height, CstimPagePublish::kLargestHeight);
    EXPECT_GE(width, 3 * height) << width << " x " << height;
    // A full circle: the middle row is covered all the way round.
    const std::vector<unsigned char> row = MiddleRow(out, width, height);
    ASSERT_EQ(row.size(), size_t(width) * 3);
    EXPECT_LE(LongestBackgroundRun(row), width / 50);
}

}  // namespace
}  // namespace wizard_test
