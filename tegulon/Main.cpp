/*
 * Runs the program's main form, which links the host application, the tiling engine and the
 * editor. Load creates the window and calls Start, which registers with the engine, connects to
 * the host and subscribes to its events. Pointer moves store the element under the pointer in
 * oHoveredElement, and a later input event tiles that element. A plan read while a building loads
 * waits in lLastLoadedPlan until loading is complete and its surfaces can be made. Unload takes
 * leave of editor, engine and host in that order, and Release drops the remaining objects.
 */
#include "tegulon/Main.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "com/ComRuntime.h"
#include "com/EventSink.h"
#include "halvo_host/HalvoInterfaces.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWinApp.h"
#include "tegulon/ChunkFile.h"
#include "tegulon/Create3D.h"
#include "tegulon/FSpiegel.h"
#include "tegulon/Forms.h"
#include "tegulon/LoadAndSave.h"
#include "tegulon/EventHandler.h"
#include "tegulon/HvMacroUtilBinding.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/VerfliesenProc.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinProfile.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"

namespace tegulon {

namespace {

// Set by Load and cleared by Release; it does not own the form.
Main* g_main = nullptr;

constexpr LONG kToolGroupStyle = 0x20004;
constexpr LONG kToolButtonStyle = 4;
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr UINT_PTR kEditorTimer = 1;
// The host's main window is looked at this often (milliseconds): once it is gone, so is the host.
constexpr UINT_PTR kHostWatchTimer = 2;
constexpr UINT kHostWatchInterval = 250;
// The host's two room dialogs, which take the room's tiling page.
constexpr LONG kRoomDialog = 4373, kRoomPropertiesDialog = 4111;

bool IsRoomDialog(LONG id) { return id == kRoomDialog || id == kRoomPropertiesDialog; }
// The highlight of the element under the pointer in the host's 2D view.
constexpr LONG kHighlightCode = 256;
constexpr COLORREF kHighlightColour = RGB(0, 255, 255);

// The number a drawing object of the host carries for its client.
LONG_PTR UserDataOf(HostObject object)
{
    // The value may arrive in different number types; converting it to 64 bits leaves room for a
    // pointer-sized number.
    CComVariant value = object.Property("UserData");
    if (FAILED(value.ChangeType(VT_I8)))
        throw TegulonError(13, "Type incompatible");
    return static_cast<LONG_PTR>(value.llVal);
}

// The host's events that carry the building's own data pass no building object.
bool IsNothing(const VARIANT& value)
{
    // No object can be passed in three ways: as an object pointer that is null, as an empty
    // variant or as a null variant.
    return (value.vt == VT_DISPATCH && !value.pdispVal) || value.vt == VT_EMPTY || value.vt == VT_NULL;
}

}  // namespace

BEGIN_MESSAGE_MAP(Main, CDialog)
    ON_BN_CLICKED(IDC_FINITO, OnFinito)
    ON_WM_TIMER()
END_MESSAGE_MAP()

Main::Main() = default;

// Unload is for a form that is still connected. Release runs in both cases and finds nothing more
// to do after an Unload.
Main::~Main()
{
    // After the program ended no handler runs; the form only lets its objects go.
    if (m_loaded && !ProgramEnded())
        Unload();
    Release();
}

Main* MainForm() { return g_main; }

// For callers that cannot work without the form: it raises an error where MainForm returns null.
Main& TheMain()
{
    if (!g_main)
        throw TegulonError(kErrorObjectRequired, "Objet requis (Main)");
    return *g_main;
}

// The form is registered and marked as loaded before Start, because Start may already need
// TheMain, and Unload does nothing on a form that is not loaded. A TegulonError from Start is
// reported here and turned into false.
bool Main::Load()
{
    ResetProgramEnded();
    g_main = this;
    m_loaded = true;
    Create(IDD_MAIN);
    try {
        return Start();
    } catch (const TegulonError& error) {
        ReportUntrappedError(error);
        Release();
        return false;
    }
}

// Whenever this returns false, the form has been unloaded and EndProgram has been called, so the
// caller has nothing to undo.
bool Main::Start()
{
    // The count returned includes this start: 1 means the program is alone, 2 or more that it is
    // already running. Unload gives the count back.
    if (Zudedor().IncrFPRefCount(1) >= 2) {
        ShowMessage("Le plan dallé est déjà activé");
        Unload();
        EndProgram();
        return false;
    }
    bLibrariesConnected = false;
    RegisterEngineCallbacks();

    CComPtr<IDispatch> host;
    VARIANT_BOOL connected = VARIANT_FALSE;
    if (SUCCEEDED(::CoCreateInstance(halvo_host::kApplicationClass, nullptr, CLSCTX_ALL, IID_IDispatch,
                                     reinterpret_cast<void**>(&host)))) {
        Halvo = HostObject(host);
        // Listening begins before Connect, so events that the host raises while connecting already
        // reach their handlers.
        ListenToHost();
        try {
            connected = HostObject::Bool(Halvo.Call("Connect", {PointerVariant(reinterpret_cast<LONG_PTR>(m_hWnd)), ""}))
                            ? VARIANT_TRUE
                            : VARIANT_FALSE;
        } catch (const TegulonError&) {
            // An error while connecting is treated like a refusal, and both end in the message
            // below.
            connected = VARIANT_FALSE;
        }
    }
    // Unload reads this to decide whether the host has to be told Disconnect.
    m_connected = connected != VARIANT_FALSE;
    if (!m_connected) {
        ShowMessage("Ne peut pas lancer Halvos!");
        Unload();
        EndProgram();
        return false;
    }
    if (!ConnectHostLibraries())
        return false;
    ShowWindow(Zudedor().ShowDisconnectWnd() ? SW_SHOW : SW_HIDE);
    // A host that ends without telling (its window closed, its process gone) takes the program
    // with it instead of leaving it behind without a window.
    SetTimer(kHostWatchTimer, kHostWatchInterval, nullptr);
    return true;
}

// Registers the callbacks and reads the database, settings and help file names from the engine
// into the program state. When the database or the settings file has no name, a message is shown
// and the steps after it are left out, though Start carries on.
void Main::RegisterEngineCallbacks()
{
    RegisterEventCallbacks();
    ProgramState& program = Program();
    char buffer[kEngineBufferSize] = {};
    int32_t length = Zudedor().GetDatabaseName(buffer);
    if (length <= 0) {
        ResMsgBox(kMessageNoDatabase, 0);
        return;
    }
    // The reported length is cut to the buffer's size, so a larger number cannot make the string
    // read past the end.
    program.sDatabaseName.assign(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize)));
    length = Zudedor().GetININame(buffer);
    if (length <= 0) {
        ResMsgBox(kMessageNoDatabase, 0);
        return;
    }
    program.sIniFile.assign(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize)));
    length = Zudedor().GetHelpFile(buffer);
    // A missing help file is no error: a length of zero or below gives an empty name.
    program.helpFile.assign(buffer, static_cast<size_t>(std::clamp(length, 0, kEngineBufferSize)));
    // The program's help file is the application's: F1 in a window without help of its own
    // opens it.
    if (CWinApp* app = AfxGetApp()) {
        // The old path is released with free and the new one comes from strdup, so the field keeps
        // holding memory that free can release.
        std::free(const_cast<char*>(app->m_pszHelpFilePath));
        app->m_pszHelpFilePath = strdup(program.helpFile.c_str());
    }
    program.hEditorWnd = nullptr;
    program.sImportDir = "c:\\";
    program.bChangePending = false;

    char value[256] = {};
    // When the entry is missing the text "2" is used and converted like a stored value.
    GetPrivateProfileStringA("Letzte Einstellungen", "NotifyFlag", "2", value, sizeof value, program.sIniFile.c_str());
    char* end = nullptr;
    const long flag = std::strtol(value, &end, 10);
    // Only text that is a number to its end is taken: "1" sets the flag to 1, while "1x" or an
    // empty entry leaves it as it was.
    if (end != value && *end == '\0')
        program.lNotifyFlag = static_cast<int32_t>(flag);
}

