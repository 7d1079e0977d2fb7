#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/CtvImageAlgoMCM_Impl.h"
#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "framework/CtvPyramid.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

constexpr double kFailed = -2.0;

// H and points expressed at the pyramid level `level` below full resolution.
CtvMatrix33 AtLevel(CtvMatrix33 h, int level)
{
    const double s = std::ldexp(1.0, level);
    h.m02 /= s;
    h.m12 /= s;
    h.m20 *= s;
    h.m21 *= s;
    return h;
}

CtvPointMap AtLevel(const CtvPointMap& points, int level)
{
    CtvPointMap scaled;
    for (const auto& [id, p] : points)
        scaled[id] = p * (1.0 / std::ldexp(1.0, level));
    return scaled;
}

// The homography through the image corners moved by `offset` pixels from where h takes them,
// in alternating directions.
CtvMatrix33 CornersOff(const CtvMatrix33& h, int width, int height, double offset)
{
    const CtvVect2<double> corners[4] = {{0, 0}, {width - 1.0, 0}, {width - 1.0, height - 1.0}, {0, height - 1.0}};
    const double dx[4] = {offset, -offset, offset, -offset};
    const double dy[4] = {-offset, -offset, offset, offset};
    CtvVect2<double> moved[4];
    for (int k = 0; k < 4; ++k)
        moved[k] = Apply(h, corners[k]) + CtvVect2<double>(dx[k] * M_SQRT1_2, dy[k] * M_SQRT1_2);
    return HomographyThrough(corners, moved);
}

// The mean distance between where the two homographies take the points.
double MeanError(const CtvMatrix33& found, const CtvMatrix33& truth, const CtvPointMap& points)
{
    double sum = 0.0;
    for (const auto& [id, p] : points) {
        const CtvVect2<double> a = Apply(found, p);
        const CtvVect2<double> b = Apply(truth, p);
        sum += std::hypot(a.x - b.x, a.y - b.y);
    }
    return sum / points.size();
}

double WorstCornerError(const CtvMatrix33& found, const CtvMatrix33& truth, int width, int height)
{
    const CtvVect2<double> corners[4] = {{0, 0}, {width - 1.0, 0}, {width - 1.0, height - 1.0}, {0, height - 1.0}};
    double worst = 0.0;
    for (const CtvVect2<double>& c : corners) {
        const CtvVect2<double> a = Apply(found, c);
        const CtvVect2<double> b = Apply(truth, c);
        worst = std::max(worst, std::hypot(a.x - b.x, a.y - b.y));
    }
    return worst;
}

class SolvePyramid : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pair = new WarpedPair(WarpedPlasma(800, 600));
        s_points = new CtvPointMap(HarrisPositions(*s_pair->a, 300));
    }
    static void TearDownTestSuite()
    {
        delete s_points;
        delete s_pair;
    }

    static WarpedPair* s_pair;
    static CtvPointMap* s_points;
};

WarpedPair* SolvePyramid::s_pair = nullptr;
CtvPointMap* SolvePyramid::s_points = nullptr;

// Matches are whole-pixel offsets and every fit passes exactly through four of them, so H is good
// to about half a pixel where the points are, and to a pixel or two at the image's corners.
TEST_F(SolvePyramid, ThreeLevelsBringCornersTenPixelsOffToWithinAboutAPixel)
{
    CtvPyramid a(s_pair->a.get(), 3, false);
    CtvPyramid b(s_pair->b.get(), 3, false);
    CtvMatrix33 h = AtLevel(CornersOff(s_pair->h, 800, 600, 10), 2);
    CtvImageAlgoMCM_Impl matcher;
    CtvPointMap matches;
    const double score =
        matcher.SolvePyramid(h, a, b, AtLevel(*s_points, 2), matches, nullptr, nullptr, 0.0, 1, true, 3);
    EXPECT_GT(score, 0.8);
    EXPECT_LT(MeanError(h, s_pair->h, *s_points), 0.75);
    EXPECT_LT(WorstCornerError(h, s_pair->h, 800, 600), 2.0);
    EXPECT_GE(matcher.inlierCount, static_cast<int>(s_points->size() * 8 / 10));
    EXPECT_EQ(static_cast<size_t>(matcher.inlierCount), matches.size());  // outliers were erased
    EXPECT_GT(matcher.rmsResidual, 0.0);
    EXPECT_LT(matcher.rmsResidual, 3.0);
}

