// Publishing an existing panorama file instead of a render: a set of six cube faces or one
// panorama image becomes a spherical image, a movie, a Shockwave cube, a VRML scene or faces.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "CmosKernel.h"
#include "EtvRenderError.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/WorkCancelled.h"
#include "detail/OutputStaging.h"
#include "image/CtvColor.h"
#include "image/CtvGrayT.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvRGBA.h"
#include "image/PanoramaResampling.h"
#include "numeric/CtvMatrix33.h"
#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlContourMask.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlHotSpot.h"
#include "project/CtvmlMosaic.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlShot.h"
#include "project/CtvmlURLAddress.h"
#include "project/CtvmlVertex.h"
#include "publish/CmosShockwaveSaver.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/CtvPreferences.h"
#include "win/WinPath.h"

namespace {

constexpr int kMessageSaveError = 5000061;
constexpr int kMessageOutOfMemory = 5000062;
constexpr int kMessageNotSupported = 5000065;

// Faces that go to a movie or a cube k = 1 to 6, in the order the half-turned cubic movie takes.
constexpr int kConvertedFaceOrder[6] = {4, 5, 2, 3, 6, 7};

using ImagePointer = std::unique_ptr<CtvImage>;

ImagePointer Reoriented(const CtvImage& image, int code) { return ImagePointer(image.Reorient(code)); }

constexpr double kConvertRadiansPerDegree = 3.141592653589793 / 180.0;

// A document's link type as a hot spot's link kind: its mail and ftp codes are the other way round.
int LinkKindOfType(int type)
{
    switch (type) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 4;
    default:
        // Unknown types become 0, the same kind that a hot spot without a link has.
        return 0;
    }
}

const CtvmlShot* FindDocumentShot(const CtvmlProject& project, int id)
{
    // The returned shot still belongs to the project and must not outlive it; null means that no
    // shot has this id.
    for (int i = 0; i < project.GetShotCount(); ++i)
        if (project.GetShot(i)->GetId() == id)
            return project.GetShot(i);
    return nullptr;
}

}  // namespace

// Tests only that the three names are filled in. Whether the source can be read and the target
// written is found out in ConvertPanorama.
bool CmosKernel::CanConvert()
{
    const CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    return !m_conversionSource.IsEmpty() && !settings.outputFolder.IsEmpty() && !settings.outputFileName.IsEmpty();
}

