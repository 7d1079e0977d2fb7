/*
 * Tests the catalogue engine through its COM interfaces, on SQLite files that each test makes for
 * itself. The fixture starts COM and registers VQDB.dll; a test then writes a catalogue, opens it
 * as kind 0, 1 or 2, and works with what the database hands out: recordsets, the hierarchy, object
 * readers, a filter. The kind decides the SQL dialect, not the file format. The registry and the
 * query log outlast a single call, so tests that check them first bring them to a known state.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "SqliteTool.h"
#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/Guid.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatHierarchy.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRecordset.h"
#include "dao/ICatTexCodec.h"
#include "dao/ICatRoot.h"
#include "dao/IVQDBFilter.h"
#include "dao/QueryLog.h"
#include "testsupport/WholeFile.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/RegistryDump.h"

namespace {

// All of HKEY_CLASSES_ROOT as text, to compare the registry before and after.
std::string Dump() { return win::testing::DumpRegistry(HKEY_CLASSES_ROOT); }

// Calls an exported function of the engine module by name, as a registration tool would. The entry
// must take no arguments and return an HRESULT, because GetProcAddress cannot check the cast. A
// missing module and a missing entry both give E_FAIL.
HRESULT CallEngine(const char* entry)
{
    HMODULE engine = LoadLibraryA("VQDB.dll");
    if (!engine)
        return E_FAIL;
    const auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, entry));
    // Has to finish before FreeLibrary, which may unload the code being called.
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(engine);
    return result;
}

// The catalogue tables the tests read, written by the sqlite3 tool.
const char* const kCatalogue = R"(
CREATE TABLE tblDBInfo (DBID INTEGER, Name TEXT, Picture BLOB, Attribute INTEGER);
INSERT INTO tblDBInfo VALUES (7, 'Meubles', X'424D', 0);
CREATE TABLE tblHVO (ID INTEGER, bulkID INTEGER, GUID TEXT, Pix BLOB, PixLen INTEGER, DirID INTEGER, Dateiname TEXT,
                     Geo BLOB, Lin BLOB);
CREATE TABLE tblHVOBulk (ID INTEGER, dx REAL, dy REAL, dz REAL);
CREATE TABLE tblLogNamesHVO (ID INTEGER, DE TEXT, FR TEXT);
INSERT INTO tblHVO VALUES (1, 11, '{A}', X'0102', 2, 0, 'chaise.hvo', NULL, NULL);
INSERT INTO tblHVO VALUES (2, 12, '{B}', NULL, 0, 0, 'table.hvo', NULL, NULL);
INSERT INTO tblHVO VALUES (3, 13, '{C}', NULL, 0, 0, 'armoire.hvo', NULL, NULL);
INSERT INTO tblHVOBulk VALUES (11, 45.5, 50, 90), (12, 120, 80, 75), (13, 100, 60, 200);
INSERT INTO tblLogNamesHVO VALUES (1, 'Stuhl', 'Chaise'), (2, 'Tisch', 'Table'), (3, 'Schrank', 'Armoire');
CREATE TABLE tblRefBMP (ID INTEGER, bmpID INTEGER, Pos INTEGER);
INSERT INTO tblRefBMP VALUES (1, 40, 1), (1, 30, 0), (1, 50, 3);
CREATE TABLE tblHierHVODef (ID INTEGER, ParentID INTEGER, DE TEXT, FR TEXT, BMP BLOB);
INSERT INTO tblHierHVODef VALUES (10, 0, 'Moebel', 'Meubles', NULL), (12, 10, 'Tische', 'Tables', NULL),
                                 (11, 10, 'Stuehle', 'Chaises', NULL), (13, 11, 'Hocker', 'Tabourets', NULL),
                                 (20, 0, 'Tueren', 'Portes', NULL);
CREATE TABLE tblHierHVO (HierID INTEGER, ID INTEGER);
INSERT INTO tblHierHVO VALUES (11, 1), (12, 2), (10, 3);
)";

// Starts COM and registers the engine for each test, and offers helpers to make a catalogue, open
// it and read single values.
class CatEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // S_OK and not just success: S_FALSE would mean that COM was already running on this
        // thread, left over from an earlier test.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CallEngine("DllRegisterServer"), S_OK);
    }
    // Balances CoInitializeEx, so that the next SetUp gets S_OK again.
    void TearDown() override { CoUninitialize(); }

    // A catalogue database file made by the sqlite3 tool.
    std::string MakeCatalogue(const std::string& name, const std::string& extra = {})
    {
        // extra runs after the common tables exist, so it can add tables or rows to them.
        const std::string path = m_files.Posix(name);
        daotest::RunSqlite(path, kCatalogue + extra);
        return path;
    }

    // Creates an engine object of the kind and opens the file with the matching type word. It uses
    // EXPECT because gtest's ASSERT cannot be used in a function that returns a value; after a
    // failure the caller gets a null pointer or a database that is not open.
    CComPtr<ICatDatabase> OpenDatabase(int kind, const std::string& path, LONG flags = 0)
    {
        CComPtr<ICatDatabase> database;
        EXPECT_EQ(dao::CreateCatEngineObject(kind, ICatDatabase::kIid, reinterpret_cast<void**>(&database)), S_OK);
        if (database) {
            EXPECT_EQ(database->Open(kind == 2 ? "ORA" : "JET", path.c_str(), "", "", flags), S_OK);
        }
        return database;
    }

    // The LONG of a column at a position.
    static LONG Integer(ICatRecordset* recordset, LONG column, LONG position)
    {
        // Starts at -1, so that a value the engine did not write is not mistaken for a 0 from the
        // table.
        LONG value = -1;
        // Goes in as the room in the buffer. Columns count from 1 and positions from 0.
        LONG size = sizeof value;
        EXPECT_EQ(recordset->GetValue(column, &value, &size, position), S_OK);
        return value;
    }
    static std::string Text(ICatRecordset* recordset, LONG column, LONG position)
    {
        // Zero-filled, so a value that fills less than the buffer still ends in a zero byte.
        char text[256] = {};
        LONG size = sizeof text;
        EXPECT_EQ(recordset->GetValue(column, text, &size, position), S_OK);
        return text;
    }

    win::TemporaryFolder m_files;

private:
    win::testing::OwnSettings m_settings;
};

// Type words are matched without regard to case. An empty word means kind 1 and an unknown one
// gives -1.
TEST(CatEngineKinds, TypeTextsAndClasses)
{
    const std::pair<const char*, int> types[] = {{"OLE", 0}, {"jet", 1}, {"", 1}, {"Ora", 2}, {"SQLSRV", 3}, {"www", 4}, {"DAO", -1}};
    for (const auto& [type, kind] : types)
        EXPECT_EQ(dao::CatEngineKindOfType(type), kind) << type;
    EXPECT_EQ(dao::CatEngineClassOfKind(1), &dao::kCatEngineClass1);
    // Kinds 3 and 4 have type words but no class to create, so they fail just as the unknown -1
    // does.
    for (int kind : {3, 4, -1}) {
        // Starts as a non-null value, so the check below shows that a failed creation sets the
        // pointer to null.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(dao::CreateCatEngineObject(kind, ICatDatabase::kIid, &object), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(object, nullptr);
    }
}

TEST_F(CatEngine, RegistersItsThreeClassesAndUnregistersCleanly)
{
    // SetUp has already registered the engine. It is taken out first, so that the dump shows the
    // registry without it.
    ASSERT_EQ(CallEngine("DllUnregisterServer"), S_OK);
    const std::string before = Dump();
    ASSERT_EQ(CallEngine("DllRegisterServer"), S_OK);
    for (int kind = 0; kind < 3; ++kind) {
        // COM finds an in-process server under CLSID, the class's GUID in braces, then
        // InprocServer32.
        const std::string key = "CLSID\\" + com::GuidToString(*dao::CatEngineClassOfKind(kind)) + "\\InprocServer32";
        char path[MAX_PATH] = {};
        DWORD size = sizeof path;
        HKEY server = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &server), ERROR_SUCCESS) << key;
        // The null value name reads the key's default value, which holds the path of the module.
        EXPECT_EQ(RegQueryValueExA(server, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
        RegCloseKey(server);
        EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES) << "the registered module file exists: " << path;
        CComPtr<ICatDatabase> database;
        EXPECT_EQ(dao::CreateCatEngineObject(kind, ICatDatabase::kIid, reinterpret_cast<void**>(&database)), S_OK) << kind;
    }
    CComPtr<ICatRoot> root;
    ASSERT_EQ(dao::CreateCatEngineObject(1, ICatRoot::kIid, reinterpret_cast<void**>(&root)), S_OK);
    LONG version = 0;
    EXPECT_EQ(root->GetVersion(&version), S_OK);
    EXPECT_EQ(version, 3);
    CComPtr<IUnknown> module;
    // Negative HRESULTs are failures, so this accepts any error code.
    EXPECT_LT(root->EnumModules(0, &module), 0) << "no modules are registered";
    root.Release();
    ASSERT_EQ(CallEngine("DllUnregisterServer"), S_OK);
    // Comparing the whole dump finds keys left behind as well as foreign keys removed by mistake.
    EXPECT_EQ(Dump(), before);
}

// Kinds 0 and 1 take * as the wildcard and read % as a plain character, so "Ch%" finds nothing.
// Kind 2 takes % and _ and reads * as plain. The French names are Chaise, Table and Armoire, so a
// matching pattern finds one row.
TEST_F(CatEngine, LikeFollowsTheDialectOfTheKind)
{
    const std::string path = MakeCatalogue("c.mdb");
    struct Case {
        int kind;
        const char* pattern;
        LONG rows;
    };
    const Case cases[] = {{1, "Ch*", 1}, {0, "ch*", 1}, {1, "Ch%", 0}, {2, "Ch%", 1}, {2, "Ch*", 0}, {2, "_able", 1}};
    for (const Case& c : cases) {
        CComPtr<ICatDatabase> database = OpenDatabase(c.kind, path);
        CComPtr<ICatRecordset> rows;
        const std::string sql = std::string("SELECT ID, FR FROM tblLogNamesHVO WHERE FR LIKE '") + c.pattern + "'";
        // Any success code will do here; the number of rows is what counts.
        ASSERT_GE(database->Execute(sql.c_str(), &rows, 3), 0) << sql;
        LONG count = 0;
        // With no array to fill, GetPositions only reports how many rows there are.
        EXPECT_EQ(rows->GetPositions(nullptr, &count), S_OK);
        EXPECT_EQ(count, c.rows) << "kind " << c.kind << " " << c.pattern;
    }
}

// Runs one query in two spellings, nested INNER JOINs for kind 1 and a table list with conditions
// in WHERE for kind 2. Both must give the same rows and find columns the same way.
TEST_F(CatEngine, ObjectQueryReturnsJoinedRowsInBothForms)
{
    const std::string path = MakeCatalogue("c.mdb");
    const std::pair<int, std::string> forms[] = {
        {1, "SELECT tblHVO.*,tblHVOBulk.*,tblLogNamesHVO.FR FROM (tblHVO INNER JOIN tblLogNamesHVO ON "
            "tblHVO.ID=tblLogNamesHVO.ID) INNER JOIN tblHVOBulk ON tblHVO.bulkID=tblHVOBulk.ID WHERE tblHVO.ID in (3,1) "
            "ORDER BY tblHVO.ID;"},
        {2, "SELECT tblHVO.*,tblHVOBulk.*,tblLogNamesHVO.FR FROM tblHVO, tblLogNamesHVO, tblHVOBulk WHERE "
            "tblHVO.ID=tblLogNamesHVO.ID AND tblHVO.bulkID=tblHVOBulk.ID AND tblHVO.ID in (3,1) ORDER BY tblHVO.ID;"},
    };
    for (const auto& [kind, sql] : forms) {
        CComPtr<ICatDatabase> database = OpenDatabase(kind, path);
        CComPtr<ICatRecordset> rows;
        ASSERT_EQ(database->Execute(sql.c_str(), &rows, 1), S_OK) << sql;
        LONG id = 0, bulkId = 0, name = 0, dz = 0;
        // Two of the joined tables bring a column called ID, so those need the table's name in
        // front. FR and dz occur once in the result and are found without it.
        ASSERT_EQ(rows->ColumnIndex("tblHVO.ID", &id), S_OK);
        ASSERT_EQ(rows->ColumnIndex("tblHVOBulk.ID", &bulkId), S_OK);
        ASSERT_EQ(rows->ColumnIndex("FR", &name), S_OK);
        ASSERT_EQ(rows->ColumnIndex("dz", &dz), S_OK);
        // Were both names to lead to the first ID, bulkId would read 1 below where 11 is expected.
        EXPECT_NE(id, bulkId);
        LONG position = -1;
        // The query asks for ids 3 and 1 but sorts by ID, so Chaise comes first and Armoire
        // second.
        ASSERT_EQ(rows->MoveFirst(&position), S_OK);
        EXPECT_EQ(Integer(rows, id, position), 1);
        EXPECT_EQ(Integer(rows, bulkId, position), 11);
        EXPECT_EQ(Text(rows, name, position), "Chaise");
        float height = 0;
        LONG size = sizeof height;
        // dz is a REAL and is delivered as a 4-byte float. Object 1 has bulkID 11, whose dz is 90.
        EXPECT_EQ(rows->GetValue(dz, &height, &size, position), S_OK);
        EXPECT_EQ(height, 90.0f);
        ASSERT_EQ(rows->MoveNext(&position), S_OK);
        EXPECT_EQ(Text(rows, name, position), "Armoire");
        // Moving past the last row is no error: it returns S_FALSE and makes the position
        // negative.
        EXPECT_EQ(rows->MoveNext(&position), S_FALSE);
        EXPECT_LT(position, 0);
    }
}

// Adds a row with a 10000-byte blob through a table recordset, then reads it back in pieces
// through a query.
TEST_F(CatEngine, BlobsStreamInChunksAndNewRowsTakeTheNextId)
{
    CComPtr<ICatDatabase> database = OpenDatabase(1, MakeCatalogue("c.mdb"));
    std::string blob(10000, '\0');
    // i * 31 alone would repeat every 256 bytes; i / 256 shifts each round by one. Byte 0 is 0 and
    // byte 256 is 1, so swapped or repeated pieces do not go unnoticed.
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>(i * 31 + i / 256);

    CComPtr<ICatRecordset> table;
    ASSERT_EQ(database->Execute("tblHVO", &table, 0), S_OK);
    // Bind numbers the columns from 1 in the order of this list: Geo is 2 and Dateiname 3 in the
    // calls below.
    const char* const names[] = {"ID", "Geo", "Dateiname", "Lin"};
    ASSERT_EQ(table->Bind(names, 4), S_OK);
    const char* file = "neu.hvo";
    // Set before AddNew, which stores it with the new row. Length 0 still stores the whole text,
    // as the last check of the test shows.
    ASSERT_EQ(table->SetValue(3, dao::kCatTypeText, file, 0), S_OK);
    LONG added = -1;
    ASSERT_EQ(table->AddNew(&added), S_OK);
    // The catalogue holds ids 1 to 3.
    EXPECT_EQ(Integer(table, 1, added), 4) << "MAX(ID) + 1";
    // Comes after AddNew, because the blob is written to an existing row, given by its position.
    ASSERT_EQ(table->WriteBlob(2, blob.data(), static_cast<LONG>(blob.size()), added), S_OK);
    EXPECT_EQ(table->Complete(), S_OK);
    table.Release();

    CComPtr<ICatRecordset> rows;
    ASSERT_EQ(database->Execute("SELECT Geo, Lin FROM tblHVO WHERE ID=4", &rows, 3), S_OK);
    LONG length = 0;
    // A null buffer asks for the length alone. ReadChunk below is given no column: it reads the
    // blob this call asked about.
    ASSERT_EQ(rows->GetValue(1, nullptr, &length, 0), S_OK);
    EXPECT_EQ(length, 10000);
    std::string read;
    std::array<char, 4096> chunk;
    std::vector<LONG> pieces;
    // got starts at 1 only to enter the loop. ReadChunk sets it to the size of each piece and is
    // not told the buffer's size, so chunk must hold the 4096 bytes that a full piece has.
    for (LONG got = 1; got > 0;) {
        ASSERT_EQ(rows->ReadChunk(chunk.data(), &got), S_OK);
        read.append(chunk.data(), static_cast<size_t>(got));
        pieces.push_back(got);
    }
    EXPECT_EQ(rows->EndBlob(), S_OK);
    EXPECT_TRUE(read == blob);
    // 4096 + 4096 + 1808 = 10000; the last call returns 0 and still succeeds, which ends the loop.
    EXPECT_EQ(pieces, (std::vector<LONG>{4096, 4096, 1808, 0})) << "and 0 bytes past the end";
    LONG size = 16;
    char buffer[16];
    EXPECT_EQ(rows->GetValue(2, buffer, &size, 0), dao::kCatNoValue) << "Lin is Null";
    // The sqlite3 tool reads the file itself, so an error made alike in writing and reading would
    // still show.
    EXPECT_EQ(daotest::RunSqlite(m_files.Posix("c.mdb"), "SELECT length(Geo), Dateiname FROM tblHVO WHERE ID=4;"),
              "10000|neu.hvo\n");
}

// A table of a read-only database can be opened, but AddNew and WriteBlob are refused with a code
// of their own, and a DELETE command fails. The file must keep every byte.
TEST_F(CatEngine, ReadOnlyDatabaseRefusesWritesAndKeepsItsFile)
{
    const std::string path = MakeCatalogue("c.mdb");
    const std::string before = test_support::ReadWholeFile(path);
    CComPtr<ICatDatabase> database = OpenDatabase(1, path, dao::kCatOpenReadOnly);
    CComPtr<ICatRecordset> table;
    ASSERT_EQ(database->Execute("tblHVO", &table, 0), S_OK);
    LONG added = -1;
    EXPECT_EQ(table->AddNew(&added), dao::kCatReadOnly);
    EXPECT_EQ(table->WriteBlob(1, "x", 1, 0), dao::kCatReadOnly);
    EXPECT_LT(database->ExecuteCommand("DELETE FROM tblHVO"), 0);
    // The recordset and its database are let go before the file is compared, so writes made on
    // closing would count.
    table.Release();
    database.Release();
    EXPECT_TRUE(test_support::ReadWholeFile(path) == before);
}

TEST_F(CatEngine, FailuresKeepTheEngineMessage)
{
    CComPtr<ICatDatabase> database = OpenDatabase(1, MakeCatalogue("c.mdb"));
    CComPtr<ICatRecordset> rows;
    // A failed Execute leaves rows null, and the database keeps the message for GetErrorText. The
    // missing column's name must appear in it.
    EXPECT_EQ(database->Execute("SELECT Nothing FROM tblHVO", &rows, 3), dao::kCatSqlFailed);
    EXPECT_EQ(rows, nullptr);
    char text[256];
    ASSERT_EQ(database->GetErrorText(text, sizeof text), S_OK);
    EXPECT_NE(std::string(text).find("Nothing"), std::string::npos) << text;

    // Begins like SQLite's tag, but has a space in the place of the tag's closing zero byte.
    test_support::WriteWholeFile(m_files.Posix("bad.mdb"), "SQLite format 3 but not really a database at all");
    for (const std::string& path : {m_files.Posix("missing.mdb"), m_files.Posix("bad.mdb")}) {
        CComPtr<ICatDatabase> other;
        ASSERT_EQ(dao::CreateCatEngineObject(1, ICatDatabase::kIid, reinterpret_cast<void**>(&other)), S_OK);
        EXPECT_LT(other->Open("JET", path.c_str(), "", "", 0), 0) << path;
        // An object whose Open failed stays usable as an object: GetId returns an error.
        LONG id = 0;
        EXPECT_LT(other->GetId(&id), 0);
    }
}

// Goes once through what a database offers besides recordsets: its name and id, the folder trees,
// the items in folders, the data and textures of one object, and the filter.
TEST_F(CatEngine, InformationReadersAndHierarchy)
{
    CComPtr<ICatDatabase> database = OpenDatabase(1, MakeCatalogue("c.mdb"));
    char name[64];
    LONG id = 0;
    ASSERT_EQ(database->GetInfo(name, sizeof name, &id), S_OK);
    EXPECT_EQ(id, 7);
    EXPECT_STREQ(name, "Meubles");

    CComPtr<ICatHierarchy> hierarchy;
    ASSERT_EQ(database->GetHierarchy(&hierarchy), S_OK);
    ASSERT_EQ(hierarchy->SelectCategory("hvo"), S_OK);
    // Each folder with ParentID 0 starts a tree: 10 and 20.
    LONG trees = 0;
    ASSERT_EQ(hierarchy->GetTreeCount(&trees), S_OK);
    EXPECT_EQ(trees, 2);
    CatFolderEntry entries[8];
    // Goes in as the room in entries and comes back as the number filled.
    LONG count = 8;
    ASSERT_EQ(hierarchy->GetTree(0, entries, &count), S_OK);
    std::vector<std::pair<LONG, std::string>> tree;
    for (LONG i = 0; i < count; ++i)
        tree.emplace_back(entries[i].id, entries[i].name);
    // Folder 13 lies in 11 and so comes before 12, its parent's neighbour. The table lists 12
    // ahead of 11, so this is not the order of its rows.
    EXPECT_EQ(tree, (std::vector<std::pair<LONG, std::string>>{{10, "Moebel"}, {11, "Stuehle"}, {13, "Hocker"}, {12, "Tische"}}))
        << "root first, depth first";

    ASSERT_EQ(hierarchy->ListItems(11, "HVO"), S_OK);
    LONG item = 0;
    char picture[8];
    LONG pictureSize = sizeof picture;
    // Folder 11 holds item 1 alone, whose picture is the two bytes 01 02. The names come from the
    // DE column.
    ASSERT_EQ(hierarchy->Next(&item, picture, &pictureSize, name, sizeof name), S_OK);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(pictureSize, 2);
    EXPECT_STREQ(name, "Stuhl");
    // The picture arguments may be null when only id and name are wanted; S_FALSE ends the list.
    EXPECT_EQ(hierarchy->Next(&item, nullptr, nullptr, name, sizeof name), S_FALSE);

    LONG* pairs = nullptr;
    // Folder -1 stands for all folders. The result is one flat array of item and folder in turn,
    // and count gives the pairs: 3 pairs are 6 LONGs.
    ASSERT_EQ(hierarchy->FolderItemIds(-1, "HVO", &pairs, &count), S_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<LONG>(pairs, pairs + 6), (std::vector<LONG>{3, 10, 1, 11, 2, 12}));
    // The engine allocates the array and the caller frees it, with COM's task allocator.
    CoTaskMemFree(pairs);

    CComPtr<ICatObjectReader> reader;
    ASSERT_EQ(database->GetObjectReader(dao::kCatObject, &reader), S_OK);
    EXPECT_EQ(reader->Select(99), dao::kCatNoRow);
    ASSERT_EQ(reader->Select(1), S_OK);
    CatItemInfo info;
    CatExtentInfo extent;
    // Null leaves out a part that is not wanted.
    ASSERT_EQ(reader->ReadInfo(&info, &extent, nullptr, -1, nullptr), S_OK);
    EXPECT_STREQ(info.name, "Stuhl");
    EXPECT_STREQ(info.fileName, "chaise.hvo");
    // 45.5 has an exact float value, so comparing for equality works.
    EXPECT_EQ(extent.dx, 45.5f);
    LONG ids[4];
    count = 4;
    ASSERT_EQ(reader->GetTextureIds(ids, &count), S_OK);
    // The rows were inserted as 40, 30, 50, with Pos 1, 0 and 3.
    EXPECT_EQ(std::vector<LONG>(ids, ids + count), (std::vector<LONG>{30, 40, 50})) << "in Pos order";
    // By slot: slot 2 has no texture.
    count = 3;
    // Three places are too few for slots 0 to 3. The call fails but sets count to the 4 needed,
    // which the next call passes back in.
    EXPECT_EQ(reader->GetAltTextureIds(ids, &count), dao::kCatBufferTooSmall);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(reader->GetAltTextureIds(ids, &count), S_OK);
    EXPECT_EQ(std::vector<LONG>(ids, ids + count), (std::vector<LONG>{30, 40, 0, 50}));

    CComPtr<IVQDBFilter> filter;
    ASSERT_EQ(database->GetFilter(0, &filter), S_OK);
    // Starts at -1, so the 0 below must come from the filter.
    LONG verdict = -1;
    ASSERT_EQ(filter->IsGoodItem(7, 2, 3, &verdict), S_OK);
    EXPECT_EQ(verdict, 0);
}

// What the fixture builder writes is what the engine reads: ids, names, trees, extents, textures.
TEST_F(CatEngine, ReadsTheDatabasesOfTheFixtureBuilder)
{
    dao::CatFixture fixture;
    std::string error;
    // The folders are given out of order, 7 before 6, so the order checked below is the engine's
    // own.
    ASSERT_TRUE(fixture.Parse("database f.mdb id=12 name=Lager\n"
                              "folder BMP 5 0 DE=Holz\nfolder BMP 7 5 DE=Eiche\nfolder BMP 6 5 DE=Buche\n"
                              "texture 3 folder=6 DE=Buche size=2x2 colour=10,20,30\n",
                              error))
        << error;
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    // Kinds 1 and 2 read the same file and must give the same answers.
    for (int kind : {1, 2}) {
        CComPtr<ICatDatabase> database = OpenDatabase(kind, m_files.Posix("f.mdb"));
        char name[64];
        LONG id = 0;
        ASSERT_EQ(database->GetInfo(name, sizeof name, &id), S_OK);
        EXPECT_EQ(id, 12);
        EXPECT_STREQ(name, "Lager");

        CComPtr<ICatHierarchy> hierarchy;
        ASSERT_EQ(database->GetHierarchy(&hierarchy), S_OK);
        ASSERT_EQ(hierarchy->SelectCategory("BMP"), S_OK);
        CatFolderEntry entries[4];
        LONG count = 4;
        ASSERT_EQ(hierarchy->GetTree(0, entries, &count), S_OK);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(std::vector<LONG>({entries[0].id, entries[1].id, entries[2].id}), (std::vector<LONG>{5, 6, 7}));
        EXPECT_STREQ(entries[1].name, "Buche");

        CComPtr<ICatObjectReader> reader;
        ASSERT_EQ(database->GetObjectReader(dao::kCatTexture, &reader), S_OK);
        ASSERT_EQ(reader->Select(3), S_OK);
        CatItemInfo item;
        CatTextureInfo texture;
        ASSERT_EQ(reader->ReadInfo(&item, nullptr, nullptr, -1, &texture), S_OK);
        EXPECT_STREQ(item.name, "Buche");
        EXPECT_EQ(texture.cx, 2);
        // The red part is in the lowest byte: 10 + 20 * 256 + 30 * 65536 = 1971210.
        EXPECT_EQ(texture.colour, 10 | 20 << 8 | 30 << 16);
        LONG size = 0;
        // Gives the size of the encoded block, which the buffer needs before ReadChunk fills it.
        // One call must deliver all of it.
        ASSERT_EQ(reader->SelectBlock(1, -1, &size), S_OK);
        std::vector<char> encoded(static_cast<size_t>(size));
        LONG read = 0;
        ASSERT_EQ(reader->ReadChunk(encoded.data(), &read), S_OK);
        EXPECT_EQ(read, size);
        CComPtr<ICatTexCodec> codec;
        ASSERT_EQ(dao::CreateCatEngineObject(1, ICatTexCodec::kIid, reinterpret_cast<void**>(&codec)), S_OK);
        EXPECT_EQ(codec->IsEncoded(encoded.data(), size), S_OK);
        LONG decoded = 0;
        EXPECT_EQ(codec->DecodedSize(encoded.data(), size, &decoded), S_OK);
        // 64 bytes: the 48-byte header of a texture block and 16 more for this 2x2 texture.
        EXPECT_EQ(decoded, 48 + 4 * 4);
    }
}

// The record names a dialog template, the module that holds it and a procedure for its messages.
// The template must be found in that module, which is not the test program itself.
TEST_F(CatEngine, PropertyPageNamesATemplateOfTheModule)
{
    CComPtr<ICatDatabase> database = OpenDatabase(1, MakeCatalogue("c.mdb"));
    // Zeroed, so index 0 asks for the first page.
    CatPropertyPageRecord record{};
    ASSERT_EQ(database->GetPropertyPage(&record), S_OK);
    EXPECT_NE(FindResourceA(record.instance, MAKEINTRESOURCEA(record.templateId), RT_DIALOG), nullptr);
    EXPECT_NE(record.instance, GetModuleHandleA(nullptr));
    // A plain window is enough here: the procedure is called directly and only needs a valid
    // handle.
    HWND window = CreateWindowExA(0, "STATIC", "page", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    BOOL handled = FALSE;
    record.procedure(record.userValue, window, WM_INITDIALOG, 0, 0, &handled);
    EXPECT_TRUE(handled);
    DestroyWindow(window);
    // There is one page, so index 1 is past the end and gives S_FALSE, not an error.
    record.index = 1;
    EXPECT_EQ(database->GetPropertyPage(&record), S_FALSE);
}

TEST_F(CatEngine, GroupsAndVariantsAreListedByTheirItemWords)
{
    // Groups are filed in the groups tree (HVG); variants have no folders, so only folder -1 (every
    // item of the table) reaches them.
    const std::string extra = R"(
CREATE TABLE tblGRP (ID INTEGER, BMP BLOB);
INSERT INTO tblGRP VALUES (5, X'0102'), (4, NULL);
CREATE TABLE tblLogNamesGRP (ID INTEGER, DE TEXT, FR TEXT);
INSERT INTO tblLogNamesGRP VALUES (4, 'Essgruppe', 'Salle'), (5, 'Sitzgruppe', 'Salon');
CREATE TABLE tblHierHVGDef (ID INTEGER, ParentID INTEGER, DE TEXT, FR TEXT, BMP BLOB);
INSERT INTO tblHierHVGDef VALUES (30, 0, 'Gruppen', 'Groupes', NULL);
CREATE TABLE tblHierHVG (HierID INTEGER, ID INTEGER);
INSERT INTO tblHierHVG VALUES (30, 5);
CREATE TABLE tblVAR (ID INTEGER, BMP BLOB);
INSERT INTO tblVAR VALUES (8, X'07');
CREATE TABLE tblLogNamesVAR (ID INTEGER, DE TEXT, FR TEXT);
INSERT INTO tblLogNamesVAR VALUES (8, 'Variation', 'Variation');
)";
    CComPtr<ICatDatabase> database = OpenDatabase(1, MakeCatalogue("c.mdb", extra));
    CComPtr<ICatHierarchy> hierarchy;
    ASSERT_EQ(database->GetHierarchy(&hierarchy), S_OK);
    // Collects what the listing just started gives. The list call is the argument and so runs
    // before the body; the hierarchy holds one listing at a time, which is why each walk ends
    // before the next begins.
    auto walk = [&](HRESULT started) {
        std::vector<std::pair<LONG, std::string>> entries;
        EXPECT_EQ(started, S_OK);
        LONG id = 0;
        char name[64];
        while (hierarchy->Next(&id, nullptr, nullptr, name, sizeof name) == S_OK)
            entries.emplace_back(id, name);
        return entries;
    };
    using Entries = std::vector<std::pair<LONG, std::string>>;
    // Group 4 is in no folder but is listed all the same. It comes first although it was inserted
    // after 5, and the item word may be in lower case.
    EXPECT_EQ(walk(hierarchy->ListItems(-1, "grp")), (Entries{{4, "Essgruppe"}, {5, "Sitzgruppe"}})) << "filed or not";
    EXPECT_EQ(walk(hierarchy->ListItems(30, "GRP")), (Entries{{5, "Sitzgruppe"}})) << "the groups tree's folder";
    EXPECT_EQ(walk(hierarchy->ListItems(-1, "VAR")), (Entries{{8, "Variation"}}));
    EXPECT_EQ(walk(hierarchy->ListItems(30, "VAR")), Entries{}) << "variants are in no folder";
    // No variant has id 99: it is passed over, and the listing still succeeds.
    const LONG ids[] = {8, 99};
    EXPECT_EQ(walk(hierarchy->ListIds(ids, 2, "VAR")), (Entries{{8, "Variation"}}));
    EXPECT_EQ(walk(hierarchy->ListItems(-1, "HVO")), (Entries{{1, "Stuhl"}, {2, "Tisch"}, {3, "Schrank"}}));
    // An unknown item word is an error, unlike a known one whose folder is empty.
    EXPECT_EQ(hierarchy->ListItems(-1, "XYZ"), E_INVALIDARG);
    EXPECT_EQ(hierarchy->SelectCategory("VAR"), E_INVALIDARG) << "no tree of variants";
}

TEST_F(CatEngine, QueryLogCountsTheStatementsOfAnOperation)
{
    CComPtr<ICatDatabase> database = OpenDatabase(1, MakeCatalogue("c.mdb"));
    CComPtr<ICatHierarchy> hierarchy;
    ASSERT_EQ(database->GetHierarchy(&hierarchy), S_OK);
    // Cleared only now, so the statements run by opening the database and getting the hierarchy
    // are not counted.
    dao::QueryLog::Instance().Clear();
    ASSERT_EQ(hierarchy->ListItems(10, "HVO"), S_OK);
    // One statement for the whole listing, not one for each item.
    EXPECT_EQ(dao::QueryLog::Instance().Count(), 1u);
}

// Two requests must give the same object. It then encodes a block of information without pixels
// and decodes it again.
TEST_F(CatEngine, CodecIsOnePerProcess)
{
    CComPtr<ICatTexCodec> first, second;
    ASSERT_EQ(dao::CreateCatEngineObject(1, ICatTexCodec::kIid, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(dao::CreateCatEngineObject(1, ICatTexCodec::kIid, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(first.p, second.p);
    // Eleven letters and the closing zero byte fill the 12 bytes.
    const char block[12] = "information";
    LONG bound = 0;
    // Gives an upper bound for the buffer; Encode then sets length to the bytes really used, and
    // the calls after it must pass that.
    ASSERT_EQ(first->EncodedSize(ICatTexCodec::kTextureKind, 12, &bound), S_OK);
    std::vector<char> encoded(static_cast<size_t>(bound));
    LONG length = bound;
    ASSERT_EQ(first->Encode(ICatTexCodec::kTextureKind, block, 12, encoded.data(), &length), S_OK);
    EXPECT_EQ(first->IsEncoded(encoded.data(), length), S_OK);
    EXPECT_EQ(first->IsEncoded(block, 12), S_FALSE);
    char decoded[12 + 4096];
    LONG size = -1;
    ASSERT_EQ(first->Decode(encoded.data(), length, decoded, sizeof decoded, &size), S_OK);
    // The size speaks of pixels: it is 0 although the 12 bytes of information were written to
    // decoded.
    EXPECT_EQ(size, 0) << "a texture without pixels";
    EXPECT_EQ(std::string(decoded, 12), std::string(block, 12));
    // With its last byte cut off, the block is refused as corrupt instead of being decoded as far
    // as it goes.
    EXPECT_EQ(first->Decode(encoded.data(), length - 1, decoded, sizeof decoded, &size), dao::kCatCorrupt);
}

}  // namespace
