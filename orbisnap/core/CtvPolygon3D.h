// A polygon whose nodes are viewing directions in the panorama's world frame (they need not be unit
// vectors): the base of hot spots. It fills itself as a camera sees it.
#pragma once

#include "CtvContourT.h"

class CtvPolygon3D : public CtvContourT<CtvVect3<double>> {
public:
    CtvPolygon3D() : CtvContourT(kPolygon3D) {}
    ~CtvPolygon3D() override = default;

    // Projects every node through the camera, with its radial distortion, and fills the outline
    // with the value 1 (the polygon's own fill value does not take part). Nothing without a camera.
    // Directions behind the camera are not treated apart; one in the camera's image plane has no
    // pixel, and the image is then left untouched.
    void Rasterize(CtvImage* image, bool wrap, const CtvDisto1Camera* camera) const override;
    bool IsInside(const CtvVect3<double>& point) const override;  // false
    bool IsInside(double x, double y) const override;  // false
};
