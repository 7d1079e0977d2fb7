// A closed polygon kept by the project database (element tag 7): two-dimensional polygons drawn on
// a shot's image make up its mask; three-dimensional ones, polygons of viewing directions, are the
// hot spots of a published panorama.
#pragma once

#include "CtvElementNamed.h"
#include "numeric/CtvVect3.h"

class CtvDisto1Camera;
class CtvImage;

class CtvContour : public CtvElementNamed {
public:
    enum : int {
        kPolygon2D = 0,
        kPolygon3D = 1,  // hot spots included
    };

    ~CtvContour() override = default;

    // Fills the contour into an 8- or 16-bit gray image with its fill value; any other image, or
    // null, is left untouched. With wrap, spans that leave the right border go on at the left
    // one. A three-dimensional contour is seen through the camera (nothing without one).
    virtual void Rasterize(CtvImage* image, bool wrap, const CtvDisto1Camera* camera) const = 0;
    virtual bool IsInside(const CtvVect3<double>& point) const = 0;
    virtual bool IsInside(double x, double y) const = 0;
    // The kind the project file records with each contour.
    virtual int GetType() const { return type; }

protected:
    explicit CtvContour(int kind) : type(kind) {}
    CtvContour(const CtvContour&) = default;
    CtvContour& operator=(const CtvContour&) = default;

    int type;
};
