// The MOSAIC of one stitch: its member shots and stitched pairs, its reference camera and per-frame
// cameras, the database's render settings, the horizon, every hot spot of the project, the last
// render area and the exposure correction.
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
#include "CtvmlRotation.h"
#include "CtvmlShot.h"
#include "CtvmlStitching.h"
#include "CtvmlText.h"
#include "CtvmlURLAddress.h"
#include "CtvmlVertex.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "detail/ProjectCameraRules.h"
#include "detail/ProjectSave.h"

namespace project_save {

namespace {

// Keeps only the sequence part of an id, which is the number the document uses for a shot. The
// load translates it back into an id of its own database, so ids need not be the same after
// reading.
uint32_t IndexOf(int id)
{
    return static_cast<uint32_t>(id & kElementSequenceMask);
}

// Writes the list of members and, for marked shots, the stitched pairs. LinkShots is the reading
// side.
void SaveShotsAndPairs(const CtvStitch& stitch, CtvmlMosaic& mosaic)
{
    for (const auto& [id, shot] : stitch.shots) {
        // Every member is listed, even one whose pointer is null or whose mark is 0; those two are
        // left out of the pairs only.
        mosaic.AddShotNumber(static_cast<int>(IndexOf(id)));
        if (!shot || shot->GetMark() == 0)
            continue;
        bool flagged = false;
        const auto row = stitch.links.find(id);
        if (row != stitch.links.end()) {
            for (const auto& [partner, stitched] : row->second) {
                // An entry may exist with the value false, so its presence alone does not mean a
                // link.
                if (!stitched)
                    continue;
                // Set before the pair is skipped below. With shots 3 and 5 linked, 3 writes the
                // pair; 5 writes nothing, but is flagged and so is not added as a lone shot.
                flagged = true;
                // Each pair once, from its smaller id; a self-entry writes nothing.
                if (partner <= id)
                    continue;
                CtvmlStitching* pair = mosaic.AddStitching();
                pair->SetShot1(IndexOf(id));
                pair->SetShot2(IndexOf(partner));
            }
        }
        // A marked shot with no link at all gets an entry that names just the first shot.
        // LinkShots reads such an entry back as a self-entry.
        if (!flagged)
            mosaic.AddStitching()->SetShot1(IndexOf(id));
    }
}

// A camera of the stitch. Its field of view is measured on the width of the document's first
// shot, and stays 0 without one.
CtvmlCameraFrame* SaveCamera(const CtvCameraParameters& camera, const CtvmlProject& root, CtvmlMosaic& mosaic)
{
    CtvmlCameraFrame* frame = mosaic.AddCameraFrame();
    // The shots must have been written to the document before the mosaic, or there is no width to
    // measure on.
    if (root.GetShotCount() > 0)
        frame->SetFovX(project_camera::FovFromFocal(root.GetShot(0)->GetWidth(), camera.focal));
    frame->SetRadialDistortion(camera.radialDistortion);
    project_camera::WriteCentre(camera.centre, *frame);
    project_camera::WriteRotation(camera.rotation, *frame->AddRotation());
    // Returned so that the caller can add what only the reference camera carries.
    return frame;
}

// The inverse of PublishFormatOf. Format 5 has no case of its own and is written through the
// default, together with any unknown number.
int PublishFormatCode(int format)
{
    switch (format) {
    case 1: return CtvmlPanorama::kFormatCylindricalMovie;
    case 2: return CtvmlPanorama::kFormatCubicMovie;
    case 3: return CtvmlPanorama::kFormatShockwaveCube;
    case 4: return CtvmlPanorama::kFormatVrmlCube;
    case 6: return CtvmlPanorama::kFormatCubeFaces;
    case 7: return CtvmlPanorama::kFormatSphere;
    case 8: return CtvmlPanorama::kFormatCylinder;
    case 9: return CtvmlPanorama::kFormatClosedCylinder;
    default: return CtvmlPanorama::kFormatPlane;
    }
}

// The database numbers image formats 1 IFF, 2 JPEG, then as the file does; the file numbers
// JPEG 1 and IFF 2.
int ImageFormatCode(int format)
{
    constexpr int kIff = 2;
    // Database number 1 would mean JPEG in the file, so it is swapped here; number 2 reaches the
    // last return and becomes JPEG, as does any number outside 1 to 8.
    if (format == 1)
        return kIff;
    if (format >= 3 && format <= 8)
        return format;
    return CtvmlPanorama::kImageFormatJpeg;
}

// The inverse of SharpeningOf: levels 1, 2 and 3 are written as 2, 3 and 4, and an unknown level
// is written as normal.
int SharpeningCode(int level)
{
    switch (level) {
    case 0: return CtvmlPanorama::kSharpeningNone;
    case 2: return 3;  // "more"
    case 3: return 4;  // "most"
    default: return 2;  // "normal"
    }
}

void SaveRenderSettings(CtvSeamerRenderParams& settings, const CtvString& path, CtvmlMosaic& mosaic)
{
    CtvmlPanorama* panorama = mosaic.AddPanorama();
    panorama->SetFormat(PublishFormatCode(settings.publishFormat));
    panorama->SetImageFormat(ImageFormatCode(settings.imageFormat));
    // Folder and name are joined with nothing between them, so a separator has to be part of one
    // of them already. The result is relative to the path of the project being saved, which is why
    // LoadRenderSettings resolves it against the stored path.
    panorama->SetPath(ToTvmlText(MakeRelativePath(settings.outputFolder + settings.outputFileName, path)));
    panorama->SetAddExtension(settings.fxFlag);
    // Only choice 1 means digits; every other value is written as letters.
    panorama->SetCubeFaceSuffix(settings.cxChoice == 1 ? CtvmlPanorama::kCubeFaceDigits
                                                       : CtvmlPanorama::kCubeFaceLetters);
    panorama->SetViewWidth(static_cast<uint32_t>(settings.referenceWidth));
    panorama->SetViewHeight(static_cast<uint32_t>(settings.referenceHeight));
    panorama->SetWidth(static_cast<uint32_t>(settings.width));
    panorama->SetHeight(static_cast<uint32_t>(settings.height));
    panorama->SetWriteCamera(settings.camFlag);
    panorama->SetSharpening(SharpeningCode(settings.sharpenLevel));
    // Blending is the render method without the per-shot alignment pass.
    panorama->SetRenderMethod(settings.alignmentOff == 1 ? CtvmlPanorama::kRenderMethodBlend
                                                         : CtvmlPanorama::kRenderMethodWarp);
}

// The inverse of LinkKindOf. Kind 0 and unknown kinds are written as no link type, which loads as
// 0 again.
int LinkTypeCode(int kind)
{
    switch (kind) {
    case 1: return CtvmlURLAddress::kTypeHttp;
    case 2: return CtvmlURLAddress::kTypeFtp;
    case 3: return CtvmlURLAddress::kTypeMail;
    case 4: return CtvmlURLAddress::kTypeOther;
    default: return CtvmlURLAddress::kTypeNone;
    }
}

// The texts go in as they are: the writer makes every text safe, so a "&amp;" typed by the user
// is read back as typed.
void SaveHotSpot(CtvHotSpot& spot, CtvmlMosaic& mosaic)
{
    CtvmlHotSpot* element = mosaic.AddHotSpot();
    element->SetDescription(ToTvmlText(spot.description));
    // The address element is written even for a hot spot without link; its type then tells the
    // load that there is none.
    CtvmlURLAddress* link = element->AddURLAddress();
    link->SetType(LinkTypeCode(spot.urlKind));
    link->SetAddress(ToTvmlText(spot.url));
    // The outline too is written without condition. An empty one loads as a hot spot without
    // nodes.
    CtvmlContourMask* outline = element->AddContourMask();
    outline->SetType(CtvmlContourMask::kType3D);
    // The vertices follow the order of the nodes, and LoadHotSpot adds them in that same order, so
    // the shape of the outline is kept.
    for (int i = 0; i < spot.GetNodeCount(); ++i) {
        const CtvVect3<double>& node = spot.GetNode(i).position;
        CtvmlVertex* vertex = outline->AddVertex();
        vertex->SetX(node.x);
        vertex->SetY(node.y);
        vertex->SetZ(node.z);
    }
    element->SetQuickTime(spot.hasView);
    element->SetTargetName(ToTvmlText(spot.targetName));
    // Checked on the way out as well as on the way in, so an odd value in memory does not reach
    // the file.
    const bool knownTarget = spot.target >= CtvmlHotSpot::kTargetSame && spot.target <= CtvmlHotSpot::kTargetPlay;
    element->SetTarget(knownTarget ? spot.target : 0);
    // LoadHotSpot reads these values only when the view flag is set, so they are written under the
    // same condition.
    if (spot.hasView) {
        element->SetController(spot.controller);
        element->SetPan(spot.pan);
        element->SetTilt(spot.tilt);
        element->SetFov(spot.fov);
    }
}

// Written only while the render area belongs to the reference camera as it is.
void SaveRenderArea(const CtvStitch& stitch, CtvmlMosaic& mosaic)
{
    const CtvCameraParameters& area = stitch.renderAreaCamera;
    const CtvCameraParameters& reference = stitch.referenceCamera;
    const CtvMatrix33& a = area.rotation;
    const CtvMatrix33& r = reference.rotation;
    // The comparison is exact on purpose of the rule above: LoadRenderArea copies the camera, so
    // an untouched one matches to the last bit, while the smallest change of focal length or
    // rotation leaves the area out. Centre, distortion and pixel ratio are not compared.
    const bool sameCamera = area.focal == reference.focal && a.m00 == r.m00 && a.m01 == r.m01 && a.m02 == r.m02 &&
                            a.m10 == r.m10 && a.m11 == r.m11 && a.m12 == r.m12 && a.m20 == r.m20 && a.m21 == r.m21 &&
                            a.m22 == r.m22;
    if (stitch.renderAreaKind == 0 || !sameCamera)
        return;
    CtvmlRenderArea* element = mosaic.AddRenderArea();
    element->SetWidth(static_cast<uint32_t>(stitch.renderAreaWidth));
    element->SetHeight(static_cast<uint32_t>(stitch.renderAreaHeight));
    // Kind 0 has already returned; a value outside 1 to 3, such as 4, is written as 0.
    element->SetKind(stitch.renderAreaKind >= 1 && stitch.renderAreaKind <= 3 ? stitch.renderAreaKind : 0);
    CtvmlRectangle* rectangle = element->AddRectangle();
    rectangle->SetLeft(stitch.renderAreaRect[0]);
    rectangle->SetTop(stitch.renderAreaRect[1]);
    rectangle->SetRight(stitch.renderAreaRect[2]);
    rectangle->SetBottom(stitch.renderAreaRect[3]);
}

}  // namespace

// Adds one mosaic to the document from a stitch and from the database, which supplies the render
// settings and the hot spots. The shots have to be in the document already, because SaveCamera
// takes a width from the first of them.
void SaveMosaic(CtvDatabase& database, const CtvStitch& stitch, CtvmlProject& root, const CtvString& path)
{
    CtvmlMosaic* mosaic = root.AddMosaic();
    mosaic->SetName(ToTvmlText(stitch.GetName()));
    SaveShotsAndPairs(stitch, *mosaic);

    // Must be the first camera written: the load tells the reference camera from the others by its
    // position alone.
    CtvmlCameraFrame* reference = SaveCamera(stitch.referenceCamera, root, *mosaic);
    reference->SetHd(stitch.hdValue);
    // The keys are not written, only the order. LoadFrameCameras numbers the cameras anew from 0,
    // so keys 2 and 5 would come back as 0 and 1.
    for (const auto& [frame, camera] : stitch.shotCameras)
        SaveCamera(camera, root, *mosaic);

    SaveRenderSettings(database.GetRenderParams(), path, *mosaic);

    // Written even when the horizon is switched off, so that its rotation survives; the flag tells
    // the load whether it applies.
    CtvmlHorizon* horizon = mosaic->AddHorizon();
    horizon->SetEf(stitch.horizonEnabled);
    project_camera::WriteRotation(stitch.horizon, *horizon->AddRotation());

    // The database keeps hot spots and other contours, such as the mask polygons of shots, in one
    // collection, so the cast picks out the hot spots.
    for (CtvMapIterator<CtvContour*> it = database.GetContourIterator(); !it.IsAtEnd(); it.Next())
        if (auto* spot = dynamic_cast<CtvHotSpot*>(it.Get()))
            SaveHotSpot(*spot, *mosaic);

    SaveRenderArea(stitch, *mosaic);

    // At most one factor is written, in line with the load, which uses one. In other modes both
    // are left as the new mosaic has them.
    if (stitch.gcMode == 1)
        mosaic->SetGcl(stitch.gcValue);
    else if (stitch.gcMode == 2)
        mosaic->SetGcu(stitch.gcValue);
}

}  // namespace project_save
