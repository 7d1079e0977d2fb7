/*
 * Lays a database part over the system's file dialog, so that one window offers both files and
 * catalogue objects. The added controls are children of the template dialog, while the system
 * dialog's window procedure is replaced; messages from both meet in OnSystemMessage. SwitchPart
 * sets m_mode and shows one part's controls. Each folder box mirrors a master tree of the manager,
 * and FillList shows the chosen folder's content. Choose keeps an object's id text in m_itemId and
 * closes the dialog through Cancel; HandOut tells this from a real cancel.
 */
#include "hvexpldb/CDBFileDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

#include "com/CComPtr.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/COpenPage.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace {

// The kinds of the database part, in the order of the kind box.
struct FileKind {
    // The request's code and the stored word differ for groups: "HVG" selects the kind, while
    // "GRP" stands in the position text and is passed on for the folder listing.
    const char* code;  // in the request's kinds text
    UINT caption;
    int itemKind;  // the kind box entry's data
    int objectType;  // the third number of the id text
    int listImage;
    const char* word;  // of the folder listing and the position text
};
// Position 4 lists the groups of the write database, whose folders are those of the objects.
constexpr FileKind kKinds[CDBFileDlg::kKindCount] = {
    {"HVO", IDS_TREE_OBJECTS, 3, 0, 3, "HVO"},     {"BMP", IDS_TREE_TEXTURES, 5, 2, 7, "BMP"},
    {"MAT", IDS_TREE_MATERIALS, 7, 3, 4, "MAT"},   {"ANI", IDS_TREE_ANIMATIONS, 9, 4, 10, "ANI"},
    {"HVG", IDS_TREE_GROUPS, 11, 1, 3, "GRP"},
};
constexpr UINT kKindImages = 10252;
constexpr int kBoxExtraHeight = 100;  // the dropped lists of the kind and folder boxes
constexpr int kNameColumnWidth = 300;
constexpr int kCmdFolderUp = 40961;
constexpr int kCmdNewFolder = 40962;
constexpr int kCmdListView = 40963;
constexpr int kCmdDetailsView = 40964;
constexpr size_t kMaxExtension = 19;

CDBFileDlg* g_current = nullptr;  // one dialog at a time: the system dialog's procedure reaches it

std::string UpperCaseCopy(const char* text)
{
    std::string upper = text ? text : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string ExplorerKey(const CDBManager& manager) { return manager.CatalogueKey() + "\\Explorer"; }

// Returns the fallback when the value is missing, has another size or is not a DWORD, so a damaged
// setting acts like an absent one.
DWORD ReadSetting(const CDBManager& manager, const char* name, DWORD fallback)
{
    CRegistryAccess registry;
    DWORD value = 0, type = REG_NONE;
    if (registry.ReadValue(HKEY_CURRENT_USER, ExplorerKey(manager).c_str(), name, &value, sizeof value, &type) !=
            sizeof value ||
        type != REG_DWORD)
        return fallback;
    return value;
}

RECT ChildRect(HWND parent, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    // GetWindowRect gives screen coordinates. Mapping both corners from the screen (null) to the
    // parent gives a rectangle that can be used to place the parent's other children.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

CDBFileDlg::CDBFileDlg(DBFileOpenRequest* request, CDBManager& manager)
    : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                  request ? CWnd::FromHandle(request->file.hwndOwner) : nullptr),
      m_request(request),
      m_manager(manager)
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_DB_FILE_OPEN);
    // The caller's pointers are passed on, not copied: the system dialog writes the chosen path
    // straight into the caller's buffers, which must outlive this object. Without a file buffer
    // the fields set up by CFileDialog stay in use.
    if (request && request->file.lpstrFile) {
        const OPENFILENAMEA& given = request->file;
        m_ofn.lpstrFilter = given.lpstrFilter;
        m_ofn.lpstrCustomFilter = given.lpstrCustomFilter;
        m_ofn.nMaxCustFilter = given.nMaxCustFilter;
        m_ofn.nFilterIndex = given.nFilterIndex;
        m_ofn.lpstrFile = given.lpstrFile;
        m_ofn.nMaxFile = given.nMaxFile;
        m_ofn.lpstrFileTitle = given.lpstrFileTitle;
        m_ofn.nMaxFileTitle = given.nMaxFileTitle;
        m_ofn.lpstrInitialDir = given.lpstrInitialDir;
        m_ofn.lpstrTitle = given.lpstrTitle;
        m_ofn.nFileOffset = given.nFileOffset;
        m_ofn.nFileExtension = given.nFileExtension;
        m_ofn.lpstrDefExt = given.lpstrDefExt;
    }
    // The kinds text is a row of three-letter codes. It is put into upper case because the
    // searches below compare it with upper-case codes.
    m_kinds = UpperCaseCopy(request ? request->kinds : nullptr);
    g_current = this;
}

CDBFileDlg::~CDBFileDlg()
{
    // Clears the pointer only if it still means this dialog, so that a dialog created later is not
    // cut off from its messages.
    if (g_current == this)
        g_current = nullptr;
}

