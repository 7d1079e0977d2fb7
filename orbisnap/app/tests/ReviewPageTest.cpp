// The review page: the host's bitmap (its size rule, its failures), flipping, the cylinder's pan
// range and the 2D/3D switch.
#include "WizardFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "app/CstimCylindricalView.h"
#include "app/CstimDoc.h"
#include "app/CstimImage2DView.h"
#include "app/CstimPageLayout.h"
#include "app/CstimPagePublish.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/PngWriter.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

// A colour image whose top half is red and bottom half blue, so that a half turn shows.
CtvImage* Picture(int width, int height)
{
    auto* image = new CtvImageT<CtvColor>(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x] = y < height / 2 ? CtvColor(255, 0, 0) : CtvColor(0, 0, static_cast<unsigned char>(x));
    return image;
}

class ReviewPage : public WizardFixture {
protected:
    static CstimPagePublish* Review() { return dynamic_cast<CstimPagePublish*>(Page(5)); }
    void ShowPanorama(int width, int height, int croppedWidth = 0)
    {
        driver.Then([=] {
            Page(1)->GotoPage(5);
            Review()->SetPanorama(Picture(width, height), croppedWidth);
        });
    }
    void Quit()
    {
        driver.Then([] { Page(CurrentPage())->GotoFirstPage(); });
        QuitWizard();
    }
    void Finish()
    {
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
    static std::string Identify(const std::string& path)
    {
        return test_support::RunTool("identify -format '%m %wx%h' '" + path + "'");
    }
};

TEST(ReviewPageSaveSize, LargePanoramasShrinkToFitTheHostsLimits)
{
    struct Case {
        int width, height, saveWidth, saveHeight;
    };
    const Case cases[] = {
        {6000, 1500, 4096, 1024},  // wide
        {2000, 4000, 1536, 3072},  // a vertical panorama
        {4000, 3500, 3510, 3072},  // narrower than high is not what decides: the height overshoots more
        {4096, 3072, 4096, 3072},  // at the limits: unchanged
        {800, 200, 800, 200},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        CstimPagePublish::GetSaveSize(c.width, c.height, width, height);
        EXPECT_EQ(width, c.saveWidth) << c.width << " x " << c.height;
        EXPECT_EQ(height, c.saveHeight) << c.width << " x " << c.height;
    }
}

TEST_F(ReviewPage, SaveWritesTheHostsBitmapAndEndsTheWizard)
{
    ShowPanorama(6000, 1500);
    ClickButton([] { return CstimPagePublish::kSaveId; });
    Finish();
    EXPECT_EQ(Identify(work.Posix("out.bmp")), "BMP3 4096x1024");
}

TEST_F(ReviewPage, AnExistingFileIsOverwrittenOnlyOnYes)
{
    std::ofstream(work.Posix("out.bmp")) << "the host's old file";
    ShowPanorama(300, 100);
    ClickButton([] { return CstimPagePublish::kSaveId; });
    driver.AnswerMessageBox(IDNO, std::string("This image already exists. Do you want to overwrite it?"));
    driver.Then([&] {
        std::ifstream file(work.Posix("out.bmp"));
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), "the host's old file");
    });
    ClickButton([] { return CstimPagePublish::kSaveId; });
    driver.AnswerMessageBox(IDYES, std::string("This image already exists. Do you want to overwrite it?"));
    Finish();
    EXPECT_EQ(Identify(work.Posix("out.bmp")), "BMP3 300x100");
}

TEST_F(ReviewPage, AFailedWriteSaysSoAndTheWizardStays)
{
    const std::string kFailed = "Error during file save.";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"an empty output path", {"-hwnd", "1", ""}},
        {"a folder that does not exist", {"-hwnd", "1", work.Posix("missing/out.bmp")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetArguments(c.arguments);
        ShowPanorama(300, 100);
        ClickButton([] { return CstimPagePublish::kSaveId; });
        driver.AnswerMessageBox(IDOK, kFailed);
        driver.Then([] { EXPECT_EQ(CurrentPage(), 5); });
        Quit();
        Finish();
    }
}

