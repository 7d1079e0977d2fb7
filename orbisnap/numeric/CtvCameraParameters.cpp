/*
 * Builds, compares and converts the stored camera; conversion hands every field except flag to
 * CtvDisto1Camera::Set.
 */
#include "CtvCameraParameters.h"

#include "CtvDisto1Camera.h"

namespace {

constexpr double kDefaultFocal = 622.222;

bool SameMatrix(const CtvMatrix33& a, const CtvMatrix33& b)
{
    // Exact comparison: a NaN element makes a matrix unequal even to itself, while 0.0 and -0.0
    // count as equal.
    return a.m00 == b.m00 && a.m01 == b.m01 && a.m02 == b.m02 && a.m10 == b.m10 && a.m11 == b.m11 && a.m12 == b.m12
        && a.m20 == b.m20 && a.m21 == b.m21 && a.m22 == b.m22;
}

}  // namespace

CtvCameraParameters::CtvCameraParameters()
    : focal(kDefaultFocal), radialDistortion(0), pixelRatio(1.0), centre(0), principalPoint(0), flag(false)
{
}

CtvCameraParameters::CtvCameraParameters(double ppx, double ppy, double focal_, double k, CtvMatrix33 rotation_)
    : focal(focal_), radialDistortion(k), pixelRatio(1.0), rotation(rotation_), centre(0), principalPoint(ppx, ppy),
      flag(false)
{
}

bool CtvCameraParameters::operator==(const CtvCameraParameters& other) const
{
    return focal == other.focal && radialDistortion == other.radialDistortion && pixelRatio == other.pixelRatio
        && SameMatrix(rotation, other.rotation) && centre.x == other.centre.x && centre.y == other.centre.y
        && centre.z == other.centre.z && principalPoint.x == other.principalPoint.x
        && principalPoint.y == other.principalPoint.y && flag == other.flag;
}

CtvDisto1Camera CtvCameraParameters::GetDisto1Camera() const
{
    CtvDisto1Camera camera;
    // All six has-flags are true, so nothing of the default camera survives and Set never has to
    // recover a pose or ratio from it. The coefficient k comes last, after the principal point.
    camera.Set(true, centre, true, rotation, true, focal, true, pixelRatio, true, principalPoint, true,
        radialDistortion);
    return camera;
}
