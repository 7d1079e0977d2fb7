/*
 * Tests the shell extension library from outside, through its exported entry points and the
 * registry it writes. The fixture loads the library by name and Call looks up an export and runs
 * it; the results are read back as registry dumps, as change notices or through the file manager's
 * own handler search. Handlers can be found only between DllRegisterServer and
 * DllUnregisterServer, so tests that look for them register first. Other tests take class objects
 * straight from DllGetClassObject, or read the resources in the module, and need no registration.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/Guid.h"
#include "hvshlext/HvShlExtClasses.h"
#include "shell/FileManager.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/WinShell.h"
#include "win/WinVersion.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/RegistryDump.h"

namespace {

using Entry = HRESULT (*)();
using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using OpenFolderEntry = void (*)(HWND, HINSTANCE, LPSTR, int);

// A registry of its own, an initialised thread, the server loaded by name for the test's
// length, and the shell's change notices heard.
class ShellServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // S_OK means that this call initialised the thread. It would be S_FALSE if COM were
        // already initialised there, so the check also catches an unbalanced CoInitializeEx from
        // before.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        m_server = LoadLibraryA("HvShlExt.dll");
        ASSERT_NE(m_server, nullptr);
        win::SetShellChangeHook([this](const win::ShellChangeNotice& notice) { notices.push_back(notice); });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is taken out before anything else ends. The
        // library goes before COM does, and m_settings, being a member, is destroyed only after
        // TearDown has returned.
        win::SetShellChangeHook({});
        FreeLibrary(m_server);
        CoUninitialize();
    }

    // Runs an export that takes no arguments, from the fixture's library unless another module is
    // given. A missing export answers E_FAIL, which differs from the S_OK and S_FALSE the tests
    // expect, so it shows up as a failure.
    HRESULT Call(const char* name, HMODULE server = nullptr)
    {
        const auto entry = reinterpret_cast<Entry>(GetProcAddress(server ? server : m_server, name));
        return entry ? entry() : E_FAIL;
    }
    std::string ModulePath(HMODULE server = nullptr)
    {
        char path[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameA(server ? server : m_server, path, sizeof path);
        return std::string(path, length);
    }
    // Both hives that registration writes to, the module's path shown as %MODULE%.
    std::string Dump()
    {
        std::string dump = "[HKEY_CLASSES_ROOT]\n" + win::testing::DumpRegistry(HKEY_CLASSES_ROOT) +
                           "[HKEY_LOCAL_MACHINE]\n" + win::testing::DumpRegistry(HKEY_LOCAL_MACHINE);
        const std::string module = ModulePath();
        // The path depends on where the library was built, and registration writes it into the
        // keys. With the marker in its place the dump can be compared with a kept text on any
        // machine.
        for (size_t at = dump.find(module); at != std::string::npos; at = dump.find(module, at))
            dump.replace(at, module.size(), "%MODULE%");
        return dump;
    }
    // A dump kept beside the tests, or what the dump is now when it differs (written to the build
    // folder, for a person to compare and, after a deliberate change, to copy over the kept one).
    void ExpectDump(const std::string& name)
    {
        const std::string now = Dump();
        const std::string kept = test_support::ReadWholeFile(std::string(REGISTRATION_DUMPS) + "/" + name);
        if (now != kept)
            test_support::WriteWholeFile(std::filesystem::current_path().string() + "/" + name, now);
        EXPECT_TRUE(now == kept) << "the registry differs from " << name << "; it is now:\n" << now;
    }
    static std::string DefaultText(HKEY root, const std::string& path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<missing>";
        // One byte is held back from the zeroed buffer, so the text ends in a zero even when the
        // stored value has none. A value longer than 1023 bytes makes the query fail and reads as
        // "<missing>".
        char text[1024] = {};
        DWORD size = sizeof text - 1;
        const LONG error = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return error == ERROR_SUCCESS ? std::string(text) : "<missing>";
    }
    static void SetText(HKEY root, const std::string& path, const char* name, const std::string& text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A null name sets the key's default value. The size counts the closing zero, as REG_SZ
        // data should: "old.exe" is written as 8 bytes.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
    }

    std::vector<win::ShellChangeNotice> notices;
    HMODULE m_server = nullptr;

private:
    win::testing::OwnSettings m_settings;
};

TEST_F(ShellServer, RegistrationWritesTheGoldenKeysAndUnregistrationLeavesTheKeptOnes)
{
    ASSERT_EQ(Call("DllRegisterServer"), S_OK);
    ExpectDump("registered.txt");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].eventId, SHCNE_ASSOCCHANGED);
    EXPECT_EQ(notices[0].flags, SHCNF_FLUSH);

    // Registering twice has to leave the same keys as registering once. The second call sends its
    // own change notice, and so does unregistration, which makes the three counted at the end.
    ASSERT_EQ(Call("DllRegisterServer"), S_OK);
    ExpectDump("registered.txt");

    ASSERT_EQ(Call("DllUnregisterServer"), S_OK);
    ExpectDump("unregistered.txt");
    EXPECT_EQ(notices.size(), 3u);
}

TEST_F(ShellServer, ReplacedKeysAreCleanedOfForeignContents)
{
    const std::string image = "CLSID\\" + com::GuidToString(CLSID_HvoImage);
    // Plants a named value, foreign subkeys and wrong default values in places that registration
    // uses. The dump expected afterwards is the one for an empty registry, so anything left over
    // would show as a difference.
    SetText(HKEY_CLASSES_ROOT, image, "Stale", "from an older version");
    SetText(HKEY_CLASSES_ROOT, image + "\\LocalServer32", nullptr, "old.exe");
    SetText(HKEY_CLASSES_ROOT, ".dir\\Shell\\open\\ddeexec", nullptr, "[open]");
    SetText(HKEY_CLASSES_ROOT, "HalvoProjekt\\DefaultIcon", nullptr, "old.ico,3");
    SetText(HKEY_CLASSES_ROOT, "3D Pellandor.Document\\CLSID", nullptr, "{00000000-0000-0000-0000-000000000001}");
    ASSERT_EQ(Call("DllRegisterServer"), S_OK);
    ExpectDump("registered.txt");
}

TEST_F(ShellServer, FolderOpenCommandQuotesAModulePathWithBlanks)
{
    win::TemporaryFolder programs;
    const std::string folder = programs.PosixPath() + "/Halvo Programme";
    std::filesystem::create_directories(folder);
    std::string module;
    ASSERT_TRUE(win::ToPosixPath(ModulePath(), module));
    // The copy gets a path with a blank in it. Loaded from there it is a module of its own that
    // registers its own path, while the fixture's library stays loaded beside it.
    std::filesystem::copy_file(module, folder + "/libHvShlExt.so");
    HMODULE copy = LoadLibraryA(win::ToWindowsPath(folder + "/libHvShlExt.so").c_str());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(Call("DllRegisterServer", copy), S_OK);
    // Without the quotes rundll32 would take the path as ending at the blank in "Halvo Programme".
    // The comma and the entry point's name have to stand outside them.
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, ".dir\\Shell\\open\\command"),
              "rundll32 \"" + win::ToWindowsPath(folder) + "\\libHvShlExt.so\",HVOOpenFolder %1");
    EXPECT_EQ(Call("DllUnregisterServer", copy), S_OK);
    FreeLibrary(copy);
}

TEST_F(ShellServer, OpenFolderOpensTheFolderOfTheSameNameBesideTheFile)
{
    win::TemporaryFolder files;
    std::filesystem::create_directories(files.PosixPath() + "/My Plans/Kitchen");
    const auto open = reinterpret_cast<OpenFolderEntry>(GetProcAddress(m_server, "HVOOpenFolder"));
    ASSERT_NE(open, nullptr);
    win::ShellRequestRecorder recorder;
    // The entry point takes a writable LPSTR, as rundll32 calls it, so each line is a string of
    // its own and not a literal. Only the folder Kitchen exists: Kitchen.dir is not written, and
    // its name without the extension leads to the folder. Windows and POSIX spellings have to give
    // the same target.
    for (std::string line : {files.Windows("My Plans\\Kitchen.dir"), files.PosixPath() + "/My Plans/Kitchen.dir"})
        open(nullptr, nullptr, line.data(), 5);
    ASSERT_EQ(recorder.requests.size(), 2u);
    for (const win::ShellOpenRequest& request : recorder.requests) {
        EXPECT_EQ(request.verb, "open");
        EXPECT_EQ(request.file, "explorer.exe");
        EXPECT_EQ(request.parameters, request.directory);
        EXPECT_EQ(request.showCommand, 5);
        EXPECT_EQ(request.target, files.PosixPath() + "/My Plans/Kitchen");
    }
}

TEST_F(ShellServer, ClassObjectsServeTheSixteenClassesAndHoldTheModule)
{
    const auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(m_server, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    // The objects are kept alive past the loop, so that the unload check further down finds the
    // module in use.
    std::vector<CComPtr<IUnknown>> objects;
    for (const ComClassEntry& entry : HvShlExtClassTable()) {
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(getClassObject(*entry.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK)
            << com::GuidToString(*entry.clsid);
        CComPtr<IUnknown> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
        objects.push_back(object);
    }
    ASSERT_EQ(objects.size(), 16u);
    // Starts as a non-null value to prove that a refusal resets it. CLSID_HvoCtxMenu has a coclass
    // in the type library but is not among the classes served.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(CLSID_HvoCtxMenu, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);

    CComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(CLSID_HvoNameTip, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    CComPtr<IUnknown> inner;
    // With an outer object COM lets a caller ask for IUnknown only, so IPersistFile is refused and
    // the same request for IUnknown succeeds.
    EXPECT_EQ(factory->CreateInstance(objects[0], IID_IPersistFile, reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(objects[0], IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    inner.Release();

    EXPECT_EQ(Call("DllCanUnloadNow"), S_FALSE) << "live objects and a class object";
    objects.clear();
    // The lock is taken before the factory is released, so it alone keeps the module in use at the
    // next check.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Release();
    EXPECT_EQ(Call("DllCanUnloadNow"), S_FALSE) << "a LockServer lock";
    // The factory is gone; its module's lock is the one left to give back.
    ASSERT_EQ(getClassObject(CLSID_HvoNameTip, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // Locks count for the module and not for the factory that took them, so a second factory can
    // give back the first one's. After that nothing holds the module and it may be unloaded.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Release();
    EXPECT_EQ(Call("DllCanUnloadNow"), S_OK);
}

TEST_F(ShellServer, FileManagerFindsEachServicesClassUntilUnregistration)
{
    win::TemporaryFolder files;
    const std::string folder = files.WindowsPath();
    using shell::HandlerService;
    struct Case {
        std::string path;
        HandlerService service;
        const CLSID* handler;  // null: none
    };
    // Apart from the folder, the paths name files that this test does not create, so the search
    // has to go by extension, and "LMO" shows that case does not matter. The folder is a real one,
    // as it has no extension to be known by. Files ending in .dir have no property sheet, and .txt
    // stands for a type without handlers.
    const std::vector<Case> cases = {
        {"C:\\a.hvo", HandlerService::Thumbnail, &CLSID_HvoImage},
        {"C:\\a.hvo", HandlerService::Icon, &CLSID_HvoIcon},
        {"C:\\a.hvo", HandlerService::InfoTip, &CLSID_HvoNameTip},
        {"C:\\a.hvo", HandlerService::PropertySheet, &CLSID_HvoPropSheet},
        {"C:\\a.LMO", HandlerService::Thumbnail, &CLSID_HvoImage},
        {"C:\\a.LMO", HandlerService::Icon, &CLSID_HvoIcon},
        {"C:\\a.LMO", HandlerService::InfoTip, &CLSID_HvoNameTip},
        {"C:\\a.LMO", HandlerService::PropertySheet, &CLSID_HvoPropSheet},
        {"C:\\a.q3d", HandlerService::Thumbnail, &CLSID_HvoImage},
        {"C:\\a.q3d", HandlerService::Icon, &CLSID_HvoIcon},
        {"C:\\a.q3d", HandlerService::InfoTip, &CLSID_HvoNameTip},
        {"C:\\a.q3d", HandlerService::PropertySheet, &CLSID_HvoPropSheet},
        {"C:\\a.hvp", HandlerService::Thumbnail, &CLSID_HvpImage},
        {"C:\\a.hvp", HandlerService::Icon, &CLSID_HvpIcon},
        {"C:\\a.hvp", HandlerService::InfoTip, &CLSID_HvpNameTip},
        {"C:\\a.hvp", HandlerService::PropertySheet, &CLSID_HvpPropSheet},
        {"C:\\a.wds", HandlerService::Thumbnail, &CLSID_WdsImage},
        {"C:\\a.wds", HandlerService::Icon, &CLSID_WdsIcon},
        {"C:\\a.wds", HandlerService::InfoTip, &CLSID_WdsNameTip},
        {"C:\\a.wds", HandlerService::PropertySheet, &CLSID_WdsPropSheet},
        {"C:\\a.dir", HandlerService::Thumbnail, &CLSID_DirImage},
        {"C:\\a.dir", HandlerService::Icon, &CLSID_DirIcon},
        {"C:\\a.dir", HandlerService::InfoTip, &CLSID_DirNameTip},
        {"C:\\a.dir", HandlerService::PropertySheet, nullptr},
        {folder, HandlerService::Thumbnail, &CLSID_FolderImage},
        {"C:\\a.txt", HandlerService::Thumbnail, nullptr},
    };
    // Turns the result into text, so that a failed check prints readable class identifiers or
    // "none".
    auto shown = [](const std::optional<CLSID>& clsid) { return clsid ? com::GuidToString(*clsid) : "none"; };
    ASSERT_EQ(Call("DllRegisterServer"), S_OK);
    for (const Case& c : cases)
        EXPECT_EQ(shown(shell::FindHandler(c.path, c.service)), c.handler ? com::GuidToString(*c.handler) : "none")
            << c.path << " " << shell::ServiceName(c.service);

    // Created through the registry and bound to the file.
    CComPtr<IExtractImage> image;
    ASSERT_EQ(shell::BindHandler("C:\\a.q3d", HandlerService::Thumbnail, IID_IExtractImage,
                                 reinterpret_cast<void**>(&image)),
              S_OK);
    image.Release();

    ASSERT_EQ(Call("DllUnregisterServer"), S_OK);
    // The same table is searched again: after unregistration each path and service has to come up
    // empty, including those that had a handler before.
    for (const Case& c : cases)
        EXPECT_EQ(shown(shell::FindHandler(c.path, c.service)), "none") << c.path << " " << shell::ServiceName(c.service);
}

TEST_F(ShellServer, CarriesItsTypeLibraryAndVersion)
{
    HRSRC found = FindResourceA(m_server, MAKEINTRESOURCEA(1), "TYPELIB");
    ASSERT_NE(found, nullptr);
    // The resource's size gives the length, so the text does not need a closing zero. Each name
    // below is searched with its line break, which keeps a longer name with the same beginning
    // from passing for it.
    const std::string library(static_cast<const char*>(LockResource(LoadResource(m_server, found))),
                              SizeofResource(m_server, found));
    for (const char* coclass : {"HvoImage", "HvoIcon", "HvoNameTip", "HvoPropSheet", "HvpImage", "HvpIcon",
                                "HvpNameTip", "HvpPropSheet", "DirImage", "DirIcon", "DirNameTip", "FolderImage",
                                "WdsImage", "WdsIcon", "WdsNameTip", "WdsPropSheet", "HvoCtxMenu"})
        EXPECT_NE(library.find("coclass " + std::string(coclass) + "\n"), std::string::npos) << coclass;
    EXPECT_NE(library.find("uuid(0A609D1D-D01F-4F98-AAAE-12A56EA389A5)"), std::string::npos);

    const std::string path = ModulePath();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    struct Text {
        const char* name;
        const char* expected;
    };
    for (const Text& t : {Text{"FileDescription", "q3d Shell Extensions"}, Text{"ProductName", "q3d Shell Extensions"},
                          Text{"InternalName", "HvShlExt"}, Text{"OriginalFilename", "HvShlExt.DLL"},
                          Text{"FileVersion", "1, 0, 0, 1"}, Text{"ProductVersion", "1, 0, 0, 1"}}) {
        void* value = nullptr;
        UINT length = 0;
        // The string table is named by language 0409 and code page 04b0, which is 1200 or Unicode.
        // VerQueryValueA returns a pointer into block, so block has to live until the text has
        // been compared.
        ASSERT_TRUE(VerQueryValueA(block.data(), (std::string("\\StringFileInfo\\040904b0\\") + t.name).c_str(), &value,
                                   &length))
            << t.name;
        EXPECT_STREQ(static_cast<const char*>(value), t.expected) << t.name;
    }
}

}  // namespace
