// The shot kernel's answers to its data ids: values, commands and the groups of its edit buffers.
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "CatalogueMessage.h"
#include "CshotKernel.h"
#include "CtvDataRejectedNotifier.h"
#include "CtvKernel.h"
#include "CtvMessagePromptNotifier.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvLocator.h"
#include "core/CtvMaskContour.h"
#include "core/CtvShot.h"
#include "core/ElementIds.h"
#include "image/CtvImage.h"
#include "image/CtvImageSequence.h"

namespace {

constexpr int kKernelIdsAllFlags = 31;
// This is 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;
// This is 1 / 25.4, so 50 mm are shown as about 1.97 inches.
constexpr double kInchesPerMillimetre = 0.03937007874015748;
// The height of the 35 mm film that value 4000038 gives the focal length for.
constexpr double kFilmHeight = 24.0;

// Messages.
constexpr int kMessageInconsistentOverlay = 4000000;
constexpr int kMessageDeleteShot = 4000001;
constexpr int kMessageUndefinedFile = 4000002;
// The label's message is this number plus the code: code 0 uses 4000016 and code 5 uses 4000021.
constexpr int kMessageFirstTransformation = 4000016;  // six labels, by code
constexpr int kMessageFocal = 4000024;
constexpr int kMessageFieldOfView = 5000030;
constexpr int kMessageFilmBackWidth = 6000009;
constexpr int kMessageFilmBackHeight = 6000010;

// The labels of the camera device modes, in the order they are offered: key and message.
constexpr int kModeLabels[][2] = {{0, 4000003}, {2, 4000004}, {1, 4000005}};

constexpr int kTransformationCount = 6;
// A command id minus this number is the transformation code: 4000078 stands for code 0 and 4000083
// for code 5. Execute and UpdateCommand both rely on the six ids being consecutive.
constexpr int kFirstTransformationCommand = 4000078;

// The rotation's elements row by row, as value 4000036 and group 4000002 index them.
constexpr double CtvMatrix33::*kRotationElements[9] = {
    &CtvMatrix33::m00, &CtvMatrix33::m01, &CtvMatrix33::m02, &CtvMatrix33::m10, &CtvMatrix33::m11,
    &CtvMatrix33::m12, &CtvMatrix33::m20, &CtvMatrix33::m21, &CtvMatrix33::m22};

bool InRange(int index, int count) { return index >= 0 && index < count; }

// Any index other than 0 or 1 ends up at z, so callers check the index with InRange before they
// write through the reference.
double& Element(CtvVect3<double>& vector, int index)
{
    return index == 0 ? vector.x : index == 1 ? vector.y : vector.z;
}

// Here every index but 0 means y; the range check is again the caller's.
double& Element(CtvVect2<double>& vector, int index) { return index == 0 ? vector.x : vector.y; }

void AddModeLabels(CtvDataControl& control)
{
    for (const auto& [key, message] : kModeLabels)
        control.AddItem(key, FormatCatalogueMessage(message));
}

// Sets the value and makes the control visible, but does not disable it.
void SetReadOnlyInt(CtvDataControl& control, int value)
{
    control.SetInt(value);
    control.SetVisible(true);
}

void SetReadOnlyDouble(CtvDataControl& control, double value)
{
    control.SetDouble(value);
    control.SetVisible(true);
}

// The number a value id brings: its real when it has one, else its integer.
double NumberOf(const CtvDataControl& control)
{
    return control.HasDouble() ? control.GetDouble() : control.GetInt();
}

// Compares exactly, without a tolerance: the smallest edit counts as a change, and a matrix with a
// NaN element never equals anything, itself included.
bool SameBuffer(const CtvMatrix33& a, const CtvMatrix33& b)
{
    for (double CtvMatrix33::*element : kRotationElements)
        if (a.*element != b.*element)
            return false;
    return true;
}

}  // namespace

// --- Selection ---

CtvShot* CshotKernel::SelectedShot()
{
    // Two or more selected shots give null just as none does, so the single-shot values stay blank
    // during a multiple selection. The result can also be null when the selected id is no longer
    // in the database.
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kShotElement))
        return nullptr;
    CtvDequeIterator<int> selection = database.GetSelection(kShotElement);
    return selection.GetCount() == 1 ? database.FindShot(selection.Get()) : nullptr;
}

// Follows the same rule as SelectedShot, for camera devices.
CtvCameraDevice* CshotKernel::SelectedDevice()
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kCameraDeviceElement))
        return nullptr;
    CtvDequeIterator<int> selection = database.GetSelection(kCameraDeviceElement);
    return selection.GetCount() == 1 ? database.FindCameraDevice(selection.Get()) : nullptr;
}

