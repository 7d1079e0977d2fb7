/*
 * Runs the whole explorer window inside a plain host window and checks it as a person and the host
 * would meet it: categories, trees, list, tool bar, menus, filter, drag and drop, and help. The
 * fixture resets the shared database manager, registers recording callbacks and builds the frame
 * in Open; what the callbacks hear lands in g_heard. Dialogs, popup menus and message boxes block
 * their caller, so answers are queued with the driver before the action that opens them.
 * ExploreApp() and TheDBManager() outlast a test, so changed flags, filters and profile names have
 * to be put back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "HvRender/ObjectFile.h"
#include "HvRender/SampleObjects.h"
#include "hvexpldb/CDBDefaultFilter.h"
#include "hvexpldb/CDBFilterDlg.h"
#include "hvexpldb/HvExplDBResources.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExTreeView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/RestartNoticeDlg.h"
#include "hvexpldb/CTextureExplItem.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDockBar.h"
#include "hvexpldb/CRegistryAccess.h"
#include "mfc/CToolBarCtrl.h"
#include "win/AtomicFile.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/WinFile.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinProfile.h"
#include "win/WinPropertySheet.h"
#include "win/WinWindow.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace hvexpldbtest {
namespace {

// What the host heard, per slot.
struct Heard {
    // Category numbers as the host counts them, from 0 for objects. The manager's Category() is
    // one higher and uses 0 for none.
    std::vector<int32_t> categories;
    std::vector<POINT> drops;
    std::vector<POINT> moves;
    std::vector<std::string> dragStarts;
    std::vector<int32_t> buttonRightClicks;
    std::vector<int32_t> helps;
    std::vector<int32_t> notRoot;  // of each selection change the host heard
};
// The host callbacks are plain functions without a context argument, so they can reach the test
// just through a global. SetUp and Open start it afresh.
Heard g_heard;

int32_t CategoryShown(int32_t category)
{
    g_heard.categories.push_back(category);
    return 0;
}
void DragMove(const POINT* point) { g_heard.moves.push_back(*point); }
void DragDrop(const POINT* point, int32_t) { g_heard.drops.push_back(*point); }
int32_t DragStart(const char* path)
{
    // A null path is recorded as an empty text, because building a std::string from null is
    // undefined.
    g_heard.dragStarts.push_back(path ? path : "");
    return 1;
}

std::vector<std::string> Labels(CExListView& list)
{
    std::vector<std::string> labels;
    // Column 0 in row order, so a comparison with a list of texts checks the sorting as well as
    // the contents.
    for (int row = 0; row < list.GetListCtrl().GetItemCount(); ++row)
        labels.push_back(static_cast<LPCSTR>(list.GetListCtrl().GetItemText(row, 0)));
    return labels;
}

void ButtonRightClick(int32_t category) { g_heard.buttonRightClicks.push_back(category); }
void SelectionChanged(int32_t notRoot, int32_t again, int32_t, const char*, const DBItemId*)
{
    // The first two arguments are expected to carry the same value, so one of them is enough to
    // record.
    EXPECT_EQ(notRoot, again);
    g_heard.notRoot.push_back(notRoot);
}
void ContextHelp(int32_t where) { g_heard.helps.push_back(where); }

// A visible host window, the callbacks and a driver for scripted input, on top of the catalogue
// files. Tests write their catalogues first and call Open afterwards, because Open reads the
// registered databases and builds the bar and menu from what it finds.
class ExplorerWindow : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Left over records of the test before would spoil the exact comparisons.
        g_heard = Heard{};
        m_callbacks.categoryShown = CategoryShown;
        m_callbacks.listDragMove = DragMove;
        m_callbacks.listDragDrop = DragDrop;
        m_callbacks.listDragStart = DragStart;
        m_callbacks.categoryButtonRightClick = ButtonRightClick;
        m_callbacks.contextHelp = ContextHelp;
        // The manager is shared by the tests, so databases, category and frame of an earlier one
        // are dropped before it is configured again.
        CDBManager& manager = TheDBManager();
        manager.CloseAll(0);
        manager.SetCategory(0);
        manager.SetFrame(nullptr);
        DBManagerConfig config{};
        config.languageCode = "DE";
        config.catalogueKey = kCatalogueKeyText;
        manager.ConfigureEngine(config);
        manager.SetSetupCheck([] { return 1; });
        // The databases close when a frame is destroyed. A test that opens a second frame gets
        // them back because Open reads them again.
        CMainFrame::SetDestroyedHook([] { TheDBManager().CloseAll(0); });
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600), nullptr, 0);
    }
    void TearDown() override
    {
        // The explorer goes before its host, since destroying a parent window takes its children
        // with it. LiveFrame is null when there is no explorer left to destroy.
        if (CMainFrame* frame = ExploreApp().LiveFrame())
            frame->DestroyWindow();
        m_host.DestroyWindow();
        // The application keeps a pointer to m_callbacks, a member of this fixture, so it is
        // cleared before the fixture ends.
        ExploreApp().SetHostCallbacks(nullptr);
        ExploreApp().SetContextHelpMode(0);
        TheDBManager().EnableFilter(false);
        CMainFrame::SetDestroyedHook(nullptr);
        CatalogueTest::TearDown();
    }

    // The explorer in the host window, shown, with the folders of the test's files.
    CMainFrame& Open(uint32_t flags, int layout = 0)
    {
        // Comes before the frame is made: without databases the bar and the menu lose their filter
        // and groups entries.
        TheDBManager().ReadRegisteredDatabases(0);
        CExploreApp& app = ExploreApp();
        app.SetHostCallbacks(&m_callbacks);
        TheDBManager().SetHostCallbacks(&m_callbacks);
        app.SetRuntimeFlags(flags);
        app.SetHostWindow(m_host.GetSafeHwnd());
        // These folders exist once Open returns, so tests that put files into objets/Chaises or
        // objets/Tables can write them straight afterwards.
        const std::string root = win::ToWindowsPath(m_files.PosixPath());
        for (const char* folder : {"objets/Chaises", "objets/Tables", "textures", "materiaux", "animations"})
            std::filesystem::create_directories(m_files.Posix(folder));
        const std::string objects = root + "\\objets", textures = root + "\\textures";
        const std::string materials = root + "\\materiaux", animations = root + "\\animations";
        CatalogFolders folders;
        // CatalogFolders holds bare pointers. The strings they point into are locals that live
        // until StoreFolders has returned.
        folders.objects = objects.c_str();
        folders.textures = textures.c_str();
        folders.materials = materials.c_str();
        folders.animations = animations.c_str();
        app.StoreFolders(folders);
        // Made with new and not deleted here: MFC frame windows delete themselves when their
        // window is destroyed, which TearDown brings about.
        auto* frame = new CMainFrame(layout);
        EXPECT_TRUE(frame->CreateExplorer(&app.m_hostWrapper));
        frame->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
        // Lets the messages posted during creation arrive, among them the one that chooses the
        // first category.
        m_driver.RunUntilIdle();
        // What the window told the host while it opened is the start test's; the others start
        // from here.
        g_heard = Heard{};
        return *frame;
    }
    static bool MenuHas(HWND window, UINT command)
    {
        HMENU menu = ::GetMenu(window);
        // Looks into the popups of the menu bar, one level deep. A window without a menu gives
        // false.
        for (int popup = 0; menu && popup < GetMenuItemCount(menu); ++popup)
            if (HMENU sub = GetSubMenu(menu, popup))
                for (int item = 0; item < GetMenuItemCount(sub); ++item)
                    if (GetMenuItemID(sub, item) == command)
                        return true;
        return false;
    }
    // The commands of a menu's popup, 0 for separators.
    static std::vector<UINT> Popup(HWND window, int popup)
    {
        std::vector<UINT> ids;
        // A missing menu or popup gives a null handle, which ends the loop at once and leaves the
        // result empty.
        HMENU sub = GetSubMenu(::GetMenu(window), popup);
        for (int item = 0; sub && item < GetMenuItemCount(sub); ++item)
            ids.push_back(GetMenuItemID(sub, item));
        return ids;
    }
    // Help asked for next finds no `name` in the host's folder, where no help file is installed:
    // the person is told which file is missing.
    void AnswerMissingHelp(const char* name)
    {
        // Has to be called before the command that asks for help, as the message box holds up its
        // caller until it is answered. The text must match in full, including the host's folder.
        m_driver.AnswerMessageBox(IDOK, "Cannot find the " + ExploreApp().HostFolder() + "\\" + name + " file.");
    }
    void Picture(CMainFrame& frame, const std::string& name)
    {
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        EXPECT_TRUE(win::SavePng(m_driver.Capture(frame.GetSafeHwnd()), std::string(HVEXPLDB_TEST_PICTURES) + "/explorer-" + name + ".png"));
    }

    // Members are built in this order and destroyed in reverse, so the module state is in place
    // before the driver and the host window exist and is given back last.
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    win::testing::Driver m_driver;
    CWnd m_host;
    CatalogHostCallbacks m_callbacks{};
};

// A folder line gives the kind, the folder's number, its parent's number and its name. Stuehle
// (11) lies in Moebel (10) and holds both objects, so Moebel lists just a folder until its box is
// ticked.
constexpr const char* kCatalogue = R"(
database a.mdb id=1
folder HVO 10 0 DE=Moebel
folder HVO 11 10 DE=Stuehle
object 1 folder=11 DE=Stuhl picture=bmp:16x16
object 2 folder=11 DE=Hocker picture=bmp:16x16
folder BMP 20 0 DE=Holz
write w.mdb id=99
)";

// Two databases, each with folders of objects, textures and materials at its top level.
constexpr const char* kTwoDatabases = R"(
database a.mdb id=1
folder HVO 10 0 DE=Mobilier
folder HVO 11 10 DE=Chaises
folder BMP 20 0 DE=Bois
folder MAT 30 0 DE=Metaux
database b.mdb id=2
folder HVO 10 0 DE=Cuisine
folder BMP 20 0 DE=Carrelage
folder MAT 30 0 DE=Plastiques
write w.mdb id=99
)";

TEST_F(ExplorerWindow, OpensOnTheCurrentCategoryAndTopLevelsListEveryDatabaseOnce)
{
    MakeCatalogues(kTwoDatabases);
    // The host's order: the window, its tool bar and tree opened, shown; the category is the
    // window's own (objects), posted by the tree's first update.
    TheDBManager().ReadRegisteredDatabases(0);
    // Done by hand because Open clears g_heard at its end, and this test is about what the host
    // hears during the opening.
    CExploreApp& app = ExploreApp();
    app.SetHostCallbacks(&m_callbacks);
    app.SetRuntimeFlags(kRuntimeEmbedded);
    app.SetHostWindow(m_host.GetSafeHwnd());
    app.StoreFolders(CatalogFolders{});
    auto* frame = new CMainFrame(0);
    ASSERT_TRUE(frame->CreateExplorer(&app.m_hostWrapper));
    frame->SetViewOptions(1);
    frame->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
    frame->ChangeVisibleViews(3);
    m_driver.RunUntilIdle();
    // Exactly one report: several would mean that the window went through other categories before
    // it settled.
    EXPECT_EQ(g_heard.categories, std::vector<int32_t>{0});
    EXPECT_EQ(frame->CheckedCommand(), kCmdObjects);
    EXPECT_TRUE(frame->ToolBar().GetToolBarCtrl().IsButtonChecked(kCmdObjects)) << "its button looks pressed";
    CTreeCtrl& tree = frame->ShownTree()->GetTreeCtrl();
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE), tree.GetRootItem()) << "the tree is not scrolled";
    Picture(*frame, "start");

    struct Case {
        int32_t category;
        std::vector<std::string> rows;
    };
    // Both databases use the numbers 10, 20 and 30 for their top folders, so the rows show that
    // equal numbers from different databases are not merged. Chaises lies inside Mobilier and must
    // not appear at the top.
    const Case cases[] = {
        {0, {"Cuisine", "Mobilier"}}, {1, {"Bois", "Carrelage"}}, {2, {"Metaux", "Plastiques"}}};
    for (const Case& c : cases) {
        frame->SwitchToCategory(c.category);
        m_driver.RunUntilIdle();
        std::vector<std::string> rows = Labels(*frame->ListView());
        // Sorted here because this test is about which rows there are, not about their order.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows) << "category " << c.category;
    }
}

TEST_F(ExplorerWindow, EmbeddedModeHasNoMenuAndNoToolBarUntilAsked)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(kRuntimeEmbedded);
    EXPECT_EQ(::GetMenu(frame.GetSafeHwnd()), nullptr);
    EXPECT_EQ(frame.ToolBar().GetSafeHwnd(), nullptr);
    EXPECT_TRUE(frame.ParentFolderEnabled());
    EXPECT_TRUE(GetWindowLongA(frame.GetSafeHwnd(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(::GetParent(frame.GetSafeHwnd()), m_host.GetSafeHwnd());
    // The tool bar is made on demand in embedded mode: its window handle is null before this call
    // and set after it.
    frame.SetViewOptions(1);
    EXPECT_NE(frame.ToolBar().GetSafeHwnd(), nullptr);
}

TEST_F(ExplorerWindow, EmbeddedToolBarButtonsSwitchCategories)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(kRuntimeEmbedded | kRuntimeAnimations);
    frame.SetViewOptions(3);
    m_driver.RunUntilIdle();
    // Runs through the categories first, with 0 and 5 twice, so the clicks below meet trees that
    // have been shown and left before.
    for (int32_t category : {0, 1, 2, 3, 4, 5, 6, 0, 5})
        frame.SwitchToCategory(category);
    m_driver.RunUntilIdle();
    for (UINT command : {kCmdObjects, kCmdTextures, kCmdGroups, kCmdFileSystem, kCmdLoadedTextures, kCmdMaterials}) {
        const int index = frame.ToolBar().CommandToIndex(command);
        // A command without a button has a negative index and cannot be clicked.
        if (index < 0)
            continue;
        CRect button;
        frame.ToolBar().GetItemRect(index, &button);
        // The point is in the bar's own coordinates, as GetItemRect gives them. Button down and up
        // are sent straight to the bar, so the real pointer plays no part.
        frame.ToolBar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
        frame.ToolBar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
        m_driver.RunUntilIdle();
        EXPECT_EQ(frame.CheckedCommand(), command);
    }
    Picture(frame, "embedded");
}

TEST_F(ExplorerWindow, AnimationsNeedTheirFlagButTheTreeStillShows)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    EXPECT_TRUE(MenuHas(frame.GetSafeHwnd(), kCmdObjects));
    EXPECT_FALSE(MenuHas(frame.GetSafeHwnd(), kCmdAnimations));
    EXPECT_LT(frame.ToolBar().CommandToIndex(kCmdAnimations), 0);
    ASSERT_TRUE(frame.SwitchToCategory(3));
    // The host's number 3 is the manager's 4. The missing flag takes away the menu item and the
    // button, but a direct call still changes the category.
    EXPECT_EQ(TheDBManager().Category(), 4);
    EXPECT_NE(frame.ShownTree(), frame.FileSystemTree());
    EXPECT_EQ(g_heard.categories, std::vector<int32_t>{3});
}

TEST_F(ExplorerWindow, WithoutDatabasesTheFilterAndGroupsButtonsAreGone)
{
    // No catalogue has been written, so Open finds no database. A negative index means that the
    // bar has no such button, while the animations button hangs on its flag alone.
    CMainFrame& frame = Open(kRuntimeAnimations);
    EXPECT_LT(frame.ToolBar().CommandToIndex(kCmdFilter), 0);
    EXPECT_LT(frame.ToolBar().CommandToIndex(kCmdGroups), 0);
    EXPECT_GE(frame.ToolBar().CommandToIndex(kCmdAnimations), 0);
}

TEST_F(ExplorerWindow, CategoriesSwitchAndEachLeavesAPicture)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(kRuntimeAnimations);
    frame.ChangeVisibleViews(3);
    struct Case {
        int32_t category;
        bool shown;
        const char* name;
    };
    // Numbers up to 15 are the explorer's own. 16 is the first number for a category of the
    // host's, and as none has been made here it is refused, like -1.
    const Case cases[] = {
        {0, true, "objects"},   {1, true, "textures"}, {2, true, "materials"}, {3, true, "animations"},
        {4, true, "loaded"},    {5, true, "files"},    {6, true, "groups"},    {9, true, nullptr},
        {16, false, nullptr},  {-1, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.SwitchToCategory(c.category), c.shown) << c.category;
        m_driver.RunUntilIdle();
        if (c.name)
            Picture(frame, c.name);
    }
    EXPECT_EQ(g_heard.categories, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6})) << "7-15 and unknown numbers report nothing";
}

TEST_F(ExplorerWindow, UserCategoriesAreNumberedOnceAndNeverReused)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    // Only its address matters here: the list must give back this same pointer while a user
    // category is shown.
    TreeAndListEvents events{};
    HWND first = nullptr, second = nullptr;
    // Numbers start at 16 and the new tree's window comes back through the first argument.
    EXPECT_EQ(frame.CreateUserCategory(&first, &events), 16);
    EXPECT_EQ(frame.CreateUserCategory(&second, &events), 17);
    EXPECT_TRUE(IsWindow(first) && IsWindow(second));
    EXPECT_TRUE(TheDBManager().DestroyUserCategory(16));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(frame.SwitchToCategory(17));
    EXPECT_EQ(frame.ShownTree()->GetSafeHwnd(), second);
    EXPECT_EQ(frame.ListView()->UserEvents(), &events);
    EXPECT_TRUE(frame.SwitchToCategory(17)) << "shown already";
    EXPECT_FALSE(frame.SwitchToCategory(16));
    EXPECT_FALSE(TheDBManager().DestroyUserCategory(16));
    // 16 is free again but the next number is 18, so a number the host has kept cannot come to
    // mean another category. The window is not wanted here, and null is accepted for it.
    EXPECT_EQ(frame.CreateUserCategory(nullptr, &events), 18);
    EXPECT_TRUE(g_heard.categories.empty()) << "the host's own numbers are not reported back";
    // events is a local that the list points to while category 17 is shown, so the test leaves
    // that category before it returns.
    frame.SwitchToCategory(0);
}

TEST_F(ExplorerWindow, HiddenTreeComesBackWithItsSize)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    CRect client;
    frame.Splitter().GetClientRect(&client);
    int current = 0, minimum = 0;
    frame.Splitter().GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 0) << "the tree starts closed";
    frame.ChangeVisibleViews(3);
    frame.Splitter().GetColumnInfo(0, current, minimum);
    // A tree without a remembered size gets half the splitter's width, rounded down: 591 would
    // give 295.
    EXPECT_EQ(current, client.Width() / 2) << "half on a new window";
    // SetColumnInfo just notes the width; RecalcLayout applies it. The 150 stands for a width the
    // person has dragged.
    frame.Splitter().SetColumnInfo(0, 150, 0);
    frame.Splitter().RecalcLayout();
    // 1 shows the list alone and 3 shows tree and list. Hiding the tree must save its width first,
    // or the 150 expected below would be lost.
    frame.ChangeVisibleViews(1);
    frame.Splitter().GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 0);
    frame.ChangeVisibleViews(3);
    frame.Splitter().GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 150) << "the size it had";
}

TEST_F(ExplorerWindow, CategoryButtonTextsSplitAtTheBar)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    // The part before the bar is the status line's text and the part after it the tooltip. A text
    // without a bar, like "Câbles", serves for both.
    EXPECT_EQ(frame.AddCategoryButton(16, "Réseaux d'eau|Afficher les réseaux", nullptr, 7), 1);
    EXPECT_EQ(frame.AddCategoryButton(17, "Câbles", nullptr, 8), 1);
    CString first, second;
    // User buttons take consecutive commands from kCmdFirstUserButton in the order they are added,
    // whatever category number they carry.
    frame.GetMessageString(kCmdFirstUserButton, first);
    frame.GetMessageString(kCmdFirstUserButton + 1, second);
    EXPECT_EQ(std::string(first), "Réseaux d'eau");
    EXPECT_EQ(std::string(second), "Câbles");
    EXPECT_TRUE(MenuHas(frame.GetSafeHwnd(), kCmdFirstUserButton + 1));
    EXPECT_GE(frame.ToolBar().CommandToIndex(kCmdFirstUserButton), 0);
}

TEST_F(ExplorerWindow, PersonalFolderButtonsFollowTheCategoriesAndUserButtonsGoBeforeThem)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    CToolBarCtrl& bar = frame.ToolBar().GetToolBarCtrl();
    const int myObjects = frame.ToolBar().CommandToIndex(kCmdMyObjects);
    ASSERT_GT(myObjects, frame.ToolBar().CommandToIndex(kCmdMaterials));
    // My objects, my textures and networks stand side by side, so the third is two places after
    // the first.
    EXPECT_EQ(frame.ToolBar().CommandToIndex(kCmdNetworks), myObjects + 2);
    std::vector<UINT> catalogue = Popup(frame.GetSafeHwnd(), 0);
    ASSERT_GE(catalogue.size(), 4u);
    // The last four entries of the first popup: a separator, which reads as 0, and the three
    // folder commands.
    EXPECT_EQ(std::vector<UINT>(catalogue.end() - 4, catalogue.end()),
              (std::vector<UINT>{0, kCmdMyObjects, kCmdMyTextures, kCmdNetworks}));

    ASSERT_EQ(frame.AddCategoryButton(16, "Réseaux d'eau|Afficher les réseaux", nullptr, 7), 1);
    ASSERT_EQ(frame.AddCategoryButton(17, "Câbles", nullptr, 8), 1);
    const int first = frame.ToolBar().CommandToIndex(kCmdFirstUserButton);
    EXPECT_EQ(frame.ToolBar().CommandToIndex(kCmdFirstUserButton + 1), first + 1);
    // With the first user button at index n, the second is at n + 1, the separator at n + 2 and my
    // objects at n + 3.
    EXPECT_EQ(frame.ToolBar().CommandToIndex(kCmdMyObjects), first + 3) << "a separator, then the folder buttons";
    catalogue = Popup(frame.GetSafeHwnd(), 0);
    EXPECT_EQ(std::vector<UINT>(catalogue.end() - 6, catalogue.end()),
              (std::vector<UINT>{kCmdFirstUserButton, kCmdFirstUserButton + 1, 0, kCmdMyObjects, kCmdMyTextures, kCmdNetworks}));

    // Tooltips: the user's own text after the bar, the folder buttons' strings, else the command's.
    struct Case {
        UINT command;
        const char* tip;
    };
    const Case cases[] = {{kCmdFirstUserButton, "Afficher les réseaux"}, {kCmdFirstUserButton + 1, "Câbles"},
                          {kCmdMyTextures, "Mes Textures"}, {kCmdNetworks, "Réseaux"}, {kCmdObjects, "Objets / Mobilier"}};
    for (const Case& c : cases) {
        // Built as the bar's tooltip control would send it, with the command as idFrom. The frame
        // has to work out the text from the command alone.
        NMTTDISPINFOA info{};
        info.hdr.hwndFrom = reinterpret_cast<HWND>(bar.SendMessage(TB_GETTOOLTIPS));
        info.hdr.idFrom = c.command;
        info.hdr.code = TTN_NEEDTEXTA;
        // Set to -1 so that it starts as something other than a normal answer; what counts is that
        // the frame says it handled the request and filled in lpszText.
        LRESULT result = -1;
        ASSERT_TRUE(frame.OnToolTipText(&info.hdr, &result)) << c.command;
        EXPECT_STREQ(info.lpszText, c.tip) << c.command;
    }
    CString status;
    frame.GetMessageString(kCmdNetworks, status);
    EXPECT_EQ(std::string(status), "Réseaux");

    // A right click on a user button names its category to the host.
    CRect button;
    // The second user button was added for category 17, and the host is told that number, not the
    // command or the button's index.
    frame.ToolBar().GetItemRect(frame.ToolBar().CommandToIndex(kCmdFirstUserButton + 1), &button);
    frame.ToolBar().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    EXPECT_EQ(g_heard.buttonRightClicks, std::vector<int32_t>{17});

    // The personal folders' tree, reported as category 7.
    frame.SendMessage(WM_COMMAND, kCmdMyObjects);
    m_driver.RunUntilIdle();
    EXPECT_EQ(g_heard.categories.back(), 7);
    EXPECT_EQ(frame.CheckedCommand(), kCmdMyObjects);
    frame.ChangeVisibleViews(3);
    Picture(frame, "my-objects");
}

TEST_F(ExplorerWindow, MenusWithoutDatabasesLoseFilterGroupsAndComponentsAndCheckTheCategory)
{
    // The components flag asks for an item that must still be missing, because there is no
    // database it could work on.
    CMainFrame& frame = Open(kRuntimeAnimations | kRuntimeComponentsItem);
    frame.SwitchToCategory(5);
    // Check marks are read after this message, with which Windows announces that a menu is about
    // to open. It is sent again after each change of category below.
    frame.SendMessage(WM_ENTERMENULOOP, TRUE);
    for (UINT command : {kCmdComponents, kCmdFilter, kCmdDefineFilter, kCmdGroups})
        EXPECT_FALSE(MenuHas(frame.GetSafeHwnd(), command)) << command;
    // What remains of the second popup once the filter entries are gone: two commands with a
    // single separator, and none left hanging at the end.
    EXPECT_EQ(Popup(frame.GetSafeHwnd(), 1), (std::vector<UINT>{59392, 0, kCmdDetails}));
    HMENU catalogue = GetSubMenu(::GetMenu(frame.GetSafeHwnd()), 0);
    auto checked = [&](UINT command) {
        const UINT state = GetMenuState(catalogue, command, MF_BYCOMMAND);
        // GetMenuState gives -1 for a command the menu lacks. All bits are set in that value, so
        // without the first test a missing item would look checked.
        return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
    };
    EXPECT_FALSE(checked(kCmdObjects)) << "the system files have no item of their own";
    frame.SwitchToCategory(1);
    frame.SendMessage(WM_ENTERMENULOOP, TRUE);
    EXPECT_TRUE(checked(kCmdTextures));
    EXPECT_FALSE(checked(kCmdObjects));
    frame.SwitchToCategory(0);
    frame.SendMessage(WM_ENTERMENULOOP, TRUE);
    EXPECT_TRUE(checked(kCmdObjects));
    EXPECT_FALSE(checked(kCmdTextures));
}

TEST_F(ExplorerWindow, ContextHelpModeShowsHelpInsteadOfSwitching)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.SwitchToCategory(5);
    ExploreApp().SetContextHelpMode(1);
    // The command below opens the box and waits for it, so the answer is queued first.
    AnswerMissingHelp("Halvo.hlp");
    frame.SendMessage(WM_COMMAND, kCmdTextures);
    EXPECT_TRUE(m_driver.ScriptDone());
    // Category 5 of the host is the manager's 6. The command was turned into a help request and
    // the switch did not take place.
    EXPECT_EQ(TheDBManager().Category(), 6) << "still the system files";
    EXPECT_EQ(g_heard.helps, std::vector<int32_t>{2});
    // With the mode off the same command switches again: textures are 1 for the host and 2 for the
    // manager.
    ExploreApp().SetContextHelpMode(0);
    frame.SendMessage(WM_COMMAND, kCmdTextures);
    EXPECT_EQ(TheDBManager().Category(), 2);
}

TEST_F(ExplorerWindow, FilterSwitchesOnAndOffAndKeepsTheFolder)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    // There is nothing to switch on while the category's slot is empty, so the call reports false.
    EXPECT_FALSE(frame.ApplyFilter(true)) << "no filter set";
    CRegistryAccess registry;
    const std::string key = std::string(kCatalogueKey) + "\\Filter";
    // The filter knows the objects category as 3, while the explorer's number for it is 0. Hence
    // the value 3Name and the slot 3 below, next to SwitchToCategory(0).
    ASSERT_EQ(registry.WriteDword(HKEY_CURRENT_USER, key.c_str(), "ActivePage", 2), 1);
    ASSERT_EQ(registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "3Name", "Stuhl"), 1);
    CDBDefaultFilter* filter = com::NewObject<CDBDefaultFilter>(TheDBManager());
    ASSERT_EQ(filter->Build(3), S_OK);
    // The slot holds a reference of its own, so the test can release the one NewObject gave it and
    // the filter still works afterwards.
    TheDBManager().SetFilterSlot(filter, 3);
    filter->Release();

    frame.SwitchToCategory(0);
    CExTreeView& tree = *frame.ShownTree();
    // Goes depth first: an item, then what lies below it, then its next sibling. It is a
    // std::function because a lambda cannot call itself by name.
    const std::function<HTREEITEM(HTREEITEM, const char*)> find = [&](HTREEITEM item, const char* text) -> HTREEITEM {
        for (; item; item = tree.GetTreeCtrl().GetNextSiblingItem(item)) {
            if (tree.GetTreeCtrl().GetItemText(item) == text)
                return item;
            if (HTREEITEM below = find(tree.GetTreeCtrl().GetChildItem(item), text))
                return below;
        }
        return nullptr;
    };
    HTREEITEM chairs = find(tree.GetTreeCtrl().GetRootItem(), "Stuehle");
    ASSERT_TRUE(chairs);
    tree.GetTreeCtrl().SelectItem(chairs);
    EXPECT_EQ(Labels(*frame.ListView()), (std::vector<std::string>{"Hocker", "Stuhl"}));

    ASSERT_TRUE(frame.ApplyFilter(true));
    EXPECT_TRUE(TheDBManager().FilterEnabled());
    // Applying the filter fills the tree again, so handles from before, such as chairs, are not
    // reused; the folder is recognised by its text.
    EXPECT_EQ(tree.GetTreeCtrl().GetItemText(tree.GetTreeCtrl().GetSelectedItem()), "Stuehle") << "the same folder";
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Stuhl"});
    // False also means that nothing changed, so asking for a state that is already there is not
    // reported as success.
    EXPECT_FALSE(frame.ApplyFilter(true)) << "on already";
    frame.ChangeVisibleViews(3);
    Picture(frame, "filtered");

    // The menu command switches it off again.
    frame.SendMessage(WM_COMMAND, kCmdFilter);
    // The command toggles, whereas ApplyFilter names the state it wants. Both objects come back
    // and the category stays at objects.
    EXPECT_FALSE(TheDBManager().FilterEnabled());
    EXPECT_EQ(Labels(*frame.ListView()), (std::vector<std::string>{"Hocker", "Stuhl"}));
    EXPECT_EQ(TheDBManager().Category(), 1);
}

TEST_F(ExplorerWindow, AFilterDefinedInTheDialogActsAtOnceAndTheDialogShowsItAgain)
{
    MakeCatalogues(R"(
database a.mdb id=1
folder HVO 10 0 DE=Mobilier
object 1 folder=10 DE="Table ronde"
object 2 folder=10 DE="Table basse"
object 3 folder=10 DE=Chaise
write w.mdb id=99
)");
    // Makes the dialog open on its first page, the one with the name field the step below looks
    // for.
    CDBFilterDlg::Last() = {};
    CMainFrame& frame = Open(kRuntimeEmbedded);
    // 3 shows the bar with the list in details; 1, used further down, keeps the bar and shows
    // icons.
    frame.SetViewOptions(3);
    frame.SwitchToCategory(0);
    CTreeCtrl& tree = frame.ShownTree()->GetTreeCtrl();
    HTREEITEM furniture = tree.GetChildItem(tree.GetRootItem());
    ASSERT_TRUE(furniture);
    tree.SelectItem(furniture);
    EXPECT_EQ(Labels(*frame.ListView()).size(), 3u);
    auto idle = [] {
        // OnIdle is called with a rising count until it says that no work is left. The buttons get
        // their pressed state during this work, so it has to run before they are read.
        for (LONG count = 0; ExploreApp().OnIdle(count); ++count) {
        }
    };
    idle();
    CToolBarCtrl& buttons = frame.ToolBar().GetToolBarCtrl();
    EXPECT_FALSE(buttons.IsButtonChecked(kCmdFilter)) << "the funnel is up while no filter is on";
    EXPECT_TRUE(buttons.IsButtonChecked(kCmdDetails)) << "the list shows details";

    // The person types a name in the filter's page and presses OK.
    m_driver.Then([&] {
        // Runs inside DefineFilter's modal loop, where the dialog is the active window.
        HWND dialog = GetActiveWindow();
        HWND name = m_driver.FindControl(dialog, IDC_FILTER_NAME);
        ASSERT_TRUE(name);
        // "Table r*" fits "Table ronde" but not "Table basse", so the list shrinks from three rows
        // to one.
        SetWindowTextA(name, "Table r*");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // Returns after the dialog has closed. The list is compared straight afterwards, with no
    // messages run in between, so the filter must act within this call.
    EXPECT_TRUE(frame.DefineFilter(&m_host));
    EXPECT_TRUE(TheDBManager().FilterEnabled());
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Mobilier") << "the same folder";
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Table ronde"}) << "right after OK";
    idle();
    EXPECT_TRUE(buttons.IsButtonChecked(kCmdFilter)) << "the funnel is down";
    frame.SetViewOptions(1);
    idle();
    EXPECT_FALSE(buttons.IsButtonChecked(kCmdDetails));
    frame.ChangeVisibleViews(3);
    Picture(frame, "filter-defined");

    // The menu's command opens the dialog again on the name kept; Cancel changes nothing.
    std::string shown;
    // Reads the field and cancels. The text must have come from what was stored at the first OK,
    // and the filtered list must stay as it was.
    m_driver.Then([&] {
        HWND dialog = GetActiveWindow();
        shown = m_driver.Inspect(m_driver.FindControl(dialog, IDC_FILTER_NAME)).text;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    frame.SendMessage(WM_COMMAND, kCmdDefineFilter);
    EXPECT_EQ(shown, "Table r*");
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Table ronde"});
}

TEST_F(ExplorerWindow, ReloadEmptiesTheTreesAndRebuildsBarAndMenuOnce)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.SwitchToCategory(0);
    ASSERT_TRUE(frame.ShownTree()->GetTreeCtrl().GetRootItem());
    // A user button makes the check stricter: the bar is rebuilt on reload, and the host's own
    // button must come back exactly once as well.
    frame.AddCategoryButton(16, "Câbles", nullptr, 8);
    const int buttons = frame.ToolBar().GetToolBarCtrl().GetButtonCount();
    // SetUp set the manager's frame to null, and the command that fills the tree again is posted
    // to the frame's window.
    TheDBManager().SetFrame(frame.GetSafeHwnd());  // as the window's creation does
    frame.ReloadDatabases();
    // 0 means that no category is shown. The database is open again, but the tree stays empty
    // until the posted command arrives.
    EXPECT_EQ(TheDBManager().Category(), 0);
    EXPECT_EQ(TheDBManager().DatabaseCount(), 1u);
    EXPECT_EQ(frame.ShownTree()->GetTreeCtrl().GetRootItem(), nullptr) << "emptied until shown again";
    EXPECT_EQ(frame.ToolBar().GetToolBarCtrl().GetButtonCount(), buttons);
    const std::vector<UINT> catalogue = Popup(frame.GetSafeHwnd(), 0);
    // Adding to the old menu in place of building it afresh would make these counts 2.
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), kCmdFirstUserButton), 1);
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), kCmdMyObjects), 1);
    // The objects' command was posted: the tree fills again.
    m_driver.RunUntilIdle();
    EXPECT_EQ(TheDBManager().Category(), 1);
    EXPECT_TRUE(frame.ShownTree()->GetTreeCtrl().GetRootItem());
}

TEST_F(ExplorerWindow, TreeRightClicksOpenLinkMenusAndFoldTheDatabaseFolders)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.ChangeVisibleViews(3);
    frame.SwitchToCategory(0);
    CExTreeView& view = *frame.ShownTree();
    CTreeCtrl& tree = view.GetTreeCtrl();
    // The link folder and the link are put in by hand, as the test catalogue has none.
    HTREEITEM links = tree.InsertItem("Liens", 8, 8);
    HTREEITEM site = tree.InsertItem("Site", 10, 10, links);
    HTREEITEM top = tree.GetRootItem();
    ASSERT_TRUE(tree.ItemHasChildren(top));
    // Starts from a closed folder, so that the right click further down is the one that opens it.
    tree.Expand(top, TVE_COLLAPSE);
    m_driver.RunUntilIdle();
    auto rightClick = [&](HTREEITEM item) {
        CRect label;
        // The label's rectangle exists just while the item can be seen. That is why links is
        // expanded before site is clicked.
        ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
        view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y));
    };
    rightClick(links);
    ASSERT_EQ(m_driver.PopupMenus().size(), 1u);
    EXPECT_EQ(m_driver.PopupMenus()[0].items, std::vector<std::string>{"&Nouvelle URL"});
    EXPECT_EQ(tree.GetSelectedItem(), links);

    // Renaming edits the label in place, and the item keeps its text after the edit.
    tree.Expand(links, TVE_EXPAND);
    // Queued before the right click, since the popup menu blocks until a choice is made. This
    // entry starts the editing of the label.
    m_driver.ChooseMenuItem(32777);
    rightClick(site);
    m_driver.RunUntilIdle();
    ASSERT_EQ(m_driver.PopupMenus().size(), 2u);
    EXPECT_EQ(m_driver.PopupMenus()[1].items.size(), 9u);
    HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL));
    ASSERT_TRUE(edit) << "the label is being edited";
    SetWindowTextA(edit, "Ailleurs");
    // FALSE ends the edit as if Enter had been pressed, not as a cancel. The label is still "Site"
    // afterwards, so the view does not take over the typed text by itself.
    tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE);
    EXPECT_EQ(tree.GetItemText(site), "Site");

    // A database folder opens with everything below it, and closes again children first.
    rightClick(top);
    EXPECT_EQ(m_driver.PopupMenus().size(), 2u) << "no menu for database folders";
    HTREEITEM furniture = tree.GetChildItem(top);
    ASSERT_TRUE(furniture);
    // Both levels are open after one click: the folder that was clicked and the one below it.
    EXPECT_TRUE(tree.GetItemState(top, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.GetItemState(furniture, TVIS_EXPANDED) & TVIS_EXPANDED);
    Picture(frame, "tree-opened");
    rightClick(top);
    EXPECT_FALSE(tree.GetItemState(top, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree.GetItemState(furniture, TVIS_EXPANDED) & TVIS_EXPANDED);

    // A click on a folder's tick box ticks it; a second click unticks it.
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(top, &label, TRUE));
    // x starts at -1 for "not found". The loop goes left from the label one pixel at a time until
    // the hit test reports the state icon, which is the tick box.
    POINT box{-1, label.CenterPoint().y};
    for (int x = label.left - 1; x >= 0 && box.x < 0; --x) {
        UINT where = 0;
        if (tree.HitTest(POINT{x, box.y}, &where) == top && (where & TVHT_ONITEMSTATEICON))
            box.x = x;
    }
    ASSERT_GE(box.x, 0) << "the folder shows no tick box";
    m_driver.Click(tree.GetSafeHwnd(), box);
    m_driver.RunUntilIdle();
    EXPECT_TRUE(CDBManager::IsTicked(tree, top));
    // Without the pause the two clicks at one spot would count as a double click, and the second
    // would not untick the box.
    m_driver.AdvanceTime(2000);  // not a double click
    m_driver.Click(tree.GetSafeHwnd(), box);
    m_driver.RunUntilIdle();
    EXPECT_FALSE(CDBManager::IsTicked(tree, top));

    // Help from the tree names what the frame shows and tells the host.
    AnswerMissingHelp("Halvo.hlp");
    view.SendMessage(WM_COMMAND, 57670);
    EXPECT_TRUE(m_driver.ScriptDone());
    EXPECT_EQ(g_heard.helps, std::vector<int32_t>{2});
}

TEST_F(ExplorerWindow, ListDragReportsMovesAndTheDropOutsideTheWindow)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    // Written after Open, which makes the folder. The list needs a real object file, so that the
    // row stands for something that can be dragged.
    ASSERT_TRUE(hvrender::WriteObjectFile(m_files.Posix("objets/Chaises/salon.hvo"), hvrender::SampleBox(2, 1, 1)));
    frame.SwitchToCategory(5);
    frame.FileSystemTree()->GetTreeCtrl().SelectItem(frame.FileSystemTree()->Root(kListObjects));
    CExListView& list = *frame.ListView();
    list.ShowFolder(win::ToWindowsPath(m_files.Posix("objets/Chaises")));
    ASSERT_EQ(list.GetListCtrl().GetItemCount(), 1);
    CRect row;
    list.GetListCtrl().GetItemRect(0, &row, LVIR_BOUNDS);
    HWND window = list.GetSafeHwnd();
    // Messages go to the list with coordinates of its own client area. Four moves of 20 pixels
    // each go well past the distance that turns a press into a drag.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y));
    for (int step = 1; step <= 4; ++step)
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(row.CenterPoint().x + 20 * step, row.CenterPoint().y));
    // The drag is announced once, although four moves followed the press.
    ASSERT_EQ(g_heard.dragStarts.size(), 1u);
    EXPECT_NE(g_heard.dragStarts[0].find("salon.hvo"), std::string::npos);
    EXPECT_TRUE(list.Dragging());
    EXPECT_EQ(::GetCapture(), window) << "the list holds the mouse";
    EXPECT_FALSE(g_heard.moves.empty());
    // Released far outside the explorer: the capture still brings the drop.
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(-500, 900));
    ASSERT_EQ(g_heard.drops.size(), 1u);
    // The host receives screen coordinates, so the client point is converted the same way before
    // it is compared.
    POINT expected{-500, 900};
    ClientToScreen(window, &expected);
    EXPECT_EQ(g_heard.drops[0].x, expected.x);
    EXPECT_EQ(g_heard.drops[0].y, expected.y);
    EXPECT_FALSE(list.Dragging());
}

TEST_F(ExplorerWindow, DropIntoAReadOnlyFolderIsRefusedWithItsMessage)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.SwitchToCategory(5);
    CExTreeView& tree = *frame.FileSystemTree();
    HTREEITEM chairs = tree.GetTreeCtrl().GetChildItem(tree.Root(kListObjects));
    ASSERT_TRUE(chairs);
    tree.GetTreeCtrl().SelectItem(chairs);
    // Read and enter without write, so that creating a file in the folder fails.
    ASSERT_EQ(chmod(m_files.Posix("objets/Chaises").c_str(), 0555), 0);
    CRect listRect;
    frame.ListView()->GetWindowRect(&listRect);
    const POINT over{listRect.left + 5, listRect.bottom - 5};
    // DropOk judges the place alone. The write protection comes to light in DropIt, which tries
    // the folder.
    EXPECT_EQ(frame.DropOk(over), 1);
    char folder[MAX_PATH] = {};
    // Set to -1 to show that DropIt writes the flag, and fills the folder's path, even when it
    // refuses the drop.
    int32_t toDatabase = -1;
    m_driver.AnswerMessageBox(IDOK, std::string("Le répertoire d'enregistrement est protégé en écriture. Le groupe ne peut être enregistré"));
    EXPECT_EQ(frame.DropIt(over, folder, &toDatabase), 0);
    EXPECT_EQ(toDatabase, 0);
    EXPECT_EQ(std::string(folder), win::ToWindowsPath(m_files.Posix("objets")) + "\\Chaises");
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
    // The folder gets its write permission back, so that the test's files can be removed.
    chmod(m_files.Posix("objets/Chaises").c_str(), 0755);

    // A writable folder takes the drop; the probe leaves nothing behind, not even a file of its old name.
    ASSERT_TRUE(win::WriteFileAtomically(m_files.Posix("objets/Tables/DropTest.drp"), "à moi"));
    tree.GetTreeCtrl().SelectItem(tree.GetTreeCtrl().GetNextSiblingItem(chairs));
    EXPECT_EQ(frame.DropIt(over, folder, &toDatabase), 1);
    EXPECT_TRUE(std::filesystem::exists(m_files.Posix("objets/Tables/DropTest.drp")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_files.Posix("objets/Tables")), {}), 1);
}

TEST(ExplorerList, SortingPutsFoldersFirstInBothDirections)
{
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    CDirExplItem folderB("C:\\x\\b", 0), folderA("C:\\x\\A", 0);
    CTextureExplItem textureC("C:\\x\\c.bmp"), textureB("C:\\x\\B.bmp");
    struct Case {
        CExplItem* first;
        CExplItem* second;
        // The low part names the column and the top bit asks for descending order, so 0x80000001
        // is column 1 downwards.
        uint32_t key;
        int sign;
    };
    const Case cases[] = {
        {&folderB, &textureC, 1, -1},  {&textureC, &folderB, 1, 1},
        {&folderB, &textureC, 0x80000001u, -1},  // descending keeps folders in front
        {&folderA, &folderB, 1, -1},  {&folderA, &folderB, 0x80000001u, 1},
        {&textureB, &textureC, 1, -1},  // case-insensitive
        {&textureB, &textureC, 0x80000001u, 1},
    };
    for (const Case& c : cases) {
        const int order = CExListView::CompareItems(c.first, c.second, c.key);
        // Reduces the result to -1, 0 or 1, because a comparison promises just its sign: 7 gives 1
        // - 0 = 1 and -3 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.first->GetDisplayName() << " / " << c.second->GetDisplayName()
                                                     << " key " << std::hex << c.key;
    }
}

}  // namespace
}  // namespace hvexpldbtest

namespace hvexpldbtest {
namespace {

// The child of a tree item with this label, or null.
HTREEITEM ChildByText(CTreeCtrl& tree, HTREEITEM parent, const char* text)
{
    // Looks at direct children only and returns the first with that label, so a name used deeper
    // in the tree is not found by mistake.
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return nullptr;
}

TEST_F(ExplorerWindow, ListSortsFoldersFirstDeletesIntoTheTrashAndKeepsCtrlRightClicksMenuless)
{
    MakeCatalogues(kCatalogue);
    win::TemporaryFolder data;
    win::testing::ScopedEnvironment environment;
    // The desktop's trash lies under this folder. Pointing it at a temporary one keeps the deleted
    // file out of the user's own trash and lets the test look for it.
    environment.Set("XDG_DATA_HOME", data.PosixPath().c_str());
    CMainFrame& frame = Open(0);
    std::filesystem::create_directories(m_files.Posix("objets/Chaises/Sous"));
    // Written out of order, so that a sorted list is not just the order of creation. The name
    // inside each file equals the file's name, as the list shows the inner one.
    for (const char* name : {"b", "a", "c"}) {
        hvrender::ObjectFileContent content = hvrender::SampleBox(0.5f, 0.5f, 1);
        content.name = name;
        ASSERT_TRUE(hvrender::WriteObjectFile(m_files.Posix(std::string("objets/Chaises/") + name + ".hvo"), content));
    }
    // Read-only, which makes the deletion below ask with the stronger warning.
    ASSERT_EQ(chmod(m_files.Posix("objets/Chaises/c.hvo").c_str(), 0444), 0);
    CExListView& list = *frame.ListView();
    list.SetIconView(false);
    list.ShowFolder(win::ToWindowsPath(m_files.Posix("objets/Chaises")));
    using Order = std::vector<std::string>;
    EXPECT_EQ(Labels(list), (Order{"Sous", "a", "b", "c"}));
    // The list is sorted by column 0 already, so a click on that header turns the direction round.
    list.ClickColumn(0);
    EXPECT_EQ(Labels(list), (Order{"Sous", "c", "b", "a"})) << "the same header again: descending, folders first";
    list.SetIconView(true);
    EXPECT_EQ(Labels(list), (Order{"Sous", "a", "b", "c"})) << "icon view sorts by the name, ascending";
    // A header click while the icons are shown must not leave its mark: back in details the order
    // is ascending.
    list.ClickColumn(0);
    list.SetIconView(false);
    EXPECT_EQ(Labels(list), (Order{"Sous", "a", "b", "c"}));

    // Ctrl with the right button opens no menu; the plain right button opens the list's.
    const HWND window = list.GetSafeHwnd();
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(300, 300));
    SendMessageA(window, WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(300, 300));
    EXPECT_TRUE(m_driver.PopupMenus().empty());
    // The same point as before, without Ctrl, so the key is the one difference between no menu and
    // one menu.
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 300));
    SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(m_driver.PopupMenus().size(), 1u);

    // Delete on the read-only file asks with its warning, naming the file; on Yes the file goes to
    // the trash.
    list.GetListCtrl().SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_driver.AnswerMessageBox(IDYES, "AVERTISSEMENT : Ce fichier est protégé en écriture.\nLe fichier <" +
                                         m_files.Posix("objets/Chaises/c.hvo") + "> doit "
                                                 "être protégé en écriture : souhaitez-vous vraiment le supprimer ?\n"
                                                 "Attention : en supprimant un fichier du système, vous risquez de perdre "
                                                 "toutes les informations de votre projet.");
    SendMessageA(window, WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(m_driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(Labels(list), (Order{"Sous", "a", "b"}));
    EXPECT_FALSE(std::filesystem::exists(m_files.Posix("objets/Chaises/c.hvo")));
    // The trash keeps the file under files and a note about it under info, as the desktop trash
    // specification lays down; both must be there.
    EXPECT_TRUE(std::filesystem::exists(data.Posix("Trash/files/c.hvo")));
    EXPECT_TRUE(std::filesystem::exists(data.Posix("Trash/info/c.hvo.trashinfo")));
}

TEST_F(ExplorerWindow, AnItemsMenuCommandGoesToTheItemFirst)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    // A group file: its 28-byte header, then the 536-byte block with the name.
    std::string group(28 + 536, '\0');
    group.replace(28, 5, "Salon");
    ASSERT_TRUE(win::WriteFileAtomically(m_files.Posix("objets/Chaises/salon.hvg"), group));
    CExListView& list = *frame.ListView();
    list.SetIconView(false);
    const std::string folder = win::ToWindowsPath(m_files.Posix("objets/Chaises"));
    list.ShowFolder(folder);
    ASSERT_EQ(Labels(list), std::vector<std::string>{"Salon"});
    CRect row;
    ASSERT_TRUE(list.GetListCtrl().GetItemRect(0, &row, LVIR_LABEL));

    // The group's own "Supprimer" asks about the group; the list's would name the file.
    m_driver.ChooseMenuItem(40016);
    m_driver.AnswerMessageBox(IDYES, "Souhaitez-vous vraiment supprimer le groupe\n" + folder + "\\salon.hvg ?");
    const HWND window = list.GetSafeHwnd();
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y));
    SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y));
    m_driver.RunUntilIdle();
    ASSERT_EQ(m_driver.PopupMenus().size(), 1u);
    EXPECT_EQ(m_driver.PopupMenus()[0].items,
              (std::vector<std::string>{"Propriétés", "Supprimer", "Rafraîchir", "", "Aide"}));
    // One box in all: had the list handled the command as well, it would have asked a second time.
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_files.Posix("objets/Chaises/salon.hvg")));
    EXPECT_FALSE(list.NeedsRefresh()) << "the list was listed again";
}

TEST_F(ExplorerWindow, AnObjectRenamedOnItsPageIsListedByItsNewName)
{
    hvrender::ObjectFileContent content = hvrender::SampleBox(0.5f, 0.5f, 0.8f);
    content.name = "Chaise";
    // A picture for the object, so that the file is complete enough to be shown on its pages.
    content.thumbnail = hvrender::SampleThumbnail(0x6A5ACD);
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(kRuntimeSettingsPages);
    ASSERT_TRUE(hvrender::WriteObjectFile(m_files.Posix("objets/Chaises/chaise.hvo"), content));
    frame.SwitchToCategory(5);
    m_driver.RunUntilIdle();
    CExTreeView& view = *frame.FileSystemTree();
    CTreeCtrl& tree = view.GetTreeCtrl();
    HTREEITEM chairs = tree.GetChildItem(view.Root(kListObjects));
    ASSERT_TRUE(chairs);
    ASSERT_EQ(tree.GetItemText(chairs), "Chaises");
    tree.SelectItem(chairs);
    CExListView& list = *frame.ListView();
    ASSERT_EQ(Labels(list), std::vector<std::string>{"Chaise"});
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        // A property sheet creates a page when it is first shown, so the second page must be
        // selected before its name field can be found.
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        HWND page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
        ASSERT_NE(page, nullptr);
        SetDlgItemTextA(page, IDC_OBJECT_NAME, "Fauteuil");
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    CRect row;
    ASSERT_TRUE(list.GetListCtrl().GetItemRect(0, &row, LVIR_LABEL));
    // Opens the property sheet and returns after it has closed, so the queued step has run by the
    // next line.
    m_driver.DoubleClick(list.GetListCtrl().GetSafeHwnd(), row.CenterPoint());
    EXPECT_TRUE(m_driver.ScriptDone());
    EXPECT_EQ(Labels(list), std::vector<std::string>{"Fauteuil"});
}

TEST_F(ExplorerWindow, DropsAreTakenOverTheListOrByTheDatabaseAndRefillOnlyAfterAFolderDrop)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.ChangeVisibleViews(3);
    frame.SwitchToCategory(5);
    m_driver.RunUntilIdle();
    CRect listRect, treeRect;
    frame.ListView()->GetWindowRect(&listRect);
    frame.ShownTree()->GetWindowRect(&treeRect);
    // Near the bottom of the list and the top of the tree, in screen coordinates, as the host
    // would pass them.
    const POINT overList{listRect.left + 10, listRect.bottom - 10};
    const POINT overTree{treeRect.left + 10, treeRect.top + 10};
    EXPECT_EQ(frame.DropOk(overList), 1) << "the file system has no opinion: the list takes it";
    EXPECT_EQ(frame.DropOk(overTree), 0);
    frame.SwitchToCategory(0);
    m_driver.RunUntilIdle();
    // The same point over the tree was refused a moment ago for the file system. In a database
    // category the database decides, not the place.
    EXPECT_EQ(frame.DropOk(overTree), 1) << "a database category with a write database";

    // A refused drop in a database category leaves the list as it is.
    char folder[MAX_PATH] = {};
    int32_t toDatabase = -1;
    const POINT outside{listRect.right + 400, listRect.bottom + 400};
    EXPECT_EQ(frame.DropIt(outside, folder, &toDatabase), 0);
    // An emptied list is the marker: if DropEnd filled it after a refused drop, the count would no
    // longer be 0.
    frame.ListView()->Clear();
    frame.DropEnd();
    EXPECT_EQ(frame.ListView()->GetListCtrl().GetItemCount(), 0) << "not refilled";

    // In the stacked layout a point over the tree lies above the list and counts as over it.
    frame.DestroyWindow();
    CMainFrame& stacked = Open(0, 1);
    stacked.ChangeVisibleViews(3);
    stacked.SwitchToCategory(5);
    m_driver.RunUntilIdle();
    stacked.ShownTree()->GetWindowRect(&treeRect);
    EXPECT_EQ(stacked.DropOk(POINT{treeRect.left + 10, treeRect.top + 10}), 1);
    Picture(stacked, "stacked");
}

}  // namespace
}  // namespace hvexpldbtest

namespace hvexpldbtest {
namespace {

// The top level alone, in the order in which the tree shows it.
std::vector<std::string> TopItems(CExTreeView& tree)
{
    std::vector<std::string> texts;
    CTreeCtrl& control = tree.GetTreeCtrl();
    for (HTREEITEM item = control.GetRootItem(); item; item = control.GetNextSiblingItem(item))
        texts.push_back(static_cast<LPCSTR>(control.GetItemText(item)));
    return texts;
}

TEST_F(ExplorerWindow, FileSystemRootsFollowTheFoldersAndTheAnimationsFlag)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    CExTreeView& tree = *frame.FileSystemTree();
    using Texts = std::vector<std::string>;
    const std::filesystem::path before = std::filesystem::current_path();
    tree.BuildFileSystemTree();
    EXPECT_EQ(TopItems(tree), (Texts{"Textures", "Objets", "Matériaux", "Poste de travail"})) << "no animations root";
    // Lists the selected folder; the next line shows that doing so does not move the process to
    // another directory.
    tree.ApplySelection();
    EXPECT_EQ(std::filesystem::current_path(), before) << "folders are listed by absolute paths; the current directory stays";
    ExploreApp().SetRuntimeFlags(kRuntimeAnimations);
    tree.BuildFileSystemTree();
    EXPECT_EQ(TopItems(tree), (Texts{"Textures", "Objets", "Matériaux", "Animations", "Poste de travail"}));

    // The path of an item sets the list mode of the root it lies under.
    int32_t mode = -1;
    // Gives back the path and, through the second argument, the list mode. The mode comes from the
    // root an item lies under, so Bois below the textures root is listed as textures.
    EXPECT_EQ(tree.PathOf(tree.Root(kListObjects), &mode), ExploreApp().ObjectsFolder());
    EXPECT_EQ(mode, kListObjects);
    std::filesystem::create_directories(m_files.Posix("textures/Bois"));
    // Folders made on disk appear after the tree is built again. That replaces the items, so wood
    // is looked up after this call.
    tree.BuildFileSystemTree();
    HTREEITEM wood = tree.GetTreeCtrl().GetChildItem(tree.Root(kListTextures));
    ASSERT_TRUE(wood);
    EXPECT_EQ(tree.PathOf(wood, &mode), ExploreApp().TexturesFolder() + "\\Bois");
    EXPECT_EQ(mode, kListTextures);

    // One folder missing: only the computer root.
    CatalogFolders partial;
    // A copy, so that the pointer given to StoreFolders stays valid while the application replaces
    // its own texts.
    const std::string objects = ExploreApp().ObjectsFolder();
    partial.objects = objects.c_str();
    ExploreApp().StoreFolders(partial);
    tree.BuildFileSystemTree();
    EXPECT_EQ(TopItems(tree), (Texts{"Poste de travail"}));
}

TEST_F(ExplorerWindow, FoldersOnDiskOpenLevelByLevelAndFromTheList)
{
    // Made before Open, so that the folders are on disk when the tree is first built.
    for (const char* folder : {"objets/Chaises/Bois/Anciennes/Louis", "objets/Tables"})
        std::filesystem::create_directories(m_files.Posix(folder));
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.ChangeVisibleViews(3);
    frame.SwitchToCategory(5);
    m_driver.RunUntilIdle();
    CExTreeView& view = *frame.FileSystemTree();
    CTreeCtrl& tree = view.GetTreeCtrl();
    auto child = [&](HTREEITEM parent, const char* text) { return ChildByText(tree, parent, text); };
    auto expanded = [&](HTREEITEM item) { return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    HTREEITEM objects = view.Root(kListObjects);
    ASSERT_EQ(tree.GetSelectedItem(), objects);
    HTREEITEM chairs = child(objects, "Chaises");
    ASSERT_TRUE(chairs);
    // The folder must show its button although its children have not been listed yet; otherwise
    // nobody could open it.
    EXPECT_TRUE(tree.ItemHasChildren(chairs)) << "a folder shows that it opens before it is opened";

    // Three levels down by the keys and a double click, as a person opens them.
    tree.SelectItem(chairs);
    ::SetFocus(tree.GetSafeHwnd());
    // The plus key, the right arrow and a double click are three ways to open an item, and each
    // must list the next level at that moment.
    m_driver.PressKey(VK_ADD);
    HTREEITEM wood = child(chairs, "Bois");
    ASSERT_TRUE(wood && expanded(chairs));
    EXPECT_TRUE(tree.ItemHasChildren(wood));
    tree.SelectItem(wood);
    m_driver.PressKey(VK_RIGHT);
    HTREEITEM old = child(wood, "Anciennes");
    ASSERT_TRUE(old && expanded(wood));
    RECT label{};
    tree.GetItemRect(old, &label, TRUE);
    m_driver.DoubleClick(tree.GetSafeHwnd(), POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    EXPECT_TRUE(expanded(old));
    EXPECT_TRUE(child(old, "Louis")) << "the third level below the root";
    Picture(frame, "folders-opened");

    // A double click on a folder of the list opens it in the tree.
    tree.SelectItem(chairs);
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Bois"});
    CListCtrl& list = frame.ListView()->GetListCtrl();
    RECT row{};
    list.GetItemRect(0, &row, LVIR_LABEL);
    // Row 0 is Bois, the only entry of Chaises. Opening it from the list has to move the selection
    // in the tree, and the list then shows what Bois holds.
    m_driver.DoubleClick(list.GetSafeHwnd(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    EXPECT_EQ(tree.GetSelectedItem(), wood);
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Anciennes"});

    // The computer's drives open, each with its folders.
    tree.SelectItem(view.ComputerRoot());
    // The tree calls the drive "Z:" and the list calls it "Z:\", so the two searches use different
    // texts.
    HTREEITEM system = child(view.ComputerRoot(), "Z:");
    ASSERT_TRUE(system);
    EXPECT_TRUE(tree.ItemHasChildren(system));
    EXPECT_TRUE(tree.Expand(system, TVE_EXPAND));
    EXPECT_TRUE(child(system, "tmp")) << "the root of the file system holds /tmp";
    const std::vector<std::string> drives = Labels(*frame.ListView());
    EXPECT_NE(std::find(drives.begin(), drives.end(), "Z:\\"), drives.end());
}

TEST_F(ExplorerWindow, TheComputersRootIsPutInAnewOnItsFirstOpeningAndByF5)
{
    std::filesystem::create_directories(m_files.Posix("disque/Un"));
    // Maps a drive letter onto a folder of the test, so that the drive's contents are known and
    // can change while the test runs.
    ASSERT_TRUE(win::SetDriveRoot('Q', m_files.Posix("disque")));
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.SwitchToCategory(5);
    m_driver.RunUntilIdle();
    CExTreeView& view = *frame.FileSystemTree();
    CTreeCtrl& tree = view.GetTreeCtrl();
    auto child = [&](HTREEITEM parent, const char* text) { return ChildByText(tree, parent, text); };
    auto drives = [&] {
        const std::vector<std::string> labels = Labels(*frame.ListView());
        return std::find(labels.begin(), labels.end(), "Q:\\") != labels.end();
    };
    const HTREEITEM objects = view.Root(kListObjects);
    ASSERT_EQ(tree.GetSelectedItem(), objects);

    // Opened by its button, the root is put in again, opened and selected: the list shows the drives.
    const HTREEITEM first = view.ComputerRoot();
    tree.Expand(first, TVE_EXPAND);
    // Asked for again because the old handle names an item that has been removed. The same goes
    // for the drive below it.
    const HTREEITEM computer = view.ComputerRoot();
    EXPECT_NE(computer, first);
    EXPECT_EQ(tree.GetItemText(computer), "Poste de travail");
    EXPECT_EQ(tree.GetSelectedItem(), computer);
    EXPECT_TRUE(tree.GetItemState(computer, TVIS_EXPANDED) & TVIS_EXPANDED);
    HTREEITEM drive = child(computer, "Q:");
    ASSERT_TRUE(drive);
    EXPECT_TRUE(child(drive, "Un"));
    EXPECT_TRUE(drives());
    EXPECT_EQ(view.Root(kListObjects), objects) << "the folder roots stay";

    // F5 puts it in anew with the drives as they are now.
    std::filesystem::create_directories(m_files.Posix("disque/Deux"));
    // Moves the selection off the computer, so that F5 has to bring it back by itself.
    tree.SelectItem(objects);
    ::SetFocus(tree.GetSafeHwnd());
    m_driver.PressKey(VK_F5);
    EXPECT_NE(view.ComputerRoot(), computer);
    EXPECT_EQ(tree.GetSelectedItem(), view.ComputerRoot());
    drive = child(view.ComputerRoot(), "Q:");
    ASSERT_TRUE(drive);
    EXPECT_TRUE(child(drive, "Deux")) << "a folder made since";
    EXPECT_TRUE(drives());
    EXPECT_EQ(view.Root(kListObjects), objects);

    // On the drive, the first letters of a folder's name move to it, and the list shows it.
    std::filesystem::create_directories(m_files.Posix("disque/Deux/Dedans"));
    tree.Expand(drive, TVE_EXPAND);
    tree.SelectItem(drive);
    ::SetFocus(tree.GetSafeHwnd());
    // Typing searches among the visible items from the selection on: "de" leads to Deux, and
    // Dedans proves that the list followed.
    m_driver.Type("de");
    EXPECT_EQ(tree.GetSelectedItem(), child(drive, "Deux"));
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Dedans"});
    // Takes the drive away again, as the folder behind it belongs to this test.
    win::SetDriveRoot('Q', "");
}

TEST_F(ExplorerWindow, ARegisteredDatabaseOnDiskShowsItsPictureAndOpensItsFolders)
{
    // MakeCatalogues writes meubles.mdb into this folder before Open would make it.
    std::filesystem::create_directories(m_files.Posix("objets"));
    MakeCatalogues(R"(
database objets/meubles.mdb id=1 name="Meubles" picture=bmp:16x16
folder HVO 10 0 DE=Moebel
folder HVO 11 10 DE=Stuehle
object 1 folder=11 DE=Stuhl picture=bmp:16x16
folder BMP 20 0 DE=Holz
write w.mdb id=99
)");
    CMainFrame& frame = Open(0);
    frame.SwitchToCategory(5);
    m_driver.RunUntilIdle();
    CExListView& list = *frame.ListView();
    const std::vector<std::string> rows = Labels(list);
    const auto at = std::find(rows.begin(), rows.end(), "Meubles");
    ASSERT_NE(at, rows.end()) << "the database file, named by the database";
    const int databaseRow = static_cast<int>(at - rows.begin());
    // The row must be a database item and not a plain file. The cast gives null for any other
    // type.
    auto* database = dynamic_cast<CMdbExplItem*>(list.ItemOfRow(databaseRow));
    ASSERT_TRUE(database);
    EXPECT_EQ(database->GetKind(), 1006);
    // Its row shows the database's own picture, not the database stand-in (blue-grey in the middle).
    RECT icon{};
    list.GetListCtrl().GetItemRect(databaseRow, &icon, LVIR_ICON);
    const win::Surface shot = m_driver.Capture(list.GetListCtrl().GetSafeHwnd());
    // One pixel from the middle of the icon, with the top byte masked off so that just the colour
    // is compared.
    const uint32_t middle = shot.Row((icon.top + icon.bottom) / 2)[(icon.left + icon.right) / 2] & 0xFFFFFF;
    EXPECT_NE(middle, 0x6060A0u) << "the stand-in";
    EXPECT_NE(middle, 0xFFFFFFu) << "no picture";

    auto open = [&](const char* label) {
        // The labels are read on each call, because every step down fills the list anew and moves
        // the rows.
        const std::vector<std::string> shown = Labels(list);
        const auto found = std::find(shown.begin(), shown.end(), label);
        ASSERT_NE(found, shown.end()) << label;
        RECT row{};
        list.GetListCtrl().GetItemRect(static_cast<int>(found - shown.begin()), &row, LVIR_LABEL);
        m_driver.DoubleClick(list.GetListCtrl().GetSafeHwnd(),
                             POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    };
    open("Meubles");
    CTreeCtrl& tree = frame.FileSystemTree()->GetTreeCtrl();
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Meubles") << "opened below its folder";
    // The top folders of objects and textures stand together in one list here, unlike in the
    // categories' own trees.
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"Holz", "Moebel"})) << "the top folders of each category";
    open("Moebel");
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Moebel");
    open("Stuehle");
    EXPECT_EQ(Labels(list), std::vector<std::string>{"Stuhl"});
    frame.ChangeVisibleViews(3);
    Picture(frame, "database-on-disk");
}

TEST_F(ExplorerWindow, AClickOnAFoldersBoxTicksItAndListsEverythingBelow)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.ChangeVisibleViews(3);
    frame.SwitchToCategory(0);
    m_driver.RunUntilIdle();
    CTreeCtrl& tree = frame.ShownTree()->GetTreeCtrl();
    HTREEITEM furniture = tree.GetChildItem(tree.GetRootItem());
    ASSERT_TRUE(furniture);
    // The folder has to be visible, or there is no rectangle in which to look for its box.
    tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    auto clickBox = [&](HTREEITEM item) {
        RECT label{};
        ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
        // The box stands left of the item's picture and label: where the tree says it is.
        POINT at{label.left, (label.top + label.bottom) / 2};
        UINT flags = 0;
        // Goes left until the hit test names this item's state icon. Stopping at 0 means that no
        // box was found.
        while (at.x > 0 && !(tree.HitTest(at, &flags) == item && (flags & TVHT_ONITEMSTATEICON)))
            --at.x;
        ASSERT_GT(at.x, 0) << "no box";
        m_driver.Click(tree.GetSafeHwnd(), at);
    };
    // The box as drawn: the tick's stroke crosses its middle row, black, where the open box is white.
    auto tickDrawn = [&](HTREEITEM item) {
        RECT label{};
        tree.GetItemRect(item, &label, TRUE);
        POINT at{label.left, (label.top + label.bottom) / 2};
        UINT flags = 0;
        while (at.x > 0 && !(tree.HitTest(at, &flags) == item && (flags & TVHT_ONITEMSTATEICON)))
            --at.x;
        const int right = at.x;
        // The first loop found the box's right edge and this one goes on to its left edge, so that
        // the count below covers the box and nothing else.
        while (at.x > 0 && tree.HitTest(POINT{at.x - 1, at.y}, &flags) == item && (flags & TVHT_ONITEMSTATEICON))
            --at.x;
        const win::Surface shot = m_driver.Capture(tree.GetSafeHwnd());
        // A fixed share of the label's height: with a top of 32 and a bottom of 48 it is 32 + 16 *
        // 10 / 16 = 42.
        const int middle = label.top + (label.bottom - label.top) * 10 / 16;  // the stroke's rows of the box
        int black = 0;
        for (int x = at.x; x <= right; ++x)
            black += (shot.Row(middle)[x] & 0xFFFFFF) == 0;
        return black > 2;  // more than the box's two sides
    };
    EXPECT_FALSE(CDBManager::IsTicked(tree, furniture));
    EXPECT_FALSE(tickDrawn(furniture));
    clickBox(furniture);
    EXPECT_TRUE(CDBManager::IsTicked(tree, furniture)) << "ticked";
    EXPECT_TRUE(tickDrawn(furniture)) << "and drawn so";
    EXPECT_EQ(tree.GetSelectedItem(), furniture);
    EXPECT_TRUE(TheDBManager().TreeFilterOn());
    // Before the tick Moebel would list just its subfolder Stuehle. Ticked, it lists the objects
    // of all the levels below and leaves the folders out.
    EXPECT_EQ(Labels(*frame.ListView()), (std::vector<std::string>{"Hocker", "Stuhl"})) << "every item below it, flat";
    Picture(frame, "ticked");
    m_driver.AdvanceTime(1000);  // a second click, not a double click
    clickBox(furniture);
    EXPECT_FALSE(CDBManager::IsTicked(tree, furniture)) << "ticked off again";
    EXPECT_EQ(Labels(*frame.ListView()), std::vector<std::string>{"Stuehle"});
}

void KeepHelp(const mfc::HelpRequest& request, void* requests)
{
    // The observer hands back the pointer it was registered with, so it must be a vector of
    // exactly this type.
    static_cast<std::vector<mfc::HelpRequest>*>(requests)->push_back(request);
}

TEST_F(ExplorerWindow, TheListSpacesItsPicturesForTheirLabels)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    CListCtrl& list = frame.ListView()->GetListCtrl();
    TEXTMETRICA metrics{};
    HDC dc = ::GetDC(list.GetSafeHwnd());
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    ::ReleaseDC(list.GetSafeHwnd(), dc);
    // The room beside the 64-pixel picture grows with the font, and the fraction is cut off: a
    // widest character of 14 gives 64 + 61 = 125 across, a height of 16 gives 64 + 36 = 100 down.
    const int across = 64 + static_cast<int>(4.4 * metrics.tmMaxCharWidth);
    const int down = 64 + static_cast<int>(2.25 * metrics.tmHeight);
    // FALSE asks for the large-icon spacing, which comes back with the horizontal step in the low
    // word and the vertical one in the high word.
    EXPECT_EQ(list.SendMessage(LVM_GETITEMSPACING, FALSE), MAKELONG(across, down));
    // Two chairs side by side in the icon view, one grid step apart.
    frame.SwitchToCategory(0);
    CExTreeView& tree = *frame.ShownTree();
    HTREEITEM chairs = nullptr;
    const std::function<void(HTREEITEM)> find = [&](HTREEITEM item) {
        // The test for chairs ends the search at all levels once the folder is found.
        for (; item && !chairs; item = tree.GetTreeCtrl().GetNextSiblingItem(item)) {
            if (tree.GetTreeCtrl().GetItemText(item) == "Stuehle")
                chairs = item;
            find(tree.GetTreeCtrl().GetChildItem(item));
        }
    };
    find(tree.GetTreeCtrl().GetRootItem());
    ASSERT_TRUE(chairs);
    tree.GetTreeCtrl().SelectItem(chairs);
    ASSERT_EQ(list.GetItemCount(), 2);
    ASSERT_TRUE(frame.ListView()->IconView());
    CRect first, second;
    ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
    // The distance between the left edges, not the gap between the items, is the grid step.
    EXPECT_EQ(second.left - first.left, across);
}

// The state a command's update handler gives a button or an item.
struct CheckSeen : CCmdUI {
    // -1 means that no handler has set a state, which neither 0 nor 1 could show.
    int check = -1;
    // Does nothing on purpose: there is no menu or button behind this object that the base class
    // could enable.
    void Enable(BOOL) override {}
    void SetCheck(int value) override { check = value; }
};

TEST_F(ExplorerWindow, TheFrameCarriesItsFloatingToolBarThePointerAndThePalette)
{
    MakeCatalogues(kCatalogue);
    // Kept to be put back at the end, because the profile name belongs to the shared application
    // object.
    const std::string profile = ExploreApp().m_pszProfileName;
    const std::string ini = win::ToWindowsPath(m_files.Posix("halvo.ini"));
    ExploreApp().SetProfileName(ini.c_str());
    CMainFrame& frame = Open(0);

    // A floating tool bar's window shows and hides with the explorer.
    frame.FloatControlBar(&frame.ToolBar(), CPoint(650, 40));
    ASSERT_TRUE(frame.ToolBar().IsFloating());
    // A floating bar sits in a dock bar inside a small frame window of its own; that window, not
    // the explorer, has to be shown and hidden along with it.
    CWnd* floating = frame.ToolBar().m_pDockBar->GetParent();
    ASSERT_TRUE(floating && floating != &frame);
    ASSERT_TRUE(floating->IsWindowVisible());
    frame.SendMessage(kMsgShowExplorer, 0);
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_FALSE(floating->IsWindowVisible());
    frame.SendMessage(kMsgShowExplorer, 1);
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_TRUE(floating->IsWindowVisible());
    // The person closing the window keeps the tool bar's state too.
    std::filesystem::remove(m_files.Posix("halvo.ini"));
    frame.SendMessage(WM_CLOSE);
    // Closing hides the window and does not destroy it, so the next message can show it again.
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_GT(GetPrivateProfileIntA("Toolbar-Summary", "Bars", 0, ini.c_str()), 0);
    frame.SendMessage(kMsgShowExplorer, 1);

    // The pointer over the explorer makes it active while the host is, but not while a modal
    // dialog holds it.
    m_host.SetActiveWindow();
    ASSERT_EQ(GetActiveWindow(), m_host.GetSafeHwnd());
    const WPARAM over = reinterpret_cast<WPARAM>(frame.GetSafeHwnd());
    // A modal dialog disables the windows behind it. Disabling the frame by hand gives the same
    // state without opening a dialog.
    frame.EnableWindow(FALSE);
    frame.SendMessage(WM_SETCURSOR, over, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetActiveWindow(), m_host.GetSafeHwnd()) << "held by a dialog";
    frame.EnableWindow(TRUE);
    frame.SendMessage(WM_SETCURSOR, over, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetActiveWindow(), frame.GetSafeHwnd());

    // A change of the screen's palette draws the rows again.
    CListCtrl& list = frame.ListView()->GetListCtrl();
    ASSERT_GT(list.GetItemCount(), 0);
    for (UINT message : {WM_PALETTECHANGED, WM_QUERYNEWPALETTE}) {
        // Paints what is still pending, so that an update area seen after the message must come
        // from the message.
        list.UpdateWindow();
        ASSERT_FALSE(::GetUpdateRect(list.GetSafeHwnd(), nullptr, FALSE));
        frame.SendMessage(message, 0);
        EXPECT_TRUE(::GetUpdateRect(list.GetSafeHwnd(), nullptr, FALSE)) << message;
    }

    // The icon views' commands show whether the list shows details, as "Détails" does.
    for (UINT command : {kCmdLargeIcons, kCmdSmallIcons, kCmdDetails}) {
        CheckSeen seen;
        // DoUpdate sends the object through the frame's handlers under this command, as menus and
        // bars do.
        seen.m_nID = command;
        frame.ListView()->SetIconView(false);
        seen.DoUpdate(&frame, FALSE);
        // The state is the same for the three commands: 1 while details are shown and 0 for icons,
        // even on the icon commands themselves.
        EXPECT_EQ(seen.check, 1) << command;
        frame.ListView()->SetIconView(true);
        seen.DoUpdate(&frame, FALSE);
        EXPECT_EQ(seen.check, 0) << command;
    }
    ExploreApp().SetProfileName(profile.c_str());
}

TEST_F(ExplorerWindow, CommandsForHelpAndTheLastFoldersAndTheWindowsLooks)
{
    std::filesystem::create_directories(m_files.Posix("textures/Bois"));
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    EXPECT_TRUE(frame.SendMessage(WM_GETICON, ICON_BIG, 0)) << "the window's icon";

    std::vector<mfc::HelpRequest> helps;
    // Records what was asked of the help system, including the topic number, which the message box
    // does not show.
    mfc::SetHelpObserver(KeepHelp, &helps);
    std::vector<HWND> boxOwners;
    for (const char* file : {"Service.hlp", "Partner.hlp", "Halvo.hlp", "Halvo.hlp", "Halvo.hlp"}) {
        // Queued ahead of each answer, so the box is still open when its owner is read.
        m_driver.Then([&] { boxOwners.push_back(::GetWindow(m_driver.FindTopLevel("#32770", "Help"), GW_OWNER)); });
        AnswerMissingHelp(file);
    }
    for (UINT command : {kCmdServiceHelp, kCmdPartnerHelp, kCmdHelpContents, kCmdWindowHelp})
        frame.SendMessage(WM_COMMAND, command);
    // The fifth request goes to the list, which answers with a topic of its own rather than the
    // window's.
    frame.ListView()->SendMessage(WM_COMMAND, 40022);
    // The observer holds the address of a local, so it is taken away before that goes out of
    // scope.
    mfc::SetHelpObserver(nullptr, nullptr);
    EXPECT_TRUE(m_driver.ScriptDone());
    EXPECT_EQ(boxOwners, std::vector<HWND>(5, frame.GetSafeHwnd())) << "each box over the explorer";
    ASSERT_EQ(helps.size(), 5u);
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(helps[0].helpFile, "\\Service.hlp")) << helps[0].helpFile;
    EXPECT_TRUE(endsWith(helps[1].helpFile, "\\Partner.hlp")) << helps[1].helpFile;
    EXPECT_TRUE(endsWith(helps[2].helpFile, "\\Halvo.hlp")) << helps[2].helpFile;
    EXPECT_EQ(helps[2].command, HELP_CONTENTS);
    EXPECT_EQ(helps[3].data, 0x2280Au) << "the window's help";
    EXPECT_EQ(helps[4].data, 0x19C56u) << "the list's help";

    // The last textures folder visited comes back from another category.
    frame.SwitchToCategory(5);
    CExTreeView& files = *frame.FileSystemTree();
    HTREEITEM wood = files.GetTreeCtrl().GetChildItem(files.Root(kListTextures));
    ASSERT_TRUE(wood);
    // Selecting the folder is what makes it the last textures folder. The command below has to
    // restore the tree, the item and the list mode.
    files.GetTreeCtrl().SelectItem(wood);
    frame.SwitchToCategory(0);
    frame.SendMessage(WM_COMMAND, kCmdLastTexturesFolder);
    EXPECT_EQ(frame.ShownTree(), &files);
    EXPECT_EQ(files.GetTreeCtrl().GetSelectedItem(), wood);
    EXPECT_EQ(frame.ListView()->ListMode(), kListTextures);

    // In context-help mode the pointer is the help cursor.
    ExploreApp().SetContextHelpMode(1);
    frame.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frame.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(15003)));
    ExploreApp().SetContextHelpMode(0);

    // A window too low for the tool bar down its left side takes it along its top.
    CRect bar;
    frame.ToolBar().GetWindowRect(&bar);
    // The starting state is checked first: without it, a bar that was along the top from the
    // beginning would pass the test.
    ASSERT_GT(bar.Height(), bar.Width()) << "down the left side";
    // Just the height matters here: 150 is too little for the buttons one below the other, and the
    // width stays at 600.
    frame.SetWindowPos(nullptr, 0, 0, 600, 150, SWP_NOMOVE | SWP_NOZORDER);
    frame.ToolBar().GetWindowRect(&bar);
    EXPECT_GT(bar.Width(), bar.Height()) << "along the top";
}

TEST_F(ExplorerWindow, F1GivesEachDialogsTopicElseTheWindowsHelp)
{
    // The person presses F1 where the keyboard is in each dialog the explorer opens, answers the
    // box that says the help file is missing, and closes the dialog. Dialogs with help of their
    // own give their topic; the others, and the window itself, the window's help.
    MakeCatalogues(kCatalogue);
    CDBFilterDlg::Last() = {};  // the filter dialog opens on its first page
    CMainFrame& frame = Open(kRuntimeComponentsItem);
    frame.SwitchToCategory(0);
    struct Case {
        const char* where;
        std::function<void()> open;
        DWORD_PTR topic;
    };
    // Gives back a function to be run later. It copies id because the argument is gone by then,
    // while the frame is captured by reference.
    auto command = [&](UINT id) { return [&frame, id] { frame.SendMessage(WM_COMMAND, id); }; };
    const Case cases[] = {
        {"database registration", command(kCmdDatabases), 0x227E8},
        {"active components", command(kCmdComponents), 0x227E9},
        {"filter, its first page", command(kCmdDefineFilter), 141291},
        {"restart notice", [&frame] { CSpecialFolderDBChangedDlg(&frame, true, false).DoModal(); }, 0x23A9C},
        {"about box, no help of its own", command(kCmdAbout), kFrameHelpContext},
    };
    std::vector<mfc::HelpRequest> helps;
    mfc::SetHelpObserver(KeepHelp, &helps);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        helps.clear();
        // Shared by two steps: the first finds the dialog and the last closes it.
        HWND dialog = nullptr;
        // The three steps are used in order while c.open() blocks: press F1 in the dialog, answer
        // the box that follows, close the dialog.
        m_driver.Then([&] {
            dialog = GetActiveWindow();
            ASSERT_NE(dialog, frame.GetSafeHwnd());
            ASSERT_TRUE(IsChild(dialog, GetFocus()) || GetFocus() == dialog);
            m_driver.PressKey(VK_F1);
        });
        AnswerMissingHelp("Halvo.hlp");
        m_driver.Then([&] { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        c.open();
        EXPECT_TRUE(m_driver.ScriptDone());
        // One request per key press: a dialog and the frame behind it must not both answer F1.
        ASSERT_EQ(helps.size(), 1u);
        EXPECT_EQ(helps[0].data, c.topic);
        EXPECT_EQ(helps[0].command, HELP_CONTEXT);
    }
    // The window itself, the keyboard in its tree.
    helps.clear();
    // With no dialog open the key starts in the tree and ends at the frame's own topic.
    frame.ShownTree()->SetFocus();
    AnswerMissingHelp("Halvo.hlp");
    m_driver.PressKey(VK_F1);
    EXPECT_TRUE(m_driver.ScriptDone());
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0].data, kFrameHelpContext);
    mfc::SetHelpObserver(nullptr, nullptr);
}

TEST_F(ExplorerWindow, TheEmbeddingHostHearsWhetherTheSelectionStandsBelowItsRoot)
{
    std::filesystem::create_directories(m_files.Posix("objets/Chaises"));
    MakeCatalogues(kCatalogue);
    // SetUp leaves this callback unset, so the other tests hear nothing of the selection.
    m_callbacks.selectionChanged = SelectionChanged;
    CMainFrame& frame = Open(kRuntimeEmbedded);
    struct Case {
        const char* what;
        int32_t category;
        int32_t listMode;  // of the disk's root, in the file-system category
        bool below;        // select a child of the root
        int32_t notRoot;
    };
    const Case cases[] = {
        {"the objects' root of the disk", 5, kListObjects, false, 0},
        {"a folder below it", 5, kListObjects, true, 1},
        {"the textures' root, the list showing objects before", 5, kListTextures, false, 0},
        {"a category's top item", 0, kListObjects, false, 0},
        {"a database folder", 0, kListObjects, true, 1},
    };
    for (const Case& c : cases) {
        frame.SwitchToCategory(c.category);
        CExTreeView& view = *frame.ShownTree();
        CTreeCtrl& tree = view.GetTreeCtrl();
        // The file-system tree has a root for each list mode, whereas a category's tree begins
        // with its first top item.
        HTREEITEM root = c.category == 5 ? view.Root(c.listMode) : tree.GetRootItem();
        ASSERT_TRUE(root) << c.what;
        g_heard.notRoot.clear();
        tree.SelectItem(root);
        // If the root was selected already, nothing changes and nothing is reported, so the check
        // applies only when something was heard. It takes the first report, which must be right
        // before the list has been filled anew.
        if (!c.below && !g_heard.notRoot.empty()) {
            // Told at once (when the selection moved), whatever the list showed before.
            EXPECT_EQ(g_heard.notRoot.front(), c.notRoot) << c.what << ", at once";
        }
        if (c.below)
            tree.SelectItem(tree.GetChildItem(root));
        g_heard.notRoot.clear();
        view.ApplySelection();
        // Selecting the same item again would not count as a change. Going through no selection
        // makes sure that the host is told.
        tree.SelectItem(nullptr);
        tree.SelectItem(c.below ? tree.GetChildItem(root) : root);
        ASSERT_FALSE(g_heard.notRoot.empty()) << c.what;
        EXPECT_EQ(g_heard.notRoot.back(), c.notRoot) << c.what;
        // A row of the list selected tells the same.
        CListCtrl& list = frame.ListView()->GetListCtrl();
        // A folder without entries has no row to select, so the check from the list is left out
        // for it.
        if (list.GetItemCount() > 0) {
            g_heard.notRoot.clear();
            list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            ASSERT_FALSE(g_heard.notRoot.empty()) << c.what;
            EXPECT_EQ(g_heard.notRoot.back(), c.notRoot) << c.what << ", from the list";
        }
    }
}

TEST_F(ExplorerWindow, LoadedTexturesRefuseExpanding)
{
    MakeCatalogues(kCatalogue);
    CMainFrame& frame = Open(0);
    frame.SwitchToCategory(4);
    CTreeCtrl& tree = frame.ShownTree()->GetTreeCtrl();
    HTREEITEM first = tree.GetRootItem();
    ASSERT_TRUE(first);
    // The item does have children, so it is the view that keeps it closed and not a lack of
    // anything to show.
    ASSERT_TRUE(tree.GetChildItem(first));
    tree.Expand(first, TVE_EXPAND);
    EXPECT_FALSE(tree.GetItemState(first, TVIS_EXPANDED) & TVIS_EXPANDED);
    frame.SwitchToCategory(0);
}

}  // namespace
}  // namespace hvexpldbtest