int32_t CDBFileDlg::HandOut(DBFileOpenRequest& request, INT_PTR modalResult, const std::string& itemId)
{
    // IDOK means that a file was chosen, and the item id is emptied. Any other result with an item
    // id is a catalogue object, for which the file name is emptied instead, so the caller finds
    // just one of the two filled.
    if (modalResult == IDOK) {
        if (request.itemId && request.itemIdSize > 0)
            request.itemId[0] = '\0';
        return 1;
    }
    // The id text must fit with its terminator: 12 characters need an itemIdSize of 13. If it does
    // not fit, the call returns 0 like a cancel and changes nothing in the request.
    if (itemId.empty() || !request.itemId || request.itemIdSize <= 0 ||
        itemId.size() >= static_cast<size_t>(request.itemIdSize))
        return 0;
    if (request.file.lpstrFile && request.file.nMaxFile > 0)
        request.file.lpstrFile[0] = '\0';
    std::memcpy(request.itemId, itemId.c_str(), itemId.size() + 1);
    return 1;
}

int CDBFileDlg::MasterTreeOf(int position) const { return position == 4 ? 0 : position; }

int CDBFileDlg::CurrentKind() const
{
    if (!m_kindBox.GetSafeHwnd())
        return -1;
    const int at = m_kindBox.GetCurSel();
    if (at < 0)
        return -1;
    // The box holds only the kinds the request asked for, so its index is not a position in
    // kKinds. With "BMPMAT" the second entry has index 1 but data 7, which leads to position 2.
    const int itemKind = static_cast<int>(m_kindBox.GetItemData(at));
    for (int position = 0; position < kKindCount; ++position)
        if (kKinds[position].itemKind == itemKind)
            return position;
    return -1;
}

bool CDBFileDlg::RefreshChecked() const { return ::IsDlgButtonChecked(m_hWnd, IDC_DBOF_REFRESH) == BST_CHECKED; }

// ---- building ----

BOOL CDBFileDlg::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    // In an Explorer-style dialog the template is a child window, and its parent is the real file
    // dialog. m_system has to be set before the procedure is replaced, because
    // SystemDialogProcedure passes on nothing unless the window matches it.
    m_system = ::GetParent(m_hWnd);
    m_systemProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(m_system, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDBFileDlg::SystemDialogProcedure)));
    BuildControls();
    return TRUE;
}

void CDBFileDlg::BuildControls()
{
    InitCommonControls();
    // The database part's controls belong to the child dialog, which lies under the whole system
    // dialog; they take the places of the system dialog's own controls.
    CWnd* system = this;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_system, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    m_images.Create(kKindImages, 16, 0, RGB(255, 255, 255));

    // The host may open the dialog before the explorer window, which would otherwise have
    // built the folder trees the database part shows.
    m_manager.BuildMasterTrees(0);

    RECT types = ChildRect(m_hWnd, ::GetDlgItem(m_system, cmb1));
    // A combo box's height includes its dropped list; without the extra pixels the list would have
    // no room to open.
    types.bottom += kBoxExtraHeight;
    m_kindBox.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, types, system, IDC_DBOF_KIND);
    m_kindBox.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));
    for (const FileKind& kind : kKinds) {
        // Entries are added in the order of kKinds, whatever order the request gives. The item
        // data carries the kind, as the index depends on which kinds were left out.
        if (m_kinds.find(kind.code) == std::string::npos)
            continue;
        CString caption;
        caption.LoadString(kind.caption);
        const int at = m_kindBox.AddString(caption);
        m_kindBox.SetItemData(at, static_cast<DWORD_PTR>(kind.itemKind));
    }

    const RECT files = ChildRect(m_hWnd, ::GetDlgItem(m_system, lst1));
    RECT folders = ChildRect(m_hWnd, ::GetDlgItem(m_system, cmb2));
    folders.bottom += kBoxExtraHeight;
    CString nameColumn;
    nameColumn.LoadString(IDS_DBOF_NAME_COLUMN);
    // The controls of all five kinds are created, even for kinds not offered, so that the arrays
    // can be indexed by position. They start hidden; ShowKindControls shows one pair at a time.
    for (int position = 0; position < kKindCount; ++position) {
        const size_t p = static_cast<size_t>(position);
        // This hidden list box holds the full sorted entries, with the ids behind the names. The
        // visible list shows only the names, and its row numbers are indices into this box.
        m_entries[p].Create(WS_CHILD | LBS_SORT | LBS_HASSTRINGS, files, system, 0);
        CListCtrl& list = m_lists[p];
        list.CreateEx(WS_EX_CLIENTEDGE, WC_LISTVIEWA, nullptr,
                      WS_CHILD | WS_TABSTOP | LVS_LIST | LVS_SHAREIMAGELISTS | LVS_SINGLESEL | LVS_SHOWSELALWAYS, files,
                      system, static_cast<UINT>(IDC_DBOF_FIRST_LIST + position));
        // The five lists use one image list. LVS_SHAREIMAGELISTS keeps a list from destroying it
        // when its window goes, as the others and the folder boxes still need it.
        list.SetImageList(&m_images, LVSIL_NORMAL);
        list.SetImageList(&m_images, LVSIL_SMALL);
        list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));
        list.InsertColumn(0, nameColumn, LVCFMT_LEFT, kNameColumnWidth);
        CComboBoxEx& box = m_folderBoxes[p];
        box.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, folders, system,
                   static_cast<UINT>(IDC_DBOF_FIRST_FOLDER_BOX + position));
        box.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));
        box.SetImageList(&m_images);
        FillFolderBox(position);
    }
}

