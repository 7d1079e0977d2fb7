// The folder a runner writes its results to.
#pragma once

#include <string>

namespace host_common {

// The exit code of a runner whose output folder cannot be made (sysexits' EX_CANTCREAT).
constexpr int kCannotCreateOutput = 73;

// Makes `path` and its parents when missing; its absolute form, or empty with `error` saying why.
std::string MakeOutputFolder(const std::string& path, std::string& error);

}  // namespace host_common
