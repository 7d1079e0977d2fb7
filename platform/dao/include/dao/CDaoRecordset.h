// The rows of a table or of a query, read as a snapshot: every row is read when it opens, and
// later writes to the database, by this program or another, do not change it.
#pragma once

#include <memory>
#include <string_view>

#include "com/CComVariant.h"
#include "win/WinTypes.h"

class CDaoDatabase;

namespace dao {
class SqlSnapshot;
struct SqlValue;
}  // namespace dao

constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbOpenForwardOnly = 8;

class CDaoRecordset {
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    virtual ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // `lpszSQL` is a query or a table name. Only snapshots (dbOpenSnapshot) are offered: another
    // type throws rather than hand out rows that cannot be updated. The first row is current.
    void Open(int nOpenType, LPCSTR lpszSQL, int nOptions = 0);
    BOOL IsOpen() const;
    void Close();

    BOOL IsBOF() const;  // true only for a recordset without rows
    BOOL IsEOF() const;  // past the last row
    void MoveFirst();
    void MoveNext();
    LONG GetRecordCount() const;  // every row, as all of them are read when it opens

    // The current row's field, typed as its column is (dao/JetType.h). A name that is no field's,
    // an index out of range, no current row or a value that is not of its column's type throw.
    CComVariant GetFieldValue(LPCSTR lpszName) const;
    CComVariant GetFieldValue(int nIndex) const;
    BOOL IsFieldNull(LPCSTR lpszName) const;
    BOOL IsFieldNull(int nIndex) const;

    // A long binary field: its size in bytes (0 for Null), and up to `size` of its bytes from
    // `offset` as VT_ARRAY | VT_UI1 (fewer when the value ends first; Null for Null). Other
    // fields throw.
    LONG GetFieldSize(LPCSTR lpszName) const;
    LONG GetFieldSize(int nIndex) const;
    CComVariant GetChunk(LPCSTR lpszName, LONG offset, LONG size) const;
    CComVariant GetChunk(int nIndex, LONG offset, LONG size) const;

    CDaoDatabase* m_pDatabase;

private:
    int FieldIndex(LPCSTR name) const;
    const dao::SqlValue& CurrentValue(int index) const;
    bool BinaryValue(int index, std::string_view& bytes) const;  // false for Null

    std::unique_ptr<dao::SqlSnapshot> m_snapshot;  // null while closed
    size_t m_current = 0;
};
