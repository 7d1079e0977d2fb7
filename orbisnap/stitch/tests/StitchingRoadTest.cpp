// The whole manual road on the shared synthetic panorama: rough cameras, feature points, the
// whole-mosaic stitch, rotations solved from the correspondences, and the focal and distortion
// search, each checked against the cameras the views were cut with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "image/CtvImageT.h"
#include "numeric/Angles.h"
#include "stitch/CtvMosaic.h"
#include "numeric/CtvQuaternion.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"
#include "stitch/StitchResultCodes.h"
#include "stitch/tests/support/StitchingEngine.h"

namespace {

using Gray = CtvImageT<CtvGrayT<unsigned char>>;
using stitch_test::PanoramaScene;
using stitch_test::ReferenceView;
using stitch_test::StitchingEngine;
// Points are detected at this size level and the shots registered over as many pyramid levels,
// so that the seed points lie on the coarsest level (64 pixels across on the scene's small views).
constexpr int kLevels = 3;

// The angle between two rotations, in degrees.
double StitchingRoadAngleBetween(const CtvMatrix33& a, const CtvMatrix33& b)
{
    CtvQuaternion q;
    q.SetFromMatrix(a * b.Transpose());
    return 2 * std::acos(std::min(1.0, std::fabs(q.w) / q.Norm())) / kRadiansPerDegree;
}

// A mosaic of views cut from the scene's panorama with their cameras turned off the truth by up
// to 3 degrees about each axis and their focal length scaled, ready to stitch: group 0, no links,
// the images lent, the points of every shot extracted.
struct RoughMosaic {
    StitchingEngine engine;
    CtvMosaic mosaic;
    std::vector<ReferenceView> views;
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>> images;
    CtvShotPointMaps seeds, points, synthetic, perShot;

    RoughMosaic(double focalFactor, double k, double amplitude = 3)
    {
        const PanoramaScene& scene = PanoramaScene::Small();
        uint32_t state = 17;
        auto within3Degrees = [&state, amplitude] {
            state = state * 1103515245u + 12345u;
            return (double((state >> 8) % 2001) / 1000.0 - 1.0) * amplitude * kRadiansPerDegree;
        };
        int32_t counter = 0;
        for (const PanoramaScene::Shot& shot : scene.Shots()) {
            ReferenceView view = shot.view;
            view.k = k;
            views.push_back(view);
            images.push_back(k == 0 ? nullptr : stitch_test::CutView(scene.Texture(), view));
            CtvImageT<CtvColor>* image = k == 0 ? shot.image.get() : images.back().get();
            engine.SetShotImage(shot.id, image);

            CtvCameraParameters camera = view.Parameters();
            CtvMatrix33 turn;
            const double x = within3Degrees(), y = within3Degrees(), z = within3Degrees();
            turn.SetFromAnglesZYX(x, y, z);
            camera.rotation = camera.rotation * turn;
            camera.focal *= focalFactor;
            camera.radialDistortion = 0;
            mosaic.AddShot(CtvVect2<double>(view.width, view.height), shot.id, 0, 0, nullptr, 1.0f, kLevels, camera);

            const Gray gray(*image);
            EXPECT_TRUE(engine.ExtractShotPoints(gray, shot.id, kLevels, seeds[shot.id], points[shot.id], &counter,
                nullptr));
        }
    }

    // Every correspondence by shot: a shot's own points and the points of others matched in it.
    CtvShotPointMaps Links() const
    {
        CtvShotPointMaps links = perShot;
        for (const auto& [shot, map] : points)
            for (const auto& [id, position] : map)
                links[shot][id] = position;
        return links;
    }

