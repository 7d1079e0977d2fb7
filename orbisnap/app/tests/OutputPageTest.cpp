// The output page: the delayed estimate, print scales, the JPEG, the movie and the project file,
// and what a cancelled or failed render or write leaves.
#include "WizardFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimPageLayout.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPagePublish.h"
#include "app/CstimPageSave.h"
#include "app/RenderedPanorama.h"
#include "core/CtvDataControl.h"
#include "core/CtvPublisher.h"
#include "image/CtvColor.h"
#include "image/CtvGrayT.h"
#include "image/CtvImageT.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "stitch/CtvComputationProgress_Itf.h"
#include "publish/tests/QTVRMovieInspection.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "widgets/CtwCheckBox.h"
#include "widgets/CtwComboBox.h"
#include "widgets/CtwComboBoxListCtrl.h"
#include "widgets/CtwExtendedStatic.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinWindowGeometry.h"

namespace wizard_test {
namespace {

class OutputPage : public WizardFixture {
protected:
    static CstimPageSave* Output() { return dynamic_cast<CstimPageSave*>(Page(6)); }
    static CstimDoc* Document() { return CstimApp::GetDocument(); }
    // Hands the page a render as its own render would.
    static void Rendered(int width, int height)
    {
        CtvImageT<CtvColor> image(width, height, true);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.Row(y)[x] = CtvColor(static_cast<unsigned char>(x * 3), static_cast<unsigned char>(y * 7), 90);
        CstimApp::SetRenderPhase(2);
        CtvPublisher::Publish(CmosImageRenderedNotifier(1, &image, nullptr));
        CstimApp::SetRenderPhase(0);
    }
    // As the slider does: the quality goes to the document, which tells its widgets.
    static void SetQuality(int quality)
    {
        CtvDataControl control;
        control.SetData(CstimDoc::kJpegQualityId, 0, 0, 0);
        control.SetInt(quality);
        Document()->GetKernel().Submit(&control);
    }
    // As the resolution pictures choose it.
    static void ChooseResolution(int resolution)
    {
        CtvDataControl control;
        control.SetData(CstimDoc::kRenderResolutionId, 0, 0, 0);
        control.SetInt(resolution);
        Document()->GetKernel().Submit(&control);
    }
    void Finish()
    {
        driver.Then([] { Page(CurrentPage())->GotoFirstPage(); });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
    static CtwWidget* Control(int id) { return Page(6)->FindMappedItem(id); }
    // A click as a person makes it; each is a step of the wizard's loop: the input it makes is
    // taken before the next.
    void ClickAt(std::function<CtwWidget*()> widget, std::function<POINT(CtwWidget*)> at)
    {
        driver.Then([this, widget, at] {
            CtwWidget* w = widget();
            ASSERT_NE(w, nullptr);
            driver.MoveTo(w->m_hWnd, at(w));
            Wizard()->TrackHoverView();
            driver.Click(w->m_hWnd, at(w));
        });
    }
    static POINT Centre(CtwWidget* widget)
    {
        const CtvSize size = widget->GetClientSize();
        return POINT{size.width / 2, size.height / 2};
    }
    // Opens a combo box's list with a click and clicks its row.
    void Choose(std::function<CtwComboBox*()> combo, int row)
    {
        ClickAt([combo] { return combo(); }, [](CtwWidget*) { return POINT{10, 10}; });
        ClickAt([combo] { return combo()->GetList(); }, [row](CtwWidget* list) {
            CtvRect inner;
            list->GetClientRect(inner);
            return POINT{inner.left + 5, inner.top + row * static_cast<CtwComboBoxListCtrl*>(list)->GetRowHeight() + 6};
        });
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(OutputPage, TheEstimateFollowsTheQualityOnce200MillisecondsAfterTheLastChange)
{
    std::vector<int> sizes;
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Page(1)->GotoPage(6);
        Rendered(400, 200);
        Document()->SetRenderedImage(Output()->GetWebImage());
        sizes.push_back(Document()->GetEstimatedSize());
        SetQuality(100);
    });
    driver.Then([&] { driver.AdvanceTime(150); });
    driver.Then([&] {
        sizes.push_back(Document()->GetEstimatedSize());  // not yet
        SetQuality(95);
    });
    driver.Then([&] { driver.AdvanceTime(150); });
    driver.Then([&] { sizes.push_back(Document()->GetEstimatedSize()); });  // the wait began again
    driver.Then([&] { driver.AdvanceTime(100); });
    driver.Then([&] { sizes.push_back(Document()->GetEstimatedSize()); });
    Finish();
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
    EXPECT_GT(sizes[3], sizes[0]);
}

// The estimate is the project's own: after "<< New" and No, the next project's output page shows
// "N/A" for the size and the time until its own output is estimated.
TEST_F(OutputPage, ANewProjectShowsNoEstimateUntilItsOwnIsMade)
{
    auto shown = [](int dataId) {
        for (const auto& [id, child] : *Page(6)->GetChildren())
            if (child->GetDataId() == dataId)
                return child->GetText().ToStdString();
        return std::string("no control for ") + std::to_string(dataId);
    };
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Page(1)->GotoPage(6);
        Rendered(400, 200);
        Document()->SetRenderedImage(Output()->GetWebImage());
        EXPECT_NE(shown(CstimDoc::kEstimatedSizeId), "N/A");
        EXPECT_NE(shown(CstimDoc::kDownloadTimeId), "N/A");
    });
    ClickButton([] { return CstimPageSave::kNewId; });
    driver.AnswerMessageBox(IDNO, std::string("Do you want to keep the same images and restart the process?"));
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 1);
        Page(1)->GotoPage(2);
        std::vector<CtvString> views;
        for (const char* name : {"view01.jpg", "view02.jpg"})
            views.emplace_back(win::ToWindowsPath(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) +
                                                  "/testdata/orbisnap/views/" + name));
        dynamic_cast<CstimPageLoad*>(Page(2))->LoadFiles(views);
        dynamic_cast<CstimPageLoad*>(Page(2))->UpdateButtons();
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    ClickButton([] { return CstimPagePublish::kNextId; });
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 6);
        EXPECT_EQ(shown(CstimDoc::kEstimatedSizeId), "N/A");
        EXPECT_EQ(shown(CstimDoc::kDownloadTimeId), "N/A");
    });
    Finish();
}

