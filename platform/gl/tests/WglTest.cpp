// The WGL layer on Mesa: formats, contexts, sharing, swaps into windows and bitmaps, fonts.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "GlTestWindows.h"
#include "win/WinFont.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"
#include "wgl/WglTesting.h"

namespace {

using wgl::testing::MakeDescriptor;
using gltest::DibContext;
using gltest::MakeContext;
using gltest::MakeGlWindow;

// The tests drive WGL through the device contexts of windows and DIB sections: set a pixel format,
// create a context, make it current, draw with plain GL, swap, and read the pixels back. The
// drawing tests share one triangle scene and sample it at points known to lie inside or outside
// it. Hooks that swap the format table or a driver string are undone within the test that set
// them, and call counters are reset just before the calls they measure. The mask here is the flag
// set the format tests expect of a double-buffered window format.
constexpr DWORD kWindowGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

void DrawRedTriangleOnBlue()
{
    // Needs a current context at least 64 by 48 pixels in size. With both matrices at identity the
    // vertices are clip coordinates, so x maps to (x + 1) * 32 and y to (y + 1) * 24. The corners
    // land at about (6.4, 4.8), (57.6, 4.8) and (32, 43.2), counted from the bottom left, and the
    // callers choose their sample pixels from these.
    glViewport(0, 0, 64, 48);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.8f, -0.8f);
    glVertex2f(0.8f, -0.8f);
    glVertex2f(0.0f, 0.8f);
    glEnd();
}

TEST(WglFormats, WindowsAndDibSectionsOfferTheDriversRgbaFormats)
{
    win::testing::Driver driver;
    HWND window = MakeGlWindow(32, 24);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR d{};
    // A successful call returns the highest format number, so asking about format 1 also yields
    // the count.
    const int count = DescribePixelFormat(dc, 1, sizeof d, &d);
    ASSERT_GT(count, 0);
    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(DescribePixelFormat(dc, i, sizeof d, &d), count) << i;
        EXPECT_EQ(d.nSize, sizeof d);
        // One comparison checks both ways: the three window flags must be set, and the generic and
        // bitmap flags must be clear.
        EXPECT_EQ(d.dwFlags & (kWindowGl | PFD_GENERIC_FORMAT | PFD_DRAW_TO_BITMAP), kWindowGl) << i;
        EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
        EXPECT_GE(d.cColorBits, 15);
    }
    // Formats are numbered from 1 to count, so the numbers just outside both ends are refused.
    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof d, &d), 0);
    EXPECT_EQ(DescribePixelFormat(dc, count + 1, sizeof d, &d), 0);

    DibContext bitmap(8, 8);
    // The same formats are offered in the same number, but for a DIB section the descriptor
    // carries the bitmap flag that the window's lacked.
    ASSERT_EQ(DescribePixelFormat(bitmap.dc, 1, sizeof d, &d), count);
    EXPECT_TRUE(d.dwFlags & PFD_DRAW_TO_BITMAP);

    HDC plainMemory = CreateCompatibleDC(nullptr);  // a monochrome bitmap, no DIB section
    EXPECT_EQ(DescribePixelFormat(plainMemory, 1, sizeof d, &d), 0);
    DeleteDC(plainMemory);
    EXPECT_EQ(DescribePixelFormat(reinterpret_cast<HDC>(0x7777), 1, sizeof d, &d), 0);
}

