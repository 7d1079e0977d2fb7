// The window manager's state: classes, windows, the queue, focus, capture, timers and hooks.
// Private to the layer; every public window call goes through it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/PixelRegion.h"
#include "win/FileDrag.h"
#include "win/Surface.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"

namespace win::detail {

// Private state of the layer's own window classes (dialogs and the standard controls), kept with
// the window and freed with it.
struct ClassState {
    virtual ~ClassState() = default;
};

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    bool system = false;  // one of the layer's own classes ("#32770", "Button", "Static")
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtraBytes = 0;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    uintptr_t menuId = 0;  // a numeric menu resource id, when menuName is empty
    std::vector<BYTE> extra;
};

struct Window;
// Siblings in z-order, topmost first. A window keeps its own place in the list, so that it is
// unlinked, moved and stepped from in constant time however many siblings it has.
using ZOrder = std::list<Window*>;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // control id of a child window
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    HMENU menu = nullptr;  // menu bar of a non-child window
    int menuBarOpenItem = -1;  // the item of the menu bar whose menu is open, -1 for none
    std::map<std::string, HANDLE> properties;

    Window* parent = nullptr;  // null for top-level windows
    HWND owner = nullptr;  // top-level windows only: always a top-level window itself
    std::vector<HWND> owned;  // the windows this one owns, in the order they were given to it
    HWND lastActivePopup = nullptr;  // of a root owner: the window of its family last activated
    ZOrder children;
    ZOrder::iterator zSlot;  // this window's place among its siblings, while `linked`
    bool linked = false;
    bool desktop = false;  // the screen's own window

    RECT rect{};  // window rectangle: parent client coordinates, screen coordinates for top-level windows
    RECT client{};  // client rectangle in window coordinates (from WM_NCCALCSIZE)
    RECT normalRect{};  // restored placement
    bool minimized = false;
    bool maximized = false;

    // Painting: the invalid part of the client area (client coordinates).
    bool hasUpdate = false;
    gdi::PixelRegion update;
    bool erasePending = false;
    bool framePending = false;
    bool inPaint = false;

    bool created = false;  // WM_NCCREATE answered
    bool destroying = false;
    bool destroyed = false;

    HRGN region = nullptr;  // the window's shape (window coordinates), owned by it
    std::shared_ptr<Surface> surface;  // top-level windows only
    HDC ownDC = nullptr;  // of a CS_OWNDC class, made on first use
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool acceptsFiles = false;
    std::shared_ptr<DropHandler> dropHandler;  // files dragged over the window go to it
    // The font of the layer's own controls and dialogs (WM_SETFONT), and their other state.
    HFONT font = nullptr;
    std::shared_ptr<ClassState> classState;
    std::shared_ptr<ClassState> scrollBars;  // the bars of WS_HSCROLL/WS_VSCROLL, once set
};

struct Hook {
    HHOOK handle = nullptr;
    int type = 0;
    HOOKPROC procedure = nullptr;
    bool removed = false;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;  // milliseconds
    uint64_t due = 0;  // milliseconds of the monotonic clock
    TIMERPROC callback = nullptr;
};

// Input as it arrives from the person (or the test driver), turned into messages when a loop takes it.
struct InputEvent {
    enum Kind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Character } kind = MouseMove;
    int button = 0;  // 0 left, 1 right, 2 middle
    POINT screen{};
    int wheelDelta = 0;
    int virtualKey = 0;
    UINT character = 0;
    int repeat = 1;
    // When the person did it (GetTickCount's clock): given by a display that stamps its events, so
    // that clicks queued while the program was busy keep their own timing; else when it arrived.
    DWORD time = 0;
    bool timed = false;
    // Of a modifier key: the side's own key (VK_LSHIFT, VK_RCONTROL...), kept in the key state
    // beside the generic one that the message names.
    int sideKey = 0;
};