// Runs on a copy of the render settings, so the sizes and rotation set during a conversion do not
// reach the database. The name check, loading and format check come before staging starts, so
// their returns have no output to discard. After that, failures arrive as exceptions and share the
// cleanup at the end.
void CmosKernel::ConvertPanorama()
{
    ResetRenderCopy();
    m_renderSettings = GetDatabase().GetRenderParams();
    CtvSeamerRenderParams& settings = m_renderSettings;
    const int format = settings.publishFormat;
    bool overwriteAll = false;
    if (!CheckWritable(format == 6 ? MakeOutputName(settings, 1, 2) : MakeOutputName(settings, 0, 0), overwriteAll))
        return;

    // A style of 0 means the source is one panorama. Otherwise it belongs to a set of six faces,
    // and the image loaded next only supplies their size.
    const int style = FindCubeFaces(m_conversionSource);
    CtvImageLoaderList loaders;
    ImagePointer source(loaders.LoadImage(m_conversionSource));
    if (!source)
        return;
    bool accepted = false;
    if (style != 0) {
        settings.width = settings.height = source->GetWidth();
        accepted = format == 2 || format == 3 || format == 4 || format == 7;
    } else {
        // One cube face spans a quarter of the turn, so a panorama 4096 wide gives faces of 1024.
        settings.width = settings.height = source->GetWidth() / 4;
        // One pixel of tolerance is allowed on the 2:1 shape. At height 2000, a width of 4001
        // still counts as spherical, while 4002 is wider than that and is accepted for format 1
        // only.
        if (source->GetWidth() > 2 * source->GetHeight() + 1)
            accepted = format == 1;
        else
            accepted = format == 2 || format == 3 || format == 4 || format == 6;
    }
    if (!accepted) {
        PromptInformation(kMessageNotSupported);
        return;
    }

    // A conversion's movie carries the hot spots of its own document, never the project's.
    CtvDatabase hotSpots(false);
    // This has to follow the copying of the settings, because the loader writes the document's
    // view rotation into that copy.
    if (!m_hotSpotDocument.IsEmpty() && (format == 1 || format == 2))
        LoadConversionHotSpots(hotSpots);
    m_conversionHotSpots = &hotSpots;
    // The member points at a local database, so the guard clears it before that database is
    // destroyed, whichever way the function ends.
    struct Forget {
        CtvDatabase*& source;
        ~Forget() { source = nullptr; }
    } forget{m_conversionHotSpots};

    m_staging = std::make_unique<OutputStaging>();
    try {
        OpenConversion(format);
        if (style != 0)
            ConvertFaceSet(style, format);
        else
            ConvertSingleImage(*source, format);
        // The publication is finished before the commit, so that the staged files are complete
        // when they take their final names.
        FinishCubePublication();
        if (!m_staging->Commit())
            throw kRenderFailed;
    } catch (EtvRenderError error) {
        // The writers are given up before the staged files are discarded, since they may still
        // hold those files open.
        AbortCubePublication();
        m_staging->Discard();
        if (error == kRenderFailed)
            PromptInformation(kMessageSaveError);
        else if (error == kRenderOutOfMemory)
            PromptInformation(kMessageOutOfMemory);
    } catch (const WorkCancelled&) {
        AbortCubePublication();
        m_staging->Discard();
    } catch (const std::bad_alloc&) {
        AbortCubePublication();
        m_staging->Discard();
        PromptInformation(kMessageOutOfMemory);
    }
    m_staging.reset();
    AbortCubePublication();
    FreeHotSpotFaceImages();
    settings.FreeOutput();
    ResetRenderCopy();
}

// A document that cannot be read, or has no project or mosaic, leaves the database empty, and the
// conversion goes on without hot spots.
void CmosKernel::LoadConversionHotSpots(CtvDatabase& spots)
{
    std::string posixPath;
    CtvmlDocument document;
    CtvmlParser parser;
    if (!win::ToPosixPath(m_hotSpotDocument.ToStdString(), posixPath) || !parser.ParseFile(posixPath, document) ||
        !document.GetProject() || !document.GetProject()->GetMosaic())
        return;
    const CtvmlProject& project = *document.GetProject();
    const CtvmlMosaic& mosaic = *project.GetMosaic();
    // The view the hot spots were drawn in: the first shot's angles, in degrees, turned into the
    // output camera's convention.
    const CtvmlShot* shot = mosaic.GetShotNumberCount() > 0 ? FindDocumentShot(project, mosaic.GetShotNumber(0)) : nullptr;
    if (shot && shot->GetCameraFrameCount() > 0 && shot->GetCameraFrame(0)->GetRotation()) {
        const CtvmlRotation& angles = *shot->GetCameraFrame(0)->GetRotation();
        CtvMatrix33 rotation;
        // Angles are negated and turned into radians, then two lines of the matrix change sign.
        // Changing two together keeps the determinant at +1, so the result is still a rotation;
        // changing one alone would mirror the view.
        rotation.SetFromAnglesXYZ(-angles.GetX() * kConvertRadiansPerDegree, -angles.GetY() * kConvertRadiansPerDegree,
            -angles.GetZ() * kConvertRadiansPerDegree);
        rotation.m10 = -rotation.m10;
        rotation.m11 = -rotation.m11;
        rotation.m12 = -rotation.m12;
        rotation.m20 = -rotation.m20;
        rotation.m21 = -rotation.m21;
        rotation.m22 = -rotation.m22;
        m_renderSettings.outputCamera.rotation = rotation;
    }
    for (int i = 0; i < mosaic.GetHotSpotCount(); ++i) {
        const CtvmlHotSpot& element = *mosaic.GetHotSpot(i);
        auto spot = std::make_unique<CtvHotSpot>();
        spot->description = CtvString(element.GetDescription().c_str());
        const int target = element.GetTarget();
        // Targets outside 1 to 5 fall back to 0.
        spot->target = target >= 1 && target <= 5 ? target : 0;
        spot->urlKind = 0;
        if (const CtvmlURLAddress* link = element.GetURLAddress()) {
            spot->urlKind = LinkKindOfType(link->GetType());
            spot->url = CtvString(link->GetAddress().c_str());
        }
        spot->hasView = element.GetQuickTime();
        if (spot->hasView) {
            // The casts cut towards zero: a pan of 12.9 becomes 12 and -12.9 becomes -12.
            spot->pan = static_cast<int>(element.GetPan());
            spot->tilt = static_cast<int>(element.GetTilt());
            spot->fov = static_cast<int>(element.GetFov());
        }
        if (const CtvmlContourMask* outline = element.GetContourMask())
            for (int v = 0; v < outline->GetVertexCount(); ++v) {
                const CtvmlVertex& node = *outline->GetVertex(v);
                spot->AddNode(CtvVect3<double>(node.GetX(), node.GetY(), node.GetZ()));
            }
        // The database owns the spot once it has been added. On -1 it was refused, and the pointer
        // here keeps it and frees it.
        if (spots.AddContour(spot.get(), false) != -1)
            spot.release();
    }
}

