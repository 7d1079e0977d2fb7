// The mapping of plan coordinates (metres, y up) to tile-window pixels (y down).
#pragma once

#include <cmath>

#include "win/WinTypes.h"

namespace fliesen {

struct PointF {
    float x = 0;
    float y = 0;
};

inline bool operator==(const PointF& a, const PointF& b) { return a.x == b.x && a.y == b.y; }

struct WorldTransform {
    float scaleX = 1;   // pixels per metre
    float scaleY = -1;  // negative: world y up becomes window y down
    float offsetX = 0;
    float offsetY = 0;

    // Half a pixel added, then truncated towards zero: every conversion of the engine rounds
    // this way, so a point left of or above the window's origin lands one pixel nearer to it.
    POINT ToPixel(PointF p) const
    {
        return POINT{static_cast<LONG>(std::trunc(p.x * scaleX + offsetX + 0.5f)),
                     static_cast<LONG>(std::trunc(p.y * scaleY + offsetY + 0.5f))};
    }
    PointF ToWorld(POINT p) const
    {
        return PointF{(static_cast<float>(p.x) - offsetX) / scaleX, (static_cast<float>(p.y) - offsetY) / scaleY};
    }
};

}  // namespace fliesen
