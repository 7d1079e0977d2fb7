// The local files of a text/uri-list, the list of addresses that file managers drag and drop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// POSIX paths of the list's file: URIs (file:///p or file://localhost/p), percent escapes decoded,
// in the list's order. Comment lines (#), other schemes, other hosts and URIs that do not decode
// (a bad escape, an escaped zero byte, a relative path) are skipped.
std::vector<std::string> PosixPathsOfUriList(std::string_view list);

}  // namespace win
