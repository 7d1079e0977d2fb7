#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/HarrisPoints.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

// A checkerboard of 32-pixel squares, 7 x 7 of them, lightly smoothed (a 3 x 3 kernel of weights
// 1 6 1 by 1 6 1). Its inner crossings lie between pixels 32k - 1 and 32k. (Smoothing much more
// turns each crossing into a smooth saddle, around which the corner measure peaks a pixel or two
// off the centre.)
std::unique_ptr<Gray8Image> Checkerboard()
{
    constexpr int kSide = 224;
    auto sharp = RenderGray(kSide, kSide, [](double x, double y) {
        return ((int(x) / 32 + int(y) / 32) % 2) ? 200.0 : 50.0;
    });
    auto blurred = std::make_unique<Gray8Image>(kSide, kSide, true);
    const int weights[3] = {1, 6, 1};
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            int sum = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = std::clamp(r + dr, 0, kSide - 1);
                    const int cc = std::clamp(c + dc, 0, kSide - 1);
                    sum += weights[dr + 1] * weights[dc + 1] * sharp->Row(rr)[cc].value;
                }
            blurred->Row(r)[c].value = static_cast<unsigned char>(sum / 64);
        }
    return blurred;
}

// Distance of a coordinate to the nearest inner crossing line 32k - 0.5, k = 1 .. 6.
double ToCrossing(double v)
{
    const double k = std::clamp(std::round((v + 0.5) / 32), 1.0, 6.0);
    return std::fabs(v - (32 * k - 0.5));
}

