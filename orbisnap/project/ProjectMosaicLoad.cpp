// The MOSAIC of a document read into a stitch, in two stages: while the shots are read, the shots
// it lists join a loading stitch of this load's own; once everything is read, that stitch goes and
// the stitch of the mosaic is built.
#include <memory>

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "CtvmlCameraFrame.h"
#include "CtvmlContourMask.h"
#include "CtvmlHorizon.h"
#include "CtvmlHotSpot.h"
#include "CtvmlMosaic.h"
#include "CtvmlPanorama.h"
#include "CtvmlProject.h"
#include "CtvmlRectangle.h"
#include "CtvmlRenderArea.h"
#include "CtvmlStitching.h"
#include "CtvmlText.h"
#include "CtvmlURLAddress.h"
#include "CtvmlVertex.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "detail/ProjectCameraRules.h"
#include "detail/ProjectLoad.h"
#include "numeric/TruncToInt.h"

namespace project_load {

namespace {

// Only a label: BuildStitch finds the loading stitch through load.loadingStitch and its id, not
// through this name.
constexpr char kLoadingStitchName[] = "dummy_stitch_for_load";

// Turns a shot index of the document into the id the shot has in this database. LinkShots takes a
// result of 0 as "no such shot".
int ShotId(const ProjectLoad& load, int index)
{
    return load.translation.Translate(static_cast<unsigned>(index), kShotElement);
}

// The stitch's reference camera and common focal length and distortion, from the mosaic's first
// CFRM and the camera device; false without a device.
bool ApplyReferenceCamera(const ProjectLoad& load, const CtvmlCameraFrame& frame, CtvStitch& stitch)
{
    // Two sources feed one stitch: the device gives the image width and the common focal length
    // and distortion, the frame gives the reference camera itself. Without a device there is no
    // width to turn a field of view into a focal length, so nothing is set.
    const CtvCameraDevice* device = load.MosaicCameraDevice();
    if (!device)
        return false;
    const double width = device->GetImageWidth();
    project_camera::FocalFromFov(width, frame.GetFovX(), stitch.referenceCamera.focal);
    stitch.GetRadialDistortion() = device->GetRadialDistortion();
    // Device mode 1 becomes state 0 and every other mode state 1.
    stitch.distortionState = device->GetDistortionMode() == 1 ? 0 : 1;
    // The common focal length comes from the device's own field of view, unlike the reference
    // camera's above, which comes from the frame's; both are measured on the same image width.
    project_camera::FocalFromFov(width, device->GetFovX(), stitch.GetFocalLength());
    // Mode 1 gives state 0, mode 3 gives state 2 and every other value, mode 2 included, gives
    // state 1.
    stitch.focalState = device->GetFovMode() == 1 ? 0 : device->GetFovMode() == 3 ? 2 : 1;
    stitch.referenceCamera.radialDistortion = frame.GetRadialDistortion();
    stitch.hdValue = frame.GetHd();
    stitch.referenceCamera.pixelRatio = frame.GetPixelRatio();
    project_camera::ReadCentre(frame, stitch.referenceCamera.centre);
    stitch.referenceCamera.rotation = project_camera::ReadRotation(frame.GetRotation());
    return true;
}

// Fills the link table from the stitched pairs. Each real pair is entered in both directions, so
// that a lookup works from either shot; the save relies on this when it writes a pair from its
// smaller id only.
void LinkShots(const ProjectLoad& load, const CtvmlMosaic& mosaic, CtvStitch& stitch)
{
    for (int i = 0; i < mosaic.GetStitchingCount(); ++i) {
        const CtvmlStitching& pair = *mosaic.GetStitching(i);
        const int first = ShotId(load, static_cast<int>(pair.GetShot1()));
        const int second = ShotId(load, static_cast<int>(pair.GetShot2()));
        // A pair that names the same shot twice fails this test and ends as a self-entry in the
        // branch below; a pair in which neither shot is known leaves no entry.
        if (first != 0 && second != 0 && first != second) {
            stitch.links[first][second] = true;
            stitch.links[second][first] = true;
        } else if (first != 0 || second != 0) {
            // A shot stitched without a partner.
            const int alone = first != 0 ? first : second;
            stitch.links[alone][alone] = true;
        }
    }
}

// The cameras of the mosaic after its reference camera, keyed 0, 1, 2... in document order.
bool LoadFrameCameras(const ProjectLoad& load, const CtvmlMosaic& mosaic, CtvStitch& stitch)
{
    // Starts at 1 because camera 0 is the reference camera, which ApplyReferenceCamera has read.
    // With three cameras in the mosaic, indices 1 and 2 become keys 0 and 1. With one camera or
    // none the loop does not run, and the result is true even without a device.
    for (int i = 1; i < mosaic.GetCameraFrameCount(); ++i) {
        const CtvCameraDevice* device = load.MosaicCameraDevice();
        if (!device)
            return false;
        const CtvmlCameraFrame& frame = *mosaic.GetCameraFrame(i);
        CtvCameraParameters camera;
        project_camera::FocalFromFov(device->GetImageWidth(), frame.GetFovX(), camera.focal);
        camera.radialDistortion = frame.GetRadialDistortion();
        camera.pixelRatio = frame.GetPixelRatio();
        project_camera::ReadCentre(frame, camera.centre);
        camera.rotation = project_camera::ReadRotation(frame.GetRotation());
        stitch.shotCameras[i - 1] = camera;
    }
    return true;
}

// The inverse of PublishFormatCode in the save. A code that is not listed becomes 5, so an unknown
// format loads as a plane image instead of failing the load.
int PublishFormatOf(int code)
{
    switch (code) {
    case CtvmlPanorama::kFormatCylindricalMovie: return 1;
    case CtvmlPanorama::kFormatCubicMovie: return 2;
    case CtvmlPanorama::kFormatShockwaveCube: return 3;
    case CtvmlPanorama::kFormatVrmlCube: return 4;
    case CtvmlPanorama::kFormatCubeFaces: return 6;
    case CtvmlPanorama::kFormatSphere: return 7;
    case CtvmlPanorama::kFormatCylinder: return 8;
    case CtvmlPanorama::kFormatClosedCylinder: return 9;
    default: return 5;  // the plane image
    }
}

// The file numbers JPEG 1 and IFF 2, the database IFF 1 and JPEG 2; the others alike.
int ImageFormatOf(int code)
{
    // JPEG is tested first because its file code differs from the database number. IFF needs no
    // case of its own: its file code 2 falls through to the last return and becomes 1, while a
    // code such as 5 stays 5.
    if (code == CtvmlPanorama::kImageFormatJpeg)
        return 2;
    if (code >= 3 && code <= 8)
        return code;
    return 1;  // IFF, and any code the file does not name
}

int SharpeningOf(int code)
{
    // For the three real levels the file code is one above the database level: 2, 3 and 4 become
    // 1, 2 and 3. An unknown code loads as normal sharpening.
    switch (code) {
    case CtvmlPanorama::kSharpeningNone: return 0;
    case 3: return 2;  // "more"
    case 4: return 3;  // "most"
    default: return 1;  // "normal"
    }
}

void LoadRenderSettings(const ProjectLoad& load, const CtvmlPanorama& panorama)
{
    // These settings belong to the database and not to the stitch, so loading a mosaic with a
    // panorama overwrites the ones that were there.
    CtvSeamerRenderParams& settings = load.database.GetRenderParams();
    settings.publishFormat = PublishFormatOf(panorama.GetFormat());
    settings.imageFormat = ImageFormatOf(panorama.GetImageFormat());
    // A relative output path was made against where the project was saved.
    const CtvString output = MakeAbsolutePath(FromTvmlText(panorama.GetPath()), load.storedPath);
    // Folder and name are kept apart here; SaveRenderSettings puts them together again before it
    // makes the path relative.
    settings.outputFolder = GetDirectory(output);
    settings.outputFileName = GetFileName(output);
    settings.fxFlag = panorama.GetAddExtension();
    settings.cxChoice = panorama.GetCubeFaceSuffix() == CtvmlPanorama::kCubeFaceDigits ? 1 : 0;
    settings.referenceWidth = static_cast<int>(panorama.GetViewWidth());
    settings.referenceHeight = static_cast<int>(panorama.GetViewHeight());
    settings.width = static_cast<int32_t>(panorama.GetWidth());
    settings.height = static_cast<int32_t>(panorama.GetHeight());
    settings.camFlag = panorama.GetWriteCamera();
    // Only the blend method switches the alignment off; any other code, known or not, loads as 0,
    // which the save writes as the warp method.
    settings.alignmentOff = panorama.GetRenderMethod() == CtvmlPanorama::kRenderMethodBlend ? 1 : 0;
    settings.sharpenLevel = SharpeningOf(panorama.GetSharpening());
}

// The inverse of LinkTypeCode in the save. An unknown type gives kind 0, the same as a hot spot
// without link, but LoadHotSpot still keeps the address.
int LinkKindOf(int type)
{
    switch (type) {
    case CtvmlURLAddress::kTypeHttp: return 1;
    case CtvmlURLAddress::kTypeFtp: return 2;
    case CtvmlURLAddress::kTypeMail: return 3;
    case CtvmlURLAddress::kTypeOther: return 4;
    default: return 0;
    }
}

// A hot spot without link keeps an empty one; one without outline has no nodes.
void LoadHotSpot(const ProjectLoad& load, const CtvmlHotSpot& element)
{
    // The pointer owns the hot spot until the database has accepted it, so a refused one is freed
    // on return.
    auto spot = std::make_unique<CtvHotSpot>();
    spot->description = FromTvmlText(element.GetDescription());
    spot->hasView = element.GetQuickTime();
    spot->targetName = FromTvmlText(element.GetTargetName());
    const int target = element.GetTarget();
    // A target outside the known range is replaced by 0, the same rule as in SaveHotSpot.
    spot->target = target >= CtvmlHotSpot::kTargetSame && target <= CtvmlHotSpot::kTargetPlay ? target : 0;
    // The view values count only with the view flag; without it the new hot spot keeps the values
    // it was constructed with.
    if (spot->hasView) {
        spot->controller = element.GetController();
        spot->fov = TruncToInt(element.GetFov());
        spot->tilt = TruncToInt(element.GetTilt());
        spot->pan = TruncToInt(element.GetPan());
    }
    spot->urlKind = 0;
    if (const CtvmlURLAddress* link = element.GetURLAddress()) {
        spot->urlKind = LinkKindOf(link->GetType());
        spot->url = FromTvmlText(link->GetAddress());
    }
    if (const CtvmlContourMask* outline = element.GetContourMask())
        for (int v = 0; v < outline->GetVertexCount(); ++v) {
            const CtvmlVertex& node = *outline->GetVertex(v);
            spot->AddNode(CtvVect3<double>(node.GetX(), node.GetY(), node.GetZ()));
        }
    // -1 means the database refused the hot spot. It is then dropped without a word to the caller,
    // and the load goes on.
    if (load.database.AddContour(spot.get(), false) != -1)
        spot.release();
}

// A render area without rectangle keeps the stitch's.
void LoadRenderArea(const CtvmlRenderArea& area, CtvStitch& stitch)
{
    // Copies the reference camera, so ApplyReferenceCamera must have run on this stitch before.
    // The copy also makes the two cameras equal, which is the condition SaveRenderArea sets for
    // writing the area again.
    stitch.renderAreaCamera = stitch.referenceCamera;
    const int kind = area.GetKind();
    // An unknown kind becomes 0, which SaveRenderArea takes as no render area.
    stitch.renderAreaKind = kind >= CtvmlRenderArea::kKindPlane && kind <= CtvmlRenderArea::kKindSphere ? kind : 0;
    stitch.renderAreaWidth = static_cast<int>(area.GetWidth());
    stitch.renderAreaHeight = static_cast<int>(area.GetHeight());
    if (const CtvmlRectangle* rectangle = area.GetRectangle()) {
        stitch.renderAreaRect[0] = static_cast<float>(rectangle->GetLeft());
        stitch.renderAreaRect[1] = static_cast<float>(rectangle->GetTop());
        stitch.renderAreaRect[2] = static_cast<float>(rectangle->GetRight());
        stitch.renderAreaRect[3] = static_cast<float>(rectangle->GetBottom());
    }
}

}  // namespace

// Two paths are kept: readPath is the one handed in by the caller, storedPath the one written in
// the document. The output path is resolved against storedPath, and the handler for loaded shots
// is given both.
ProjectLoad::ProjectLoad(CtvDatabase& database, const CtvmlProject& root, int flags, const CtvString& readPath)
    : database(database), root(root), flags(flags), translation(database), readPath(readPath),
      storedPath(FromTvmlText(root.GetPath()))
{
}

// Prefers the device that this load added, so that a mosaic read into a database with older
// devices is not measured on one of those. Otherwise the first device in the database serves, and
// null means that it has none.
CtvCameraDevice* ProjectLoad::MosaicCameraDevice() const
{
    if (firstAddedDevice != 0)
        return database.FindCameraDevice(firstAddedDevice);
    CtvMapIterator<CtvCameraDevice*> first = database.GetCameraDeviceIterator();
    return first.IsAtEnd() ? nullptr : first.Get();
}

// Called by LoadShot for each shot it has added, and only when the document has a mosaic, which is
// dereferenced here without a test. The first call creates the loading stitch, later calls reuse
// it. A shot the mosaic does not list is left out, and the result is still true.
bool JoinLoadingStitch(ProjectLoad& load, CtvShot& shot)
{
    const CtvmlMosaic& mosaic = *load.root.GetMosaic();
    if (!load.loadingStitch) {
        auto stitch = std::make_unique<CtvStitch>();
        stitch->SetName(kLoadingStitchName);
        // A mosaic without cameras needs no device. On failure the stitch is not yet in the
        // database, so the local pointer frees it.
        if (mosaic.GetCameraFrameCount() > 0 && !ApplyReferenceCamera(load, *mosaic.GetCameraFrame(0), *stitch))
            return false;
        const int id = load.database.AddStitch(stitch.get(), false);
        if (id == -1)
            return false;
        // From here the database holds the stitch, and load.loadingStitch merely points at it
        // until BuildStitch removes it.
        load.loadingStitch = stitch.release();
        // The selection has to be copied before SelectOnly replaces it; BuildStitch restores it
        // from this list.
        for (CtvDequeIterator<int> it = load.database.GetSelection(kStitchElement); !it.IsAtEnd(); it.Next())
            load.stitchSelection.push_back(it.Get());
        load.database.SelectOnly(id);
    }
    // The id must be final by now, since it is both compared and used as the key. A number listed
    // twice only writes the same entry again.
    for (int i = 0; i < mosaic.GetShotNumberCount(); ++i)
        if (shot.GetId() == ShotId(load, mosaic.GetShotNumber(i)))
            load.loadingStitch->shots[shot.GetId()] = &shot;
    return true;
}

// Runs after the last shot has been read, because every shot of the mosaic must be found in the
// database. The clean-up of the loading stitch comes first, so it happens whether or not a new
// stitch follows.
bool BuildStitch(ProjectLoad& load)
{
    if (load.loadingStitch) {
        // RemoveStitch hands the stitch back, and it is deleted here.
        delete load.database.RemoveStitch(load.loadingStitch->GetId(), false);
        load.loadingStitch = nullptr;
        // Select adds at the front: the oldest first gives the list back in its order.
        for (auto id = load.stitchSelection.rbegin(); id != load.stitchSelection.rend(); ++id)
            load.database.Select(*id);
    }
    // With any flags but -1 only the shots are wanted: no stitch is built, and the restored
    // selection stays.
    if (load.flags != -1)
        return true;

    const CtvmlMosaic& mosaic = *load.root.GetMosaic();
    auto stitch = std::make_unique<CtvStitch>();
    stitch->SetName(FromTvmlText(mosaic.GetName()));
    for (int i = 0; i < mosaic.GetShotNumberCount(); ++i) {
        // One missing shot fails the whole build. The new stitch is still owned locally at this
        // point and goes with the return.
        CtvShot* shot = load.database.FindShot(ShotId(load, mosaic.GetShotNumber(i)));
        if (!shot)
            return false;
        stitch->shots[shot->GetId()] = shot;
    }
    LinkShots(load, mosaic, *stitch);
    // Stands after the shots and links are filled in, since it takes no arguments and has only the
    // stitch's own state to work from.
    stitch->ComputeGroups();
    // Both camera steps can fail, so they come before the render settings and hot spots, which go
    // straight into the database and are not taken back on failure.
    if (mosaic.GetCameraFrameCount() > 0 && !ApplyReferenceCamera(load, *mosaic.GetCameraFrame(0), *stitch))
        return false;
    if (!LoadFrameCameras(load, mosaic, *stitch))
        return false;
    if (const CtvmlPanorama* panorama = mosaic.GetPanorama())
        LoadRenderSettings(load, *panorama);
    // A horizon without rotation is ignored as a whole, its flag included.
    if (const CtvmlHorizon* horizon = mosaic.GetHorizon(); horizon && horizon->GetRotation()) {
        stitch->horizon = project_camera::ReadRotation(horizon->GetRotation());
        stitch->horizonEnabled = horizon->GetEf();
    }
    for (int i = 0; i < mosaic.GetHotSpotCount(); ++i)
        LoadHotSpot(load, *mosaic.GetHotSpot(i));
    if (const CtvmlRenderArea* area = mosaic.GetRenderArea())
        LoadRenderArea(*area, *stitch);
    // 1.0 stands for no correction. Only one of the two factors is used, and the first wins: 0.9
    // here with 1.2 in the other gives mode 1 and value 0.9.
    if (mosaic.GetGcl() != 1.0) {
        stitch->gcMode = 1;
        stitch->gcValue = static_cast<float>(mosaic.GetGcl());
    } else if (mosaic.GetGcu() != 1.0) {
        stitch->gcMode = 2;
        stitch->gcValue = static_cast<float>(mosaic.GetGcu());
    } else {
        stitch->gcMode = 0;
    }
    // The pointer is released only after the stitch was accepted; with -1 it still owns the stitch
    // and frees it.
    const int id = load.database.AddStitch(stitch.get(), false);
    if (id == -1)
        return false;
    stitch.release();
    // The new stitch becomes the only one selected, in place of the selection restored above.
    load.database.SelectOnly(id);
    return true;
}

}  // namespace project_load
