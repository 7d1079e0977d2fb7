// A stand-in of the catalogue library for the host's tests: it exports the library's names, logs
// every call with its arguments (to HVEXPLDB_STANDIN_LOG when set, and to StandInCallLog), and
// does the little the host's run needs: an explorer window inside the host's with a folder tree
// and a file list over the folders InitCatalog names, list drags reported through the host's
// slots, and drops into the selected folder. Dialogs it does not have answer their cancel result.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "hvexpldb/HvExplDB.h"
#include "win/WinCommonControls.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

// extern "C" keeps the plain name that GetProcAddress looks for, and the visibility attribute
// exports it even where the build hides symbols by default. Names exported this way cannot be
// overloaded.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char kFrameClass[] = "HvExplDBStandInFrame";
// Messages from WM_USER upwards belong to the window class, so this number, 1024 + 40 = 1064, has
// a meaning in FrameProcedure alone.
constexpr UINT kShowMessage = WM_USER + 40;
constexpr int kTreeId = 1, kListId = 2;
constexpr int kTreeWidth = 200;
// Functions that the host program itself exports; InitializeDBManager counts how many of them can
// be found.
const char* const kNumberFunctions[] = {"StringToDouble", "DoubleToString", "PMFaktor", "AutoRepeatFaktor",
                                        "ChangeValue"};

// Everything the exports share, since they are plain functions without a context argument. The
// tree and `folders` belong together, as do the list and `files`: the controls hold positions in
// these vectors, so each pair has to be emptied and filled together.
struct State {
    std::string log;
    std::string lastCall;
    // Both tables belong to the host and are kept as pointers, so they must outlive the calls made
    // through them. They are null until InitCatalog has accepted a host.
    CatalogHostCallbacks* callbacks = nullptr;
    CatalogHostRecord* record = nullptr;
    HWND host = nullptr, frame = nullptr, tree = nullptr, list = nullptr;
    // The list control's own procedure, which ListProcedure replaces and passes its other messages
    // on to.
    WNDPROC listProcedure = nullptr;
    // Seven entries for the categories 0 to 6, the range SwitchToCategory lets through to
    // ShowCategory.
    std::vector<std::string> roots[7];  // POSIX folders each category's tree shows
    std::vector<std::string> folders;   // the folder of each tree item (its item data)
    std::vector<std::string> files;     // the file of each list row
    // Paths exactly as AddTexture received them, in order and with repeats.
    std::vector<std::string> loadedTextures;
    // A POSIX path, empty while no folder is selected; drops are refused then.
    std::string selectedFolder;
    // True from the moment the host accepts a drag until the mouse button goes up.
    bool dragging = false;
};

// Made on first use, so every export can rely on it in any order of calls, even before
// InitCatalog.
State& The()
{
    static State state;
    return state;
}

