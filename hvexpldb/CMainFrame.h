// The explorer window "Catalogue": a frame with a static splitter, the folder tree on one side and
// the item list on the other, a set of prepared trees (one per category) swapped into the tree
// pane, the category tool bar and menu, the loaded-texture list, and the host's user-category
// buttons. It tells the host of its moves, sizes, closing and category changes; closing only
// hides it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hvexpldb/CExplorerToolBar.h"
#include "hvexpldb/HvExplDB.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CSplitterWnd.h"

class CExListView;
class CExTreeView;

// The explorer's commands.
enum ExplorerCommand : UINT {
    kCmdParentFolder = 40000,
    kCmdLargeIcons = 40001,  // no item of their own; their state follows the details view's
    kCmdSmallIcons = 40002,
    kCmdDetails = 40003,
    kCmdObjects = 40019,
    kCmdTextures = 40020,
    kCmdMaterials = 40021,
    kCmdLoadedTextures = 40024,
    kCmdFileSystem = 40025,
    kCmdFilter = 40030,
    kCmdDefineFilter = 40031,
    kCmdAnimations = 40036,
    kCmdDatabases = 40038,
    kCmdAbout = 40010,
    kCmdMyObjects = 40039,
    kCmdMyTextures = 40040,
    kCmdNetworks = 40041,
    kCmdGroups = 15204,
    kCmdComponents = 5006,
    kCmdFirstUserButton = 17000,
    kCmdLastUserButton = 17099,
    kCmdLastObjectsFolder = 40005,
    kCmdLastTexturesFolder = 40006,
    kCmdLastMaterialsFolder = 40008,
    kCmdLastAnimationsFolder = 61243,
    kCmdServiceHelp = 40011,
    kCmdPartnerHelp = 40012,
    kCmdHelpContents = 57666,
    kCmdWindowHelp = 57670,
};
// Help for the window as a whole.
constexpr DWORD_PTR kFrameHelpContext = 0x20000 + 10250;
// Window message of FensterAnzeigen: show without activation (wParam != 0) or hide.
constexpr UINT kMsgShowExplorer = 1064;

// One button of a host's category.
struct CategoryButtonEntry {
    HBITMAP bitmap;
    int32_t category;
    int32_t helpContext;
    std::string tooltip;
    std::string menuText;
};

class CMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    // Layout 0: tree and list side by side; 1: the tree above the list.
    explicit CMainFrame(int layout);
    ~CMainFrame() override;

    // Makes the window inside (or, outside embedded mode, owned by) the host window.
    BOOL CreateExplorer(CWnd* host);

    // The catalogue category k of the host's numbering (0 objects ... 6 groups, 16 and up user
    // categories); false for a number that names nothing.
    bool SwitchToCategory(int32_t category);
    // Swaps a user category's tree into the pane and gives the list its handlers.
    bool ShowUserCategory(int32_t category, bool report);
    int32_t CreateUserCategory(HWND* treeWindow, TreeAndListEvents* events);
    void ChangeVisibleViews(int32_t views);
    void SetViewOptions(int32_t options);
    int32_t AddCategoryButton(int32_t category, const char* text, HBITMAP bitmap, int32_t helpContext);
    // Switches the category filter on or off and refills the category trees; false when no
    // filter is set or it already was in that state.
    bool ApplyFilter(bool on);
    // The filter dialog of the current category over `parent`; after OK the filter is switched
    // on anew with what was chosen. False when the category has no filter or the dialog was
    // cancelled.
    bool DefineFilter(CWnd* parent);
    // The four database category trees copied anew from rebuilt master trees; the shown tree keeps
    // its folder when it still has it, else its first item (or, with `selectLeaf`, its first leaf).
    void RefillCategoryTrees(bool selectLeaf);
    // After databases were registered: the manager reads them again, the category trees are
    // emptied, the category of objects is asked for, and tool bar and menu are made anew.
    void ReloadDatabases();
    // After an animation was written: the animations' tree is filled again when it is shown,
    // else the animations are shown.
    void ShowAnimationsAgain();
    // A right click on a tool-bar button.
    void OnToolBarRightClick(UINT command);
    bool AddTexture(const std::string& path);
    bool RemoveTexture(const std::string& path);
    const std::vector<std::string>& LoadedTextures() const { return m_loadedTextures; }

    // Drops from the host.
    int32_t DropOk(POINT screen);
    int32_t DropIt(POINT screen, char* folder, int32_t* toDatabase);
    void DropEnd();

    CExTreeView* ShownTree() const { return m_shownTree; }
    CExTreeView* FileSystemTree() const { return m_fileSystemTree; }
    CExListView* ListView() const { return m_list; }
    CExplorerToolBar& ToolBar() { return m_toolBar; }
    CSplitterWnd& Splitter() { return m_splitter; }
    int Layout() const { return m_layout; }
    UINT CheckedCommand() const { return m_checkedCommand; }
    int SavedTreeSize() const { return m_savedSize; }
    bool ParentFolderEnabled() const { return m_parentFolderEnabled; }
    void SetParentFolderEnabled(bool enabled) { m_parentFolderEnabled = enabled; }

    // The status-line text of a command: a user button's menu text, else the class library's.
    void GetMessageString(UINT id, CString& message) const override;
    // The tooltips of the user buttons and of the personal-folder buttons are the frame's own.
    BOOL OnToolTipText(NMHDR* header, LRESULT* result) override;

    // The help context of what is shown: the checked category button's, or a user button's own.
    DWORD_PTR CurrentHelpContext() const;

    // Called once the window is gone (the exports end the database manager there).
    static void SetDestroyedHook(std::function<void()> hook);

