// The load pages: the order of loaded images and the start folder, turning, the hidden key
// sequence, the buttons, and the arrangement of the mosaic grid.
#include "WizardFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimImageSlot.h"
#include "app/CstimImageStrip.h"
#include "app/CstimPageLayout.h"
#include "app/CstimPageLoadMonoBand.h"
#include "app/CstimPageLoadMultiBand.h"
#include "app/CstimToolSelect.h"
#include "app/RegistrySettings.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "framework/CtqImageBrowser.h"
#include "framework/CtvToolEvent.h"
#include "image/CtvImage.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtvThumbnail.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinCommonDialogs.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

using Grid = CstimPageLoadMultiBand::Grid;

// Shared ground for the load page tests. A test queues its steps and answers with the driver
// before anything runs; Run then starts the wizard, which plays them in order. Locals captured by
// reference therefore have to live until Run returns, and values the steps collect can be checked
// after it. An ASSERT_ inside a step ends that step alone: the steps queued behind it still run.
class LoadPages : public WizardFixture {
protected:
    // Drive roots are set through free functions and not through an object of the test, so they
    // are cleared before and after it: a letter mapped by one test would change the start folder
    // another one finds.
    LoadPages() { win::ClearDriveRoots(); }
    ~LoadPages() override { win::ClearDriveRoots(); }

