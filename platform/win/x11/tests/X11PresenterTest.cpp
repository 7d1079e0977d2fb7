// The presenter on an X server of the tests' own: windows appear where the window system puts
// them with the pixels it composed, and what xdotool, xclip and an XDND source do reaches the
// program as messages.
#include "win/X11Presenter.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "DialogTemplateBuilder.h"
#include "VirtualDisplay.h"
#include "wgl/WinGL.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinClipboard.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"
#include "win/WinPropertySheet.h"
#include "win/WinResource.h"
#include "win/WinText.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/testing/Driver.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace {

using x11test::VirtualDisplay;

constexpr COLORREF kBackground = RGB(40, 90, 200);
constexpr COLORREF kPatch = RGB(250, 200, 30);

struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool shiftDown;  // GetKeyState(VK_SHIFT) as the message was handled
};
std::vector<Record> g_records;
COLORREF g_patch = kPatch;  // the colour the test window paints its patch in
std::vector<std::string> g_dropped;
bool g_captureOnPress = false;

LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH background = CreateSolidBrush(kBackground), patch = CreateSolidBrush(g_patch);
        FillRect(dc, &client, background);
        RECT box{20, 20, 120, 80};
        FillRect(dc, &box, patch);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 20, 100, "Presented", 9);
        DeleteObject(background);
        DeleteObject(patch);
        EndPaint(window, &ps);
        g_records.push_back({window, message, 0, 0, false});
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (g_captureOnPress)
            SetCapture(window);
        break;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        break;
    case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wParam);
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[512];
            DragQueryFileA(drop, i, name, sizeof name);
            g_dropped.push_back(name);
        }
        DragFinish(drop);
        break;
    }
    default: break;
    }
    g_records.push_back({window, message, wParam, lParam, GetKeyState(VK_SHIFT) < 0});
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterRecordingClass()
{
    static const bool registered = [] {
        WNDCLASSA c{};
        c.style = CS_DBLCLKS | CS_OWNDC;
        c.lpfnWndProc = Recording;
        c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        c.lpszClassName = "PresenterTestWindow";
        return RegisterClassA(&c) != 0;
    }();
    ASSERT_TRUE(registered);
}

const Record* Find(UINT message, HWND window = nullptr)
{
    for (const Record& r : g_records)
        if (r.message == message && (!window || r.window == window))
            return &r;
    return nullptr;
}

int Count(UINT message, HWND window = nullptr)
{
    int n = 0;
    for (const Record& r : g_records)
        n += r.message == message && (!window || r.window == window);
    return n;
}

// A picture as ImageMagick reads it: 8-bit RGB rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0xFFFFFFFF;  // no such pixel
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

// Writes the screen into a binary PPM. ImageMagick reads the root window's pixels as the server
// holds them; xwd's reading of several windows of one visual leaves some windows black.
std::string ScreenshotCommand(const std::string& ppmFile) { return "import -window root -depth 8 ppm:" + ppmFile; }

Picture ReadPicture(const std::string& ppmFile)
{
    Picture picture;
    std::ifstream in(ppmFile, std::ios::binary);
    // The header's fields, past the comments ImageMagick writes among them.
    auto field = [&in] {
        std::string word;
        while (in >> word && word[0] == '#')
            in.ignore(1 << 20, '\n');
        return word;
    };
    const std::string magic = field();
    picture.width = std::atoi(field().c_str());
    picture.height = std::atoi(field().c_str());
    const int maximum = std::atoi(field().c_str());
    in.get();
    picture.rgb.resize(static_cast<size_t>(std::max(picture.width, 0)) * std::max(picture.height, 0) * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    EXPECT_TRUE(magic == "P6" && maximum == 255 && in) << "no screenshot in " << ppmFile;
    return picture;
}

// Every test runs on the bare server and under a window manager: one server of each kind for the
// program, started when first needed.
class Presenter : public ::testing::TestWithParam<x11test::Desktop> {
protected:
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    void SetUp() override
    {
        if (!VirtualDisplay::Installed())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the presenter's tests need an X server";
        if (!VirtualDisplay::Installed(GetParam()))
            GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
        for (const char* tool : {"xdotool", "xclip", "import", "convert"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        s_display = &VirtualDisplay::Shared(GetParam());
        ASSERT_TRUE(s_display->Running()) << "Xvfb (" << x11test::NameOf(GetParam()) << ") did not start";
        m_driver = std::make_unique<win::testing::Driver>();
        // A person's loop: real time, and waiting is no fault.
        win::SetIdleHandler(nullptr, nullptr);
        win::SetMonotonicClock(nullptr);
        ASSERT_TRUE(m_presenter.Open(s_display->Name().c_str())) << m_presenter.Error();
        g_records.clear();
        g_dropped.clear();
        g_captureOnPress = false;
        g_patch = kPatch;
        RegisterRecordingClass();
    }

    void TearDown() override
    {
        m_presenter.Close();
        m_driver.reset();
    }

    void DispatchAll()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // Runs the program's loop until `done` holds, or fails after the time given.
    bool Pump(const std::function<bool()>& done, int milliseconds = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            DispatchAll();
            m_presenter.Present();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_presenter.ProcessEvents(10);
        }
    }

    // Runs a shell command on the test's display while the program's loop goes on (the command
    // may wait for the program); its exit code.
    int Run(const std::string& command)
    {
        const pid_t child = fork();
        if (child == 0) {
            setenv("DISPLAY", s_display->Name().c_str(), 1);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = -1;
        Pump([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Temporary(const std::string& name) const
    {
        return testing::TempDir() + "presenter-" + std::to_string(getpid()) + "-" + name;
    }

    // The whole screen as the X server holds it, read by ImageMagick.
    Picture Screenshot()
    {
        m_presenter.Present();
        XSync(static_cast<Display*>(m_presenter.Connection()), False);
        // What a window that went away uncovered is exposed now: redrawn before the picture.
        m_presenter.ProcessEvents(0);
        XSync(static_cast<Display*>(m_presenter.Connection()), False);
        const std::string file = Temporary("screen.ppm");
        EXPECT_EQ(Run(ScreenshotCommand(file)), 0);
        Picture picture = ReadPicture(file);
        std::remove(file.c_str());
        return picture;
    }

    // Every pixel of a screen rectangle against the window's own picture (window coordinates at
    // `inWindow`).
    void ExpectShows(const Picture& screen, const win::Surface& window, RECT onScreen, POINT inWindow)
    {
        int wrong = 0;
        RECT bounds{onScreen.right, onScreen.bottom, onScreen.left, onScreen.top};
        for (int y = onScreen.top; y < onScreen.bottom; ++y)
            for (int x = onScreen.left; x < onScreen.right; ++x) {
                const uint32_t expected = window.Row(inWindow.y + y - onScreen.top)[inWindow.x + x - onScreen.left] & 0xFFFFFF;
                if (screen.At(x, y) == expected)
                    continue;
                if (wrong++ < 3)
                    ADD_FAILURE() << "screen pixel " << x << "," << y << " is " << std::hex << screen.At(x, y)
                                  << ", the window has " << expected;
                bounds = RECT{std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                              std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
        EXPECT_EQ(wrong, 0) << "wrong pixels within " << bounds.left << "," << bounds.top << " - " << bounds.right
                            << "," << bounds.bottom;
    }

    // The window on the screen as the window system drew it: the client area of a window the
    // desktop's manager frames, all of a pop-up.
    void ExpectPresented(HWND window, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(window) != 0; })) << "not on the display";
        const win::Surface picture = m_driver->Capture(window);
        const Picture screen = Screenshot();
        RECT frame{}, client{};
        GetWindowRect(window, &frame);
        GetClientRect(window, &client);
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        const bool framed = !(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME);
        if (framed) {
            const POINT origin = OnScreen(window, POINT{0, 0});
            ExpectShows(screen, picture, RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                        POINT{origin.x - frame.left, origin.y - frame.top});
        } else {
            ExpectShows(screen, picture, frame, POINT{0, 0});
        }
    }

    HWND MakeFrame(int x = 100, int y = 100, int width = 300, int height = 200)
    {
        HWND frame = CreateWindowExA(0, "PresenterTestWindow", "Presenter test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                     width, height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(frame, nullptr);
        SetActiveWindow(frame);
        EXPECT_TRUE(Pump([&] { return m_presenter.XWindowOf(frame) != 0; }));
        return frame;
    }

    // A one-line field in the frame, 250 pixels wide, and what it holds.
    static HWND MakeField(HWND frame, int y)
    {
        return CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, y, 250, 24, frame,
                               nullptr, nullptr, nullptr);
    }
    static std::string TextOf(HWND edit)
    {
        char buffer[128] = "";
        GetWindowTextA(edit, buffer, sizeof buffer);
        return std::string(buffer);
    }

    // Whether the display gives the frame's keys to the program, once its manager has let it.
    bool KeyboardReaches(HWND frame)
    {
        auto* display = static_cast<Display*>(m_presenter.Connection());
        return Pump([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            return focus == m_presenter.XWindowOf(frame);
        });
    }

    // Runs the program's loop until the window manager has handled all that the program and the
    // test asked of it so far. A manager answers in the order it is asked, so its answer to a
    // question put now (the frame extents of a window it does not manage) comes after the rest;
    // a request of the program still on its way (an activation) can no longer overtake what the
    // test does next. At once on the bare server; false when the manager gave no answer.
    bool ManagerCaughtUp(int milliseconds = 10000)
    {
        if (GetParam() == x11test::Desktop::Bare)
            return true;
        XSync(static_cast<Display*>(m_presenter.Connection()), False);  // the program's requests are there
        Display* asker = XOpenDisplay(s_display->Name().c_str());
        if (!asker)
            return false;
        const ::Window question = XCreateSimpleWindow(asker, DefaultRootWindow(asker), 0, 0, 1, 1, 0, 0, 0);
        const Atom extents = XInternAtom(asker, "_NET_FRAME_EXTENTS", False);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = question;
        e.xclient.message_type = XInternAtom(asker, "_NET_REQUEST_FRAME_EXTENTS", False);
        e.xclient.format = 32;
        XSendEvent(asker, DefaultRootWindow(asker), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(asker, False);
        const bool answered = Pump([&] {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(asker, question, extents, 0, 4, False, AnyPropertyType, &type, &format, &items, &after,
                               &data);
            if (data)
                XFree(data);
            return type != 0;
        }, milliseconds);
        XDestroyWindow(asker, question);
        XCloseDisplay(asker);
        return answered;
    }

    // The manager has handled all that was asked of it so far, and the program has read what it
    // answered (a round trip on the program's connection brings its notices in).
    bool SettledWithManager()
    {
        if (!ManagerCaughtUp())
            return false;
        XSync(static_cast<Display*>(m_presenter.Connection()), False);
        int rounds = 0;
        Pump([&] { return ++rounds > 2; });
        return true;
    }

    // Whether the window is on the screen: mapped, not minimized.
    bool Viewable(HWND window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(static_cast<Display*>(m_presenter.Connection()), m_presenter.XWindowOf(window),
                                    &attributes) &&
               attributes.map_state == IsViewable;
    }

    POINT OnScreen(HWND window, POINT client)
    {
        ClientToScreen(window, &client);
        return client;
    }

    std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

    static VirtualDisplay* s_display;  // the one of the running test
    std::unique_ptr<win::testing::Driver> m_driver;
    win::X11Presenter m_presenter;
};

VirtualDisplay* Presenter::s_display = nullptr;

TEST_P(Presenter, WindowsAppearWithTheirOwnPixelsAndFollowTheDisplay)
{
    HWND frame = MakeFrame();
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "PresenterTestWindow", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 500,
                                 400, 160, 130, frame, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(popup) != 0; }));
    const win::Surface framePicture = m_driver->Capture(frame);
    const win::Surface popupPicture = m_driver->Capture(popup);
    const Picture screen = Screenshot();
    ASSERT_EQ(screen.width, 1280);
    ASSERT_EQ(screen.height, 1024);
    // The frame's client area (the window manager would draw the frame), and the whole pop-up.
    RECT window{}, client{};
    GetWindowRect(frame, &window);
    GetClientRect(frame, &client);
    const POINT clientOrigin = OnScreen(frame, POINT{0, 0});
    ExpectShows(screen, framePicture,
                RECT{clientOrigin.x, clientOrigin.y, clientOrigin.x + client.right, clientOrigin.y + client.bottom},
                POINT{clientOrigin.x - window.left, clientOrigin.y - window.top});
    ExpectShows(screen, popupPicture, RECT{500, 400, 660, 530}, POINT{0, 0});

    // The display moves the window: the program hears WM_MOVE with the new client origin.
    g_records.clear();
    const unsigned long x = m_presenter.XWindowOf(frame);
    ASSERT_EQ(Run("xdotool windowmove " + std::to_string(x) + " 200 220"), 0);
    ASSERT_TRUE(Pump([] { return Find(WM_MOVE) != nullptr; })) << "no WM_MOVE";
    EXPECT_EQ(OnScreen(frame, POINT{0, 0}).x, 200);
    EXPECT_EQ(OnScreen(frame, POINT{0, 0}).y, 220);

    // Sizing it repaints the new area, and the display shows the new pixels.
    g_records.clear();
    ASSERT_EQ(Run("xdotool windowsize " + std::to_string(x) + " 250 150"), 0);
    ASSERT_TRUE(Pump([] { return Find(WM_SIZE) && Find(WM_PAINT); })) << "no WM_SIZE and repaint";
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 250);
    EXPECT_EQ(client.bottom, 150);
    GetWindowRect(frame, &window);
    const win::Surface sized = m_driver->Capture(frame);
    ExpectShows(Screenshot(), sized, RECT{200, 220, 450, 370}, POINT{200 - window.left, 220 - window.top});
}

// A title beyond ASCII reads the same in the old name, which holds Latin-1 or compound text, as
// in the UTF-8 one.
TEST_P(Presenter, ATitleReadsTheSameInBothItsNames)
{
    HWND frame = MakeFrame();
    SetWindowTextA(frame, "Param\xc3\xa8tres \xe2\x82\xac");
    auto* display = static_cast<Display*>(m_presenter.Connection());
    const unsigned long x = m_presenter.XWindowOf(frame);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    std::string utf8, old;
    ASSERT_TRUE(Pump([&] {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        utf8.clear();
        if (XGetWindowProperty(display, x, netName, 0, 1024, False, AnyPropertyType, &type, &format, &items, &after,
                               &data) == Success && data)
            utf8.assign(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        return utf8.find("Param") == 0;
    }));
    XTextProperty name{};
    ASSERT_TRUE(XGetWMName(display, x, &name));
    char** list = nullptr;
    int count = 0;
    ASSERT_EQ(Xutf8TextPropertyToTextList(display, &name, &list, &count), Success);
    ASSERT_GE(count, 1);
    old = list[0];
    XFreeStringList(list);
    XFree(name.value);
    EXPECT_TRUE(std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << utf8;
    EXPECT_EQ(old, utf8);
}

// A dialog without a sizing frame that the program grows (a form that opens a part of itself)
// or shrinks takes that size on the screen too: the window manager is told its new fixed size
// before it is asked for it.
TEST_P(Presenter, AFixedSizeWindowTheProgramResizesTakesItsNewSize)
{
    HWND frame = MakeFrame(60, 60, 600, 600);
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, "PresenterTestWindow", "Fixed", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                  200, 200, 300, 150, frame, nullptr, nullptr, nullptr);
    SetActiveWindow(dialog);
    ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(dialog) != 0; }));
    ASSERT_TRUE(SettledWithManager()) << "the manager never took it in";
    auto* display = static_cast<Display*>(m_presenter.Connection());
    auto shownSize = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, m_presenter.XWindowOf(dialog), &attributes);
        return SIZE{attributes.width, attributes.height};
    };
    for (const int height : {330, 120}) {
        SCOPED_TRACE(height);
        SetWindowPos(dialog, nullptr, 0, 0, 300, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_TRUE(Pump([&] { return shownSize().cy == client.bottom; }, 3000))
            << "shown " << shownSize().cx << " x " << shownSize().cy << ", the client area is " << client.right << " x "
            << client.bottom;
        ASSERT_TRUE(SettledWithManager()) << "the manager did not answer";
        RECT window{};
        GetWindowRect(dialog, &window);
        EXPECT_EQ(window.bottom - window.top, height) << "the manager's answer put the old size back";
        ExpectPresented(dialog, "the resized dialog");
    }
}

