#include "CstimDoc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "RegistrySettings.h"
#include "RenderedPanorama.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvSeamerRenderParams.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "framework/CtvApplication.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/WinPath.h"
#include "win/WinShell.h"

namespace {

constexpr int kAllRefreshFlags = 31;
constexpr int kQualityLevelFirstName = 20006004;  // "Low", "Medium", "High", "Maximum"
constexpr int kBandwidthFirstName = 20006013;  // "28.8 Kbps" ... "1024 Kbps"
constexpr int kRefreshEstimateText = 20006018;
constexpr int kBandwidths[] = {28, 56, 128, 512, 1024};  // kbit/s
constexpr int kQualityOfLevel[] = {20, 50, 70, 100};
constexpr const char* kPrintScaleNames[] = {"100%", "75%", "50%", "25%"};
constexpr int kPreviewTextureMode = 8;  // option codes of the render settings, by project type
constexpr int kPlaneMode = 5;
constexpr int kSphereMode = 7;
constexpr double kFocalMargin = 0.9090909090909091;  // 1 / 1.1
constexpr double kLevelTolerance = 0.15;  // radians of tilt before the view is widened
constexpr int kQuickTimeColumnStep = 24;  // the movie cuts its panorama into columns of 24 pixels

CtvString Message(int id) { return CtvMessageServer::GetInstance()->GetMessage(id); }

int QualityLevel(int quality)
{
    if (quality <= 30)
        return 0;
    if (quality <= 60)
        return 1;
    if (quality <= 90)
        return 2;
    return 3;
}

bool IsKnownBandwidth(int bandwidth) { return std::find(std::begin(kBandwidths), std::end(kBandwidths), bandwidth) != std::end(kBandwidths); }

// The truncation of a double to int, saturating, so that no size out of range is undefined.
int Truncate(double value)
{
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    return value >= 2147483647.0 ? INT32_MAX : static_cast<int>(value);
}

// Deletes the file and every file beside it whose name begins with its name (what a movie writer
// makes from a name: the movie, its tiles, its preview).
void DeleteWithCompanions(const CtvString& windowsPath)
{
    std::string posix;
    if (windowsPath.IsEmpty() || !win::ToPosixPath(windowsPath.ToStdString(), posix))
        return;
    const std::filesystem::path path(posix);
    const std::string name = path.filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
        if (entry.path().filename().string().rfind(name, 0) == 0)
            std::filesystem::remove(entry.path(), error);
}

// The size in bytes of the file, -1 when there is none.
int64_t FileSize(const CtvString& windowsPath)
{
    std::string posix;
    if (!win::ToPosixPath(windowsPath.ToStdString(), posix))
        return -1;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(posix, error);
    return error ? -1 : static_cast<int64_t>(size);
}

}  // namespace

