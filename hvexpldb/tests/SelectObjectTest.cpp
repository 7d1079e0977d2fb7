// The object selection dialog and the text it hands to the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CSelectObject.h"
#include "hvexpldb/HvExplDBResources.h"
#include "win/PngWriter.h"
#include "win/WinCommonControls.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using hvexpldbtest::CatalogueTest;

// Opens the selection dialog on a small catalogue. As DoModal blocks, the tests queue their clicks
// and checks on the driver beforehand.
class SelectObject : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Folder 2 (Chaises) lies in folder 1 (Meubles), and object 300 lies in folder 2. The
        // database id 7 and the object number come back in the text that the dialog returns.
        MakeCatalogues(R"(
database sept.mdb id=7 name=Sept key=Default-DB
folder HVO 1 0 DE=Meubles
folder HVO 2 1 DE=Chaises
object 300 DE=Tabouret folder=2
)");
        ASSERT_EQ(Load(), 1);
        // The dialog's tree shows these master trees, so they are built after loading and before a
        // dialog opens.
        m_manager->BuildMasterTrees(1);
        InitCommonControls();
        // The last view and folder outlive a dialog object. They are dropped before and after a
        // test, so that no test opens where another one ended.
        CSelectObject::ForgetRemembered();
    }
    void TearDown() override
    {
        CSelectObject::ForgetRemembered();
        CatalogueTest::TearDown();
    }
    HWND Button(CSelectObject& dialog, int id) { return GetDlgItem(dialog.GetSafeHwnd(), id); }
    // Gives an empty string when the tree has no selection.
    std::string Selected(CSelectObject& dialog)
    {
        HTREEITEM item = dialog.Tree().GetSelectedItem();
        return item ? std::string(static_cast<const char*>(dialog.Tree().GetItemText(item))) : std::string();
    }

    win::testing::Driver driver;
};

