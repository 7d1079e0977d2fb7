// Drawing instance lists with GL into z-buffer images: shading, wire frames, depth, lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "HvRender/SampleObjects.h"
#include "RenderTestSupport.h"

namespace {

// The same GL driver whatever the machine's GPU: set before the program's first EGL call.
const bool kSoftwareDriver = setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1) == 0;

constexpr int kWidth = 200, kHeight = 150;
constexpr uint32_t kBackground = 0x1A3399;  // (0.1, 0.2, 0.6)

lmmaterialtyp Colour(float r, float g, float b)
{
    lmmaterialtyp m{};
    m.diffuse[0] = r, m.diffuse[1] = g, m.diffuse[2] = b;
    m.ambientFactor = 1;
    m.diffuseFactor = 1;
    return m;
}

lmobjtyp* UnitCube()
{
    hvrender::ObjectFileContent box = hvrender::SampleBox(1, 1, 1);
    box.materials[0] = Colour(0.9f, 0.9f, 0.9f);
    lmobjtyp* object = nullptr;
    lmGenMeshObj(static_cast<int32_t>(box.vertices.size()), static_cast<int32_t>(box.faces.size()),
                 box.vertices.data(), box.faces.data(), 1, box.materials.data(), nullptr, &object, nullptr);
    return object;
}

// A square of side 2 at height z in the plane facing +z, centred on (cx, cy).
lmobjtyp* Square(float cx, float cy, float z, const lmmaterialtyp& material)
{
    const lmvertextyp v[4] = {{cx - 1, cy - 1, z, 0, 1}, {cx + 1, cy - 1, z, 1, 1}, {cx + 1, cy + 1, z, 1, 0},
                              {cx - 1, cy + 1, z, 0, 0}};
    const lmfacetyp face{{0, 1, 2, 3}, 1, 0, 0};
    lmobjtyp* object = nullptr;
    lmGenMeshObj(4, 1, v, &face, 1, &material, nullptr, &object, nullptr);
    return object;
}

// A camera at distance 5 looking at the origin from azimuth psi and elevation phi, z up, its window
// (at the origin's distance) as wide as the image's proportions ask.
lmworldtyp Camera(double psi, double phi)
{
    lmworldtyp world{};
    world.eye[0] = static_cast<float>(5 * std::cos(phi) * std::cos(psi));
    world.eye[1] = static_cast<float>(5 * std::cos(phi) * std::sin(psi));
    world.eye[2] = static_cast<float>(5 * std::sin(phi));
    world.up[2] = 1;
    world.windowLeft = -1.6f, world.windowRight = 1.6f;
    world.windowBottom = -1.2f, world.windowTop = 1.2f;
    world.perspective = 1;
    return world;
}

// Looking down from (0, 0, 5) at the origin, y up in the image: 50 pixels a unit at z = 0.
lmworldtyp FromAbove()
{
    lmworldtyp world{};
    world.eye[2] = 5;
    world.up[1] = 1;
    world.windowLeft = -2, world.windowRight = 2, world.windowBottom = -1.5f, world.windowTop = 1.5f;
    world.perspective = 1;
    return world;
}

// Where a world point lands in the image (pixels from the top left), through the same camera.
void Project(const lmworldtyp& w, double px, double py, double pz, int& x, int& y)
{
    auto unit = [](double v[3]) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
    };
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    };
    double forward[3] = {w.target[0] - w.eye[0], w.target[1] - w.eye[1], w.target[2] - w.eye[2]};
    const double distance = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    unit(forward);
    const double up0[3] = {w.up[0], w.up[1], w.up[2]};
    double right[3], up[3];
    cross(forward, up0, right);
    unit(right);
    cross(right, forward, up);
    const double d[3] = {px - w.eye[0], py - w.eye[1], pz - w.eye[2]};
    const double depth = d[0] * forward[0] + d[1] * forward[1] + d[2] * forward[2];
    const double wx = (d[0] * right[0] + d[1] * right[1] + d[2] * right[2]) * distance / depth;
    const double wy = (d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) * distance / depth;
    x = static_cast<int>((wx - w.windowLeft) / (w.windowRight - w.windowLeft) * kWidth);
    y = static_cast<int>((w.windowTop - wy) / (w.windowTop - w.windowBottom) * kHeight);
}

// A world, a cleared image and the lights of one test; everything is undone at its end.
struct Stage {
    lmworldhandle* world = nullptr;
    lmzbuffertyp* image = nullptr;
    std::vector<lstyp*> lights;