CstimDoc::CstimDoc() : m_kernel(&GetPreferencesKernel())
{
    m_kernel.EmptyDatabase();
    if (CtvApplication* application = CtvApplication::Instance())
        application->SetDataServer(&m_kernel);
    m_kernel.AttachPart(this);
    m_kernel.Mosaic().SetShowStatus(false);
    m_kernel.Mosaic().SetStandardDefinition(true);

    // The annotation a fresh preferences file carries names the maker alone: the program adds
    // its name and version.
    CtvPreferencesKernel& preferences = GetPreferencesKernel();
    if (preferences.GetPreferences().GetAnnotationSoftware() == "Tarvell Software") {
        if (CtvApplication* application = CtvApplication::Instance()) {
            CtvString software;
            CtvString::Format(software, "Tarvell %s %s", application->GetName().ToStdString().c_str(),
                              application->GetVersionString().ToStdString().c_str());
            preferences.SetSoftwareAnnotation(software);
        }
    }

    // Values out of their range (edited by hand, or from another program) fall back to the
    // defaults rather than reach a division or a size.
    m_projectType = ReadRegistryDword(RegistryValue::kProjectType, kPanorama);
    if (m_projectType < kPanorama || m_projectType > kFullSphere)
        m_projectType = kPanorama;
    SetDefaultFocal(ReadRegistryDouble(RegistryValue::kDefaultFocal, 40.0));
    if (!(m_defaultFocal > 0) || !std::isfinite(m_defaultFocal))
        SetDefaultFocal(40.0);
    m_renderHeight = ReadRegistryDword(RegistryValue::kRenderHeight, 250);
    if (m_renderHeight <= 0)
        m_renderHeight = 250;
    m_hdRenderHeight = ReadRegistryDword(RegistryValue::kHighDefinitionHeight, 600);
    if (m_hdRenderHeight <= 0)
        m_hdRenderHeight = 600;
    m_rotate = ReadRegistryBool(RegistryValue::kRotatePanorama, false);
    m_flip = ReadRegistryBool(RegistryValue::kFlipPanorama, false);
    SetHighDefinition(ReadRegistryBool(RegistryValue::kHighDefinition, false));
    m_jpegQuality = std::clamp(ReadRegistryDword(RegistryValue::kJpegQuality, 50), 0, 100);
    m_outputDirectory = ReadRegistryString(RegistryValue::kOutputDirectory, CtvString("C:\\"));
    m_outputQuickTime = ReadRegistryBool(RegistryValue::kOutputHtml, false);
    m_renderResolution = ReadRegistryDword(RegistryValue::kRenderResolution, kWeb) == kPrint ? kPrint : kWeb;
    m_bandwidth = ReadRegistryDword(RegistryValue::kBandwidth, 56);
    if (!IsKnownBandwidth(m_bandwidth))
        m_bandwidth = 56;
    m_autoCrop = ReadRegistryBool(RegistryValue::kAutoCrop, true);
}

CstimDoc::~CstimDoc()
{
    WriteRegistryDouble(RegistryValue::kDefaultFocal, m_defaultFocal);
    WriteRegistryString(RegistryValue::kOutputDirectory, m_outputDirectory);
    WriteRegistryBool(RegistryValue::kRotatePanorama, m_rotate);
    WriteRegistryBool(RegistryValue::kFlipPanorama, m_flip);
    WriteRegistryDword(RegistryValue::kRenderHeight, m_renderHeight);
    WriteRegistryDword(RegistryValue::kHighDefinitionHeight, m_hdRenderHeight);
    WriteRegistryBool(RegistryValue::kHighDefinition, m_highDefinition);
    WriteRegistryDword(RegistryValue::kJpegQuality, m_jpegQuality);
    WriteRegistryBool(RegistryValue::kOutputHtml, m_outputQuickTime);
    WriteRegistryDword(RegistryValue::kRenderResolution, m_renderResolution);
    WriteRegistryDword(RegistryValue::kBandwidth, m_bandwidth);
    // Only the full-sphere type is a choice that outlives the run; the others are made afresh.
    if (m_projectType == kFullSphere)
        WriteRegistryDword(RegistryValue::kProjectType, kFullSphere);
    else
        DeleteRegistryValue(RegistryValue::kProjectType);
    // Written both ways, so that switching it on again is kept too.
    WriteRegistryBool(RegistryValue::kAutoCrop, m_autoCrop);

    if (CtvApplication* application = CtvApplication::Instance())
        if (application->GetDataServer() == &m_kernel)
            application->SetDataServer(nullptr);
}

// --- Settings ---

void CstimDoc::SetHighDefinition(bool highDefinition)
{
    m_highDefinition = highDefinition;
    m_kernel.Mosaic().SetStandardDefinition(!highDefinition);
}

void CstimDoc::SetDefaultFocal(double millimetres)
{
    m_defaultFocal = millimetres;
    m_kernel.Seamer().SetDefaultFocal(millimetres);
}

void CstimDoc::SetRenderResolution(int resolution)
{
    if (resolution == m_renderResolution)
        return;
    m_renderResolution = resolution;
    RefreshIds({kJpegQualityTenthId, kJpegQualityId, kRenderResolutionId, kQualityLevelId, kEstimatedSizeId,
                kDownloadTimeId, kBandwidthId, kOutputQuickTimeId});
}

void CstimDoc::SetAutoEstimate(bool estimate)
{
    if (estimate)
        EstimateFileSize();
}

