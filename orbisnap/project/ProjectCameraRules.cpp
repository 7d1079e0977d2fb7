#include "detail/ProjectCameraRules.h"

#include <cmath>

#include "CtvmlCameraFrame.h"
#include "CtvmlRotation.h"
#include "CtvmlTranslation.h"

namespace project_camera {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerHalfRadian = 114.59155902616465;  // 2 * 180 / pi
constexpr double kHalfRadiansPerDegree = 0.008726646259971648;  // pi / 360
// Below this cos b the first and third angles are no longer apart (gimbal lock): the matrix then
// holds only their sum, and rounding in its entries outweighs what is left of either angle.
constexpr double kGimbalCosine = 1e-9;

}  // namespace

void WriteRotation(const CtvMatrix33& m, CtvmlRotation& angles)
{
    // N = Mᵀ·diag(1, -1, -1).
    const CtvMatrix33 n(m.m00, -m.m10, -m.m20, m.m01, -m.m11, -m.m21, m.m02, -m.m12, -m.m22);
    double a = 0;
    double b = 0;
    double c = 0;
    n.GetInverseAnglesZYX(a, b, c);
    if (std::sqrt(n.m00 * n.m00 + n.m10 * n.m10) < kGimbalCosine) {
        // With b at +-90 degrees, Nᵀ = Rx(a)·Ry(b)·Rz(c) depends on a +- c alone: put it all in a.
        c = 0;
        a = std::atan2(n.m12, n.m11);
    }
    angles.SetX(-a * kDegreesPerRadian);
    angles.SetY(-b * kDegreesPerRadian);
    angles.SetZ(-c * kDegreesPerRadian);
}

CtvMatrix33 ReadRotation(const CtvmlRotation* angles)
{
    CtvMatrix33 p;
    if (angles)
        p.SetFromAnglesXYZ(-angles->GetX() * kRadiansPerDegree, -angles->GetY() * kRadiansPerDegree,
                           -angles->GetZ() * kRadiansPerDegree);
    // M = diag(1, -1, -1)·P.
    return CtvMatrix33(p.m00, p.m01, p.m02, -p.m10, -p.m11, -p.m12, -p.m20, -p.m21, -p.m22);
}

void WriteCentre(const CtvVect3<double>& centre, CtvmlCameraFrame& frame)
{
    CtvmlTranslation* translation = frame.AddTranslation();
    translation->SetX(centre.x);
    translation->SetY(centre.y);
    translation->SetZ(centre.z);
}

void ReadCentre(const CtvmlCameraFrame& frame, CtvVect3<double>& centre)
{
    if (const CtvmlTranslation* translation = frame.GetTranslation())
        centre = CtvVect3<double>(translation->GetX(), translation->GetY(), translation->GetZ());
}

double FovFromFocal(double width, double focal)
{
    return std::atan2(width * 0.5 / focal, 1) * kDegreesPerHalfRadian;
}

bool FocalFromFov(double width, double fovDegrees, double& focal)
{
    if (!(fovDegrees > 0 && fovDegrees < 180))
        return false;
    focal = width * 0.5 / std::tan(fovDegrees * kHalfRadiansPerDegree);
    return true;
}

}  // namespace project_camera
