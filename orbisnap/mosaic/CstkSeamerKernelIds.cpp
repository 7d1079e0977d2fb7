// The data ids of the seamer kernel: the film back of the first shot's device, the template,
// text and crop-border groups, and the command that deletes the selected shots.
#include "CmosKernel.h"
#include "CstkSeamerKernel.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CshotKernel.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "publish/CtvPreferences.h"

namespace {

// Serves data controls by id: GetValue fills a control, SetValue checks and stores what it holds,
// and Refresh announces the ids whose shown value may have changed. The template, text and crop
// groups are edited on a copy, which BeginGroup fills from the live settings and ApplyGroup writes
// back. Film back values bypass these copies and go straight to the first shot's camera device
// through the shot kernel. The delete command is enabled by UpdateCommand and run by Execute,
// which passes the work on to the data server.
constexpr int kTemplateGroup = 6000001;
constexpr int kTextGroup = 6000002;
constexpr int kCropGroup = 6000003;
constexpr int kDeleteCommand = 6000057;
constexpr int kFirstImagesPerRowId = 6000024;  // row k is 6000023 + k
constexpr int kFirstRowTiltId = 6000031;  // row k is 6000030 + k
constexpr int kTotalImagesId = 6000038;

constexpr int kMessageDeleteShot = 6000000;
constexpr int kMessageDeleteShots = 6000001;
constexpr int kMessageFilmBackWidth = 6000009;
constexpr int kMessageFilmBackHeight = 6000010;
constexpr int kSeamerKernelIdsMessageFocalLength = 6000014;
constexpr int kMessageImageWidth = 6000015;
constexpr int kMessageImageHeight = 6000016;
constexpr int kMessageImagesPerRow = 6000017;
constexpr int kMessageTiltAngle = 6000018;
constexpr int kMessageLeftToRight = 6000012;
constexpr int kMessageFirstRotation = 4000016;  // "0°", "90° CW", "90° CCW", "180°"
constexpr int kSeamerKernelIdsMessageFocalBelow10mm = 5000084;
constexpr double kSeamerKernelIdsSmallestFocalMillimetres = 10.0;
constexpr double kLargestTilt = 90.0;

bool IsShotInfoId(int id)
{
    return id == 6000006 || (id >= 6000009 && id <= 6000013) || id == 6000039 || id == 6000040 ||
           id == 6000046 || id == 6000047 || id == 6000054;
}

}  // namespace

// Starts an edit from the live settings, so edits of that group that were never applied are
// dropped here.
void CstkSeamerKernel::BeginGroup(int groupId)
{
    if (groupId == kTemplateGroup) {
        m_editTemplate = m_liveTemplate;
    } else if (groupId == kTextGroup) {
        m_editTexts = m_liveTexts;
    } else if (groupId == kCropGroup) {
        m_editCrop = m_liveCrop;
        // Has to follow the copy: it replaces the four widths with those found in the selected
        // shot's mask, while the two flags stay as copied from the live settings.
        ReadCropBorders();
    }
}

// Only makes the edit copy live. The masks do not change until ApplyCropBorders runs, and since
// that reads the live copy, it must come after this call.
void CstkSeamerKernel::ApplyGroup(int groupId)
{
    if (groupId == kTemplateGroup)
        m_liveTemplate = m_editTemplate;
    else if (groupId == kTextGroup)
        m_liveTexts = m_editTexts;
    else if (groupId == kCropGroup)
        m_liveCrop = m_editCrop;
}