// One entry per item of the kind's master tree, indented by its depth.
void CDBFileDlg::FillFolderBox(int position)
{
    CTreeCtrl* tree = m_manager.MasterTree(position);
    // Without a tree the box stays empty; SelectedFolder then returns null and the kind's list
    // stays empty too.
    if (!tree)
        return;
    CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(position)];
    int index = 0;
    // The walk goes depth first, so a parent stands directly before its whole branch. FolderUp
    // depends on this order and on the indents. A std::function is used because the lambda calls
    // itself.
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
        for (; item; item = tree->GetNextSiblingItem(item)) {
            CString text = tree->GetItemText(item);
            int image = 0, selectedImage = 0;
            tree->GetItemImage(item, image, selectedImage);
            COMBOBOXEXITEMA entry{};
            entry.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_LPARAM | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
            entry.iItem = index++;
            entry.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
            entry.iIndent = depth;
            entry.iImage = image;
            entry.iSelectedImage = selectedImage;
            // The entry keeps the tree's own item handle, so the box is valid only as long as the
            // master tree keeps these items.
            entry.lParam = reinterpret_cast<LPARAM>(item);
            box.InsertItem(&entry);
            walk(tree->GetChildItem(item), depth + 1);
        }
    };
    walk(tree->GetRootItem(), 0);
    if (index > 0)
        box.SetCurSel(0);
}

// ---- when the system dialog is ready ----

void CDBFileDlg::OnInitDone()
{
    // The system dialog's controls have their places by now, so the added ones can be laid over
    // them before the window is centred on the screen.
    Layout();
    CRect window;
    ::GetWindowRect(m_system, &window);
    ::SetWindowPos(m_system, nullptr, (GetSystemMetrics(SM_CXSCREEN) - window.Width()) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - window.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const bool noKinds = m_kindBox.GetCount() == 0;
    const bool noTypes = ::SendDlgItemMessageA(m_system, cmb1, CB_GETCOUNT, 0, 0) <= 0;
    if (noKinds)
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DBOF_DATABASES), FALSE);
    if (noTypes)
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DBOF_FILES), FALSE);

    // The preselected kind: the code at the request's index, the first code beyond the text.
    const int index = m_request ? m_request->preselectedKind : 0;
    // Each code takes three characters: with "HVOBMPMAT" index 2 starts at 6 and gives "MAT",
    // while index 3 would need 12 characters and falls back to the first code. A text shorter than
    // three characters gives an empty code, which leaves kind 3.
    const size_t at = index >= 0 && static_cast<size_t>(index) * 3 + 3 <= m_kinds.size() ? static_cast<size_t>(index) * 3 : 0;
    const std::string code = m_kinds.size() >= at + 3 ? m_kinds.substr(at, 3) : std::string();
    int itemKind = 3;
    const struct {
        const char* code;
        int kind;
    } codes[] = {{"BMP", 5}, {"MAT", 7}, {"GRP", 11}, {"VAR", 13}, {"ANI", 9}};
    for (const auto& c : codes)
        if (code == c.code)
            itemKind = c.kind;
    // A preselected kind that is not in the box leaves its first entry selected; an empty box gets
    // no selection.
    int selected = noKinds ? -1 : 0;
    for (int i = 0; i < m_kindBox.GetCount(); ++i)
        if (static_cast<int>(m_kindBox.GetItemData(i)) == itemKind)
            selected = i;
    m_kindBox.SetCurSel(selected);

    ::CheckDlgButton(m_hWnd, IDC_DBOF_REFRESH, ReadSetting(m_manager, "DBOF_Refresh", 1) ? BST_CHECKED : BST_UNCHECKED);
    // The database part opens if it was used last and has kinds to offer, or if there are no file
    // types at all. The switch is posted, not called, so that it runs after the dialog has
    // finished starting up.
    if ((ReadSetting(m_manager, "DBOF_Mode", 0) != 0 && !noKinds) || noTypes) {
        ::CheckDlgButton(m_hWnd, IDC_DBOF_DATABASES, BST_CHECKED);
        ::PostMessageA(m_system, kMsgShowDatabases, 0, 0);
    } else {
        ::CheckDlgButton(m_hWnd, IDC_DBOF_FILES, BST_CHECKED);
    }
}

// ---- the parts ----

void CDBFileDlg::SwitchPart(int mode)
{
    // Choosing the part already shown must not clear the typed name or the preview, so these steps
    // run only on a real change.
    const bool changed = mode != m_mode;
    if (changed) {
        const int files = mode == 0 ? SW_SHOW : SW_HIDE;
        for (int id : {cmb1, cmb2, lst1})
            ::ShowWindow(::GetDlgItem(m_system, id), files);
        m_kindBox.ShowWindow(mode == 0 ? SW_HIDE : SW_SHOW);
        ::SetDlgItemTextA(m_system, edt1, "");
    }
    // The mode has to be set before ShowKindControls, which reads it to decide whether any kind's
    // controls may be visible.
    m_mode = mode;
    ShowKindControls();
    if (changed) {
        ClearPreview();
        if (m_mode == 0)
            PreviewFile();
    }
}

void CDBFileDlg::ShowKindControls()
{
    // In the file part the position is -1, which matches no kind, so the loop hides every folder
    // box and list.
    const int current = m_mode == 1 ? CurrentKind() : -1;
    for (int position = 0; position < kKindCount; ++position) {
        const int show = position == current ? SW_SHOW : SW_HIDE;
        m_folderBoxes[static_cast<size_t>(position)].ShowWindow(show);
        m_lists[static_cast<size_t>(position)].ShowWindow(show);
    }
    if (current < 0)
        return;
    CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(current)];
    // A box still at its first entry with an empty list has not been used yet and takes its stored
    // position. Otherwise the folder the user opened stays as it is when the kind is shown again.
    if (box.GetCurSel() <= 0 && m_lists[static_cast<size_t>(current)].GetItemCount() == 0)
        RestorePosition(current);
}

