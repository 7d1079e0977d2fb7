// The manager's listing of a database folder into the explorer's list: subfolders, items, the
// write database's additions and changed copies, with pictures for the first rows only.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "com/CComPtr.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatHierarchy.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/ProgressReporter.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/CListBox.h"
#include "mfc/CListCtrl.h"
#include "win/WinHeap.h"

namespace {

// Fills a list control with the folders and items of catalogue databases. The public entry points
// turn a tree selection into a database, hierarchy position, folder and kind, and the List
// functions walk the matching hierarchy or query and append one entry per row. A Listing travels
// through them, carrying the list, the picture loader and the entries whose changed copies live in
// the write database. Those entries get their name and picture in a second pass, so
// ListRedirectedItems runs after the walk that collected them. FillFolderEntryList and
// MakeTextureEntry use the same walk for a plain list box and a single entry.
constexpr int kNameSize = 260;
constexpr unsigned kReadingText = 15002;  // "Lecture de la base de données..."


// One entry of a hierarchy walk; the picture only when asked for.
struct WalkEntry {
    // The name and picture are overwritten by each NextEntry call, so one WalkEntry serves a whole
    // walk and keeps its buffer between steps.
    LONG id = 0;
    std::vector<char> picture;
    char name[kNameSize] = {};
};

// Answers false both at the end of the walk and on an error, so callers simply stop and keep what
// they have listed so far.
bool NextEntry(ICatHierarchy* hierarchy, WalkEntry& entry, bool withPicture)
{
    // Without a picture the buffer and size pointers are null. The old bytes are cleared so that
    // an earlier entry's picture cannot be taken for this one's.
    if (!withPicture) {
        entry.picture.clear();
        return hierarchy->Next(&entry.id, nullptr, nullptr, entry.name, kNameSize) == S_OK;
    }
    // The previous step shrank the buffer to its own picture's size, so it is brought back to at
    // least 4096 bytes before the next read.
    if (entry.picture.size() < 4096)
        entry.picture.resize(4096);
    for (;;) {
        LONG size = static_cast<LONG>(entry.picture.size());
        const HRESULT next = hierarchy->Next(&entry.id, entry.picture.data(), &size, entry.name, kNameSize);
        // For a picture of 10000 bytes the first call offers 4096 and gets 10000 back in size; the
        // buffer grows and the call is repeated. Retrying only when the reported size exceeds the
        // buffer keeps the loop from spinning on the same answer.
        if (next == dao::kCatBufferTooSmall && size > static_cast<LONG>(entry.picture.size())) {
            entry.picture.resize(static_cast<size_t>(size));
            continue;
        }
        if (next != S_OK)
            return false;
        // Cut to the real length, so that picture.size() is the byte count and empty() means the
        // entry has no picture.
        entry.picture.resize(static_cast<size_t>(size));
        return true;
    }
}

// Folder kinds are even and the items inside have the next odd number: category 3 gives folder
// kind 6 and item kind 7. Categories without a case of their own fall back to kind 2.
int FolderKindOfCategory(int category)
{
    switch (category) {
    case 2: return 4;
    case 3: return 6;
    case 4: return 8;
    default: return 2;
    }
}

// The object type is the number used in redirects and in the objtype column of tblNewObj. The
// fallback 100 has no entry in ListNewObjectItems' table, so an unexpected folder kind adds no new
// objects.
int ObjectTypeOfFolderKind(int folderKind)
{
    switch (folderKind) {
    case 2: return 0;
    case 4: return 2;
    case 6: return 3;
    case 8: return 4;
    default: return 100;
    }
}

}  // namespace

// What one listing fills: the list, its loader, and the entries redirected to changed copies.
struct CDBManager::Listing {
    CListCtrl& list;
    VisiblePreviewLoader& loader;
    // Borrowed pointers: the list rows own these entries. Each waits here until
    // ListRedirectedItems gives it the name and picture of its changed copy.
    std::vector<CMdbExplItem*> redirected;