// Windows never minimizes a window without a minimize box, nor one disabled under a modal dialog,
// nor maximizes one without a maximize box; a window manager that offers it all the same (openbox
// minimizes a dialog with the window it is modal over) sees it come back at once. A window that
// may be minimized stays so.
TEST_P(Presenter, OnlyWhatWindowsWouldMinimizeOrMaximizeStaysSo)
{
    if (GetParam() == x11test::Desktop::Bare)
        GTEST_SKIP() << "without a window manager nothing minimizes or maximizes a window";
    auto* display = static_cast<Display*>(m_presenter.Connection());
    auto askManager = [&](HWND window, long add, const char* state) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = m_presenter.XWindowOf(window);
        e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = add;
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(display, state, False));
        e.xclient.data.l[3] = 1;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(display);
    };
    struct Case {
        const char* what;
        bool modal;  // the owner disabled under its dialog
        DWORD dialogStyle;
        bool ownerAsked;  // the request is about the owner, else about the dialog
        const char* request;  // "minimize", or the _NET_WM_STATE added
        bool staysMinimized;  // under a window manager
    };
    constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const Case cases[] = {
        {"a modal dialog minimized", true, kDialog, false, "minimize", false},
        {"a modal dialog hidden", true, kDialog, false, "_NET_WM_STATE_HIDDEN", false},
        {"the owner of a modal dialog minimized", true, kDialog, true, "minimize", false},
        {"a sizable dialog maximized", false, kDialog | WS_THICKFRAME, false, "_NET_WM_STATE_MAXIMIZED_VERT", false},
        {"an owner free to be minimized", false, kDialog, true, "minimize", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND frame = MakeFrame(100, 100, 300, 200);
        HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, "PresenterTestWindow", "Dialog", c.dialogStyle | WS_VISIBLE, 520,
                                      140, 260, 160, frame, nullptr, nullptr, nullptr);
        if (c.modal)
            EnableWindow(frame, FALSE);
        SetActiveWindow(dialog);
        ASSERT_TRUE(Pump([&] { return Viewable(frame) && Viewable(dialog); }));
        ASSERT_TRUE(ManagerCaughtUp()) << "the manager never took them in";
        RECT before{};
        GetWindowRect(dialog, &before);
        const auto sizeKept = [&] {
            RECT now{};
            GetWindowRect(dialog, &now);
            return now.right - now.left == before.right - before.left && now.bottom - now.top == before.bottom - before.top;
        };
        // What the manager does to them, heard on a connection of the test's own however briefly
        // it lasts: a minimized window is unmapped, a maximized one resized.
        Display* watcher = XOpenDisplay(s_display->Name().c_str());
        ASSERT_NE(watcher, nullptr);
        for (HWND w : {frame, dialog})
            XSelectInput(watcher, m_presenter.XWindowOf(w), StructureNotifyMask);
        XSync(watcher, False);
        HWND asked = c.ownerAsked ? frame : dialog;
        XWindowAttributes shown{};
        ASSERT_TRUE(XGetWindowAttributes(watcher, m_presenter.XWindowOf(asked), &shown));
        if (std::string(c.request) == "minimize")
            ASSERT_EQ(Run("xdotool windowminimize " + std::to_string(m_presenter.XWindowOf(asked))), 0);
        else
            askManager(asked, 1, c.request);
        EXPECT_TRUE(ManagerCaughtUp()) << "the manager did not answer the request";
        bool acted = false;
        Pump([&] {
            XEvent e;
            while (XPending(watcher) > 0) {
                XNextEvent(watcher, &e);
                acted = acted || e.type == UnmapNotify ||
                        (e.type == ConfigureNotify && e.xconfigure.window == m_presenter.XWindowOf(asked) &&
                         (e.xconfigure.width != shown.width || e.xconfigure.height != shown.height));
            }
            return acted;
        });
        XCloseDisplay(watcher);
        EXPECT_TRUE(acted) << "the manager left the windows as they were: the case shows nothing";
        // The program has answered what the manager did, and the manager that answer, until they
        // rest in the end the case expects (a loaded machine takes its time for those rounds).
        constexpr int kRounds = 15000;
        if (c.staysMinimized)
            Pump([&] { return !Viewable(frame) && !Viewable(dialog); }, kRounds);
        else
            Pump([&] { return Viewable(frame) && Viewable(dialog) && sizeKept(); }, kRounds);
        XSync(display, False);
        int rounds = 0;
        Pump([&] { return ++rounds > 2; });  // the states last reported are read
        EXPECT_TRUE(ManagerCaughtUp()) << "the manager did not answer the program";
        EXPECT_EQ(Viewable(frame), !c.staysMinimized) << "the owner";
        EXPECT_EQ(Viewable(dialog), !c.staysMinimized) << "the dialog";
        RECT after{};
        GetWindowRect(dialog, &after);
        EXPECT_EQ(after.right - after.left, before.right - before.left) << "the dialog's width";
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << "the dialog's height";
        if (!c.staysMinimized) {
            // Both on the screen as drawn, their client areas.
            const win::Surface framePicture = m_driver->Capture(frame), dialogPicture = m_driver->Capture(dialog);
            const Picture screen = Screenshot();
            for (const auto& [window, picture] : {std::pair{frame, &framePicture}, std::pair{dialog, &dialogPicture}}) {
                RECT outer{}, client{};
                GetWindowRect(window, &outer);
                GetClientRect(window, &client);
                const POINT origin = OnScreen(window, POINT{0, 0});
                ExpectShows(screen, *picture, RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                            POINT{origin.x - outer.left, origin.y - outer.top});
            }
        }
        DestroyWindow(dialog);
        DestroyWindow(frame);
        ASSERT_TRUE(Pump([] { return true; }));
    }
}

