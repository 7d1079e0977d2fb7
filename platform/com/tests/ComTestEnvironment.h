// What the COM tests share: a registry of their own, an initialised thread, the test server's
// entry points, and a text dump of a registry hive to compare states.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "com/ComRuntime.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/testing/ScopedEnvironment.h"

namespace comtest {

// Every key and value under `root`, one per line in enumeration order ("path" for a key,
// "path : name = type data" for a value), so that two states of the registry compare as texts.
inline void DumpKey(HKEY root, const std::string& path, std::string& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.empty() ? nullptr : path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    if (!path.empty())
        out += path + "\n";
    for (DWORD i = 0;; ++i) {
        char name[1024];
        DWORD nameLength = sizeof name;
        BYTE data[1024];
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        std::string shown = type == REG_DWORD ? std::to_string(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24)
                                              : std::string(reinterpret_cast<char*>(data), dataLength);
        if (type == REG_SZ && !shown.empty() && shown.back() == '\0')
            shown.pop_back();
        out += path + " : " + std::string(name, nameLength) + " = " + std::to_string(type) + " " + shown + "\n";
    }
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        DumpKey(root, path.empty() ? std::string(name, nameLength) : path + "\\" + std::string(name, nameLength), out);
    }
    RegCloseKey(key);
}

inline std::string Dump(HKEY root)
{
    std::string out;
    DumpKey(root, "", out);
    return out;
}

// A fresh registry folder and an initialised thread for one test.
class ComTest : public ::testing::Test {
protected:
    ComTest() { m_environment.Set("HALVO_CONFIG_DIR", m_config.PosixPath().c_str()); }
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
    win::TemporaryFolder m_config;
    win::testing::ScopedEnvironment m_environment;
};

}  // namespace comtest
