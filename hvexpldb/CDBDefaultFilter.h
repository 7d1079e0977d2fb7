// The catalogue's own object filter: for the explorer's lists (category 3) and the host's door,
// window and roof-window filters (100 to 102), objects pass by their extent in centimetres or by a
// name pattern. The settings live in the registry under the catalogue key's "Filter"; from them a
// query per category is built, run in each database, and the object ids it finds are kept.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "com/ComObject.h"
#include "dao/IVQDBFilter.h"
#include "hvexpldb/CRegistryAccess.h"

class CDBManager;

class CDBDefaultFilter final : public com::ComObject<IVQDBFilter> {
public:
    static constexpr GUID kClassId{0xA82AE979, 0x043D, 0x4C4B, {0xB7, 0x19, 0x32, 0x5D, 0x62, 0x62, 0xE8, 0xA8}};
    static constexpr LONG kDimensionsPage = 2;
    static constexpr LONG kPropertiesPage = 3;
    static constexpr int kBoundCount = 6;  // length, width, height: more than, less than

    explicit CDBDefaultFilter(CDBManager& manager);

    // The filter is handed around only as IVQDBFilter; it answers no interface id.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT EnumPages(LONG category, LONG parentPage, LONG index, LONG* page, char* name, LONG nameSize) override;
    HRESULT GetPage(LONG category, LONG page, FilterPageInfo** info) override;
    HRESULT ShowHelp(HWND parent, LONG page) override;
    HRESULT IsGoodItem(LONG databaseId, LONG objectId, LONG category, LONG* verdict) override;
    HRESULT IsGoodAnyItem(LONG databaseId, const LONG* objectIds, LONG count, LONG category, LONG* verdict) override;
    HRESULT Build(LONG category) override;
    HRESULT GetClassId(GUID* clsid) override;
    HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT Reserved2(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT HandlesCategory(LONG category, LONG* handles) override;

    // The query of a category, empty when it has none.
    const std::string& Query(LONG category) const;
    // Builds the query of a category from the stored settings (replacing its results): the name
    // pattern, or the bounds of the extent.
    void BuildNameQuery(LONG category);
    void BuildDimensionQuery(LONG category);
    // Makes the result set of every registered database anew.
    void Apply(LONG category);

    // The page procedures of templates 10294 (name pattern) and 5003 (extent bounds).
    static LRESULT PropertiesPageProc(LPARAM value, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                                      BOOL* handled);
    static LRESULT DimensionsPageProc(LPARAM value, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                                      BOOL* handled);

private:
    ~CDBDefaultFilter() override = default;

    struct CategoryState {
        std::string query;
        std::map<LONG, std::set<std::pair<LONG, LONG>>> results;  // per database id
    };
    CategoryState* StateOf(LONG category);
    std::string Key() const;
    std::string ReadText(const std::string& name, size_t maxBytes);
    bool ReadDword(const std::string& name, DWORD& value);
    void MakeResults(CategoryState& state, LONG databaseId);
    void StoreProperties(HWND page);
    void StoreDimensions(HWND page);

    CDBManager& m_manager;
    CRegistryAccess m_registry;
    std::map<LONG, CategoryState> m_categories;
    uint16_t m_current = 0;
    FilterPageInfo m_pages[2]{};
};
