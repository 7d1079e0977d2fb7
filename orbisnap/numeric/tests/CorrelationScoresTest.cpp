/*
 * Checks the scores that compare a window of one image with a window of another. The tests render
 * a small textured image, derive a negative, a flat image or other pixel types from it, and
 * compare each score with a value known beforehand. ScoreCorrespondence maps a square window
 * through a homography and compares luminance, with 0 also standing for a sample that falls
 * outside. ScoreWindowPair compares raw samples of two windows placed by their centres and answers
 * -1 when they cannot be compared. The tables share one identity matrix and one helper for
 * negatives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/CorrelationScores.h"
#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

const CtvMatrix33 kIdentity;

// Subtracting from 255 flips the sign of every deviation from the mean and keeps its size, so an
// image and its negative correlate at exactly -1, the bottom of either score's scale.
std::unique_ptr<Gray8Image> Negative(const Gray8Image& image)
{
    auto out = std::make_unique<Gray8Image>(image.GetWidth(), image.GetHeight(), true);
    for (int r = 0; r < image.GetHeight(); ++r)
        for (int c = 0; c < image.GetWidth(); ++c)
            out->Row(r)[c].value = static_cast<unsigned char>(255 - image.Row(r)[c].value);
    return out;
}

TEST(ScoreCorrespondence, ScoresOnTheZeroToOneScale)
{
    const auto textured = RenderGray(60, 40, Texture);
    const auto negative = Negative(*textured);
    Gray8Image flat(60, 40, true);
    flat.Fill(77);
    const CtvVect2<double> middle(30, 20);
    struct Case {
        const CtvImage* a;
        const CtvImage* b;
        int radius;
        double expected;
        const char* what;
    };
    // Correlation -1 .. 1 appears as 0 .. 1, so 0.5 means no correlation. A flat window has no
    // variance to correlate, and neither has the single sample of radius 0; both give that neutral
    // 0.5.
    const Case cases[] = {
        {textured.get(), textured.get(), 5, 1.0, "identical windows"},
        {textured.get(), negative.get(), 5, 0.0, "a window against its negative"},
        {&flat, textured.get(), 5, 0.5, "a flat window"},
        {textured.get(), negative.get(), 0, 0.5, "a single sample pair"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ScoreCorrespondence(kIdentity, *c.a, *c.b, middle, c.radius), c.expected, 1e-9) << c.what;
}

TEST(ScoreCorrespondence, AnySampleOutsideEitherImageGivesZero)
{
    const auto textured = RenderGray(60, 40, Texture);
    struct Case {
        double x;
        double y;
        CtvMatrix33 h;
        int radius;
        bool scored;
        const char* what;
    };
    // Moves x by 10: around x = 44 with radius 5 the last column lands on 44 + 5 + 10 = 59, the
    // last of 60. Around x = 45 it lands on 60, outside.
    const CtvMatrix33 shift(1, 0, 10, 0, 1, 0, 0, 0, 1);
    const CtvMatrix33 vanishing(1, 0, 0, 0, 1, 0, 1, 0, -30);  // w = 0 at x = 30
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Coordinates behave as if 0.5 were added and the fraction then cut towards zero: -1.4 becomes
    // -0.9 and so column 0, while -1.5 becomes -1 and is rejected.
    const Case cases[] = {
        {-0.4, 20, kIdentity, 0, true, "x = -0.4 reads column 0"},
        {-0.6, 20, kIdentity, 0, true, "x = -0.6 reads column 0 as well"},
        {-1.4, 20, kIdentity, 0, true, "x = -1.4 still rounds to column 0"},
        {-1.5, 20, kIdentity, 0, false, "x = -1.5 is outside"},
        {30, -1.5, kIdentity, 0, false, "y = -1.5 is outside"},
        {5, 20, kIdentity, 5, true, "a window touching the left column"},
        {3.6, 20, kIdentity, 5, true, "the window's first column x - 5 = -1.4 reads column 0"},
        {3.5, 20, kIdentity, 5, false, "the window's first column x - 5 = -1.5 is outside A"},
        {44, 20, shift, 5, true, "a mapped window touching the right column of B"},
        {45, 20, shift, 5, false, "one mapped column outside B"},
        {30, 20, vanishing, 5, false, "a sample on the vanishing line"},
        {30, 20, CtvMatrix33(nan, 0, 0, 0, 1, 0, 0, 0, 1), 5, false, "a homography that is not a number"},
    };
    for (const Case& c : cases) {
        const double score = ScoreCorrespondence(c.h, *textured, *textured, CtvVect2<double>(c.x, c.y), c.radius);
        // Only the sign is checked, because the scored rows differ: radius 0 gives 0.5 for want of
        // variance, and the shifted window meets another part of the texture.
        if (c.scored)
            EXPECT_GT(score, 0.0) << c.what;
        else
            EXPECT_EQ(score, 0.0) << c.what;
    }
}

TEST(ScoreCorrespondence, ReadsLuminanceOfEveryPixelTypeAndNothingOfRgba)
{
    const auto textured = RenderGray(60, 40, Texture);
    const CtvImageT<CtvColor> colour(*textured);
    const CtvImageT<CtvGrayT<unsigned short>> deep(*textured);
    const CtvImageT<CtvColor16> deepColour(*textured);
    const CtvVect2<double> middle(30, 20);
    // The casts give the braced list one element type, which it needs to be deduced. The tolerance
    // is wider than for identical images, leaving room for rounding in the pixel conversions.
    for (const CtvImage* other : {static_cast<const CtvImage*>(&colour), static_cast<const CtvImage*>(&deep),
             static_cast<const CtvImage*>(&deepColour)})
        EXPECT_NEAR(ScoreCorrespondence(kIdentity, *textured, *other, middle, 5), 1.0, 1e-3)
            << "pixel type " << other->GetPixelType();
    const CtvImageT<CtvRGBA> rgba(*textured);
    EXPECT_EQ(ScoreCorrespondence(kIdentity, *textured, rgba, middle, 5), 0.5);

    double value = 42.0;
    // An RGBA pixel inside the image reports success yet leaves the output as it was, so a caller
    // has to initialise the value before the call.
    EXPECT_TRUE(ReadLuminance(rgba, 3, 3, value));
    EXPECT_EQ(value, 42.0);
    EXPECT_FALSE(ReadLuminance(*textured, 60, 0, value));
    CtvImageT<CtvColor> red(2, 2, true);
    red.Row(1)[1] = CtvColor(200, 100, 50);
    ASSERT_TRUE(ReadLuminance(red, 1, 1, value));
    // 59.8 + 58.7 + 5.7 = 124.2: the luminance keeps its fraction and is not rounded to a whole
    // level.
    EXPECT_NEAR(value, 0.299 * 200 + 0.587 * 100 + 0.114 * 50, 1e-12);
}

TEST(ScoreWindowPair, ComparesRawSamplesOfEqualWindows)
{
    const auto textured = RenderGray(60, 40, Texture);
    const auto negative = Negative(*textured);
    const auto colour = RenderColor(60, 40, Texture);
    Gray8Image flat(60, 40, true);
    flat.Fill(9);
    const CtvVect2<float> middle(30.2f, 19.6f);
    // Lies outside 0 .. 1 and differs from -1, so it cannot be mistaken for an expected score in
    // the table.
    constexpr float kAnyScore = 2.0f;  // a window elsewhere in the image: a score, whichever
    struct Case {
        const CtvImage* a;
        const CtvImage* b;
        CtvVect2<float> centreB;
        int left, top, right, bottom;
        float expected;
        const char* what;
    };
    // Centres round to the nearest pixel: 2.4 gives column 2, whose window starts at -1, and 2.6
    // gives column 3, whose window starts at 0. Extents of -2 and 0 make a width of -2 + 1 + 0 =
    // -1, hence no samples.
    const Case cases[] = {
        {textured.get(), textured.get(), middle, 3, 4, 5, 2, 1.0f, "identical gray windows"},
        {colour.get(), colour.get(), middle, 3, 3, 3, 3, 1.0f, "identical colour windows"},
        {textured.get(), negative.get(), middle, 3, 3, 3, 3, 0.0f, "a window against its negative"},
        {&flat, textured.get(), middle, 3, 3, 3, 3, 0.5f, "a flat window"},
        {colour.get(), textured.get(), middle, 3, 3, 3, 3, -1.0f, "colour against gray"},
        {textured.get(), textured.get(), CtvVect2<float>(2.4f, 20), 3, 3, 3, 3, -1.0f, "a window reaching out"},
        {textured.get(), textured.get(), CtvVect2<float>(2.6f, 20), 3, 3, 3, 3, kAnyScore, "rounded to column 3"},
        {textured.get(), textured.get(), middle, -2, 0, 0, 0, -1.0f, "no samples"},
    };
    for (const Case& c : cases) {
        const float score = ScoreWindowPair(*c.a, middle, *c.b, c.centreB, c.left, c.top, c.right, c.bottom);
        if (c.expected == kAnyScore)
            EXPECT_GE(score, 0.0f) << c.what;
        else
            EXPECT_NEAR(score, c.expected, 1e-5) << c.what;
    }
    // The window fits in both images, so the differing pixel types alone cause the -1; 16-bit gray
    // is not converted here as it is for ScoreCorrespondence.
    EXPECT_EQ(ScoreWindowPair(CtvImageT<CtvGrayT<unsigned short>>(*textured), middle, *textured, middle, 1, 1, 1, 1),
        -1.0f);
}

TEST(ScoreWindowPair, WindowBytesComeRedGreenBlueRowByRow)
{
    CtvImageT<CtvColor> image(4, 3, true);
    image.Row(1)[2] = CtvColor(10, 20, 30);
    image.Row(2)[2] = CtvColor(40, 50, 60);
    std::vector<unsigned char> bytes;
    int count = 0;
    // The centre rounds to column 2, row 1, and one row below is added: two pixels of three bytes.
    // Asking for two rows below would reach row 3 of a 3-row image, and fails.
    ASSERT_TRUE(ExtractWindowBytes(image, CtvVect2<float>(1.6f, 1.4f), 0, 0, 0, 1, bytes, count));
    ASSERT_EQ(count, 6);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{10, 20, 30, 40, 50, 60}));
    EXPECT_FALSE(ExtractWindowBytes(image, CtvVect2<float>(1.6f, 1.4f), 0, 0, 0, 2, bytes, count));

    float mean = 0, variance = 0;
    // The squared deviations 4 + 1 + 0 + 9 = 14 are divided by the 4 samples, not by 3, giving
    // 3.5.
    const unsigned char samples[4] = {1, 2, 3, 6};
    MeanAndVarianceBytes(samples, 4, mean, variance);
    EXPECT_FLOAT_EQ(mean, 3.0f);
    EXPECT_FLOAT_EQ(variance, 3.5f);
}

}  // namespace
