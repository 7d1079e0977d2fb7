/*
 * Tests how the database manager writes, finds, renames and deletes catalogue objects. The fixture
 * builds two catalogues: moebel.mdb with id 7, which is only read, and trash.mdb with id 99, the
 * write database that receives every change. A material from database 7 is not altered in place:
 * its copy goes into the write database, and a row in tblNewObj redirects readers to it. Results
 * are checked with SQL run directly on the files, so a fault in the manager's own reading cannot
 * hide a fault in its writing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CatTestModule.h"
#include "CatalogueFixture.h"
#include "hvexpldb/CExploreApp.h"
#include "SqliteTool.h"
#include "com/CComPtr.h"
#include "com/Guid.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/WriteTableRow.h"
#include "mfc/CWinApp.h"
#include "win/WinHeap.h"
#include "win/WinModule.h"

namespace {

using hvexpldbtest::CallServer;
using hvexpldbtest::CatalogueTest;

// The ids recur in the tests: material 50 lies in folder 31 of database 7, while animation 1 and
// variant 3 belong to the write database. Because animation 1 exists, the next one added gets ID
// 2.
constexpr const char* kCatalogues = R"(
database moebel.mdb id=7
folder MAT 30 0 DE=Materiaux
folder MAT 31 30 DE=Bois
material 50 folder=31 DE=Eiche record=size:64
object 5 DE=Stuhl guid={11111111-2222-3333-4444-555555555555}
write trash.mdb id=99
animation 1 DE=Tour data=size:10000
variant 3 module={4F7C2B19-6E35-4D8A-91C2-3A5E0B77D462} data=text:abc DE=Variante
)";

class ObjectRecords : public CatalogueTest {
protected:
    void SetUp() override
    {
        // The order matters: the base class prepares first, then the files are made, and only then
        // can Load find them.
        CatalogueTest::SetUp();
        MakeCatalogues(kCatalogues);
        ASSERT_EQ(Load(), 1);
        ASSERT_NE(m_manager->WriteDatabase(), nullptr);
    }

    // Returns the query result as text, with | between columns and a line break after every row.
    std::string Trash(const std::string& sql) { return daotest::RunSqlite(PosixPath("trash.mdb"), sql); }

    // Selects a materials folder of the view, as the person does before writing a material.
    void SelectMaterialFolder(const char* name)
    {
        CTreeCtrl& view = ShowTree("MAT", 3);
        HTREEITEM folder = ViewItem(name);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(folder, nullptr) << ViewOutline();
        view.SelectItem(folder);
    }
};

TEST_F(ObjectRecords, MaterialWithoutASelectedFolderWritesNothing)
{
    unsigned char record[64] = {1};
    // "?" stands for a material that has no id yet.
    char idText[64] = "?";
    EXPECT_EQ(m_manager->WriteMaterial(record, idText, "Chêne", nullptr, nullptr), 0);
    LONG id = 0, folder = 0, database = 0, foreign = 0;
    EXPECT_EQ(m_manager->PrepareNewObjectId("?", "MAT", kObjectMaterial, &id, &folder, &database, &foreign), kPlaceNone);
    // Both tables are counted, since a row in tblNewObj without its material would be a redirect
    // to nothing.
    EXPECT_EQ(Trash("SELECT COUNT(*) FROM tblMAT; SELECT COUNT(*) FROM tblNewObj;"), "0\n0\n");
}

TEST_F(ObjectRecords, MaterialOfAnotherDatabaseIsCopiedOnceThenUpdated)
{
    SelectMaterialFolder("Bois");
    unsigned char record[64] = {};
    const std::string source = ItemIdText(7, 50, kObjectMaterial);
    char idText[64];
    // The id text is passed in a writable buffer, because WriteMaterial replaces it when it adds a
    // new material.
    std::strcpy(idText, source.c_str());
    // The first byte marks the version: 1 in this write and 2 in the next, so the stored blob
    // shows which one came last.
    record[0] = 1;
    ASSERT_EQ(m_manager->WriteMaterial(record, idText, "Chêne clair", nullptr, "C:\\tex\\chene.bmp"), 1);
    EXPECT_STREQ(idText, source.c_str()) << "only a new material gets a new id text";
    EXPECT_EQ(m_manager->FindRedirect(7, 50, kObjectMaterial), 1);
    record[0] = 2;
    ASSERT_EQ(m_manager->WriteMaterial(record, idText, "Chêne foncé", nullptr, nullptr), 1);

    // A single row after two writes shows that the second reused the copy. It links foreign object
    // 50 of database 7 to object 1 here.
    EXPECT_EQ(Trash("SELECT dbid, hierid, objid, objtype, ForeignobjID FROM tblNewObj;"), "7|0|1|3|50\n");
    // The second write passed no texture path, and the first one's path is still there: null
    // leaves the column alone. 38 is the length of a GUID as text: 32 digits, 4 hyphens and 2
    // braces.
    EXPECT_EQ(Trash("SELECT ID, hex(substr(BLOB, 1, 1)), PreviewBMP, length(GUID) FROM tblMAT;"), "1|02|C:\\tex\\chene.bmp|38\n");
    EXPECT_EQ(Trash("SELECT ID, DE FROM tblLogNamesMAT;"), "1|Chêne foncé\n");

    // The redirected item is read from its copy; a manager opened later finds the redirect too.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "the writing manager" : "a manager loaded afterwards");
        // Loading again makes the manager depend on what was stored in the file and not on what it
        // remembers from writing.
        if (pass == 1)
            ASSERT_EQ(Load(), 1);
        CComPtr<ICatObjectReader> reader;
        // Attach takes over the reference that GetObjectReader hands out, without adding another.
        reader.Attach(m_manager->GetObjectReader({7, 50, kObjectMaterial, 0}));
        ASSERT_NE(reader, nullptr);
        CatItemInfo info{};
        ASSERT_EQ(reader->ReadInfo(&info, nullptr, nullptr, -1, nullptr), S_OK);
        // Object 50 was asked for, but the reader reports id 1, the copy in the write database.
        EXPECT_EQ(info.id, 1);
        EXPECT_STREQ(info.name, "Chêne foncé");
    }
}

TEST_F(ObjectRecords, NewMaterialGoesIntoTheSelectedFolder)
{
    SelectMaterialFolder("Bois");
    unsigned char record[64] = {};
    char idText[64] = "?";
    // The preview picture is stored from its file.
    std::FILE* picture = std::fopen(PosixPath("apercu.bmp").c_str(), "wb");
    ASSERT_NE(picture, nullptr);
    // The content is stored byte for byte, so it need not be a real bitmap.
    std::fputs("BMpicture", picture);
    // Closing the file flushes its text to disk, which must happen before WriteMaterial reads it.
    std::fclose(picture);
    ASSERT_EQ(m_manager->WriteMaterial(record, idText, "Verre", WindowsPath("apercu.bmp").c_str(), nullptr), 1);
    EXPECT_STREQ(idText, ItemIdText(99, 1, kObjectMaterial).c_str());
    // A new material has no original, so its foreign id is 0. The row records folder 31 of
    // database 7 instead, whereas a copied material has folder 0 there and the original's id.
    EXPECT_EQ(Trash("SELECT dbid, hierid, objid, objtype, ForeignobjID FROM tblNewObj;"), "7|31|1|3|0\n");
    EXPECT_EQ(Trash("SELECT BMP, PreviewBMP IS NULL FROM tblMAT;"), "BMpicture|1\n");
}

TEST_F(ObjectRecords, GroupIsAddedWithoutPictureAndItsQuotedNameIsFound)
{
    const char blob0[] = "groupe";
    GroupBlobRecord record{};
    record.blob0 = blob0;
    // Six bytes, without the terminating zero. Length and sum are stored as the caller gives them.
    record.blob0Length = 6;
    record.blob0Sum = 17;
    record.dx = 1.5f;
    record.defaultZ = -2.0f;
    record.flags = 4;
    DBItemId item{};
    GUID guid{};
    // The apostrophe would end an SQL text, and %, * and ? are wildcards in queries, so the name
    // shows that such characters are stored unchanged.
    ASSERT_EQ(m_manager->DropGroup("L'armoire 100% *?", &record, &item, &guid), 1);
    EXPECT_EQ(item.databaseId, 99);
    EXPECT_EQ(item.objectId, 1);
    EXPECT_EQ(item.objectType, kObjectGroup);
    EXPECT_EQ(Trash("SELECT ID, Blob0, Blob0Len, Blob0Sum, BMP IS NULL, dx, DefaultZ, Flags, GUID FROM tblGRP;"),
              "1|groupe|6|17|1|1.5|-2.0|4|" + com::GuidToString(guid) + "\n");
    EXPECT_EQ(Trash("SELECT DE FROM tblLogNamesGRP WHERE ID=1;"), "L'armoire 100% *?\n");

    // Groups are found by their GUID as every other type is.
    DBItemId found{99, 0, kObjectGroup, 0};
    // The object id starts at 0 and is filled in by the search.
    ASSERT_EQ(m_manager->FindObjectByGuid(found, com::GuidToString(guid).c_str()), 1);
    EXPECT_EQ(found.databaseId, 99);
    EXPECT_EQ(found.objectId, 1);
    DBItemId object{99, 0, kObjectHVO, 0};
    // The search starts from an item naming database 99, but the object lies in 7. The search is
    // thus not bound to the database given, and it corrects that field.
    ASSERT_EQ(m_manager->FindObjectByGuid(object, "{11111111-2222-3333-4444-555555555555}"), 1);
    EXPECT_EQ(object.databaseId, 7);
    EXPECT_EQ(object.objectId, 5);
    EXPECT_EQ(m_manager->FindObjectByGuid(object, "x' OR '1'='1"), 0) << "quotes in the GUID stay inside the text";
}

TEST_F(ObjectRecords, CachedReaderServesExactlyItsItem)
{
    const DBItemId item{7, 50, kObjectMaterial, 0};
    CComPtr<ICatObjectReader> reader;
    reader.Attach(m_manager->GetObjectReader(item));
    ASSERT_NE(reader, nullptr);
    m_manager->SetCachedReader(item, kObjectMaterial, reader);
    CComPtr<ICatObjectReader> again;
    again.Attach(m_manager->GetObjectReader(item));
    EXPECT_EQ(again, reader);
    CComPtr<ICatObjectReader> other;
    // Only the last field differs from the cached item. Ignoring it would hand out the wrong
    // reader.
    other.Attach(m_manager->GetObjectReader({7, 50, kObjectMaterial, 1}));
    EXPECT_NE(other, reader) << "all 16 bytes must match";
    m_manager->SetCachedReader(item, kObjectMaterial, nullptr);
    // The raw pointer can be compared directly because null is expected and there is no reference
    // to release.
    EXPECT_EQ(m_manager->GetObjectReader({7, 51, kObjectMaterial, 0}), nullptr) << "no such material";
}

TEST_F(ObjectRecords, OnlyWriteDatabaseItemsAreDeleted)
{
    // Database 7 is not the write database, so the call is refused for both values of the last
    // argument. The count below confirms that the material is still there.
    EXPECT_EQ(m_manager->DeleteWriteObject({7, 50, kObjectMaterial, 0}, 1), 0);
    EXPECT_EQ(m_manager->DeleteWriteObject({7, 50, kObjectMaterial, 0}, 0), 0);
    EXPECT_EQ(daotest::RunSqlite(PosixPath("moebel.mdb"), "SELECT COUNT(*) FROM tblMAT;"), "1\n");
    EXPECT_EQ(m_manager->DeleteWriteObject({99, 1, 7, 0}, 1), 0) << "no such object type";
    EXPECT_EQ(m_manager->DeleteWriteObject({99, 1, kObjectAnimation, 0}, 1), 1);
    EXPECT_EQ(m_manager->DeleteWriteObject({99, 1, kObjectAnimation, 0}, 0), 1);
    // Only the object's row goes. The name left over is that of animation 1.
    EXPECT_EQ(Trash("SELECT COUNT(*) FROM tblANI; SELECT COUNT(*) FROM tblLogNamesANI;"), "0\n1\n") << "name rows stay";
}

TEST_F(ObjectRecords, AnimationsAreAddedAndRewritten)
{
    // A zeroed item asks for a new animation. The call fills in the ids, so the same item then
    // addresses that row for rewriting.
    DBItemId item{};
    const char data[] = "anim";
    ASSERT_EQ(m_manager->WriteAnimation(item, "Porte", data, 4, nullptr, 0), 1);
    EXPECT_EQ(item.databaseId, 99);
    EXPECT_EQ(item.objectId, 2);
    EXPECT_EQ(item.objectType, kObjectAnimation);
    // A null name keeps the stored one, which is why "Porte" is still found below. The blob size
    // follows the new length, from 4 to 9.
    ASSERT_EQ(m_manager->WriteAnimation(item, nullptr, "ANIMATION", 9, "pic", 3), 1);
    EXPECT_EQ(Trash("SELECT ID, BLOB, BlobSize, BMP, length(GUID) FROM tblANI WHERE ID=2;"), "2|ANIMATION|9|pic|38\n");
    EXPECT_EQ(Trash("SELECT DE FROM tblLogNamesANI WHERE ID=2;"), "Porte\n");
}

TEST_F(ObjectRecords, RowWriterAddsUpdatesAndRefuses)
{
    ICatDatabase* write = m_manager->WriteDatabase();
    // An ID of 0 asks for a new row; the ID of an existing row asks for an update.
    const int32_t noId = 0;
    const char data[] = "xyz";
    // The flags decide when a column is written: kColumnOnNew for added rows, kColumnOnUpdate for
    // existing ones. The last field gives a length for the blob only and stays 0 for numbers and
    // text.
    const TableColumn added[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &noId, 0},
        {"BLOB", kColumnOnNew | kColumnBlob, dao::kCatTypeBinary, data, 3},
        {"GUID", kColumnOnUpdate, dao::kCatTypeText, "{only-on-update}", 0},
    };
    EXPECT_EQ(WriteTableRow(write, "tblANI", added, 3), 2) << "the new automatic ID";
    EXPECT_EQ(Trash("SELECT ID, BLOB, GUID IS NULL FROM tblANI WHERE ID=2;"), "2|xyz|1\n");

    const int32_t two = 2;
    const TableColumn updated[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &two, 0},
        {"BLOB", kColumnOnNew | kColumnBlob, dao::kCatTypeBinary, "new", 3},
        {"GUID", kColumnOnUpdate, dao::kCatTypeText, "{updated}", 0},
    };
    // Row 2 exists, so only the GUID is written and the ID comes back again.
    EXPECT_EQ(WriteTableRow(write, "tblANI", updated, 3), 2);
    EXPECT_EQ(Trash("SELECT ID, BLOB, GUID FROM tblANI WHERE ID=2;"), "2|xyz|{updated}\n") << "the blob is written for new rows only";

    const TableColumn unknown[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &noId, 0},
        {"NoSuchColumn", kColumnOnNew, dao::kCatTypeText, "x", 0},
    };
    // One unknown column refuses the whole row, although the ID column before it is valid.
    EXPECT_EQ(WriteTableRow(write, "tblANI", unknown, 2), 0);
    EXPECT_EQ(WriteTableRow(write, "tblNowhere", added, 3), 0);
    // Two rows: the animation from the catalogue and the one added at the start of this test.
    EXPECT_EQ(Trash("SELECT COUNT(*) FROM tblANI;"), "2\n") << "nothing added by the refused writes";
}

TEST_F(ObjectRecords, BlobReadsIntoOneHeapBlockOfItsSize)
{
    CComPtr<ICatRecordset> rows;
    ASSERT_EQ(m_manager->WriteDatabase()->Execute("SELECT BLOB FROM tblANI WHERE ID=1;", &rows, 3), S_OK);
    LONG position = -1;
    ASSERT_EQ(rows->MoveFirst(&position), S_OK);
    LONG size = 0;
    // The blob is the only column selected and is addressed as 1. The block belongs to the caller,
    // who must free it with HeapFree on the process heap.
    void* block = CDBManager::ReadBlobToHeap(rows, 1, position, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 10000);
    // The exact heap size matters to code that takes the blob's length from the block itself.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, block), 10000u);
    const std::string expected = daotest::RunSqlite(PosixPath("trash.mdb"), "SELECT hex(BLOB) FROM tblANI WHERE ID=1;");
    // Compared as hex digits, because the blob may contain zero bytes that would end a plain text
    // early.
    EXPECT_EQ(daotest::Hex(std::string(static_cast<const char*>(block), 10000)) + "\n", expected);
    HeapFree(GetProcessHeap(), 0, block);
}

TEST_F(ObjectRecords, VariantOfTheWriteDatabaseIsEditedByItsModule)
{
    // The variant names its module by GUID, so the module must be registered before the manager
    // can create it.
    ASSERT_EQ(CallServer("CatTestModule.dll", "DllRegisterServer"), S_OK);
    // This load keeps the module in the process until FreeLibrary below, so the answers set here
    // still hold when EditVariant uses it.
    const auto setAnswers =
        reinterpret_cast<daotest::SetAnswersEntry>(GetProcAddress(LoadLibraryA("CatTestModule.dll"), "CatTestModuleSetAnswers"));
    ASSERT_NE(setAnswers, nullptr);
    setAnswers(S_OK, S_OK);
    // The module's windows stand over the host's window.
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0);
    ExploreApp().SetHostWindow(host.GetSafeHwnd());
    ASSERT_EQ(m_manager->EditVariant({99, 3, kObjectVariant, 0}), 1);
    const auto parent = reinterpret_cast<daotest::ModifyParentEntry>(
        GetProcAddress(GetModuleHandleA("CatTestModule.dll"), "CatTestModuleModifyParent"));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent(), host.GetSafeHwnd());
    // Cleared before the window is destroyed, so the application never holds a handle to a dead
    // window.
    ExploreApp().SetHostWindow(nullptr);
    host.DestroyWindow();
    // The module has turned the stored "abc" into "cba", and the manager saved the new data, its
    // size and the new name.
    EXPECT_EQ(Trash("SELECT ID, BLOB, BlobSize, GUIDModule FROM tblVAR;"), "3|cba|3|{4F7C2B19-6E35-4D8A-91C2-3A5E0B77D462}\n");
    EXPECT_EQ(Trash("SELECT DE FROM tblLogNamesVAR WHERE ID=3;"), "Variation\n");

    // S_FALSE as the first answer reports that nothing was changed. EditVariant still succeeds,
    // and the stored data stays as it was.
    setAnswers(S_FALSE, S_OK);
    ASSERT_EQ(m_manager->EditVariant({99, 3, kObjectVariant, 0}), 1) << "nothing changed";
    EXPECT_EQ(Trash("SELECT BLOB FROM tblVAR;"), "cba\n");
    EXPECT_EQ(m_manager->EditVariant({99, 8, kObjectVariant, 0}), 0) << "no such variant";
    // setAnswers points into the module, so the answers are put back before the module is
    // released.
    setAnswers(S_OK, S_OK);
    FreeLibrary(GetModuleHandleA("CatTestModule.dll"));
}

TEST_F(ObjectRecords, NoWriteDatabaseMeansNoWrites)
{
    daotest::RunSqlite(PosixPath("trash.mdb"), "SELECT 1;");
    ASSERT_EQ(std::remove(PosixPath("trash.mdb").c_str()), 0);
    // The manager looks for its databases while loading, so removing the file shows only after
    // another Load.
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(m_manager->WriteDatabase(), nullptr);
    DBItemId item{};
    GroupBlobRecord record{};
    GUID guid{};
    // Each write returns 0 instead of failing harder, and the redirect lookup finds nothing, so
    // callers need no separate check for a missing write database.
    EXPECT_EQ(m_manager->DropGroup("Groupe", &record, &item, &guid), 0);
    EXPECT_EQ(m_manager->WriteAnimation(item, "Tour", "x", 1, nullptr, 0), 0);
    EXPECT_EQ(m_manager->DeleteWriteObject({99, 1, kObjectAnimation, 0}, 1), 0);
    EXPECT_EQ(m_manager->FindRedirect(7, 50, kObjectMaterial), 0);
}

}  // namespace

namespace {

TEST_F(ObjectRecords, OnlyWriteDatabaseEntriesAreRenamedInTheirTypesNameTable)
{
    // The kind is the ending of the name table: "ANI" leads to tblLogNamesANI and "VAR" to
    // tblLogNamesVAR.
    ASSERT_EQ(m_manager->RenameEntry("ANI", 1, "Tour d'horloge"), 1);
    EXPECT_EQ(Trash("SELECT DE FROM tblLogNamesANI WHERE ID=1;"), "Tour d'horloge\n") << "the apostrophe is kept";
    ASSERT_EQ(m_manager->RenameEntry("VAR", 3, "Variante 2"), 1);
    EXPECT_EQ(Trash("SELECT DE FROM tblLogNamesVAR WHERE ID=3;"), "Variante 2\n");
    EXPECT_EQ(m_manager->RenameEntry(nullptr, 1, "Sans table"), 0) << "a kind without a name table";

    struct Case {
        int listKind;
        uint32_t flags;
        int refuses;
        const char* why;
    };
    // The write-database flag is required but not sufficient: folders and database files refuse a
    // rename even with it.
    const Case cases[] = {
        {9, kEntryHasPicture | kEntryOfWriteDatabase, 0, "an animation of the write database"},
        {7, kEntryHasPicture, 1, "a material of a registered database"},
        {8, kEntryOfWriteDatabase, 1, "a folder"},
        {1, kEntryOfWriteDatabase, 1, "a database file"},
    };
    for (const Case& c : cases) {
        // All entries get the same database pointer and ids, so only the kind and the flags can
        // make the difference.
        CMdbExplItem entry(m_manager->WriteDatabase(), 99, -1, 1, c.listKind, c.flags);
        EXPECT_EQ(entry.RefusesRename() != 0, c.refuses != 0) << c.why;
        // Rename is tried only where it must be refused; it has to check for itself and not rely
        // on the caller asking RefusesRename first.
        if (c.refuses)
            EXPECT_EQ(entry.Rename("Nouveau"), 0) << c.why;
    }
}

}  // namespace
