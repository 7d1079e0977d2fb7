// Runs of "Process >" on real photographs that fail, are stopped or leave one out: the warning for
// a set that does not assemble, a photograph left out named and marked, Cancel answered No and
// Yes, Quit while the stitch runs, the mosaic's neighbour links reaching the stitch, and a render of
// the output page cancelled.
#include "WizardFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimImage2DView.h"
#include "app/CstimImageSlot.h"
#include "app/CstimImageStrip.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageLoadMultiBand.h"
#include "app/CstimPageProgress.h"
#include "app/CstimPagePublish.h"
#include "app/CstimPageSave.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "core/Paths.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "testsupport/RunTool.h"
#include "widgets/CtwExtendedStatic.h"
#include "widgets/CtwProgressCtrl.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

constexpr char kNothingMatched[] = "This panorama could not be assembled: no two of the photographs match. "
                                  "Neighbouring photographs must overlap.";

// Hears what a run publishes, after the wizard's pages have: the oldest subscriber hears first,
// so it subscribes once the wizard is up.
class RunWatcher : public CtvSubscriber {
public:
    RunWatcher()
    {
        Subscribe(kAutoStitchNotifierFamily);
        Subscribe(kProgressNotifierFamily);
        Subscribe(kRenderNotifierFamily);
    }
    void Notify(const CtvNotifier& notifier) override
    {
        if (notifier.GetFamily() == kAutoStitchNotifierFamily)
            codes.push_back(notifier.GetCode());
        if (onNotify)
            onNotify(notifier);
    }
    std::vector<int> codes;  // of the automatic stitch, in order
    std::function<void(const CtvNotifier&)> onNotify;
};

class StitchRun : public WizardFixture {
protected:
    // Starts watching the run inside the wizard.
    void Watch(std::function<void(const CtvNotifier&)> onNotify)
    {
        driver.Then([this, onNotify] {
            watcher = std::make_unique<RunWatcher>();
            watcher->onNotify = onNotify;
        });
    }
    const std::vector<int>& Codes() const { return codes; }

    static CstkKernel& Kernel() { return CstimApp::GetDocument()->GetKernel(); }
    static CstimPageProgress* Progress() { return dynamic_cast<CstimPageProgress*>(Page(4)); }
    static bool CancelEnabled() { return ::IsWindowEnabled(PageButton(4, CstimPageProgress::kCancelId)) != FALSE; }
    static int ShotCount() { return Kernel().GetDatabase().GetShotIterator().GetCount(); }
    static int StitchedCount() { return Kernel().Seamer().GetCurrentStitch()->GetShotCount(); }
    // Two neighbouring views of the committed test photographs: the smallest set that assembles.
    static std::vector<std::string> TwoViews() { return {View(1), View(2)}; }
    // The committed test photographs: 60 degrees across, 30 degrees of yaw apart.
    static std::string View(int number)
    {
        const std::string name = (number < 10 ? "view0" : "view") + std::to_string(number) + ".jpg";
        return std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/testdata/orbisnap/views/" + name;
    }
    static void Load(int page, const std::vector<std::string>& files)
    {
        std::vector<CtvString> paths;
        for (const std::string& file : files)
            paths.emplace_back(win::ToWindowsPath(file));
        dynamic_cast<CstimPageLoad*>(Page(page))->LoadFiles(paths);
    }
    // Loads the views on the panorama page; the next step clicks "Process >".
    void LoadOnPanoramaPage(const std::vector<std::string>& files)
    {
        driver.Then([files] {
            Page(1)->GotoPage(2);
            Load(2, files);
            dynamic_cast<CstimPageLoad*>(Page(2))->UpdateButtons();
        });
    }
    void ClickProcess() { ClickButton([] { return CstimPageLoad::kProcessId; }); }
    void Run()
    {
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
        StopWatching();
    }
    // The watcher's steps see the test's locals: it stops hearing before they go.
    void StopWatching()
    {
        if (watcher)
            codes = watcher->codes;
        watcher.reset();
    }
    std::unique_ptr<RunWatcher> watcher;
    std::vector<int> codes;  // what the watcher heard of the automatic stitch

