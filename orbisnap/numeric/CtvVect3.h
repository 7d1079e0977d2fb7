// Three-component vector: a point or a direction in world or camera coordinates.
#pragma once

// Does small-vector arithmetic by value: sums, products and scalings build a new vector and leave
// their operands alone, while the compound scaling changes its own.
template <class T>
struct CtvVect3 {
    T x;
    T y;
    T z;

    CtvVect3() : x(), y(), z() {}
    CtvVect3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    explicit CtvVect3(T value) : x(value), y(value), z(value) {}

    CtvVect3 operator+(const CtvVect3& b) const { return CtvVect3(x + b.x, y + b.y, z + b.z); }
    CtvVect3 operator-(const CtvVect3& b) const { return CtvVect3(x - b.x, y - b.y, z - b.z); }
    T Dot(const CtvVect3& b) const { return x * b.x + y * b.y + z * b.z; }
    CtvVect3 Cross(const CtvVect3& b) const
    {
        // Order matters: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them flips the sign.
        return CtvVect3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }
    CtvVect3 operator*(T s) const { return CtvVect3(s * x, s * y, s * z); }
    CtvVect3 operator/(T s) const
    {
        // One division serves three components, so rounding can differ slightly from dividing
        // each; a floating-point zero s gives infinities or NaN.
        const T inverse = T(1) / s;
        return CtvVect3(inverse * x, inverse * y, inverse * z);
    }
    CtvVect3& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};