    // Counts the rows of the whole list, not of one folder, so several folders listed in a row
    // share one allowance of early pictures.
    bool WantsPicture() const { return list.GetItemCount() < kPicturesWhileListing; }
    // Appends an item of a walk with the walk's name and, while the list is short, its picture;
    // answers the row, or -1 (the item is then deleted).
    int AppendNamed(CMdbExplItem* item, const WalkEntry& entry)
    {
        // Decided before the row is added, because Append raises the item count. For the last row
        // within the allowance, asking again afterwards would answer false and the row would not
        // be marked.
        const bool withPicture = WantsPicture();
        item->SetName(entry.name);
        if (withPicture && !entry.picture.empty())
            item->SetPictureBytes(entry.picture.data(), static_cast<int32_t>(entry.picture.size()));
        const int row = Append(item);
        // Marked even when the entry turned out to have no picture, since the walk has already
        // looked for one.
        if (row >= 0 && withPicture)
            loader.MarkLoaded(row);
        return row;
    }
    // Appends the entry as the list's last row; the row owns it.
    int Append(CMdbExplItem* entry)
    {
        LVITEMA row{};
        row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        row.iItem = list.GetItemCount();
        // Held in a local so that the text pointer stays valid until InsertItem has returned.
        const std::string name = entry->GetDisplayName();
        row.pszText = const_cast<char*>(name.c_str());
        row.iImage = 0;
        row.lParam = reinterpret_cast<LPARAM>(entry);
        // The returned index is used rather than the requested one, because a sorting list may
        // place the row elsewhere.
        const int index = list.InsertItem(&row);
        if (index < 0)
            delete entry;
        return index;
    }
};

// Category 5 and the root of the kind 8 tree bypass folders and list whole tables. Otherwise the
// view item is resolved into pairs of database value and view folder, since one view item can
// stand for folders in several databases.
void CDBManager::FillFolderList(CTreeCtrl& view, HTREEITEM viewItem, CListCtrl& list, VisiblePreviewLoader& loader)
{
    if (!viewItem)
        return;
    Listing listing{list, loader, {}};
    loader.SetManager(this);
    const int folderKind = FolderKindOfCategory(m_category);
    if (m_category == 5) {
        ListTableItems(listing, 11, "GRP");
        ListTableItems(listing, 13, "VAR");
        return;
    }
    if (folderKind == 8 && viewItem == view.GetRootItem()) {
        ListTableItems(listing, 9, "ANI");
        return;
    }
    // Filled with pairs: the even entries hold a database value, the odd ones a view item. The
    // loops test pair + 1 so that a lone last value is not read as a pair.
    std::vector<DWORD_PTR> values;
    FolderPath(view, viewItem, values, m_treeFilterOn ? 1 : 0);
    if (m_treeFilterOn) {
        // Under the tree filter the folders do not matter: every allowed item of each database.
        std::set<size_t> listed;
        for (size_t pair = 0; pair + 1 < values.size(); pair += 2) {
            // The low word is the database index and the high word the hierarchy position:
            // 0x00020003 means database 3, position 2.
            const size_t databaseIndex = values[pair] & 0xFFFF;
            // The same database can occur in several pairs; the set lets it be listed only once,
            // or its items would appear again for each pair.
            if (listed.insert(databaseIndex).second)
                ListAllOfKind(listing, databaseIndex, folderKind + 1);
        }
        return;
    }
    for (size_t pair = 0; pair + 1 < values.size(); pair += 2) {
        // A category's top item stands for the root folders of each of its databases: the pair
        // names the database, whose folder 0 is listed (not the first database's, once per pair).
        const auto viewFolder = reinterpret_cast<HTREEITEM>(values[pair + 1]);
        const ViewFolder folder = viewFolder ? FolderOfViewItem(view, viewFolder, folderKind)
                                             : ViewFolder{static_cast<LONG>(values[pair]), 0, folderKind};
        // A negative value names no database. It must be dropped before the mask below, which
        // would turn it into an index that looks valid.
        if (folder.database < 0)
            continue;
        ListDatabaseFolder(listing, static_cast<size_t>(folder.database & 0xFFFF), folder.database, folder.folderId,
                           folder.folderKind);
    }
}

