// The building's objects: collections, the project, buildings, storeys, rooms and their
// outlines, walls, openings, supports, boxed and four-corner elements.
#include <cmath>

#include "DispatchMembers.h"
#include "HostCore.h"
#include "PlanView.h"
#include "com/Bstr.h"

namespace halvo_host {

namespace {

// A borrowed pointer becomes the caller's own here: the reference is added for the client, who
// must release it. A null object is no error and comes out as null with S_OK, so clients must test
// the pointer as well as the result. Only a null `out` fails, with E_POINTER.
template <class T>
HRESULT Hand(T* object, T** out)
{
    if (!out)
        return E_POINTER;
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}

// A borrowed object handed out as `Interface` (null stays null).
template <class Interface>
HRESULT HandAs(IDispatch* object, Interface** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // QueryInterface adds the client's reference. Callers that pass a freshly made list hold it in
    // a CComPtr, which drops the maker's reference on return, so the client's is the one that
    // remains. A null object gives S_OK with `*out` null.
    return object ? object->QueryInterface(Interface::kIid, reinterpret_cast<void**>(out)) : S_OK;
}

// What the host's lists share: their items, counted from 1.
template <class Derived, class Interface>
class ListBase : public HostDispatch<Derived, Interface> {
public:
    HRESULT get_Count(LONG* count) override
    {
        // The call is recorded before any argument is checked, here and in the other methods, so a
        // call that then fails is on the record too. A late-bound call that HostDispatch::Invoke
        // refuses never gets this far and leaves no entry. A list named "Walls" writes
        // "Walls.Count()".
        this->Core().Rec(m_name, "Count");
        return Give(static_cast<LONG>(m_items.size()), count);
    }
    HRESULT Item(LONG index, IDispatch** item) override
    {
        this->Core().Rec(m_name, "Item", index);
        if (!item)
            return E_POINTER;
        *item = nullptr;
        // With three items, 1 to 3 are valid, while 0 and 4 give E_INVALIDARG. The test for less
        // than 1 must come first, because a negative index cast to size_t would turn into a huge
        // number. An empty list rejects every index.
        if (index < 1 || static_cast<size_t>(index) > m_items.size())
            return E_INVALIDARG;
        // The list keeps its own reference and the client gets another, so the item stays alive
        // for the client after it leaves the list. An entry can be null in a Collection, and then
        // null is handed out with S_OK.
        return Hand(m_items[index - 1].p, item);
    }

protected:
    ~ListBase() = default;
    // The object name written to the record. Lists made under the same name, such as the "Walls"
    // of two wall groups, can't be told apart there.
    std::string m_name;
    // Each entry holds a reference, so objects in a list outlive the core dropping its own in
    // Forget.
    std::vector<CComPtr<IDispatch>> m_items;
};

// The late-bound form of Item goes through the same method as a direct call, so it is recorded and
// checked alike. On failure the call's result is left untouched. On success the reference that
// Item added isn't released here but goes with the pointer to Store.
template <class T>
HRESULT LateItem(T& self, com::DispatchCall& call)
{
    IDispatch* item = nullptr;
    const HRESULT result = self.Item(call.Arguments().Long(0), &item);
    if (SUCCEEDED(result))
        Store(call.Result(), item);
    return result;
}

// A list fixed at creation: it takes over the items given and has no method to change them. It is
// a snapshot, so a client that holds one doesn't see later changes to the building, and asking the
// owner again makes a new list.
class Collection final : public com::ComObject<ListBase<Collection, IHalvoCollection>, HostObjectImpl> {
public:
    Collection(std::string name, std::vector<CComPtr<IDispatch>> items)
    {
        m_name = std::move(name);
        m_items = std::move(items);
    }
    static const com::DispatchTable& DispatchMembers();
};

const com::DispatchTable& Collection::DispatchMembers()
{
    // The table is built at the first call and then shared by all objects of the class, so the
    // reference returned stays valid. HostDispatch::Invoke reads the member names from it to find
    // one a test made fail, so the spelling matters. Item has id 0, the default member in
    // Automation, which lets script clients write list(1).
    static const com::DispatchTable table = com::MakeDispatchTable<Collection>({
        HALVO_GETTER(Collection, Count, 1),
        {"Item", 0, DISPATCH_METHOD, {VT_I4}, &LateItem<Collection>},
    });
    return table;
}

// A list that clients change, in contrast to Collection. It starts empty and only Add inserts,
// which refuses null and duplicates; Find relies on there being no null entries. Each successful
// change must end in Changed, or the plan view would go on showing the old contents.
class ObjectList final : public com::ComObject<ListBase<ObjectList, IHalvoObjectList>, HostObjectImpl> {
public:
    explicit ObjectList(std::string name) { m_name = std::move(name); }
    static const com::DispatchTable& DispatchMembers();

