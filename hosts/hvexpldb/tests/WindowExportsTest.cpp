// The catalogue library's window exports as its host calls them: before the window exists, with
// it, and after it is gone; and the database queries the host makes for its own trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "com/ComRuntime.h"
#include "hvexpldb_host/HvExplDBHost.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinGdiObjects.h"
#include "win/WinModule.h"
#include "win/WinMessage.h"
#include "win/WinWindowTree.h"
#include "win/WinMenu.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace hvexpldb_host {
namespace {

// Both the fixture's registration and InitializeDBManager take this key, which is how the library
// finds the databases written by SetUp.
constexpr const char* kWindowCatalogueKey = "HKEY_CURRENT_USER\\Software\\Ternwick\\Catalogue";

// The counts in the tests rest on this text: folder 10 holds the subfolders 11 and 12, folder 11
// holds the objects 1 and 2, and folder 12 stays empty. Changing it means changing those
// expectations too.
constexpr const char* kWindowCatalogue = R"(
database objets.mdb id=1 key=Default-DB name="Objets"
folder HVO 10 0 DE=Moebel picture=bmp:16x16
folder HVO 11 10 DE=Stuehle
folder HVO 12 10 DE=Leer
object 1 folder=11 DE=Stuhl picture=bmp:16x16
object 2 folder=11 DE=Hocker
write corbeille.mdb id=99
)";

// Calls an entry that takes no arguments in a module loaded just for this. A missing module and a
// missing entry both answer E_FAIL. The call comes before FreeLibrary because the function's code
// may go with the module.
HRESULT CallWindowServer(const char* module, const char* entry)
{
    HMODULE library = LoadLibraryA(module);
    const auto function = library ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry)) : nullptr;
    const HRESULT result = function ? function() : E_FAIL;
    if (library)
        FreeLibrary(library);
    return result;
}

// Answers 0 for a null handle or one that is no bitmap, so a missing picture shows up as a wrong
// width instead of stopping the test.
int BitmapWidth(HBITMAP bitmap)
{
    BITMAP info{};
    return bitmap && GetObjectA(bitmap, sizeof info, &info) ? info.bmWidth : 0;
}

class WindowExports : public ::testing::Test {
protected:
    // Prepares the databases and the host but stops short of InitializeDBManager and InitCatalog,
    // which the tests call themselves. That lets a test look at the exports before the explorer
    // window exists. When an ASSERT fails here, gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        win::SetModuleSearchPath({VQDB_FOLDER, CAT_TEST_MODULE_FOLDER});
        // S_OK is asked for exactly: S_FALSE would mean that COM was already initialised on this
        // thread, as when an earlier test did not balance its call.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CallWindowServer("VQDB.dll", "DllRegisterServer"), S_OK);
        dao::CatFixture fixture;
        std::string error;
        ASSERT_TRUE(fixture.Parse(kWindowCatalogue, error)) << error;
        ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
        ASSERT_TRUE(fixture.Register(kWindowCatalogueKey, error)) << error;
        ASSERT_TRUE(host.Load("", kManagerExports | kWindowExports)) << host.Error();
        // Set again after Load, as in the test that loads a second time, so these two folders are
        // the search path in force whatever Load left there.
        win::SetModuleSearchPath({VQDB_FOLDER, CAT_TEST_MODULE_FOLDER});
        ASSERT_TRUE(host.CreateHostWindow(800, 500));
    }
    void TearDown() override
    {
        // The host ends while COM is still initialised; the other order would take COM away from
        // under a library that may still hold its objects.
        host.End();
        CoUninitialize();
    }
    const HvExplDBExports& Exports() const { return host.Exports(); }

    win::testing::Driver m_driver;
    win::TemporaryFolder m_files;
    win::testing::OwnSettings m_settings;
    // Declared last and therefore destroyed first, while the files, the settings and the driver
    // still exist.
    HvExplDBHost host;
};

