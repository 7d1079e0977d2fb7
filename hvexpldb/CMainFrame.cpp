/*
 * Runs the explorer window: a splitter with one visible tree and one list, surrounded by a tool
 * bar, a menu and calls to the host. A category command checks its button, BringIn swaps the
 * category's tree into the pane, and the tree's selection then fills the list. The hidden trees
 * wait as children of the list, and m_shownTree names the one in the pane. Category handlers use
 * the views without testing them, so OnCreateClient must have succeeded first. The database
 * manager holds the current category in a numbering of its own.
 */
#include "hvexpldb/CMainFrame.h"

#include <algorithm>
#include <cstring>

#include "hvexpldb/CDBFilterDlg.h"
#include "hvexpldb/CInfoDlg.h"
#include "hvexpldb/CRegisterDBDlg.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDlgDBActiveComponents.h"
#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExTreeView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDockBar.h"
#include "mfc/CDC.h"
#include "mfc/CString.h"
#include "mfc/CToolBarCtrl.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"
#include "win/WinFile.h"
#include "win/WinMenu.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"

namespace {

constexpr UINT kMenuId = 10250;
constexpr UINT kToolBarId = 10288;
constexpr UINT kTitleText = 57344;
constexpr UINT kIconId = 10251;
constexpr UINT kHelpCursor = 15003;
constexpr UINT kEraserText = 61226;
constexpr UINT kReadOnlyFolderText = 61217;
constexpr DWORD kSplitterStyle = 0x50800000;
constexpr UINT kSplitterId = 0xE900;
constexpr UINT kToolBarWindowId = 0xE800;
constexpr DWORD kFrameStyle = 0x00CF0000;  // overlapped with caption, system menu, sizing border, boxes
constexpr int kStartWidth = 200, kStartHeight = 480;
constexpr DWORD kCommandHelpBase = 0x12000;
constexpr UINT kEnterSizeMove = 0x0231, kExitSizeMove = 0x0232;
constexpr const char* kToolBarSection = "Toolbar";
constexpr int kTooltipLength = 80;
constexpr int kDefaultFilterSlot = 3;  // the longest tooltip text copied
// The personal-folder buttons 40039 to 40041: bitmap, menu text, tooltip, status-line text.
struct FolderButton {
    UINT bitmap, menuText, tooltip, status;
};
constexpr FolderButton kFolderButtons[] = {
    {15007, 62013, 62015, 62017}, {15008, 62014, 62016, 62018}, {15009, 62021, 62022, 62023}};

// Host categories and the commands that show them.
struct CategoryCommand {
    // The number the host hears in categoryShown. There is no row for 4, the loaded textures,
    // which ShowLoadedTexturesCategory reports itself.
    int32_t k;
    UINT command;
    int tree;  // index of the category tree, -1 for the file system
    int managerCategory;  // the database manager's number
    const char* word;
    int image;
};
// RefillCategoryTrees walks the first four rows by position and uses their tree index unchecked,
// so rows with a tree of their own must stay in front; the file-system row with its -1 must not
// move up among them.
constexpr CategoryCommand kCategories[] = {
    {0, kCmdObjects, 0, 1, "HVO", 14},   {1, kCmdTextures, 1, 2, "BMP", 15},   {2, kCmdMaterials, 2, 3, "MAT", 16},
    {3, kCmdAnimations, 3, 4, "ANI", 18}, {5, kCmdFileSystem, -1, 6, nullptr, 0}, {6, kCmdGroups, 5, 5, "HVG", 14},
};

// Gives null for commands without a row. The loaded textures and the personal folders are among
// these, so OnCategory deals with them before it asks here.
const CategoryCommand* CategoryOfCommand(UINT command)
{
    for (const CategoryCommand& c : kCategories)
        if (c.command == command)
            return &c;
    return nullptr;
}

std::function<void()>& DestroyedHook()
{
    // Constructed at first use and shared by the whole process, so a hook can be set before a
    // frame exists and outlives the frame that calls it.
    static std::function<void()> hook;
    return hook;
}


// Deletes the item of `command` from the first popup of `menu` that holds it.
void DeleteMenuCommand(HMENU menu, UINT command)
{
    // Top-level items without a popup give a null sub and are passed over. DeleteMenu returns zero
    // when a popup lacks the command, and the search then goes on to the next one.
    for (int popup = 0; menu && popup < GetMenuItemCount(menu); ++popup)
        if (HMENU sub = GetSubMenu(menu, popup); sub && DeleteMenu(sub, command, MF_BYCOMMAND))
            return;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Holds for the length of this call, so that the handlers run from here find the library's own
    // resources and application object; the caller's state comes back on return.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(kMsgShowExplorer, OnShowExplorer)
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
    ON_MESSAGE(kEnterSizeMove, OnEnterSizeMove)
    ON_MESSAGE(kExitSizeMove, OnExitSizeMove)
    ON_COMMAND_RANGE(kCmdGroups, kCmdGroups, OnCategory)
    ON_COMMAND_RANGE(kCmdObjects, kCmdMaterials, OnCategory)
    ON_COMMAND_RANGE(kCmdLoadedTextures, kCmdFileSystem, OnCategory)
    ON_COMMAND_RANGE(kCmdAnimations, kCmdAnimations, OnCategory)
    ON_COMMAND_RANGE(kCmdMyObjects, kCmdNetworks, OnCategory)
    ON_COMMAND_RANGE(kCmdFirstUserButton, kCmdLastUserButton, OnUserButton)
    ON_COMMAND(kCmdParentFolder, OnParentFolder)
    ON_UPDATE_COMMAND_UI(kCmdParentFolder, OnUpdateParentFolder)
    ON_COMMAND(kCmdDetails, OnDetails)
    ON_UPDATE_COMMAND_UI(kCmdDetails, OnUpdateDetails)
    ON_UPDATE_COMMAND_UI(kCmdLargeIcons, OnUpdateDetails)
    ON_UPDATE_COMMAND_UI(kCmdSmallIcons, OnUpdateDetails)
    ON_COMMAND(kCommandRefresh, OnRefreshList)
    ON_COMMAND(kCmdFilter, OnFilter)
    ON_UPDATE_COMMAND_UI(kCmdFilter, OnUpdateFilter)
    ON_COMMAND(kCmdDefineFilter, OnDefineFilter)
    ON_UPDATE_COMMAND_UI(kCmdDefineFilter, OnUpdateDefineFilter)
    ON_COMMAND(kCmdDatabases, OnDatabases)
    ON_COMMAND(kCmdComponents, OnComponents)
    ON_COMMAND(kCmdAbout, OnAbout)
    ON_MESSAGE(WM_ENTERMENULOOP, OnEnterMenuLoop)
    ON_WM_SETCURSOR()
    ON_COMMAND_RANGE(kCmdLastObjectsFolder, kCmdLastTexturesFolder, OnLastVisitedFolder)
    ON_COMMAND_RANGE(kCmdLastMaterialsFolder, kCmdLastMaterialsFolder, OnLastVisitedFolder)
    ON_COMMAND_RANGE(kCmdLastAnimationsFolder, kCmdLastAnimationsFolder, OnLastVisitedFolder)
    ON_COMMAND_RANGE(kCmdServiceHelp, kCmdPartnerHelp, OnHelpFile)
    ON_COMMAND_RANGE(kCmdHelpContents, kCmdHelpContents, OnHelpFile)
    ON_COMMAND(kCmdWindowHelp, OnWindowHelp)
END_MESSAGE_MAP()

void CMainFrame::SetDestroyedHook(std::function<void()> hook) { DestroyedHook() = std::move(hook); }

// Layout 1 stacks the tree above the list; any other value becomes 0, which sets them side by
// side.
CMainFrame::CMainFrame(int layout) : m_layout(layout == 1 ? 1 : 0)
{
    // The eraser's label takes the first place before a texture can be added, and AddTexture
    // appends behind it.
    m_loadedTextures.push_back(ResourceText(kEraserText));
}

CMainFrame::~CMainFrame()
{
    // The frame owns the bitmaps handed to AddCategoryButton and keeps them until now, because
    // InsertUserButton reads them from m_buttons whenever it adds a button.
    for (CategoryButtonEntry& button : m_buttons)
        if (button.bitmap)
            DeleteObject(button.bitmap);
    // Another frame may have registered itself in PreCreateWindow meanwhile; its entry must
    // survive the end of this one.
    if (ExploreApp().Frame() == this)
        ExploreApp().SetFrame(nullptr);
}

BOOL CMainFrame::CreateExplorer(CWnd* host)
{
    const bool embedded = ExploreApp().HasRuntimeFlag(kRuntimeEmbedded);
    // The standalone value does not reach the window as it stands: PreCreateWindow puts
    // kFrameStyle in its place, and it sets the start size in both modes.
    const DWORD style = embedded ? WS_CHILD : 0x40CF0000;
    const CRect rect(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    return Create(nullptr, nullptr, style, embedded ? CRect(0, 0, kStartWidth, kStartHeight) : rect, host, nullptr, 0,
                  nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& create)
{
    // Registered before the window exists, so that code run by the messages sent during creation
    // already finds the frame through ExploreApp.
    ExploreApp().SetFrame(this);
    if (!ExploreApp().HasRuntimeFlag(kRuntimeEmbedded)) {
        // An overlapped window of its own, owned by the host window.
        create.style = kFrameStyle;
        create.hMenu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenuId));
        // With CW_USEDEFAULT in x Windows would choose the place itself; the window starts at 0, 0
        // instead.
        if (create.x == static_cast<int>(CW_USEDEFAULT))
            create.x = create.y = 0;
    } else {
        // A plain child of the host's window (the frame class makes top-level windows otherwise).
        create.style = (create.style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_POPUP)) | WS_CHILD;
        create.hMenu = nullptr;
    }
    create.cx = kStartWidth;
    create.cy = kStartHeight;
    return CFrameWnd::PreCreateWindow(create);
}

int CMainFrame::OnCreate(LPCREATESTRUCT create)
{
    // The base call runs OnCreateClient, so the splitter, the trees and the list exist once it has
    // succeeded.
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    // Sets the start size but leaves the window hidden; OnShowExplorer brings it up when asked.
    SetWindowPos(nullptr, 0, 0, kStartWidth, kStartHeight, SWP_NOMOVE | SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    SetWindowText(ResourceText(kTitleText).c_str());
    SetIcon(LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIconId)), TRUE);
    if (ExploreApp().HasRuntimeFlag(kRuntimeEmbedded)) {
        // An embedded explorer starts without a tool bar and returns here; SetViewOptions makes
        // the bar later if its option bit asks for it.
        m_parentFolderEnabled = true;
        return 0;
    }
    CreateToolBar();
    // Without the animations flag both ways to that category go, the menu item and the button.
    // CommandToIndex gives a negative index for a command that has no button.
    if (!ExploreApp().HasRuntimeFlag(kRuntimeAnimations)) {
        DeleteMenuCommand(::GetMenu(GetSafeHwnd()), kCmdAnimations);
        const int index = m_toolBar.CommandToIndex(kCmdAnimations);
        if (index >= 0)
            m_toolBar.GetToolBarCtrl().DeleteButton(index);
    }
    return 0;
}

