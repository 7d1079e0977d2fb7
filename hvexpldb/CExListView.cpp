/*
 * Shows the catalogue's items as list rows, from folders, drives, databases or loaded textures,
 * and turns mouse, keyboard and menu input into calls on the item behind a row. A fill starts with
 * Clear, makes sure of the image lists and then inserts rows whose data points at their item.
 * Items in m_items belong to the view, other database entries to their row, and the code that
 * frees items keeps to that split. When m_userEvents is set, its handlers replace much of the
 * built-in behaviour. Pictures of database rows are queued during painting and loaded after it.
 */
#include "hvexpldb/CExListView.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/CExTreeView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/CLoadedTexExplItem.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/CTextureExplItem.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinBitmap.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinShell.h"
#include "win/WinVolume.h"

namespace {

constexpr DWORD kListStyles = LVS_SINGLESEL | LVS_AUTOARRANGE | LVS_EDITLABELS;  // 0x304
constexpr DWORD_PTR kListHelpContext = 0x19C56;
constexpr UINT kListMenu = 10286;
constexpr UINT kCommandListHelp = 40022;  // the list's own help; its menu's "Aide" is the window's command
constexpr int kSortTextSize = 256;

struct Column {
    UINT title;
    int width;
};
constexpr Column kColumns[kListColumns] = {{61210, 250}, {61211, 130}, {61212, 100}, {61213, 80}, {61206, 100}};


// The text an item sorts by in a column.
bool SortText(CExplItem* item, int column, std::string& text)
{
    // An item without column texts sorts by its display name, whichever column is asked for.
    if (item->HasColumnTexts()) {
        char buffer[kSortTextSize] = {};
        if (!item->GetColumnText(column, buffer, kSortTextSize))
            return false;
        buffer[kSortTextSize - 1] = 0;
        text = buffer;
        return true;
    }
    text = item->GetDisplayName().substr(0, kSortTextSize);
    return true;
}

// The list control passes the two rows' item data, which are the item pointers, and the key given
// to SortItems.
int CompareListRows(LPARAM first, LPARAM second, LPARAM key)
{
    return CExListView::CompareItems(reinterpret_cast<CExplItem*>(first), reinterpret_cast<CExplItem*>(second),
                                     static_cast<uint32_t>(key));
}

HBITMAP BlackMaskBitmap(int edge)
{
    // CreateBitmap wants rows padded to 16 bits: an edge of 100 takes 7 words, 14 bytes a row and
    // 1400 in all. Zero bits in an image list mask mean that the picture shows there.
    std::vector<uint8_t> bits(static_cast<size_t>((edge + 15) / 16 * 2 * edge), 0);
    return CreateBitmap(edge, edge, 1, 1, bits.data());
}

}  // namespace

IMPLEMENT_DYNCREATE(CExListView, CListView)

LRESULT CExListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Resources and MFC maps are looked up in this module's state while a message is handled,
    // whichever module sent it.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return CListView::WindowProc(message, wParam, lParam);
}

// A list control notifies its parent; the reflected entries bring those notifications back to the
// view itself.
BEGIN_MESSAGE_MAP(CExListView, CListView)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_NOTIFY_REFLECT(NM_RDBLCLK, OnRightDoubleClick)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(LVN_BEGINLABELEDITA, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDisplayText)
    ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteRow)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_COMMAND(kCommandRefresh, OnRefresh)
    ON_COMMAND(kCommandRename, OnRename)
    ON_COMMAND(kCommandDelete, OnDelete)
    ON_COMMAND(kCmdWindowHelp, OnHelp)
    ON_COMMAND(kCommandListHelp, OnHelp)
END_MESSAGE_MAP()

CExListView::CExListView() : m_factories(MakeListFactories()) {}

CExListView::~CExListView()
{
    // OnDestroy has already emptied m_items when the window was destroyed; the masks outlast the
    // window and go here.
    for (CExplItem* item : m_items)
        delete item;
    if (m_largeMask)
        DeleteObject(m_largeMask);
    if (m_smallMask)
        DeleteObject(m_smallMask);
}

