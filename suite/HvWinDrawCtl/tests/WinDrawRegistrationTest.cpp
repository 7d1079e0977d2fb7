/*
 * Checks registration of the control's library from the outside: through the registry and through
 * COM. The first test goes from an empty registry to a registered class, creates the control and
 * asks it for the interfaces a host needs. The second makes the registry unwritable and expects
 * DllRegisterServer to report failure. Both rely on the fixture for an initialised COM thread and
 * a registry of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "WinDrawFixture.h"
#include "com/Dispatch.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using windrawctl_test::RegistryTest;

// The hex digits' case differs from the fixture's class id, which does not matter because registry
// key names ignore case.
constexpr char kServerKey[] = "CLSID\\{1C0B9378-6BC6-47e6-B2CF-004DA46649B3}\\InprocServer32";

// Returns the key's default value. The two bracketed texts are distinct so that a failed
// comparison shows whether the key or its value was the trouble.
std::string RegisteredServer()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(no key)";
    char value[1024] = "";
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "(no value)";
}

// The library lies beside the test program.
std::string ExpectedServer()
{
    char program[1024];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    const std::string path(program, length);
    // Cuts at the last backslash: "C:\out\tests.exe" becomes "C:\out" and then
    // "C:\out\HvWinDrawCtl.dll".
    return path.substr(0, path.find_last_of('\\')) + "\\HvWinDrawCtl.dll";
}

TEST_F(RegistryTest, RegistrationNamesTheLibraryByItsWindowsNameAndCreatesTheControlFromIt)
{
    // The checks before registration prove that the later success comes from DllRegisterServer and
    // not from an entry left by another test.
    EXPECT_EQ(RegisteredServer(), "(no key)");
    CComPtr<IDispatch> methods;
    EXPECT_EQ(CoCreateInstance(kWinDrawControlClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&methods)),
              REGDB_E_CLASSNOTREG);

    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(RegisteredServer(), ExpectedServer());
    ASSERT_EQ(CoCreateInstance(kWinDrawControlClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&methods)),
              S_OK);
    DISPID id = 0;
    // Lower case on purpose: the lookup must find kLoadMakroFiles whatever the case of the name.
    // The string is not const because LPOLESTR points to writable characters.
    std::u16string name = u"loadmakrofiles";
    LPOLESTR names[] = {name.data()};
    EXPECT_EQ(methods->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, kLoadMakroFiles);
    CComQIPtr<IControlWindow> placement(methods.p);
    EXPECT_TRUE(placement) << "a control places its own window";
    CComQIPtr<IConnectionPointContainer> events(methods.p);
    CComPtr<IConnectionPoint> point;
    ASSERT_TRUE(events);
    EXPECT_EQ(events->FindConnectionPoint(kWinDrawControlEvents, &point), S_OK);
}

TEST_F(RegistryTest, RegistrationIntoARegistryThatCannotBeWrittenFails)
{
    // The registry's folder lies below a plain file, so no key can be written.
    win::TemporaryFolder folder;
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("file"), "not a folder"));
    // Declared after the folder and so destroyed before it.
    win::testing::ScopedEnvironment unwritable;
    unwritable.Set("HALVO_CONFIG_DIR", folder.Posix("file/registry").c_str());
    const HRESULT result = DllRegisterServer();
    EXPECT_TRUE(FAILED(result)) << std::hex << result;
}

}  // namespace