    std::string MakePicture(const std::string& name, const std::string& content)
    {
        const std::string path = work.Posix(name);
        const std::string command = "convert -size 512x384 " + content + " '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    // The message boxes shown from `first` on, by text.
    std::vector<std::string> BoxesFrom(size_t first) const
    {
        std::vector<std::string> texts;
        for (size_t i = first; i < driver.MessageBoxes().size(); ++i)
            texts.push_back(driver.MessageBoxes()[i].text);
        return texts;
    }
};

TEST_F(StitchRun, AnUnrelatedSetWarnsAndReturnsToTheLoadPageWithItsImages)
{
    const std::vector<std::string> files = {MakePicture("a.jpg", "-seed 1 plasma:"),
                                            MakePicture("b.jpg", "-seed 2 plasma:black-white")};
    LoadOnPanoramaPage(files);
    ClickProcess();
    driver.AnswerMessageBox(IDOK, std::string(kNothingMatched));
    driver.Then([&] {
        EXPECT_EQ(CurrentPage(), 2);
        EXPECT_EQ(ShotCount(), 2);
        EXPECT_EQ(StitchedCount(), 0);
        EXPECT_FALSE(Progress()->IsShown());
    });
    Run();
}

// A set with a photograph taken elsewhere: the panorama is made of the others, the review page
// names the one left out, the saved project holds only the placed ones, and back on the load page
// its thumbnail is marked.
TEST_F(StitchRun, APhotographLeftOutIsNamedAndMarked)
{
    const std::string stray = MakePicture("elsewhere.jpg", "-seed 3 plasma:");
    const std::string project = work.Posix("pano.tvs");
    int strayId = 0;
    std::vector<std::string> turn = {stray};
    for (int view = 1; view <= 12; ++view)
        turn.push_back(View(view));
    LoadOnPanoramaPage(turn);
    ClickProcess();
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            if (GetFileName(shots.Get()->GetImageFile()).ToStdString() == "elsewhere.jpg")
                strayId = shots.GetId();
        ASSERT_NE(strayId, 0);
        EXPECT_EQ(StitchedCount(), 12);
        CtwExtendedStatic* text = dynamic_cast<CstimPagePublish*>(Page(5))->GetLeftOutText();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->IsShown());
        EXPECT_EQ(text->GetText().ToStdString(),
                  "The photograph elsewhere.jpg could not be placed and is not in the panorama.");
        // Its whole text within its place, beside the tool buttons.
        CtvRect client;
        text->GetClientRect(client);
        EXPECT_LE(text->GetContentHeight(), client.Height());
        const CstimImageStrip* strip = dynamic_cast<CstimPageLoad*>(Page(2))->GetStrip();
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            EXPECT_EQ(strip->IsLeftOut(shots.GetId()), shots.GetId() == strayId) << shots.GetId();
    });
    ClickButton([] { return CstimPagePublish::kNextId; });
    ClickButton([] { return CstimPageSave::kExportId; });
    driver.AnswerFileDialog({project});
    driver.AnswerMessageBox(IDOK, SavedMessage(project));
    // Back to the load page with the same photographs: the one left out shows its mark.
    ClickButton([] { return CstimPageSave::kNewId; });
    driver.AnswerMessageBox(IDYES, std::string("Do you want to keep the same images and restart the process?"));
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 2);
        CstimImageStrip* strip = dynamic_cast<CstimPageLoad*>(Page(2))->GetStrip();
        ::RedrawWindow(strip->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const win::Surface shown = driver.Capture(strip->GetSafeHwnd());
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next()) {
            CtvRect rect;
            ASSERT_TRUE(strip->GetThumbnailRect(shots.GetId(), rect));
            const CtvPoint origin = strip->ClientToContent(CtvPoint(0, 0));
            int red = 0;
            for (int y = std::max(0, rect.top - origin.y); y < std::min(shown.Height(), rect.bottom - origin.y); ++y)
                for (int x = std::max(0, rect.left - origin.x); x < std::min(shown.Width(), rect.right - origin.x); ++x) {
                    const uint32_t p = shown.Row(y)[x];
                    red += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40;
                }
            if (shots.GetId() == strayId)
                EXPECT_GT(red, 100) << "the photograph left out is not marked";
            else
                EXPECT_LT(red, 20) << "a placed photograph is marked: " << shots.GetId();
        }
    });
    // Reset: the project and its marks go.
    ClickButton([] { return CstimPageLoad::kResetId; });
    driver.AnswerMessageBox(IDYES, std::string("Are you sure you want to reset the project?"));
    driver.Then([&] { EXPECT_FALSE(dynamic_cast<CstimPageLoad*>(Page(2))->GetStrip()->IsLeftOut(strayId)); });
    Run();
    // The saved project keeps every photograph loaded, as it always has; its panorama lists the
    // twelve placed ones ("2-13" style ranges of shot numbers), without the one left out.
    std::ifstream file(project);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t strayImage = saved.find("img=\"elsewhere.jpg\"");
    ASSERT_NE(strayImage, std::string::npos);
    const size_t strayShot = saved.rfind("<SHOT i=\"", strayImage);
    ASSERT_NE(strayShot, std::string::npos);
    std::smatch placed;
    ASSERT_TRUE(std::regex_search(saved, placed, std::regex(R"re(<MOSAIC [^>]*sl="([-0-9,]+)")re")));
    std::set<int> listed;
    std::stringstream ranges(placed[1].str());
    for (std::string range; std::getline(ranges, range, ',');) {
        const size_t dash = range.find('-');
        const int first = std::stoi(range.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
        for (int shot = first; shot <= last; ++shot)
            listed.insert(shot);
    }
    EXPECT_EQ(listed.size(), 12u) << placed[1];
    EXPECT_FALSE(listed.contains(std::stoi(saved.substr(strayShot + 9, 12)))) << placed[1];
}

