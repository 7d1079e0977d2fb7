// Vectors, 4 x 4 matrices (row vectors: a point times the matrix, translation in elements 12 to
// 14) and the camera of a world record.
#pragma once

#include <array>
#include <cmath>

#include "HvRender/HvRender.h"

namespace hvrender {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    Vec3 Unit() const
    {
        const double l = Length();
        return l > 0 ? *this * (1 / l) : Vec3{};
    }
};

using Matrix = std::array<double, 16>;

Matrix Identity();
Matrix FromFloats(const float* m);  // null: the identity
Matrix Multiply(const Matrix& a, const Matrix& b);
bool Invert(const Matrix& m, Matrix& inverse);
Vec3 TransformPoint(const Vec3& p, const Matrix& m);
Vec3 TransformDirection(const Vec3& d, const Matrix& m);

// The camera of a world record: where a pixel's ray starts and where it goes.
struct Camera {
    Vec3 eye, forward, right, up;
    double distance = 1;  // from the eye to the window's plane
    double left = -1, rightEdge = 1, bottom = -1, top = 1;
    bool perspective = true;
    // (x, y) in pixels of a width x height image, from the top left.
    void Ray(double x, double y, int width, int height, Vec3& origin, Vec3& direction) const;
    // Widens the window across one side, about its centre, to the shape of a width x height
    // image: all that the window holds shows, at one scale across and down, whatever shape the
    // caller gave the window.
    void FitTo(int width, int height);
};
bool MakeCamera(const lmworldtyp& world, Camera& camera);

}  // namespace hvrender
