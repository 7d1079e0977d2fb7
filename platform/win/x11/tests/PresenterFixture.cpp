/*
 * Runs windows of the win library on a virtual X server and checks what other X clients see of
 * them. SetUp takes the shared display for the desktop under test, creates the driver, opens the
 * presenter and empties the global records that the test windows' procedure fills. From then on
 * Pump is the program's loop: it dispatches messages, presents, tests a condition and takes in X
 * events. Outside commands and waits for the window manager go on inside such a loop, so the
 * windows keep answering meanwhile. Pictures are checked by comparing a screenshot, pixel by
 * pixel, with the driver's capture of the window.
 */
#include "PresenterFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>

namespace x11test {

std::vector<Record> g_records;
// Read at each WM_PAINT, so a new value shows only once the window is painted again.
COLORREF g_patch = kPatch;
std::vector<std::string> g_dropped;
bool g_captureOnPress = false;

namespace {

// WM_PAINT is recorded with zero parameters and ends here; the other messages are recorded after
// their case has run and then go to DefWindowProcA. A message sent synchronously from within a
// case therefore stands in g_records before the one that caused it.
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
        // Right and bottom are exclusive: the patch covers x 20 to 119 and y 20 to 79.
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
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[512];
            DragQueryFileA(drop, i, name, sizeof name);
            g_dropped.push_back(name);
        }
        // This frees the drop's memory, so the names have to be copied out first.
        DragFinish(drop);
        break;
    }
    default: break;
    }
    // GetKeyState sets the high bit of its signed result while the key is down, hence the test for
    // a negative value.
    g_records.push_back({window, message, wParam, lParam, GetKeyState(VK_SHIFT) < 0});
    return DefWindowProcA(window, message, wParam, lParam);
}

// The static's initializer runs on the first call only, since registering the same class name
// twice in a process fails. Later calls just assert the stored result.
void RegisterRecordingClass()
{
    static const bool registered = [] {
        WNDCLASSA c{};
        // Without CS_DBLCLKS the second press of a double click would arrive as another
        // WM_LBUTTONDOWN.
        c.style = CS_DBLCLKS | CS_OWNDC;
        c.lpfnWndProc = Recording;
        c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        c.lpszClassName = "PresenterTestWindow";
        return RegisterClassA(&c) != 0;
    }();
    ASSERT_TRUE(registered);
}

}  // namespace

// Gives the earliest match; a null window matches every window. The pointer leads into g_records,
// so it holds only until the next message is recorded or the records are cleared: copy what is
// needed before pumping again.
const Record* Find(UINT message, HWND window)
{
    for (const Record& r : g_records)
        if (r.message == message && (!window || r.window == window))
            return &r;
    return nullptr;
}

int Count(UINT message, HWND window)
{
    int n = 0;
    for (const Record& r : g_records)
        n += r.message == message && (!window || r.window == window);
    return n;
}

// Writes the screen into a binary PPM. ImageMagick reads the root window's pixels as the server
// holds them; xwd's reading of several windows of one visual leaves some windows black.
std::string ScreenshotCommand(const std::string& ppmFile)
{
    return "import -window root -depth 8 ppm:" + ppmFile;
}

// If the file is missing, the fields are empty and the sizes become 0, so the caller gets an empty
// picture along with the failed expectation.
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
    // Exactly one whitespace byte parts the header from the pixels. Skipping more could swallow
    // pixel bytes whose values happen to be those of a space or newline.
    in.get();
    // Three bytes a pixel: 640 by 480 gives 921600. A short read sets the stream's fail state,
    // which the expectation below tests.
    picture.rgb.resize(static_cast<size_t>(std::max(picture.width, 0)) * std::max(picture.height, 0) * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    EXPECT_TRUE(magic == "P6" && maximum == 255 && in) << "no screenshot in " << ppmFile;
    return picture;
}


