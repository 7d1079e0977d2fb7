/*
 * Runs the tile plan editor's frame window: it builds the bars and fields, turns commands into
 * engine calls made through Zudedor(), and keeps menu and buttons in step with the engine. Open
 * creates the frame, Load joins the engine's tile window to it and sets m_loaded, and closing runs
 * through OnClose, QueryUnload, OnDestroy and Unload in that order. Mode commands pass through
 * RunModeCommand, which cancels the step in hand before it stores the new mode. The working mode,
 * the last point and the pending change live in the state that Program() gives. Engine errors that
 * a message handler lets through end in WindowProc, which reports them.
 */
#include "tegulon/FSpiegel.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fliesen/PlanRefusal.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CFileDialog.h"
#include "tegulon/Create3D.h"
#include "tegulon/DrawActions.h"
#include "tegulon/FliesenProc.h"
#include "tegulon/Forms.h"
#include "tegulon/LoadAndSave.h"
#include "tegulon/Main.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/db.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinWindowGeometry.h"

namespace tegulon {

namespace {

// The open editor, or null. Open sets it before the window exists; OnDestroy and the destructor
// clear it, which is how Open learns that the frame deleted itself.
FSpiegel* g_editor = nullptr;

// The tool bar: each button's key and command, in the order of its picture.
struct ToolButton {
    // The name by which SetButtonPressed, ButtonRect and the other key-based methods find the
    // button; the comparison is case-sensitive.
    const char* key;
    // Serves three ways: as the command sent on a click, as the key into m_buttons, and as the id
    // of the string that holds the tool tip.
    UINT command;
};
// SetButtons hands out pictures by position, so moving a row here without moving its picture in
// the bitmap gives buttons the wrong image. The ids must also lie between ID_TB_OPEN and
// ID_TB_FLIESENLISTE, the range the message map routes.
constexpr ToolButton kButtons[] = {
    {"Open", ID_TB_OPEN},
    {"Save", ID_TB_SAVE},
    {"DXF", ID_TB_DXF},
    {"Selektion", ID_TB_SELEKTION},
    {"Hilfslinie", ID_TB_HILFSLINIE},
    {"HLParallel", ID_TB_HLPARALLEL},
    {"HLSenkrecht", ID_TB_HLSENKRECHT},
    {"HLHoriz", ID_TB_HLHORIZ},
    {"HLVert", ID_TB_HLVERT},
    {"Bereich", ID_TB_BEREICH},
    {"PolyBereich", ID_TB_POLYBEREICH},
    {"Offset", ID_TB_OFFSET},
    {"Drehung", ID_TB_DREHUNG},
    {"SendBack", ID_TB_SENDBACK},
    {"BringFront", ID_TB_BRINGFRONT},
    {"Loeschen", ID_TB_LOESCHEN},
    {"Zoom", ID_TB_ZOOM},
    {"ShowAll", ID_TB_SHOWALL},
    {"Raster", ID_TB_RASTER},
    {"ShowHL", ID_TB_SHOWHL},
    {"Farbdarstellung", ID_TB_FARBDARSTELLUNG},
    {"FliesenListe", ID_TB_FLIESENLISTE},
};
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));

// The menu's shortcuts, all with Ctrl.
struct Shortcut {
    // A virtual-key code. For letters it equals the upper-case character, so 'O' can be compared
    // directly with the wParam of WM_KEYDOWN.
    int key;
    UINT command;
};
constexpr Shortcut kShortcuts[] = {
    {'O', ID_FILE_OPEN_PLAN}, {'S', ID_FILE_SAVE_PLAN},    {'I', ID_FILE_IMPORT},   {'K', ID_MODE_SELECT},
    {'H', ID_MODE_HILFSLINIE}, {'E', ID_MODE_BEREICH},     {'P', ID_MODE_POLYBEREICH}, {'U', ID_MODE_OFFSET},
    {'D', ID_MODE_DREHUNG},   {'M', ID_VIEW_SHAPE},        {'L', ID_VIEW_FLIESENLISTE}, {'R', ID_VIEW_RASTER},
};

// Cursors: the system's arrow and cross, the engine's origin, angle and zoom cursors.
constexpr int32_t kArrow = 32512, kCross = 32515, kOriginCursor = 3600, kAngleCursor = 3601, kZoomCursor = 3605;
constexpr int32_t kOn = -1, kOff = 0;

constexpr int kHelpContents = 1000;
// Engine settings of the floating fields: texture origin x (28 get, 29 set), y (30, 31), angle
// (32, 33); and of the last settings: the mode, the grid, the contour display, the tile list,
// the last manufacturer and series, and the reload of the tile list.
constexpr int32_t kOriginX = 28, kOriginY = 30, kAngle = 32;
// RestoreLastSettings uses the mode, grid, contour and tile list ids twice: to read the stored
// value from the engine, and to tell HandleEngineRequest which setting to apply.
constexpr int32_t kLastMode = 17, kLastGrid = 19, kLastContour = 13, kLastTileList = 15, kLastHersteller = 23,
                  kLastSerie = 24, kReloadTileList = 25;

// The selectors show their "all" rows ("<Tous les fabricants>", "<Toutes les séries>") whole,
// beside the arrow button.
constexpr int kHerstellerWidth = 126, kSerieWidth = 118, kComboDropHeight = 200, kCommand1Width = 24;
// The panel has to hold the fields CreateBars lays out in it, which end at x = 176; OnSizeMove
// also uses both numbers to place it.
constexpr int kStatusPicWidth = 190, kStatusPicHeight = 18;
constexpr int kCoordinatesPaneWidth = 170;

constexpr const char* kPlanExtension = "hfp";
constexpr const char* kOpenFilter = "Calepinages Halvos (*.hfp)|*.hfp|Tous les fichiers (*.*)|*.*||";
constexpr const char* kSaveFilter = "Plans dallés Halvos (*.hfp)|*.hfp|Tous les fichiers (*.*)|*.*||";
constexpr DWORD kOpenFlags = 0x201004, kSaveFlags = 0x280806;

// Returns a pointer into the constant table, or null for an unknown key; ButtonCommand turns that
// null into command 0.
const ToolButton* FindButton(const std::string& key)
{
    // The key is also accepted with a leading space, as " DXF".
    const std::string name = key == " DXF" ? "DXF" : key;
    for (const ToolButton& button : kButtons)
        if (name == button.key)
            return &button;
    return nullptr;
}