// Answers a copy of the selected ids, so callers can change shots, or even delete them, while they
// loop. An id is not checked against the database here; users of the list look each shot up and
// cope with null.
std::vector<int> CshotKernel::ShotsInSelectionOrder()
{
    std::vector<int> ids;
    CtvDatabase& database = GetDatabase();
    if (database.HasSelection(kShotElement))
        for (CtvDequeIterator<int> it = database.GetSelection(kShotElement); !it.IsAtEnd(); it.Next())
            ids.push_back(it.Get());
    return ids;
}

std::set<int> CshotKernel::SelectedShotIds()
{
    // The set sorts the ids and so loses the selection order; it serves where the order does not
    // matter.
    const std::vector<int> ids = ShotsInSelectionOrder();
    return std::set<int>(ids.begin(), ids.end());
}

// Publishes the refusal of a value: below or at `low` ("must be greater than"), or outside
// (low, high) with `range`.
void CshotKernel::Refuse(const CtvDataControl& control, int labelId, double low, double high, bool range)
{
    // Without range the upper limit is ignored, and callers pass 0 for it.
    CtvDataRejectedNotifier refusal(control);
    const CtvString label = FormatCatalogueMessage(labelId);
    if (range)
        refusal.SetMustBeBetween(label, low, high);
    else
        refusal.SetMustBeGreaterThan(label, low);
    Publish(refusal);
}

// --- Values ---

void CshotKernel::GetValue(CtvDataControl* control)
{
    // Answers in three stages: first the lists and settings that do not need a particular device
    // or shot, then the device values, then the shot values. If neither a shot nor a device is
    // selected, the control is left as it came.
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kShotElement) && !database.HasSelection(kCameraDeviceElement))
        return;
    const int id = control->GetData();
    switch (id) {
    case 4000013:
        for (int code = 0; code < kTransformationCount; ++code)
            control->AddItem(code, FormatCatalogueMessage(kMessageFirstTransformation + code));
        return;
    // These four ids lie inside the device range tested below, but their labels need no device, so
    // they have to be caught before that test.
    case 4000016:
    case 4000020:
    case 4000024:
    case 4000027: AddModeLabels(*control); return;
    case 4000060:
        control->AddItem(0, "mm");
        control->AddItem(1, "inch");
        return;
    // The keys match the list of 4000060: 0 for millimetres, 1 for inches.
    case 4000059: control->SetIntValue2(m_metric ? 0 : 1); return;
    case 4000070: control->SetIntValue2(m_currentMarker); return;
    case 4000071: {
        const CtvShot* shot = SelectedShot();
        control->SetInt(shot ? shot->GetId() : -1);
        return;
    }
    default: break;
    }
    // Ids in this range belong to the camera device. With no device, or several, selected they
    // show nothing and must not fall through to the shot.
    if (id >= 4000015 && id <= 4000031) {
        if (CtvCameraDevice* device = SelectedDevice())
            GetDeviceValue(*control, *device);
        return;
    }
    if (CtvShot* shot = SelectedShot())
        GetShotValue(*control, *shot);
}

void CshotKernel::GetDeviceValue(CtvDataControl& control, CtvCameraDevice& device)
{
    switch (control.GetData()) {
    case 4000015: control.SetIntValue2(device.GetFilmBackMode()); break;
    case 4000017: control.SetDouble(device.GetFilmBackWidth()); break;
    case 4000018: control.SetDouble(device.GetFilmBackHeight()); break;
    case 4000019: control.SetDouble(device.GetFilmBackRatio()); break;
    case 4000021: control.SetIntValue2(device.GetFovMode()); break;
    case 4000022: control.SetDouble(device.GetFovX()); break;
    case 4000023: control.SetDouble(device.GetFocalLength()); break;
    case 4000025: control.SetIntValue2(device.GetDistortionMode()); break;
    case 4000026: control.SetDouble(device.GetRadialDistortion()); break;
    case 4000028: control.SetIntValue2(device.GetPrincipalPointMode()); break;
    case 4000029: {
        double x = 0;
        double y = 0;
        device.GetPrincipalPoint(x, y);
        // Index 1 is y, and any other index gives x.
        control.SetDouble(control.GetDataIndex() == 1 ? y : x);
        break;
    }
    case 4000030: SetReadOnlyInt(control, device.GetImageWidth()); break;
    case 4000031: SetReadOnlyInt(control, device.GetImageHeight()); break;
    default: break;
    }
}