void CstimDoc::SetRenderedImage(CtvImage* image)
{
    m_renderedImage = image;
    if (image) {
        EstimateFileSize();
        return;
    }
    // The estimate went with its image: the controls that showed it say "N/A" again, so that the
    // next project never shows this one's size and time.
    RefreshIds({kEstimatedSizeId, kDownloadTimeId, kBandwidthId, kRefreshEstimateId});
}

void CstimDoc::RefreshIds(std::initializer_list<int> ids)
{
    for (int id : ids)
        RefreshData(id, kAllRefreshFlags);
}

// --- Data ids ---

void CstimDoc::DeclareIds()
{
    for (int id = kJpegQualityId; id <= kRefreshEstimateId; ++id)
        RegisterValue(id);
}

void CstimDoc::GetValue(CtvDataControl* control)
{
    CtvDataControl& request = *control;
    const bool print = IsPrint();
    // The estimate is shown only for the web output, when there is one that did not fail.
    const bool estimateShown = !print && IsEstimated() && m_estimatedSize >= 0;
    switch (request.GetData()) {
    case kJpegQualityId:
        request.SetInt(print ? 100 : m_jpegQuality);
        request.SetEnabled(!print);
        break;
    case kJpegQualityTenthId:
        request.SetInt(print ? 10 : m_jpegQuality / 10);
        request.SetEnabled(!print);
        break;
    case kQualityLevelNamesId:
        for (int level = 0; level < 4; ++level)
            request.AddItem(level, Message(kQualityLevelFirstName + level));
        break;
    case kQualityLevelId:
        request.SetListSelection(print ? 3 : QualityLevel(m_jpegQuality));
        request.SetEnabled(!print);
        break;
    case kRenderResolutionId:
        request.SetListSelection(m_renderResolution);
        break;
    case kEstimatedSizeId: {
        CtvString text("N/A");
        if (estimateShown)
            CtvString::Format(text, "%d K", m_estimatedSize);
        request.SetString(text);
        request.SetEnabled(estimateShown);
        break;
    }
    case kDownloadTimeId: {
        CtvString text("N/A");
        if (estimateShown) {
            const int seconds = Truncate(m_estimatedSize / (m_bandwidth * 0.125));
            if (seconds > 0)
                CtvString::Format(text, "%d s", seconds);
            else
                text = CtvString("<1 s");
        }
        request.SetString(text);
        request.SetEnabled(estimateShown);
        break;
    }
    case kBandwidthNamesId:
        for (size_t i = 0; i < std::size(kBandwidths); ++i)
            request.AddItem(kBandwidths[i], Message(kBandwidthFirstName + static_cast<int>(i)));
        break;
    case kBandwidthId:
        request.SetListSelection(m_bandwidth);
        request.SetEnabled(!print && IsEstimated());
        break;
    case kOutputQuickTimeId:
        if (m_projectType == kScannedDocument || print) {
            request.SetByte(0);
            request.SetEnabled(false);
            if (m_projectType == kScannedDocument)
                request.SetChecked(false);
        } else {
            request.SetByte(m_outputQuickTime ? 1 : 0);
        }
        break;
    case kPrintSizeId: {
        CtvString text;
        int width = 0, height = 0;
        if (GetAnnouncedPrintSize(width, height))
            CtvString::Format(text, " (~ %d x %d pixels)", width, height);
        request.SetString(text);
        request.SetEnabled(print);
        break;
    }
    case kPrintScaleNamesId:
        for (int i = 0; i < 4; ++i)
            request.AddItem(i, kPrintScaleNames[i]);
        break;
    case kPrintScaleId:
        request.SetListSelection(m_printScale);
        request.SetEnabled(print);
        break;
    case kRefreshEstimateId:
        request.SetString(Message(kRefreshEstimateText));
        request.SetChecked(!IsEstimated());
        request.SetEnabled(!print);
        break;
    default:
        break;
    }
}

