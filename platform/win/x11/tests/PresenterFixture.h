// The presenter on an X server of the tests' own, shared by its test files: a recording window
// class, screenshots as ImageMagick reads them, and a fixture that runs every test on the bare
// server and under a window manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "win/Surface.h"
#include "win/WinTypes.h"
#include "win/X11Presenter.h"
#include "win/testing/Driver.h"

namespace x11test {

constexpr COLORREF kBackground = RGB(40, 90, 200);
constexpr COLORREF kPatch = RGB(250, 200, 30);

// A message the recording window class was given.
struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool shiftDown;  // GetKeyState(VK_SHIFT) as the message was handled
};
extern std::vector<Record> g_records;
extern COLORREF g_patch;  // the colour the test window paints its patch in
extern std::vector<std::string> g_dropped;  // the files of WM_DROPFILES
extern bool g_captureOnPress;  // the window takes the capture on a press of the left button

// The first record of `message` (for `window`, when one is given); null when none.
const Record* Find(UINT message, HWND window = nullptr);
int Count(UINT message, HWND window = nullptr);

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

// The shell command that writes the screen into a binary PPM.
std::string ScreenshotCommand(const std::string& ppmFile);
Picture ReadPicture(const std::string& ppmFile);

// Waits until the display's window manager has handled all that was asked of it so far, calling
// `wait` between looks (a program's loop, or a sleep on a thread of its own); false when it gave
// no answer within the time given. Meant for a display with a manager: on a bare server nothing
// answers.
bool ManagerAnswered(const std::string& displayName, int milliseconds, const std::function<void()>& wait);

// Every test runs on the bare server and under a window manager: one server of each kind for the
// program, started when first needed.
class Presenter : public ::testing::TestWithParam<Desktop> {
protected:
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void DispatchAll();
    // Runs the program's loop until `done` holds, or fails after the time given.
    bool Pump(const std::function<bool()>& done, int milliseconds = 5000);
    // Runs a shell command on the test's display while the program's loop goes on (the command
    // may wait for the program); its exit code.
    int Run(const std::string& command);
    std::string Temporary(const std::string& name) const;

    // The whole screen as the X server holds it, read by ImageMagick.
    Picture Screenshot();
    // Every pixel of a screen rectangle against the window's own picture (window coordinates at
    // `inWindow`).
    void ExpectShows(const Picture& screen, const win::Surface& window, RECT onScreen, POINT inWindow);
    // The window on the screen as the window system drew it: the client area of a window the
    // desktop's manager frames, all of a pop-up.
    void ExpectPresented(HWND window, const char* what);

    HWND MakeFrame(int x = 100, int y = 100, int width = 300, int height = 200);
    // A one-line field in the frame, 250 pixels wide, and what it holds.
    static HWND MakeField(HWND frame, int y);
    static std::string TextOf(HWND edit);

    // Whether the display gives the frame's keys to the program, once its manager has let it.
    bool KeyboardReaches(HWND frame);
    // Runs the program's loop until the window manager has handled all that the program and the
    // test asked of it so far. A manager answers in the order it is asked, so its answer to a
    // question put now (the frame extents of a window it does not manage) comes after the rest;
    // a request of the program still on its way (an activation) can no longer overtake what the
    // test does next. At once on the bare server; false when the manager gave no answer.
    bool ManagerCaughtUp(int milliseconds = 10000);
    // The manager has handled all that was asked of it so far, and the program has read what it
    // answered (a round trip on the program's connection brings its notices in).
    bool SettledWithManager();
    // Whether the window is on the screen: mapped, not minimized.
    bool Viewable(HWND window);

    static POINT OnScreen(HWND window, POINT client);
    static std::string At(POINT p);

    static VirtualDisplay* s_display;  // the one of the running test
    std::unique_ptr<win::testing::Driver> m_driver;
    win::X11Presenter m_presenter;
};

}  // namespace x11test
