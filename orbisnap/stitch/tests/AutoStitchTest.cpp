// The automatic stitch end to end on the synthetic panorama: twelve views of 512 x 384 (or of
// 256 x 192, the small scene) cut from a procedural equirectangular image with their true
// cameras, which the results are checked against.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stitch/tests/support/AutoStitchingEngine.h"
#include "stitch/CstRenderingData.h"
#include "core/WorkerPool.h"
#include "image/CtvImageT.h"
#include "stitch/ComputeRotationFromDirections.h"
#include "stitch/CtvMosaic.h"
#include "stitch/detail/CorrespondenceRays.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvQuaternion.h"
#include "stitch/StitchResultCodes.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/ImageComparison.h"
#include "stitch/tests/support/ReferenceProjector.h"
#include "stitch/tests/support/PanoramaScene.h"

using stitch_test::AutoStitchingEngine;
using stitch_test::PanoramaScene;

namespace {

constexpr double kAutoStitchDegree = 3.141592653589793 / 180;
constexpr int kLoopClosed = CstStitchingComputationAuto::kLoopClosed;
constexpr int kNotClosed = CstStitchingComputationAuto::kNotClosed;

CstInputShotMap InputOf(const PanoramaScene& scene, const std::vector<int>& leaveOut = {})
{
    CstInputShotMap input;
    for (const auto& shot : scene.Shots())
        if (std::find(leaveOut.begin(), leaveOut.end(), shot.id) == leaveOut.end())
            input[shot.id] = 0;
    return input;
}

// The largest difference of the Euler angles (degrees) between the found and the true rotation
// from shot a to shot b.
double RelativeRotationError(const CtvMosaic& mosaic, const PanoramaScene& scene, int a, int b)
{
    const CtvMatrix33 found =
        mosaic.GetShotCamera(b).rotation * mosaic.GetShotCamera(a).rotation.Transpose();
    const CtvMatrix33 truth = scene.ShotById(b).view.Parameters().rotation
        * scene.ShotById(a).view.Parameters().rotation.Transpose();
    double fx, fy, fz, tx, ty, tz;
    found.GetAnglesZYX(fx, fy, fz);
    truth.GetAnglesZYX(tx, ty, tz);
    return std::max({std::fabs(fx - tx), std::fabs(fy - ty), std::fabs(fz - tz)}) / kAutoStitchDegree;
}

}  // namespace

TEST(AutoStitchMainRoad, A360SetIsPlacedClosedAndAdjustedFromTheTrueOrAWrongFocalLength)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    const double trueFocal = scene.Shots().front().view.focal;
    for (const double start : {trueFocal, trueFocal * 1.1}) {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CtvMosaic mosaic;
        const CstInputShotMap input = InputOf(scene);
        CtvShotPointMaps coarse, fine;
        double focal = start, k = 0;
        const int result = engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k);
        EXPECT_EQ(result, kLoopClosed) << start;
        EXPECT_EQ(mosaic.CountStitchedShots(), 12) << start;
        for (int id = 1; id <= 12; ++id) {
            const int next = id % 12 + 1;
            if (mosaic.HasShot(id) && mosaic.HasShot(next)) {
                // A fifth of a degree is under a pixel of these small views; a wrong placement is
                // off by degrees.
                EXPECT_LT(RelativeRotationError(mosaic, scene, id, next), 0.2) << id << " -> " << next << " from " << start;
            }
        }
        EXPECT_NEAR(focal, trueFocal, 0.01 * trueFocal) << start;
        EXPECT_EQ(engine.OutstandingImages(), 0);
        EXPECT_EQ(engine.BadReleases(), 0);

        // Every shot prepared first, in id order; each placement reported once, after it held (a
        // closing pair moves one shot again); the closing reported as closed.
        ASSERT_GE(engine.events.size(), 12u);
        for (int id = 1; id <= 12; ++id)
            EXPECT_EQ(engine.events[id - 1], "prepared " + std::to_string(id));
        int placements = 0;
        for (int id = 1; id <= 12; ++id) {
            const auto placed = std::count(engine.events.begin(), engine.events.end(), "placed " + std::to_string(id));
            EXPECT_GE(placed, 1) << id;
            placements += static_cast<int>(placed);
        }
        const auto closings = std::count(engine.events.begin(), engine.events.end(), "adjust closed");
        EXPECT_GE(closings, 1);
        EXPECT_LE(placements, 12 + closings);
        EXPECT_EQ(coarse.size(), 12u);
        EXPECT_EQ(fine.size(), 12u);
        for (const auto& [shot, points] : fine) {
            // Only the shot's own points, numbered from its input position.
            ASSERT_FALSE(points.empty()) << shot;
            EXPECT_GE(points.begin()->first, (shot - 1) * 1000000);
            EXPECT_LT(points.rbegin()->first, shot * 1000000);
        }
        EXPECT_FALSE(engine.tiePoints.empty());
    }
}

TEST(AutoStitchMainRoad, WithoutTwoNeighboursTheOthersFormOneChain)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    const CstInputShotMap input = InputOf(scene, {6, 7});
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double focal = scene.Shots().front().view.focal, k = 0;
    EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, false, &focal, &k), kNotClosed);
    EXPECT_EQ(mosaic.CountStitchedShots(), 10);
    const int group = mosaic.GetShotGroup(1);
    for (const auto& [id, angle] : input) {
        EXPECT_EQ(mosaic.GetShotGroup(id), group) << id;
    }
    // The lens is found from the open set alone, not taken from the caller: a pixel of these views
    // is 0.12 degrees.
    EXPECT_LT(RelativeRotationError(mosaic, scene, 12, 1), 0.25);
    EXPECT_EQ(engine.OutstandingImages(), 0);
}