    HRESULT Add(IDispatch* object) override
    {
        Core().Rec(m_name, "Add", Serial(object));
        // The null test must stay in front, since Find calls through the pointer. An object
        // already listed is refused with E_INVALIDARG and the list stays as it was.
        if (!object || Find(object) != m_items.end())
            return E_INVALIDARG;
        m_items.emplace_back(object);
        Changed();
        return S_OK;
    }
    HRESULT Remove(IDispatch* object) override
    {
        Core().Rec(m_name, "Remove", Serial(object));
        if (!object)
            return E_INVALIDARG;
        const auto found = Find(object);
        // Removing an object that isn't listed answers S_FALSE, which SUCCEEDED counts as success,
        // and skips the redraw because nothing changed.
        if (found == m_items.end())
            return S_FALSE;
        m_items.erase(found);
        Changed();
        return S_OK;
    }
    HRESULT Clear() override
    {
        Core().Rec(m_name, "Clear");
        m_items.clear();
        Changed();
        return S_OK;
    }
    // The caller gets a copy with its own reference on each item, so it can walk the items even if
    // the list changes meanwhile.
    bool ListItems(std::vector<CComPtr<IDispatch>>& items) override
    {
        items = m_items;
        return true;
    }

private:
    // The plan view shows the lists' objects.
    void Changed()
    {
        // There may be no plan view, and then a change to the list has nothing to redraw.
        if (Core().planView)
            Core().planView->Invalidate();
    }
    // Objects are the same when their identities are.
    std::vector<CComPtr<IDispatch>>::iterator Find(IDispatch* object)
    {
        // COM promises one fixed pointer per object only for IUnknown. Two IDispatch pointers to
        // one object may differ, so comparing them directly could miss a duplicate in Add or an
        // entry in Remove. The caller must pass a non-null object.
        CComPtr<IUnknown> identity;
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            CComPtr<IUnknown> other;
            (*it)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other));
            if (other.p == identity.p)
                return it;
        }
        return m_items.end();
    }
    // Names an argument for the record: null is "Nothing", a line or polyline with serial 7 is
    // "#7", and whatever has no drawing is just "object". The text is built before Add and Remove
    // check their argument, so refused calls show what was passed.
    static std::string Serial(IDispatch* object)
    {
        DrawingSnapshot drawing;
        IHostObject* host = HostObjectOf(object);
        if (!object)
            return "Nothing";
        if (host && host->Drawing(drawing))
            return "#" + std::to_string(drawing.serial);
        return "object";
    }

};

const com::DispatchTable& ObjectList::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<ObjectList>({
        HALVO_GETTER(ObjectList, Count, 1),
        {"Item", 0, DISPATCH_METHOD, {VT_I4}, &LateItem<ObjectList>},
        {"Add", 2, DISPATCH_METHOD, {VT_DISPATCH},
         [](ObjectList& self, com::DispatchCall& call) { return self.Add(call.Arguments()[0].pdispVal); }},
        {"Remove", 3, DISPATCH_METHOD, {VT_DISPATCH},
         [](ObjectList& self, com::DispatchCall& call) { return self.Remove(call.Arguments()[0].pdispVal); }},
        {"Clear", 4, DISPATCH_METHOD, {}, &Call0<ObjectList, &ObjectList::Clear>},
    });
    return table;
}

class Project final : public com::ComObject<HostDispatch<Project, IHalvoProject>, HostObjectImpl> {
public:
    static const com::DispatchTable& DispatchMembers();
    HRESULT get_Scale(float* scale) override
    {
        Core().Rec("Project", "Scale");
        return Give(Core().scenario.scale, scale);
    }
};

const com::DispatchTable& Project::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Project>({HALVO_GETTER(Project, Scale, 1)});
    return table;
}

// Holds only its index and looks the data up in the core's scenario at each call. An object kept
// by a client therefore shows whatever building now stands at that index.
class Building final : public com::ComObject<HostDispatch<Building, IHalvoBuilding>, HostObjectImpl> {
public:
    explicit Building(size_t index) : m_index(index) {}
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Core().Rec(Name(), "ID");
        // The index counts from 0 and the id from 1, so index 0 is id 1 and appears in the record
        // as "Building 1". No data is needed, so this answers even when the building is gone.
        return Give(static_cast<LONG>(m_index + 1), id);
    }
    HRESULT get_Name(BSTR* name) override
    {
        Core().Rec(Name(), "Name");
        // A building that is no longer there has an empty name and S_OK, whereas get_Storeys fails
        // with E_FAIL for it. The client owns the string returned.
        if (!name)
            return E_POINTER;
        *name = com::BstrFromUtf8(Data() ? Data()->name : "");
        return S_OK;
    }
    HRESULT get_Storeys(IHalvoCollection** storeys) override
    {
        Core().Rec(Name(), "Storeys");
        if (!storeys)
            return E_POINTER;
        *storeys = nullptr;
        // The out pointer is already null at this point, so a client that ignores the error finds
        // no stale pointer. A test sets the StoreyAccess fault to bring about this failure with a
        // valid building.
        if (Core().faults.count(HostFault::StoreyAccess) || !Data())
            return E_FAIL;
        std::vector<CComPtr<IDispatch>> items;
        // StoreyObject lends its pointer, and the CComPtr made from it adds the list's own
        // reference. Attach below does the opposite: it takes over the one reference
        // MakeCollection answers, without adding another.
        for (const StoreyData& storey : Data()->storeys)
            items.emplace_back(Core().StoreyObject(storey.id));
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, "Storeys", std::move(items)));
        return HandAs(list.p, storeys);
    }

private:
    std::string Name() const { return "Building " + std::to_string(m_index + 1); }
    // Null when the scenario has fewer buildings than the index needs. The pointer reaches into
    // the scenario's own vector, so use it within the call and don't store it: SetScenario can
    // replace what it points to.
    const BuildingData* Data()
    {
        return m_index < Core().scenario.buildings.size() ? &Core().scenario.buildings[m_index] : nullptr;
    }
    size_t m_index;
};

const com::DispatchTable& Building::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Building>({
        HALVO_GETTER(Building, ID, 1),
        HALVO_GETTER(Building, Name, 2),
        HALVO_GETTER(Building, Storeys, 3),
    });
    return table;
}