TEST(HarrisPoints, CheckerboardCrossingsAreFoundRefinedAndAtWholePixels)
{
    const auto board = Checkerboard();
    for (bool integer : {false, true}) {
        CtvHarrisPointMap points;
        int32_t counter = 0;
        int radius = 10;
        ASSERT_TRUE(ExtractHarrisPoints(*board, 0, -1, 0, 0, radius, &points, counter, integer, false));
        EXPECT_EQ(radius, 10);  // a negative tolerance searches no radius
        bool found[6][6] = {};
        for (const auto& [id, p] : points) {
            // The integer maxima sit on the pixels around a crossing, half a pixel from it. The
            // refinement moves each coordinate by less than a pixel; being crosswise, it moves
            // maxima on one diagonal of their crossing towards it and those on the other away.
            const double reach = integer ? 0.5 : 1.5;
            ASSERT_LE(ToCrossing(p.x), reach) << "x " << p.x << " integer " << integer;
            ASSERT_LE(ToCrossing(p.y), reach) << "y " << p.y << " integer " << integer;
            if (integer) {
                EXPECT_EQ(p.x, std::floor(p.x));
                EXPECT_EQ(p.y, std::floor(p.y));
            }
            found[int(std::round((p.y + 0.5) / 32)) - 1][int(std::round((p.x + 0.5) / 32)) - 1] = true;
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                EXPECT_TRUE(found[i][j]) << "crossing " << i << "," << j << " integer " << integer;
    }
}

TEST(HarrisPoints, ImagesUnderTwentyTwoPixelsAndFloatImagesGiveNothing)
{
    const auto board = Checkerboard();
    for (auto [width, height] : {std::pair{21, 100}, std::pair{100, 21}}) {
        std::unique_ptr<CtvImage> small(board->GetSubImage(60, 60, width, height));
        CtvHarrisPointMap points;
        int32_t counter = 0;
        int radius = 1;
        ASSERT_TRUE(ExtractHarrisPoints(*small, 0, -1, 0, 0, radius, &points, counter, true, true));
        EXPECT_TRUE(points.empty()) << width << "x" << height;
    }
    // An empty image, with a radius search: nothing either.
    const Gray8Image empty(0, 0, true);
    CtvHarrisPointMap none;
    int32_t ids = 0;
    int searched = 0;
    ASSERT_TRUE(ExtractHarrisPoints(empty, 400, 20, 200, 1000, searched, &none, ids, false, false));
    EXPECT_TRUE(none.empty());
    FloatImage floats(100, 100, true);
    CtvHarrisPointMap points;
    int32_t counter = 0;
    int radius = 3;
    EXPECT_FALSE(ExtractHarrisPoints(floats, 0, -1, 0, 0, radius, &points, counter, true, true));
    EXPECT_EQ(GetGrayTile(floats, 0, 0, 50, 50), nullptr);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(counter, 0);
}

TEST(HarrisPoints, ColourAndDeepImagesAreReadThroughTheirGrayConversion)
{
    const auto board = Checkerboard();
    CtvImageT<CtvColor> colour(*board);
    CtvImageT<CtvGrayT<unsigned short>> deep(*board);
    for (const CtvImage* image : {static_cast<const CtvImage*>(&colour), static_cast<const CtvImage*>(&deep)}) {
        CtvHarrisPointMap points;
        int32_t counter = 0;
        int radius = 10;
        ASSERT_TRUE(ExtractHarrisPoints(*image, 0, -1, 0, 0, radius, &points, counter, true, false));
        EXPECT_GE(points.size(), 36u) << "pixel type " << image->GetPixelType();
    }
}

TEST(HarrisPoints, PlasmaRadiusSearchLandsNearTheTargetAwayFromTheBorders)
{
    const auto plasma = PlasmaImage(800, 600);
    CtvHarrisPointMap points;
    int32_t counter = 0;
    int radius = 0;
    ASSERT_TRUE(ExtractHarrisPoints(*plasma, 400, 20, 200, 1000, radius, &points, counter, false, false));
    EXPECT_GE(points.size(), 320u);
    EXPECT_LE(points.size(), 480u);
    EXPECT_EQ(counter, static_cast<int32_t>(points.size()));
    EXPECT_GE(radius, 1);
    const double border = std::max(radius, 11);
    for (const auto& [id, p] : points) {
        // Refinement moves a point by less than a pixel from its integer maximum.
        ASSERT_GT(p.x, border - 1.0);
        ASSERT_LT(p.x, 800 - border);
        ASSERT_GT(p.y, border - 1.0);
        ASSERT_LT(p.y, 600 - border);
        ASSERT_GT(p.response, 1.0);
    }
}

TEST(HarrisPoints, EqualNeighbouringMaximaAreBothKeptAndIdsContinueAcrossCalls)
{
    FloatImage response(40, 30, true);
    response.Row(15)[18].value = 50.0f;
    response.Row(15)[20].value = 50.0f;  // inside one window of radius 4
    response.Row(16)[19].value = 20.0f;
    response.Row(5)[30].value = 10.0f;
    CtvHarrisPointMap points;
    int32_t counter = 7;
    SelectLocalMaxima(response, &points, 1.0, 4, counter, true);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(counter, 10);
    // Row by row from the top: (30, 5) first, then the two equal maxima from the left.
    EXPECT_EQ(points.at(7).x, 30.0);
    EXPECT_EQ(points.at(8).x, 18.0);
    EXPECT_EQ(points.at(9).x, 20.0);
    EXPECT_EQ(points.at(9).response, 50.0);
    SelectLocalMaxima(response, &points, 1.0, 4, counter, true);
    EXPECT_EQ(counter, 13);
    EXPECT_EQ(points.size(), 6u);
    // A maximum closer to an edge than the radius is not a candidate.
    int32_t count = 0;
    SelectLocalMaxima(response, nullptr, 1.0, 6, count, true);
    EXPECT_EQ(count, 2);  // (30, 5) lies 5 rows from the top
}

// The maxima by their definition: above the threshold and not below 0, the window of rows
// i - r .. i + r and columns j - r + 1 .. j + r inside the image and holding nothing larger.
std::vector<std::pair<int, int>> MaximaByDefinition(const FloatImage& response, double threshold, int r)
{
    std::vector<std::pair<int, int>> found;
    const int w = response.GetWidth(), h = response.GetHeight();
    for (int i = r; i < h - r; ++i)
        for (int j = r; j < w - r; ++j) {
            const float v = response.Row(i)[j].value;
            bool maximum = v > threshold && v >= 0.0f;
            for (int y = i - r; maximum && y <= i + r; ++y)
                for (int x = std::max(0, j - r + 1); maximum && x <= j + r; ++x)
                    maximum = response.Row(y)[x].value <= v;
            if (maximum)
                found.emplace_back(j, i);
        }
    return found;
}

TEST(HarrisPoints, MaximaOfEveryRadiusFollowTheirDefinition)
{
    // Whole random levels, so that equal neighbours are common; and a fine periodic pattern whose
    // equal peaks keep their status up to the image's edge (the costly case the search must bear).
    struct Case {
        const char* name;
        int width, height;
        std::function<float(int, int)> value;
    };
    uint32_t state = 12345;
    auto random = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 24) % 8);
    };
    // Whole levels on a low hill: the hill bounds the reach of most maxima.
    std::vector<float> levels(97 * 61);
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = random() - 2.0f + float(12 - (std::abs(int(k % 97) - 48) + std::abs(int(k / 97) - 30)) / 5);
    const Case cases[] = {
        {"random levels", 97, 61, [&](int x, int y) { return levels[size_t(y) * 97 + size_t(x)]; }},
        {"periodic peaks", 300, 260, [](int x, int y) { return (x % 2 == 0 && y % 2 == 0) ? 5.0f : 2.0f; }},
        {"single summit", 120, 90, [](int x, int y) { return 100.0f - float(std::abs(x - 70) + std::abs(y - 41)); }},
    };
    for (const Case& c : cases) {
        FloatImage response(c.width, c.height, false);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                response.Row(y)[x].value = c.value(x, y);
        for (const double threshold : {0.0, 1.0})
            for (const int radius : {-1, 0, 1, 2, 3, 5, 8, 13, 30, 45, 60}) {
                const auto expected = MaximaByDefinition(response, threshold, std::max(radius, 0));
                CtvHarrisPointMap points;
                int32_t counter = 0, count = 0;
                SelectLocalMaxima(response, &points, threshold, radius, counter, true);
                SelectLocalMaxima(response, nullptr, threshold, radius, count, true);
                std::vector<std::pair<int, int>> found;
                for (const auto& [id, point] : points)
                    found.emplace_back(int(point.x), int(point.y));
                EXPECT_EQ(found, expected) << c.name << ", threshold " << threshold << ", radius " << radius;
                EXPECT_EQ(count, static_cast<int32_t>(expected.size())) << c.name << ", radius " << radius;
            }
    }
}

