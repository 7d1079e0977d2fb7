// The render settings of the mosaic kernel: group 5000001, its ids 5000005-5000027 on the edit
// copy, and the rules that tie publish format, render type, image format and output size.
#include <algorithm>
#include <climits>
#include <cmath>

#include "CmosKernel.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "image/CtvImage.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvImageFormatSetupNotifier.h"
#include "kernel/CtvKernel.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/CtvPreferencesKernel.h"
#include "numeric/CtvMatrix33.h"
#include "stitch/CstAutoCrop.h"
#include "stitch/CtvMosaic.h"

namespace {

constexpr int kKernelRenderAllFlags = 31;
constexpr int kRenderGroup = 5000001;
constexpr double kSliderBase = 1414.2857142857142;  // 9900 / 7: position 100 is width 10000
constexpr double kKernelRenderTwiceDegreesPerRadian = 114.59155902616465;  // a full angle from its half
constexpr double kPi = 3.141592653589793;
constexpr int kSmallestWidth = 100;
constexpr int kCropTrialWidth = 400;  // pixels of the coverage render a crop is measured on
constexpr int kLargestWidth = 1000000;
constexpr int kMessageNotApplicable = 5000045;
constexpr int kMessageFirstSharpening = 5000075;  // "None", "Normal", "More", "Maximum"
constexpr int kMessageFirstMethod = 5000086;  // "Method 1", "Method 2"

// Publish format -> the message of its name, in the order of the choice list.
struct PublishFormatName {
    // The value stored in publishFormat; GetRenderValue also uses it as the code of the list item.
    int code;
    int message;
};
constexpr PublishFormatName kPublishFormats[] = {
    {1, 5000036}, {2, 5000037}, {3, 5000038}, {4, 5000039}, {5, 5000040},
    {6, 5000043}, {7, 5000044}, {8, 5000041}, {9, 5000042},
};
// Image formats 1 to 8.
constexpr const char* kImageFormatNames[] = {"IFF", "JPG", "PIC", "PNG", "PPM", "SGI", "TGA", "TIF"};

// Output widths are multiples of this step: the cylindrical movie cuts its panorama into tiles of
// 24 columns, the sphere keeps a 2:1 image of even height.
int SizeStep(int publishFormat)
{
    if (publishFormat == 1)
        return 24;
    // A width divisible by 4 halves to an even height: 1004 gives 502, where 1002 would give 501.
    if (publishFormat == 7)
        return 4;
    return 2;
}

bool IsQuickTimeFormat(int publishFormat) { return publishFormat == 1 || publishFormat == 2; }

}  // namespace

bool CmosKernel::IsQuickTimeAvailable() const
{
    // Needs both an attached kernel and its consent, so callers may ask without checking the
    // pointer first.
    return m_quickTimeKernel && m_quickTimeKernel->IsQuickTimeAvailable();
}

void CmosKernel::SetDefaultSharpening(int level)
{
    // Goes to the settings in the database. A render group that is already open keeps its own
    // copy, and EndRenderGroup writes that copy over this value.
    GetDatabase().GetRenderParams().sharpenLevel = level;
}

// --- Size rules ---

void CmosKernel::ApplyPublishFormat(CtvSeamerRenderParams& settings, bool withCrop)
{
    // A format outside 1 to 9, such as the 0 of settings not yet chosen, leaves everything as it
    // is, the size included.
    const int format = settings.publishFormat;
    if (format < 1 || format > 9)
        return;
    // The format dictates the render type: 1 and 8 are cylinders, 5 is plane, 7 is a sphere, and
    // 2, 3, 4 and 6 are cubes. Format 9 keeps the type it finds.
    switch (format) {
    case 1:
    case 8:
        settings.renderType = 2;
        break;
    case 5:
        settings.renderType = 1;
        break;
    case 7:
        settings.renderType = 4;
        break;
    case 9:
        break;
    default:
        settings.renderType = 3;
        break;
    }
    // The scene of format 4 accepts JPG (2) and PNG (4) only; another choice falls back to JPG.
    if (format == 4 && settings.imageFormat != 2 && settings.imageFormat != 4)
        settings.imageFormat = 2;
    // Formats 5 to 9 write images and need a valid code. Formats 1 to 3 pass both tests untouched,
    // so the image format chosen earlier survives a detour through a movie.
    if (format >= 5 && (settings.imageFormat < 1 || settings.imageFormat > 8))
        settings.imageFormat = 2;
    // Comes last because the width step depends on the format and the aspect on the render type
    // just set.
    SetOutputWidth(settings, settings.width, withCrop);
}