HTREEITEM CDBFileDlg::SelectedFolder(int position)
{
    CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(position)];
    const int at = box.GetCurSel();
    if (at < 0)
        return nullptr;
    return reinterpret_cast<HTREEITEM>(box.GetItemData(at));
}

// Setting the selection from code sends no CBN_SELCHANGE, so the list is not refilled here;
// callers follow up with FillList. Returns false, with the selection unchanged, if the item is not
// in the box.
bool CDBFileDlg::SelectFolder(int position, HTREEITEM item)
{
    CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(position)];
    for (int i = 0; i < box.GetCount(); ++i)
        if (reinterpret_cast<HTREEITEM>(box.GetItemData(i)) == item) {
            box.SetCurSel(i);
            return true;
        }
    return false;
}

// A folder entry is a tab and the name; an object entry starts with its name and ends with a tab
// and "database,object". A row out of range, such as the -1 of a list without selection, gives an
// empty text.
std::string CDBFileDlg::ListEntry(int position, int row) const
{
    const CListBox& entries = m_entries[static_cast<size_t>(position)];
    if (row < 0 || row >= entries.GetCount())
        return {};
    CString text;
    entries.GetText(row, text);
    return static_cast<const char*>(text);
}

void CDBFileDlg::FillList(int position)
{
    AfxGetApp()->DoWaitCursor(1);
    const size_t p = static_cast<size_t>(position);
    CListCtrl& list = m_lists[p];
    CListBox& entries = m_entries[p];
    list.DeleteAllItems();
    entries.ResetContent();
    CTreeCtrl* tree = m_manager.MasterTree(MasterTreeOf(position));
    HTREEITEM folder = SelectedFolder(position);
    if (tree && folder) {
        // Subfolders go in first, marked by the leading tab and with their tree handle as item
        // data, which Choose needs to open them.
        for (HTREEITEM child = tree->GetChildItem(folder); child; child = tree->GetNextSiblingItem(child)) {
            const int at = entries.AddString(std::string("\t" + std::string(static_cast<const char*>(tree->GetItemText(child)))).c_str());
            entries.SetItemData(at, reinterpret_cast<DWORD_PTR>(child));
        }
        // At the box's first entry only subfolders are listed; the objects appear from the folders
        // below it. Groups are listed at the first entry as well.
        if (m_folderBoxes[p].GetCurSel() > 0 || position == 4)
            m_manager.FillFolderEntryList(entries, MasterTreeOf(position), folder, kKinds[position].word);
    }
    // The visible rows are made only after the box has sorted everything, in the same order, so
    // that a row number means the same entry in both.
    for (int row = 0; row < entries.GetCount(); ++row) {
        const std::string entry = ListEntry(position, row);
        const bool isFolder = entry.rfind('\t', 0) == 0;
        std::string label = isFolder ? entry.substr(1) : entry.substr(0, entry.find('\t'));
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row;
        item.pszText = label.data();
        item.iImage = isFolder ? 0 : kKinds[position].listImage;
        item.lParam = row;
        list.InsertItem(&item);
    }
    list.Invalidate();
    ClearPreview();
    AfxGetApp()->DoWaitCursor(-1);
}

void CDBFileDlg::SelectListEntry(int position, int row)
{
    ClearPreview();
    ::SetDlgItemTextA(m_system, edt1, "");
    const std::string entry = ListEntry(position, row);
    // A folder leaves the name field empty and has no preview. For an object the name ends at the
    // first tab; the rest of the entry is for the program.
    if (entry.empty() || entry[0] == '\t')
        return;
    ::SetDlgItemTextA(m_system, edt1, entry.substr(0, entry.find('\t')).c_str());
    if (RefreshChecked())
        PreviewItem(position, row);
}

void CDBFileDlg::FolderUp()
{
    const int position = CurrentKind();
    if (position < 0)
        return;
    CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(position)];
    const int at = box.GetCurSel();
    if (at <= 0)
        return;
    COMBOBOXEXITEMA current{};
    current.mask = CBEIF_INDENT;
    current.iItem = at;
    box.GetItem(&current);
    // The parent is the nearest earlier entry with a smaller indent. With indents 0, 1, 2, 2 and
    // the last one selected, the search passes index 2 and stops at index 1.
    for (int i = at - 1; i >= 0; --i) {
        COMBOBOXEXITEMA above{};
        above.mask = CBEIF_INDENT;
        above.iItem = i;
        box.GetItem(&above);
        if (above.iIndent < current.iIndent) {
            box.SetCurSel(i);
            FillList(position);
            return;
        }
    }
}