TEST_F(SolvePyramid, ModesZeroTwoAndThreeFollowedByOneLevelConvergeAndOneLevelClassifiesAtOnce)
{
    CtvPyramid a(s_pair->a.get(), 3, false);
    CtvPyramid b(s_pair->b.get(), 3, false);
    for (int mode : {0, 2, 3}) {
        CtvMatrix33 h = AtLevel(CornersOff(s_pair->h, 800, 600, 6), 2);
        CtvImageAlgoMCM_Impl matcher;
        CtvPointMap matches;
        EXPECT_GT(matcher.SolvePyramid(h, a, b, AtLevel(*s_points, 2), matches, nullptr, nullptr, 0.0, mode, false, 3),
            0.7)
            << "mode " << mode;
        EXPECT_TRUE(matches.empty()) << "matches are handed back only when asked";
        if (mode != 0) {
            EXPECT_EQ(matcher.inlierCount, 0) << "mode " << mode << " stops above level 0, which alone classifies";
        }
        EXPECT_LT(MeanError(h, s_pair->h, *s_points), 4.0) << "mode " << mode;
        // One level at full resolution, as the callers follow a coarse-to-fine pass: matched,
        // fitted and classified at once, with no scaling.
        const double score = matcher.SolvePyramid(h, a, b, *s_points, matches, nullptr, nullptr, 0.0, 1, true, 1);
        EXPECT_GT(score, 0.8) << "mode " << mode;
        EXPECT_GT(matcher.inlierCount, static_cast<int>(s_points->size() * 8 / 10)) << "mode " << mode;
        EXPECT_GT(matcher.rmsResidual, 0.0) << "mode " << mode;
        EXPECT_LT(MeanError(h, s_pair->h, *s_points), 0.75) << "mode " << mode;
    }
}

bool RefuseEverything(PointMatchStats stats, double userValue)
{
    // Sees the level's statistics and the caller's value unchanged.
    EXPECT_GT(stats.matched, 0);
    EXPECT_EQ(userValue, 0.25);
    return false;
}

TEST_F(SolvePyramid, AVetoedLevelFailsAndLeavesHAndTheMatchesAsTheyWere)
{
    CtvPyramid a(s_pair->a.get(), 1, false);
    CtvPyramid b(s_pair->b.get(), 1, false);
    const CtvMatrix33 start = CornersOff(s_pair->h, 800, 600, 1);
    CtvMatrix33 h = start;
    CtvImageAlgoMCM_Impl matcher;
    CtvPointMap matches;
    matches[5] = CtvVect2<double>(1, 2);
    EXPECT_EQ(matcher.SolvePyramid(h, a, b, *s_points, matches, nullptr, RefuseEverything, 0.25, 0, true, 1), kFailed);
    EXPECT_EQ(h.m02, start.m02);
    EXPECT_EQ(matches.size(), 1u);
    EXPECT_EQ(matcher.inlierCount, 0);
    EXPECT_EQ(matcher.outlierCount, 0);
    EXPECT_EQ(matcher.rmsResidual, 1000.0);

    // A minimum score no level can reach fails the same way.
    const CorrelationParams strict{5, 5, 1.5f};
    EXPECT_EQ(matcher.SolvePyramid(h, a, b, *s_points, matches, &strict, nullptr, 0.0, 0, true, 1), kFailed);
    // So do more levels than the pyramids hold.
    EXPECT_EQ(matcher.SolvePyramid(h, a, b, *s_points, matches, nullptr, nullptr, 0.0, 0, true, 2), kFailed);
}

TEST_F(SolvePyramid, SixScoredPointsFailAfterRefiningH)
{
    CtvPyramid a(s_pair->a.get(), 1, false);
    CtvPyramid b(s_pair->b.get(), 1, false);
    CtvPointMap points;
    const double xs[6] = {200, 600, 400, 250, 550, 400};
    const double ys[6] = {150, 150, 300, 450, 450, 200};
    for (int k = 0; k < 6; ++k)
        points[k] = CtvVect2<double>(xs[k], ys[k]);
    points[6] = CtvVect2<double>(2, 300);  // too near the border to be matched or scored
    points[7] = CtvVect2<double>(400, 597);
    const CtvMatrix33 start = CornersOff(s_pair->h, 800, 600, 1.5);
    CtvMatrix33 h = start;
    CtvImageAlgoMCM_Impl matcher;
    CtvPointMap matches;
    EXPECT_EQ(matcher.SolvePyramid(h, a, b, points, matches, nullptr, nullptr, 0.0, 0, true, 1), kFailed);
    CtvPointMap scored(points.begin(), points.find(6));
    EXPECT_LT(MeanError(h, s_pair->h, scored), MeanError(start, s_pair->h, scored));
    EXPECT_EQ(matches.size(), 6u);
    // Also when only the verdict is asked for.
    h = start;
    matches.clear();
    EXPECT_EQ(matcher.SolvePyramid(h, a, b, points, matches, nullptr, nullptr, 0.0, 0, true, 1,
                  CtvImageAlgoMCM::FinalScore::kPassOrFail),
        kFailed);
}

