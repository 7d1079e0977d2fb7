#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvDatabase.h"
#include "core/CtvMarkerDatabase.h"
#include "core/Paths.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "mosaic/CmosAutoEngineStartNotifier.h"
#include "mosaic/CmosAutoShotPlacedNotifier.h"
#include "mosaic/CstkKernel.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "mosaic/tests/support/KernelSet.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/WinTime.h"

namespace {

using mosaic_test::KernelSet;
using namespace image_test;

// The codes of family 5000006 in the order published, with the payload of code 0, and the scale
// the kernel answered while shots were placed.
class AutoStitchRecorder : public CtvSubscriber {
public:
    explicit AutoStitchRecorder(CstkKernel& kernel) : m_kernel(kernel) { Subscribe(kAutoStitchNotifierFamily, -1); }
    void Notify(const CtvNotifier& notifier) override
    {
        codes.push_back(notifier.GetCode());
        if (const auto* start = dynamic_cast<const CmosAutoEngineStartNotifier*>(&notifier))
            started.push_back(start->shots);
        if (dynamic_cast<const CmosAutoShotPlacedNotifier*>(&notifier))
            scalesWhilePlacing.push_back(m_kernel.GetAutoScale());
    }
    std::vector<int> codes;
    std::vector<int> started;
    std::vector<double> scalesWhilePlacing;

private:
    CstkKernel& m_kernel;
};

// The optical axis of a world-to-camera rotation, in world coordinates.
CtvVect3<double> OpticalAxis(const CtvMatrix33& r) { return CtvVect3<double>(r.m20, r.m21, r.m22); }

double AngleBetweenDegrees(const CtvVect3<double>& a, const CtvVect3<double>& b)
{
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    const double norms = std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
    return std::acos(std::clamp(dot / norms, -1.0, 1.0)) * 57.29577951308232;
}

// One automatic stitch of the kernel set, then a second request on the stitched set.
class KernelSetAutoStitch : public ::testing::Test {
protected:
    struct Run {
        DefaultMessagesInServer messages;
        win::VirtualClock clock;  // the view's animation advances it instead of waiting
        TestPreferencesKernel preferences;
        std::unique_ptr<CstkKernel> kernel;
        std::unique_ptr<AutoStitchRecorder> recorder;
        int result = -1;
        // What the kernel kept of each run's result: before the first, after it, after the second.
        int keptBefore = 0, keptAfterFirst = 0, keptAfterSecond = 0;
        double scaleAfter = 0;
        int secondResult = -1;
        std::vector<int> secondCodes;
        std::vector<int> secondStarted;
        bool equalized = false;
    };

    static void SetUpTestSuite()
    {
        run = new Run;
        win::SetMonotonicClock(&run->clock);
        run->kernel = std::make_unique<CstkKernel>(&run->preferences);
        CstkKernel& kernel = *run->kernel;
        kernel.EmptyDatabase();
        kernel.LoadImages(KernelSet::Get().Files(), 0, false);
        run->recorder = std::make_unique<AutoStitchRecorder>(kernel);
        CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
        kernel.Mosaic().SetStitchMode(stitch, 0);
        run->keptBefore = kernel.Mosaic().GetLastAutoStitchResult();
        run->result = kernel.Mosaic().AutoStitch(stitch, true);
        run->keptAfterFirst = kernel.Mosaic().GetLastAutoStitchResult();
        run->scaleAfter = kernel.GetAutoScale();
        kernel.Mosaic().RequestEqualize(stitch);
        for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            run->equalized = run->equalized || it.Get()->GetOwnedObject() != nullptr;

        std::vector<int> first = std::move(run->recorder->codes);
        std::vector<int> firstStarted = std::move(run->recorder->started);
        run->recorder->codes.clear();
        run->recorder->started.clear();
        run->secondResult = kernel.Mosaic().AutoStitch(stitch, true);
        run->keptAfterSecond = kernel.Mosaic().GetLastAutoStitchResult();
        run->secondCodes = std::move(run->recorder->codes);
        run->secondStarted = std::move(run->recorder->started);
        run->recorder->codes = std::move(first);
        run->recorder->started = std::move(firstStarted);
        win::SetMonotonicClock(nullptr);
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
    }

