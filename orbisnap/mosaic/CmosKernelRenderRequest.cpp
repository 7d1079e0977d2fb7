// The render half of the mosaic kernel: preparing the render copy, rendering it in tiles for a
// display or into the files of a publication, progress weights and cleaning up.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "CmosCubeSideRenderedNotifier.h"
#include "CmosImageRenderedNotifier.h"
#include "CmosKernel.h"
#include "EtvRenderError.h"
#include "core/CtvCacheManager.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/WorkCancelled.h"
#include "detail/OutputStaging.h"
#include "image/CtvColor.h"
#include "image/CtvColor16.h"
#include "image/CtvGrayT.h"
#include "image/CtvImageT.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvStatusNotifier.h"
#include "numeric/CtvMatrix33.h"
#include "publish/CmosShockwaveSaver.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CtvPreferences.h"
#include "stitch/CtvMosaic.h"

namespace {

// The counting pass in ComputeRenderSteps and the real render in RenderOutput both use this size,
// so the counted steps describe the same tiling.
constexpr int kTileSize = 512;
constexpr int kSmallestStepWeight = 1000;
constexpr int kMessagePreparing = 5000060;
constexpr int kMessageRenderingImage = 5000025;
constexpr int kMessageRenderingCube = 5000026;
constexpr int kMessageCleaningUp = 5000064;
constexpr int kKernelRenderRequestMessageSaveError = 5000061;
constexpr int kKernelRenderRequestMessageOutOfMemory = 5000062;
constexpr double kHalfTurn = 3.14159265;  // the cubic movie's turn, not the double nearest to pi

// Status detail of each face 2 to 7: message ids of "Front side" ... "Bottom side".
constexpr int kFaceMessages[6] = {5000019, 5000022, 5000020, 5000021, 5000023, 5000024};
// The cubic movie's camera is turned half a turn, so its front face shows the scene's back.
constexpr int kTurnedFaceMessages[6] = {5000020, 5000021, 5000019, 5000022, 5000023, 5000024};

// For example, three channels of 16 bits give 3 * 2 = 6 bytes.
size_t BytesPerPixel(const CtvImage& image)
{
    return static_cast<size_t>(image.GetChannels()) * static_cast<size_t>(image.GetBitsPerChannel() / 8);
}

// The offset is multiplied as size_t, since rows times bytes per row can exceed an int in a large
// panorama.
unsigned char* MemoryRow(const CtvImage& image, int y)
{
    return static_cast<unsigned char*>(image.GetBits()) + static_cast<size_t>(y) * image.GetRowBytes();
}

// Whether the render has the camera its output's shape follows. A plane takes its aspect and
// focal length from the render camera and a cylinder its height, so without one they have no
// shape; the faces of a cube and a sphere have shapes of their own and need only the output
// camera's rotation, level by default.
bool HasRenderCamera(const CtvSeamerRenderParams& settings)
{
    if (settings.renderType != 1 && settings.renderType != 2)
        return true;
    // A NaN focal length already fails the comparison with zero; isfinite is there to turn away
    // infinity.
    return settings.referenceWidth > 0 && settings.referenceHeight > 0 && settings.referenceFocal > 0 &&
           std::isfinite(settings.referenceFocal);
}

// A cleared image of the pixel type of `like` (colour of 8 or 16 bits, or gray of 8 or 16 bits).
std::unique_ptr<CtvImage> NewImageLike(const CtvImage& like, int width, int height)
{
    const bool wide = like.GetBitsPerChannel() == 16;
    if (like.GetChannels() == 1) {
        if (wide)
            return std::make_unique<CtvImageT<CtvGrayT<unsigned short>>>(width, height, true);
        return std::make_unique<CtvImageT<CtvGrayT<unsigned char>>>(width, height, true);
    }
    if (wide)
        return std::make_unique<CtvImageT<CtvColor16>>(width, height, true);
    return std::make_unique<CtvImageT<CtvColor>>(width, height, true);
}

// Copies the rendered crop into the full-size image from (x, y) on, clipped at its right and
// bottom edges.
void PlaceCrop(const CtvImage& crop, CtvImage& full, int x, int y)
{
    // A crop 600 wide placed at x = 700 in an image 1200 wide copies 500 columns. A start beyond
    // the right or bottom edge gives a count of zero or less, and nothing is copied.
    const int columns = std::min(crop.GetWidth(), full.GetWidth() - x);
    const int rows = std::min(crop.GetHeight(), full.GetHeight() - y);
    if (columns <= 0 || rows <= 0 || x < 0 || y < 0)
        return;
    // The crop's pixel size is used for the offset into the full image too, so both images must
    // have the same pixel type, as NewImageLike provides.
    const size_t pixel = BytesPerPixel(crop);
    for (int i = 0; i < rows; ++i)
        std::memcpy(MemoryRow(full, y + i) + static_cast<size_t>(x) * pixel, MemoryRow(crop, i),
            static_cast<size_t>(columns) * pixel);
}

}  // namespace