TEST(WglFormats, ChooseTakesTheClosestFormatWithTheFlagsAndType)
{
    win::testing::Driver driver;
    HWND window = MakeGlWindow(16, 16);
    HDC dc = GetDC(window);
    // Position in this table gives the format number, starting at 1. The table stays in force
    // until the hook is called with nullopt.
    wgl::testing::SetDescriptorTable(std::vector<PIXELFORMATDESCRIPTOR>{
        MakeDescriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 24, 32),  // single-buffered
        MakeDescriptor(kWindowGl, PFD_TYPE_COLORINDEX, 8, 32),
        MakeDescriptor(kWindowGl, PFD_TYPE_RGBA, 32, 16),
        MakeDescriptor(kWindowGl, PFD_TYPE_RGBA, 32, 24),
    });
    struct Case {
        PIXELFORMATDESCRIPTOR wanted;
        int expected;
    };
    // Asking for double-buffered RGBA leaves formats 3 and 4, and the depth decides: 24 picks 4,
    // 16 picks 3. Colour index picks 2 although its depth of 32 is far from the 0 asked for, since
    // flags and type come before closeness. A flag that no entry has gives 0.
    const Case cases[] = {
        {MakeDescriptor(kWindowGl, PFD_TYPE_RGBA, 24, 24), 4},
        {MakeDescriptor(kWindowGl, PFD_TYPE_RGBA, 24, 16), 3},
        {MakeDescriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 24, 32), 1},
        {MakeDescriptor(kWindowGl, PFD_TYPE_COLORINDEX, 8, 0), 2},
        {MakeDescriptor(kWindowGl | PFD_DRAW_TO_BITMAP, PFD_TYPE_RGBA, 24, 24), 0},  // no format draws to bitmaps
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePixelFormat(dc, &c.wanted), c.expected) << "depth " << int(c.wanted.cDepthBits);
    // The driver draws the table's RGBA formats; a colour-index one gets no context.
    ASSERT_TRUE(SetPixelFormat(dc, 1, nullptr));
    HGLRC context = wglCreateContext(dc);
    EXPECT_NE(context, nullptr);
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    // This takes a second window because the first already has format 1, and a window's format
    // cannot be changed.
    HDC other = GetDC(MakeGlWindow(16, 16));
    ASSERT_TRUE(SetPixelFormat(other, 2, nullptr));
    EXPECT_EQ(wglCreateContext(other), nullptr);
    wgl::testing::SetDescriptorTable(std::nullopt);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST(WglFormats, AFormatIsSetOncePerWindow)
{
    win::testing::Driver driver;
    HWND window = MakeGlWindow(16, 16);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR d{};
    ASSERT_GE(DescribePixelFormat(dc, 1, sizeof d, &d), 2) << "the tests need two formats";
    EXPECT_EQ(GetPixelFormat(dc), 0);
    EXPECT_TRUE(SetPixelFormat(dc, 2, &d));
    // Setting the same number again succeeds; only a different number is refused, and the refusal
    // leaves format 2 in place.
    EXPECT_TRUE(SetPixelFormat(dc, 2, &d));
    EXPECT_FALSE(SetPixelFormat(dc, 1, &d));
    EXPECT_EQ(GetPixelFormat(dc), 2);
    // A fresh window shows that the number 0 itself is refused, not a second setting.
    EXPECT_FALSE(SetPixelFormat(GetDC(MakeGlWindow(8, 8)), 0, &d));
}

