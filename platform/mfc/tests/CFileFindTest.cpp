/*
 * Checks CFileFind against a small real folder that is built anew for each test. Files are created
 * through their POSIX paths and searched for through the Windows paths of the same folder. Each
 * search follows the same order: FindFile starts it, FindNextFile makes an entry current, and only
 * then do the getters describe one.
 */
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mfc/CFileFind.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"

namespace {

class CFileFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write("b.jpg", "12345");
        Write("a.jpg", "1");
        Write("c.txt", "");
        mkdir(folder.Posix("sub").c_str(), 0755);
        // Set after the file is written, since writing would move its time; a fixed time lets a
        // test compare exact seconds.
        utimbuf times{};
        times.actime = times.modtime = 1000000000;  // 2001-09-09 01:46:40 UTC
        utime(folder.Posix("b.jpg").c_str(), &times);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(folder.Posix(name), std::ios::binary) << bytes;
    }

    win::TemporaryFolder folder;
};

struct Entry {
    std::string name;
    bool directory, dots;
    uint64_t length;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by the argument's type and uses it in failure messages: "b.jpg 5" for a
// file, "sub/ 0" for a folder.
void PrintTo(const Entry& e, std::ostream* out) { *out << e.name << (e.directory ? "/" : "") << " " << e.length; }

TEST_F(CFileFindTest, ListsFilesAndFolderWithDotsAndStopsOnTheLastValidEntry)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((folder.WindowsPath() + "\\*.*").c_str()));
    EXPECT_EQ(finder.GetFileName(), "");  // nothing before the first FindNextFile
    std::vector<Entry> entries;
    std::vector<std::string> paths;
    BOOL more = TRUE;
    while (more) {
        // The result tells whether another entry follows, not whether this one is valid. It is
        // FALSE on the sixth and last entry, which must still be recorded before the loop ends.
        more = finder.FindNextFile();
        // A folder's length is entered as 0 without asking, so the expected list does not depend
        // on it.
        entries.push_back({std::string(finder.GetFileName()), finder.IsDirectory() != FALSE,
                           finder.IsDots() != FALSE, finder.IsDirectory() ? 0 : finder.GetLength()});
        paths.push_back(std::string(finder.GetFilePath()));
    }
    // Compared in order, so the finder must give the dots first and then the names sorted.
    const std::vector<Entry> expected{{".", true, true, 0},        {"..", true, true, 0},
                                      {"a.jpg", false, false, 1},  {"b.jpg", false, false, 5},
                                      {"c.txt", false, false, 0},  {"sub", true, false, 0}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(paths[3], folder.Windows("b.jpg"));
    EXPECT_EQ(finder.GetRoot(), (folder.WindowsPath() + "\\").c_str());
    EXPECT_EQ(finder.GetFileName(), "sub");  // the last entry stays valid
    EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(CFileFindTest, OneNameGivesItsAttributesSizeAndTime)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(folder.Windows("b.jpg").c_str()));
    EXPECT_FALSE(finder.FindNextFile());  // the only entry
    EXPECT_EQ(finder.GetFileTitle(), "b");
    EXPECT_EQ(finder.GetLength(), 5u);
    EXPECT_FALSE(finder.IsDirectory());
    EXPECT_FALSE(finder.IsDots());
    CTime written;
    ASSERT_TRUE(finder.GetLastWriteTime(written));
    EXPECT_EQ(written.GetTime(), 1000000000);

    // The same finder starts a new search, which replaces the previous one.
    ASSERT_TRUE(finder.FindFile(folder.Windows("*.jpg").c_str()));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFileName(), "a.jpg");

    // Without a wildcard the folder itself is the entry, not what it contains.
    ASSERT_TRUE(finder.FindFile(folder.Windows("sub").c_str()));
    finder.FindNextFile();
    EXPECT_TRUE(finder.IsDirectory());
    EXPECT_FALSE(finder.IsDots());
}

TEST_F(CFileFindTest, NothingFoundAnswersFalseAndEmptyEntries)
{
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(folder.Windows("missing.jpg").c_str()));
    // Checked straight after the failed search, before another call can change the thread's last
    // error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Here the folder is missing too, not just the file; the getters below must then give empty
    // answers.
    EXPECT_FALSE(finder.FindFile(folder.Windows("no folder\\*.*").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFilePath(), "");
    EXPECT_EQ(finder.GetLength(), 0u);
    FILETIME time{};
    EXPECT_FALSE(finder.GetLastWriteTime(&time));
}

}  // namespace