void CDBFileDlg::Choose()
{
    const int position = CurrentKind();
    if (position < 0)
        return;
    CListCtrl& list = m_lists[static_cast<size_t>(position)];
    int row = -1;
    // With the focus in the list the selected row counts; otherwise the typed name is looked up.
    // It must match an entry's name exactly, including case, and the first match is taken.
    if (::GetFocus() == list.GetSafeHwnd()) {
        row = list.GetNextItem(-1, LVNI_SELECTED);
    } else {
        char typed[MAX_PATH] = "";
        ::GetDlgItemTextA(m_system, edt1, typed, sizeof typed);
        // Typing ".." opens the parent folder, and the dialog stays open.
        if (std::strcmp(typed, "..") == 0) {
            ::SetDlgItemTextA(m_system, edt1, "");
            FolderUp();
            return;
        }
        for (int i = 0; i < m_entries[static_cast<size_t>(position)].GetCount() && row < 0; ++i) {
            const std::string entry = ListEntry(position, i);
            const std::string name = entry[0] == '\t' ? entry.substr(1) : entry.substr(0, entry.find('\t'));
            if (typed[0] && name == typed)
                row = i;
        }
    }
    const std::string entry = ListEntry(position, row);
    if (entry.empty())
        return;
    if (entry[0] == '\t') {
        // A folder is opened, not chosen. Its handle is read from the entries before FillList
        // empties them.
        if (SelectFolder(position, reinterpret_cast<HTREEITEM>(m_entries[static_cast<size_t>(position)].GetItemData(row))))
            FillList(position);
        ::SetDlgItemTextA(m_system, edt1, "");
        return;
    }
    int databaseId = 0, objectId = 0;
    // The ids stand behind the last tab: an entry ending in "\t3,145" gives database 3 and object
    // 145. An entry without two numbers is not chosen.
    const size_t tab = entry.rfind('\t');
    if (tab == std::string::npos || std::sscanf(entry.c_str() + tab + 1, "%d,%d", &databaseId, &objectId) != 2)
        return;
    // The system dialog would take OK as a request to open a file, so the dialog is ended by
    // Cancel. The id text must be set by then, as it is the only sign that an object was chosen.
    m_itemId = ::ItemIdText(databaseId, objectId, kKinds[position].objectType);
    ::PostMessageA(m_system, WM_COMMAND, IDCANCEL, 0);
}

// ---- the position text and the settings ----

bool CDBFileDlg::RestorePosition(int position)
{
    CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(position)];
    int numbers[4] = {};
    bool found = false;
    if (m_request && m_request->position) {
        // The request's text is read for 256 characters at most, so a missing terminator does not
        // lead beyond the buffer's stated size.
        const std::string text(m_request->position, strnlen(m_request->position, 256));
        const std::string word = std::string(kKinds[position].word) + "\\";
        // A kind's part is its word and four numbers: "HVO\3\0\12\145" means database 3, hierarchy
        // 0, folder 12 and object 145. If the word turns up without four numbers behind it, the
        // search goes on from the next character.
        for (size_t at = text.find(word); at != std::string::npos && !found; at = text.find(word, at + 1))
            found = std::sscanf(text.c_str() + at + word.size(), "%d\\%d\\%d\\%d", &numbers[0], &numbers[1], &numbers[2],
                                &numbers[3]) == 4;
    }
    HTREEITEM folder = found ? m_manager.FindMasterItem(position, numbers[0], numbers[1], numbers[2]) : nullptr;
    // A folder that no longer exists falls back to the first entry, and the list is filled all the
    // same; the return value tells that the position was not restored.
    if (!folder || !SelectFolder(position, folder))
        box.SetCurSel(box.GetCount() > 0 ? 0 : -1);
    FillList(position);
    if (!found || !folder)
        return false;
    for (int row = 0; row < m_entries[static_cast<size_t>(position)].GetCount(); ++row) {
        const std::string entry = ListEntry(position, row);
        const size_t comma = entry.rfind(',');
        if (entry[0] != '\t' && comma != std::string::npos && std::atoi(entry.c_str() + comma + 1) == numbers[3]) {
            CListCtrl& list = m_lists[static_cast<size_t>(position)];
            // Selecting the row makes the list send LVN_ITEMCHANGED, so SelectListEntry fills the
            // name field and the preview just as after a click.
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            list.EnsureVisible(row, FALSE);
            break;
        }
    }
    return true;
}

void CDBFileDlg::SaveSettings()
{
    CRegistryAccess registry;
    const std::string key = ExplorerKey(m_manager);
    registry.WriteDword(HKEY_CURRENT_USER, key.c_str(), "DBOF_Mode", static_cast<DWORD>(m_mode));
    registry.WriteDword(HKEY_CURRENT_USER, key.c_str(), "DBOF_Refresh", RefreshChecked() ? 1 : 0);
    // The kind is written only if one is selected; the old value stays when the box is empty.
    if (m_kindBox.GetCount() > 0 && m_kindBox.GetCurSel() >= 0)
        registry.WriteDword(HKEY_CURRENT_USER, key.c_str(), "DBOF_Cat",
                            static_cast<DWORD>(m_kindBox.GetItemData(m_kindBox.GetCurSel())));
    if (!m_request || !m_request->position)
        return;
    // The caller's buffer holds at least 256 characters.
    constexpr size_t kPositionChars = 256;
    std::string text;
    for (int position = 0; position < kKindCount; ++position) {
        CComboBoxEx& box = m_folderBoxes[static_cast<size_t>(position)];
        HTREEITEM folder = SelectedFolder(position);
        LONG databaseId = 0, folderId = 0;
        int hierarchy = 0;
        // A kind whose box has no folder besides the first entry, or whose folder cannot be
        // located, is left out of the text.
        if (box.GetCount() <= 1 || !folder ||
            !m_manager.LocateMasterItem(MasterTreeOf(position), folder, &databaseId, &hierarchy, &folderId))
            continue;
        int objectId = 0;
        CListCtrl& list = m_lists[static_cast<size_t>(position)];
        // Without a selected row, or with a folder selected, the object number stays 0.
        const std::string entry = ListEntry(position, list.GetNextItem(-1, LVNI_SELECTED));
        const size_t comma = entry.rfind(',');
        if (!entry.empty() && entry[0] != '\t' && comma != std::string::npos)
            objectId = std::atoi(entry.c_str() + comma + 1);
        char part[96];
        std::snprintf(part, sizeof part, "%s\\%d\\%d\\%d\\%d", kKinds[position].word, static_cast<int>(databaseId),
                      hierarchy, static_cast<int>(folderId), objectId);
        // A part that would leave no room for the terminator is dropped whole, since a cut number
        // would lead to a wrong folder or object. The limit is 255 characters of text.
        if (text.size() + std::strlen(part) < kPositionChars)
            text += part;
    }
    std::memcpy(m_request->position, text.c_str(), text.size() + 1);
}