void CMainFrame::CreateToolBar()
{
    // Creating and docking happen once. A later call, as from ReloadDatabases, finds the window
    // and goes on to bring the buttons into line with the databases now open.
    if (!m_toolBar.GetSafeHwnd()) {
        if (!m_toolBar.Create(this, 0x50002800 | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, kToolBarWindowId) ||
            !m_toolBar.LoadToolBar(kToolBarId))
            return;
        EnableDocking(CBRS_ALIGN_ANY);
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_LEFT);
        // Comes after the default docking, so that a saved position replaces the left edge chosen
        // above.
        LoadBarState(kToolBarSection);
    }
    for (UINT command : {kCmdObjects, kCmdGroups, kCmdTextures, kCmdLoadedTextures, kCmdMaterials, kCmdAnimations}) {
        const int index = m_toolBar.CommandToIndex(command);
        if (index >= 0)
            m_toolBar.SetButtonStyle(index, TBBS_CHECKGROUP);
    }
    // Without databases and components there is nothing to filter and no groups.
    CDBManager& manager = TheDBManager();
    if (manager.DatabaseCount() == 0 && manager.ModuleCount() == 0) {
        int index = m_toolBar.CommandToIndex(kCmdFilter);
        if (index >= 0) {
            // Both calls use one index because the buttons behind a deleted one move up: with the
            // filter at 7, its deletion brings the separator from 8 to 7.
            m_toolBar.GetToolBarCtrl().DeleteButton(index);
            m_toolBar.GetToolBarCtrl().DeleteButton(index);  // the separator behind it
        }
        index = m_toolBar.CommandToIndex(kCmdGroups);
        if (index >= 0)
            m_toolBar.GetToolBarCtrl().DeleteButton(index);
    }
    AddFolderButtons();
    // A tool bar made after a category was shown (embedded mode makes it on request) shows it.
    if (m_checkedCommand)
        m_toolBar.GetToolBarCtrl().CheckButton(static_cast<int>(m_checkedCommand), TRUE);
    m_parentFolderEnabled = false;
}

