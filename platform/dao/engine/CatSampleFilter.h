// The engine's one database filter: in the general category (3) it lets pass the objects that the
// database holds with an extent (a tblHVOBulk row), so that objects without one can be hidden.
#pragma once

#include <memory>

#include "com/ComObject.h"
#include "dao/IVQDBFilter.h"

namespace dao {
class SqlConnection;
}

namespace vqdb {

class CatSampleFilter final : public com::ComObject<IVQDBFilter> {
public:
    CatSampleFilter() = default;  // made through com::NewObject or com::CreateInstance
    static constexpr CLSID kClassId{0x3B1D6F0E, 0x8A27, 0x4C5D, {0x9E, 0x41, 0x62, 0x0F, 0x7A, 0xD3, 0x18, 0xB4}};
    static CatSampleFilter* Make(std::shared_ptr<dao::SqlConnection> connection, LONG databaseId);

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

private:
    std::shared_ptr<dao::SqlConnection> m_connection;
    LONG m_databaseId = 0;
};

}  // namespace vqdb
