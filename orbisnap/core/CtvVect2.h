// A two-component vector over any number type: a plain (x, y) pair.
#pragma once

template <class T>
class CtvVect2 {
public:
    CtvVect2() = default;
    CtvVect2(T x, T y) : x(x), y(y) {}

    T x{};
    T y{};
};
