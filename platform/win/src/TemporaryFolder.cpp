/*
 * Makes a folder of its own on construction and deletes it with its contents on destruction.
 */
#include "win/TemporaryFolder.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "win/WinFile.h"
#include "win/WinPath.h"

namespace win {

TemporaryFolder::TemporaryFolder()
{
    char windowsBase[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, windowsBase);
    std::string base;
    if (length == 0 || length >= MAX_PATH || !ToPosixPath(windowsBase, base))
        base = "/tmp/";
    // mkdtemp writes the unique letters over the X's in this buffer, so pattern is the finished
    // path afterwards.
    std::string pattern = base + "suite-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Taking an error code keeps file system failures from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryFolder::WindowsPath() const { return ToWindowsPath(m_path); }

}  // namespace win