    // Has to be the last queueing call of a test: it adds the way back to the first page and the
    // quitting behind the test's own steps, then InitInstance plays the whole script. ScriptDone
    // afterwards catches steps or answers left over, such as an answer to a message box that did
    // not come.
    void Run()
    {
        // The current page is looked up when the step runs, not when it is queued, so a test may
        // end on whichever load page it likes.
        driver.Then([] { Page(CurrentPage())->GotoFirstPage(); });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
    // Draws a small picture with ImageMagick's convert and returns its POSIX path. The load
    // functions take Windows paths, so callers convert it. A failed command is reported with
    // EXPECT_, since ASSERT_ cannot be used in a function that returns a value; the path comes
    // back all the same.
    std::string MakeImage(const std::string& name)
    {
        const std::string path = work.Posix(name);
        const std::string command = "convert -size 64x48 gradient:red-blue '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    static CstkKernel& Kernel() { return CstimApp::GetDocument()->GetKernel(); }
    // The shots' image files' names, in id order.
    static std::vector<std::string> ShotFiles()
    {
        std::vector<std::string> names;
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next()) {
            const std::string file = shots.Get()->GetImageFile().ToStdString();
            // Cuts after the last backslash, as the kernel keeps Windows paths. Without a
            // backslash find_last_of gives npos, npos + 1 wraps to 0 and the whole text is kept.
            names.push_back(file.substr(file.find_last_of('\\') + 1));
        }
        return names;
    }
    // Walks the database just as ShotFiles does, so index n of both lists means the same shot:
    // after loading a.jpg and b.jpg, ShotIds()[0] belongs to a.jpg.
    static std::vector<int> ShotIds()
    {
        std::vector<int> ids;
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            ids.push_back(shots.GetId());
        return ids;
    }
    // Asks the button's window itself, so what is tested is what a click would meet.
    static bool Enabled(int page, int id) { return ::IsWindowEnabled(PageButton(page, id)) != FALSE; }
    // The page has to be a load page, 2 or 3: the result of the cast is used without a check.
    static CstimImageStrip* Strip(int page) { return dynamic_cast<CstimPageLoad*>(Page(page))->GetStrip(); }
    // Gives null when page 3 is not the mosaic page, so it can also be used to test that.
    static CstimPageLoadMultiBand* Mosaic() { return dynamic_cast<CstimPageLoadMultiBand*>(Page(3)); }
    static CstimToolSelect* SelectTool()
    {
        return dynamic_cast<CstimToolSelect*>(
            CstimApp::GetDocument()->GetToolController().FindTool(typeid(CstimToolSelect)));
    }
    // The place of a child of a page, in the page's client coordinates, as "left,top,right,bottom".
    static std::string PlaceOf(int page, CtwWidget* child)
    {
        // GetWindowRect answers in screen coordinates, so both corners are mapped to the page's
        // client area; the wizard's own place on the screen drops out. As one text, a failed
        // comparison prints all four edges at once.
        RECT rect;
        ::GetWindowRect(child->m_hWnd, &rect);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ::MapWindowPoints(nullptr, Page(page)->m_hWnd, corners, 2);
        return Corners(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    static std::string Corners(int left, int top, int right, int bottom)
    {
        return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
               std::to_string(bottom);
    }
    // The shots' thumbnails in the strip from left to right, then top to bottom, by file name.
    static std::vector<std::string> StripOrder(int page)
    {
        // The key is (top, left), in this order, so that sorting goes row by row: a thumbnail at
        // top 0, left 200 comes before one at top 100, left 0. Thumbnails count as one row when
        // their tops are equal.
        std::vector<std::pair<std::pair<int, int>, std::string>> placed;
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next()) {
            CtvRect rect;
            // A shot for which the strip gives no rectangle is left out, so the list holds what
            // the strip lays out and not what the database holds.
            if (!Strip(page)->GetThumbnailRect(shots.GetId(), rect))
                continue;
            const std::string file = shots.Get()->GetImageFile().ToStdString();
            placed.push_back({{rect.top, rect.left}, file.substr(file.find_last_of('\\') + 1)});
        }
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> names;
        for (const auto& entry : placed)
            names.push_back(entry.second);
        return names;
    }
    // Photographs of the test views, as Windows paths.
    static std::vector<CtvString> Views(std::initializer_list<const char*> names)
    {
        // SUITE_TEST_SOURCE_DIR has to be set, as a std::string cannot be made from the null
        // pointer getenv returns otherwise.
        std::vector<CtvString> paths;
        for (const char* name : names)
            paths.emplace_back(win::ToWindowsPath(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) +
                                                  "/testdata/orbisnap/views/" + name)
                                   .c_str());
        return paths;
    }
};

int CountPictures(const std::vector<win::DrawingRecord>& records)
{
    int pictures = 0;
    // Picture drawing is told by the name of the GDI call: BitBlt and StretchBlt contain "Blt",
    // StretchDIBits and SetDIBitsToDevice contain "DIBits". The condition is a bool, so a record
    // adds 1 at most.
    for (const win::DrawingRecord& record : records)
        pictures += record.call.find("Blt") != std::string::npos || record.call.find("DIBits") != std::string::npos;
    return pictures;
}

TEST_F(LoadPages, ChosenImagesLoadInPathOrderAndRememberTheirFolder)
{
    // Chosen in the order c, a, b, so that the sorted result cannot come from the order of the
    // choice.
    const std::vector<std::string> files = {MakeImage("c.jpg"), MakeImage("a.jpg"), MakeImage("b.jpg")};
    // Not among the chosen files: it must not turn up in the first load and is used by the second
    // one further down.
    MakeImage("ab.jpg");
    driver.Then([] { Page(1)->GotoPage(2); });
    ClickButton([] { return CstimPageLoad::kAddId; });
    driver.AnswerFileDialog(files);
    driver.Then([&] {
        EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
        std::string folder;
        // The registry holds a Windows path; it is turned back into a POSIX one to be compared
        // with the test's folder.
        ASSERT_TRUE(win::ToPosixPath(ReadRegistryString(RegistryValue::kPreviousImagePath, "").ToStdString(), folder));
        EXPECT_EQ(std::filesystem::path(folder), std::filesystem::path(work.Posix("")));
        // The next Add opens there.
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), ReadRegistryString(RegistryValue::kPreviousImagePath, ""));
        // The strip shows them in that order.
        EXPECT_EQ(StripOrder(2), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
        // Sorting is by the whole path, the shorter prefix first, and stable.
        dynamic_cast<CstimPageLoad*>(Page(2))->LoadFiles(
            {CtvString(win::ToWindowsPath(work.Posix("ab.jpg"))), CtvString(win::ToWindowsPath(work.Posix("a.jpg")))});
        // Sorting covers the files of one load and not the whole project: a.jpg and ab.jpg come
        // behind the c.jpg loaded before. In character order '.' stands before 'b', hence a.jpg
        // first. A file loaded again becomes a second shot.
        EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "a.jpg", "ab.jpg"}));
    });
    Run();
    // The image browser: several files, its panel with the preview always on.
    ASSERT_FALSE(driver.CommonDialogs().empty());
    // The driver keeps the records of the dialogs after the wizard has ended, so the browser can
    // be examined here.
    const win::CommonDialogRecord& browser = driver.CommonDialogs()[0];
    EXPECT_EQ(browser.title, "Load Images");
    EXPECT_TRUE(browser.flags & OFN_ALLOWMULTISELECT);
    EXPECT_TRUE(browser.flags & OFN_ENABLETEMPLATE);
    ASSERT_FALSE(browser.filters.empty());
    EXPECT_EQ(browser.filters[0].first, "All supported image formats");
    EXPECT_TRUE(CtqImageBrowser::GetShowInfoAndPreview());
}