BOOL CExListView::PreCreateWindow(CREATESTRUCTA& create)
{
    create.style = (create.style & ~LVS_TYPEMASK) | kListStyles | LVS_ICON;
    return CListView::PreCreateWindow(create);
}

void CExListView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    CListCtrl& list = GetListCtrl();
    if (list.GetHeaderCtrl() && list.GetHeaderCtrl()->GetItemCount() == 0) {
        if (ExploreApp().HasRuntimeFlag(kRuntimeEmbedded)) {
            list.InsertColumn(0, "", LVCFMT_LEFT, 1024);
            ModifyStyle(0, LVS_NOCOLUMNHEADER);
        } else {
            for (int column = 0; column < kListColumns; ++column)
                list.InsertColumn(column, ResourceText(kColumns[column].title).c_str(), LVCFMT_LEFT, kColumns[column].width);
        }
    }
    list.SetBkColor(ExploreApp().Background());
    list.SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ExploreApp().Background()));
    // The pictures are spaced for their labels: by the widest character across and by two and a
    // quarter lines down, as the list's context measures its text.
    if (CDC* dc = GetDC()) {
        TEXTMETRICA metrics{};
        dc->GetTextMetrics(&metrics);
        ReleaseDC(dc);
        // A widest character of 14 pixels adds 61 (4.4 x 14 = 61.6, cut), and a line height of 13
        // adds 29 (29.25, cut). The picture's edge is included because the spacing runs from one
        // icon to the next.
        const int across = kLargePicture + static_cast<int>(4.4 * metrics.tmMaxCharWidth);
        const int down = kLargePicture + static_cast<int>(2.25 * metrics.tmHeight);
        list.SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(across, down));
    }
    if (!m_largeMask)
        m_largeMask = BlackMaskBitmap(kLargePicture);
    if (!m_smallMask)
        m_smallMask = BlackMaskBitmap(kSmallPicture);
    if (!m_loader)
        m_loader = std::make_unique<VisiblePreviewLoader>(list);
}

CExplItem* CExListView::ItemOfRow(int row) const
{
    // GetNextItem and HitTest answer -1 when there is no row, so callers can pass their result
    // straight in.
    if (row < 0 || row >= GetListCtrl().GetItemCount())
        return nullptr;
    return reinterpret_cast<CExplItem*>(GetListCtrl().GetItemData(row));
}

void CExListView::Clear()
{
    m_contextItem = nullptr;
    // Database entries belong to their rows: freed here, whoever's handlers the list has now.
    CListCtrl& list = GetListCtrl();
    // OnDeleteRow leaves the entries alone while m_userEvents is set, so the rows cannot be relied
    // on to free them.
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CExplItem* item = ItemOfRow(row);
        // The kind is tested before the cast, which holds just for database kinds. Entries also
        // held in m_items are left to the loop at the end.
        if (item && item->GetKind() >= kItemFirstDatabase &&
            !(static_cast<CMdbExplItem*>(item)->Flags() & kEntryLoadedTexture) &&
            std::find(m_items.begin(), m_items.end(), item) == m_items.end()) {
            // With the row's data at 0, the delete notification from DeleteAllItems finds no item
            // to free a second time.
            list.SetItemData(row, 0);
            delete item;
        }
    }
    list.DeleteAllItems();
    // The loader was handed entries by pointer, and those may be gone now.
    if (m_loader)
        m_loader->Reset(true);
    // -1 removes all the images and keeps the list itself; EnsureImageLists then puts image 0
    // back.
    if (m_large.GetSafeHandle())
        ImageList_Remove(m_large, -1);
    if (m_small.GetSafeHandle())
        ImageList_Remove(m_small, -1);
    // Freed after the rows, because OnDeleteRow still asks the item of a vanishing row for its
    // kind.
    for (CExplItem* item : m_items)
        delete item;
    m_items.clear();
}

