/*
 * Runs the explorer's folder tree and turns its selection into the contents of the item list. The
 * tree is either built here, with folder roots and a computer root holding the drives, or filled
 * by the database manager for its categories. A selection goes through OnSelectionChanged to
 * ApplySelection, which picks the list call from the category, the item's data and the item maps,
 * with PathOf giving the disk path. Disk levels are read ahead as folders open, and the computer
 * root gets its drives late, by being replaced. Handles kept in the members must be cleared or
 * renewed when their items go, and m_refilling keeps selection changes quiet meanwhile. While user
 * events are set, notifications go to their handlers first.
 */
#include "hvexpldb/CExTreeView.h"

#include <algorithm>
#include <strings.h>

#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinFile.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinVolume.h"
#include "win/WinWindowTree.h"

namespace {

// Resource ids in the library's module: two bitmaps for the image lists made in OnCreate, then the
// label strings that ResourceText reads for the root items.
constexpr UINT kTreeImages = 10252, kStateImages = 10291;
constexpr UINT kComputerText = 61224, kSystemFilesText = 62009;
constexpr UINT kObjectsRootText = 61228, kMaterialsRootText = 61225, kAnimationsRootText = 62001, kTexturesRootText = 61229;
constexpr UINT kCommandRefreshTree = 15205;
// The context menus of link items: "Commandes" (menu 10133, image 8) and "URL" (menu 10134,
// images 9 to 12). Only renaming acts; the other entries have nothing behind them.
constexpr UINT kCommandsMenu = 10133, kLinkMenu = 10134;
constexpr UINT kCommandRenameLink = 32777;
// Pictures tell the kinds of item apart here. Below 8 FillChildLevels takes an item for a folder
// on disk, 8 and 9 to 12 get a link menu on a right click, and above 12 the right click opens or
// closes the whole branch.
constexpr int kImageCommands = 8, kImageFirstLink = 9, kImageLastLink = 12;
// Categories 1 to 5 are the ones ApplySelection lists from the databases. Category 6 has the
// folder roots of BuildFileSystemTree, and in category 7 selecting, expanding and ticking have no
// effect of this view's own.
constexpr int kCategoryLoadedTextures = 7;
constexpr int kCategoryFileSystem = 6;


// True for an existing directory, false for a file, a missing path or a drive that can't be read.
bool IsFolderPath(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has all its bits set, so the directory test by itself would take a missing
    // path for a folder; it must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Puts exactly one separator between the parts when the prefix ends in none or one: "C:" and "A"
// give "C:\A", and so do "C:\" and "A". An empty prefix gives the rest unchanged, without a
// leading backslash.
std::string JoinedPath(const std::string& prefix, const std::string& rest)
{
    if (prefix.empty())
        return rest;
    return prefix.back() == '\\' ? prefix + rest : prefix + "\\" + rest;
}

}  // namespace

// Lets the framework create the view from its run-time class, which is why the class keeps a
// default constructor.
IMPLEMENT_DYNCREATE(CExTreeView, CTreeView)

LRESULT CExTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Must stand before the base call: it makes this module's state current, so that the resource
    // ids below are looked up here, and puts the caller's state back when the function returns.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return CTreeView::WindowProc(message, wParam, lParam);
}

// The control sends its notifications to its parent window; the reflect entries bring them back to
// this class, so the tree works the same under whatever MFC parent it has.
BEGIN_MESSAGE_MAP(CExTreeView, CTreeView)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelectionChanged)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnExpanding)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDA, OnExpanded)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItem)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_COMMAND(kCommandRefreshTree, OnRefresh)
    ON_COMMAND(kCommandRenameLink, OnRename)
    ON_COMMAND(kCmdWindowHelp, OnHelp)
END_MESSAGE_MAP()

CExTreeView::CExTreeView() = default;
CExTreeView::~CExTreeView() = default;

BOOL CExTreeView::PreCreateWindow(CREATESTRUCTA& create)
{
    // The bits are added to the style the framework chose. TVS_SHOWSELALWAYS keeps the selected
    // folder marked while the focus is in the list.
    create.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return CTreeView::PreCreateWindow(create);
}

int CExTreeView::OnCreate(LPCREATESTRUCT create)
{
    // The control exists only once the base class has succeeded; passing -1 on makes the creation
    // of the window fail.
    if (CTreeView::OnCreate(create) == -1)
        return -1;
    // Pictures 16 pixels wide, with white as the transparent colour. The lists are members because
    // the control keeps just their handles and does not destroy them.
    m_images.Create(kTreeImages, 16, 0, 0xFFFFFF);
    m_states.Create(kStateImages, 16, 0, 0xFFFFFF);
    GetTreeCtrl().SetImageList(&m_images, TVSIL_NORMAL);
    GetTreeCtrl().SetImageList(&m_states, TVSIL_STATE);
    GetTreeCtrl().SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ExploreApp().Background()));
    return 0;
}

void CExTreeView::OnInitialUpdate()
{
    CTreeView::OnInitialUpdate();
    // With no databases loaded the tree stays empty here, until something else fills it.
    if (TheDBManager().Loaded())
        TheDBManager().ShowCategoryCommand();
}