protected:
    // The window's messages run in the library's module state (its resources and application),
    // whoever's code dispatches them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;
    BOOL OnCreateClient(LPCREATESTRUCTA create, CCreateContext* context) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnClose();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnShowExplorer(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnterSizeMove(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExitSizeMove(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCategory(UINT command);
    afx_msg void OnUserButton(UINT command);
    afx_msg void OnParentFolder();
    afx_msg void OnUpdateParentFolder(CCmdUI* state);
    afx_msg void OnDetails();
    afx_msg void OnUpdateDetails(CCmdUI* state);
    afx_msg void OnRefreshList();
    afx_msg void OnAbout();
    afx_msg void OnFilter();
    afx_msg void OnUpdateFilter(CCmdUI* state);
    afx_msg void OnDefineFilter();
    afx_msg void OnUpdateDefineFilter(CCmdUI* state);
    afx_msg void OnDatabases();
    afx_msg void OnComponents();
    afx_msg LRESULT OnEnterMenuLoop(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnLastVisitedFolder(UINT command);
    afx_msg void OnHelpFile(UINT command);
    afx_msg void OnWindowHelp();

private:
    void CreateToolBar();
    void AddFolderButtons();
    void InsertUserButton(size_t n);
    // Whether the current category's kind has a filter of its own.
    bool CategoryHasFilter() const;
    void CheckButton(UINT command);
    void ReportCategory(int32_t k, UINT command);
    void BringIn(CExTreeView* tree);
    void LeaveLoadedTextures();
    void ShowLoadedTexturesCategory();
    void ShowFolderTree(UINT command);
    bool PointOverList(POINT screen) const;
    CRect PaneRect() const;

    int m_layout;
    CSplitterWnd m_splitter;
    CExplorerToolBar m_toolBar;
    CExTreeView* m_fileSystemTree = nullptr;  // the pane's own tree
    CExTreeView* m_categoryTrees[6] = {};  // objects, textures, materials, animations, loaded textures, groups
    CExTreeView* m_folderTrees[3] = {};  // "Mes Objets", "Mes Textures", "Réseaux"
    CExTreeView* m_shownTree = nullptr;
    CExListView* m_list = nullptr;
    int m_savedSize = 0;
    bool m_detailsNext = true;
    bool m_parentFolderEnabled = false;
    bool m_droppedIntoFolder = false;
    bool m_loadedExpanded = false;
    bool m_userCategoryShown = false;
    UINT m_checkedCommand = 0;
    std::vector<CategoryButtonEntry> m_buttons;
    std::vector<std::string> m_loadedTextures;
    DECLARE_MESSAGE_MAP()
};
