/*
 * The arithmetic behind drawing and picking: matrices that act on row vectors, and a camera
 * derived from a world record. MakeCamera turns eye, target and up into three perpendicular unit
 * axes and takes over the window. FitTo may then widen that window to an image's shape, and Ray
 * uses axes and window to turn a pixel into a line in the world.
 */
#include "Geometry3D.h"

namespace hvrender {

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix FromFloats(const float* m)
{
    if (!m)
        return Identity();
    Matrix out;
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
    return out;
}

// For row vectors the product applies `a` first and then `b`. The sums need `out` to start at
// zero.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return out;
}

// Works on a copy beside the identity, so `inverse` may be `m` itself and stays untouched when the
// result is false.
bool Invert(const Matrix& m, Matrix& inverse)
{
    // Gauss-Jordan with partial pivoting.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? m[r * 4 + c] : (c - 4 == r ? 1 : 0);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // The limit is absolute, so a matrix of very small entries also counts as singular.
        if (std::fabs(a[pivot][c]) < 1e-12)
            return false;
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[pivot][k]);
        const double scale = 1 / a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            // Kept aside because the loop sets a[r][c] itself to zero on the way.
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse[r * 4 + c] = a[r][c + 4];
    return true;
}

Vec3 TransformPoint(const Vec3& p, const Matrix& m)
{
    const double w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // Divides by w for projective matrices; with w = 0 the point is left undivided.
    const double s = w != 0 ? 1 / w : 1;
    return {(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) * s, (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) * s,
            (p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) * s};
}

// Leaves out the translation. The length is not restored: a scale of 2 doubles it.
Vec3 TransformDirection(const Vec3& d, const Matrix& m)
{
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}

// Fills `camera` even when it returns false, so the result must be checked before use.
bool MakeCamera(const lmworldtyp& world, Camera& camera)
{
    const Vec3 eye{world.eye[0], world.eye[1], world.eye[2]};
    const Vec3 target{world.target[0], world.target[1], world.target[2]};
    const Vec3 up{world.up[0], world.up[1], world.up[2]};
    camera.eye = eye;
    camera.forward = (target - eye).Unit();
    camera.right = camera.forward.Cross(up).Unit();
    camera.up = camera.right.Cross(camera.forward);
    camera.distance = (target - eye).Length();
    camera.left = world.windowLeft;
    camera.rightEdge = world.windowRight;
    camera.bottom = world.windowBottom;
    camera.top = world.windowTop;
    camera.perspective = world.perspective != 0;
    // `right` has length 1, or 0 when up is parallel to the view; 0.5 tells the two apart.
    return camera.distance > 0 && camera.right.Length() > 0.5 && camera.rightEdge != camera.left &&
           camera.top != camera.bottom && std::isfinite(camera.distance);
}

void Camera::FitTo(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    const double shape = static_cast<double>(width) / height;
    const double centreX = (left + rightEdge) / 2, centreY = (bottom + top) / 2;
    double halfWidth = (rightEdge - left) / 2, halfHeight = (top - bottom) / 2;
    // A 2 x 2 window for a 200 x 100 image becomes 4 x 2; for 100 x 200 it becomes 2 x 4. copysign
    // keeps a mirrored window mirrored.
    if (std::fabs(halfWidth) < std::fabs(halfHeight) * shape)
        halfWidth = std::copysign(std::fabs(halfHeight) * shape, halfWidth);
    else
        halfHeight = std::copysign(std::fabs(halfWidth) / shape, halfHeight);
    left = centreX - halfWidth;
    rightEdge = centreX + halfWidth;
    bottom = centreY - halfHeight;
    top = centreY + halfHeight;
}

void Camera::Ray(double x, double y, int width, int height, Vec3& origin, Vec3& direction) const
{
    const double wx = left + (x / width) * (rightEdge - left);
    // y counts down from the top, so y = 0 lies on the window's top edge.
    const double wy = top - (y / height) * (top - bottom);
    if (perspective) {
        origin = eye;
        direction = (forward * distance + right * wx + up * wy).Unit();
    } else {
        // Parallel rays start in the plane through the eye, not in the window's.
        origin = eye + right * wx + up * wy;
        direction = forward;
    }
}

}  // namespace hvrender
