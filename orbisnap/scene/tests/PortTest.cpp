// The port's GL caches, capability table, extension test and make-current saving.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "scene/tests/support/GlTestSupport.h"
#include "wgl/WglTesting.h"

namespace {

using Port = scenetest::GlFixture;

TEST_F(Port, TheFirstEnableAppliesTheCapabilityTable)
{
    glEnable(GL_DITHER);  // GL's own default, set again to be sure
    glEnable(GL_BLEND);
    Display().Enable(GL_DEPTH_TEST);
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The table follows the port's own calls: a disable after an enable reaches GL.
    Display().Disable(GL_DEPTH_TEST);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Capabilities outside the table always reach GL.
    Display().Enable(GL_NORMALIZE);
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    Display().Disable(GL_NORMALIZE);
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
}

double ModelViewElement(int index)
{
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    return m[index];
}

TEST_F(Port, AModelViewDifferingOnlyOffTheCachedElementsIsNotLoaded)
{
    double first[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    Display().LoadModelView(first);
    EXPECT_EQ(ModelViewElement(12), 5.0);
    // Behind the port's back: GL holds something else now.
    glLoadIdentity();
    double sheared[16] = {2, 9, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    Display().LoadModelView(sheared);
    EXPECT_EQ(ModelViewElement(12), 0.0) << "not reloaded: only element 1 differs";
    double moved[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 8, 6, 7, 1};
    Display().LoadModelView(moved);
    EXPECT_EQ(ModelViewElement(12), 8.0);

    // The identity is cached too, and the last matrix loads again after it.
    Display().LoadIdentityModelView();
    EXPECT_EQ(ModelViewElement(12), 0.0);
    glTranslated(1, 0, 0);
    Display().LoadIdentityModelView();
    EXPECT_EQ(ModelViewElement(12), 1.0) << "not reloaded";
    Display().LoadModelView(moved);
    EXPECT_EQ(ModelViewElement(12), 8.0);
}

TEST_F(Port, FrustumAndTextureScaleAreSetOnlyWhenTheyChange)
{
    auto element = [](GLenum matrix, int index) {
        double m[16];
        glGetDoublev(matrix, m);
        return m[index];
    };
    Display().SetFrustum(-1, 1, -1, 1, 1, 10);
    const double depth = element(GL_PROJECTION_MATRIX, 10);
    EXPECT_NE(depth, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    Display().SetFrustum(-1, 1, -1, 1, 1, 10);
    EXPECT_EQ(element(GL_PROJECTION_MATRIX, 10), 1.0) << "same frustum: not set again";
    Display().SetFrustum(-1, 1, -1, 1, 1, 20);
    EXPECT_NE(element(GL_PROJECTION_MATRIX, 10), 1.0);

    Display().SetTextureScale(0.5f, 0.25f);
    EXPECT_EQ(element(GL_TEXTURE_MATRIX, 5), 0.25);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    Display().SetTextureScale(0.5f, 0.25f);
    EXPECT_EQ(element(GL_TEXTURE_MATRIX, 5), 1.0) << "same scale: not set again";
    Display().ResetTextureMatrix();
    Display().SetTextureScale(0.5f, 0.25f);
    EXPECT_EQ(element(GL_TEXTURE_MATRIX, 0), 0.5);
}

TEST_F(Port, ExtensionsAreFoundAsWholeWordsOnly)
{
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"GL_A GL_ARB_texture_border_clamp GL_B", "GL_ARB_texture_border_clamp", true},
        {"GL_ARB_texture_border_clamp", "GL_ARB_texture_border_clamp", true},
        {"GL_ARB_texture_border_clamped GL_B", "GL_ARB_texture_border_clamp", false},  // a longer word
        {"XGL_ARB_texture_border_clamp", "GL_ARB_texture_border_clamp", false},
        // The name right after a longer word that holds it is no word of the list.
        {"GL_ARB_texture_border_clampGL_ARB_texture_border_clamp", "GL_ARB_texture_border_clamp", false},
        {"GL_A GL_B", "GL_A GL_B", false},  // a blank in the name
        {"GL_A", "", false},
    };
    for (const Case& c : cases) {
        wgl::testing::OverrideGLString(GL_EXTENSIONS, c.list);
        EXPECT_EQ(CoglPort::IsExtensionSupported(c.name), c.found) << c.list << " / " << c.name;
    }
    wgl::testing::OverrideGLString(GL_EXTENSIONS, std::nullopt);
    EXPECT_TRUE(Display().CheckTextureBorderClamp()) << "Mesa lists it";
    EXPECT_TRUE(Display().HasBorderClamp());
}

TEST_F(Port, MakeCurrentSkipsTheWindowSystemWhenAlreadyCurrent)
{
    wgl::testing::ResetCallCounts();
    EXPECT_TRUE(Display().MakeCurrent());
    EXPECT_TRUE(Display().IsCurrent());
    EXPECT_EQ(wgl::testing::CallCounts().makeCurrent, 0);
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_FALSE(Display().IsCurrent());
    EXPECT_TRUE(Display().MakeCurrent());
    EXPECT_EQ(wgl::testing::CallCounts().makeCurrent, 2);
}

}  // namespace