// The movie writer or the Shockwave cube, opened as in a render but without preview; a VRML
// scene is written first.
void CmosKernel::OpenConversion(int format)
{
    CtvSeamerRenderParams& settings = m_renderSettings;
    if (format == 2) {
        if (!m_quickTimeKernel)
            throw kRenderFailed;
        m_movieWriter = std::make_unique<CqtPanoramaWriter>();
        m_quickTimeKernel->FillPanoramaWriter(*m_movieWriter);
        // Whether there are hot spots must be known when the movie begins. The polygons are
        // prepared once here and then drawn for each face.
        const bool hotSpots = HasHotSpots(HotSpotDatabase());
        const OSErr result = m_movieWriter->BeginMovies(StagedName(MakeOutputName(settings, 0, 0)), settings.width, 0, hotSpots);
        if (result != 0)
            throw MovieFailure(result);
        if (hotSpots) {
            BuildHotSpotPolygons(HotSpotDatabase(), m_hotSpotPolygons);
            ProjectHotSpotPolygons(m_hotSpotPolygons);
        }
    } else if (format == 3) {
        m_shockwaveSaver = std::make_unique<CmosShockwaveSaver>();
        if (m_shockwaveSaver->MakeCubicPanoramaBegin(StagedName(MakeOutputName(settings, 0, 0)),
                GetPreferences().GetSW3DQuality()) != 0)
            throw kRenderFailed;
    } else if (format == 4 && !WriteVrmlScene()) {
        throw kRenderFailed;
    }
}

// The open writer picks the destination; without one, faces are saved as files if the render type
// is 3. The two codes can differ: faceCode goes with the saved file, hotSpotFace selects the view
// in which the hot spots are drawn.
void CmosKernel::PublishConvertedFace(const CtvImage& face, int faceCode, int hotSpotFace)
{
    if (m_movieWriter) {
        // The rows are flipped in place, so the movie works on its own copy and the caller's face
        // stays as it was.
        CtvImageT<CtvRGBA> movieFace(face);
        FlipRows(movieFace);
        // The hot spots of the face, turned as the top and bottom pictures are.
        std::unique_ptr<CtvImage> hotSpots;
        if (!m_hotSpotPolygons.empty()) {
            hotSpots = MakeHotSpotFaceImage(m_hotSpotPolygons, hotSpotFace);
            if (hotSpotFace == 6 || hotSpotFace == 7)
                hotSpots = std::make_unique<CtvImageT<CtvGrayT<unsigned char>>>(*Reoriented(*hotSpots, 4));
        }
        const OSErr result = m_movieWriter->AddPanoramaImage(&movieFace, nullptr, hotSpots.get());
        if (result != 0)
            throw MovieFailure(result);
    } else if (m_shockwaveSaver) {
        if (m_shockwaveSaver->MakeCubicPanoramaAddImage(&face) != 0)
            throw kRenderFailed;
    } else if (m_renderSettings.renderType == 3) {
        // SaveImage receives only the pixels, so the face has to be entered in the settings before
        // each save.
        m_renderSettings.cubeFace = faceCode;
        if (!SaveImage(face))
            throw kRenderFailed;
    }
}