// One line of the call log; repeated calls of the loop's exports are logged once in a row.
void Log(const char* name, const char* format = "", ...)
{
    State& s = The();
    char arguments[1024] = {};
    va_list list;
    // Arguments longer than 1023 characters are cut off, since vsnprintf keeps within the buffer
    // and closes it with a zero.
    va_start(list, format);
    std::vsnprintf(arguments, sizeof arguments, format, list);
    va_end(list);
    // The space is added only when there are arguments: "DropEnd" stays bare, while DropOk gives a
    // line such as "DropOk 10,20 0".
    std::string line = std::string(name) + (arguments[0] ? " " : "") + arguments;
    // Drops a line only when it equals the one just before it. Two FilterDllMsg in a row give one
    // line, but FilterDllMsg, ProcessDllIdle, FilterDllMsg give three. Repeats of other exports
    // are all kept, so tests can count them.
    if ((line == "FilterDllMsg" || line == "ProcessDllIdle") && line == s.lastCall)
        return;
    s.lastCall = line;
    s.log += line + "\n";
    // The variable is read at each call, so it may be set at any time. The file is opened for
    // appending and closed again for each line, which leaves it complete even if the process stops
    // abruptly later.
    if (const char* path = std::getenv("HVEXPLDB_STANDIN_LOG")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
}

// A null pointer must not reach %s, and "(null)" in the log lets a test see that the host passed
// one.
const char* Text(const char* text) { return text ? text : "(null)"; }

// Gives an empty string both for a null pointer and for a path that cannot be converted. Such a
// root lists no files or folders later, because reading it fails quietly.
std::string Posix(const char* windowsPath)
{
    std::string posix;
    return windowsPath && win::ToPosixPath(windowsPath, posix) ? posix : std::string();
}

// Shows the plain files of a folder, leaving out its subfolders. Row i of the list must be
// files[i], since the drag code looks a file up by its row number.
void FillList(const std::string& folder)
{
    State& s = The();
    SendMessageA(s.list, LVM_DELETEALLITEMS, 0, 0);
    s.files.clear();
    // With an error code a folder that is missing or cannot be opened gives an empty loop instead
    // of an exception, so the list just ends up empty.
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    // The file system promises no order; sorting gives the same rows on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // The size before push_back is the number of the new row: 0 for the first file, 1 for the
        // second.
        item.iItem = static_cast<int>(s.files.size());
        item.pszText = const_cast<char*>(name.c_str());
        SendMessageA(s.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        s.files.push_back(folder + "/" + name);
    }
}

// Adds one tree item and returns its handle, which ShowCategory uses as the parent of the
// subfolders. The label is the last part of the path: "/a/objects" shows as "objects", and a path
// ending in a slash would have an empty label.
HTREEITEM AddFolder(HTREEITEM parent, const std::string& folder)
{
    State& s = The();
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    const std::string name = std::filesystem::path(folder).filename().string();
    insert.item.pszText = const_cast<char*>(name.c_str());
    // Taken before the folder is appended, so the number stored in the item is the position the
    // folder is about to get. FrameProcedure uses it to find the folder again.
    insert.item.lParam = static_cast<LPARAM>(s.folders.size());
    s.folders.push_back(folder);
    return reinterpret_cast<HTREEITEM>(SendMessageA(s.tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Rebuilds the tree for one category and leaves the list empty until a folder is selected, except
// in category 4. The number indexes `roots` unchecked, so it must be 0 to 6; SwitchToCategory sees
// to that.
void ShowCategory(int32_t category)
{
    State& s = The();
    SendMessageA(s.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    SendMessageA(s.list, LVM_DELETEALLITEMS, 0, 0);
    s.folders.clear();
    s.files.clear();
    // Nothing is selected after a change of category, so DropOk refuses until the user picks a
    // folder again.
    s.selectedFolder.clear();
    // Each root is shown with one level below it. A root "objects" holding "Chaises" and "Tables"
    // gives three items with the numbers 0, 1 and 2.
    for (const std::string& root : s.roots[category]) {
        HTREEITEM item = AddFolder(TVI_ROOT, root);
        std::error_code error;
        std::vector<std::string> children;
        for (const auto& entry : std::filesystem::directory_iterator(root, error))
            if (entry.is_directory())
                children.push_back(entry.path().string());
        std::sort(children.begin(), children.end());
        for (const std::string& child : children)
            AddFolder(item, child);
    }
    // Category 4 has no folders; its rows are the textures loaded so far, shown with their whole
    // path.
    if (category == 4)
        for (const std::string& texture : s.loadedTextures) {
            LVITEMA row{};
            row.mask = LVIF_TEXT;
            row.iItem = static_cast<int>(s.files.size());
            row.pszText = const_cast<char*>(texture.c_str());
            SendMessageA(s.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
            s.files.push_back(texture);
        }
}

// Mouse positions come as two signed 16-bit halves. While the list holds the capture the pointer
// may be left of it or above it: x = -5 arrives as 65531 and is -5 again only through the int16_t
// cast.
POINT ScreenPoint(HWND window, LPARAM at)
{
    POINT point{static_cast<int16_t>(LOWORD(at)), static_cast<int16_t>(HIWORD(at))};
    ClientToScreen(window, &point);
    return point;
}

// Stands in front of the list control's own procedure. During a drag the mouse moves and the
// release of the left button go to the host and stop here; all other messages, and all of them
// outside a drag, reach the control as usual.
LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = The();
    if (s.dragging && message == WM_MOUSEMOVE) {
        const POINT point = ScreenPoint(window, lParam);
        s.callbacks->listDragMove(&point);
        return 0;
    }
    if (s.dragging && message == WM_LBUTTONUP) {
        const POINT point = ScreenPoint(window, lParam);
        // The drag is over before the host hears of the drop. Should the host run a message loop
        // while it handles the drop, mouse messages arriving then are no longer taken for part of
        // the drag.
        s.dragging = false;
        ReleaseCapture();
        s.callbacks->listDragDrop(&point, 1);
        return 0;
    }
    return CallWindowProcA(s.listProcedure, window, message, wParam, lParam);
}

LRESULT FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = The();
    switch (message) {
    // wParam carries the argument of FensterAnzeigen. SW_SHOWNOACTIVATE shows the window without
    // taking the activation from the host.
    case kShowMessage:
        ShowWindow(window, wParam ? SW_SHOWNOACTIVATE : SW_HIDE);
        return 0;
    case WM_SIZE:
        MoveWindow(s.tree, 0, 0, kTreeWidth, HIWORD(lParam), TRUE);
        // The tree keeps its 200 pixels and the list gets the rest: 200 of a width of 400. At a
        // width of 150 the difference would be -50, and max turns it into 0.
        MoveWindow(s.list, kTreeWidth, 0, std::max(0, LOWORD(lParam) - kTreeWidth), HIWORD(lParam), TRUE);
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == TVN_SELCHANGEDA) {
            const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
            const auto index = static_cast<size_t>(change->itemNew.lParam);
            // A number outside `folders` counts as no selection and leads to an empty list.
            s.selectedFolder = index < s.folders.size() ? s.folders[index] : std::string();
            // The list is filled before the host is told, so a host that looks at it from the
            // callback sees the files of the new folder.
            FillList(s.selectedFolder);
            const std::string path = win::ToWindowsPath(s.selectedFolder);
            s.callbacks->selectionChanged(1, 1, 0, path.c_str(), nullptr);
        } else if (header->code == LVN_BEGINDRAG && !s.dragging) {
            const auto* drag = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // iItem is -1 when the drag did not begin on a row, and that test must come before the
            // cast to an unsigned type.
            if (drag->iItem < 0 || static_cast<size_t>(drag->iItem) >= s.files.size())
                return 0;
            // The converted path is a local string, so the pointer is good during the callback and
            // a host that needs it later has to copy it.
            const std::string path = win::ToWindowsPath(s.files[static_cast<size_t>(drag->iItem)]);
            // The host may refuse by answering 0, and then no drag state is set. If it accepts,
            // the capture makes sure the list still gets the moves and the button release once the
            // pointer has left it.
            if (s.callbacks->listDragStart(path.c_str())) {
                s.dragging = true;
                SetCapture(s.list);
            }
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes screen coordinates, as GetWindowRect gives them. The right and bottom edges are outside: a
// list from x = 300 to 500 takes 300 to 499. Before InitCatalog there is no list and the answer is
// false.
bool OverList(int32_t x, int32_t y)
{
    State& s = The();
    RECT area{};
    return s.list && GetWindowRect(s.list, &area) && x >= area.left && x < area.right && y >= area.top &&
           y < area.bottom;
}

}  // namespace

// ---- the database manager ----

STANDIN_EXPORT int32_t InitializeDBManager(DBManagerConfig* config)
{
    // A null name means the program that started the process, not this library. With all five
    // names exported there the log shows numbers=5.
    HMODULE program = GetModuleHandleA(nullptr);
    int numbers = 0;
    for (const char* name : kNumberFunctions)
        numbers += GetProcAddress(program, name) != nullptr;
    if (!config) {
        Log("InitializeDBManager", "config=(null) numbers=%d", numbers);
        return 1;
    }
    // "%.4s" reads at most four characters, so the language code needs no closing zero after its
    // fourth.
    Log("InitializeDBManager", "language=%.4s key=%s help=%s numbers=%d", Text(config->languageCode),
        Text(config->catalogueKey), Text(config->helpFilePath), numbers);
    return 1;
}

STANDIN_EXPORT int32_t UninitializeDBManager()
{
    Log("UninitializeDBManager");
    return 1;
}

// Logs the id and answers 0 without touching a database; there is none behind these functions.
STANDIN_EXPORT int32_t ReopenDBforRW(int32_t id)
{
    Log("ReopenDBforRW", "%d", id);
    return 0;
}

// The answer 0 means that no database was found, and the output arguments are left as the caller
// set them.
STANDIN_EXPORT int32_t GetDBInfo(int32_t index, int32_t*, int32_t*, char*, char*)
{
    Log("GetDBInfo", "%d", index);
    return 0;
}

STANDIN_EXPORT int32_t GetDBInfoForDBID(int32_t id, int32_t*, int32_t*, char*, char*)
{
    Log("GetDBInfoForDBID", "%d", id);
    return 0;
}

STANDIN_EXPORT void* GetTrashDB()
{
    Log("GetTrashDB");
    return nullptr;
}

STANDIN_EXPORT int32_t RegisterMissingDB(int32_t*, const char*, const char*, int32_t count, int32_t silent)
{
    Log("RegisterMissingDB", "count=%d silent=%d", count, silent);
    return 0;
}

// The window last given by InitCatalog or SichereFensterHandle, or null when neither has stored
// one yet.
STANDIN_EXPORT HWND GetParentWndForExtModules()
{
    Log("GetParentWndForExtModules");
    return The().host;
}

STANDIN_EXPORT int32_t PrepareGetDBHandleForFile(const char*, int32_t kind)
{
    Log("PrepareGetDBHandleForFile", "%d", kind);
    return 1;
}

STANDIN_EXPORT int32_t GetDBHandleForFile(const char* file, char*, DBItemId* item)
{
    Log("GetDBHandleForFile", "%s", Text(file));
    // Cleared even though no item is found, so the caller does not read an old value from this
    // field. The other fields are not touched.
    if (item)
        item->extra = 0;
    return 0;
}

STANDIN_EXPORT int32_t DoneGetDBHandleForFile(int32_t kind)
{
    Log("DoneGetDBHandleForFile", "%d", kind);
    return 1;
}

// The answer depends on whether InitCatalog has made the frame, not on the item; a null item is
// logged as 0,0.
STANDIN_EXPORT int32_t AddDBTexture(const DBItemId* item)
{
    Log("AddDBTexture", "%d,%d", item ? item->databaseId : 0, item ? item->objectId : 0);
    return The().frame ? 1 : 0;
}

STANDIN_EXPORT int32_t RemoveDBTexture(const DBItemId*)
{
    Log("RemoveDBTexture");
    return 0;
}

STANDIN_EXPORT int32_t GetDBExchangeList(char**)
{
    Log("GetDBExchangeList");
    return 0;
}

// GetDBExchangeList hands out no memory, so there is nothing to release; the caller's pointer is
// just set to null.
STANDIN_EXPORT int32_t FreeDBExchangeList(char** list)
{
    Log("FreeDBExchangeList");
    if (list)
        *list = nullptr;
    return 1;
}

STANDIN_EXPORT int32_t ApplyExchangeList(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    Log("ApplyExchangeList");
    return 0;
}

STANDIN_EXPORT int32_t LaunchDBExchangeDefDlg(int32_t, int32_t, int32_t)
{
    Log("LaunchDBExchangeDefDlg");
    return 0;
}

STANDIN_EXPORT int32_t LaunchSpecDBFilterDlg(int32_t category)
{
    Log("LaunchSpecDBFilterDlg", "%d", category);
    return 0;
}

STANDIN_EXPORT int32_t BuildLastSpecDBFilter(int32_t category)
{
    Log("BuildLastSpecDBFilter", "%d", category);
    return 0;
}

// Accepts the three values 100 to 102 in `extra`: 99 and 103 answer 0, and so does a null item.
STANDIN_EXPORT int32_t IsGoodSpecDBFilterItem(const DBItemId* item)
{
    Log("IsGoodSpecDBFilterItem");
    return item && item->extra >= 100 && item->extra <= 102 ? 1 : 0;
}

STANDIN_EXPORT int32_t LaunchDBFileOpenDlg(DBFileOpenRequest* request)
{
    Log("LaunchDBFileOpenDlg", "kinds=%s", request ? Text(request->kinds) : "(null)");
    return 0;  // no dialog here: as if cancelled
}

// ---- the explorer window ----

STANDIN_EXPORT HWND InitCatalog(HWND host, const char* objects, const char* myObjects, const char* textures,
                                const char* myTextures, const char* materials, const char* ini, const char* help,
                                const char* animations, CatalogHostCallbacks* callbacks, CatalogHostRecord* record,
                                uint32_t flags, int32_t, int32_t layout, COLORREF background)
{
    State& s = The();
    // Logged before anything can fail, so a test finds the host's arguments even when no window is
    // made. The variant is read from the record only if there is one.
    Log("InitCatalog",
        "objects=%s myObjects=%s textures=%s myTextures=%s materials=%s ini=%s help=%s animations=%s "
        "callbacks=%s record=%s variant=%d flags=0x%X layout=%d colour=0x%06X",
        Text(objects), Text(myObjects), Text(textures), Text(myTextures), Text(materials), Text(ini), Text(help),
        Text(animations), callbacks ? "set" : "(null)", record ? "set" : "(null)", record ? record->variantContext : 0,
        flags, layout, background);
    // HVEXPLDB_STANDIN_NO_WINDOW: the window cannot be made, as a library answers when it fails.
    const char* noWindow = std::getenv("HVEXPLDB_STANDIN_NO_WINDOW");
    // An empty value of the variable counts as not set. On this way out the state keeps what it
    // had, including the tables of an earlier call.
    if (!callbacks || (noWindow && *noWindow))
        return nullptr;
    s.callbacks = callbacks;
    s.record = record;
    s.host = host;
    // The numbers are the host's category numbers. Category 4 gets no folder because it lists
    // loaded textures, and category 5 puts three roots into one tree. The "my" folders are logged
    // but not shown.
    s.roots[0] = {Posix(objects)};
    s.roots[1] = {Posix(textures)};
    s.roots[2] = {Posix(materials)};
    s.roots[3] = {Posix(animations)};
    s.roots[4] = {};
    s.roots[5] = {Posix(objects), Posix(textures), Posix(materials)};
    s.roots[6] = {Posix(objects)};
    // The class goes with the library: a class left by an earlier load would call into code unloaded since.
    UnregisterClassA(kFrameClass, nullptr);
    // Zeroed first, so every field not set below has a defined value.
    WNDCLASSA type{};
    type.lpfnWndProc = FrameProcedure;
    type.lpszClassName = kFrameClass;
    // Without the class no frame could be created, so the host gets null. The state has already
    // taken over its tables by then.
    if (!RegisterClassA(&type))
        return nullptr;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // Created without WS_VISIBLE, so it stays hidden until the message from FensterAnzeigen
    // arrives.
    s.frame = CreateWindowExA(0, kFrameClass, "Catalogue", WS_CHILD, 0, 0, 400, 300, host, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control's id. Tree and list start at 1 by 1
    // pixel and get their places when the frame next receives WM_SIZE.
    s.tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT, 0, 0, 1, 1,
                             s.frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(kTreeId)), nullptr, nullptr);
    s.list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 1, 1,
                             s.frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    // A list in report view shows its rows only under a column, so one has to exist before
    // FillList runs.
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 300;
    column.pszText = const_cast<char*>("Désignation");
    SendMessageA(s.list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // SetWindowLongPtrA returns the procedure it replaces. It must be kept, as ListProcedure
    // passes every message it does not take to that one.
    s.listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProcedure)));
    return s.frame;
}

// The other entry point, with its arguments in a different order: `animations` comes last here. It
// has no "my" folders, layout or colour, so it passes null, 0 and white on to InitCatalog. The log
// therefore shows two lines for one call.
STANDIN_EXPORT HWND ObjektUndTexturfensterInitialisieren(HWND host, const char* objects, const char* textures,
                                                         const char* materials, const char* ini, const char* help,
                                                         CatalogHostCallbacks* callbacks, CatalogHostRecord* record,
                                                         uint32_t flags, const char* animations)
{
    Log("ObjektUndTexturfensterInitialisieren");
    return InitCatalog(host, objects, nullptr, textures, nullptr, materials, ini, help, animations, callbacks, record,
                       flags, 3, 0, 0xFFFFFF);
}

// Stores the host's window without making one, so GetParentWndForExtModules can answer before
// InitCatalog has run.
STANDIN_EXPORT void SichereFensterHandle(HWND host)
{
    Log("SichereFensterHandle");
    The().host = host;
}

STANDIN_EXPORT void SetRuntimeFlags(uint32_t flags) { Log("SetRuntimeFlags", "0x%X", flags); }

STANDIN_EXPORT int32_t FensterAnzeigen(int32_t show)
{
    Log("FensterAnzeigen", "%d", show);
    // Posted, not sent: the window is still unchanged when this returns and follows once the host
    // has pumped its messages.
    PostMessageA(The().frame, kShowMessage, static_cast<WPARAM>(show), 0);
    return 1;
}

STANDIN_EXPORT int32_t FilterDllMsg(MSG*)
{
    Log("FilterDllMsg");
    return 0;  // the stand-in has no keys of its own to take
}

STANDIN_EXPORT void ProcessDllIdle() { Log("ProcessDllIdle"); }

// Reads the selected folder again, so files added or deleted since then appear or go. The tree and
// the selection stay as they are.
STANDIN_EXPORT void RefreshTree()
{
    Log("RefreshTree");
    FillList(The().selectedFolder);
}

STANDIN_EXPORT void NavigateDirUp() { Log("NavigateDirUp"); }

STANDIN_EXPORT void NavigateToRoot() { Log("NavigateToRoot"); }

STANDIN_EXPORT int32_t SwitchToCategory(int32_t category)
{
    Log("SwitchToCategory", "%d", category);
    // Numbers outside 0 to 15 are refused. Of the rest, 0 to 6 are shown and reported to the host,
    // while 7 to 15 are accepted without any change. For 0 to 6 InitCatalog must have run, since
    // the host's table is read here.
    if (category < 0 || category > 15)
        return 0;
    if (category <= 6) {
        ShowCategory(category);
        if (The().callbacks->categoryShown)
            The().callbacks->categoryShown(category);
    }
    return 1;
}

STANDIN_EXPORT int32_t SetViewOptions(int32_t options)
{
    Log("SetViewOptions", "%d", options);
    return 1;
}

STANDIN_EXPORT int32_t ChangeVisibleViews(int32_t views)
{
    Log("ChangeVisibleViews", "%d", views);
    return 1;
}

// Not logged, so asking for the handle leaves no trace in the log a test compares.
STANDIN_EXPORT HWND GetListControlHandle() { return The().list; }

STANDIN_EXPORT void ShowDoubleClickDlg() { Log("ShowDoubleClickDlg"); }

STANDIN_EXPORT void SetContextHelpMode(int32_t on) { Log("SetContextHelpMode", "%d", on); }

STANDIN_EXPORT void SetAlternativePaths(const char* a, const char* b, const char* c)
{
    Log("SetAlternativePaths", "%s %s %s", Text(a), Text(b), Text(c));
}

STANDIN_EXPORT int32_t CreateUserCategory(HWND* out, TreeAndListEvents*)
{
    Log("CreateUserCategory");
    // No category window is made, and the cleared handle agrees with the answer 0.
    if (out)
        *out = nullptr;
    return 0;
}

STANDIN_EXPORT int32_t DestroyUserCategory(int32_t number)
{
    Log("DestroyUserCategory", "%d", number);
    return 0;
}

STANDIN_EXPORT int32_t AddCategoryButton(int32_t category, const char* text, HBITMAP, int32_t)
{
    Log("AddCategoryButton", "%d %s", category, Text(text));
    return 1;
}

// Answers that the folder has no entries, without writing to the caller's list pointer.
STANDIN_EXPORT int32_t GetFolderEntries(int32_t database, int32_t folder, int32_t kind, int32_t**, int32_t)
{
    Log("GetFolderEntries", "%d %d %d", database, folder, kind);
    return 0;
}

STANDIN_EXPORT void FreeFolderEntries(int32_t** entries)
{
    Log("FreeFolderEntries");
    if (entries)
        *entries = nullptr;
}

STANDIN_EXPORT int32_t GetDBTreeItemInfo(int32_t database, int32_t id, int32_t, int32_t, char*, HBITMAP*, HBITMAP*,
                                         int32_t*)
{
    Log("GetDBTreeItemInfo", "%d %d", database, id);
    return 0;
}

STANDIN_EXPORT int32_t GetSpecialRootFolder(int32_t database, int32_t index)
{
    Log("GetSpecialRootFolder", "%d %d", database, index);
    return 0;
}

STANDIN_EXPORT int32_t LaunchFilterEditDlg(HWND)
{
    Log("LaunchFilterEditDlg");
    return 0;  // no filter dialog here: as if nothing changed
}

STANDIN_EXPORT int32_t ApplyFilter(int32_t on)
{
    Log("ApplyFilter", "%d", on);
    return 0;
}

STANDIN_EXPORT int32_t LaunchLoadedComponentesDlg(HWND)
{
    Log("LaunchLoadedComponentesDlg");
    return 0;
}

STANDIN_EXPORT int32_t ShowSelectObjectDialog(char** out)
{
    Log("ShowSelectObjectDialog");
    // As after a cancelled dialog: the answer is 0 and the caller's pointer is null.
    if (out)
        *out = nullptr;
    return 0;
}

// Refuses a null or empty path. Repeats are kept, so a texture added twice is listed twice. An
// open list does not change at once; the texture appears when category 4 is next shown.
STANDIN_EXPORT int32_t AddTexture(const char* path)
{
    Log("AddTexture", "%s", Text(path));
    if (!path || !*path)
        return 0;
    The().loadedTextures.push_back(path);
    return 1;
}

STANDIN_EXPORT int32_t RemoveTexture(const char* path)
{
    Log("RemoveTexture", "%s", Text(path));
    auto& textures = The().loadedTextures;
    // Compares the text exactly, so the path must be spelled as it was for AddTexture. A null path
    // finds nothing and answers 0. Of several equal entries the first is removed.
    const auto found = path ? std::find(textures.begin(), textures.end(), path) : textures.end();
    if (found == textures.end())
        return 0;
    textures.erase(found);
    return 1;
}

// ---- drops from the host ----

STANDIN_EXPORT int32_t DropStart()
{
    Log("DropStart");
    return 1;
}

// Asked while something is dragged over the explorer, in screen coordinates. A drop is possible
// over the list and with a folder selected; the flags are logged but have no say.
STANDIN_EXPORT int32_t DropOk(int32_t x, int32_t y, int32_t flags)
{
    Log("DropOk", "%d,%d %d", x, y, flags);
    return OverList(x, y) && !The().selectedFolder.empty() ? 1 : 0;
}

// Names the folder that receives the drop. The caller's buffer must hold MAX_PATH characters, and
// a longer path is cut to fit. Away from the list, or without a buffer, the buffer is left alone.
STANDIN_EXPORT int32_t DropIt(int32_t x, int32_t y, char* folder, int32_t* toDatabase)
{
    Log("DropIt", "%d,%d", x, y);
    State& s = The();
    // Written before any refusal, so the caller finds a 0 here whatever the answer is.
    if (toDatabase)
        *toDatabase = 0;
    if (!OverList(x, y) || !folder)
        return 0;
    const std::string path = win::ToWindowsPath(s.selectedFolder);
    std::snprintf(folder, MAX_PATH, "%s", path.c_str());
    // Answers 1 only for a selected folder the process may write to. The path has been copied by
    // then, so after a 0 the buffer may still name a folder the drop must not use.
    return !s.selectedFolder.empty() && access(s.selectedFolder.c_str(), W_OK) == 0 ? 1 : 0;
}

#ifndef STANDIN_WITHOUT_DROP_END
// Ends a drop and reads the folder again, so files the host has just put there show up. A build
// with STANDIN_WITHOUT_DROP_END leaves this export out, which gives the host a library where the
// name cannot be found.
STANDIN_EXPORT int32_t DropEnd()
{
    Log("DropEnd");
    FillList(The().selectedFolder);
    return 1;
}
#endif

// ---- for the tests ----

STANDIN_EXPORT const char* StandInCallLog() { return The().log.c_str(); }

// Calls every slot of the host's table and record with known arguments (null pointers with
// `withNulls`); answers the number of calls made.
STANDIN_EXPORT int32_t StandInCallEverySlot(int32_t withNulls)
{
    State& s = The();
    // InitCatalog must have accepted a host first, since the table is used here without a check.
    CatalogHostCallbacks& c = *s.callbacks;
    const bool n = withNulls != 0;
    // The sample values differ from one another, so a host's test can recognise each argument and
    // notice two that were swapped.
    POINT point{11, 22};
    RECT rect{1, 2, 30, 40};
    DBItemId item{7, 42, 3, 100};
    char name[256] = {};
    HBITMAP picture = nullptr;
    // Ten floats, handed as one array to the material drag and to the object previews.
    const float values[10] = {0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.87f};
    const POINT* at = n ? nullptr : &point;
    c.listDragStart(n ? nullptr : "C:\\objets\\chaise.hvo");
    c.listDragMove(at);
    c.listDragRightButton(at, 1);
    c.listDragDrop(at, 1);
    c.windowClosed(1);
    c.windowMoved(5, 6);
    c.windowSized(0, 640, 480);
    c.showFilePreview(n ? nullptr : "C:\\objets\\chaise.hvo", n ? nullptr : s.frame, 1, 2, 30, 40, 2, nullptr);
    c.removePreview();
    c.materialDragStart(n ? nullptr : values);
    c.moveSizeLoop(1);
    // Some arguments are null in both modes, and the frame is passed even with `withNulls`, so the
    // null run covers the arguments chosen by `n`.
    c.showObjectPreview(nullptr, n ? nullptr : values, s.frame, n ? nullptr : &rect, 1, nullptr);
    c.replacePreviewObject(nullptr, n ? nullptr : values);
    c.redrawPreview();
    c.previewScene();
    c.savePreviewPicture(n ? nullptr : "C:\\materiaux\\apercu.bmp", nullptr);
    c.sheetCancelling();
    c.statusText(n ? nullptr : "Objets");
    c.progressStart(n ? nullptr : "Lecture");
    c.progressText(n ? nullptr : "Chaises");
    c.progressPosition(50);
    c.progressEnd();
    c.acceptViewerFile(n ? nullptr : "C:\\objets\\scene.vwr");
    // The host may fill in `name` and `picture` here. With `withNulls` it gets null for both and
    // has to do without them.
    c.describeViewerFile(n ? nullptr : "C:\\objets\\scene.vwr", n ? nullptr : name, n ? nullptr : &picture, nullptr);
    c.dragWheel(8, 120, at);
    c.selectionChanged(1, 1, 1, n ? nullptr : "C:\\objets", n ? nullptr : &item);
    c.contextHelp(2);
    c.categoryShown(16);
    c.categoryButtonRightClick(17);
    c.animationRenamed(n ? nullptr : "C:\\anim\\a.gbl", n ? nullptr : "b.gbl");
    // The number of calls made through the table above. It is written out by hand, so it has to
    // change when a slot is added or removed there. A host that also passes a record gets 32.
    int32_t calls = 30;
    if (s.record) {
        s.record->dragStarted(n ? nullptr : &item);
        s.record->showPreview(n ? nullptr : &item, s.frame, n ? nullptr : &rect, 0);
        calls += 2;
    }
    // A picture the host made for describeViewerFile belongs to the caller, so it is deleted here.
    if (picture)
        DeleteObject(picture);
    // With null arguments the host had nowhere to write a name, so the line is logged only for the
    // run with real ones.
    if (!n)
        Log("StandInCallEverySlot", "name=%s", name);
    return calls;
}