// Gives this tree the pictures of another one by handle. Ownership stays with `from`, so that view
// has to outlive this tree's use of them.
void CExTreeView::ShareImages(const CExTreeView& from)
{
    GetTreeCtrl().SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(from.m_images.m_hImageList));
    GetTreeCtrl().SendMessage(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(from.m_states.m_hImageList));
}

// TRUE reports the background as done, so nothing is erased before the control paints itself with
// the colour set in OnCreate.
BOOL CExTreeView::OnEraseBkgnd(CDC*) { return TRUE; }

// A null parent is passed on as such, which for SetParent means the desktop.
void CExTreeView::SetParentWindow(CWnd* parent) { ::SetParent(GetSafeHwnd(), parent ? parent->GetSafeHwnd() : nullptr); }

void CExTreeView::FillLevel(HTREEITEM parent, const std::string& folder, DWORD_PTR data)
{
    InsertFolderLevel(GetTreeCtrl(), parent, folder, data, false);
}

// Reads one level below each child of an item that is being opened. The children themselves were
// inserted earlier; what is added here is their own subfolders, which give them an expand button.
void CExTreeView::FillChildLevels(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    int image = -1, selected = -1;
    // Database folders (pictures from 8 up) are whole already; folders on disk come a level ahead.
    if (!tree.GetItemImage(item, image, selected) || image >= kImageCommands || !tree.GetChildItem(item))
        return;
    // The wait cursor is counted, so this call needs its counterpart at the end; the early return
    // above comes before it for that reason.
    AfxGetApp()->DoWaitCursor(1);
    const std::string base = PathOf(item);
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        // A child that already has items below it is passed over, since filling it again would
        // insert the same folders twice. Items with another picture, such as an opened database
        // file, are no folders on disk.
        if (!tree.GetItemImage(child, image, selected) || image != kImageFolder || tree.GetChildItem(child))
            continue;
        // An extra folder shows just the last part of its path, so joining that text to the
        // parent's path would name the wrong folder. Its recorded path is used instead.
        const SpecialRoot* special = SpecialRootOf(child);
        const std::string folder = special ? special->path : JoinedPath(base, static_cast<LPCSTR>(tree.GetItemText(child)));
        // The child's own item data goes along to the level below, as the data is what
        // ApplySelection later compares with the category's mark.
        FillLevel(child, folder, tree.GetItemData(child));
    }
    AfxGetApp()->DoWaitCursor(-1);
}

// Adds the computer root at the end of the top level, without drives. It overwrites m_computer, so
// a caller replacing an old root has to delete that one first and save its mark.
HTREEITEM CExTreeView::InsertComputer(DWORD_PTR mark)
{
    CTreeCtrl& tree = GetTreeCtrl();
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    const std::string text = ResourceText(kComputerText);
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = insert.item.iSelectedImage = kImageRoot;
    // Claims children that are not there yet, so that the expand button shows and the first
    // opening can be caught in OnExpanding.
    insert.item.cChildren = 1;
    insert.item.lParam = static_cast<LPARAM>(mark);
    m_computer = tree.InsertItem(&insert);
    m_computerFilled = false;
    return m_computer;
}

// Puts the drives under the computer root with a first level of folders each, and hands the root's
// mark down to them. It does not look for drives already present, so callers run it on a root that
// is new or not yet filled.
void CExTreeView::InsertDrives(HTREEITEM computer)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (const std::string& root : EnterableDrives()) {
        // The label is the first two characters of the drive's root: "C:\" shows as "C:". PathOf
        // relies on that form when it joins the names with backslashes.
        HTREEITEM item = tree.InsertItem(root.substr(0, 2).c_str(), kImageDrive, kImageDrive, computer, TVI_SORT);
        tree.SetItemData(item, tree.GetItemData(computer));
        FillLevel(item, root, tree.GetItemData(computer));
    }
    // Set even if no drive could be entered; otherwise selecting the root would rebuild it over
    // and over.
    m_computerFilled = true;
}

// An item counts as within itself. A null item gives false.
bool CExTreeView::IsWithin(HTREEITEM item, HTREEITEM ancestor) const
{
    for (; item; item = GetTreeCtrl().GetParentItem(item))
        if (item == ancestor)
            return true;
    return false;
}

