// A corner of a gray image seen as the apex of a wedge: two grey-level edges leave the apex, and
// the model keeps their directions, the direction halfway between them (the bisector) and the
// opening between them. The automatic stitching compares these directions between shots.
//
// Fit estimates the edges from the grey levels along the border of a small square window (mode
// 0). Modes 1 to 3 refine the estimate: the apex that best separates the grey levels inside and
// outside the wedge on the pixel grid (1), a least-squares fit of a blurred wedge (2), or both (3).
//
// Angles are in the image's pixel frame (x the column, y the row): 0 points to increasing x, pi/2
// to increasing y. The wedge is swept from the first edge to the second by increasing angle: the
// first edge lies at bisector - opening / 2, the second at bisector + opening / 2.
#pragma once

#include <cstdint>

#include "image/CtvGrayT.h"

template <class P>
class CtvImageT;

class CstCornerModel {
public:
    using GrayImage = CtvImageT<CtvGrayT<unsigned char>>;

    // A score no split of the window reaches: the largest single-precision value.
    static constexpr double kNoScore = 3.4028234663852886e38;

    const GrayImage* image = nullptr;  // not owned
    uint8_t halfSize = 0;  // c: the window is 2c + 1 pixels a side
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // window bounds, inclusive
    double apexX = 0, apexY = 0;
    double firstEdgeX = 0, firstEdgeY = 0;  // where the first edge leaves the window
    double secondEdgeX = 0, secondEdgeY = 0;
    double bisectorX = 0, bisectorY = 0;  // 10 pixels from the apex along the bisector
    double firstLine[3] = {0, 0, 0};  // a x + b y + c = 0 through the apex and the first edge point
    double secondLine[3] = {0, 0, 0};
    double bisectorAngle = 0;  // radians, [0, 2 pi)
    double openingAngle = 0;  // radians, [0, pi]
    double score = -1;  // variance inside plus variance outside the wedge; -1 after the estimate alone
    double meanInside = 0, meanOutside = 0;
    double blur = 0;  // s of the blurred wedge
    uint8_t refused = 0;  // 1 when Fit refused its inputs
    int32_t imageWidth = 0, imageHeight = 0;

    // Fits the model at point (x, y) with a window of half-size c (1 to 127). Refuses, changing
    // nothing but the refused flag, an empty image, c outside 1..127, or a point whose window
    // would leave the image.
    void Fit(const GrayImage& image, double x, double y, uint8_t halfSize, int mode);

    // Bisector and opening from the apex and the edge points, exchanging the edge points when
    // needed so that the wedge is the side of opening pi or less.
    void AnglesFromEdgePoints();
    void ComputeEdgeLines();
    void ComputeBisectorPoint();

    // ---- Refinement ----

    // Split of the window's pixels (its first and last rows left out) by the wedge with apex (x, y)
    // and the model's edge points: the sum of both sides' variances and their means; kNoScore and
    // means of -1 when a side is empty.
    void ComputeRegionStatistics(double x, double y, double& outScore, double& outMeanInside,
        double& outMeanOutside) const;
    // The candidate becomes the apex when it lies in the window and scores strictly lower.
    bool TryApex(uint16_t x, uint16_t y);
    // Walks the apex over the pixel grid to neighbours that score lower, until none does.
    void RefineApexByLocalSearch();
    // Least-squares fit of the blurred wedge (apex, bisector, opening, blur, both grey levels).
    void RefineByLeastSquares();
    // Edge lines (unit normal form) and edge points from the apex, bisector and opening.
    void EdgePointsFromAngles();

private:
    void EstimateFromBorder();
};

// The minimiser's residual function for the model `model` points to: one residual per window
// pixel, column by column, of the blurred wedge with parameters p (apex x, apex y, bisector,
// opening, blur, inside level, outside level) against the image.
void CornerResiduals(void* model, int32_t m, int32_t n, const double* p, double* r);

// Coverage of a pixel by a wedge of half-opening tangent l blurred by K(u) = (s/4)(1 + s|u|)e^(-s|u|)
// in both directions, at h along the bisector from the apex and m >= 0 away from it: inside the
// wedge (h >= 0, l h >= m), beside it (h >= 0, l h < m) and behind the apex (h < 0). The
// right-angle forms hold where the general ones divide by zero (l = 1).
double WedgeInside(double h, double m, double l, double s);
double WedgeBeside(double h, double m, double l, double s);
double WedgeBehind(double h, double m, double l, double s);
double WedgeInsideRightAngle(double h, double m, double s);
double WedgeBesideRightAngle(double h, double m, double s);
double WedgeBehindRightAngle(double h, double m, double s);