// Four neighbouring views and the second again: a copy of its file is left out and told as the
// copy it is, marked in the strip until the photograph it copies is removed; the view
// photographed a second time fails the run with the cause, naming the two photographs and marking
// them in the strip, without blaming their order.
TEST_F(StitchRun, ACopyIsToldAsTheCopyItIsAndOneViewTakenTwiceIsNamed)
{
    std::vector<std::string> views;
    for (int view = 1; view <= 4; ++view) {
        views.push_back(work.Posix(std::filesystem::path(View(view)).filename().string()));
        std::filesystem::copy_file(View(view), views.back());
    }
    const std::string copy = work.Posix("view02_copy.jpg");
    std::filesystem::copy_file(View(2), copy);
    const std::string again = work.Posix("view02_again.ppm");
    const std::string command = "convert '" + View(2) + "' -modulate 104 '" + again + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    struct Case {
        std::string extra;
        const char* name;
        bool placed;  // the run reaches the review page
    };
    const Case cases[] = {{copy, "view02_copy.jpg", true}, {again, "view02_again.ppm", false}};
    const auto idOf = [](const std::string& name) {
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            if (GetFileName(shots.Get()->GetImageFile()).ToStdString() == name)
                return shots.GetId();
        return 0;
    };
    size_t boxes = 0;  // shown before the run
    for (const Case& c : cases) {
        driver.Then([&] { boxes = driver.MessageBoxes().size(); });
        std::vector<std::string> files = views;
        files.push_back(c.extra);
        LoadOnPanoramaPage(files);
        ClickProcess();
        if (!c.placed)
            driver.AnswerMessageBox(IDOK);
        driver.Then([&, c] {
            SCOPED_TRACE(c.name);
            const std::vector<std::string> texts = BoxesFrom(boxes);
            const CstimImageStrip* strip = dynamic_cast<CstimPageLoad*>(Page(2))->GetStrip();
            std::set<int> marked;
            for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
                if (strip->IsLeftOut(shots.GetId()))
                    marked.insert(shots.GetId());
            if (c.placed) {
                ASSERT_EQ(CurrentPage(), 5);
                EXPECT_TRUE(texts.empty());
                EXPECT_EQ(dynamic_cast<CstimPagePublish*>(Page(5))->GetLeftOutText()->GetText().ToStdString(),
                          "view02_copy.jpg is a copy of view02.jpg and is left out.");
                EXPECT_EQ(marked, std::set<int>({idOf("view02_copy.jpg")}));
                Kernel().DeleteShot(idOf("view02.jpg"));
                EXPECT_FALSE(strip->IsLeftOut(idOf("view02_copy.jpg"))) << "still marked as the copy of a photograph gone";
                Page(5)->GotoPage(1);
            } else {
                ASSERT_EQ(CurrentPage(), 2);
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0], "This panorama could not be assembled: the photographs view02.jpg, view02_again.ppm "
                                    "came out at the same place. Was one view photographed twice?");
                EXPECT_EQ(marked, std::set<int>({idOf("view02.jpg"), idOf("view02_again.ppm")}));
            }
            Kernel().EmptyDatabase();
        });
    }
    Run();
}

