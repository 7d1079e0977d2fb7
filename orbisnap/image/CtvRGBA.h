// An 8-bit colour pixel with alpha, stored blue, green, red, alpha like a 32-bit bitmap.
#pragma once

struct CtvRGBA {
    CtvRGBA() = default;
    CtvRGBA(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : b(blue), g(green), r(red), a(alpha)
    {
    }

    unsigned char b;
    unsigned char g;
    unsigned char r;
    unsigned char a;
};
static_assert(sizeof(CtvRGBA) == 4);
