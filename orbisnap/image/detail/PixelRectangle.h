// A rectangle of an image file's pixels, row 0 at the top, as a loader reads it. Included only by
// this folder's sources.
#pragma once

#include <cstdint>

struct PixelRectangle {
    int x;
    int y;
    int width;
    int height;

    // True when no side is negative and the rectangle lies inside an image of that size.
    bool LiesInside(int64_t imageWidth, int64_t imageHeight) const
    {
        return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t{x} + width <= imageWidth &&
               int64_t{y} + height <= imageHeight;
    }
};
