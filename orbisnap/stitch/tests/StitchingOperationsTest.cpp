// Registration results and the test question, stitching from the cameras, the whole-mosaic stitch
// and unstitching, the rendering entry points, equalisation, and cancellation of the long
// operations, on the shared synthetic panorama where images are needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "numeric/Angles.h"
#include "numeric/CtvDisto1Camera.h"
#include "stitch/CstRenderingData.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "stitch/CtvMosaic.h"
#include "framework/CtvPyramid.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"
#include "stitch/StitchResultCodes.h"
#include "stitch/tests/support/StitchingEngine.h"

namespace {

using Gray = CtvImageT<CtvGrayT<unsigned char>>;
using stitch_test::PanoramaScene;
using stitch_test::StitchingEngine;

CtvMatrix33 StitchingOperationsYaw(double degrees)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(0, degrees * kRadiansPerDegree, 0);
    return r;
}

void StitchingOperationsAddShot(CtvMosaic& mosaic, int32_t id, int32_t group, double yaw = 0, int width = 100, int height = 100,
    double focal = 100)
{
    mosaic.AddShot(CtvVect2<double>(width, height), id, 0, group, nullptr, 1.0f, 1,
        CtvCameraParameters(width / 2, height / 2, focal, 0, StitchingOperationsYaw(yaw)));
}

// Overlap areas chosen by the test.
class StitchingOperationsFixedOverlaps : public StitchingEngine {
public:
    std::map<std::pair<int32_t, int32_t>, double> areas;

    double ComputeOverlapArea(const CtvMosaic&, int32_t shot, int32_t other) const override
    {
        const auto found = areas.find({shot, other});
        return found != areas.end() ? found->second : 0.0;
    }
};

// The links of a mosaic, to see that an operation changed none.
std::set<std::pair<int32_t, int32_t>> LinksOf(const CtvMosaic& mosaic)
{
    std::set<std::pair<int32_t, int32_t>> links;
    for (auto a = mosaic.Begin(); a != mosaic.End(); ++a)
        for (auto b = mosaic.Begin(); b != mosaic.End(); ++b)
            if (mosaic.AreShotsLinked(a->first, b->first))
                links.insert({a->first, b->first});
    return links;
}

// Views of a scene with their true cameras, not stitched, images lent and points extracted (the
// size level and pyramid depth given).
struct SceneMosaic {
    StitchingEngine engine;
    CtvMosaic mosaic;
    CtvShotPointMaps seeds, points, synthetic, perShot;

    SceneMosaic(const PanoramaScene& scene, int levels, int cancelAt = 0) : engine(cancelAt)
    {
        scene.LendTo(engine);
        int32_t counter = 0;
        for (const PanoramaScene::Shot& shot : scene.Shots()) {
            mosaic.AddShot(CtvVect2<double>(shot.view.width, shot.view.height), shot.id, 0, 0, nullptr, 1.0f, levels,
                shot.view.Parameters());
            const Gray gray(*shot.image);
            engine.ExtractShotPoints(gray, shot.id, levels, seeds[shot.id], points[shot.id], &counter, nullptr);
        }
    }
    int StitchAll(int64_t* count = nullptr)
    {
        return engine.StitchAll(mosaic, seeds, points, synthetic, perShot, count);
    }
};

void ExpectNothingOnLoan(const StitchingEngine& engine)
{
    EXPECT_EQ(engine.OutstandingImages(), 0);
    EXPECT_EQ(engine.OutstandingMasks(), 0);
    EXPECT_EQ(engine.BadReleases(), 0);
}

// ---- Registration of a shot ----

TEST(AdjustShotFromMatches, TheFirstShotBecomesTheReferenceWithoutItsImage)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    StitchingOperationsAddShot(mosaic, 3, 0, 10, 101, 60);
    StitchingOperationsAddShot(mosaic, 5, 0);
    mosaic.GetShotCamera(3).centre = CtvVect3<double>(1, 2, 3);
    CtvShotPointMaps perShot;
    EXPECT_EQ(engine.AdjustShotFromMatches(mosaic, 3, false, true, {}, {}, perShot, nullptr, false),
        kStitchSucceeded);
    EXPECT_EQ(mosaic.GetShotGroup(3), 1);
    EXPECT_EQ(mosaic.GetShotCamera(3).centre.z, 0.0);
    EXPECT_EQ(mosaic.GetShotCamera(3).principalPoint.x, 50.0);
    EXPECT_EQ(mosaic.GetShotCamera(3).principalPoint.y, 30.0);
    EXPECT_EQ(engine.ImageRequests(), 0);
    EXPECT_EQ(engine.AdjustShotFromMatches(mosaic, 9, false, true, {}, {}, perShot, nullptr, false),
        kStitchFailed);
}

TEST(AdjustShotFromMatches, OverlapsDecideTheResultBeforeAnyImageIsLent)
{
    // Shots of 10,000 pixels; shot 1 is stitched. Registration needs 15% of the area (1,500).
    struct Case {
        std::map<std::pair<int32_t, int32_t>, double> areas;
        bool linked;
        int expected;
    };
    const Case cases[] = {
        {{}, false, kStitchNoOverlap},
        {{{{2, 1}, 1499.0}, {{2, 3}, 200.0}}, false, kStitchOverlapsTooSmall},
        {{{{2, 1}, 4000.0}}, true, kStitchAlreadyLinked},
    };
    for (const Case& c : cases) {
        StitchingOperationsFixedOverlaps engine;
        engine.areas = c.areas;
        CtvMosaic mosaic;
        StitchingOperationsAddShot(mosaic, 1, 1);
        StitchingOperationsAddShot(mosaic, 2, 0);
        StitchingOperationsAddShot(mosaic, 3, 0);
        if (c.linked)
            mosaic.LinkShots(2, 1);
        CtvShotPointMaps perShot;
        EXPECT_EQ(engine.AdjustShotFromMatches(mosaic, 2, false, true, {}, {}, perShot, nullptr, false), c.expected);
        EXPECT_EQ(engine.ImageRequests(), 0);
        EXPECT_TRUE(perShot.empty());
    }
}

