// Local files as file: URIs: the text/uri-list that file managers drag and drop, and the address
// by which desktop thumbnail caches know a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// POSIX paths of the list's file: URIs (file:///p or file://localhost/p), percent escapes decoded,
// in the list's order. Comment lines (#), other schemes, other hosts and URIs that do not decode
// (a bad escape, an escaped zero byte, a relative path) are skipped.
std::vector<std::string> PosixPathsOfUriList(std::string_view list);

// The POSIX path of one file: URI, by the rules of the list above; no value for any URI the list
// would skip.
std::optional<std::string> PosixPathOfFileUri(std::string_view uri);

// The file: URI of an absolute POSIX path, spelt as the desktop's libraries spell it (so that its
// digest names the same thumbnail): letters, digits, "-._~!$&'()*+,=:@" and "/" as they are, every
// other byte as an upper-case percent escape.
std::string FileUriOfPosixPath(std::string_view path);

}  // namespace win