void CExListView::EnsureImageLists()
{
    if (!m_largeMask)
        m_largeMask = BlackMaskBitmap(kLargePicture);
    if (!m_smallMask)
        m_smallMask = BlackMaskBitmap(kSmallPicture);
    // The flags count when the lists are made; a later change of the runtime flag does not reach
    // lists that exist.
    const UINT colour = ExploreApp().HasRuntimeFlag(kRuntimeMaskedPictures) ? 0xFF : 0xFE;
    // A list grows by at least 20 pictures at a time: 7 items give 20, and 500 items give 500.
    const int grow = std::max<int>(20, static_cast<int>(m_items.size()));
    if (!m_large.GetSafeHandle())
        m_large.Create(kLargePicture, kLargePicture, colour, 0, grow);
    if (!m_small.GetSafeHandle())
        m_small.Create(kSmallPicture, kSmallPicture, colour, 0, grow);
    // Image 0: the placeholder of database rows, refreshed before each such row is drawn.
    if (m_large.GetImageCount() == 0) {
        HBITMAP black = CreateBitmap(kLargePicture, kLargePicture, 1, 1, nullptr);
        // ImageList_Add copies the bitmap, so it is deleted straight after. This has to come
        // before rows are inserted, or a row's picture would take index 0.
        ImageList_Add(m_large, black, m_largeMask);
        DeleteObject(black);
        black = CreateBitmap(kSmallPicture, kSmallPicture, 1, 1, nullptr);
        ImageList_Add(m_small, black, m_smallMask);
        DeleteObject(black);
    }
    m_large.SetBkColor(ExploreApp().Background());
    m_small.SetBkColor(ExploreApp().Background());
    GetListCtrl().SetImageList(&m_large, LVSIL_NORMAL);
    GetListCtrl().SetImageList(&m_small, LVSIL_SMALL);
}

void CExListView::BuildRows()
{
    EnsureImageLists();
    CListCtrl& list = GetListCtrl();
    const int first = list.GetItemCount();
    int next = first;
    for (CExplItem* item : m_items) {
        // A negative index means no row: next stays put, so the following item takes the place,
        // and the item waits in m_items for Clear.
        const int index = item->InsertRow(list, next, m_large, m_small, m_largeMask, m_smallMask, false);
        if (index >= 0) {
            item->FillColumns(list, index, kListColumns);
            ++next;
        }
        // The image lists were handed to InsertRow for the row's pictures, so the item's own
        // bitmaps can go.
        item->FreeThumbnails();
    }
}

void CExListView::ShowFolder(const std::string& folder)
{
    Clear();
    m_items = ListFolderItems(folder, m_factories);
    BuildRows();
    Sort();
}

void CExListView::ShowDatabaseFolder(CTreeCtrl& tree, HTREEITEM item)
{
    FillFromDatabase([&](CListCtrl& list, VisiblePreviewLoader& loader) {
        TheDBManager().FillFolderList(tree, item, list, loader);
    });
}

void CExListView::FillFromDatabase(const std::function<void(CListCtrl&, VisiblePreviewLoader&)>& fill)
{
    // No painting while the old rows go and the new ones come; turning it back on does not repaint
    // by itself, hence the Invalidate at the end.
    SendMessage(WM_SETREDRAW, FALSE);
    Clear();
    EnsureImageLists();
    if (!m_loader)
        m_loader = std::make_unique<VisiblePreviewLoader>(GetListCtrl());
    // The callback inserts rows without entering them in m_items, which makes the rows the owners
    // of their entries.
    fill(GetListCtrl(), *m_loader);
    if (GetListCtrl().GetItemCount() > 0)
        GetListCtrl().EnsureVisible(0, FALSE);
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

void CExListView::ShowDatabaseFileFolder(size_t databaseIndex, int position, LONG folderId, int folderKind)
{
    FillFromDatabase([&](CListCtrl& list, VisiblePreviewLoader& loader) {
        TheDBManager().FillDatabaseFolderList(databaseIndex, position, folderId, folderKind, list, loader);
    });
}

void CExListView::ShowDrives()
{
    Clear();
    // The 1 marks a drive root. The rows keep the order of EnterableDrives, as no sort follows.
    for (const std::string& root : EnterableDrives())
        m_items.push_back(new CDirExplItem(root, 1));
    BuildRows();
}

bool CExListView::ShowLoadedTextures(const std::vector<std::string>& textures)
{
    Clear();
    if (textures.empty())
        return false;
    // An empty name is passed over but still counts, so the eraser is made from index 0 or not at
    // all.
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].empty())
            continue;
        // The first entry is the eraser; "*database id,object id" names a texture of a database.
        if (i > 0 && textures[i][0] == '*') {
            // Such an entry goes into m_items, so its row does not own it; Clear and OnDeleteRow
            // look it up there before they free anything.
            if (CMdbExplItem* entry = TheDBManager().MakeTextureEntry(textures[i].c_str()))
                m_items.push_back(entry);
            continue;
        }
        m_items.push_back(new CLoadedTexExplItem(textures[i], i == 0));
    }
    BuildRows();
    return true;
}