TEST(AdjustShotFromMatches, ANeighbourWithoutImageFailsItsPairAndEveryLoanIsGivenBack)
{
    SceneMosaic scene(PanoramaScene::Standard(), 3);
    scene.mosaic.SetShotGroup(1, 1);
    // The test question links and records nothing.
    EXPECT_EQ(scene.engine.AdjustShotFromMatches(scene.mosaic, 2, true, false, scene.seeds[2], scene.points[2],
                  scene.perShot, nullptr, false),
        kStitchSucceeded);
    EXPECT_TRUE(LinksOf(scene.mosaic).empty());
    EXPECT_TRUE(scene.perShot.empty());
    EXPECT_EQ(scene.mosaic.GetShotGroup(2), 0);
    ExpectNothingOnLoan(scene.engine);

    scene.engine.SetShotImage(1, nullptr);
    scene.engine.SetShotImage(3, nullptr);
    EXPECT_EQ(scene.engine.AdjustShotFromMatches(scene.mosaic, 2, false, false, scene.seeds[2], scene.points[2],
                  scene.perShot, nullptr, false),
        kStitchFailed);
    EXPECT_TRUE(LinksOf(scene.mosaic).empty());
    ExpectNothingOnLoan(scene.engine);
}

TEST(AdjustShotFromMatches, RecordedMatchesPairWithThePointsOwnSubPixelPositions)
{
    // Matching starts from whole pixels; points 0.45 pixel past them must not be paired with
    // what the whole pixel matched, or every correspondence leans the same way.
    const PanoramaScene& views = PanoramaScene::Standard();
    SceneMosaic scene(views, 3);
    for (auto& [id, position] : scene.points[2])
        position = CtvVect2<double>(std::floor(position.x) + 0.45, std::floor(position.y) + 0.45);
    ASSERT_EQ(scene.engine.AdjustShotFromMatches(scene.mosaic, 2, false, false, scene.seeds[2], scene.points[2],
                  scene.perShot, nullptr, false),
        kStitchSucceeded);
    ASSERT_TRUE(scene.mosaic.AreShotsLinked(2, 1));

    // The mean offset from where the true cameras put each point in shot 1.
    double sumX = 0, sumY = 0;
    int count = 0;
    for (const auto& [id, recorded] : scene.perShot[1]) {
        const CtvVect2<double>& own = scene.points[2].at(id);
        double direction[3], x = 0, y = 0;
        views.ShotById(2).view.PixelToDirection(own.x, own.y, direction);
        ASSERT_TRUE(views.ShotById(1).view.DirectionToPixel(direction, x, y));
        sumX += recorded.x - x;
        sumY += recorded.y - y;
        ++count;
    }
    ASSERT_GT(count, 30);
    EXPECT_LT(std::fabs(sumX / count), 0.15);
    EXPECT_LT(std::fabs(sumY / count), 0.15);
    ExpectNothingOnLoan(scene.engine);
}

TEST(RegisterShotPair, AShotThatIsNotInTheMosaicFailsThePairChangingNothing)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    StitchingOperationsAddShot(mosaic, 1, 1);
    StitchingOperationsAddShot(mosaic, 2, 0, 20);
    Gray image(100, 100, true);
    CtvPyramid pyramid(&image, 1, false);
    const CtvPointMap points{{0, CtvVect2<double>(50, 50)}};
    const std::pair<int32_t, int32_t> pairs[] = {{1, 9}, {9, 1}, {9, 9}};
    for (const auto& [shot, other] : pairs) {
        CtvShotPointMaps perShot;
        EXPECT_FALSE(engine.RegisterShotPair(mosaic, shot, other, pyramid, pyramid, 0.5, 1, false, 200, points,
            points, perShot, false));
        EXPECT_FALSE(engine.RegisterShotPair(mosaic, shot, other, pyramid, pyramid, 0.5, 2, true, 80, points,
            points, perShot, false));
        EXPECT_TRUE(perShot.empty());
    }
    EXPECT_TRUE(LinksOf(mosaic).empty());
    EXPECT_EQ(mosaic.GetShotCount(), 2);
}

// ---- Stitching from the cameras ----

TEST(StitchShot, NeedsAStitchedShotAndAnOverlap)
{
    StitchingOperationsFixedOverlaps engine;
    CtvMosaic mosaic;
    StitchingOperationsAddShot(mosaic, 1, 0);
    StitchingOperationsAddShot(mosaic, 2, 0);
    CtvPointMap points{{5, CtvVect2<double>(1, 1)}};
    CtvShotPointMaps perShot;
    EXPECT_EQ(engine.StitchShot(mosaic, 2, points, perShot, nullptr), kStitchFailed);  // nothing stitched
    mosaic.SetShotGroup(1, 1);
    EXPECT_EQ(engine.StitchShot(mosaic, 7, points, perShot, nullptr), kStitchFailed);  // absent
    EXPECT_EQ(engine.StitchShot(mosaic, 2, points, perShot, nullptr), kStitchNoOverlap);
    engine.areas = {{{2, 1}, 999.0}};  // 10% of 10,000 is needed
    EXPECT_EQ(engine.StitchShot(mosaic, 2, points, perShot, nullptr), kStitchOverlapsTooSmall);
    EXPECT_EQ(points.size(), 1u);
    EXPECT_TRUE(perShot.empty());
    EXPECT_TRUE(LinksOf(mosaic).empty());
    EXPECT_EQ(mosaic.GetShotGroup(2), 0);
}

