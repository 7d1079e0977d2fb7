/*
 * Holds the fast window search to the answers of the exhaustive one and to shifts known
 * beforehand, then does the same for the refined fractional offsets. Fill makes both images from
 * functions of the pixel position, so a test knows where A's content lies in the cache without
 * measuring it. The first test gives both searches the same pair of images; the other two compare
 * the offsets found with the shift they built in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "image/CtvImageT.h"
#include "numeric/PointMatching.h"
#include "numeric/WindowCorrelation.h"
#include "TestImages.h"

namespace {

using numeric_test::FloatImage;
using numeric_test::Texture;

constexpr int kImageSide = 48;
constexpr CorrelationWindow kWindow{4, 4};

FloatImage Fill(const std::function<float(int, int)>& value)
{
    FloatImage image(kImageSide, kImageSide, false);
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < kImageSide; ++x)
            image.Row(y)[x].value = value(x, y);
    return image;
}

// The screened correlation answers as the plain one to the last bit, on windows that match,
// windows that do not, and the regions where its bounds are weakest or do not hold.
TEST(CorrelateWindow, AnswersExactlyAsEveryOffsetComputedInFull)
{
    // The fixed seed repeats the same sequence in every run. The cases share this generator, so
    // adding a case, or changing how often one draws, changes the input of the cases after it.
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::uniform_int_distribution<int> shift(0, 8);
    std::uniform_real_distribution<float> uniform(0.0f, 255.0f);
    struct Case {
        const char* what;
        // The cache from A, given the trial's shift and noise.
        std::function<float(const FloatImage& a, int x, int y, int sx, int sy)> cache;
        std::function<float(int x, int y)> a;
    };
    const auto textured = [](int x, int y) { return static_cast<float>(Texture(x, y)); };
    // Reads A sx columns and sy rows further on and stops at its last pixel: with sx = 3, column
    // 10 takes A's column 13 and column 46 takes column 47.
    const auto shifted = [&](const FloatImage& a, int x, int y, int sx, int sy) {
        return a.Row(std::min(kImageSide - 1, y + sy))[std::min(kImageSide - 1, x + sx)].value + noise(random);
    };
    const Case cases[] = {
        {"the texture shifted, with noise", shifted, textured},
        {"noise only", [&](const FloatImage&, int, int, int, int) { return uniform(random); }, textured},
        {"outside markers in some columns",
            [&](const FloatImage& a, int x, int y, int sx, int sy) {
                // As sx is at most 8, four of the 48 columns hold the marker: sx = 8 gives 8, 21,
                // 34 and 47.
                return x % 13 == sx ? kWarpCacheOutside : shifted(a, x, y, sx, sy);
            },
            textured},
        {"flat and nearly flat halves",
            [&](const FloatImage& a, int x, int y, int sx, int sy) {
                if (x < 16)
                    return 100.0f;
                return x < 24 ? 100.0f + 0.001f * ((x + y + sx) % 3) : shifted(a, x, y, sx, sy);
            },
            textured},
        {"a pattern of period two: ties between offsets",
            [](const FloatImage&, int x, int y, int sx, int) { return ((x + y + sx) % 2) * 50.0f + 20.0f; },
            [](int x, int y) { return ((x + y) % 2) * 80.0f + 10.0f; }},
        {"a flat window of A", shifted, [](int, int) { return 42.0f; }},
        {"16-bit levels with a high mean and little contrast",
            [&](const FloatImage& a, int x, int y, int sx, int sy) {
                // Floats near 60000 are 1/256 apart, so a difference of one level in A shrinks to
                // 0.01, under three representable steps, and rounding weighs heavily.
                return 60000.0f + 0.01f * shifted(a, x, y, sx, sy);
            },
            textured},
        {"a sample that is not a number",
            [&](const FloatImage& a, int x, int y, int sx, int sy) {
                return x == 20 && y == 8 + sy ? std::numeric_limits<float>::quiet_NaN() : shifted(a, x, y, sx, sy);
            },
            textured},
    };
    // Radius 0 leaves a single offset to try. A correlation coefficient lies between -1 and 1, so
    // -2.0f is below every value it can take.
    const CorrelationParams settings[] = {{5, 5, 0.8f}, {3, 7, 0.7f}, {0, 5, 0.7f}, {8, 2, 0.5f}, {5, 5, -2.0f}};
    for (const Case& c : cases)
        for (int trial = 0; trial < 12; ++trial) {
            const FloatImage a = Fill(c.a);
            const int sx = shift(random), sy = shift(random);
            // Filled once per trial, outside the settings loop: filling draws noise, and both
            // searches must see identical pixels to be comparable to the last bit.
            const FloatImage cache = Fill([&](int x, int y) { return c.cache(a, x, y, sx, sy); });
            for (const CorrelationParams& params : settings) {
                const CorrelationResult plain = CorrelateWindowExhaustive(a, cache, kWindow, params);
                const CorrelationResult screened = CorrelateWindow(a, cache, kWindow, params);
                const std::string what = std::string(c.what) + ", trial " + std::to_string(trial) + ", S "
                    + std::to_string(params.searchRadius) + ", n " + std::to_string(params.halfWindow);
                EXPECT_EQ(screened.matched, plain.matched) << what;
                // EXPECT_EQ compares with ==, so two NaN results would fail too: best has to be a
                // number even in the case with a NaN sample.
                EXPECT_EQ(screened.best, plain.best) << what;
                EXPECT_EQ(screened.bx, plain.bx) << what;
                EXPECT_EQ(screened.by, plain.by) << what;
            }
        }
}

TEST(CorrelateWindow, FindsTheShiftOfATexturedWindow)
{
    const FloatImage a = Fill([](int x, int y) { return static_cast<float>(Texture(x, y)); });
    // The cache's window at offset (dx, dy) starts dx columns and dy rows after A's.
    const FloatImage cache = Fill([](int x, int y) { return static_cast<float>(Texture(x - 2, y - 7)); });
    // Offsets count from the search's start, not its centre, so radius 5 covers 0 to 10 and the
    // row offset of 7 is within reach.
    const CorrelationResult found = CorrelateWindow(a, cache, kWindow, {5, 5, 0.8f});
    EXPECT_TRUE(found.matched);
    EXPECT_EQ(found.bx, 2);
    EXPECT_EQ(found.by, 7);
    EXPECT_GT(found.best, 0.999);
}

// The refined offset moves the best one by the cache's fraction of a pixel, but never past an
// offset the search did not cover, and not at all unless asked.
TEST(RefinedOffset, FindsTheFractionInsideTheSearchAndStaysWholeAtItsBorder)
{
    constexpr int kRadius = 4;
    // Spots rather than stripes: a peak that is sharp across both axes.
    const auto spots = [](double x, double y) {
        return 128 + 60 * std::sin(0.5 * x + 0.2) * std::cos(0.45 * y - 0.3) + 30 * std::sin(0.21 * x + 0.27 * y);
    };
    const FloatImage a = Fill([&](int x, int y) { return static_cast<float>(spots(x, y)); });
    struct Case {
        const char* what;
        double shiftX, shiftY;  // A's content lies this far into the cache, from the search's start
        bool subPixel;
        double x, y, tolerance;  // the expected offset
    };
    // Radius 4 covers offsets 0 to 8. Inside, the true shift (4.3, 3.6) has (4, 4) as its nearest
    // whole offset, which refinement moves by 0.3 and -0.4. At the right border the shift of 8.3
    // lies past the last offset, so x stays at 8 while y is still refined to 4.2. A tolerance of
    // 0.0 demands exact equality.
    const Case cases[] = {
        {"inside", kRadius + 0.3, kRadius - 0.4, true, kRadius + 0.3, kRadius - 0.4, 0.08},
        {"whole pixels unless asked", kRadius + 0.3, kRadius - 0.4, false, kRadius, kRadius, 0.0},
        {"at the right border", 2 * kRadius + 0.3, kRadius + 0.2, true, 2 * kRadius, kRadius + 0.2, 0.08},
    };
    for (const Case& c : cases) {
        const FloatImage cache =
            Fill([&](int x, int y) { return static_cast<float>(spots(x - c.shiftX, y - c.shiftY)); });
        const CorrelationParams params{kRadius, 5, 0.5f, c.subPixel};
        const CorrelationResult found = CorrelateWindow(a, cache, kWindow, params);
        ASSERT_TRUE(found.matched) << c.what;
        // Starts outside the range of offsets, so a coordinate that RefinedOffset left unwritten
        // would fail the checks below.
        double x = -1.0, y = -1.0;
        RefinedOffset(a, cache, kWindow, params, found, x, y);
        EXPECT_NEAR(x, c.x, c.tolerance) << c.what;
        EXPECT_NEAR(y, c.y, c.tolerance) << c.what;
    }
}

}  // namespace