// A window manager the test plays on the bare server: it maps and places what the program asks,
// minimizes windows when told, and counts the program's asks to show a minimized window again
// (a map of it). Such an ask shows the window and the windows it owns, as managers restore a
// window with its dialogs; unless the window's owner is minimized and the manager keeps owned
// windows with their owner, or the manager keeps every minimized window so.
class PlayedManager {
public:
    enum class Keeps { WithTheOwner, Everything };

    explicit PlayedManager(const std::string& name) : m_display(XOpenDisplay(name.c_str()))
    {
        if (!m_display)
            return;
        m_root = DefaultRootWindow(m_display);
        XSelectInput(m_display, m_root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, m_root, &attributes);
        m_managing = (attributes.your_event_mask & SubstructureRedirectMask) != 0;  // no other manager there
        m_wmState = XInternAtom(m_display, "WM_STATE", False);
        m_netWmState = XInternAtom(m_display, "_NET_WM_STATE", False);
        m_hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    }
    ~PlayedManager()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    PlayedManager(const PlayedManager&) = delete;
    PlayedManager& operator=(const PlayedManager&) = delete;

    bool Managing() const { return m_managing; }
    void Owns(::Window owner, ::Window owned) { m_owner[owned] = owner; }
    void Keep(Keeps keeps) { m_keeps = keeps; }
    int Asked(::Window window) const { return m_asked.count(window) ? m_asked.at(window) : 0; }

    // Minimized as a person's click on the minimize button does, the manager telling each window
    // in turn, in the order given.
    void Minimize(std::initializer_list<::Window> windows)
    {
        for (::Window w : windows)
            SetMinimized(w, true);
        XSync(m_display, False);
    }

    // Answers what the program asked since.
    void Serve()
    {
        while (XPending(m_display) > 0) {
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
                XConfigureWindow(m_display, r.window, static_cast<unsigned>(r.value_mask), &changes);
            } else if (e.type == MapRequest) {
                const ::Window w = e.xmaprequest.window;
                if (!m_minimized.count(w)) {
                    SetMinimized(w, false);
                    continue;
                }
                ++m_asked[w];
                const auto owner = m_owner.find(w);
                if (m_keeps == Keeps::Everything || (owner != m_owner.end() && m_minimized.count(owner->second))) {
                    SetMinimized(w, true);  // told again: it stays so
                    continue;
                }
                SetMinimized(w, false);
                for (const auto& [owned, itsOwner] : m_owner)
                    if (itsOwner == w && m_minimized.count(owned))
                        SetMinimized(owned, false);
            }
        }
        XSync(m_display, False);
    }

private:
    void SetMinimized(::Window w, bool minimized)
    {
        if (minimized) {
            XUnmapWindow(m_display, w);
            m_minimized.insert(w);
        } else {
            XMapWindow(m_display, w);
            m_minimized.erase(w);
        }
        const long wmState[2] = {minimized ? IconicState : NormalState, 0};
        XChangeProperty(m_display, w, m_wmState, m_wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(wmState), 2);
        XChangeProperty(m_display, w, m_netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_hidden), minimized ? 1 : 0);
    }

    Display* m_display;
    ::Window m_root = 0;
    bool m_managing = false;
    Atom m_wmState = 0, m_netWmState = 0, m_hidden = 0;
    Keeps m_keeps = Keeps::WithTheOwner;
    std::map<::Window, ::Window> m_owner;  // owned: owner
    std::set<::Window> m_minimized;
    std::map<::Window, int> m_asked;
};

// A window and its dialog minimized together, the manager reporting them in either order: what
// may stay minimized stays so whatever the order, what may not is asked back once, and a manager
// that keeps the windows minimized is not asked again and again.
TEST_P(Presenter, AMinimizedWindowIsJudgedByTheStatesTheManagerReportsNow)
{
    if (GetParam() == x11test::Desktop::Openbox)
        GTEST_SKIP() << "the test plays the window manager itself";
    struct Case {
        const char* what;
        bool modal;  // the owner disabled under its dialog: neither may stay minimized
        bool dialogFirst;  // the manager reports the dialog's state first
        PlayedManager::Keeps keeps;
        int askedOwner, askedDialog;  // asks to show them again
        bool shown;  // both at the end
    };
    using Keeps = PlayedManager::Keeps;
    const Case cases[] = {
        {"an owner free to be minimized, the dialog's state first", false, true, Keeps::WithTheOwner, 0, 0, false},
        {"an owner free to be minimized, its own state first", false, false, Keeps::WithTheOwner, 0, 0, false},
        // The dialog asked first stays with its minimized owner, then comes back with it.
        {"under a modal dialog, the dialog's state first", true, true, Keeps::WithTheOwner, 1, 1, true},
        // The owner asked first comes back with its dialog, which is no longer minimized when
        // its own ask comes.
        {"under a modal dialog, the owner's state first", true, false, Keeps::WithTheOwner, 1, 0, true},
        {"a manager that keeps them minimized", true, true, Keeps::Everything, 1, 1, false},
        {"a manager that keeps them minimized, the owner's state first", true, false, Keeps::Everything, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedManager manager(s_display->Name());
        ASSERT_TRUE(manager.Managing()) << "another window manager runs on the bare server";
        manager.Keep(c.keeps);
        auto pump = [&](const std::function<bool()>& done, int milliseconds) {
            return Pump(
                [&] {
                    manager.Serve();
                    return done();
                },
                milliseconds);
        };
        HWND frame = MakeFrame(100, 100, 300, 200);
        HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, "PresenterTestWindow", "Dialog",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 520, 140, 260, 160, frame, nullptr,
                                      nullptr, nullptr);
        if (c.modal)
            EnableWindow(frame, FALSE);
        SetActiveWindow(dialog);
        ASSERT_TRUE(pump([&] { return Viewable(frame) && Viewable(dialog); }, 5000));
        // What the manager said of them as they came is read before they are minimized: the
        // states it reports next come in the order the case gives.
        XSync(static_cast<Display*>(m_presenter.Connection()), False);
        pump([] { return false; }, 300);
        const ::Window frameX = m_presenter.XWindowOf(frame), dialogX = m_presenter.XWindowOf(dialog);
        manager.Owns(frameX, dialogX);
        if (c.dialogFirst)
            manager.Minimize({dialogX, frameX});
        else
            manager.Minimize({frameX, dialogX});
        pump(
            [&] {
                return Viewable(frame) == c.shown && Viewable(dialog) == c.shown &&
                       manager.Asked(frameX) >= c.askedOwner && manager.Asked(dialogX) >= c.askedDialog;
            },
            5000);
        pump([] { return false; }, 500);  // nor asked again after
        EXPECT_EQ(manager.Asked(frameX), c.askedOwner) << "the owner";
        EXPECT_EQ(manager.Asked(dialogX), c.askedDialog) << "the dialog";
        EXPECT_EQ(Viewable(frame), c.shown) << "the owner";
        EXPECT_EQ(Viewable(dialog), c.shown) << "the dialog";
        DestroyWindow(dialog);
        DestroyWindow(frame);
        ASSERT_TRUE(pump([] { return true; }, 5000));
    }
}

// A long computation on the program's thread peeks at its messages between steps (so that its
// progress bar moves and its Cancel button works) and never waits for one: what it paints must
// still reach the screen while it works.
TEST_P(Presenter, WhatABusyLoopPaintsShowsWhileItWorks)
{
    HWND frame = MakeFrame();
    const POINT patch = OnScreen(frame, POINT{60, 50});
    auto screenPixel = [&](bool present) {
        // Taken without the test presenting anything itself when `present` is false.
        if (present)
            return Screenshot().At(patch.x, patch.y);
        const std::string file = Temporary("busy.ppm");
        const pid_t child = fork();
        if (child == 0) {
            setenv("DISPLAY", s_display->Name().c_str(), 1);
            execl("/bin/sh", "sh", "-c", ScreenshotCommand(file).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const uint32_t pixel = ReadPicture(file).At(patch.x, patch.y);
        std::remove(file.c_str());
        return pixel;
    };
    auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
    ASSERT_EQ(screenPixel(true), rgb(kPatch));

    for (const COLORREF step : {RGB(30, 200, 60), RGB(200, 30, 90)}) {
        g_patch = step;
        InvalidateRect(frame, nullptr, FALSE);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a step of the work
        }
        EXPECT_EQ(screenPixel(false), rgb(step)) << std::hex << "the screen still shows an earlier patch";
    }
}

// Long work that pumps its queue between steps with PeekMessage (it never waits, so the loop never
// runs dry the way GetMessage sees it) still shows what it paints, without a call of its own.
TEST_P(Presenter, WorkThatOnlyPeeksItsQueueStillShowsWhatItPaints)
{
    HWND busy = CreateWindowExA(0, "PresenterTestWindow", "", WS_POPUP | WS_VISIBLE, 300, 200, 160, 120, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(busy) != 0; }));
    const RECT patch{40, 30, 100, 90};
    for (const COLORREF colour : {RGB(200, 30, 40), RGB(20, 160, 60)}) {
        // A step of the work, then the paint it asks for and its pump.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HDC dc = GetDC(busy);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &patch, brush);
        DeleteObject(brush);
        ReleaseDC(busy, dc);
        DispatchAll();
        const win::Surface shown = m_presenter.CaptureScreen(RECT{340, 230, 400, 290});
        const uint32_t expected = uint32_t{GetRValue(colour)} << 16 | uint32_t{GetGValue(colour)} << 8 | GetBValue(colour);
        EXPECT_EQ(shown.Row(30)[30] & 0xFFFFFF, expected) << std::hex << "the display shows " << shown.Row(30)[30];
    }
}