void CshotKernel::GetShotValue(CtvDataControl& control, CtvShot& shot)
{
    const int id = control.GetData();
    const CtvCamera& camera = shot.GetCamera();
    // The camera ids need the parameters at the current frame. When the camera has none there, the
    // control stays untouched.
    if (id >= 4000034 && id <= 4000041) {
        CtvCameraParameters parameters;
        if (camera.GetParameters(parameters, GetDatabase().GetCurrentFrame()))
            GetCameraValue(control, shot, parameters);
        return;
    }
    switch (id) {
    case 4000009: SetReadOnlyInt(control, shot.GetWidth()); break;
    case 4000010: SetReadOnlyInt(control, shot.GetHeight()); break;
    case 4000011:
        // A shot without a height shows no ratio, which avoids a division by zero. The cast keeps
        // the division from being done in integers: 1920 by 1080 gives 1.78, not 1.
        if (shot.GetHeight() != 0)
            control.SetDouble(static_cast<double>(shot.GetWidth()) / shot.GetHeight());
        break;
    case 4000012: control.SetIntValue2(shot.GetOrientation()); break;
    case 4000044:
        // The mode comes from the edit buffer, not from the shot, so the panel shows a choice that
        // ApplyGroup has not written yet. The data index tells which mode this control offers.
        control.SetIntValue2(m_overlayMode);
        // A stitched shot keeps its overlay mode out of modes 2 and 3.
        if (shot.GetMark() != 0 && (control.GetDataIndex() == 2 || control.GetDataIndex() == 3))
            control.SetEnabled(false);
        break;
    case 4000045:
        control.SetString(m_overlayFile.IsEmpty() ? FormatCatalogueMessage(kMessageUndefinedFile) : m_overlayFile);
        // Mode 1 is the one that takes a file, so the file field can be edited only while the
        // buffer holds that mode.
        control.SetEnabled(m_overlayMode == 1);
        break;
    case 4000048:
        control.SetString(shot.GetImageFile());
        control.SetVisible(true);
        break;
    case 4000049: control.SetByte(shot.GetPlacementMode() ? 1 : 0); break;
    case 4000050: control.SetIntValue2(camera.GetCameraDeviceId()); break;
    case 4000051:
        // A device is listed if it has no image size yet, has exactly this shot's size, or is used
        // by no shot. A 1920 by 1080 device that some shot uses is therefore not offered to a shot
        // of 1280 by 720, since assigning it would change its size under the other shot.
        for (CtvMapIterator<CtvCameraDevice*> it = GetDatabase().GetCameraDeviceIterator(); !it.IsAtEnd(); it.Next()) {
            const CtvCameraDevice& device = *it.Get();
            bool used = false;
            for (CtvMapIterator<CtvShot*> other = GetDatabase().GetShotIterator(); !other.IsAtEnd() && !used;
                 other.Next())
                used = other.Get()->GetCamera().GetCameraDeviceId() == it.GetId();
            // True when the width or the height is 0, that is, when the device has no complete
            // image size yet.
            const bool sized = device.GetImageWidth() == 0 || device.GetImageHeight() == 0;
            const bool sameSize = device.GetImageWidth() == shot.GetWidth() && device.GetImageHeight() == shot.GetHeight();
            if (sized || sameSize || !used)
                control.AddItem(it.GetId(), device.GetName());
        }
        break;
    case 4000052: control.SetDouble(shot.GetPlacement()); break;
    case 4000053:
        // Without the camera's flag no residual is given and the control is disabled; with it, the
        // mean is taken over the shot's fine markers, class 4.
        if (camera.GetFlag()) {
            control.SetEnabled(true);
            SetReadOnlyDouble(control, GetDatabase().GetMarkerDatabase().GetMeanResidual(4, 0, shot.GetId()));
        } else {
            control.SetEnabled(false);
        }
        break;
    case 4000054: SetReadOnlyDouble(control, camera.GetCentre().x); break;
    case 4000055: SetReadOnlyDouble(control, camera.GetCentre().y); break;
    case 4000056: SetReadOnlyDouble(control, camera.GetCentre().z); break;
    case 4000057: SetReadOnlyDouble(control, camera.GetRadialDistortion()); break;
    case 4000058: {
        double millimetres = 0;
        if (!GetFocalMillimetres(shot, millimetres)) {
            control.SetUndefined(true);
            break;
        }
        // The length is computed in millimetres and converted only for display.
        SetReadOnlyDouble(control, m_metric ? millimetres : millimetres * kInchesPerMillimetre);
        break;
    }
    case 4000061: SetReadOnlyDouble(control, camera.GetPixelRatio()); break;
    case 4000062:
        // The principal point is shown as a fraction of the image: x = 960 in a shot 1920 wide
        // gives 0.5. A width of 0 shows nothing.
        if (shot.GetWidth() != 0)
            SetReadOnlyDouble(control, camera.GetPrincipalPoint().x / shot.GetWidth());
        break;
    case 4000063:
        if (shot.GetHeight() != 0)
            SetReadOnlyDouble(control, camera.GetPrincipalPoint().y / shot.GetHeight());
        break;
    case 4000064:
    case 4000065:
    case 4000066: {
        double angles[3];
        GetRotationAngles(camera.GetRotation(), angles);
        // The three ids are consecutive, so the difference picks the angle: 4000065 shows
        // angles[1]. The angles arrive in radians.
        SetReadOnlyDouble(control, angles[id - 4000064] * kDegreesPerRadian);
        break;
    }
    case 4000067:
    case 4000068: {
        // A marker number that names no marker of the shot shows nothing.
        if (m_currentMarker == -1)
            break;
        CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
        // The test has to come first, as the result of Find is dereferenced without a check. The
        // current number may be out of date, for instance after another shot was selected.
        if (!markers.Contains(4, 0, shot.GetId(), m_currentMarker))
            break;
        const CtvMarker marker = *markers.Find(4, 0, shot.GetId(), m_currentMarker);
        if (id == 4000068)
            SetReadOnlyDouble(control, marker.residual);
        else
            control.SetDouble(control.GetDataIndex() == 0 ? marker.x : marker.y);
        break;
    }
    case 4000069: ListMarkerLocators(control, shot); break;
    default: break;
    }
}