// The databases are open here but InitCatalog has not been called. Most answers are 0, yet
// RemoveTexture, DropStart and DropEnd answer 1 even now, and a host may rely on each of these
// values.
TEST_F(WindowExports, WithoutTheWindowEveryWindowExportRefusesSafely)
{
    ASSERT_EQ(host.InitializeDBManager("DE", kWindowCatalogueKey, ""), 1);
    const HvExplDBExports& e = Exports();
    char folder[MAX_PATH] = "unchanged";
    // Starts at -1 so that the 0 expected after DropIt must have been written by the call.
    int32_t toDatabase = -1;
    EXPECT_EQ(e.SwitchToCategory(0), 0);
    EXPECT_EQ(e.FensterAnzeigen(1), 0);
    EXPECT_EQ(e.SetViewOptions(3), 0);
    EXPECT_EQ(e.ChangeVisibleViews(3), 0);
    EXPECT_EQ(e.GetListControlHandle(), nullptr);
    EXPECT_EQ(e.CreateUserCategory(nullptr, nullptr), 0);
    EXPECT_EQ(e.AddCategoryButton(16, "x", nullptr, 0), 0);
    EXPECT_EQ(e.AddTexture("C:\\t.bmp"), 0);
    // Without the window this answers 1, whereas with the window a texture that is not in the list
    // answers 0, as a later test checks.
    EXPECT_EQ(e.RemoveTexture("C:\\t.bmp"), 1);
    EXPECT_EQ(e.DropStart(), 1);
    EXPECT_EQ(e.DropOk(10, 10, 0), 0);
    EXPECT_EQ(e.DropIt(10, 10, folder, &toDatabase), 0);
    EXPECT_EQ(toDatabase, 0);
    EXPECT_EQ(e.DropEnd(), 1);
    const DBItemId texture{1, 1, 2, 0};
    EXPECT_EQ(e.AddDBTexture(&texture), 0);
    EXPECT_EQ(e.ApplyFilter(1), 0);
    // These four return nothing, so the check is that they come back at all without a window.
    e.RefreshTree();
    e.NavigateDirUp();
    e.NavigateToRoot();
    e.ShowDoubleClickDlg();
}

// The object selection needs only the databases: the host may open it before the window.
TEST_F(WindowExports, TheObjectSelectionOpensWithoutTheWindow)
{
    constexpr int kTree = 4460, kList = 15406, kOk = 15408, kCancel = 15409;
    ASSERT_EQ(host.InitializeDBManager("DE", kWindowCatalogueKey, ""), 1);
    const HvExplDBExports& e = Exports();
    // Searches depth first: an item itself, then everything below it, then its next sibling. A
    // null item ends a branch. The lambda receives itself as `self` because it cannot name itself
    // inside its own body. Names are read into 64 bytes, so a text longer than 63 characters would
    // not match.
    auto find = [](HWND tree, HTREEITEM item, const std::string& text, const auto& self) -> HTREEITEM {
        for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
            char name[64] = {};
            TVITEMA record{};
            record.mask = TVIF_TEXT;
            record.hItem = item;
            record.pszText = name;
            record.cchTextMax = sizeof name;
            SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record));
            if (text == name)
                return item;
            HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
            if (HTREEITEM below = self(tree, child, text, self))
                return below;
        }
        return nullptr;
    };
    // Queued before the dialog is opened, because ShowSelectObjectDialog does not return until the
    // dialog has closed and nothing after the call could operate it.
    m_driver.Then([&] {
        HWND dialog = GetActiveWindow();
        ASSERT_TRUE(dialog);
        HWND tree = GetDlgItem(dialog, kTree);
        HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        HTREEITEM chairs = find(tree, root, "Stuehle", find);
        ASSERT_TRUE(chairs);
        // Selecting the folder fills the list, so the count below is 2, for the objects 1 and 2 of
        // folder 11.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(chairs));
        HWND list = GetDlgItem(dialog, kList);
        ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
        LVITEMA state{};
        // The same bits go into the mask and the value, so both are switched on and the other
        // states of the row stay as they are. The message names row 0, the first object.
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        // Posted, not sent, so this step finishes with its window handles still valid before the
        // dialog handles the button and closes.
        PostMessageA(dialog, WM_COMMAND, kOk, 0);
    });
    char* selected = nullptr;
    EXPECT_EQ(e.ShowSelectObjectDialog(&selected), 1);
    ASSERT_TRUE(selected);
    // rfind from position 0 tests for a beginning, so whatever follows this prefix in the text is
    // left open.
    EXPECT_EQ(std::string(selected).rfind("*DBID**00000001*", 0), 0u) << selected;

    m_driver.Then([&] { PostMessageA(GetActiveWindow(), WM_COMMAND, kCancel, 0); });
    // A pointer that is not null goes in, so the null found afterwards proves that cancelling
    // writes the result.
    selected = reinterpret_cast<char*>(1);
    EXPECT_EQ(e.ShowSelectObjectDialog(&selected), 0);
    EXPECT_EQ(selected, nullptr);
    // Confirms that both queued steps ran; a dialog that closed by itself would leave one waiting.
    EXPECT_TRUE(m_driver.ScriptDone());
}

