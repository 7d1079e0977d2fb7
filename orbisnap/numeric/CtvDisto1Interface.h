// Radial distortion with one coefficient k on normalised image coordinates, about a centre: an
// observed point d and its ideal point u satisfy u = d·(1 + k·|d|²).
#pragma once

#include "CtvCamWarpInterface.h"
#include "core/CtvVect2.h"

class CtvDisto1Interface : public CtvCamWarpInterface {
public:
    // Observed to ideal.
    virtual CtvVect2<double> Undistort(const CtvVect2<double>& d) const = 0;
    // Ideal to observed.
    virtual CtvVect2<double> Distort(const CtvVect2<double>& u) const = 0;
    virtual CtvVect2<double> GetDistortionCenter() const = 0;
    virtual double GetDistortionCoefficient() const = 0;

protected:
    ~CtvDisto1Interface() = default;
};
