// The SQL forms of Jet databases: the LIKE wildcards of each dialect, and the forms SQLite takes as
// they stand.
#include <gtest/gtest.h>

#include <string>

#include "SqliteTool.h"
#include "VariantText.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoException.h"
#include "dao/CDaoRecordset.h"
#include "dao/SqlConnection.h"
#include "dao/SqlSnapshot.h"
#include "win/TemporaryFolder.h"

namespace {

using daotest::FieldText;

// Each test gets its own fixture object, and so a new folder and database file; nothing one test
// writes can reach another. Evaluate asks one connection directly, where the dialect can be
// chosen, while Ids goes through CDaoDatabase and CDaoRecordset.
class JetDialectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows are chosen for the patterns: 'Chaise' and 'chaise' differ only in case, 'Ch%'
        // holds a wildcard character as plain text, and the Null name shows what a comparison does
        // with a missing value.
        daotest::RunSqlite(m_folder.Posix("dialect.db"),
                           "CREATE TABLE tblSerie (ID LONG, Serie TEXT(50));\n"
                           "INSERT INTO tblSerie VALUES (1, 'Chaise'), (2, 'chaise'), (3, 'Stuhl'), (4, 'Ch%');\n"
                           "CREATE TABLE tblGRP (ID LONG);\n"
                           "CREATE TABLE tblVAR (ID LONG, BLOB LONGBINARY);\n"
                           "CREATE TABLE tblLogNamesHVO (ID LONG, DE TEXT(100));\n"
                           "INSERT INTO tblLogNamesHVO VALUES (1, 'Tisch'), (2, 'Stuhl'), (3, NULL), (4, 'tischlein');\n");
    }

    // The value of `expression` on a connection of `dialect`: "1", "0", "NULL", or "error".
    std::string Evaluate(dao::SqlDialect dialect, const std::string& expression)
    {
        // The dialect is fixed when the connection is constructed, so each evaluation opens a
        // connection of its own.
        dao::SqlConnection connection(dialect);
        EXPECT_TRUE(connection.Open(m_folder.Posix("dialect.db"), false, true)) << connection.Error().text;
        dao::SqlSnapshot rows;
        // A statement that fails becomes the text "error" instead of failing the test, so a case
        // can expect a pattern to be refused.
        if (!connection.Select("SELECT " + expression + ";", rows))
            return "error";
        // Null is tested before the integer is read, since a LIKE on Null must stay distinct from
        // a plain 0.
        if (rows.Value(0, 0).kind == dao::SqlValue::Kind::Null)
            return "NULL";
        return std::to_string(rows.Value(0, 0).integer);
    }

    // The IDs that `sql` yields through the data access objects, each followed by a comma.
    std::string Ids(const std::string& sql)
    {
        CDaoDatabase database;
        database.Open(m_folder.Windows("dialect.db").c_str(), FALSE, TRUE);
        CDaoRecordset rows(&database);
        rows.Open(dbOpenSnapshot, sql.c_str());
        std::string ids;
        // A query without rows gives an empty string. A row whose first field is Null still adds
        // "NULL,", so the two outcomes can be told apart.
        for (; !rows.IsEOF(); rows.MoveNext())
            ids += FieldText(rows, 0) + ",";
        return ids;
    }

    // Posix and Windows give two spellings of the same file: the sqlite3 tool and SqlConnection
    // take the first, CDaoDatabase the second.
    win::TemporaryFolder m_folder;
};

