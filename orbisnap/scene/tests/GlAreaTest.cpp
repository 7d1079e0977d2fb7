// The GL area in a window of the class library, driven headless: creation, resize, paint with
// tools, shut-down.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>

#include "core/CtvRect.h"
#include "core/CtvView.h"
#include "framework/CtvTool.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CWnd.h"
#include "scene/CtvglArea.h"
#include "scene/tests/support/GlTestSupport.h"
#include "wgl/WglTesting.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"

namespace {

// Shared by all the views here. The class is registered once per process, so a test that removes
// it has to put it back.
const char* const kViewClass = "OrbisnapGLTestView";

// What the area's hooks were asked to do.
struct Calls {
    // Plain counters, so a test can start afresh by assigning Calls{}.
    int attached = 0;
    int clears = 0;
    int contents = 0;
    int releasing = 0;
    // Tells whether the GL context was still current in OnReleasing, which an area needs in order
    // to delete its GL objects there.
    bool currentWhenReleasing = false;
};

// A red triangle on dark blue.
class TriangleArea : public CtvglArea {
public:
    Calls calls;

    void OnAttached() override
    {
        ++calls.attached;
        // The clear colour is state of the context, so setting it once on attaching serves every
        // later clear.
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    }
    void ClearBackground() override
    {
        // Counts the call and leaves the clearing to the base class, so the colour set on
        // attaching reaches the window.
        ++calls.clears;
        CtvglArea::ClearBackground();
    }
    void DrawContents() override
    {
        ++calls.contents;
        glColor3f(1, 0, 0);
        glBegin(GL_TRIANGLES);
        glVertex2f(-0.8f, -0.8f);
        glVertex2f(0.8f, -0.8f);
        glVertex2f(0.0f, 0.8f);
        glEnd();
    }
    void OnReleasing() override
    {
        ++calls.releasing;
        calls.currentWhenReleasing = IsCurrent();
    }
};

// A view of the class library that paints through its GL area, as the GL widget does.
class GlView : public CWnd, public CtvView, public TriangleArea {
public:
    ~GlView() override
    {
        // The window has to go while this object is still whole: destroying it sends WM_DESTROY,
        // which runs OnDestroy, Shutdown and the OnReleasing override. In a base destructor those
        // parts would already be gone.
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL PreCreateWindow(CREATESTRUCTA& create) override
    {
        // The base class goes first, so that the class name and styles set by PrepareWindowClass
        // are the ones that stay.
        CWnd::PreCreateWindow(create);
        return CtvglArea::PrepareWindowClass(create, kViewClass);
    }
    // Returning -1 from WM_CREATE makes Windows give up the window, which is how a failed GL
    // set-up reaches the caller of CreateEx.
    int OnCreate(LPCREATESTRUCT) { return Initialize(this) ? 0 : -1; }
    void OnSize(UINT, int cx, int cy) { Resize(cx, cy); }
    // TRUE reports the background as erased, so GDI paints nothing under the GL picture.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint()
    {
        // The paint DC must exist even though GL does the drawing: it validates the update region,
        // without which Windows would keep sending WM_PAINT. It also supplies the rectangle to
        // paint.
        CPaintDC dc(this);
        PaintRect(CtvRect(dc.m_ps.rcPaint.left, dc.m_ps.rcPaint.top, dc.m_ps.rcPaint.right, dc.m_ps.rcPaint.bottom));
    }
    // Runs while the window still exists, so the area can make its context current one last time.
    void OnDestroy() { Shutdown(); }

    CtvPane* PaneFromScreenPoint(const CtvPoint&) const override { return nullptr; }
    void ClientToScreen(CtvPoint&) const override {}

    DECLARE_MESSAGE_MAP()
};

// These handlers are not virtual; a message without an entry here would never reach its handler.
BEGIN_MESSAGE_MAP(GlView, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class RecordingTool : public CtvTool {
public:
    explicit RecordingTool(bool overContent) { SetDrawsOverContent(overContent); }
    void DrawGL(CtvPane* view) override
    {
        ++draws;
        lastView = view;
    }
    int draws = 0;
    CtvPane* lastView = nullptr;
};

class GlAreas : public ::testing::Test {
protected:
    void SetUp() override { scenetest::UseSoftwareDriver(); }
    void TearDown() override
    {
        // The table and the vendor string are global to the process. Resetting them here also
        // covers a test that an assertion ended early.
        wgl::testing::SetDescriptorTable(std::nullopt);
        wgl::testing::OverrideGLString(GL_VENDOR, std::nullopt);
    }

    bool Open(GlView& view, int width, int height)
    {
        // No class is named, since PreCreateWindow supplies it. A popup without a border has a
        // client area of the full window size, so the sizes passed are also those of the viewport.
        return view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr) != FALSE;
    }

    win::testing::Driver m_driver;
};

TEST_F(GlAreas, AViewPaintsItsClearColourAndTriangleIntoTheWindow)
{
    GlView view;
    ASSERT_TRUE(Open(view, 40, 30));
    EXPECT_EQ(view.calls.attached, 1);
    EXPECT_FALSE(view.IsShutDown());
    // The new size arrives as WM_SIZE, which goes through OnSize to Resize and sets the viewport;
    // running the driver until idle lets the pending paint happen.
    SetWindowPos(view.m_hWnd, nullptr, 0, 0, 64, 48, SWP_NOMOVE | SWP_NOZORDER);
    m_driver.RunUntilIdle();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);

