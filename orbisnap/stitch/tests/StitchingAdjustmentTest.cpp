// Rotations solved from correspondences (one shot against its neighbours, a whole group), the
// focal and distortion change that relies on them, and the focal and distortion search, on
// correspondences made from cameras chosen by each test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/Angles.h"
#include "stitch/CstFocalDistortionSearch.h"
#include "stitch/CtvMosaic.h"
#include "numeric/CtvQuaternion.h"
#include "stitch/StitchResultCodes.h"
#include "stitch/tests/support/StitchingEngine.h"

namespace {

using stitch_test::StitchingEngine;
constexpr double kStitchingAdjustmentFocal = 443.4;

CtvMatrix33 Turn(double yawDegrees, double pitchDegrees = 0)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(pitchDegrees * kRadiansPerDegree, yawDegrees * kRadiansPerDegree, 0);
    return r;
}

double AngleBetween(const CtvMatrix33& a, const CtvMatrix33& b)
{
    CtvQuaternion q;
    q.SetFromMatrix(a * b.Transpose());
    return 2 * std::acos(std::min(1.0, std::fabs(q.w) / q.Norm())) / kRadiansPerDegree;
}

CtvCameraParameters Camera(const CtvMatrix33& rotation, double focal = kStitchingAdjustmentFocal, int width = 512, int height = 384)
{
    return CtvCameraParameters(width / 2, height / 2, focal, 0, rotation);
}

void AddShot(CtvMosaic& mosaic, int32_t id, const CtvCameraParameters& camera, int32_t group, int width = 512,
    int height = 384)
{
    mosaic.AddShot(CtvVect2<double>(width, height), id, 0, group, nullptr, 1.0f, 1, camera);
}

// Where a camera (pinhole, no distortion) sees a world direction.
CtvVect2<double> PixelOf(const CtvCameraParameters& camera, const CtvVect3<double>& direction)
{
    const CtvVect3<double> ray = camera.rotation * direction;
    return CtvVect2<double>(camera.focal * ray.x / ray.z + camera.principalPoint.x,
        camera.focal * ray.y / ray.z + camera.principalPoint.y);
}

// `count` correspondences of shots a and b, seen by the cameras given (which need not be the
// mosaic's): world directions spread around the middle of the two optical axes, ids from nextId.
void AddPairPoints(CtvShotPointMaps& links, int32_t a, const CtvCameraParameters& cameraA, int32_t b,
    const CtvCameraParameters& cameraB, int count, int32_t& nextId, double spread = 0.15)
{
    const CtvVect3<double> axisA = cameraA.rotation.TransposeTimes(CtvVect3<double>(0, 0, 1));
    const CtvVect3<double> axisB = cameraB.rotation.TransposeTimes(CtvVect3<double>(0, 0, 1));
    const CtvVect3<double> middle = axisA + axisB;
    for (int i = 0; i < count; ++i) {
        const double angle = i * 2.4;
        const double radius = spread * (0.3 + 0.7 * (i + 1) / count);
        const CtvVect3<double> d =
            middle / std::sqrt(middle.Dot(middle)) + CtvVect3<double>(radius * std::cos(angle), radius * std::sin(angle), 0);
        links[a][nextId] = PixelOf(cameraA, d);
        links[b][nextId] = PixelOf(cameraB, d);
        ++nextId;
    }
}

std::vector<CtvCameraParameters> CamerasOf(const CtvMosaic& mosaic)
{
    std::vector<CtvCameraParameters> cameras;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        cameras.push_back(it->second->camera);
    return cameras;
}

// Eight shots looking almost the same way whose measured pairs contradict each other around a loop:
// the averaged rotations crowd onto the first shot and miss the measurements by far more than the
// allowance (the focal length is huge, so is every error in pixels). Ids from `first`, group given.
void AddContradictoryGroup(CtvMosaic& mosaic, CtvShotPointMaps& links, int32_t first, int32_t group,
    int32_t& nextId)
{
    constexpr double kLongFocal = 100000;
    for (int32_t i = 0; i < 8; ++i)
        AddShot(mosaic, first + i, Camera(Turn(0.1 * i), kLongFocal), group);
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t a = first + i, b = first + (i + 1) % 8;
        mosaic.LinkShots(a, b);
        // Every step of the loop claims no turn, except the one that closes it, which claims 15 degrees.
        const CtvCameraParameters claimed = Camera(i == 7 ? Turn(15) : Turn(0), kLongFocal);
        AddPairPoints(links, a, Camera(Turn(0), kLongFocal), b, claimed, 8, nextId, 0.001);
    }
}

