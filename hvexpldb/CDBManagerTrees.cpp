// The manager's folder trees: the special roots of each database, the six hidden master trees that
// merge the trees of every database and hierarchy, their copies in the explorer's views, and the
// tree filter.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "com/CComPtr.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatHierarchy.h"
#include "dao/ICatRecordset.h"
#include "dao/IVQDBFilter.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/HvExplDBResources.h"
#include "hvexpldb/ProgressReporter.h"
#include "mfc/CString.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"

namespace {

// All six trees share this window id, so they can't be told apart by it; the code reaches them
// through m_masterTrees.
constexpr UINT kMasterTreeId = 0xFFFF;
constexpr int kWebDatabaseImage = 20;
// State image numbers of the tick box. They start at 1, because 0 in a tree item's state bits
// means no state image at all.
constexpr UINT kUnticked = 1;
constexpr UINT kTicked = 2;
constexpr UINT kTreeFilterText = 15004;  // "Filtres d'arborescence"

// The category word of each master tree.
constexpr const char* kTreeWords[kMasterTreeCount] = {"HVO", "BMP", "MAT", "ANI", "BMP", "HVG"};
// Ordered like kTreeWords; BuildMasterTrees uses one index for both.
constexpr UINT kTreeTitles[kMasterTreeCount] = {IDS_TREE_OBJECTS,    IDS_TREE_TEXTURES, IDS_TREE_MATERIALS,
                                                IDS_TREE_ANIMATIONS, IDS_TREE_USED,     IDS_TREE_GROUPS};

// BMP stands for two trees and is answered with 1, so tree 4 can be reached only by passing its
// index to CopyMasterTree. A null or unknown word gives -1.
int TreeOfWord(const char* word)
{
    if (!word)
        return -1;
    const std::string text(word);
    if (text == "MAT")
        return 2;
    if (text == "BMP")
        return 1;
    if (text == "HVO")
        return 0;
    if (text == "ANI")
        return 3;
    if (text == "HVG")
        return 5;
    return -1;
}

// The list-item kind of a master tree's items.
int KindOfTree(int tree)
{
    // For trees 0 to 3 the kind is one above the folder kind in CopyDatabaseFolders: 3 against 2,
    // 5 against 4 and so on. Trees 4 and 5 share kind 3 with the objects.
    switch (tree) {
    case 1: return 5;
    case 2: return 7;
    case 3: return 9;
    default: return 3;
    }
}

// A folder that exists on disk, tested without making it the process's current directory.
bool FolderExists(const std::string& folder)
{
    if (folder.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    // A file of that name doesn't count; the directory bit must be set.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folders of one tree into `buffer`, which grows to the largest tree met and is kept between
// calls, so that one call per tree reads the folders; answers how many there are.
size_t FoldersOf(ICatHierarchy* hierarchy, LONG tree, std::vector<CatFolderEntry>& buffer)
{
    constexpr size_t kFirstCapacity = 256;
    if (buffer.size() < kFirstCapacity)
        buffer.resize(kFirstCapacity);
    LONG count = static_cast<LONG>(buffer.size());
    HRESULT result = hierarchy->GetTree(tree, buffer.data(), &count);
    // A tree of 300 folders fails with the first 256 entries, reports 300, and is read again after
    // the resize. The buffer keeps that size, so later trees of up to 300 need one call.
    if (result == dao::kCatBufferTooSmall && count > 0) {
        buffer.resize(static_cast<size_t>(count));
        result = hierarchy->GetTree(tree, buffer.data(), &count);
    }
    if (FAILED(result) || count <= 0)
        return 0;
    // Callers index the buffer up to this number, so it is held to the buffer's size whatever
    // count was reported.
    return std::min(static_cast<size_t>(count), buffer.size());
}

}  // namespace

// --- Special roots ---

int CDBManager::TableExists(ICatDatabase* database, const char* table)
{
    // The test is to open the table by its name: success together with a recordset means that it
    // is there. Null arguments count as no table.
    CComPtr<ICatRecordset> rows;
    return database && table && SUCCEEDED(database->Execute(table, &rows, 1)) && rows ? 1 : 0;
}

// Fills specialRoots so that a root's type is its index and 0 marks a type without a folder. The
// roots come from tblSpecialRoots, or from columns of tblMisc when that table is absent. The old
// list is dropped first, so a failure can leave it empty.
void CDBManager::ReadSpecialRoots(CRegisteredDB& record, ICatDatabase* database)
{
    record.specialRoots.clear();
    if (!database)
        return;
    if (TableExists(database, "tblSpecialRoots")) {
        CComPtr<ICatRecordset> highest;
        LONG position = -1, top = 0;
        // The highest type bounds the list: 4 allows five entries. If it can't be read the list
        // stays empty, and tblMisc isn't tried, because the table exists.
        if (FAILED(database->Execute("SELECT TypeOfRoot FROM tblSpecialRoots ORDER BY TypeOfRoot DESC;", &highest, 3)) || !highest ||
            FAILED(highest->MoveFirst(&position)) || position < 0 || !ReadLongValue(highest, 1, position, top) || top < 0)
            return;
        const size_t size = static_cast<size_t>(top) + 1;
        CComPtr<ICatRecordset> rows;
        if (FAILED(database->Execute("SELECT TypeOfRoot,ObjectID FROM tblSpecialRoots ORDER BY TypeOfRoot;", &rows, 3)) || !rows)
            return;
        // With types 0, 1 and 4 the first two rows are appended directly; the third first appends
        // 0 for types 2 and 3 and so lands at index 4. This needs the ascending order of the
        // query, types that begin at 0 and no type twice.
        LONG previous = 0;
        for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0; moved = rows->MoveNext(&position)) {
            LONG type = 0, folder = 0;
            if (!ReadLongValue(rows, 1, position, type) || !ReadLongValue(rows, 2, position, folder))
                continue;
            for (LONG gap = previous + 1; gap < type && record.specialRoots.size() < size; ++gap)
                record.specialRoots.push_back(0);
            if (record.specialRoots.size() < size)
                record.specialRoots.push_back(folder);
            previous = type;
        }
        return;
    }
    CComPtr<ICatRecordset> misc;
    if (FAILED(database->Execute("tblMisc", &misc, 3)) || !misc)
        return;
    LONG position = -1;
    const bool hasRow = SUCCEEDED(misc->MoveFirst(&position)) && position >= 0;
    bool earlier = false;
    // The order of the names sets the indexes: door, window, roof window. A missing column gets a
    // 0 only after an earlier one was found, so DoorRoot and RoofWindowRoot without WindowRoot
    // give three entries with 0 in the middle.
    for (const char* name : {"DoorRoot", "WindowRoot", "RoofWindowRoot"}) {
        LONG column = 0;
        if (SUCCEEDED(misc->ColumnIndex(name, &column)) && column > 0) {
            // A column that exists in a table without rows still adds its entry, as 0.
            LONG folder = 0;
            if (hasRow)
                ReadLongValue(misc, column, position, folder);
            record.specialRoots.push_back(folder);
            earlier = true;
        } else if (earlier) {
            record.specialRoots.push_back(0);
        }
    }
}

int CDBManager::HasSpecialRoots(ICatDatabase* database)
{
    // Reads into a temporary record, so the roots of the registered databases aren't touched.
    // Roots beyond the first three don't count.
    CRegisteredDB probe(*this);
    ReadSpecialRoots(probe, database);
    return probe.SpecialRoot(0) || probe.SpecialRoot(1) || probe.SpecialRoot(2) ? 1 : 0;
}

// --- Master trees ---

void CDBManager::EnsureMasterParent()
{
    // The six trees are created together, so the first one's handle speaks for them all. Once they
    // exist they keep their parent here, even if the frame appears later.
    if (m_masterTrees[0].GetSafeHwnd())
        return;
    HWND parent = m_frame && ::IsWindow(m_frame) ? m_frame : nullptr;
    if (!parent) {
        // Until the explorer's frame exists the trees live in a hidden window of their own.
        if (!m_masterParent.GetSafeHwnd())
            m_masterParent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
        parent = m_masterParent.GetSafeHwnd();
    }
    CWnd* parentWindow = CWnd::FromHandle(parent);
    // Created without WS_VISIBLE and with an empty rectangle: they serve as stores of folders and
    // aren't meant to be seen.
    for (CTreeCtrl& tree : m_masterTrees)
        tree.Create(WS_CHILD, CRect(0, 0, 0, 0), parentWindow, kMasterTreeId);
}

// Position 0 is the database's own hierarchy and position n is extension n - 1. The pointer
// returned carries a reference, which callers take over with Attach.
ICatHierarchy* CDBManager::HierarchyOf(size_t databaseIndex, int position)
{
    CRegisteredDB* record = Database(databaseIndex);
    if (!record || !record->database)
        return nullptr;
    ICatHierarchy* hierarchy = nullptr;
    const HRESULT result =
        position == 0 ? record->database->GetHierarchy(&hierarchy) : record->database->GetExtHierarchy(position - 1, &hierarchy);
    return SUCCEEDED(result) ? hierarchy : nullptr;
}

// Fills the trees from every database and hierarchy. An item's data is its folder id, and
// m_treeMaps records for each tree's root folder where it came from. A rebuild deletes the items
// whose handles the views keep as data, so the views have to be copied again afterwards. The map
// stores indexes into m_databases, so a change of that list needs a rebuild too.
void CDBManager::BuildMasterTrees(int rebuild)
{
    if (rebuild == 0 && m_treesBuilt)
        return;
    EnsureMasterParent();
    for (int t = 0; t < kMasterTreeCount; ++t) {
        // Items and map go together, since the map's keys are the handles of the items being
        // deleted.
        m_masterTrees[t].DeleteAllItems();
        m_treeMaps[t].clear();
        CString title;
        title.LoadString(kTreeTitles[t]);
        HTREEITEM top = m_masterTrees[t].InsertItem(title);
        m_masterTrees[t].SetItemData(top, t == 5 ? kGroupsTopData : 0);
    }
    m_treesBuilt = true;

    for (size_t index = 0; index < m_databases.size(); ++index) {
        CRegisteredDB& record = *m_databases[index];
        LONG extensions = 0;
        if (!record.database || FAILED(record.database->GetExtHierarchyCount(&extensions)))
            extensions = 0;
        // Runs up to and including the count, because position 0 is the database's own hierarchy:
        // two extensions give positions 0, 1 and 2.
        for (int position = 0; position <= extensions; ++position) {
            CComPtr<ICatHierarchy> hierarchy;
            hierarchy.Attach(HierarchyOf(index, position));
            if (!hierarchy)
                continue;
            for (int t = 0; t < kMasterTreeCount; ++t) {
                // GetTreeCount and GetTree take no category, so it has to be selected before
                // either is called.
                if (FAILED(hierarchy->SelectCategory(kTreeWords[t])))
                    continue;
                LONG trees = 0;
                if (FAILED(hierarchy->GetTreeCount(&trees)))
                    continue;
                const HTREEITEM top = m_masterTrees[t].GetRootItem();
                for (LONG tree = 0; tree < trees; ++tree) {
                    const size_t count = FoldersOf(hierarchy, tree, m_folderBuffer);
                    // The first entry is the tree's root folder. A tree that starts at one of the
                    // database's special roots is left out of the master trees.
                    if (count == 0 || record.IsSpecialRoot(m_folderBuffer[0].id))
                        continue;
                    // The tree arrives root first, each folder after its parent: one walk builds it.
                    std::unordered_map<LONG, HTREEITEM> items;
                    // Made anew for each tree, so a parent id is looked up among the folders of
                    // the same tree only.
                    items.reserve(count);
                    for (size_t f = 0; f < count; ++f) {
                        const CatFolderEntry& folder = m_folderBuffer[f];
                        HTREEITEM under = top;
                        if (f > 0) {
                            const auto parent = items.find(folder.parentId);
                            // A folder whose parent isn't in the tree is dropped, and with it its
                            // descendants, as they won't find their parent either.
                            if (parent == items.end())
                                continue;
                            under = parent->second;
                        }
                        TVINSERTSTRUCTA insert{};
                        insert.hParent = under;
                        insert.hInsertAfter = TVI_LAST;
                        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
                        insert.item.pszText = const_cast<char*>(folder.name);
                        // Going through DWORD keeps a negative id from being sign-extended on 64
                        // bits. Readers cast back to LONG, so -1 is stored as 0xFFFFFFFF and read
                        // as -1.
                        insert.item.lParam = static_cast<LPARAM>(static_cast<DWORD>(folder.id));
                        const HTREEITEM item = m_masterTrees[t].InsertItem(&insert);
                        items[folder.id] = item;
                        // Only root folders are mapped; deeper items find their origin by climbing
                        // to them. The high word is the hierarchy position and the low word the
                        // database index, so position 2 of database 3 is 0x00020003.
                        if (f == 0)
                            m_treeMaps[t][item] = static_cast<DWORD>(position) << 16 | static_cast<DWORD>(index);
                    }
                }
            }
        }
    }

    const CExploreApp& app = ExploreApp();
    const std::pair<int, std::pair<UINT, DWORD_PTR>> personal[] = {{0, {IDS_MY_OBJECTS, kMyObjectsData}},
                                                                   {1, {IDS_MY_TEXTURES, kMyTexturesData}}};
    // The personal folders stand beside the title item, not under it, and only when they exist on
    // disk. They carry a marker instead of a folder id and have no entry in m_treeMaps, so lookups
    // through the map don't find them.
    for (const auto& [tree, entry] : personal) {
        const std::string& folder = tree == 0 ? app.MyObjectsFolder() : app.MyTexturesFolder();
        if (!FolderExists(folder))
            continue;
        CString title;
        title.LoadString(entry.first);
        const HTREEITEM item = m_masterTrees[tree].InsertItem(title, 0, 0);
        m_masterTrees[tree].SetItemData(item, entry.second);
    }
}

HTREEITEM CDBManager::InsertCopy(int tree, CTreeCtrl& view, HTREEITEM masterItem, HTREEITEM parent, int image, int selectedImage,
                                 DWORD_PTR data)
{
    // Copies one master item into a view. With `data` 0 the copy gets the master item's handle as
    // its data and an empty tick box; any other value is stored as a marker, and no box is set.
    // The text is cut to 256 characters.
    const CString text = m_masterTrees[tree].GetItemText(masterItem).Left(256);
    const HTREEITEM item = view.InsertItem(text, image, selectedImage, parent ? parent : TVI_ROOT, TVI_LAST);
    if (!item)
        return nullptr;
    if (data == 0) {
        // This link is what FolderPath, FolderOfViewItem and VisibleSubfolder follow back to the
        // master tree.
        view.SetItemData(item, reinterpret_cast<DWORD_PTR>(masterItem));
        view.SetItemState(item, INDEXTOSTATEIMAGEMASK(kUnticked), TVIS_STATEIMAGEMASK);
    } else {
        view.SetItemData(item, data);
    }
    return item;
}

// What CopySubtree needs at each level when a filter is on. It owns nothing: the pointers belong
// to CopyMasterTree and must outlive the recursion.
struct CDBManager::FilteredCopy {
    ICatHierarchy* hierarchy;
    IVQDBFilter* filter;
    LONG databaseId;
    int kind;
    const char* word;
    ProgressReporter* progress;  // one step per folder the filter looks at
};

// Copies a folder with its subfolders and answers whether the copy stayed. Without a filter all of
// them stay. With one, a folder stays if it passes itself or if a subfolder stays; a folder
// without children is judged before it is inserted, one with children is inserted first and may be
// removed at the end.
bool CDBManager::CopySubtree(int tree, CTreeCtrl& view, HTREEITEM masterItem, HTREEITEM parent, int image, FilteredCopy* filter)
{
    CTreeCtrl& master = m_masterTrees[tree];
    const bool hasChildren = master.GetChildItem(masterItem) != nullptr;
    bool kept = true;
    if (filter) {
        if (filter->progress)
            filter->progress->StepNext();
        LONG* pairs = nullptr;
        LONG count = 0;
        const LONG folderId = static_cast<LONG>(master.GetItemData(masterItem));
        // If the items can't be read, the folder is left out together with all its subfolders.
        if (FAILED(filter->hierarchy->FolderItemIds(folderId, filter->word, &pairs, &count)))
            return false;
        // The array holds pairs of item id and folder id. The filter wants the item ids, hence
        // each second value from index 0.
        std::vector<LONG> ids;
        for (LONG i = 0; i < count; ++i)
            ids.push_back(pairs[2 * i]);
        CoTaskMemFree(pairs);
        // 0 is the verdict that lets a folder pass. Presetting 1 means that an answer left
        // unwritten doesn't count as passing, and a folder without items fails without a question.
        LONG verdict = 1;
        kept = !ids.empty() && SUCCEEDED(filter->filter->IsGoodAnyItem(filter->databaseId, ids.data(), static_cast<LONG>(ids.size()),
                                                                       filter->kind, &verdict)) &&
               verdict == 0;
        if (!kept && !hasChildren)
            return false;
    }
    const HTREEITEM copy = InsertCopy(tree, view, masterItem, parent, image, image, 0);
    if (!copy)
        return false;
    bool anyChild = false;
    // The recursive call stands before the `||`, so the remaining children are still copied after
    // one of them has stayed.
    for (HTREEITEM child = master.GetChildItem(masterItem); child; child = master.GetNextSiblingItem(child))
        anyChild = CopySubtree(tree, view, child, copy, image, filter) || anyChild;
    // A folder that passes the filter stays even when none of its subfolders does.
    if (filter && hasChildren && !anyChild && !kept) {
        view.DeleteItem(copy);
        return false;
    }
    return true;
}

// Refills a view from a master tree, leaving out inactive databases, disabled extensions and
// whatever the default filter rejects. Answers the index of the tree copied, or -1 with the view
// untouched when neither index nor word names one.
int CDBManager::CopyMasterTree(CTreeCtrl& view, const char* word, int image, int treeIndex)
{
    BuildMasterTrees(0);
    if (treeIndex == -1)
        treeIndex = TreeOfWord(word);
    if (treeIndex < 0 || treeIndex >= kMasterTreeCount)
        return -1;
    // The word goes to the hierarchy's filter. One passed by the caller is used even if the index
    // names a tree with another word.
    const char* treeWord = word ? word : kTreeWords[treeIndex];
    // Redrawing stays off until the end of the method. A return added between here and there would
    // leave the view frozen.
    view.SendMessage(WM_SETREDRAW, FALSE, 0);
    view.DeleteAllItems();
    const int kind = KindOfTree(treeIndex);
    // Null means that the folders are copied unfiltered, which is also the case when the default
    // filter doesn't handle this kind.
    IVQDBFilter* filter = m_filterEnabled && DefaultFilterHandles(kind) ? m_defaultFilter : nullptr;
    CTreeCtrl& master = m_masterTrees[treeIndex];
    for (HTREEITEM top = master.GetRootItem(); top; top = master.GetNextSiblingItem(top)) {
        const DWORD_PTR data = master.GetItemData(top);
        if ((kind == 3 && data == kMyObjectsData) || (kind == 5 && data == kMyTexturesData)) {
            // A personal folder shows its folders on disk; its files are the list's.
            const HTREEITEM personal = InsertCopy(treeIndex, view, top, nullptr, image, image, data);
            const CExploreApp& app = ExploreApp();
            const std::string& folder = kind == 3 ? app.MyObjectsFolder() : app.MyTexturesFolder();
            if (personal && FolderExists(folder))
                InsertFolderLevel(view, personal, folder, data, true);
            continue;
        }
        const HTREEITEM copiedTop = InsertCopy(treeIndex, view, top, nullptr, image, image, 0);
        if (!copiedTop)
            continue;
        // Only root folders are looked at here. Each has its entry in the map, which leads to the
        // database and hierarchy it came from.
        for (HTREEITEM child = master.GetChildItem(top); child; child = master.GetNextSiblingItem(child)) {
            const auto mapped = m_treeMaps[treeIndex].find(child);
            if (mapped == m_treeMaps[treeIndex].end())
                continue;
            // Undoes the packing of BuildMasterTrees: 0x00020003 gives index 3 and position 2,
            // which is extension 1 in the call below.
            const size_t index = mapped->second & 0xFFFF;
            const int position = static_cast<int>(mapped->second >> 16);
            CRegisteredDB* record = Database(index);
            if (!record || !record->active)
                continue;
            if (position > 0 && !IsExtensionModuleEnabled(record->database, position - 1))
                continue;
            CComPtr<ICatHierarchy> hierarchy;
            ProgressReporter progress;
            FilteredCopy filtering{nullptr, filter, record->id, kind, treeWord, &progress};
            if (filter) {
                LONG verdict = 0;
                // The filter is asked about the database before its folders. A failure or verdict
                // 1 or 2 skips this whole tree.
                if (FAILED(filter->IsGoodItem(record->id, -1, kind, &verdict)) || verdict == 1 || verdict == 2)
                    continue;
                hierarchy.Attach(HierarchyOf(index, position));
                if (!hierarchy)
                    continue;
                filtering.hierarchy = hierarchy;
                // Comes after the last `continue`, so that EndFilter and the end of the progress
                // display are reached whenever they were begun.
                hierarchy->BeginFilter(treeWord);
                progress.Begin(kTreeFilterText, 0, static_cast<int32_t>(master.GetCount()));
            }
            const int childImage = record->web ? kWebDatabaseImage : image;
            CopySubtree(treeIndex, view, child, copiedTop, childImage, filter ? &filtering : nullptr);
            // `hierarchy` is set only when a filter is on, so it also tells whether there is
            // anything to end.
            if (hierarchy) {
                hierarchy->EndFilter();
                progress.End(true);
            }
        }
    }
    view.SendMessage(WM_SETREDRAW, TRUE, 0);
    view.Invalidate();
    return treeIndex;
}

// Appends the folders of one database to a view whose items carry the data that `folderData` makes
// of position, folder id and folder kind, not a master item. Neither the active flag nor the
// filter is considered. The answer counts the root folders found, not every folder.
int CDBManager::CopyDatabaseFolders(size_t databaseIndex, CTreeCtrl& view, HTREEITEM parent,
                                    const std::function<DWORD_PTR(int, LONG, int)>& folderData)
{
    // The category trees of objects, textures, materials and animations: their pictures and folder kinds.
    static constexpr int kImages[] = {14, 15, 16, 18};
    static constexpr int kFolderKinds[] = {2, 4, 6, 8};
    BuildMasterTrees(0);
    int copied = 0;
    for (int tree = 0; tree < 4; ++tree) {
        CTreeCtrl& master = m_masterTrees[tree];
        const std::function<void(HTREEITEM, HTREEITEM, int)> copy = [&](HTREEITEM from, HTREEITEM under, int position) {
            const LONG folderId = static_cast<LONG>(master.GetItemData(from));
            const HTREEITEM item = view.InsertItem(master.GetItemText(from), kImages[tree], kImages[tree], under, TVI_LAST);
            if (!item)
                return;
            view.SetItemData(item, folderData(position, folderId, kFolderKinds[tree]));
            for (HTREEITEM child = master.GetChildItem(from); child; child = master.GetNextSiblingItem(child))
                copy(child, item, position);
        };
        const HTREEITEM top = master.GetRootItem();
        for (HTREEITEM root = top ? master.GetChildItem(top) : nullptr; root; root = master.GetNextSiblingItem(root)) {
            const auto mapped = m_treeMaps[tree].find(root);
            // The low word is an index into the database list, the same numbering as
            // `databaseIndex`, and not a database id.
            if (mapped == m_treeMaps[tree].end() || (mapped->second & 0xFFFF) != databaseIndex)
                continue;
            copy(root, parent, static_cast<int>(mapped->second >> 16));
            ++copied;
        }
    }
    return copied;
}

// Despite its name the answer is the packed map value, position above index, not a database id. A
// title item, a personal folder or an invalid tree gives -1.
LONG CDBManager::DatabaseOfMasterItem(int tree, HTREEITEM item) const
{
    if (tree < 0 || tree >= kMasterTreeCount || !item)
        return -1;
    const CTreeCtrl& master = m_masterTrees[tree];
    HTREEITEM parent = master.GetParentItem(item);
    if (!parent)
        return -1;  // a top item
    // Climbs until `parent` is the title item, which leaves `item` at the root folder that the map
    // knows. For title > A > B > C, starting at C, it goes over B and stops with A.
    while (HTREEITEM above = master.GetParentItem(parent)) {
        item = parent;
        parent = above;
    }
    const auto mapped = m_treeMaps[tree].find(item);
    return mapped == m_treeMaps[tree].end() ? -1 : static_cast<LONG>(mapped->second);
}

// The reverse of LocateMasterItem. Database and position are needed beside the folder id, since
// the search is confined to the trees of that one hierarchy.
HTREEITEM CDBManager::FindMasterItem(int tree, LONG databaseId, int position, LONG folderId) const
{
    if (tree < 0 || tree >= kMasterTreeCount)
        return nullptr;
    const CTreeCtrl& master = m_masterTrees[tree];
    const std::function<HTREEITEM(HTREEITEM)> search = [&](HTREEITEM item) -> HTREEITEM {
        for (HTREEITEM child = master.GetChildItem(item); child; child = master.GetNextSiblingItem(child)) {
            if (static_cast<LONG>(master.GetItemData(child)) == folderId)
                return child;
            if (HTREEITEM found = search(child))
                return found;
        }
        return nullptr;
    };
    // One hierarchy can supply several trees, so the search goes on through the other roots after
    // a miss.
    for (const auto& [item, value] : m_treeMaps[tree]) {
        const CRegisteredDB* record = Database(value & 0xFFFF);
        if (!record || record->id != databaseId || static_cast<int>(value >> 16) != position)
            continue;
        // `search` looks at descendants only, so the root folder itself is compared here.
        if (static_cast<LONG>(master.GetItemData(item)) == folderId)
            return item;
        if (HTREEITEM found = search(item))
            return found;
    }
    return nullptr;
}

// Splits a master item into the three values that FindMasterItem takes. Each output is optional,
// and none is written when the item has no database behind it.
int CDBManager::LocateMasterItem(int tree, HTREEITEM item, LONG* databaseId, int* position, LONG* folderId) const
{
    const LONG value = DatabaseOfMasterItem(tree, item);
    const CRegisteredDB* record = value >= 0 ? Database(static_cast<size_t>(value & 0xFFFF)) : nullptr;
    if (!record)
        return 0;
    if (databaseId)
        *databaseId = record->id;
    if (position)
        *position = static_cast<int>(static_cast<DWORD>(value) >> 16);
    if (folderId)
        *folderId = static_cast<LONG>(m_masterTrees[tree].GetItemData(item));
    return 1;
}

int CDBManager::FolderTreeOfCategory(int category) const
{
    // Objects, textures, materials and animations have the trees 0 to 3, groups the groups tree;
    // the system files have no tree of the manager.
    if (category >= 1 && category <= 4)
        return category - 1;
    // Tree 4 is not an answer here, as no category leads to it.
    return category == 5 ? 5 : -1;
}

// Fills `values` with pairs and answers the number of values, not of pairs: 2 means one folder.
// The first of a pair is the packed map value; the second is the master item if `masterItems` is
// set, otherwise the view item, or 0 below a title item.
int CDBManager::FolderPath(CTreeCtrl& view, HTREEITEM viewItem, std::vector<DWORD_PTR>& values, int masterItems) const
{
    values.clear();
    const int tree = FolderTreeOfCategory(m_category);
    if (tree < 0 || !viewItem)
        return 0;
    // Below the title level there is at most one pair. A title item gives pairs for the trees
    // shown under it instead.
    if (view.GetParentItem(viewItem)) {
        const auto master = reinterpret_cast<HTREEITEM>(view.GetItemData(viewItem));
        const LONG value = DatabaseOfMasterItem(tree, master);
        if (value >= 0) {
            values.push_back(static_cast<DWORD_PTR>(value));
            values.push_back(masterItems ? reinterpret_cast<DWORD_PTR>(master) : reinterpret_cast<DWORD_PTR>(viewItem));
        }
        return static_cast<int>(values.size());
    }
    for (HTREEITEM child = view.GetChildItem(viewItem); child; child = view.GetNextSiblingItem(child)) {
        const auto master = reinterpret_cast<HTREEITEM>(view.GetItemData(child));
        const auto mapped = m_treeMaps[tree].find(master);
        if (mapped == m_treeMaps[tree].end())
            continue;
        const DWORD_PTR value = mapped->second;
        // Without master items, trees of the same hierarchy count once. Three trees from two
        // hierarchies give 4 values here, but 6 with master items.
        if (!masterItems) {
            bool present = false;
            for (size_t i = 0; i < values.size(); i += 2)
                present = present || values[i] == value;
            if (present)
                continue;
        }
        values.push_back(value);
        values.push_back(masterItems ? reinterpret_cast<DWORD_PTR>(master) : 0);
    }
    return static_cast<int>(values.size());
}

// Succeeds only when the selection comes down to exactly one pair. A title item with a single tree
// under it qualifies as well and gives that tree's root folder.
int CDBManager::GetSelectedFolder(LONG* databaseId, LONG* folderId)
{
    if (!m_treeView || !m_treeView->GetSafeHwnd())
        return 0;
    const int tree = FolderTreeOfCategory(m_category);
    std::vector<DWORD_PTR> values;
    if (tree < 0 || FolderPath(*m_treeView, m_treeView->GetSelectedItem(), values, 1) != 2)
        return 0;
    // The pair holds the database's index; the caller gets the id from its record.
    const CRegisteredDB* record = Database(values[0] & 0xFFFF);
    if (!record)
        return 0;
    if (databaseId)
        *databaseId = record->id;
    if (folderId)
        *folderId = static_cast<LONG>(m_masterTrees[tree].GetItemData(reinterpret_cast<HTREEITEM>(values[1])));
    return 1;
}

// Answers the packed map value, the folder id and the kind passed in. Kinds outside 4 to 9 are
// looked up in the objects tree.
CDBManager::ViewFolder CDBManager::FolderOfViewItem(CTreeCtrl& view, HTREEITEM viewItem, int folderKind) const
{
    if (!viewItem)
        return {0, 0, folderKind};
    int tree = 0;
    if (folderKind == 4 || folderKind == 5)
        tree = 1;
    else if (folderKind == 6 || folderKind == 7)
        tree = 2;
    else if (folderKind == 8 || folderKind == 9)
        tree = 3;
    const CTreeCtrl& master = m_masterTrees[tree];
    auto item = reinterpret_cast<HTREEITEM>(view.GetItemData(viewItem));
    const LONG folderId = item ? static_cast<LONG>(master.GetItemData(item)) : 0;
    // Climbs to the nearest mapped ancestor, which is the root folder of its tree. If there is
    // none, the first value is -1.
    for (; item; item = master.GetParentItem(item))
        if (const auto mapped = m_treeMaps[tree].find(item); mapped != m_treeMaps[tree].end())
            return {static_cast<LONG>(mapped->second), folderId, folderKind};
    return {-1, folderId, folderKind};
}

HTREEITEM CDBManager::VisibleSubfolder(LONG folderId) const
{
    // Indexed by category; entry 0 is a filler that the range check below keeps from being used.
    static constexpr int kTreeOfCategory[] = {-1, 0, 1, 2, 3, 5};
    if (!m_treeView || !m_treeView->GetSafeHwnd() || m_category < 1 || m_category > 5)
        return nullptr;
    const CTreeCtrl& master = m_masterTrees[kTreeOfCategory[m_category]];
    const HTREEITEM selected = m_treeView->GetSelectedItem();
    if (!selected)
        return nullptr;
    // Looks at the direct children of the selected item only, not deeper. Children whose data is 0
    // have no master item and are passed over.
    for (HTREEITEM child = m_treeView->GetChildItem(selected); child; child = m_treeView->GetNextSiblingItem(child)) {
        const auto item = reinterpret_cast<HTREEITEM>(m_treeView->GetItemData(child));
        if (item && static_cast<LONG>(master.GetItemData(item)) == folderId)
            return child;
    }
    return nullptr;
}

int CDBManager::IsVisibleSubfolder(LONG folderId) const { return VisibleSubfolder(folderId) ? 1 : 0; }

int CDBManager::SelectVisibleSubfolder(LONG folderId)
{
    const HTREEITEM child = VisibleSubfolder(folderId);
    // `child` is found only when m_treeView exists, so the pointer needs no test of its own.
    return child && m_treeView->SelectItem(child) ? 1 : 0;
}

int CDBManager::IsTicked(CTreeCtrl& view, HTREEITEM item)
{
    // The state image number sits in bits 12 to 15, so a ticked item has 0x2000 there and the
    // shift gives 2.
    return item && (view.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == kTicked ? 1 : 0;
}

int CDBManager::ToggleTick(CTreeCtrl& view, HTREEITEM item)
{
    // Folders without children can't be ticked. Only this item's box changes; its subfolders keep
    // theirs.
    if (!item || !view.ItemHasChildren(item))
        return 0;
    const UINT next = IsTicked(view, item) ? kUnticked : kTicked;
    view.SetItemState(item, INDEXTOSTATEIMAGEMASK(next), TVIS_STATEIMAGEMASK);
    return 1;
}

// Prepares the tree filter for a ticked folder: either mode kTreeFilterAll, or mode 0 with the
// allowed item ids in m_allowedIds. An item that isn't ticked switches the filter off but leaves
// the collected ids for later.
void CDBManager::RefineByTreeFilter(CTreeCtrl& view, HTREEITEM item)
{
    if (!item || !IsTicked(view, item)) {
        m_treeFilterOn = false;
        return;
    }
    m_treeFilterOn = true;
    m_treeFilterMode = 0;
    // The ids are reused while the same view item is asked for. An empty set isn't trusted as a
    // result and is collected again.
    if (!m_allowedIds.empty() && m_allowedMarker == item)
        return;
    m_allowedIds.clear();
    m_allowedMarker = nullptr;
    std::vector<DWORD_PTR> values;
    const int count = FolderPath(view, item, values, 1);
    // Values come in pairs, so 3 or more means that at least two trees lie under the item.
    if (count >= 3) {
        m_treeFilterMode = kTreeFilterAll;
        return;
    }
    const int tree = FolderTreeOfCategory(m_category);
    if (count != 2 || tree < 0)
        return;
    const auto master = reinterpret_cast<HTREEITEM>(values[1]);
    // Collects the folder and all its subfolders from the master tree, so the result doesn't
    // depend on what the view shows.
    std::set<LONG> folders;
    const std::function<void(HTREEITEM)> collect = [&](HTREEITEM folder) {
        folders.insert(static_cast<LONG>(m_masterTrees[tree].GetItemData(folder)));
        for (HTREEITEM child = m_masterTrees[tree].GetChildItem(folder); child; child = m_masterTrees[tree].GetNextSiblingItem(child))
            collect(child);
    };
    collect(master);
    CComPtr<ICatHierarchy> hierarchy;
    hierarchy.Attach(HierarchyOf(values[0] & 0xFFFF, static_cast<int>(values[0] >> 16)));
    LONG* pairs = nullptr;
    LONG pairCount = 0;
    if (!hierarchy || FAILED(hierarchy->FolderItemIds(-1, kTreeWords[tree], &pairs, &pairCount)))
        return;
    // Each pair is an item id followed by its folder id. With folder 7 collected and 9 not, the
    // pairs (51, 7) and (52, 9) allow item 51 alone.
    for (LONG i = 0; i < pairCount; ++i)
        if (folders.count(pairs[2 * i + 1]))
            m_allowedIds.insert(pairs[2 * i]);
    CoTaskMemFree(pairs);
    // Set last, so that after an early return the marker is still null and the next call collects
    // again.
    m_allowedMarker = item;
}