// Fetches the host's window, prepares the grey style, has the engine load the host's libraries and
// builds the tool bar. Both Start and OnLoadBuilding call it, and whichever comes first does the
// work.
bool Main::ConnectHostLibraries()
{
    if (bLibrariesConnected)
        return true;
    // Set before the work starts, so a load event that arrives during the host calls below does
    // not begin it a second time.
    bLibrariesConnected = true;
    ProgramState& program = Program();

    // The window handle comes back through a by-reference argument and is widened to 64 bits
    // before it becomes a handle.
    CComVariant window = Halvo.CallForOutputs("MainWindow", {}, {PointerVariant(0)})[0];
    if (FAILED(window.ChangeType(VT_I8)))
        throw TegulonError(13, "Type incompatible");
    program.hHostMainWnd = reinterpret_cast<HWND>(static_cast<LONG_PTR>(window.llVal));

    HostObject style = HostObject::From(Halvo.Call("NewSurfaceStyle"));
    for (const char* factor : {"Ambient", "Diffuse", "Specular"})
        style.SetProperty(factor, 0.7f);
    style.SetProperty("Colour", static_cast<LONG>(kGrey));
    style.SetProperty("SpecularColour", static_cast<LONG>(kGrey));
    style.SetProperty("Transparency", 0.0f);
    style.SetProperty("Smooth", LONG{0});
    // Kept in the program state for later use; Release lets it go together with the other host
    // objects.
    program.oGreyStyle = style;

    const std::string directory = HostObject::Text(Halvo.Property("SuiteDirectory"));
    if (!Zudedor().LoadHalvoLibraries(directory.c_str())) {
        // The engine told the user already.
        Unload();
        EndProgram();
        return false;
    }
    InitTools(true);
    return true;
}