// A print scale is the print's alone: after the printer and 50% are chosen on the output page,
// "<< New", Yes and "Process >" give the review of a fresh run, at the same size and zoom, and its
// "Save" the host's bitmap at the size of a fresh run's.
TEST_F(StitchRun, APrintScaleThenNewGivesTheReviewAndTheBitmapOfAFreshRun)
{
    struct Review {
        int width = 0, height = 0;
        double zoom = 0;
    };
    const auto shown = [] {
        auto* review = dynamic_cast<CstimPagePublish*>(Page(5));
        const CtvImage* image = review->GetImage();
        return image ? Review{image->GetWidth(), image->GetHeight(), review->GetView2D()->GetZoom()} : Review{};
    };
    Review fresh, again;
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        fresh = shown();
    });
    ClickButton([] { return CstimPagePublish::kNextId; });
    ClickButton([] { return CstimPageSave::kPrintId; });
    driver.Then([] {
        ASSERT_EQ(CstimApp::GetDocument()->GetRenderResolution(), CstimDoc::kPrint);
        CtvDataControl scale;
        scale.SetData(CstimDoc::kPrintScaleId, 0, 0, 0);
        scale.SetInt(2);  // 50%
        Kernel().Submit(&scale);
        ASSERT_EQ(CstimApp::GetDocument()->m_printScale, 2);
    });
    ClickButton([] { return CstimPageSave::kNewId; });
    driver.AnswerMessageBox(IDYES, std::string("Do you want to keep the same images and restart the process?"));
    ClickProcess();
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        again = shown();
    });
    ClickButton([] { return CstimPagePublish::kSaveId; });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_GT(fresh.width, 0);
    EXPECT_EQ(again.width, fresh.width);
    EXPECT_EQ(again.height, fresh.height);
    EXPECT_EQ(again.zoom, fresh.zoom);
    EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h' '" + work.Posix("out.bmp") + "'"),
              "BMP3 " + std::to_string(fresh.width) + "x" + std::to_string(fresh.height));
}

// The same folder added twice: the second of each photograph is left out and told as loaded
// twice, not as photographs that could not be placed, which are in the panorama; only the second
// ones are marked.
TEST_F(StitchRun, AFolderAddedTwiceIsToldAsLoadedTwice)
{
    const std::vector<std::string> folder = {View(1), View(2), View(3), View(4)};
    std::vector<int> first, second;
    driver.Then([&] {
        Page(1)->GotoPage(2);
        for (std::vector<int>* added : {&first, &second}) {
            Load(2, folder);
            for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
                if (!std::count(first.begin(), first.end(), shots.GetId()))
                    added->push_back(shots.GetId());
        }
        dynamic_cast<CstimPageLoad*>(Page(2))->UpdateButtons();
        ASSERT_EQ(second.size(), folder.size());
    });
    ClickProcess();
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        EXPECT_EQ(StitchedCount(), 4);
        EXPECT_EQ(dynamic_cast<CstimPagePublish*>(Page(5))->GetLeftOutText()->GetText().ToStdString(),
                  "Loaded twice: view01.jpg, view02.jpg, view03.jpg, view04.jpg; the second is left out.");
        const CstimImageStrip* strip = dynamic_cast<CstimPageLoad*>(Page(2))->GetStrip();
        for (int id : first)
            EXPECT_FALSE(strip->IsLeftOut(id)) << id;
        for (int id : second)
            EXPECT_TRUE(strip->IsLeftOut(id)) << id;
    });
    Run();
}