    explicit Stage(const lmworldtyp& w)
    {
        lmNewWorld(&w, &world);
        lmNewFZBuffer(kWidth, kHeight, 2, &image);
        lmSetClearColor(0.1f, 0.2f, 0.6f);
        lmDefineAmbLs(0.15f, 0.15f, 0.15f);
    }
    ~Stage()
    {
        for (lstyp*& light : lights)
            lmDeleteLs(&light);
        lmDefineAmbLs(0.2f, 0.2f, 0.2f);
        lmSetClearColor(0, 0, 0);
        lmDelFZBuffer(&image);
        lmDelWorld(&world);
    }
    lstyp* AddLight(int kind, float x, float y, float z)
    {
        const float position[3] = {x, y, z}, colour[3] = {1, 1, 1};
        lstyp* light = nullptr;
        lmAddLs(kind, position, colour, 1, &light);
        lights.push_back(light);
        return light;
    }
    // Clears the image and draws the instances in that mode.
    int Draw(std::vector<lmiobjtyp*> instances, int mode, int polygonLimit = 0)
    {
        lmFillFZBuffer(image, nullptr);
        instances.push_back(nullptr);
        lmrendercontext context{nullptr, world, image, mode, polygonLimit, 0, 0, 0, 0};
        return lmDrawIObjList(&context, instances.data(), nullptr, 0);
    }
    uint32_t At(int x, int y) const { return static_cast<uint32_t>(lmGetFZBufferPixel(image, x, y)); }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    bool Save(const std::string& name) const { return rendertest::SavePicture(name, kWidth, kHeight, Pixels().data()); }
    int Covered() const
    {
        int covered = 0;
        for (uint32_t p : Pixels())
            covered += p != kBackground;
        return covered;
    }
};

long Brightness(const std::vector<uint32_t>& pixels)
{
    long sum = 0;
    for (uint32_t p : pixels)
        sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
    return sum;
}

// The unit cube centred on the origin.
lmiobjtyp* CentredCube(lmobjtyp* cube)
{
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, -0.5f, -0.5f, 1};
    lmiobjtyp* instance = nullptr;
    lmMakeIObj(cube, 0, nullptr, 0, 0, 0, 0, matrix, &instance);
    return instance;
}

TEST(Draw, AShadedCubeShowsThreeFacesOfDifferentShadesOnTheBackground)
{
    ASSERT_TRUE(kSoftwareDriver);
    const lmworldtyp world = Camera(M_PI / 4, M_PI / 6);
    Stage stage(world);
    stage.AddLight(0, 1, 3, 5);
    lmobjtyp* cube = UnitCube();
    lmiobjtyp* instance = CentredCube(cube);
    ASSERT_TRUE(cube && instance);
    ASSERT_EQ(stage.Draw({instance}, 3), 1);
    EXPECT_TRUE(stage.Save("draw-cube-shaded.png"));

    EXPECT_EQ(stage.At(2, 2), kBackground);
    EXPECT_EQ(stage.At(kWidth - 3, kHeight - 3), kBackground);
    // The centres of the faces x = 0.5, y = 0.5 and z = 0.5, which the eye sees.
    const double centres[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};
    uint32_t shades[3];
    for (int f = 0; f < 3; ++f) {
        int x, y;
        Project(world, centres[f][0], centres[f][1], centres[f][2], x, y);
        shades[f] = stage.At(x, y);
        EXPECT_NE(shades[f], kBackground) << f;
        // A face is flat and lit by a distant light: one shade around its centre.
        EXPECT_EQ(stage.At(x + 2, y + 1), shades[f]) << f;
        // Grey on grey: the channels stay equal.
        EXPECT_EQ(shades[f] >> 16, shades[f] & 0xFF) << f;
    }
    EXPECT_NE(shades[0], shades[1]);
    EXPECT_NE(shades[1], shades[2]);
    EXPECT_NE(shades[0], shades[2]);
    // The hidden faces: a point just behind the visible corner of the box's silhouette is covered.
    int x, y;
    Project(world, 0, 0, 0, x, y);
    EXPECT_NE(stage.At(x, y), kBackground);

    // A polygon limit of one draws half of one face only.
    const int all = stage.Covered();
    ASSERT_EQ(stage.Draw({instance}, 3, 1), 1);
    EXPECT_GT(stage.Covered(), 0);
    EXPECT_LT(stage.Covered() * 4, all);

    lmDelIObj(&instance);
    lmDelObj(&cube);
}