TEST_F(LoadPages, WithoutAStoredFolderTheFirstCameraCardOrElseDriveC)
{
    // Two folders stand in for drives: one with a DCIM folder, as camera cards have, and one
    // without.
    win::TemporaryFolder card;
    std::filesystem::create_directory(card.Posix("DCIM"));
    win::TemporaryFolder plain;
    driver.Then([&] {
        // A stored folder would win over the search of the drives, so it has to go first.
        DeleteRegistryValue(RegistryValue::kPreviousImagePath);
        ASSERT_TRUE(win::SetDriveRoot('C', plain.PosixPath()));
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), CtvString("C:\\"));
        ASSERT_TRUE(win::SetDriveRoot('D', card.PosixPath()));  // below E: is never looked at
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), CtvString("C:\\"));
        // The first letter from E: on whose root has a DCIM folder wins over C:, and the DCIM
        // folder itself becomes the start folder. The mapping stays in place for the Add clicked
        // in the next step.
        ASSERT_TRUE(win::SetDriveRoot('F', card.PosixPath()));
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), CtvString("F:\\DCIM\\"));
        Page(1)->GotoPage(2);
    });
    // The browser opens there.
    ClickButton([] { return CstimPageLoad::kAddId; });
    driver.CancelCommonDialog();
    driver.Then([&] { win::SetDriveRoot('F', ""); });
    ClickButton([] { return CstimPageLoad::kAddId; });
    driver.CancelCommonDialog();
    Run();
    // The first dialog opened in the card's DCIM folder through F:, the second, after F: was
    // changed, in the root of C:. Comparing with equivalent asks whether it is the same folder,
    // however the path is spelled.
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_TRUE(std::filesystem::equivalent(driver.CommonDialogs()[0].initialFolder, card.Posix("DCIM")));
    EXPECT_TRUE(std::filesystem::equivalent(driver.CommonDialogs()[1].initialFolder, plain.PosixPath()));
}

TEST_F(LoadPages, RotateTurnsFreeShotsAQuarterAtATimeButNeverSlottedOnes)
{
    const std::vector<std::string> files = {MakeImage("a.jpg"), MakeImage("b.jpg")};
    driver.Then([&] {
        // The project type has to be set before GotoLoadPage, which goes by it: a flat mosaic
        // leads to page 3.
        CstimApp::GetDocument()->m_projectType = CstimDoc::kFlatMosaic;
        Page(1)->GotoLoadPage();
        ASSERT_EQ(CurrentPage(), 3);
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        page->LoadFiles({CtvString(win::ToWindowsPath(files[0])), CtvString(win::ToWindowsPath(files[1]))});
        const std::vector<int> ids = ShotIds();
        ASSERT_EQ(ids.size(), 2u);
        page->UpdateButtons();
        EXPECT_TRUE(Enabled(3, CstimPageLoad::kRotateId));
        // Placing a shot marks it in the database as being in a slot; Rotate works on the shots
        // without that mark and stays enabled while one is left.
        page->GetSlot(0, 0)->SetShot(ids[0]);
        EXPECT_TRUE(Kernel().GetDatabase().FindShot(ids[0])->IsInSlot());
        EXPECT_TRUE(Enabled(3, CstimPageLoad::kRotateId));  // one image is still outside
    });
    // Filled by the steps while Run plays them and compared after it.
    std::vector<int> codes;
    for (int i = 0; i < 4; ++i) {
        ClickButton([] { return CstimPageLoad::kRotateId; });
        // The loop has long ended when these steps run, so they must not use its counter; the
        // order of the collected codes tells the turns apart.
        driver.Then([&] {
            const std::vector<int> ids = ShotIds();
            // The slotted shot keeps orientation 0 through all four clicks, while the free one
            // turns.
            EXPECT_EQ(Kernel().GetDatabase().FindShot(ids[0])->GetOrientation(), 0);
            codes.push_back(Kernel().GetDatabase().FindShot(ids[1])->GetOrientation());
        });
    }
    driver.Then([&] {
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        page->GetSlot(1, 0)->SetShot(ShotIds()[1]);
        EXPECT_FALSE(Enabled(3, CstimPageLoad::kRotateId));  // every shot placed
        // Clearing the slot takes the mark off the shot again, which makes it free to be turned.
        page->GetSlot(1, 0)->ClearSlot();
        EXPECT_FALSE(Kernel().GetDatabase().FindShot(ShotIds()[1])->IsInSlot());
        // The document goes back to a panorama before Run's closing steps lead to the first page
        // and quit.
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
    });
    Run();
    // The codes do not count the turns: a quarter turn each goes from 0 to 1, 3, 2 and back to 0,
    // so four clicks bring the shot round.
    EXPECT_EQ(codes, (std::vector<int>{1, 3, 2, 0}));
}

