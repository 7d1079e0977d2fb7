// The engine's recordset: a copy of the rows a query gave, and for a table opened for writing the
// rowids that address its rows in the file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/ComObject.h"
#include "dao/ICatRecordset.h"
#include "dao/SqlValue.h"

namespace dao {
class SqlConnection;
}

namespace vqdb {

class CatRecordset final : public com::ComObject<ICatRecordset> {
public:
    CatRecordset() = default;  // made through com::NewObject or com::CreateInstance
    struct Column {
        std::string name, table;
    };

    // Runs `sql` on `connection`; `table` (may be empty) makes the recordset updatable: the query
    // then starts with the table's rowid as its first column, which the recordset hides.
    static HRESULT Run(std::shared_ptr<dao::SqlConnection> connection, const std::string& sql, const std::string& table,
                       CatRecordset** made, std::string& error);

    HRESULT ColumnCount(LONG* count) override;
    HRESULT ColumnIndex(const char* name, LONG* column) override;
    HRESULT Bind(const char* const* names, LONG count) override;
    HRESULT GetColumnType(LONG column, LONG position, LONG* type) override;
    HRESULT MoveFirst(LONG* position) override;
    HRESULT MoveNext(LONG* position) override;
    HRESULT GetPositions(LONG* positions, LONG* count) override;
    HRESULT GetValue(LONG column, void* buffer, LONG* size, LONG position) override;
    HRESULT ReadChunk(void* buffer, LONG* read) override;
    HRESULT EndBlob() override;
    HRESULT GetReader(LONG objectType, LONG position, ICatObjectReader** reader) override;
    HRESULT SetValue(LONG column, LONG type, const void* data, LONG size) override;
    HRESULT AddNew(LONG* position) override;
    HRESULT Update(LONG position) override;
    HRESULT Complete() override;
    HRESULT WriteBlob(LONG column, const void* data, LONG size, LONG position) override;
    HRESULT WriteLongValue(LONG column, const char* path, LONG position) override;

    // The row at `position`'s value of the column named `name`, for the engine's own readers.
    const dao::SqlValue* ValueOf(const std::string& name, LONG position) const;

private:
    int SourceColumn(LONG column) const;  // index into m_columns, -1 for none
    bool ValidRow(LONG position) const { return position >= 0 && position < static_cast<LONG>(m_rows.size()); }
    HRESULT Writable() const;
    HRESULT WriteColumns(const std::map<int, dao::SqlValue>& values, LONG position);

    std::shared_ptr<dao::SqlConnection> m_connection;
    std::string m_table;  // empty: not updatable
    std::vector<Column> m_columns;
    std::vector<std::vector<dao::SqlValue>> m_rows;
    std::vector<int64_t> m_rowids;
    std::vector<int> m_bound;  // bound column k (from 1) is m_columns[m_bound[k - 1]]
    LONG m_current = -1;
    std::map<int, dao::SqlValue> m_edit;  // by index into m_columns
    std::string m_blob;  // the value being read in pieces
    size_t m_blobOffset = 0;
};

}  // namespace vqdb
