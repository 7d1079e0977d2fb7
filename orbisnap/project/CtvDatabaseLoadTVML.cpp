// Reading a TVML project into the project database (CtvDatabase is the core's; its project file
// bodies live with the file format). A load adds to what the database holds: every index of the
// document is translated past the ids the database had given.
#include <memory>
#include <new>

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "kernel/CtvDisplayMessageHandler.h"
#include "core/CtvLocator.h"
#include "core/CtvMonoCalibrationManip.h"
#include "CtvmlCameraInfo.h"
#include "CtvmlColor.h"
#include "CtvmlDocument.h"
#include "CtvmlLocator.h"
#include "CtvmlMaterial.h"
#include "CtvmlParser.h"
#include "CtvmlPosition.h"
#include "CtvmlProject.h"
#include "CtvmlReferenceAxis.h"
#include "CtvmlReferenceSystem.h"
#include "CtvmlSceneExchange.h"
#include "CtvmlShot.h"
#include "CtvmlText.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "detail/ProjectLoad.h"

namespace {

using project_load::ProjectLoad;

// Elements with an index are read in a first pass, those without in a second, so that fresh ids
// never take an index the document still has to place.
enum class Pass { kIndexed, kUnindexed };

bool InPass(int index, Pass pass)
{
    return ((index & kElementSequenceMask) != 0) == (pass == Pass::kIndexed);
}

// Adds the element under the translated index, or under a fresh id when it has none. An id that
// is taken refuses the element, which is deleted: false.
template <class Element, class AddWithId, class Add>
bool AddElement(std::unique_ptr<Element>& element, int id, AddWithId addWithId, Add add)
{
    if (id != 0 ? !addWithId(element.get(), id) : add(element.get()) == -1)
        return false;
    element.release();
    return true;
}

void LoadLocator(ProjectLoad& load, const CtvmlLocator& element)
{
    auto locator = std::make_unique<CtvLocator>();
    locator->SetName(FromTvmlText(element.GetName()));
    switch (element.GetKind()) {
    case CtvmlLocator::kKindK: locator->kind = 1; break;
    case CtvmlLocator::kKindP: locator->kind = 2; break;
    case CtvmlLocator::kKindA: locator->kind = 3; break;
    default: locator->kind = 0; break;
    }
    if (const CtvmlPosition* position = element.GetPosition()) {
        locator->hasPosition = true;
        locator->position = CtvVect3<double>(position->GetX(), position->GetY(), position->GetZ());
    }
    if (const CtvmlColor* colour = element.GetColor()) {
        locator->hasColour = true;
        locator->colour[0] = colour->GetBlue();
        locator->colour[1] = colour->GetGreen();
        locator->colour[2] = colour->GetRed();
    }
    CtvDatabase& database = load.database;
    AddElement(
        locator, load.translation.Translate(static_cast<unsigned>(element.GetId()), kLocatorElement),
        [&](CtvLocator* l, int id) { return database.AddLocatorWithId(l, id, false); },
        [&](CtvLocator* l) { return database.AddLocator(l, false); });
}

// A reference system of six locators: the origin, x, y and z, and the two ends of a second x axis.
// One that does not name all six is no calibration, and no error either.
void LoadCalibration(ProjectLoad& load, const CtvmlReferenceSystem& element)
{
    auto locator = [&](int index) {
        return load.translation.Translate(static_cast<unsigned>(index), kLocatorElement);
    };
    int ids[CtvMonoCalibrationManip::kLocatorCount] = {locator(element.GetOriginLocator())};
    bool firstX = true;
    for (int i = 0; i < element.GetReferenceAxisCount(); ++i) {
        const CtvmlReferenceAxis& axis = *element.GetReferenceAxis(i);
        switch (axis.GetAxis()) {
        case CtvmlReferenceAxis::kAxisX:
            if (firstX) {
                ids[1] = locator(axis.GetLocator1());
                firstX = false;
            } else {
                ids[4] = locator(axis.GetLocator1());
                ids[5] = locator(axis.GetLocator2());
            }
            break;
        case CtvmlReferenceAxis::kAxisY: ids[2] = locator(axis.GetLocator1()); break;
        case CtvmlReferenceAxis::kAxisZ: ids[3] = locator(axis.GetLocator1()); break;
        default: break;
        }
    }
    for (int id : ids)
        if (id == 0)
            return;
    auto calibration = std::make_unique<CtvMonoCalibrationManip>();
    calibration->SetName(FromTvmlText(element.GetName()));
    calibration->SetLocatorIds(ids);
    CtvDatabase& database = load.database;
    AddElement(
        calibration, load.translation.Translate(static_cast<unsigned>(element.GetId()), kMonoCalibrationManipElement),
        [&](CtvMonoCalibrationManip* c, int id) { return database.AddMonoCalibrationManipWithId(c, id, false); },
        [&](CtvMonoCalibrationManip* c) { return database.AddMonoCalibrationManip(c, false); });
}

// How a camera device knows a quantity, from a CINF state.
int ModeOfState(int state)
{
    switch (state) {
    case CtvmlCameraInfo::kStateKnown: return 0;
    case CtvmlCameraInfo::kStateVariable: return 1;
    case CtvmlCameraInfo::kStateFourth: return 3;
    default: return 2;
    }
}

void LoadCameraDevice(ProjectLoad& load, const CtvmlCameraInfo& element)
{
    auto device = std::make_unique<CtvCameraDevice>();
    device->SetName(element.GetName().empty() ? CtvString("Camera Device") : FromTvmlText(element.GetName()));
    device->SetFilmBack(ModeOfState(element.GetFilmBackState()), element.GetFilmBackWidth(),
                        element.GetFilmBackHeight());
    device->SetFov(ModeOfState(element.GetFovState()), element.GetFovX());
    device->SetDistortion(ModeOfState(element.GetDistortionState()), element.GetRadialDistortion());
    const double ppy = load.oldFormat ? 1 - element.GetPrincipalPointY() : element.GetPrincipalPointY();
    device->SetPrincipalPoint(ModeOfState(element.GetPrincipalPointState()), element.GetPrincipalPointX(), ppy);
    device->SetImageSize(element.GetImageWidth(), element.GetImageHeight());
    CtvCameraDevice* added = device.get();
    CtvDatabase& database = load.database;
    if (!AddElement(
            device, load.translation.Translate(static_cast<unsigned>(element.GetId()), kCameraDeviceElement),
            [&](CtvCameraDevice* d, int id) { return database.AddCameraDeviceWithId(d, id, false); },
            [&](CtvCameraDevice* d) { return database.AddCameraDevice(d, false); }))
        return;
    const int id = added->GetId();
    if (load.firstAddedDevice == 0 || id < load.firstAddedDevice)
        load.firstAddedDevice = id;
    database.SelectOnly(id);
}

// One pass over the root's children, kind by kind. False ends the load.
bool ReadPass(ProjectLoad& load, CtvmlSceneExchange::LoadContext& scene, CtvmlSceneExchange* exchange, Pass pass)
{
    const CtvmlProject& root = load.root;
    for (int i = 0; i < root.GetLocatorCount(); ++i)
        if (InPass(root.GetLocator(i)->GetId(), pass))
            LoadLocator(load, *root.GetLocator(i));
    for (int i = 0; i < root.GetReferenceSystemCount(); ++i) {
        const CtvmlReferenceSystem& system = *root.GetReferenceSystem(i);
        if (!InPass(system.GetId(), pass))
            continue;
        // Only the first reference system can be the world's.
        if (i == 0 && exchange)
            exchange->LoadWorldSpace(scene, system);
        LoadCalibration(load, system);
    }
    for (int i = 0; i < root.GetCameraInfoCount(); ++i)
        if (InPass(root.GetCameraInfo(i)->GetId(), pass))
            LoadCameraDevice(load, *root.GetCameraInfo(i));
    if (load.createShot) {
        // Scene cameras have no index.
        if (pass == Pass::kUnindexed && exchange)
            for (int i = 0; i < root.GetCameraFrameCount(); ++i)
                exchange->LoadSceneCamera(scene, *root.GetCameraFrame(i));
        for (int i = 0; i < root.GetShotCount(); ++i)
            if (InPass(root.GetShot(i)->GetId(), pass) && !project_load::LoadShot(load, *root.GetShot(i)))
                return false;
    }
    if (exchange && (load.flags & 0x01) && load.database.HasCallback())
        for (int i = 0; i < root.GetMaterialCount(); ++i)
            if (InPass(root.GetMaterial(i)->GetId(), pass) && !exchange->LoadMaterial(scene, *root.GetMaterial(i)))
                return false;
    return true;
}

bool ReadDocument(ProjectLoad& load, CtvmlSceneExchange* exchange, CsgTransformed* parent)
{
    CtvmlSceneExchange::LoadContext scene{load.database, load.root, load.flags, parent, load.translation,
                                          load.readPath, load.storedPath, {}};
    if (!ReadPass(load, scene, exchange, Pass::kIndexed) || !ReadPass(load, scene, exchange, Pass::kUnindexed))
        return false;
    if (exchange)
        exchange->AddTextures(scene);
    if (load.root.GetMosaic() && !project_load::BuildStitch(load))
        return false;
    if (exchange && (load.flags & 0x01) && load.database.HasCallback() && !exchange->LoadSceneObjects(scene))
        return false;
    load.database.GetMarkerDatabase().Sort();
    if (exchange)
        exchange->RemoveDefaultMaterials(scene);
    return true;
}

}  // namespace