TEST(StitchShot, AGridOfCorrespondencesLinksEveryOverlappingShot)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    StitchingOperationsAddShot(mosaic, 1, 1, 0, 1000, 1000, 1000);
    StitchingOperationsAddShot(mosaic, 2, 0, -10, 1000, 1000, 1000);
    StitchingOperationsAddShot(mosaic, 3, 0, 80, 1000, 1000, 1000);  // overlaps neither
    CtvPointMap points;
    CtvShotPointMaps perShot;
    int32_t counter = 500;
    ASSERT_EQ(engine.StitchShot(mosaic, 2, points, perShot, &counter), kStitchSucceeded);
    EXPECT_EQ(counter, 500 + 441);
    EXPECT_TRUE(mosaic.AreShotsLinked(2, 1));
    EXPECT_EQ(mosaic.GetShotGroup(2), 1);
    EXPECT_FALSE(mosaic.HasLinkedNeighbour(3));

    // 21 x 21 points, x slowest: 1000/42 + i 1000/21, each term truncated. Only the points that
    // shot 1 sees remain, and those are exactly the ones recorded for it.
    ASSERT_FALSE(points.empty());
    EXPECT_LT(points.size(), 441u);
    EXPECT_EQ(points.size(), perShot[1].size());
    std::set<double> columns;
    for (const auto& [id, p] : points) {
        ASSERT_GE(id, 500);
        ASSERT_LT(id, 941);
        const int i = (id - 500) / 21, j = (id - 500) % 21;
        EXPECT_EQ(p.x, 23 + i * 1000 / 21);
        EXPECT_EQ(p.y, 23 + j * 1000 / 21);
        EXPECT_TRUE(perShot[1].contains(id));
        columns.insert(p.x);
    }
    const bool firstColumns = columns.contains(23) && columns.contains(70) && columns.contains(118);
    EXPECT_TRUE(firstColumns);
    EXPECT_FALSE(columns.contains(975));  // the last column is beyond shot 1's border
    for (const auto& [id, q] : perShot[1]) {
        EXPECT_GE(q.x, 0);
        EXPECT_LT(q.x, 1000);
    }

    // Linked with every overlapping shot already: nothing new, the grid emptied.
    ASSERT_EQ(engine.StitchShot(mosaic, 2, points, perShot, &counter), kStitchSucceeded);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(LinksOf(mosaic), (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}}));
}

// Through a distorting lens the grid's correspondences are where the cameras, distortion and all,
// see each point: a pair of them is one direction seen by both. Through the cameras' homography,
// which knows nothing of the distortion, they lay up to 25 pixels off at the far edges of two wide
// views, and the adjustment followed them to a lens 6% long.
TEST(StitchShot, ThroughADistortingLensTheGridLiesWhereTheCamerasSeeIt)
{
    for (const double k : {0.12, -0.05}) {
        StitchingEngine engine;
        CtvMosaic mosaic;
        mosaic.AddShot(CtvVect2<double>(800, 600), 1, 0, 1, nullptr, 1.0f, 1,
            CtvCameraParameters(400, 300, 336, k, StitchingOperationsYaw(0)));
        mosaic.AddShot(CtvVect2<double>(800, 600), 2, 0, 0, nullptr, 1.0f, 1,
            CtvCameraParameters(400, 300, 336, k, StitchingOperationsYaw(60)));
        CtvPointMap points;
        CtvShotPointMaps perShot;
        ASSERT_EQ(engine.StitchShot(mosaic, 2, points, perShot, nullptr), kStitchSucceeded) << k;
        ASSERT_GT(perShot[1].size(), 20u) << k;
        const CtvDisto1Camera own = mosaic.GetShotCamera(2).GetDisto1Camera();
        const CtvDisto1Camera other = mosaic.GetShotCamera(1).GetDisto1Camera();
        double worst = 0;
        for (const auto& [id, q] : perShot[1]) {
            const CtvVect3<double> a = CtvDisto1Camera::UnprojectToWorld(own, points.at(id));
            const CtvVect3<double> b = CtvDisto1Camera::UnprojectToWorld(other, q);
            const CtvVect3<double> d = a - b;
            worst = std::max(worst, 336 * std::sqrt(d.Dot(d)));
            EXPECT_GE(q.x, 0);
            EXPECT_LT(q.x, 800);
        }
        // The positions are kept as single floats: a few thousandths of a pixel.
        EXPECT_LT(worst, 0.01) << k;
    }
}

// ---- Unstitching and counting ----

TEST(Unstitch, TheRestOfTheGroupFallsApartIntoItsConnectedParts)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    for (int32_t id : {2, 4, 6, 8})
        StitchingOperationsAddShot(mosaic, id, id == 8 ? 3 : 5);
    mosaic.LinkShots(2, 4);
    mosaic.LinkShots(4, 6);
    EXPECT_EQ(engine.CountLinkedPairs(mosaic), 4);

    EXPECT_FALSE(engine.Unstitch(mosaic, 9));
    ASSERT_TRUE(engine.Unstitch(mosaic, 4));
    EXPECT_EQ(mosaic.GetShotGroup(2), 5);  // the part of the smallest id keeps the number
    EXPECT_EQ(mosaic.GetShotGroup(6), 6);  // one more than the largest group in use
    EXPECT_EQ(mosaic.GetShotGroup(4), 0);
    EXPECT_EQ(mosaic.GetShotGroup(8), 3);
    EXPECT_FALSE(mosaic.HasLinkedNeighbour(4));
    EXPECT_EQ(engine.CountLinkedPairs(mosaic), 0);
    EXPECT_FALSE(engine.Unstitch(mosaic, 4));  // not stitched any more
}

