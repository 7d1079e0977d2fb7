// Publishing an existing panorama file instead of a render: a set of six cube faces or one
// panorama image becomes a spherical image, a movie, a Shockwave cube, a VRML scene or faces.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "CmosKernel.h"
#include "EtvRenderError.h"
#include "core/CtvDatabase.h"
#include "core/WorkCancelled.h"
#include "detail/OutputStaging.h"
#include "image/CtvColor.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvRGBA.h"
#include "image/PanoramaResampling.h"
#include "publish/CmosShockwaveSaver.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/CtvPreferences.h"

namespace {

constexpr int kMessageSaveError = 5000061;
constexpr int kMessageOutOfMemory = 5000062;
constexpr int kMessageNotSupported = 5000065;

// Faces that go to a movie or a cube k = 1 to 6, in the order the half-turned cubic movie takes.
constexpr int kConvertedFaceOrder[6] = {4, 5, 2, 3, 6, 7};

using ImagePointer = std::unique_ptr<CtvImage>;

ImagePointer Reoriented(const CtvImage& image, int code) { return ImagePointer(image.Reorient(code)); }

}  // namespace

bool CmosKernel::CanConvert()
{
    const CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    return !m_conversionSource.IsEmpty() && !settings.outputFolder.IsEmpty() && !settings.outputFileName.IsEmpty();
}

void CmosKernel::ConvertPanorama()
{
    ResetRenderCopy();
    m_renderSettings = GetDatabase().GetRenderParams();
    CtvSeamerRenderParams& settings = m_renderSettings;
    const int format = settings.publishFormat;
    bool overwriteAll = false;
    if (!CheckWritable(format == 6 ? MakeOutputName(settings, 1, 2) : MakeOutputName(settings, 0, 0), overwriteAll))
        return;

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
        settings.width = settings.height = source->GetWidth() / 4;
        if (source->GetWidth() > 2 * source->GetHeight() + 1)
            accepted = format == 1;
        else
            accepted = format == 2 || format == 3 || format == 4 || format == 6;
    }
    if (!accepted) {
        PromptInformation(kMessageNotSupported);
        return;
    }

    m_staging = std::make_unique<OutputStaging>();
    try {
        OpenConversion(format);
        if (style != 0)
            ConvertFaceSet(style, format);
        else
            ConvertSingleImage(*source, format);
        FinishCubePublication();
        if (!m_staging->Commit())
            throw kRenderFailed;
    } catch (EtvRenderError error) {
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
    settings.FreeOutput();
    ResetRenderCopy();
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
        const OSErr result = m_movieWriter->BeginMovies(StagedName(MakeOutputName(settings, 0, 0)), settings.width, 0, false);
        if (result != 0)
            throw MovieFailure(result);
    } else if (format == 3) {
        m_shockwaveSaver = std::make_unique<CmosShockwaveSaver>();
        if (m_shockwaveSaver->MakeCubicPanoramaBegin(StagedName(MakeOutputName(settings, 0, 0)),
                GetPreferences().GetSW3DQuality()) != 0)
            throw kRenderFailed;
    } else if (format == 4 && !WriteVrmlScene()) {
        throw kRenderFailed;
    }
}

// The k-th face to the open movie or cube, or saved as the face of that code.
void CmosKernel::PublishConvertedFace(const CtvImage& face, int faceCode)
{
    if (m_movieWriter) {
        CtvImageT<CtvRGBA> movieFace(face);
        FlipRows(movieFace);
        const OSErr result = m_movieWriter->AddPanoramaImage(&movieFace, nullptr, nullptr);
        if (result != 0)
            throw MovieFailure(result);
    } else if (m_shockwaveSaver) {
        if (m_shockwaveSaver->MakeCubicPanoramaAddImage(&face) != 0)
            throw kRenderFailed;
    } else if (m_renderSettings.renderType == 3) {
        m_renderSettings.cubeFace = faceCode;
        if (!SaveImage(face))
            throw kRenderFailed;
    }
}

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
        CubeToSphere(&sphere, *faces[0], *faces[3], *faces[2], *faces[1], *faces[4], *faces[5]);
        ImagePointer panorama(sphere);
        if (!panorama || !SaveImage(*panorama))
            throw kRenderFailed;
        return;
    }
    for (int k = 0; k < 6; ++k) {
        const int face = kConvertedFaceOrder[k];
        ImagePointer image = load(face);
        if (face == 6 || face == 7)
            image = Reoriented(*image, 4);
        PublishConvertedFace(*image, face);
    }
}

void CmosKernel::ConvertSingleImage(const CtvImage& source, int format)
{
    if (format == 1) {
        // A width of whole 24-column tiles (the nearer multiple, a tie going down) and an even
        // height.
        const int width = source.GetWidth();
        int columns = (width / 24) * 24;
        if (width - columns > 12)
            columns += 24;
        columns = std::max(columns, 1);
        const int rows = std::max(source.GetHeight() - source.GetHeight() % 2, 1);
        ImagePointer resampled(source.Resize(columns, rows));
        ImagePointer turned = Reoriented(*resampled, 1);
        CtvImageT<CtvRGBA> panorama(*turned);
        CtvSeamerRenderParams& settings = m_renderSettings;
        settings.cropEnabled = false;
        if (!WriteCylindricalMovie(panorama, StagedName(MakeOutputName(settings, 0, 0)), false))
            throw kRenderFailed;
        return;
    }
    CtvImageT<CtvColor> panorama(source);
    CtvImageT<CtvColor>* parts[6] = {};
    SphereToCube(panorama, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5], true);
    // Front, left, back, right, top, bottom to the positions 3, 2, 1, 4, 5, 6.
    ImagePointer positions[6];
    const int position[6] = {3, 2, 1, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        positions[position[i] - 1].reset(parts[i]);
    for (int k = 4; k < 6; ++k)
        positions[k] = Reoriented(*positions[k], 4);
    for (int k = 0; k < 6; ++k)
        PublishConvertedFace(*positions[k], k + 2);
}