// --- State ---

void CmosKernel::PublishStatus(int messageId, const CtvString* detail, bool cancelDisabled)
{
    if (!m_showStatus)
        return;
    CtvStatusNotifier status;
    status.SetStatusText(FormatCatalogueMessage(messageId));
    // Without a detail the old one is cleared, otherwise the name of the last cube face would stay
    // beside a later status such as the cleaning up.
    if (detail)
        status.SetDetailText(*detail);
    else
        status.ClearDetailText();
    status.SetCancelDisabled(cancelDisabled);
    Publish(status);
}

// The cache has to give the output back before the settings are reset, because the render copy is
// what deletes the image.
void CmosKernel::ResetRenderCopy()
{
    ReleaseOutputFromCache();
    m_renderSettings.Reset();
}

// The cache holds the output while a render needs it; leaving the cache hands the image back to
// the render copy, which alone deletes it.
void CmosKernel::RegisterOutputWithCache()
{
    ReleaseOutputFromCache();
    if (!m_renderSettings.output)
        return;
    CtvCacheManager& cache = CtvCacheManager::GetInstance();
    m_cacheKey = cache.RegisterLocked(m_renderSettings.output);
}

// A key of -1 means that nothing is registered, so a repeated call does nothing. The image is
// taken back only when no lock remains after this one has been released.
void CmosKernel::ReleaseOutputFromCache()
{
    if (m_cacheKey < 0)
        return;
    CtvCacheManager& cache = CtvCacheManager::GetInstance();
    cache.Unlock(m_cacheKey);
    if (!cache.IsLocked(m_cacheKey))
        cache.TakeBack(m_cacheKey);
    m_cacheKey = -1;
}

void CmosKernel::AllocateRenderOutput(CtvSeamerRenderParams& settings, bool withMask)
{
    settings.AllocateOutput(withMask);
}

// --- Preparations ---

void CmosKernel::PrepareRender(int publishFormat, int width, bool quick, const CtvRect* crop)
{
    PublishStatus(kMessagePreparing, nullptr, false);
    ResetRenderCopy();
    // The changes below go to this copy, so the width, crop and quality of one render do not
    // become the database's settings.
    m_renderSettings = GetDatabase().GetRenderParams();
    m_renderPrepared = m_rendering = true;
    CtvSeamerRenderParams& settings = m_renderSettings;
    settings.publishFormat = publishFormat;
    if (publishFormat == 9) {
        // Format 9 is rendered as format 8, with m_polarCaps remembering that the caps are wanted
        // as well.
        settings.publishFormat = 8;
        m_polarCaps = true;
    } else if (publishFormat == 6) {
        settings.cubeFace = 2;  // a display shows the front face alone
    }
    if (quick) {
        settings.alignmentOff = 1;
        settings.sharpenLevel = 0;
    } else if (!IsFullQualityRender()) {
        settings.alignmentOff = 1;
    }
    settings.bitsPerChannel = 8;
    settings.channels = 3;
    ResetOverlayModes();
    settings.orientation = 0;
    ApplyPublishFormat(settings, false);
    SetOutputWidth(settings, width, false);
    // With an output 999 wide, a crop from 200 to 1000 is clamped to 200 to 999 and becomes 799
    // wide. A rectangle that is empty after clamping sets no crop here.
    if (crop) {
        // Within the output, which may come out a pixel smaller than the crop was measured on.
        const int left = std::clamp<int>(crop->left, 0, std::max(0, settings.width - 1));
        const int top = std::clamp<int>(crop->top, 0, std::max(0, settings.height - 1));
        const int right = std::clamp<int>(crop->right, left, settings.width);
        const int bottom = std::clamp<int>(crop->bottom, top, settings.height);
        if (right > left && bottom > top) {
            settings.cropEnabled = true;
            settings.cropX = left;
            settings.cropY = top;
            settings.cropWidth = right - left;
            settings.cropHeight = bottom - top;
        }
    }
    SetOutputCamera(settings);
    FinishPreparation();
}