std::string FormatValue(float value)
{
    // 1.5 becomes "1.500". A very large float would need more room than this, and snprintf then
    // cuts the text at 31 characters instead of writing past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// Runs one of the engine's plan exports; when it answers 0, shows the sentence `what` with the
// reason, then `after`.
template <typename Call>
bool RunPlanExport(Call call, const std::string& what, const std::string& after = "")
{
    // The engine gives its reason through the thread's last error. Clearing it first keeps a code
    // left by some earlier call from being shown as the reason for this refusal.
    SetLastError(fliesen::kPlanRefusalNone);
    if (call() != 0)
        return true;
    // The last error is read while the sentence is built, before the message box opens and makes
    // system calls that could replace it.
    ShowMessage(what + " : " + PlanRefusalReason(GetLastError()) + after);
    return false;
}

// A plan file's bytes, empty when it does not read.
std::string ReadWindowsFile(const std::string& windowsPath)
{
    // The standard streams need the converted path. A path that does not convert gives the same
    // empty result as an unreadable file, which QueryUnload takes as having no saved plan.
    std::string posix;
    if (!win::ToPosixPath(windowsPath, posix))
        return {};
    // Binary mode keeps the bytes exactly as written, because QueryUnload compares them with a
    // fresh export of the plan.
    std::ifstream file(posix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A name the save dialog gave without an extension takes the plans' own, so that the open
// dialog, which lists plans by it, shows the file; a plan of that name is replaced only when the
// person says so (the dialog asked only about the name without it). False: save nothing.
bool ConfirmPlanFileName(std::string& windowsPath)
{
    const std::string named = WithPlanExtension(windowsPath);
    if (named == windowsPath)
        return true;
    // The path is changed in place, so the caller saves under the completed name, the same one
    // that is checked and asked about below.
    windowsPath = named;
    std::string posix;
    // A path that does not convert counts as free here; the save itself then succeeds or is
    // refused.
    if (!win::ToPosixPath(windowsPath, posix) || !std::filesystem::exists(posix))
        return true;
    // Without a backslash, find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
    // is shown as the name.
    const std::string name = windowsPath.substr(windowsPath.find_last_of('\\') + 1);
    return MessageBoxA(MessageOwner(), (name + " existe déjà.\nVoulez-vous le remplacer ?").c_str(), kMessageCaption,
                       MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The hourglass while a file is read or written.
class WaitCursor {
public:
    // SetCursor returns the cursor it replaces, which the destructor puts back. The hourglass
    // therefore lasts exactly as long as the enclosing scope, also when the engine call throws.
    WaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};

}  // namespace

// Null while no editor is open. The frame deletes itself with its window, so a caller must not
// keep the pointer across anything that may close the editor.
FSpiegel* Editor() { return g_editor; }

// What sets one working mode apart from another, filled in by position in the MenuMode handlers.
// RunModeCommand passes tracking, snapping and cursor to the engine in this order.
struct FSpiegel::ModeCommand {
    bool origin, angle;  // the floating fields shown
    int32_t tracking, snapping, cursor;
    const char* status;  // null for none
    int32_t mode;
};

BEGIN_MESSAGE_MAP(FSpiegel, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ACTIVATE()
    ON_COMMAND(ID_FILE_OPEN_PLAN, MenuFileOpen_Click)
    ON_COMMAND(ID_FILE_SAVE_PLAN, MenuFileSave_Click)
    ON_COMMAND(ID_FILE_IMPORT, MenuFileImport_Click)
    ON_COMMAND(ID_FILE_QUIT, MenuDateiBeenden_Click)
    ON_COMMAND(ID_MODE_SELECT, MenuModeSelect_Click)
    ON_COMMAND(ID_MODE_HILFSLINIE, MenuModeHilfslinie_Click)
    ON_COMMAND(ID_MODE_HLPARALLEL, MenuModeHLParallel_Click)
    ON_COMMAND(ID_MODE_HLSENKRECHT, MenuModeHLSenkrecht_Click)
    ON_COMMAND(ID_MODE_HLHORIZ, MenuModeHLHoriz_Click)
    ON_COMMAND(ID_MODE_HLVERT, MenuModeHLVert_Click)
    ON_COMMAND(ID_MODE_BEREICH, MenuModeBereich_Click)
    ON_COMMAND(ID_MODE_POLYBEREICH, MenuModePolyBereich_Click)
    ON_COMMAND(ID_MODE_OFFSET, MenuModeOffset_Click)
    ON_COMMAND(ID_MODE_DREHUNG, MenuModeDrehung_Click)
    ON_COMMAND(ID_VIEW_SHAPE, MenuViewShape_Click)
    ON_COMMAND(ID_VIEW_FLIESENLISTE, MenuViewFliesenliste_Click)
    ON_COMMAND(ID_VIEW_RASTER, MenuViewRaster_Click)
    ON_COMMAND(ID_VIEW_HILFSLINIEN, MenuViewHilfslinien_Click)
    ON_COMMAND(ID_OPTIONS_MISC, MenuOptionsMisc_Click)
    ON_COMMAND(ID_OPTIONS_RASTER, MenuOptionsRaster_Click)
    ON_COMMAND(ID_OPTIONS_FANGEN, MenuOptionsFangen_Click)
    ON_COMMAND(ID_OPTIONS_HILFSLINIEN, MenuOptionsHilfslinien_Click)
    ON_COMMAND(ID_OPTIONS_BEREICH, MenuOptionsBereich_Click)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_COMMAND(ID_HELP_SEARCH, OnHelpContents)
    ON_COMMAND(ID_HELP_ABOUT, OnHelpAbout)
    ON_COMMAND_RANGE(ID_TB_OPEN, ID_TB_FLIESENLISTE, OnToolButton)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TB_OPEN, ID_TB_FLIESENLISTE, OnUpdateToolButton)
    ON_UPDATE_COMMAND_UI(IDS_PANE_COORDINATES, OnUpdateCoordinates)
    ON_BN_CLICKED(IDC_COMMAND1, OnCommand1)
    ON_EN_CHANGE(IDC_TXTX, OnTxtXChange)
    ON_EN_CHANGE(IDC_TXTY, OnTxtYChange)
END_MESSAGE_MAP()

FSpiegel::FSpiegel() { m_bAutoMenuEnable = FALSE; }

// Clears the pointer only if it still names this frame, so a frame that goes late does not wipe
// out a newer editor.
FSpiegel::~FSpiegel()
{
    if (g_editor == this)
        g_editor = nullptr;
}

// Returns the new editor, or null when its window could not be made or Load gave up.
FSpiegel* FSpiegel::Open(CWnd* owner)
{
    auto* editor = new FSpiegel;
    // Set before Create so that Editor() already answers during the creation messages. It also
    // serves as the mark for the failure branch: if the frame was destroyed there, the pointer is
    // null again.
    g_editor = editor;
    if (!editor->Create(nullptr, "Miroir Dalles", WS_OVERLAPPEDWINDOW, CRect(20, 20, 820, 620), owner,
                        MAKEINTRESOURCEA(IDR_FSPIEGEL))) {
        // The frame deleted itself with its window, if it had one.
        if (g_editor == editor) {
            g_editor = nullptr;
            // Reached only when no window took the frame down with it; deleting it in the other
            // case would free it twice.
            delete editor;
        }
        return nullptr;
    }
    editor->ShowWindow(SW_SHOW);
    editor->Load();
    // Load may have destroyed the window and with it the object, leaving `editor` dangling.
    // g_editor is null by then, so it is the one to return.
    return g_editor;
}

int FSpiegel::OnCreate(LPCREATESTRUCT create)
{
    // Answering -1 makes Windows abandon the window, so Create in Open fails and the half-built
    // frame goes away.
    if (CFrameWnd::OnCreate(create) == -1 || !CreateBars())
        return -1;
    return 0;
}

// Builds the tool bar with its combos and OK button, the status bar and the floating fields. It
// runs within WM_CREATE, before Load, which fills the combos and measures the bars.
bool FSpiegel::CreateBars()
{
    if (!tbToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | CBRS_TOP | CBRS_TOOLTIPS) ||
        !tbToolBar.LoadBitmap(IDB_TOOLBAR))
        return false;
    // The buttons, then room for the two combos and Command1.
    UINT ids[kButtonCount + 4];
    for (int i = 0; i < kButtonCount; ++i) {
        ids[i] = kButtons[i].command;
        // Every button needs its entry from the start, since OnUpdateToolButton leaves a button
        // without one alone.
        m_buttons[kButtons[i].command] = ButtonState();
    }
    // With 22 buttons at positions 0 to 21, the separator takes 22, the two combos 23 and 24, and
    // Command1 25.
    ids[kButtonCount] = ID_SEPARATOR;
    ids[kButtonCount + 1] = IDC_CMBHERSTELLER;
    ids[kButtonCount + 2] = IDC_CMBSERIE;
    ids[kButtonCount + 3] = IDC_COMMAND1;
    if (!tbToolBar.SetButtons(ids, kButtonCount + 4))
        return false;
    const struct {
        UINT id;
        int width;
    } placed[] = {{IDC_CMBHERSTELLER, kHerstellerWidth}, {IDC_CMBSERIE, kSerieWidth}, {IDC_COMMAND1, kCommand1Width}};
    // For a TBBS_SEPARATOR item the last argument is a width in pixels, not a picture. The three
    // places thus become gaps, and the real controls are created over their rectangles.
    for (int i = 0; i < 3; ++i)
        tbToolBar.SetButtonInfo(kButtonCount + 1 + i, placed[i].id, TBBS_SEPARATOR, placed[i].width);
    CRect rect;
    tbToolBar.GetItemRect(kButtonCount + 1, &rect);
    // A drop-down combo takes the height of its rectangle as that of the opened list; with the bar
    // item's own height the list would have no room to show its rows.
    rect.bottom = rect.top + kComboDropHeight;
    if (!cmbHersteller.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rect, &tbToolBar, IDC_CMBHERSTELLER))
        return false;
    tbToolBar.GetItemRect(kButtonCount + 2, &rect);
    rect.bottom = rect.top + kComboDropHeight;
    if (!cmbSerie.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rect, &tbToolBar, IDC_CMBSERIE))
        return false;
    tbToolBar.GetItemRect(kButtonCount + 3, &rect);
    if (!Command1.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, &tbToolBar, IDC_COMMAND1))
        return false;

    // Pane 0 takes the sentences of ShowMsg, pane 1 the coordinates. OnSizeMove relies on pane 0
    // when it places the floating fields.
    const UINT panes[] = {ID_SEPARATOR, IDS_PANE_COORDINATES};
    if (!StatusBar.Create(this) || !StatusBar.SetIndicators(panes, 2))
        return false;
    StatusBar.SetPaneInfo(1, IDS_PANE_COORDINATES, SBPS_NORMAL, kCoordinatesPaneWidth);
    StatusBar.SetPaneText(0, "Bereit");
    StatusBar.SetPaneText(1, m_coordinates.c_str());

    // Created without WS_VISIBLE: ShowFloatingToolWnd shows it for the origin and angle modes. Its
    // position here is provisional, since OnSizeMove moves it into the status bar.
    const CRect panel(0, 0, kStatusPicWidth, kStatusPicHeight);
    if (!statusPic.Create("STATIC", nullptr, WS_CHILD | WS_CLIPCHILDREN, panel, this, IDC_STATUSPIC))
        return false;
    // With these widths the x label spans 0 to 14, its field 16 to 76, the second label 80 to 114
    // and its field 116 to 176. The second label is wider because it must also hold "Angle :".
    const int field = 60, label = 34;
    lblX.Create("x:", WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(0, 2, 14, 16), &statusPic, IDC_LBLX);
    txtX.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(16, 0, 16 + field, 18), &statusPic, IDC_TXTX);
    lblY.Create("y:", WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(20 + field, 2, 20 + field + label, 16), &statusPic,
                IDC_LBLY);
    txtY.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                CRect(22 + field + label, 0, 22 + 2 * field + label, 18), &statusPic, IDC_TXTY);
    RecalcLayout();
    return true;
}

