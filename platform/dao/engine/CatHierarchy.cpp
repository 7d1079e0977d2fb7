/*
 * Reads the folder trees of a catalogue and the items filed in them. A short word picks a row of
 * kItemSources, from which the table and column names of each query are built. SelectCategory sets
 * the tree that the folder calls GetTreeCount, GetTree and GetChildren work on; the List calls
 * take a word of their own and fill one shared walk, which Next hands out entry by entry.
 * BeginFilter keeps a copy of one category's filing pairs, and FolderItemIds answers from it until
 * EndFilter.
 */
#include "CatHierarchy.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "EngineSettings.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/SqlConnection.h"
#include "dao/SqlSnapshot.h"
#include "win/WinText.h"

namespace vqdb {

namespace {

// The item table and picture column behind a word, and the word of its folder tables: "HVG"
// names the groups tree, "GRP" the group items (filed in that tree), "VAR" the variants, which
// have no folders.
struct ItemSource {
    const char* word;
    const char* table;
    const char* picture;
    const char* folders;  // tblHier<folders>, tblHier<folders>Def; empty: no folders
};
// The words must stay in the case that FoldCase produces, because SourceOf compares them exactly.
constexpr ItemSource kItemSources[] = {
    {"HVO", "HVO", "Pix", "HVO"}, {"BMP", "BMP", "BLOB", "BMP"}, {"MAT", "MAT", "BMP", "MAT"},
    {"ANI", "ANI", "BMP", "ANI"}, {"HVG", "GRP", "BMP", "HVG"},  {"GRP", "GRP", "BMP", "HVG"},
    {"VAR", "VAR", "BMP", ""},
};

const ItemSource* SourceOf(const std::string& word)
{
    for (const ItemSource& source : kItemSources)
        if (word == source.word)
            return &source;
    return nullptr;
}

// The source of an item word, any case; null for words the engine does not know.
const ItemSource* ItemSourceOf(const char* word) { return SourceOf(win::FoldCase(word)); }

// NULL and numbers become an empty string, so an item without a row in the names table gets an
// empty name.
std::string TextOf(const dao::SqlValue& value)
{
    return value.kind == dao::SqlValue::Kind::Text || value.kind == dao::SqlValue::Kind::Blob ? value.bytes : std::string();
}

}  // namespace

// Sets folded to the word of the folder tables: "GRP" gives "HVG". False covers both an unknown
// word and one without folders such as "VAR"; folded is empty then.
bool CategoryTables(const std::string& word, std::string& folded)
{
    const ItemSource* source = SourceOf(win::FoldCase(word));
    folded = source ? source->folders : "";
    return !folded.empty();
}

// Returns null when the object cannot be made; otherwise the caller owns the reference. The shared
// connection keeps the database usable after its CatDatabase is closed.
CatHierarchy* CatHierarchy::Make(std::shared_ptr<dao::SqlConnection> connection)
{
    CatHierarchy* hierarchy = com::NewObject<CatHierarchy>();
    if (hierarchy)
        hierarchy->m_connection = std::move(connection);
    return hierarchy;
}

// Must succeed once before the folder calls, which return E_UNEXPECTED without a category. A
// refused word leaves the earlier choice in place.
HRESULT CatHierarchy::SelectCategory(const char* word)
{
    if (!word)
        return E_POINTER;
    std::string folded;
    if (!CategoryTables(word, folded))
        return E_INVALIDARG;
    m_word = folded;
    return S_OK;
}

// Loads the whole folder table in ID order, which gives roots and children their order later.
// False means no category or a failed query; callers look at m_word to tell which.
bool CatHierarchy::ReadFolders(std::vector<Folder>& folders) const
{
    folders.clear();
    if (m_word.empty())
        return false;
    dao::SqlSnapshot rows;
    if (!m_connection->Select("SELECT ID, ParentID, " + LanguageColumn() + " FROM tblHier" + m_word + "Def ORDER BY ID", rows))
        return false;
    for (size_t r = 0; r < rows.RowCount(); ++r)
        folders.push_back({static_cast<LONG>(rows.Value(r, 0).integer), static_cast<LONG>(rows.Value(r, 1).integer),
                           TextOf(rows.Value(r, 2))});
    return true;
}

// Expects a valid count, which the callers check. With null entries it reports the number alone;
// with too few, say room for 3 of 5, it writes no entry, sets count to 5 and returns
// kCatBufferTooSmall.
HRESULT CatHierarchy::Deliver(const std::vector<Folder>& folders, CatFolderEntry* entries, LONG* count) const
{
    const LONG wanted = static_cast<LONG>(folders.size());
    if (entries) {
        if (*count < wanted) {
            *count = wanted;
            return dao::kCatBufferTooSmall;
        }
        for (LONG i = 0; i < wanted; ++i) {
            entries[i].id = folders[i].id;
            entries[i].parentId = folders[i].parentId;
            // Long names are shortened to fit instead of failing the call. The cut respects UTF-8
            // characters, and one byte is left for the terminator.
            const std::string name = folders[i].name.substr(0, win::Utf8CutLength(folders[i].name, sizeof entries[i].name - 1));
            CopyText(name, entries[i].name, sizeof entries[i].name);
        }
    }
    *count = wanted;
    return S_OK;
}

HRESULT CatHierarchy::GetTreeCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    std::vector<Folder> folders;
    if (!ReadFolders(folders))
        return m_word.empty() ? E_UNEXPECTED : dao::kCatSqlFailed;
    *count = static_cast<LONG>(std::count_if(folders.begin(), folders.end(), [](const Folder& f) { return f.parentId == 0; }));
    return S_OK;
}

