// The open dialog with its database part, driven as a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "TextureFixtures.h"
#include "hvexpldb/CDBFileDlg.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxHelp.h"
#include "win/PngWriter.h"
#include "win/WinCommonControls.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using hvexpldbtest::TextureTest;

// The two numbers of a folder are its id and its parent's, 0 being the top: Chaises lies in
// Meubles, so Tabouret is two folders deep and Banc one. The picture sizes and the colour are the
// ones the preview test reads back.
constexpr const char* kCatalogue = R"(
database sept.mdb id=7 name=Sept key=Default-DB
folder HVO 1 0 DE=Meubles
folder HVO 2 1 DE=Chaises
object 300 DE=Tabouret folder=2
object 301 DE=Banc folder=1
folder BMP 1 0 DE=Bois
texture 5 DE=Chene folder=1 size=4x2 colour=200,120,40
folder MAT 1 0 DE=Pierres
material 8 DE=Marbre folder=1 picture=bmp:6x3
)";

// Steps queued with driver.Then run in order while DoModal is running, so a test queues them all
// before it calls DoModal. What one step clicks or types is checked in the next, once the dialog
// has handled it. The last step has to close the dialog, or DoModal would not return.
class DBFileDialog : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        MakeCatalogues(kCatalogue);
        ASSERT_EQ(Load(), 1);
        m_manager->BuildMasterTrees(1);
        InitCommonControls();
        // The request holds pointers to the buffers below, which are members so that they outlive
        // the dialogs of a test.
        request.file.lStructSize = sizeof request.file;
        request.file.lpstrFile = file;
        request.file.nMaxFile = sizeof file;
        // The written \0 and the literal's own zero together make the double zero that ends a
        // filter list.
        request.file.lpstrFilter = "Objets (*.hvo)\0*.hvo\0";
        request.itemId = itemId;
        request.itemIdSize = sizeof itemId;
        request.position = position;
    }
    // Stores the mode as an earlier dialog would have left it, 1 for the database part and 0 for
    // the file part. The tests call it before they make their dialog.
    void WriteMode(DWORD mode)
    {
        CRegistryAccess registry;
        registry.WriteDword(HKEY_CURRENT_USER, (std::string(hvexpldbtest::kCatalogueKey) + "\\Explorer").c_str(),
                            "DBOF_Mode", mode);
    }
    // The database part is a child window of the system's dialog. The file name field, the file
    // list, OK and Cancel are therefore looked up on this parent, and the IDC_DBOF controls on the
    // dialog's own window.
    HWND System(CDBFileDlg& dialog) { return ::GetParent(dialog.GetSafeHwnd()); }
    void Picture(HWND window, const char* name)
    {
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        EXPECT_TRUE(win::SavePng(driver.Capture(window), std::string(HVEXPLDB_TEST_PICTURES) + "/" + name));
    }
    // Types into the file name field and presses OK.
    void Enter(CDBFileDlg& dialog, const char* text)
    {
        HWND name = GetDlgItem(System(dialog), edt1);
        // The old text is removed first, so that only the typed text remains; the click then gives
        // the field the focus that typing needs.
        SetWindowTextA(name, "");
        driver.Click(name);
        driver.Type(text);
        driver.Click(GetDlgItem(System(dialog), IDOK));
    }
    // The position is that of a kind's list: 0 for objects, 1 for textures, 2 for materials. It
    // differs from the kind number stored in the registry, which is 3 for objects.
    std::vector<std::string> Shown(CDBFileDlg& dialog, int position)
    {
        std::vector<std::string> texts;
        CListCtrl& list = dialog.ItemList(position);
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.emplace_back(static_cast<const char*>(list.GetItemText(row, 0)));
        return texts;
    }

    win::testing::Driver driver;
    char file[260] = {};
    char itemId[64] = {};
    // Receives the place where the dialog was left, as kind, database, folders and item; a later
    // dialog on the same request finds it here.
    char position[256] = {};
    DBFileOpenRequest request{};
};