void CstkSeamerKernel::GetValue(CtvDataControl* control)
{
    const int id = control->GetData();
    if (id >= 6000006 && id <= 6000013) {
        CtvShot* shot = FirstShot();
        CtvCameraDevice* device = FirstShotDevice();
        // The control is left as it came when there is no shot, or no device for it.
        if (!shot || !device)
            return;
        switch (id) {
        case 6000007:
            control->SetDouble(device->GetFilmBackWidth());
            control->SetEnabled(!m_filmBackLocked);
            break;
        case 6000008:
            control->SetDouble(device->GetFilmBackHeight());
            control->SetEnabled(!m_filmBackLocked);
            break;
        case 6000009:
            control->SetInt(shot->GetWidth());
            control->SetEnabled(false);
            break;
        case 6000010:
            control->SetInt(shot->GetHeight());
            control->SetEnabled(false);
            break;
        case 6000011:
            // The cast keeps this from being an integer division: 640 by 480 gives 1.33 and not 1.
            control->SetDouble(static_cast<double>(shot->GetWidth()) / shot->GetHeight());
            control->SetEnabled(false);
            break;
        default:
            break;
        }
        return;
    }
    const TemplateSettings& t = m_editTemplate;
    if (id >= kFirstImagesPerRowId && id < kFirstImagesPerRowId + kRows) {
        const int row = id - kFirstImagesPerRowId + 1;
        control->SetInt(t.imagesPerRow[row - 1]);
        // Rows past the row count are disabled but keep their numbers, so raising the count brings
        // them back. With a count of 3, rows 1 to 3 can be edited.
        control->SetEnabled(t.rowCount >= row);
        return;
    }
    if (id >= kFirstRowTiltId && id < kFirstRowTiltId + kRows) {
        const int row = id - kFirstRowTiltId + 1;
        control->SetDouble(t.rowTilt[row - 1]);
        control->SetEnabled(t.rowCount >= row);
        return;
    }
    const CropBorderSettings& crop = m_editCrop;
    switch (id) {
    case 6000014:
        control->SetDouble(t.focalLengthMm);
        break;
    case 6000015:
        control->SetDouble(t.radialDistortion);
        break;
    case 6000016:
        control->SetInt(static_cast<int>(t.imageWidth));
        break;
    case 6000017:
        control->SetInt(static_cast<int>(t.imageHeight));
        break;
    case 6000018:
        control->SetIntValue2(t.rowCount);
        break;
    case 6000019:
        for (int i = 1; i <= kRows; ++i)
            control->AddItem(i, i);
        break;
    case 6000020:
        control->SetIntValue2(t.direction);
        break;
    case 6000021:
        control->AddItem(0, FormatCatalogueMessage(kMessageLeftToRight));
        // The two direction labels have consecutive message ids, in the order of the stored values
        // 0 and 1.
        control->AddItem(1, FormatCatalogueMessage(kMessageLeftToRight + 1));
        break;
    case 6000022:
        control->SetIntValue2(t.imageRotation);
        break;
    case 6000023:
        // The labels have consecutive message ids in the order of the rotation values 0 to 3, so
        // the index serves as both item value and message offset.
        for (int i = 0; i < 4; ++i)
            control->AddItem(i, FormatCatalogueMessage(kMessageFirstRotation + i));
        break;
    case kTotalImagesId: {
        int total = 0;
        // Only the rows in use count: a row count of 2 with 3, 4 and 5 images in the first rows
        // gives 7. The second test keeps the index inside the table.
        for (int row = 0; row < t.rowCount && row < kRows; ++row)
            total += t.imagesPerRow[row];
        control->SetInt(total);
        break;
    }
    case 6000041:
    case 6000042:
    case 6000043:
        control->SetString(m_editTexts.texts[id - 6000041]);
        break;
    case 6000044:
    case 6000045:
        control->SetByte(m_editTexts.flags[id - 6000044] ? 1 : 0);
        break;
    case 6000048:
        control->SetInt(crop.cropTop);
        break;
    case 6000049:
    case 6000050:
    case 6000051: {
        // Ordered as the ids 6000049 to 6000051, which index it below.
        const int32_t sides[] = {crop.cropLeft, crop.cropRight, crop.cropBottom};
        // The other sides show the top value and are disabled. Their own values are not
        // overwritten, so they show again once the flag is cleared.
        if (crop.sameForAllSides) {
            control->SetInt(crop.cropTop);
            control->SetEnabled(false);
        } else {
            control->SetInt(sides[id - 6000049]);
        }
        break;
    }
    case 6000052:
        control->SetByte(crop.sameForAllSides ? 1 : 0);
        break;
    case 6000053:
        control->SetByte(crop.allShots ? 1 : 0);
        break;
    default:
        break;
    }
}