TEST(Draw, AWireFrameDrawsOnlyTheEdges)
{
    const lmworldtyp world = Camera(M_PI / 4, M_PI / 6);
    Stage stage(world);
    lmobjtyp* cube = UnitCube();
    lmiobjtyp* instance = CentredCube(cube);
    ASSERT_EQ(stage.Draw({instance}, 3), 1);
    const int shaded = stage.Covered();
    ASSERT_EQ(stage.Draw({instance}, 0), 1);
    EXPECT_TRUE(stage.Save("draw-cube-wire.png"));
    EXPECT_GT(stage.Covered(), 100);
    EXPECT_LT(stage.Covered() * 3, shaded);
    // Inside the faces nothing is drawn, not even the diagonals that split them into triangles.
    const double points[][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0.5, 0.25, 0}};
    for (const auto& p : points) {
        int x, y;
        Project(world, p[0], p[1], p[2], x, y);
        EXPECT_EQ(stage.At(x, y), kBackground) << p[0] << " " << p[1] << " " << p[2];
    }
    // Each edge is drawn: near the middle of a visible and of a hidden edge a pixel is not background.
    const double edges[][3] = {{0.5, 0.5, 0}, {-0.5, -0.5, 0}, {0, 0.5, 0.5}};
    for (const auto& e : edges) {
        int x, y;
        Project(world, e[0], e[1], e[2], x, y);
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found = found || stage.At(x + dx, y + dy) != kBackground;
        EXPECT_TRUE(found) << e[0] << " " << e[1] << " " << e[2];
    }
    lmDelIObj(&instance);
    lmDelObj(&cube);
}

TEST(Draw, OfTwoOverlappingQuadsTheNearerShowsWhateverTheirOrder)
{
    Stage stage(FromAbove());
    lmDefineAmbLs(1, 1, 1);  // colours as they are
    lmobjtyp* far = Square(-0.5f, 0, 0, Colour(1, 0, 0));
    lmobjtyp* nearer = Square(0.5f, 0, 0.5f, Colour(0, 1, 0));
    lmiobjtyp *farInstance = nullptr, *nearInstance = nullptr;
    ASSERT_EQ(lmMakeIObj(far, 0, nullptr, 0, 0, 0, 0, nullptr, &farInstance), 1);
    ASSERT_EQ(lmMakeIObj(nearer, 0, nullptr, 0, 0, 0, 0, nullptr, &nearInstance), 1);
    const std::vector<std::vector<lmiobjtyp*>> orders = {{farInstance, nearInstance}, {nearInstance, farInstance}};
    for (const auto& order : orders) {
        ASSERT_EQ(stage.Draw(order, 3), 1);
        EXPECT_EQ(stage.At(kWidth / 2, kHeight / 2), 0x00FF00u);  // the overlap
        EXPECT_EQ(stage.At(kWidth / 2 - 40, kHeight / 2), 0xFF0000u);  // the far one alone
        EXPECT_EQ(stage.At(kWidth / 2 + 45, kHeight / 2), 0x00FF00u);
        EXPECT_EQ(stage.At(5, 5), kBackground);
    }
    EXPECT_TRUE(stage.Save("draw-overlapping-quads.png"));
    lmDelIObj(&farInstance);
    lmDelIObj(&nearInstance);
    lmDelObj(&far);
    lmDelObj(&nearer);
}

TEST(Draw, SwitchingALightOffThroughItsRecordDarkensTheImage)
{
    const lmworldtyp world = Camera(M_PI / 4, M_PI / 6);
    Stage stage(world);
    lstyp* light = stage.AddLight(1, 3, 2, 4);
    light->attenuation2 = 1;  // full strength within the scene
    lmobjtyp* cube = UnitCube();
    lmiobjtyp* instance = CentredCube(cube);
    ASSERT_EQ(stage.Draw({instance}, 3), 1);
    const long lit = Brightness(stage.Pixels());
    EXPECT_TRUE(stage.Save("draw-cube-lit.png"));
    light->on = 0;
    ASSERT_EQ(stage.Draw({instance}, 3), 1);
    EXPECT_TRUE(stage.Save("draw-cube-light-off.png"));
    EXPECT_LT(Brightness(stage.Pixels()) * 10, lit * 9);
    lmDelIObj(&instance);
    lmDelObj(&cube);
}