// The part of the client area between the bars, in client coordinates. Only the bars' heights are
// used, so it does not matter that their rectangles are in screen coordinates. A client area of
// 800 by 600 with bars of 28 and 20 gives left 0, top 29, right 799, bottom 579.
CRect FSpiegel::TileArea() const
{
    CRect client, bar, status;
    GetClientRect(&client);
    tbToolBar.GetWindowRect(&bar);
    StatusBar.GetWindowRect(&status);
    return CRect(client.left, bar.Height() + client.top + 1, client.Width() - 1,
                 client.top + client.Height() - status.Height() - 1);
}

// Joins the engine to the finished frame: first the tile window, then the catalogue combos, then
// the plan. After a failure the frame has been destroyed when this returns.
void FSpiegel::Load()
{
    ProgramState& program = Program();
    program.fGridDistance = 0.25f;
    program.lCurrentHersteller = 0;
    program.fLastX = program.fLastY = 0;
    m_menuAction = false;
    m_closeWithoutAsking = false;
    // Drops a guide line begun in an earlier session, so the first click does not continue it.
    ResetGuideLine();
    try {
        const CRect r = TileArea();
        if (!Zudedor().fwCreateTileWindow(m_hWnd, program.hHostMainWnd, &r))
            throw TegulonError(kErrorAutomation, "La fenêtre de calepinage n'a pas pu être créée");
        LoadSerieTiles(true, CatalogueCombos{&cmbHersteller, &cmbSerie});
        Zudedor().FPInitialize(program.lStartBereichID);
    } catch (const TegulonError& error) {
        // The editor cannot work without its tile window: it closes, and the person may pick the
        // element again.
        ReportError(error);
        try {
            // Called directly because m_loaded is still false, and OnDestroy therefore skips
            // Unload, which would otherwise tell the engine.
            Zudedor().FPWindowClosed();
        } catch (const TegulonError&) {
            // No engine, nothing of it to let go.
        }
        // Destroying the window deletes this object, so nothing after it may touch a member.
        DestroyWindow();
        return;
    }
    // Set only once the engine has its window and plan. Until then OnActivate does nothing, which
    // matters because ShowWindow in Open activates the frame before Load runs, and OnClose and
    // OnDestroy leave the engine alone.
    m_loaded = true;
    RestoreLastSettings();
    Zudedor().fwShowAll();
    ::SetForegroundWindow(m_hWnd);
    program.hEditorWnd = m_hWnd;
}

// Reads the stored settings one by one and applies them as if the engine had asked for them. The
// first error ends the sequence: later settings keep their defaults, but the editor stays open.
void FSpiegel::RestoreLastSettings()
{
    try {
        Zudedor().ReadLastSettings();
        int32_t mode = 0;
        Zudedor().ExchangeLongValue(kLastMode, &mode);
        // A special guide line is not where a person wants to start.
        if (mode == kModeGuideHoriz || mode == kModeGuideVert)
            mode = kModeSelect;
        HandleEngineRequest(kLastMode, mode);
        int32_t value = 0;
        Zudedor().ExchangeLongValue(kLastGrid, &value);
        HandleEngineRequest(kLastGrid, value);
        value = 0;
        Zudedor().ExchangeLongValue(kLastContour, &value);
        HandleEngineRequest(kLastContour, value);
        // The -1 is what SelectHerstellerAndSerie gets for a value the engine does not fill in.
        int32_t hersteller = -1, serie = -1;
        Zudedor().ExchangeLongValue(kLastHersteller, &hersteller);
        Zudedor().ExchangeLongValue(kLastSerie, &serie);
        SelectHerstellerAndSerie(cmbHersteller, cmbSerie, hersteller, serie);
        value = 0;
        // The value that comes back is not used; the call is made for the reload itself and so
        // follows the selection of manufacturer and series.
        Zudedor().ExchangeLongValue(kReloadTileList, &value);
        value = 0;
        Zudedor().ExchangeLongValue(kLastTileList, &value);
        HandleEngineRequest(kLastTileList, value);
    } catch (const TegulonError& error) {
        ShowMessage(error.Description());
    }
}