TEST_F(OutputPage, APrintAtASmallerScaleIsResampledALargerOneRenderedAgain)
{
    const std::string jpeg = work.Posix("print.jpg");
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Document()->SetRenderResolution(CstimDoc::kPrint);
        Page(1)->GotoPage(6);
        Rendered(400, 200);
        EXPECT_DOUBLE_EQ(Output()->GetPrintImageScale(), 1.0);
        Document()->m_printScale = 2;  // 50 %
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({jpeg});
    driver.AnswerMessageBox(IDOK, SavedMessage(jpeg));
    driver.Then([&] {
        EXPECT_EQ(Output()->GetRenderCount(), 0);
        ASSERT_NE(Output()->GetPrintImage(), nullptr);
        EXPECT_EQ(Output()->GetPrintImage()->GetWidth(), 200);
        EXPECT_DOUBLE_EQ(Output()->GetPrintImageScale(), 0.5);
        Document()->m_printScale = 0;  // back to 100 %: only a render can give it
    });
    // The render finds no stitch and gives no image: nothing is written, nothing is asked.
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.Then([&] {
        EXPECT_EQ(Output()->GetRenderCount(), 1);
        EXPECT_EQ(Output()->GetPrintImage(), nullptr);
        EXPECT_EQ(CurrentPage(), 6);
        Document()->SetRenderResolution(CstimDoc::kWeb);
    });
    Finish();
    EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h %Q' '" + jpeg + "'"), "JPEG 200x100 100");
}

TEST_F(OutputPage, AMovieOfACroppedRenderPansOverItsShareOfTheCircle)
{
    const std::string movie = work.Posix("pano.mov");
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Document()->m_outputQuickTime = true;
        Page(1)->GotoPage(6);
        Rendered(1800, 200);
        Document()->m_wrapWidth = 200;
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({movie});
    driver.AnswerMessageBox(IDOK, SavedMessage(movie));
    driver.Then([] { Document()->m_outputQuickTime = false; });
    Finish();
    qtvr_test::QTVRMovie read(movie);
    ASSERT_TRUE(read.IsRead()) << read.Error();
    // The movie keeps the pan in its own sense: a pan p of the program is 180 - p there.
    const QTAtomNode sample = read.SampleAtoms(2, 0);
    const std::string pan = FindAtom(sample, "pcon")->data;
    const qtvr_test::Fields constraint(pan);
    EXPECT_FLOAT_EQ(constraint.Float(0), 180 - 162);
    EXPECT_FLOAT_EQ(constraint.Float(4), 180 + 162);
    // Nothing of the writing is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(work.PosixPath()))
        EXPECT_EQ(entry.path().filename().string().find("writing"), std::string::npos) << entry.path();
}

