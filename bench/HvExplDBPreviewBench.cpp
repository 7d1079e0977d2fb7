// The material preview of the catalogue: the sphere over its checkered floor, built as the
// material item builds it, traced at 256 x 256 through the exact sphere and floor attached for
// the host's ray tracer; target <= 200 ms a picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "HvRender/HvRender.h"
#include "hvexpldb/MaterialPreviewSphere.h"

namespace {

// Gives both the width and the height of the trace and sizes its pixel buffer, 256 * 256 = 65,536
// values.
constexpr int kSide = 256;

// The scene is built once ahead of the timing loop, so a measured pass holds the trace alone; a
// failed step throws instead of timing an incomplete scene.
void TracePreviewScene(benchmark::State& state)
{
    MaterialRecord copper;
    copper.diffuse[0] = 0.8f, copper.diffuse[1] = 0.45f, copper.diffuse[2] = 0.2f;
    copper.specular[0] = copper.specular[1] = copper.specular[2] = 1;
    copper.kambient = 0.3f, copper.kdiffus = 0.6f, copper.kspiegel = 0.4f;
    copper.SetExponent(30);
    lmobjtyp* object = nullptr;
    lmobjextenttyp values{};
    if (!MaterialPreviewSphere(&object, &values, copper, PreviewFloorMaterial(), "", kPreviewSphereDepth, 0))
        throw std::runtime_error("the preview scene was not built");
    lmiobjtyp* instance = nullptr;
    if (!lmMakeIObj(object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance))
        throw std::runtime_error("no instance");
    AttachSphereRaytracer(instance);

    // A checkerboard of 2 x 2 texels for the floor.
    const uint32_t texels[] = {0x303030, 0xE0E0E0, 0xE0E0E0, 0x303030};
    // The texels start right after these 14 words, so the block has 14 + 4 = 18 words, passed on
    // as 18 * 4 = 72 bytes.
    std::vector<uint32_t> block(14, 0);
    block[2] = 1, block[3] = 1, block[11] = 2, block[12] = 2, block[13] = 2;
    block.insert(block.end(), std::begin(texels), std::end(texels));
    const lmtexinfotyp info{2, 2, kLmTexFormatRgb32};
    lmtextyp* checker = nullptr;
    lmColBLOBtoTex(&info, block.data(), static_cast<uint32_t>(block.size() * 4), &checker);
    lmtextyp* textures[1] = {checker};

    lmworldtyp world{};
    const float eye[3] = {0, -10, 4}, target[3] = {0, 0, 1}, up[3] = {0, 0, 1};
    std::memcpy(world.eye, eye, sizeof eye);
    std::memcpy(world.target, target, sizeof target);
    std::memcpy(world.up, up, sizeof up);
    // The window is as square as the picture: 4 units over 256 pixels, 1/64 unit each way, so the
    // sphere is not stretched.
    world.windowLeft = world.windowBottom = -2;
    world.windowRight = world.windowTop = 2;
    const float sun[3] = {-3, -6, 8}, white[3] = {1, 1, 1};
    lstyp* light = nullptr;
    lmAddLs(0, sun, white, 0, &light);
    std::vector<uint32_t> pixels(kSide * kSide);
    for (auto _ : state) {
        int32_t hits = 0;
        if (!lmRayTraceObj(object, nullptr, textures, 1, &world, kSide, kSide, pixels.data(), &hits))
            throw std::runtime_error("the trace failed");
        // Marks the hit count as used, so the compiler must keep it.
        benchmark::DoNotOptimize(hits);
    }
    // Released in reverse order of creation, the instance before the object it was made from.
    lmDeleteLs(&light);
    lmDelTex(&checker);
    lmDelIObj(&instance);
    lmDelObj(&object);
}
BENCHMARK(TracePreviewScene)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so this source needs a program of its own, apart from HvExplDBListingBench.cpp,
// which defines one too.
BENCHMARK_MAIN();