// Replaces the computer root by a new one filled with drives, opens it and selects either the root
// or, with keepPlace, the item the person was on. The handle in m_computer is a different one
// afterwards, and those of the old drives and folders are dead.
void CExTreeView::RebuildComputer(bool keepPlace)
{
    CTreeCtrl& tree = GetTreeCtrl();
    // The mark has to be read before the old root is deleted, as it is stored in that item.
    const DWORD_PTR mark = m_computer ? tree.GetItemData(m_computer) : 0;
    // Where the person was: an item of the folder roots outlives the rebuild; one on the drives
    // goes with the old root and is found again by the names leading to it.
    HTREEITEM kept = keepPlace ? tree.GetSelectedItem() : nullptr;
    // Collected from the item upwards but inserted at the front, so the order is top down: with A
    // selected under C: the list becomes "C:", "A".
    std::vector<std::string> names;
    if (kept && m_computer && IsWithin(kept, m_computer)) {
        for (HTREEITEM item = kept; item && item != m_computer; item = tree.GetParentItem(item))
            names.insert(names.begin(), static_cast<LPCSTR>(tree.GetItemText(item)));
        kept = nullptr;
    }
    // The folders last visited on the drives go with the old root; the new one stands for them.
    for (HTREEITEM& last : m_lastVisited)
        if (last && IsWithin(last, m_computer))
            last = nullptr;
    // The selection moves while the old root goes: nothing is listed until the new one is selected.
    const bool refilling = m_refilling;
    // The former value is put back rather than false, so that a caller which had already silenced
    // the selection finds it still silenced.
    m_refilling = true;
    if (m_computer)
        tree.DeleteItem(m_computer);
    InsertComputer(mark);
    InsertDrives(m_computer);
    // The drives are in by now and m_computerFilled is set, so the expanding notification this may
    // cause does not start another rebuild.
    tree.Expand(m_computer, TVE_EXPAND);
    m_refilling = refilling;
    for (HTREEITEM& last : m_lastVisited)
        if (!last)
            last = m_computer;
    // With no names collected FollowNames returns the computer root itself, which is the place
    // chosen when keepPlace is false.
    const HTREEITEM place = kept ? kept : FollowNames(m_computer, names);
    // Selecting an item that is selected already sends no notification, so the listing skipped
    // during the rebuild has to be done by hand in that case.
    if (tree.GetSelectedItem() == place)
        ApplySelection();
    else
        tree.SelectItem(place);
}

// Walks down by label and returns the deepest item found. If "C:", "A", "B" is asked for and B has
// been deleted from the disk, the result is A; if the drive is gone too, it is the starting item.
HTREEITEM CExTreeView::FollowNames(HTREEITEM from, const std::vector<std::string>& names)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM reached = from;
    for (const std::string& name : names) {
        // Opening a folder reads its children's own levels, so the next name can be looked for.
        tree.Expand(reached, TVE_EXPAND);
        // The comparison is exact, including case, which fits names taken from the labels of this
        // same tree.
        HTREEITEM child = tree.GetChildItem(reached);
        while (child && name != static_cast<LPCSTR>(tree.GetItemText(child)))
            child = tree.GetNextSiblingItem(child);
        if (!child)
            break;
        reached = child;
    }
    return reached;
}

// Builds the tree of the file-system category: the configured folders as top-level roots, then the
// computer, closed. The old content and the records of it go first.
void CExTreeView::BuildFileSystemTree()
{
    CTreeCtrl& tree = GetTreeCtrl();
    tree.DeleteAllItems();
    // These records hold handles of the items just deleted. Left in place they would be compared
    // with new items, and a handle value can come up again for a different item.
    m_specialRoots.clear();
    std::fill(std::begin(m_roots), std::end(m_roots), nullptr);
    std::fill(std::begin(m_lastVisited), std::end(m_lastVisited), nullptr);
    const CExploreApp& app = ExploreApp();
    struct Root {
        int32_t mode;
        const std::string& folder;
        UINT text;
        int image;
    };
    // The array order is the order on screen, while m_roots and the paths are indexed by list
    // mode. Mode 3, the loaded textures, has no row here, so its slot in m_roots stays null.
    const Root roots[] = {{kListTextures, app.TexturesFolder(), kTexturesRootText, kImageTexturesRoot},
                          {kListObjects, app.ObjectsFolder(), kObjectsRootText, kImageObjectsRoot},
                          {kListMaterials, app.MaterialsFolder(), kMaterialsRootText, kImageMaterialsRoot},
                          {kListAnimations, app.AnimationsFolder(), kAnimationsRootText, kImageAnimationsRoot}};
    // One empty folder setting leaves out the whole set of folder roots, not just its own; the
    // animations folder counts even when that root would not be shown.
    const bool allFolders = std::all_of(std::begin(roots), std::end(roots), [](const Root& r) { return !r.folder.empty(); });
    if (allFolders) {
        for (const Root& root : roots) {
            if (root.mode == kListAnimations && !app.HasRuntimeFlag(kRuntimeAnimations))
                continue;
            if (!IsFolderPath(root.folder))
                continue;
            m_rootPaths[root.mode] = root.folder;
            HTREEITEM item = tree.InsertItem(ResourceText(root.text).c_str(), root.image, root.image, TVI_ROOT, TVI_LAST);
            tree.SetItemData(item, 0);
            FillLevel(item, root.folder, 0);
            // Until another folder is selected in this mode, the root itself is the place
            // SelectLastVisited returns to.
            m_roots[root.mode] = m_lastVisited[root.mode] = item;
        }
    }
    InsertComputer(0);
    // Modes without a root fall back to the computer, so the slots are filled for every mode.
    for (HTREEITEM& last : m_lastVisited)
        if (!last)
            last = m_computer;
    if (m_roots[kListObjects]) {
        tree.Expand(m_roots[kListObjects], TVE_EXPAND);
        tree.SelectItem(m_roots[kListObjects]);
    } else {
        // Its first opening puts the computer's root in anew, selected.
        tree.Expand(m_computer, TVE_EXPAND);
    }
}

