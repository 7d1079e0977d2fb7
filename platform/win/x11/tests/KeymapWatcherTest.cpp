// The keyboard watcher on an X server of the test's own: what it hears of the bindings and presses
// of the display, and how it gives up when the system or the display refuses what it needs.
#include "KeymapWatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "testsupport/OpenDescriptors.h"

// Last: Xlib's macros would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

namespace {

using win::x11::KeymapWatcher;
using x11test::Desktop;
using x11test::VirtualDisplay;

// Two programs on the display besides the watcher's, each with a window that takes keys, and a
// third that types: it binds a key the layout leaves free for one press, as a typing tool does.
class KeymapWatcherTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    void SetUp() override
    {
        if (!VirtualDisplay::Installed(Desktop::Bare))
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        m_server = &VirtualDisplay::Shared(Desktop::Bare);
        ASSERT_TRUE(m_server->Running());
        // Errors on the watcher's connections go to the program's handler, as in the presenter:
        // this one ignores them, where Xlib's own would end the test.
        m_previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        for (Peer* peer : {&m_program, &m_other}) {
            peer->display = XOpenDisplay(m_server->Name().c_str());
            ASSERT_NE(peer->display, nullptr);
            peer->window = XCreateSimpleWindow(peer->display, DefaultRootWindow(peer->display), 0, 0, 100, 100, 0, 0, 0);
            XSelectInput(peer->display, peer->window, KeyPressMask);
            XMapWindow(peer->display, peer->window);
            XSync(peer->display, False);
        }
        m_typist = XOpenDisplay(m_server->Name().c_str());
        ASSERT_NE(m_typist, nullptr);
        m_spare = static_cast<KeyCode>(x11test::SpareKeycode(m_server->Name()));
        ASSERT_NE(m_spare, 0) << "every key of the display's keyboard types something";
    }

    void TearDown() override
    {
        for (Peer* peer : {&m_program, &m_other})
            if (peer->display)
                XCloseDisplay(peer->display);
        if (m_typist)
            XCloseDisplay(m_typist);
        if (m_server)
            XSetErrorHandler(m_previousHandler);
    }

    struct Peer {
        Display* display = nullptr;
        Window window = 0;
    };

    // The typist gives the peer's window the keyboard, types `symbol` through the spare key and
    // takes the binding back; the peer reads the press. Its time, or 0 when none came.
    uint32_t TypeInto(Peer& peer, KeySym symbol)
    {
        XSetInputFocus(m_typist, peer.window, RevertToParent, CurrentTime);
        KeySym bound[2] = {symbol, symbol}, none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(m_typist, m_spare, 2, bound, 1);
        XSync(m_typist, False);
        XTestFakeKeyEvent(m_typist, m_spare, True, CurrentTime);
        XTestFakeKeyEvent(m_typist, m_spare, False, CurrentTime);
        XChangeKeyboardMapping(m_typist, m_spare, 2, none, 1);
        XSync(m_typist, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            XEvent event;
            if (XCheckTypedWindowEvent(peer.display, peer.window, KeyPress, &event) && event.xkey.keycode == m_spare)
                return static_cast<uint32_t>(event.xkey.time);
            XSync(peer.display, False);
        }
        ADD_FAILURE() << "the press of the spare key did not reach the window";
        return 0;
    }

    VirtualDisplay* m_server = nullptr;
    XErrorHandler m_previousHandler = nullptr;
    Peer m_program, m_other;
    Display* m_typist = nullptr;
    KeyCode m_spare = 0;
};

// What the watcher hears of other programs is their bindings; of presses, only those the display
// delivers to the program itself, which it reads anyway.
TEST_F(KeymapWatcherTest, HearsBindingsAndOnlyThePressesDeliveredToTheProgram)
{
    KeymapWatcher watcher;
    ASSERT_TRUE(watcher.Start(m_server->Name(), m_program.window));
    EXPECT_TRUE(watcher.Listening());

    const uint32_t theirs = TypeInto(m_other, XK_egrave);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the presses are told apart by their times
    const uint32_t ours = TypeInto(m_program, XK_eacute);
    ASSERT_NE(theirs, ours);
    EXPECT_EQ(watcher.SymbolsOfPress(m_spare, theirs), std::nullopt) << "a press another program read was heard";
    const auto typed = watcher.SymbolsOfPress(m_spare, ours);
    ASSERT_TRUE(typed.has_value()) << "the program's own press was not heard";
    ASSERT_FALSE(typed->empty());
    EXPECT_EQ(typed->front(), XK_eacute);
    EXPECT_TRUE(watcher.Rebound(m_spare));
}

// Each refusal as the watching starts leaves nothing open, and the key path asks no more: a key
// without a symbol of the display's map gets its answer at once, not after waiting for a press
// that nothing will report.
TEST_F(KeymapWatcherTest, ARefusalAtStartLeavesTheKeysToTheDisplaysMapAtOnce)
{
    auto takeContextAway = [](void* control, unsigned long context) {
        XRecordFreeContext(static_cast<Display*>(control), context);
        XSync(static_cast<Display*>(control), False);
    };
    // A window of the display's last client slot, which no program holds: the display refuses to
    // record what it delivers.
    constexpr Window kNobodysWindow = 0x1FE00001;
    struct Case {
        const char* what;
        KeymapWatcher::Faults faults;
        Window own = 0;  // the program's window, when another than the test's
    };
    std::vector<Case> cases(5);
    cases[0].what = "no descriptor to wake the listening thread";
    cases[0].faults.wakeFd = [] {
        errno = EMFILE;
        return -1;
    };
    cases[1].what = "the data connection refused";
    cases[1].faults.dataConnection = [](const std::string&) -> void* { return nullptr; };
    cases[2].what = "the context refused";
    cases[2].faults.beforeLookup = takeContextAway;
    cases[3].what = "the recording refused";
    cases[3].faults.beforeRecording = takeContextAway;
    cases[4].what = "the program's presses refused";
    cases[4].own = kNobodysWindow;

    for (const Case& c : cases) {
        const int open = test_support::OpenDescriptors();
        {
            KeymapWatcher watcher(c.faults);
            EXPECT_FALSE(watcher.Start(m_server->Name(), c.own ? c.own : m_program.window)) << c.what;
            EXPECT_FALSE(watcher.Listening()) << c.what;
            EXPECT_FALSE(watcher.Rebound(m_spare)) << c.what;
            // A listening watcher waits 200 ms for a press it has not heard.
            const auto before = std::chrono::steady_clock::now();
            for (uint32_t time = 1; time <= 3; ++time)
                EXPECT_EQ(watcher.SymbolsOfPress(m_spare, time), std::nullopt) << c.what;
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200)) << c.what;
        }
        EXPECT_EQ(test_support::OpenDescriptors(), open) << c.what << ": a connection or descriptor was left open";
    }
}

}  // namespace
