/*
 * Keeps the state behind the host's objects: the scenario, the chunks, the record of calls and the
 * COM objects made from them. Queries walk the scenario by id or by plan position, while the
 * object getters make an object on first request and cache it until the scenario changes. Saving
 * and loading run the event sequence clients take part in, and Fire writes each event to the
 * record before it goes out. The made objects hold the core and the core holds them, so Shutdown
 * has to run for either to be freed.
 */
#include "HostCore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>

#include "PlanView.h"
#include "RoomDialog.h"
#include "com/Bstr.h"
#include "com/CComVariant.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"
#include "win/WinPath.h"
#include "win/WinShapes.h"

namespace halvo_host {

namespace {

// How far from an element a point still picks it, in metres.
constexpr double kPickDistance = 0.1;

// One variable behind both the getter and the setter, handed out by reference. Being a static
// inside a function, it is ready even when the module's static Attach object sets it while the
// library loads.
CComModule*& TheServerModule()
{
    static CComModule* module = nullptr;
    return module;
}

// Projects the point onto the line through a and b and clamps the position t to the segment, so
// beyond an end the distance is to that end. With a = (0, 0), b = (4, 0) and the point (5, 1), t
// is 20 / 16 = 1.25, clamped to 1, and the distance is hypot(1, 1), about 1.41. A segment of no
// length takes t = 0 and measures to a.
double SegmentDistance(double px, double py, PlanPoint a, PlanPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Counts the edges that a ray from the point to the right crosses: an odd count means inside. In a
// square from (0, 0) to (4, 4) the point (1, 2) crosses the edge at x = 4 but not the one at x =
// 0, so it is inside. For an empty polygon j wraps round, but the loop body does not run.
bool Inside(const std::vector<PlanPoint>& polygon, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PlanPoint a = polygon[i], b = polygon[j];
        // The first test must stay in front: it lets through edges whose ends lie on different
        // sides of y, so b.y - a.y cannot be zero in the division. Counting an end exactly at y as
        // not above makes a ray through a shared corner of two rising edges cross once, not twice.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Near the outline or inside it.
bool NearPolygon(const std::vector<PlanPoint>& polygon, double x, double y)
{
    if (Inside(polygon, x, y))
        return true;
    // The remainder closes the outline: with four corners the last edge runs from corner 3 back to
    // corner 0.
    for (size_t i = 0; i < polygon.size(); ++i)
        if (SegmentDistance(x, y, polygon[i], polygon[(i + 1) % polygon.size()]) <= kPickDistance)
            return true;
    return false;
}

// Turns the half sizes about the centre, with the angle in radians. For angle 0, centre (1, 1),
// width 0.4 and thickness 0.2 the corners come out as (0.8, 1.1), (1.2, 1.1), (1.2, 0.9), (0.8,
// 0.9), in order round the outline as NearPolygon needs them.
std::vector<PlanPoint> ColumnOutline(const ColumnData& column)
{
    const double c = std::cos(column.angle), s = std::sin(column.angle);
    const double w = column.width / 2, t = column.thickness / 2;
    // u = (cos a, sin a) along the width, v = (sin a, -cos a) across it.
    const double corners[4][2] = {{-w, -t}, {w, -t}, {w, t}, {-w, t}};
    std::vector<PlanPoint> outline;
    for (const auto& k : corners)
        outline.push_back({static_cast<float>(column.centre.x + k[0] * c + k[1] * s),
                           static_cast<float>(column.centre.y + k[0] * s - k[1] * c)});
    return outline;
}

std::string VariantText(const VARIANT& value)
{
    const VARIANT* v = &value;
    // Unwraps a single level of reference; a null pvarVal stays as it is and ends in the default
    // case.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    switch (v->vt) {
    case VT_EMPTY:
        return "Empty";
    case VT_I4:
        return std::to_string(v->lVal);
    case VT_I8:
        return std::to_string(v->llVal);
    case VT_R4:
        return (std::ostringstream() << v->fltVal).str();
    case VT_R8:
        return (std::ostringstream() << v->dblVal).str();
    case VT_BOOL:
        return v->boolVal ? "True" : "False";
    case VT_BSTR:
        return Quoted(v->bstrVal);
    // Both kinds are pointers in the same union, and the value is only compared with null, so
    // reading punkVal serves for a dispatch pointer as well.
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return v->punkVal ? "object" : "Nothing";
    case VT_BYREF | VT_I4:
        return v->plVal ? "&" + std::to_string(*v->plVal) : "&?";
    case VT_BYREF | VT_BOOL:
        return v->pboolVal ? std::string("&") + (*v->pboolVal ? "True" : "False") : "&?";
    default:
        return "vt" + std::to_string(v->vt);
    }
}

// The dispatch id is the index into the names, so their order has to follow the event ids. An
// event added after kSaveBuilding needs both its name at the end and a new upper bound below;
// until then it reads as "?".
const char* EventName(DISPID id)
{
    static const char* const kNames[] = {"?", "ButtonChange", "HowMove", "HowInput", "ChangeNotify", "LoadDialog",
                                         "DialogActivation", "EndDialog", "Graphics2DDoubleClick",
                                         "Object3DDoubleClicked", "TextureDropped", "NewCurrentProject",
                                         "ProjectClosed", "ProgramExit", "ExecuteMenuItem", "LoadBuilding",
                                         "LoadComplete", "SaveStart", "SaveBuilding"};
    return id >= 1 && id <= kSaveBuilding ? kNames[id] : kNames[0];
}

}  // namespace

CComModule* ServerModule() { return TheServerModule(); }

// The module is stored as a bare pointer, so whoever sets it must set null before the module goes
// away, as Attach does in its destructor.
void SetServerModule(CComModule* module) { TheServerModule() = module; }

// Gives a borrowed pointer, good for as long as the caller holds the object itself. Null comes
// back for a null object and for one that does not answer to IHostObject, such as an object a
// client made.
IHostObject* HostObjectOf(IUnknown* object)
{
    if (!object)
        return nullptr;
    IHostObject* host = nullptr;
    if (FAILED(object->QueryInterface(IHostObject::kIid, reinterpret_cast<void**>(&host))) || !host)
        return nullptr;
    host->Release();  // the object lives on in the caller's hands
    return host;
}

// An object that is not one of the host's gives an empty vector, the same as an empty list. The
// items returned hold their own references.
std::vector<CComPtr<IDispatch>> ListItemsOf(IUnknown* list)
{
    std::vector<CComPtr<IDispatch>> items;
    if (IHostObject* host = HostObjectOf(list))
        host->ListItems(items);
    return items;
}

std::string Quoted(BSTR text) { return "\"" + com::Utf8FromBstr(text) + "\""; }

HostCore::HostCore() = default;

// Defined in this file, where PlanView.h makes PlanView a complete type, which its smart pointer
// needs in order to delete it.
HostCore::~HostCore() = default;

std::string HostCore::RecordText() const
{
    std::ostringstream out;
    out << "calls " << record.calls.size() << "\n";
    for (const std::string& call : record.calls)
        out << "  " << call << "\n";
    for (const SurfaceRecord& s : record.surfaces) {
        size_t triangles = 0;
        std::set<std::string> textures;
        for (const SurfaceRecord::Face& face : s.faces) {
            // A quad is drawn as two triangles, so a box of six quads reads "faces 6 triangles
            // 12".
            triangles += face.corners == 4 ? 2 : 1;
            // The set lists a texture once however many faces carry it, and in sorted order, so
            // the text does not depend on the order of the faces.
            if (!face.texture.empty())
                textures.insert(face.texture);
        }
        out << "surface " << s.serial << " \"" << s.name << "\" faces " << s.faces.size() << " triangles " << triangles
            << (s.made3D ? " 3d" : "") << " value " << s.value << (s.removed ? " removed" : "") << "\n";
        for (const std::string& texture : textures)
            out << "  texture " << texture << "\n";
        if (s.hasMatrix) {
            out << "  matrix";
            for (float v : s.matrix)
                out << " " << v;
            out << "\n";
        }
        if (s.outline)
            out << "  outline #" << s.outline << " cursor " << s.cursor << " \"" << s.linkName << "\"\n";
    }
    // The id is in hexadecimal and the size in decimal, hence the switch back: id 255 with 12
    // bytes reads "chunk 0xFF 12 bytes".
    for (const auto& [id, size] : record.chunks)
        out << "chunk 0x" << std::hex << std::uppercase << id << std::dec << " " << size << " bytes\n";
    for (const std::string& note : record.notes)
        out << "note " << note << "\n";
    return out.str();
}

// Ignores the case of name by raising it to capitals, but takes failingMember as it stands, so
// that must already be in capitals: "Redraw" matches "REDRAW" and would not match "redraw". An
// empty failingMember means that no member fails.
bool HostCore::MemberFails(const std::string& name) const
{
    if (failingMember.empty() || name.size() != failingMember.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != failingMember[i])
            return false;
    return true;
}

// Records the event before sending it, so whatever a handler causes comes later in the record, and
// an event without a listener is recorded too. By-reference arguments are therefore written with
// their value before the handlers ran: the count of SaveStart shows as "&0" even if a handler then
// sets it to 3.
void HostCore::Fire(DISPID id, std::span<const VARIANT> arguments)
{
    std::string text = std::string("Event.") + EventName(id) + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i ? ", " : "") + VariantText(arguments[i]);
    record.calls.push_back(text + ")");
    if (events)
        events->Fire(id, arguments);
}

// A positive startStorey is taken as a storey id without a look whether it exists, 0 means the
// first storey of the first building, and a negative one leaves no current storey. The cached
// objects go first, because the caches are keyed by id and index, and the next scenario may use
// the same numbers for other things. This version does not fail and leaves the error text alone.
bool HostCore::SetScenario(Scenario next, std::string&)
{
    Forget();
    scenario = std::move(next);
    currentStorey = 0;
    if (scenario.startStorey > 0)
        currentStorey = scenario.startStorey;
    else if (scenario.startStorey == 0 && !scenario.buildings.empty() && !scenario.buildings[0].storeys.empty())
        currentStorey = scenario.buildings[0].storeys[0].id;
    return true;
}

// The pointer leads into the scenario itself, so it must not be kept across SetScenario.
const StoreyData* HostCore::Storey(int32_t id) const
{
    for (const BuildingData& building : scenario.buildings)
        for (const StoreyData& storey : building.storeys)
            if (storey.id == id)
                return &storey;
    return nullptr;
}

// Walls, openings, rooms, columns and quads are searched as if they shared one range of ids: where
// two have the same id, the first storey that holds either is returned.
const StoreyData* HostCore::StoreyOfElement(int32_t id) const
{
    for (const BuildingData& building : scenario.buildings)
        for (const StoreyData& storey : building.storeys) {
            for (const auto& group : storey.wallGroups)
                for (const WallData& wall : group) {
                    if (wall.id == id)
                        return &storey;
                    for (const OpeningData& opening : wall.openings)
                        if (opening.id == id)
                            return &storey;
                }
            for (const RoomData& room : storey.rooms)
                if (room.id == id)
                    return &storey;
            for (const ColumnData& column : storey.columns)
                if (column.id == id)
                    return &storey;
            for (const QuadData& quad : storey.quads)
                if (quad.id == id)
                    return &storey;
        }
    return nullptr;
}

// The objects hold the core, and the core holds them: made through a shared pointer that the
// application object keeps.
IDispatch* HostCore::Element(int32_t id)
{
    // What comes back is borrowed from the cache: a caller that hands it to a client must add a
    // reference for that client.
    auto found = m_elements.find(id);
    if (found != m_elements.end())
        return found->second;
    CComPtr<IDispatch> made;
    // Attach takes over the reference MakeElement returns without adding another, where an
    // assignment would leak one. self has to point to the core by now, since the object receives
    // what lock() gives. A null result is not cached, so the id is tried afresh next time.
    made.Attach(MakeElement(self.lock(), id));
    if (!made)
        return nullptr;
    return m_elements[id] = made;
}

IDispatch* HostCore::StoreyObject(int32_t id)
{
    // The check against the scenario comes before the cache, so an unknown id leaves no entry
    // behind.
    if (!Storey(id))
        return nullptr;
    auto found = m_storeys.find(id);
    if (found != m_storeys.end())
        return found->second;
    CComPtr<IDispatch> made;
    made.Attach(MakeStorey(self.lock(), id));
    return m_storeys[id] = made;
}

// The index counts from 0, unlike the building numbers in the save and load events, which count
// from 1.
IDispatch* HostCore::BuildingObject(size_t index)
{
    if (index >= scenario.buildings.size())
        return nullptr;
    auto found = m_buildings.find(index);
    if (found != m_buildings.end())
        return found->second;
    CComPtr<IDispatch> made;
    made.Attach(MakeBuilding(self.lock(), index));
    return m_buildings[index] = made;
}

// Forget leaves the project alone, so clients see the same project object when the scenario
// changes; Shutdown releases it.
IDispatch* HostCore::Project()
{
    if (!m_project)
        m_project.Attach(MakeProject(self.lock()));
    return m_project;
}

// The ids come in the order walls, columns, quads, not by distance, so a caller that wants the
// closest must measure for itself. A wall 0.3 thick is picked up to 0.15 + 0.1 = 0.25 from its
// axis. Rooms and openings are left out.
std::vector<int32_t> HostCore::ElementsNear(const StoreyData& storey, double x, double y) const
{
    std::vector<int32_t> ids;
    for (const auto& group : storey.wallGroups)
        for (const WallData& wall : group)
            if (SegmentDistance(x, y, wall.start, wall.end) <= wall.thickness / 2 + kPickDistance)
                ids.push_back(wall.id);
    for (const ColumnData& column : storey.columns) {
        // A round support has its width as diameter; the other kinds are tested against their
        // turned rectangle.
        const bool near = column.kind == ColumnKind::RoundSupport
                              ? std::hypot(x - column.centre.x, y - column.centre.y) <= column.width / 2 + kPickDistance
                              : NearPolygon(ColumnOutline(column), x, y);
        if (near)
            ids.push_back(column.id);
    }
    for (const QuadData& quad : storey.quads)
        if (NearPolygon({quad.corners, quad.corners + 4}, x, y))
            ids.push_back(quad.id);
    return ids;
}

// Returns the first room whose own outline holds the point, and 0 for none, so 0 cannot serve as a
// room id.
int32_t HostCore::RoomAt(const StoreyData& storey, double x, double y) const
{
    for (const RoomData& room : storey.rooms)
        for (const OutlineData& outline : room.outlines) {
            if (!outline.own)
                continue;
            std::vector<PlanPoint> polygon;
            // Each wall adds its start point, so the polygon is right when the outline lists its
            // walls head to tail, each starting where the one before ends. The outer loop runs
            // over the outline's ids to keep that order; ids that match no wall add nothing.
            for (int32_t id : outline.walls)
                for (const auto& group : storey.wallGroups)
                    for (const WallData& wall : group)
                        if (wall.id == id)
                            polygon.push_back(wall.start);
            if (polygon.size() >= 3 && Inside(polygon, x, y))
                return room.id;
        }
    return 0;
}

// Writes middle only when it returns true. An opening is found by StoreyOfElement but has no case
// here, so it gives false, as does a room without outlines.
bool HostCore::ElementMiddle(int32_t id, PlanPoint& middle) const
{
    const StoreyData* storey = StoreyOfElement(id);
    if (!storey)
        return false;
    for (const auto& group : storey->wallGroups)
        for (const WallData& wall : group)
            if (wall.id == id) {
                middle = {(wall.start.x + wall.end.x) / 2, (wall.start.y + wall.end.y) / 2};
                return true;
            }
    for (const ColumnData& column : storey->columns)
        if (column.id == id) {
            middle = column.centre;
            return true;
        }
    for (const QuadData& quad : storey->quads)
        if (quad.id == id) {
            // Starts from zero because middle holds the caller's value, then adds a quarter of
            // each corner: (0, 0), (4, 0), (4, 2), (0, 2) give (2, 1).
            middle = {0, 0};
            for (const PlanPoint& p : quad.corners)
                middle = {middle.x + p.x / 4, middle.y + p.y / 4};
            return true;
        }
    for (const RoomData& room : storey->rooms)
        if (room.id == id && !room.outlines.empty()) {
            // The mean of its own outline's corners: inside the convex rooms scenarios hold.
            double sx = 0, sy = 0;
            int n = 0;
            for (int32_t wallId : room.outlines[0].walls)
                for (const auto& group : storey->wallGroups)
                    for (const WallData& wall : group)
                        if (wall.id == wallId) {
                            sx += wall.start.x;
                            sy += wall.start.y;
                            ++n;
                        }
            // None of the outline's ids matched a wall; leaving here also keeps the division below
            // from dividing by zero.
            if (n == 0)
                return false;
            middle = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
            return true;
        }
    return false;
}

// Drops the core's references, after which pointers borrowed from Element, StoreyObject or
// BuildingObject may dangle. Objects a client holds live on through the client's own reference.
void HostCore::Forget()
{
    m_elements.clear();
    m_storeys.clear();
    m_buildings.clear();
}

// Breaks the circle between the core and its objects, whose counts would otherwise not reach zero.
// The caller should hold a shared pointer to the core meanwhile, as the objects let go of theirs
// here. It belongs at the very end: a later getter or View() would fill the members again.
void HostCore::Shutdown()
{
    Forget();
    m_project.Release();
    drawing2D.Release();
    tempObjects.Release();
    pictures.clear();
    planView.reset();
    events = nullptr;
}

// Rebuilds the sizes from scratch, so a chunk that is gone leaves the record too. The building's
// description is passed over, being the host's own and not a client's chunk.
void HostCore::NoteChunks()
{
    record.chunks.clear();
    for (const auto& [id, payload] : chunks)
        if (id != kBuildingChunk)
            record.chunks[id] = payload.size();
}

// Asks the clients first and writes afterwards: SaveStart lets a handler announce its number of
// chunks, then SaveBuilding goes out per building, numbered from 1, and the file is written last.
// A false result comes from the writing; the events have been sent by then.
bool HostCore::SaveBuildingFile(const std::string& posixPath, std::string& error)
{
    HostCore& core = *this;
    const std::string windowsPath = win::ToWindowsPath(posixPath);
    LONG announced = 0;
    VARIANT count;
    VariantInit(&count);
    // By reference, so that a handler can write its number into announced.
    count.vt = VT_BYREF | VT_I4;
    count.plVal = &announced;
    const LONG buildings = static_cast<LONG>(core.scenario.buildings.size());
    {
        const CComVariant start[] = {windowsPath.c_str(), buildings, false};
        // These are plain copies of the variants in start, which still owns the path's string;
        // start must therefore live until Fire returns.
        const VARIANT arguments[] = {start[0], start[1], start[2], count};
        core.Fire(kSaveStart, arguments);
    }
    saving = true;
    storedWhileSaving.clear();
    for (LONG b = 1; b <= buildings; ++b) {
        const CComVariant arguments[] = {b, static_cast<IDispatch*>(nullptr), windowsPath.c_str()};
        core.Fire(kSaveBuilding, arguments);
    }
    saving = false;
    const LONG stored = static_cast<LONG>(storedWhileSaving.size());
    // Too few chunks leave a note but do not stop the save: 3 announced and 2 stored reads
    // "SaveStart announced 3 chunks, 2 came". More than announced passes without a note.
    if (stored < announced)
        core.Note("SaveStart announced " + std::to_string(announced) + " chunks, " + std::to_string(stored) +
                  " came");
    // Copied after the events, so that chunks added during them reach the file. The building's
    // text goes into the copy, which keeps it out of the chunks the core holds.
    ChunkMap chunks = core.chunks;
    chunks[kBuildingChunk] = core.scenario.buildingText;
    return WriteBuildingFile(posixPath, chunks, error);
}

// Reads and parses into local variables first, so a file that fails leaves the present scenario
// and chunks as they were. The events come last, when the new state is in place for handlers that
// ask for it.
bool HostCore::LoadBuildingFile(const std::string& posixPath, std::string& error)
{
    HostCore& core = *this;
    ChunkMap chunks;
    if (!ReadBuildingFile(posixPath, chunks, error))
        return false;
    Scenario scenario;
    const auto description = chunks.find(kBuildingChunk);
    if (description == chunks.end()) {
        error = posixPath + ": the file holds no building";
        return false;
    }
    if (!ParseScenarioText(description->second, scenario, error)) {
        error = posixPath + ": its building does not read: " + error;
        return false;
    }
    scenario.steps = core.scenario.steps;  // the person's steps go on
    core.SetScenario(std::move(scenario), error);
    chunks.erase(kBuildingChunk);
    // The description has been used and erased by now, so what moves in is the remaining chunks,
    // and NoteChunks must follow to bring the record in line.
    core.chunks = std::move(chunks);
    core.NoteChunks();
    // Tests the member and does not call View(), which would create a plan view just to repaint
    // it.
    if (core.planView)
        core.planView->Invalidate();
    const std::string windowsPath = win::ToWindowsPath(posixPath);
    for (LONG b = 1; b <= static_cast<LONG>(core.scenario.buildings.size()); ++b) {
        // The path comes first and the number last, the reverse of SaveBuilding. Two buildings
        // give numbers 1 and 2, then a single LoadComplete.
        const CComVariant arguments[] = {windowsPath.c_str(), static_cast<IDispatch*>(nullptr), b};
        core.Fire(kLoadBuilding, arguments);
    }
    const CComVariant complete[] = {true};
    core.Fire(kLoadComplete, complete);
    return true;
}

// Finds removed surfaces as well, since they stay in the record with a flag. The pointer leads
// into the record, so do not keep it while surfaces may be added.
SurfaceRecord* HostCore::Surface(int serial)
{
    for (SurfaceRecord& surface : record.surfaces)
        if (surface.serial == serial)
            return &surface;
    return nullptr;
}

// Any other dialog id gives -1 without opening anything.
INT_PTR HostCore::OpenRoomDialog(LONG dialogId, int32_t roomId)
{
    if (dialogId != RoomDialog::kRoomDialog && dialogId != RoomDialog::kRoomPropertiesDialog)
        return -1;
    RoomDialog dialog(*this, dialogId, roomId);
    return dialog.Run();
}

// Draws the recorded surfaces with the far faces first, so nearer ones paint over them. It makes
// two passes, as the scale depends on the extent of all the points: one transforms and measures,
// the other draws.
bool HostCore::SaveSurfacePicture(const std::string& posixPath, int size) const
{
    if (size < 16 || size > 4096)
        return false;
    struct Face {
        std::vector<std::pair<double, double>> points;  // seen from the front left
        double depth;
        bool textured;
    };
    std::vector<Face> faces;
    // Reversed limits, so that the first point replaces them. Without any face they stay reversed,
    // the 1e-6 in the scale wins, and a white picture is saved.
    double minU = 1e30, maxU = -1e30, minV = 1e30, maxV = -1e30;
    for (const SurfaceRecord& surface : record.surfaces) {
        if (surface.removed)
            continue;
        for (const SurfaceRecord::Face& f : surface.faces) {
            Face face{{}, 0, !f.texture.empty()};
            for (int i = 0; i < f.corners; ++i) {
                const float* v = f.vertices[i];
                double p[3] = {v[0], v[1], v[2]};
                if (surface.hasMatrix) {
                    const float* m = surface.matrix;
                    // The matrix is read as rows of four with the shift in the last column: a
                    // first row of 1 0 0 5 moves x by 5. The sums read v, not p, because p is
                    // being overwritten row by row.
                    for (int row = 0; row < 3; ++row)
                        p[row] = m[4 * row] * v[0] + m[4 * row + 1] * v[1] + m[4 * row + 2] * v[2] + m[4 * row + 3];
                }
                // An oblique view: x to the right, z up, y going back up and to the right.
                const double u = p[0] + 0.5 * p[1], w = p[2] + 0.35 * p[1];
                face.points.emplace_back(u, w);
                // Adds up to the mean y of the corners, and a larger y lies farther back.
                face.depth += p[1] / f.corners;
                minU = std::min(minU, u);
                maxU = std::max(maxU, u);
                minV = std::min(minV, w);
                maxV = std::max(maxV, w);
            }
            faces.push_back(face);
        }
    }
    // The far faces first.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const double margin = size / 16.0;
    // One scale for both directions keeps the proportions. At size 160 the margin is 10, and a
    // view 4 wide and 2 high gets 140 / 4 = 35 pixels per unit. The 1e-6 prevents a division by
    // zero when the points coincide.
    const double scale = (size - 2 * margin) / std::max({maxU - minU, maxV - minV, 1e-6});
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH light = CreateSolidBrush(RGB(230, 200, 160)), grey = CreateSolidBrush(RGB(150, 150, 150));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, light);
    for (const Face& face : faces) {
        std::vector<POINT> points;
        // Pixel rows count downwards, so the height is subtracted: in that example the lowest
        // point lands on row 150 and the highest on 150 - 70 = 80.
        for (const auto& [u, w] : face.points)
            points.push_back(POINT{static_cast<LONG>(std::lround(margin + (u - minU) * scale)),
                                   static_cast<LONG>(std::lround(size - margin - (w - minV) * scale))});
        SelectObject(dc, face.textured ? light : grey);
        Polygon(dc, points.data(), static_cast<int>(points.size()));
    }
    // The old objects go back in first, because a pen, brush or bitmap must not be deleted while
    // selected into a device context. The bitmap outlives the context, as it has yet to be saved.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    DeleteObject(pen);
    DeleteObject(light);
    DeleteObject(grey);
    DeleteDC(dc);
    const bool saved = win::SaveBitmapPng(bitmap, posixPath);
    DeleteObject(bitmap);
    return saved;
}

// Made on first use, so a host whose plan is not asked for has none. The reference is good until
// Shutdown.
PlanView& HostCore::View()
{
    if (!planView)
        planView = std::make_unique<PlanView>(*this);
    return *planView;
}

}  // namespace halvo_host
