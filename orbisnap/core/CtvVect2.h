// Two-component vector over any number type: image positions (double) and, as the base of
// CtvPoint, integer pixel positions. Header-only so that the numeric and stitching code can use it
// without linking the core library.
#pragma once

template <class T>
struct CtvVect2 {
    T x;
    T y;

    CtvVect2() : x(), y() {}
    CtvVect2(T x_, T y_) : x(x_), y(y_) {}
    explicit CtvVect2(T value) : x(value), y(value) {}

    CtvVect2 operator+(const CtvVect2& b) const { return CtvVect2(x + b.x, y + b.y); }
    CtvVect2 operator-(const CtvVect2& b) const { return CtvVect2(x - b.x, y - b.y); }
    CtvVect2 operator*(T s) const { return CtvVect2(s * x, s * y); }
    T Dot(const CtvVect2& b) const { return x * b.x + y * b.y; }
};