// ---- Rotation averaging of a group ----

TEST(AverageGroupRotations, AGroupOfOneKeepsItsRotation)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    AddShot(mosaic, 4, Camera(Turn(12, 3)), 1);
    const CtvMatrix33 before = mosaic.GetShotCamera(4).rotation;
    EXPECT_TRUE(engine.AverageGroupRotations(mosaic, {4}, before, {}));
    EXPECT_LT(AngleBetween(mosaic.GetShotCamera(4).rotation, before), 1e-9);
    EXPECT_TRUE(engine.AverageGroupRotations(mosaic, {}, before, {}));
}

TEST(AverageGroupRotations, APairWeighsFromFourCorrespondencesOn)
{
    for (int count : {3, 4}) {
        StitchingEngine engine;
        CtvMosaic mosaic;
        AddShot(mosaic, 1, Camera(Turn(0)), 1);
        AddShot(mosaic, 2, Camera(Turn(25)), 1);  // truly 20 degrees from shot 1
        mosaic.LinkShots(1, 2);
        CtvShotPointMaps links;
        int32_t id = 0;
        AddPairPoints(links, 1, Camera(Turn(0)), 2, Camera(Turn(20)), count, id);
        ASSERT_TRUE(engine.AverageGroupRotations(mosaic, {1, 2}, Turn(0), links));
        // Three say nothing: shot 2 keeps the first shot's orientation. Four are measured.
        const CtvMatrix33 expected = count == 3 ? Turn(0) : Turn(20);
        EXPECT_LT(AngleBetween(mosaic.GetShotCamera(2).rotation, expected), 1e-6) << count;
        EXPECT_LT(AngleBetween(mosaic.GetShotCamera(1).rotation, Turn(0)), 1e-9) << count;
    }
}

TEST(AverageGroupRotations, AConsistentChainIsPlacedAlikeFromEveryMember)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    const double truth[] = {0, 20, 40};
    const double rough[] = {0, 23, 37};
    for (int32_t i = 0; i < 3; ++i)
        AddShot(mosaic, i + 1, Camera(Turn(rough[i], 2)), 1);
    CtvShotPointMaps links;
    int32_t id = 0;
    for (int32_t i = 0; i < 2; ++i) {
        mosaic.LinkShots(i + 1, i + 2);
        AddPairPoints(links, i + 1, Camera(Turn(truth[i], 2)), i + 2, Camera(Turn(truth[i + 1], 2)), 30, id);
    }
    ASSERT_TRUE(engine.AverageGroupRotations(mosaic, {1, 2, 3}, mosaic.GetShotCamera(1).rotation, links));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_LT(AngleBetween(mosaic.GetShotCamera(i + 1).rotation, Turn(truth[i], 2)), 1e-6) << i;
}

TEST(AverageGroupRotations, ACrowdedGroupThatMissesItsMeasurementsChangesNothing)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    CtvShotPointMaps links;
    int32_t id = 0;
    AddContradictoryGroup(mosaic, links, 1, 1, id);
    const std::vector<CtvCameraParameters> before = CamerasOf(mosaic);
    EXPECT_FALSE(engine.AverageGroupRotations(mosaic, {1, 2, 3, 4, 5, 6, 7, 8}, Turn(0), links));
    EXPECT_EQ(CamerasOf(mosaic), before);
}

// ---- A shot's rotation from its neighbours ----

TEST(ComputeShotRotation, NeighboursWeighByTheirCorrespondencesFromFourOn)
{
    // Shot 2 sits between shots 1 and 3; the correspondences with 1 say it is turned 20 degrees,
    // those with 3 say 22. Neither candidate is the truth, their weighted mean is the answer.
    struct Case {
        int withFirst, withThird;
        double expectedYaw;  // NaN: no neighbour counts, nothing changes
    };
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {10, 30, 21.5},  // the sign-aligned quaternion mean, weights 10 and 30
        {30, 30, 21.0},
        {4, 3, 20.0},  // three common ids say nothing
        {3, 3, nothing},
    };
    for (const Case& c : cases) {
        StitchingEngine engine;
        CtvMosaic mosaic;
        AddShot(mosaic, 1, Camera(Turn(0)), 1);
        AddShot(mosaic, 2, Camera(Turn(5)), 0);
        AddShot(mosaic, 3, Camera(Turn(42)), 1);
        mosaic.LinkShots(2, 1);
        mosaic.LinkShots(2, 3);
        CtvShotPointMaps perShot;
        int32_t id = 0;
        // Shot 2's points (P) and their positions in its neighbours (Q).
        CtvShotPointMaps pairs;
        AddPairPoints(pairs, 2, Camera(Turn(20)), 1, Camera(Turn(0)), c.withFirst, id);
        AddPairPoints(pairs, 2, Camera(Turn(22)), 3, Camera(Turn(42)), c.withThird, id);
        perShot[1] = pairs[1];
        perShot[3] = pairs[3];
        const bool changed = engine.ComputeShotRotation(mosaic, 2, pairs[2], perShot);
        if (std::isnan(c.expectedYaw)) {
            EXPECT_FALSE(changed);
            EXPECT_EQ(mosaic.GetShotCamera(2).rotation.m02, Turn(5).m02);
            continue;
        }
        ASSERT_TRUE(changed) << c.withFirst << "/" << c.withThird;
        // Two turns about one axis: the quaternion mean lies between them in proportion to the
        // weights (to well within a thousandth of a degree for turns this close).
        EXPECT_NEAR(AngleBetween(mosaic.GetShotCamera(2).rotation, Turn(0)), c.expectedYaw, 1e-3)
            << c.withFirst << "/" << c.withThird;
    }
}

