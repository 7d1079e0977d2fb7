#include "hvdlg_host/HvDlgHost.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "com/ComRuntime.h"
#include "host_common/HostLibrary.h"
#include "win/WinFile.h"
#include "win/WinModule.h"

namespace hvdlg_host {

std::string HvDlgBuildFolder() { return HVDLG_FOLDER; }

std::string HvWinDrawCtlBuildFolder() { return HVWINDRAWCTL_FOLDER; }

HvDlgHost::HvDlgHost(std::string folder) : m_folder(std::move(folder)) {}

HvDlgHost::~HvDlgHost()
{
    Unload();
    if (m_control)
        FreeLibrary(m_control);
    if (m_comStarted)
        CoUninitialize();
}

bool HvDlgHost::Load()
{
    if (m_library)
        return true;
    // The host's user-interface thread runs COM, as the library's controls need.
    if (!m_comStarted)
        m_comStarted = SUCCEEDED(CoInitialize(nullptr));
    // The control registers itself under the name it was loaded by, so that the library's dialogs
    // create it by class id from the registry.
    if (!m_control) {
        m_control = host_common::LoadLibraryByName("HvWinDrawCtl.dll", HvWinDrawCtlBuildFolder(), "", m_error);
        if (!m_control)
            return false;
        using Register = HRESULT (*)();
        auto registerServer = reinterpret_cast<Register>(GetProcAddress(m_control, "DllRegisterServer"));
        if (!registerServer || registerServer() != S_OK) {
            m_error = "HvWinDrawCtl.dll does not register";
            return false;
        }
    }
    m_library = host_common::LoadLibraryByName("HvDlg.dll", m_folder, "", m_error);
    return m_library != nullptr;
}

bool HvDlgHost::Unload()
{
    if (!m_library)
        return true;
    FreeLibrary(m_library);
    m_library = nullptr;
    return GetModuleHandleA("HvDlg.dll") == nullptr;
}

StoreyBlock MakeStoreyBlock(float floorBuildUp, bool fromRawSlab, int32_t otherFlags)
{
    StoreyBlock block{};
    const float values[4] = {2.8f, 0.16f, 0.1f, floorBuildUp};
    std::memcpy(block.data() + 4, values, sizeof values);
    const int32_t flags = (otherFlags & ~1) | (fromRawSlab ? 1 : 0);
    std::memcpy(block.data() + 20, &flags, sizeof flags);
    return block;
}

HostEnvironment::HostEnvironment()
{
    std::ofstream(m_folder.Posix("Halvo.ini")) << "[Divers]\n";
    // The window-drawing control's library lies in the program folder, where the dialogs that
    // register it look for it; a link keeps it the one library the host loaded.
    std::error_code ignored;
    std::filesystem::create_symlink(HvWinDrawCtlBuildFolder() + "/libHvWinDrawCtl.so",
                                    m_folder.Posix("libHvWinDrawCtl.so"), ignored);
    win::SetProgramPathOverride(m_folder.Posix("Halvo.exe"));
}

HostEnvironment::~HostEnvironment() { win::SetProgramPathOverride(std::nullopt); }

std::array<int32_t, 2> HostEnvironment::SetUp(const HvDlgExports& library, int32_t unit,
                                               const StoreyBlock& storey, int32_t variant) const
{
    const std::string folder = m_folder.WindowsPath();
    const std::string help = m_folder.Windows("Halvo.hlp");
    const int32_t started =
        library.setup.HalvoDlgSetStartOptions(variant, folder.c_str(), folder.c_str(), help.c_str());
    const int32_t unitSet = library.setup.DialogSetzeMassEinheit(unit);
    library.storey.SetGeschossInfo(storey.data());
    return {started, unitSet};
}

}  // namespace hvdlg_host
