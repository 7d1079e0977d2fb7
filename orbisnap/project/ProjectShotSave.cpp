// The SHOT of one shot: its image geometry and placement, its camera for frame 0, and its image
// plane with the image file, the mask contours and markers of each frame or cube face and the
// exposure tables.
#include <algorithm>

#include "core/CtvDatabase.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "CtvmlCameraFrame.h"
#include "CtvmlContourMask.h"
#include "CtvmlEqualizationFunction.h"
#include "CtvmlImageFrame.h"
#include "CtvmlImagePlane.h"
#include "CtvmlLookupTable.h"
#include "CtvmlMarker.h"
#include "CtvmlPairEqualizationFunc.h"
#include "CtvmlProject.h"
#include "CtvmlRotation.h"
#include "CtvmlShot.h"
#include "CtvmlText.h"
#include "CtvmlVertex.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "detail/ProjectCameraRules.h"
#include "detail/ProjectSave.h"

namespace project_save {

namespace {

// Markers of the two sets a shot has: set 0 with its frame levels, set 4 by cube face.
constexpr int kLevelMarkers = 0;
// The second argument of the marker query picks the cube face for this set, counted from 0; a shot
// that is no cube keeps its set 4 markers under face key 0.
constexpr int kFaceMarkers = 4;

// Orientations outside 1 to 3, 0 among them, are written as no rotation, so an unknown value never
// stops the save.
int OrientationCode(int orientation)
{
    switch (orientation) {
    case 1: return CtvmlShot::kOrientation90Clockwise;
    case 2: return CtvmlShot::kOrientation90CounterClockwise;
    case 3: return CtvmlShot::kOrientation180;
    default: return CtvmlShot::kOrientationNone;
    }
}

// Kind 0 is written as a plane, exactly as kPlane is. A kind the switch does not know gives code 0
// instead of failing the save.
int PlaneKindCode(int kind)
{
    switch (kind) {
    case 0:
    case CtvShot::kPlane: return CtvmlImagePlane::kKindPlane;
    case CtvShot::kCube: return CtvmlImagePlane::kKindCube;
    case CtvShot::kSphere: return CtvmlImagePlane::kKindSphere;
    case CtvShot::kCylinder: return CtvmlImagePlane::kKindCylinder;
    default: return 0;
    }
}

int InterlaceCode(int fieldMode)
{
    switch (fieldMode) {
    case 1: return CtvmlImagePlane::kInterlaceEven;
    case 2: return CtvmlImagePlane::kInterlaceOdd;
    default: return CtvmlImagePlane::kInterlaceNone;
    }
}

// Face numbers 0 (a plane) and 1 to 6 (the cube faces in marker order front, left, back, right,
// up, down) as written in "f".
int FaceCode(int face)
{
    // Indexed directly by the face number, so the order of the entries is the marker order and
    // must stay in step with it: face 2 gives kFaceLeft, face 6 gives kFaceDown.
    static constexpr int kCodes[] = {
        CtvmlImageFrame::kFaceNone, CtvmlImageFrame::kFaceFront, CtvmlImageFrame::kFaceLeft, CtvmlImageFrame::kFaceBack,
        CtvmlImageFrame::kFaceRight, CtvmlImageFrame::kFaceUp, CtvmlImageFrame::kFaceDown,
    };
    return face >= 0 && face <= 6 ? kCodes[face] : CtvmlImageFrame::kFaceNone;
}

// Asks for the parameters first, so a camera without frame 0 returns false before any camera frame
// is added. Lengths in pixels are made independent of the image size: the focal length becomes a
// field of view over the width, and the principal point a fraction of width and height, so x = 320
// in an image 640 wide is written as 0.5.
bool SaveFrameZeroCamera(const CtvShot& shot, CtvmlShot& element)
{
    CtvCameraParameters camera;
    if (!shot.GetCamera().GetParameters(camera, 0))
        return false;
    const double width = shot.GetWidth();
    CtvmlCameraFrame* frame = element.AddCameraFrame();
    frame->SetFovX(project_camera::FovFromFocal(width, camera.focal));
    frame->SetPixelRatio(camera.pixelRatio);
    frame->SetRadialDistortion(camera.radialDistortion);
    frame->SetFlag(camera.flag);
    frame->SetPrincipalPointX(camera.principalPoint.x / width);
    frame->SetPrincipalPointY(camera.principalPoint.y / shot.GetHeight());
    project_camera::WriteCentre(camera.centre, *frame);
    project_camera::WriteRotation(camera.rotation, *frame->AddRotation());
    return true;
}

// Flattens the two-level map of frame number and contour id into one run of elements under the
// given image frame, in the map's own order. Only the name and the nodes of a contour are written.
void SaveMaskContours(CtvMaskContour& mask, CtvmlImageFrame& frame)
{
    for (const auto& [frameNumber, contours] : mask.GetContourData()) {
        for (const auto& [id, contour] : contours) {
            const auto* polygon = dynamic_cast<const CtvPolygon2D*>(contour);
            // The cast also gives null for a null entry, so missing contours and contours of
            // another shape are both passed over without failing the save.
            if (!polygon)
                continue;
            CtvmlContourMask* element = frame.AddContourMask();
            element->SetType(CtvmlContourMask::kType2D);
            element->SetName(ToTvmlText(polygon->GetName()));
            // Vertices keep the order of the nodes, since that order is what defines the polygon's
            // outline.
            for (int i = 0; i < polygon->GetNodeCount(); ++i) {
                CtvmlVertex* vertex = element->AddVertex();
                vertex->SetX(polygon->GetNode(i).position.x);
                vertex->SetY(polygon->GetNode(i).position.y);
            }
        }
    }
}

// A range of marker numbers with both ends included. Without the present flag the default 0 to 0
// would hold the number 0, so a range that was not found must hold nothing.
struct NumberRange {
    bool present = false;
    int first = 0;
    int last = 0;

