// What the COM tests share: a registry of their own, an initialised thread, the test server's
// entry points, and a text dump of a registry hive to compare states.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "com/ComRuntime.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/RegistryDump.h"

namespace comtest {

// A text of a registry hive, to compare states.
inline std::string Dump(HKEY root) { return win::testing::DumpRegistry(root); }

// A fresh registry folder and an initialised thread for one test.
class ComTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }

    // Calls an entry point of the test server ("DllRegisterServer", ...).
    static HRESULT CallServer(const char* entry)
    {
        HMODULE server = LoadLibraryA("ComTestServer.dll");
        if (!server)
            return E_FAIL;
        using Entry = HRESULT (*)();
        const auto function = reinterpret_cast<Entry>(GetProcAddress(server, entry));
        const HRESULT result = function ? function() : E_FAIL;
        FreeLibrary(server);
        return result;
    }

private:
    win::testing::OwnSettings m_settings;
};

}  // namespace comtest
