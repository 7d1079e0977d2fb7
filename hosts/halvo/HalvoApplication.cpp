/*
 * Serves as the application object that a client drives through COM, and as the handle by which a
 * test prepares and inspects the host. FinalConstruct builds the shared core and loads a scenario
 * if one is named; Connect then starts the steps of that scenario. Client calls are recorded in
 * the core before their arguments are checked, and they change state kept there, such as chunks,
 * tool groups and progress. Late-bound calls come in through the table at the end and run the same
 * methods as early-bound ones. The test members pass straight to the core or its plan view.
 */
#include "HalvoApplication.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DispatchMembers.h"
#include "HvLayers/HvLayers.h"
#include "HvMacroUtil/IHalvoPicture.h"
#include "PlanView.h"
#include "RoomDialog.h"
#include "com/Bstr.h"
#include "mfc/CFileDialog.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"

namespace halvo_host {

namespace {

// Where a program that creates the host names its scenario, when the variable is not set.
constexpr char kSettingsKey[] = "Software\\HalvoFake";

// Gives an empty string both for an empty name and for one that cannot be converted, so the
// callers need one test to answer E_INVALIDARG.
std::string PosixOf(BSTR file)
{
    std::string posix;
    const std::string text = com::Utf8FromBstr(file);
    if (text.empty() || !win::ToPosixPath(text, posix))
        return {};
    return posix;
}

std::string RegistryScenario()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // One byte less than the buffer is offered, because a registry string need not end in a null.
    // Up to 1023 bytes fit and the zeroed last byte ends the text; a longer value makes the query
    // fail and counts as no scenario.
    char text[1024] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, "Scenario", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // Only a plain string is accepted. A missing value or one of another type gives an empty
    // string, which lets the host start without a scenario.
    return result == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
}

}  // namespace

HalvoApplication::HalvoApplication()
{
    AddConnectionPoint(m_events);
}

// Objects handed to clients are created with the core's shared pointer and can outlive the
// application object. The core is therefore shut down explicitly here. The pointer is null if
// FinalConstruct never ran.
HalvoApplication::~HalvoApplication()
{
    if (m_core)
        m_core->Shutdown();
}

HRESULT HalvoApplication::FinalConstruct()
{
    m_core = std::make_shared<HostCore>();
    m_core->self = m_core;
    // A plain pointer into this object, so events can be raised only as long as the application
    // object lives.
    m_core->events = &m_events;
    // Attach takes over the reference the factory returns without adding another, so nothing has
    // to be released here. The lists and the view are made with the core's pointer, which is why
    // the core is set up first.
    m_core->drawing2D.Attach(MakeObjectList(m_core, "Drawing2D"));
    m_core->tempObjects.Attach(MakeObjectList(m_core, "TempObjects"));
    m_view.Attach(MakeView2D(m_core));
    if (!m_core->drawing2D || !m_core->tempObjects || !m_view)
        return E_OUTOFMEMORY;
    // The overload with an error code does not throw. If the current folder cannot be found, the
    // path is empty, and the variable below can still supply one.
    std::error_code error;
    m_core->outputFolder = std::filesystem::current_path(error).string();
    // A variable that is set but empty counts as not set, here and for the two variables below.
    if (const char* out = std::getenv("HALVO_FAKEHOST_OUT"); out && *out)
        m_core->outputFolder = out;
    // Under halvo-host --run the client is the host program's child: the host lives as long as
    // that process does.
    if (const char* process = std::getenv("HALVO_FAKEHOST_PROCESS"); process && *process)
        m_core->hostProcess = std::atoi(process);
    std::string scenario;
    // The environment wins over the registry, which is consulted only when the variable is missing
    // or empty.
    if (const char* named = std::getenv("HALVO_FAKEHOST_SCENARIO"); named && *named)
        scenario = named;
    else
        scenario = RegistryScenario();
    if (!scenario.empty()) {
        std::string posix, reason;
        if (!win::ToPosixPath(scenario, posix) || !LoadScenarioFile(posix, reason)) {
            // A program that asked for a scenario would otherwise run on an empty building.
            m_core->Note("the scenario " + scenario + " was not loaded: " + reason);
            fprintf(stderr, "halvo host: %s\n", reason.c_str());
            return E_FAIL;
        }
        // The steps wait for the first Connect, since no client is there yet to react to them.
        m_startStepsOnConnect = true;
    }
    return S_OK;
}

// Application members.