// Lists one known folder without going through a view tree; the caller supplies the position and
// index that FillFolderList would read from its pairs.
void CDBManager::FillDatabaseFolderList(size_t databaseIndex, int position, LONG folderId, int folderKind,
                                        CListCtrl& list, VisiblePreviewLoader& loader)
{
    Listing listing{list, loader, {}};
    loader.SetManager(this);
    // Packs both numbers the way ListDatabaseFolder unpacks them: position 2 and index 3 give
    // 0x00020003. The index has to fit in 16 bits, or it would spill into the position.
    const LONG indexValue = static_cast<LONG>(static_cast<DWORD>(position) << 16 | static_cast<DWORD>(databaseIndex));
    ListDatabaseFolder(listing, databaseIndex, indexValue, folderId, folderKind);
}

// Position 0 is the database's own hierarchy, which supplies subfolders and items together. Any
// other position is an extension's hierarchy, where the two come from different sources. Answers
// the number of rows added.
int CDBManager::ListDatabaseFolder(Listing& listing, size_t databaseIndex, LONG indexValue, LONG folderId,
                                   int folderKind)
{
    const int position = static_cast<int>(indexValue >> 16);
    CComPtr<ICatHierarchy> hierarchy;
    // Attach takes over the reference HierarchyOf hands out without adding another, so the
    // pointer's destructor balances it.
    hierarchy.Attach(HierarchyOf(databaseIndex, position));
    CRegisteredDB* record = Database(databaseIndex);
    if (!hierarchy || !record)
        return 0;
    static constexpr int kAllKinds[] = {2, 4, 6, 8};
    static constexpr const char* kWords[] = {"HVO", "BMP", "MAT", "ANI"};
    int count = 0;
    if (position == 0) {
        // Kind 1 stands for all four kinds at once: their subfolders are listed one kind after the
        // other, and no items.
        if (folderKind == 1) {
            for (int i = 0; i < 4; ++i)
                count += ListFolderContents(listing, record->database, hierarchy, kWords[i], indexValue, 0, kAllKinds[i], 1,
                                            nullptr);
            return count;
        }
        // Kinds 2, 4, 6 and 8 give indexes 0 to 3, so kind 6 picks MAT. The mask keeps any other
        // kind inside the array. The parts argument is a bit set: 1 for subfolders, 2 for items, 3
        // for both.
        const char* word = kWords[(folderKind / 2 - 1) & 3];
        return ListFolderContents(listing, record->database, hierarchy, word, indexValue, folderId, folderKind, 3,
                                  nullptr);
    }
    // An extension hierarchy names the folders; the items come from the database's own tables.
    if (folderKind == 1) {
        for (int i = 0; i < 4; ++i)
            count += ListFolderContents(listing, record->database, hierarchy, kWords[i], indexValue, folderId, kAllKinds[i],
                                        1, nullptr);
        return count;
    }
    const char* word = kWords[(folderKind / 2 - 1) & 3];
    count += ListFolderContents(listing, record->database, hierarchy, word, indexValue, folderId, folderKind, 1, nullptr);
    LONG* pairs = nullptr;
    LONG pairCount = 0;
    // The array holds two numbers per item, and only the first, the object id, is needed here.
    if (SUCCEEDED(hierarchy->FolderItemIds(folderId, word, &pairs, &pairCount)) && pairs && pairCount > 0) {
        std::vector<LONG> ids;
        for (LONG i = 0; i < pairCount; ++i)
            ids.push_back(pairs[2 * i]);
        CComPtr<ICatHierarchy> own;
        own.Attach(HierarchyOf(databaseIndex, 0));
        // The ids are looked up in the database's own hierarchy, but indexValue stays the
        // extension's, so the entries still carry the position they were listed under.
        if (own)
            count += ListFolderContents(listing, record->database, own, word, indexValue, folderId, folderKind, 2, &ids);
    }
    // The array is COM task memory that belongs to the caller. It is freed on the failure path
    // too, where the pointer may still be null, which CoTaskMemFree accepts.
    CoTaskMemFree(pairs);
    return count;
}