int CExListView::CompareItems(CExplItem* first, CExplItem* second, uint32_t sortKey)
{
    // Decided before the direction is looked at, so folders stay on top in a descending sort too.
    const int firstFirst = first->SortsFirst() ? 1 : 0, secondFirst = second->SortsFirst() ? 1 : 0;
    if (firstFirst != secondFirst)
        return firstFirst ? -1 : 1;
    int column = 0;
    // The lowest set bit names the column and bit 31 the direction: 0x80000004 is column 2,
    // descending.
    for (; column < 31 && !(sortKey & (1u << column)); ++column) {
    }
    std::string a, b;
    if (!SortText(first, column, a) || !SortText(second, column, b))
        return 0;
    const int order = strcasecmp(a.c_str(), b.c_str());
    return (sortKey & 0x80000000u) ? -order : order;
}

void CExListView::Sort()
{
    // The icon view sorts by column 0 ascending and leaves m_sortKey for the report view. A key of
    // 0 means that no column was clicked yet, and the rows stay as inserted.
    const uint32_t key = m_iconView ? 1u : m_sortKey;
    if (key == 0)
        return;
    GetListCtrl().SortItems(CompareListRows, key);
}

void CExListView::RedrawAllRows()
{
    CListCtrl& list = GetListCtrl();
    if (list.GetItemCount() > 0)
        list.RedrawItems(0, list.GetItemCount() - 1);
}

void CExListView::ClickColumn(int column)
{
    // Bit 31 holds the direction, so columns end at 30.
    if (column < 0 || column > 30)
        return;
    const uint32_t bit = 1u << column;
    // Column 2 gives 0x4, a second click 0x80000004 and a third 0x4 again; another column starts
    // ascending.
    m_sortKey = (m_sortKey & bit) ? (m_sortKey ^ 0x80000000u) : bit;
    Sort();
}

void CExListView::SetIconView(bool icons)
{
    m_iconView = icons;
    ModifyStyle(LVS_TYPEMASK, icons ? LVS_ICON : LVS_REPORT);
    Sort();
}

// Describes the selected row for the host. path and item point into the caller's pathText and id,
// which must live as long as they are used. A folder, or a database entry without a picture, gives
// selected 1 with both pointers null.
void CExListView::SelectionValues(int32_t& selected, const char*& path, const DBItemId*& item, DBItemId& id,
                                  std::string& pathText) const
{
    selected = 0;
    path = nullptr;
    item = nullptr;
    const int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    if (m_userEvents || row < 0)
        return;
    selected = 1;
    CExplItem* entry = ItemOfRow(row);
    if (!entry)
        return;
    if (entry->GetKind() >= kItemFirstDatabase) {
        auto* database = static_cast<CMdbExplItem*>(entry);
        if (database->Flags() & kEntryHasPicture) {
            id = database->ItemId();
            item = &id;
        }
        return;
    }
    if (entry->GetKind() == kItemFolder)
        return;
    entry->GetPath(pathText);
    path = pathText.c_str();
}

bool CExListView::RouteToUser(uint32_t slot, NMHDR* header, LRESULT* result)
{
    if (!m_userEvents)
        return false;
    using Handler = LRESULT (*)(HWND, NMHDR*);
    // A slot without a handler still counts as routed: the result is 0 and the built-in behaviour
    // stays off.
    auto handler = reinterpret_cast<Handler>(TreeAndListEventSlot(*m_userEvents, slot));
    *result = handler ? handler(GetSafeHwnd(), header) : 0;
    return true;
}

void CExListView::OnDestroy()
{
    // Clear works on the list window and on the loader, so it comes before both are gone.
    Clear();
    m_loader.reset();
    CListView::OnDestroy();
}

