#include "fliesen/EngineState.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fliesen/AreaTextures.h"
#include "fliesen/DBFormListBox.h"
#include "fliesen/TileWindow.h"
#include "win/WinCommonControls.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinDC.h"
#include "win/WinWindowGeometry.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"

namespace fliesen {

namespace {

EngineState* g_engine = nullptr;

constexpr COLORREF kCornerLineColour = 7879800;
constexpr COLORREF kMarkerColour = 0xFFFF00;
constexpr int kMoveCursorId = 3609;
constexpr int kVertexIconId = 103;
constexpr size_t kTraceSize = 2000;

}  // namespace

EngineState::EngineState() : textures(render, settings), renderedTextures(render) {}

EngineState::~EngineState()
{
    // The loader goes first: it reads the cache. The objects then go while the rendering
    // functions they give their textures back through are still bound.
    loader.Stop();
    previewControl.reset();
    previewCanvas.reset();
    areas.Clear();
    workingArea.Clear();
    renderedTextures.Clear();
    textures.Clear();
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(dashDotPen), static_cast<HGDIOBJ>(markerPen),
                           static_cast<HGDIOBJ>(originPen)})
        if (object)
            DeleteObject(object);
    if (previewContext && render.lm2DFree)
        render.lm2DFree(&previewContext);
}

void EngineState::FreeBackBuffer()
{
    if (backBuffer)
        DeleteObject(backBuffer);
    if (memoryDC)
        DeleteDC(memoryDC);
    backBuffer = nullptr;
    memoryDC = nullptr;
}

EngineState& Engine()
{
    if (!g_engine)
        g_engine = new EngineState;
    return *g_engine;
}

void OnProcessAttach(HINSTANCE instance, const std::string& iniPath)
{
    InitCommonControls();
    // The old state is torn down while it is still the engine: its objects give their textures
    // back to its own caches.
    delete g_engine;
    g_engine = nullptr;
    EngineState& engine = Engine();
    engine.parallelDistance = 1.0f;
    engine.instance = instance;
    engine.iniPath = iniPath;
    engine.settings = EngineSettings::Read(iniPath);
    engine.dashDotPen = CreatePen(PS_DASHDOT, 1, kCornerLineColour);
    engine.markerPen = CreatePen(PS_SOLID, 1, kMarkerColour);
    engine.originPen = CreatePen(PS_DASH, 1, kMarkerColour);
    engine.selectedGuideLine = -1;
    engine.arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    engine.waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    engine.moveCursor = LoadCursorA(instance, MAKEINTRESOURCEA(kMoveCursorId));
    engine.upArrowCursor = LoadCursorA(nullptr, IDC_UPARROW);
    // At its own size: the handle must stay within the 5 pixels that invalidating an area adds.
    engine.vertexIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kVertexIconId), IMAGE_ICON, 0, 0, 0));
}

void OnProcessDetach()
{
    delete g_engine;
    g_engine = nullptr;
}

int32_t ShutDownEngine()
{
    EngineState& engine = Engine();
    if (engine.cleanedUp)
        return 0;
    engine.cleanedUp = true;
    // Stopped within the entry it loads, and always waited for: the cache and its lock go next.
    engine.loader.Stop();
    engine.workingArea.Clear();
    engine.areas.Clear();
    engine.guideLines.Clear();
    engine.tileList.ClearFliesen();
    engine.FreeBackBuffer();
    UnregisterTileWindowClass();
    for (HPEN* pen : {&engine.dashDotPen, &engine.markerPen, &engine.originPen}) {
        if (*pen)
            DeleteObject(*pen);
        *pen = nullptr;
    }
    // The preview canvas's texture goes back to the cache before the cache is emptied.
    if (engine.previewCanvas)
        engine.previewCanvas->Release();
    engine.renderedTextures.Clear();
    ClearTempTextures();
    {
        std::lock_guard lock(engine.textures.Lock());
        engine.textures.Clear();
    }
    if (engine.previewContext && engine.render.lm2DFree)
        engine.render.lm2DFree(&engine.previewContext);
    if (engine.previewCanvas)
        engine.previewCanvas->FreeRenderTextures();
    engine.previewControl.reset();
    engine.formHooks.Subclass(FormHooks::kEditorForm, nullptr);
    DBForm().Restore();
    engine.formHooks.InstallKeyboardHook(false);
    if (engine.suiteMainWindow && IsWindow(engine.suiteMainWindow))
        return ShowWindow(engine.suiteMainWindow, SW_SHOW);
    return 1;
}

bool SetWorkingAreaOutline(const PointF* points, int count, int32_t elementId, int32_t elementKey, std::string* why,
                           std::string* whyForPerson)
{
    EngineState& engine = Engine();
    if (!engine.workingArea.Set(points, count, elementId, elementKey, why, whyForPerson))
        return false;
    if (engine.tileWindow)
        InvalidateRect(engine.tileWindow, nullptr, TRUE);
    return true;
}

void DebugTrace(const char* format, ...)
{
    char text[kTraceSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Looked up once and remembered while it lives; looked up again after it is gone.
    static HWND viewer = nullptr;
    if (!viewer || !IsWindow(viewer))
        viewer = FindWindowA(kTraceViewerClass, nullptr);
    if (viewer) {
        COPYDATASTRUCT data{kTraceTag, static_cast<DWORD>(std::strlen(text) + 1), text};
        SendMessageA(viewer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        return;
    }
    std::fputs(text, stderr);
}

void TraceRefusal(const char* caller, const std::string& reason, const std::string& forPerson)
{
    DebugTrace("%s: refused: %s\n", caller, reason.c_str());
    Engine().refusalForPerson = forPerson;
}

int32_t SendEvent(int32_t code, int32_t a, int32_t b)
{
    const EngineState& engine = Engine();
    if ((engine.flags & kFlagEventsSuppressed) || !engine.eventCallback)
        return 0;
    return engine.eventCallback(code, a, b);
}

void SetDirty() { Engine().dirty = true; }

}  // namespace fliesen
