/*
 * Draws outlines into images and compares the exact set of samples that were filled. A
 * CtvPolygon2D is rasterized straight from its nodes, while a CtvPolygon3D first projects its
 * directions through a camera. CtvMaskContour keeps pointers to contours by frame and id, and
 * BuildMask draws one frame's contours into a new image that the caller owns. Nodes are given as
 * x, y but samples are compared as row, column, so the order of the two numbers swaps between
 * input and expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/CtvImageT.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvPolygon3D.h"
#include "core/CtvRect.h"

namespace {

using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;
using Gray16Image = CtvImageT<CtvGrayT<unsigned short>>;
using Samples = std::set<std::pair<int, int>>;  // (row, column)

// Works for both grey depths because it needs nothing but a value member in the pixel. It also
// relies on a new image starting with zero samples.
template <class Image>
Samples NonZeroSamples(const Image& image)
{
    Samples samples;
    for (int r = 0; r < image.GetHeight(); ++r)
        for (int c = 0; c < image.GetWidth(); ++c)
            if (image.Row(r)[c].value != 0)
                samples.insert({r, c});
    return samples;
}

Samples Rectangle(int top, int left, int bottom, int right)  // bottom and right excluded
{
    Samples samples;
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c)
            samples.insert({r, c});
    return samples;
}

// The order of the points is the order of the outline, and the last node is joined back to the
// first.
CtvPolygon2D Polygon(std::initializer_list<CtvVect2<double>> points)
{
    CtvPolygon2D polygon;
    for (const CtvVect2<double>& p : points)
        polygon.AddNode(p);
    return polygon;
}

// Shared and const, so a test that changes the fill value or needs a non-const pointer works on a
// copy.
const CtvPolygon2D kSquare = Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});

TEST(CtvPolygon2D, SquareFillsItsRowsAndColumnsUpToButNotIncludingTheFarEdges)
{
    Gray8Image image(30, 30);
    kSquare.Rasterize(&image, false, nullptr);
    // Row 20 and column 20 stay empty, which leaves 10 by 10 samples. Two squares that share an
    // edge would therefore not fill the same samples.
    EXPECT_EQ(NonZeroSamples(image), Rectangle(10, 10, 20, 20));
    EXPECT_EQ(image.Row(10)[10].value, 1);  // the default fill value

    CtvPolygon2D square = kSquare;
    square.fillValue = 0x12345;  // a 16-bit image keeps the low 16 bits
    Gray16Image deep(30, 30);
    square.Rasterize(&deep, false, nullptr);
    EXPECT_EQ(NonZeroSamples(deep), Rectangle(10, 10, 20, 20));
    EXPECT_EQ(deep.Row(15)[15].value, 0x2345);
}

std::set<int> Columns(int from, int to)  // to excluded
{
    std::set<int> columns;
    for (int c = from; c < to; ++c)
        columns.insert(c);
    return columns;
}

TEST(CtvPolygon2D, SpansPastTheRightBorderContinueAtTheLeftOnlyWithWrap)
{
    struct Case {
        double from, to;
        bool wrap;
        std::set<int> columns;
    };
    // Columns 95 to 99 stay in place, and 100 to 104 come back as 0 to 4.
    std::set<int> wrapped = Columns(95, 100);
    wrapped.merge(Columns(0, 5));
    // In the wrapped 150 to 260 case, subtracting the width of 100 gives 50 to 160, of which 50 to
    // 99 is filled and the rest is dropped. Columns left of 0 are cut off even with wrap.
    const Case cases[] = {
        {95, 105, true, wrapped},
        {95, 105, false, Columns(95, 100)},
        {-3, 2, true, {0, 1}},
        {-3, 2, false, {0, 1}},
        {150, 260, true, Columns(50, 100)},  // wrapped once, never twice
        {150, 260, false, {}},
    };
    for (const Case& c : cases) {
        Gray8Image image(100, 2);
        // The outline spans y 0 to 1, so only row 0 is filled. The image's second row is there to
        // catch a far edge drawn by mistake.
        Polygon({{c.from, 0}, {c.to, 0}, {c.to, 1}, {c.from, 1}}).Rasterize(&image, c.wrap, nullptr);
        std::set<int> columns;
        for (const auto& [row, column] : NonZeroSamples(image)) {
            EXPECT_EQ(row, 0);
            columns.insert(column);
        }
        EXPECT_EQ(columns, c.columns) << c.from << ".." << c.to << " wrap " << c.wrap;
    }
}

TEST(CtvPolygon2D, RowsOutsideTheImageAreSkippedWhileTheEdgesAdvance)
{
    // A parallelogram from row -5 to row 5 whose sides lean one column per row; the image shows
    // rows 0 to 2 only. Row r runs from column 5 + r to 14 + r.
    Gray8Image image(40, 3);
    Polygon({{0, -5}, {10, -5}, {20, 5}, {10, 5}}).Rasterize(&image, false, nullptr);
    Samples expected;
    // Row 0 covers columns 5 to 14 and row 2 covers 7 to 16, so a side that did not advance above
    // the image would shift every visible row.
    for (int r = 0; r < 3; ++r)
        for (int c = 5 + r; c < 15 + r; ++c)
            expected.insert({r, c});
    EXPECT_EQ(NonZeroSamples(image), expected);

    // The same far above the image: the sides arrive where they would by stepping row by row.
    Gray8Image far(40, 3);
    // Each side covers 1000005 columns in 1000005 rows, still one column per row, so row 0 must
    // start at column 5 as before. An error in the slope would be magnified by the million rows
    // skipped.
    Polygon({{-1e6 + 5, -1e6}, {-1e6 + 15, -1e6}, {20, 5}, {10, 5}}).Rasterize(&far, false, nullptr);
    EXPECT_EQ(NonZeroSamples(far), expected);
}

TEST(CtvPolygon2D, UnusableImagesAndOutlinesLeaveTheImageUntouched)
{
    // Only single-channel grey images are drawn into. A colour image, like a null one, is passed
    // over without an error.
    CtvImageT<CtvColor> colour(30, 30);
    kSquare.Rasterize(&colour, false, nullptr);
    EXPECT_EQ(colour.Row(15)[15].r, 0);
    kSquare.Rasterize(nullptr, false, nullptr);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The outlines have no nodes, too few nodes to enclose an area, or a coordinate that is not
    // finite. One such coordinate rejects the whole outline, not just its own node.
    for (const CtvPolygon2D& polygon : {CtvPolygon2D(), Polygon({{10, 10}, {20, 10}}),
                                        Polygon({{10, 10}, {nan, 10}, {20, 20}}),
                                        Polygon({{10, 10}, {20, infinity}, {10, 20}})}) {
        Gray8Image image(30, 30);
        polygon.Rasterize(&image, true, nullptr);
        EXPECT_TRUE(NonZeroSamples(image).empty()) << polygon.GetNodeCount() << " nodes";
    }
}

TEST(CtvPolygon2D, PointsOnTheFarEdgesOfTheBoxAreInside)
{
    struct Case {
        double x, y;
        bool inside;
    };
    // Coordinates are truncated to whole numbers first: 9.5 becomes 9 and misses the box, while
    // 20.5 becomes 20 and still counts. The far edges belong to the inside here, although
    // Rasterize leaves them unfilled.
    const Case cases[] = {
        {15, 15, true},   {20, 20, true},  {10, 10, true}, {19.9, 10.5, true},
        {9.5, 15, false},  // outside the box
        {21, 15, false},   {15, 20.5, true},  // truncated onto the bottom edge
        {std::numeric_limits<double>::quiet_NaN(), 15, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kSquare.IsInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
    // A 2D polygon answers false for a direction, even though its x and y of 15 would lie within
    // the square.
    EXPECT_FALSE(kSquare.IsInside(CtvVect3<double>(15, 15, 0)));

    // A triangle: inside its box, but not inside the outline.
    const CtvPolygon2D triangle = Polygon({{0, 0}, {20, 0}, {0, 20}});
    // The slanted side runs where x + y is 20. The point (3, 3) adds up to 6 and is inside, while
    // (18, 18) adds up to 36 and is outside despite being in the box.
    EXPECT_TRUE(triangle.IsInside(3, 3));
    EXPECT_FALSE(triangle.IsInside(18, 18));
}

TEST(CtvPolygon2D, PolygonsWithoutAreaAreNeverInside)
{
    // All nodes on one row or one column after truncation: no image to fill and sample.
    for (const CtvPolygon2D& flat : {Polygon({{0, 5}, {10, 5.5}, {5, 5.9}}), Polygon({{3, 0}, {3.7, 9}, {3.2, 4}}),
                                     CtvPolygon2D()}) {
        EXPECT_FALSE(flat.IsInside(3, 5));
        EXPECT_FALSE(flat.IsInside(5, 5));
    }
}

TEST(CtvPolygon2D, BoundingBoxIgnoresCoordinatesThatTruncateToMinusOne)
{
    struct Case {
        const char* what;
        CtvPolygon2D polygon;
        bool exists;
        CtvRect box;
    };
    // The value -1.2 truncates to -1, which the box treats as no coordinate at all. Other negative
    // values count as usual, so -5 becomes the left bound and -8 the top.
    const Case cases[] = {
        {"square", kSquare, true, {10, 10, 20, 20}},
        {"node at x -1.2 among others", Polygon({{10, 10}, {20, 10}, {-1.2, 15}, {20, 20}, {10, 20}}), true,
         {10, 10, 20, 20}},
        // The bounds found before such a node are kept.
        {"node at x -1.2 after the least x", Polygon({{10, 10}, {-1.2, 15}, {20, 20}}), true, {10, 10, 20, 20}},
        {"node at x -1.2 last", Polygon({{10, 10}, {20, 20}, {-1.2, 15}}), true, {10, 10, 20, 20}},
        {"other negative coordinates count", Polygon({{-5, 3}, {7, -8}}), true, {-5, -8, 7, 3}},
        {"no nodes", CtvPolygon2D(), false, {}},
        {"only x of -1", Polygon({{-1.5, 3}, {-1, 8}}), false, {}},
    };
    for (const Case& c : cases) {
        // Null means that no box could be formed. In the last case the y values are usable, but
        // without a single usable x there is still no box.
        const std::unique_ptr<CtvRect> box = c.polygon.GetBoundingBox();
        ASSERT_EQ(box != nullptr, c.exists) << c.what;
        if (box) {
            EXPECT_EQ(box->left, c.box.left) << c.what;
            EXPECT_EQ(box->top, c.box.top) << c.what;
            EXPECT_EQ(box->right, c.box.right) << c.what;
            EXPECT_EQ(box->bottom, c.box.bottom) << c.what;
        }
    }
}

TEST(CtvPolygon3D, SquareOfDirectionsFillsAQuadrilateralCentredOnThePrincipalPoint)
{
    CtvCameraParameters parameters;
    parameters.focal = 100;
    parameters.principalPoint = CtvVect2<double>(50, 40);
    const CtvDisto1Camera camera = parameters.GetDisto1Camera();

    CtvPolygon3D polygon;
    // With focal 100 and the centre at (50, 40), x of -0.1 and 0.1 lands on columns 40 and 60, and
    // y on rows 30 and 50. The far edges are again left out.
    for (const auto& [x, y] : {std::pair{-0.1, -0.1}, {0.1, -0.1}, {0.1, 0.1}, {-0.1, 0.1}})
        polygon.AddNode(CtvVect3<double>(x, y, 1));
    polygon.fillValue = 7;  // not used: the projected outline is filled with 1
    Gray8Image image(100, 80);
    polygon.Rasterize(&image, false, &camera);
    // Pixel = focal * (x / z) + principal point.
    EXPECT_EQ(NonZeroSamples(image), Rectangle(30, 40, 50, 60));
    EXPECT_EQ(image.Row(40)[50].value, 1);

    // The same directions longer, and the camera turned by a rotation the nodes follow.
    CtvPolygon3D scaled;
    for (int i = 0; i < polygon.GetNodeCount(); ++i) {
        const CtvVect3<double>& d = polygon.GetNode(i).position;
        scaled.AddNode(CtvVect3<double>(d.z * 3, d.y * 3, -d.x * 3));  // a quarter turn about y
    }
    // The matrix undoes the turn: (3z, 3y, -3x) becomes (3x, 3y, 3z). Dividing by z then cancels
    // the factor 3, so the same pixels are filled.
    parameters.rotation = CtvMatrix33(0, 0, -1, 0, 1, 0, 1, 0, 0);
    const CtvDisto1Camera turned = parameters.GetDisto1Camera();
    Gray8Image seen(100, 80);
    scaled.Rasterize(&seen, false, &turned);
    EXPECT_EQ(NonZeroSamples(seen), Rectangle(30, 40, 50, 60));

    Gray8Image untouched(100, 80);
    // Directions cannot be turned into pixels without a camera, so nothing is drawn.
    polygon.Rasterize(&untouched, false, nullptr);
    EXPECT_TRUE(NonZeroSamples(untouched).empty());
    // The point lies within the area drawn above, but this test takes no camera, so a 3D polygon
    // answers false.
    EXPECT_FALSE(polygon.IsInside(50, 40));
    EXPECT_EQ(polygon.GetType(), CtvContour::kPolygon3D);
}

TEST(CtvContourT, NodesAreWalkedAndInsertedThroughTheIterator)
{
    CtvPolygon2D polygon;
    EXPECT_EQ(polygon.GetNodeCount(), 0);
    EXPECT_TRUE(polygon.GetNodesIterator().IsAtEnd());
    EXPECT_THROW(polygon.GetNodesIterator().Get(), std::out_of_range);

    polygon.AddNode({1, 1});
    polygon.AddNode({2, 2});
    // Marks the node before the insertion, so the checks below can show that the flag moves with
    // its node to index 1 and that the new node starts unmarked.
    polygon.GetNode(0).flag = true;
    polygon.InsertNode(polygon.GetNodesIterator(), {0, 0});  // on the first node: becomes the first
    EXPECT_EQ(polygon.GetNodeCount(), 3);
    EXPECT_EQ(polygon.GetNode(0).position.x, 0);
    EXPECT_FALSE(polygon.GetNode(0).flag);
    EXPECT_TRUE(polygon.GetNode(1).flag);

    auto end = polygon.GetNodesIterator();
    while (!end.IsAtEnd())
        end.Next();
    polygon.InsertNode(end, {3, 3});  // at the end: appended
    EXPECT_EQ(polygon.GetLastNode().position.x, 3);

    // The closed outline's edges: a second iterator one ahead, reset at the end.
    std::vector<std::pair<double, double>> edges;
    auto from = polygon.GetNodesIterator();
    auto to = from;
    to.Next();
    for (; !from.IsAtEnd(); from.Next()) {
        // The test must come before the read, because Get throws at the end. When from is on the
        // last node, to wraps to the first and yields the closing edge 3 to 0.
        if (to.IsAtEnd())
            to.Reset();
        edges.push_back({from.Get().x, to.Get().x});
        to.Next();
    }
    const std::vector<std::pair<double, double>> expected{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    EXPECT_EQ(edges, expected);

    auto a = polygon.GetNodesIterator();
    auto b = polygon.GetNodesIterator();
    // Iterators compare by position, so two obtained separately are equal until one of them moves.
    EXPECT_TRUE(a == b);
    b.Next();
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.GetIndex(), 1);
    // GetFlag returns a reference, so the assignment clears the flag in the polygon's own node,
    // the one that was marked before the insertion.
    b.GetFlag() = false;
    EXPECT_FALSE(polygon.GetNode(1).flag);

    polygon.ClearNodes();
    EXPECT_EQ(polygon.GetNodeCount(), 0);
    EXPECT_EQ(polygon.GetType(), CtvContour::kPolygon2D);
}

TEST(CtvMaskContour, BuildsTheFramesPolygonsIntoAClearedImage)
{
    // The mask stores the pointer and not a copy. The polygon is declared before the mask so that
    // it outlives it.
    CtvPolygon2D square = kSquare;
    // Width and height differ, so swapping them would show in the size checks below.
    CtvMaskContour mask(30, 25, 8);
    EXPECT_EQ(mask.GetKind(), CtvMask::kContourMask);

    // A frame without contours still yields an image filled with zeros. Null is kept for a depth
    // that cannot be built.
    std::unique_ptr<CtvImage> empty(mask.BuildMask(0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPixelType(), CtvImage::kGray8);
    EXPECT_EQ(empty->GetWidth(), 30);
    EXPECT_EQ(empty->GetHeight(), 25);
    EXPECT_TRUE(NonZeroSamples(static_cast<Gray8Image&>(*empty)).empty());

    mask.AddContour(&square, 0x07000001, 0);
    std::unique_ptr<CtvImage> frame0(mask.BuildMask(0));
    const auto& image0 = static_cast<Gray8Image&>(*frame0);
    EXPECT_EQ(NonZeroSamples(image0), Rectangle(10, 10, 20, 20));
    // The mask writes the highest value of its depth, 255 here and 65535 for 16 bits, and not the
    // polygon's default fill of 1.
    EXPECT_EQ(image0.Row(12)[12].value, 255);
    // The contour was added for frame 0 alone, so frame 1 stays blank.
    std::unique_ptr<CtvImage> frame1(mask.BuildMask(1));
    EXPECT_TRUE(NonZeroSamples(static_cast<Gray8Image&>(*frame1)).empty());

    CtvMaskContour deep(30, 25, 16);
    deep.AddContour(&square, 0x07000001, 0);
    std::unique_ptr<CtvImage> deepImage(deep.BuildMask(0));
    ASSERT_EQ(deepImage->GetPixelType(), CtvImage::kGray16);
    EXPECT_EQ(static_cast<Gray16Image&>(*deepImage).Row(12)[12].value, 65535);

    // A depth of 12 is neither 8 nor 16, so BuildMask returns null even though the frame has a
    // contour.
    CtvMaskContour odd(30, 25, 12);
    odd.AddContour(&square, 0x07000001, 0);
    EXPECT_EQ(odd.BuildMask(0), nullptr);
}

TEST(CtvMaskContour, FramesKeepTheirMapOnceSeen)
{
    CtvPolygon2D square = kSquare;
    CtvMaskContour mask(30, 30, 8);
    EXPECT_TRUE(mask.FindContours(3).empty());
    EXPECT_TRUE(mask.GetContourData().empty());  // FindContours inserts nothing

    // Asking whether a frame is empty inserts a map for it, so the query changes the contour data.
    // Use FindContours where that must not happen.
    EXPECT_TRUE(mask.IsEmptyAt(3));
    ASSERT_EQ(mask.GetContourData().count(3), 1u);
    EXPECT_TRUE(mask.GetContourData().at(3).empty());

    mask.AddContour(&square, 0x07000002, 3);
    EXPECT_FALSE(mask.IsEmptyAt(3));
    EXPECT_EQ(mask.FindContours(3).at(0x07000002), &square);
    mask.RemoveContour(0x07000002, 3);
    // Unlike IsEmptyAt, removing from an unknown frame does not create an entry for it.
    mask.RemoveContour(0x07000002, 9);  // a frame without contours: nothing happens
    EXPECT_TRUE(mask.IsEmptyAt(3));
    EXPECT_EQ(mask.GetContourData().count(9), 0u);
    // GetContours inserts the missing frame and returns a reference to the stored map itself, so
    // edits through it change the mask.
    CtvMaskContour::FrameContours& inserted = mask.GetContours(4);
    EXPECT_EQ(&inserted, &mask.GetContourData().at(4));
}

}  // namespace