    const win::Surface picture = m_driver.Capture(view.m_hWnd);
    scenetest::KeepCapture(picture, "gl-area-triangle");
    ASSERT_EQ(picture.Width(), 64);
    ASSERT_EQ(picture.Height(), 48);
    EXPECT_EQ(scenetest::At(picture, 2, 2), 0x000080u);  // top left: the clear colour (0.5 rounds up)
    EXPECT_EQ(scenetest::At(picture, 62, 46), 0x000080u);
    // The picture's rows count from the top, so row 30 of 48 lies a little below the middle, where
    // the triangle is wide.
    EXPECT_EQ(scenetest::At(picture, 32, 30), 0xFF0000u);  // inside the triangle
    // At least one, because the number of paints depends on how the window messages arrive.
    EXPECT_GE(view.calls.contents, 1);

    view.DestroyWindow();
    EXPECT_TRUE(view.IsShutDown());
    EXPECT_EQ(view.calls.releasing, 1);
    EXPECT_TRUE(view.calls.currentWhenReleasing);
}

TEST_F(GlAreas, TheWindowClassIsPreparedOnceAndNamedEachTime)
{
    GlView first;
    ASSERT_TRUE(Open(first, 16, 16));
    WNDCLASSEXA registered{};
    registered.cbSize = sizeof registered;
    ASSERT_TRUE(GetClassInfoExA(AfxGetInstanceHandle(), kViewClass, &registered));
    EXPECT_TRUE(registered.style & CS_OWNDC);
    EXPECT_TRUE(registered.style & CS_HREDRAW);
    EXPECT_TRUE(GetWindowLongA(first.m_hWnd, GWL_STYLE) & WS_CLIPCHILDREN);

    // Registered once per process: a second preparation does not register it again.
    first.DestroyWindow();
    // Copied because the later query writes to registered again, while this copy is needed to
    // restore the class.
    WNDCLASSEXA saved = registered;
    saved.lpszClassName = kViewClass;
    // Windows refuses to unregister a class that still has windows, so the first view had to be
    // destroyed before this.
    ASSERT_TRUE(UnregisterClassA(kViewClass, AfxGetInstanceHandle()));
    CREATESTRUCTA create{};
    // Starts with a different name to show that the preparation replaces it.
    create.lpszClass = "Static";
    EXPECT_TRUE(CtvglArea::PrepareWindowClass(create, kViewClass));
    EXPECT_STREQ(create.lpszClass, kViewClass);
    EXPECT_EQ(create.style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // The call above filled in the name and the styles but skipped the registration, so the class
    // is still missing. Without the restoring line below, later views could not be created.
    EXPECT_FALSE(GetClassInfoExA(AfxGetInstanceHandle(), kViewClass, &registered));
    RegisterClassExA(&saved);  // for the other views of this program
}

TEST_F(GlAreas, ToolsThatDoNotDrawOverTheContentPaintAlone)
{
    GlView view;
    ASSERT_TRUE(Open(view, 16, 16));
    m_driver.RunUntilIdle();
    // The flag says whether the tool draws over the content. One tool with false in the set is
    // enough to stop the area's own clear and contents; the tools still draw and the buffers are
    // still swapped once. Null entries are passed over.
    RecordingTool overlay(true), exclusive(false);
    struct Case {
        std::set<CtvTool*> tools;
        bool drawsItself;
    };
    const Case cases[] = {
        {{}, true},
        {{&overlay, nullptr}, true},
        {{&overlay, &exclusive}, false},
    };
    for (const Case& c : cases) {
        view.calls = Calls{};
        // The overlay's count runs on through the cases, so each case compares with the value
        // before it.
        const int overlayDraws = overlay.draws;
        wgl::testing::ResetCallCounts();
        view.PaintWithTools(CtvRect(0, 0, 16, 16), c.tools);
        EXPECT_EQ(view.calls.clears, c.drawsItself ? 1 : 0) << c.tools.size() << " tools";
        EXPECT_EQ(view.calls.contents, c.drawsItself ? 1 : 0);
        EXPECT_EQ(overlay.draws, overlayDraws + (c.tools.count(&overlay) ? 1 : 0));
        EXPECT_EQ(wgl::testing::CallCounts().swap, 1);
        EXPECT_EQ(wgl::testing::CallCounts().makeCurrent, 0) << "already current";
    }
    EXPECT_EQ(exclusive.draws, 1);
    // The view has several base classes, so the pointer is converted to the pane part that the
    // tool was given.
    EXPECT_EQ(exclusive.lastView, static_cast<CtvPane*>(&view));
}

TEST_F(GlAreas, AnEmptySizeMakesNothingCurrent)
{
    GlView view;
    ASSERT_TRUE(Open(view, 16, 16));
    m_driver.RunUntilIdle();
    // With no context current, a Resize that does any GL work has to make one current, which the
    // counter shows. The counter is reset afterwards so that this call is not included.
    wglMakeCurrent(nullptr, nullptr);
    wgl::testing::ResetCallCounts();
    // A width or a height of zero is enough to skip the work; (10, 10) then causes exactly one
    // switch.
    view.Resize(0, 10);
    view.Resize(10, 0);
    EXPECT_EQ(wgl::testing::CallCounts().makeCurrent, 0);
    view.Resize(10, 10);
    EXPECT_EQ(wgl::testing::CallCounts().makeCurrent, 1);
}

TEST_F(GlAreas, OnlyTheViewportLosingVendorGetsItsViewportSetAgain)
{
    struct Case {
        const char* vendor;
        bool refresh;
    };
    // The vendor is matched with regard to case: the same name in small letters does not count.
    const Case cases[] = {{"NVIDIA Corporation", true}, {"nvidia corporation", false}, {"Mesa", false}};
    for (const Case& c : cases) {
        wgl::testing::OverrideGLString(GL_VENDOR, c.vendor);
        GlView view;
        ASSERT_TRUE(Open(view, 16, 16));
        EXPECT_EQ(view.RefreshesViewport(), c.refresh) << c.vendor;
        // An odd viewport that no resize would produce. It must survive the paint for every
        // vendor, as setting it again means repeating the current values.
        glViewport(1, 2, 3, 4);
        view.PaintRect(CtvRect());
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 3) << "the same viewport";
    }
}

TEST_F(GlAreas, ShuttingDownAnAreaThatNeverAttachedOnlySetsTheFlag)
{
    TriangleArea area;
    EXPECT_FALSE(area.IsShutDown());
    // There is no window or context, so the release hook must not run, and the later paint must
    // return before it reaches the contents.
    area.Shutdown();
    EXPECT_TRUE(area.IsShutDown());
    EXPECT_EQ(area.calls.releasing, 0);
    area.PaintRect(CtvRect());
    EXPECT_EQ(area.calls.contents, 0) << "nothing to make current";
}

TEST_F(GlAreas, AWindowWithoutAUsableFormatIsNotCreated)
{
    // Everything else about this format suits the area, so the colour index pixel type alone rules
    // it out. As the only entry in the table it leaves nothing to choose: Initialize fails,
    // OnCreate returns -1 and the window is not created.
    PIXELFORMATDESCRIPTOR colourIndex{};
    colourIndex.nSize = sizeof colourIndex;
    colourIndex.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    colourIndex.iPixelType = PFD_TYPE_COLORINDEX;
    colourIndex.cDepthBits = 16;
    wgl::testing::SetDescriptorTable(std::vector<PIXELFORMATDESCRIPTOR>{colourIndex});
    GlView view;
    EXPECT_FALSE(Open(view, 16, 16));
    EXPECT_FALSE(view.IsReady());
    EXPECT_EQ(view.calls.attached, 0);
}

}  // namespace
