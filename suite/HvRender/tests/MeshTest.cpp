/*
 * Drives the library's mesh calls and checks what they build and what they refuse. One object
 * comes from plain vertex, face and material arrays; another is collected piece by piece between
 * lmBeginAreaObj and lmEndAreaObj, as a textured floor under an octahedron. That second object is
 * ray traced twice through the same side view, first as triangles, then with SphereBounds and
 * SphereIntersect attached. The count of hit pixels tells the two apart, because the octahedron's
 * outline is a square and the sphere's a circle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "RenderTestSupport.h"

namespace {

lmmaterialtyp Material(float grey, uint32_t flags)
{
    lmmaterialtyp m{};
    for (int i = 0; i < 3; ++i)
        m.diffuse[i] = grey;
    m.ambientFactor = 1;
    m.diffuseFactor = 0;
    m.flags = flags;
    return m;
}

TEST(Mesh, AMeshObjectKeepsItsFacesTextureAndExtent)
{
    // A unit square standing in the plane y = 0, both windings.
    const lmvertextyp vertices[] = {{0, 0, 0, 0, 3}, {1, 0, 0, -3, 3}, {1, 0, 1, -3, 0}, {0, 0, 1, 0, 0}};
    // The same four corners in opposite order give the square a front on either side. The 1 after
    // them is the material, counted from one: with a single material, 1 is accepted here and 7 is
    // refused below.
    const lmfacetyp faces[] = {{{0, 3, 2, 1}, 1, 0, 0}, {{0, 1, 2, 3}, 1, 0, 0}};
    const lmmaterialtyp material = Material(1, kLmMaterialTextured);
    lmobjtyp* object = nullptr;
    lmobjextenttyp extent{};
    ASSERT_EQ(lmGenMeshObj(4, 2, vertices, faces, 1, &material, "Z:\\tex\\Holz.bmp", &object, &extent), 1);
    static_assert(sizeof(lmobjextenttyp) == 10 * sizeof(float));
    EXPECT_EQ(extent.minimum[0], 0);
    EXPECT_EQ(extent.maximum[0], 1);
    EXPECT_EQ(extent.maximum[1], 0);
    EXPECT_EQ(extent.maximum[2], 1);
    EXPECT_FLOAT_EQ(extent.centre[2], 0.5f);
    int32_t count = 0;
    char names[1024];
    ASSERT_EQ(lmGetObjTexNames(object, &count, names), 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(names, "Z:\\tex\\Holz.bmp");
    lmDelObj(&object);

    // The first face asks for vertex 9 of four, the second for material 7 of one; kLmNoIndex in
    // the fourth place makes each a triangle.
    const lmfacetyp outside[] = {{{0, 1, 9, kLmNoIndex}, 1, 0, 0}, {{0, 1, 2, kLmNoIndex}, 7, 0, 0}};
    EXPECT_EQ(lmGenMeshObj(4, 2, vertices, outside, 1, &material, nullptr, &object, &extent), 0)
        << "a missing vertex and a missing material leave no face";
    EXPECT_EQ(object, nullptr);
}

// The catalogue's sphere over its floor, as an area object: eight octahedron faces (depth 1).
lmobjtyp* SphereOverFloor()
{
    lmareaobjtyp* area = nullptr;
    if (!lmBeginAreaObj(0, 90, &area))
        return nullptr;
    const lmmaterialtyp floor = Material(0.6f, kLmMaterialTextured | kLmMaterialDoubleSided);
    const lmmaterialtyp ball = Material(0.9f, 0);
    const lmvertextyp c[4] = {{-10, -10, -0.1f, -10, -10}, {10, -10, -0.1f, 10, -10}, {10, 10, -0.1f, 10, 10},
                              {-10, 10, -0.1f, -10, 10}};
    lmAreaObjAddQuad(area, 0, &c[0], &c[1], &c[2], &c[3], 15, &floor, "Checkbrd.bmp");
    const lmvertextyp xp{1, 0, 1, 0, 0}, xm{-1, 0, 1, 0, 0}, yp{0, 1, 1, 0, 0}, ym{0, -1, 1, 0, 0},
        top{0, 0, 2, 0, 0}, bottom{0, 0, 0, 0, 0};
    // Each face runs counterclockwise seen from outside. The ball's material lacks the
    // double-sided flag, so keep that order when changing a face.
    const lmvertextyp* faces[8][3] = {{&xp, &yp, &top}, {&xp, &bottom, &yp}, {&xp, &top, &ym}, {&xp, &ym, &bottom},
                                      {&xm, &top, &yp}, {&xm, &yp, &bottom}, {&xm, &ym, &top}, {&xm, &bottom, &ym}};
    for (const auto& f : faces)
        lmAreaObjAddTri(area, 0, f[0], f[1], f[2], 0, &ball, "");
    lmobjtyp* object = nullptr;
    lmobjextenttyp extent{};
    return lmEndAreaObj(area, &object, &extent) ? object : nullptr;
}

// The analytic sphere: centre = the placed object's point (0, 0, 1), radius 1; part 1.
void SphereBounds(float* shape, const lmraytargettyp* target)
{
    // Row 3 is the translation and row 2 the image of the z axis, so their sum is where (0, 0, 1)
    // lands: (0.5, 0, 0) + (0, 0, 1) = (0.5, 0, 1) for the placement used below.
    for (int i = 0; i < 3; ++i)
        shape[i] = target->transform[3][i] + target->transform[2][i];
    shape[3] = 1;
}

// Solves t * t + 2 * b * t + cc = 0, which holds for a direction of length one. A ray from (0.5,
// -10, 1) along +y towards the centre (0.5, 0, 1) has b = -10, cc = 99 and disc = 1, so t = 9 and
// the normal is (0, -1, 0).
int SphereIntersect(lmraytyp* ray)
{
    const float* c = ray->shape;
    double diff[3], b = 0, cc = -ray->shape[3];
    for (int i = 0; i < 3; ++i) {
        diff[i] = ray->origin[i] - c[i];
        b += diff[i] * ray->direction[i];
        cc += diff[i] * diff[i];
    }
    const double disc = b * b - cc;
    if (disc < 0)
        return 0;
    const double t = -b - std::sqrt(disc);
    // Only the nearer root counts. A hit at the ray's own start, or no closer than the one already
    // found, leaves the ray untouched.
    if (t <= 0.001 || t >= ray->nearest)
        return 0;
    ray->nearest = static_cast<float>(t);
    ray->part = 1;
    for (int i = 0; i < 3; ++i)
        ray->normal[i] = static_cast<float>(diff[i] + t * ray->direction[i]);
    return 1;
}

lmworldtyp SideView(float halfWindow)
{
    lmworldtyp world{};
    const float eye[3] = {0, -10, 1}, target[3] = {0, 0, 1}, up[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        world.eye[i] = eye[i];
        world.target[i] = target[i];
        world.up[i] = up[i];
    }
    world.windowLeft = world.windowBottom = -halfWindow;
    world.windowRight = world.windowTop = halfWindow;
    world.perspective = 0;
    return world;
}

TEST(Mesh, ASphereWithAnalyticFunctionsTracesToARoundSilhouette)
{
    lmobjtyp* object = SphereOverFloor();
    ASSERT_NE(object, nullptr);
    int32_t count = 0;
    char names[1024];
    lmGetObjTexNames(object, &count, names);
    EXPECT_EQ(count, 1) << "only the floor is textured";

    const lmworldtyp world = SideView(2);  // 200 pixels over 4 units: radius 50 pixels
    std::vector<uint32_t> pixels(200 * 200);
    int32_t hits = 0;
    ASSERT_EQ(lmRayTraceObj(object, nullptr, nullptr, 0, &world, 200, 200, pixels.data(), &hits), 1);
    // The square covers 2 square units at 50 x 50 pixels each, so 5000 hits. The floor is seen
    // edge-on and adds none.
    const double octahedron = 2.0 * 2500;  // its outline from the side: a square of diagonal 2
    EXPECT_NEAR(hits, octahedron, octahedron * 0.03) << "without the functions: the triangles";

    float shape[9] = {};
    ASSERT_EQ(lmDefineAnalyticRaytraceFunction(object, SphereBounds, SphereIntersect, shape), 1);
    // Placed 0.5 to the right, so that the bounds must use the transform.
    const float right[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    ASSERT_EQ(lmRayTraceObj(object, right, nullptr, 0, &world, 200, 200, pixels.data(), &hits), 1);
    const double circle = M_PI * 2500;
    EXPECT_NEAR(hits, circle, circle * 0.01);
    EXPECT_TRUE(rendertest::SavePicture("analytic-sphere.png", 200, 200, pixels.data()));
    EXPECT_NE(pixels[100 * 200 + 125], pixels[0]) << "the centre, 25 pixels right";
    // The moved sphere spans columns 75 to 175. Unmoved it would span 50 to 150 and cover column
    // 70, so this catches a transform that was ignored.
    EXPECT_EQ(pixels[100 * 200 + 70], pixels[0]) << "left of the moved sphere";
    lmDelObj(&object);
}

TEST(Mesh, AreaObjectsRefuseMissingPiecesAndAnEmptyEnd)
{
    lmareaobjtyp* area = nullptr;
    ASSERT_EQ(lmBeginAreaObj(0, 90, &area), 1);
    const lmvertextyp v{0, 0, 0, 0, 0};
    const lmmaterialtyp m = Material(1, 0);
    EXPECT_EQ(lmAreaObjAddTri(area, 0, &v, nullptr, &v, 0, &m, nullptr), 0);
    EXPECT_EQ(lmAreaObjAddTri(area, 0, &v, &v, &v, 0, nullptr, nullptr), 0);
    lmobjtyp* object = nullptr;
    // Both triangles above were refused, so the area object is still empty here.
    EXPECT_EQ(lmEndAreaObj(area, &object, nullptr), 0) << "nothing added";
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(lmEndAreaObj(nullptr, &object, nullptr), 0);
    EXPECT_EQ(lmDefineAnalyticRaytraceFunction(nullptr, SphereBounds, SphereIntersect, nullptr), 0);
}

}  // namespace
