// Files as the resource compiler reads them: whole, by POSIX path.
#pragma once

#include <string>

namespace rc {

// False when the file cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& out);

// The folder of a path, "." when the path names none.
std::string FolderOf(const std::string& path);

}  // namespace rc
