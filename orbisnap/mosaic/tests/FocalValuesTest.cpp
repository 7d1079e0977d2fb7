/*
 * Exercises how focal length, field of view, distortion and the flat mode are read and written
 * through the mosaic kernel, and when its commands are enabled. A test usually sends a value in a
 * CtvDataControl under a numeric id, then looks at the stitch, the shot cameras, a refusal
 * notifier or the undo names. The FocalValues fixture supplies two member shots that start out
 * unstitched, and tests set marks, selection and state themselves. Conversions between pixels,
 * millimetres and degrees hang on the width of the film back, which WideFilmBack changes. Values
 * are answered only while a stitch is selected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mosaic/tests/support/MosaicTestKernel.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "core/CtvActionManager.h"
#include "mosaic/CmosChangeFocalDistoAction.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"

namespace {

// Two shots of 600 x 400 pixels in a selected stitch; the first camera device gives the film
// back, so a 36 mm wide film back makes 600 / 36 pixels per millimetre.
class FocalValues : public ::testing::Test {
protected:
    // The width is a parameter so that a derived fixture can change the scale. At the default, the
    // 1000 pixels given to the stitch and the shots are 60 mm.
    explicit FocalValues(double filmBackWidth = 36.0)
    {
        kernel.AddCameraDevice(filmBackWidth);
        stitch = kernel.AddSelectedStitch(1000);
        for (int i = 0; i < 2; ++i) {
            shots[i] = kernel.AddShotOfSize(600, 400, 1000);
            stitch->shots[shots[i]] = kernel.GetDatabase().FindShot(shots[i]);
        }
    }

    // The control is fresh, so an id that gets no answer reads as 0, just like a true zero. Where
    // the difference matters, a test asks HasDouble itself.
    double Get(int id)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        kernel.Mosaic().GetValue(&control);
        return control.GetDouble();
    }

    // Reports nothing about a refusal: a rejected value shows only in a notifier and in the
    // unchanged stitch.
    void SetDouble(int id, double value)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetDouble(value);
        kernel.Mosaic().SetValue(&control);
    }

    void SetInt(int id, int value)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetInt(value);
        kernel.Mosaic().SetValue(&control);
    }

    // Reads the camera of the shot itself, which is stored apart from the focal length of the
    // stitch, so a test can see whether a change reached both.
    double ShotFocal(int shot)
    {
        CtvCameraParameters parameters;
        kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(parameters, -1);
        return parameters.focal;
    }

    DefaultMessagesInServer messages;
    MosaicTestKernel kernel;
    CtvStitch* stitch = nullptr;
    int shots[2] = {};
};

constexpr double kPixelsPerMillimetre = 600.0 / 36.0;

TEST_F(FocalValues, FocalLengthsAndFieldsOfViewBelowTenMillimetresOrOutOfRangeAreRefused)
{
    const CtvString below10 = FormatCatalogueMessage(5000084);
    struct Case {
        int id;
        double value;
        bool accepted;
        CtvString text;  // of the refusal
    };
    // The rows run in order on one stitch that starts at 1000 pixels. 90 degrees gives 300 /
    // tan(45) = 300 pixels, or 18 mm; the last row leaves 10 mm, about 166.7 pixels, which the
    // checks after the loop expect. NaN has its own row because it compares false with everything,
    // so a plain test for value <= 0 would let it through. 179.9 degrees is within the range of
    // angles but gives only about 0.016 mm.
    const Case cases[] = {
        {5000038, 8, false, below10},
        {5000038, 0, false, CtvString("Focal Length must be greater than 0.")},
        {5000038, std::numeric_limits<double>::quiet_NaN(), false, CtvString("Focal Length must be greater than 0.")},
        {5000039, 0, false, CtvString("Field of View must be between 0 and 180.")},
        {5000039, 180, false, CtvString("Field of View must be between 0 and 180.")},
        {5000039, 179.9, false, below10},  // a 36 mm film back gives far less than 10 mm
        {5000039, 90, true, {}},  // 18 mm
        {5000038, 10, true, {}},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the log holds the refusals of this value alone.
        NotifierRecorder refusals({kDataRejectedNotifierFamily});
        CtvString text;
        refusals.answer = [&text](const CtvNotifier& n) { text = static_cast<const CtvDataRejectedNotifier&>(n).GetText(); };
        const double before = stitch->GetFocalLength();
        SetDouble(c.id, c.value);
        if (c.accepted) {
            EXPECT_TRUE(refusals.TakeLog().empty()) << c.id << " " << c.value;
            // Holds only because each accepted row differs from the length before it; a new row
            // repeating the current length would fail here.
            EXPECT_NE(stitch->GetFocalLength(), before);
        } else {
            EXPECT_EQ(refusals.TakeLog().size(), 1u) << c.id << " " << c.value;
            EXPECT_EQ(text, c.text) << c.id << " " << c.value;
            EXPECT_EQ(stitch->GetFocalLength(), before);
        }
    }
    EXPECT_NEAR(stitch->GetFocalLength(), 10 * kPixelsPerMillimetre, 1e-9);
    EXPECT_NEAR(ShotFocal(shots[0]), 10 * kPixelsPerMillimetre, 1e-9) << "the stitch without stitched shots";
}

// 600 pixels over 30000 mm make 0.02 pixels per millimetre, so even a length below one pixel can
// reach the limit of 10 mm. The base constructor adds the two shots first; clearing the map takes
// them out of the stitch only.
class WideFilmBack : public FocalValues {
protected:
    // Without members, so that the value goes to the stitch and the shots without the engine,
    // whose own plausibility check knows nothing of such a film back.
    WideFilmBack() : FocalValues(30000.0) { stitch->shots.clear(); }
};

TEST_F(WideFilmBack, AnAngleJustBelow180IsAcceptedWhenItGivesTenMillimetres)
{
    // 300 / tan(89.95 degrees) is about 0.262 pixels, which at 0.02 pixels per millimetre is about
    // 13 mm. With the 36 mm film back the same angle is refused.
    SetDouble(5000039, 179.9);
    EXPECT_NEAR(Get(5000039), 179.9, 1e-6);
    EXPECT_GE(Get(5000038), 10.0);
}

TEST_F(FocalValues, ReadsShowMillimetresFromTenUpAndTheTruePixelsAlways)
{
    // Written straight into the stitch, as SetValue would refuse 5 mm. Reading 5000038 lifts it to
    // 10, while 5000037 gives the 83.3 pixels really stored.
    stitch->GetFocalLength() = 5 * kPixelsPerMillimetre;
    EXPECT_DOUBLE_EQ(Get(5000038), 10.0);
    EXPECT_DOUBLE_EQ(Get(5000037), 5 * kPixelsPerMillimetre);
    SetDouble(5000037, 2000);  // read-only
    EXPECT_DOUBLE_EQ(stitch->GetFocalLength(), 5 * kPixelsPerMillimetre);
    stitch->GetFocalLength() = 300;
    // Half the width over the focal length: atan(300 / 300) is 45 degrees, doubled to 90.
    EXPECT_NEAR(Get(5000039), 2 * std::atan(300.0 / 300.0) * 57.29577951308232, 1e-9);

    for (double focal : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        stitch->GetFocalLength() = focal;
        for (int id : {5000038, 5000039}) {
            CtvDataControl control;
            control.SetData(id, 0, 0, 0);
            kernel.Mosaic().GetValue(&control);
            // The answer may be left out, but one that is given must be finite, whatever the
            // length turns into on conversion.
            EXPECT_TRUE(!control.HasDouble() || std::isfinite(control.GetDouble())) << id << " of " << focal;
        }
    }

    kernel.GetDatabase().ClearSelection(kStitchElement);
    EXPECT_EQ(Get(5000037), 0) << "nothing is answered without a stitch";
}

TEST_F(FocalValues, TheFlatModeKeepsTheFocalLengthToRestoreAndTheReferenceFollows)
{
    stitch->referenceCamera.focal = 500;
    // The length goes from 1000 to 999999, a factor of 999.999, and the reference is scaled along
    // with it: 500 becomes 499999.5.
    SetInt(5000040, 2);
    EXPECT_DOUBLE_EQ(stitch->GetFocalLength(), 999999.0);
    EXPECT_DOUBLE_EQ(ShotFocal(shots[1]), 999999.0);
    EXPECT_DOUBLE_EQ(stitch->referenceCamera.focal, 500 * 999.999);
    // Asking for the flat mode twice must change nothing. If 999999 were now taken as the length
    // to restore, the way back to 1000 would be lost.
    SetInt(5000040, 2);
    EXPECT_DOUBLE_EQ(stitch->GetFocalLength(), 999999.0);
    SetInt(5000040, 0);
    EXPECT_DOUBLE_EQ(stitch->GetFocalLength(), 1000);
    EXPECT_DOUBLE_EQ(ShotFocal(shots[0]), 1000);
    // The stitch gets its old length back exactly, while the reference is scaled up and down
    // again, so a rounding error is allowed for.
    EXPECT_NEAR(stitch->referenceCamera.focal, 500, 1e-9);
    EXPECT_EQ(stitch->focalState, 0);
}

TEST_F(FocalValues, AFocalLengthOfZeroNeverMakesTheReferenceInfinite)
{
    stitch->referenceCamera.focal = 500;
    stitch->GetFocalLength() = 0;  // a stitch reset on a project without shots
    // The reference follows the ratio of new to old length. Here that would be 999999 / 0, so the
    // scaling has to be left out.
    kernel.Mosaic().SetStitchMode(stitch, 2);
    EXPECT_EQ(stitch->referenceCamera.focal, 500);
    // Scaling by an infinite new length would make the reference infinite, and with infinity
    // stored as the old length, 800 / infinity would make it 0. Neither may happen.
    kernel.Mosaic().SetStitchFocalDisto(stitch, std::numeric_limits<double>::infinity(), 0);
    kernel.Mosaic().SetStitchFocalDisto(stitch, 800, 0);
    EXPECT_EQ(stitch->referenceCamera.focal, 500);
}

TEST_F(FocalValues, ADistortionIsWrittenToEveryMember)
{
    // Neither shot is stitched, so being a member is enough to receive the value.
    SetDouble(5000042, 0.05);
    EXPECT_EQ(stitch->GetRadialDistortion(), 0.05);
    for (int shot : shots) {
        CtvCameraParameters parameters;
        kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(parameters, -1);
        EXPECT_EQ(parameters.radialDistortion, 0.05) << shot;
    }
}

TEST_F(FocalValues, ADistortionChangeIsNamedAfterItsTablesBeforeAndAfterItIsPerformed)
{
    // One table is empty and the other gives both shots 0.1. The name is asked for before the
    // action has run and later from the undo list, so it must not depend on what performing fills
    // in.
    auto* action = new CmosChangeFocalDistoAction(stitch, {}, {{shots[0], 0.1}, {shots[1], 0.1}});
    EXPECT_EQ(action->GetDisplayName(), CtvString("Change Distortion"));
    kernel.Mosaic().PerformAction(action, false);
    std::vector<CtvString> names;
    kernel.Document().GetActionManager().GetUndoNames(names, -1);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), CtvString("Change Distortion"));
}

TEST_F(FocalValues, CameraSettingsReachMembersThroughOneGroupAndOtherShotsDirectly)
{
    const int outside = kernel.AddShotOfSize(600, 400, 1000);
    kernel.Mosaic().SetCameraSettings(stitch, 800, 0.01, 0.2);
    EXPECT_EQ(ShotFocal(outside), 800);
    EXPECT_EQ(ShotFocal(shots[0]), 800);
    EXPECT_EQ(stitch->GetFocalLength(), 800);
    EXPECT_EQ(stitch->hdValue, 0.2);
    std::vector<CtvString> names;
    kernel.Document().GetActionManager().GetUndoNames(names, -1);
    EXPECT_EQ(names.size(), 1u) << "one group";
    // One step has to take back both the focal length and hdValue, which shows that they were
    // recorded together; -1 is what hdValue held before.
    kernel.Document().UndoSteps(1);
    EXPECT_EQ(stitch->GetFocalLength(), 1000);
    EXPECT_EQ(stitch->hdValue, -1);
    EXPECT_EQ(ShotFocal(outside), 800) << "shots outside the stitch are set without undo";
}

TEST_F(FocalValues, ClosingAFlatDocumentOrWithoutASelectedShotOpensNoGroup)
{
    // The command is tried against one obstacle at a time: first the flat state with a shot
    // selected, then the normal state with none.
    stitch->focalState = 2;
    kernel.SelectShots({shots[0]});
    kernel.Command(5000072);
    EXPECT_FALSE(kernel.IsClosingMode());
    stitch->focalState = 0;
    kernel.GetDatabase().ClearSelection(kShotElement);
    kernel.Command(5000072);
    EXPECT_FALSE(kernel.IsClosingMode());

    // A later edit is an entry of its own, not swallowed by a group left open.
    SetDouble(5000042, 0.01);
    std::vector<CtvString> names;
    kernel.Document().GetActionManager().GetUndoNames(names, -1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.back(), CtvString("Change Distortion"));
}

TEST_F(FocalValues, OnlyTheClosedCylinderFormatPublishesAClosedCylinder)
{
    // 8 and 10 are the neighbours of 9, so a comparison that accepted a range of formats would be
    // caught.
    for (int format : {0, 8, 9, 10}) {
        kernel.GetDatabase().GetRenderParams().publishFormat = format;
        EXPECT_EQ(kernel.Mosaic().IsClosedCylinderPublish(), format == 9) << format;
    }
}

TEST_F(FocalValues, CommandsFollowTheSelectionTheStitchAndTheClosingMode)
{
    const int outside = kernel.AddShotOfSize(600, 400, 1000);
    kernel.GetDatabase().FindShot(shots[0])->SetMark(1);  // the one stitched member
    // selected only refers to its ids and does not own them. The arrays behind the braces live as
    // long as cases, because the rows are initialised in place; a Case copied out of the table
    // must not outlive it.
    struct Case {
        int id;
        std::initializer_list<int> selected;
        bool closing;
        bool enabled;
    };
    // All rows share the same marks, with shots[0] alone stitched; only selection and closing mode
    // vary. For 5000065 with shots[0] selected, the closing mode by itself turns a disabled
    // command into an enabled one.
    const Case cases[] = {
        {5000063, {outside}, false, true},
        {5000063, {shots[1]}, false, false},  // already a member
        {5000063, {outside}, true, false},
        {5000064, {shots[1]}, false, true},
        {5000064, {shots[0]}, false, false},  // the only stitched shot of two members
        {5000065, {shots[1]}, false, true},
        {5000065, {shots[0]}, false, false},  // stitched already
        {5000065, {shots[0]}, true, true},  // closing: stitched shots close links
        {5000065, {shots[0], shots[1]}, false, false},
        {5000067, {shots[0]}, false, false},  // the only stitched shot
        {5000068, {}, false, true},
        {5000069, {shots[1]}, false, false},  // something is stitched
        {5000071, {}, false, false},  // one stitched shot
        {5000072, {shots[0]}, false, false},
        {5000075, {}, false, false},
        {5000088, {}, false, false},  // no render area
        {5000062, {}, false, false},
    };
    for (const Case& c : cases) {
        // Select adds to what is selected already, so the shots of the previous row have to be
        // cleared first.
        kernel.GetDatabase().ClearSelection(kShotElement);
        for (int shot : c.selected)
            kernel.GetDatabase().Select(shot);
        kernel.Mosaic().SetClosingMode(c.closing);
        EXPECT_EQ(kernel.IsEnabled(c.id), c.enabled) << c.id << (c.closing ? " closing" : "");
    }
    kernel.Mosaic().SetClosingMode(false);
    // The table had these four ids disabled while one shot was stitched. A second stitched shot,
    // itself selected, is what turns them on.
    kernel.GetDatabase().FindShot(shots[1])->SetMark(1);
    kernel.SelectShots({shots[1]});
    for (int id : {5000067, 5000071, 5000072, 5000075})
        EXPECT_TRUE(kernel.IsEnabled(id)) << id << " with two stitched shots";
    // Marks and selection are the same as in the loop just before, so the flat state alone turns
    // these two off.
    stitch->focalState = 2;
    EXPECT_FALSE(kernel.IsEnabled(5000071));
    EXPECT_FALSE(kernel.IsEnabled(5000072));
}

}  // namespace
