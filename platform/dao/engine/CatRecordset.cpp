/*
 * Holds the full result of one query in memory and writes changes back to a single table. Run
 * copies the rows, after which callers address a cell by a column number from 1 and a row position
 * from 0; Bind can renumber the columns. Changes follow two paths: SetValue gathers values in
 * m_edit until AddNew or Update sends them, while WriteBlob and WriteLongValue write at once.
 * Writing needs a recordset made with a table name, because m_rowids then ties each row in m_rows
 * to its database row. Large blobs are read through a cursor opened by GetValue and emptied by
 * EndBlob.
 */
#include "CatRecordset.h"

#include <cstring>

#include "CatObjectReader.h"
#include "dao/CatEngine.h"
#include "dao/SqlConnection.h"
#include "dao/SqlSnapshot.h"
#include "win/WinPath.h"
#include "win/WinText.h"

#include <fstream>
#include <sstream>

namespace vqdb {

namespace {

// Brackets let SQLite take a name that is a keyword or contains a blank.
std::string Quoted(const std::string& name) { return "[" + name + "]"; }

// Keeps a refused write to a read-only database apart from other SQL errors, so callers see the
// same code that Writable gives.
HRESULT FailureOf(const dao::SqlError& error)
{
    return error.number == dao::kReadOnly ? dao::kCatReadOnly : dao::kCatSqlFailed;
}

}  // namespace

// With a table name, the query must select the rowid as its first column; that column is kept in
// m_rowids and hidden from callers. With an empty name all columns are shown and the recordset
// can't be written. The error text is set only when the query fails.
HRESULT CatRecordset::Run(std::shared_ptr<dao::SqlConnection> connection, const std::string& sql, const std::string& table,
                          CatRecordset** made, std::string& error)
{
    *made = nullptr;
    dao::SqlSnapshot snapshot;
    if (!connection->Select(sql, snapshot)) {
        error = connection->Error().text;
        return FailureOf(connection->Error());
    }
    CatRecordset* recordset = com::NewObject<CatRecordset>();
    if (!recordset)
        return E_OUTOFMEMORY;
    recordset->m_connection = std::move(connection);
    // Skips the leading rowid, so column 1 for the caller is the second column of the snapshot.
    const size_t first = table.empty() ? 0 : 1;
    if (!table.empty())
        recordset->m_table = table;
    for (size_t c = first; c < snapshot.ColumnCount(); ++c)
        recordset->m_columns.push_back({snapshot.Columns()[c].name, snapshot.Columns()[c].table});
    for (size_t r = 0; r < snapshot.RowCount(); ++r) {
        if (first)
            recordset->m_rowids.push_back(snapshot.Value(r, 0).integer);
        auto& row = recordset->m_rows.emplace_back();
        for (size_t c = first; c < snapshot.ColumnCount(); ++c)
            row.push_back(snapshot.Value(r, c));
    }
    *made = recordset;
    return S_OK;
}

// Turns a caller's column number into an index into m_columns and the cells of a row, or -1 if out
// of range. With columns ID, Name and a binding of Name, ID, m_bound is {1, 0}, so column 1 leads
// to index 1, the name.
int CatRecordset::SourceColumn(LONG column) const
{
    if (!m_bound.empty())
        return column >= 1 && column <= static_cast<LONG>(m_bound.size()) ? m_bound[column - 1] : -1;
    return column >= 1 && column <= static_cast<LONG>(m_columns.size()) ? column - 1 : -1;
}

HRESULT CatRecordset::ColumnCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<LONG>(m_bound.empty() ? m_columns.size() : m_bound.size());
    return S_OK;
}

// Takes "column" or "table.column", without regard to case. A plain name that occurs in several
// tables finds the first one. The number returned counts the query's own columns, whatever Bind
// has set.
HRESULT CatRecordset::ColumnIndex(const char* name, LONG* column)
{
    if (!name || !column)
        return E_POINTER;
    *column = 0;
    const std::string wanted(name);
    const size_t dot = wanted.find('.');
    const std::string table = dot == std::string::npos ? "" : win::FoldCase(wanted.substr(0, dot));
    const std::string plain = win::FoldCase(dot == std::string::npos ? wanted : wanted.substr(dot + 1));
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (win::FoldCase(m_columns[c].name) == plain && (table.empty() || win::FoldCase(m_columns[c].table) == table)) {
            *column = static_cast<LONG>(c) + 1;
            return S_OK;
        }
    return E_INVALIDARG;
}

