// The exports of the engine's life cycle, configuration, messages and small helpers.
#include <algorithm>
#include <cstring>
#include <string>

#include "fliesen/EngineState.h"
#include "fliesen/InstanceCount.h"
#include "fliesen/Zudedor.h"
#include "win/WinCommonDialogs.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinFile.h"
#include "win/WinHeap.h"
#include "win/WinMessageBox.h"
#include "win/WinModule.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

using namespace fliesen;

namespace {

constexpr size_t kBufferSize = 260;  // every string buffer of the host
constexpr int kStringHvRenderMissing = 105;
constexpr int kStringHvRenderIncomplete = 106;
constexpr int kPreviewSize = 102;  // pixels, the tile list's preview
constexpr const char* kCaption = "Halvo Fliesenplaner";
constexpr const char* kHvRenderName = "HVRENDER.DLL";

// Copies at most 259 bytes and then a terminator, so the buffer needs room for 260. Answers the
// bytes copied without the terminator, and 0 for a null buffer.
int32_t CopyOut(const std::string& text, char* buffer)
{
    if (!buffer)
        return 0;
    const size_t length = std::min(text.size(), kBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

// Set between attach and detach, so the start-up and the clean-up each run once per attachment.
bool g_attached = false;

}  // namespace

BOOL DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_DETACH && g_attached) {
        g_attached = false;
        ReleaseInstanceUses();
        OnProcessDetach();
        return TRUE;
    }
    // Thread notices, a repeated attach and a detach without an attach all end here with nothing
    // done.
    if (reason != DLL_PROCESS_ATTACH || g_attached)
        return TRUE;
    g_attached = true;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(instance, path, MAX_PATH);
    std::string iniPath = path;
    // Keeps the folder with its backslash: "C:\a\x.dll" gives "C:\a\fp.ini". Without a backslash,
    // npos + 1 wraps to 0 and the name is plain "fp.ini".
    iniPath = iniPath.substr(0, iniPath.find_last_of('\\') + 1) + "fp.ini";
    OnProcessAttach(instance, iniPath);
    return TRUE;
}

int32_t IncrFPRefCount(int32_t delta) { return ChangeInstanceCount(delta); }

intptr_t SetFunctionPointer(void* callback, int32_t kind)
{
    EngineState& engine = Engine();
    // Only the low 16 bits choose the slot, but an unknown kind answers from the full value: 7
    // stores nothing and returns 3. A known kind returns the callback itself, and a null one is
    // stored like any other.
    switch (kind & 0xFFFF) {
    case 1: engine.positionCallback = reinterpret_cast<FPPositionCallback>(callback); break;
    case 2: engine.eventCallback = reinterpret_cast<FPEventCallback>(callback); break;
    case 3: engine.surfaceRemovalCallback = reinterpret_cast<FPSurfaceRemovalCallback>(callback); break;
    case 4: engine.planLoadedCallback = reinterpret_cast<FPPlanLoadedCallback>(callback); break;
    default: return kind - 4;
    }
    return reinterpret_cast<intptr_t>(callback);
}

int32_t LoadHalvoLibraries(const char* directory)
{
    if (!directory || !*directory) {
        ResIDMsgBox(nullptr, kStringHvRenderMissing, MB_ICONINFORMATION);
        return 0;
    }
    std::string path = directory;
    if (path.back() != '\\')
        path += '\\';
    path += kHvRenderName;
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) {
        ResIDMsgBox(nullptr, kStringHvRenderMissing, MB_ICONINFORMATION);
        return 0;
    }
    EngineState& engine = Engine();
    // A non-empty answer counts as a failed binding. engine.hvRender is set only after this test,
    // so on failure it keeps its earlier value.
    if (!BindHvRender(library, engine.render).empty()) {
        ResIDMsgBox(nullptr, kStringHvRenderIncomplete, MB_ICONINFORMATION);
        return 0;  // the library stays loaded
    }
    engine.hvRender = library;
    // On a repeated load the earlier preview context is freed first, because lm2DInit is given the
    // same slot and the old pointer would be lost.
    if (engine.previewContext)
        engine.render.lm2DFree(&engine.previewContext);
    engine.previewPixels = nullptr;
    engine.render.lm2DInit(kPreviewSize, kPreviewSize, 0, &engine.previewContext, &engine.previewPixels);
    return 1;
}

// The instance uses are released only after a shutdown that reports success; on 0 they stay
// counted.
int32_t CleanupDLL()
{
    const int32_t result = ShutDownEngine();
    if (result)
        ReleaseInstanceUses();
    return result;
}

// The clean-up runs in every case. The result tells only whether the suite's main window still
// existed and was told to show itself.
int32_t FPWindowClosed()
{
    EngineState& engine = Engine();
    engine.FreeBackBuffer();
    engine.formHooks.InstallKeyboardHook(false);
    engine.formHooks.Subclass(FormHooks::kManufacturerSelector, nullptr);
    engine.formHooks.Subclass(FormHooks::kSeriesSelector, nullptr);
    engine.formHooks.Subclass(FormHooks::kEditorForm, nullptr);
    engine.guideLines.Clear();
    if (!engine.suiteMainWindow || !IsWindow(engine.suiteMainWindow))
        return 0;
    ShowWindow(engine.suiteMainWindow, SW_SHOW);
    return 1;
}

