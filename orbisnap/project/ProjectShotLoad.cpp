// One SHOT read into the database: the inverse of the shot's save.
#include <algorithm>
#include <memory>
#include <optional>

#include "core/CtvDatabase.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "kernel/CtvShotLoadedHandler.h"
#include "kernel/CtvCreateShotHandler.h"
#include "CtvmlCameraFrame.h"
#include "CtvmlContourMask.h"
#include "CtvmlEqualizationFunction.h"
#include "CtvmlImageFrame.h"
#include "CtvmlImagePlane.h"
#include "CtvmlLookupTable.h"
#include "CtvmlMarker.h"
#include "CtvmlPairEqualizationFunc.h"
#include "CtvmlProject.h"
#include "CtvmlShot.h"
#include "CtvmlText.h"
#include "CtvmlVertex.h"
#include "core/ElementIds.h"
#include "detail/ProjectCameraRules.h"
#include "detail/ProjectLoad.h"

namespace project_load {

namespace {

// The two marker sets LoadMarkers chooses between: the first for frames above level 0, the second
// for frames at level 0.
constexpr int kLevelMarkers = 0;
constexpr int kFaceMarkers = 4;
// The deepest frame level a shot may have: far beyond any image, and low enough that the level
// count (one more) stays an int.
constexpr int kDeepestFrameLevel = 1 << 24;
// Used when the document gives a shot an empty name.
constexpr char kDefaultShotName[] = "Shot";

// Turns the file's orientation codes into the numbers of the shot; an unknown code loads as
// unrotated.
int OrientationOf(int code)
{
    switch (code) {
    case CtvmlShot::kOrientation90Clockwise: return 1;
    case CtvmlShot::kOrientation90CounterClockwise: return 2;
    case CtvmlShot::kOrientation180: return 3;
    default: return 0;
    }
}

// An unknown code gives 0 and does not fail the shot.
int KindOf(int code)
{
    switch (code) {
    case CtvmlImagePlane::kKindPlane: return CtvShot::kPlane;
    case CtvmlImagePlane::kKindCube: return CtvShot::kCube;
    case CtvmlImagePlane::kKindCylinder: return CtvShot::kCylinder;
    case CtvmlImagePlane::kKindSphere: return CtvShot::kSphere;
    default: return 0;
    }
}

int FieldModeOf(int code)
{
    switch (code) {
    case CtvmlImagePlane::kInterlaceEven: return 1;
    case CtvmlImagePlane::kInterlaceOdd: return 2;
    default: return 0;
    }
}

// The face of a cube frame as the marker database numbers it, or the frame of a sequence.
int MarkerFaceOf(const CtvmlImageFrame& frame)
{
    // The numbers run front, left, back, right, up, down from 0 to 5. A frame that names no cube
    // face uses its own frame number instead.
    switch (frame.GetFace()) {
    case CtvmlImageFrame::kFaceFront: return 0;
    case CtvmlImageFrame::kFaceLeft: return 1;
    case CtvmlImageFrame::kFaceBack: return 2;
    case CtvmlImageFrame::kFaceRight: return 3;
    case CtvmlImageFrame::kFaceUp: return 4;
    case CtvmlImageFrame::kFaceDown: return 5;
    default: return frame.GetFrame();
    }
}

// A frame whose level no shot can have is refused whole, markers and contours, so that a damaged
// file loads the rest of the project.
bool HasPossibleLevel(const CtvmlImageFrame& frame)
{
    return frame.GetLevel() >= 0 && frame.GetLevel() <= kDeepestFrameLevel;
}

// The least and greatest marker number of one kind over all frames of the shot.
struct NumberRange {
    // Empty until a number has been taken; before that, last means nothing.
    std::optional<int> first;
    int last = 0;