// All or nothing: if one name is unknown, the former binding and the pending values stay as they
// were. A name may be given twice and then shows the same column under two numbers.
HRESULT CatRecordset::Bind(const char* const* names, LONG count)
{
    if (!names || count <= 0)
        return E_INVALIDARG;
    std::vector<int> bound;
    const std::vector<int> before = std::move(m_bound);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    m_bound.clear();
    for (LONG i = 0; i < count; ++i) {
        LONG column = 0;
        if (!names[i] || FAILED(ColumnIndex(names[i], &column))) {
            m_bound = before;
            return E_INVALIDARG;
        }
        bound.push_back(column - 1);
    }
    m_bound = std::move(bound);
    // Pending values belong to the former numbering and are dropped with it.
    m_edit.clear();
    return S_OK;
}

// The type is that of the single cell, not of the column: SQLite lets rows store different kinds
// in one column, so ask again for each row.
HRESULT CatRecordset::GetColumnType(LONG column, LONG position, LONG* type)
{
    if (!type)
        return E_POINTER;
    const int source = SourceColumn(column);
    if (source < 0)
        return E_INVALIDARG;
    if (!ValidRow(position))
        return dao::kCatNoRow;
    switch (m_rows[position][source].kind) {
    case dao::SqlValue::Kind::Integer: *type = dao::kCatTypeInteger; break;
    case dao::SqlValue::Kind::Real: *type = dao::kCatTypeFloat; break;
    case dao::SqlValue::Kind::Text: *type = dao::kCatTypeText; break;
    case dao::SqlValue::Kind::Blob: *type = dao::kCatTypeBinary; break;
    default: *type = dao::kCatTypeNull; break;
    }
    return S_OK;
}

// An empty result gives position -1 and S_FALSE. That is a success code, so loops must compare
// with S_OK instead of using SUCCEEDED.
HRESULT CatRecordset::MoveFirst(LONG* position)
{
    if (!position)
        return E_POINTER;
    m_current = m_rows.empty() ? -1 : 0;
    *position = m_current;
    return m_current < 0 ? S_FALSE : S_OK;
}

HRESULT CatRecordset::MoveNext(LONG* position)
{
    if (!position)
        return E_POINTER;
    // Past the last row the position becomes -1 and stays there until MoveFirst is called.
    if (m_current >= 0 && m_current + 1 < static_cast<LONG>(m_rows.size()))
        ++m_current;
    else
        m_current = -1;
    *position = m_current;
    return m_current < 0 ? S_FALSE : S_OK;
}

HRESULT CatRecordset::GetPositions(LONG* positions, LONG* count)
{
    if (!count)
        return E_POINTER;
    const LONG rows = static_cast<LONG>(m_rows.size());
    if (positions) {
        if (*count < rows) {
            *count = rows;
            return dao::kCatBufferTooSmall;
        }
        for (LONG i = 0; i < rows; ++i)
            positions[i] = i;
    }
    *count = rows;
    return S_OK;
}

// On entry size is the buffer's capacity, on return the length of the value, also when the buffer
// was too small. A null buffer thus asks for the length and gets kCatBufferTooSmall, except for
// blobs, where it opens the cursor for ReadChunk.
HRESULT CatRecordset::GetValue(LONG column, void* buffer, LONG* size, LONG position)
{
    if (!size)
        return E_POINTER;
    const int source = SourceColumn(column);
    if (source < 0)
        return E_INVALIDARG;
    if (!ValidRow(position))
        return dao::kCatNoRow;
    const dao::SqlValue& value = m_rows[position][source];
    // Saved now because size is overwritten with the length before the two are compared.
    const LONG capacity = *size;
    auto deliver = [&](const void* bytes, LONG length) -> HRESULT {
        *size = length;
        if (!buffer || capacity < length)
            return dao::kCatBufferTooSmall;
        std::memcpy(buffer, bytes, static_cast<size_t>(length));
        return S_OK;
    };
    switch (value.kind) {
    case dao::SqlValue::Kind::Null:
        *size = 0;
        return dao::kCatNoValue;
    case dao::SqlValue::Kind::Integer: {
        // Numbers are delivered in four bytes: integers as 32-bit values, reals as float with its
        // lower precision.
        const int32_t integer = static_cast<int32_t>(value.integer);
        return deliver(&integer, 4);
    }
    case dao::SqlValue::Kind::Real: {
        const float real = static_cast<float>(value.real);
        return deliver(&real, 4);
    }
    case dao::SqlValue::Kind::Text:
        // The terminating zero is counted, so "abc" needs a buffer of 4 bytes.
        return deliver(value.bytes.c_str(), static_cast<LONG>(value.bytes.size() + 1));
    case dao::SqlValue::Kind::Blob:
        if (!buffer) {
            // The cursor works on its own copy, so a later change of the row doesn't disturb
            // reading. Opening another blob replaces it.
            m_blob = value.bytes;
            m_blobOffset = 0;
            *size = static_cast<LONG>(value.bytes.size());
            return S_OK;
        }
        return deliver(value.bytes.data(), static_cast<LONG>(value.bytes.size()));
    }
    return E_FAIL;
}