// The index counts the roots, the folders with parent 0, in ID order. Given folders 1 (parent 0),
// 2 (1), 3 (0), 4 (1) and 5 (2), index 0 delivers 1, 2, 5, 4 and index 1 delivers 3.
HRESULT CatHierarchy::GetTree(LONG index, CatFolderEntry* entries, LONG* count)
{
    if (!count)
        return E_POINTER;
    std::vector<Folder> folders;
    if (!ReadFolders(folders))
        return m_word.empty() ? E_UNEXPECTED : dao::kCatSqlFailed;
    // These point into folders, which must not change until the walk is done.
    std::vector<const Folder*> roots;
    for (const Folder& folder : folders)
        if (folder.parentId == 0)
            roots.push_back(&folder);
    if (index < 0 || index >= static_cast<LONG>(roots.size()))
        return E_INVALIDARG;
    std::vector<Folder> tree;
    // Depth first; a folder met twice (a cycle in ParentID) is not followed again.
    std::vector<LONG> seen;
    std::function<void(const Folder&)> visit = [&](const Folder& folder) {
        if (std::find(seen.begin(), seen.end(), folder.id) != seen.end())
            return;
        seen.push_back(folder.id);
        tree.push_back(folder);
        for (const Folder& child : folders)
            if (child.parentId == folder.id && child.id != folder.id)
                visit(child);
    };
    visit(*roots[static_cast<size_t>(index)]);
    return Deliver(tree, entries, count);
}

// Goes one level down, unlike GetTree. A folder that is its own parent is not listed as its own
// child, and an unknown folder id yields a count of 0.
HRESULT CatHierarchy::GetChildren(LONG folderId, CatFolderEntry* entries, LONG* count)
{
    if (!count)
        return E_POINTER;
    std::vector<Folder> folders;
    if (!ReadFolders(folders))
        return m_word.empty() ? E_UNEXPECTED : dao::kCatSqlFailed;
    std::vector<Folder> children;
    for (const Folder& folder : folders)
        if (folder.parentId == folderId && folder.id != folderId)
            children.push_back(folder);
    return Deliver(children, entries, count);
}

