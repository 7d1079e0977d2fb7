// A planar camera whose pixels follow from camera coordinates by an intrinsic matrix K alone.
#pragma once

#include "CtvMatrix23.h"
#include "CtvPlanarCameraInterface.h"

class CtvLinearCameraInterface : public CtvPlanarCameraInterface {
public:
    CtvMatrix34 GetCameraToWorld() const override = 0;
    // K3⁻¹·(px, py, 1), K3 being K with the row (0, 0, 1) added.
    CtvVect3<double> Unproject(const CtvVect2<double>& p) const override;
    // K·(x/z, y/z, 1).
    CtvVect2<double> Project(const CtvVect3<double>& v) const override;
    virtual CtvMatrix23 GetIntrinsics() const = 0;

protected:
    ~CtvLinearCameraInterface() = default;
};
