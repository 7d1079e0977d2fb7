/*
 * Gives folders drive letters through win::SetDriveRoot, the home folder first and then the
 * mounted media. UserMediaFolders names the places that MapUserDrives scans, and the answer holds
 * just the letters whose mapping succeeded.
 */
#include "DriveLetters.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "win/WinPath.h"

namespace {

constexpr char kHomeDrive = 'C';
constexpr char kFirstMediaDrive = 'Y';
constexpr char kLastMediaDrive = 'D';

}  // namespace

std::vector<std::string> UserMediaFolders(const std::string& user)
{
    if (user.empty())
        return {};
    return {"/media/" + user, "/run/media/" + user};
}

std::string MapUserDrives(const std::string& home, const std::vector<std::string>& mediaFolders)
{
    std::string letters;
    if (!home.empty() && win::SetDriveRoot(kHomeDrive, home))
        letters += kHomeDrive;
    std::vector<std::string> media;
    for (const std::string& folder : mediaFolders) {
        // A folder that cannot be opened sets the error and gives an empty range, so it is passed
        // over.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_directory(error))
                media.push_back(entry.path().string());
    }
    std::sort(media.begin(), media.end());
    char drive = kFirstMediaDrive;
    for (const std::string& medium : media) {
        if (drive < kLastMediaDrive)
            break;
        // The letter moves down only on success: if the second of three media is refused, the
        // first has Y: and the third gets X:.
        if (win::SetDriveRoot(drive, medium))
            letters += drive--;
    }
    return letters;
}
