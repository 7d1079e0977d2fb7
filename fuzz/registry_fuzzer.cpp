// Registry hives, read through the registry functions: every key and value of the user's hive.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "win/WinError.h"
#include "win/WinRegistry.h"

namespace {

// Stores the input as the current user's hive in the work folder, then walks it depth first from
// the root, reading a key's values before its subkeys. The root has depth 0, so a key eight levels
// down still has its values read, but its subkeys are not opened.
constexpr int kDeepestWalk = 8;

void Walk(HKEY key, int depth)
{
    char name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites the length with that of the name found, so the full buffer size is
        // set again each turn.
        DWORD nameLength = sizeof name;
        std::vector<BYTE> value(1024);
        DWORD valueBytes = DWORD(value.size());
        DWORD type = 0;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, value.data(), &valueBytes) != ERROR_SUCCESS)
            break;
    }
    if (depth >= kDeepestWalk)
        return;
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            Walk(child, depth + 1);
            RegCloseKey(child);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The hives of this run, never the user's.
    static const bool pointed = setenv("HALVO_CONFIG_DIR", fuzz::WorkFolder().c_str(), 1) == 0;
    // The static initialiser runs once per process, ahead of the first registry call.
    fuzz::Require(pointed, "the configuration folder cannot be set");
    fuzz::WriteInput(data, size, "HKEY_CURRENT_USER.hive");
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &root) == ERROR_SUCCESS) {
        Walk(root, 0);
        RegCloseKey(root);
    }
    return 0;
}