TEST_F(ReviewPage, FlipTwiceRestoresPictureAndFlag)
{
    ShowPanorama(40, 20);
    driver.Then([] {
        const bool flip = CstimApp::GetDocument()->m_flip;
        auto pixel = [](int x, int y) { return dynamic_cast<CtvImageT<CtvColor>*>(Review()->GetImage())->Row(y)[x]; };
        EXPECT_EQ(pixel(3, 0).r, 255);
        Review()->OnChildNotify(CstimPagePublish::kFlipId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        EXPECT_EQ(pixel(3, 0).r, 0);  // blue on top now, and the columns run backwards
        EXPECT_EQ(pixel(36, 0).b, 3);
        EXPECT_NE(CstimApp::GetDocument()->m_flip, flip);
        EXPECT_EQ(Review()->GetView3D()->GetTexture(), Review()->GetImage3D());  // the cylinder turns too
        Review()->OnChildNotify(CstimPagePublish::kFlipId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        EXPECT_EQ(pixel(3, 0).r, 255);
        EXPECT_EQ(pixel(3, 19).b, 3);
        EXPECT_EQ(CstimApp::GetDocument()->m_flip, flip);
    });
    Quit();
    Finish();
}

TEST_F(ReviewPage, ACroppedPanoramaCoversItsShareOfTheCircleAndSwings)
{
    ShowPanorama(5400, 600, 600);
    driver.Then([] {
        CstimCylindricalView* cylinder = Review()->GetView3D();
        ASSERT_NE(cylinder, nullptr);
        EXPECT_FALSE(cylinder->IsFullCircle());
        EXPECT_FLOAT_EQ(cylinder->GetPanMin(), -162);
        EXPECT_FLOAT_EQ(cylinder->GetPanMax(), 162);
        // The texture is the panorama, wrapped over its 324 degrees: 5400 x 600 covers 36 degrees
        // upright, and the widest field shows all of it.
        ASSERT_NE(Review()->GetImage3D(), nullptr);
        EXPECT_EQ(cylinder->GetTexture(), Review()->GetImage3D());
        EXPECT_EQ(Review()->GetImage3D()->GetWidth(), 5400);
        EXPECT_FLOAT_EQ(cylinder->GetMaxFov(), 36);
        EXPECT_FLOAT_EQ(cylinder->GetFov(), 36);
        EXPECT_FLOAT_EQ(cylinder->GetPan(), 0);
        EXPECT_FALSE(cylinder->IsSpinning());
        EXPECT_FALSE(::IsWindowVisible(cylinder->m_hWnd));

        // The first switch to 3D shows the cylinder and starts it turning at 5 degrees a second.
        Review()->OnChildNotify(CstimPagePublish::kSwitchViewId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        EXPECT_TRUE(Review()->Is3D());
        EXPECT_TRUE(::IsWindowVisible(cylinder->m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(Review()->GetView2D()->m_hWnd));
        EXPECT_TRUE(cylinder->IsSpinning());
        EXPECT_DOUBLE_EQ(cylinder->GetSpin(), 5.0);
        // Close to the right end, so that a second of turning meets it.
        const float end = cylinder->GetPanMax() - cylinder->GetHorizontalFov() / 2;
        cylinder->SetPan(end - 1);
    });
    driver.Then([&] { driver.AdvanceTime(1000); });
    driver.Then([] {
        CstimCylindricalView* cylinder = Review()->GetView3D();
        // It met the end and swings back.
        EXPECT_DOUBLE_EQ(cylinder->GetSpin(), -5.0);
        EXPECT_LT(cylinder->GetPan(), cylinder->GetPanMax() - cylinder->GetHorizontalFov() / 2);
        // The zoom buttons act on the cylinder now, and the 2D view keeps its zoom.
        const double zoom2D = Review()->GetView2D()->GetRequestedZoom();
        Review()->OnChildNotify(CstimPagePublish::kZoomInId, CtwWidget::kNotifyRepeat, 0, 0, nullptr);
        EXPECT_FLOAT_EQ(cylinder->GetFov(), 36 / 1.1f);
        Review()->OnChildNotify(CstimPagePublish::kResetZoomId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        EXPECT_FLOAT_EQ(cylinder->GetFov(), 36);
        EXPECT_DOUBLE_EQ(Review()->GetView2D()->GetRequestedZoom(), zoom2D);
        Review()->OnChildNotify(CstimPagePublish::kSwitchViewId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        EXPECT_FALSE(Review()->Is3D());
        EXPECT_TRUE(::IsWindowVisible(Review()->GetView2D()->m_hWnd));
        // Back in 2D the cylinder keeps its field.
        Review()->OnChildNotify(CstimPagePublish::kZoomInId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        EXPECT_FLOAT_EQ(cylinder->GetFov(), 36);
        EXPECT_GT(Review()->GetView2D()->GetRequestedZoom(), zoom2D);
        // Uncropped: the whole circle.
        Review()->SetPanorama(Picture(600, 100), 0);
        EXPECT_TRUE(cylinder->IsFullCircle());
        EXPECT_EQ(cylinder->GetTexture(), Review()->GetImage3D());
        // Leaving the page takes the textures away and stops the turning.
        Page(5)->GotoFirstPage();
        EXPECT_EQ(cylinder->GetTexture(), nullptr);
        EXPECT_FALSE(cylinder->IsSpinning());
    });
    Quit();
    Finish();
}

TEST_F(ReviewPage, AScannedDocumentHasNoSwitchToTheCylinder)
{
    driver.Then([] {
        CstimApp::GetDocument()->m_projectType = CstimDoc::kScannedDocument;
        Page(1)->GotoPage(5);
        EXPECT_FALSE(::IsWindowVisible(PageButton(5, CstimPagePublish::kSwitchViewId)));
        Review()->SetPanorama(Picture(600, 100), 0);
        EXPECT_EQ(Review()->GetImage3D(), nullptr);
        Page(5)->GotoFirstPage();
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
        Page(1)->GotoPage(5);
        EXPECT_TRUE(::IsWindowVisible(PageButton(5, CstimPagePublish::kSwitchViewId)));
    });
    Quit();
    Finish();
}

// The zoom buttons step from the picture as it is shown, fitted to the view's height: the first
// "Zoom Out" shows it smaller and the first "Zoom In" larger, whatever height it has.
TEST_F(ReviewPage, TheFirstZoomStepsFromThePictureAsItIsShown)
{
    // Fitted at about 1.8, 0.9 and 0.45 of their size.
    const int heights[] = {148, 296, 592};
    driver.Then([&] {
        Page(1)->GotoPage(5);
        for (int height : heights)
            for (int id : {CstimPagePublish::kZoomOutId, CstimPagePublish::kZoomInId}) {
                Review()->SetPanorama(Picture(8 * height, height), 0);
                const double fitted = Review()->GetView2D()->GetZoom();
                Review()->OnChildNotify(id, CtwWidget::kNotifyClick, 0, 0, nullptr);
                if (id == CstimPagePublish::kZoomOutId)
                    EXPECT_LT(Review()->GetView2D()->GetZoom(), fitted) << "Zoom Out at height " << height;
                else
                    EXPECT_GT(Review()->GetView2D()->GetZoom(), fitted) << "Zoom In at height " << height;
            }
    });
    Quit();
    Finish();
}

TEST_F(ReviewPage, ZoomInHeldDownZoomsEveryTenthOfASecond)
{
    ShowPanorama(600, 100);
    std::vector<double> zooms;
    driver.Then([&] {
        zooms.push_back(Review()->GetView2D()->GetRequestedZoom());
        driver.MoveTo(PageButton(5, CstimPagePublish::kZoomInId));
        Wizard()->TrackHoverView();
        driver.Press(PageButton(5, CstimPagePublish::kZoomInId));
        zooms.push_back(Review()->GetView2D()->GetRequestedZoom());
    });
    driver.Then([&] { driver.AdvanceTime(1000); });
    driver.Then([&] {
        zooms.push_back(Review()->GetView2D()->GetRequestedZoom());
        driver.Release(PageButton(5, CstimPagePublish::kZoomInId));
    });
    Quit();
    Finish();
    ASSERT_EQ(zooms.size(), 3u);
    // Each step multiplies the zoom; a held second gives several steps beyond the first click.
    EXPECT_GT(zooms[2], zooms[0] * 1.5);
}

TEST_F(ReviewPage, AFullDiskKeepsTheHostsOldBitmapAndSaysSo)
{
    const std::string bitmap = work.Posix("out.bmp");
    std::ofstream(bitmap) << "the host's old file";
    std::optional<test_support::FileSizeLimit> fullDisk;
    ShowPanorama(300, 100);  // about 90 kB of bitmap
    driver.Then([&] { fullDisk.emplace(4096); });
    ClickButton([] { return CstimPagePublish::kSaveId; });
    driver.AnswerMessageBox(IDYES, std::string("This image already exists. Do you want to overwrite it?"));
    driver.AnswerMessageBox(IDOK, std::string("Error during file save."));
    driver.Then([&] {
        fullDisk.reset();
        EXPECT_EQ(CurrentPage(), 5);
    });
    Quit();
    Finish();
    std::ifstream file(bitmap);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "the host's old file");
    // Nothing half-written beside it.
    for (const auto& entry : std::filesystem::directory_iterator(work.PosixPath()))
        EXPECT_EQ(entry.path().extension() == ".bmp", entry.path().filename() == "out.bmp") << entry.path();
}

TEST_F(ReviewPage, PicturesOfThePanoramaIn2DAnd3D)
{
    ShowPanorama(1600, 400, 200);
    CtvPoint scroll;
    driver.Then([&] {
        const CstimPageLayout& layout = CstimPageLayout::Get();
        CstimPagePublish* page = Review();
        // Both views take the place under the title, the cylinder inside its frame's border.
        RECT view2D, frame, view3D;
        ::GetWindowRect(page->GetView2D()->m_hWnd, &view2D);
        ::GetWindowRect(page->FindMappedItem(CstimPagePublish::kView3DFrameId)->m_hWnd, &frame);
        ::GetWindowRect(page->GetView3D()->m_hWnd, &view3D);
        EXPECT_EQ(view2D.right - view2D.left, layout.contentWidth);
        EXPECT_EQ(std::make_tuple(view2D.left, view2D.top, view2D.right, view2D.bottom),
                  std::make_tuple(frame.left, frame.top, frame.right, frame.bottom));
        const int border = (frame.right - frame.left - (view3D.right - view3D.left)) / 2;
        EXPECT_GT(border, 0);
        EXPECT_EQ(view2D.bottom - view2D.top, 13 + 2 * border + 250);
        EXPECT_EQ(view3D.bottom - view3D.top, 13 + 250);
        // The tool buttons in a row under the views, 20 pixels square.
        RECT zoomIn, zoomOut;
        ::GetWindowRect(PageButton(5, CstimPagePublish::kZoomInId), &zoomIn);
        ::GetWindowRect(PageButton(5, CstimPagePublish::kZoomOutId), &zoomOut);
        EXPECT_EQ(zoomIn.top, view2D.bottom + 4);
        EXPECT_EQ(zoomIn.right - zoomIn.left, 20);
        EXPECT_EQ(zoomIn.left - zoomOut.left, 48);
        // Each tool draws its whole picture.
        for (int id : {CstimPagePublish::kZoomInId, CstimPagePublish::kResetZoomId, CstimPagePublish::kZoomOutId,
                       CstimPagePublish::kFlipId, CstimPagePublish::kSwitchViewId}) {
            bool pictured = false;
            for (const win::DrawingRecord& record : RecordPaint(page->FindMappedItem(id)))
                pictured = pictured || (record.call == "BitBlt" && record.arguments.size() >= 4 &&
                                        record.arguments[2] == 20 && record.arguments[3] == 20);
            EXPECT_TRUE(pictured) << id;
        }
        // The navigation buttons' texts, as drawn.
        struct Case {
            int id;
            const char* text;
        };
        const Case cases[] = {{CstimPagePublish::kNextId, "Next >"},
                              {CstimPagePublish::kSaveId, "Save"},
                              {CstimPagePublish::kNewId, "<< New"}};
        for (const Case& c : cases) {
            bool drawn = false;
            for (const win::DrawingRecord& record : RecordPaint(page->FindMappedItem(c.id)))
                drawn = drawn || record.text == c.text;
            EXPECT_TRUE(drawn) << c.text;
        }
        ASSERT_TRUE(win::SavePng(driver.Capture(Wizard()->GetSafeHwnd()),
                                 test_support::OutputPath("orbisnap-review-page-2d.png")));
        // The picture, wider than the view, follows the mouse with the wizard's pan tool.
        scroll = page->GetView2D()->GetScrollPosition();
        driver.Drag(page->GetView2D()->m_hWnd, POINT{200, 100}, POINT{150, 100});
    });
    driver.Then([&] {
        CstimPagePublish* page = Review();
        EXPECT_EQ(page->GetView2D()->GetScrollPosition().x, scroll.x + 50);
        EXPECT_EQ(page->GetView2D()->GetScrollPosition().y, scroll.y);
        page->OnChildNotify(CstimPagePublish::kSwitchViewId, CtwWidget::kNotifyClick, 0, 0, nullptr);
        // A quarter of a turn to the right, still, for the picture.
        page->GetView3D()->SetSpin(false, 0);
        page->GetView3D()->SetPan(20);
        ASSERT_TRUE(win::SavePng(driver.Capture(Wizard()->GetSafeHwnd()),
                                 test_support::OutputPath("orbisnap-review-page-3d.png")));
        // Shown, the cylinder built its pieces of the picture (hidden, it waited).
        EXPECT_GT(page->GetView3D()->GetListBuilds(), 0);
    });
    Quit();
    Finish();
}

}  // namespace
}  // namespace wizard_test