// A person who does not say that the photographs go round gets the panorama of a declared turn:
// the neighbours by input order, the last and the first too, show the turn, and the set is
// stitched as one, with the same cameras, rather than as an open set whose every pair is rated.
TEST(AutoStitchMainRoad, AFullTurnNotDeclaredAsOneIsStitchedAsOne)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    struct Run {
        CtvMosaic mosaic;
        int result = 0;
        double focal = 0, k = 0;
    };
    Run runs[2];
    for (const bool declared : {true, false}) {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        Run& run = runs[declared ? 0 : 1];
        CtvShotPointMaps coarse, fine;
        run.focal = scene.Shots().front().view.focal * 1.1;
        run.result = engine.AutoStitch(run.mosaic, InputOf(scene), coarse, fine, {}, declared, &run.focal, &run.k);
        EXPECT_EQ(engine.OutstandingImages(), 0) << declared;
    }
    const Run& declared = runs[0];
    const Run& undeclared = runs[1];
    EXPECT_EQ(undeclared.result, kLoopClosed);
    ASSERT_EQ(undeclared.mosaic.CountStitchedShots(), 12);
    EXPECT_EQ(undeclared.focal, declared.focal);
    EXPECT_EQ(undeclared.k, declared.k);
    for (int id = 1; id <= 12; ++id) {
        const CtvMatrix33& a = declared.mosaic.GetShotCamera(id).rotation;
        const CtvMatrix33& b = undeclared.mosaic.GetShotCamera(id).rotation;
        const double elements[][2] = {{a.m00, b.m00}, {a.m01, b.m01}, {a.m02, b.m02}, {a.m10, b.m10}, {a.m11, b.m11},
            {a.m12, b.m12}, {a.m20, b.m20}, {a.m21, b.m21}, {a.m22, b.m22}};
        for (const auto& [x, y] : elements)
            EXPECT_EQ(x, y) << "shot " << id;
    }
}

// Six views out over 165 degrees, then six walking back between them, in shooting order: every
// neighbour overlaps, the last the first too, and the angles of the steps add up to about a turn,
// but the row comes back on itself. It is placed whole as the partial panorama it is, and never
// told as a closed turn, declared one or not.
TEST(AutoStitchMainRoad, ARowThatComesBackOnItselfIsPlacedAsAPartialPanorama)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    std::vector<stitch_test::ReferenceView> views;
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
    for (int i = 0; i < 12; ++i) {
        stitch_test::ReferenceView view = scene.ShotById(i + 1).view;  // its pitch and roll
        view.yaw = (i < 6 ? 33.0 * i : 148.5 - 33.0 * (i - 6)) * kAutoStitchDegree;
        views.push_back(view);
        images.push_back(stitch_test::CutView(scene.Texture(), view));
    }
    for (const bool declared : {false, true}) {
        AutoStitchingEngine engine;
        CstInputShotMap input;
        for (int id = 1; id <= 12; ++id) {
            engine.SetShotImage(id, images[id - 1].get());
            input[id] = 0;
        }
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = views.front().focal * 1.1, k = 0;
        EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, declared, &focal, &k), kNotClosed) << declared;
        EXPECT_EQ(engine.OutstandingImages(), 0);
        ASSERT_EQ(mosaic.CountStitchedShots(), 12) << declared;
        for (int id = 1; id < 12; ++id) {
            const CtvMatrix33 found =
                mosaic.GetShotCamera(id + 1).rotation * mosaic.GetShotCamera(id).rotation.Transpose();
            const CtvMatrix33 truth = views[id].Parameters().rotation * views[id - 1].Parameters().rotation.Transpose();
            const CtvMatrix33 d = found * truth.Transpose();
            EXPECT_LT(std::acos(std::clamp((d.m00 + d.m11 + d.m22 - 1) / 2, -1.0, 1.0)) / kAutoStitchDegree, 0.2)
                << id << " -> " << id + 1 << (declared ? ", declared a turn" : "");
        }
    }
}

TEST(AutoStitchMainRoad, ANoiseShotStaysOutOfAnOpenSet)
{
    // The small views: every hypothesis of a pair with the noise shot (hundreds of them) goes
    // through a registration before it is refused, which at full size takes most of a minute.
    const PanoramaScene& scene = PanoramaScene::Small();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    // Shot 13: noise, which overlaps nothing; it is tried with both other shots and refused.
    const int width = scene.ShotById(1).view.width, height = scene.ShotById(1).view.height;
    CtvImageT<CtvColor> noise(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            noise.Row(y)[x] = CtvColor(state >> 24, (state >> 16) & 255, (state >> 8) & 255);
        }
    engine.SetShotImage(13, &noise);
    const CstInputShotMap input{{1, 0}, {2, 0}, {13, 0}};
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double focal = scene.Shots().front().view.focal, k = 0;
    EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, false, &focal, &k), kNotClosed);
    EXPECT_FALSE(mosaic.HasShot(13));
    EXPECT_EQ(mosaic.CountStitchedShots(), 2);
    using LeftOut = CstStitchingComputationAuto::LeftOutShot;
    EXPECT_EQ(engine.GetLastLeftOutShots(), std::vector<LeftOut>({{13, LeftOut::Reason::kNoMatch, 0}}));
    EXPECT_EQ(engine.OutstandingImages(), 0);
}

