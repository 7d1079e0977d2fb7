/*
 * Fills list and box controls from small catalogue databases and checks rows, order, pictures and
 * queries. Most tests describe the databases in text, load them, build the master trees, show one
 * of these as a view and let the manager fill a list from a folder of it; each of these steps
 * needs the one before. A list row keeps a pointer to its entry as item data and owns it, so the
 * entries are deleted before the rows. Where the number or timing of readings matters, the query
 * log is cleared just before the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "CatalogueFixture.h"
#include "SqliteTool.h"
#include "dao/QueryLog.h"
#include "hvexpldb/CDBDefaultFilter.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/TextureCompression.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/CListBox.h"
#include "mfc/CListCtrl.h"
#include "win/WinCommonControls.h"

namespace hvexpldbtest {
namespace {

// More than the number of rows that get pictures while the list is filled, so some are left for
// the loader.
constexpr int kFolderItems = 150;

class FolderListing : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // "Grand" is folder 10 at the top and "Sous" is folder 11 inside it.
        std::string description = "database a.mdb id=1\nfolder HVO 10 0 DE=Grand\nfolder HVO 11 10 DE=Sous\n";
        for (int id = 1; id <= kFolderItems; ++id) {
            char line[96];
            // The number is padded to three digits, so names sort in the same order as the ids.
            std::snprintf(line, sizeof line, "object %d folder=10 DE=Objet%03d picture=bmp:8x8\n", id, id);
            description += line;
        }
        // Object 7 was changed into copy 500; 501 was added to the folder.
        description += "write w.mdb id=99\nobject 500 DE=Copie picture=bmp:8x8\nobject 501 DE=Ajout picture=bmp:8x8\n"
                       "newobj 1 0 500 0 7\nnewobj 1 10 501 0 0\n";
        // In the two newobj lines, 500 names object 7 as its source and no folder, while 501 names
        // folder 10 and no source.
        MakeCatalogues(description);
        // The result counts the ordinary databases; the write database is not among them.
        ASSERT_EQ(Load(), 1);
        m_manager->BuildMasterTrees(1);
        // The parent is visible because the loader test depends on the list being painted.
        m_parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &m_parent, 1));
        m_list.InsertColumn(0, "Objet", LVCFMT_LEFT, 200);
    }
    void TearDown() override
    {
        // The entries are reached through the rows, so they go while the list still has its
        // window. The base class comes last.
        Clear();
        m_parent.DestroyWindow();
        CatalogueTest::TearDown();
    }
    // The rows own their entries.
    void Clear()
    {
        // Deleting the rows first would lose the only pointers to the entries. The loader is reset
        // at the end, when no row is left for it to work on.
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            delete Entry(row);
        m_list.DeleteAllItems();
        m_loader.Reset(true);
    }
    CMdbExplItem* Entry(int row) { return reinterpret_cast<CMdbExplItem*>(m_list.GetItemData(row)); }
    void Fill(const char* folder)
    {
        Clear();
        CTreeCtrl& view = ShowTree("HVO", 1);
        HTREEITEM item = ViewItem(folder);
        // A failed assertion leaves only this helper, and the calling test runs on with an empty
        // list.
        ASSERT_TRUE(item) << ViewOutline();
        m_manager->FillFolderList(view, item, m_list, m_loader);
    }

    CWnd m_parent;
    CListCtrl m_list;
    // Made from m_list, so it is declared after the list and destroyed before it.
    VisiblePreviewLoader m_loader{m_list};
};

TEST_F(FolderListing, FolderListsSubfoldersItemsCopiesAndAdditionsInOrder)
{
    Fill("Grand");
    // One subfolder, 150 objects and one addition make 152 rows. Copy 500 adds no row, because it
    // takes the place of object 7.
    ASSERT_EQ(m_list.GetItemCount(), 1 + kFolderItems + 1);
    EXPECT_EQ(std::string(m_list.GetItemText(0, 0)), "Sous");
    EXPECT_TRUE(Entry(0)->IsFolder());
    EXPECT_EQ(std::string(m_list.GetItemText(1, 0)), "Objet001");
    // The changed item keeps its place and its source's identity, with the copy's name and picture.
    EXPECT_EQ(std::string(m_list.GetItemText(7, 0)), "Copie");
    // With the subfolder in row 0, row n holds object n, so row 7 is the changed one.
    EXPECT_EQ(Entry(7)->ObjectId(), 7);
    EXPECT_TRUE(Entry(7)->Flags() & kEntryRedirected);
    EXPECT_TRUE(Entry(7)->HasPictures());
    // The write database's addition follows the folder's own items.
    const int last = m_list.GetItemCount() - 1;
    // The last row is object 501, which exists only in the write database and carries that
    // database's id, 99.
    EXPECT_EQ(std::string(m_list.GetItemText(last, 0)), "Ajout");
    EXPECT_EQ(Entry(last)->ItemId().databaseId, 99);
    EXPECT_TRUE(Entry(last)->Flags() & kEntryOfWriteDatabase);
    EXPECT_EQ(Entry(1)->ItemId().databaseId, 1);
    EXPECT_EQ(Entry(1)->GetKind(), 1000);
}

// What the host heard of a long reading.
std::vector<std::string> g_progress;
void ProgressStart(const char* text) { g_progress.push_back(std::string("start ") + text); }
void ProgressPercent(int32_t percent) { g_progress.push_back(std::to_string(percent)); }
void ProgressEnd() { g_progress.push_back("end"); }

TEST_F(FolderListing, ReadingAFolderShowsItsProgressOverTheItemsItHolds)
{
    CatalogHostCallbacks callbacks{};
    callbacks.progressStart = ProgressStart;
    callbacks.progressPosition = ProgressPercent;
    callbacks.progressEnd = ProgressEnd;
    ExploreApp().SetHostCallbacks(&callbacks);
    g_progress.clear();
    // Leaves only the queries of this one filling in the log.
    dao::QueryLog::Instance().Clear();
    Fill("Grand");
    // Detached before the checks, so that a failed assertion cannot leave the application with the
    // address of a local table.
    ExploreApp().SetHostCallbacks(nullptr);
    const std::vector<std::string> queries = dao::QueryLog::Instance().Texts();
    EXPECT_NE(std::find(queries.begin(), queries.end(), "SELECT COUNT (*) FROM tblHierHVO WHERE HierID=10;"),
              queries.end())
        << "the count the progress goes over";
    // Makes sure that the index of the last but one entry below is valid.
    ASSERT_GE(g_progress.size(), 3u);
    EXPECT_EQ(g_progress.front(), "start Lecture de la base de données...");
    EXPECT_EQ(g_progress[g_progress.size() - 2], "100");
    EXPECT_EQ(g_progress.back(), "end");
    // Item 75 of the 150 gives 50 percent.
    EXPECT_NE(std::find(g_progress.begin(), g_progress.end(), "50"), g_progress.end()) << "half way";
}

TEST_F(FolderListing, OnlyTheFirstHundredGetPicturesThenVisibleRowsInOneQuery)
{
    Fill("Grand");
    ASSERT_EQ(m_list.GetItemCount(), kFolderItems + 2);
    // Starts at row 1 because row 0 is the subfolder. The rows below the limit have pictures at
    // once, and the others wait until they come into view.
    for (int row = 1; row < m_list.GetItemCount(); ++row)
        EXPECT_EQ(Entry(row)->HasPictures(), row < kPicturesWhileListing) << "row " << row;
    EXPECT_EQ(m_loader.LoadedFirst(), 1);

    // Scrolled to the end: the rows in view and a page around them are read in one query per
    // database (the last row is the write database's), one database a paint: the pictures read
    // are drawn, and that paint's rows are read next.
    m_list.EnsureVisible(m_list.GetItemCount() - 1, FALSE);
    // Painting is what queues the rows in view, so the list has to be painted before the loader
    // finds work.
    m_list.UpdateWindow();
    dao::QueryLog::Instance().Clear();
    // Only object 501 belongs to the write database, so this first round reads one picture.
    EXPECT_EQ(m_loader.LoadVisible(), 1);
    EXPECT_TRUE(::GetUpdateRect(m_list.GetSafeHwnd(), nullptr, FALSE)) << "its picture is to be drawn";
    EXPECT_FALSE(Entry(m_list.GetItemCount() - 2)->HasPictures()) << "the other database's wait for that paint";
    // Draws the picture just read, which lets the loader go on to the other database.
    m_list.UpdateWindow();
    EXPECT_GT(m_loader.LoadVisible(), 0);
    const std::vector<std::string> queries = dao::QueryLog::Instance().Texts();
    // Two rounds made two queries, the write database's first. The second names its ids from the
    // end of the list upwards, beginning with 150 and 149.
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_NE(queries[0].find("IN (501)"), std::string::npos) << queries[0];
    EXPECT_NE(queries[1].find("IN (150,149,"), std::string::npos) << queries[1];
    m_list.UpdateWindow();
    const int top = m_list.GetTopIndex();
    for (int row = top; row < m_list.GetItemCount() - 1; ++row)
        EXPECT_TRUE(Entry(row)->HasPictures()) << "row " << row;
    // Row 2 had its pictures after the filling. Giving them back limits how many bitmaps a long
    // list holds.
    EXPECT_FALSE(Entry(2)->HasPictures()) << "rows far from view give their pictures back";
    dao::QueryLog::Instance().Clear();
    // The rows around the view have their pictures already, so no query is sent.
    EXPECT_EQ(m_loader.LoadVisible(), 0) << "nothing left to read";
    EXPECT_EQ(dao::QueryLog::Instance().Count(), 0u);

    // Back at the top, with the scroll's paint still to come: nothing is read before it.
    m_list.EnsureVisible(0, FALSE);
    EXPECT_EQ(m_loader.LoadVisible(), 0);
    EXPECT_EQ(dao::QueryLog::Instance().Count(), 0u);
    EXPECT_EQ(m_loader.QueueSize(), 0u) << "the paint queues its rows again";
}

}  // namespace
}  // namespace hvexpldbtest

namespace hvexpldbtest {
namespace {

// Needs no list in the fixture, because the entries are made straight from their keys.
class LoadedTextures : public CatalogueTest {};

TEST_F(LoadedTextures, EntriesNameTheirOwnDatabase)
{
    // Two databases hold a texture 30, so the id alone cannot tell them apart and the key has to
    // name the database as well.
    MakeCatalogues(R"(
database a.mdb id=1
texture 30 DE=Kiefer
database b.mdb id=2
texture 30 DE=Eiche size=4x4
write w.mdb id=99
texture 40 DE=Marmor
)");
    ASSERT_EQ(Load(), 2);
    struct Case {
        const char* key;
        int32_t databaseId;
        const char* name;
        bool ofWriteDatabase;
    };
    const Case cases[] = {
        {"*2,30", 2, "Eiche", false},  // not the first registered database
        {"*1,30", 1, "Kiefer", false},
        {"*99,40", 99, "Marmor", true},
    };
    for (const Case& c : cases) {
        // The caller owns the entry it gets, so the unique_ptr deletes it at the end of each pass.
        std::unique_ptr<CMdbExplItem> entry(m_manager->MakeTextureEntry(c.key));
        ASSERT_TRUE(entry) << c.key;
        EXPECT_EQ(entry->ItemId().databaseId, c.databaseId) << c.key;
        EXPECT_EQ(entry->ItemId().objectType, 2) << c.key;
        EXPECT_EQ(entry->GetDisplayName(), c.name) << c.key;
        EXPECT_EQ((entry->Flags() & kEntryOfWriteDatabase) != 0, c.ofWriteDatabase) << c.key;
        EXPECT_TRUE(entry->Flags() & kEntryLoadedTexture);
    }
    // In order: an unknown database, an unknown texture in a known database, a missing star, a key
    // without numbers and an empty key. Each gives null instead of an entry.
    for (const char* bad : {"*7,30", "*2,31", "2,30", "*x", ""})
        EXPECT_EQ(m_manager->MakeTextureEntry(bad), nullptr) << bad;

    // In the details view a database entry has its name and no texts of its own in the other
    // columns, not those of an item whose texts could not be read.
    CWnd parent;
    parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 400, 300), &parent, 1));
    for (int column = 0; column < 5; ++column)
        list.InsertColumn(column, "", LVCFMT_LEFT, 60);
    std::unique_ptr<CMdbExplItem> entry(m_manager->MakeTextureEntry("*2,30"));
    ASSERT_TRUE(entry);
    ASSERT_EQ(list.InsertItem(0, "Eiche"), 0);
    // Fills row 0 over five columns. Column 0 is left out of the check below because it holds the
    // name.
    entry->FillColumns(list, 0, 5);
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(std::string(list.GetItemText(0, column)), "") << column;
    // Room for three characters and the closing zero, so "Eiche" is cut to "Eic".
    char text[4] = "x";
    EXPECT_EQ(entry->GetColumnText(0, text, sizeof text), 1);
    EXPECT_STREQ(text, "Eic") << "the name, cut to the buffer";
    // The buffer still holds "Eic", so the empty result shows that the call wrote to it.
    EXPECT_EQ(entry->GetColumnText(3, text, sizeof text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(entry->HasColumnTexts(), 0);
    parent.DestroyWindow();
}

}  // namespace
}  // namespace hvexpldbtest

namespace hvexpldbtest {
namespace {

// Lists of several databases, each a list control of its own with its loader.
class CatalogueLists : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        m_parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &m_parent, 1));
        m_list.InsertColumn(0, "Objet", LVCFMT_LEFT, 200);
    }
    void TearDown() override
    {
        // The rows own their entries here too, so these are deleted while the rows can still lead
        // to them.
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            delete Entry(row);
        m_list.DeleteAllItems();
        m_parent.DestroyWindow();
        CatalogueTest::TearDown();
    }
    CMdbExplItem* Entry(int row) { return reinterpret_cast<CMdbExplItem*>(m_list.GetItemData(row)); }
    // Each row as "name database-id context kind flags".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            CMdbExplItem* entry = Entry(row);
            char line[160];
            // The flags are printed in hexadecimal without the picture-fetched bit, so a row reads
            // the same whether or not its picture has been read. In the rows expected below, the
            // write database's have context -1 and the bit 0x10, as in 12, and the others have 02
            // and their database's position as context.
            std::snprintf(line, sizeof line, "%s %d %d %d %02X", static_cast<LPCSTR>(m_list.GetItemText(row, 0)),
                          static_cast<int>(entry->DatabaseId()), static_cast<int>(entry->ListContext()), entry->ListKind(),
                          static_cast<unsigned>(entry->Flags() & ~kEntryPictureFetched));
            rows.push_back(line);
        }
        return rows;
    }

    CWnd m_parent;
    CListCtrl m_list;
    VisiblePreviewLoader m_loader{m_list};
};

TEST_F(CatalogueLists, GroupsCategoryListsGroupsThenVariantsWriteDatabaseFirst)
{
    // Group 3 is filed in a folder and group 2 is not, and they are written in reverse order of
    // id, so the test sees both whether a loose group is found and how the groups are ordered.
    MakeCatalogues(R"(
database a.mdb id=1
folder HVG 50 0 DE=Gruppen
group 3 folder=50 DE=Sitzgruppe picture=bmp:8x8
group 2 DE=Essgruppe picture=bmp:8x8
variant 9 DE=Variation module={11111111-2222-3333-4444-555555555555}
database b.mdb id=2
group 4 DE=Bueroecke picture=bmp:8x8
write w.mdb id=99
group 7 DE=Meine picture=bmp:8x8
variant 8 DE=Variation module={11111111-2222-3333-4444-555555555555}
)");
    ASSERT_EQ(Load(), 2);
    m_manager->BuildMasterTrees(1);
    CTreeCtrl& view = ShowTree("HVG", 5);
    ASSERT_TRUE(view.GetRootItem()) << ViewOutline();
    // Filled from the category's top item, which gathers the groups and variants of the three
    // databases.
    m_manager->FillFolderList(view, view.GetRootItem(), m_list, m_loader);
    // Groups (kind 11) filed in a folder or not, then variants (13); the write database's first.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Meine 99 -1 11 12", "Essgruppe 1 0 11 02", "Sitzgruppe 1 0 11 02",
                                                "Bueroecke 2 1 11 02", "Variation 99 -1 13 12", "Variation 1 0 13 02"}));
    // The picture is there straight after the filling, without a call to the loader.
    EXPECT_TRUE(Entry(1)->HasPictures());
}

// Runs the same steps for a material and a texture, then looks at a pixel to prove that the
// picture is the texture itself.
TEST_F(CatalogueLists, DatabaseTexturesAndMaterialsShowTheirOwnPictures)
{
    MakeCatalogues(R"(
database a.mdb id=1
folder BMP 20 0 DE=Holz
texture 30 folder=20 DE=Rot size=4x4 colour=200,30,30
folder MAT 40 0 DE=Metalle
material 50 folder=40 DE=Stahl picture=bmp:8x8
)");
    ASSERT_EQ(Load(), 1);
    // The codec has to exist before the list is filled, because the texture's picture is made from
    // its stored pixels.
    ASSERT_TRUE(CreateTexCodec()) << "made by the catalogue's start";
    // A failed assertion returns from the test at once. The destructor clears the codec on that
    // path too, so that it does not stay set for later tests.
    struct CodecRelease {
        ~CodecRelease() { SetTexCodec(nullptr); }
    } release;
    m_manager->BuildMasterTrees(1);
    struct Case {
        const char* word;
        int category;
        const char* folder;
    };
    // The texture last: its row stays for the look at its picture.
    for (const Case& c : {Case{"MAT", 3, "Metalle"}, Case{"BMP", 2, "Holz"}}) {
        // Empties the list at the start of a pass, not at its end, so the last pass leaves its row
        // for the pixel check.
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            delete Entry(row);
        m_list.DeleteAllItems();
        m_manager->SetCategory(c.category);
        CTreeCtrl& view = ShowTree(c.word, c.category);
        HTREEITEM folder = ViewItem(c.folder);
        ASSERT_TRUE(folder) << ViewOutline();
        m_manager->FillFolderList(view, folder, m_list, m_loader);
        ASSERT_EQ(m_list.GetItemCount(), 1) << c.folder;
        ASSERT_TRUE(Entry(0)->HasPictures()) << c.folder << ": a picture of its own, not the stand-in";
    }
    // The texture's picture is the texture: its colour fills the middle.
    HBITMAP large = nullptr, small = nullptr;
    ASSERT_EQ(Entry(0)->GetBitmaps(&large, &small, nullptr), 1);
    BITMAP info{};
    // The size is asked of the bitmap, so the middle is found whatever size the pictures have.
    ASSERT_TRUE(GetObjectA(large, sizeof info, &info));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, large);
    const COLORREF middle = GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
    // The bitmap is taken out of the context before the context is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The texture's colour is 200, 30, 30. The bounds of 150 and 80 leave room for small changes
    // in scaling and conversion.
    EXPECT_GT(GetRValue(middle), 150) << std::hex << middle;
    EXPECT_LT(GetGValue(middle), 80) << std::hex << middle;
}

TEST_F(CatalogueLists, TreeFilterListsEveryAllowedItemOfEachDatabaseOnce)
{
    // Object 4 is changed into copy 500, and object 501 is added to folder 11. Folder 12 lies
    // outside the folder that will be ticked.
    MakeCatalogues(R"(
database a.mdb id=1
folder HVO 10 0 DE=Moebel
folder HVO 11 10 DE=Stuehle
folder HVO 12 0 DE=Lampen
object 1 folder=11 DE=Stuhl picture=bmp:8x8
object 2 folder=10 DE=Tisch picture=bmp:8x8
object 3 folder=12 DE=Lampe picture=bmp:8x8
object 4 folder=11 DE=Hocker picture=bmp:8x8
write w.mdb id=99
object 500 DE=Hocker2 picture=bmp:8x8
object 501 DE=Neu picture=bmp:8x8
newobj 1 0 500 0 4
newobj 1 11 501 0 0
)");
    ASSERT_EQ(Load(), 1);
    m_manager->BuildMasterTrees(1);
    CTreeCtrl& view = ShowTree("HVO", 1);
    HTREEITEM furniture = ViewItem("Moebel");
    ASSERT_TRUE(furniture) << ViewOutline();
    // Ticking "Moebel" takes in "Stuehle" below it, so both folders pass the filter.
    ASSERT_EQ(CDBManager::ToggleTick(view, furniture), 1);
    // The tick alone only marks the view. This step turns the marks into the filter that
    // FillFolderList follows.
    m_manager->RefineByTreeFilter(view, furniture);
    ASSERT_TRUE(m_manager->TreeFilterOn());
    // The ticked folder's subtree, whatever folder is shown; the lamp is outside it. The changed
    // stool is named by its copy, and the write database's addition comes last.
    m_manager->FillFolderList(view, ViewItem("Stuehle"), m_list, m_loader);
    // Objects 1, 2 and 4 lie in folders 11, 10 and 11, yet they come in order of id, so the
    // folders do not group the list. The changed object has flags 0A, where 0x08 is added to the
    // usual 02.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Stuhl 1 0 3 02", "Tisch 1 0 3 02", "Hocker2 1 0 3 0A", "Neu 99 -1 3 12"}));
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        EXPECT_TRUE(Entry(row)->HasPictures()) << row;
}

// The list's filter set in the objects: it keeps the objects it passes, and the categories it
// does not serve (textures, materials, groups) list all their items.
TEST_F(CatalogueLists, FilterTakesPartOnlyForTheKindsItServes)
{
    // The three measures of "Hocker" are below 0.5 and those of "Tisch" above it, so a limit of 50
    // cm separates the two whichever measure is tested.
    MakeCatalogues(R"(
database a.mdb id=1
folder HVO 10 0 DE=Moebel
object 1 folder=10 DE=Hocker extent=0.4,0.4,0.45
object 2 folder=10 DE=Tisch extent=1.6,0.9,0.75
folder BMP 20 0 DE=Holz
texture 30 folder=20 DE=Eiche size=4x4
texture 31 folder=20 DE=Nuss size=4x4
folder MAT 40 0 DE=Metalle
material 50 folder=40 DE=Stahl picture=bmp:8x8
group 3 DE=Sitzgruppe picture=bmp:8x8
)");
    ASSERT_EQ(Load(), 1);
    CRegistryAccess registry;
    const std::string filterKey = std::string(kCatalogueKey) + "\\Filter";
    // The settings are written before the filter is built, since Build takes its limits from them.
    ASSERT_EQ(registry.WriteString(HKEY_CURRENT_USER, filterKey.c_str(), "3Mass1", "50"), 1);  // shorter than 50 cm
    ASSERT_EQ(registry.WriteDword(HKEY_CURRENT_USER, filterKey.c_str(), "ActivePage", 1), 1);
    CDBDefaultFilter* filter = com::NewObject<CDBDefaultFilter>(*m_manager);
    ASSERT_EQ(filter->Build(3), S_OK);
    m_manager->SetFilterSlot(filter, 3);
    // Gives up the test's own reference. The filter is used after this, on the reference that the
    // slot holds.
    filter->Release();
    m_manager->EnableFilter(true);
    m_manager->BuildMasterTrees(1);
    struct Case {
        const char* word;
        int category;
        const char* folder;
        std::vector<std::string> names;
    };
    // A null folder stands for the top item of the category, where the group without a folder is
    // listed.
    const Case cases[] = {
        {"HVO", 1, "Moebel", {"Hocker"}},
        {"BMP", 2, "Holz", {"Eiche", "Nuss"}},
        {"MAT", 3, "Metalle", {"Stahl"}},
        {"HVG", 5, nullptr, {"Sitzgruppe"}},
    };
    // The filter stays on for all four categories, so the complete lists of the last three show
    // that it is not applied to them.
    for (const Case& c : cases) {
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            delete Entry(row);
        m_list.DeleteAllItems();
        CTreeCtrl& view = ShowTree(c.word, c.category);
        HTREEITEM folder = c.folder ? ViewItem(c.folder) : view.GetRootItem();
        ASSERT_TRUE(folder) << ViewOutline();
        m_manager->FillFolderList(view, folder, m_list, m_loader);
        std::vector<std::string> names;
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            names.emplace_back(static_cast<LPCSTR>(m_list.GetItemText(row, 0)));
        EXPECT_EQ(names, c.names) << c.word;
    }
    // Switched off before the slot is emptied, so the manager is never left with an active filter
    // that is missing.
    m_manager->EnableFilter(false);
    m_manager->SetFilterSlot(nullptr, 3);
}

// Listed flat under the tree filter, a texture shows its stored picture, or, without pixels, its
// colour.
TEST_F(CatalogueLists, FlatTexturesWithoutPixelsShowTheirColour)
{
    MakeCatalogues(R"(
database a.mdb id=1
folder BMP 20 0 DE=Holz
texture 30 folder=20 DE=Rot size=4x4 colour=200,30,30
texture 31 folder=20 DE=Blau colour=20,30,200
)");
    // Takes the pixels away from texture 31 before the databases are loaded, which leaves only its
    // stored colour to show.
    daotest::RunSqlite(PosixPath("a.mdb"), "UPDATE tblBMP SET BLOB=NULL, blobSize=0 WHERE ID=31;");
    ASSERT_EQ(Load(), 1);
    ASSERT_TRUE(CreateTexCodec());
    // Clears the codec on each way out of the test, including a failed assertion.
    struct CodecRelease {
        ~CodecRelease() { SetTexCodec(nullptr); }
    } release;
    m_manager->BuildMasterTrees(1);
    m_manager->SetCategory(2);
    CTreeCtrl& view = ShowTree("BMP", 2);
    HTREEITEM top = view.GetRootItem();
    ASSERT_TRUE(top) << ViewOutline();
    // The top item is ticked, so both textures pass and are listed flat.
    ASSERT_EQ(CDBManager::ToggleTick(view, top), 1);
    m_manager->RefineByTreeFilter(view, top);
    ASSERT_TRUE(m_manager->TreeFilterOn());
    m_manager->FillFolderList(view, top, m_list, m_loader);
    ASSERT_EQ(m_list.GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(Entry(row)->HasPictures()) << row;
        HBITMAP large = nullptr, small = nullptr;
        ASSERT_EQ(Entry(row)->GetBitmaps(&large, &small, nullptr), 1);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, large);
        // Samples the middle of the large picture, away from anything drawn along its edges.
        const COLORREF middle = GetPixel(dc, kLargePicture / 2, kLargePicture / 2);
        SelectObject(dc, old);
        DeleteDC(dc);
        // The row is recognised by its name, so the check does not depend on the order of the two
        // textures.
        const bool red = std::string(m_list.GetItemText(row, 0)) == "Rot";
        // "Rot" is 200, 30, 30 and "Blau" is 20, 30, 200. The strong channel has to exceed 150 and
        // the opposite one has to stay below 80, so swapped channels would fail.
        EXPECT_GT(red ? GetRValue(middle) : GetBValue(middle), 150) << std::hex << middle;
        EXPECT_LT(red ? GetBValue(middle) : GetRValue(middle), 80) << std::hex << middle;
    }
}

// Covers the lines written to a list box: the name, a tab, then the database id and the object id
// with a comma between them.
TEST_F(CatalogueLists, FolderEntryLinesNameTheirDatabaseAndObject)
{
    MakeCatalogues(R"(
database a.mdb id=1
folder HVO 10 0 DE=Moebel
object 1 folder=10 DE=Stuhl
object 2 folder=10 DE=Tisch
object 3 DE=Lose
folder HVG 50 0 DE=Gruppen
group 3 folder=50 DE=Fremde
write w.mdb id=99
group 7 DE=Meine
group 8 DE=Zweite
)");
    ASSERT_EQ(Load(), 1);
    m_manager->BuildMasterTrees(1);
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &m_parent, 2));
    // Reads the lines and then empties the box, so each filling starts from nothing and is
    // compared alone.
    auto lines = [&]() {
        std::vector<std::string> texts;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString text;
            box.GetText(i, text);
            texts.emplace_back(static_cast<LPCSTR>(text));
        }
        box.ResetContent();
        return texts;
    };
    CTreeCtrl* objects = m_manager->MasterTree(0);
    HTREEITEM folder = nullptr;
    // Searches depth first and stops once folder is set. It is a std::function because a lambda
    // cannot call itself by name while its type is still being deduced. A leaf passes a null
    // child, which ends the loop at once.
    const std::function<void(HTREEITEM)> find = [&](HTREEITEM item) {
        for (; item && !folder; item = objects->GetNextSiblingItem(item)) {
            if (objects->GetItemText(item) == "Moebel")
                folder = item;
            find(objects->GetChildItem(item));
        }
    };
    find(objects->GetRootItem());
    ASSERT_TRUE(folder);
    // Object 3 has no folder and is left out, so the count is 2.
    EXPECT_EQ(m_manager->FillFolderEntryList(box, 0, folder, "HVO"), 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Stuhl\t1,1", "Tisch\t1,2"}));
    // Groups are the write database's, whatever the folder.
    EXPECT_EQ(m_manager->FillFolderEntryList(box, 0, folder, "GRP"), 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Meine\t99,7", "Zweite\t99,8"}));
    EXPECT_EQ(m_manager->FillFolderEntryList(box, 0, objects->GetRootItem(), "HVO"), 0) << "a top item has no database";
    EXPECT_EQ(m_manager->FillFolderEntryList(box, 0, nullptr, "HVO"), 0);
    // The box was emptied by the last reading, so 0 shows that the two refused calls added no
    // line.
    EXPECT_EQ(box.GetCount(), 0);
}

}  // namespace
}  // namespace hvexpldbtest