// A file takes the extension of what it holds, whatever name was typed: outside programs choose
// their reader by it. A name of another kind of file has its extension replaced, any other name
// gets the extension after it, and the message names the file written. A file that the mended
// name would replace is asked about, as the dialog asks about the name typed.
TEST_F(OutputPage, AFileSavedCarriesTheExtensionOfWhatItHolds)
{
    enum Kind { kJpeg, kMovie, kProject };
    struct Case {
        Kind kind;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {kMovie, "trees_web.jpg", "trees_web.mov"},
        {kMovie, "clip.MOV", "clip.MOV"},
        {kJpeg, "web.mov", "web.jpg"},
        {kJpeg, "photo.JPEG", "photo.JPEG"},
        {kJpeg, "holiday.v2", "holiday.v2.jpg"},
        {kProject, "plan.jpg", "plan.tvs"},
    };
    const std::string kept = work.Posix("kept.mov");
    std::ofstream(kept) << "the person's movie";
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Page(1)->GotoPage(6);
        Rendered(480, 120);
    });
    for (const Case& c : cases) {
        driver.Then([&c] { Document()->m_outputQuickTime = c.kind == kMovie; });
        ClickButton([&c] { return c.kind == kProject ? CstimPageSave::kExportId : CstimPageSave::kSaveId; });
        driver.AnswerFileDialog({work.Posix(c.typed)});
        driver.AnswerMessageBox(IDOK, SavedMessage(work.Posix(c.written)));
    }
    // "kept.jpg" for a movie would be "kept.mov", which is there: No keeps it, Yes replaces it.
    driver.Then([] { Document()->m_outputQuickTime = true; });
    for (int answer : {IDNO, IDYES}) {
        ClickButton([] { return CstimPageSave::kSaveId; });
        driver.AnswerFileDialog({work.Posix("kept.jpg")});
        driver.AnswerMessageBox(answer, std::string("kept.mov already exists. Do you want to replace it?"));
        if (answer == IDNO)
            driver.Then([&] { EXPECT_EQ(Contents(kept), "the person's movie"); });
    }
    driver.AnswerMessageBox(IDOK, SavedMessage(kept));
    driver.Then([] { Document()->m_outputQuickTime = false; });
    Finish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string written = work.Posix(c.written);
        if (std::string(c.typed) != c.written)
            EXPECT_FALSE(std::filesystem::exists(work.Posix(c.typed)));
        switch (c.kind) {
        case kJpeg:
            EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h' '" + written + "'"), "JPEG 480x120");
            break;
        case kMovie:
            EXPECT_EQ(test_support::RunCommand("ffprobe -v error '" + written + "' 2>&1").status, 0);
            break;
        case kProject:
            EXPECT_EQ(test_support::RunCommand("xmllint --noout '" + written + "'").status, 0);
            break;
        }
    }
    EXPECT_EQ(test_support::RunCommand("ffprobe -v error '" + kept + "' 2>&1").status, 0);
}

TEST_F(OutputPage, AFailedWriteLeavesTheOldFileAndSaysSo)
{
    const std::string jpeg = work.Posix("web.jpg");
    std::ofstream(jpeg) << "the person's old picture";
    std::optional<test_support::FileSizeLimit> fullDisk;
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Page(1)->GotoPage(6);
        Rendered(400, 200);
        fullDisk.emplace(600);  // the JPEG needs more
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({jpeg});
    driver.AnswerMessageBox(IDYES);  // replace it
    driver.AnswerMessageBox(IDOK, std::string("Error during file save."));
    driver.Then([&] {
        fullDisk.reset();
        EXPECT_EQ(CurrentPage(), 6);
    });
    Finish();
    EXPECT_EQ(Contents(jpeg), "the person's old picture");
}

