/*
 * Runs the X server and optional window manager that the tests draw on, each as a child process.
 * Constructing a VirtualDisplay forks Xvfb, learns the display number through a pipe and only then
 * starts openbox, which needs that name. A non-empty m_name marks success, so a failed step leaves
 * it empty or has Stop clear it. Shared keeps one instance per Desktop in a static map until
 * StopShared or program exit.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x11test {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr int kWindowManagerStartMilliseconds = 10000;

// Whether a window manager announces itself on the display (_NET_SUPPORTING_WM_CHECK on the root
// names a window that names itself): from then on it manages every new window.
bool WindowManagerAnnounced(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto windowOf = [&](::Window window) -> ::Window {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window named = 0;
        // Xlib hands back format 32 data as an array of long, even where long has 64 bits, hence
        // the cast below. A missing property still returns Success, with no items.
        if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
                Success &&
            data && format == 32 && items == 1)
            named = static_cast<::Window>(*reinterpret_cast<const long*>(data));
        if (data)
            XFree(data);
        return named;
    };
    const ::Window supporting = windowOf(DefaultRootWindow(display));
    // The second lookup rejects a property left on the root by a manager that is gone, since its
    // window no longer names itself.
    return supporting != 0 && windowOf(supporting) == supporting;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }  // the manager's window may come and go meanwhile

}  // namespace

const char* NameOf(Desktop desktop) { return desktop == Desktop::Openbox ? "openbox" : "bare"; }

namespace {

std::map<Desktop, std::unique_ptr<VirtualDisplay>>& SharedDisplays()
{
    static std::map<Desktop, std::unique_ptr<VirtualDisplay>> displays;
    return displays;
}

}  // namespace

VirtualDisplay& VirtualDisplay::Shared(Desktop desktop)
{
    // A display that failed to start stays in the map too, so later calls return it without
    // another try until StopShared, which also ends every reference handed out here.
    auto& display = SharedDisplays()[desktop];
    if (!display)
        display = std::make_unique<VirtualDisplay>(desktop);
    return *display;
}

void VirtualDisplay::StopShared() { SharedDisplays().clear(); }

bool VirtualDisplay::Installed() { return access(kXvfb, X_OK) == 0; }

bool VirtualDisplay::Installed(Desktop desktop)
{
    return Installed() && (desktop == Desktop::Bare || access(kOpenbox, X_OK) == 0);
}

bool HasProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

unsigned SpareKeycode(const std::string& displayName)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return 0;
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
    unsigned spare = 0;
    // Walks down from the highest code. Each key owns perKey consecutive entries: with first 8 and
    // perKey 7, key 10 covers map[14] to map[20].
    for (int key = last; map && key >= first && !spare; --key) {
        bool empty = true;
        for (int i = 0; i < perKey; ++i)
            empty = empty && map[(key - first) * perKey + i] == NoSymbol;
        if (empty)
            spare = static_cast<unsigned>(key);
    }
    if (map)
        XFree(map);
    XCloseDisplay(display);
    return spare;
}

VirtualDisplay::VirtualDisplay(Desktop desktop) : m_desktop(desktop)
{
    if (!Installed(desktop))
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        // A test program killed by its time limit takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              "+extension", "GLX", "-noreset", static_cast<char*>(nullptr));
        // Reached only if execl failed; _exit skips the exit handlers and buffered output copied
        // from the test program.
        _exit(127);
    }
    // The parent must drop its write end, or the read below would never see end of file when the
    // server dies without reporting.
    close(fds[1]);
    std::string number;
    char c;
    // Blocks until the server reports its number and a newline: "42\n" becomes ":42".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    m_name = ":" + number;
    if (desktop == Desktop::Openbox && !StartWindowManager())
        Stop();
}

bool VirtualDisplay::StartWindowManager()
{
    m_windowManager = fork();
    if (m_windowManager == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Its messages about a theme or menu it lacks are no concern of the tests.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        setenv("DISPLAY", m_name.c_str(), 1);
        execl(kOpenbox, "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_windowManager < 0)
        return false;
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display)
        return false;
    // Xlib's default handler ends the process on an error such as BadWindow. The handler is
    // process-wide, so the previous one is put back after the wait.
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    bool announced = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowManagerStartMilliseconds);
    // Polls until the manager announces itself, the deadline passes or waitpid stops returning 0,
    // which means the child is no longer running.
    while (!(announced = WindowManagerAnnounced(display)) && std::chrono::steady_clock::now() < deadline &&
           waitpid(m_windowManager, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return announced;
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop()
{
    // The manager first: it would otherwise complain of a server that went.
    for (pid_t* pid : {&m_windowManager, &m_pid}) {
        // A pid of -1 given to kill would signal every process it may reach. Resetting to -1
        // afterwards lets the destructor call Stop again without effect.
        if (*pid > 0) {
            kill(*pid, SIGTERM);
            waitpid(*pid, nullptr, 0);
        }
        *pid = -1;
    }
    m_name.clear();
}

}  // namespace x11test