// ---- The whole mosaic ----

TEST(StitchAll, CountingMeasuresTheUnlinkedOverlappingPairsAndChangesNothing)
{
    SceneMosaic scene(PanoramaScene::Small(), 2);
    scene.mosaic.SetShotGroup(1, 1);
    scene.mosaic.SetShotGroup(2, 1);
    scene.mosaic.LinkShots(1, 2);
    int64_t count = 5;
    ASSERT_EQ(scene.StitchAll(&count), kStitchSucceeded);
    // Twelve neighbours around the turn overlap by half; one pair is linked already.
    EXPECT_EQ(count, 5 + 2 * 11);
    EXPECT_EQ(LinksOf(scene.mosaic).size(), 2u);
    EXPECT_EQ(scene.mosaic.GetShotGroup(3), 0);
}

TEST(StitchAll, NothingStitchedMakesTheSmallestIdTheReference)
{
    StitchingEngine engine;
    CtvMosaic mosaic;
    StitchingOperationsAddShot(mosaic, 4, 0, 0, 101, 60);
    CtvShotPointMaps none, synthetic, perShot;
    ASSERT_EQ(engine.StitchAll(mosaic, none, none, synthetic, perShot, nullptr), kStitchSucceeded);
    EXPECT_EQ(mosaic.GetShotGroup(4), 1);
    EXPECT_EQ(mosaic.GetShotCamera(4).principalPoint.x, 50.0);

    // A shot that overlaps nothing can never be placed: the stitch ends instead of trying forever.
    StitchingOperationsAddShot(mosaic, 9, 0, 180, 101, 60);
    EXPECT_EQ(engine.StitchAll(mosaic, none, none, synthetic, perShot, nullptr), kStitchFailed);
    EXPECT_EQ(mosaic.GetShotGroup(9), 0);
}

TEST(StitchAll, CancelledAtAnyPointKeepsWhatWasLinkedAndNoLoan)
{
    SceneMosaic whole(PanoramaScene::Small(), 2);
    ASSERT_EQ(whole.StitchAll(), kStitchSucceeded);
    const int calls = whole.engine.ContinueCalls();
    ASSERT_GT(calls, 2);
    for (int at : {1, calls / 2, calls}) {
        SceneMosaic scene(PanoramaScene::Small(), 2, at);
        EXPECT_EQ(scene.StitchAll(), kStitchCancelled) << at;
        ExpectNothingOnLoan(scene.engine);
        // Every link made is kept, and every linked shot is in a group.
        for (const auto& [a, b] : LinksOf(scene.mosaic)) {
            EXPECT_TRUE(scene.mosaic.AreShotsLinked(b, a));
            EXPECT_GT(scene.mosaic.GetShotGroup(a), 0);
        }
        if (at == calls) {
            EXPECT_EQ(LinksOf(scene.mosaic), LinksOf(whole.mosaic));
        }
    }
    // With registrations ahead on several threads, the first question comes while they run: the
    // pairs under way end, no other starts, and every image goes back.
    SceneMosaic ahead(PanoramaScene::Small(), 2, 1);
    ahead.engine.SetRegistrationThreadCount(4);
    EXPECT_EQ(ahead.StitchAll(), kStitchCancelled);
    ExpectNothingOnLoan(ahead.engine);
    for (const auto& [a, b] : LinksOf(ahead.mosaic))
        EXPECT_GT(ahead.mosaic.GetShotGroup(a), 0);
}

// ---- Rendering, sharpening and equalisation ----

class RenderingEntries : public testing::Test {
protected:
    RenderingEntries() : scene(PanoramaScene::Small())
    {
        scene.FillMosaic(mosaic);
        scene.LendTo(engine);
    }

    static void Configure(CstRenderingData& settings, int renderType, int width, int height)
    {
        settings.renderType = renderType;
        settings.width = width;
        settings.height = height;
        settings.alignmentOff = 1;
        settings.outputCamera.focal = 100;
        settings.outputCamera.principalPoint = CtvVect2<double>(width / 2, height / 2);
        settings.AllocateOutput(true);
    }
    static bool SameBytes(const CtvImage& a, const CtvImage& b)
    {
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
            std::memcmp(a.GetBits(), b.GetBits(), size_t(a.GetRowBytes()) * a.GetHeight()) == 0;
    }

    const PanoramaScene& scene;
    CtvMosaic mosaic;
    StitchingEngine engine;
};

TEST_F(RenderingEntries, TileSidesAreRoundedToTwentyPixels)
{
    CstRenderingData settings;
    settings.renderType = 4;
    settings.width = 30;
    settings.height = 30;
    int64_t counter = 0;
    struct Case {
        int32_t asked, used;
    };
    const Case cases[] = {{512, 520}, {0, 20}, {510, 500}, {511, 520}, {-7, 20}};
    for (const Case& c : cases) {
        ASSERT_TRUE(engine.RenderTiled(mosaic, settings, c.asked, c.asked, &counter, false));
        EXPECT_EQ(settings.tileWidth, c.used) << c.asked;
        EXPECT_EQ(settings.tileHeight, c.used) << c.asked;
        EXPECT_TRUE(settings.tileEnabled);
    }
    settings.renderType = 7;
    EXPECT_FALSE(engine.RenderTiled(mosaic, settings, 512, 512, &counter, false));
    EXPECT_FALSE(engine.Render(mosaic, settings, &counter));
    int32_t width = 0, height = 0;
    EXPECT_FALSE(engine.GetFullResolutionSize(mosaic, settings, width, height));
}

