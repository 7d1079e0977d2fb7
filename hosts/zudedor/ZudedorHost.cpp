/*
 * Loads the engine library, drives its exports and gathers what it sends back. The engine calls
 * plain functions, so the record, the trace text and the pointer to the host with the open form
 * are shared by the whole process, and building a new host clears the first two. Load or LoadCopy
 * comes first, since the other steps call through the export table; Start then registers the
 * callbacks, OpenTileWindow makes the window the input goes to, and End closes it and cleans up.
 */
#include "zudedor_host/ZudedorHost.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_common/HostLibrary.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "zudedor_host/TileWindowActions.h"

namespace zudedor_host {

namespace {

constexpr int32_t kEventRequest = 2006;
constexpr int32_t kEventSizeMove = 2013;
constexpr size_t kBufferSize = 260;
// The window class the engine sends its traces to, and the tag of a trace's WM_COPYDATA.
constexpr const char* kTraceViewerClass = "ZudedorTraceViewer";
constexpr ULONG_PTR kTraceTag = 0x22021966;

// The callbacks are plain functions, as the engine stores them: they write to one record.
HostRecord& TheRecord()
{
    static HostRecord record;
    return record;
}

// The host whose editor form is open: the one that answers the engine's layout events.
ZudedorHost*& OpenForm()
{
    // Null until OpenTileWindow has finished measuring, and again from the start of CloseForm.
    static ZudedorHost* host = nullptr;
    return host;
}

void OnPosition(int32_t kind, float x, float y) { TheRecord().positions.push_back({kind, x, y}); }

// Each event is recorded before it is acted on. With answers holding 5 -> 1, a request for 5
// returns 1 and one for 6 returns -1; other codes return 0.
int32_t OnEvent(int32_t code, int32_t a, int32_t b)
{
    HostRecord& record = TheRecord();
    record.events.push_back({code, a, b});
    if (code == kEventSizeMove && OpenForm())
        OpenForm()->OnSizeMove(a);
    if (code != kEventRequest)
        return 0;
    const auto answer = record.answers.find(a);
    return answer == record.answers.end() ? -1 : answer->second;
}

void OnSurfaceRemoval(void**, void**, void**, void**) { ++TheRecord().surfaceRemovals; }

// Does nothing, but gives the fourth callback slot a valid function to call.
void OnPlanLoaded() {}

// The engine's traces not yet taken, each with its line end.
std::string& TraceText()
{
    static std::string text;
    return text;
}

LRESULT TraceViewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data || data->dwData != kTraceTag || !data->lpData)
            return FALSE;
        // The text comes with its terminating zero.
        const auto* text = static_cast<const char*>(data->lpData);
        // The data is valid only during the message, so it is copied here. The length stops at the
        // zero or at cbData, whichever comes first: "abc", a line end and a zero make 5 bytes, of
        // which 4 are kept.
        TraceText().append(text, strnlen(text, data->cbData));
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateTraceViewer()
{
    // A class name can be registered once per process, so later hosts reuse the first result.
    static const bool registered = [] {
        WNDCLASSA viewerClass{};
        viewerClass.lpfnWndProc = TraceViewerProcedure;
        viewerClass.lpszClassName = kTraceViewerClass;
        return RegisterClassA(&viewerClass) != 0;
    }();
    if (!registered)
        return nullptr;
    // Hidden: the engine finds it by its class, a person never sees it.
    return CreateWindowExA(0, kTraceViewerClass, "traces", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

}  // namespace

std::string ZudedorBuildFolder() { return ZUDEDOR_FOLDER; }

std::string HvRenderBuildFolder() { return HVRENDER_FOLDER; }

// The viewer window exists before Load, so traces sent while the library loads are caught. Answers
// must be set after construction, as the record is emptied here.
ZudedorHost::ZudedorHost() : m_traceViewer(CreateTraceViewer())
{
    TheRecord() = HostRecord{};
    TraceText().clear();
}

ZudedorHost::~ZudedorHost()
{
    CloseTileWindow();  // its window procedure goes with the library
    // CloseTileWindow skips CloseForm when the form's window is already gone, so the pointer may
    // still name this host.
    if (OpenForm() == this)
        OpenForm() = nullptr;
    if (m_library)
        FreeLibrary(m_library);
    // After the library: what it traces while it goes is still taken.
    if (m_traceViewer && IsWindow(m_traceViewer))
        DestroyWindow(m_traceViewer);
}

// Empties the store: a second call returns only what came in between. Blank lines are dropped, and
// a last piece without a line end counts as a line.
std::vector<std::string> ZudedorHost::TakeTraces()
{
    std::vector<std::string> lines;
    std::istringstream text(TraceText());
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.push_back(line);
    TraceText().clear();
    return lines;
}

bool ZudedorHost::Load(const std::string& posixFolder)
{
    m_library = host_common::LoadLibraryByName("Zudedor.dll", ZudedorBuildFolder(), posixFolder, m_error);
    if (!m_library)
        return false;
    const std::string missing = BindZudedorExports(m_library, m_exports);
    if (!missing.empty()) {
        // The library stays loaded after this failure; the destructor frees it.
        m_error = "the library lacks the export " + missing;
        return false;
    }
    return true;
}

bool ZudedorHost::LoadCopy(const std::string& posixFolder, const std::string& fpIni)
{
    std::error_code error;
    std::filesystem::copy_file(ZudedorBuildFolder() + "/libZudedor.so", posixFolder + "/libZudedor.so",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        m_error = "cannot copy the library: " + error.message();
        return false;
    }
    // The temporary stream closes at the end of the statement, so the ini is written out before
    // the library loads.
    std::ofstream(posixFolder + "/fp.ini") << fpIni;
    return Load(posixFolder);
}

std::vector<intptr_t> ZudedorHost::RegisterCallbacks()
{
    // A braced list is evaluated left to right, so slots 1 to 4 are filled in that order.
    return {m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnPosition), 1),
            m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnEvent), 2),
            m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnSurfaceRemoval), 3),
            m_exports.SetFunctionPointer(reinterpret_cast<void*>(&OnPlanLoaded), 4)};
}