void CstimDoc::SetValue(CtvDataControl* control)
{
    const CtvDataControl& request = *control;
    const int id = request.GetData();
    // A print is written at the best quality, which its controls show, disabled. What they show
    // is not the web quality the person chose: a value they hand over meanwhile (the fields of a
    // group are handed over when the focus leaves it) must not replace it.
    if (IsPrint() && (id == kJpegQualityId || id == kJpegQualityTenthId || id == kQualityLevelId)) {
        RefreshIds({kJpegQualityTenthId, kJpegQualityId, kQualityLevelId});
        return;
    }
    switch (id) {
    case kJpegQualityId:
        m_jpegQuality = request.GetInt();
        break;
    case kJpegQualityTenthId:
        m_jpegQuality = std::clamp(request.GetInt(), -1000, 1000) * 10;
        break;
    case kQualityLevelId: {
        const int level = request.GetInt();
        if (level < 0 || level > 3)
            return;
        m_jpegQuality = kQualityOfLevel[level];
        break;
    }
    case kRenderResolutionId:
        m_renderResolution = request.GetInt() == kPrint ? kPrint : kWeb;
        RefreshIds({kEstimatedSizeId, kDownloadTimeId, kBandwidthId, kOutputQuickTimeId, kPrintSizeId, kPrintScaleId,
                    kRefreshEstimateId});
        break;
    case kBandwidthId:
        // Only the listed rates: any other would leave the download time without a meaning.
        if (IsKnownBandwidth(request.GetInt()))
            m_bandwidth = request.GetInt();
        RefreshIds({kEstimatedSizeId, kDownloadTimeId, kBandwidthId});
        return;
    case kOutputQuickTimeId:
        m_outputQuickTime = request.GetByte() != 0;
        EstimateFileSize();
        break;
    case kPrintScaleId:
        if (request.GetInt() >= 0 && request.GetInt() <= 3)
            m_printScale = request.GetInt();
        RefreshIds({kPrintScaleId, kPrintSizeId});
        return;
    default:
        return;
    }
    m_jpegQuality = std::clamp(m_jpegQuality, 0, 100);
    RefreshIds({kJpegQualityTenthId, kJpegQualityId, kRenderResolutionId, kQualityLevelId});
}

// --- Estimate ---

void CstimDoc::EstimateFileSize()
{
    if (!m_renderedImage)
        return;
    BeginWaitCursor();
    const CtvString temporary = CreateTempFileName(CtvString());
    int64_t bytes = -1;
    if (!temporary.IsEmpty()) {
        if (IsPrint() || m_projectType == kScannedDocument || !m_outputQuickTime) {
            CtvJPGSaver saver;
            saver.quality = m_jpegQuality;
            saver.progressive = false;
            saver.optimize = false;
            saver.smoothing = 0;
            if (saver.Save(m_renderedImage, temporary))
                bytes = FileSize(temporary);
        } else {
            bool written = false;
            if (m_wrapWidth > 0) {
                // The movie's panorama carries the margin around the picture, centred.
                const std::unique_ptr<CtvImage> wide(PadPanorama(*m_renderedImage, m_wrapWidth));
                written = PublishQuickTime(*wide, temporary, -180, 180);
            } else {
                written = PublishQuickTime(*m_renderedImage, temporary, -180, 180);
            }
            if (written)
                bytes = FileSize(temporary + CtvString(".mov"));
        }
    }
    // Nothing of the trial stays behind, whatever happened.
    DeleteWithCompanions(temporary);
    m_estimatedSize = bytes < 0 ? -1 : static_cast<int>(std::min<int64_t>(bytes / 1024, INT32_MAX));
    RefreshIds({kEstimatedSizeId, kDownloadTimeId, kBandwidthId, kRefreshEstimateId});
    EndWaitCursor();
}

// --- Render ---

CtvMatrix33 CstimDoc::ShotOrientation(int code, int shotId)
{
    const CtvShot* shot = m_kernel.GetDatabase().FindShot(shotId);
    if (!shot)
        return CmosKernel::GetOrientationRotation(code);
    CtvCameraParameters camera;
    shot->GetCamera().GetParameters(camera, -1);
    return CmosKernel::GetOrientationRotation(code) * CmosKernel::GetOrientationRotation(shot->GetOrientation()) *
           camera.rotation;
}

