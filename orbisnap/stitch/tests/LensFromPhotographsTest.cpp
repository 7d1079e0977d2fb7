// The automatic stitch finding the lens from the photographs, and refusing what it cannot trust:
// the focal length estimate from pairs and from a full turn, the joint adjustment of every camera,
// the verdict on a stitch, and whole runs on the synthetic panorama from the wizard's starting
// focal length (40 mm on a 36 mm wide frame) for lenses far from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/WorkerPoolScope.h"
#include "framework/CtvPyramid.h"
#include "image/CtvImageT.h"
#include "numeric/Angles.h"
#include "numeric/CtvDisto1Camera.h"
#include "stitch/CstBundleAdjustment.h"
#include "stitch/CtvMosaic.h"
#include "stitch/FocalLengthEstimate.h"
#include "stitch/PairRotationSearch.h"
#include "framework/CtvPyramid.h"
#include "stitch/tests/support/AutoStitchingEngine.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"

using stitch_test::AutoStitchingEngine;
using stitch_test::PanoramaScene;
using stitch_test::ReferenceView;

namespace {

using Verdict = CstStitchingComputationAuto::Verdict;

// The wizard's starting focal length for an image this wide: 40 mm on a 36 mm frame.
double WizardStart(int width)
{
    return width * 40.0 / 36.0;
}

double FocalFor(double fieldDegrees, int width)
{
    return width / 2.0 / std::tan(fieldDegrees * kRadiansPerDegree / 2);
}

// The pixels of `a` on a grid and where the same directions land in `b`.
CstPairCorrespondences Correspond(const ReferenceView& a, const ReferenceView& b, double noise, std::mt19937& random)
{
    std::normal_distribution<double> jitter(0.0, noise);
    CstPairCorrespondences pair;
    for (int y = 10; y < a.height; y += 23)
        for (int x = 10; x < a.width; x += 23) {
            double direction[3], px, py;
            a.PixelToDirection(x, y, direction);
            if (!b.DirectionToPixel(direction, px, py) || px < 0 || py < 0 || px >= b.width || py >= b.height)
                continue;
            pair.first.emplace_back(x + jitter(random), y + jitter(random));
            pair.second.emplace_back(px + jitter(random), py + jitter(random));
        }
    return pair;
}

// The same through a lens of one coefficient `k` as lens makers give it (r_d = r_u (1 + k r_u^2),
// r in units of the focal length), which the engine's own model does not follow to the corners;
// the views' own k is not used.
CstPairCorrespondences CorrespondThroughBarrelLens(const ReferenceView& a, const ReferenceView& b, double k,
    double noise, std::mt19937& random)
{
    std::normal_distribution<double> jitter(0.0, noise);
    CstPairCorrespondences pair;
    for (int y = 10; y < a.height; y += 23)
        for (int x = 10; x < a.width; x += 23) {
            // The ideal pixel under the observed one, its direction, and where b's lens shows it.
            const double dx = (x - a.ppx) / a.focal, dy = (y - a.ppy) / a.focal;
            const double observed = std::hypot(dx, dy);
            double ideal = 0;
            if (observed > 0 && !stitch_test::BarrelLensIdealRadius(observed, k, ideal))
                continue;
            const double scale = observed > 0 ? ideal / observed : 1;
            double direction[3], px, py;
            a.PixelToDirection(a.ppx + dx * scale * a.focal, a.ppy + dy * scale * a.focal, direction);
            if (!b.DirectionToPixel(direction, px, py))
                continue;
            const double ux = (px - b.ppx) / b.focal, uy = (py - b.ppy) / b.focal;
            const double bend = 1 + k * (ux * ux + uy * uy);
            const double qx = b.ppx + ux * bend * b.focal, qy = b.ppy + uy * bend * b.focal;
            if (qx < 0 || qy < 0 || qx >= b.width || qy >= b.height || (k < 0 && ux * ux + uy * uy > -1 / (3 * k)))
                continue;
            pair.first.emplace_back(x + jitter(random), y + jitter(random));
            pair.second.emplace_back(qx + jitter(random), qy + jitter(random));
        }
    return pair;
}

double RelativeAngle(const CtvMatrix33& a1, const CtvMatrix33& b1, const CtvMatrix33& a2, const CtvMatrix33& b2)
{
    const CtvMatrix33 d = (b1 * a1.Transpose()) * (b2 * a2.Transpose()).Transpose();
    return std::acos(std::clamp((d.m00 + d.m11 + d.m22 - 1) / 2, -1.0, 1.0)) / kRadiansPerDegree;
}

// The views as a barrel lens of coefficient `k` sees them (r_d = r_u (1 + k r_u^2)), lent to the
// engine as shots 1, 2, ... and kept in `images`; the input of a stitch of them all.
CstInputShotMap LendThroughBarrelLens(AutoStitchingEngine& engine, const std::vector<ReferenceView>& views, double k,
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>>& images)
{
    CstInputShotMap input;
    for (int id = 1; id <= static_cast<int>(views.size()); ++id) {
        images.push_back(stitch_test::CutThroughBarrelLens(PanoramaScene::StandardTexture(), views[id - 1], k));
        engine.SetShotImage(id, images.back().get());
        input[id] = 0;
    }
    return input;
}

// A shot the engine can hold registrations of: its data with a blank smoothed image of the size.
CstAutoStitchData* AddBlankShot(CstAutoStitchDataMap& data, int32_t shot, int width, int height)
{
    auto& shotData = data[shot] = std::make_unique<CstAutoStitchData>();
    shotData->smoothedPyramid =
        std::make_unique<CtvPyramid>(new CtvImageT<CtvGrayT<unsigned char>>(width, height, true), 1, true);
    return shotData.get();
}

}  // namespace

TEST(FocalLengthEstimate, PairsAndAFullTurnTellTheLens)
{
    struct Case {
        double field;  // degrees across
        int views;  // round the turn
    };
    const Case cases[] = {{35, 20}, {60, 12}, {90, 8}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const double focal = FocalFor(c.field, 640);
        const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, c.views);
        std::vector<CstPairCorrespondences> pairs;
        for (int i = 0; i < c.views; ++i)
            pairs.push_back(Correspond(views[i], views[(i + 1) % c.views], 0.3, random));
        const CtvVect2<double> centre(320, 240);
        const CstFocalEstimate open = EstimateFocalLength(pairs, false, 640, centre, 0, 150, 5);
        const CstFocalEstimate turn = EstimateFocalLength(pairs, true, 640, centre, 0, 150, 5);
        ASSERT_TRUE(turn.found) << c.field;
        EXPECT_TRUE(turn.fromLoop) << c.field;
        EXPECT_NEAR(turn.focal, focal, 0.002 * focal) << c.field;
        // A wide lens bends its pairs' matches enough for each pair to tell it.
        if (c.field >= 60) {
            ASSERT_TRUE(open.found) << c.field;
            EXPECT_FALSE(open.fromLoop);
            EXPECT_NEAR(open.focal, focal, 0.02 * focal) << c.field;
        }
    }

    // One picture twice says nothing of the lens, round a turn or not.
    const ReferenceView same = PanoramaScene::Views(640, 480, FocalFor(60, 640), 1).front();
    const std::vector<CstPairCorrespondences> twice(3, Correspond(same, same, 0.3, random));
    EXPECT_FALSE(EstimateFocalLength(twice, true, 640, CtvVect2<double>(320, 240), 0, 150, 5).found);
}

// Six views out over 165 degrees, then six walking back between them, the last past the first:
// every neighbour overlaps, the last the first too, and the angles of their steps add up to 363
// degrees, but their rotations turn round by none. Such a row goes round no turn, and closes
// none; a turn of the same lens does.
TEST(FocalLengthEstimate, ARowThatComesBackOnItselfGoesNotRound)
{
    const double focal = FocalFor(60, 640);
    const std::vector<ReferenceView> turn = PanoramaScene::Views(640, 480, focal, 12);
    const std::vector<ReferenceView> row = [&turn] {
        std::vector<ReferenceView> views = turn;  // the turn's pitch and roll
        for (int i = 0; i < 12; ++i)
            views[static_cast<size_t>(i)].yaw = (i < 6 ? 33.0 * i : 148.5 - 33.0 * (i - 6)) * kRadiansPerDegree;
        return views;
    }();
    std::mt19937 random(5);
    for (const std::vector<ReferenceView>* views : {&turn, &row}) {
        const bool goesRound = views == &turn;
        std::vector<CstPairCorrespondences> pairs;
        for (size_t i = 0; i < views->size(); ++i)
            pairs.push_back(Correspond((*views)[i], (*views)[(i + 1) % views->size()], 0.3, random));
        const CstFocalEstimate found = EstimateFocalLength(pairs, true, 640, CtvVect2<double>(320, 240), 0, 150, 5);
        ASSERT_TRUE(found.found) << goesRound;
        EXPECT_EQ(found.goesRound, goesRound);
        EXPECT_EQ(found.fromLoop, goesRound);
        EXPECT_NEAR(found.turn, goesRound ? 360 * kRadiansPerDegree : 0, 2 * kRadiansPerDegree) << goesRound;
    }
}

// Round a turn the distortion is found with the focal length: a lens without it keeps the
// coefficient given to the last bit, a barrel or a pincushion lens is found.
TEST(FocalLengthEstimate, AFullTurnTellsTheDistortionToo)
{
    struct Case {
        double field, k;
        int views;
    };
    const Case cases[] = {{90, 0, 8}, {90, 0.06, 8}, {75, 0.1, 10}, {60, -0.03, 12}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        const double focal = FocalFor(c.field, 640);
        std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, c.views);
        for (ReferenceView& view : views)
            view.k = c.k;
        std::vector<CstPairCorrespondences> pairs;
        for (int i = 0; i < c.views; ++i)
            pairs.push_back(Correspond(views[i], views[(i + 1) % c.views], 0.3, random));
        const CstFocalEstimate found = EstimateLens(pairs, true, 640, CtvVect2<double>(320, 240), 0, 150, 5);
        ASSERT_TRUE(found.found) << c.k;
        EXPECT_NEAR(found.focal, focal, 0.005 * focal) << c.k;
        if (c.k == 0)
            EXPECT_EQ(found.distortion, 0.0);
        else
            EXPECT_NEAR(found.distortion, c.k, 0.05 * std::fabs(c.k)) << c.k;
        // Without the closing of the turn the pairs alone do not tell the distortion apart from
        // the focal length: it stays as given.
        EXPECT_EQ(EstimateLens(pairs, false, 640, CtvVect2<double>(320, 240), 0, 150, 5).distortion, 0.0) << c.k;
    }
}

