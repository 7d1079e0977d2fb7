/*
 * Unfolds walls, room floors and ceilings, supports, boxed and quad elements of the host into flat
 * outlines for the engine. The tiling functions read measures through HostObject, collect points
 * in a ScopedPointList and pass them to TakeWorkingArea; frames, openings, holes and fold lines
 * follow only after the engine has accepted the outline. StartEditor comes last, unless the caller
 * wants the editor closed. RetileElement looks an element up by id and key and sends it down the
 * same path, and OpenElementPlan builds on that to adapt a stored plan. The shared state is
 * ProgramState, with the current element's id and key and the default frame.
 */
#include "tegulon/VerfliesenProc.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "com/SafeArray.h"
#include "fliesen/PlanRefusal.h"
#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/Main.h"
#include "tegulon/Points.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/db.h"

namespace tegulon {

namespace {

// A fold line's flag in the corner array: across x (vertical) or across y.
constexpr int16_t kFoldAcrossX = -1;
constexpr int16_t kFoldAcrossY = 0;
// Stride of one fold record. SetCorners writes the position at offset 0 and the flag at offset 4,
// so this size and those offsets have to change together.
constexpr size_t kCornerSize = 8;
constexpr int32_t kEventsSuppressed = 44;  // the engine's value: no events while set  // position (single), flag (16 bits), two bytes of padding

// Start (x1, y1) and end (x2, y2) of an element in plan. The start matters: it becomes x = 0 on a
// wall's face, and openings are measured from it.
struct BaseLine {
    double x1, y1, x2, y2;
};

BaseLine BaseLineOf(HostObject& element)
{
    // The call has five output slots, four singles and a long; the fifth is needed to make the
    // call but its value is not used.
    const std::vector<CComVariant> values = element.CallForOutputs("GetBaseLine", {}, {0.0f, 0.0f, 0.0f, 0.0f, LONG{0}});
    return {HostObject::Double(values[0]), HostObject::Double(values[1]), HostObject::Double(values[2]),
            HostObject::Double(values[3])};
}

// A typed null object, which fills the two object outputs of GetPolygons before the call.
CComVariant NoObject() { return CComVariant(static_cast<IDispatch*>(nullptr)); }


// Sends the fold lines to the engine.
void SetCorners(const std::vector<std::pair<float, int16_t>>& corners)
{
    SAFEARRAY* array = com::CreateRecordVector(kCornerSize, 0, static_cast<ULONG>(corners.size()));
    if (!array)
        throw std::bad_alloc();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < corners.size(); ++i) {
        std::memcpy(bytes + i * kCornerSize, &corners[i].first, sizeof(float));
        std::memcpy(bytes + i * kCornerSize + 4, &corners[i].second, sizeof(int16_t));
    }
    // The lock has to be released before the array goes on: SafeArrayDestroy refuses an array that
    // is still locked.
    SafeArrayUnaccessData(array);
    // Zudedor() raises TegulonError when the library or the export is missing, so the array is
    // freed by a destructor, on that path as on the normal one.
    struct Destroy {
        SAFEARRAY* array;
        ~Destroy() { SafeArrayDestroy(array); }
    } destroy{array};
    Zudedor().fwSetCorners(static_cast<int32_t>(corners.size()), &array);
}

// Only starts the main object's timer; the editor is not opened inside this call.
void StartEditor() { TheMain().StartTimer(); }

// Hands the element's outline to the engine as the working area of the element (id, key), which
// becomes the program's current element. An outline the engine refuses is told with the engine's
// reason, and the program keeps the element it had: no editor may open on nothing.
bool TakeWorkingArea(ScopedPointList& points, int32_t id, int32_t key)
{
    // A result of 0 is the refusal. The id and key below are written together and only after
    // acceptance, so they keep naming the element whose area was last taken.
    if (Zudedor().fwSetWorkingArea(&points.List(), id, key) == 0) {
        const std::string reason = EngineRefusal();
        ShowMessage("Cet élément ne peut pas être dallé" + (reason.empty() ? std::string(".") : " : " + reason + "."));
        return false;
    }
    ProgramState& program = Program();
    program.lCurrentElementID = id;
    program.lCurrentElementKey = key;
    return true;
}

// An opening's outline on the wall's face: its side points placed by its distance from the wall's
// start, the side seen from the wall it is measured from.
void OpeningOutline(HostObject& opening, HostObject& wall, const BaseLine& base, ScopedPointList& points)
{
    const std::vector<CComVariant> position = opening.CallForOutputs("GetPos", {}, {0.0, 0.0});
    // Distance in plan from the wall's start to the opening's position, which is the opening's x
    // on the unfolded face.
    const double d = std::hypot(HostObject::Double(position[0]) - base.x1, HostObject::Double(position[1]) - base.y1);
    const std::vector<CComVariant> sides = opening.CallForOutputs("GetPolygons", {}, {NoObject(), NoObject(), 0.0, 0.0});
    // Stays false when the opening has no left segment or there is no wall; the second polygon is
    // then used and its x values are added.
    bool fromThisWall = false;
    HostObject left = HostObject::From(opening.Property("LeftSegment"));
    if (!left.IsNothing() && !wall.IsNothing())
        fromThisWall = HostObject::Long(left.Property("ID")) == HostObject::Long(wall.Property("ID"));
    HostObject side = HostObject::From(sides[fromThisWall ? 0 : 1]);
    const LONG count = HostObject::Long(side.Property("PointCount"));
    points.Clear();
    for (LONG i = 1; i <= count; ++i) {
        const std::vector<CComVariant> point = side.CallForOutputs("Point", {i}, {0.0, 0.0});
        const double px = HostObject::Double(point[0]), py = HostObject::Double(point[1]);
        // A side seen from this wall runs against the wall's x, so its x is subtracted. With d = 3
        // and px = 0.5 the point lands at 2.5, and in the other case at 3.5.
        points.Add(static_cast<float>(fromThisWall ? d - px : d + px), static_cast<float>(py));
    }
}

// Runs after TileWall has had the wall's outline accepted. One point list serves all openings,
// because OpeningOutline clears it before filling it.
void AddWallOpenings(HostObject& wall, const BaseLine& base)
{
    ScopedPointList points;
    HostObject windows = wall.Object("Windows");
    for (LONG i = 1, n = windows.Count(); i <= n; ++i) {
        HostObject opening = windows.Item(i);
        OpeningOutline(opening, wall, base, points);
        Zudedor().fwAddFenster(&points.List());
    }
    // Doors and recesses both reach the engine as plain wall holes; only windows have a call of
    // their own.
    for (const char* further : {"Doors", "Recesses"}) {
        HostObject openings = wall.Object(further);
        for (LONG i = 1, n = openings.Count(); i <= n; ++i) {
            HostObject opening = openings.Item(i);
            OpeningOutline(opening, wall, base, points);
            Zudedor().fwAddWandloch(&points.List());
        }
    }
}

// Supports and boxed elements: the four faces t, w, t, w side by side.
void TileColumn(HostObject& element, int32_t key)
{
    const double t = HostObject::Double(element.Property("Thickness"));
    const double w = HostObject::Double(element.Property("Width"));
    double height = HostObject::Double(element.Property("Height"));
    // An element that fills the storey takes the storey's height in place of its own Height
    // property.
    if (HostObject::Bool(element.Property("FullStorey")))
        height = HostObject::Double(element.Object("Storey").Property("Height"));
    // The unfolded width is the full perimeter. With t = 0.2 and w = 0.4 the outline is 1.2 wide,
    // and the edges between the faces lie at 0.2, 0.6 and 0.8, the three fold lines set below.
    const float length = static_cast<float>(2 * t + 2 * w), h = static_cast<float>(height);
    ScopedPointList points;
    points.Add(0, 0);
    points.Add(length, 0);
    points.Add(length, h);
    points.Add(0, h);
    if (!TakeWorkingArea(points, HostObject::Long(element.Property("ID")), key))
        return;
    SetCorners({{static_cast<float>(t), kFoldAcrossX},
                {static_cast<float>(t + w), kFoldAcrossX},
                {static_cast<float>(2 * t + w), kFoldAcrossX}});
    StartEditor();
}

HostObject CurrentStorey() { return HostObject::From(TheMain().Halvo.Property("CurrentStorey")); }

}  // namespace