    CstkKernel& Kernel() { return *run->kernel; }
    CtvStitch* Stitch() { return Kernel().Seamer().GetCurrentStitch(); }
    std::vector<int> ShotIds()
    {
        std::vector<int> ids;
        for (auto it = Kernel().GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        return ids;
    }

    // What the run shows, each checked on its result.
    void ClosesTheLoopAndMarksEveryShot();
    void PlacesTheViewsAtTheirTrueAnglesWithTheTrueFocalLength();
    void PublishesTheStagesInOrder();
    void AStitchedSetHandsNothingOver();
    void EstimatesTheWorkOfShotsLinksAndMembers();
    void DumpsTheMatchesOfTwoShotsIntoTheTemporaryFolder();

    static Run* run;
};

KernelSetAutoStitch::Run* KernelSetAutoStitch::run = nullptr;

void KernelSetAutoStitch::ClosesTheLoopAndMarksEveryShot()
{
    EXPECT_NE(run->result, 1);
    EXPECT_NE(run->result, 2);
    EXPECT_EQ(run->result, CstStitchingComputationAuto::kLoopClosed);
    // The kernel keeps the code for callers that act on a failure alone.
    EXPECT_EQ(run->keptBefore, -1);
    EXPECT_EQ(run->keptAfterFirst, run->result);
    const std::vector<int> ids = ShotIds();
    ASSERT_EQ(ids.size(), 15u);
    for (int id : ids) {
        EXPECT_NE(Kernel().GetDatabase().FindShot(id)->GetMark(), 0) << id;
        EXPECT_TRUE(Stitch()->shots.contains(id)) << id;
    }
    EXPECT_TRUE(Stitch()->links[ids.front()][ids.back()]);
}

void KernelSetAutoStitch::PlacesTheViewsAtTheirTrueAnglesWithTheTrueFocalLength()
{
    const std::vector<int> ids = ShotIds();
    const std::vector<stitch_test::ReferenceView> views = KernelSet::Views();
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        double truth[2][3][3];
        views[i].WorldToCamera(truth[0]);
        views[i + 1].WorldToCamera(truth[1]);
        const CtvVect3<double> trueA(truth[0][2][0], truth[0][2][1], truth[0][2][2]);
        const CtvVect3<double> trueB(truth[1][2][0], truth[1][2][1], truth[1][2][2]);
        const double found = AngleBetweenDegrees(OpticalAxis(Kernel().GetDatabase().FindShot(ids[i])->GetCamera().GetRotation()),
            OpticalAxis(Kernel().GetDatabase().FindShot(ids[i + 1])->GetCamera().GetRotation()));
        EXPECT_NEAR(found, AngleBetweenDegrees(trueA, trueB), 0.5) << "views " << i + 1 << " and " << i + 2;
    }
    EXPECT_NEAR(Stitch()->GetFocalLength(), KernelSet::kFocal, 0.02 * KernelSet::kFocal);
}

void KernelSetAutoStitch::PublishesTheStagesInOrder()
{
    const std::vector<int>& codes = run->recorder->codes;
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 0);
    EXPECT_EQ(run->recorder->started, std::vector<int>{15});
    auto count = [&codes](int code) { return std::count(codes.begin(), codes.end(), code); };
    EXPECT_EQ(count(1), 15);
    EXPECT_EQ(count(2), 15);
    // After the run: 5, 6 and 8, in that order, 8 last.
    const auto five = std::find(codes.begin(), codes.end(), 5);
    ASSERT_NE(five, codes.end());
    const std::vector<int> tail(five, codes.end());
    std::vector<int> stages;
    for (int code : tail)
        if (code != 7)
            stages.push_back(code);
    EXPECT_EQ(stages, (std::vector<int>{5, 6, 8}));
    for (auto it = codes.begin(); it != five; ++it)
        EXPECT_NE(*it, 8);
    // 640 x 480 views are not reduced.
    for (double scale : run->recorder->scalesWhilePlacing)
        EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(run->scaleAfter, 1.0);
    EXPECT_TRUE(run->equalized);
}

void KernelSetAutoStitch::AStitchedSetHandsNothingOver()
{
    EXPECT_EQ(run->secondStarted, std::vector<int>{0});
    ASSERT_FALSE(run->secondCodes.empty());
    EXPECT_EQ(run->secondCodes.front(), 0);
    EXPECT_EQ(run->secondResult, 2);
    EXPECT_EQ(run->keptAfterSecond, 2);
}

void KernelSetAutoStitch::EstimatesTheWorkOfShotsLinksAndMembers()
{
    CmosKernel& mosaic = Kernel().Mosaic();
    const int32_t withoutMembers = mosaic.EstimateStitchWork(Stitch(), false);
    EXPECT_GE(withoutMembers, 15);
    EXPECT_EQ(mosaic.EstimateStitchWork(Stitch(), true), withoutMembers + 15);
    EXPECT_EQ(mosaic.EstimateStitchWork(nullptr, true), 15);
}