// Five views in a row whose middle one matches nothing (noise): the chain of placed views stops at
// it on one side, and the run tries a view only with a placed neighbour, so the two views past it
// are never tried, though they match each other. They are told as not reached, naming where the
// chain stopped, not as matching nothing, nor as parted from each other as if a rotation had
// failed to hold them.
TEST(AutoStitchMainRoad, ViewsPastOneThatMatchesNothingAreToldAsNotReached)
{
    const PanoramaScene& scene = PanoramaScene::Small();  // 60-degree views 30 degrees apart
    const int width = scene.ShotById(1).view.width, height = scene.ShotById(1).view.height;
    CtvImageT<CtvColor> noise(width, height);
    uint32_t state = 777;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            noise.Row(y)[x] = CtvColor(state >> 24, (state >> 16) & 255, (state >> 8) & 255);
        }
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    engine.SetShotImage(3, &noise);
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double focal = scene.Shots().front().view.focal, k = 0;
    ASSERT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, false, &focal, &k), kNotClosed);
    EXPECT_EQ(mosaic.CountStitchedShots(), 2);
    // Either pair may start the chain: the other one is past the noise.
    const bool firstPlaced = mosaic.IsShotStitched(1);
    EXPECT_EQ(mosaic.IsShotStitched(2), firstPlaced);
    EXPECT_NE(mosaic.IsShotStitched(4), firstPlaced);
    EXPECT_NE(mosaic.IsShotStitched(5), firstPlaced);
    using LeftOut = CstStitchingComputationAuto::LeftOutShot;
    const std::vector<LeftOut> expected = firstPlaced
        ? std::vector<LeftOut>{{3, LeftOut::Reason::kNoMatch, 0}, {4, LeftOut::Reason::kNotReached, 3},
              {5, LeftOut::Reason::kNotReached, 3}}
        : std::vector<LeftOut>{{1, LeftOut::Reason::kNotReached, 3}, {2, LeftOut::Reason::kNotReached, 3},
              {3, LeftOut::Reason::kNoMatch, 0}};
    EXPECT_EQ(engine.GetLastLeftOutShots(), expected);
}

// A photograph of another place among the twelve views of a turn stays out, and the twelve close
// the turn without it; so does a copy of a view's pixels loaded under another name (the later of
// the two). One view photographed twice, its pixels not the same, is two shots on one rotation,
// which still fails, naming both.
TEST(AutoStitchMainRoad, APhotographOfElsewhereOrACopyAmongATurnStaysOut)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    const std::unique_ptr<CtvImageT<CtvColor>> elsewhere =
        stitch_test::CutView(*stitch_test::MakeEquirectangularTexture(1024, 512, 9), scene.ShotById(3).view);
    CtvImageT<CtvColor> brighter(*scene.ShotById(6).image);
    for (int y = 0; y < brighter.GetHeight(); ++y)
        for (CtvColor* pixel = brighter.Row(y); pixel != brighter.Row(y) + brighter.GetWidth(); ++pixel)
            *pixel = CtvColor(std::min(255, pixel->r + 6), std::min(255, pixel->g + 6), std::min(255, pixel->b + 6));
    using LeftOut = CstStitchingComputationAuto::LeftOutShot;
    struct Case {
        const char* what;
        const CtvImage* extra;
        int result;
        std::vector<LeftOut> leftOut;
    };
    const Case cases[] = {
        {"a view of elsewhere", elsewhere.get(), kLoopClosed, {{7, LeftOut::Reason::kStray, 0}}},
        {"a copy of view 6", scene.ShotById(6).image.get(), kLoopClosed, {{7, LeftOut::Reason::kCopy, 6}}},
        {"view 6 again, brighter", &brighter, kStitchFailed, {}},
    };
    // Views 1 to 6 are shots 1 to 6, the extra picture shot 7, views 7 to 12 shots 8 to 13.
    auto shotOf = [](int view) { return view <= 6 ? view : view + 1; };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        CstInputShotMap input;
        for (const auto& shot : scene.Shots()) {
            engine.SetShotImage(shotOf(shot.id), shot.image.get());
            input[shotOf(shot.id)] = 0;
        }
        engine.SetShotImage(7, const_cast<CtvImage*>(c.extra));
        input[7] = 0;
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = scene.Shots().front().view.focal * 1.1, k = 0;
        EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k), c.result) << c.what;
        EXPECT_EQ(engine.OutstandingImages(), 0) << c.what;
        EXPECT_EQ(engine.GetLastLeftOutShots(), c.leftOut) << c.what;
        if (c.result != kLoopClosed) {
            EXPECT_EQ(engine.GetLastVerdict(), CstStitchingComputationAuto::Verdict::kStackedShots) << c.what;
            EXPECT_EQ(engine.GetLastVerdictShots(), std::vector<int32_t>({6, 7})) << c.what;
            continue;
        }
        EXPECT_FALSE(mosaic.IsShotStitched(7));
        ASSERT_EQ(mosaic.CountStitchedShots(), 12);
        for (int view = 1; view <= 12; ++view) {
            const int next = view % 12 + 1;
            const CtvMatrix33 found = mosaic.GetShotCamera(shotOf(next)).rotation
                * mosaic.GetShotCamera(shotOf(view)).rotation.Transpose();
            const CtvMatrix33 truth = scene.ShotById(next).view.Parameters().rotation
                * scene.ShotById(view).view.Parameters().rotation.Transpose();
            const CtvMatrix33 d = found * truth.Transpose();
            EXPECT_LT(std::acos(std::clamp((d.m00 + d.m11 + d.m22 - 1) / 2, -1.0, 1.0)) / kAutoStitchDegree, 0.2)
                << view << " -> " << next;
        }
    }
}

