// The automatic stitch end to end on the synthetic panorama: twelve views of 512 x 384 cut from
// a procedural equirectangular image with their true cameras, which the results are checked
// against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AutoStitchingEngine.h"
#include "CtvImageT.h"
#include "CtvMosaic.h"
#include "PanoramaScene.h"

using stitch_test::AutoStitchingEngine;
using stitch_test::PanoramaScene;

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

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
    return std::max({std::fabs(fx - tx), std::fabs(fy - ty), std::fabs(fz - tz)}) / kDegree;
}

}  // namespace

TEST(AutoStitchMainRoad, A360SetIsPlacedClosedAndAdjustedFromTheTrueOrAWrongFocalLength)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    const double trueFocal = scene.Shots().front().view.focal;
    for (const double start : {trueFocal, trueFocal * 1.1}) {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CtvMosaic mosaic;
        const CstInputShotMap input = InputOf(scene);
        CtvShotPointMaps coarse, fine;
        double focal = start, k = 0;
        const int result = engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k);
        EXPECT_EQ(result, 8) << start;
        EXPECT_EQ(mosaic.CountStitchedShots(), 12) << start;
        for (int id = 1; id <= 12; ++id) {
            const int next = id % 12 + 1;
            if (mosaic.HasShot(id) && mosaic.HasShot(next)) {
                EXPECT_LT(RelativeRotationError(mosaic, scene, id, next), 0.1) << id << " -> " << next << " from " << start;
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
