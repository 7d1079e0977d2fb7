/*
 * Checks conversions between seven pixel types, which the tests name by the codes 1, 2, 4, 8, 16,
 * 32 and 64. OnePixel builds a source from plain doubles, and Converted runs it through the
 * converting constructor of the target type and returns doubles again, so one table can cover
 * types with different samples. The remaining tests call ConvertToAcceptedType, SwapRedBlue and
 * ColourPlanesToGray directly and also check what these return for input they refuse.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/CtvImageConversions.h"
#include "image/CtvImageFloat.h"
#include "ImageTestSupport.h"

namespace {

using namespace image_test;

// A 1 x 1 image of the type with the code, its samples in memory order (blue first).
std::unique_ptr<CtvImage> OnePixel(int type, std::vector<double> samples)
{
    std::unique_ptr<CtvImage> image;
    // Views the single pixel as an array of its samples and stops at the shorter of the list and
    // the pixel, so {100, 100, 100, 100} also suits a grey pixel, which takes the first value. The
    // new image belongs to `image` once the samples are in.
    auto fill = [&](auto* typed) {
        using P = typename std::remove_pointer_t<decltype(typed)>::Pixel;
        using S = typename SampleOf<P>::Type;
        auto* out = reinterpret_cast<S*>(typed->Row(0));
        for (size_t i = 0; i < samples.size() && i < sizeof(P) / sizeof(S); ++i)
            out[i] = static_cast<S>(samples[i]);
        image.reset(typed);
    };
    // Codes other than the six listed, 64 among them, make a float grey image.
    switch (type) {
    case 1: fill(new CtvImageT<Gray8>(1, 1)); break;
    case 2: fill(new CtvImageT<CtvColor>(1, 1)); break;
    case 4: fill(new CtvImageT<CtvRGBA>(1, 1)); break;
    case 8: fill(new CtvImageT<Gray16>(1, 1)); break;
    case 16: fill(new CtvImageT<CtvColor16>(1, 1)); break;
    case 32: fill(new CtvImageT<CtvRGBA16>(1, 1)); break;
    default: fill(new CtvImageT<GrayFloat>(1, 1)); break;
    }
    return image;
}

// The samples of the one pixel of `source` converted to the type with the code.
std::vector<double> Converted(int type, const CtvImage& source)
{
    std::vector<double> samples;
    // Takes ownership of the image made for the call, so it is freed after its samples are copied
    // out.
    auto read = [&](auto* typed) {
        std::unique_ptr<std::remove_pointer_t<decltype(typed)>> owned(typed);
        using P = typename std::remove_pointer_t<decltype(typed)>::Pixel;
        using S = typename SampleOf<P>::Type;
        const auto* in = reinterpret_cast<const S*>(owned->Row(0));
        for (size_t i = 0; i < sizeof(P) / sizeof(S); ++i)
            samples.push_back(in[i]);
    };
    switch (type) {
    case 1: read(new CtvImageT<Gray8>(source)); break;
    case 2: read(new CtvImageT<CtvColor>(source)); break;
    case 4: read(new CtvImageT<CtvRGBA>(source)); break;
    case 8: read(new CtvImageT<Gray16>(source)); break;
    case 16: read(new CtvImageT<CtvColor16>(source)); break;
    case 32: read(new CtvImageT<CtvRGBA16>(source)); break;
    default: read(new CtvImageT<GrayFloat>(source)); break;
    }
    return samples;
}

TEST(PixelConversions, EveryCellOfTheTableConverts)
{
    struct Case {
        int from;
        std::vector<double> pixel;  // memory order: blue, green, red, alpha
        int to;
        std::vector<double> expected;
    };
    // Red is the 30, since pixels list blue first: 8.97 + 11.74 + 1.14 = 21.85.
    const float rgbaGrey = 0.299f * 30 + 0.587f * 20 + 0.114f * 10;
    // Going from 8 to 16 bits multiplies by 257, so 200 becomes 51400 and 255 becomes 65535. Grey
    // from colour is weighted and rounded: pure green gives 0.587 * 255 = 149.7, stored as 150.
    // Floats are on the 8-bit scale, rounded and held within 0 to 255, and a target with alpha
    // gets 0 when the source has none.
    const Case cases[] = {
        {2, {0, 0, 255}, 1, {76}},  // red
        {2, {0, 255, 0}, 1, {150}},  // green
        {2, {255, 0, 0}, 1, {29}},  // blue
        {2, {255, 255, 255}, 1, {255}},
        {2, {0, 0, 0}, 1, {0}},
        {4, {0, 0, 255, 99}, 1, {76}},  // alpha ignored
        {16, {65535, 65535, 65535}, 1, {255}},
        {16, {65535, 65535, 65535}, 8, {65535}},
        {2, {255, 255, 255}, 8, {65535}},
        {1, {200}, 8, {51400}},
        {1, {200}, 16, {51400, 51400, 51400}},
        {8, {51400}, 1, {200}},
        {1, {200}, 4, {200, 200, 200, 0}},
        {64, {127.5}, 1, {128}},
        {64, {127.49}, 1, {127}},
        {64, {300}, 1, {255}},  // clamped, not wrapped to 44
        {64, {256}, 1, {255}},
        {64, {-3}, 1, {0}},
        {64, {100}, 2, {100, 100, 100}},
        {64, {100.6}, 4, {101, 101, 101, 0}},
        {64, {200}, 8, {51400}},
        {64, {200}, 32, {51400, 51400, 51400, 0}},
        {64, {1000}, 16, {65535, 65535, 65535}},
        {4, {10, 20, 30, 40}, 2, {10, 20, 30}},
        {4, {10, 20, 30, 40}, 32, {2570, 5140, 7710, 10280}},
        {2, {10, 20, 30}, 4, {10, 20, 30, 0}},
        {32, {2570, 5140, 7710, 10280}, 4, {10, 20, 30, 40}},
        {4, {10, 20, 30, 40}, 64, {rgbaGrey}},  // grey on the 8-bit scale
        {2, {10, 20, 30}, 64, {rgbaGrey}},
        {8, {51400}, 64, {200}},
        {16, {2570, 5140, 7710}, 64, {rgbaGrey * 257 / 257.0f}},
        {1, {200}, 64, {200}},
        {16, {256, 512, 65535}, 2, {1, 2, 255}},  // high bytes
    };
    for (const Case& c : cases) {
        const auto source = OnePixel(c.from, c.pixel);
        const std::vector<double> got = Converted(c.to, *source);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], c.to == 64 ? 1e-4 : 0) << "type " << c.from << " to " << c.to << " sample " << i;
    }
}

TEST(PixelConversions, AcceptedTypeMasksKeepOrConvert)
{
    struct Case {
        int type;
        int mask;
        int result;  // the type afterwards
    };
    // A mask is a sum of type codes, such as 27 = 16 + 8 + 2 + 1. A type may be kept without its
    // own code in the mask: float stays under 27 and 9, and type 2 stays under 5. Type 32 under 27
    // becomes 16, losing alpha but not depth, and 16 under 7 becomes 2, losing depth but not
    // colour.
    const Case cases[] = {
        {64, 27, 64}, {64, 3, 1}, {64, 2, 2}, {64, 9, 64}, {64, 36, 32}, {16, 9, 8}, {16, 7, 2},
        {16, 36, 32}, {32, 27, 16}, {4, 27, 2}, {4, 3, 2}, {8, 3, 1}, {2, 5, 2}, {1, 18, 2}, {1, 1, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CtvImage> owned = OnePixel(c.type, {100, 100, 100, 100});
        // The call may put another image behind the pointer, so ownership is released first and
        // taken up again from whatever pointer comes back.
        CtvImage* image = owned.release();
        CtvImage* const before = image;
        EXPECT_TRUE(CtvImage::ConvertToAcceptedType(&image, c.mask));
        std::unique_ptr<CtvImage> after(image);
        EXPECT_EQ(image->GetPixelType(), c.result) << "type " << c.type << " mask " << c.mask;
        // An image that keeps its type must be the same object, not a copy.
        if (c.result == c.type) {
            EXPECT_EQ(image, before);
        }
    }
    CtvImage* none = nullptr;
    EXPECT_FALSE(CtvImage::ConvertToAcceptedType(&none, 1));
    EXPECT_FALSE(CtvImage::ConvertToAcceptedType(nullptr, 1));
}

TEST(PixelConversions, AFloatImageMadeRgb8HoldsItsGreys)
{
    std::unique_ptr<CtvImage> owned = OnePixel(64, {100.4});
    CtvImage* image = owned.release();
    ASSERT_TRUE(CtvImage::ConvertToAcceptedType(&image, 2));
    std::unique_ptr<CtvImage> converted(image);
    const CtvColor pixel = static_cast<CtvImageT<CtvColor>*>(image)->Row(0)[0];
    EXPECT_EQ(pixel.r, 100);
    EXPECT_EQ(pixel.g, 100);
    EXPECT_EQ(pixel.b, 100);
}

TEST(PixelConversions, SwapRedBlueExchangesTheOuterChannelsOnly)
{
    std::unique_ptr<CtvImage> rgba16 = OnePixel(32, {1, 2, 3, 4});
    EXPECT_TRUE(SwapRedBlue(rgba16.get()));
    // The samples went in as blue 1, green 2, red 3, alpha 4.
    const CtvRGBA16 pixel = static_cast<CtvImageT<CtvRGBA16>*>(rgba16.get())->Row(0)[0];
    EXPECT_EQ(pixel.b, 3);
    EXPECT_EQ(pixel.g, 2);
    EXPECT_EQ(pixel.r, 1);
    EXPECT_EQ(pixel.a, 4);
    std::unique_ptr<CtvImage> rgb = OnePixel(2, {1, 2, 3});
    EXPECT_TRUE(SwapRedBlue(rgb.get()));
    EXPECT_EQ(static_cast<CtvImageT<CtvColor>*>(rgb.get())->Row(0)[0].b, 3);
    // A grey image has no channels to exchange and still counts as success, whereas a float image
    // is refused.
    std::unique_ptr<CtvImage> grey = OnePixel(8, {7});
    EXPECT_TRUE(SwapRedBlue(grey.get()));
    std::unique_ptr<CtvImage> floats = OnePixel(64, {7});
    EXPECT_FALSE(SwapRedBlue(floats.get()));
    EXPECT_FALSE(SwapRedBlue(nullptr));
}

TEST(PixelConversions, ColourPlanesMakeAGreyPlane)
{
    CtvImageFloat red(2, 1), green(2, 1), blue(2, 1), grey(2, 1);
    red.Fill(30);
    green.Fill(20);
    blue.Fill(10);
    ASSERT_TRUE(ColourPlanesToGray(red, green, blue, grey));
    // Looks at the second pixel, so a conversion that stopped after the first would show.
    EXPECT_FLOAT_EQ(grey.Row(0)[1].value, 0.299f * 30 + 0.587f * 20 + 0.114f * 10);
    // A plane 3 wide beside planes 2 wide is refused.
    CtvImageFloat other(3, 1);
    EXPECT_FALSE(ColourPlanesToGray(red, green, other, grey));
}

}  // namespace