// With true the tool group is built, with false it is removed by the number stored in fpToolBtn,
// so removal needs an earlier build.
void Main::InitTools(bool aufbauen)
{
    if (!aufbauen) {
        Halvo.Call("RemoveToolGroup", {fpToolBtn});
        return;
    }
    // Loads a bitmap resource and converts it for the host. The bitmap remains this program's own
    // and is deleted once the picture exists.
    auto picture = [](int bitmapId) {
        HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId));
        if (!bitmap)
            throw TegulonError(kErrorFileNotFound, "L'image " + std::to_string(bitmapId) + " de la barre d'outils est introuvable");
        CComPtr<IUnknown> result = HalvoPictureFromBitmap(bitmap);
        DeleteObject(bitmap);
        return CComVariant(static_cast<IUnknown*>(result));
    };
    fpToolBtn = HostObject::Long(Halvo.Call("NewToolGroup", {kToolGroupStyle}));
    // The steps depend on each other: the group's number is needed to set its picture, and the
    // handle this returns is needed to add buttons.
    const CComVariant handle = Halvo.Call(
        "SetGroupPicture", {fpToolBtn, picture(IDB_IMGPLAN), "Crée un nouveau Plan dallé|Editeur de Calepinage"});
    auto addButton = [&](int bitmapId, const char* text) {
        return HostObject::Long(Halvo.Call("AddToolButton", {handle, picture(bitmapId), kToolButtonStyle, text}));
    };
    // The host names a clicked button by number only, so the numbers are kept for OnButtonChange
    // to compare.
    fpBodenBtn = addButton(IDB_IMGBODEN, "Installer dalles sur le sous-sol | Daller Sous-sol");
    fpWandBtn = addButton(IDB_IMGWAND, "Installer dalles sur le mur | Daller Mur");
    fpDeckenBtn = addButton(IDB_IMGDECKE, "Installer dalles sur le plafond | Daller Plafond");
    Halvo.Call("SetGroupState", {fpToolBtn, LONG{0}, true, true, true});
}

// Ends the work with editor, engine and host, then releases the form's objects. It does not end
// the program; the callers follow it with EndProgram where that is wanted.
void Main::Unload()
{
    if (!m_loaded)
        return;
    // Cleared first, so that a second call, for instance from an event raised during the clean-up,
    // returns at once.
    m_loaded = false;
    // The engine's clean-up finds no tile window of an open editor left.
    if (FSpiegel* editor = Editor())
        editor->Discard();
    // An engine error is shown but does not stop the rest: the host must still be told and the
    // objects released.
    try {
        Zudedor().IncrFPRefCount(-1);
        Zudedor().CleanupDLL();
    } catch (const TegulonError& error) {
        ShowErrorMessage(error.Description());
    }
    oHoveredElement = HostObject();
    if (m_connected) {
        m_connected = false;
        try {
            Halvo.Call("Disconnect");
        } catch (const TegulonError&) {
            // The host is going away; nothing is left to tell it.
        }
    }
    Release();
}

// Drops everything the form holds without telling engine or host. Each step either checks what is
// left or does no harm when repeated, so it can run after Unload and again from the destructor.
void Main::Release()
{
    m_loaded = false;
    oHoveredElement = HostObject();
    // The subscription ends before the host object is dropped, so no event finds the form half
    // released.
    if (m_sink)
        m_sink->Unadvise();
    m_sink.Release();
    Halvo = HostObject();
    Program().oGreyStyle = HostObject();
    // The editor goes with the program, without asking and without writing anything.
    if (FSpiegel* editor = Editor())
        editor->Discard();
    if (m_hWnd)
        DestroyWindow();
    // Cleared last, so TheMain still works while the editor is discarded and the window destroyed.
    // The comparison keeps another form's registration intact.
    if (g_main == this)
        g_main = nullptr;
}

void Main::OnFinito() { EndProgram(); }

// Used as a single shot: OnTimer stops it at the first tick. The editor is thus opened from the
// message loop and not inside the caller.
void Main::StartTimer() { m_editorTimerStarted = SetTimer(kEditorTimer, 1, nullptr) != 0; }