// The rotation, centre and principal point are shown from the edit buffers that BeginGroup fills,
// the other values straight from the parameters at the current frame. An index outside the buffer
// leaves the control untouched.
void CshotKernel::GetCameraValue(CtvDataControl& control, CtvShot& shot, const CtvCameraParameters& parameters)
{
    const int index = control.GetDataIndex();
    const bool editable = shot.GetMark() == 0;  // a stitched shot's camera is the stitch's
    switch (control.GetData()) {
    case 4000034:
        if (InRange(index, 3)) {
            control.SetDouble(Element(m_centre, index));
            control.SetEnabled(false);
        }
        break;
    case 4000035:
        if (InRange(index, 2)) {
            control.SetDouble(Element(m_principalPoint, index));
            control.SetEnabled(false);
        }
        break;
    case 4000036:
        if (InRange(index, 9)) {
            control.SetDouble(m_rotation.*kRotationElements[index]);
            control.SetEnabled(editable);
        }
        break;
    case 4000037:
        control.SetDouble(parameters.focal);
        control.SetEnabled(editable);
        break;
    case 4000038:
        // Scales the focal length from pixels to a film 24 mm high: 2250 pixels in a shot 1080
        // high give 50 mm. This makes sense only for a plane image, so other kinds are shown as
        // undefined.
        if (shot.GetKind() == CtvShot::kPlane && shot.GetHeight() != 0)
            control.SetDouble(parameters.focal * kFilmHeight / shot.GetHeight());
        else
            control.SetUndefined(true);
        break;
    case 4000040:
        control.SetDouble(parameters.pixelRatio);
        control.SetEnabled(editable);
        break;
    case 4000041:
        control.SetDouble(parameters.radialDistortion);
        control.SetEnabled(editable);
        break;
    default: break;
    }
}

// Besides filling the list this chooses the current marker, which values 4000067 and 4000068 then
// show. Asking for the list thus replaces a choice made earlier through 4000070.
void CshotKernel::ListMarkerLocators(CtvDataControl& control, const CtvShot& shot)
{
    CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
    std::vector<int> numbers;
    for (auto it = markers.QueryNumbers(4, 0, shot.GetId(), std::numeric_limits<int>::min()); it.Matches(); it.Next())
        numbers.push_back(it.GetKey(3));
    if (numbers.empty()) {
        m_currentMarker = -1;
        return;
    }
    // The first listed locator becomes current; without one, the shot's first marker.
    int current = -1;
    for (int number : numbers) {
        // The number -1 is never looked up, and markers whose number matches no locator are not
        // listed.
        const CtvLocator* locator = number != -1 ? GetDatabase().FindLocator(number) : nullptr;
        if (locator) {
            control.AddItem(number, locator->GetName());
            if (current == -1)
                current = number;
        }
    }
    // With numbers 5, 7 and 9, of which only 7 and 9 have locators, 7 becomes current; if none had
    // one, it would be 5. The list is known not to be empty here, so front is valid.
    m_currentMarker = current != -1 ? current : numbers.front();
}