TEST_F(JetDialectTest, LikeTakesEachDialectsWildcards)
{
    struct Case {
        const char* expression;
        const char* jet;
        const char* standard;
    };
    // Standard knows only '%' and '_', so '*', '?', '#' and lists are ordinary characters there
    // and mostly give 0. In '*b?' against 'abcbd' the star must not settle for the first b: '?'
    // would take c and leave "bd" over, so it has to go on to the second b, where '?' takes d. In
    // 12 LIKE '1#' the number is matched as its text.
    const Case cases[] = {
        {"'Chaise' LIKE 'Ch*'", "1", "0"},
        {"'chaise' LIKE 'Ch*'", "1", "0"},
        {"'Chaise' LIKE 'Ch%'", "0", "1"},
        {"'chaise' LIKE 'Ch%'", "0", "1"},
        {"'Ch%' LIKE 'Ch%'", "1", "1"},  // '%' is itself in Jet's LIKE
        {"'Chaise' LIKE 'Ch?ise'", "1", "0"},
        {"'Chaise' LIKE 'Ch_ise'", "0", "1"},
        {"'Chise' LIKE 'Ch?ise'", "0", "0"},
        {"'A7' LIKE 'A#'", "1", "0"},
        {"'AB' LIKE 'A#'", "0", "0"},
        {"12 LIKE '1#'", "1", "0"},
        {"'Daise' LIKE '[!a-c]*'", "1", "0"},
        {"'chaise' LIKE '[!a-c]*'", "0", "0"},  // case is ignored in lists too
        {"'Beta' LIKE '[a-c]*'", "1", "0"},
        {"'*x' LIKE '[*]x'", "1", "0"},
        {"'ax' LIKE '[*]x'", "0", "0"},
        {"'a-b' LIKE 'a[-]b'", "1", "0"},
        {"'ab' LIKE 'a[]b'", "1", "0"},
        {"'École' LIKE 'é*'", "1", "0"},
        {"'abcbd' LIKE '*b?'", "1", "0"},
        {"'abc' LIKE '*b'", "0", "0"},
        {"'' LIKE '*'", "1", "0"},
        {"'Chaise' NOT LIKE 'Ch*'", "0", "1"},
        {"('Mare' LIKE 'x*')=FALSE", "1", "1"},
        {"NULL LIKE 'a*'", "NULL", "NULL"},
        {"'x' LIKE '[ab'", "error", "0"},  // a list without its end
        {"'x' LIKE '[c-a]'", "error", "0"},  // a range that runs backwards
        {"'a' LIKE 'a' ESCAPE '!'", "error", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Evaluate(dao::SqlDialect::Jet, c.expression), c.jet) << c.expression;
        EXPECT_EQ(Evaluate(dao::SqlDialect::Standard, c.expression), c.standard) << c.expression;
    }
}

TEST_F(JetDialectTest, FormsTheProgramsBuildRunAsTheyStand)
{
    struct Case {
        const char* sql;
        const char* ids;
    };
    // Table and column names are written in another case than in SetUp, and must still be found.
    // MAX over the empty tblGRP yields one row holding Null, not no row. In the =FALSE case only
    // 'Stuhl' remains: Null LIKE gives Null, and Null=FALSE is not true either.
    const Case cases[] = {
        {"SELECT ID FROM tblSerie WHERE Serie LIKE 'Ch*';", "I4:1,I4:2,I4:4,"},
        {"SELECT MAX (ID) FROM tblGRP;", "NULL,"},
        {"SELECT ID FROM tblLOGNamesHVO WHERE (DE LIKE 'tisch*')=FALSE;", "I4:2,"},  // the Null name is in neither
        {"SELECT ID FROM tblLogNamesHvo WHERE (de LIKE 'tisch*');", "I4:1,I4:4,"},
        {"select id from TBLSERIE where SERIE = 'Stuhl'", "I4:3,"},
        {"tblSerie", "I4:1,I4:2,I4:3,I4:4,"},  // a bare table name
        {"  [tblSerie]  ", "I4:1,I4:2,I4:3,I4:4,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(c.sql), c.ids) << c.sql;

    // The last argument is FALSE here, unlike in Ids, because this connection has to write.
    CDaoDatabase database;
    database.Open(m_folder.Windows("dialect.db").c_str(), FALSE, FALSE);
    database.Execute("INSERT INTO tblVar (ID, BLOB) VALUES (1, X'01');");  // tblVar and tblVAR are one table
    database.Execute("INSERT INTO tblGRP (ID) VALUES (4);");
    // Ids opens the file anew, so the checks below read what was stored and not the state of this
    // connection.
    database.Close();
    EXPECT_EQ(Ids("Select ID FROM tblVAR WHERE tblVar.ID=1"), "I4:1,");
    EXPECT_EQ(Ids("SELECT MAX (ID) FROM tblGRP;"), "I4:4,");
}

TEST_F(JetDialectTest, OneTextRunsOneStatement)
{
    CDaoDatabase database;
    database.Open(m_folder.Windows("dialect.db").c_str(), FALSE, FALSE);
    // The exception is the expected way out. If Execute returns, ADD_FAILURE records the failure
    // and the test goes on to the count below.
    try {
        database.Execute("DELETE FROM tblSerie WHERE ID=1; DROP TABLE tblSerie;");
        ADD_FAILURE() << "two statements ran";
    } catch (CDaoException* e) {
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3142);
        // The exception is caught by pointer, as MFC throws it, so the handler has to release it
        // with Delete.
        e->Delete();
    }
    database.Close();
    // Four rows prove that the first statement did not run either: the DELETE alone would leave 3,
    // and after the DROP the tool would report a missing table.
    EXPECT_EQ(daotest::RunSqlite(m_folder.Posix("dialect.db"), "SELECT count(*) FROM tblSerie;"), "4\n");
}

}  // namespace
