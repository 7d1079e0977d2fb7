/*
 * Drives a whole document kernel through saving, opening, reverting and cleaning up, against real
 * files in a temporary folder. Most tests build a project from small JPEG shots, save it, and then
 * check what the kernel reports: its notifiers in order, the modified flag, the file name, the
 * undo count and the shots left. Recorders subscribed to a notifier family log what is published
 * while they live, and some answer it, so the place where a recorder is created or destroyed
 * decides what a test sees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvShot.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvNameElementAction.h"
#include "kernel/CtvSelectionChangeNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "scene/CsgFileTexture.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kDatabaseFamily = 1000000;
constexpr int kPromptFamily = 1000003;
constexpr int kSelectionFamily = 1000004;

// A JPEG of the size, written by the program's saver; its Windows path.
std::string WriteJpeg(const win::TemporaryFolder& folder, const std::string& name, int width, int height)
{
    CtvImageT<CtvColor> image(width, height, true);
    CtvJPGSaver saver;
    const std::string path = folder.Windows(name);
    // A failed save is recorded as a test failure, but the path is still returned and the calling
    // test goes on.
    EXPECT_TRUE(saver.Save(&image, CtvString(path))) << path;
    return path;
}

// A plane shot of the image, added to the kernel's project; its id.
int AddPlaneShot(CtvKernel& kernel, const std::string& imagePath)
{
    auto* shot = new CtvShot;
    EXPECT_TRUE(shot->SetImage(CtvString(imagePath), CtvShot::kPlane));
    shot->CreateFrameCameras();  // a project file keeps the camera of frame 0
    // The shot is named after its image, a.jpg for instance, which is the name the revert test
    // expects to get back from the file.
    shot->SetName(shot->GetImageTitle());
    // The shot is handed to the database here and is not deleted by these tests.
    return kernel.GetDatabase().AddShot(shot, true);
}

// Records the prompts published and answers them with `answer` (0: leaves the answer alone).
class PromptRecorder : public CtvSubscriber {
public:
    explicit PromptRecorder(int answer = 0) : m_answer(answer) { Subscribe(kPromptFamily); }

    void Notify(const CtvNotifier& notifier) override
    {
        // The static cast relies on the constructor having subscribed to the prompt family alone.
        const auto& prompt = static_cast<const CtvMessagePromptNotifier&>(notifier);
        texts.push_back(prompt.GetText().ToStdString());
        // With 0 the prompt keeps the answer its publisher assumed, so the recorder only listens.
        if (m_answer)
            prompt.SetAnswer(m_answer);
    }

    std::vector<std::string> texts;

private:
    int m_answer;
};

TEST(DocumentKernel, SaveAsAndOpenAnnounceInOrder)
{
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    const std::string project = folder.Windows("proj.tvs");
    {
        TestTopKernel kernel;
        AddPlaneShot(kernel, WriteJpeg(folder, "a.jpg", 16, 12));
        AddPlaneShot(kernel, WriteJpeg(folder, "b.jpg", 16, 12));
        // The recorder starts after the shots are added, so the log holds only what SaveAs
        // announces.
        NotifierRecorder announced({kDatabaseFamily});
        ASSERT_TRUE(kernel.SaveAs(CtvString(project)));
        EXPECT_EQ(announced.TakeLog(), (std::vector<std::string>{"1000000/3", "1000000/2"}));
        EXPECT_FALSE(kernel.GetDatabase().IsModified()) << "although the new name marked it modified";
        EXPECT_EQ(kernel.GetDatabaseFileName().ToStdString(), project);
    }

    // A second kernel opens the file, so the shots counted below can only come from the saved
    // project.
    TestTopKernel fresh;
    NotifierRecorder announced({kDatabaseFamily, kSelectionFamily});
    // No kind has the value -1, so the check below also proves that a selection notifier arrived.
    int selectionKind = -1;
    announced.answer = [&](const CtvNotifier& notifier) {
        if (notifier.GetFamily() == kSelectionFamily)
            selectionKind = static_cast<const CtvSelectionChangeNotifier&>(notifier).GetKind();
    };
    ASSERT_TRUE(fresh.Open(CtvString(project)));
    // The entries are family and code. The code of a selection notifier is 0 whatever its kind,
    // which is why the kind is caught separately above.
    EXPECT_EQ(announced.TakeLog(),
              (std::vector<std::string>{"1000000/3", "1000000/4", "1000000/4", "1000000/0", "1000004/0"}));
    EXPECT_EQ(selectionKind, CtvSelectionChangeNotifier::kProjectOpened);
    EXPECT_EQ(fresh.GetDatabase().GetShotIterator().GetCount(), 2);
    EXPECT_FALSE(fresh.GetDatabase().IsModified());
}

TEST(DocumentKernel, SaveCopyAndRevertKeepWhatTheyShould)
{
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    const std::string project = folder.Windows("proj.tvs");
    TestTopKernel kernel;
    const int shot = AddPlaneShot(kernel, WriteJpeg(folder, "a.jpg", 8, 8));
    ASSERT_TRUE(kernel.SaveAs(CtvString(project)));
    kernel.RenameElement(shot, CtvString("renamed"));
    // The flag is set by hand, so the checks below do not depend on whether renaming sets it.
    kernel.GetDatabase().SetModified(true);

    ASSERT_TRUE(kernel.SaveCopy(CtvString(folder.Windows("copy.tvs"))));
    // Unlike SaveAs, a copy leaves the document with its old file name and still modified.
    EXPECT_EQ(kernel.GetDatabaseFileName().ToStdString(), project);
    EXPECT_TRUE(kernel.GetDatabase().IsModified());

    CtvString name;
    {
        // The block ends the recorder's life before the second Revert, which has to go unanswered.
        PromptRecorder no(CtvMessagePromptNotifier::kAnswerNo);
        EXPECT_FALSE(kernel.Revert());
        EXPECT_EQ(no.texts, (std::vector<std::string>{"Lose all changes since your last save?"}));
        ASSERT_TRUE(kernel.GetElementName(shot, name));
        EXPECT_EQ(name.ToStdString(), "renamed");
    }
    // Nobody answers: the assumed answer reverts.
    EXPECT_TRUE(kernel.Revert());
    ASSERT_TRUE(kernel.GetElementName(shot, name));
    // The name comes from the file, which was saved before the renaming.
    EXPECT_EQ(name.ToStdString(), "a.jpg");
    EXPECT_EQ(kernel.GetDatabaseFileName().ToStdString(), project);
    EXPECT_FALSE(kernel.Revert()) << "nothing to revert once it matches its file";
}

TEST(DocumentKernel, FailedSaveKeepsTheModifiedFlagAndTheHistory)
{
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    const std::string directory = folder.Windows("taken.tvs");
    // A folder already has the name of the project file, so saving to that path has to fail.
    ASSERT_TRUE(std::filesystem::create_directory(folder.Posix("taken.tvs")));
    TestTopKernel kernel;
    const int shot = AddPlaneShot(kernel, WriteJpeg(folder, "a.jpg", 8, 8));
    // The renaming goes through the action manager, which gives the history the one entry counted
    // below.
    kernel.Document().PerformAction(new CtvNameElementAction(shot, CtvString("b")), false);

    // One target lies in a folder that does not exist, the other is itself a folder; both have to
    // give the same prompt.
    for (const std::string& target : {folder.Windows("missing\\proj.tvs"), directory}) {
        PromptRecorder prompts;
        EXPECT_FALSE(kernel.SaveAs(CtvString(target))) << target;
        // The prompt names the file without its folder, so the part after the last backslash is
        // cut out: missing\proj.tvs gives proj.tvs.
        const std::string file = target.substr(target.rfind('\\') + 1);
        EXPECT_EQ(prompts.texts, (std::vector<std::string>{
                                     file + ": This file exists with Read Only attributes. Please use another file name."}));
        EXPECT_TRUE(kernel.GetDatabase().IsModified());
        EXPECT_EQ(kernel.GetUndoCount(), 1);
    }

    // The order matters: the pass with false keeps the one undo entry, which the pass with true
    // then needs in order to show that it is cleared.
    for (bool clear : {false, true}) {
        kernel.preferences.preferences.SetClearUndoBufferOnSave(clear);
        ASSERT_TRUE(kernel.SaveAs(CtvString(folder.Windows("proj.tvs"))));
        EXPECT_EQ(kernel.GetUndoCount(), clear ? 0 : 1) << "clear " << clear;
    }
}

TEST(DocumentKernel, AFileThatCannotBeReadEmptiesTheDocument)
{
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    TestTopKernel saved;
    AddPlaneShot(saved, WriteJpeg(folder, "a.jpg", 8, 8));
    ASSERT_TRUE(saved.SaveAs(CtvString(folder.Windows("good.tvs"))));
    // The first file breaks off inside a tag; the second is complete XML, but its root element is
    // not that of a project.
    test_support::WriteWholeFile(folder.Posix("bad.tvs"), "<?xml version=\"1.0\"?><PROJECT><SHOT");
    test_support::WriteWholeFile(folder.Posix("other.tvs"), "<?xml version=\"1.0\"?><html></html>");

    auto expectEmptied = [&](const std::string& path, const std::string& what) {
        TestTopKernel kernel;
        // The kernel holds a shot before the failed Open, so a count of 0 afterwards shows that
        // the old content was dropped. The image was already written for the saved project above.
        AddPlaneShot(kernel, folder.Windows("a.jpg"));
        PromptRecorder prompts;
        EXPECT_FALSE(kernel.Open(CtvString(path))) << what;
        EXPECT_EQ(prompts.texts,
                  (std::vector<std::string>{"Error during file load. Reverting to an empty document."}))
            << what;
        EXPECT_EQ(kernel.GetDatabase().GetShotIterator().GetCount(), 0) << what;
        EXPECT_TRUE(kernel.GetDatabaseFileName().IsEmpty()) << what;
        EXPECT_FALSE(kernel.GetDatabase().IsModified()) << what;
    };
    expectEmptied(folder.Windows("missing.tvs"), "a missing file");
    expectEmptied(folder.Windows("bad.tvs"), "a malformed file");
    expectEmptied(folder.Windows("other.tvs"), "a document that is no project");

    // Every cut of a good project opens whole or empties the document with one message.
    const std::string bytes = test_support::ReadWholeFile(folder.Posix("good.tvs"));
    ASSERT_FALSE(bytes.empty());
    test_support::ForEveryPrefix(folder.Posix("cut.tvs"), bytes, 97, [&](size_t length) {
        // Each cut gets its own kernel and recorder, so messages from one length cannot be counted
        // for another.
        TestTopKernel kernel;
        PromptRecorder prompts;
        // Both outcomes are accepted, but they may not mix: success must be silent, and failure
        // must give exactly one message and no shots.
        if (kernel.Open(CtvString(folder.Windows("cut.tvs")))) {
            EXPECT_TRUE(prompts.texts.empty()) << length;
        } else {
            EXPECT_EQ(prompts.texts.size(), 1u) << length;
            EXPECT_EQ(kernel.GetDatabase().GetShotIterator().GetCount(), 0) << length;
        }
    });
}

TEST(DocumentKernel, FormatSoftwareVersion)
{
    struct Case {
        const char* name;
        int major, minor, release, build;
        const char* expected;
    };
    const Case cases[] = {
        {"App", 0, 0, 0, 0, "App"},
        {"App", 2, 1, 0, 0, "App 2.1"},
        {"App", 2, 1, 0, 3, "App 2.1.0.3"},
        {"App", 2, 1, 5, 0, "App 2.1.5"},
        {"", 2, 1, 5, 3, ""},
    };
    TestTopKernel kernel;
    for (const Case& c : cases) {
        // One kernel serves all cases, so every call also has to replace the version set before
        // it.
        kernel.SetSoftwareVersion(CtvString(c.name), c.major, c.minor, c.release, c.build);
        EXPECT_EQ(kernel.FormatSoftwareVersion().ToStdString(), c.expected) << c.expected;
        EXPECT_EQ(kernel.GetDatabase().GetSoftwareText().ToStdString(), c.expected) << "the writer's application";
    }
}

TEST(DocumentKernel, SaveAndRevertNeedANamedModifiedDocument)
{
    TestTopKernel kernel;
    // The document is modified, so the missing name is the only one of the two conditions that can
    // keep the commands disabled.
    kernel.GetDatabase().SetModified(true);
    for (int id : {1000010, 1000011})
        EXPECT_FALSE(kernel.server.IsCommandEnabled(id, 0)) << id << " for a document never named";
}

TEST(DocumentKernel, CleanTextureFolderKeepsTheTexturesInUse)
{
    win::TemporaryFolder folder;
    std::filesystem::create_directory(folder.Posix("proj_TX"));
    for (const char* name : {"used.png", "also.png", "stale.png"})
        test_support::WriteWholeFile(folder.Posix(std::string("proj_TX/") + name), "x");
    TestTopKernel kernel;
    // The texture folder follows from the document name: proj.tvs goes with proj_TX beside it.
    kernel.SetDocumentName(CtvString(folder.Windows("proj.tvs")));
    for (const char* name : {"used.png", "also.png"}) {
        auto* texture = new CsgFileTexture;
        // Only the two textures whose paths are entered in the project count as in use; stale.png
        // exists on disk alone.
        texture->SetPath(CtvString(folder.Windows(std::string("proj_TX\\") + name)));
        kernel.GetDatabase().AddEntity(texture, true);
    }
    kernel.CleanTextureFolder();
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("proj_TX/used.png")));
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("proj_TX/also.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("proj_TX/stale.png")));

    // A document never named has no texture folder: "_TX" of the current folder is left alone.
    std::filesystem::create_directory(folder.Posix("_TX"));
    test_support::WriteWholeFile(folder.Posix("_TX/kept.png"), "x");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder is moved to the one holding _TX, so a folder name built from an empty
    // document name would hit the file kept there.
    std::filesystem::current_path(folder.PosixPath());
    TestTopKernel unnamed;
    unnamed.CleanTextureFolder();
    // The old current folder is restored, because it belongs to the whole process and later tests
    // would run in the wrong place.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("_TX/kept.png")));
}

}  // namespace