// A real display under the window system; null while headless (the default). It shows the
// visible top-level windows and feeds what a person does there into PushInput, the path the test
// driver uses, so the window system itself holds no code of any display.
class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    // Brings the display in line with the windows: top-level windows shown, hidden, moved,
    // restacked or gone, their new pixels, the pointer's shape and the capture's grab.
    virtual void Present() = 0;
    // Waits up to `milliseconds` (negative: without limit, 0: only looks) for the display's
    // events or a Wake, and turns the events that came into input.
    virtual void Wait(int64_t milliseconds) = 0;
    // Ends a Wait; callable from any thread.
    virtual void Wake() = 0;
    // The program put text on the clipboard: other programs read it from now on.
    virtual void ClipboardTextSet() = 0;
    // Text another program holds on the clipboard; false when there is none (or it did not come
    // in time).
    virtual bool ReadClipboardText(std::string& utf8) = 0;
};

struct ModalLoop {
    HWND window = nullptr;
    bool ended = false;
    INT_PTR result = 0;
};

struct State {
    // Windows by handle value; a handle is never reused, so a stale one is simply absent.
    std::mutex windowsMutex;
    std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
    ZOrder topLevels;
    uintptr_t nextHandle = 0x10010;  // shared by every user object (windows, menus, hooks, cursors)

    std::map<std::string, std::shared_ptr<WindowClass>> classes;  // folded name
    std::map<std::string, ATOM> atoms;  // folded name -> atom (classes, messages, clipboard formats)
    std::map<ATOM, std::string> atomNames;
    ATOM nextAtom = 0xC000;

    // Posted messages may come from any thread.
    std::mutex queueMutex;
    std::condition_variable queueSignal;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool quitPosted = false;
    int quitCode = 0;

    std::set<uintptr_t> needPaint;  // windows with an update area or a frame to draw

    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 0x7FF0;

    std::map<int, std::vector<std::shared_ptr<Hook>>> hooks;  // per type, most recent first

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    bool applicationActive = false;
    HWND lockedWindow = nullptr;

    // Input state.
    BYTE keyState[256] = {};  // as of the message being handled
    BYTE asyncKeyState[256] = {};  // as injected
    POINT cursor{};  // screen position of the pointer
    HCURSOR cursorShape = nullptr;
    int cursorDisplayCount = 0;
    HWND trackLeave = nullptr;  // window told of WM_MOUSELEAVE
    HWND trackHover = nullptr;
    uint64_t hoverDue = 0;
    HWND lastMouseWindow = nullptr;
    // Double clicks: the last button press.
    HWND lastClickWindow = nullptr;
    int lastClickButton = -1;
    DWORD lastClickTime = 0;
    POINT lastClickPoint{};
    bool lastWasDoubleClick = false;
    uint64_t releasesTaken[3] = {};  // per button (left, right, middle), as loops take them

    MSG currentMessage{};  // the message last taken from the queue
    int sendDepth = 0;

    std::vector<std::shared_ptr<ModalLoop>> modalLoops;  // innermost last

    // Files dragged in from outside: the window taking the drag, and the effect it last answered.
    HWND dragTarget = nullptr;
    DWORD dragEffect = 0;

    IdleHandler idleHandler = nullptr;
    void* idleContext = nullptr;

    DisplayLink* display = nullptr;
};

State& Manager();

std::shared_ptr<Window> Find(HWND handle);  // null for an invalid or destroyed handle
// Like Find, and sets ERROR_INVALID_WINDOW_HANDLE when there is none.
std::shared_ptr<Window> FindOrFail(HWND handle);
uintptr_t NewHandleValue();
ATOM AddAtom(const std::string& name);
std::string AtomName(ATOM atom);

// The class of a name or atom: the program's classes first, then the layer's own.
std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom);
void RegisterSystemClasses();

// Sends a message: WH_CALLWNDPROC, the window procedure, WH_CALLWNDPROCRET. 0 for a dead window.
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* called);