void KernelSetAutoStitch::DumpsTheMatchesOfTwoShotsIntoTheTemporaryFolder()
{
    const std::vector<int> ids = ShotIds();
    ASSERT_TRUE(Kernel().Mosaic().DumpMatchPoints(ids[0], ids[1]));
    std::string posix;
    ASSERT_TRUE(win::ToPosixPath((GetTempDirectory() + CtvString("match1.tv2")).ToStdString(), posix));
    const std::string text = RunCommand("head -c 40 '" + posix + "'");
    EXPECT_EQ(text.rfind("pointTrack\t\"Helper ", 0), 0u) << text;
}

// Each test runs in a process of its own: the one run is checked by one test.
TEST_F(KernelSetAutoStitch, StitchesTheKernelSet)
{
    {
        SCOPED_TRACE("ClosesTheLoopAndMarksEveryShot");
        ClosesTheLoopAndMarksEveryShot();
    }
    {
        SCOPED_TRACE("PlacesTheViewsAtTheirTrueAnglesWithTheTrueFocalLength");
        PlacesTheViewsAtTheirTrueAnglesWithTheTrueFocalLength();
    }
    {
        SCOPED_TRACE("PublishesTheStagesInOrder");
        PublishesTheStagesInOrder();
    }
    {
        SCOPED_TRACE("AStitchedSetHandsNothingOver");
        AStitchedSetHandsNothingOver();
    }
    {
        SCOPED_TRACE("EstimatesTheWorkOfShotsLinksAndMembers");
        EstimatesTheWorkOfShotsLinksAndMembers();
    }
    {
        SCOPED_TRACE("DumpsTheMatchesOfTwoShotsIntoTheTemporaryFolder");
        DumpsTheMatchesOfTwoShotsIntoTheTemporaryFolder();
    }
}

class AutoStitchReduction : public ::testing::Test {
protected:
    AutoStitchReduction() { kernel.EmptyDatabase(); }

    DefaultMessagesInServer messages;
    TestPreferencesKernel preferences;
    CstkKernel kernel{&preferences};
    win::TemporaryFolder folder;
};

TEST_F(AutoStitchReduction, ShotsKeepTheirExactSizes)
{
    std::vector<CtvString> files;
    for (const char* name : {"a.ppm", "b.ppm", "c.ppm"}) {
        MakePatternPicture(folder, name, 1001, 1001);
        files.emplace_back(folder.Windows(name));
    }
    kernel.LoadImages(files, 0, false);
    // Stopped at the engine's first question: the reduction is over by then.
    NotifierRecorder stop({1000005});
    stop.answer = [](const CtvNotifier& notifier) {
        if (const auto* progress = dynamic_cast<const CtvProgressNotifier*>(&notifier))
            progress->SetContinue(false);
    };
    EXPECT_EQ(kernel.Mosaic().AutoStitch(kernel.Seamer().GetCurrentStitch(), false), 1);
    for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        EXPECT_EQ(it.Get()->GetWidth(), 1001);
        EXPECT_EQ(it.Get()->GetHeight(), 1001);
    }
    EXPECT_EQ(kernel.GetAutoScale(), 1.0);
}

TEST_F(AutoStitchReduction, AFirstShotWithoutAnImageFailsWithNothingChanged)
{
    kernel.LoadImages({CtvString(KernelSet::Get().Files()[0])}, 0, false);
    CtvShot* shot = kernel.GetDatabase().FindShot(-1);
    shot->SetImage(CtvString(folder.Windows("gone.jpg")), 1);  // the file is not there
    ASSERT_EQ(shot->GetImage(-1), nullptr);
    const double focal = kernel.Seamer().GetCurrentStitch()->GetFocalLength();
    EXPECT_EQ(kernel.Mosaic().AutoStitch(kernel.Seamer().GetCurrentStitch(), true), 2);
    EXPECT_EQ(kernel.Seamer().GetCurrentStitch()->GetFocalLength(), focal);
    EXPECT_EQ(kernel.Seamer().GetCurrentStitch()->GetShotCount(), 0);
}