// "Utiliser filtre" in the host's menu carries a check mark while the filter is on, however it
// was switched: by the host's menu or by the explorer's own button.
TEST_F(WindowExports, TheHostsMenuChecksTheFilterWhileItIsOn)
{
    constexpr int kNamePattern = 4303, kFilterCommand = 40030;
    ASSERT_EQ(host.InitializeDBManager("DE", kWindowCatalogueKey, ""), 1);
    HWND explorer = host.InitCatalog(CatalogFolders{}, 0x80, 0, RGB(255, 255, 255));
    ASSERT_TRUE(explorer);
    const HvExplDBExports& e = Exports();
    e.SetViewOptions(3);
    host.Show(true);
    HMENU catalogue = GetSubMenu(GetMenu(host.HostWindow()), 0);
    // Finds a command by its exact menu text, with the ampersand and the dots. An unknown text
    // gives 0, which the ASSERT below catches before the value is used as a command.
    auto command = [&](const std::string& text) {
        for (const HostMenuItem& item : HostMenu())
            if (item.text == text)
                return item.command;
        return 0u;
    };
    const UINT define = command("Définir &filtre..."), use = command("&Utiliser filtre");
    ASSERT_TRUE(define && use);
    // The host brings its check marks up to date when a menu is about to open, so that message is
    // sent first; GetMenuState alone could read an old state. For an unknown command GetMenuState
    // answers -1, which has the MF_CHECKED bit set, and the first EXPECT_FALSE would reveal that.
    auto checked = [&] {
        SendMessageA(host.HostWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(catalogue), 0);
        return (GetMenuState(catalogue, use, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_FALSE(checked());

    // A name filter defined in the dialog is switched on at once.
    m_driver.Then([&] {
        HWND dialog = GetActiveWindow();
        HWND name = nullptr;
        // EnumChildWindows also reaches controls nested inside other child windows, which
        // GetDlgItem does not. The callback must not capture anything to convert to a plain
        // function pointer, so the result travels through the LPARAM. Returning FALSE ends the
        // search at the first match.
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM found) -> BOOL {
                if (GetDlgCtrlID(child) != kNamePattern)
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&name));
        ASSERT_TRUE(name);
        SetWindowTextA(name, "Stuhl");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // The dialog step is already queued at this point, since the command is sent and returns only
    // when the host has dealt with it.
    SendMessageA(host.HostWindow(), WM_COMMAND, define, 0);
    host.Pump();
    EXPECT_TRUE(checked());
    // In the textures, which the filter does not serve, its button is greyed; it is on all the same.
    e.SwitchToCategory(1);
    host.Pump();
    EXPECT_TRUE(checked());
    e.SwitchToCategory(0);
    host.Pump();
    // Switched off by the explorer's button, on again by the menu.
    SendMessageA(explorer, WM_COMMAND, kFilterCommand, 0);
    host.Pump();
    EXPECT_FALSE(checked());
    SendMessageA(host.HostWindow(), WM_COMMAND, use, 0);
    host.Pump();
    EXPECT_TRUE(checked());
    EXPECT_TRUE(m_driver.ScriptDone());
}

TEST_F(WindowExports, TheWindowShowsWhenItsMessageArrivesAndAnswersUntilItIsGone)
{
    ASSERT_EQ(host.InitializeDBManager("DE", kWindowCatalogueKey, ""), 1);
    CatalogFolders folders;
    HWND explorer = host.InitCatalog(folders, 0x80, 0, RGB(255, 255, 255), true);
    ASSERT_TRUE(explorer);
    const HvExplDBExports& e = Exports();
    EXPECT_FALSE(IsWindowVisible(explorer));
    EXPECT_EQ(e.FensterAnzeigen(1), 1);
    // FensterAnzeigen has answered 1 by now, but the window changes only when Pump delivers the
    // message.
    EXPECT_FALSE(IsWindowVisible(explorer)) << "the message is only posted";
    host.Pump();
    EXPECT_TRUE(IsWindowVisible(explorer));
    HWND list = e.GetListControlHandle();
    ASSERT_TRUE(list);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0)), RGB(255, 255, 255)) << "older form: white";
    // Side by side: with both panes shown the tree stands left of the list, at the same height.
    EXPECT_EQ(e.ChangeVisibleViews(3), 1);
    RECT listRect{}, explorerRect{};
    GetWindowRect(list, &listRect);
    GetWindowRect(explorer, &explorerRect);
    // The margin of 50 pixels makes sure that a real pane lies to the left of the list and not
    // merely a border.
    EXPECT_GT(listRect.left, explorerRect.left + 50);
    EXPECT_EQ(e.SwitchToCategory(0), 1);
    EXPECT_EQ(e.AddTexture("C:\\bois.bmp"), 1);
    // The first removal takes the entry out and answers 1; the second finds nothing left and
    // answers 0.
    EXPECT_EQ(e.RemoveTexture("C:\\bois.bmp"), 1);
    EXPECT_EQ(e.RemoveTexture("C:\\bois.bmp"), 0);
    const DBItemId texture{1, 7, 2, 0};
    EXPECT_EQ(e.AddDBTexture(&texture), 1);
    EXPECT_EQ(e.RemoveDBTexture(&texture), 1);

    // Only the window goes. The library stays loaded, so the function pointers in `e` can still be
    // called and must answer as they did before the window existed.
    DestroyWindow(explorer);
    EXPECT_EQ(e.SwitchToCategory(0), 0) << "the window is gone";
    EXPECT_EQ(e.GetListControlHandle(), nullptr);
    EXPECT_EQ(e.FensterAnzeigen(1), 0);
}

