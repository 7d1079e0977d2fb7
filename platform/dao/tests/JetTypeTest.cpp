// Field values typed from the columns' declared Jet types.
#include <gtest/gtest.h>

#include <string>

#include "SqliteTool.h"
#include "VariantText.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoRecordset.h"
#include "win/TemporaryFolder.h"

namespace {

using daotest::FieldText;

// All cases share a single row, so a value that cannot be converted must fail only when its own
// field is read; the columns after it still have to give their values.
TEST(JetType, StoredValuesCrossAsTheirColumnsTypes)
{
    struct Case {
        const char* declared;
        const char* stored;  // an SQL literal
        const char* expected;  // VariantText, or the error number of the read
    };
    // Currency is expected as a count of ten-thousandths, so 12.34 becomes 123400. Dates count
    // days from 1899-12-30: 1899-12-29 is day -1, and 06:00 adds a quarter to the magnitude,
    // giving -1.25 and not -0.75. True is -1, as in a VARIANT, whether 1 or -1 was stored.
    const Case cases[] = {
        {"LONG", "5", "I4:5"},
        {"Long", "-2147483648", "I4:-2147483648"},
        {"LONG", "2147483648", "ERR:3421"},  // beyond 32 bits
        {"LONG", "'abc'", "ERR:3421"},
        {"LONG", "2.5", "ERR:3421"},
        {"INTEGER", "7", "I4:7"},  // Jet's INTEGER is the 32-bit Long
        {"SHORT", "300", "I2:300"},
        {"SMALLINT", "-2", "I2:-2"},
        {"SHORT", "70000", "ERR:3421"},
        {"DOUBLE", "2.5", "R8:2.5"},
        {"FLOAT", "3", "R8:3"},
        {"CURRENCY", "12.34", "CY:123400"},
        {"Currency", "-0.0001", "CY:-1"},
        {"CURRENCY", "3", "CY:30000"},
        {"TEXT(50)", "'Fliese'", "BSTR:Fliese"},
        {"text", "42", "BSTR:42"},
        {"MEMO", "'weiß'", "BSTR:weiß"},
        {"LONGBINARY", "X'00FF10'", "BYTES:00FF10"},
        {"LONGBINARY", "X''", "BYTES:"},
        {"TEXT", "X'00'", "ERR:3421"},
        {"DATETIME", "'2024-02-29 12:00:00'", "DATE:45351.5"},
        {"DATETIME", "'2024-02-29'", "DATE:45351"},
        {"DATETIME", "'2024-02-29T06:00:00.000'", "DATE:45351.25"},
        {"DATE", "'1899-12-29 06:00'", "DATE:-1.25"},  // before day 0 the time still counts forwards
        {"DATETIME", "45351.25", "DATE:45351.25"},
        {"DATETIME", "'2023-02-29'", "ERR:3421"},
        {"DATETIME", "'2024-02-29 24:00'", "ERR:3421"},
        {"DATETIME", "'soon'", "ERR:3421"},
        {"BOOLEAN", "1", "BOOL:-1"},
        {"BIT", "0", "BOOL:0"},
        {"YESNO", "-1", "BOOL:-1"},
        {"LONG", "NULL", "NULL"},
        {"LONGBINARY", "NULL", "NULL"},
        {"NUMERIC", "7", "I4:7"},  // not a Jet type: typed by the value
        {"", "'x'", "BSTR:x"},
    };
    // One table with a column per case, and one row.
    std::string columns, values;
    // The case number names the column: the first two cases give "c0 LONG, c1 Long". The literals
    // go in unchanged, which is why text cases carry their own quotes.
    for (size_t i = 0; i < std::size(cases); ++i) {
        columns += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].declared;
        values += (i ? ", " : "") + std::string(cases[i].stored);
    }
    win::TemporaryFolder folder;
    daotest::RunSqlite(folder.Posix("types.db"),
                       "CREATE TABLE t (" + columns + ");\nINSERT INTO t VALUES (" + values + ");\n");
    CDaoDatabase database;
    database.Open(folder.Windows("types.db").c_str(), FALSE, TRUE);
    CDaoRecordset row(&database);
    // The bare table name selects the columns in the order of their declaration, so field i
    // belongs to case i.
    row.Open(dbOpenSnapshot, "t");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FieldText(row, static_cast<int>(i)), cases[i].expected)
            << cases[i].declared << " " << cases[i].stored;
}

TEST(JetType, ExpressionsAreTypedByTheirValues)
{
    win::TemporaryFolder folder;
    daotest::RunSqlite(folder.Posix("e.db"), "CREATE TABLE t (n LONG);\nINSERT INTO t VALUES (5);\n");
    CDaoDatabase database;
    database.Open(folder.Windows("e.db").c_str(), FALSE, TRUE);
    CDaoRecordset row(&database);
    // Apart from MAX(n), these are computed values or literals, with no column behind them whose
    // declared type could decide.
    row.Open(dbOpenSnapshot, "SELECT MAX(n), n + 1, n * 0.5, 'x' || n, 3000000000, X'00FF', NULL FROM t;");
    // 3000000000 is beyond the 2147483647 of a 32-bit Long and so comes as a Double, which
    // VariantText prints in its shortest form, 3e+09.
    const char* expected[] = {"I4:5", "I4:6", "R8:2.5", "BSTR:x5", "R8:3e+09", "BYTES:00FF", "NULL"};
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
        EXPECT_EQ(FieldText(row, i), expected[i]) << i;
}

}  // namespace