TEST_F(SelectObject, OkWithoutSelectionGivesNothingAndTheUpButtonFollowsTheTree)
{
    CSelectObject dialog(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_FALSE(driver.Inspect(Button(dialog, IDC_SELECT_UP)).enabled) << "no folder above a root";
        // Moves from the selected folder to the one of this name below it, as the steps from
        // Meubles to Chaises in the next test show.
        dialog.NavigateTo("Meubles");
        EXPECT_EQ(Selected(dialog), "Meubles");
        EXPECT_TRUE(driver.Inspect(Button(dialog, IDC_SELECT_UP)).enabled);
        dialog.NavigateTo("Nothing");
        EXPECT_EQ(Selected(dialog), "Meubles") << "an unknown name changes nothing";
        driver.Click(Button(dialog, IDC_SELECT_UP));
    });
    driver.Then([&] {
        // Going up from Meubles reaches the root of the object databases, which has no parent, so
        // the button is disabled again.
        EXPECT_EQ(Selected(dialog), "Bases de données objets");
        EXPECT_FALSE(driver.Inspect(Button(dialog, IDC_SELECT_UP)).enabled);
        driver.Click(Button(dialog, IDC_SELECT_OK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // A folder is selected in the tree but no object in the list. OK still ends with IDOK, and the
    // text is empty.
    EXPECT_EQ(dialog.Result(), "");
}

// The inner block destroys the first dialog before the second is made, so what the second shows
// can only come from the remembered state.
TEST_F(SelectObject, TheNextOpeningShowsTheViewAndFolderOfTheLastAlsoAfterCancel)
{
    {
        CSelectObject first(nullptr, nullptr, *m_manager);
        driver.Then([&] {
            EXPECT_FALSE(first.DetailsShown());
            first.NavigateTo("Meubles");
            first.NavigateTo("Chaises");
            driver.Click(Button(first, IDC_SELECT_DETAILS));
        });
        driver.Then([&] {
            EXPECT_TRUE(first.DetailsShown());
            driver.Click(Button(first, IDC_SELECT_CANCEL));
        });
        EXPECT_EQ(first.DoModal(), IDCANCEL);
    }
    CSelectObject second(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_TRUE(second.DetailsShown());
        EXPECT_EQ(Selected(second), "Chaises");
        ASSERT_EQ(second.List().GetItemCount(), 1);
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        EXPECT_TRUE(win::SavePng(driver.Capture(second.GetSafeHwnd()), std::string(HVEXPLDB_TEST_PICTURES) + "/select-object.png"));
        // The first argument pair gives the new state, the last one the mask of bits to change.
        // Both flags are needed in the mask for the row to become selected and focused.
        second.List().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        driver.Click(Button(second, IDC_SELECT_OK));
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    // The numbers are written as eight hexadecimal digits: 7 is the database id and 12C is object
    // 300 (1 * 256 + 2 * 16 + 12).
    EXPECT_EQ(second.Result(), "*DBID**00000007*0000012C*00000000*");
}

TEST_F(SelectObject, SingleColumnFlagGivesOneUntitledColumnWithoutHeader)
{
    // Set before the dialog is made, because the list's style and columns depend on it.
    ExploreApp().SetRuntimeFlags(0x80);
    CSelectObject dialog(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_TRUE(dialog.List().GetStyle() & LVS_NOCOLUMNHEADER);
        LVCOLUMNA column{};
        // The mask asks for the width alone, so the other members of the structure are not filled
        // in.
        column.mask = LVCF_WIDTH;
        ASSERT_TRUE(dialog.List().GetColumn(0, &column));
        EXPECT_EQ(column.cx, 1024);
        EXPECT_FALSE(dialog.List().GetColumn(1, &column)) << "one column only";
        driver.Click(Button(dialog, IDC_SELECT_CANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The flags belong to the shared application object and would change the dialogs of later
    // tests.
    ExploreApp().SetRuntimeFlags(0);
}

// Follows a folder on disk through the dialog: it appears in the tree, opens from the list, gives
// an object's file path and is remembered for the next opening.
TEST_F(SelectObject, MyObjectsFoldersListTheirFilesOpenInPlaceAndAreRemembered)
{
    const std::filesystem::path mine = PosixPath("mine");
    // Three nested folders are needed: Salon and Coins show how deep the tree is filled at first,
    // Fond shows what expanding adds.
    std::filesystem::create_directories(mine / "Salon" / "Coins" / "Fond");
    std::ofstream(mine / "Salon" / "Sofa.hvo") << "x";
    std::ofstream(mine / "Salon" / "notes.txt") << "x";
    ExploreApp().SetMyFolders(WindowsPath("mine").c_str(), nullptr);
    // SetUp built the trees before the folder was known, so they are built again.
    m_manager->BuildMasterTrees(1);
    // Collects the direct children in tree order, without going deeper.
    auto children = [](CTreeCtrl& tree, HTREEITEM item) {
        std::vector<std::string> names;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            names.emplace_back(static_cast<const char*>(tree.GetItemText(child)));
        return names;
    };
    auto clickTreeItem = [&](CTreeCtrl& tree, HTREEITEM item) {
        RECT text{};
        // TRUE limits the rectangle to the item's text, so the click misses the expand button and
        // the tick box to its left.
        tree.GetItemRect(item, &text, TRUE);
        driver.Click(tree.GetSafeHwnd(), POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2});
    };
    auto rowOf = [](CListCtrl& list, const char* label) {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0) == label)
                return row;
        return -1;
    };
    {
        CSelectObject dialog(nullptr, nullptr, *m_manager);
        // Declared outside the steps because the first one finds these items and later ones use
        // them.
        HTREEITEM branch = nullptr, salon = nullptr;
        driver.Then([&] {
            CTreeCtrl& tree = dialog.Tree();
            // The branch is a sibling of the database root and not below it, so the top level is
            // searched by name.
            for (HTREEITEM top = tree.GetRootItem(); top; top = tree.GetNextSiblingItem(top))
                if (tree.GetItemText(top) == "Mes objets")
                    branch = top;
            ASSERT_NE(branch, nullptr);
            ASSERT_EQ(children(tree, branch), std::vector<std::string>{"Salon"});
            salon = tree.GetChildItem(branch);
            EXPECT_EQ(children(tree, salon), std::vector<std::string>{"Coins"}) << "two levels when the tree is filled";
            // Folder Fond exists on disk, but the tree does not show it below Coins until Salon is
            // expanded.
            EXPECT_TRUE(children(tree, tree.GetChildItem(salon)).empty());
            clickTreeItem(tree, branch);
        });
        driver.Then([&] {
            ASSERT_EQ(Selected(dialog), "Mes objets");
            const int row = rowOf(dialog.List(), "Salon");
            ASSERT_GE(row, 0) << "the folder is an entry of the list";
            RECT label{};
            // Asks for the label's rectangle, so the double click lands on the text of the entry.
            dialog.List().GetItemRect(row, &label, LVIR_LABEL);
            driver.DoubleClick(dialog.List().GetSafeHwnd(), POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
        });
        driver.Then([&] {
            EXPECT_EQ(Selected(dialog), "Salon") << "a folder entry opens in the tree";
            EXPECT_EQ(dialog.DiskPath(salon), WindowsPath("mine") + "\\Salon");
            // Expanding Salon reads one level further ahead: Coins now gets its child Fond.
            dialog.Tree().Expand(salon, TVE_EXPAND);
            EXPECT_EQ(children(dialog.Tree(), dialog.Tree().GetChildItem(salon)), std::vector<std::string>{"Fond"})
                << "an expanded folder's subfolders get theirs";
            EXPECT_EQ(rowOf(dialog.List(), "notes.txt"), -1) << "no factory takes it";
            // Folders come before objects, so with two entries Coins is row 0 and the object is
            // row 1, the last.
            const int sofa = dialog.List().GetItemCount() - 1;
            ASSERT_EQ(dialog.List().GetItemCount(), 2) << "the folder Coins and the object";
            std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
            EXPECT_TRUE(win::SavePng(driver.Capture(dialog.GetSafeHwnd()), std::string(HVEXPLDB_TEST_PICTURES) + "/select-object-my-objects.png"));
            RECT label{};
            dialog.List().GetItemRect(sofa, &label, LVIR_LABEL);
            driver.Click(dialog.List().GetSafeHwnd(), POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
            driver.Click(Button(dialog, IDC_SELECT_OK));
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // An object from disk is returned as its full Windows path, not in the *DBID* form used
        // for catalogue objects.
        EXPECT_EQ(dialog.Result(), WindowsPath("mine") + "\\Salon\\Sofa.hvo");
    }
    CSelectObject again(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_EQ(Selected(again), "Salon") << "the disk folder of the last opening";
        // LVS_ICON is zero and cannot be tested as a bit, so the view bits are masked out and
        // compared as a whole.
        EXPECT_EQ(again.List().GetStyle() & LVS_TYPEMASK, static_cast<DWORD>(LVS_ICON)) << "large icons after a disk folder";
        driver.Click(Button(again, IDC_SELECT_CANCEL));
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    // The folders are also kept by the application object, so they are cleared for the tests that
    // follow.
    ExploreApp().SetMyFolders(nullptr, nullptr);
}

TEST_F(SelectObject, AClickOnAFoldersTickBoxSwitchesIt)
{
    CSelectObject dialog(nullptr, nullptr, *m_manager);
    HTREEITEM meubles = nullptr;
    driver.Then([&] {
        CTreeCtrl& tree = dialog.Tree();
        // An item below a collapsed parent is not visible and has no rectangle to ask for, so the
        // root is opened first.
        tree.Expand(tree.GetRootItem(), TVE_EXPAND);
        meubles = tree.GetChildItem(tree.GetRootItem());
        ASSERT_NE(meubles, nullptr);
        EXPECT_FALSE(CDBManager::IsTicked(tree, meubles));
        RECT text{};
        tree.GetItemRect(meubles, &text, TRUE);
        const int y = (text.top + text.bottom) / 2;
        // The tick box lies left of the text. Each pixel up to the text is tested until one is
        // reported as this item's state icon, whatever the indentation is.
        for (int x = 0; x < text.left; ++x) {
            TVHITTESTINFO hit{};
            hit.pt = POINT{x, y};
            if (tree.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) ==
                    reinterpret_cast<LRESULT>(meubles) && (hit.flags & TVHT_ONITEMSTATEICON)) {
                driver.Click(tree.GetSafeHwnd(), hit.pt);
                return;
            }
        }
        ADD_FAILURE() << "the folder shows no tick box";
    });
    driver.Then([&] {
        // Read in a later step than the click, through the handle that the first step stored.
        EXPECT_TRUE(CDBManager::IsTicked(dialog.Tree(), meubles));
        driver.Click(Button(dialog, IDC_SELECT_CANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Another window is made active first. Moving the pointer over the dialog's list, without a click,
// must bring the activation back.
TEST_F(SelectObject, ThePointerOverTheDialogMakesItActiveAgain)
{
    CSelectObject dialog(nullptr, nullptr, *m_manager);
    HWND other = nullptr;
    driver.Then([&] {
        // The window has neither parent nor owner, so it is not destroyed with the dialog. The
        // next step destroys it.
        other = CreateWindowExA(0, "STATIC", "Autre", WS_POPUP | WS_VISIBLE, 600, 500, 100, 80, nullptr, nullptr,
                                nullptr, nullptr);
        SetActiveWindow(other);
        // Without this the last check could pass although the dialog had never lost the
        // activation.
        ASSERT_EQ(GetActiveWindow(), other);
        driver.MoveTo(dialog.List().GetSafeHwnd());
    });
    driver.Then([&] {
        EXPECT_EQ(GetActiveWindow(), dialog.GetSafeHwnd());
        DestroyWindow(other);
        driver.Click(Button(dialog, IDC_SELECT_CANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The callback is a plain function that gets no pointer to the test, so its calls are collected in
// a global.
std::vector<int32_t> g_helpCalls;
void RecordContextHelp(int32_t where) { g_helpCalls.push_back(where); }

// Clicks the tree root with two settings of the runtime flags. With 0 the host is called with 2,
// with 0x80 it is called with 1.
TEST_F(SelectObject, InContextHelpModeATreeClickAsksForHelp)
{
    // The braces set the other callbacks to null, so help is the one call that this host offers.
    CatalogHostCallbacks callbacks{};
    callbacks.contextHelp = RecordContextHelp;
    m_manager->SetHostCallbacks(&callbacks);
    ExploreApp().SetContextHelpMode(1);
    struct Case {
        uint32_t flags;
        int32_t slotArgument;
    };
    for (const Case c : {Case{0, 2}, Case{0x80, 1}}) {
        // Emptied for each case, since the comparison below expects exactly one call per dialog.
        g_helpCalls.clear();
        ExploreApp().SetRuntimeFlags(c.flags);
        CSelectObject dialog(nullptr, nullptr, *m_manager);
        driver.Then([&] {
            RECT text{};
            dialog.Tree().GetItemRect(dialog.Tree().GetRootItem(), &text, TRUE);
            driver.Click(dialog.Tree().GetSafeHwnd(), POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2});
        });
        driver.Then([&] { driver.Click(Button(dialog, IDC_SELECT_CANCEL)); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(g_helpCalls, std::vector<int32_t>{c.slotArgument}) << c.flags;
    }
    ExploreApp().SetContextHelpMode(0);
    ExploreApp().SetRuntimeFlags(0);
    // Taken back before the local structure goes out of scope.
    m_manager->SetHostCallbacks(nullptr);
}

// Uses static functions alone, so it needs neither a catalogue nor a window.
TEST(SelectObjectText, IsTrimmedAndHandedOutWhole)
{
    // Spaces and tabs go from both ends, while the blank inside the file name stays.
    EXPECT_EQ(CSelectObject::TrimBlanks("  C:\\Objets\\a b.hvo \t"), "C:\\Objets\\a b.hvo");
    EXPECT_EQ(CSelectObject::TrimBlanks("   "), "");
    // Longer than the 260 characters of a path buffer: kept whole, with its zero.
    const std::string longText = "C:\\" + std::string(300, 'x') + ".hvo";
    const char* handed = CSelectObject::HandOut(longText);
    ASSERT_NE(handed, nullptr);
    // Building the string stops at the first zero, so equality proves both the full 307 characters
    // and the terminator.
    EXPECT_EQ(std::string(handed), longText);
    // An empty text is handed out as a null pointer. The earlier pointer is not read after this
    // call, because the call empties the stored text.
    EXPECT_EQ(CSelectObject::HandOut(""), nullptr) << "emptied at every call";
}

}  // namespace
