// Opening database files: the files that are refused and why, read-only and exclusive use, and
// damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "SqliteTool.h"
#include "TileCatalogue.h"
#include "VariantText.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoException.h"
#include "dao/CDaoRecordset.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

// What an action threw, copied out of the exception so that it outlives it.
struct Failure {
    LONG number = 0;  // 0: nothing was thrown
    std::string description;
};

// Runs the action and turns a CDaoException into a Failure. The exception is thrown by pointer, as
// MFC does, so it has to be released with Delete; exceptions of other types pass through and fail
// the test.
template <typename Action>
Failure FailureOf(Action action)
{
    try {
        action();
    } catch (CDaoException* e) {
        // Both values are copied before Delete, after which e must not be touched.
        Failure failure{e->m_pErrorInfo->m_lErrorCode, e->m_pErrorInfo->m_strDescription};
        e->Delete();
        return failure;
    }
    return {};
}

// Takes a POSIX path, not the Windows form given to Open. Any failure of stat counts as absent.
bool Exists(const std::string& posixPath)
{
    struct stat info;
    return stat(posixPath.c_str(), &info) == 0;
}

// Gives each test a folder of its own, so what one test writes or locks cannot reach another.
class CDaoDatabaseTest : public ::testing::Test {
protected:
    // Returns the POSIX path of the tile catalogue, writing the file on the first call. Tests open
    // the same file by its Windows path, m_folder.Windows("Fliesen.mdb").
    std::string Catalogue()
    {
        const std::string path = m_folder.Posix("Fliesen.mdb");
        if (!Exists(path))
            daotest::WriteTileCatalogue(path);
        return path;
    }

    win::TemporaryFolder m_folder;
};

// Each path is tried read-only and writable and must fail the same way: 3024 where no file is
// found, 3051 for a folder, 3343 for a file whose content is no database. The description names
// the POSIX path where the Windows one could be mapped, otherwise the path as it was given.
TEST_F(CDaoDatabaseTest, RefusesFilesThatAreNoDatabaseNamingThem)
{
    // The Q: case needs a drive letter that leads to no folder.
    win::ClearDriveRoots();
    test_support::WriteWholeFile(m_folder.Posix("text.mdb"), "Fliesen;Preis\nMare;12.34\n");
    test_support::WriteWholeFile(m_folder.Posix("empty.mdb"), "");
    // Fifteen characters and the zero byte: exactly SQLite's 16-byte tag, with the rest of the
    // 100-byte file header missing.
    test_support::WriteWholeFile(m_folder.Posix("header.mdb"), std::string("SQLite format 3") + '\0');
    struct Case {
        std::string path;  // given to Open
        LONG number;
        std::string named;  // the path the description names
    };
    const Case cases[] = {
        {m_folder.Windows("missing.mdb"), 3024, m_folder.Posix("missing.mdb")},
        {m_folder.Windows("nowhere\\missing.mdb"), 3024, m_folder.Posix("nowhere/missing.mdb")},
        {"Q:\\Fliesen.mdb", 3024, "Q:\\Fliesen.mdb"},  // a drive mapped to no folder
        {"", 3024, ""},
        {m_folder.WindowsPath(), 3051, m_folder.PosixPath()},
        {m_folder.Windows("text.mdb"), 3343, m_folder.Posix("text.mdb")},
        {m_folder.Windows("empty.mdb"), 3343, m_folder.Posix("empty.mdb")},
        {m_folder.Windows("header.mdb"), 3343, m_folder.Posix("header.mdb")},
    };
    for (const Case& c : cases) {
        for (const BOOL readOnly : {TRUE, FALSE}) {
            CDaoDatabase database;
            const Failure failure = FailureOf([&] { database.Open(c.path.c_str(), FALSE, readOnly); });
            EXPECT_EQ(failure.number, c.number) << c.path;
            // The quotes give the empty path something to match: '' has to appear, while a bare
            // empty string would be found in any text.
            EXPECT_NE(failure.description.find("'" + c.named + "'"), std::string::npos) << failure.description;
            EXPECT_FALSE(database.IsOpen());
        }
    }
    EXPECT_FALSE(Exists(m_folder.Posix("missing.mdb")));  // never made
}

// Tries changes to rows and to the schema; each must fail with SQLite's own message under number
// 3027.
TEST_F(CDaoDatabaseTest, ReadOnlyDatabaseRefusesWritesAndLeavesTheFileAsItWas)
{
    const std::string path = Catalogue();
    // Both the raw bytes and the dump are taken before the database is opened, as the state to
    // compare with.
    const std::string bytes = test_support::ReadWholeFile(path);
    const std::string dump = daotest::RunSqlite(path, ".dump");
    CDaoDatabase database;
    database.Open(m_folder.Windows("Fliesen.mdb").c_str(), FALSE, TRUE);
    for (const char* write : {"INSERT INTO tblSerie VALUES (15, 1, 'Neu');", "DELETE FROM tblFliesen;",
                              "DROP TABLE tblTyp;", "CREATE TABLE tblNeu (ID LONG);"}) {
        const Failure failure = FailureOf([&] { database.Execute(write); });
        EXPECT_EQ(failure.number, 3027) << write;
        EXPECT_EQ(failure.description, "attempt to write a readonly database") << write;
    }
    // Closed before comparing, so that anything written on closing would show up too.
    database.Close();
    EXPECT_EQ(test_support::ReadWholeFile(path), bytes);
    EXPECT_EQ(daotest::RunSqlite(path, ".dump"), dump);
}

