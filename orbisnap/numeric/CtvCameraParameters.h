// The stored form of a shot's camera: what the project database, the mosaic and the project file
// keep. GetDisto1Camera turns it into the working camera.
#pragma once

#include "CtvMatrix33.h"
#include "core/CtvVect2.h"
#include "CtvVect3.h"

class CtvDisto1Camera;

class CtvCameraParameters {
public:
    double focal;  // pixels
    double radialDistortion;  // k
    double pixelRatio;  // vertical over horizontal focal length
    CtvMatrix33 rotation;  // world to camera
    CtvVect3<double> centre;  // optical centre, world coordinates
    CtvVect2<double> principalPoint;  // pixels
    bool flag;  // carried with the parameters; no camera operation reads it

    CtvCameraParameters();
    CtvCameraParameters(double ppx, double ppy, double focal, double k, CtvMatrix33 rotation);
    CtvCameraParameters(const CtvCameraParameters&) = default;
    CtvCameraParameters& operator=(const CtvCameraParameters&) = default;
    virtual ~CtvCameraParameters() = default;

    // Every field equal, the doubles compared exactly.
    bool operator==(const CtvCameraParameters& other) const;

    // Frame [R, −R·c], K = [f 0 ppx; 0 a·f ppy] and k.
    CtvDisto1Camera GetDisto1Camera() const;
};
