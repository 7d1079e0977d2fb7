// Bilinear sampling of 8-bit RGB images, the type of photographs and previews, with 8-bit
// fixed-point weights. Inline, because the render samples a shot at every pixel it blends; the
// image's own sampling and resampling mix the same way.
#pragma once

#include <algorithm>
#include <cstring>

#include "CtvColor.h"
#include "CtvImageT.h"

// The fixed-point weight, 0 to 256, of a fraction of a pixel.
inline int ColorMixWeight(double fraction)
{
    return static_cast<int>(fraction * 256 + 0.5);
}

// The mix of the four pixels around a position, channel by channel, with weights wx across and wy
// down.
inline void MixColorSamples(int wx, int wy, const unsigned char* p00, const unsigned char* p01,
    const unsigned char* p10, const unsigned char* p11, unsigned char* out)
{
    for (int c = 0; c < 3; ++c) {
        const int upper = (256 - wx) * p00[c] + wx * p01[c];
        const int lower = (256 - wx) * p10[c] + wx * p11[c];
        out[c] = static_cast<unsigned char>(((256 - wy) * upper + wy * lower) >> 16);
    }
}

// The pixel at real coordinates (x, y): black outside the image, the nearest pixel without mixing
// in the last row and column. (A whole position gives weights of 0, which mix the pixel itself.)
inline CtvColor InterpolatedColor(const CtvImageT<CtvColor>& image, double x, double y)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    if (!(x >= 0 && x < width && y >= 0 && y < height))
        return CtvColor(0, 0, 0);
    const int xi = static_cast<int>(x);
    const int yi = static_cast<int>(y);
    if (xi >= width - 1 || yi >= height - 1)
        return image.Row(std::min(yi, height - 1))[std::min(xi, width - 1)];
    const unsigned char* upper = reinterpret_cast<const unsigned char*>(image.Row(yi) + xi);
    const unsigned char* lower = reinterpret_cast<const unsigned char*>(image.Row(yi + 1) + xi);
    unsigned char mixed[3];
    MixColorSamples(ColorMixWeight(x - xi), ColorMixWeight(y - yi), upper, upper + 3, lower, lower + 3, mixed);
    CtvColor p;
    std::memcpy(&p, mixed, sizeof p);
    return p;
}
