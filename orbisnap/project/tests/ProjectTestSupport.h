// What the tests of the project save and load share: the document kernel's three handlers as the
// tests play them, a scene exchange that records what it is asked, and a realistic project.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CtvCameraDevice.h"
#include "core/CtvCheckFileHandler.h"
#include "kernel/CtvCreateShotHandler.h"
#include "core/CtvDatabase.h"
#include "kernel/CtvDisplayMessageHandler.h"
#include "core/CtvEntity.h"
#include "core/CtvHotSpot.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "core/CtvLocator.h"
#include "core/CtvMaskContour.h"
#include "core/CtvMonoCalibrationManip.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "kernel/CtvShotLoadedHandler.h"
#include "core/CtvStitch.h"
#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlIdTranslation.h"
#include "project/CtvmlMaterial.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlReferenceSystem.h"
#include "project/CtvmlSceneExchange.h"
#include "project/CtvmlSceneObject.h"
#include "core/ElementIds.h"
#include "XmlTestFiles.h"
#include "win/WinFile.h"

// True only for an existing path that is not a directory, so a folder with an image's name is not
// accepted as the image.
inline bool WindowsFileExists(const CtvString& path)
{
    const DWORD attributes = GetFileAttributesA(path.ToStdString().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The names in a folder, "." and ".." left out.
inline std::set<std::string> FolderNames(const std::string& posixFolder)
{
    // A set makes comparisons independent of the order in which readdir returns the names.
    std::set<std::string> names;
    // A folder that cannot be opened gives an empty set, the same result as an empty folder.
    if (DIR* folder = opendir(posixFolder.c_str())) {
        while (dirent* entry = readdir(folder))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(folder);
    }
    return names;
}

// Shots as the document kernel makes them: with an empty contour mask.
class TestCreateShotHandler : public CtvCreateShotHandler {
public:
    CtvShot* CreateShot() override
    {
        // Counted before fail is looked at, so refused requests count too.
        ++calls;
        if (fail)
            return nullptr;
        auto* shot = new CtvShot;
        // RealisticProject casts the first shot's mask to CtvMaskContour and adds contours to it,
        // so the mask has to exist from the start.
        shot->CreateMaskContour();
        return shot;
    }

    int calls = 0;
    bool fail = false;
};

// Finds each shot's image the way the document kernel does, accepting a file that exists, and
// records what it was given.
class TestShotLoadedHandler : public CtvShotLoadedHandler {
public:
    // Holds copies of the arguments as plain strings, so a test can compare them after the load
    // has ended.
    struct Call {
        int shot;
        std::string readPath, storedPath, image;
    };

    // Keeps a reference, so the database must outlive the handler.
    explicit TestShotLoadedHandler(CtvDatabase& database) : m_database(database) {}

    // Records the call, then lets the database work out the image's path with a checker that
    // accepts existing files. On success the shot gets the path found but keeps its own kind and
    // frame range; if nothing is found it returns false and the shot's image sequence is not
    // touched.
    bool ShotLoaded(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath, const CtvString& image) override
    {
        calls.push_back({shot->GetId(), readPath.ToStdString(), storedPath.ToStdString(), image.ToStdString()});
        // With acceptAll the call is still recorded, but no file is looked for and the shot keeps
        // the image sequence it had.
        if (acceptAll)
            return true;
        struct Exists : CtvCheckFileHandler {
            bool TryFile(const CtvString& path) override
            {
                // Overwritten at each try, so it ends as the last path tried; the code after the
                // resolve relies on that being the accepted one.
                found = path;
                return WindowsFileExists(path);
            }
            bool FileNotFound(const CtvString&) override { return true; }  // no replacement
            CtvString found;
        } check;
        if (!m_database.ResolveFilePath(check, readPath, storedPath, image))
            return false;
        // Only the name matters here: the files are empty stand-ins, which no loader reads.
        shot->SetImageSequence(check.found, shot->GetKind(), shot->GetFirstFrame(), shot->GetLastFrame(), shot->GetStep());
        return true;
    }

    std::vector<Call> calls;
    bool acceptAll = false;

private:
    CtvDatabase& m_database;
};

class TestDisplayMessageHandler : public CtvDisplayMessageHandler {
public:
    // Keeps the message kinds in the order they arrive, so a test can check which were raised.
    void DisplayMessage(int kind) override { messages.push_back(kind); }
    std::vector<int> messages;
};

// Records every step it is handed, and adds a recognisable element to the document on save.
class RecordingSceneExchange : public CtvmlSceneExchange {
public:
    static constexpr int kWorldSpaceIndex = 40;
    // Differs both from the initial materialGiven of -1 and from the 0 passed when materials are
    // not saved, so seeing 7 proves the number was handed on.
    static constexpr int kDefaultMaterial = 7;

    // Adds a system with id 40 and makes the root's wrs name it. A calibration written later may
    // replace wrs, as the save test expects.
    bool SaveWorldSpaces(const SaveContext& context) override
    {
        Record("SaveWorldSpaces", context);
        CtvmlReferenceSystem* system = context.root.AddReferenceSystem();
        system->SetId(kWorldSpaceIndex);
        system->SetName("world");
        context.root.SetWrs(kWorldSpaceIndex);
        return true;
    }
    // The material is added and the number set before the result is given, so with failMaterials
    // the step reports failure after it has already changed the document.
    bool SaveMaterials(const SaveContext& context, int& defaultMaterial) override
    {
        Record("SaveMaterials", context);
        context.root.AddMaterial()->SetName("stone");
        defaultMaterial = kDefaultMaterial;
        return !failMaterials;
    }
    bool SaveSceneNodes(const SaveContext& context, int defaultMaterial) override
    {
        Record("SaveSceneNodes", context);
        materialGiven = defaultMaterial;
        context.root.AddSceneObject()->SetName("house");
        return true;
    }

    // The load steps for single elements append the element's name, for example "LoadWorldSpace
    // world", so the list shows which element came when.
    void LoadWorldSpace(LoadContext& context, const CtvmlReferenceSystem& system) override
    {
        Record("LoadWorldSpace " + system.GetName(), context);
    }
    void LoadSceneCamera(LoadContext& context, const CtvmlCameraFrame& frame) override
    {
        Record("LoadSceneCamera " + frame.GetName(), context);
    }
    bool LoadMaterial(LoadContext& context, const CtvmlMaterial& material) override
    {
        Record("LoadMaterial " + material.GetName(), context);
        // Stores the id after translation as an entity, not the one in the file, so a test can
        // check the mapping the load has set up.
        materialIds.push_back(context.translation.Translate(static_cast<unsigned>(material.GetId()), kEntityElement));
        return true;
    }
    void AddTextures(LoadContext& context) override { Record("AddTextures", context); }
    bool LoadSceneObjects(LoadContext& context) override
    {
        Record("LoadSceneObjects", context);
        return true;
    }
    void RemoveDefaultMaterials(LoadContext& context) override { Record("RemoveDefaultMaterials", context); }

    // Both Record overloads add one entry to steps, flags and paths, so the same index in the
    // three lists describes the same step.
    std::vector<std::string> steps;
    std::vector<int> flags;
    std::vector<std::string> paths;  // save: the path given; load: read path | stored path
    std::vector<int> materialIds;
    // The parent given to the latest load step; save steps leave it alone.
    CsgTransformed* parent = nullptr;
    // Stays -1 until SaveSceneNodes runs.
    int materialGiven = -1;
    bool failMaterials = false;

private:
    // The type of the context chooses the overload: this one serves the save steps, the next one
    // the load steps.
    void Record(const std::string& step, const SaveContext& context)
    {
        steps.push_back(step);
        flags.push_back(context.flags);
        paths.push_back(context.path.ToStdString());
    }
    void Record(const std::string& step, const LoadContext& context)
    {
        steps.push_back(step);
        flags.push_back(context.flags);
        paths.push_back(context.readPath.ToStdString() + "|" + context.storedPath.ToStdString());
        parent = context.parent;
    }
};

// The numbers of the realistic project's markers (locator sequences, as the database numbers
// markers and locators alike).
inline int MarkerNumber(int sequence)
{
    // The markers and the number ranges below both pass through here, so 101 means the same
    // element id in each.
    return MakeElementId(kLocatorElement, sequence);
}

// A project as the program keeps one in `folder` (a Windows path without trailing separator),
// with every kind of element the project file holds, its image files present (empty) in
// folder\img.
struct RealisticProject {
    CtvDatabase database{true};
    TestCreateShotHandler createShot;
    // Ids given by AddShot, in the order left, right, cube, sky.
    int shots[4] = {};
    int stitch = 0;

    explicit RealisticProject(const win::TemporaryFolder& folder);

    // Takes an index from 0 to 3, not an id. The shot is looked up at each call and must still be
    // in the database.
    CtvShot& Shot(int i) { return *database.FindShot(shots[i]); }
};

inline CtvMatrix33 RotationFromAngles(double x, double y, double z)
{
    CtvMatrix33 m;
    m.SetFromAnglesXYZ(x, y, z);
    return m;
}

// Builds the project in order of dependence, because later elements refer to earlier ones by id:
// locators before the calibration, camera devices before shots, and shots before their masks,
// markers, exposure tables and the stitch. Objects made with new are handed over and not deleted
// here.
inline RealisticProject::RealisticProject(const win::TemporaryFolder& folder)
{
    const std::string root = folder.WindowsPath();
    database.SetSoftwareText("Orbisnap 1.5");
    // Has to exist before the shot loop writes the image files into it.
    CreateDirectoryA(folder.Windows("img").c_str(), nullptr);

    struct LocatorSpec {
        const char* name;
        int kind;
        bool position, colour;
    };
    // The three cover the optional parts: the first has position and colour, the second colour
    // alone, the third position alone.
    const LocatorSpec locators[] = {{"façade €", 0, true, true}, {"corner", 2, false, true}, {"roof", 3, true, false}};
    int locatorIds[3];
    for (int i = 0; i < 3; ++i) {
        auto* locator = new CtvLocator;
        locator->SetName(locators[i].name);
        locator->kind = locators[i].kind;
        locator->hasPosition = locators[i].position;
        // Filled in even where hasPosition is false: the second locator holds (1.5, -2.25, 11),
        // yet counts as having no position.
        locator->position = CtvVect3<double>(1.5 * i, -2.25, 10 + i);
        locator->hasColour = locators[i].colour;
        locator->colour[0] = 10;
        locator->colour[1] = static_cast<uint8_t>(20 + i);
        locator->colour[2] = 250;
        locatorIds[i] = database.AddLocator(locator, false);
    }
    auto* calibration = new CtvMonoCalibrationManip;
    calibration->SetName("calibration");
    // Six places are filled from three locators, each used twice, so the calibration holds
    // repeated references.
    const int calibrationLocators[6] = {locatorIds[0], locatorIds[1], locatorIds[2], locatorIds[1], locatorIds[2], locatorIds[0]};
    calibration->SetLocatorIds(calibrationLocators);
    database.AddMonoCalibrationManip(calibration, false);

    auto* device = new CtvCameraDevice;
    device->SetName("compact");
    device->SetFilmBack(0, 36, 24);
    device->SetFov(2, 48.5);
    device->SetDistortion(1, -0.05);
    device->SetPrincipalPoint(0, 0.5, 0.45);
    device->SetImageSize(640, 480);
    const int compact = database.AddCameraDevice(device, false);
    // The first device is already with the database, so the pointer can be used again for a second
    // one.
    device = new CtvCameraDevice;
    device->SetName("reflex");
    device->SetFilmBack(3, 22.5, 15);
    device->SetFov(3, 70);
    device->SetDistortion(2, 0.01);
    device->SetPrincipalPoint(1, 0.52, 0.5);
    device->SetImageSize(1024, 768);
    const int reflex = database.AddCameraDevice(device, false);

    struct ShotSpec {
        const char* name;
        const char* image;
        int kind, device, orientation, fieldMode, levelCount;
    };
    // Built after the devices because it needs their ids. The first shot alone has two levels, and
    // it is the one given markers in both sets 0 and 4.
    const ShotSpec specs[] = {
        {"left", "left.jpg", CtvShot::kPlane, compact, 1, 1, 2},
        {"right", "right.jpg", CtvShot::kPlane, compact, 0, 0, 1},
        {"cube", "cube_f.tif", CtvShot::kCube, reflex, 3, 2, 1},
        {"sky", "sky.png", CtvShot::kSphere, reflex, 2, 0, 1},
    };
    for (int i = 0; i < 4; ++i) {
        // Goes through the test handler, so createShot.calls is already 4 when a test receives the
        // project.
        CtvShot* shot = createShot.CreateShot();
        shot->SetName(specs[i].name);
        const CtvString image = CtvString(root + "\\img\\" + specs[i].image);
        // Written through the Posix path to the place the Windows path in image names. An empty
        // file is enough, since TestShotLoadedHandler checks only that it exists.
        WriteWholeFile(folder.Posix(std::string("img/") + specs[i].image), "");
        // A cube has one frame for each face, numbered from 0; the other kinds have frame 0 alone.
        const int last = specs[i].kind == CtvShot::kCube ? CtvShot::kCubeFaceCount - 1 : 0;
        shot->SetImageSequence(image, specs[i].kind, 0, last, 1);
        shot->SetImageSize(640, 480);
        shot->SetOrientation(specs[i].orientation);
        shot->SetFieldMode(specs[i].fieldMode);
        shot->SetLevelCount(specs[i].levelCount);
        shot->SetOffset(1.5 + i, 2.25);
        shot->SetPlacementMode(i % 2 == 0);
        shot->SetPlacement(0.5 * i);
        shot->GetCamera().SetCameraDeviceId(specs[i].device);
        shot->CreateFrameCameras();
        CtvCameraParameters camera;
        // The values vary with the index so that a mix-up of shots shows: shot 2 gets focal 650,
        // distortion -0.125 and principal point (322, 238).
        camera.focal = 600 + 25 * i;
        camera.radialDistortion = -0.0625 * i;
        camera.pixelRatio = 1.125;
        camera.flag = i == 1;
        camera.principalPoint = CtvVect2<double>(320 + i, 240 - i);
        camera.centre = CtvVect3<double>(0.5, -0.25 * i, 2);
        camera.rotation = RotationFromAngles(0.1 * i, 0.7 - 0.3 * i, -0.2);
        // Sets frame 0 alone, also for the cube. The save needs these parameters and fails for a
        // shot that lacks them.
        shot->GetCamera().SetParameters(camera, 0);
        shots[i] = database.AddShot(shot, false);
    }

    // Two mask contours on the first shot.
    auto* mask = dynamic_cast<CtvMaskContour*>(Shot(0).GetMask());
    // The contours differ in node count: tree has 3 nodes, pole has 4, starting at (1, 20.25).
    for (int c = 0; c < 2; ++c) {
        auto* polygon = new CtvPolygon2D;
        polygon->SetName(c == 0 ? "tree" : "pole");
        for (int n = 0; n < 3 + c; ++n)
            polygon->AddNode(CtvVect2<double>(10.5 * n + c, 20.25 * c + n));
        // The same polygon goes to the database, which gives it an id, and to the mask, which is
        // given that id with it.
        mask->AddContour(polygon, database.AddContour(polygon, false), 0);
    }

    // Markers in both sets of the first shot (level count 2), with its two number ranges, and on
    // two faces of the cube shot.
    auto addMarker = [&](int set, int face, int shot, int number, double x, double y) {
        CtvMarker marker;
        marker.x = x;
        marker.y = y;
        marker.score = 0.875;
        // Makes the residual tell markers apart by number: 101 has 25.25 and 102 has 25.5.
        marker.residual = 0.25 * number;
        database.AddMarkerWithId(marker, set, face, shot, MarkerNumber(number));
    };
    addMarker(0, 0, shots[0], 101, 12.25, 30.5);  // first range
    addMarker(0, 0, shots[0], 102, 100.75, 200);  // first range
    addMarker(0, 0, shots[0], 103, 300, 10.5);    // second range
    addMarker(0, 0, shots[0], 104, 5, 6);         // outside
    // Number 102 is also in set 0 at a slightly different place, so a mix-up of the two sets would
    // show in the coordinates.
    addMarker(4, 0, shots[0], 102, 101.5, 201);
    addMarker(4, 0, shots[0], 110, 50, 60);
    // Both ends belong to the range: 101 and 102 are in it, and the next call makes a range of the
    // single number 103. That leaves 104 and 110 outside both.
    database.GetMarkerDatabase().SetNumberRange(shots[0], MarkerNumber(101), MarkerNumber(102));
    database.GetMarkerDatabase().SetNumberRange2(shots[0], MarkerNumber(103), MarkerNumber(103));
    addMarker(4, 0, shots[2], 118, 9, 9);  // front, first range
    addMarker(4, 0, shots[2], 120, 1, 2);  // front, second range
    addMarker(4, 2, shots[2], 121, 3, 4);  // back, first range
    addMarker(4, 2, shots[2], 122, 5, 6);  // back, first range
    addMarker(4, 5, shots[2], 130, 7, 8);  // down, outside
    database.GetMarkerDatabase().SetNumberRange(shots[2], MarkerNumber(118), MarkerNumber(122));
    // This range lies within the first one, 118 to 122. Number 120 is in both and counts as second
    // range, while 121 and 122 stay in the first.
    database.GetMarkerDatabase().SetNumberRange2(shots[2], MarkerNumber(120), MarkerNumber(120));

    // Exposure tables of the first shot against the second (compared) and the third (not yet).
    auto* tables = new CtvIntTableMap;
    auto* compared = new CtvIntTable(256, true);
    // Unsigned division drops the fraction, so entry 10 becomes 9 and entry 255 becomes 229.
    for (unsigned v = 0; v < compared->count; ++v)
        compared->values[v] = static_cast<int32_t>(v * 9 / 10);
    compared->segmentLength = 120.5;
    compared->startX = 10.25;
    compared->startY = 20.5;
    // The direction has length 1, as 0.36 + 0.64 = 1.
    compared->directionX = 0.6;
    compared->directionY = 0.8;
    compared->imageWidth = 640;
    compared->imageHeight = 480;
    // The map belongs to the first shot and is keyed by the id of the other shot in the
    // comparison.
    tables->Set(shots[1], compared);
    tables->Set(shots[2], new CtvIntTable(256, true));
    Shot(0).SetOwnedObject(tables);
    Shot(0).SetScale(1.25f);

    auto* panorama = new CtvStitch;
    panorama->SetName("panorama");
    // Takes the first three shots; the sky shot stays outside the stitch.
    for (int i = 0; i < 3; ++i)
        panorama->shots[shots[i]] = &Shot(i);
    // A link between two shots is entered in both directions.
    panorama->links[shots[0]][shots[1]] = true;
    panorama->links[shots[1]][shots[0]] = true;
    panorama->links[shots[2]][shots[2]] = true;  // stitched without a partner
    // Has to follow the links: it takes no arguments and can work only from what the stitch
    // already holds.
    panorama->ComputeGroups();
    panorama->GetFocalLength() = 650;
    panorama->GetRadialDistortion() = -0.08;
    panorama->focalState = 0;
    panorama->distortionState = 1;
    // The focal lengths 650 for the stitch, 700 here and 710 and 720 in shotCameras all differ, so
    // a value written to the wrong place is noticed.
    panorama->referenceCamera.focal = 700;
    panorama->referenceCamera.radialDistortion = -0.1;
    panorama->referenceCamera.centre = CtvVect3<double>(0.125, 0.25, 0.375);
    panorama->referenceCamera.rotation = RotationFromAngles(0.3, -0.4, 1.2);
    panorama->hdValue = 0.75;
    panorama->horizon = RotationFromAngles(0.05, 0.02, 0);
    panorama->horizonEnabled = true;
    for (int frame = 0; frame < 2; ++frame) {
        CtvCameraParameters camera;
        camera.focal = 710 + 10 * frame;
        camera.radialDistortion = -0.01 * frame;
        camera.centre = CtvVect3<double>(frame, 0, 0);
        camera.rotation = RotationFromAngles(0, 0.5 * frame, 0.1);
        panorama->shotCameras[frame] = camera;
    }
    panorama->renderAreaKind = 2;
    // Assigned once the reference camera is completely filled in, so the two start out equal.
    panorama->renderAreaCamera = panorama->referenceCamera;
    panorama->renderAreaWidth = 2000;
    panorama->renderAreaHeight = 1000;
    panorama->renderAreaRect[0] = 10.5f;
    panorama->renderAreaRect[1] = 20;
    panorama->renderAreaRect[2] = 1900.25f;
    panorama->renderAreaRect[3] = 950;
    panorama->gcMode = 1;
    panorama->gcValue = 0.5f;
    stitch = database.AddStitch(panorama, false);
    // Needs the id from AddStitch, and leaves the stitch as the one selected element.
    database.SelectOnly(stitch);

    // The first has characters that XML must escape, the second text that looks escaped already;
    // together they show whether escaping happens exactly once.
    const char* const descriptions[] = {"Kitchen & <dining> \"east\"", "already &amp; escaped"};
    for (int h = 0; h < 2; ++h) {
        auto* spot = new CtvHotSpot;
        spot->description = descriptions[h];
        spot->url = h == 0 ? "http://example.org/?a=1&b=2" : "me@example.org";
        spot->urlKind = h == 0 ? 1 : 3;
        spot->targetName = "frame \"<main>\"";
        spot->target = 3 + h;
        // Only the second spot has a view, though pan, tilt and fov are filled in for both.
        spot->hasView = h == 1;
        spot->controller = true;
        spot->pan = 30;
        spot->tilt = -10;
        spot->fov = 60;
        spot->AddNode(CtvVect3<double>(1, 0.5, -0.25));
        spot->AddNode(CtvVect3<double>(0.75, 0.5, -1));
        spot->AddNode(CtvVect3<double>(0.5, -0.5, -1));
        // Hot spots enter the database by the same call as the mask polygons, but their ids are
        // not kept.
        database.AddContour(spot, false);
    }

    // A reference, so the assignments below change the database's own settings.
    CtvSeamerRenderParams& settings = database.GetRenderParams();
    settings.publishFormat = 7;
    settings.imageFormat = 4;
    // Ends with a separator, unlike root, and the file name is held apart from it. The folder
    // itself is not created, so img is the one name in a new project's folder.
    settings.outputFolder = CtvString(root + "\\out\\");
    settings.outputFileName = "pano.jpg";
    settings.referenceWidth = 800;
    settings.referenceHeight = 600;
    settings.width = 4000;
    settings.height = 2000;
    settings.camFlag = true;
    settings.cxChoice = 1;
    settings.fxFlag = false;
    settings.sharpenLevel = 3;
    settings.alignmentOff = 1;
}