// ---- previews ----

void CDBFileDlg::ClearPreview()
{
    // The preview window is made by the host and may already be gone, so it is checked before use.
    // It is hidden and not destroyed, and PreviewItem can show it again.
    if (m_hostPreview && ::IsWindow(m_hostPreview))
        ::ShowWindow(m_hostPreview, SW_HIDE);
    m_picture.reset();
    if (CWnd* frame = GetDlgItem(IDC_DBOF_PREVIEW))
        frame->Invalidate();
}

void CDBFileDlg::PreviewItem(int position, int row)
{
    const int objectType = kKinds[position].objectType;
    const std::string entry = ListEntry(position, row);
    int databaseId = 0, objectId = 0;
    const size_t tab = entry.rfind('\t');
    if (tab == std::string::npos || std::sscanf(entry.c_str() + tab + 1, "%d,%d", &databaseId, &objectId) != 2)
        return;
    const DBItemId item{databaseId, objectId, objectType, 0};
    HWND frame = ::GetDlgItem(m_hWnd, IDC_DBOF_PREVIEW);
    // Objects and groups are drawn by the host in a window of its own, over the place of the
    // frame. The frame is measured first and then hidden, so that it does not cover that window.
    if (objectType == kObjectHVO || objectType == kObjectGroup) {
        const CatalogHostRecord* host = m_manager.HostRecord();
        if (!host || !host->showPreview)
            return;
        RECT area = ChildRect(m_hWnd, frame);
        ::ShowWindow(frame, SW_HIDE);
        if (m_hostPreview && ::IsWindow(m_hostPreview))
            ::ShowWindow(m_hostPreview, SW_SHOW);
        // If the host returns no window, the earlier one remains the known preview window and is
        // still hidden or removed later.
        if (HWND shown = host->showPreview(&item, m_hWnd, &area, 0)) {
            m_hostPreview = shown;
            ::ShowWindow(shown, SW_SHOW);
        }
        return;
    }
    if (objectType != kObjectTexture && objectType != kObjectMaterial)
        return;  // animations have no preview
    if (m_hostPreview && ::IsWindow(m_hostPreview))
        ::ShowWindow(m_hostPreview, SW_HIDE);
    // The old picture is dropped before reading, so a failed read shows an empty grey frame and
    // not the picture of another item.
    m_picture.reset();
    auto picture = std::make_unique<CDIB>();
    bool read = false;
    if (objectType == kObjectTexture) {
        if (lmtextyp* texture = ReadDatabaseTexture(m_manager, item)) {
            void* image = nullptr;
            uint32_t size = 0;
            // The bitmap has to be read before the image is freed. The two release calls stand
            // outside the condition, so they also run when the conversion fails.
            if (lmTexToDIB(texture, &image, &size) && image)
                read = picture->ReadBitmap(static_cast<const uint8_t*>(image), size) != FALSE;
            lmFreeDIBMadeByTexToDIB(&image);
            lmDelTex(&texture);
        }
    } else {
        CComPtr<ICatObjectReader> reader;
        // Attach takes over the reference that GetObjectReader returned without adding one;
        // CComPtr releases it at the end of the block.
        reader.Attach(m_manager.GetObjectReader(item));
        LONG size = 0;
        if (reader && reader->SelectBlock(ICatObjectReader::kPicture, -1, &size) == S_OK) {
            CBlobStream stream;
            stream.FillFromReader(reader);
            // The block is closed as soon as the stream is filled, because the picture is then
            // read from the stream and no longer from the reader.
            reader->EndBlock();
            read = picture->ReadBitmap(stream) != FALSE;
        }
    }
    if (read)
        m_picture = std::move(picture);
    ::ShowWindow(frame, SW_SHOW);
    ::InvalidateRect(frame, nullptr, TRUE);
}

void CDBFileDlg::OnFileNameChange()
{
    // The preview is cleared first because PreviewFile returns early for folders, missing files
    // and unknown types, which would leave the last picture standing.
    ClearPreview();
    PreviewFile();
}

