/*
 * Gives GL tests a window with a current context on Mesa's software driver, and the means to read
 * the result back. GlFixture builds driver, window and display in that order and removes them in
 * reverse, since each relies on the one before. SceneViewFixture adds a camera and a draw context
 * on top. It does not load the view itself: a test calls ClearAndLoadView before it draws, then
 * compares pixels through PixelOf and ReadPixel.
 */
#include "GlTestSupport.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>

#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinWindowClass.h"
#include "wgl/WinGL.h"

// Mesa's software driver keeps the state of its GPU-side selection mode (GL_SELECT) past the
// destruction of the context; those blocks are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its exact C name and matches the pattern against the
    // modules in a leak's stack.
    return "leak:swrast_dri.so\n";
}

namespace scenetest {

namespace {

const char* const kWindowClass = "SceneGlTestWindow";

}  // namespace

void UseSoftwareDriver()
{
    // This must run before Mesa chooses its driver; a later change has no effect on an open
    // display.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

GlWindow::GlWindow(int width, int height, DWORD style)
{
    // A class name can be registered only once in a process, so the static result is shared by all
    // windows.
    static const bool registered = [] {
        WNDCLASSA c{};
        c.style = CS_OWNDC;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = kWindowClass;
        return RegisterClassA(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    EXPECT_TRUE(m_window.CreateEx(0, kWindowClass, "", WS_POPUP | style, 0, 0, width, height, nullptr, nullptr));
}

GlWindow::~GlWindow()
{
    if (m_window.m_hWnd)
        m_window.DestroyWindow();
}

uint32_t ReadPixel(int x, int y)
{
    unsigned char rgba[4] = {};
    // The caller's pixel store settings are saved and restored around the read.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPopClientAttrib();
    // Packed as 0xRRGGBB without alpha, so pure red is 0xFF0000.
    return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
}

std::string KeepCapture(const win::Surface& picture, const std::string& name)
{
    const std::filesystem::path folder = test_support::OutputFolder() / "gl-captures";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    EXPECT_TRUE(win::SavePng(picture, path)) << path;
    return path;
}

void GlFixture::SetUp()
{
    UseSoftwareDriver();
    m_driver = std::make_unique<win::testing::Driver>();
    m_window = std::make_unique<GlWindow>(m_width, m_height);
    m_display = std::make_unique<CtqglDisplay>();
    // A failed assertion leaves only this method, and googletest still calls TearDown.
    ASSERT_TRUE(m_display->Attach(&m_window->Window(), nullptr));
    ASSERT_TRUE(m_display->MakeCurrent());
    glViewport(0, 0, m_width, m_height);
}

void GlFixture::TearDown()
{
    // The display may be missing after a failed SetUp. It is released while its window still
    // exists.
    if (m_display)
        m_display->Release();
    m_display.reset();
    m_window.reset();
    m_driver.reset();
}

SceneViewFixture::SceneViewFixture(int width, int height, const CtvVect3<double>& eye)
    : GlFixture(width, height), m_viewWidth(width), m_viewHeight(height), m_eye(eye)
{
}

void SceneViewFixture::SetUp()
{
    GlFixture::SetUp();
    m_view.GetTransformValues().SetTranslation(m_eye);
    m_context = std::make_unique<CsgDrawContext>(&m_view);
    m_context->SetViewportSize(m_viewWidth, m_viewHeight);
    m_context->SetPort(&Display());
    m_context->SetFrontOnly(false);
}

void SceneViewFixture::TearDown()
{
    // The context points to the display and goes first.
    m_context.reset();
    GlFixture::TearDown();
}

void SceneViewFixture::ClearAndLoadView()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_view.LoadView();
}

CtvPoint SceneViewFixture::PixelOf(const CtvVect3<double>& p)
{
    const double v[4] = {p.x, p.y, p.z, 1};
    return m_context->ProjectToPixel(v);
}

}  // namespace scenetest