TEST(HarrisPoints, RefinementMovesLessThanAPixelAndKeepsAFlatNeighbourhood)
{
    FloatImage response(30, 30, true);
    // A peak whose right neighbour is almost as high: the summit lies towards it.
    response.Row(10)[10].value = 100.0f;
    response.Row(10)[11].value = 90.0f;
    response.Row(10)[9].value = 40.0f;
    response.Row(9)[10].value = 50.0f;
    response.Row(11)[10].value = 50.0f;
    // A 3 x 3 plateau: no curvature, the integer position stays.
    for (int r = 19; r <= 21; ++r)
        for (int c = 19; c <= 21; ++c)
            response.Row(r)[c].value = 60.0f;
    CtvHarrisPointMap points;
    int32_t counter = 0;
    SelectLocalMaxima(response, &points, 1.0, 2, counter, false);
    bool sawPeak = false;
    bool sawPlateauCentre = false;
    for (const auto& [id, p] : points) {
        if (p.response == 100.0) {
            sawPeak = true;
            // The peak leans towards its right neighbour, yet the correction lands on the row:
            // the column correction is built from the row gradient and the other way round.
            EXPECT_EQ(p.x, 10.0);
            EXPECT_GT(p.y, 10.0);
            EXPECT_LT(p.y, 11.0);
        }
        if (p.x == 20.0 && p.y == 20.0)
            sawPlateauCentre = true;
    }
    EXPECT_TRUE(sawPeak);
    EXPECT_TRUE(sawPlateauCentre);
}

TEST(HarrisPoints, PointSetsNumberSetBAfterSetA)
{
    const auto plasma = PlasmaImage(400, 300);
    CtvHarrisPointMap a;
    CtvHarrisPointMap b;
    int32_t counter = 100;
    ASSERT_TRUE(ExtractHarrisPointSets(*plasma, 60, 90, 10, 30, 150, a, b, counter, true));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.begin()->first, 100);
    EXPECT_EQ(b.begin()->first, a.rbegin()->first + 1);
    EXPECT_EQ(counter, b.rbegin()->first + 1);
    EXPECT_GT(b.size(), a.size());  // the larger target, searched from set A's radius
}

TEST(HarrisPoints, MarkingStoresPositionsAndSquaresCutToTheMarkImage)
{
    const auto board = Checkerboard();
    CtvPointMap positions;
    positions[3] = CtvVect2<double>(-1, -1);  // replaced when a point takes id 3
    Gray8Image mark(board->GetWidth(), board->GetHeight(), true);
    ASSERT_TRUE(ExtractHarrisPointsAndMark(*board, positions, 5, mark));
    ASSERT_GT(positions.size(), 3u);
    EXPECT_EQ(positions.begin()->first, 0);
    EXPECT_NE(positions.at(3).x, -1.0);
    for (const auto& [id, p] : positions) {
        const int x = int(p.x), y = int(p.y);
        EXPECT_EQ(mark.Row(y - 5)[x - 5].value, 255);
        EXPECT_EQ(mark.Row(y + 5)[x + 5].value, 255);
    }
    // A mark image smaller than the source: the squares are cut to it.
    Gray8Image small(40, 40, true);
    CtvPointMap more;
    ASSERT_TRUE(ExtractHarrisPointsAndMark(*board, more, 5, small));
    EXPECT_EQ(small.Row(31)[31].value, 255);
}

