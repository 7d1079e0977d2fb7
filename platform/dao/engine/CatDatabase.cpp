/*
 * Opens one database file through a SQL connection and hands out the objects that work on it:
 * recordsets, hierarchies, object readers and a filter. Create fixes the kind and dialect, Open
 * then makes the connection and caches the row of tblDBInfo, and the simple getters answer from
 * that cache until Notify reads it again. The objects handed out share the connection, so they can
 * outlive Close. Failures that pass through Fail or FailSql leave a text for GetErrorText; plain
 * argument errors and kCatNotOpen return a code alone.
 */
#include "CatDatabase.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CatHierarchy.h"
#include "CatObjectReader.h"
#include "CatRecordset.h"
#include "CatSampleFilter.h"
#include "EngineSettings.h"
#include "VQDBResources.h"
#include "com/CComModule.h"
#include "com/ComRuntime.h"
#include "dao/CatEngine.h"
#include "dao/IVQDBFilter.h"
#include "dao/SqlSnapshot.h"
#include "win/WinMessage.h"

namespace vqdb {

namespace {

// The module that holds the page templates: this library's own instance.
HINSTANCE ModuleInstance() { return com::ModuleOf(reinterpret_cast<const void*>(&ModuleInstance)); }

// The engine's property page: it has nothing to set up but claims the dialog's first message, so
// that the focus goes where the template puts it.
LRESULT PageProcedure(LPARAM, HWND, UINT message, WPARAM, LPARAM, BOOL* handled)
{
    if (message == WM_INITDIALOG && handled) {
        *handled = TRUE;
        return TRUE;
    }
    return 0;
}

// The table of a query a recordset may write to: a bare table name, or "SELECT * FROM name ..."
// with nothing but a condition or order after the name.
std::string WritableTable(const std::string& sql, std::string& query)
{
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t start = sql.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    std::string rest = sql.substr(start);
    // Trailing blanks and semicolons go first, so "Items ; " still counts as the bare name
    // "Items".
    while (!rest.empty() && (std::isspace(static_cast<unsigned char>(rest.back())) || rest.back() == ';'))
        rest.pop_back();
    if (!rest.empty() && std::all_of(rest.begin(), rest.end(), isName) && !std::isdigit(static_cast<unsigned char>(rest[0]))) {
        // rowid is put in front, so the table's own columns start at index 1 of the result.
        query = "SELECT rowid, * FROM [" + rest + "]";
        return rest;
    }
    static const char kPrefix[] = "SELECT * FROM ";
    if (rest.size() > sizeof kPrefix && strncasecmp(rest.c_str(), kPrefix, sizeof kPrefix - 1) == 0) {
        size_t end = sizeof kPrefix - 1;
        while (end < rest.size() && isName(rest[end]))
            ++end;
        const std::string table = rest.substr(sizeof kPrefix - 1, end - (sizeof kPrefix - 1));
        const std::string tail = rest.substr(end);
        // "SELECT * FROM Items WHERE ID=3" gives the table "Items" and the query "SELECT rowid, *
        // FROM [Items] WHERE ID=3". In "SELECT * FROM Items, Other" the tail starts with a comma,
        // so no table is named.
        const size_t word = tail.find_first_not_of(" \t\r\n");
        if (!table.empty() && (word == std::string::npos || strncasecmp(tail.c_str() + word, "WHERE", 5) == 0 ||
                               strncasecmp(tail.c_str() + word, "ORDER", 5) == 0)) {
            query = "SELECT rowid, * FROM [" + table + "]" + tail;
            return table;
        }
    }
    // An empty name makes Execute run the caller's text unchanged, with no table to write to.
    return {};
}

}  // namespace

// Makes a closed database of the given kind and returns the interface asked for. Aggregation is
// refused, and the module may be null, in which case the object holds no lock on it.
HRESULT CatDatabase::Create(int kind, CComModule* module, IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CatDatabase* database = com::NewObject<CatDatabase>();
    if (!database)
        return E_OUTOFMEMORY;
    database->m_kind = kind;
    database->m_dialect = kind == 2 ? dao::SqlDialect::Standard : dao::SqlDialect::Jet;
    if (module)
        database->HoldModule(*module);
    const HRESULT result = database->QueryInterface(iid, object);
    // Drops the reference held here. After a successful QueryInterface the caller's reference
    // keeps the object alive; after a failed one this release destroys it.
    database->Release();
    return result;
}

// Keeps the text for GetErrorText and hands the code back, so a failing path can do both in one
// return statement.
HRESULT CatDatabase::Fail(HRESULT result, std::string text)
{
    m_error = std::move(text);
    return result;
}

// Translates the connection's last error, so it must be called right after the failing statement
// and while m_connection is set. A write to a read-only database gets a code of its own; the rest
// become kCatSqlFailed.
HRESULT CatDatabase::FailSql()
{
    const dao::SqlError& error = m_connection->Error();
    return Fail(error.number == dao::kReadOnly ? dao::kCatReadOnly : dao::kCatSqlFailed, error.text);
}

// An open database must be closed before it can open another file. A null type is treated as an
// empty one.
HRESULT CatDatabase::Open(const char* type, const char* path, const char*, const char*, LONG flags)
{
    if (!path)
        return E_POINTER;
    if (Opened())
        return Fail(E_UNEXPECTED, "the database is open already");
    const int kind = dao::CatEngineKindOfType(type ? type : "");
    // Kinds 0 and 1 accept each other's types, while kind 2 takes just its own: an engine of kind
    // 1 opens a type of kind 0 but refuses one of kind 2.
    const bool fits = m_kind == 2 ? kind == 2 : (kind == 0 || kind == 1);
    if (!fits)
        return Fail(E_INVALIDARG, std::string("this engine does not open databases of type '") + (type ? type : "") + "'");
    // The connection stays local until it has opened, so a failed attempt leaves the object closed
    // and free to try again.
    auto connection = std::make_shared<dao::SqlConnection>(m_dialect);
    if (!connection->Open(path, false, (flags & dao::kCatOpenReadOnly) != 0)) {
        const dao::SqlError& error = connection->Error();
        return Fail(error.number == dao::kFileNotFound ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : dao::kCatCorrupt, error.text);
    }
    m_connection = std::move(connection);
    ReadInfo();
    m_error.clear();
    return S_OK;
}

// Clears the cached values first, so nothing of an earlier file or row survives a failed read.
// Open and Notify ignore the result, which is why a database without tblDBInfo still opens.
HRESULT CatDatabase::ReadInfo()
{
    m_id = m_attribute = 0;
    m_name.clear();
    m_picture.clear();
    dao::SqlSnapshot rows;
    if (!m_connection->Select("SELECT DBID, Name, Picture, Attribute FROM tblDBInfo", rows) || rows.RowCount() == 0)
        return S_FALSE;  // a database without the engine's table has id 0 and no name
    m_id = static_cast<LONG>(rows.Value(0, 0).integer);
    m_name = rows.Value(0, 1).bytes;
    m_picture = rows.Value(0, 2).bytes;
    m_attribute = static_cast<LONG>(rows.Value(0, 3).integer);
    return S_OK;
}

HRESULT CatDatabase::Close()
{
    m_connection.reset();  // recordsets and readers keep the file open until they go
    return S_OK;
}

// Both outputs are optional. The id is written before the name is tried, so it is valid even when
// the name's buffer proves too small.
HRESULT CatDatabase::GetInfo(char* name, LONG nameSize, LONG* id)
{
    if (!Opened())
        return dao::kCatNotOpen;
    if (id)
        *id = m_id;
    if (name && !CopyText(m_name, name, nameSize))
        return dao::kCatBufferTooSmall;
    return S_OK;
}

HRESULT CatDatabase::GetId(LONG* id)
{
    if (!id)
        return E_POINTER;
    if (!Opened())
        return dao::kCatNotOpen;
    *id = m_id;
    return S_OK;
}

HRESULT CatDatabase::GetAttribute(LONG* attribute)
{
    if (!attribute)
        return E_POINTER;
    if (!Opened())
        return dao::kCatNotOpen;
    *attribute = m_attribute;
    return S_OK;
}

// Reads the cached id, name, picture and attribute again, whatever the reason given; the row may
// be gone by then, and that is no error.
HRESULT CatDatabase::Notify(LONG)
{
    if (!Opened())
        return dao::kCatNotOpen;
    ReadInfo();
    return S_OK;
}

// Mode 0 asks for a recordset that can write, which needs a query WritableTable can trace to one
// table; otherwise the query runs as given. Modes 1 and 3 skip that step, and other values are
// refused.
HRESULT CatDatabase::Execute(const char* sql, ICatRecordset** recordset, LONG mode)
{
    if (!sql || !recordset)
        return E_POINTER;
    *recordset = nullptr;
    if (!Opened())
        return dao::kCatNotOpen;
    if (mode != 0 && mode != 1 && mode != 3)
        return Fail(E_INVALIDARG, "unknown mode " + std::to_string(mode));
    std::string query = sql;
    std::string table;
    if (mode == 0)
        table = WritableTable(sql, query);
    if (table.empty())
        query = sql;
    CatRecordset* made = nullptr;
    std::string error;
    const HRESULT result = CatRecordset::Run(m_connection, query, table, &made, error);
    if (FAILED(result))
        return Fail(result, error);
    LONG position = -1;
    // S_FALSE reports a query that ran but has no first row. The recordset is handed over all the
    // same, so the caller must release it in both cases.
    const bool rows = made->MoveFirst(&position) == S_OK;
    *recordset = made;
    return rows ? S_OK : S_FALSE;
}

HRESULT CatDatabase::ExecuteCommand(const char* sql)
{
    if (!sql)
        return E_POINTER;
    if (!Opened())
        return dao::kCatNotOpen;
    if (!m_connection->Execute(sql))
        return FailSql();
    return S_OK;
}

// Works on a closed database too, since Open's own failures are read here. The text stays until
// another failure replaces it or an Open succeeds.
HRESULT CatDatabase::GetErrorText(char* text, LONG size)
{
    if (!text)
        return E_POINTER;
    return CopyText(m_error, text, size) ? S_OK : dao::kCatBufferTooSmall;
}

HRESULT CatDatabase::GetHierarchy(ICatHierarchy** hierarchy)
{
    if (!hierarchy)
        return E_POINTER;
    *hierarchy = nullptr;
    if (!Opened())
        return dao::kCatNotOpen;
    *hierarchy = CatHierarchy::Make(m_connection);
    return *hierarchy ? S_OK : E_OUTOFMEMORY;
}

HRESULT CatDatabase::GetExtHierarchyCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    if (!Opened())
        return dao::kCatNotOpen;
    dao::SqlSnapshot rows;
    if (m_connection->Select("SELECT COUNT(*) FROM tblExtHier", rows) && rows.RowCount())
        *count = static_cast<LONG>(rows.Value(0, 0).integer);
    return S_OK;  // no table: no extension hierarchies
}

