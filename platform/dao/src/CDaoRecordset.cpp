/*
 * Reads a query's whole result into memory in Open, then moves a row index over it, so moves and
 * field reads do not go back to the database. Access by field name first resolves the name to an
 * index and then follows the path by index, which goes through CurrentValue, where row and index
 * are checked. Failures are thrown as pointers to a new CDaoException, so handlers must catch a
 * pointer.
 */
#include "dao/CDaoRecordset.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "com/SafeArray.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoException.h"
#include "dao/SqlConnection.h"
#include "dao/SqlSnapshot.h"

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset() = default;

void CDaoRecordset::Open(int nOpenType, LPCSTR lpszSQL, int /*nOptions*/)
{
    if (IsOpen())
        throw new CDaoException(dao::kInvalidOperation, "the recordset is already open");
    if (nOpenType != dbOpenSnapshot)
        throw new CDaoException(dao::kInvalidOperation, "only snapshot recordsets (dbOpenSnapshot) are offered");
    if (!m_pDatabase)
        throw new CDaoException(dao::kNotOpen, "the recordset has no database");
    if (!lpszSQL)
        throw new CDaoException(dao::kInvalidArgument, "no SQL text or table name was given");
    dao::SqlConnection& connection = m_pDatabase->Connection();
    auto snapshot = std::make_unique<dao::SqlSnapshot>();
    if (!connection.Select(lpszSQL, *snapshot))
        throw new CDaoException(connection.Error().number, connection.Error().text);
    // The snapshot is kept only after Select succeeds; a failed Open leaves the recordset closed.
    m_snapshot = std::move(snapshot);
    // The first row is current at once. With no rows, 0 already equals the count, so IsEOF is
    // true.
    m_current = 0;
}

BOOL CDaoRecordset::IsOpen() const { return m_snapshot != nullptr; }

void CDaoRecordset::Close() { m_snapshot.reset(); }

// There is no backward move, so this is true just for an empty result; like IsEOF, it throws on a
// closed recordset.
BOOL CDaoRecordset::IsBOF() const { return GetRecordCount() == 0; }

BOOL CDaoRecordset::IsEOF() const { return m_current >= static_cast<size_t>(GetRecordCount()); }

void CDaoRecordset::MoveFirst()
{
    if (GetRecordCount() == 0)
        throw new CDaoException(dao::kNoCurrentRecord, "No current record.");
    m_current = 0;
}

// Stepping off the last row is allowed, a further step is not: with 3 rows the index goes from 2
// to 3, where IsEOF holds, and the next call throws.
void CDaoRecordset::MoveNext()
{
    if (IsEOF())
        throw new CDaoException(dao::kNoCurrentRecord, "No current record.");
    ++m_current;
}

LONG CDaoRecordset::GetRecordCount() const
{
    if (!m_snapshot)
        throw new CDaoException(dao::kNotOpen, "the recordset is not open");
    return static_cast<LONG>(std::min<size_t>(m_snapshot->RowCount(), std::numeric_limits<LONG>::max()));
}

int CDaoRecordset::FieldIndex(LPCSTR name) const
{
    // The snapshot is used here before CurrentValue can check it, so a closed recordset has to be
    // caught first.
    if (!m_snapshot)
        throw new CDaoException(dao::kNotOpen, "the recordset is not open");
    const int index = m_snapshot->FindColumn(name ? name : "");
    if (index < 0)
        throw new CDaoException(dao::kItemNotFound,
                                "Item not found in this collection: the recordset has no field '" +
                                    std::string(name ? name : "") + "'.");
    return index;
}

const dao::SqlValue& CDaoRecordset::CurrentValue(int index) const
{
    // IsEOF also throws kNotOpen through GetRecordCount when the recordset is closed, so this test
    // must come before m_snapshot is dereferenced below.
    if (IsEOF())
        throw new CDaoException(dao::kNoCurrentRecord, "No current record.");
    if (index < 0 || static_cast<size_t>(index) >= m_snapshot->ColumnCount())
        throw new CDaoException(dao::kItemNotFound, "Item not found in this collection: the recordset has no field " +
                                                        std::to_string(index) + ".");
    return m_snapshot->Value(m_current, static_cast<size_t>(index));
}