bool TileRoomSurface(HostObject room, bool floor, bool stayClosed)
{
    ProgramState& program = Program();
    try {
        const int32_t key = floor ? kKeyFloor : kKeyCeiling;
        HostObject outlines = room.Object("Outlines");
        HostObject own;
        // The search ends at the first outline marked as the room's own; later ones are not looked
        // at.
        for (LONG i = 1, n = outlines.Count(); i <= n && own.IsNothing(); ++i) {
            HostObject outline = outlines.Item(i);
            if (HostObject::Bool(outline.Property("OwnOutline")))
                own = outline;
        }
        if (own.IsNothing())
            return false;
        SurfaceFrame frame;
        ScopedPointList points;
        double bottom = 0;
        HostObject walls = own.Object("Walls");
        for (LONG i = 1, n = walls.Count(); i <= n; ++i) {
            HostObject wall = walls.Item(i);
            // Only the start of each wall is added, since its end is where the next wall of the
            // outline begins. The corners therefore follow the order of the Walls collection.
            const BaseLine base = BaseLineOf(wall);
            points.Add(static_cast<float>(base.x1), static_cast<float>(base.y1));
            // Takes the first bottom height that is not 0, so walls standing at 0 do not settle
            // it; it stays 0 when no wall has another value.
            if (bottom == 0)
                bottom = HostObject::Double(wall.Property("BottomHeight"));
        }
        HostObject storey = room.Object("Storey");
        const double height = HostObject::Double(storey.Property("Height"));
        // The frame holds the room's lower and upper level: a bottom of 0.1 and a storey height of
        // 2.5 give 0.1 and 2.6.
        frame.p0[2] = static_cast<float>(bottom);
        frame.p1[2] = static_cast<float>(height + bottom);
        if (!TakeWorkingArea(points, HostObject::Long(room.Property("ID")), key))
            return false;
        // Set after acceptance only, so a refused outline leaves the previous element's frame in
        // place along with its id and key.
        program.defaultFrame = frame;

        // A storey's FloorHoles are used for the ceilings of that storey and for the floors of the
        // one above. A floor therefore asks the storey below, and on the lowest storey there is
        // none, so no holes are added.
        HostObject holesStorey = floor ? FindStoreyBelow(CurrentStorey()) : CurrentStorey();
        if (!holesStorey.IsNothing()) {
            HostObject holes = holesStorey.Object("FloorHoles");
            // All holes of that storey are handed over, not only those inside this room. The point
            // list is emptied for each hole, or the corners of the one before would be joined to
            // it.
            for (LONG i = 1, n = holes.Count(); i <= n; ++i) {
                HostObject hole = holes.Item(i);
                points.Clear();
                for (LONG p = 1, count = HostObject::Long(hole.Property("PointCount")); p <= count; ++p) {
                    const std::vector<CComVariant> point = hole.CallForOutputs("Point", {p}, {0.0, 0.0});
                    points.Add(static_cast<float>(HostObject::Double(point[0])),
                               static_cast<float>(HostObject::Double(point[1])));
                }
                Zudedor().fwAddBodenloch(&points.List());
            }
        }
        if (!stayClosed)
            StartEditor();
        return true;
    } catch (const TegulonError& error) {
        ShowMessage("Dallage horizontal démonté : " + std::to_string(error.Number()));
        return false;
    }
}