TEST_P(Presenter, PointerAndWheelReachTheWindowsAsMessages)
{
    HWND frame = MakeFrame();
    HWND child = CreateWindowExA(0, "PresenterTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, frame, nullptr,
                                 nullptr, nullptr);
    HWND button = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 150, 10, 80, 30, frame,
                                  reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(Pump([] { return true; }));

    ASSERT_EQ(Run("xdotool mousemove " + At(OnScreen(child, POINT{30, 20})) + " click 1"), 0);
    ASSERT_TRUE(Pump([&] { return Find(WM_LBUTTONUP, child) != nullptr; })) << "no click";
    const Record* down = Find(WM_LBUTTONDOWN, child);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->lParam, MAKELPARAM(30, 20));
    EXPECT_TRUE(down->wParam & MK_LBUTTON);

    ASSERT_EQ(Run("xdotool mousemove " + At(OnScreen(button, POINT{40, 15})) + " click 1"), 0);
    ASSERT_TRUE(Pump([&] {
        for (const Record& r : g_records)
            if (r.window == frame && r.message == WM_COMMAND && r.wParam == MAKEWPARAM(7, BN_CLICKED))
                return true;
        return false;
    })) << "the button did not say it was clicked";

    ASSERT_EQ(Run("xdotool mousemove " + At(OnScreen(child, POINT{50, 25})) + " click --repeat 2 --delay 60 1"), 0);
    ASSERT_TRUE(Pump([&] { return Find(WM_LBUTTONDBLCLK, child) != nullptr; })) << "no double click";

    SetFocus(child);
    g_records.clear();
    ASSERT_EQ(Run("xdotool click 4 click 5"), 0);
    ASSERT_TRUE(Pump([&] { return Count(WM_MOUSEWHEEL, child) == 2; })) << "no wheel steps";
    std::vector<int> deltas;
    for (const Record& r : g_records)
        if (r.message == WM_MOUSEWHEEL && r.window == child)
            deltas.push_back(GET_WHEEL_DELTA_WPARAM(r.wParam));
    EXPECT_EQ(deltas, (std::vector<int>{120, -120}));
}

// The pixels of a screen rectangle.
std::vector<uint32_t> ScreenPixels(const Picture& screen, const RECT& r)
{
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(screen.At(x, y));
    return pixels;
}

TEST_P(Presenter, ControlsShowAgainOnTheScreenAfterWhatCoveredThemGoes)
{
    // A box put over a button while work runs, then taken away; a bar whose button changes under
    // the lists and the button placed on it: the screen shows the controls as before.
    InitCommonControls();
    HWND frame = MakeFrame(100, 100, 420, 240);
    HWND save = CreateWindowExA(0, "Button", "Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 150, 90, 26, frame,
                                nullptr, nullptr, nullptr);
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 0, 0, frame, nullptr,
                               nullptr, nullptr);
    const TBBUTTON buttons[] = {{0, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0}};
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    HWND list = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 60, 1, 140, 100, bar,
                                nullptr, nullptr, nullptr);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<All makers>"));
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    HWND ok = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 210, 1, 40, 22, bar, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(Pump([] { return true; }));
    auto onScreen = [](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    };
    const RECT saveRect = onScreen(save), listRect = onScreen(list), okRect = onScreen(ok);
    const Picture before = Screenshot();

    HWND box = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 10, 140, 120, 50, frame, nullptr,
                               nullptr, nullptr);
    SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(Pump([] { return true; }));
    ASSERT_TRUE(ScreenPixels(Screenshot(), saveRect) != ScreenPixels(before, saveRect)) << "the box covers the button";
    DestroyWindow(box);
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    ASSERT_TRUE(Pump([] { return true; }));
    const Picture after = Screenshot();
    EXPECT_TRUE(ScreenPixels(after, saveRect) == ScreenPixels(before, saveRect)) << "the button is not drawn again";
    EXPECT_TRUE(ScreenPixels(after, listRect) == ScreenPixels(before, listRect)) << "the list on the bar was drawn over";
    EXPECT_TRUE(ScreenPixels(after, okRect) == ScreenPixels(before, okRect)) << "the button on the bar was drawn over";
}

TEST_P(Presenter, ClicksKeepTheTimingThePersonGaveThem)
{
    HWND frame = MakeFrame();
    HWND box = CreateWindowExA(0, "Button", "Box", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 20, 20, 120, 20,
                               frame, reinterpret_cast<HMENU>(8), nullptr, nullptr);
    HWND child = CreateWindowExA(0, "PresenterTestWindow", "", WS_CHILD | WS_VISIBLE, 20, 60, 100, 50, frame, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(Pump([] { return true; }));
    auto clicks = [&] {
        int n = 0;
        for (const Record& r : g_records)
            n += r.window == frame && r.message == WM_COMMAND && r.wParam == MAKEWPARAM(8, BN_CLICKED);
        return n;
    };

    // A press and a release with one time stamp are a click: the box ticks, on the screen too.
    for (const int expected : {BST_CHECKED, BST_UNCHECKED}) {
        g_records.clear();
        ASSERT_EQ(Run("xdotool mousemove " + At(OnScreen(box, POINT{8, 10})) + " mousedown 1 mouseup 1"), 0);
        ASSERT_TRUE(Pump([&] { return clicks() == 1; })) << "no click";
        EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), expected);
        RECT frameRect{}, boxRect{};
        GetWindowRect(frame, &frameRect);
        GetWindowRect(box, &boxRect);
        const win::Surface picture = m_driver->Capture(frame);
        ExpectShows(Screenshot(), picture, boxRect, POINT{boxRect.left - frameRect.left, boxRect.top - frameRect.top});
    }

    // Clicks made while the program is busy are taken later, together; their own times decide
    // whether they are a double click.
    struct Case {
        const char* what;
        int delay;  // milliseconds between the clicks
        int doubleClicks;
    };
    const Case cases[] = {{"quick clicks", 80, 1}, {"slow clicks", 700, 0}};
    const std::string on = "DISPLAY=" + s_display->Name() + " ";
    for (const Case& c : cases) {
        g_records.clear();
        const std::string at = At(OnScreen(child, POINT{30, 20}));
        // Not pumped meanwhile: the program is busy while the person clicks.
        ASSERT_EQ(std::system((on + "xdotool mousemove " + at + " click 1 sleep " + std::to_string(c.delay / 1000.0) +
                               " click 1")
                                  .c_str()),
                  0);
        ASSERT_TRUE(Pump([&] { return Count(WM_LBUTTONUP, child) == 2; })) << c.what;
        EXPECT_EQ(Count(WM_LBUTTONDBLCLK, child), c.doubleClicks) << c.what;
        EXPECT_EQ(Count(WM_LBUTTONDOWN, child), 2 - c.doubleClicks) << c.what;
        Pump([] { return false; }, 800);  // the next case's first click is a click of its own
    }
}

TEST_P(Presenter, ADragWithCaptureKeepsItsMovesOutsideTheWindow)
{
    HWND frame = MakeFrame();
    g_captureOnPress = true;
    const POINT start = OnScreen(frame, POINT{40, 40});
    ASSERT_EQ(Run("xdotool mousemove " + At(start) + " mousedown 1 mousemove 900 800 mousemove 950 850 mouseup 1"), 0);
    ASSERT_TRUE(Pump([&] { return Find(WM_LBUTTONUP, frame) != nullptr; })) << "the drag did not end";
    bool outside = false;
    for (const Record& r : g_records)
        if (r.window == frame && r.message == WM_MOUSEMOVE && GET_X_LPARAM(r.lParam) > 400)
            outside = true;
    EXPECT_TRUE(outside) << "no WM_MOUSEMOVE came from outside the window while it held the capture";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_P(Presenter, KeysTypeCharactersRepeatAndCarryTheirModifiers)
{
    HWND frame = MakeFrame();
    SetFocus(frame);
    ASSERT_TRUE(Pump([] { return true; }));
    g_records.clear();
    ASSERT_EQ(Run("xdotool type --delay 40 'a\xC3\xA9" "1'"), 0);
    Pump([] { return Count(WM_CHAR) >= 3; });
    std::vector<WPARAM> characters;
    for (const Record& r : g_records)
        if (r.message == WM_CHAR)
            characters.push_back(r.wParam);
    EXPECT_EQ(characters, (std::vector<WPARAM>{'a', 0xE9, '1'}));

    g_records.clear();
    ASSERT_EQ(Run("xdotool keydown b sleep 1 keyup b"), 0);
    ASSERT_TRUE(Pump([] { return Find(WM_KEYUP) != nullptr; }));
    int repeats = 0;
    for (const Record& r : g_records)
        if (r.message == WM_KEYDOWN && r.wParam == 'B' && (r.lParam & (1 << 30)))
            ++repeats;
    EXPECT_GT(repeats, 0) << "a held key gave no repeat";

    g_records.clear();
    ASSERT_EQ(Run("xdotool key shift+Tab"), 0);
    ASSERT_TRUE(Pump([] { return Find(WM_KEYUP) && Find(WM_KEYDOWN); }));
    bool tabWithShift = false;
    for (const Record& r : g_records)
        if (r.message == WM_KEYDOWN && r.wParam == VK_TAB)
            tabWithShift = r.shiftDown;
    EXPECT_TRUE(tabWithShift) << "GetKeyState did not report Shift held with Tab";
}

// xdotool types a character missing from the keymap by binding it to a spare key for the moment of
// its press and unbinding it at once: with no delay the binding is gone before the program reads
// the press, and the key's character must still arrive, with everything typed after it. A capital
// it binds alone by its Unicode code point stays a capital, as the display and every other program
// on it take it.
TEST_P(Presenter, CharactersTypedThroughAKeymapThatChangesArriveWhole)
{
    HWND frame = MakeFrame();
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 250, 24,
                                frame, nullptr, nullptr, nullptr);
    SetFocus(edit);
    ASSERT_TRUE(KeyboardReaches(frame));
    // No key of the map types these letters, whatever an earlier test bound.
    Run("xmodmap -e 'keysym eacute = ' -e 'keysym egrave = ' 2>/dev/null");
    for (const std::string& typed : {std::string("mur-s\xC3\xA9jour \xC3\xA9t\xC3\xA9 \xC3\xA8" "re"),
                                     std::string("c\xC5\x93ur \xC5\x92il-de-b\xC5\x93uf \xC5\xB8")}) {
        SetWindowTextA(edit, "");
        ASSERT_EQ(Run("xdotool type --delay 0 '" + typed + "'"), 0);
        char text[128] = "";
        Pump([&] {
            GetWindowTextA(edit, text, sizeof text);
            return text == typed;
        }, 3000);
        EXPECT_EQ(std::string(text), typed);
    }
}