TEST_F(RenderingEntries, CountingSamplesSomeTilesAndScalesTheirSumToAll)
{
    // The count of each tile alone, to add up the ones the sampling takes.
    auto tileCount = [&](CstRenderingData settings, int32_t x, int32_t y) {
        settings.tileEnabled = true;
        settings.tileX = x;
        settings.tileY = y;
        settings.tileWidth = settings.tileHeight = 520;
        int64_t count = 0;
        EXPECT_TRUE(engine.Render(mosaic, settings, &count));
        return count;
    };
    struct Case {
        int32_t width, height;
        int step;  // every (step + 1)-th tile is counted
    };
    const Case cases[] = {{3000, 1000, 0}, {5200, 2600, 4}, {0, 1000, 0}};
    for (const Case& c : cases) {
        CstRenderingData settings;
        settings.renderType = 4;
        settings.width = c.width;
        settings.height = c.height;
        settings.outputCamera.focal = 1000;
        int64_t sum = 0, sampled = 0, tiles = 0;
        for (int32_t x = 0; x < c.width; x += 520)
            for (int32_t y = 0; y < c.height; y += 520, ++tiles)
                if (tiles % (c.step + 1) == 0) {
                    sum += tileCount(settings, x, y);
                    ++sampled;
                }
        int64_t counter = 0;
        ASSERT_TRUE(engine.RenderTiled(mosaic, settings, 520, 520, &counter, true)) << c.width;
        EXPECT_EQ(counter, sampled > 0 ? sum * tiles / sampled : 0) << c.width;  // no sharpening here
        if (c.width == 3000) {  // 6 x 2 tiles, all counted
            EXPECT_EQ(tiles, 12);
            EXPECT_GT(counter, 0);
        }
        if (c.width == 5200) {
            EXPECT_EQ(sampled, 10);
        }
    }
}

TEST_F(RenderingEntries, ASphereRenderedInTilesEqualsOneWholeRender)
{
    CstRenderingData whole, tiled;
    Configure(whole, 4, 300, 150);
    Configure(tiled, 4, 300, 150);
    whole.sharpenLevel = tiled.sharpenLevel = 1;
    ASSERT_TRUE(engine.Render(mosaic, whole, nullptr));
    ASSERT_TRUE(engine.RenderTiled(mosaic, tiled, 100, 60, nullptr, false));
    EXPECT_TRUE(SameBytes(*whole.output, *tiled.output));
    ExpectNothingOnLoan(engine);
}