bool TileWall(HostObject wall, bool stayClosed)
{
    try {
        // The wall's face is drawn with x along the base line and y up from the bottom height,
        // starting with the lower edge from (0, 0) to (length, 0).
        const BaseLine base = BaseLineOf(wall);
        const double length = std::hypot(base.x2 - base.x1, base.y2 - base.y1);
        const double bottom = HostObject::Double(wall.Property("BottomHeight"));
        const double top = HostObject::Double(wall.Property("TopHeight"));
        ScopedPointList points;
        const LONG profile = HostObject::Long(wall.Property("ProfileCount"));
        points.Add(0, 0);
        points.Add(static_cast<float>(length), 0);
        if (profile >= 1) {
            // The top runs back from the wall's end to its start.
            for (LONG i = profile; i >= 1; --i) {
                const std::vector<CComVariant> point = wall.CallForOutputs("ProfilePoint", {i}, {0.0f, 0.0f});
                // A profile point's first value is a fraction of the wall's length and its second
                // is used as a height directly: at 0.5 on a wall 4 long, x is 2.
                points.Add(static_cast<float>(HostObject::Double(point[0]) * length),
                           static_cast<float>(HostObject::Double(point[1])));
            }
        } else {
            // Without a profile the top is level. A bottom height of 0.2 and a top height of 2.7
            // give a rectangle 2.5 high.
            points.Add(static_cast<float>(length), static_cast<float>(top - bottom));
            points.Add(0, static_cast<float>(top - bottom));
        }
        if (!TakeWorkingArea(points, HostObject::Long(wall.Property("ID")), kKeyWallSide))
            return false;
        // Both frame points lie at the bottom height, from the wall's start to its end, matching
        // the x direction of the outline above.
        Program().defaultFrame =
            SurfaceFrame{{static_cast<float>(base.x1), static_cast<float>(base.y1), static_cast<float>(bottom)},
                         {static_cast<float>(base.x2), static_cast<float>(base.y2), static_cast<float>(bottom)}};
        AddWallOpenings(wall, base);
        if (!stayClosed)
            StartEditor();
        return true;
    } catch (const TegulonError& error) {
        ShowMessage("Dallage mural démonté : " + std::to_string(error.Number()));
        return false;
    }
}

