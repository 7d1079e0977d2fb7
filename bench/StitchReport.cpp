#include "StitchReport.h"

#include <cstdio>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvVect3.h"

namespace {

constexpr double kDegree = 180 / 3.14159265358979323846;

const char* ResultMeaning(int result)
{
    switch (result) {
    case 1: return "cancelled";
    case 2: return "failed";
    case CstStitchingComputationAuto::kLoopClosed: return "placed, closing a full turn";
    case CstStitchingComputationAuto::kNotClosed: return "placed, no full turn closed";
    default: return "unknown";
    }
}

}  // namespace

const char kStitchResultCodes[] =
    "result codes (the \"result N\" line: the automatic stitch's own):\n"
    "  8  the images were placed and close a full turn\n"
    "  9  the images were placed; they close no full turn (a partial panorama, or a full turn\n"
    "     that was not closed)\n"
    "  2  the stitch failed and made no panorama; the reason follows on standard error\n"
    "  1  the stitch was cancelled\n"
    "  With 8 and 9, an image that could not be placed with the others (a photograph of another\n"
    "  place) is left out and printed as unplaced.\n";

void PrintStitchResult(int result)
{
    std::printf("result %d (%s)\n", result, ResultMeaning(result));
}

void PrintPlacedShot(const std::string& name, const CtvCameraParameters& camera)
{
    const CtvMatrix33& r = camera.rotation;
    CtvVect3<double> angles;
    r.Transpose().GetAngles(5, angles);  // Ry(yaw) Rx(pitch) Rz(roll)
    std::printf("shot %s yaw %.6f pitch %.6f roll %.6f focal %.6f k %.9f rot %.9f %.9f %.9f %.9f %.9f %.9f %.9f "
                "%.9f %.9f\n",
        name.c_str(), angles.y * kDegree, angles.x * kDegree, angles.z * kDegree, camera.focal,
        camera.radialDistortion, r.m00, r.m01, r.m02, r.m10, r.m11, r.m12, r.m20, r.m21, r.m22);
}

void PrintUnplacedShot(const std::string& name)
{
    std::printf("shot %s unplaced\n", name.c_str());
}

std::string DescribeStitchFailure(CstStitchingComputationAuto::Verdict verdict, int imageCount)
{
    if (imageCount == 0)
        return "no image";
    if (imageCount == 1)
        return "one image alone: a panorama needs two or more that overlap";
    using Verdict = CstStitchingComputationAuto::Verdict;
    switch (verdict) {
    case Verdict::kTrusted: break;
    case Verdict::kImplausibleLens: return "the focal length found is no lens's";
    case Verdict::kStackedShots: return "two shots came out on one rotation (the same picture twice?)";
    case Verdict::kLinkDisagrees: return "a pair's own matches disagree with the cameras";
    case Verdict::kUnmatchedShots: return "some shots hold to the others only where no image matched";
    case Verdict::kOpenLoop: return "the shots go round a full turn, but the images do not close it";
    case Verdict::kNothingMatched: return "no two of the images matched";
    }
    return "no more precise reason";
}