// Prepares the render of a publication, or its preview when forDisplay is set. A publication needs
// an output file name and writable files, and both are checked before the renderer's data is
// prepared and the output allocated. Without a current stitch nothing changes, not even the two
// state flags.
void CmosKernel::PreparePublish(bool forDisplay)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    m_renderPrepared = m_rendering = true;
    PublishStatus(kMessagePreparing, nullptr, false);
    // For the polar caps the render copy of the preceding preparation is kept and adapted instead
    // of being fetched again from the database.
    if (!m_polarCaps) {
        ResetRenderCopy();
        m_renderSettings = GetDatabase().GetRenderParams();
    }
    CtvSeamerRenderParams& settings = m_renderSettings;
    settings.channels = 3;
    settings.bitsPerChannel = !forDisplay && IsSixteenBitOutput() ? 16 : 8;
    if (settings.outputFileName.IsEmpty()) {
        if (!forDisplay) {
            AbandonPreparation();
            return;
        }
    } else if (!forDisplay && !CheckPublicationFiles(settings)) {
        AbandonPreparation();
        return;
    }
    ResetOverlayModes();
    // The format is replaced before the orientation, the shape and the half turn are chosen from
    // it. A preview of format 1 or 2 therefore gets orientation 0, three channels and no turned
    // camera.
    if (forDisplay) {
        if (settings.publishFormat == 1) {
            settings.publishFormat = 8;
        } else if (settings.publishFormat == 2) {
            settings.publishFormat = 6;
        } else if (m_polarCaps) {
            settings.publishFormat = 6;
            // With the flag cleared, RenderCubeFaces starts at face 2 and a preview shows all six
            // faces, not just 6 and 7.
            m_polarCaps = false;
        }
    } else if (settings.publishFormat == 1 || settings.publishFormat == 2) {
        settings.channels = 4;
    }
    settings.orientation = settings.publishFormat == 1 ? 5 : settings.publishFormat == 2 ? 7 : 0;
    ApplyPublishFormat(settings, m_cropEnabled);
    if (settings.publishFormat == 2) {
        // The half turn is multiplied onto the rotation already set, so the chosen viewing
        // direction is kept. RenderCubeFaces names the faces of format 2 from kTurnedFaceMessages
        // to match.
        CtvMatrix33 turn;
        turn.SetFromAnglesZYX(0, kHalfTurn, 0);
        settings.outputCamera.rotation = turn * settings.outputCamera.rotation;
    }
    // Here width and height are the size of the crop, and the full size is worked out from the
    // crop's share of the render area. With an area 1000 wide, a rectangle from 250 to 750 and an
    // output width of 600, the shares are 0.25 and 0.75, the full width is 600 / 0.5 = 1200 and
    // cropX is 300.
    if (IsCropUsable(stitch, settings) && m_cropEnabled) {
        const float* rect = stitch->renderAreaRect;
        const float fx0 = rect[0] / stitch->renderAreaWidth;
        const float fy0 = rect[1] / stitch->renderAreaHeight;
        const float fx1 = rect[2] / stitch->renderAreaWidth;
        const float fy1 = rect[3] / stitch->renderAreaHeight;
        const int fullWidth = static_cast<int>(settings.width / (fx1 - fx0));
        const int fullHeight = static_cast<int>(settings.height / (fy1 - fy0));
        settings.cropEnabled = true;
        settings.cropX = static_cast<int>(fullWidth * fx0);
        settings.cropY = static_cast<int>(fullHeight * fy0);
        settings.cropWidth = settings.width;
        settings.cropHeight = settings.height;
        settings.width = fullWidth;
        settings.height = fullHeight;
    }
    // This must follow the crop, because centre and focal length refer to the full image, not to
    // the part cut from it.
    SetOutputCamera(settings);
    FinishPreparation();
}

