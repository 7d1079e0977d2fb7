/*
 * Runs the catalogue library inside a window of the host's own. The calls build on one another:
 * Load binds the exports, CreateHostWindow makes the parent, InitializeDBManager starts the
 * databases and InitCatalog opens the explorer; Run or Pump then keeps messages flowing, and End
 * takes it all down. Methods that call the library first test m_library, so without a loaded one
 * they do nothing. The window procedure reaches the host through the window's user data, and the
 * filter's state is kept in step with both the menu and the explorer's tool bar.
 */
#include "hvexpldb_host/HvExplDBHost.h"

#include <algorithm>
#include <string>

#include "host_common/HostInput.h"
#include "host_common/HostLibrary.h"
#include "win/WinCommonControls.h"
#include "win/WinHelp.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace hvexpldb_host {

namespace {

const char kHostClass[] = "HvExplDBHostWindow";
constexpr int32_t kDragSteps = 4;  // moves between the press and the release

enum HostMenuCommand : UINT {
    kMenuDatabases = 100,
    kMenuComponents,
    kMenuDefineFilter,
    kMenuUseFilter,
    kMenuDoorFilter,
    kMenuWindowFilter,
    kMenuRoofWindowFilter,
    kMenuSelectObject,
};

// The user data is set after CreateWindowExA has returned, so messages sent during creation find
// no host; that is why the pointer is tested wherever it is read.
LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // Puts WM_QUIT in the queue, which Pump turns into m_quit and so ends Run.
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_INITMENUPOPUP) {
        // The check mark is brought up to date just before the popup opens, as the filter may have
        // been switched in the explorer since.
        if (auto* host = reinterpret_cast<HvExplDBHost*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            host->UpdateMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    }
    if (message == WM_HELP) {
        // F1 in the embedded explorer, a child of this window, comes up to the host, which shows
        // its help file (the one it handed the catalogue).
        if (auto* host = reinterpret_cast<HvExplDBHost*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            host->ShowHelp();
        return TRUE;
    }
    // A menu choice has 0 in the high word, while an accelerator has 1 there and a control puts
    // its notification code in it.
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        if (auto* host = reinterpret_cast<HvExplDBHost*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            host->RunMenuCommand(LOWORD(wParam));
        return 0;
    }
    if (message == WM_RBUTTONUP) {
        // The host's own area offers the same menu where it is clicked, as the menu bar may not
        // show on every display.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The click comes in client coordinates, but TrackPopupMenu wants screen coordinates. The
        // choice then arrives as WM_COMMAND, just as from the menu bar.
        ClientToScreen(window, &at);
        if (HMENU bar = GetMenu(window))
            TrackPopupMenu(GetSubMenu(bar, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The separators split the entries into groups of four, three and one. The popup belongs to the
// bar once it is appended, and the bar to the window it is given to, so destroying the window
// frees both.
HMENU MakeHostMenu()
{
    HMENU bar = CreateMenu();
    HMENU catalogue = CreatePopupMenu();
    for (const HostMenuItem& item : HostMenu()) {
        if (item.command == kMenuDoorFilter || item.command == kMenuSelectObject)
            AppendMenuA(catalogue, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(catalogue, MF_STRING, item.command, item.text);
    }
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(catalogue), "&Catalogue");
    return bar;
}

// The pointer leads into the string passed in, so that string has to outlive the use of the result
// and stay unchanged meanwhile.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

std::string HvExplDBBuildFolder() { return HVEXPLDB_FOLDER; }

// Returns the same vector on each call, which lets RunMenuCommand compare iterators from separate
// calls.
const std::vector<HostMenuItem>& HostMenu()
{
    static const std::vector<HostMenuItem> items = {
        {kMenuDatabases, "&Bases de données..."},
        {kMenuComponents, "&Éléments chargés..."},
        {kMenuDefineFilter, "Définir &filtre..."},
        {kMenuUseFilter, "&Utiliser filtre"},
        {kMenuDoorFilter, "Filtre des &portes..."},
        {kMenuWindowFilter, "Filtre des f&enêtres..."},
        {kMenuRoofWindowFilter, "Filtre des fenêtres de &toit..."},
        {kMenuSelectObject, "&Choisir un objet..."},
    };
    return items;
}

void HvExplDBHost::ShowHelp() const { WinHelpA(m_window, m_helpFile.c_str(), HELP_CONTENTS, 0); }

void HvExplDBHost::RunMenuCommand(UINT command)
{
    const auto item = std::find_if(HostMenu().begin(), HostMenu().end(),
                                   [&](const HostMenuItem& entry) { return entry.command == command; });
    // An unknown command, or one chosen before a library is loaded, leaves no entry in the record.
    if (!m_library || item == HostMenu().end())
        return;
    int32_t result = 0;
    std::string chosen;
    switch (command) {
    case kMenuDatabases: result = m_exports.RegisterMissingDB(nullptr, nullptr, nullptr, 0, 0); break;
    case kMenuComponents: result = m_exports.LaunchLoadedComponentesDlg(m_window); break;
    case kMenuDefineFilter:
        // A filter defined in the dialog is switched on at once.
        result = m_exports.LaunchFilterEditDlg(m_window);
        if (result)
            m_filterOn = true;
        break;
    case kMenuUseFilter:
        // On when it is off, else off.
        result = m_exports.ApplyFilter(1);
        // Switching on is tried first, and a refusal is taken to mean that the filter is on
        // already. The result is then 2 when it was switched off, or 0 when neither call worked,
        // in which case m_filterOn keeps its value.
        if (result) {
            m_filterOn = true;
        } else {
            result = m_exports.ApplyFilter(0) ? 2 : 0;
            if (result)
                m_filterOn = false;
        }
        break;
    // The arguments 100 to 102 select the library's dialog and are not menu commands, although
    // that enum starts at 100 too; the door entry's own command is 104.
    case kMenuDoorFilter: result = m_exports.LaunchSpecDBFilterDlg(100); break;
    case kMenuWindowFilter: result = m_exports.LaunchSpecDBFilterDlg(101); break;
    case kMenuRoofWindowFilter: result = m_exports.LaunchSpecDBFilterDlg(102); break;
    case kMenuSelectObject: {
        char* text = nullptr;
        result = m_exports.ShowSelectObjectDialog(&text);
        chosen = text ? text : "";
        break;
    }
    default: return;
    }
    // The entry is made after the dialog has closed, so callbacks that came in meanwhile stand
    // before it in the record. It is filled by hand as the Call helper is private to the
    // callbacks. Switching the filter off gives the arguments "Utiliser filtre" result=2.
    HostCall call;
    call.slot = "menu";
    std::string text = item->text;
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    call.arguments = "\"" + text + "\" result=" + std::to_string(result) + (chosen.empty() ? "" : " chosen=\"" + chosen + "\"");
    call.texts = {text, chosen};
    call.numbers = {result};
    Record().calls.push_back(call);
}

namespace {

constexpr int kFilterButton = 40030;  // the explorer's "Utiliser filtre"

// The class is compared before the tool bar message is sent, since the same message number can
// mean something else to a window of another class. TB_COMMANDTOINDEX gives -1 when the bar has no
// such button.
bool HoldsFilterButton(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::string(name) == TOOLBARCLASSNAMEA && IsWindowVisible(window) &&
           SendMessageA(window, TB_COMMANDTOINDEX, kFilterButton, 0) >= 0;
}

// A shown tool bar holding the filter button among the children of `parent`, or null.
HWND FilterToolBarIn(HWND parent)
{
    HWND found = nullptr;
    // EnumChildWindows also goes down into nested children, so the bar need not be a direct child.
    // Returning FALSE ends the search at the first match.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM value) -> BOOL {
            if (!HoldsFilterButton(child))
                return TRUE;
            *reinterpret_cast<HWND*>(value) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The explorer's tool bar with its filter button: in the explorer, or in the window of its own
// that a floating tool bar has (owned by the explorer); null when none shows.
HWND FilterToolBar(HWND explorer)
{
    if (HWND bar = FilterToolBarIn(explorer))
        return bar;
    struct Search {
        HWND explorer;
        HWND found;
    } search{explorer, nullptr};
    EnumWindows(
        [](HWND window, LPARAM value) -> BOOL {
            auto* s = reinterpret_cast<Search*>(value);
            // EnumWindows visits top-level windows, and ownership by the explorer is what ties a
            // floating bar's window to it.
            if (GetWindow(window, GW_OWNER) == s->explorer)
                s->found = FilterToolBarIn(window);
            return s->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// Without an explorer, a shown bar or an enabled button, m_filterOn keeps its last value, because
// a greyed button's look is not taken as the filter's state.
void HvExplDBHost::NoteFilterButton()
{
    if (!m_explorer || !IsWindow(m_explorer))
        return;
    if (HWND bar = FilterToolBar(m_explorer); bar && SendMessageA(bar, TB_ISBUTTONENABLED, kFilterButton, 0))
        m_filterOn = SendMessageA(bar, TB_ISBUTTONCHECKED, kFilterButton, 0) != 0;
}

// Refreshes from the tool bar first, so the answer is the button's state when it can be read and
// the last known one otherwise.
bool HvExplDBHost::FilterOn()
{
    NoteFilterButton();
    return m_filterOn;
}

void HvExplDBHost::UpdateMenu(HMENU popup)
{
    // GetMenuState gives -1 for a popup without the command, so other popups are passed over and
    // no tool bar is searched for them.
    if (popup && GetMenuState(popup, kMenuUseFilter, MF_BYCOMMAND) != static_cast<UINT>(-1))
        CheckMenuItem(popup, kMenuUseFilter, MF_BYCOMMAND | (FilterOn() ? MF_CHECKED : MF_UNCHECKED));
}

// Reads the first column, one string for each row, and gives an empty vector for a null or
// destroyed list. A text longer than 259 characters is cut, as the buffer also holds the
// terminator.
std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    if (!list || !IsWindow(list))
        return texts;
    const auto count = static_cast<int32_t>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int32_t row = 0; row < count; ++row) {
        char text[260] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        texts.emplace_back(text);
    }
    return texts;
}

HvExplDBHost::HvExplDBHost()
{
    // The record is shared by the whole process, so making a second host clears what the first had
    // recorded.
    ResetRecord();
    m_callbacks = RecordingCallbacks();
    m_hostRecord = RecordingHostRecord(0);
}

HvExplDBHost::~HvExplDBHost() { End(); }

bool HvExplDBHost::Load(const std::string& posixPath, unsigned groups)
{
    m_library = posixPath.empty() ? host_common::LoadLibraryByName("HvExplDB.dll", HvExplDBBuildFolder(), "", m_error)
                                  : host_common::LoadLibraryFile(posixPath, m_error);
    if (!m_library)
        return false;
    // Exports outside the requested groups stay null, so the groups have to cover the methods that
    // will be called later.
    const std::string missing = BindHvExplDBExports(m_library, m_exports, groups);
    if (!missing.empty()) {
        m_error = "the library lacks the export " + missing;
        FreeLibrary(m_library);
        // Clearing the handle makes the later methods return early instead of calling into a
        // library that has been freed.
        m_library = nullptr;
        return false;
    }
    return true;
}

HWND HvExplDBHost::CreateHostWindow(int width, int height)
{
    // Runs once for the process, as a class name can be registered one time; later host windows
    // reuse the result, even a failed one.
    static const bool registered = [] {
        WNDCLASSA type{};
        type.lpfnWndProc = HostProcedure;
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        type.lpszClassName = kHostClass;
        return RegisterClassA(&type) != 0;
    }();
    if (!registered)
        return nullptr;
    // Width and height are meant for the client area. The adjusted rectangle grows outward and its
    // left and top turn negative, so the outer size is a difference: from -8 to 808 makes 816 for
    // a client of 800.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, TRUE, 0);
    m_window = CreateWindowExA(0, kHostClass, "Halvo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                               outer.right - outer.left, outer.bottom - outer.top, nullptr, MakeHostMenu(), nullptr,
                               nullptr);
    if (m_window)
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Previews use this window when the library names none. ResetRecord clears it, so it has to be
    // set after the constructor's reset.
    Record().previewParent = m_window;
    return m_window;
}

int32_t HvExplDBHost::InitializeDBManager(const std::string& languageCode, const std::string& catalogueKey,
                                          const std::string& helpFile)
{
    if (!m_library)
        return 0;
    // The configuration holds pointers into these strings, so they are copied into members that
    // last as long as the host, not left with the caller.
    m_languageCode = languageCode;
    m_catalogueKey = catalogueKey;
    m_helpFile = helpFile;
    m_config = DBManagerConfig{};
    m_config.languageCode = m_languageCode.c_str();
    m_config.catalogueKey = m_catalogueKey.c_str();
    m_config.helpFilePath = OrNull(m_helpFile);
    // Set before the call, so End uninitialises the manager even when this returns 0.
    m_managerUp = true;
    return m_exports.InitializeDBManager(&m_config);
}

HWND HvExplDBHost::InitCatalog(const CatalogFolders& folders, uint32_t runtimeFlags, int32_t layout,
                               COLORREF background, bool olderForm)
{
    if (!m_library)
        return nullptr;
    // The older form has no place for myObjects, myTextures, layout and background, so these are
    // ignored with it.
    if (olderForm)
        m_explorer = m_exports.ObjektUndTexturfensterInitialisieren(
            m_window, OrNull(folders.objects), OrNull(folders.textures), OrNull(folders.materials),
            OrNull(folders.ini), OrNull(folders.help), &m_callbacks, &m_hostRecord, runtimeFlags,
            OrNull(folders.animations));
    else
        m_explorer = m_exports.InitCatalog(m_window, OrNull(folders.objects), OrNull(folders.myObjects),
                                           OrNull(folders.textures), OrNull(folders.myTextures),
                                           OrNull(folders.materials), OrNull(folders.ini), OrNull(folders.help),
                                           OrNull(folders.animations), &m_callbacks, &m_hostRecord, runtimeFlags,
                                           0, layout, background);
    if (m_explorer && m_window && GetParent(m_explorer) == m_window) {
        // A child explorer fills the host's client.
        RECT client;
        GetClientRect(m_window, &client);
        MoveWindow(m_explorer, 0, 0, client.right, client.bottom, TRUE);
    }
    return m_explorer;
}

int32_t HvExplDBHost::Show(bool show)
{
    if (!m_library)
        return 0;
    const int32_t result = m_exports.FensterAnzeigen(show ? 1 : 0);
    // Handles the messages that showing or hiding has queued before the caller goes on.
    Pump();
    return result;
}

// Empties the queue without waiting and returns false once WM_QUIT has been seen. m_quit is kept,
// so later calls return false as well.
bool HvExplDBHost::Pump()
{
    MSG message;
    while (!m_quit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            m_quit = true;
            break;
        }
        // The library sees a message first. When it reports the message as handled, dispatching it
        // here too would handle it twice.
        if (!m_library || !m_exports.FilterDllMsg(&message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (!m_quit && m_library) {
        // Idle work is done once the queue is empty, and not after a quit.
        m_exports.ProcessDllIdle();
        // The button's state is up to date now; the person may leave it greyed next.
        NoteFilterButton();
    }
    return !m_quit;
}

void HvExplDBHost::Run()
{
    while (Pump() && m_window && IsWindow(m_window))
        WaitMessage();
}

bool HvExplDBHost::DragListItem(int32_t row, POINT hostPoint)
{
    HWND list = m_library ? m_exports.GetListControlHandle() : nullptr;
    RECT item{};
    // LVM_GETITEMRECT reads the wanted part of the row from left and then overwrites the rectangle
    // with the coordinates.
    item.left = LVIR_BOUNDS;
    if (!list || !IsWindow(list) || row < 0 ||
        !SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)))
        return false;
    // The drag starts in the middle of the row: one spanning 0 to 200 and 40 to 60 is pressed at
    // 100, 50.
    const POINT start{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    POINT end = hostPoint;
    // The messages go to the list, so the target is changed from the host's client coordinates to
    // the list's.
    MapWindowPoints(m_window, list, &end, 1);
    // The list holds the mouse while the drag lasts, so every message of it goes to the list.
    host_common::HoldKey("left", true);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    for (int32_t step = 1; step <= kDragSteps; ++step) {
        // Multiplying before dividing keeps short drags moving and lands exactly on the end. From
        // 10 to 110 the moves go to 35, 60, 85 and 110.
        const LONG x = start.x + (end.x - start.x) * step / kDragSteps;
        const LONG y = start.y + (end.y - start.y) * step / kDragSteps;
        SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        Pump();
    }
    host_common::HoldKey("left", false);
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    Pump();
    // True means that the whole gesture was sent, not that the catalogue accepted the drop.
    return true;
}

DropResult HvExplDBHost::DropAt(POINT screen, bool (*write)(const std::string& folder, void* context), void* context)
{
    DropResult result;
    if (!m_library)
        return result;
    // DropStart and DropEnd enclose the attempt, and DropEnd also runs when the place is refused.
    // DropIt is called just after DropOk has agreed.
    m_exports.DropStart();
    result.ok = m_exports.DropOk(screen.x, screen.y, 0);
    if (result.ok) {
        // Zeroed, so the folder reads as empty when DropIt writes none.
        char folder[MAX_PATH + 1] = {};
        result.dropped = m_exports.DropIt(screen.x, screen.y, folder, &result.toDatabase);
        result.folder = folder;
        // Writing is left to the caller's function for a drop into a folder, and its failure turns
        // the drop into none. A drop into a database skips it.
        if (result.dropped && !result.toDatabase && write && !write(result.folder, context))
            result.dropped = 0;
    }
    m_exports.DropEnd();
    Pump();
    return result;
}

bool HvExplDBHost::SavePicture(const std::string& posixPath) const
{
    return host_common::SaveClientPicture(m_window, posixPath);
}

// Can be called again, as the destructor does: handles are cleared as they go, so a second call
// finds nothing to release and returns 0.
int32_t HvExplDBHost::End()
{
    int32_t result = 0;
    // The explorer goes while its library is still loaded, because destroying it runs the
    // library's window code. It may have been closed already, hence the check.
    if (m_explorer && IsWindow(m_explorer))
        DestroyWindow(m_explorer);
    m_explorer = nullptr;
    if (m_library && m_managerUp)
        result = m_exports.UninitializeDBManager();
    m_managerUp = false;
    ResetRecord();  // previews go before the library that drew into them
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    m_window = nullptr;
    if (m_library)
        FreeLibrary(m_library);
    m_library = nullptr;
    // The old pointers lead into the unloaded library, so they are set back to null.
    m_exports = HvExplDBExports{};
    return result;
}

}  // namespace hvexpldb_host
