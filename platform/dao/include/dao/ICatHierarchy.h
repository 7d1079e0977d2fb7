// The folder trees of a database, one per category word, over the tables tblHier<word>Def (ID,
// ParentID, one name column per language, BMP) and tblHier<word> (HierID, ID: the items of a
// folder). Folder id 0 is the invisible parent of the roots.
#pragma once

#include "com/Unknown.h"

struct CatFolderEntry {
    LONG id;
    LONG parentId;
    char name[260];
};

struct ICatHierarchy : IUnknown {
    static constexpr IID kIid{0x78E6A116, 0xCC59, 0x4220, {0x80, 0x85, 0xF0, 0xE0, 0xD8, 0x14, 0x56, 0x6D}};

    // "HVO", "BMP", "MAT", "ANI" or "HVG" (the groups tree), any case; E_INVALIDARG for others.
    virtual HRESULT SelectCategory(const char* word) = 0;
    // The number of root folders of the selected category.
    virtual HRESULT GetTreeCount(LONG* count) = 0;
    // The folders of one tree, root first, then depth first in ID order. `count` in: the capacity of
    // `entries` (null entries asks for the count only); out: the entries of the tree.
    virtual HRESULT GetTree(LONG index, CatFolderEntry* entries, LONG* count) = 0;
    // The direct subfolders of a folder in ID order, as GetTree.
    virtual HRESULT GetChildren(LONG folderId, CatFolderEntry* entries, LONG* count) = 0;

    // Walks, read with Next: the items of a folder in ID order (folder -1: every item of the word's
    // table, filed or not), its subfolders, or the given items in the order given (ids that name no
    // item are left out). The items' words are the categories' and "GRP" (groups, filed in the
    // "HVG" tree) and "VAR" (variants, which have no folders).
    virtual HRESULT ListItems(LONG folderId, const char* word) = 0;
    virtual HRESULT ListSubfolders(LONG folderId, const char* word) = 0;
    virtual HRESULT ListIds(const LONG* ids, LONG count, const char* word) = 0;
    // The walk's next entry: id, picture (size in: capacity, null picture asks for the size only;
    // out: its bytes, 0 for none) and name. S_FALSE after the last entry.
    virtual HRESULT Next(LONG* id, void* picture, LONG* pictureSize, char* name, LONG nameSize) = 0;

    // (object id, folder id) pairs of one folder's items, or of every folder for -1, in folder then
    // object order: an array of 2 * count words allocated with CoTaskMemAlloc (null for none).
    virtual HRESULT FolderItemIds(LONG folderId, const char* word, LONG** pairs, LONG* count) = 0;
    // Between these two calls FolderItemIds answers from one reading of the word's table.
    virtual HRESULT BeginFilter(const char* word) = 0;
    virtual HRESULT EndFilter() = 0;

protected:
    ~ICatHierarchy() = default;
};
