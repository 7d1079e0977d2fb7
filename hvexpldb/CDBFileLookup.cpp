/*
 * Finds the catalogue item that belongs to a file name, using copies of the folder and item tables
 * held in memory. LoadFolders turns the folder rows into lower-case paths without a drive, and
 * LoadKind fills one kind's slot with names, folder ids and search folders. Find then works from
 * these maps alone, so both loads must come first, in either order, because an item's folder id is
 * turned into a path only during the search. An exact path wins over a matching tail, and a tail
 * over a bare name.
 */
#include "hvexpldb/CDBFileLookup.h"

#include <cstring>
#include <functional>
#include <set>

#include "com/CComPtr.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CDBManager.h"
#include "mfc/CString.h"
#include "win/WinText.h"

namespace {

constexpr size_t kLongestFileName = 255;

std::string Lower(const std::string& text) { return LowerCaseText(text); }

// Columns count from 1. Only S_OK counts as success, and the last byte is zeroed so that a value
// filling the buffer still ends; the text is thus at most 1023 bytes.
bool ReadText(ICatRecordset* rows, LONG column, LONG position, std::string& text)
{
    char buffer[1024] = {};
    LONG size = sizeof buffer;
    if (rows->GetValue(column, buffer, &size, position) != S_OK)
        return false;
    buffer[sizeof buffer - 1] = 0;
    text = buffer;
    return true;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && win::FoldCase(text.substr(text.size() - tail.size())) == win::FoldCase(tail);
}

}  // namespace

std::string LowerCaseText(const std::string& text)
{
    CString lower(text.c_str());
    lower.MakeLower();
    return static_cast<const char*>(lower);
}

// The old maps are emptied first, so a failed query leaves no folder paths and Find can then match
// by name only.
void CDBFileLookup::LoadFolders(ICatDatabase* database)
{
    m_folderPaths.clear();
    m_folderIds.clear();
    CComPtr<ICatRecordset> rows;
    if (!database || FAILED(database->Execute("SELECT ID,ParentID,DirName FROM tblDir ORDER BY ID;", &rows, 3)) || !rows)
        return;
    struct Row {
        LONG parent;
        std::string name;
    };
    std::map<LONG, Row> folders;
    // Starting at -1 ends the loop when a move succeeds without setting a position.
    LONG position = -1;
    for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0; moved = rows->MoveNext(&position)) {
        LONG id = 0, parent = 0;
        std::string name;
        if (CDBManager::ReadLongValue(rows, 1, position, id) && CDBManager::ReadLongValue(rows, 2, position, parent) &&
            ReadText(rows, 3, position, name))
            folders[id] = {parent, name};
    }
    // Parents are resolved by id, not by the order of the rows: a folder may come before its
    // parent. A chain that never reaches a root (or loops) gives no path.
    std::map<LONG, std::string> resolved;
    // Holds the ids on the current chain. Meeting one again means a loop, and the chain gives up
    // instead of recursing forever.
    std::set<LONG> visiting;
    const std::function<const std::string*(LONG)> pathOf = [&](LONG id) -> const std::string* {
        if (const auto done = resolved.find(id); done != resolved.end())
            return &done->second;
        const auto row = folders.find(id);
        if (row == folders.end() || !visiting.insert(id).second)
            return nullptr;
        std::string path;
        if (row->second.parent == 0) {
            // A root is stored without its drive.
            const size_t drive = row->second.name.find(":\\");
            // "C:\Models" becomes "Models"; Find cuts the drive from its search paths in the same
            // way, so the two can be compared.
            path = drive == std::string::npos ? row->second.name : row->second.name.substr(drive + 2);
        } else if (const std::string* parent = pathOf(row->second.parent)) {
            path = *parent + "\\" + row->second.name;
        } else {
            visiting.erase(id);
            return nullptr;
        }
        visiting.erase(id);
        // The returned pointer stays valid while further paths are added, since a std::map does
        // not move its elements.
        return &(resolved[id] = Lower(path));
    };
    for (const auto& [id, row] : folders)
        if (const std::string* path = pathOf(id)) {
            m_folderPaths[id] = *path;
            // Ids come in ascending order, so of two folders with the same path the higher id is
            // kept here.
            m_folderIds[*path] = id;
        }
}

