// A central camera with an image plane: pixels to camera rays and back, and its pose in the world.
#pragma once

#include "CtvCentralCameraInterface.h"
#include "CtvMatrix34.h"
#include "core/CtvVect2.h"
#include "CtvVect3.h"

class CtvPlanarCameraInterface : public CtvCentralCameraInterface {
public:
    // The optical centre in world coordinates: the last column of GetCameraToWorld.
    virtual CtvVect3<double> GetCenter() const;
    // The world direction (not normalised) seen at pixel p.
    virtual CtvVect3<double> PixelToDirection(const CtvVect2<double>& p) const;
    // The pixel at which the world direction v is seen.
    virtual CtvVect2<double> DirectionToPixel(const CtvVect3<double>& v) const;
    virtual CtvMatrix34 GetCameraToWorld() const = 0;
    // Pixel to camera coordinates with z = 1.
    virtual CtvVect3<double> Unproject(const CtvVect2<double>& p) const = 0;
    // Camera coordinates to pixel; the sign of z is not tested and z = 0 gives infinite pixels.
    virtual CtvVect2<double> Project(const CtvVect3<double>& v) const = 0;

protected:
    ~CtvPlanarCameraInterface() = default;
};