TEST_F(OutputPage, WithoutARenderSaveOnlyRearms)
{
    driver.Then([&] { Page(1)->GotoPage(6); });
    // No stitch: the web render gives nothing; no dialog opens.
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.Then([&] {
        EXPECT_EQ(Output()->GetRenderCount(), 1);
        EXPECT_EQ(Output()->GetWebImage(), nullptr);
        EXPECT_TRUE(Output()->IsRunning());
        EXPECT_FALSE(Output()->IsCancelRequested());
        // What the render disabled takes its state from the document again: the print scale
        // stays off for the web.
        EXPECT_FALSE(Output()->FindMappedItem(CstimPageSave::kPrintScaleId)->IsWindowEnabled());
        EXPECT_TRUE(Output()->FindMappedItem(CstimPageSave::kQuickTimeId)->IsWindowEnabled());
        EXPECT_TRUE(Output()->FindMappedItem(CstimPageSave::kWebId)->IsWindowEnabled());
    });
    Finish();
    EXPECT_TRUE(driver.CommonDialogs().empty());
}

TEST_F(OutputPage, ExportWritesAProjectFile)
{
    const std::string project = work.Posix("pano.tvs");
    driver.Then([] { Page(1)->GotoPage(6); });
    ClickButton([] { return CstimPageSave::kExportId; });
    driver.AnswerFileDialog({project});
    driver.AnswerMessageBox(IDOK, SavedMessage(project));
    Finish();
    EXPECT_EQ(test_support::RunCommand("xmllint --noout '" + project + "'").status, 0);
}

TEST_F(OutputPage, AFullDiskKeepsTheOldMovieAndProjectFile)
{
    const std::string movie = work.Posix("pano.mov");
    const std::string project = work.Posix("pano.tvs");
    std::ofstream(movie) << "the person's old movie";
    std::ofstream(project) << "the person's old project";
    std::optional<test_support::FileSizeLimit> fullDisk;
    // The disk fills while the person confirms the replacement: the file chosen is the old one.
    auto replaceOnAFullDisk = [&](std::optional<std::string> kernelsMessage) {
        driver.Then([&] { fullDisk.emplace(100); });  // even an empty project needs more
        driver.AnswerMessageBox(IDYES);
        if (kernelsMessage)
            driver.AnswerMessageBox(IDOK, kernelsMessage);
        driver.AnswerMessageBox(IDOK, std::string("Error during file save."));
        driver.Then([&] {
            fullDisk.reset();
            EXPECT_EQ(CurrentPage(), 6);
        });
    };
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Document()->m_outputQuickTime = true;
        Page(1)->GotoPage(6);
        Rendered(1800, 200);
    });
    ClickButton([] { return CstimPageSave::kSaveId; });
    driver.AnswerFileDialog({movie});
    replaceOnAFullDisk(std::nullopt);
    ClickButton([] { return CstimPageSave::kExportId; });
    driver.AnswerFileDialog({project});
    // The project's own writer says first that it could not write there.
    replaceOnAFullDisk("pano.tvs: This file exists with Read Only attributes. Please use another file name.");
    driver.Then([&] { Document()->m_outputQuickTime = false; });
    Finish();
    EXPECT_EQ(Contents(movie), "the person's old movie");
    EXPECT_EQ(Contents(project), "the person's old project");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(work.PosixPath()))
        if (entry.path().extension() == ".mov" || entry.path().extension() == ".tvs")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"pano.mov", "pano.tvs"}));
}

