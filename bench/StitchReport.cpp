/*
 * Puts the outcome of an automatic stitch into words, partly as lines on standard output and
 * partly as phrases returned to the caller. The printing functions write one line each, for the
 * result or for a single shot. The describing functions turn a reason or a verdict into a phrase,
 * naming the images by the file names that ShotFileNames looks up in the database. A phrase from
 * DescribeLeftOutShot can serve as the reason given to PrintUnplacedShot. Nothing is remembered
 * between calls, so the order of the printed lines is up to the caller.
 */
#include "StitchReport.h"

#include <cstdio>

#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/Paths.h"
#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvVect3.h"

namespace {

// Degrees in one radian, about 57.3.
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

// "a", "a and b", "a, b and c".
std::string ListOf(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "and", the ones before it with commas: of three names, the
        // second gets ", " and the third " and ". A single name stands alone, and no names give an
        // empty string, which DescribeStitchFailure tests for.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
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
    "  place, or a copy of an earlier image's pixels under another name) is left out and printed\n"
    "  as unplaced.\n";

const char kPlacedShotAngles[] =
    "The angles are about the horizon the images turn round: yaw is the heading from the first\n"
    "placed image, pitch the elevation above the plane across the axis the images turn about (a\n"
    "camera tilted up by 15 degrees shows pitch 15 on every image), roll the turn about the view;\n"
    "rot is the rotation from that frame (x right, y down, z ahead) to the camera.\n";

void PrintStitchResult(int result)
{
    std::printf("result %d (%s)\n", result, ResultMeaning(result));
}

void PrintPlacedShot(const std::string& name, const CtvCameraParameters& camera, const CtvMatrix33& horizon)
{
    // Takes the horizon's own rotation out of the camera's. A camera whose rotation equals the
    // horizon comes out as the identity, with yaw, pitch and roll all zero.
    const CtvMatrix33 r = camera.rotation * horizon.Transpose();
    CtvVect3<double> angles;
    // The angles are taken from the transpose, which for a rotation is its inverse and so leads
    // from the camera to the horizon's frame. The matrix printed below is r itself, the opposite
    // direction.
    r.Transpose().GetAngles(5, angles);  // Ry(yaw) Rx(pitch) Rz(roll)
    // Yaw is the angle about y and pitch the one about x, hence y before x in the arguments. The
    // angles are converted from radians, and the matrix follows row by row.
    std::printf("shot %s yaw %.6f pitch %.6f roll %.6f focal %.6f k %.9f rot %.9f %.9f %.9f %.9f %.9f %.9f %.9f "
                "%.9f %.9f\n",
        name.c_str(), angles.y * kDegree, angles.x * kDegree, angles.z * kDegree, camera.focal,
        camera.radialDistortion, r.m00, r.m01, r.m02, r.m10, r.m11, r.m12, r.m20, r.m21, r.m22);
}

void PrintUnplacedShot(const std::string& name, const std::string& reason)
{
    // An empty reason drops the colon too, so the line doesn't end in a dangling one.
    if (reason.empty())
        std::printf("shot %s unplaced\n", name.c_str());
    else
        std::printf("shot %s unplaced: %s\n", name.c_str(), reason.c_str());
}

std::string DescribeLeftOutShot(CtvDatabase& database, const CstStitchingComputationAuto::LeftOutShot& leftOut)
{
    using Reason = CstStitchingComputationAuto::LeftOutShot::Reason;
    // A lookup of one id gives one name, or none if the database doesn't hold that shot; the
    // phrases below then speak of "another image".
    const std::vector<std::string> other = ShotFileNames(database, {leftOut.other});
    const std::string otherName = other.empty() ? std::string("another image") : other.front();
    switch (leftOut.reason) {
    case Reason::kCopy: return "a copy of " + otherName;
    case Reason::kNoMatch: return "no image matched it";
    case Reason::kStray: return "a photograph of another place";
    case Reason::kParted: return "parted from its neighbour " + otherName;
    case Reason::kNotReached: return "not reached: the chain stopped before " + otherName;
    }
    // Reached only by a value outside the cases above. PrintUnplacedShot prints the empty string
    // as a shot without a reason.
    return std::string();
}

// Keeps the order of the ids but skips those the database doesn't know. The result can therefore
// be shorter than the input, and a position in it need not match the same position in ids.
std::vector<std::string> ShotFileNames(CtvDatabase& database, const std::vector<int>& ids)
{
    std::vector<std::string> names;
    for (const int id : ids)
        if (const CtvShot* shot = database.FindShot(id))
            names.push_back(GetFileName(shot->GetImageFile()).ToStdString());
    return names;
}

std::string DescribeStitchFailure(CstStitchingComputationAuto::Verdict verdict, int imageCount,
    const std::vector<std::string>& concerned)
{
    // The number of images is looked at before the verdict: with none or one, that is the
    // explanation, whatever verdict came with it.
    if (imageCount == 0)
        return "no image";
    if (imageCount == 1)
        return "one image alone: a panorama needs two or more that overlap";
    using Verdict = CstStitchingComputationAuto::Verdict;
    const std::string names = ListOf(concerned);
    switch (verdict) {
    // A trusted verdict explains no failure, so it falls through to the general phrase at the end.
    case Verdict::kTrusted: break;
    case Verdict::kImplausibleLens: return "the focal length found is no lens's";
    case Verdict::kStackedShots:
        // The parentheses are needed because + binds tighter than ?:, and without them the rest of
        // the sentence would join only the second choice. With a.jpg and b.jpg the phrase begins
        // "a.jpg and b.jpg came out on one rotation"; with no names it begins "two images".
        return (names.empty() ? "two images" : names) + " came out on one rotation (one view photographed twice?)";
    case Verdict::kLinkDisagrees:
        return "the matches of " + (names.empty() ? "a pair" : names) + " disagree with their cameras";
    case Verdict::kUnmatchedShots:
        return (names.empty() ? "some images" : names) + " hold to the others only where no image matched";
    case Verdict::kOpenLoop:
        // Here missing names shorten the sentence instead of being replaced by a general word: the
        // part starting with "between" is left off.
        return "the images go round a full turn, but they do not close it"
            + (names.empty() ? std::string() : " between " + names);
    case Verdict::kNothingMatched: return "no two of the images matched";
    case Verdict::kCopiesOfOnePicture:
        return (names.empty() ? "the images" : names)
            + " are the same picture: one picture alone makes no panorama";
    }
    return "no more precise reason";
}
