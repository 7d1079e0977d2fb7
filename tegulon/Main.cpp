#include "tegulon/Main.h"

#include <cstdlib>
#include <string>

#include "com/ComRuntime.h"
#include "com/EventSink.h"
#include "halvo_host/HalvoInterfaces.h"
#include "mfc/AfxModuleState.h"
#include "tegulon/ChunkFile.h"
#include "tegulon/EventHandler.h"
#include "tegulon/HvMacroUtilBinding.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "win/WinGdiObjects.h"
#include "win/WinProfile.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"

namespace tegulon {

namespace {

Main* g_main = nullptr;

constexpr int32_t kMessageNoDatabase = 104;  // the tile database could not be opened
constexpr LONG kToolGroupStyle = 0x20004;
constexpr LONG kToolButtonStyle = 4;
constexpr COLORREF kGrey = RGB(192, 192, 192);

// The host's events that carry the building's own data pass no building object.
bool IsNothing(const VARIANT& value)
{
    return (value.vt == VT_DISPATCH && !value.pdispVal) || value.vt == VT_EMPTY || value.vt == VT_NULL;
}

}  // namespace

BEGIN_MESSAGE_MAP(Main, CDialog)
    ON_BN_CLICKED(IDC_FINITO, OnFinito)
END_MESSAGE_MAP()

Main::Main() = default;

Main::~Main()
{
    // After the program ended no handler runs; the form only lets its objects go.
    if (m_loaded && !ProgramEnded())
        Unload();
    Release();
}

Main* MainForm() { return g_main; }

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

bool Main::Start()
{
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
        ListenToHost();
        try {
            connected = HostObject::Bool(Halvo.Call("Connect", {PointerVariant(reinterpret_cast<LONG_PTR>(m_hWnd)), ""}))
                            ? VARIANT_TRUE
                            : VARIANT_FALSE;
        } catch (const TegulonError&) {
            connected = VARIANT_FALSE;
        }
    }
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
    return true;
}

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
    program.sDatabaseName.assign(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize)));
    length = Zudedor().GetININame(buffer);
    if (length <= 0) {
        ResMsgBox(kMessageNoDatabase, 0);
        return;
    }
    program.sIniFile.assign(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize)));
    length = Zudedor().GetHelpFile(buffer);
    program.helpFile.assign(buffer, static_cast<size_t>(std::clamp(length, 0, kEngineBufferSize)));
    program.hEditorWnd = nullptr;
    program.sImportDir = "c:\\";
    program.bChangePending = false;

    char value[256] = {};
    GetPrivateProfileStringA("Letzte Einstellungen", "NotifyFlag", "2", value, sizeof value, program.sIniFile.c_str());
    char* end = nullptr;
    const long flag = std::strtol(value, &end, 10);
    if (end != value && *end == '\0')
        program.lNotifyFlag = static_cast<int32_t>(flag);
}

bool Main::ConnectHostLibraries()
{
    if (bLibrariesConnected)
        return true;
    bLibrariesConnected = true;
    ProgramState& program = Program();

    CComVariant window;
    window.vt = VT_I8;
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &window;
    Halvo.CallWithOutputs("MainWindow", std::span<VARIANT>(&reference, 1));
    program.hHostMainWnd = reinterpret_cast<HWND>(static_cast<LONG_PTR>(window.llVal));

    HostObject style = HostObject::From(Halvo.Call("NewSurfaceStyle"));
    for (const char* factor : {"Ambient", "Diffuse", "Specular"})
        style.SetProperty(factor, 0.7f);
    style.SetProperty("Colour", static_cast<LONG>(kGrey));
    style.SetProperty("SpecularColour", static_cast<LONG>(kGrey));
    style.SetProperty("Transparency", 0.0f);
    style.SetProperty("Smooth", LONG{0});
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

void Main::InitTools(bool aufbauen)
{
    if (!aufbauen) {
        Halvo.Call("RemoveToolGroup", {fpToolBtn});
        return;
    }
    auto picture = [](int bitmapId) {
        HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId));
        if (!bitmap)
            throw TegulonError(kErrorFileNotFound, "The tool-bar bitmap " + std::to_string(bitmapId) + " is missing");
        CComPtr<IUnknown> result = HalvoPictureFromBitmap(bitmap);
        DeleteObject(bitmap);
        return CComVariant(static_cast<IUnknown*>(result));
    };
    fpToolBtn = HostObject::Long(Halvo.Call("NewToolGroup", {kToolGroupStyle}));
    const CComVariant handle = Halvo.Call(
        "SetGroupPicture", {fpToolBtn, picture(IDB_IMGPLAN), "Crée un nouveau Plan dallé|Editeur de Calepinage"});
    auto addButton = [&](int bitmapId, const char* text) {
        return HostObject::Long(Halvo.Call("AddToolButton", {handle, picture(bitmapId), kToolButtonStyle, text}));
    };
    fpBodenBtn = addButton(IDB_IMGBODEN, "Installer dalles sur le sous-sol | Daller Sous-sol");
    fpWandBtn = addButton(IDB_IMGWAND, "Installer dalles sur le mur | Daller Mur");
    fpDeckenBtn = addButton(IDB_IMGDECKE, "Installer dalles sur le plafond | Daller Plafond");
    Halvo.Call("SetGroupState", {fpToolBtn, LONG{0}, true, true, true});
}

