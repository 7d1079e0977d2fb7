// The editor's program-wide state, one instance shared by its modules.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"
#include "tegulon/HostObject.h"

namespace tegulon {

// Kinds of building element in the tile plan, as the engine keys each element's plan.
enum ElementKey : int32_t {
    kKeyWallSide = 1,
    kKeyCeiling = 2,  // the engine mirrors x
    kKeyFloor = 4,
    kKeyQuadElement = 8,
    kKeyBoxedElement = 16,
    kKeySupport = 32,
};

// Change policies for the host's change notifications.
enum NotifyPolicy : int32_t { kNotifyIgnore = 0, kNotifyAsk = 1, kNotifyAdapt = 2 };

// The element's default surface frame: two points (x, y, z). Walls: both ends of the base line at
// the bottom height; floors and ceilings: (0, 0, b) and (0, 0, storey height + b).
struct SurfaceFrame {
    float p0[3] = {0, 0, 0};
    float p1[3] = {0, 0, 0};
};

struct ProgramState {
    std::string sDatabaseName;  // the tile catalogue
    std::string sIniFile;       // the engine's settings file
    std::string helpFile;
    HWND hEditorWnd = nullptr;  // the editor while it is open
    int32_t lNotifyFlag = kNotifyIgnore;
    bool bChangePending = false;  // a change notification is being handled
    HWND hHostMainWnd = nullptr;  // parent of the tile window
    HostObject oGreyStyle;        // the grey surface style of backs and rims
    int32_t lCurrentElementID = 0;
    int32_t lCurrentElementKey = 0;
    SurfaceFrame defaultFrame;
    int32_t lStartBereichID = 0;  // the area the editor selects when it opens, 0 for none
    int32_t lCurrentHersteller = 0;
    std::string sImportDir = "c:\\";

    // The editor's working mode (the engine's mode codes), the mode before the last change (not
    // a zoom, so that a zoom returns to what came before it), and the last pointer position the
    // editor accepted, metres: every engine call of a gesture uses it, not the raw report.
    int32_t lWorkingMode = 0;
    uint8_t bytPreviousMode = 0;
    float fLastX = 0, fLastY = 0;
    // The view: grid spacing (metres) and what is shown.
    float fGridDistance = 0.25f;
    bool bGridShown = false, bTileListShown = false, bContourShown = false;
};

ProgramState& Program();
// A fresh state for a new program life (tests that run the editor more than once).
void ResetProgram();

}  // namespace tegulon