int32_t GetDatabaseName(char* buffer) { return CopyOut(Engine().settings.database, buffer); }

int32_t GetININame(char* buffer) { return CopyOut(Engine().iniPath, buffer); }

int32_t GetHelpFile(char* buffer)
{
    const EngineState& engine = Engine();
    if (!engine.settings.helpFile.empty())
        return CopyOut(engine.settings.helpFile, buffer);
    std::string help = engine.iniPath;
    const size_t dot = help.find_last_of('.');
    // Swaps the extension of the ini file: "C:\a\fp.ini" gives "C:\a\fp.hlp". A path without a dot
    // gets ".hlp" appended.
    help = (dot == std::string::npos ? help + "." : help.substr(0, dot + 1)) + "hlp";
    return CopyOut(help, buffer);
}

int32_t GetHalvoDirectory(char* buffer) { return CopyOut(Engine().settings.halvoDir, buffer); }

int32_t GetLastRefusal(char* buffer)
{
    // Cut, when it must be, before a whole character: the text is UTF-8.
    std::string text = Engine().refusalForPerson;
    if (text.size() > kBufferSize - 1) {
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that
        // starts it. If a three-byte character fills 258 to 260, the cut falls at 258 and the
        // character is dropped whole.
        size_t end = kBufferSize - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
    }
    return CopyOut(text, buffer);
}

int32_t ShowDisconnectWnd() { return Engine().settings.debug; }

int32_t ResIDMsgBox(HWND owner, int32_t stringId, int32_t style)
{
    // 512 characters, each up to three bytes here.
    char text[512 * 3] = {};
    // When the string cannot be loaded no box appears, and the answer is 0, which is no button's
    // number.
    if (!LoadStringA(Engine().instance, static_cast<UINT>(stringId), text, sizeof text))
        return 0;
    return ResTxtMsgBox(owner, text, style);
}

int32_t ResTxtMsgBox(HWND owner, const char* text, int32_t style)
{
    return MessageBoxA(owner, text ? text : "", kCaption, static_cast<UINT>(style) | MB_SETFOREGROUND);
}

// The length of the folder part with its last backslash: "C:\a\b.txt" gives 5. Answers 0 for null,
// empty or slashless text.
int32_t ExtractPathFromString(const char* path)
{
    if (!path || !*path)
        return 0;
    const char* slash = std::strrchr(path, '\\');
    return slash ? static_cast<int32_t>(slash - path + 1) : 0;
}

// Both halves come out between 0 and 65535 because the shift works on unsigned bits: 0x00020003
// gives low 3 and high 2, and -1 gives 65535 twice. Either pointer may be null; the high half is
// also the result.
int32_t SplitLoHi(int32_t value, int32_t* low, int32_t* high)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    const int32_t lowHalf = static_cast<int32_t>(bits & 0xFFFF), highHalf = static_cast<int32_t>(bits >> 16);
    if (low)
        *low = lowHalf;
    if (high)
        *high = highHalf;
    return highHalf;
}

intptr_t GetDispatchPointer(const intptr_t* pointer) { return pointer ? *pointer : 0; }

// When the user cancels, the buffer is left as it was and the length of its old text is the
// answer, so it must hold a terminated string on entry. A chosen folder without a file system path
// empties it.
int32_t BrowseDirectory(HWND owner, char* buffer)
{
    if (!buffer)
        return 0;
    char name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = name;
    info.lpszTitle = "Verzeichnis auswählen";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info)) {
        if (!SHGetPathFromIDListA(list, buffer))
            buffer[0] = '\0';
        HeapFree(GetProcessHeap(), 0, list);
    }
    return static_cast<int32_t>(std::strlen(buffer));
}

// Answers the tool window's offset from the form's top left corner in twips, negative when it lies
// to the left or above.
int32_t GetLastToolWndPosition(HWND form, HWND toolWindow, int32_t* x, int32_t* y)
{
    RECT formRect, toolRect;
    if (!form || !toolWindow || !IsWindow(form) || !IsWindow(toolWindow) || !GetWindowRect(form, &formRect) ||
        !GetWindowRect(toolWindow, &toolRect))
        return 0;
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpiX <= 0 || dpiY <= 0)
        return 0;
    constexpr int kTwipsPerInch = 1440;
    // Multiplying before dividing keeps the precision of the integer arithmetic: 100 pixels at 96
    // dpi give 144000 / 96 = 1500 twips.
    if (x)
        *x = (toolRect.left - formRect.left) * kTwipsPerInch / dpiX;
    if (y)
        *y = (toolRect.top - formRect.top) * kTwipsPerInch / dpiY;
    return 1;
}