// Builds the disk tree for one kind of folder: a system root standing for `folder`, the existing
// extra folders below it, and the computer with its drives filled at once. The mark goes on each
// item inserted here, and OnRefresh reads it back to build the same tree again.
void CExTreeView::BuildFolderRoot(const std::string& folder, const std::string& extraPaths, DWORD_PTR mark, int listMode)
{
    CTreeCtrl& tree = GetTreeCtrl();
    tree.DeleteAllItems();
    m_specialRoots.clear();
    std::fill(std::begin(m_roots), std::end(m_roots), nullptr);
    std::fill(std::begin(m_lastVisited), std::end(m_lastVisited), nullptr);
    HTREEITEM systemRoot = nullptr;
    if (!folder.empty() || !extraPaths.empty()) {
        systemRoot = tree.InsertItem(ResourceText(kSystemFilesText).c_str(), kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
        tree.SetItemData(systemRoot, mark);
        // If the folder does not exist, the root item stays as a plain heading for the extra
        // folders and gets no recorded path.
        if (IsFolderPath(folder)) {
            FillLevel(systemRoot, folder, mark);
            m_specialRoots.push_back({folder, systemRoot});
        }
        size_t start = 0;
        while (start < extraPaths.size()) {
            // Takes the next piece up to a semicolon or the end. For "D:\A;;E:\B" the pieces are 0
            // to 4, "D:\A"; 5 to 5, empty and skipped; and 6 to 10, "E:\B". The start then becomes
            // 11 and the loop ends.
            const size_t end = std::min(extraPaths.find(';', start), extraPaths.size());
            const std::string path = extraPaths.substr(start, end - start);
            start = end + 1;
            if (path.empty() || !IsFolderPath(path))
                continue;
            const size_t slash = path.find_last_of('\\');
            // The label is the last part of the path, "Wood" for "D:\Sets\Wood"; the full path is
            // kept in m_specialRoots, from where PathOf and SelectFolderPath take it.
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            HTREEITEM child = tree.InsertItem(name.c_str(), kImageFolder, kImageFolder, systemRoot, TVI_LAST);
            tree.SetItemData(child, mark);
            m_specialRoots.push_back({path, child});
        }
    }
    InsertComputer(mark);
    InsertDrives(m_computer);
    tree.Expand(m_computer, TVE_EXPAND);
    // Comes before the selection, because selecting lists the folder at once and PathOf gives no
    // mode for these folders; the list would otherwise use its previous one.
    if (m_list)
        m_list->SetListMode(listMode);
    tree.SelectItem(systemRoot ? systemRoot : m_computer);
}

// Matches the item itself and not its ancestors; PathOf does the climbing.
const CExTreeView::SpecialRoot* CExTreeView::SpecialRootOf(HTREEITEM item) const
{
    for (const SpecialRoot& root : m_specialRoots)
        if (root.item == item)
            return &root;
    return nullptr;
}

HTREEITEM CExTreeView::Root(int32_t listMode) const
{
    return listMode >= 0 && listMode < 5 ? m_roots[listMode] : nullptr;
}

// Gives the disk path of an item by climbing until it meets something with a known path: a folder
// root, a special root or a marked top-level item. listMode is written only where the root or mark
// determines it. For special roots and drives the caller's value is left as it was, so it should
// be set beforehand.
std::string CExTreeView::PathOf(HTREEITEM item, int32_t* listMode) const
{
    const CTreeCtrl& tree = GetTreeCtrl();
    const CExploreApp& app = ExploreApp();
    // The null test keeps empty slots, such as that of a mode without a root, out of the
    // comparison.
    auto rootMode = [&](HTREEITEM candidate) -> int {
        for (int mode = 0; mode < 5; ++mode)
            if (m_roots[mode] && m_roots[mode] == candidate)
                return mode;
        return -1;
    };
    auto markFolder = [&](HTREEITEM candidate, int32_t& mode) -> const std::string* {
        // Marks are handed down to lower items as well, so just a top-level item may stand for the
        // marked folder; without this a subfolder would be given the path of the root.
        if (tree.GetParentItem(candidate))
            return nullptr;
        const DWORD_PTR data = tree.GetItemData(candidate);
        if (data == kObjectsFolderMark && !app.MyObjectsFolder().empty()) {
            mode = kListObjects;
            return &app.MyObjectsFolder();
        }
        if (data == kTexturesFolderMark && !app.MyTexturesFolder().empty()) {
            mode = kListTextures;
            return &app.MyTexturesFolder();
        }
        return nullptr;
    };
    if (!item)
        return {};
    if (const int mode = rootMode(item); mode >= 0) {
        if (listMode)
            *listMode = mode;
        return m_rootPaths[mode];
    }
    if (const SpecialRoot* special = SpecialRootOf(item))
        return special->path + "\\";
    int32_t mode = -1;
    if (const std::string* folder = markFolder(item, mode)) {
        if (listMode)
            *listMode = mode;
        return *folder;
    }
    // The path grows at the front while climbing. In the file-system tree, B inside A on drive C:
    // starts as "B", becomes "A\B", then "C:\A\B", and is returned when the computer root is
    // reached, whose label is no part of it.
    std::string path = static_cast<LPCSTR>(tree.GetItemText(item));
    for (HTREEITEM parent = tree.GetParentItem(item); parent; parent = tree.GetParentItem(parent)) {
        if (const int rootOf = rootMode(parent); rootOf >= 0) {
            if (listMode)
                *listMode = rootOf;
            return JoinedPath(m_rootPaths[rootOf], path);
        }
        if (const SpecialRoot* special = SpecialRootOf(parent))
            return special->path + "\\" + path;
        if (const std::string* folder = markFolder(parent, mode)) {
            if (listMode)
                *listMode = mode;
            return JoinedPath(*folder, path);
        }
        if (parent == m_computer)
            return path;
        path = JoinedPath(static_cast<LPCSTR>(tree.GetItemText(parent)), path);
    }
    return path;
}

// Returns true whenever user events are set, even if the slot is empty; the result is then 0 and
// the view's own handling is still skipped. The slot is a byte offset into the table.
bool CExTreeView::RouteToUser(uint32_t slot, NMHDR* header, LRESULT* result)
{
    if (!m_userEvents)
        return false;
    using Handler = LRESULT (*)(HWND, NMHDR*);
    auto handler = reinterpret_cast<Handler>(TreeAndListEventSlot(*m_userEvents, slot));
    *result = handler ? handler(GetSafeHwnd(), header) : 0;
    return true;
}

// Lists what the selected item stands for. The order of the tests matters: database folders by
// category come first, then database files opened in the tree, then the computer, and what remains
// is taken for a folder on disk. Without a list or a selection nothing happens.
void CExTreeView::ApplySelection()
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.GetSelectedItem();
    if (!m_list || !item)
        return;
    const int category = TheDBManager().Category();
    // Whether the selection stands below the root the host knows: in the file-system category a
    // root of the objects, materials, textures or animations (whichever the list showed before),
    // in the others the top level. Outside embedded mode it also decides whether there is a
    // parent folder to go to.
    const bool root = category == kCategoryFileSystem
                          ? std::find(std::begin(m_roots), std::end(m_roots), item) != std::end(m_roots)
                          : tree.GetParentItem(item) == nullptr;
    // Kept as a member because OnSelectionChanged passes it to the host after this call.
    m_selectionNotRoot = root ? 0 : 1;
    if (!ExploreApp().HasRuntimeFlag(kRuntimeEmbedded))
        if (CMainFrame* frame = ExploreApp().LiveFrame())
            frame->SetParentFolderEnabled(tree.GetParentItem(item) != nullptr);
    if (category == kCategoryLoadedTextures)
        return;
    // Indexed by category 1 to 3. An item with the mark of its category belongs to a disk tree, so
    // it passes the database branch and is listed as a folder.
    static constexpr DWORD_PTR kMarks[] = {0, kObjectsFolderMark, kTexturesFolderMark, kMaterialsFolderMark};
    const DWORD_PTR data = tree.GetItemData(item);
    const bool databaseCategory = category >= 1 && category <= 5;
    const bool diskFolderOfCategory = category >= 1 && category <= 3 && data == kMarks[category];
    // Item data with the top bit clear denotes a database folder. Data with that bit set and no
    // matching mark ends at the return below, with the list unchanged.
    if (databaseCategory && !diskFolderOfCategory && !(data & 0x80000000u)) {
        // A ticked folder lists every item below it, flat; the manager notes which.
        TheDBManager().RefineByTreeFilter(tree, item);
        m_list->ShowDatabaseFolder(tree, item);
        m_list->Sort();
        return;
    }
    if (databaseCategory && !diskFolderOfCategory)
        return;
    // A database file opened in the tree: its top folders, or the folder selected inside it.
    if (HTREEITEM node = DatabaseNodeOf(item)) {
        // Below a database node the item data is an index into m_databaseFolders. The node itself
        // has no record, so it takes folder kind 1, which stands for the top folders.
        const bool inside = item != node && data < m_databaseFolders.size();
        const DatabaseFolder folder = inside ? m_databaseFolders[data] : DatabaseFolder{0, 0, 1};
        m_list->ShowDatabaseFileFolder(m_databaseNodes.at(node), folder.position, folder.folderId, folder.folderKind);
        m_list->Sort();
        return;
    }
    // The computer's root opened for the first time is put in anew, and selected again.
    if (item == m_computer && !m_computerFilled) {
        // The rebuild selects the new root, which brings control back here with the drives filled
        // in; going on with this item would use a deleted handle.
        RebuildComputer();
        return;
    }
    // A folder on disk.
    const bool wasIcons = m_list->IconView();
    // The list is filled in details view and put back to icons afterwards. The rebuild above
    // returns before this point, so the view is not left switched.
    if (wasIcons)
        m_list->SetIconView(false);
    if (item == m_computer) {
        tree.Expand(m_computer, TVE_EXPAND);
        m_list->ShowDrives();
    } else {
        // Starts from the list's present mode, which PathOf replaces below a root with a mode of
        // its own. With mode 2 set, a folder on drive C: is therefore listed as textures and
        // remembered as the last visited texture folder.
        int32_t mode = m_list->ListMode();
        const std::string path = PathOf(item, &mode);
        m_list->SetListMode(mode);
        m_list->ShowFolder(path);
        if (mode >= 0 && mode < 5)
            m_lastVisited[mode] = item;
    }
    if (wasIcons)
        m_list->SetIconView(true);
    m_list->Sort();
}