// A face that cannot be loaded throws and ends the whole conversion. A sphere needs all six faces
// in memory together, while the other formats load and publish them one at a time.
void CmosKernel::ConvertFaceSet(int style, int format)
{
    CtvImageLoaderList loaders;
    auto load = [&](int face) {
        ImagePointer image(loaders.LoadImage(MakeCubeFaceName(m_conversionSource, face, style)));
        if (!image)
            throw kRenderFailed;
        return image;
    };
    if (format == 7) {
        std::unique_ptr<CtvImageT<CtvColor>> faces[6];
        for (int face = 2; face <= 7; ++face)
            faces[face - 2] = std::make_unique<CtvImageT<CtvColor>>(*load(face));
        CtvImageT<CtvColor>* sphere = nullptr;
        // With index = face - 2, the faces are passed in the order 2, 5, 4, 3, 6, 7, which differs
        // from the order of the array.
        CtvCubeToSphere(&sphere, *faces[0], *faces[3], *faces[2], *faces[1], *faces[4], *faces[5]);
        ImagePointer panorama(sphere);
        if (!panorama || !SaveImage(*panorama))
            throw kRenderFailed;
        return;
    }
    // Faces go out in the order 4, 5, 2, 3, 6, 7. The writers receive them as a plain sequence, so
    // changing the order would put pictures on the wrong sides.
    for (int k = 0; k < 6; ++k) {
        const int face = kConvertedFaceOrder[k];
        ImagePointer image = load(face);
        if (face == 6 || face == 7)
            image = Reoriented(*image, 4);
        PublishConvertedFace(*image, face, face);
    }
}

void CmosKernel::ConvertSingleImage(const CtvImage& source, int format)
{
    if (format == 1) {
        // A width of whole 24-column tiles (the nearer multiple, a tie going down) and an even
        // height.
        const int width = source.GetWidth();
        // A width of 1000 gives 984 with 16 left over, which is more than 12, so it becomes 1008.
        // A width of 996 leaves exactly 12 and stays at 984.
        int columns = (width / 24) * 24;
        if (width - columns > 12)
            columns += 24;
        // A width of 12 or less rounds to 0, and so does a height of 1 below; both are raised to 1
        // so that the resize never gets an empty size.
        columns = std::max(columns, 1);
        const int rows = std::max(source.GetHeight() - source.GetHeight() % 2, 1);
        ImagePointer resampled(source.Resize(columns, rows));
        ImagePointer turned = Reoriented(*resampled, 1);
        CtvImageT<CtvRGBA> panorama(*turned);
        // The hot-spot image follows the movie's panorama, before its turn.
        CtvSeamerRenderParams& settings = m_renderSettings;
        // These values replace the quarter-width square that ConvertPanorama entered for cube
        // faces.
        settings.cropEnabled = false;
        settings.width = columns;
        settings.height = rows;
        if (!WriteCylindricalMovie(panorama, StagedName(MakeOutputName(settings, 0, 0)), true))
            throw kRenderFailed;
        return;
    }
    CtvImageT<CtvColor> panorama(source);
    CtvImageT<CtvColor>* parts[6] = {};
    CtvMakePolarCaps(panorama, parts, 1);
    // Front, left, back, right, top, bottom to the positions 3, 2, 1, 4, 5, 6.
    ImagePointer positions[6];
    const int position[6] = {3, 2, 1, 4, 5, 6};
    // The parts are raw pointers and get their owner here. Front, part 0, goes to position 3 and
    // so index 2; back, part 2, goes to index 0.
    for (int i = 0; i < 6; ++i)
        positions[position[i] - 1].reset(parts[i]);
    // Indices 4 and 5 hold top and bottom, which are turned just as faces 6 and 7 of a face set
    // are.
    for (int k = 4; k < 6; ++k)
        positions[k] = Reoriented(*positions[k], 4);
    for (int k = 0; k < 6; ++k)
        PublishConvertedFace(*positions[k], k + 2, kConvertedFaceOrder[k]);
}