TEST(ComputeShotRotation, APairWhoseRotationCannotBeSolvedWeighsNothing)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    AddShot(mosaic, 1, Camera(Turn(0)), 1);
    AddShot(mosaic, 2, Camera(Turn(5)), 0);
    AddShot(mosaic, 3, Camera(Turn(42)), 1);
    mosaic.LinkShots(2, 1);
    mosaic.LinkShots(2, 3);
    CtvShotPointMaps pairs;
    int32_t id = 0;
    AddPairPoints(pairs, 2, Camera(Turn(20)), 1, Camera(Turn(0)), 10, id);
    // Shot 3 sees 20 correspondences all at one pixel pair: every ray parallel, no rotation.
    for (int i = 0; i < 20; ++i, ++id) {
        pairs[2][id] = CtvVect2<double>(400, 200);
        pairs[3][id] = CtvVect2<double>(100, 190);
    }
    CtvShotPointMaps perShot{{1, pairs[1]}, {3, pairs[3]}};
    ASSERT_TRUE(engine.ComputeShotRotation(mosaic, 2, pairs[2], perShot));
    EXPECT_LT(AngleBetween(mosaic.GetShotCamera(2).rotation, Turn(20)), 1e-6);
}

// ---- Focal length and distortion ----

TEST(ChangeFocalDistortion, RefusedChangesLeaveEveryCameraAlone)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    AddShot(mosaic, 1, Camera(Turn(0), 1000, 1200, 1600), 1, 1200, 1600);
    AddShot(mosaic, 2, Camera(Turn(30), 1000, 1200, 1600), 1, 1200, 1600);
    const std::vector<CtvCameraParameters> before = CamerasOf(mosaic);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        CstShotValueMap focals, distortions;
        int expected;
    };
    const Case cases[] = {
        {{{1, 400}}, {}, kStitchFocalTooSmall},  // 400 * 24 / 1200 = 8 mm
        {{{1, 499}, {2, 1000}}, {}, kStitchFocalTooSmall},
        {{{1, nan}}, {}, kStitchFailed},
        {{}, {{2, inf}}, kStitchFailed},
        {{{9, 1000}}, {}, kStitchFailed},  // no such shot
        {{}, {{9, 0.1}}, kStitchFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.ChangeFocalDistortion(mosaic, c.focals, c.distortions, {}), c.expected);
        EXPECT_EQ(CamerasOf(mosaic), before);
    }
    EXPECT_EQ(engine.ChangeFocalDistortionAll(mosaic, false, 50, false, 0.3, {}), kStitchSucceeded);
    EXPECT_EQ(CamerasOf(mosaic), before);
    CtvMosaic empty;
    EXPECT_EQ(engine.ChangeFocalDistortionAll(empty, true, 500, true, 0.1, {}), kStitchSucceeded);
}

