// The engine's process-wide state: one object, made at process attach and torn down by
// CleanupDLL, that every part of the engine shares.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fliesen/CBereichListe.h"
#include "fliesen/CFliesenVorschau.h"
#include "fliesen/CFliesenListe.h"
#include "fliesen/CHilfslinienListe.h"
#include "fliesen/CTexturCanvas.h"
#include "fliesen/CTexturCache.h"
#include "fliesen/EngineFlags.h"
#include "fliesen/EngineSettings.h"
#include "fliesen/FormHooks.h"
#include "fliesen/Gestures.h"
#include "fliesen/HvRenderBinding.h"
#include "fliesen/RenderedTexturCache.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/SurfaceObjects.h"
#include "fliesen/TexturLoader.h"
#include "fliesen/TileView.h"
#include "fliesen/WorkingArea.h"
#include "fliesen/WorldTransform.h"
#include "fliesen/Zudedor.h"
#include "win/WinTypes.h"

namespace fliesen {

struct EngineState {
    EngineState();
    ~EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // Deletes the tile window's back buffer and its memory DC.
    void FreeBackBuffer();

    std::string iniPath;
    EngineSettings settings;
    HINSTANCE instance = nullptr;
    HWND tileWindow = nullptr;  // set when the tile window is created
    HWND suiteMainWindow = nullptr;  // hidden while the tile window is open
    WorldTransform transform;   // of the tile window
    TileView view;
    SnapState snap;
    GestureState gesture;
    HDC memoryDC = nullptr;
    HBITMAP backBuffer = nullptr;

    FPPositionCallback positionCallback = nullptr;
    FPEventCallback eventCallback = nullptr;
    FPSurfaceRemovalCallback surfaceRemovalCallback = nullptr;
    FPPlanLoadedCallback planLoadedCallback = nullptr;

    uint32_t flags = 0;
    bool dirty = false;
    uint16_t workingMode = kModeSelect;
    CBereich* selectedArea = nullptr;
    int32_t selectedGuideLine = -1;
    PointF lastPointer;
    COLORREF defaultJointColour = 12632256;
    float defaultJointWidth = 0.5f;  // cm
    COLORREF guideLineColour = 12632256;
    uint8_t guideLineStyle = 0;
    float parallelDistance = 1.0f;  // metres
    int32_t snapDistance = 4;       // pixels
    int32_t snapFlags = 65535;
    int32_t maxPolyPoints = 1000;
    float mirrorSum = 0;  // min x + max x of the last mirrored (ceiling) working area

    HPEN dashDotPen = nullptr;  // wall-corner lines
    HPEN markerPen = nullptr;
    HPEN originPen = nullptr;   // dashed texture-origin preview
    HCURSOR arrowCursor = nullptr;
    HCURSOR waitCursor = nullptr;
    HCURSOR moveCursor = nullptr;
    HCURSOR upArrowCursor = nullptr;
    HICON vertexIcon = nullptr;

    HMODULE hvRender = nullptr;
    HvRenderFunctions render;
    lm2DContext* previewContext = nullptr;  // the tile list's 102 x 102 preview
    void* previewPixels = nullptr;          // its 16-bit bottom-up pixels
    lm2DContext* screenContext = nullptr;   // screen-sized, for painting tiles
    void* screenPixels = nullptr;           // its 16-bit bottom-up pixels
    SIZE screenContextSize{0, 0};

    CBereichListe areas;
    // The plan image of every element of the building (empty: none) and the image the last load
    // handed to the host, whose address it holds until FreeLastLoadedPlan.
    std::vector<uint8_t> planImage;
    std::vector<uint8_t> lastLoadedPlan;
    WorkingArea workingArea;
    CTexturCache textures;
    RenderedTexturCache renderedTextures;
    CHilfslinienListe guideLines;
    CFliesenListe tileList;
    TexturLoader loader;
    SurfaceObjects surfaceObjects;  // the host's objects of the current image's areas
    FormHooks formHooks;  // the editor form, the selectors and the keyboard hook

    // The area whose edge the pointer hovers (null: none) and that edge's index; tile layouts
    // align their rows with it.
    CBereich* hoveredArea = nullptr;
    uint16_t hoveredEdge = 0;
    // The angle preview line on the tile window (pixels), while it is shown.
    bool anglePreviewShown = false;
    POINT anglePreviewFrom{0, 0};
    POINT anglePreviewTo{0, 0};

    bool cleanedUp = false;
    // Why the engine last refused, in the person's words (GetLastRefusal hands it to the host);
    // empty when that refusal gave none.
    std::string refusalForPerson;

    // The canvas of the tile preview control and the tile definition dialog, and the control.
    // Last, so that they go first: they give their texture back to the cache above.
    std::unique_ptr<CTexturCanvas> previewCanvas;
    std::unique_ptr<CFliesenVorschau> previewControl;
};

// The state of this process (made on first use). OnProcessAttach makes a fresh one.
EngineState& Engine();

// Process attach: a fresh state with fp.ini at `iniPath` (Windows form), read at once.
void OnProcessAttach(HINSTANCE instance, const std::string& iniPath);

// Process detach: the state goes with the library.
void OnProcessDetach();

// The tear-down CleanupDLL runs once; 0 when it already ran.
int32_t ShutDownEngine();

// Sets the working-area outline of the element being edited and builds its exterior masks;
// false, with nothing changed and the reason in `why` and `whyForPerson` (either may be null), for
// an outline that encloses no area.
bool SetWorkingAreaOutline(const PointF* points, int count, int32_t elementId, int32_t elementKey,
                           std::string* why = nullptr, std::string* whyForPerson = nullptr);

// The window class of the trace viewer that receives the engine's traces.
constexpr const char* kTraceViewerClass = "ZudedorTraceViewer";
constexpr ULONG_PTR kTraceTag = 0x22021966;  // the data tag of a trace's WM_COPYDATA

// Formats a trace line (printf rules, 2,000 characters at most) and sends it to the trace viewer
// when one is open, else to standard error.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Traces why `caller` refused what it was given: "caller: refused: reason", and keeps the same
// reason in the person's words (French, as the engine's messages; empty for a refusal no person
// meets) for the host to show.
void TraceRefusal(const char* caller, const std::string& reason, const std::string& forPerson = {});

// Sends an event to the host unless events are suppressed or no event callback is registered;
// answers the host's result, 0 when nothing was sent.
int32_t SendEvent(int32_t code, int32_t a = 0, int32_t b = 0);

void SetDirty();

}  // namespace fliesen