    // Widens the range to include one number. The first number sets both ends, so the initial 0 of
    // last never counts as a number taken.
    void Take(int number)
    {
        // Must come before the next line, since both ask whether first is still empty. Taking 7, 4
        // and 9 gives 7 to 7, then 4 to 7, then 4 to 9.
        last = first ? std::max(last, number) : number;
        first = first ? std::min(*first, number) : number;
    }
};

// Adds the markers of all frames to the database and gathers their number ranges on the way. The
// shot must already be in the database, because markers and ranges are stored under its id.
void LoadMarkers(ProjectLoad& load, const CtvmlShot& element, const CtvmlImagePlane& plane, CtvShot& shot)
{
    int deepestLevel = 0;
    NumberRange first;
    NumberRange second;
    for (int f = 0; f < plane.GetImageFrameCount(); ++f) {
        const CtvmlImageFrame& frame = *plane.GetImageFrame(f);
        if (!HasPossibleLevel(frame))
            continue;
        const int face = MarkerFaceOf(frame);
        // The level count only grows, and does so before the markers of the deeper level are
        // added. Frames at levels 0, 2 and 1 set it once, to 3; a shot with level 0 alone leaves
        // it untouched.
        if (frame.GetLevel() > deepestLevel) {
            deepestLevel = frame.GetLevel();
            shot.SetLevelCount(deepestLevel + 1);
        }
        const int markerSet = frame.GetLevel() > 0 ? kLevelMarkers : kFaceMarkers;
        for (int m = 0; m < frame.GetMarkerCount(); ++m) {
            const CtvmlMarker& item = *frame.GetMarker(m);
            CtvMarker marker;
            marker.x = item.GetX();
            // The old format counts y from the opposite edge: in a shot 480 high, a stored 100
            // becomes 380.
            marker.y = load.oldFormat ? element.GetHeight() - item.GetY() : item.GetY();
            marker.score = item.GetCs();
            marker.residual = item.GetRe();
            // The ranges below take this translated number, the one the marker has in the
            // database, and not the number in the file.
            const int number = load.translation.Translate(static_cast<unsigned>(item.GetId()), kLocatorElement);
            load.database.AddMarkerWithId(marker, markerSet, face, shot.GetId(), number);
            // There are three cases: the second range, outside both ranges, and everything else,
            // which counts for the first range. A marker outside the ranges is still added above.
            if (item.GetKind() == CtvmlMarker::kKindSecondRange)
                second.Take(number);
            else if (item.GetKind() != CtvmlMarker::kKindOutsideRanges)
                first.Take(number);
        }
    }
    // Stored once for the shot, so that the ranges cover the markers of every frame (the six faces
    // of a cube shot among them).
    CtvMarkerDatabase& markers = load.database.GetMarkerDatabase();
    // Without a marker of its kind a range is not set at all, rather than set to 0.
    if (first.first)
        markers.SetNumberRange(shot.GetId(), *first.first, first.last);
    if (second.first)
        markers.SetNumberRange2(shot.GetId(), *second.first, second.last);
}

void LoadExposureTables(ProjectLoad& load, const CtvmlEqualizationFunction& equalization, CtvShot& shot)
{
    shot.SetScale(static_cast<float>(equalization.GetGain()));
    // The shot gets a table map even if no pair turns out to have levels.
    auto* tables = new CtvIntTableMap;
    shot.SetOwnedObject(tables);
    for (int i = 0; i < equalization.GetPairEqualizationFuncCount(); ++i) {
        const CtvmlPairEqualizationFunc& pair = *equalization.GetPairEqualizationFunc(i);
        // A pair without levels has no table to give.
        if (pair.GetLookupTableCount() == 0)
            continue;
        // Only the first lookup table of a pair is read.
        const CtvmlLookupTable& levels = *pair.GetLookupTable(0);
        auto table = std::make_unique<CtvIntTable>(static_cast<unsigned>(levels.GetValueCount()), false);
        for (int v = 0; v < levels.GetValueCount(); ++v)
            table->values[static_cast<size_t>(v)] = levels.GetValue(v);
        table->segmentLength = pair.GetLength();
        table->imageWidth = static_cast<int32_t>(pair.GetWidth());
        table->imageHeight = static_cast<int32_t>(pair.GetHeight());
        table->startX = pair.GetX();
        table->startY = pair.GetY();
        table->directionX = pair.GetDx();
        table->directionY = pair.GetDy();
        // Keyed by the other shot, whose id this load translated too.
        tables->Set(load.translation.Translate(pair.GetShotId(), kShotElement), table.release());
    }
}

void LoadShotFrameCameras(const ProjectLoad& load, const CtvmlShot& element, CtvShot& shot)
{
    // A shot without frames keeps its camera as it is, with no per-frame data created.
    if (element.GetCameraFrameCount() == 0)
        return;
    // Comes before the setters below, which write to single frames of the camera.
    shot.CreateFrameCameras();
    CtvCamera& camera = shot.GetCamera();
    const double width = element.GetWidth();
    const double height = element.GetHeight();
    for (int i = 0; i < element.GetCameraFrameCount(); ++i) {
        const CtvmlCameraFrame& frame = *element.GetCameraFrame(i);
        // The position in time comes from the file and not from the loop, so the frames may stand
        // in any order.
        const int t = frame.GetFrame();
        double focal = 0;
        // A field of view that yields no focal length leaves the frame's focal length alone; the
        // other values are still read.
        if (project_camera::FocalFromFov(width, frame.GetFovX(), focal))
            camera.SetFocal(focal, t);
        camera.SetRadialDistortion(frame.GetRadialDistortion(), t);
        camera.SetFlag(frame.GetFlag(), t);
        camera.SetPixelRatio(frame.GetPixelRatio(), t);
        // The file holds the principal point as a fraction of the image, and the old format counts
        // its y from the opposite edge. At height 480 an old 0.25 becomes 0.75 and then 360.
        const double ppy = load.oldFormat ? 1 - frame.GetPrincipalPointY() : frame.GetPrincipalPointY();
        camera.SetPrincipalPoint(CtvVect2<double>(frame.GetPrincipalPointX() * width, ppy * height), t);
        CtvVect3<double> centre;
        project_camera::ReadCentre(frame, centre);
        camera.SetCentre(centre, t);
        camera.SetRotation(project_camera::ReadRotation(frame.GetRotation()), t);
    }
}

void LoadMaskContours(ProjectLoad& load, const CtvmlImagePlane& plane, CtvShot& shot)
{
    // Contours can go only into a mask of this type; with another mask, or none, they are left out
    // and the shot still loads.
    auto* mask = dynamic_cast<CtvMaskContour*>(shot.GetMask());
    if (!mask)
        return;
    for (int f = 0; f < plane.GetImageFrameCount(); ++f) {
        const CtvmlImageFrame& frame = *plane.GetImageFrame(f);
        if (!HasPossibleLevel(frame))
            continue;
        for (int c = 0; c < frame.GetContourMaskCount(); ++c) {
            const CtvmlContourMask& outline = *frame.GetContourMask(c);
            auto polygon = std::make_unique<CtvPolygon2D>();
            polygon->SetName(FromTvmlText(outline.GetName()));
            for (int v = 0; v < outline.GetVertexCount(); ++v)
                polygon->AddNode(CtvVect2<double>(outline.GetVertex(v)->GetX(), outline.GetVertex(v)->GetY()));
            const int id = load.database.AddContour(polygon.get(), false);
            // A refused polygon is freed at the end of the turn, and the next one is tried.
            if (id == -1)
                continue;
            // The mask needs the id the database has just given, so this follows AddContour. The
            // frame number is used as it stands, not turned into a cube face as for markers.
            mask->AddContour(polygon.release(), id, frame.GetFrame());
        }
    }
}

}  // namespace

// Reads one shot in an order that matters: basic values, entry into the database, loading stitch,
// markers and tables, cameras, image handler, mask contours. False stops the load; true is also
// returned for a shot that was dropped.
bool LoadShot(ProjectLoad& load, const CtvmlShot& element)
{
    std::unique_ptr<CtvShot> made(load.createShot->CreateShot());
    if (!made)
        return false;
    // Stays valid after the release below, because the database then holds the same object.
    CtvShot& shot = *made;
    shot.SetName(element.GetName().empty() ? CtvString(kDefaultShotName) : FromTvmlText(element.GetName()));
    shot.SetImageSize(element.GetWidth(), element.GetHeight());
    shot.SetOrientation(OrientationOf(element.GetOrientation()));
    shot.SetOffset(element.GetRow(), element.GetColumn());
    // 0 means that the shot names no camera device, so none is set.
    if (element.GetCameraInfoId() != 0)
        shot.GetCamera().SetCameraDeviceId(
            load.translation.Translate(static_cast<unsigned>(element.GetCameraInfoId()), kCameraDeviceElement));
    shot.SetPlacementMode(element.GetTf());
    shot.SetPlacement(element.GetZ());

    const int id = load.translation.Translate(static_cast<unsigned>(element.GetId()), kShotElement);
    // With a translated id the shot must get exactly that id, as pairs, tables and the mosaic
    // refer to it; with 0 the database chooses one. When the shot is not accepted, the local
    // pointer still owns it and frees it.
    if (id != 0 ? !load.database.AddShotWithId(&shot, id, false) : load.database.AddShot(&shot, false) == -1)
        return true;  // the id is taken: the shot is dropped and the load goes on
    made.release();

    // Needs the shot's final id, so it follows the entry into the database. From here on a failure
    // leaves the shot there.
    if (load.root.GetMosaic() && !JoinLoadingStitch(load, shot))
        return false;

    const CtvmlImagePlane* plane = element.GetImagePlane();
    if (plane) {
        shot.SetKind(KindOf(plane->GetKind()));
        const bool cube = plane->GetKind() == CtvmlImagePlane::kKindCube;
        // A cube has one frame for each face, counted from 0; any other kind has the single frame
        // 0.
        shot.SetFrameRange(0, cube ? CtvShot::kCubeFaceCount - 1 : 0, 1);
        shot.SetFieldMode(FieldModeOf(plane->GetInterlace()));
        LoadMarkers(load, element, *plane, shot);
        if (const CtvmlEqualizationFunction* equalization = plane->GetEqualizationFunction())
            LoadExposureTables(load, *equalization, shot);
    }
    // Outside the block above, since these cameras belong to the shot and are read even without an
    // image plane.
    LoadShotFrameCameras(load, element, shot);

    // A shot without image plane names no image; the handler is asked with an empty name.
    if (load.shotLoaded) {
        const CtvString image = plane ? FromTvmlText(plane->GetImage()) : CtvString();
        if (!load.shotLoaded->ShotLoaded(&shot, load.readPath, load.storedPath, image))
            return false;
    }
    // Last, so that the contours go into the mask the shot has once the handler has run.
    if (plane)
        LoadMaskContours(load, *plane, shot);
    return true;
}

}  // namespace project_load
