// GLX on a display of its own (Xvfb): the picture still lands in the window's pixels.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "GlTestWindows.h"
#include "win/testing/Driver.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>

namespace {

// An X server started for one test and stopped by its process id.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_display = XOpenDisplay((":" + number).c_str());
    }
    ~VirtualDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Display* Get() const { return m_display; }
    bool Missing() const { return access("/usr/bin/Xvfb", X_OK) != 0; }

private:
    pid_t m_pid = -1;
    Display* m_display = nullptr;
};

TEST(WglGlx, AContextOnAnXWindowDrawsIntoTheWindowsPixels)
{
    VirtualDisplay display;
    if (display.Missing())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(display.Get(), nullptr) << "Xvfb did not start";
    win::testing::Driver driver;
    wgl::UseDisplay(display.Get());
    HWND window = gltest::MakeGlWindow(40, 30);
    HDC dc = GetDC(window);
    HGLRC context = gltest::MakeContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    glViewport(0, 0, 40, 30);
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(dc));
    const win::Surface picture = driver.Capture(window);
    EXPECT_EQ(picture.Row(15)[20] & 0xFFFFFF, 0xFFFF00u);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    wgl::UseDisplay(nullptr);
}

}  // namespace