HRESULT HalvoApplication::Connect(LONG_PTR window, BSTR text, VARIANT_BOOL* connected)
{
    Core().Rec("Application", "Connect", window, Quoted(text));
    if (!connected)
        return E_POINTER;
    *connected = VARIANT_FALSE;
    // The simulated refusal is not an error result: the call succeeds and answers false, so a
    // client has to look at the answer as well as the HRESULT.
    if (Core().faults.count(HostFault::Connect))
        return S_OK;
    Core().clientWindow = window;
    Core().record.connected = true;
    *connected = VARIANT_TRUE;
    Core().View().WatchHostProcess();
    if (m_startStepsOnConnect) {
        // Cleared before the steps start, so a client that disconnects and connects again does not
        // run the scenario a second time.
        m_startStepsOnConnect = false;
        Core().View().StartSteps();
    }
    return S_OK;
}

HRESULT HalvoApplication::Disconnect()
{
    // Forgets the client's window and the connected mark only. Tool groups, chunks and status text
    // stay as they were, so a client has to remove its own tool groups.
    Core().Rec("Application", "Disconnect");
    Core().record.connected = false;
    Core().clientWindow = 0;
    return S_OK;
}

HRESULT HalvoApplication::MainWindow(LONG_PTR* window)
{
    Core().Rec("Application", "MainWindow");
    return Give(reinterpret_cast<LONG_PTR>(Core().View().Window()), window);
}

HRESULT HalvoApplication::get_SuiteDirectory(BSTR* directory)
{
    Core().Rec("Application", "SuiteDirectory");
    if (!directory)
        return E_POINTER;
    // By default the folder of the program the host runs in, where its libraries lie.
    std::string folder = Core().scenario.directory;
    // Without a folder in the scenario, the Linux link /proc/self/exe leads to the running
    // program, and its parent folder is used. If the link cannot be read, the current folder takes
    // its place. Either way the client receives the path in Windows form.
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
        if (error)
            folder = std::filesystem::current_path(error).string();
    }
    *directory = com::BstrFromUtf8(win::ToWindowsPath(folder));
    return S_OK;
}

HRESULT HalvoApplication::get_CurrentProject(IHalvoProject** project)
{
    Core().Rec("Application", "CurrentProject");
    if (!project)
        return E_POINTER;
    // QueryInterface adds the reference that the caller must release; the core keeps its own
    // project object.
    return Core().Project()->QueryInterface(IHalvoProject::kIid, reinterpret_cast<void**>(project));
}

HRESULT HalvoApplication::get_CurrentBuilding(IHalvoBuilding** building)
{
    Core().Rec("Application", "CurrentBuilding");
    if (!building)
        return E_POINTER;
    *building = nullptr;
    // The current building is the one that contains the current storey. If no building has that
    // storey, the index stays 0 and the first building is taken, so clients get an object as long
    // as BuildingObject finds one.
    size_t index = 0;
    for (size_t i = 0; i < Core().scenario.buildings.size(); ++i)
        for (const StoreyData& storey : Core().scenario.buildings[i].storeys)
            if (storey.id == Core().currentStorey)
                index = i;
    IDispatch* object = Core().BuildingObject(index);
    return object ? object->QueryInterface(IHalvoBuilding::kIid, reinterpret_cast<void**>(building)) : E_FAIL;
}

HRESULT HalvoApplication::get_Buildings(IHalvoCollection** buildings)
{
    Core().Rec("Application", "Buildings");
    if (!buildings)
        return E_POINTER;
    std::vector<CComPtr<IDispatch>> items;
    // BuildingObject returns a pointer the core still owns, so the CComPtr built from it adds a
    // reference. MakeCollection returns a new object, which is why its result goes through Attach
    // instead.
    for (size_t i = 0; i < Core().scenario.buildings.size(); ++i)
        items.emplace_back(Core().BuildingObject(i));
    CComPtr<IDispatch> list;
    list.Attach(MakeCollection(m_core, "Buildings", std::move(items)));
    return list ? list->QueryInterface(IHalvoCollection::kIid, reinterpret_cast<void**>(buildings)) : E_OUTOFMEMORY;
}

HRESULT HalvoApplication::get_CurrentStorey(IHalvoStorey** storey)
{
    Core().Rec("Application", "CurrentStorey");
    if (!storey)
        return E_POINTER;
    *storey = nullptr;
    if (Core().faults.count(HostFault::StoreyAccess))
        return E_FAIL;
    IDispatch* object = Core().StoreyObject(Core().currentStorey);
    // Having no current storey is a normal state: the call succeeds with a null pointer. A client
    // must test the pointer, because only the simulated fault or a failing QueryInterface gives an
    // error.
    return object ? object->QueryInterface(IHalvoStorey::kIid, reinterpret_cast<void**>(storey)) : S_OK;
}

HRESULT HalvoApplication::get_View2D(IHalvoView2D** view)
{
    Core().Rec("Application", "View2D");
    if (!view)
        return E_POINTER;
    return m_view.CopyTo(view);
}