TEST_F(LoadPages, ShiftTazmOpensThePreferencesAndNothingElseDoes)
{
    int opened = 0;
    // The key-ups as the page's tool receives them, with or without Shift held.
    auto type = [](const char* letters, bool shift) {
        // Calls the page's handler directly, without key messages. VkKeyScanA gives the virtual
        // key in its low byte and the Shift state in its high byte; the mask drops the latter, so
        // 't' and 'T' send the same key and the `shift` argument alone decides whether Shift is
        // held.
        for (const char* c = letters; *c; ++c) {
            CtvToolEvent event(Page(2), shift ? CtvToolEvent::kShift : 0, ::VkKeyScanA(*c) & 0xFF, CtvPoint(0, 0));
            dynamic_cast<CstimPageLoad*>(Page(2))->OnKeyUp(event);
        }
    };
    driver.Then([&] {
        Page(1)->GotoPage(2);
        type("tazm", false);
        EXPECT_EQ(CstimPageLoad::GetKeyCounter(), 0);
        type("taz", true);
        EXPECT_EQ(CstimPageLoad::GetKeyCounter(), 3);
        // After "taz" the counter stands at 3. The x sets it back to 0, and the m that follows
        // does not count, as the sequence starts with t.
        type("xm", true);  // a wrong letter starts over
        EXPECT_EQ(CstimPageLoad::GetKeyCounter(), 0);
        type("TAZ", true);  // letters whatever their case
        // The fourth letter completes the sequence and brings up the dialog, which the next step
        // looks for by its title.
        type("m", true);
    });
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel(nullptr, "Preferences");
        ASSERT_NE(dialog, nullptr);
        // Shows after Run that this step got past its ASSERT_ and really found the dialog.
        ++opened;
        driver.Click(::GetDlgItem(dialog, IDCANCEL));
    });
    // Once the dialog is closed, the sequence has to be typed from its start to open it again.
    driver.Then([&] { EXPECT_EQ(CstimPageLoad::GetKeyCounter(), 0); });
    Run();
    EXPECT_EQ(opened, 1);
}

TEST_F(LoadPages, ProcessNeedsTwoImages)
{
    const std::string a = MakeImage("a.jpg"), b = MakeImage("b.jpg");
    driver.Then([&] {
        Page(1)->GotoPage(2);
        auto* page = dynamic_cast<CstimPageLoad*>(Page(2));
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kProcessId));
        page->LoadFiles({CtvString(win::ToWindowsPath(a))});
        // The files are loaded by a direct call and not through the Add button, so the buttons are
        // brought up to date here before they are read.
        page->UpdateButtons();
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kProcessId));
        // Remove depends on a selection in the strip, not on there being images, and nothing is
        // selected yet.
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kRemoveId));
        page->LoadFiles({CtvString(win::ToWindowsPath(b))});
        page->UpdateButtons();
        EXPECT_TRUE(Enabled(2, CstimPageLoad::kProcessId));
        // For a panorama the shots make one row, with as many columns as there are shots. No
        // centre is fixed (-1) and no links are given, unlike on the mosaic page, which derives
        // both from its slots.
        ASSERT_TRUE(page->PrepareStitch());
        EXPECT_EQ(CstimApp::GetDocument()->m_columns, 2);
        EXPECT_EQ(CstimApp::GetDocument()->m_rows, 1);
        EXPECT_EQ(CstimApp::GetDocument()->m_centreShot1, -1);
        EXPECT_TRUE(page->GetLinks().empty());
    });
    ClickButton([] { return CstimPageLoad::kResetId; });
    driver.AnswerMessageBox(IDYES, std::string("Are you sure you want to reset the project?"));
    driver.Then([&] {
        // Reset empties the project but stays on the load page.
        EXPECT_TRUE(ShotIds().empty());
        EXPECT_EQ(CurrentPage(), 2);
    });
    Run();
}

