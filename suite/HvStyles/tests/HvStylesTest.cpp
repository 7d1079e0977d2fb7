/*
 * Tests the furniture module from outside, through its exported entry points and the interfaces it
 * hands out. The fixture gives each test a registry of its own, a search path that finds the
 * engine, and an initialised thread. CallServer loads a server, calls one entry and unloads it, so
 * what one call leaves for the next is what stands in the registry. Tests that need the engine
 * register VQDB.dll before HvStyles.dll. Whether something was undone is judged by comparing dumps
 * taken before and after.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "HvStyles/HvStyles.h"
#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "dao/CatEngine.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatHierarchy.h"
#include "dao/ICatRoot.h"
#include "testsupport/FileSizeLimit.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/RegistryDump.h"

namespace {

// The text form of kHvStylesClass, under which the registry entries are looked up. The two have to
// change together.
constexpr const char* kClassText = "{9B96D93A-78C6-4050-BEBB-262F523535D6}";

// Loads a server by name, calls one of its entry points and unloads it again.
HRESULT CallServer(const char* module, const char* entry)
{
    HMODULE library = LoadLibraryA(module);
    if (!library)
        return E_FAIL;
    const auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry));
    // A missing entry point counts as E_FAIL, like a server that does not load, so the caller's
    // assertion fails instead of the test calling a null pointer. The library is released either
    // way.
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(library);
    return result;
}

// A text value of HKEY_CLASSES_ROOT; empty when it cannot be read.
std::string ClassesText(const std::string& key, const char* name)
{
    // Zeroed first, so a shorter value stored without its terminator still ends properly. A value
    // too long for the buffer makes the query fail and gives an empty text.
    char value[1024] = {};
    DWORD size = sizeof value;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return {};
    const LONG error = RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    return error == ERROR_SUCCESS ? std::string(value) : std::string();
}

// The whole root as one text, so a comparison also notices entries left in places no test names.
std::string Registry() { return win::testing::DumpRegistry(HKEY_CLASSES_ROOT); }

// A registry of its own for each test, the catalogue's engine at hand and the thread initialised.
class HvStylesTest : public ::testing::Test {
protected:
    HvStylesTest() { win::SetModuleSearchPath({VQDB_FOLDER}); }
    // S_OK is demanded exactly: S_FALSE would mean that the thread was already initialised, for
    // example by a test that did not balance its call.
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }

private:
    // As a member it is built before the constructor's body runs and destroyed after TearDown, so
    // COM is closed while the test's registry still exists.
    win::testing::OwnSettings m_settings;
};

TEST_F(HvStylesTest, RegistrationWritesItsThreeEntriesAndUnregistrationTakesThemBack)
{
    // Into an empty registry, and into one where the engine is registered already.
    for (const bool engineFirst : {false, true}) {
        SCOPED_TRACE(engineFirst ? "engine registered first" : "empty registry");
        if (engineFirst) {
            ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
        }
        // Taken after the engine has registered, so in the second round unregistering has to
        // remove the module's entries and leave the engine's alone.
        const std::string before = Registry();

        ASSERT_EQ(CallServer("HvStyles.dll", "DllRegisterServer"), S_OK);
        const std::string server = ClassesText(std::string("CLSID\\") + kClassText + "\\InprocServer32", "");
        std::string posix;
        // The registry holds a Windows path, which stat cannot use until it is converted.
        ASSERT_TRUE(win::ToPosixPath(server, posix)) << server;
        struct stat status {};
        EXPECT_EQ(stat(posix.c_str(), &status), 0) << "the server names an existing file: " << posix;
        HMODULE module = GetModuleHandleA("HvStyles.dll");
        char own[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileNameA(module, own, sizeof own), 0u);
        EXPECT_EQ(server, own);
        // The module is entered under its class id in two lists: this one holds its display name,
        // and the one below is the engine's own list of modules.
        EXPECT_EQ(ClassesText("VQ_Explorer_Ext", kClassText), "HvStyles");
        EXPECT_EQ(ClassesText(dao::kCatModulesKey, kClassText), "HvStyles");

        ASSERT_EQ(CallServer("HvStyles.dll", "DllUnregisterServer"), S_OK);
        EXPECT_EQ(Registry(), before);
    }
}

TEST_F(HvStylesTest, TheEngineListsItAsACatalogueModule)
{
    ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallServer("HvStyles.dll", "DllRegisterServer"), S_OK);

    CComPtr<ICatExtModule> created;
    // Finds the server through its registered path, so this also proves that the entries written
    // above work.
    ASSERT_EQ(CoCreateInstance(kHvStylesClass, nullptr, CLSCTX_INPROC_SERVER, ICatExtModule::kIid,
                               reinterpret_cast<void**>(&created)),
              S_OK);
    CLSID clsid{};
    ASSERT_EQ(created->GetClassId(&clsid), S_OK);
    EXPECT_EQ(clsid, kHvStylesClass);
    EXPECT_EQ(created->GetClassId(nullptr), E_POINTER);
    EXPECT_EQ(created->SetNumber(200), S_OK);
    // Starts as null to show that the refused calls hand out no data.
    void* data = nullptr;
    LONG size = 0;
    EXPECT_EQ(created->Modify(nullptr, nullptr, &data, &size), E_NOTIMPL);
    EXPECT_EQ(created->Convert("x", 1, &data, &size), E_NOTIMPL);
    EXPECT_EQ(data, nullptr);
    // Neither a reader of objects of its own nor an extension hierarchy.
    void* other = nullptr;
    EXPECT_EQ(created->QueryInterface(dao::kCatModuleReaderIid, &other), E_NOINTERFACE);
    EXPECT_EQ(created->QueryInterface(ICatHierarchy::kIid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    CComPtr<ICatRoot> root;
    ASSERT_EQ(dao::CreateCatEngineObject(1, ICatRoot::kIid, reinterpret_cast<void**>(&root)), S_OK);
    bool listed = false;
    // The number of modules is not asked for; the first index that fails ends the loop. The
    // pointers are declared inside it, so each module is released before the next is fetched.
    for (LONG index = 0;; ++index) {
        CComPtr<IUnknown> module;
        if (FAILED(root->EnumModules(index, &module)))
            break;
        CComPtr<ICatExtModule> extension;
        // clsid still holds this very class from the check above. It may be compared only after
        // GetClassId has answered S_OK and written it anew, or another module could pass for this
        // one.
        if (SUCCEEDED(module->QueryInterface(&extension)) && extension->GetClassId(&clsid) == S_OK &&
            clsid == kHvStylesClass)
            listed = true;
    }
    EXPECT_TRUE(listed);
}

TEST_F(HvStylesTest, UnknownClassesAndInterfacesAreRefused)
{
    HMODULE module = LoadLibraryA("HvStyles.dll");
    ASSERT_NE(module, nullptr);
    const auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    // Differs from the module's id in the last byte alone, D7 instead of D6, so a comparison of
    // just part of the id would be noticed.
    constexpr CLSID kOther{0x9B96D93A, 0x78C6, 0x4050, {0xBE, 0xBB, 0x26, 0x2F, 0x52, 0x35, 0x35, 0xD7}};
    void* object = nullptr;
    EXPECT_EQ(getClassObject(kOther, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    CComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(kHvStylesClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The class is known here but the interface is not. An object made for the attempt has to be
    // gone again, or the module would not report below that it can be unloaded.
    EXPECT_EQ(factory->CreateInstance(nullptr, ICatRoot::kIid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // Has to come before FreeLibrary, because releasing the factory later would call into code
    // that is no longer loaded.
    factory.Release();
    const auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_OK) << "nothing of the module is alive";
    FreeLibrary(module);
}

// As the catalogue's set-up check validates the module: loaded by its path, registered, unloaded.
TEST_F(HvStylesTest, LoadedByItsPathItRegisters)
{
    const std::string path = win::ToWindowsPath(HVSTYLES_FILE);
    // Any success code will do here, since failures are the negative HRESULT values.
    EXPECT_GE(CallServer(path.c_str(), "DllRegisterServer"), 0);
    EXPECT_EQ(ClassesText("VQ_Explorer_Ext", kClassText), "HvStyles");
}

TEST_F(HvStylesTest, ARefusedRegistryWriteLeavesTheRegistryAsItWas)
{
    // The size of the registry file once everything is written, in a registry of its own.
    std::string hive;
    {
        // Takes the place of the fixture's registry until the block ends, so the measuring run
        // leaves nothing behind for the real one.
        const win::testing::OwnSettings sizing;
        ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
        ASSERT_EQ(CallServer("HvStyles.dll", "DllRegisterServer"), S_OK);
        struct stat status {};
        ASSERT_EQ(stat(sizing.Folder().Posix("HKEY_CLASSES_ROOT.hive").c_str(), &status), 0);
        hive = std::to_string(status.st_size);
    }
    // The engine registers while there is still room, so the limit below meets the module's writes
    // alone.
    ASSERT_EQ(CallServer("VQDB.dll", "DllRegisterServer"), S_OK);
    const std::string before = Registry();
    {
        // The last write, which makes the file its full size, fails.
        test_support::FileSizeLimit limit(std::stoull(hive) - 1);
        EXPECT_LT(CallServer("HvStyles.dll", "DllRegisterServer"), 0);
    }
    // The limit ended with its block. The entries written before the failing one must have been
    // taken back, so that the registry equals the dump and the next attempt starts clean.
    EXPECT_EQ(Registry(), before);
    EXPECT_EQ(CallServer("HvStyles.dll", "DllRegisterServer"), S_OK) << "and registers once the disk takes it";
}

}  // namespace
