// The catalogue's database manager loading the folder trees of its registered databases:
// - 20 registered databases of 5,000 object folders each (one tree per database, 12 levels deep),
//   opened and merged into the master trees; target <= 1 s.
// The library's exports, loaded as the host loads libHvExplDB.so:
// - PrepareReadObjInfo for 50,000 object ids of 3 databases, all three parts; target <= 1 s, with
//   one query per database and part (counted);
// - GetObjectsWithChunk finding 10,000 objects; target <= 200 ms.
// The catalogues are written by the fixture builder into a temporary folder and registered, with
// the engine, in a temporary registry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/ComRuntime.h"
#include "dao/QueryLog.h"
#include "hvexpldb/HvExplDB.h"
#include "dao/DBManagerConfig.h"
#include "hvexpldb/CDBManager.h"
#include "mfc/CTreeCtrl.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"

#include "RegisterCatalogueEngine.h"

namespace {

constexpr int kDatabases = 20;
constexpr int kFolders = 5000;
constexpr const char* kCatalogueKey = "Software\\Ternwick\\Bench";

void Require(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

class Catalogues {
public:
    static Catalogues& Instance()
    {
        static Catalogues catalogues;
        return catalogues;
    }

    CDBManager& Manager() { return *m_manager; }

private:
    Catalogues()
    {
        RegisterCatalogueEngine(m_config, VQDB_FOLDER);

        std::string description;
        for (int database = 1; database <= kDatabases; ++database) {
            description += "database db" + std::to_string(database) + ".mdb id=" + std::to_string(database) + "\n";
            description += "folder HVO 1 0 DE=\"Base " + std::to_string(database) + "\"\n";
            for (int folder = 2; folder <= kFolders; ++folder)
                description += "folder HVO " + std::to_string(folder) + " " + std::to_string(folder / 2) + " DE=\"Dossier " +
                               std::to_string(folder) + "\"\n";
        }
        dao::CatFixture fixture;
        std::string error;
        Require(fixture.Parse(description, error) && fixture.Write(m_files.PosixPath(), error) && fixture.Register(kCatalogueKey, error),
                error);

        m_manager = std::make_unique<CDBManager>();
        DBManagerConfig config{};
        config.languageCode = "DE";
        config.catalogueKey = kCatalogueKey;
        m_manager->ConfigureEngine(config);
        m_manager->SetSetupCheck([] { return 1; });
    }

    win::TemporaryFolder m_config, m_files;
    std::unique_ptr<CDBManager> m_manager;
};

void BM_LoadMasterTrees(benchmark::State& state)
{
    CDBManager& manager = Catalogues::Instance().Manager();
    for (auto _ : state) {
        manager.CloseAll(1);
        Require(manager.ReadRegisteredDatabases(1) == kDatabases, "every database opens");
        manager.BuildMasterTrees(1);
    }
    const UINT items = manager.MasterTree(0)->GetCount();
    Require(items == kDatabases * kFolders + 1, "every folder is in the objects tree");
    state.counters["folders"] = static_cast<double>(items - 1);
}
BENCHMARK(BM_LoadMasterTrees)->Unit(benchmark::kMillisecond);

constexpr int kExportDatabases = 3;
constexpr int kObjectsPerDatabase = 16667;
constexpr int kObjectsWithChunk = 10000;
constexpr int32_t kBenchChunk = 77;
constexpr const char* kExportsKey = "HKEY_CURRENT_USER\\Software\\Ternwick\\BenchExports";

// Three catalogues of objects (with a chunk each for the first 10,000), registered with the engine
// and a write database, and the library loaded with its manager started on them.
class ExportCatalogues {
public:
    static ExportCatalogues& Instance()
    {
        static ExportCatalogues catalogues;
        return catalogues;
    }

    template <typename Function>
    Function Export(const char* name)
    {
        const auto function = reinterpret_cast<Function>(GetProcAddress(m_library, name));
        Require(function != nullptr, std::string("the library lacks ") + name);
        return function;
    }

    std::vector<DBItemId> ids;

private:
    ExportCatalogues()
    {
        Catalogues::Instance();  // the registry, COM and the engine
        std::string description;
        for (int database = 1; database <= kExportDatabases; ++database) {
            description += "database objets" + std::to_string(database) + ".mdb id=" + std::to_string(database) +
                           (database == 1 ? " key=Default-DB\n" : "\n");
            for (int object = 1; object <= kObjectsPerDatabase; ++object) {
                const int number = (database - 1) * kObjectsPerDatabase + object;
                description += "object " + std::to_string(object) + " DE=Objet" + std::to_string(object) + "\n";
                if (number <= kObjectsWithChunk)
                    description += "chunk HVO " + std::to_string(object) + " " + std::to_string(kBenchChunk) +
                                   " data=text:x\n";
                ids.push_back({database, object, 0, 0});
            }
        }
        description += "write corbeille.mdb id=99\n";
        dao::CatFixture fixture;
        std::string error;
        Require(fixture.Parse(description, error) && fixture.Write(m_files.PosixPath(), error) &&
                    fixture.Register(kExportsKey, error),
                error);
        win::SetModuleSearchPath({VQDB_FOLDER, HVEXPLDB_FOLDER});
        m_library = LoadLibraryA("HvExplDB.dll");
        Require(m_library != nullptr, "HvExplDB.dll does not load");
        m_config.languageCode = "DE";
        m_config.catalogueKey = kExportsKey;
        Require(Export<int32_t (*)(DBManagerConfig*)>("InitializeDBManager")(&m_config) == 1, "InitializeDBManager");
    }

    win::TemporaryFolder m_files;
    HMODULE m_library = nullptr;
    DBManagerConfig m_config{};
};

void BM_PrepareReadObjInfo(benchmark::State& state)
{
    ExportCatalogues& catalogues = ExportCatalogues::Instance();
    const auto prepare = catalogues.Export<int32_t (*)(DBItemId*, int32_t, int32_t)>("PrepareReadObjInfo");
    const auto done = catalogues.Export<int32_t (*)()>("DoneReadObjInfo");
    std::vector<DBItemId> ids = catalogues.ids;
    uint64_t queries = 0;
    for (auto _ : state) {
        dao::QueryLog::Instance().Clear();
        Require(prepare(ids.data(), static_cast<int32_t>(ids.size()), 7) == 1, "PrepareReadObjInfo");
        queries = 0;
        for (const std::string& text : dao::QueryLog::Instance().Texts())
            queries += text.find("WHERE ID in (") != std::string::npos || text.find(".ID in (") != std::string::npos;
        if (queries != kExportDatabases * 4)
            for (const std::string& text : dao::QueryLog::Instance().Texts())
                std::fprintf(stderr, "%.160s\n", text.c_str());
        state.PauseTiming();
        done();
        state.ResumeTiming();
    }
    // Per database: the objects, their texture links, their chunks and the chunks' names (the
    // engine's reader of the objects runs queries of its own, not counted).
    Require(queries == kExportDatabases * 4, "one query per database and part, " + std::to_string(queries) + " run");
    state.counters["ids"] = static_cast<double>(ids.size());
    state.counters["queries"] = static_cast<double>(queries);
}
BENCHMARK(BM_PrepareReadObjInfo)->Unit(benchmark::kMillisecond);

void BM_GetObjectsWithChunk(benchmark::State& state)
{
    ExportCatalogues& catalogues = ExportCatalogues::Instance();
    const auto find = catalogues.Export<int32_t (*)(const int32_t*, int32_t, DBItemId**, int32_t*)>("GetObjectsWithChunk");
    const auto free = catalogues.Export<int32_t (*)(DBItemId**)>("FreeObjectChunkList");
    const int32_t chunkIds[] = {kBenchChunk};
    int32_t found = 0;
    for (auto _ : state) {
        DBItemId* list = nullptr;
        Require(find(chunkIds, 1, &list, &found) == 1, "GetObjectsWithChunk");
        free(&list);
    }
    Require(found == kObjectsWithChunk, "every object with the chunk is found");
    state.counters["found"] = found;
}
BENCHMARK(BM_GetObjectsWithChunk)->Unit(benchmark::kMillisecond);

}  // namespace
