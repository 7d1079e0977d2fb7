// The state every object of the fake host shares: the building, the record, the faults, the
// chunks, the tool bar and the way to the event sinks. Objects hold it through a shared pointer,
// so that an object a client keeps outlives the application object harmlessly.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "com/CComModule.h"
#include "com/CComPtr.h"
#include "com/CComVariant.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/DispatchImpl.h"
#include "halvo_host/BuildingFile.h"
#include "halvo_host/FakeHostTest.h"
#include "halvo_host/HalvoInterfaces.h"
#include "halvo_host/Scenario.h"

namespace halvo_host {

class PlanView;
class RoomDialog;

// What the plan view draws of a 2D object, read without a recorded call.
struct DrawingSnapshot {
    std::vector<PlanPoint> points;
    bool closed = false;
    LONG colour = 0;
    float lineWidth = 0;
    bool display = true;
    int serial = 0;
};

// The fake host's own side of its objects, found by QueryInterface.
struct IHostObject : IUnknown {
    static constexpr IID kIid{0x7A4100F2, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}};
    // The element id of a building object, 0 for others.
    virtual int32_t ElementId() = 0;
    // A line or polyline: its drawing; false for other objects.
    virtual bool Drawing(DrawingSnapshot& drawing) = 0;
    // A surface style's serial, 0 for other objects.
    virtual int StyleSerial() = 0;
    // A 3D object's surface serial, 0 for other objects.
    virtual int SurfaceSerial() = 0;
    // An object list's items; false for other objects.
    virtual bool ListItems(std::vector<CComPtr<IDispatch>>& items) = 0;

protected:
    ~IHostObject() = default;
};

IHostObject* HostObjectOf(IUnknown* object);  // no reference added; null for a foreign object
// The items of one of the host's object lists (none for another object), without a recorded call.
std::vector<CComPtr<IDispatch>> ListItemsOf(IUnknown* list);

class HostCore {
public:
    HostCore();
    ~HostCore();

    // Recording.
    template <class... Values>
    void Rec(const std::string& object, const char* member, const Values&... values)
    {
        std::ostringstream call;
        call << object << "." << member << "(";
        int n = 0;
        ((call << (n++ ? ", " : "") << values), ...);
        call << ")";
        record.calls.push_back(call.str());
    }
    void Note(const std::string& text) { record.notes.push_back(text); }
    std::string RecordText() const;

    // Faults.
    bool MemberFails(const std::string& name) const;
    std::set<HostFault> faults;
    std::string failingMember;  // upper case

    // Events: raised on every connected sink; nothing without the application object.
    void Fire(DISPID id, std::span<const VARIANT> arguments);
    template <size_t N>
    void Fire(DISPID id, const CComVariant (&arguments)[N])
    {
        VARIANT plain[N];  // the same values, still owned by `arguments`
        for (size_t i = 0; i < N; ++i)
            plain[i] = arguments[i];
        Fire(id, std::span<const VARIANT>(plain, N));
    }
    com::ConnectionPoint* events = nullptr;

    // The scenario and the objects made of it.
    bool SetScenario(Scenario next, std::string& error);
    Scenario scenario;
    int32_t currentStorey = 0;  // 0: none
    const StoreyData* Storey(int32_t id) const;
    const StoreyData* StoreyOfElement(int32_t id) const;
    // The object of an element id (wall, opening, room, support, boxed or four-corner element),
    // of a storey and of a building (index from 0); null when there is none. Borrowed: the core
    // keeps them until the building changes.
    IDispatch* Element(int32_t id);
    IDispatch* StoreyObject(int32_t id);
    IDispatch* BuildingObject(size_t index);
    IDispatch* Project();
    // Elements near a plan point of a storey, in the order of the file: walls within half their
    // thickness plus the pick distance, the other elements inside their outline or that distance
    // from it.
    std::vector<int32_t> ElementsNear(const StoreyData& storey, double x, double y) const;
    int32_t RoomAt(const StoreyData& storey, double x, double y) const;
    // The middle of an element in plan.
    bool ElementMiddle(int32_t id, PlanPoint& middle) const;
    void Forget();  // drops the objects made (the building changed, or the host ends)
    // Drops everything that holds objects, as the application object goes.
    void Shutdown();
    std::weak_ptr<HostCore> self;  // what the objects made by the core hold

    // The building's chunks.
    ChunkMap chunks;
    // The save sequence into a building file (SaveStart, SaveBuilding per building, the file
    // written) and the load sequence from one (the file read, LoadBuilding per building,
    // LoadComplete); a file that cannot be read raises nothing.
    bool SaveBuildingFile(const std::string& posixPath, std::string& error);
    bool LoadBuildingFile(const std::string& posixPath, std::string& error);
    bool saving = false;
    std::set<uint32_t> storedWhileSaving;
    void NoteChunks();

