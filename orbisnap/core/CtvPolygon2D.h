// A polygon in the pixel coordinates of an image: the outlines of shot masks and of hot spots on
// cube faces. It fills itself with an even-odd scan-line fill and answers whether a point lies in it.
#pragma once

#include <memory>

#include "CtvContourT.h"
#include "CtvVect2.h"

class CtvRect;

class CtvPolygon2D : public CtvContourT<CtvVect2<double>> {
public:
    CtvPolygon2D() : CtvContourT(kPolygon2D) {}
    ~CtvPolygon2D() override = default;

    // The camera is not used. A node that is not a finite number leaves the image untouched.
    void Rasterize(CtvImage* image, bool wrap, const CtvDisto1Camera* camera) const override;
    bool IsInside(const CtvVect3<double>& point) const override;  // false
    // Points on the right and bottom edges of the bounding box count as inside.
    bool IsInside(double x, double y) const override;

    // The least and greatest truncated x and y of the nodes. A truncated coordinate of -1 marks a
    // bound not yet set, so it never counts as a bound, and neither do nodes that are not finite
    // numbers; null when a bound has no other value (no nodes, or only such coordinates).
    std::unique_ptr<CtvRect> GetBoundingBox() const;
};