double CmosKernel::GetOutputAspect(const CtvSeamerRenderParams& settings, bool withCrop)
{
    CtvStitch* stitch = GetCurrentStitch();
    // The crop takes precedence over the shape of the full output. IsCropUsable guarantees sides
    // of at least 1, so the division is sound.
    if (withCrop && IsCropUsable(stitch, settings)) {
        const float* rect = stitch->renderAreaRect;
        return static_cast<double>(rect[2] - rect[0]) / static_cast<double>(rect[3] - rect[1]);
    }
    // The result is infinite or not a number if the reference sizes are 0; SetOutputWidth and
    // SetOutputHeight check for that.
    if (settings.renderType == 1)
        return static_cast<double>(settings.referenceWidth) / settings.referenceHeight;
    // Stands before the test for format 9, so that format with a cube render type still gets
    // square faces.
    if (settings.renderType == 3)
        return 1.0;
    // A closed cylinder of radius r measures 2 * pi * r around, and the caps of a cube meet it at
    // a height of 2 * r, so the ratio is pi.
    if (settings.publishFormat == 9 || (m_polarCaps && settings.renderType == 2))
        return kPi;
    if (settings.renderType == 2) {
        // The vertical angle of the reference view in degrees. Height 1000 with focal 500 gives
        // twice 45, so 90, and the aspect becomes 360 / 90 = 4.
        const double extent = std::atan(settings.referenceHeight / 2.0 / settings.referenceFocal) * kKernelRenderTwiceDegreesPerRadian;
        return 360.0 / extent;
    }
    if (settings.renderType == 4)
        return 2.0;
    return 0.0;
}

int CmosKernel::SetOutputWidth(CtvSeamerRenderParams& settings, int width, bool withCrop)
{
    const int step = SizeStep(settings.publishFormat);
    // Moves a bound that is no multiple of the step inwards, so that rounding cannot leave the
    // permitted range. With step 24 the lower bound 100 would round to 96; 124 rounds to 120
    // instead. At the upper end 1000000 would round up to 1000008.
    const int lowest = kSmallestWidth % step == 0 ? kSmallestWidth : kSmallestWidth + step;
    const int highest = kLargestWidth % step == 0 ? kLargestWidth : kLargestWidth - step;
    int w = std::clamp(width, lowest, highest);
    // Rounds to the nearest multiple, a tie going down. With step 24 a width of 1000 leaves 16,
    // more than 12, and becomes 1008; with step 2 an odd 1001 becomes 1000.
    const int remainder = w % step;
    w -= remainder;
    if (remainder > step / 2)
        w += step;
    settings.width = w <= 0 ? 1 : w;

    // An aspect of 0 (no render type), or one that is not a number because a reference size or
    // focal length is missing, gives no height to follow.
    const double aspect = GetOutputAspect(settings, withCrop);
    int height = 1;
    if (std::isfinite(aspect) && aspect > 0) {
        const double exact = settings.width / aspect;
        // The limit is applied before the cast, since a double beyond the range of int has no
        // defined conversion. The height is then cut to an even number: width 1000 with aspect pi
        // gives 318.3 and so 318.
        const int truncated = exact >= INT_MAX ? INT_MAX - 1 : static_cast<int>(exact);
        height = truncated - truncated % 2;
        if (height <= 0)
            height = 1;
    }
    settings.height = height;
    return height;
}

void CmosKernel::SetOutputHeight(CtvSeamerRenderParams& settings, int height, bool withCrop)
{
    // The height is only a wish: it is turned into a width, which is rounded and gives the final
    // height. In format 7 a height of 501 asks for width 1002, gets 1000 and ends as 500.
    const double width = GetOutputAspect(settings, withCrop) * height;
    // A width the aspect cannot give goes to the lower bound.
    const int w = std::isfinite(width) ? static_cast<int>(std::clamp(width, 0.0, double(kLargestWidth))) : 0;
    SetOutputWidth(settings, w, withCrop);
}

