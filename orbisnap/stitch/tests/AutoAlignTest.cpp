// Levelling the output view, and the offset of two shots measured on a cylinder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "stitch/tests/support/AutoStitchingEngine.h"
#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "stitch/tests/support/PanoramaScene.h"

using stitch_test::AutoStitchingEngine;
using stitch_test::PanoramaScene;

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

// The arguments go in the order in which GetAnglesZYX hands them back. In these tests x is the
// tilt, y the heading and z the roll, all in radians.
CtvMatrix33 Angles(double x, double y, double z)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(x, y, z);
    return r;
}

// Exact, element by element and without tolerance: a view taken apart and put together again with
// a rounding difference counts as changed.
bool Same(const CtvMatrix33& a, const CtvMatrix33& b)
{
    return a.m00 == b.m00 && a.m01 == b.m01 && a.m02 == b.m02 && a.m10 == b.m10 && a.m11 == b.m11
        && a.m12 == b.m12 && a.m20 == b.m20 && a.m21 == b.m21 && a.m22 == b.m22;
}

}  // namespace

TEST(AutoAlign, ARolledAndTiltedViewComesBackLevel)
{
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    PanoramaScene::Standard().FillMosaic(mosaic);
    // The heading starts away from 0, so that a heading reset to 0 cannot pass for one that was
    // kept.
    CtvMatrix33 view = Angles(0.05, 0.3, 0.1);
    engine.AutoAlign(mosaic, view, 0, false);
    double x, y, z;
    view.GetAnglesZYX(x, y, z);
    // The views' small pitches and rolls cancel out around the turn: level is no tilt, no roll.
    EXPECT_NEAR(x, 0, 0.01);
    EXPECT_NEAR(z, 0, 0.01);
    // Far tighter than the two bounds above: tilt and roll come from a search, while the heading
    // may lose no more than rounding.
    EXPECT_NEAR(y, 0.3, 1e-9) << "the heading is kept";
}

TEST(AutoAlign, AMinimumOnTheGridBorderOrAnUnknownOrientationChangesNothing)
{
    AutoStitchingEngine engine;
    struct Case {
        double pitch;  // every shot tilted by this much more (radians)
        int orientation;
    };
    // Each case departs from the first test in one thing only: the first in the shots' tilt, the
    // others in the orientation code.
    const Case cases[] = {
        {0.6, 0},  // the level view lies beyond the tilt range
        {0.0, 4},  // searched, but not applied
        {0.0, 7},
    };
    for (const Case& c : cases) {
        CtvMosaic mosaic;
        PanoramaScene::Standard().FillMosaic(mosaic);
        // Multiplied on the right, the tilt drops out between any two shots, since (R1 A)(R2 A)^T
        // = R1 R2^T: the panorama tilts as one piece and its shots still fit together. With pitch
        // 0 the scene stays as it was.
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
            mosaic.GetShotCamera(it->first).rotation = it->second->camera.rotation * Angles(c.pitch, 0, 0);
        const CtvMatrix33 before = Angles(0.05, 0, 0.1);
        CtvMatrix33 view = before;
        engine.AutoAlign(mosaic, view, c.orientation, false);
        EXPECT_TRUE(Same(view, before)) << c.pitch << " code " << c.orientation;
    }
}

TEST(AutoAlign, AFlatDocumentIsTiltedOnlyWithinAThousandthOfTheRange)
{
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    PanoramaScene::Standard().FillMosaic(mosaic);
    const CtvMatrix33 before = Angles(0.05, 0, 0.1);
    CtvMatrix33 view = before;
    engine.AutoAlign(mosaic, view, 0, true);
    // Both outcomes are allowed: the view left exactly as it was, or a tilt brought from 0.05 to
    // within 0.00035, a thousandth of 0.35 radians.
    if (!Same(view, before)) {
        double x, y, z;
        view.GetAnglesZYX(x, y, z);
        EXPECT_LE(std::fabs(x), 0.00035);
        EXPECT_NEAR(z, 0, 0.01) << "the roll keeps its full range";
    }
}

