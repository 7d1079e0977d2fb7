/*
 * Makes tiled surfaces again from a plan image and brings drawing polylines into the engine.
 * RecreateAllPlans walks the host's buildings down to rooms and walls, asks the engine how many
 * areas the plan holds for each, and passes that number with a frame to RecreateElementSurfaces,
 * which fetches the areas one by one and hands them to CreateTiledSurfaces. ImportDrawingPolygons
 * drives a single engine function through its steps in a fixed order: clear, add, check, place.
 * Both work on the host object of the main form, so that form has to exist.
 */
#include "tegulon/LoadAndSave.h"

#include <string>
#include <vector>

#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/Create3D.h"
#include "tegulon/Forms.h"
#include "tegulon/Main.h"
#include "tegulon/Points.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/db.h"
#include "win/WinMessageBox.h"
#include "win/WinInput.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"

namespace tegulon {

namespace {

// These offsets are added to an element's key, so the same engine call delivers either the
// triangles or the outline of an area. OnFliesenplanerClosed in Main.cpp adds the same two numbers
// and has to stay in step with them.
constexpr int32_t kTrianglesOfTiledAreas = 0x10000;
constexpr int32_t kOutlineOfTiledAreas = 0x30000;
constexpr LONG kRefreshCode = 29;

// A sentence that ends in a full stop, with the engine's reason after it when there is one:
// "Sentence : reason."
std::string WithReason(const std::string& sentence, const std::string& reason)
{
    // The sentence must not be empty when there is a reason, because its last character is read.
    // "Import failed." with the reason "too small" becomes "Import failed : too small."
    if (reason.empty())
        return sentence;
    return sentence.substr(0, sentence.size() - (sentence.back() == '.' ? 1 : 0)) + " : " + reason + ".";
}

// Builds the surfaces of one element from its n areas, numbered from 0. A TegulonError is shown
// here and ends this element only, so the walk in RecreateAllPlans goes on with the next one.
void RecreateElementSurfaces(const void* plan, int32_t id, int32_t key, int32_t n, const SurfaceFrame& frame)
{
    if (n <= 0)
        return;
    ProgramState& program = Program();
    try {
        // The current element is shared program state and stays set after the return;
        // OnFliesenplanerClosed reads the same two fields.
        program.lCurrentElementID = id;
        program.lCurrentElementKey = key;
        SetProgressTotal(0);
        SurfaceHolderBuffer geometry, outline;
        for (int32_t i = 0; i < n; ++i) {
            // Both buffers serve all the areas of the element, so the frame is written again
            // before each request.
            geometry.SetFrame(frame);
            if (Zudedor().GetBereichFromPlan(plan, id, i, key + kTrianglesOfTiledAreas, geometry.Holder()) <= 0)
                continue;
            if (key == kKeyFloor || key == kKeyCeiling) {
                outline.SetFrame(frame);
                // An area without an outline is still built: the buffer goes back to the bare
                // frame and the geometry is used as it came.
                if (Zudedor().GetBereichFromPlan(plan, id, i, key + kOutlineOfTiledAreas, outline.Holder()) <= 0)
                    outline.SetFrame(frame);
            } else {
                outline.SetEmpty();
            }
            CreateTiledSurfaces(id, i, key, geometry, outline);
        }
    } catch (const TegulonError& error) {
        ShowMessage("Une erreur s'est produite lors du chargement du plan dallé : " + std::to_string(error.Number()));
    }
}

}  // namespace

// Takes the heights from the first wall of the first outline that is the room's own and has walls.
// A bottom of 0.5 and a storey height of 2.5 give 0.5 in p0[2] and 3.0 in p1[2]. The other
// coordinates keep the values of a new SurfaceFrame, as does the whole frame when no outline fits.
SurfaceFrame RoomFrame(HostObject& room)
{
    SurfaceFrame frame;
    HostObject outlines = room.Object("Outlines");
    // The host's collections count from 1 to Count, unlike the engine's areas.
    for (LONG i = 1, n = outlines.Count(); i <= n; ++i) {
        HostObject outline = outlines.Item(i);
        if (!HostObject::Bool(outline.Property("OwnOutline")))
            continue;
        HostObject walls = outline.Object("Walls");
        if (walls.Count() < 1)
            continue;
        HostObject first = walls.Item(1);
        const double bottom = HostObject::Double(first.Property("BottomHeight"));
        const double height = HostObject::Double(room.Object("Storey").Property("Height"));
        frame.p0[2] = static_cast<float>(bottom);
        frame.p1[2] = static_cast<float>(bottom + height);
        break;
    }
    return frame;
}

// p0 is the start and p1 the end of the wall's base line, both at the wall's bottom height. The
// fifth output of GetBaseLine has to be passed but is not used.
SurfaceFrame WallFrame(HostObject& wall)
{
    const std::vector<CComVariant> base = wall.CallForOutputs("GetBaseLine", {}, {0.0f, 0.0f, 0.0f, 0.0f, LONG{0}});
    const float bottom = static_cast<float>(HostObject::Double(wall.Property("BottomHeight")));
    return SurfaceFrame{{static_cast<float>(HostObject::Double(base[0])), static_cast<float>(HostObject::Double(base[1])), bottom},
                        {static_cast<float>(HostObject::Double(base[2])), static_cast<float>(HostObject::Double(base[3])), bottom}};
}

bool RecreateAllPlans(const void* plan)
{
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    bool done = true;
    try {
        LoadSerieTiles(false);
        HostObject& halvo = TheMain().Halvo;
        HostObject buildings = halvo.Object("Buildings");
        for (LONG b = 1, buildingCount = buildings.Count(); b <= buildingCount; ++b) {
            HostObject storeys = buildings.Item(b).Object("Storeys");
            for (LONG s = 1, storeyCount = storeys.Count(); s <= storeyCount; ++s) {
                HostObject storey = storeys.Item(s);
                HostObject rooms = storey.Object("Rooms");
                for (LONG r = 1, roomCount = rooms.Count(); r <= roomCount; ++r) {
                    HostObject room = rooms.Item(r);
                    const SurfaceFrame frame = RoomFrame(room);
                    const LONG id = HostObject::Long(room.Property("ID"));
                    // Ceiling and floor share the room's frame but are counted, built and
                    // refreshed separately, so a room tiled on both is refreshed twice.
                    for (int32_t key : {kKeyCeiling, kKeyFloor}) {
                        const int32_t n = Zudedor().GetAnzBereicheInPlan(plan, id, key);
                        RecreateElementSurfaces(plan, id, key, n, frame);
                        if (n > 0)
                            halvo.Call("RefreshElement", {CComVariant(room.Get()), kRefreshCode});
                    }
                }
                HostObject groups = storey.Object("WallGroups");
                for (LONG g = 1, groupCount = groups.Count(); g <= groupCount; ++g) {
                    HostObject walls = groups.Item(g);
                    for (LONG w = 1, wallCount = walls.Count(); w <= wallCount; ++w) {
                        HostObject wall = walls.Item(w);
                        const LONG id = HostObject::Long(wall.Property("ID"));
                        const int32_t n = Zudedor().GetAnzBereicheInPlan(plan, id, kKeyWallSide);
                        RecreateElementSurfaces(plan, id, kKeyWallSide, n, WallFrame(wall));
                        // The host refreshes elements, the wall standing for its group.
                        if (n > 0)
                            halvo.Call("RefreshElement", {CComVariant(wall.Get()), kRefreshCode});
                    }
                }
            }
        }
    } catch (const TegulonError& error) {
        // Errors of the walk itself arrive here, such as a host property that cannot be read, and
        // they end it for all remaining elements.
        ShowErrorMessage(error.Description());
        done = false;
    }
    SetCursor(previous);
    // Also done after an error, so that the surfaces finished before it appear. TheMain raises an
    // error when there is no form, hence the question first.
    if (MainForm())
        try {
            TheMain().Halvo.Call("Redraw");
        } catch (const TegulonError&) {
            // The walk's own error was shown.
        }
    return done;
}

void ImportDrawingPolygons(HWND owner)
{
    // The engine takes all four steps through one function; the last argument chooses the step,
    // and the scale only carries a value when placing.
    constexpr int32_t kClearImport = 0, kAddPolygon = 1, kCheckImport = 2, kPlaceImport = 3;
    ProgramState& program = Program();
    HostObject& halvo = TheMain().Halvo;
    constexpr const char* kImportFailed = "L'importation n'a pas pu se terminer correctement.";
    CComVariant list;
    std::vector<CComVariant> outputs;
    try {
        // The call gives back two things: the drawing's objects in list, and the by-reference
        // arguments in outputs, the first of which is the path.
        outputs = halvo.CallForOutputs("ImportDrawing", {}, {program.sImportDir.c_str(), 0.0, 0.0, 0.0, LONG{0}}, &list);
    } catch (const TegulonError& error) {
        // A drawing the host cannot read is an import that failed, told in the editor's words
        // followed by the host's reason.
        ShowMessage(std::string(kImportFailed) + "\n" + error.Description());
        return;
    }
    program.sImportDir = HostObject::Text(outputs[0]);
    HostObject objects = HostObject::From(list);
    if (objects.IsNothing())
        return;

    ScopedPointList points;
    // The engine keeps polygons between calls, so the import starts by clearing whatever it still
    // holds.
    Zudedor().fwImportPolygonFromFile(&points.List(), 0, kClearImport);
    int32_t rejected = 0;
    // The engine's words for the first polyline it refused, for when it takes none.
    std::string refusal;
    for (LONG i = 1, n = objects.Count(); i <= n; ++i) {
        HostObject object = objects.Item(i);
        // Objects that are not polylines are passed over and do not count as rejected.
        if (!object.Supports(halvo_host::IHalvoPolyline::kIid))
            continue;
        points.Clear();
        for (LONG p = 1, count = HostObject::Long(object.Property("PointCount")); p <= count; ++p) {
            const std::vector<CComVariant> point = object.CallForOutputs("Point", {p}, {0.0, 0.0});
            points.Add(static_cast<float>(HostObject::Double(point[0])), static_cast<float>(HostObject::Double(point[1])));
        }
        // Fewer than three points enclose no area, so the engine is not asked. With five
        // polylines, one of two points and one refused by the engine, rejected ends at 2.
        if (points.Count() < 3) {
            ++rejected;
        } else if (Zudedor().fwImportPolygonFromFile(&points.List(), 0, kAddPolygon) == 0) {
            ++rejected;
            if (refusal.empty())
                refusal = EngineRefusal();
        }
    }
    // The list still holds the last polyline; checking and placing concern what the engine has
    // collected, so they get an empty list.
    points.Clear();
    if (Zudedor().fwImportPolygonFromFile(&points.List(), 0, kCheckImport) == 0) {
        // Areas that the engine refused were found all the same: its reason says why none came.
        ShowMessage(refusal.empty() ? std::string("Aucune zone trouvée pour l'importation")
                                    : WithReason(kImportFailed, refusal));
        return;
    }
    if (rejected == 1)
        ShowMessage("1 élément dessin a été parcouru, comme il existait trop de points isolés.");
    else if (rejected > 1)
        ShowMessage(std::to_string(rejected) +
                    "Les éléments dessin ont été parcourus, comme il existait trop de points isolés.");
    // A negative factor abandons the import, and the polygons collected so far are cleared from
    // the engine again.
    const float scale = RunDXFFaktor(owner);
    if (scale < 0) {
        Zudedor().fwImportPolygonFromFile(&points.List(), 0, kClearImport);
        return;
    }
    if (Zudedor().fwImportPolygonFromFile(&points.List(), scale, kPlaceImport) == 0)
        ShowMessage(WithReason(kImportFailed, EngineRefusal()));
}

}  // namespace tegulon
