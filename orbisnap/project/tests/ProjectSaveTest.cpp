/*
 * Saves a realistic project and an empty database with SaveTVML and checks the result on disk, as
 * raw bytes or as CtvmlParser reads it back. The save is given a Windows path, while direct reads
 * use the Posix path of the same file. Where the scene's share matters, a RecordingSceneExchange
 * is attached before the save, and its lists then show which steps ran, in what order and with
 * what arguments. The failure tests check that a false result leaves the folder's names, and an
 * earlier file's content where there was one, as they were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "project/CtvmlDocument.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlShot.h"
#include "ProjectTestSupport.h"
#include "testsupport/FileSizeLimit.h"

namespace {

// Gives the form the root's path attribute has in the file: C:\t\a.tvs becomes /C:/t/a.tvs.
std::string SlashForm(std::string windowsPath)
{
    for (char& c : windowsPath)
        if (c == '\\')
            c = '/';
    return "/" + windowsPath;
}

// The tags of the root's children with runs of one tag written once.
std::vector<std::string> ChildKinds(const CxmlElement& root)
{
    // Only neighbours are merged, so L L RSYS L gives L, RSYS, L: a tag that turns up again out of
    // its group shows as an extra entry.
    std::vector<std::string> kinds;
    for (int i = 0; i < root.GetChildCount(); ++i)
        if (kinds.empty() || kinds.back() != root.GetChild(i)->GetTag())
            kinds.push_back(root.GetChild(i)->GetTag());
    return kinds;
}

// The saved file as the reader gives it back.
std::unique_ptr<CtvmlDocument> ReadSaved(const std::string& path)
{
    auto document = std::make_unique<CtvmlDocument>();
    CtvmlParser parser;
    // EXPECT is used because gtest's ASSERT macros work only in functions returning void.
    EXPECT_TRUE(parser.ParseFile(path, *document));
    EXPECT_TRUE(document->GetProject());
    return document;
}

}  // namespace

TEST(ProjectSave, RealisticProjectIsWellFormedWithItsChildrenInDocumentOrder)
{
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    RecordingSceneExchange scene;
    project.database.SetSceneExchange(&scene);
    const std::string path = folder.Windows("house.tvs");
    // The flags value -1 has all bits set, so no part is left out.
    ASSERT_TRUE(project.database.SaveTVML(path, 2, -1, true));
    EXPECT_TRUE(XmllintAccepts(folder.Posix("house.tvs")));

    const auto document = ReadSaved(path);
    const CtvmlProject& root = *document->GetProject();
    EXPECT_EQ(ChildKinds(root), (std::vector<std::string>{"L", "RSYS", "CINF", "SHOT", "MOSAIC", "MTL", "SOBJ"}));
    EXPECT_EQ(root.GetPath(), SlashForm(path));
    EXPECT_EQ(root.GetApp(), "Orbisnap 1.5");
    EXPECT_EQ(root.GetVersion(), "1.2.1");
    // The calibration is written after the scene's world space: it names the world.
    ASSERT_EQ(root.GetReferenceSystemCount(), 2);
    // The recording exchange sets wrs to 40 in its own step; the calibration, written later as the
    // second system, must replace that with its own id.
    EXPECT_EQ(root.GetWrs(), static_cast<uint32_t>(root.GetReferenceSystem(1)->GetId()));

    EXPECT_EQ(scene.steps, (std::vector<std::string>{"SaveWorldSpaces", "SaveMaterials", "SaveSceneNodes"}));
    // The number SaveMaterials hands out must be the one SaveSceneNodes receives.
    EXPECT_EQ(scene.materialGiven, RecordingSceneExchange::kDefaultMaterial);
    EXPECT_EQ(scene.flags, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(scene.paths, (std::vector<std::string>(3, path)));
}

TEST(ProjectSave, FlagsChooseWhatIsWrittenButReferenceSystemsAlwaysAre)
{
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    RecordingSceneExchange scene;
    project.database.SetSceneExchange(&scene);
    const std::string path = folder.Windows("house.tvs");
    ASSERT_TRUE(project.database.SaveTVML(path, 2, 0x02 | 0x08, true));

    const auto document = ReadSaved(path);
    const CtvmlProject& root = *document->GetProject();
    EXPECT_EQ(ChildKinds(root), (std::vector<std::string>{"RSYS", "CINF", "SHOT", "MOSAIC", "SOBJ"}));
    // Without 0x04 no shot has image frames.
    for (int i = 0; i < root.GetShotCount(); ++i)
        EXPECT_EQ(root.GetShot(i)->GetImagePlane()->GetImageFrameCount(), 0);
    EXPECT_EQ(scene.steps, (std::vector<std::string>{"SaveWorldSpaces", "SaveSceneNodes"}));
    // The recorder starts at -1, so 0 shows that SaveSceneNodes did run and was given 0 because
    // the materials step was left out.
    EXPECT_EQ(scene.materialGiven, 0);
}

TEST(ProjectSave, EmptyDatabaseWritesTheRootAlone)
{
    win::TemporaryFolder folder;
    CtvDatabase database(true);
    const std::string path = folder.Windows("empty.tvs");
    ASSERT_TRUE(database.SaveTVML(path, 2, -1, false));
    // The whole file is compared byte for byte. SetSoftwareText was not called here, so app holds
    // the database's initial text.
    EXPECT_EQ(ReadWholeFile(folder.Posix("empty.tvs")),
              kStandaloneDeclaration + "<TVML v=\"1.2.1\" app=\"Tarvell\" path=\"" + SlashForm(path) + "\"/>\n");
}

TEST(ProjectSave, TextsAreWindowsTextAndHotSpotTextsAreEscapedOnce)
{
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    ASSERT_TRUE(project.database.SaveTVML(folder.Windows("house.tvs"), 2, -1, true));
    const std::string text = ReadWholeFile(folder.Posix("house.tvs"));
    // In Windows code page 1252, E7 is ç and 80 is €. The literal is split because a hex escape
    // takes in all hex digits that follow, and "ade" would be read as part of it.
    EXPECT_NE(text.find("n=\"fa\xE7" "ade \x80\""), std::string::npos);
    EXPECT_NE(text.find("d=\"Kitchen &amp; &lt;dining&gt; &quot;east&quot;\""), std::string::npos);
    // A description is plain text, so an entity already in it has its ampersand escaped like any
    // other and reads back unchanged.
    EXPECT_NE(text.find("d=\"already &amp;amp; escaped\""), std::string::npos);
    EXPECT_NE(text.find("a=\"http://example.org/?a=1&amp;b=2\""), std::string::npos);
}

// A failed save leaves the previous file as it was and nothing beside it.
TEST(ProjectSave, FailuresKeepThePreviousFileAndLeaveNoTemporaryFile)
{
    struct Case {
        const char* what;
        const char* target;  // inside the folder
        bool breakFrameZero;
    };
    const Case cases[] = {
        {"missing parent folder", "missing/house.tvs", false},
        {"a directory as target", "folder.tvs", false},
        {"a shot without frame-0 parameters", "house.tvs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::TemporaryFolder folder;
        RealisticProject project(folder);
        mkdir(folder.Posix("folder.tvs").c_str(), 0777);
        const std::string previous = "<?xml version=\"1.0\"?><TVML/>";
        WriteWholeFile(folder.Posix("house.tvs"), previous);
        // Removes the frame-0 parameters the constructor set, without which the save must fail.
        if (c.breakFrameZero)
            project.Shot(3).GetCamera().Clear();
        // Taken after all the setup, so it holds img, folder.tvs and house.tvs; a leftover
        // temporary file would add a name.
        const std::set<std::string> before = FolderNames(folder.PosixPath());

        EXPECT_FALSE(project.database.SaveTVML(folder.Windows(c.target), 2, -1, true));
        EXPECT_EQ(ReadWholeFile(folder.Posix("house.tvs")), previous);
        EXPECT_EQ(FolderNames(folder.PosixPath()), before);
        EXPECT_TRUE(FolderNames(folder.Posix("folder.tvs")).empty());
    }
}

TEST(ProjectSave, WriteErrorKeepsThePreviousFile)
{
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    const std::string previous = "<?xml version=\"1.0\"?><TVML/>";
    WriteWholeFile(folder.Posix("house.tvs"), previous);
    const std::set<std::string> before = FolderNames(folder.PosixPath());

    {
        // The previous file is 28 bytes and was written before the limit applies; the block ends
        // the limit before the checks.
        const test_support::FileSizeLimit limit(256);  // the project is far larger
        EXPECT_FALSE(project.database.SaveTVML(folder.Windows("house.tvs"), 2, -1, true));
    }
    EXPECT_EQ(ReadWholeFile(folder.Posix("house.tvs")), previous);
    EXPECT_EQ(FolderNames(folder.PosixPath()), before);
}

TEST(ProjectSave, SceneExchangeFailureFailsTheSave)
{
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    RecordingSceneExchange scene;
    scene.failMaterials = true;
    project.database.SetSceneExchange(&scene);
    EXPECT_FALSE(project.database.SaveTVML(folder.Windows("house.tvs"), 2, -1, true));
    // Only the image folder made by the project's constructor may remain: neither house.tvs nor a
    // temporary file.
    EXPECT_EQ(FolderNames(folder.PosixPath()), (std::set<std::string>{"img"}));
}