// Like Building, it keeps only its key and asks the core for the data each time. Once the id is no
// longer in the scenario, get_ID still answers, but the members that need data return E_FAIL.
class Storey final : public com::ComObject<HostDispatch<Storey, IHalvoStorey>, HostObjectImpl> {
public:
    explicit Storey(int32_t id) : m_id(id) {}
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Core().Rec(Name(), "ID");
        return Give(static_cast<LONG>(m_id), id);
    }
    HRESULT get_Height(float* height) override
    {
        Core().Rec(Name(), "Height");
        const StoreyData* data = Core().Storey(m_id);
        return data ? Give(data->height, height) : E_FAIL;
    }
    HRESULT get_Rooms(IHalvoCollection** rooms) override
    {
        Core().Rec(Name(), "Rooms");
        const StoreyData* data = Core().Storey(m_id);
        if (!data)
            return E_FAIL;
        std::vector<int32_t> ids;
        for (const RoomData& room : data->rooms)
            ids.push_back(room.id);
        return List("Rooms", ids, rooms);
    }
    // Answers a list of lists: one "Walls" collection per group, all inside one "WallGroups"
    // collection. Groups and walls keep the order of the scenario, so a client's indexes match it,
    // shifted to count from 1.
    HRESULT get_WallGroups(IHalvoCollection** groups) override
    {
        Core().Rec(Name(), "WallGroups");
        if (!groups)
            return E_POINTER;
        *groups = nullptr;
        const StoreyData* data = Core().Storey(m_id);
        if (!data)
            return E_FAIL;
        std::vector<CComPtr<IDispatch>> items;
        for (const auto& group : data->wallGroups) {
            std::vector<CComPtr<IDispatch>> walls;
            for (const WallData& wall : group)
                walls.emplace_back(Core().Element(wall.id));
            // A new pointer for each group, because the list pushed below must be a different
            // object each time. The push adds the outer list's reference, and this one is dropped
            // at the end of the round.
            CComPtr<IDispatch> list;
            list.Attach(MakeCollection(m_core, "Walls", std::move(walls)));
            items.push_back(list);
        }
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, "WallGroups", std::move(items)));
        return HandAs(list.p, groups);
    }
    // The outlines of the holes are made anew at each call, unlike walls and rooms, which the core
    // keeps. Two calls thus give different polyline objects for the same hole, and a client's
    // change to one doesn't reach the scenario.
    HRESULT get_FloorHoles(IHalvoCollection** holes) override
    {
        Core().Rec(Name(), "FloorHoles");
        if (!holes)
            return E_POINTER;
        *holes = nullptr;
        const StoreyData* data = Core().Storey(m_id);
        if (!data)
            return E_FAIL;
        std::vector<CComPtr<IDispatch>> items;
        for (const auto& hole : data->holes) {
            CComPtr<IHalvoPolyline> polyline;
            polyline.Attach(MakePolyline(m_core, 256));
            if (!polyline)
                return E_OUTOFMEMORY;
            for (const PlanPoint& p : hole)
                polyline->AddPoint(p.x, p.y);
            polyline->put_Closed(1);
            // The list adds its own reference, and the local pointer releases the maker's when the
            // round ends.
            items.emplace_back(polyline.p);
        }
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, "FloorHoles", std::move(items)));
        return HandAs(list.p, holes);
    }
    HRESULT RoomAt(double x, double y, IDispatch** room) override
    {
        Core().Rec(Name(), "RoomAt", x, y);
        const StoreyData* data = Core().Storey(m_id);
        if (!data)
            return E_FAIL;
        const int32_t id = Core().RoomAt(*data, x, y);
        // The core answers id 0 where no room covers the point. The client then gets S_OK and a
        // null room, not an error.
        return Hand(id ? Core().Element(id) : nullptr, room);
    }
    HRESULT ElementGroupAt(double x, double y, IHalvoCollection** group) override
    {
        Core().Rec(Name(), "ElementGroupAt", x, y);
        if (!group)
            return E_POINTER;
        *group = nullptr;
        const StoreyData* data = Core().Storey(m_id);
        if (!data)
            return E_FAIL;
        const std::vector<int32_t> ids = Core().ElementsNear(*data, x, y);
        // With nothing near the point the answer is S_OK and a null group, not an empty
        // collection. This differs from get_Rooms, which gives a collection with Count 0 for a
        // storey without rooms.
        return ids.empty() ? S_OK : List("ElementGroup", ids, group);
    }

private:
    std::string Name() const { return "Storey " + std::to_string(m_id); }
    // Turns ids into the core's objects, in the order given. An id the core doesn't know adds a
    // null entry, so Count matches the number of ids and positions don't shift.
    HRESULT List(const char* name, const std::vector<int32_t>& ids, IHalvoCollection** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        std::vector<CComPtr<IDispatch>> items;
        for (int32_t id : ids)
            items.emplace_back(Core().Element(id));
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, name, std::move(items)));
        return HandAs(list.p, out);
    }
    int32_t m_id;
};

