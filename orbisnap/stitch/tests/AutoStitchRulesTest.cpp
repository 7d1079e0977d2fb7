// The rules of the automatic stitch that need no image registration: level counts, input
// positions, which pairs are rated and how, and the geometry of the chain of linked shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "stitch/tests/support/AutoStitchingEngine.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "stitch/StitchResultCodes.h"
#include "framework/CtvPyramid.h"

using stitch_test::AutoStitchingEngine;

namespace {

constexpr double kAutoStitchRulesDegree = 3.141592653589793 / 180;
constexpr int kWidth = 512, kHeight = 384;
// A wide lens, so that shots 60 degrees apart overlap by about a quarter.
constexpr double kFocal = 300;

CtvMatrix33 Yaw(double degrees)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(0, degrees * kAutoStitchRulesDegree, 0);
    return r;
}

// Shots of the given ids at the given yaws (degrees), all stitched in group 1.
void AddShots(CtvMosaic& mosaic, const std::vector<std::pair<int, double>>& shots)
{
    for (const auto& [id, yaw] : shots)
        mosaic.AddShot(CtvVect2<double>(kWidth, kHeight), id, 0, 1, nullptr, 1.0f, 1,
            CtvCameraParameters(kWidth / 2.0, kHeight / 2.0, kFocal, 0, Yaw(yaw)));
}

void LinkChain(CtvMosaic& mosaic, const std::vector<int>& chain)
{
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        mosaic.LinkShots(chain[i], chain[i + 1]);
}

// A run's records for the given shots: a textured smoothed pyramid each (two levels) and a source
// pyramid of the shot's size.
CstAutoStitchDataMap MakeData(const std::vector<int>& shots)
{
    CstAutoStitchDataMap data;
    for (const int id : shots) {
        auto record = std::make_unique<CstAutoStitchData>();
        auto* gray = new CtvImageT<CtvGrayT<unsigned char>>(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                gray->Row(y)[x].value = static_cast<unsigned char>((x * 37 + y * 91 + x * y * id) % 251);
        record->smoothedPyramid = std::make_unique<CtvPyramid>(gray, 2, true);
        record->sourcePyramid =
            std::make_unique<CtvPyramid>(new CtvImageT<CtvGrayT<unsigned char>>(kWidth, kHeight), 1, true);
        data[id] = std::move(record);
    }
    return data;
}

std::set<CstShotPair> PairsOf(const CstPairProbabilityTable& table)
{
    std::set<CstShotPair> pairs;
    for (const auto& entry : table)
        pairs.insert(entry.second);
    return pairs;
}

std::set<CstShotPair> RatedPairs(const CstAutoStitchDataMap& data)
{
    std::set<CstShotPair> rated;
    for (const auto& [shot, record] : data)
        for (const auto& entry : record->hypotheses)
            rated.emplace(shot, entry.first);
    return rated;
}

}  // namespace

TEST(AutoStitch, LevelCountsFollowThePixelCountAtEveryBoundary)
{
    struct Case {
        int32_t width, height;
        int fine, levels;
    };
    const Case cases[] = {
        {0, 100, 5, 6}, {-3, 10, 5, 6}, {1, 240000, 1, 2}, {1, 240001, 2, 2}, {1, 480000, 2, 2},
        {1, 480001, 2, 3}, {1, 960000, 2, 3}, {1, 960001, 3, 3}, {1, 1920000, 3, 3}, {1, 1920001, 3, 4},
        {1, 3840000, 3, 4}, {1, 3840001, 4, 4}, {1, 7680000, 4, 4}, {1, 7680001, 4, 5}, {1, 15360000, 4, 5},
        {1, 15360001, 5, 5}, {1, 30720000, 5, 5}, {1, 30720001, 5, 6}, {512, 384, 1, 2}, {1024, 768, 2, 3},
        {65536, 65537, 5, 6},  // the 32-bit product would wrap to 65536
    };
    for (const Case& c : cases) {
        int fine = 0, levels = 0;
        CstStitchingComputationAuto::ComputeAutoLevelCounts(c.width, c.height, fine, levels);
        EXPECT_EQ(fine, c.fine) << c.width << " x " << c.height;
        EXPECT_EQ(levels, c.levels) << c.width << " x " << c.height;
    }
}

TEST(AutoStitch, InputIndexCountsShotsInIdOrder)
{
    AutoStitchingEngine engine;
    const CstInputShotMap input{{3, 0}, {7, 0}, {12, 90}};
    engine.inputShots = &input;
    EXPECT_EQ(engine.GetInputIndex(3), 0);
    EXPECT_EQ(engine.GetInputIndex(12), 2);
    EXPECT_EQ(engine.GetInputIndex(5), 3);  // absent: the input count
}