// The same picture loaded three times is one picture: a failure, with no shot of the stitch left
// placed, whose reason names all three.
TEST_F(AutoStitchReduction, TheSamePictureThriceFailsWithNothingPlaced)
{
    win::VirtualClock clock;  // the view's animation advances it instead of waiting
    win::SetMonotonicClock(&clock);
    const CtvString file(KernelSet::Get().Files()[0]);
    kernel.LoadImages({file, file, file}, 0, false);
    CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    EXPECT_EQ(kernel.Mosaic().AutoStitch(stitch, false), 2);
    win::SetMonotonicClock(nullptr);
    EXPECT_EQ(stitch->CountMarkedShots(), 0);
    EXPECT_EQ(kernel.GetAutoScale(), 1.0);
    EXPECT_EQ(kernel.Mosaic().GetLastAutoStitchVerdict(), CmosKernel::Verdict::kCopiesOfOnePicture);
    std::vector<int> every;
    for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
        every.push_back(it.GetId());
    EXPECT_EQ(kernel.Mosaic().GetLastAutoStitchShots(), every);
}

// Four neighbouring views and one more photograph of the second: a copy of its file is left out,
// loaded last or first, named as a copy of the second, and the others are stitched; the same view
// photographed again (its pixels not the same) fails, and the kernel names the two photographs for
// the wizard to show. A run after the failure forgets it.
TEST_F(AutoStitchReduction, APictureLoadedTwiceIsLeftOutAndOneViewTakenTwiceIsNamed)
{
    win::VirtualClock clock;  // the view's animation advances it instead of waiting
    win::SetMonotonicClock(&clock);
    const std::vector<CtvString>& all = KernelSet::Get().Files();
    std::string second;
    ASSERT_TRUE(win::ToPosixPath(all[1].ToStdString(), second));
    std::filesystem::copy_file(second, folder.Posix("copy.jpg"));
    Convert("'" + second + "' -modulate 104 '" + folder.Posix("again.ppm") + "'");
    struct Case {
        const char* what;
        std::string extra;  // the fifth photograph
        bool first;  // loaded before the four views, else after them
        int result;  // 2, or 0 for any code of a stitch that placed shots
    };
    const Case cases[] = {
        {"a copy", folder.Windows("copy.jpg"), false, 0},
        {"a copy loaded first", folder.Windows("copy.jpg"), true, 0},
        {"the view again", folder.Windows("again.ppm"), false, 2},
    };
    for (const Case& c : cases) {
        kernel.EmptyDatabase();
        std::vector<CtvString> files(all.begin(), all.begin() + 4);
        files.insert(c.first ? files.begin() : files.end(), CtvString(c.extra));
        kernel.LoadImages(files, 0, false);
        std::vector<int> ids;
        for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        ASSERT_EQ(ids.size(), 5u) << c.what;
        CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
        kernel.Mosaic().SetStitchMode(stitch, 0);
        const int result = kernel.Mosaic().AutoStitch(stitch, false);
        CmosKernel& mosaic = kernel.Mosaic();
        if (c.result == 2) {
            EXPECT_EQ(result, 2) << c.what;
            EXPECT_EQ(mosaic.GetLastAutoStitchVerdict(), CmosKernel::Verdict::kStackedShots) << c.what;
            EXPECT_EQ(mosaic.GetLastAutoStitchShots(), std::vector<int>({ids[1], ids[4]})) << c.what;
            EXPECT_TRUE(mosaic.GetLastAutoStitchLeftOut().empty()) << c.what;
            continue;
        }
        EXPECT_TRUE(result != 1 && result != 2) << c.what << ": result " << result;
        EXPECT_EQ(mosaic.GetLastAutoStitchVerdict(), CmosKernel::Verdict::kTrusted) << c.what;
        EXPECT_TRUE(mosaic.GetLastAutoStitchShots().empty()) << c.what;
        const size_t copy = c.first ? 0 : 4, second = c.first ? 2 : 1;
        using LeftOut = CmosKernel::LeftOutShot;
        EXPECT_EQ(mosaic.GetLastAutoStitchLeftOut(),
            std::vector<LeftOut>({{ids[copy], LeftOut::Reason::kCopy, ids[second]}}))
            << c.what;
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(stitch->shots.contains(ids[i]), i != copy) << c.what << ", photograph " << i + 1;
    }
    win::SetMonotonicClock(nullptr);
}