double CmosKernel::SizeToSlider(int width)
{
    // A logarithmic scale, so small sizes get finer steps. Width 100 gives log(1), position 0;
    // width 10000 gives log(8)/log(8), position 100. Larger widths give positions above 100.
    return 100.0 * std::log((width - kSmallestWidth + kSliderBase) / kSliderBase) / std::log(8.0);
}

int CmosKernel::SliderToSize(double position)
{
    // The inverse of SizeToSlider; the 0.5 rounds, as the cast truncates. Position 50 gives a
    // width of 2686.
    return static_cast<int>(std::pow(8.0, position / 100.0) * kSliderBase + kSmallestWidth - kSliderBase + 0.5);
}

// --- Render area, special output, camera ---

void CmosKernel::SetRenderCamera(int referenceWidth, int referenceHeight, const CtvCameraParameters& camera)
{
    // The focal length is stored twice: referenceFocal goes with the reference size into
    // GetOutputAspect, while IsCropUsable compares the one in outputCamera with the camera of the
    // stored area. A new focal length or rotation therefore puts an older crop out of use.
    CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    settings.referenceWidth = referenceWidth;
    settings.referenceHeight = referenceHeight;
    settings.referenceFocal = camera.focal;
    settings.outputCamera = camera;
}

void CmosKernel::SetOrientation(CtvStitch* stitch, const CtvMatrix33& orientation)
{
    // With fewer than two shots the call is ignored and no change is announced.
    if (!stitch || stitch->GetShotCount() < 2)
        return;
    stitch->referenceCamera.rotation = orientation;
    PublishStitchChanged();
}

bool CmosKernel::LevelHorizon(CtvStitch* stitch, CtvMatrix33& rotation)
{
    // Hands the levelling rotation back to the caller; SetOrientation is the method that puts an
    // orientation into the stitch.
    if (!stitch || stitch->GetShotCount() == 0)
        return false;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    AutoAlign(mosaic, rotation, 0, false);
    return true;
}

bool CmosKernel::ComputeCrop(CtvStitch* stitch, const CtvSeamerRenderParams& settings, int& width, int& height)
{
    CtvRect crop;
    // Width and height are written only on success, so the caller's values survive a failure.
    if (!ComputeCrop(stitch, settings, crop))
        return false;
    width = crop.Width();
    height = crop.Height();
    return true;
}

bool CmosKernel::ComputeCrop(CtvStitch* stitch, const CtvSeamerRenderParams& settings, CtvRect& crop)
{
    if (!stitch || stitch->GetShotCount() == 0 || settings.width <= 0 || settings.height <= 0)
        return false;
    // The coverage of a render at most kCropTrialWidth wide tells the shape of the crop; the
    // full-size render would cost what the real one does.
    const double scale = std::min(1.0, double(kCropTrialWidth) / settings.width);
    // Only the mask of this render is used afterwards, so eight bits and no sharpening are enough.
    CstRenderingData trial;
    trial.renderType = settings.renderType;
    trial.warpMode = 0;
    trial.alignmentOff = 1;
    trial.sharpenLevel = 0;
    trial.channels = 3;
    trial.bitsPerChannel = 8;
    trial.width = std::max(1, static_cast<int>(settings.width * scale));
    trial.height = std::max(1, static_cast<int>(settings.height * scale));
    trial.outputCamera = settings.outputCamera;
    // Focal length and centre shrink with the image, which keeps the angle of view. Width 4000
    // gives scale 0.1, so a focal length of 2000 becomes 200 on 400 pixels.
    trial.outputCamera.focal = settings.outputCamera.focal * scale;
    trial.outputCamera.principalPoint = CtvVect2<double>(trial.width / 2.0, trial.height / 2.0);
    trial.AllocateOutput(true);
    if (!trial.output || !trial.mask)
        return false;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    if (!CstStitchingComputationBasic::Render(mosaic, trial, nullptr))
        return false;
    const CtvRect covered = CstAutoCrop(*trial.mask, CtvPoint(-1, -1));
    // No usable rectangle was found, and crop stays as the caller passed it.
    if (covered.Width() <= 0 || covered.Height() <= 0)
        return false;
    // Scaled to the settings' size, and kept inside it.
    const int left = std::min(static_cast<int>(covered.left / scale), settings.width - 1);
    const int top = std::min(static_cast<int>(covered.top / scale), settings.height - 1);
    // The origin was held to the last column and row, so at least 1 pixel remains and the upper
    // limit of the clamp is never below its lower one. At scale 0.1 and width 4000, a left edge of
    // 20 and a width of 390 become 200 and 3900, cut to 3800.
    const int width = std::clamp(static_cast<int>(covered.Width() / scale), 1, settings.width - left);
    const int height = std::clamp(static_cast<int>(covered.Height() / scale), 1, settings.height - top);
    crop = CtvRect(left, top, left + width, top + height);
    return true;
}

