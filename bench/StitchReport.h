// What stitchtool and bench/wizard print of an automatic stitch, in the same words: the result
// code of the mosaic kernel's automatic stitch with what it means, one line per image with the
// camera it was placed with, and why a stitch failed.
#pragma once

#include <string>

#include "stitch/CstStitchingComputationAuto.h"

class CtvCameraParameters;

// What each result code means, a line each, for a usage text.
extern const char kStitchResultCodes[];

// "result N (what it means)" on standard output.
void PrintStitchResult(int result);

// "shot NAME yaw Y pitch P roll R focal F k K rot r00 .. r22" on standard output: the heading
// about the vertical axis, the elevation and the roll about the view of the camera-to-world
// rotation (degrees), the focal length (pixels of the image), the distortion coefficient and the
// world-to-camera rotation row by row.
void PrintPlacedShot(const std::string& name, const CtvCameraParameters& camera);
// "shot NAME unplaced" on standard output.
void PrintUnplacedShot(const std::string& name);

// Why a stitch of `imageCount` images that ended with result 2 made no panorama, for a person.
std::string DescribeStitchFailure(CstStitchingComputationAuto::Verdict verdict, int imageCount);
