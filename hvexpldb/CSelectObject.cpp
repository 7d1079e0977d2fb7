#include "hvexpldb/CSelectObject.h"

#include <cstring>
#include <functional>

#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CExplItem.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/HvExplDBResources.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinWindow.h"

namespace {

constexpr DWORD kSelectHelpContext = 0x23AA7;
constexpr UINT kFolderImages = 10252;
constexpr UINT kTickImages = 10291;
constexpr uint32_t kSingleColumnFlag = 0x80;
constexpr int kCategoryObjects = 1;
constexpr DWORD_PTR kDiskFolderBit = 0x80000000;
constexpr int kButtonIds[5] = {IDC_SELECT_UP, IDC_SELECT_DETAILS, IDC_SELECT_OK, IDC_SELECT_CANCEL, IDC_SELECT_HELP};

// Kept between openings while the library is loaded.
struct Remembered {
    int view = 1;
    std::string diskFolder;
    CDBManager::ViewFolder databaseFolder{0, 0, 0};
};
Remembered& Memory()
{
    static Remembered memory;
    return memory;
}

int CompareRows(LPARAM first, LPARAM second, LPARAM key)
{
    return CExListView::CompareItems(reinterpret_cast<CExplItem*>(first), reinterpret_cast<CExplItem*>(second),
                                     static_cast<uint32_t>(key));
}

}  // namespace

CSelectObject::CSelectObject(CWnd* parent, CMainFrame* frame, CDBManager& manager)
    : CSplitterDialog(IDD_SELECT_OBJECT, parent), m_manager(manager), m_frame(frame)
{
}

CSelectObject::~CSelectObject() = default;

const char* CSelectObject::HandOut(const std::string& text)
{
    // One buffer whose address the host keeps until the next call; it grows with the text, so a
    // long path is never cut or written past its end.
    static std::string buffer;
    buffer.assign(text);
    return buffer.empty() ? nullptr : buffer.c_str();
}

std::string CSelectObject::TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void CSelectObject::ForgetRemembered() { Memory() = Remembered{}; }

BOOL CSelectObject::OnInitDialog()
{
    CSplitterDialog::OnInitDialog();
    m_frameCommand = m_frame ? m_frame->CheckedCommand() : 0;
    m_tree.SubclassDlgItem(IDC_SELECT_TREE, this);
    m_list.SubclassDlgItem(IDC_SELECT_LIST, this);
    m_loader = std::make_unique<VisiblePreviewLoader>(m_list);
    m_loader->SetManager(&m_manager);
    SetUpButtons();
    m_treeImages.Create(kFolderImages, 16, 0, RGB(255, 255, 255));
    m_stateImages.Create(kTickImages, 16, 0, RGB(255, 255, 255));
    m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    m_tree.SetImageList(&m_stateImages, TVSIL_STATE);
    SetUpList();

    constexpr int kMinWidth = 50, kMinHeight = 100, kTopOffset = 30;
    SetPanes(std::make_unique<SplitterPane>(SplitterPane{&m_tree, kMinWidth, kMinHeight, 3, kTopOffset, 0}),
             std::make_unique<SplitterPane>(SplitterPane{&m_list, kMinWidth, kMinHeight, 0, kTopOffset, 0}), 40);

    FillTree();
    if (Memory().view != m_view)
        ToggleView();
    RestoreFolder();
    return TRUE;
}

void CSelectObject::SetUpButtons()
{
    m_tooltips.Create(this);
    for (int i = 0; i < 5; ++i) {
        CWnd* button = GetDlgItem(kButtonIds[i]);
        if (!button)
            continue;
        HBITMAP picture = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_SELECT_FIRST_BUTTON + i));
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
        m_buttons[i].SubclassDlgItem(kButtonIds[i], this);
        CString tip;
        tip.LoadString(static_cast<UINT>(kButtonIds[i]));
        m_tooltips.AddTool(button, tip);
    }
    m_tooltips.Activate(TRUE);
}