// Stops at the first file that may not be written. Kind 0 is the one document of a publication and
// kind 1 an image named by its face, so format 4 checks seven names: its scene and six faces.
bool CmosKernel::CheckPublicationFiles(const CtvSeamerRenderParams& settings)
{
    // Declared outside the checks so that it lives through the whole series of files instead of
    // starting at false for each.
    bool overwriteAll = false;
    auto check = [&](int kind, int face) { return CheckWritable(MakeOutputName(settings, kind, face), overwriteAll); };
    auto checkFaces = [&]() {
        for (int face = 2; face <= 7; ++face)
            if (!check(1, face))
                return false;
        return true;
    };
    switch (settings.publishFormat) {
    case 1:
    case 2:
    case 3:
        return check(0, 0);
    case 4:
        return check(0, 0) && checkFaces();
    case 5:
    case 7:
    case 8:
        return check(1, 2);
    case 6:
        return checkFaces();
    default:
        return true;
    }
}

void CmosKernel::AbandonPreparation()
{
    m_renderPrepared = m_rendering = false;
}

// Modes 2 and 3 are kept; a shot in any other mode goes back to 0 before the render.
void CmosKernel::ResetOverlayModes()
{
    for (CtvMapIterator<CtvShot*> it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        CtvShot* shot = it.Get();
        const int mode = shot->GetOverlayMode();
        if (mode != 2 && mode != 3)
            shot->SetOverlayMode(0);
    }
}

void CmosKernel::SetOutputCamera(CtvSeamerRenderParams& settings)
{
    // The focal length scales with the width, which keeps the angle of view: a reference 1000 wide
    // with focal length 800 gives 400 for an output 500 wide. Without a reference width the focal
    // length stays as it was, which also avoids a division by zero.
    settings.outputCamera.principalPoint = CtvVect2<double>(settings.width / 2.0, settings.height / 2.0);
    settings.outputCamera.focal = settings.referenceWidth > 0
        ? settings.width * settings.referenceFocal / settings.referenceWidth
        : settings.outputCamera.focal;
}

// The renderer's data, the output images and their place in the cache. An output the memory
// cannot hold leaves nothing allocated and the kernel idle.
void CmosKernel::FinishPreparation()
{
    PrepareRendererData(GetCurrentStitch(), m_renderSettings);
    try {
        AllocateRenderOutput(m_renderSettings, m_allocateMask);
    } catch (const std::bad_alloc&) {
        // The output may have been allocated before the mask failed, so both are freed. The cache
        // has not been given the image yet, and a later Render finds no output and returns to
        // idle.
        m_renderSettings.FreeOutput();
        m_renderSettings.FreeMask();
        AbandonPreparation();
        m_polarCaps = false;
        return;
    }
    RegisterOutputWithCache();
}

void CmosKernel::PrepareRendererData(CtvStitch* stitch, CtvSeamerRenderParams& settings)
{
    if (!stitch)
        return;
    CtvShotPointMaps tables;
    CollectStitchPoints(4, false, tables);
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    PrepareRenderAlignment(mosaic, settings, tables);
    PublishStitchChanged();
}

// --- Progress weights ---