bool CstimDoc::ComputePrintSize()
{
    CtvStitch* stitch = m_kernel.Seamer().GetCurrentStitch();
    if (!stitch || m_kernel.GetDatabase().GetShotIterator().IsAtEnd() || stitch->GetShotCount() == 0)
        return false;
    CtvSeamerRenderParams settings;
    int width = 0, height = 0;
    PrepareRender(kPrintRenderHeight, 2, true, settings, width, height);
    // A size the kernel's crop gave is the print's own; otherwise the print is cropped as the
    // review's render was.
    const double factorX = m_renderSizeCropped ? 1.0 : m_printFactorX;
    const double factorY = m_renderSizeCropped ? 1.0 : m_printFactorY;
    m_printWidth = Truncate(width * factorX);
    m_printHeight = Truncate(height * factorY);
    RefreshIds({kPrintSizeId});
    return true;
}

bool CstimDoc::GetAnnouncedPrintSize(int& width, int& height) const
{
    if (m_printWidth < 0 || m_printHeight < 0)
        return false;
    const double s = PrintScale();
    width = Truncate(s * m_printWidth * 0.1 + 0.5) * 10;
    height = Truncate(s * m_printHeight * 0.1 + 0.5) * 10;
    return true;
}

void CstimDoc::SetPrintSize(int width, int height)
{
    const double s = PrintScale();
    m_printWidth = Truncate(width / s + 0.5);
    m_printHeight = Truncate(height / s + 0.5);
    RefreshIds({kPrintSizeId});
}