// Of a picture loaded twice, the one out of its place among its neighbours in input order is left
// out, wherever its name sorts: a copy of view 7 sorting first, last, or next to view 7 (where both
// fit, the earlier stays), round a declared turn or not.
TEST(AutoStitchCopies, TheCopyOutOfItsPlaceIsLeftOutWhereverItsNameSorts)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    struct Case {
        const char* what;
        int copyId;  // the copy's shot id; the twelve views take the other ids 1 to 13 in order
        bool declared;
    };
    const Case cases[] = {
        {"sorting first", 1, false},
        {"sorting first, a declared turn", 1, true},
        {"sorting last", 13, false},
        {"sorting last, a declared turn", 13, true},
        {"beside its original", 8, false},
        {"beside its original, a declared turn", 8, true},
    };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        CstInputShotMap input;
        int id = 1;
        for (const auto& shot : scene.Shots()) {
            if (id == c.copyId)
                ++id;
            engine.SetShotImage(id, shot.image.get());
            input[id++] = 0;
        }
        engine.SetShotImage(c.copyId, scene.ShotById(7).image.get());
        input[c.copyId] = 0;
        engine.inputShots = &input;
        CstAutoStitchDataMap data;
        engine.PrepareShots(data);
        EXPECT_FALSE(engine.LeaveOutCopies(data, c.declared)) << c.what;
        EXPECT_EQ(data.size(), 12u) << c.what;
        EXPECT_FALSE(data.contains(c.copyId)) << c.what;
        EXPECT_EQ(engine.inputShots->size(), 12u) << c.what;
        EXPECT_FALSE(engine.inputShots->contains(c.copyId)) << c.what;
        EXPECT_EQ(engine.OutstandingImages(), 0) << c.what;
    }
}

TEST(AutoStitchBadInput, NoShotOrABadFocalLengthChangesNothing)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    struct Case {
        bool empty;
        double focal;
    };
    const Case cases[] = {{true, 443.4}, {false, 0}, {false, -5}, {false, NAN}, {false, INFINITY}};
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CtvMosaic mosaic;
        mosaic.AddShot(CtvVect2<double>(512, 384), 40, 0, 1, nullptr, 1.0f, 1, CtvCameraParameters());
        CtvShotPointMaps coarse{{40, {{1, CtvVect2<double>(1, 2)}}}}, fine;
        const CstInputShotMap input = c.empty ? CstInputShotMap{} : CstInputShotMap{{1, 0}, {2, 0}};
        double focal = c.focal, k = 0.1;
        EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k), kStitchFailed) << c.focal;
        EXPECT_EQ(mosaic.GetShotCount(), 1);
        EXPECT_EQ(coarse.size(), 1u);
        EXPECT_EQ(k, 0.1);
        EXPECT_EQ(engine.ImageRequests(), 0);
        EXPECT_TRUE(engine.events.empty());
    }
}

TEST(AutoStitchBadInput, OneShotIsPreparedButNeverStitched)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    for (const bool closeLoop : {false, true}) {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = 443.4, k = 0;
        EXPECT_EQ(engine.AutoStitch(mosaic, {{5, 0}}, coarse, fine, {}, closeLoop, &focal, &k), kNotClosed);
        EXPECT_EQ(mosaic.CountStitchedShots(), 0);
        ASSERT_EQ(coarse.size(), 1u);
        ASSERT_EQ(fine.size(), 1u);
        // In a 360-degree project the shot is rated and tried with itself, which prepares its
        // matching points; otherwise no pair is looked at.
        EXPECT_EQ(coarse[5].empty(), !closeLoop);
        EXPECT_EQ(fine[5].empty(), !closeLoop);
        EXPECT_EQ(engine.events, std::vector<std::string>{"prepared 5"});
        EXPECT_EQ(focal, 443.4);
    }
}

TEST(AutoStitchBadInput, AFlatDocumentFocalLengthIsNeitherClosedNorAdjusted)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double focal = 100000, k = 0;
    EXPECT_EQ(engine.AutoStitch(mosaic, {{1, 0}, {2, 0}, {3, 0}}, coarse, fine, {}, true, &focal, &k), kNotClosed);
    EXPECT_EQ(focal, 100000);
    EXPECT_EQ(std::count(engine.events.begin(), engine.events.end(), "adjust open"), 0);
    EXPECT_EQ(std::count(engine.events.begin(), engine.events.end(), "adjust closed"), 0);
}

