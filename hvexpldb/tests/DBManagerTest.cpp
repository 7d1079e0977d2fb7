/*
 * Runs a CDBManager against catalogue files and registry keys that the tests make for themselves.
 * MakeCatalogues turns a short script into database files and registrations, a test may then alter
 * keys or files, and Load or ReadRegisteredDatabases opens what is left. Results are read back
 * through the manager's index and id lookups, the registry and, in one test, a window's message
 * queue. Alterations have to come before the first load, since asking a loaded manager for it
 * again changes nothing. The object behind ExploreApp is shared by the managers and outlives them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "CatalogueFixture.h"
#include "dao/DBManagerConfig.h"
#include "dao/ICatDatabase.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CRegistryAccess.h"
#include "win/testing/Driver.h"
#include "win/testing/RegistryDump.h"

namespace {

using hvexpldbtest::CatalogueTest;
using hvexpldbtest::kCatalogueKey;

constexpr const char* kProgMaskName = "{9B96D93A-78C6-4050-BEBB-262F523535D6}_ProgMask";

class DBManager : public CatalogueTest {
protected:
    // The tests count on the n-th database line of a script being registered as "DB n", whatever
    // its id.
    std::string Explorer(const std::string& subkey) const { return std::string(kCatalogueKey) + "\\Explorer\\" + subkey; }

    CRegistryAccess m_registry;
};

TEST_F(DBManager, RegisteredKeysLoadInKeyOrderAndIncompleteOnesAreSkipped)
{
    MakeCatalogues(R"(
database a.mdb id=1
database b.mdb id=2
database c.mdb id=3
database d.mdb id=4 active=0
database e.mdb id=5
database f.mdb id=6
write trash.mdb id=99
)");
    // Type and Dir are both required: without them keys 2 and 3 drop out although their files are
    // intact.
    ASSERT_EQ(m_registry.DeleteValue(HKEY_CURRENT_USER, Explorer("DB 2").c_str(), "Type"), 1);
    ASSERT_EQ(m_registry.DeleteValue(HKEY_CURRENT_USER, Explorer("DB 3").c_str(), "Dir"), 1);
    ASSERT_EQ(m_registry.DeleteValue(HKEY_CURRENT_USER, Explorer("DB 5").c_str(), "Active"), 1);
    // A Dir of another type, and one naming no file.
    ASSERT_EQ(m_registry.WriteDword(HKEY_CURRENT_USER, Explorer("DB 6").c_str(), "Dir", 1), 1);
    // The script registered six databases, so these two writes make a seventh key, complete and of
    // a known type but with no file behind it.
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, Explorer("DB 7").c_str(), "Dir", WindowsPath("missing.mdb").c_str()), 1);
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, Explorer("DB 7").c_str(), "Type", "JET"), 1);

    ASSERT_EQ(Load(), 3);
    struct Case {
        LONG id;
        LONG active;
    };
    // Of seven keys, 2, 3, 6 and 7 drop out, which leaves these ids at indexes 0, 1 and 2. Id 4
    // keeps the 0 of its script line; id 5 counts as active because its Active value is missing.
    const Case cases[] = {{1, 1}, {4, 0}, {5, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const CRegisteredDB* record = m_manager->Database(i);
        EXPECT_EQ(record->id, cases[i].id);
        EXPECT_EQ(record->active, cases[i].active);
        EXPECT_EQ(record->dialect, 1);
        EXPECT_EQ(record->type, "JET");
        EXPECT_EQ(record->attribute, 0);
    }
    // The write database is found by its id, yet it is not among the three that Load counted.
    EXPECT_EQ(m_manager->FindDatabase(99), m_manager->WriteDatabase());
    EXPECT_EQ(m_manager->FindDatabase(4), m_manager->Database(1)->database);
    EXPECT_EQ(m_manager->FindDatabase(2), nullptr);
    EXPECT_EQ(m_manager->ReadRegisteredDatabases(0), 3) << "a second first load reads nothing again";

    // Activating writes the value into every key of that file.
    m_manager->SetDatabaseActive(1, 1);
    // Starts at neither 0 nor 1, so an untouched buffer cannot pass. SetDatabaseActive takes an
    // index: 1 means id 4 here, whose key held 0 until then. ReadValue gives the bytes read, 4 for
    // a DWORD.
    DWORD active = 7;
    EXPECT_EQ(m_registry.ReadValue(HKEY_CURRENT_USER, Explorer("DB 4").c_str(), "Active", &active, sizeof active), 4);
    EXPECT_EQ(active, 1u);
    m_manager->SetDatabaseActive(9, 0);  // out of range: nothing
}

TEST_F(DBManager, ADamagedOrEmptiedDatabaseFileIsSkippedAndTheOthersLoad)
{
    MakeCatalogues(R"(
database a.mdb id=1
folder HVO 10 0 DE=Erste
database b.mdb id=2
folder HVO 20 0 DE=Zweite
database c.mdb id=3
folder HVO 30 0 DE=Dritte
database d.mdb id=4
folder HVO 40 0 DE=Vierte
)");
    // One file overwritten with text, one cut to nothing.
    {
        // The registry entries stay as they were, so it is the opening of the file that has to
        // fail. One failure must not end the load: c.mdb comes after b.mdb in key order.
        std::ofstream damaged(PosixPath("b.mdb"), std::ios::binary | std::ios::trunc);
        damaged << "not a catalogue at all, only some text standing where its pages were";
    }
    std::ofstream(PosixPath("d.mdb"), std::ios::binary | std::ios::trunc).close();
    ASSERT_EQ(Load(), 2);
    EXPECT_EQ(m_manager->Database(0)->id, 1);
    EXPECT_EQ(m_manager->Database(1)->id, 3);
    // The trees are made from the loaded databases, so this step has to stand between Load and
    // ShowTree.
    m_manager->BuildMasterTrees(1);
    ShowTree("HVO", 1);
    EXPECT_TRUE(ViewItem("Erste")) << ViewOutline();
    EXPECT_TRUE(ViewItem("Dritte")) << ViewOutline();
    EXPECT_FALSE(ViewItem("Zweite")) << ViewOutline();
}

TEST_F(DBManager, OneIdLoadsOnceAndOnlyTheSameFileIsReported)
{
    MakeCatalogues(R"(
database a.mdb id=5
database b.mdb id=5
database c.mdb id=6
)");
    // The first file again under a key of its own.
    const std::string first = WindowsPath("a.mdb");
    // Same id and same file as the first key, whereas b.mdb has the same id in another file. One
    // load thus meets both ways of repeating an id.
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, Explorer("DB 4").c_str(), "Dir", first.c_str()), 1);
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, Explorer("DB 4").c_str(), "Type", "JET"), 1);

    win::testing::Driver driver;
    // Queued before Load, because the box appears while it runs. The text names the database
    // already loaded and then the refused one; here both are a.mdb.
    driver.AnswerMessageBox(IDOK, "Une base de données utilisant l' ID 5 existe déjà (" + first + ").\nLa base de données " + first +
                                      " possèdant le même ID ne sera donc pas chargée.");
    ASSERT_EQ(Load(), 2);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u) << "the other file of that id is skipped silently";
    EXPECT_EQ(m_manager->Database(0)->dir, first);
    EXPECT_EQ(m_manager->Database(1)->id, 6);
    EXPECT_EQ(m_manager->CachedPathCount(), 2u) << "the second opening of a.mdb was released again";
}

TEST_F(DBManager, JetPathsInAnyCaseShareOneEngineObject)
{
    MakeCatalogues("database a.mdb id=1\n");
    CDBManager& manager = NewManager();
    const std::string path = WindowsPath("a.mdb");
    std::string upper = path;
    // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int kind = -1;
    ICatDatabase* first = manager.OpenDatabase("JET", path.c_str(), "", "", 15, &kind);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(kind, 1);
    int untouched = 42;
    // Type and path both differ in case from the first call, yet the same pointer comes back. The
    // entry now stands for two openings, so the path count is still 1 after one release and 0
    // after the second.
    ICatDatabase* second = manager.OpenDatabase("jet", upper.c_str(), "", "", 15, &untouched);
    EXPECT_EQ(second, first);
    EXPECT_EQ(untouched, 42) << "a cached database reports no kind";
    EXPECT_EQ(manager.CachedPathCount(), 1u);
    manager.ReleaseDatabase(second);
    EXPECT_EQ(manager.CachedPathCount(), 1u);
    manager.ReleaseDatabase(first);
    EXPECT_EQ(manager.CachedPathCount(), 0u) << "the last release empties the entry";
    // The same path opens as JET, so null here comes from the type name alone.
    EXPECT_EQ(manager.OpenDatabase("SQLSRV", path.c_str(), "", "", 15, &kind), nullptr);
    EXPECT_EQ(manager.OpenDatabase("DAO", path.c_str(), "", "", 15, &kind), nullptr);
}

TEST_F(DBManager, ReopenForWriteKeepsAReadOnlyFileAsItWas)
{
    MakeCatalogues("database a.mdb id=1\ndatabase b.mdb id=2\n");
    ASSERT_EQ(chmod(PosixPath("a.mdb").c_str(), 0444), 0);
    ASSERT_EQ(Load(), 2);
    // ReopenForWrite takes an id and Database an index: id 1 sits at index 0. When the reopening
    // fails, the old object has to stay in place and keep answering, since pointers such as this
    // one are still held.
    ICatDatabase* before = m_manager->Database(0)->database;
    EXPECT_EQ(m_manager->ReopenForWrite(1), 0);
    EXPECT_EQ(m_manager->Database(0)->database, before);
    EXPECT_EQ(before->ExecuteCommand("DELETE FROM tblHVO;"), dao::kCatReadOnly) << "still open read-only";

    EXPECT_EQ(m_manager->ReopenForWrite(2), 1);
    EXPECT_EQ(m_manager->Database(1)->database->ExecuteCommand("DELETE FROM tblHVO;"), S_OK);
    EXPECT_EQ(m_manager->ReopenForWrite(3), 0) << "no such id";
}

TEST_F(DBManager, CatalogueKeyLosesOnlyTheCurrentUserPrefix)
{
    struct Case {
        const char* given;
        const char* key;
    };
    // The prefix is matched without regard to case, but only together with the backslash behind
    // it, so the fourth row is kept whole. DB is appended in each row, even to an empty key.
    const Case cases[] = {
        {"hkey_current_user\\Software\\Cat", "Software\\Cat\\DB"},
        {"HKEY_Current_User\\Software\\Cat", "Software\\Cat\\DB"},
        {"Software\\Cat", "Software\\Cat\\DB"},
        {"HKEY_CURRENT_USERSoftware\\Cat", "HKEY_CURRENT_USERSoftware\\Cat\\DB"},
        {"HKEY_LOCAL_MACHINE\\Software\\Cat", "HKEY_LOCAL_MACHINE\\Software\\Cat\\DB"},
        {"", "\\DB"},
    };
    for (const Case& c : cases) {
        CDBManager manager;
        DBManagerConfig config{};
        config.languageCode = "FRANCAIS";
        config.catalogueKey = c.given;
        config.helpFilePath = "C:\\Halvo\\Aide.hlp";
        manager.ConfigureEngine(config);
        EXPECT_EQ(manager.CatalogueKey(), c.key) << c.given;
        EXPECT_EQ(manager.LanguageCode(), "FRAN");
    }
    EXPECT_STREQ(ExploreApp().m_pszHelpFilePath, "C:\\Halvo\\Aide.hlp");
}

TEST_F(DBManager, HeldProgramMaskIsPutBackOnlyWhenItWasTaken)
{
    ExploreApp().SetRuntimeFlags(kRuntimeHoldProgMask);
    struct Case {
        const char* name;
        bool databases;
        LONG mask;  // -1: no value
    };
    // Rows with and without a mask alternate, so a value left by the row before, such as the 5 of
    // the first, would show as a read of 4 bytes where -1 is expected.
    const Case cases[] = {
        {"no database registered, a mask", false, 5},
        {"no database registered, no mask", false, -1},
        {"databases, a mask", true, 7},
        {"databases, no mask", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without registrations. The mask lies under HKEY_CLASSES_ROOT and is not
        // cleared by this.
        m_registry.DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Ternwick");
        if (c.databases)
            MakeCatalogues("database a.mdb id=1\n");
        CDBManager& manager = NewManager();
        manager.SetExtensionProgMask(c.mask);
        manager.ReadRegisteredDatabases(0);
        DWORD mask = 0;
        const LONG read = m_registry.ReadValue(HKEY_CLASSES_ROOT, "VQ_Explorer_Ext", kProgMaskName, &mask, sizeof mask);
        if (c.mask < 0) {
            EXPECT_EQ(read, -1);
        } else {
            ASSERT_EQ(read, 4);
            EXPECT_EQ(mask, static_cast<DWORD>(c.mask));
        }
    }
}

TEST_F(DBManager, FailedSetupCheckLeavesTheManagerUnloaded)
{
    MakeCatalogues("database a.mdb id=1\n");
    CDBManager& manager = NewManager();
    manager.SetSetupCheck([] { return 0; });
    EXPECT_EQ(manager.ReadRegisteredDatabases(0), 0);
    EXPECT_FALSE(manager.Loaded());
    EXPECT_EQ(manager.FindDatabase(1), nullptr);
    EXPECT_EQ(manager.ReadRegisteredDatabases(1), 1) << "a reload does not check again";
    manager.CloseAll(0);
    EXPECT_EQ(manager.DatabaseCount(), 0u);
    EXPECT_EQ(manager.CachedPathCount(), 0u);
    EXPECT_FALSE(manager.Loaded());
}

TEST_F(DBManager, LoadWritesTheLibraryFolderAndPostsTheCategoryCommand)
{
    MakeCatalogues("database a.mdb id=1\n");
    CDBManager& manager = NewManager();
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    manager.SetFrame(frame.GetSafeHwnd());
    // Frame and category are set first, because the load itself posts the command that belongs to
    // the category.
    manager.SetCategory(3);
    ASSERT_EQ(manager.ReadRegisteredDatabases(0), 1);
    MSG message{};
    // The command is posted, not sent, so it waits in the queue and can be fetched here without a
    // message loop.
    ASSERT_TRUE(PeekMessageA(&message, frame.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 40021u) << "the materials category";
    char path[512] = "";
    EXPECT_GT(m_registry.ReadValue(HKEY_CURRENT_USER, "Software\\Ternwick\\DBEdit", "Path", path, sizeof path), 1);
    EXPECT_EQ(std::string(path).find('/'), std::string::npos) << "a Windows folder: " << path;
    manager.SetFrame(nullptr);
    frame.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(DBManager, SmallQueriesOfTheDatabaseList)
{
    MakeCatalogues("database a.mdb id=1\nmisc url=http://example.invalid\ndatabase b.mdb id=2 type=ORA\n");
    ASSERT_EQ(Load(), 2);
    EXPECT_EQ(m_manager->IsWebDatabase(0), 1);
    EXPECT_EQ(m_manager->IsWebDatabase(1), 0);
    EXPECT_EQ(m_manager->IsWebDatabase(5), 0);
    // The second argument is an index: 1 gives id 2, while 2 is past the end and gives 0.
    EXPECT_EQ(m_manager->DatabaseIdOfItem(0, 1), 2);
    EXPECT_EQ(m_manager->DatabaseIdOfItem(0, 2), 0);
    EXPECT_EQ(m_manager->DatabaseIdOfItem(0x10, 1), 0) << "no write database";

    std::string jet = "Ch*se?", other = jet;
    m_manager->WildcardsForDialect(m_manager->Database(0)->database, jet);
    m_manager->WildcardsForDialect(m_manager->Database(1)->database, other);
    EXPECT_EQ(jet, "Ch*se?");
    EXPECT_EQ(other, "Ch%se_");

    std::vector<LONG> ids;
    // The 10 reaches the callback as value, so the ids 2 and 1 arrive as 20 and 10.
    m_manager->ForEachDatabaseId([&](LONG id, LPARAM value) { ids.push_back(id * static_cast<LONG>(value)); }, 10);
    EXPECT_EQ(ids, (std::vector<LONG>{20, 10})) << "last database first";

    // Categories 1 to 4 map to 2n + 1, for example 3 to 7; the numbers just outside give 0.
    const std::pair<int, int> kinds[] = {{1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, 0}, {0, 0}};
    for (const auto& [category, kind] : kinds)
        EXPECT_EQ(CDBManager::CategoryItemKind(category), kind) << category;

    m_manager->SetCategory(6);
    EXPECT_EQ(m_manager->AllowDrop({1, 1}), E_FAIL);
    m_manager->SetCategory(1);
    EXPECT_EQ(m_manager->AllowDrop({1, 1}), 1) << "without a write database";

    // Static so that lambdas without captures can reach it. The record is static too, because the
    // manager uses it in later calls, until SetHostRecord(nullptr) takes it away.
    static DBItemId seen{};
    static CatalogHostRecord record{[](const DBItemId* item) { seen = *item; },
                                    [](const DBItemId*, HWND window, const RECT*, int32_t) { return window; }, 0};
    m_manager->SetHostRecord(&record);
    m_manager->HostItemCall({1, 7, 0, 0});
    EXPECT_EQ(seen.objectId, 7);
    // An arbitrary non-null value: the test only passes the handle through and compares it.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(m_manager->HostPreviewCall(1003, {1, 7, 1, 0}, window, nullptr), window);
    EXPECT_EQ(m_manager->HostPreviewCall(1001, {1, 7, 2, 0}, window, nullptr), nullptr);
    m_manager->SetHostRecord(nullptr);
    EXPECT_EQ(m_manager->HostPreviewCall(1000, {1, 7, 0, 0}, window, nullptr), nullptr);
}

}  // namespace