void CstimDoc::PrepareRender(int height, int mode, bool full, CtvSeamerRenderParams& params, int& width,
                             int& outHeight, double scale)
{
    m_renderSizeCropped = false;
    CtvStitch* stitch = m_kernel.Seamer().GetCurrentStitch();
    const CtvShot* firstShot = m_kernel.GetDatabase().FindShot(-1);
    if (!stitch || stitch->GetShotCount() == 0 || !firstShot || firstShot->GetWidth() <= 0 ||
        firstShot->GetHeight() <= 0) {
        width = outHeight = 0;
        return;
    }
    const double shotWidth = firstShot->GetWidth();
    const double shotHeight = firstShot->GetHeight();
    const int firstStitched = stitch->shots.begin()->first;
    CtvCameraParameters camera;
    stitch->shots.begin()->second->GetCamera().GetParameters(camera, -1);
    const bool grid = m_projectType == kFlatMosaic || m_projectType == kScannedDocument;
    const bool gridKnown = grid && m_columns > 0 && m_rows > 0;

    double base = height * (mode == 0 ? 0.8 : 2.0);
    double across = gridKnown ? base * m_columns / m_rows : base;
    double focal = camera.focal * std::min(shotWidth, shotHeight) / std::max(shotWidth, shotHeight) /
                   std::max(shotWidth, shotHeight) * base * kFocalMargin;
    if (gridKnown)
        focal /= m_rows;

    const int code = m_rotate && m_flip ? 2 : m_rotate ? 1 : m_flip ? 3 : 0;
    const CtvMatrix33 codeMatrix = CmosKernel::GetOrientationRotation(code);
    const int shotCount = stitch->GetShotCount();
    if (!full && shotCount % 3 != 2) {
        if (shotCount == 1)
            m_orientation = ShotOrientation(code, firstStitched);
    } else {
        m_orientation = ShotOrientation(code, firstStitched);
        if (m_projectType == kPanorama || m_projectType == kFullSphere) {
            // Every full render looks along the levelled horizon, a closed circle too: the first
            // shot's own camera is tilted as the photograph was, and a cylinder or sphere unrolled
            // around a tilted axis shows the horizon as a wave.
            CtvMatrix33 levelled;
            if (full && m_kernel.Mosaic().LevelHorizon(stitch, levelled))
                m_orientation = codeMatrix * levelled;
        } else if (grid && stitch->shots.contains(m_centreShot1) && stitch->shots.contains(m_centreShot2)) {
            if (m_centreShot1 == m_centreShot2) {
                m_orientation = ShotOrientation(code, m_centreShot1);
            } else {
                // Halfway between the two centre shots.
                const CtvMatrix33 first = ShotOrientation(0, m_centreShot1);
                const CtvMatrix33 second = ShotOrientation(0, m_centreShot2);
                const CtvMatrix33 relative = second * first.Transpose();
                double x = 0, y = 0, z = 0;
                relative.GetAnglesZYX(x, y, z);
                CtvMatrix33 half;
                half.SetFromAnglesZYX(x * 0.5, y * 0.5, z * 0.5);
                m_orientation = codeMatrix * (half * first);
            }
        }
    }

    m_kernel.Mosaic().SetOrientation(stitch, m_orientation);

    if (m_projectType == kPanorama) {
        double angles[3] = {0, 0, 0};
        m_orientation.GetAnglesZYX(angles[0], angles[1], angles[2]);
        // The angles come in one of two equivalent sets, the second turned a half turn about each
        // axis: a view turned round to look backwards reads a tilt of almost pi in the first set.
        // The tilt out of the horizon is the same in both sets only up to a half turn.
        const double tilt = std::fabs(std::remainder(m_rotate ? angles[1] : angles[0], kPi));
        if (tilt > kLevelTolerance) {
            // A view tilted out of the horizon needs a taller band to hold the panorama.
            const double s = tilt / kLevelTolerance;
            focal /= s;
            base *= s;
            across *= s;
        }
    }

    // The render camera looks the way the panorama is turned, at the focal length that frames the
    // shots in `base`.
    CtvCameraParameters renderCamera = camera;
    renderCamera.rotation = m_orientation;
    renderCamera.focal = focal;
    m_kernel.Mosaic().SetRenderCamera(Truncate(across), Truncate(base), renderCamera);
    params = m_kernel.GetDatabase().GetRenderParams();
    params.width = Truncate(across);
    params.height = Truncate(base);
    params.outputCamera.focal = focal;
    params.publishFormat = m_projectType == kScannedDocument ? kPlaneMode
                           : m_projectType == kFullSphere    ? kSphereMode
                                                             : kPreviewTextureMode;
    m_kernel.Mosaic().ApplyPublishFormat(params, false);
    const double ratio = m_kernel.Mosaic().GetOutputAspect(params, false);
    if (std::isfinite(ratio) && ratio > 0) {
        across = ratio * base;
        // The reference frame takes the output's shape, so that the output's focal length (its
        // width over the reference's) keeps the framing.
        m_kernel.Mosaic().SetRenderCamera(Truncate(across), Truncate(base), renderCamera);
        params.referenceWidth = Truncate(across);
    }

    if (mode == 2) {
        params.width = Truncate(across);
        params.height = Truncate(base);
        params.outputCamera.principalPoint = CtvVect2<double>(params.width / 2.0, params.height / 2.0);
        CtvRect crop;
        if (m_kernel.Mosaic().ComputeCrop(stitch, params, crop)) {
            // The render keeps the scale of the whole panorama and covers the crop alone: a set
            // that covers part of the turn is as sharp as a full turn, not the whole turn squeezed
            // into the crop's width.
            const double s = scale > 0 ? scale : 1;
            m_renderFrameWidth = Truncate(s * across);
            // The camera's centre is the frame's; the crop moves it.
            m_renderHorizonRow = Truncate(s * base) / 2.0 - Truncate(s * crop.top);
            m_renderCrop = CtvRect(Truncate(s * crop.left), Truncate(s * crop.top),
                Truncate(s * crop.left) + Truncate(s * crop.Width()), Truncate(s * crop.top) + Truncate(s * crop.Height()));
            across = s * crop.Width();
            base = s * crop.Height();
            m_renderSizeCropped = true;
        }
    }
    width = Truncate(across);
    outHeight = Truncate(base);
    if (!m_renderSizeCropped)
        m_renderHorizonRow = outHeight / 2.0;
}

void CstimDoc::ScaleCameras(double factor)
{
    CtvStitch* stitch = m_kernel.Seamer().GetCurrentStitch();
    if (!stitch)
        return;
    for (auto& [id, shot] : stitch->shots) {
        CtvCamera& camera = shot->GetCamera();
        camera.SetFocal(camera.GetFocal() * factor, -1);
        camera.SetPrincipalPoint(camera.GetPrincipalPoint() * factor, -1);
        shot->SetImageSize(Truncate(shot->GetWidth() * factor), Truncate(shot->GetHeight() * factor));
    }
    stitch->GetFocalLength() *= factor;
}

