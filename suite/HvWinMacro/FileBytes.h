// Reading the files HvWinMacro is given, with a bound on how much is read. Private to HvWinMacro.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The first `limit` bytes of the file (all of it when shorter). With `whole`, a file longer than
// `limit` is refused. Nullopt when the file cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& posixPath, size_t limit, bool whole);