TEST_F(RenderingEntries, ACropOffTheCellGridRenderedInTilesEqualsOneWholeRender)
{
    // The tiles start at the crop's corner rounded down to whole cells, as the warpers start it:
    // with 7 rows and 13 columns above and left of the crop inside the first tiles, the last
    // tiles must still reach the crop's last rows and columns.
    CstRenderingData whole, tiled;
    for (CstRenderingData* settings : {&whole, &tiled}) {
        Configure(*settings, 4, 300, 150);
        settings->cropEnabled = true;
        settings->cropX = 13;
        settings->cropY = 27;
        settings->cropWidth = 200;
        settings->cropHeight = 60;
        settings->AllocateOutput(false);
    }
    ASSERT_TRUE(engine.Render(mosaic, whole, nullptr));
    ASSERT_TRUE(engine.RenderTiled(mosaic, tiled, 100, 20, nullptr, false));
    // The rows the tiles used to leave out hold some of the picture.
    const auto& output = static_cast<const CtvImageT<CtvColor>&>(*whole.output);
    bool lit = false;
    for (int y = 53; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            lit = lit || output.Row(y)[x].g != 0;
    EXPECT_TRUE(lit);
    EXPECT_TRUE(SameBytes(*whole.output, *tiled.output));
}

TEST_F(RenderingEntries, ARenderInBandsHandsOnTheTiledRenderSharpened)
{
    // Bands of rows rendered into one band-sized image, sharpened with the rows kept from the
    // band before, handed on in groups: the rows of RenderTiled with its sharpening, whatever the
    // geometry, crop, sharpening level, tile height and group size. A wide output makes
    // sharpening bands of 100 rows (of 200,000 pixels), taller than some render bands.
    // A crop may reach past the panorama, where nothing is rendered: black in every band.
    struct Case {
        int renderType, width, height;
        int cropX, cropY, cropWidth, cropHeight;  // no crop when 0 wide
        int sharpenLevel, tileHeight, rowsAtOnce;
    };
    const Case cases[] = {
        {4, 2000, 1000, 0, 407, 2000, 187, 1, 60, 32},
        {4, 2000, 1000, 0, 407, 2000, 187, 3, 200, 7},
        {2, 2000, 250, 0, 0, 0, 0, 2, 40, 32},
        {1, 600, 400, 0, 0, 0, 0, 0, 100, 32},
        {2, 600, 100, 50, 0, 600, 150, 1, 40, 32},
    };
    for (const Case& c : cases) {
        CstRenderingData tiled, banded;
        for (CstRenderingData* settings : {&tiled, &banded}) {
            Configure(*settings, c.renderType, c.width, c.height);
            settings->sharpenLevel = c.sharpenLevel;
            if (c.cropWidth > 0) {
                settings->cropEnabled = true;
                settings->cropX = c.cropX;
                settings->cropY = c.cropY;
                settings->cropWidth = c.cropWidth;
                settings->cropHeight = c.cropHeight;
            }
            settings->AllocateOutput(false);
        }
        ASSERT_TRUE(engine.RenderTiled(mosaic, tiled, 500, c.tileHeight, nullptr, false));
        const auto& expected = static_cast<const CtvImageT<CtvColor>&>(*tiled.output);
        CtvImage* const output = banded.output;
        int32_t next = 0;
        bool groupsWhole = true, rowsSame = true;
        ASSERT_TRUE(engine.RenderTiledInBands(mosaic, banded, 500, c.tileHeight, c.rowsAtOnce,
            [&](const CtvImage& rows, int32_t count) {
                groupsWhole = groupsWhole && (count % c.rowsAtOnce == 0 || next + count == expected.GetHeight());
                const auto& typed = static_cast<const CtvImageT<CtvColor>&>(rows);
                for (int32_t r = 0; r < count && next + r < expected.GetHeight(); ++r)
                    rowsSame = rowsSame && std::memcmp(typed.Row(r), expected.Row(next + r),
                                               sizeof(CtvColor) * size_t(expected.GetWidth())) == 0;
                next += count;
                return true;
            }))
            << c.renderType << " " << c.tileHeight;
        EXPECT_EQ(next, expected.GetHeight()) << c.renderType << " " << c.tileHeight;
        EXPECT_TRUE(groupsWhole) << c.renderType << " " << c.tileHeight;
        EXPECT_TRUE(rowsSame) << c.renderType << " " << c.tileHeight;
        // The record's output and crop are as they were.
        EXPECT_EQ(banded.output, output);
        EXPECT_EQ(banded.cropEnabled, c.cropWidth > 0);
        EXPECT_EQ(banded.cropY, c.cropY);
        ExpectNothingOnLoan(engine);
    }
}

TEST_F(RenderingEntries, ARenderInBandsStopsWhenTheRowsAreRefusedOrItCannotBand)
{
    CstRenderingData settings;
    Configure(settings, 4, 300, 150);
    settings.sharpenLevel = 1;
    int calls = 0;
    const auto refuse = [&](const CtvImage&, int32_t) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(engine.RenderTiledInBands(mosaic, settings, 100, 60, 32, refuse));
    EXPECT_EQ(calls, 1);
    const auto accept = [](const CtvImage&, int32_t) { return true; };
    struct Case {
        int renderType, orientation, channels, rowsAtOnce;
    };
    const Case refused[] = {{3, 0, 3, 32}, {7, 0, 3, 32}, {4, 2, 3, 32}, {4, 0, 1, 32}, {4, 0, 3, 0}};
    for (const Case& c : refused) {
        CstRenderingData odd;
        Configure(odd, c.renderType, 300, 150);
        odd.orientation = c.orientation;
        odd.channels = c.channels;
        EXPECT_FALSE(engine.RenderTiledInBands(mosaic, odd, 100, 60, c.rowsAtOnce, accept)) << c.renderType;
    }
    ExpectNothingOnLoan(engine);
}

TEST_F(RenderingEntries, TilesNoShotReachesAreWrittenBlackWithTheSameQuestions)
{
    // Tiles of a sphere that no shot may reach are written black without the warp: the same bytes
    // and the same questions whether to go on as when the warp writes them (as it does for an
    // output with a mask), over an output that held something.
    std::unique_ptr<CtvImage> outputs[2];
    int questions[2] = {0, 0};
    for (const bool withMask : {true, false}) {
        StitchingEngine counting;
        scene.LendTo(counting);
        CstRenderingData settings;
        Configure(settings, 4, 400, 200);
        settings.AllocateOutput(withMask);
        std::memset(settings.output->GetBits(), 77, settings.output->GetRowBytes() * settings.output->GetHeight());
        ASSERT_TRUE(counting.RenderTiled(mosaic, settings, 100, 60, nullptr, false));
        questions[withMask] = counting.ContinueCalls();
        outputs[withMask].reset(settings.output->GetSubImage(0, 0, 400, 200));
        ExpectNothingOnLoan(counting);
    }
    EXPECT_TRUE(SameBytes(*outputs[0], *outputs[1]));
    EXPECT_EQ(questions[0], questions[1]);
    // The top row of tiles is the sky, which no shot reaches: black, no longer 77.
    const auto& output = static_cast<const CtvImageT<CtvColor>&>(*outputs[0]);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x) {
            const CtvColor p = output.Row(y)[x];
            ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0) << x << ", " << y;
        }
}

TEST_F(RenderingEntries, SharpeningLevelsOutsideTheTableAreRefusedUntouched)
{
    CstRenderingData settings;
    Configure(settings, 4, 64, 32);
    auto* bytes = static_cast<unsigned char*>(settings.output->GetBits());
    for (size_t i = 0; i < size_t(settings.output->GetRowBytes()) * 32; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    const std::vector<unsigned char> before(bytes, bytes + settings.output->GetRowBytes() * 32);
    for (int level : {0, 4, -1}) {
        settings.sharpenLevel = level;
        EXPECT_EQ(engine.Sharpen(settings, nullptr), level == 0) << level;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), bytes)) << level;
    }
    settings.sharpenLevel = 2;
    int64_t counter = 0;
    EXPECT_TRUE(engine.Sharpen(settings, &counter));
    EXPECT_GT(counter, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), bytes));
}