// Takes the same route as GetValue: kernel settings first, then the device range, then the single
// selected shot.
void CshotKernel::SetValue(CtvDataControl* control)
{
    CtvDatabase& database = GetDatabase();
    if (!database.HasSelection(kShotElement) && !database.HasSelection(kCameraDeviceElement))
        return;
    const int id = control->GetData();
    switch (id) {
    // This applies to every selected shot, not just to a single one, so it is handled before
    // SelectedShot is asked.
    case 4000012: ChangeTransformation(control->GetIntValue2()); return;
    case 4000059:
        // Only the display unit changes; no shot or device is touched, and the focal length is
        // asked for again in the new unit.
        m_metric = control->GetIntValue2() == 0;
        Refresh(4000058, kKernelIdsAllFlags);
        return;
    case 4000070:
        m_currentMarker = control->GetIntValue2();
        // Both values describe the current marker, so both have to be read again.
        Refresh(4000067, kKernelIdsAllFlags);
        Refresh(4000068, kKernelIdsAllFlags);
        return;
    default: break;
    }
    if (id >= 4000015 && id <= 4000031) {
        if (CtvCameraDevice* device = SelectedDevice())
            SetDeviceValue(*control, *device);
        return;
    }
    if (CtvShot* shot = SelectedShot())
        SetShotValue(*control, *shot);
}

// Every value of a camera device that focal lengths are computed from must be positive, and a
// field of view lie between 0 and 180 degrees: a zero would later be divided by.
void CshotKernel::SetDeviceValue(CtvDataControl& control, CtvCameraDevice& device)
{
    // Each request carries a complete group of settings, so the parts that the user did not edit
    // are read from the device and sent back unchanged.
    const int id = device.GetId();
    const double value = NumberOf(control);
    const int fbMode = device.GetFilmBackMode();
    const double width = device.GetFilmBackWidth();
    const double height = device.GetFilmBackHeight();
    double x = 0;
    double y = 0;
    device.GetPrincipalPoint(x, y);
    switch (control.GetData()) {
    case 4000015: ChangeFilmBackInfo(id, control.GetIntValue2(), width, height); break;
    case 4000017:
    case 4000019:
        // Written as a negation so that NaN, which fails every comparison, is refused too. The
        // other limits in these setters use the same form.
        if (!(value > 0)) {
            Refuse(control, kMessageFilmBackWidth, 0, 0, false);
            break;
        }
        // For 4000019 the value is a ratio, and the width follows from it while the height is
        // kept: 1.5 with a height of 24 gives a width of 36.
        ChangeFilmBackInfo(id, fbMode, control.GetData() == 4000017 ? value : value * height, height);
        break;
    case 4000018:
        if (!(value > 0)) {
            Refuse(control, kMessageFilmBackHeight, 0, 0, false);
            break;
        }
        ChangeFilmBackInfo(id, fbMode, width, value);
        break;
    case 4000021: ChangeFocalInfo(id, control.GetIntValue2(), device.GetFovX()); break;
    case 4000022:
        if (!(value > 0 && value < 180)) {
            Refuse(control, kMessageFieldOfView, 0, 180, true);
            break;
        }
        ChangeFocalInfo(id, device.GetFovMode(), value);
        break;
    case 4000023:
        if (!(value > 0)) {
            Refuse(control, kMessageFocal, 0, 0, false);
            break;
        }
        // The device stores a field of view, so the focal length is turned into one: twice the
        // arctangent of half the film width over the focal length, in degrees. A width of 36 and a
        // focal length of 18 give atan(1), which is 90 degrees. The division needs the positive
        // value checked above.
        ChangeFocalInfo(id, device.GetFovMode(), (360 / std::numbers::pi) * std::atan(width / 2 / value));
        break;
    case 4000025: ChangeDistoInfo(id, control.GetIntValue2(), device.GetRadialDistortion()); break;
    case 4000026: ChangeDistoInfo(id, device.GetDistortionMode(), value); break;
    case 4000028: ChangePPointInfo(id, control.GetIntValue2(), x, y); break;
    case 4000029:
        // Only the addressed coordinate is replaced; the other keeps what was read from the device
        // at the top.
        if (control.GetDataIndex() == 1)
            y = value;
        else
            x = value;
        ChangePPointInfo(id, device.GetPrincipalPointMode(), x, y);
        break;
    // The cast drops any fraction, so 1919.9 becomes 1919.
    case 4000030: ChangeScanInfo(id, static_cast<int>(value), device.GetImageHeight()); break;
    case 4000031: ChangeScanInfo(id, device.GetImageWidth(), static_cast<int>(value)); break;
    default: break;
    }
}