void TileSupport(HostObject support) { TileColumn(support, kKeySupport); }

void TileBoxedElement(HostObject element) { TileColumn(element, kKeyBoxedElement); }

void TileQuadElement(HostObject element)
{
    const float a = static_cast<float>(HostObject::Double(element.Property("LengthA")));
    const float b = static_cast<float>(HostObject::Double(element.Property("LengthB")));
    const float c = static_cast<float>(HostObject::Double(element.Property("Width")));
    ScopedPointList points;
    // The faces a, b and a are stacked upward across the full width. With a = 0.5 and b = 2 the
    // outline is 3 high and folds at 0.5 and 2.5.
    points.Add(0, 0);
    points.Add(c, 0);
    points.Add(c, 2 * a + b);
    points.Add(0, 2 * a + b);
    // Each element keeps a plan of its own, under the host's id (0 only when the host gives none).
    const CComVariant id = element.Property("ID");
    if (!TakeWorkingArea(points, id.vt == VT_EMPTY || id.vt == VT_NULL ? 0 : HostObject::Long(id), kKeyQuadElement))
        return;
    SetCorners({{a, kFoldAcrossY}, {a + b, kFoldAcrossY}});
    StartEditor();
}

HostObject FindElementAtPoint(double x, double y)
{
    HostObject storey = CurrentStorey();
    if (storey.IsNothing())
        return {};
    HostObject group = HostObject::From(storey.Call("ElementGroupAt", {x, y}));
    if (group.IsNothing())
        return {};
    HostObject nearest;
    // Starts above any real distance, so the first member is taken. The strict comparison below
    // keeps the earlier member when two are equally near.
    double best = 2e30;
    for (LONG i = 1, n = group.Count(); i <= n; ++i) {
        HostObject member = group.Item(i);
        const BaseLine base = BaseLineOf(member);
        const double d = PointSegmentDistance(x, y, base.x1, base.y1, base.x2, base.y2);
        if (d < best) {
            best = d;
            nearest = member;
        }
    }
    return nearest;
}