const com::DispatchTable& Storey::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Storey>({
        HALVO_GETTER(Storey, ID, 1),
        HALVO_GETTER(Storey, Height, 2),
        HALVO_GETTER(Storey, Rooms, 3),
        HALVO_GETTER(Storey, WallGroups, 4),
        HALVO_GETTER(Storey, FloorHoles, 5),
        {"RoomAt", 6, DISPATCH_METHOD, {VT_R8, VT_R8},
         [](Storey& self, com::DispatchCall& call) {
             IDispatch* room = nullptr;
             const HRESULT result = self.RoomAt(call.Arguments().Double(0), call.Arguments().Double(1), &room);
             // Null is a normal outcome here and is stored like any other object. The reference
             // RoomAt added isn't released here; it goes on with the pointer.
             if (SUCCEEDED(result))
                 Store(call.Result(), room);
             return result;
         }},
        {"ElementGroupAt", 7, DISPATCH_METHOD, {VT_R8, VT_R8},
         [](Storey& self, com::DispatchCall& call) {
             IHalvoCollection* group = nullptr;
             const HRESULT result = self.ElementGroupAt(call.Arguments().Double(0), call.Arguments().Double(1), &group);
             if (SUCCEEDED(result))
                 Store(call.Result(), group);
             return result;
         }},
    });
    return table;
}

// An element of the building: its host side answers its id.
class ElementBase : public HostObjectImpl {
public:
    // Through this a client's pointer is matched to an element of the building. Classes that
    // derive straight from HostObjectImpl, such as Storey and Outline, answer 0 and so don't count
    // as elements.
    int32_t ElementId() override { return m_elementId; }

protected:
    ~ElementBase() = default;
    int32_t m_elementId = 0;  // set by the element's constructor
};

// Made by Room for each request, with the room's id for the record and a copy of the outline's
// data. It has no element id of its own.
class Outline final : public com::ComObject<HostDispatch<Outline, IHalvoOutline>, HostObjectImpl> {
public:
    Outline(int32_t room, OutlineData data) : m_room(room), m_data(std::move(data)) {}
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_OwnOutline(VARIANT_BOOL* own) override
    {
        Core().Rec(Name(), "OwnOutline");
        return Give(Flag(m_data.own), own);
    }
    HRESULT get_Walls(IHalvoCollection** walls) override
    {
        Core().Rec(Name(), "Walls");
        if (!walls)
            return E_POINTER;
        std::vector<CComPtr<IDispatch>> items;
        // The data holds only wall ids, which are resolved at the time of the call. A client thus
        // gets the same wall objects as through the storey's wall groups, but an outline kept
        // after the building changed looks its old ids up in the new one.
        for (int32_t id : m_data.walls)
            items.emplace_back(Core().Element(id));
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, "Walls", std::move(items)));
        return HandAs(list.p, walls);
    }

private:
    std::string Name() const { return "Outline of room " + std::to_string(m_room); }
    int32_t m_room;
    OutlineData m_data;
};

const com::DispatchTable& Outline::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Outline>({
        HALVO_GETTER(Outline, OwnOutline, 1),
        HALVO_GETTER(Outline, Walls, 2),
    });
    return table;
}

// Carries a copy of its data, unlike Storey, so its id and outlines stay readable after the
// scenario is replaced. The storey is kept as an id and looked up when asked for.
class Room final : public com::ComObject<HostDispatch<Room, IHalvoRoom>, ElementBase> {
public:
    // The id belongs to ElementBase, which has no constructor taking it, so it is set in the body.
    // It is read from the member because the parameter has been moved from.
    Room(int32_t storey, RoomData data) : m_storey(storey), m_data(std::move(data)) { m_elementId = m_data.id; }
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Core().Rec(Name(), "ID");
        return Give(static_cast<LONG>(m_data.id), id);
    }
    HRESULT get_Storey(IHalvoStorey** storey) override
    {
        Core().Rec(Name(), "Storey");
        // A storey that no longer exists comes out as null with S_OK.
        return HandAs(Core().StoreyObject(m_storey), storey);
    }
    HRESULT get_Outlines(IHalvoCollection** outlines) override
    {
        Core().Rec(Name(), "Outlines");
        if (!outlines)
            return E_POINTER;
        std::vector<CComPtr<IDispatch>> items;
        for (const OutlineData& data : m_data.outlines) {
            CComPtr<IDispatch> outline;
            outline.Attach(NewHostObject<Outline>(m_core, m_data.id, data));
            items.push_back(outline);
        }
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, "Outlines", std::move(items)));
        return HandAs(list.p, outlines);
    }

private:
    std::string Name() const { return "Room " + std::to_string(m_data.id); }
    int32_t m_storey;
    RoomData m_data;
};

const com::DispatchTable& Room::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Room>({
        HALVO_GETTER(Room, ID, 1),
        HALVO_GETTER(Room, Storey, 2),
        HALVO_GETTER(Room, Outlines, 3),
    });
    return table;
}

// Writes the by-reference arguments in the order of kBaseLineParameters: the four coordinates at 0
// to 3, the flag at 4. It stops at the first argument that can't be written and returns that
// error, so earlier ones may already be set.
HRESULT BaseLineOutputs(com::DispatchCall& call, float x1, float y1, float x2, float y2, LONG flag)
{
    HRESULT result = S_OK;
    const float values[4] = {x1, y1, x2, y2};
    for (UINT i = 0; i < 4 && SUCCEEDED(result); ++i)
        result = Output(call, i, values[i]);
    return SUCCEEDED(result) ? Output(call, 4, flag) : result;
}

// Shared by walls, columns and quads. The values go into locals first, so the client's arguments
// stay untouched if GetBaseLine itself fails.
template <class T>
HRESULT LateBaseLine(T& self, com::DispatchCall& call)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    LONG flag = 0;
    const HRESULT result = self.GetBaseLine(&x1, &y1, &x2, &y2, &flag);
    return FAILED(result) ? result : BaseLineOutputs(call, x1, y1, x2, y2, flag);
}