TEST(CstBundleAdjustment, MovesEveryCameraAndTheLensTogetherAndLeavesOutWhatMisses)
{
    const double focal = FocalFor(70, 640);
    // Five views of a turn of ten, 36 degrees apart.
    std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, 10);
    views.resize(5);
    // The correspondences of neighbours, a few of them wrong by far.
    std::mt19937 random(3);
    CtvShotPointMaps links;
    int32_t id = 0;
    for (int i = 0; i + 1 < 5; ++i) {
        const CstPairCorrespondences pair = Correspond(views[i], views[i + 1], 0.2, random);
        for (size_t k = 0; k < pair.first.size(); ++k, ++id) {
            links[i + 1][id] = pair.first[k];
            links[i + 2][id] = pair.second[k] + (k % 17 == 0 ? CtvVect2<double>(40, -25) : CtvVect2<double>(0, 0));
        }
    }
    // Cameras a degree off, under a focal length 6% off.
    CtvMosaic mosaic;
    for (int i = 0; i < 5; ++i) {
        ReferenceView start = views[i];
        if (i > 0) {
            start.yaw += std::sin(i) * kRadiansPerDegree;
            start.pitch += std::cos(i) * kRadiansPerDegree;
        }
        CtvCameraParameters camera = start.Parameters();
        camera.focal = focal * 1.06;
        mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, camera);
        if (i > 0)
            mosaic.LinkShots(i, i + 1);
    }
    CstBundleAdjustment adjustment(mosaic, links);
    ASSERT_TRUE(adjustment.Run(true, true));
    EXPECT_NEAR(mosaic.GetShotCamera(3).focal, focal, 0.003 * focal);
    EXPECT_NEAR(mosaic.GetShotCamera(3).radialDistortion, 0.0, 0.01);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(i).rotation, mosaic.GetShotCamera(i + 1).rotation,
                      views[i - 1].Parameters().rotation, views[i].Parameters().rotation),
            0.03)
            << i;
    ASSERT_EQ(adjustment.GetPairResiduals().size(), 4u);
    for (const auto& pair : adjustment.GetPairResiduals())
        EXPECT_LT(pair.rms, 0.6) << pair.first << "-" << pair.second;
    EXPECT_LT(adjustment.GetRms(), 0.5);

    // Without a link there is nothing to adjust, and nothing changes.
    CtvMosaic alone;
    alone.AddShot(CtvVect2<double>(640, 480), 1, 0, 1, nullptr, 1.0f, 1, views[0].Parameters());
    CstBundleAdjustment none(alone, links);
    EXPECT_FALSE(none.Run(true, true));
    EXPECT_TRUE(alone.GetShotCamera(1) == views[0].Parameters());
}

// Part of a turn whose pairs three views apart meet only at the far edges of both, where the
// matches of a distorting lens, found through a homography, can come out wrong as a whole: one
// such pair's matches all lie 6 pixels off. Every correspondence of the pair misses alike, near
// enough for none to stand out as a stray; kept, the pair pulls every camera its way. It is left
// out, the other pairs hold the shots together, and the cameras come out as the true matches give.
TEST(CstBundleAdjustment, LeavesOutAPairRegisteredWrongAsAWhole)
{
    constexpr int kViews = 6;
    const double focal = FocalFor(80, 640);
    // Six views of a turn of fifteen, 24 degrees apart, each linked to the three after it.
    std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, 15);
    views.resize(kViews);
    std::mt19937 random(5);
    CtvShotPointMaps links;
    int32_t id = 0;
    CtvMosaic mosaic;
    for (int i = 0; i < kViews; ++i) {
        CtvCameraParameters camera = views[i].Parameters();
        camera.focal = focal * 1.03;
        mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, camera);
    }
    for (int i = 0; i < kViews; ++i) {
        for (int j = i + 1; j < std::min(kViews, i + 4); ++j) {
            const bool bent = i == 1 && j == 4;
            const CstPairCorrespondences pair = Correspond(views[i], views[j], 0.2, random);
            for (size_t k = 0; k < pair.first.size(); ++k, ++id) {
                links[i + 1][id] = pair.first[k];
                links[j + 1][id] = pair.second[k] + (bent ? CtvVect2<double>(6, 0) : CtvVect2<double>(0, 0));
            }
            mosaic.LinkShots(i + 1, j + 1);
        }
    }
    CstBundleAdjustment adjustment(mosaic, links);
    ASSERT_TRUE(adjustment.Run(true, true));
    EXPECT_NEAR(mosaic.GetShotCamera(1).focal, focal, 0.003 * focal);
    for (int i = 1; i < kViews; ++i)
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(i).rotation, mosaic.GetShotCamera(i + 1).rotation,
                      views[i - 1].Parameters().rotation, views[i].Parameters().rotation),
            0.03)
            << i;
    for (const auto& pair : adjustment.GetPairResiduals()) {
        EXPECT_FALSE(pair.first == 2 && pair.second == 5);
        EXPECT_LT(pair.rms, 0.6) << pair.first << "-" << pair.second;
    }
}

// Part of a turn through wide lenses whose barrel distortion the camera's one coefficient does not
// follow to the corners. Without a turn to fix the scale, the focal length took up the misfit, up
// to 4% long through 100-degree lenses, with matches true to a fifth of a pixel. The lens is found
// with a second coefficient beside the first, and its one coefficient fitted under it: the steps
// come out within 0.3 degrees, the one coefficient's own misfit.
TEST(CstBundleAdjustment, PartOfATurnThroughAWideBarrelLensKeepsItsFocalLength)
{
    struct Case {
        double field, k;
        int turn, views;  // views of a turn of `turn`, `views` of them taken
    };
    const Case cases[] = {{100, -0.04, 6, 5}, {90, -0.06, 9, 7}, {80, -0.05, 9, 6}};
    std::mt19937 random(17);
    for (const Case& c : cases) {
        const double focal = FocalFor(c.field, 640);
        std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, c.turn);
        views.resize(size_t(c.views));
        CtvShotPointMaps links;
        CtvMosaic mosaic;
        int32_t id = 0;
        for (int i = 0; i < c.views; ++i) {
            CtvCameraParameters camera = views[size_t(i)].Parameters();
            camera.focal = focal * 1.03;
            mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, camera);
            if (i == 0)
                continue;
            const CstPairCorrespondences pair =
                CorrespondThroughBarrelLens(views[size_t(i - 1)], views[size_t(i)], c.k, 0.2, random);
            for (size_t n = 0; n < pair.first.size(); ++n, ++id) {
                links[i][id] = pair.first[n];
                links[i + 1][id] = pair.second[n];
            }
            mosaic.LinkShots(i, i + 1);
        }
        CstBundleAdjustment adjustment(mosaic, links);
        ASSERT_TRUE(adjustment.Run(true, true)) << c.field;
        EXPECT_NEAR(mosaic.GetShotCamera(1).focal, focal, 0.003 * focal) << c.field;
        const double truth = stitch_test::EquivalentDistortion(c.k, focal, 640, 480);
        EXPECT_NEAR(mosaic.GetShotCamera(1).radialDistortion, truth, 0.2 * truth) << c.field;
        for (int i = 1; i < c.views; ++i)
            EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(i).rotation, mosaic.GetShotCamera(i + 1).rotation,
                          views[size_t(i - 1)].Parameters().rotation, views[size_t(i)].Parameters().rotation),
                0.4)
                << c.field << ": " << i;
    }
}

// On views of 2400 x 1800 the matches miss by pixels in proportion: a pair whose registration is
// bent as a whole (40 pixels) is left out, the genuine pairs, missing by 3 pixels and more as
// their noise has them, all stay. Round a full turn, the pair that closes the turn is never left
// out, however it misses, where the turn would not stay closed without it.
TEST(CstBundleAdjustment, LeavesOutPairsInProportionToTheViewsAndKeepsATurnClosed)
{
    constexpr int kWidth = 2400, kHeight = 1800;
    std::mt19937 random(23);
    // Links from each view to the next and to the one after, the (2, 4) pair bent; or a full turn
    // of neighbours whose closing pair misses.
    auto build = [&](CtvMosaic& mosaic, CtvShotPointMaps& links, const std::vector<ReferenceView>& views, bool turn) {
        const int count = static_cast<int>(views.size());
        for (int i = 0; i < count; ++i) {
            CtvCameraParameters camera = views[size_t(i)].Parameters();
            camera.focal *= 1.01;
            mosaic.AddShot(CtvVect2<double>(kWidth, kHeight), i + 1, 0, 1, nullptr, 1.0f, 1, camera);
        }
        int32_t id = 0;
        for (int i = 0; i < count; ++i)
            for (int step = 1; step <= (turn ? 1 : 2); ++step) {
                const int j = turn ? (i + 1) % count : i + step;
                if (j >= count)
                    continue;
                const bool bent = turn ? j == 0 : i == 1 && j == 3;
                const CstPairCorrespondences pair =
                    Correspond(views[size_t(i)], views[size_t(j)], turn ? 0.5 : 2.0, random);
                for (size_t n = 0; n < pair.first.size(); ++n, ++id) {
                    links[i + 1][id] = pair.first[n];
                    links[j + 1][id] = pair.second[n] + (bent ? CtvVect2<double>(40, 0) : CtvVect2<double>(0, 0));
                }
                mosaic.LinkShots(i + 1, j + 1);
            }
    };
    {
        const double focal = FocalFor(70, kWidth);
        std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, 12);
        views.resize(6);
        CtvMosaic mosaic;
        CtvShotPointMaps links;
        build(mosaic, links, views, false);
        CstBundleAdjustment adjustment(mosaic, links);
        ASSERT_TRUE(adjustment.Run(true, true));
        std::set<std::pair<int32_t, int32_t>> kept;
        double largest = 0;
        for (const auto& pair : adjustment.GetPairResiduals()) {
            kept.emplace(pair.first, pair.second);
            largest = std::max(largest, pair.rms);
        }
        EXPECT_EQ(kept.size(), 8u);
        EXPECT_FALSE(kept.contains({2, 4}));
        EXPECT_GT(largest, 3.0);
        EXPECT_NEAR(mosaic.GetShotCamera(1).focal, focal, 0.003 * focal);
    }
    {
        const double focal = FocalFor(60, kWidth);
        const std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, 8);
        CtvMosaic mosaic;
        CtvShotPointMaps links;
        build(mosaic, links, views, true);
        CstBundleAdjustment adjustment(mosaic, links);
        ASSERT_TRUE(adjustment.Run(true, true));
        bool closing = false;
        for (const auto& pair : adjustment.GetPairResiduals())
            closing = closing || (pair.first == 1 && pair.second == 8);
        EXPECT_TRUE(closing);
        EXPECT_EQ(adjustment.GetPairResiduals().size(), 8u);
    }
}