TEST(EqualizeShot, TheAutomaticStepFollowsTheSmallestOverlap)
{
    struct Case {
        double area;
        CstOverlapMap overlaps;
        int32_t step;
    };
    const Case cases[] = {
        {1000000, {{2, 0.256}, {3, 0.9}}, 3},  // 256,000 pixels: the square root of 10
        {1000000, {{2, 2.0}}, 6},  // the area itself is smaller
        {1000, {{2, 0.5}}, 1},  // at least 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(CstStitchingComputationBasic::AutomaticEqualizationStep(c.area, c.overlaps), c.step) << c.area;
}

TEST_F(RenderingEntries, EqualisationKeepsTheTablesOfEveryComparedNeighbour)
{
    ASSERT_TRUE(engine.EqualizeShot(mosaic, 2, -1, 0, 0));
    const CtvIntTableMap* tables = mosaic.GetShotEqualization(2);
    ASSERT_NE(tables, nullptr);
    std::set<int32_t> neighbours;
    for (const auto& entry : *tables)
        neighbours.insert(entry.first);
    EXPECT_EQ(neighbours, (std::set<int32_t>{1, 3}));
    ExpectNothingOnLoan(engine);

    // Neighbours whose comparison fails (here, images of another size) leave an empty map.
    const std::unique_ptr<CtvImageT<CtvColor>> small(new CtvImageT<CtvColor>(16, 16, true));
    engine.SetShotImage(1, small.get());
    engine.SetShotImage(3, small.get());
    ASSERT_TRUE(engine.EqualizeShot(mosaic, 2, -1, 0, 0));
    ASSERT_NE(mosaic.GetShotEqualization(2), nullptr);
    EXPECT_EQ(mosaic.GetShotEqualization(2)->size(), 0u);

    // No image of its own, absent, or bad steps: false and nothing replaced.
    engine.SetShotImage(2, nullptr);
    EXPECT_FALSE(engine.EqualizeShot(mosaic, 2, -1, 0, 0));
    EXPECT_FALSE(engine.EqualizeShot(mosaic, 99, -1, 0, 0));
    EXPECT_FALSE(engine.EqualizeShot(mosaic, 3, 0, 0, 0));
    ExpectNothingOnLoan(engine);
}

// The comparisons made ahead, side by side, give every shot the tables it would have made itself,
// with the same questions whether to go on; a cancel at any of them ends where it would have.
TEST_F(RenderingEntries, ExposureComparisonsMadeAheadEqualiseAsEachShotAlone)
{
    const std::vector<int32_t> shots{1, 2, 3};
    auto equalise = [&](int cancelAt, bool ahead, std::vector<bool>& results) {
        StitchingEngine each(cancelAt);
        each.CstWarperSphere::SetThreadCount(4);  // the comparisons ahead run side by side
        scene.LendTo(each);
        CtvMosaic own;
        scene.FillMosaic(own);
        if (ahead)
            each.CompareExposuresAhead(own, shots, -1, 0, 0);
        ExpectNothingOnLoan(each);
        results.clear();
        for (const int32_t shot : shots)
            results.push_back(each.EqualizeShot(own, shot, -1, 0, 0));
        each.DropExposureComparisons();
        // Every table, value by value, with its segment.
        std::vector<double> tables;
        for (const int32_t shot : shots) {
            const CtvIntTableMap* map = own.GetShotEqualization(shot);
            if (!map)
                continue;
            for (const auto& [other, table] : *map) {
                tables.insert(tables.end(), {double(shot), double(other), table->segmentLength, table->startX,
                    table->startY, table->directionX, table->directionY});
                for (unsigned k = 0; k < table->count; ++k)
                    tables.push_back(table->values[k]);
            }
        }
        return std::make_pair(tables, each.ContinueCalls());
    };
    std::vector<bool> alone, withAhead;
    const auto whole = equalise(0, false, alone);
    EXPECT_FALSE(whole.first.empty());
    EXPECT_EQ(equalise(0, true, withAhead), whole);
    EXPECT_EQ(withAhead, alone);
    for (const int cancelAt : {1, whole.second / 2, whole.second}) {
        const auto stopped = equalise(cancelAt, false, alone);
        EXPECT_EQ(equalise(cancelAt, true, withAhead), stopped) << cancelAt;
        EXPECT_EQ(withAhead, alone) << cancelAt;
    }
}

TEST_F(RenderingEntries, ATiledRenderStoppedAtOnceLeavesEveryByteOfItsOutputs)
{
    // The tiled render faults its outputs' pages in before the first tile: that must change none
    // of their bytes, with a mask and without one.
    for (const bool withMask : {true, false}) {
        StitchingEngine cancelling(1);
        scene.LendTo(cancelling);
        CstRenderingData settings;
        Configure(settings, 4, 200, 100);
        settings.AllocateOutput(withMask);
        std::vector<std::pair<unsigned char*, size_t>> images = {{static_cast<unsigned char*>(
            settings.output->GetBits()), settings.output->GetRowBytes() * settings.output->GetHeight()}};
        if (settings.mask)
            images.emplace_back(static_cast<unsigned char*>(settings.mask->GetBits()),
                settings.mask->GetRowBytes() * settings.mask->GetHeight());
        for (const auto& [bytes, size] : images)
            std::memset(bytes, 77, size);
        EXPECT_FALSE(cancelling.RenderTiled(mosaic, settings, 100, 60, nullptr, false));
        for (const auto& [bytes, size] : images)
            EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 77; })) << withMask;
        ExpectNothingOnLoan(cancelling);
    }
}

