/*
 * Exercises how the mosaic kernel turns, reads and edits the reference camera of a stitch, and how
 * it judges the layout of the stitch's members. The fixture gives each test its own kernel with
 * one selected stitch, to which tests add synthetic shots of known yaw and pitch. They then call
 * the kernel directly or through a control carrying an id, and check the stitch's fields.
 * Notifications are seen only while a recorder exists, so its scope decides what is counted.
 * Computed angles are compared with a tolerance, copied or untouched matrices exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "mosaic/tests/support/MosaicTestKernel.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "numeric/CtvMatrix33.h"
#include "stitch/tests/support/ReferenceProjector.h"
#include "win/WinTime.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

// The angle of the rotation between two matrices, in degrees.
double AngleBetween(const CtvMatrix33& a, const CtvMatrix33& b)
{
    // The transpose of a rotation is its inverse, so the product is the turn leading from one
    // matrix to the other.
    const CtvMatrix33 m = a.Transpose() * b;
    // A rotation by t has the trace 1 + 2 cos t: for 50 degrees that is 2.2856, and (2.2856 - 1) /
    // 2 = 0.6428 leads back to 50. For equal matrices rounding can push the quotient just past 1,
    // where acos would return NaN; the clamp prevents that.
    return std::acos(std::clamp((m.m00 + m.m11 + m.m22 - 1) / 2, -1.0, 1.0)) / kDegree;
}

CtvMatrix33 Yaw(double degrees)
{
    CtvMatrix33 m;
    m.SetFromAnglesZYX(0, degrees * kDegree, 0);
    return m;
}

bool SameMatrix(const CtvMatrix33& a, const CtvMatrix33& b)
{
    // Compared without tolerance, so it holds for a matrix that was copied or left alone, not for
    // one computed again. 0.0 and -0.0 count as equal.
    return a.m00 == b.m00 && a.m01 == b.m01 && a.m02 == b.m02 && a.m10 == b.m10 && a.m11 == b.m11 &&
           a.m12 == b.m12 && a.m20 == b.m20 && a.m21 == b.m21 && a.m22 == b.m22;
}

class View : public ::testing::Test {
protected:
    // The kernel member is constructed before this body runs, so it can already take the stitch.
    View() { stitch = kernel.AddSelectedStitch(500); }

    // Shots placed as the views of a camera turning by `yawStep` degrees, at the pitch given,
    // `count` of them; all members of the stitch from `firstMember` (an index) on.
    std::vector<int> AddViews(int count, double yawStep, double pitch = 0, double focal = 443.4, size_t firstMember = 0)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            stitch_test::ReferenceView view;
            view.yaw = i * yawStep * kDegree;
            view.pitch = pitch * kDegree;
            view.focal = focal;
            const int id = kernel.AddShotOfSize(view.width, view.height, focal);
            CtvShot* shot = kernel.GetDatabase().FindShot(id);
            // Replaces the whole parameter set that AddShotOfSize prepared, so the rotation now
            // comes from the reference view.
            shot->GetCamera().SetParameters(view.Parameters(), -1);
            shot->SetMark(1);
            // Before the push below, the size of ids is the index of the current view. With
            // firstMember 2, views 0 and 1 enter the database but not the stitch.
            if (ids.size() >= firstMember)
                stitch->shots[id] = shot;
            ids.push_back(id);
        }
        return ids;
    }

    CtvMatrix33 Rotation(int shot)
    {
        CtvCameraParameters parameters;
        kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(parameters, -1);
        return parameters.rotation;
    }

    CtvDataControl Request(int id)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        return control;
    }

    MosaicTestKernel kernel;
    CtvStitch* stitch = nullptr;
};

TEST_F(View, AnglesReadInDegreesWithMinus180ShownAs180)
{
    AddViews(1, 0);
    // The signed zero matters for an angle taken with atan2: atan2(-0.0, -1) is -pi, while
    // atan2(0.0, -1) is already +pi and would not reach the case tested here.
    stitch->referenceCamera.rotation = CtvMatrix33(1, 0, 0, 0, -1, 0, 0, -0.0, -1);  // x exactly -pi
    CtvDataControl x = Request(5000030);
    kernel.Mosaic().GetValue(&x);
    EXPECT_EQ(x.GetDouble(), 180.0);

    stitch->referenceCamera.rotation = Yaw(30);
    // Starts from a yaw of 30, so reading 40 back shows that the value was written. The way
    // through radians and a matrix costs some rounding, hence the tolerance below.
    CtvDataControl set = Request(5000031);
    set.SetDouble(40);
    kernel.Mosaic().SetValue(&set);
    CtvDataControl y = Request(5000031);
    kernel.Mosaic().GetValue(&y);
    EXPECT_NEAR(y.GetDouble(), 40, 1e-9);
}

TEST_F(View, TheViewingAngleIsRefusedOutsideZeroTo180AndSetsTheReferenceFocalLength)
{
    AddViews(1, 0);
    kernel.GetDatabase().GetRenderParams().referenceHeight = 1000;
    DefaultMessagesInServer messages;
    // Both limits are themselves refused. The focal length is (H / 2) / tan(angle / 2), which has
    // no finite value at 0 and shrinks to nothing at 180.
    for (double refused : {0.0, 180.0}) {
        NotifierRecorder refusals({kDataRejectedNotifierFamily});
        CtvString text;
        // The downcast relies on this recorder listening to the rejected data family alone.
        refusals.answer = [&text](const CtvNotifier& n) { text = static_cast<const CtvDataRejectedNotifier&>(n).GetText(); };
        CtvDataControl control = Request(5000033);
        control.SetDouble(refused);
        kernel.Mosaic().SetValue(&control);
        EXPECT_EQ(text, CtvString("Viewing Angle must be between 0 and 180.")) << refused;
        EXPECT_EQ(stitch->referenceCamera.focal, 500);
    }
    // Clears whatever the setup has marked, so the check further down sees the effect of this one
    // edit.
    kernel.GetDatabase().SetModified(false);
    CtvDataControl control = Request(5000033);
    control.SetDouble(90);
    kernel.Mosaic().SetValue(&control);
    // With H = 1000 and 90 degrees, 500 / tan(45 degrees) = 500.
    EXPECT_NEAR(stitch->referenceCamera.focal, 500, 1e-9);  // H / 2
    EXPECT_FALSE(kernel.GetDatabase().IsModified()) << "view values do not mark the project modified";
    CtvDataControl read = Request(5000033);
    kernel.Mosaic().GetValue(&read);
    EXPECT_NEAR(read.GetDouble(), 90, 1e-9);
}

TEST_F(View, LookingTurnsToAnyShotButFlyingOnlyToStitchedOnes)
{
    const std::vector<int> shots = AddViews(2, 40);
    // Mark 0 takes back the mark 1 given by AddViews. Flying then leaves the camera at the
    // identity and sends nothing, while looking still turns it and sends one notification.
    kernel.GetDatabase().FindShot(shots[1])->SetMark(0);
    NotifierRecorder changes({kStitchNotifierFamily});
    kernel.Mosaic().FlyToShot(stitch, shots[1]);
    EXPECT_TRUE(changes.TakeLog().empty());
    EXPECT_TRUE(SameMatrix(stitch->referenceCamera.rotation, CtvMatrix33()));
    kernel.Mosaic().LookAtShot(stitch, shots[1]);
    EXPECT_TRUE(SameMatrix(stitch->referenceCamera.rotation, Rotation(shots[1])));
    EXPECT_EQ(changes.TakeLog().size(), 1u);

    kernel.GetDatabase().FindShot(shots[1])->SetOrientation(1);
    kernel.Mosaic().LookAtShot(stitch, shots[1]);
    // The orientation's rotation multiplies from the left; the order matters because rotations do
    // not commute.
    EXPECT_TRUE(SameMatrix(stitch->referenceCamera.rotation, CmosKernel::GetOrientationRotation(2) * Rotation(shots[1])));
}

TEST_F(View, TheAnimationMakes25FramesAndDropsFramesWhenDrawingFallsBehind)
{
    AddViews(1, 0);
    win::VirtualClock clock;
    // The clock is a local object, so it has to be taken out again before the test ends. The
    // checks in between are EXPECTs, which do not return early and skip that.
    win::SetMonotonicClock(&clock);
    struct Case {
        int millisecondsPerFrame;  // that drawing takes
        int frames;
    };
    for (const Case& c : {Case{0, 25}, Case{60, 8}}) {
        stitch->referenceCamera.rotation = CtvMatrix33();
        NotifierRecorder frames({kStitchNotifierFamily});
        // Stands in for the drawing time: each notified frame moves the virtual clock on by the
        // case's cost.
        frames.answer = [&](const CtvNotifier&) { clock.AdvanceMilliseconds(c.millisecondsPerFrame); };
        kernel.Mosaic().AnimateReferenceRotation(stitch, Yaw(50));
        const int count = static_cast<int>(frames.TakeLog().size());
        // Over a turn of 50 degrees a frame is worth 2 degrees. All 25 frames end at 24 * 2 = 48,
        // and 8 frames at 7 * 2 = 14, so falling behind cuts the turn short and does not widen its
        // steps.
        EXPECT_EQ(count, c.frames) << c.millisecondsPerFrame;
        // Each frame stands one 25th further; the first at the start.
        EXPECT_NEAR(AngleBetween(stitch->referenceCamera.rotation, CtvMatrix33()), (count - 1) * 2.0, 1e-6);
    }
    // Nobody shows the frames: the same turn, without waiting for them.
    stitch->referenceCamera.rotation = CtvMatrix33();
    // The recorders of the loop are gone by now, so no one answers the frames. An unchanged clock
    // shows that no time was spent, though the camera still ends at 48 degrees.
    const uint64_t before = clock.NowNanoseconds();
    kernel.Mosaic().AnimateReferenceRotation(stitch, Yaw(50));
    EXPECT_EQ(clock.NowNanoseconds(), before);
    EXPECT_NEAR(AngleBetween(stitch->referenceCamera.rotation, CtvMatrix33()), 24 * 2.0, 1e-6);
    win::SetMonotonicClock(nullptr);
}

TEST_F(View, TheInitialViewIsTheMiddleOfTheStripBetweenItsEnds)
{
    // Shots 1 and 2 are not members; the members 3 to 7 make one strip.
    const std::vector<int> shots = AddViews(7, 30, 0, 443.4, 2);
    CtvMatrix33 view;
    ASSERT_TRUE(kernel.Mosaic().ComputeInitialView(stitch, view));
    // The members stand at yaws 60 to 180, whose middle is 120, exactly the fifth shot. Counting
    // the two shots outside the stitch would move the middle to 90.
    EXPECT_TRUE(SameMatrix(view, Rotation(shots[4])));

    stitch->shots.erase(shots[6]);  // ends 3 and 6: halfway between 4 and 5
    ASSERT_TRUE(kernel.Mosaic().ComputeInitialView(stitch, view));
    // The ends are now at 60 and 150 degrees, so the middle is 105, which is 15 away from the
    // shots at 90 and 120.
    EXPECT_NEAR(AngleBetween(view, Rotation(shots[3])), 15, 1e-6);
    EXPECT_NEAR(AngleBetween(view, Rotation(shots[4])), 15, 1e-6);
}

// One row, one row with one view taken twice at the same place (left to the stitch's verdict,
// which can name the two photographs), and two rows, whose pair across the row is named.
TEST_F(View, OneRowIsASingleStripAndTwoRowsAreNot)
{
    AddViews(4, 30);
    EXPECT_TRUE(kernel.Mosaic().IsSingleStrip(stitch));
    AddViews(1, 0, 0.3);  // a fifth member where the first stands, a hair higher
    EXPECT_TRUE(kernel.Mosaic().IsSingleStrip(stitch));
    // Empties only the membership; the earlier shots stay in the database and must not influence
    // the verdict on the two rows.
    stitch->shots.clear();
    const std::vector<int> upper = AddViews(3, 30, 25, 300);
    const std::vector<int> lower = AddViews(3, 30, -25, 300);
    std::pair<int, int> across;
    // The pair is an optional output, left out in the calls above.
    EXPECT_FALSE(kernel.Mosaic().IsSingleStrip(stitch, &across));
    // The first pair one above the other: an upper view and the lower one under it.
    EXPECT_EQ(across, std::make_pair(upper[0], lower[0]));
}

TEST_F(View, RefiningWithFewerThanTwoMembersChangesNothing)
{
    AddViews(1, 0);
    // The rotation is passed in and out through the same argument, so an exact match afterwards
    // means it was not rewritten.
    CtvMatrix33 rotation = Yaw(10);
    kernel.Mosaic().RefineViewRotation(stitch, rotation, 0);
    EXPECT_TRUE(SameMatrix(rotation, Yaw(10)));
}

TEST_F(View, UndoOfTheHorizonRestoresTheMatricesAndTheFlag)
{
    const CtvMatrix33 oldReference = Yaw(12.5);
    CtvMatrix33 oldHorizon;
    oldHorizon.SetFromAnglesZYX(0.1, 0, 0.2);
    stitch->referenceCamera.rotation = oldReference;
    stitch->horizon = oldHorizon;
    stitch->horizonEnabled = false;
    // The old matrices are handed over with the new ones and equal what the stitch holds at this
    // moment. The flag is not passed, yet the undo has to bring it back too.
    kernel.Mosaic().RequestSetHorizon(Yaw(40), Yaw(-3), oldReference, oldHorizon, 0);
    EXPECT_TRUE(SameMatrix(stitch->referenceCamera.rotation, Yaw(40)));
    EXPECT_TRUE(stitch->horizonEnabled);
    // A single step must take back both matrices and the flag.
    kernel.Document().UndoSteps(1);
    EXPECT_TRUE(SameMatrix(stitch->referenceCamera.rotation, oldReference));
    EXPECT_TRUE(SameMatrix(stitch->horizon, oldHorizon));
    EXPECT_FALSE(stitch->horizonEnabled);
}

}  // namespace
