// The line syntax of the host's text files (scenarios, tile catalogues): one statement a line,
// its words apart by blanks, a double-quoted word may hold blanks; numbers in the C locale.
// A line that does not read throws StatementFault with the reason; the reader adds the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvo_host {

struct StatementFault {
    std::string reason;
};

[[noreturn]] void Fail(const std::string& reason);

std::vector<std::string> SplitWords(const std::string& text);
// A finite number.
float ReadFloat(const std::string& word);
// A whole number above 0.
int32_t ReadId(const std::string& word);

}  // namespace halvo_host