HostRecord& ZudedorHost::Record() { return TheRecord(); }

// Returns the reference count, four 0 or 1 flags for the callbacks, then the five later calls: ten
// values, or the count alone if another editor runs. The count is raised in both cases; End lowers
// it.
std::vector<int64_t> ZudedorHost::Start(const std::string& halvoFolder)
{
    std::vector<int64_t> results{m_exports.IncrFPRefCount(1)};
    if (results.back() >= 2)
        return results;  // another editor runs
    for (intptr_t result : RegisterCallbacks())
        results.push_back(result != 0);
    // Each call overwrites the buffer; only the return values are kept.
    char buffer[kBufferSize];
    results.push_back(m_exports.GetDatabaseName(buffer));
    results.push_back(m_exports.GetININame(buffer));
    results.push_back(m_exports.GetHelpFile(buffer));
    results.push_back(m_exports.LoadHalvoLibraries(halvoFolder.c_str()));
    results.push_back(m_exports.ShowDisconnectWnd());
    return results;
}

std::vector<int64_t> ZudedorHost::End()
{
    CloseTileWindow();
    return {m_exports.IncrFPRefCount(-1), m_exports.CleanupDLL()};
}

void ZudedorHost::CloseTileWindow()
{
    if (m_form && IsWindow(m_form))
        CloseForm();
    if (m_suite && IsWindow(m_suite))
        DestroyWindow(m_suite);
    m_form = m_suite = nullptr;
}

// The pointer and the area are cleared before the window is destroyed, so a size event raised
// meanwhile does not reach fwResizeTileWindow. The engine is told last, even if no form was open.
int32_t ZudedorHost::CloseForm()
{
    if (OpenForm() == this)
        OpenForm() = nullptr;
    m_tileArea = RECT{0, 0, 0, 0};
    if (m_form && IsWindow(m_form))
        DestroyWindow(m_form);
    m_form = nullptr;
    return m_exports.FPWindowClosed ? m_exports.FPWindowClosed() : 0;
}

void ZudedorHost::OnSizeMove(int32_t action)
{
    // An empty area means the window has not been measured yet.
    if (!TileWindow() || m_tileArea.right <= m_tileArea.left || !m_exports.fwResizeTileWindow)
        return;
    RECT area = m_tileArea;  // the engine narrows it by the list's width
    m_exports.fwResizeTileWindow(&area, action);
}

