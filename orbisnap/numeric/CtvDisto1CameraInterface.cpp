/*
 * Carries points between pixels and rays by combining a camera's own GetIntrinsics with its
 * Undistort or Distort.
 */
#include "CtvDisto1CameraInterface.h"

CtvVect3<double> CtvDisto1CameraInterface::Unproject(const CtvVect2<double>& p) const
{
    const CtvMatrix23 k = GetIntrinsics();
    // Inverts the full 2x2 part of K, skew included; a zero determinant gives non-finite
    // coordinates.
    const double det = k.k00 * k.k11 - k.k10 * k.k01;
    const double dx = (k.k11 * (p.x - k.k02) - k.k01 * (p.y - k.k12)) / det;
    const double dy = (k.k00 * (p.y - k.k12) - k.k10 * (p.x - k.k02)) / det;
    const CtvVect2<double> u = Undistort(CtvVect2<double>(dx, dy));
    return CtvVect3<double>(u.x, u.y, 1);
}

CtvVect2<double> CtvDisto1CameraInterface::Project(const CtvVect3<double>& v) const
{
    // Distortion applies to normalised coordinates, so it must precede K; v.z must not be zero.
    const CtvVect2<double> d = Distort(CtvVect2<double>(v.x / v.z, v.y / v.z));
    const CtvMatrix23 k = GetIntrinsics();
    return CtvVect2<double>(k.k00 * d.x + k.k01 * d.y + k.k02, k.k10 * d.x + k.k11 * d.y + k.k12);
}

CtvVect2<double> CtvDisto1CameraInterface::GetDistortionCenter() const
{
    return CtvVect2<double>(0, 0);
}

CtvMatrix33 CtvDisto1CameraInterface::GetCameraToWorldRotation() const
{
    return GetCameraToWorld().GetRotation();
}