HRESULT HalvoApplication::get_Drawing2D(IHalvoObjectList** list)
{
    Core().Rec("Application", "Drawing2D");
    if (!list)
        return E_POINTER;
    return Core().drawing2D.CopyTo(list);
}

// The new object's pointer goes to the caller without a further AddRef, so the caller owns it. The
// same holds for the three methods below that make polylines, lines and surfaces.
HRESULT HalvoApplication::NewSurfaceStyle(IHalvoSurfaceStyle** style)
{
    Core().Rec("Application", "NewSurfaceStyle");
    if (!style)
        return E_POINTER;
    *style = MakeSurfaceStyle(m_core);
    return *style ? S_OK : E_OUTOFMEMORY;
}

HRESULT HalvoApplication::NewPolyline(LONG code, IHalvoPolyline** polyline)
{
    Core().Rec("Application", "NewPolyline", code);
    if (!polyline)
        return E_POINTER;
    *polyline = MakePolyline(m_core, code);
    return *polyline ? S_OK : E_OUTOFMEMORY;
}

HRESULT HalvoApplication::NewLine(LONG code, IHalvoLine** line)
{
    Core().Rec("Application", "NewLine", code);
    if (!line)
        return E_POINTER;
    *line = MakeLine(m_core, code);
    return *line ? S_OK : E_OUTOFMEMORY;
}

HRESULT HalvoApplication::NewSurface3D(LONG kind, double smoothingAngle, IHalvoSurface3D** surface)
{
    Core().Rec("Application", "NewSurface3D", kind, smoothingAngle);
    if (!surface)
        return E_POINTER;
    *surface = MakeSurface3D(m_core, kind, smoothingAngle);
    return *surface ? S_OK : E_OUTOFMEMORY;
}

HRESULT HalvoApplication::ExtractChunk(LONG id, BSTR file, VARIANT_BOOL* found)
{
    Core().Rec("Application", "ExtractChunk", id, Quoted(file));
    if (!found)
        return E_POINTER;
    *found = VARIANT_FALSE;
    // The checks run in a fixed order: an unusable file name is reported even when the extraction
    // fault is on, and the fault comes before the search for the chunk.
    const std::string path = PosixOf(file);
    if (path.empty())
        return E_INVALIDARG;
    if (Core().faults.count(HostFault::ChunkExtraction))
        return E_FAIL;
    const uint32_t key = static_cast<uint32_t>(id);
    const auto chunk = Core().chunks.find(key);
    // A missing chunk is answered with success and false, and no file is written. The chunk of the
    // building itself is hidden in the same way, so clients cannot read it here.
    if (chunk == Core().chunks.end() || key == kBuildingChunk)
        return S_OK;
    // The client is told true only after the whole file has been written, so it can open the file
    // as soon as the call returns.
    if (!win::WriteFileAtomically(path, chunk->second))
        return E_FAIL;  // the file could not be written
    *found = VARIANT_TRUE;
    return S_OK;
}

HRESULT HalvoApplication::StoreChunk(LONG id, BSTR file)
{
    Core().Rec("Application", "StoreChunk", id, Quoted(file));
    const std::string path = PosixOf(file);
    // Clients may not replace the building's own chunk. Unlike ExtractChunk, which treats that id
    // as not found, storing under it is an error.
    if (path.empty() || static_cast<uint32_t>(id) == kBuildingChunk)
        return E_INVALIDARG;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return E_INVALIDARG;  // no such file
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return E_FAIL;
    // An existing chunk of the same id is replaced. The bytes were read completely beforehand, so
    // a read error leaves the old content in place.
    Core().chunks[static_cast<uint32_t>(id)] = std::move(bytes);
    Core().NoteChunks();
    // While a building is being saved, the ids that clients store are collected as well, which
    // separates chunks written during this save from older ones.
    if (Core().saving)
        Core().storedWhileSaving.insert(static_cast<uint32_t>(id));
    return S_OK;
}

HRESULT HalvoApplication::put_StatusText(BSTR text)
{
    Core().Rec("Application", "StatusText=", Quoted(text));
    Core().record.statusText = com::Utf8FromBstr(text);
    Core().View().Invalidate();
    return S_OK;
}

HRESULT HalvoApplication::ProgressStart(BSTR text)
{
    Core().Rec("Application", "ProgressStart", Quoted(text));
    Core().record.progressText = com::Utf8FromBstr(text);
    // A running progress display has a position from 0 to 100; ProgressEnd sets it to -1, so 0
    // means just started and not absent.
    Core().record.progress = 0;
    return S_OK;
}

HRESULT HalvoApplication::ProgressPosition(LONG percent)
{
    Core().Rec("Application", "ProgressPosition", percent);
    // Values outside 0 to 100 are refused and the last position stays, so -1 cannot come from a
    // client.
    if (percent < 0 || percent > 100)
        return E_INVALIDARG;
    Core().record.progress = percent;
    return S_OK;
}

