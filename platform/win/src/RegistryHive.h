// One registry hive in memory and its text form on disk. Private to the layer.
//
// The text form, one line each, in UTF-8:
//   ; comment
//   [Software\Maker\Program\1.0]         a key, by its path from the hive's root ("[]" is the root)
//   "Render Height"=dword:000000fa       REG_DWORD
//   "Output Directory"="C:\\"            REG_SZ (the terminating zero is implied)
//   @="text"                             the key's default (unnamed) value
//   "Mode"=expand:"%TEMP%\\x"            REG_EXPAND_SZ
//   "Filter"=hex:01,ab                   REG_BINARY
//   "Names"=hex(7):61,00,00              any other type (here REG_MULTI_SZ), or text that the quoted
//                                        form cannot carry (no terminating zero, zeros inside)
// Quoted names and texts escape '\' and '"' with a backslash and control characters as \xHH.
// Keys with values, and keys without subkeys, get a line of their own; parents are implied.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/WinTypes.h"

namespace win {

struct RegistryValue {
    std::string name;  // "" is the default value
    DWORD type = 0;
    std::vector<uint8_t> data;
};

class RegistryKey {
public:
    explicit RegistryKey(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }

    // Names compare without regard to case; subkeys enumerate in the order of their upper-case
    // names, values in the order they were first set.
    RegistryKey* FindSubkey(std::string_view name);
    RegistryKey& AddSubkey(std::string name);  // the existing one when there is one
    bool RemoveSubkey(std::string_view name);
    const std::map<std::string, std::unique_ptr<RegistryKey>>& Subkeys() const { return m_subkeys; }

    RegistryValue* FindValue(std::string_view name);
    void SetValue(std::string name, DWORD type, std::vector<uint8_t> data);
    bool RemoveValue(std::string_view name);
    const std::vector<RegistryValue>& Values() const { return m_values; }

    void Clear();

private:
    std::string m_name;
    std::map<std::string, std::unique_ptr<RegistryKey>> m_subkeys;  // by FoldCase(name)
    std::vector<RegistryValue> m_values;
};

// Fills root (emptied first) from the text form; malformed lines are skipped, the rest is kept.
void ParseHive(std::string_view text, RegistryKey& root);
std::string SerializeHive(const RegistryKey& root);

}  // namespace win