TEST(CylindricalAlignment, TheCylinderCentreSamplesThePrincipalPoint)
{
    AutoStitchingEngine engine;
    CtvImageT<CtvColor> shot(1200, 800);
    // Each pixel gets a colour of its own: red and green hold x and y modulo 256, blue the two
    // quotients. At (600, 400) that is 88, 144 and 2 * 16 + 1 = 33, so a sample even one pixel off
    // shows.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x)
            shot.Row(y)[x] = CtvColor(x % 256, y % 256, (x / 256) * 16 + y / 256);
    engine.SetShotImage(1, &shot);
    double focal = 1000, k = 0;
    // The engine holds pointers, so focal and k must outlive the calls that project with them.
    engine.focal = &focal;
    engine.distortion = &k;
    // The caller owns the returned image.
    const std::unique_ptr<CtvImageT<CtvColor>> cylinder(engine.ResampleToCylinder(1));
    ASSERT_TRUE(cylinder);
    EXPECT_EQ(cylinder->GetWidth(), 1200);
    EXPECT_EQ(cylinder->GetHeight(), 800);
    const CtvColor centre = cylinder->Row(400)[600], expected = shot.Row(400)[600];
    EXPECT_EQ(centre.r, expected.r);
    EXPECT_EQ(centre.g, expected.g);
    EXPECT_EQ(centre.b, expected.b);
    // Away from the centre the cylinder bends the rows: the top corner region falls outside.
    EXPECT_EQ(cylinder->Row(0)[0].r + cylinder->Row(0)[0].g + cylinder->Row(0)[0].b, 0);
    EXPECT_EQ(engine.OutstandingImages(), 0);
    EXPECT_EQ(engine.ResampleToCylinder(2), nullptr) << "no image";
}

TEST(CylindricalAlignment, AfterARunThereIsNoLensToProjectWithAndNothingChanges)
{
    AutoStitchingEngine engine;
    CtvImageT<CtvColor> shot(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            shot.Row(y)[x] = CtvColor((x * 37 + y * 91) % 251, x * 4, y * 5);
    engine.SetShotImage(1, &shot);
    engine.SetShotImage(2, &shot);
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double focal = 60, k = 0;
    // The lens is passed to the run itself. Both variables and the shots are still there
    // afterwards, so the null below comes from the engine having let go of the lens, not from a
    // shot without an image.
    ASSERT_EQ(engine.AutoStitch(mosaic, {{1, 0}}, coarse, fine, {}, false, &focal, &k),
        CstStitchingComputationAuto::kNotClosed);

    EXPECT_EQ(engine.ResampleToCylinder(1), nullptr);
    double p = 0.1, q = 0.2, alpha = 0.3;
    engine.AlignShotsOnCylinder(1, 2, p, q, alpha);
    EXPECT_EQ(p, 0.1);
    EXPECT_EQ(q, 0.2);
    EXPECT_EQ(alpha, 0.3);
    EXPECT_EQ(engine.OutstandingImages(), 0);
}

TEST(CylindricalAlignment, TwoNeighboursAlignToTheirTurnAndARefusedRegistrationChangesNothing)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    AutoStitchingEngine engine;
    scene.LendTo(engine);
    double focal = scene.Shots().front().view.focal, k = 0;
    engine.focal = &focal;
    engine.distortion = &k;
    engine.fineLevelCount = 1;
    // Shot 2 lies 30 degrees to the right of shot 1; start 2 degrees off.
    double p = 0, q = 28 * kDegree, alpha = 0;
    engine.AlignShotsOnCylinder(1, 2, p, q, alpha);
    // The size of the turn is checked, not its sign. An offset left at its starting 28 degrees
    // would miss by 2 and fail.
    EXPECT_NEAR(std::fabs(q), 30 * kDegree, 0.5 * kDegree);
    EXPECT_NEAR(p, 0, 3 * kDegree);

    // Offsets that leave no overlap: every registration is refused, the offsets stay exactly.
    double p2 = 0.3, q2 = 3.0, alpha2 = 0.2;
    engine.AlignShotsOnCylinder(1, 2, p2, q2, alpha2);
    EXPECT_EQ(p2, 0.3);
    EXPECT_EQ(q2, 3.0);
    EXPECT_EQ(alpha2, 0.2);
    double p3 = 0.1, q3 = 0.2, alpha3 = 0.3;
    // Shot 1 can be lent and shot 99 cannot: the count below also shows that no image stays
    // borrowed when only one of the pair is there.
    engine.AlignShotsOnCylinder(1, 99, p3, q3, alpha3);  // no image
    EXPECT_EQ(q3, 0.2);
    EXPECT_EQ(engine.OutstandingImages(), 0);
}