TEST(CstBundleAdjustment, FollowsAClosingLinkThatPullsTwoWaysInFewSteps)
{
    // A turn of 20 views of 35 degrees whose closing link has every other match 30 pixels off:
    // until those are left out, the link pulls two ways from Huber's linear part, the cameras and
    // the lens sit in a flat valley, and each step gains little more than the one before. The
    // adjustment follows such steps further instead of creeping for a hundred of them.
    const double focal = FocalFor(35, 640);
    const int count = 20;
    const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, count);
    std::mt19937 random(11);
    CtvShotPointMaps links;
    int32_t id = 0;
    for (int i = 0; i < count; ++i) {
        const bool closing = i + 1 == count;
        const CstPairCorrespondences pair = Correspond(views[i], views[(i + 1) % count], 0.2, random);
        for (size_t k = 0; k < pair.first.size(); ++k, ++id) {
            links[i + 1][id] = pair.first[k];
            links[(i + 1) % count + 1][id] =
                pair.second[k] + (closing && k % 2 == 0 ? CtvVect2<double>(30, 0) : CtvVect2<double>(0, 0));
        }
    }
    CtvMosaic mosaic;
    for (int i = 0; i < count; ++i) {
        CtvCameraParameters camera = views[i].Parameters();
        camera.focal = focal * 1.01;
        mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, camera);
        if (i > 0)
            mosaic.LinkShots(i, i + 1);
    }
    mosaic.LinkShots(count, 1);
    CstBundleAdjustment adjustment(mosaic, links, 4);
    ASSERT_TRUE(adjustment.Run(true, true));
    EXPECT_LT(adjustment.GetIterations(), 70);
    EXPECT_NEAR(mosaic.GetShotCamera(1).focal, focal, 0.002 * focal);
    // The closing link's two halves leave it between them; every other link holds.
    for (int i = 1; i < count; ++i)
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(i).rotation, mosaic.GetShotCamera(i + 1).rotation,
                      views[i - 1].Parameters().rotation, views[i].Parameters().rotation),
            0.03)
            << i;
}

TEST(VerifyStitch, StackedShotsAndLinksTheirMatchesDenyFail)
{
    const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, FocalFor(60, 640), 12);
    std::mt19937 random(5);
    AutoStitchingEngine engine;
    // The first `count` views with their true cameras, each linked to the next by correspondences
    // of their images (and the last to the first with `closed`).
    auto chain = [&](CtvMosaic& mosaic, int count, bool closed) {
        engine.tiePoints.clear();
        engine.forcedLinks.clear();
        for (int i = 0; i < count; ++i)
            mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, views[i].Parameters());
        for (int i = 0; i < (closed ? count : count - 1); ++i) {
            const int next = (i + 1) % count;
            const CstPairCorrespondences pair = Correspond(views[i], views[next], 0.2, random);
            for (size_t k = 0; k < pair.first.size(); ++k) {
                const int32_t id = i * 1000 + static_cast<int32_t>(k);
                engine.tiePoints[i + 1][id] = pair.first[k];
                engine.tiePoints[next + 1][id] = pair.second[k];
            }
            mosaic.LinkShots(i + 1, next + 1);
        }
    };
    {
        CtvMosaic mosaic;
        chain(mosaic, 3, false);
        EXPECT_EQ(engine.VerifyStitch(mosaic, false), Verdict::kTrusted);
        // Shot 3 put where shot 2 is.
        mosaic.GetShotCamera(3).rotation = views[1].Parameters().rotation;
        EXPECT_EQ(engine.VerifyStitch(mosaic, false), Verdict::kStackedShots);
        // Shot 3 four degrees off where its matches with shot 2 put it.
        ReferenceView off = views[2];
        off.yaw += 4 * kRadiansPerDegree;
        mosaic.GetShotCamera(3).rotation = off.Parameters().rotation;
        EXPECT_EQ(engine.VerifyStitch(mosaic, false), Verdict::kLinkDisagrees);
    }
    {
        // Shot 3 held to the others by correspondences its camera made up only.
        CtvMosaic mosaic;
        chain(mosaic, 3, false);
        engine.forcedLinks.insert(CstShotPair(2, 3));
        std::vector<int32_t> concerned;
        EXPECT_EQ(engine.VerifyStitch(mosaic, false, &concerned), Verdict::kUnmatchedShots);
        EXPECT_EQ(concerned, std::vector<int32_t>({3}));
    }
    {
        // The first shot held so, the three others by their images: the first is the one the
        // verdict is about (a copy whose name sorts first, out of its place), not the three.
        CtvMosaic mosaic;
        chain(mosaic, 4, false);
        engine.forcedLinks.insert(CstShotPair(1, 2));
        std::vector<int32_t> concerned;
        EXPECT_EQ(engine.VerifyStitch(mosaic, false, &concerned), Verdict::kUnmatchedShots);
        EXPECT_EQ(concerned, std::vector<int32_t>({1}));
    }
    {
        // A full turn whose last pair no image links is open; an open set need not close.
        CtvMosaic open;
        chain(open, 12, false);
        EXPECT_EQ(engine.VerifyStitch(open, true), Verdict::kOpenLoop);
        EXPECT_EQ(engine.VerifyStitch(open, false), Verdict::kTrusted);
        CtvMosaic closed;
        chain(closed, 12, true);
        EXPECT_EQ(engine.VerifyStitch(closed, true), Verdict::kTrusted);
    }
}

// Matches of a link crowded into a narrow strip (a horizon, the edge of a field) hardly tell a
// turn about an axis through them: their own rotation may lie degrees from the cameras' true one
// and fit them no better. Such a link holds; a camera a few degrees off still fails it.
TEST(VerifyStitch, MatchesInANarrowStripDenyOnlyWhatTheyTell)
{
    const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, FocalFor(60, 640), 12);
    std::mt19937 random(3);
    std::normal_distribution<double> jitter(0.0, 0.5);
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    for (int i = 0; i < 2; ++i)
        mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, views[i].Parameters());
    // A dozen matches along 12 pixels of one row of the overlap.
    int32_t id = 0;
    for (int x = 450; x < 462; ++x) {
        double direction[3], px, py;
        views[0].PixelToDirection(x, 200, direction);
        ASSERT_TRUE(views[1].DirectionToPixel(direction, px, py));
        engine.tiePoints[1][id] = CtvVect2<double>(x + jitter(random), 200 + jitter(random));
        engine.tiePoints[2][id++] = CtvVect2<double>(px + jitter(random), py + jitter(random));
    }
    mosaic.LinkShots(1, 2);
    EXPECT_EQ(engine.VerifyStitch(mosaic, false), Verdict::kTrusted);
    ReferenceView off = views[1];
    off.yaw += 3 * kRadiansPerDegree;
    mosaic.GetShotCamera(2).rotation = off.Parameters().rotation;
    EXPECT_EQ(engine.VerifyStitch(mosaic, false), Verdict::kLinkDisagrees);
}

// The joint adjustment leaves a few stray matches out of a link and fits the rest: the check of
// the stitch judges the link by the same matches, and it holds. A link wrong as a whole, every
// match off alike, still fails.
TEST(VerifyStitch, AFewStrayMatchesDoNotFailALink)
{
    const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, FocalFor(60, 640), 12);
    std::mt19937 random(9);
    for (const bool whole : {false, true}) {
        AutoStitchingEngine engine;
        CtvMosaic mosaic;
        for (int i = 0; i < 2; ++i)
            mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, views[size_t(i)].Parameters());
        const CstPairCorrespondences pair = Correspond(views[0], views[1], 0.3, random);
        ASSERT_GT(pair.first.size(), 40u);
        for (size_t n = 0; n < pair.first.size(); ++n) {
            const int32_t id = static_cast<int32_t>(n);
            // Every fifteenth match 14 pixels off, or all of them 6 pixels off.
            const bool off = whole || n % 15 == 0;
            engine.tiePoints[1][id] = pair.first[n];
            engine.tiePoints[2][id] = pair.second[n] + (off ? CtvVect2<double>(whole ? 6 : 14, 0) : CtvVect2<double>(0, 0));
        }
        mosaic.LinkShots(1, 2);
        EXPECT_EQ(engine.VerifyStitch(mosaic, false), whole ? Verdict::kLinkDisagrees : Verdict::kTrusted) << whole;
    }
}

