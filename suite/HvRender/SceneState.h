// The renderer's process-wide state: the ambient light, the clear colour and the lights that
// lmAddLs made (callers edit them in place between draws).
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Geometry3D.h"
#include "HvRender/HvRender.h"

struct lmworldhandle {
    lmworldtyp world;
};

namespace hvrender {

struct SceneState {
    std::mutex mutex;
    float ambient[3] = {0.2f, 0.2f, 0.2f};
    float clear[3] = {0, 0, 0};
    std::vector<std::unique_ptr<lstyp>> lights;
};

SceneState& Scene();

// What the scene's lights and ambient light give a surface at `point` with unit `normal` (facing
// the viewer), scaled by the material's factors: a colour factor per channel.
struct Lighting {
    float ambient[3];
    std::vector<lstyp> lights;  // copies of the lights that are on
};
Lighting CurrentLighting();
void Shade(const Lighting& lighting, const lmmaterialtyp& material, const Vec3& point, const Vec3& normal,
           const float base[3], float out[3]);

uint32_t PackRgb(const float rgb[3]);  // 0-1 floats to 0x00RRGGBB
uint32_t ClearColour();                // as 0x00RRGGBB

}  // namespace hvrender