LRESULT FSpiegel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every procedure of the form traps its errors: the person reads why, and the editor goes on
    // with the plan as it was.
    try {
        // Message handlers run inside this call. An error thrown in QueryUnload therefore skips
        // the DestroyWindow in OnClose, and the one MenuFileImport_Click throws again is reported
        // here.
        return CFrameWnd::WindowProc(message, wParam, lParam);
    } catch (const TegulonError& error) {
        ReportError(error);
        return 0;
    }
}

// Ctrl must be down and Alt up. AltGr arrives as Ctrl with Alt on many keyboards, so without the
// second test typing a special character could start a command.
BOOL FSpiegel::PreTranslateMessage(MSG* message)
{
    // The form sees its keys before its controls: the menu's shortcuts.
    if (message->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
        for (const Shortcut& shortcut : kShortcuts)
            if (static_cast<int>(message->wParam) == shortcut.key) {
                // The 1 in the high word marks the command as coming from an accelerator. It takes
                // the same way through the message map as a menu click, and returning TRUE keeps
                // the key from the focused control.
                SendMessage(WM_COMMAND, MAKEWPARAM(shortcut.command, 1), 0);
                return TRUE;
            }
    }
    return CFrameWnd::PreTranslateMessage(message);
}

// Runs an action with m_menuAction set, which tells CancelCurrentAction that a new mode or dialog
// follows and that it must not restart the old mode.
template <class Action>
void FSpiegel::AsMenuAction(Action action)
{
    // Actions nest: MenuFileOpen_Click ends by calling MenuModeSelect_Click. Putting back the
    // earlier value instead of false keeps the flag set for the rest of the outer action.
    const bool previous = m_menuAction;
    m_menuAction = true;
    struct Restore {
        bool& flag;
        bool value;
        // `flag` refers to the member itself, so the destructor resets it also when the action
        // throws or returns early.
        ~Restore() { flag = value; }
    } restore{m_menuAction, previous};
    action();
}

// ---- working modes ----

void FSpiegel::RunModeCommand(const ModeCommand& command)
{
    AsMenuAction([&] {
        ShowFloatingToolWnd(command.origin, command.angle);
        // Must come before SetWorkingMode, because it chooses what to undo by the mode still
        // stored. It also comes before fwSetMouseTrack, since several of its branches switch
        // tracking off.
        CancelCurrentAction();
        Zudedor().fwSetMouseTrack(command.tracking, command.snapping, command.cursor);
        // The origin and angle modes pass no sentence, and the pane keeps its earlier text.
        if (command.status)
            ShowMsg(command.status);
        SetWorkingMode(command.mode);
        // Comes last because it reads the new mode back to set the checks and pressed buttons.
        CheckWorkingModeItems();
    });
}

void FSpiegel::MenuModeSelect_Click()
{
    RunModeCommand({false, false, kOn, kOff, kArrow, "Mode de Travail", kModeSelect});
}

void FSpiegel::MenuModeHilfslinie_Click()
{
    RunModeCommand({false, false, kOn, kOff, kCross, "Cliquez sur le premier point de la ligne d'Aide", kModeGuideFirst});
}

void FSpiegel::MenuModeHLParallel_Click()
{
    RunModeCommand({false, false, kOn, kOn, kArrow, "Editer Lignes d'Aide Parallèles", kModeGuideParallel});
}

void FSpiegel::MenuModeHLSenkrecht_Click()
{
    RunModeCommand({false, false, kOn, kOn, kArrow, "Editer Lignes d'Aide Perpendiculaires", kModeGuidePerp});
}

void FSpiegel::MenuModeHLHoriz_Click()
{
    RunModeCommand({false, false, kOn, kOn, kArrow, "Editer Lignes d'Aide Horizotales", kModeGuideHoriz});
}

void FSpiegel::MenuModeHLVert_Click()
{
    RunModeCommand({false, false, kOn, kOn, kArrow, "Editer Lignes d'Aide verticales", kModeGuideVert});
}

void FSpiegel::MenuModeBereich_Click()
{
    RunModeCommand({false, false, kOn, kOff, kCross, "Sélectionnez une zone avec la souris.", kModeRectFirst});
}

void FSpiegel::MenuModePolyBereich_Click()
{
    RunModeCommand({false, false, kOn, kOff, kCross, "Sélectionnez les Points du polygone", kModePolygon});
}

void FSpiegel::MenuModeOffset_Click() { RunModeCommand({true, false, kOn, kOn, kOriginCursor, nullptr, kModeOrigin}); }

void FSpiegel::MenuModeDrehung_Click() { RunModeCommand({false, true, kOn, kOn, kAngleCursor, nullptr, kModeAngle}); }

// Does not cancel the step in hand; callers do that first. CancelCurrentAction itself calls this
// to restart zooming, so a cancel in here would make the two call each other without end.
void FSpiegel::OnZoomButton()
{
    ShowFloatingToolWnd(false, false);
    Zudedor().fwSetMouseTrack(kOff, kOff, kZoomCursor);
    SetWorkingMode(kModeZoom);
    CheckWorkingModeItems();
}

// Undoes the step in hand, with the last known point, in the way its mode needs. Outside a menu
// action the drawing modes then start over: Escape after the first guide line point ends the line
// and waits for a first point again. That restart cancels once more, but with m_menuAction set, so
// it goes no deeper.
void FSpiegel::CancelCurrentAction()
{
    ProgramState& program = Program();
    const float x = program.fLastX, y = program.fLastY;
    switch (program.lWorkingMode) {
    case kModeGuideFirst:
    case kModeGuideSecond:
        EndGuideLine();
        if (!m_menuAction)
            MenuModeHilfslinie_Click();
        break;
    case kModeRectFirst:
    case kModeRectDrag:
        Zudedor().fwDrawSelRect(kStepCancel, x, y);
        TrackingOff();
        if (!m_menuAction)
            MenuModeBereich_Click();
        break;
    case kModeSelect:
        // Selection stays as the mode; only the move in progress is taken back.
        Zudedor().fwMoveSelectedItem(kStepCancel, x, y);
        break;
    case kModePolygon:
        Zudedor().fwDrawSelPolygon(kStepCancel, x, y);
        TrackingOff();
        // Clears the mode before the restart, so the cancel inside MenuModePolyBereich_Click finds
        // no polygon to cancel again.
        SetWorkingMode(kModeNone);
        if (!m_menuAction)
            MenuModePolyBereich_Click();
        break;
    case kModeZoom:
        Zudedor().fwDrawSelRect(kStepCancel, x, y);
        TrackingOff();
        if (!m_menuAction)
            OnZoomButton();
        break;
    case kModeGuideHoriz:
    case kModeGuideVert:
    case kModeGuidePerp:
    case kModeGuideParallel:
        // These modes carry on after the cancel, so tracking stays on and no restart is needed.
        Zudedor().fwDrawSpecialHLine(kStepCancel, x, y);
        break;
    case kModeSheetSecond:
        Zudedor().fwDrawSelRect(kStepCancel, x, y);
        TrackingOff();
        // Leads back to selection, not to the first sheet point.
        if (!m_menuAction)
            MenuModeSelect_Click();
        break;
    default:
        break;
    }
}