TEST(AutoStitchBadInput, AShotWithoutImageIsLeftOutWithNoPoints)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    engine.SetShotImage(3, nullptr);
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double focal = 443.4, k = 0;
    // In a 360-degree project the forced placement would put it in by angle, if it had an image.
    EXPECT_EQ(engine.AutoStitch(mosaic, {{1, 0}, {2, 0}, {3, 0}}, coarse, fine, {}, true, &focal, &k), kNotClosed);
    EXPECT_TRUE(mosaic.IsShotStitched(1));
    EXPECT_TRUE(mosaic.IsShotStitched(2));
    EXPECT_FALSE(mosaic.HasShot(3));
    EXPECT_TRUE(coarse[3].empty());
    EXPECT_TRUE(fine[3].empty());
    EXPECT_FALSE(fine[1].empty());
    EXPECT_EQ(engine.OutstandingImages(), 0);
    EXPECT_EQ(engine.BadReleases(), 0);
}

TEST(AutoStitchBadInput, ShotsOutsideTheInputStayAsTheyWere)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    CtvMosaic mosaic;
    // Two shots of an earlier stitch, where the new ones would overlap them.
    for (const int id : {20, 21})
        mosaic.AddShot(CtvVect2<double>(512, 384), id, 0, 1, nullptr, 1.0f, 1,
            scene.ShotById(id - 19).view.Parameters());
    mosaic.LinkShots(20, 21);
    CtvShotPointMaps coarse, fine;
    double focal = 443.4, k = 0;
    EXPECT_EQ(engine.AutoStitch(mosaic, {{1, 0}, {2, 0}}, coarse, fine, {}, false, &focal, &k), kNotClosed);
    for (const int id : {20, 21}) {
        EXPECT_TRUE(mosaic.GetShotCamera(id) == scene.ShotById(id - 19).view.Parameters()) << id;
        EXPECT_EQ(mosaic.GetShotGroup(id), 1);
        EXPECT_FALSE(mosaic.AreShotsLinked(id, 1));
        EXPECT_FALSE(mosaic.AreShotsLinked(id, 2));
    }
    EXPECT_TRUE(mosaic.AreShotsLinked(20, 21));
    ASSERT_TRUE(mosaic.IsShotStitched(1));
    EXPECT_TRUE(mosaic.AreShotsLinked(1, 2));
    EXPECT_EQ(mosaic.GetShotGroup(1), 2) << "a group the earlier shots do not use";
    // Two shots alone tell their lens less precisely than a whole turn (a pixel of these views is
    // 0.12 degrees).
    EXPECT_LT(RelativeRotationError(mosaic, scene, 1, 2), 0.25);
}

TEST(AutoStitchCancel, AStopAtAnyPointReturnsOneWithEveryImageBack)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}};
    int total = 0;
    {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = 443.4, k = 0;
        ASSERT_NE(engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k), kStitchCancelled);
        total = engine.ContinueCalls();
    }
    // Preparation asks three times a shot (calls 1 to 9), the rating from call 10 on; the rest
    // spreads over the passes and the final stage.
    for (const int at : {1, 5, 9, 10, 11, total / 2, total - 1, total}) {
        AutoStitchingEngine engine(at);
        scene.LendTo(engine);
        CtvMosaic mosaic;
        CtvShotPointMaps coarse{{7, {}}}, fine;
        double focal = 443.4, k = 0;
        EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k), kStitchCancelled)
            << at << " of " << total;
        EXPECT_EQ(engine.OutstandingImages(), 0) << at;
        EXPECT_EQ(engine.BadReleases(), 0) << at;
        EXPECT_TRUE(coarse.contains(7)) << "outputs untouched";
        if (at <= 9) {
            EXPECT_EQ(mosaic.GetShotCount(), 0) << at;
        }
    }
}

namespace {

// Every thread count of the engine set to one value; notes every call of the services and hooks
// made away from the thread that built the engine.
class ThreadWatchingEngine : public AutoStitchingEngine {
public:
    explicit ThreadWatchingEngine(int threads, int cancelAt = 0) : AutoStitchingEngine(cancelAt)
    {
        SetAnalysisThreadCount(threads);
        SetRegistrationThreadCount(threads);
        CstWarperPlane::SetThreadCount(threads);
        CstWarperSphere::SetThreadCount(threads);
    }
    int ForeignCalls() const { return m_foreignCalls; }

    bool Continue() override { return Note(), FakeProgress::Continue(); }
    void Advance(int amount) override { Note(), FakeProgress::Advance(amount); }
    CtvImage* GetShotImage(int shot, int flag) override { return Note(), FakeImageLender::GetShotImage(shot, flag); }
    void ReleaseShotImage(CtvImage* image) override { Note(), FakeImageLender::ReleaseShotImage(image); }
    void ShotPrepared(int32_t shot) override { Note(), AutoStitchingEngine::ShotPrepared(shot); }
    void ShotPlaced(int32_t shot, const CtvCameraParameters& camera) override
    {
        Note(), AutoStitchingEngine::ShotPlaced(shot, camera);
    }

private:
    void Note()
    {
        if (std::this_thread::get_id() != m_owner)
            ++m_foreignCalls;
    }
    const std::thread::id m_owner = std::this_thread::get_id();
    std::atomic<int> m_foreignCalls{0};
};

// Equal ids with exactly equal positions, shot by shot.
::testing::AssertionResult SamePoints(const CtvShotPointMaps& a, const CtvShotPointMaps& b)
{
    auto samePosition = [](const auto& p, const auto& q) {
        return p.first == q.first && p.second.x == q.second.x && p.second.y == q.second.y;
    };
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " shots against " << b.size();
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second.size() != j->second.size()
            || !std::equal(i->second.begin(), i->second.end(), j->second.begin(), samePosition))
            return ::testing::AssertionFailure() << "the points of shot " << i->first << " differ";
    return ::testing::AssertionSuccess();
}

