// The modal dialog in which the user picks one 3D object of the catalogue: the object folders on
// the left, the chosen folder's entries on the right, a movable bar between them. The view and
// the folder are remembered for the next opening, also after Cancel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CFlatButton.h"
#include "hvexpldb/CExplSearchItem.h"
#include "hvexpldb/CSplitterDialog.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CToolTipCtrl.h"
#include "mfc/CTreeCtrl.h"

class CExplItem;
class CMainFrame;
class VisiblePreviewLoader;

class CSelectObject : public CSplitterDialog {
public:
    // `frame` gives the category command that is sent back when the dialog closes (none: 0).
    CSelectObject(CWnd* parent, CMainFrame* frame, CDBManager& manager = TheDBManager());
    ~CSelectObject() override;

    // The chosen entry's path or item id text; empty unless the dialog ended with OK.
    const std::string& Result() const { return m_result; }

    // The text handed to the host: kept whole in one buffer of the library that grows with it and
    // is emptied at every call. Null for an empty text.
    static const char* HandOut(const std::string& text);
    static std::string TrimBlanks(const std::string& text);
    // What the dialogs remember between openings.
    static void ForgetRemembered();

    // The dialog while it is shown, for entries that open a folder in it; null otherwise.
    static CSelectObject* Current();

    // ".." selects the current folder's parent; any other name its child of exactly that text.
    void NavigateTo(const char* name);
    // Selects the child of the current folder that stands for the database folder; false when
    // there is none.
    bool SelectMatchingFolder(LONG folderId);

    // The disk folder of an item of the "Mes objets" branch (a Windows path); empty for others.
    std::string DiskPath(HTREEITEM item) const;

    CTreeCtrl& Tree() { return m_tree; }
    CListCtrl& List() { return m_list; }
    bool DetailsShown() const { return m_view == 0; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    void SetUpButtons();
    void SetUpList();
    void FillTree();
    void FillList(HTREEITEM item);
    void FillDiskList(const std::string& folder);
    void ClearList();
    void MakeListImages();
    void AddSubfolders(HTREEITEM parent);
    void OnExpanding(const NMTREEVIEWA& change);
    // True when the click was taken as a request for help.
    bool OnTreeClick();
    void OnCustomDraw(NMLVCUSTOMDRAW& draw, LRESULT* result);
    CExplItem* ItemOfRow(int row);
    void ToggleView();
    void SortList();
    void RestoreFolder();
    void Close(int result);
    CDBManager::ViewFolder FolderOf(HTREEITEM item) const;

    CDBManager& m_manager;
    CMainFrame* m_frame;
    UINT m_frameCommand = 0;
    std::string m_result;
    int m_view = 1;  // 1 icons, 0 details
    uint32_t m_sortKey = 1;  // bit n: sorted by column n; bit 31: descending
    CTreeCtrl m_tree;
    CListCtrl m_list;
    CImageList m_treeImages, m_stateImages;
    CFlatButton m_buttons[5];
    CToolTipCtrl m_tooltips;
    std::unique_ptr<VisiblePreviewLoader> m_loader;
    ExplFactories m_factories;
    std::vector<CExplItem*> m_entries;  // the disk folder's entries, freed with the list
    CImageList m_large, m_small;  // the list's pictures; image 0 is a database row's while it is drawn
    HBITMAP m_largeMask = nullptr, m_smallMask = nullptr;
    bool m_filling = false;
};