// Asks over a connection of its own and returns true once the property appears, false if the
// display can't be opened or time runs out. The caller's wait runs between looks and should pause
// briefly, or the loop spins.
bool ManagerAnswered(const std::string& displayName, int milliseconds, const std::function<void()>& wait)
{
    Display* asker = XOpenDisplay(displayName.c_str());
    if (!asker)
        return false;
    // A manager answers in the order it is asked: the frame extents of a window it does not
    // manage, asked for now, come after all it was asked before.
    const ::Window question = XCreateSimpleWindow(asker, DefaultRootWindow(asker), 0, 0, 1, 1, 0, 0, 0);
    const Atom extents = XInternAtom(asker, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = question;
    e.xclient.message_type = XInternAtom(asker, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // An event sent to the root window with these masks reaches the clients that selected them
    // there, as a window manager does.
    XSendEvent(asker, DefaultRootWindow(asker), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(asker, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool answered = false;
    for (;;) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(asker, question, extents, 0, 4, False, AnyPropertyType, &type, &format, &items, &after,
                           &data);
        if (data)
            XFree(data);
        // The type stays 0 while the property doesn't exist, so its mere presence counts as the
        // answer, whatever it holds.
        answered = type != 0;
        if (answered || std::chrono::steady_clock::now() > deadline)
            break;
        wait();
    }
    XDestroyWindow(asker, question);
    XCloseDisplay(asker);
    return answered;
}

void Presenter::TearDownTestSuite()
{
    VirtualDisplay::StopShared();
}

void Presenter::SetUp()
{
    // Missing programs skip the test, while an installed server that does not start fails it.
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
    // These globals outlive a test, so what an earlier one left is cleared before a window of this
    // one exists.
    g_records.clear();
    g_dropped.clear();
    g_captureOnPress = false;
    g_patch = kPatch;
    RegisterRecordingClass();
}

// Also runs after SetUp has skipped or failed, when the presenter may never have been opened and
// the driver may be null. The presenter is closed while the driver still exists.
void Presenter::TearDown()
{
    m_presenter.Close();
    m_driver.reset();
}

void Presenter::DispatchAll()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Turns key presses into WM_CHAR, without which typed text would not reach an edit field.
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The condition is asked at least once, even with a time of 0, and after messages are dispatched
// and presented. What ProcessEvents takes in is thus handled before the next asking. Conditions
// may have side effects, since none is asked again once it has returned true.
bool Presenter::Pump(const std::function<bool()>& done, int milliseconds)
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

// Returns the command's exit code, or -1 if it was ended by a signal or is not done after 20
// seconds; the initial -1 does not read as a normal exit.
int Presenter::Run(const std::string& command)
{
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", s_display->Name().c_str(), 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers the child
        // copied from the test process.
        _exit(127);
    }
    int status = -1;
    // WNOHANG makes waitpid return 0 while the child runs, so the windows can still answer a tool
    // that waits for them.
    Pump([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Presenter::Temporary(const std::string& name) const
{
    // The process id keeps test processes that run side by side out of each other's files.
    return testing::TempDir() + "presenter-" + std::to_string(getpid()) + "-" + name;
}

Picture Presenter::Screenshot()
{
    m_presenter.Present();
    // Returns once the server has handled the requests so far, so the exposures they cause are
    // already there for ProcessEvents.
    XSync(static_cast<Display*>(m_presenter.Connection()), False);
    // What a window that went away uncovered is exposed now: redrawn before the picture.
    m_presenter.ProcessEvents(0);
    XSync(static_cast<Display*>(m_presenter.Connection()), False);
    const std::string file = Temporary("screen.ppm");
    EXPECT_EQ(Run(ScreenshotCommand(file)), 0);
    Picture picture = ReadPicture(file);
    // Otherwise a later screenshot whose command failed could read this old picture.
    std::remove(file.c_str());
    return picture;
}

// inWindow is the surface point that lies at onScreen's top left corner. With onScreen.left 105
// and inWindow.x 4, screen column 107 is compared with surface column 6. The mask drops the
// surface's top byte, leaving 24 bits of colour.
void Presenter::ExpectShows(const Picture& screen, const win::Surface& window, RECT onScreen, POINT inWindow)
{
    int wrong = 0;
    // Starts inside out so that the first wrong pixel sets every side: for 0,0 - 100,100 it begins
    // as 100,100 - 0,0, and a lone wrong pixel at 30,40 makes it 30,40 - 31,41.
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

void Presenter::ExpectPresented(HWND window, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(Pump([&] { return m_presenter.XWindowOf(window) != 0; })) << "not on the display";
    // Screenshot goes on pumping after this capture, so the window must not change its looks in
    // between.
    const win::Surface picture = m_driver->Capture(window);
    const Picture screen = Screenshot();
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // WS_CAPTION is two bits, one of them WS_BORDER, so it is compared whole: a popup with just a
    // thin border is not framed and is checked in full. For framed windows only the client area is
    // compared.
    const bool framed = !(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME);
    if (framed) {
        const POINT origin = OnScreen(window, POINT{0, 0});
        ExpectShows(screen, picture, RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                    POINT{origin.x - frame.left, origin.y - frame.top});
    } else {
        ExpectShows(screen, picture, frame, POINT{0, 0});
    }
}

// Returns when the frame has an X window, which does not yet mean it is mapped; Viewable tells
// that. The checks are EXPECT because ASSERT can't be used in a function that returns a value.
HWND Presenter::MakeFrame(int x, int y, int width, int height)
{
    HWND frame = CreateWindowExA(0, "PresenterTestWindow", "Presenter test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                 width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(frame, nullptr);
    SetActiveWindow(frame);
    EXPECT_TRUE(Pump([&] { return m_presenter.XWindowOf(frame) != 0; }));
    return frame;
}

HWND Presenter::MakeField(HWND frame, int y)
{
    return CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, y, 250, 24, frame,
                           nullptr, nullptr, nullptr);
}

// Text beyond 127 characters is cut off.
std::string Presenter::TextOf(HWND edit)
{
    char buffer[128] = "";
    GetWindowTextA(edit, buffer, sizeof buffer);
    return std::string(buffer);
}

// Asks the server who has the focus rather than trusting the program's own state. The frame must
// already have its X window, because 0 also stands for no focus.
bool Presenter::KeyboardReaches(HWND frame)
{
    auto* display = static_cast<Display*>(m_presenter.Connection());
    return Pump([&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus == m_presenter.XWindowOf(frame);
    });
}

// The bare desktop has no manager to ask. Elsewhere the question travels over a second connection,
// and the server keeps no order between connections, so the program's own requests are synced
// first.
bool Presenter::ManagerCaughtUp(int milliseconds)
{
    if (GetParam() == x11test::Desktop::Bare)
        return true;
    XSync(static_cast<Display*>(m_presenter.Connection()), False);  // the program's requests are there
    // The program's loop goes on meanwhile, as in Pump.
    return ManagerAnswered(s_display->Name(), milliseconds, [&] {
        DispatchAll();
        m_presenter.Present();
        m_presenter.ProcessEvents(10);
    });
}

bool Presenter::SettledWithManager()
{
    if (!ManagerCaughtUp())
        return false;
    XSync(static_cast<Display*>(m_presenter.Connection()), False);
    int rounds = 0;
    // True on the third round, so ProcessEvents runs twice, and what each run brings in is
    // dispatched and presented in the round after it.
    Pump([&] { return ++rounds > 2; });
    return true;
}

// IsViewable requires the window's ancestors to be mapped too, so a window inside a manager's
// frame that is still unmapped does not count.
bool Presenter::Viewable(HWND window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(static_cast<Display*>(m_presenter.Connection()), m_presenter.XWindowOf(window),
                                &attributes) &&
           attributes.map_state == IsViewable;
}

POINT Presenter::OnScreen(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    return client;
}

// For example, 120 and 45 give "120 45", two arguments in a shell command.
std::string Presenter::At(POINT p)
{
    return std::to_string(p.x) + " " + std::to_string(p.y);
}
VirtualDisplay* Presenter::s_display = nullptr;

// The tests of every file on both desktops.
INSTANTIATE_TEST_SUITE_P(On, Presenter, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace x11test
