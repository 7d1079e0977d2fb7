/*
 * Checks turning, mirroring, cropping, resizing, interpolating, flipping and field rebuilding of
 * pixel images. The typed tests run once for each pixel type on a fresh 7 x 5 source, whose
 * unequal sides expose any mix-up of width and height. Expected pixels are indexed straight from
 * the source or worked out by the local helpers, so the code under test is never its own
 * reference. Turns, crops and resizes return new images, which the tests own, while FlipVertical
 * and RebuildField change the image in place and need an untouched copy to compare with.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ImageTestSupport.h"
#include "image/RebuildField.h"

namespace {

using namespace image_test;

template <class P>
using Owned = std::unique_ptr<CtvImageT<P>>;

template <class P>
class ImageOperations : public ::testing::Test {
protected:
    ImageOperations() : source(RandomImage<P>(7, 5, 2024)) {}
    Owned<P> source;
};
TYPED_TEST_SUITE(ImageOperations, AllPixelTypes);

// Where source pixel (x, y) of a W x H image lands under each reorientation code, written out
// from the table of codes rather than from the code under test.
struct Landing {
    int column;
    int row;
};
// Codes 0 to 3 exchange the axes, so their column comes from y and their row from x. For a 7 x 5
// source, code 0 sends (0, 0) to column 4, row 0, the top-right corner of a 5 x 7 result, which is
// a clockwise quarter turn. Code 2 sends it to column 0, row 6, the bottom-left corner, which is
// the counterclockwise one.
Landing Reoriented(int code, int x, int y, int w, int h)
{
    switch (code) {
    case 0:
        return {h - 1 - y, x};
    case 1:
        return {y, x};
    case 2:
        return {y, w - 1 - x};
    case 3:
        return {h - 1 - y, w - 1 - x};
    case 4:
    case 7:
        return {w - 1 - x, h - 1 - y};
    case 5:
        return {w - 1 - x, y};
    // Code 6 arrives here in the tests: the image stays as it is.
    default:
        return {x, y};
    }
}

TYPED_TEST(ImageOperations, EveryReorientationMovesPixelsByItsCode)
{
    const CtvImageT<TypeParam>& s = *this->source;
    for (int code = 0; code < 8; ++code) {
        Owned<TypeParam> result(s.Reorient(code));
        const bool turned = code < 4;
        // The sizes are asserted because the loops below index the result by them; with a wrong
        // size they would read outside its rows.
        ASSERT_EQ(result->GetWidth(), turned ? 5 : 7) << "code " << code;
        ASSERT_EQ(result->GetHeight(), turned ? 7 : 5) << "code " << code;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const Landing at = Reoriented(code, x, y, 7, 5);
                ASSERT_TRUE(SamePixel(result->Row(at.row)[at.column], s.Row(y)[x]))
                    << "code " << code << " pixel (" << x << ", " << y << ")";
            }
    }
    // Code 8 is the first one past the table. It must still give an image object, since the width
    // is read through the pointer, but one of width zero.
    Owned<TypeParam> unknown(s.Reorient(8));
    EXPECT_EQ(unknown->GetWidth(), 0);
}

TYPED_TEST(ImageOperations, ReorientationsComposeAsTurnsAndMirrorsDo)
{
    const CtvImageT<TypeParam>& s = *this->source;
    struct Pair {
        int first;
        int second;  // applied to the result of the first: together the identity
    };
    // Only the quarter turns 0 and 2 need each other; the other codes undo themselves. Code 0
    // takes (0, 0) of the 7 x 5 source to column 4, row 0, and code 2 on the 5-wide result takes
    // that to column 0, row 5 - 1 - 4 = 0, back where it began.
    const Pair identities[] = {{7, 7}, {4, 4}, {0, 2}, {2, 0}, {1, 1}, {3, 3}, {5, 5}, {6, 6}};
    for (const Pair& p : identities) {
        Owned<TypeParam> once(s.Reorient(p.first));
        Owned<TypeParam> twice(once->Reorient(p.second));
        EXPECT_TRUE(SamePixels(*twice, s)) << p.first << " then " << p.second;
    }
    Owned<TypeParam> four(s.Reorient(4));
    Owned<TypeParam> seven(s.Reorient(7));
    EXPECT_TRUE(SamePixels(*four, *seven));
    Owned<TypeParam> left(s.RotateLeft());
    Owned<TypeParam> two(s.Reorient(2));
    EXPECT_TRUE(SamePixels(*left, *two));
    Owned<TypeParam> right(s.RotateRight());
    Owned<TypeParam> zero(s.Reorient(0));
    EXPECT_TRUE(SamePixels(*right, *zero));
}

TYPED_TEST(ImageOperations, QuarterTurnsOfA3By2ImageMoveTheTopLeftCorner)
{
    Owned<TypeParam> small(RandomImage<TypeParam>(3, 2, 5));
    const TypeParam corner = small->Row(0)[0];
    Owned<TypeParam> left(small->RotateLeft());
    ASSERT_EQ(left->GetWidth(), 2);
    ASSERT_EQ(left->GetHeight(), 3);
    EXPECT_TRUE(SamePixel(left->Row(2)[0], corner));  // bottom-left
    Owned<TypeParam> right(small->RotateRight());
    EXPECT_TRUE(SamePixel(right->Row(0)[1], corner));  // top-right
}

TYPED_TEST(ImageOperations, SubImagesMayReachTheEdgeButNotPassIt)
{
    const CtvImageT<TypeParam>& s = *this->source;
    // 4 + 3 = 7 and 2 + 3 = 5, so this rectangle ends exactly on the right and bottom edges.
    Owned<TypeParam> corner(s.GetSubImage(4, 2, 3, 3));
    ASSERT_EQ(corner->GetWidth(), 3);
    ASSERT_EQ(corner->GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(SamePixel(corner->Row(y)[x], s.Row(2 + y)[4 + x]));

    struct Case {
        int x, y, w, h;
    };
    // The first two pass the right and bottom edges by one, 5 + 3 = 8 and 3 + 3 = 6. In the last,
    // x + w does not fit a 32-bit int, so a bounds check that relies on that sum cannot be trusted
    // to reject it.
    const Case outside[] = {{5, 0, 3, 1}, {0, 3, 1, 3}, {-1, 0, 2, 2}, {0, 0, 8, 5}, {2, 2, -3, 1}, {INT32_MAX, 0, 2, 1}};
    for (const Case& c : outside) {
        Owned<TypeParam> empty(s.GetSubImage(c.x, c.y, c.w, c.h));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetWidth(), 0);
        EXPECT_EQ(empty->GetHeight(), 0);
    }
}

// The mix that the resampling and sampling perform, from the formula with real weights; RGB8's
// 8-bit weights give the same value for fractions of 0 and 0.5.
template <class P>
P Mixed(const P& p00, const P& p01, const P& p10, const P& p11, double fx, double fy)
{
    using S = typename SampleOf<P>::Type;
    P out;
    auto* o = reinterpret_cast<S*>(&out);
    const S* a = reinterpret_cast<const S*>(&p00);
    const S* b = reinterpret_cast<const S*>(&p01);
    const S* c = reinterpret_cast<const S*>(&p10);
    const S* d = reinterpret_cast<const S*>(&p11);
    // The pixel is treated as a plain array of samples, so P must consist of nothing but values of
    // type S. For integer samples the cast drops the fraction: 10 and 21 mixed at fx 0.5 and fy 0
    // give 15.5, stored as 15.
    for (size_t i = 0; i < sizeof(P) / sizeof(S); ++i)
        o[i] = static_cast<S>(((1 - fx) * a[i] + fx * b[i]) * (1 - fy) + fy * ((1 - fx) * c[i] + fx * d[i]));
    return out;
}

TYPED_TEST(ImageOperations, ResizeSamplesFromTheTopLeftInStepsOfTheRatio)
{
    Owned<TypeParam> four(RandomImage<TypeParam>(4, 4, 9));
    // The step is 4 / 2 = 2, so each sample falls exactly on a source pixel and nothing is mixed.
    Owned<TypeParam> half(four->Resize(2, 2));
    ASSERT_EQ(half->GetWidth(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(SamePixel(half->Row(y)[x], four->Row(2 * y)[2 * x]));

    Owned<TypeParam> two(RandomImage<TypeParam>(2, 2, 10));
    // The step is 2 / 4 = 0.5, which puts target columns 0 to 3 at source positions 0, 0.5, 1 and
    // 1.5. Position 1.5 has no right neighbour, so column 1 is taken unmixed; rows behave the same
    // way.
    Owned<TypeParam> twice(two->Resize(4, 4));
    const auto& p = *two;
    EXPECT_TRUE(SamePixel(twice->Row(0)[0], p.Row(0)[0]));
    // With fy at 0 the lower pair has no weight, so repeating the upper row there does not affect
    // the result.
    EXPECT_TRUE(SamePixel(twice->Row(0)[1], Mixed(p.Row(0)[0], p.Row(0)[1], p.Row(0)[0], p.Row(0)[1], 0.5, 0)));
    EXPECT_TRUE(SamePixel(twice->Row(0)[2], p.Row(0)[1]));
    EXPECT_TRUE(SamePixel(twice->Row(0)[3], p.Row(0)[1]));  // the last column repeats
    EXPECT_TRUE(SamePixel(twice->Row(1)[1], Mixed(p.Row(0)[0], p.Row(0)[1], p.Row(1)[0], p.Row(1)[1], 0.5, 0.5)));
    EXPECT_TRUE(SamePixel(twice->Row(3)[2], p.Row(1)[1]));  // and so does the last row

    // A single column is stretched both ways without reading beside it (the sanitizers check).
    Owned<TypeParam> column(RandomImage<TypeParam>(1, 2, 11));
    Owned<TypeParam> wide(column->Resize(4, 4));
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(SamePixel(wide->Row(0)[x], column->Row(0)[0])) << x;
        EXPECT_TRUE(SamePixel(wide->Row(3)[x], column->Row(1)[0])) << x;  // the last row repeats
    }

    Owned<TypeParam> none(two->Resize(0, 4));
    EXPECT_EQ(none->GetWidth(), 0);
    CtvImageT<TypeParam> empty(0, 0);
    Owned<TypeParam> fromEmpty(empty.Resize(3, 3));
    EXPECT_EQ(fromEmpty->GetWidth(), 0);
}

TEST(ImageOperations, Rgb8FractionsBelowOneIn512TakeTheLeftPixel)
{
    // Columns alternate 0 and 200; column 1 of 999 samples at 1.001, a fraction of 0.001.
    CtvImageT<CtvColor> strip(1000, 1);
    // Both strips hold the same values, so a difference in the results comes from the pixel type
    // alone.
    CtvImageT<Gray8> grey(1000, 1);
    for (int x = 0; x < 1000; ++x) {
        const unsigned char v = x % 2 ? 200 : 0;
        strip.Row(0)[x] = CtvColor(v, v, v);
        grey.Row(0)[x].value = v;
    }
    std::unique_ptr<CtvImageT<CtvColor>> narrower(strip.Resize(999, 1));
    EXPECT_EQ(narrower->Row(0)[1].r, 200);  // 8-bit weight 0: the left pixel exactly
    // 200 * 0.999 + 0 * 0.001 is about 199.8, which is cut to 199.
    std::unique_ptr<CtvImageT<Gray8>> greyNarrower(grey.Resize(999, 1));
    EXPECT_EQ(greyNarrower->Row(0)[1].value, 199);  // real weights mix in a little of column 2
}

TYPED_TEST(ImageOperations, InterpolatedPixelsMixInsideAndStopAtTheEdges)
{
    // For float pixel types the body is discarded and the test passes without checking anything.
    if constexpr (!CtvImageT<TypeParam>::kIsFloat) {
        const CtvImageT<TypeParam>& s = *this->source;
        // On the last column the vertical fraction is dropped as well: y is 0.5, yet row 0 comes
        // back unmixed. The last row below likewise ignores the 0.5 in x.
        EXPECT_TRUE(SamePixel(s.GetInterpolatedPixel(6.5, 0.5), s.Row(0)[6]));  // last column: no mixing
        EXPECT_TRUE(SamePixel(s.GetInterpolatedPixel(2.5, 4.25), s.Row(4)[2]));  // last row
        EXPECT_TRUE(SamePixel(s.GetInterpolatedPixel(3, 2), s.Row(2)[3]));
        EXPECT_TRUE(SamePixel(s.GetInterpolatedPixel(2.5, 1.5),
                              Mixed(s.Row(1)[2], s.Row(1)[3], s.Row(2)[2], s.Row(2)[3], 0.5, 0.5)));
        TypeParam black;
        std::memset(&black, 0, sizeof black);
        // These positions lie just outside. -0.1 would become column 0 if it were truncated before
        // the range check, and 7.0 and 5.0 equal the width and height, one past the last index.
        for (const auto& [x, y] : {std::pair{-0.1, 0.0}, {7.0, 0.0}, {0.0, 5.0}, {0.0, -1.0}})
            EXPECT_TRUE(SamePixel(s.GetInterpolatedPixel(x, y), black)) << x << ", " << y;
    }
}

TYPED_TEST(ImageOperations, FlipVerticalLeavesTheMiddleRowOfAnOddHeight)
{
    Owned<TypeParam> flipped(new CtvImageT<TypeParam>(*this->source));
    flipped->FlipVertical();
    // Row y must hold the old row 4 - y, which for y = 2 is row 2 itself.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_TRUE(SamePixel(flipped->Row(y)[x], this->source->Row(4 - y)[x]));
}

// The second argument of RebuildField chooses the rows that are kept, true for even and false for
// odd. The third chooses how the others are made: true averages the two neighbours, false uses the
// four-row filter where enough rows exist.
TEST(ImageOperations, RebuildFieldRewritesTheOtherFieldFromItsNeighbours)
{
    auto rows = [](int height) {
        auto* image = new CtvImageT<Gray8>(1, height);
        // The rows hold 10, 32, 54, 61, 83, 105, 112 and 134. On an even ramp a row would equal
        // the average of its neighbours and a missing rewrite would go unnoticed; the r % 3 term
        // bends the ramp, so row 3 changes from 61 to (54 + 83) / 2 = 68.
        for (int r = 0; r < height; ++r)
            image->Row(r)[0].value = static_cast<unsigned char>(10 + 17 * r + (r % 3) * 5);
        return std::unique_ptr<CtvImageT<Gray8>>(image);
    };
    auto at = [](const CtvImageT<Gray8>& image, int r) { return int{image.Row(r)[0].value}; };

    auto six = rows(6);
    const auto original = rows(6);
    RebuildField(six.get(), true, true);
    EXPECT_EQ(at(*six, 0), at(*original, 0));
    EXPECT_EQ(at(*six, 1), (at(*original, 0) + at(*original, 2)) / 2);
    EXPECT_EQ(at(*six, 2), at(*original, 2));
    EXPECT_EQ(at(*six, 3), (at(*original, 2) + at(*original, 4)) / 2);
    // Row 5 has no kept row beneath it, so it copies row 4.
    EXPECT_EQ(at(*six, 5), at(*original, 4));

    auto eight = rows(8);  // the four-row filter on row 3
    const auto kept = rows(8);
    RebuildField(eight.get(), true, false);
    // Row 3 is the only odd row here with two even rows on both sides. The weights 3, 22, 22 and 3
    // add up to 50: (3 * (10 + 112) + 22 * (54 + 83)) / 50 = 3380 / 50, cut to 67, where the plain
    // average would give 68.
    EXPECT_EQ(at(*eight, 3), (3 * (at(*kept, 0) + at(*kept, 6)) + 22 * (at(*kept, 2) + at(*kept, 4))) / 50);
    EXPECT_EQ(at(*eight, 7), at(*kept, 6));

    auto seven = rows(7);  // odd rows kept: row 0 copies row 1, the last row copies row 5
    const auto odd = rows(7);
    RebuildField(seven.get(), false, true);
    EXPECT_EQ(at(*seven, 0), at(*odd, 1));
    EXPECT_EQ(at(*seven, 2), (at(*odd, 1) + at(*odd, 3)) / 2);
    EXPECT_EQ(at(*seven, 6), at(*odd, 5));

    // Five rows are too few and the image is left alone. Averaging would have turned row 3 from 61
    // into 68, so the comparison would notice it.
    auto five = rows(5);
    RebuildField(five.get(), true, true);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(at(*five, r), at(*rows(5), r));
}

TEST(ImageOperations, RebuildFieldWorksOnEveryChannelAndLeavesFloatImages)
{
    std::unique_ptr<CtvImageT<CtvRGBA16>> colour(RandomImage<CtvRGBA16>(3, 6, 8));
    const std::unique_ptr<CtvImageT<CtvRGBA16>> before(new CtvImageT<CtvRGBA16>(*colour));
    RebuildField(colour.get(), true, true);
    EXPECT_EQ(colour->Row(1)[2].a, (before->Row(0)[2].a + before->Row(2)[2].a) / 2);
    std::unique_ptr<CtvImageT<GrayFloat>> floats(RandomImage<GrayFloat>(3, 6, 8));
    const std::unique_ptr<CtvImageT<GrayFloat>> floatsBefore(new CtvImageT<GrayFloat>(*floats));
    RebuildField(floats.get(), true, true);
    EXPECT_TRUE(SamePixels(*floats, *floatsBefore));
}

}  // namespace