TEST(AutoStitch, ALoopRatesOnlyNeighboursByIdAndEntersTheOtherPairsAsZero)
{
    struct Case {
        bool closeLoop;
        CstShotPairList allowed;
        std::set<CstShotPair> entered, rated;
    };
    const Case cases[] = {
        {true, {}, {{1, 2}, {2, 3}, {3, 1}, {1, 3}}, {{1, 2}, {2, 3}, {3, 1}}},
        {false, {}, {{1, 2}, {1, 3}, {2, 3}}, {{1, 2}, {1, 3}, {2, 3}}},
        // (2, 1) does not allow (1, 2); unknown ids are ignored.
        {false, {{2, 1}, {1, 3}, {8, 9}}, {{1, 2}, {1, 3}, {2, 3}}, {{1, 3}}},
    };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}};
        engine.inputShots = &input;
        CstAutoStitchDataMap data = MakeData({1, 2, 3});
        CstPairProbabilityTable table;
        double focal = 300, k = 0;
        ASSERT_EQ(engine.ComputePairProbabilities(table, data, c.allowed, &focal, &k, 1, c.closeLoop),
            kStitchSucceeded);
        EXPECT_EQ(PairsOf(table), c.entered) << c.closeLoop;
        EXPECT_EQ(table.size(), c.entered.size()) << "one entry per pair";
        EXPECT_EQ(RatedPairs(data), c.rated) << c.closeLoop;
        for (const auto& entry : table)
            EXPECT_EQ(entry.first, 0.0) << "no corners: nothing rates above 0";
    }
}

TEST(AutoStitch, PairsOfEqualProbabilityComeOutInReverseOrderOfEntry)
{
    CstPairProbabilityTable table;
    table.emplace(0.0, CstShotPair(1, 2));
    table.emplace(0.0, CstShotPair(1, 3));
    table.emplace(0.5, CstShotPair(2, 3));
    std::vector<CstShotPair> walked;
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        walked.push_back(it->second);
    EXPECT_EQ(walked, (std::vector<CstShotPair>{{2, 3}, {1, 3}, {1, 2}}));
}

TEST(AutoStitch, CornerPairsMustAgreeInOpeningAndInDirectionForTheTurnBetweenShots)
{
    // Both shots' corners sit at the same place, so a pair that passes the tests gives the
    // identity, which carries every mask point onto a mark.
    struct Case {
        int angleA, angleB;
        double openingB, directionB;  // the first corner: opening 1.0, direction 0.5
        bool accepted;
    };
    const Case cases[] = {
        {0, 0, 1.0, 1.3, true},
        {0, 0, 1.0, 1.5, false},  // d = 1.0
        {0, 0, 1.4, 0.5, false},  // openings 0.4 apart
        {0, 90, 1.0, 0.6, true},  // d - pi/2 is negative: one-sided bound
        {0, 90, 1.0, 3.0, false},  // d - pi/2 = 0.93
        {90, -90, 1.0, 0.5 + 3.14159 + 0.8, true},  // 180 apart
        {0, 180, 1.0, 0.5 + 3.14159 + 1.0, false},
        {0, 45, 1.0, 0.6, true},  // any other turn is treated as 90 degrees
    };
    CtvImageT<CtvGrayT<unsigned char>> mask(64, 48, true);
    CtvPointMap maskPoints;
    for (int i = 0; i < 6; ++i) {
        const int x = 10 + 8 * i, y = 10 + 5 * i;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                mask.Row(y + dy)[x + dx].value = 255;
        maskPoints[i] = CtvVect2<double>(x, y);
    }
    const CtvDisto1Camera camera(CtvVect3<double>(0.0), CtvMatrix33(), 300, 1, 64, 48, 0);
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        CstCornerModel a, b;
        a.apexX = b.apexX = 30;
        a.apexY = b.apexY = 20;
        a.bisectorX = b.bisectorX = 38;
        a.bisectorY = b.bisectorY = 26;
        a.openingAngle = 1.0;
        a.bisectorAngle = 0.5;
        b.openingAngle = c.openingB;
        b.bisectorAngle = c.directionB;
        std::vector<CtvMatrix33> hypotheses;
        const double probability =
            engine.ComputePairProbability({{0, a}}, {{0, b}}, c.angleA, c.angleB, mask, maskPoints, camera, hypotheses);
        ASSERT_EQ(hypotheses.size(), c.accepted ? 1u : 0u) << c.angleA << " " << c.angleB << " " << c.directionB;
        if (c.accepted) {
            EXPECT_NEAR(hypotheses[0].m02, 0, 1e-6);
            // One vote; the mean apexes (30, 20) of a 64 x 48 image weigh it.
            EXPECT_NEAR(probability, (1 - 4 / 24.0) * (1 - 2 / 32.0) * (1 - 4 / 24.0) * (1 - 2 / 32.0), 1e-12);
        } else {
            EXPECT_EQ(probability, 0.0);
        }
    }
}

