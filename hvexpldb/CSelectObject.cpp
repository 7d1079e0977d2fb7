/*
 * Lets the user pick one item from a folder tree and the list beside it, and leaves its path or
 * database id text in m_result. FillTree copies the manager's tree; a selection there comes back
 * through OnNotify to FillList, which lists a disk folder or a database folder according to
 * kDiskFolderBit in the tree item's data. Disk entries are owned by m_entries, database entries as
 * a rule by their rows, so ClearList has to empty both. Close stores the view and folder in a
 * static, which OnInitDialog applies at the next opening.
 */
#include "hvexpldb/CSelectObject.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CExplItem.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/HvExplDBResources.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinWindowTree.h"
#include "win/WinWindow.h"

namespace {

constexpr DWORD kSelectHelpContext = 0x23AA7;
constexpr UINT kFolderImages = 10252;
constexpr UINT kTickImages = 10291;
constexpr uint32_t kSingleColumnFlag = 0x80;
constexpr int kCategoryObjects = 1;
constexpr DWORD_PTR kDiskFolderBit = 0x80000000;  // an item of the "Mes objets" branch
constexpr int kFirstManagerImage = 8;
constexpr int kListImagesGrowth = 20;
constexpr int kColumnCount = 5;
// The order is shared: position i also picks the bitmap and the m_buttons element, and ToggleView
// counts on the details button being at 1. Each id is also the string id of the button's tooltip.
constexpr int kButtonIds[5] = {IDC_SELECT_UP, IDC_SELECT_DETAILS, IDC_SELECT_OK, IDC_SELECT_CANCEL, IDC_SELECT_HELP};

// Kept between openings while the library is loaded.
struct Remembered {
    // 1 shows large icons, 0 the details columns.
    int view = 1;
    std::string diskFolder;
    // Database and folder id both 0 mean that no folder is remembered.
    CDBManager::ViewFolder databaseFolder{0, 0, 0};
};
Remembered& Memory()
{
    static Remembered memory;
    return memory;
}

HBITMAP BlackMask(int edge)
{
    // Rows of a one-bit bitmap are padded to 16 bits: an edge of 20 takes (20 + 15) / 16 = 2
    // words, so 4 bytes a row and 80 in all. Zero bits make an image-list mask opaque throughout.
    // The caller owns the bitmap.
    std::vector<uint8_t> bits(static_cast<size_t>((edge + 15) / 16 * 2 * edge), 0);
    return CreateBitmap(edge, edge, 1, 1, bits.data());
}

bool IsBranchMark(DWORD_PTR data) { return data >= kMyObjectsData && data <= kMyObjectsData + 2; }

CSelectObject* g_shown = nullptr;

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

CSelectObject::~CSelectObject()
{
    // Close has normally done this and emptied m_entries; the steps here matter when the dialog
    // goes without it. The test keeps one dialog from clearing the mark of another.
    if (g_shown == this)
        g_shown = nullptr;
    for (CExplItem* entry : m_entries)
        delete entry;
    if (m_largeMask)
        DeleteObject(m_largeMask);
    if (m_smallMask)
        DeleteObject(m_smallMask);
}

const char* CSelectObject::HandOut(const std::string& text)
{
    // One buffer whose address the host keeps until the next call; it grows with the text, so a
    // long path is never cut or written past its end.
    static std::string buffer;
    buffer.assign(text);
    return buffer.empty() ? nullptr : buffer.c_str();
}

// Inner blanks stay: for two blanks, "a b" and one blank, first is 2 and last is 4, so 3
// characters are kept. A text of blanks alone becomes empty.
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
    // Taken before FillTree sets the manager's category; Close sends this command to the frame
    // again.
    m_frameCommand = m_frame ? m_frame->CheckedCommand() : 0;
    g_shown = this;
    m_tree.SubclassDlgItem(IDC_SELECT_TREE, this);
    m_list.SubclassDlgItem(IDC_SELECT_LIST, this);
    m_loader = std::make_unique<VisiblePreviewLoader>(m_list);
    m_loader->SetManager(&m_manager);
    m_factories = MakeListFactories();
    SetUpButtons();
    m_treeImages.Create(kFolderImages, 16, 0, RGB(255, 255, 255));
    m_stateImages.Create(kTickImages, 16, 0, RGB(255, 255, 255));
    m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    m_tree.SetImageList(&m_stateImages, TVSIL_STATE);
    SetUpList();

