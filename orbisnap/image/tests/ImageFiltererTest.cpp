#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "core/WorkerPoolScope.h"
#include "image/CtvImageFilterer.h"
#include "image/CtvImageFilterer_Impl.h"
#include "image/CtvImageT.h"
#include "ImageTestSupport.h"

namespace {

using namespace image_test;

template <class P>
using Samples = typename SampleOf<P>::Type;

template <class P>
Samples<P>* SamplesOf(const CtvImageT<P>& image, int row)
{
    return reinterpret_cast<Samples<P>*>(image.Row(row));
}

// A smooth random image: neighbouring samples differ little, as in photographs.
template <class P>
std::unique_ptr<CtvImageT<P>> SmoothRandomImage(int width, int height, unsigned seed)
{
    constexpr int channels = sizeof(P) / sizeof(Samples<P>);
    const double largest = sizeof(Samples<P>) == 1 ? 255 : 65535;
    std::unique_ptr<CtvImageT<P>> image(RandomImage<P>(width, height, seed));
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width * channels; ++i) {
            const double wave = 0.5 + 0.3 * std::sin(0.21 * r + 0.13 * (i / channels) + i % channels) +
                                0.2 * (SamplesOf(*image, r)[i] / largest - 0.5);
            SamplesOf(*image, r)[i] = static_cast<Samples<P>>(wave * largest);
        }
    return image;
}

// The smoothing as a convolution with the filter's kernel, in double, over lines that are black
// outside the image; each pass is truncated to whole samples like the filter's.
std::vector<int> ReferenceSmooth(const CtvImageT<CtvColor>& image, double alpha)
{
    const double e = std::exp(-alpha);
    const double k = (1 - e) * (1 - e) / (1 + 2 * alpha * e - e * e);
    auto kernel = [&](int d) { return k * (alpha * std::abs(d) + 1) * std::exp(-alpha * std::abs(d)); };
    const int w = image.GetWidth(), h = image.GetHeight();
    auto pass = [&](const std::vector<int>& in, bool alongRows) {
        std::vector<int> out(in.size());
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    const int n = alongRows ? w : h, at = alongRows ? x : r;
                    for (int i = 0; i < n; ++i)
                        sum += kernel(i - at) * in[((alongRows ? r : i) * w + (alongRows ? i : x)) * 3 + c];
                    out[(r * w + x) * 3 + c] = static_cast<int>(std::min(255.0, std::max(0.0, sum)));
                }
        return out;
    };
    std::vector<int> samples;
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w * 3; ++i)
            samples.push_back(SamplesOf(image, r)[i]);
    return pass(pass(samples, true), false);
}

TEST(CtvImageFilterer, SmoothingIsTheExponentialKernelWithBlackAroundTheImage)
{
    CtvImageFilterer_Impl<CtvColor> filterer;
    const auto image = SmoothRandomImage<CtvColor>(23, 17, 3);
    for (const float alpha : {0.8f, 1.0f, 2.5f}) {
        const std::unique_ptr<CtvImageT<CtvColor>> smoothed(filterer.Smooth(*image, alpha));
        const std::vector<int> expected = ReferenceSmooth(*image, alpha);
        int worst = 0;
        for (int r = 0; r < 17; ++r)
            for (int i = 0; i < 23 * 3; ++i)
                worst = std::max(worst, std::abs(SamplesOf(*smoothed, r)[i] - expected[size_t(r * 23 * 3 + i)]));
        EXPECT_LE(worst, 1) << "alpha " << alpha;  // single-precision recursion against double sums
    }
}