TEST_F(LoadPages, EachPageLaysOutItsStripAndSetsItsToolWhenShown)
{
    driver.Then([&] {
        const CstimPageLayout& layout = CstimPageLayout::Get();
        // The panorama page: a row of thumbnails of their own widths, not dragged.
        Page(1)->GotoPage(2);
        CstimImageStrip* row = Strip(2);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Page(2)->FindMappedItem(CstimPageLoad::kStripId), row);
        // The strip takes the content area's full width and leaves 23 + 4 = 27 pixels free below
        // it.
        EXPECT_EQ(PlaceOf(2, row), Corners(layout.contentLeft, layout.contentTop, layout.contentLeft + layout.contentWidth,
                                           layout.contentTop + layout.contentHeight - 23 - 4));
        EXPECT_FALSE(row->HidesPlaced());
        EXPECT_TRUE(row->IsNaturalSize());
        EXPECT_FALSE(SelectTool()->GetAllowDrag());
        EXPECT_EQ(GetPreferencesKernel().GetPreferences().GetThumbnailSize(), 96);
        dynamic_cast<CstimPageLoad*>(Page(2))->LoadFiles(Views({"view01.jpg", "view02.jpg"}));
        // The preference reaches the pictures: the thumbnails made from these photographs are 96
        // pixels wide.
        for (int id : ShotIds())
            EXPECT_EQ(row->GetThumbnail(id)->GetImage()->GetWidth(), 96);

        // The mosaic page: nine slots by column and row, an upright strip of square cells that
        // hides placed shots, thumbnails dragged into the slots.
        CstimApp::GetDocument()->m_projectType = CstimDoc::kFlatMosaic;
        // The same call that led to page 2 for a panorama leads to page 3 now; the shots loaded
        // before stay in the document.
        Page(2)->GotoLoadPage();
        ASSERT_EQ(CurrentPage(), 3);
        CstimImageStrip* column = Strip(3);
        ASSERT_NE(column, nullptr);
        EXPECT_TRUE(column->HidesPlaced());
        EXPECT_FALSE(column->IsNaturalSize());
        EXPECT_TRUE(SelectTool()->GetAllowDrag());
        // Three slots and two gaps of 2 take 3w + 4 pixels, at most contentWidth - 222; downwards
        // 3h + 4, at most contentHeight - 27. The division drops up to 2 pixels, so later
        // expectations are built from w and h and not from the content size.
        const int w = (layout.contentWidth - 226) / 3, h = (layout.contentHeight - 23 - 8) / 3;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                CstimImageSlot* slot = Mosaic()->GetSlot(c, r);
                ASSERT_NE(slot, nullptr);
                // The slots' ids run row by row, though GetSlot takes the column first: (0,0) is
                // 2009, (2,0) is 2011, (0,1) is 2012 and (2,2) is 2017.
                EXPECT_EQ(Page(3)->FindMappedItem(2009 + c + 3 * r), slot);
                const int left = layout.contentLeft + c * (w + 2), top = layout.contentTop + r * (h + 2);
                EXPECT_EQ(PlaceOf(3, slot), Corners(left, top, left + w, top + h)) << c << ", " << r;
            }
        // A column beyond the third gives null, not a neighbouring slot.
        EXPECT_EQ(Mosaic()->GetSlot(3, 0), nullptr);
        // The strip is 218 wide, ends 4 before the page's right edge and is 3h + 4 high, so that
        // its bottom is level with that of the lowest slots.
        EXPECT_EQ(PlaceOf(3, column), Corners(layout.pageWidth - 218 - 4, layout.contentTop, layout.pageWidth - 4,
                                              layout.contentTop + 3 * h + 4));
        // One thumbnail across the strip beside its scroll bar; the shots loaded on the other
        // page are shown at that size too.
        CtvRect client;
        column->GetClientRect(client);
        // Read again, since showing the mosaic page has replaced the 96 of the panorama page with
        // a size that fits its strip.
        const int edge = GetPreferencesKernel().GetPreferences().GetThumbnailSize();
        EXPECT_EQ(edge, client.Width() - 2 * column->GetMargin() - 13);
        for (int id : ShotIds())
            EXPECT_EQ(column->GetThumbnail(id)->GetImage()->GetWidth(), edge);
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
    });
    Run();
}

TEST_F(LoadPages, TheStripBringsTheFirstLoadedFileIntoView)
{
    driver.Then([&] {
        Page(1)->GotoPage(2);
        auto* page = dynamic_cast<CstimPageLoad*>(Page(2));
        const auto all = Views({"view01.jpg", "view02.jpg", "view03.jpg", "view04.jpg", "view05.jpg", "view06.jpg",
                                "view07.jpg", "view08.jpg", "view09.jpg", "view10.jpg", "view11.jpg", "view12.jpg"});
        page->LoadFiles(all);
        // The same twelve files again make 24 shots, as duplicates are kept.
        page->LoadFiles(all);  // rows enough to scroll
        // A position far beyond the content. The strip has to have left the top first, else the 0
        // expected below would prove nothing.
        Strip(2)->ScrollTo(CtvPoint(0, 100000));
        EXPECT_GT(Strip(2)->GetScrollPosition().y, 0);
        // The first shot of that file is at the top.
        page->LoadFiles(Views({"view01.jpg"}));
        EXPECT_EQ(Strip(2)->GetScrollPosition().y, 0);
    });
    Run();
}