    // The host's lists, made by the application object.
    CComPtr<IHalvoObjectList> drawing2D;
    CComPtr<IHalvoObjectList> tempObjects;

    // Serials of the objects clients make.
    int nextStyle = 1, nextDrawing = 1, nextSurface = 1;
    SurfaceRecord* Surface(int serial);
    bool SaveSurfacePicture(const std::string& posixPath, int size) const;

    HostRecord record;
    // The pictures of the tool bar's groups and buttons, by their ids.
    std::map<LONG, CComPtr<IUnknown>> pictures;
    LONG nextToolId = 1;
    LONG activeButton = 0;  // the tool-bar button pressed last
    LONG_PTR clientWindow = 0;
    std::string outputFolder;
    // The process of the host program the client runs under (halvo-host --run), 0 for none; once
    // it has ended the host is gone: its window goes and every call fails.
    int hostProcess = 0;
    bool gone = false;
    std::unique_ptr<PlanView> planView;
    std::vector<RoomDialog*> openDialogs;  // innermost last
    // Runs a room dialog on a room; its result, -1 when it cannot open.
    INT_PTR OpenRoomDialog(LONG dialogId, int32_t roomId);
    PlanView& View();

private:
    std::map<int32_t, CComPtr<IDispatch>> m_elements;
    std::map<int32_t, CComPtr<IDispatch>> m_storeys;
    std::map<size_t, CComPtr<IDispatch>> m_buildings;
    CComPtr<IDispatch> m_project;
};

using CorePtr = std::shared_ptr<HostCore>;

// What a call to a host whose program has ended answers (RPC_E_DISCONNECTED).
constexpr HRESULT kHostGone = static_cast<HRESULT>(0x80010108);

// The base of every object of the host: its dispatch members from a table, a member that a test
// made fail, and the core.
template <class Derived, class Interface>
class HostDispatch : public com::DispatchImpl<Derived, Interface> {
public:
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override
    {
        const std::string* name = Derived::DispatchMembers().NameOf(id);
        if (m_core->gone) {
            VARIANT ignored;
            VariantInit(&ignored);
            com::DispatchCall call({}, ignored, exception);
            return call.Raise("The host program has ended.", kHostGone, "Halvo");
        }
        if (name && m_core->MemberFails(*name)) {
            VARIANT ignored;
            VariantInit(&ignored);
            com::DispatchCall call({}, ignored, exception);
            return call.Raise("The host refuses " + *name + ".", E_FAIL, "Halvo");
        }
        return com::DispatchImpl<Derived, Interface>::Invoke(id, iid, locale, flags, params, result, exception,
                                                            argumentError);
    }
    HostCore& Core() { return *m_core; }
    void SetCore(CorePtr core) { m_core = std::move(core); }

protected:
    ~HostDispatch() = default;
    CorePtr m_core;
};

// The server module that the host's objects keep loaded while they live; null in a program that
// carries the host itself.
CComModule* ServerModule();
void SetServerModule(CComModule* module);

// A new object of the host with one reference.
template <class T, class... Arguments>
T* NewHostObject(const CorePtr& core, Arguments&&... arguments)
{
    T* object = com::NewObject<T>(std::forward<Arguments>(arguments)...);
    if (!object)
        return nullptr;
    object->SetCore(core);
    if (CComModule* module = ServerModule())
        object->HoldModule(*module);
    return object;
}

// The fake host's side of an object, for objects that have nothing to say.
class HostObjectImpl : public IHostObject {
public:
    int32_t ElementId() override { return 0; }
    bool Drawing(DrawingSnapshot&) override { return false; }
    int StyleSerial() override { return 0; }
    int SurfaceSerial() override { return 0; }
    bool ListItems(std::vector<CComPtr<IDispatch>>&) override { return false; }

protected:
    ~HostObjectImpl() = default;
};

// Makers of the objects (each answers one reference).
IDispatch* MakeCollection(const CorePtr& core, const char* name, std::vector<CComPtr<IDispatch>> items);
IHalvoObjectList* MakeObjectList(const CorePtr& core, const char* name);
IDispatch* MakeBuilding(const CorePtr& core, size_t index);
IDispatch* MakeStorey(const CorePtr& core, int32_t id);
IDispatch* MakeElement(const CorePtr& core, int32_t id);  // null for an unknown id
IDispatch* MakeProject(const CorePtr& core);
IHalvoPolyline* MakePolyline(const CorePtr& core, LONG code);
IHalvoLine* MakeLine(const CorePtr& core, LONG code);
IHalvoSurfaceStyle* MakeSurfaceStyle(const CorePtr& core);
IHalvoSurface3D* MakeSurface3D(const CorePtr& core, LONG kind, double angle);
IHalvoView2D* MakeView2D(const CorePtr& core);
IDispatch* MakeObject3D(const CorePtr& core, int surface);  // the 3D object of a surface made

// Text of a BSTR for records.
std::string Quoted(BSTR text);

}  // namespace halvo_host