// Escape means cancel in the other modes but completion for a polygon. The points drawn so far
// become the area, and the mode starts again for the next one.
void FSpiegel::FinishOrCancelAction()
{
    ProgramState& program = Program();
    if (program.lWorkingMode != kModePolygon) {
        CancelCurrentAction();
        return;
    }
    // Escape closes the polygon drawn so far into an area.
    Zudedor().fwDrawSelPolygon(kStepFinish, program.fLastX, program.fLastY);
    TrackingOff();
    // With the mode still kModePolygon, the restart below would send the engine a cancel step
    // right after the finish.
    SetWorkingMode(kModeNone);
    MenuModePolyBereich_Click();
}

void FSpiegel::OnKeyDown(int32_t keyCode)
{
    if (keyCode == VK_ESCAPE)
        FinishOrCancelAction();
}

// Enters a mode again by running its menu handler, so fields, cursor and checks follow. Modes with
// two steps begin at the first one: kModeRectDrag, for example, comes back as kModeRectFirst.
void FSpiegel::RestoreWorkingMode(int32_t mode)
{
    switch (mode) {
    case kModeGuideFirst:
    case kModeGuideSecond:
        MenuModeHilfslinie_Click();
        break;
    case kModeRectFirst:
    case kModeRectDrag:
        MenuModeBereich_Click();
        break;
    case kModePolygon:
        MenuModePolyBereich_Click();
        break;
    case kModeOrigin:
        // Moving the origin needs a selected area with a texture; without one the editor falls
        // back to selection. The angle below follows the same rule.
        if (Zudedor().HasSelectedBereichTextur())
            MenuModeOffset_Click();
        else
            MenuModeSelect_Click();
        break;
    case kModeAngle:
        if (Zudedor().HasSelectedBereichTextur())
            MenuModeDrehung_Click();
        else
            MenuModeSelect_Click();
        break;
    case kModeZoom:
        // Needed here because OnZoomButton, unlike the menu handlers, leaves the cancel to its
        // caller.
        CancelCurrentAction();
        OnZoomButton();
        break;
    case kModeGuideHoriz:
        MenuModeHLHoriz_Click();
        break;
    case kModeGuideVert:
        MenuModeHLVert_Click();
        break;
    case kModeGuidePerp:
        MenuModeHLSenkrecht_Click();
        break;
    case kModeGuideParallel:
        MenuModeHLParallel_Click();
        break;
    case kModeSelect:
    case kModeSheetFirst:
    case kModeSheetSecond:
        MenuModeSelect_Click();
        break;
    default:
        break;
    }
}

// Works out the checks, pressed buttons and enabled states afresh from the working mode and the
// engine's answers. Call it after changing the mode, the selection or the plan's content; it holds
// no state of its own.
void FSpiegel::CheckWorkingModeItems()
{
    const int32_t mode = Program().lWorkingMode;
    const struct {
        UINT menu;
        const char* button;
        bool on;
    } modes[] = {
        {ID_MODE_SELECT, "Selektion", mode == kModeSelect},
        {ID_MODE_HILFSLINIE, "Hilfslinie", mode == kModeGuideFirst || mode == kModeGuideSecond},
        {ID_MODE_BEREICH, "Bereich", mode == kModeRectFirst || mode == kModeRectDrag},
        {ID_MODE_POLYBEREICH, "PolyBereich", mode == kModePolygon},
        {ID_MODE_OFFSET, "Offset", mode == kModeOrigin},
        {ID_MODE_DREHUNG, "Drehung", mode == kModeAngle},
        {ID_MODE_HLHORIZ, "HLHoriz", mode == kModeGuideHoriz},
        {ID_MODE_HLPARALLEL, "HLParallel", mode == kModeGuideParallel},
        {ID_MODE_HLSENKRECHT, "HLSenkrecht", mode == kModeGuidePerp},
        {ID_MODE_HLVERT, "HLVert", mode == kModeGuideVert},
    };
    for (const auto& item : modes) {
        SetMenuCheck(item.menu, item.on);
        SetButtonPressed(item.button, item.on);
    }
    SetButtonPressed("Zoom", mode == kModeZoom);

    const bool areas = Zudedor().GetAnzBereiche() != 0;
    SetButtonEnabled("Loeschen", Zudedor().IsSelectedBereichRemoveable() != 0);
    const bool moveable = Zudedor().IsSelectedBereichMoveable() != 0;
    SetButtonEnabled("SendBack", moveable);
    SetButtonEnabled("BringFront", moveable);
    // The button asks for at least one area, while the menu item below also accepts a plan with
    // nothing but guide lines, as MenuFileSave_Click does.
    SetButtonEnabled("Save", areas);
    SetMenuEnabled(ID_FILE_SAVE_PLAN, areas || Zudedor().GetAnzHilfslinien() != 0);
    SetMenuEnabled(ID_OPTIONS_BEREICH, Zudedor().HasSelectedBereichTextur() != 0);

    // The engine owns this switch, so it is asked afresh instead of being kept in the program's
    // state.
    int32_t guideLines = 0;
    Zudedor().ExchangeLongValue(kSettingGuideLinesShown, &guideLines);
    SetMenuCheck(ID_VIEW_HILFSLINIEN, guideLines != 0);
    SetButtonPressed("ShowHL", guideLines != 0);
    SetMenuCheck(ID_VIEW_RASTER, Program().bGridShown);
}

// ---- view ----

void FSpiegel::MenuViewShape_Click()
{
    // A reference into the shared state, so flipping it changes what the rest of the program sees.
    bool& shown = Program().bContourShown;
    shown = !shown;
    Zudedor().fwSetConturMode(shown ? 1 : 0);
    SetMenuCheck(ID_VIEW_SHAPE, shown);
    SetButtonPressed("Farbdarstellung", shown);
}

void FSpiegel::MenuViewFliesenliste_Click()
{
    bool& shown = Program().bTileListShown;
    shown = !shown;
    Zudedor().fwShowFliesenListe(shown ? 1 : 0);
    // Showing or hiding the list is followed by a new layout of the tile window and the floating
    // fields.
    OnSizeMove(5);
    SetMenuCheck(ID_VIEW_FLIESENLISTE, shown);
    SetButtonPressed("FliesenListe", shown);
}

void FSpiegel::MenuViewRaster_Click()
{
    SetRaster(Program().fGridDistance, !Program().bGridShown);
}

void FSpiegel::MenuViewHilfslinien_Click()
{
    // Reads the switch under its own number and writes the opposite under the next one, the same
    // pairing of get and set as with the origin and angle.
    int32_t shown = 0;
    Zudedor().ExchangeLongValue(kSettingGuideLinesShown, &shown);
    int32_t wanted = shown ? 0 : 1;
    Zudedor().ExchangeLongValue(kSettingGuideLinesShown + 1, &wanted);
    CheckWorkingModeItems();
}

// Switches the grid and its two indicators. The distance goes to the engine but is not stored in
// fGridDistance, so a caller that wants MenuViewRaster_Click to use it later must store it itself.
// The result is the engine's answer; the indicators change whatever it is.
bool FSpiegel::SetRaster(float distance, bool used)
{
    Program().bGridShown = used;
    SetButtonPressed("Raster", used);
    SetMenuCheck(ID_VIEW_RASTER, used);
    return Zudedor().fwSetRaster(distance, used ? 1 : 0) != 0;
}

