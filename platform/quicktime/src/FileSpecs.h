// Where a file FSSpec record's name reaches the file system, and file system failures as results.
#pragma once

#include <string>

#include "quicktime/Files.h"

namespace quicktime_layer {

// The POSIX path of the FSSpec record's name (a Windows path); false for a name the path boundary
// cannot map.
bool PosixPathOf(const FSSpec& fileSpec, std::string& posixPath);
// The result for the errno of a failed file call on that path: fnfErr, dirNFErr when the folder
// is missing, dskFulErr, ioErr...
OSErr ResultOfErrno(int error, const std::string& posixPath);

}  // namespace quicktime_layer
