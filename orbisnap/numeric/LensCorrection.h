// The wide-angle lens model of image/RadialCorrection.h on points: a lens image whose radius grows
// with the sine of the angle to the optical axis, corrected into a rectilinear image whose radius
// grows with the tangent of that angle. theta (radians) is the angle at the half-diagonal, where
// both normalised radii are 1; below kSmallestLensAngle there is no correction. Also a polynomial
// radial model of the same family, and the calibration of either from lines that should be
// straight. Images are corrected by CtvImageAnalyzeRadial.
//
// Normalised coordinates of a W x H image: origin at (W / 2, H / 2), unit the half-diagonal
// R = sqrt(W^2 + H^2) / 2, so a corner has radius 1.
#pragma once

#include <vector>

#include "image/CtvColor.h"
#include "image/CtvGrayT.h"
#include "image/RadialCorrection.h"
#include "stitch/CtvPointMap.h"
#include "CtvRadialPoint.h"

template <class P>
class CtvImageT;

// r' = k1 r + k2 r^3 + k3 r^5 + k4 r^7.
struct PolynomialLensCoefficients {
    double k1, k2, k3, k4;
};

// Lists of points in normalised coordinates, each built with its powers.
using CtvRadialPolyline = std::vector<CtvRadialPoint>;
using CtvRadialPolylines = std::vector<CtvRadialPolyline>;

// Lens radius r to rectilinear radius tan(asin(r sin theta)) / tan(theta), and back. A copy of the
// point when theta is below kSmallestLensAngle, and for the centre. The results carry no powers.
CtvRadialPoint LensToRectilinear(const CtvRadialPoint& point, double theta);
CtvRadialPoint RectilinearToLens(const CtvRadialPoint& point, double theta);
CtvRadialPoint PolynomialRadialMap(const CtvRadialPoint& point, const PolynomialLensCoefficients& k);

// Pixels of a W x H image to normalised coordinates and back, with powers.
CtvRadialPoint NormalizeToHalfDiagonal(const CtvRadialPoint& point, int width, int height);
CtvRadialPoint DenormalizeFromHalfDiagonal(const CtvRadialPoint& point, int width, int height);

// Positions of a W x H lens image to those of the corrected W' x H' image, and back. Points that
// land outside the target image are dropped; the others are stored under their ids. Each image is
// normalised by its own half-diagonal, which agrees with the image correction for images of one
// aspect ratio.
void CorrectLensPoints(const CtvPointMap& in, CtvPointMap& out, int width, int height, int correctedWidth,
    int correctedHeight, double theta, bool fit);
void UncorrectLensPoints(const CtvPointMap& in, CtvPointMap& out, int width, int height, int correctedWidth,
    int correctedHeight, double theta, bool fit);

// lo when v < lo or v is not a number, else the smaller of v and hi.
double ClampValue(double v, double lo, double hi);

// Forward warp of an RGB image through the polynomial model: every source pixel is split into
// 3 x 3 sub-samples, each mapped and written, rounded to the nearest destination pixel; later
// sub-samples overwrite earlier ones.
void WarpColorPolynomial(const CtvImageT<CtvColor>& source, const PolynomialLensCoefficients& k,
    CtvImageT<CtvColor>& destination, bool fit);

// Twice the area of the triangle abc.
double Collinearity(const CtvRadialPoint& a, const CtvRadialPoint& b, const CtvRadialPoint& c);
// The mean collinearity of every triple of points in list order; 0 for fewer than three points.
double MeanCollinearity(const CtvRadialPolyline& polyline);
double TotalCollinearity(const CtvRadialPolylines& polylines);
// Appends one mapped polyline to `out` per input polyline.
void MapPolylinesLensAngle(const CtvRadialPolylines& polylines, double theta, CtvRadialPolylines& out);
void MapPolylinesPolynomial(const CtvRadialPolylines& polylines, const PolynomialLensCoefficients& k,
    CtvRadialPolylines& out);

// The angle, on a grid of 0.01 up to 1.45, under which the polylines of a W x H image come out
// straightest (collinearity weighed by the fit scale); the first on ties.
double CalibrateLensAngleFromLines(const CtvRadialPolylines& polylines, int width, int height);
// The polynomial with k1 + k2 + k3 + k4 = 1 (k1 from 0.1 to 1.0, the others from -0.5 to 0.5, in
// steps of 0.01) under which the polylines come out straightest; all 0 when none qualifies.
PolynomialLensCoefficients CalibratePolynomialFromLines(const CtvRadialPolylines& polylines);
// 0.01 times the sum of squared differences of the two radial maps at r = 0, 0.01, .. below 1.
double PolynomialLensDistance(const PolynomialLensCoefficients& a, const PolynomialLensCoefficients& b);
// A polynomial with k1 + k2 + k3 + k4 = 1, within 0.00001 of k and with a smaller r^7 term: the
// last such one of a grid of steps 0.01, else k itself.
void SimplifyPolynomialLens(const PolynomialLensCoefficients& k, PolynomialLensCoefficients& out);