// Shows x and y for the origin, or the second field alone for the angle, with its label changed.
// With both false the panel is hidden; with both true the origin wins.
void FSpiegel::ShowFloatingToolWnd(bool ursprung, bool winkel)
{
    if (!ursprung && !winkel) {
        statusPic.ShowWindow(SW_HIDE);
        return;
    }
    txtX.ShowWindow(ursprung ? SW_SHOW : SW_HIDE);
    lblX.ShowWindow(ursprung ? SW_SHOW : SW_HIDE);
    lblY.SetWindowText(ursprung ? "y:" : "Angle :");
    statusPic.ShowWindow(SW_SHOW);
    // 2010 makes UpdateStatusData fill both fields from the origin, 2011 only the second from the
    // angle.
    UpdateStatusData(ursprung ? 2010 : 2011);
}

void FSpiegel::UpdateStatusData(int32_t mode)
{
    // SetWindowText triggers the edits' change notification. Without this flag OnTxtXChange would
    // send the rounded text back: an origin of 0.12345 would be shown as "0.123" and then become
    // 0.123 in the engine.
    m_updating = true;
    try {
        float value = 0;
        if (mode == 2010) {
            Zudedor().ExchangeNumValue(kOriginX, &value);
            txtX.SetWindowText(FormatValue(value).c_str());
            value = 0;
            Zudedor().ExchangeNumValue(kOriginY, &value);
            txtY.SetWindowText(FormatValue(value).c_str());
        } else if (mode == 2011) {
            Zudedor().ExchangeNumValue(kAngle, &value);
            txtY.SetWindowText(FormatValue(value).c_str());
        }
        statusPic.Invalidate();
    } catch (const TegulonError&) {
        // The fields show what they showed.
    }
    // Reached after an engine error too, since the catch above swallows it; otherwise the fields
    // would ignore typing from then on.
    m_updating = false;
}

namespace {

// The text of an edit as a number; false when it is none.
bool FieldValue(const CEdit& edit, float& value)
{
    CString text;
    edit.GetWindowText(text);
    return TryParseSingle(static_cast<const char*>(text), value);
}

}  // namespace

void FSpiegel::OnTxtXChange()
{
    float value = 0;
    // Leaves out changes made by UpdateStatusData and text that is not a number, so a half-typed
    // entry leaves the engine's value as it is.
    if (m_updating || !FieldValue(txtX, value))
        return;
    try {
        // The set number follows the get number: 28 reads the origin's x, 29 writes it.
        Zudedor().ExchangeNumValue(kOriginX + 1, &value);
    } catch (const TegulonError&) {
    }
}

void FSpiegel::OnTxtYChange()
{
    float value = 0;
    if (m_updating || !FieldValue(txtY, value))
        return;
    try {
        // This field serves two modes. In the origin mode it writes setting 31, otherwise the
        // angle under 33.
        Zudedor().ExchangeNumValue(Program().lWorkingMode == kModeOrigin ? kOriginY + 1 : kAngle + 1, &value);
    } catch (const TegulonError&) {
    }
}