// Cameras adjusted after the run, from other matches, are held to the run's tie points by the turn
// each link asks alone: matches that miss by pixels everywhere (as at the far edges of views
// through a lens the one coefficient cannot follow) do not undo an adjustment that turns the links
// as they ask, while a link turned degrees away from its matches does, on every link of the chain.
TEST(VerifyStitch, AdjustedCamerasAreHeldToTheTurnTheRunsMatchesAsk)
{
    const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, FocalFor(60, 640), 12);
    std::mt19937 random(7);
    for (const double noise : {0.2, 5.0}) {
        AutoStitchingEngine engine;
        CtvMosaic mosaic;
        for (int i = 0; i < 3; ++i)
            mosaic.AddShot(CtvVect2<double>(640, 480), i + 1, 0, 1, nullptr, 1.0f, 1, views[size_t(i)].Parameters());
        for (int i = 0; i < 2; ++i) {
            const CstPairCorrespondences pair = Correspond(views[size_t(i)], views[size_t(i + 1)], noise, random);
            for (size_t k = 0; k < pair.first.size(); ++k) {
                const int32_t id = i * 1000 + static_cast<int32_t>(k);
                engine.tiePoints[i + 1][id] = pair.first[k];
                engine.tiePoints[i + 2][id] = pair.second[k];
            }
            mosaic.LinkShots(i + 1, i + 2);
        }
        EXPECT_TRUE(engine.CamerasFollowTiePoints(mosaic)) << noise;
        EXPECT_EQ(engine.VerifyStitch(mosaic, false), noise > 1 ? Verdict::kLinkDisagrees : Verdict::kTrusted) << noise;
        for (const int turned : {1, 3}) {
            const CtvCameraParameters kept = mosaic.GetShotCamera(turned);
            ReferenceView off = views[size_t(turned - 1)];
            off.yaw += 4 * kRadiansPerDegree;
            mosaic.GetShotCamera(turned).rotation = off.Parameters().rotation;
            EXPECT_FALSE(engine.CamerasFollowTiePoints(mosaic)) << noise << " " << turned;
            mosaic.SetShotCamera(turned, kept);
        }
    }
}

// A registration on repeating stripes pairs windows a stripe apart as readily as the right ones:
// no rotation about the optical centre carries such matches onto each other, and once the lens is
// known the registration is forgotten, to be searched again; a true one stays.
TEST(AutoStitchLens, RegistrationsNoRotationExplainsAreForgotten)
{
    const double focal = FocalFor(60, 640);
    const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, 12);
    std::mt19937 random(8);
    AutoStitchingEngine engine;
    double runFocal = focal, k = 0;
    engine.focal = &runFocal;
    engine.distortion = &k;
    CstAutoStitchDataMap data;
    for (int id = 1; id <= 3; ++id)
        AddBlankShot(data, id, 640, 480);
    auto registration = [&](int a, int b, double stripe) {
        const CstPairCorrespondences pair = Correspond(views[a - 1], views[b - 1], 0.3, random);
        CstPairRegistration r;
        for (size_t i = 0; i < pair.first.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i);
            r.first[id] = pair.first[i];
            // Every other match one stripe along.
            r.second[id] = pair.second[i] + CtvVect2<double>(i % 2 ? stripe : 0.0, 0.0);
        }
        data[a]->registrations[b] = r;
    };
    registration(1, 2, 0);
    registration(2, 3, 12);
    engine.DropUnexplainedRegistrations(data, {CstShotPair(1, 2), CstShotPair(2, 3)});
    EXPECT_TRUE(data[1]->registrations.contains(2));
    EXPECT_FALSE(data[2]->registrations.contains(3));
}

// Registrations of a plain field may agree with a lens of 146 degrees across: pairs rated under
// it found nothing more, and a set of 90-degree views failed. Lenses that wide are not looked for;
// a 110-degree lens is still told.
TEST(AutoStitchLens, RegistrationsTellNoLensWiderThanThoseLookedFor)
{
    for (const double field : {110.0, 146.0}) {
        const double focal = FocalFor(field, 640);
        const std::vector<ReferenceView> views = PanoramaScene::Views(640, 480, focal, 8);
        std::mt19937 random(9);
        AutoStitchingEngine engine;
        const double start = FocalFor(50, 640);
        double runFocal = start, k = 0;
        engine.focal = &runFocal;
        engine.distortion = &k;
        CstAutoStitchDataMap data;
        for (int id = 1; id <= 4; ++id)
            AddBlankShot(data, id, 640, 480);
        std::vector<CstShotPair> pairs;
        for (int a = 1; a <= 3; ++a) {
            const CstPairCorrespondences pair = Correspond(views[a - 1], views[a], 0.3, random);
            CstPairRegistration r;
            for (size_t i = 0; i < pair.first.size(); ++i) {
                r.first[static_cast<int32_t>(i)] = pair.first[i];
                r.second[static_cast<int32_t>(i)] = pair.second[i];
            }
            data[a]->registrations[a + 1] = r;
            pairs.emplace_back(a, a + 1);
        }
        const bool found = engine.EstimateFocalFromRegistrations(data, pairs, false);
        if (field < 120) {
            EXPECT_TRUE(found);
            EXPECT_NEAR(runFocal, focal, 0.02 * focal);
        } else {
            EXPECT_FALSE(found);
            EXPECT_EQ(runFocal, start);
        }
    }
}

// A field under a plain sky seen through a narrow lens: the small copies of two neighbours laid
// on each other correlate well (sky on sky, furrows on furrows), the overlap that holds only at the
// right tilt. With the lens known, the search's best rotation is the true one.
TEST(AutoStitchLens, ALowTexturePairIsTurnedRightOnceTheLensIsKnown)
{
    constexpr int kPanoramaWidth = 1024, kPanoramaHeight = 512;
    auto field = std::make_unique<CtvImageT<CtvColor>>(kPanoramaWidth, kPanoramaHeight, true);
    std::mt19937 random(21);
    std::uniform_int_distribution<int> grain(-2, 2);
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) {
            const double horizon = kPanoramaHeight / 2 + 5 * std::sin(6 * kRadiansPerDegree * 180 / kPanoramaWidth * x);
            int r, g, b;
            if (y < horizon) {
                r = 110 + y / 8, g = 150 + y / 8, b = 205;
            } else {
                const double furrow = 7 * std::sin(0.35 * x + 0.9 * y);
                r = static_cast<int>(125 + furrow), g = static_cast<int>(112 + furrow), b = static_cast<int>(80 + furrow);
            }
            const int n = grain(random);
            field->Row(y)[x] = CtvColor(static_cast<unsigned char>(r + n), static_cast<unsigned char>(g + n),
                static_cast<unsigned char>(b + n));
        }
    ReferenceView a, b;
    for (ReferenceView* view : {&a, &b}) {
        view->width = 160;
        view->height = 120;
        view->ppx = 80;
        view->ppy = 60;
        view->focal = FocalFor(35, 160);
    }
    a.pitch = -3 * kRadiansPerDegree;
    b.yaw = 17.3 * kRadiansPerDegree;
    b.pitch = 1 * kRadiansPerDegree;
    b.roll = 2 * kRadiansPerDegree;
    using Gray = CtvImageT<CtvGrayT<unsigned char>>;
    const Gray first(*stitch_test::CutView(*field, a)), second(*stitch_test::CutView(*field, b));
    const std::vector<CstRotationGuess> guesses = SearchPairRotation(first, second, 35, 35);
    ASSERT_FALSE(guesses.empty());
    // Where the centre of the first lands in the second, by the best guess and by the cameras.
    double direction[3], px, py;
    a.PixelToDirection(80, 60, direction);
    ASSERT_TRUE(b.DirectionToPixel(direction, px, py));
    CtvVect2<double> mapped;
    ASSERT_TRUE(CtvMatrix33::ApplyHomography(guesses.front().homography, CtvVect2<double>(80, 60), mapped));
    EXPECT_NEAR(mapped.x, px, 3);
    EXPECT_NEAR(mapped.y, py, 3);
}

// Lenses far from the wizard's start, on cheap views of the synthetic panorama: a narrow one round
// a full turn and a wide one.
TEST(AutoStitchLens, NarrowAndWideLensesArePlacedFromTheWizardsStart)
{
    struct Case {
        double field;
        int views;
    };
    for (const Case c : {Case{35, 20}, Case{90, 8}}) {
        constexpr int kWidth = 320, kHeight = 240;
        const double focal = FocalFor(c.field, kWidth);
        const PanoramaScene scene(2048, 1024, kWidth, kHeight, focal, c.views, 1);
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CstInputShotMap input;
        for (const auto& shot : scene.Shots())
            input[shot.id] = 0;
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double found = WizardStart(kWidth), k = 0;
        const int result = engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &found, &k);
        EXPECT_EQ(result, CstStitchingComputationAuto::kLoopClosed) << c.field;
        EXPECT_EQ(mosaic.CountStitchedShots(), c.views) << c.field;
        EXPECT_NEAR(found, focal, 0.01 * focal) << c.field;
        for (int id = 1; id <= c.views; ++id) {
            const int next = id % c.views + 1;
            if (!mosaic.IsShotStitched(id) || !mosaic.IsShotStitched(next))
                continue;
            EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(id).rotation, mosaic.GetShotCamera(next).rotation,
                          scene.ShotById(id).view.Parameters().rotation,
                          scene.ShotById(next).view.Parameters().rotation),
                0.25)
                << c.field << ": " << id << " -> " << next;
        }
        EXPECT_EQ(engine.OutstandingImages(), 0);
    }
}