// Has the same contract as CatObjectReader::ReadChunk: room for kCatChunkSize bytes, and a count
// of 0 at the end. With no blob opened it also delivers 0 bytes.
HRESULT CatRecordset::ReadChunk(void* buffer, LONG* read)
{
    if (!buffer || !read)
        return E_POINTER;
    const size_t count = std::min<size_t>(dao::kCatChunkSize, m_blob.size() - m_blobOffset);
    std::memcpy(buffer, m_blob.data() + m_blobOffset, count);
    m_blobOffset += count;
    *read = static_cast<LONG>(count);
    return S_OK;
}

HRESULT CatRecordset::EndBlob()
{
    m_blob.clear();
    m_blobOffset = 0;
    return S_OK;
}

// Searches the query's columns directly, so a column is found even if Bind left it out.
const dao::SqlValue* CatRecordset::ValueOf(const std::string& name, LONG position) const
{
    if (!ValidRow(position))
        return nullptr;
    const std::string folded = win::FoldCase(name);
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (win::FoldCase(m_columns[c].name) == folded)
            return &m_rows[position][c];
    return nullptr;
}

// Needs an ID column in the query; without one the result is kCatNoRow, just as for a bad
// position. The reader runs its own queries on the shared connection, and the caller must release
// it.
HRESULT CatRecordset::GetReader(LONG objectType, LONG position, ICatObjectReader** reader)
{
    if (!reader)
        return E_POINTER;
    *reader = nullptr;
    const dao::SqlValue* id = ValueOf("ID", position);
    if (!id)
        return dao::kCatNoRow;
    CatObjectReader* made = nullptr;
    const HRESULT result = CatObjectReader::Make(m_connection, objectType, &made);
    if (FAILED(result))
        return result;
    const HRESULT selected = made->Select(static_cast<LONG>(id->integer));
    if (FAILED(selected)) {
        // The reader hasn't been handed out yet, so its reference has to be given up here.
        made->Release();
        return selected;
    }
    *reader = made;
    return S_OK;
}

// Without a table there are no rowids, and an UPDATE would have no row to aim at.
HRESULT CatRecordset::Writable() const
{
    if (m_table.empty())
        return E_ACCESSDENIED;
    if (m_connection->IsReadOnly())
        return dao::kCatReadOnly;
    return S_OK;
}

// Only stores the value; the database is untouched until AddNew or Update. A second call for the
// same column replaces the first. Size matters for binary data alone, as text runs to its
// terminating zero and numbers are read as four bytes.
HRESULT CatRecordset::SetValue(LONG column, LONG type, const void* data, LONG size)
{
    if (const HRESULT writable = Writable(); FAILED(writable))
        return writable;
    const int source = SourceColumn(column);
    if (source < 0)
        return E_INVALIDARG;
    dao::SqlValue value;
    switch (type) {
    case dao::kCatTypeNull: break;
    case dao::kCatTypeInteger:
        if (!data)
            return E_POINTER;
        value.kind = dao::SqlValue::Kind::Integer;
        value.integer = *static_cast<const int32_t*>(data);
        break;
    case dao::kCatTypeFloat:
        if (!data)
            return E_POINTER;
        value.kind = dao::SqlValue::Kind::Real;
        value.real = *static_cast<const float*>(data);
        break;
    case dao::kCatTypeText:
        if (!data)
            return E_POINTER;
        value.kind = dao::SqlValue::Kind::Text;
        value.bytes = static_cast<const char*>(data);
        break;
    case dao::kCatTypeBinary:
        if (!data && size > 0)
            return E_POINTER;
        if (size < 0)
            return E_INVALIDARG;
        value.kind = dao::SqlValue::Kind::Blob;
        value.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        break;
    default: return E_INVALIDARG;
    }
    m_edit[source] = std::move(value);
    return S_OK;
}