// Fits the tile window to the frame, passing `action` on to the engine, and moves the floating
// fields to the right end of the message pane. With a pane from 0 to 600 the panel's left edge is
// 600 - 190 - 1 = 409; in a bar 22 high it sits 3 below the bar's top.
void FSpiegel::OnSizeMove(int32_t action)
{
    CRect area = TileArea();
    Zudedor().fwResizeTileWindow(&area, action);
    CRect pane, bar;
    StatusBar.GetItemRect(0, &pane);
    StatusBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    statusPic.SetWindowPos(nullptr, pane.left + pane.Width() - kStatusPicWidth - 1,
                           bar.top + (bar.Height() - kStatusPicHeight) / 2 + 1, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The two values are the x and y of the click in the frame's client coordinates, the same system
// ButtonRect answers in. The guide line buttons, the grid button and the selection button each
// open their options; a click elsewhere does nothing.
void FSpiegel::CheckToolbarRClick(int32_t wParam, int32_t lParam)
{
    const CPoint point(wParam, lParam);
    auto hits = [&](const char* key) {
        const CRect rect = ButtonRect(key);
        return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
    };
    for (const char* key : {"ShowHL", "Hilfslinie", "HLParallel", "HLSenkrecht", "HLHoriz", "HLVert"})
        if (hits(key)) {
            MenuOptionsHilfslinien_Click();
            return;
        }
    if (hits("Raster"))
        MenuOptionsRaster_Click();
    else if (hits("Selektion"))
        MenuOptionsMisc_Click();
}

// ---- files ----

void FSpiegel::MenuFileOpen_Click()
{
    AsMenuAction([&] {
        // The step in hand is cancelled before the dialog opens, so no half-drawn line or
        // rectangle is left on the old plan.
        CancelCurrentAction();
        try {
            CFileDialog dialog(TRUE, nullptr, nullptr, kOpenFlags, kOpenFilter, this);
            dialog.m_ofn.nFilterIndex = 1;
            // A cancelled dialog names no file; the engine then opens nothing.
            const std::string path = dialog.DoModal() == IDOK ? static_cast<const char*>(dialog.GetPathName()) : "";
            if (path.empty()) {
                Zudedor().fwOpenFliesenplan("");
            } else {
                // Clears the reason so that the code read after the call belongs to this plan.
                SetLastError(fliesen::kPlanRefusalNone);
                int32_t opened = 0;
                {
                    // The inner scope puts the old cursor back before a message box can appear.
                    WaitCursor wait;
                    opened = Zudedor().fwOpenFliesenplan(path.c_str());
                }
                // A plan whose articles the catalogue lacks is open all the same.
                const DWORD refusal = GetLastError();
                if (!opened)
                    ShowMessage((refusal == fliesen::kPlanTilesMissing ? "Le calepinage a été ouvert incomplètement"
                                                                        : "Le calepinage n'a pas pu être ouvert") +
                                std::string(" : ") + PlanRefusalReason(refusal));
            }
            // Runs after a cancelled dialog and a refused plan as well, so the editor ends up in
            // selection mode in these cases too.
            MenuModeSelect_Click();
        } catch (const TegulonError&) {
            // The file stays unread.
        }
    });
}

void FSpiegel::MenuFileSave_Click()
{
    AsMenuAction([&] {
        CancelCurrentAction();
        try {
            // With neither areas nor guide lines there is nothing to write, and no dialog appears.
            // The return leaves just the lambda; AsMenuAction still restores its flag.
            if (Zudedor().GetAnzBereiche() == 0 && Zudedor().GetAnzHilfslinien() == 0)
                return;
            // The dialog gives a name typed without an extension the plans' own.
            CFileDialog dialog(FALSE, kPlanExtension, nullptr, kSaveFlags, kSaveFilter, this);
            if (dialog.DoModal() != IDOK) {
                // The engine's refusal of an empty name, as with any name it cannot write.
                Zudedor().fwSaveFliesenplan("");
                return;
            }
            std::string path = static_cast<const char*>(dialog.GetPathName());
            if (!ConfirmPlanFileName(path))
                return;
            bool saved = false;
            {
                WaitCursor wait;
                saved = RunPlanExport([&] { return Zudedor().fwSaveFliesenplan(path.c_str()); },
                                      "Le calepinage n'a pas pu être enregistré");
            }
            // Keeps the bytes as they stand on disk, so QueryUnload can tell whether the plan has
            // changed since. A failed save leaves the earlier copy in place.
            if (saved)
                m_savedPlan = ReadWindowsFile(path);
        } catch (const TegulonError&) {
            // The file stays unwritten.
        }
    });
}

void FSpiegel::MenuFileImport_Click()
{
    AsMenuAction([&] {
        CancelCurrentAction();
        try {
            ImportDrawingPolygons(m_hWnd);
        } catch (const TegulonError&) {
            // The directory is remembered after a failed import too, before the error goes on to
            // WindowProc to be reported.
            RememberImportDirectory();
            throw;
        }
        RememberImportDirectory();
    });
}

// ---- options, help ----

void FSpiegel::MenuOptionsMisc_Click() { RunDefaultSettings(m_hWnd); }
void FSpiegel::MenuOptionsRaster_Click() { RunRaster(m_hWnd); }
void FSpiegel::MenuOptionsFangen_Click() { RunFangenOpt(m_hWnd); }
void FSpiegel::MenuOptionsHilfslinien_Click() { RunHLinienOpt2(m_hWnd); }

void FSpiegel::MenuOptionsBereich_Click()
{
    // The menu item's state, set by CheckWorkingModeItems, doubles as the condition: without a
    // selected textured area the dialog does not open.
    if (IsMenuItemEnabled(ID_OPTIONS_BEREICH))
        RunBereichsoptionen(m_hWnd);
}

void FSpiegel::OnHelpContents() { ShowHelp(kHelpContents); }
void FSpiegel::OnHelpAbout() { RunAbout(m_hWnd); }

// ---- tool bar ----

void FSpiegel::OnToolButton(UINT id)
{
    switch (id) {
    case ID_TB_OPEN:
        MenuFileOpen_Click();
        break;
    case ID_TB_SAVE:
        MenuFileSave_Click();
        break;
    case ID_TB_DXF:
        MenuFileImport_Click();
        break;
    case ID_TB_SELEKTION:
        MenuModeSelect_Click();
        break;
    case ID_TB_HILFSLINIE:
        MenuModeHilfslinie_Click();
        break;
    case ID_TB_HLPARALLEL:
        MenuModeHLParallel_Click();
        break;
    case ID_TB_HLSENKRECHT:
        MenuModeHLSenkrecht_Click();
        break;
    case ID_TB_HLHORIZ:
        MenuModeHLHoriz_Click();
        break;
    case ID_TB_HLVERT:
        MenuModeHLVert_Click();
        break;
    case ID_TB_BEREICH:
        MenuModeBereich_Click();
        break;
    case ID_TB_POLYBEREICH:
        MenuModePolyBereich_Click();
        break;
    case ID_TB_OFFSET:
        MenuModeOffset_Click();
        break;
    case ID_TB_DREHUNG:
        MenuModeDrehung_Click();
        break;
    case ID_TB_SENDBACK:
        Zudedor().ChangeZOrderOfBereich(0);
        break;
    case ID_TB_BRINGFRONT:
        Zudedor().ChangeZOrderOfBereich(1);
        break;
    case ID_TB_LOESCHEN:
        Zudedor().fwDeleteSelectedObjects();
        break;
    case ID_TB_ZOOM:
        // OnZoomButton does not cancel by itself, so a line or area in progress has to be ended
        // first.
        CancelCurrentAction();
        OnZoomButton();
        break;
    case ID_TB_SHOWALL:
        Zudedor().fwShowAll();
        break;
    case ID_TB_RASTER:
        MenuViewRaster_Click();
        break;
    case ID_TB_SHOWHL:
        MenuViewHilfslinien_Click();
        break;
    case ID_TB_FARBDARSTELLUNG:
        MenuViewShape_Click();
        break;
    case ID_TB_FLIESENLISTE:
        MenuViewFliesenliste_Click();
        break;
    default:
        break;
    }
}

// MFC calls this when idle, for the buttons in the range. m_buttons therefore decides how they
// look: a state set directly on the control would be replaced at the next update.
void FSpiegel::OnUpdateToolButton(CCmdUI* state)
{
    // The states CheckWorkingModeItems and the toggles chose, not those of the handlers.
    const auto found = m_buttons.find(state->m_nID);
    if (found == m_buttons.end())
        return;
    state->Enable(found->second.enabled);
    state->SetCheck(found->second.pressed ? 1 : 0);
}

void FSpiegel::OnUpdateCoordinates(CCmdUI* state)
{
    // MFC blanks a disabled pane. The text is set from the stored copy, which ShowCoordinates
    // keeps current.
    state->Enable(TRUE);
    state->SetText(m_coordinates.c_str());
}

// Answers 0 for an unknown key, which the pressed, enabled and tool tip methods take as no button.
UINT FSpiegel::ButtonCommand(const std::string& key) const
{
    const ToolButton* button = FindButton(key);
    return button ? button->command : 0;
}

bool FSpiegel::IsButtonPressed(const std::string& key) const
{
    const UINT command = ButtonCommand(key);
    return command && tbToolBar.GetToolBarCtrl().IsButtonChecked(static_cast<int>(command));
}

bool FSpiegel::IsButtonEnabled(const std::string& key) const
{
    const UINT command = ButtonCommand(key);
    return command && tbToolBar.GetToolBarCtrl().IsButtonEnabled(static_cast<int>(command));
}

// The string resource holds the status prompt and the tip, parted by a line break: "Open a
// plan\nOpen" gives "Open". A missing string, or one without the break, gives an empty tip.
std::string FSpiegel::ToolTip(const std::string& key) const
{
    const UINT command = ButtonCommand(key);
    char text[256] = {};
    if (!command || LoadStringA(AfxGetResourceHandle(), command, text, sizeof text) <= 0)
        return {};
    const char* tip = std::strchr(text, '\n');
    return tip ? tip + 1 : "";
}

CRect FSpiegel::ButtonRect(const std::string& key) const
{
    // Right and bottom lie left of and above the origin, so a hit test on this rectangle fails for
    // every point when the bar lacks the button.
    CRect rect(0, 0, -1, -1);
    const int index = tbToolBar.CommandToIndex(ButtonCommand(key));
    if (index < 0)
        return rect;
    tbToolBar.GetItemRect(index, &rect);
    // GetItemRect answers in the tool bar's coordinates; going through the screen turns them into
    // the frame's, which CheckToolbarRClick compares with.
    tbToolBar.ClientToScreen(&rect);
    ScreenToClient(&rect);
    return rect;
}

void FSpiegel::SetButtonPressed(const std::string& key, bool pressed)
{
    const UINT command = ButtonCommand(key);
    if (!command)
        return;
    // The map is written first, because OnUpdateToolButton restores the button from it. The
    // control is touched only when it differs, which spares a redraw.
    m_buttons[command].pressed = pressed;
    if (IsButtonPressed(key) != pressed)
        tbToolBar.GetToolBarCtrl().CheckButton(static_cast<int>(command), pressed);
}

void FSpiegel::SetButtonEnabled(const std::string& key, bool enabled)
{
    const UINT command = ButtonCommand(key);
    if (!command)
        return;
    m_buttons[command].enabled = enabled;
    if (IsButtonEnabled(key) != enabled)
        tbToolBar.GetToolBarCtrl().EnableButton(static_cast<int>(command), enabled);
}

bool FSpiegel::IsMenuItemEnabled(UINT id) const
{
    const UINT state = ::GetMenuState(::GetMenu(m_hWnd), id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

bool FSpiegel::IsMenuItemChecked(UINT id) const
{
    const UINT state = ::GetMenuState(::GetMenu(m_hWnd), id, MF_BYCOMMAND);
    // GetMenuState answers -1 for an unknown item. That value has all bits set, so without the
    // first test a missing item would count as checked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

void FSpiegel::SetMenuCheck(UINT id, bool checked) { ::CheckMenuItem(::GetMenu(m_hWnd), id, checked ? MF_CHECKED : MF_UNCHECKED); }

// The states set here last because the constructor turns m_bAutoMenuEnable off; otherwise MFC
// would enable items by whether they have a handler each time a menu opens.
void FSpiegel::SetMenuEnabled(UINT id, bool enabled) { ::EnableMenuItem(::GetMenu(m_hWnd), id, enabled ? MF_ENABLED : MF_GRAYED); }

// ---- messages ----

void FSpiegel::ShowMsg(const std::string& msg) { StatusBar.SetPaneText(0, msg.c_str()); }

void FSpiegel::ShowCoordinates(const std::string& text)
{
    // Kept as well as shown, because OnUpdateCoordinates writes the pane again from this copy and
    // would otherwise bring back the old text.
    m_coordinates = text;
    StatusBar.SetPaneText(1, text.c_str());
}

std::string FSpiegel::StatusText(int pane) const { return static_cast<const char*>(StatusBar.GetPaneText(pane)); }

void FSpiegel::FliesenEvent(int32_t evnt) { ShowMessage("Zudedor-Ereignis " + std::to_string(evnt)); }

// ---- activation and closing ----

void FSpiegel::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CFrameWnd::OnActivate(state, other, minimized);
    // Activation also comes before Load has finished and while the program is ending, when the
    // engine must not be called.
    if (!m_loaded || ProgramEnded())
        return;
    // Runs on gaining and on losing activation. While a menu action has its dialog open,
    // m_menuAction is set, so the cancel does not restart a mode behind it.
    CancelCurrentAction();
}

// Closes the editor without the work of Unload: no settings are written and the main form is not
// told.
void FSpiegel::Discard()
{
    if (m_loaded) {
        // Cleared before the window goes, so that OnDestroy skips Unload and the engine is told
        // once.
        m_loaded = false;
        // The engine lets go of the form and its keyboard before the window goes.
        try {
            Zudedor().FPWindowClosed();
        } catch (const TegulonError&) {
            // No engine, nothing of it to let go.
        }
    }
    Program().hEditorWnd = nullptr;
    DestroyWindow();
}

// Unlike Discard, this leaves m_loaded set, so Unload still writes the last settings and releases
// the engine; the kDiscard decision just keeps the main form from being told.
void FSpiegel::CloseWithoutApplying()
{
    m_decision = kDiscard;
    DestroyWindow();
}

void FSpiegel::Command1_Click()
{
    // Holding Ctrl while clicking makes QueryUnload apply the changes without asking.
    if (GetKeyState(VK_CONTROL) < 0)
        m_closeWithoutAsking = true;
    MenuDateiBeenden_Click();
}

void FSpiegel::OnCommand1() { Command1_Click(); }

void FSpiegel::MenuDateiBeenden_Click() { SendMessage(WM_CLOSE); }

void FSpiegel::OnClose()
{
    // Without a loaded plan, or with the program ending, there is nothing to ask and the window
    // simply goes.
    if (!m_loaded || ProgramEnded()) {
        DestroyWindow();
        return;
    }
    // An error while deciding leaves the editor open (the form's procedure reports it).
    if (QueryUnload())
        DestroyWindow();
}

// Decides whether the window may close and leaves the outcome in m_decision, which Unload reads
// later. For a changed plan, Ctrl or an unchanged saved file leads straight to applying; otherwise
// the person is asked.
bool FSpiegel::QueryUnload()
{
    ProgramState& program = Program();
    // An unchanged plan keeps this value: the editor closes and the main form hears nothing.
    m_decision = kDiscard;
    bool close = true;
    if (Zudedor().IsDirty() || program.bChangePending) {
        // A plan saved to a file and not changed since is no unsaved change: the building takes
        // it, as with the prompt's default answer, without a question that says it is not saved.
        const bool saved = !program.bChangePending && !m_savedPlan.empty() && CurrentPlanBytes() == m_savedPlan;
        m_decision = m_closeWithoutAsking || saved ? kApply : RunAskSave(m_hWnd);
        switch (m_decision) {
        case kApply:
            // A plan the engine will not take stays in the editor with its changes: closing now
            // would lose them.
            if (!RunPlanExport([&] { return Zudedor().UpdateFP(program.bChangePending ? 1 : 0); },
                               "Les modifications n'ont pas pu être reportées dans le bâtiment",
                               "\nL'éditeur reste ouvert avec vos modifications.")) {
                // Takes back the kApply decision together with the close, so a later path through
                // Unload does not report a plan as applied that the engine refused.
                m_decision = kKeepWorking;
                close = false;
            }
            break;
        case kKeepWorking:
            close = false;
            break;
        case kSaveToFile:
            MenuFileSave_Click();
            // Saving a plan file leaves the plan changed for the building: the editor stays open,
            // and the next close applies the saved plan unless it changed again.
            if (Zudedor().IsDirty())
                close = false;
            break;
        default:
            break;
        }
    }
    // The Ctrl choice holds for one attempt; if the editor stays open, the next close asks again.
    m_closeWithoutAsking = false;
    return close;
}

// Writes the plan to a temporary file and reads it back, so it can be compared byte for byte with
// the saved file. Failure gives an empty text, which cannot match because QueryUnload asks first
// for a saved plan that is not empty.
std::string FSpiegel::CurrentPlanBytes() const
{
    try {
        win::TemporaryFolder folder;
        const std::string path = folder.Windows("plan.hfp");
        return Zudedor().fwSaveFliesenplan(path.c_str()) ? ReadWindowsFile(path) : std::string();
    } catch (const std::runtime_error&) {
        // No temporary folder, or no engine: the plan cannot be compared.
        return {};
    }
}

// The way out that OnClose, CloseWithoutApplying and a destroyed owner share. m_loaded decides
// whether the engine still has to be released; it is false after Discard or a failed Load.
void FSpiegel::OnDestroy()
{
    if (m_loaded && !ProgramEnded()) {
        // The window goes whatever the engine or the host answer.
        try {
            Unload();
        } catch (const TegulonError& error) {
            ReportError(error);
        }
    }
    m_loaded = false;
    if (g_editor == this)
        g_editor = nullptr;
    // Left to the end, so the engine is released while the frame still has its window.
    CFrameWnd::OnDestroy();
}

void FSpiegel::Unload()
{
    ProgramState& program = Program();
    program.bChangePending = false;
    program.hEditorWnd = nullptr;
    // The settings are written while the engine still has the editor; FPWindowClosed ends that.
    Zudedor().WriteLastSettings();
    Zudedor().FPWindowClosed();
    // The main form is told last, after the engine has let go, and only when the plan was applied.
    if (m_decision == kApply)
        if (Main* main = MainForm())
            main->OnFliesenplanerClosed();
}

}  // namespace tegulon
