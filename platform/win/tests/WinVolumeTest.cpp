/*
 * Checks the drive, volume and network name calls against two process-wide tables: one maps a
 * letter to a folder, the other describes the volume behind it. A drive may be in either table or
 * in both, and the tests cover how the answers differ. Tests that fill the tables hold a guard
 * that empties them again.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinPath.h"
#include "win/WinVolume.h"

namespace {

// Leaves the drive tables as a fresh process has them.
struct DriveTablesGuard {
    ~DriveTablesGuard()
    {
        win::ClearDriveRoots();
        win::ClearDriveVolumes();
    }
};

// Builds the string from the returned length, since the list has a NUL after each root and would
// otherwise be cut at the first.
std::string LogicalDrives()
{
    char buffer[200];
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    return std::string(buffer, length);
}

TEST(WinVolume, ByDefaultOnlyZIsAFixedDriveWithoutLabel)
{
    EXPECT_EQ(LogicalDrives(), std::string("Z:\\\0", 4));
    EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED);
    // The junk shows that an empty label is really written and not just left alone.
    char label[256] = "junk";
    ASSERT_TRUE(GetVolumeInformationA("Z:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "");
}

TEST(WinVolume, DrivesComeFromTheMappingAndTheDescriptions)
{
    DriveTablesGuard guard;
    win::TemporaryFolder disc;
    ASSERT_TRUE(win::SetDriveRoot('E', disc.PosixPath()));
    ASSERT_TRUE(win::SetDriveVolume('E', {DRIVE_CDROM, "HOLIDAY", ""}));
    ASSERT_TRUE(win::SetDriveVolume('D', {DRIVE_CDROM, "", ""}));  // a CD-ROM drive with no disc
    ASSERT_TRUE(win::SetDriveRoot('G', disc.PosixPath()));  // mapped, not described: a fixed drive

    // Four roots of three characters and a NUL make 16, in order of letter and not of definition.
    EXPECT_EQ(LogicalDrives(), std::string("D:\\\0E:\\\0G:\\\0Z:\\\0", 16));
    char small[4];
    // A buffer that is too small gets the full size, which also counts the NUL that ends the list:
    // 16 + 1.
    EXPECT_EQ(GetLogicalDriveStringsA(sizeof small, small), 17u);  // the size needed

    struct Case {
        const char* root;
        UINT type;
    };
    // Case and a missing backslash do not matter, but a folder below the root is not a drive.
    const Case cases[] = {
        {"D:\\", DRIVE_CDROM}, {"e:\\", DRIVE_CDROM}, {"E:", DRIVE_CDROM}, {"G:\\", DRIVE_FIXED},
        {"Q:\\", DRIVE_NO_ROOT_DIR}, {"E:\\img", DRIVE_NO_ROOT_DIR}, {"", DRIVE_NO_ROOT_DIR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;

    char label[256];
    ASSERT_TRUE(GetVolumeInformationA("E:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "HOLIDAY");
    // HOLIDAY needs eight bytes with its terminator, so four must fail.
    char tooSmall[4];
    EXPECT_FALSE(GetVolumeInformationA("E:\\", tooSmall, sizeof tooSmall, nullptr, nullptr, nullptr, nullptr, 0));
    // D has a description but no folder, which is how an empty drive is told from an unknown one
    // such as Q.
    EXPECT_FALSE(GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_FALSE(GetVolumeInformationA("Q:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
}

TEST(WinVolume, NetworkDrivesGiveTheirUniversalNames)
{
    DriveTablesGuard guard;
    win::TemporaryFolder share;
    ASSERT_TRUE(win::SetDriveRoot('F', share.PosixPath()));
    ASSERT_TRUE(win::SetDriveVolume('F', {DRIVE_REMOTE, "", "\\\\srv\\pub"}));
    EXPECT_EQ(GetDriveTypeA("F:\\"), DRIVE_REMOTE);

    struct Case {
        const char* local;
        const char* universal;
    };
    // The share takes the place of the drive letter and colon, and forward slashes come out as
    // backslashes.
    const Case cases[] = {
        {"F:\\img\\a.tif", "\\\\srv\\pub\\img\\a.tif"},
        {"F:\\", "\\\\srv\\pub\\"},
        {"f:/img/", "\\\\srv\\pub\\img\\"},
    };
    for (const Case& c : cases) {
        // The structure lies at the start of the buffer, hence the alignment.
        alignas(UNIVERSAL_NAME_INFOA) char buffer[1000];
        DWORD size = sizeof buffer;
        ASSERT_EQ(WNetGetUniversalNameA(c.local, UNIVERSAL_NAME_INFO_LEVEL, buffer, &size), NO_ERROR) << c.local;
        EXPECT_STREQ(reinterpret_cast<UNIVERSAL_NAME_INFOA*>(buffer)->lpUniversalName, c.universal);
    }

    char small[8];
    DWORD size = sizeof small;
    EXPECT_EQ(WNetGetUniversalNameA("F:\\a", UNIVERSAL_NAME_INFO_LEVEL, small, &size), ERROR_MORE_DATA);
    // The call writes the size it needs into size: the structure plus the 11 characters of the
    // name and their terminator.
    EXPECT_EQ(size, sizeof(UNIVERSAL_NAME_INFOA) + sizeof "\\\\srv\\pub\\a");

    char buffer[1000];
    // The failed call above changed size, so it has to be set again.
    size = sizeof buffer;
    EXPECT_EQ(WNetGetUniversalNameA("Z:\\tmp", UNIVERSAL_NAME_INFO_LEVEL, buffer, &size), ERROR_NOT_CONNECTED);
    EXPECT_EQ(WNetGetUniversalNameA("\\\\srv\\pub", UNIVERSAL_NAME_INFO_LEVEL, buffer, &size), ERROR_NOT_CONNECTED);
    EXPECT_EQ(WNetGetUniversalNameA("F:\\", REMOTE_NAME_INFO_LEVEL, buffer, &size), ERROR_INVALID_LEVEL);
}

TEST(WinVolume, SetErrorModeReturnsThePreviousMode)
{
    // The mode belongs to the whole process; the second call both checks the first and restores
    // what was there.
    const UINT original = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(original), SEM_FAILCRITICALERRORS);
}

}  // namespace