// The order is subfolders, the folder's own items, the redirected ones' second pass, then the
// write database's new objects. With ids given, the items are exactly those ids and folderId no
// longer selects them.
int CDBManager::ListFolderContents(Listing& listing, ICatDatabase* database, ICatHierarchy* hierarchy, const char* word,
                                   LONG indexValue, LONG folderId, int folderKind, int parts,
                                   const std::vector<LONG>* ids)
{
    LONG databaseId = 0;
    if (!database || FAILED(database->GetId(&databaseId)))
        return 0;
    const int objectType = ObjectTypeOfFolderKind(folderKind);
    int added = 0;
    WalkEntry entry;
    if ((parts & 1) && SUCCEEDED(hierarchy->ListSubfolders(folderId, word))) {
        while (NextEntry(hierarchy, entry, true)) {
            // Hidden subfolders are dropped only while the filter is enabled and is the default
            // one.
            if (m_filterEnabled && m_defaultFilter && !IsVisibleSubfolder(entry.id))
                continue;
            auto* folder = new CMdbExplItem(database, databaseId, indexValue, entry.id, folderKind, 0);
            folder->SetName(entry.name);
            if (listing.Append(folder) >= 0)
                ++added;
        }
    }
    if (parts & 2) {
        const HRESULT walk = ids ? hierarchy->ListIds(ids->data(), static_cast<LONG>(ids->size()), word)
                                 : hierarchy->ListItems(folderId, word);
        if (SUCCEEDED(walk)) {
            // A long folder shows its progress to the host, over the items the folder holds.
            LONG expected = ids ? static_cast<LONG>(ids->size()) : 0;
            // The total only feeds the progress display. With ids it is their number; otherwise it
            // is counted with a query on the kind's hierarchy table.
            if (!ids) {
                char count[160];
                std::snprintf(count, sizeof count, "SELECT COUNT (*) FROM tblHier%s WHERE HierID=%d;", word,
                              static_cast<int>(folderId));
                expected = QueryFirstLong(count, database);
            }
            ProgressReporter progress;
            progress.Begin(kReadingText, 0, expected);
            // Asked once before the walk, so that an inactive filter costs nothing per item.
            const bool filtered = FilterTakesPart(folderKind + 1);
            // Pictures are read in the walk only while the list is short; the loader reads the rest.
            while (NextEntry(hierarchy, entry, listing.WantsPicture())) {
                // Stepped before the filter test, because the expected total also includes the
                // items the filter will drop.
                progress.StepNext();
                if (filtered && !PassesActiveFilter(databaseId, entry.id, folderKind + 1))
                    continue;
                auto* item = new CMdbExplItem(database, databaseId, indexValue, entry.id, folderKind + 1, kEntryHasPicture);
                if (FindRedirect(databaseId, entry.id, objectType)) {
                    // Named and pictured by its changed copy once the folder's own items are in.
                    item->SetFlags(item->Flags() | kEntryRedirected);
                    listing.redirected.push_back(item);
                    const bool withPicture = listing.WantsPicture();
                    const int row = listing.Append(item);
                    if (row >= 0 && withPicture)
                        listing.loader.MarkLoaded(row);
                    added += row >= 0 ? 1 : 0;
                    continue;
                }
                if (listing.AppendNamed(item, entry) >= 0)
                    ++added;
            }
            progress.End(true);
        }
        // Has to follow the walk: the second pass finds its rows in the list by entry pointer, so
        // they must already be there.
        ListRedirectedItems(listing, word);
        // Folder 0 must not get through, because ListNewObjectItems takes 0 to mean every folder
        // and would put the new objects of the whole database into the root.
        if (folderId != 0)
            added += ListNewObjectItems(listing, databaseId, folderId, objectType);
    }
    return added;
}