TEST(WglContexts, CurrentPerThreadAndOnlyOnADeviceContextOfItsFormat)
{
    win::testing::Driver driver;
    HDC first = GetDC(MakeGlWindow(16, 16));
    HDC second = GetDC(MakeGlWindow(16, 16));
    HGLRC context = MakeContext(first, 1);
    ASSERT_NE(context, nullptr);
    // What matters here is that the second window now has format 2, so the context made for format
    // 1 does not fit it.
    ASSERT_NE(MakeContext(second, 2), nullptr);

    // Reset after the set-up, so that the count of 3 below covers the refused call, the accepted
    // one and the one on the other thread.
    wgl::testing::ResetCallCounts();
    EXPECT_FALSE(wglMakeCurrent(second, context));  // another format
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(first, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(wglGetCurrentDC(), first);
    // Only the presence of a renderer string is checked, because its text depends on the driver.
    EXPECT_STREQ(wgl::GetGLString(GL_RENDERER) ? "gl" : nullptr, "gl");
    bool seenElsewhere = true;
    // The new thread has no current context, so the left side is false and wglMakeCurrent really
    // runs there. It must fail while this thread holds the context. The join comes before the flag
    // is read.
    std::thread([&] { seenElsewhere = wglGetCurrentContext() != nullptr || wglMakeCurrent(first, context); }).join();
    EXPECT_FALSE(seenElsewhere) << "current on one thread only";
    EXPECT_EQ(wgl::testing::CallCounts().makeCurrent, 3);

    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_EQ(wgl::GetGLString(GL_VENDOR), nullptr);

    // Made current again so that the deletion meets a context in use: it must succeed and also
    // leave the thread with none.
    ASSERT_TRUE(wglMakeCurrent(first, context));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // Stale and foreign handles.
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_FALSE(wglMakeCurrent(first, context));
    EXPECT_FALSE(wglMakeCurrent(reinterpret_cast<HDC>(0x7777), reinterpret_cast<HGLRC>(0x10)));
    EXPECT_FALSE(SwapBuffers(first));
    EXPECT_FALSE(wglShareLists(context, reinterpret_cast<HGLRC>(0x10)));
    EXPECT_EQ(wglCreateContext(reinterpret_cast<HDC>(0x7777)), nullptr);
}

TEST(WglContexts, SharedListsSeeTheSameTexturesUntilFirstUse)
{
    win::testing::Driver driver;
    HDC dc = GetDC(MakeGlWindow(16, 16));
    HGLRC source = MakeContext(dc);
    HGLRC target = wglCreateContext(dc);
    // It differs from the target only in never being shared, so it shows that the texture is seen
    // through sharing and not through the common device context.
    HGLRC alone = wglCreateContext(dc);
    ASSERT_TRUE(source && target && alone);
    wgl::testing::ResetCallCounts();
    ASSERT_TRUE(wglShareLists(source, target));

    ASSERT_TRUE(wglMakeCurrent(dc, source));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; glIsTexture answers true once the name has been bound.
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(wglMakeCurrent(dc, target));
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(wglMakeCurrent(dc, alone));
    EXPECT_FALSE(glIsTexture(texture));

    EXPECT_FALSE(wglShareLists(source, alone)) << "alone has been current";
    // The refused call counts as well as the successful one.
    EXPECT_EQ(wgl::testing::CallCounts().share, 2);
    wglMakeCurrent(nullptr, nullptr);
    for (HGLRC c : {source, target, alone})
        wglDeleteContext(c);
}

TEST(WglSwap, TheWindowShowsThePictureAndFollowsItsSize)
{
    win::testing::Driver driver;
    HWND window = MakeGlWindow(64, 48);
    HDC dc = GetDC(window);
    HGLRC context = MakeContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    DrawRedTriangleOnBlue();
    wgl::testing::ResetCallCounts();
    ASSERT_TRUE(SwapBuffers(dc));
    EXPECT_EQ(wgl::testing::CallCounts().swap, 1);
    win::Surface picture = driver.Capture(window);
    ASSERT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Row(2)[2] & 0xFFFFFF, 0x0000FFu);  // top left: the clear colour
    // Row 30 from the top is about 17 from the bottom, between the triangle's base at 4.8 and its
    // apex at 43.2.
    EXPECT_EQ(picture.Row(30)[32] & 0xFFFFFF, 0xFF0000u);  // the triangle's middle

    // Larger: the drawable follows although the context stays current.
    SetWindowPos(window, nullptr, 0, 0, 80, 60, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(wglGetCurrentDC(), dc);
    glViewport(0, 0, 80, 60);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(dc));
    picture = driver.Capture(window);
    ASSERT_EQ(picture.Width(), 80);
    // The bottom right corner of the new size lies outside the old 64 by 48 area, so a drawable
    // that had kept its size would leave it without the green.
    EXPECT_EQ(picture.Row(59)[79] & 0xFFFFFF, 0x00FF00u);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST(WglSwap, ADibSectionGetsThePictureInItsRows)
{
    DibContext bitmap(64, 48);
    HGLRC context = MakeContext(bitmap.dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, context));
    DrawRedTriangleOnBlue();
    ASSERT_TRUE(SwapBuffers(bitmap.dc));
    // At counts rows from the bottom, unlike Row on a captured surface. Pixel (1, 1) lies left of
    // and below the triangle's corner at (6.4, 4.8).
    EXPECT_EQ(bitmap.At(1, 1), 0x0000FFu);
    EXPECT_EQ(bitmap.At(32, 10), 0xFF0000u);
    EXPECT_EQ(bitmap.At(32, 46), 0x0000FFu);  // above the apex
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST(WglFonts, GlyphListsAdvanceByTheFontsWidths)
{
    DibContext bitmap(16, 16);
    HGLRC context = MakeContext(bitmap.dc);
    EXPECT_FALSE(wglUseFontBitmapsA(bitmap.dc, 0, 255, 1000)) << "no current context";
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, context));
    // A negative height asks for a character height of 12 rather than a cell height. The font has
    // to be selected into the device context before the lists are made, since they are built from
    // the selected font.
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, win::kFixedMetricTestFace);
    HGDIOBJ previous = SelectObject(bitmap.dc, font);
    // Characters 0 to 254 take the names base to base + 254, so a character's list is base plus
    // its code.
    const GLuint base = glGenLists(255);
    ASSERT_TRUE(wglUseFontBitmapsA(bitmap.dc, 0, 255, base));
    int widths[2] = {};
    ASSERT_TRUE(GetCharWidthA(bitmap.dc, 'A', 'B', widths));
    // With the default matrices this is the lower left corner, still inside the clip volume. A
    // position outside would be invalid, and the glyph lists would then not move it.
    glRasterPos2i(-1, -1);
    GLfloat start[4], end[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, start);
    glCallList(base + 'A');
    glCallList(base + 'B');
    glGetFloatv(GL_CURRENT_RASTER_POSITION, end);
    // The raster position is read in window pixels, so its movement compares directly with the GDI
    // widths.
    EXPECT_EQ(end[0] - start[0], widths[0] + widths[1]);
    EXPECT_TRUE(glIsList(base + 254));
    glDeleteLists(base, 255);
    // The font is taken out of the device context before it is deleted.
    SelectObject(bitmap.dc, previous);
    DeleteObject(font);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST(WglStrings, TheOverrideStandsInForTheDriversText)
{
    DibContext bitmap(4, 4);
    HGLRC context = MakeContext(bitmap.dc);
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, context));
    // The context must be current by now: without one GetGLString returns null, from which no
    // std::string can be built.
    const std::string extensions = wgl::GetGLString(GL_EXTENSIONS);
    EXPECT_NE(extensions.find("GL_ARB_texture_border_clamp"), std::string::npos);
    wgl::testing::OverrideGLString(GL_VENDOR, "Someone Else");
    EXPECT_STREQ(wgl::GetGLString(GL_VENDOR), "Someone Else");
    wgl::testing::OverrideGLString(GL_VENDOR, std::nullopt);
    EXPECT_STRNE(wgl::GetGLString(GL_VENDOR), "Someone Else");
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