// A wide lens with the barrel distortion such lenses have: the joint search of focal length and
// distortion finds both round the turn from the wizard's start, and every view is placed.
TEST(AutoStitchLens, AWideLensIsFoundWithItsBarrelDistortion)
{
    // The size the kernel reduces photographs to: on smaller images the distortion moves points
    // too little to stop a stitch that ignores it.
    constexpr int kWidth = 640, kHeight = 480, kViews = 8;
    constexpr double kBarrel = -0.05;
    const double focal = FocalFor(90, kWidth);
    const std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, kViews);
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
    AutoStitchingEngine engine;
    const CstInputShotMap input = LendThroughBarrelLens(engine, views, kBarrel, images);
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double found = WizardStart(kWidth), k = 0;
    EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &found, &k),
        CstStitchingComputationAuto::kLoopClosed);
    ASSERT_EQ(mosaic.CountStitchedShots(), kViews);
    EXPECT_NEAR(found, focal, 0.01 * focal);
    const double truth = stitch_test::EquivalentDistortion(kBarrel, focal, kWidth, kHeight);
    EXPECT_NEAR(k, truth, 0.1 * truth);
    for (int id = 1; id <= kViews; ++id) {
        const int next = id % kViews + 1;
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(id).rotation, mosaic.GetShotCamera(next).rotation,
                      views[id - 1].Parameters().rotation, views[next - 1].Parameters().rotation),
            0.25)
            << id << " -> " << next;
    }
    EXPECT_EQ(engine.OutstandingImages(), 0);
}

// Part of a turn through a wide lens with the barrel distortion such lenses have, from the
// wizard's start: every view is placed, each next to the one before as it truly lies, and the lens
// is found without the closing of a turn to tell it. Tried as a turn first, as every set not
// declared one is, it ends as when the caller lists every pair, which no trial second-guesses.
TEST(AutoStitchLens, PartOfATurnThroughADistortingLensIsPlaced)
{
    constexpr int kWidth = 320, kHeight = 240, kViews = 6;
    constexpr double kBarrel = -0.05;
    const double focal = FocalFor(80, kWidth);
    // Six of the views of a turn in nine: 40 degrees apart, 240 degrees in all.
    std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, 9);
    views.resize(kViews);
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
    AutoStitchingEngine engine;
    const CstInputShotMap input = LendThroughBarrelLens(engine, views, kBarrel, images);
    CstShotPairList everyPair;
    for (int a = 1; a <= kViews; ++a)
        for (int b = a + 1; b <= kViews; ++b)
            everyPair.emplace_back(a, b);
    struct Run {
        CtvMosaic mosaic;
        double focal = 0, k = 0;
    };
    Run runs[2];
    for (const bool listed : {false, true}) {
        Run& run = runs[listed ? 1 : 0];
        CtvShotPointMaps coarse, fine;
        run.focal = WizardStart(kWidth);
        EXPECT_EQ(engine.AutoStitch(run.mosaic, input, coarse, fine, listed ? everyPair : CstShotPairList(), false,
                      &run.focal, &run.k),
            CstStitchingComputationAuto::kNotClosed)
            << listed;
        EXPECT_EQ(engine.OutstandingImages(), 0);
    }
    const CtvMosaic& mosaic = runs[0].mosaic;
    ASSERT_EQ(mosaic.CountStitchedShots(), kViews);
    EXPECT_NEAR(runs[0].focal, focal, 0.01 * focal);
    const double truth = stitch_test::EquivalentDistortion(kBarrel, focal, kWidth, kHeight);
    EXPECT_NEAR(runs[0].k, truth, 0.1 * truth);
    for (int id = 1; id < kViews; ++id)
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(id).rotation, mosaic.GetShotCamera(id + 1).rotation,
                      views[id - 1].Parameters().rotation, views[id].Parameters().rotation),
            0.5)
            << id << " -> " << id + 1;
    EXPECT_EQ(runs[1].focal, runs[0].focal);
    EXPECT_EQ(runs[1].k, runs[0].k);
    for (int id = 1; id <= kViews; ++id) {
        const CtvMatrix33& a = mosaic.GetShotCamera(id).rotation;
        const CtvMatrix33& b = runs[1].mosaic.GetShotCamera(id).rotation;
        EXPECT_TRUE(a.m00 == b.m00 && a.m01 == b.m01 && a.m02 == b.m02 && a.m10 == b.m10 && a.m11 == b.m11
            && a.m12 == b.m12 && a.m20 == b.m20 && a.m21 == b.m21 && a.m22 == b.m22)
            << id;
    }
}

// Part of a turn through 100-degree lenses with the barrel distortion of such lenses, a third of
// each view overlapping the next: from the wizard's start every view is placed, each as it truly
// lies next to the one before, and the focal length is the lens's.
TEST(AutoStitchLens, PartOfATurnThroughAWideLensPlacesEveryViewUnderItsLens)
{
    constexpr int kWidth = 320, kHeight = 240, kViews = 5;
    constexpr double kBarrel = -0.05;
    const double focal = FocalFor(100, kWidth);
    // Five of the views of a turn in six: 60 degrees apart.
    std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, 6);
    views.resize(kViews);
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
    AutoStitchingEngine engine;
    const CstInputShotMap input = LendThroughBarrelLens(engine, views, kBarrel, images);
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double runFocal = WizardStart(kWidth), runK = 0;
    EXPECT_EQ(engine.AutoStitch(mosaic, input, coarse, fine, {}, false, &runFocal, &runK),
        CstStitchingComputationAuto::kNotClosed);
    ASSERT_EQ(mosaic.CountStitchedShots(), kViews);
    EXPECT_NEAR(runFocal, focal, 0.01 * focal);
    for (int id = 1; id < kViews; ++id)
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(id).rotation, mosaic.GetShotCamera(id + 1).rotation,
                      views[size_t(id - 1)].Parameters().rotation, views[size_t(id)].Parameters().rotation),
            0.5)
            << id << " -> " << id + 1;
}

// In a set that is not a turn, the shots still unplaced are tried with their neighbours under the
// lens the run knows. While no registration has told it, their rotations are searched over every
// lens, and the lens is taken from what registers: under the wizard's start, a 48-degree lens, the
// neighbours of a 100-degree one registered nothing. Once shots are placed, the lens is adjusted
// on them first, distortion and all: found under none through a barrel lens, it was long enough
// for genuine neighbours' registrations to seem unexplained.
TEST(AutoStitchLens, UnplacedNeighboursAreTriedUnderTheLensThePlacedShotsTell)
{
    constexpr int kWidth = 320, kHeight = 240;
    const double focal = FocalFor(100, kWidth);
    std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, 6);
    views.resize(3);
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}};
    {
        std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
        AutoStitchingEngine engine;
        LendThroughBarrelLens(engine, views, 0, images);
        engine.inputShots = &input;
        double runFocal = WizardStart(kWidth), k = 0;
        engine.focal = &runFocal;
        engine.distortion = &k;
        CstAutoStitchDataMap data;
        engine.PrepareShots(data);
        CtvMosaic mosaic;
        ASSERT_TRUE(engine.RegisterUnplacedNeighbours(mosaic, data, {}));
        EXPECT_TRUE(data[1]->registrations.contains(2) || data[2]->registrations.contains(1));
        EXPECT_NEAR(runFocal, focal, 0.03 * focal);
        EXPECT_TRUE(engine.adjusted);
    }
    {
        // Two shots placed under a lens 10% long without distortion, linked by matches through a
        // barrel lens; the third has no image to register.
        constexpr double kBarrel = -0.06;
        AutoStitchingEngine engine;
        engine.inputShots = &input;
        double runFocal = focal * 1.1, k = 0;
        engine.focal = &runFocal;
        engine.distortion = &k;
        engine.adjusted = true;
        CtvMosaic mosaic;
        for (int i = 0; i < 2; ++i) {
            CtvCameraParameters camera = views[size_t(i)].Parameters();
            camera.focal = runFocal;
            mosaic.AddShot(CtvVect2<double>(kWidth, kHeight), i + 1, 0, 1, nullptr, 1.0f, 1, camera);
        }
        mosaic.LinkShots(1, 2);
        std::mt19937 random(31);
        const CstPairCorrespondences pair = CorrespondThroughBarrelLens(views[0], views[1], kBarrel, 0.1, random);
        for (size_t n = 0; n < pair.first.size(); ++n) {
            engine.tiePoints[1][int32_t(n)] = pair.first[n];
            engine.tiePoints[2][int32_t(n)] = pair.second[n];
        }
        CstAutoStitchDataMap data;
        for (const auto& [shot, angle] : input)
            data[shot] = std::make_unique<CstAutoStitchData>();
        EXPECT_FALSE(engine.RegisterUnplacedNeighbours(mosaic, data, {}));
        EXPECT_NEAR(runFocal, focal, 0.02 * focal);
        const double truth = stitch_test::EquivalentDistortion(kBarrel, focal, kWidth, kHeight);
        EXPECT_NEAR(k, truth, 0.3 * truth);
        EXPECT_EQ(mosaic.GetShotCamera(2).focal, runFocal);
    }
}

