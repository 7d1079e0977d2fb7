/*
 * Drives the engine as a host program would and keeps what it reports. Load binds the exports,
 * Start registers the callbacks and makes the opening calls, and End makes the closing ones. The
 * callbacks carry no object pointer, so they write to one static record that every ZudedorHost
 * shares; constructing another host clears it.
 */
#include "zudedor_host/ZudedorHost.h"

#include <filesystem>
#include <fstream>

#include "win/WinModule.h"
#include "win/WinPath.h"

namespace zudedor_host {

namespace {

constexpr int32_t kEventRequest = 2006;
constexpr size_t kBufferSize = 260;

// The callbacks are plain functions, as the engine stores them: they write to one record.
HostRecord& TheRecord()
{
    static HostRecord record;
    return record;
}

void OnPosition(int32_t kind, float x, float y) { TheRecord().positions.push_back({kind, x, y}); }

int32_t OnEvent(int32_t code, int32_t a, int32_t b)
{
    HostRecord& record = TheRecord();
    record.events.push_back({code, a, b});
    if (code != kEventRequest)
        return 0;
    // The request's second argument picks the prepared answer. With answers {5: 1}, a request with
    // a = 5 returns 1 and one with a = 6 returns -1; other event codes return 0.
    const auto answer = record.answers.find(a);
    return answer == record.answers.end() ? -1 : answer->second;
}

void OnSurfaceRemoval(void**, void**, void**, void**) { ++TheRecord().surfaceRemovals; }

void OnPlanLoaded() {}

}  // namespace

std::string ZudedorBuildFolder() { return ZUDEDOR_FOLDER; }

std::string HvRenderBuildFolder() { return HVRENDER_FOLDER; }

ZudedorHost::ZudedorHost() { TheRecord() = HostRecord{}; }

ZudedorHost::~ZudedorHost()
{
    if (m_library)
        FreeLibrary(m_library);
}

bool ZudedorHost::Load(const std::string& posixFolder)
{
    std::string name = "Zudedor.dll";
    // Without a folder the bare file name is left to the module search path; with one, the full
    // path names exactly which copy to load.
    if (posixFolder.empty())
        win::SetModuleSearchPath({ZudedorBuildFolder()});
    else
        name = win::ToWindowsPath(posixFolder) + "\\" + name;
    m_library = LoadLibraryA(name.c_str());
    if (!m_library) {
        m_error = "the library " + name + " does not load";
        return false;
    }
    const std::string missing = BindZudedorExports(m_library, m_exports);
    if (!missing.empty()) {
        m_error = "the library lacks the export " + missing;
        // The library stays loaded here; the destructor frees it.
        return false;
    }
    return true;
}

bool ZudedorHost::LoadCopy(const std::string& posixFolder, const std::string& fpIni)
{
    std::error_code error;
    std::filesystem::copy_file(ZudedorBuildFolder() + "/libZudedor.so", posixFolder + "/libZudedor.so",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        m_error = "cannot copy the library: " + error.message();
        return false;
    }
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the engine loads.
    std::ofstream(posixFolder + "/fp.ini") << fpIni;
    return Load(posixFolder);
}

std::vector<intptr_t> ZudedorHost::RegisterCallbacks()
{
    return {m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnPosition), 1),
            m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnEvent), 2),
            m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnSurfaceRemoval), 3),
            m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnPlanLoaded), 4)};
}

HostRecord& ZudedorHost::Record() { return TheRecord(); }

std::vector<int64_t> ZudedorHost::Start(const std::string& halvoFolder)
{
    // A complete start gives ten results: the count, four callback flags and five calls. When the
    // count reaches 2 or more, it is the only result and nothing is registered.
    std::vector<int64_t> results{m_exports.IncrFPRefCount(1)};
    if (results.back() >= 2)
        return results;  // another editor runs
    for (intptr_t result : RegisterCallbacks())
        results.push_back(result != 0);
    char buffer[kBufferSize];
    results.push_back(m_exports.GetDatabaseName(buffer));
    results.push_back(m_exports.GetININame(buffer));
    results.push_back(m_exports.GetHelpFile(buffer));
    results.push_back(m_exports.LoadHalvoLibraries(halvoFolder.c_str()));
    results.push_back(m_exports.ShowDisconnectWnd());
    return results;
}

// A braced list is evaluated left to right, so the count drops before the cleanup runs.
std::vector<int64_t> ZudedorHost::End() { return {m_exports.IncrFPRefCount(-1), m_exports.CleanupDLL()}; }

}  // namespace zudedor_host
