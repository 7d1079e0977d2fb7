#include "win/X11Presenter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "DesktopRole.h"
#include "HeldKeys.h"
#include "KeymapWatcher.h"
#include "WindowManager.h"
#include "XKeyMap.h"
#include "wgl/WinGL.h"
#include "win/FileDrag.h"
#include "win/FileUriList.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPath.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinText.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>

namespace win {

struct PresenterState;

namespace {

constexpr int kXdndVersion = 5;
constexpr int kClipboardTimeoutMilliseconds = 1000;
constexpr int kLargestWindowSide = 16384;  // X's limit is 32767; no screen is near either
constexpr int kLargestIconSide = 256;  // icons larger than any desktop shows are left out
// A loop that only looks at its queue (long work pumping between its steps) may look a hundred
// times a millisecond: the connection is read at most this often then, events already read are
// taken at every look. Far below what a person can notice.
constexpr std::chrono::microseconds kLookInterval{1000};

using XWindow = ::Window;

// The held keys know the pointer's buttons by the masks of an event's state.
static_assert(x11::HeldKeys<detail::InputEvent>::kButtonMasks ==
              (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask));

// X's STRING text is Latin-1: each byte is the character of that code.
std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string utf8;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Which presenter a connection belongs to, for Xlib's process-wide error handlers.
std::map<Display*, PresenterState*>& Presenters()
{
    static std::map<Display*, PresenterState*> presenters;
    return presenters;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window that went meanwhile, a refused focus

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, netWmPid, netWorkArea, clipboard, targets, text,
        clipboardData, xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished,
        xdndSelection, xdndTypeList, xdndActionCopy, uriList, xdndData, netWmWindowType, incr, netWmIcon,
        wmTakeFocus, netActiveWindow, motifWmHints, netWmMoveResize, wmState, netWmState, netWmStateHidden,
        netWmStateMaximizedVert, netWmStateMaximizedHorz;
};

// One top-level window on the display.
struct Shown {
    HWND window = nullptr;
    XWindow x = 0;
    x11::DesktopRole role = x11::DesktopRole::Framed;
    RECT area{};  // the part shown, on the screen
    POINT origin{};  // where that part starts on the window's surface
    bool mapped = false;
    std::string title;
    HICON bigIcon = nullptr;  // the icons last given to the window manager
    HICON smallIcon = nullptr;
    HWND owner = nullptr;
    unsigned long functions = 0, decorations = 0;  // the _MOTIF_WM_HINTS last given
    bool sizeHinted = false;
    RECT sizeLimits{};  // the WM_NORMAL_HINTS last given: least width and height, then largest
    // Shown again by the program since the window manager last minimized it: asked once, as a
    // manager may keep it minimized however often it is asked (with its minimized owner).
    bool broughtBack = false;
    RECT placedByManager{};  // where the window manager last put the part shown
    bool seen = false;
    // The program gave it the keyboard before the display showed it: it takes the keyboard once
    // it can.
    bool keyboardWanted = false;
    bool managed() const { return role != x11::DesktopRole::PopUp; }
    // The pixels last sent: an image in shared memory when the server offers it.
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    std::vector<uint32_t> ownPixels;
    int width() const { return area.right - area.left; }
    int height() const { return area.bottom - area.top; }
    uint32_t* pixels() const { return reinterpret_cast<uint32_t*>(image->data); }
};

struct Drag {
    XWindow source = 0;
    int version = 0;
    bool offersFiles = false;
    bool accepted = false;
    XWindow over = 0;
    POINT screen{};
    bool dropping = false;
};

}  // namespace

struct PresenterState : detail::DisplayLink {
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;
    XWindow root = 0;
    XWindow helper = 0;  // unmapped: owns the clipboard
    Colormap colormap = 0;  // of the visual, shared by every window
    int wakeFd = -1;
    bool useShm = false;
    bool lost = false;
    std::string error;
    Atoms atoms{};
    XIM inputMethod = nullptr;
    std::map<XWindow, XIC> inputContexts;
    x11::KeymapWatcher keymapWatcher;
    std::map<unsigned, int> pressedKeys;  // keycode: the virtual key its press gave
    x11::HeldKeys<detail::InputEvent> heldKeys{detail::PushInput};  // typed after a click that has not come yet
    std::vector<std::unique_ptr<Shown>> shown;
    std::vector<XWindow> stacking;  // top first, as last restacked
    HCURSOR cursorShape = nullptr;
    std::map<HCURSOR, Cursor> cursors;
    bool grabbed = false;
    HWND focusedByDisplay = nullptr;  // the active window as the display last knew it
    bool checkFocus = false;
    bool ownsClipboard = false;
    Time lastEventTime = CurrentTime;
    // The display's clock against GetTickCount's: the least difference seen, the one of an event
    // handled as soon as it was made.
    DWORD tickOffset = 0;
    bool tickOffsetKnown = false;
    Drag drag;
    std::function<void()> frameObserver;
    bool pixelsSent = false;  // since the last frame
    std::chrono::steady_clock::time_point lastRead;  // of the connection, by Wait
    // The thread that waits on the display: it cannot be inside a Wait while it wakes one, but it
    // may post between looking at its queue and waiting, so its next Wait must not block.
    std::atomic<std::thread::id> waiter;
    bool wokenByWaiter = false;  // touched by the waiting thread only

    ~PresenterState() override { Close(); }

    // ---- the connection ----