HRESULT HalvoApplication::ProgressEnd()
{
    Core().Rec("Application", "ProgressEnd");
    Core().record.progress = -1;
    Core().record.progressText.clear();
    return S_OK;
}

HRESULT HalvoApplication::Redraw()
{
    Core().Rec("Application", "Redraw");
    ++Core().record.redraws;
    Core().View().Invalidate();
    return S_OK;
}

HRESULT HalvoApplication::RefreshElement(IDispatch* element, LONG code)
{
    IHostObject* host = HostObjectOf(element);
    // Nothing is redrawn here. The element is identified for the record, and an object that is not
    // a building element gives id 0 and E_INVALIDARG.
    const int32_t id = host ? host->ElementId() : 0;
    Core().Rec("Application", "RefreshElement", id ? std::to_string(id) : std::string("Nothing"), code);
    return id ? S_OK : E_INVALIDARG;
}

HRESULT HalvoApplication::ResetInputState(LONG state)
{
    Core().Rec("Application", "ResetInputState", state);
    // Whatever state the client passes, the active button is cleared; the value itself is only
    // recorded.
    Core().activeButton = 0;
    return S_OK;
}

HRESULT HalvoApplication::get_UpdateFlags(LONG* flags)
{
    Core().Rec("Application", "UpdateFlags");
    return Give(Core().record.updateFlags, flags);
}

HRESULT HalvoApplication::put_UpdateFlags(LONG flags)
{
    Core().Rec("Application", "UpdateFlags=", flags);
    Core().record.updateFlags = flags;
    return S_OK;
}

// Finds a group by its id or by its handle, two different numbers for the same group. The pointer
// goes into the list of groups, so it must not be used after a group has been added or removed.
ToolGroupRecord* HalvoApplication::Group(LONG id, bool byHandle)
{
    for (ToolGroupRecord& group : Core().record.toolGroups)
        if ((byHandle ? group.handle : group.id) == id)
            return &group;
    return nullptr;
}

HRESULT HalvoApplication::NewToolGroup(LONG style, LONG* group)
{
    Core().Rec("Application", "NewToolGroup", style);
    if (!group)
        return E_POINTER;
    ToolGroupRecord record;
    // Groups, their handles and their buttons take numbers from one counter, so none of them share
    // a number. The picture map depends on this, as it holds the pictures of groups and buttons
    // under their ids.
    record.id = Core().nextToolId++;
    record.style = style;
    Core().record.toolGroups.push_back(record);
    *group = record.id;
    Core().View().Invalidate();
    return S_OK;
}

// Only the host's own pictures go on its tool bar.
static HRESULT PictureSize(IUnknown* picture, int& width, int& height)
{
    // The caller's picture must answer to the host's own interface; the smart pointer releases the
    // reference when the function returns. The output sizes are written only after the size and a
    // bitmap have been obtained.
    CComPtr<IHalvoPicture> ours;
    if (!picture || FAILED(picture->QueryInterface(IHalvoPicture::kIid, reinterpret_cast<void**>(&ours))) || !ours)
        return E_INVALIDARG;
    LONG w = 0, h = 0;
    if (FAILED(ours->GetSize(&w, &h)) || !ours->GetBitmap())
        return E_INVALIDARG;
    width = w;
    height = h;
    return S_OK;
}

HRESULT HalvoApplication::SetGroupPicture(LONG group, IUnknown* picture, BSTR text, LONG* handle)
{
    Core().Rec("Application", "SetGroupPicture", group, picture ? "picture" : "Nothing", Quoted(text));
    if (!handle)
        return E_POINTER;
    *handle = 0;
    ToolGroupRecord* record = Group(group, false);
    int width = 0, height = 0;
    if (!record)
        return E_INVALIDARG;
    // The size is not needed for a group; the call is made to refuse foreign or empty pictures
    // before the group is changed.
    if (const HRESULT result = PictureSize(picture, width, height); FAILED(result))
        return result;
    Core().pictures[group] = picture;
    record->text = com::Utf8FromBstr(text);
    // The handle is given once, with the first picture. Setting another picture later returns the
    // same handle, so buttons can go on being added with it.
    if (!record->handle)
        record->handle = Core().nextToolId++;
    *handle = record->handle;
    Core().View().Invalidate();
    return S_OK;
}

