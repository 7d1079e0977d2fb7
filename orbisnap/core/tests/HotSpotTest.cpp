#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>

#include "numeric/CtvCameraParameters.h"
#include "core/CtvHotSpot.h"
#include "image/CtvImageT.h"
#include "CtvStringPrinter.h"

namespace {

using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;

struct Extent {
    int count = 0;
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;  // of the non-zero samples
};

Extent ExtentOf(const Gray8Image& image, int firstColumn = 0, int lastColumn = -1)
{
    Extent e;
    if (lastColumn < 0)
        lastColumn = image.GetWidth() - 1;
    for (int r = 0; r < image.GetHeight(); ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (image.Row(r)[c].value != 0) {
                ++e.count;
                e.left = std::min(e.left, c);
                e.right = std::max(e.right, c);
                e.top = std::min(e.top, r);
                e.bottom = std::max(e.bottom, r);
            }
    return e;
}

CtvHotSpot HotSpotOf(std::initializer_list<CtvVect3<double>> directions)
{
    CtvHotSpot hotSpot;
    for (const CtvVect3<double>& d : directions)
        hotSpot.AddNode(d);
    return hotSpot;
}

// A square of directions of half-side s around the axis (0, 0, z).
CtvHotSpot SquareAround(double z, double s = 0.1)
{
    return HotSpotOf({{-s, -s, z}, {s, -s, z}, {s, s, z}, {-s, s, z}});
}

TEST(CtvHotSpot, NewHotSpotLinksOverHttpInTheSameWindowWithoutAView)
{
    const CtvHotSpot hotSpot;
    EXPECT_EQ(hotSpot.urlKind, 1);
    EXPECT_EQ(hotSpot.target, 1);
    EXPECT_TRUE(hotSpot.url.IsEmpty());
    EXPECT_TRUE(hotSpot.description.IsEmpty());
    EXPECT_TRUE(hotSpot.targetName.IsEmpty());
    EXPECT_FALSE(hotSpot.controller);
    EXPECT_FALSE(hotSpot.hasView);
    EXPECT_EQ(hotSpot.pan + hotSpot.tilt + hotSpot.fov, 0);
    EXPECT_EQ(hotSpot.fillValue, 1);
    EXPECT_EQ(hotSpot.GetType(), CtvContour::kPolygon3D);
    for (int i = 0; i < CtvHotSpot::kFaceCount; ++i) {
        EXPECT_EQ(hotSpot.faces[i].GetNodeCount(), 0);
        EXPECT_EQ(hotSpot.lastCrossing[i].x, 0);
    }
}

TEST(CtvHotSpot, AssignmentTakesTheOutlineAndLinkButKeepsTargetAndView)
{
    CtvHotSpot source = SquareAround(1);
    source.SetName("door");
    source.SetId(0x07000003);
    source.fillValue = 4;
    source.url = "example.org/next";
    source.urlKind = 2;
    source.description = "Next room";
    source.target = 3;
    source.targetName = "main";
    source.hasView = true;
    source.controller = true;
    source.pan = 10;
    source.tilt = 20;
    source.fov = 30;
    source.faces[1].AddNode({1, 2});
    source.lastCrossing[1] = {5, 6};

    CtvHotSpot destination;
    destination.target = 5;
    destination.pan = -7;
    destination = source;
    EXPECT_EQ(destination.GetName(), CtvString("door"));
    EXPECT_EQ(destination.GetId(), 0x07000003);
    EXPECT_EQ(destination.GetNodeCount(), 4);
    EXPECT_EQ(destination.fillValue, 4);
    EXPECT_EQ(destination.url, CtvString("example.org/next"));
    EXPECT_EQ(destination.urlKind, 2);
    EXPECT_EQ(destination.description, CtvString("Next room"));
    EXPECT_EQ(destination.faces[1].GetNodeCount(), 1);
    EXPECT_EQ(destination.lastCrossing[1].y, 6);
    EXPECT_EQ(destination.target, 5);
    EXPECT_TRUE(destination.targetName.IsEmpty());
    EXPECT_FALSE(destination.hasView);
    EXPECT_FALSE(destination.controller);
    EXPECT_EQ(destination.pan, -7);
    EXPECT_EQ(destination.tilt, 0);
    EXPECT_EQ(destination.fov, 0);

    const CtvHotSpot copy(source);  // a copy takes everything
    EXPECT_EQ(copy.target, 3);
    EXPECT_EQ(copy.targetName, CtvString("main"));
    EXPECT_EQ(copy.fov, 30);
    EXPECT_EQ(copy.faces[1].GetNodeCount(), 1);
}

TEST(CtvHotSpot, CylinderOutlinesAreCentredOnTheirDirectionAndWrapAcrossTheSeam)
{
    const CtvCameraParameters identity;
    CtvHotSpot forward = SquareAround(1);
    forward.fillValue = 3;
    Gray8Image image(1000, 500);
    forward.RasterizePanorama(&image, 2, 1000, 500, -1, -1, &identity);
    // Longitude asin(0.1 / sqrt(1.01)) gives 15.9 columns of 1000 / 2 pi; the height 0.1 of a
    // unit of horizontal length gives 15.9 rows around the middle, 250.
    const Extent e = ExtentOf(image);
    EXPECT_NEAR((e.left + e.right + 1) / 2.0, 500, 1);
    EXPECT_NEAR((e.top + e.bottom + 1) / 2.0, 250, 1);
    EXPECT_NEAR(e.right - e.left + 1, 2 * 1000 * std::asin(0.1 / std::sqrt(1.01)) / (2 * std::numbers::pi), 1.5);
    EXPECT_EQ(image.Row(250)[500].value, 3);

    // Behind: the outline runs across the seam, and both ends of the rows are filled.
    Gray8Image behind(1000, 500);
    SquareAround(-1).RasterizePanorama(&behind, 2, 1000, 500, -1, -1, &identity);
    const Extent atLeft = ExtentOf(behind, 0, 499);
    const Extent atRight = ExtentOf(behind, 500, 999);
    EXPECT_EQ(atLeft.left, 0);
    EXPECT_EQ(atRight.right, 999);
    EXPECT_NEAR(atLeft.right + 1 + (1000 - atRight.left), e.right - e.left + 1, 2);
    EXPECT_EQ(behind.Row(250)[500].value, 0);

    // A cropped image shows the part of the panorama from (cropLeft, cropTop).
    Gray8Image cropped(100, 100);
    forward.RasterizePanorama(&cropped, 2, 1000, 500, 200, 450, &identity);
    const Extent c = ExtentOf(cropped);
    EXPECT_EQ(c.left, e.left - 450);
    EXPECT_EQ(c.top, e.top - 200);
    EXPECT_EQ(c.count, e.count);

    // The panorama camera's rotation turns the directions: a quarter turn brings the square
    // from the right (+x) to the front.
    CtvCameraParameters turned;
    turned.rotation = CtvMatrix33(0, 0, -1, 0, 1, 0, 1, 0, 0);
    Gray8Image fromTheRight(1000, 500);
    HotSpotOf({{1, -0.1, -0.1}, {1, -0.1, 0.1}, {1, 0.1, 0.1}, {1, 0.1, -0.1}})
        .RasterizePanorama(&fromTheRight, 2, 1000, 500, -1, -1, &turned);
    const Extent t = ExtentOf(fromTheRight);
    EXPECT_EQ(t.left, e.left);
    EXPECT_EQ(t.right, e.right);
}

TEST(CtvHotSpot, OnlyCylindersWithParametersAreTraced)
{
    const CtvCameraParameters identity;
    const CtvHotSpot hotSpot = SquareAround(1);
    const struct {
        int renderType;
        const CtvCameraParameters* parameters;
    } cases[] = {{4, &identity}, {3, &identity}, {1, &identity}, {2, nullptr}};
    for (const auto& c : cases) {
        Gray8Image image(1000, 500);
        hotSpot.RasterizePanorama(&image, c.renderType, 1000, 500, -1, -1, c.parameters);
        EXPECT_EQ(ExtentOf(image).count, 0) << "render type " << c.renderType;
    }
    // A node straight up has no cylinder pixel: nothing is traced.
    Gray8Image image(1000, 500);
    HotSpotOf({{0, -1, 0}, {0.1, 0, 1}, {-0.1, 0, 1}}).RasterizePanorama(&image, 2, 1000, 500, -1, -1, &identity);
    EXPECT_EQ(ExtentOf(image).count, 0);
}

// Faces of 100 x 100 pixels: focal length 50 for 90 degrees, principal point in the middle.
CtvCameraParameters FaceParameters()
{
    CtvCameraParameters p;
    p.focal = 50;
    p.principalPoint = CtvVect2<double>(50, 50);
    return p;
}

bool HasNode(const CtvPolygon2D& outline, double x, double y)
{
    for (int i = 0; i < outline.GetNodeCount(); ++i)
        if (outline.GetNode(i).position.x == x && outline.GetNode(i).position.y == y)
            return true;
    return false;
}

TEST(CtvHotSpot, OutlineInsideTheFrontFaceStaysOnIt)
{
    CtvHotSpot hotSpot = SquareAround(1, 0.2);
    hotSpot.ProjectToFaces(100, 100, FaceParameters(), 9);
    const CtvPolygon2D& front = hotSpot.faces[0];
    ASSERT_EQ(front.GetNodeCount(), 5);  // one node per direction, and the first again
    // Pixel = 50 * (x / z) + 50, truncated.
    EXPECT_TRUE(HasNode(front, 40, 40));
    EXPECT_TRUE(HasNode(front, 60, 60));
    EXPECT_EQ(front.GetNode(0).position.x, front.GetNode(4).position.x);
    EXPECT_EQ(front.GetNode(0).position.y, front.GetNode(4).position.y);
    for (int i = 1; i < CtvHotSpot::kFaceCount; ++i)
        EXPECT_EQ(hotSpot.faces[i].GetNodeCount(), 0) << "face " << i + 2;
    EXPECT_EQ(hotSpot.fillValue, 9);
    EXPECT_EQ(front.fillValue, 9);
    EXPECT_EQ(hotSpot.faces[3].fillValue, 9);

    Gray8Image image(100, 100);
    hotSpot.RasterizeFace(&image, 3);
    EXPECT_EQ(ExtentOf(image).count, 0);
    hotSpot.RasterizeFace(&image, 2);
    const Extent e = ExtentOf(image);
    EXPECT_EQ(e.left, 40);
    EXPECT_EQ(e.right, 59);
    EXPECT_EQ(image.Row(50)[50].value, 9);
    hotSpot.RasterizeFace(&image, 8);  // no such face: nothing happens
    hotSpot.RasterizeFace(&image, 1);

    // Projecting again starts from empty outlines.
    hotSpot.ProjectToFaces(100, 100, FaceParameters(), 9);
    EXPECT_EQ(hotSpot.faces[0].GetNodeCount(), 5);
}

TEST(CtvHotSpot, EdgesLeavingTheFrontFaceCrossOnTheSharedBorder)
{
    // A square across the border between the front (2) and the right face (3), at x = z.
    CtvHotSpot hotSpot = HotSpotOf({{0.8, -0.2, 1}, {1, -0.2, 0.8}, {1, 0.2, 0.8}, {0.8, 0.2, 1}});
    hotSpot.ProjectToFaces(100, 100, FaceParameters(), 1);
    const CtvPolygon2D& front = hotSpot.faces[0];
    const CtvPolygon2D& right = hotSpot.faces[1];
    int onFrontBorder = 0, onRightBorder = 0;
    for (int i = 0; i < front.GetNodeCount(); ++i)
        onFrontBorder += front.GetNode(i).position.x == 100;
    for (int i = 0; i < right.GetNodeCount(); ++i)
        onRightBorder += right.GetNode(i).position.x == 0;
    EXPECT_EQ(onFrontBorder, 2);
    EXPECT_EQ(onRightBorder, 2);
    EXPECT_FALSE(HasNode(front, 100, 0));  // crossing out and back through one border: no corner
    EXPECT_TRUE(HasNode(front, 90, 40));  // 50 * 0.8 + 50, 50 * -0.2 + 50
    EXPECT_TRUE(HasNode(right, 10, 40));  // the right face sees (-z, y, x)
    for (int f = 2; f < CtvHotSpot::kFaceCount; ++f)
        EXPECT_EQ(hotSpot.faces[f].GetNodeCount(), 0) << "face " << f + 2;

    // The two faces together cover the square without a gap at the border.
    Gray8Image frontImage(100, 100), rightImage(100, 100);
    hotSpot.RasterizeFace(&frontImage, 2);
    hotSpot.RasterizeFace(&rightImage, 3);
    EXPECT_EQ(ExtentOf(frontImage).right, 99);
    EXPECT_EQ(ExtentOf(rightImage).left, 0);
}

TEST(CtvHotSpot, OutlineReenteringThroughAnotherBorderRunsRoundTheCorner)
{
    // Front, out through its right border to the right face, up to the top face and back into
    // the front through its top border: the front outline turns round its top right corner.
    CtvHotSpot hotSpot = HotSpotOf({{0.8, -0.2, 1}, {1, -0.2, 0.8}, {1, -1.5, 0.8}, {0.8, -1.5, 1}});
    hotSpot.ProjectToFaces(100, 100, FaceParameters(), 1);
    const CtvPolygon2D& front = hotSpot.faces[0];
    EXPECT_TRUE(HasNode(front, 100, 0));
    int onTop = 0;
    for (int i = 0; i < front.GetNodeCount(); ++i)
        onTop += front.GetNode(i).position.y == 0;
    EXPECT_GE(onTop, 2);  // the corner and the point of re-entry
    EXPECT_GT(hotSpot.faces[4].GetNodeCount(), 0);  // the top face
}

TEST(CtvHotSpot, UndefinedCrossingsAndUnseenNodesAddNothingOutsideTheOutlines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        CtvHotSpot hotSpot;
    } cases[] = {
        {"front and back", HotSpotOf({{0.1, 0, 1}, {-0.1, 0.1, -1}, {0.1, -0.1, 1}})},
        {"up and down", HotSpotOf({{0.1, -1, 0.1}, {-0.1, 1, 0.1}, {0.1, -1, -0.1}})},
        {"left and right", HotSpotOf({{-1, 0.1, 0}, {1, 0.1, 0}, {1, -0.1, 0.05}})},
        {"null direction", HotSpotOf({{0, 0, 0}, {0.1, 0, 1}, {0, 0.1, 1}})},
        {"not a number", HotSpotOf({{nan, 0, 1}, {0.1, 0, 1}, {0, 0.1, 1}})},
        {"only unseen nodes", HotSpotOf({{0, 0, 0}, {nan, nan, nan}})},
    };
    for (const auto& c : cases) {
        CtvHotSpot hotSpot = c.hotSpot;
        hotSpot.ProjectToFaces(100, 100, FaceParameters(), 1);
        for (int f = 0; f < CtvHotSpot::kFaceCount; ++f) {
            const CtvPolygon2D& outline = hotSpot.faces[f];
            for (int i = 0; i < outline.GetNodeCount(); ++i) {
                const CtvVect2<double>& p = outline.GetNode(i).position;
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.what << ", face " << f + 2;
            }
            Gray8Image image(100, 100);
            hotSpot.RasterizeFace(&image, f + 2);
        }
    }
}

TEST(CtvHotSpot, RelativeFaceNamesTheBorderBehindWhichTheOtherFaceLies)
{
    EXPECT_EQ(CtvHotSpot::RelativeFace(2, 5), 5);
    EXPECT_EQ(CtvHotSpot::RelativeFace(4, 4), 2);
    EXPECT_EQ(CtvHotSpot::RelativeFace(3, 2), 5);  // the front is left of the right face
    EXPECT_EQ(CtvHotSpot::RelativeFace(3, 4), 3);
    EXPECT_EQ(CtvHotSpot::RelativeFace(5, 2), 3);
    EXPECT_EQ(CtvHotSpot::RelativeFace(6, 2), 7);  // below the top face
    EXPECT_EQ(CtvHotSpot::RelativeFace(7, 2), 6);
    EXPECT_EQ(CtvHotSpot::RelativeFace(6, 3), 3);
    EXPECT_EQ(CtvHotSpot::RelativeFace(3, 5), 4);  // opposite
    EXPECT_EQ(CtvHotSpot::RelativeFace(1, 2), -1);
    EXPECT_EQ(CtvHotSpot::RelativeFace(2, 8), -1);
}

}  // namespace