void CDBFileDlg::PreviewFile()
{
    const std::string path = static_cast<const char*>(GetPathName());
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    m_filePath = path;
    if (!RefreshChecked())
        return;
    const size_t dot = path.rfind('.');
    // The length includes the dot, so ".jpeg" counts as 6 and an extension of 18 letters is the
    // longest accepted.
    if (dot == std::string::npos || path.size() - dot > kMaxExtension)
        return;
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    HWND frame = ::GetDlgItem(m_hWnd, IDC_DBOF_PREVIEW);
    const RECT area = ChildRect(m_hWnd, frame);
    const CatalogHostCallbacks* slots = m_manager.HostCallbacks();
    // The extension is looked up in a row of known ones joined by their dots, after it was put
    // into lower case, so "A.HVO" goes to the host's preview and "A.JPG" to the picture loader.
    if (std::string(".hvo.lmo.hvg.lmg.q3d").find(extension) != std::string::npos) {
        if (slots && slots->showFilePreview)
            if (HWND shown = slots->showFilePreview(path.c_str(), m_hWnd, area.left, area.top, area.right, area.bottom, 0,
                                                    nullptr)) {
                m_hostPreview = shown;
                ::ShowWindow(frame, SW_HIDE);
            }
    } else if (std::string(".bmp.gif.pcx.tif.jpg.png.mat").find(extension) != std::string::npos) {
        BOOL asBitmap = FALSE;
        auto picture = std::make_unique<CDIB>();
        if (picture->Load(path.c_str(), 0, &asBitmap)) {
            m_picture = std::move(picture);
            ::ShowWindow(frame, SW_SHOW);
            ::InvalidateRect(frame, nullptr, TRUE);
        }
    }
}

// ---- messages ----

BOOL CDBFileDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_DBOF_PREVIEW_NOW:
        if (m_mode == 0) {
            PreviewFile();
        } else if (const int position = CurrentKind(); position >= 0) {
            // No selected row gives -1, and the button then does nothing.
            const int row = m_lists[static_cast<size_t>(position)].GetNextItem(-1, LVNI_SELECTED);
            if (row >= 0)
                PreviewItem(position, row);
        }
        return TRUE;
    case IDC_DBOF_DATABASES: SwitchPart(1); return TRUE;
    case IDC_DBOF_FILES: SwitchPart(0); return TRUE;
    default: return CFileDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CDBFileDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The database part's controls report to the child dialog; they are handled with the system
    // dialog's messages.
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        const int id = message == WM_COMMAND ? LOWORD(wParam)
                                             : (lParam ? static_cast<int>(reinterpret_cast<const NMHDR*>(lParam)->idFrom) : 0);
        // Only the added controls are passed to OnSystemMessage; the buttons and other controls of
        // the template go on to CFileDialog and OnCommand.
        const bool own = id == IDC_DBOF_KIND || (id >= IDC_DBOF_FIRST_FOLDER_BOX && id < IDC_DBOF_FIRST_FOLDER_BOX + kKindCount) ||
                         (id >= IDC_DBOF_FIRST_LIST && id < IDC_DBOF_FIRST_LIST + kKindCount);
        LRESULT result = 0;
        if (own && OnSystemMessage(message, wParam, lParam, result)) {
            // For WM_NOTIFY the sender gets a dialog's answer from DWLP_MSGRESULT, not from the
            // procedure's return value.
            if (message == WM_NOTIFY)
                ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
            return result;
        }
    }
    if (message == WM_SIZE) {
        // The base class handles the new size first, because Layout measures the controls as they
        // stand afterwards.
        const LRESULT result = CFileDialog::WindowProc(message, wParam, lParam);
        Layout();
        return result;
    }
    // The frame asks for its background brush on each repaint, and the picture is drawn at that
    // moment. Invalidating the frame is therefore enough to update the preview.
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_DBOF_PREVIEW)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND frame = reinterpret_cast<HWND>(lParam);
        RECT area{};
        ::GetClientRect(frame, &area);
        HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        ::FillRect(dc, &area, grey);
        const int width = m_picture ? m_picture->Width() : 0, height = m_picture ? m_picture->Height() : 0;
        if (width > 0 && height > 0) {
            // The smaller ratio keeps the whole picture visible and undistorted: 400 by 200 in a
            // frame of 100 by 100 gives 0.25, so 100 by 50 drawn at (0, 25). Smaller pictures are
            // enlarged in the same way.
            const double scale = std::min(static_cast<double>(area.right) / width, static_cast<double>(area.bottom) / height);
            const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
            m_picture->StretchDraw(dc, (area.right - w) / 2, (area.bottom - h) / 2, w, h);
        }
        return reinterpret_cast<LRESULT>(grey);
    }
    return CFileDialog::WindowProc(message, wParam, lParam);
}