    constexpr int kMinWidth = 50, kMinHeight = 100, kTopOffset = 30;
    SetPanes(std::make_unique<SplitterPane>(SplitterPane{&m_tree, kMinWidth, kMinHeight, 3, kTopOffset, 0}),
             std::make_unique<SplitterPane>(SplitterPane{&m_list, kMinWidth, kMinHeight, 0, kTopOffset, 0}), 40);

    // The tree comes after the loader, factories and image lists, because selecting its first item
    // already fills the list. ToggleView flips the view, so it is called only on a difference, and
    // the folder is restored last, when the tree is there to search.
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
    // FillDiskList tests the same flag for the number of columns it fills; the two must agree.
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
    // Keeps OnNotify from refilling the list for selection changes that arise while the tree is
    // emptied and rebuilt.
    m_filling = true;
    m_tree.DeleteAllItems();
    m_manager.SetCategory(kCategoryObjects);
    // The "Mes objets" branch comes with its folders and their subfolders, so that each folder
    // shows whether it can be opened; deeper levels follow as folders are expanded.
    m_manager.CopyMasterTree(m_tree, "HVO", 14, -1);
    m_filling = false;
    // Selecting the first item fills the list through the selection notice; an empty tree sends
    // none, so the list is emptied directly.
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
    // Disk entries are not freed by the deletion notice. They go after the rows, so no row is left
    // with a freed pointer.
    for (CExplItem* entry : m_entries)
        delete entry;
    m_entries.clear();
    if (m_loader)
        m_loader->Reset(true);
}

// Made anew for every listing: image 0 stands for database rows, the disk entries add theirs.
void CSelectObject::MakeListImages()
{
    if (!m_largeMask)
        m_largeMask = BlackMask(kLargePicture);
    if (!m_smallMask)
        m_smallMask = BlackMask(kSmallPicture);
    // The control lets go of the old image lists before they are destroyed, so it cannot draw from
    // a deleted one.
    m_list.SetImageList(nullptr, LVSIL_NORMAL);
    m_list.SetImageList(nullptr, LVSIL_SMALL);
    m_large.DeleteImageList();
    m_small.DeleteImageList();
    const UINT colour = ExploreApp().HasRuntimeFlag(kRuntimeMaskedPictures) ? 0xFF : 0xFE;
    m_large.Create(kLargePicture, kLargePicture, colour, 0, kListImagesGrowth);
    m_small.Create(kSmallPicture, kSmallPicture, colour, 0, kListImagesGrowth);
    HBITMAP black = CreateBitmap(kLargePicture, kLargePicture, 1, 1, nullptr);
    // ImageList_Add copies the bitmap, so it can be deleted at once. This must be the first image
    // added, since database rows use index 0.
    ImageList_Add(m_large, black, m_largeMask);
    DeleteObject(black);
    black = CreateBitmap(kSmallPicture, kSmallPicture, 1, 1, nullptr);
    ImageList_Add(m_small, black, m_smallMask);
    DeleteObject(black);
    m_large.SetBkColor(ExploreApp().Background());
    m_small.SetBkColor(ExploreApp().Background());
    m_list.SetImageList(&m_large, LVSIL_NORMAL);
    m_list.SetImageList(&m_small, LVSIL_SMALL);
}

// Collects labels from the item up to its root, then joins them in reverse below the branch's
// folder: for Oak under Chairs the names are Oak, Chairs and the path becomes the folder, Chairs,
// Oak. The root's own label is left out, so the root itself gives the folder. The answer is empty
// for a null item, for an item under another root and when no folder is set.
std::string CSelectObject::DiskPath(HTREEITEM item) const
{
    std::vector<std::string> names;
    HTREEITEM at = item;
    for (HTREEITEM parent = at ? m_tree.GetParentItem(at) : nullptr; parent; parent = m_tree.GetParentItem(at)) {
        names.emplace_back(static_cast<const char*>(m_tree.GetItemText(at)));
        at = parent;
    }
    const std::string& root = ExploreApp().MyObjectsFolder();
    if (!at || m_tree.GetItemData(at) != kMyObjectsData || root.empty())
        return {};
    std::string path = root;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path = CExplSearchItem::FullPath(path, name->c_str());
    return path;
}

void CSelectObject::AddSubfolders(HTREEITEM parent)
{
    const std::string folder = DiskPath(parent);
    if (!folder.empty())
        InsertFolderLevel(m_tree, parent, folder, kDiskFolderBit, false);
}