TEST(ChangeFocalDistortion, AFailedGroupPutsBackEveryCameraWhole)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    CtvShotPointMaps links;
    int32_t id = 0;
    // Group 1 averages well, and comes first; group 2 fails its check.
    AddShot(mosaic, 1, Camera(Turn(0)), 1);
    AddShot(mosaic, 2, Camera(Turn(27)), 1);
    mosaic.LinkShots(1, 2);
    AddPairPoints(links, 1, Camera(Turn(0)), 2, Camera(Turn(20)), 20, id);
    AddContradictoryGroup(mosaic, links, 10, 2, id);
    AddShot(mosaic, 30, Camera(Turn(60)), 0);  // unstitched: turned with its nearest placed shot
    const std::vector<CtvCameraParameters> before = CamerasOf(mosaic);

    EXPECT_FALSE(engine.ApplyFocalDistortion(mosaic, {{1, 450}, {2, 450}, {30, 450}}, {{1, 0.02}}, links));
    EXPECT_EQ(CamerasOf(mosaic), before);
    EXPECT_EQ(engine.ChangeFocalDistortion(mosaic, {{1, 450}, {2, 450}}, {}, links), kStitchFailed);
    EXPECT_EQ(CamerasOf(mosaic), before);

    // Without the failing group the same change goes through and solves group 1 again.
    for (int32_t shot = 10; shot < 18; ++shot)
        mosaic.RemoveShot(shot);
    EXPECT_EQ(engine.ChangeFocalDistortionAll(mosaic, true, kStitchingAdjustmentFocal, false, 0, links), kStitchSucceeded);
    EXPECT_LT(AngleBetween(mosaic.GetShotCamera(2).rotation, Turn(20)), 1e-6);
}

TEST(ComputeResiduals, FocalLengthsOutsideThePlausibleRangeArePenalised)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    AddShot(mosaic, 1, Camera(Turn(0), 8), 1);
    AddShot(mosaic, 2, Camera(Turn(0), 6010), 1);
    AddShot(mosaic, 3, Camera(Turn(0), 500), 1);
    double residuals[3] = {-1, -1, -1};
    const double total = engine.ComputeResiduals(mosaic, residuals, {});
    EXPECT_DOUBLE_EQ(residuals[0], 20.0);  // 5 (8 - 10)^2
    EXPECT_DOUBLE_EQ(residuals[1], 50.0);  // 0.5 (6010 - 6000)^2
    EXPECT_DOUBLE_EQ(residuals[2], 0.0);
    EXPECT_DOUBLE_EQ(total, std::sqrt(20.0 * 20.0 + 50.0 * 50.0));

    // Matching distances of linked pairs come on top, to both shots.
    mosaic.GetShotCamera(2).focal = 500;
    mosaic.GetShotCamera(1).focal = 8;
    mosaic.LinkShots(1, 2);
    CtvShotPointMaps links{{1, {{7, CtvVect2<double>(256, 192)}}}, {2, {{7, CtvVect2<double>(256, 192)}}}};
    mosaic.GetShotCamera(2).rotation = Turn(60);
    engine.ComputeResiduals(mosaic, residuals, links);
    EXPECT_NEAR(residuals[0], 20.0 + 1.0, 1e-9);  // unit directions 60 degrees apart are 1 apart
    EXPECT_NEAR(residuals[1], 1.0, 1e-9);
}

// ---- The focal and distortion search ----

// Two linked shots of 1600 x 1200 whose correspondences were seen with the focal length given.
void WideMosaic(CtvMosaic& mosaic, CtvShotPointMaps& links, double trueFocal, double startFocal)
{
    int32_t id = 0;
    AddShot(mosaic, 1, Camera(Turn(0), startFocal, 1600, 1200), 1, 1600, 1200);
    AddShot(mosaic, 2, Camera(Turn(60), startFocal, 1600, 1200), 1, 1600, 1200);
    mosaic.LinkShots(1, 2);
    AddPairPoints(links, 1, Camera(Turn(0), trueFocal, 1600, 1200), 2, Camera(Turn(60), trueFocal, 1600, 1200),
        40, id, 0.3);
}

TEST(AutoAdjust, NothingToSearchOrNoShotFails)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    CtvShotPointMaps links;
    WideMosaic(mosaic, links, 900, 1000);
    const std::vector<CtvCameraParameters> before = CamerasOf(mosaic);
    bool done = false;
    EXPECT_EQ(engine.AutoAdjust(mosaic, false, false, links, done), kStitchFailed);
    EXPECT_EQ(CamerasOf(mosaic), before);
    CtvMosaic empty;
    EXPECT_EQ(engine.AutoAdjust(empty, true, true, links, done), kStitchFailed);
    EXPECT_FALSE(done);

    EXPECT_EQ(engine.AutoAdjust(mosaic, true, false, links, done), kStitchSucceeded);
    EXPECT_TRUE(done);
    EXPECT_NEAR(mosaic.GetShotCamera(2).focal, 900, 1);
}