// Inserts the pending values as a new row and appends it to the rows in memory. If the insert
// fails, m_edit is kept, so the call can be repeated.
HRESULT CatRecordset::AddNew(LONG* position)
{
    if (!position)
        return E_POINTER;
    *position = -1;
    if (const HRESULT writable = Writable(); FAILED(writable))
        return writable;
    // Works on a copy, so an ID generated below doesn't stay among the pending values after a
    // failure.
    std::map<int, dao::SqlValue> values = m_edit;
    int idColumn = -1;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (win::FoldCase(m_columns[c].name) == "ID")
            idColumn = static_cast<int>(c);
    // A caller that set no ID gets the next one: with 41 as the highest in the table, the new row
    // gets 42. This happens only if the query has an ID column.
    if (idColumn >= 0 && !values.count(idColumn)) {
        dao::SqlSnapshot maximum;
        if (!m_connection->Select("SELECT MAX(ID) FROM " + Quoted(m_table), maximum))
            return FailureOf(m_connection->Error());
        dao::SqlValue id;
        id.kind = dao::SqlValue::Kind::Integer;
        id.integer = (maximum.RowCount() ? maximum.Value(0, 0).integer : 0) + 1;
        values[idColumn] = id;
    }
    std::string names, marks;
    std::vector<dao::SqlValue> parameters;
    // Names, marks and parameters are built in one pass over the map, so they line up: values for
    // ID and Name give ([ID],[Name]) VALUES (?,?).
    for (const auto& [column, value] : values) {
        names += (names.empty() ? "" : ",") + Quoted(m_columns[column].name);
        marks += marks.empty() ? "?" : ",?";
        parameters.push_back(value);
    }
    // SQLite accepts no empty column list, so a row without values needs its own form.
    const std::string sql = values.empty() ? "INSERT INTO " + Quoted(m_table) + " DEFAULT VALUES"
                                           : "INSERT INTO " + Quoted(m_table) + " (" + names + ") VALUES (" + marks + ")";
    if (!m_connection->Execute(sql, parameters))
        return FailureOf(m_connection->Error());
    // The row in memory holds the values sent; it isn't read back from the table.
    std::vector<dao::SqlValue> row(m_columns.size());
    for (const auto& [column, value] : values)
        row[column] = value;
    m_rows.push_back(std::move(row));
    // m_rows and m_rowids must grow together, since WriteColumns looks up the rowid by the row's
    // position.
    m_rowids.push_back(m_connection->LastInsertRowId());
    m_edit.clear();
    *position = static_cast<LONG>(m_rows.size()) - 1;
    return S_OK;
}

// Shared by Update and WriteBlob; the map's keys are indexes into m_columns, not callers' numbers.
// The database is written first and the row in memory only after that succeeds, so a failed write
// leaves the old values readable.
HRESULT CatRecordset::WriteColumns(const std::map<int, dao::SqlValue>& values, LONG position)
{
    if (const HRESULT writable = Writable(); FAILED(writable))
        return writable;
    if (!ValidRow(position))
        return dao::kCatNoRow;
    if (values.empty())
        return S_OK;
    std::string assignments;
    std::vector<dao::SqlValue> parameters;
    for (const auto& [column, value] : values) {
        assignments += (assignments.empty() ? "" : ",") + Quoted(m_columns[column].name) + "=?";
        parameters.push_back(value);
    }
    // The rowid picks exactly the row that was read, even if the ID isn't unique or wasn't
    // selected.
    const std::string sql =
        "UPDATE " + Quoted(m_table) + " SET " + assignments + " WHERE rowid=" + std::to_string(m_rowids[position]);
    if (!m_connection->Execute(sql, parameters))
        return FailureOf(m_connection->Error());
    for (const auto& [column, value] : values)
        m_rows[position][column] = value;
    return S_OK;
}

// Pending values survive a failure and can be sent again, to this or another position.
HRESULT CatRecordset::Update(LONG position)
{
    const HRESULT result = WriteColumns(m_edit, position);
    if (SUCCEEDED(result))
        m_edit.clear();
    return result;
}

// Drops the pending values without writing them.
HRESULT CatRecordset::Complete()
{
    m_edit.clear();
    return S_OK;
}

// Replaces the whole value at once and leaves values pending from SetValue alone. Size 0 stores an
// empty blob.
HRESULT CatRecordset::WriteBlob(LONG column, const void* data, LONG size, LONG position)
{
    const int source = SourceColumn(column);
    if (source < 0 || size < 0)
        return E_INVALIDARG;
    if (!data && size > 0)
        return E_POINTER;
    dao::SqlValue value;
    value.kind = dao::SqlValue::Kind::Blob;
    value.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    return WriteColumns({{source, std::move(value)}}, position);
}

// Stores the content of a file, read completely into memory, as a blob. A path that can't be
// translated and a file that can't be opened give the same error.
HRESULT CatRecordset::WriteLongValue(LONG column, const char* path, LONG position)
{
    if (!path)
        return E_POINTER;
    std::string file;
    if (!win::ToPosixPath(path, file))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    // Only the input stream is checked: an empty file sets the fail bit on bytes, not on stream,
    // and is stored as an empty blob.
    if (stream.bad())
        return E_FAIL;
    const std::string content = bytes.str();
    return WriteBlob(column, content.data(), static_cast<LONG>(content.size()), position);
}

}  // namespace vqdb