HostObject FindStoreyBelow(HostObject storey)
{
    // Position in the building's list decides, not a height: with storeys A, B, C, a search for C
    // returns B. An id that is not listed gives Nothing, as the first storey does.
    if (storey.IsNothing())
        return {};
    const LONG id = HostObject::Long(storey.Property("ID"));
    HostObject storeys = TheMain().Halvo.Object("CurrentBuilding").Object("Storeys");
    HostObject previous;
    for (LONG i = 1, n = storeys.Count(); i <= n; ++i) {
        HostObject entry = storeys.Item(i);
        if (HostObject::Long(entry.Property("ID")) == id)
            return previous;
        previous = entry;
    }
    return {};
}

bool RetileElement(int32_t id, int32_t key, bool stayClosed)
{
    HostObject storey = CurrentStorey();
    if (storey.IsNothing())
        return false;
    if (key == kKeyWallSide) {
        // Walls are nested in groups, so two loops are needed; the first wall with the id settles
        // the result, even if it is then refused.
        HostObject groups = storey.Object("WallGroups");
        for (LONG g = 1, groupCount = groups.Count(); g <= groupCount; ++g) {
            HostObject walls = groups.Item(g);
            for (LONG i = 1, n = walls.Count(); i <= n; ++i) {
                HostObject wall = walls.Item(i);
                if (HostObject::Long(wall.Property("ID")) == id)
                    return TileWall(wall, stayClosed);
            }
        }
        return false;
    }
    if (key == kKeyFloor || key == kKeyCeiling) {
        HostObject rooms = storey.Object("Rooms");
        for (LONG i = 1, n = rooms.Count(); i <= n; ++i) {
            HostObject room = rooms.Item(i);
            if (HostObject::Long(room.Property("ID")) == id)
                return TileRoomSurface(room, key == kKeyFloor, stayClosed);
        }
    }
    return false;
}

void OpenElementPlan(int32_t id, int32_t key)
{
    // The closed retake makes the element current and hands its new shape to the engine, which has
    // to happen before the plan is updated.
    if (!RetileElement(id, key, true))
        return;
    int32_t on = 1;
    // Suppression is on before the plan is loaded and updated. The guard below is declared right
    // after it, so it also covers a message box and the rebuilding of the surfaces.
    Zudedor().ExchangeLongValue(kEventsSuppressed, &on);
    // Events flow again on every path, an error's too.
    struct Restore {
        ~Restore()
        {
            int32_t off = 0;
            // An exception leaving a destructor during unwinding would end the program, so the
            // error stops here.
            try {
                Zudedor().ExchangeLongValue(kEventsSuppressed, &off);
            } catch (const TegulonError&) {
                // The library is gone; there are no events to restore.
            }
        }
    } restore;
    // Fills the engine's tile list only if it is empty; false leaves the combos alone.
    LoadSerieTiles(false);
    Zudedor().FPInitialize(0);
    // The refusal reason is read from the thread's last error. Clearing it first keeps an older
    // code from being reported as the reason.
    SetLastError(fliesen::kPlanRefusalNone);
    if (Zudedor().UpdateFP(1) == 0) {
        // The building keeps the element's plan as it was, with its surfaces: nothing to rebuild.
        ShowMessage("Le calepinage de l'élément modifié n'a pas pu être adapté : " + PlanRefusalReason(GetLastError()));
        return;
    }
    TheMain().OnFliesenplanerClosed();
}

}  // namespace tegulon
