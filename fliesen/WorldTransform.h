// The mapping of plan coordinates (metres, y up) to tile-window pixels (y down).
#pragma once

#include <algorithm>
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

    // Pixels are kept within this distance of the window's origin, so that any value reaching the
    // transform converts to an integer, and sums and differences of two pixels still fit in one.
    static constexpr float kPixelLimit = 1 << 28;

    // Half a pixel added, then truncated towards zero: every conversion of the engine rounds
    // this way, so a point left of or above the window's origin lands one pixel nearer to it.
    // Values beyond the limit saturate there; not-a-number becomes 0.
    POINT ToPixel(PointF p) const
    {
        return POINT{Saturated(p.x * scaleX + offsetX + 0.5f), Saturated(p.y * scaleY + offsetY + 0.5f)};
    }
    PointF ToWorld(POINT p) const
    {
        return PointF{(static_cast<float>(p.x) - offsetX) / scaleX, (static_cast<float>(p.y) - offsetY) / scaleY};
    }

private:
    static LONG Saturated(float pixel)
    {
        if (std::isnan(pixel))
            return 0;
        return static_cast<LONG>(std::trunc(std::clamp(pixel, -kPixelLimit, kPixelLimit)));
    }
};

}  // namespace fliesen
