/*
 * Checks how a path passes between its native Windows form and a portable form with forward
 * slashes, and how its kind, parent, parts and creator follow from the text. Most checks run a
 * table of inputs through one call and print the input on failure, so a new case is usually a new
 * row. Where the disk matters, entries are made through the POSIX name of a temporary folder and
 * handed to the tested code by the Windows name of the same entry. The table of file kinds and the
 * default creator outlive a single test, so a change to either reaches the tests that run after
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/CtvPath.h"
#include "CtvStringPrinter.h"
#include "core/FileKinds.h"
#include "core/VolumeNames.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

const int kJpeg = MakeFourCharCode("JPEG");
const int kTiff = MakeFourCharCode("TIFF");
const int kText = MakeFourCharCode("TEXT");

// Asks the host's stat and not CtvPath, which keeps the check independent of the code under test.
// A missing entry and a plain file both give false.
bool IsFolder(const std::string& posixPath)
{
    struct stat info;
    return stat(posixPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Leaves an empty file, since "w" also truncates one that is there. The ASSERT returns from this
// helper alone: the test is marked as failed, but its caller goes on.
void MakeFile(const std::string& posixPath)
{
    std::FILE* file = std::fopen(posixPath.c_str(), "w");
    ASSERT_TRUE(file) << posixPath;
    std::fclose(file);
}

TEST(CtvPath, PortableAndNativeForms)
{
    struct Case {
        const char* native;
        const char* portable;
    };
    // Each row has to hold in both directions. A share puts its own name first and the server
    // after a bar, so a bar or a percent sign inside a name must be escaped: in a&b%|.txt, &
    // becomes %26, % becomes %25 and | becomes %40, which is not the bar's own ASCII code.
    const Case cases[] = {
        {"C:\\dir\\file.tif", "/C:/dir/file.tif"},
        {"\\\\srv\\pub\\a.tif", "/pub|srv/a.tif"},
        {"\\\\???\\HOLIDAY\\img\\a.tif", "/HOLIDAY/img/a.tif"},
        {"a&b%|.txt", "a%26b%25%40.txt"},
        {"..\\img\\a.jpg", "../img/a.jpg"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToPortablePath(c.native, false), c.portable) << c.native;
        EXPECT_EQ(ToNativePath(c.portable), c.native) << c.portable;
    }
    // The flag marks the text as a folder, which adds the closing slash that the native text
    // lacks.
    EXPECT_EQ(ToPortablePath("C:\\dir", true), "/C:/dir/");
    EXPECT_EQ(ToNativePath("/"), "");  // the root alone names no volume

    struct Absolute {
        const char* path;
        bool absolute;
    };
    // A letter and a colon are enough: c:x counts as absolute although Windows resolves it against
    // the current folder of that drive. \x names no drive and does not count.
    const Absolute absolutes[] = {{"C:", true}, {"c:x", true}, {"\\\\srv", true}, {"\\x", false}, {"C", false}, {"1:", false}};
    for (const Absolute& a : absolutes)
        EXPECT_EQ(IsNativeAbsolute(a.path), a.absolute) << a.path;
}

TEST(CtvPath, ConstructionFindsThePortableFormAndTheKind)
{
    win::TemporaryFolder folder;
    // By its name alone set.d would pass for a file with an extension. It has to exist on disk for
    // the constructor to find that it is a folder.
    ASSERT_TRUE(std::filesystem::create_directory(folder.Posix("set.d")));
    const std::string existingFolder = folder.Windows("set.d");  // an extension, no trailing separator

    struct Case {
        std::string text;
        bool portable;
        int type;
        std::string path;
        int kind;
    };
    const Case cases[] = {
        {"C:\\photos\\a.JPG", false, kCodeNone, "/C:/photos/a.JPG", kJpeg},  // extensions compare blind to case
        {"C:\\photos\\readme", false, kCodeNone, "/C:/photos/readme/", kCodeFolder},  // no extension: a folder
        {"C:\\photos\\", false, kCodeNone, "/C:/photos/", kCodeFolder},
        {".\\a.tif", false, kCodeNone, "a.tif", kTiff},
        {"./", false, kCodeNone, "./", kCodeFolder},
        {"/pub|srv/a.tif", true, kCodeNone, "/pub|srv/a.tif", kTiff},
        {"a&b%|.txt", false, kCodeNone, "a%26b%25%40.txt", kText},
        {"C:\\photos\\a.xyz", false, kCodeNone, "/C:/photos/a.xyz", kCodeNone},
        {"C:\\dir\\", false, kTiff, "/C:/dir", kTiff},  // a given type is the kind
        {existingFolder, false, kCodeNone, ToPortablePath(existingFolder, true).ToStdString(), kCodeFolder},
        {existingFolder, false, kTiff, ToPortablePath(existingFolder, false).ToStdString(), kTiff},
        {"", false, kCodeNone, "", kCodeFolder},  // the current folder, not the root
    };
    for (const Case& c : cases) {
        const CtvPath path(c.text.c_str(), c.portable, c.type);
        EXPECT_EQ(path.GetPortablePath(), c.path) << c.text;
        EXPECT_EQ(path.GetKind(), c.kind) << c.text;
    }
    const CtvPath sameByOtherOrder("C:\\a.jpg", kCodeNone, kCodeNone, false);
    EXPECT_EQ(sameByOtherOrder.GetPortablePath(), "/C:/a.jpg");
    // The parts carry no separator between "\a" and "b.tif"; the constructor has to supply it.
    const CtvPath fromParts("C:", "\\a", "b.tif", kNativeSyntax, kCodeNone, kCodeNone);
    EXPECT_EQ(fromParts.GetPortablePath(), "/C:/a/b.tif");
}

TEST(CtvPath, FileKindTable)
{
    EXPECT_EQ(FindFileKind(".JPEG"), kJpeg);
    // A kind code is made of four characters, so the three letters are filled up with a blank.
    EXPECT_EQ(FindFileKind(".png"), MakeFourCharCode("PNG "));
    EXPECT_EQ(FindFileKind(""), kCodeFolder);
    EXPECT_EQ(FindFileKind(".nope"), kCodeNone);
    // The extension is added without its dot but looked up with it. The entry stays in the table,
    // so it must be one that no other test expects to be unknown.
    AddFileKind("orbx", MakeFourCharCode("ORBX"));
    EXPECT_EQ(FindFileKind(".ORBX"), MakeFourCharCode("ORBX"));
}

TEST(CtvPath, Parents)
{
    struct Case {
        const char* path;
        const char* parent;
    };
    // Where no named part is left to drop, going up adds a level: "../" gives "../../" and ""
    // gives "../". Code that climbs in a loop must stop at a volume root, because the parent no
    // longer changes there.
    const Case cases[] = {
        {"/C:/a/b/", "/C:/a/"}, {"/C:/a/b.txt", "/C:/a/"}, {"../", "../../"}, {"", "../"},
        {"/C:/", "/C:/"},  // a volume root is its own parent
        {"a/", ""},  // the current folder
        {"ab/", ""},
        {"./", "../"},
    };
    for (const Case& c : cases) {
        const CtvPath parent = CtvPath(c.path, true).GetParent();
        EXPECT_EQ(parent.GetPortablePath(), c.parent) << c.path;
        EXPECT_TRUE(parent.IsDirectory()) << c.path;
    }
}

TEST(CtvPath, RelativeAndAbsolute)
{
    const CtvPath image("/C:/images/a.jpg", true);
    // The base is a file, so its folder /C:/proj/ is what counts: one level up, then down into
    // images. Joining the result to the same project file has to give the first path back.
    const CtvPath relative = MakeRelative(image, "/C:/proj/p.tvs");
    EXPECT_EQ(relative.GetPortablePath(), "../images/a.jpg");
    EXPECT_EQ(relative.GetKind(), kJpeg);
    EXPECT_EQ(MakeAbsolute(CtvPath("/C:/proj/p.tvs", true), relative).GetPortablePath(), "/C:/images/a.jpg");

    struct Case {
        const char* base;
        const char* rel;
        const char* absolute;
    };
    // An absolute rel such as /D:/x/ wins over the base, and a base that is a file lends its
    // folder. A base of "" or "./" adds nothing, so the result stays relative. The escape %26 has
    // to pass through untouched; encoding it again would give %2526.
    const Case cases[] = {
        {"/C:/proj/", "img/", "/C:/proj/img/"},
        {"/C:/proj/sub/", "../img/", "/C:/proj/img/"},
        {"/C:/proj/", "/D:/x/", "/D:/x/"},
        {"/C:/proj/p.tvs", "a%26b.jpg", "/C:/proj/a%26b.jpg"},
        {"", "img/", "img/"},
        {"./", "img/", "img/"},
        {"/C:/proj/", "./", "/C:/proj/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAbsolute(CtvPath(c.base, true), CtvPath(c.rel, true)).GetPortablePath(), c.absolute) << c.rel;

    EXPECT_EQ(MakeRelative(CtvPath("/C:/proj/img/", true), "/C:/proj/").GetPortablePath(), "img/");
    // No relative path leads from one volume to another, so the path comes back absolute. An empty
    // base has the same effect.
    EXPECT_EQ(MakeRelative(CtvPath("/D:/x/a.jpg", true), "/C:/proj/p.tvs").GetPortablePath(), "/D:/x/a.jpg");
    EXPECT_EQ(MakeRelative(image, "").GetPortablePath(), "/C:/images/a.jpg");
}

TEST(CtvPath, ComparisonIsOnAbsoluteNativePathsBlindToCase)
{
    EXPECT_TRUE(CtvPath("/C:/Photos/", true) == CtvPath("/c:/photos/", true));
    EXPECT_FALSE(CtvPath("/C:/Photos/", true) == CtvPath("/C:/Photo/", true));
    // A relative path is completed from the current folder of the process, so the expected text
    // can only be built at run time.
    const std::string current = win::ToWindowsPath(std::filesystem::current_path().string());
    EXPECT_TRUE(CtvPath("a.txt", true) == CtvPath(CtvString(current + "\\a.txt"), false));
    EXPECT_EQ(CtvPath("a.txt", true).GetAbsolute().GetNativePath(), current + "\\a.txt");

    EXPECT_TRUE(CtvPath("/C:/", true).IsVolumeRoot());
    EXPECT_FALSE(CtvPath("/C:/a/", true).IsVolumeRoot());
    EXPECT_TRUE(CtvPath("/C:/a/", true).IsAbsolute());
    EXPECT_TRUE(CtvPath("a/", true).IsRelative());
}

TEST(CtvPath, Parts)
{
    // The dot in the folder set%40.1 must not be taken for the start of the extension, and the two
    // escapes make the portable and native parts differ.
    const CtvPath path("/C:/photos/set%40.1/a%26b.JPG", true);
    CtvString volume, dir, name, ext;
    path.SplitParts(volume, dir, name, ext, kPortableSyntax);
    EXPECT_EQ(volume, "/C:/");
    EXPECT_EQ(dir, "photos/set%40.1/");
    EXPECT_EQ(name, "a%26b");
    EXPECT_EQ(ext, ".JPG");
    path.SplitParts(volume, dir, name, ext, kNativeSyntax);
    EXPECT_EQ(volume, "C:\\");
    EXPECT_EQ(dir, "photos\\set|.1\\");
    EXPECT_EQ(name, "a&b");
    EXPECT_EQ(path.GetVolume(kPortableSyntax), "/C:/");
    EXPECT_EQ(path.GetDirectoryPart(kNativeSyntax), "photos\\set|.1\\");
    EXPECT_EQ(path.GetFileName(), "a%26b.JPG");

    // Each setter replaces one part and keeps the others, adding the separators its argument
    // lacks. "/out" starts with a slash, yet it changes only the folder and leaves the volume at
    // D:.
    CtvPath moved = path;
    moved.SetVolume("D:", kNativeSyntax);
    EXPECT_EQ(moved.GetPortablePath(), "/D:/photos/set%40.1/a%26b.JPG");
    moved.SetDirectory("/out", kPortableSyntax);
    EXPECT_EQ(moved.GetPortablePath(), "/D:/out/a%26b.JPG");
    moved.SetFileName("b.tif");
    EXPECT_EQ(moved.GetPortablePath(), "/D:/out/b.tif");
    EXPECT_EQ(moved.GetKind(), kTiff);  // found again from the new name
}

TEST(CtvPath, CreatorDefaultsOnFilesOnly)
{
    const int creator = MakeFourCharCode("TVSN");
    // The default belongs to the class, not to one path, so the last line of the test resets it;
    // otherwise later paths would carry this creator.
    CtvPath::SetDefaultCreator(creator);
    EXPECT_EQ(CtvPath("/C:/a.jpg", true).GetCreator(), creator);
    EXPECT_EQ(CtvPath("/C:/a/", true).GetCreator(), kCodeNone);
    EXPECT_EQ(CtvPath("/C:/a.jpg", true, kCodeNone, kJpeg).GetCreator(), kJpeg);
    CtvPath::SetDefaultCreator(kCodeNone);
}

TEST(CtvPath, ExistsAndOpen)
{
    win::TemporaryFolder folder;
    MakeFile(folder.Posix("a.txt"));
    const CtvPath file(CtvString(folder.Windows("a.txt").c_str()), false);
    EXPECT_TRUE(file.Exists());
    std::FILE* stream = file.Open("rb");
    EXPECT_TRUE(stream);
    // EXPECT_TRUE does not end the test, and fclose must not be given a null stream.
    if (stream)
        std::fclose(stream);

    const CtvPath missing(CtvString(folder.Windows("b.txt").c_str()), false);
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.Open("rb"), nullptr);
    EXPECT_TRUE(CtvPath(CtvString(folder.Windows("").c_str()), false).Exists());  // a folder, trailing separator
    EXPECT_FALSE(CtvPath().Exists());
}

TEST(CtvPath, CreateDirectoryPathBuildsEveryLevel)
{
    win::TemporaryFolder folder;
    // No level exists beforehand, so one call has to make a, then b, then c. Repeating it succeeds
    // as well: a folder that is already there is no failure.
    EXPECT_TRUE(CreateDirectoryPath(CtvString(folder.Windows("a\\b\\c").c_str())));
    EXPECT_TRUE(IsFolder(folder.Posix("a/b/c")));
    EXPECT_TRUE(CreateDirectoryPath(CtvString(folder.Windows("a\\b\\c\\").c_str())));  // all there already

    MakeFile(folder.Posix("file"));
    // A file stands where the first folder is needed, so the call has to fail without creating
    // anything below it.
    EXPECT_FALSE(CreateDirectoryPath(CtvString(folder.Windows("file\\x\\y").c_str())));
    EXPECT_FALSE(IsFolder(folder.Posix("file/x")));
    MakeFile(folder.Posix("a/last"));
    EXPECT_FALSE(CreateDirectoryPath(CtvString(folder.Windows("a\\last").c_str())));  // the last level is a file
    EXPECT_FALSE(CreateDirectoryPath("\\\\srv\\pub\\x"));  // a share no drive holds
}

}  // namespace