void CmosKernel::ComputeRenderSteps(std::vector<int32_t>& steps)
{
    steps.clear();
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    CtvSeamerRenderParams& settings = m_renderSettings;
    auto weigh = [&]() {
        int64_t count = 0;
        RenderTiled(mosaic, settings, kTileSize, kTileSize, &count, true);
        // A count of 40 becomes 1000, so a tiny step still has a visible share, and a count too
        // large for 32 bits is cut to INT32_MAX before the cast.
        steps.push_back(static_cast<int32_t>(std::clamp<int64_t>(count, kSmallestStepWeight, INT32_MAX)));
    };
    if (settings.renderType != 3 || settings.cubeFace != 0) {
        weigh();
        return;
    }
    int first = 2;
    if (m_polarCaps) {
        // This stays in the render copy after the return, so a following Render sees format 6 too.
        settings.publishFormat = 6;
        first = 6;
    }
    for (int face = first; face <= 7; ++face) {
        settings.cubeFace = face;
        weigh();
    }
    // Render takes a cube face other than 0 as a request for a single image, so the loop's last
    // value must not remain.
    settings.cubeFace = 0;
}

// Mode 1 shows the image flat; any other result is the render type itself. Preference 0 means flat
// in every case and preference 1 flat only for a crop. A sphere (type 4) with preference 1 is thus
// shown in mode 1 when cropped and in mode 4 when not.
int CmosKernel::GetDisplayMode(bool flat)
{
    const int type = m_renderSettings.renderType;
    if (type == 1 || flat)
        return 1;
    const CtvPreferences& preferences = GetPreferences();
    auto mode = [&](int preference) {
        if (preference == 0 || (preference == 1 && m_renderSettings.cropEnabled))
            return 1;
        return type;
    };
    if (type == 2)
        return mode(preferences.GetSTPreviewModeCylinder());
    if (type == 4)
        return mode(preferences.GetSTPreviewModeSphere());
    return type;
}

// Blackens what lies outside the circle around the centre of the square cap. With a width of 512,
// c is 256 and the limit 257 * 257 = 66049: the corner at distance squared 131072 turns black,
// while the middle of the left edge at 65536 is kept. Images other than three channels of 8 bits
// are left untouched.
void CmosKernel::MaskPolarCap(CtvImage& image)
{
    if (image.GetChannels() != 3 || image.GetBitsPerChannel() != 8)
        return;
    const int n = image.GetWidth();
    const int c = n / 2;
    const int64_t limit = static_cast<int64_t>(c + 1) * (c + 1);
    for (int j = 0; j < image.GetHeight(); ++j) {
        unsigned char* row = MemoryRow(image, j);
        for (int i = 0; i < n; ++i) {
            const int64_t dx = i - c;
            const int64_t dy = j - c;
            if (dx * dx + dy * dy > limit)
                std::memset(row + static_cast<size_t>(i) * 3, 0, 3);
        }
    }
}

// --- Render ---

void CmosKernel::Render(bool notifyOnly, bool flat)
{
    CtvStitch* stitch = GetCurrentStitch();
    // A preparation that was abandoned or ran out of memory ends here, since it left no output.
    if (!stitch || !m_renderSettings.output) {
        m_renderPrepared = m_rendering = false;
        ResetRenderCopy();
        return;
    }
    CtvSeamerRenderParams& settings = m_renderSettings;
    // A display writes no files, so it has no staging; the code below tests the pointer for that
    // reason.
    m_staging = notifyOnly ? nullptr : std::make_unique<OutputStaging>();
    try {
        // Without it a plane or a cylinder would come out as a line of one pixel.
        if (!HasRenderCamera(settings))
            throw kRenderFailed;
        if (!notifyOnly && (settings.camFlag || m_polarCaps || (settings.publishFormat == 6 && HasSpecialOutput(2))))
            if (!WriteCameraDocument())
                throw kRenderFailed;
        if (settings.renderType != 3 || settings.cubeFace != 0)
            RenderSingleImage(*stitch, notifyOnly, flat);
        else
            RenderCubeFaces(*stitch, notifyOnly);
        // The commit waits until every image and document has been written, so a render failing
        // halfway does not replace earlier files with part of a publication. A failed commit is
        // treated like a failed save.
        if (m_staging && !m_staging->Commit())
            throw kRenderFailed;
    } catch (EtvRenderError error) {
        HandleRenderFailure(error, notifyOnly);
    } catch (const WorkCancelled&) {
        HandleRenderFailure(kRenderCancelled, notifyOnly);
    } catch (const std::bad_alloc&) {
        HandleRenderFailure(kRenderOutOfMemory, notifyOnly);
    }
    // Outside the try block, so that a finished render and one whose failure was handled are
    // cleaned up alike.
    EndRender();
}

