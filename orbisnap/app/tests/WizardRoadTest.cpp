// The wizard end to end, as a person drives it: the photographs of testdata/orbisnap/views added
// through the file dialog in a shuffled order, stitched, reviewed, saved for the host or published.
#include "WizardFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/CstimCylindricalView.h"
#include "app/CstimDoc.h"
#include "app/CstimImageStrip.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageProgress.h"
#include "app/CstimPagePublish.h"
#include "app/CstimPageSave.h"
#include "app/CstimPageWelcome.h"
#include "core/CtvDataControl.h"
#include "core/CtvRect.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvSubscriber.h"
#include "framework/CtvApplication.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "publish/tests/QTVRMovieInspection.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "widgets/CtwStaticString.h"
#include "win/PngWriter.h"
#include "win/WinPath.h"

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

// An image as ImageMagick reads it.
std::unique_ptr<CtvImageT<CtvColor>> ReadImage(const std::string& path)
{
    int width = 0, height = 0;
    if (std::sscanf(test_support::RunTool("identify -format '%w %h' '" + path + "'").c_str(), "%d %d", &width,
                    &height) != 2 || width <= 0 || height <= 0)
        return nullptr;
    const std::string raw = path + ".rgb";
    test_support::RunTool("convert '" + path + "' -depth 8 'rgb:" + raw + "'");
    // In one piece: byte by byte through a stream iterator, a print took over a second here.
    std::error_code error;
    const auto bytes = std::filesystem::file_size(raw, error);
    if (error || bytes != size_t(width) * height * 3)
        return nullptr;
    std::vector<unsigned char> rgb(bytes);
    std::ifstream file(raw, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())))
        return nullptr;
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
            image->Row(y)[x] = CtvColor(p[0], p[1], p[2]);
        }
    return image;
}