    bool Open(const char* name)
    {
        error.clear();
        lost = false;
        const char* shownName = name ? name : getenv("DISPLAY");
        if (!shownName || !*shownName) {
            error = "no display: DISPLAY is not set";
            return false;
        }
        display = XOpenDisplay(name);
        if (!display) {
            error = std::string("cannot open the display \"") + shownName + "\"";
            return false;
        }
        screen = DefaultScreen(display);
        root = RootWindow(display, screen);
        // The screen's own visual where it is one: reading the screen back (screenshots, other
        // programs' captures) is only defined for windows of the root's visual.
        XVisualInfo wanted{};
        wanted.visualid = XVisualIDFromVisual(DefaultVisual(display, screen));
        wanted.screen = screen;
        wanted.depth = 24;
        wanted.c_class = TrueColor;
        int count = 0;
        XVisualInfo* found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask | VisualDepthMask | VisualClassMask,
                                            &wanted, &count);
        if (!found || count == 0 || found[0].red_mask != 0xFF0000 || found[0].green_mask != 0xFF00 ||
            found[0].blue_mask != 0xFF) {
            if (found)
                XFree(found);
            found = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
        }
        for (int i = 0; i < count && !visual; ++i)
            if (found[i].red_mask == 0xFF0000 && found[i].green_mask == 0xFF00 && found[i].blue_mask == 0xFF)
                visual = found[i].visual;
        if (found)
            XFree(found);
        if (!visual || ImageByteOrder(display) != LSBFirst) {
            error = std::string("the display \"") + shownName + "\" offers no 24-bit true-colour visual";
            XCloseDisplay(display);
            display = nullptr;
            return false;
        }
        Presenters()[display] = this;
        XSetErrorHandler(IgnoreXError);
        XSetIOErrorHandler([](Display*) { return 0; });
        XSetIOErrorExitHandler(
            display, [](Display* d, void*) {
                auto it = Presenters().find(d);
                if (it != Presenters().end())
                    it->second->lost = true;
            },
            nullptr);
        InternAtoms();
        int major = 0, minor = 0;
        Bool pixmaps = False;
        useShm = XShmQueryExtension(display) && XShmQueryVersion(display, &major, &minor, &pixmaps) &&
                 !getenv("SUITE_X11_NO_SHM");
        XkbSetDetectableAutoRepeat(display, True, nullptr);  // a held key repeats presses, not release-press pairs
        XSetLocaleModifiers("@im=none");
        inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        helper = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask,
                               &attributes);
        XSync(display, False);  // the watcher names this connection by the helper
        keymapWatcher.Start(DisplayString(display), helper);
        colormap = XCreateColormap(display, root, visual, AllocNone);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        SetScreenSize(DisplayWidth(display, screen), DisplayHeight(display, screen));
        ReadWorkArea();
        wgl::UseDisplay(display);
        detail::SetDisplayLink(this);
        return true;
    }

    void Close()
    {
        if (detail::Manager().display == this)
            detail::SetDisplayLink(nullptr);
        if (!display)
            return;
        wgl::UseDisplay(nullptr);
        keymapWatcher.Stop();
        pressedKeys.clear();
        heldKeys.Clear();
        if (!lost) {
            while (!shown.empty())
                Destroy(*shown.back()), shown.pop_back();
            for (auto& [window, context] : inputContexts)
                XDestroyIC(context);
            for (auto& [shape, cursor] : cursors)
                XFreeCursor(display, cursor);
            if (inputMethod)
                XCloseIM(inputMethod);
            XDestroyWindow(display, helper);
            XFreeColormap(display, colormap);
            Presenters().erase(display);
            XCloseDisplay(display);
        } else {
            // A connection that broke is not spoken to again; only its memory goes.
            for (auto& s : shown)
                ReleasePixels(*s, false);
            Presenters().erase(display);
        }
        inputContexts.clear();
        cursors.clear();
        shown.clear();
        stacking.clear();
        inputMethod = nullptr;
        display = nullptr;
        if (wakeFd >= 0)
            close(wakeFd);
        wakeFd = -1;
        grabbed = false;
        ownsClipboard = false;
        focusedByDisplay = nullptr;
        cursorShape = nullptr;
        tickOffsetKnown = false;
        drag = Drag{};
    }

    void InternAtoms()
    {
        const char* names[] = {"WM_PROTOCOLS",   "WM_DELETE_WINDOW", "_NET_WM_NAME",    "UTF8_STRING",
                               "_NET_WM_PID",    "_NET_WORKAREA",    "CLIPBOARD",       "TARGETS",
                               "TEXT",           "SUITE_CLIPBOARD",  "XdndAware",       "XdndEnter",
                               "XdndPosition",   "XdndStatus",       "XdndLeave",       "XdndDrop",
                               "XdndFinished",   "XdndSelection",    "XdndTypeList",    "XdndActionCopy",
                               "text/uri-list",  "SUITE_XDND_DATA",  "_NET_WM_WINDOW_TYPE",
                               "INCR",           "_NET_WM_ICON",     "WM_TAKE_FOCUS",   "_NET_ACTIVE_WINDOW",
                               "_MOTIF_WM_HINTS", "_NET_WM_MOVERESIZE", "WM_STATE",        "_NET_WM_STATE",
                               "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ"};
        constexpr int count = sizeof names / sizeof names[0];
        static_assert(sizeof(Atoms) == count * sizeof(Atom));
        Atom values[count];
        XInternAtoms(display, const_cast<char**>(names), count, False, values);
        std::memcpy(&atoms, values, sizeof values);
    }

    void ReadWorkArea()
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, atoms.netWorkArea, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && format == 32 && items >= 4) {
            const long* v = reinterpret_cast<const long*>(data);
            if (v[2] > 0 && v[3] > 0)
                SetWorkArea(RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                                 static_cast<LONG>(v[1] + v[3])});
        }
        if (data)
            XFree(data);
    }

    bool Usable() const { return display && !lost; }

    // The display broke: the loop hears it and ends.
    void Lose()
    {
        if (!lost)
            return;
        PostQuitMessage(1);
        Close();
    }

    // ---- windows ----

    Shown* FindShown(HWND window)
    {
        for (auto& s : shown)
            if (s->window == window)
                return s.get();
        return nullptr;
    }

    Shown* FindShown(XWindow x)
    {
        for (auto& s : shown)
            if (s->x == x)
                return s.get();
        return nullptr;
    }

    static x11::DesktopRole RoleOf(const detail::Window& w)
    {
        return x11::RoleOf(w.style, w.exStyle, w.windowClass ? w.windowClass->name : std::string());
    }

    // The part of a window the display shows, and where it starts on the window's surface.
    bool Placement(const detail::Window& w, x11::DesktopRole role, RECT& area, POINT& origin) const
    {
        if (role != x11::DesktopRole::PopUp) {
            // In a frame of the manager's the client area and the menu bar above it show; without
            // one the whole window.
            const RECT shown = role == x11::DesktopRole::Framed ? detail::FramedPart(w)
                                                                 : RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
            origin = POINT{shown.left, shown.top};
            area = RECT{w.rect.left + shown.left, w.rect.top + shown.top, w.rect.left + shown.right,
                        w.rect.top + shown.bottom};
            area.right = std::min<LONG>(area.right, area.left + kLargestWindowSide);
            area.bottom = std::min<LONG>(area.bottom, area.top + kLargestWindowSide);
        } else {
            // A pop-up stands where it is, clipped to the screen.
            const RECT screenRect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
            area = detail::Intersect(w.rect, screenRect);
            origin = POINT{area.left - w.rect.left, area.top - w.rect.top};
        }
        return area.right > area.left && area.bottom > area.top;
    }

    void AllocatePixels(Shown& s)
    {
        const int width = s.width(), height = s.height();
        if (useShm) {
            s.image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &s.shm, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height));
            if (s.image) {
                s.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(s.image->bytes_per_line) * height, IPC_CREAT | 0600);
                s.shm.shmaddr = s.shm.shmid >= 0 ? static_cast<char*>(shmat(s.shm.shmid, nullptr, 0)) : reinterpret_cast<char*>(-1);
                if (s.shm.shmaddr != reinterpret_cast<char*>(-1)) {
                    s.image->data = s.shm.shmaddr;
                    s.shm.readOnly = False;
                    XShmAttach(display, &s.shm);
                    XSync(display, False);
                    shmctl(s.shm.shmid, IPC_RMID, nullptr);  // goes once both sides detach
                    std::memset(s.image->data, 0, static_cast<size_t>(s.image->bytes_per_line) * height);
                    return;
                }
                if (s.shm.shmid >= 0)
                    shmctl(s.shm.shmid, IPC_RMID, nullptr);
                s.image->data = nullptr;
                XDestroyImage(s.image);
                s.image = nullptr;
            }
            useShm = false;  // the server cannot reach our memory (another machine): plain images from now on
        }
        s.ownPixels.assign(static_cast<size_t>(width) * height, 0);
        s.image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(s.ownPixels.data()),
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    }

    void ReleasePixels(Shown& s, bool talk)
    {
        if (!s.image)
            return;
        if (s.shm.shmaddr && s.image->data == s.shm.shmaddr) {
            if (talk)
                XShmDetach(display, &s.shm);
            shmdt(s.shm.shmaddr);
            s.shm = XShmSegmentInfo{};
        }
        s.image->data = nullptr;  // not Xlib's to free
        XDestroyImage(s.image);
        s.image = nullptr;
        s.ownPixels.clear();
    }

    void PutPixels(Shown& s, int x, int y, int width, int height)
    {
        pixelsSent = true;
        if (s.shm.shmaddr && s.image->data == s.shm.shmaddr)
            XShmPutImage(display, s.x, DefaultGC(display, screen), s.image, x, y, x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), False);
        else
            XPutImage(display, s.x, DefaultGC(display, screen), s.image, x, y, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    }

    void Create(Shown& s, detail::Window& w)
    {
        XSetWindowAttributes a{};
        a.override_redirect = s.managed() ? False : True;
        a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                       KeyReleaseMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask |
                       VisibilityChangeMask | PropertyChangeMask;
        a.background_pixmap = 0;  // None: what was there stays until our pixels come
        a.bit_gravity = NorthWestGravity;
        a.colormap = colormap;
        a.border_pixel = 0;
        s.x = XCreateWindow(display, root, s.area.left, s.area.top, static_cast<unsigned>(s.width()),
                            static_cast<unsigned>(s.height()), 0, 24, InputOutput, visual,
                            CWOverrideRedirect | CWEventMask | CWBackPixmap | CWBitGravity | CWColormap | CWBorderPixel,
                            &a);
        AllocatePixels(s);
        if (s.managed()) {
            // The manager gives it the keyboard, and tells it so: a window disabled under a modal
            // dialog hands the keyboard on to the dialog.
            Atom protocols[] = {atoms.wmDeleteWindow, atoms.wmTakeFocus};
            XSetWMProtocols(display, s.x, protocols, 2);
            XWMHints* wmHints = XAllocWMHints();
            wmHints->flags = InputHint | StateHint;
            wmHints->input = True;
            wmHints->initial_state = NormalState;
            XSetWMHints(display, s.x, wmHints);
            XFree(wmHints);
            const long pid = getpid();
            XChangeProperty(display, s.x, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
            const long version = kXdndVersion;
            XChangeProperty(display, s.x, atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&version), 1);
            SetSizeHints(s, w);
            XClassHint classHint{const_cast<char*>("suite"), const_cast<char*>("Suite")};
            XSetClassHint(display, s.x, &classHint);
            SetMotifHints(s, w.style);
        }
        const std::string className = w.windowClass ? w.windowClass->name : std::string();
        const Atom type = XInternAtom(display, x11::WindowTypeOf(s.role, w.owner != nullptr, className), False);
        XChangeProperty(display, s.x, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        if (inputMethod) {
            XIC context = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, s.x,
                                    XNFocusWindow, s.x, nullptr);
            if (context)
                inputContexts[s.x] = context;
        }
    }

    // The window manager places it where the program did, its frame around the part shown, and
    // keeps its size within the program's limits (the frame is the manager's, so the limits are
    // of the client area); a window without a sizing frame keeps the size it has. Given again when
    // they change: a manager refuses the program's own resize beyond the limits it was told, and
    // a fixed-size dialog the program grows would stay at its old size.
    void SetSizeHints(Shown& s, detail::Window& w)
    {
        RECT limits{};  // smallest width and height, largest width and height
        if (w.style & WS_THICKFRAME) {
            const MINMAXINFO track = detail::QueryMinMaxInfo(w);
            const bool framed = s.role == x11::DesktopRole::Framed;
            const RECT shown = framed ? detail::FramedPart(w) : RECT{};
            const int frameWidth = framed ? (w.rect.right - w.rect.left) - (shown.right - shown.left) : 0;
            const int frameHeight = framed ? (w.rect.bottom - w.rect.top) - (shown.bottom - shown.top) : 0;
            limits.left = std::max(1, static_cast<int>(track.ptMinTrackSize.x) - frameWidth);
            limits.top = std::max(1, static_cast<int>(track.ptMinTrackSize.y) - frameHeight);
            limits.right = std::clamp(static_cast<int>(track.ptMaxTrackSize.x) - frameWidth, static_cast<int>(limits.left),
                                      kLargestWindowSide);
            limits.bottom = std::clamp(static_cast<int>(track.ptMaxTrackSize.y) - frameHeight, static_cast<int>(limits.top),
                                       kLargestWindowSide);
        } else {
            limits = RECT{s.width(), s.height(), s.width(), s.height()};
        }
        if (s.sizeHinted && SameRect(limits, s.sizeLimits))
            return;
        s.sizeHinted = true;
        s.sizeLimits = limits;
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
        hints->win_gravity = StaticGravity;
        hints->x = s.area.left;
        hints->y = s.area.top;
        hints->min_width = limits.left;
        hints->min_height = limits.top;
        hints->max_width = limits.right;
        hints->max_height = limits.bottom;
        XSetWMNormalHints(display, s.x, hints);
        XFree(hints);
    }

    // A press on the caption that a window without the manager's frame draws itself: the manager
    // moves the window, as it would by its own title bar. False for any other press.
    bool MovedByOwnCaption(const Shown& s, const XButtonEvent& b)
    {
        if (s.role != x11::DesktopRole::Bare ||
            SendMessageA(s.window, WM_NCHITTEST, 0, MAKELPARAM(b.x_root, b.y_root)) != HTCAPTION)
            return false;
        // The press grabbed the pointer for us; the manager takes it for the move.
        XUngrabPointer(display, b.time);
        constexpr long kMove = 8, kFromApplication = 1;
        AskManager(s.x, atoms.netWmMoveResize, {b.x_root, b.y_root, kMove, Button1, kFromApplication});
        return true;
    }

    // A request about a window of ours to the window manager: a client message to the root.
    void AskManager(XWindow window, Atom request, std::initializer_list<long> data)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = window;
        e.xclient.message_type = request;
        e.xclient.format = 32;
        std::copy(data.begin(), data.end(), e.xclient.data.l);
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }

    // Decorations and functions from the window's styles, given again when they change.
    void SetMotifHints(Shown& s, DWORD style)
    {
        const x11::MotifHints hints = x11::MotifHintsOf(style, s.role);
        if (s.functions == hints.functions && s.decorations == hints.decorations && s.mapped)
            return;
        s.functions = hints.functions;
        s.decorations = hints.decorations;
        const long data[5] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                              static_cast<long>(hints.decorations), hints.inputMode, static_cast<long>(hints.status)};
        XChangeProperty(display, s.x, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data), 5);
    }

    // Gives a managed window the keyboard, and asks the window manager to show it active; a window
    // not on the screen yet takes it once it is.
    void GiveKeyboard(Shown& s)
    {
        if (!s.managed())
            return;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, s.x, &attributes) || attributes.map_state != IsViewable) {
            s.keyboardWanted = true;
            return;
        }
        s.keyboardWanted = false;
        XSetInputFocus(display, s.x, RevertToParent, CurrentTime);
        constexpr long kFromApplication = 1;
        AskManager(s.x, atoms.netActiveWindow, {kFromApplication, static_cast<long>(lastEventTime)});
    }

    // The window that takes the keyboard for a window of the program: itself, or when it is
    // disabled (under a modal dialog) the window of its family last active, as a click on it does
    // on Windows. Null when none can.
    HWND KeyboardTaker(HWND window)
    {
        auto w = detail::Find(window);
        if (!w)
            return nullptr;
        if (!(w->style & WS_DISABLED))
            return window;
        auto root = w;
        while (auto owner = detail::Find(root->owner))
            root = owner;
        const HWND popup = GetLastActivePopup(root->handle);
        auto p = detail::Find(popup);
        if (!p || popup == window || (p->style & WS_DISABLED) || !(p->style & WS_VISIBLE))
            return nullptr;
        return popup;
    }

    void Destroy(Shown& s)
    {
        ReleasePixels(s, true);
        if (auto it = inputContexts.find(s.x); it != inputContexts.end()) {
            XDestroyIC(it->second);
            inputContexts.erase(it);
        }
        XDestroyWindow(display, s.x);
        stacking.erase(std::remove(stacking.begin(), stacking.end(), s.x), stacking.end());
    }

    void SetTitle(Shown& s, const std::string& title)
    {
        s.title = title;
        XChangeProperty(display, s.x, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        // For managers that read only the old name, which holds Latin-1 (or compound text beyond
        // it), not UTF-8.
        char* list[] = {const_cast<char*>(title.c_str())};
        XTextProperty name{};
        if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= Success && name.value) {
            XSetWMName(display, s.x, &name);
            XFree(name.value);
        }
    }

    // _NET_WM_ICON: each icon as its width, its height and its pixels (ARGB, row by row), the
    // large one first; the property goes when the window has no icon.
    void SetIcons(Shown& s, HICON big, HICON small)
    {
        s.bigIcon = big;
        s.smallIcon = small;
        std::vector<unsigned long> data;
        AppendIcon(data, big);
        if (small != big)
            AppendIcon(data, small);
        if (data.empty())
            XDeleteProperty(display, s.x, atoms.netWmIcon);
        else
            XChangeProperty(display, s.x, atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    }

    // The icon drawn twice, its colours over black and its mask over white: a pixel the mask
    // leaves white is transparent.
    static void AppendIcon(std::vector<unsigned long>& data, HICON icon)
    {
        ICONINFO info{};
        if (!icon || !GetIconInfo(icon, &info))
            return;
        BITMAP bitmap{};
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        const int width = bitmap.bmWidth;
        const int height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (width <= 0 || height <= 0 || width > kLargestIconSide || height > kLargestIconSide)
            return;
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;  // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        HDC dc = CreateCompatibleDC(nullptr);
        auto draw = [&](UINT part, COLORREF background) {
            void* bits = nullptr;
            HBITMAP target = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
            std::vector<uint32_t> pixels;
            if (target && bits) {
                HGDIOBJ previous = SelectObject(dc, target);
                const RECT all{0, 0, width, height};
                HBRUSH brush = CreateSolidBrush(background);
                FillRect(dc, &all, brush);
                DeleteObject(brush);
                DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, part);
                const auto* first = static_cast<const uint32_t*>(bits);
                pixels.assign(first, first + static_cast<size_t>(width) * height);
                SelectObject(dc, previous);
            }
            if (target)
                DeleteObject(target);
            return pixels;
        };
        const std::vector<uint32_t> colour = draw(DI_IMAGE, RGB(0, 0, 0));
        const std::vector<uint32_t> mask = draw(DI_MASK, RGB(255, 255, 255));
        DeleteDC(dc);
        if (colour.empty() || mask.size() != colour.size())
            return;
        data.push_back(static_cast<unsigned long>(width));
        data.push_back(static_cast<unsigned long>(height));
        for (size_t i = 0; i < colour.size(); ++i)
            data.push_back((mask[i] & 0xFFFFFF) != 0 ? 0 : 0xFF000000UL | (colour[i] & 0xFFFFFF));
    }

    // Copies the surface's changed pixels into the image and sends them, a band of changed rows
    // at a time.
    void SendPixels(Shown& s, const Surface& surface)
    {
        const int width = s.width(), height = s.height();
        const int stride = s.image->bytes_per_line / 4;
        int bandTop = -1, bandLeft = width, bandRight = 0;
        auto flush = [&](int bandBottom) {
            if (bandTop >= 0 && bandRight > bandLeft)
                PutPixels(s, bandLeft, bandTop, bandRight - bandLeft, bandBottom - bandTop);
            bandTop = -1;
            bandLeft = width;
            bandRight = 0;
        };
        for (int y = 0; y < height; ++y) {
            const int sy = s.origin.y + y;
            const int columns = std::min(width, surface.Width() - s.origin.x);
            if (sy < 0 || sy >= surface.Height() || columns <= 0 || s.origin.x < 0) {
                flush(y);
                continue;
            }
            const uint32_t* from = surface.Row(sy) + s.origin.x;
            uint32_t* to = s.pixels() + static_cast<size_t>(y) * stride;
            if (std::memcmp(from, to, static_cast<size_t>(columns) * 4) == 0) {
                flush(y);
                continue;
            }
            int left = 0, right = columns;
            while (from[left] == to[left])
                ++left;
            while (from[right - 1] == to[right - 1])
                --right;
            std::memcpy(to + left, from + left, static_cast<size_t>(right - left) * 4);
            if (bandTop < 0)
                bandTop = y;
            bandLeft = std::min(bandLeft, left);
            bandRight = std::max(bandRight, right);
        }
        flush(height);
    }

    Cursor CursorFor(HCURSOR shape)
    {
        if (auto it = cursors.find(shape); it != cursors.end())
            return it->second;
        struct Standard {
            LPCSTR id;
            unsigned glyph;
        };
        const Standard standard[] = {
            {IDC_ARROW, XC_left_ptr},       {IDC_IBEAM, XC_xterm},          {IDC_WAIT, XC_watch},
            {IDC_CROSS, XC_crosshair},      {IDC_UPARROW, XC_sb_up_arrow},  {IDC_SIZE, XC_fleur},
            {IDC_SIZEALL, XC_fleur},        {IDC_SIZENWSE, XC_bottom_right_corner},
            {IDC_SIZENESW, XC_bottom_left_corner}, {IDC_SIZEWE, XC_sb_h_double_arrow},
            {IDC_SIZENS, XC_sb_v_double_arrow}, {IDC_NO, XC_circle},         {IDC_HAND, XC_hand2},
            {IDC_APPSTARTING, XC_watch},    {IDC_HELP, XC_question_arrow},
        };
        unsigned glyph = XC_left_ptr;  // a program's own cursor shows as the arrow
        for (const Standard& s : standard)
            if (LoadCursorA(nullptr, s.id) == shape)
                glyph = s.glyph;
        const Cursor cursor = XCreateFontCursor(display, glyph);
        cursors[shape] = cursor;
        return cursor;
    }

    void Present() override
    {
        if (!Usable())
            return;
        detail::State& state = detail::Manager();
        for (auto& s : shown)
            s->seen = false;
        std::vector<XWindow> order;
        for (detail::Window* t : state.topLevels) {
            if (t->desktop || t->destroying || !(t->style & WS_VISIBLE) || t->minimized || !t->surface)
                continue;
            const x11::DesktopRole role = RoleOf(*t);
            RECT area{};
            POINT origin{};
            if (!Placement(*t, role, area, origin))
                continue;
            Shown* s = FindShown(t->handle);
            if (s && s->role != role) {
                Destroy(*s);
                shown.erase(std::find_if(shown.begin(), shown.end(), [&](auto& p) { return p.get() == s; }));
                s = nullptr;
            }
            if (!s) {
                shown.push_back(std::make_unique<Shown>());
                s = shown.back().get();
                s->window = t->handle;
                s->role = role;
                s->area = area;
                s->origin = origin;
                Create(*s, *t);
            } else if (!SameRect(s->area, area) || s->origin.x != origin.x || s->origin.y != origin.y) {
                const bool resized = s->width() != area.right - area.left || s->height() != area.bottom - area.top;
                s->area = area;
                s->origin = origin;
                // The manager hears the new limits before the request it checks against them.
                if (resized && s->managed())
                    SetSizeHints(*s, *t);
                // Where the manager put it is no request of the program's: asked again, it would
                // undo the manager's next move (a maximized window put back) when it came late.
                if (!s->managed() || !SameRect(area, s->placedByManager)) {
                    XMoveResizeWindow(display, s->x, area.left, area.top, static_cast<unsigned>(s->width()),
                                      static_cast<unsigned>(s->height()));
                    s->placedByManager = RECT{};  // until the manager answers
                }
                if (resized) {
                    ReleasePixels(*s, true);
                    AllocatePixels(*s);
                } else {
                }
                // No surface pixel has a top byte: the whole window is sent again.
                std::memset(s->image->data, 0xFF, static_cast<size_t>(s->image->bytes_per_line) * s->height());
            }
            s->seen = true;
            // Unmanaged windows carry their text too, so tools that find windows by name see a
            // dialog without caption.
            if (s->title != t->text)
                SetTitle(*s, t->text);
            if (s->managed() && (s->bigIcon != t->bigIcon || s->smallIcon != t->smallIcon))
                SetIcons(*s, t->bigIcon, t->smallIcon);
            if (s->managed())
                SetMotifHints(*s, t->style);
            if (s->owner != t->owner) {
                s->owner = t->owner;
                Shown* owner = FindShown(t->owner);
                if (owner)
                    XSetTransientForHint(display, s->x, owner->x);
            }
            if (!s->mapped) {
                // Everything is sent at once: a new image holds no pixel the surface has.
                std::memset(s->image->data, 0xFF, static_cast<size_t>(s->image->bytes_per_line) * s->height());
                XMapWindow(display, s->x);
                s->mapped = true;
            }
            SendPixels(*s, *t->surface);
            order.push_back(s->x);
        }
        for (size_t i = 0; i < shown.size();) {
            if (shown[i]->seen) {
                ++i;
                continue;
            }
            Destroy(*shown[i]);
            shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (order != stacking && !order.empty()) {
            // Raised from the bottom up, the topmost last.
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                XRaiseWindow(display, *it);
            stacking = order;
        }
        if (state.cursorShape != cursorShape) {
            cursorShape = state.cursorShape;
            const Cursor cursor = CursorFor(cursorShape);
            for (auto& s : shown)
                XDefineCursor(display, s->x, cursor);
        }
        // A captured pointer keeps coming to the program wherever it goes.
        Shown* captured = nullptr;
        if (auto c = detail::Find(state.capture))
            captured = FindShown(detail::TopLevelOf(*c)->handle);
        if (captured && !grabbed) {
            grabbed = XGrabPointer(display, captured->x, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
        } else if (!captured && grabbed) {
            XUngrabPointer(display, CurrentTime);
            grabbed = false;
        }
        // The program activated a window itself: the display's keyboard follows.
        if (state.active != focusedByDisplay) {
            Shown* s = FindShown(state.active);
            if (s)
                GiveKeyboard(*s);
            if (s || !state.active)
                focusedByDisplay = state.active;  // else once its window is shown
        }
        // The server reads shared images after this call: a frame that sent some waits until it
        // has, before they change again; one that sent nothing only flushes.
        if (useShm && pixelsSent)
            XSync(display, False);
        else
            XFlush(display);
        pixelsSent = false;
        if (frameObserver && !lost)
            frameObserver();
        Lose();
    }

    // ---- waiting ----

    void Wait(int64_t milliseconds) override
    {
        if (!Usable())
            return;
        waiter.store(std::this_thread::get_id(), std::memory_order_relaxed);
        if (std::exchange(wokenByWaiter, false))
            milliseconds = 0;
        const auto now = std::chrono::steady_clock::now();
        if (milliseconds == 0 && now - lastRead < kLookInterval && XEventsQueued(display, QueuedAlready) == 0)
            return;
        lastRead = now;
        if (const auto look = heldKeys.UntilLook(now)) {
            // Held keys look at the pointer's buttons again in a moment.
            const int64_t due = look->count();
            milliseconds = milliseconds < 0 ? due : std::min(milliseconds, due);
        }
        if (XPending(display) == 0 && milliseconds != 0) {
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int timeout = milliseconds < 0 ? -1 : static_cast<int>(std::min<int64_t>(milliseconds, 1 << 30));
            poll(fds, 2, timeout);
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(wakeFd, &count, sizeof count);
            }
        }
        ProcessPending();
    }

    void Wake() override
    {
        // A post from the thread that waits (its own timers and messages) needs no wake-up call,
        // only its next Wait kept from blocking.
        if (waiter.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            wokenByWaiter = true;
            return;
        }
        if (wakeFd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t put = write(wakeFd, &one, sizeof one);
        }
    }

    void ProcessPending()
    {
        while (Usable() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Handle(event);
        }
        LookAtHeldKeys();
        if (Usable() && checkFocus) {
            checkFocus = false;
            XWindow focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            // The keyboard fell back to the screen when a window of ours went away: no other program
            // took it, and the window the program activates next gets it.
            const bool fellBack = focus == 0 || focus == PointerRoot || focus == root || ParkedByManager(focus);
            if (!fellBack && !FindShown(focus) && detail::Manager().active) {
                // Another program has the keyboard: the program's pop-ups close, its windows go inactive.
                detail::DeactivateApplication();
                focusedByDisplay = nullptr;
            }
        }
        Lose();
    }

    // Whether the keyboard sits on a window no program shows: window managers park it on such a
    // window of their own (override-redirect, often input-only and off the screen) while they
    // choose the window that gets it next, as when a message box of ours went away. That is no
    // other program taking the keyboard. A window gone meanwhile counts so too.
    bool ParkedByManager(XWindow focus)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, focus, &attributes))
            return true;
        return attributes.override_redirect || attributes.c_class == InputOnly;
    }

    // ---- events ----

    // When a pointer event of the display was made, on GetTickCount's clock: clicks the program
    // takes late, having been busy, keep the time between them that decides a double click.
    DWORD TickOf(Time time)
    {
        const DWORD now = GetTickCount();
        const DWORD stamp = static_cast<DWORD>(time);  // both clocks are milliseconds that wrap at 32 bits
        if (!tickOffsetKnown || static_cast<int32_t>(now - stamp - tickOffset) < 0) {
            tickOffset = now - stamp;
            tickOffsetKnown = true;
        }
        return stamp + tickOffset;
    }

    void Push(detail::InputEvent e, Time time)
    {
        e.time = TickOf(time);
        e.timed = true;
        detail::PushInput(e);
    }

    void Push(detail::InputEvent::Kind kind, int rootX, int rootY, Time time, int button = 0)
    {
        detail::InputEvent e;
        e.kind = kind;
        e.screen = POINT{rootX, rootY};
        e.button = button;
        Push(e, time);
    }

    // Input of a key: to the program, or kept with the key while it waits for its click.
    void Deliver(const detail::InputEvent& e) { heldKeys.Deliver(e); }

    // The characters a key typed, at the key's time (`timed`, `time`).
    void PushText(const std::string& utf8, const detail::InputEvent& key)
    {
        for (char16_t unit : Utf8ToUtf16(utf8)) {
            if (unit < 0x20 || unit == 0x7F)
                continue;  // control characters come from their keys
            detail::InputEvent e;
            e.kind = detail::InputEvent::Character;
            e.character = unit;
            e.time = key.time;
            e.timed = key.timed;
            Deliver(e);
        }
    }

    // A key event: to the program, or held until the click made before it has come.
    void TakeKey(XKeyEvent& key)
    {
        heldKeys.TakeKey(key.state, std::chrono::steady_clock::now(), [&] { HandleKey(key); });
    }

    // The pointer's buttons as a pointer event of the program leaves them.
    void SawButtons(unsigned state, int pressed = 0, int released = 0)
    {
        heldKeys.SawButtons(state, pressed, released, std::chrono::steady_clock::now());
    }

    // While keys wait, the pointer's buttons as they are now, every little while. A press the
    // display passed on to the program before it answered is read first (it comes ahead of the
    // answer).
    void LookAtHeldKeys()
    {
        if (!Usable() || !heldKeys.LookDue(std::chrono::steady_clock::now()))
            return;
        XWindow rootAgain = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(display, root, &rootAgain, &child, &rx, &ry, &wx, &wy, &mask);
        while (Usable() && XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Handle(event);
        }
        heldKeys.ButtonsDownNow(mask, std::chrono::steady_clock::now());
    }

    // A key's symbol in the keyboard's current group (the layout chosen among several); a key
    // that has no symbol of its own in that group types the first group's.
    KeySym SymbolInGroup(unsigned keycode, unsigned group, int level)
    {
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), static_cast<int>(group), level);
        return symbol != NoSymbol || group == 0 ? symbol : XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, level);
    }

    void HandleKey(XKeyEvent& key)
    {
        const unsigned group = XkbGroupForCoreState(key.state);
        KeySym plain = SymbolInGroup(key.keycode, group, 0);
        KeySym keypad = SymbolInGroup(key.keycode, group, 1);
        // Another program may have bound the key for this one press and taken the binding back
        // before the press is read here: the press types what the key was bound to then. A press
        // another program sent straight to the window (or the input method's composed one) is no
        // press of the keyboard the display records.
        std::optional<std::vector<unsigned long>> bound;
        if (key.type == KeyPress && key.keycode != 0 && !key.send_event &&
            (plain == NoSymbol || keymapWatcher.Rebound(key.keycode)))
            bound = keymapWatcher.SymbolsOfPress(key.keycode, static_cast<uint32_t>(key.time));
        if (bound) {
            plain = x11::SymbolOfKey(*bound, group, false, false);
            keypad = x11::SymbolOfKey(*bound, group, true, false);
        }
        const x11::VirtualKey vk = x11::VirtualKeyOf(plain, keypad, (key.state & Mod2Mask) != 0);
        detail::InputEvent e;
        e.virtualKey = vk.key;
        e.sideKey = vk.side;
        // A key carries the time it was pressed, as the pointer's events do: one pressed while
        // the program was busy is not taken for one pressed when it is read.
        if (key.time != CurrentTime) {
            e.time = TickOf(key.time);
            e.timed = true;
        }
        if (key.type == KeyRelease) {
            // The key goes up as the key that went down, whatever the map says now.
            if (auto pressed = pressedKeys.find(key.keycode); pressed != pressedKeys.end()) {
                e.virtualKey = pressed->second;
                pressedKeys.erase(pressed);
            }
            if (e.virtualKey) {
                e.kind = detail::InputEvent::KeyUp;
                Deliver(e);
            }
            return;
        }
        std::string text;
        if (bound) {
            const bool shift = (key.state & ShiftMask) != 0, caps = (key.state & LockMask) != 0;
            text = x11::TextOfSymbol(x11::SymbolOfKey(*bound, group, shift, caps));
        } else {
            char buffer[64];
            KeySym symbol = 0;
            int length = 0;
            if (auto it = inputContexts.find(key.window); it != inputContexts.end()) {
                Status status = 0;
                length = Xutf8LookupString(it->second, &key, buffer, sizeof buffer, &symbol, &status);
                if (status != XLookupChars && status != XLookupBoth)
                    length = 0;
                text.assign(buffer, static_cast<size_t>(std::max(length, 0)));
            } else {
                length = XLookupString(&key, buffer, sizeof buffer, &symbol, nullptr);
                text = Latin1ToUtf8(std::string_view(buffer, static_cast<size_t>(std::max(length, 0))));
            }
        }
        const bool shift = (key.state & ShiftMask) != 0, control = (key.state & ControlMask) != 0;
        const bool caps = (key.state & LockMask) != 0, alt = (key.state & Mod1Mask) != 0;
        // TranslateMessage makes the character of a key of a US keyboard. A key of another layout
        // that types something else (its shifted punctuation) types the display's characters
        // instead, as a key that has no virtual key does.
        const char translated = vk.key ? detail::CharacterOfKey(vk.key, shift, caps, control) : 0;
        const bool printable = !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F;
        if (vk.key && !(printable && !control && !alt && translated != 0 && text != std::string(1, translated))) {
            pressedKeys[key.keycode] = vk.key;
            e.kind = detail::InputEvent::KeyDown;
            Deliver(e);
            if (translated == 0 && !control && !alt)
                PushText(text, e);
            return;
        }
        pressedKeys[key.keycode] = 0;
        PushText(text, e);
    }

    void HandleButton(const XButtonEvent& b)
    {
        if (b.button == Button4 || b.button == Button5) {
            if (b.type == ButtonPress) {
                Push(detail::InputEvent::MouseMove, b.x_root, b.y_root, b.time);
                detail::InputEvent e;
                e.kind = detail::InputEvent::Wheel;
                e.screen = POINT{b.x_root, b.y_root};
                e.wheelDelta = b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
                Push(e, b.time);
            }
            return;
        }
        if (b.button > Button3)
            return;  // sideways wheels and extra buttons mean nothing to the program
        if (b.type == ButtonPress && b.button == Button1 && MovedByOwnCaption(*FindShown(b.window), b))
            return;
        const int button = b.button == Button1 ? 0 : b.button == Button3 ? 1 : 2;
        Push(detail::InputEvent::MouseMove, b.x_root, b.y_root, b.time);
        Push(b.type == ButtonPress ? detail::InputEvent::ButtonDown : detail::InputEvent::ButtonUp, b.x_root, b.y_root,
             b.time, button);
    }

    // The modifier keys as the display holds them, when the program's windows gain the keyboard.
    void SyncModifiers(unsigned state)
    {
        detail::State& s = detail::Manager();
        struct Modifier {
            unsigned mask;
            int key;
        };
        for (const Modifier m : {Modifier{ShiftMask, VK_SHIFT}, Modifier{ControlMask, VK_CONTROL},
                                 Modifier{Mod1Mask, VK_MENU}}) {
            const bool down = (state & m.mask) != 0;
            for (BYTE* table : {s.keyState, s.asyncKeyState})
                table[m.key] = static_cast<BYTE>(down ? (table[m.key] | 0x80) : (table[m.key] & ~0x80));
        }
        for (BYTE* table : {s.keyState, s.asyncKeyState})
            table[VK_CAPITAL] = static_cast<BYTE>((state & LockMask) ? (table[VK_CAPITAL] | 1) : (table[VK_CAPITAL] & ~1));
    }

    void HandleConfigure(Shown& s, const XConfigureEvent& c)
    {
        if (!s.managed())
            return;  // pop-ups go where the program puts them
        int rootX = 0, rootY = 0;
        XWindow child = 0;
        XTranslateCoordinates(display, s.x, root, 0, 0, &rootX, &rootY, &child);
        const RECT area{rootX, rootY, rootX + c.width, rootY + c.height};
        s.placedByManager = area;
        auto w = detail::Find(s.window);
        if (!w)
            return;
        // Against where the program has it now, not where it was last shown: a manager that sizes a
        // window and puts it back (a maximize undone) before the next frame must be followed both ways.
        RECT placed{};
        POINT origin{};
        if (Placement(*w, s.role, placed, origin) && SameRect(area, placed))
            return;
        // The window manager moved or sized the part shown; the rest of the frame goes around it.
        const RECT shown = detail::FramedPart(*w);
        const RECT frame = s.role == x11::DesktopRole::Framed
                               ? RECT{shown.left, shown.top, (w->rect.right - w->rect.left) - shown.right,
                                      (w->rect.bottom - w->rect.top) - shown.bottom}
                               : RECT{0, 0, 0, 0};
        SetWindowPos(s.window, nullptr, area.left - frame.left, area.top - frame.top,
                     c.width + frame.left + frame.right, c.height + frame.top + frame.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Handle(XEvent& event)
    {
        switch (event.type) {
        case Expose:
            if (Shown* s = FindShown(event.xexpose.window); s && s->image)
                PutPixels(*s, event.xexpose.x, event.xexpose.y,
                          std::min(event.xexpose.width, s->width() - event.xexpose.x),
                          std::min(event.xexpose.height, s->height() - event.xexpose.y));
            break;
        case ButtonPress:
        case ButtonRelease:
            lastEventTime = event.xbutton.time;
            if (!FindShown(event.xbutton.window))
                break;
            HandleButton(event.xbutton);
            // Keys made after the click go on once it has gone in.
            SawButtons(event.xbutton.state, event.type == ButtonPress ? static_cast<int>(event.xbutton.button) : 0,
                       event.type == ButtonRelease ? static_cast<int>(event.xbutton.button) : 0);
            break;
        case MotionNotify:
            lastEventTime = event.xmotion.time;
            Push(detail::InputEvent::MouseMove, event.xmotion.x_root, event.xmotion.y_root, event.xmotion.time);
            SawButtons(event.xmotion.state);
            break;
        case EnterNotify:
        case LeaveNotify:
            // (Those of a grab starting or ending tell nothing of a click on its way.)
            if (event.xcrossing.mode == NotifyNormal) {
                Push(detail::InputEvent::MouseMove, event.xcrossing.x_root, event.xcrossing.y_root, event.xcrossing.time);
                SawButtons(event.xcrossing.state);
            }
            break;
        case KeyPress:
        case KeyRelease:
            lastEventTime = event.xkey.time;
            // A dead key waits for the letter it goes with; the input method then puts back the
            // composed character as a press of its own (of no key).
            if (XFilterEvent(&event, None))
                break;
            TakeKey(event.xkey);
            break;
        case FocusIn:
            if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
                event.xfocus.detail == NotifyPointer)
                break;
            if (Shown* s = FindShown(event.xfocus.window)) {
                checkFocus = false;
                XWindow rootAgain = 0, child = 0;
                int rx = 0, ry = 0, wx = 0, wy = 0;
                unsigned mask = 0;
                XQueryPointer(display, root, &rootAgain, &child, &rx, &ry, &wx, &wy, &mask);
                SyncModifiers(mask);
                // A window under a modal dialog passes the activation on to the dialog; the display
                // knows this window has the keyboard, so the next Present hands it on to the window
                // the program made active when that is another.
                const HWND taker = KeyboardTaker(s->window);
                if (auto w = detail::Find(taker); w && detail::Manager().active != taker)
                    detail::ActivateWindow(w.get(), false);
                focusedByDisplay = s->window;
            }
            break;
        case MapNotify:
        case VisibilityNotify:
            // On the screen at last: the window the program made active takes the keyboard.
            if (Shown* s = FindShown(event.xany.window);
                s && s->keyboardWanted && detail::Manager().active == s->window)
                GiveKeyboard(*s);
            break;
        case FocusOut:
            if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab)
                checkFocus = true;
            break;
        case ConfigureNotify:
            if (Shown* s = FindShown(event.xconfigure.window))
                HandleConfigure(*s, event.xconfigure);
            break;
        case PropertyNotify:
            if (Shown* s = FindShown(event.xproperty.window);
                s && s->managed() && (event.xproperty.atom == atoms.wmState || event.xproperty.atom == atoms.netWmState))
                HandleManagerState(*s);
            break;
        case ClientMessage: HandleClientMessage(event.xclient); break;
        case SelectionRequest: ServeSelection(event.xselectionrequest); break;
        case SelectionClear:
            if (event.xselectionclear.selection == atoms.clipboard && ownsClipboard) {
                ownsClipboard = false;
                detail::ClipboardTakenByDisplay();
            }
            break;
        case SelectionNotify:
            if (event.xselection.property == atoms.xdndData || (drag.dropping && event.xselection.property == 0))
                FinishDrop(event.xselection);
            break;
        case MappingNotify:
            if (event.xmapping.request != MappingPointer)
                XRefreshKeyboardMapping(&event.xmapping);
            break;
        default: break;
        }
    }

    // Whether the window manager minimized the window: it says so in its EWMH state, or, without
    // one, in the ICCCM state (which EWMH managers also give windows that are only shaded or on
    // another desktop).
    bool MinimizedByManager(const Shown& s, bool& maximized)
    {
        maximized = false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool hidden = false, stated = false;
        if (XGetWindowProperty(display, s.x, atoms.netWmState, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                               &data) == Success &&
            type == XA_ATOM && format == 32) {
            stated = true;
            const auto* states = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < items; ++i) {
                hidden = hidden || states[i] == atoms.netWmStateHidden;
                maximized = maximized || states[i] == atoms.netWmStateMaximizedVert ||
                            states[i] == atoms.netWmStateMaximizedHorz;
            }
        }
        if (data) {
            XFree(data);
            data = nullptr;
        }
        if (stated)
            return hidden;
        constexpr long kIconicState = 3;
        bool iconic = false;
        if (XGetWindowProperty(display, s.x, atoms.wmState, 0, 2, False, atoms.wmState, &type, &format, &items, &after,
                               &data) == Success &&
            data && format == 32 && items >= 1)
            iconic = reinterpret_cast<const long*>(data)[0] == kIconicState;
        if (data)
            XFree(data);
        return iconic;
    }

    // Whether a person could have minimized the window on Windows: it has a minimize box and is not
    // disabled under a modal dialog; an owned window also goes with an owner that could be, as
    // Windows hides owned windows with their owner. The owners' states are the manager's now: it
    // reports a window and its owner one after the other, in either order.
    bool MayStayMinimized(const detail::Window& w)
    {
        auto minimizable = [](const detail::Window& v) { return (v.style & WS_MINIMIZEBOX) && !(v.style & WS_DISABLED); };
        if (minimizable(w))
            return true;
        for (auto owner = detail::Find(w.owner); owner; owner = detail::Find(owner->owner)) {
            const Shown* o = FindShown(owner->handle);
            bool maximized = false;
            if (o && minimizable(*owner) && MinimizedByManager(*o, maximized))
                return true;
        }
        return false;
    }

    // The window manager minimized or maximized a window: one Windows would not let be (no box for
    // it, or disabled under a modal dialog) comes back at once. Managers offer to minimize dialogs
    // whatever their hints say (openbox does, and minimizes the owner with its dialog); a screen
    // left without the dialog and the window it is modal over has nothing left to click.
    void HandleManagerState(Shown& s)
    {
        auto w = detail::Find(s.window);
        if (!w)
            return;
        bool maximized = false;
        if (!MinimizedByManager(s, maximized)) {
            s.broughtBack = false;
        } else if (!s.broughtBack && !MayStayMinimized(*w)) {
            XMapWindow(display, s.x);  // from iconic to normal
            s.broughtBack = true;
        }
        if (maximized && !(w->style & WS_MAXIMIZEBOX)) {
            constexpr long kRemove = 0, kFromApplication = 1;
            AskManager(s.x, atoms.netWmState,
                       {kRemove, static_cast<long>(atoms.netWmStateMaximizedVert),
                        static_cast<long>(atoms.netWmStateMaximizedHorz), kFromApplication});
        }
    }

    // ---- the clipboard ----

    void ClipboardTextSet() override
    {
        if (!Usable())
            return;
        XSetSelectionOwner(display, atoms.clipboard, helper, lastEventTime);
        ownsClipboard = XGetSelectionOwner(display, atoms.clipboard) == helper;
    }

    void ServeSelection(const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = 0;
        const Atom property = request.property ? request.property : request.target;  // old clients name none
        std::string text;
        if (request.selection == atoms.clipboard && ownsClipboard) {
            if (request.target == atoms.targets) {
                const Atom offered[] = {atoms.targets, atoms.utf8String, XA_STRING, atoms.text};
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 4);
                reply.property = property;
            } else if ((request.target == atoms.utf8String || request.target == XA_STRING ||
                        request.target == atoms.text) &&
                       detail::ClipboardText(text)) {
                if (request.target == XA_STRING) {
                    std::string latin1;
                    for (char16_t unit : Utf8ToUtf16(text))
                        latin1.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
                    text = latin1;
                }
                // Text longer than one request would need the incremental protocol; it is refused.
                const size_t largest = static_cast<size_t>(XMaxRequestSize(display)) * 4 - 64;
                if (text.size() <= largest) {
                    XChangeProperty(display, request.requestor, property,
                                    request.target == XA_STRING ? XA_STRING : atoms.utf8String, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
                    reply.property = property;
                }
            }
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    // Waits for the answer to a conversion into `property` of the helper or a window of ours.
    bool AwaitSelection(Atom selection, Atom property, XSelectionEvent& answer)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipboardTimeoutMilliseconds);
        struct Wanted {
            Atom selection;
        } wanted{selection};
        for (;;) {
            XEvent event;
            if (XCheckIfEvent(
                    display, &event,
                    [](Display*, XEvent* e, XPointer arg) -> Bool {
                        return e->type == SelectionNotify &&
                               e->xselection.selection == reinterpret_cast<Wanted*>(arg)->selection;
                    },
                    reinterpret_cast<XPointer>(&wanted))) {
                answer = event.xselection;
                return answer.property == property;
            }
            if (lost)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
            XEventsQueued(display, QueuedAfterReading);
        }
    }

    // Reads and deletes a property of 8-bit items; false for another format or the incremental
    // protocol.
    bool ReadProperty(XWindow window, Atom property, std::string& bytes, Atom& type)
    {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display, window, property, 0, 0x7FFFFFF, True, AnyPropertyType, &type,
                                             &format, &items, &after, &data) == Success;
        const bool ok = read && data && format == 8 && type != atoms.incr;
        if (ok)
            bytes.assign(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        return ok;
    }

    bool ReadClipboardText(std::string& utf8) override
    {
        if (!Usable() || ownsClipboard || XGetSelectionOwner(display, atoms.clipboard) == 0)
            return false;
        for (Atom target : {atoms.utf8String, static_cast<Atom>(XA_STRING)}) {
            XDeleteProperty(display, helper, atoms.clipboardData);
            XConvertSelection(display, atoms.clipboard, target, atoms.clipboardData, helper, CurrentTime);
            XFlush(display);
            XSelectionEvent answer{};
            if (!AwaitSelection(atoms.clipboard, atoms.clipboardData, answer)) {
                if (lost || answer.selection == 0)
                    return false;  // no answer in time
                continue;  // refused: the other encoding may do
            }
            std::string bytes;
            Atom type = 0;
            if (!ReadProperty(helper, atoms.clipboardData, bytes, type))
                return false;
            utf8 = type == XA_STRING ? Latin1ToUtf8(bytes) : bytes;
            return true;
        }
        return false;
    }

    // ---- drops ----

    void SendToSource(XWindow ours, Atom message, long l1, long l2, long l3, long l4)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = drag.source;
        e.xclient.message_type = message;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ours);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(display, drag.source, False, NoEventMask, &e);
        XFlush(display);
    }

    // The window under a screen point when it or an ancestor takes files (a drop handler or
    // DragAcceptFiles), or null.
    HWND DropWindowAt(POINT screen)
    {
        const HWND window = WindowFromPoint(screen);
        for (HWND at = window; at; at = (GetWindowLongA(at, GWL_STYLE) & WS_CHILD) ? GetParent(at) : nullptr)
            if (GetDropHandler(at) || (GetWindowLongA(at, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
                return window;
        return nullptr;
    }

    void HandleClientMessage(const XClientMessageEvent& m)
    {
        Shown* s = FindShown(m.window);
        if (!s || m.format != 32)
            return;
        const XWindow source = static_cast<XWindow>(m.data.l[0]);
        if (m.message_type == atoms.wmProtocols && static_cast<Atom>(m.data.l[0]) == atoms.wmDeleteWindow) {
            PostMessageA(s->window, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (m.message_type == atoms.wmProtocols && static_cast<Atom>(m.data.l[0]) == atoms.wmTakeFocus) {
            Shown* taker = FindShown(KeyboardTaker(s->window));
            if (taker == s)
                XSetInputFocus(display, s->x, RevertToParent, static_cast<Time>(m.data.l[1]));
            else if (taker)
                GiveKeyboard(*taker);
        } else if (m.message_type == atoms.xdndEnter) {
            const int version = static_cast<int>(static_cast<unsigned long>(m.data.l[1]) >> 24);
            if (!source || version < 3)
                return;  // too old a source, or no source at all
            drag = Drag{};
            drag.source = source;
            drag.version = std::min(version, kXdndVersion);
            std::vector<Atom> types;
            if (m.data.l[1] & 1) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display, source, atoms.xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format,
                                       &items, &after, &data) == Success &&
                    data && format == 32)
                    types.assign(reinterpret_cast<const Atom*>(data), reinterpret_cast<const Atom*>(data) + items);
                if (data)
                    XFree(data);
            } else {
                for (int i = 2; i < 5; ++i)
                    if (m.data.l[i])
                        types.push_back(static_cast<Atom>(m.data.l[i]));
            }
            drag.offersFiles = std::find(types.begin(), types.end(), atoms.uriList) != types.end();
        } else if (m.message_type == atoms.xdndPosition) {
            if (source != drag.source || !drag.source)
                return;
            drag.screen = POINT{static_cast<int>((m.data.l[2] >> 16) & 0xFFFF), static_cast<int>(m.data.l[2] & 0xFFFF)};
            drag.over = m.window;
            drag.accepted = drag.offersFiles && DropWindowAt(drag.screen);
            SendToSource(m.window, atoms.xdndStatus, drag.accepted ? 1 : 0, 0, 0,
                         drag.accepted ? static_cast<long>(atoms.xdndActionCopy) : 0);
        } else if (m.message_type == atoms.xdndLeave) {
            if (source == drag.source)
                drag = Drag{};
        } else if (m.message_type == atoms.xdndDrop) {
            if (source != drag.source || !drag.source)
                return;
            if (!drag.accepted) {
                SendToSource(m.window, atoms.xdndFinished, 0, 0, 0, 0);
                drag = Drag{};
                return;
            }
            drag.dropping = true;
            drag.over = m.window;
            XConvertSelection(display, atoms.xdndSelection, atoms.uriList, atoms.xdndData, m.window,
                              static_cast<Time>(m.data.l[2]));
            XFlush(display);
        }
    }

    void FinishDrop(const XSelectionEvent& answer)
    {
        if (!drag.dropping || answer.requestor != drag.over)
            return;
        bool done = false;
        std::string bytes;
        Atom type = 0;
        if (answer.property == atoms.xdndData && ReadProperty(answer.requestor, atoms.xdndData, bytes, type)) {
            const std::vector<std::string> paths = PosixPathsOfUriList(bytes);
            if (HWND window = DropWindowAt(drag.screen); window && !paths.empty()) {
                std::vector<std::string> windowsPaths;
                for (const std::string& p : paths)
                    windowsPaths.push_back(ToWindowsPath(p));
                // The same calls as any drag: drop handlers hear the files enter, then drop.
                DragFilesOver(window, drag.screen, windowsPaths);
                done = DragFilesDrop(window, drag.screen, windowsPaths) != kDragNone;
            }
        }
        SendToSource(drag.over, atoms.xdndFinished, done ? 1 : 0, done ? static_cast<long>(atoms.xdndActionCopy) : 0, 0, 0);
        drag = Drag{};
    }

    // ---- screenshots ----

    Surface CaptureScreen(const RECT& area)
    {
        const int width = area.right - area.left, height = area.bottom - area.top;
        Surface picture(std::max(width, 0), std::max(height, 0));
        if (!Usable() || width <= 0 || height <= 0)
            return picture;
        XSync(display, False);
        XImage* image = XGetImage(display, root, area.left, area.top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.Row(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return picture;
    }
};

struct X11Presenter::Impl {
    PresenterState state;
};

X11Presenter::X11Presenter() : m_impl(std::make_unique<Impl>()) {}
X11Presenter::~X11Presenter() { Close(); }

bool X11Presenter::Open(const char* displayName)
{
    Close();
    if (detail::Manager().display) {
        m_impl->state.error = "another presenter already shows the windows";
        return false;
    }
    return m_impl->state.Open(displayName);
}

void X11Presenter::Close() { m_impl->state.Close(); }
bool X11Presenter::IsOpen() const { return m_impl->state.display != nullptr; }
const std::string& X11Presenter::Error() const { return m_impl->state.error; }
bool X11Presenter::DisplayLost() const { return m_impl->state.lost; }
void X11Presenter::Present() { m_impl->state.Present(); }
void X11Presenter::SetFrameObserver(std::function<void()> observer) { m_impl->state.frameObserver = std::move(observer); }
void X11Presenter::ProcessEvents(int milliseconds) { m_impl->state.Wait(milliseconds); }
Surface X11Presenter::CaptureScreen(const RECT& area) { return m_impl->state.CaptureScreen(area); }
void* X11Presenter::Connection() const { return m_impl->state.display; }

unsigned long X11Presenter::XWindowOf(HWND window) const
{
    auto& state = const_cast<PresenterState&>(m_impl->state);
    const Shown* s = state.FindShown(window);
    return s ? s->x : 0;
}

}  // namespace win