void CshotKernel::SetShotValue(CtvDataControl& control, CtvShot& shot)
{
    const int id = control.GetData();
    if (id >= 4000034 && id <= 4000041) {
        CtvCameraParameters parameters;
        // Without parameters at the current frame the edit is dropped, buffers included.
        if (shot.GetCamera().GetParameters(parameters, GetDatabase().GetCurrentFrame()))
            SetCameraValue(control, shot, parameters);
        return;
    }
    switch (id) {
    case 4000044:
        // The control stands for one of the modes, so the mode is its index rather than its value.
        // It goes into the buffer and reaches the shots only with ApplyGroup. The file field is
        // refreshed because whether it can be edited depends on the mode.
        m_overlayMode = control.GetDataIndex();
        Refresh(4000045, kKernelIdsAllFlags);
        break;
    case 4000045: m_overlayFile = control.GetString(); break;
    case 4000049: shot.SetPlacementMode(control.GetByte() != 0); break;
    case 4000050: AssignCameraDevice(shot, control.GetIntValue2()); break;
    case 4000052:
        // Written straight to the shot, with no action, and then read back so that the control
        // shows what the shot holds.
        shot.SetPlacement(NumberOf(control));
        Refresh(4000052, kKernelIdsAllFlags);
        break;
    default: break;
    }
}

// The parameters are a copy of the shot's: a case changes one field and hands the whole set to
// ApplyCamera. The first three cases only fill the edit buffers, which ApplyGroup writes later.
void CshotKernel::SetCameraValue(CtvDataControl& control, CtvShot& shot, CtvCameraParameters parameters)
{
    const int index = control.GetDataIndex();
    const double value = NumberOf(control);
    const int id = control.GetData();
    switch (id) {
    case 4000034:
        if (InRange(index, 3))
            Element(m_centre, index) = value;
        break;
    case 4000035:
        if (InRange(index, 2))
            Element(m_principalPoint, index) = value;
        break;
    case 4000036:
        if (InRange(index, 9))
            m_rotation.*kRotationElements[index] = value;
        break;
    case 4000037:
        // A focal length of 0 would later be divided by.
        if (!(value > 0)) {
            Refuse(control, kMessageFocal, 0, 0, false);
            break;
        }
        parameters.focal = value;
        ApplyCamera(id, shot, parameters);
        break;
    case 4000038:
        if (!(value > 0.0001)) {
            Refuse(control, kMessageFocal, 0, 0, false);
            break;
        }
        // Reverses the conversion that GetCameraValue shows: 50 mm in a shot 1080 high is stored
        // as 50 * 1080 / 24 = 2250 pixels.
        parameters.focal = value * shot.GetHeight() / kFilmHeight;
        ApplyCamera(id, shot, parameters);
        break;
    case 4000040:
        parameters.pixelRatio = value;
        ApplyCamera(id, shot, parameters);
        break;
    case 4000041:
        parameters.radialDistortion = value;
        ApplyCamera(id, shot, parameters);
        break;
    default: break;
    }
}

// One undo entry: the camera change, inside a group without a name.
void CshotKernel::ApplyCamera(int id, CtvShot& shot, const CtvCameraParameters& parameters)
{
    // The group is open around both the change and the refresh, so BeginActionGroup and
    // EndActionGroup must stay paired; an early return between them would leave it open.
    BeginActionGroup(CtvString());
    ChangeCamera(shot.GetId(), GetDatabase().GetCurrentFrame(), parameters);
    // Both ids edit the same focal length, in pixels or as a film equivalent. SetShotCamera does
    // not refresh 4000039, so it is done here.
    if (id == 4000037 || id == 4000038)
        Refresh(4000039, kKernelIdsAllFlags);
    EndActionGroup();
}

// At once, without undo: the device takes the shot's image size and a 35 mm film back of the
// shot's proportions, and the shot's camera uses it.
void CshotKernel::AssignCameraDevice(CtvShot& shot, int deviceId)
{
    // The id -1 stands for no device and is not looked up. Nothing is changed unless both sides of
    // the shot are positive, as the height is divided by below.
    CtvCameraDevice* device = deviceId != -1 ? GetDatabase().FindCameraDevice(deviceId) : nullptr;
    if (!device || shot.GetWidth() <= 0 || shot.GetHeight() <= 0)
        return;
    device->SetImageSize(shot.GetWidth(), shot.GetHeight());
    // The film back is 24 mm high for a landscape shot and 36 mm otherwise, with the width
    // following the image. 1920 by 1080 gives about 42.67 by 24, 1080 by 1920 gives 20.25 by 36,
    // and a square shot gives 36 by 36.
    const double height = shot.GetWidth() > shot.GetHeight() ? 24.0 : 36.0;
    device->SetFilmBack(device->GetFilmBackMode(), height * shot.GetWidth() / shot.GetHeight(), height);
    shot.GetCamera().SetCameraDeviceId(deviceId);
    // Part of the project file, so a change to keep.
    GetDatabase().SetModified(true);
    GetMainKernel().SelectElement(deviceId);
}

