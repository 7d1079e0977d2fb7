/*
 * Tests the sub-pixel refinement of a match between two images on synthetic pictures. Image B is
 * mostly rendered from the same texture function as A with a known shift or turn, so the right
 * answer for a point pA is known in advance; pB goes in as a start and comes back refined. The
 * plain functions are tried for accuracy, borders, ties and cached working images. After them come
 * the refiner, which adds a search over angle and scale and a score, and the resampling of a
 * patch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "image/CtvImageT.h"
#include "numeric/CtvMatchRefiner.h"
#include "numeric/SubPixelMatching.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

// One extent and one margin serve all four sides. An extent of 5 makes a template 2 * 5 + 1 = 11
// pixels across, and the margin is how far the search may move from the start.
SubPixelMatchSettings Settings(int subdivisions, int extent, int margin, bool useLoG)
{
    return {subdivisions, extent, extent, extent, extent, margin, margin, margin, margin,
        static_cast<unsigned char>(useLoG ? 1 : 0)};
}

// B is A moved by (dx, dy): B(x, y) = A(x - dx, y - dy).
double Moved(double x, double y, double dx, double dy)
{
    return Texture(x - dx, y - dy);
}

TEST(RefineMatch, FindsAnExactShiftFromAnywhereInTheSearchRange)
{
    const auto grayA = RenderGray(200, 120, Texture);
    // The content of A at (100.3, 50.7) lies in B at (100.3 + 3, 50.7 - 2) = (103.3, 48.7).
    const auto grayB = RenderGray(200, 120, [](double x, double y) { return Moved(x, y, 3, -2); });
    const auto colourA = RenderColor(200, 120, Texture);
    const auto colourB = RenderColor(200, 120, [](double x, double y) { return Moved(x, y, 3, -2); });
    const CtvVect2<float> pA(100.3f, 50.7f);
    for (bool useLoG : {false, true}) {
        for (int dx = -8; dx <= 8; dx += 4) {
            for (int dy = -8; dy <= 8; dy += 8) {
                // The shift is a whole number of pixels, so the true position keeps the fraction
                // of pA and lies on the search grid; the 1e-4 below only leaves room for float
                // rounding. The starts are up to 8 pixels off, within the margin of 10.
                const SubPixelMatchSettings settings = Settings(8, 5, 10, useLoG);
                CtvVect2<float> gray(103.3f + dx, 48.7f + dy);
                ASSERT_TRUE(RefineMatchGray(*grayA, *grayB, pA, gray, settings));
                EXPECT_NEAR(gray.x, 103.3f, 1e-4) << "LoG " << useLoG << " start " << dx << "," << dy;
                EXPECT_NEAR(gray.y, 48.7f, 1e-4) << "LoG " << useLoG << " start " << dx << "," << dy;
                CtvVect2<float> colour(103.3f + dx, 48.7f + dy);
                ASSERT_TRUE(RefineMatchColor(*colourA, *colourB, pA, colour, settings));
                EXPECT_NEAR(colour.x, 103.3f, 1e-4) << "LoG " << useLoG << " start " << dx << "," << dy;
                EXPECT_NEAR(colour.y, 48.7f, 1e-4) << "LoG " << useLoG << " start " << dx << "," << dy;
            }
        }
    }
}

TEST(RefineMatch, QuarterPixelShiftIsFoundToAThirtySecondAndWholePixelsWithOneSubdivision)
{
    const auto a = RenderGray(200, 120, Texture);
    const auto b = RenderGray(200, 120, [](double x, double y) { return Moved(x, y, 2.25, 0.75); });
    const CtvVect2<float> pA(90.0f, 60.0f);
    for (bool useLoG : {false, true}) {
        CtvVect2<float> pB(92.0f, 61.0f);
        // The true position is (92.25, 60.75), and 0.25 = 8 / 32 lies on the grid, so one step of
        // 1/32 is the permitted error.
        ASSERT_TRUE(RefineMatchGray(*a, *b, pA, pB, Settings(32, 7, 4, useLoG)));
        EXPECT_NEAR(pB.x, 92.25, 1.0 / 32) << "LoG " << useLoG;
        EXPECT_NEAR(pB.y, 60.75, 1.0 / 32) << "LoG " << useLoG;
        CtvVect2<float> whole(92.0f, 61.0f);
        // With one subdivision only whole-pixel shifts of pA are tried, so a true 92.25 can be met
        // no closer than 92.
        ASSERT_TRUE(RefineMatchGray(*a, *b, pA, whole, Settings(1, 7, 4, useLoG)));
        EXPECT_EQ(whole.x, std::round(whole.x)) << "LoG " << useLoG;  // pA's fractional part, 0
        EXPECT_EQ(whole.y, std::round(whole.y)) << "LoG " << useLoG;
        EXPECT_NEAR(whole.x, 92.25, 0.5);
    }
}

TEST(RefineMatch, TemplatesNearTheBorderOfAFailAndLeavePBUnchanged)
{
    const auto a = RenderGray(100, 80, Texture);
    struct Case {
        float x, y;
        bool useLoG;
        bool fits;
        const char* what;
    };
    // Extents 5: the template covers trunc(pA) - 5 .. trunc(pA) + 5; with LoG it needs 8 more
    // pixels on the left and top, 9 on the right and bottom.
    const Case cases[] = {
        {5.9f, 40, false, true, "touching the left column"},
        {4.9f, 40, false, false, "one column beyond the left"},
        {93.9f, 40, false, true, "one column short of the right"},
        {94.0f, 40, false, false, "touching the right column"},
        {13.0f, 40, true, true, "LoG margin of 8 on the left"},
        {12.9f, 40, true, false, "LoG margin of 7 on the left"},
        {85.9f, 40, true, true, "LoG margin of 9 on the right"},
        {86.0f, 40, true, false, "LoG margin of 8 on the right"},
        {50, 13.0f, true, true, "LoG margin of 8 on the top"},
        {50, 66.0f, true, false, "LoG margin of 8 at the bottom"},
    };
    for (const Case& c : cases) {
        CtvVect2<float> pB(50.5f, 40.5f);
        const bool result = RefineMatchGray(*a, *a, CtvVect2<float>(c.x, c.y), pB, Settings(4, 5, 3, c.useLoG));
        EXPECT_EQ(result, c.fits) << c.what;
        if (!c.fits) {
            EXPECT_EQ(pB.x, 50.5f) << c.what;
            EXPECT_EQ(pB.y, 40.5f) << c.what;
        }
    }
}

TEST(RefineMatch, SearchRectangleIsCutToBAndMayShrinkToTheTemplate)
{
    const auto a = RenderGray(120, 80, Texture);
    const auto b = RenderGray(120, 80, [](double x, double y) { return Moved(x, y, 1, 0); });
    // pB near B's right edge: the rectangle is cut, the match confined to what is left of B.
    CtvVect2<float> pB(112.0f, 40.0f);
    // The content of pA lies at x = 61 in B, far outside the rectangle, so only the bounds of the
    // result are checked. The last column for the template's centre is 113, since 113 + 5 + 1 =
    // 119.
    ASSERT_TRUE(RefineMatchGray(*a, *b, CtvVect2<float>(60.0f, 40.0f), pB, Settings(4, 5, 10, false)));
    EXPECT_LT(pB.x, 114.0f);  // the template and its interpolation pixel stay inside B
    // Cut to exactly the template's width: the single placement is evaluated.
    CtvVect2<float> single(113.0f, 40.0f);
    ASSERT_TRUE(RefineMatchGray(*a, *b, CtvVect2<float>(60.0f, 40.0f), single, Settings(4, 5, 0, false)));
    EXPECT_GE(single.x, 111.0f);
    EXPECT_LT(single.x, 115.0f);
    // Cut below the template: refused.
    CtvVect2<float> narrow(116.0f, 40.0f);
    // From 116 - 5 = 111 to the last column 119 there are 9 columns, fewer than the template's 11.
    EXPECT_FALSE(RefineMatchGray(*a, *b, CtvVect2<float>(60.0f, 40.0f), narrow, Settings(4, 5, 0, false)));
    EXPECT_EQ(narrow.x, 116.0f);
    // A search image smaller than the LoG margin allows is refused too.
    const auto tiny = RenderGray(12, 12, Texture);
    CtvVect2<float> inTiny(6.0f, 6.0f);
    EXPECT_FALSE(RefineMatchGray(*a, *tiny, CtvVect2<float>(60.0f, 40.0f), inTiny, Settings(4, 0, 0, true)));
}

TEST(RefineMatch, TiesGoToTheSmallerRowThenColumn)
{
    FloatImage flat(30, 30, true);
    double x = -1, y = -1;
    // On a flat image the placements score alike, so the first of the scan, (4, 6), must win. x
    // and y start at -1 to show that they are written.
    SearchBestOffset(1, &flat, 0, 0, &flat, 4, 6, 5, 5, 6, 6, 1, 1, x, y);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 6.0);
    double u = -1, v = -1;
    EXPECT_EQ(WindowDissimilarity(1, &flat, 0, 0, &flat, 3, 3, 6, 6, 8, 8, u, v), 0.0);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
    Gray8Image flat8(30, 30, true);
    SearchBestOffset8(1, &flat8, 0, 0, &flat8, 2, 3, 4, 4, 6, 6, 1, 1, x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 3.0);
}

TEST(RefineMatch, CachedWorkingImagesGiveTheSameResult)
{
    const auto colourA = RenderColor(200, 120, Texture);
    const auto colourB = RenderColor(200, 120, [](double x, double y) { return Moved(x, y, 3, -2); });
    const CtvVect2<float> pA(100.3f, 50.7f);
    const SubPixelMatchSettings settings = Settings(8, 5, 6, true);
    FloatImage templates[3];
    FloatImage searches[3];
    CtvVect2<float> first(101.0f, 50.0f);
    // With the flags false the call fills the working images itself; the second call, with true,
    // takes them as they are. Both must agree to the last bit.
    ASSERT_TRUE(RefineMatchCached(*colourA, templates, false, *colourB, searches, false, pA, first, settings));
    CtvVect2<float> second(101.0f, 50.0f);
    ASSERT_TRUE(RefineMatchCached(*colourA, templates, true, *colourB, searches, true, pA, second, settings));
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_NEAR(first.x, 103.3f, 1e-4);
    // Working images of another size are not used.
    templates[1] = FloatImage(3, 3, true);
    EXPECT_FALSE(RefineMatchCached(*colourA, templates, true, *colourB, searches, true, pA, second, settings));
    // Mixed pixel types are refused.
    const auto grayB = RenderGray(200, 120, Texture);
    EXPECT_FALSE(RefineMatchCached(*colourA, templates, false, *grayB, searches, false, pA, second, settings));
}

// ---- The refiner ----

TEST(CtvMatchRefiner, WithoutTurnOrScaleGivesThePlainRefinementPlusAScore)
{
    const auto a = RenderColor(200, 120, Texture);
    const auto b = RenderColor(200, 120, [](double x, double y) { return Moved(x, y, 3, -2); });
    const CtvVect2<float> pA(100.3f, 50.7f);
    CtvMatchRefiner refiner;
    CtvVect2<float> plain(102.0f, 50.0f);
    ASSERT_TRUE(refiner.Refine(*a, *b, pA, plain));
    CtvVect2<float> rotated(102.0f, 50.0f);
    double angle = 0.0, scale = 1.0;
    float score = -5;
    refiner.scoreThreshold = 0.5;  // the first score passes: no search
    ASSERT_TRUE(refiner.RefineRotated(*a, *b, pA, rotated, true, angle, true, scale, score));
    EXPECT_NEAR(rotated.x, plain.x, 1e-4);
    EXPECT_NEAR(rotated.y, plain.y, 1e-4);
    EXPECT_GT(score, 0.99f);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(refiner.GetCachedTemplateCount(), 1u);

    // With bypass set the call reports success but leaves the point as it was, so a true result
    // does not mean that the match was refined.
    refiner.bypass = 1;
    CtvVect2<float> untouched(7.0f, 8.0f);
    EXPECT_TRUE(refiner.Refine(*a, *b, pA, untouched));
    EXPECT_EQ(untouched.x, 7.0f);
    refiner.bypass = 0;
    const CtvImageT<CtvRGBA> rgba(*a);
    EXPECT_FALSE(refiner.Refine(rgba, rgba, pA, untouched));
    EXPECT_FALSE(refiner.Refine(*a, Gray8Image(*b), pA, untouched));
}

TEST(CtvMatchRefiner, OneSearchLevelTriesItsGridOfCandidates)
{
    const auto a = RenderGray(200, 120, Texture);
    const CtvVect2<float> pA(100.0f, 60.0f);
    struct Case {
        bool searchAngle, searchScale;
        size_t candidates;
    };
    // With the level counts at 0 there is still one pass: 12 angles, 8 scales or their 12 * 8 = 96
    // pairs. The cache also holds the untouched template, so the counts are 97, 13 and 9.
    const Case cases[] = {{true, true, 12 * 8}, {true, false, 12}, {false, true, 8}};
    for (const Case& c : cases) {
        CtvMatchRefiner refiner;
        refiner.angleLevels = 0;
        refiner.scaleLevels = 0;
        CtvVect2<float> pB = pA;
        double angle = 0.0, scale = 1.0;
        float score = 0;
        ASSERT_TRUE(refiner.RefineRotated(*a, *a, pA, pB, c.searchAngle, angle, c.searchScale, scale, score));
        EXPECT_EQ(refiner.GetCachedTemplateCount(), 1 + c.candidates) << c.searchAngle << c.searchScale;
        // The image against itself: no candidate beats the untouched template.
        EXPECT_EQ(angle, 0.0);
        EXPECT_EQ(scale, 1.0);
        EXPECT_NEAR(pB.x, 100.0f, 1e-4);
    }
}

TEST(CtvMatchRefiner, FindsATurnedTemplatesAngle)
{
    const double turn = 0.05;
    const CtvVect2<double> centre(100, 60);
    const auto a = RenderGray(200, 120, Texture);
    // B around the centre is A turned by `turn`: B(c + d) = A(c + R(turn) d).
    const auto b = RenderGray(200, 120, [&](double x, double y) {
        // The turn is about the match point itself, so the right position stays (100, 60) and only
        // the angle has to be found. An offset of (1, 0) in B samples A at an offset of (0.9988,
        // 0.0500).
        const double dx = x - centre.x, dy = y - centre.y;
        return Texture(centre.x + std::cos(turn) * dx - std::sin(turn) * dy,
            centre.y + std::sin(turn) * dx + std::cos(turn) * dy);
    });
    double angle = 0.0, scale = 1.0;
    float score = 0;
    CtvVect2<float> pB(100.0f, 60.0f);
    ASSERT_TRUE(RefineMatchOnce(*a, *b, CtvVect2<float>(100.0f, 60.0f), pB, true, angle, false, scale, 8, 9, 9, 9, 9,
        4, 4, 4, 4, 1, 0.017, 7, 0.01, 5, 4, 4, 2.0, score));
    EXPECT_NEAR(angle, turn, 0.005);
    EXPECT_EQ(scale, 1.0);
    EXPECT_NEAR(pB.x, 100.0f, 0.3);
    EXPECT_NEAR(pB.y, 60.0f, 0.3);
    EXPECT_GT(score, 0.9f);

    // A failed first refinement leaves everything as it was.
    CtvVect2<float> outside(3.0f, 3.0f);
    angle = 0.0;
    score = -7;
    // The template would start at column 2 - 5 = -3, so the first refinement fails. The score was
    // set to -7 beforehand to show that it is not written.
    EXPECT_FALSE(RefineMatchOnce(*a, *b, CtvVect2<float>(2.0f, 2.0f), outside, true, angle, false, scale, 8, 5, 5, 5,
        5, 4, 4, 4, 4, 1, 0.017, 7, 0.01, 5, 4, 4, 2.0, score));
    EXPECT_EQ(outside.x, 3.0f);
    EXPECT_EQ(score, -7.0f);
}

TEST(CtvMatchRefiner, WarpPatchResamplesAboutThePointAndBlacksOutTheOutside)
{
    const auto a = RenderGray(40, 30, Texture);
    // Two rows of three: x' = m[0] * x + m[1] * y + m[2], and likewise for y. With the identity,
    // patch pixel (3, 2) is source pixel (10 + 3, 5 + 2) = (13, 7).
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    std::unique_ptr<CtvImage> patch(WarpPatch(*a, 10, 5, 8, 6, identity));
    ASSERT_NE(patch, nullptr);
    const auto& gray = static_cast<const Gray8Image&>(*patch);
    EXPECT_EQ(gray.Row(2)[3].value, a->Row(7)[13].value);
    const double half[6] = {1, 0, 0.5, 0, 1, 0};
    // The reset frees the previous patch, so the reference gray must not be used from here on.
    patch.reset(WarpPatch(*a, 10, 5, 8, 6, half));
    const auto& shifted = static_cast<const Gray8Image&>(*patch);
    // Halfway between two pixels the value is their mean, and the cast drops a remaining half: 100
    // and 101 would give 100.
    EXPECT_EQ(shifted.Row(0)[0].value, int((a->Row(5)[10].value + a->Row(5)[11].value) / 2.0));
    // The first column and row of the source, and everything beyond it, come out black.
    patch.reset(WarpPatch(*a, -2, 0, 4, 2, identity));
    // Patch column i shows source column i - 2: columns 0 and 1 lie outside, column 2 is source
    // column 0, and column 3 is the first to keep its value.
    const auto& edge = static_cast<const Gray8Image&>(*patch);
    EXPECT_EQ(edge.Row(1)[0].value, 0);
    EXPECT_EQ(edge.Row(1)[2].value, 0);  // column 0
    EXPECT_EQ(edge.Row(1)[3].value, a->Row(1)[1].value);
    EXPECT_EQ(WarpPatch(FloatImage(10, 10, true), 0, 0, 4, 4, identity), nullptr);
}

}  // namespace
