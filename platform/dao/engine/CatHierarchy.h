// The engine's folder trees of one database (ICatHierarchy).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/ComObject.h"
#include "dao/ICatHierarchy.h"

namespace dao {
class SqlConnection;
}

namespace vqdb {

class CatHierarchy final : public com::ComObject<ICatHierarchy> {
public:
    CatHierarchy() = default;  // made through com::NewObject or com::CreateInstance
    static CatHierarchy* Make(std::shared_ptr<dao::SqlConnection> connection);

    HRESULT SelectCategory(const char* word) override;
    HRESULT GetTreeCount(LONG* count) override;
    HRESULT GetTree(LONG index, CatFolderEntry* entries, LONG* count) override;
    HRESULT GetChildren(LONG folderId, CatFolderEntry* entries, LONG* count) override;
    HRESULT ListItems(LONG folderId, const char* word) override;
    HRESULT ListSubfolders(LONG folderId, const char* word) override;
    HRESULT ListIds(const LONG* ids, LONG count, const char* word) override;
    HRESULT Next(LONG* id, void* picture, LONG* pictureSize, char* name, LONG nameSize) override;
    HRESULT FolderItemIds(LONG folderId, const char* word, LONG** pairs, LONG* count) override;
    HRESULT BeginFilter(const char* word) override;
    HRESULT EndFilter() override;

private:
    struct Folder {
        LONG id, parentId;
        std::string name;
    };
    struct Entry {
        LONG id;
        std::string picture, name;
    };

    bool ReadFolders(std::vector<Folder>& folders) const;
    HRESULT Deliver(const std::vector<Folder>& folders, CatFolderEntry* entries, LONG* count) const;
    HRESULT ReadPairs(const std::string& word, std::vector<std::pair<LONG, LONG>>& pairs) const;

    std::shared_ptr<dao::SqlConnection> m_connection;
    std::string m_word;  // the selected category's word, upper-case
    std::vector<Entry> m_walk;
    size_t m_next = 0;
    bool m_filtering = false;
    std::string m_filterWord;
    std::vector<std::pair<LONG, LONG>> m_filterPairs;  // (object, folder) of the word's table
};

// The table word of a category word ("HVG" stands for the groups tree) and whether it is known.
bool CategoryTables(const std::string& word, std::string& folded);

}  // namespace vqdb