TEST_F(DBFileDialog, KindsOfTheTextAndThePreselectedIndex)
{
    // Kinds are run together in groups of three letters, in either case. The preselected index
    // counts within this text, so 1 means BMP.
    request.kinds = "hvoBMP";
    request.preselectedKind = 1;
    CDBFileDlg dialog(&request, *m_manager);
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(dialog.KindBox().GetSafeHwnd()).items,
                  (std::vector<std::string>{"Bases de données objets", "Bases de données textures"}));
        EXPECT_EQ(dialog.KindBox().GetCurSel(), 1);
        EXPECT_EQ(dialog.Mode(), 0) << "the file part, as last time";
        Picture(System(dialog), "db-file-open-files.png");
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_DATABASES));
    });
    driver.Then([&] {
        EXPECT_EQ(dialog.Mode(), 1);
        EXPECT_TRUE(IsWindowVisible(dialog.FolderBox(1).GetSafeHwnd()));
        EXPECT_FALSE(IsWindowVisible(dialog.FolderBox(0).GetSafeHwnd()));
        // The system's own file list has to disappear, as the database part's lists take over.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(System(dialog), lst1)));
        EXPECT_EQ(Shown(dialog, 1), std::vector<std::string>{"Bois"});
        Picture(System(dialog), "db-file-open-textures.png");
        // As a choice in the kind box.
        driver.Pick(dialog.KindBox().GetSafeHwnd(), "Bases de données objets");
    });
    driver.Then([&] {
        EXPECT_TRUE(IsWindowVisible(dialog.ItemList(0).GetSafeHwnd()));
        driver.Click(GetDlgItem(System(dialog), IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.ItemIdText(), "");
    CRegistryAccess registry;
    // Both start with values other than the expected ones, so a failed read cannot pass for a
    // stored setting.
    DWORD mode = 9, kind = 0;
    const std::string key = std::string(hvexpldbtest::kCatalogueKey) + "\\Explorer";
    registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), "DBOF_Mode", &mode, sizeof mode);
    registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), "DBOF_Cat", &kind, sizeof kind);
    // The mode is remembered although the dialog was cancelled. The kind is that of the last
    // choice, objects, not the preselected textures.
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(kind, 3u);
}

