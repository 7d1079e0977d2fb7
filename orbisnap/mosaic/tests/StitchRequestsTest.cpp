/*
 * Drives the stitching commands of a mosaic kernel and checks the cameras, marks, markers, links
 * and undo entries they leave in the database. The fixture adds three shots with slightly wrong
 * cameras; the tests then select shots and issue numbered commands, or call the mosaic kernel
 * directly. Results are read back through the dump and camera helpers, so a state before a command
 * can be compared with the state after it, an undo or a redo. Order matters: shots join the stitch
 * first, the first one stitched becomes the reference, and later ones are placed against it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "mosaic/tests/support/MosaicTestKernel.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "core/CtvActionManager.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/CmosForceStitchNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "win/WinTime.h"

namespace {

using stitch_test::PanoramaScene;

// 180 / pi: multiply radians by it to get degrees, divide degrees by it to get radians.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Every marker of the store with its four keys, in key order: equal lists mean equal stores.
using MarkerDump = std::vector<std::tuple<int, int, int, int, double, double>>;

// INT_MIN is passed for all four keys so that the walk is not narrowed to one kind or shot.
// Coordinates are kept as raw doubles, so comparing two dumps with == tolerates no rounding: a
// restored marker must have its exact old position.
MarkerDump DumpMarkers(CtvDatabase& database)
{
    MarkerDump dump;
    CtvMarkerDatabase& markers = database.GetMarkerDatabase();
    for (auto walk = markers.Query(3, INT_MIN, INT_MIN, INT_MIN, INT_MIN); walk.IsValid(); walk.Next()) {
        const CtvMarker marker = walk.GetItem();
        dump.emplace_back(walk.GetKey(0), walk.GetKey(1), walk.GetKey(2), walk.GetKey(3), marker.x, marker.y);
    }
    return dump;
}

// Filters a full dump, where key 0 is the kind and key 2 the shot. Each comparison adds 0 or 1 to
// the count.
int CountMarkers(CtvDatabase& database, int kind, int shot)
{
    int count = 0;
    for (const auto& entry : DumpMarkers(database))
        count += std::get<0>(entry) == kind && std::get<2>(entry) == shot;
    return count;
}

// The shot must be in the database, as the result of FindShot is used without a check. The -1
// matches the one passed to SetParameters in this fixture, so what was set there is what is read
// here.
CtvCameraParameters Camera(CtvDatabase& database, int shot)
{
    CtvCameraParameters parameters;
    database.FindShot(shot)->GetCamera().GetParameters(parameters, -1);
    return parameters;
}

// The angle of the rotation taking camera a's frame to camera b's, in degrees.
double RelativeAngle(const double a[3][3], const double b[3][3])
{
    // The trace of b * a^T is the sum of the products of equal elements, so the matrix product
    // itself is never built.
    double trace = 0;  // of b * a^T
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            trace += b[i][k] * a[i][k];
    // A rotation by t has trace 1 + 2 cos t: trace 3 gives 0 degrees, trace 2.732 gives about 30.
    // Rounding can push the cosine just past 1, where acos would return NaN, hence the clamp.
    return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * kDegreesPerRadian;
}

void ToArray(const CtvMatrix33& m, double r[3][3])
{
    // Listed row by row, so that index i lands in row i / 3 and column i % 3: index 5 is m12 and
    // goes to r[1][2].
    const double values[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    for (int i = 0; i < 9; ++i)
        r[i / 3][i % 3] = values[i];
}

std::unique_ptr<CtvImageT<CtvColor>> NoiseImage(int width, int height)
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, true);
    // The fixed seed repeats the same picture on each run, so the stitch that has to fail on it
    // does not depend on chance.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        // The step from row to row is in bytes and may include padding, so it is added to a char
        // pointer before the cast to pixels.
        auto* row = reinterpret_cast<CtvColor*>(static_cast<char*>(image->GetBits()) + y * image->GetRowBytes());
        for (int x = 0; x < width; ++x)
            row[x] = CtvColor(static_cast<unsigned char>(random() & 0xff), static_cast<unsigned char>(random() & 0xff),
                static_cast<unsigned char>(random() & 0xff));
    }
    return image;
}

// Three shots of the scene, 30 degrees apart, in one selected stitch.
class StitchRequests : public ::testing::Test {
protected:
    // A new fixture is built for each test, so marks, links and undo entries do not carry over.
    // The scene is only referred to, not owned.
    StitchRequests() : scene(PanoramaScene::Standard()), messages()
    {
        stitch = kernel.AddSelectedStitch(443.4);
        for (int i = 1; i <= 3; ++i) {
            // AddShot wants a non-const pointer, while the scene is const. The scene's smart
            // pointer still holds the image.
            auto* image = const_cast<CtvImageT<CtvColor>*>(scene.ShotById(i).image.get());
            shots.push_back(kernel.AddShot(image, 443.4));
            // Placed by hand about where it belongs, as the user does before stitching it.
            stitch_test::ReferenceView guess = scene.ShotById(i).view;
            // Yaw is in radians: 2 / 57.2958 is about 0.035. All three shots get the same offset,
            // so the spacing between them is kept.
            guess.yaw += 2 / kDegreesPerRadian;
            database().FindShot(shots.back())->GetCamera().SetParameters(guess.Parameters(), -1);
        }
    }

    // Command 5000063 adds the selected shots to the selected stitch. It does nothing when no
    // stitch is selected, so the constructor's AddSelectedStitch has to come first.
    void AddAllToStitch()
    {
        kernel.SelectShots({shots[0], shots[1], shots[2]});
        kernel.Command(5000063);
    }

    // Command 5000065 stitches the selected shot. It reports nothing back, so tests look at Mark
    // afterwards to learn whether the shot was placed.
    void Stitch(int shot)
    {
        kernel.SelectShots({shot});
        kernel.Command(5000065);
    }

    // Zero means the shot is not stitched; shots stitched to each other share the same nonzero
    // mark.
    int Mark(int shot) { return database().FindShot(shot)->GetMark(); }
    CtvDatabase& database() { return kernel.GetDatabase(); }

    const PanoramaScene& scene;
    // Declared before the kernel, so it is constructed earlier and destroyed later than the
    // kernel.
    DefaultMessagesInServer messages;
    MosaicTestKernel kernel;
    CtvStitch* stitch = nullptr;
    // Ids in scene order: shots[0] is the scene's shot 1, shots[2] its shot 3.
    std::vector<int> shots;
};

TEST_F(StitchRequests, ShotsJoinAndStitchWithPointsFoundOncePerShot)
{
    AddAllToStitch();
    EXPECT_EQ(stitch->GetShotCount(), 3);
    std::vector<CtvString> names;
    kernel.Document().GetActionManager().GetUndoNames(names, 1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], CtvString("Add shots to stitch"));

    Stitch(shots[0]);
    EXPECT_NE(Mark(shots[0]), 0) << "the first shot stitched becomes the reference";
    Stitch(shots[1]);
    ASSERT_NE(Mark(shots[1]), 0);
    EXPECT_EQ(Mark(shots[0]), Mark(shots[1]));
    double found0[3][3], found1[3][3], true0[3][3], true1[3][3];
    ToArray(Camera(database(), shots[0]).rotation, found0);
    ToArray(Camera(database(), shots[1]).rotation, found1);
    scene.ShotById(1).view.WorldToCamera(true0);
    scene.ShotById(2).view.WorldToCamera(true1);
    // Only the rotation between the two cameras is compared, so a turn common to both, such as the
    // fixture's yaw offset, does not count as an error.
    EXPECT_NEAR(RelativeAngle(found0, found1), RelativeAngle(true0, true1), 0.1);

    int first = 0, last = 0;
    ASSERT_TRUE(database().GetMarkerDatabase().GetNumberRange(shots[1], first, last));
    EXPECT_LT(first, last);
    // Counted before the next stitch and the adjustment: if either searched this shot again and
    // added points, the later count would differ.
    const int coarse = CountMarkers(database(), 0, shots[1]);
    EXPECT_GT(coarse, 0);
    Stitch(shots[2]);
    EXPECT_NE(Mark(shots[2]), 0);
    kernel.Command(5000071);  // adjust every camera
    EXPECT_EQ(CountMarkers(database(), 0, shots[1]), coarse) << "points are found once per shot";
    EXPECT_EQ(kernel.OutstandingImages(), 0);
    EXPECT_EQ(kernel.BadReleases(), 0);
}

TEST_F(StitchRequests, UndoOfAStitchRestoresTheSnapshotsExactlyAndRedoTheAfterState)
{
    AddAllToStitch();
    Stitch(shots[0]);
    // The snapshots are taken after the reference shot is stitched, so one undo step has to bring
    // back exactly this state and not an empty stitch.
    const CtvCameraParameters cameraBefore = Camera(database(), shots[1]);
    const MarkerDump markersBefore = DumpMarkers(database());
    const CtvStitch::LinkMap linksBefore = stitch->links;
    Stitch(shots[1]);
    ASSERT_NE(Mark(shots[1]), 0);
    const CtvCameraParameters cameraAfter = Camera(database(), shots[1]);
    const MarkerDump markersAfter = DumpMarkers(database());
    const CtvStitch::LinkMap linksAfter = stitch->links;
    // Stitching shots[1] also writes markers of kind 4 into shots[0], so the undo must clean up
    // both shots. Without this assertion the zero count after the undo would prove nothing.
    ASSERT_GT(CountMarkers(database(), 4, shots[0]), 0) << "the stitch leaves correspondences in shot 1";

    // Created after both stitches, so the log holds only what the undo publishes.
    NotifierRecorder recorder({kStitchNotifierFamily});
    kernel.Document().UndoSteps(1);
    EXPECT_EQ(recorder.TakeLog().size(), 1u);
    EXPECT_TRUE(Camera(database(), shots[1]) == cameraBefore);
    EXPECT_EQ(Mark(shots[1]), 0);
    EXPECT_EQ(DumpMarkers(database()), markersBefore);
    EXPECT_EQ(CountMarkers(database(), 4, shots[0]), 0);
    EXPECT_EQ(stitch->links, linksBefore);

    kernel.Document().RedoSteps(1);
    EXPECT_TRUE(Camera(database(), shots[1]) == cameraAfter);
    EXPECT_NE(Mark(shots[1]), 0);
    EXPECT_EQ(DumpMarkers(database()), markersAfter);
    EXPECT_EQ(stitch->links, linksAfter);
}

TEST_F(StitchRequests, AShotThatCannotBePlacedIsForcedOnlyWhenTheUserAccepts)
{
    const auto noise = NoiseImage(512, 384);
    const int noisy = kernel.AddShot(noise.get(), 443.4);
    kernel.SelectShots({shots[0], noisy});
    kernel.Command(5000063);
    Stitch(shots[0]);
    // Taken after the reference stitch, so any later difference comes from the noisy shot alone.
    const int undoCount = kernel.Document().GetUndoCount();
    const MarkerDump markersBefore = DumpMarkers(database());

    // No answer is set yet, so the question is published but force stays off and the shot remains
    // unplaced.
    NotifierRecorder asked({kForceStitchNotifierFamily});
    Stitch(noisy);
    EXPECT_EQ(asked.TakeLog().size(), 1u);
    EXPECT_EQ(Mark(noisy), 0);
    EXPECT_EQ(kernel.Document().GetUndoCount(), undoCount) << "a failed stitch leaves no entry";

    // Runs while the question is being published, so the stitch finds the force flag set when it
    // goes on. The cast relies on the recorder listening to the force-stitch family only.
    asked.answer = [](const CtvNotifier& notifier) {
        static_cast<const CmosForceStitchNotifier&>(notifier).SetForce(true);
    };
    Stitch(noisy);
    EXPECT_NE(Mark(noisy), 0);
    int first = 0, last = 0;
    EXPECT_TRUE(database().GetMarkerDatabase().GetNumberRange2(noisy, first, last));
    EXPECT_EQ(kernel.Document().GetUndoCount(), undoCount + 1);
    EXPECT_NE(DumpMarkers(database()), markersBefore);
    EXPECT_EQ(kernel.OutstandingImages(), 0);
    EXPECT_EQ(kernel.BadReleases(), 0);
}

// Command 5000072 works as a toggle: the first press enters closing mode and opens a group, the
// second leaves it and rolls back whatever the group contains.
TEST_F(StitchRequests, ClosePanoramaPressedTwiceGivesEveryCameraBack)
{
    AddAllToStitch();
    Stitch(shots[0]);
    Stitch(shots[1]);
    std::map<int, CtvCameraParameters> before;
    for (int shot : shots)
        before[shot] = Camera(database(), shot);
    const double focalBefore = stitch->GetFocalLength();

    NotifierRecorder modes({kSpecialModeNotifierFamily});
    kernel.SelectShots({shots[1]});
    kernel.Command(5000072);
    EXPECT_TRUE(kernel.IsClosingMode());
    EXPECT_EQ(modes.TakeLog().size(), 1u);
    // What the closing stitch would change, done inside the open group.
    CtvCameraParameters moved = before[shots[1]];
    // Camera and focal length are changed directly rather than by a command, so only the rollback
    // of the open group can restore them.
    moved.focal *= 1.5;
    database().FindShot(shots[1])->GetCamera().SetParameters(moved, -1);
    // GetFocalLength returns a reference, so this writes the stitch's own value.
    stitch->GetFocalLength() = 999;

    kernel.Command(5000072);
    EXPECT_FALSE(kernel.IsClosingMode());
    EXPECT_EQ(modes.TakeLog().size(), 1u);
    for (int shot : shots)
        EXPECT_TRUE(Camera(database(), shot) == before[shot]) << "shot " << shot;
    EXPECT_EQ(stitch->GetFocalLength(), focalBefore);
}

TEST_F(StitchRequests, RemovingAStitchedShotIsRefusedAndAddingAMemberOnlyResetsItsCamera)
{
    AddAllToStitch();
    Stitch(shots[0]);
    // Three outcomes in a row: shots[0] is stitched and may not leave, shots[2] is a member not
    // yet stitched and may, and the repeated call fails because it is no longer a member.
    EXPECT_FALSE(kernel.Mosaic().RemoveShotFromStitch(stitch, shots[0]));
    EXPECT_TRUE(kernel.Mosaic().RemoveShotFromStitch(stitch, shots[2]));
    EXPECT_FALSE(kernel.Mosaic().RemoveShotFromStitch(stitch, shots[2]));

    CtvCameraParameters changed = Camera(database(), shots[1]);
    changed.focal = 300;
    database().FindShot(shots[1])->GetCamera().SetParameters(changed, -1);
    // The false result means no shot was added, not that nothing happened: the camera's focal
    // length goes from 300 back to the stitch's.
    EXPECT_FALSE(kernel.Mosaic().AddShotToStitch(stitch, database().FindShot(shots[1]), shots[1]));
    EXPECT_EQ(Camera(database(), shots[1]).focal, stitch->GetFocalLength());
}

TEST_F(StitchRequests, UnstitchingTheOnlyStitchedShotNeedsForce)
{
    AddAllToStitch();
    Stitch(shots[0]);
    NotifierRecorder recorder({kStitchNotifierFamily});
    EXPECT_FALSE(kernel.Mosaic().UnstitchShot(stitch, shots[0], false));
    EXPECT_TRUE(kernel.Mosaic().UnstitchShot(stitch, shots[0], true));
    EXPECT_EQ(Mark(shots[0]), 0);
    EXPECT_EQ(recorder.TakeLog().size(), 1u) << "published once, by the forced call";
}

TEST_F(StitchRequests, AStitchInClosingModeIsOneEntryWhoseUndoTakesOnlyTheNewLinks)
{
    AddAllToStitch();
    // Stitched in order, so each shot after the first has an already placed neighbour 30 degrees
    // away.
    for (int shot : shots)
        Stitch(shot);
    ASSERT_NE(Mark(shots[2]), 0);
    // The last shot stays placed but loses its link, as a strip that has not been closed.
    kernel.Mosaic().UnlinkShots(shots[1], shots[2]);
    const int undoCount = kernel.Document().GetUndoCount();

    kernel.SelectShots({shots[2]});
    kernel.Command(5000072);
    ASSERT_TRUE(kernel.IsClosingMode());
    EXPECT_TRUE(kernel.IsEnabled(5000065)) << "stitched shots can be stitched while closing";
    NotifierRecorder modes({kSpecialModeNotifierFamily});
    // The stitch command itself ends closing mode. The recorder was created after the mode was
    // entered, so the one notification it sees is for leaving.
    kernel.Command(5000065);
    EXPECT_FALSE(kernel.IsClosingMode());
    EXPECT_EQ(modes.TakeLog().size(), 1u);
    // Links are stored in both directions, so both entries must appear here and both must go with
    // the undo.
    EXPECT_TRUE(stitch->links[shots[1]][shots[2]]);
    EXPECT_TRUE(stitch->links[shots[2]][shots[1]]);
    ASSERT_EQ(kernel.Document().GetUndoCount(), undoCount + 1);
    std::vector<CtvString> names;
    kernel.Document().GetActionManager().GetUndoNames(names, -1);
    EXPECT_EQ(names.back().ToStdString(), "Close Panorama");

    kernel.Document().UndoSteps(1);
    EXPECT_FALSE(stitch->links[shots[1]][shots[2]]);
    EXPECT_FALSE(stitch->links[shots[2]][shots[1]]);
    EXPECT_TRUE(stitch->links[shots[0]][shots[1]]) << "links that were there stay";
    kernel.Document().RedoSteps(1);
    EXPECT_TRUE(stitch->links[shots[1]][shots[2]]) << "the closing shot is stitched again";
}

TEST_F(StitchRequests, AnAdjustmentIsUndoneWithTheReferenceFocalLength)
{
    AddAllToStitch();
    const int added = kernel.Document().GetUndoCount();
    kernel.Command(5000071);
    EXPECT_EQ(kernel.Document().GetUndoCount(), added) << "nothing stitched: nothing to adjust";
    for (int shot : shots)
        Stitch(shot);
    // Set apart from the stitch's own focal length, so the test can tell scaling the reference
    // camera from copying the stitch's value into it.
    stitch->referenceCamera.focal = 700;
    const double focal = stitch->GetFocalLength();
    const int undoCount = kernel.Document().GetUndoCount();
    kernel.Command(5000071);
    ASSERT_EQ(kernel.Document().GetUndoCount(), undoCount + 1);
    // The reference camera keeps its zoom relative to the stitch: if the adjustment took the focal
    // length from 443.4 to 450, 700 would become about 710.4.
    EXPECT_NEAR(stitch->referenceCamera.focal, 700 * stitch->GetFocalLength() / focal, 1e-9);
    kernel.Document().UndoSteps(1);
    EXPECT_EQ(stitch->GetFocalLength(), focal);
    EXPECT_NEAR(stitch->referenceCamera.focal, 700, 1e-9);
}

TEST_F(StitchRequests, PointsAreFoundForEveryShotWithAnImageAndNoneForANullImage)
{
    kernel.SetShotImage(shots[2], nullptr);
    // A shot without an image does not make the whole run fail, whereas asking for that shot
    // alone, below, returns false.
    EXPECT_TRUE(kernel.Mosaic().ExtractAllShotMarkers());
    int first = 0, last = 0;
    EXPECT_TRUE(database().GetMarkerDatabase().GetNumberRange(shots[0], first, last));
    EXPECT_FALSE(database().GetMarkerDatabase().GetNumberRange(shots[2], first, last));
    EXPECT_FALSE(kernel.Mosaic().ExtractShotMarkers(shots[2]));
    EXPECT_EQ(kernel.OutstandingImages(), 0);
    EXPECT_EQ(kernel.BadReleases(), 0);

    // The cancel point counts from the calls already made: after 12 calls it is the 13th, the
    // first one of the next run.
    kernel.CancelAt(kernel.ContinueCalls() + 1);
    EXPECT_FALSE(kernel.Mosaic().ExtractAllShotMarkers());
}

TEST_F(StitchRequests, OverlapsAndTrialsWriteNothing)
{
    // Neighbours are 30 degrees apart and the outer shots 60, so the first pair must overlap more.
    // No stitch is needed for this.
    EXPECT_GT(kernel.Mosaic().GetShotPairOverlap(shots[0], shots[1]),
        kernel.Mosaic().GetShotPairOverlap(shots[0], shots[2]));
    AddAllToStitch();
    Stitch(shots[0]);
    const CtvCameraParameters camera = Camera(database(), shots[1]);
    const CtvStitch::LinkMap links = stitch->links;
    // True says the shot could be placed, yet its mark, camera and links must stay as they were.
    // The reference has to be stitched first to give the trial something to match.
    EXPECT_TRUE(kernel.Mosaic().TryAdjustShot(stitch, shots[1]));
    EXPECT_EQ(Mark(shots[1]), 0);
    EXPECT_TRUE(Camera(database(), shots[1]) == camera);
    EXPECT_EQ(stitch->links, links);
}

TEST_F(StitchRequests, FlyingToTheSelectedShotEndsLookingAtIt)
{
    AddAllToStitch();
    Stitch(shots[0]);
    Stitch(shots[1]);
    win::VirtualClock clock;
    // The flight reads its time from this local clock, which must be unset again before it goes
    // out of scope, or later code would hold a dangling pointer.
    win::SetMonotonicClock(&clock);
    kernel.SelectShots({shots[1]});
    kernel.Mosaic().FlyToSelectedShot(stitch);
    win::SetMonotonicClock(nullptr);
    double looked[3][3], rotation[3][3];
    ToArray(stitch->referenceCamera.rotation, looked);
    ToArray(Camera(database(), shots[1]).rotation, rotation);
    // The angle comes from an arccosine near 1, where one rounding of the trace is 1.2e-6 degrees.
    EXPECT_NEAR(RelativeAngle(looked, rotation), 0, 1e-5);
}

TEST_F(StitchRequests, RequestsWithoutACurrentStitchDoNothing)
{
    // The shots join first, so that the missing stitch selection is what disables the commands.
    AddAllToStitch();
    database().ClearSelection(kStitchElement);
    kernel.SelectShots({shots[0]});
    const int undoCount = kernel.Document().GetUndoCount();
    // Each command is issued although it is disabled, so the handlers themselves must cope without
    // a stitch and leave no undo entry.
    for (int id : {5000063, 5000064, 5000065, 5000066, 5000067, 5000068, 5000069, 5000071, 5000072}) {
        kernel.Command(id);
        EXPECT_FALSE(kernel.IsEnabled(id)) << id;
    }
    EXPECT_EQ(kernel.Document().GetUndoCount(), undoCount);
    EXPECT_EQ(Mark(shots[0]), 0);
}

}  // namespace