TEST_F(LoadPages, RemoveTakesTheShotsSelectedInTheStrip)
{
    driver.Then([&] {
        Page(1)->GotoPage(2);
        // Loaded in path order, so the shot at index 1 is view02.jpg although it was given last.
        dynamic_cast<CstimPageLoad*>(Page(2))->LoadFiles(Views({"view03.jpg", "view01.jpg", "view02.jpg"}));
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kRemoveId));
        CtvRect rect;
        ASSERT_TRUE(Strip(2)->GetThumbnailRect(ShotIds()[1], rect));
        // Thumbnail rectangles are in the strip's content coordinates, which move with scrolling,
        // while a click needs client coordinates.
        const CtvPoint centre = Strip(2)->ContentToClient(CtvPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        driver.Click(Strip(2)->m_hWnd, POINT{centre.x, centre.y});
    });
    // Looked at in a step of its own, after the one that clicked.
    driver.Then([&] { EXPECT_TRUE(Enabled(2, CstimPageLoad::kRemoveId)); });
    ClickButton([] { return CstimPageLoad::kRemoveId; });
    driver.Then([&] {
        EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"view01.jpg", "view03.jpg"}));
        EXPECT_EQ(StripOrder(2), (std::vector<std::string>{"view01.jpg", "view03.jpg"}));
        // The selection went with the removed shot, so there is nothing left for Remove.
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kRemoveId));
    });
    Run();
}

TEST_F(LoadPages, TheMosaicIsArrangedFromItsSlots)
{
    const std::string kNotRectangle = "Please make sure your images define a square or a rectangle.";
    // Set in the first step and used by the later ones, also to tell which shot has gone.
    std::vector<int> ids;
    // Empties all nine slots before filling the given ones, so that an arrangement does not depend
    // on the one before it and a moved shot does not stand in two slots.
    auto place = [](std::initializer_list<std::tuple<int, int, int>> filled) {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                Mosaic()->GetSlot(c, r)->ClearSlot();
        for (const auto& [c, r, id] : filled)
            Mosaic()->GetSlot(c, r)->SetShot(id);
    };
    driver.Then([&] {
        CstimApp::GetDocument()->m_projectType = CstimDoc::kFlatMosaic;
        Page(1)->GotoLoadPage();
        Mosaic()->LoadFiles(Views({"view01.jpg", "view02.jpg", "view03.jpg", "view04.jpg"}));
        ids = ShotIds();
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_FALSE(Enabled(3, CstimPageLoad::kProcessId));
        place({{0, 0, ids[0]}, {1, 0, ids[1]}, {0, 1, ids[2]}, {1, 1, ids[3]}});
        EXPECT_TRUE(Enabled(3, CstimPageLoad::kProcessId));
        EXPECT_FALSE(Enabled(3, CstimPageLoad::kRotateId));  // every shot placed
        // All four shots are placed and this strip hides placed shots, so painting it draws no
        // picture.
        EXPECT_EQ(CountPictures(RecordPaint(Strip(3))), 0);  // the strip shows no placed shot
        ASSERT_TRUE(Mosaic()->PrepareStitch());
        const CstimDoc* document = CstimApp::GetDocument();
        EXPECT_EQ(document->m_columns, 2);
        EXPECT_EQ(document->m_rows, 2);
        // Two columns and two rows have no middle slot: the centre lies between the upper left
        // shot, ids[0], and the lower right one, ids[3].
        EXPECT_EQ(document->m_centreShot1, ids[0]);
        EXPECT_EQ(document->m_centreShot2, ids[3]);
        // In a square of four each shot touches the three others, diagonals included: 4 * 3 / 2 =
        // 6 links.
        EXPECT_EQ(Mosaic()->GetLinks(), (CstimPageLoad::Links{{ids[0], ids[1]}, {ids[0], ids[2]}, {ids[0], ids[3]},
                                                              {ids[1], ids[2]}, {ids[1], ids[3]}, {ids[2], ids[3]}}));
        // A hole between two slots.
        place({{0, 0, ids[0]}, {2, 0, ids[1]}});
        EXPECT_TRUE(Enabled(3, CstimPageLoad::kRotateId));
        EXPECT_FALSE(Mosaic()->PrepareStitch());
    });
    // Queued after the step whose PrepareStitch raises the box: the call waits inside that step
    // until this answer is given, and only then returns.
    driver.AnswerMessageBox(IDOK, kNotRectangle);
    driver.Then([&] {
        EXPECT_EQ(ShotIds().size(), 4u);
        // Three in a row: the middle one is the centre; the shot left out goes, once agreed.
        place({{0, 1, ids[0]}, {1, 1, ids[1]}, {2, 1, ids[2]}});
        EXPECT_TRUE(Mosaic()->PrepareStitch());
    });
    driver.AnswerMessageBox(IDOK, std::string("Unused images will be removed from project."));
    driver.Then([&] {
        const CstimDoc* document = CstimApp::GetDocument();
        EXPECT_EQ(document->m_columns, 3);
        EXPECT_EQ(document->m_rows, 1);
        // An odd number of columns has a true middle, so both centre shots are the same one.
        EXPECT_EQ(document->m_centreShot1, ids[1]);
        EXPECT_EQ(document->m_centreShot2, ids[1]);
        // Agreeing to the question took ids[3], which had no slot, out of the project; the others
        // keep their ids.
        EXPECT_EQ(ShotIds(), (std::vector<int>{ids[0], ids[1], ids[2]}));
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
    });
    Run();
}