void CMainFrame::AddFolderButtons()
{
    // Each part is made once: a rebuild finds the buttons there already, a fresh menu lacks the items.
    if (m_toolBar.GetSafeHwnd() && m_toolBar.CommandToIndex(kCmdMyObjects) < 0) {
        CToolBarCtrl& control = m_toolBar.GetToolBarCtrl();
        TBBUTTON separator{};
        separator.fsStyle = TBSTYLE_SEP;
        control.InsertButton(control.GetButtonCount(), &separator);
        for (size_t i = 0; i < std::size(kFolderButtons); ++i) {
            TBBUTTON button{};
            button.iBitmap = control.AddBitmap(1, kFolderButtons[i].bitmap);
            // Commands run on from kCmdMyObjects in the order of kFolderButtons. ShowFolderTree,
            // GetMessageString and OnToolTipText subtract the same base to get back to the index,
            // so table and command numbers must change together.
            button.idCommand = static_cast<int>(kCmdMyObjects + i);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_CHECKGROUP;
            control.InsertButton(control.GetButtonCount(), &button);
            m_toolBar.SetButtonStyle(control.GetButtonCount() - 1, TBBS_CHECKGROUP);
        }
        RecalcLayout();
    }
    HMENU menu = ::GetMenu(GetSafeHwnd());
    HMENU first = menu ? GetSubMenu(menu, 0) : nullptr;
    // GetMenuState answers -1 for a command the popup does not hold. This keeps the separator and
    // the three items from being added a second time.
    if (first && GetMenuState(first, kCmdMyObjects, MF_BYCOMMAND) == static_cast<UINT>(-1)) {
        AppendMenuA(first, MF_SEPARATOR, 0, nullptr);
        for (size_t i = 0; i < std::size(kFolderButtons); ++i)
            AppendMenuA(first, MF_STRING, kCmdMyObjects + i, ResourceText(kFolderButtons[i].menuText).c_str());
    }
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context)
{
    // Side by side means one row and two columns with the list at (0, 1); stacked means two rows
    // and one column with the list at (1, 0). The tree is at (0, 0) in both.
    const bool sideBySide = m_layout == 0;
    if (!m_splitter.CreateStatic(this, sideBySide ? 1 : 2, sideBySide ? 2 : 1, kSplitterStyle, kSplitterId))
        return FALSE;
    const CSize treeSize = sideBySide ? CSize(0, kStartHeight) : CSize(0, 0);
    const CSize listSize = sideBySide ? CSize(kStartWidth - 2, kStartHeight) : CSize(0, 0);
    if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CExTreeView), treeSize, context) ||
        !m_splitter.CreateView(sideBySide ? 0 : 1, sideBySide ? 1 : 0, RUNTIME_CLASS(CExListView), listSize, context))
        return FALSE;
    m_fileSystemTree = static_cast<CExTreeView*>(m_splitter.GetPane(0, 0));
    m_list = static_cast<CExListView*>(m_splitter.GetPane(sideBySide ? 0 : 1, sideBySide ? 1 : 0));
    m_fileSystemTree->SetListView(m_list);
    m_shownTree = m_fileSystemTree;
    // The prepared trees wait hidden under the list until their category is shown.
    const DWORD treeStyle = m_fileSystemTree->GetStyle() & ~WS_VISIBLE;
    const UINT treeId = static_cast<UINT>(m_fileSystemTree->GetDlgCtrlID());
    // Each prepared tree is created with the pane's own id and at once moved under the list. If it
    // stayed a child of the splitter, two children would carry the id by which the splitter finds
    // its pane.
    auto makeTree = [&]() {
        auto* tree = new CExTreeView;
        if (!tree->Create(nullptr, nullptr, treeStyle, CRect(0, 0, 0, 0), &m_splitter, treeId, nullptr)) {
            delete tree;
            return static_cast<CExTreeView*>(nullptr);
        }
        tree->SetParentWindow(m_list);
        tree->ShowWindow(SW_HIDE);
        tree->SetListView(m_list);
        return tree;
    };
    for (CExTreeView*& tree : m_categoryTrees)
        tree = makeTree();
    for (CExTreeView*& tree : m_folderTrees)
        tree = makeTree();
    // A category tree that could not be made fails the creation of the whole window, since the
    // category handlers use these pointers without a test.
    for (CExTreeView* tree : m_categoryTrees)
        if (!tree)
            return FALSE;
    TheDBManager().SetExplorerViews(&m_fileSystemTree->GetTreeCtrl(), m_list->GetSafeHwnd());
    // The tree's first update posts the current category's command to this frame.
    TheDBManager().SetFrame(GetSafeHwnd());
    // Both panes get their first update now: the list its columns and pictures.
    m_list->SendMessage(WM_INITIALUPDATE);
    m_fileSystemTree->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

CRect CMainFrame::PaneRect() const
{
    CRect rect;
    if (m_shownTree) {
        m_shownTree->GetWindowRect(&rect);
        // Converted to the splitter's client coordinates, because the rectangle is used to place
        // children of the splitter.
        m_splitter.ScreenToClient(&rect);
    }
    return rect;
}

void CMainFrame::BringIn(CExTreeView* tree)
{
    if (!tree || tree == m_shownTree)
        return;
    // Rectangle and id are taken while the old tree still holds the pane. The new tree receives
    // both below, after it has become a child of the splitter.
    const CRect pane = PaneRect();
    const UINT id = static_cast<UINT>(m_shownTree->GetDlgCtrlID());
    // The splitter places its pane by id: the leaving tree gives it up.
    m_shownTree->SetDlgCtrlID(0);
    m_shownTree->SetParentWindow(m_list);
    m_shownTree->ShowWindow(SW_HIDE);
    tree->SetParentWindow(&m_splitter);
    tree->SetDlgCtrlID(static_cast<int>(id));
    tree->MoveWindow(&pane);
    tree->ShowWindow(SW_SHOW);
    m_shownTree = tree;
    // The manager keeps the tree control it is to work with, so it must hear of each change of
    // m_shownTree.
    TheDBManager().SetExplorerViews(&tree->GetTreeCtrl(), m_list->GetSafeHwnd());
    m_splitter.RecalcLayout();
}

void CMainFrame::CheckButton(UINT command)
{
    // The old button is released by hand. A check group ends at a separator, so pressing a button
    // in one group would leave a button in another group down.
    if (m_toolBar.GetSafeHwnd()) {
        if (m_checkedCommand)
            m_toolBar.GetToolBarCtrl().CheckButton(static_cast<int>(m_checkedCommand), FALSE);
        m_toolBar.GetToolBarCtrl().CheckButton(static_cast<int>(command), TRUE);
    }
    // Remembered even when there is no tool bar: CreateToolBar checks the button later,
    // OnEnterMenuLoop sets the menu's check mark by it, and CurrentHelpContext picks the help from
    // it.
    m_checkedCommand = command;
}

void CMainFrame::ReportCategory(int32_t k, UINT command)
{
    CheckButton(command);
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->categoryShown)
        slots->categoryShown(k);
}

void CMainFrame::LeaveLoadedTextures()
{
    // Has to run before SetCategory, while the manager still says 7. It undoes the collapse made
    // by ShowLoadedTexturesCategory and makes sure that the tree has a selection when it holds
    // items; in other categories it does nothing.
    CDBManager& manager = TheDBManager();
    if (manager.Category() != 7)
        return;
    CTreeCtrl& tree = m_categoryTrees[4]->GetTreeCtrl();
    if (HTREEITEM first = tree.GetRootItem()) {
        if (m_loadedExpanded)
            tree.Expand(first, TVE_EXPAND);
        if (!tree.GetSelectedItem())
            tree.SelectItem(first);
    }
}

bool CMainFrame::SwitchToCategory(int32_t category)
{
    // The place in the table is the host's category number, so 4 gives the loaded textures, 5 the
    // file system and 6 the groups, in line with k in kCategories.
    static constexpr UINT kCommands[] = {kCmdObjects,        kCmdTextures,   kCmdMaterials, kCmdAnimations,
                                         kCmdLoadedTextures, kCmdFileSystem, kCmdGroups};
    if (category >= 0 && category <= 6) {
        OnCategory(kCommands[category]);
        return true;
    }
    // The numbers 7 to 15 count as handled but change nothing. Negative numbers and those from 16
    // up are looked up as host categories.
    if (category >= 7 && category <= 15)
        return true;
    return ShowUserCategory(category, false);
}

void CMainFrame::OnCategory(UINT command)
{
    CDBManager& manager = TheDBManager();
    if (command == kCmdLoadedTextures) {
        ShowLoadedTexturesCategory();
        return;
    }
    if (command == kCmdMyObjects || command == kCmdMyTextures || command == kCmdNetworks) {
        ShowFolderTree(command);
        return;
    }
    const CategoryCommand* category = CategoryOfCommand(command);
    if (!category)
        return;
    ReportCategory(category->k, command);
    CExTreeView* tree = category->tree < 0 ? m_fileSystemTree : m_categoryTrees[category->tree];
    // Read before it is reset below. ShowUserCategory does not set the manager's category itself,
    // so after a host category the manager may still name the category now asked for; the flag
    // then forces the full switch.
    const bool wasUser = m_userCategoryShown;
    BringIn(tree);
    m_list->Clear();
    m_list->SetUserEvents(nullptr);
    m_userCategoryShown = false;
    CTreeCtrl& control = tree->GetTreeCtrl();
    if (wasUser || category->tree < 0 || manager.Category() != category->managerCategory) {
        LeaveLoadedTextures();
        manager.SetCategory(category->managerCategory);
        if (category->tree < 0) {
            // A tree built earlier goes back to the last visited folder; the first visit builds
            // it.
            if (control.GetRootItem()) {
                tree->SelectLastVisited(kListObjects);
            } else {
                tree->BuildFileSystemTree();
            }
        } else if (!control.GetRootItem()) {
            // First visit, or first since ReloadDatabases emptied the tree: the items are copied
            // from the master trees. This path ends by selecting the first item and does not reach
            // the ApplySelection call below.
            manager.BuildMasterTrees(0);
            manager.CopyMasterTree(control, category->word, category->image, -1);
            if (HTREEITEM first = control.GetRootItem())
                control.SelectItem(first);
            return;
        }
    } else if (!control.GetRootItem() || m_list->GetListCtrl().GetItemCount() > 0) {
        return;
    }
    // Clear emptied the list above, so the paths that get here fill it again from the tree's
    // selection.
    tree->ApplySelection();
}