// The index is a place in the order of Pos, not a value of Pos: with Pos 10, 20 and 30, index 1
// finds the row with 20.
HRESULT CatDatabase::GetExtClassId(LONG index, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = {};
    if (!Opened())
        return dao::kCatNotOpen;
    dao::SqlSnapshot rows;
    // Negative indexes are turned away before the query, and before the conversion to size_t below
    // would make them huge.
    if (index < 0 || !m_connection->Select("SELECT ClassID FROM tblExtHier ORDER BY Pos", rows) ||
        index >= static_cast<LONG>(rows.RowCount()))
        return E_INVALIDARG;
    const auto id = com::GuidFromString(rows.Value(static_cast<size_t>(index), 0).bytes);
    if (!id)
        return Fail(dao::kCatCorrupt, "tblExtHier holds no class id at position " + std::to_string(index));
    *clsid = *id;
    return S_OK;
}

// GetExtClassId does the checks for an open database and a valid index. The class it finds must be
// registered as an in-process server, or CoCreateInstance's failure is returned.
HRESULT CatDatabase::GetExtHierarchy(LONG index, ICatHierarchy** hierarchy)
{
    if (!hierarchy)
        return E_POINTER;
    *hierarchy = nullptr;
    CLSID clsid{};
    if (const HRESULT found = GetExtClassId(index, &clsid); FAILED(found))
        return found;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ICatHierarchy::kIid, reinterpret_cast<void**>(hierarchy));
}

