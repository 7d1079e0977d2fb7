/*
 * Gives each test its own folders, environment, engine copy and settings, then runs the editor
 * against the test host inside the test process. SetUp prepares COM, the engine folder, the host's
 * registration and a default scenario; a test may overwrite settings or scenario before it calls
 * Start. Start creates the main form and, on success, keeps the host's test interface in m_host.
 * The input helpers all go through Raise, which needs that interface, so they work only after a
 * successful Start.
 */
#include "TegulonFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "com/ComRuntime.h"
#include "halvo_host/HalvoInterfaces.h"
#include "host_common/HostLibrary.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/ZudedorBinding.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace tegulon::testing {

namespace {

// The library is loaded just for this one call. A missing library and a missing entry point both
// come back as E_FAIL.
HRESULT CallHostServer(const char* entry)
{
    std::string error;
    HMODULE server = host_common::LoadLibraryByName("HalvoHost.dll", HALVO_HOST_FOLDER, "", error);
    if (!server)
        return E_FAIL;
    using Entry = HRESULT (*)();
    const auto function = reinterpret_cast<Entry>(GetProcAddress(server, entry));
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(server);
    return result;
}

}  // namespace

std::string SourceFile(const std::string& relative)
{
    return std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/" + relative;
}

// Writes the texture's path over bytes 16 to 275 of the record. A path of 259 characters still
// leaves one zero at the end; with 260, or a record under 276 bytes, the record is returned
// unchanged.
std::string RecordWithTexture(const std::string& name)
{
    constexpr size_t kTextureAt = 16, kTextureSize = 260;
    std::ifstream file(SourceFile("testdata/zudedor/" + name + ".rec"), std::ios::binary);
    std::string record((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string texture = win::ToWindowsPath(SourceFile("testdata/zudedor/" + name + ".bmp"));
    if (record.size() >= kTextureAt + kTextureSize && texture.size() < kTextureSize) {
        std::fill(record.begin() + kTextureAt, record.begin() + kTextureAt + kTextureSize, '\0');
        std::copy(texture.begin(), texture.end(), record.begin() + kTextureAt);
    }
    return record;
}

// The building text must end with a line break, or the directory line would run into its last
// line.
std::string ScenarioWithSuite(const std::string& building)
{
    return building + "start directory " + std::string(HVRENDER_FOLDER) + "\n";
}

TegulonTest::TegulonTest()
{
    // Settings, registry and the engine's instance locks of this test alone.
    m_environment.Set("HALVO_CONFIG_DIR", m_folder.Posix("config").c_str());
    m_environment.Set("XDG_RUNTIME_DIR", m_folder.Posix("runtime").c_str());
    m_environment.Set("HALVO_FAKEHOST_OUT", m_folder.PosixPath().c_str());
    m_environment.Set("HALVO_FAKEHOST_SCENARIO", nullptr);
    for (const char* folder : {"config", "runtime", "engine", "temp"})
        std::filesystem::create_directories(m_folder.Posix(folder));
}

TegulonTest::~TegulonTest() = default;

void TegulonTest::SetUp()
{
    // A thread already initialised gives S_FALSE, so COM left open by an earlier test fails here.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ResetProgram();
    // With a private copy, a test can delete the library or write fp.ini beside it without
    // touching the build folder.
    std::filesystem::copy_file(std::string(ZUDEDOR_FOLDER) + "/libZudedor.so", EngineFolder() + "/libZudedor.so");
    WriteEngineSettings(DefaultEngineSettings());
    RegisterHost();
    // After the registration, which searches the host's build folder.
    win::SetModuleSearchPath({EngineFolder(), HVMACROUTIL_FOLDER});
    UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 10 0 0 4 0\n"));
}

void TegulonTest::TearDown()
{
    // Interfaces go first, while the engine is still loaded and COM still initialised.
    m_host.Release();
    main.reset();
    UnloadZudedor();
    ResetProgramEnded();
    ResetProgram();
    win::SetModuleSearchPath({});
    CoUninitialize();
    std::filesystem::current_path(m_startFolder);
}

std::string TegulonTest::DefaultEngineSettings() const
{
    // The text ends inside [Settings], so a test can append further keys such as Debug=1 directly.
    return "[Settings]\nDatabase=" + m_folder.Windows("Fliesen.mdb") + "\nTmpTexturDir=" + m_folder.Windows("temp") +
           "\\\n";
}

void TegulonTest::WriteEngineSettings(const std::string& settings) { std::ofstream(EngineFolder() + "/fp.ini") << settings; }

void TegulonTest::RegisterHost() { ASSERT_EQ(CallHostServer("DllRegisterServer"), S_OK); }

void TegulonTest::UseScenario(const std::string& scenario)
{
    const std::string path = m_folder.Posix("scenario.txt");
    std::ofstream(path) << scenario;
    m_environment.Set("HALVO_FAKEHOST_SCENARIO", path.c_str());
}

bool TegulonTest::Start()
{
    main = std::make_unique<Main>();
    const bool started = main->Load();
    driver.RunUntilIdle();
    if (started && !main->Halvo.IsNothing())
        main->Halvo.Get()->QueryInterface(halvo_host::IHalvoHostTest::kIid, reinterpret_cast<void**>(&m_host));
    return started;
}

void TegulonTest::Hover(double x, double y) { Raise(halvo_host::kHowMove, {LONG{0}, x, y, LONG{1}}); }

void TegulonTest::Click(double x, double y) { Raise(halvo_host::kHowInput, {LONG{0}, x, y, 0.0, 0.0, LONG{0}, false}); }

void TegulonTest::Pick(double x, double y)
{
    Hover(x, y);
    Click(x, y);
}

void TegulonTest::PressButton(LONG button) { Raise(halvo_host::kButtonChange, {button, LONG{2}, LONG{0}, true, true, true}); }

halvo_host::IHalvoHostTest* TegulonTest::Host() { return m_host; }

void TegulonTest::Raise(DISPID id, std::initializer_list<CComVariant> arguments)
{
    ASSERT_TRUE(m_host);
    // These are plain copies that own nothing; the caller's arguments keep strings and objects
    // alive until Raise returns.
    std::vector<VARIANT> values(arguments.begin(), arguments.end());
    m_host->Raise(id, values);
    driver.RunUntilIdle();
}

}  // namespace tegulon::testing