HRESULT HalvoApplication::AddToolButton(LONG handle, IUnknown* picture, LONG style, BSTR text, LONG* button)
{
    Core().Rec("Application", "AddToolButton", handle, picture ? "picture" : "Nothing", style, Quoted(text));
    if (!button)
        return E_POINTER;
    *button = 0;
    // Takes the handle from SetGroupPicture, not the group's id, so a group needs its picture
    // before it can get buttons. Zero is ruled out first, since groups without a picture still
    // have handle 0 and would match it.
    ToolGroupRecord* group = handle ? Group(handle, true) : nullptr;
    ToolButtonRecord record;
    if (!group)
        return E_INVALIDARG;
    if (const HRESULT result = PictureSize(picture, record.width, record.height); FAILED(result))
        return result;
    record.id = Core().nextToolId++;
    record.style = style;
    record.text = com::Utf8FromBstr(text);
    group->buttons.push_back(record);
    // Kept under the button's id so that RemoveToolGroup can drop it along with the group.
    Core().pictures[record.id] = picture;
    *button = record.id;
    Core().View().Invalidate();
    return S_OK;
}

HRESULT HalvoApplication::SetGroupState(LONG group, LONG selectedIndex, VARIANT_BOOL pressed, VARIANT_BOOL visible,
                                        VARIANT_BOOL enabled)
{
    Core().Rec("Application", "SetGroupState", group, selectedIndex, pressed != 0, visible != 0, enabled != 0);
    ToolGroupRecord* record = Group(group, false);
    // Index 0 is accepted even for a group without buttons, so its state can be set at once. With
    // three buttons, 0 to 2 pass and 3 is refused. The size is compared only for a positive index,
    // where the cast cannot go wrong.
    if (!record || selectedIndex < 0 || (selectedIndex > 0 && static_cast<size_t>(selectedIndex) >= record->buttons.size()))
        return E_INVALIDARG;
    record->selectedIndex = selectedIndex;
    record->pressed = pressed != 0;
    record->visible = visible != 0;
    record->enabled = enabled != 0;
    Core().View().Invalidate();
    return S_OK;
}

HRESULT HalvoApplication::RemoveToolGroup(LONG group)
{
    Core().Rec("Application", "RemoveToolGroup", group);
    auto& groups = Core().record.toolGroups;
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->id == group) {
            // The pictures go first, because the button ids are read from the group that is about
            // to be erased. Erasing ends the validity of the iterator, so the method returns
            // without continuing the loop.
            Core().pictures.erase(it->id);
            for (const ToolButtonRecord& button : it->buttons)
                Core().pictures.erase(button.id);
            groups.erase(it);
            Core().View().Invalidate();
            return S_OK;
        }
    return E_INVALIDARG;
}

HRESULT HalvoApplication::AddDialogPage(LONG token, LONG_PTR window)
{
    Core().Rec("Application", "AddDialogPage", token, window);
    // The token identifies the open room dialog that the page is meant for. The page enters the
    // record only after the dialog has taken it, so the record lists accepted pages.
    for (RoomDialog* dialog : Core().openDialogs)
        if (dialog->Token() == token) {
            if (!dialog->AddPage(reinterpret_cast<HWND>(window)))
                return E_INVALIDARG;
            Core().record.dialogPages.emplace_back(token, window);
            return S_OK;
        }
    return E_INVALIDARG;  // no dialog of that token is open
}