// Types and order must agree with GetBaseLine and with the indexes in BaseLineOutputs. This is set
// up when the program or library loads, while the tables copy it at their first use, so
// DispatchMembers must not be called from another file's static initialiser.
const std::vector<VARTYPE> kBaseLineParameters{VT_BYREF | VT_R4, VT_BYREF | VT_R4, VT_BYREF | VT_R4,
                                               VT_BYREF | VT_R4, VT_BYREF | VT_I4};

// Holds a copy of the wall's data, openings included. Coordinates, heights and profile come from
// that copy, while the openings are handed out as the core's objects, found by id.
class Wall final : public com::ComObject<HostDispatch<Wall, IHalvoWall>, ElementBase> {
public:
    explicit Wall(WallData data) : m_data(std::move(data)) { m_elementId = m_data.id; }
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Core().Rec(Name(), "ID");
        return Give(static_cast<LONG>(m_data.id), id);
    }
    // The same two end points as GetPos, but as floats and with a flag that is always 0. All
    // pointers are checked before the first write, so a null among them leaves the others
    // unchanged.
    HRESULT GetBaseLine(float* x1, float* y1, float* x2, float* y2, LONG* flag) override
    {
        Core().Rec(Name(), "GetBaseLine");
        if (!x1 || !y1 || !x2 || !y2 || !flag)
            return E_POINTER;
        *x1 = m_data.start.x;
        *y1 = m_data.start.y;
        *x2 = m_data.end.x;
        *y2 = m_data.end.y;
        *flag = 0;
        return S_OK;
    }
    HRESULT get_BottomHeight(float* height) override
    {
        Core().Rec(Name(), "BottomHeight");
        return Give(m_data.bottom, height);
    }
    HRESULT get_TopHeight(float* height) override
    {
        Core().Rec(Name(), "TopHeight");
        return Give(m_data.top, height);
    }
    HRESULT get_Thickness(float* thickness) override
    {
        Core().Rec(Name(), "Thickness");
        return Give(m_data.thickness, thickness);
    }
    HRESULT get_ProfileCount(LONG* count) override
    {
        Core().Rec(Name(), "ProfileCount");
        return Give(static_cast<LONG>(m_data.profile.size()), count);
    }
    HRESULT ProfilePoint(LONG index, float* fraction, float* height) override
    {
        Core().Rec(Name(), "ProfilePoint", index);
        if (!fraction || !height)
            return E_POINTER;
        // Points count from 1: with two profile points, index 1 reads element 0, and 3 is refused.
        // A wall without a profile has count 0 and refuses every index.
        if (index < 1 || static_cast<size_t>(index) > m_data.profile.size())
            return E_INVALIDARG;
        *fraction = m_data.profile[index - 1].fraction;
        *height = m_data.profile[index - 1].height;
        return S_OK;
    }
    HRESULT get_Windows(IHalvoCollection** openings) override { return Openings("Windows", OpeningKind::Window, openings); }
    HRESULT get_Doors(IHalvoCollection** openings) override { return Openings("Doors", OpeningKind::Door, openings); }
    HRESULT get_Recesses(IHalvoCollection** openings) override { return Openings("Recesses", OpeningKind::Recess, openings); }
    HRESULT GetPos(double* x1, double* y1, double* x2, double* y2) override
    {
        Core().Rec(Name(), "GetPos");
        if (!x1 || !y1 || !x2 || !y2)
            return E_POINTER;
        *x1 = m_data.start.x;
        *y1 = m_data.start.y;
        *x2 = m_data.end.x;
        *y2 = m_data.end.y;
        return S_OK;
    }

private:
    std::string Name() const { return "Wall " + std::to_string(m_data.id); }
    // Serves windows, doors and recesses by picking one kind from the wall's mixed list. `member`
    // is used twice: as the member recorded on the wall, "Wall 5.Doors()", and as the name of the
    // collection made, "Doors.Count()". A wall with none of that kind gives an empty collection.
    HRESULT Openings(const char* member, OpeningKind kind, IHalvoCollection** out)
    {
        Core().Rec(Name(), member);
        if (!out)
            return E_POINTER;
        std::vector<CComPtr<IDispatch>> items;
        for (const OpeningData& opening : m_data.openings)
            if (opening.kind == kind)
                items.emplace_back(Core().Element(opening.id));
        CComPtr<IDispatch> list;
        list.Attach(MakeCollection(m_core, member, std::move(items)));
        return HandAs(list.p, out);
    }
    WallData m_data;
};