// Walks the changed copies in the write database and carries each copy's name and picture back to
// the entries that point to it. Entries whose copy isn't found keep the state they were appended
// in.
void CDBManager::ListRedirectedItems(Listing& listing, const char* word)
{
    if (listing.redirected.empty() || !m_writeDatabase)
        return;
    // Several entries may share one copy: if items 7 and 9 both lead to copy 40, byCopy[40] holds
    // both and one walk step updates the two.
    std::map<LONG, std::vector<CMdbExplItem*>> byCopy;
    std::vector<LONG> copies;
    for (CMdbExplItem* item : listing.redirected) {
        const DBItemId id = item->ItemId();
        const LONG copy = FindRedirect(id.databaseId, id.objectId, id.objectType);
        if (!copy)
            continue;
        copies.push_back(copy);
        byCopy[copy].push_back(item);
    }
    // Emptied before the possible early return below, so that the next folder of the same listing
    // doesn't handle these entries again.
    listing.redirected.clear();
    CComPtr<ICatHierarchy> hierarchy;
    if (copies.empty() || FAILED(m_writeDatabase->GetHierarchy(&hierarchy)) || !hierarchy ||
        FAILED(hierarchy->ListIds(copies.data(), static_cast<LONG>(copies.size()), word)))
        return;
    WalkEntry entry;
    // Pictures are read for every copy here, whatever the length of the list.
    while (NextEntry(hierarchy, entry, true)) {
        const auto found = byCopy.find(entry.id);
        if (found == byCopy.end())
            continue;
        for (CMdbExplItem* item : found->second) {
            item->SetName(entry.name);
            if (!entry.picture.empty())
                item->SetPictureBytes(entry.picture.data(), static_cast<int32_t>(entry.picture.size()));
            // The row was labelled before the copy's name was known.
            LVFINDINFOA find{};
            // The row is searched by its entry pointer, since the redirected list keeps no row
            // numbers.
            find.flags = LVFI_PARAM;
            find.lParam = reinterpret_cast<LPARAM>(item);
            const int row = listing.list.FindItem(&find);
            if (row >= 0)
                listing.list.SetItemText(row, 0, entry.name);
        }
    }
}

// Lists the objects recorded in tblNewObj as added to a folder of the given database. Their data
// lives in the write database, so the ids are collected first and then walked in that database's
// hierarchy. Folder 0 asks for the additions to all folders.
int CDBManager::ListNewObjectItems(Listing& listing, LONG databaseId, LONG folderId, int objectType)
{
    // Maps the object type to its table word and item kind; type 2, for example, is read as BMP
    // and listed as kind 5.
    static const std::map<int, std::pair<const char*, int>> kWordAndKind = {
        {0, {"HVO", 3}}, {2, {"BMP", 5}}, {3, {"MAT", 7}}, {4, {"ANI", 9}}};
    const auto wordAndKind = kWordAndKind.find(objectType);
    if (!m_writeDatabase || wordAndKind == kWordAndKind.end())
        return 0;
    const bool filtered = FilterTakesPart(wordAndKind->second.second);
    char sql[200];
    if (folderId != 0)
        std::snprintf(sql, sizeof sql, "SELECT objID FROM tblNewObj WHERE dbID=%d AND hierid=%d AND objtype=%d;",
                      static_cast<int>(databaseId), static_cast<int>(folderId), objectType);
    else
        std::snprintf(sql, sizeof sql, "SELECT objID FROM tblNewObj WHERE dbID=%d AND hierid>0 AND objtype=%d;",
                      static_cast<int>(databaseId), objectType);
    std::vector<LONG> ids;
    {
        CComPtr<ICatRecordset> rows;
        if (FAILED(m_writeDatabase->Execute(sql, &rows, 3)) || !rows)
            return 0;
        LONG position = -1;
        // The walk ends on any result but S_OK or on a negative position, so an empty result runs
        // the body zero times.
        for (HRESULT moved = rows->MoveFirst(&position); moved == S_OK && position >= 0;
             moved = rows->MoveNext(&position)) {
            LONG id = 0;
            if (ReadLongValue(rows, 1, position, id))
                ids.push_back(id);
        }
    }
    CComPtr<ICatHierarchy> hierarchy;
    // With no ids there is nothing to walk, and the test comes first so that ListIds is not called
    // with an empty list.
    if (ids.empty() || FAILED(m_writeDatabase->GetHierarchy(&hierarchy)) || !hierarchy ||
        FAILED(hierarchy->ListIds(ids.data(), static_cast<LONG>(ids.size()), wordAndKind->second.first)))
        return 0;
    int added = 0;
    WalkEntry entry;
    while (NextEntry(hierarchy, entry, listing.WantsPicture())) {
        // Filtered under the write database's id, because the new object's own id belongs to that
        // database and not to the one it was added to.
        if (filtered && !PassesActiveFilter(m_writeDatabaseId, entry.id, wordAndKind->second.second))
            continue;
        // The context is -1 instead of a database index, because the write database is not
        // addressed through the registered list.
        auto* item = new CMdbExplItem(m_writeDatabase, m_writeDatabaseId, -1, entry.id, wordAndKind->second.second,
                                      kEntryHasPicture | kEntryOfWriteDatabase);
        if (listing.AppendNamed(item, entry) >= 0)
            ++added;
    }
    return added;
}