bool CmosKernel::GetMosaicBounds(CtvStitch* stitch, const CtvSeamerRenderParams& settings, int& width, int& height)
{
    if (!stitch)
        return false;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    // Received in locals, so the caller's width and height change only if the size could be
    // computed.
    int32_t w = 0;
    int32_t h = 0;
    if (!CstStitchingComputationBasic::GetFullResolutionSize(mosaic, settings, w, h))
        return false;
    width = w;
    height = h;
    return true;
}

// Decides whether the stored area may shape the output: it needs a size, the same view as the
// settings and a publish format that suits its kind. GetOutputAspect and the crop control both
// rely on it.
bool CmosKernel::IsCropUsable(CtvStitch* stitch, const CtvSeamerRenderParams& settings)
{
    if (!stitch || stitch->renderAreaWidth <= 0 || stitch->renderAreaHeight <= 0)
        return false;
    const float* rect = stitch->renderAreaRect;
    // Written as a negated comparison so that a side that is not a number is refused as well. The
    // zeroed rectangle SetRenderArea leaves for kind 0 fails here too.
    if (!(rect[2] - rect[0] >= 1) || !(rect[3] - rect[1] >= 1))
        return false;
    const CtvCameraParameters& area = stitch->renderAreaCamera;
    if (area.focal != settings.outputCamera.focal)
        return false;
    // The columns of both rotations, compared exactly: the area belongs to this very view.
    const CtvMatrix33& a = area.rotation;
    const CtvMatrix33& b = settings.outputCamera.rotation;
    const double left[] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22};
    const double right[] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22};
    if (!std::equal(std::begin(left), std::end(left), std::begin(right)))
        return false;
    // An area is measured in one projection and means nothing in another: kind 1 goes with the
    // plane output, 2 with the cylinders, 3 with the sphere.
    switch (stitch->renderAreaKind) {
    case 1:
        return settings.publishFormat == 5;
    case 2:
        return settings.publishFormat == 1 || settings.publishFormat == 8;
    case 3:
        return settings.publishFormat == 7;
    default:
        return false;
    }
}

bool CmosKernel::HasSpecialOutput(int kind)
{
    const CtvStitch* stitch = GetCurrentStitch();
    // The ratio must be above 0.5 and at most 1. GetSpecialOutputRatio does not check this range,
    // so WriteCameraDocument asks here first.
    return stitch && stitch->gcMode == kind && stitch->gcValue > 0.5f && stitch->gcValue <= 1.0f;
}