// Eight 60-degree views 30 degrees apart through a barrel lens: each overlaps the next by half. A
// view at either end of the part placed had a registration with its neighbour that placed nothing
// (a chance agreement of a few windows in one corner, as on open sea), which kept the pair from
// being looked at again: the view was left out. Its rotation is searched again under the lens,
// and the view is placed where it truly lies.
TEST(AutoStitchLens, AnEndViewWhoseRegistrationPlacedNothingIsLookedForAgain)
{
    constexpr int kWidth = 320, kHeight = 240;
    constexpr double kBarrel = -0.06;
    const double focal = FocalFor(60, kWidth);
    const double lensK = stitch_test::EquivalentDistortion(kBarrel, focal, kWidth, kHeight);
    std::vector<ReferenceView> views = PanoramaScene::Views(kWidth, kHeight, focal, 12);
    views.resize(8);
    struct Case {
        const char* end;
        int32_t unplaced, neighbour, beyond;  // the end view, its neighbour, and the one past it
    };
    const Case cases[] = {{"first", 1, 2, 3}, {"last", 8, 7, 6}};
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
        AutoStitchingEngine engine;
        const CstInputShotMap input = LendThroughBarrelLens(engine, views, kBarrel, images);
        engine.inputShots = &input;
        double runFocal = focal, k = lensK;
        engine.focal = &runFocal;
        engine.distortion = &k;
        engine.adjusted = true;
        CstAutoStitchDataMap data;
        engine.PrepareShots(data);
        // The neighbour and the view past it placed as they truly lie, linked by their matches.
        CtvMosaic mosaic;
        const int level = CstStitchingComputationBasic::GetSizeLevel(kWidth, kHeight);
        for (const int32_t shot : {c.neighbour, c.beyond}) {
            CtvCameraParameters camera = views[size_t(shot - 1)].Parameters();
            camera.radialDistortion = lensK;
            mosaic.AddShot(CtvVect2<double>(kWidth, kHeight), shot, 0, 1, nullptr, 1.0f, level, camera);
        }
        mosaic.LinkShots(c.neighbour, c.beyond);
        std::mt19937 random(37);
        const CstPairCorrespondences placed = CorrespondThroughBarrelLens(
            views[size_t(c.neighbour - 1)], views[size_t(c.beyond - 1)], kBarrel, 0.1, random);
        for (size_t n = 0; n < placed.first.size(); ++n) {
            engine.tiePoints[c.neighbour][int32_t(n)] = placed.first[n];
            engine.tiePoints[c.beyond][int32_t(n)] = placed.second[n];
        }
        // The end view's registration with its neighbour: forty windows crowded into its lower
        // right corner, each matched a few pixels from where it lies.
        CstPairRegistration chance;
        chance.homography = CtvMatrix33(1, 0, 1, 0, 1, 5, 0, 0, 1);
        for (int32_t id = 0; id < 40; ++id) {
            const CtvVect2<double> at(kWidth - 12 + id % 8, kHeight - 12 - id / 8);
            chance.first[-1 - id] = at;
            chance.second[-1 - id] = CtvVect2<double>(at.x + 1, at.y + 5);
        }
        data.at(c.unplaced)->registrations[c.neighbour] = chance;

        EXPECT_TRUE(engine.RegisterUnplacedNeighbours(mosaic, data, {})) << c.end;
        engine.BeginPairAttempt(*data.at(c.unplaced), c.unplaced, *data.at(c.neighbour), c.neighbour,
            engine.fineLevelCount);
        ASSERT_TRUE(engine.StitchPair(mosaic, CstShotPair(std::min(c.unplaced, c.neighbour),
            std::max(c.unplaced, c.neighbour)), data)) << c.end;
        ASSERT_TRUE(mosaic.IsShotStitched(c.unplaced)) << c.end;
        EXPECT_LT(RelativeAngle(mosaic.GetShotCamera(c.neighbour).rotation, mosaic.GetShotCamera(c.unplaced).rotation,
                      views[size_t(c.neighbour - 1)].Parameters().rotation,
                      views[size_t(c.unplaced - 1)].Parameters().rotation),
            0.25)
            << c.end;
        EXPECT_EQ(engine.OutstandingImages(), 0) << c.end;
    }
}

// The starting focal length only starts the search: a phone's lens round a full turn gives the
// same cameras from a zoom's start as from a wide lens's.
TEST(AutoStitchLens, TheStartingFocalLengthDoesNotDecideTheCameras)
{
    constexpr int kWidth = 320, kHeight = 240, kViews = 11;
    const double focal = FocalFor(65, kWidth);
    const PanoramaScene scene(2048, 1024, kWidth, kHeight, focal, kViews, 1);
    struct Run {
        CtvMosaic mosaic;
        double focal = 0;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (const double start : {25.0, 110.0}) {
        AutoStitchingEngine engine;
        scene.LendTo(engine);
        CstInputShotMap input;
        for (const auto& shot : scene.Shots())
            input[shot.id] = 0;
        auto& run = *runs.emplace_back(std::make_unique<Run>());
        CtvShotPointMaps coarse, fine;
        double k = 0;
        run.focal = FocalFor(start, kWidth);
        EXPECT_EQ(engine.AutoStitch(run.mosaic, input, coarse, fine, {}, true, &run.focal, &k),
            CstStitchingComputationAuto::kLoopClosed)
            << start;
        ASSERT_EQ(run.mosaic.CountStitchedShots(), kViews) << start;
        EXPECT_NEAR(run.focal, focal, 0.01 * focal) << start;
    }
    for (size_t r = 1; r < runs.size(); ++r) {
        EXPECT_NEAR(runs[r]->focal, runs[0]->focal, 0.001 * focal) << r;
        for (int id = 2; id <= kViews; ++id)
            EXPECT_LT(RelativeAngle(runs[r]->mosaic.GetShotCamera(1).rotation, runs[r]->mosaic.GetShotCamera(id).rotation,
                          runs[0]->mosaic.GetShotCamera(1).rotation, runs[0]->mosaic.GetShotCamera(id).rotation),
                0.05)
                << "start " << r << ", shot " << id;
    }
}

// What cannot make a panorama ends without one: the same picture three times (copies, left out of
// the run, leave it one picture), pictures of nothing, pictures that do not overlap, and a turn one
// view of which belongs elsewhere.
TEST(AutoStitchTrust, WhatCannotMakeAPanoramaEndsWithoutOne)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    const int width = scene.Shots().front().view.width, height = scene.Shots().front().view.height;
    const auto flat = std::make_unique<CtvImageT<CtvColor>>(width, height, true);
    for (int y = 0; y < height; ++y)
        for (CtvColor* pixel = flat->Row(y); pixel != flat->Row(y) + width; ++pixel)
            *pixel = CtvColor(90 + y / 8, 130 + y / 8, 200);
    const std::unique_ptr<CtvImageT<CtvColor>> elsewhere =
        stitch_test::CutView(*stitch_test::MakeEquirectangularTexture(1024, 512, 9), scene.ShotById(3).view);

    struct Case {
        const char* what;
        std::vector<const CtvImage*> images;
        bool closeLoop;
        Verdict nothingPlaced;  // the reason when the run places nothing
    };
    const CtvImage* one = scene.ShotById(1).image.get();
    std::vector<const CtvImage*> turn;
    for (const auto& shot : scene.Shots())
        turn.push_back(shot.image.get());
    turn[5] = elsewhere.get();
    const Case cases[] = {
        {"the same picture three times", {one, one, one}, false, Verdict::kCopiesOfOnePicture},
        {"one picture", {one}, true, Verdict::kNothingMatched},
        {"a clear sky twice", {flat.get(), flat.get()}, true, Verdict::kCopiesOfOnePicture},
        {"opposite views", {one, scene.ShotById(7).image.get()}, false, Verdict::kNothingMatched},
        {"a turn with a view of elsewhere", turn, true, Verdict::kNothingMatched},
    };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        CstInputShotMap input;
        for (size_t i = 0; i < c.images.size(); ++i) {
            engine.SetShotImage(static_cast<int>(i) + 1, const_cast<CtvImage*>(c.images[i]));
            input[static_cast<int32_t>(i) + 1] = 0;
        }
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = WizardStart(width), k = 0;
        const int result = engine.AutoStitch(mosaic, input, coarse, fine, {}, c.closeLoop, &focal, &k);
        // A failure, or nothing placed (which the kernel reports as a failure).
        EXPECT_TRUE(result == 2 || mosaic.CountStitchedShots() == 0)
            << c.what << ": result " << result << ", " << mosaic.CountStitchedShots() << " placed";
        // Every failure says why, nothing placed too; copies name the picture and every copy.
        if (result != 2)
            EXPECT_EQ(engine.GetLastVerdict(), c.nothingPlaced) << c.what;
        else
            EXPECT_NE(engine.GetLastVerdict(), Verdict::kTrusted) << c.what;
        if (engine.GetLastVerdict() == Verdict::kCopiesOfOnePicture) {
            std::vector<int32_t> every;
            for (const auto& [shot, angle] : input)
                every.push_back(shot);
            EXPECT_EQ(engine.GetLastVerdictShots(), every) << c.what;
        }
        EXPECT_EQ(engine.OutstandingImages(), 0) << c.what;
    }
}

// Neighbours of a turn, from half a view's overlap down to a third: the search over every lens
// finds where the first view's centre lands on the second and the lens near its own. Rotations
// that leave too little overlap are dropped before they are sampled; one that keeps enough must
// still be found.
TEST(PairRotationSearch, FindsTheTurnBetweenNeighboursOfAnyOverlap)
{
    struct Case {
        double field;
        int views;  // round the turn: the yaw step is 360 / views
    };
    for (const Case c : {Case{60, 12}, Case{60, 9}, Case{90, 8}}) {
        constexpr int kWidth = 320, kHeight = 240;
        const double focal = FocalFor(c.field, kWidth);
        const PanoramaScene scene(2048, 1024, kWidth, kHeight, focal, c.views, 3);
        const PanoramaScene::Shot& a = scene.ShotById(1);
        const PanoramaScene::Shot& b = scene.ShotById(2);
        const CtvImageT<CtvGrayT<unsigned char>> first(static_cast<const CtvImage&>(*a.image));
        const CtvImageT<CtvGrayT<unsigned char>> second(static_cast<const CtvImage&>(*b.image));
        const std::vector<CstRotationGuess> guesses = SearchPairRotation(first, second, 130, 20);
        ASSERT_FALSE(guesses.empty()) << c.field << " " << c.views;
        double direction[3], px = 0, py = 0;
        a.view.PixelToDirection(kWidth / 2.0, kHeight / 2.0, direction);
        ASSERT_TRUE(b.view.DirectionToPixel(direction, px, py));
        const CtvMatrix33& h = guesses.front().homography;
        const double w = h.m20 * kWidth / 2.0 + h.m21 * kHeight / 2.0 + h.m22;
        const double u = (h.m00 * kWidth / 2.0 + h.m01 * kHeight / 2.0 + h.m02) / w;
        const double v = (h.m10 * kWidth / 2.0 + h.m11 * kHeight / 2.0 + h.m12) / w;
        EXPECT_NEAR(u, px, 6) << c.field << " " << c.views;
        EXPECT_NEAR(v, py, 6) << c.field << " " << c.views;
        EXPECT_NEAR(guesses.front().focal, focal, 0.1 * focal) << c.field << " " << c.views;
    }
}