void CExTreeView::OnSelectionChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (m_userEvents) {
        // The host is told with zeros and nulls, since the view's own selection means nothing
        // while the user's handlers own the tree.
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->selectionChanged)
            slots->selectionChanged(0, 0, 0, nullptr, nullptr);
        RouteToUser(0x08, header, result);
        return;
    }
    // During RebuildComputer the control moves its selection as items vanish; listing those
    // passing items would read folders for nothing.
    if (m_refilling)
        return;
    ApplySelection();
    // The host that embeds the explorer hears where the selection stands and what the list selects.
    const CatalogHostCallbacks* slots = HostSlots();
    if (slots && slots->selectionChanged && m_list && ExploreApp().HasRuntimeFlag(kRuntimeEmbedded)) {
        const int32_t notRoot = m_selectionNotRoot;
        int32_t selected = 0;
        const char* path = nullptr;
        const DBItemId* entry = nullptr;
        // The id and the text must live until the callback has returned, as the pointers handed to
        // the host may point into them.
        DBItemId id{};
        std::string pathText;
        m_list->SelectionValues(selected, path, entry, id, pathText);
        slots->selectionChanged(notRoot, notRoot, selected, path, entry);
    }
}

// Decides whether an item may open, and reads folder levels on demand. A result of 1 refuses the
// expansion.
void CExTreeView::OnExpanding(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x00, header, result))
        return;
    *result = 0;
    // The loaded textures' tree keeps its shape.
    if (TheDBManager().Category() == kCategoryLoadedTextures) {
        *result = 1;
        return;
    }
    const auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
    if (change->action != TVE_EXPAND)
        return;
    if (change->itemNew.hItem == m_computer) {
        // The first opening replaces the root by one opened and selected, with the drives.
        if (!m_computerFilled) {
            // The rebuild has deleted the item this notification is about, so the expansion of it
            // has to be refused; the replacement is open already.
            RebuildComputer();
            *result = 1;
        }
        return;
    }
    // The first opening of a folder on disk reads its subfolders' own subfolders, so that each
    // shows whether it can be opened in turn.
    if (!(change->itemNew.state & TVIS_EXPANDEDONCE))
        FillChildLevels(change->itemNew.hItem);
}