// Replaces the walk with the items of one folder, in ID order. The word is independent of the one
// given to SelectCategory.
HRESULT CatHierarchy::ListItems(LONG folderId, const char* word)
{
    if (!word)
        return E_POINTER;
    const ItemSource* source = ItemSourceOf(word);
    if (!source)
        return E_INVALIDARG;
    // The old walk is dropped before the query, so after a failed query Next finds nothing instead
    // of stale entries.
    m_walk.clear();
    m_next = 0;
    // Folder -1 stands for every item of the word's table, filed or not.
    const bool everyItem = folderId == -1;
    // A word without folder tables has nothing filed: the walk stays empty and the call succeeds.
    if (!everyItem && !*source->folders)
        return S_OK;
    const std::string table = std::string("tbl") + source->table;
    const std::string names = std::string("tblLogNames") + source->table;
    const std::string filed = std::string("tblHier") + source->folders;
    // For "HVG" and folder 5 the query reads tblGRP.ID and tblGRP.BMP through tblHierHVG with
    // HierID=5, and takes names from tblLogNamesGRP.
    std::string sql = "SELECT " + table + ".ID, " + table + "." + source->picture + ", " + names + "." + LanguageColumn();
    if (everyItem)
        sql += " FROM " + table;
    else
        sql += " FROM " + filed + " INNER JOIN " + table + " ON " + filed + ".ID=" + table + ".ID";
    // A left join keeps the items that have no name; an inner join would drop them from the walk.
    sql += " LEFT JOIN " + names + " ON " + table + ".ID=" + names + ".ID";
    if (!everyItem)
        sql += " WHERE " + filed + ".HierID=" + std::to_string(folderId);
    sql += " ORDER BY " + table + ".ID";
    dao::SqlSnapshot rows;
    if (!m_connection->Select(sql, rows))
        return dao::kCatSqlFailed;
    for (size_t r = 0; r < rows.RowCount(); ++r)
        m_walk.push_back({static_cast<LONG>(rows.Value(r, 0).integer), TextOf(rows.Value(r, 1)), TextOf(rows.Value(r, 2))});
    return S_OK;
}

// Fills the same walk as ListItems, here with the direct subfolders and their pictures, so
// starting it ends a walk of items in progress.
HRESULT CatHierarchy::ListSubfolders(LONG folderId, const char* word)
{
    if (!word)
        return E_POINTER;
    std::string folded;
    if (!CategoryTables(word, folded))
        return E_INVALIDARG;
    m_walk.clear();
    m_next = 0;
    dao::SqlSnapshot rows;
    if (!m_connection->Select("SELECT ID, BMP, " + LanguageColumn() + " FROM tblHier" + folded +
                                  "Def WHERE ParentID=" + std::to_string(folderId) + " AND ID<>ParentID ORDER BY ID",
                              rows))
        return dao::kCatSqlFailed;
    for (size_t r = 0; r < rows.RowCount(); ++r)
        m_walk.push_back({static_cast<LONG>(rows.Value(r, 0).integer), TextOf(rows.Value(r, 1)), TextOf(rows.Value(r, 2))});
    return S_OK;
}

// Fills the walk in the order of the ids given, not in table order. For 7, 3, 7 it holds 7, 3, 7
// when both items exist; ids without an item are left out.
HRESULT CatHierarchy::ListIds(const LONG* ids, LONG count, const char* word)
{
    if (!word || (!ids && count > 0))
        return E_POINTER;
    const ItemSource* source = ItemSourceOf(word);
    if (!source || count < 0)
        return E_INVALIDARG;
    m_walk.clear();
    m_next = 0;
    // Returns early because the query below needs at least one id to put in its list.
    if (count == 0)
        return S_OK;
    std::string list;
    for (LONG i = 0; i < count; ++i)
        list += (i ? "," : "") + std::to_string(ids[i]);
    const std::string table = std::string("tbl") + source->table;
    dao::SqlSnapshot rows;
    if (!m_connection->Select("SELECT " + table + ".ID, " + table + "." + source->picture + ", tblLogNames" + source->table + "." +
                                  LanguageColumn() + " FROM " + table + " LEFT JOIN tblLogNames" + source->table + " ON " +
                                  table + ".ID=tblLogNames" + source->table + ".ID WHERE " + table + ".ID IN (" + list + ")",
                              rows))
        return dao::kCatSqlFailed;
    // The IN query returns an item once and in no promised order, so each requested id is looked
    // up again in its rows.
    for (LONG i = 0; i < count; ++i)
        for (size_t r = 0; r < rows.RowCount(); ++r)
            if (rows.Value(r, 0).integer == ids[i]) {
                m_walk.push_back({ids[i], TextOf(rows.Value(r, 1)), TextOf(rows.Value(r, 2))});
                break;
            }
    return S_OK;
}

