/*
 * Writes small catalogue databases from text descriptions, loads them through the manager and
 * compares the resulting folder trees with indented outlines. The master trees hold the folders of
 * active and inactive databases alike, while ShowTree fills m_view with a copy of what may be
 * seen, and the tests select and tick items there. Every test calls MakeCatalogues and then Load
 * before it asks the manager for anything. Much of the checking concerns the way back from a
 * copied item to its database and folder; the rest covers special roots, tick filters, the default
 * filter, personal folders and the number of statements run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "SqliteTool.h"
#include "dao/IVQDBFilter.h"
#include "dao/QueryLog.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegisteredDB.h"
#include "testsupport/OutputFolder.h"
#include "win/WinPath.h"

namespace {

using hvexpldbtest::CatalogueTest;
using hvexpldbtest::Outline;

// Folder lines give the id, then the parent id, with 0 for a top folder. Folder 20 is also named
// as special root 1, so Tueren and its object 4 must stay out of the trees and filters below. The
// second database starts inactive and has one folder in each of two categories, which shows that
// the categories are kept apart.
constexpr const char* kTwoDatabases = R"(
database moebel.mdb id=1
folder HVO 10 0 DE=Moebel
folder HVO 11 10 DE=Stuehle
folder HVO 12 10 DE=Tische
folder HVO 20 0 DE=Tueren
object 1 folder=11 DE=Stuhl
object 2 folder=12 DE=Tisch
object 3 folder=10 DE=Schrank
object 4 folder=20 DE=Tuer
root 1 20
database lampen.mdb id=2 active=0
folder HVO 30 0 DE=Lampen
folder BMP 40 0 DE=Holz
)";

class FolderTrees : public CatalogueTest {};

// What the host hears of a long operation.
std::vector<std::string> g_progress;
// All three callbacks append to the same log, so a test can check their order as well as their
// content: the title, the percentages as text, then "end".
void ProgressStarted(const char* text) { g_progress.push_back(text); }
void ProgressAt(int32_t percent) { g_progress.push_back(std::to_string(percent)); }
void ProgressEnded() { g_progress.push_back("end"); }

// The roots form a list by position, with 0 for a position that is not set. In a.mdb only roots 1
// and 3 are given, so the list is 10, 0, 30. The database without any source has an empty list,
// not a list of zeros, and that is what HasSpecialRoots tells apart.
TEST_F(FolderTrees, SpecialRootsFillTheirEntriesInOrder)
{
    MakeCatalogues(R"(
database a.mdb id=1
root 1 10
root 3 30
database b.mdb id=2
misc window=20 roofwindow=25
database c.mdb id=3
database d.mdb id=4
misc door=5
)");
    // A tblMisc that has the windows root alone.
    daotest::RunSqlite(PosixPath("b.mdb"), "DROP TABLE tblMisc; CREATE TABLE tblMisc (WindowRoot INTEGER); INSERT INTO tblMisc VALUES (20);");
    // The table in b.mdb has to be replaced before this call, because the roots are expected in
    // the records that loading makes.
    ASSERT_EQ(Load(), 4);
    struct Case {
        size_t index;
        std::vector<LONG> roots;
        int has;
    };
    const Case cases[] = {
        {0, {10, 0, 30}, 1},
        {1, {20, 0}, 1},  // a missing column after one that exists still takes its place
        {2, {}, 0},  // neither table
        {3, {5, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        const CRegisteredDB* record = m_manager->Database(c.index);
        EXPECT_EQ(record->specialRoots, c.roots) << "database " << record->id;
        EXPECT_EQ(m_manager->HasSpecialRoots(record->database), c.has) << "database " << record->id;
        // An entry number beyond the end of the list answers 0, also for the database whose list
        // is empty.
        EXPECT_EQ(record->SpecialRoot(7), 0);
    }
    EXPECT_TRUE(m_manager->Database(0)->IsSpecialRoot(30));
    // Zero marks an unset entry, so it must not count as a special root even though the list of
    // this database contains a 0 in the middle.
    EXPECT_FALSE(m_manager->Database(0)->IsSpecialRoot(0));
}

TEST_F(FolderTrees, MasterTreeKeepsInactiveDatabasesAndLeavesSpecialRootsOut)
{
    MakeCatalogues(kTwoDatabases);
    ASSERT_EQ(Load(), 2);
    m_manager->BuildMasterTrees(1);
    EXPECT_EQ(Outline(*m_manager->MasterTree(0)), "Bases de données objets\n  Moebel\n    Stuehle\n    Tische\n  Lampen\n");
    EXPECT_EQ(Outline(*m_manager->MasterTree(1)), "Bases de données textures\n  Holz\n");
    // No group folder is described, yet the tree still has its top item.
    EXPECT_EQ(Outline(*m_manager->MasterTree(5)), "Groupes\n");
    EXPECT_EQ(m_manager->MasterTree(5)->GetItemData(m_manager->MasterTree(5)->GetRootItem()), kGroupsTopData);

    ShowTree("HVO", 1);
    // Lampen is in the master tree checked above but not in this copy: inactive databases are
    // dropped when copying, not when building.
    EXPECT_EQ(ViewOutline(), "Bases de données objets\n  Moebel\n    Stuehle\n    Tische\n") << "the inactive database is not shown";
    HTREEITEM chairs = ViewItem("Stuehle");
    ASSERT_NE(chairs, nullptr);
    // A copied folder carries the handle of its master item as item data. This is the link that
    // leads from the view back to a database and folder, so code that changes the item data of the
    // view breaks it.
    const auto master = reinterpret_cast<HTREEITEM>(m_view.GetItemData(chairs));
    EXPECT_EQ(m_manager->MasterTree(0)->GetItemText(master), "Stuehle");
    // The state image index sits in bits 12 to 15 of the item state, hence the shift. Index 1 is
    // the empty box; 0 would mean no box at all.
    EXPECT_EQ(m_view.GetItemState(chairs, TVIS_STATEIMAGEMASK) >> 12, 1u) << "an unticked box";

    LONG database = 0, folder = 0;
    int position = -1;
    // LocateMasterItem takes a master item apart into database id, position and folder id, and
    // FindMasterItem must lead from these same values back to the same item.
    ASSERT_EQ(m_manager->LocateMasterItem(0, master, &database, &position, &folder), 1);
    EXPECT_EQ(database, 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(folder, 11);
    EXPECT_EQ(m_manager->FindMasterItem(0, 1, 0, 11), master);
    // Folder ids count only together with their database: folder 11 exists in database 1, so
    // asking for it in database 2 finds nothing.
    EXPECT_EQ(m_manager->FindMasterItem(0, 2, 0, 11), nullptr);
    // The top item belongs to no database, so it cannot be located.
    EXPECT_EQ(m_manager->LocateMasterItem(0, m_manager->MasterTree(0)->GetRootItem(), &database, &position, &folder), 0);

    m_view.SelectItem(chairs);
    ASSERT_EQ(m_manager->GetSelectedFolder(&database, &folder), 1);
    EXPECT_EQ(database, 1);
    EXPECT_EQ(folder, 11);
    m_view.SelectItem(m_view.GetRootItem());
    // With a single database shown, the top item stands for that database's top folder: the
    // selection gives folder 10, not the 11 of the item selected before.
    EXPECT_EQ(m_manager->GetSelectedFolder(&database, &folder), 1) << "one database below the top item";
    EXPECT_EQ(folder, 10);

    const CDBManager::ViewFolder chairsFolder = m_manager->FolderOfViewItem(m_view, chairs, 2);
    // The database is 0 here, although LocateMasterItem gave the id 1 for the same folder. The two
    // results must not be mixed up.
    EXPECT_EQ(chairsFolder.database, 0);
    EXPECT_EQ(chairsFolder.folderId, 11);
    // A null item gives folder 0, which the descriptions use for "no parent" and never as a folder
    // id.
    EXPECT_EQ(m_manager->FolderOfViewItem(m_view, nullptr, 2).folderId, 0);
    m_view.SelectItem(ViewItem("Moebel"));
    // The question is asked relative to the current selection, so Moebel has to be selected first;
    // Tische (12) lies below it.
    EXPECT_EQ(m_manager->IsVisibleSubfolder(12), 1);
    EXPECT_EQ(m_manager->IsVisibleSubfolder(10), 0) << "the selected folder itself is no subfolder";

    // The first argument counts databases from zero: 1 means lampen.mdb, whose id is 2. The view
    // shows the change only after the tree is copied again.
    m_manager->SetDatabaseActive(1, 1);
    ShowTree("HVO", 1);
    EXPECT_EQ(ViewOutline(), "Bases de données objets\n  Moebel\n    Stuehle\n    Tische\n  Lampen\n");
    m_view.SelectItem(m_view.GetRootItem());
    EXPECT_EQ(m_manager->GetSelectedFolder(&database, &folder), 0) << "two databases: no single folder";
    // A category code that is not known is answered with -1.
    EXPECT_EQ(m_manager->CopyMasterTree(m_view, "XYZ", 14, -1), -1);
}

// A tick is a two-step affair: ToggleTick changes the box, then RefineByTreeFilter, called with
// the same item, brings the filter into line with it. The filter ends up either as a set of object
// ids or as the mode that lets everything through.
TEST_F(FolderTrees, TickedFolderAllowsItsSubtreesItemsAndTwoDatabasesAllowAll)
{
    MakeCatalogues(kTwoDatabases);
    ASSERT_EQ(Load(), 2);
    m_manager->SetDatabaseActive(1, 1);
    CTreeCtrl& view = ShowTree("HVO", 1);
    HTREEITEM furniture = ViewItem("Moebel");
    ASSERT_NE(furniture, nullptr);
    EXPECT_EQ(CDBManager::ToggleTick(view, ViewItem("Stuehle")), 0) << "a folder without subfolders takes no tick";
    ASSERT_EQ(CDBManager::ToggleTick(view, furniture), 1);
    m_manager->RefineByTreeFilter(view, furniture);
    EXPECT_TRUE(m_manager->TreeFilterOn());
    EXPECT_EQ(m_manager->TreeFilterMode(), 0);
    // Object 3 lies in Moebel itself, objects 1 and 2 in its subfolders. Object 4 is missing
    // because its folder 20 is a special root outside this subtree.
    EXPECT_EQ(m_manager->TreeFilterIds(), (std::set<LONG>{1, 2, 3}));

    ASSERT_EQ(CDBManager::ToggleTick(view, view.GetRootItem()), 1);
    m_manager->RefineByTreeFilter(view, view.GetRootItem());
    // The top item spans both databases, and object ids alone do not say which database they come
    // from, so the mode changes instead of the set growing.
    EXPECT_EQ(m_manager->TreeFilterMode(), kTreeFilterAll);

    ASSERT_EQ(CDBManager::ToggleTick(view, furniture), 1);
    m_manager->RefineByTreeFilter(view, furniture);
    EXPECT_FALSE(m_manager->TreeFilterOn()) << "untick ends the filter";
}

// Guards against a query per folder. Both sizes must need the same number of statements, and the
// fixed upper bound keeps that constant small.
TEST_F(FolderTrees, LoadingRunsOneWalkPerDatabaseNotPerFolder)
{
    // The same statements for a database of a few folders and one of many.
    uint64_t counts[2] = {};
    for (int size : {3, 60}) {
        std::string description = "database a.mdb id=1\nfolder HVO 1 0 DE=Racine\n";
        // Every folder hangs below the one with half its number, so the large tree is also deep:
        // 60 lies under 30, 15, 7, 3 and 1.
        for (int folder = 2; folder <= size; ++folder)
            description += "folder HVO " + std::to_string(folder) + " " + std::to_string(folder / 2) + " DE=F" + std::to_string(folder) + "\n";
        MakeCatalogues(description);
        ASSERT_EQ(Load(), 1);
        // Cleared after loading, so that only the statements of building the trees are counted.
        dao::QueryLog::Instance().Clear();
        m_manager->BuildMasterTrees(1);
        counts[size == 3 ? 0 : 1] = dao::QueryLog::Instance().Count();
        // One more than the folders, for the top item: 4 items for 3 folders and 61 for 60.
        EXPECT_EQ(m_manager->MasterTree(0)->GetCount(), static_cast<UINT>(size + 1));
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_LE(counts[1], 12u) << "a category selection per tree, and reads of the database's set-up";
}

TEST_F(FolderTrees, PersonalFoldersAppearWhenTheyExistAndTheDirectoryStays)
{
    MakeCatalogues(kTwoDatabases);
    ASSERT_EQ(Load(), 2);
    ASSERT_EQ(chdir(test_support::OutputFolder().c_str()), 0);
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // The first folder exists and the second does not, so only the objects tree may gain a
    // personal entry. The working directory is compared before and after because looking for these
    // folders must not move it.
    ExploreApp().SetMyFolders(win::ToWindowsPath(m_files.PosixPath()).c_str(), WindowsPath("missing").c_str());
    m_manager->BuildMasterTrees(1);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    CTreeCtrl& objects = *m_manager->MasterTree(0);
    // The personal folder is a second top-level item beside the databases, not a child of their
    // top item, so it is reached as a sibling of the root.
    const HTREEITEM mine = objects.GetNextSiblingItem(objects.GetRootItem());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(objects.GetItemText(mine), "Mes objets");
    EXPECT_EQ(objects.GetItemData(mine), kMyObjectsData);
    EXPECT_EQ(Outline(*m_manager->MasterTree(1)), "Bases de données textures\n  Holz\n") << "no textures folder on disk";

    ShowTree("HVO", 1);
    const HTREEITEM copied = ViewItem("Mes objets");
    ASSERT_NE(copied, nullptr);
    // Unlike an ordinary folder, whose copy holds a master handle, the personal folder keeps its
    // marker value in the copy. Code that reads the item data must test for the marker before
    // treating it as a handle.
    EXPECT_EQ(m_view.GetItemData(copied), kMyObjectsData);
}

}  // namespace

namespace {

// The folders cover the cases one by one: Stuehle has an object that passes, Tische one that
// fails, Leer none. Armoires has a passing object above the empty Vide, and Moebel has no objects
// of its own and stays for the sake of its subfolders.
TEST_F(FolderTrees, DefaultFilterKeepsFoldersWithPassingItems)
{
    MakeCatalogues(R"(
database a.mdb id=1
folder HVO 10 0 DE=Moebel
folder HVO 11 10 DE=Stuehle
folder HVO 12 10 DE=Tische
folder HVO 13 10 DE=Leer
folder HVO 15 10 DE=Armoires
folder HVO 16 15 DE=Vide
object 1 folder=11 DE=Stuhl
object 2 folder=12 DE=Tisch
object 3 folder=15 DE=Armoire
)");
    // The engine's sample filter passes objects with an extent row.
    daotest::RunSqlite(PosixPath("a.mdb"), "DELETE FROM tblHVOBulk WHERE ID=2;");
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(m_manager->HasFilteredKind(3), 1);
    EXPECT_EQ(m_manager->HasFilteredKind(5), 0);
    std::vector<CDBManager::CollectedFilter> filters = m_manager->CollectFilters();
    ASSERT_EQ(filters.size(), 2u) << "the catalogue's own filter, then the database's";
    EXPECT_EQ(filters[0].database, nullptr);
    EXPECT_EQ(filters[1].database, m_manager->Database(0)->database);
    // The slot is filled before the loop releases the collected entries. The caller owns those
    // references, including the one whose database is null, and the filter is still needed when
    // the tree is shown.
    m_manager->SetFilterSlot(filters[1].filter, 3);
    for (CDBManager::CollectedFilter& entry : filters)
        entry.filter->Release();
    m_manager->EnableFilter(true);

    CatalogHostCallbacks host{};
    host.progressStart = ProgressStarted;
    host.progressPosition = ProgressAt;
    host.progressEnd = ProgressEnded;
    ExploreApp().SetHostCallbacks(&host);
    g_progress.clear();
    ShowTree("HVO", 1);
    // The structure is a local variable, so it is unhooked before it goes out of scope.
    ExploreApp().SetHostCallbacks(nullptr);
    // A folder whose own items pass stays although none of its subfolders does.
    EXPECT_EQ(ViewOutline(), "Bases de données objets\n  Moebel\n    Stuehle\n    Armoires\n");
    ASSERT_GE(g_progress.size(), 3u);
    EXPECT_EQ(g_progress.front(), "Filtres d'arborescence") << "the filtered copy reports its progress";
    // The last entry is "end", so the one before it is the final percentage.
    EXPECT_EQ(g_progress[g_progress.size() - 2], "100");
    EXPECT_EQ(g_progress.back(), "end");
    EXPECT_EQ(m_manager->PassesActiveFilter(1, 1, 3), 1);
    // Object 2 is the one whose extent row was deleted; object 1 in the line above still has its
    // row.
    EXPECT_EQ(m_manager->PassesActiveFilter(1, 2, 3), 0);
    m_manager->SetCategory(6);
    EXPECT_EQ(m_manager->PassesActiveFilter(1, 2, 3), 1) << "system files are not filtered";

    m_manager->EnableFilter(false);
    ShowTree("HVO", 1);
    // With the filter off the folders without objects, Leer and Vide, are back too, so the shorter
    // outline above came from the filter alone.
    EXPECT_EQ(ViewOutline(), "Bases de données objets\n  Moebel\n    Stuehle\n    Tische\n    Leer\n    Armoires\n      Vide\n");
}

}  // namespace
