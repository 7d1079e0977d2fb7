// Where tests keep what they write for a person to look at (window captures, published files).
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The folder of the running test program, in the build (ctest runs the program there too), as an
// absolute path: a test program started from another working directory, the source tree among
// them, still writes its captures into the build.
std::filesystem::path OutputFolder();

// OutputFolder() / name, for the writers that take a path as text.
std::string OutputPath(const std::string& name);

}  // namespace test_support
