// The filter dialog of one category: a property sheet with a tree of every filter the catalogue
// knows and their pages on its left; the page chosen in the tree is shown on the right, and OK
// makes the chosen filter the category's filter. The catalogue's own filter is drawn in bold.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "dao/IVQDBFilter.h"
#include "hvexpldb/CDBManager.h"
#include "mfc/CImageList.h"
#include "mfc/CPropertySheet.h"
#include "mfc/CTreeCtrl.h"

class CDBFilterPropPage;

class CDBFilterDlg : public CPropertySheet {
    DECLARE_DYNAMIC(CDBFilterDlg)
public:
    CDBFilterDlg(int16_t category, CWnd* parent, CDBManager& manager = TheDBManager());
    ~CDBFilterDlg() override;

    static const char* CaptionOf(int16_t category);

    bool Applied() const { return m_applied; }
    CTreeCtrl& Tree() { return m_tree; }
    CDBFilterPropPage* CurrentPage() const { return m_current; }
    HFONT BoldFont() const { return m_boldFont; }
    // Whether the tree draws this item in bold.
    bool IsBoldItem(HTREEITEM item) const;

    // The remembered choice, kept while the library is loaded.
    struct LastSelection {
        ICatDatabase* database = nullptr;
        LONG index = -1;
        LONG page = 0;
    };
    static LastSelection& Last();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The help button and F1: the help of the selected filter's page.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void FillTree();
    void InsertPages(size_t filterIndex, HTREEITEM parent, LONG parentPage, HTREEITEM& noted);
    void InsertDimensionsPage(HTREEITEM parent, bool remembered, HTREEITEM& noted);
    void SelectTreeItem(HTREEITEM item);
    void ShowPage(const FilterPageInfo* info);
    const CDBManager::CollectedFilter* FilterOf(HTREEITEM item, HTREEITEM* top) const;
    void Remember(HTREEITEM item, const CDBManager::CollectedFilter* filter);
    void ReleaseFilters();
    void Finish(int result);

    int16_t m_category;
    CDBManager& m_manager;
    CTreeCtrl m_tree;
    CImageList m_images;
    std::vector<CDBManager::CollectedFilter> m_filters;
    std::map<HTREEITEM, size_t> m_topLevel;
    HTREEITEM m_boldItems[2] = {nullptr, nullptr};
    HFONT m_boldFont = nullptr;
    CDBFilterPropPage* m_current = nullptr;
    bool m_applied = false;
    bool m_initialised = false;
};