// Lets the user choose a DXF file and turns its line data into a list of polylines. The directory
// serves both ways: it is the starting folder on entry and the chosen path on return. Cancelling
// is a success with a null list and an unchanged directory, so clients must test the list.
HRESULT HalvoApplication::ImportDrawing(BSTR* directory, double* unit, double* originX, double* originY,
                                        LONG* polylines, IHalvoObjectList** objects)
{
    Core().Rec("Application", "ImportDrawing", directory ? Quoted(*directory) : std::string("Nothing"));
    if (!directory || !unit || !originX || !originY || !polylines || !objects)
        return E_POINTER;
    *objects = nullptr;
    *unit = 1;
    *originX = *originY = 0;
    *polylines = 0;
    const std::string start = com::Utf8FromBstr(*directory);
    // The host's window owns the dialog, as it owns the host's other dialogs: the dialog stands
    // where the window is, or, hidden behind the editor, where the editor took its place.
    CFileDialog dialog(TRUE, "dxf", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Dessins DXF (*.dxf)|*.dxf|Tous les fichiers (*.*)|*.*||", CWnd::FromHandle(Core().View().Window()));
    // The dialog gets a pointer into start, so that string must live until DoModal has returned.
    // Null leaves the choice of folder to the dialog.
    dialog.m_ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    if (dialog.DoModal() != IDOK)
        return S_OK;  // cancelled: Nothing
    const std::string path(static_cast<const char*>(dialog.GetPathName()));
    // The caller's string is replaced, so the old one is freed first. This happens before the file
    // is read, and so a caller that gets E_FAIL already finds the path of the failing file here.
    SysFreeString(*directory);
    *directory = com::BstrFromUtf8(path);
    // The import library keeps its data between calls, so it is reset before a new file is read.
    ImportReset();
    HvLayersImportInfo info{};
    if (!ImportReReadAFile(path.c_str(), 0) || !ImportGetInfo(&info)) {
        Core().Note("the drawing " + path + " does not read");
        return E_FAIL;
    }
    // The counts come from the file's data as signed numbers. A negative one becomes 0 instead of
    // turning into an enormous size when cast.
    std::vector<float> points(static_cast<size_t>(std::max(info.lPunktWerte, 0)));
    std::vector<int32_t> indices(static_cast<size_t>(std::max(info.lIndexWerte, 0)));
    if (!ImportGetLines(points.data(), indices.data(), nullptr))
        return E_FAIL;
    // Held by a smart pointer until the end, so an early return releases the list with its
    // polylines. Detach finally passes the reference to the caller without releasing it.
    CComPtr<IHalvoObjectList> list;
    list.Attach(MakeObjectList(m_core, "Import"));
    if (!list)
        return E_OUTOFMEMORY;
    // Indices come in pairs, the first and last position of one polyline in the points array. The
    // test on i + 1 leaves out a single index at the end.
    for (size_t i = 0; i + 1 < indices.size(); i += 2) {
        const int32_t first = indices[i], last = indices[i + 1];
        // last names the x value of the final point, so last + 1 must exist as its y. With 10
        // values, last may be 8 but not 9. A bad pair is skipped and the rest of the drawing is
        // still taken.
        if (first < 0 || last < first || static_cast<size_t>(last) + 1 >= points.size())
            continue;  // a pair outside the points: nothing to take
        CComPtr<IHalvoPolyline> polyline;
        polyline.Attach(MakePolyline(m_core, 256));
        if (!polyline)
            return E_OUTOFMEMORY;
        // Each step takes an x and its y. With first 4 and last 8, the values at 4 and 5, 6 and 7,
        // and 8 and 9 give three points.
        for (int32_t k = first; k <= last; k += 2)
            polyline->AddPoint(points[k], points[k + 1]);
        list->Add(polyline);
        ++*polylines;
    }
    *originX = info.fMinX;
    *originY = info.fMinY;
    *objects = list.Detach();
    return S_OK;
}

// The test side.

bool HalvoApplication::LoadScenario(const std::string& text, std::string& error)
{
    // Parsed into a local scenario, so text that does not parse leaves the current one in force.
    Scenario scenario;
    if (!ParseScenarioText(text, scenario, error))
        return false;
    return Core().SetScenario(std::move(scenario), error);
}

bool HalvoApplication::LoadScenarioFile(const std::string& posixPath, std::string& error)
{
    Scenario scenario;
    // The qualification is needed: without it the name would find this member function, which
    // takes other arguments, and not the free function that reads the file.
    if (!halvo_host::LoadScenarioFile(posixPath, scenario, error))
        return false;
    return Core().SetScenario(std::move(scenario), error);
}

void HalvoApplication::SetOutputFolder(const std::string& posixFolder) { Core().outputFolder = posixFolder; }

void HalvoApplication::Raise(DISPID id, std::span<const VARIANT> arguments) { Core().Fire(id, arguments); }

bool HalvoApplication::SaveBuilding(const std::string& posixPath, std::string& error)
{
    return Core().SaveBuildingFile(posixPath, error);
}

bool HalvoApplication::LoadBuilding(const std::string& posixPath, std::string& error)
{
    return Core().LoadBuildingFile(posixPath, error);
}

void HalvoApplication::SetFault(HostFault fault, bool on)
{
    if (on)
        Core().faults.insert(fault);
    else
        Core().faults.erase(fault);
}

void HalvoApplication::FailMember(const std::string& name)
{
    // Kept in upper case, so "Redraw" becomes "REDRAW" however the test spells it. The cast to
    // unsigned char is needed because toupper is undefined for negative values other than EOF.
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Core().failingMember = upper;
}

// Returns the live record and not a copy, so later client calls change what a test sees through
// it.
const HostRecord& HalvoApplication::Record() { return Core().record; }

std::string HalvoApplication::RecordText() { return Core().RecordText(); }

bool HalvoApplication::SaveSurfacePicture(const std::string& posixPath, int size)
{
    return Core().SaveSurfacePicture(posixPath, size);
}

HWND HalvoApplication::PlanView() { return Core().View().Window(); }

POINT HalvoApplication::PlanToClient(double x, double y) { return Core().View().ToClient(x, y); }

bool HalvoApplication::StartSteps() { return Core().View().StartSteps(); }

INT_PTR HalvoApplication::OpenRoomDialog(LONG dialogId, int32_t roomId) { return Core().OpenRoomDialog(dialogId, roomId); }

namespace {

// Adapts a method that returns an object and takes no other arguments to a late-bound call. The
// result is stored only on success; on failure the caller's result is left alone.
template <class V>
HRESULT LateGet(HalvoApplication& self, com::DispatchCall& call, HRESULT (HalvoApplication::*method)(V**))
{
    V* object = nullptr;
    const HRESULT result = (self.*method)(&object);
    if (SUCCEEDED(result))
        Store(call.Result(), object);
    return result;
}

}  // namespace

// Dispatch ids run from 1 to 31. Clients may have them compiled in, so an id must not be moved to
// another member, and a new member needs one that is free.
const com::DispatchTable& HalvoApplication::DispatchMembers()
{
    using A = HalvoApplication;
    using Call = com::DispatchCall;
    static const com::DispatchTable table = com::MakeDispatchTable<A>({
        {"Connect", 1, DISPATCH_METHOD, {VT_I8, VT_BSTR},
         [](A& self, Call& call) {
             VARIANT_BOOL connected = VARIANT_FALSE;
             const HRESULT result =
                 self.Connect(static_cast<LONG_PTR>(call.Arguments()[0].llVal), call.Arguments()[1].bstrVal, &connected);
             // A refused connection is a success here too, so the script receives false as its
             // result instead of an error.
             if (SUCCEEDED(result))
                 Store(call.Result(), connected);
             return result;
         }},
        {"Disconnect", 2, DISPATCH_METHOD, {}, &Call0<A, &A::Disconnect>},
        {"MainWindow", 3, DISPATCH_METHOD, {VT_BYREF | VT_I8},
         [](A& self, Call& call) {
             LONG_PTR window = 0;
             const HRESULT result = self.MainWindow(&window);
             if (FAILED(result))
                 return result;
             // The window handle returns through the argument as a 64-bit integer, which has room
             // for a handle of either pointer size.
             VARIANT value;
             VariantInit(&value);
             value.vt = VT_I8;
             value.llVal = window;
             return call.Arguments().SetOutput(0, value);
         }},
        HALVO_GETTER(A, SuiteDirectory, 4),
        HALVO_GETTER(A, CurrentProject, 5),
        HALVO_GETTER(A, CurrentBuilding, 6),
        HALVO_GETTER(A, Buildings, 7),
        HALVO_GETTER(A, CurrentStorey, 8),
        HALVO_GETTER(A, View2D, 9),
        HALVO_GETTER(A, Drawing2D, 10),
        {"NewSurfaceStyle", 11, DISPATCH_METHOD, {},
         [](A& self, Call& call) { return LateGet<IHalvoSurfaceStyle>(self, call, &A::NewSurfaceStyle); }},
        {"NewPolyline", 12, DISPATCH_METHOD, {VT_I4},
         [](A& self, Call& call) {
             IHalvoPolyline* object = nullptr;
             const HRESULT result = self.NewPolyline(call.Arguments().Long(0), &object);
             if (SUCCEEDED(result))
                 Store(call.Result(), object);
             return result;
         }},
        {"NewLine", 13, DISPATCH_METHOD, {VT_I4},
         [](A& self, Call& call) {
             IHalvoLine* object = nullptr;
             const HRESULT result = self.NewLine(call.Arguments().Long(0), &object);
             if (SUCCEEDED(result))
                 Store(call.Result(), object);
             return result;
         }},
        {"NewSurface3D", 14, DISPATCH_METHOD, {VT_I4, VT_R8},
         [](A& self, Call& call) {
             IHalvoSurface3D* object = nullptr;
             const HRESULT result = self.NewSurface3D(call.Arguments().Long(0), call.Arguments().Double(1), &object);
             if (SUCCEEDED(result))
                 Store(call.Result(), object);
             return result;
         }},
        {"ExtractChunk", 15, DISPATCH_METHOD, {VT_I4, VT_BSTR},
         [](A& self, Call& call) {
             VARIANT_BOOL found = VARIANT_FALSE;
             const HRESULT result = self.ExtractChunk(call.Arguments().Long(0), call.Arguments()[1].bstrVal, &found);
             if (SUCCEEDED(result))
                 Store(call.Result(), found);
             return result;
         }},
        {"StoreChunk", 16, DISPATCH_METHOD, {VT_I4, VT_BSTR},
         [](A& self, Call& call) { return self.StoreChunk(call.Arguments().Long(0), call.Arguments()[1].bstrVal); }},
        {"StatusText", 17, DISPATCH_PROPERTYPUT, {VT_BSTR}, &Put<A, &A::put_StatusText>},
        {"ProgressStart", 18, DISPATCH_METHOD, {VT_BSTR},
         [](A& self, Call& call) { return self.ProgressStart(call.Arguments()[0].bstrVal); }},
        {"ProgressPosition", 19, DISPATCH_METHOD, {VT_I4},
         [](A& self, Call& call) { return self.ProgressPosition(call.Arguments().Long(0)); }},
        {"ProgressEnd", 20, DISPATCH_METHOD, {}, &Call0<A, &A::ProgressEnd>},
        {"Redraw", 21, DISPATCH_METHOD, {}, &Call0<A, &A::Redraw>},
        {"RefreshElement", 22, DISPATCH_METHOD, {VT_DISPATCH, VT_I4},
         [](A& self, Call& call) { return self.RefreshElement(call.Arguments()[0].pdispVal, call.Arguments().Long(1)); }},
        {"ResetInputState", 23, DISPATCH_METHOD, {VT_I4},
         [](A& self, Call& call) { return self.ResetInputState(call.Arguments().Long(0)); }},
        HALVO_PROPERTY(A, UpdateFlags, 24),
        {"NewToolGroup", 25, DISPATCH_METHOD, {VT_I4},
         [](A& self, Call& call) {
             LONG group = 0;
             const HRESULT result = self.NewToolGroup(call.Arguments().Long(0), &group);
             if (SUCCEEDED(result))
                 Store(call.Result(), group);
             return result;
         }},
        {"SetGroupPicture", 26, DISPATCH_METHOD, {VT_I4, VT_UNKNOWN, VT_BSTR},
         [](A& self, Call& call) {
             LONG handle = 0;
             const auto& a = call.Arguments();
             // Arguments are numbered in the order of the declared types. The handle becomes the
             // call's return value, since it is not one of the declared arguments.
             const HRESULT result = self.SetGroupPicture(a.Long(0), a[1].punkVal, a[2].bstrVal, &handle);
             if (SUCCEEDED(result))
                 Store(call.Result(), handle);
             return result;
         }},
        {"AddToolButton", 27, DISPATCH_METHOD, {VT_I4, VT_UNKNOWN, VT_I4, VT_BSTR},
         [](A& self, Call& call) {
             LONG button = 0;
             const auto& a = call.Arguments();
             const HRESULT result = self.AddToolButton(a.Long(0), a[1].punkVal, a.Long(2), a[3].bstrVal, &button);
             if (SUCCEEDED(result))
                 Store(call.Result(), button);
             return result;
         }},
        {"SetGroupState", 28, DISPATCH_METHOD, {VT_I4, VT_I4, VT_BOOL, VT_BOOL, VT_BOOL},
         [](A& self, Call& call) {
             const auto& a = call.Arguments();
             return self.SetGroupState(a.Long(0), a.Long(1), a[2].boolVal, a[3].boolVal, a[4].boolVal);
         }},
        {"RemoveToolGroup", 29, DISPATCH_METHOD, {VT_I4},
         [](A& self, Call& call) { return self.RemoveToolGroup(call.Arguments().Long(0)); }},
        {"AddDialogPage", 30, DISPATCH_METHOD, {VT_I4, VT_I8},
         [](A& self, Call& call) {
             return self.AddDialogPage(call.Arguments().Long(0), static_cast<LONG_PTR>(call.Arguments()[1].llVal));
         }},
        {"ImportDrawing", 31, DISPATCH_METHOD,
         {VT_BYREF | VT_BSTR, VT_BYREF | VT_R8, VT_BYREF | VT_R8, VT_BYREF | VT_R8, VT_BYREF | VT_I4},
         [](A& self, Call& call) {
             const auto& a = call.Arguments();
             double unit = 0, x = 0, y = 0;
             LONG layers = 0;
             IHalvoObjectList* objects = nullptr;
             // Passes the address of the caller's own string, whether it came by reference
             // directly or inside a variant, because ImportDrawing replaces that string and the
             // new value has to reach the caller.
             BSTR* directory = a[0].vt == (VT_BYREF | VT_BSTR) ? a[0].pbstrVal : &a[0].pvarVal->bstrVal;
             HRESULT result = self.ImportDrawing(directory, &unit, &x, &y, &layers, &objects);
             // The host's own words for a file it cannot read, which the caller shows.
             if (result == E_FAIL)
                 return call.Raise("Le dessin " + com::Utf8FromBstr(*directory) + " n'a pas pu être lu.", result, "Halvo");
             if (FAILED(result))
                 return result;
             Store(call.Result(), objects);
             const double values[3] = {unit, x, y};
             // Position 0 is the directory, which ImportDrawing has already updated in place, so
             // unit and origin go to positions 1 to 3 and the number of polylines to 4. The first
             // output that fails ends the writing and supplies the result.
             for (UINT i = 0; i < 3 && SUCCEEDED(result); ++i)
                 result = Output(call, i + 1, values[i]);
             return SUCCEEDED(result) ? Output(call, 4, layers) : result;
         }},
    });
    return table;
}

}  // namespace halvo_host