// Geometry.
POINT ClientOriginOnScreen(const Window& window);
// Whether a point (in the coordinates of the window's rectangle: its parent's client area, or the
// screen) falls on the window: inside its rectangle and its shape.
bool HitsWindow(const Window& window, POINT point);
RECT WindowRectOnScreen(const Window& window);
bool IsVisibleInTree(const Window& window);
bool IsEnabledInTree(const Window& window);
Window* TopLevelOf(Window& window);
ZOrder& SiblingsOf(Window& window);
void RemoveFromTree(Window& window);  // from its siblings' z-order
// Whether `upper` comes before `lower` in the z-order of their siblings (both linked, one list).
bool IsAbove(const Window& upper, const Window& lower);
// Puts an unlinked window into its siblings' list just above `before` (end(): at the bottom).
void LinkBefore(Window& window, ZOrder::iterator before);
// Moves a window in its siblings' z-order (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or
// after a sibling). Top-level windows keep the topmost ones above the others and every owned window
// above its owner: the windows a top-level window owns move with it unless `withOwned` is false.
void PlaceInZOrder(Window& window, HWND insertAfter, bool withOwned = true);
// Gives a top-level window another owner (null for none), keeping both sides of the link.
void SetOwner(Window& window, HWND owner);
// Whether `window` is owned by `owner`, directly or through owners of owners.
bool IsOwnedBy(const Window& window, HWND owner);
// What GetParent answers: the parent of a child window, the owner of a pop-up, else null.
HWND ParentOrOwner(const Window& window);
// Recomputes the client rectangle through WM_NCCALCSIZE: with the bare window rectangle at creation,
// with NCCALCSIZE_PARAMS (new and old window rectangles, old client rectangle) when `pos` moves it.
void UpdateClientRect(Window& window, WINDOWPOS* pos = nullptr, const RECT* oldRect = nullptr,
                      const RECT* oldClient = nullptr);
// The sizes the window accepts: the system's defaults (the whole work area, or the parent's client
// area, when maximized), then WM_GETMINMAXINFO's answer.
MINMAXINFO QueryMinMaxInfo(Window& window);
// The frame of a style, as AdjustWindowRectEx adds it.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);

// The menu bar (MenuBar.cpp): its band below the caption and its items, in window coordinates;
// the item at a point or with an access key (-1 for none); its painting into the window's frame;
// opening an item's menu, whose command is posted to the window.
bool MenuBarBand(const Window& w, RECT& band);
std::vector<RECT> MenuBarItems(const Window& w);
int MenuBarItemAt(const Window& w, POINT windowPoint);
int MenuBarItemOfKey(const Window& w, UINT character);
void PaintMenuBar(Window& w, HDC windowDC);
void TrackMenuBar(Window& w, int item);
// The screen rectangle of an item of a window's menu bar (GetMenuItemRect).
bool MenuBarItemRect(HWND window, HMENU menu, UINT position, RECT& rect);
// The part of a top-level window that a window manager's frame holds: the client area with the
// menu bar above it (window coordinates).
RECT FramedPart(const Window& w);

// Painting.
void InvalidateClient(Window& window, const RECT* rect, bool erase, bool children);
// The client area and every descendant's, also those a WS_CLIPCHILDREN window keeps out: for a
// window that shows pixels it never drew (shown, or moved within its parent).
void InvalidateClientTree(Window& window);
void InvalidateClientRegion(Window& window, const gdi::PixelRegion& area, bool erase, bool children);
// What a child window covered in its parent (`area`, parent client coordinates) shows again: the
// parent's part and the siblings' parts under it.
void InvalidateUncovered(Window& parent, const RECT& area, const Window* uncovering);
void InvalidateFrame(Window& window);
void ValidateClient(Window& window, const RECT* rect);
void ValidateClientRegion(Window& window, const gdi::PixelRegion& area);
void RefreshPaintFlag(Window& window);
// The visible parts of the window (client area or whole window) in its top-level surface.
std::vector<RECT> VisibleParts(Window& window, bool clientArea, POINT& originOnSurface);
Window* NextWindowToPaint();
void EnsureSurface(Window& window);
void PaintFrame(Window& window);
// The bold face the frame draws captions in, kept like a stock object.
HFONT CaptionFont();
// A device context of the window's client area or whole window, limited to `limit` (coordinates
// of that area) when one is given. For the client area of a CS_OWNDC window, the window's own
// context unless `cache` asks for one of its own.
HDC GetWindowContext(Window& window, bool clientArea, const gdi::PixelRegion* limit, bool cache);
// Ends a context of GetWindowContext; the window's own one stays, its limit lifted. False for a
// context that is not a window's.
bool ReleaseWindowContext(HDC dc);
// The window's own context goes with it.
void DeleteOwnContext(Window& window);
void PaintNow(Window& window, bool children);

