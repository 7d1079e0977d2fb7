/*
 * Exercises the steps that prepare shots for stitching: choosing a size level, ranking overlapping
 * shots, and extracting coarse and fine corner points. Images are drawn from a fixed seed or
 * formula, and the expected fine points come from running the detector directly with the same
 * settings. Overlap areas are supplied by an override, so the ranking is tested without any camera
 * geometry. The last test combines two roles in one object and checks that they share a single
 * computation, one set of warpers and one progress and image interface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "stitch/CstStitchingComputationManual.h"
#include "numeric/CtvHarrisPoint.h"
#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "stitch/tests/support/FakeImageLender.h"
#include "stitch/tests/support/FakeProgress.h"
#include "numeric/HarrisPoints.h"
#include "stitch/StitchResultCodes.h"
#include "stitch/tests/support/StitchingEngine.h"

namespace {

using Gray = CtvImageT<CtvGrayT<unsigned char>>;
using stitch_test::StitchingEngine;

// Flat squares of random gray levels scattered on a dark ground: corners the detector finds and
// nothing else.
std::unique_ptr<Gray> Squares(int width, int height, int count, int side, uint32_t seed)
{
    auto image = std::make_unique<Gray>(width, height, true);
    uint32_t state = seed;
    // The unsigned state wraps by definition, so a seed gives the same image everywhere. The low
    // eight bits are dropped because they are the least random in this kind of generator.
    auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int i = 0; i < count; ++i) {
        // A square's side is at most side - 1 and its corner at most width - side - 1 or height -
        // side - 1, so drawing needs no clipping. Both dimensions must exceed side, and side must
        // be at least 2, or the modulo would be by zero.
        const int x0 = int(next(uint32_t(width - side))), y0 = int(next(uint32_t(height - side)));
        const int s = side / 2 + int(next(uint32_t(side / 2)));
        const unsigned char level = static_cast<unsigned char>(60 + next(190));
        for (int y = y0; y < y0 + s; ++y)
            for (int x = x0; x < x0 + s; ++x)
                image->Row(y)[x].value = level;
    }
    return image;
}

// A few faint squares in a row on a black ground: corners above the detector's threshold only
// close to each corner, too few for a detection that reaches its minimum.
std::unique_ptr<Gray> FaintSquares(int width, int height, int count, int side)
{
    auto image = std::make_unique<Gray>(width, height, true);
    for (int k = 0; k < count; ++k) {
        // Squares are one side apart: with a side of 100 they start at 50, 250, 450 and 650.
        const int x0 = side / 2 + k * 2 * side;
        for (int y = height / 2 - side / 2; y < height / 2 + side / 2; ++y)
            for (int x = x0; x < x0 + side && x < width; ++x)
                image->Row(y)[x].value = 12;
    }
    return image;
}

// What the detector finds on an image with the shot points' settings, ids from `first`.
CtvHarrisPointMap Detect(const CtvImage& image, int32_t first)
{
    CtvHarrisPointMap found;
    int radius = 0;
    // These settings must match those the engine uses, since tests compare the two results id by
    // id.
    ExtractHarrisPoints(image, 400, 20, 200, 1000, radius, &found, first, false, false);
    return found;
}

void StitchingComputationAddShot(CtvMosaic& mosaic, int32_t id, double width = 100, double height = 100)
{
    // A default camera is enough, because the tests using this take only the image size from the
    // shot and get their overlaps elsewhere.
    mosaic.AddShot(CtvVect2<double>(width, height), id, 0, 0, nullptr, 1.0f, 1, CtvCameraParameters());
}

TEST(CstStitchingComputationBasic, SizeLevelsCoverFourTimesThePixelsOfTheLevelBefore)
{
    struct Case {
        int32_t width, height;
        int level;
    };
    // The limits are inclusive: 240,000 pixels, then 960,000, 3,840,000, 15,360,000 and
    // 61,440,000. Anything larger is level 6, as is a size with no pixels.
    const Case cases[] = {
        {640, 375, 1},  // 240,000 pixels
        {640, 376, 2},
        {1, 1, 1},
        {1600, 600, 2},  // 960,000
        {1600, 601, 3},
        {3840, 1000, 3},
        {3840, 4000, 4},
        {7680, 8000, 5},
        {7680, 8001, 6},
        {0, 100, 6},  // no pixels
        {-5, 100, 6},
        {65536, 65537, 6},  // a 32-bit product would wrap to 65,536
    };
    for (const Case& c : cases)
        EXPECT_EQ(CstStitchingComputationBasic::GetSizeLevel(c.width, c.height), c.level)
            << c.width << " x " << c.height;
}

// Overlap areas chosen by the test.
class FixedOverlaps : public StitchingEngine {
public:
    std::map<std::pair<int32_t, int32_t>, double> areas;

    double ComputeOverlapArea(const CtvMosaic&, int32_t shot, int32_t other) const override
    {
        // The key is ordered, searched shot first, so a pair listed one way round counts as 0 the
        // other way.
        const auto found = areas.find({shot, other});
        return found != areas.end() ? found->second : 0.0;
    }
};

TEST(CstStitchingComputationBasic, TheBestOverlapIsComparedTruncatedSoALaterCloseOneWins)
{
    CtvMosaic mosaic;
    for (int32_t id = 1; id <= 7; ++id)
        StitchingComputationAddShot(mosaic, id);  // 10,000 pixels each
    FixedOverlaps engine;
    // The winners fit a best area kept without its fraction: 100.7 is held as 100, which 100.5
    // then beats, so shot 3 wins. A 200.0 is held as 200, which a second 200.0 does not exceed, so
    // shot 6 stays ahead of 7.
    engine.areas = {{{1, 2}, 100.7}, {{1, 3}, 100.5}, {{1, 5}, 30.0}, {{4, 6}, 200.0}, {{4, 7}, 200.0}};

    // The entry for shot 9 is stale and must be gone afterwards. The ratios are areas over the
    // shot's 10,000 pixels, so shot 5 has 0.003 and misses the 0.01 asked for.
    CstOverlapMap overlaps{{9, 1.0}};
    int32_t count = -1;
    EXPECT_EQ(engine.FindOverlappingShots(mosaic, 1, 0.01, overlaps, count), 3);
    EXPECT_EQ(count, 3);  // shot 5 overlaps, below the ratio
    EXPECT_EQ(overlaps, (CstOverlapMap{{2, 0.01007}, {3, 0.01005}}));

    // Equal overlaps: the smaller id.
    EXPECT_EQ(engine.FindOverlappingShots(mosaic, 4, 0.01, overlaps, count), 6);
    EXPECT_EQ(count, 2);

    CtvMosaic single;
    StitchingComputationAddShot(single, 1);
    EXPECT_EQ(engine.FindOverlappingShots(single, 1, 0.1, overlaps, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(overlaps.empty());
    EXPECT_EQ(engine.FindOverlappingShots(single, 2, 0.1, overlaps, count), -1);  // absent
}

TEST(CstStitchingComputationBasic, FinePointsOfLargeImagesAreFoundOnTheHalvedImageAtDoubledPositions)
{
    StitchingEngine engine;
    // At 1600 the search runs on an 800 x 600 copy and positions are doubled; one column less and
    // it runs at full size.
    for (int width : {1600, 1599}) {
        const auto gray = Squares(width, 1200, 150, 60, 7);
        const bool halved = width == 1600;
        // A coarse map that holds points already is left alone, and the fine search starts afresh.
        CtvPointMap coarse{{-1, CtvVect2<double>(3, 4)}};
        CtvPointMap fine;
        int32_t counter = 100;
        const int64_t advancedBefore = engine.AdvancedAmount();
        ASSERT_TRUE(engine.ExtractShotPoints(*gray, 1, 3, coarse, fine, &counter, nullptr));
        // The full three units of progress are reported even though the coarse search was skipped,
        // the same as when both searches run.
        EXPECT_EQ(engine.AdvancedAmount() - advancedBefore, 3);
        EXPECT_EQ(coarse.size(), 1u);

        const std::unique_ptr<CtvImage> half(gray->Resize(width / 2, 600));
        // Numbering starts at 100 like the engine's counter, so equal ids must mean the same
        // corner.
        const CtvHarrisPointMap expected = Detect(halved ? *half : static_cast<const CtvImage&>(*gray), 100);
        ASSERT_GT(expected.size(), 50u) << width;
        ASSERT_EQ(fine.size(), expected.size()) << width;
        const double scale = halved ? 2.0 : 1.0;
        for (const auto& [id, point] : expected) {
            ASSERT_TRUE(fine.contains(id)) << width;
            EXPECT_EQ(fine[id].x, point.x * scale) << width;
            EXPECT_EQ(fine[id].y, point.y * scale) << width;
        }
        EXPECT_EQ(counter, 100 + int32_t(expected.size()));
    }
}

TEST(CstStitchingComputationBasic, TooFewCoarsePointsAreReplacedByTheFineOnesScaledDown)
{
    StitchingEngine engine;
    const auto gray = FaintSquares(1024, 768, 4, 100);  // size level 2: coarse points at half size
    const std::unique_ptr<CtvImage> reduced(gray->Resize(512, 384));
    const size_t coarseFound = Detect(*reduced, 0).size();
    // These two checks guard the premise: with none, or with 200 or more, the test would no longer
    // reach the replacement of a short coarse list.
    ASSERT_GT(coarseFound, 0u);
    ASSERT_LT(coarseFound, 200u);

    CtvPointMap coarse, fine;
    // The first counter numbers coarse points and the second, when given, the fine ones. Discarded
    // coarse points must not use up ids, so the first stays at 1000, and the replacements share
    // the ids of the fine points they were scaled from.
    int32_t counter = 1000, second = 5000;
    ASSERT_TRUE(engine.ExtractShotPoints(*gray, 1, 2, coarse, fine, &counter, &second));
    EXPECT_EQ(engine.AdvancedAmount(), 3);
    ASSERT_FALSE(fine.empty());
    EXPECT_EQ(counter, 1000);  // the coarse points were not kept
    EXPECT_EQ(second, 5000 + int32_t(fine.size()));
    ASSERT_EQ(coarse.size(), fine.size());
    for (const auto& [id, position] : fine) {
        ASSERT_TRUE(coarse.contains(id));
        EXPECT_DOUBLE_EQ(coarse[id].x, position.x / 2);
        EXPECT_DOUBLE_EQ(coarse[id].y, position.y / 2);
    }

    // A size level of 0 is refused; levels start at 1.
    CtvPointMap untouched{{1, CtvVect2<double>(1, 1)}};
    EXPECT_FALSE(engine.ExtractShotPoints(*gray, 1, 0, untouched, fine, nullptr, nullptr));
}

TEST(CstStitchingComputationBasic, EnoughCoarsePointsAreKeptAndTheirIdsComeFirst)
{
    StitchingEngine engine;
    const auto gray = Squares(640, 480, 400, 40, 11);
    CtvPointMap coarse, fine;
    int32_t counter = 0;
    ASSERT_TRUE(engine.ExtractShotPoints(*gray, 1, 1, coarse, fine, &counter, nullptr));
    ASSERT_GE(coarse.size(), 200u);
    ASSERT_FALSE(fine.empty());
    // With no second counter both searches draw from the first, so the fine ids follow the coarse
    // ones without a gap.
    EXPECT_EQ(coarse.rbegin()->first + 1, fine.begin()->first);
    EXPECT_EQ(counter, fine.rbegin()->first + 1);
}

// A stand-in for the automatic role: another virtual derivation of the computation.
class AutomaticRole : public virtual CstStitchingComputationBasic {};

// Both roles derive virtually from the computation, so the object holds it once, and the two fakes
// supply the image and progress functions that it calls through its interfaces.
class BothRoles : public CstStitchingComputationManual,
                  public AutomaticRole,
                  public FakeImageLender,
                  public FakeProgress {};

TEST(CstStitchingComputationManual, BothRolesShareOneComputationWarpersAndInterfaces)
{
    BothRoles both;
    CstStitchingComputationBasic* viaManual = static_cast<CstStitchingComputationManual*>(&both);
    CstStitchingComputationBasic* viaAutomatic = static_cast<AutomaticRole*>(&both);
    // With ordinary inheritance each role would carry its own copy and the addresses would differ.
    EXPECT_EQ(viaManual, viaAutomatic);

    // Each side takes a different path through the renderers to the same base, so equal addresses
    // mean one shared warper rather than one per renderer.
    EXPECT_EQ(static_cast<CstWarperPlane*>(static_cast<CstRendererPlane*>(viaManual)),
        static_cast<CstWarperPlane*>(static_cast<CstRendererCube*>(viaAutomatic)));
    EXPECT_EQ(static_cast<CstWarperSphere*>(static_cast<CstRendererSphere*>(viaManual)),
        static_cast<CstWarperSphere*>(static_cast<CstRendererCylinder*>(viaAutomatic)));

    // The fake's own interface is the reference address; every path through the computation must
    // end at it, or calls could reach a different subobject.
    CtvComputationProgress_Itf* progress = static_cast<FakeProgress*>(&both);
    EXPECT_EQ(progress, static_cast<CtvComputationProgress_Itf*>(static_cast<CtvImageAlgoMCM*>(viaManual)));
    EXPECT_EQ(progress,
        static_cast<CtvComputationProgress_Itf*>(static_cast<CtvImageFilterer<CtvRGBA16>*>(viaAutomatic)));
    EXPECT_EQ(progress, static_cast<CtvComputationProgress_Itf*>(static_cast<CtvMatchQualityComputer*>(viaManual)));
    EXPECT_EQ(progress, static_cast<CtvComputationProgress_Itf*>(static_cast<CstWarperSphere*>(viaAutomatic)));
    CtvComputationImage_Itf* images = static_cast<FakeImageLender*>(&both);
    EXPECT_EQ(images, static_cast<CtvComputationImage_Itf*>(static_cast<CstWarperPlane*>(viaManual)));
    EXPECT_EQ(images, static_cast<CtvComputationImage_Itf*>(static_cast<CstWarperSphere*>(viaAutomatic)));

    // A role's question reaches the one implementation.
    static_cast<CtvImageAlgoMCM&>(*viaAutomatic).Continue();
    static_cast<CtvImageFilterer<CtvColor>&>(*viaManual).Advance(4);
    // The question went in through one role and the advance through the other, yet both are
    // counted in the same fake.
    EXPECT_EQ(both.ContinueCalls(), 1);
    EXPECT_EQ(both.AdvancedAmount(), 4);
}

}  // namespace