// Serves two timers: one watches whether the host's window still exists, the other opens the
// editor or brings it forward.
void Main::OnTimer(UINT_PTR id)
{
    if (id == kHostWatchTimer) {
        const HWND host = Program().hHostMainWnd;
        // Before the host's window is known the handle is null, and the watch does nothing.
        if (host && !::IsWindow(host) && !ProgramEnded()) {
            // Stopped before the clean-up, so no further tick can start it again while messages
            // are processed.
            KillTimer(kHostWatchTimer);
            // Nothing can reach the building any more: the editor goes without asking.
            Unload();
            EndProgram();
        }
        return;
    }
    if (id != kEditorTimer)
        return;
    // Stopped before anything opens, since it would otherwise keep ticking every millisecond while
    // the editor comes up.
    KillTimer(kEditorTimer);
    m_editorTimerStarted = false;
    // Errors are ignored: the person asks again.
    try {
        // There is one editor at a time: an open one comes to the front instead of a second being
        // created.
        if (HWND editor = Program().hEditorWnd)
            ::SetForegroundWindow(editor);
        else
            FSpiegel::Open(this);
    } catch (const TegulonError&) {
    }
}

// Connects an event number to a member function. Events after the program's end are dropped, and a
// TegulonError is reported here so that it does not travel back into the host. The stored function
// holds a bare pointer to this form, which is why Release ends the subscription.
void Main::Handle(DISPID id, void (Main::*handler)(const com::DispatchArguments&))
{
    m_sink->On(id, [this, handler](const com::DispatchArguments& arguments) {
        if (ProgramEnded())
            return;
        // An event's error is told and the program goes on listening to the host.
        try {
            (this->*handler)(arguments);
        } catch (const TegulonError& error) {
            ReportError(error);
        }
    });
}

void Main::ListenToHost()
{
    using namespace halvo_host;
    m_sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    Handle(kButtonChange, &Main::OnButtonChange);
    Handle(kHowMove, &Main::OnHowMove);
    Handle(kHowInput, &Main::OnHowInput);
    Handle(kTextureDropped, &Main::OnTextureDropped);
    Handle(kNewCurrentProject, &Main::OnNewCurrentProject);
    Handle(kProjectClosed, &Main::OnProjectClosed);
    Handle(kProgramExit, &Main::OnProgramExit);
    // The event is accepted and nothing is done with it.
    m_sink->On(kExecuteMenuItem, [](const com::DispatchArguments&) {});
    Handle(kSaveStart, &Main::OnSaveStart);
    Handle(kSaveBuilding, &Main::OnSaveBuilding);
    Handle(kLoadBuilding, &Main::OnLoadBuilding);
    Handle(kLoadComplete, &Main::OnLoadComplete);
    Handle(kChangeNotify, &Main::OnChangeNotify);
    Handle(kLoadDialog, &Main::OnLoadDialog);
    Handle(kDialogActivation, &Main::OnDialogActivation);
    Handle(kEndDialog, &Main::OnEndDialog);
    Handle(kGraphics2DDoubleClick, &Main::OnGraphics2DDoubleClick);
    Handle(kObject3DDoubleClicked, &Main::OnObject3DDoubleClicked);
    // Subscribing comes last, so the first event already finds all handlers in place.
    m_sink->Advise(Halvo.Get());
}

// Argument 0 is the button and argument 1 what happened to it; only clicks count. The click sets
// the mode that OnHowMove and OnHowInput work by: a room's floor, a room's ceiling, or a single
// element.
void Main::OnButtonChange(const com::DispatchArguments& arguments)
{
    if (arguments.Long(1) != halvo_host::kButtonClicked)
        return;
    const LONG button = arguments.Long(0);
    if (button == fpBodenBtn) {
        bRoomSurfaceMode = true;
        bFloorSide = true;
    } else if (button == fpDeckenBtn) {
        bRoomSurfaceMode = true;
        bFloorSide = false;
    } else {
        // The wall button and any other button lead here, to the search for single elements.
        bRoomSurfaceMode = false;
    }
}

// Empties the view's whole list of temporary objects, not just the last highlight.
void Main::ClearHoverHighlight() { Halvo.Object("View2D").Object("TempObjects").Call("Clear"); }

// The points are a flat list of x and y in turn. A line needs exactly the first four numbers; a
// polyline takes any number of pairs and ignores a single number left at the end.
void Main::AddHighlight(const std::vector<double>& points, bool line)
{
    HostObject temporary = Halvo.Object("View2D").Object("TempObjects");
    HostObject object;
    if (line) {
        object = HostObject::From(Halvo.Call("NewLine", {kHighlightCode}));
    } else {
        object = HostObject::From(Halvo.Call("NewPolyline", {kHighlightCode}));
    }
    object.SetProperty("DeferredUpdate", false);
    object.SetProperty("Colour", static_cast<LONG>(kHighlightColour));
    object.SetProperty("LineWidth", 1.0f);
    object.SetProperty("LineStyle", -4.0f);
    object.SetProperty("Display", true);
    if (line) {
        object.Call("SetPoints", {points[0], points[1], points[2], points[3]});
    } else {
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            object.Call("AddPoint", {points[i], points[i + 1]});
    }
    temporary.Call("Add", {CComVariant(object.Get())});
    object.SetProperty("DeferredUpdate", true);
}