void Main::Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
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

void Main::Release()
{
    m_loaded = false;
    oHoveredElement = HostObject();
    if (m_sink)
        m_sink->Unadvise();
    m_sink.Release();
    Halvo = HostObject();
    Program().oGreyStyle = HostObject();
    if (m_hWnd)
        DestroyWindow();
    if (g_main == this)
        g_main = nullptr;
}

void Main::OnFinito() { EndProgram(); }

void Main::Handle(DISPID id, void (Main::*handler)(const com::DispatchArguments&))
{
    m_sink->On(id, [this, handler](const com::DispatchArguments& arguments) {
        if (ProgramEnded())
            return;
        try {
            (this->*handler)(arguments);
        } catch (const TegulonError& error) {
            ReportUntrappedError(error);
        }
    });
}

void Main::ListenToHost()
{
    using namespace halvo_host;
    m_sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    Handle(kButtonChange, &Main::OnButtonChange);
    Handle(kTextureDropped, &Main::OnTextureDropped);
    Handle(kNewCurrentProject, &Main::OnNewCurrentProject);
    Handle(kProjectClosed, &Main::OnProjectClosed);
    Handle(kProgramExit, &Main::OnProgramExit);
    m_sink->On(kExecuteMenuItem, [](const com::DispatchArguments&) {});
    Handle(kSaveStart, &Main::OnSaveStart);
    Handle(kSaveBuilding, &Main::OnSaveBuilding);
    m_sink->Advise(Halvo.Get());
}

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
        bRoomSurfaceMode = false;
    }
}

void Main::OnTextureDropped(const com::DispatchArguments& arguments)
{
    HostObject outline = HostObject::From(arguments[0]);
    const LONG_PTR userData = static_cast<LONG_PTR>(outline.Property("UserData").llVal);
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
    PrjScale = static_cast<float>(HostObject::Double(Halvo.Object("CurrentProject").Property("Scale")));
}

void Main::OnProjectClosed(const com::DispatchArguments&) { Zudedor().OnHalvoProjectClose(); }

void Main::OnProgramExit(const com::DispatchArguments&)
{
    Zudedor().OnHalvoProjectClose();
    Unload();
    EndProgram();
}

void Main::OnSaveStart(const com::DispatchArguments& arguments)
{
    // Only a building with tile plans stores the chunk.
    if (Zudedor().DoesFliesenPlanExist())
        arguments.SetOutput(3, CComVariant(static_cast<LONG>(arguments.Long(3) + 1)));
}

void Main::OnSaveBuilding(const com::DispatchArguments& arguments)
{
    if (!IsNothing(arguments[1]))
        return;
    ChunkFile file;
    if (!file.HasPath() || !file.Create())
        return;
    if (Zudedor().TransferFliesenplanInFile(file.WindowsPath().c_str(), 0) < 1)
        return;
    Halvo.Call("StoreChunk", {kPlanChunkId, file.WindowsPath().c_str()});
}

}  // namespace tegulon
