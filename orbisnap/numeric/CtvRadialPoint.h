// A 2D point with the odd powers of its radius, which the radial lens maps read instead of
// computing powers of their own.
#pragma once

#include <cmath>

class CtvRadialPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;  // sqrt(x^2 + y^2)
    double r3 = 0.0;
    double r5 = 0.0;
    double r7 = 0.0;

    CtvRadialPoint() = default;
    // The powers are computed when `withPowers` is set, else left at 0.
    CtvRadialPoint(double x_, double y_, bool withPowers) : x(x_), y(y_)
    {
        if (withPowers) {
            r = std::sqrt(x * x + y * y);
            const double r2 = r * r;
            r3 = r2 * r;
            r5 = r3 * r2;
            r7 = r5 * r2;
        }
    }

    double GetX() const { return x; }
    double GetY() const { return y; }
};