TEST_F(StitchRun, CancelAnsweredNoGoesOnToTheReviewPage)
{
    bool clicked = false;
    std::vector<bool> enabledAfterNo;
    Watch([&](const CtvNotifier& notifier) {
        if (notifier.GetFamily() != kAutoStitchNotifierFamily)
            return;
        if (!clicked) {
            clicked = true;
            driver.Click(PageButton(4, CstimPageProgress::kCancelId));
            EXPECT_FALSE(CancelEnabled());  // pressed once, it waits for the question
        } else if (!Progress()->IsCancelRequested()) {
            enabledAfterNo.push_back(CancelEnabled());
        }
    });
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.AnswerMessageBox(IDNO, std::string(kCancelQuestion));
    size_t boxes = 0;
    driver.Then([&] {
        boxes = driver.MessageBoxes().size();
        EXPECT_EQ(CurrentPage(), 5);
        EXPECT_EQ(StitchedCount(), 2);
    });
    Run();
    ASSERT_FALSE(enabledAfterNo.empty());
    for (bool enabled : enabledAfterNo)
        EXPECT_TRUE(enabled);
    // The stitch ran to its end.
    ASSERT_FALSE(Codes().empty());
    EXPECT_EQ(Codes().back(), 8);
    EXPECT_EQ(BoxesFrom(boxes - 1), (std::vector<std::string>{kCancelQuestion, kQuitQuestion}));
}

TEST_F(StitchRun, CancelAnsweredYesReturnsSilentlyUnstitched)
{
    bool clicked = false;
    Watch([&](const CtvNotifier& notifier) {
        if (!clicked && notifier.GetFamily() == kAutoStitchNotifierFamily) {
            clicked = true;
            driver.Click(PageButton(4, CstimPageProgress::kCancelId));
        }
    });
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([&] {
        EXPECT_EQ(CurrentPage(), 2);
        EXPECT_EQ(ShotCount(), 2);
        EXPECT_EQ(StitchedCount(), 0);
        // The next run may go on: the stop is not left pending.
        EXPECT_TRUE(Kernel().Progress().ShouldContinue());
    });
    Run();
    EXPECT_EQ(BoxesFrom(0), (std::vector<std::string>{kCancelQuestion, kQuitQuestion}));
    ASSERT_FALSE(Codes().empty());
    EXPECT_NE(Codes().back(), 8);
}

// Cancel pressed once the run made its last report (the panorama rendered): the click belongs to
// the progress page still shown, and is asked about before the review page would show; Yes
// returns to the load page, and no click reaches the review page's buttons.
TEST_F(StitchRun, CancelPressedAsTheRunEndsIsTakenBeforeTheReviewPage)
{
    bool clicked = false;
    driver.Then([&] {
        watcher = std::make_unique<RunWatcher>();
        watcher->Subscribe(kRenderNotifierFamily);
        watcher->onNotify = [&](const CtvNotifier& notifier) {
            if (!clicked && notifier.GetFamily() == kRenderNotifierFamily && CstimApp::GetRenderPhase() == 1) {
                clicked = true;
                driver.Click(PageButton(4, CstimPageProgress::kCancelId));
            }
        };
    });
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([&] { EXPECT_EQ(CurrentPage(), 2); });
    Run();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(BoxesFrom(0), (std::vector<std::string>{kCancelQuestion, kQuitQuestion}));
    EXPECT_TRUE(driver.CommonDialogs().empty());
}