// The focal length estimate and the rotation search share their work among the calling thread's
// pool: on several threads they find to the last bit what one thread finds, over every lens and
// with the lens known (one focal length, its turns shared out).
TEST(AutoStitchLens, EstimateAndSearchFindOnSeveralThreadsWhatOneFinds)
{
    constexpr int kWidth = 320, kHeight = 240;
    const double focal = FocalFor(35, kWidth);
    const PanoramaScene scene(2048, 1024, kWidth, kHeight, focal, 20, 3);
    std::mt19937 random(11);
    std::vector<CstPairCorrespondences> pairs;
    for (int i = 0; i < 20; ++i)
        pairs.push_back(Correspond(scene.Shots()[i].view, scene.Shots()[(i + 1) % 20].view, 0.3, random));
    const CtvImageT<CtvGrayT<unsigned char>> first(static_cast<const CtvImage&>(*scene.ShotById(1).image));
    const CtvImageT<CtvGrayT<unsigned char>> second(static_cast<const CtvImage&>(*scene.ShotById(2).image));
    struct Found {
        CstFocalEstimate open, turn;
        std::vector<CstRotationGuess> anyLens, knownLens;
    };
    auto find = [&] {
        Found found;
        const CtvVect2<double> centre(kWidth / 2.0, kHeight / 2.0);
        found.open = EstimateFocalLength(pairs, false, kWidth, centre, 0, 150, 5);
        found.turn = EstimateFocalLength(pairs, true, kWidth, centre, 0, 150, 5);
        found.anyLens = SearchPairRotation(first, second, 130, 20);
        found.knownLens = SearchPairRotation(first, second, 35, 35);
        return found;
    };
    const Found alone = find();
    ASSERT_TRUE(alone.turn.found);
    EXPECT_NEAR(alone.turn.focal, focal, 0.002 * focal);
    ASSERT_FALSE(alone.anyLens.empty());
    ASSERT_FALSE(alone.knownLens.empty());
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        WorkerPoolScope pool(threads);
        const Found shared = find();
        for (const auto& [a, b] : {std::pair(alone.open, shared.open), std::pair(alone.turn, shared.turn)}) {
            EXPECT_EQ(a.found, b.found);
            EXPECT_EQ(a.focal, b.focal);
            EXPECT_EQ(a.pairsAgreeing, b.pairsAgreeing);
            EXPECT_EQ(a.fromLoop, b.fromLoop);
        }
        for (const auto& [a, b] : {std::pair(&alone.anyLens, &shared.anyLens), std::pair(&alone.knownLens, &shared.knownLens)}) {
            ASSERT_EQ(a->size(), b->size());
            for (size_t i = 0; i < a->size(); ++i) {
                EXPECT_EQ((*a)[i].focal, (*b)[i].focal) << i;
                EXPECT_EQ((*a)[i].correlation, (*b)[i].correlation) << i;
                const CtvMatrix33 &g = (*a)[i].homography, &h = (*b)[i].homography;
                EXPECT_TRUE(g.m00 == h.m00 && g.m01 == h.m01 && g.m02 == h.m02 && g.m10 == h.m10 && g.m11 == h.m11
                    && g.m12 == h.m12 && g.m20 == h.m20 && g.m21 == h.m21 && g.m22 == h.m22)
                    << i;
            }
        }
    }
}

// When the lens found is far from the one the pairs were first registered under, a registration
// that one rotation under the found lens explains is kept, to be stitched from again; one made of
// matches that no rotation under it explains is dropped to be found again.
TEST(AutoStitchLens, RegistrationsTheFoundLensExplainsAreKept)
{
    constexpr int kWidth = 640, kHeight = 480;
    const double focal = FocalFor(35, kWidth);
    const std::vector<ReferenceView> narrow = PanoramaScene::Views(kWidth, kHeight, focal, 20);
    const std::vector<ReferenceView> wide = PanoramaScene::Views(kWidth, kHeight, FocalFor(70, kWidth), 10);
    std::mt19937 random(11);
    AutoStitchingEngine engine;
    double found = focal, k = 0;
    engine.focal = &found;
    engine.distortion = &k;
    CstAutoStitchDataMap data;
    auto add = [&](int32_t shot) { return AddBlankShot(data, shot, kWidth, kHeight); };
    auto registration = [&](const ReferenceView& a, const ReferenceView& b) {
        const CstPairCorrespondences pair = Correspond(a, b, 0.2, random);
        CstPairRegistration r;
        r.hypothesis = 4;
        for (size_t i = 0; i < pair.first.size(); ++i) {
            r.first.emplace(-1 - static_cast<int32_t>(i), pair.first[i]);
            r.second.emplace(-1 - static_cast<int32_t>(i), pair.second[i]);
        }
        return r;
    };
    add(1)->registrations[2] = registration(narrow[0], narrow[1]);
    add(2)->registrations[3] = registration(wide[0], wide[1]);
    add(3);
    engine.KeepRegistrationsOfLens(data);
    ASSERT_TRUE(data.at(1)->registrations.contains(2));
    // Its hypotheses are made again under the found lens: all of them are still to be tried.
    EXPECT_EQ(data.at(1)->registrations.at(2).hypothesis, 0u);
    EXPECT_FALSE(data.at(2)->registrations.contains(3));
}

// One engine of a test that runs the same scene twice: its shots lent, its lens started at the
// scene's focal length and its pair ratings computed at the coarsest level.
struct RatedRun {
    AutoStitchingEngine engine;
    CstAutoStitchDataMap data;
    CstPairProbabilityTable table;
    double focal = 0, k = 0;

    void Rate(const PanoramaScene& scene, const CstInputShotMap& input, double sceneFocal, bool turn)
    {
        scene.LendTo(engine);
        engine.inputShots = &input;
        focal = sceneFocal;
        engine.focal = &focal;
        engine.distortion = &k;
        engine.PrepareShots(data);
        ASSERT_EQ(engine.ComputePairProbabilities(table, data, {}, &focal, &k, engine.levelCount - 1, turn), 0);
    }
};

// While the lens is not known yet the pairs are first registered from their first hypotheses
// alone; a pair whose first hypotheses all fail then goes on from where they left it. Registered
// in those two steps, the pairs end as registered in one: round a turn (a search after the first
// hypotheses) and in an open set (the rest of the hypotheses).
TEST(AutoStitchLens, PairsRegisteredFromTheirFirstHypothesesFirstEndAsInOneGo)
{
    constexpr int kWidth = 160, kHeight = 120, kViews = 6;
    const double focal = FocalFor(100, kWidth);
    const PanoramaScene scene(1024, 512, kWidth, kHeight, focal, kViews, 1);
    CstInputShotMap input;
    for (const auto& shot : scene.Shots())
        input[shot.id] = 0;
    for (const bool turn : {true, false}) {
        SCOPED_TRACE(turn ? "turn" : "open set");
        struct Run : RatedRun {
            std::vector<CstShotPair> pairs;
        };
        Run runs[2];
        for (Run& run : runs) {
            ASSERT_NO_FATAL_FAILURE(run.Rate(scene, input, focal, turn));
            run.pairs = run.engine.PairsToRegisterAhead(run.data, run.table, turn);
            ASSERT_FALSE(run.pairs.empty());
            // Nine first hypotheses that carry the first pair's first shot far off the second.
            CtvMatrix33 off;
            off.m02 = 1000;
            std::vector<CtvMatrix33>& list = run.data.at(run.pairs[0].first)->hypotheses[run.pairs[0].second];
            list.insert(list.begin(), 9, off);
        }
        const auto [a, b] = runs[1].pairs[0];
        EXPECT_GT(runs[1].engine.RegisterPairsFromFirstHypotheses(runs[1].data, runs[1].pairs), 0u);
        EXPECT_FALSE(runs[1].data.at(a)->registrations.contains(b));
        EXPECT_FALSE(runs[1].data.at(a)->registrationFailed.contains(b));
        for (Run& run : runs)
            run.engine.RegisterPairsAhead(run.data, run.pairs, 0, turn, 0);
        ASSERT_TRUE(runs[0].data.at(a)->registrations.contains(b));
        EXPECT_GT(runs[0].data.at(a)->registrations.at(b).hypothesis, 9u);
        for (const auto& [shot, one] : runs[0].data) {
            const CstAutoStitchData& two = *runs[1].data.at(shot);
            EXPECT_TRUE(two.firstHypothesesFailed.empty()) << shot;
            EXPECT_EQ(one->registrationFailed, two.registrationFailed) << shot;
            ASSERT_EQ(one->registrations.size(), two.registrations.size()) << shot;
            for (const auto& [to, r] : one->registrations) {
                ASSERT_TRUE(two.registrations.contains(to)) << shot << " -> " << to;
                const CstPairRegistration& s = two.registrations.at(to);
                EXPECT_EQ(r.hypothesis, s.hypothesis) << shot << " -> " << to;
                EXPECT_TRUE(r.homography.m00 == s.homography.m00 && r.homography.m02 == s.homography.m02
                    && r.homography.m12 == s.homography.m12 && r.homography.m21 == s.homography.m21)
                    << shot << " -> " << to;
                ASSERT_EQ(r.first.size(), s.first.size()) << shot << " -> " << to;
                for (const auto& [id, position] : r.first) {
                    ASSERT_TRUE(s.first.contains(id) && s.second.contains(id)) << shot << " -> " << to;
                    EXPECT_TRUE(position.x == s.first.at(id).x && position.y == s.first.at(id).y);
                    EXPECT_TRUE(r.second.at(id).x == s.second.at(id).x && r.second.at(id).y == s.second.at(id).y);
                }
            }
            ASSERT_EQ(one->hypotheses.size(), two.hypotheses.size()) << shot;
            for (const auto& [to, list] : one->hypotheses)
                EXPECT_EQ(list.size(), two.hypotheses.at(to).size()) << shot << " -> " << to;
        }
    }
}

