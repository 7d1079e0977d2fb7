// The load pages: the order of loaded images and the start folder, turning, the hidden key
// sequence, the buttons, and the arrangement of the mosaic grid.
#include "WizardFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimImageSlot.h"
#include "app/CstimPageLoadMonoBand.h"
#include "app/CstimPageLoadMultiBand.h"
#include "app/RegistrySettings.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "framework/CtvToolEvent.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

using Grid = CstimPageLoadMultiBand::Grid;

class LoadPages : public WizardFixture {
protected:
    LoadPages() { win::ClearDriveRoots(); }
    ~LoadPages() override { win::ClearDriveRoots(); }

    void Run()
    {
        driver.Then([] { Page(CurrentPage())->GotoFirstPage(); });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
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
            names.push_back(file.substr(file.find_last_of('\\') + 1));
        }
        return names;
    }
    static std::vector<int> ShotIds()
    {
        std::vector<int> ids;
        for (auto shots = Kernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            ids.push_back(shots.GetId());
        return ids;
    }
    static bool Enabled(int page, int id) { return ::IsWindowEnabled(PageButton(page, id)) != FALSE; }
};

TEST_F(LoadPages, ChosenImagesLoadInPathOrderAndRememberTheirFolder)
{
    const std::vector<std::string> files = {MakeImage("c.jpg"), MakeImage("a.jpg"), MakeImage("b.jpg")};
    MakeImage("ab.jpg");
    driver.Then([] { Page(1)->GotoPage(2); });
    ClickButton([] { return CstimPageLoad::kAddId; });
    driver.AnswerFileDialog(files);
    driver.Then([&] {
        EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
        std::string folder;
        ASSERT_TRUE(win::ToPosixPath(ReadRegistryString(RegistryValue::kPreviousImagePath, "").ToStdString(), folder));
        EXPECT_EQ(std::filesystem::path(folder), std::filesystem::path(work.Posix("")));
        // The next Add opens there.
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), ReadRegistryString(RegistryValue::kPreviousImagePath, ""));
        // Sorting is by the whole path, the shorter prefix first, and stable.
        dynamic_cast<CstimPageLoad*>(Page(2))->LoadFiles(
            {CtvString(win::ToWindowsPath(work.Posix("ab.jpg"))), CtvString(win::ToWindowsPath(work.Posix("a.jpg")))});
        EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "a.jpg", "ab.jpg"}));
    });
    Run();
    ASSERT_FALSE(driver.CommonDialogs().empty());
    EXPECT_EQ(driver.CommonDialogs()[0].title, "Load Images");
}

TEST_F(LoadPages, WithoutAStoredFolderTheFirstCameraCardOrElseDriveC)
{
    win::TemporaryFolder card;
    std::filesystem::create_directory(card.Posix("DCIM"));
    win::TemporaryFolder plain;
    driver.Then([&] {
        DeleteRegistryValue(RegistryValue::kPreviousImagePath);
        ASSERT_TRUE(win::SetDriveRoot('C', plain.PosixPath()));
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), CtvString("C:\\"));
        ASSERT_TRUE(win::SetDriveRoot('D', card.PosixPath()));  // below E: is never looked at
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), CtvString("C:\\"));
        ASSERT_TRUE(win::SetDriveRoot('F', card.PosixPath()));
        EXPECT_EQ(CstimPageLoad::GetStartFolder(), CtvString("F:\\DCIM\\"));
    });
    Run();
}

