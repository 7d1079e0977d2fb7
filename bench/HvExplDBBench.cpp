// The catalogue's database manager loading the folder trees of its registered databases:
// - 20 registered databases of 5,000 object folders each (one tree per database, 12 levels deep),
//   opened and merged into the master trees; target <= 1 s.
// The catalogues are written by the fixture builder into a temporary folder and registered, with
// the engine, in a temporary registry.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "com/ComRuntime.h"
#include "dao/DBManagerConfig.h"
#include "hvexpldb/CDBManager.h"
#include "mfc/CTreeCtrl.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"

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
        setenv("HALVO_CONFIG_DIR", m_config.PosixPath().c_str(), 1);
        win::SetModuleSearchPath({VQDB_FOLDER});
        Require(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_OK, "CoInitializeEx");
        HMODULE engine = LoadLibraryA("VQDB.dll");
        Require(engine != nullptr, "VQDB.dll does not load");
        const auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
        Require(registerServer && registerServer() == S_OK, "DllRegisterServer");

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

}  // namespace