void CExTreeView::OnExpanded(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x04, header, result))
        return;
    *result = 0;
}

// Handles a click in this order: context help, user handlers, then tick boxes. Help mode thus
// takes the click even when a user category is shown.
void CExTreeView::OnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const CExploreApp& app = ExploreApp();
    const CatalogHostCallbacks* slots = HostSlots();
    if (app.ContextHelpMode() && slots && slots->contextHelp) {
        if (app.HasRuntimeFlag(kRuntimeEmbedded)) {
            slots->contextHelp(1);
        } else {
            ShowFrameHelp();
            slots->contextHelp(2);
        }
        *result = 1;
        return;
    }
    if (RouteToUser(0x14, header, result) || TheDBManager().Category() == kCategoryLoadedTextures)
        return;
    // A click on a folder's tick box switches it; a selected folder is listed again.
    const DWORD at = GetMessagePos();
    // The message position is in screen coordinates and signed; the macros keep negative values,
    // which occur on a monitor left of the main one.
    CPoint point(GET_X_LPARAM(static_cast<LPARAM>(at)), GET_Y_LPARAM(static_cast<LPARAM>(at)));
    ScreenToClient(&point);
    CTreeCtrl& tree = GetTreeCtrl();
    UINT flags = 0;
    HTREEITEM item = tree.HitTest(point, &flags);
    // The terms run left to right: the tick changes just for a hit on the state picture, and the
    // list is filled again only if the switch succeeded and the item is the selected one. Ticking
    // another folder leaves the list alone.
    if (item && (flags & TVHT_ONITEMSTATEICON) && CDBManager::ToggleTick(tree, item) && tree.GetSelectedItem() == item)
        ApplySelection();
}

void CExTreeView::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    if (RouteToUser(0x0C, header, result))
        return;
    *result = 0;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.GetSelectedItem();
    int image = -1, selected = -1;
    // The range covers pictures 8, 9 and 10; 11 and 12 are not toggled here although they share
    // the link menu.
    if (item && tree.GetItemImage(item, image, selected) && image >= kImageCommands && image <= kImageFirstLink + 1)
        tree.Expand(item, TVE_TOGGLE);
}

void CExTreeView::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_userEvents && m_userEvents->treeRightButtonDown) {
        m_userEvents->treeRightButtonDown(GetSafeHwnd(), flags, &point);
        return;
    }
    CTreeCtrl& tree = GetTreeCtrl();
    UINT where = 0;
    HTREEITEM item = tree.HitTest(point, &where);
    // A click beside an item, on the empty area or the indent, is left to the control and does not
    // move the selection.
    if (!item || !(where & TVHT_ONITEM)) {
        CTreeView::OnRButtonDown(flags, point);
        return;
    }
    // Selecting first lists the folder and makes it the item OnRename acts on when the menu's
    // command arrives.
    tree.SelectItem(item);
    int image = -1, selected = -1;
    tree.GetItemImage(item, image, selected);
    if (image == kImageCommands || (image >= kImageFirstLink && image <= kImageLastLink)) {
        // Tracked with the tree as owner, so that every entry is offered.
        HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(image == kImageCommands ? kCommandsMenu : kLinkMenu));
        if (!menu)
            return;
        // The point is relative to the tree, while the menu is placed in screen coordinates.
        CPoint screen = point;
        ClientToScreen(&screen);
        TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
        DestroyMenu(menu);
    } else if (image > kImageLastLink) {
        // A database folder opens or closes with everything below it.
        const bool expanded = tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED;
        SendMessage(WM_SETREDRAW, FALSE);
        ExpandSubtree(item, !expanded);
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
}