TEST_F(LoadPages, PicturesOfThePanoramaPageWithItsPhotographs)
{
    driver.Then([&] {
        Page(1)->GotoPage(2);
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kProcessId));
        // Dropped from a file manager; the button follows.
        std::vector<std::string> dropped;
        // Views gives Windows paths, while the driver drops files by their POSIX ones.
        for (const CtvString& view : Views({"view01.jpg", "view02.jpg", "view03.jpg", "view04.jpg", "view05.jpg"})) {
            std::string posix;
            ASSERT_TRUE(win::ToPosixPath(view.ToStdString(), posix));
            dropped.push_back(posix);
        }
        driver.DropFiles(Strip(2)->m_hWnd, dropped);
    });
    driver.Then([&] {
        // No UpdateButtons is called here: the drop itself has to enable the button.
        EXPECT_TRUE(Enabled(2, CstimPageLoad::kProcessId));
        EXPECT_EQ(StripOrder(2), (std::vector<std::string>{"view01.jpg", "view02.jpg", "view03.jpg", "view04.jpg",
                                                           "view05.jpg"}));
        EXPECT_EQ(CountPictures(RecordPaint(Strip(2))), 5);
        // The buttons' texts, as drawn.
        struct Case {
            int id;
            const char* text;
        };
        const Case cases[] = {{CstimPageLoad::kAddId, "Add"},
                              {CstimPageLoad::kRemoveId, "Remove"},
                              {CstimPageLoad::kProcessId, "Process >"},
                              {CstimPageLoad::kResetId, "Reset"},
                              {CstimPageLoad::kNewId, "<< New"}};
        // Each button is painted into a recording, and one drawn text has to match the label
        // exactly.
        for (const Case& c : cases) {
            bool drawn = false;
            for (const win::DrawingRecord& record : RecordPaint(Page(2)->FindMappedItem(c.id)))
                drawn = drawn || record.text == c.text;
            EXPECT_TRUE(drawn) << c.text;
        }
        // Turning is offered on the mosaic page; this page has no such button at all.
        EXPECT_EQ(Page(2)->FindMappedItem(CstimPageLoad::kRotateId), nullptr);
        // The picture is written for a person to look at: the test asks only that it can be saved
        // and compares it with nothing.
        ASSERT_TRUE(win::SavePng(driver.Capture(Wizard()->GetSafeHwnd()),
                                 test_support::OutputPath("orbisnap-panorama-load-page.png")));
    });
    Run();
}

