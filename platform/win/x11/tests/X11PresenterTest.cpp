// The presenter on an X server of the tests' own: windows appear where the window system puts
// them with the pixels it composed, follow what the display and its window manager do to them,
// and draw through GLX; a display that goes away ends the loop.
#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "PresenterFixture.h"
#include "wgl/WinGL.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinPropertySheet.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using x11test::kPatch;
using x11test::Picture;
using x11test::Presenter;
using x11test::ReadPicture;
using x11test::ScreenshotCommand;
using x11test::VirtualDisplay;
using x11test::Find;
using x11test::g_patch;
using x11test::g_records;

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
