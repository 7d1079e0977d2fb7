/*
 * Checks how paths are split, normalized and translated between drive letters, volume labels,
 * network shares and the portable form. The fixture maps drive letters to temporary folders and
 * gives each a volume description, so lookups by label or share have known answers and file
 * operations land in folders the tests can inspect. Those mappings are global to the process and
 * are cleared after each test. The tests without the fixture cover pure string handling and paths
 * whose volume is not known.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/CtvPath.h"
#include "CtvStringPrinter.h"
#include "core/VolumeNames.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/WinVolume.h"

namespace {

// A CD labelled HOLIDAY in drive E:, a network share \\srv\pub on F: and a removable drive G:
// connected to a share as well, each on a temporary folder.
class FakeVolumes : public ::testing::Test {
protected:
    // Each letter needs two settings: the folder that stands behind it, and its volume as type,
    // label and share name.
    void SetUp() override
    {
        ASSERT_TRUE(win::SetDriveRoot('E', m_disc.PosixPath()));
        ASSERT_TRUE(win::SetDriveVolume('E', {DRIVE_CDROM, "HOLIDAY", ""}));
        ASSERT_TRUE(win::SetDriveRoot('F', m_share.PosixPath()));
        ASSERT_TRUE(win::SetDriveVolume('F', {DRIVE_REMOTE, "", "\\\\srv\\pub"}));
        ASSERT_TRUE(win::SetDriveRoot('G', m_stick.PosixPath()));
        ASSERT_TRUE(win::SetDriveVolume('G', {DRIVE_REMOVABLE, "STICK", "\\\\srv\\stick"}));
    }
    // Drive roots and volumes are global, so leaving them set would let later tests find E:, F:
    // and G:.
    void TearDown() override
    {
        win::ClearDriveRoots();
        win::ClearDriveVolumes();
    }

    win::TemporaryFolder m_disc;
    win::TemporaryFolder m_share;
    win::TemporaryFolder m_stick;
};

// The four parts joined in order give the path back: separators stay at the end of the volume and
// directory, and the dot stays with the extension. A bare share such as \\srv\pub is split at its
// last separator, so pub becomes the name.
TEST(VolumeNames, SplitNativePath)
{
    struct Case {
        const char* path;
        const char* volume;
        const char* dir;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {
        {"\\\\srv\\pub\\img\\a.tif", "\\\\srv\\pub\\", "img\\", "a", ".tif"},
        {"\\\\srv\\pub", "\\\\srv\\", "", "pub", ""},
        {"\\\\???\\HOLIDAY\\a.tif", "\\\\???\\HOLIDAY\\", "", "a", ".tif"},
        {"C:\\a\\b.txt", "C:\\", "a\\", "b", ".txt"},
        {"C:\\b.txt", "C:\\", "", "b", ".txt"},  // the root leaves no directory
        {"a\\b", "", "a\\", "b", ""},
    };
    for (const Case& c : cases) {
        CtvString volume, dir, name, ext;
        SplitNativePath(c.path, volume, dir, name, ext);
        EXPECT_EQ(volume, c.volume) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

// Missing separators and the dot are put in and doubled ones are dropped: directory "/a" with
// extension "tif" gives "a/n.tif", and a lone "\" after "C:\" vanishes. Only the joined string is
// compared, so a failure does not tell which part holds the separator.
TEST(VolumeNames, NormalizePathParts)
{
    struct Case {
        int syntax;
        const char* volume;
        const char* dir;
        const char* ext;
        const char* expected;  // volume + dir + name + ext
    };
    const Case cases[] = {
        {kPortableSyntax, "", "/a", "tif", "a/n.tif"},
        {kPortableSyntax, "/C:", "a/b", "", "/C:/a/b/n"},
        {kNativeSyntax, "C:", "\\a", ".txt", "C:\\a\\n.txt"},
        {kNativeSyntax, "C:\\", "\\", "", "C:\\n"},
    };
    for (const Case& c : cases) {
        CtvString volume(c.volume), dir(c.dir), name("n"), ext(c.ext);
        NormalizePathParts(c.syntax, volume, dir, name, ext);
        EXPECT_EQ(volume + dir + name + ext, c.expected) << c.dir;
    }
}

// Runs without the fixture, so no label, share or drive matches, and each function must return its
// input unchanged, the empty path included.
TEST(VolumeNames, WithoutSuchVolumesPathsStayAsTheyAre)
{
    const char* paths[] = {"\\\\???\\HOLIDAY\\img\\a.tif", "\\\\srv\\pub\\a.tif", "Z:\\tmp\\a.tif", "img\\a.tif", ""};
    for (const char* path : paths) {
        EXPECT_EQ(ResolveVolume(path), path);
        EXPECT_EQ(GetUniversalPath(path), path);
        EXPECT_EQ(GetVolumeLabelPath(path), path);
    }
}

TEST_F(FakeVolumes, LabelsLeadBackToTheirDrive)
{
    EXPECT_EQ(GetVolumeLabelPath("E:\\img\\a.tif"), "\\\\???\\HOLIDAY\\img\\a.tif");
    EXPECT_EQ(GetVolumeLabelPath("E:\\"), "\\\\???\\HOLIDAY");
    EXPECT_EQ(ResolveVolume("\\\\???\\HOLIDAY\\img\\a.tif"), "E:\\img\\a.tif");
    // Labels are matched without regard to case, and the result carries the drive letter.
    EXPECT_EQ(ResolveVolume("\\\\???\\holiday\\img\\a.tif"), "E:\\img\\a.tif");
    EXPECT_EQ(ResolveVolume("\\\\???\\WINTER\\img\\a.tif"), "\\\\???\\WINTER\\img\\a.tif");
}

TEST_F(FakeVolumes, SharesLeadBackToTheirDrive)
{
    EXPECT_EQ(GetUniversalPath("F:\\img\\a.tif"), "\\\\srv\\pub\\img\\a.tif");
    EXPECT_EQ(GetUniversalPath("F:\\"), "\\\\srv\\pub\\");
    EXPECT_EQ(ResolveVolume("\\\\srv\\pub\\img\\a.tif"), "F:\\img\\a.tif");
    EXPECT_EQ(ResolveVolume("\\\\SRV\\Pub\\img\\a.tif"), "F:\\img\\a.tif");
    EXPECT_EQ(ResolveVolume("\\\\srv\\other\\a.tif"), "\\\\srv\\other\\a.tif");

    // A removable drive is never queried: its share and label stay unknown.
    EXPECT_EQ(GetUniversalPath("G:\\a.tif"), "G:\\a.tif");
    EXPECT_EQ(GetVolumeLabelPath("G:\\a.tif"), "G:\\a.tif");
    EXPECT_EQ(ResolveVolume("\\\\srv\\stick\\a.tif"), "\\\\srv\\stick\\a.tif");
}

// Each row is checked in both directions. A share is written with its own name before the server,
// so \\srv\pub becomes /pub|srv, and a labelled disc by its label. Z: has no volume and G: is
// removable, so both keep their letter.
TEST_F(FakeVolumes, PortablePathsNameVolumesIndependentlyOfDriveLetters)
{
    struct Case {
        const char* native;
        const char* independent;
    };
    const Case cases[] = {
        {"F:\\img\\a.tif", "/pub|srv/img/a.tif"},
        {"E:\\img\\", "/HOLIDAY/img/"},
        {"Z:\\tmp\\a.tif", "/Z:/tmp/a.tif"},
        {"G:\\a.tif", "/G:/a.tif"},
    };
    for (const Case& c : cases) {
        // The second argument tells the syntax of the string: false for a native path, true for a
        // portable one.
        const CtvPath path(c.native, false);
        EXPECT_EQ(path.GetVolumeIndependentPath(), c.independent) << c.native;
        EXPECT_EQ(CtvPath(c.independent, true).GetNativePath(), c.native) << c.independent;
    }

    // The file is made directly in the folder behind E: and then looked up by label, which proves
    // that the label leads to that folder.
    std::FILE* file = std::fopen((m_disc.PosixPath() + "/a.tif").c_str(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    EXPECT_TRUE(CtvPath("/HOLIDAY/a.tif", true).Exists());

    // Neither new nor dir exists yet, so one call has to create both levels.
    EXPECT_TRUE(CreateDirectoryPath("\\\\???\\HOLIDAY\\new\\dir"));
    struct stat info;
    EXPECT_EQ(stat((m_disc.PosixPath() + "/new/dir").c_str(), &info), 0);
}

}  // namespace