// Every control of the page as a person works it, with clicks and keys: the resolution pictures,
// the quality field, slider and list, the print scale and the connection speed.
TEST_F(OutputPage, ItsControlsAreWorkedByClicks)
{
    auto check = [&](std::function<void()> expectations) { driver.Then(expectations); };
    auto combo = [](int id) { return [id] { return dynamic_cast<CtwComboBox*>(Control(id)); }; };
    auto speeds = [] {
        for (const auto& [id, child] : *Page(6)->GetChildren())
            if (child->GetDataId() == CstimDoc::kBandwidthId)
                return dynamic_cast<CtwComboBox*>(child);
        return static_cast<CtwComboBox*>(nullptr);
    };
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Page(1)->GotoPage(6);
        Rendered(400, 200);
        Document()->SetRenderedImage(Output()->GetWebImage());  // the speeds need an estimate
    });
    ClickAt([] { return Control(CstimPageSave::kPrintId); }, Centre);
    check([&] { EXPECT_EQ(Document()->GetRenderResolution(), CstimDoc::kPrint); });
    Choose(combo(CstimPageSave::kPrintScaleId), 2);
    check([&] { EXPECT_EQ(Document()->m_printScale, 2); });  // 50 %
    ClickAt([] { return Control(CstimPageSave::kWebId); }, Centre);
    check([&] { EXPECT_EQ(Document()->GetRenderResolution(), CstimDoc::kWeb); });

    // The quality field holds tenths from 0 to 10.
    ClickAt([] { return Control(CstimPageSave::kQualityEditId); }, [](CtwWidget*) { return POINT{6, 6}; });
    driver.Then([&] { driver.PressKey(VK_PRIOR); });  // Page Up: the top of the field's range
    check([&] { EXPECT_EQ(Document()->m_jpegQuality, 100); });
    driver.Then([&] { driver.PressKey(VK_NEXT); });  // Page Down: its bottom
    check([&] { EXPECT_EQ(Document()->m_jpegQuality, 0); });
    Choose(combo(CstimPageSave::kQualityLevelId), 2);  // "High"
    check([&] { EXPECT_EQ(Document()->m_jpegQuality, 70); });
    // On the slider's track left of the thumb: a page down.
    ClickAt([] { return Control(CstimPageSave::kQualitySliderId); },
            [](CtwWidget* slider) { return POINT{3, Centre(slider).y}; });
    check([&] {
        EXPECT_LT(Document()->m_jpegQuality, 70);
        EXPECT_GE(Document()->m_jpegQuality, 0);
    });
    Choose(speeds, 3);
    check([&] { EXPECT_EQ(Document()->m_bandwidth, 512); });
    Finish();
}

// Print mode shows the quality at its print value, 10 "Maximum", on controls drawn disabled: what
// they show is not the person's choice, and leaving print mode, by the mouse or by the keys, gives
// back the web quality chosen before, even when they handed their print value to the document
// meanwhile (as the group's fields are handed when the focus leaves it).
TEST_F(OutputPage, LeavingPrintModeGivesBackTheWebQuality)
{
    auto key = [this](int virtualKey) { driver.Then([this, virtualKey] { driver.PressKey(virtualKey); }); };
    auto focus = [this](int id) { driver.Then([id] { ASSERT_TRUE(Control(id)->TakeTabFocus()) << id; }); };
    auto scale = [] { return dynamic_cast<CtwComboBox*>(Control(CstimPageSave::kPrintScaleId)); };
    // Each field of the quality commits what it shows.
    const auto commitShown = [this] {
        driver.Then([] {
            for (int id : {CstimPageSave::kQualityEditId, CstimPageSave::kQualityLevelId, CstimPageSave::kQualitySliderId})
                Control(id)->CommitValue();
        });
    };
    struct Road {
        const char* what;
        std::function<void()> toPrint, chooseScale, toWeb;
    };
    const Road roads[] = {
        {"by the mouse", [&] { ClickAt([] { return Control(CstimPageSave::kPrintId); }, Centre); },
         [&] { Choose(scale, 2); }, [&] { ClickAt([] { return Control(CstimPageSave::kWebId); }, Centre); }},
        {"by the keys",
         [&] {
             focus(CstimPageSave::kPrintId);
             key(VK_SPACE);
         },
         [&] {
             focus(CstimPageSave::kPrintScaleId);
             key(VK_DOWN);
             key(VK_DOWN);
         },
         [&] {
             focus(CstimPageSave::kWebId);
             key(VK_SPACE);
         }},
    };
    driver.Then([&] {
        Document()->m_autoCrop = false;
        Page(1)->GotoPage(6);
        Rendered(400, 200);
    });
    for (const Road& road : roads)
        for (bool committed : {false, true}) {
            driver.Then([] {
                SetQuality(20);  // "Low"
                Document()->m_printScale = 0;
            });
            road.toPrint();
            driver.Then([] {
                ASSERT_EQ(Document()->GetRenderResolution(), CstimDoc::kPrint);
                EXPECT_EQ(Control(CstimPageSave::kQualityEditId)->GetText().ToStdString(), "10");
            });
            if (committed)
                commitShown();
            road.chooseScale();
            road.toWeb();
            driver.Then([&road, committed] {
                SCOPED_TRACE(std::string(road.what) + (committed ? ", print values committed" : ""));
                EXPECT_EQ(Document()->GetRenderResolution(), CstimDoc::kWeb);
                EXPECT_EQ(Document()->m_printScale, 2);
                EXPECT_EQ(Document()->m_jpegQuality, 20);
                EXPECT_EQ(Control(CstimPageSave::kQualityEditId)->GetText().ToStdString(), "2");
            });
        }
    Finish();
}

