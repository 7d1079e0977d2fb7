// A text of every key and value under a registry root, so that tests compare two states of the
// registry as texts.
#pragma once

#include <string>

#include "win/WinError.h"
#include "win/WinRegistry.h"

namespace win::testing {

// One line per key ("path") and per value ("path : name = type data"), in enumeration order.
inline void DumpRegistryKey(HKEY root, const std::string& path, std::string& out)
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
        DumpRegistryKey(root, path.empty() ? std::string(name, nameLength) : path + "\\" + std::string(name, nameLength),
                        out);
    }
    RegCloseKey(key);
}

inline std::string DumpRegistry(HKEY root)
{
    std::string out;
    DumpRegistryKey(root, "", out);
    return out;
}

}  // namespace win::testing