void CExListView::OnSize(UINT type, int cx, int cy)
{
    CListView::OnSize(type, cx, cy);
    m_client = CSize(cx, cy);
}

BOOL CExListView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ExploreApp().Background());
    return TRUE;
}

void CExListView::OnLButtonDown(UINT flags, CPoint point)
{
    const CExploreApp& app = ExploreApp();
    const CatalogHostCallbacks* slots = HostSlots();
    // In help mode the click asks for help and does not reach the list, so the selection stays as
    // it is.
    if (app.ContextHelpMode() && slots && slots->contextHelp) {
        if (app.HasRuntimeFlag(kRuntimeEmbedded)) {
            slots->contextHelp(0);
        } else {
            AfxGetApp()->WinHelp(kListHelpContext);
            slots->contextHelp(2);
        }
    } else {
        CListView::OnLButtonDown(flags, point);
    }
    if (m_userEvents && m_userEvents->listLeftButtonDown)
        m_userEvents->listLeftButtonDown(GetSafeHwnd(), flags, &point);
}

void CExListView::EndDrag(CPoint point, bool drop)
{
    // Cleared before the capture is released and the drop reported, so messages arriving in
    // between find the drag over.
    m_dragging = false;
    if (::GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    if (!drop)
        return;
    ClientToScreen(&point);
    if (m_userEvents) {
        if (m_userEvents->listDragDrop)
            m_userEvents->listDragDrop(&point, 1);
    } else if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->listDragDrop) {
        slots->listDragDrop(&point, 1);
    }
}

void CExListView::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_dragging) {
        EndDrag(point, true);
        return;
    }
    CListView::OnLButtonUp(flags, point);
}

void CExListView::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_dragging) {
        CListView::OnMouseMove(flags, point);
        return;
    }
    ClientToScreen(&point);
    if (m_userEvents) {
        if (m_userEvents->listDragMove)
            m_userEvents->listDragMove(&point);
    } else if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->listDragMove) {
        slots->listDragMove(&point);
    }
}

void CExListView::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_userEvents && m_userEvents->listRightButtonDown) {
        m_userEvents->listRightButtonDown(GetSafeHwnd(), flags, &point);
        return;
    }
    if (m_dragging) {
        ClientToScreen(&point);
        // The host gets 1 for the press here and 0 for the release in OnRButtonUp; no menu opens
        // during a drag.
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->listDragRightButton)
            slots->listDragRightButton(&point, 1);
        return;
    }
    CListView::OnRButtonDown(flags, point);
}

void CExListView::OnRButtonUp(UINT flags, CPoint point)
{
    if (m_userEvents)
        return;
    if (m_dragging) {
        ClientToScreen(&point);
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->listDragRightButton)
            slots->listDragRightButton(&point, 0);
        return;
    }
    CListView::OnRButtonUp(flags, point);
    // Ctrl with the right button is the person's alternate open; it shows no menu.
    if (flags & MK_CONTROL)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowContextMenu(screen);
}

void CExListView::ShowContextMenu(CPoint screen)
{
    CListCtrl& list = GetListCtrl();
    CPoint client = screen;
    ScreenToClient(&client);
    const int row = list.HitTest(client);
    if (CExplItem* item = ItemOfRow(row)) {
        // Remembered before the item opens its menu, because OnCmdMsg sends the menu's commands to
        // this item. It stays set when the item declines and the list's own menu is shown, whose
        // commands then reach the item first as well.
        m_contextItem = item;
        if (item->OnItemCommand(-1, this))
            return;
    }
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kListMenu));
    if (!menu)
        return;
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
    DestroyMenu(menu);
}

BOOL CExListView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_dragging) {
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->dragWheel)
            return static_cast<BOOL>(slots->dragWheel(flags, delta, &point));
        // Without a callback the wheel counts as handled, so the list does not scroll under the
        // drag.
        return TRUE;
    }
    return CListView::OnMouseWheel(flags, delta, point);
}

void CExListView::OnKeyDown(UINT key, UINT repeats, UINT flags)
{
    if (key == VK_DELETE && !m_userEvents) {
        DeleteSelected();
        return;
    }
    if (key == VK_F2 && !m_userEvents) {
        OnRename();
        return;
    }
    CListView::OnKeyDown(key, repeats, flags);
}

