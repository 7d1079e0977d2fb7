// The rows of one ICatDatabase::Execute. Rows are addressed by position (0, 1, ... in the order of
// the query); columns are counted from 1, in the query's order or, after Bind, in the bound order.
// A recordset of a table (a bare table name, or "SELECT * FROM table ...") run in mode 0 on a
// database opened for writing is updatable: SetValue, AddNew, Update, WriteBlob and WriteLongValue
// change the table's rows at once; Complete ends the row being edited.
#pragma once

#include "com/Unknown.h"

struct ICatObjectReader;

struct ICatRecordset : IUnknown {
    static constexpr IID kIid{0x2E3A4C61, 0x7B0D, 0x4C2F, {0x9A, 0x15, 0x3D, 0x8E, 0x60, 0x21, 0x4B, 0x77}};

    virtual HRESULT ColumnCount(LONG* count) = 0;
    // The column (from 1) of a name, plain or "table.column", ignoring case; E_INVALIDARG if none.
    virtual HRESULT ColumnIndex(const char* name, LONG* column) = 0;
    // Makes column k (from 1) the k-th of `names`; every name must be found, or nothing changes.
    virtual HRESULT Bind(const char* const* names, LONG count) = 0;
    virtual HRESULT GetColumnType(LONG column, LONG position, LONG* type) = 0;

    // The first and the next row's position; -1 (and S_FALSE) past the last row.
    virtual HRESULT MoveFirst(LONG* position) = 0;
    virtual HRESULT MoveNext(LONG* position) = 0;
    // Every row's position: `count` in: capacity of `positions` (null asks for the count only).
    virtual HRESULT GetPositions(LONG* positions, LONG* count) = 0;

    // One value of the row at `position`: integers as 32-bit, reals as 32-bit floats, texts with
    // their zero, binary values whole. `size` in: the buffer's capacity; out: the bytes written, or
    // needed (kCatBufferTooSmall). kCatNoValue for Null. A null buffer on a binary column starts a
    // read of that value in pieces (size out: its length), continued with ReadChunk.
    virtual HRESULT GetValue(LONG column, void* buffer, LONG* size, LONG position) = 0;
    // Up to kCatChunkSize bytes of the value being read; 0 bytes once it is all read.
    virtual HRESULT ReadChunk(void* buffer, LONG* read) = 0;
    virtual HRESULT EndBlob() = 0;
    // The reader of an object type over the row at `position` (its ID column names the object).
    virtual HRESULT GetReader(LONG objectType, LONG position, ICatObjectReader** reader) = 0;

    // A value for the row being edited (the next AddNew or Update); a CatValueType.
    virtual HRESULT SetValue(LONG column, LONG type, const void* data, LONG size) = 0;
    // Adds a row with the values set; an ID column not set gets MAX(ID) + 1. Position out.
    virtual HRESULT AddNew(LONG* position) = 0;
    virtual HRESULT Update(LONG position) = 0;
    virtual HRESULT Complete() = 0;
    virtual HRESULT WriteBlob(LONG column, const void* data, LONG size, LONG position) = 0;
    // Writes the bytes of the file `path` (Windows or POSIX syntax) as the column's value.
    virtual HRESULT WriteLongValue(LONG column, const char* path, LONG position) = 0;

protected:
    ~ICatRecordset() = default;
};