// False means only that the kind has no table, as with 1. A table that can't be read still gives
// true, with the search folders set and no names.
bool CDBFileLookup::LoadKind(ICatDatabase* database, int kind, const char* searchFolders)
{
    const char* word = kind == 0 ? "HVO" : kind == 2 ? "BMP" : kind == 3 ? "MAT" : kind == 4 ? "ANI" : nullptr;
    if (!word)
        return false;
    Slot& slot = m_slots[SlotOfType(kind)];
    slot.names.clear();
    slot.folderOfObject.clear();
    slot.searchFolders.clear();
    // The list is a run of zero-terminated strings closed by an empty one; null counts as an empty
    // list.
    for (const char* folder = searchFolders; folder && *folder; folder += std::strlen(folder) + 1)
        slot.searchFolders.emplace_back(folder);
    CComPtr<ICatRecordset> rows;
    static const char* const kColumns[] = {"ID", "DirID", "Dateiname"};
    const std::string table = std::string("tbl") + word;
    if (!database || FAILED(database->Execute(table.c_str(), &rows, 3)) || !rows || FAILED(rows->Bind(kColumns, 3)))
        return true;
    LONG position = -1;
    for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0; moved = rows->MoveNext(&position)) {
        LONG id = 0, folder = 0;
        std::string name;
        if (!CDBManager::ReadLongValue(rows, 1, position, id) || !CDBManager::ReadLongValue(rows, 2, position, folder) ||
            !ReadText(rows, 3, position, name))
            continue;
        name = Lower(name.substr(0, kLongestFileName));
        std::string key = name;
        // Equal names get a running number: three items "box.hvo" are stored as "box.hvo",
        // "box.hvo0" and "box.hvo1". Find walks the same sequence, so both must change together.
        for (int counter = 0; slot.names.count(key); ++counter)
            key = name + std::to_string(counter);
        slot.names[key] = id;
        slot.folderOfObject[id] = folder;
    }
    return true;
}

// Null for an unknown id or a folder whose parents never reach a root. The pointer holds until the
// next LoadFolders.
const std::string* CDBFileLookup::FolderPath(LONG folderId) const
{
    const auto found = m_folderPaths.find(folderId);
    return found == m_folderPaths.end() ? nullptr : &found->second;
}

CDBFileLookup::Found CDBFileLookup::Find(const char* file, int objectType) const
{
    Found result;
    if (!file || !*file)
        return result;
    const std::string text(file);
    const size_t slash = text.rfind('\\');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t arrow = text.find('>');
    const bool withTail = arrow != std::string::npos;
    const std::string tail = withTail ? text.substr(arrow + 1) : std::string();
    const Slot& slot = m_slots[SlotOfType(objectType)];

    std::vector<std::string> searchPaths;
    // Text after '>' is relative to the search folders: ">wood\box.hvo" with the folder "C:\Lib"
    // is sought as "C:\Lib\wood\box.hvo", and without its drive as "Lib\wood\box.hvo".
    if (withTail)
        for (const std::string& folder : slot.searchFolders)
            searchPaths.push_back(folder + "\\" + tail);
    else
        searchPaths.push_back(text);
    for (std::string& path : searchPaths)
        if (path.size() >= 2 && path[1] == ':')
            path.erase(0, std::min<size_t>(3, path.size()));

    const auto folderOf = [&](LONG id) -> const std::string* {
        const auto folder = slot.folderOfObject.find(id);
        return folder == slot.folderOfObject.end() ? nullptr : FolderPath(folder->second);
    };
    const std::string lowerName = Lower(name);
    int entries = 0, tailMatches = 0;
    LONG first = 0, firstTail = 0;
    std::string key = lowerName;
    for (int counter = 0;; ++counter) {
        const auto entry = slot.names.find(key);
        if (entry == slot.names.end())
            break;
        // The next key is set before any continue, so an item without a folder path doesn't stop
        // the walk. It still counts as a name match.
        key = lowerName + std::to_string(counter);
        const LONG id = entry->second;
        if (entries++ == 0)
            first = id;
        const std::string* folder = folderOf(id);
        if (!folder)
            continue;
        const std::string candidate = *folder + "\\" + name;
        for (const std::string& path : searchPaths)
            if (win::FoldCase(path) == win::FoldCase(candidate)) {
                result.match = kMatchExact;
                result.objectId = id;
                result.path = candidate;
                return result;
            }
        if (withTail && EndsWithIgnoringCase(candidate, tail) && tailMatches++ == 0)
            firstTail = id;
    }
    // Without an exact match the first hit in load order is given, and the match value tells
    // whether there were others.
    if (tailMatches) {
        result.match = tailMatches == 1 ? kMatchTail : kMatchTailSeveral;
        result.objectId = firstTail;
    } else if (entries) {
        result.match = entries == 1 ? kMatchName : kMatchNameSeveral;
        result.objectId = first;
    } else {
        return result;
    }
    // An item whose folder has no path is still reported by id, with the path left unset.
    if (const std::string* folder = folderOf(result.objectId))
        result.path = *folder + "\\" + name;
    return result;
}