TEST_F(RenderingEntries, CancelledRenderingAndEqualisationStopAndGiveEveryLoanBack)
{
    CstRenderingData probe;
    Configure(probe, 4, 200, 100);
    StitchingEngine counting;
    scene.LendTo(counting);
    ASSERT_TRUE(counting.RenderTiled(mosaic, probe, 100, 60, nullptr, false));
    const int renderCalls = counting.ContinueCalls();
    ASSERT_TRUE(counting.EqualizeShot(mosaic, 2, -1, 0, 0));
    const int equalizeCalls = counting.ContinueCalls() - renderCalls;
    ASSERT_GT(renderCalls, 0);
    ASSERT_GT(equalizeCalls, 0);
    const CtvIntTableMap* tables = mosaic.GetShotEqualization(2);
    ASSERT_NE(tables, nullptr);

    for (int at : {1, renderCalls / 2 + 1, renderCalls}) {
        StitchingEngine cancelling(at);
        scene.LendTo(cancelling);
        CstRenderingData settings;
        Configure(settings, 4, 200, 100);
        EXPECT_FALSE(cancelling.RenderTiled(mosaic, settings, 100, 60, nullptr, false)) << at;
        ExpectNothingOnLoan(cancelling);
    }
    for (int at : {1, equalizeCalls / 2 + 1, equalizeCalls}) {
        StitchingEngine cancelling(at);
        scene.LendTo(cancelling);
        EXPECT_FALSE(cancelling.EqualizeShot(mosaic, 2, -1, 0, 0)) << at;
        EXPECT_EQ(mosaic.GetShotEqualization(2), tables) << "the old tables stay";
        EXPECT_EQ(tables->size(), 2u);
        ExpectNothingOnLoan(cancelling);
    }
}

}  // namespace

namespace {

TEST(CalibrateDistortion, FindsTheAngleOfTheLensTwoOverlappingShotsWereTakenWith)
{
    constexpr double kTheta = 0.5;
    constexpr int kWidth = 400, kHeight = 300;
    const CtvImageT<CtvColor>& texture = PanoramaScene::StandardTexture();
    StitchingEngine engine;
    CtvMosaic mosaic;
    std::unique_ptr<CtvImageT<CtvColor>> images[2];
    CtvPointMap coarse, points;
    for (int32_t id : {1, 2}) {
        stitch_test::ReferenceView view;
        view.yaw = (id - 1) * 15 * kRadiansPerDegree;
        view.width = kWidth;
        view.height = kHeight;
        view.ppx = kWidth / 2.0;
        view.ppy = kHeight / 2.0;
        images[id - 1] = stitch_test::CutThroughTheLens(texture, view, kTheta);
        engine.SetShotImage(id, images[id - 1].get());
        // The cameras of the pair as it looks once corrected at its angle: the correction fits the
        // tighter pair of edges, so its focal length is R / tan(theta) over that fit.
        const double halfDiagonal = std::hypot(kWidth, kHeight) / 2;
        const double edge = kHeight / 2.0 / halfDiagonal;
        const double fit = std::tan(std::asin(edge * std::sin(kTheta))) / std::tan(kTheta) / edge;
        view.focal = halfDiagonal / std::tan(kTheta) / fit;
        mosaic.AddShot(CtvVect2<double>(kWidth, kHeight), id, 0, 0, nullptr, 1.0f, 1, view.Parameters());
    }
    int32_t counter = 0;
    ASSERT_TRUE(engine.ExtractShotPoints(Gray(*images[0]), 1, 1, coarse, points, &counter, nullptr));

    const int64_t before = engine.AdvancedAmount();
    const double theta = engine.CalibrateDistortion(mosaic, 1, 2, points);
    EXPECT_NEAR(theta, kTheta, 0.05);
    // Every coarse angle from 0 to 1.5, then 0.01 apart over the 0.2 around the best.
    const int64_t scored = engine.AdvancedAmount() - before;
    EXPECT_GE(scored, 16 + 19) << theta;
    EXPECT_LE(scored, 16 + 21) << theta;
    ExpectNothingOnLoan(engine);
}

TEST(CalibrateDistortion, ScansSixteenAnglesCoarselyThenAboutTwentyFinely)
{
    SceneMosaic scene(PanoramaScene::Small(), 1);
    const int64_t before = scene.engine.AdvancedAmount();
    const double theta = scene.engine.CalibrateDistortion(scene.mosaic, 1, 2, scene.points[1]);
    const int64_t scored = scene.engine.AdvancedAmount() - before;
    EXPECT_GE(theta, 0.0);
    EXPECT_LT(theta, 1.57);
    EXPECT_GE(scored, 16 + 10);  // the fine pass is cut at 0 or 1.57
    EXPECT_LE(scored, 16 + 21);
    const int calls = scene.engine.ContinueCalls();
    ExpectNothingOnLoan(scene.engine);

    for (int at : {1, calls / 2, calls}) {
        SceneMosaic cancelled(PanoramaScene::Small(), 1, at);
        EXPECT_EQ(cancelled.engine.CalibrateDistortion(cancelled.mosaic, 1, 2, cancelled.points[1]), -1.0) << at;
        ExpectNothingOnLoan(cancelled.engine);
    }

    scene.engine.SetShotImage(2, nullptr);
    EXPECT_EQ(scene.engine.CalibrateDistortion(scene.mosaic, 1, 2, scene.points[1]), 0.0);
    EXPECT_EQ(scene.engine.CalibrateDistortion(scene.mosaic, 1, 99, scene.points[1]), 0.0);
    ExpectNothingOnLoan(scene.engine);
}

}  // namespace
