// The dialog library in its host: loaded by its Windows name, its exports bound by name at their
// first call, the window-drawing control registered before any window dialog opens, and the
// host's program folder, settings file, unit and storey set as the host sets them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hvdlg_host/HvDlgExports.h"
#include "win/TemporaryFolder.h"
#include "win/WinTypes.h"

namespace hvdlg_host {

// Where the library and the control were built ("" when the library is not built yet).
std::string HvDlgBuildFolder();
std::string HvWinDrawCtlBuildFolder();

class HvDlgHost {
public:
    // The library is looked for beside the program, then in `folder` (POSIX).
    explicit HvDlgHost(std::string folder = HvDlgBuildFolder());
    ~HvDlgHost();  // unloads
    HvDlgHost(const HvDlgHost&) = delete;
    HvDlgHost& operator=(const HvDlgHost&) = delete;

    // Registers the control through its own DllRegisterServer, then loads "HvDlg.dll" (its sibling
    // libraries come as its needed libraries). False with Error() when either fails.
    bool Load();
    // Gives the host's reference back; true when the library then left the process.
    bool Unload();
    bool Loaded() const { return m_library != nullptr; }
    HMODULE Library() const { return m_library; }
    const std::string& Error() const { return m_error; }

    HvDlgExports exports{&m_library};

private:
    std::string m_folder;
    HMODULE m_library = nullptr;
    HMODULE m_control = nullptr;
    bool m_comStarted = false;
    std::string m_error;
};

// The host's storey information: 40 bytes in the 32-bit layout, floats (storey height, slab,
// two more) at bytes 4 to 16 with the floor build-up in metres at byte 16, flags at byte 20
// (bit 0: heights from the top of the raw slab).
using StoreyBlock = std::array<uint8_t, 40>;
StoreyBlock MakeStoreyBlock(float floorBuildUp, bool fromRawSlab, int32_t otherFlags = 0);

// The host's files: a program folder of its own (GetModuleFileNameA names "Halvo.exe" in it) with
// the suite's "Halvo.ini" and help file, given to the library through its set-up exports.
class HostEnvironment {
public:
    HostEnvironment();
    ~HostEnvironment();  // the real program path again
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

    const win::TemporaryFolder& ProgramFolder() const { return m_folder; }
    std::string IniPath() const { return m_folder.Windows("Halvo.ini"); }
    // HalvoDlgSetStartOptions with the product variant and the folder, DialogSetzeMassEinheit with `unit`, and the
    // storey block; the library's answers (1 each) in that order.
    std::array<int32_t, 2> SetUp(const HvDlgExports& library, int32_t unit, const StoreyBlock& storey,
                                 int32_t variant = 0) const;

private:
    win::TemporaryFolder m_folder;
};

}  // namespace hvdlg_host