// A caller that only tells success from failure gets the same fit and matches with the points
// scored only until seven have.
TEST_F(SolvePyramid, PassOrFailScoringKeepsTheFitAndTheMatches)
{
    using Score = CtvImageAlgoMCM::FinalScore;
    CtvPyramid a(s_pair->a.get(), 2, false);
    CtvPyramid b(s_pair->b.get(), 2, false);
    CtvMatrix33 found[2];
    CtvPointMap matches[2];
    for (Score score : {Score::kMean, Score::kPassOrFail}) {
        const int k = score == Score::kMean ? 0 : 1;
        found[k] = AtLevel(CornersOff(s_pair->h, 800, 600, 6), 1);
        CtvImageAlgoMCM_Impl matcher;
        EXPECT_GT(matcher.SolvePyramid(found[k], a, b, AtLevel(*s_points, 1), matches[k], nullptr, nullptr, 0.0, 1,
                      true, 2, score),
            0.7);
    }
    auto elements = [](const CtvMatrix33& m) {
        return std::vector<double>{m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    };
    EXPECT_EQ(elements(found[0]), elements(found[1]));
    ASSERT_EQ(matches[0].size(), matches[1].size());
    for (const auto& [id, position] : matches[0]) {
        ASSERT_TRUE(matches[1].contains(id));
        EXPECT_EQ(position.x, matches[1].at(id).x);
        EXPECT_EQ(position.y, matches[1].at(id).y);
    }
}

// Cameras with a focal length a few tenths of a percent off predict every point within half a
// pixel: the full-size fit must still move to where the points are, not stay where it started.
TEST(SolvePyramidSubPixel, AHomographyWithinHalfAPixelIsMovedToTheTruth)
{
    const int width = 400, height = 300;
    // B is A scaled by 1.002 about its centre and moved by (0.3, -0.2): at most 0.8 pixels apart.
    const CtvMatrix33 truth(1.002, 0, 0.3 - 0.002 * width / 2, 0, 1.002, -0.2 - 0.002 * height / 2, 0, 0, 1);
    auto a = RenderGray(width, height, Texture);
    auto b = RenderGray(width, height, [&](double x, double y) {
        return Texture((x - truth.m02) / truth.m00, (y - truth.m12) / truth.m11);
    });
    CtvPointMap points;
    for (int y = 20; y < height - 20; y += 9)
        for (int x = 20; x < width - 20; x += 9)
            points[static_cast<int32_t>(points.size())] = CtvVect2<double>(x, y);
    CtvPyramid pa(a.get(), 1, false);
    CtvPyramid pb(b.get(), 1, false);
    CtvMatrix33 h;  // the identity
    const double start = MeanError(h, truth, points);
    ASSERT_GT(start, 0.3);
    CtvImageAlgoMCM_Impl matcher;
    CtvPointMap matches;
    CtvMatrix33 whole = h;
    EXPECT_GT(matcher.SolvePyramid(whole, pa, pb, points, matches, nullptr, nullptr, 0.0, 1, true, 1), 0.9);
    EXPECT_GT(MeanError(whole, truth, points), 0.3) << "whole pixels stay where they start";
    const CorrelationParams refined{5, 5, 0.7f, true};
    matches.clear();  // four or more would be taken as the first matches
    EXPECT_GT(matcher.SolvePyramid(h, pa, pb, points, matches, &refined, nullptr, 0.0, 1, true, 1), 0.9);
    EXPECT_LT(MeanError(h, truth, points), 0.1) << "from " << start;
    double sum = 0.0;
    for (const auto& [id, m] : matches) {
        const CtvVect2<double> t = Apply(truth, points.at(id));
        sum += std::hypot(m.x - t.x, m.y - t.y);
    }
    ASSERT_GT(matches.size(), points.size() * 9 / 10);
    EXPECT_LT(sum / matches.size(), 0.2);
}

TEST(SolvePyramidSettings, CoarsestLevelSettingsAndOutlierThreshold)
{
    struct Case {
        CorrelationParams given;
        CorrelationParams expected;
    };
    const Case cases[] = {
        {{60, 8, 0.6f}, {15, 8, 0.6f}},
        {{12, 3, 0.5f}, {5, 5, 0.5f}},
        {{23, 6, 0.7f}, {5, 6, 0.7f}},
    };
    for (const Case& c : cases) {
        const CorrelationParams s = CtvImageAlgoMCM::CoarsestLevelSettings(c.given, 3);
        EXPECT_EQ(s.searchRadius, c.expected.searchRadius) << c.given.searchRadius;
        EXPECT_EQ(s.halfWindow, c.expected.halfWindow) << c.given.searchRadius;
        EXPECT_EQ(s.minScore, c.expected.minScore) << c.given.searchRadius;
    }
    EXPECT_EQ(CtvImageAlgoMCM::OutlierThreshold(1024, 768), 14);
    EXPECT_EQ(CtvImageAlgoMCM::OutlierThreshold(800, 600), 9);
    EXPECT_EQ(CtvImageAlgoMCM::OutlierThreshold(100, 100), 9);
}

}  // namespace