void CMainFrame::ShowLoadedTexturesCategory()
{
    // Two numberings meet here: the host hears 4 for the loaded textures, while the manager calls
    // them 7.
    ReportCategory(4, kCmdLoadedTextures);
    AfxGetApp()->DoWaitCursor(1);
    CDBManager& manager = TheDBManager();
    manager.SetCategory(7);
    m_list->SetListMode(kListLoaded);
    m_list->ShowLoadedTextures(m_loadedTextures);
    CExTreeView* tree = m_categoryTrees[4];
    BringIn(tree);
    CTreeCtrl& control = tree->GetTreeCtrl();
    if (!control.GetRootItem()) {
        manager.BuildMasterTrees(0);
        manager.CopyMasterTree(control, "BMP", 15, 4);
    }
    HTREEITEM first = control.GetRootItem();
    // Remembered before the item is collapsed, so that LeaveLoadedTextures can open it again when
    // another category is chosen.
    m_loadedExpanded = first && (control.GetItemState(first, TVIS_EXPANDED) & TVIS_EXPANDED);
    if (m_loadedExpanded)
        control.Expand(first, TVE_COLLAPSE);
    AfxGetApp()->DoWaitCursor(-1);
}

void CMainFrame::ShowFolderTree(UINT command)
{
    // Gives 0, 1 or 2 and steers all that follows. For 2 the host hears 7 + 2 = 9, the list mode
    // is objects, and the folder is the objects folder with the third name appended. Only 1 uses
    // the textures folder and mode.
    const int which = static_cast<int>(command - kCmdMyObjects);
    CheckButton(command);
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->categoryShown)
        slots->categoryShown(7 + which);
    m_userCategoryShown = false;
    m_list->SetUserEvents(nullptr);
    CExTreeView* tree = m_folderTrees[which];
    BringIn(tree);
    CDBManager& manager = TheDBManager();
    // The manager counts the personal folders as the file system, 6, so moving between them and
    // the file-system tree leaves its category alone.
    if (manager.Category() != 6) {
        LeaveLoadedTextures();
        manager.SetCategory(6);
    }
    const int32_t mode = which == 1 ? kListTextures : kListObjects;
    if (tree->GetTreeCtrl().GetRootItem()) {
        tree->SelectLastVisited(mode);
    } else {
        const CExploreApp& app = ExploreApp();
        static constexpr UINT kNames[] = {62019, 62020, 62024};
        const std::string base = which == 1 ? app.TexturesFolder() : app.ObjectsFolder();
        // With an empty base the folder stays empty too; appending the name would give a path that
        // begins at the root of the current drive.
        const std::string folder = base.empty() ? std::string() : base + "\\" + ResourceText(kNames[which]);
        tree->BuildFolderRoot(folder, std::string(), 0, mode);
    }
    tree->ApplySelection();
}

bool CMainFrame::ShowUserCategory(int32_t category, bool report)
{
    TreeAndListEvents* events = nullptr;
    // The cast relies on the manager having been given a CExTreeView for this number, as
    // CreateUserCategory does. An unknown number gives null and the caller gets false.
    auto* tree = static_cast<CExTreeView*>(TheDBManager().UserCategory(category, &events));
    if (!tree)
        return false;
    // When the tree is already in the pane, the list and its events stay as they are.
    if (tree != m_shownTree) {
        m_list->Clear();
        m_list->SetUserEvents(events);
        BringIn(tree);
        m_userCategoryShown = true;
    }
    // SwitchToCategory passes false, and then neither the checked button changes nor the host is
    // called. A click on a user button passes true.
    if (report) {
        for (size_t n = 0; n < m_buttons.size(); ++n)
            if (m_buttons[n].category == category) {
                CheckButton(kCmdFirstUserButton + static_cast<UINT>(n));
                break;
            }
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->categoryShown)
            slots->categoryShown(category);
    }
    return true;
}

void CMainFrame::OnUserButton(UINT command)
{
    // The message map limits the command to the user button range, so this cannot wrap below zero;
    // a number without an entry in m_buttons is ignored.
    const size_t n = command - kCmdFirstUserButton;
    if (n < m_buttons.size())
        ShowUserCategory(m_buttons[n].category, true);
}

int32_t CMainFrame::CreateUserCategory(HWND* treeWindow, TreeAndListEvents* events)
{
    auto* tree = new CExTreeView;
    const DWORD style = m_fileSystemTree->GetStyle() & ~WS_VISIBLE;
    // Created with id 0, so the splitter does not take the tree for its pane; BringIn gives it the
    // pane's id when the category is shown.
    if (!tree->Create(nullptr, nullptr, style, PaneRect(), &m_splitter, 0, nullptr)) {
        delete tree;
        return 0;
    }
    tree->SetParentWindow(m_list);
    tree->ShowWindow(SW_HIDE);
    // The tree borrows the image lists of the file-system tree, so the two use the same pictures.
    tree->ShareImages(*m_fileSystemTree);
    tree->SetUserEvents(events);
    tree->SetListView(m_list);
    if (treeWindow)
        *treeWindow = tree->GetSafeHwnd();
    return TheDBManager().AddUserCategory(tree, events);
}

void CMainFrame::ChangeVisibleViews(int32_t views)
{
    // Bit 2 stands for the tree and bit 1 for the list. The tree's bit is tested first, so 0 takes
    // the same path as 1.
    const bool tree = (views & 2) != 0, list = (views & 1) != 0;
    // One row means that the panes lie side by side, so sizes are column widths; otherwise they
    // are row heights. The two helpers below hide this difference.
    const bool columns = m_splitter.GetRowCount() == 1;
    auto get = [&](int index) {
        int current = 0, minimum = 0;
        columns ? m_splitter.GetColumnInfo(index, current, minimum) : m_splitter.GetRowInfo(index, current, minimum);
        return current;
    };
    auto set = [&](int index, int size) {
        columns ? m_splitter.SetColumnInfo(index, size, 0) : m_splitter.SetRowInfo(index, size, 0);
    };
    if (!tree) {
        m_savedSize = get(0);
        set(0, 0);
    } else if (!list) {
        m_savedSize = get(0);
        set(1, 0);
    } else {
        // Without a usable saved size the first pane gets half the client width, for example 200
        // of 400 pixels.
        if (m_savedSize <= 0) {
            CRect client;
            m_splitter.GetClientRect(&client);
            m_savedSize = client.Width() / 2;
        }
        set(0, m_savedSize);
        set(1, 0);  // the last pane takes what is left
    }
    m_splitter.RecalcLayout();
}

void CMainFrame::SetViewOptions(int32_t options)
{
    // Bit 2 asks for details and bit 1 for the tool bar, so 3 gives both and 0 gives icons without
    // a bar. m_detailsNext is set to match, so that the next OnDetails goes to the other view.
    m_list->SetIconView((options & 2) == 0);
    m_detailsNext = (options & 2) == 0;
    if (options & 1) {
        if (!m_toolBar.GetSafeHwnd())
            CreateToolBar();
        if (m_toolBar.GetSafeHwnd())
            ShowControlBar(&m_toolBar, TRUE, FALSE);
    } else if (m_toolBar.GetSafeHwnd()) {
        ShowControlBar(&m_toolBar, FALSE, FALSE);
    }
    RecalcLayout();
}

