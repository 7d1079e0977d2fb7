/*
 * Lays out a property sheet with a tree beside its tab control and swaps one property page as the
 * tree selection moves. FillTree collects the filters and inserts their pages recursively; each
 * item carries its page number, while only top-level items are mapped to a filter, so FilterOf
 * climbs to the root to find it. A selection reaches SelectTreeItem through OnNotify or through
 * the private message that FillTree sends. OK and Cancel use the selected filter first and then
 * release the collection, since FilterOf returns pointers into it.
 */
#include "hvexpldb/CDBFilterDlg.h"

#include <string>

#include "dao/IVQDBFilter.h"
#include "hvexpldb/CDBDefaultFilter.h"
#include "hvexpldb/CDBFilterPropPage.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CTabCtrl.h"
#include "win/WinCommonControls.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinResource.h"

namespace {

constexpr int kTreeWidth = 240;
constexpr int kWidening = 250;
constexpr UINT kSelectItem = 2124;  // selects a tree item and gives the tree the focus
constexpr UINT kTreePictures = 10252;
constexpr COLORREF kPictureMask = 0x00FF00;
constexpr int kSelectedImage = 17;
constexpr int kHelpButton = 9;
constexpr const char* kDefaultFilterMark = "       ";  // seven blanks after the catalogue's own pages

// GetWindowRect answers in screen coordinates but SetWindowPos places a child in its parent's
// client coordinates, so the corner is converted before the shift.
void MoveBy(HWND window, int dx)
{
    RECT r;
    GetWindowRect(window, &r);
    HWND parent = GetParent(window);
    POINT topLeft{r.left, r.top};
    ScreenToClient(parent, &topLeft);
    SetWindowPos(window, nullptr, topLeft.x + dx, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDBFilterDlg, CPropertySheet)

CDBFilterDlg::LastSelection& CDBFilterDlg::Last()
{
    // One choice is shared by all categories and dialog instances. The database pointer is only
    // compared or tested for null here, not followed.
    static LastSelection last;
    return last;
}

const char* CDBFilterDlg::CaptionOf(int16_t category)
{
    switch (category) {
    case 100: return "Filtre - Portes";
    case 101: return "Filtre - Fenêtres";
    case 102: return "Filtre - Fenêtres de toit";
    default: return "Filtre";
    }
}

CDBFilterDlg::CDBFilterDlg(int16_t category, CWnd* parent, CDBManager& manager)
    : CPropertySheet("", parent, 0), m_category(category), m_manager(manager)
{
    // Categories 100 to 102 map to strings 612 to 614, so 101 gives 613; any other gives 615.
    // CaptionOf supplies the text when the string cannot be loaded.
    const UINT captionId = category >= 100 && category <= 102 ? 612 + (category - 100) : 615;
    char caption[128] = "";
    if (!LoadStringA(AfxGetResourceHandle(), captionId, caption, sizeof caption))
        std::snprintf(caption, sizeof caption, "%s", CaptionOf(category));
    m_strCaption = caption;
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    // A sheet needs a page to open with, so the empty one holds the place until the tree selects
    // another.
    m_current = new CDBFilterPropPage();
    AddPage(m_current);
}

CDBFilterDlg::~CDBFilterDlg()
{
    ReleaseFilters();
    delete m_current;
    if (m_boldFont)
        DeleteObject(m_boldFont);
}

BOOL CDBFilterDlg::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    // The layout below adds to the current sizes, so a second pass would widen the sheet again and
    // create another tree.
    if (m_initialised)
        return result;
    m_initialised = true;
    CRect sheet;
    GetWindowRect(&sheet);
    // Half of the widening goes to each side: a sheet at left 400 and 360 wide ends at left 275
    // and 610 wide.
    SetWindowPos(nullptr, sheet.left - kWidening / 2, sheet.top, sheet.Width() + kWidening, sheet.Height(),
                 SWP_NOZORDER);
    CTabCtrl* tab = GetTabControl();
    CRect tabRect;
    // The tab's place is read before MoveBy shifts it, because the tree takes that place over.
    // With the tab at left 6, the tree spans 6 to 246 and the tab moves to 256.
    tab->GetWindowRect(&tabRect);
    ScreenToClient(&tabRect);
    MoveBy(tab->GetSafeHwnd(), kWidening);
    if (CPropertyPage* page = GetActivePage())
        MoveBy(page->GetSafeHwnd(), kWidening);
    // Without a help button the height stays 0 and the tree starts level with the tab.
    CRect help(0, 0, 0, 0);
    if (CWnd* button = GetDlgItem(kHelpButton))
        button->GetWindowRect(&help);
    const CRect treeRect(tabRect.left, tabRect.top + help.Height(), tabRect.left + kTreeWidth, tabRect.bottom);
    m_tree.CreateEx(WS_EX_CLIENTEDGE, WC_TREEVIEWA, nullptr,
                    WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_SHOWSELALWAYS | TVS_LINESATROOT | TVS_HASLINES |
                        TVS_HASBUTTONS,
                    treeRect, this, IDC_FILTER_TREE);
    if (m_images.Create(kTreePictures, 16, 0, kPictureMask)) {
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
        m_tree.SetImageList(&m_images, TVSIL_STATE);
    }
    // The buttons follow the tab control, keeping the help button's right edge under the tab's.
    for (int id : {IDOK, IDCANCEL, kHelpButton})
        if (CWnd* button = GetDlgItem(id))
            MoveBy(button->GetSafeHwnd(), kWidening);
    LOGFONTA font{};
    if (HFONT sheetFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
        GetObjectA(sheetFont, sizeof font, &font);
    else
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    m_boldFont = CreateFontIndirectA(&font);
    FillTree();
    if (CWnd* button = GetDlgItem(kHelpButton))
        button->ShowWindow(SW_SHOW);
    return result;
}

void CDBFilterDlg::FillTree()
{
    // m_topLevel stores indices into this vector, so its order must not change while the tree is
    // in use.
    m_filters = m_manager.CollectFilters();
    HTREEITEM noted = nullptr;
    for (size_t i = 0; i < m_filters.size(); ++i)
        InsertPages(i, TVI_ROOT, 0, noted);
    HTREEITEM first = m_tree.GetRootItem();
    // Filter 0 is inserted first, so its pages lead the tree. The loop clears a candidate that
    // belongs to another filter: if filter 0 has a single top-level page, the second slot becomes
    // null.
    m_boldItems[0] = first;
    m_boldItems[1] = first ? m_tree.GetNextSiblingItem(first) : nullptr;
    // Only the catalogue's own filter is drawn in bold.
    for (HTREEITEM& item : m_boldItems) {
        const auto top = item ? m_topLevel.find(item) : m_topLevel.end();
        if (top == m_topLevel.end() || top->second != 0)
            item = nullptr;
    }
    // Sent rather than posted, so the page is in place before OnInitDialog goes on.
    SendMessage(kSelectItem, 0, reinterpret_cast<LPARAM>(noted ? noted : first));
}

void CDBFilterDlg::InsertPages(size_t filterIndex, HTREEITEM parent, LONG parentPage, HTREEITEM& noted)
{
    const CDBManager::CollectedFilter& entry = m_filters[filterIndex];
    const LastSelection& last = Last();
    const bool remembered = last.database == entry.database && last.index == entry.index;
    // Walks depth first: EnumPages is asked for one child of parentPage after another, with 0
    // standing for the top level, and its failure is what ends the loop.
    for (LONG index = 0;; ++index) {
        LONG page = 0;
        char name[256] = "";
        if (FAILED(entry.filter->EnumPages(m_category, parentPage, index, &page, name, sizeof name)))
            break;
        std::string text = name;
        if (filterIndex == 0)
            text += kDefaultFilterMark;
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = text.data();
        insert.item.iSelectedImage = kSelectedImage;
        insert.item.lParam = static_cast<LPARAM>(page);
        HTREEITEM item = m_tree.InsertItem(&insert);
        if (!item)
            continue;
        if (parent == TVI_ROOT)
            m_topLevel[item] = filterIndex;
        // The reference is handed through the whole recursion, so the first match in tree order
        // wins.
        if (remembered && page == last.page && !noted)
            noted = item;
        InsertPages(filterIndex, item, page, noted);
        if (filterIndex == 0 && parent == TVI_ROOT)
            InsertDimensionsPage(item, remembered, noted);
        // A tree item can be expanded only once it has children, so this follows both insertions
        // below it.
        m_tree.Expand(item, TVE_EXPAND);
    }
}

void CDBFilterDlg::InsertDimensionsPage(HTREEITEM parent, bool remembered, HTREEITEM& noted)
{
    // The catalogue's own filter does not enumerate its Dimensions page; without this item it
    // could not be reached.
    FilterPageInfo* info = nullptr;
    if (FAILED(m_filters[0].filter->GetPage(m_category, CDBDefaultFilter::kDimensionsPage, &info)) || !info)
        return;
    std::string text = std::string(info->title) + kDefaultFilterMark;
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = text.data();
    insert.item.iSelectedImage = kSelectedImage;
    insert.item.lParam = CDBDefaultFilter::kDimensionsPage;
    HTREEITEM item = m_tree.InsertItem(&insert);
    // The page is added under each top-level page of filter 0, so its number can occur more than
    // once in the tree; the first one is kept.
    if (item && remembered && Last().page == CDBDefaultFilter::kDimensionsPage && !noted)
        noted = item;
}

const CDBManager::CollectedFilter* CDBFilterDlg::FilterOf(HTREEITEM item, HTREEITEM* top) const
{
    if (!item)
        return nullptr;
    // Only root items are in m_topLevel. The result points into m_filters and is valid until
    // ReleaseFilters clears it.
    while (HTREEITEM parent = m_tree.GetParentItem(item))
        item = parent;
    if (top)
        *top = item;
    const auto found = m_topLevel.find(item);
    return found == m_topLevel.end() ? nullptr : &m_filters[found->second];
}

void CDBFilterDlg::SelectTreeItem(HTREEITEM item)
{
    // An item without a filter, or a page that GetPage does not deliver, leads to the empty page
    // rather than leaving the previous one up.
    const CDBManager::CollectedFilter* filter = FilterOf(item, nullptr);
    FilterPageInfo* info = nullptr;
    if (filter && SUCCEEDED(filter->filter->GetPage(m_category, static_cast<LONG>(m_tree.GetItemData(item)), &info)) &&
        info)
        ShowPage(info);
    else
        ShowPage(nullptr);
}

void CDBFilterDlg::ShowPage(const FilterPageInfo* info)
{
    if (!info && m_current && m_current->IsEmptyPage())
        return;
    SendMessage(WM_SETREDRAW, FALSE);
    CDBFilterPropPage* old = m_current;
    // Leaving a page stores its fields without applying them.
    if (old)
        old->SendCommand(IDCANCEL);
    m_current = info ? new CDBFilterPropPage(*info) : new CDBFilterPropPage();
    // The new page is added and activated before the old one is removed, so the sheet is not left
    // without a page, and the old one is deleted only after the sheet has let go of it.
    AddPage(m_current);
    SetActivePage(m_current);
    if (old) {
        RemovePage(old);
        delete old;
    }
    if (CPropertyPage* page = GetActivePage()) {
        CRect tab;
        GetTabControl()->GetWindowRect(&tab);
        CRect pageRect;
        page->GetWindowRect(&pageRect);
        // A new page can come up at the place the sheet had before the widening, under the tree.
        // With the tab at 300 and the page at 54 it moves by 250 to 304, 4 pixels inside the tab.
        if (pageRect.left < tab.left)
            MoveBy(page->GetSafeHwnd(), tab.left - pageRect.left + 4);
    }
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

void CDBFilterDlg::Remember(HTREEITEM item, const CDBManager::CollectedFilter* filter)
{
    LastSelection& last = Last();
    if (filter) {
        last.database = filter->database;
        last.index = filter->index;
        last.page = static_cast<LONG>(m_tree.GetItemData(item));
    } else {
        last.database = nullptr;
        last.index = -1;
    }
}

void CDBFilterDlg::ReleaseFilters()
{
    for (CDBManager::CollectedFilter& entry : m_filters)
        if (entry.filter)
            entry.filter->Release();
    m_filters.clear();
}

void CDBFilterDlg::Finish(int result)
{
    m_manager.NotifyAllDatabases();
    EndDialog(result);
}

BEGIN_MESSAGE_MAP(CDBFilterDlg, CPropertySheet)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CDBFilterDlg::OnHelpInfo(HELPINFO*)
{
    HTREEITEM item = m_tree.GetSafeHwnd() ? m_tree.GetSelectedItem() : nullptr;
    if (const CDBManager::CollectedFilter* filter = FilterOf(item, nullptr)) {
        CMainFrame* frame = ExploreApp().LiveFrame();
        filter->filter->ShowHelp(frame ? frame->GetSafeHwnd() : nullptr, static_cast<LONG>(m_tree.GetItemData(item)));
    }
    return TRUE;
}

BOOL CDBFilterDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDOK: {
        HTREEITEM item = m_tree.GetSafeHwnd() ? m_tree.GetSelectedItem() : nullptr;
        const CDBManager::CollectedFilter* filter = FilterOf(item, nullptr);
        // Remember, the page's IDOK and SetFilterSlot all need the collected filter, so they come
        // before ReleaseFilters. With no filter selected the category's slot is given null.
        Remember(item, filter);
        if (filter && m_current)
            m_current->SendCommand(IDOK);
        m_manager.SetFilterSlot(filter ? filter->filter : nullptr, m_category);
        m_applied = true;
        ReleaseFilters();
        Finish(IDOK);
        return TRUE;
    }
    case IDCANCEL: {
        if (m_current)
            m_current->SendCommand(IDCANCEL);
        // Cancelling leaves an existing remembered choice alone and notes the current item only
        // when no database is remembered yet.
        if (!Last().database) {
            HTREEITEM item = m_tree.GetSafeHwnd() ? m_tree.GetSelectedItem() : nullptr;
            Remember(item, FilterOf(item, nullptr));
        }
        ReleaseFilters();
        Finish(IDCANCEL);
        return TRUE;
    }
    case kHelpButton: return OnHelpInfo(nullptr);
    default:
        return CPropertySheet::OnCommand(wParam, lParam);
    }
}

bool CDBFilterDlg::IsBoldItem(HTREEITEM item) const
{
    // An unused slot is null, so without the first test a null item would count as bold.
    return item && (item == m_boldItems[0] || item == m_boldItems[1]);
}

BOOL CDBFilterDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != static_cast<UINT_PTR>(IDC_FILTER_TREE))
        return CPropertySheet::OnNotify(wParam, lParam, result);
    if (header->code == TVN_SELCHANGEDA) {
        SelectTreeItem(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
        *result = 0;
        return TRUE;
    }
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        // The control asks in two steps: the answer to the first stage requests a call per item,
        // and CDRF_NEWFONT then tells it that the font in the device context was changed.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            *result = CDRF_NOTIFYITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            const bool bold = IsBoldItem(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
            SelectObject(draw->nmcd.hdc, bold ? m_boldFont : GetStockObject(DEFAULT_GUI_FONT));
            *result = CDRF_NEWFONT;
        } else {
            *result = CDRF_DODEFAULT;
        }
        return TRUE;
    }
    return CPropertySheet::OnNotify(wParam, lParam, result);
}

LRESULT CDBFilterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kSelectItem) {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        if (item) {
            m_tree.SelectItem(item);
            // SelectItem sends no change notice when the item is selected already, so the page is
            // shown directly as well.
            SelectTreeItem(item);
        }
        m_tree.SetFocus();
        return 0;
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
}
