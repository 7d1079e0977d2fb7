/*
 * Derives the centre and the world direction conversions from the pose, Unproject and Project,
 * which concrete cameras supply.
 */
#include "CtvPlanarCameraInterface.h"

CtvVect3<double> CtvPlanarCameraInterface::GetCenter() const
{
    return GetCameraToWorld().GetColumn(3);
}

CtvVect3<double> CtvPlanarCameraInterface::PixelToDirection(const CtvVect2<double>& p) const
{
    return GetCameraToWorld().GetRotation() * Unproject(p);
}

CtvVect2<double> CtvPlanarCameraInterface::DirectionToPixel(const CtvVect3<double>& v) const
{
    // The transpose replaces the inverse, which requires the pose's 3x3 part to be a pure
    // rotation.
    return Project(GetCameraToWorld().GetRotation().TransposeTimes(v));
}