bool CtvDatabase::LoadTVML(const CtvString& path, int flags, CsgTransformed* parent)
{
    SetSecondFlag(false);
    try {
        CtvmlDocument document;
        CtvmlParser parser;
        if (!parser.ParseFile(path.ToStdString(), document) || !document.GetProject())
            return false;
        CtvmlProject& root = *document.GetProject();

        ProjectLoad load(*this, root, flags, MakeSlashDirectory(GetDirectory(path), false) + GetFileName(path));
        load.createShot = m_createShotHandler;
        load.shotLoaded = m_shotLoadedHandler;

        // Version 1.1 files are laid out as 1.1.1 ones. Versions compare as texts.
        if (root.GetVersion() == "1.1")
            root.SetVersion("1.1.1");
        const CtvString version = FromTvmlText(root.GetVersion());
        const CtvString software = GetSoftwareText();
        const int blank = software.Find(u" ", 0);
        const CtvString firstWord = blank < 0 ? software : software.Left(blank);
        if (firstWord == "Seamer" && version < CtvString("1.2.0") && m_displayMessageHandler)
            m_displayMessageHandler->DisplayMessage(2);  // the equalisation should be run again
        load.oldFormat = version < CtvString("1.1.1");

        return ReadDocument(load, m_sceneExchange, parent);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