TEST(HarrisPoints, CountPointsInMaskCountsLandingsAndSkipsPointsWithoutImage)
{
    Gray8Image mask(50, 40, true);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 25; ++c)
            mask.Row(r)[c].value = 1;
    const CtvMatrix33 shift(1, 0, 10, 0, 1, 5, 0, 0, 1);
    int inside = -1, hits = -1;
    CountPointsInMask(CtvPointMap(), mask, shift, inside, hits);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(hits, 0);

    CtvPointMap points;
    points[0] = CtvVect2<double>(0, 0);  // lands on (10, 5): a hit
    points[1] = CtvVect2<double>(30, 20);  // (40, 25): inside, not a hit
    points[2] = CtvVect2<double>(45, 0);  // (55, 5): outside
    points[3] = CtvVect2<double>(-10.5, 0);  // (-0.5, 5): truncated to column 0, inside
    CountPointsInMask(points, mask, shift, inside, hits);
    EXPECT_EQ(inside, 3);
    EXPECT_EQ(hits, 2);

    CtvHarrisPointMap harris;
    harris[0] = CtvHarrisPoint{10, 10, 5};
    const CtvMatrix33 vanishing(1, 0, 0, 0, 1, 0, 0.1, 0, -1);  // w = 0 at x = 10
    CountPointsInMask(harris, mask, vanishing, inside, hits);
    EXPECT_EQ(inside, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CountPointsInMask(harris, mask, CtvMatrix33(nan, 0, 0, 0, 1, 0, 0, 0, 1), inside, hits);
    EXPECT_EQ(inside, 0);
}

// The array form counts four points at a time where the processor allows: it must land every
// point where the one-point form of the maps does, at the mask's edges, where w is 0 and where
// values are not numbers, whatever the point's place in a group of four.
TEST(HarrisPoints, CountPointsInMaskOfAnArrayAgreesWithThePointMaps)
{
    Gray8Image mask(50, 40, true);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 50; ++c)
            mask.Row(r)[c].value = (r * 7 + c * 3) % 5 == 0 ? 1 : 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<CtvVect2<double>> points;
    for (const double x : {-11.0, -10.999, -10.5, -10.0, 0.0, 17.25, 39.0, 39.999, 40.0, 45.0, 1e300, nan, infinity})
        for (const double y : {-6.0, -5.5, -5.0, 12.7, 34.999, 35.0, -infinity})
            points.emplace_back(x, y);
    const CtvMatrix33 homographies[] = {
        CtvMatrix33(1, 0, 10, 0, 1, 5, 0, 0, 1),  // a shift: lands on the edges exactly
        CtvMatrix33(1, 0, 0, 0, 1, 0, 0.1, 0, -1),  // w = 0 at x = 10
        CtvMatrix33(0.9, 0.1, 3, -0.05, 1.1, 2, 0.001, -0.002, 1),
        CtvMatrix33(nan, 0, 0, 0, 1, 0, 0, 0, 1),
    };
    for (const CtvMatrix33& h : homographies) {
        // Every count of points, so that each point also comes in the rest after the groups.
        for (size_t count = 0; count <= points.size(); count += 5) {
            const std::vector<CtvVect2<double>> array(points.begin(), points.begin() + std::ptrdiff_t(count));
            CtvPointMap map;
            for (size_t i = 0; i < count; ++i)
                map[static_cast<int32_t>(i)] = points[i];
            int inside = -1, hits = -1, mapInside = -2, mapHits = -2;
            CountPointsInMask(array, mask, h, inside, hits);
            CountPointsInMask(map, mask, h, mapInside, mapHits);
            EXPECT_EQ(inside, mapInside) << count << " points";
            EXPECT_EQ(hits, mapHits) << count << " points";
        }
    }
}

TEST(HarrisPoints, RadiusSearchBisectsWhenBothEndsHaveTheSameCount)
{
    // Nine equal peaks near the middle: every radius that keeps them inside counts 9, short of the
    // target 10, so the search shrinks the radius and ends between two radii of equal counts.
    FloatImage response(400, 400, true);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            response.Row(195 + 5 * i)[195 + 5 * j].value = 5.0f;
    int radius = 100;
    EXPECT_FALSE(FindSuppressionRadius(response, 10, 5, 0, 1000, radius, false));
    EXPECT_GE(radius, 2);
    EXPECT_LE(radius, 100);
    int32_t count = 0;
    SelectLocalMaxima(response, nullptr, 1.0, radius, count, true);
    EXPECT_EQ(count, 9);
}

}  // namespace
