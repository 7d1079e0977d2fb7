// The publications a render hands to writers of their own: the camera document, the VRML cube
// scene, the QuickTime VR movies with their hot-spot images, the Shockwave 3D cube and the passes
// of a closed cylinder with its polar caps.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CmosKernel.h"
#include "EtvRenderError.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "detail/OutputStaging.h"
#include "image/CtvColor.h"
#include "image/CtvGrayT.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvRGBA.h"
#include "image/PanoramaResampling.h"
#include "kernel/CtvStatusNotifier.h"
#include "project/CtvmlCameraInfo.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlShot.h"
#include "project/CxmlFormatter.h"
#include "publish/CmosShockwaveSaver.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/CtvPreferences.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

namespace {

constexpr int kMessageWritingMovie = 5000027;
constexpr int kMessageWritingShockwave = 5000028;
// Twice 180/pi: atan yields half of the angle of view in radians, and this factor turns it into
// the full angle in degrees.
constexpr double kKernelPublishTwiceDegreesPerRadian = 114.59155902616465;
// Stands in when the first shot of the stitch leads to no known camera device; FillCameraInfo
// starts from it.
constexpr double kDefaultFilmBackWidth = 36.0;

// The order is bound to the face numbers 2 to 7, since WriteVrmlScene indexes this table with face
// - 2: face 2 is the front, face 7 the bottom.
constexpr const char* kVrmlFields[6] = {"frontUrl", "rightUrl", "backUrl", "leftUrl", "topUrl", "bottomUrl"};

// Inside a double-quoted VRML string a quote and a backslash need a backslash before them.
std::string EscapeVrmlString(const std::string& text)
{
    // The name a\b"c, for example, comes out as a\\b\"c; other characters pass through unchanged.
    std::string escaped;
    for (char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void ThrowOnMovieError(OSErr result)
{
    // Zero means success. Any other code is translated by MovieFailure and thrown, so a caller
    // that gets past this call may go on.
    if (result != 0)
        throw CmosKernel::MovieFailure(result);
}

bool WriteText(const CtvString& path, const std::string& text)
{
    std::string posixPath;
    // The write is attempted only if the path could be converted; either failure comes back as
    // false.
    return win::ToPosixPath(path.ToStdString(), posixPath) && win::WriteFileAtomically(posixPath, text);
}

}  // namespace

// QuickTime's codes: out of memory (-108, -4960) and a cancel (-128) have their own outcomes.
EtvRenderError CmosKernel::MovieFailure(int16_t result)
{
    if (result == -108 || result == -4960)
        return kRenderOutOfMemory;
    if (result == -128)
        return kRenderCancelled;
    return kRenderFailed;
}

// --- Closed cylinder with polar caps ---

void CmosKernel::PreparePolarCapsCylinder() { PreparePolarCapsPass(8, 2); }

// Has to follow the cylinder pass: the document written here describes both parts and takes the
// cylinder's size from m_savedOutputWidth and m_savedOutputHeight, which that pass stored.
void CmosKernel::PreparePolarCapsCube() { PreparePolarCapsPass(6, 3); }

void CmosKernel::PreparePolarCapsPass(int publishFormat, int renderType)
{
    ResetRenderCopy();
    // Works on a copy, so forcing the format and render type of a pass leaves the user's choice in
    // the database as it was.
    m_renderSettings = GetDatabase().GetRenderParams();
    m_renderSettings.publishFormat = publishFormat;
    m_renderSettings.renderType = renderType;
    // Must be set before the render: GetOutputAspect reads it to give the cylinder an aspect of
    // pi, and WriteCameraDocument reads it to tell the two passes apart.
    m_polarCaps = true;
    PreparePublish(false);
}

// --- Camera document ---

void CmosKernel::FillCameraInfo(CtvmlProject& project, int id, int width, int height, int renderType)
{
    CtvmlCameraInfo* info = project.AddCameraInfo();
    info->SetImageWidth(width);
    info->SetImageHeight(height);
    info->SetId(id);
    // The width comes from the camera device of the first shot in the stitch and counts for the
    // whole output; an empty stitch, a null shot or an unknown device keeps the default.
    double filmBack = kDefaultFilmBackWidth;
    CtvStitch* stitch = GetCurrentStitch();
    if (stitch && !stitch->shots.empty() && stitch->shots.begin()->second) {
        const int device = stitch->shots.begin()->second->GetCamera().GetCameraDeviceId();
        if (const CtvCameraDevice* camera = GetDatabase().FindCameraDevice(device))
            filmBack = camera->GetFilmBackWidth();
    }
    info->SetFilmBackWidth(filmBack);
    // Scaled to the proportions of the image: 3600 x 1800 on a film back 36 wide gives 18. A width
    // of 0 gives 0 instead of a division by zero.
    info->SetFilmBackHeight(width > 0 ? height * filmBack / width : 0);
    double fov = 0;
    // Cylinder and sphere go all the way round and a cube face spans 90 degrees. For the rest the
    // angle follows from the focal length in pixels: width 2000 with focal 1000 gives atan(1), 45
    // degrees, doubled to 90.
    if (renderType == 2 || renderType == 4)
        fov = 360.0;
    else if (renderType == 3)
        fov = 90.0;
    else
        fov = std::atan((width / 2.0) / m_renderSettings.outputCamera.focal) * kKernelPublishTwiceDegreesPerRadian;
    info->SetFovX(fov);
    info->SetFovState(1);
}

bool CmosKernel::WriteCameraDocument()
{
    CtvStitch* stitch = GetCurrentStitch();
    // Without a stitch there is nothing to describe, and that counts as success, not as a failed
    // write.
    if (!stitch)
        return true;
    const CtvSeamerRenderParams& settings = m_renderSettings;
    // The cylinder pass writes no document. It only leaves its size behind, because by the time
    // the cube pass writes the joint document m_renderSettings holds the size of the caps.
    if (m_polarCaps && settings.publishFormat == 8) {
        m_savedOutputWidth = settings.width;
        m_savedOutputHeight = settings.height;
        return true;
    }
    const bool capsPass = m_polarCaps && settings.publishFormat == 6;
    // The second argument of MakeOutputName selects the kind of name: 2 for this document, 1 for
    // an image, 0 for the single file of a movie or scene.
    const CtvString path = MakeOutputName(settings, 2, 0);
    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    project->SetPath((MakeSlashDirectory(GetDirectory(path), false) + GetFileName(path)).ToStdString());
    project->SetApp(GetDatabase().GetSoftwareText().ToStdString());

    const CtvString image = MakeOutputName(settings, 1, 0);
    CtvString drive, directory, title, extension;
    SplitPath(image, drive, directory, title, extension);
    // Ties a shot to its camera info through the id, so FillCameraInfo must be given the same
    // number. A negative g means there is no ratio, and the attribute is then left unset.
    auto addShot = [&](int id, int width, int height, int kind, double g, const CtvString& name) {
        CtvmlShot* shot = project->AddShot();
        shot->SetCameraInfoId(id);
        shot->SetWidth(width);
        shot->SetHeight(height);
        CtvmlImagePlane* plane = shot->AddImagePlane();
        plane->SetKind(kind);
        if (g >= 0)
            plane->SetG(g);
        plane->SetImage(name.ToStdString());
    };
    // Ids count from 1. In the caps pass the cylinder takes 1 and the caps follow as 2; otherwise
    // the one shot is 1.
    int next = 1;
    if (capsPass) {
        // Render type 2 is passed explicitly, since m_renderSettings now describes the caps; the
        // cylinder thus gets its 360 degrees and its own saved size.
        FillCameraInfo(*project, 1, m_savedOutputWidth, m_savedOutputHeight, 2);
        // The cylinder pass named its image without a face suffix.
        addShot(1, m_savedOutputWidth, m_savedOutputHeight, CtvmlImagePlane::kKindCylinder,
            HasSpecialOutput(1) ? GetSpecialOutputRatio(1) : -1, title + extension);
        next = 2;
    }
    FillCameraInfo(*project, next, settings.width, settings.height, settings.renderType);
    switch (settings.renderType) {
    case 3: {
        const double g = HasSpecialOutput(2) ? GetSpecialOutputRatio(2) : -1;
        if (!capsPass && (settings.publishFormat == 2 || settings.publishFormat == 3)) {
            // The faces of a cubic movie or a Shockwave cube go into that one file; no face image
            // is written beside it.
            addShot(next, settings.width, settings.height, CtvmlImagePlane::kKindCube, g,
                GetFileName(MakeOutputName(settings, 0, 0)));
            break;
        }
        // The bracket lists the faces in frame order (front, left, back, right, up, down), as
        // the image sequence of a cube shot reads them; numbered faces are front 1, right 2,
        // back 3, left 4, up 5, down 6.
        const bool digits = settings.cxChoice == 1;
        CtvString pattern;
        // Of the closing pass only the up and down faces belong to the cylinder, so the bracket
        // names just those two. With the title pano and the extension .jpg the name becomes
        // pano_[ud].jpg, or pano[56].jpg with numbered faces.
        if (capsPass)
            pattern = CtvString(digits ? "[56]" : "_[ud]");
        else
            pattern = CtvString(digits ? "[143256]" : "_[flbrud]");
        addShot(next, settings.width, settings.height,
            capsPass ? CtvmlImagePlane::kKindClosedCylinder : CtvmlImagePlane::kKindCube, g,
            title + pattern + extension);
        break;
    }
    case 2:
        addShot(next, settings.width, settings.height, CtvmlImagePlane::kKindCylinder, -1, title + extension);
        break;
    case 4:
        addShot(next, settings.width, settings.height, CtvmlImagePlane::kKindSphere, -1, title + extension);
        break;
    default:
        addShot(next, settings.width, settings.height, CtvmlImagePlane::kKindPlane, -1, title + extension);
        break;
    }
    std::ostringstream text;
    CxmlWriteDocumentToStream(text, document);
    // The text is written under the staged name, while the path stored inside the document is the
    // final one.
    return WriteText(StagedName(path), text.str());
}

// --- VRML scene ---

bool CmosKernel::WriteVrmlScene()
{
    const CtvSeamerRenderParams& settings = m_renderSettings;
    std::string text = "#VRML V2.0 utf8\n\nDEF Panorama Background {\n";
    // Faces run from 2 to 7 as elsewhere in the kernel. The names come from a copy with render
    // type 3, which leaves m_renderSettings alone, and they carry no directory, so the scene finds
    // its images beside itself.
    for (int face = 2; face <= 7; ++face) {
        CtvSeamerRenderParams faceSettings = settings;
        faceSettings.renderType = 3;
        const CtvString name = GetFileName(MakeOutputName(faceSettings, 1, face));
        text += std::string("\t") + kVrmlFields[face - 2] + " \"" + EscapeVrmlString(name.ToStdString()) + "\"\n";
    }
    text += "}\n";
    return WriteText(StagedName(MakeOutputName(settings, 0, 0)), text);
}

// --- Cube publications: the cubic movie and the Shockwave 3D cube ---

void CmosKernel::BeginCubePublication()
{
    // Opens the writer that AddCubeFace feeds and that FinishCubePublication or
    // AbortCubePublication closes. Which of the two writer pointers is set steers those later
    // calls; formats other than 2 and 3 set neither, and the calls then do nothing.
    CtvSeamerRenderParams& settings = m_renderSettings;
    const CtvPreferences& preferences = GetPreferences();
    if (settings.publishFormat == 2) {
        // A preview that was asked for from a file but cannot be loaded stops the publication
        // before a writer exists. Without such a preview the slots are not filled here, and an
        // empty first slot is reported below as width 0.
        if (preferences.GetQTMakePreview() && preferences.GetQTPreviewSource() == 1 &&
            !LoadCubeFaces(preferences.GetQTPreviewFile(), m_previewFaces, nullptr, true))
            throw kRenderFailed;
        if (!m_quickTimeKernel)
            throw kRenderFailed;
        m_movieWriter = std::make_unique<CqtPanoramaWriter>();
        m_quickTimeKernel->FillPanoramaWriter(*m_movieWriter);
        const bool hotSpots = HasHotSpots(HotSpotDatabase());
        // The writer is already held by the member at this point, so if this throws,
        // AbortCubePublication can still close it.
        ThrowOnMovieError(m_movieWriter->BeginMovies(StagedName(MakeOutputName(settings, 0, 0)), settings.width,
            m_previewFaces[0] ? m_previewFaces[0]->GetWidth() : 0, hotSpots));
        // The polygons are built and projected once, before the first face; each face then only
        // rasterizes them. From here on a non-empty list is the sign that the movie has hot spots.
        if (hotSpots) {
            BuildHotSpotPolygons(HotSpotDatabase(), m_hotSpotPolygons);
            ProjectHotSpotPolygons(m_hotSpotPolygons);
        }
    } else if (settings.publishFormat == 3) {
        m_shockwaveSaver = std::make_unique<CmosShockwaveSaver>();
        if (m_shockwaveSaver->MakeCubicPanoramaBegin(StagedName(MakeOutputName(settings, 0, 0)),
                preferences.GetSW3DQuality()) != 0)
            throw kRenderFailed;
    }
}

void CmosKernel::AddCubeFace(int face)
{
    CtvImage* output = m_renderSettings.output;
    if (m_movieWriter) {
        // Stays null when the movie has no hot spots, and otherwise lives just until the writer
        // has taken the face.
        std::unique_ptr<CtvImage> hotSpots;
        if (!m_hotSpotPolygons.empty())
            hotSpots = MakeHotSpotFaceImage(m_hotSpotPolygons, face);
        // The face number must lie between 2 and 7; it is turned into a preview slot from 0 to 5.
        ThrowOnMovieError(m_movieWriter->AddPanoramaImage(output, m_previewFaces[face - 2], hotSpots.get()));
    } else if (m_shockwaveSaver) {
        if (m_shockwaveSaver->MakeCubicPanoramaAddImage(output) != 0)
            throw kRenderFailed;
    }
}

// A finish that fails is a failed publication: nothing of it is kept.
void CmosKernel::FinishCubePublication()
{
    if (m_movieWriter) {
        PublishStatus(kMessageWritingMovie, nullptr, false);
        CtvMapIterator<CtvContour*> contours = HotSpotDatabase().GetContourIterator();
        const OSErr result = m_movieWriter->FinishMovies(false, m_hotSpotPolygons.empty() ? nullptr : &contours);
        // The writer is released before its result is examined, so an AbortCubePublication after
        // the throw does not finish the same movie a second time. The Shockwave branch keeps the
        // same order.
        m_movieWriter.reset();
        ThrowOnMovieError(result);
    } else if (m_shockwaveSaver) {
        PublishStatus(kMessageWritingShockwave, nullptr, false);
        const int result = m_shockwaveSaver->MakeCubicPanoramaFinish(false);
        m_shockwaveSaver.reset();
        if (result != 0)
            throw kRenderFailed;
    }
}

void CmosKernel::AbortCubePublication()
{
    // Finishes with true where FinishCubePublication passes false, and ignores the result, as the
    // publication is already lost. It may be called when no writer is open.
    if (m_movieWriter)
        m_movieWriter->FinishMovies(true, nullptr);
    if (m_shockwaveSaver)
        m_shockwaveSaver->MakeCubicPanoramaFinish(true);
    m_movieWriter.reset();
    m_shockwaveSaver.reset();
}

void CmosKernel::FreePreviewFaces()
{
    // The loop variable refers to the slot itself, so the slot becomes null and a repeated call
    // deletes nothing twice.
    for (CtvImage*& face : m_previewFaces) {
        delete face;
        face = nullptr;
    }
}

// --- Cylindrical movie ---

bool CmosKernel::WriteCylindricalMovie(const CtvImage& image, const CtvString& path, bool projectHotSpots)
{
    const CtvSeamerRenderParams& settings = m_renderSettings;
    const CtvPreferences& preferences = GetPreferences();
    std::unique_ptr<CtvImage> preview;
    // The preview is optional here: if the file does not load, the movie is written without one,
    // whereas the cubic movie fails in that case.
    if (preferences.GetQTMakePreview() && preferences.GetQTPreviewSource() == 1 &&
        !preferences.GetQTPreviewFile().IsEmpty()) {
        CtvImageLoaderList loaders;
        std::unique_ptr<CtvImage> loaded(loaders.LoadImage(preferences.GetQTPreviewFile()));
        if (loaded) {
            preview = std::make_unique<CtvImageT<CtvRGBA>>(*loaded);
            FlipRows(*preview);
        }
    }
    float panMinimum = -180;
    float panMaximum = 180;
    float tiltMinimum = -90;
    float tiltMaximum = 90;
    // A crop narrows the full circle to the part it covers. With width 3600, cropX 900 and
    // cropWidth 1800 the pan runs from -90 to 90. Rows count downwards but tilt upwards, hence the
    // 1 minus: height 1800, cropY 450 and cropHeight 900 give a tilt from -45 to 45.
    if (settings.cropEnabled && settings.width > 0 && settings.height > 0) {
        const float w = static_cast<float>(settings.width);
        const float h = static_cast<float>(settings.height);
        panMinimum = settings.cropX / w * 360 - 180;
        panMaximum = (settings.cropX + settings.cropWidth) / w * 360 - 180;
        tiltMinimum = (1 - (settings.cropY + settings.cropHeight) / h) * 180 - 90;
        tiltMaximum = (1 - settings.cropY / h) * 180 - 90;
    }
    if (!m_quickTimeKernel)
        return false;
    CqtPanoramaWriter writer;
    m_quickTimeKernel->FillPanoramaWriter(writer);
    std::unique_ptr<CtvImage> hotSpots;
    CtvMapIterator<CtvContour*> contours = HotSpotDatabase().GetContourIterator();
    const bool withHotSpots = projectHotSpots && HasHotSpots(HotSpotDatabase());
    // MakeHotSpotImage writes the numbers into the hot spots themselves, so the contours handed to
    // the writer below carry the same numbers as the samples of the image.
    if (withHotSpots)
        hotSpots = MakeHotSpotImage(HotSpotDatabase());
    return writer.WritePanorama(const_cast<CtvImage*>(&image), preview.get(), hotSpots.get(), path, panMinimum,
        panMaximum, tiltMinimum, tiltMaximum, withHotSpots ? &contours : nullptr);
}

// --- Hot-spot images ---

CtvDatabase& CmosKernel::HotSpotDatabase() { return m_conversionHotSpots ? *m_conversionHotSpots : GetDatabase(); }

bool CmosKernel::HasHotSpots(CtvDatabase& database)
{
    // Contours of other kinds can share the list, so the type is tested, and the first hot spot
    // found settles the answer.
    for (CtvMapIterator<CtvContour*> it = database.GetContourIterator(); !it.IsAtEnd(); it.Next())
        if (dynamic_cast<CtvHotSpot*>(it.Get()))
            return true;
    return false;
}

std::unique_ptr<CtvImage> CmosKernel::MakeHotSpotImage(CtvDatabase& database)
{
    const CtvSeamerRenderParams& settings = m_renderSettings;
    // With a crop the image has the size of the crop, but the outlines are still computed for the
    // full panorama and shifted by the crop's origin; -1 stands for no shift.
    const bool crop = settings.cropEnabled;
    auto image = std::make_unique<CtvImageT<CtvGrayT<unsigned char>>>(
        crop ? settings.cropWidth : settings.width, crop ? settings.cropHeight : settings.height, true);
    int number = 0;
    for (CtvMapIterator<CtvContour*> it = database.GetContourIterator(); !it.IsAtEnd(); it.Next()) {
        auto* hotSpot = dynamic_cast<CtvHotSpot*>(it.Get());
        if (!hotSpot)
            continue;
        // Numbers start at 1 and follow the order of the contours, skipping those that are not hot
        // spots. BuildHotSpotPolygons counts the same way.
        hotSpot->fillValue = ++number;
        hotSpot->RasterizePanorama(image.get(), settings.renderType, settings.width, settings.height,
            crop ? settings.cropY : -1, crop ? settings.cropX : -1, &settings.outputCamera);
    }
    FlipRows(*image);
    // The movie's panorama is written transposed (orientation 5): reversed rows turned a quarter
    // turn clockwise are the same transposition of the hot-spot samples.
    return std::unique_ptr<CtvImage>(image->RotateRight());
}

// Appends to the list without emptying it first; FreeHotSpotFaceImages does that. The nodes go
// into new polygons, so subdividing and projecting them does not touch the outlines in the
// database.
void CmosKernel::BuildHotSpotPolygons(CtvDatabase& database, HotSpotPolygons& list)
{
    int number = 0;
    for (CtvMapIterator<CtvContour*> it = database.GetContourIterator(); !it.IsAtEnd(); it.Next()) {
        auto* hotSpot = dynamic_cast<CtvHotSpot*>(it.Get());
        if (!hotSpot)
            continue;
        // Original and copy get the same number, because the faces are drawn from the copies while
        // FinishMovies receives the contours of the database.
        hotSpot->fillValue = ++number;
        auto polygon = std::make_unique<CtvHotSpot>();
        polygon->fillValue = number;
        std::vector<CtvVect3<double>> nodes;
        for (auto node = hotSpot->GetNodesIterator(); !node.IsAtEnd(); node.Next())
            nodes.push_back(node.Get());
        // Scales a node to length 1; a zero vector is returned as it is, which avoids dividing by
        // zero.
        auto unit = [](const CtvVect3<double>& v) {
            const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            return length > 0 ? CtvVect3<double>(v.x / length, v.y / length, v.z / length) : v;
        };
        // Takes the edge from each node to the next, the modulo closing the outline from the last
        // back to the first. An edge longer than 0.7 gets two extra nodes: from (1,0,0) to (0,1,0)
        // the length is about 1.41, so (0.65,0.35,0) and (0.3,0.7,0) are added, each scaled to
        // length 1.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const CtvVect3<double>& p = nodes[i];
            const CtvVect3<double>& q = nodes[(i + 1) % nodes.size()];
            const CtvVect3<double> d(q.x - p.x, q.y - p.y, q.z - p.z);
            polygon->AddNode(unit(p));
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 0.7)
                for (double t : {0.35, 0.7})
                    polygon->AddNode(unit(CtvVect3<double>(p.x + t * d.x, p.y + t * d.y, p.z + t * d.z)));
        }
        list.push_back(std::move(polygon));
    }
}