const com::DispatchTable& Wall::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Wall>({
        HALVO_GETTER(Wall, ID, 1),
        {"GetBaseLine", 2, DISPATCH_METHOD, kBaseLineParameters, &LateBaseLine<Wall>},
        HALVO_GETTER(Wall, BottomHeight, 3),
        HALVO_GETTER(Wall, TopHeight, 4),
        HALVO_GETTER(Wall, Thickness, 5),
        HALVO_GETTER(Wall, ProfileCount, 6),
        {"ProfilePoint", 7, DISPATCH_METHOD, {VT_I4, VT_BYREF | VT_R4, VT_BYREF | VT_R4},
         [](Wall& self, com::DispatchCall& call) {
             float fraction = 0, height = 0;
             HRESULT result = self.ProfilePoint(call.Arguments().Long(0), &fraction, &height);
             // Argument 0 is the index passed in, so the two outputs are at 1 and 2.
             if (SUCCEEDED(result))
                 result = Output(call, 1, fraction);
             return SUCCEEDED(result) ? Output(call, 2, height) : result;
         }},
        HALVO_GETTER(Wall, Windows, 8),
        HALVO_GETTER(Wall, Doors, 9),
        HALVO_GETTER(Wall, Recesses, 10),
        {"GetPos", 11, DISPATCH_METHOD, {VT_BYREF | VT_R8, VT_BYREF | VT_R8, VT_BYREF | VT_R8, VT_BYREF | VT_R8},
         [](Wall& self, com::DispatchCall& call) {
             double v[4] = {};
             HRESULT result = self.GetPos(&v[0], &v[1], &v[2], &v[3]);
             for (UINT i = 0; i < 4 && SUCCEEDED(result); ++i)
                 result = Output(call, i, v[i]);
             return result;
         }},
    });
    return table;
}

class Opening final : public com::ComObject<HostDispatch<Opening, IHalvoOpening>, ElementBase> {
public:
    // The position is worked out once, by MakeElement from the wall's line, because the opening's
    // own data only has a distance along the wall. It stays fixed for the life of the object.
    Opening(OpeningData data, PlanPoint position) : m_data(data), m_position(position) { m_elementId = data.id; }
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Core().Rec(Name(), "ID");
        return Give(static_cast<LONG>(m_data.id), id);
    }
    HRESULT GetPos(double* x, double* y) override
    {
        Core().Rec(Name(), "GetPos");
        if (!x || !y)
            return E_POINTER;
        *x = m_position.x;
        *y = m_position.y;
        return S_OK;
    }
    HRESULT GetPolygons(IDispatch** side1, IDispatch** side2, double* width, double* height) override
    {
        Core().Rec(Name(), "GetPolygons");
        if (!side1 || !side2 || !width || !height)
            return E_POINTER;
        *side1 = *side2 = nullptr;
        // Heights run from the sill up. A window 1 wide and 1.2 high with its sill at 0.9 gives
        // half 0.5, low 0.9 and high 2.1.
        const float half = m_data.width / 2, low = m_data.sill, high = m_data.sill + m_data.height;
        // Offsets along the wall from the middle; the first side is seen from the other face of
        // the wall, where they run the other way.
        const PlanPoint face[4] = {{-half, low}, {half, low}, {half, high}, {-half, high}};
        // Both sides get the same four corners with the horizontal offset mirrored for the first.
        // For a width of 1, side1 starts at 0.5 and goes to -0.5, and side2 starts at -0.5 and
        // goes to 0.5. Detach passes the maker's reference to the client, who must release both
        // polylines.
        for (int side = 0; side < 2; ++side) {
            CComPtr<IHalvoPolyline> polyline;
            polyline.Attach(MakePolyline(m_core, 256));
            if (!polyline)
                return E_OUTOFMEMORY;
            for (const PlanPoint& p : face)
                polyline->AddPoint(side == 0 ? -p.x : p.x, p.y);
            polyline->put_Closed(1);
            *(side == 0 ? side1 : side2) = polyline.Detach();
        }
        *width = m_data.width;
        *height = m_data.height;
        return S_OK;
    }
    HRESULT get_LeftSegment(IDispatch** wall) override
    {
        Core().Rec(Name(), "LeftSegment");
        // A wall id the core can't find gives null and S_OK.
        return Hand(Core().Element(m_data.leftWall), wall);
    }

private:
    std::string Name() const { return "Opening " + std::to_string(m_data.id); }
    OpeningData m_data;
    PlanPoint m_position;
};

const com::DispatchTable& Opening::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Opening>({
        HALVO_GETTER(Opening, ID, 1),
        {"GetPos", 2, DISPATCH_METHOD, {VT_BYREF | VT_R8, VT_BYREF | VT_R8},
         [](Opening& self, com::DispatchCall& call) {
             double x = 0, y = 0;
             HRESULT result = self.GetPos(&x, &y);
             if (SUCCEEDED(result))
                 result = Output(call, 0, x);
             return SUCCEEDED(result) ? Output(call, 1, y) : result;
         }},
        {"GetPolygons", 3, DISPATCH_METHOD,
         {VT_BYREF | VT_DISPATCH, VT_BYREF | VT_DISPATCH, VT_BYREF | VT_R8, VT_BYREF | VT_R8},
         [](Opening& self, com::DispatchCall& call) {
             // These own the references GetPolygons hands out and release them when the lambda
             // returns, so what the client receives needs a reference of its own.
             CComPtr<IDispatch> side1, side2;
             double width = 0, height = 0;
             HRESULT result = self.GetPolygons(&side1, &side2, &width, &height);
             if (SUCCEEDED(result))
                 result = Output(call, 0, side1.p);
             if (SUCCEEDED(result))
                 result = Output(call, 1, side2.p);
             if (SUCCEEDED(result))
                 result = Output(call, 2, width);
             return SUCCEEDED(result) ? Output(call, 3, height) : result;
         }},
        HALVO_GETTER(Opening, LeftSegment, 4),
    });
    return table;
}