TEST(CtvImageFilterer, UniformImageKeepsItsValueInTheMiddleAndDarkensTowardEveryBorder)
{
    CtvImageFilterer_Impl<CtvColor> filterer;
    CtvImageT<CtvColor> uniform(61, 41);
    for (int r = 0; r < 41; ++r)
        for (int x = 0; x < 61; ++x)
            uniform.Row(r)[x] = CtvColor(200, 120, 40);
    const std::unique_ptr<CtvImageT<CtvColor>> smoothed(filterer.Smooth(uniform, 1.0f));
    // Each of the two passes truncates a sum of single-precision terms, which may fall a hair
    // below the value: a level a pass.
    const CtvColor middle = smoothed->Row(20)[30];
    EXPECT_NEAR(middle.r, 200, 2);
    EXPECT_NEAR(middle.g, 120, 2);
    EXPECT_NEAR(middle.b, 40, 2);
    for (int d = 0; d < 6; ++d) {
        EXPECT_LT(smoothed->Row(20)[d].r, smoothed->Row(20)[d + 1].r) << "left " << d;
        EXPECT_LT(smoothed->Row(20)[60 - d].r, smoothed->Row(20)[59 - d].r) << "right " << d;
        EXPECT_LT(smoothed->Row(d)[30].r, smoothed->Row(d + 1)[30].r) << "top " << d;
        EXPECT_LT(smoothed->Row(40 - d)[30].r, smoothed->Row(39 - d)[30].r) << "bottom " << d;
    }

    // Deep samples saturate at their own largest value, not at 255.
    CtvImageFilterer_Impl<CtvColor16> deepFilterer;
    CtvImageT<CtvColor16> deep(30, 30);
    for (int r = 0; r < 30; ++r)
        for (int x = 0; x < 30; ++x)
            deep.Row(r)[x] = CtvColor16(65535, 30000, 0);
    const std::unique_ptr<CtvImageT<CtvColor16>> deepSmoothed(deepFilterer.Smooth(deep, 1.0f));
    EXPECT_NEAR(deepSmoothed->Row(15)[15].r, 65535, 2);
    EXPECT_NEAR(deepSmoothed->Row(15)[15].g, 30000, 2);
}

TEST(CtvImageFilterer, LinesOfOnePixelStayAsTheyAre)
{
    CtvImageFilterer_Impl<CtvColor> filterer;
    for (const auto& [w, h] : {std::pair{1, 9}, std::pair{9, 1}, std::pair{1, 1}}) {
        const auto image = SmoothRandomImage<CtvColor>(w, h, 5);
        const std::unique_ptr<CtvImageT<CtvColor>> smoothed(filterer.Smooth(*image, 1.0f));
        ASSERT_EQ(smoothed->GetWidth(), w);
        ASSERT_EQ(smoothed->GetHeight(), h);
        if (w == 1 && h == 1) {
            EXPECT_TRUE(SamePixels(*smoothed, *image));
        }
        EXPECT_TRUE(filterer.Sharpen(*image, 1.0f, 0.5f));
    }
}

template <class P>
class FiltererOfEveryType : public ::testing::Test {};
using FilteredTypes = ::testing::Types<CtvColor, CtvColor16, CtvRGBA, CtvRGBA16>;
TYPED_TEST_SUITE(FiltererOfEveryType, FilteredTypes);

TYPED_TEST(FiltererOfEveryType, AmountZeroRewritesEverySampleWithItself)
{
    CtvImageFilterer_Impl<TypeParam> filterer;
    const std::unique_ptr<CtvImageT<TypeParam>> image(RandomImage<TypeParam>(37, 29, 11));
    const std::unique_ptr<CtvImageT<TypeParam>> copy(new CtvImageT<TypeParam>(*image));
    EXPECT_TRUE(filterer.Sharpen(*image, 0.8f, 0.0f, 37 * 8));
    EXPECT_TRUE(SamePixels(*image, *copy));
}

// FilterLine's steps in the open: each lane of a line alone, as every lane of it side by side.
template <class P>
class LaneFilter : public CtvImageFilterer_Impl<P> {
public:
    using Sample = Samples<P>;
    static void Filter(const Sample* source, Sample* target, ptrdiff_t stride, int length, int lanes)
    {
        std::vector<float> causal(static_cast<size_t>(length) * lanes), anticausal(causal.size());
        LaneFilter::FilterLine(source, target, stride, length, lanes, causal.data(), anticausal.data(),
            LaneFilter::ComputeSmoothingCoefficients(0.8f));
    }
};