void CmosKernel::SetRenderArea(float x0, float y0, float x1, float y1, int kind, const CtvCameraParameters& camera,
    int referenceWidth, int referenceHeight)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    // Kind 0 removes the area. The empty rectangle makes IsCropUsable fail, and the publish format
    // stays as it is because the rules below are not reached.
    if (kind == 0) {
        stitch->renderAreaKind = 0;
        stitch->renderAreaCamera = CtvCameraParameters();
        std::fill(std::begin(stitch->renderAreaRect), std::end(stitch->renderAreaRect), 0.0f);
        return;
    }
    // An unknown kind changes nothing, so an earlier area remains in force.
    if (kind < 1 || kind > 3)
        return;
    stitch->renderAreaKind = kind;
    stitch->renderAreaCamera = camera;
    stitch->renderAreaWidth = referenceWidth;
    stitch->renderAreaHeight = referenceHeight;
    // Keeps the rectangle, stored as left, top, right, bottom, inside the reference image: on a
    // width of 800, edges at -5 and 810 become 0 and 800.
    stitch->renderAreaRect[0] = std::max(x0, 0.0f);
    stitch->renderAreaRect[1] = std::max(y0, 0.0f);
    stitch->renderAreaRect[2] = std::min(x1, static_cast<float>(referenceWidth));
    stitch->renderAreaRect[3] = std::min(y1, static_cast<float>(referenceHeight));
    CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    const bool quickTime = IsQuickTimeAvailable();
    // Chooses a format under which IsCropUsable accepts the area just stored. A cylinder becomes
    // format 1 if QuickTime is available, unless format 8 was already chosen, and format 8
    // otherwise.
    if (kind == 1)
        settings.publishFormat = 5;
    else if (kind == 3)
        settings.publishFormat = 7;
    else if (!quickTime)
        settings.publishFormat = 8;
    else if (settings.publishFormat != 8)
        settings.publishFormat = 1;
    // An image needs a format, so an unset one becomes JPG. With kind 2 and QuickTime it may stay
    // 0; ApplyPublishFormat replaces it once a format that writes images is applied.
    if ((kind != 2 || !quickTime) && settings.imageFormat == 0)
        settings.imageFormat = 2;
    GetDatabase().SetModified(true);
}

bool CmosKernel::GetRenderArea(int kind, const CtvCameraParameters& camera, int& x0, int& y0, int& x1, int& y1)
{
    const CtvStitch* stitch = GetCurrentStitch();
    // Both the kind and the exact camera must match, otherwise the area belongs to another view
    // and the outputs are left untouched.
    if (!stitch || stitch->renderAreaKind != kind || !(stitch->renderAreaCamera == camera))
        return false;
    x0 = static_cast<int>(stitch->renderAreaRect[0]);
    y0 = static_cast<int>(stitch->renderAreaRect[1]);
    x1 = static_cast<int>(stitch->renderAreaRect[2]);
    y1 = static_cast<int>(stitch->renderAreaRect[3]);
    return true;
}

void CmosKernel::SetSpecialOutput(int kind, float ratio)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    stitch->gcMode = kind;
    stitch->gcValue = ratio;
    // Kinds 1 and 2 bring their own publish format, the closed cylinder and the cube; another kind
    // keeps the current one while its kind and ratio are still stored.
    if (kind == 1)
        GetDatabase().GetRenderParams().publishFormat = 9;
    else if (kind == 2)
        GetDatabase().GetRenderParams().publishFormat = 6;
    GetDatabase().SetModified(true);
}

double CmosKernel::GetSpecialOutputRatio(int kind)
{
    const CtvStitch* stitch = GetCurrentStitch();
    // The -1 for a kind that is not active lies outside the ratios HasSpecialOutput accepts, and
    // the camera document reads a negative value as no ratio.
    return stitch && stitch->gcMode == kind ? stitch->gcValue : -1.0;
}

void CmosKernel::ResetPublishDefaults()
{
    CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    const int format = settings.publishFormat;
    // Formats 0, 5, 7 and 8 turn into the cubic movie and the others stay. This must precede
    // ApplyPublishFormat, which ignores a format of 0.
    if (format == 0 || format == 5 || format == 7 || format == 8)
        settings.publishFormat = 2;
    if (settings.imageFormat == 0)
        settings.imageFormat = 2;
    ApplyPublishFormat(settings, false);
}

// --- Group 5000001 ---

void CmosKernel::BeginGroup(int groupId)
{
    if (groupId == kRenderGroup)
        BeginRenderGroup();
}

void CmosKernel::ApplyGroup(int groupId)
{
    if (groupId == kRenderGroup)
        EndRenderGroup();
}