void CExListView::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x18, header, result))
        return;
    *result = 0;
    if (CExplItem* item = ItemOfRow(GetListCtrl().GetNextItem(-1, LVNI_SELECTED))) {
        item->Open();
        // Refreshed after Open has returned, since a refresh may refill the list and free the
        // item.
        if (m_needsRefresh)
            SendMessage(WM_COMMAND, kCommandRefresh);
    }
}

void CExListView::OnRightDoubleClick(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x1C, header, result))
        return;
    *result = 0;
    // The high bit says that Ctrl is down now; without it the double click does nothing.
    if (!(GetKeyState(VK_CONTROL) & 0x8000))
        return;
    if (CExplItem* item = ItemOfRow(GetListCtrl().GetNextItem(-1, LVNI_SELECTED))) {
        item->OpenAlternate();
        if (m_needsRefresh)
            SendMessage(WM_COMMAND, kCommandRefresh);
    }
}

void CExListView::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    auto* view = reinterpret_cast<NMLISTVIEW*>(header);
    if (m_userEvents) {
        RouteToUser(0x24, header, result);
    } else {
        CExplItem* item = ItemOfRow(view->iItem);
        *result = m_dragging || !item ? 1 : item->BeginDrag(this, view->iItem);
    }
    // A result of 0 starts the drag, from the user handler or from the item. The capture brings
    // the moves and the release here even outside the window, until EndDrag.
    if (*result == 0) {
        m_dragging = true;
        SetCapture();
    }
}

void CExListView::OnColumnClick(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x28, header, result))
        return;
    *result = 0;
    ClickColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
}

void CExListView::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x38, header, result))
        return;
    // Any result but 0 keeps the label from being edited.
    CExplItem* item = ItemOfRow(reinterpret_cast<NMLVDISPINFOA*>(header)->item.iItem);
    *result = item ? item->RefusesRename() : 1;
}

void CExListView::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x3C, header, result))
        return;
    const LVITEMA& edited = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
    CExplItem* item = ItemOfRow(edited.iItem);
    // A cancelled edit arrives with a null text, which counts as length 0 and is refused.
    const size_t length = edited.pszText ? std::strlen(edited.pszText) : 0;
    // An empty label, or one of 256 characters or more, is refused without asking the item.
    *result = item && length > 0 && length <= kLongestLabel ? item->Rename(edited.pszText) : 0;
}

void CExListView::OnGetDisplayText(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x2C, header, result))
        return;
    *result = 0;
    LVITEMA& asked = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
    CExplItem* item = reinterpret_cast<CExplItem*>(asked.lParam);
    if (!item)
        item = ItemOfRow(asked.iItem);
    // The text goes straight into the control's buffer, within cchTextMax; an item without text
    // leaves it empty.
    if (item && (asked.mask & LVIF_TEXT) && asked.pszText && asked.cchTextMax > 0)
        if (!item->GetColumnText(asked.iSubItem, asked.pszText, asked.cchTextMax))
            asked.pszText[0] = 0;
}

void CExListView::OnDeleteRow(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (m_userEvents)
        return;
    auto* item = reinterpret_cast<CExplItem*>(reinterpret_cast<NMLISTVIEW*>(header)->lParam);
    if (m_contextItem == item)
        m_contextItem = nullptr;
    // Database entries belong to their rows; file items to the item array.
    if (item && item->GetKind() >= kItemFirstDatabase &&
        !(static_cast<CMdbExplItem*>(item)->Flags() & kEntryLoadedTexture) &&
        std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        delete item;
}

void CExListView::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const CatalogHostCallbacks* slots = HostSlots();
    if (slots && slots->selectionChanged) {
        int32_t selected = 0;
        const char* path = nullptr;
        const DBItemId* item = nullptr;
        DBItemId id{};
        std::string pathText;
        // The host gets pointers into these locals, valid during the callback and no longer.
        SelectionValues(selected, path, item, id, pathText);
        const CMainFrame* frame = ExploreApp().LiveFrame();
        const int32_t notRoot = frame && frame->ShownTree() ? frame->ShownTree()->SelectionNotRoot() : 0;
        slots->selectionChanged(notRoot, notRoot, selected, path, item);
    }
    RouteToUser(0x44, header, result);
}