    bool Holds(int number) const { return present && number >= first && number <= last; }
};

// The IFRM of one marker set and face (0 for a plane, 1 to 6 for a cube face): the mask
// contours (set 0 only) and the markers. False when the mask is not made of contours.
bool SaveImageFrame(CtvDatabase& database, const CtvShot& shot, CtvmlImagePlane& plane, int markerSet, int face)
{
    // Made only once there is something to put in it: a shot with neither mask nor markers gets no
    // image frame at all.
    CtvmlImageFrame* frame = nullptr;
    if (markerSet == kLevelMarkers && shot.GetMask() && shot.HasMask()) {
        auto* mask = dynamic_cast<CtvMaskContour*>(shot.GetMask());
        // Tested before the frame is added, so a mask of another class leaves the plane without a
        // half-made image frame.
        if (!mask)
            return false;
        frame = plane.AddImageFrame();
        SaveMaskContours(*mask, *frame);
    }

    CtvMarkerDatabase& markers = database.GetMarkerDatabase();
    // The query counts cube faces from 0, so faces 1 to 6 become keys 0 to 5. The clamp keeps face
    // 0, a plane, at key 0 instead of -1.
    auto marker = markers.QueryNumbers(markerSet, std::max(face - 1, 0), shot.GetId(), 0);
    // No markers is a success. A frame made for the mask above then stays with its contours, and
    // neither face nor level is set on it.
    if (!marker.Matches())
        return true;
    if (!frame)
        frame = plane.AddImageFrame();
    frame->SetFace(FaceCode(face));
    // The level is the last index, not the count: a shot with 3 levels writes level 2. Set 4
    // markers carry a face but no level.
    if (markerSet == kLevelMarkers)
        frame->SetLevel(shot.GetLevelCount() - 1);

    // Both ranges belong to the whole shot and are fetched once for all its markers. The second is
    // tested first, so a number in both counts as second range; a number only in the first gets no
    // explicit kind.
    NumberRange first;
    NumberRange second;
    first.present = markers.GetNumberRange(shot.GetId(), first.first, first.last);
    second.present = markers.GetNumberRange2(shot.GetId(), second.first, second.last);
    for (; marker.Matches(); marker.Next()) {
        // The ranges are compared with the whole number, while the id written keeps only its
        // sequence bits. Masking before the comparison could move a marker into or out of a range.
        const int number = marker.GetKey(3);
        const CtvMarker item = marker.GetItem();
        CtvmlMarker* element = frame->AddMarker();
        element->SetId(number & kElementSequenceMask);
        element->SetX(item.x);
        element->SetY(item.y);
        element->SetCs(item.score);
        element->SetRe(item.residual);
        if (second.Holds(number))
            element->SetKind(CtvmlMarker::kKindSecondRange);
        else if (!first.Holds(number))
            element->SetKind(CtvmlMarker::kKindOutsideRanges);
    }
    return true;
}

// Adds the equalization element with the shot's gain even when every table is skipped, so the gain
// is kept without any pair.
void SaveExposureTables(const CtvShot& shot, const CtvIntTableMap& tables, CtvmlImagePlane& plane)
{
    CtvmlEqualizationFunction* equalization = plane.AddEqualizationFunction();
    equalization->SetGain(shot.GetScale());
    for (const auto& [otherShot, table] : tables) {
        if (!table || table->segmentLength < 0)
            continue;  // no comparison was made
        CtvmlPairEqualizationFunc* pair = equalization->AddPairEqualizationFunc();
        // The other shot's id is written whole, while the SHOT element's own id is masked to its
        // sequence bits.
        pair->SetShotId(static_cast<uint32_t>(otherShot));
        pair->SetLength(table->segmentLength);
        pair->SetWidth(static_cast<uint32_t>(table->imageWidth));
        pair->SetHeight(static_cast<uint32_t>(table->imageHeight));
        pair->SetX(table->startX);
        pair->SetY(table->startY);
        pair->SetDx(table->directionX);
        pair->SetDy(table->directionY);
        CtvmlLookupTable* levels = pair->AddLookupTable();
        levels->SetChannel(CtvmlLookupTable::kChannelLuminance);
        // Each entry is stored as one byte, so the cast keeps the low eight bits, 0 to 255.
        for (unsigned i = 0; i < table->count; ++i)
            levels->AddValue(static_cast<uint8_t>(table->values[i]));
    }
}

}  // namespace

// Appends the element to the root first and fills it step by step, so a null result leaves a
// partly filled SHOT behind in the root.
CtvmlShot* SaveShot(CtvDatabase& database, const CtvShot& shot, CtvmlProject& root, int flags, const CtvString& path)
{
    CtvmlShot* element = root.AddShot();
    element->SetId(shot.GetId() & kElementSequenceMask);
    element->SetName(ToTvmlText(shot.GetName()));
    element->SetCameraInfoId(shot.GetCamera().GetCameraDeviceId() & kElementSequenceMask);
    element->SetWidth(shot.GetWidth());
    element->SetHeight(shot.GetHeight());
    element->SetOrientation(OrientationCode(shot.GetOrientation()));
    element->SetTf(shot.GetPlacementMode());
    element->SetZ(shot.GetPlacement());
    double row = 0;
    double column = 0;
    shot.GetOffset(row, column);
    element->SetRow(row);
    element->SetColumn(column);
    if (!SaveFrameZeroCamera(shot, *element))
        return nullptr;

    CtvmlImagePlane* plane = element->AddImagePlane();
    plane->SetKind(PlaneKindCode(shot.GetKind()));
    plane->SetImage(ToTvmlText(MakeRelativePath(shot.GetImageFile(), path)));
    plane->SetInterlace(InterlaceCode(shot.GetFieldMode()));
    if (flags & kSaveImageFrames) {
        // Runs first because this is the one call that writes the mask contours and can fail
        // because of them.
        if (!SaveImageFrame(database, shot, *plane, kLevelMarkers, 0))
            return nullptr;
        if (plane->GetKind() == CtvmlImagePlane::kKindCube) {
            // The result needs no check here: only set 0 looks at the mask, and with any other set
            // SaveImageFrame returns true.
            for (int face = 1; face <= CtvShot::kCubeFaceCount; ++face)
                SaveImageFrame(database, shot, *plane, kFaceMarkers, face);
        } else {
            SaveImageFrame(database, shot, *plane, kFaceMarkers, 0);
        }
    }
    // Does not depend on the flags: a shot that has exposure tables writes them even when the
    // image frames are left out.
    if (const CtvIntTableMap* tables = shot.GetOwnedObject())
        SaveExposureTables(shot, *tables, *plane);
    return element;
}

}  // namespace project_save