int32_t CMainFrame::AddCategoryButton(int32_t category, const char* text, HBITMAP bitmap, int32_t helpContext)
{
    const std::string whole = text ? text : "";
    const size_t bar = whole.find('|');
    // The text is split at its first bar: from "A|B" the entry gets "B" and then "A". Without a
    // bar both fields get the whole text, and a null text counts as empty.
    CategoryButtonEntry entry{bitmap, category, helpContext, bar == std::string::npos ? whole : whole.substr(bar + 1),
                              bar == std::string::npos ? whole : whole.substr(0, bar)};
    m_buttons.push_back(entry);
    InsertUserButton(m_buttons.size() - 1);
    return 1;
}

void CMainFrame::InsertUserButton(size_t n)
{
    const CategoryButtonEntry& entry = m_buttons[n];
    const UINT command = kCmdFirstUserButton + static_cast<UINT>(n);
    // Skips a button the bar already has, so ReloadDatabases can call this for each entry in
    // m_buttons.
    if (m_toolBar.GetSafeHwnd() && m_toolBar.CommandToIndex(command) < 0) {
        CToolBarCtrl& control = m_toolBar.GetToolBarCtrl();
        TBBUTTON button{};
        button.iBitmap = entry.bitmap ? control.AddBitmap(1, entry.bitmap) : -1;
        button.idCommand = static_cast<int>(command);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_CHECKGROUP;
        // Behind the category buttons and the user buttons added before: in front of the separator
        // that leads the personal-folder buttons.
        const int folders = m_toolBar.CommandToIndex(kCmdMyObjects);
        // With the first folder button at 9 its separator is at 8, so the new button goes in at 8
        // and pushes both back. Without folder buttons it goes to the end.
        const int at = folders > 0 ? folders - 1 : control.GetButtonCount();
        control.InsertButton(at, &button);
        m_toolBar.SetButtonStyle(at, TBBS_CHECKGROUP);
        RecalcLayout();
    }
    // The menu item is added on each call. That fits ReloadDatabases, which loads a fresh menu
    // before it comes here again.
    if (HMENU menu = ::GetMenu(GetSafeHwnd()))
        if (HMENU first = GetSubMenu(menu, 0)) {
            // In front of the last separator and the three personal-folder items.
            const int count = GetMenuItemCount(first);
            const bool folders = GetMenuItemID(first, count - 1) == kCmdNetworks;
            // In a popup of 12 items that ends with the folder items, the separator is at 12 - 4 =
            // 8. Inserting there puts the new item in front of it and behind the user items added
            // earlier.
            const int at = folders ? std::max(0, count - 4) : count;
            InsertMenuA(first, static_cast<UINT>(at), MF_BYPOSITION | MF_STRING, command, entry.menuText.c_str());
        }
}

void CMainFrame::GetMessageString(UINT id, CString& message) const
{
    // The host's buttons and the personal folders keep their texts in m_buttons and
    // kFolderButtons, so they are answered before the base class. A user id without an entry gives
    // an empty text. The tool bar's SetStatusText gets its text by this call as well.
    if (id >= kCmdFirstUserButton && id <= kCmdLastUserButton) {
        const size_t n = id - kCmdFirstUserButton;
        message = n < m_buttons.size() ? m_buttons[n].menuText.c_str() : "";
        return;
    }
    if (id >= kCmdMyObjects && id <= kCmdNetworks) {
        message = ResourceText(kFolderButtons[id - kCmdMyObjects].status).c_str();
        return;
    }
    CFrameWnd::GetMessageString(id, message);
}

DWORD_PTR CMainFrame::CurrentHelpContext() const
{
    constexpr DWORD_PTR kButtonHelpBase = 105560;  // plus the button's place on the tool bar
    if (m_checkedCommand >= kCmdFirstUserButton && m_checkedCommand <= kCmdLastUserButton) {
        const size_t n = m_checkedCommand - kCmdFirstUserButton;
        return n < m_buttons.size() ? static_cast<DWORD_PTR>(m_buttons[n].helpContext) : kFrameHelpContext;
    }
    // A built-in category gets a context from its button's place: index 3 gives 105560 + 3 =
    // 105563. With no tool bar, no checked command or no such button the index is -1, and the
    // frame's general context is used.
    const int index = m_toolBar.GetSafeHwnd() && m_checkedCommand ? m_toolBar.CommandToIndex(m_checkedCommand) : -1;
    return index >= 0 ? kButtonHelpBase + static_cast<DWORD_PTR>(index) : kFrameHelpContext;
}

BOOL CMainFrame::OnToolTipText(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    UINT_PTR id = header->idFrom;
    // With TTF_IDISHWND set, idFrom holds a window handle and not a command, so the control's id
    // is fetched from that window.
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    std::string tip;
    if (id >= kCmdFirstUserButton && id <= kCmdLastUserButton) {
        const size_t n = id - kCmdFirstUserButton;
        if (n < m_buttons.size())
            tip = m_buttons[n].tooltip;
    } else if (id >= kCmdMyObjects && id <= kCmdNetworks) {
        tip = ResourceText(kFolderButtons[id - kCmdMyObjects].tooltip);
    } else {
        if (!CFrameWnd::OnToolTipText(header, result))
            return FALSE;
        // Copied into a string of its own, since the base class may have left the text in the very
        // szText that is written below.
        tip = info->lpszText ? info->lpszText : "";
    }
    // szText holds 80 characters, so the smallest bound is 79 for long texts and leaves room for
    // the terminator: a tip of 100 characters is cut to 79.
    const size_t length = std::min<size_t>({tip.size(), static_cast<size_t>(kTooltipLength), sizeof info->szText - 1});
    std::memcpy(info->szText, tip.data(), length);
    info->szText[length] = 0;
    // Points into the structure and not at tip, which is gone once this method returns.
    info->lpszText = info->szText;
    // A tooltip shown over a floating tool bar stays above it.
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    if (result)
        *result = 0;
    return TRUE;
}

void CMainFrame::ShowAnimationsAgain()
{
    constexpr int kAnimationsCategory = 4;  // the manager's number
    // From another category the ordinary command does the whole switch. Only when the manager is
    // already at the animations does the tree have to be copied again here.
    if (TheDBManager().Category() != kAnimationsCategory) {
        SendMessage(WM_COMMAND, kCmdAnimations);
        return;
    }
    const CategoryCommand& animations = *CategoryOfCommand(kCmdAnimations);
    CExTreeView* tree = m_categoryTrees[animations.tree];
    CTreeCtrl& control = tree->GetTreeCtrl();
    // The refilling mark spans the copy alone and is taken off before the first item is selected.
    tree->SetRefilling(true);
    TheDBManager().CopyMasterTree(control, animations.word, animations.image, -1);
    tree->SetRefilling(false);
    if (HTREEITEM first = control.GetRootItem())
        control.SelectItem(first);
    // The manager can still name the animations while a host category's tree is in the pane; the
    // list must not be filled from a hidden tree.
    if (tree == m_shownTree)
        tree->ApplySelection();
}

void CMainFrame::OnToolBarRightClick(UINT command)
{
    if (command == kCmdFilter) {
        PostMessage(WM_COMMAND, kCmdDefineFilter);
        return;
    }
    if (command < kCmdFirstUserButton || command > kCmdLastUserButton)
        return;
    const size_t n = command - kCmdFirstUserButton;
    // A number without an entry in m_buttons reaches no one, since the size is tested before the
    // host's callback is called.
    if (const CatalogHostCallbacks* slots = HostSlots(); n < m_buttons.size() && slots && slots->categoryButtonRightClick)
        slots->categoryButtonRightClick(m_buttons[n].category);
}

