// The presenter on an X server of the tests' own: what xdotool, xclip, another program's
// keyboard and an XDND source do on the display reaches the program as messages, in the order
// and with the timing the person gave them.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeldKeys.h"
#include "PresenterFixture.h"
#include "win/WinClipboard.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace {

using x11test::Count;
using x11test::Find;
using x11test::Presenter;
using x11test::Record;
using x11test::g_captureOnPress;
using x11test::g_dropped;
using x11test::g_records;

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
    // A loaded machine takes its time for a keyboard map that changes at each character.
    Pump([&] { return !text(number).empty(); }, 20000);
    EXPECT_EQ(text(number), "5");
    EXPECT_EQ(text(name), accented);

    // The left button held where the program hears no click: on the window manager's title bar, or
    // on the bare screen. The keys typed meanwhile go once it is up, well before keys that wait for
    // a click give up waiting.
    SetWindowTextA(number, "");
    const POINT elsewhere = GetParam() == x11test::Desktop::Openbox ? OnScreen(frame, POINT{100, -8}) : POINT{1200, 1000};
    ASSERT_EQ(Run("xdotool mousemove " + At(elsewhere) + " mousedown 1 && xdotool type 42"), 0);
    const auto released = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("xdotool mouseup 1"), 0);
    constexpr auto kGivenUp = win::x11::HeldKeys<int>::kClickAwaited;
    EXPECT_TRUE(Pump([&] { return text(number) == "42"; }, static_cast<int>(kGivenUp.count())))
        << "typed: " << text(number);
    EXPECT_LT(std::chrono::steady_clock::now() - released, kGivenUp / 2);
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

}  // namespace