// Picks the handler by id range, and the order of the tests matters because the ranges overlap.
// Ids that match no range are ignored.
void CstkSeamerKernel::SetValue(CtvDataControl* control)
{
    const int id = control->GetData();
    if (id >= 6000006 && id <= 6000013) {
        // SetFilmBack uses the first shot and its device without testing them, so this check has
        // to come before it.
        if (!FirstShot() || !FirstShotDevice())
            return;
        if (id == 6000007 || id == 6000008)
            SetFilmBack(*control);
        else
            NotifyValues({6000007, 6000008, 5000037, 5000038, 5000039});
        return;
    }
    // The range above has already taken the ids up to 6000013, so only the higher ones get this
    // far. Nothing is stored for them; the dependent values are just announced again.
    if (IsShotInfoId(id)) {
        NotifyValues({6000007, 6000008, 5000037, 5000038, 5000039});
        return;
    }
    if (id >= 6000014 && id <= kTotalImagesId) {
        SetTemplateValue(*control);
        return;
    }
    if (id >= 6000041 && id <= 6000043) {
        m_editTexts.texts[id - 6000041] = control->GetString();
        Refresh(id, 31);
    } else if (id == 6000044 || id == 6000045) {
        m_editTexts.flags[id - 6000044] = control->GetByte() != 0;
        Refresh(id, 31);
    } else if (id >= 6000048 && id <= 6000053) {
        SetCropValue(*control);
    }
}

// Sets one side of the film back and derives the other so that the ratio stays. With a ratio of
// 1.5, a width of 48 gives a height of 32, and a height of 32 gives a width of 48.
void CstkSeamerKernel::SetFilmBack(CtvDataControl& control)
{
    const bool width = control.GetData() == 6000007;
    const double value = control.GetDouble();
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(value > 0)) {
        CtvDataRejectedNotifier refusal(control);
        refusal.SetMustBeGreaterThan(FormatCatalogueMessage(width ? kMessageFilmBackWidth : kMessageFilmBackHeight), 0);
        Publish(refusal);
        return;
    }
    CtvCameraDevice* device = FirstShotDevice();
    const double ratio = device->GetFilmBackRatio();
    const double newWidth = width ? value : ratio * value;
    const double newHeight = width ? value / ratio : value;

    // No film back may make the stitch's focal length shorter than 10 mm.
    CtvDataControl focal;
    focal.SetData(5000037, 0, 0, 0);
    // The focal length is asked for through a local control. If no mosaic kernel is set, or the
    // control comes back without a number, the 10 mm check is skipped.
    if (m_mosaicKernel)
        m_mosaicKernel->GetValue(&focal);
    if (focal.HasDouble()) {
        // Image width over film width is pixels per millimetre, which turns the focal length from
        // pixels into millimetres. A 3600 pixel wide image on 36 mm has 100 pixels per millimetre,
        // so a focal length of 900 pixels is 9 mm and the film back is refused.
        const double millimetres = focal.GetDouble() / (FirstShot()->GetWidth() / newWidth);
        if (millimetres < kSeamerKernelIdsSmallestFocalMillimetres) {
            CtvDataRejectedNotifier refusal(control);
            refusal.SetMessage(FormatCatalogueMessage(kSeamerKernelIdsMessageFocalBelow10mm));
            Publish(refusal);
            return;
        }
    }
    m_shotKernel->ChangeFilmBackInfo(device->GetId(), device->GetFilmBackMode(), newWidth, newHeight);
    NotifyValues({6000007, 6000008, 5000037, 5000038, 5000039});
}