TEST_F(WindowExports, AnAnimationWrittenByTheHostShowsAtOnce)
{
    // SetUp loaded the host without kObjectExports, which WriteAnimationInfo needs, so the host is
    // ended and set up anew with the third group.
    host.End();
    ASSERT_TRUE(host.Load("", kManagerExports | kWindowExports | kObjectExports)) << host.Error();
    win::SetModuleSearchPath({VQDB_FOLDER, CAT_TEST_MODULE_FOLDER});
    ASSERT_TRUE(host.CreateHostWindow(800, 500));
    ASSERT_EQ(host.InitializeDBManager("DE", kWindowCatalogueKey, ""), 1);
    ASSERT_TRUE(host.InitCatalog(CatalogFolders{}, 0x80 | 0x04, 0, RGB(255, 255, 255)));
    host.Show(true);
    const HvExplDBExports& e = Exports();
    // Starts in another category, so that the 3 recorded below must come from writing the
    // animation.
    ASSERT_EQ(e.SwitchToCategory(0), 1);
    const char data[] = "animation";
    DBItemId walk{0, 0, 4, 0};
    // sizeof counts the closing zero as well, so 10 bytes are written for the 9 letters.
    ASSERT_EQ(e.WriteAnimationInfo(&walk, "Marche", data, sizeof data, nullptr, 0), 1);
    host.Pump();
    // Asserted first because back() on an empty list is undefined.
    ASSERT_FALSE(Record().Calls("categoryShown").empty());
    EXPECT_EQ(Record().Calls("categoryShown").back()->numbers.at(0), 3) << "the animations are shown";
    EXPECT_EQ(ListTexts(e.GetListControlHandle()), std::vector<std::string>{"Marche"});
    // With the animations shown, their tree is filled again and lists the next one too.
    DBItemId run{0, 0, 4, 0};
    ASSERT_EQ(e.WriteAnimationInfo(&run, "Course", data, sizeof data, nullptr, 0), 1);
    host.Pump();
    std::vector<std::string> rows = ListTexts(e.GetListControlHandle());
    // Sorted so that the check does not depend on the order in which the list shows its rows.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Course", "Marche"}));
}