TEST_F(DBFileDialog, WithoutKindsTheFilePartOpensAlone)
{
    // The stored mode asks for the database part, but without kinds there is nothing to show in
    // it, so the file part must win.
    WriteMode(1);
    request.kinds = "";
    CDBFileDlg dialog(&request, *m_manager);
    driver.Then([&] {
        EXPECT_EQ(dialog.Mode(), 0);
        EXPECT_FALSE(driver.Inspect(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_DATABASES)).enabled);
        EXPECT_EQ(driver.Inspect(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_FILES)).check, BST_CHECKED);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(System(dialog), lst1)));
        driver.Click(GetDlgItem(System(dialog), IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DBFileDialog, F1OnTheDatabasePartsControlsOpensItsHelp)
{
    std::vector<DWORD_PTR> helps;
    // A captureless lambda is passed, so the list it fills travels as the second argument and
    // comes back as `heard`.
    mfc::SetHelpObserver([](const mfc::HelpRequest& help, void* heard) {
        static_cast<std::vector<DWORD_PTR>*>(heard)->push_back(help.data);
    }, &helps);
    request.kinds = "hvo";
    CDBFileDlg dialog(&request, *m_manager);
    driver.Then([&] {
        ::SetFocus(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_DATABASES));
        driver.PressKey(VK_F1);
    });
    // No help file is installed beside the test.
    driver.AnswerMessageBox(IDOK, std::string("Cannot find the ") + ExploreApp().m_pszHelpFilePath + " file.");
    driver.Then([&] {
        EXPECT_EQ(helps, std::vector<DWORD_PTR>{CDBFileDlg::kHelpContext});
        // The file name field belongs to the system dialog, not to the database part.
        ::SetFocus(GetDlgItem(System(dialog), edt1));
        driver.PressKey(VK_F1);
    });
    driver.Then([&] {
        // Still the one request from before: F1 in the system dialog's field did not reach the
        // database part.
        EXPECT_EQ(helps.size(), 1u);
        driver.Click(GetDlgItem(System(dialog), IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The observer writes into the local `helps`, so it is taken off before that goes out of
    // scope.
    mfc::SetHelpObserver(nullptr, nullptr);
}

TEST_F(DBFileDialog, FoldersOpenInPlaceAndAnItemEndsTheDialog)
{
    WriteMode(1);
    request.kinds = "HVO";
    CDBFileDlg dialog(&request, *m_manager);
    driver.Then([&] {
        ASSERT_EQ(dialog.Mode(), 1);
        EXPECT_EQ(Shown(dialog, 0), std::vector<std::string>{"Meubles"});
        // OK on a folder's name opens the folder instead of ending the dialog, just as the system
        // dialog treats directories.
        Enter(dialog, "Meubles");
    });
    driver.Then([&] {
        EXPECT_TRUE(IsWindow(System(dialog))) << "a folder keeps the dialog open";
        // Subfolders come before the items that lie in the same folder.
        EXPECT_EQ(Shown(dialog, 0), (std::vector<std::string>{"Chaises", "Banc"}));
        Enter(dialog, "Chaises");
    });
    driver.Then([&] {
        EXPECT_EQ(Shown(dialog, 0), std::vector<std::string>{"Tabouret"});
        // Two dots lead to the parent folder, here from Chaises back to Meubles.
        Enter(dialog, "..");
    });
    driver.Then([&] {
        EXPECT_EQ(Shown(dialog, 0), (std::vector<std::string>{"Chaises", "Banc"})) << "one folder up";
        Enter(dialog, "Chaises");
    });
    driver.Then([&] {
        CListCtrl& list = dialog.ItemList(0);
        RECT row{};
        list.GetItemRect(0, &row, LVIR_LABEL);
        // Aims just inside the left edge of the label at half its height, so the click hits the
        // text whatever the row's size.
        driver.Click(list.GetSafeHwnd(), POINT{row.left + 2, (row.top + row.bottom) / 2});
    });
    driver.Then([&] {
        char name[64] = "";
        GetDlgItemTextA(System(dialog), edt1, name, sizeof name);
        EXPECT_STREQ(name, "Tabouret") << "the selection names the item";
        Picture(System(dialog), "db-file-open-objects.png");
        driver.Click(GetDlgItem(System(dialog), IDOK));
    });
    // A chosen database item also ends the dialog with IDCANCEL; only the item id text, empty
    // after a real cancel, tells the two apart.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Database 7 and object 300, which is 12C in hex; the last group is the object type, 0 for
    // objects.
    EXPECT_EQ(dialog.ItemIdText(), "*DBID**00000007*0000012C*00000000*");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix:
    // kind, then database. The next line looks for folder 2 followed by item 300.
    EXPECT_EQ(std::string(position).rfind("HVO\\7\\", 0), 0u) << position;
    EXPECT_NE(std::string(position).find("\\2\\300"), std::string::npos) << position;

    // The next opening comes back to that folder and item.
    CDBFileDlg again(&request, *m_manager);
    // The same request is used again, with the position text that the first dialog left in it.
    driver.Then([&] {
        EXPECT_EQ(Shown(again, 0), std::vector<std::string>{"Tabouret"});
        EXPECT_EQ(again.ItemList(0).GetNextItem(-1, LVNI_SELECTED), 0);
        driver.Click(GetDlgItem(System(again), IDCANCEL));
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(DBFileDialog, TexturesAndMaterialsArePreviewedFromTheirDatabase)
{
    WriteMode(1);
    // Objects are not offered here, yet the lists keep their positions: textures stay at 1 and
    // materials at 2.
    request.kinds = "BMPMAT";
    CDBFileDlg dialog(&request, *m_manager);
    // Clicks a row's label in the list at `position`; the list must already show that row, so a
    // folder is picked in an earlier step.
    auto clickRow = [&](int position, int row) {
        RECT label{};
        dialog.ItemList(position).GetItemRect(row, &label, LVIR_LABEL);
        driver.Click(dialog.ItemList(position).GetSafeHwnd(), POINT{label.left + 2, (label.top + label.bottom) / 2});
    };
    driver.Then([&] { driver.Pick(dialog.FolderBox(1).GetSafeHwnd(), "Bois"); });
    driver.Then([&] {
        ASSERT_EQ(Shown(dialog, 1), std::vector<std::string>{"Chene"});
        clickRow(1, 0);
    });
    driver.Then([&] {
        ASSERT_NE(dialog.Picture(), nullptr) << "the texture's picture";
        EXPECT_EQ(dialog.Picture()->Width(), 4);
        EXPECT_EQ(dialog.Picture()->Height(), 2);
        // The colour check reads three bytes, so the size is asserted before the pointer is used.
        ASSERT_GE(dialog.Picture()->BitsSize(), 3u);
        const uint8_t* pixel = dialog.Picture()->Bits();  // blue, green, red
        EXPECT_EQ(pixel[2], 200);
        EXPECT_EQ(pixel[1], 120);
        EXPECT_EQ(pixel[0], 40);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_PREVIEW)));
        Picture(System(dialog), "db-file-open-texture-preview.png");
        driver.Pick(dialog.KindBox().GetSafeHwnd(), "Bases de données matériaux");
    });
    driver.Then([&] {
        EXPECT_EQ(dialog.Picture(), nullptr) << "another kind clears the preview";
        driver.Pick(dialog.FolderBox(2).GetSafeHwnd(), "Pierres");
    });
    driver.Then([&] { clickRow(2, 0); });
    driver.Then([&] {
        ASSERT_NE(dialog.Picture(), nullptr) << "the material's picture";
        EXPECT_EQ(dialog.Picture()->Width(), 6);
        EXPECT_EQ(dialog.Picture()->Height(), 3);
        Picture(System(dialog), "db-file-open-material-preview.png");
        // Without "Actualiser maintenant" a selection shows nothing until "Aperçu".
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_REFRESH));
    });
    driver.Then([&] {
        clickRow(2, 0);
        // The row is still selected from the earlier click, and clicking it again need not count
        // as a change. Deselecting it first makes the next click a new selection, which must leave
        // the preview empty while refreshing is off.
        dialog.ItemList(2).SetItemState(0, 0, LVIS_SELECTED);
        clickRow(2, 0);
    });
    driver.Then([&] {
        EXPECT_EQ(dialog.Picture(), nullptr);
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDC_DBOF_PREVIEW_NOW));
    });
    driver.Then([&] {
        EXPECT_NE(dialog.Picture(), nullptr) << "made on request";
        driver.Click(GetDlgItem(System(dialog), IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// HandOut is called without a dialog, so each combination of modal result, chosen id and buffer
// size can be tried directly. It answers 1 when something was chosen and handed out, and 0
// otherwise, in which case both buffers keep their content.
TEST(DBFileOpenResult, AnItemIdIsHandedOutOnlyWhenItFitsWithItsZero)
{
    const std::string chosen = "*DBID**00000007*0000012C*00000000*";
    struct Case {
        INT_PTR modalResult;
        std::string itemId;
        int32_t size;
        int32_t result;
        const char* idAfter;
        const char* fileAfter;
    };
    // The id is 34 characters long: a buffer of 34 is refused and one of 35 accepted. On success
    // either the file or the item id buffer is emptied, so the caller sees from the other one what
    // was chosen.
    const Case cases[] = {
        {IDOK, "", 64, 1, "", "x"},  // a file: the item id buffer is emptied
        {IDCANCEL, "", 64, 0, "old", "x"},  // cancelled
        {IDCANCEL, chosen, static_cast<int32_t>(chosen.size()), 0, "old", "x"},  // no room for the zero
        {IDCANCEL, chosen, static_cast<int32_t>(chosen.size()) + 1, 1, chosen.c_str(), ""},
        {IDCANCEL, chosen, 0, 0, "old", "x"},
    };
    for (const Case& c : cases) {
        char file[8] = "x";
        char itemId[64] = "old";
        DBFileOpenRequest request{};
        request.file.lpstrFile = file;
        request.file.nMaxFile = sizeof file;
        request.itemId = itemId;
        request.itemIdSize = c.size;
        EXPECT_EQ(CDBFileDlg::HandOut(request, c.modalResult, c.itemId), c.result) << c.size;
        EXPECT_STREQ(itemId, c.idAfter) << c.size;
        EXPECT_STREQ(file, c.fileAfter) << c.size;
    }
    // With no buffers at all an item cannot be handed out and counts as nothing chosen, while a
    // chosen file still succeeds, since there is just no id buffer to empty.
    DBFileOpenRequest bare{};
    EXPECT_EQ(CDBFileDlg::HandOut(bare, IDCANCEL, chosen), 0) << "no buffer";
    EXPECT_EQ(CDBFileDlg::HandOut(bare, IDOK, ""), 1);
}

}  // namespace
