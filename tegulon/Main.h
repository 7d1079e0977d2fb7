// The start-up form: holds the host's automation object, answers its events, puts the editor's
// group into the host's tool bar and carries the tile plans inside the host's building file. It
// stays hidden unless the engine's debug setting asks for it.
#pragma once

#include <memory>
#include <vector>

#include "com/CComPtr.h"
#include "mfc/CDialog.h"
#include "tegulon/HostObject.h"

namespace com {
class EventSink;
class DispatchArguments;
}  // namespace com

namespace tegulon {

class Main : public CDialog {
public:
    Main();
    ~Main() override;

    // The start-up; false when it ended the program (another copy runs, no host, no rendering
    // library).
    bool Load();
    // Gives the engine back, disconnects from the host and lets it go.
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    // True builds the editor's tool-bar group in the host, false removes it.
    void InitTools(bool aufbauen);
    // Rebuilds the host's surfaces of the current element from its plan.
    void OnFliesenplanerClosed();
    // The one-shot timer that opens the editor (or brings it forward) once the host's event that
    // asked for it has returned.
    void StartTimer();
    // Whether the timer that opens the editor is waiting to fire.
    bool EditorTimerStarted() const { return m_editorTimerStarted; }

    // The form's interface.
    HostObject Halvo;
    LONG fpToolBtn = 0, fpBodenBtn = 0, fpWandBtn = 0, fpDeckenBtn = 0;
    LONG propPageElementID = 0;
    float PrjScale = 1;

    // What the user chose in the host.
    bool bRoomSurfaceMode = false, bFloorSide = false;
    HostObject oHoveredElement;

protected:
    afx_msg void OnFinito();
    afx_msg void OnTimer(UINT_PTR id);
    void OnCancel() override {}  // Escape does not close the hidden form
    DECLARE_MESSAGE_MAP()

private:
    bool Start();
    // Lets the host's objects and the window go without telling anyone.
    void Release();
    void RegisterEngineCallbacks();
    bool ConnectHostLibraries();
    void ListenToHost();
    // Runs an event's handler; an error it does not trap is reported and the program goes on.
    void Handle(DISPID id, void (Main::*handler)(const com::DispatchArguments&));

    void OnButtonChange(const com::DispatchArguments& arguments);
    void OnHowMove(const com::DispatchArguments& arguments);
    void OnHowInput(const com::DispatchArguments& arguments);
    void ClearHoverHighlight();
    // A highlight line (two points) or polyline through `points` (x, y pairs) in the 2D view's
    // temporary list.
    void AddHighlight(const std::vector<double>& points, bool line);
    void OnTextureDropped(const com::DispatchArguments& arguments);
    void OnNewCurrentProject(const com::DispatchArguments& arguments);
    void OnProjectClosed(const com::DispatchArguments& arguments);
    void OnProgramExit(const com::DispatchArguments& arguments);
    void OnSaveStart(const com::DispatchArguments& arguments);
    void OnLoadBuilding(const com::DispatchArguments& arguments);
    void OnLoadComplete(const com::DispatchArguments& arguments);
    void OnChangeNotify(const com::DispatchArguments& arguments);
    void OnLoadDialog(const com::DispatchArguments& arguments);
    void OnDialogActivation(const com::DispatchArguments& arguments);
    void OnEndDialog(const com::DispatchArguments& arguments);
    void OnGraphics2DDoubleClick(const com::DispatchArguments& arguments);
    void OnObject3DDoubleClicked(const com::DispatchArguments& arguments);
    // Opens the tiled area whose 2D outline carries `userData`.
    void OpenTiledSurface(LONG_PTR userData);
    void OnSaveBuilding(const com::DispatchArguments& arguments);

    bool m_loaded = false;
    bool m_editorTimerStarted = false;
    intptr_t lLastLoadedPlan = 0;  // the plan image the engine loaded with the building
    bool bLibrariesConnected = false;
    bool m_connected = false;
    CComPtr<com::EventSink> m_sink;
};

// The program's start-up form while it is loaded, else null.
Main* MainForm();
// The same, raising TegulonError (object required) when it is not loaded.
Main& TheMain();

}  // namespace tegulon