TEST_F(WindowExports, FolderEntriesAndTreeItemsOfADatabase)
{
    ASSERT_EQ(host.InitializeDBManager("DE", kWindowCatalogueKey, ""), 1);
    const HvExplDBExports& e = Exports();
    // An address that is not null but plainly not a result, so the test can tell whether the call
    // wrote to it.
    int32_t* entries = reinterpret_cast<int32_t*>(1);
    EXPECT_EQ(e.GetFolderEntries(1, 11, 0, &entries, 0), 2);
    ASSERT_TRUE(entries);
    // The objects are 1 and 2 and may come in either order; the sum of 3 holds for both orders.
    EXPECT_EQ(entries[0] + entries[1], 3);
    e.FreeFolderEntries(&entries);
    EXPECT_EQ(entries, nullptr);
    // The last argument chooses subfolders instead of objects: folder 10 has 11 and 12.
    EXPECT_EQ(e.GetFolderEntries(1, 10, 0, &entries, 1), 2) << "the subfolders";
    e.FreeFolderEntries(&entries);
    EXPECT_EQ(e.GetFolderEntries(1, 12, 0, &entries, 0), 0) << "an empty folder";
    EXPECT_EQ(entries, nullptr);
    // Freeing an already null list, and passing no list at all, must both be accepted.
    e.FreeFolderEntries(&entries);
    e.FreeFolderEntries(nullptr);
    // An unknown database leaves the pointer as it was, unlike an empty folder, which sets it to
    // null. A caller must therefore not take the pointer as a result after every 0.
    entries = reinterpret_cast<int32_t*>(1);
    EXPECT_EQ(e.GetFolderEntries(5, 11, 0, &entries, 0), 0) << "no such database";
    EXPECT_EQ(entries, reinterpret_cast<int32_t*>(1)) << "left untouched";
    EXPECT_EQ(e.GetFolderEntries(1, 11, 7, &entries, 0), 0) << "no such kind";

    char name[260] = {};
    HBITMAP small = nullptr, large = nullptr;
    int32_t parent = -1;
    // The third argument is 1 for a folder and 0 for an object, as in the query for object 1
    // below. The caller owns both bitmaps and deletes them.
    ASSERT_EQ(e.GetDBTreeItemInfo(1, 11, 1, 0, name, &small, &large, &parent), 1);
    EXPECT_STREQ(name, "Stuehle");
    EXPECT_EQ(parent, 10);
    EXPECT_EQ(BitmapWidth(small), 24) << "the folder picture";
    EXPECT_EQ(BitmapWidth(large), 64);
    DeleteObject(small);
    DeleteObject(large);
    // The parent is optional; a null pointer leaves it out.
    ASSERT_EQ(e.GetDBTreeItemInfo(1, 1, 0, 0, name, &small, &large, nullptr), 1);
    EXPECT_STREQ(name, "Stuhl");
    EXPECT_EQ(BitmapWidth(large), 64);
    DeleteObject(small);
    DeleteObject(large);
    // A query that fails answers 0, but still hands out the pictures asked for.
    small = large = nullptr;
    EXPECT_EQ(e.GetDBTreeItemInfo(1, 1, 1, 4, name, &small, &large, &parent), 0);
    // Even after an answer of 0 the caller has bitmaps to delete here, so freeing them must not
    // depend on the result.
    EXPECT_EQ(BitmapWidth(small), 24);
    EXPECT_EQ(BitmapWidth(large), 64);
    DeleteObject(small);
    DeleteObject(large);
    small = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(e.GetDBTreeItemInfo(5, 1, 0, 0, name, &small, nullptr, nullptr), 0);
    EXPECT_EQ(small, reinterpret_cast<HBITMAP>(1)) << "an unknown database touches nothing";
    EXPECT_EQ(e.GetSpecialRootFolder(1, 0), 0);
}

}  // namespace
}  // namespace hvexpldb_host