// Opens from the top down and closes from the bottom up, recursing once per level, so a closed
// parent does not reopen later with open folders inside.
void CExTreeView::ExpandSubtree(HTREEITEM item, bool expand)
{
    CTreeCtrl& tree = GetTreeCtrl();
    if (expand)
        tree.Expand(item, TVE_EXPAND);
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        ExpandSubtree(child, expand);
    if (!expand)
        tree.Expand(item, TVE_COLLAPSE);  // children first
}

void CExTreeView::OnRename()
{
    // The label is edited in place; as no end of the edit is taken, the item keeps its text.
    if (HTREEITEM item = GetTreeCtrl().GetSelectedItem())
        SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
}

void CExTreeView::OnHelp()
{
    ShowFrameHelp();
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->contextHelp)
        slots->contextHelp(2);
}

// Falls back to a fixed help context when there is no live frame, as can be the case when the
// explorer runs inside a host.
void CExTreeView::ShowFrameHelp()
{
    const CMainFrame* frame = ExploreApp().LiveFrame();
    AfxGetApp()->WinHelp(frame ? frame->CurrentHelpContext() : kFrameHelpContext);
}

void CExTreeView::OnKeyDown(UINT key, UINT repeats, UINT flags)
{
    CTreeCtrl& tree = GetTreeCtrl();
    if (HTREEITEM item = tree.GetSelectedItem()) {
        if (key == VK_ADD)
            tree.Expand(item, TVE_EXPAND);
        else if (key == VK_SUBTRACT)
            tree.Expand(item, TVE_COLLAPSE);
    }
    if (key == VK_F5)
        OnRefresh();
    // The key goes on to the control in each case, so its own navigation keeps working after the
    // handling above.
    CTreeView::OnKeyDown(key, repeats, flags);
}

void CExTreeView::OnRefresh()
{
    // Only a tree with a computer root has something to rebuild; the database trees stay.
    if (!m_computer)
        return;
    AfxGetApp()->DoWaitCursor(1);
    // Read into a local because the rebuild deletes the item that carries it; BuildFolderRoot then
    // puts the same mark on the new items.
    const DWORD_PTR mark = GetTreeCtrl().GetItemData(m_computer);
    const CExploreApp& app = ExploreApp();
    if (mark == kObjectsFolderMark)
        BuildFolderRoot(app.ObjectsFolder(), app.AlternativePaths(1), mark, kListObjects);
    else if (mark == kTexturesFolderMark)
        BuildFolderRoot(app.TexturesFolder(), app.AlternativePaths(2), mark, kListTextures);
    else if (mark == kMaterialsFolderMark)
        BuildFolderRoot(app.MaterialsFolder(), app.AlternativePaths(3), mark, kListMaterials);
    else
        RebuildComputer(true);  // the file-system tree: its drives anew, its folder roots as they are
    AfxGetApp()->DoWaitCursor(-1);
}

void CExTreeView::SelectParent()
{
    CTreeCtrl& tree = GetTreeCtrl();
    // A top-level item or an empty selection has no parent, and the selection stays where it is.
    if (HTREEITEM parent = tree.GetParentItem(tree.GetSelectedItem()))
        tree.SelectItem(parent);
}

void CExTreeView::SelectRoot(int32_t listMode)
{
    CTreeCtrl& tree = GetTreeCtrl();
    if (TheDBManager().Category() == kCategoryFileSystem) {
        // A mode whose root was not built leaves the selection unchanged. In the other categories
        // the first top-level item is taken, whatever the mode.
        if (HTREEITEM root = Root(listMode))
            tree.SelectItem(root);
        return;
    }
    if (HTREEITEM first = tree.GetRootItem())
        tree.SelectItem(first);
}

void CExTreeView::SelectLastVisited(int32_t listMode)
{
    if (listMode < 0 || listMode >= 5)
        return;
    // The mode is set before the selection, since a folder on a drive takes its mode from the list
    // when it is shown.
    if (m_list)
        m_list->SetListMode(listMode);
    HTREEITEM item = m_lastVisited[listMode] ? m_lastVisited[listMode] : m_computer;
    if (item)
        GetTreeCtrl().SelectItem(item);
}

bool CExTreeView::SelectDrive(const std::string& text)
{
    CTreeCtrl& tree = GetTreeCtrl();
    if (!m_computer)
        return false;
    // Fills the present root in place. That sets m_computerFilled, so a later opening or selection
    // of the root does not replace it and the drive handles stay good.
    if (!m_computerFilled)
        InsertDrives(m_computer);
    for (HTREEITEM drive = tree.GetChildItem(m_computer); drive; drive = tree.GetNextSiblingItem(drive))
        if (text == static_cast<LPCSTR>(tree.GetItemText(drive)))
            return tree.SelectItem(drive) != FALSE;
    return false;
}

