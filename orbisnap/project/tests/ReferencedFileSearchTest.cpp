/*
 * Checks how the image files a saved project refers to are found again after the project, its
 * images or both have moved. Temporary folders hold empty files, and a recording handler notes the
 * candidates tried and the names reported missing, so the tests check the order of the search as
 * well as its result. Stored names use a slash form such as "/C:/proj/p.tvs", while candidates
 * come back as Windows paths. CombinePath is tested separately as pure text work, and the
 * remaining tests go through ResolveReferencedFile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProjectTestSupport.h"
#include "project/ReferencedFileSearch.h"
#include "win/WinPath.h"

namespace {

// Accepts a candidate whose file exists, and answers a missing file with `replacement`.
class RecordingCheck : public CtvCheckFileHandler {
public:
    bool TryFile(const CtvString& path) override
    {
        tried.push_back(path.ToStdString());
        return WindowsFileExists(path);
    }
    bool FileNotFound(const CtvString& name) override
    {
        missing.push_back(name.ToStdString());
        return !replacement;  // true while the file stays missing
    }

    std::vector<std::string> tried;
    std::vector<std::string> missing;
    bool replacement = false;
};

// Turns "Z:\proj\p.tvs" into "/Z:/proj/p.tvs", the form in which the tests pass the project names.
std::string ReferencedFileSearchSlashForm(std::string windowsPath)
{
    for (char& c : windowsPath)
        if (c == '\\')
            c = '/';
    return "/" + windowsPath;
}

void MakeFile(const win::TemporaryFolder& folder, const std::string& relative)
{
    std::string path = folder.PosixPath();
    size_t start = 0;
    // Creates the parents from the outside in: "new/img/a.jpg" makes "new", then "new/img". The
    // result of the call is ignored, so a folder that already exists does no harm.
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1)
        CreateDirectoryA(win::ToWindowsPath(folder.Posix(relative.substr(0, slash))).c_str(), nullptr);
    WriteWholeFile(folder.Posix(relative), "");
}

}  // namespace

TEST(CombinePath, TakesOneNameOffTheBaseForEachParentStep)
{
    struct Case {
        const char* relative;
        const char* base;
        const char* expected;
    };
    // The base must end in a backslash, as these do. A name starting with a slash and a drive
    // ignores the base, and an empty base gives the relative name back unchanged, forward slashes
    // included.
    const Case cases[] = {
        {"../Tutorial/", "Z:\\prog\\bin\\", "Z:\\prog\\Tutorial\\"},
        {"../../Tutorial/", "Z:\\prog\\bin\\", "Z:\\Tutorial\\"},
        {"img/", "Z:\\proj\\", "Z:\\proj\\img\\"},
        {"/C:/abs/", "Z:\\proj\\", "C:\\abs\\"},
        {"../x/", "", "../x/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinePath(c.relative, c.base).ToStdString(), c.expected) << c.relative << " on " << c.base;
}

// Where a project's images are found after the project, the images or both moved. The project
// was saved in "old", is read from "new"; the program lies in "prog/bin".
TEST(ResolveFilePath, FindsMovedFilesInTheOrderOfTheSearch)
{
    struct Case {
        const char* what;
        const char* storedName;  // with "<old>" standing for the old folder's slash form
        const char* file;  // where the file lies, in the temporary folder
        int step;  // the candidate that finds it, from 2
    };
    // Each file lies in one place only, so a case passes only if the earlier candidates miss.
    // "elsewhere/a.jpg" is sought under "new" and "old" with its folder, then as bare "a.jpg" in
    // "new", and is found in "old" at step 6.
    const Case cases[] = {
        {"moved with its images", "img/a.jpg", "new/img/a.jpg", 3},
        {"moved without them, relative name", "img/a.jpg", "old/img/a.jpg", 4},
        {"moved without them, absolute name", "<old>img/a.jpg", "old/img/a.jpg", 2},
        {"images collected beside the project", "img/a.jpg", "new/a.jpg", 5},
        {"images still beside the saved project", "elsewhere/a.jpg", "old/a.jpg", 6},
        {"images in the Tutorial folder", "img/a.jpg", "prog/Tutorial/a.jpg", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::TemporaryFolder folder;
        MakeFile(folder, c.file);
        const std::string old = ReferencedFileSearchSlashForm(folder.Windows("old")) + "/";
        std::string stored = c.storedName;
        // A match at position 0 means the name starts with the five-character marker. The old
        // folder already ends in a slash, so the rest is appended directly.
        if (stored.rfind("<old>", 0) == 0)
            stored = old + stored.substr(5);
        // Database and handler are new for each case, so no flag or recorded name carries over.
        CtvDatabase database(true);
        RecordingCheck check;
        ASSERT_TRUE(ResolveReferencedFile(database, check, ReferencedFileSearchSlashForm(folder.Windows("new\\p.tvs")), old + "p.tvs",
                                          stored, folder.Windows("prog\\bin\\")));
        // Step 2 exists only for an absolute name and is then the first candidate. A relative name
        // found at step 5 has had candidates 3, 4 and 5 tried, which is 5 - 2 = 3.
        const bool absolute = c.step == 2;
        // Without an absolute name the search starts at step 3.
        EXPECT_EQ(static_cast<int>(check.tried.size()), absolute ? 1 : c.step - 2);
        std::string file = c.file;
        std::replace(file.begin(), file.end(), '/', '\\');
        EXPECT_EQ(check.tried.back(), folder.Windows(file));
        EXPECT_TRUE(check.missing.empty());
        // The flag stays clear when the search itself finds the file; only a replacement given by
        // the handler sets it.
        EXPECT_FALSE(database.GetSecondFlag());
    }
}

TEST(ResolveFilePath, ProjectWrittenOnWindowsFindsItsImagesFromItsOwnFolderOrItsDrive)
{
    // Only "img" is created here, not "proj", so the parent step has to be resolved in the text of
    // the path.
    win::TemporaryFolder copied;
    MakeFile(copied, "img/a.jpg");
    CtvDatabase database(true);
    RecordingCheck check;
    // Copied with its images: the relative name from the file read.
    ASSERT_TRUE(ResolveReferencedFile(database, check, ReferencedFileSearchSlashForm(copied.Windows("proj\\p.tvs")), "/C:/proj/p.tvs",
                                      "../img/a.jpg", "Z:\\prog\\"));
    EXPECT_EQ(check.tried, std::vector<std::string>{copied.Windows("img\\a.jpg")});

    // Copied alone: the drive it was saved on, once the boundary knows it.
    win::TemporaryFolder alone;
    win::TemporaryFolder driveC;
    MakeFile(driveC, "img/a.jpg");
    RecordingCheck unknownDrive;
    EXPECT_FALSE(ResolveReferencedFile(database, unknownDrive, ReferencedFileSearchSlashForm(alone.Windows("p.tvs")), "/C:/proj/p.tvs",
                                       "../img/a.jpg", "Z:\\prog\\"));
    // The handler is asked with the bare file name, without the folders of the stored name.
    EXPECT_EQ(unknownDrive.missing, std::vector<std::string>{"a.jpg"});
    ASSERT_TRUE(win::SetDriveRoot('C', driveC.PosixPath()));
    RecordingCheck mapped;
    const bool found = ResolveReferencedFile(database, mapped, ReferencedFileSearchSlashForm(alone.Windows("p.tvs")), "/C:/proj/p.tvs",
                                             "../img/a.jpg", "Z:\\prog\\");
    // The drive roots outlive this test's objects, so they are cleared before the assertions
    // below, which leave the test at once when they fail.
    win::ClearDriveRoots();
    ASSERT_TRUE(found);
    // The first candidate is relative to the file read and misses. The second takes "../img/a.jpg"
    // from "C:\proj\", which gives "C:\img\a.jpg".
    ASSERT_EQ(mapped.tried.size(), 2u);
    EXPECT_EQ(mapped.tried[1], "C:\\img\\a.jpg");
}

TEST(ResolveFilePath, ReplacementSetsTheRelocatedFlagAndAnEmptyNameAsksNothing)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* name;
        bool replacement, result;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"img/lost.jpg", true, true, {"lost.jpg"}},
        {"img/lost.jpg", false, false, {"lost.jpg"}},
        {"", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replacement ? " replaced" : ""));
        CtvDatabase database(true);
        RecordingCheck check;
        check.replacement = c.replacement;
        EXPECT_EQ(ResolveReferencedFile(database, check, ReferencedFileSearchSlashForm(folder.Windows("p.tvs")), "/Z:/old/p.tvs", c.name,
                                        folder.Windows("prog\\")),
                  c.result);
        EXPECT_EQ(check.missing, c.missing);
        // The empty name expects a clear flag although its handler offers a replacement, because
        // the handler is never asked.
        EXPECT_EQ(database.GetSecondFlag(), c.replacement && c.result);
        if (c.missing.empty()) {
            EXPECT_TRUE(check.tried.empty());
        }
    }
}
