/*
 * Checks the material preview sphere both as a set of triangles and as an exact surface that a ray
 * tracer asks for hits. The geometry is a sphere of radius 1 around (0, 0, 1) above a floor square
 * at z -0.1. Target plays the tracer's part: it holds materials and a ray, calls SphereIntersect
 * and leaves the ray to be read. Expected distances come from rays worked by hand and from a
 * second solution in double precision. The last test goes through the rendering library and counts
 * red pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "hvexpldb/MaterialPreviewSphere.h"
#include "hvexpldb/Vector3d.h"
#include "win/PngWriter.h"
#include "win/Surface.h"

namespace previewsphere {
namespace {

// A texture of `width` x `height` texels (0x00RRGGBB, rows from the top).
lmtextyp* MakeTexture(const std::vector<uint32_t>& texels, int width, int height)
{
    // The block is a header of 14 words followed by the texels, so a 2 x 2 texture takes (14 + 4)
    // x 4 = 72 bytes. Words 2 and 3 hold the base 2 logarithms of height and width, rounded up:
    // four rows of one texel give 2 and 0. The caller frees the result with lmDelTex.
    std::vector<uint32_t> block(12 + 2, 0);
    block[2] = static_cast<uint32_t>(std::ceil(std::log2(height)));
    block[3] = static_cast<uint32_t>(std::ceil(std::log2(width)));
    block[11] = 2;
    block[12] = static_cast<uint32_t>(width);
    block[13] = static_cast<uint32_t>(height);
    block.insert(block.end(), texels.begin(), texels.end());
    const lmtexinfotyp info{width, height, kLmTexFormatRgb32};
    lmtextyp* texture = nullptr;
    lmColBLOBtoTex(&info, block.data(), static_cast<uint32_t>(block.size() * 4), &texture);
    return texture;
}

// One texel wide, one colour per row.
lmtextyp* RowTexture(const std::vector<uint32_t>& rows) { return MakeTexture(rows, 1, static_cast<int>(rows.size())); }

// The target a ray tracer shows the functions: the object unmoved, part 0 the floor, part 1 the
// sphere.
struct Target {
    // Identity matrices make object and world coordinates the same, so the tests can state rays
    // and distances directly. target.materials points into this very Target, so a copy would still
    // read the materials of the original.
    Target(uint32_t floorFlags, uint32_t sphereFlags)
    {
        for (int i = 0; i < 4; ++i)
            target.transform[i][i] = target.inverse[i][i] = 1;
        materials[0].flags = floorFlags;
        materials[1].flags = sphereFlags;
        // Texture numbers count from 1: index 1 selects textures[0], the single entry the masked
        // test supplies.
        materials[1].textureIndex = 1;
        target.materials = materials;
        target.materialCount = 2;
        SphereBounds(shape, &target);
    }
    // Builds a fresh ray for each call, so no result of an earlier trace carries over, and leaves
    // it in `ray`, where the tests read part, distance and normal. Coordinates are narrowed to
    // float here, which is why the comparisons allow a tolerance.
    int Trace(const double origin[3], const double direction[3], int shadow = 0)
    {
        ray = lmraytyp{};
        ray.shape = shape;
        for (int i = 0; i < 3; ++i) {
            ray.origin[i] = static_cast<float>(origin[i]);
            ray.direction[i] = static_cast<float>(direction[i]);
        }
        ray.target = &target;
        ray.shadow = shadow;
        ray.part = -1;
        // Starting from the largest float, a hit at an ordinary distance counts as nearer than
        // what is stored.
        ray.nearest = std::numeric_limits<float>::max();
        return SphereIntersect(&ray);
    }
    lmraytargettyp target{};
    lmmaterialtyp materials[2]{};
    float shape[kShapeValues] = {};
    lmraytyp ray{};
};

TEST(PreviewSphere, OctahedronFacesSubdivideOntoTheSphere)
{
    const auto faces = PreviewSphereTriangles(1);
    ASSERT_EQ(faces.size(), 8u) << "depth 1: the octahedron itself";
    const float first[3][3] = {{1, 0, 1}, {0, 1, 1}, {0, 0, 2}};  // X+, Y+, top
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(faces[0][v].x, first[v][0]);
        EXPECT_EQ(faces[0][v].y, first[v][1]);
        EXPECT_EQ(faces[0][v].z, first[v][2]);
    }
    // Each subdivision turns one face into four: 8 x 4 x 4 x 4 = 512.
    const auto triangles = PreviewSphereTriangles(kPreviewSphereDepth);
    ASSERT_EQ(triangles.size(), 512u);
    for (const auto& t : triangles) {
        // The starting values lie outside the range of u on the wrong sides, so the first corner
        // replaces both.
        float uLow = 10, uHigh = -10;
        bool pole = false;
        for (const lmvertextyp& v : t) {
            EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + (v.z - 1) * (v.z - 1)), 1.0, 1e-6);
            EXPECT_GE(v.v, -1e-4);
            EXPECT_LE(v.v, 2.0001);
            uLow = std::min(uLow, v.u);
            uHigh = std::max(uHigh, v.u);
            pole = pole || (v.x == 0 && v.y == 0);
        }
        // No triangle wraps round the seam: its corners lie within a quarter turn (u 0.5). A
        // pole has no azimuth of its own and keeps u 1.
        if (!pole)
            EXPECT_LT(uHigh - uLow, 0.51f) << "u " << uLow << " to " << uHigh;
    }
    // Dividing by so small a number throws, yet normalising a vector of that same length must give
    // 0 and let no exception out.
    EXPECT_THROW(Vector3d(1, 2, 3) / 1e-7, std::domain_error);
    EXPECT_EQ(Vector3d(1e-7, 0, 0).Normalized().x, 0) << "a length that snaps to 0";
}

// Solves each ray a second time in double precision and compares hit, part and distance. The floor
// is double-sided because origins reach down to z -3 and many rays meet it from below.
TEST(PreviewSphere, IntersectionsAgreeWithAnIndependentSolution)
{
    Target scene(kLmMaterialDoubleSided, 0);
    // The fixed seed repeats the same sequence on each run, so the ray number in a failure message
    // can be traced again.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-4, 4), turn(-1, 1);
    int sphereHits = 0, floorHits = 0;
    for (int n = 0; n < 2000; ++n) {
        const double o[3] = {place(random), place(random), place(random) + 1};
        // Every other ray aims near the sphere.
        double d[3] = {turn(random), turn(random), turn(random)};
        // Aims from the origin at a random point of a cube reaching 1.2 to each side of the centre
        // (0, 0, 1). That is a little wider than the sphere, so near misses occur too.
        if (n % 2)
            for (int i = 0; i < 3; ++i)
                d[i] = 1.2 * d[i] + (i == 2 ? 1 : 0) - o[i];
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length < 1e-3)
            continue;
        for (double& c : d)
            c /= length;
        // The nearest of the sphere's roots above 0.001 and of the floor square.
        double best = std::numeric_limits<double>::infinity();
        int part = -1;
        const double oc[3] = {o[0], o[1], o[2] - 1};
        const double b = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2];
        const double c = oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2] - 1;
        // With a direction of length 1 the roots are -b ± sqrt(b² - c). c + 1 is the squared
        // distance from the centre, so an origin within 0.001 of it skips the sphere, as
        // SphereIntersect is expected to.
        if (b * b - c >= 0 && c + 1 >= 1e-6)
            for (double t : {-b - std::sqrt(b * b - c), -b + std::sqrt(b * b - c)})
                if (t > 0.001 && t < best) {
                    best = t;
                    part = 1;
                }
        if (d[2] != 0) {
            const double t = (-0.1 - o[2]) / d[2];
            const double x = o[0] + t * d[0], y = o[1] + t * d[1];
            if (t > 0 && t < best && std::fabs(x) <= 10 && std::fabs(y) <= 10) {
                best = t;
                part = 0;
            }
        }
        const int hit = scene.Trace(o, d);
        ASSERT_EQ(hit != 0, part >= 0) << "ray " << n;
        if (!hit)
            continue;
        EXPECT_EQ(scene.ray.part, part) << "ray " << n;
        // The tolerance grows with the distance, since float precision is relative: 1e-5 up to
        // distance 1, 1e-4 at distance 10.
        EXPECT_NEAR(scene.ray.nearest, best, 1e-5 * std::max(1.0, best)) << "ray " << n;
        (part == 1 ? sphereHits : floorHits)++;
    }
    // Guards the test itself: without enough hits of both kinds the comparisons above would prove
    // little.
    EXPECT_GT(sphereHits, 100);
    EXPECT_GT(floorHits, 100);
}

TEST(PreviewSphere, EdgeRaysOfSphereAndFloor)
{
    Target scene(kLmMaterialDoubleSided, 0);
    struct Case {
        double o[3], d[3];
        int hit, part;
        double t;
        const char* why;
    };
    // The sphere has no material flags here, yet the ray going down from its top must meet the
    // inner wall at distance 2. From the centre the wall would be at 1, but the floor at 1 + 0.1 =
    // 1.1 is the answer.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, -1}, 1, 0, 1.1, "from the centre only the floor is tested"},
        {{0, 0, 1}, {0, 0, 1}, 0, -1, 0, "from the centre upwards nothing"},
        {{0, 0, 2}, {0, 0, -1}, 1, 1, 2, "a root at 0 is the surface the ray leaves"},
        {{0, 0, 2}, {0, 0, 1}, 0, -1, 0, "leaving the top outwards"},
        {{10.5, 0, 5}, {0, 0, -1}, 0, -1, 0, "x 10.5 is beside the floor"},
        {{9.5, 0, 5}, {0, 0, -1}, 1, 0, 5.1, "x 9.5 is on it"},
        {{5, 0, -3}, {0, 0, 1}, 1, 0, 2.9, "from below a double-sided floor"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(scene.Trace(c.o, c.d), c.hit) << c.why;
        if (!c.hit)
            continue;
        EXPECT_EQ(scene.ray.part, c.part) << c.why;
        EXPECT_NEAR(scene.ray.nearest, c.t, 1e-5) << c.why;
    }
    const double below[3] = {5, 0, -3}, up[3] = {0, 0, 1};
    // Reads the ray left by the last case of the table, the one from below, so that case has to
    // stay last.
    EXPECT_EQ(scene.ray.normal[2], -1) << "the normal faces the ray";
    Target oneSided(0, 0);
    EXPECT_EQ(oneSided.Trace(below, up), 0) << "a one-sided floor is not seen from below";
}

TEST(PreviewSphere, AMaskedDoubleSidedSphereShowsItsInsideThroughAHole)
{
    // A ray through the centre, from elevation +30 degrees to -30: v 1.333 near, 0.667 far, so
    // of a four-row texture the near point samples row 1 and the far point row 2.
    const double o[3] = {0, -0.866025 - 0.866025 * 3, 1.5 + 0.5 * 3}, d[3] = {0, 0.866025, -0.5};
    // Under the mask flag black is the hole. Elevation +30 gives v = 120 / 180 x 2 = 1.333; rows
    // count from the top, so the row is (1 - 1.333 / 2) x 4 = 1.33, hence 1, the black one.
    lmtextyp* holeNear = RowTexture({0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF});
    ASSERT_NE(holeNear, nullptr);
    lmtextyp* textures[1] = {holeNear};
    const uint32_t masked = kLmMaterialTextured | kLmMaterialMasked;

    Target inside(0, masked | kLmMaterialDoubleSided);
    inside.target.textures = textures;
    inside.target.textureCount = 1;
    ASSERT_EQ(inside.Trace(o, d), 1);
    EXPECT_EQ(inside.ray.part, 1);
    EXPECT_NEAR(inside.ray.nearest, 5.0, 1e-4) << "the far wall";
    // The far point's outward normal is (0, 0.866, -0.5); seen from inside it is turned round.
    EXPECT_NEAR(inside.ray.normal[1], -0.866, 1e-3);
    EXPECT_NEAR(inside.ray.normal[2], 0.5, 1e-3);

    Target oneSided(0, masked);
    oneSided.target.textures = textures;
    oneSided.target.textureCount = 1;
    ASSERT_EQ(oneSided.Trace(o, d), 1);
    EXPECT_EQ(oneSided.ray.part, 0) << "a one-sided sphere is seen through, down to the floor";
    // The ray starts at z 3 and falls 0.5 per unit, so it reaches the floor at (3 + 0.1) / 0.5 =
    // 6.2.
    EXPECT_NEAR(oneSided.ray.nearest, 6.2, 1e-4);

    lmtextyp* solid = RowTexture({0xFFFFFF, 0x808080, 0xFFFFFF, 0x000000});
    // `inside` holds a pointer to this array, so replacing the entry changes its texture without
    // building a new Target. The black row 3 is sampled by neither wall.
    textures[0] = solid;
    ASSERT_EQ(inside.Trace(o, d), 1);
    EXPECT_NEAR(inside.ray.nearest, 3.0, 1e-4) << "no hole: the near wall";
    // The far wall's turned normal has the same value, so the distance, 3 against 5, is what tells
    // the walls apart.
    EXPECT_NEAR(inside.ray.normal[1], -0.866, 1e-3) << "the outward normal";
    lmDelTex(&holeNear);
    lmDelTex(&solid);
}

TEST(PreviewSphere, TheSceneTracesAsAnExactSphereOverTheFloor)
{
    MaterialRecord red;
    red.diffuse[0] = 0.9f;
    red.diffuse[1] = 0.1f;
    red.diffuse[2] = 0.1f;
    red.kambient = 0.3f;
    red.kdiffus = 0.7f;
    lmobjtyp* object = nullptr;
    lmobjextenttyp values{};
    ASSERT_NE(MaterialPreviewSphere(&object, &values, red, PreviewFloorMaterial(), "", kPreviewSphereDepth, 0), 0);
    EXPECT_NEAR(values.minimum[2], -0.1, 1e-6);
    EXPECT_NEAR(values.maximum[2], 2, 1e-6);
    int32_t count = 0;
    char names[1024] = "";
    ASSERT_EQ(lmGetObjTexNames(object, &count, names), 1);
    EXPECT_EQ(count, 1) << "only the floor is textured";
    EXPECT_EQ(std::string(names), PreviewFloorTexture());

    // A flat instance keeps plain tracing; the scene's instance gets the exact sphere.
    lmiobjtyp* instance = nullptr;
    ASSERT_EQ(lmMakeIObj(object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance), 1);
    // Kept so that the true height can be put back for the second trace. AttachSphereRaytracer has
    // to be called again after that, because its choice depends on the box it finds.
    const float box = instance->box[5];
    instance->box[5] = instance->box[2] + 0.05f;
    AttachSphereRaytracer(instance);

    lmworldtyp world{};
    const float eye[3] = {0, -10, 4}, target[3] = {0, 0, 1}, up[3] = {0, 0, 1};
    std::memcpy(world.eye, eye, sizeof eye);
    std::memcpy(world.target, target, sizeof target);
    std::memcpy(world.up, up, sizeof up);
    world.windowLeft = world.windowBottom = -2;
    world.windowRight = world.windowTop = 2;
    lmtextyp* checker = MakeTexture({0x303030, 0xE0E0E0, 0xE0E0E0, 0x303030}, 2, 2);
    lmtextyp* textures[1] = {checker};
    constexpr int kSide = 200;  // 50 pixels per unit
    std::vector<uint32_t> pixels(kSide * kSide);
    int32_t triangleHits = 0, sphereHits = 0;
    lmSetClearColor(0.4f, 0.6f, 0.9f);
    lmDefineAmbLs(0.5f, 0.5f, 0.5f);
    const float sun[3] = {-3, -6, 8}, white[3] = {1, 1, 1};
    lstyp* light = nullptr;
    ASSERT_EQ(lmAddLs(0, sun, white, 0, &light), 1);
    // Counts pixels whose red exceeds twice the green by more than 10. Grey floor texels have
    // equal channels and the clear colour has more green than red, so neither counts.
    const auto redPixels = [&] {
        int red = 0;
        for (uint32_t p : pixels)
            red += ((p >> 16) & 0xFF) > 2 * ((p >> 8) & 0xFF) + 10;
        return red;
    };
    ASSERT_EQ(lmRayTraceObj(object, nullptr, textures, 1, &world, kSide, kSide, pixels.data(), &triangleHits), 1);
    // Counted before the next trace, which writes into the same pixels.
    const int triangles = redPixels();
    instance->box[5] = box;
    AttachSphereRaytracer(instance);
    ASSERT_EQ(lmRayTraceObj(object, nullptr, textures, 1, &world, kSide, kSide, pixels.data(), &sphereHits), 1);
    // In parallel projection the sphere covers pi x 50² pixels, its 512 triangles a little less.
    const int sphere = redPixels();
    // The window is 4 units over 200 pixels, so radius 1 is 50 pixels and the disc about 7854,
    // give or take 79.
    EXPECT_NEAR(sphere, M_PI * 2500, M_PI * 2500 * 0.01) << "the exact disc";
    EXPECT_LT(triangles, sphere - 20) << "the flat instance was traced by its triangles";

    auto surface = win::Surface(kSide, kSide);
    // Copies through Row(y), so nothing is assumed about how the surface spaces its rows. The
    // picture shows the second trace.
    for (int y = 0; y < kSide; ++y)
        std::memcpy(surface.Row(y), pixels.data() + static_cast<size_t>(y) * kSide, kSide * 4);
    std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
    EXPECT_TRUE(win::SavePng(surface, std::string(HVEXPLDB_TEST_PICTURES) + "/material-preview-sphere.png"));
    // Lights, ambient light and clear colour are set in the library and not in this scene, so they
    // are reset here to keep them from colouring later tests.
    lmDeleteLs(&light);
    lmDefineAmbLs(0.2f, 0.2f, 0.2f);
    lmSetClearColor(0, 0, 0);
    lmDelTex(&checker);
    lmDelIObj(&instance);
    lmDelObj(&object);
}

}  // namespace
}  // namespace previewsphere