// Arrange needs nothing but the grid, so these cases run without a wizard, a document or image
// files.
TEST(MosaicArrangement, ColumnsRowsCentresAndLinksOfTheGrid)
{
    auto grid = [](std::initializer_list<std::tuple<int, int, int>> filled) {
        Grid g;
        // -1 marks an empty slot. A Grid filled with zeros would read as nine slots holding shot
        // 0.
        for (auto& column : g)
            column.fill(-1);
        for (const auto& [c, r, id] : filled)
            g[c][r] = id;
        return g;
    };
    using Links = CstimPageLoad::Links;
    struct Case {
        const char* name;
        Grid grid;
        bool ok;
        int columns, rows, centre1, centre2;
        Links links;
    };
    // The centres go by position, at (n - 1) / 2 and n / 2 in each direction: 0 and 1 for two
    // columns, 1 and 1 for three. Links join neighbours, so 5-6-7 in a row has no {5, 7}, and put
    // the smaller id first: with 9 above 4 the centres are 9, 4 but the link is {4, 9}. The filled
    // slots have to cover their bounding rectangle, which the L shape's three of four do not.
    const Case cases[] = {
        {"two by two",
         grid({{0, 0, 10}, {1, 0, 11}, {0, 1, 12}, {1, 1, 13}}),
         true, 2, 2, 10, 13,
         {{10, 11}, {10, 12}, {10, 13}, {11, 12}, {11, 13}, {12, 13}}},
        {"three in a row", grid({{0, 1, 5}, {1, 1, 6}, {2, 1, 7}}), true, 3, 1, 6, 6, {{5, 6}, {6, 7}}},
        {"two in a row: between them", grid({{1, 2, 8}, {2, 2, 9}}), true, 2, 1, 8, 9, {{8, 9}}},
        {"a column of two, larger id on top", grid({{0, 0, 9}, {0, 1, 4}}), true, 1, 2, 9, 4, {{4, 9}}},
        {"a hole between", grid({{0, 0, 1}, {2, 0, 2}}), false, 0, 0, -1, -1, {}},
        {"an L shape", grid({{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}), false, 0, 0, -1, -1, {}},
        {"nothing placed", grid({}), false, 0, 0, -1, -1, {}},
    };
    for (const Case& c : cases) {
        CstimPageLoadMultiBand::Arrangement arrangement;
        EXPECT_EQ(CstimPageLoadMultiBand::Arrange(c.grid, arrangement), c.ok) << c.name;
        // A refused grid is checked for the refusal alone; the zeros and -1 in those cases are not
        // compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(arrangement.columns, c.columns) << c.name;
        EXPECT_EQ(arrangement.rows, c.rows) << c.name;
        EXPECT_EQ(arrangement.centreShot1, c.centre1) << c.name;
        EXPECT_EQ(arrangement.centreShot2, c.centre2) << c.name;
        EXPECT_EQ(arrangement.links, c.links) << c.name;
    }
}

// Files that are no picture, and JPEGs damaged as copies get damaged (cut short, a marker broken
// in the image data): each is named and left out, the others load.
TEST_F(LoadPages, AFileThatFailsToLoadIsNamedAndTheOthersLoad)
{
    const std::string good = MakeImage("a.jpg");
    const std::string bad = work.Posix("b.jpg");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // wizard reads it.
    std::ofstream(bad) << "not a picture";
    const std::string photograph = std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/testdata/orbisnap/views/view01.jpg";
    std::ifstream source(photograph, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string whole((std::istreambuf_iterator<char>(source)), {});
    // A photograph that cannot be opened would give an empty text, in which the marker searched
    // for below is not found.
    ASSERT_GT(whole.size(), 1000u);
    std::ofstream(work.Posix("c.jpg"), std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::string broken = whole;
    // FF DA starts a JPEG's scan. The two bytes halfway between it and the end are overwritten:
    // with the marker at 600 in a file of 10600 bytes, those at 600 + 10000 / 2 = 5600. The new
    // bytes, FF D3, are a restart marker in the middle of the image data. The length stays the
    // same, so this differs from the cut file above.
    broken.replace(broken.find("\xFF\xDA") + (broken.size() - broken.find("\xFF\xDA")) / 2, 2, "\xFF\xD3");
    std::ofstream(work.Posix("d.jpg"), std::ios::binary) << broken;
    driver.Then([] { Page(1)->GotoPage(2); });
    ClickButton([] { return CstimPageLoad::kAddId; });
    // Chosen with a bad file first, yet loaded in path order: a.jpg loads, then b, c and d fail in
    // turn, which is the order the message boxes are answered in.
    driver.AnswerFileDialog({bad, good, work.Posix("c.jpg"), work.Posix("d.jpg")});
    for (const char* name : {"b.jpg", "c.jpg", "d.jpg"})
        driver.AnswerMessageBox(IDOK, std::string("An error occured while loading image file ") + name);
    driver.Then([&] { EXPECT_EQ(ShotFiles(), std::vector<std::string>{"a.jpg"}); });
    Run();
}

TEST_F(LoadPages, AMosaicWithAHoleOrUnusedImagesStaysOnItsPage)
{
    const std::vector<std::string> files = {MakeImage("a.jpg"), MakeImage("b.jpg"), MakeImage("c.jpg")};
    driver.Then([&] {
        CstimApp::GetDocument()->m_projectType = CstimDoc::kFlatMosaic;
        Page(1)->GotoLoadPage();
        ASSERT_EQ(CurrentPage(), 3);
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        std::vector<CtvString> paths;
        for (const std::string& file : files)
            paths.emplace_back(win::ToWindowsPath(file));
        page->LoadFiles(paths);
        const std::vector<int> ids = ShotIds();
        page->GetSlot(0, 0)->SetShot(ids[0]);
        // Columns 0 and 2 are filled and column 1 is empty: the hole. The third image stays in the
        // strip.
        page->GetSlot(2, 0)->SetShot(ids[1]);
        page->UpdateButtons();
    });
    // Goes through the button and not through PrepareStitch, so that the page has to act on the
    // refusal and not move on.
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.AnswerMessageBox(IDOK, std::string("Please make sure your images define a square or a rectangle."));
    driver.Then([&] {
        EXPECT_EQ(CurrentPage(), 3);
        // The hole filled, the third image is left out: Cancel keeps it and the page.
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        page->GetSlot(2, 0)->ClearSlot();
        // The same shot moves next to the first one, which makes a row of two; the rectangle is
        // complete and the question about the unused image is reached.
        page->GetSlot(1, 0)->SetShot(ShotIds()[1]);
    });
    ClickButton([] { return CstimPageLoad::kProcessId; });
    driver.AnswerMessageBox(IDCANCEL, std::string("Unused images will be removed from project."));
    driver.Then([&] {
        EXPECT_EQ(CurrentPage(), 3);
        // Cancel removed nothing: the unplaced third shot is still in the project.
        EXPECT_EQ(ShotIds().size(), 3u);
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
    });
    Run();
}

}  // namespace
}  // namespace wizard_test
