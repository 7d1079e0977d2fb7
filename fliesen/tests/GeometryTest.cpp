/*
 * Checks geometry helpers, number parsing, tile lattices, XOR drawing and file deletion against
 * values worked out by hand. The tests share no state: each builds its inputs, calls the function
 * and compares the result. The lattice test recomputes the expected tiles by brute force, the
 * drawing test reads back what a recording device context captured, and the deletion test works on
 * real files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "fliesen/Geometry.h"
#include "fliesen/Lattice.h"
#include "fliesen/SystemChores.h"
#include "fliesen/XorDrawing.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/TemporaryFolder.h"

namespace fliesen {
namespace {

TEST(Geometry, AreasRectanglesIntersectionsAndSegments)
{
    const PointF square[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const PointF collinear[3] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FLOAT_EQ(PolygonArea(square, 5), 1);
    EXPECT_FLOAT_EQ(PolygonArea(collinear, 3), 0);

    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The unit square turned by 0.5 radians: corner (1, 1) becomes (c - s, s + c). It is still a
    // rectangle, but its sides no longer run along the axes.
    const PointF rotated[5] = {{0, 0}, {c, s}, {c - s, s + c}, {-s, c}, {0, 0}};
    EXPECT_TRUE(IsAxisRectangle(square, 5));
    EXPECT_FALSE(IsAxisRectangle(square, 4)) << "four points are not a closed outline";
    EXPECT_FALSE(IsAxisRectangle(rotated, 5));

    PointF at;
    EXPECT_FALSE(LineIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}, at)) << "parallel";
    // A vertical line has no finite slope, so a formula built on slopes would divide by zero here.
    ASSERT_TRUE(LineIntersection({1, -5}, {1, 5}, {0, 0}, {2, 2}, at)) << "vertical x = 1 and y = x";
    EXPECT_FLOAT_EQ(at.x, 1);
    EXPECT_FLOAT_EQ(at.y, 1);
    // The second line has slope 2 and starts at (1, 0), so it reaches y = 2 at x = 2.
    ASSERT_TRUE(LineIntersection({0, 2}, {4, 2}, {1, 0}, {3, 4}, at));
    EXPECT_FLOAT_EQ(at.x, 2);
    EXPECT_FLOAT_EQ(at.y, 2);

    EXPECT_TRUE(IsPointOnSegment({0, 0}, {2, 2}, {0, 0}));
    EXPECT_TRUE(IsPointOnSegment({0, 0}, {2, 2}, {2, 2}));
    EXPECT_FALSE(IsPointOnSegment({0, 0}, {2, 2}, {3, 3})) << "on the line beyond the end";

    const BoxF empty = BoundingBoxF(nullptr, 0);
    // Without points the box comes back inverted, minimum above maximum; a null pointer is
    // accepted together with a count of zero.
    EXPECT_EQ(empty.minX, 1e20f);
    EXPECT_EQ(empty.maxY, -1e20f);
    EXPECT_EQ(BoundingBoxI({}).left, INT_MAX);

    // The results are 12 = (2 + 4) * 2 and 14 = 2 * (10 - 3).
    const POINT window = RotateScaleToWindow({2, 3}, 0, 1, 10, 4, 2);
    EXPECT_EQ(window.x, 12);  // (x + dx) * sx
    EXPECT_EQ(window.y, 14);  // sy * (dy - y): world y up becomes window y down
}

// Whatever reaches the transform becomes a pixel: far values stop at the limit, and not-a-number
// at the origin, instead of an integer conversion without a result.
TEST(WorldTransform, PixelsSaturateInsteadOfOverflowing)
{
    // Half a pixel is added before truncating: y = 4.01 gives 400 - 401 = -1, then -0.5, which
    // truncates to 0 where rounding down would give -1.
    const WorldTransform t{100, -100, 10, 400};
    constexpr float kLimit = WorldTransform::kPixelLimit;
    struct Case {
        float x, y;
        LONG px, py;
    };
    // The y scale is negative, so a large positive y ends at the negative limit. 3e38 * -100
    // exceeds the float range and must still saturate.
    const Case cases[] = {
        {2.2f, 1.0f, 230, 300},  // ordinary: half a pixel, truncated
        {-0.1f, 4.01f, 0, 0},  // towards zero on both sides of the origin
        {9.4e9f, -9.4e9f, LONG(kLimit), LONG(kLimit)},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), -LONG(kLimit), -LONG(kLimit)},
        {std::numeric_limits<float>::quiet_NaN(), 3e38f, 0, -LONG(kLimit)},
    };
    for (const Case& c : cases) {
        const POINT p = t.ToPixel(PointF{c.x, c.y});
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.y;
    }
}

TEST(NumberText, CommaDecimalsAndFailures)
{
    struct Case {
        const char* text;
        bool ok;
        float expected;
    };
    // Comma and point both separate decimals, but a second separator, trailing letters or a value
    // beyond the float range fail and store FLT_MAX.
    const Case cases[] = {
        {"1,5", true, 1.5f},   {"2.25", true, 2.25f}, {"-3", true, -3.0f},      {"1,5,0", false, FLT_MAX},
        {"3a", false, FLT_MAX}, {"abc", false, FLT_MAX}, {"1e50", false, FLT_MAX}, {" ", false, FLT_MAX},
    };
    for (const Case& c : cases) {
        // Starting from 7 tells a stored FLT_MAX apart from a variable that was left alone.
        float value = 7;
        EXPECT_EQ(ParseNumberText(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    float value = 7;
    EXPECT_FALSE(ParseNumberText("", value));
    EXPECT_EQ(value, 7) << "an empty text leaves the value";
}

TEST(Lattice, PeriodsOfSquareAndHexagonCells)
{
    const PointF square = LatticePeriods({10.5f, 0}, {0, 10.5f});
    EXPECT_NEAR(square.x, 10.5f, 1e-4);
    EXPECT_NEAR(square.y, 10.5f, 1e-4);
    const float s = 5;
    // For side 5 the basis is (7.5, 4.33) and (0, 8.66). Twice the first minus the second is (15,
    // 0), hence the x period of 15.
    const PointF hexagon = LatticePeriods({1.5f * s, 0.8660254f * s}, {0, 1.7320508f * s});
    EXPECT_NEAR(hexagon.x, 15, 1e-4);
    EXPECT_NEAR(hexagon.y, 8.660254f, 1e-4);
}

TEST(Lattice, EnumerationCoversEveryTileTouchingTheRectangle)
{
    // A hexagon of side 10 pixels.
    std::vector<lm2DVertex> hexagon;
    // The corners lie 60 degrees apart, and corner 0 is at (10, 0).
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({10 * std::cos(i * 1.0471976f), 10 * std::sin(i * 1.0471976f), 0, 0});
    const PointF basis[2] = {{15, 8.660254f}, {0, 17.320508f}};
    // The hexagon reaches 8.66 pixels up and down, rounded outwards to 9 so that the box contains
    // it.
    const RECT tileBox{-10, -9, 10, 9};

    struct Case {
        RECT rect;
    };
    const Case cases[] = {{{0, 0, 255, 255}}, {{-300, -200, -100, -50}}, {{40, 40, 41, 41}}};
    for (const Case& c : cases) {
        std::set<std::pair<long, long>> drawn;
        EnumerateTiles(hexagon, basis, c.rect, tileBox, [&](const std::vector<lm2DVertex>& tile) {
            // Corner 0 sits 10 to the right of the centre, so subtracting 10 yields the lattice
            // position. Rounding makes positions summed in different ways compare equal.
            drawn.emplace(std::lround(tile[0].x - 10), std::lround(tile[0].y));
        });
        // Every lattice position whose tile box meets the rectangle must have been drawn.
        for (int a = -60; a <= 60; ++a)
            for (int b = -60; b <= 60; ++b) {
                const float x = a * basis[0].x + b * basis[1].x, y = a * basis[0].y + b * basis[1].y;
                // The comparisons are inclusive, so a tile box that just meets the edge counts as
                // touching.
                const bool touches = x + tileBox.right >= c.rect.left && x + tileBox.left <= c.rect.right &&
                                     y + tileBox.bottom >= c.rect.top && y + tileBox.top <= c.rect.bottom;
                if (touches) {
                    // A missing tile fails the test; extra tiles outside the rectangle do not.
                    EXPECT_TRUE(drawn.count({std::lround(x), std::lround(y)}))
                        << "tile (" << a << ", " << b << ") for rectangle " << c.rect.left << "," << c.rect.top;
                }
            }
    }
    int calls = 0;
    EXPECT_EQ(EnumerateTiles(hexagon, basis, {0, 0, 255, 255}, {0, 0, 0, 18}, [&](auto&) { ++calls; }), 0);
    EXPECT_EQ(calls, 0) << "a tile box without width draws nothing";
}

TEST(XorDrawing, InvertsAndRestoresTheContext)
{
    HDC dc = win::CreateRecordingDC(100, 100);
    // The helpers draw with other modes, so a mode that is not restored shows up at the end.
    SetROP2(dc, R2_COPYPEN);
    const HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    const POINT triangle[3] = {{1, 1}, {20, 1}, {1, 20}};
    XorPolygon(dc, triangle, 3);
    XorRectangle(dc, 2, 2, 8, 8);
    LineWithRop(dc, 0, 0, 10, 10, R2_XORPEN);
    const std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc);
    ASSERT_EQ(records.size(), 3u);
    // R2_NOT inverts the pixels underneath, so drawing the same outline a second time erases it.
    EXPECT_EQ(records[0].rop2, R2_NOT);
    EXPECT_EQ(records[0].brushStyle, static_cast<UINT>(BS_NULL)) << "hollow";
    EXPECT_EQ(records[1].rop2, R2_NOT);
    EXPECT_EQ(records[2].rop2, R2_XORPEN);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    DeleteDC(dc);
}

TEST(SystemChores, DeletingMatchingFilesKeepsTheCurrentFolder)
{
    win::TemporaryFolder folder;
    // The second name differs in case from the pattern and must still match, as file names on
    // Windows do.
    for (const char* name : {"~VQFE1.bmp", "~VQFE2.BMP", "keep.bmp"})
        std::ofstream(folder.Posix(name)) << "x";
    // A folder whose name fits the pattern, to show that matching by name alone is not enough for
    // deletion.
    ASSERT_EQ(mkdir(folder.Posix("~VQFEdir.bmp").c_str(), 0700), 0);
    // A changed current folder would silently redirect later relative paths, so it is compared
    // before and after.
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    EXPECT_EQ(DeleteFilesMatching(folder.WindowsPath() + "\\", "~VQFE*.bmp"), 2);
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
    EXPECT_EQ(access(folder.Posix("keep.bmp").c_str(), F_OK), 0);
    EXPECT_EQ(access(folder.Posix("~VQFEdir.bmp").c_str(), F_OK), 0) << "folders stay";
    EXPECT_NE(access(folder.Posix("~VQFE1.bmp").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace fliesen
