/*
 * Drives a COM server module through its life: registration in the registry, creation by class id
 * or ProgID, aggregation, locking, unloading and unregistration. Most fixture tests first run
 * DllRegisterServer through CallServer, because CoCreateInstance and CoGetClassObject find the
 * module through the keys it writes. Module lifetime depends on live objects, class objects and
 * LockServer locks, so the order of the releases is part of what is tested. Tests that
 * uninitialise COM midway initialise it again for the fixture, while the last test works outside
 * the fixture and does its own counting.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ComTestEnvironment.h"
#include "ComTestServer.h"
#include "com/CComPtr.h"
#include "com/ComObject.h"
#include "com/Dispatch.h"
#include "win/WinFile.h"

namespace {

using comtest::ComTest;

// The default value (a text) of a key, or "<missing>".
std::string DefaultText(HKEY root, const std::string& path, const char* valueName = nullptr)
{
    // A null valueName reads the key's default value. A missing key, a missing value and a text
    // too long for the buffer all come back as "<missing>", so callers cannot tell them apart.
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<missing>";
    char text[1024] = {};
    DWORD size = sizeof text;
    const LONG error = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return error == ERROR_SUCCESS ? std::string(text) : "<missing>";
}

void SetText(HKEY root, const std::string& path, const char* name, const std::string& text)
{
    // In a helper, a failed ASSERT leaves just the helper: the test is marked as failed but
    // carries on after the call.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The size counts the terminating zero, as REG_SZ data should include it.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

std::string ServerFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string program(path, length);
    // The cut is made before the last backslash, so callers add their own separator.
    return program.substr(0, program.find_last_of('\\'));
}

// GetModuleHandleA neither loads the module nor adds a reference, so asking does not alter the
// state under test.
bool ServerLoaded() { return GetModuleHandleA("ComTestServer.dll") != nullptr; }

// Relative to HKEY_CLASSES_ROOT and without a trailing backslash; the tests append subkeys such as
// "\\ProgID".
const std::string kAutomationKey = "CLSID\\" + com::GuidToString(comtest::kAutomationClass);

TEST_F(ComTest, ServerRegistersIsCreatedByClassIdAndProgIdAndUnregistersCleanly)
{
    // Entries of other programs next to the places the server writes to. They are made before the
    // dump, so the comparison at the end also proves that unregistering leaves them alone.
    SetText(HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", nullptr, "other.dll");
    SetText(HKEY_CLASSES_ROOT, ".other", nullptr, "Other.Document");
    SetText(HKEY_CURRENT_USER, "Software\\Other", "Setting", "kept");
    const std::string before = comtest::Dump(HKEY_CLASSES_ROOT) + comtest::Dump(HKEY_CURRENT_USER);

    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    const std::string module = DefaultText(HKEY_CLASSES_ROOT, kAutomationKey + "\\InprocServer32");
    EXPECT_EQ(module, ServerFolder() + "\\libComTestServer.so") << "%MODULE% is the module's Windows path";
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, kAutomationKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, "ComTest.Document\\shell\\open\\command"),
              "rundll32 " + module + ",OpenTest %1");
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, "CLSID\\" + com::GuidToString(comtest::kControlClass)), "Test control")
        << "the control's own script ran too";
    HKEY settings = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ComTest Server", 0, KEY_READ, &settings), ERROR_SUCCESS);
    // Starts at 0, so the 3 expected below must have been read from the value that registering
    // wrote.
    DWORD opened = 0;
    DWORD size = sizeof opened;
    EXPECT_EQ(RegQueryValueExA(settings, "Opened", nullptr, nullptr, reinterpret_cast<BYTE*>(&opened), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(opened, 3u);
    RegCloseKey(settings);

    CLSID clsid{};
    // The versioned name, the name without a version, and the latter in lower case: lookup ignores
    // case and all three lead to one class.
    for (const char16_t* progId : {u"ComTest.Automation.1", u"ComTest.Automation", u"comtest.automation"}) {
        ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        EXPECT_EQ(clsid, comtest::kAutomationClass);
    }
    CComPtr<IDispatch> byClassId;
    ASSERT_EQ(byClassId.CoCreateInstance(comtest::kAutomationClass), S_OK);
    CComPtr<IDispatch> byProgId;
    ASSERT_EQ(byProgId.CoCreateInstance(u"ComTest.Automation"), S_OK);
    EXPECT_NE(byClassId.p, byProgId.p) << "two objects";
    // Both objects go before the server is unregistered, and byClassId is then empty for the
    // creation at the end, which must fail.
    byClassId.Release();
    byProgId.Release();

    ASSERT_EQ(CallServer("DllUnregisterServer"), S_OK);
    // Only the key kept on purpose stays: ".comtest", with what registering wrote into it.
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, ".comtest"), "ComTest.Document");
    // This key survives unregistering by design, yet it was not there when the first dump was
    // taken, so it has to go before the dumps are compared.
    ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ".comtest"), ERROR_SUCCESS);
    EXPECT_EQ(comtest::Dump(HKEY_CLASSES_ROOT) + comtest::Dump(HKEY_CURRENT_USER), before);
    EXPECT_EQ(byClassId.CoCreateInstance(comtest::kAutomationClass), REGDB_E_CLASSNOTREG);
}

TEST_F(ComTest, RegisteringReplacesWhatAReplacedKeyHeld)
{
    // A value and a subkey that the server's own registration does not write. If registering
    // merged into the existing key instead of replacing it, both would survive.
    SetText(HKEY_CLASSES_ROOT, kAutomationKey, "Stale", "from an older version");
    SetText(HKEY_CLASSES_ROOT, kAutomationKey + "\\LocalServer32", nullptr, "old.exe");
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, kAutomationKey, "Stale"), "<missing>");
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, kAutomationKey + "\\LocalServer32"), "<missing>");
    // Shows that the key was filled again, and not merely emptied.
    EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, kAutomationKey + "\\ProgID"), "ComTest.Automation.1");
    EXPECT_EQ(CallServer("DllUnregisterServer"), S_OK);
}

TEST_F(ComTest, ClassFactoriesFollowTheAggregationRulesAndLockTheServer)
{
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(comtest::kAutomationClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // Any object serves as the outer one for the rules; aggregation itself is shown below.
    CComPtr<IUnknown> outer;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&outer)), S_OK);
    struct Case {
        bool withOuter;
        IID iid;
        bool nullResult;
        HRESULT expected;
    };
    // With an outer object, only IID_IUnknown may be asked for, since the outer object needs the
    // inner one's own IUnknown; IID_IDispatch is refused. Without one, the interface decides. A
    // null result pointer gives E_POINTER in both situations.
    const Case cases[] = {
        {true, IID_IDispatch, false, CLASS_E_NOAGGREGATION},
        {true, IID_IUnknown, false, S_OK},
        {false, IID_IDispatch, false, S_OK},
        {false, IID_IClassFactory, false, E_NOINTERFACE},
        {false, IID_IDispatch, true, E_POINTER},
        {true, IID_IUnknown, true, E_POINTER},
    };
    for (const Case& c : cases) {
        // A non-null start value that is no real object: a failing call has to overwrite it with
        // null, or the check below notices.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        const HRESULT result = factory->CreateInstance(c.withOuter ? outer.p : nullptr, c.iid,
                                                       c.nullResult ? nullptr : reinterpret_cast<void**>(&object));
        EXPECT_EQ(result, c.expected) << com::GuidToString(c.iid) << (c.withOuter ? " with outer" : "");
        // The call had nowhere to store an object, so there is nothing to check or release.
        if (c.nullResult)
            continue;
        EXPECT_EQ(object != nullptr, SUCCEEDED(result)) << "a failure hands out nothing";
        if (object)
            object->Release();
    }
    // This object came from the server too and would keep the final count above zero.
    outer.Release();

    using LockCount = LONG (*)();
    // Holds a module reference of the test's own, so that the function behind locks stays loaded
    // after the factory is gone. FreeLibrary gives it back.
    HMODULE server = LoadLibraryA("ComTestServer.dll");
    const auto locks = reinterpret_cast<LockCount>(GetProcAddress(server, "ComTestServerLocks"));
    ASSERT_NE(locks, nullptr);
    // The count with the factory alive is the baseline. LockServer is checked relative to it, so
    // what a factory itself adds does not matter here.
    const LONG withFactory = locks();
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(locks(), withFactory + 1);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(locks(), withFactory);
    factory.Release();
    EXPECT_EQ(locks(), 0) << "no object, no factory, no lock";
    FreeLibrary(server);
}

TEST_F(ComTest, UnusedServersAreUnloadedOnlyOnceNoObjectOrLockRemains)
{
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    ASSERT_FALSE(ServerLoaded()) << "registering loads the module only for the call";

    CComPtr<IDispatch> object;
    ASSERT_EQ(object.CoCreateInstance(comtest::kAutomationClass), S_OK);
    EXPECT_TRUE(ServerLoaded());
    // Called while the object lives, so the module has to stay.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ServerLoaded()) << "an object is alive";

    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(comtest::kAutomationClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(TRUE);
    // The factory and the object go while the lock stays, which leaves the lock as the one thing
    // holding the module.
    factory.Release();
    object.Release();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ServerLoaded()) << "a LockServer lock holds it";

    // The lock was taken through a factory that is already released. Undoing it through a newly
    // fetched one shows that the count belongs to the server and not to a factory pointer.
    ASSERT_EQ(CoGetClassObject(comtest::kAutomationClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(FALSE);
    factory.Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ServerLoaded()) << "nothing holds it any more";

    ASSERT_EQ(object.CoCreateInstance(comtest::kAutomationClass), S_OK) << "loaded again on demand";
    object.Release();
    // There was no CoFreeUnusedLibraries call after the release, so the unloading must come from
    // here.
    CoUninitialize();  // the thread's last uninitialisation frees what it can
    EXPECT_FALSE(ServerLoaded());
    CoInitialize(nullptr);  // for TearDown
}

// An object that aggregates the server's automation object.
struct IOuterTest : IUnknown {
    static constexpr IID kIid{0x0BFDDC31, 0xAD09, 0x444A, {0xBD, 0x58, 0xC3, 0xCA, 0xE3, 0x45, 0xE8, 0xDB}};
    virtual int Answer() = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, and
    // lifetime stays with AddRef and Release.
    ~IOuterTest() = default;
};

// Implements IOuterTest itself and passes a query for IDispatch on to the aggregated object.
// IOuterTest thereby serves as the mark of this class: the server's own object does not answer to
// it.
class Outer final : public com::ComObject<IOuterTest> {
public:
    int Answer() override { return 42; }
    ULONG References()
    {
        // Release returns the remaining count, and the AddRef before it cancels out, so the result
        // is the count before the call. A count of 2 goes to 3 and back, and 2 is returned. Adding
        // first also keeps the count from reaching zero here.
        AddRef();
        return Release();
    }
    // The inner object's own IUnknown, which does not delegate to the outer object. This reference
    // keeps the inner object alive.
    CComPtr<IUnknown> inner;

protected:
    void* QueryExtraInterface(REFIID iid) override
    {
        // Stays null for other interfaces and while inner is not set. The inner object's IDispatch
        // counts on the outer object, so the query added a reference there, which is dropped at
        // once. The pointer remains valid because inner still holds the object.
        void* found = nullptr;
        if (iid == IID_IDispatch && inner && SUCCEEDED(inner->QueryInterface(iid, &found)))
            static_cast<IUnknown*>(found)->Release();  // the caller adds the reference, to the outer object
        return found;
    }
};

TEST_F(ComTest, AnAggregatedObjectAnswersForTheOuterObject)
{
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    CComPtr<Outer> outer;
    // Attach takes the pointer over without adding a reference.
    outer.Attach(com::NewObject<Outer>());
    // An aggregated object must be asked for IID_IUnknown. The result goes straight into
    // outer->inner, where QueryExtraInterface looks for it.
    ASSERT_EQ(CoCreateInstance(comtest::kAutomationClass, static_cast<IOuterTest*>(outer.p), CLSCTX_INPROC_SERVER,
                               IID_IUnknown, reinterpret_cast<void**>(&outer->inner)),
              S_OK);
    // Taken after the aggregation, so whatever that added to the count is already in the baseline.
    const ULONG before = outer->References();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(outer->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(outer->References(), before + 1) << "the inner object's interface counts on the outer object";
    CComPtr<IOuterTest> back;
    ASSERT_EQ(dispatch.QueryInterface(&back), S_OK) << "asked through the inner object, answered by the outer";
    EXPECT_EQ(back->Answer(), 42);
    // COM identity: IID_IUnknown asked through any interface of the aggregate must give the same
    // pointer, here the outer object's.
    CComPtr<IUnknown> identity;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity.p, static_cast<IUnknown*>(static_cast<IOuterTest*>(outer.p))) << "one identity";
    identity.Release();
    back.Release();
    // dispatch points into the inner object, so it is released before inner lets that object go.
    dispatch.Release();
    outer->inner.Release();
}

TEST_F(ComTest, MissingOrBrokenServersGiveFailuresAndNoObject)
{
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    // The class ids differ just in their last eight bytes, and each stands for one way to fail.
    const CLSID missingModule{0x1, 0x2, 0x3, {1, 1, 1, 1, 1, 1, 1, 1}};
    const CLSID notALibrary{0x1, 0x2, 0x3, {2, 2, 2, 2, 2, 2, 2, 2}};
    const CLSID noEntry{0x1, 0x2, 0x3, {3, 3, 3, 3, 3, 3, 3, 3}};
    const CLSID unknown{0x1, 0x2, 0x3, {4, 4, 4, 4, 4, 4, 4, 4}};
    win::TemporaryFolder folder;
    // Written under the name libNotALibrary.so but registered below as NotALibrary.dll. The
    // expected ERROR_BAD_EXE_FORMAT, not ERROR_MOD_NOT_FOUND, shows that the loader maps the name
    // and finds the file.
    std::FILE* text = std::fopen(folder.Posix("libNotALibrary.so").c_str(), "w");
    ASSERT_NE(text, nullptr);
    std::fputs("not a library", text);
    std::fclose(text);
    SetText(HKEY_CLASSES_ROOT, "CLSID\\" + com::GuidToString(missingModule) + "\\InprocServer32", nullptr,
            "C:\\Missing\\Nothing.dll");
    SetText(HKEY_CLASSES_ROOT, "CLSID\\" + com::GuidToString(notALibrary) + "\\InprocServer32", nullptr,
            folder.Windows("NotALibrary.dll"));
    SetText(HKEY_CLASSES_ROOT, "CLSID\\" + com::GuidToString(noEntry) + "\\InprocServer32", nullptr,
            ServerFolder() + "\\libComNoEntry.so");
    SetText(HKEY_CLASSES_ROOT, "Broken.ProgId\\CLSID", nullptr, "{not a class id}");
    // A class the server module does not serve, registered to it all the same.
    SetText(HKEY_CLASSES_ROOT, "CLSID\\" + com::GuidToString(unknown) + "\\InprocServer32", nullptr,
            ServerFolder() + "\\libComTestServer.so");
    // No key is written for this one.
    const CLSID unregistered{0x1, 0x2, 0x3, {5, 5, 5, 5, 5, 5, 5, 5}};

    struct Case {
        const char* what;
        CLSID clsid;
        DWORD context;
        HRESULT expected;
    };
    // The last two rows use the class that is properly registered, so the requested context alone
    // causes the failure.
    const Case cases[] = {
        {"unknown class id", unregistered, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"class the module does not serve", unknown, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
        {"module missing", missingModule, CLSCTX_INPROC_SERVER, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
        {"module does not load", notALibrary, CLSCTX_INPROC_SERVER, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT)},
        {"no DllGetClassObject", noEntry, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
        {"out of process", comtest::kAutomationClass, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
        {"remote", comtest::kAutomationClass, CLSCTX_REMOTE_SERVER, REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        // Starts non-null, so the check for null proves that a failed creation clears the pointer.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, IID_IUnknown, reinterpret_cast<void**>(&object)),
                  c.expected)
            << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }

    // Starts with a recognisable value, so the check further down can tell whether a failed lookup
    // wrote to it.
    CLSID clsid = unknown;
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.Thing", &clsid), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CLSIDFromProgID(u"Broken.ProgId", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);
    // A backslash would make the name a path into the registry, so it is refused as malformed, not
    // looked up.
    EXPECT_EQ(CLSIDFromProgID(u"CLSID\\Something", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, unknown) << "left as it was";
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_POINTER);
    EXPECT_EQ(CoCreateInstance(comtest::kAutomationClass, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);

    // Ends the initialisation that the fixture made, so that the next creation meets a thread
    // without COM.
    CoUninitialize();
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(comtest::kAutomationClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    // Restores the initialisation for the fixture's TearDown.
    CoInitialize(nullptr);
}

// A class object of the process itself.
class LocalFactory final : public com::ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        // Counted before the creation, so failed attempts count as well.
        ++created;
        return com::CreateInstance<Outer>(nullptr, outer, iid, object);
    }
    // Nothing to hold: the code belongs to the running process and is not unloaded.
    HRESULT LockServer(BOOL) override { return S_OK; }
    int created = 0;
};

TEST_F(ComTest, ClassObjectsOfTheProcessComeFirstUntilRevoked)
{
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    CComPtr<LocalFactory> factory;
    factory.Attach(com::NewObject<LocalFactory>());
    DWORD cookie = 0;
    // Registered under the server's own class id, so both could serve it and the order of the
    // search becomes visible.
    ASSERT_EQ(CoRegisterClassObject(comtest::kAutomationClass, static_cast<IClassFactory*>(factory.p),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    CComPtr<IOuterTest> local;
    ASSERT_EQ(local.CoCreateInstance(comtest::kAutomationClass), S_OK) << "the process's own class object";
    EXPECT_EQ(factory->created, 1);
    local.Release();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    // The server's object lacks IOuterTest, so E_NOINTERFACE means that the search fell through to
    // the registered module.
    EXPECT_EQ(local.CoCreateInstance(comtest::kAutomationClass), E_NOINTERFACE) << "the server's object again";

    // REGCLS_SINGLEUSE lets the class object serve one request. The request after it reaches the
    // server again.
    ASSERT_EQ(CoRegisterClassObject(comtest::kAutomationClass, static_cast<IClassFactory*>(factory.p),
                                    CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE, &cookie),
              S_OK);
    ASSERT_EQ(local.CoCreateInstance(comtest::kAutomationClass), S_OK);
    local.Release();
    EXPECT_EQ(local.CoCreateInstance(comtest::kAutomationClass), E_NOINTERFACE) << "a single-use class object served";
    // A used-up registration still exists and has to be revoked.
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST(ComInitialisation, IsCountedPerThreadAndKeepsItsModel)
{
    // Three calls succeed here, this one, CoInitialize and OleInitialize, and S_FALSE counts as
    // success. The refused change of model adds nothing, so the three uninitialisations that
    // follow bring the count from 3 to 0.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    CoUninitialize();
    CoUninitialize();
    void* object = nullptr;
    EXPECT_EQ(CoGetClassObject(comtest::kAutomationClass, CLSCTX_ALL, nullptr, IID_IClassFactory, &object),
              CO_E_NOTINITIALIZED);
    CoUninitialize();  // one too many does no harm
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "a fresh start may choose another model";
    CoUninitialize();
}

}  // namespace