void CmosKernel::BeginRenderGroup()
{
    // From here on the controls work on this copy. The database sees the changes only when
    // EndRenderGroup writes the copy back; starting the group again discards them.
    m_editSettings = GetDatabase().GetRenderParams();
    // A movie format that cannot be produced here is replaced by the VRML scene, in the copy only.
    if (IsQuickTimeFormat(m_editSettings.publishFormat) && !IsQuickTimeAvailable())
        m_editSettings.publishFormat = 4;
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    const CtvString documentPath = GetMainKernel().GetDatabaseFileName();
    if (m_editSettings.publishFormat == 0) {
        // Leaves before the first shot is looked up, because an empty map has none to dereference.
        if (stitch->GetShotCount() == 0)
            return;
        // Defaults derived from the first member's image; a member without one leaves them out.
        CtvShot* first = stitch->shots.begin()->second;
        const CtvImage* image = first ? first->GetImage(-1) : nullptr;
        if (image) {
            m_editSettings.publishFormat = 9;
            m_editSettings.camFlag = true;
            m_editSettings.imageFormat = 8;
            m_editSettings.outputFolder = GetDirectory(documentPath);
            m_editSettings.outputFileName = GetFileTitle(documentPath);
            // Three channels at most: an image with four loses the fourth, a grey one keeps its
            // single channel.
            m_editSettings.channels = std::min(image->GetChannels(), 3);
            m_editSettings.bitsPerChannel = image->GetBitsPerChannel();
            // Starts from the reference width as it is; ApplyPublishFormat then rounds it and
            // derives the height.
            m_editSettings.width = m_editSettings.referenceWidth;
            ApplyPublishFormat(m_editSettings, m_cropEnabled);
        }
    }
    // In this focal state only format 5 is possible, which is why the list of id 5000008 then
    // offers nothing else.
    if (stitch->focalState == 2)
        m_editSettings.publishFormat = 5;
    ApplyPublishFormat(m_editSettings, true);
    if (m_editSettings.outputFolder.IsEmpty())
        m_editSettings.outputFolder = GetDirectory(documentPath);
    if (m_quickTimeKernel)
        m_quickTimeKernel->ReloadQtvrSettings();
    // Derives the height once more, now with the user's own crop choice; the call above assumed a
    // crop.
    ApplyPublishFormat(m_editSettings, m_cropEnabled);
    SetOutputWidth(m_editSettings, m_editSettings.width, m_cropEnabled);
    Refresh(5000013, kKernelRenderAllFlags);
}

void CmosKernel::EndRenderGroup()
{
    CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    // Assigns through the reference, so the whole edit copy replaces the settings in the database,
    // including values changed there since the group began.
    settings = m_editSettings;
    GetDatabase().SetModified(true);
    CtvString& folder = settings.outputFolder;
    // Ends the folder with a backslash so that a file name can be appended directly: C:\out
    // becomes C:\out\. An empty folder stays empty, since a lone backslash would mean the root.
    if (!folder.IsEmpty() && !(folder.Right(1) == "\\"))
        folder += u'\\';
}

// --- Values ---

CtvString CmosKernel::DescribeOutput(const CtvSeamerRenderParams& settings)
{
    // The publish format is looked at before the image format, which may still hold an earlier
    // choice while a movie or Shockwave cube is selected. Without the kernel concerned, or for
    // image formats that have no description, the text is empty.
    if (IsQuickTimeFormat(settings.publishFormat))
        return m_quickTimeKernel ? m_quickTimeKernel->GetCodecDescription() : CtvString();
    auto* preferences = dynamic_cast<CtvPreferencesKernel*>(GetAttachedPreferencesKernel());
    if (!preferences)
        return CtvString();
    if (settings.publishFormat == 3)
        return preferences->GetSW3DDescription();
    switch (settings.imageFormat) {
    case 2:
        return preferences->GetJPEGDescription();
    case 4:
        return preferences->GetPNGDescription();
    case 7:
        return preferences->GetTGADescription();
    case 8:
        return preferences->GetTIFFDescription();
    default:
        return CtvString();
    }
}

