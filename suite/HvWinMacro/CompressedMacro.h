// The compressed macro file: "CFM1", the plain size (32-bit little-endian), the deflated plain
// macro. Private to HvWinMacro.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

constexpr char kCompressedMacroMagic[4] = {'C', 'F', 'M', '1'};
constexpr size_t kCompressedMacroHeader = 8;

bool HasCompressedMacroMagic(std::string_view bytes);
// The plain bytes of a whole compressed file; nullopt for a bad header, a size above the limits,
// a stream that is corrupt, ends early, holds more or less than the size, or trails other bytes.
// With `prefixOnly` only the first bytes up to `prefixOnly` are inflated (a header probe).
std::optional<std::string> InflateMacro(std::string_view file, size_t prefixOnly = 0);
std::string DeflateMacro(std::string_view plain);