// Follows the pointer, remembers what lies under it and highlights it. The highlight is redrawn
// only when the element changes, so moving within the same room or wall costs no drawing. With no
// current storey, both the memory and the highlight are cleared.
void Main::OnHowMove(const com::DispatchArguments& arguments)
{
    const double x = arguments.Double(1), y = arguments.Double(2);
    HostObject storey = HostObject::From(Halvo.Property("CurrentStorey"));
    if (storey.IsNothing()) {
        if (!oHoveredElement.IsNothing())
            ClearHoverHighlight();
        oHoveredElement = HostObject();
        return;
    }
    try {
        // The result is not used: the call only tests whether the 2D view can be reached. If it
        // cannot, the program tells the user and ends.
        Halvo.Object("View2D").Object("TempObjects");
    } catch (const TegulonError&) {
        ShowMessage(std::string("Le plan dallé ne pouvait pas abordé correctement l'instance Halvos actuelle.") + '\r' +
                    "Merci de relancer Halvos et effectuez l'ordre une nouvelle fois.");
        EndProgram();
        return;
    }
    if (bRoomSurfaceMode) {
        HostObject room = HostObject::From(storey.Call("RoomAt", {x, y}));
        if (room.SameObject(oHoveredElement))
            return;
        // Remembered before the highlight is drawn, so the room can be tiled even when no outline
        // of its own is found.
        oHoveredElement = room;
        ClearHoverHighlight();
        if (room.IsNothing())
            return;
        HostObject outlines = room.Object("Outlines");
        for (LONG i = 1, n = HostObject::Long(outlines.Property("Count")); i <= n; ++i) {
            HostObject outline = HostObject::From(outlines.Call("Item", {i}));
            // Only the first outline that is the room's own is drawn; the function returns after
            // it.
            if (!HostObject::Bool(outline.Property("OwnOutline")))
                continue;
            HostObject walls = outline.Object("Walls");
            std::vector<double> points;
            const LONG count = HostObject::Long(walls.Property("Count"));
            for (LONG w = 1; w <= count; ++w) {
                HostObject wall = HostObject::From(walls.Call("Item", {w}));
                const std::vector<CComVariant> base = wall.CallForOutputs("GetBaseLine", {}, {0.0f, 0.0f, 0.0f, 0.0f, LONG{0}});
                // Each wall adds the start of its base line and the last wall adds its end too.
                // Four walls give five points, that is ten numbers.
                points.push_back(HostObject::Double(base[0]));
                points.push_back(HostObject::Double(base[1]));
                if (w == count) {
                    points.push_back(HostObject::Double(base[2]));
                    points.push_back(HostObject::Double(base[3]));
                }
            }
            AddHighlight(points, false);
            return;
        }
        return;
    }
    HostObject element = FindElementAtPoint(x, y);
    if (element.IsNothing()) {
        // The highlight is cleared only when something was highlighted, so moving over empty
        // ground does not touch the view.
        if (!oHoveredElement.IsNothing()) {
            oHoveredElement = HostObject();
            ClearHoverHighlight();
        }
        return;
    }
    if (element.SameObject(oHoveredElement))
        return;
    oHoveredElement = element;
    ClearHoverHighlight();
    using namespace halvo_host;
    // The kinds differ in what GetPos returns: two ends for a wall, four corners for a quad
    // element, and just the centre for supports and boxed elements, whose corners are worked out
    // below.
    if (element.Supports(IHalvoWall::kIid)) {
        const std::vector<CComVariant> ends = element.CallForOutputs("GetPos", {}, {0.0, 0.0, 0.0, 0.0});
        AddHighlight({HostObject::Double(ends[0]), HostObject::Double(ends[1]), HostObject::Double(ends[2]),
                      HostObject::Double(ends[3])},
                     true);
    } else if (element.Supports(IHalvoQuadElement::kIid)) {
        const std::vector<CComVariant> corners = element.CallForOutputs("GetPos", {}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        std::vector<double> points;
        for (const CComVariant& value : corners)
            points.push_back(HostObject::Double(value));
        AddHighlight(points, false);
    } else if (element.Supports(IHalvoSupport::kIid) || element.Supports(IHalvoBoxedElement::kIid)) {
        if (element.Supports(IHalvoSupport::kIid)) {
            if (HostObject::Long(element.Property("Type")) == 0) {
                Halvo.SetProperty("StatusText", "Les Supports ronds ne peuvent pas être dallés !");
                // Forgetting the support makes a following click cancel the input in OnHowInput
                // instead of trying to tile it.
                oHoveredElement = HostObject();
                return;
            }
            Halvo.SetProperty("StatusText", "Daller les supports");
        }
        const std::vector<CComVariant> centre = element.CallForOutputs("GetPos", {}, {0.0, 0.0});
        const double cx = HostObject::Double(centre[0]), cy = HostObject::Double(centre[1]);
        const double a = HostObject::Double(element.Property("Angle"));
        const double w = HostObject::Double(element.Property("width"));
        const double t = HostObject::Double(element.Property("Thickness"));
        // u points along the width and v along the thickness, at right angles to it. At angle 0, u
        // is (1, 0) and v is (0, -1).
        const double ux = std::cos(a), uy = std::sin(a), vx = std::sin(a), vy = -std::cos(a);
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        std::vector<double> points;
        // Each corner is half a width along u and half a thickness along v from the centre. Centre
        // (0, 0), width 4, thickness 2 and angle 0 give (-2, 1), (2, 1), (2, -1) and (-2, -1); the
        // order of the signs goes round the rectangle, so its sides do not cross.
        for (const auto& s : signs) {
            points.push_back(cx + s[0] * w / 2 * ux + s[1] * t / 2 * vx);
            points.push_back(cy + s[0] * w / 2 * uy + s[1] * t / 2 * vy);
        }
        AddHighlight(points, false);
    }
}

// Tiles the element that OnHowMove remembered; the position passed with the event is not used.
// Without such an element the input is cancelled.
void Main::OnHowInput(const com::DispatchArguments&)
{
    HostObject view = Halvo.Object("View2D");
    if (oHoveredElement.IsNothing()) {
        view.Call("CancelInput");
        return;
    }
    // Reset because OpenTiledSurface may have left the number of an area of another element here.
    Program().lStartBereichID = 0;
    using namespace halvo_host;
    if (bRoomSurfaceMode) {
        TileRoomSurface(oHoveredElement, bFloorSide, false);
    } else if (oHoveredElement.Supports(IHalvoWall::kIid)) {
        // The order decides for an element that supports several of these interfaces: the first
        // match wins, so a support that is also a boxed element goes to TileSupport.
        TileWall(oHoveredElement, false);
    } else if (oHoveredElement.Supports(IHalvoSupport::kIid)) {
        TileSupport(oHoveredElement);
    } else if (oHoveredElement.Supports(IHalvoBoxedElement::kIid)) {
        TileBoxedElement(oHoveredElement);
    } else if (oHoveredElement.Supports(IHalvoQuadElement::kIid)) {
        TileQuadElement(oHoveredElement);
    }
    view.Call("EndInput");
    Halvo.Call("ResetInputState", {LONG{0}});
}

void Main::OnTextureDropped(const com::DispatchArguments& arguments)
{
    const LONG_PTR userData = UserDataOf(HostObject::From(arguments[0]));
    // A surface that does not belong to a tile plan is left to the host, with its output arguments
    // unchanged.
    if (!Zudedor().Find3DObjectInFP(userData, 1))
        return;
    // autoExchangeTexture, redrawWholeScene, redraw: the host leaves the tiled surface as it is.
    for (UINT index : {7u, 6u, 5u})
        arguments.SetOutput(index, CComVariant(false));
    ShowMessage(std::string("Vous souhaitez remplir la zone dallée sélectionnée avec une nouvelle texture.") + '\r' +
                "Double-cliquez sur cette zone pour activer le plan dallé.");
}

void Main::OnNewCurrentProject(const com::DispatchArguments&)
{
    oHoveredElement = HostObject();
    // Read anew for each project, since the scale is a property of the project.
    PrjScale = static_cast<float>(HostObject::Double(Halvo.Object("CurrentProject").Property("Scale")));
}

void Main::OnProjectClosed(const com::DispatchArguments&)
{
    // The project's elements are gone with it: an open editor closes without asking or applying.
    if (FSpiegel* editor = Editor())
        editor->CloseWithoutApplying();
    // Told to the engine after the editor has closed, so no editor is left open on the project
    // being dropped.
    Zudedor().OnHalvoProjectClose();
}

void Main::OnProgramExit(const com::DispatchArguments&)
{
    // Comes before Unload, which cleans the engine up.
    Zudedor().OnHalvoProjectClose();
    Unload();
    EndProgram();
}

// The number in argument 3 is raised by one and not set, so what it already counted remains: 2
// becomes 3.
void Main::OnSaveStart(const com::DispatchArguments& arguments)
{
    // Only a building with tile plans stores the chunk.
    if (Zudedor().DoesFliesenPlanExist())
        arguments.SetOutput(3, CComVariant(static_cast<LONG>(arguments.Long(3) + 1)));
}

// Writes the tile plans to a file and gives that file to the host to store with the building.
// Events that pass a building object are ignored.
void Main::OnSaveBuilding(const com::DispatchArguments& arguments)
{
    if (!IsNothing(arguments[1]))
        return;
    ChunkFile file;
    if (!file.HasPath() || !file.Create())
        return;
    // Mode 0 writes the plans, mode 1 in OnLoadBuilding reads them. A result below 1 means there
    // is nothing to store.
    if (Zudedor().TransferFliesenplanInFile(file.WindowsPath().c_str(), 0) < 1)
        return;
    Halvo.Call("StoreChunk", {kPlanChunkId, file.WindowsPath().c_str()});
}

void Main::OnLoadBuilding(const com::DispatchArguments& arguments)
{
    if (!IsNothing(arguments[1]))
        return;
    // A building can load while Start is still connecting, before it has come to this step itself.
    ConnectHostLibraries();
    // A building without tile plans, or with a chunk that does not read, loads without tiling.
    try {
        ChunkFile file;
        if (!file.HasPath() || !file.Create())
            return;
        if (!HostObject::Bool(Halvo.Call("ExtractChunk", {kPlanChunkId, file.WindowsPath().c_str()})))
            return;
        // Only the plan is read now. The surfaces are made in OnLoadComplete, when the host
        // reports that loading is complete.
        lLastLoadedPlan = Zudedor().TransferFliesenplanInFile(file.WindowsPath().c_str(), 1);
    } catch (const TegulonError&) {
    }
}

void Main::OnLoadComplete(const com::DispatchArguments& arguments)
{
    if (!arguments.Bool(0) || lLastLoadedPlan == 0)
        return;
    const intptr_t plan = lLastLoadedPlan;
    // Taken out before the walk, so a further event during it does not build the same plan twice.
    lLastLoadedPlan = 0;
    RecreateAllPlans(reinterpret_cast<const void*>(plan));
    // The walk reads from the plan's memory, so it may be freed only afterwards.
    Zudedor().FreeLastLoadedPlan();
}

// Reacts when the host changes an element that has a tile plan. Depending on the notify flag, a
// change of geometry is ignored, asked about or followed directly; a mere move is followed without
// asking unless changes are ignored.
void Main::OnChangeNotify(const com::DispatchArguments& arguments)
{
    ProgramState& program = Program();
    if (program.lNotifyFlag == kNotifyIgnore || program.bChangePending)
        return;
    // Adapting a plan can make the host report further changes. While this is set they are
    // dropped, so the handler does not call itself again.
    program.bChangePending = true;
    bool editorOpens = false;
    try {
        HostObject object = HostObject::From(arguments[0]);
        const LONG id = HostObject::Long(object.Property("ID"));
        const int32_t key = Zudedor().HasElementIDInFliesenplan(id);
        const LONG events = arguments.Long(1);
        constexpr LONG kGeometryChanged = 0x8 | 0x10, kMoved = 0x4;
        constexpr int32_t kMessageAdapt = 108;
        // Geometry is tested first: 0x14 holds both a geometry bit and the move bit and is treated
        // as a geometry change, while 0x4 alone goes to the move branch.
        if (key != 0 && (events & kGeometryChanged)) {
            if (program.lNotifyFlag == kNotifyAsk) {
                if (ResMsgBox(kMessageAdapt, MB_YESNO) == IDYES)
                    // The editor clears the pending flag when it closes; when the element is not
                    // found no editor opens, and nothing else would clear it.
                    editorOpens = RetileElement(id, key, false) && !ProgramEnded();
            } else if (program.lNotifyFlag == kNotifyAdapt) {
                OpenElementPlan(id, key);
            }
        } else if (key != 0 && (events & kMoved)) {
            OpenElementPlan(id, key);
        }
    } catch (const TegulonError&) {
        // Without this, an error would leave the flag set and later changes would go unnoticed.
        // The error goes on to Handle, which reports it.
        program.bChangePending = false;
        throw;
    }
    if (!editorOpens)
        program.bChangePending = false;
}

// Adds the tiling page to the host's room dialogs, but only for a room that has a tile plan. A
// failure is told and the dialog opens without the page.
void Main::OnLoadDialog(const com::DispatchArguments& arguments)
{
    if (!IsRoomDialog(arguments.Long(0)))
        return;
    HostObject room = HostObject::From(arguments[2]);
    if (room.IsNothing())
        return;
    try {
        const LONG id = HostObject::Long(room.Property("ID"));
        if (!Zudedor().HasElementIDInFliesenplan(id))
            return;
        // Set before the page is loaded. A number other than 0 also tells OnDialogActivation and
        // OnEndDialog that there is a page to serve.
        propPageElementID = id;
        HWND page = LoadPropPageRaum();
        Halvo.Call("AddDialogPage", {arguments.Long(1), PointerVariant(reinterpret_cast<LONG_PTR>(page))});
    } catch (const TegulonError&) {
        ShowMessage("Ne peut pas ajouter de pages dallées");
    }
}

void Main::OnDialogActivation(const com::DispatchArguments& arguments)
{
    if (IsRoomDialog(arguments.Long(0)) && propPageElementID != 0 && arguments.Bool(3))
        PropPageRaumOnTabActivate();
}

void Main::OnEndDialog(const com::DispatchArguments& arguments)
{
    if (IsRoomDialog(arguments.Long(0)) && propPageElementID != 0)
        UnloadPropPageRaum();
    propPageElementID = 0;
}

// Finds the tiled area behind a drawing object's number and opens its plan. The second argument of
// the engine's search selects the answer: 1 the element, 2 its key, 3 the area to start with. A 0
// for the first two means the object is not part of a tile plan, and nothing happens.
void Main::OpenTiledSurface(LONG_PTR userData)
{
    const int32_t id = Zudedor().Find3DObjectInFP(userData, 1);
    if (!id)
        return;
    const int32_t key = Zudedor().Find3DObjectInFP(userData, 2);
    if (!key)
        return;
    Program().lStartBereichID = Zudedor().Find3DObjectInFP(userData, 3);
    RetileElement(id, key, false);
}

void Main::OnGraphics2DDoubleClick(const com::DispatchArguments& arguments)
{
    const LONG_PTR userData = UserDataOf(HostObject::From(arguments[0]));
    try {
        // Errors from here get a message of their own, while the 3D handler leaves them to Handle.
        OpenTiledSurface(userData);
    } catch (const TegulonError&) {
        ShowMessage("Zone inconnue");
    }
}

void Main::OnObject3DDoubleClicked(const com::DispatchArguments& arguments)
{
    // The drawing object is argument 1 here, but argument 0 in the 2D event.
    OpenTiledSurface(UserDataOf(HostObject::From(arguments[1])));
}

// Rebuilds the surfaces of the element just edited, in the way RecreateElementSurfaces does for a
// loaded plan, but asks the engine for its current areas. The element comes from the program
// state, so that must still name it at this point.
void Main::OnFliesenplanerClosed()
{
    ProgramState& program = Program();
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // Called after success and after an error alike. The cursor is restored even when the host
    // refuses to end its progress display.
    auto finish = [&] {
        try {
            Halvo.Call("ProgressEnd");
            SetCursor(previous);
            Halvo.Call("Redraw");
        } catch (const TegulonError&) {
            SetCursor(previous);
        }
    };
    try {
        const int32_t n = Zudedor().GetAnzBereicheForElement(program.lCurrentElementID, program.lCurrentElementKey);
        // The progress total is the number of 3D surfaces, not of areas, since one area can be
        // made of many.
        SetProgressTotal(Zudedor().GetAnz3DFlaechenForElement(nullptr, program.lCurrentElementID,
                                                              program.lCurrentElementKey + 0x10000));
        Halvo.Call("ProgressStart", {"Zone dallée actualisée"});
        SurfaceHolderBuffer geometry, outline;
        bool built = false;
        for (int32_t i = 0; i < n; ++i) {
            // The buffer is reused, so the frame is set again for each area before the engine
            // fills it.
            InitSurfaceFrame(geometry);
            if (Zudedor().GetBereichForElement(program.lCurrentElementID, i, program.lCurrentElementKey + 0x10000,
                                               geometry.Holder()) <= 0)
                continue;
            if (program.lCurrentElementKey == kKeyFloor || program.lCurrentElementKey == kKeyCeiling) {
                InitSurfaceFrame(outline);
                if (Zudedor().GetBereichForElement(program.lCurrentElementID, i, program.lCurrentElementKey + 0x30000,
                                                   outline.Holder()) <= 0)
                    InitSurfaceFrame(outline);
            } else {
                outline.SetEmpty();
            }
            CreateTiledSurfaces(program.lCurrentElementID, i, program.lCurrentElementKey, geometry, outline);
            built = true;
        }
        // Nothing is refreshed when no area was built or when the pointer's element has been
        // forgotten meanwhile.
        if (built && !oHoveredElement.IsNothing())
            Halvo.Call("RefreshElement", {CComVariant(oHoveredElement.Get()), LONG{29}});
    } catch (const TegulonError& error) {
        ShowMessage("OnFliesenplanerClosed abgebrochen: " + std::to_string(error.Number()));
    }
    finish();
}

}  // namespace tegulon
