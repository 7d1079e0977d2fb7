/*
 * Checks the matching of points from image A to image B: a homography predicts where each point
 * goes, and the best-correlating offset around that prediction becomes the match. The images come
 * from a texture or a warp whose displacement is known, so results can be compared with true
 * positions. A point counts as matched, low in score or rejected, and only matched ones enter the
 * output map, under their original id. The braces passed as settings hold the search radius, the
 * half window, the minimum score and, optionally, a switch for sub-pixel peaks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/CtvDisto1Camera.h"
#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/PointMatching.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

const CtvMatrix33 kPointMatchingIdentity;

double Distance(const CtvVect2<double>& a, const CtvVect2<double>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Copies the samples without rescaling, so the float and gray forms of an image hold the same
// numbers.
std::unique_ptr<FloatImage> ToFloat(const Gray8Image& image)
{
    auto out = std::make_unique<FloatImage>(image.GetWidth(), image.GetHeight(), true);
    for (int r = 0; r < image.GetHeight(); ++r)
        for (int c = 0; c < image.GetWidth(); ++c)
            out->Row(r)[c].value = image.Row(r)[c].value;
    return out;
}

TEST(MatchPointSet, FindsHarrisPointsUnderAPerspectiveDistortionFromAPerturbedHomography)
{
    const WarpedPair pair = WarpedPlasma(800, 600);
    const CtvPointMap points = HarrisPositions(*pair.a, 300);
    ASSERT_GE(points.size(), 240u);
    // Multiplying on the left moves the prediction by (2, -2) in B. The whole-pixel offset (-2, 2)
    // undoes that and lies within the search radius of 5.
    const CtvMatrix33 perturbed = CtvMatrix33(1, 0, 2, 0, 1, -2, 0, 0, 1) * pair.h;
    CtvPointMap matched;
    const PointMatchStats stats = MatchPointSet(points, perturbed, *pair.a, *pair.b, {5, 5, 0.7f}, matched);
    EXPECT_EQ(stats.matched + stats.lowScore + stats.rejected, static_cast<int>(points.size()));
    EXPECT_EQ(stats.matched, static_cast<int>(matched.size()));
    EXPECT_GT(stats.meanScore, 0.7f);
    size_t close = 0;
    for (const auto& [id, p] : points) {
        const auto found = matched.find(id);
        if (found != matched.end() && Distance(found->second, Apply(pair.h, p)) < 1.0)
            ++close;
    }
    EXPECT_GE(close, points.size() * 8 / 10) << "of " << points.size();

    // Colour, RGBA and float forms of the same pair match the same way.
    const CtvImageT<CtvColor> colourA(*pair.a), colourB(*pair.b);
    const CtvImageT<CtvRGBA> rgbaA(*pair.a), rgbaB(*pair.b);
    const auto floatA = ToFloat(*pair.a);
    const auto floatB = ToFloat(*pair.b);
    for (auto [a, b] : {std::pair<const CtvImage*, const CtvImage*>{&colourA, &colourB}, {&rgbaA, &rgbaB},
             {floatA.get(), floatB.get()}}) {
        CtvPointMap again;
        const PointMatchStats other = MatchPointSet(points, perturbed, *a, *b, {5, 5, 0.7f}, again);
        EXPECT_EQ(other.matched, stats.matched) << "pixel type " << a->GetPixelType();
        ASSERT_EQ(again.size(), matched.size()) << "pixel type " << a->GetPixelType();
        for (const auto& [id, p] : matched) {
            // Exact equality can hold because a match is the predicted position plus a whole
            // offset: the pixel type must not change which offset wins.
            EXPECT_EQ(again.at(id).x, p.x) << "pixel type " << a->GetPixelType();
            EXPECT_EQ(again.at(id).y, p.y) << "pixel type " << a->GetPixelType();
        }
    }
}

TEST(MatchPointSet, WindowsArePlacedByTruncationAndChecksReduceToThePointWhenSEqualsN)
{
    // A window near column 60 fits inside A's 100 columns, so the rejections there come from B
    // alone.
    const auto a = ToFloat(*RenderGray(100, 100, Texture));
    const auto b = ToFloat(*RenderGray(60, 100, Texture));  // narrower than A: copied at its own size
    struct Case {
        double x;
        int searchRadius;
        bool rejected;
        const char* what;
    };
    // The window's left edge is x - 5 cut toward zero: 4.9 gives -0.1 and so column 0, where
    // rounding down would give -1 and a rejection; 3.9 gives -1.1 and so -1. In B a position must
    // stay below width - 1 = 59, which a corner at 57.5 + 5 = 62.5 does not.
    const Case cases[] = {
        {4.9, 5, false, "window at columns 0 .. 10"},
        {3.9, 5, true, "window starting at column -1"},
        {57.5, 5, false, "S = n: only the point must lie inside B"},
        {57.5, 0, true, "S = 0: the corners 5 pixels away leave B"},
        {57.5, 10, true, "S = 10: the corners 5 pixels away leave B"},
        {58.9, 5, false, "the point just inside B less its last column"},
        {59.0, 5, true, "the point on B's last column"},
    };
    for (const Case& c : cases) {
        CtvPointMap points;
        points[1] = CtvVect2<double>(c.x, 50);
        CtvPointMap matched;
        const PointMatchStats stats = MatchPointSetFloat(points, kPointMatchingIdentity, *a, *b, {c.searchRadius, 5, 0.5f}, matched);
        EXPECT_EQ(stats.rejected, c.rejected ? 1 : 0) << c.what;
    }
}

TEST(MatchPointSet, TruePositionsAreFoundWithinTheSearchRadiusAndOffsetsTouchingOutsideAreSkipped)
{
    // B is A shifted by (3, -2): every point is found at that offset, once its window fits.
    const auto a = ToFloat(*RenderGray(80, 60, Texture));
    // Sampling the texture at (x - 3, y + 2) makes A's (30.25, 20.5) appear in B at (33.25, 18.5).
    // The fractions survive because only whole offsets are added.
    const auto b = ToFloat(*RenderGray(80, 60, [](double x, double y) { return Texture(x - 3, y + 2); }));
    CtvPointMap points;
    points[10] = CtvVect2<double>(30.25, 20.5);
    points[20] = CtvVect2<double>(72, 30);  // its true offset would reach B's last column
    CtvPointMap matched;
    matched[99] = CtvVect2<double>(1, 1);  // emptied first
    const PointMatchStats stats = MatchPointSetFloat(points, kPointMatchingIdentity, *a, *b, {5, 4, 0.9f}, matched);
    ASSERT_EQ(matched.count(10), 1u);
    EXPECT_EQ(matched.count(99), 0u);
    EXPECT_NEAR(matched.at(10).x, 33.25, 1e-9);
    EXPECT_NEAR(matched.at(10).y, 18.5, 1e-9);
    EXPECT_EQ(stats.matched + stats.lowScore + stats.rejected, 2);
    // This point may score too low or match at a smaller offset; both are accepted. At x = 75 a
    // half window of 4 would reach 79, the last of 80 columns.
    if (matched.count(20)) {
        EXPECT_LT(matched.at(20).x, 75.0);  // never an offset whose window left B
    }
}

TEST(MatchPointSet, SubPixelPeaksFindFractionalShiftsThatWholePixelsRoundAway)
{
    // B is A moved by a shift with a fractional part: whole-pixel matching leaves every point off
    // by that fraction, the refined peak lands within a tenth of a pixel.
    const auto a = ToFloat(*RenderGray(120, 100, Texture));
    struct Case {
        double dx, dy;
    };
    // Rounding these shifts to whole pixels leaves errors of 0.5, about 0.49, about 0.42 and 0.
    // The last case checks that refinement doesn't pull an exact match away.
    const Case cases[] = {{0.3, -0.4}, {-0.45, 0.2}, {2.3, 1.7}, {0.0, 0.0}};
    for (const Case& c : cases) {
        const auto b =
            ToFloat(*RenderGray(120, 100, [&c](double x, double y) { return Texture(x - c.dx, y - c.dy); }));
        CtvPointMap points;
        // Makes 63 points, numbered 0 to 62, each at least 19 pixels from the border columns and
        // rows. That leaves room for search radius, half window and largest shift: 5 + 5 + 2.3.
        for (int y = 20; y <= 80; y += 10)
            for (int x = 20; x <= 100; x += 10)
                points[static_cast<int32_t>(points.size())] = CtvVect2<double>(x, y);
        for (bool subPixel : {false, true}) {
            CtvPointMap matched;
            const CorrelationParams params{5, 5, 0.7f, subPixel};
            MatchPointSetFloat(points, kPointMatchingIdentity, *a, *b, params, matched);
            ASSERT_EQ(matched.size(), points.size()) << c.dx << ", " << c.dy;
            double sum = 0.0;
            for (const auto& [id, p] : points)
                sum += Distance(matched.at(id), p + CtvVect2<double>(c.dx, c.dy));
            const double mean = sum / points.size();
            const double wholeError = std::hypot(c.dx - std::round(c.dx), c.dy - std::round(c.dy));
            if (subPixel) {
                EXPECT_LT(mean, 0.15) << c.dx << ", " << c.dy;
            } else {
                // From a whole-pixel point no whole offset can come nearer to the truth than
                // wholeError; the factor 0.9 is slack. For the zero shift the bound is simply 0.
                EXPECT_GE(mean, 0.9 * wholeError) << c.dx << ", " << c.dy;
            }
        }
    }
}

TEST(MatchPointSet, MirroringHomographyRejectsEveryPoint)
{
    const auto a = ToFloat(*RenderGray(80, 60, Texture));
    // x becomes 79 - x, so points at 20 to 52 land at 59 to 27, well inside the image: the
    // reversed handedness is what rejects them, not the border.
    const CtvMatrix33 mirror(-1, 0, 79, 0, 1, 0, 0, 0, 1);
    CtvPointMap points;
    for (int k = 0; k < 5; ++k)
        points[k] = CtvVect2<double>(20 + 8 * k, 30);
    CtvPointMap matched;
    const PointMatchStats stats = MatchPointSetFloat(points, mirror, *a, *a, {3, 3, 0.0f}, matched);
    EXPECT_EQ(stats.rejected, 5);
    EXPECT_TRUE(matched.empty());
    EXPECT_FALSE(IsOrientationPreserved(points[0], mirror));
    EXPECT_TRUE(IsOrientationPreserved(points[0], kPointMatchingIdentity));
}

TEST(MatchPointSet, BestScoreEqualToTheMinimumIsNoMatch)
{
    // A window of zeros correlates exactly 0 with anything: its centred samples are all 0.
    const FloatImage zeros(40, 40, true);
    const auto textured = ToFloat(*RenderGray(40, 40, Texture));
    CtvPointMap points;
    points[0] = CtvVect2<double>(20, 20);
    CtvPointMap matched;
    // The minimum is exclusive, so a score of 0 against a minimum of 0 counts as low. Lowering it
    // to -0.5 below lets the same score through.
    PointMatchStats stats = MatchPointSetFloat(points, kPointMatchingIdentity, zeros, *textured, {2, 5, 0.0f}, matched);
    EXPECT_EQ(stats.lowScore, 1);
    EXPECT_TRUE(matched.empty());
    stats = MatchPointSetFloat(points, kPointMatchingIdentity, zeros, *textured, {2, 5, -0.5f}, matched);
    ASSERT_EQ(stats.matched, 1);
    EXPECT_EQ(stats.meanScore, 0.0f);
    EXPECT_EQ(matched.at(0).x, 18.0);  // of equal scores the first offset in scan order
    EXPECT_EQ(matched.at(0).y, 18.0);

    // A flat neighbourhood in B has no correlation at all.
    const FloatImage flat(40, 40, true);
    // A constant window in B is refused even with a minimum of -0.5, which a score of 0 would
    // pass, so it can't be treated as scoring 0.
    stats = MatchPointSetFloat(points, kPointMatchingIdentity, *textured, flat, {2, 5, -0.5f}, matched);
    EXPECT_EQ(stats.lowScore, 1);
}

TEST(MatchPointSet, EmptySetsEmptyImagesAndHomographiesThatAreNotNumbersGiveNothing)
{
    const auto a = ToFloat(*RenderGray(80, 60, Texture));
    const FloatImage empty(0, 0, true);
    CtvPointMap points;
    points[0] = CtvVect2<double>(40, 30);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CtvPointMap matched;
    PointMatchStats stats = MatchPointSetFloat(CtvPointMap(), kPointMatchingIdentity, *a, *a, {5, 5, 0.7f}, matched);
    EXPECT_EQ(stats.matched + stats.lowScore + stats.rejected, 0);
    EXPECT_EQ(stats.meanScore, 0.0f);
    stats = MatchPointSetFloat(points, kPointMatchingIdentity, empty, *a, {5, 5, 0.7f}, matched);
    EXPECT_EQ(stats.rejected, 1);
    stats = MatchPointSetFloat(points, kPointMatchingIdentity, *a, empty, {5, 5, 0.7f}, matched);
    EXPECT_EQ(stats.rejected, 1);
    // NaN compares false with every bound, so a check asking only whether the position is outside
    // would let this point through.
    stats = MatchPointSetFloat(points, CtvMatrix33(nan, 0, 0, 0, 1, 0, 0, 0, 1), *a, *a, {5, 5, 0.7f}, matched);
    EXPECT_EQ(stats.rejected, 1);
    stats = MatchPointSetFloat(points, kPointMatchingIdentity, *a, *a, {-1, 5, 0.7f}, matched);
    EXPECT_EQ(stats.rejected, 1);
    // A homography that sends part of the neighbourhood to its vanishing line.
    const CtvMatrix33 vanishing(1, 0, 0, 0, 1, 0, 0.02, 0, -0.8);  // w = 0 at x = 40
    stats = MatchPointSetFloat(points, vanishing, *a, *a, {5, 5, 0.7f}, matched);
    // 0.02·40 - 0.8 = 0, so the point itself has no finite image. Whether it counts as rejected or
    // as low in score is left open.
    EXPECT_EQ(stats.matched, 0);
}

TEST(MatchPointSet, WarpCacheComputesPixelsOnceAndMarksThoseOutsideB)
{
    const auto b = ToFloat(*RenderGray(20, 10, Texture));
    // Cell [r + 2][c + 2] stands for position (c, r) before the homography; the margin of 2 on
    // each side holds the positions a search can reach beyond the image.
    FloatImage cache(20 + 4, 10 + 4, false);  // search radius 2
    for (int r = 0; r < cache.GetHeight(); ++r)
        for (int c = 0; c < cache.GetWidth(); ++c)
            cache.Row(r)[c].value = kWarpCacheUnset;
    cache.Row(2 + 3)[2 + 4].value = 1234.0f;  // already computed: kept
    const CtvMatrix33 shift(1, 0, 0.5, 0, 1, 0.25, 0, 0, 1);
    // Asks for columns -1 to 19 and rows -1 to 9, both ends included. Unset and outside are
    // separate marks, so a cell left out here can still be computed by a later call.
    FillWarpCache(cache, *b, -1, -1, 19, 9, shift, 2);
    EXPECT_EQ(cache.Row(2 + 3)[2 + 4].value, 1234.0f);
    EXPECT_EQ(cache.Row(0)[0].value, kWarpCacheUnset);  // outside the region asked for
    EXPECT_EQ(cache.Row(2 - 1)[2 - 1].value, kWarpCacheOutside);  // (-0.5, -0.75)
    EXPECT_NE(cache.Row(2 + 0)[2 + 18].value, kWarpCacheOutside);  // u = 18.5 < B width - 1
    EXPECT_EQ(cache.Row(2 + 0)[2 + 19].value, kWarpCacheOutside);  // u = 19.5
    EXPECT_EQ(cache.Row(2 + 9)[2 + 5].value, kWarpCacheOutside);  // v = 9.25
    // Bilinear weights: u = 2.5 splits columns 2 and 3 evenly, while v = 1.25 gives row 1 a weight
    // of 0.75 and row 2 a weight of 0.25.
    const double expected = 0.75 * (0.5 * b->Row(1)[2].value + 0.5 * b->Row(1)[3].value)
        + 0.25 * (0.5 * b->Row(2)[2].value + 0.5 * b->Row(2)[3].value);
    EXPECT_NEAR(cache.Row(2 + 1)[2 + 2].value, expected, 1e-4);  // (2, 1) samples B at (2.5, 1.25)
}

TEST(MatchPointSet, CameraFormBuildsTheHomographyFromAReferenceCamera)
{
    const auto a = RenderGray(80, 60, Texture);
    // A camera with the reference's own intrinsics and no rotation gives the identity.
    const CtvDisto1Camera camera(CtvVect3<double>(0, 0, 0), CtvMatrix33(), 500, 1, 40, 30, 0);
    CtvPointMap points;
    points[4] = CtvVect2<double>(40.5, 30.5);
    CtvPointMap matched;
    // A also serves as B, so an identity homography must return the point where it was. A
    // fractional error in the homography would remain visible, since whole offsets can't remove
    // it.
    const PointMatchStats stats = MatchPointSetWithCamera(points, camera, *a, *a, {3, 5, 0.9f}, matched);
    ASSERT_EQ(stats.matched, 1);
    EXPECT_NEAR(matched.at(4).x, 40.5, 1e-9);
    EXPECT_NEAR(matched.at(4).y, 30.5, 1e-9);
}

}  // namespace
