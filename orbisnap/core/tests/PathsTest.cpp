/*
 * Checks the path helpers with tables of inputs and expected texts, then checks the ones that
 * touch the system: the current folder, temporary files, the program's folder and the application
 * data folder. Two notations meet here: Windows paths with backslashes, and a slash form in which
 * an absolute path starts with "/C:/". The table tests work on text alone, while the later ones
 * compare results with the real file system through POSIX paths. Tests that depend on TMPDIR or
 * XDG_DATA_HOME set the variable first and only then call the helper that reads it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "CtvStringPrinter.h"
#include "core/Paths.h"
#include "win/TemporaryFolder.h"
#include "win/testing/ScopedEnvironment.h"
#include "win/WinPath.h"

namespace {

// Sets an environment variable for the life of the object.
int FilesIn(const std::string& folder)
{
    int count = 0;
    // Counts the direct entries, folders included, without going down into them. The iterator
    // throws if the folder cannot be opened, so a wrong path fails the test instead of counting as
    // 0.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(Paths, SplitPath)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The four parts joined give the path back, so the separators stay with the directory and the
    // dot with the extension. Only the last dot counts: "b.c.txt" gives "b.c" and ".txt". In
    // "/C:/x/a.jpg" the colon is not the second character, so there is no drive and "/C:/x/" is
    // all directory.
    const Case cases[] = {
        {"C:\\a\\b.c.txt", "C:", "\\a\\", "b.c", ".txt"},
        {"name", "", "", "name", ""},
        {"\\\\server\\share\\f", "", "\\\\server\\share\\", "f", ""},
        {"/C:/x/a.jpg", "", "/C:/x/", "a", ".jpg"},
        {"C:x.y", "C:", "", "x", ".y"},
        {"a/b\\c", "", "a/b\\", "c", ""},
        {"C:\\dir\\", "C:", "\\dir\\", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // The outputs start as "junk" so that a part SplitPath leaves unset shows up, above all
        // where the expected part is empty.
        CtvString drive("junk"), dir("junk"), name("junk"), ext("junk");
        EXPECT_TRUE(SplitPath(c.path, drive, dir, name, ext));
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
    EXPECT_EQ(GetDirectory("file.txt"), "");
    EXPECT_EQ(GetDirectory("C:\\dir\\a.txt"), "C:\\dir\\");
    EXPECT_EQ(GetFileName("C:\\dir\\"), "");
    EXPECT_EQ(GetFileName("C:\\dir\\a.txt"), "a.txt");
    EXPECT_EQ(GetFileTitle("C:\\dir\\a.txt"), "a");
}

TEST(Paths, AbsolutePaths)
{
    struct Case {
        const char* path;
        bool absolute;
    };
    // A drive alone does not make a path absolute: "C:x" has no separator after the colon and
    // fails, while "\x" passes without a drive. The slash form "/C:/x" passes too.
    const Case cases[] = {
        {"C:\\x", true}, {"\\\\server\\share\\x", true}, {"/C:/x", true}, {"\\x", true},
        {"C:x", false},  {"x\\y", false},                {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(GetAbsoluteOrEmpty(c.path), c.absolute ? c.path : "") << c.path;
    }
}

TEST(Paths, SlashAndBackslashForms)
{
    struct Case {
        CtvString result;
        const char* expected;
    };
    // A drive path gains a leading slash, and a directory gets one closing slash that is not
    // doubled when already there. The flag matters for a path without a drive: true gives
    // "photos/set1/", false gives "/photos/set1/". Empty text stays empty; a lone "/" would name a
    // root.
    const Case cases[] = {
        {MakeSlashDirectory("C:\\photos\\set1", false), "/C:/photos/set1/"},
        {MakeSlashDirectory("photos\\set1", true), "photos/set1/"},
        {MakeSlashDirectory("photos\\set1", false), "/photos/set1/"},
        {MakeSlashDirectory("/C:/x/", false), "/C:/x/"},
        {MakeSlashDirectory("", false), ""},
        {MakeBackslashPath("/C:/x/a.jpg"), "C:\\x\\a.jpg"},
        {MakeBackslashPath("../a/b.jpg"), "..\\a\\b.jpg"},
        {MakeBackslashPath(""), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.expected;
}

TEST(Paths, TextHelpersIgnoreCase)
{
    EXPECT_EQ(ReplaceChar("aAbA", u'a', u'x'), "xxbx");
    // The result is a position counted from 0: "C", ":" and "\" take 0 to 2, so "Photos" starts at
    // 3.
    EXPECT_EQ(FindNoCase("C:\\Photos", "PHOTOS", 0), 3);
    EXPECT_EQ(FindNoCase("C:\\Photos", "x", 0), -1);
    EXPECT_EQ(ReplaceText("a.JPG b.jpg", ".jpg", ".tif", true), "a.tif b.tif");
    EXPECT_EQ(ReplaceText("a.JPG b.jpg", ".jpg", ".tif", false), "a.tif b.jpg");
    EXPECT_EQ(ReplaceText("aaa", "a", "aa", true), "aaaaaa");  // searches on after each replacement
    // Empty search text matches at every position, so it has to leave the text as it is rather
    // than loop.
    EXPECT_EQ(ReplaceText("abc", "", "x", true), "abc");
}

TEST(Paths, RelativeDirectories)
{
    struct Case {
        const char* target;
        const char* base;
        const char* relative;
    };
    // Whole folder names are compared, not characters: "C:\ab" and "C:\abc" share only the drive,
    // hence "../ab/". Each base folder beyond the common part costs one "../", so going from
    // C:\a\b\c to C:\a takes two. With another drive or an empty base no relative form exists, and
    // the rooted slash form comes back.
    const Case cases[] = {
        {"C:\\a\\b\\c", "C:\\a", "b/c/"},
        {"C:\\a", "C:\\a\\b\\c", "../../"},
        {"C:\\images", "C:\\proj", "../images/"},
        {"C:\\ab", "C:\\abc", "../ab/"},
        {"D:\\x", "C:\\proj", "/D:/x/"},
        {"C:\\Proj\\A", "c:\\proj", "A/"},  // compared blind to case, the target's case kept
        {"C:\\a", "C:\\a", ""},
        {"C:\\a", "", "/C:/a/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRelativeDirectory(c.target, c.base), c.relative) << c.target << " from " << c.base;
}

TEST(Paths, RelativeAndAbsoluteFilePaths)
{
    struct Case {
        const char* path;
        const char* baseFile;
        const char* relative;
    };
    const Case cases[] = {
        {"C:\\proj\\a.jpg", "C:\\proj\\p.tvs", "a.jpg"},
        {"C:\\images\\a.jpg", "C:\\proj\\p.tvs", "../images/a.jpg"},
        {"C:\\proj\\img\\a.jpg", "C:\\proj\\p.tvs", "img/a.jpg"},
        {"C:\\a.jpg", "C:\\proj\\sub\\p.tvs", "../../a.jpg"},
        {"D:\\x\\a.jpg", "C:\\proj\\p.tvs", "/D:/x/a.jpg"},
    };
    // Each row is run both ways, so the stored relative form must lead back to the same Windows
    // path. The base is a file and its name does not count: from C:\proj\sub\p.tvs only "sub" and
    // "proj" are climbed, giving "../../a.jpg".
    for (const Case& c : cases) {
        EXPECT_EQ(MakeRelativePath(c.path, c.baseFile), c.relative) << c.path;
        EXPECT_EQ(MakeAbsolutePath(c.relative, c.baseFile), c.path) << c.relative;
    }
    EXPECT_EQ(MakeAbsolutePath("/C:/x/a.jpg", ""), "C:\\x\\a.jpg");
    EXPECT_EQ(ResolveRelativeDirectory("a/", ""), "");
    EXPECT_EQ(ResolveRelativeDirectory("../../x/", "C:\\a\\b\\c\\"), "C:\\a\\x\\");
}

TEST(Paths, GetRelativePath)
{
    struct Case {
        const char* baseFile;
        const char* target;
        const char* relative;
    };
    const Case cases[] = {
        {"C:\\proj\\p.tvs", "C:\\proj\\img\\a.jpg", ".\\img\\a.jpg"},
        {"C:\\proj\\sub\\p.tvs", "C:\\proj\\img\\a.jpg", "..\\img\\a.jpg"},
        {"C:\\a\\b\\p.tvs", "C:\\a\\c\\d\\x.jpg", "..\\c\\d\\x.jpg"},
        {"C:\\p.tvs", "C:\\x\\a.jpg", ".\\x\\a.jpg"},  // an empty base list is all in common
        {"C:\\proj\\p.tvs", "C:\\other\\a.jpg", "C:\\other\\a.jpg"},  // nothing in common
        {"C:\\a\\.\\b\\..\\p.tvs", "C:\\a\\x.jpg", ".\\x.jpg"},
        {"C:\\Proj\\p.tvs", "C:\\proj\\a.jpg", "C:\\proj\\a.jpg"},  // names compare exactly
        {"C:\\proj\\p.tvs", "D:\\proj\\a.jpg", "D:\\proj\\a.jpg"},  // another drive
        {"proj\\p.tvs", "C:\\a.jpg", "C:\\a.jpg"},  // not absolute
        {"\\\\srv\\pub\\p.tvs", "\\\\other\\x\\a.jpg", "\\\\other\\x\\a.jpg"},  // another share
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRelativePath(c.baseFile, c.target), c.relative) << c.target << " from " << c.baseFile;
}

TEST(Paths, FullPathsResolveAgainstTheCurrentFolder)
{
    const std::string current = std::filesystem::current_path().string();
    CtvString full;
    ASSERT_TRUE(GetFullPath("a\\..\\b.txt", full));
    EXPECT_EQ(full, win::ToWindowsPath(current) + "\\b.txt");

    // Unusable: nothing to resolve, or too long for the system calls. Empty text and false.
    full = "junk";
    // The old "junk" must be gone after a failure, so a caller that ignores the result does not go
    // on with a stale path.
    EXPECT_FALSE(GetFullPath("", full));
    EXPECT_EQ(full, "");
    EXPECT_FALSE(GetFullPath(CtvString("C:\\") + CtvString(300, u'x'), full));
    EXPECT_EQ(full, "");
}

TEST(Paths, TemporaryFilesAreCreatedUniqueAndEmpty)
{
    // The folder is declared before the environment object, so it is destroyed after it and exists
    // for as long as TMPDIR is set here.
    win::TemporaryFolder temporary;
    win::testing::ScopedEnvironment environment;
    environment.Set("TMPDIR", temporary.PosixPath().c_str());
    EXPECT_EQ(GetTempDirectory(), temporary.WindowsPath() + "\\");

    const CtvString first = CreateTempFileName("");
    const CtvString second = CreateTempFileName("");
    EXPECT_NE(first, second);
    for (const CtvString& name : {first, second}) {
        EXPECT_EQ(GetDirectory(name), temporary.WindowsPath() + "\\");
        // The file title is "tv" and at most four more characters.
        EXPECT_EQ(GetFileTitle(name).Left(2), "tv");
        EXPECT_LE(GetFileTitle(name).GetLength(), 6);
        EXPECT_EQ(name.Right(4), ".TMP");
        std::string posix;
        // The helper answers with a Windows path, which stat cannot open, so it is mapped back
        // first.
        ASSERT_TRUE(win::ToPosixPath(name.ToStdString(), posix));
        struct stat info;
        ASSERT_EQ(stat(posix.c_str(), &info), 0) << posix;
        EXPECT_EQ(info.st_size, 0);
    }
    const CtvString inFolder = CreateTempFileName(CtvString(temporary.Windows("").c_str()));
    EXPECT_EQ(GetDirectory(inFolder), temporary.WindowsPath() + "\\");
    // The two files made with an empty folder argument and the one made with an explicit folder:
    // each call leaves exactly one file behind.
    EXPECT_EQ(FilesIn(temporary.PosixPath()), 3);
}

TEST(Paths, TemporaryFilesInAnUnusableFolderAreNotCreated)
{
    win::TemporaryFolder temporary;
    std::FILE* file = std::fopen(temporary.Posix("plain").c_str(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    // A folder that does not exist, a plain file where a folder is needed, and a drive with no
    // mapping.
    const std::string unusable[] = {temporary.Windows("missing"), temporary.Windows("plain"), "Q:\\unmapped"};
    for (const std::string& folder : unusable)
        EXPECT_EQ(CreateTempFileName(CtvString(folder)), "") << folder;
    // Only "plain" may be left: a failed call neither creates the missing folder nor leaves a
    // file.
    EXPECT_EQ(FilesIn(temporary.PosixPath()), 1);
}

TEST(Paths, ProgramAndApplicationDataFolders)
{
    const CtvString program = GetProgramDirectory();
    // The link /proc/self/exe leads to the running executable on Linux and gives a value
    // independent of the helper under test.
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(program, win::ToWindowsPath(executable) + "\\");

    win::testing::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", "/srv/data");
    // Drive Z: stands for the POSIX root. This folder comes without a closing backslash, unlike
    // the program and temporary folders.
    EXPECT_EQ(GetAppDataDirectory(), "Z:\\srv\\data");
}

}  // namespace
