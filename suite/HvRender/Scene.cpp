/*
 * Holds the one scene that the process shares, with its ambient light, lights and clear colour,
 * and shades points. Setters and readers take the scene's mutex; CurrentLighting returns a copy of
 * the lights that are on, so Shade can work from it without a lock. World handles are separate:
 * each owns a copy of a world description, outside the scene and its mutex.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "HvRender/HvRender.h"
#include "SceneState.h"

namespace hvrender {

// Made on first use, which C++ lets only one thread do. The reference comes back unlocked, so
// callers take scene.mutex before touching the colours or lights.
SceneState& Scene()
{
    static SceneState scene;
    return scene;
}

Lighting CurrentLighting()
{
    SceneState& scene = Scene();
    std::lock_guard lock(scene.mutex);
    Lighting lighting{};
    std::copy(scene.ambient, scene.ambient + 3, lighting.ambient);
    for (const auto& light : scene.lights)
        if (light->on)
            lighting.lights.push_back(*light);
    return lighting;
}

void Shade(const Lighting& lighting, const lmmaterialtyp& material, const Vec3& point, const Vec3& normal,
           const float base[3], float out[3])
{
    float light[3];
    for (int c = 0; c < 3; ++c)
        light[c] = lighting.ambient[c] * material.ambientFactor;
    for (const lstyp& l : lighting.lights) {
        const Vec3 position{l.position[0], l.position[1], l.position[2]};
        Vec3 toLight;
        double strength = 1;
        if (l.kind == 0) {
            // For kind 0, position is a direction towards the light, the same for all points and
            // without falloff.
            toLight = position.Unit();
        } else {
            toLight = position - point;
            const double d = toLight.Length();
            toLight = toLight.Unit();
            // With both factors 0, as lmAddLs leaves them, distance has no effect. Otherwise
            // attenuation2 = 1 and attenuation1 = -0.01, for example, give 1 - 0.25 = 0.75 at
            // distance 5.
            if (l.attenuation1 != 0 || l.attenuation2 != 0)
                strength = std::clamp(l.attenuation2 + l.attenuation1 * d * d, 0.0, 1.0);
        }
        const double lambert = std::max(0.0, normal.Dot(toLight)) * strength * material.diffuseFactor;
        for (int c = 0; c < 3; ++c)
            light[c] += static_cast<float>(l.colour[c] * lambert);
    }
    // light may exceed 1 where lights add up; only its product with base is clamped.
    for (int c = 0; c < 3; ++c)
        out[c] = std::clamp(base[c] * light[c], 0.0f, 1.0f);
}

uint32_t ClearColour()
{
    SceneState& scene = Scene();
    std::lock_guard lock(scene.mutex);
    return PackRgb(scene.clear);
}

uint32_t PackRgb(const float rgb[3])
{
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
    auto channel = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

}  // namespace hvrender

using namespace hvrender;

int lmNewWorld(const lmworldtyp* world, lmworldhandle** handle)
{
    static_assert(sizeof(lmworldtyp) == 488);
    static_assert(offsetof(lmworldtyp, eyeDistance) == 420 && offsetof(lmworldtyp, windowLeft) == 432);
    static_assert(offsetof(lmworldtyp, viewportX) == 448 && offsetof(lmworldtyp, perspective) == 464);
    if (!world || !handle)
        return 0;
    *handle = new (std::nothrow) lmworldhandle{*world};
    return *handle ? 1 : 0;
}

int lmChangeWorld(const lmworldtyp* world, lmworldhandle* handle)
{
    if (!world || !handle)
        return 0;
    handle->world = *world;
    return 1;
}

void lmDelWorld(lmworldhandle** handle)
{
    if (!handle)
        return;
    delete *handle;
    *handle = nullptr;
}

namespace {

void SetSceneColour(float (SceneState::*colour)[3], float red, float green, float blue)
{
    SceneState& scene = Scene();
    std::lock_guard lock(scene.mutex);
    float* c = scene.*colour;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
}

}  // namespace

void lmDefineAmbLs(float red, float green, float blue) { SetSceneColour(&SceneState::ambient, red, green, blue); }

int lmAddLs(int32_t kind, const float position[3], const float colour[3], int32_t value, lstyp** light)
{
    static_assert(sizeof(lstyp) == 84);
    static_assert(offsetof(lstyp, value) == 32 && offsetof(lstyp, range) == 44);
    if (!position || !colour || !light)
        return 0;
    auto made = std::make_unique<lstyp>();
    *made = lstyp{};
    made->on = 1;
    made->kind = kind;
    std::copy(position, position + 3, made->position);
    std::copy(colour, colour + 3, made->colour);
    made->value = value;
    SceneState& scene = Scene();
    std::lock_guard lock(scene.mutex);
    *light = made.get();
    // The scene owns the light and the caller's pointer only refers to it. It stays valid as the
    // list grows, because the list moves unique_ptrs, not lights. It had to be taken before this
    // move, which empties made.
    scene.lights.push_back(std::move(made));
    return 1;
}

void lmDeleteLs(lstyp** light)
{
    if (!light || !*light)
        return;
    SceneState& scene = Scene();
    std::lock_guard lock(scene.mutex);
    // Matched by address, so a pointer that is not in the list removes nothing, yet is still set
    // to null.
    std::erase_if(scene.lights, [&](const std::unique_ptr<lstyp>& l) { return l.get() == *light; });
    *light = nullptr;
}

void lmSetClearColor(float red, float green, float blue) { SetSceneColour(&SceneState::clear, red, green, blue); }