bool CstimDoc::Render(int height, int mode, bool full, double scale)
{
    CtvStitch* stitch = m_kernel.Seamer().GetCurrentStitch();
    if (!stitch || stitch->GetShotCount() == 0)
        return false;
    const double r = m_kernel.Mosaic().GetAutoScale();
    if (r != 1 && r > 0)
        ScaleCameras(1 / r);
    auto restore = [&] {
        if (r != 1 && r > 0)
            ScaleCameras(r);
    };
    CtvSeamerRenderParams settings;
    int width = 0, outHeight = 0;
    PrepareRender(height, mode, full, settings, width, outHeight, scale);
    m_kernel.Mosaic().SetFullRender(mode != 0);
    // The pages sharpen what they show themselves, and crop a full render to what its coverage
    // mask marks as covered: the kernel neither sharpens nor leaves out the mask.
    m_kernel.Mosaic().SetDefaultSharpening(0);
    m_kernel.Mosaic().SetAllocateMask(mode != 0);
    if (m_renderSizeCropped)
        m_kernel.Mosaic().PrepareRender(settings.publishFormat, m_renderFrameWidth, mode == 0, &m_renderCrop);
    else
        m_kernel.Mosaic().PrepareRender(settings.publishFormat, width, mode == 0);
    if (!m_kernel.Mosaic().IsRenderPrepared()) {
        restore();
        return false;
    }
    // The render's own estimate of its work becomes the job, so that what it advances moves the
    // bars bound to the progress (a job reset to no total would show nothing). The small previews
    // during a stitch show no bar of theirs and skip the estimate, which costs as much as they do.
    std::vector<int32_t> steps;
    if (mode != 0)
        m_kernel.Mosaic().ComputeRenderSteps(steps);
    m_kernel.Progress().BeginJobWithSteps(steps, true);
    m_kernel.Mosaic().Render(true, false);
    restore();
    return m_kernel.Mosaic().IsRenderPrepared();
}

// --- Publication and save ---

bool CstimDoc::PublishQuickTime(const CtvImage& image, const CtvString& fileName, double panMin, double panMax)
{
    int width = image.GetWidth() / kQuickTimeColumnStep * kQuickTimeColumnStep;
    if (image.GetWidth() - width > kQuickTimeColumnStep / 2)
        width += kQuickTimeColumnStep;
    width = std::max(width, 1);
    const int height = std::max(image.GetHeight() - image.GetHeight() % 2, 1);
    std::unique_ptr<CtvImage> resized(image.Resize(width, height));
    if (!resized)
        return false;
    // The movie's panorama stands on its side: its height runs around the circle.
    std::unique_ptr<CtvImage> turned(resized->Reorient(1));
    if (!turned)
        return false;
    CtvImage* converted = turned.release();
    if (!CtvImage::ConvertToAcceptedType(&converted, CtvImage::kRGBA8) || !converted)
        return false;
    std::unique_ptr<CtvImage> movieImage(converted);

    m_kernel.QuickTime().ReloadQtvrSettings();
    CtvPreferences& preferences = GetPreferencesKernel().GetPreferences();
    preferences.SetQTMakePreview(false);
    preferences.SetQTCodecQuality(static_cast<int32_t>(std::lround(m_jpegQuality * 0.05)));
    preferences.SetQTPanMinimum(panMin);
    preferences.SetQTPanMaximum(panMax);
    preferences.SetQTWindowsWidth(Truncate(height * 1.3));
    preferences.SetQTWindowsHeight(height);

    CqtPanoramaWriter writer;
    m_kernel.QuickTime().FillPanoramaWriter(writer);
    return writer.WritePanorama(movieImage.get(), nullptr, nullptr, fileName, -180, 180, -90, 90, nullptr);
}

bool CstimDoc::SaveProject(const CtvString& path)
{
    if (CtvApplication* application = CtvApplication::Instance()) {
        int major = 0, minor = 0, release = 0, build = 0;
        application->GetFileVersion(major, minor, release, build);
        m_kernel.Document().SetSoftwareVersion(application->GetName(), major, minor, release, build);
    }
    if (!m_kernel.Document().SaveAs(path))
        return false;
    const std::string text = path.ToStdString();
    SHAddToRecentDocs(SHARD_PATHA, text.c_str());
    return true;
}