TEST_F(StitchRun, QuitDuringTheRunStopsItBeforeTheWizardEnds)
{
    bool closed = false;
    bool quitAnswered = false;
    std::vector<bool> continuesAfterQuit;
    bool wizardThereWhileUnwinding = false;
    HWND wizard = nullptr;
    Watch([&](const CtvNotifier& notifier) {
        if (!closed && notifier.GetFamily() == kAutoStitchNotifierFamily) {
            closed = true;
            wizard = Wizard()->GetSafeHwnd();
            // The window's close box (Quit is disabled on the progress page), pressed while the
            // run is between two questions whether it may go on.
            ::PostMessageA(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
            Progress()->PumpMessages();
            EXPECT_TRUE(Progress()->IsCancelRequested());
            EXPECT_TRUE(::IsWindow(wizard));
            quitAnswered = true;
            return;
        }
        if (quitAnswered)
            if (const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier)) {
                continuesAfterQuit.push_back(progress->GetContinue());
                wizardThereWhileUnwinding = wizardThereWhileUnwinding || ::IsWindow(wizard);
            }
    });
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    StopWatching();
    EXPECT_TRUE(quitAnswered);
    // The first progress notifier after the answer stops the run, without a second question.
    ASSERT_FALSE(continuesAfterQuit.empty());
    EXPECT_FALSE(continuesAfterQuit.front());
    EXPECT_TRUE(wizardThereWhileUnwinding);
    EXPECT_EQ(BoxesFrom(0), std::vector<std::string>{kQuitQuestion});
    ASSERT_FALSE(Codes().empty());
    EXPECT_NE(Codes().back(), 8);
}

TEST_F(StitchRun, TheMosaicsNeighbourLinksDecideWhichShotsJoin)
{
    // Views 1 and 3 only touch; the grid puts them side by side and view 2 beside view 3, so the
    // links name (1, 3) and (2, 3): view 1 has no neighbour it overlaps and stays out, where a run
    // free to pair any shots would place it beside view 2.
    std::vector<int> ids;
    driver.Then([&] {
        CstimApp::GetDocument()->m_projectType = CstimDoc::kFlatMosaic;
        Page(1)->GotoLoadPage();
        ASSERT_EQ(CurrentPage(), 3);
        Load(3, {View(1), View(2), View(3)});
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            ids.push_back(shots.GetId());
        ASSERT_EQ(ids.size(), 3u);
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        page->GetSlot(0, 0)->SetShot(ids[0]);
        page->GetSlot(1, 0)->SetShot(ids[2]);
        page->GetSlot(2, 0)->SetShot(ids[1]);
        page->UpdateButtons();
    });
    ClickProcess();
    driver.Then([&] {
        EXPECT_EQ(CurrentPage(), 5);
        const CtvStitch* stitch = Kernel().Seamer().GetCurrentStitch();
        EXPECT_EQ(dynamic_cast<CstimPageLoad*>(Page(3))->GetLinks(),
                  (CstimPageLoad::Links{{ids[0], ids[2]}, {ids[1], ids[2]}}));
        EXPECT_FALSE(stitch->shots.contains(ids[0]));
        EXPECT_TRUE(stitch->shots.contains(ids[1]));
        EXPECT_TRUE(stitch->shots.contains(ids[2]));
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
    });
    Run();
}

