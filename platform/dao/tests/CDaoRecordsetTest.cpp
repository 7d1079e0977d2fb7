// Moving through a snapshot, its errors, chunks of long binary fields, and the query log.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SqliteTool.h"
#include "VariantText.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoException.h"
#include "dao/CDaoRecordset.h"
#include "dao/QueryLog.h"
#include "win/TemporaryFolder.h"

namespace {

using daotest::FieldText;
using daotest::VariantText;

// The error number of the CDaoException that `action` throws, 0 when it throws none; the
// description goes to `description`.
LONG ErrorOf(const std::function<void()>& action, std::string* description = nullptr)
{
    // CDaoException arrives by pointer. The number and text are copied before Delete ends it, and
    // when nothing is thrown description keeps what it held.
    try {
        action();
    } catch (CDaoException* e) {
        const LONG number = e->m_pErrorInfo->m_lErrorCode;
        if (description)
            *description = e->m_pErrorInfo->m_strDescription;
        e->Delete();
        return number;
    }
    return 0;
}

// Every test starts with a fresh file: tblBMP with two rows, the second without a BLOB, and
// tblLeer without rows.
class CDaoRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sqlite3 tool writes the file before the database opens it, so the starting rows do
        // not depend on the classes under test.
        daotest::RunSqlite(Path(), "CREATE TABLE tblBMP (ID LONG, Name TEXT(20), BLOB LONGBINARY);\n"
                                   "INSERT INTO tblBMP VALUES (1, 'eins', X'0001020304050607'), (2, 'zwei', NULL);\n"
                                   "CREATE TABLE tblLeer (ID LONG);\n");
        // Opened shared and writable: one test writes to the file through a second database,
        // another through Execute.
        m_database.Open(m_folder.Windows("rs.db").c_str(), FALSE, FALSE);
    }

    std::string Path() const { return m_folder.Posix("rs.db"); }

    // Declared before m_database and so destroyed after it: the database is gone before its folder
    // is.
    win::TemporaryFolder m_folder;
    CDaoDatabase m_database;
};

// Steps past the last row and back. Beyond the last row IsEOF is true, and both reading and
// another MoveNext fail with 3021; MoveFirst makes the rows readable again.
TEST_F(CDaoRecordsetTest, MovesFromTheFirstRowPastTheLast)
{
    CDaoRecordset rows(&m_database);
    rows.Open(dbOpenSnapshot, "SELECT ID FROM tblBMP ORDER BY ID;");
    EXPECT_EQ(rows.GetRecordCount(), 2);
    EXPECT_FALSE(rows.IsBOF());
    EXPECT_EQ(FieldText(rows, 0), "I4:1");
    rows.MoveNext();
    // The column is called ID: names are found without regard to case.
    EXPECT_EQ(FieldText(rows, "id"), "I4:2");
    rows.MoveNext();
    EXPECT_TRUE(rows.IsEOF());
    // Running off the end does not set IsBOF; both are true together only for the empty table
    // further down.
    EXPECT_FALSE(rows.IsBOF());
    // FieldText gives an error as text, "ERR:" and its number, where ErrorOf returns the number.
    EXPECT_EQ(FieldText(rows, 0), "ERR:3021");
    EXPECT_EQ(ErrorOf([&] { rows.MoveNext(); }), 3021);
    rows.MoveFirst();
    EXPECT_EQ(FieldText(rows, 0), "I4:1");

    CDaoRecordset empty(&m_database);
    empty.Open(dbOpenSnapshot, "tblLeer");
    EXPECT_TRUE(empty.IsBOF() && empty.IsEOF());
    EXPECT_EQ(empty.GetRecordCount(), 0);
    EXPECT_EQ(ErrorOf([&] { empty.MoveFirst(); }), 3021);
}

// A chunk is cut to the bytes the field has. From offset 6 of 8 a request for 100 gives the last
// two, and an offset at or past the end gives an empty chunk, not an error.
TEST_F(CDaoRecordsetTest, ChunksGiveTheBytesThereAre)
{
    CDaoRecordset rows(&m_database);
    rows.Open(dbOpenSnapshot, "tblBMP");
    struct Case {
        LONG offset, size;
        const char* expected;
    };
    const Case cases[] = {
        {0, 8, "BYTES:0001020304050607"},
        {2, 3, "BYTES:020304"},
        {6, 100, "BYTES:0607"},  // past the end: what there is
        {8, 4, "BYTES:"},
        {1000, 4, "BYTES:"},
        {3, 0, "BYTES:"},
    };
    EXPECT_EQ(rows.GetFieldSize("BLOB"), 8);
    for (const Case& c : cases)
        EXPECT_EQ(VariantText(rows.GetChunk("BLOB", c.offset, c.size)), c.expected) << c.offset << "+" << c.size;
    // A negative offset is refused, unlike one that is too large.
    EXPECT_EQ(ErrorOf([&] { rows.GetChunk("BLOB", -1, 4); }), 3001);
    EXPECT_EQ(ErrorOf([&] { rows.GetChunk("Name", 0, 4); }), 3219);  // not a long binary field
    // The second row's BLOB is NULL: its size is 0, yet its chunk reads as NULL and not as empty
    // bytes.
    rows.MoveNext();
    EXPECT_EQ(rows.GetFieldSize("BLOB"), 0);
    EXPECT_EQ(VariantText(rows.GetChunk("BLOB", 0, 8)), "NULL");
}

