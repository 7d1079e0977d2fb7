// The z-buffer image and shapes as the renderer and the blit see them.
#pragma once

#include <cstdint>
#include <vector>

#include "HvRender/HvRender.h"

struct lmzbuffertyp {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colour;  // 0x00RRGGBB, rows from the top
    std::vector<float> depth;      // 0 nearest, 1 farthest
};

struct lmshapetyp {
    std::vector<recttyp> rects;
};
