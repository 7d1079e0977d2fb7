// An 8-bit colour pixel, stored blue, green, red like a 24-bit window-system bitmap.
#pragma once

struct CtvColor {
    CtvColor() = default;
    CtvColor(unsigned char red, unsigned char green, unsigned char blue) : b(blue), g(green), r(red) {}

    unsigned char b;
    unsigned char g;
    unsigned char r;
};
static_assert(sizeof(CtvColor) == 3);
