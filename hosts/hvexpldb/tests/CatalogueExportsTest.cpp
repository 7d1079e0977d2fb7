// The catalogue library as its host loads it, before any window exists: the database manager's
// exports and the texture conversions, on catalogues written by the fixture builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CatTestModule.h"
#include "HvRender/HvRender.h"
#include "HvRender/ObjectFile.h"
#include "HvRender/SampleObjects.h"
#include "com/ComRuntime.h"
#include "com/Malloc.h"
#include "dao/ICatObjectReader.h"
#include "dao/QueryLog.h"
#include "testsupport/RunTool.h"
#include "hvexpldb_host/HvExplDBHost.h"
#include "tools/CatFixture.h"
#include "win/ByteOrder.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinHeap.h"
#include "win/WinInput.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace hvexpldb_host {
namespace {

// The tests write small catalogues, register them under this key and call the library's exports
// through one host object. A test body usually begins with Start, which registers the databases
// here and hands the same text to InitializeDBManager, so the manager finds what was just
// registered. Tests of component modules register those modules before Start. Dialog tests queue
// the person's actions first, since the export returns only when its dialog has closed.
constexpr const char* kCatalogueKey = "HKEY_CURRENT_USER\\Software\\Ternwick\\Catalogue";

// Loads a module by name, calls an exported entry that takes no arguments and answers its result.
// A module that does not load and an entry that is not found both answer E_FAIL, so callers need
// only compare with S_OK.
HRESULT CallServer(const char* module, const char* entry)
{
    HMODULE library = LoadLibraryA(module);
    // With no library there is no lookup, so a failed load takes the same E_FAIL way as a missing
    // entry.
    const auto function = library ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry)) : nullptr;
    const HRESULT result = function ? function() : E_FAIL;
    // Freed only after the entry has returned, since its code lies in the module.
    if (library)
        FreeLibrary(library);
    return result;
}

// Values of the catalogue's settings as the user's registry holds them.
struct UserRegistry {
    // `size` is the room in `data`. A value longer than that fails the query; a shorter one still
    // answers true and leaves the rest of `data` as it was, so callers zero it first.
    bool Read(const std::string& key, const char* name, void* data, DWORD size)
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        DWORD type = 0;
        // A value of another type counts as not read, though its bytes may already be in `data`.
        // The result is kept in a variable so that the key is closed either way.
        const bool read = RegQueryValueExA(opened, name, nullptr, &type, static_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
                          type == REG_BINARY;
        RegCloseKey(opened);
        return read;
    }
};

// Counts the logged queries that begin with `start`. The log runs on from earlier work, the
// manager's own start included, so a test clears it just before the calls it wants to count.
size_t QueriesStartingWith(const std::string& start)
{
    size_t count = 0;
    // Searching backwards from position 0 can match only at the beginning, so this is a prefix
    // test; its true or false is added as 1 or 0.
    for (const std::string& text : dao::QueryLog::Instance().Texts())
        count += text.rfind(start, 0) == 0;
    return count;
}

// Gives the tests COM, a registered database engine and a host that is ended again afterwards.
// SetUp stops short of loading the catalogue library, so a test can register further modules
// before Start or leave the database manager unstarted.
class CatalogueExports : public ::testing::Test {
protected:
    // The order matters: the search path lets VQDB.dll be found by its bare name, and COM is up
    // before the engine registers itself.
    void SetUp() override
    {
        win::SetModuleSearchPath({VQDB_FOLDER, CAT_TEST_MODULE_FOLDER});
        // S_FALSE would mean that COM was already initialised on this thread, for instance by a
        // test that did not balance its call, so just S_OK is accepted.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
    }
    // The host ends first because its database manager works through COM components, which must be
    // released while COM is still up. Tests that have already called UninitializeDBManager come
    // through here as well.
    void TearDown() override
    {
        host.End();
        CoUninitialize();
    }

    // Writes and registers the catalogues, loads the library and starts its database manager.
    void Start(const std::string& description)
    {
        // The files must exist before they are registered, and be registered before the manager
        // starts, because the manager opens what it finds under the key.
        dao::CatFixture fixture;
        std::string error;
        ASSERT_TRUE(fixture.Parse(description, error)) << error;
        ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
        ASSERT_TRUE(fixture.Register(kCatalogueKey, error)) << error;
        // The window group is not asked for, so exports that belong to it alone stay null in the
        // table and must not be called from tests using Start.
        ASSERT_TRUE(host.Load("", kManagerExports | kTextureExports | kObjectExports)) << host.Error();
        // Loading the library searched its own folder; the engine's modules are found by name again.
        win::SetModuleSearchPath({VQDB_FOLDER, CAT_TEST_MODULE_FOLDER});
        // The language code selects the DE names of the descriptions, which is why tests expect
        // "Stuhl" or "Tisch" as an item's name.
        ASSERT_EQ(host.InitializeDBManager("DE", kCatalogueKey, ""), 1);
    }

    const HvExplDBExports& Exports() const { return host.Exports(); }

    win::testing::Driver m_driver;
    win::TemporaryFolder m_files;
    win::testing::OwnSettings m_settings;
    // Declared last and so destroyed first: the host's destructor still finds the settings and the
    // folder with the database files in place.
    HvExplDBHost host;
};

// Made for path lookups. Folder 5 is listed before its parent 9, so a path cannot be built in one
// pass over the rows: object 10 goes from 5 to 9 to 1, giving
// C:\Catalogue\Meubles\Chaises\chaise.hvo. Objects 10 and 11 and texture 20 share a file name, so
// folder and kind must tell them apart, and "Table.hvo" has a capital to show that case does not
// matter.
constexpr const char* kCatalogue = R"(
database objets.mdb id=1 key=Default-DB name="Objets"
dir 1 0 "C:\Catalogue"
dir 2 1 Tables
dir 5 9 Chaises
dir 9 1 Meubles
object 10 file=chaise.hvo dir=5
object 11 file=chaise.hvo dir=2
object 12 file=Table.hvo dir=2
texture 20 file=chaise.hvo dir=2
database autres.mdb id=2 name="Autres"
dir 1 0 "D:\Autres"
object 30 file=lampe.hvo dir=1
write corbeille.mdb id=99
)";