void CmosKernel::GetRenderValue(CtvDataControl& control)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    // Reads the edit copy, so the controls show choices that have not reached the database yet.
    CtvSeamerRenderParams& settings = m_editSettings;
    const int format = settings.publishFormat;
    switch (control.GetData()) {
    case 5000005:
        control.SetInt(settings.width);
        if (control.HasStateBit5Or6())
            control.SetRange(kSmallestWidth, kLargestWidth);
        break;
    case 5000006:
        // Adds a half because the cast truncates; a width of 2686 shows as position 50.
        control.SetInt(static_cast<int>(SizeToSlider(settings.width) + 0.5));
        if (control.HasStateBit5Or6())
            control.SetRange(0, 100);
        break;
    case 5000007:
        control.SetInt(settings.height);
        break;
    case 5000008:
        if (stitch->focalState == 2) {
            control.AddItem(5, FormatCatalogueMessage(5000040));
            break;
        }
        for (const PublishFormatName& entry : kPublishFormats)
            if (!IsQuickTimeFormat(entry.code) || IsQuickTimeAvailable())
                control.AddItem(entry.code, FormatCatalogueMessage(entry.message));
        break;
    case 5000009:
        control.SetIntValue2(format);
        break;
    case 5000010:
        // Movies and Shockwave have no image format of their own. The single item carries code 0,
        // which is the value id 5000011 selects, disabled, for the same formats.
        if (format >= 1 && format <= 3) {
            control.AddItem(0, FormatCatalogueMessage(kMessageNotApplicable));
        } else if (format == 4) {
            control.AddItem(2, kImageFormatNames[1]);
            control.AddItem(4, kImageFormatNames[3]);
        } else {
            // Codes start at 1 and the table at 0, so code 8 takes entry 7, TIF.
            for (int code = 1; code <= 8; ++code)
                control.AddItem(code, kImageFormatNames[code - 1]);
        }
        break;
    case 5000011:
        if (format >= 1 && format <= 3) {
            control.SetIntValue2(0);
            control.SetEnabled(false);
        } else {
            control.SetIntValue2(settings.imageFormat);
        }
        break;
    case 5000012:
        if (format == 9 || (format == 6 && HasSpecialOutput(2))) {
            control.SetChecked(false);
        } else {
            control.SetByte(settings.camFlag ? 1 : 0);
            control.SetChecked(true);
        }
        break;
    case 5000013:
        control.SetString(settings.outputFileName);
        break;
    case 5000014:
        control.SetString(settings.outputFolder);
        break;
    case 5000015:
        control.SetByte(settings.fxFlag ? 1 : 0);
        break;
    case 5000016:
        // The choice between numbered and lettered face names is open only where a publication
        // writes separate face images.
        if (format == 4 || format == 6) {
            control.SetEnabled(true);
            control.SetIntValue2(settings.cxChoice);
        } else {
            control.SetEnabled(false);
        }
        break;
    case 5000018: {
        const int image = settings.imageFormat;
        control.SetUndefined(false);
        // Has to agree with the pages SetRenderValue can open for this id: the button is enabled
        // for exactly those formats that lead to a page.
        control.SetEnabled((format >= 1 && format <= 3) || image == 2 || image == 4 || image == 7 || image == 8);
        break;
    }
    case 5000019:
        control.SetString(DescribeOutput(settings));
        control.SetVisible(true);
        break;
    case 5000020:
        // An area that does not fit the current view or format shows as off and cannot be
        // switched, while m_cropEnabled keeps the user's choice for when it fits again.
        if (IsCropUsable(stitch, settings)) {
            control.SetByte(m_cropEnabled ? 1 : 0);
        } else {
            control.SetByte(0);
            control.SetEnabled(false);
        }
        break;
    case 5000021:
        control.SetIntValue2(settings.sharpenLevel);
        break;
    case 5000022:
        for (int level = 0; level < 4; ++level)
            control.AddItem(level, FormatCatalogueMessage(kMessageFirstSharpening + level));
        break;
    case 5000023:
        control.AddItem(0, FormatCatalogueMessage(kMessageFirstMethod));
        control.AddItem(1, FormatCatalogueMessage(kMessageFirstMethod + 1));
        break;
    case 5000024:
        control.SetIntValue2(settings.alignmentOff);
        break;
    case 5000025:
        // The codes are those of publishFormat; only the two movies depend on QuickTime.
        if (IsQuickTimeAvailable()) {
            control.AddItem(1, "Cylindrical QTVR");
            control.AddItem(2, "Cubic QTVR");
        }
        control.AddItem(3, "Shockwave 3D");
        control.AddItem(4, "VRML");
        control.AddItem(6, FormatCatalogueMessage(5000043));
        control.AddItem(7, FormatCatalogueMessage(5000044));
        break;
    case 5000026:
        control.SetString(m_conversionSource);
        break;
    case 5000027:
        control.SetString(m_hotSpotDocument);
        break;
    case 5000017:
        // The name a publication writes first.
        control.SetString(MakeOutputName(settings, format >= 1 && format <= 4 ? 0 : 1, 2));
        control.SetEnabled(false);
        break;
    default:
        break;
    }
}