    // The largest and the mean error of the relative rotations of linked pairs, in degrees.
    struct PairErrors {
        double worst = 0;
        double mean = 0;
    };
    PairErrors LinkedPairErrors() const
    {
        PairErrors errors;
        int pairs = 0;
        for (auto a = mosaic.Begin(); a != mosaic.End(); ++a)
            for (auto b = mosaic.Begin(); b != mosaic.End(); ++b) {
                if (!mosaic.AreShotsLinked(a->first, b->first))
                    continue;
                const CtvMatrix33 found = a->second->camera.rotation * b->second->camera.rotation.Transpose();
                const CtvMatrix33 truth = views[size_t(a->first - 1)].Parameters().rotation *
                    views[size_t(b->first - 1)].Parameters().rotation.Transpose();
                const double error = StitchingRoadAngleBetween(found, truth);
                errors.worst = std::max(errors.worst, error);
                errors.mean += error;
                ++pairs;
            }
        if (pairs > 0)
            errors.mean /= pairs;
        return errors;
    }

    void ExpectOneGroupWithSymmetricLinks() const
    {
        std::set<int32_t> groups;
        mosaic.CollectGroups(groups);
        EXPECT_EQ(groups, std::set<int32_t>{1});
        for (auto a = mosaic.Begin(); a != mosaic.End(); ++a) {
            EXPECT_TRUE(mosaic.HasLinkedNeighbour(a->first)) << a->first;
            for (auto b = mosaic.Begin(); b != mosaic.End(); ++b)
                EXPECT_EQ(mosaic.AreShotsLinked(a->first, b->first), mosaic.AreShotsLinked(b->first, a->first));
        }
    }
};

// Most pairs come within a few hundredths of a degree. Matches move by whole pixels around the
// registration's homography, so a pair keeps what is left of that homography's error below half a
// pixel; over a narrow overlap that leaves the odd pair near a fifth of a degree on these views,
// whose pixel spans about a quarter of a degree. A wrong rotation is off by degrees.
void ExpectRotationsNearTheTruth(const RoughMosaic& rough)
{
    const RoughMosaic::PairErrors errors = rough.LinkedPairErrors();
    EXPECT_LT(errors.mean, 0.1);
    EXPECT_LT(errors.worst, 0.2);
}

TEST(StitchingRoad, RoughCamerasAreStitchedAndTheirRotationsSolvedFromTheCorrespondences)
{
    RoughMosaic rough(1.0, 0.0);
    const double focal = rough.views[0].focal;
    ASSERT_EQ(rough.engine.StitchAll(rough.mosaic, rough.seeds, rough.points, rough.synthetic, rough.perShot,
                  nullptr),
        kStitchSucceeded);
    rough.ExpectOneGroupWithSymmetricLinks();
    EXPECT_EQ(rough.engine.OutstandingImages(), 0);
    EXPECT_EQ(rough.engine.BadReleases(), 0);
    // Neighbours a yaw step apart are linked all around the turn.
    for (int32_t id = 1; id <= 12; ++id)
        EXPECT_TRUE(rough.mosaic.AreShotsLinked(id, id % 12 + 1)) << id;

    ASSERT_EQ(rough.engine.ChangeFocalDistortionAll(rough.mosaic, true, focal, false, 0, rough.Links()),
        kStitchSucceeded);
    ExpectRotationsNearTheTruth(rough);
}

// The same shots, ids and positions, bit for bit.
void ExpectSamePointMaps(const CtvShotPointMaps& found, const CtvShotPointMaps& expected)
{
    ASSERT_EQ(found.size(), expected.size());
    for (auto f = found.begin(), e = expected.begin(); f != found.end(); ++f, ++e) {
        ASSERT_EQ(f->first, e->first);
        ASSERT_EQ(f->second.size(), e->second.size()) << "shot " << f->first;
        for (auto p = f->second.begin(), q = e->second.begin(); p != f->second.end(); ++p, ++q) {
            ASSERT_EQ(p->first, q->first) << "shot " << f->first;
            EXPECT_EQ(p->second.x, q->second.x) << "shot " << f->first << " point " << p->first;
            EXPECT_EQ(p->second.y, q->second.y) << "shot " << f->first << " point " << p->first;
        }
    }
}

// Several threads register pairs ahead, guessing which ones the shots will ask for; the joint
// adjustment sums its equations on them. Neither may change a bit of the result, also when a
// pair fails against the guess (a shot whose image cannot be lent).
TEST(StitchingRoad, RegistrationsOnSeveralThreadsStitchAsOneThreadDoes)
{
    for (const int32_t withheld : {0, 3}) {
        SCOPED_TRACE(withheld == 0 ? "every image lent" : "shot 3 without image");
        RoughMosaic one(1.0, 0.0), several(1.0, 0.0);
        several.engine.SetRegistrationThreadCount(4);
        for (RoughMosaic* rough : {&one, &several}) {
            if (withheld != 0)
                rough->engine.SetShotImage(withheld, nullptr);
            ASSERT_EQ(rough->engine.StitchAll(rough->mosaic, rough->seeds, rough->points, rough->synthetic,
                          rough->perShot, nullptr),
                kStitchSucceeded);
        }
        ExpectSamePointMaps(several.perShot, one.perShot);
        ExpectSamePointMaps(several.synthetic, one.synthetic);
        for (auto a = one.mosaic.Begin(); a != one.mosaic.End(); ++a) {
            EXPECT_EQ(several.mosaic.GetShotCamera(a->first), a->second->camera) << a->first;
            EXPECT_EQ(several.mosaic.GetShotGroup(a->first), a->second->group) << a->first;
            for (auto b = one.mosaic.Begin(); b != one.mosaic.End(); ++b)
                EXPECT_EQ(several.mosaic.AreShotsLinked(a->first, b->first),
                    one.mosaic.AreShotsLinked(a->first, b->first));
        }
        EXPECT_EQ(several.engine.OutstandingImages(), 0);
        EXPECT_EQ(several.engine.BadReleases(), 0);

        bool doneOne = false, doneSeveral = false;
        ASSERT_EQ(one.engine.AutoAdjust(one.mosaic, true, true, one.Links(), doneOne), kStitchSucceeded);
        ASSERT_EQ(several.engine.AutoAdjust(several.mosaic, true, true, several.Links(), doneSeveral),
            kStitchSucceeded);
        for (auto a = one.mosaic.Begin(); a != one.mosaic.End(); ++a)
            EXPECT_EQ(several.mosaic.GetShotCamera(a->first), a->second->camera) << a->first;
    }
}

TEST(StitchingRoad, TheSearchFindsTheFocalLengthFromTenPercentOff)
{
    RoughMosaic rough(1.0, 0.0);
    const double focal = rough.views[0].focal;
    ASSERT_EQ(rough.engine.StitchAll(rough.mosaic, rough.seeds, rough.points, rough.synthetic, rough.perShot,
                  nullptr),
        kStitchSucceeded);
    const CtvShotPointMaps links = rough.Links();
    ASSERT_EQ(rough.engine.ChangeFocalDistortionAll(rough.mosaic, true, 1.1 * focal, false, 0, links),
        kStitchSucceeded);

    bool done = false;
    ASSERT_EQ(rough.engine.AutoAdjust(rough.mosaic, true, false, links, done), kStitchSucceeded);
    EXPECT_TRUE(done);
    for (auto it = rough.mosaic.Begin(); it != rough.mosaic.End(); ++it)
        EXPECT_NEAR(it->second->camera.focal, focal, 0.01 * focal) << it->first;
    ExpectRotationsNearTheTruth(rough);
}

TEST(StitchingRoad, TheSearchFindsTheDistortionOfTheLens)
{
    RoughMosaic rough(1.0, 0.05);
    ASSERT_EQ(rough.engine.StitchAll(rough.mosaic, rough.seeds, rough.points, rough.synthetic, rough.perShot,
                  nullptr),
        kStitchSucceeded);

    bool done = false;
    ASSERT_EQ(rough.engine.AutoAdjust(rough.mosaic, false, true, rough.Links(), done), kStitchSucceeded);
    for (auto it = rough.mosaic.Begin(); it != rough.mosaic.End(); ++it)
        EXPECT_NEAR(it->second->camera.radialDistortion, 0.05, 0.01) << it->first;
    ExpectRotationsNearTheTruth(rough);
}

}  // namespace
