#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "stitch/CstAutoCrop.h"
#include "stitch/CtvComputationProgress_Itf.h"
#include "image/CtvImageT.h"

namespace {

using Gray8 = CtvImageT<CtvGrayT<unsigned char>>;

Gray8 MaskOf(int width, int height, const std::function<bool(int, int)>& covered)
{
    Gray8 mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.Row(y)[x].value = covered(x, y) ? 255 : 0;
    return mask;
}

bool SameRect(const CtvRect& r, int left, int top, int right, int bottom)
{
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

const CtvPoint kDefaultStart(-1, -1);

TEST(CstAutoCrop, FullyCoveredMaskGivesTheWholeImageByEveryStrategy)
{
    const Gray8 mask = MaskOf(300, 200, [](int, int) { return true; });
    for (int strategy = 0; strategy < 3; ++strategy)
        EXPECT_TRUE(SameRect(GrowValidRectangle(mask, strategy, kDefaultStart), 0, 0, 300, 200)) << strategy;
    EXPECT_TRUE(SameRect(CstAutoCrop(mask, kDefaultStart), 0, 0, 300, 200));
    EXPECT_TRUE(SameRect(GrowValidRectangle(mask, 3, kDefaultStart), 0, 0, 0, 0));
}

// A caller that may stop the work is asked before each shape; a stop gives the empty rectangle,
// and going on gives the rectangle found without asking.
TEST(CstAutoCrop, AStopAskedBeforeEachShapeGivesTheEmptyRectangle)
{
    class Countdown : public CtvComputationProgress_Itf {
    public:
        explicit Countdown(int answers) : m_answers(answers) {}
        bool Continue() override
        {
            ++asked;
            return m_answers-- > 0;
        }
        void Advance(int) override {}
        void BeginPhase(int) override {}
        void EndPhase() override {}
        int asked = 0;

    private:
        int m_answers;
    };
    const Gray8 mask = MaskOf(200, 100, [](int x, int y) { return x < 60 || x >= 140 || y < 30 || y >= 70; });
    const CtvRect whole = CstAutoCrop(mask, kDefaultStart);
    for (int goOn = 0; goOn <= 3; ++goOn) {
        Countdown progress(goOn);
        const CtvRect r = CstAutoCrop(mask, kDefaultStart, &progress);
        EXPECT_EQ(progress.asked, std::min(goOn + 1, 3)) << goOn;
        if (goOn < 3)
            EXPECT_TRUE(SameRect(r, 0, 0, 0, 0)) << goOn;
        else
            EXPECT_TRUE(SameRect(r, whole.left, whole.top, whole.right, whole.bottom));
    }
}

TEST(CstAutoCrop, UncoveredCentreLeavesTheStartToTheFirstCoveredRuns)
{
    // A hole in the middle: columns 60 to 139, rows 30 to 69.
    const Gray8 mask = MaskOf(200, 100, [](int x, int y) { return x < 60 || x >= 140 || y < 30 || y >= 70; });
    EXPECT_TRUE(SameRect(GrowValidRectangle(mask, 0, kDefaultStart), 0, 0, 0, 0));
    // Width first from the middle of the centre column's first run (rows 0 to 29): the band above.
    const CtvRect above = GrowValidRectangle(mask, 1, kDefaultStart);
    EXPECT_TRUE(SameRect(above, 0, 0, 200, 30));
    // Height first from the middle of the centre row's first run (columns 0 to 59): the left band.
    EXPECT_TRUE(SameRect(GrowValidRectangle(mask, 2, kDefaultStart), 0, 0, 60, 100));
    // Equal areas: the lower strategy wins.
    EXPECT_TRUE(SameRect(CstAutoCrop(mask, kDefaultStart), 0, 0, 200, 30));

    EXPECT_TRUE(IsRectangleValid(mask, above));
    EXPECT_FALSE(IsRectangleValid(mask, CtvRect(50, 20, 70, 40)));
    EXPECT_FALSE(IsRectangleValid(mask, CtvRect(150, 50, 210, 60)));  // reaches past the mask
    EXPECT_TRUE(IsRectangleValid(mask, CtvRect(90, 40, 90, 60)));  // no pixel
}

TEST(CstAutoCrop, WideBandWithRaggedEdgesFavoursTheWidthFirstStrategy)
{
    // A typical cylinder: covered between a ragged top edge (rows 20 to 34) and bottom (165 to 179).
    const Gray8 mask = MaskOf(800, 200, [](int x, int y) {
        const int top = 20 + (x * 7) % 15, bottom = 180 - (x * 11) % 16;
        return y >= top && y < bottom;
    });
    const CtvRect widthFirst = GrowValidRectangle(mask, 1, kDefaultStart);
    EXPECT_EQ(widthFirst.Width(), 800);
    EXPECT_TRUE(IsRectangleValid(mask, widthFirst));
    const CtvRect chosen = CstAutoCrop(mask, kDefaultStart);
    EXPECT_TRUE(SameRect(chosen, widthFirst.left, widthFirst.top, widthFirst.right, widthFirst.bottom));
    EXPECT_GE(chosen.Height(), 125);
}

TEST(CstAutoCrop, VeryWideOrTallMasksEndWithACoveredRectangle)
{
    // 20 to 1: the height-first step across (10 / 20) truncates to 0 and is taken as 1.
    const Gray8 wide = MaskOf(2000, 100, [](int x, int y) { return y >= 10 && y < 95 && x >= 3; });
    const Gray8 tall = MaskOf(100, 2000, [](int x, int y) { return x >= 10 && x < 95 && y >= 3; });
    for (const Gray8* mask : {&wide, &tall})
        for (int strategy = 0; strategy < 3; ++strategy) {
            const CtvRect r = GrowValidRectangle(*mask, strategy, kDefaultStart);
            EXPECT_TRUE(IsRectangleValid(*mask, r)) << strategy;
            EXPECT_GT(r.Width() * r.Height(), 0) << strategy;
        }
    EXPECT_TRUE(SameRect(CstAutoCrop(wide, kDefaultStart), 3, 10, 2000, 95));
    EXPECT_TRUE(SameRect(CstAutoCrop(tall, kDefaultStart), 10, 3, 95, 2000));
}

TEST(CstAutoCrop, NothingCoveredOrNothingToReadGivesTheEmptyRectangle)
{
    const Gray8 empty = MaskOf(100, 50, [](int, int) { return false; });
    const Gray8 none(0, 0);
    const CtvImageT<CtvColor> colour(100, 50);
    for (const CtvImage* mask : {static_cast<const CtvImage*>(&empty), static_cast<const CtvImage*>(&none),
             static_cast<const CtvImage*>(&colour)})
        EXPECT_TRUE(SameRect(CstAutoCrop(*mask, kDefaultStart), 0, 0, 0, 0));
    // A start outside the mask.
    const Gray8 full = MaskOf(100, 50, [](int, int) { return true; });
    EXPECT_TRUE(SameRect(CstAutoCrop(full, CtvPoint(100, 10)), 0, 0, 0, 0));
    EXPECT_TRUE(SameRect(CstAutoCrop(full, CtvPoint(20, 10)), 0, 0, 100, 50));
    // A 16-bit mask reads as well.
    const CtvImageT<CtvGrayT<unsigned short>> deep(static_cast<const CtvImage&>(full));
    EXPECT_TRUE(SameRect(CstAutoCrop(deep, kDefaultStart), 0, 0, 100, 50));
}

}  // namespace
