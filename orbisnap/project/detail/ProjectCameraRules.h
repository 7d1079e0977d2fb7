// The conversions between the cameras of shots and stitches and their CFRM elements, shared by the
// project writer and reader. Used inside this folder only.
#pragma once

#include "numeric/CtvMatrix33.h"
#include "numeric/CtvVect3.h"

class CtvmlCameraFrame;
class CtvmlRotation;

namespace project_camera {

// A camera rotation M is stored as the angles (degrees, negated) that rebuild the transpose of
// Mᵀ·diag(1, -1, -1) through CtvMatrix33::SetFromAnglesXYZ; a camera that looks down its own -z
// with y up, diag(1, -1, -1), has the angles 0, 0, 0.
void WriteRotation(const CtvMatrix33& rotation, CtvmlRotation& angles);
// The inverse. A frame without R holds the angles 0, 0, 0: the writer leaves an R of zeros out.
CtvMatrix33 ReadRotation(const CtvmlRotation* angles);

// The optical centre as the frame's T; reading leaves `centre` as it is when the frame has none.
void WriteCentre(const CtvVect3<double>& centre, CtvmlCameraFrame& frame);
void ReadCentre(const CtvmlCameraFrame& frame, CtvVect3<double>& centre);

// The horizontal field of view, in degrees, of an image `width` pixels wide at a focal length of
// `focal` pixels.
double FovFromFocal(double width, double focal);
// The focal length in pixels for a field of view in degrees. Only a field of view strictly between
// 0 and 180 has a finite, positive focal length: false, with `focal` untouched, for any other.
bool FocalFromFov(double width, double fovDegrees, double& focal);

}  // namespace project_camera
