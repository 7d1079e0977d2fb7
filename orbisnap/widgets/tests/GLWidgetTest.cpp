// The GL widget: its window class, the GL picture in its window, resizes, paint tools, and the
// plain widget it stays without a context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "WidgetTestHost.h"
#include "framework/CtvTool.h"
#include "scene/tests/support/GlTestSupport.h"
#include "wgl/WglTesting.h"
#include "widgets/CtwGLWidget.h"

namespace gl_widget_test {
namespace {

using widget_test::kChildVisible;

// Clears to dark blue; draws a red square in the middle, or hands the paint to a tool.
class SquareWidget : public CtwGLWidget {
public:
    int contents = 0;
    CtvTool* paintTool = nullptr;

    // The clear colour is state of the GL context, so setting it once here serves later clears.
    // Its blue of 0.5 is 127.5 of 255 and is read back as 0x80 in the picture test.
    void OnAttached() override { glClearColor(0.0f, 0.0f, 0.5f, 1.0f); }
    void DrawContents() override
    {
        ++contents;
        glColor3f(1, 0, 0);
        // With the default matrices this covers the middle half of each axis. In an 80 x 60 window
        // that is x 20 to 60 and y 15 to 45, so (40, 30) is red and (2, 2) keeps the clear colour.
        glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
    }
    CtvTool* GetPaintTool(CtvPane* /*view*/) override { return paintTool; }
};

class CountingTool : public CtvTool {
public:
    CountingTool() { SetDrawsOverContent(true); }
    void DrawGL(CtvPane* /*view*/) override { ++draws; }
    int draws = 0;
};

class GLWidgets : public widget_test::WidgetFixture {
protected:
    void SetUp() override { scenetest::UseSoftwareDriver(); }
    // Takes back the empty table that a test may have set, so that it doesn't carry over into the
    // next test.
    void TearDown() override { wgl::testing::SetDescriptorTable(std::nullopt); }
};

TEST_F(GLWidgets, TheWidgetShowsItsGLPictureAndKeepsTheViewportOnAZeroResize)
{
    SquareWidget* widget = Make<SquareWidget>();
    ASSERT_TRUE(widget->Create(kChildVisible, &host, "", CtvRect(0, 0, 80, 60), 1));
    char className[64] = {};
    ::GetClassNameA(widget->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, CtwGLWidget::kWindowClassName);
    ASSERT_TRUE(widget->IsReady());
    EXPECT_FALSE(widget->HasFlags(CtwWidget::kStyleClipChildren));
    EXPECT_FALSE(widget->IsDoubleBuffered());

    driver.RunUntilIdle();
    const win::Surface picture = driver.Capture(widget->m_hWnd);
    scenetest::KeepCapture(picture, "gl-widget-square");
    EXPECT_EQ(scenetest::At(picture, 2, 2), 0x000080u);
    EXPECT_EQ(scenetest::At(picture, 40, 30), 0xFF0000u);
    EXPECT_GE(widget->contents, 1);

    // Each size has one side of zero, and the viewport must stay at the 80 x 60 of creation. The
    // context is made current first because glGetIntegerv reads from the current one.
    for (const SIZE size : {SIZE{0, 60}, SIZE{80, 0}}) {
        widget->OnSize(size.cx, size.cy);
        ASSERT_TRUE(widget->MakeCurrent());
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 80) << size.cx << " x " << size.cy;
        EXPECT_EQ(viewport[3], 60) << size.cx << " x " << size.cy;
    }
}

TEST_F(GLWidgets, APaintToolDrawsAfterTheContents)
{
    SquareWidget* widget = Make<SquareWidget>();
    ASSERT_TRUE(widget->Create(kChildVisible, &host, "", CtvRect(0, 0, 40, 40), 1));
    CountingTool tool;
    widget->paintTool = &tool;
    // Counted from here, since creating the visible widget may already have painted it.
    const int before = widget->contents;
    widget->Paint(widget->GetDraw());
    EXPECT_EQ(tool.draws, 1);
    EXPECT_EQ(widget->contents, before + 1);
    // The tool is a local of this test, so the widget must not keep a pointer to it beyond the
    // body.
    widget->paintTool = nullptr;
}

TEST_F(GLWidgets, WithoutAContextTheWidgetStaysAPlainWindow)
{
    // An empty table, unlike nullopt, offers no pixel format at all. It has to be in place before
    // Create, where the widget would get its context.
    wgl::testing::SetDescriptorTable(std::vector<PIXELFORMATDESCRIPTOR>{});
    SquareWidget* widget = Make<SquareWidget>();
    ASSERT_TRUE(widget->Create(kChildVisible, &host, "", CtvRect(0, 0, 40, 40), 1));
    EXPECT_FALSE(widget->IsReady());
    // Resizing and painting are called directly to show that both return without a context and
    // never reach DrawContents.
    widget->OnSize(20, 20);
    widget->Paint(widget->GetDraw());
    driver.RunUntilIdle();
    EXPECT_EQ(widget->contents, 0);
}

}  // namespace
}  // namespace gl_widget_test