// The threads of this process, from its task list.
int ThreadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        // The directory has one numeric entry per thread; the dot test leaves out "." and "..". If
        // it cannot be opened the result is 0, which does not match the 1 expected at exit.
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// A program that keeps a context for its life (as a view's shared target does) and ends: the
// driver's rendering threads are gone before its last exit handlers, the leak checker's among
// them, look at the threads left. The test runs this program again as that program: there an
// exit handler made before the first GL call, so run after the layer's, counts the threads.
TEST(WglExit, TheDriversThreadsEndBeforeTheLastExitHandlers)
{
    constexpr const char* kChild = "WGL_TEST_EXIT_CHILD";
    // The variable marks the second run. This branch returns before popen, otherwise each run
    // would start another.
    if (std::getenv(kChild)) {
        std::atexit([] { std::fprintf(stderr, "threads at exit: %d\n", ThreadCount()); });
        // Static, so the bitmap outlives the test body and is destroyed during exit. It is
        // constructed after the handler above is registered, so it is destroyed before that
        // handler counts.
        static DibContext bitmap(64, 48);
        HGLRC context = MakeContext(bitmap.dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(bitmap.dc, context));
        DrawRedTriangleOnBlue();
        ASSERT_TRUE(SwapBuffers(bitmap.dc));
        EXPECT_EQ(bitmap.At(32, 10), 0xFF0000u);
        // Released but not deleted, so the context still exists when the program exits.
        wglMakeCurrent(nullptr, nullptr);
        std::fprintf(stderr, "threads while drawing: %d\n", ThreadCount());
        return;
    }
    // The path names this process by number because /proc/self would mean the shell that popen
    // starts. The redirection is needed since the counts go to stderr, while the pipe carries only
    // stdout.
    const std::string command = std::string(kChild) +
                                "=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=WglExit.TheDriversThreadsEndBeforeTheLastExitHandlers 2>&1";
    std::string output;
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, child))
        output += line;
    // A failed check in the second run gives a nonzero exit status, which shows up here along with
    // its output.
    EXPECT_EQ(pclose(child), 0) << output;
    // The one thread left is the main thread. The newline in the search text keeps a count such as
    // 12 from matching.
    EXPECT_NE(output.find("threads at exit: 1\n"), std::string::npos) << output;
}

// A child forked from a program that drew, and that ends with exit(), leaves the driver to its
// parent: it has none of the driver's threads to wait for, and ends at once.
TEST(WglExit, AForkedChildEndsWithoutTheDriversThreads)
{
    DibContext bitmap(64, 48);
    HGLRC context = MakeContext(bitmap.dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, context));
    DrawRedTriangleOnBlue();
    ASSERT_TRUE(SwapBuffers(bitmap.dc));
    wglMakeCurrent(nullptr, nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through std::exit because that runs the inherited exit handlers, which are
    // what could hang; _exit would skip them.
    if (child == 0)
        std::exit(0);
    int status = -1;
    pid_t ended = 0;
    // waitpid with WNOHANG returns 0 while the child runs, so 300 rounds of 100 milliseconds wait
    // up to about 30 seconds without blocking the test run.
    for (int tenth = 0; tenth < 300 && ended == 0; ++tenth) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A child that hangs is killed and reaped, so none is left behind. The variable `ended` stays
    // 0, which makes the check below fail.
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_EQ(ended, child) << "the child still ran after half a minute";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    wglDeleteContext(context);
}

}  // namespace