// The final adjustment fits matches found again at full size. When they turn a link away from what
// the engine's own matches ask (here every full-size match of the last of four views moved 40
// pixels, some 3 degrees, once the links are closed), the engine's cameras stay: the last view
// keeps its true place beside the one before, as it has when nothing is moved.
TEST_F(AutoStitchReduction, TheEnginesCamerasStayWhenTheFinalAdjustmentTurnsALinkAway)
{
    win::VirtualClock clock;  // the view's animation advances it instead of waiting
    win::SetMonotonicClock(&clock);
    const std::vector<CtvString>& all = KernelSet::Get().Files();
    const std::vector<stitch_test::ReferenceView> views = KernelSet::Views();
    for (const double moved : {0.0, 40.0}) {
        kernel.EmptyDatabase();
        kernel.LoadImages(std::vector<CtvString>(all.begin(), all.begin() + 4), 0, false);
        std::vector<int> ids;
        for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        ASSERT_EQ(ids.size(), 4u);
        // The links are closed, and their matches stored, just before the final adjustment.
        bool extracted = false, done = false;
        NotifierRecorder closing({kAutoStitchNotifierFamily, kStitchNotifierFamily});
        closing.answer = [&](const CtvNotifier& notifier) {
            if (notifier.GetFamily() == kAutoStitchNotifierFamily && notifier.GetCode() == 6) {
                extracted = true;
                return;
            }
            if (!extracted || done || notifier.GetFamily() != kStitchNotifierFamily || notifier.GetCode() != 0)
                return;
            done = true;
            CtvMarkerDatabase& markers = kernel.GetDatabase().GetMarkerDatabase();
            std::vector<int> numbers;
            for (auto walk = markers.QueryNumbers(4, 0, ids.back(), 0); walk.Matches(); walk.Next())
                numbers.push_back(walk.GetKey(3));
            for (const int number : numbers)
                markers.GetOrInsert(4, 0, ids.back(), number).x += moved;
        };
        CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
        kernel.Mosaic().SetStitchMode(stitch, 0);
        const int result = kernel.Mosaic().AutoStitch(stitch, false);
        EXPECT_TRUE(result != 1 && result != 2) << moved << ": result " << result;
        EXPECT_TRUE(done) << moved;
        // The step from the third view to the fourth, found and true.
        double truth[2][3][3];
        views[2].WorldToCamera(truth[0]);
        views[3].WorldToCamera(truth[1]);
        const double trueStep = AngleBetweenDegrees(CtvVect3<double>(truth[0][2][0], truth[0][2][1], truth[0][2][2]),
            CtvVect3<double>(truth[1][2][0], truth[1][2][1], truth[1][2][2]));
        const double found = AngleBetweenDegrees(
            OpticalAxis(kernel.GetDatabase().FindShot(ids[2])->GetCamera().GetRotation()),
            OpticalAxis(kernel.GetDatabase().FindShot(ids[3])->GetCamera().GetRotation()));
        EXPECT_NEAR(found, trueStep, 0.5) << "matches moved by " << moved;
    }
    win::SetMonotonicClock(nullptr);
}

// Three neighbouring views of the kernel set without closing the loop: a link list keeps the run
// to the pairs it names, in the order it names them.
TEST(AutoStitchLinks, OnlyTheNamedPairsJoinTheStitch)
{
    DefaultMessagesInServer messages;
    win::VirtualClock clock;  // the view's animation advances it instead of waiting
    win::SetMonotonicClock(&clock);
    TestPreferencesKernel preferences;
    const std::vector<CtvString>& all = KernelSet::Get().Files();
    const std::vector<CtvString> files(all.begin(), all.begin() + 3);
    struct Case {
        const char* name;
        // Positions in the three views' ids.
        std::vector<std::pair<int, int>> links;
        int expectedResult;  // 2: failed, -1: any code of a stitch that placed shots
        std::vector<bool> members;
    };
    const Case cases[] = {
        {"no list: every pair may join", {}, -1, {true, true, true}},
        {"the first two alone", {{0, 1}}, -1, {true, true, false}},
        {"larger id first names no pair that is rated", {{1, 0}, {2, 1}}, 2, {false, false, false}},
    };
    for (const Case& c : cases) {
        CstkKernel kernel(&preferences);
        kernel.EmptyDatabase();
        kernel.LoadImages(files, 0, false);
        std::vector<int> ids;
        for (auto it = kernel.GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        ASSERT_EQ(ids.size(), 3u);
        CstShotPairList links;
        for (const auto& [a, b] : c.links)
            links.emplace_back(ids[a], ids[b]);
        CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
        kernel.Mosaic().SetStitchMode(stitch, 0);
        const int result = kernel.Mosaic().AutoStitch(stitch, false, links);
        if (c.expectedResult == 2) {
            EXPECT_EQ(result, 2) << c.name;
        } else {
            EXPECT_NE(result, 1) << c.name;
            EXPECT_NE(result, 2) << c.name;
        }
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(stitch->shots.contains(ids[i]), c.members[i]) << c.name << ", view " << i + 1;
    }
    win::SetMonotonicClock(nullptr);
}

}  // namespace