// The page's own controls at the wizard's fonts: each lies inside the page, beside the others,
// and shows its whole text; and no picture shows its magenta, which stands for transparent.
TEST_F(OutputPage, ItsTextsFitAndItsPicturesHaveNoMagenta)
{
    driver.Then([&] {
        Page(1)->GotoPage(6);
        CstimPage* page = Page(6);
        const CtvSize pageSize = page->GetClientSize();
        std::vector<std::pair<CtvRect, std::string>> placed;
        for (const auto& [id, child] : *page->GetChildren()) {
            if (!child->IsShown() || child->IsScrollBarChild())
                continue;
            CtvRect rect;
            child->GetRectInParent(rect);
            const std::string what = std::to_string(id) + " \"" + child->GetText().ToStdString() + "\"";
            EXPECT_GE(rect.left, 0) << what;
            EXPECT_LE(rect.right, pageSize.width) << what;
            if (rect.top < CstimPageLayout::Get().contentTop)
                continue;  // the banner and the title's band, across the page
            for (const auto& [other, otherWhat] : placed)
                EXPECT_FALSE(rect.left < other.right && other.left < rect.right && rect.top < other.bottom &&
                             other.top < rect.bottom)
                    << what << " lies over " << otherWhat;
            placed.emplace_back(rect, what);
            // Flowing texts are checked below; fitted check boxes hold their text; pictures have none.
            if (dynamic_cast<CtwExtendedStatic*>(child) || dynamic_cast<CtwCheckBox*>(child) || child->GetText().IsEmpty())
                continue;
            CtvSize text;
            child->MeasureText(text);
            CtvRect client;
            child->GetClientRect(client);
            EXPECT_LE(text.width, client.Width()) << what;
        }
        // The refresh hint flows on its lines and ends within its place.
        auto* hint = dynamic_cast<CtwExtendedStatic*>(page->FindMappedItem(CstimPageSave::kRefreshTextId));
        ASSERT_NE(hint, nullptr);
        CtvRect hintClient;
        hint->GetClientRect(hintClient);
        EXPECT_LE(hint->GetScrollExtent().height, hintClient.Height());

        const win::Surface shown = driver.Capture(page->GetSafeHwnd());
        int magenta = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                const uint32_t p = shown.Row(y)[x];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                magenta += r > 120 && b > 120 && g < r - 60 && g < b - 60;
            }
        EXPECT_EQ(magenta, 0) << "pinkish pixels on the output page";
    });
    Finish();
}

