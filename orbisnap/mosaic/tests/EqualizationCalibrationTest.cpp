/*
 * Tests two jobs of the mosaic kernel on rendered views with known cameras: evening out the
 * exposure of a stitch, and finding a lens coefficient with the help of a shot still to be
 * stitched. The Equalization fixture builds a chain of three linked views, and its Announced
 * helper collects the shot ids notified while an action runs, so tests check the notifiers as well
 * as the stored state. Calibration derives from it and takes the third shot out of the chain
 * again. The last test uses its own kernel and two cuts made with a known angle, which the
 * calibration has to recover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "mosaic/tests/support/MosaicTestKernel.h"
#include "core/CtvActionManager.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "framework/CtvIntTableMap.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/ShotNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/CmosShotEqualizedNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"

namespace {

using Image = CtvImageT<CtvColor>;

// The offset is counted in bytes, so the pointer is cast to char before it is added; stepping by
// the width instead would ignore any padding at the end of a row. y must lie within the image.
CtvColor* Row(Image& image, int y)
{
    return reinterpret_cast<CtvColor*>(static_cast<char*>(image.GetBits()) + y * image.GetRowBytes());
}

// The view as if taken with the exposure multiplied by `factor`.
std::unique_ptr<Image> Exposed(const Image& view, double factor)
{
    auto image = std::make_unique<Image>(view);
    // Converting a double above 255 to unsigned char is undefined, hence the cap: 200 at factor
    // 1.3 gives 260 and is stored as 255. Fractions are cut off, not rounded.
    auto scale = [factor](unsigned char v) { return static_cast<unsigned char>(std::min(255.0, v * factor)); };
    for (int y = 0; y < image->GetHeight(); ++y) {
        CtvColor* row = Row(*image, y);
        for (int x = 0; x < image->GetWidth(); ++x)
            row[x] = CtvColor(scale(row[x].r), scale(row[x].g), scale(row[x].b));
    }
    return image;
}

// The fixed seed gives the generator the same sequence on each run, so a test that needs a picture
// matching nothing in the scene does not vary.
std::unique_ptr<Image> Noise(int width, int height)
{
    auto image = std::make_unique<Image>(width, height, true);
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y) {
        CtvColor* row = Row(*image, y);
        for (int x = 0; x < width; ++x)
            row[x] = CtvColor(random() & 0xff, random() & 0xff, random() & 0xff);
    }
    return image;
}

// Three views of the scene, 30 degrees apart, exposed 0.7, 1.0 and 1.3 times, stitched in a
// chain with their true cameras.
class Equalization : public ::testing::Test {
protected:
    Equalization()
    {
        stitch = kernel.AddSelectedStitch(443.4);
        const auto& scene = stitch_test::PanoramaScene::Standard();
        const double factors[3] = {0.7, 1.0, 1.3};
        for (int i = 0; i < 3; ++i) {
            // Scene shots are numbered from 1. The kernel gets a bare pointer, which stays valid
            // when the vector grows, because only the unique_ptrs move and not the images.
            images.push_back(Exposed(*scene.ShotById(i + 1).image, factors[i]));
            const int id = kernel.AddShot(images.back().get(), 443.4);
            CtvShot* shot = kernel.GetDatabase().FindShot(id);
            shot->GetCamera().SetParameters(scene.ShotById(i + 1).view.Parameters(), -1);
            shot->SetMark(1);
            stitch->shots[id] = shot;
            shots.push_back(id);
        }
        // Each link is entered in both directions. The outer two shots have no direct link and
        // hang together only through the middle one.
        stitch->links[shots[0]][shots[1]] = stitch->links[shots[1]][shots[0]] = true;
        stitch->links[shots[1]][shots[2]] = stitch->links[shots[2]][shots[1]] = true;
    }

    // The shot ids of the equalisation notifiers published while `run` runs.
    template <class F>
    std::vector<int> Announced(F run)
    {
        // Only notifiers published while this recorder lives are counted. Ids are kept in order of
        // arrival, duplicates included, so comparing the result with a list also checks the order.
        // The cast below relies on this being the only family recorded.
        NotifierRecorder recorder({kShotEqualizedNotifierFamily});
        std::vector<int> ids;
        recorder.answer = [&ids](const CtvNotifier& n) {
            ids.push_back(static_cast<const CmosShotEqualizedNotifier&>(n).GetShotId());
        };
        run();
        return ids;
    }

    // The id must exist, since the result of FindShot is dereferenced unchecked. Any owned object
    // counts as a function; its contents are not looked at.
    bool HasFunction(int shot) { return kernel.GetDatabase().FindShot(shot)->GetOwnedObject() != nullptr; }

    DefaultMessagesInServer messages;
    // Declared before the kernel and so destroyed after it, because the kernel was given bare
    // pointers to these images.
    std::vector<std::unique_ptr<Image>> images;
    MosaicTestKernel kernel;
    CtvStitch* stitch = nullptr;
    std::vector<int> shots;
};

TEST_F(Equalization, EqualisingSetsTheFunctionsInOneEntryAndUndoAnnouncesEveryMember)
{
    // A member without image gets no function.
    const int bare = kernel.AddShotOfSize(512, 384, 443.4);
    stitch->shots[bare] = kernel.GetDatabase().FindShot(bare);

    const std::vector<int> equalized = Announced([&] { kernel.Command(5000073); });
    EXPECT_EQ(equalized, shots);
    for (int shot : shots)
        EXPECT_TRUE(HasFunction(shot)) << shot;
    EXPECT_FALSE(HasFunction(bare));
    std::vector<CtvString> names;
    kernel.Document().GetActionManager().GetUndoNames(names, 1);
    // Stops the test on failure, because names[0] is read next.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], CtvString("Equalize Stitch"));
    EXPECT_TRUE(kernel.IsEnabled(5000074));

    // Undo is expected to name the members in ascending id order, the bare one too, although
    // equalising had passed it over.
    std::vector<int> members = shots;
    members.push_back(bare);
    std::sort(members.begin(), members.end());
    EXPECT_EQ(Announced([&] { kernel.Document().UndoSteps(1); }), members);
    for (int shot : shots)
        EXPECT_FALSE(HasFunction(shot));
    Announced([&] { kernel.Document().RedoSteps(1); });
    for (int shot : shots)
        EXPECT_TRUE(HasFunction(shot));

    EXPECT_EQ(Announced([&] { kernel.Command(5000074); }), shots) << "only shots that had a function";
    for (int shot : shots)
        EXPECT_FALSE(HasFunction(shot));
    EXPECT_EQ(kernel.OutstandingImages(), 0);
}

TEST_F(Equalization, AStopWritesNothingAndAnEngineThatEqualisesNothingAnnouncesNothing)
{
    const int undoCount = kernel.Document().GetUndoCount();
    // The count of calls runs on from the setup, so adding one places the stop at the next call
    // and not at one already past.
    kernel.CancelAt(kernel.ContinueCalls() + 1);
    EXPECT_TRUE(Announced([&] { kernel.Mosaic().RequestEqualize(stitch); }).empty());
    for (int shot : shots)
        EXPECT_FALSE(HasFunction(shot));
    EXPECT_EQ(kernel.Document().GetUndoCount(), undoCount);
    // Takes the stop back, since the second half needs a run that reaches its end.
    kernel.CancelAt(0);

    // No member has an image: nothing is equalised, the mosaic is still written back.
    for (int shot : shots)
        kernel.SetShotImage(shot, nullptr);
    // Gives one shot a function up front. Without it, a run that wiped the functions would look
    // the same as one that left them alone.
    kernel.GetDatabase().FindShot(shots[0])->SetOwnedObject(new CtvIntTableMap);
    // Cleared so that a set flag afterwards can come only from EqualizeStitch.
    kernel.GetDatabase().SetModified(false);
    EXPECT_TRUE(Announced([&] { kernel.Mosaic().EqualizeStitch(stitch); }).empty());
    EXPECT_TRUE(kernel.GetDatabase().IsModified());
    EXPECT_TRUE(HasFunction(shots[0])) << "a shot the engine left alone keeps its function";
}

class Calibration : public Equalization {
protected:
    // Runs after the base constructor, which has marked and linked all three shots. The third one
    // is therefore taken back out: unmarked and without a link, but still a member in
    // stitch->shots.
    Calibration()
    {
        // The third shot is the one to calibrate: a member not stitched yet.
        kernel.GetDatabase().FindShot(shots[2])->SetMark(0);
        stitch->links.clear();
        stitch->links[shots[0]][shots[1]] = stitch->links[shots[1]][shots[0]] = true;
        kernel.Mosaic().ExtractShotMarkers(shots[0]);
        // A value other than -1, so the failing tests can tell a coefficient that was kept or
        // restored from one that was reset.
        stitch->hdValue = 0.25;
    }

    int MarkerCount() { return kernel.GetDatabase().GetMarkerDatabase().GetCount(); }
};

TEST_F(Calibration, TwoSelectedShotsCalibrateNothing)
{
    // The shot meant for calibration is among the two, so the request fails over the number
    // selected and not for want of a candidate.
    kernel.SelectShots({shots[1], shots[2]});
    EXPECT_FALSE(kernel.Mosaic().RequestCalibrateDistortion(stitch));
    EXPECT_EQ(stitch->hdValue, 0.25);
    EXPECT_EQ(kernel.Document().GetUndoCount(), 0);
    EXPECT_EQ(MarkerCount(), 0) << "the refresh after the aborted group empties the store";
}

TEST_F(Calibration, AShotThatCannotBeStitchedAbortsAndRestoresEverything)
{
    const auto noise = Noise(512, 384);
    kernel.SetShotImage(shots[2], noise.get());
    CtvCameraParameters camera;
    kernel.GetDatabase().FindShot(shots[1])->GetCamera().GetParameters(camera, -1);
    // Camera and stitch both get a distortion that is not zero. If the attempt cleared it and the
    // rollback missed it, the comparisons with 0.02 below would fail.
    camera.radialDistortion = 0.02;
    kernel.GetDatabase().FindShot(shots[1])->GetCamera().SetParameters(camera, -1);
    stitch->GetRadialDistortion() = 0.02;
    // A copy, not a reference, or the comparison at the end would hold whatever happened to the
    // links.
    const auto links = stitch->links;

    kernel.SelectShots({shots[2]});
    NotifierRecorder prompts({kMessagePromptNotifierFamily});
    CtvString text;
    prompts.answer = [&text](const CtvNotifier& n) { text = static_cast<const CtvMessagePromptNotifier&>(n).GetText(); };
    EXPECT_FALSE(kernel.Mosaic().RequestCalibrateDistortion(stitch));
    EXPECT_EQ(text, CtvString("Unable to calibrate distortion"));
    EXPECT_EQ(stitch->hdValue, 0.25);
    EXPECT_EQ(stitch->GetRadialDistortion(), 0.02);
    kernel.GetDatabase().FindShot(shots[1])->GetCamera().GetParameters(camera, -1);
    EXPECT_EQ(camera.radialDistortion, 0.02);
    EXPECT_EQ(stitch->links, links);
    EXPECT_EQ(kernel.GetDatabase().FindShot(shots[2])->GetMark(), 0);
    EXPECT_EQ(kernel.OutstandingImages(), 0);
    EXPECT_EQ(kernel.BadReleases(), 0);
}

TEST_F(Calibration, ANullImageFailsTheCalibrationWithoutAMessage)
{
    kernel.SetShotImage(shots[2], nullptr);
    kernel.SelectShots({shots[2]});
    NotifierRecorder prompts({kMessagePromptNotifierFamily});
    EXPECT_FALSE(kernel.Mosaic().RequestCalibrateDistortion(stitch));
    EXPECT_TRUE(prompts.TakeLog().empty());
    EXPECT_EQ(stitch->hdValue, 0.25);
    EXPECT_EQ(kernel.OutstandingImages(), 0);
}

TEST_F(Calibration, ANegativeCoefficientResetsAndAnyOtherIsSetWithEveryShotRefreshed)
{
    struct Case {
        double coefficient;
        double expected;
    };
    // -0.5 is stored as -1, the value for no coefficient, while 0.0 is a coefficient like 0.125
    // and is kept. The recorder is made anew for each case, so the three notifiers belong to one
    // request.
    for (const Case& c : {Case{-0.5, -1.0}, Case{0.0, 0.0}, Case{0.125, 0.125}}) {
        NotifierRecorder sequences({kShotNotifierFamily});
        kernel.Mosaic().RequestSetCalibratedDistortion(stitch, c.coefficient);
        EXPECT_EQ(stitch->hdValue, c.expected) << c.coefficient;
        EXPECT_EQ(sequences.TakeLog().size(), 3u) << "one per shot";
        EXPECT_EQ(MarkerCount(), 0);
    }
    // The last case changed 0.0 to 0.125, so a single step leading back to 0.0 shows that this
    // request was an undo entry of its own.
    kernel.Document().UndoSteps(1);
    EXPECT_EQ(stitch->hdValue, 0.0);
}

TEST(CalibrationThroughTheLens, TwoCutsGiveTheAngleOfTheirLensAndPointsAreFoundAgain)
{
    constexpr double kTheta = 0.5;
    constexpr int kWidth = 400, kHeight = 300;
    const auto& texture = stitch_test::PanoramaScene::StandardTexture();
    DefaultMessagesInServer messages;
    MosaicTestKernel kernel;
    CtvStitch* stitch = kernel.AddSelectedStitch(0);
    // The cameras of the pair as it looks once corrected: the correction fits the tighter pair of
    // edges, so its focal length is R / tan(theta) over that fit.
    const double halfDiagonal = std::hypot(kWidth, kHeight) / 2;
    // For 400 x 300 pixels the half diagonal is 250 and the top edge lies at 150, so edge is 0.6
    // and fit about 0.916. The side edges, at 0.8, would give about 0.950, the looser fit. The
    // focal length below becomes 250 / tan(0.5) / 0.916, about 499 pixels.
    const double edge = kHeight / 2.0 / halfDiagonal;
    const double fit = std::tan(std::asin(edge * std::sin(kTheta))) / std::tan(kTheta) / edge;
    std::unique_ptr<Image> throughLens[2], corrected[2];
    int ids[2] = {};
    for (int i = 0; i < 2; ++i) {
        stitch_test::ReferenceView view;
        // Degrees to radians: the second view is turned by 15 degrees, about 0.262.
        view.yaw = i * 15 * 0.017453292519943295;
        view.width = kWidth;
        view.height = kHeight;
        view.ppx = kWidth / 2.0;
        view.ppy = kHeight / 2.0;
        // The lens cut gets its angle from kTheta and is made before the focal length is set. The
        // corrected cut and the camera of the shot use that focal length, so they must come after
        // it.
        throughLens[i] = stitch_test::CutThroughTheLens(texture, view, kTheta);
        view.focal = halfDiagonal / std::tan(kTheta) / fit;
        corrected[i] = stitch_test::CutView(texture, view);
        ids[i] = kernel.AddShot(throughLens[i].get(), view.focal);
        CtvShot* shot = kernel.GetDatabase().FindShot(ids[i]);
        shot->GetCamera().SetParameters(view.Parameters(), -1);
        stitch->shots[ids[i]] = shot;
        stitch->GetFocalLength() = view.focal;
    }
    kernel.GetDatabase().FindShot(ids[0])->SetMark(1);
    // The only stitched shot has no partner yet and is linked to itself. The second shot is left
    // unmarked, which makes it the one to calibrate.
    stitch->links[ids[0]][ids[0]] = true;
    kernel.Mosaic().ExtractShotMarkers(ids[0]);

    // As the top kernel does, the images are lent corrected once the coefficient is known.
    NotifierRecorder sequences({kShotNotifierFamily});
    int refreshed = 0;
    // Each notifier is counted, but the images are swapped only for code 4 and only while hdValue
    // is not -1. Before that the kernel sees the uncorrected cuts, from which the angle has to
    // come.
    sequences.answer = [&](const CtvNotifier& n) {
        ++refreshed;
        if (n.GetCode() == 4 && stitch->hdValue != -1)
            for (int i = 0; i < 2; ++i)
                kernel.SetShotImage(ids[i], corrected[i].get());
    };
    kernel.SelectShots({ids[1]});
    ASSERT_TRUE(kernel.IsEnabled(5000076));
    kernel.Command(5000076);
    EXPECT_NEAR(stitch->hdValue, kTheta, 0.05);
    EXPECT_EQ(refreshed, 2) << "one per shot";
    EXPECT_NE(kernel.GetDatabase().FindShot(ids[1])->GetMark(), 0);
    // The adjustments after it may fit what the correction left (a few thousandths), but the
    // estimate itself is kept as the calibrated coefficient only.
    EXPECT_NEAR(stitch->GetRadialDistortion(), 0, 0.01) << "the estimate is kept as the calibrated coefficient only";
    int first = 0, last = 0;
    // Only the existence of markers for the newly stitched shot is checked; the range itself is
    // not compared with anything.
    EXPECT_TRUE(kernel.GetDatabase().GetMarkerDatabase().GetNumberRange(ids[1], first, last));
    EXPECT_EQ(kernel.OutstandingImages(), 0);
    EXPECT_EQ(kernel.BadReleases(), 0);
}

}  // namespace
