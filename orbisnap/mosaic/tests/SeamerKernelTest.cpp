/*
 * These tests drive the mosaic kernel through whole requests: loading pictures, deleting shots,
 * cropping, and opening, saving and applying projects. The fixture builds a top kernel that
 * records its progress steps and a subscriber that collects what the kernel publishes, then
 * empties the database. A test calls the kernel and compares three things: the database, the undo
 * history and the collected notices. The collected lists and counters grow for the life of a test,
 * so a test that checks several requests clears the list it needs between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/CtvActionManager.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "mosaic/CstkKernel.h"
#include "mosaic/CstkLoadAbortedNotifier.h"
#include "mosaic/tests/support/KernelSet.h"
#include "win/TemporaryFolder.h"

namespace {

using mosaic_test::KernelSet;
using namespace image_test;

// The top kernel, recording the progress steps that loads begin.
class RecordingTopKernel : public CstkKernel {
public:
    explicit RecordingTopKernel(CtvSubKernel* preferences) : CstkKernel(preferences) {}
    using CstkSeamerKernel::MakeLevelCountsAgree;
    // The step is noted first and then handed on to the base class, so recording leaves the
    // kernel's own progress handling in place.
    void BeginPhase(int step) override
    {
        steps.push_back(step);
        CstkKernel::BeginPhase(step);
    }
    std::vector<int> steps;
};

// Every notifier the loads and requests publish, kept by value where a test reads its payload.
class Notifiers : public CtvSubscriber {
public:
    Notifiers()
    {
        for (int family : {1000002, 1000003, 1000005, 4000000, 6000000})
            Subscribe(family, -1);
    }
    // The first matching type wins. Shot notices have no type of their own here and are told apart
    // by family and code, so that test comes last.
    void Notify(const CtvNotifier& notifier) override
    {
        if (const auto* prompt = dynamic_cast<const CtvMessagePromptNotifier*>(&notifier)) {
            prompts.push_back(prompt->GetText().ToStdString());
        } else if (const auto* refusal = dynamic_cast<const CtvDataRejectedNotifier*>(&notifier)) {
            refusals.push_back(refusal->GetText().ToStdString());
        } else if (const auto* status = dynamic_cast<const CtvStatusNotifier*>(&notifier)) {
            // Status texts are kept only when set, while a detail text is kept for every status
            // notice. The two lists can therefore differ in length, and equal indexes need not
            // belong to the same notice.
            if (status->IsStatusTextSet())
                statusTexts.push_back(status->GetStatusText().ToStdString());
            detailTexts.push_back(status->GetDetailText().ToStdString());
        } else if (const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier)) {
            // The counter is raised before the comparison, so the first call is number 1 and a
            // cancelAt of 0 can never match.
            if (++continueCalls == cancelAt)
                progress->SetContinue(false);
        } else if (const auto* aborted = dynamic_cast<const CstkLoadAbortedNotifier*>(&notifier)) {
            abortedLists.push_back(aborted->shots);
        } else if (notifier.GetFamily() == 4000000 && notifier.GetCode() == 0) {
            ++addedShots;
        }
    }

    std::vector<std::string> prompts;
    std::vector<std::string> refusals;
    std::vector<std::string> statusTexts;
    std::vector<std::string> detailTexts;
    std::vector<std::vector<int32_t>> abortedLists;
    int addedShots = 0;
    // Counts over the whole test and is not reset by a new load, so cancelAt is a position counted
    // from the start of the test.
    int continueCalls = 0;
    int cancelAt = 0;  // the Continue call that answers stop; 0 never
};

// Gives each test a fresh kernel with an empty database, along with helpers that reach the kernel
// by numeric control ids in place of a dialog.
class SeamerKernel : public ::testing::Test {
protected:
    // The body runs once all members are built, so the subscriber is already listening when the
    // database is emptied.
    SeamerKernel() { kernel.EmptyDatabase(); }

    CtvDatabase& Database() { return kernel.GetDatabase(); }
    int ShotCount() { return Database().GetShotIterator().GetCount(); }
    // The names come back oldest first: the deletion test takes the last one as the newest entry.
    std::vector<std::string> UndoNames()
    {
        std::vector<CtvString> names;
        kernel.Document().GetActionManager().GetUndoNames(names, -1);
        std::vector<std::string> texts;
        for (const CtvString& name : names)
            texts.push_back(name.ToStdString());
        return texts;
    }
    std::vector<int> ShotIds()
    {
        std::vector<int> ids;
        for (auto it = Database().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        return ids;
    }
    CtvString Picture(const std::string& name, int width, int height, bool deep = false)
    {
        MakePatternPicture(folder, name, width, height, deep);
        return CtvString(folder.Windows(name));
    }
    // Takes the first count files of the shared set. The count must not exceed the size of the
    // set, 15, or the end iterator would run past the vector.
    std::vector<CtvString> KernelFiles(int count)
    {
        const std::vector<CtvString>& files = KernelSet::Get().Files();
        return std::vector<CtvString>(files.begin(), files.begin() + count);
    }
    // Asks the kernel to fill an otherwise zeroed control. Which field holds the answer depends on
    // the id, so callers pick GetInt, GetIntValue2 or GetDouble to suit.
    CtvDataControl Get(int id)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        kernel.Seamer().GetValue(&control);
        return control;
    }
    // Writes the value in every numeric form, since the id decides which one the kernel reads.
    // 90.5 goes out as the double 90.5 but as the integer 90.
    void Set(int id, double value)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetDouble(value);
        control.SetInt(static_cast<int>(value));
        control.SetIntValue2(static_cast<int>(value));
        // The step through int matters: converting a negative double straight to an unsigned type
        // is undefined, while int -1 becomes 255.
        control.SetByte(static_cast<uint8_t>(static_cast<int>(value)));  // a negative value wraps
        kernel.Seamer().SetValue(&control);
    }

    // Members are built in this order and destroyed in reverse. The preferences must stay above
    // the kernel, which receives their address when it is built and so is also destroyed before
    // them.
    DefaultMessagesInServer messages;
    TestPreferencesKernel preferences;
    RecordingTopKernel kernel{&preferences};
    Notifiers notifiers;
    win::TemporaryFolder folder;
};

// Loads all 15 files in one call and checks the undo history, the notices, the progress steps and
// the camera that results.
TEST_F(SeamerKernel, LoadingTheKernelSetIsOneUndoEntryWithAStepPerFile)
{
    kernel.LoadImages(KernelSet::Get().Files(), 0, false);
    EXPECT_EQ(ShotCount(), 15);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Load 15 shots"});
    EXPECT_EQ(notifiers.addedShots, 15);
    std::vector<int> steps(15);
    for (int i = 0; i < 15; ++i)
        steps[i] = i + 1;
    EXPECT_EQ(kernel.steps, steps);
    EXPECT_EQ(notifiers.statusTexts.front(), "Adding image view_01.jpg");
    // The first two detail texts both belong to the first file: reading comes before preparing.
    EXPECT_EQ(notifiers.detailTexts[0], "Loading image file");
    EXPECT_EQ(notifiers.detailTexts[1], "Preparing image");
    const CtvCameraDevice* device = kernel.GetCurrentCameraDevice();
    EXPECT_DOUBLE_EQ(device->GetFilmBackWidth(), 36.0);
    // The pictures are 640 x 480, so a film back 36 wide is 36 * 480 / 640 = 27 high.
    EXPECT_DOUBLE_EQ(device->GetFilmBackHeight(), 27.0);
    // The focal length is in pixels: 640 / 36 * 40 = 711.11. The stitch and the shot's camera must
    // both hold it.
    EXPECT_NEAR(kernel.Seamer().GetCurrentStitch()->GetFocalLength(), 711.1, 0.05);
    EXPECT_NEAR(Database().FindShot(-1)->GetCamera().GetFocal(), 711.1, 0.05);

    // A single undo step has to take away all 15 shots, which shows that the load is one group.
    kernel.Document().UndoSteps(1);
    EXPECT_EQ(ShotCount(), 0);
}

// The first picture accepted fixes the size and depth for those after it, within the same call and
// in later ones. A mismatch warns once per call, whatever the number of files refused.
TEST_F(SeamerKernel, FilesOfAnotherSizeOrDepthAreRefusedWithOneWarningEach)
{
    const CtvString large = Picture("large.ppm", 800, 600);
    kernel.LoadImages({KernelFiles(1)[0], large}, 0, false);
    EXPECT_EQ(ShotCount(), 1);
    EXPECT_EQ(notifiers.prompts, std::vector<std::string>{"Warning : only images of the same size will be loaded"});

    notifiers.prompts.clear();
    kernel.LoadImages(std::vector<CtvString>(5, large), 0, false);
    EXPECT_EQ(ShotCount(), 1);
    EXPECT_EQ(notifiers.prompts.size(), 1u);
    // The entry's name counts the files asked for, not those added: two were requested and one was
    // refused.
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Load 2 shots"});  // the empty group left nothing

    notifiers.prompts.clear();
    // This picture has the accepted size of 640 x 480, so the size check lets it through and only
    // its depth can cause the refusal.
    MakePatternPicture(folder, "deep.ppm", 640, 480, true);
    Convert("'" + folder.Posix("deep.ppm") + "' -depth 16 '" + folder.Posix("deep.png") + "'");
    const CtvString deep(folder.Windows("deep.png"));
    kernel.LoadImages({deep, deep}, 0, false);
    EXPECT_EQ(notifiers.prompts,
        std::vector<std::string>{"Warning : only images of the same pixel depth will be loaded"});

    // An unreadable and an empty file are each reported, and the next file loads.
    notifiers.prompts.clear();
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // load reads the file.
    std::ofstream(folder.Posix("text.jpg")) << "not an image";
    std::ofstream(folder.Posix("empty.jpg"));
    kernel.LoadImages({CtvString(folder.Windows("text.jpg")), CtvString(folder.Windows("empty.jpg")),
                          KernelFiles(2)[1]},
        0, false);
    // Unlike size and depth mismatches, read errors are not merged: each file gets its own prompt,
    // naming the file without its folder.
    EXPECT_EQ(notifiers.prompts, (std::vector<std::string>{"An error occured while loading image file text.jpg",
                                     "An error occured while loading image file empty.jpg"}));
    EXPECT_EQ(ShotCount(), 2);
}

TEST_F(SeamerKernel, FilesReadSideBySideAreAddedInTheirOrder)
{
    // Files read ahead of the adding, with refusals among the first and among later ones.
    std::ofstream(folder.Posix("text.jpg")) << "not an image";
    const CtvString bad(folder.Windows("text.jpg"));
    std::vector<CtvString> files = KernelSet::Get().Files();
    // The later position is filled first so that the second insertion does not disturb it. The
    // unreadable files end up at indexes 2 and 12 of 17.
    files.insert(files.begin() + 11, bad);
    files.insert(files.begin() + 2, bad);
    kernel.LoadImages(files, 0, false);

    std::vector<std::string> loaded;
    for (auto it = Database().GetShotIterator(); !it.IsAtEnd(); it.Next())
        loaded.push_back(it.Get()->GetImageFile().ToStdString());
    std::vector<std::string> expected;
    for (const CtvString& file : KernelSet::Get().Files())
        expected.push_back(file.ToStdString());
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(notifiers.prompts, std::vector<std::string>(2, "An error occured while loading image file text.jpg"));
    // Refused files take a progress step too, so there are 17 steps for 15 shots.
    EXPECT_EQ(kernel.steps.size(), files.size());
}

TEST_F(SeamerKernel, AReferenceShotWhoseImageIsGoneStillGivesTheSize)
{
    kernel.LoadImages(KernelFiles(1), 0, false);
    CtvShot* reference = Database().FindShot(-1);
    // Points the shot at a file that was never written, so its picture can no longer be read and
    // the next load must get the size to compare with in another way.
    reference->SetImage(CtvString(folder.Windows("gone.jpg")), 1);
    ASSERT_EQ(reference->GetImage(-1), nullptr);
    kernel.LoadImages({KernelFiles(2)[1], Picture("large.ppm", 800, 600)}, 0, false);
    // The 640 x 480 picture joins the first shot and the 800 x 600 one is refused, just as if the
    // reference picture were still there.
    EXPECT_EQ(ShotCount(), 2);
    EXPECT_EQ(notifiers.prompts, std::vector<std::string>{"Warning : only images of the same size will be loaded"});
}

TEST_F(SeamerKernel, AStoppedLoadUndoesItsGroupAndNamesTheShotsItRemoved)
{
    // Each file asks three times: before its camera, before the add and after it.
    notifiers.cancelAt = 9;
    // With three questions per file, the ninth is the one after the third file's add. Three shots
    // are in the database at that moment, and files four and five are not reached.
    kernel.LoadImages(KernelFiles(5), 0, false);
    EXPECT_EQ(ShotCount(), 0);
    ASSERT_EQ(notifiers.abortedLists.size(), 1u);
    const std::vector<int32_t> listed = notifiers.abortedLists[0];
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_LT(listed[0], listed[1]);
    EXPECT_LT(listed[1], listed[2]);
    // The stopped group is taken back without leaving an entry in the undo history.
    EXPECT_TRUE(UndoNames().empty());
}

TEST_F(SeamerKernel, AStopBeforeTheFirstShotListsNothing)
{
    notifiers.cancelAt = 1;
    kernel.LoadImages(KernelFiles(5), 0, false);
    // The braces hold one empty list: the notice is still published once, with no shots in it.
    EXPECT_EQ(notifiers.abortedLists, std::vector<std::vector<int32_t>>{{}});
    EXPECT_EQ(ShotCount(), 0);
}

// The third question follows the add of the only file, so no later file is left to notice the
// stop. The shot must still be removed and the group closed.
TEST_F(SeamerKernel, ASingleFileStoppedAfterItsAddNamesItAndEndsTheGroup)
{
    notifiers.cancelAt = 3;
    kernel.LoadImages(KernelFiles(1), 0, false);
    ASSERT_EQ(notifiers.abortedLists.size(), 1u);
    EXPECT_EQ(notifiers.abortedLists[0].size(), 1u);
    EXPECT_EQ(ShotCount(), 0);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(kernel.Document().GetUndoCount(), 0);
}

// The long side gets 36 and the short side 24 for these 3:2 shapes, while a square gets 24 both
// ways. The focal length is pixels per millimetre times 40: 400 / 24 * 40 for the portrait equals
// 600 / 36 * 40, or 666.67, and the square gives 833.33.
TEST_F(SeamerKernel, TheFirstImageSetsTheFilmBackAndTheFocalLength)
{
    struct Case {
        int width, height;
        double filmWidth, filmHeight, focal;
    };
    // The film back goes by the picture's shape alone: small pictures of each shape show it.
    const Case cases[] = {
        {600, 400, 36, 24, 600 / 36.0 * 40},
        {400, 600, 24, 36, 600 / 36.0 * 40},
        {500, 500, 24, 24, 500 / 24.0 * 40},
    };
    for (const Case& c : cases) {
        // Without this the next picture would not be the first, and its different size would be
        // refused.
        kernel.EmptyDatabase();
        kernel.LoadImages({Picture("first.ppm", c.width, c.height)}, 0, false);
        const CtvCameraDevice* device = kernel.GetCurrentCameraDevice();
        EXPECT_DOUBLE_EQ(device->GetFilmBackWidth(), c.filmWidth) << c.width << " x " << c.height;
        EXPECT_DOUBLE_EQ(device->GetFilmBackHeight(), c.filmHeight) << c.width << " x " << c.height;
        EXPECT_NEAR(kernel.Seamer().GetCurrentStitch()->GetFocalLength(), c.focal, 1e-9);
    }
}

// On an empty database the reset gives a focal length of 0. With shots it replaces the 500 set by
// hand with the starting value, 711.11, and clears even the entry for the load.
TEST_F(SeamerKernel, ResettingTheStitchKeepsNoHistoryAndStartsFromTheFilmBack)
{
    kernel.ResetStitch();
    EXPECT_EQ(kernel.Seamer().GetCurrentStitch()->GetFocalLength(), 0.0);

    kernel.LoadImages(KernelFiles(2), 0, false);
    kernel.Seamer().GetCurrentStitch()->GetFocalLength() = 500;
    kernel.ResetStitch();
    EXPECT_NEAR(kernel.Seamer().GetCurrentStitch()->GetFocalLength(), 640 / 36.0 * 40, 1e-9);
    EXPECT_EQ(kernel.Document().GetUndoCount(), 0);
    EXPECT_EQ(Database().GetStitchIterator().GetCount(), 1);
}

TEST_F(SeamerKernel, TheFilmBackMayNotMakeTheFocalLengthShorterThan10mm)
{
    // A focal length of a third of the width: 9.67 mm on a film back 29 mm wide, 10 mm on 30.
    kernel.LoadImages({Picture("wide.ppm", 600, 400)}, 0, false);
    // 200 pixels of 600 on the initial film back of 36 mm is 12 mm, so the test starts above the
    // limit.
    kernel.Mosaic().GetCurrentStitch()->GetFocalLength() = 200;
    Set(6000007, 29);
    Set(6000007, 0);
    EXPECT_EQ(notifiers.refusals,
        (std::vector<std::string>{"The value you entered yields to a focal length lesser than 10 mm. Due to legal "
                                  "issues, Seamer is not capable of stitching such images.",
            "Film Back Width must be greater than 0."}));
    // Both refused values leave the old width in place.
    EXPECT_DOUBLE_EQ(Get(6000007).GetDouble(), 36.0);
    Set(6000007, 30);
    EXPECT_DOUBLE_EQ(Get(6000007).GetDouble(), 30.0);
    // The height follows the width in the picture's proportion: 30 * 400 / 600 = 20. The limit
    // itself is allowed, since this width gives exactly 10 mm.
    EXPECT_DOUBLE_EQ(Get(6000008).GetDouble(), 20.0);
}

// Covers three ways of treating input: values outside a list are dropped silently, angles out of
// range are refused with a message, and controls that do not apply are disabled.
TEST_F(SeamerKernel, TemplateIdsFollowTheRowCountAndRefuseWhatTheyCannotHold)
{
    Set(6000018, 2);
    Set(6000025, 3);
    Set(6000026, 5);  // row 3, beyond the count
    EXPECT_FALSE(Get(6000026).IsEnabled());
    // The total of 4 is less than the 5 entered for row 3, so a row beyond the count adds nothing.
    EXPECT_EQ(Get(6000038).GetInt(), 4);

    Set(6000018, 9);  // outside the list: ignored
    Set(6000022, -1);
    EXPECT_EQ(Get(6000018).GetIntValue2(), 2);
    EXPECT_EQ(Get(6000022).GetIntValue2(), 0);
    EXPECT_TRUE(notifiers.refusals.empty());

    Set(6000031, 90);
    // The bound of 90 is itself accepted. The integer form of 90.5 is also 90, so the refusal
    // shows that the double is what gets checked.
    Set(6000031, 90.5);
    EXPECT_DOUBLE_EQ(Get(6000031).GetDouble(), 90.0);
    EXPECT_EQ(notifiers.refusals, std::vector<std::string>{"Tilt Angle must be between -90 and 90."});

    Set(6000048, 12);
    Set(6000052, 1);
    // With 6000052 on, the right border takes the 12 entered under 6000048 and can no longer be
    // edited by itself.
    const CtvDataControl right = Get(6000050);
    EXPECT_EQ(right.GetInt(), 12);
    EXPECT_FALSE(right.IsEnabled());
}

// The delete command is available only while a stitched shot would remain and closing mode is off.
// Deleting several shots is then undone in one step.
TEST_F(SeamerKernel, DeletingShotsFollowsTheStitchAndIsOneUndoStep)
{
    kernel.LoadImages(KernelFiles(3), 0, false);
    const std::vector<int> ids = ShotIds();
    CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    for (int id : ids)
        stitch->shots[id] = Database().FindShot(id);
    Database().FindShot(ids[0])->SetMark(1);
    // Asks again on every call, because the answer depends on the selection, the marks and the
    // closing mode at that moment.
    auto enabled = [&] {
        CtvDataControl control;
        control.SetData(6000057, 0, 0, 0);
        kernel.Seamer().UpdateCommand(&control);
        return control.IsEnabled();
    };
    Database().SelectOnly(ids[0]);
    EXPECT_FALSE(enabled());  // the only stitched shot of three
    Database().FindShot(ids[1])->SetMark(1);
    EXPECT_TRUE(enabled());
    kernel.Mosaic().SetClosingMode(true);
    EXPECT_FALSE(enabled());
    kernel.Mosaic().SetClosingMode(false);

    // Adds to the selection where SelectOnly would replace it, so the first and third shots are
    // deleted and the second remains.
    Database().Select(ids[2]);
    const int undoBefore = kernel.Document().GetUndoCount();
    CtvDataControl command;
    command.SetData(6000057, 0, 0, 0);
    kernel.Seamer().Execute(&command);
    EXPECT_EQ(ShotIds(), std::vector<int>{ids[1]});
    EXPECT_EQ(UndoNames().back(), "Delete shots");
    kernel.Document().UndoSteps(1);
    EXPECT_EQ(ShotIds(), ids);
    // The count is back at its value from before the command, so deleting two shots added just one
    // step.
    EXPECT_EQ(kernel.Document().GetUndoCount(), undoBefore);
}

// The borders go from the controls into the shot's mask as polygons, and beginning the group again
// reads them back from there.
TEST_F(SeamerKernel, CropBordersAreNamedRectanglesReadBackFromTheMask)
{
    kernel.LoadImages(KernelFiles(1), 0, false);
    const int shot = ShotIds()[0];
    Database().SelectOnly(shot);
    // The group is begun while the shot is selected and before any value is set, because beginning
    // it loads the borders from the mask and would overwrite them.
    kernel.Seamer().BeginGroup(6000003);
    Set(6000048, 10);
    Set(6000049, 20);
    Set(6000051, 40);
    kernel.Seamer().ApplyGroup(6000003);
    kernel.ApplyCropBorders();

    auto* mask = static_cast<CtvMaskContour*>(Database().FindShot(shot)->GetMask());
    std::vector<std::string> names;
    for (const auto& [id, contour] : mask->GetContours(0))
        names.push_back(contour->GetName().ToStdString());
    const std::string prefix = "_cropborder-" + std::to_string(shot);
    // The right border was left at 0 and gets no rectangle. The others keep the order top, left,
    // bottom.
    EXPECT_EQ(names, (std::vector<std::string>{prefix + "-top", prefix + "-left", prefix + "-bottom"}));
    const auto* bottom = static_cast<const CtvPolygon2D*>(mask->GetContours(0).rbegin()->second);
    const CtvVect2<double>& a = bottom->GetNode(0).position;
    const CtvVect2<double>& c = bottom->GetNode(2).position;
    // Nodes 0 and 2 are opposite corners. A bottom border of 40 starts at 480 - 40 = 440 and spans
    // the full width, ignoring the left border of 20.
    EXPECT_EQ(std::make_tuple(a.x, a.y, c.x, c.y), std::make_tuple(0.0, 440.0, 640.0, 480.0));

    // Changes the control without applying it, so reading 10 afterwards proves that the value came
    // from the mask.
    Set(6000048, 0);
    kernel.Seamer().BeginGroup(6000003);
    EXPECT_EQ(Get(6000048).GetInt(), 10);
    EXPECT_EQ(Get(6000049).GetInt(), 20);
    EXPECT_EQ(Get(6000050).GetInt(), 0);
    EXPECT_EQ(Get(6000051).GetInt(), 40);
}

// A level of 1 counts as not set. Shots at 1 take the level the others share, two different levels
// above 1 cannot be reconciled, and if all are 1 the picture size decides.
TEST_F(SeamerKernel, AnOpenedProjectGetsOneSizeLevelOrIsEmptied)
{
    // The project file keeps a shot's level only with its markers: the levels are set after the
    // load, as the file would have given them.
    struct Case {
        std::vector<int> levels;
        bool agree;
        int expected;  // every shot's level afterwards; 0: the project was emptied
    };
    const Case cases[] = {
        {{1, 3, 3}, true, 3},
        {{2, 3}, false, 0},
        {{1, 1}, true, 2},  // 640 x 480 is of size level 2
    };
    for (const Case& c : cases) {
        kernel.EmptyDatabase();
        kernel.LoadImages(KernelFiles(static_cast<int>(c.levels.size())), 0, false);
        std::vector<int> ids = ShotIds();
        for (size_t i = 0; i < ids.size(); ++i)
            Database().FindShot(ids[i])->SetLevelCount(c.levels[i]);
        // Drops whatever the load published, so that only prompts from the level check are
        // compared.
        notifiers.prompts.clear();
        EXPECT_EQ(kernel.MakeLevelCountsAgree(), c.agree);
        ids = ShotIds();
        if (c.expected == 0) {
            EXPECT_TRUE(ids.empty());
            EXPECT_EQ(notifiers.prompts, std::vector<std::string>{"Error during file load. Reverting to an empty document."});
        }
        for (int id : ids)
            EXPECT_EQ(Database().FindShot(id)->GetLevelCount(), c.expected);
    }
}

TEST_F(SeamerKernel, OpeningAProjectFillsAnUnsetFlatSize)
{
    kernel.LoadImages(KernelFiles(2), 0, false);
    const CtvString path(folder.Windows("two.tvml"));
    ASSERT_TRUE(kernel.Document().SaveAs(path));
    // Set after the save, so the file cannot contain 800 x 600. Finding those values after opening
    // shows that they were filled in from the kernel.
    kernel.SetFlatSize(800, 600);
    kernel.EmptyDatabase();
    ASSERT_TRUE(kernel.Document().Open(path));
    EXPECT_EQ(ShotIds().size(), 2u);
    EXPECT_EQ(Database().FindShot(-1)->GetLevelCount(), 2);
    EXPECT_EQ(Database().GetRenderParams().flatWidth, 800);
    EXPECT_EQ(Database().GetRenderParams().flatHeight, 600);
    EXPECT_NE(kernel.Seamer().GetCurrentStitch(), nullptr);
}

// The expected text follows from the default camera: 36 x 27 is the 4:3 shape, and the field of
// view is 2 * atan(18 / 40) = 48.4555 degrees.
TEST_F(SeamerKernel, ATemplateOfTheDefaultsIsOneShotOfALandscapeImage)
{
    const CtvString path(folder.Windows("template.tvml"));
    ASSERT_TRUE(kernel.WriteTemplateProject(path));
    RunTool("xmllint --noout '" + folder.Posix("template.tvml") + "' 2>&1");
    const std::string text = RunTool("cat '" + folder.Posix("template.tvml") + "'");
    EXPECT_NE(text.find("image_001"), std::string::npos);
    EXPECT_EQ(text.find("image_002"), std::string::npos);
    EXPECT_NE(text.find("fbw=\"36\""), std::string::npos) << text;
    EXPECT_NE(text.find("fbh=\"27\""), std::string::npos);
    EXPECT_NE(text.find("fovx=\"48.4555\""), std::string::npos);

    // Writing into a folder that does not exist must fail, and the listing below checks that the
    // folder was not created along the way.
    EXPECT_FALSE(kernel.WriteTemplateProject(CtvString(folder.Windows("missing\\template.tvml"))));
    EXPECT_EQ(RunCommand("ls '" + folder.Posix("missing") + "' 2>/dev/null"), "");
}

// The saved template has three shots, so applying it needs three pictures, found by counting up
// from the number in the first name.
TEST_F(SeamerKernel, ATemplateTakesTheNumberedImagesThatFollowTheFirst)
{
    kernel.LoadImages(KernelFiles(3), 0, false);
    const CtvString saved(folder.Windows("three.tvml"));
    ASSERT_TRUE(kernel.SaveAsTemplate(saved));
    // Saving as a template must not turn the template into the open document's own file.
    EXPECT_EQ(kernel.Document().GetDatabaseFileName(), CtvString());

    // shot_01 and shot_07: five numbers missing between them are skipped.
    for (const char* name : {"shot_01.ppm", "shot_07.ppm"})
        MakePatternPicture(folder, name, 64, 48);
    const CtvString output(folder.Windows("applied.tvml"));
    // Only two numbered pictures exist for three shots, so nothing can be applied yet.
    EXPECT_FALSE(kernel.ApplyTemplate(saved, output, CtvString(folder.Windows("shot_01.ppm"))));
    EXPECT_EQ(notifiers.prompts, std::vector<std::string>{"Image missing or not enough images to use template."});

    MakePatternPicture(folder, "shot_08.ppm", 64, 48);
    notifiers.prompts.clear();
    ASSERT_TRUE(kernel.ApplyTemplate(saved, output, CtvString(folder.Windows("shot_01.ppm"))));
    const std::string text = RunTool("cat '" + folder.Posix("applied.tvml") + "'");
    for (const char* name : {"shot_01.ppm", "shot_07.ppm", "shot_08.ppm"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // The size is taken from the new pictures, not from the template's 640. The closing quote
    // keeps 640 from matching.
    EXPECT_NE(text.find("w=\"64\""), std::string::npos);

    std::ofstream(folder.Posix("broken.tvml")) << "<TVML><PROJECT";
    EXPECT_FALSE(kernel.ApplyTemplate(CtvString(folder.Windows("broken.tvml")), output, CtvString()));
    // The list was cleared before the successful run, so a single entry also shows that the run
    // raised no prompt.
    EXPECT_EQ(notifiers.prompts, std::vector<std::string>{"Error when applying template."});
}

}  // namespace
