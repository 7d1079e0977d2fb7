// A host for the tile-plan engine in tests and in the zudedor-host runner: loads the library by
// name, binds its exports, registers recording callbacks with scripted answers and calls the
// engine in the order its editor does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zudedor_host/ZudedorExports.h"

namespace zudedor_host {

// What the engine told the host through its callbacks.
struct HostRecord {
    struct Event {
        int32_t code, a, b;
    };
    struct Position {
        int32_t kind;
        float x, y;
    };
    std::vector<Event> events;
    std::vector<Position> positions;
    int surfaceRemovals = 0;
    // Answers to event 2006 by request (23 manufacturer, 24 series); -1 when not scripted.
    std::map<int32_t, int32_t> answers;
};

class ZudedorHost {
public:
    ZudedorHost();
    ~ZudedorHost();  // unloads the library
    ZudedorHost(const ZudedorHost&) = delete;
    ZudedorHost& operator=(const ZudedorHost&) = delete;

    // Loads "Zudedor" through the module search path (the build folder), or, with a folder
    // (POSIX), the library in that folder. False with Error() when it does not load or lacks an
    // export.
    bool Load(const std::string& posixFolder = "");
    // A private copy of the built library in `posixFolder` with `fpIni` beside it, loaded from there.
    bool LoadCopy(const std::string& posixFolder, const std::string& fpIni);
    const std::string& Error() const { return m_error; }
    const ZudedorExports& Exports() const { return m_exports; }

    // The lines the engine traced since the last call (its refusals with their reasons), without
    // their line ends. The host is the engine's trace viewer while it lives, so they do not go to
    // standard error.
    static std::vector<std::string> TakeTraces();

    // SetFunctionPointer for kinds 1 to 4 with the recording callbacks; answers the four results.
    std::vector<intptr_t> RegisterCallbacks();
    HostRecord& Record();

    // The editor's start: the use count, callbacks, configuration, the rendering library from
    // `halvoFolder` (Windows form), the debug value. Answers the results in order (1 for each
    // callback the engine took), or stops
    // after the use count when another host runs (its result 2 or more).
    std::vector<int64_t> Start(const std::string& halvoFolder);
    // The editor's end: closes an open tile window, gives its use back and shuts the engine down.
    std::vector<int64_t> End();
    // The editor form closing: its windows go, then FPWindowClosed; that export's result.
    int32_t CloseForm();

    // A suite window and an editor form with the engine's tile window of `width` x `height`
    // client pixels in it, the plan shown whole; fwCreateTileWindow's result.
    int32_t OpenTileWindow(int width, int height);
    HWND TileWindow() const;
    // Pointer tracking as fwSetMouseTrack sets it; remembered to convert plan coordinates.
    int32_t SetMouseTrack(int32_t on, int32_t cursor);
    // The window point of a plan point at the window's current view, measured through two raw
    // pointer reports; false without a tile window.
    bool PlanToWindow(float x, float y, POINT& point);
    // The mouse messages of a person's action at a window point: "move", "down", "up", "rdown",
    // "rup" or "dblclick"; false for another action or without a tile window.
    bool Pointer(const std::string& action, POINT point);
    // A person's drag of the tile list's row onto a window point of the tile window: a click
    // that picks the article, then a press on it, a move and the release there. False without
    // a tile window or list, or for a row the list lacks.
    bool DragTile(int32_t row, POINT point);
    // Holds or lets go of a key ("ctrl", "shift") or the left button ("left") as the engine
    // reads it.
    static bool Hold(const std::string& key, bool down);
    // The tile window's client as a PNG file, after it painted what was pending.
    bool SavePicture(const std::string& posixPath) const;

    // The engine's event 2013 (the form moved or was sized, or the tile list changed its width):
    // the editor lays the tile window and the list out again in the form's tile area.
    void OnSizeMove(int32_t action);

private:
    void CloseTileWindow();

    HMODULE m_library = nullptr;
    HWND m_traceViewer = nullptr;
    HWND m_suite = nullptr;
    HWND m_form = nullptr;
    RECT m_tileArea{0, 0, 0, 0};  // the form's part for the tile window and the list
    int32_t m_trackOn = 0;
    int32_t m_trackCursor = 0;
    ZudedorExports m_exports;
    std::string m_error;
};

// The folder the engine library was built in.
std::string ZudedorBuildFolder();
// The folder of the suite's rendering library.
std::string HvRenderBuildFolder();

}  // namespace zudedor_host
