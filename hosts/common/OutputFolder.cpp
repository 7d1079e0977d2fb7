/*
 * Makes the path absolute first, so the result still holds after a change of working directory.
 */
#include "host_common/OutputFolder.h"

#include <filesystem>

namespace host_common {

std::string MakeOutputFolder(const std::string& path, std::string& error)
{
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::absolute(path, failure);
    if (!failure)
        std::filesystem::create_directories(folder, failure);
    // The code decides, since create_directories also returns false for an existing folder.
    if (failure) {
        error = "cannot make " + path + ": " + failure.message();
        return {};
    }
    return folder.string();
}

}  // namespace host_common