void CSelectObject::SetUpList()
{
    auto title = [](UINT id) {
        CString text;
        text.LoadString(id);
        return text;
    };
    if (ExploreApp().RuntimeFlags() & kSingleColumnFlag) {
        m_list.InsertColumn(0, "", LVCFMT_LEFT, 1024);
        m_list.ModifyStyle(0, LVS_NOCOLUMNHEADER);
    } else {
        const struct {
            UINT title;
            int width;
        } columns[] = {{61210, 250}, {61211, 130}, {61212, 100}, {61213, 80}, {61206, 100}};
        int index = 0;
        for (const auto& column : columns)
            m_list.InsertColumn(index++, title(column.title), LVCFMT_LEFT, column.width);
    }
    m_list.SetBkColor(ExploreApp().Background());
    m_list.SetTextBkColor(ExploreApp().Background());
}

void CSelectObject::FillTree()
{
    m_filling = true;
    m_tree.DeleteAllItems();
    m_manager.SetCategory(kCategoryObjects);
    m_manager.CopyMasterTree(m_tree, "HVO", 14, -1);
    m_filling = false;
    if (HTREEITEM first = m_tree.GetRootItem())
        m_tree.SelectItem(first);
    else
        FillList(nullptr);
}

void CSelectObject::ClearList()
{
    // Row by row, so that each row's deletion notice frees its entry.
    for (int row = m_list.GetItemCount(); row-- > 0;)
        m_list.DeleteItem(row);
    if (m_loader)
        m_loader->Reset(true);
}

void CSelectObject::FillList(HTREEITEM item)
{
    if (CWnd* up = GetDlgItem(IDC_SELECT_UP))
        up->EnableWindow(item && m_tree.GetParentItem(item) != nullptr);
    AfxGetApp()->DoWaitCursor(1);
    ClearList();
    // Folders of the databases; the user's disk folders stay empty here.
    if (item && !(m_tree.GetItemData(item) & kDiskFolderBit)) {
        m_manager.RefineByTreeFilter(m_tree, item);
        m_manager.FillFolderList(m_tree, item, m_list, *m_loader);
        if (m_list.GetItemCount() > 0)
            m_list.EnsureVisible(0, FALSE);
    }
    SortList();
    AfxGetApp()->DoWaitCursor(-1);
}

void CSelectObject::SortList()
{
    const uint32_t key = m_view == 1 ? 1u : m_sortKey;
    if (key != 0)
        m_list.SortItems(CompareRows, key);
}

void CSelectObject::ToggleView()
{
    m_view = m_view == 1 ? 0 : 1;
    m_list.ModifyStyle(LVS_TYPEMASK, m_view == 0 ? LVS_REPORT : LVS_ICON);
    ::SendDlgItemMessageA(GetSafeHwnd(), IDC_SELECT_DETAILS, BM_SETCHECK, m_view == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    m_buttons[1].Latch(m_view == 0 ? 1 : 0);
}

CDBManager::ViewFolder CSelectObject::FolderOf(HTREEITEM item) const
{
    return m_manager.FolderOfViewItem(const_cast<CTreeCtrl&>(m_tree), item, CDBManager::CategoryItemKind(m_manager.Category()));
}

void CSelectObject::RestoreFolder()
{
    const Remembered& memory = Memory();
    if (!memory.diskFolder.empty() || (memory.databaseFolder.database == 0 && memory.databaseFolder.folderId == 0))
        return;
    std::function<HTREEITEM(HTREEITEM)> search = [&](HTREEITEM item) -> HTREEITEM {
        for (; item; item = m_tree.GetNextSiblingItem(item)) {
            if (m_tree.GetItemData(item) & kDiskFolderBit)
                continue;
            const CDBManager::ViewFolder folder = FolderOf(item);
            if (folder.database == memory.databaseFolder.database && folder.folderId == memory.databaseFolder.folderId &&
                folder.folderKind == memory.databaseFolder.folderKind)
                return item;
            if (HTREEITEM found = search(m_tree.GetChildItem(item)))
                return found;
        }
        return nullptr;
    };
    if (HTREEITEM found = search(m_tree.GetRootItem()))
        m_tree.SelectItem(found);
}

void CSelectObject::NavigateTo(const char* name)
{
    HTREEITEM current = m_tree.GetSelectedItem();
    if (!current || !name)
        return;
    if (std::strcmp(name, "..") == 0) {
        if (HTREEITEM parent = m_tree.GetParentItem(current))
            m_tree.SelectItem(parent);
        return;
    }
    m_tree.Expand(current, TVE_EXPAND);
    for (HTREEITEM child = m_tree.GetChildItem(current); child; child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child) == name) {
            m_tree.SelectItem(child);
            return;
        }
}

