// A linear camera with one-coefficient radial distortion centred on its principal point.
#pragma once

#include "CtvDisto1Interface.h"
#include "CtvLinearCameraInterface.h"

class CtvDisto1CameraInterface : public CtvLinearCameraInterface, public CtvDisto1Interface {
public:
    // The observed normalised point under pixel p, undistorted, with z = 1.
    CtvVect3<double> Unproject(const CtvVect2<double>& p) const override;
    // K·(Distort(x/z, y/z), 1).
    CtvVect2<double> Project(const CtvVect3<double>& v) const override;
    // Normalised coordinates are measured from the principal point: the centre is (0, 0).
    CtvVect2<double> GetDistortionCenter() const override;
    CtvMatrix33 GetCameraToWorldRotation() const;

protected:
    ~CtvDisto1CameraInterface() = default;
};