TEST(AutoStitchChain, TwoLinkedShotsGiveTheMeanAnglesOfThatPairOnly)
{
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    AddShots(mosaic, {{1, 0}, {2, 30}});
    mosaic.LinkShots(1, 2);
    double x, y, z;
    ASSERT_TRUE(engine.ComputeMeanAngles(mosaic, x, y, z));
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(std::fabs(y), 30 * kAutoStitchRulesDegree, 1e-12);
    EXPECT_NEAR(z, 0, 1e-12);

    CtvMosaic unlinked;
    AddShots(unlinked, {{1, 0}, {2, 30}});
    EXPECT_FALSE(engine.ComputeMeanAngles(unlinked, x, y, z));
    EXPECT_EQ(y, 0);
}

TEST(AutoStitchChain, DistancesFollowTheLinksAndEqualAxesCountAsUnlinked)
{
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    AddShots(mosaic, {{1, 0}, {2, 40}, {3, 70}, {4, 70}, {5, 200}});
    LinkChain(mosaic, {1, 2, 3, 4});
    CstAngularDistanceTable table;
    engine.ComputeAngularDistances(mosaic, table);
    EXPECT_NEAR(table[1][2], 40, 1e-9);
    EXPECT_NEAR(table[1][3], 70, 1e-9);  // through 2
    EXPECT_NEAR(table[3][1], 70, 1e-9);
    EXPECT_EQ(table[3][4], 0);  // linked, same axis
    EXPECT_EQ(table[1][4], -1.0);  // no step leads there
    EXPECT_EQ(table[1][5], -1.0);
    EXPECT_EQ(table[5][5], 0);
    EXPECT_NEAR(CstStitchingComputationAuto::AngleBetween(CtvVect3<double>(1, 0, 0), CtvVect3<double>(1, 1e-9, 0)),
        1e-9, 1e-18);
}

TEST(AutoStitchChain, ExtremesAreTheEndsOfTheChain)
{
    struct Case {
        std::vector<std::pair<int, double>> shots;
        std::vector<int> chain;
        std::vector<int> extremes;
    };
    const Case cases[] = {
        {{{1, 0}}, {}, {1}},
        {{{1, 0}, {2, 60}}, {1, 2}, {1, 2}},
        {{{1, 0}, {2, 60}, {3, 120}, {4, 180}}, {1, 2, 3, 4}, {4, 1}},
        {{{1, 120}, {2, 180}, {3, 240}, {4, 0}, {5, 60}}, {4, 5, 1, 2, 3}, {3, 4}},
        // The first shot has no link: no end can be found, and none is made up.
        {{{1, 0}, {2, 60}, {3, 120}}, {2, 3}, {}},
    };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        CtvMosaic mosaic;
        AddShots(mosaic, c.shots);
        LinkChain(mosaic, c.chain);
        CstAngularDistanceTable table;
        std::vector<int32_t> extremes;
        engine.FindChainExtremes(mosaic, table, extremes);
        EXPECT_EQ(extremes, std::vector<int32_t>(c.extremes.begin(), c.extremes.end())) << c.shots.size();
    }
}

TEST(AutoStitchChain, AdjacentEndsCloseWithoutAskingFromTheNegatedMeanAngles)
{
    // Six shots around the turn, the chain 4-5-6-1-2-3: ends 3 and 4, neighbours by id.
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    AddShots(mosaic, {{1, 180}, {2, 240}, {3, 300}, {4, 0}, {5, 60}, {6, 120}});
    LinkChain(mosaic, {4, 5, 6, 1, 2, 3});
    // Shot 3 a little off its place: the closing puts it back from shot 4 and the mean step.
    mosaic.GetShotCamera(3).rotation = Yaw(290);
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    engine.inputShots = &input;
    double focal = kFocal, k = 0;
    engine.focal = &focal;
    engine.distortion = &k;
    CstAutoStitchDataMap data = MakeData({1, 2, 3, 4, 5, 6});
    data[3]->fineMatchingPoints[41] = CtvVect2<double>(1, 1);

    EXPECT_TRUE(engine.CloseByChainEnds(mosaic, data));
    EXPECT_TRUE(mosaic.AreShotsLinked(3, 4));
    EXPECT_EQ(std::count(engine.events.begin(), engine.events.end(), "prompt"), 0);
    EXPECT_EQ(data[3]->firstMatchPointId, 42);
    // The grid points of the closing are numbered from there and tie shot 3 to shot 4.
    ASSERT_FALSE(engine.tiePoints[4].empty());
    EXPECT_GE(engine.tiePoints[4].begin()->first, 42);
    EXPECT_TRUE(data[3]->fineMatchingPoints.contains(engine.tiePoints[4].begin()->first));
}