struct StitchOutcome {
    int result = 0;
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine, tiePoints;
    std::vector<std::string> events;
    double focal = 0, k = 0;
    std::unique_ptr<CtvImage> panorama, mask;
    int64_t startedThreads = 0;  // by the stitch
};

void StitchAndRender(const PanoramaScene& scene, int threads, StitchOutcome& out)
{
    ThreadWatchingEngine engine(threads);
    scene.LendTo(engine);
    out.focal = scene.Shots().front().view.focal * 1.05;
    const int64_t startedBefore = WorkerPool::GetStartedThreadCount();
    out.result = engine.AutoStitch(out.mosaic, InputOf(scene, {5, 6, 7, 8, 9, 10, 11, 12}), out.coarse, out.fine, {}, false, &out.focal, &out.k);
    out.startedThreads = WorkerPool::GetStartedThreadCount() - startedBefore;
    out.tiePoints = engine.tiePoints;
    out.events = engine.events;
    EXPECT_EQ(engine.ForeignCalls(), 0) << threads << " threads";
    EXPECT_EQ(engine.OutstandingImages(), 0);
    CstRenderingData settings;
    settings.renderType = 4;
    settings.width = 512;
    settings.height = 256;
    settings.alignmentOff = 1;
    settings.AllocateOutput(true);
    ASSERT_TRUE(engine.Render(out.mosaic, settings, nullptr));
    out.panorama.reset(settings.output);
    out.mask.reset(settings.mask);
    settings.output = settings.mask = nullptr;
}

}  // namespace

TEST(AutoStitchThreads, SeveralThreadsPlaceAndRenderExactlyAsOne)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    StitchOutcome one;
    StitchAndRender(scene, 1, one);
    // The registrations, warps and image analysis inside share the run's threads, the calling
    // thread among them: none starts threads of its own.
    EXPECT_EQ(one.startedThreads, 0);
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        StitchOutcome several;
        StitchAndRender(scene, threads, several);
        EXPECT_LE(several.startedThreads, threads - 1);

        EXPECT_EQ(one.result, kNotClosed);
        EXPECT_EQ(one.mosaic.CountStitchedShots(), 4);
        EXPECT_EQ(several.result, one.result);
        EXPECT_EQ(several.focal, one.focal);
        EXPECT_EQ(several.k, one.k);
        ASSERT_EQ(several.mosaic.GetShotCount(), one.mosaic.GetShotCount());
        for (auto it = one.mosaic.Begin(); it != one.mosaic.End(); ++it) {
            const int32_t id = it->first;
            ASSERT_TRUE(several.mosaic.HasShot(id)) << id;
            EXPECT_TRUE(several.mosaic.GetShotCamera(id) == it->second->camera) << id;
            EXPECT_EQ(several.mosaic.GetShotGroup(id), it->second->group) << id;
            for (auto other = one.mosaic.Begin(); other != one.mosaic.End(); ++other)
                EXPECT_EQ(several.mosaic.AreShotsLinked(id, other->first), one.mosaic.AreShotsLinked(id, other->first))
                    << id << " - " << other->first;
        }
        // Point ids included: they run on across shots in input order whatever thread found them.
        EXPECT_TRUE(SamePoints(several.coarse, one.coarse));
        EXPECT_TRUE(SamePoints(several.fine, one.fine));
        EXPECT_TRUE(SamePoints(several.tiePoints, one.tiePoints));
        EXPECT_EQ(several.events, one.events);
        ASSERT_TRUE(one.panorama && several.panorama);
        EXPECT_EQ(stitch_test::CountMarked(*several.mask), stitch_test::CountMarked(*one.mask));
        EXPECT_EQ(stitch_test::MaskedPsnr(*several.panorama, *one.panorama), INFINITY);
    }
}

TEST(AutoStitchThreads, AStopWhileSeveralThreadsWorkGivesEveryImageBack)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    // Preparation asks three times a shot, the first time for all shots of a batch after their
    // pyramids; the rating from call 10 on.
    for (const int at : {1, 3, 4, 9, 10, 12}) {
        ThreadWatchingEngine engine(3, at);
        scene.LendTo(engine);
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = 221.7, k = 0;
        EXPECT_EQ(engine.AutoStitch(mosaic, {{1, 0}, {2, 0}, {3, 0}}, coarse, fine, {}, true, &focal, &k),
            kStitchCancelled) << at;
        EXPECT_EQ(engine.OutstandingImages(), 0) << at;
        EXPECT_EQ(engine.BadReleases(), 0) << at;
        EXPECT_EQ(engine.ForeignCalls(), 0) << at;
        EXPECT_EQ(mosaic.GetShotCount(), 0) << at;
    }
}

