// The draw context: projections through the viewing camera, the vendor's polygon offset, the
// selection-buffer decoding and the glyph display lists.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgTransformed.h"
#include "scene/tests/support/GlTestSupport.h"
#include "wgl/WglTesting.h"

// Sits outside the unnamed namespace on purpose: the comparison templates behind EXPECT_EQ find it
// by lookup on the argument's type, and that lookup would miss an operator declared inside.
inline bool operator==(const CtvPoint& a, const CtvPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace {

using Vect = CtvVect3<double>;
using NamePair = CsgDrawContext::NamePair;

TEST(DrawContexts, ProjectionsThroughTheViewingCamera)
{
    // The origin lies on the viewing axis, so it must land in the middle of the 640 x 480
    // viewport, at (320, 240).
    CsgCamera camera;  // at (0, 0, 10) looking at the origin
    CsgDrawContext context(&camera);
    context.SetViewportSize(640, 480);
    const double origin[4] = {0, 0, 0, 1};
    EXPECT_EQ(context.ProjectToPixel(origin), CtvPoint(320, 240));

    double nearPoint[4];
    Vect direction;
    // A round trip: the pixel is carried back to a point on the near plane, and projecting that
    // point must return the corner it came from. The camera looks down -z from z = 10, so the
    // point has z = 10 - near and the unit direction has a negative z.
    context.UnprojectPixel(0, 0, nearPoint, direction);  // NDC (-1, -1)
    const CtvVect2<double> corner = context.ProjectToViewport(nearPoint);
    EXPECT_NEAR(corner.x, 0, 1e-6);
    EXPECT_NEAR(corner.y, 0, 1e-6);
    EXPECT_NEAR(nearPoint[2], 10 - camera.GetNear(), 1e-9);
    EXPECT_NEAR(std::sqrt(direction.Dot(direction)), 1, 1e-12);
    EXPECT_LT(direction.z, 0);

    // Window rows count from the top and GL rows from the bottom, so y becomes height - y: 480 - 0
    // = 480 for the integer point and 480 - 0.5 = 479.5 for the fractional one.
    EXPECT_EQ(context.WindowToGL(CtvPoint(10, 0)), CtvPoint(10, 480));
    const CtvVect2<double> gl = context.WindowToGL(CtvVect2<double>(10.5, 0.5));
    EXPECT_EQ(gl.y, 479.5);

    // Window pixel (320, 240) is the centre of the view: camera space (0, 0) on the near plane.
    const CtvVect2<double> inCamera = context.WindowToCameraSpace(CtvPoint(320, 240));
    EXPECT_NEAR(inCamera.x, 0, 1e-12);
    EXPECT_NEAR(inCamera.y, 0, 1e-12);

    // Pixels at distance 10 cover the frustum's width there divided among the viewport's columns.
    double l, r, b, t, n, f;
    camera.GetFrustum(l, r, b, t, n, f);
    // By similar triangles the near plane's width r - l grows by 10 / n at distance 10; the 640
    // columns share that width.
    const double columnWidth = (r - l) * 10 / n / 640;
    EXPECT_NEAR(context.GetWorldSizeOfPixels(Vect(0, 0, 0), 8), 8 * columnWidth, 1e-9);
}

TEST(DrawContexts, FreshContextDefaultsAndSwitches)
{
    CsgDrawContext context(nullptr);
    EXPECT_FALSE(context.AllowsCachedArrays());
    context.SetCacheForced(true);
    EXPECT_TRUE(context.AllowsCachedArrays());
    EXPECT_TRUE(context.IsUpdated());
    EXPECT_FALSE(context.CamerasOnlyWithoutImage());
    EXPECT_EQ(context.GetShadingMode(), 2);
    EXPECT_EQ(context.GetAlpha(), 200);
    EXPECT_TRUE(context.DrawsCameras());

    // The flag is cleared before each step, so what is read afterwards comes from that one change
    // of mode. The second argument asks for a redraw, and after DisableRedrawOnShadingChange even
    // a change that asks for one leaves the flag clear.
    context.SetRedrawRequested(false);
    context.SetShadingMode(1, false);
    EXPECT_FALSE(context.IsRedrawRequested());
    context.SetShadingMode(0, true);
    EXPECT_TRUE(context.IsRedrawRequested());
    context.SetRedrawRequested(false);
    context.DisableRedrawOnShadingChange(1);
    context.SetShadingMode(2, true);
    EXPECT_FALSE(context.IsRedrawRequested());

    const CsgDrawContext::Colour selection = CsgDrawContext::GetSelectionColour();
    EXPECT_EQ(selection.red, 255);
    EXPECT_EQ(selection.green, 128);
    EXPECT_EQ(selection.blue, 64);
    EXPECT_EQ(CsgDrawContext::GetTextureSize(), 4096);
    EXPECT_EQ(CsgDrawContext::GetLargePointSize(), 8.0f);
}

TEST(DrawContexts, PolygonOffsetFactorFollowsTheVendor)
{
    struct Case {
        const char* vendor;
        double distance;
        double factor;
    };
    // The first vendor's factor drops from 2 to 1 between distances 1000 and 4000. The second
    // vendor's is the reciprocal of the distance, 1 / 1000 = 0.001. Other vendors stay at 1.
    const Case cases[] = {
        {"NVIDIA Corporation", 1000, 2.0},
        {"NVIDIA Corporation", 4000, 1.0},
        {"ATI Technologies Inc.", 1000, 0.001},
        {"ATI Technologies Inc.", 0, 1.0},  // no division by a zero distance
        {"Mesa", 1000, 1.0},
    };
    for (const Case& c : cases) {
        // The override has to be in place before the context asks for its factor, and each case
        // takes a new context because a used one keeps its vendor.
        wgl::testing::OverrideGLString(GL_VENDOR, std::string(c.vendor));
        CsgDrawContext context(nullptr);
        EXPECT_DOUBLE_EQ(context.GetPolygonOffsetFactor(c.distance), c.factor) << c.vendor << " " << c.distance;
    }
    // The vendor is read once per context.
    wgl::testing::OverrideGLString(GL_VENDOR, std::string("NVIDIA"));
    CsgDrawContext context(nullptr);
    EXPECT_EQ(context.GetPolygonOffsetFactor(1000), 2.0);
    wgl::testing::OverrideGLString(GL_VENDOR, std::string("Mesa"));
    EXPECT_EQ(context.GetPolygonOffsetFactor(1000), 2.0);
    // Removes the override, which would otherwise outlive this test and reach later ones in the
    // same process.
    wgl::testing::OverrideGLString(GL_VENDOR, std::nullopt);
}

// Fills the selection buffer with records of (minimum depth, names...).
int FillHits(CsgDrawContext& context, const std::vector<std::vector<GLuint>>& records)
{
    // Lays the records out as GL does: name count, minimum depth, maximum depth, then the names.
    // {100, 1, 2} becomes 2, 100, 0xFFFFFFFF, 1, 2. A record needs at least its depth, since
    // size() - 1 would wrap on an empty one, and nothing checks the buffer's length.
    GLuint* buffer = context.GetSelectionBuffer();
    size_t at = 0;
    for (const auto& r : records) {
        buffer[at++] = GLuint(r.size() - 1);
        buffer[at++] = r[0];
        buffer[at++] = 0xFFFFFFFFu;
        for (size_t i = 1; i < r.size(); ++i)
            buffer[at++] = r[i];
    }
    // The record count stands in for the hit count that glRenderMode returns on leaving selection
    // mode.
    return int(records.size());
}

TEST(DrawContexts, NearestHitAndHitLists)
{
    CsgDrawContext context(nullptr);
    // Repeated calls must give the same buffer, because the tests write through one call and the
    // decoders read the records later.
    EXPECT_EQ(context.GetSelectionBuffer(), context.GetSelectionBuffer());
    struct Case {
        std::vector<std::vector<GLuint>> records;
        NamePair nearest;
    };
    // A pair holds the first and the last name of a record, so names 8, 9, 10 give (8, 10). In the
    // last case 0x90000000 would be negative as a signed number and would wrongly count as nearer
    // than 0x10000000.
    const Case cases[] = {
        {{{100, 1, 2}, {50, 3, 4}}, {3, 4}},  // the nearer one
        {{{50, 1, 2}, {50, 3, 4}}, {1, 2}},  // equal depths keep the first
        {{{50, 1, 2}, {10}, {60, 5}}, {1, 2}},  // a nameless record erases nothing
        {{{0x90000000u, 7}, {0x10000000u, 8, 9, 10}}, {8, 10}},  // depths read unsigned
    };
    for (const Case& c : cases) {
        NamePair nearest(0, 0);
        EXPECT_TRUE(context.DecodeNearestHit(FillHits(context, c.records), nearest));
        EXPECT_EQ(nearest, c.nearest);
    }

    std::vector<NamePair> hits;
    // A record with a single name uses it for both halves of the pair, hence (4, 4).
    EXPECT_TRUE(context.DecodeHits(FillHits(context, {{5, 1, 2, 3}, {6, 4}}), hits));
    EXPECT_EQ(hits, (std::vector<NamePair>{{1, 3}, {4, 4}}));
    // GL reports -1 hits when the selection buffer overflowed; the decoder refuses it.
    EXPECT_FALSE(context.DecodeHits(-1, hits));

    // A name count that runs past the buffer stops the walk.
    context.GetSelectionBuffer()[0] = 0xFFFFFFF0u;
    EXPECT_FALSE(context.DecodeHits(1, hits));
    // The two decoders differ here: DecodeHits reports the broken record as a failure, while
    // DecodeNearestHit returns true and leaves the caller's pair as it was.
    NamePair untouched(11, 12);
    EXPECT_TRUE(context.DecodeNearestHit(1, untouched));
    EXPECT_EQ(untouched, NamePair(11, 12));
}

class DrawContextLists : public scenetest::GlFixture {};

TEST_F(DrawContextLists, TheCubeListKeepsTheFormOfItsFirstUse)
{
    CsgDrawContext context(nullptr);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With x from -2 to 2, the cube's edge at x = -1 falls a quarter of the way across the
    // viewport, which is the column read below.
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Only the colour buffer is cleared between the two draws, so depths left by the first could
    // otherwise reject the second.
    glDisable(GL_DEPTH_TEST);
    glColor3d(1, 1, 1);

    // This first call compiles the list in the outline form. The clear below wipes its pixels, so
    // those read later come from the second call, which asks for the other form and still replays
    // the same list.
    context.DrawUnitCube(false);
    const GLuint list = context.GetUnitCubeList();
    ASSERT_NE(list, 0u);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    context.DrawUnitCube(true);
    EXPECT_EQ(context.GetUnitCubeList(), list);
    EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(scenetest::ReadPixel(kWidth / 2, kHeight / 2), 0x000000u);  // outline only
    EXPECT_EQ(scenetest::ReadPixel(kWidth / 4, kHeight / 2), 0xFFFFFFu);  // the edge x = -1

    context.DrawUnitCircle();
    const GLuint circle = context.GetUnitCircleList();
    EXPECT_NE(circle, 0u);
    EXPECT_NE(circle, list);
    context.DrawUnitCircle();
    EXPECT_EQ(context.GetUnitCircleList(), circle);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawContextLists, PivotPointsShowInThePivotModeOnly)
{
    CsgDrawContext context(nullptr);
    CsgTransformed node;
    node.GetTransformValues().SetRotatePivot(CtvVect3<double>(0.5, 0, 0));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With identity matrices the pivot's x = 0.5 maps to (0.5 + 1) / 2 = 3/4 of the width, and y =
    // 0 to half the height.
    const int x = kWidth * 3 / 4, y = kHeight / 2;  // the pivot's pixel
    struct Case {
        int mode;
        bool highlighted;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, false, 0x000000u},
        {4, false, 0x000000u},
        {CsgTransformed::kComponentPivots, false, 0x6666FFu},
        {CsgTransformed::kComponentPivots, true, 0xFF8040u},  // the selection colour
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context.SetComponentMode(c.mode);
        node.SetHighlighted(c.highlighted);
        node.Draw(&context, nullptr);
        EXPECT_EQ(scenetest::ReadPixel(x, y), c.colour) << c.mode << " " << c.highlighted;
    }
    // Drawing the pivots must leave depth testing on for whatever is drawn next.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
