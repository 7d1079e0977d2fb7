// A 16-bit colour pixel, samples stored blue, green, red in the machine's order.
#pragma once

#include <cstdint>

struct CtvColor16 {
    CtvColor16() = default;
    CtvColor16(uint16_t red, uint16_t green, uint16_t blue) : b(blue), g(green), r(red) {}

    uint16_t b;
    uint16_t g;
    uint16_t r;
};
static_assert(sizeof(CtvColor16) == 6);
