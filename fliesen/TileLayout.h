// How a tiled area is covered: the tile article, its joints and the placement of the pattern.
// The layout itself (rendering the repeat cell, painting it into the outline) builds on this record.
#pragma once

#include <cstdint>

#include "HvRender/HvRender.h"
#include "win/WinTypes.h"

namespace fliesen {

struct TileLayout {
    int32_t tileIndex = -1;  // index in the tile list; -1: no tile
    float jointWidth = 0;    // cm
    COLORREF jointColour = 0;
    float angle = 0;  // degrees
    lmtextyp* tileTexture = nullptr;     // the rendered repeat cell; an area has tiles when set
    lmtextyp* contourTexture = nullptr;  // the repeat cell with white tiles on the joint colour
    float cellWidth = 0;   // cm
    float cellHeight = 0;  // cm
    float originX = 0;     // metres, in plan coordinates
    float originY = 0;
};

}  // namespace fliesen