TEST(AutoStitchChain, EndsFarApartByIdAreClosedOnlyPastTheTurnOrWhenTheUserAgrees)
{
    struct Case {
        double focal;  // 20000 makes the adjustment fail
        bool answer;
        int prompts;
        bool closed;
    };
    const Case cases[] = {
        {kFocal, true, 0, false},  // adjusted, 200 degrees < 250: left open without asking
        {20000, false, 1, false},  // adjustment failed: asked at once
        {20000, true, 1, true},
    };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        engine.answerPrompt = c.answer;
        CtvMosaic mosaic;
        AddShots(mosaic, {{1, 0}, {2, 66}, {3, 133}, {4, 200}});
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
            mosaic.GetShotCamera(it->first).focal = c.focal;
        LinkChain(mosaic, {1, 2, 3, 4});
        const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
        engine.inputShots = &input;
        double focal = c.focal, k = 0;
        engine.focal = &focal;
        engine.distortion = &k;
        CstAutoStitchDataMap data = MakeData({1, 2, 3, 4});
        EXPECT_EQ(engine.CloseByChainEnds(mosaic, data), c.closed) << c.focal << " " << c.answer;
        EXPECT_EQ(std::count(engine.events.begin(), engine.events.end(), "prompt"), c.prompts) << c.focal;
        if (c.focal == 20000 && c.answer) {
            // Shot 4 moved next to shot 1 and was linked to it.
            EXPECT_TRUE(mosaic.AreShotsLinked(4, 1));
        }
    }
}

TEST(AutoStitchChain, AFailedClosingPutsTheEndBack)
{
    // The chain 4-5-6-1-2-3 of a narrow lens: turned next to shot 4, shot 3 overlaps nothing, so
    // the closing cannot link it.
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    AddShots(mosaic, {{1, 180}, {2, 240}, {3, 300}, {4, 0}, {5, 60}, {6, 120}});
    LinkChain(mosaic, {4, 5, 6, 1, 2, 3});
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        mosaic.GetShotCamera(it->first).focal = 2000;
    mosaic.GetShotCamera(3).rotation = Yaw(290);
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    engine.inputShots = &input;
    double focal = 2000, k = 0;
    engine.focal = &focal;
    engine.distortion = &k;
    CstAutoStitchDataMap data = MakeData({1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(engine.CloseByChainEnds(mosaic, data));
    const CtvMatrix33 after = mosaic.GetShotCamera(3).rotation, before = Yaw(290);
    EXPECT_EQ(after.m00, before.m00);
    EXPECT_EQ(after.m02, before.m02);
    EXPECT_FALSE(mosaic.AreShotsLinked(3, 4));
    EXPECT_TRUE(engine.events.empty());
}

TEST(AutoStitchChain, TheFirstInputShotIsForcedFromItsSuccessor)
{
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    AddShots(mosaic, {{2, 60}, {3, 120}});
    mosaic.LinkShots(2, 3);
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}};
    engine.inputShots = &input;
    engine.fineLevelCount = 1;
    double focal = kFocal, k = 0;
    engine.focal = &focal;
    engine.distortion = &k;
    CstAutoStitchDataMap data = MakeData({1, 2, 3});
    CstPairProbabilityTable table;
    table.emplace(0.0, CstShotPair(1, 2));

    EXPECT_TRUE(engine.ForcePlacement(mosaic, data, table));
    ASSERT_TRUE(mosaic.IsShotStitched(1));
    EXPECT_TRUE(mosaic.AreShotsLinked(1, 2));
    // One mean step of 60 degrees back from shot 2.
    const CtvMatrix33 expected = Yaw(0), placed = mosaic.GetShotCamera(1).rotation;
    EXPECT_NEAR(placed.m00, expected.m00, 1e-9);
    EXPECT_NEAR(placed.m02, expected.m02, 1e-9);
    EXPECT_EQ(mosaic.GetShotScale(1), 0.75f);
    EXPECT_EQ(data[1]->firstMatchPointId, 0);
    EXPECT_EQ(engine.events, std::vector<std::string>{"placed 1"});
    EXPECT_TRUE(data[1]->attempted[2]);
    EXPECT_TRUE(data[2]->attempted[1]);
}