// Lists a whole table from the write database and then from each registered database, ignoring
// folders. Databases without the table are passed over.
void CDBManager::ListTableItems(Listing& listing, int listKind, const char* word)
{
    const std::string table = std::string("tbl") + word;
    const bool filtered = FilterTakesPart(listKind);
    auto listOne = [&](ICatDatabase* database, int32_t context, uint32_t flags) {
        LONG databaseId = 0;
        CComPtr<ICatHierarchy> hierarchy;
        // Cheap conditions come first: a null database ends the test before any call is made on
        // it, which also covers a session with no write database.
        if (!database || !TableExists(database, table.c_str()) || FAILED(database->GetId(&databaseId)) ||
            FAILED(database->GetHierarchy(&hierarchy)) || !hierarchy || FAILED(hierarchy->ListItems(-1, word)))
            return;
        WalkEntry entry;
        while (NextEntry(hierarchy, entry, listing.WantsPicture())) {
            if (filtered && !PassesActiveFilter(databaseId, entry.id, listKind))
                continue;
            listing.AppendNamed(new CMdbExplItem(database, databaseId, context, entry.id, listKind, flags), entry);
        }
    };
    // Runs first, so the write database's own entries stand ahead of those from the registered
    // databases.
    listOne(m_writeDatabase, -1, kEntryHasPicture | kEntryOfWriteDatabase);
    for (size_t index = 0; index < m_databases.size(); ++index)
        listOne(m_databases[index]->database, static_cast<int32_t>(index), kEntryHasPicture);
}