// One body for two interfaces: MakeElement uses it with IHalvoBoxedElement for boxed elements and
// with IHalvoSupport for the other kinds. Each method is marked override, so both interfaces must
// declare all of them. Members of the base are reached through `this->` because the base depends
// on the template parameter.
template <class Interface>
class Column final : public com::ComObject<HostDispatch<Column<Interface>, Interface>, ElementBase> {
public:
    Column(int32_t storey, ColumnData data) : m_storey(storey), m_data(data) { this->m_elementId = data.id; }
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Rec("ID");
        return Give(static_cast<LONG>(m_data.id), id);
    }
    HRESULT get_Height(float* height) override
    {
        Rec("Height");
        const StoreyData* storey = this->Core().Storey(m_storey);
        // A column over the full storey follows the storey's current height, looked up at each
        // call, and not the height in its own data. If the storey can't be found, its own height
        // is the fallback.
        return Give(m_data.fullStorey && storey ? storey->height : m_data.height, height);
    }
    HRESULT get_Storey(IHalvoStorey** storey) override
    {
        Rec("Storey");
        return HandAs(this->Core().StoreyObject(m_storey), storey);
    }
    HRESULT get_Width(float* width) override
    {
        Rec("Width");
        return Give(m_data.width, width);
    }
    HRESULT get_FullStorey(VARIANT_BOOL* full) override
    {
        Rec("FullStorey");
        return Give(Flag(m_data.fullStorey), full);
    }
    HRESULT get_Thickness(float* thickness) override
    {
        Rec("Thickness");
        return Give(m_data.thickness, thickness);
    }
    HRESULT get_Type(LONG* type) override
    {
        Rec("Type");
        // Only a round support is 0. Each other kind answers 1, boxed elements included.
        return Give(static_cast<LONG>(m_data.kind == ColumnKind::RoundSupport ? 0 : 1), type);
    }
    HRESULT GetPos(double* x, double* y) override
    {
        Rec("GetPos");
        if (!x || !y)
            return E_POINTER;
        *x = m_data.centre.x;
        *y = m_data.centre.y;
        return S_OK;
    }
    HRESULT get_Angle(double* angle) override
    {
        Rec("Angle");
        return Give(static_cast<double>(m_data.angle), angle);
    }
    HRESULT GetBaseLine(float* x1, float* y1, float* x2, float* y2, LONG* flag) override
    {
        Rec("GetBaseLine");
        if (!x1 || !y1 || !x2 || !y2 || !flag)
            return E_POINTER;
        // The base line runs through the centre along the angle, half the width to either side;
        // the angle is in radians. With centre (3, 2), width 2 and angle 0, dx is 1 and dy is 0,
        // so the line goes from (2, 2) to (4, 2).
        const float dx = std::cos(m_data.angle) * m_data.width / 2, dy = std::sin(m_data.angle) * m_data.width / 2;
        *x1 = m_data.centre.x - dx;
        *y1 = m_data.centre.y - dy;
        *x2 = m_data.centre.x + dx;
        *y2 = m_data.centre.y + dy;
        *flag = 0;
        return S_OK;
    }

private:
    // Hides the core's Rec inside this class and adds the object's name, which depends on the
    // kind: "Boxed 12" or "Support 12".
    void Rec(const char* member)
    {
        const char* kind = m_data.kind == ColumnKind::Boxed ? "Boxed " : "Support ";
        this->Core().Rec(kind + std::to_string(m_data.id), member);
    }
    int32_t m_storey;
    ColumnData m_data;
};

template <class Interface>
const com::DispatchTable& Column<Interface>::DispatchMembers()
{
    using C = Column<Interface>;
    // Two spellings of the width, as clients of either kind of support use.
    static const com::DispatchTable table = com::MakeDispatchTable<C>({
        HALVO_GETTER(C, ID, 1),
        HALVO_GETTER(C, Height, 2),
        HALVO_GETTER(C, Storey, 3),
        HALVO_GETTER(C, Width, 4),
        HALVO_GETTER(C, FullStorey, 5),
        HALVO_GETTER(C, Thickness, 6),
        HALVO_GETTER(C, Type, 7),
        {"GetPos", 8, DISPATCH_METHOD, {VT_BYREF | VT_R8, VT_BYREF | VT_R8},
         [](C& self, com::DispatchCall& call) {
             double x = 0, y = 0;
             HRESULT result = self.GetPos(&x, &y);
             if (SUCCEEDED(result))
                 result = Output(call, 0, x);
             return SUCCEEDED(result) ? Output(call, 1, y) : result;
         }},
        HALVO_GETTER(C, Angle, 9),
        {"GetBaseLine", 10, DISPATCH_METHOD, kBaseLineParameters, &LateBaseLine<C>},
    });
    return table;
}

