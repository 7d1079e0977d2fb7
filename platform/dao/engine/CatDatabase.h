// The engine's database object: one SQLite file opened in the SQL dialect of its class's kind.
#pragma once

#include <memory>
#include <string>

#include "com/ComObject.h"
#include "dao/ICatDatabase.h"
#include "dao/SqlConnection.h"

class CComModule;

namespace vqdb {

// Starts closed: the calls that need a file return kCatNotOpen until Open succeeds. Its lifetime
// follows the COM reference count, so it is not to be deleted directly.
class CatDatabase final : public com::ComObject<ICatDatabase> {
public:
    CatDatabase() = default;  // made through com::NewObject or com::CreateInstance
    // kind 0 or 1: Jet's dialect; kind 2: SQLite's own.
    static HRESULT Create(int kind, CComModule* module, IUnknown* outer, REFIID iid, void** object);

    HRESULT Open(const char* type, const char* path, const char* user, const char* password, LONG flags) override;
    HRESULT Close() override;
    HRESULT GetInfo(char* name, LONG nameSize, LONG* id) override;
    HRESULT GetId(LONG* id) override;
    HRESULT GetAttribute(LONG* attribute) override;
    HRESULT Notify(LONG reason) override;
    HRESULT Execute(const char* sql, ICatRecordset** recordset, LONG mode) override;
    HRESULT ExecuteCommand(const char* sql) override;
    HRESULT GetErrorText(char* text, LONG size) override;
    HRESULT GetHierarchy(ICatHierarchy** hierarchy) override;
    HRESULT GetExtHierarchyCount(LONG* count) override;
    HRESULT GetExtHierarchy(LONG index, ICatHierarchy** hierarchy) override;
    HRESULT GetExtClassId(LONG index, CLSID* clsid) override;
    HRESULT GetObjectReader(LONG objectType, ICatObjectReader** reader) override;
    HRESULT GetFilterCount(LONG* count) override;
    HRESULT GetFilter(LONG index, IVQDBFilter** filter) override;
    HRESULT GetName(char* name, LONG size) override;
    HRESULT GetPicture(void* picture, LONG* size) override;
    HRESULT GetPropertyPage(CatPropertyPageRecord* record) override;
    HRESULT EndAccess() override;

private:
    HRESULT Fail(HRESULT result, std::string text);
    HRESULT FailSql();
    HRESULT ReadInfo();  // tblDBInfo
    // Checks the pointer as well, since m_connection is null before the first Open and after
    // Close.
    bool Opened() const { return m_connection && m_connection->IsOpen(); }

    // Create sets the dialect and m_kind together, before the caller can reach Open, which uses
    // both.
    dao::SqlDialect m_dialect = dao::SqlDialect::Jet;
    int m_kind = 1;
    // Shared with the objects handed out; resetting it in Close gives up this object's share and
    // no more.
    std::shared_ptr<dao::SqlConnection> m_connection;
    // Copies of the tblDBInfo row. Close does not clear them, so a getter must check Opened before
    // it returns one.
    LONG m_id = 0, m_attribute = 0;
    std::string m_name, m_picture, m_error;
};

}  // namespace vqdb