// Print mode leaves the quality and the estimate unused: the slider, its two labels and the
// refresh picture are drawn as disabled controls are, as the quality's field and list are, and
// drawn as before once the web is chosen again.
TEST_F(OutputPage, WhatPrintModeLeavesUnusedLooksDisabled)
{
    const auto labelled = [](const char* text) -> CtwWidget* {
        for (const auto& [id, child] : *Page(6)->GetChildren())
            if (child->GetText().ToStdString() == text)
                return child;
        return nullptr;
    };
    struct Control {
        const char* what;
        std::function<CtwWidget*()> widget;
    };
    const Control controls[] = {
        {"the slider", [] { return OutputPage::Control(CstimPageSave::kQualitySliderId); }},
        {"\"small file\"", [&] { return labelled("small file"); }},
        {"\"large file\"", [&] { return labelled("large file"); }},
        {"the refresh picture", [] { return OutputPage::Control(CstimPageSave::kRefreshId); }},
    };
    const auto pixels = [](const win::Surface& picture) {
        std::vector<uint32_t> out;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                out.push_back(picture.Row(y)[x] & 0xFFFFFF);
        return out;
    };
    // The blue of the refresh picture, which a disabled one has not.
    const auto blue = [](const win::Surface& picture) {
        int count = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const uint32_t p = picture.Row(y)[x];
                count += (p & 0xFF) > ((p >> 16) & 0xFF) + 60;
            }
        return count;
    };
    driver.Then([&] {
        Page(1)->GotoPage(6);
        SetQuality(100);  // the slider's thumb where print puts it
        std::vector<std::vector<uint32_t>> web;
        for (const Control& c : controls) {
            ASSERT_NE(c.widget(), nullptr) << c.what;
            web.push_back(pixels(driver.Capture(c.widget()->GetSafeHwnd())));
        }
        ChooseResolution(CstimDoc::kPrint);
        for (size_t i = 0; i < std::size(controls); ++i) {
            CtwWidget* widget = controls[i].widget();
            EXPECT_FALSE(widget->IsWindowEnabled()) << controls[i].what;
            const win::Surface print = driver.Capture(widget->GetSafeHwnd());
            EXPECT_NE(pixels(print), web[i]) << controls[i].what << " looks the same in print mode";
            if (widget->GetId() == CstimPageSave::kRefreshId)
                EXPECT_EQ(blue(print), 0) << "the refresh picture keeps its colour in print mode";
        }
        ChooseResolution(CstimDoc::kWeb);
        for (size_t i = 0; i < std::size(controls); ++i) {
            EXPECT_TRUE(controls[i].widget()->IsWindowEnabled()) << controls[i].what;
            EXPECT_EQ(pixels(driver.Capture(controls[i].widget()->GetSafeHwnd())), web[i]) << controls[i].what;
        }
    });
    Finish();
}

// The lists of choices drop down whole, without a scroll bar for rows they do not have.
TEST_F(OutputPage, ItsListsDropDownWithoutAScrollBar)
{
    driver.Then([] { Page(1)->GotoPage(6); });
    for (int id : {CstimPageSave::kPrintScaleId, CstimPageSave::kQualityLevelId}) {
        // The print scales are in use for print only.
        driver.Then([id] { ChooseResolution(id == CstimPageSave::kPrintScaleId ? CstimDoc::kPrint : CstimDoc::kWeb); });
        ClickAt([id] { return Control(id); }, [](CtwWidget*) { return POINT{10, 10}; });
        driver.Then([id] {
            auto* combo = dynamic_cast<CtwComboBox*>(Control(id));
            ASSERT_TRUE(combo->IsDroppedDown()) << id;
            EXPECT_FALSE(combo->GetList()->HasScrollBar(CtwWidget::kVerticalBar)) << id;
            EXPECT_GE(combo->GetList()->GetClientSize().height, combo->GetCount() * combo->GetList()->GetRowHeight() - 1)
                << id;
            combo->GetList()->ClosePopup();
        });
    }
    driver.Then([] { ChooseResolution(CstimDoc::kWeb); });
    Finish();
}

TEST_F(OutputPage, ItsButtonsShowAgainOnceARenderEnds)
{
    // The estimate's question closes and a render runs with its progress bar, then ends: Save,
    // Export and New are drawn as they were before.
    auto rectOf = [](int id) {
        RECT r{}, wizard{};
        GetWindowRect(PageButton(6, id), &r);
        GetWindowRect(Wizard()->GetSafeHwnd(), &wizard);
        return RECT{r.left - wizard.left, r.top - wizard.top, r.right - wizard.left, r.bottom - wizard.top};
    };
    auto pixels = [](const win::Surface& picture, const RECT& r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            out.insert(out.end(), picture.Row(y) + r.left, picture.Row(y) + r.right);
        return out;
    };
    const int buttons[] = {CstimPageSave::kSaveId, CstimPageSave::kExportId, CstimPageSave::kNewId};
    std::vector<std::vector<uint32_t>> before;
    driver.Then([&] {
        Page(1)->GotoPage(6);
        const win::Surface shown = driver.Capture(Wizard()->GetSafeHwnd());
        for (int id : buttons)
            before.push_back(pixels(shown, rectOf(id)));
    });
    ClickButton([] { return CstimPageSave::kRefreshId; });
    driver.AnswerMessageBox(IDYES);
    driver.Then([&] {
        EXPECT_EQ(Output()->GetRenderCount(), 1);
        const win::Surface shown = driver.Capture(Wizard()->GetSafeHwnd());
        for (size_t i = 0; i < std::size(buttons); ++i)
            EXPECT_TRUE(pixels(shown, rectOf(buttons[i])) == before[i]) << "button " << buttons[i] << " not drawn again";
    });
    Finish();
}