// While the holder is open, a second Open must fail with 3045 even if it only wants to read. After
// Close the file opens again.
TEST_F(CDaoDatabaseTest, ExclusiveDatabaseKeepsOthersOutUntilItCloses)
{
    const std::string path = Catalogue();
    const std::string windowsPath = m_folder.Windows("Fliesen.mdb");
    CDaoDatabase holder;
    holder.Open(windowsPath.c_str(), TRUE, FALSE);
    for (const BOOL readOnly : {TRUE, FALSE}) {
        CDaoDatabase other;
        const Failure failure = FailureOf([&] { other.Open(windowsPath.c_str(), FALSE, readOnly); });
        EXPECT_EQ(failure.number, 3045);
        EXPECT_NE(failure.description.find("'" + path + "'"), std::string::npos) << failure.description;
    }
    holder.Execute("INSERT INTO tblSerie VALUES (15, 1, 'Neu');");  // its holder writes
    holder.Close();
    CDaoDatabase other;
    other.Open(windowsPath.c_str(), FALSE, TRUE);
    CDaoRecordset series(&other);
    // Reading row 15 shows two things: the lock has gone, and the holder's insert was kept.
    series.Open(dbOpenSnapshot, "SELECT Serie FROM tblSerie WHERE ID=15;");
    EXPECT_EQ(daotest::FieldText(series, 0), "BSTR:Neu");
}

// An exclusive opening that is read-only holds back writers alone. The second database may open
// for writing and read all five series, but its DELETE fails with 3260 until the holder closes.
TEST_F(CDaoDatabaseTest, ExclusiveReadOnlyDatabaseLetsOthersReadButNotWrite)
{
    Catalogue();
    const std::string windowsPath = m_folder.Windows("Fliesen.mdb");
    CDaoDatabase holder;
    holder.Open(windowsPath.c_str(), TRUE, TRUE);
    CDaoDatabase other;
    other.Open(windowsPath.c_str(), FALSE, FALSE);
    CDaoRecordset series(&other);
    series.Open(dbOpenSnapshot, "tblSerie");
    EXPECT_EQ(series.GetRecordCount(), 5);
    EXPECT_EQ(FailureOf([&] { other.Execute("DELETE FROM tblSerie;"); }).number, 3260);
    holder.Close();
    // Called without FailureOf: a lock that outlived Close would throw here and fail the test.
    other.Execute("DELETE FROM tblSerie;");
}

// Every start of a catalogue file and the file with one byte changed at a time: each either opens
// and reads as the whole file does (a cut file) or gives values of its fields' types, or fails with
// a CDaoException, and never worse.
TEST_F(CDaoDatabaseTest, DamagedFilesFailCleanly)
{
    // The intact bytes; every damaged file below is made from them, so damage does not add up.
    const std::string whole = test_support::ReadWholeFile(Catalogue());
    const std::string damaged = m_folder.Posix("damaged.mdb");
    const std::string damagedWindows = m_folder.Windows("damaged.mdb");
    // All fields of all tiles, or none when reading failed.
    auto readAll = [&] {
        std::vector<std::string> fields;
        const Failure failure = FailureOf([&] {
            CDaoDatabase database;
            database.Open(damagedWindows.c_str(), FALSE, TRUE);
            CDaoRecordset tiles(&database);
            tiles.Open(dbOpenSnapshot, "tblFliesen");
            for (; !tiles.IsEOF(); tiles.MoveNext())
                for (int field = 0; field < 11; ++field)
                    fields.push_back(daotest::VariantText(tiles.GetFieldValue(field)));
        });
        // Fields gathered before a failure are dropped: a file that breaks off halfway counts as
        // unread, not as a shorter catalogue.
        return failure.number ? std::vector<std::string>() : fields;
    };
    // The intact copy goes through the same reader to give the expected values.
    test_support::WriteWholeFile(damaged, whole);
    const std::vector<std::string> expected = readAll();
    // Has to hold before going on: were expected empty, every failed reading below would equal it
    // and the comparisons would prove nothing.
    ASSERT_EQ(expected.size(), 11 * daotest::CatalogueTiles().size());

    // An odd step, so that most cuts fall inside a page.
    test_support::ForEveryPrefix(damaged, whole, 1023, [&](size_t length) {
        // Opens the file afresh for each length, so nothing read from a longer prefix can help.
        const std::vector<std::string> fields = readAll();
        EXPECT_TRUE(fields.empty() || fields == expected) << "first " << length << " bytes";
    });
    // One prefix for each column of tblFliesen, in order. Fields are stored row after row, so
    // field i belongs to column i % 11: field 13 is the third column of the second tile and must
    // start with "BSTR:".
    const char* types[] = {"I4:", "I4:", "BSTR:", "BYTES:", "CY:", "BSTR:", "I2:", "I4:", "I4:", "I4:", "I4:"};
    size_t unchanged = 0;
    // 97 is odd and SQLite's page sizes are powers of two, so the changed byte falls at shifting
    // places within the pages.
    for (size_t offset = 0; offset < whole.size(); offset += 97) {
        std::string bytes = whole;
        // XOR with a value other than 0 always changes the byte: 'S', 0x53, becomes 0x09.
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5A);
        test_support::WriteWholeFile(damaged, bytes);
        const std::vector<std::string> fields = readAll();
        // SQLite's tag fills the first 16 bytes. With steps of 97, offset 0 is the one that falls
        // there.
        if (offset < 16) {
            EXPECT_TRUE(fields.empty()) << "the file's tag changed at " << offset;
        }
        // A changed value is allowed, but it must still be NULL or of its column's type.
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_TRUE(fields[i] == "NULL" || fields[i].rfind(types[i % 11], 0) == 0) << offset << ": " << fields[i];
        unchanged += fields == expected;
    }
    // Most bytes belong to values or to free space: many changes still read the same.
    EXPECT_GT(unchanged, 0u);
}

}  // namespace