// Reads the items with one query per kind instead of a hierarchy walk, keeping only the ids the
// tree filter allows. The later passes then treat redirected and new objects as a folder listing
// does.
void CDBManager::ListAllOfKind(Listing& listing, size_t databaseIndex, int listKind)
{
    // The query of the kind (numbered as the dialect's texts) and the columns it is read by:
    // ID, name and picture first.
    int text = 0;
    std::vector<const char*> columns;
    switch (listKind) {
    case 3:
        text = 7;  // ID, name, Pix, PixLen in this order already
        break;
    case 5:
        text = 8;
        // The bound order fixes the column numbers used below: 1 is the id, 2 the name, 3 the
        // picture, 4 its byte count, and 5 to 7 the colour.
        columns = {"ID", m_language.c_str(), "BLOB", "blobSize", "col_r", "col_g", "col_b", "cx", "cy"};
        break;
    case 7:
    case 9:
        text = listKind == 7 ? 9 : 10;
        // Only three columns are bound for these kinds, which is why the byte count in column 4 is
        // not read for them.
        columns = {"ID", m_language.c_str(), "BMP"};
        break;
    default:
        return;
    }
    CRegisteredDB* record = Database(databaseIndex);
    ICatDatabase* database = record ? record->database : nullptr;
    LONG databaseId = 0;
    if (!database || FAILED(database->GetId(&databaseId)))
        return;
    const std::string format = SelectSqlText(database, text);
    if (format.empty())
        return;
    char sql[512];
    // The dialect's text is itself a printf format, and the language column's name is its
    // argument.
    std::snprintf(sql, sizeof sql, format.c_str(), m_language.c_str());
    CComPtr<ICatRecordset> rows;
    if (FAILED(database->Execute(sql, &rows, 1)) || !rows ||
        (!columns.empty() && FAILED(rows->Bind(columns.data(), static_cast<LONG>(columns.size())))))
        return;
    const int objectType = ObjectTypeOfListKind(listKind);
    ProgressReporter progress;
    progress.Begin(kReadingText, 0, static_cast<int32_t>(m_allowedIds.size()));
    // Painting is off while rows are added. No path between here and the end returns early; a new
    // one would have to turn it on again.
    listing.list.SendMessage(WM_SETREDRAW, FALSE);
    const bool filtered = FilterTakesPart(listKind);
    LONG position = -1;
    for (HRESULT moved = rows->MoveFirst(&position); moved == S_OK && position >= 0; moved = rows->MoveNext(&position)) {
        LONG id = 0;
        if (!ReadLongValue(rows, 1, position, id) || (m_treeFilterMode != kTreeFilterAll && !m_allowedIds.count(id)))
            continue;
        // Stepped only for rows that pass the id test, because the progress total is the number of
        // allowed ids.
        progress.StepNext();
        if (filtered && !PassesActiveFilter(databaseId, id, listKind))
            continue;
        std::string name;
        // An unreadable name does not drop the item; it gets a placeholder so that it can still be
        // seen and chosen.
        if (!ReadTextValue(rows, 2, position, name))
            name = "??";
        auto* item = new CMdbExplItem(database, databaseId, static_cast<int32_t>(databaseIndex), id, listKind,
                                      kEntryHasPicture);
        item->SetName(name);
        const bool withPicture = listing.WantsPicture();
        // The stored picture is not read for a redirected item, since its changed copy supplies
        // one in the second pass.
        if (FindRedirect(databaseId, id, objectType)) {
            item->SetFlags(item->Flags() | kEntryRedirected);
            listing.redirected.push_back(item);
        } else if (withPicture) {
            // The byte count of the stored picture; a texture also has its colour, which is its
            // picture when it stores no pixels (its size, cx and cy, plays no part in a picture).
            LONG byteCount = -1;
            if (listKind != 7 && listKind != 9 && !ReadLongValue(rows, 4, position, byteCount))
                byteCount = -1;
            COLORREF colour = 0;
            LONG red = 0, green = 0, blue = 0;
            // The colour is set only when all three parts can be read, and otherwise stays 0. Each
            // part is cut to its low byte, so 300 would become 44.
            if (listKind == 5 && ReadLongValue(rows, 5, position, red) && ReadLongValue(rows, 6, position, green) &&
                ReadLongValue(rows, 7, position, blue))
                colour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
            LONG size = 0;
            void* bytes = ReadBlobToHeap(rows, 3, position, &size);
            // Called even without bytes, because a texture may have nothing but its colour to
            // show.
            if (listKind == 5)
                item->SetTexturePicture(colour, bytes, bytes ? size : 0, byteCount);
            else if (bytes)
                item->SetPictureBytes(bytes, size);
            // ReadBlobToHeap allocates from the process heap, so each block is given back within
            // the same row.
            if (bytes)
                HeapFree(GetProcessHeap(), 0, bytes);
        }
        const int row = listing.Append(item);
        if (row >= 0 && withPicture)
            listing.loader.MarkLoaded(row);
    }
    // The recordset is let go before the second pass and the new objects open their own reads.
    rows.Release();
    progress.End(true);
    ListRedirectedItems(listing, WordOfListKind(listKind));
    // Folder 0 requests the new objects of all folders, in line with a listing that ignores
    // folders.
    ListNewObjectItems(listing, databaseId, 0, objectType);
    listing.list.SendMessage(WM_SETREDRAW, TRUE);
}