// The check box and the button keep their places below the preview; the lists take the size of
// the file list.
void CDBFileDlg::Layout()
{
    HWND frame = ::GetDlgItem(m_hWnd, IDC_DBOF_PREVIEW);
    HWND refresh = ::GetDlgItem(m_hWnd, IDC_DBOF_REFRESH), now = ::GetDlgItem(m_hWnd, IDC_DBOF_PREVIEW_NOW);
    if (frame && refresh && now) {
        // The three rectangles are taken before anything moves, because the button keeps its
        // distance from the check box: at 10 and 90 with the frame at 20, the button goes to 100.
        const RECT f = ChildRect(m_hWnd, frame), r = ChildRect(m_hWnd, refresh), n = ChildRect(m_hWnd, now);
        ::SetWindowPos(refresh, nullptr, f.left, f.bottom + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::SetWindowPos(now, nullptr, f.left + (n.left - r.left), f.bottom + 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // A size message can arrive before OnInitDialog has found the system dialog or created the
    // controls, hence this check and those for each window below.
    if (!m_system)
        return;
    // The system dialog's list is measured in the child dialog's coordinates, since the lists
    // placed over it are children of that dialog.
    const RECT files = ChildRect(m_hWnd, ::GetDlgItem(m_system, lst1));
    for (CListCtrl& list : m_lists)
        if (list.GetSafeHwnd())
            ::SetWindowPos(list.GetSafeHwnd(), HWND_TOP, files.left, files.top, files.right - files.left,
                           files.bottom - files.top, SWP_NOACTIVATE);
    // The kind and folder boxes lie over the type and folder boxes, their lists 100 pixels longer.
    const RECT types = ChildRect(m_hWnd, ::GetDlgItem(m_system, cmb1));
    if (m_kindBox.GetSafeHwnd())
        ::SetWindowPos(m_kindBox.GetSafeHwnd(), HWND_TOP, types.left, types.top, types.right - types.left,
                       types.bottom - types.top + kBoxExtraHeight, SWP_NOACTIVATE);
    const RECT folders = ChildRect(m_hWnd, ::GetDlgItem(m_system, cmb2));
    for (CComboBoxEx& box : m_folderBoxes)
        if (box.GetSafeHwnd())
            ::SetWindowPos(box.GetSafeHwnd(), HWND_TOP, folders.left, folders.top, folders.right - folders.left,
                           folders.bottom - folders.top + kBoxExtraHeight, SWP_NOACTIVATE);
}

LRESULT CDBFileDlg::SystemDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDBFileDlg* dialog = g_current;
    // The procedure is static and gets no object, so it finds the dialog through g_current and
    // checks that the window is really its own.
    if (!dialog || dialog->m_system != window)
        return 0;
    LRESULT result = 0;
    if (message == WM_SIZE) {
        // The original procedure moves the system's controls to the new size first; Layout then
        // follows them with the added ones.
        result = ::CallWindowProcA(dialog->m_systemProcedure, window, message, wParam, lParam);
        dialog->Layout();
        return result;
    }
    if (dialog->OnSystemMessage(message, wParam, lParam, result))
        return result;
    return ::CallWindowProcA(dialog->m_systemProcedure, window, message, wParam, lParam);
}

// Called for the system dialog's messages and for those of the added controls. True means that the
// message is finished and `result` is its answer; false passes it on to the original handling,
// which many cases want even after acting here.
bool CDBFileDlg::OnSystemMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (message == kMsgShowDatabases) {
        SwitchPart(1);
        return true;
    }
    if (message == WM_HELP) {
        // Help on the database part's own controls; the system dialog's controls keep theirs.
        const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
        const int id = help && help->iContextType == HELPINFO_WINDOW ? help->iCtrlId : 0;
        if (id == IDC_DBOF_PREVIEW || id == IDC_DBOF_PREVIEW_NOW || id == IDC_DBOF_REFRESH ||
            id == IDC_DBOF_DATABASES || id == IDC_DBOF_FILES) {
            AfxGetApp()->WinHelp(kHelpContext, HELP_CONTEXT);
            result = TRUE;
            return true;
        }
        return false;
    }
    if (message == WM_DESTROY) {
        // The host's window lies inside this dialog, so the host is told to remove it while the
        // dialog still exists. Returning false lets the system dialog carry out its own cleanup.
        ClearPreview();
        if (m_hostPreview)
            if (const CatalogHostCallbacks* slots = m_manager.HostCallbacks(); slots && slots->removePreview)
                slots->removePreview();
        m_hostPreview = nullptr;
        return false;
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            // The settings are saved while the controls still exist. In the database part OK ends
            // here, so the system dialog does not look for a file with the object's name.
            SaveSettings();
            if (m_mode == 1) {
                Choose();
                return true;
            }
            return false;
        // Also reached by the Cancel that Choose posts, so the settings are saved on every such
        // way out before the system dialog closes.
        case IDCANCEL: SaveSettings(); return false;
        case kCmdFolderUp:
            if (m_mode == 1) {
                FolderUp();
                return true;
            }
            return false;
        // The command is swallowed in the database part, so that no folder is created on the disk
        // behind it.
        case kCmdNewFolder: return m_mode == 1;
        case kCmdListView:
        case kCmdDetailsView:
            // The view applies to the lists of all kinds, so it stays the same when the kind
            // changes. Returning false lets the system's own file list follow as well.
            for (CListCtrl& list : m_lists)
                if (list.GetSafeHwnd())
                    list.ModifyStyle(LVS_TYPEMASK, id == kCmdListView ? LVS_LIST : LVS_REPORT);
            return false;
        case IDC_DBOF_KIND:
            if (code == CBN_SELCHANGE)
                ShowKindControls();
            return code == CBN_SELCHANGE;
        default:
            if (id >= IDC_DBOF_FIRST_FOLDER_BOX && id < IDC_DBOF_FIRST_FOLDER_BOX + kKindCount && code == CBN_SELCHANGE) {
                // The folder boxes have consecutive ids in the order of the kinds, so the
                // difference is the position.
                FillList(id - IDC_DBOF_FIRST_FOLDER_BOX);
                return true;
            }
            return false;
        }
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        const int position = header ? static_cast<int>(header->idFrom) - IDC_DBOF_FIRST_LIST : -1;
        if (position < 0 || position >= kKindCount)
            return false;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The list also reports lost selections and focus changes. Only a row that was not
            // selected before and is now counts, so one click leads to one preview.
            if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
                SelectListEntry(position, change->iItem);
            return true;
        }
        if (header->code == NM_DBLCLK) {
            // The double click has put the focus into the list, so Choose takes the selected row
            // and not the typed name.
            Choose();
            return true;
        }
    }
    return false;
}