TEST_F(StitchRun, ACancelledRenderOnTheOutputPageLeavesNoImageAndSaveRearms)
{
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.Then([] {
        ASSERT_EQ(CurrentPage(), 5);
        Page(5)->GotoPage(6);
    });
    bool clicked = false;
    Watch([&](const CtvNotifier& notifier) {
        if (!clicked && CstimApp::GetRenderPhase() == 2 && dynamic_cast<const CtvProgressNotifier*>(&notifier)) {
            clicked = true;
            driver.Click(PageButton(6, CstimPageSave::kSaveId));  // it reads "Cancel" meanwhile
        }
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([&] {
        auto* output = dynamic_cast<CstimPageSave*>(Page(6));
        EXPECT_EQ(CurrentPage(), 6);
        EXPECT_EQ(output->GetWebImage(), nullptr);
        EXPECT_TRUE(output->IsRunning());
        EXPECT_FALSE(output->IsCancelRequested());
        EXPECT_EQ(driver.Inspect(PageButton(6, CstimPageSave::kSaveId)).text, "Save");
    });
    Run();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(driver.CommonDialogs().empty());  // nothing to save, so no file is asked for
}

// A Cancel clicked once the render has given its picture, as it makes its last steps, is still a
// Cancel: the question comes, Yes keeps no picture and opens no file dialog; No keeps the picture
// and the save goes on.
TEST_F(StitchRun, ACancelClickedAsARenderOfTheOutputPageEndsIsAsked)
{
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.Then([] {
        ASSERT_EQ(CurrentPage(), 5);
        Page(5)->GotoPage(6);
    });
    int renders = 0;
    Watch([&](const CtvNotifier& notifier) {
        // After the page has taken the picture: the click waits in the queue for the render's end.
        if (CstimApp::GetRenderPhase() == 2 && notifier.GetFamily() == kRenderNotifierFamily) {
            ++renders;
            driver.Click(PageButton(6, CstimPageSave::kSaveId));
        }
    });
    auto output = [] { return dynamic_cast<CstimPageSave*>(Page(6)); };
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerMessageBox(IDYES, std::string(kCancelQuestion));
    driver.Then([&] {
        EXPECT_EQ(renders, 1);
        EXPECT_EQ(output()->GetWebImage(), nullptr);
        EXPECT_TRUE(driver.CommonDialogs().empty()) << "a file dialog opened after the cancel";
        EXPECT_EQ(driver.Inspect(PageButton(6, CstimPageSave::kSaveId)).text, "Save");
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerMessageBox(IDNO, std::string(kCancelQuestion));
    driver.AnswerFileDialog({work.Posix("web.jpg")});
    driver.AnswerMessageBox(IDOK, SavedMessage(work.Posix("web.jpg")));
    driver.Then([&] {
        EXPECT_EQ(renders, 2);
        EXPECT_NE(output()->GetWebImage(), nullptr);
    });
    Run();
    EXPECT_TRUE(std::filesystem::exists(work.Posix("web.jpg")));
}

TEST_F(StitchRun, TheRenderingBarFollowsTheRenderOfTheOutputPage)
{
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.Then([] {
        ASSERT_EQ(CurrentPage(), 5);
        Page(5)->GotoPage(6);
    });
    // What the bar shows at every report of the render.
    std::vector<double> shown;
    Watch([&](const CtvNotifier& notifier) {
        if (CstimApp::GetRenderPhase() != 2 || !dynamic_cast<const CtvProgressNotifier*>(&notifier))
            return;
        auto* bar = dynamic_cast<CtwProgressCtrl*>(Page(6)->FindMappedItem(CstimPageSave::kProgressBarId));
        ASSERT_NE(bar, nullptr);
        shown.push_back(bar->GetProgress());
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({work.Posix("web.jpg")});
    driver.AnswerMessageBox(IDOK, SavedMessage(work.Posix("web.jpg")));
    driver.Then([] { EXPECT_NE(dynamic_cast<CstimPageSave*>(Page(6))->GetWebImage(), nullptr); });
    Run();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), 20);
    EXPECT_GT(shown.back(), 80);
    // It moves in steps a person sees, not in one jump at the end.
    EXPECT_GE(std::set<double>(shown.begin(), shown.end()).size(), 5u);
}

TEST_F(StitchRun, QuitDuringARenderOfTheOutputPageStopsIt)
{
    LoadOnPanoramaPage(TwoViews());
    ClickProcess();
    driver.Then([] {
        ASSERT_EQ(CurrentPage(), 5);
        Page(5)->GotoPage(6);
    });
    bool closed = false;
    std::vector<bool> continuesAfterQuit;
    Watch([&](const CtvNotifier& notifier) {
        const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier);
        if (!progress || CstimApp::GetRenderPhase() != 2)
            return;
        if (closed) {
            continuesAfterQuit.push_back(progress->GetContinue());
            return;
        }
        closed = true;
        ::PostMessageA(Wizard()->GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);  // Quit is disabled meanwhile
        dynamic_cast<CstimPageSave*>(Page(6))->PumpMessages();
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    StopWatching();
    ASSERT_FALSE(continuesAfterQuit.empty());
    EXPECT_FALSE(continuesAfterQuit.front());
    EXPECT_TRUE(driver.CommonDialogs().empty());  // the stopped render is not offered for saving
}

}  // namespace
}  // namespace wizard_test
