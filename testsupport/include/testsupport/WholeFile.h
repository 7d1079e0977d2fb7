// Files read and written whole, as tests make and check them.
#pragma once

#include <string>

namespace test_support {

// The bytes of a file; empty when there is no such file.
std::string ReadWholeFile(const std::string& posixPath);
// Makes the file hold exactly these bytes; a file that cannot be written fails the test.
void WriteWholeFile(const std::string& posixPath, const std::string& bytes);

}  // namespace test_support