TYPED_TEST(FiltererOfEveryType, LanesSideBySideFilterAsEachLaneAlone)
{
    using Sample = Samples<TypeParam>;
    const int largest = sizeof(Sample) == 1 ? 255 : 65535;
    std::mt19937 random(23);
    // Lanes in vectors of four, with and without some left over; lines of the shortest length too.
    for (const int lanes : {1, 3, 4, 5, 8, 11, 24, 27})
        for (const int length : {2, 3, 19}) {
            std::vector<Sample> line(static_cast<size_t>(lanes) * length);
            for (Sample& sample : line)  // the extremes often, so that the results reach both ends
                sample = static_cast<Sample>(random() % 3 == 0 ? (random() % 2) * largest : random() % (largest + 1));
            std::vector<Sample> together(line.size()), alone(line.size());
            LaneFilter<TypeParam>::Filter(line.data(), together.data(), lanes, length, lanes);
            for (int k = 0; k < lanes; ++k)
                LaneFilter<TypeParam>::Filter(line.data() + k, alone.data() + k, lanes, length, 1);
            EXPECT_EQ(together, alone) << lanes << " lanes of " << length;
        }
}

TEST(CtvImageFilterer, AlphaIsSharpenedLikeAColour)
{
    CtvImageFilterer_Impl<CtvRGBA> filterer;
    const auto image = SmoothRandomImage<CtvRGBA>(40, 30, 17);
    for (int r = 0; r < 30; ++r)
        for (int x = 0; x < 40; ++x)
            image->Row(r)[x].a = image->Row(r)[x].g;
    const std::unique_ptr<CtvImageT<CtvRGBA>> before(new CtvImageT<CtvRGBA>(*image));
    ASSERT_TRUE(filterer.Sharpen(*image, 0.8f, 1.5f));
    int changed = 0;
    for (int r = 0; r < 30; ++r)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(image->Row(r)[x].a, image->Row(r)[x].g) << x << ", " << r;
            changed += image->Row(r)[x].a != before->Row(r)[x].a;
        }
    EXPECT_GT(changed, 40 * 30 / 2);
}

// A computation that owns the filterer: it counts the work reported and stops when told to.
class StoppingComputation : public CtvImageFilterer<CtvColor> {
public:
    explicit StoppingComputation(int bandsToRun) : m_bandsToRun(bandsToRun) {}
    bool Continue() override { return ++m_asked < m_bandsToRun; }
    void Advance(int amount) override { m_advances.push_back(amount); }
    void BeginPhase(int) override { ADD_FAILURE() << "the filter starts no phase"; }
    void EndPhase() override { ADD_FAILURE() << "the filter ends no phase"; }
    const std::vector<int>& Advances() const { return m_advances; }

private:
    int m_bandsToRun;
    int m_asked = 0;
    std::vector<int> m_advances;
};

TEST(CtvImageFilterer, BandsCoverTheBudgetAndReportTheirWidth)
{
    struct Case {
        int width, height, budget;
        int rows;  // a band's rows
        size_t bands;  // bands sharpened, the last one possibly empty
    };
    const Case cases[] = {
        {1000, 400, -1, 200, 3},  // rows 0, 200 and 400 (empty)
        {1000, 5, -1, 7, 1},  // 200 rows, cut to the height 5, raised to the minimum 7
        {100, 50, 100 * 12, 12, 5},
        {100, 50, 10, 7, 8},  // a budget below one row
    };
    for (const Case& c : cases) {
        CtvImageT<CtvColor> image(c.width, c.height);
        StoppingComputation computation(1000);
        EXPECT_EQ(computation.GetBandRows(image, CtvImageFilterer<CtvColor>::kMinimumBandRows, c.budget), c.rows);
        EXPECT_TRUE(computation.Sharpen(image, 1.0f, 0.5f, c.budget));
        EXPECT_EQ(computation.Advances(), std::vector<int>(c.bands, c.width)) << c.width << "x" << c.height;
    }
}