// In an open set whose first hypotheses tell the lens, a pair that failed its first ones is looked
// for by a search of its rotation under that lens, not by walking every other hypothesis of its
// list: in open sets those pairs were mostly chance pairs whose images do not meet, and the walk
// took most of the stitch's processor time. A genuine pair is found all the same.
TEST(AutoStitchLens, AnOpenSetSearchesPairsThatFailedUnderTheLensItsFirstHypothesesTell)
{
    constexpr int kWidth = 160, kHeight = 120, kViews = 8;
    const double focal = FocalFor(100, kWidth);
    const PanoramaScene scene(1024, 512, kWidth, kHeight, focal, kViews, 1);
    CstInputShotMap input;
    for (const auto& shot : scene.Shots())
        input[shot.id] = 0;
    struct Run : RatedRun {
        std::vector<CstShotPair> pairs;
    };
    Run runs[2];
    for (Run& run : runs) {
        ASSERT_NO_FATAL_FAILURE(run.Rate(scene, input, focal, false));
        run.pairs = run.engine.PairsToRegisterAhead(run.data, run.table, false);
    }
    // A pair of neighbours that its first hypotheses register...
    runs[0].engine.RegisterPairsFromFirstHypotheses(runs[0].data, runs[0].pairs);
    int32_t from = 0, to = 0;
    for (const auto& [a, b] : runs[0].pairs)
        for (const auto& [p, q] : {CstShotPair(a, b), CstShotPair(b, a)})
            if (from == 0 && std::abs(p - q) == 1 && runs[0].data.at(p)->registrations.contains(q)) {
                from = p;
                to = q;
            }
    ASSERT_NE(from, 0);
    // ... fails them behind nine that carry the first shot far off the second, its own following.
    CtvMatrix33 off;
    off.m02 = 1000;
    std::vector<CtvMatrix33>& list = runs[1].data.at(from)->hypotheses[to];
    list.insert(list.begin(), 9, off);
    const size_t listed = list.size();

    Run& run = runs[1];
    ASSERT_TRUE(run.engine.RegisterPairsAndFindFocal(run.data, run.table, false, false));
    EXPECT_NEAR(run.focal, focal, 0.05 * focal);
    ASSERT_TRUE(run.data.at(from)->registrations.contains(to));
    // Found among the searched rotations, which go after the pair's own hypotheses.
    EXPECT_GT(run.data.at(from)->registrations.at(to).hypothesis, listed);
}

// Along a partial set the pairs of views two apart mostly do not meet, and a search of their
// rotation, the costliest step of registering a pair, finds nothing there. The neighbours in input
// order are registered first, a pair whose first hypotheses fail searched as well; the views they
// place then rule such far pairs out, which are marked failed unsearched. A far pair the placed
// views show overlapping (the last view and the first of a set that goes round) is searched still.
TEST(AutoStitchLens, FarPairsTheNeighboursPlaceApartAreNotSearched)
{
    // Views 60 degrees apart through a 100-degree lens: neighbours overlap, views two apart do not.
    constexpr int kWidth = 160, kHeight = 120, kViews = 6;
    const double focal = FocalFor(100, kWidth);
    const PanoramaScene scene(1024, 512, kWidth, kHeight, focal, kViews, 1);
    struct Case {
        const char* name;
        int views;  // the first views of the scene's turn
    };
    for (const Case& test : {Case{"part of the turn", 5}, Case{"the whole turn as an open set", kViews}}) {
        SCOPED_TRACE(test.name);
        CstInputShotMap input;
        for (int id = 1; id <= test.views; ++id)
            input[id] = 0;
        RatedRun run;
        ASSERT_NO_FATAL_FAILURE(run.Rate(scene, input, focal, false));
        // The scene's plain texture rates chance pairs above some neighbours; rated as a set with
        // texture rates them, the neighbours come first and each end view takes a far pair.
        ASSERT_FALSE(run.table.empty());
        const double best = run.table.rbegin()->first;
        CstPairProbabilityTable rated;
        for (const auto& [probability, pair] : run.table)
            rated.emplace(std::abs(pair.first - pair.second) == 1 ? probability + best : probability, pair);
        run.table = rated;
        const std::vector<CstShotPair> pairs = run.engine.PairsToRegisterAhead(run.data, run.table, false);
        // Nine first hypotheses that carry the first shot far off the second: the pair is found by
        // the search of its rotation or not at all.
        CtvMatrix33 off;
        off.m02 = 1000;
        // A pair is registered from the shot with hypotheses towards the other (the first when both
        // have some).
        auto direction = [&](const CstShotPair& pair) {
            const auto& listed = run.data.at(pair.first)->hypotheses;
            const auto found = listed.find(pair.second);
            return found != listed.end() && !found->second.empty() ? pair : CstShotPair(pair.second, pair.first);
        };
        auto failFirstHypotheses = [&](const CstShotPair& pair) {
            const auto [from, to] = direction(pair);
            std::vector<CtvMatrix33>& list = run.data.at(from)->hypotheses[to];
            list.insert(list.begin(), 9, off);
        };
        std::vector<CstShotPair> far, overlapping;
        CstShotPair neighbours;
        for (const CstShotPair& pair : pairs) {
            const int apart = std::abs(pair.first - pair.second);
            if (apart == 1 && neighbours.first == 0)
                neighbours = pair;
            if (apart == 1)
                continue;
            far.push_back(pair);
            // Round the turn the first view and the last are neighbours.
            if (apart == kViews - 1) {
                overlapping.push_back(pair);
                failFirstHypotheses(pair);
            }
        }
        ASSERT_EQ(pairs.size() - far.size(), static_cast<size_t>(test.views - 1));
        ASSERT_FALSE(far.empty());
        ASSERT_EQ(overlapping.empty(), test.views < kViews);
        failFirstHypotheses(neighbours);
        std::vector<CstShotPair> directions;
        for (const CstShotPair& pair : far)
            directions.push_back(direction(pair));

        ASSERT_TRUE(run.engine.RegisterPairsAndFindFocal(run.data, run.table, false, false));
        EXPECT_NEAR(run.focal, focal, 0.05 * focal);
        EXPECT_TRUE(run.data.at(neighbours.first)->registrations.contains(neighbours.second)
            || run.data.at(neighbours.second)->registrations.contains(neighbours.first));
        for (const auto& [from, to] : directions) {
            const bool overlaps = std::abs(from - to) == kViews - 1;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // The searches a shot made towards another are kept by the lenses they looked under.
            const auto& searched = run.data.at(from)->searchedRotations;
            const bool wasSearched = std::any_of(searched.begin(), searched.end(),
                [&](const auto& search) { return std::get<0>(search.first) == to; });
            EXPECT_EQ(wasSearched, overlaps);
            EXPECT_EQ(run.data.at(from)->registrations.contains(to), overlaps);
            EXPECT_EQ(run.data.at(from)->registrationFailed.contains(to), !overlaps);
        }
    }
}

// While later hypotheses wait, a pair none registered ahead tries its first ones and is left
// waiting, not failed; called again once they may, it goes on where it stopped, so that the walk
// in two parts does the work of one.
TEST(AutoStitchLens, AChancePairsLaterHypothesesWaitAndGoOnWhereTheyStopped)
{
    constexpr int kWidth = 160, kHeight = 120, kViews = 8;
    const double focal = FocalFor(100, kWidth);
    const PanoramaScene scene(1024, 512, kWidth, kHeight, focal, kViews, 1);
    CstInputShotMap input;
    for (const auto& shot : scene.Shots())
        input[shot.id] = 0;
    struct Run : RatedRun {
        CtvMosaic mosaic;
    };
    Run runs[2];
    CstShotPair chance;
    for (Run& run : runs) {
        ASSERT_NO_FATAL_FAILURE(run.Rate(scene, input, focal, false));
        // Views three steps apart (300 degrees of a turn apart the other way) do not meet.
        for (const auto& [from, shotData] : run.data)
            for (const auto& [to, list] : shotData->hypotheses)
                if (chance.first == 0 && (to - from + kViews) % kViews == 3 && list.size() > 20)
                    chance = CstShotPair(from, to);
        ASSERT_NE(chance.first, 0);
        run.engine.BeginPairAttempt(*run.data.at(chance.first), chance.first, *run.data.at(chance.second),
            chance.second, run.engine.fineLevelCount);
    }
    const auto [a, b] = chance;
    Run& whole = runs[0];
    int calls = whole.engine.ContinueCalls();
    EXPECT_FALSE(whole.engine.StitchPair(whole.mosaic, chance, whole.data));
    const int wholeWalk = whole.engine.ContinueCalls() - calls;
    EXPECT_TRUE(whole.data.at(a)->registrationFailed.contains(b));

    Run& parted = runs[1];
    parted.engine.laterHypothesesWait = true;
    calls = parted.engine.ContinueCalls();
    EXPECT_FALSE(parted.engine.StitchPair(parted.mosaic, chance, parted.data));
    const int firstPart = parted.engine.ContinueCalls() - calls;
    EXPECT_FALSE(parted.data.at(a)->registrationFailed.contains(b));
    EXPECT_LT(firstPart * 2, wholeWalk);
    // Asked again while they still wait, nothing is solved.
    calls = parted.engine.ContinueCalls();
    EXPECT_FALSE(parted.engine.StitchPair(parted.mosaic, chance, parted.data));
    EXPECT_EQ(parted.engine.ContinueCalls(), calls);
    parted.engine.laterHypothesesWait = false;
    calls = parted.engine.ContinueCalls();
    EXPECT_FALSE(parted.engine.StitchPair(parted.mosaic, chance, parted.data));
    EXPECT_EQ(firstPart + parted.engine.ContinueCalls() - calls, wholeWalk);
    EXPECT_TRUE(parted.data.at(a)->registrationFailed.contains(b));
    EXPECT_EQ(parted.mosaic.CountStitchedShots(), 0);
}