TEST(Draw, ATexturedQuadShowsItsTexelsWithVFromTheTop)
{
    Stage stage(FromAbove());
    lmDefineAmbLs(1, 1, 1);  // colours as they are
    // Rows from the top: red, green / blue, white.
    const uint32_t texels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const uint32_t table[2] = {2, 2};
    lmtextyp* texture = nullptr;
    ASSERT_EQ(lmMakeEmptyTex(&texture), 1);
    auto record = std::make_unique<lmpicturetyp>();
    *record = lmpicturetyp{texels, 2, 2, 1, 2, table, {}};
    ASSERT_EQ(RamStructToTex(record.get(), 64, 64, 0, 0, texture, nullptr), 1);
    lmmaterialtyp material = Colour(1, 1, 1);
    material.flags = kLmMaterialTextured;
    material.textureIndex = 1;
    const lmvertextyp v[4] = {{-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}, {-1, 1, 0, 0, 0}};
    const lmfacetyp face{{0, 1, 2, 3}, 1, 0, 0};
    lmobjtyp* quad = nullptr;
    ASSERT_EQ(lmGenMeshObj(4, 1, v, &face, 1, &material, "quad.bmp", &quad, nullptr), 1);
    lmiobjtyp* instance = nullptr;
    ASSERT_EQ(lmMakeIObj(quad, 0, &texture, 0, 0, 0, 0, nullptr, &instance), 1);
    ASSERT_EQ(stage.Draw({instance}, 3), 1);
    EXPECT_TRUE(stage.Save("draw-textured-quad.png"));
    // The quad covers x 50..150 and y 25..125 of the image; probes at the texels' centres.
    const struct {
        int x, y;
        uint32_t colour;
    } probes[] = {{75, 50, 0xFF0000}, {125, 50, 0x00FF00}, {75, 100, 0x0000FF}, {125, 100, 0xFFFFFF}};
    for (const auto& p : probes) {
        const uint32_t got = stage.At(p.x, p.y);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(p.colour >> shift & 0xFF), 24)
                << p.x << "," << p.y << " " << std::hex << got;
    }
    lmDelIObj(&instance);
    lmDelObj(&quad);
    lmDelTex(&texture);
}

// Whatever shape the camera's window has, the image keeps one scale across and down, and all that
// the window holds shows: a square seen from above stays a square.
TEST(Draw, AWindowOfAnotherShapeThanTheImageNeitherStretchesNorCuts)
{
    struct Case {
        float halfWidth, halfHeight;  // of the window
        int side;  // of the square of side 2, in pixels
    };
    const Case cases[] = {
        {2, 1.5f, 100},  // the image's shape: 50 pixels a unit
        {2, 2, 75},  // narrower: widened, 150 pixels down hold 4 units
        {2, 0.5f, 100},  // flatter: taller, 200 pixels across hold 4 units
    };
    lmobjtyp* square = Square(0, 0, 0, Colour(0.9f, 0.9f, 0.9f));
    lmiobjtyp* instance = nullptr;
    ASSERT_EQ(lmMakeIObj(square, 0, nullptr, 0, 0, 0, 0, nullptr, &instance), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.halfWidth) + " x " + std::to_string(c.halfHeight));
        lmworldtyp world = FromAbove();
        world.windowLeft = -c.halfWidth, world.windowRight = c.halfWidth;
        world.windowBottom = -c.halfHeight, world.windowTop = c.halfHeight;
        Stage stage(world);
        ASSERT_EQ(stage.Draw({instance}, 3), 1);
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (stage.At(x, y) != kBackground) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(right - left + 1, c.side, 1);
        EXPECT_NEAR(bottom - top + 1, c.side, 1);
        EXPECT_NEAR(left + right, kWidth - 1, 1) << "centred across";
        EXPECT_NEAR(top + bottom, kHeight - 1, 1) << "centred down";
    }
    lmDelIObj(&instance);
    lmDelObj(&square);
}

TEST(Draw, BadContextsAreRefused)
{
    Stage stage(Camera(0, 0));
    lmiobjtyp* none[1] = {nullptr};
    lmrendercontext context{nullptr, stage.world, stage.image, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(lmDrawIObjList(&context, none, nullptr, 0), 1);  // an empty list draws nothing
    EXPECT_EQ(lmDrawIObjList(nullptr, none, nullptr, 0), 0);
    EXPECT_EQ(lmDrawIObjList(&context, nullptr, nullptr, 0), 0);
    for (int mode : {1, 2, 4}) {
        context.mode = mode;
        EXPECT_EQ(lmDrawIObjList(&context, none, nullptr, 0), 0) << mode;
    }
    context.mode = 3;
    context.zbuffer = nullptr;
    EXPECT_EQ(lmDrawIObjList(&context, none, nullptr, 0), 0);
}

}  // namespace
