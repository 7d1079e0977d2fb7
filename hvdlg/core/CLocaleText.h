// Numbers in stored and exchanged texts: always with a decimal point, whatever locale the host
// process set for its own use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hvdlg {

// printf-style formatting in the C locale.
std::string FormatCLocale(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The whole text (blanks around it allowed) as a decimal number in the C locale; none for an empty
// text, trailing characters or a value beyond double's range.
std::optional<double> ParseDoubleCLocale(std::string_view text);

}  // namespace hvdlg