void CmosKernel::ProjectHotSpotPolygons(HotSpotPolygons& list)
{
    // A focal length of half the width makes a face span 90 degrees: width 1024 gives focal 512,
    // and atan(512/512) is 45 degrees to either side. The centre sits at the same half, since
    // faces are square.
    const int half = m_renderSettings.width / 2;
    CtvCameraParameters camera = m_renderSettings.outputCamera;
    camera.focal = half;
    camera.principalPoint = CtvVect2<double>(half, half);
    for (const auto& polygon : list)
        polygon->ProjectToFaces(m_renderSettings.width, m_renderSettings.width, camera, polygon->fillValue);
}

// Needs polygons that ProjectHotSpotPolygons has been through with the same output width.
std::unique_ptr<CtvImage> CmosKernel::MakeHotSpotFaceImage(const HotSpotPolygons& list, int face)
{
    auto image = std::make_unique<CtvImageT<CtvGrayT<unsigned char>>>(m_renderSettings.width, m_renderSettings.width, true);
    for (const auto& polygon : list)
        polygon->RasterizeFace(image.get(), face);
    FlipRows(*image);
    return image;
}

// Emptying the list also makes AddCubeFace and FinishCubePublication treat the movie as one
// without hot spots.
void CmosKernel::FreeHotSpotFaceImages() { m_hotSpotPolygons.clear(); }

