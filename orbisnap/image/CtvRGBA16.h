// A 16-bit colour pixel with alpha, samples stored blue, green, red, alpha.
#pragma once

#include <cstdint>

struct CtvRGBA16 {
    CtvRGBA16() = default;
    CtvRGBA16(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha) : b(blue), g(green), r(red), a(alpha) {}

    uint16_t b;
    uint16_t g;
    uint16_t r;
    uint16_t a;
};
static_assert(sizeof(CtvRGBA16) == 8);