// Follows the databases from their listing by index and id to the registration of further ones.
// The index follows the order in the registry, not that of the description, so index 0 is the
// second database described.
TEST_F(CatalogueExports, DatabasesAreReportedByIndexAndById)
{
    Start(kCatalogue);
    // Starting at -1 shows that the outputs were really written.
    int32_t active = -1, id = -1;
    char path[260] = {}, name[260] = {};
    // The registry lists "DB 1" before "Default-DB".
    ASSERT_EQ(Exports().GetDBInfo(0, &active, &id, path, name), 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(id, 2);
    EXPECT_STREQ(name, "Autres");
    EXPECT_NE(std::string(path).find("autres.mdb"), std::string::npos) << path;
    // Three databases were written, yet index 2 is already past the end: the write database is not
    // listed by index.
    EXPECT_EQ(Exports().GetDBInfo(2, &active, &id, path, name), 0);
    ASSERT_EQ(Exports().GetDBInfo(1, nullptr, &id, nullptr, nullptr), 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Exports().GetDBInfo(-1, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(Exports().GetDBInfoForDBID(1, nullptr, &id, nullptr, name), 1) << "null outputs are left out";
    EXPECT_STREQ(name, "Objets");
    EXPECT_EQ(Exports().GetDBInfoForDBID(7, nullptr, &id, nullptr, name), 0);
    EXPECT_NE(Exports().GetTrashDB(), nullptr);
    EXPECT_EQ(Exports().GetParentWndForExtModules(), nullptr) << "no explorer window holds the host's";

    // A database named by a project and registered silently is open after the reload; the
    // dialog's way answers 0, here after Cancel.
    dao::CatFixture more;
    // These files are only written, not registered, so the manager does not know them until
    // RegisterMissingDB is called.
    std::string error;
    ASSERT_TRUE(more.Parse("database neuve.mdb id=3 name=Neuve\n", error)) << error;
    ASSERT_TRUE(more.Write(m_files.PosixPath(), error)) << error;
    // The paths stand one after another, each with its own zero, and the zero of c_str() closes
    // the list. The zeros are added as one-character strings because a literal "\0" would append
    // nothing.
    const std::string missing = m_files.WindowsPath() + "\\neuve.mdb" + std::string(1, '\0') + m_files.WindowsPath() +
                                "\\absente.mdb" + std::string(1, '\0');
    // The ids run parallel to the paths: 3 belongs to neuve.mdb and 4 to absente.mdb.
    int32_t ids[2] = {3, 4};
    // Queued before the call below, which does not return until the dialog is closed.
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel(nullptr, "Ajout / suppression de bases de données");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(m_driver.Inspect(m_driver.FindControl(dialog, 4467)).items.size(), 2u) << "both are missing";
        // Control 2 is IDCANCEL, so nothing is registered and id 3 stays unknown afterwards.
        m_driver.Click(m_driver.FindControl(dialog, 2));
    });
    EXPECT_EQ(Exports().RegisterMissingDB(ids, nullptr, missing.c_str(), 2, 0), 0);
    EXPECT_EQ(Exports().GetDBInfoForDBID(3, nullptr, nullptr, nullptr, nullptr), 0);
    // The last argument 1 registers without the dialog. One of the two files exists, and that is
    // enough for the answer 1; with only the absent file the answer is 0.
    EXPECT_EQ(Exports().RegisterMissingDB(ids, nullptr, missing.c_str(), 2, 1), 1);
    ASSERT_EQ(Exports().GetDBInfoForDBID(3, nullptr, nullptr, nullptr, name), 1);
    EXPECT_STREQ(name, "Neuve");
    const std::string absent = m_files.WindowsPath() + "\\absente.mdb" + std::string(1, '\0');
    EXPECT_EQ(Exports().RegisterMissingDB(ids, nullptr, absent.c_str(), 1, 1), 0) << "nothing opened";
}

// Lookups work on tables read ahead: Prepare reads the folders and a kind's files,
// GetDBHandleForFile searches them, and Done drops them. A kind that was not prepared finds
// nothing, even when the database holds such a file.
TEST_F(CatalogueExports, FilesAreFoundByPathTailAndName)
{
    Start(kCatalogue);
    dao::QueryLog::Instance().Clear();
    // The kind -1 reads the folder tables without preparing textures: the texture case below still
    // finds nothing until kind 2 is prepared. The second call finds the folders already read and
    // sends no further query.
    EXPECT_EQ(Exports().PrepareGetDBHandleForFile(nullptr, -1), 1);
    EXPECT_EQ(Exports().PrepareGetDBHandleForFile(nullptr, -1), 1);
    EXPECT_EQ(QueriesStartingWith("SELECT ID,ParentID,DirName FROM tblDir"), 2u) << "one per database, once";
    EXPECT_EQ(Exports().PrepareGetDBHandleForFile(nullptr, 7), 1) << "an unknown kind does nothing";
    // A list of base folders, each ended by a zero and the whole by one more. The zeros are
    // appended as characters so that the string keeps them.
    const std::string folders = std::string("X:\\Ailleurs") + '\0' + "Y:\\Base" + '\0' + '\0';
    ASSERT_EQ(Exports().PrepareGetDBHandleForFile(folders.c_str(), 0), 1);

    struct Case {
        const char* file;
        int32_t type;
        // `match` is the code the lookup leaves in the item's fourth word, telling how the file
        // was found.
        int32_t result, database, object, match;
        const char* path;
    };
    // The codes seen here run from the surest match to the weakest. 1 is the full path below a
    // stored root; 2 is a tail after '>' that fits one object, and 3 a tail that fits several, of
    // which the first is taken. 4 is a name held by one object and 5 a name held by several.
    // "projet>\chaise.hvo" fits objects 10 and 11, so it answers 10 with code 3. A miss leaves 0.
    const Case cases[] = {
        // The drive's path below the stored root; the folder came before its parent in tblDir.
        {"E:\\Catalogue\\Meubles\\Chaises\\CHAISE.HVO", 0, 1, 1, 10, 1, "catalogue\\meubles\\chaises\\chaise.hvo"},
        {"E:\\Catalogue\\Tables\\chaise.hvo", 0, 1, 1, 11, 1, "catalogue\\tables\\chaise.hvo"},
        // Two objects of one name, and no path that matches: the first, code 5.
        {"chaise.hvo", 0, 1, 1, 10, 5, "catalogue\\meubles\\chaises\\chaise.hvo"},
        {"Z:\\ailleurs\\table.hvo", 0, 1, 1, 12, 4, "catalogue\\tables\\table.hvo"},
        // The text after '>' ends the stored path of one object.
        {"projet>tables\\chaise.hvo", 0, 1, 1, 11, 2, "catalogue\\tables\\chaise.hvo"},
        {"projet>\\chaise.hvo", 0, 1, 1, 10, 3, "catalogue\\meubles\\chaises\\chaise.hvo"},
        // The name is what follows the last '\\', '>' or not.
        {"projet>chaise.hvo", 0, 0, 0, 0, 0, ""},
        {"lampe.hvo", 0, 1, 2, 30, 4, "autres\\lampe.hvo"},
        {"absent.hvo", 0, 0, 0, 0, 0, ""},
        {"chaise.hvo", 2, 0, 0, 0, 0, ""},  // the texture kind was not prepared
    };
    for (const Case& c : cases) {
        // The fourth word starts at -1, so the 0 expected after a miss proves that the lookup
        // wrote it.
        DBItemId item{0, 0, c.type, -1};
        char path[260] = "unchanged";
        EXPECT_EQ(Exports().GetDBHandleForFile(c.file, path, &item), c.result) << c.file;
        EXPECT_EQ(item.extra, c.match) << c.file;
        // After a miss only the answer and the code are checked; the ids and the path are compared
        // for hits alone.
        if (c.result) {
            EXPECT_EQ(item.databaseId, c.database) << c.file;
            EXPECT_EQ(item.objectId, c.object) << c.file;
            EXPECT_STREQ(path, c.path) << c.file;
        }
    }
    // The same name now finds texture 20, since the kind in the item selects which table is
    // searched.
    ASSERT_EQ(Exports().PrepareGetDBHandleForFile(nullptr, 2), 1);
    DBItemId texture{0, 0, 2, 0};
    EXPECT_EQ(Exports().GetDBHandleForFile("chaise.hvo", nullptr, &texture), 1);
    EXPECT_EQ(texture.objectId, 20);
    EXPECT_EQ(Exports().GetDBHandleForFile("chaise.hvo", nullptr, nullptr), 0);
    DBItemId empty{0, 0, 0, 9};
    EXPECT_EQ(Exports().GetDBHandleForFile("", nullptr, &empty), 0);
    // The kind -1 drops the lookups of both kinds. "lampe.hvo" was found before and is not found
    // now, so a lookup does not prepare itself again.
    EXPECT_EQ(Exports().DoneGetDBHandleForFile(-1), 1);
    DBItemId gone{0, 0, 0, 0};
    EXPECT_EQ(Exports().GetDBHandleForFile("lampe.hvo", nullptr, &gone), 0) << "the lookups are gone";
}

TEST_F(CatalogueExports, TheExchangeComponentAndSpecialFiltersAnswer)
{
    // Registered before Start, because the manager loads the exchange component through the engine
    // while it starts.
    ASSERT_EQ(CallServer("CatTestModule.dll", "DllRegisterServer"), S_OK);
    Start(kCatalogue);
    // The manager holds the module, loaded by the engine.
    HMODULE module = GetModuleHandleA("CatTestModule.dll");
    // The handle was fetched without adding a reference, so the entry stays valid only while the
    // manager keeps the module loaded.
    const auto setAnswers = reinterpret_cast<daotest::SetAnswersEntry>(GetProcAddress(module, "CatTestModuleSetAnswers"));
    ASSERT_NE(setAnswers, nullptr);
    // The second answer is the one ApplyExchangeList passes on, translated: S_FALSE becomes 1,
    // S_OK becomes 2 and a failure becomes 0.
    setAnswers(S_OK, S_FALSE);
    EXPECT_EQ(Exports().ApplyExchangeList(1, 2, 3, 4, 5), 1);
    setAnswers(S_OK, S_OK);
    EXPECT_EQ(Exports().ApplyExchangeList(1, 2, 3, 4, 5), 2);
    setAnswers(S_OK, E_FAIL);
    EXPECT_EQ(Exports().ApplyExchangeList(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(Exports().LaunchDBExchangeDefDlg(1, 2, 3), 1);

    // The library allocates the text, and the caller must give it back through FreeDBExchangeList,
    // which also clears the pointer. Freeing a null address still answers 1, while asking for a
    // list without an address answers 0.
    char* list = nullptr;
    ASSERT_EQ(Exports().GetDBExchangeList(&list), 1);
    EXPECT_STREQ(list, "Liste A\nListe B");
    EXPECT_EQ(Exports().FreeDBExchangeList(&list), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Exports().GetDBExchangeList(nullptr), 0);
    EXPECT_EQ(Exports().FreeDBExchangeList(nullptr), 1);

    struct Case {
        int32_t category;
        int32_t passes;
    };
    // The category travels in the item's fourth word. With no filter chosen, items of categories
    // 100 to 102 pass and those of 3 and 103 do not. 0x10064 is 0x10000 + 100 and passes like 100,
    // so bits above the low word do not spoil the match.
    const Case cases[] = {{3, 0}, {100, 1}, {101, 1}, {102, 1}, {103, 0}, {0x10064, 1}};
    for (const Case& c : cases) {
        const DBItemId item{1, 10, 0, c.category};
        EXPECT_EQ(Exports().IsGoodSpecDBFilterItem(&item), c.passes) << c.category;
    }
    EXPECT_EQ(Exports().IsGoodSpecDBFilterItem(nullptr), 0);
    EXPECT_EQ(Exports().BuildLastSpecDBFilter(100), 0) << "no filter was chosen";
    EXPECT_EQ(Exports().BuildLastSpecDBFilter(5), 0);
    EXPECT_EQ(Exports().LaunchSpecDBFilterDlg(100), 0);
    EXPECT_EQ(Exports().LaunchDBFileOpenDlg(nullptr), 0);
    EXPECT_EQ(Exports().AddDBTexture(nullptr), 0);
}

// Loads the library but leaves its manager unstarted, so the exports run without a database or an
// exchange component. They must answer 0 or null, and ending a manager that was never started
// still answers 1.
TEST_F(CatalogueExports, WithoutCatalogueExchangeExportsAnswerNothing)
{
    ASSERT_TRUE(host.Load("", kManagerExports | kTextureExports | kObjectExports)) << host.Error();
    // A marker that is compared but never followed: a failing call must not overwrite the caller's
    // pointer.
    char* list = reinterpret_cast<char*>(1);
    EXPECT_EQ(Exports().GetDBExchangeList(&list), 0);
    EXPECT_EQ(list, reinterpret_cast<char*>(1)) << "left as it was";
    EXPECT_EQ(Exports().ApplyExchangeList(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(Exports().GetDBInfo(0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Exports().GetTrashDB(), nullptr);
    EXPECT_EQ(Exports().UninitializeDBManager(), 1);
}

// Packs textures with lmCompressTex and unpacks them with lmUncompressTex, first one without
// pixels and then one with them. The packed data belongs to the library and goes back through
// lmCompressFree, while the textures are deleted with lmDelTex.
TEST_F(CatalogueExports, TexturesRoundTripThroughTheLibrary)
{
    Start(kCatalogue);
    // A texture without pixels: 16 bytes with its information.
    lmtextyp* empty = nullptr;
    ASSERT_TRUE(lmMakeEmptyTex(&empty));
    // Only the information is set and no pixels are attached, so the packed form is the 16-byte
    // record alone.
    empty->info = {256, 128, kLmTexFormatRgb32};
    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(Exports().lmCompressTex(empty, &data, &length), 1);
    EXPECT_EQ(length, 16);
    // The source goes before unpacking, so what comes back can stem only from the packed bytes.
    lmDelTex(&empty);
    lmtextyp* back = nullptr;
    ASSERT_EQ(Exports().lmUncompressTex(data, length, 0, &back), 1);
    EXPECT_EQ(back->info.width, 256);
    EXPECT_EQ(back->pixelBlock, nullptr);
    lmDelTex(&back);
    Exports().lmCompressFree(&data);
    EXPECT_EQ(data, nullptr);

    // A texture with pixels comes back texel for texel.
    std::string block(56 + 4 * 6, '\0');
    // The block is built by hand: 56 bytes come before the texels, then 3 x 2 texels of 4 bytes,
    // 80 bytes together. The bounds are powers of two written as exponents: a width of 3 needs 4,
    // so 2 is stored, and a height of 2 needs 2, so 1 is stored.
    auto* bytes = reinterpret_cast<unsigned char*>(block.data());
    win::WriteLittleEndian32(bytes + 8, 1);   // a: height bound 2
    win::WriteLittleEndian32(bytes + 12, 2);  // b: width bound 4
    win::WriteLittleEndian32(bytes + 44, 2);
    win::WriteLittleEndian32(bytes + 48, 3);
    win::WriteLittleEndian32(bytes + 52, 2);
    // The six texels all differ, from 0x102030 to 0x60C120, so a swapped, shifted or lost texel
    // shows in the comparison.
    for (uint32_t i = 0; i < 6; ++i)
        win::WriteLittleEndian32(bytes + 56 + 4 * i, 0x102030 * (i + 1));
    const lmtexinfotyp info{3, 2, kLmTexFormatRgb32};
    lmtextyp* texture = nullptr;
    ASSERT_TRUE(lmColBLOBtoTex(&info, block.data(), static_cast<uint32_t>(block.size()), &texture));
    ASSERT_EQ(Exports().lmCompressTex(texture, &data, &length), 1);
    ASSERT_EQ(Exports().lmUncompressTex(data, length, 0, &back), 1);
    uint32_t size = 0, backSize = 0;
    GetTexInfo(texture, nullptr, &size, nullptr);
    GetTexInfo(back, nullptr, &backSize, nullptr);
    // The sizes must agree before the blocks are compared, or the comparison could read past the
    // end of the shorter one.
    ASSERT_EQ(backSize, size);
    EXPECT_EQ(std::memcmp(back->pixelBlock, texture->pixelBlock, size), 0);
    lmDelTex(&back);
    lmDelTex(&texture);
    Exports().lmCompressFree(&data);
    EXPECT_EQ(Exports().lmCompressTex(nullptr, &data, &length), 0);
    EXPECT_EQ(Exports().lmUncompressTex(nullptr, 16, 0, &back), 0);
    EXPECT_EQ(back, nullptr);

    // The codec goes with the database manager: only the 16-byte record reads then.
    ASSERT_EQ(Exports().UninitializeDBManager(), 1);
    // A texture without pixels needs no codec, so it still makes the round trip after the manager
    // has ended.
    ASSERT_TRUE(lmMakeEmptyTex(&empty));
    ASSERT_EQ(Exports().lmCompressTex(empty, &data, &length), 1);
    ASSERT_EQ(Exports().lmUncompressTex(data, length, 0, &back), 1);
    lmDelTex(&back);
    lmDelTex(&empty);
    Exports().lmCompressFree(&data);
}

// Shared by several tests that rely on its ids. Object 1 of the first database has blocks of 100
// and 30 bytes, no second block and three textures. Object 3 stands in two databases with the same
// gap in its textures, 40,0,50, but only the second database has its attribute set. The write
// database starts empty.
constexpr const char* kThreeDatabases = R"(
database a.mdb id=1 key=Default-DB
object 1 DE=Stuhl geo=size:100 lin=size:30 textures=40,30,50
object 2 DE=Tisch
object 3 DE=Bank textures=40,0,50
texture 30 DE=Holz size=2x2
texture 40 DE=Stein size=4x2
texture 50 DE=Glas
database b.mdb id=2 attribute=1
object 1 DE=Lampe
object 3 DE=Bank textures=40,0,50
object 7 DE=Sofa
database c.mdb id=3
object 4 DE=Regal
write w.mdb id=99
)";

// PrepareReadObjInfo reads many objects ahead, and later single reads are served from that batch
// until DoneReadObjInfo. While a database has a batch, an object left out of it is not found, even
// though it exists.
TEST_F(CatalogueExports, PreparedReadsMakeOneBatchPerDatabase)
{
    Start(kThreeDatabases);
    // Six ids make three batches: the two of database 2 share one, 250 names a module and object
    // id 0 names nothing. The fourth words start at 9 to show that they are rewritten; database 3
    // is batched last, so just {3, 4} gets 1 and the others 0.
    DBItemId ids[] = {{1, 1, 0, 9}, {2, 7, 0, 9}, {250, 3, 0, 9}, {1, 0, 0, 9}, {3, 4, 0, 9}, {2, 1, 0, 9}};
    dao::QueryLog::Instance().Clear();
    ASSERT_EQ(Exports().PrepareReadObjInfo(ids, 6, 1), 1);
    // Counted by the end of the query text, so other queries sent while preparing do not disturb
    // the number.
    size_t objectQueries = 0;
    for (const std::string& text : dao::QueryLog::Instance().Texts())
        objectQueries += text.find("ORDER BY tblHVO.ID;") != std::string::npos;
    EXPECT_EQ(objectQueries, 3u) << "one query per database";
    // Only the ids of the database batched last keep the mark; a module's object and an object
    // id of 0 are read singly.
    const int32_t marks[] = {0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ids[i].extra, marks[i]) << i;

    CatItemInfo info{};
    const DBItemId sofa{2, 7, 0, 0};
    ASSERT_EQ(Exports().ReadObjInfoFromDB(&sofa, nullptr, nullptr, &info, nullptr), 1);
    EXPECT_STREQ(info.name, "Sofa");
    const DBItemId table{1, 2, 0, 0};
    EXPECT_EQ(Exports().ReadObjInfoFromDB(&table, nullptr, nullptr, &info, nullptr), 0)
        << "its database was prepared without it";
    const DBItemId moduleObject{250, 3, 0, 0};
    EXPECT_EQ(Exports().ReadObjInfoFromDB(&moduleObject, nullptr, nullptr, &info, nullptr), 0) << "no such module";
    // Ending the batch restores single reads: object 2, refused a moment ago, is found by the same
    // call.
    EXPECT_EQ(Exports().DoneReadObjInfo(), 1);
    ASSERT_EQ(Exports().ReadObjInfoFromDB(&table, nullptr, nullptr, &info, nullptr), 1) << "read singly now";
    EXPECT_STREQ(info.name, "Tisch");
    EXPECT_EQ(Exports().PrepareReadObjInfo(nullptr, 3, 1), 0);
    EXPECT_EQ(Exports().PrepareReadObjInfo(ids, 0, 1), 0);
    EXPECT_EQ(Exports().ReadObjInfoFromDB(nullptr, nullptr, nullptr, &info, nullptr), 0);
    // Batches and chunk lists left at the end go with the manager, before its databases.
    ASSERT_EQ(Exports().PrepareReadObjInfo(ids, 6, 7), 1);
    int32_t count = 0;
    ChunkInfo* list = nullptr;
    // An object missing from its database's batch is no error here: the call answers 1 with a
    // count of 0 and a null list.
    EXPECT_EQ(Exports().GetChunksInfoFromDB(&table, &count, &list), 1) << "its database's batch has no chunks of it";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Exports().UninitializeDBManager(), 1);
}

// The ids go into the text of one query. 3000 ids of ten digits, each with a comma, make about
// 33,000 characters, so the text must grow far beyond what a short list needs.
TEST_F(CatalogueExports, LongIdListsGrowTheirQuery)
{
    Start(kThreeDatabases);
    std::vector<DBItemId> ids;
    // None of these ids exists; object 1, added last, is the only one that can be found, and it
    // would be lost if the list were cut.
    for (int32_t i = 0; i < 3000; ++i)
        ids.push_back({1, 2000000000 + i, 0, 0});
    ids.push_back({1, 1, 0, 0});
    dao::QueryLog::Instance().Clear();
    ASSERT_EQ(Exports().PrepareReadObjInfo(ids.data(), static_cast<int32_t>(ids.size()), 7), 1);
    const std::vector<std::string> texts = dao::QueryLog::Instance().Texts();
    ASSERT_FALSE(texts.empty());
    // The last made-up id followed by 1 and the closing bracket shows that the list is complete
    // and in the caller's order.
    EXPECT_NE(texts.front().find("2000002999,1) ORDER BY tblHVO.ID;"), std::string::npos) << "every id is in the query";
    CatItemInfo info{};
    EXPECT_EQ(Exports().ReadObjInfoFromDB(&ids.back(), nullptr, nullptr, &info, nullptr), 1);
    EXPECT_STREQ(info.name, "Stuhl");
    Exports().DoneReadObjInfo();
}

// The width and height of what a preview drew: the columns and rows holding a pixel unlike its
// corner's.
std::pair<int, int> DrawnSize(const win::Surface& picture)
{
    // The bounds start inside out, so the first pixel that differs sets all four. If none differs,
    // right and bottom stay at -1.
    int left = picture.Width(), right = -1, top = picture.Height(), bottom = -1;
    // The top left pixel stands for the background, so the measure holds only for drawings that
    // leave that corner free.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Row(y)[x] != picture.Row(0)[0]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Both edges belong to the drawing, hence the 1 added: columns 10 to 12 are 3 wide.
    return {right < 0 ? 0 : right - left + 1, bottom < 0 ? 0 : bottom - top + 1};
}

// Calls the host's showPreview slot directly, as the catalogue would, and measures what the
// preview window drew. Geometry comes before size: the post's size says cube, but its own shape
// must appear.
TEST_F(CatalogueExports, TheHostPreviewsADatabaseObjectByItsGeometryElseByItsSize)
{
    // A tall post kept whole in its first block (its size given as a cube), a table known by its
    // size alone, a lamp with neither.
    std::string post;
    // Writes each byte as two hex digits, the high half first, as the description's "hex:" data
    // wants it; 0xA7 becomes "a7". The unsigned type keeps the shifted value within 0 to 15.
    for (unsigned char byte : hvrender::ObjectFileBytes(hvrender::SampleBox(0.2f, 0.2f, 2)))
        post += "0123456789abcdef"[byte >> 4], post += "0123456789abcdef"[byte & 15];
    Start("database o.mdb id=1 key=Default-DB\nobject 1 extent=1,1,1 geo=hex:" + post +
          "\nobject 2 extent=1.6,0.8,0.4\nobject 3\ntexture 4 size=4x4\nwrite w.mdb id=99\n");
    // The previews need a parent window, and this test opens no explorer.
    ASSERT_TRUE(host.CreateHostWindow(400, 300));
    // 160 x 160 pixels, the measure against which half the area is reckoned below.
    const RECT area{10, 10, 170, 170};
    const auto drawn = [&](const DBItemId& item, const char* name) {
        HWND preview = host.HostRecord().showPreview(&item, host.HostWindow(), &area, 0);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda answers a
        // pair.
        EXPECT_NE(preview, nullptr) << name;
        if (!preview)
            return std::pair<int, int>{};
        const win::Surface picture = m_driver.Capture(preview);
        // Made first, as the picture is written into this folder and stays there after the test
        // for a person to look at.
        std::filesystem::create_directories(HVEXPLDB_HOST_TEST_PICTURES);
        win::SavePng(picture, std::string(HVEXPLDB_HOST_TEST_PICTURES) + "/database-" + name + ".png");
        return DrawnSize(picture);
    };
    const auto [postWidth, postHeight] = drawn({1, 1, 0, 0}, "post");
    // The box is 0.2 wide and 2 high, ten times as high as wide, while a cube would come out about
    // as high as wide. A factor of 2 tells them apart and leaves room for the angle of view.
    EXPECT_GT(postHeight, 2 * postWidth) << "its own shape, not the cube of its size";
    EXPECT_GT(postHeight, 160 / 2);
    const auto [tableWidth, tableHeight] = drawn({1, 2, 0, 0}, "table");
    EXPECT_GT(tableWidth, 160 / 2) << "a box of its size";
    EXPECT_GT(tableWidth, tableHeight);
    // A size of 0 x 0 means that the window exists but shows only its background; showPreview must
    // still answer a window for an item that has nothing to draw.
    EXPECT_EQ(drawn({1, 3, 0, 0}, "lamp"), (std::pair<int, int>{0, 0})) << "nothing to draw";
    EXPECT_EQ(drawn({1, 4, 2, 0}, "texture"), (std::pair<int, int>{0, 0})) << "no object";
    EXPECT_EQ(drawn({1, 9, 0, 0}, "unknown"), (std::pair<int, int>{0, 0}));
}

TEST_F(CatalogueExports, BlocksAndLinksFitTheCallersBuffers)
{
    Start(kThreeDatabases);
    const DBItemId chair{1, 1, 0, 0};
    // Runs once with a single read and once from a batch, since both ways must fill the caller's
    // buffers alike.
    for (const bool prepared : {false, true}) {
        DBItemId batch[] = {chair};
        if (prepared)
            ASSERT_EQ(Exports().PrepareReadObjInfo(batch, 1, 7), 1);
        char geo[10] = {}, pix[4] = {};
        // The sizes work both ways: they go in as the room in the buffer and come back as the
        // bytes written. The third block has 30 bytes stored but gets a null buffer, so its 64
        // must come back as 0.
        int32_t geoSize = sizeof geo, pixSize = sizeof pix, linSize = 64;
        // Object 1 has the textures 40, 30 and 50 but there is room for two, so 50 is dropped and
        // the count stays 2.
        DBItemId links[2];
        int32_t linkCount = 2;
        ASSERT_EQ(Exports().ReadObjGeoPixLinFromDB(&chair, geo, &geoSize, pix, &pixSize, nullptr, &linSize, links,
                                                   &linkCount),
                  1)
            << prepared;
        EXPECT_EQ(geoSize, 10) << "a 100-byte block cut to the buffer";
        EXPECT_EQ(pixSize, 0) << "the object has no second block";
        EXPECT_EQ(linSize, 0) << "no buffer";
        EXPECT_EQ(linkCount, 2);
        // Position 2 lies beyond the caller's two entries and is left out.
        EXPECT_EQ(links[0].objectId, 40) << prepared;
        EXPECT_EQ(links[1].objectId, 30) << prepared;
        EXPECT_EQ(links[1].objectType, 2);
        Exports().DoneReadObjInfo();
    }
    // A database whose attribute is set keeps an object's textures by slot: the links come by
    // slot, an empty one included; the other database's come one after the other.
    struct Case {
        int32_t database;
        std::vector<int32_t> textures;
    };
    // Both databases describe the textures as 40,0,50. Without the attribute the gap closes and
    // the links read 40,50,0; with it the gap keeps its slot.
    for (const Case& c : {Case{1, {40, 50, 0}}, Case{2, {40, 0, 50}}}) {
        const DBItemId bench{c.database, 3, 0, 0};
        DBItemId links[3] = {};
        int32_t linkCount = 3;
        ASSERT_EQ(Exports().ReadObjGeoPixLinFromDB(&bench, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, links,
                                                   &linkCount),
                  1);
        // The count covers the empty entry too, so a caller must check the object id of a link
        // before using it.
        EXPECT_EQ(linkCount, 3);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(links[i].objectId, c.textures[i]) << "database " << c.database << ", link " << i;
    }
    const DBItemId texture{1, 40, 2, 0};
    std::vector<char> pixels(4096);
    int32_t size = static_cast<int32_t>(pixels.size());
    ASSERT_EQ(Exports().ReadObjGeoPixLinFromDB(&texture, pixels.data(), &size, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr),
              1);
    // The texture is 4 x 2 texels of 4 bytes, so 48 + 32 = 80 bytes come back, whatever its stored
    // form took.
    EXPECT_EQ(size, 48 + 4 * 8) << "the stored texture decoded to its pixel block: words and 4 x 2 texels";
    const DBItemId material{1, 1, 3, 0};
    EXPECT_EQ(Exports().ReadObjGeoPixLinFromDB(&material, pixels.data(), &size, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr),
              0);
}

// Both exports pass a block to the module named by a class id and hand back a new block that the
// caller frees. The test module makes its work visible: converting puts "converted:" in front, and
// modifying reverses the bytes.
TEST_F(CatalogueExports, VariantModulesConvertAndModify)
{
    ASSERT_EQ(CallServer("CatTestModule.dll", "DllRegisterServer"), S_OK);
    Start(kThreeDatabases);
    const auto setAnswers = reinterpret_cast<daotest::SetAnswersEntry>(
        GetProcAddress(GetModuleHandleA("CatTestModule.dll"), "CatTestModuleSetAnswers"));
    ASSERT_NE(setAnswers, nullptr);
    const char data[] = "abc";
    void* out = nullptr;
    int32_t outSize = 0;
    // The length 3 leaves out the closing zero, and the result carries none either, so it is
    // compared by its length and not as a C string.
    ASSERT_EQ(Exports().ConvertVariantBlob(data, 3, &out, &outSize, &daotest::kTestModuleClass), 1);
    EXPECT_EQ(std::string(static_cast<char*>(out), static_cast<size_t>(outSize)), "converted:abc");
    // The result comes from COM's task allocator, so it must be freed there and not with delete or
    // free.
    CoTaskMemFree(out);
    setAnswers(S_OK, S_OK);
    ASSERT_EQ(Exports().ModifyVariant_Blob(data, 3, &out, &outSize, &daotest::kTestModuleClass), 1);
    EXPECT_EQ(std::string(static_cast<char*>(out), static_cast<size_t>(outSize)), "cba");
    CoTaskMemFree(out);
    // S_FALSE from the module still counts as success, but there is no new block: the marker 1 and
    // the size 5 must be replaced by null and 0. A caller must therefore check the pointer, not
    // just the answer.
    setAnswers(S_FALSE, S_OK);
    out = reinterpret_cast<void*>(1);
    outSize = 5;
    EXPECT_EQ(Exports().ModifyVariant_Blob(data, 3, &out, &outSize, &daotest::kTestModuleClass), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outSize, 0);
    const CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(Exports().ConvertVariantBlob(data, 3, &out, &outSize, &unknown), 0);
    EXPECT_EQ(Exports().ConvertVariantBlob(data, 0, &out, &outSize, &daotest::kTestModuleClass), 0);
    EXPECT_EQ(Exports().ModifyVariant_Blob(nullptr, 3, &out, &outSize, &daotest::kTestModuleClass), 0);
}

// New items go into the write database whatever database the caller's item names: the animation
// goes in with database id 0 and comes back with 99.
TEST_F(CatalogueExports, AnimationsAndGroupsAreWrittenIntoTheWriteDatabase)
{
    Start(kThreeDatabases);
    DBItemId animation{0, 0, 4, 0};
    const char data[] = "anim";
    ASSERT_EQ(Exports().WriteAnimationInfo(&animation, "Porte", data, 4, nullptr, 0), 1);
    EXPECT_EQ(animation.databaseId, 99);
    EXPECT_EQ(animation.objectType, 4);
    EXPECT_EQ(Exports().WriteAnimationInfo(nullptr, "Porte", data, 4, nullptr, 0), 0);

    const char blob[] = "group";
    const GroupBlobRecord record{5, 1, blob, 0, 0, nullptr, 0, 0, nullptr, 1, 2, 3, 0, 0};
    DBItemId group{};
    GUID guid{};
    ASSERT_EQ(Exports().DropHVGIntoDB(0, 0, 0, "Salon", &record, &group, &guid), 1);
    EXPECT_EQ(group.databaseId, 99);
    EXPECT_EQ(group.objectType, 1);
    // The search needs the database and the kind; the object id goes in as 0 and is filled from
    // the GUID.
    DBItemId found{99, 0, 1, 0};
    ASSERT_EQ(Exports().FindDBHandleForGUID(&found, &guid), 1);
    EXPECT_EQ(found.objectId, group.objectId);
    EXPECT_EQ(Exports().DropHVGIntoDB(0, 0, 0, "Salon", nullptr, &group, &guid), 0);
    EXPECT_EQ(Exports().FindDBHandleForGUID(&found, nullptr), 0);
}

// A filter chosen in the dialog is stored by category and rebuilt in the next session. The sizes
// are in metres and the dialog works in centimetres: with a limit of 250, object 1 (0.9, so 90 cm)
// passes and object 2 (3, so 300 cm) does not.
TEST_F(CatalogueExports, TheLastSpecialFilterIsBuiltAgainFromTheRegistry)
{
    Start("database a.mdb id=1 key=Default-DB\nobject 1 extent=0.9,0.1,2.1\nobject 2 extent=3,0.1,2.1\n"
          "write w.mdb id=99\n");
    // The person chooses the catalogue's own filter for doors in the dialog: its Dimensions page,
    // a length below 250 cm.
    m_driver.Then([&] {
        HWND dialog = GetActiveWindow();
        HWND tree = m_driver.FindControl(dialog, 4460);
        ASSERT_TRUE(tree);
        // Goes from the tree's root to its first child and selects it, which brings up the page
        // that the next step fills in.
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    });
    // A step of its own, because the field 4301 is there only once the selection has brought up
    // its page.
    m_driver.Then([&] {
        HWND dialog = GetActiveWindow();
        ASSERT_TRUE(m_driver.FindControl(dialog, 4301)) << "the Dimensions page";
        SetWindowTextA(m_driver.FindControl(dialog, 4301), "250");
        // Posted rather than sent, so that this step has returned before the dialog handles OK and
        // closes.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(Exports().LaunchSpecDBFilterDlg(100), 1);
    UserRegistry registry;
    // The catalogue key without its root, since Read opens it below HKEY_CURRENT_USER itself.
    const std::string filterKey = "Software\\Ternwick\\Catalogue\\DB\\Filter";
    const GUID defaultFilter{0xA82AE979, 0x043D, 0x4C4B, {0xB7, 0x19, 0x32, 0x5D, 0x62, 0x62, 0xE8, 0xA8}};
    GUID stored{};
    // The value's name ends in the category, so the choices for different categories do not
    // overwrite one another.
    ASSERT_TRUE(registry.Read(filterKey, "FltObj100", &stored, sizeof stored));
    EXPECT_EQ(std::memcmp(&stored, &defaultFilter, sizeof stored), 0) << "the choice is kept for the next session";

    // The next session builds it again from what was kept.
    ASSERT_EQ(Exports().UninitializeDBManager(), 1);
    ASSERT_EQ(host.InitializeDBManager("DE", kCatalogueKey, ""), 1);
    ASSERT_EQ(Exports().BuildLastSpecDBFilter(100), 1);
    ASSERT_EQ(Exports().BuildLastSpecDBFilter(100), 1) << "kept";
    // The fourth word names category 100, by which IsGoodSpecDBFilterItem picks the filter to
    // apply.
    const DBItemId door{1, 1, 0, 100}, wide{1, 2, 0, 100};
    EXPECT_EQ(Exports().IsGoodSpecDBFilterItem(&door), 1);
    EXPECT_EQ(Exports().IsGoodSpecDBFilterItem(&wide), 0);
    EXPECT_EQ(Exports().BuildLastSpecDBFilter(101), 0) << "nothing chosen for windows";
}

// Chunk 20 of three entries of 148 bytes named "own 0" to "own 2", the first behind a 96-byte head.
std::string NamedEntriesChunk()
{
    // 96 + 3 * 148 = 540 bytes; the entries begin at 96, 244 and 392. The head holds their number
    // at byte 68 and the place of the first at byte 92.
    std::string chunk(96 + 3 * 148, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(chunk.data());
    win::WriteLittleEndian32(bytes + 68, 3);
    win::WriteLittleEndian32(bytes + 92, 96);
    // Six bytes are the five letters and the closing zero, which holds while the entry number has
    // one digit.
    for (int i = 0; i < 3; ++i)
        std::memcpy(bytes + 96 + 148 * i, ("own " + std::to_string(i)).c_str(), 6);
    return chunk;
}

std::string Hex(const std::string& bytes)
{
    // The bytes are read as unsigned below, since a negative char would give an index outside this
    // table.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes)
        text += std::string{digits[c >> 4], digits[c & 15]};
    return text;
}

// The list from GetChunksInfoFromDB has two possible owners. After a single read the caller frees
// it; after a prepared read it belongs to the batch and goes with DoneReadObjInfo. Names from the
// database replace those inside chunk 20 as it is read, while the stored chunk keeps its own.
TEST_F(CatalogueExports, ChunksAreListedReadAndNamed)
{
    Start("database a.mdb id=1 key=Default-DB languages=DE,FR\nobject 1 DE=Stuhl\nchunk HVO 1 7 data=text:sieben\n"
          "chunk HVO 1 20 data=hex:" + Hex(NamedEntriesChunk()) + " offset=0 DE=Eins\nwrite w.mdb id=99\n");
    // A second name of chunk 20, at entry 1.
    test_support::RunTool("sqlite3 '" + m_files.Posix("a.mdb") +
                          "' \"INSERT INTO tblLogNamesChunk (ID, ChunkID, Offset, DE) VALUES (1, 20, 1, 'Zwei');\"");
    for (const bool prepared : {false, true}) {
        DBItemId batch[] = {{1, 1, 0, 0}};
        if (prepared)
            ASSERT_EQ(Exports().PrepareReadObjInfo(batch, 1, 5), 1);
        // Copied after preparing, because PrepareReadObjInfo writes the fourth word and that word
        // is part of what identifies the list.
        const DBItemId item = batch[0];
        int32_t count = -1;
        ChunkInfo* list = nullptr;
        ASSERT_EQ(Exports().GetChunksInfoFromDB(&item, &count, &list), 1) << prepared;
        ASSERT_EQ(count, 2);
        EXPECT_EQ(list[0].chunkId, 7);
        EXPECT_EQ(list[0].length, 6);
        EXPECT_EQ(list[1].chunkId, 20);
        // GetChunkFromDB takes no buffer size, so the caller must provide the length given in the
        // list.
        std::string chunk(static_cast<size_t>(list[1].length), '\0');
        // The number is a position in the list, not a chunk id: 1 is chunk 20 and 0 is chunk 7.
        ASSERT_EQ(Exports().GetChunkFromDB(&item, 1, chunk.data()), 1) << prepared;
        // Entries 0 and 1 take the names; entry 2 keeps its own.
        EXPECT_STREQ(chunk.c_str() + 96, "Eins") << prepared;
        EXPECT_STREQ(chunk.c_str() + 96 + 148, "Zwei") << prepared;
        EXPECT_STREQ(chunk.c_str() + 96 + 296, "own 2") << prepared;
        std::string seven(6, '\0');
        ASSERT_EQ(Exports().GetChunkFromDB(&item, 0, seven.data()), 1);
        EXPECT_EQ(seven, "sieben");
        EXPECT_EQ(Exports().GetChunkFromDB(&item, 2, seven.data()), 0) << "the index equal to the count";
        const DBItemId other{1, 1, 0, item.extra + 1};
        EXPECT_EQ(Exports().GetChunkFromDB(&other, 0, seven.data()), 0) << "another fourth word names another list";
        EXPECT_EQ(Exports().GetChunkFromDB(&item, 0, nullptr), 0);
        // The batch's list must not be freed by the caller, and `list` must not be used once the
        // batch is done.
        if (prepared) {
            Exports().DoneReadObjInfo();
            EXPECT_EQ(Exports().GetChunkFromDB(&item, 0, seven.data()), 0) << "the list died with its batch";
        } else {
            EXPECT_EQ(Exports().FreeGotChunkListFromDB(&list), 1);
            EXPECT_EQ(list, nullptr);
        }
    }
    ChunkInfo unknown{};
    ChunkInfo* stranger = &unknown;
    // A pointer the library did not hand out is accepted: the answer is 1 and the pointer is
    // cleared, without the record being freed. Only a pointer that is already null answers 0.
    EXPECT_EQ(Exports().FreeGotChunkListFromDB(&stranger), 1);
    EXPECT_EQ(stranger, nullptr);
    EXPECT_EQ(Exports().FreeGotChunkListFromDB(&stranger), 0);
    EXPECT_EQ(Exports().FreeGotChunkListFromDB(nullptr), 0);
}

TEST_F(CatalogueExports, ObjectsWithChunksGrowTheirList)
{
    std::string description = "database a.mdb id=1 key=Default-DB\ndatabase b.mdb id=2\nobject 1\nchunk HVO 1 9 data=text:x\n";
    description += "database c.mdb id=3\n";
    // Odd objects get chunk 9 and even ones chunk 11. Both ids are searched for, so the 249
    // objects here and the one in the second database make 250; id 12 matches nothing.
    for (int i = 1; i <= 249; ++i)
        description += "object " + std::to_string(i) + "\nchunk HVO " + std::to_string(i) + " " +
                       std::to_string(i % 2 ? 9 : 11) + " data=text:x\n";
    Start(description + "write w.mdb id=99\n");
    const int32_t chunkIds[] = {11, 9, 12};
    DBItemId* list = nullptr;
    int32_t found = 0;
    ASSERT_EQ(Exports().GetObjectsWithChunk(chunkIds, 3, &list, &found), 1);
    ASSERT_EQ(found, 250);
    // The list grows by 100 entries at a time: 250 finds need 300, of which the last 50 stay zero.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, list), 300 * sizeof(DBItemId)) << "grown twice by 100";
    // The finds come in the order of the databases: the single one of database 2 stands before
    // those of database 3.
    EXPECT_EQ(list[0].databaseId, 2);
    EXPECT_EQ(list[1].databaseId, 3);
    EXPECT_EQ(list[249].objectType, 0);
    EXPECT_EQ(list[250].databaseId, 0) << "zeroed beyond the last";
    EXPECT_EQ(Exports().FreeObjectChunkList(&list), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Exports().GetObjectsWithChunk(chunkIds, 0, &list, &found), 0);
    EXPECT_EQ(Exports().GetObjectsWithChunk(nullptr, 3, &list, &found), 0);
}

TEST_F(CatalogueExports, WritingAChunkTwiceLeavesOneRow)
{
    Start(kThreeDatabases);
    // The write database holds no object 5; a chunk can be written for an id without its object
    // being there.
    const DBItemId item{99, 5, 0, 0};
    ASSERT_EQ(Exports().WriteChunk(&item, 33, 5, 1, "first"), 1);
    // The same object and chunk id as before, so this replaces the row: length, checksum and data
    // must all be those of the second call.
    ASSERT_EQ(Exports().WriteChunk(&item, 33, 6, 2, "second"), 1);
    int32_t count = 0;
    ChunkInfo* list = nullptr;
    ASSERT_EQ(Exports().GetChunksInfoFromDB(&item, &count, &list), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].length, 6);
    EXPECT_EQ(list[0].checksum, 2);
    std::string data(6, '\0');
    ASSERT_EQ(Exports().GetChunkFromDB(&item, 0, data.data()), 1);
    EXPECT_EQ(data, "second");
    Exports().FreeGotChunkListFromDB(&list);
    const DBItemId animation{99, 5, 4, 0};
    // Kind 4, the animations, takes no chunks, so the call answers 0.
    EXPECT_EQ(Exports().WriteChunk(&animation, 33, 5, 1, "first"), 0);
    EXPECT_EQ(Exports().WriteChunk(nullptr, 33, 5, 1, "first"), 0);
}

// The host may ask for a database item before it creates the explorer window: the dialog then
// shows the databases' folders all the same. The choice is made as a person makes it.
TEST_F(CatalogueExports, TheOpenDialogPicksAnItemBeforeTheExplorerExists)
{
    Start(R"(
database sept.mdb id=7 name=Sept key=Default-DB
folder HVO 1 0 DE=Meubles
folder HVO 2 1 DE=Chaises
object 300 DE=Tabouret folder=2
object 301 DE=Banc folder=1
write w.mdb id=99
)");
    // The chosen item as text with its numbers in hex: database 7 and object 0x12C, which is 300.
    // It is 34 characters long, so a buffer of 34 has no room for the closing zero and the call
    // must fail without touching the old text.
    const std::string chosen = "*DBID**00000007*0000012C*00000000*";
    struct Case {
        int32_t itemIdSize;
        int32_t result;
        std::string itemIdAfter;
    };
    const Case cases[] = {
        {64, 1, chosen},
        {static_cast<int32_t>(chosen.size()), 0, "old"},  // no room for the zero
    };
    for (const Case& c : cases) {
        // A database item has no file path, so success empties this text, while failure leaves it
        // as it was.
        char file[MAX_PATH] = "old.hvo";
        char itemId[64] = "old";
        char position[256] = {};
        DBFileOpenRequest request{};
        request.file.lStructSize = sizeof request.file;
        request.file.lpstrFile = file;
        request.file.nMaxFile = sizeof file;
        // Pairs of label and pattern, each ended by a zero; the literal's own zero closes the
        // list.
        request.file.lpstrFilter = "Objets (*.hvo)\0*.hvo\0";
        request.kinds = "HVOBMP";
        request.itemId = itemId;
        request.itemIdSize = c.itemIdSize;
        request.position = position;
        // Set by the first step and used by the later ones. The steps hold them by reference,
        // which works because they run while the export is still inside this loop pass.
        HWND dialog = nullptr;
        HWND list = nullptr;
        // Enters a name as a person does. The field is emptied first so that the typed text does
        // not join what was there, and the click gives it the focus.
        auto enter = [&](const char* text) {
            HWND name = GetDlgItem(dialog, edt1);
            SetWindowTextA(name, "");
            m_driver.Click(name);
            m_driver.Type(text);
            m_driver.Click(GetDlgItem(dialog, IDOK));
        };
        auto rows = [&] { return m_driver.Inspect(list).items; };
        // This step and those after it are queued now and run while LaunchDBFileOpenDlg below
        // shows its dialog.
        m_driver.Then([&] {
            dialog = m_driver.FindTopLevel("#32770");
            ASSERT_NE(dialog, nullptr);
            list = m_driver.FindControl(dialog, 8050);
            m_driver.Click(m_driver.FindControl(dialog, 4430));  // "&Bases de données"
        });
        m_driver.Then([&] { m_driver.Pick(m_driver.FindControl(dialog, 4532), "Meubles"); });
        m_driver.Then([&] {
            // Folder 1 lists its subfolder before its object; Tabouret lies in folder 2 and must
            // not show yet.
            EXPECT_EQ(rows(), (std::vector<std::string>{"Chaises", "Banc"}));
            enter("Chaises");
        });
        m_driver.Then([&] {
            ASSERT_EQ(rows(), std::vector<std::string>{"Tabouret"}) << "a folder opens in the dialog";
            RECT row{};
            // LVM_GETITEMRECT reads from `left` which part of the row is wanted, so it must be set
            // before the call, which then overwrites it.
            row.left = LVIR_LABEL;
            SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
            // Two pixels inside the label and halfway down the row, so that the click lands on the
            // item's text.
            m_driver.Click(list, POINT{row.left + 2, (row.top + row.bottom) / 2});
        });
        m_driver.Then([&] {
            char name[64] = "";
            GetDlgItemTextA(dialog, edt1, name, sizeof name);
            EXPECT_STREQ(name, "Tabouret");
            m_driver.Click(GetDlgItem(dialog, IDOK));
        });
        EXPECT_EQ(Exports().LaunchDBFileOpenDlg(&request), c.result) << c.itemIdSize;
        EXPECT_EQ(std::string(itemId), c.itemIdAfter) << c.itemIdSize;
        EXPECT_STREQ(file, c.result ? "" : "old.hvo") << c.itemIdSize;
        // The position is written in both cases, even when the item's text does not fit and the
        // answer is 0. It begins with the kind and the database id.
        EXPECT_EQ(std::string(position).rfind("HVO\\7\\", 0), 0u) << position;
        // A step left over would show that the dialog closed early, and it would run into the
        // dialog of the next case.
        EXPECT_TRUE(m_driver.ScriptDone());
    }
}

}  // namespace
}  // namespace hvexpldb_host
