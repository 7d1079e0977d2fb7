/*
 * Runs recursive smoothing and derivative filters on small synthetic images and lines whose
 * answers can be worked out by hand, and compares single samples with them. The image tests call
 * the entry points for each sample type, where direction 0 filters along rows, direction 1 along
 * columns, and the order selects smoothing or a derivative. The line tests build a filter or a
 * single pass first and then apply it to plain arrays of doubles. Because a line meets boundary
 * values beyond its ends, checks of the gain stay in the middle, while other checks look at the
 * ends on purpose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

#include "image/CtvImageT.h"
#include "numeric/RecursiveGaussian.h"
#include "numeric/RecursiveImageFilters.h"

namespace {

using FloatImage = CtvImageT<CtvGrayT<float>>;
using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;
using Gray16Image = CtvImageT<CtvGrayT<unsigned short>>;

// One row (direction 0) or one column (direction 1) of samples.
FloatImage LineImage(const std::vector<float>& values, int direction)
{
    // The image is one sample thick across the filter direction, so a pass sees exactly one line:
    // 200 values give 200 x 1 for direction 0 and 1 x 200 for direction 1.
    const int n = static_cast<int>(values.size());
    FloatImage image(direction == 0 ? n : 1, direction == 0 ? 1 : n, true);
    for (int k = 0; k < n; ++k)
        (direction == 0 ? image.Row(0)[k] : image.Row(k)[0]).value = values[k];
    return image;
}

// Reads sample k back with the same index mapping LineImage writes with; the two must change
// together.
float At(const FloatImage& image, int k, int direction)
{
    return direction == 0 ? image.Row(0)[k].value : image.Row(k)[0].value;
}

// Each order gets the input on which its ideal output is constant, so a single expected number
// serves for the whole middle of the line. For n^2 / 2 the first derivative is n and the second is
// 1.
TEST(RecursiveImageFilters, OrdersHaveUnitGainOnTheirTestLinesAwayFromTheEnds)
{
    struct Case {
        int order;
        double (*value)(int);
        const char* what;
    };
    const Case cases[] = {
        {0, [](int) { return 100.0; }, "smoothing of a constant"},
        {1, [](int n) { return double(n); }, "first derivative of the ramp"},
        {2, [](int n) { return n * n / 2.0; }, "second derivative of n^2 / 2"},
    };
    constexpr int kLength = 200;
    for (int direction : {0, 1}) {
        for (const Case& c : cases) {
            std::vector<float> values(kLength);
            for (int n = 0; n < kLength; ++n)
                values[n] = static_cast<float>(c.value(n));
            const FloatImage source = LineImage(values, direction);
            FloatImage out(source.GetWidth(), source.GetHeight(), true);
            RecursiveFilterFloat(source, c.order, direction, out, 1.0);
            // Dividing by the expected output makes the tolerance a relative 1% for all three
            // orders: smoothing may be off by 1 in 100, the derivatives by 0.01 in 1.
            const double gain = c.order == 0 ? 100.0 : 1.0;
            // Thirty samples are left out at each end, so n runs from 30 to 169. The zeros taken
            // beyond the ends would otherwise disturb the result, most strongly where the ramp or
            // parabola is cut off at a large value.
            for (int n = 30; n < kLength - 30; ++n)
                ASSERT_NEAR(At(out, n, direction) / gain, 1.0, 0.01) << c.what << ", direction " << direction << ", n " << n;
            if (c.order == 0) {
                // Beyond the ends the line counts as 0: the smoothing falls off at both.
                EXPECT_LT(At(out, 0, direction), 0.8 * 100) << "direction " << direction;
                EXPECT_LT(At(out, kLength - 1, direction), 0.8 * 100) << "direction " << direction;
            }
        }
    }
}

TEST(RecursiveImageFilters, DirectionOtherThanRowsOrColumnsChangesNothing)
{
    Gray8Image source(20, 10, true);
    source.Fill(90);
    // The output is filled with -1, which neither smoothing a constant 90 nor clearing the image
    // would leave, so even a pass that only zeroes its output is caught. Both refused calls write
    // to the same image, and the marks must survive both.
    FloatImage out(20, 10, false);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c)
            out.Row(r)[c].value = -1.0f;
    RecursiveFilterGray8(source, 0, 2, out, 1.0);
    RecursiveFilterGray8(source, 3, 0, out, 1.0);  // no such order either
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c)
            ASSERT_EQ(out.Row(r)[c].value, -1.0f);
}

TEST(RecursiveImageFilters, InPlaceFloatPassEqualsTheOutOfPlaceOne)
{
    FloatImage source(37, 23, false);
    // The pattern yields whole numbers from 0 to 52, with neighbours that differ in both
    // directions, so a sample read after it was overwritten would alter the result.
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 37; ++c)
            source.Row(r)[c].value = static_cast<float>((r * 31 + c * 17) % 53);
    for (int direction : {0, 1}) {
        for (int order : {0, 1, 2}) {
            FloatImage outOfPlace(37, 23, true);
            RecursiveFilterFloat(source, order, direction, outOfPlace, 0.7);
            // The in-place pass overwrites its input, so it works on its own image; source is
            // needed again for the remaining orders and directions.
            FloatImage inPlace(source);
            RecursiveFilterFloat(inPlace, order, direction, inPlace, 0.7);
            // Exact equality is intended: both calls must do the same arithmetic on the same
            // values, so even a rounding difference means that the input was read differently.
            for (int r = 0; r < 23; ++r)
                for (int c = 0; c < 37; ++c)
                    ASSERT_EQ(inPlace.Row(r)[c].value, outOfPlace.Row(r)[c].value)
                        << "order " << order << " direction " << direction;
        }
    }
}

TEST(RecursiveImageFilters, WhatAnEarlierPassLeftInTheWorkBuffersChangesNothing)
{
    // A thread keeps its work buffers from one pass for the next: a pass after one over a larger
    // image of NaNs must give what a thread that never filtered gives.
    FloatImage source(37, 23, false);
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 37; ++c)
            source.Row(r)[c].value = static_cast<float>((r * 13 + c * 29) % 41);
    // At 90 x 70 this image exceeds 37 x 23 in both dimensions, so whichever direction is
    // filtered, the earlier lines are longer than the later ones.
    FloatImage poison(90, 70, false);
    for (int r = 0; r < 70; ++r)
        for (int c = 0; c < 90; ++c)
            poison.Row(r)[c].value = std::nanf("");
    for (int direction : {0, 1}) {
        for (int order : {0, 1, 2}) {
            FloatImage fresh(37, 23, true);
            // A new thread for each combination starts without buffers from an earlier pass. It is
            // joined at once because the lambda holds references to the locals and fresh is read
            // below.
            std::thread([&] { RecursiveFilterFloat(source, order, direction, fresh, 0.7); }).join();
            FloatImage scratch(90, 70, true);
            // The order and direction match those of the pass that follows, so both go through the
            // same code and buffers. A leaked NaN cannot slip through the comparison, since NaN is
            // unequal to everything, itself included.
            RecursiveFilterFloat(poison, order, direction, scratch, 0.7);
            FloatImage after(37, 23, true);
            RecursiveFilterFloat(source, order, direction, after, 0.7);
            for (int r = 0; r < 23; ++r)
                for (int c = 0; c < 37; ++c)
                    ASSERT_EQ(after.Row(r)[c].value, fresh.Row(r)[c].value)
                        << "order " << order << " direction " << direction << " at " << c << ", " << r;
        }
    }
}

TEST(RecursiveImageFilters, SampleTypesGiveTheSameResultForTheSameValues)
{
    Gray8Image gray8(29, 17, true);
    Gray16Image gray16(29, 17, true);
    FloatImage floats(29, 17, true);
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 29; ++c) {
            // The remainder keeps values within 0 to 255, the range of the narrowest type, so all
            // three images hold the same numbers. At r = 16, c = 28 the sum 404 becomes 148.
            const int v = (r * 13 + c * 7) % 256;
            gray8.Row(r)[c].value = static_cast<unsigned char>(v);
            gray16.Row(r)[c].value = static_cast<unsigned short>(v);
            floats.Row(r)[c].value = static_cast<float>(v);
        }
    FloatImage a(29, 17, true), b(29, 17, true), c(29, 17, true);
    RecursiveFilterGray8(gray8, 1, 1, a, 1.0);
    RecursiveFilterGray16(gray16, 1, 1, b, 1.0);
    RecursiveFilterFloat(floats, 1, 1, c, 1.0);
    for (int r = 0; r < 17; ++r)
        for (int x = 0; x < 29; ++x) {
            // Whole numbers up to 255 convert to floating point without rounding, so the results
            // must agree exactly and no tolerance is needed.
            ASSERT_EQ(a.Row(r)[x].value, c.Row(r)[x].value);
            ASSERT_EQ(b.Row(r)[x].value, c.Row(r)[x].value);
        }
}

// Filters across the thin side of an image, so that each line is a single sample whose neighbours
// all lie outside. With those taken as 0, what remains is a0 times the sample: 10 a0, 20 a0 and so
// on up to 50 a0.
TEST(RecursiveImageFilters, OneSampleLinesTakeZeroForTheMissingNeighbours)
{
    RecursiveFilterCoefficients k{};
    ASSERT_TRUE(ComputeRecursiveFilterCoefficients(0, 1.0, k));
    Gray8Image column(1, 5, true);
    Gray8Image row(5, 1, true);
    for (int n = 0; n < 5; ++n) {
        column.Row(n)[0].value = static_cast<unsigned char>(10 * (n + 1));
        row.Row(0)[n].value = static_cast<unsigned char>(10 * (n + 1));
    }
    FloatImage alongRows(1, 5, true);
    RecursiveFilterGray8(column, 0, 0, alongRows, 1.0);  // five lines of one sample
    for (int n = 0; n < 5; ++n)
        EXPECT_FLOAT_EQ(alongRows.Row(n)[0].value, static_cast<float>(k.a0) * (10.0f * (n + 1)));
    FloatImage alongColumns(5, 1, true);
    RecursiveFilterGray8(row, 1, 1, alongColumns, 1.0);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(alongColumns.Row(0)[n].value, 0.0f);  // first derivative: a0 is 0
}

TEST(RecursiveImageFilters, SmoothGrayToFloatSmoothsBothDirections)
{
    Gray8Image source(40, 40, true);
    // A single bright pixel, 20 pixels from the nearest border before and 19 after it, makes the
    // output the response of the filter itself with next to nothing lost at the edges.
    source.Row(20)[20].value = 255;
    FloatImage out(40, 40, true);
    SmoothGrayToFloat(source, out, 0.7);
    const float centre = out.Row(20)[20].value;
    EXPECT_GT(centre, 0.0f);
    EXPECT_LT(centre, 255.0f);
    // Three pixels to the right and three pixels down must match. Smoothing in one direction only
    // would leave one of them at 0.
    EXPECT_NEAR(out.Row(20)[23].value, out.Row(23)[20].value, 1e-3);  // the same filter both ways
    double sum = 0.0;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            sum += out.Row(r)[c].value;
    // Unit gain in both directions spreads the 255 over neighbours without changing the total.
    EXPECT_NEAR(sum, 255.0, 0.5);
}

std::vector<double> Filtered(const std::vector<double>& input, int order)
{
    RecursiveFilter filter;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a vector.
    EXPECT_TRUE(BuildDericheFilter(2.0, order, filter));
    // The fill of -7 makes any sample the filter fails to write stand out.
    std::vector<double> output(input.size(), -7.0);
    ApplyRecursiveFilter(input.data(), input.data() + input.size(), output.data(), filter);
    return output;
}

TEST(RecursiveGaussian, SigmaTwoSmoothingOfOnesAndOfAnImpulse)
{
    const std::vector<double> ones(201, 1.0);
    const std::vector<double> smoothed = Filtered(ones, 0);
    // On a constant line the output is the sum of the impulse response, hence the same 1.00002 as
    // in the accumulate check below.
    EXPECT_NEAR(smoothed[100], 1.00002, 1e-5);
    // At the first sample only the centre and one half of the symmetric response meet ones:
    // (1.00002 + 0.19941) / 2 is about 0.5997.
    EXPECT_NEAR(smoothed[0], 0.60, 0.02);  // the boundary value 0 enters at the first sample

    std::vector<double> impulse(201, 0.0);
    impulse[100] = 1.0;
    const std::vector<double> response = Filtered(impulse, 0);
    // The sampled Gaussian has its peak at 1 / (2 sqrt(2 pi)) = 0.19947; the recursive form is an
    // approximation and lands slightly beside it.
    EXPECT_NEAR(response[100], 0.19941, 1e-5);
    EXPECT_NEAR(std::accumulate(response.begin(), response.end(), 0.0), 1.00002, 1e-5);
    EXPECT_NEAR(response[99], response[101], 1e-12);

    const std::vector<double> second = Filtered(impulse, 2);
    EXPECT_NEAR(second[100], -0.0503, 5e-4);
}

TEST(RecursiveGaussian, OddOrdersAreAntisymmetricOnSymmetricInput)
{
    // The backward pass mirrors the forward one with the opposite sign; only the forward pass's
    // centre tap, a0 + c0 of the table (nearly, not exactly, 0 for odd orders), stands alone.
    std::vector<double> impulse(201, 0.0);
    impulse[100] = 1.0;
    for (int order : {1, 3}) {
        const std::vector<double> out = Filtered(impulse, order);
        for (int d = 1; d < 40; ++d)
            EXPECT_NEAR(out[100 - d], -out[100 + d], 1e-15) << "order " << order << " offset " << d;
        // The centre sample is small but not exactly 0, which is why the loop above starts at d =
        // 1; here it only has to be tiny beside its neighbour.
        EXPECT_GT(std::fabs(out[99]), 20 * std::fabs(out[100])) << "order " << order;
    }
}

TEST(RecursiveGaussian, FirstSamplesReadTheBoundaryValues)
{
    // A forward pass that only adds its input taps: y[0] = n0 x[0] plus the boundary of every tap
    // that reaches before the start.
    FilterPass pass;
    // Tap t reads t samples back and has its own boundary value, 100, 200, 300 or 400, so the sum
    // shows which taps fell before the start.
    for (int t = 0; t < 4; ++t) {
        pass.taps[t].lag = -t;
        pass.taps[t].coefficient = 1.0;
        pass.taps[t].boundary = 100.0 * (t + 1);
    }
    const double input[3] = {1.0, 2.0, 4.0};
    double output[3] = {};
    FilterForward(output, output + 3, input, pass);
    // At output 0 taps 1 to 3 reach before the start, giving 901. At output 2 only tap 3 does,
    // giving 4 + 2 + 1 + 400 = 407. Tap 0 reads the current sample, so its 100 does not appear.
    EXPECT_EQ(output[0], 1.0 + 200 + 300 + 400);
    EXPECT_EQ(output[2], 4.0 + 2.0 + 1.0 + 400);
    ClearBoundaryValues(pass);
    FilterForward(output, output + 3, input, pass);
    EXPECT_EQ(output[0], 1.0);

    RecursiveFilter filter;
    // Orders on either side of the range used above, 0 to 3, must be refused by both the builder
    // and the coefficient computation.
    EXPECT_FALSE(BuildDericheFilter(2.0, 5, filter));
    double n[4], m[5], d[5];
    EXPECT_FALSE(ComputeDericheCoefficients(2.0, -1, n, m, d));
}

TEST(RecursiveGaussian, LaplacianOfARampIsThatOfItsMeanAndOfAParabolaIsItsCurvature)
{
    // The LoG of a linear image equals that of the constant it takes at the point (the
    // approximation passes a trace of the mean), and v = (x - 30)^2 / 8 has curvature 1/4.
    Gray8Image ramp(60, 40, true);
    Gray8Image level(60, 40, true);
    Gray8Image bowl(60, 40, true);
    level.Fill(80);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c) {
            ramp.Row(r)[c].value = static_cast<unsigned char>(2 * c + r);  // 80 at (30, 20)
            // Rounding to whole grey levels adds errors of up to half a level, hence the wide
            // tolerance on the curvature. The largest value is 113, at c = 0, so nothing overflows
            // the byte.
            bowl.Row(r)[c].value = static_cast<unsigned char>(std::lround((c - 30) * (c - 30) / 8.0));
        }
    FloatImage rampLoG, levelLoG, bowlLoG;
    // The window starts at (20, 12), so its sample Row(8)[10] is image point (30, 20), where the
    // ramp equals the level and the bowl has its bottom. The outputs start empty and take their
    // size from the call.
    ASSERT_TRUE(LaplacianOfGaussianGray(ramp, 20, 12, rampLoG, 20, 16));
    ASSERT_TRUE(LaplacianOfGaussianGray(level, 20, 12, levelLoG, 20, 16));
    ASSERT_TRUE(LaplacianOfGaussianGray(bowl, 20, 12, bowlLoG, 20, 16));
    ASSERT_EQ(rampLoG.GetWidth(), 20);
    ASSERT_EQ(rampLoG.GetHeight(), 16);
    EXPECT_NEAR(rampLoG.Row(8)[10].value, levelLoG.Row(8)[10].value, 0.02);
    EXPECT_NEAR(bowlLoG.Row(8)[10].value, 0.25, 0.03);

    CtvImageT<CtvColor> colour(60, 40, true);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c)
            colour.Row(r)[c] = CtvColor(bowl.Row(r)[c].value, ramp.Row(r)[c].value, 0);
    FloatImage channels[3];
    ASSERT_TRUE(LaplacianOfGaussianColor(colour, 20, 12, channels, 20, 16));
    // Each channel must equal the grey result for the same values exactly, so a swapped channel
    // would show up at once.
    EXPECT_EQ(channels[0].Row(8)[10].value, bowlLoG.Row(8)[10].value);  // red
    EXPECT_EQ(channels[1].Row(5)[3].value, rampLoG.Row(5)[3].value);  // green
    EXPECT_EQ(channels[2].Row(8)[10].value, 0.0f);  // blue
}

TEST(RecursiveGaussian, LaplacianRefusesARectangleWhoseMarginLeavesTheImage)
{
    Gray8Image image(40, 30, true);
    FloatImage out;
    struct Case {
        int x, y, width, height;
        bool inside;
    };
    // A window needs 8 pixels on each side: 8 + 24 + 8 = 40 and 8 + 14 + 8 = 30 just fit. Each
    // following refusal oversteps one side by a single pixel, for example x = 7 reaches column -1
    // and width 25 needs 41 columns, until the empty and negative sizes.
    const Case cases[] = {
        {8, 8, 24, 14, true},  // the margin exactly fills the image
        {7, 8, 10, 10, false},
        {8, 7, 10, 10, false},
        {8, 8, 25, 10, false},
        {8, 8, 10, 15, false},
        {8, 8, 0, 0, true},  // an empty window still reads its 16 x 16 margin
        {8, 8, -1, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaplacianOfGaussianGray(image, c.x, c.y, out, c.width, c.height), c.inside)
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
}

}  // namespace
