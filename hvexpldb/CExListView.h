// The explorer's item list: the entries of the folder selected in the tree, as catalogue items
// with 64 x 64 pictures (icon view) or 24 x 24 pictures and five columns (details view). It fills
// itself from a folder on disk, a database folder, the loaded-texture list or the drives, starts
// drags towards the host, and hands its events to a user category's handlers while one is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hvexpldb/CExplSearchItem.h"
#include "hvexpldb/HvExplDB.h"
#include "mfc/CImageList.h"
#include "mfc/CListView.h"

class CExplItem;
class CListCtrl;
class CTreeCtrl;
class VisiblePreviewLoader;

// List modes: what a folder on disk is listed as.
enum ListMode : int32_t { kListObjects = 0, kListMaterials = 1, kListTextures = 2, kListLoaded = 3, kListAnimations = 4 };

constexpr int kListColumns = 5;
constexpr UINT kCommandRefresh = 40017;
constexpr UINT kCommandRename = 15201;
constexpr UINT kCommandDelete = 40016;
constexpr UINT kMsgDeleteReadOnly = 62012;
constexpr UINT kMsgDeleteFile = 62010;
constexpr UINT kMsgDeleteEntry = 15003;

class CExListView : public CListView {
    DECLARE_DYNCREATE(CExListView)
public:
    CExListView();
    ~CExListView() override;

    // Empties the list: rows, pictures, the preview queue and every item.
    void Clear();
    // Lists a folder on disk (a Windows path) through the factories.
    void ShowFolder(const std::string& folder);
    // Lists the database folder a tree item stands for.
    void ShowDatabaseFolder(CTreeCtrl& tree, HTREEITEM item);
    // A folder of the database at `databaseIndex` opened in the file-system tree (folder kind 1:
    // its top folders of every category).
    void ShowDatabaseFileFolder(size_t databaseIndex, int position, LONG folderId, int folderKind);
    // One folder item per drive that can be entered.
    void ShowDrives();
    // The loaded-texture list; false when it is empty.
    bool ShowLoadedTextures(const std::vector<std::string>& textures);
    // Rows for the items of the array that have pictures.
    void BuildRows();
    void Sort();
    // Draws every row again (the colours of the screen changed).
    void RedrawAllRows();
    // Icon view (large pictures) or details; the list is sorted again.
    void SetIconView(bool icons);
    bool IconView() const { return m_iconView; }
    // A column click: that column ascending, or, clicked again, the other direction.
    void ClickColumn(int column);
    uint32_t SortKey() const { return m_sortKey; }

    // Orders two items as the list does with a sort key (bit c sorts by column c, bit 31 descending).
    static int CompareItems(CExplItem* first, CExplItem* second, uint32_t sortKey);

    int32_t ListMode() const { return m_listMode; }
    void SetListMode(int32_t mode) { m_listMode = mode; }
    bool NeedsRefresh() const { return m_needsRefresh; }
    void SetNeedsRefresh(bool needed) { m_needsRefresh = needed; }
    bool Dragging() const { return m_dragging; }
    const std::vector<CExplItem*>& Items() const { return m_items; }

    // The user category whose handlers get the list's events, or null.
    void SetUserEvents(TreeAndListEvents* events) { m_userEvents = events; }
    TreeAndListEvents* UserEvents() const { return m_userEvents; }

    // The values for host slot +0x64: whether a row is selected, the selected file's path (null
    // for database entries and folders), and the id of a selected database item (copied into `id`).
    void SelectionValues(int32_t& selected, const char*& path, const DBItemId*& item, DBItemId& id,
                         std::string& pathText) const;
    // Deletes the selected entry after asking the person (the Delete key's command).
    void DeleteSelected();
    // The row's item, or null.
    CExplItem* ItemOfRow(int row) const;

protected:
    // The window's messages run in the library's module state (its resources and application),
    // whoever's code dispatches them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;
    void OnInitialUpdate() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeats, UINT flags);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnRightDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnGetDisplayText(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteRow(NMHDR* header, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg void OnRefresh();
    afx_msg void OnRename();
    afx_msg void OnDelete();
    afx_msg void OnHelp();

private:
    void EnsureImageLists();
    // Empties the list, lets `fill` put database rows into it with drawing off, and shows them.
    void FillFromDatabase(const std::function<void(CListCtrl&, VisiblePreviewLoader&)>& fill);
    // Routes a notification to the user category's handler at a slot offset; false without one.
    bool RouteToUser(uint32_t slot, NMHDR* header, LRESULT* result);
    void EndDrag(CPoint point, bool drop);
    void ShowContextMenu(CPoint screen);

    std::vector<CExplItem*> m_items;
    ExplFactories m_factories;
    int32_t m_listMode = kListObjects;
    bool m_needsRefresh = false;
    bool m_iconView = true;
    bool m_dragging = false;
    uint32_t m_sortKey = 1;
    CSize m_client;
    CImageList m_large, m_small;
    HBITMAP m_largeMask = nullptr, m_smallMask = nullptr;  // one bit a pixel, all black: every pixel shows
    CExplItem* m_contextItem = nullptr;
    std::unique_ptr<VisiblePreviewLoader> m_loader;
    TreeAndListEvents* m_userEvents = nullptr;
    DECLARE_MESSAGE_MAP()
};
