// GLX on a display of its own (Xvfb): the picture still lands in the window's pixels.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "GlTestWindows.h"
#include "VirtualDisplay.h"
#include "win/testing/Driver.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>

namespace {

TEST(WglGlx, AContextOnAnXWindowDrawsIntoTheWindowsPixels)
{
    if (!x11test::VirtualDisplay::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    x11test::VirtualDisplay server;
    Display* display = server.Running() ? XOpenDisplay(server.Name().c_str()) : nullptr;
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    win::testing::Driver driver;
    wgl::UseDisplay(display);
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
    XCloseDisplay(display);
}

}  // namespace