CComVariant CDaoRecordset::GetFieldValue(LPCSTR lpszName) const { return GetFieldValue(FieldIndex(lpszName)); }

CComVariant CDaoRecordset::GetFieldValue(int nIndex) const
{
    // CurrentValue validates nIndex, which makes the unchecked Columns() lookups below valid.
    const dao::SqlValue& value = CurrentValue(nIndex);
    CComVariant result;
    std::string error;
    if (!dao::JetValueToVariant(value, m_snapshot->Columns()[static_cast<size_t>(nIndex)].type, result, error))
        throw new CDaoException(dao::kConversionError,
                                "field '" + m_snapshot->Columns()[static_cast<size_t>(nIndex)].name + "': " + error);
    return result;
}

BOOL CDaoRecordset::IsFieldNull(LPCSTR lpszName) const { return IsFieldNull(FieldIndex(lpszName)); }

BOOL CDaoRecordset::IsFieldNull(int nIndex) const { return CurrentValue(nIndex).kind == dao::SqlValue::Kind::Null; }

// Returns false for Null, whatever the column's type, and throws for a value that is not binary.
// The view points into the snapshot, so it must not be used after Close.
bool CDaoRecordset::BinaryValue(int index, std::string_view& bytes) const
{
    const dao::SqlValue& value = CurrentValue(index);
    if (value.kind == dao::SqlValue::Kind::Null)
        return false;
    const dao::SqlSnapshot::Column& column = m_snapshot->Columns()[static_cast<size_t>(index)];
    // What GetFieldValue would give as VT_ARRAY | VT_UI1.
    const bool binary = column.type == dao::JetType::LongBinary
                            ? value.kind == dao::SqlValue::Kind::Blob || value.kind == dao::SqlValue::Kind::Text
                            : column.type == dao::JetType::Untyped && value.kind == dao::SqlValue::Kind::Blob;
    if (!binary)
        throw new CDaoException(dao::kInvalidOperation, "field '" + column.name + "' is not a long binary field");
    bytes = value.bytes;
    return true;
}

LONG CDaoRecordset::GetFieldSize(LPCSTR lpszName) const { return GetFieldSize(FieldIndex(lpszName)); }

// Both a Null and an empty value give 0; IsFieldNull tells them apart.
LONG CDaoRecordset::GetFieldSize(int nIndex) const
{
    std::string_view bytes;
    if (!BinaryValue(nIndex, bytes))
        return 0;
    return static_cast<LONG>(std::min<size_t>(bytes.size(), std::numeric_limits<LONG>::max()));
}

CComVariant CDaoRecordset::GetChunk(LPCSTR lpszName, LONG offset, LONG size) const
{
    return GetChunk(FieldIndex(lpszName), offset, size);
}

CComVariant CDaoRecordset::GetChunk(int nIndex, LONG offset, LONG size) const
{
    if (offset < 0 || size < 0)
        throw new CDaoException(dao::kInvalidArgument, "a chunk's offset and size cannot be negative");
    CComVariant result;
    std::string_view bytes;
    if (!BinaryValue(nIndex, bytes)) {
        // Null comes back as VT_NULL, whereas an empty value or an offset past the end gives an
        // array of no bytes.
        result.vt = VT_NULL;
        return result;
    }
    // The offset is capped because substr throws std::out_of_range past the end, while it shortens
    // the length by itself. Of 10 bytes, offset 8 and size 4 give 2 bytes; offset 12 becomes 10
    // and gives none.
    const std::string_view chunk = bytes.substr(std::min(bytes.size(), static_cast<size_t>(offset)), static_cast<size_t>(size));
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(chunk.size()));
    if (!array)
        throw new CDaoException(dao::kInvalidOperation, "no memory for a chunk of " + std::to_string(chunk.size()) + " bytes");
    if (!chunk.empty())
        std::memcpy(array->pvData, chunk.data(), chunk.size());
    // The type is set only once the array exists; from here the variant owns it.
    result.vt = VT_ARRAY | VT_UI1;
    result.parray = array;
    return result;
}