TEST(AutoStitchChain, AForcedPassPlacesOneShotAndLeavesItsNeighboursToTheirPairs)
{
    // Shots 1 and 4 could both be forced next to the chain 2-3; once shot 1 is in, the pass
    // ends, so that the pairs of the shots around it are tried before another shot is forced.
    AutoStitchingEngine engine;
    CtvMosaic mosaic;
    AddShots(mosaic, {{2, 60}, {3, 120}});
    mosaic.LinkShots(2, 3);
    const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    engine.inputShots = &input;
    engine.fineLevelCount = 1;
    double focal = kFocal, k = 0;
    engine.focal = &focal;
    engine.distortion = &k;
    CstAutoStitchDataMap data = MakeData({1, 2, 3, 4});
    CstPairProbabilityTable table;
    table.emplace(0.5, CstShotPair(1, 2));
    table.emplace(0.0, CstShotPair(3, 4));

    EXPECT_TRUE(engine.ForcePlacement(mosaic, data, table));
    EXPECT_TRUE(mosaic.IsShotStitched(1));
    EXPECT_FALSE(mosaic.IsShotStitched(4));
    EXPECT_EQ(engine.events, std::vector<std::string>{"placed 1"});
    EXPECT_FALSE(data[3]->attempted[4]) << "the pair after the placement is left for the next pass";
    // The next pass forces shot 4.
    EXPECT_TRUE(engine.ForcePlacement(mosaic, data, table));
    EXPECT_TRUE(mosaic.IsShotStitched(4));
}

TEST(AutoStitchChain, NeighboursWhoseImagesMeetButWhoseCamerasPartAreFound)
{
    // Shots 2 and 3 are 40 degrees apart; their registration says so. Shot 1 links to both, as a
    // chance match of a plain field may link a shot to one it never overlapped.
    struct Case {
        double yawOfThree;
        bool linked;  // 2 and 3 linked: their link is the adjustment's to judge
        bool registered;
        bool found;
    };
    const Case cases[] = {
        {80, false, true, false},  // placed where their images meet
        {81, false, true, false},  // a degree off: within what a lens model may leave
        {-100, false, true, true},  // placed through the chance match, far from it
        {-100, true, true, false},
        {-100, false, false, false},  // nothing registers them: nothing tells
    };
    for (const Case& c : cases) {
        AutoStitchingEngine engine;
        CtvMosaic mosaic;
        AddShots(mosaic, {{1, 0}, {2, 40}, {3, c.yawOfThree}});
        LinkChain(mosaic, {2, 1, 3});
        if (c.linked)
            mosaic.LinkShots(2, 3);
        const CstInputShotMap input{{1, 0}, {2, 0}, {3, 0}};
        engine.inputShots = &input;
        double focal = kFocal, k = 0;
        engine.focal = &focal;
        engine.distortion = &k;
        engine.levelCount = 1;
        CstAutoStitchDataMap data;
        for (const int id : {1, 2, 3}) {
            data[id] = std::make_unique<CstAutoStitchData>();
            data[id]->smoothedPyramid =
                std::make_unique<CtvPyramid>(new CtvImageT<CtvGrayT<unsigned char>>(kWidth, kHeight), 1, true);
        }
        if (c.registered) {
            // Points of shot 2's right half seen through shot 3 at its true place, 40 degrees on.
            const CtvMatrix33 relative = Yaw(80) * Yaw(40).Transpose();
            CstPairRegistration registration;
            int id = 0;
            for (int y = 40; y < kHeight; y += 60)
                for (int x = 300; x < kWidth; x += 50) {
                    const CtvVect3<double> ray = relative
                        * CtvVect3<double>((x - kWidth / 2.0) / kFocal, (y - kHeight / 2.0) / kFocal, 1);
                    registration.first[id] = CtvVect2<double>(x, y);
                    registration.second[id++] = CtvVect2<double>(kWidth / 2.0 + kFocal * ray.x / ray.z,
                        kHeight / 2.0 + kFocal * ray.y / ray.z);
                }
            data[2]->registrations[3] = registration;
        }
        const std::optional<CstShotPair> found = engine.FindNeighboursPlacedApart(mosaic, data);
        EXPECT_EQ(found.has_value(), c.found) << c.yawOfThree << " " << c.linked << " " << c.registered;
        if (found && c.found)
            EXPECT_EQ(*found, CstShotPair(2, 3));
    }
}
