/*
 * Checks the translation between Windows and POSIX paths, in both directions and for input that
 * must be refused. Z: stands for the root of the file system, and SetDriveRoot ties other letters
 * to folders, which take precedence when a POSIX path lies inside them. Those settings outlast a
 * test, so tests that change them hold a DriveMappingGuard.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

// Clears the drive settings in its destructor, so they are also removed when an ASSERT leaves the
// test early.
struct DriveMappingGuard {
    ~DriveMappingGuard() { win::ClearDriveRoots(); }
};

TEST(WinPath, MapsBothWaysAtTheBoundary)
{
    DriveMappingGuard guard;
    ASSERT_TRUE(win::SetDriveRoot('C', "/srv/drive-c/"));
    struct Case {
        const char* windows;
        const char* posix;
    };
    // Each pair is checked in both directions, so the Windows side must be written as
    // ToWindowsPath writes it: backslashes and an upper-case drive letter. The root's trailing
    // slash is not doubled in the results, and UTF-8 names pass unchanged.
    const Case cases[] = {
        {"Z:\\tmp\\a.jpg", "/tmp/a.jpg"},
        {"Z:\\", "/"},
        {"C:\\Photos\\a b.jpg", "/srv/drive-c/Photos/a b.jpg"},
        {"C:\\", "/srv/drive-c/"},
        {"..\\images\\a.jpg", "../images/a.jpg"},  // relative stays relative
        {"a.jpg", "a.jpg"},
        {"Z:\\tmp\\\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80.png", "/tmp/\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80.png"},
    };
    for (const Case& c : cases) {
        std::string posix;
        EXPECT_TRUE(win::ToPosixPath(c.windows, posix)) << c.windows;
        EXPECT_EQ(posix, c.posix) << c.windows;
        EXPECT_EQ(win::ToWindowsPath(c.posix), c.windows) << c.posix;
    }
}

TEST(WinPath, AcceptsForwardSlashesAndLowerCaseDrives)
{
    std::string posix;
    ASSERT_TRUE(win::ToPosixPath("z:/tmp/x", posix));
    EXPECT_EQ(posix, "/tmp/x");
}

TEST(WinPath, PathsOutsideEveryDriveFolderAreOnZ)
{
    DriveMappingGuard guard;
    ASSERT_TRUE(win::SetDriveRoot('C', "/srv/c"));
    EXPECT_EQ(win::ToWindowsPath("/srv/cd/x"), "Z:\\srv\\cd\\x");  // not a name boundary
    EXPECT_EQ(win::ToWindowsPath("/srv/c/x"), "C:\\x");
    // The parent of a drive's folder is not inside it, so it falls back to Z:.
    EXPECT_EQ(win::ToWindowsPath("/srv"), "Z:\\srv");
}

TEST(WinPath, RefusesWhatHasNoLocalFile)
{
    DriveMappingGuard guard;
    const char* unmappable[] = {"\\\\server\\share\\a.jpg", "//server/share", "\\\\?\\C:\\a", "Q:\\a.jpg"};
    for (const char* path : unmappable) {
        // The old content shows that a refusal empties the result, so a caller cannot go on with a
        // stale path.
        std::string posix = "stale";
        std::string error;
        EXPECT_FALSE(win::ToPosixPath(path, posix, &error)) << path;
        EXPECT_TRUE(posix.empty()) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

TEST(WinPath, RejectsBadDriveSettings)
{
    DriveMappingGuard guard;
    EXPECT_FALSE(win::SetDriveRoot('Z', "/other"));  // Z: is always the root
    EXPECT_FALSE(win::SetDriveRoot('1', "/x"));
    EXPECT_FALSE(win::SetDriveRoot('D', "relative/folder"));
    // Letters count in either case: the drive set as d is read as D: and removed as D.
    EXPECT_TRUE(win::SetDriveRoot('d', "/mnt/d"));
    std::string posix;
    EXPECT_TRUE(win::ToPosixPath("D:\\x", posix));
    EXPECT_TRUE(win::SetDriveRoot('D', ""));  // removes it
    EXPECT_FALSE(win::ToPosixPath("D:\\x", posix));
}

TEST(WinPath, NonAsciiNamesOpenThroughTheMapping)
{
    win::TemporaryFolder folder;
    // The name mixes UTF-8 characters of two, three and four bytes.
    const std::string name = "\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80.txt";
    const std::string windows = folder.Windows(name);
    std::string posix;
    ASSERT_TRUE(win::ToPosixPath(windows, posix));
    EXPECT_EQ(posix, folder.Posix(name));
    // Creating the file proves that the mapped name is one the file system accepts, beyond the
    // text comparison above.
    FILE* file = std::fopen(posix.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(win::ToWindowsPath(posix), windows);
}

}  // namespace
