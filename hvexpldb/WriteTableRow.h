// The row writer of the write database: updates the row of an ID when there is one, else adds a
// row, setting each column according to its flags.
#pragma once

#include <cstddef>

#include "win/WinTypes.h"

struct ICatDatabase;

// Column flags: when the column is written.
constexpr BYTE kColumnOnUpdate = 0x02;  // an existing row is updated
constexpr BYTE kColumnOnNew = 0x04;  // a new row is added
constexpr BYTE kColumnBlob = 0x08;  // bytes with their length, written once the row exists
constexpr BYTE kColumnLongValue = 0x10;  // the bytes of a file (its path is the value), written once the row exists

struct TableColumn {
    const char* name;
    BYTE flags;
    // Plain columns: a CatValueType (integer: data points to the int32_t; text: the text). Blob
    // and long-value columns need none.
    LONG type;
    const void* data;
    LONG length;  // blob columns
};

// Columns a table row is written with, the first being ID (an integer; 0 makes a new row with a new
// automatic ID). Answers the row's ID, or 0 when anything failed. `extraCondition` is appended to
// the test for an existing row ("WHERE ID=n" + condition).
LONG WriteTableRow(ICatDatabase* database, const char* table, const TableColumn* columns, size_t count,
                   const char* extraCondition = nullptr);