void CmosKernel::RenderOutput(CtvStitch& stitch)
{
    CtvMosaic mosaic;
    BuildMosaic(&stitch, mosaic);
    // RenderTiled returning false is reported as a cancellation, which ends the run without an
    // error message.
    if (!RenderTiled(mosaic, m_renderSettings, kTileSize, kTileSize, nullptr, true))
        throw kRenderCancelled;
}

void CmosKernel::RenderSingleImage(CtvStitch& stitch, bool notifyOnly, bool flat)
{
    CtvSeamerRenderParams& settings = m_renderSettings;
    PublishStatus(kMessageRenderingImage, nullptr, false);
    BeginPhase(1);
    RenderOutput(stitch);
    if (notifyOnly) {
        const int mode = GetDisplayMode(flat);
        // A curved view needs the crop at its place in the whole panorama, so crop and mask are
        // put into cleared images of full size. A flat view can show the crop as it is.
        if (mode != 1 && settings.cropEnabled) {
            std::unique_ptr<CtvImage> full = NewImageLike(*settings.output, settings.width, settings.height);
            PlaceCrop(*settings.output, *full, settings.cropX, settings.cropY);
            std::unique_ptr<CtvImage> fullMask;
            if (settings.mask) {
                fullMask = NewImageLike(*settings.mask, settings.width, settings.height);
                PlaceCrop(*settings.mask, *fullMask, settings.cropX, settings.cropY);
            }
            // The two full-size images live only until the end of this block, so a receiver must
            // not keep the pointers.
            Publish(CmosImageRenderedNotifier(mode, full.get(), fullMask.get()));
        } else {
            Publish(CmosImageRenderedNotifier(mode, settings.output, settings.mask));
        }
    } else {
        bool saved = false;
        if (m_polarCaps && HasSpecialOutput(1)) {
            // Keeps the upper part of the image: a ratio of 0.75 and a height of 1000 leave 750
            // rows. If no part image is returned, the save counts as failed.
            const int rows = static_cast<int>(settings.output->GetHeight() * GetSpecialOutputRatio(1));
            std::unique_ptr<CtvImage> part(settings.output->GetSubImage(0, 0, settings.output->GetWidth(), rows));
            saved = part && SaveImage(*part);
        } else {
            saved = SaveImage();
        }
        if (!saved)
            throw kRenderFailed;
    }
    EndPhase();
}

