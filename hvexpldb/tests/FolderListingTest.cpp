#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CatalogueFixture.h"
#include "dao/QueryLog.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/CListCtrl.h"
#include "win/WinCommonControls.h"

namespace hvexpldbtest {
namespace {

constexpr int kFolderItems = 150;

class FolderListing : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        std::string description = "database a.mdb id=1\nfolder HVO 10 0 DE=Grand\nfolder HVO 11 10 DE=Sous\n";
        for (int id = 1; id <= kFolderItems; ++id) {
            char line[96];
            std::snprintf(line, sizeof line, "object %d folder=10 DE=Objet%03d picture=bmp:8x8\n", id, id);
            description += line;
        }
        // Object 7 was changed into copy 500; 501 was added to the folder.
        description += "write w.mdb id=99\nobject 500 DE=Copie picture=bmp:8x8\nobject 501 DE=Ajout picture=bmp:8x8\n"
                       "newobj 1 0 500 0 7\nnewobj 1 10 501 0 0\n";
        MakeCatalogues(description);
        ASSERT_EQ(Load(), 1);
        m_manager->BuildMasterTrees(1);
        m_parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &m_parent, 1));
        m_list.InsertColumn(0, "Objet", LVCFMT_LEFT, 200);
    }
    void TearDown() override
    {
        Clear();
        m_parent.DestroyWindow();
        CatalogueTest::TearDown();
    }
    // The rows own their entries.
    void Clear()
    {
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
        ASSERT_TRUE(item) << ViewOutline();
        m_manager->FillFolderList(view, item, m_list, m_loader);
    }

    CWnd m_parent;
    CListCtrl m_list;
    VisiblePreviewLoader m_loader{m_list};
};

TEST_F(FolderListing, FolderListsSubfoldersItemsCopiesAndAdditionsInOrder)
{
    Fill("Grand");
    ASSERT_EQ(m_list.GetItemCount(), 1 + kFolderItems + 1);
    EXPECT_EQ(std::string(m_list.GetItemText(0, 0)), "Sous");
    EXPECT_TRUE(Entry(0)->IsFolder());
    EXPECT_EQ(std::string(m_list.GetItemText(1, 0)), "Objet001");
    // The changed item keeps its place and its source's identity, with the copy's name and picture.
    EXPECT_EQ(std::string(m_list.GetItemText(7, 0)), "Copie");
    EXPECT_EQ(Entry(7)->ObjectId(), 7);
    EXPECT_TRUE(Entry(7)->Flags() & kEntryRedirected);
    EXPECT_TRUE(Entry(7)->HasPictures());
    // The write database's addition follows the folder's own items.
    const int last = m_list.GetItemCount() - 1;
    EXPECT_EQ(std::string(m_list.GetItemText(last, 0)), "Ajout");
    EXPECT_EQ(Entry(last)->ItemId().databaseId, 99);
    EXPECT_TRUE(Entry(last)->Flags() & kEntryOfWriteDatabase);
    EXPECT_EQ(Entry(1)->ItemId().databaseId, 1);
    EXPECT_EQ(Entry(1)->GetKind(), 1000);
}

TEST_F(FolderListing, OnlyTheFirstHundredGetPicturesThenVisibleRowsInOneQuery)
{
    Fill("Grand");
    ASSERT_EQ(m_list.GetItemCount(), kFolderItems + 2);
    for (int row = 1; row < m_list.GetItemCount(); ++row)
        EXPECT_EQ(Entry(row)->HasPictures(), row < kPicturesWhileListing) << "row " << row;
    EXPECT_EQ(m_loader.LoadedFirst(), 1);

    // Scrolled to the end: the rows in view and a page around them are read in one query per
    // database (the last row is the write database's).
    m_list.EnsureVisible(m_list.GetItemCount() - 1, FALSE);
    dao::QueryLog::Instance().Clear();
    const int applied = m_loader.LoadVisible();
    EXPECT_GT(applied, 0);
    const std::vector<std::string> queries = dao::QueryLog::Instance().Texts();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_NE(queries[0].find("IN (501)"), std::string::npos) << queries[0];
    EXPECT_NE(queries[1].find("IN (150,149,"), std::string::npos) << queries[1];
    const int top = m_list.GetTopIndex();
    for (int row = top; row < m_list.GetItemCount() - 1; ++row)
        EXPECT_TRUE(Entry(row)->HasPictures()) << "row " << row;
    EXPECT_FALSE(Entry(2)->HasPictures()) << "rows far from view give their pictures back";
    dao::QueryLog::Instance().Clear();
    EXPECT_EQ(m_loader.LoadVisible(), 0) << "nothing left to read";
    EXPECT_EQ(dao::QueryLog::Instance().Count(), 0u);
}

}  // namespace
}  // namespace hvexpldbtest

namespace hvexpldbtest {
namespace {

class LoadedTextures : public CatalogueTest {};

TEST_F(LoadedTextures, EntriesNameTheirOwnDatabase)
{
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
        std::unique_ptr<CMdbExplItem> entry(m_manager->MakeTextureEntry(c.key));
        ASSERT_TRUE(entry) << c.key;
        EXPECT_EQ(entry->ItemId().databaseId, c.databaseId) << c.key;
        EXPECT_EQ(entry->ItemId().objectType, 2) << c.key;
        EXPECT_EQ(entry->GetDisplayName(), c.name) << c.key;
        EXPECT_EQ((entry->Flags() & kEntryOfWriteDatabase) != 0, c.ofWriteDatabase) << c.key;
        EXPECT_TRUE(entry->Flags() & kEntryLoadedTexture);
    }
    for (const char* bad : {"*7,30", "*2,31", "2,30", "*x", ""})
        EXPECT_EQ(m_manager->MakeTextureEntry(bad), nullptr) << bad;
}

}  // namespace
}  // namespace hvexpldbtest