// Checks a template value and stores it in the edit copy only. Each refusal returns before the
// store and before the refreshes, so the former value stands.
void CstkSeamerKernel::SetTemplateValue(CtvDataControl& control)
{
    const int id = control.GetData();
    TemplateSettings& t = m_editTemplate;
    // Each case supplies only the wording of its refusal; building the notifier for this control
    // and publishing it stay in one place.
    auto refuse = [this, &control](auto fill) {
        CtvDataRejectedNotifier refusal(control);
        fill(refusal);
        Publish(refusal);
    };
    if (id >= kFirstImagesPerRowId && id < kFirstImagesPerRowId + kRows) {
        if (control.GetInt() < 1) {
            refuse([](CtvDataRejectedNotifier& r) { r.SetMustBeIntegerAtLeast(FormatCatalogueMessage(kMessageImagesPerRow), 1); });
            return;
        }
        // The offset from the first id is the zero-based row: 6000026 is index 2, the third row.
        t.imagesPerRow[id - kFirstImagesPerRowId] = control.GetInt();
    } else if (id >= kFirstRowTiltId && id < kFirstRowTiltId + kRows) {
        const double tilt = control.GetDouble();
        // Both limits are allowed, so 90 passes. The negated form also refuses a NaN, which would
        // fail either comparison.
        if (!(tilt >= -kLargestTilt && tilt <= kLargestTilt)) {
            refuse([](CtvDataRejectedNotifier& r) {
                r.SetMustBeBetween(FormatCatalogueMessage(kMessageTiltAngle), -kLargestTilt, kLargestTilt);
            });
            return;
        }
        t.rowTilt[id - kFirstRowTiltId] = tilt;
    } else {
        switch (id) {
        case 6000014:
            if (!(control.GetDouble() > 0)) {
                refuse([](CtvDataRejectedNotifier& r) { r.SetMustBeGreaterThan(FormatCatalogueMessage(kSeamerKernelIdsMessageFocalLength), 0); });
                return;
            }
            t.focalLengthMm = control.GetDouble();
            break;
        case 6000015:
            t.radialDistortion = control.GetDouble();
            break;
        case 6000016:
        case 6000017: {
            if (control.GetInt() < 1) {
                const int label = id == 6000016 ? kMessageImageWidth : kMessageImageHeight;
                refuse([label](CtvDataRejectedNotifier& r) { r.SetMustBeIntegerAtLeast(FormatCatalogueMessage(label), 1); });
                return;
            }
            (id == 6000016 ? t.imageWidth : t.imageHeight) = control.GetInt();
            break;
        }
        // Choices outside their lists would index the row tables or pick no rotation: they are
        // ignored, and the setting stays.
        case 6000018:
            if (control.GetIntValue2() < 1 || control.GetIntValue2() > kRows)
                return;
            t.rowCount = control.GetIntValue2();
            break;
        case 6000020:
            if (control.GetIntValue2() < 0 || control.GetIntValue2() > 1)
                return;
            t.direction = control.GetIntValue2();
            break;
        case 6000022:
            if (control.GetIntValue2() < 0 || control.GetIntValue2() > 3)
                return;
            t.imageRotation = control.GetIntValue2();
            break;
        default:
            break;  // the item lists and the total store nothing
        }
    }
    Refresh(id, 31);
    // A new row count changes which rows are enabled, and both it and the images per row change
    // the total. All of them are therefore announced after any template value.
    for (int row = 0; row < kRows; ++row)
        Refresh(kFirstImagesPerRowId + row, 31);
    for (int row = 0; row < kRows; ++row)
        Refresh(kFirstRowTiltId + row, 31);
    Refresh(kTotalImagesId, 31);
}

void CstkSeamerKernel::SetCropValue(CtvDataControl& control)
{
    CropBorderSettings& crop = m_editCrop;
    switch (control.GetData()) {
    case 6000048:
        crop.cropTop = control.GetInt();
        break;
    case 6000049:
        crop.cropLeft = control.GetInt();
        break;
    case 6000050:
        crop.cropRight = control.GetInt();
        break;
    case 6000051:
        crop.cropBottom = control.GetInt();
        break;
    case 6000052:
        crop.sameForAllSides = control.GetByte() != 0;
        break;
    case 6000053:
        crop.allShots = control.GetByte() != 0;
        break;
    default:
        break;
    }
    // The top value and the same-for-all flag change what the other sides show and whether they
    // are enabled, so the whole range is announced whichever one was set.
    for (int id = 6000047; id <= 6000053; ++id)
        Refresh(id, 31);
}

// --- Commands ---

void CstkSeamerKernel::UpdateCommand(CtvDataControl* control)
{
    if (control->GetData() == kDeleteCommand)
        UpdateDeleteCommand(*control);
}