TEST(AutoStitchThreads, PreparedPointsAreNumberedAcrossShotsInInputOrderOnAnyThreads)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    const CstInputShotMap input{{2, 0}, {3, 0}, {5, 0}, {9, 0}, {12, 0}};
    CstAutoStitchDataMap prepared[2];
    const int threads[2] = {1, 3};
    for (int run = 0; run < 2; ++run) {
        ThreadWatchingEngine engine(threads[run]);
        scene.LendTo(engine);
        engine.SetShotImage(3, nullptr);
        engine.inputShots = &input;
        engine.PrepareShots(prepared[run]);
        EXPECT_EQ(engine.levelCount, 2);
        EXPECT_EQ(engine.fineLevelCount, 1);
        EXPECT_EQ(engine.ForeignCalls(), 0);
        EXPECT_EQ(engine.OutstandingImages(), 0);
        EXPECT_EQ(engine.events, (std::vector<std::string>{"prepared 2", "prepared 3", "prepared 5", "prepared 9",
                                     "prepared 12"}));
    }

    // One counter: each shot's sparse ids, then its dense ids, follow the previous shot's last id.
    int32_t next = 0;
    for (const auto& [shot, angle] : input) {
        const CstAutoStitchData& data = *prepared[0].at(shot);
        if (shot == 3) {
            EXPECT_FALSE(data.smoothedPyramid);
            EXPECT_TRUE(data.sparsePoints.empty() && data.densePoints.empty() && data.corners.empty());
            continue;
        }
        ASSERT_FALSE(data.sparsePoints.empty()) << shot;
        ASSERT_FALSE(data.densePoints.empty()) << shot;
        EXPECT_EQ(data.sparsePoints.begin()->first, next) << shot;
        EXPECT_EQ(data.sparsePoints.rbegin()->first - data.sparsePoints.begin()->first + 1,
            static_cast<int32_t>(data.sparsePoints.size())) << shot;
        EXPECT_EQ(data.densePoints.begin()->first, data.sparsePoints.rbegin()->first + 1) << shot;
        next = data.densePoints.rbegin()->first + 1;
        EXPECT_FALSE(data.corners.empty()) << shot;
        for (const auto& [id, corner] : data.corners)
            EXPECT_TRUE(data.sparsePoints.contains(id)) << shot << " corner " << id;
    }

    for (const auto& [shot, angle] : input) {
        const CstAutoStitchData& one = *prepared[0].at(shot);
        const CstAutoStitchData& several = *prepared[1].at(shot);
        EXPECT_TRUE(SamePoints({{shot, several.sparsePoints}}, {{shot, one.sparsePoints}}));
        EXPECT_TRUE(SamePoints({{shot, several.densePoints}}, {{shot, one.densePoints}}));
        ASSERT_EQ(several.corners.size(), one.corners.size()) << shot;
        for (auto a = one.corners.begin(), b = several.corners.begin(); a != one.corners.end(); ++a, ++b) {
            EXPECT_EQ(b->first, a->first);
            EXPECT_EQ(b->second.apexX, a->second.apexX);
            EXPECT_EQ(b->second.apexY, a->second.apexY);
            EXPECT_EQ(b->second.openingAngle, a->second.openingAngle);
            EXPECT_EQ(b->second.bisectorAngle, a->second.bisectorAngle);
        }
    }
}

