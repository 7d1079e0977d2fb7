/*
 * Checks the integer points, sizes and rectangles used with the window system. The rectangle tests
 * rest on two rules: all four edges belong to the rectangle, and a width of 0 alone does not make
 * it empty. Containment, intersection and union all follow from these. IsRect compares the four
 * corners for most of the tests.
 */
#include <gtest/gtest.h>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "core/CtvSize.h"

namespace {

::testing::AssertionResult IsRect(const CtvRect& r, LONG left, LONG top, LONG right, LONG bottom)
{
    if (r.left == left && r.top == top && r.right == right && r.bottom == bottom)
        return ::testing::AssertionSuccess();
    // Prints the corners found, which a bare EXPECT_TRUE on a comparison would not show.
    return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(CtvPoint, UnpacksSignedHalvesOfAMessagePosition)
{
    struct Case {
        DWORD packed;
        LONG x, y;
    };
    // x is the low 16 bits and y the high 16, each with its own sign: 0xFFFF0005 splits into
    // 0x0005 = 5 and 0xFFFF = -1.
    const Case cases[] = {
        {0xFFFF0005, 5, -1},
        {0x0001FFFE, -2, 1},
        {0x80007FFF, 32767, -32768},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        const CtvPoint p(c.packed);
        EXPECT_EQ(p.x, c.x) << std::hex << c.packed;
        EXPECT_EQ(p.y, c.y) << std::hex << c.packed;
    }
    const CtvPoint sum = CtvPoint(1, 2) + CtvPoint(10, 20);
    const CtvPoint difference = CtvPoint(1, 2) - CtvPoint(10, 20);
    EXPECT_EQ(sum.x, 11);
    EXPECT_EQ(sum.y, 22);
    EXPECT_EQ(difference.x, -9);
    EXPECT_EQ(difference.y, -18);
}

TEST(CtvRect, PassesAsTheWindowSystemsRect)
{
    CtvRect rect(1, 2, 3, 4);
    const RECT& base = rect;
    EXPECT_EQ(base.left, 1);
    EXPECT_EQ(base.bottom, 4);
    const CtvSize size(7, 8);
    EXPECT_EQ(size.width, 7);
    EXPECT_EQ(size.height, 8);
}

TEST(CtvRect, ContainsAllFourEdges)
{
    // The right and bottom edges count as inside, unlike in the window system's PtInRect: 10 is in
    // and 11 is out.
    const CtvRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(CtvPoint(10, 10)));
    EXPECT_TRUE(r.Contains(CtvPoint(0, 0)));
    EXPECT_FALSE(r.Contains(CtvPoint(11, 5)));
    EXPECT_FALSE(r.Contains(CtvPoint(5, -1)));
}

TEST(CtvRect, IntersectionAndUnion)
{
    struct Case {
        CtvRect a, b;
        CtvRect expected;
    };
    // As edges are included, rectangles that touch at x = 10 share a strip of width 0, which is a
    // real result. Rectangles that are apart give all zeros.
    const Case intersections[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},  // touching along an edge
        {{0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
    };
    for (const Case& c : intersections)
        EXPECT_TRUE(IsRect(c.a.Intersect(c.b), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));

    // If width 0 counted as empty, the third case would give (0, 0, 1, 1). In the second, (4, 4,
    // 4, 4) is empty, so its corner does not pull the result to 4.
    const Case unions[] = {
        {{0, 0, 0, 0}, {5, 5, 8, 9}, {5, 5, 8, 9}},
        {{5, 5, 8, 9}, {4, 4, 4, 4}, {5, 5, 8, 9}},  // an empty rectangle adds nothing
        {{5, 5, 5, 9}, {0, 0, 1, 1}, {0, 0, 5, 9}},  // width 0 is not empty
        {{0, 0, 2, 2}, {-3, 1, 1, 7}, {-3, 0, 2, 7}},
    };
    for (const Case& c : unions)
        EXPECT_TRUE(IsRect(c.a.Union(c.b), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
}

TEST(CtvRect, EmptinessCentreAndNormalize)
{
    EXPECT_TRUE(CtvRect(4, 4, 4, 4).IsEmpty());
    EXPECT_FALSE(CtvRect(4, 4, 4, 9).IsEmpty());

    struct Case {
        CtvRect rect;
        LONG x, y;
    };
    // (-3 + 0) / 2 gives -1 and (1 + 4) / 2 gives 2. In the last case the plain sum of the two
    // edges would not fit a LONG, so the centre has to be worked out without it.
    const Case centres[] = {
        {{-3, -3, 0, 0}, -1, -1},  // rounded toward zero
        {{1, 1, 4, 4}, 2, 2},
        {{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0x7FFFFFFF, 0x7FFFFFFF},  // no overflow
    };
    for (const Case& c : centres) {
        const CtvPoint centre = c.rect.GetCenter();
        EXPECT_EQ(centre.x, c.x);
        EXPECT_EQ(centre.y, c.y);
    }

    // Each axis is swapped by itself: 10 and 0 become 0 and 10, 20 and 5 become 5 and 20, so the
    // size is 10 by 15.
    CtvRect r(10, 20, 0, 5);
    r.Normalize();
    EXPECT_TRUE(IsRect(r, 0, 5, 10, 20));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 15);
    r.Set(1, 2, 3, 4);
    EXPECT_TRUE(IsRect(r, 1, 2, 3, 4));
}

}  // namespace