void CmosKernel::SetRenderValue(CtvDataControl& control)
{
    CtvSeamerRenderParams& settings = m_editSettings;
    const int id = control.GetData();
    switch (id) {
    case 5000005:
        // Rounds at once, which also covers settings without a publish format, for which the call
        // at the end does nothing.
        SetOutputWidth(settings, control.GetInt(), m_cropEnabled);
        break;
    case 5000006:
        // The raw width is enough here: ApplyPublishFormat below rounds it, holds it in range and
        // derives the height for formats 1 to 9.
        settings.width = SliderToSize(control.GetInt());
        break;
    case 5000007: {
        // The height is stored as the width that produces it: 300 at aspect 4 asks for 1200. A
        // result that is not finite becomes 0, which the size rules raise to the smallest width.
        const double width = control.GetInt() * GetOutputAspect(settings, m_cropEnabled);
        settings.width = std::isfinite(width) ? static_cast<int>(std::clamp(width, 0.0, double(kLargestWidth))) : 0;
        break;
    }
    case 5000009:
        settings.publishFormat = control.GetIntValue2();
        break;
    case 5000011:
        settings.imageFormat = control.GetIntValue2();
        break;
    case 5000012:
        settings.camFlag = control.GetByte() != 0;
        break;
    case 5000013:
        settings.outputFileName = control.GetString();
        break;
    case 5000014:
        settings.outputFolder = control.GetString();
        break;
    case 5000015:
        settings.fxFlag = control.GetByte() != 0;
        break;
    case 5000016:
        settings.cxChoice = control.GetDataBuffer();
        break;
    case 5000018: {
        int page = 0;
        // Movies and Shockwave come first, since the image format may still hold an older choice
        // that would open the wrong page. Page 0 means there is nothing to set up, and no
        // notification goes out.
        if (IsQuickTimeFormat(settings.publishFormat))
            page = 1;
        else if (settings.publishFormat == 3)
            page = 6;
        else if (settings.imageFormat == 2)
            page = 2;
        else if (settings.imageFormat == 4)
            page = 3;
        else if (settings.imageFormat == 7)
            page = 4;
        else if (settings.imageFormat == 8)
            page = 5;
        if (page != 0)
            Publish(CtvImageFormatSetupNotifier(page));
        break;
    }
    case 5000020:
        // Kept in the kernel and not in the edit copy, so it takes effect at once and does not
        // wait for EndRenderGroup, as do the two document names below.
        m_cropEnabled = control.GetByte() != 0;
        break;
    case 5000021:
        settings.sharpenLevel = control.GetIntValue2();
        break;
    case 5000024:
        settings.alignmentOff = control.GetIntValue2();
        break;
    case 5000026:
        m_conversionSource = control.GetString();
        break;
    case 5000027:
        m_hotSpotDocument = control.GetString();
        break;
    default:
        break;
    }
    // Runs after every change and before the controls are told, so they read settings in which
    // format, render type and size agree again.
    ApplyPublishFormat(settings, m_cropEnabled);
    NotifyRenderSet(id);
}

void CmosKernel::NotifyRenderSet(int id)
{
    Refresh(id, kKernelRenderAllFlags);
    // The description is refreshed whichever id changed; the switch adds the values that depend on
    // that id.
    Refresh(5000019, kKernelRenderAllFlags);
    switch (id) {
    case 5000005:
    case 5000006:
    case 5000007:
    case 5000020:
        // Width, slider and height express one size, so a change to one moves the others;
        // switching the crop changes the aspect and thereby the height.
        NotifyValues({5000005, 5000006, 5000007});
        break;
    case 5000009:
        // The format reaches furthest: it decides which items are offered and enabled, the file
        // name and, through step and aspect, the size.
        NotifyValues({5000018, 5000019, 5000020, 5000010, 5000011, 5000012, 5000016, 5000017, 5000005, 5000006,
            5000007});
        break;
    case 5000011:
        NotifyValues({5000018, 5000019, 5000017});
        break;
    case 5000013:
    case 5000014:
    case 5000015:
    case 5000016:
        // These values may alter the output name shown by id 5000017.
        NotifyValues({5000017});
        break;
    default:
        break;
    }
}
