#include "CatalogueFixture.h"

#include "com/ComRuntime.h"
#include "dao/DBManagerConfig.h"
#include "hvexpldb/CExploreApp.h"
#include "tools/CatFixture.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace hvexpldbtest {

HRESULT CallServer(const char* module, const char* entry)
{
    HMODULE library = LoadLibraryA(module);
    if (!library)
        return E_FAIL;
    const auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry));
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(library);
    return result;
}

CatalogueTest::CatalogueTest()
{
    m_environment.Set("HALVO_CONFIG_DIR", m_config.PosixPath().c_str());
    win::SetModuleSearchPath({VQDB_FOLDER, HVSTYLES_FOLDER, CAT_TEST_MODULE_FOLDER});
}

void CatalogueTest::SetUp()
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
    ExploreApp().SetRuntimeFlags(0);
    ExploreApp().SetMyFolders(nullptr, nullptr);
}

void CatalogueTest::TearDown()
{
    m_manager.reset();
    CoUninitialize();
}

void CatalogueTest::MakeCatalogues(const std::string& description)
{
    dao::CatFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.Parse(description, error)) << error;
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    ASSERT_TRUE(fixture.Register(kCatalogueKeyText, error)) << error;
}

CDBManager& CatalogueTest::NewManager()
{
    m_manager.reset();
    m_manager = std::make_unique<CDBManager>();
    DBManagerConfig config{};
    config.languageCode = "DE";
    config.catalogueKey = kCatalogueKeyText;
    m_manager->ConfigureEngine(config);
    m_manager->SetSetupCheck([] { return 1; });
    return *m_manager;
}

int CatalogueTest::Load() { return NewManager().ReadRegisteredDatabases(0); }

std::string CatalogueTest::WindowsPath(const std::string& name) const { return win::ToWindowsPath(m_files.Posix(name)); }

}  // namespace hvexpldbtest
