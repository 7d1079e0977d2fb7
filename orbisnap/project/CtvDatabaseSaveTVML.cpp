// Writing the project database as one TVML document (CtvDatabase is the core's; its project file
// bodies live with the file format). The whole document is built before the file is touched, and
// the file is replaced atomically, so a failed save leaves the previous file as it was.
#include <new>
#include <sstream>
#include <string>

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvLocator.h"
#include "core/CtvMonoCalibrationManip.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "CtvmlCameraInfo.h"
#include "CtvmlColor.h"
#include "CtvmlDocument.h"
#include "CtvmlLocator.h"
#include "CtvmlPosition.h"
#include "CtvmlProject.h"
#include "CtvmlReferenceAxis.h"
#include "CtvmlReferenceSystem.h"
#include "CtvmlSceneExchange.h"
#include "CtvmlText.h"
#include "CxmlFormatter.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "detail/ProjectCameraRules.h"
#include "detail/ProjectSave.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

namespace {

using namespace project_save;

// Keeps only the sequence bits of an id. The element's kind is not in the number written, so the
// loader supplies it again, as LoadLocator does by passing kLocatorElement to Translate.
int IndexOf(int id)
{
    return id & kElementSequenceMask;
}

void SaveLocator(const CtvLocator& locator, CtvmlProject& root)
{
    CtvmlLocator* element = root.AddLocator();
    element->SetId(IndexOf(locator.GetId()));
    element->SetName(ToTvmlText(locator.GetName()));
    // Kinds 0 to 3 become codes 1 to 4, since keyword tables start at code 1. Any other kind
    // becomes 0, a code that CtvmlKeywordOfCode gives the empty keyword.
    element->SetKind(locator.kind >= 0 && locator.kind <= 3 ? locator.kind + 1 : 0);
    // Position and colour elements are added only when the locator has them: LoadLocator takes the
    // mere presence of the element as hasPosition or hasColour.
    if (locator.hasPosition) {
        CtvmlPosition* position = element->AddPosition();
        position->SetX(locator.position.x);
        position->SetY(locator.position.y);
        position->SetZ(locator.position.z);
    }
    // The colour array is ordered blue, green, red. LoadLocator fills it in the same order, so the
    // two have to change together.
    if (locator.hasColour) {
        CtvmlColor* colour = element->AddColor();
        colour->SetBlue(locator.colour[0]);
        colour->SetGreen(locator.colour[1]);
        colour->SetRed(locator.colour[2]);
    }
}

void SaveCalibration(const CtvMonoCalibrationManip& calibration, CtvmlProject& root)
{
    int ids[CtvMonoCalibrationManip::kLocatorCount];
    calibration.GetLocatorIds(ids);
    CtvmlReferenceSystem* system = root.AddReferenceSystem();
    system->SetId(IndexOf(calibration.GetId()));
    system->SetName(ToTvmlText(calibration.GetName()));
    system->SetOriginLocator(IndexOf(ids[0]));
    // The x, y and z axes, then the second x axis with both of its ends.
    const int axes[] = {CtvmlReferenceAxis::kAxisX, CtvmlReferenceAxis::kAxisY, CtvmlReferenceAxis::kAxisZ,
                        CtvmlReferenceAxis::kAxisX};
    // Axis i takes ids[i + 1], as ids[0] is the origin. The order of the two x axes matters:
    // LoadCalibration reads the first one it meets into ids[1] and a later one into ids[4] and
    // ids[5].
    for (int i = 0; i < 4; ++i) {
        CtvmlReferenceAxis* axis = system->AddReferenceAxis();
        axis->SetAxis(axes[i]);
        axis->SetLocator1(IndexOf(ids[i + 1]));
    }
    // Only the second x axis has a second end, and it exists only once the loop has added all four
    // axes.
    system->GetReferenceAxis(3)->SetLocator2(IndexOf(ids[5]));
    root.SetWrs(static_cast<uint32_t>(IndexOf(calibration.GetId())));
}

// How a camera device knows a quantity, as a CINF state.
int StateOfMode(int mode)
{
    // The inverse of the loader's ModeOfState, which has no case for kStateConstant and reaches
    // mode 2 through its default. A new mode needs an entry in both.
    switch (mode) {
    case 0: return CtvmlCameraInfo::kStateKnown;
    case 1: return CtvmlCameraInfo::kStateVariable;
    case 2: return CtvmlCameraInfo::kStateConstant;
    case 3: return CtvmlCameraInfo::kStateFourth;
    default: return 0;
    }
}

// Returns the element it added so that the caller can still overwrite values in it, as
// OverrideFromStitch does.
CtvmlCameraInfo* SaveCameraDevice(const CtvCameraDevice& device, CtvmlProject& root)
{
    CtvmlCameraInfo* info = root.AddCameraInfo();
    info->SetId(IndexOf(device.GetId()));
    info->SetName(ToTvmlText(device.GetName()));
    info->SetFilmBackState(StateOfMode(device.GetFilmBackMode()));
    info->SetFilmBackWidth(device.GetFilmBackWidth());
    info->SetFilmBackHeight(device.GetFilmBackHeight());
    info->SetFovState(StateOfMode(device.GetFovMode()));
    info->SetFovX(device.GetFovX());
    info->SetDistortionState(StateOfMode(device.GetDistortionMode()));
    info->SetRadialDistortion(device.GetRadialDistortion());
    info->SetPrincipalPointState(StateOfMode(device.GetPrincipalPointMode()));
    double x = 0;
    double y = 0;
    device.GetPrincipalPoint(x, y);
    info->SetPrincipalPointX(x);
    // Written as the device holds it. LoadCameraDevice replaces y by 1 - y only for documents with
    // a version before 1.1.1.
    info->SetPrincipalPointY(y);
    info->SetImageWidth(device.GetImageWidth());
    info->SetImageHeight(device.GetImageHeight());
    return info;
}

// Every camera device is written with the field of view and distortion the first stitch works
// with, measured on the first shot's image.
void OverrideFromStitch(CtvmlCameraInfo& info, CtvStitch& stitch, const CtvShot* shot)
{
    // The image size has to be set before the field of view, which is worked out from the
    // element's width. Without a shot, the device's own width serves.
    if (shot) {
        info.SetImageWidth(shot->GetWidth());
        info.SetImageHeight(shot->GetHeight());
    }
    // Focal state 0 is variable, 2 is the fourth state and everything else constant, so a device
    // known by its own mode is no longer written as known once a stitch exists.
    info.SetFovState(stitch.focalState == 0   ? CtvmlCameraInfo::kStateVariable
                     : stitch.focalState == 2 ? CtvmlCameraInfo::kStateFourth
                                              : CtvmlCameraInfo::kStateConstant);
    info.SetFovX(project_camera::FovFromFocal(info.GetImageWidth(), stitch.GetFocalLength()));
    info.SetDistortionState(stitch.distortionState == 0 ? CtvmlCameraInfo::kStateVariable
                                                        : CtvmlCameraInfo::kStateConstant);
    info.SetRadialDistortion(stitch.GetRadialDistortion());
}

bool SaveShotsAndStitches(CtvDatabase& database, CtvmlProject& root, int flags, const CtvString& path)
{
    // These two iterators are never advanced: they stay on the first stitch and the first shot
    // while the loops below use iterators of their own. Without a stitch, each device keeps its
    // own values.
    CtvMapIterator<CtvStitch*> firstStitch = database.GetStitchIterator();
    CtvMapIterator<CtvShot*> firstShot = database.GetShotIterator();
    for (CtvMapIterator<CtvCameraDevice*> it = database.GetCameraDeviceIterator(); !it.IsAtEnd(); it.Next()) {
        CtvmlCameraInfo* info = SaveCameraDevice(*it.Get(), root);
        if (!firstStitch.IsAtEnd())
            OverrideFromStitch(*info, *firstStitch.Get(), firstShot.IsAtEnd() ? nullptr : firstShot.Get());
    }
    for (CtvMapIterator<CtvShot*> it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        if (!SaveShot(database, *it.Get(), root, flags, path))
            return false;
    for (CtvMapIterator<CtvStitch*> it = database.GetStitchIterator(); !it.IsAtEnd(); it.Next())
        SaveMosaic(database, *it.Get(), root, path);
    return true;
}

// The document of the whole database; false when a part of it cannot be written.
bool BuildDocument(CtvDatabase& database, CtvmlProject& root, const CtvString& path, int textureFormat, int flags,
                   bool keepTextureLinks)
{
    // Relative names are made against the path as given; the root's own takes its slash form last.
    root.SetPath(ToTvmlText(path));
    // Can be null. Locators, calibrations, shots and stitches are then still written, while world
    // spaces, materials and scene nodes are left out.
    CtvmlSceneExchange* scene = database.GetSceneExchange();
    const CtvmlSceneExchange::SaveContext context{database, root, flags, textureFormat, keepTextureLinks, path};

    if (flags & kSaveLocators)
        for (CtvMapIterator<CtvLocator*> it = database.GetLocatorIterator(); !it.IsAtEnd(); it.Next())
            SaveLocator(*it.Get(), root);
    // Reference systems whatever the flags: the last one written is the world's.
    if (scene && !scene->SaveWorldSpaces(context))
        return false;
    for (CtvMapIterator<CtvMonoCalibrationManip*> it = database.GetMonoCalibrationManipIterator(); !it.IsAtEnd();
         it.Next())
        SaveCalibration(*it.Get(), root);
    if ((flags & kSaveShotsAndStitches) && !SaveShotsAndStitches(database, root, flags, path))
        return false;
    // Handed to SaveMaterials first and to SaveSceneNodes after it, so materials have to come
    // before nodes. When materials are not saved, the nodes get 0.
    int defaultMaterial = 0;
    if (scene && (flags & kSaveMaterials) && !scene->SaveMaterials(context, defaultMaterial))
        return false;
    if (scene && (flags & kSaveSceneNodes) && !scene->SaveSceneNodes(context, defaultMaterial))
        return false;

    // Has to stay behind every step that makes relative names. LoadTVML builds its own project
    // path with the same expression.
    root.SetPath(ToTvmlText(MakeSlashDirectory(GetDirectory(path), false) + GetFileName(path)));
    root.SetApp(ToTvmlText(database.GetSoftwareText()));
    return true;
}

}  // namespace

bool CtvDatabase::SaveTVML(const CtvString& path, int textureFormat, int flags, bool keepTextureLinks)
{
    // The path is converted before anything is built, so an empty or unconvertible one fails
    // without the cost of a document.
    std::string posixPath;
    if (path.IsEmpty() || !win::ToPosixPath(path.ToStdString(), posixPath))
        return false;
    // Declared outside the try block because the text is written to the file after it, when the
    // document is already gone.
    std::ostringstream text;
    try {
        CtvmlDocument document;
        CtvmlProject* root = document.CreateProject();
        if (!BuildDocument(*this, *root, path, textureFormat, flags, keepTextureLinks))
            return false;
        CxmlFormatter(text, false).WriteDocument(document);
    } catch (const std::bad_alloc&) {
        // Memory ran out while building or formatting. The file has not been opened for writing at
        // this point.
        return false;
    }
    // A standard stream catches an exception thrown inside its own output functions and sets
    // badbit instead, so running out of memory there never reaches the catch above. Testing good()
    // first keeps a text cut short from replacing the file.
    return text.good() && win::WriteFileAtomically(posixPath, text.view());
}
