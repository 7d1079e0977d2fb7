// Whether and how much two shots overlap under their cameras, on the viewing sphere or through a
// homography, and the polygon operations under it. Polygons are arrays of points with a count, the
// last point joined to the first; image sizes are (width, height) in pixels.
#pragma once

#include "numeric/CtvMatrix33.h"
#include "core/CtvVect2.h"
#include "numeric/CtvVect3.h"

class CtvCameraParameters;

// Maps pixels of shot 1 to pixels of shot 2, for cameras sharing their centre; distortion ignored.
CtvMatrix33 HomographyBetweenCameras(const CtvCameraParameters& params1, const CtvCameraParameters& params2);

// The overlap of two shots measured on the viewing sphere, in square pixels of shot 1's focal
// length, at most shot 1's own area. With testOnly, answers whether the shots overlap and leaves
// area untouched; otherwise writes the area and answers area > 0.
bool ComputeSphericalOverlap(const CtvCameraParameters& params1, const CtvVect2<double>& size1,
    const CtvCameraParameters& params2, const CtvVect2<double>& size2, bool testOnly, double& area);

// The rectangle with opposite corners corner0 and corner1, carried by h into the image
// [0, width] x [0, height]: with testOnly, whether any of it survives the horizon (w < 0);
// otherwise writes the area of the part inside the image and answers area > 0.
bool ComputeHomographyOverlap(const CtvVect2<double>& size, const CtvVect2<double>& corner0,
    const CtvVect2<double>& corner1, const CtvMatrix33& h, bool testOnly, double& area);

// Moves by a whole turn the longitude (x) of every point that lies more than half a turn from the
// reference's, towards it.
void UnwrapLongitudes(const CtvVect2<double>& reference, CtvVect2<double>* points, int count);

// A homogeneous (x, y, w) as a point: (x + 0.5, y + 0.5)/|w|, or (±100000, ±100000) on the horizon.
CtvVect2<double> DehomogenizePoint(const CtvVect3<double>& h);

// The area of the polygon clipped edge by edge to [0, width] x [0, height].
double ClipPolygonToRectangleArea(double width, double height, const CtvVect2<double>* polygon, int count);

// Clips each edge of the polygon against the convex quad and writes the pieces' ends to out (room
// for 2·count points); returns how many were written. The area of the written points is the
// overlap; points may repeat.
int ClipPolygonByQuad(const CtvVect2<double> quad[4], const CtvVect2<double>* polygon, int count,
    CtvVect2<double>* out);

// |shoelace sum| / 2 over the closed polygon; 0 for no point.
double PolygonArea(const CtvVect2<double>* points, int count);

// Even-odd rule.
bool PointInPolygon(const CtvVect2<double>& p, const CtvVect2<double>* polygon, int count);
