#include <gtest/gtest.h>

#include <memory>

#include "image/CtvImageT.h"
#include "framework/CtvPyramid.h"

namespace {

using Grey = CtvImageT<CtvGrayT<unsigned char>>;

std::unique_ptr<Grey> GreyImage(int width, int height, std::initializer_list<int> values)
{
    auto image = std::make_unique<Grey>(width, height);
    auto value = values.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x].value = static_cast<unsigned char>(value == values.end() ? 0 : *value++);
    return image;
}

TEST(CtvPyramid, LevelsHalveTheSizeDroppingAnOddColumnOrRow)
{
    auto source = GreyImage(5, 3, {});
    CtvPyramid pyramid(source.get(), 3, false);
    ASSERT_EQ(pyramid.GetLevelCount(), 3);
    EXPECT_EQ(pyramid.GetLevel(0), source.get());
    EXPECT_EQ(pyramid.GetLevel(1)->GetWidth(), 2);
    EXPECT_EQ(pyramid.GetLevel(1)->GetHeight(), 1);
    // 1 x 0: a side of 0 makes an empty image.
    EXPECT_EQ(pyramid.GetLevel(2)->GetHeight(), 0);
    EXPECT_EQ(pyramid.GetLevel(3), nullptr);
    EXPECT_EQ(pyramid.GetLevel(-1), nullptr);
    // The grey source the caller keeps outlives the pyramid (ASan would see a second delete).
}

TEST(CtvPyramid, BlocksAverageWithSumsOfFourKPlusThreeRoundedUp)
{
    struct Case {
        int a, b, c, d;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0},  // 2: down
        {0, 1, 1, 1, 1},  // 3: up
        {10, 11, 12, 13, 11},  // 46 = 4 x 11 + 2
        {255, 255, 255, 255, 255},
        {255, 255, 255, 254, 255},
    };
    for (const Case& c : cases) {
        auto block = GreyImage(2, 2, {c.a, c.b, c.c, c.d});
        CtvPyramid pyramid(block.get(), 2, false);
        EXPECT_EQ(pyramid.GetLevel(1)->Row(0)[0].value, c.expected) << c.a << " " << c.b << " " << c.c << " " << c.d;
    }

    // Rows are read top to bottom: the block of the second row pair of a 2 x 4 image.
    auto tall = GreyImage(2, 4, {0, 0, 0, 0, 8, 8, 8, 8});
    CtvPyramid pyramid(tall.get(), 2, false);
    EXPECT_EQ(pyramid.GetLevel(1)->Row(0)[0].value, 0);
    EXPECT_EQ(pyramid.GetLevel(1)->Row(1)[0].value, 8);
}

TEST(CtvPyramid, ColourSourcesAreConvertedAndAHandedOverSourceGoesAtOnce)
{
    // Handed over: deleted during construction (ASan reports a leak otherwise, and a use after
    // free if the pyramid kept it as a level).
    auto* colour = new CtvImageT<CtvColor>(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            colour->Row(y)[x] = CtvColor(90, 90, 90);
    {
        CtvPyramid pyramid(colour, 3, true);
        ASSERT_NE(pyramid.GetLevel(0), nullptr);
        EXPECT_EQ(pyramid.GetLevel(0)->GetPixelType(), CtvImage::kGray8);
        EXPECT_EQ(pyramid.GetLevel(0)->Row(3)[3].value, 90);
        EXPECT_EQ(pyramid.GetLevel(2)->GetWidth(), 2);
        EXPECT_EQ(pyramid.GetLevel(2)->Row(0)[1].value, 90);
    }

    // Kept by the caller: converted, and left alone.
    const CtvImageT<CtvColor> kept(4, 4);
    {
        CtvPyramid pyramid(const_cast<CtvImageT<CtvColor>*>(&kept), 1, false);
        EXPECT_NE(static_cast<const CtvImage*>(pyramid.GetLevel(0)), static_cast<const CtvImage*>(&kept));
    }

    // A grey source handed over is level 0 and goes with the pyramid.
    CtvPyramid owner(GreyImage(4, 4, {}).release(), 2, true);
    EXPECT_EQ(owner.GetLevel(1)->GetWidth(), 2);
    // No level to keep it in: a handed-over source still goes.
    CtvPyramid empty(GreyImage(4, 4, {}).release(), 0, true);
    EXPECT_EQ(empty.GetLevelCount(), 0);
}

}  // namespace