void CstkSeamerKernel::UpdateDeleteCommand(CtvDataControl& control)
{
    CtvDatabase& database = GetDatabase();
    bool enabled = IsNotClosing() && database.HasSelection(kShotElement);
    // Without a selected stitch the control keeps the state it came with, and the value worked out
    // above is not used.
    if (!database.HasSelection(kStitchElement))
        return;
    CtvStitch* stitch = database.FindStitch(database.GetSelection(kStitchElement).Get());
    if (!stitch)
        return;
    // The only stitched shot of a stitch that has other members cannot go.
    const int marked = stitch->CountMarkedShots();
    // With five shots of which one is marked, a selection holding the marked shot disables the
    // command, while one of unmarked shots leaves it enabled. A stitch whose single shot is the
    // marked one is not held back.
    if (marked == 1 && stitch->GetShotCount() > marked) {
        for (CtvDequeIterator<int> it = database.GetSelection(kShotElement); !it.IsAtEnd(); it.Next()) {
            const CtvShot* shot = database.FindShot(it.Get());
            if (shot && shot->GetMark() != 0)
                enabled = false;
        }
    }
    control.SetEnabled(enabled);
}

void CstkSeamerKernel::Execute(CtvDataControl* control)
{
    if (control->GetData() != kDeleteCommand || !GetServer())
        return;
    CtvDatabase& database = GetDatabase();
    // Tested first, so that the selection is not asked for when there is none. The count only
    // picks the singular or plural caption.
    const int count = database.HasSelection(kShotElement) ? database.GetSelection(kShotElement).GetCount() : 0;
    BeginActionGroup(FormatCatalogueMessage(count == 1 ? kMessageDeleteShot : kMessageDeleteShots));
    // Both requests are made inside the action group, so that what they record falls under the one
    // caption.
    GetServer()->RequestValue(5000064, -1);
    GetServer()->RequestValue(4000075, -1);
    EndActionGroup();
}

// --- Operations on the settings ---

void CstkSeamerKernel::LockFilmBack()
{
    // The flag takes effect in GetValue, which disables the width and height controls, so it is
    // set before the refresh.
    m_filmBackLocked = true;
    NotifyValues({6000007, 6000008, 6000009, 6000010, 6000011});
}

void CstkSeamerKernel::UnlockFilmBack()
{
    m_filmBackLocked = false;
    NotifyValues({6000007, 6000008, 6000009, 6000010, 6000011});
}

void CstkSeamerKernel::SetFlatSize(int width, int height)
{
    // Kept here as well as in the render parameters, because OpenProject falls back on these
    // members when a project comes with a zero flat width or height.
    m_flatWidth = width;
    m_flatHeight = height;
    CtvSeamerRenderParams& settings = GetDatabase().GetRenderParams();
    settings.flatWidth = width;
    settings.flatHeight = height;
    Refresh(5000033, 31);
}

// Writes both copies, so the text is live without ApplyGroup and is not lost when BeginGroup
// copies the live texts back. An index outside 1 to 3 is ignored.
void CstkSeamerKernel::SetText(int index, const CtvString& text)
{
    if (index < 1 || index > 3)
        return;
    m_editTexts.texts[index - 1] = text;
    m_liveTexts.texts[index - 1] = text;
    Refresh(6000040 + index, 31);
}

// Looks at the edit copy, so texts entered but not yet applied count as well.
bool CstkSeamerKernel::HasAllTexts() const
{
    for (const CtvString& text : m_editTexts.texts)
        if (text.IsEmpty())
            return false;
    return true;
}

// Shots take the preference's scale when they are added or loaded; this brings those already in
// the project to its current value.
void CstkSeamerKernel::ApplyEqualizationScale()
{
    const auto scale = static_cast<float>(GetPreferences().GetSTEqualization());
    for (auto it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->SetScale(scale);
}

// Without exactly one selected stitch, or with one that has no shots, nothing is announced and the
// project is not marked as modified.
void CstkSeamerKernel::NotifyStitchValues()
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch || stitch->GetShotCount() == 0)
        return;
    NotifyValues({5000030, 5000031, 5000032, 5000033, 5000034});
    GetDatabase().SetModified(true);
}

// With no mosaic kernel set the answer is true, so the delete command then depends on the
// selection alone.
bool CstkSeamerKernel::IsNotClosing()
{
    return !m_mosaicKernel || !m_mosaicKernel->IsClosingMode();
}
