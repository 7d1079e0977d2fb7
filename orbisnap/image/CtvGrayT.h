// One grey sample: an 8- or 16-bit unsigned integer or a float on the 8-bit scale (0 to 255).
#pragma once

template <class T>
struct CtvGrayT {
    CtvGrayT() = default;
    CtvGrayT(T grey) : value(grey) {}

    T value;
};