// Folders are read one level ahead: opening one fills each of its children, which then show
// whether they can be opened in turn. The tree control marks an item once it has been expanded, so
// the work is done on the first opening only.
void CSelectObject::OnExpanding(const NMTREEVIEWA& change)
{
    HTREEITEM item = change.itemNew.hItem;
    if (change.action != TVE_EXPAND || !item || (m_tree.GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE))
        return;
    int image = 0, selected = 0;
    m_tree.GetItemImage(item, image, selected);
    // The manager's folders and the branch's root are complete already.
    if (image >= kFirstManagerImage || (!m_tree.GetParentItem(item) && IsBranchMark(m_tree.GetItemData(item))))
        return;
    AfxGetApp()->DoWaitCursor(1);
    // A child that already has items is passed over, or its folders would appear twice.
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
        if (!m_tree.GetChildItem(child))
            AddSubfolders(child);
    AfxGetApp()->DoWaitCursor(-1);
}

// Answers true when the click was used for help; OnNotify hands this on so that the control skips
// its own handling.
bool CSelectObject::OnTreeClick()
{
    const CExploreApp& app = ExploreApp();
    const CatalogHostCallbacks* slots = m_manager.HostCallbacks();
    if (app.ContextHelpMode() && slots && slots->contextHelp) {
        if (app.HasRuntimeFlag(kRuntimeEmbedded)) {
            slots->contextHelp(1);
        } else {
            if (m_frame)
                AfxGetApp()->WinHelp(m_frame->CurrentHelpContext());
            slots->contextHelp(2);
        }
        return true;
    }
    if (m_manager.Category() == 7)
        return false;
    // The click notice carries no position, so it comes from the message, in screen coordinates.
    // They are read as signed numbers because a monitor left of or above the main one gives
    // negative values.
    const DWORD at = GetMessagePos();
    CPoint point(GET_X_LPARAM(static_cast<LPARAM>(at)), GET_Y_LPARAM(static_cast<LPARAM>(at)));
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(point, &flags);
    // A tick is toggled only by a click on the state icon. The list is refilled only when the
    // ticked item is the selected one, because the list shows that folder alone.
    if (item && (flags & TVHT_ONITEMSTATEICON) && CDBManager::ToggleTick(m_tree, item) && m_tree.GetSelectedItem() == item)
        FillList(item);
    return false;
}

// Null for -1, which GetNextItem answers when nothing is selected, and for a row past the end.
CExplItem* CSelectObject::ItemOfRow(int row)
{
    return row >= 0 && row < m_list.GetItemCount() ? reinterpret_cast<CExplItem*>(m_list.GetItemData(row)) : nullptr;
}

void CSelectObject::FillDiskList(const std::string& folder)
{
    m_entries = ListFolderItems(folder, m_factories);
    // Filled in details view; the icon view shows large icons once a disk folder was listed.
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    int next = 0;
    for (CExplItem* item : m_entries) {
        const int index = item->InsertRow(m_list, next, m_large, m_small, m_largeMask, m_smallMask, true);
        if (index >= 0) {
            item->FillColumns(m_list, index, (ExploreApp().RuntimeFlags() & kSingleColumnFlag) ? 1 : kColumnCount);
            ++next;
        }
        item->FreeThumbnails();
    }
    if (m_view == 1)
        m_list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
}