// A window manager that activates a window on a click holds the pointer until it passes the click
// on, while keys go on to the program; busy with a keyboard map that changes at each character
// (xdotool binding a spare key for each accented one), it passes the click on after the keys
// typed next. Those keys still go where the click put the caret. Keys made while a button is held
// down where the program hears no click wait until it is up.
TEST_P(Presenter, KeysTypedAfterAClickGoWhereTheClickPutTheCaret)
{
    HWND frame = MakeFrame(100, 100, 400, 200);
    HWND name = MakeField(frame, 10), number = MakeField(frame, 60);
    SetFocus(number);
    ASSERT_TRUE(KeyboardReaches(frame));
    Run("xmodmap -e 'keysym eacute = ' -e 'keysym egrave = ' 2>/dev/null");  // none of the map's keys types them
    const std::string accented = "mur \xC3\xA9t\xC3\xA9 \xC3\xA8re";
    ASSERT_EQ(Run("xdotool mousemove " + At(OnScreen(name, POINT{100, 12})) + " click 1 && xdotool type --delay 0 '" +
                  accented + "' && xdotool mousemove " + At(OnScreen(number, POINT{100, 12})) +
                  " click 1 && xdotool type 5"),
              0);
    const auto text = TextOf;
    Pump([&] { return !text(number).empty(); }, 5000);
    EXPECT_EQ(text(number), "5");
    EXPECT_EQ(text(name), accented);

    // The left button held where the program hears no click: on the window manager's title bar, or
    // on the bare screen.
    SetWindowTextA(number, "");
    const POINT elsewhere = GetParam() == x11test::Desktop::Openbox ? OnScreen(frame, POINT{100, -8}) : POINT{1200, 1000};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("xdotool mousemove " + At(elsewhere) + " mousedown 1 && xdotool type 42 && sleep 0.2 && xdotool mouseup 1"), 0);
    EXPECT_TRUE(Pump([&] { return text(number) == "42"; }, 4000)) << "typed: " << text(number);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A window manager busy for longer than a person waits (a loaded machine) holds a click back for
// seconds, the button down all that time; the keys typed after the click still wait for it. A
// client of the test's own stands in for that manager: it holds the pointer on the program's
// window from the press on, and only then lets the press through.
TEST_P(Presenter, KeysWaitForAClickThatAManagerHoldsBackForSeconds)
{
    HWND frame = MakeFrame(100, 100, 400, 200);
    HWND name = MakeField(frame, 10), number = MakeField(frame, 60);
    SetFocus(number);
    ASSERT_TRUE(KeyboardReaches(frame));
    Display* manager = XOpenDisplay(s_display->Name().c_str());
    ASSERT_NE(manager, nullptr);
    // On the outermost window round the program's (the manager's frame, under one), which is the
    // first a press looks for a grab on; the manager's own grabs ask for other modifiers there.
    ::Window target = m_presenter.XWindowOf(frame);
    for (;;) {
        ::Window rootOf = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        ASSERT_TRUE(XQueryTree(manager, target, &rootOf, &parent, &children, &count));
        if (children)
            XFree(children);
        if (parent == rootOf)
            break;
        target = parent;
    }
    XGrabButton(manager, Button1, 0, target, False, ButtonPressMask, GrabModeSync, GrabModeAsync, None, None);
    XSync(manager, False);
    std::atomic<bool> pressHeld{false};
    std::thread holder([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pollfd connection{ConnectionNumber(manager), POLLIN, 0};
        while (XPending(manager) == 0 && std::chrono::steady_clock::now() < deadline)
            poll(&connection, 1, 50);
        if (XPending(manager) != 0) {
            XEvent press;
            XNextEvent(manager, &press);  // the pointer is frozen from the press on
            pressHeld = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            XAllowEvents(manager, ReplayPointer, CurrentTime);
        }
        XUngrabButton(manager, Button1, 0, target);
        XSync(manager, False);
    });
    const int typed = Run("xdotool mousemove " + At(OnScreen(name, POINT{100, 12})) + " click 1 && xdotool type 42");
    const auto text = TextOf;
    Pump([&] { return text(name) == "42" || !text(number).empty(); }, 8000);
    holder.join();
    XCloseDisplay(manager);
    ASSERT_EQ(typed, 0);
    ASSERT_TRUE(pressHeld) << "the press never reached the stand-in manager";
    EXPECT_EQ(text(name), "42");
    EXPECT_EQ(text(number), "");
}

// A second layout chosen while the program runs: its keys type that layout's characters.
TEST_P(Presenter, KeysTypeTheCharactersOfTheLayoutInUse)
{
    if (!x11test::HasProgram("setxkbmap"))
        GTEST_SKIP() << "setxkbmap is not installed (scripts/setup installs it)";
    HWND frame = MakeFrame();
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 250, 24, frame, nullptr,
                                nullptr, nullptr);
    SetFocus(edit);
    ASSERT_TRUE(KeyboardReaches(frame));
    ASSERT_EQ(Run("setxkbmap -layout us,fr"), 0);
    // Another client chooses the layout and presses the keys (xdotool would choose the group of
    // each key it sends itself).
    Display* keyboard = XOpenDisplay(s_display->Name().c_str());
    ASSERT_NE(keyboard, nullptr);
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        XkbLockGroup(keyboard, XkbUseCoreKbd, 0);
        XCloseDisplay(keyboard);
        Run("setxkbmap -layout us");
    }};
    XkbLockGroup(keyboard, XkbUseCoreKbd, 1);
    // By their places on the keyboard: where a US layout has Q, 2 and M, a French one has A, é
    // and a comma; where it has [ and E, the circumflex accent that the next letter takes, and E;
    // where it has a colon (Shift and ;), a full stop.
    constexpr unsigned kShift = 50;
    const std::pair<unsigned, bool> strokes[] = {
        {24, true},  {24, false}, {11, true},     {11, false}, {kShift, true}, {24, true},     {24, false},
        {kShift, false}, {58, true}, {58, false}, {34, true},  {34, false},    {26, true},     {26, false},
        {kShift, true}, {59, true},  {59, false}, {kShift, false}};
    for (const auto& [keycode, down] : strokes)
        XTestFakeKeyEvent(keyboard, keycode, down, 0);
    XSync(keyboard, False);
    char text[64] = "";
    Pump([&] {
        GetWindowTextA(edit, text, sizeof text);
        return std::string(text).size() >= 8;
    }, 3000);
    EXPECT_EQ(std::string(text), "a\xC3\xA9" "A,\xC3\xAA.");
}

TEST_P(Presenter, ClipboardTextGoesBothWays)
{
    HWND frame = MakeFrame();
    const std::string ours = "copied in the suite \xC3\xA9";
    ASSERT_TRUE(OpenClipboard(frame));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, ours.size() + 1);
    std::memcpy(GlobalLock(block), ours.c_str(), ours.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    const std::string file = Temporary("clip.txt");
    ASSERT_EQ(Run("xclip -o -selection clipboard > " + file), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), ours);
    std::remove(file.c_str());

    ASSERT_EQ(Run("printf 'set by xclip' | xclip -i -selection clipboard"), 0);
    // xclip takes the selection from its own process; until the server's notice of that has
    // reached us, the clipboard still holds our text.
    std::string pasted;
    EXPECT_TRUE(Pump([&] {
        if (!OpenClipboard(frame))
            return false;
        HANDLE data = GetClipboardData(CF_TEXT);
        pasted = data ? static_cast<const char*>(GlobalLock(data)) : "";
        if (data)
            GlobalUnlock(data);
        CloseClipboard();
        return pasted == "set by xclip";
    })) << "the other program's text did not come; the clipboard held \"" << pasted << "\"";
}

// The messages of a drag source written out by hand, on a connection of the test's own.
class DragSource {
public:
    explicit DragSource(const std::string& displayName) : m_display(XOpenDisplay(displayName.c_str()))
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, AtomOf("XdndSelection"), m_window, CurrentTime);
    }
    ~DragSource()
    {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    ::Atom AtomOf(const char* name) { return XInternAtom(m_display, name, False); }

    void Send(unsigned long target, const char* message, long l1, long l2, long l3, long l4)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = AtomOf(message);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(m_window);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(m_display, target, False, NoEventMask, &e);
        XFlush(m_display);
    }

    // Answers requests for the dragged data; the answer of the target to `message`, if one came.
    std::optional<XClientMessageEvent> Poll(const char* message, const std::string& data)
    {
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == SelectionRequest) {
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = r.requestor;
                reply.selection = r.selection;
                reply.target = r.target;
                reply.time = r.time;
                reply.property = r.property;
                XChangeProperty(m_display, r.requestor, r.property, r.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                XSendEvent(m_display, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
                XFlush(m_display);
            } else if (e.type == ClientMessage && e.xclient.message_type == AtomOf(message)) {
                return e.xclient;
            }
        }
        return std::nullopt;
    }

private:
    Display* m_display;
    Window m_window;
};

TEST_P(Presenter, FilesDraggedFromAnotherProgramArriveThroughTheDropPath)
{
    HWND frame = MakeFrame();
    DragAcceptFiles(frame, TRUE);
    const unsigned long target = m_presenter.XWindowOf(frame);
    const POINT at = OnScreen(frame, POINT{50, 40});
    const long position = static_cast<long>(at.x) << 16 | at.y;
    const std::string uris = "file:///tmp/first%20one.jpg\r\nhttp://example.org/skipped\r\nfile:///tmp/second.png\r\n";

    struct Case {
        const char* type;
        bool accepted;
    };
    for (const Case c : {Case{"text/uri-list", true}, Case{"text/plain", false}}) {
        SCOPED_TRACE(c.type);
        g_dropped.clear();
        DragSource source(s_display->Name());
        source.Send(target, "XdndEnter", 5L << 24, static_cast<long>(source.AtomOf(c.type)), 0, 0);
        source.Send(target, "XdndPosition", 0, position, CurrentTime, static_cast<long>(source.AtomOf("XdndActionCopy")));
        std::optional<XClientMessageEvent> status;
        ASSERT_TRUE(Pump([&] { return (status = source.Poll("XdndStatus", uris)).has_value(); })) << "no XdndStatus";
        EXPECT_EQ((status->data.l[1] & 1) != 0, c.accepted);
        source.Send(target, "XdndDrop", 0, CurrentTime, 0, 0);
        std::optional<XClientMessageEvent> finished;
        ASSERT_TRUE(Pump([&] { return (finished = source.Poll("XdndFinished", uris)).has_value(); })) << "no XdndFinished";
        EXPECT_EQ((finished->data.l[1] & 1) != 0, c.accepted);
        Pump([] { return !g_dropped.empty(); }, c.accepted ? 3000 : 300);
        if (c.accepted)
            EXPECT_EQ(g_dropped, (std::vector<std::string>{win::ToWindowsPath("/tmp/first one.jpg"),
                                                          win::ToWindowsPath("/tmp/second.png")}));
        else
            EXPECT_TRUE(g_dropped.empty());
    }
}

// Mesa unloads its GL driver when the display connection closes, which comes before
// LeakSanitizer's report at exit; the driver's lasting allocations then show as an unknown module
// that the suppression file cannot name. Keeping every loaded driver mapped to the end avoids that.
void KeepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.size() > 7 && path.compare(path.size() - 7, 7, "_dri.so") == 0)
                dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