bool CMainFrame::AddTexture(const std::string& path)
{
    if (path.empty())
        return false;
    m_loadedTextures.push_back(path);
    // The list shows these entries only in the manager's category 7; in other categories the new
    // path waits for the next ShowLoadedTexturesCategory.
    if (TheDBManager().Category() == 7)
        m_list->ShowLoadedTextures(m_loadedTextures);
    return true;
}

bool CMainFrame::RemoveTexture(const std::string& path)
{
    if (path.empty())
        return false;
    // Paths are compared exactly, upper and lower case included, and the first match goes.
    // AddTexture does not look for duplicates, so a texture added twice takes two removals.
    const auto found = std::find(m_loadedTextures.begin(), m_loadedTextures.end(), path);
    if (found == m_loadedTextures.end())
        return false;
    m_loadedTextures.erase(found);
    return true;
}

// Code 0 is a command being carried out. MFC passes a handlerInfo when it merely asks whether a
// handler exists, so that question, like the update messages with their other codes, goes to the
// base class even in help mode.
BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // In context-help mode a command shows its help instead of acting.
    if (code == 0 && !handlerInfo && ExploreApp().ContextHelpMode() && id != 0) {
        // Command 40039 gives 0x12000 + 40039 = 113767. For a host button the context given to
        // AddCategoryButton replaces this sum.
        DWORD context = kCommandHelpBase + id;
        if (id >= kCmdFirstUserButton && id <= kCmdLastUserButton && id - kCmdFirstUserButton < m_buttons.size())
            context = static_cast<DWORD>(m_buttons[id - kCmdFirstUserButton].helpContext);
        AfxGetApp()->WinHelp(context);
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->contextHelp)
            slots->contextHelp(2);
        return TRUE;
    }
    return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

void CMainFrame::OnClose()
{
    // Closing only hides the window. The base handler, which would destroy it, is not called, so
    // the trees, the list and the tool bar are still there at the next show.
    ShowWindow(SW_HIDE);
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->windowClosed)
        slots->windowClosed(1);
}

void CMainFrame::OnMove(int x, int y)
{
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->windowMoved)
        slots->windowMoved(x, y);
    CFrameWnd::OnMove(x, y);
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->windowSized)
        slots->windowSized(static_cast<int32_t>(type), cx, cy);
    // Lays out the bars and panes for the new size; the test below measures the result, so it has
    // to follow.
    CFrameWnd::OnSize(type, cx, cy);
    // A tool bar the window no longer holds whole moves to the side where it fits: the left edge
    // for one that sticks out to the right, else the top edge for one that sticks out below.
    if (!m_toolBar.GetSafeHwnd() || !m_toolBar.IsWindowVisible() || m_toolBar.IsFloating())
        return;
    // The buttons' extent, not the bar's window, which its dock bar cuts to the window's size.
    CToolBarCtrl& control = m_toolBar.GetToolBarCtrl();
    CRect bar;
    m_toolBar.GetWindowRect(&bar);
    // Joins the rectangles of the buttons to that of the bar. They are turned into screen
    // coordinates first, because GetWindowRect gave the bar in those.
    for (int index = 0; index < control.GetButtonCount(); ++index) {
        CRect button;
        if (control.GetItemRect(index, &button)) {
            m_toolBar.ClientToScreen(&button);
            bar.UnionRect(&bar, &button);
        }
    }
    ScreenToClient(&bar);
    CRect client;
    GetClientRect(&client);
    // In a client area 200 wide, buttons that reach to 260 send the bar to the left edge. The
    // right side is tested first, so a bar that sticks out both ways goes left as well.
    if (bar.right > client.right)
        DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_LEFT);
    else if (bar.bottom > client.bottom)
        DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
}

BOOL CMainFrame::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // In context-help mode the pointer asks which help is wanted.
    if (ExploreApp().ContextHelpMode()) {
        ::SetCursor(LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kHelpCursor)));
        // TRUE ends the handling of WM_SETCURSOR, so the window under the pointer does not put its
        // own cursor back.
        return TRUE;
    }
    // The pointer over the explorer makes it the active window while another window of the
    // program is; not while a modal dialog holds its owner or it, nor when it is a child window.
    CWnd* active = GetActiveWindow();
    CWnd* owner = GetOwner();
    if (active && active != this && !(active->GetStyle() & WS_CHILD) && !(GetStyle() & WS_CHILD) &&
        IsWindowVisible() && IsWindowEnabled() && (!owner || owner->IsWindowEnabled()))
        SetActiveWindow();
    return CFrameWnd::OnSetCursor(window, hitTest, message);
}

void CMainFrame::OnLastVisitedFolder(UINT command)
{
    // The last folder visited on disk of a list mode, in the file-system tree.
    int32_t mode = kListObjects;
    switch (command) {
    case kCmdLastTexturesFolder: mode = kListTextures; break;
    case kCmdLastMaterialsFolder: mode = kListMaterials; break;
    case kCmdLastAnimationsFolder: mode = kListAnimations; break;
    default: break;
    }
    // Showing the file system may itself select a last visited folder, the one for objects. The
    // call below therefore comes afterwards and sets the folder of the mode asked for.
    if (m_shownTree != m_fileSystemTree)
        OnCategory(kCmdFileSystem);
    m_fileSystemTree->SelectLastVisited(mode);
}

void CMainFrame::OnHelpFile(UINT command)
{
    const char* file = command == kCmdServiceHelp ? "Service.hlp" : command == kCmdPartnerHelp ? "Partner.hlp" : "Halvo.hlp";
    const std::string& folder = ExploreApp().HostFolder();
    // Without a host folder the bare file name is handed over, and finding the file is left to
    // WinHelp.
    const std::string path = folder.empty() ? file : folder + "\\" + file;
    ::WinHelpA(m_hWnd, path.c_str(), HELP_CONTENTS, 0);
}

void CMainFrame::OnWindowHelp() { AfxGetApp()->WinHelp(kFrameHelpContext); }

LRESULT CMainFrame::OnEnterSizeMove(WPARAM, LPARAM)
{
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->moveSizeLoop)
        slots->moveSizeLoop(1);
    return 0;
}

LRESULT CMainFrame::OnExitSizeMove(WPARAM, LPARAM)
{
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->moveSizeLoop)
        slots->moveSizeLoop(0);
    return 0;
}

LRESULT CMainFrame::OnShowExplorer(WPARAM wParam, LPARAM)
{
    // SW_SHOWNA shows the window without activating it, so the window the person was working in
    // stays active.
    ShowWindow(wParam ? SW_SHOWNA : SW_HIDE);
    // A floating tool bar lives in a window of its own, which shows and hides with the explorer.
    if (m_toolBar.GetSafeHwnd() && m_toolBar.IsFloating() && m_toolBar.m_pDockBar)
        if (CWnd* floating = m_toolBar.m_pDockBar->GetParent(); floating && floating != this)
            floating->ShowWindow(wParam ? SW_SHOWNA : SW_HIDE);
    return 0;
}

void CMainFrame::OnShowWindow(BOOL show, UINT status)
{
    // However it is hidden (the host, or the person closing it), the tool bar is kept as it was.
    if (!show && m_toolBar.GetSafeHwnd())
        SaveBarState(kToolBarSection);
    CFrameWnd::OnShowWindow(show, status);
}

LRESULT CMainFrame::OnPaletteChanged(WPARAM, LPARAM)
{
    // The message gets its default handling first; the rows are drawn again afterwards and the
    // default result is returned.
    const LRESULT result = Default();
    if (m_list)
        m_list->RedrawAllRows();
    return result;
}

LRESULT CMainFrame::OnQueryNewPalette(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (m_list)
        m_list->RedrawAllRows();
    return result;
}