void CExListView::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x34, header, result))
        return;
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // A paint runs in three stages: the queue is reset here, filled as visible database rows
        // are drawn, and loaded in CDDS_POSTPAINT.
        if (m_loader)
            m_loader->Reset(false);
        // The loaded textures have pictures of their own rows.
        *result = TheDBManager().Category() == 7 ? CDRF_DODEFAULT : (CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT);
        break;
    case CDDS_ITEMPREPAINT: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        CExplItem* item = ItemOfRow(row);
        if (!item || item->GetKind() < kItemFirstDatabase || !m_large.GetSafeHandle())
            break;
        CRect rect(draw->nmcd.rc), client, common;
        GetClientRect(&client);
        if (!common.IntersectRect(&rect, &client))
            break;
        auto* entry = static_cast<CMdbExplItem*>(item);
        if (m_loader && entry->WaitsForPicture())
            m_loader->Queue(entry, row);
        // These rows share image 0, so the entry's picture must be put there just before its row
        // is drawn.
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

BOOL CExListView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // While an item's menu is open, its commands go to the item first.
    if (code == 0 && !handlerInfo && m_contextItem && m_contextItem->OnItemCommand(static_cast<int>(id), this)) {
        // Forgotten once a command was taken, so that later commands take the usual route.
        m_contextItem = nullptr;
        if (m_needsRefresh)
            OnRefresh();
        return TRUE;
    }
    return CListView::OnCmdMsg(id, code, extra, handlerInfo);
}

void CExListView::OnRefresh()
{
    // Cleared before the frame is told, so a refresh does not ask for another.
    m_needsRefresh = false;
    if (HWND frame = ::GetParent(::GetParent(GetSafeHwnd())))
        ::SendMessageA(frame, WM_COMMAND, kCommandRefresh, 0);
}

void CExListView::OnRename()
{
    const int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        GetListCtrl().SendMessage(LVM_EDITLABELA, static_cast<WPARAM>(row));
}

void CExListView::OnDelete() { DeleteSelected(); }

void CExListView::OnHelp() { AfxGetApp()->WinHelp(kListHelpContext); }

void CExListView::DeleteSelected()
{
    CListCtrl& list = GetListCtrl();
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    CExplItem* item = ItemOfRow(row);
    if (!item)
        return;
    const std::string label = static_cast<LPCSTR>(list.GetItemText(row, 0));
    if (item->GetKind() >= kItemFirstDatabase) {
        const DBItemId id = static_cast<CMdbExplItem*>(item)->ItemId();
        CDBManager& manager = TheDBManager();
        // Called with 1 ahead of the question and with 0 after a Yes; a refusal at the first call
        // ends without asking.
        if (!manager.DeleteWriteObject(id, 1))
            return;
        CString question;
        AfxFormatString1(question, kMsgDeleteEntry, label.c_str());
        // DeleteItem sends the delete notification, and OnDeleteRow then frees the entry if its
        // row owns it.
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && manager.DeleteWriteObject(id, 0))
            list.DeleteItem(row);
        return;
    }
    std::string path;
    item->GetPath(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_SYSTEM))
        return;
    // The question names the file: two rows may show the same name, a file is one.
    std::string shown;
    if (!win::ToPosixPath(path, shown))
        shown = path;
    CString question;
    AfxFormatString1(question, (attributes & FILE_ATTRIBUTE_READONLY) ? kMsgDeleteReadOnly : kMsgDeleteFile, shown.c_str());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::string from = path;
    from.push_back('\0');  // the list of paths ends with two zero bytes
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = GetSafeHwnd();
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // The question has been asked already, so the shell does not repeat it; undo is asked for,
    // which sends the file to the recycle bin where it can.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
    if (SHFileOperationA(&operation) != 0)
        return;
    // The row goes first, while the item is still alive for OnDeleteRow; then the pointer leaves
    // m_items before the item is freed, so Clear cannot free it again.
    list.DeleteItem(row);
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    delete item;
}
