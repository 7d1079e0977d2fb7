/*
 * Reads a file into a string and finds the folder of a path.
 */
#include "ScriptFiles.h"

#include <fstream>
#include <sstream>

namespace rc {

bool ReadWholeFile(const std::string& path, std::string& out)
{
    // Binary mode keeps the bytes unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "res/a.rc" gives "res", and "a.rc" gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace rc
