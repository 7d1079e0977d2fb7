// Decimal numbers as text in the "C" locale, whatever locale the process runs in: a point before
// the fraction, no grouping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// Blanks (spaces and tabs) around, one optional sign, then digits and nothing else. Empty when
// the text is anything else or the value does not fit 64 bits; a minus sign is refused by the
// unsigned form.
std::optional<int64_t> ParseSignedInteger(std::string_view text);
std::optional<uint64_t> ParseUnsignedInteger(std::string_view text);
// Blanks around, an optional sign, digits with an optional fraction and exponent ("1.5", "-.5",
// "2e3"); no infinities, NaNs or hexadecimal forms, and only finite values.
std::optional<double> ParseReal(std::string_view text);
// `significantDigits` significant digits, in the shortest of fixed or exponent notation ("%g").
std::string FormatReal(double value, int significantDigits);

}  // namespace win