HRESULT CatDatabase::GetObjectReader(LONG objectType, ICatObjectReader** reader)
{
    if (!reader)
        return E_POINTER;
    *reader = nullptr;
    if (!Opened())
        return dao::kCatNotOpen;
    CatObjectReader* made = nullptr;
    const HRESULT result = CatObjectReader::Make(m_connection, objectType, &made);
    *reader = made;
    return result;
}

// The count goes with GetFilter, which accepts index 0 and nothing else; a closed database reports
// 0 along with the error.
HRESULT CatDatabase::GetFilterCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = Opened() ? 1 : 0;
    return Opened() ? S_OK : dao::kCatNotOpen;
}

HRESULT CatDatabase::GetFilter(LONG index, IVQDBFilter** filter)
{
    if (!filter)
        return E_POINTER;
    *filter = nullptr;
    if (!Opened())
        return dao::kCatNotOpen;
    if (index != 0)
        return E_INVALIDARG;
    *filter = CatSampleFilter::Make(m_connection, m_id);
    return *filter ? S_OK : E_OUTOFMEMORY;
}

HRESULT CatDatabase::GetName(char* name, LONG size)
{
    if (!name)
        return E_POINTER;
    if (!Opened())
        return dao::kCatNotOpen;
    return CopyText(m_name, name, size) ? S_OK : dao::kCatBufferTooSmall;
}

// A null picture asks for the size alone. Otherwise size holds the buffer's capacity on entry, and
// on return the bytes needed: a buffer of 100 for a picture of 250 is left untouched and size
// becomes 250. S_FALSE means there is no picture.
HRESULT CatDatabase::GetPicture(void* picture, LONG* size)
{
    if (!size)
        return E_POINTER;
    if (!Opened())
        return dao::kCatNotOpen;
    const LONG needed = static_cast<LONG>(m_picture.size());
    if (picture && *size < needed) {
        *size = needed;
        return dao::kCatBufferTooSmall;
    }
    if (picture)
        std::memcpy(picture, m_picture.data(), m_picture.size());
    *size = needed;
    return needed ? S_OK : S_FALSE;
}

HRESULT CatDatabase::GetPropertyPage(CatPropertyPageRecord* record)
{
    if (!record)
        return E_POINTER;
    if (!Opened())
        return dao::kCatNotOpen;
    // Index 0 is the one page there is; S_FALSE, not an error, answers other indexes.
    if (record->index != 0)
        return S_FALSE;
    record->templateId = kDatabasePageTemplate;
    record->instance = ModuleInstance();
    record->procedure = &PageProcedure;
    record->userValue = 0;
    CopyText("Base de données", record->title, sizeof record->title);
    return S_OK;
}

HRESULT CatDatabase::EndAccess() { return Opened() ? S_OK : dao::kCatNotOpen; }

}  // namespace vqdb
