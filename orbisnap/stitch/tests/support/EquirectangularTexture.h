// A seeded procedural panorama for the rendering tests and benchmarks: an equirectangular 8-bit
// RGB image (longitude across, the whole turn wrapping around; latitude down, from straight up to
// straight down) of smooth noise with coloured shapes on it, whose edges and corners are blurred
// over about 4 pixels, so that no detail is finer than that.
#pragma once

#include <cstdint>
#include <memory>

#include "image/CtvImageT.h"

namespace stitch_test {

std::unique_ptr<CtvImageT<CtvColor>> MakeEquirectangularTexture(int width, int height, uint32_t seed);

// The texture seen along a world direction (x right, y down, z forward; not necessarily unit),
// interpolated bilinearly with the longitude wrapping around. Channels red, green, blue as doubles.
void SampleEquirectangular(const CtvImageT<CtvColor>& texture, const double direction[3], double rgb[3]);

// The texture resampled to an equirectangular image of another size, rounded to 8 bits: what a
// sphere rendered at that size from views of the texture should show.
std::unique_ptr<CtvImageT<CtvColor>> ResampleEquirectangular(const CtvImageT<CtvColor>& texture, int width,
    int height);

}  // namespace stitch_test