// A four-corner element, kept as a copy of its data. The lengths and the width are given values,
// not computed from the corners, so nothing here keeps the two in step.
class Quad final : public com::ComObject<HostDispatch<Quad, IHalvoQuadElement>, ElementBase> {
public:
    explicit Quad(QuadData data) : m_data(data) { m_elementId = data.id; }
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_ID(LONG* id) override
    {
        Core().Rec(Name(), "ID");
        return Give(static_cast<LONG>(m_data.id), id);
    }
    HRESULT get_LengthA(float* length) override
    {
        Core().Rec(Name(), "LengthA");
        return Give(m_data.lengthA, length);
    }
    HRESULT get_LengthB(float* length) override
    {
        Core().Rec(Name(), "LengthB");
        return Give(m_data.lengthB, length);
    }
    HRESULT get_Width(float* width) override
    {
        Core().Rec(Name(), "Width");
        return Give(m_data.width, width);
    }
    HRESULT GetPos(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4,
                   double* y4) override
    {
        Core().Rec(Name(), "GetPos");
        double* out[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
        // All eight pointers are checked before any is written, so a null leaves the client's
        // other variables alone.
        for (double* p : out)
            if (!p)
                return E_POINTER;
        // Corner i fills places 2i and 2i + 1 of the array: corner 2 goes to out[4] and out[5],
        // which are x3 and y3.
        for (int i = 0; i < 4; ++i) {
            *out[2 * i] = m_data.corners[i].x;
            *out[2 * i + 1] = m_data.corners[i].y;
        }
        return S_OK;
    }
    // The base line is the edge from the first corner to the second, so the order of the corners
    // in the data decides which edge clients see.
    HRESULT GetBaseLine(float* x1, float* y1, float* x2, float* y2, LONG* flag) override
    {
        Core().Rec(Name(), "GetBaseLine");
        if (!x1 || !y1 || !x2 || !y2 || !flag)
            return E_POINTER;
        *x1 = m_data.corners[0].x;
        *y1 = m_data.corners[0].y;
        *x2 = m_data.corners[1].x;
        *y2 = m_data.corners[1].y;
        *flag = 0;
        return S_OK;
    }

private:
    std::string Name() const { return "Quad " + std::to_string(m_data.id); }
    QuadData m_data;
};

const com::DispatchTable& Quad::DispatchMembers()
{
    // GetPos takes eight arguments of one type. The vector is built with round brackets on
    // purpose: with braces it would be a list of two values instead of eight equal ones.
    static const com::DispatchTable table = com::MakeDispatchTable<Quad>({
        HALVO_GETTER(Quad, ID, 1),
        HALVO_GETTER(Quad, LengthA, 2),
        HALVO_GETTER(Quad, LengthB, 3),
        HALVO_GETTER(Quad, Width, 4),
        {"GetPos", 5, DISPATCH_METHOD, std::vector<VARTYPE>(8, VT_BYREF | VT_R8),
         [](Quad& self, com::DispatchCall& call) {
             double v[8] = {};
             HRESULT result = self.GetPos(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
             for (UINT i = 0; i < 8 && SUCCEEDED(result); ++i)
                 result = Output(call, i, v[i]);
             return result;
         }},
        {"GetBaseLine", 6, DISPATCH_METHOD, kBaseLineParameters, &LateBaseLine<Quad>},
    });
    return table;
}

}  // namespace

// NewHostObject sets the core only after the constructor has run. The constructors of this file
// therefore just store their arguments, and a new one must not call Core().
IDispatch* MakeCollection(const CorePtr& core, const char* name, std::vector<CComPtr<IDispatch>> items)
{
    return NewHostObject<Collection>(core, name, std::move(items));
}

IHalvoObjectList* MakeObjectList(const CorePtr& core, const char* name) { return NewHostObject<ObjectList>(core, name); }

IDispatch* MakeBuilding(const CorePtr& core, size_t index) { return NewHostObject<Building>(core, index); }

// The id isn't checked, so an object is made even for a storey that doesn't exist, and its data
// members then return E_FAIL. MakeBuilding treats its index the same way, while MakeElement
// answers null.
IDispatch* MakeStorey(const CorePtr& core, int32_t id) { return NewHostObject<Storey>(core, id); }

IDispatch* MakeProject(const CorePtr& core) { return NewHostObject<Project>(core); }

// Searches storey by storey: walls with their openings, then rooms, columns and quads. The first
// match wins, so an id used twice always yields the earlier element. Each call makes a new object
// with a copy of the data; HostCore::Element is the way to the objects the core keeps.
IDispatch* MakeElement(const CorePtr& core, int32_t id)
{
    for (const BuildingData& building : core->scenario.buildings)
        for (const StoreyData& storey : building.storeys) {
            for (const auto& group : storey.wallGroups)
                for (const WallData& wall : group) {
                    if (wall.id == id)
                        return NewHostObject<Wall>(core, wall);
                    for (const OpeningData& opening : wall.openings)
                        if (opening.id == id) {
                            const float length = std::hypot(wall.end.x - wall.start.x, wall.end.y - wall.start.y);
                            // `at` is the distance from the wall's start, turned into a share of
                            // its length. On a wall from (0, 0) to (4, 3), the length is 5, so an
                            // opening at 2.5 has t = 0.5 and lies at (2, 1.5).
                            const float t = opening.at / length;
                            const PlanPoint at{wall.start.x + t * (wall.end.x - wall.start.x),
                                               wall.start.y + t * (wall.end.y - wall.start.y)};
                            return NewHostObject<Opening>(core, opening, at);
                        }
                }
            for (const RoomData& room : storey.rooms)
                if (room.id == id)
                    return NewHostObject<Room>(core, storey.id, room);
            for (const ColumnData& column : storey.columns)
                if (column.id == id) {
                    // The kind decides which interface the object offers, so a client that asks a
                    // support for IHalvoBoxedElement, or the reverse, is asking the wrong type.
                    // The storey's id goes along because the height and Storey are looked up
                    // through it.
                    if (column.kind == ColumnKind::Boxed)
                        return NewHostObject<Column<IHalvoBoxedElement>>(core, storey.id, column);
                    return NewHostObject<Column<IHalvoSupport>>(core, storey.id, column);
                }
            for (const QuadData& quad : storey.quads)
                if (quad.id == id)
                    return NewHostObject<Quad>(core, quad);
        }
    // An unknown id ends here with null. Callers rely on that and pass it on as a null object or a
    // null list entry.
    return nullptr;
}

}  // namespace halvo_host