TEST(CtvImageFilterer, StoppingLeavesTheRowsOfLaterBandsUntouched)
{
    const auto original = SmoothRandomImage<CtvColor>(60, 40, 23);
    // Alone, and with bands made three at a time: a stop inside a batch, at its start, at its end.
    for (const int threads : {1, 3})
        for (const int bandsToRun : {1, 2, 3, 4, 5}) {
            WorkerPoolScope workers(threads);
            CtvImageT<CtvColor> image(*original);
            StoppingComputation computation(bandsToRun);
            EXPECT_FALSE(computation.Sharpen(image, 0.8f, 0.9f, 60 * 10));
            const int sharpenedRows = (bandsToRun - 1) * 10;
            for (int r = 0; r < 40; ++r) {
                const bool same = std::memcmp(image.Row(r), original->Row(r), 60 * 3) == 0;
                EXPECT_EQ(same, r >= sharpenedRows)
                    << "row " << r << " after " << bandsToRun << " bands on " << threads << " threads";
            }
        }
}

// The unsharp mask of the whole image in one piece, padded as the bands are: the first and last
// rows repeated, the columns mirrored.
std::unique_ptr<CtvImageT<CtvColor>> WholeImageUnsharpMask(const CtvImageT<CtvColor>& image, float alpha, float amount)
{
    constexpr int m = 7;
    const int w = image.GetWidth(), h = image.GetHeight();
    CtvImageT<CtvColor> padded(w + 2 * m, h + 2 * m);
    for (int r = 0; r < h + 2 * m; ++r) {
        const int source = r < m ? m - 1 - r : r >= h + m ? h - 1 - (r - h - m) : r - m;
        for (int x = 0; x < w + 2 * m; ++x) {
            const int column = x < m ? m - x : x >= w + m ? w - 1 - (x - w - m + 1) : x - m;
            padded.Row(r)[x] = image.Row(source)[column];
        }
    }
    CtvImageFilterer_Impl<CtvColor> filterer;
    const std::unique_ptr<CtvImageT<CtvColor>> smooth(filterer.Smooth(padded, alpha));
    auto result = std::make_unique<CtvImageT<CtvColor>>(image);
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w * 3; ++i) {
            const double v = double(1.0f + amount) * SamplesOf(image, r)[i] -
                             double(amount) * SamplesOf(*smooth, r + m)[i + 3 * m];
            SamplesOf(*result, r)[i] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, v)));
        }
    return result;
}

TEST(CtvImageFilterer, BandedSharpeningEqualsTheWholeImageUnsharpMask)
{
    const std::unique_ptr<CtvImageT<CtvColor>> original(RandomImage<CtvColor>(50, 130, 29));
    const auto expected = WholeImageUnsharpMask(*original, 1.0f, 0.5f);
    CtvImageFilterer_Impl<CtvColor> filterer;

    // One band holding the whole image: the same computation exactly.
    CtvImageT<CtvColor> whole(*original);
    ASSERT_TRUE(filterer.Sharpen(whole, 1.0f, 0.5f, 50 * 1000));
    EXPECT_TRUE(SamePixels(whole, *expected));

    // Bands of 20 rows: each band's smoothing sees black 7 rows beyond its rows, which moves a
    // few samples near the band edges by a level; a seam (margins taken from sharpened rows, rows
    // written back to the wrong place) moves several times as many, and further.
    CtvImageT<CtvColor> banded(*original);
    ASSERT_TRUE(filterer.Sharpen(banded, 1.0f, 0.5f, 50 * 20));
    int worst = 0, differ = 0;
    for (int r = 0; r < 130; ++r)
        for (int i = 0; i < 50 * 3; ++i) {
            worst = std::max(worst, std::abs(SamplesOf(banded, r)[i] - SamplesOf(*expected, r)[i]));
            differ += SamplesOf(banded, r)[i] != SamplesOf(*expected, r)[i];
        }
    EXPECT_LE(worst, 1);
    EXPECT_LE(differ, 50 * 130 * 3 / 50);
}

}  // namespace