// Converts the camera's focal length from pixels to millimetres with the size of the loaded image,
// not the size kept in the shot or the device. On false the output argument is left untouched.
bool CshotKernel::GetFocalMillimetres(CtvShot& shot, double& millimetres)
{
    const CtvCameraDevice* device = GetDatabase().FindCameraDevice(shot.GetCamera().GetCameraDeviceId());
    const CtvImage* image = shot.GetImage(-1);
    if (!device || !image || image->GetWidth() == 0 || image->GetHeight() == 0)
        return false;
    const double focal = shot.GetCamera().GetFocal();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // The scale is taken along the longer side of the image: film height for a portrait image,
    // film width otherwise. A focal length of 2000 pixels in an image 4000 wide, on a film back 36
    // mm wide, gives 18 mm.
    millimetres = height > width ? focal * device->GetFilmBackHeight() / height : focal * device->GetFilmBackWidth() / width;
    return true;
}

void CshotKernel::GetRotationAngles(const CtvMatrix33& r, double angles[3])
{
    // The transpose with its second and third columns negated: the camera's axes as the
    // user sees them.
    const CtvMatrix33 m(r.m00, -r.m10, -r.m20, r.m01, -r.m11, -r.m21, r.m02, -r.m12, -r.m22);
    // For an unrotated camera the matrix passed on is the diagonal 1, -1, -1.
    m.GetInverseAnglesZYX(angles[0], angles[1], angles[2]);
    // All three signs are turned round after the extraction. The angles stay in radians;
    // GetShotValue converts them to degrees.
    for (int i = 0; i < 3; ++i)
        angles[i] = -angles[i];
}

// --- Commands ---

void CshotKernel::Execute(CtvDataControl* control)
{
    const int id = control->GetData();
    // The six transformation commands are told apart by arithmetic: 4000080 applies code 2 to
    // every selected shot.
    if (id >= kFirstTransformationCommand && id < kFirstTransformationCommand + kTransformationCount) {
        ChangeTransformation(id - kFirstTransformationCommand);
        return;
    }
    switch (id) {
    case 4000075: DeleteSelectedShots(); break;
    case 4000076: {
        for (int shotId : ShotsInSelectionOrder()) {
            CtvShot* shot = GetDatabase().FindShot(shotId);
            if (!shot)
                continue;
            // The cache has to be emptied first, so that the check in RefreshShotImage does not
            // settle for a frame read earlier.
            if (CtvImageSequence* sequence = shot->GetImageSequence())
                sequence->ClearCache();
            // The result is not used: a shot whose image stays missing remains in the project,
            // unlike in RemoveMissingShots.
            RefreshShotImage(*shot);
        }
        break;
    }
    case 4000085: RemoveSelectedContours(); break;
    default: break;
    }
}

void CshotKernel::DeleteSelectedShots()
{
    // The ids are copied because each deletion takes a shot out of the project. Returning on an
    // empty set before the group is opened avoids a group with nothing in it.
    const std::set<int> shots = SelectedShotIds();
    if (shots.empty())
        return;
    BeginActionGroup(FormatCatalogueMessage(kMessageDeleteShot));
    for (int shot : shots)
        DeleteShot(shot);
    EndActionGroup();
}

void CshotKernel::RemoveSelectedContours()
{
    CtvShot* shot = SelectedShot();
    CtvMaskContour* mask = shot && shot->HasMask() ? dynamic_cast<CtvMaskContour*>(shot->GetMask()) : nullptr;
    if (!mask)
        return;
    // Only polygons listed at the current frame are considered; a selected polygon that the mask
    // lists only at other frames is kept.
    const int frame = GetDatabase().GetCurrentFrame();
    std::set<int> contours;
    for (const auto& [id, contour] : mask->FindContours(frame))
        if (GetDatabase().IsSelected(id))
            contours.insert(id);
    // The ids are gathered completely before the request, since the removal changes the very list
    // that the loop reads.
    RemoveShotContours(shot->GetId(), frame, contours);
}

// The states given here match what Execute would do with the same id.
void CshotKernel::UpdateCommand(CtvDataControl* control)
{
    const int id = control->GetData();
    if (id >= kFirstTransformationCommand && id < kFirstTransformationCommand + kTransformationCount) {
        UpdateTransformationCommand(*control, id - kFirstTransformationCommand);
        return;
    }
    switch (id) {
    case 4000075: {
        // A single selected shot with mark 0 is enough to enable the command; ids that lead to no
        // shot are passed over.
        bool unmarked = false;
        for (int shotId : SelectedShotIds())
            if (const CtvShot* shot = GetDatabase().FindShot(shotId))
                unmarked = unmarked || shot->GetMark() == 0;
        control->SetEnabled(unmarked);
        break;
    }
    case 4000076: control->SetEnabled(true); break;
    case 4000085: {
        CtvShot* shot = SelectedShot();
        CtvMaskContour* mask = shot && shot->HasMask() ? dynamic_cast<CtvMaskContour*>(shot->GetMask()) : nullptr;
        bool selected = false;
        // Uses the same mask, frame and selection test as RemoveSelectedContours, so the command
        // is enabled just when that method would find a polygon. The two must be changed together.
        if (mask)
            for (const auto& [contour, polygon] : mask->FindContours(GetDatabase().GetCurrentFrame()))
                selected = selected || GetDatabase().IsSelected(contour);
        control->SetEnabled(selected);
        break;
    }
    default: break;
    }
}

