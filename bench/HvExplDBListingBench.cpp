// The explorer's listing of a database folder of 10,000 objects with pictures:
// - filling the list (the first 100 rows with their pictures, the rest without); target <= 1 s;
// - a folder of 1,000 objects until its first screen is painted, as the explorer shows it: filled
//   with redrawing off, then painted once (the rows in view already carry their pictures; those
//   further down are read after the paint); target <= 100 ms;
// - a scroll to the middle: the rows that come into view and a page around them get their
//   pictures in one query, the others none (counted).
// The catalogue is written by the fixture builder into a temporary folder and registered, with the
// engine, in a temporary registry.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "com/ComRuntime.h"
#include "dao/DBManagerConfig.h"
#include "dao/QueryLog.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/VisiblePreviewLoader.h"
#include "mfc/CListCtrl.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CWnd.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"

#include "RegisterCatalogueEngine.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kFirstScreenObjects = 1000;

void Require(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// One folder of `objects` objects, the manager on it, the explorer's tree view and list.
class Listing {
public:
    static Listing& Instance(int objects)
    {
        static Listing large(kObjects, "Software\\Ternwick\\ListingBench");
        static Listing small(kFirstScreenObjects, "Software\\Ternwick\\ListingBenchSmall");
        return objects == kObjects ? large : small;
    }

    void Fill()
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            delete reinterpret_cast<CExplItem*>(list.GetItemData(row));
        list.DeleteAllItems();
        loader.Reset(true);
        manager->FillFolderList(view, view.GetChildItem(view.GetRootItem()), list, loader);
    }

    // As the explorer shows a folder: filled without redrawing, scrolled to the top, painted.
    void FillAndPaint()
    {
        list.SendMessage(WM_SETREDRAW, FALSE);
        Fill();
        list.EnsureVisible(0, FALSE);
        list.SendMessage(WM_SETREDRAW, TRUE);
        list.Invalidate();
        UpdateWindow(list.GetSafeHwnd());
    }

    int WithPictures() const
    {
        int count = 0;
        for (int row = 0; row < list.GetItemCount(); ++row)
            count += reinterpret_cast<CMdbExplItem*>(list.GetItemData(row))->HasPictures() ? 1 : 0;
        return count;
    }

    std::unique_ptr<CDBManager> manager;
    CWnd parent;
    CTreeCtrl view;
    CListCtrl list;
    VisiblePreviewLoader loader{list};

private:
    Listing(int objects, const char* catalogueKey)
    {
        RegisterEngine();
        std::string description = "database objets.mdb id=1\nfolder HVO 10 0 DE=Tout\n";
        for (int object = 1; object <= objects; ++object)
            description += "object " + std::to_string(object) + " folder=10 DE=Objet" + std::to_string(object) +
                           " picture=bmp:16x16\n";
        dao::CatFixture fixture;
        std::string error;
        Require(fixture.Parse(description, error) && fixture.Write(m_files.PosixPath(), error) &&
                    fixture.Register(catalogueKey, error),
                error);
        manager = std::make_unique<CDBManager>();
        DBManagerConfig config{};
        config.languageCode = "DE";
        config.catalogueKey = catalogueKey;
        manager->ConfigureEngine(config);
        manager->SetSetupCheck([] { return 1; });
        Require(manager->ReadRegisteredDatabases(0) == 1, "the catalogue opens");
        manager->BuildMasterTrees(1);
        manager->SetCategory(1);
        parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
        view.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, 1);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 400), &parent, 2);
        list.InsertColumn(0, "Objet", LVCFMT_LEFT, 300);
        manager->CopyMasterTree(view, "HVO", 14, -1);
        manager->SetExplorerViews(&view, nullptr);
    }

    // Once per process: the temporary registry and the engine registered in it.
    static void RegisterEngine()
    {
        static win::TemporaryFolder config;
        static const bool registered = [] {
            RegisterCatalogueEngine(config, VQDB_FOLDER);
            return true;
        }();
        (void)registered;
    }

    win::TemporaryFolder m_files;
};

void BM_ListFolderOf10000(benchmark::State& state)
{
    Listing& listing = Listing::Instance(kObjects);
    for (auto _ : state)
        listing.Fill();
    Require(listing.list.GetItemCount() == kObjects, "every object is listed");
    Require(listing.WithPictures() == kPicturesWhileListing, "only the first rows get pictures at once");
    state.counters["rows"] = listing.list.GetItemCount();
}
BENCHMARK(BM_ListFolderOf10000)->Unit(benchmark::kMillisecond);

void BM_ScrollLoadsOnlyVisiblePictures(benchmark::State& state)
{
    Listing& listing = Listing::Instance(kObjects);
    int loaded = 0;
    uint64_t queries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        listing.Fill();
        listing.list.EnsureVisible(kObjects / 2, FALSE);
        listing.list.UpdateWindow();  // the scroll's paint: the loader reads after it
        dao::QueryLog::Instance().Clear();
        state.ResumeTiming();
        loaded = listing.loader.LoadVisible();
        queries = dao::QueryLog::Instance().Count();
    }
    Require(queries == 1, "one query for the rows in view");
    const int page = listing.list.GetCountPerPage();
    Require(loaded > 0 && loaded <= 3 * (page + 1) + 2,
            "only the rows around the view: " + std::to_string(loaded) + " of a page of " + std::to_string(page));
    state.counters["pictures"] = loaded;
    state.counters["queries"] = static_cast<double>(queries);
}
BENCHMARK(BM_ScrollLoadsOnlyVisiblePictures)->Unit(benchmark::kMillisecond);

void BM_FirstScreenOfFolderOf1000(benchmark::State& state)
{
    Listing& listing = Listing::Instance(kFirstScreenObjects);
    for (auto _ : state)
        listing.FillAndPaint();
    const HWND list = listing.list.GetSafeHwnd();
    Require(listing.list.GetItemCount() == kFirstScreenObjects, "every object is listed");
    Require(!GetUpdateRect(list, nullptr, FALSE), "the first screen is painted");
    const int page = listing.list.GetCountPerPage();
    Require(page > 0 && page < kPicturesWhileListing, "the first screen shows rows that have their pictures");
    Require(listing.WithPictures() == kPicturesWhileListing, "only the first rows get pictures at once");
    state.counters["rows_in_view"] = page;
}
BENCHMARK(BM_FirstScreenOfFolderOf1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
