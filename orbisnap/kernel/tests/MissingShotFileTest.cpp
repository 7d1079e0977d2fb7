/*
 * Tests what happens when the image file of a shot can't be found and a subscriber is asked for
 * another. MissingFileAnswer plays the user: it replies to the published question with a fixed
 * path, or not at all. The first test goes the whole way, saving a project, moving its images and
 * opening it again. The others call the file handler directly through AskFor and check which
 * answers a shot accepts and how its file name changes. Image files are written to a temporary
 * folder, and the answering subscriber has to exist before the question is published.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CtvShot.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvTIFFSaver.h"
#include "kernel/CtvShotCheckFileHandler.h"
#include "kernel/CtvShotNotFoundNotifier.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kShotNotFoundFamily = 1000007;

void WriteImage(CtvImageSaver& saver, const std::string& windowsPath, int width, int height)
{
    CtvImageT<CtvColor> image(width, height, true);
    // ASSERT_TRUE needs a function that returns void and leaves only this one: after a failed save
    // the calling test is marked as failed but runs on.
    ASSERT_TRUE(saver.Save(&image, CtvString(windowsPath))) << windowsPath;
}

void MissingShotFileWriteJpeg(const std::string& windowsPath, int width = 8, int height = 8)
{
    CtvJPGSaver saver;
    WriteImage(saver, windowsPath, width, height);
}

// Answers every missing-file question with `path` (none when empty) and keeps the texts asked.
class MissingFileAnswer : public CtvSubscriber {
public:
    explicit MissingFileAnswer(std::string path) : m_path(std::move(path)) { Subscribe(kShotNotFoundFamily); }

    void Notify(const CtvNotifier& notifier) override
    {
        const auto& question = static_cast<const CtvShotNotFoundNotifier&>(notifier);
        // The text carries the missing name in and the chosen path out, so it has to be read
        // before SetText replaces it.
        asked.push_back(question.GetText().ToStdString());
        // Returning without SetFound leaves the question unanswered, as when the user cancels.
        if (m_path.empty())
            return;
        // The reply is written into the notifier itself, which works through a const reference
        // because the setters are const.
        question.SetText(CtvString(m_path));
        question.SetFound(true);
    }

    std::vector<std::string> asked;

private:
    std::string m_path;
};

TEST(MissingShotFile, ACubeShotFindsItsMovedFacesByOneOfThem)
{
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    std::filesystem::create_directory(folder.Posix("set"));
    for (const char* face : {"f", "l", "b", "r", "u", "d"})
        MissingShotFileWriteJpeg(folder.Windows(std::string("set\\Room_") + face + ".jpg"));
    {
        TestTopKernel kernel;
        auto* shot = new CtvShot;
        // The bracketed letters stand for one face file per frame: frame 0 is "Room_f.jpg" and
        // frame 5 is "Room_d.jpg".
        ASSERT_TRUE(shot->SetImageSequence(CtvString(folder.Windows("set\\Room_[flbrud].jpg")), CtvShot::kCube, 0, 5, 1));
        shot->CreateFrameCameras();
        kernel.GetDatabase().AddShot(shot, true);
        ASSERT_TRUE(kernel.SaveAs(CtvString(folder.Windows("proj.tvs"))));
    }
    // The saved project now points to a folder that is gone. The kernel that wrote it has already
    // been destroyed at the end of the block above.
    std::filesystem::rename(folder.Posix("set"), folder.Posix("elsewhere"));

    // The name chosen differs in case from the face files; the faces are read by their own names.
    MissingFileAnswer answer(folder.Windows("elsewhere\\Room_F.jpg"));
    TestTopKernel kernel;
    ASSERT_TRUE(kernel.Open(CtvString(folder.Windows("proj.tvs"))));
    // One question is enough for all six faces: it names the first, and the others are found from
    // the answer.
    EXPECT_EQ(answer.asked, (std::vector<std::string>{"Room_f.jpg"}));
    CtvShot* shot = kernel.GetDatabase().FindShot(-1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetImageFile().ToStdString(), folder.Windows("elsewhere\\Room_[flbrud].jpg"));
    EXPECT_NE(shot->GetImage(5), nullptr) << "the down face";
    EXPECT_TRUE(kernel.GetDatabase().IsModified()) << "the project no longer matches its file";
}

// A shot of the kind whose image file is missing, asked for it with the answer.
struct Answered {
    bool stillMissing;
    std::string imageFile;  // the shot's afterwards
};

// Builds a bare shot without a kernel and asks the handler itself. The result tells whether the
// file is still missing and which image file the shot ends up with; the questions asked are copied
// out only if the caller wants them.
Answered AskFor(int kind, const std::string& missing, const std::string& answer, int first = 0, int last = 0,
                std::vector<std::string>* asked = nullptr)
{
    CtvShot shot;
    shot.SetImageSequence(CtvString(missing), kind, first, last, 1);
    MissingFileAnswer subscriber(answer);
    CtvShotCheckFileHandler handler(&shot);
    // Keeps what follows the last backslash. Without one, rfind gives npos, adding 1 wraps to 0,
    // and the whole string is used.
    const std::string name = missing.substr(missing.rfind('\\') + 1);
    const bool stillMissing = handler.FileNotFound(CtvString(name));
    if (asked)
        *asked = subscriber.asked;
    return {stillMissing, shot.GetImageFile().ToStdString()};
}

TEST(MissingShotFile, TheChosenFileMustBeOfTheShotsKind)
{
    win::TemporaryFolder folder;
    CtvTIFFSaver tiff;
    for (int i = 1; i <= 6; ++i)
        WriteImage(tiff, folder.Windows("hall " + std::to_string(i) + ".tif"), 8, 8);
    std::filesystem::create_directory(folder.Posix("five"));
    // Number 5 is left out, so this set can't make up a cube.
    for (int i : {1, 2, 3, 4, 6})
        WriteImage(tiff, folder.Windows("five\\hall " + std::to_string(i) + ".tif"), 8, 8);
    // The only image here with sides of 2:1; the other files are 8 by 8.
    MissingShotFileWriteJpeg(folder.Windows("pano.jpg"), 4000, 2000);
    MissingShotFileWriteJpeg(folder.Windows("plain.jpg"), 8, 8);
    // This folder is never created, so the path can't be found. It is also the value the shot
    // keeps when an answer isn't taken up.
    const std::string lost = folder.Windows("lost\\x.jpg");

    struct Case {
        const char* what;
        int kind;
        std::string answer;
        bool stillMissing;
        std::string imageFile;
    };
    // For a cube, one numbered file stands for the set: from "hall 3.tif" the number is replaced
    // by the face order [143256]. The plane's answer "nothing.jpg" shows that the two results are
    // separate: the shot takes over the name, yet the file still counts as missing.
    const Case cases[] = {
        {"six numbered faces", CtvShot::kCube, folder.Windows("hall 3.tif"), false, folder.Windows("hall [143256].tif")},
        {"a numbered face missing", CtvShot::kCube, folder.Windows("five\\hall 3.tif"), true, lost},
        {"a 2:1 image for a sphere", CtvShot::kSphere, folder.Windows("pano.jpg"), false, folder.Windows("pano.jpg")},
        {"a 2:1 image for a cylinder", CtvShot::kCylinder, folder.Windows("pano.jpg"), true, lost},
        {"any image for a plane", CtvShot::kPlane, folder.Windows("plain.jpg"), false, folder.Windows("plain.jpg")},
        {"a plane's answer that is no image", CtvShot::kPlane, folder.Windows("nothing.jpg"), true,
         folder.Windows("nothing.jpg")},
        {"no answer", CtvShot::kPlane, "", true, lost},
    };
    for (const Case& c : cases) {
        const Answered result = AskFor(c.kind, lost, c.answer);
        EXPECT_EQ(result.stillMissing, c.stillMissing) << c.what;
        // An answer of another kind is not even tried; a plane tries any answer.
        EXPECT_EQ(result.imageFile, c.imageFile) << c.what;
    }
}

TEST(MissingShotFile, PercentSignsInNamesAreLiteral)
{
    win::TemporaryFolder folder;
    MissingShotFileWriteJpeg(folder.Windows("x%s.jpg"));
    // Used as a printf format, "%s" and "%n" would read or write through arguments that aren't
    // there, so these names only come through unchanged if they are handled as plain text.
    MissingShotFileWriteJpeg(folder.Windows("%n.jpg"));

    struct Case {
        std::string missing;
        int first, last;
        std::string answer;
        const char* asked;
    };
    // In the first two cases the name asked for is the missing name, percent sign included. In the
    // last, "%03d" is a frame number: with first set to 2 it becomes "frame002.jpg".
    const Case cases[] = {
        {folder.Windows("100%_a.jpg"), 0, 0, folder.Windows("x%s.jpg"), "100%_a.jpg"},
        {folder.Windows("x%s.jpg.old"), 0, 0, folder.Windows("%n.jpg"), "x%s.jpg.old"},
        // A numbered pattern still names the frame: the first one is asked for.
        {folder.Windows("frame%03d.jpg"), 2, 2, folder.Windows("x%s.jpg"), "frame002.jpg"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const Answered result = AskFor(CtvShot::kPlane, c.missing, c.answer, c.first, c.last, &asked);
        // Compares the whole list, so a second question for the same shot would fail as well.
        EXPECT_EQ(asked, (std::vector<std::string>{c.asked})) << c.missing;
        EXPECT_FALSE(result.stillMissing) << c.answer;
        EXPECT_EQ(result.imageFile, c.answer);
    }
}

}  // namespace