// Writes names with their ids into a list box instead of making entries. Answers the number of
// lines added, and 0 also when the folder can't be read.
int CDBManager::FillFolderEntryList(CListBox& box, int tree, HTREEITEM masterItem, const char* word)
{
    if (!word)
        return 0;
    const bool groups = std::strcmp(word, "GRP") == 0;
    ICatDatabase* database = nullptr;
    LONG databaseId = 0;
    LONG folder = -1;
    std::vector<LONG> ids;
    bool byIds = false;
    if (groups) {
        // The groups a person made live in the write database, in no folder.
        database = m_writeDatabase;
        databaseId = m_writeDatabaseId;
    } else {
        const LONG value = DatabaseOfMasterItem(tree, masterItem);
        // A negative value means the tree item belongs to no database. Otherwise the low word is
        // the database index and the high word the hierarchy position.
        CRegisteredDB* record = value >= 0 ? Database(static_cast<size_t>(value & 0xFFFF)) : nullptr;
        if (!record || !record->database)
            return 0;
        database = record->database;
        databaseId = record->id;
        folder = static_cast<LONG>(m_masterTrees[tree].GetItemData(masterItem));
        const int position = static_cast<int>(value >> 16);
        if (position != 0) {
            // An extension names the folder's items; they are read from the database's own tables.
            byIds = true;
            CComPtr<ICatHierarchy> extension;
            extension.Attach(HierarchyOf(static_cast<size_t>(value & 0xFFFF), position));
            LONG* pairs = nullptr;
            LONG pairCount = 0;
            if (extension && SUCCEEDED(extension->FolderItemIds(folder, word, &pairs, &pairCount)))
                for (LONG i = 0; i < pairCount; ++i)
                    ids.push_back(pairs[2 * i]);
            CoTaskMemFree(pairs);
            // An extension folder without items ends here, before a walk over an empty id list.
            if (ids.empty())
                return 0;
        }
    }
    CComPtr<ICatHierarchy> hierarchy;
    if (!database || FAILED(database->GetHierarchy(&hierarchy)) || !hierarchy)
        return 0;
    const HRESULT walk = byIds ? hierarchy->ListIds(ids.data(), static_cast<LONG>(ids.size()), word)
                               : hierarchy->ListItems(folder, word);
    if (FAILED(walk))
        return 0;
    int added = 0;
    WalkEntry entry;
    while (NextEntry(hierarchy, entry, false)) {
        // Large enough for the longest line: 259 characters of name, a tab, two numbers of up to
        // 11 characters, a comma and the closing zero make 284 of the 292 bytes.
        char line[kNameSize + 32];
        // The part after the tab identifies the item; object 345 of database 12 ends in "12,345".
        std::snprintf(line, sizeof line, "%s\t%d,%d", entry.name, static_cast<int>(databaseId), static_cast<int>(entry.id));
        // AddString answers a negative value on failure, and such a line is not counted.
        if (box.AddString(line) >= 0)
            ++added;
    }
    return added;
}

// Makes a free-standing entry for the texture a key names. The caller owns the result. Null comes
// back for a missing or unreadable key, an unknown database or an object the hierarchy does not
// return.
CMdbExplItem* CDBManager::MakeTextureEntry(const char* key)
{
    int32_t databaseId = 0, objectId = 0;
    if (!key || !ParseTextureKey(key, databaseId, objectId))
        return nullptr;
    ICatDatabase* database = nullptr;
    int32_t context = -1;
    uint32_t flags = kEntryHasPicture | kEntryLoadedTexture;
    // The write database is tried first, and its entries keep the context -1.
    if (m_writeDatabase && m_writeDatabaseId == databaseId) {
        database = m_writeDatabase;
        flags |= kEntryOfWriteDatabase;
    } else {
        // The search does not stop at a match, so if two registered databases share the id, the
        // last one is used.
        for (size_t index = 0; index < m_databases.size(); ++index)
            if (m_databases[index]->id == databaseId && m_databases[index]->database) {
                database = m_databases[index]->database;
                context = static_cast<int32_t>(index);
            }
    }
    CComPtr<ICatHierarchy> hierarchy;
    const LONG id = objectId;
    if (!database || FAILED(database->GetHierarchy(&hierarchy)) || !hierarchy || FAILED(hierarchy->ListIds(&id, 1, "BMP")))
        return nullptr;
    WalkEntry entry;
    // A walk over one id yields at most the entry wanted, so a single step decides whether the
    // texture exists.
    if (!NextEntry(hierarchy, entry, true))
        return nullptr;
    auto* item = new CMdbExplItem(database, databaseId, context, objectId, 5, flags);
    item->SetName(entry.name);
    if (!entry.picture.empty())
        item->SetPictureBytes(entry.picture.data(), static_cast<int32_t>(entry.picture.size()));
    return item;
}
