// A picture for a person to look at: a world space's tripod and reference distance, locators with
// their labels (one selected) and a textured quad, written to gl-captures/scene-world-space.png.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/CtvDatabase.h"
#include "core/CtvLocator.h"
#include "image/tests/ImageTestSupport.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgFileTexture.h"
#include "scene/CsgLocator.h"
#include "scene/CsgLocatorMaterial.h"
#include "scene/CsgManipulatorMaterial.h"
#include "scene/CsgTexturableColorMaterial.h"
#include "scene/CsgWorldSpace.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"

namespace {

using Vect = CtvVect3<double>;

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
    image_test::Convert("-size 64x64 pattern:checkerboard -fill orange -draw \"circle 32,32 32,12\" PNG24:'" +
                        folder.Posix("checks.png") + "'");
    CsgFileTexture texture;
    texture.SetPath(CtvString(folder.Windows("checks.png")));
    CsgTexturableColorMaterial textured;
    textured.SetTexture(&texture);
    CtvTopoMesh quad;
    BuildQuadStrip(quad, 1);
    TextureByPosition(quad);
    ASSERT_TRUE(textured.GetDrawer().Build(&quad, nullptr));

    CtvDatabase database(false);
    const char* names[] = {"door", "window", "corner"};
    const Vect places[] = {Vect(-3, 1.5, 0), Vect(2.5, 2, -1), Vect(1.5, -2.5, 1)};
    std::unique_ptr<CsgLocator> locators[3];
    for (int i = 0; i < 3; ++i) {
        auto* locator = new CtvLocator;
        locator->SetName(names[i]);
        locator->hasPosition = true;
        ASSERT_TRUE(database.AddLocatorWithId(locator, 0x05000001 + i, false));
        locators[i] = std::make_unique<CsgLocator>(&database);
        locators[i]->SetLocatorId(0x05000001 + i);
        locators[i]->GetTransformValues().SetTranslation(places[i]);
    }
    locators[1]->SetSelected(true);

    CsgWorldSpace space;
    space.SetVisible(true);
    space.GetTransformValues().SetRotation(Vect(0.5, -0.7, 0));
    space.SetFirstDistancePoint(Vect(-2, -1, 0));
    space.SetSecondDistancePoint(Vect(0.5, -2, 0.5));

    glClearColor(0.15f, 0.2f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view.LoadView();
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
    for (auto& locator : locators)
        locator->Draw(&context, &selectionPass);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    win::Surface picture(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            picture.Row(239 - y)[x] = 0xFF000000u | scenetest::ReadPixel(x, y);
    const std::string written = scenetest::KeepCapture(picture, "scene-world-space");
    EXPECT_TRUE(std::filesystem::exists(written));
}

}  // namespace