// Each case gets its own recordset, already open on tblBMP. An action that opens something else
// must therefore close first, or it would get the 3219 of "open twice" in place of its own error.
TEST_F(CDaoRecordsetTest, RefusalsSayWhy)
{
    struct Case {
        const char* what;
        std::function<void(CDaoRecordset&)> action;
        LONG number;
        const char* description;  // the start of it; empty: not checked
    };
    // tblBMP has three fields, so 3 is the first index out of range.
    const Case cases[] = {
        {"no such field", [](CDaoRecordset& r) { r.GetFieldValue("Gewicht"); }, 3265, "Item not found"},
        {"index out of range", [](CDaoRecordset& r) { r.GetFieldValue(3); }, 3265, ""},
        {"negative index", [](CDaoRecordset& r) { r.IsFieldNull(-1); }, 3265, ""},
        {"no such table", [](CDaoRecordset& r) { r.Close(); r.Open(dbOpenSnapshot, "tblNichtDa"); }, 3000,
         "no such table: tblNichtDa"},
        {"syntax", [](CDaoRecordset& r) { r.Close(); r.Open(dbOpenSnapshot, "SELEC ID FROM tblBMP"); }, 3000,
         "near \"SELEC\": syntax error"},
        {"no rows to give", [](CDaoRecordset& r) { r.Close(); r.Open(dbOpenSnapshot, "DELETE FROM tblBMP"); }, 3219, ""},
        {"a dynaset", [](CDaoRecordset& r) { r.Close(); r.Open(dbOpenDynaset, "tblBMP"); }, 3219, ""},
        {"open twice", [](CDaoRecordset& r) { r.Open(dbOpenSnapshot, "tblBMP"); }, 3219, ""},
        {"closed", [](CDaoRecordset& r) { r.Close(); r.GetRecordCount(); }, 3420, ""},
    };
    for (const Case& c : cases) {
        CDaoRecordset rows(&m_database);
        rows.Open(dbOpenSnapshot, "tblBMP");
        std::string description;
        EXPECT_EQ(ErrorOf([&] { c.action(rows); }, &description), c.number) << c.what;
        // Compares only as many characters as the case gives, so an empty text matches whatever
        // the description says.
        EXPECT_EQ(description.substr(0, std::strlen(c.description)), c.description) << c.what;
    }
    // Execute is for statements that return no rows; a SELECT gets 3065.
    EXPECT_EQ(ErrorOf([&] { m_database.Execute("SELECT * FROM tblBMP"); }), 3065);
    EXPECT_EQ(daotest::RunSqlite(Path(), "SELECT count(*) FROM tblBMP;"), "2\n");  // the DELETE did not run

    // A recordset may be made on a database that was never opened. It fails at Open, with the
    // number a closed recordset gives.
    CDaoDatabase closed;
    CDaoRecordset orphan(&closed);
    EXPECT_EQ(ErrorOf([&] { orphan.Open(dbOpenSnapshot, "tblBMP"); }), 3420);
}

// A snapshot holds the rows as they were when it was opened. Changes made through another database
// are missing from the one opened before them and present in the one opened after.
TEST_F(CDaoRecordsetTest, SnapshotKeepsTheRowsOfItsOpening)
{
    CDaoRecordset before(&m_database);
    before.Open(dbOpenSnapshot, "SELECT ID, Name FROM tblBMP;");

    // A second connection to the same file, which works because neither opening is exclusive.
    CDaoDatabase other;
    other.Open(m_folder.Windows("rs.db").c_str(), FALSE, FALSE);
    other.Execute("INSERT INTO tblBMP (ID, Name) VALUES (3, 'drei');");
    other.Execute("UPDATE tblBMP SET Name = 'EINS' WHERE ID = 1;");

    EXPECT_EQ(before.GetRecordCount(), 2);
    EXPECT_EQ(FieldText(before, "Name"), "BSTR:eins");
    CDaoRecordset after(&m_database);
    after.Open(dbOpenSnapshot, "SELECT ID, Name FROM tblBMP;");
    EXPECT_EQ(after.GetRecordCount(), 3);
    EXPECT_EQ(FieldText(after, "Name"), "BSTR:EINS");
}

// Each statement that reaches the database counts once, even if it fails. MoveNext and Close add
// nothing.
TEST_F(CDaoRecordsetTest, QueryLogCountsEveryStatementRun)
{
    // One log serves the whole process, so it is cleared of what earlier tests and SetUp ran.
    dao::QueryLog& log = dao::QueryLog::Instance();
    log.Clear();
    CDaoDatabase database;
    database.Open(m_folder.Windows("rs.db").c_str(), FALSE, FALSE);  // opening runs no statement of the caller's
    CDaoRecordset rows(&database);
    rows.Open(dbOpenSnapshot, "tblBMP");
    rows.MoveNext();
    rows.Close();
    // ErrorOf only catches the exception here, so that the test can go on; its number is not
    // checked.
    ErrorOf([&] { rows.Open(dbOpenSnapshot, "SELECT * FROM tblNichtDa;"); });  // failed, yet run
    ErrorOf([&] { rows.Open(dbOpenDynaset, "tblBMP"); });  // refused before it reaches the database
    database.Execute("UPDATE tblBMP SET Name = 'x' WHERE ID = 0;");
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"tblBMP", "SELECT * FROM tblNichtDa;",
                                                      "UPDATE tblBMP SET Name = 'x' WHERE ID = 0;"}));

    // Adds two texts more than the log keeps. Count goes on rising, while the two oldest, "0" and
    // "1", drop out and leave "2" in front.
    log.Clear();
    for (size_t i = 0; i < dao::QueryLog::kKeptTexts + 2; ++i)
        log.Add(std::to_string(i));
    EXPECT_EQ(log.Count(), dao::QueryLog::kKeptTexts + 2);
    EXPECT_EQ(log.Texts().size(), dao::QueryLog::kKeptTexts);
    EXPECT_EQ(log.Texts().front(), "2");
}

}  // namespace