// Reports the background as erased without painting it, which avoids flicker beneath the panes and
// bars.
BOOL CMainFrame::OnEraseBkgnd(CDC*) { return TRUE; }

void CMainFrame::OnDestroy()
{
    // The window handle is still set after this call, since MFC detaches it only at WM_NCDESTROY;
    // the comparison below needs it.
    CFrameWnd::OnDestroy();
    // The manager's hidden trees and posts went to this window: they go elsewhere from now on.
    if (TheDBManager().Frame() == GetSafeHwnd()) {
        // Done only when the manager still names this window, so that the entries of a frame made
        // later are left alone.
        TheDBManager().SetFrame(nullptr);
        TheDBManager().SetExplorerViews(nullptr, nullptr);
    }
    if (DestroyedHook())
        DestroyedHook()();
}

void CMainFrame::OnParentFolder()
{
    if (m_shownTree)
        m_shownTree->SelectParent();
}

void CMainFrame::OnUpdateParentFolder(CCmdUI* state) { state->Enable(m_parentFolderEnabled || !m_toolBar.GetSafeHwnd()); }

void CMainFrame::OnDetails()
{
    // When m_detailsNext is true this call passes false for the icon view, which gives details,
    // and the flag turns false so that the next call goes back to icons.
    m_list->SetIconView(!m_detailsNext);
    m_detailsNext = !m_detailsNext;
}

void CMainFrame::OnUpdateDetails(CCmdUI* state) { state->SetCheck(m_list && !m_list->IconView() ? 1 : 0); }

void CMainFrame::OnRefreshList()
{
    if (m_shownTree)
        m_shownTree->ApplySelection();
}

// ---- the category filter ----

bool CMainFrame::CategoryHasFilter() const
{
    // Categories 1 to 5 are objects, textures, materials, animations and groups. The file system
    // (6), the loaded textures (7) and the 0 set during a reload never have a filter.
    const int category = TheDBManager().Category();
    return category >= 1 && category <= 5 && TheDBManager().HasFilteredKind(CDBManager::CategoryItemKind(category));
}

void CMainFrame::OnFilter() { ApplyFilter(!TheDBManager().FilterEnabled()); }

void CMainFrame::OnUpdateFilter(CCmdUI* state)
{
    const CDBManager& manager = TheDBManager();
    // The command needs a defined filter as well as a category it serves. Otherwise it is greyed
    // and shown without a check, even if the manager's filter is on.
    const bool usable = manager.FilterSlot(kDefaultFilterSlot) && CategoryHasFilter();
    state->Enable(usable);
    state->SetCheck(usable && manager.FilterEnabled() ? 1 : 0);
}

void CMainFrame::OnAbout()
{
    CInfoDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnDefineFilter() { DefineFilter(this); }

bool CMainFrame::DefineFilter(CWnd* parent)
{
    // A category no filter serves has nothing to choose in the dialog, and what its OK would do
    // (switching the filter off and on again) is refused there, so the filter would end up off.
    if (!CategoryHasFilter())
        return false;
    const int category = TheDBManager().Category();
    CDBFilterDlg dialog(static_cast<int16_t>(CDBManager::CategoryItemKind(category)), parent);
    dialog.DoModal();
    if (!dialog.Applied())
        return false;
    // What was just defined shows at once: the window is drawn again and the filter switched on
    // anew, which copies the category trees through it and lists the folder again.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CDBManager& manager = TheDBManager();
    // Switched off first because kCmdFilter toggles: from off, OnFilter asks for on, and
    // ApplyFilter does its work only when the state really changes.
    manager.EnableFilter(false);
    if (manager.FilterSlot(kDefaultFilterSlot)) {
        SendMessage(WM_COMMAND, kCmdFilter);
    } else {
        // No filter chosen: the trees show every folder again.
        AfxGetApp()->DoWaitCursor(1);
        RefillCategoryTrees(false);
        AfxGetApp()->DoWaitCursor(-1);
    }
    return true;
}

void CMainFrame::OnUpdateDefineFilter(CCmdUI* state) { state->Enable(CategoryHasFilter()); }

bool CMainFrame::ApplyFilter(bool on)
{
    CDBManager& manager = TheDBManager();
    if (!manager.FilterSlot(kDefaultFilterSlot) || manager.FilterEnabled() == on)
        return false;
    AfxGetApp()->DoWaitCursor(1);
    // The switch must come before the refill, because the trees are copied under whatever filter
    // state is then in force.
    manager.EnableFilter(on);
    RefillCategoryTrees(on);
    AfxGetApp()->DoWaitCursor(-1);
    return true;
}

void CMainFrame::RefillCategoryTrees(bool selectLeaf)
{
    CDBManager& manager = TheDBManager();
    CTreeCtrl& shown = m_shownTree->GetTreeCtrl();
    const HTREEITEM selected = shown.GetSelectedItem();
    // Item handles do not outlive a refill, so the item's data is kept and FindByData looks for
    // the new item with it. 0 means that there is nothing to find again.
    const DWORD_PTR remembered = selected ? shown.GetItemData(selected) : 0;
    manager.BuildMasterTrees(0);
    for (int i = 0; i < 4; ++i) {
        const CategoryCommand& category = kCategories[i];
        CExTreeView* tree = m_categoryTrees[category.tree];
        CTreeCtrl& control = tree->GetTreeCtrl();
        tree->SetRefilling(true);
        manager.CopyMasterTree(control, category.word, category.image, -1);
        // A hidden tree left without a selection gets its first item, still under the refilling
        // mark. The shown tree is dealt with after the loop, where the remembered folder comes
        // first.
        if (tree != m_shownTree && !control.GetSelectedItem())
            if (HTREEITEM first = control.GetRootItem())
                control.SelectItem(first);
        tree->SetRefilling(false);
    }
    // The shown tree keeps the folder that was selected, when the new tree still has it.
    if (HTREEITEM again = remembered ? m_shownTree->FindByData(remembered) : nullptr) {
        shown.SelectItem(again);
        // A selection change can be turned down, so the list is filled only if the wanted item
        // really became the selected one.
        if (shown.GetSelectedItem() == again)
            m_shownTree->ApplySelection();
    } else if (HTREEITEM first = shown.GetRootItem()) {
        if (selectLeaf) {
            // Follows the first child at each level down to an item without children: in a tree
            // Root, A, A1 it ends at A1. Used when the filter is switched on and the old folder is
            // gone.
            HTREEITEM leaf = first;
            while (HTREEITEM child = shown.GetChildItem(leaf))
                leaf = child;
            shown.SelectItem(leaf);
            m_shownTree->ApplySelection();
        } else if (shown.GetSelectedItem()) {
            m_shownTree->ApplySelection();
        } else {
            shown.SelectItem(first);
        }
    }
}

// ---- databases and menus ----

void CMainFrame::OnDatabases()
{
    CRegisterDBDlg dialog(nullptr, nullptr, nullptr, 0, this);
    if (dialog.DoModal() == IDOK)
        ReloadDatabases();
}

void CMainFrame::OnComponents()
{
    CDlgDBActiveComponents dialog(this);
    // Only OK refills the trees, which builds the master trees again after the change of
    // components.
    if (dialog.DoModal() == IDOK) {
        AfxGetApp()->DoWaitCursor(1);
        RefillCategoryTrees(false);
        AfxGetApp()->DoWaitCursor(-1);
    }
}

void CMainFrame::ReloadDatabases()
{
    CDBManager& manager = TheDBManager();
    // No row of kCategories has 0, so the next category command always sees a change and takes the
    // full path in OnCategory.
    manager.SetCategory(0);
    manager.CloseAll(1);
    manager.ReadRegisteredDatabases(1);
    manager.BuildMasterTrees(1);
    // The trees are only emptied here. OnCategory fills each again when it is next shown and found
    // without a root item. The file-system and personal-folder trees do not depend on the
    // databases and keep their items.
    for (CExTreeView* tree : m_categoryTrees) {
        CTreeCtrl& control = tree->GetTreeCtrl();
        control.SendMessage(WM_SETREDRAW, FALSE);
        tree->SetRefilling(true);
        control.DeleteAllItems();
        tree->SetRefilling(false);
        control.SendMessage(WM_SETREDRAW, TRUE);
    }
    manager.ShowCategoryCommand();
    // A fresh menu, then the tool bar with its personal-folder items, then the host's buttons.
    if (HMENU old = ::GetMenu(GetSafeHwnd())) {
        ::SetMenu(GetSafeHwnd(), LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenuId)));
        // SetMenu does not free the menu it replaces, so the old one is destroyed here, once the
        // window no longer uses it.
        DestroyMenu(old);
    }
    // CreateToolBar calls AddFolderButtons itself. Without a tool bar the direct call is needed to
    // put the personal folders into the fresh menu.
    if (m_toolBar.GetSafeHwnd())
        CreateToolBar();
    else
        AddFolderButtons();
    // Runs after the folder items are in place, because InsertUserButton finds its position by
    // them. Buttons still on the bar are passed over, while the fresh menu gets its items back.
    for (size_t n = 0; n < m_buttons.size(); ++n)
        InsertUserButton(n);
}