// Hands out the current entry and moves on only when everything fitted, so a call that returned
// kCatBufferTooSmall can be repeated with larger buffers for the same entry. S_FALSE marks the end
// of the walk. Picture and name are optional.
HRESULT CatHierarchy::Next(LONG* id, void* picture, LONG* pictureSize, char* name, LONG nameSize)
{
    if (!id)
        return E_POINTER;
    if (m_next >= m_walk.size())
        return S_FALSE;
    const Entry& entry = m_walk[m_next];
    // A null picture with a size asks for the bytes needed, but the call still moves on if nothing
    // else fails.
    if (pictureSize) {
        const LONG needed = static_cast<LONG>(entry.picture.size());
        if (picture && *pictureSize < needed) {
            *pictureSize = needed;
            return dao::kCatBufferTooSmall;
        }
        if (picture)
            std::memcpy(picture, entry.picture.data(), entry.picture.size());
        *pictureSize = needed;
    }
    if (name && !CopyText(entry.name, name, nameSize))
        return dao::kCatBufferTooSmall;
    *id = entry.id;
    ++m_next;
    return S_OK;
}

// Each pair is the item's id, then its folder's id, sorted by folder. An item filed in two folders
// gives two pairs.
HRESULT CatHierarchy::ReadPairs(const std::string& word, std::vector<std::pair<LONG, LONG>>& pairs) const
{
    pairs.clear();
    dao::SqlSnapshot rows;
    if (!m_connection->Select("SELECT ID, HierID FROM tblHier" + word + " ORDER BY HierID, ID", rows))
        return dao::kCatSqlFailed;
    for (size_t r = 0; r < rows.RowCount(); ++r)
        pairs.emplace_back(static_cast<LONG>(rows.Value(r, 0).integer), static_cast<LONG>(rows.Value(r, 1).integer));
    return S_OK;
}

// Returns the filing pairs of one folder, or of all folders for -1, as a flat array of item,
// folder, item, folder. The count is in pairs: 3 pairs fill 6 LONGs. With nothing filed it
// succeeds with a null array and a count of 0.
HRESULT CatHierarchy::FolderItemIds(LONG folderId, const char* word, LONG** pairs, LONG* count)
{
    if (!word || !pairs || !count)
        return E_POINTER;
    *pairs = nullptr;
    *count = 0;
    std::string folded;
    if (!CategoryTables(word, folded))
        return E_INVALIDARG;
    std::vector<std::pair<LONG, LONG>> all;
    // The copy is used just for the category it was read from; other words still go to the
    // database.
    if (m_filtering && folded == m_filterWord)
        all = m_filterPairs;
    else if (const HRESULT read = ReadPairs(folded, all); FAILED(read))
        return read;
    std::vector<LONG> words;
    for (const auto& [object, folder] : all)
        if (folderId == -1 || folder == folderId) {
            words.push_back(object);
            words.push_back(folder);
        }
    if (words.empty())
        return S_OK;
    // The block passes to the caller, who frees it with CoTaskMemFree.
    auto* block = static_cast<LONG*>(CoTaskMemAlloc(words.size() * sizeof(LONG)));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, words.data(), words.size() * sizeof(LONG));
    *pairs = block;
    *count = static_cast<LONG>(words.size() / 2);
    return S_OK;
}

// Copies the category's pairs as they are now, so FolderItemIds needs no query for that word and
// does not see later changes to the table. A second call replaces the copy, as there is room for
// one category.
HRESULT CatHierarchy::BeginFilter(const char* word)
{
    if (!word)
        return E_POINTER;
    std::string folded;
    if (!CategoryTables(word, folded))
        return E_INVALIDARG;
    if (const HRESULT read = ReadPairs(folded, m_filterPairs); FAILED(read))
        return read;
    m_filtering = true;
    m_filterWord = folded;
    return S_OK;
}

HRESULT CatHierarchy::EndFilter()
{
    // This flag alone switches the copy off; m_filterWord keeps its old value and has no effect
    // until the next BeginFilter.
    m_filtering = false;
    m_filterPairs.clear();
    return S_OK;
}

}  // namespace vqdb
