#include "WizardOnDisplay.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/CstimPageLoad.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace wizard_test {

void WizardOnDisplay::OpenDisplay(x11test::Desktop desktop)
{
    if (!x11test::VirtualDisplay::Installed(desktop))
        GTEST_SKIP() << "Xvfb or the window manager is not installed (scripts/setup installs them)";
    if (!x11test::HasProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    s_display = &x11test::VirtualDisplay::Shared(desktop);
    ASSERT_TRUE(s_display->Running()) << "Xvfb did not start";
    ASSERT_TRUE(m_presenter.Open(s_display->Name().c_str())) << m_presenter.Error();
    win::SetMonotonicClock(nullptr);
    m_virtualClock = false;
}

void WizardOnDisplay::TearDown()
{
    m_presenter.Close();
    WizardFixture::TearDown();
}

void WizardOnDisplay::LoadViews(int count)
{
    Page(1)->GotoPage(2);
    std::vector<CtvString> paths;
    for (int view = 1; view <= count; ++view)
        paths.emplace_back(win::ToWindowsPath(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) +
                                              "/testdata/orbisnap/views/view0" + std::to_string(view) + ".jpg"));
    auto* load = dynamic_cast<CstimPageLoad*>(Page(2));
    load->LoadFiles(paths);
    load->UpdateButtons();
}

int WizardOnDisplay::Xdotool(const std::string& arguments)
{
    return std::system(("DISPLAY=" + s_display->Name() + " xdotool " + arguments).c_str());
}

namespace {

// "x y" of the middle of a window, for xdotool's mousemove.
std::string MiddleOf(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

}  // namespace

void WizardOnDisplay::MoveTo(HWND window) { EXPECT_EQ(Xdotool("mousemove " + MiddleOf(window)), 0); }

namespace {

// Runs `act` on a connection of its own to the test's display, flushed at the end.
template <class Act>
void OnOwnConnection(const std::string& name, Act act)
{
    Display* display = XOpenDisplay(name.c_str());
    ASSERT_NE(display, nullptr) << name;
    act(display);
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace

void WizardOnDisplay::ClickNow()
{
    OnOwnConnection(s_display->Name(), [](Display* display) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    });
}

void WizardOnDisplay::KeyNow(const char* name)
{
    OnOwnConnection(s_display->Name(), [name](Display* display) {
        const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(name));
        ASSERT_NE(key, 0) << name;
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    });
}

void WizardOnDisplay::WaitForKeyboard()
{
    Display* display = XOpenDisplay(s_display->Name().c_str());
    ASSERT_NE(display, nullptr);
    bool given = false;
    for (int i = 0; i < 250 && !given; ++i) {
        // A window that came up is put on the display now, not when the loop next waits.
        m_presenter.Present();
        m_presenter.ProcessEvents(0);
        // The window that holds the focus; while the display gives the keyboard to a window that
        // came up, none does: then the topmost window with a caption.
        HWND taker = ::GetFocus() ? ::GetAncestor(::GetFocus(), GA_ROOT) : ::GetActiveWindow();
        for (HWND w = ::GetTopWindow(nullptr); w && !taker; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::IsWindowVisible(w) && (::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
                taker = w;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        given = taker && focus == m_presenter.XWindowOf(taker);
        if (!given)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    EXPECT_TRUE(given) << "the display never gave the keyboard to the window that holds the focus";
}

bool WizardOnDisplay::WaitForInput(UINT first, UINT last)
{
    MSG message;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!::PeekMessageA(&message, nullptr, first, last, PM_NOREMOVE)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The pointer's moves and the keys' releases that came first (a key that closed a box goes
        // up over the window under it) go their way: input is taken in order.
        for (UINT before : {WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_KEYUP, WM_SYSKEYUP})
            while (::PeekMessageA(&message, nullptr, before, before, PM_REMOVE))
                ::DispatchMessageA(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

WizardOnDisplay::ClickDuringWork::ClickDuringWork(std::function<HWND()> button, std::function<bool()> asked)
    : m_button(std::move(button)), m_asked(std::move(asked))
{
    Subscribe(kProgressNotifierFamily);
}

void WizardOnDisplay::ClickDuringWork::Press()
{
    EXPECT_EQ(Xdotool("mousemove " + MiddleOf(m_button()) + " mousedown 1"), 0);
    EXPECT_TRUE(WaitForInput(WM_LBUTTONDOWN, WM_LBUTTONDOWN)) << "the wizard never read the press";
    m_state = kPressed;
}

void WizardOnDisplay::ClickDuringWork::Notify(const CtvNotifier& notifier)
{
    if (!dynamic_cast<const CtvProgressNotifier*>(&notifier))
        return;
    MSG press;
    if (m_state == kPressed && !::PeekMessageA(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) {
        EXPECT_EQ(Xdotool("mouseup 1"), 0);
        EXPECT_TRUE(WaitForInput(WM_LBUTTONUP, WM_LBUTTONUP)) << "the wizard never read the release";
        m_state = kReleased;
    } else if (m_state == kReleased && !m_asked()) {
        ++m_asks;
    }
}

void WizardOnDisplay::ClickOnDisplay(HWND window)
{
    EXPECT_EQ(Xdotool("mousemove " + MiddleOf(window) + " click 1"), 0);
}

}  // namespace wizard_test
