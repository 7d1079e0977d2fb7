// Removing the wide-angle lens distortion from an image.
//
// The lens model: a lens image whose radius grows with the sine of the angle to the optical axis,
// corrected into a rectilinear image whose radius grows with the tangent of that angle. The
// coefficient theta (radians) is the angle at the half-diagonal, where both normalised radii are 1;
// below kSmallestLensAngle there is no correction. Radii are normalised: origin at (W / 2, H / 2),
// unit the half-diagonal sqrt(W^2 + H^2) / 2, so a corner of a W x H image has radius 1.
#pragma once

class CtvImage;

constexpr double kSmallestLensAngle = 0.0001;

// The normalised radius in the rectilinear image of a point at radius r of the lens image,
// tan(asin(r sin theta)) / tan(theta), and back. r itself for a theta below kSmallestLensAngle.
double LensToRectilinearRadius(double r, double theta);
double RectilinearToLensRadius(double r, double theta);

// The correction's shrink at the middles of the edges of a W x H image: the scale under which the
// tighter pair of edge middles maps onto the source's edge middles. At most 1, since the correction
// pulls every point but the corners towards the centre.
double LensFitScale(int width, int height, double theta);

// Fills the whole destination with the source resampled so that the distortion of `coefficient`
// is removed (both 8-bit gray or both 8-bit RGB; the destination's size is the output size). With
// `fit` the correction is scaled so that the middles of the tighter pair of destination edges
// sample the middles of the source's edges. The model is evaluated for one quarter of the
// destination and mirrored about the centre. False, writing nothing, when either image is empty or
// the pixel types are not one of those pairs.
bool CtvImageAnalyzeRadial(const CtvImage& source, double coefficient, CtvImage& destination, bool fit);