int32_t ZudedorHost::OpenTileWindow(int width, int height)
{
    CloseTileWindow();
    m_suite = CreateWindowExA(0, "STATIC", "Halvo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width + 200, height + 100,
                              nullptr, nullptr, nullptr, nullptr);
    m_form = CreateWindowExA(0, "STATIC", "Calepinage", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width + 200,
                             height + 100, nullptr, nullptr, nullptr, nullptr);
    // Right and bottom are the last pixel: 640 by 480 gives 639 and 479.
    const RECT rect{0, 0, width - 1, height - 1};
    const int32_t created = m_exports.fwCreateTileWindow(m_form, m_suite, &rect);
    HWND window = TileWindow();
    if (!created || !window)
        return created;
    // The scroll bars take their share of the window: the client gets the size asked for.
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // Adds what frame and scroll bars take. For a width of 640, an outer width of 639 and a client
    // width of 622 give 640 + 639 - 622 = 657.
    m_tileArea = RECT{0, 0, width + (outer.right - outer.left) - client.right,
                      height + (outer.bottom - outer.top) - client.bottom};
    MoveWindow(window, 0, 0, m_tileArea.right, m_tileArea.bottom, TRUE);
    // Set once the area is known and before fwShowAll, so size events raised by that call can be
    // answered.
    OpenForm() = this;
    m_exports.fwShowAll();
    return created;
}

// Looked up afresh on each call, so no stale handle is kept; null once the form is gone.
HWND ZudedorHost::TileWindow() const
{
    return m_form && IsWindow(m_form) ? FindWindowExA(m_form, nullptr, "Fliesenspiegel", nullptr) : nullptr;
}

int32_t ZudedorHost::SetMouseTrack(int32_t on, int32_t cursor)
{
    // Remembered so that PlanToWindow can restore the tracking after its probes.
    m_trackOn = on;
    m_trackCursor = cursor;
    return m_exports.fwSetMouseTrack(on, 0, cursor);
}

// Turns a plan position into a client point by probing the current view; on failure the point is
// left untouched.
bool ZudedorHost::PlanToWindow(float x, float y, POINT& point)
{
    HWND window = TileWindow();
    if (!window)
        return false;
    // Two raw reports, without snapping, give the view's scale and offset on either axis.
    std::vector<HostRecord::Position>& positions = TheRecord().positions;
    const size_t kept = positions.size();
    m_exports.fwSetMouseTrack(0, 0, m_trackCursor);
    constexpr int kFar = 1000;
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(kFar, kFar));
    // Relies on one OnPosition report per move, made before SendMessageA returns.
    const bool measured = positions.size() == kept + 2;
    HostRecord::Position origin{}, far{};
    if (measured) {
        origin = positions[kept];
        far = positions[kept + 1];
    }
    // Takes the probes out again, so the record shows only the caller's moves.
    positions.resize(kept);
    m_exports.fwSetMouseTrack(m_trackOn, 0, m_trackCursor);
    // Equal reports on an axis would mean dividing by zero below.
    if (!measured || far.x == origin.x || far.y == origin.y)
        return false;
    // Pixels per plan unit, negative if an axis runs the other way. With x reported as -50 and 450
    // the scale is 2, so x = 100 lands at (100 + 50) * 2 = 300.
    const float scaleX = kFar / (far.x - origin.x), scaleY = kFar / (far.y - origin.y);
    point = POINT{static_cast<LONG>(std::lround((x - origin.x) * scaleX)),
                  static_cast<LONG>(std::lround((y - origin.y) * scaleY))};
    return true;
}

// The namespace is spelled out because the bare name would find this member instead.
bool ZudedorHost::Pointer(const std::string& action, POINT point) { return zudedor_host::Pointer(TileWindow(), action, point); }

bool ZudedorHost::DragTile(int32_t row, POINT point) { return zudedor_host::DragTile(m_form, TileWindow(), row, point); }

bool ZudedorHost::Hold(const std::string& key, bool down) { return zudedor_host::Hold(key, down); }

bool ZudedorHost::SavePicture(const std::string& posixPath) const { return zudedor_host::SavePicture(TileWindow(), posixPath); }

}  // namespace zudedor_host
