// A local socket's name in the file system, as a test needs one among its files.
#pragma once

#include <string>

namespace test_support {

// Binds a Unix socket at `posixPath` and closes it again: the name stays, a socket that nobody
// listens on. False when none can be made there (a path too long for a socket's address).
bool MakeSocketFile(const std::string& posixPath);

}  // namespace test_support
