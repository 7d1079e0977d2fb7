/*
 * Converts between pixels and camera coordinates with the intrinsic matrix alone: Unproject
 * multiplies by an inverse, Project divides by depth first.
 */
#include "CtvLinearCameraInterface.h"

CtvVect3<double> CtvLinearCameraInterface::Unproject(const CtvVect2<double>& p) const
{
    CtvMatrix33 k3;  // row 2 stays (0, 0, 1)
    GetIntrinsics().CopyToTopRows(k3);
    return k3.Inverse() * CtvVect3<double>(p.x, p.y, 1);
}

CtvVect2<double> CtvLinearCameraInterface::Project(const CtvVect3<double>& v) const
{
    const CtvMatrix23 k = GetIntrinsics();
    // A zero v.z gives non-finite pixels.
    const double inverseZ = 1 / v.z;
    const double u = v.x * inverseZ, w = v.y * inverseZ;
    return CtvVect2<double>(k.k00 * u + k.k01 * w + k.k02, k.k10 * u + k.k11 * w + k.k12);
}