// Renders the faces one after another into the same output image, so each must be shown, added or
// saved before the next one starts. Polar caps consist of faces 6 and 7 alone.
void CmosKernel::RenderCubeFaces(CtvStitch& stitch, bool notifyOnly)
{
    CtvSeamerRenderParams& settings = m_renderSettings;
    const int format = settings.publishFormat;
    if (!notifyOnly && !m_polarCaps)
        BeginCubePublication();
    const int first = m_polarCaps ? 6 : 2;
    for (int face = first; face <= 7; ++face) {
        BeginPhase(face - first + 1);
        settings.cubeFace = face;
        const CtvString faceName = FormatCatalogueMessage((format == 2 ? kTurnedFaceMessages : kFaceMessages)[face - 2]);
        PublishStatus(kMessageRenderingCube, &faceName, false);

        // Rotation, focal length and render type are changed for a special bottom. The saved
        // camera lets the next user of the settings find the cube's own values again, even after
        // an exception.
        const CtvCameraParameters saved = settings.outputCamera;
        const bool bottomSpecial = !notifyOnly && face == 7 &&
            ((m_polarCaps && HasSpecialOutput(1)) || (!m_polarCaps && HasSpecialOutput(2)));
        if (bottomSpecial) {
            // The bottom seen as a plane straight down, wide enough for what the ratio cuts off.
            const double ratio = GetSpecialOutputRatio(m_polarCaps ? 1 : 2);
            CtvMatrix33& r = settings.outputCamera.rotation;
            // The second and third rows are built from each other, so the old matrix is copied
            // first. Together they turn the view a quarter turn downward and leave the first row
            // alone.
            const CtvMatrix33 old = r;
            r.m10 = -old.m20;
            r.m11 = -old.m21;
            r.m12 = -old.m22;
            r.m20 = old.m10;
            r.m21 = old.m11;
            r.m22 = old.m12;
            // A cube face has a focal length of half its width. With ratio 0.75 and width 1000,
            // the sides end 250 pixels below their middle, at a slope of 250 / 500. The downward
            // view must reach 500 / 250 = 2 times the depth sideways, and focal length 250 gives
            // just that: 500 / 250 = 2.
            settings.outputCamera.focal = (ratio - 0.5) * settings.width;
            settings.renderType = 1;
        }
        try {
            RenderOutput(stitch);
        } catch (...) {
            settings.outputCamera = saved;
            settings.renderType = 3;
            throw;
        }
        if (bottomSpecial) {
            settings.outputCamera.rotation = saved.rotation;
            settings.outputCamera.focal = saved.focal;
            settings.renderType = 3;
            settings.cubeFace = 7;
        }

        if (notifyOnly) {
            Publish(CmosCubeSideRenderedNotifier(false, face, settings.output, settings.mask));
        } else if (format == 2 || format == 3) {
            // Formats 2 and 3 collect the faces in one publication, which FinishCubePublication
            // completes after the loop, instead of saving an image per face.
            AddCubeFace(face);
        } else {
            bool ok = false;
            if (m_polarCaps) {
                // The output is masked in place, so this has to come before the save.
                MaskPolarCap(*settings.output);
                ok = SaveImage();
            } else if (face != 6 && face != 7 && HasSpecialOutput(2)) {
                const int rows = static_cast<int>(settings.output->GetHeight() * GetSpecialOutputRatio(2));
                std::unique_ptr<CtvImage> part(settings.output->GetSubImage(0, 0, settings.output->GetWidth(), rows));
                ok = part && SaveImage(*part);
            } else {
                ok = SaveImage();
            }
            if (!ok)
                throw kRenderFailed;
        }
        EndPhase();
    }
    // Zero again means the whole cube, before the documents that belong to all faces are finished.
    settings.cubeFace = 0;
    if (!notifyOnly) {
        if (format == 4 && !WriteVrmlScene())
            throw kRenderFailed;
        if (!m_polarCaps && (format == 2 || format == 3))
            FinishCubePublication();
    }
}

// The display learns of a failure through a face notifier with its first argument true and no
// images, even if a single image was being rendered. A cancelled publication shows no message,
// because only the other two errors have a prompt. The rendering flag stays set until EndRender.
void CmosKernel::HandleRenderFailure(EtvRenderError error, bool notifyOnly)
{
    AbortCubePublication();
    if (notifyOnly) {
        Publish(CmosCubeSideRenderedNotifier(true, 0, nullptr, nullptr));
    } else {
        if (error == kRenderFailed)
            PromptInformation(kKernelRenderRequestMessageSaveError);
        else if (error == kRenderOutOfMemory)
            PromptInformation(kKernelRenderRequestMessageOutOfMemory);
        // What this run wrote goes; the files that had these names before stay.
        if (m_staging)
            m_staging->Discard();
    }
    m_renderPrepared = false;
    FreeHotSpotFaceImages();
}

// Runs after success and failure alike and must cope with objects that were never created.
// Cancelling is disabled in the status because the work is already over. Resetting the render copy
// releases the output from the cache, so nothing after that may use the image.
void CmosKernel::EndRender()
{
    PublishStatus(kMessageCleaningUp, nullptr, true);
    FreePreviewFaces();
    ResetRenderCopy();
    m_renderSettings.cubeFace = 0;
    m_rendering = false;
    m_polarCaps = false;
    m_movieWriter.reset();
    m_shockwaveSaver.reset();
    FreeHotSpotFaceImages();
    m_staging.reset();
}
