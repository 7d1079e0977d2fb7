// Pictures for a person to look at: a world space's tripod and reference distance, locators with
// their labels (one selected) and a textured quad, written to gl-captures/scene-world-space.png;
// and a mesh with selected and tagged faces, edges and vertices beside a ruler, in each component
// mode, written to gl-captures/scene-mesh-mode-<mode>.png.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CtvDatabase.h"
#include "core/CtvLocator.h"
#include "image/tests/ImageTestSupport.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgFileTexture.h"
#include "scene/CsgLocator.h"
#include "scene/CsgLocatorMaterial.h"
#include "scene/CsgManipulatorMaterial.h"
#include "scene/CsgMesh.h"
#include "scene/CsgRuler.h"
#include "scene/CsgTexturableColorMaterial.h"
#include "scene/CsgWorldSpace.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"

namespace {

using Vect = CtvVect3<double>;

// Draws two scenes through the scene classes, reads the pixels back from GL and keeps them as
// pictures. The checks cover set-up steps, GL errors and whether the files exist, so the look
// itself is left to the viewer. Each test makes a camera and a draw context that uses the
// fixture's display as its port, builds its nodes, then draws them pass by pass with a material.
// Order matters there: the matrix, lighting, blending and depth state set for one pass stays in
// force for the next unless it is put back.
class SceneGallery : public scenetest::GlFixture {
protected:
    SceneGallery() : GlFixture(320, 240) {}
};

TEST_F(SceneGallery, TripodLocatorsAndATexturedQuad)
{
    CsgCamera view;
    view.GetTransformValues().SetTranslation(Vect(0, 0, 12));
    CsgDrawContext context(&view);
    context.SetViewportSize(320, 240);
    context.SetPort(&Display());
    Display().SetCurrentFont(Display().CreateFont("Arial", 12));

    win::TemporaryFolder folder;
    // PNG24 forces three 8-bit channels, which a file texture needs because it keeps RGB images
    // only. The circle has its centre at 32,32 and passes through 32,12, so its radius is 20
    // pixels.
    image_test::Convert("-size 64x64 pattern:checkerboard -fill orange -draw \"circle 32,32 32,12\" PNG24:'" +
                        folder.Posix("checks.png") + "'");
    CsgFileTexture texture;
    texture.SetPath(CtvString(folder.Windows("checks.png")));
    CsgTexturableColorMaterial textured;
    textured.SetTexture(&texture);
    CtvTopoMesh quad;
    BuildQuadStrip(quad, 1);
    TextureByPosition(quad);
    // The quad goes into the material's own drawer here; GetDrawer().Draw() shows it later,
    // between Begin and End.
    ASSERT_TRUE(textured.GetDrawer().Build(&quad, nullptr));

    CtvDatabase database(false);
    const char* names[] = {"door", "window", "corner"};
    const Vect places[] = {Vect(-3, 1.5, 0), Vect(2.5, 2, -1), Vect(1.5, -2.5, 1)};
    std::unique_ptr<CsgLocator> locators[3];
    for (int i = 0; i < 3; ++i) {
        auto* locator = new CtvLocator;
        locator->SetName(names[i]);
        locator->hasPosition = true;
        // The scene node is given the database and an id, not the locator itself, so both must use
        // the same number: for i = 2 that is 0x05000003.
        ASSERT_TRUE(database.AddLocatorWithId(locator, 0x05000001 + i, false));
        locators[i] = std::make_unique<CsgLocator>(&database);
        locators[i]->SetLocatorId(0x05000001 + i);
        locators[i]->GetTransformValues().SetTranslation(places[i]);
    }
    // "window" is left out of the locator pass below and reaches the selection pass alone.
    locators[1]->SetSelected(true);

    CsgWorldSpace space;
    space.SetVisible(true);
    // Without a turn the z axis would point straight at the camera and shrink to a dot.
    space.GetTransformValues().SetRotation(Vect(0.5, -0.7, 0));
    space.SetFirstDistancePoint(Vect(-2, -1, 0));
    space.SetSecondDistancePoint(Vect(0.5, -2, 0.5));

    glClearColor(0.15f, 0.2f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view.LoadView();
    // The push and pop keep the quad's shift and stretch away from the world space and locators,
    // which are drawn from the plain view matrix.
    glPushMatrix();
    glTranslated(-4, -3.5, -2);
    glScaled(2.5, 2.5, 1);
    textured.Begin(&context);
    textured.ApplyColor(&context);
    textured.GetDrawer().Draw();
    textured.End(&context);
    glPopMatrix();

    CsgManipulatorMaterial manipulator;
    manipulator.Begin(&context);
    manipulator.ApplyColor(&context);
    space.Draw(&context, &manipulator);
    manipulator.End(&context);

    CsgLocatorMaterial locatorPass;
    CsgSelectionMaterial selectionPass;
    locatorPass.Begin(&context);
    locatorPass.ApplyColor(&context);
    for (auto& locator : locators)
        if (!locator->IsSelected())
            locator->Draw(&context, &locatorPass);
    locatorPass.End(&context);
    // All three locators are offered to this pass, the selected one for the first time.
    for (auto& locator : locators)
        locator->Draw(&context, &selectionPass);
    // GL holds an error until it is read, so this one check covers the whole drawing above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    win::Surface picture(320, 240);
    // GL counts rows from the bottom and the picture from the top, so y = 0 goes to row 239.
    // ReadPixel gives red, green and blue; the OR makes the pixel opaque.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            picture.Row(239 - y)[x] = 0xFF000000u | scenetest::ReadPixel(x, y);
    const std::string written = scenetest::KeepCapture(picture, "scene-world-space");
    EXPECT_TRUE(std::filesystem::exists(written));
}

// Copies the current context's pixels, turned over and opaque, one ReadPixel call each. The
// drawing must still be in the framebuffer, so call it before the next clear.
win::Surface CaptureView(int width, int height)
{
    win::Surface picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Row(height - 1 - y)[x] = 0xFF000000u | scenetest::ReadPixel(x, y);
    return picture;
}

TEST_F(SceneGallery, MeshInEachComponentModeWithARuler)
{
    CsgCamera view;
    view.GetTransformValues().SetTranslation(Vect(-0.2, 0.2, 9));
    CsgDrawContext context(&view);
    context.SetViewportSize(320, 240);
    context.SetPort(&Display());
    context.SetShowsComponents(true);
    context.SetUsesEdgeStyles(true);
    Display().SetCurrentFont(Display().CreateFont("Arial", 12));

    CsgMesh box;
    CtvTopoMeshCreator(&box.GetTopoMesh()).MakeBox(2, 2, 2);
    // MakeBox writes straight into the topo mesh, past the node, so the node has to be told before
    // its faces, edges and vertices are used.
    box.GeometryChanged();
    box.GetTransformValues().SetRotation(Vect(0.4, -0.6, 0));
    box.GetTransformValues().SetTranslation(Vect(-1.3, 0, 0));
    box.SetSelected(true);
    // The two faces turned most towards the camera: one selected, one tagged.
    int best[2] = {-1, -1};
    // The scores are cosines between -1 and 1, so the first face always beats this start value.
    double score[2] = {-1e9, -1e9};
    for (int i = 0; i < box.GetFaceCount(); ++i) {
        // The normal is taken in world space because the box is rotated; the camera stands off
        // along +z.
        const Vect n = box.TransformDirection(box.GetFace(i)->ComputeNormal(), CsgTransformed::kWorld);
        // Dividing by the length leaves the cosine of the angle to +z: a normal of (0, 3, 4)
        // scores 4 / 5 = 0.8.
        const double s = n.Dot(Vect(0, 0, 1)) / std::sqrt(n.Dot(n));
        if (s > score[0]) {
            // The old winner moves to second place before it is overwritten. With scores 0.2, 0.9
            // and 0.5, the 0.9 pushes 0.2 down, and 0.5 then replaces 0.2 as second.
            best[1] = best[0], score[1] = score[0];
            best[0] = i, score[0] = s;
        } else if (s > score[1]) {
            best[1] = i, score[1] = s;
        }
    }
    box.SetFaceSelected(best[0], true);
    box.SetFaceTagged(best[1], true);
    // Counting back from the end gives the selected and the tagged element different indices.
    box.SetEdgeSelected(box.GetEdgeCount() - 1, true);
    box.SetEdgeTagged(box.GetEdgeCount() - 2, true);
    box.SetVertexSelected(box.GetVertexCount() - 1, true);
    box.SetVertexTagged(box.GetVertexCount() - 2, true);
    CsgRuler ruler(1.2, -1.5, 0.5, 2.8, 1.2, -0.5);

    CsgDefaultMaterial faces;
    CsgSelectionMaterial selection;
    const GLfloat light[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    // The same box, ruler and context serve all five modes, so each turn must set again whatever
    // GL state the last one changed.
    for (int mode = 1; mode <= 5; ++mode) {
        context.SetComponentMode(mode);
        glClearColor(0.15f, 0.2f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view.LoadView();
        glEnable(GL_DEPTH_TEST);
        // GL transforms a light's position by the modelview matrix at the time of this call, so it
        // has to follow LoadView. The fourth component, 0, makes the light directional.
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // With lighting on, GL ignores glColor unless colour material is enabled.
        glEnable(GL_COLOR_MATERIAL);
        glColor3ub(180, 180, 170);
        box.Draw(&context, &faces);
        glDisable(GL_LIGHTING);
        // The selection pass lies over the faces just drawn: equal depths pass, alphas blend.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        box.Draw(&context, &selection);
        // Blending and the depth test go back to their usual state, or the ruler and the next
        // mode's faces would be drawn with the overlay's settings.
        glDisable(GL_BLEND);
        glDepthFunc(GL_LESS);
        glColor3ub(255, 255, 255);
        ruler.Draw(&context, &faces);
        ruler.Draw(&context, &selection);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "mode " << mode;
        const std::string written = scenetest::KeepCapture(CaptureView(320, 240), "scene-mesh-mode-" + std::to_string(mode));
        EXPECT_TRUE(std::filesystem::exists(written));
    }
}

}  // namespace