void CshotKernel::UpdateTransformationCommand(CtvDataControl& control, int code)
{
    // The command starts disabled and unchecked, which is also the result when no selected shot
    // can be found.
    control.SetEnabled(false);
    control.SetChecked(false);
    std::set<int> codes;
    for (int shotId : SelectedShotIds())
        if (const CtvShot* shot = GetDatabase().FindShot(shotId))
            codes.insert(shot->GetOrientation());
    if (codes.empty())
        return;
    control.SetEnabled(true);
    // The set holds each orientation once. Shots with orientations 2 and 2 leave one entry, and
    // the command for code 2 is checked; with 2 and 3 no command is checked, though all are
    // enabled.
    control.SetChecked(codes.size() == 1 && *codes.begin() == code);
}

// --- Groups ---

void CshotKernel::BeginGroup(int groupId)
{
    // Fills the buffer of one group from the single selected shot at the current frame, before its
    // values are shown or edited. With no shot or several selected, the buffer keeps its earlier
    // contents, and ApplyGroup would write those.
    const CtvShot* shot = SelectedShot();
    if (!shot)
        return;
    const int frame = GetDatabase().GetCurrentFrame();
    const CtvCamera& camera = shot->GetCamera();
    switch (groupId) {
    case 4000002: camera.GetRotation(m_rotation, frame); break;
    case 4000003: camera.GetCentre(m_centre, frame); break;
    case 4000004: camera.GetPrincipalPoint(m_principalPoint, frame); break;
    case 4000006:
        m_overlayMode = shot->GetOverlayMode();
        m_overlayFile = shot->GetOverlayFile();
        break;
    default: break;
    }
}

// Writes the buffer to the selected shots in selection order, and stops at the first shot that
// cannot take it or already holds it: the shots after it are left as they are.
void CshotKernel::ApplyGroup(int groupId)
{
    // Other groups have no buffer here. The check keeps the last branch below, which takes any
    // remaining id for the principal point, from being reached with a foreign one.
    if (groupId != 4000002 && groupId != 4000003 && groupId != 4000004 && groupId != 4000006)
        return;
    const std::vector<int> shots = ShotsInSelectionOrder();
    const int frame = GetDatabase().GetCurrentFrame();
    for (int id : shots) {
        const CtvShot* shot = GetDatabase().FindShot(id);
        if (!shot)
            return;
        // The overlay does not depend on the frame, so it is dealt with before the camera
        // parameters are read.
        if (groupId == 4000006) {
            if (shot->GetOverlayMode() == m_overlayMode && shot->GetOverlayFile() == m_overlayFile)
                return;
            // Mode 1 needs a file. The user is told so once, and the return ends the whole loop
            // instead of repeating the message for each remaining shot.
            if (m_overlayMode == 1 && m_overlayFile.IsEmpty()) {
                CtvMessagePromptNotifier prompt;
                prompt.SetText(FormatCatalogueMessage(kMessageInconsistentOverlay));
                prompt.SetIcon(CtvMessagePromptNotifier::kIconInformation);
                prompt.SetButtons(CtvMessagePromptNotifier::kButtonsOk);
                prompt.SetAnswer(CtvMessagePromptNotifier::kAnswerOk);
                Publish(prompt);
                return;
            }
            ChangeOverlay(id, m_overlayMode, m_overlayFile);
            continue;
        }
        // The parameters are read anew for each shot and only the edited field is replaced, so
        // each shot keeps its own focal length and other settings.
        CtvCameraParameters parameters;
        if (!shot->GetCamera().GetParameters(parameters, frame))
            return;
        if (groupId == 4000002) {
            if (SameBuffer(parameters.rotation, m_rotation))
                return;
            parameters.rotation = m_rotation;
        } else if (groupId == 4000003) {
            // The comparison is exact, as in SameBuffer, and an unchanged buffer makes no action.
            if (parameters.centre.x == m_centre.x && parameters.centre.y == m_centre.y && parameters.centre.z == m_centre.z)
                return;
            parameters.centre = m_centre;
        } else {
            if (parameters.principalPoint.x == m_principalPoint.x && parameters.principalPoint.y == m_principalPoint.y)
                return;
            parameters.principalPoint = m_principalPoint;
        }
        // Each shot gets an action of its own; this method opens no group around them.
        ChangeCamera(id, frame, parameters);
    }
}