// Empties the list and starts new image lists before reading either source, so that image indexes
// and rows belong to the same listing. A null item leaves the list empty and the up button
// disabled.
void CSelectObject::FillList(HTREEITEM item)
{
    if (CWnd* up = GetDlgItem(IDC_SELECT_UP))
        up->EnableWindow(item && m_tree.GetParentItem(item) != nullptr);
    AfxGetApp()->DoWaitCursor(1);
    ClearList();
    MakeListImages();
    if (item && (m_tree.GetItemData(item) & kDiskFolderBit)) {
        const std::string folder = DiskPath(item);
        if (!folder.empty())
            FillDiskList(folder);
    } else if (item) {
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
    // The icon view sorts by key 1, the first column's bit; the details view uses the clicked
    // column, and 0 keeps the order of filling.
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

// Tree handles do not survive the dialog, so the remembered folder is found again by its path or
// ids. Close stores at most one of the two. When nothing matches, the selection made by FillTree
// stays.
void CSelectObject::RestoreFolder()
{
    const Remembered& memory = Memory();
    if (!memory.diskFolder.empty()) {
        // Down the branch, opening each folder on the way and closing those the path is not in.
        const std::string wanted = memory.diskFolder;
        std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM item) -> HTREEITEM {
            for (; item; item = m_tree.GetNextSiblingItem(item)) {
                if (!(m_tree.GetItemData(item) & kDiskFolderBit))
                    continue;
                const std::string path = DiskPath(item);
                if (path == wanted)
                    return item;
                // The first expansion makes OnExpanding read the level below the children, so the
                // walk has to open a folder before it goes into it.
                m_tree.Expand(item, TVE_EXPAND);
                // The backslash test keeps a folder from matching a longer sibling name: with
                // C:\Objets\Chairs wanted, the path C:\Objets\Chair is a prefix, but the next
                // character is s.
                if (wanted.size() > path.size() && wanted.compare(0, path.size(), path) == 0 &&
                    wanted[path.size()] == '\\')
                    if (HTREEITEM found = walk(m_tree.GetChildItem(item)))
                        return found;
                m_tree.Expand(item, TVE_COLLAPSE);
            }
            return nullptr;
        };
        if (HTREEITEM found = walk(m_tree.GetRootItem()))
            m_tree.SelectItem(found);
        return;
    }
    if (memory.databaseFolder.database == 0 && memory.databaseFolder.folderId == 0)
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

// Moves the selection one step: ".." to the parent, otherwise to the first child whose label
// equals the name. The list follows through the selection notice. Without a match or a parent the
// selection stays.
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

CSelectObject* CSelectObject::Current() { return g_shown; }

bool CSelectObject::SelectMatchingFolder(LONG folderId)
{
    HTREEITEM current = m_tree.GetSelectedItem();
    CTreeCtrl* master = m_manager.MasterTree(0);
    if (!current || !master)
        return false;
    m_tree.Expand(current, TVE_EXPAND);
    for (HTREEITEM child = m_tree.GetChildItem(current); child; child = m_tree.GetNextSiblingItem(child)) {
        const DWORD_PTR data = m_tree.GetItemData(child);
        if (!data || (data & kDiskFolderBit))
            continue;
        // Here the item's data is the handle of its counterpart in the master tree, whose own data
        // is the folder id. Items without a handle, and disk folders, whose data is something
        // else, were skipped above.
        if (static_cast<LONG>(master->GetItemData(reinterpret_cast<HTREEITEM>(data))) == folderId) {
            m_tree.SelectItem(child);
            return true;
        }
    }
    return false;
}

void CSelectObject::Close(int result)
{
    if (m_frame && m_frameCommand)
        m_frame->SendMessage(WM_COMMAND, m_frameCommand);
    Remembered& memory = Memory();
    memory.view = m_view;
    // Both places are cleared first, so only the branch of the selected folder is remembered; with
    // no selection the next opening starts at the first item.
    memory.diskFolder.clear();
    memory.databaseFolder = CDBManager::ViewFolder{0, 0, 0};
    if (HTREEITEM selected = m_tree.GetSelectedItem()) {
        if (m_tree.GetItemData(selected) & kDiskFolderBit)
            memory.diskFolder = DiskPath(selected);
        else
            memory.databaseFolder = FolderOf(selected);
    }
    // Done before EndDialog, while the list window is there and its deletion notices still reach
    // OnNotify, which frees the database entries.
    ClearList();
    g_shown = nullptr;
    EndDialog(result);
}

void CSelectObject::OnOK()
{
    // The result is taken before Close, which frees the items. With nothing selected it stays
    // empty and the dialog still ends with IDOK.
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
    if (header->idFrom == static_cast<UINT_PTR>(IDC_SELECT_TREE)) {
        if (header->code == TVN_SELCHANGEDA && !m_filling) {
            FillList(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
            return TRUE;
        }
        if (header->code == TVN_ITEMEXPANDINGA) {
            OnExpanding(*reinterpret_cast<const NMTREEVIEWA*>(lParam));
            *result = 0;
            return TRUE;
        }
        if (header->code == NM_CLICK) {
            // In context-help mode the click asks for help instead of acting on the tree.
            *result = OnTreeClick() ? 1 : 0;
            return TRUE;
        }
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
            // Disk entries must be left alone here: ClearList deletes them from m_entries, and
            // they would be freed twice.
            if (item && item->GetKind() >= kItemFirstDatabase &&
                !(static_cast<CMdbExplItem*>(item)->Flags() & kEntryLoadedTexture))
                delete item;
            return TRUE;
        }
        if (header->code == NM_CUSTOMDRAW) {
            OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), result);
            return TRUE;
        }
        if (header->code == LVN_BEGINLABELEDITA) {
            // A nonzero result stops the editing, so a row without an item cannot be renamed.
            CExplItem* item = ItemOfRow(reinterpret_cast<const NMLVDISPINFOA*>(lParam)->item.iItem);
            *result = item ? item->RefusesRename() : 1;
            return TRUE;
        }
        if (header->code == LVN_ENDLABELEDITA) {
            const LVITEMA& edited = reinterpret_cast<const NMLVDISPINFOA*>(lParam)->item;
            CExplItem* item = ItemOfRow(edited.iItem);
            const size_t length = edited.pszText ? std::strlen(edited.pszText) : 0;
            // An empty label, or one of 256 characters or more, is refused without asking the item.
            *result = item && length > 0 && length <= static_cast<size_t>(kLongestLabel) ? item->Rename(edited.pszText) : 0;
            return TRUE;
        }
        if (header->code == NM_DBLCLK) {
            if (CExplItem* item = ItemOfRow(m_list.GetNextItem(-1, LVNI_SELECTED)))
                item->Open();
            *result = 0;
            return TRUE;
        }
        if (header->code == NM_RDBLCLK) {
            if (GetKeyState(VK_CONTROL) & 0x8000)
                if (CExplItem* item = ItemOfRow(m_list.GetNextItem(-1, LVNI_SELECTED)))
                    item->OpenAlternate();
            *result = 0;
            return TRUE;
        }
        if (header->code == LVN_COLUMNCLICK) {
            const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
            const uint32_t bit = 1u << column;
            // One bit stands for a column, and bit 31 flips when the same column is clicked again:
            // column 2 gives 4, then 0x80000004, then 4; a click on column 0 after that gives 1.
            m_sortKey = (m_sortKey & ~0x80000000u) == bit ? (m_sortKey ^ 0x80000000u) : bit;
            SortList();
            return TRUE;
        }
    }
    return CSplitterDialog::OnNotify(wParam, lParam, result);
}