TEST_F(LoadPages, RotateTurnsFreeShotsAQuarterAtATimeButNeverSlottedOnes)
{
    const std::vector<std::string> files = {MakeImage("a.jpg"), MakeImage("b.jpg")};
    driver.Then([&] {
        CstimApp::GetDocument()->m_projectType = CstimDoc::kFlatMosaic;
        Page(1)->GotoLoadPage();
        ASSERT_EQ(CurrentPage(), 3);
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        page->LoadFiles({CtvString(win::ToWindowsPath(files[0])), CtvString(win::ToWindowsPath(files[1]))});
        const std::vector<int> ids = ShotIds();
        ASSERT_EQ(ids.size(), 2u);
        page->UpdateButtons();
        EXPECT_TRUE(Enabled(3, CstimPageLoad::kRotateId));
        page->GetSlot(0, 0)->SetShot(ids[0]);
        EXPECT_TRUE(Kernel().GetDatabase().FindShot(ids[0])->IsInSlot());
        EXPECT_TRUE(Enabled(3, CstimPageLoad::kRotateId));  // one image is still outside
    });
    std::vector<int> codes;
    for (int i = 0; i < 4; ++i) {
        ClickButton([] { return CstimPageLoad::kRotateId; });
        driver.Then([&] {
            const std::vector<int> ids = ShotIds();
            EXPECT_EQ(Kernel().GetDatabase().FindShot(ids[0])->GetOrientation(), 0);
            codes.push_back(Kernel().GetDatabase().FindShot(ids[1])->GetOrientation());
        });
    }
    driver.Then([&] {
        auto* page = dynamic_cast<CstimPageLoadMultiBand*>(Page(3));
        page->GetSlot(1, 0)->SetShot(ShotIds()[1]);
        EXPECT_FALSE(Enabled(3, CstimPageLoad::kRotateId));  // every shot placed
        page->GetSlot(1, 0)->ClearSlot();
        EXPECT_FALSE(Kernel().GetDatabase().FindShot(ShotIds()[1])->IsInSlot());
        CstimApp::GetDocument()->m_projectType = CstimDoc::kPanorama;
    });
    Run();
    EXPECT_EQ(codes, (std::vector<int>{1, 3, 2, 0}));
}

TEST_F(LoadPages, ShiftTazmOpensThePreferencesAndNothingElseDoes)
{
    int opened = 0;
    // The key-ups as the page's tool receives them, with or without Shift held.
    auto type = [](const char* letters, bool shift) {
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
        type("xm", true);  // a wrong letter starts over
        EXPECT_EQ(CstimPageLoad::GetKeyCounter(), 0);
        type("TAZ", true);  // letters whatever their case
        type("m", true);
    });
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel(nullptr, "Preferences");
        ASSERT_NE(dialog, nullptr);
        ++opened;
        driver.Click(::GetDlgItem(dialog, IDCANCEL));
    });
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
        page->UpdateButtons();
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kProcessId));
        EXPECT_FALSE(Enabled(2, CstimPageLoad::kRemoveId));
        page->LoadFiles({CtvString(win::ToWindowsPath(b))});
        page->UpdateButtons();
        EXPECT_TRUE(Enabled(2, CstimPageLoad::kProcessId));
        ASSERT_TRUE(page->PrepareStitch());
        EXPECT_EQ(CstimApp::GetDocument()->m_columns, 2);
        EXPECT_EQ(CstimApp::GetDocument()->m_rows, 1);
        EXPECT_EQ(CstimApp::GetDocument()->m_centreShot1, -1);
        EXPECT_TRUE(page->GetLinks().empty());
    });
    ClickButton([] { return CstimPageLoad::kResetId; });
    driver.AnswerMessageBox(IDYES, std::string("Are you sure you want to reset the project?"));
    driver.Then([&] {
        EXPECT_TRUE(ShotIds().empty());
        EXPECT_EQ(CurrentPage(), 2);
    });
    Run();
}

TEST(MosaicArrangement, ColumnsRowsCentresAndLinksOfTheGrid)
{
    auto grid = [](std::initializer_list<std::tuple<int, int, int>> filled) {
        Grid g;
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
        if (!c.ok)
            continue;
        EXPECT_EQ(arrangement.columns, c.columns) << c.name;
        EXPECT_EQ(arrangement.rows, c.rows) << c.name;
        EXPECT_EQ(arrangement.centreShot1, c.centre1) << c.name;
        EXPECT_EQ(arrangement.centreShot2, c.centre2) << c.name;
        EXPECT_EQ(arrangement.links, c.links) << c.name;
    }
}

}  // namespace
}  // namespace wizard_test