TEST_P(Presenter, AGlWindowDrawsThroughGlxIntoThePresentedPixels)
{
    WNDCLASSA c{};
    c.style = CS_OWNDC;
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "PresenterGlWindow";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(0, "PresenterGlWindow", "", WS_POPUP | WS_VISIBLE, 300, 300, 200, 160, nullptr,
                                  nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR d{};
    ASSERT_TRUE(DescribePixelFormat(dc, 1, sizeof d, &d) && SetPixelFormat(dc, 1, &d));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_NE(glXGetCurrentContext(), nullptr) << "the context was not made through GLX";
    KeepGlDriversLoaded();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(std::strlen(renderer), 0u);
    glViewport(0, 0, 200, 160);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.8f, -0.8f);
    glVertex2f(0.8f, -0.8f);
    glVertex2f(0.0f, 0.8f);
    glEnd();
    ASSERT_TRUE(SwapBuffers(dc));
    ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(window) != 0; }));
    const Picture screen = Screenshot();
    EXPECT_EQ(screen.At(302, 302), 0x0000FFu) << "the clear colour";
    EXPECT_EQ(screen.At(400, 380), 0xFF0000u) << "the triangle";
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
}

TEST_P(Presenter, AGlContextMadeOnTheDisplayIsDeletedQuietlyAfterItWent)
{
    // A renderer keeps its context on a bitmap between draws and deletes it at the program's end,
    // after the presenter closed the display: nothing of it may reach the closed connection.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const HGDIOBJ before = SelectObject(dc, bitmap);
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
    wanted.cColorBits = 32;
    wanted.cDepthBits = 24;
    const int format = ChoosePixelFormat(dc, &wanted);
    ASSERT_TRUE(format && SetPixelFormat(dc, format, &wanted));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_NE(glXGetCurrentContext(), nullptr) << "the context was not made through GLX";
    KeepGlDriversLoaded();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();

    m_presenter.Close();  // still current, as the renderer leaves it
    EXPECT_FALSE(wglMakeCurrent(dc, context)) << "it draws no more";
    EXPECT_TRUE(wglDeleteContext(context));
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

INT_PTR QuietPage(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_P(Presenter, PopUpsAndSheetsShowAsTheyAreDrawn)
{
    HWND frame = MakeFrame(100, 100, 420, 300);

    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20, 20, 150,
                                 200, frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
    for (const char* text : {"North", "East", "South", "West"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(combo, &parts));
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ExpectPresented(parts.hwndList, "the dropped list of a combo box");
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);

    InitCommonControls();
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, frame,
                               nullptr, nullptr, nullptr);
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = frame;
    tool.uId = 1;
    tool.rect = RECT{220, 120, 400, 260};
    tool.lpszText = const_cast<LPSTR>("A tip on the display");
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    ASSERT_EQ(Run("xdotool mousemove " + At(OnScreen(frame, POINT{300, 180}))), 0);
    ASSERT_TRUE(Pump([&] { return IsWindowVisible(tip) != FALSE; })) << "the tip did not show";
    ExpectPresented(tip, "a tooltip");
    SendMessageA(tip, TTM_POP, 0, 0);  // out of the way of what comes next
    ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(tip) == 0; }));

    testdialogs::DialogTemplateBuilder page(false, WS_CHILD | WS_CAPTION | WS_DISABLED, 0, 0, 0, 160, 90, "Page");
    page.Item(0x82, "", "Settings shown on the display", -1, WS_CHILD | WS_VISIBLE, 5, 5, 140, 10)
        .Item(0x81, "", "text", 100, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 5, 20, 80, 12);
    testdialogs::TemplateInMemory pageMemory(page.Bytes());
    PROPSHEETPAGEA description{};
    description.dwSize = sizeof description;
    description.dwFlags = PSP_DLGINDIRECT;
    description.pResource = pageMemory.As<DLGTEMPLATE>();
    description.pfnDlgProc = QuietPage;
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    header.hwndParent = frame;
    header.pszCaption = "Sheet";
    header.nPages = 1;
    header.ppsp = &description;
    HWND sheet = reinterpret_cast<HWND>(PropertySheetA(&header));
    ASSERT_TRUE(IsWindow(sheet));
    ExpectPresented(sheet, "a property sheet");
    DestroyWindow(sheet);
}

// The message box as the window system drew it, recorded from inside the box's own loop.
struct ShownBox {
    win::Surface picture;
    RECT client{};  // on the screen
    POINT clientInWindow{};
    RECT text{}, yes{};  // the text and the default button, on the screen
};
ShownBox g_box;
win::testing::Driver* g_boxDriver = nullptr;
// The person took the screenshot: what the window system drew until then is what it shows.
std::atomic<bool> g_shotTaken{false};

RECT ScreenRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The picture and the client area of a window whose own modal loop is running.
void RecordWindow(HWND window)
{
    if (!window || !g_boxDriver)
        return;
    g_box.picture = g_boxDriver->Capture(window);
    const RECT frame = ScreenRectOf(window);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    g_box.client = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    g_box.clientInWindow = POINT{origin.x - frame.left, origin.y - frame.top};
}

// Timers that record a window's picture again and again until the screenshot is taken, so that the
// last picture is the one the screen showed, however long the window took to be drawn.
void RecordBox(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_shotTaken) {
        KillTimer(nullptr, id);
        return;
    }
    HWND box = FindWindowA("#32770", "Presenter test");
    if (!box)
        return;
    RecordWindow(box);
    g_box.text = ScreenRectOf(GetDlgItem(box, 0xFFFF));
    g_box.yes = ScreenRectOf(GetDlgItem(box, IDYES));
}

void RecordFileDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_shotTaken) {
        KillTimer(nullptr, id);
        return;
    }
    RecordWindow(FindWindowA("#32770", "Open on the display"));
}

INT_PTR AskingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    static int answer = 0;
    switch (message) {
    case WM_INITDIALOG: PostMessageA(dialog, WM_APP, 0, 0); return TRUE;
    case WM_APP:
        SetTimer(nullptr, 0, 100, RecordBox);
        answer = MessageBoxA(dialog, "Replace the file?", "Presenter test", MB_YESNO | MB_ICONQUESTION);
        SetWindowTextA(dialog, answer == IDYES ? "Answered yes" : "Answered no");
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
            EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 100 + answer : LOWORD(wParam));
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

// How many pixels of a screen rectangle have a colour.
int CountColour(const Picture& screen, const RECT& r, uint32_t colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += screen.At(x, y) == colour;
    return n;
}

TEST_P(Presenter, AModalDialogWithAMessageBoxIsDrivenToItsEnd)
{
    HWND frame = MakeFrame();
    testdialogs::DialogTemplateBuilder dialog(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0,
                                              40, 40, 180, 80, "Asking");
    dialog.Item(0x80, "", "Close", IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 55, 50, 14);
    testdialogs::TemplateInMemory memory(dialog.Bytes());
    const std::string artefacts = getenv("SUITE_TEST_ARTEFACTS") ? getenv("SUITE_TEST_ARTEFACTS") : testing::TempDir();
    const std::string shot = artefacts + "/x11-modal-dialog.png";
    const std::string pixels = Temporary("modal.ppm");
    g_box = ShownBox{};
    g_boxDriver = m_driver.get();
    g_shotTaken = false;
    std::thread person([&] {
        // A person looks, answers the box with its default button, then closes the dialog.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        [[maybe_unused]] int ignored = std::system((display + ScreenshotCommand(pixels)).c_str());
        g_shotTaken = true;
        ignored = std::system(("mkdir -p " + artefacts + " && convert ppm:" + pixels + " png:" + shot).c_str());
        ignored = std::system((display + "xdotool key Return").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ignored = std::system((display + "xdotool key Escape").c_str());
    });
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, AskingDialog, 0);
    person.join();
    g_boxDriver = nullptr;
    EXPECT_EQ(result, 100 + IDYES) << "the box's default button, then the dialog's Escape";
    EXPECT_EQ(access(shot.c_str(), R_OK), 0) << "no screenshot at " << shot;

    // The display showed the box as it was drawn: its text, icon and buttons, pixel for pixel.
    ASSERT_GT(g_box.picture.Width(), 0) << "the box was not up while its loop ran";
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_box.picture, g_box.client, g_box.clientInWindow);
    const uint32_t face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
    const auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    EXPECT_GT(CountColour(screen, g_box.text, rgb(ink)), 20) << "no text of the box on the screen";
    EXPECT_GT(CountColour(screen, g_box.yes, rgb(face)), 200) << "no face of the Yes button on the screen";
    EXPECT_GT(CountColour(screen, g_box.yes, rgb(ink)), 10) << "no caption of the Yes button on the screen";
}

