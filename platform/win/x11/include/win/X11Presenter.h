// Shows the program's top-level windows on an X display and feeds what a person does there into
// the window system through the same input path as the test driver.
//
// While a presenter is open, every visible top-level window is an X window: windows with a caption
// or a frame are managed by the desktop's window manager (it draws the frame, the window shows its
// client area), pop-ups without a caption (menus, lists, tooltips) sit at their exact place above
// their owner. GetMessage and WaitMessage wait on the display, and the composed pixels of the
// windows go to it each time the loop runs dry. Without a presenter nothing changes: the screen
// stays headless.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "win/Surface.h"
#include "win/WinTypes.h"

namespace win {

class X11Presenter {
public:
    X11Presenter();
    ~X11Presenter();  // closes
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Connects to the display (null: $DISPLAY) and puts the window system on it: the virtual
    // screen takes its size and work area, GL contexts draw through GLX. False, with Error() saying
    // why, when there is no display or it cannot show the windows; the screen stays headless then.
    bool Open(const char* displayName = nullptr);
    void Close();
    bool IsOpen() const;
    const std::string& Error() const;
    // The display went away: the message loop was given WM_QUIT and the presenter closed.
    bool DisplayLost() const;

    // Shows what changed now, rather than when the loop next waits.
    void Present();
    // Called each time the display was brought up to date (the windows' pixels sent and taken by
    // the server), whoever asked: for measuring how often a busy program shows itself.
    void SetFrameObserver(std::function<void()> observer);
    // Waits up to `milliseconds` for the display's events and turns them into input.
    void ProcessEvents(int milliseconds);

    // The pixels the X server shows in a rectangle of the screen, for checks and screenshots.
    Surface CaptureScreen(const RECT& area);
    // The connection (an Xlib Display*), and the X window that shows a top-level window (0 for
    // none).
    void* Connection() const;
    unsigned long XWindowOf(HWND window) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace win