// Selects a special root by its full path, ignoring case and trailing backslashes: "d:\sets\"
// finds "D:\Sets". Ordinary folders are not searched.
bool CExTreeView::SelectFolderPath(const std::string& path)
{
    std::string wanted = path;
    while (!wanted.empty() && wanted.back() == '\\')
        wanted.pop_back();
    for (const SpecialRoot& root : m_specialRoots)
        if (strcasecmp(root.path.c_str(), wanted.c_str()) == 0)
            return GetTreeCtrl().SelectItem(root.item) != FALSE;
    return false;
}

// Goes one level down from the selection by name. A folder that is on the disk but not yet in the
// tree is added; a name that is no folder leaves tree and selection as they were.
bool CExTreeView::SelectNamedChild(const std::string& name)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM current = tree.GetSelectedItem();
    if (!current || name.empty())
        return false;
    for (HTREEITEM child = tree.GetChildItem(current); child; child = tree.GetNextSiblingItem(child))
        if (name == static_cast<LPCSTR>(tree.GetItemText(child)))
            return tree.SelectItem(child) != FALSE;
    // A folder made on disk since the level was read.
    const std::string folder = current == m_computer ? std::string() : JoinedPath(PathOf(current), name);
    if (!IsFolderPath(folder))
        return false;
    HTREEITEM added = tree.InsertItem(name.c_str(), kImageFolder, kImageFolder, current, TVI_SORT);
    if (!added)
        return false;
    tree.SetItemData(added, 0);
    return tree.SelectItem(added) != FALSE;
}

// Shows an open database file as a node under the selected folder and selects it. A node for the
// same database among that folder's children is reused, so opening a file twice there adds no
// second one.
bool CExTreeView::OpenDatabaseFile(size_t databaseIndex, const std::string& name)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM folder = tree.GetSelectedItem();
    if (!folder)
        return false;
    for (HTREEITEM child = tree.GetChildItem(folder); child; child = tree.GetNextSiblingItem(child)) {
        const auto node = m_databaseNodes.find(child);
        if (node != m_databaseNodes.end() && node->second == databaseIndex)
            return tree.SelectItem(child) != FALSE;
    }
    HTREEITEM node = tree.InsertItem(name.c_str(), kImageDatabase, kImageDatabase, folder, TVI_LAST);
    if (!node)
        return false;
    // Has to be recorded before the node is selected, because ApplySelection recognises a database
    // file by this map and would otherwise look for a folder on disk.
    m_databaseNodes[node] = databaseIndex;
    TheDBManager().CopyDatabaseFolders(databaseIndex, tree, node, [this](int position, LONG folderId, int folderKind) {
        // The record is appended and its index becomes the item's data: with three records present
        // the next folder gets 3. Records are not removed singly, so the indices held by other
        // items stay valid.
        m_databaseFolders.push_back({position, folderId, folderKind});
        return static_cast<DWORD_PTR>(m_databaseFolders.size() - 1);
    });
    return tree.SelectItem(node) != FALSE;
}

// Looks among the direct children of the selection, which has to be a database node or a folder
// inside one. Both id and kind must match.
bool CExTreeView::SelectDatabaseFolder(LONG folderId, int folderKind)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM current = tree.GetSelectedItem();
    if (!current || !DatabaseNodeOf(current))
        return false;
    for (HTREEITEM child = tree.GetChildItem(current); child; child = tree.GetNextSiblingItem(child)) {
        const DWORD_PTR data = tree.GetItemData(child);
        // The range test must come before the lookups, as it keeps them within the vector.
        if (data < m_databaseFolders.size() && m_databaseFolders[data].folderId == folderId &&
            m_databaseFolders[data].folderKind == folderKind)
            return tree.SelectItem(child) != FALSE;
    }
    return false;
}

// Returns the nearest item, starting with the given one, that stands for an opened database file,
// or null outside such a file.
HTREEITEM CExTreeView::DatabaseNodeOf(HTREEITEM item) const
{
    const CTreeCtrl& tree = GetTreeCtrl();
    for (; item; item = tree.GetParentItem(item))
        if (m_databaseNodes.count(item))
            return item;
    return nullptr;
}

void CExTreeView::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // Runs for each item the control removes, also when a parent or the whole tree goes. It drops
    // the handle from the map, and the folder records are emptied once no node is left whose items
    // could index them.
    m_databaseNodes.erase(reinterpret_cast<NMTREEVIEWA*>(header)->itemOld.hItem);
    if (m_databaseNodes.empty())
        m_databaseFolders.clear();
}

// Searches depth first: an item, then what lies below it, then its next sibling. Starting from
// `from` it also covers the siblings after it, not just its branch. With data that occurs twice
// the first item in that order wins.
HTREEITEM CExTreeView::FindByData(DWORD_PTR data, HTREEITEM from) const
{
    const CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM item = from ? from : tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemData(item) == data)
            return item;
        if (HTREEITEM child = tree.GetChildItem(item))
            if (HTREEITEM found = FindByData(data, child))
                return found;
    }
    return nullptr;
}

bool CExTreeView::SelectionIsDatabaseItem() const
{
    HTREEITEM item = GetTreeCtrl().GetSelectedItem();
    // The same top-bit test as in ApplySelection; no selection gives false.
    return item && !(GetTreeCtrl().GetItemData(item) & 0x80000000u);
}
