// The drive letters the program maps at start-up: the home folder and the user's media.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DriveLetters.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinPath.h"

namespace {

// Letters follow the order of the folders given, then the names within each: CARD gets Y, STICK
// gets X, and PHONE in the second folder gets W. The folder "none" does not exist and uses up no
// letter.
TEST(DriveLetters, HomeIsCAndEachMediumTakesALetterFromYDown)
{
    win::TemporaryFolder home, root;
    const std::string media = root.Posix("media/ann"), runMedia = root.Posix("run/media/ann");
    std::filesystem::create_directories(media + "/CARD/DCIM");
    std::filesystem::create_directories(media + "/STICK");
    std::filesystem::create_directories(runMedia + "/PHONE");
    win::ClearDriveRoots();
    EXPECT_EQ(MapUserDrives(home.PosixPath(), {media, runMedia, root.Posix("none")}), "CYXW");
    struct Case {
        const char* path;
        std::string folder;
    };
    const Case cases[] = {
        {"C:\\", home.PosixPath()},
        {"Y:\\", media + "/CARD"},
        {"X:\\", media + "/STICK"},
        {"W:\\", runMedia + "/PHONE"},
    };
    for (const Case& c : cases) {
        std::string posix;
        ASSERT_TRUE(win::ToPosixPath(c.path, posix)) << c.path;
        // Appending an empty name gives the expected folder a trailing slash, as the root of a
        // drive has; without it the two paths would compare unequal.
        EXPECT_EQ(std::filesystem::path(posix).lexically_normal(), (std::filesystem::path(c.folder) / "").lexically_normal())
            << c.path;
    }
    // So the search for a camera card finds this one.
    EXPECT_NE(::GetFileAttributesA("Y:\\DCIM\\"), INVALID_FILE_ATTRIBUTES);
    // STICK has no DCIM folder, which shows that the lookup on Y does not succeed for just any
    // drive.
    EXPECT_EQ(::GetFileAttributesA("X:\\DCIM\\"), INVALID_FILE_ATTRIBUTES);
    win::ClearDriveRoots();
}

TEST(DriveLetters, TheUsersMediaFolders)
{
    EXPECT_EQ(UserMediaFolders("ann"), (std::vector<std::string>{"/media/ann", "/run/media/ann"}));
    // Without a user name the paths would shrink to the shared parent folders, whose entries are
    // users rather than media.
    EXPECT_TRUE(UserMediaFolders("").empty());
}

}  // namespace