TEST_F(OutputPage, ThePicturesOfItsButtonsShow)
{
    driver.Then([&] {
        Page(1)->GotoPage(6);
        // Whole pictures: the refresh button's 20 x 20, the resolutions' 64 x 48.
        struct Case {
            int id, width, height;
        };
        const Case cases[] = {{CstimPageSave::kRefreshId, 20, 20},
                              {CstimPageSave::kWebId, 64, 48},
                              {CstimPageSave::kPrintId, 64, 48}};
        for (const Case& c : cases) {
            bool pictured = false;
            for (const win::DrawingRecord& record : RecordPaint(Page(6)->FindMappedItem(c.id)))
                pictured = pictured || (record.call.find("Blt") != std::string::npos && record.arguments.size() >= 4 &&
                                        record.arguments[2] == c.width && record.arguments[3] == c.height);
            EXPECT_TRUE(pictured) << c.id;
        }
        ASSERT_TRUE(win::SavePng(driver.Capture(Wizard()->GetSafeHwnd()),
                                 test_support::OutputPath("orbisnap-output-page.png")));
    });
    Finish();
}

// The crop and the sharpening of a rendered panorama, a render's last steps, ask whether to go on
// as they go (before the crop and between the bands of the sharpening), so that a Cancel is heard
// during them; a stop at any of those questions gives no picture.
TEST(RenderedPanorama, CropAndSharpenAsksAsItGoesAndAStopGivesNoPicture)
{
    class Countdown : public CtvComputationProgress_Itf {
    public:
        explicit Countdown(int answers) : m_answers(answers) {}
        bool Continue() override
        {
            ++asked;
            return m_answers < 0 || asked <= m_answers;
        }
        void Advance(int) override {}
        void BeginPhase(int) override {}
        void EndPhase() override {}
        int asked = 0;

    private:
        int m_answers;  // how many questions it answers with "go on"; negative: all
    };
    // A panorama of two bands of the sharpening, covered but for a margin the crop takes off.
    CtvImageT<CtvColor> image(400, 1000, true);
    CtvImageT<CtvGrayT<unsigned char>> mask(400, 1000, true);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 400; ++x) {
            image.Row(y)[x] = CtvColor(x % 256, y % 256, (x * y) % 256);
            mask.Row(y)[x].value = y >= 20 && y < 980 ? 255 : 0;
        }
    int cropped = 0;
    double factorX = 0, factorY = 0;
    const std::unique_ptr<CtvImage> plain(CropAndSharpen(image, &mask, true, cropped, factorX, factorY));
    ASSERT_NE(plain, nullptr);
    Countdown always(-1);
    const std::unique_ptr<CtvImage> asked(CropAndSharpen(image, &mask, true, cropped, factorX, factorY, &always));
    ASSERT_NE(asked, nullptr);
    // Before the crop, during it (once for each shape it tries), after it and after each band.
    EXPECT_EQ(always.asked, 1 + 3 + 1 + 2);
    ASSERT_EQ(asked->GetWidth(), plain->GetWidth());
    ASSERT_EQ(asked->GetHeight(), plain->GetHeight());
    for (int y = 0; y < plain->GetHeight(); ++y)
        ASSERT_TRUE(std::equal(static_cast<CtvImageT<CtvColor>&>(*plain).Row(y),
                               static_cast<CtvImageT<CtvColor>&>(*plain).Row(y) + plain->GetWidth(),
                               static_cast<CtvImageT<CtvColor>&>(*asked).Row(y),
                               [](const CtvColor& a, const CtvColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }))
            << "row " << y;
    for (int goOn = 0; goOn < always.asked; ++goOn) {
        Countdown stop(goOn);
        EXPECT_EQ(std::unique_ptr<CtvImage>(CropAndSharpen(image, &mask, true, cropped, factorX, factorY, &stop)), nullptr)
            << "stopped at question " << goOn + 1;
    }
}

}  // namespace
}  // namespace wizard_test