// Database rows share image 0, which shows the row's own picture while it is drawn; only the rows
// in view fetch theirs.
void CSelectObject::OnCustomDraw(NMLVCUSTOMDRAW& draw, LRESULT* result)
{
    *result = CDRF_DODEFAULT;
    // One paint runs through three stages: the loader is reset at the start, the rows in view
    // queue what they lack, and loading begins only after the rows are drawn.
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        if (m_loader)
            m_loader->Reset(false);
        *result = m_manager.Category() == 7 ? CDRF_DODEFAULT : (CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT);
        break;
    case CDDS_ITEMPREPAINT: {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        CExplItem* item = ItemOfRow(row);
        if (!item || item->GetKind() < kItemFirstDatabase || !m_large.GetSafeHandle())
            break;
        CRect rect(draw.nmcd.rc), client, common;
        m_list.GetClientRect(&client);
        if (!common.IntersectRect(&rect, &client))
            break;
        auto* entry = static_cast<CMdbExplItem*>(item);
        if (m_loader && entry->WaitsForPicture())
            m_loader->Queue(entry, row);
        // Overwrites the shared image just before the control draws this row, so it has to be done
        // for each visible row on each paint.
        entry->PutInRowImage(m_large, m_small, m_largeMask, m_smallMask);
        break;
    }
    case CDDS_POSTPAINT:
        if (m_loader)
            m_loader->LoadVisible();
        break;
    default:
        break;
    }
}

BOOL CSelectObject::PreTranslateMessage(MSG* message)
{
    if (m_tooltips.GetSafeHwnd() && message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST)
        m_tooltips.RelayEvent(message);
    // The pointer over the dialog brings it back to the front of the program's own windows (they
    // all live on the one user-interface thread).
    if (message->message == WM_MOUSEMOVE && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        // GetActiveWindow answers only windows of this thread, so another program does not lose
        // the focus; the root test passes over an active window that is a child.
        HWND active = ::GetActiveWindow();
        if (active && active != m_hWnd && ::GetAncestor(active, GA_ROOT) == active)
            ::SetActiveWindow(m_hWnd);
    }
    return CSplitterDialog::PreTranslateMessage(message);
}
