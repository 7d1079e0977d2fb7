// Rules that every element class of the project file format applies to its attribute values:
// keyword attributes hold an int code whose keyword is written, and a real is left out when it
// does not differ from its default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CxmlFormatter;

// The keyword of `code` in a table whose entry i is the keyword of code i + 1; a code outside the
// table has the empty keyword, so it is written as an empty value.
template <std::size_t N>
constexpr std::string_view CtvmlKeywordOfCode(const std::string_view (&keywords)[N], int code)
{
    if (code < 1 || static_cast<std::size_t>(code) > N)
        return {};
    return keywords[code - 1];
}

// The code of a keyword read from a file (exact and case-sensitive), or `fallback` for any text
// the table does not hold.
template <std::size_t N>
constexpr int CtvmlCodeOfKeyword(const std::string_view (&keywords)[N], std::string_view keyword, int fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (keywords[i] == keyword)
            return static_cast<int>(i) + 1;
    }
    return fallback;
}

// True when a real must be written because it differs from its default. A NaN never differs and
// -0.0 equals 0.0, so neither puts a default value into a file.
constexpr bool CtvmlDiffersFromDefault(double value, double defaultValue)
{
    return value < defaultValue || value > defaultValue;
}

// Writes the real attribute when it differs from its default. A scale other than 0 rounds the
// written value to 1/scale; the default test is made on the value before rounding.
void CtvmlWriteRealUnlessDefault(CxmlFormatter& formatter, std::string_view name, double value, double defaultValue,
                                 uint32_t scale = 0);
