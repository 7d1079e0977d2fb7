// Re-creating the tiled surfaces of a loaded building: 200 walls with two tiled areas each, the
// fake Halvo host serving the building (it draws nothing without its plan view). At most 2 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "com/ComRuntime.h"
#include "host_common/HostLibrary.h"
#include "tegulon/Forms.h"
#include "tegulon/LoadAndSave.h"
#include "tegulon/Main.h"
#include "tegulon/Program.h"
#include "tegulon/VerfliesenProc.h"
#include "tegulon/ZudedorBinding.h"
#include "tools/TileCatalogue.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

// The program's forms are not reached by the re-creation; a benchmark has no person to ask.
namespace tegulon {
float RunDXFFaktor(HWND) { return -1; }
HWND LoadPropPageRaum() { return nullptr; }
void PropPageRaumOnTabActivate() {}
void UnloadPropPageRaum() {}
// The editor's forms: Cancel (2) for the close prompt, nothing changed by the others.
int16_t RunAskSave(HWND) { return 2; }
void ShowFliesenProp(HWND, int32_t) {}
void RunDefaultSettings(HWND) {}
void RunRaster(HWND) {}
void RunFangenOpt(HWND) {}
void RunHLinienOpt2(HWND) {}
void RunBereichsoptionen(HWND) {}
void RunAbout(HWND) {}
}  // namespace tegulon

namespace {

constexpr int kWalls = 200;

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A committed tile record naming its texture by its full path.
std::string Record(const std::string& name)
{
    std::string record = FileBytes(std::string(SOURCE_DIR) + "/testdata/zudedor/" + name + ".rec");
    const std::string texture = win::ToWindowsPath(std::string(SOURCE_DIR) + "/testdata/zudedor/" + name + ".bmp");
    if (record.size() >= 276 && texture.size() < 260) {
        std::fill(record.begin() + 16, record.begin() + 276, '\0');
        std::copy(texture.begin(), texture.end(), record.begin() + 16);
    }
    return record;
}

void RecreateAllPlans(benchmark::State& state)
{
    win::TemporaryFolder folder;
    for (const char* sub : {"config", "runtime", "engine", "temp", "plans"})
        std::filesystem::create_directories(folder.Posix(sub));
    setenv("HALVO_CONFIG_DIR", folder.Posix("config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.Posix("runtime").c_str(), 1);
    // One wall's plan with two tiled areas, made by the engine's test host.
    const std::string script = std::string(SOURCE_DIR) + "/testdata/zudedor/wall-with-window.txt";
    if (std::system((std::string(ZUDEDOR_HOST_PROGRAM) + " " + script + " " + folder.Posix("plans") + " > /dev/null").c_str()) != 0) {
        state.SkipWithError("the engine's test host did not make the plan");
        return;
    }
    std::string scenario = "storey 1 height 2.5\n";
    for (int i = 0; i < kWalls; ++i)
        scenario += "walls\nwall " + std::to_string(100 + i) + " 0 " + std::to_string(i) + " 4 " + std::to_string(i) + "\n";
    scenario += "start directory " + std::string(HVRENDER_FOLDER) + "\n";
    std::ofstream(folder.Posix("scenario.txt")) << scenario;
    setenv("HALVO_FAKEHOST_SCENARIO", folder.Posix("scenario.txt").c_str(), 1);
    setenv("HALVO_FAKEHOST_OUT", folder.PosixPath().c_str(), 1);

    daotest::TileCatalogueRows rows;
    rows.hersteller = {{1, "A"}};
    rows.serien = {{1, 1, "Serie"}};
    rows.tiles = {{501, 1, "weiss", Record("weiss"), 100, "W", 1, 1, 1, 1, 1},
                  {502, 1, "blau", Record("blau"), 100, "B", 1, 1, 1, 1, 1}};
    std::string error;
    std::filesystem::copy_file(std::string(ZUDEDOR_FOLDER) + "/libZudedor.so", folder.Posix("engine/libZudedor.so"));
    std::ofstream(folder.Posix("engine/fp.ini")) << "[Settings]\nDatabase=" << folder.Windows("Fliesen.mdb")
                                                 << "\nTmpTexturDir=" << folder.Windows("temp") << "\\\n";
    if (!daotest::WriteTileCatalogue(folder.Posix("Fliesen.mdb"), rows, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE server = host_common::LoadLibraryByName("HalvoHost.dll", HALVO_HOST_FOLDER, "", error);
    using Entry = HRESULT (*)();
    if (!server || reinterpret_cast<Entry>(GetProcAddress(server, "DllRegisterServer"))() != S_OK) {
        state.SkipWithError("the fake host does not register");
        return;
    }
    win::SetModuleSearchPath({folder.Posix("engine"), HVMACROUTIL_FOLDER});

    tegulon::Main main;
    if (!main.Load()) {
        state.SkipWithError("the editor does not start");
        return;
    }
    // Every wall gets the plan's two tiled areas (the plan file's element renamed to the wall),
    // and the building's image goes through a file as a building load brings it.
    using tegulon::Zudedor;
    std::string plan = FileBytes(folder.Posix("plans/plan.hfp"));
    uint32_t table = 0, element = 0;
    if (plan.size() < 14 || (std::memcpy(&table, plan.data() + 10, 4), table + 6 > plan.size()) ||
        (std::memcpy(&element, plan.data() + table + 2, 4), element + 4 > plan.size())) {
        state.SkipWithError("the test host's plan does not read");
        return;
    }
    for (int i = 0; i < kWalls; ++i) {
        const uint32_t id = static_cast<uint32_t>(100 + i);
        std::memcpy(plan.data() + element, &id, 4);  // the element record starts with its id
        std::ofstream(folder.Posix("wall.hfp"), std::ios::binary) << plan;
        tegulon::RetileElement(static_cast<int32_t>(id), tegulon::kKeyWallSide, true);
        Zudedor().fwOpenFliesenplan(folder.Windows("wall.hfp").c_str());
        Zudedor().UpdateFP(1);
    }
    const std::string image = folder.Windows("image.hfp");
    Zudedor().TransferFliesenplanInFile(image.c_str(), 0);
    const void* loaded = reinterpret_cast<const void*>(Zudedor().TransferFliesenplanInFile(image.c_str(), 1));
    if (!loaded || Zudedor().GetAnzBereicheInPlan(loaded, 100, 1) != 2) {
        state.SkipWithError("the building's plan image holds no tiled walls");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tegulon::RecreateAllPlans(loaded));
    state.counters["walls"] = kWalls;
    main.Unload();
    tegulon::UnloadZudedor();
}

BENCHMARK(RecreateAllPlans)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