TEST_P(Presenter, TheKeyboardParkedOnAWindowNoProgramShowsLeavesTheProgramActive)
{
    // Window managers park the keyboard on a window of their own (override-redirect, off the
    // screen) while they choose who gets it next, as when a message box of the program went away:
    // the program stays active and its focused field hears nothing of it. A window that another
    // program shows taking the keyboard makes the program inactive.
    HWND frame = MakeFrame();
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, frame, nullptr,
                                nullptr, nullptr);
    SetFocus(edit);
    auto* ours = static_cast<Display*>(m_presenter.Connection());
    const auto focusOn = [&](unsigned long window) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(ours, &focus, &revert);
        return focus == window;
    };
    ASSERT_TRUE(Pump([&] { return focusOn(m_presenter.XWindowOf(frame)); })) << "the frame never had the keyboard";
    // The manager's own activation of the frame, which the program asked for too, is behind it:
    // it cannot take the keyboard back from the parking window.
    ASSERT_TRUE(ManagerCaughtUp()) << "the manager did not answer";

    Display* other = XOpenDisplay(s_display->Name().c_str());
    ASSERT_NE(other, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const ::Window parking = XCreateWindow(other, DefaultRootWindow(other), -100, -100, 1, 1, 0, 0, InputOnly,
                                           CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(other, parking);
    XSync(other, False);
    g_records.clear();
    XSetInputFocus(other, parking, RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    EXPECT_TRUE(Pump([&] { return focusOn(parking); }));
    // What the program makes of it: the display's notice that the frame lost the keyboard is
    // in the program's queue once a round trip on its connection came back, and read next.
    XSync(ours, False);
    int rounds = 0;
    Pump([&] { return ++rounds > 2; });
    EXPECT_TRUE(focusOn(parking)) << "the keyboard left the parking window before the program looked";
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), edit);
    for (const Record& r : g_records)
        EXPECT_FALSE(r.message == WM_ACTIVATE && LOWORD(r.wParam) == WA_INACTIVE) << "the frame was deactivated";

    // The manager hands the keyboard back; then another program's window takes it.
    XSetInputFocus(other, m_presenter.XWindowOf(frame), RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(Pump([&] { return focusOn(m_presenter.XWindowOf(frame)); }));
    const ::Window shown = XCreateSimpleWindow(other, DefaultRootWindow(other), 500, 400, 120, 80, 0, 0, 0);
    XMapWindow(other, shown);
    XSync(other, False);
    ASSERT_TRUE(Pump([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(other, shown, &a) && a.map_state == IsViewable;
    }));
    XSetInputFocus(other, shown, RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    EXPECT_TRUE(Pump([] { return GetActiveWindow() == nullptr; })) << "another program's window took the keyboard";
    XCloseDisplay(other);
    DestroyWindow(frame);
}

// ---- the keyboard under a window manager ----

enum { kOpenSub = 40, kNextButton = 41, kTyped = 42 };

// What the dialogs of the keyboard tests did, for the person's thread to read.
struct KeyboardDialogs {
    std::atomic<HWND> dialog{nullptr};
    std::atomic<int> okX{0}, okY{0};  // the centre of the sub-dialog's OK, on the screen
    std::atomic<bool> subUp{false};
    std::vector<BYTE> subTemplate;
    std::string typed;
    RECT ended{};  // where the dialog stood when it ended
};
KeyboardDialogs g_keyboard;

INT_PTR SubDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        RECT ok{};
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        g_keyboard.okX = (ok.left + ok.right) / 2;
        g_keyboard.okY = (ok.top + ok.bottom) / 2;
        g_keyboard.subUp = true;
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            g_keyboard.subUp = false;
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// A dialog with a button that opens a modal sub-dialog, a second button, an edit and OK.
INT_PTR KeyboardDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: g_keyboard.dialog = dialog; return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kOpenSub: {
            testdialogs::TemplateInMemory memory(g_keyboard.subTemplate);
            DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), dialog, SubDialog, 0);
            return TRUE;
        }
        case IDOK:
        case IDCANCEL: {
            char text[32] = "";
            GetDlgItemTextA(dialog, kTyped, text, sizeof text);
            g_keyboard.typed = text;
            GetWindowRect(dialog, &g_keyboard.ended);
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// A dialog no key reaches would wait for good: it ends as given up (-2) after a while.
constexpr INT_PTR kGivenUp = -2;
void GiveUpOnTheKeyboardDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (HWND sub = FindWindowA("#32770", "Sub"))
        EndDialog(sub, IDCANCEL);
    if (g_keyboard.dialog)
        EndDialog(g_keyboard.dialog, kGivenUp);
}

std::vector<BYTE> KeyboardDialogTemplate(DWORD style, short x, short y)
{
    testdialogs::DialogTemplateBuilder b(false, style, 0, x, y, 200, 80, "Keyboard");
    b.Item(0x80, "", "Open...", kOpenSub, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 60, 14)
        .Item(0x80, "", "Next", kNextButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 10, 60, 14)
        .Item(0x81, "", "", kTyped, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 35, 100, 12)
        .Item(0x80, "", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 60, 50, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 60, 50, 14);
    return b.Bytes();
}

// How the display holds a window of the program: read from inside a modal loop by a timer.
struct HeldWindow {
    bool seen = false;
    bool overrideRedirect = true;
    unsigned long transientFor = 0;
    std::vector<long> motifHints;
    win::Surface picture;  // the whole window
    RECT frame{};
};
HeldWindow g_held;
win::X11Presenter* g_heldPresenter = nullptr;

void LookAtTheKeyboardDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    HWND dialog = g_keyboard.dialog;
    if (!dialog || !g_heldPresenter || !g_boxDriver)
        return;
    auto* display = static_cast<Display*>(g_heldPresenter->Connection());
    const unsigned long x = g_heldPresenter->XWindowOf(dialog);
    XWindowAttributes attributes{};
    if (!x || !XGetWindowAttributes(display, x, &attributes))
        return;
    g_held.seen = true;
    g_held.overrideRedirect = attributes.override_redirect;
    ::Window owner = 0;
    if (XGetTransientForHint(display, x, &owner))
        g_held.transientFor = owner;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    if (XGetWindowProperty(display, x, hints, 0, 5, False, hints, &type, &format, &items, &after, &data) == Success &&
        data && format == 32)
        g_held.motifHints.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + items);
    if (data)
        XFree(data);
    g_held.picture = g_boxDriver->Capture(dialog);
    GetWindowRect(dialog, &g_held.frame);
}

TEST_P(Presenter, ADialogWithoutCaptionIsTheManagersAndTakesTheKeyboard)
{
    // A dialog without caption is no pop-up: the window manager has it (transient for its owner,
    // without decorations, its own frame shown), and typing, Tab, Return and Escape reach it, also
    // when no other window of the program is there to hold the keyboard. A dialog whose caption has
    // no system menu draws that caption itself, without the manager's buttons, and moves by it.
    HWND frame = MakeFrame();
    struct Case {
        const char* what;
        DWORD style;
        bool owned;
        const char* keys;  // what the person does once the dialog is up
        INT_PTR result;
        const char* typed;
        bool dragCaption;
    };
    const Case cases[] = {
        {"owned; typed, then Return", WS_POPUP | WS_SYSMENU | DS_MODALFRAME, true, "key Tab Tab type 42", IDOK, "42",
         false},
        {"alone; typed, then Escape", WS_POPUP | WS_SYSMENU | DS_MODALFRAME, false, "key Tab Tab type 7", IDCANCEL, "7",
         false},
        {"caption without system menu; moved by it", WS_POPUP | WS_CAPTION | DS_MODALFRAME, true, "key Tab Tab type 5",
         IDOK, "5", true},
    };
    const std::string pixels = Temporary("captionless.ppm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testdialogs::TemplateInMemory memory(KeyboardDialogTemplate(c.style, 30, 30));
        g_keyboard.dialog = nullptr;
        g_keyboard.typed.clear();
        g_held = HeldWindow{};
        g_heldPresenter = &m_presenter;
        g_boxDriver = m_driver.get();
        std::thread person([&] {
            const std::string on = "DISPLAY=" + s_display->Name() + " ";
            for (int i = 0; i < 100 && !g_keyboard.dialog; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            [[maybe_unused]] int ignored = std::system((on + ScreenshotCommand(pixels)).c_str());
            ignored = std::system((on + "xdotool " + c.keys).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (c.dragCaption) {
                const int x = g_held.frame.left + 40, y = g_held.frame.top + 8;
                ignored = std::system((on + "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                       " sleep 0.2 mousedown 1 sleep 0.3 mousemove " + std::to_string(x + 30) + " " +
                                       std::to_string(y + 20) + " sleep 0.2 mousemove " + std::to_string(x + 60) + " " +
                                       std::to_string(y + 40) + " sleep 0.3 mouseup 1")
                                          .c_str());
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            ignored = std::system((on + "xdotool key " + (c.result == IDOK ? "Return" : "Escape")).c_str());
        });
        if (!c.owned)
            ShowWindow(frame, SW_HIDE);
        SetTimer(nullptr, 0, 500, LookAtTheKeyboardDialog);
        const UINT_PTR guard = SetTimer(nullptr, 0, 15000, GiveUpOnTheKeyboardDialog);
        const INT_PTR result =
            DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), c.owned ? frame : nullptr, KeyboardDialog, 0);
        KillTimer(nullptr, guard);
        person.join();
        g_heldPresenter = nullptr;
        g_boxDriver = nullptr;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(g_keyboard.typed, c.typed);
        ASSERT_TRUE(g_held.seen) << "the dialog was not on the display while its loop ran";
        EXPECT_FALSE(g_held.overrideRedirect);
        EXPECT_EQ(g_held.transientFor, c.owned ? m_presenter.XWindowOf(frame) : 0);
        EXPECT_EQ(g_held.motifHints.size(), 5u) << "no _MOTIF_WM_HINTS";
        if (g_held.motifHints.size() == 5)
            EXPECT_EQ(g_held.motifHints[2], 0) << "no decorations of the manager's";
        // All of the window shows, its own frame with it, where the program put it.
        const Picture screen = ReadPicture(pixels);
        std::remove(pixels.c_str());
        ExpectShows(screen, g_held.picture, g_held.frame, POINT{0, 0});
        // The manager moves it by the caption it draws; without a manager nothing moves it.
        if (c.dragCaption && GetParam() == x11test::Desktop::Openbox) {
            EXPECT_EQ(g_keyboard.ended.left - g_held.frame.left, 60);
            EXPECT_EQ(g_keyboard.ended.top - g_held.frame.top, 40);
        }
    }
}

std::atomic<bool> g_ownerClicked{false};
std::atomic<unsigned long> g_focusAfterClick{0}, g_dialogWindow{0};

void LookAtTheKeyboardAfterTheClick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_ownerClicked || !g_heldPresenter)
        return;
    KillTimer(nullptr, id);
    g_heldPresenter->ProcessEvents(0);  // what the window manager did on the click
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(g_heldPresenter->Connection()), &focus, &revert);
    g_focusAfterClick = focus;
    g_dialogWindow = g_heldPresenter->XWindowOf(g_keyboard.dialog);
}

TEST_P(Presenter, AClickOnTheOwnerOfAModalDialogGivesTheDialogTheKeyboard)
{
    // As on Windows, the disabled owner passes the activation on: the dialog keeps the keyboard.
    HWND frame = MakeFrame(100, 100, 700, 500);
    testdialogs::TemplateInMemory memory(
        KeyboardDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20));
    g_keyboard.dialog = nullptr;
    g_keyboard.typed.clear();
    g_ownerClicked = false;
    g_focusAfterClick = 0;
    g_heldPresenter = &m_presenter;
    const POINT ownerPoint = OnScreen(frame, POINT{600, 400});  // clear of the dialog
    std::thread person([&] {
        const std::string on = "DISPLAY=" + s_display->Name() + " ";
        for (int i = 0; i < 100 && !g_keyboard.dialog; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        [[maybe_unused]] int ignored = std::system((on + "xdotool mousemove " + At(ownerPoint) + " click 1").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        g_ownerClicked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ignored = std::system((on + "xdotool key Tab Tab type 9").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ignored = std::system((on + "xdotool key Return").c_str());
    });
    SetTimer(nullptr, 0, 100, LookAtTheKeyboardAfterTheClick);
    const UINT_PTR guard = SetTimer(nullptr, 0, 15000, GiveUpOnTheKeyboardDialog);
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, KeyboardDialog, 0);
    KillTimer(nullptr, guard);
    person.join();
    g_heldPresenter = nullptr;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_keyboard.typed, "9");
    EXPECT_NE(g_dialogWindow, 0u) << "not looked at";
    EXPECT_EQ(g_focusAfterClick, g_dialogWindow) << "the owner " << m_presenter.XWindowOf(frame);
}

