/*
 * Checks that win::WriteFileAtomically either replaces a file completely or leaves it as it was.
 * The tests write into a temporary folder of their own, then read the file back and count the
 * folder's entries, so a leftover temporary file shows up as a second entry. Failures come from a
 * writer that returns false, a file size limit and a missing folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testsupport/FileSizeLimit.h"
#include "testsupport/WholeFile.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"

namespace {

using test_support::ReadWholeFile;

// Counts files and subfolders directly inside the folder, without descending. The empty braces
// become the end iterator.
size_t EntriesIn(const std::string& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(AtomicFile, ReplacesTheWholeFile)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("project.tvs");
    ASSERT_TRUE(win::WriteFileAtomically(path, "old content"));
    ASSERT_TRUE(win::WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(EntriesIn(folder.PosixPath()), 1u);
}

TEST(AtomicFile, FailedWriterLeavesTheOldFile)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("project.tvs");
    ASSERT_TRUE(win::WriteFileAtomically(path, "old content"));
    const bool saved = win::WriteFileAtomically(path, [](FILE* stream) {
        // Some text goes into the stream before the failure, so the old content survives only if
        // the target was not being written directly.
        std::fputs("half of the new", stream);
        return false;  // the writer gives up part-way
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadWholeFile(path), "old content");
    EXPECT_EQ(EntriesIn(folder.PosixPath()), 1u) << "no temporary file left behind";
}

TEST(AtomicFile, FullDiskLeavesTheOldFile)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("big.bin");
    ASSERT_TRUE(win::WriteFileAtomically(path, "old content"));

    const std::string big(64 * 1024, 'x');
    bool ok = true;
    {
        // The 65536 bytes of big exceed this limit of 4096. The inner scope lifts the limit again
        // before the file is read back and checked.
        const test_support::FileSizeLimit limit(4096);
        ok = win::WriteFileAtomically(path, [&](FILE* stream) {
            std::fwrite(big.data(), 1, big.size(), stream);  // its result is ignored on purpose
            // The writer claims success, so the false result has to come from WriteFileAtomically
            // noticing the stream's error itself.
            return true;
        });
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadWholeFile(path), "old content");
    EXPECT_EQ(EntriesIn(folder.PosixPath()), 1u);
}

TEST(AtomicFile, MissingFolderFailsCleanly)
{
    win::TemporaryFolder folder;
    EXPECT_FALSE(win::WriteFileAtomically(folder.Posix("missing/x.tvs"), "data"));
}

TEST(AtomicFile, KeepsThePermissionsOfTheReplacedFile)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("settings.ini");
    ASSERT_TRUE(win::WriteFileAtomically(path, "a"));
    // 0640 differs from the 0644 or 0600 a new file commonly gets, so finding it afterwards points
    // to the replaced file's mode being carried over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(win::WriteFileAtomically(path, "b"));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