LRESULT CMainFrame::OnEnterMenuLoop(WPARAM, LPARAM)
{
    HMENU menu = ::GetMenu(GetSafeHwnd());
    if (!menu)
        return 0;
    HMENU first = GetSubMenu(menu, 0), view = GetSubMenu(menu, 1);
    CDBManager& manager = TheDBManager();
    // Without databases and components there is nothing to filter, no groups and no components.
    if (manager.DatabaseCount() == 0 && manager.ModuleCount() == 0 && view) {
        int at = -1;
        for (int position = 0; position < GetMenuItemCount(view); ++position)
            if (GetMenuItemID(view, position) == kCmdComponents)
                at = position;
        // Deletes from the back to the front so that the positions stay true: with the components
        // at 5, items 6, 5 and 4 go in that order. At the next menu loop the command is no longer
        // found, and nothing more is removed.
        if (at >= 0) {
            if (at + 1 < GetMenuItemCount(view))
                DeleteMenu(view, static_cast<UINT>(at + 1), MF_BYPOSITION);
            DeleteMenu(view, static_cast<UINT>(at), MF_BYPOSITION);
            if (at > 0)
                DeleteMenu(view, static_cast<UINT>(at - 1), MF_BYPOSITION);
            DeleteMenu(view, kCmdFilter, MF_BYCOMMAND);
            DeleteMenu(view, kCmdDefineFilter, MF_BYCOMMAND);
            if (first)
                DeleteMenu(first, kCmdGroups, MF_BYCOMMAND);
        }
    }
    // The shown category carries the check mark.
    bool afterSeparator = false;
    // Items up to and including the first separator are skipped and keep their state; from there
    // on each command gets or loses the check mark.
    for (int position = 0; first && position < GetMenuItemCount(first); ++position) {
        const UINT id = GetMenuItemID(first, position);
        if (!afterSeparator) {
            afterSeparator = GetMenuState(first, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR;
            continue;
        }
        // A separator has the id 0 and an item that opens a popup has -1; neither stands for a
        // category.
        if (id != 0 && id != static_cast<UINT>(-1))
            CheckMenuItem(first, static_cast<UINT>(position),
                          MF_BYPOSITION | (id == m_checkedCommand ? MF_CHECKED : MF_UNCHECKED));
    }
    return 0;
}

// ---- drops from the host ----

bool CMainFrame::PointOverList(POINT screen) const
{
    CListCtrl& list = m_list->GetListCtrl();
    CRect window;
    list.GetWindowRect(&window);
    // Above the list (the stacked layout's tree) counts as over it; beside or below does not.
    if (screen.x < window.left || screen.x >= window.right || screen.y >= window.bottom)
        return false;
    // For a list window from (100, 200) to (300, 400), the point (150, 50) counts as over the
    // list, while (150, 450) and (50, 300) were turned away above.
    if (screen.y < window.top)
        return true;
    POINT client = screen;
    list.ScreenToClient(&client);
    LVHITTESTINFO hit{};
    hit.pt = client;
    list.HitTest(&hit);
    // Inside the window the point must be on an item or on empty space; a hit outside the list's
    // client area gives false.
    return (hit.flags & (LVHT_NOWHERE | LVHT_ONITEM)) != 0;
}

int32_t CMainFrame::DropOk(POINT screen)
{
    // The manager's answer has three outcomes: 0 allows the drop, a positive value such as S_FALSE
    // refuses it, and a negative one leaves the decision to the position over the list.
    const HRESULT opinion = TheDBManager().AllowDrop(screen);
    if (opinion >= 0)
        return opinion == 0 ? 1 : 0;
    return PointOverList(screen) ? 1 : 0;
}

int32_t CMainFrame::DropIt(POINT screen, char* folder, int32_t* toDatabase)
{
    // With a database item selected the manager is asked first. If it has no opinion, the drop
    // goes on below as one into a folder on disk.
    if (m_shownTree && m_shownTree->SelectionIsDatabaseItem()) {
        const HRESULT opinion = TheDBManager().AllowDrop(screen);
        if (opinion >= 0) {
            if (toDatabase)
                *toDatabase = 1;
            return opinion == 0 ? 1 : 0;
        }
    }
    if (toDatabase)
        *toDatabase = 0;
    if (!PointOverList(screen))
        return 0;
    CTreeCtrl& tree = m_shownTree->GetTreeCtrl();
    const std::string path = m_shownTree->PathOf(tree.GetSelectedItem());
    if (folder) {
        // At most 259 characters and the terminator are written, so the caller's buffer must hold
        // MAX_PATH bytes. The folder is filled in before the checks below, so the caller has to go
        // by the returned value and not by the text.
        const size_t count = std::min<size_t>(path.size(), MAX_PATH - 1);
        std::memcpy(folder, path.data(), count);
        folder[count] = 0;
    }
    std::string base = path;
    // Drops trailing backslashes, so "C:\Objects\" becomes "C:\Objects", but keeps the three
    // characters of "C:\", since "C:" alone would mean the current folder of that drive.
    while (base.size() > 3 && base.back() == '\\')
        base.pop_back();
    const DWORD attributes = GetFileAttributesA(base.c_str());
    if (base.empty() || attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    auto refuse = [&] {
        AfxMessageBox(kReadOnlyFolderText, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    };
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return refuse();
    // The writability probe: a file of a name nobody else uses, made only if it does not exist,
    // and the only file deleted, so that no file of the person's is touched.
    char probe[MAX_PATH] = {};
    // With 0 as its number GetTempFileName picks an unused name and creates the file itself. A
    // result of 0 therefore means that nothing can be written here, and the drop is refused with
    // the same message as for a read-only folder.
    if (!GetTempFileNameA(base.c_str(), "drp", 0, probe))
        return refuse();
    DeleteFileA(probe);
    // Tells DropEnd to list the folder again, since nothing has been put into it yet at this
    // point.
    m_droppedIntoFolder = true;
    return 1;
}

void CMainFrame::DropEnd()
{
    // In the file system the folder is listed again after each drop; elsewhere only after DropIt
    // accepted a folder. The flag is cleared here, so one accepted drop does not cause a second
    // listing later.
    if (TheDBManager().Category() == 6 || m_droppedIntoFolder) {
        if (m_shownTree)
            m_shownTree->ApplySelection();
        m_droppedIntoFolder = false;
    }
}