void CSelectObject::Close(int result)
{
    if (m_frame && m_frameCommand)
        m_frame->SendMessage(WM_COMMAND, m_frameCommand);
    Remembered& memory = Memory();
    memory.view = m_view;
    memory.diskFolder.clear();
    memory.databaseFolder = CDBManager::ViewFolder{0, 0, 0};
    if (HTREEITEM selected = m_tree.GetSelectedItem()) {
        if (!(m_tree.GetItemData(selected) & kDiskFolderBit))
            memory.databaseFolder = FolderOf(selected);
    }
    ClearList();
    EndDialog(result);
}

void CSelectObject::OnOK()
{
    m_result.clear();
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        if (auto* item = reinterpret_cast<CExplItem*>(m_list.GetItemData(row))) {
            std::string path;
            item->GetPath(path);
            // A database entry stands for its item id.
            if (path.empty() && item->GetKind() >= kItemFirstDatabase) {
                const DBItemId id = static_cast<CMdbExplItem*>(item)->ItemId();
                path = ItemIdText(id.databaseId, id.objectId, id.objectType);
            }
            m_result = TrimBlanks(path);
        }
    Close(IDOK);
}

void CSelectObject::OnCancel()
{
    m_result.clear();
    Close(IDCANCEL);
}

BOOL CSelectObject::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SELECT_OK: OnOK(); return TRUE;
    case IDC_SELECT_CANCEL: OnCancel(); return TRUE;
    case IDC_SELECT_UP: NavigateTo(".."); return TRUE;
    case IDC_SELECT_DETAILS: ToggleView(); return TRUE;
    case IDC_SELECT_HELP: AfxGetApp()->WinHelp(kSelectHelpContext, HELP_CONTEXT); return TRUE;
    default: return CSplitterDialog::OnCommand(wParam, lParam);
    }
}

BOOL CSelectObject::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return CSplitterDialog::OnNotify(wParam, lParam, result);
    if (header->idFrom == static_cast<UINT_PTR>(IDC_SELECT_TREE) && header->code == TVN_SELCHANGEDA && !m_filling) {
        FillList(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
        return TRUE;
    }
    if (header->idFrom == static_cast<UINT_PTR>(IDC_SELECT_LIST)) {
        if (header->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
            auto* item = reinterpret_cast<CExplItem*>(info->item.lParam);
            if (item && (info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
                item->GetColumnText(info->item.iSubItem, info->item.pszText, info->item.cchTextMax);
            return TRUE;
        }
        if (header->code == LVN_DELETEITEM) {
            // Database entries belong to their rows unless a list of their own holds them.
            auto* item = reinterpret_cast<CExplItem*>(reinterpret_cast<const NMLISTVIEW*>(lParam)->lParam);
            if (item && item->GetKind() >= kItemFirstDatabase &&
                !(static_cast<CMdbExplItem*>(item)->Flags() & kEntryLoadedTexture))
                delete item;
            return TRUE;
        }
        if (header->code == LVN_COLUMNCLICK) {
            const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
            const uint32_t bit = 1u << column;
            m_sortKey = (m_sortKey & ~0x80000000u) == bit ? (m_sortKey ^ 0x80000000u) : bit;
            SortList();
            return TRUE;
        }
    }
    return CSplitterDialog::OnNotify(wParam, lParam, result);
}

BOOL CSelectObject::PreTranslateMessage(MSG* message)
{
    if (m_tooltips.GetSafeHwnd() && message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST)
        m_tooltips.RelayEvent(message);
    return CSplitterDialog::PreTranslateMessage(message);
}