TEST_P(Presenter, AfterASubDialogTheParentAnswersTabAndReturnAtOnce)
{
    // The parent's button opens a sub-dialog; however that ends, Tab and Return work in the parent
    // without a click: the person tabs to the edit, types and confirms with Return.
    HWND frame = MakeFrame();
    testdialogs::DialogTemplateBuilder sub(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 20, 20, 120, 40,
                                           "Sub");
    sub.Item(0x80, "", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 20, 45, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 65, 20, 45, 14);
    g_keyboard.subTemplate = sub.Bytes();
    const std::vector<BYTE> bytes = KeyboardDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20);
    struct Case {
        const char* what;
        bool click;  // the sub-dialog's OK clicked, else the key
        const char* key;
    };
    const Case cases[] = {{"OK by Return", false, "Return"}, {"Cancel by Escape", false, "Escape"}, {"OK clicked", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testdialogs::TemplateInMemory memory(bytes);
        g_keyboard.dialog = nullptr;
        g_keyboard.subUp = false;
        g_keyboard.typed.clear();
        std::thread person([&] {
            const std::string on = "DISPLAY=" + s_display->Name() + " ";
            auto wait = [](const std::atomic<bool>& up, bool value) {
                for (int i = 0; i < 100 && up != value; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            };
            for (int i = 0; i < 100 && !g_keyboard.dialog; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // "Open..." has the focus: Space presses it.
            [[maybe_unused]] int ignored = std::system((on + "xdotool key space").c_str());
            wait(g_keyboard.subUp, true);
            const std::string end = c.click ? "mousemove " + std::to_string(g_keyboard.okX) + " " +
                                                  std::to_string(g_keyboard.okY) + " click 1"
                                            : std::string("key ") + c.key;
            ignored = std::system((on + "xdotool " + end).c_str());
            wait(g_keyboard.subUp, false);
            ignored = std::system((on + "xdotool key Tab Tab type 5").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ignored = std::system((on + "xdotool key Return").c_str());
        });
        const UINT_PTR guard = SetTimer(nullptr, 0, 20000, GiveUpOnTheKeyboardDialog);
        const INT_PTR result = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), frame, KeyboardDialog, 0);
        KillTimer(nullptr, guard);
        person.join();
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(g_keyboard.typed, "5");
    }
}

// A pop-up menu as the window system drew it, recorded from inside the menu's own loop.
struct ShownMenu {
    win::Surface picture;
    RECT frame{};  // on the screen
    POINT save{};  // the centre of its "Save" item, on the screen
    std::atomic<bool> recorded{false};
};
ShownMenu g_menu;
HMENU g_trackedMenu = nullptr;

// Asked again by its timer until the menu is up: on a busy machine the person's click that opens
// it may come late.
void RecordMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND window = FindWindowA("#32768", nullptr);
    RECT item{};
    if (!window || !g_boxDriver || !GetMenuItemRect(nullptr, g_trackedMenu, 1, &item))
        return;
    KillTimer(nullptr, id);
    g_menu.picture = g_boxDriver->Capture(window);
    g_menu.frame = ScreenRectOf(window);
    g_menu.save = POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    g_menu.recorded = true;
}

// The person's side: waits until the menu was recorded (at most 10 s), then a moment for the
// display to show it.
void WaitForRecordedMenu()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!g_menu.recorded && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

TEST_P(Presenter, APopUpMenuShowsWhereItIsPlacedAndTakesTheClick)
{
    HWND frame = MakeFrame();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 100, "&Open...\tCtrl+O");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 101, "&Save");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 102, "&Print");
    m_driver->UseMenuWindows();
    g_trackedMenu = menu;
    g_boxDriver = m_driver.get();
    g_menu.recorded = false;
    const std::string pixels = Temporary("menu.ppm");
    std::thread person([&] {
        // A person looks at the menu, then clicks "Save" (or, were it not up, presses Escape).
        WaitForRecordedMenu();
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        [[maybe_unused]] int ignored = std::system((display + ScreenshotCommand(pixels)).c_str());
        const std::string act = g_menu.recorded ? "xdotool mousemove " + At(g_menu.save) + " click 1" : "xdotool key Escape";
        ignored = std::system((display + act).c_str());
    });
    const UINT_PTR recorder = SetTimer(nullptr, 0, 100, RecordMenu);
    const POINT at = OnScreen(frame, POINT{60, 40});
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD, at.x, at.y, frame, nullptr);
    person.join();
    KillTimer(nullptr, recorder);
    g_boxDriver = nullptr;
    DestroyMenu(menu);
    EXPECT_EQ(chosen, 101);
    ASSERT_TRUE(g_menu.recorded) << "the menu was not up while its loop ran";
    EXPECT_EQ(g_menu.frame.left, at.x);
    EXPECT_EQ(g_menu.frame.top, at.y);
    // The display showed the menu at its place, pixel for pixel, with no frame of the desktop's.
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_menu.picture, g_menu.frame, POINT{0, 0});
}

TEST_P(Presenter, AMenuBarShowsAboveTheClientAreaAndItsItemsOpenTheirMenus)
{
    HWND frame = MakeFrame();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(file, MF_STRING, 101, "&Save");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_STRING, 102, "&Help");
    ASSERT_TRUE(SetMenu(frame, bar));
    m_driver->UseMenuWindows();
    RECT window{}, first{}, last{};
    GetWindowRect(frame, &window);
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 1, &last));

    // The desktop's frame holds the bar with the client area: its items show as the window drew them.
    const win::Surface picture = m_driver->Capture(frame);
    const Picture screen = Screenshot();
    ExpectShows(screen, picture, RECT{first.left, first.top, last.right, last.bottom},
                POINT{first.left - window.left, first.top - window.top});

    // A person clicks "File", then "Save" in the menu that opens below it.
    g_trackedMenu = file;
    g_boxDriver = m_driver.get();
    g_menu.recorded = false;
    const POINT fileItem{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    std::thread person([&] {
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        [[maybe_unused]] int ignored = std::system((display + "xdotool mousemove " + At(fileItem) + " click 1").c_str());
        WaitForRecordedMenu();
        const std::string act = g_menu.recorded ? "xdotool mousemove " + At(g_menu.save) + " click 1" : "xdotool key Escape";
        ignored = std::system((display + act).c_str());
    });
    const UINT_PTR recorder = SetTimer(nullptr, 0, 100, RecordMenu);
    const bool commanded = Pump([&] { return Find(WM_COMMAND, frame) != nullptr; }, 20000);
    person.join();
    KillTimer(nullptr, recorder);
    g_boxDriver = nullptr;
    SetMenu(frame, nullptr);
    DestroyMenu(bar);
    ASSERT_TRUE(g_menu.recorded) << "no menu opened from the bar";
    EXPECT_EQ(g_menu.frame.top, first.bottom);
    EXPECT_EQ(g_menu.frame.left, first.left);
    ASSERT_TRUE(commanded);
    EXPECT_EQ(Find(WM_COMMAND, frame)->wParam, MAKEWPARAM(101, 0));
}

TEST_P(Presenter, AFileDialogShowsAsItIsDrawn)
{
    HWND frame = MakeFrame();
    char file[MAX_PATH] = "";
    // A folder of its own: other programs changing a shared temporary folder while the dialog is up
    // would change its file list between the dialog's drawing and the screenshot.
    win::TemporaryFolder shown;
    std::ofstream(shown.Posix("first.txt")) << "1";
    std::ofstream(shown.Posix("second.txt")) << "2";
    const std::string folder = shown.WindowsPath();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = frame;
    ofn.lpstrFilter = "All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "Open on the display";
    const std::string pixels = Temporary("file-dialog.ppm");
    g_box = ShownBox{};
    g_boxDriver = m_driver.get();
    g_shotTaken = false;
    SetTimer(nullptr, 0, 100, RecordFileDialog);
    std::thread person([&] {
        // A person looks at the dialog, then cancels it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::string display = "DISPLAY=" + s_display->Name() + " ";
        [[maybe_unused]] int ignored = std::system((display + ScreenshotCommand(pixels)).c_str());
        g_shotTaken = true;
        ignored = std::system((display + "xdotool key Escape").c_str());
    });
    const BOOL chosen = GetOpenFileNameA(&ofn);
    person.join();
    g_boxDriver = nullptr;
    EXPECT_FALSE(chosen) << "cancelled";
    ASSERT_GT(g_box.picture.Width(), 0) << "the dialog was not up while its loop ran";
    const Picture screen = ReadPicture(pixels);
    std::remove(pixels.c_str());
    ExpectShows(screen, g_box.picture, g_box.client, g_box.clientInWindow);
}

TEST_P(Presenter, ADisplayThatGoesAwayEndsTheLoopCleanly)
{
    m_presenter.Close();
    VirtualDisplay own(GetParam());
    ASSERT_TRUE(own.Running());
    win::X11Presenter presenter;
    ASSERT_TRUE(presenter.Open(own.Name().c_str())) << presenter.Error();
    CreateWindowExA(0, "PresenterTestWindow", "Going", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                    nullptr, nullptr, nullptr);
    presenter.Present();
    own.Stop();
    const UINT_PTR guard = SetTimer(nullptr, 0, 10000, nullptr);
    MSG message;
    BOOL got = TRUE;
    bool timedOut = false;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        if (message.message == WM_TIMER && message.wParam == guard) {
            timedOut = true;
            break;
        }
        DispatchMessageA(&message);
    }
    KillTimer(nullptr, guard);
    EXPECT_FALSE(timedOut) << "the loop did not hear that the display went";
    EXPECT_EQ(got, FALSE);
    EXPECT_TRUE(presenter.DisplayLost());
    EXPECT_FALSE(presenter.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(On, Presenter, ::testing::Values(x11test::Desktop::Bare, x11test::Desktop::Openbox),
                         [](const auto& info) { return std::string(x11test::NameOf(info.param)); });

TEST(PresenterOpen, WithoutADisplayItSaysWhyAndStaysHeadless)
{
    win::testing::Driver driver;
    struct Case {
        const char* displayVariable;
        const char* name;
        const char* said;
    };
    const Case cases[] = {
        {nullptr, nullptr, "no display: DISPLAY is not set"},
        {"", nullptr, "no display: DISPLAY is not set"},
        {nullptr, ":4093", "cannot open the display \":4093\""},
    };
    for (const Case& c : cases) {
        const char* old = getenv("DISPLAY");
        const std::string kept = old ? old : "";
        if (c.displayVariable)
            setenv("DISPLAY", c.displayVariable, 1);
        else
            unsetenv("DISPLAY");
        win::X11Presenter presenter;
        EXPECT_FALSE(presenter.Open(c.name));
        EXPECT_EQ(presenter.Error(), c.said);
        EXPECT_FALSE(presenter.IsOpen());
        if (old)
            setenv("DISPLAY", kept.c_str(), 1);
    }
}

}  // namespace