// The longest run of pixels of a row that nothing was rendered on (black).
int LongestBackgroundRun(const CtvImageT<CtvColor>& image, int y)
{
    int longest = 0, run = 0;
    for (int x = 0; x < image.GetWidth(); ++x) {
        const CtvColor& c = image.Row(y)[x];
        run = c.r == 0 && c.g == 0 && c.b == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Lines along the picture's edges (rows at the top and bottom, or columns at the left and right)
// that are mostly black: nothing was rendered there, and a crop that did not crop leaves them.
int BlackBorderLines(const CtvImageT<CtvColor>& image, bool rows)
{
    const int lines = rows ? image.GetHeight() : image.GetWidth();
    const int length = rows ? image.GetWidth() : image.GetHeight();
    auto blackLine = [&](int line) {
        int black = 0;
        for (int i = 0; i < length; ++i) {
            const CtvColor& c = rows ? image.Row(line)[i] : image.Row(i)[line];
            black += c.r < 16 && c.g < 16 && c.b < 16;  // black, give or take the JPEG's noise
        }
        return black * 2 > length;
    };
    int border = 0;
    for (int line = 0; line < lines && blackLine(line); ++line)
        ++border;
    for (int line = lines - 1; line >= border && blackLine(line); --line)
        ++border;
    return border;
}

// A saved panorama is cropped to what was rendered: at most 1% of its rows or columns black.
void ExpectCropped(const CtvImageT<CtvColor>& image, const std::string& path)
{
    EXPECT_LE(BlackBorderLines(image, true), image.GetHeight() / 100) << path << ": black rows";
    EXPECT_LE(BlackBorderLines(image, false), image.GetWidth() / 100) << path << ": black columns";
}

void ExpectCropped(const std::string& path)
{
    const std::unique_ptr<CtvImageT<CtvColor>> image = ReadImage(path);
    ASSERT_TRUE(image) << path;
    ExpectCropped(*image, path);
}

// The last render a kernel published, copied.
class Renders : public CtvSubscriber {
public:
    using Image = CtvImageT<CtvColor>;
    Renders() { Subscribe(kRenderNotifierFamily); }
    void Notify(const CtvNotifier& notifier) override
    {
        if (const auto* rendered = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier)) {
            if (const auto* image = dynamic_cast<const Image*>(rendered->GetImage()))
                last = std::make_unique<Image>(*image);
        }
    }
    std::unique_ptr<Image> last;
};

constexpr int kHorizonHalfWidth = 3;  // rows of the texture either side of its horizon
// The horizon's colour as it comes out of the renders, and a wider net for what else in the
// panorama might pass for it.
bool IsHorizonColour(const CtvColor& c) { return c.r > 200 && c.g < 60 && c.b > 200; }
bool LooksLikeHorizon(const CtvColor& c) { return std::min(c.r, c.b) > 110 && std::min(c.r, c.b) - c.g > 50; }

// The standard scene's panorama with its horizon drawn across it in a colour found nowhere else.
CtvImageT<CtvColor> MarkedPanorama()
{
    CtvImageT<CtvColor> panorama(stitch_test::PanoramaScene::StandardTexture());
    const int middle = panorama.GetHeight() / 2;
    for (int y = 0; y < panorama.GetHeight(); ++y)
        for (int x = 0; x < panorama.GetWidth(); ++x) {
            CtvColor& c = panorama.Row(y)[x];
            if (std::abs(y - middle) <= kHorizonHalfWidth)
                c = CtvColor(255, 0, 255);
            else if (LooksLikeHorizon(c))
                c = CtvColor(128, 128, 128);
        }
    return panorama;
}

// Where the marked horizon shows across an image: per column the middle of its one run of horizon
// pixels. Columns where it is not seen once (uncovered, or a seam) do not count; nearly all must
// see it.
std::vector<double> HorizonRows(const CtvImageT<CtvColor>& image, const char* what)
{
    std::vector<double> rows;
    for (int x = 0; x < image.GetWidth(); ++x) {
        int runs = 0, first = -1, last = -1;
        for (int y = 0; y < image.GetHeight(); ++y) {
            if (!IsHorizonColour(image.Row(y)[x]))
                continue;
            if (y != last + 1 || first < 0) {
                ++runs;
                first = y;
            }
            last = y;
        }
        if (runs == 1)
            rows.push_back((first + last) / 2.0);
    }
    EXPECT_GT(rows.size(), size_t(image.GetWidth()) * 9 / 10) << what << ": the horizon is not seen across";
    return rows;
}

// How far the marked horizon's row moves across an image, as a fraction of its height.
double HorizonSpread(const CtvImageT<CtvColor>& image, const char* what)
{
    const std::vector<double> rows = HorizonRows(image, what);
    if (rows.empty())
        return 1;
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    return (*high - *low) / image.GetHeight();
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
            // The strip shows the thumbnails in the order of the names, along its rows.
            CstimImageStrip* strip = dynamic_cast<CstimPageLoad*>(Page(2))->GetStrip();
            ASSERT_NE(strip, nullptr);
            std::vector<std::pair<std::pair<int, int>, std::string>> placed;
            for (auto shots = CstimApp::GetDocument()->GetKernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd();
                 shots.Next()) {
                CtvRect rect;
                const std::string file = shots.Get()->GetImageFile().ToStdString();
                if (strip->GetThumbnailRect(shots.GetId(), rect))
                    placed.push_back({{rect.top, rect.left}, file.substr(file.find_last_of('\\') + 1)});
            }
            std::sort(placed.begin(), placed.end());
            std::vector<std::string> shown, sorted;
            for (const auto& entry : placed)
                shown.push_back(entry.second);
            for (int i = 1; i <= kViewCount; ++i)
                sorted.push_back(ViewName(i));
            EXPECT_EQ(shown, sorted);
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

    // The first half of the circle of views, added on the load page and processed.
    void LoadAndProcessHalfACircle()
    {
        std::vector<std::string> files;
        const std::vector<stitch_test::ReferenceView> views =
            stitch_test::PanoramaScene::Views(512, 384, 443.4, kViewCount);
        for (int i = 0; i < kViewCount / 2; ++i) {
            const std::unique_ptr<CtvImageT<CtvColor>> cut =
                stitch_test::CutView(stitch_test::PanoramaScene::StandardTexture(), views[i]);
            const std::string path = work.Posix(ViewName(i + 1));
            CtvJPGSaver saver;
            saver.quality = 95;
            ASSERT_TRUE(saver.Save(cut.get(), CtvString(win::ToWindowsPath(path)))) << path;
            files.push_back(path);
        }
        ClickButton([] { return CstimPageWelcome::kNextId; });
        ClickButton([] { return CstimPageLoad::kAddId; });
        driver.AnswerFileDialog(files);
        ClickButton([] { return CstimPageLoad::kProcessId; });
    }

    StatusTexts status{driver};
};

TEST_F(WizardRoad, HostsRoadSavesAFullCircleAndEnds)
{
    LoadAndProcess();
    driver.Then([] {
        const CstimCylindricalView* cylinder = dynamic_cast<CstimPagePublish*>(Page(5))->GetView3D();
        EXPECT_TRUE(cylinder->IsFullCircle()) << cylinder->GetPanMin() << " to " << cylinder->GetPanMax();
    });
    ClickButton([] { return CstimPagePublish::kSaveId; });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    ExpectStatusRoad();

    const std::string out = work.Posix("out.bmp");
    EXPECT_TRUE(test_support::RunTool("identify -format '%m' '" + out + "'").starts_with("BMP"));
    const std::unique_ptr<CtvImageT<CtvColor>> saved = ReadImage(out);
    ASSERT_TRUE(saved);
    const int width = saved->GetWidth(), height = saved->GetHeight();
    EXPECT_LE(width, CstimPagePublish::kLargestWidth);
    EXPECT_LE(height, CstimPagePublish::kLargestHeight);
    EXPECT_GE(width, 3 * height) << width << " x " << height;
    // A full circle: the middle row is covered all the way round.
    EXPECT_LE(LongestBackgroundRun(*saved, height / 2), width / 50);
    ExpectCropped(*saved, out);
}

// Half a circle of photographs, stitched and saved for the host: cropped to its covered band too.
TEST_F(WizardRoad, APartialSetIsSavedCropped)
{
    LoadAndProcessHalfACircle();
    driver.Then([] { ASSERT_EQ(CurrentPage(), 5); });
    ClickButton([] { return CstimPagePublish::kSaveId; });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    ExpectCropped(work.Posix("out.bmp"));
}

// Half a circle of photographs: the review page shows the panorama at the scale of the output
// page's web render, not the whole turn squeezed into the part the photographs cover; its cylinder
// wraps it over that part alone (six views of 60 degrees, 30 degrees apart: 210 degrees).
TEST_F(WizardRoad, APartialSetIsReviewedAtTheScaleOfTheOutput)
{
    LoadAndProcessHalfACircle();
    int reviewWidth = 0, reviewHeight = 0, webWidth = 0, webHeight = 0;
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        const CstimCylindricalView* cylinder = dynamic_cast<CstimPagePublish*>(Page(5))->GetView3D();
        EXPECT_FALSE(cylinder->IsFullCircle());
        EXPECT_NEAR(cylinder->GetPanMax() - cylinder->GetPanMin(), 205, 15);
        EXPECT_FLOAT_EQ(cylinder->GetPanMin(), -cylinder->GetPanMax());
        const CtvImage* reviewed = dynamic_cast<CstimPagePublish*>(Page(5))->GetImage();
        ASSERT_TRUE(reviewed);
        reviewWidth = reviewed->GetWidth();
        reviewHeight = reviewed->GetHeight();
        Page(5)->GotoPage(6);
        auto* output = dynamic_cast<CstimPageSave*>(Page(6));
        output->Render(1);
        ASSERT_TRUE(output->GetWebImage());
        webWidth = output->GetWebImage()->GetWidth();
        webHeight = output->GetWebImage()->GetHeight();
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_GT(webWidth, 0);
    EXPECT_NEAR(reviewWidth, webWidth, 0.05 * webWidth) << reviewWidth << " x " << reviewHeight;
    EXPECT_NEAR(reviewHeight, webHeight, 0.05 * webHeight) << webWidth << " x " << webHeight;
}

TEST_F(WizardRoad, PublishingRoadWritesWebPrintMovieProjectAndVrml)
{
    const std::string web = work.Posix("web.jpg"), movie = work.Posix("pano.mov"), print = work.Posix("print.jpg"),
                      project = work.Posix("pano.tvs");
    int estimate = -1;
    int announcedWidth = 0, announcedHeight = 0;
    size_t projectShots = 0;
    win::SetDriveRoot('D', work.PosixPath());
    LoadAndProcess();
    ClickButton([] { return CstimPagePublish::kNextId; });
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 6);
        Capture(6, "wizard-6-output.png");
        EXPECT_EQ(CstimApp::GetDocument()->m_jpegQuality, 50);
    });
    // Web: the render, then the JPEG where the save dialog says.
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({web});
    driver.AnswerMessageBox(IDOK, SavedMessage(web));
    driver.Then([&] {
        estimate = CstimApp::GetDocument()->GetEstimatedSize();
        // The render and the box are over: Save reads Save again, every control as it is now.
        ExpectShownAsPainted(driver, Page(6)->GetSafeHwnd(), "the output page after the web render and its box");
    });
    // A QuickTime movie of the same render.
    ClickButton([] { return CstimPageSave::kQuickTimeId; });
    driver.Then([&] { ExpectShownAsPainted(driver, Page(6)->GetSafeHwnd(), "the output page with QuickTime ticked"); });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({movie});
    driver.AnswerMessageBox(IDOK, SavedMessage(movie));
    // Print at 50 %: a render of its own.
    driver.Then([] {
        CstimDoc* document = CstimApp::GetDocument();
        EXPECT_TRUE(document->m_outputQuickTime);
        document->SetRenderResolution(CstimDoc::kPrint);
        CtvDataControl scale;
        scale.SetData(CstimDoc::kPrintScaleId, 0, 0, 0);
        scale.SetInt(2);
        document->GetKernel().Submit(&scale);
        EXPECT_EQ(document->m_printScale, 2);
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerMessageBox(IDYES);  // render the print now?
    driver.AnswerFileDialog({print});
    driver.AnswerMessageBox(IDOK, SavedMessage(print));
    driver.Then([&] {
        // What the page says the print is, as it says it.
        const CtvString said = CtvApplication::Instance()->QueryControl(CstimDoc::kPrintSizeId, -1).GetString();
        EXPECT_EQ(std::sscanf(said.ToStdString().c_str(), " (~ %d x %d pixels)", &announcedWidth, &announcedHeight), 2)
            << said.ToStdString();
        ExpectShownAsPainted(driver, Page(6)->GetSafeHwnd(), "the output page after the print");
    });
    ClickButton([] { return CstimPageSave::kExportId; });
    driver.AnswerFileDialog({project});
    driver.AnswerMessageBox(IDOK, SavedMessage(project));
    driver.Then([&] {
        // No page offers VRML: the top kernel publishes it through its data ids.
        CstkKernel& kernel = CstimApp::GetDocument()->GetKernel();
        CtvSeamerRenderParams& settings = kernel.GetDatabase().GetRenderParams();
        settings.outputFolder = CtvString("D:\\");
        settings.outputFileName = CtvString("hall");
        settings.publishFormat = 4;
        settings.imageFormat = 2;
        settings.width = 256;
        kernel.Mosaic().ApplyPublishFormat(settings, false);
        CtvApplication::Instance()->SendValue(5000079, 0);
        ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
        CtvApplication::Instance()->SendValue(5000082, 0);
        // The project file loads back with its photographs.
        kernel.EmptyDatabase();
        ASSERT_TRUE(kernel.Document().Open(CtvString(win::ToWindowsPath(project))));
        for (auto shots = kernel.GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            ++projectShots;
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    win::SetDriveRoot('D', "");

    EXPECT_EQ(test_support::RunTool("identify -format '%m %Q' '" + web + "'"), "JPEG 50");
    EXPECT_EQ(estimate, static_cast<int>(std::filesystem::file_size(web) / 1024));
    qtvr_test::QTVRMovie read(movie);
    EXPECT_TRUE(read.IsRead()) << read.Error();
    EXPECT_EQ(test_support::RunCommand("ffprobe -v error '" + movie + "' 2>&1").status, 0);
    EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h' '" + print + "'"),
              "JPEG " + std::to_string(announcedWidth) + "x" + std::to_string(announcedHeight));
    ExpectCropped(web);
    ExpectCropped(print);
    EXPECT_EQ(test_support::RunCommand("xmllint --noout '" + project + "' 2>&1").status, 0);
    EXPECT_EQ(projectShots, size_t(kViewCount));
    std::ifstream scene(work.Posix("hall.wrl"));
    const std::string vrml((std::istreambuf_iterator<char>(scene)), {});
    for (const char* face : {"hall_f.jpg", "hall_r.jpg", "hall_b.jpg", "hall_l.jpg", "hall_u.jpg", "hall_d.jpg"}) {
        EXPECT_NE(vrml.find(face), std::string::npos) << face;
        EXPECT_TRUE(test_support::RunTool("identify -format '%m' '" + work.Posix(face) + "'").starts_with("JPEG"));
    }
}

// Photographs with pitch and roll, stitched and published through the wizard's render camera as a
// cylinder, a sphere and the side faces of a cube: the horizon of each runs level.
//
// Level as far as the levelling can tell. It steps its two angles by 0.01 radians from the frame
// the stitch leaves its cameras in, and it balances the corners of shots that are not all pitched
// and rolled alike: on these photographs its best answer, from their exact cameras, is 0.44
// degrees off, and the grid adds up to 0.4 degrees more depending on that frame. About 1 degree
// of tilt is what the bounds allow (0.0056 of the cylinder's turn, 0.015 of a cube face's height
// and 0.011 of the sphere's); unlevelled, these shots tilt 3 to 5 degrees. The review page's
// cylinder covers the band the shots cover, not the whole height of the turn: its bound goes by
// its width.
TEST_F(WizardRoad, PublishedHorizonsAreLevel)
{
    constexpr double kCylinderSpreadAcross = 0.0056, kFaceSpread = 0.015, kSphereSpread = 0.011;
    const CtvImageT<CtvColor> panorama = MarkedPanorama();
    std::vector<std::string> files;
    int number = 0;
    for (stitch_test::ReferenceView view : stitch_test::PanoramaScene::Views(512, 384, 443.4, kViewCount)) {
        // Tilted further than the standard views: up a little all round, rolled twice as much.
        view.pitch += 0.06;
        view.roll *= 2;
        const std::unique_ptr<CtvImageT<CtvColor>> cut = stitch_test::CutView(panorama, view);
        const std::string path = work.Posix(ViewName(++number));
        CtvJPGSaver saver;
        saver.quality = 95;
        ASSERT_TRUE(saver.Save(cut.get(), CtvString(win::ToWindowsPath(path)))) << path;
        files.push_back(path);
    }
    Renders renders;
    win::SetDriveRoot('D', work.PosixPath());
    ClickButton([] { return CstimPageWelcome::kNextId; });
    ClickButton([] { return CstimPageLoad::kAddId; });
    driver.AnswerFileDialog(files);
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        ASSERT_TRUE(renders.last);
        EXPECT_LT(HorizonSpread(*renders.last, "cylinder") * renders.last->GetHeight() / renders.last->GetWidth(),
            kCylinderSpreadAcross);
        // The review's cylinder has its eye at that horizon, off the middle of the cropped picture
        // of shots that look up.
        auto* review = dynamic_cast<CstimPagePublish*>(Page(5));
        const CtvImageT<CtvColor> shown(*review->GetImage());
        const std::vector<double> rows = HorizonRows(shown, "the review's picture");
        ASSERT_FALSE(rows.empty());
        const double horizon = std::accumulate(rows.begin(), rows.end(), 0.0) / rows.size() / shown.GetHeight();
        EXPECT_GT(std::abs(horizon - 0.5), 0.03) << "the horizon is in the middle: the case shows nothing";
        EXPECT_NEAR(review->GetView3D()->GetHorizon(), horizon, 0.01);
        win::SavePng(driver.Capture(Page(5)->GetSafeHwnd()), test_support::OutputPath("wizard-level-cylinder.png"));

        // The side faces of a cube, published by the top kernel with the camera the wizard set.
        CstimDoc* document = CstimApp::GetDocument();
        CtvSeamerRenderParams& settings = document->GetKernel().GetDatabase().GetRenderParams();
        settings.outputFolder = CtvString("D:\\");
        settings.outputFileName = CtvString("level");
        settings.publishFormat = 6;
        settings.imageFormat = 2;
        settings.width = 400;
        document->GetKernel().Mosaic().ApplyPublishFormat(settings, false);
        CtvApplication::Instance()->SendValue(5000079, 0);
        ASSERT_TRUE(document->GetKernel().Mosaic().IsRenderPrepared());
        CtvApplication::Instance()->SendValue(5000082, 0);
        for (const char* name : {"level_f.jpg", "level_r.jpg", "level_b.jpg", "level_l.jpg"}) {
            const std::unique_ptr<CtvImageT<CtvColor>> face = ReadImage(work.Posix(name));
            ASSERT_TRUE(face) << name;
            EXPECT_LT(HorizonSpread(*face, name), kFaceSpread);
        }

        // The whole sphere.
        renders.last.reset();
        document->m_projectType = CstimDoc::kFullSphere;
        ASSERT_TRUE(document->Render(document->GetRenderHeight(), 1, true));
        ASSERT_TRUE(renders.last);
        EXPECT_LT(HorizonSpread(*renders.last, "sphere"), kSphereSpread);
        document->m_projectType = CstimDoc::kPanorama;
        Page(5)->GotoFirstPage();
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    win::SetDriveRoot('D', "");
}

}  // namespace
}  // namespace wizard_test
