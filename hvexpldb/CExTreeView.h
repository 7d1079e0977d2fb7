// The explorer's folder tree. One class serves every tree of the frame: the file-system tree with
// its folder roots and "Poste de travail", the category trees the database manager fills, the
// "Mes Objets", "Mes Textures" and "Réseaux" trees, and the trees of user categories. Selecting an
// item has the item list show what it stands for. Paths are always built absolute: the process's
// current directory is never changed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hvexpldb/HvExplDB.h"
#include "mfc/CImageList.h"
#include "mfc/CTreeView.h"

class CExListView;

// Item images of the trees.
enum TreeImage : int { kImageFolder = 0, kImageRoot = 1, kImageDrive = 2, kImageObjectsRoot = 3,
                       kImageMaterialsRoot = 4, kImageAnimationsRoot = 5, kImageTexturesRoot = 7,
                       kImageDatabase = 13 };
// Item data of the file-folder roots of the objects, textures and materials category trees.
constexpr DWORD_PTR kObjectsFolderMark = 0x80000002;
constexpr DWORD_PTR kTexturesFolderMark = 0x80000003;
constexpr DWORD_PTR kMaterialsFolderMark = 0x80000004;

class CExTreeView : public CTreeView {
    DECLARE_DYNCREATE(CExTreeView)
public:
    CExTreeView();
    ~CExTreeView() override;

    void SetListView(CExListView* list) { m_list = list; }
    // Builds the file-system tree: the four folder roots (animations only with run-time flag
    // 0x04) when the application has all four folders, then "Poste de travail".
    void BuildFileSystemTree();
    // A "Fichier système" root for a folder and ";"-separated further paths, then "Poste de
    // travail", all with `mark` as item data; nothing for two empty texts.
    void BuildFolderRoot(const std::string& folder, const std::string& extraPaths, DWORD_PTR mark, int listMode);
    // The folder a tree item stands for (a Windows path), setting the list mode as it goes.
    std::string PathOf(HTREEITEM item, int32_t* listMode = nullptr) const;
    // Shows in the list what the selected item stands for.
    void ApplySelection();
    void SelectParent();
    void SelectRoot(int32_t listMode);
    // Selects the last visited folder of a list mode (the computer root when none).
    void SelectLastVisited(int32_t listMode);
    HTREEITEM FindByData(DWORD_PTR data, HTREEITEM from = nullptr) const;
    // Opens a folder of the list: a drive by its text ("C:"), a folder recorded as a special root
    // by its path, else the child of the selected item with its name (found on disk and added
    // when the tree lacks it). False when there is nothing to select.
    bool SelectDrive(const std::string& text);
    bool SelectFolderPath(const std::string& path);
    bool SelectNamedChild(const std::string& name);
    // A registered database file listed in the folder selected: opened below that folder with its
    // folders (once; opening it again selects it) and selected, so that the list shows its top
    // folders. False when the database has nothing to show or the tree cannot take it.
    bool OpenDatabaseFile(size_t databaseIndex, const std::string& name);
    // Inside an opened database: selects the child of the selected item that stands for the folder.
    bool SelectDatabaseFolder(LONG folderId, int folderKind);
    // Whether the selected item's data has bit 31 clear (a database folder, or any plain item).
    bool SelectionIsDatabaseItem() const;
    HTREEITEM Root(int32_t listMode) const;
    HTREEITEM ComputerRoot() const { return m_computer; }
    // 1 when the selection stands below the root the host knows (host slot +0x64): in the
    // file-system category a root of the objects, materials, textures or animations, in the
    // others the top level.
    int32_t SelectionNotRoot() const { return m_selectionNotRoot; }

    void SetUserEvents(TreeAndListEvents* events) { m_userEvents = events; }
    TreeAndListEvents* UserEvents() const { return m_userEvents; }
    void SetRefilling(bool refilling) { m_refilling = refilling; }
    // Moves the tree's window under another parent.
    void SetParentWindow(CWnd* parent);
    // The image lists the other trees share.
    void ShareImages(const CExTreeView& from);

protected:
    // The window's messages run in the library's module state (its resources and application),
    // whoever's code dispatches them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;
    // The pane opens on the current category: its command is posted to the frame.
    void OnInitialUpdate() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSelectionChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnExpanding(NMHDR* header, LRESULT* result);
    afx_msg void OnExpanded(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteItem(NMHDR* header, LRESULT* result);
    afx_msg void OnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeats, UINT flags);
    afx_msg void OnRefresh();
    afx_msg void OnRename();
    afx_msg void OnHelp();

private:
    struct SpecialRoot {
        std::string path;
        HTREEITEM item;
    };
    // A folder of a database opened in the tree; its index in m_databaseFolders is its item's data.
    struct DatabaseFolder {
        int position;  // the hierarchy: 0 the database's own, k its k-th extension
        LONG folderId;
        int folderKind;  // 2, 4, 6, 8: objects, textures, materials, animations
    };
    // The node of the database an item lies in (the item itself or an ancestor), or null.
    HTREEITEM DatabaseNodeOf(HTREEITEM item) const;
    // Adds the subfolders of `folder` under `parent` (sorted), each with `data`.
    void FillLevel(HTREEITEM parent, const std::string& folder, DWORD_PTR data);
    // The first level of each folder child of `item` that has none yet, read from disk.
    void FillChildLevels(HTREEITEM item);
    void InsertDrives(HTREEITEM computer);
    HTREEITEM InsertComputer(DWORD_PTR mark);
    // Puts "Poste de travail" in again with its mark, its drives listed below it, opened and
    // selected: its first opening, and the refresh of a tree without a "Fichier système" root.
    // With `keepPlace` (the refresh) the selection stays where the person was instead: an item
    // outside the computer's root is kept, one on a drive is found again by its names.
    void RebuildComputer(bool keepPlace = false);
    // The item reached from `from` down the children named by `names`, each level opened on the
    // way; where a name is no longer there, the last item reached.
    HTREEITEM FollowNames(HTREEITEM from, const std::vector<std::string>& names);
    bool IsWithin(HTREEITEM item, HTREEITEM ancestor) const;
    const SpecialRoot* SpecialRootOf(HTREEITEM item) const;
    bool RouteToUser(uint32_t slot, NMHDR* header, LRESULT* result);
    void ExpandSubtree(HTREEITEM item, bool expand);
    // Help for what the frame shows now.
    void ShowFrameHelp();

    CImageList m_images, m_states;
    std::vector<SpecialRoot> m_specialRoots;
    std::map<HTREEITEM, size_t> m_databaseNodes;  // database files opened in the tree, to their index
    std::vector<DatabaseFolder> m_databaseFolders;
    HTREEITEM m_roots[5] = {};  // by list mode; kListLoaded has none
    std::string m_rootPaths[5];
    HTREEITEM m_computer = nullptr;
    bool m_computerFilled = false;
    HTREEITEM m_lastVisited[5] = {};
    TreeAndListEvents* m_userEvents = nullptr;
    bool m_refilling = false;
    int32_t m_selectionNotRoot = 0;
    CExListView* m_list = nullptr;
    DECLARE_MESSAGE_MAP()
};