// Focus and activation.
void ActivateWindow(Window* window, bool byMouse);
void ForgetWindowInInput(Window& window);
// Dispatching a press of a mouse button: the releases of the button taken so far, and after the
// window handled the press, the end of a capture it took for a press that already ended.
uint64_t ReleasesTaken(UINT pressMessage);
void EndCaptureOfEndedPress(UINT pressMessage, uint64_t releasesBefore);
void DeactivateApplication();

// Timers of a window, when it goes.
void KillWindowTimers(HWND window);
bool TakeDueTimer(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove);

// Input queue to messages.
bool TakeInput(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove);
void PushInput(const InputEvent& event);
// The character TranslateMessage makes of a key on a US keyboard with those modifiers; 0 for none.
char CharacterOfKey(int vk, bool shift, bool caps, bool control);
// Sets the display under the window system (null: headless again).
void SetDisplayLink(DisplayLink* display);

// Modal loops. The pre-translation answers true for a message it handled itself; `onIdle`, when
// given, runs each time the queue is found empty, before the loop waits.
void EndModalLoopsOf(HWND window);
INT_PTR RunModalLoop(HWND window, int filterCode, const std::function<bool(MSG&)>& preTranslate,
                     const std::function<void()>& onIdle = nullptr);

// Rectangle helpers.
bool IsEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
RECT Offset(RECT r, int dx, int dy);
bool Contains(const RECT& r, POINT p);
// a less b, as a list of rectangles.
std::vector<RECT> Subtract(const std::vector<RECT>& a, const RECT& b);

// The layer's own window classes.
LRESULT MessageBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollTrackerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MenuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The tips shown over a top-level window that is about to wait disabled under a modal one go, its
// own ones and those of no window.
void PopTooltipsOver(HWND topLevel);

// The non-client scroll bars of WS_HSCROLL/WS_VSCROLL windows: drawn with the frame, and tracked
// when pressed (HTHSCROLL, HTVSCROLL at a screen point).
void PaintWindowScrollBars(Window& window, HDC windowDC);
void TrackWindowScrollBar(Window& window, int hitTest, POINT screen);

// Bytes from `address` to the end of the resource, or of the global memory block, that holds it.
bool ResourceExtentOf(const void* address, size_t& bytes);
bool GlobalExtentOf(const void* address, size_t& bytes);
void StoreText(Window& window, const char* text);
int CopyWindowText(Window& window, LPSTR buffer, int maxCount);
// As much of the text as a buffer of maxCount characters holds with its terminating zero; answers
// the characters copied (0 for no buffer).
int CopyTextTo(const std::string& text, LPSTR buffer, int maxCount);
// Reads or writes `size` bytes of a window's or class's extra bytes at `offset`; false (with
// ERROR_INVALID_INDEX) when out of range.
bool AccessExtra(std::vector<BYTE>& bytes, int offset, size_t size, void* read, const void* write);

// Another program took the clipboard: what the program had put there is gone.
void ClipboardTakenByDisplay();
// The text the program holds on the clipboard (CF_TEXT or CF_UNICODETEXT), read for another
// program without opening it; false when it holds none.
bool ClipboardText(std::string& utf8);

// Every window, menu, timer, hook and queued message goes; classes registered by the program stay.
void ResetWindowManager();

}  // namespace win::detail
