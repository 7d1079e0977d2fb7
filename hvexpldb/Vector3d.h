// A 3D vector of doubles for the preview sphere's geometry. Every length and divisor below 1e-6
// in magnitude counts as 0, so that points on the sphere's seams compare equal.
#pragma once

class Vector3d {
public:
    Vector3d() = default;
    Vector3d(double x, double y, double z) : x(x), y(y), z(z) {}

    Vector3d operator+(const Vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3d operator-(const Vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Throws std::domain_error "Vektordivision durch 0" for a divisor that snaps to 0.
    Vector3d operator/(double divisor) const;
    double Length() const;
    // The unit vector; the null vector for a length that snaps to 0.
    Vector3d Normalized() const;

    double x = 0, y = 0, z = 0;
};

// `value`, or 0 when it lies strictly between -1e-6 and 1e-6.
double SnapToZero(double value);