// The adjustment asks whether it may go on as it works, by the joint adjustment alone (cameras an
// adjustment left) as by the search: told to stop at any of its questions, it answers 1 and
// leaves every camera as it found it.
TEST(AutoAdjust, AStopAtAnyQuestionLeavesTheCamerasAsTheyWere)
{
    for (const bool adjustedBefore : {true, false}) {
        StitchingEngine counting;
        CtvMosaic probe;
        CtvShotPointMaps probeLinks;
        WideMosaic(probe, probeLinks, 900, 1000);
        bool probeDone = adjustedBefore;
        ASSERT_EQ(counting.AutoAdjust(probe, true, true, probeLinks, probeDone), kStitchSucceeded);
        const int questions = counting.ContinueCalls();
        ASSERT_GT(questions, 0) << adjustedBefore;
        for (int stop = 1; stop <= questions; ++stop) {
            StitchingEngine engine;
            engine.CancelAt(stop);
            CtvMosaic mosaic;
            CtvShotPointMaps links;
            WideMosaic(mosaic, links, 900, 1000);
            const std::vector<CtvCameraParameters> before = CamerasOf(mosaic);
            bool done = adjustedBefore;
            EXPECT_EQ(engine.AutoAdjust(mosaic, true, true, links, done), kStitchCancelled) << stop;
            EXPECT_EQ(CamerasOf(mosaic), before) << stop;
            EXPECT_EQ(done, adjustedBefore) << stop;
        }
    }
}

TEST(AutoAdjust, AFocalLengthBelowTenMillimetresIsRaisedToThem)
{
    // The lens truly has 300 pixels for a short side of 1200: 6 mm.
    StitchingEngine engine;
    CtvMosaic mosaic;
    CtvShotPointMaps links;
    WideMosaic(mosaic, links, 300, 330);
    bool done = false;
    EXPECT_EQ(engine.AutoAdjust(mosaic, true, true, links, done), kStitchFocalTooSmall);
    EXPECT_FALSE(done);
    for (int32_t shot : {1, 2})
        EXPECT_DOUBLE_EQ(mosaic.GetShotCamera(shot).focal, 500.0);
}

TEST(CstFocalDistortionSearch, WhereTheMinimisationEndsIsAppliedWithTheFocalLengthMadePositive)
{
    struct Case {
        double ended, applied;
        bool plausible;
    };
    const Case cases[] = {
        {-800, 800, true},
        {800, 800, true},
        {-5, 5, false},           // shorter than any lens
        {5800.5, 5800.5, false},  // longer than any lens
    };
    for (const Case& c : cases) {
        StitchingEngine engine;
        CtvMosaic mosaic;
        CtvShotPointMaps links;
        WideMosaic(mosaic, links, 900, 1000);
        CstFocalDistortionSearch search(engine, mosaic, links);
        search.adjustFocal = true;
        double p = c.ended;
        EXPECT_EQ(search.TakeMinimum(&p, 1), c.plausible) << c.ended;
        EXPECT_EQ(p, c.applied) << c.ended;
        for (int32_t shot : {1, 2})
            EXPECT_EQ(mosaic.GetShotCamera(shot).focal, c.applied) << c.ended;
    }
}

TEST(CstFocalDistortionSearch, TheDoneFlagScansOnlyFinelyAroundTheStart)
{
    // The true focal length is 60% of the start, outside the fine pass around the start.
    for (bool done : {false, true}) {
        StitchingEngine engine;
        CtvMosaic mosaic;
        CtvShotPointMaps links;
        WideMosaic(mosaic, links, 600, 1000);
        CstFocalDistortionSearch search(engine, mosaic, links);
        search.adjustFocal = true;
        ASSERT_TRUE(search.Scan(1000, 0, done)) << done;
        const double found = mosaic.GetShotCamera(1).focal;
        if (done)
            EXPECT_GE(found, 900) << "only 0.9 to 1.1 times the start is tried";
        else
            EXPECT_NEAR(found, 600, 600 * 0.02);
    }
}

TEST(CstFocalDistortionSearch, AnEvaluationThatCannotBeAppliedScoresHighForAnyFirstParameter)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    CtvShotPointMaps links;
    int32_t id = 0;
    AddContradictoryGroup(mosaic, links, 1, 1, id);
    const std::vector<CtvCameraParameters> before = CamerasOf(mosaic);
    CstFocalDistortionSearch search(engine, mosaic, links);
    // Searching the distortion alone, the first parameter is the coefficient, which may well be
    // -1 or below: the penalty must not drop to 0 or below there and win.
    search.adjustDistortion = true;
    for (double k : {0.3, -0.5, -1.0, -1.5}) {
        double residuals[8];
        search.Residuals(8, 1, &k, residuals);
        for (double r : residuals)
            EXPECT_EQ(r, (std::fabs(k) + 1) * 1e6) << k;
        EXPECT_EQ(CamerasOf(mosaic), before) << k;
    }
}

}  // namespace