// --- Faces from files ---

void CmosKernel::FlipRows(CtvImage& image) { image.FlipVertical(); }

// On success the six slots hold images the caller owns, in the order of faces 2 to 7 unless
// forQuickTime rearranges them. The slots must come in as null: old pointers are overwritten, and
// the cleanup after a failed face deletes all six. The style is reported even if loading then
// fails.
bool CmosKernel::LoadCubeFaces(const CtvString& path, CtvImage* faces[6], int* style, bool forQuickTime)
{
    // Zero means the path does not belong to a set of face files, and it is then loaded as one
    // panorama and cut into faces.
    const int found = FindCubeFaces(path);
    if (style)
        *style = found;
    CtvImageLoaderList loaders;
    auto release = [&]() {
        for (int i = 0; i < 6; ++i) {
            delete faces[i];
            faces[i] = nullptr;
        }
    };
    if (found != 0) {
        for (int face = 2; face <= 7; ++face) {
            faces[face - 2] = loaders.LoadImage(MakeCubeFaceName(path, face, found));
            // One missing face makes the whole set useless, so the faces already loaded are
            // released.
            if (!faces[face - 2]) {
                release();
                return false;
            }
        }
    } else {
        std::unique_ptr<CtvImage> image(loaders.LoadImage(path));
        if (!image)
            return false;
        CtvImageT<CtvColor> panorama(*image);
        CtvImageT<CtvColor>* parts[6] = {};
        CtvMakePolarCaps(panorama, parts, 1);
        // Front, left, back, right, top, bottom to the slots of faces 2, 5, 4, 3, 6, 7.
        const int slots[6] = {0, 3, 2, 1, 4, 5};
        for (int i = 0; i < 6; ++i)
            faces[slots[i]] = parts[i];
    }
    if (forQuickTime) {
        for (int i = 0; i < 6; ++i) {
            // The converted image is made from the old one, so the old one can be deleted only
            // afterwards.
            auto* converted = new CtvImageT<CtvRGBA>(*faces[i]);
            delete faces[i];
            faces[i] = converted;
            FlipRows(*faces[i]);
        }
        // Exchanges front with back and right with left, so that slot 0 now holds face 4 and slot
        // 1 holds face 5; top and bottom stay where they are.
        std::swap(faces[0], faces[2]);
        std::swap(faces[1], faces[3]);
        for (int i = 4; i < 6; ++i) {
            // Reorient returns a separate image, so the unturned one has to be deleted here.
            CtvImage* turned = faces[i]->Reorient(4);
            delete faces[i];
            faces[i] = turned;
        }
    }
    return true;
}