namespace {

// The angle of the rotation between the found and the true relative rotation of shots a and b,
// in degrees.
double LinkError(const CtvMosaic& mosaic, const PanoramaScene& scene, int a, int b)
{
    const CtvMatrix33 found = mosaic.GetShotCamera(b).rotation * mosaic.GetShotCamera(a).rotation.Transpose();
    const CtvMatrix33 truth =
        scene.ShotById(b).view.Parameters().rotation * scene.ShotById(a).view.Parameters().rotation.Transpose();
    CtvQuaternion q;
    q.SetFromMatrix(found * truth.Transpose());
    return 2 * std::acos(std::min(1.0, std::fabs(q.w) / q.Norm())) / kAutoStitchDegree;
}

// The seam of linked shots a and b: the angle (degrees) between their cameras' relative rotation
// and the one their tie points measure through those cameras.
double LinkSeam(const CtvMosaic& mosaic, const CtvShotPointMaps& ties, int a, int b)
{
    std::vector<CtvVect3<double>> raysA, raysB;
    CollectCorrespondenceRays(ties.at(a), mosaic.GetShotCamera(a).GetDisto1Camera(), ties.at(b),
        mosaic.GetShotCamera(b).GetDisto1Camera(), raysA, raysB);
    CtvMatrix33 measured;
    if (raysA.size() < 4
        || !ComputeRotationFromDirections(raysA.data(), raysA.data() + raysA.size(), raysB.data(), measured))
        return 180;
    const CtvMatrix33 found = mosaic.GetShotCamera(b).rotation * mosaic.GetShotCamera(a).rotation.Transpose();
    CtvQuaternion q;
    q.SetFromMatrix(found * measured.Transpose());
    return 2 * std::acos(std::min(1.0, std::fabs(q.w) / q.Norm())) / kAutoStitchDegree;
}

// A turn of the camera about its own vertical axis.
CtvMatrix33 CameraYaw(double degrees)
{
    const double c = std::cos(degrees * kAutoStitchDegree), s = std::sin(degrees * kAutoStitchDegree);
    return CtvMatrix33(c, 0, s, 0, 1, 0, -s, 0, c);
}

// The chain a run leaves before it closes the small 360 set: shots 2, 3, ..., 12, 1 linked in
// that order, each pair measured from correspondences that see the second shot turned by `drift`
// degrees more than it is, and the cameras placed along the chain from those measurements, so
// that the drift of the whole chain sits between its ends, shots 1 and 2.
void MakeDriftedChain(const PanoramaScene& scene, double drift, CtvMosaic& mosaic, CtvShotPointMaps& ties)
{
    const int width = scene.ShotById(1).view.width, height = scene.ShotById(1).view.height;
    const int level = CstStitchingComputationBasic::GetSizeLevel(width, height);
    CtvMatrix33 rotation = scene.ShotById(2).view.Parameters().rotation;
    int32_t id = 100000000;  // beyond every point the shots' own analysis numbers
    for (int n = 0, a = 2; n < 12; ++n, a = a % 12 + 1) {
        const int b = a % 12 + 1;
        CtvCameraParameters camera = scene.ShotById(a).view.Parameters();
        camera.rotation = rotation;
        mosaic.AddShot(CtvVect2<double>(width, height), a, 0, 1, nullptr, 1.0f, level, camera);
        if (b == 2)
            break;
        const CtvCameraParameters trueA = scene.ShotById(a).view.Parameters();
        CtvCameraParameters seenB = scene.ShotById(b).view.Parameters();
        seenB.rotation = CameraYaw(drift) * seenB.rotation;
        // A grid of directions over the overlap, halfway between the two optical axes.
        const CtvVect3<double> axisA = trueA.rotation.TransposeTimes(CtvVect3<double>(0, 0, 1));
        const CtvVect3<double> axisB = seenB.rotation.TransposeTimes(CtvVect3<double>(0, 0, 1));
        const CtvVect3<double> middle = (axisA + axisB) / std::sqrt((axisA + axisB).Dot(axisA + axisB));
        const CtvVect3<double> up(0, 1, 0);
        const CtvVect3<double> across = middle.Cross(up);
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j) {
                const CtvVect3<double> d = middle + across * (0.03 * i) + up * (0.05 * j);
                for (const auto& [shot, seen] : {std::pair{a, trueA}, std::pair{b, seenB}}) {
                    const CtvVect3<double> ray = seen.rotation * d;
                    ties[shot][id] = CtvVect2<double>(seen.focal * ray.x / ray.z + seen.principalPoint.x,
                        seen.focal * ray.y / ray.z + seen.principalPoint.y);
                }
                ++id;
            }
        rotation = seenB.rotation * trueA.rotation.Transpose() * rotation;
    }
    for (int n = 0, a = 2; n < 11; ++n, a = a % 12 + 1)
        mosaic.LinkShots(a, a % 12 + 1);
}

}  // namespace

TEST(AutoStitchLoop, ClosingByTheChainEndsSpreadsTheChainsDriftRoundTheLoop)
{
    // Every pair measured 0.25 degrees short leaves the ends of the chain 2.75 degrees off each
    // other: a seam of about 10 pixels on these views, over 30 on the views a user stitches.
    constexpr double kDrift = 0.25;
    const PanoramaScene& scene = PanoramaScene::Small();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    CtvMosaic mosaic;
    MakeDriftedChain(scene, kDrift, mosaic, engine.tiePoints);
    ASSERT_NEAR(LinkError(mosaic, scene, 1, 2), 11 * kDrift, 0.01);

    const CstInputShotMap input = InputOf(scene);
    engine.inputShots = &input;
    double focal = scene.ShotById(1).view.focal, k = 0;
    engine.focal = &focal;
    engine.distortion = &k;
    CstAutoStitchDataMap data;
    for (const auto& [shot, angle] : input) {
        data[shot] = std::make_unique<CstAutoStitchData>();
        engine.PrepareMatchingPoints(*data[shot], shot, 1);
    }
    ASSERT_TRUE(engine.CloseByChainEnds(mosaic, data));
    EXPECT_TRUE(mosaic.AreShotsLinked(1, 2));
    EXPECT_EQ(engine.events, std::vector<std::string>{"adjust closed"});

    // Spread evenly, the chain's drift (eleven pairs 0.25 degrees short) is 11/12 of 0.25 degrees
    // a link. The closing pair is measured from the images, without drift: left to it alone, the
    // drift would be ten times that share on one link.
    const double share = 11 * kDrift / 12;
    double largest = 0, sum = 0;
    for (int a = 1; a <= 12; ++a) {
        const double error = LinkError(mosaic, scene, a, a % 12 + 1);
        largest = std::max(largest, error);
        sum += error;
        EXPECT_LT(error, 2 * share) << a << " -> " << a % 12 + 1;
    }
    EXPECT_LT(largest, 2 * share);
    EXPECT_LT(sum / 12, share);
    // What a viewer sees: how far each link's cameras are from what its own correspondences say.
    // The gap is shared by all twelve links, none taking more than twice the mean.
    double largestSeam = 0, seams = 0;
    for (int a = 1; a <= 12; ++a) {
        const double seam = LinkSeam(mosaic, engine.tiePoints, a, a % 12 + 1);
        largestSeam = std::max(largestSeam, seam);
        seams += seam;
    }
    EXPECT_LT(largestSeam, 2 * seams / 12);
    EXPECT_NEAR(focal, scene.ShotById(1).view.focal, 0.02 * scene.ShotById(1).view.focal);
    EXPECT_EQ(engine.OutstandingImages(), 0);
    engine.inputShots = nullptr;
}
