// What stitchtool and bench/wizard print of an automatic stitch, in the same words: the result
// code of the mosaic kernel's automatic stitch with what it means, one line per image with the
// camera it was placed with, and why a stitch failed.
#pragma once

#include <string>
#include <vector>

#include "numeric/CtvMatrix33.h"
#include "stitch/CstStitchingComputationAuto.h"
#include "stitch/TurnAxis.h"

class CtvCameraParameters;
class CtvDatabase;

// What each result code means, a line each, for a usage text.
extern const char kStitchResultCodes[];
// What the angles of a placed image are measured from, for a usage text.
extern const char kPlacedShotAngles[];

// "result N (what it means)" on standard output.
void PrintStitchResult(int result);

// "shot NAME yaw Y pitch P roll R focal F k K rot r00 .. r22" on standard output: the heading,
// the elevation and the roll about the view of the camera in the frame `horizon` (degrees; the
// placed cameras' FindHorizonFrame), the focal length (pixels of the image), the distortion
// coefficient and the camera's rotation from that frame, row by row.
void PrintPlacedShot(const std::string& name, const CtvCameraParameters& camera, const CtvMatrix33& horizon);
// "shot NAME unplaced" on standard output, followed by ": REASON" when a reason is given.
void PrintUnplacedShot(const std::string& name, const std::string& reason = std::string());
// Why the automatic stitch left the image out, for a person: "a copy of NAME", "no image matched
// it", "a photograph of another place", "parted from its neighbour NAME" or "not reached: the
// chain stopped before NAME".
std::string DescribeLeftOutShot(CtvDatabase& database, const CstStitchingComputationAuto::LeftOutShot& leftOut);

// The file names of the images of the project's shots `ids`, in that order.
std::vector<std::string> ShotFileNames(CtvDatabase& database, const std::vector<int>& ids);
// Why a stitch of `imageCount` images that ended with result 2 made no panorama, for a person;
// `concerned` names the images the reason is about (the mosaic kernel's GetLastAutoStitchShots).
std::string DescribeStitchFailure(CstStitchingComputationAuto::Verdict verdict, int imageCount,
    const std::vector<std::string>& concerned);
