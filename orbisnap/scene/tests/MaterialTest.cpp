// Materials: the GL state they set and restore, the colour and alpha they send, their update
// steps, and a textured quad drawn through a material's own drawer.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "image/tests/ImageTestSupport.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgFileTexture.h"
#include "scene/CsgLocatorMaterial.h"
#include "scene/CsgManipulatorMaterial.h"
#include "scene/CsgTexturableColorMaterial.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

// The tests take materials through Begin, ApplyColor, a draw where needed and End, and read the
// outcome back from GL state or from pixels. What a material sets depends on the context's shading
// mode, transparency switch and alpha, so these are chosen before Begin. The Apply calls set one
// piece of state outright; the matching Update calls bring it up to date and tell whether it was
// set since the last Update. A material and its texture know each other, and whichever is
// destroyed first clears the other's link.
struct Colour4 {
    float r, g, b, a;
};

Colour4 CurrentColour()
{
    Colour4 c{};
    // GL writes four floats from c.r onwards, so r, g, b and a must stay in this order with
    // nothing between them.
    glGetFloatv(GL_CURRENT_COLOR, &c.r);
    return c;
}

// For states of a single value only, since GL writes as many as the state has. A refused query
// leaves the 0 in place and raises GL's error flag.
GLint GetInt(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

float GetFloat(GLenum what)
{
    GLfloat value = 0;
    glGetFloatv(what, &value);
    return value;
}

class Materials : public scenetest::GlFixture {
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        // No camera is given: the state tests need none, and the textured quads load their own
        // matrices.
        m_context = std::make_unique<CsgDrawContext>(nullptr);
        m_context->SetPort(&Display());
    }
    void TearDown() override
    {
        m_context.reset();
        GlFixture::TearDown();
    }

    std::unique_ptr<CsgDrawContext> m_context;
};

// Mode 1 is flat shading. It keeps blending off although transparency is switched on, and the
// alpha sent then depends on whether the colour is textured.
TEST_F(Materials, FlatShadingWithTransparencyDoesNotBlend)
{
    m_context->SetShadingMode(1, false);
    m_context->SetTransparencyOn(true);
    CsgTexturableColorMaterial material;
    material.SetColor(0x204060);
    material.SetTransparency(0.5);
    glShadeModel(GL_SMOOTH);
    material.Begin(m_context.get());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_FLAT);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FLOAT_EQ(GetFloat(GL_LINE_WIDTH), CsgDrawContext::GetLineWidth());

    material.ApplyColor(m_context.get());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    Colour4 c = CurrentColour();
    EXPECT_NEAR(c.r, 0x20 / 255.0, 1e-6);
    EXPECT_NEAR(c.g, 0x40 / 255.0, 1e-6);
    EXPECT_NEAR(c.b, 0x60 / 255.0, 1e-6);
    // SetAlpha was not called, so the context's starting alpha of 200 counts: 200 / 255 is 0.784,
    // halved by the transparency to 0.392.
    EXPECT_NEAR(c.a, 200 / 255.0 * 0.5, 1e-6) << "a plain colour sends its alpha in any shading";

    material.SetTexture(nullptr);  // texture mode without texture
    material.ApplyColor(m_context.get());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    c = CurrentColour();
    EXPECT_EQ(c.a, 1.0f) << "a textured colour sends no alpha without blending";
    EXPECT_NEAR(c.b, 0x60 / 255.0, 1e-6);
    material.End(m_context.get());
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Materials, SmoothShadingBlendsAndWeighsTheAlpha)
{
    m_context->SetShadingMode(2, false);
    m_context->SetTransparencyOn(true);
    // With alpha 255 the context's factor is 1, so what remains is the transparency alone: 1 -
    // 0.25 = 0.75.
    m_context->SetAlpha(255);
    CsgTexturableColorMaterial material;
    EXPECT_EQ(material.GetName(), CtvString("Texture/Color Material"));
    EXPECT_EQ(material.FindRegisteredProperty(15000000)->GetName(), CtvString("Transparency"));
    material.SetTransparency(0.25);
    material.Begin(m_context.get());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    material.ApplyColor(m_context.get());
    EXPECT_NEAR(CurrentColour().a, 0.75, 1e-6);
    material.SetTexture(nullptr);
    material.ApplyColor(m_context.get());
    EXPECT_NEAR(CurrentColour().a, 0.75, 1e-6) << "blending: the textured colour weighs its alpha too";
    material.End(m_context.get());
}

TEST_F(Materials, ModeZeroTurnsTheDepthTestOffAndLeavesTheShadeModel)
{
    CsgTexturableColorMaterial material;
    m_context->SetShadingMode(0, false);
    // Flat is not GL's default, so finding it afterwards shows that mode 0 left the shade model
    // alone rather than setting smooth.
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    material.ApplyShadeModel(m_context.get());
    material.ApplyDepthTest(m_context.get());
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_FLAT);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // The Apply above counts as a change, so the first Update answers true and the next, with
    // nothing new, false.
    EXPECT_TRUE(material.UpdateDepthTest(m_context.get()));
    EXPECT_FALSE(material.UpdateDepthTest(m_context.get()));
    m_context->SetShadingMode(2, false);
    EXPECT_TRUE(material.UpdateDepthTest(m_context.get())) << "the context changed: set again";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(material.UpdateShadeModel(m_context.get()));
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
}

TEST_F(Materials, UpdatesAnswerWhetherTheStateWasSetSinceTheLastOne)
{
    CsgTexturableColorMaterial material;
    material.ApplyLineWidth(m_context.get(), 0);
    EXPECT_TRUE(material.UpdateLineWidth(m_context.get(), 0));
    EXPECT_FALSE(material.UpdateLineWidth(m_context.get(), 0));
    EXPECT_TRUE(material.UpdateLineWidth(m_context.get(), 2.5f)) << "another width is applied";
    EXPECT_FLOAT_EQ(GetFloat(GL_LINE_WIDTH), 2.5f);
    material.ApplyPointSize(m_context.get(), 4);
    EXPECT_TRUE(material.UpdatePointSize(m_context.get(), 4));
    EXPECT_FALSE(material.UpdatePointSize(m_context.get(), 4));
    EXPECT_FALSE(material.UpdateBlending(m_context.get())) << "never applied, and still off";

    CsgManipulatorMaterial manipulator;
    EXPECT_FLOAT_EQ(manipulator.GetLineWidth(), 1.7f);
    manipulator.SetThinLines(false);
    EXPECT_FLOAT_EQ(manipulator.GetLineWidth(), 3.4f);
    manipulator.SetThinLines(true);
    EXPECT_FLOAT_EQ(manipulator.GetLineWidth(), 1.7f);
    EXPECT_TRUE(manipulator.IsEntitiesChanged());
    EXPECT_FALSE(material.IsEntitiesChanged());
    EXPECT_TRUE(material.IsFacesChanged());
    // A material counts its entities as changed when one of them does: adding the manipulator,
    // which answers true, turns the answer here true, and clearing the list turns it back.
    material.AddEntity(&manipulator);
    EXPECT_TRUE(material.IsEntitiesChanged());
    EXPECT_TRUE(material.ContainsEntity(&manipulator));
    // The list only refers to its entities: the manipulator is a local and is used again below.
    material.ClearEntities();
    EXPECT_FALSE(material.ContainsEntity(&manipulator));
    EXPECT_FALSE(material.IsEntitiesChanged());

    // The table as red, green, blue; colour 5 cannot be set.
    const CsgDrawContext::Colour x = manipulator.GetColor(1);
    EXPECT_EQ(x.red, 255);
    EXPECT_EQ(x.blue, 0);
    manipulator.SetColor(5, 0x123456);
    EXPECT_EQ(manipulator.GetColor(5).red, 255);
    // 0x123456 splits into red 0x12, green 0x34 and blue 0x56, so swapped channels would show.
    manipulator.SetColor(6, 0x123456);
    EXPECT_EQ(manipulator.GetColor(6).red, 0x12);
    EXPECT_EQ(manipulator.GetColor(6).blue, 0x56);
}

TEST_F(Materials, EndRestoresWhatBeginChanged)
{
    CsgTexturableColorMaterial texturable;
    CsgManipulatorMaterial manipulator;
    CsgLocatorMaterial locator;
    m_context->SetShadingMode(1, false);
    m_context->SetTransparencyOn(true);
    for (CsgMaterial* material : std::initializer_list<CsgMaterial*>{&texturable, &manipulator, &locator}) {
        CtvString name = material->GetName();
        SCOPED_TRACE(name.GetMultiByte());
        // These values are chosen to differ from what materials are seen to set in the other
        // tests, such as depth test on, lighting off or line width 1.7, so that a missing restore
        // shows after End.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glShadeModel(GL_SMOOTH);
        glLineWidth(5);
        glPointSize(6);
        // This flag lives in the context, outside GL's attribute stack, so End has to put it back
        // separately.
        m_context->SetFrontOnly(true);

        material->Begin(m_context.get());
        material->ApplyColor(m_context.get());
        if (material == &manipulator) {
            EXPECT_FALSE(m_context->IsFrontOnly());
        }
        material->End(m_context.get());

        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
        EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 5.0f);
        // Line width is compared for all three materials but point size for this one only; the
        // others are not held to bringing 6 back.
        if (material == &texturable) {
            EXPECT_EQ(GetFloat(GL_POINT_SIZE), 6.0f) << "set by Begin outside the pushed groups";
        }
        EXPECT_TRUE(m_context->IsFrontOnly());
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Materials, ManipulatorAndLocatorSetTheirPatternsAndColours)
{
    CsgManipulatorMaterial manipulator;
    manipulator.Begin(m_context.get());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    manipulator.ApplyColor(m_context.get());
    // Read from the low bit, 0x0F0F is four pixels on, four off, twice over; repeat 1 leaves that
    // length unstretched.
    EXPECT_EQ(GetInt(GL_LINE_STIPPLE_PATTERN), 0x0F0F);
    EXPECT_EQ(GetInt(GL_LINE_STIPPLE_REPEAT), 1);
    EXPECT_FLOAT_EQ(GetFloat(GL_POINT_SIZE), 2.0f);
    EXPECT_FLOAT_EQ(GetFloat(GL_LINE_WIDTH), 1.7f);
    // The pattern is 32 by 32 bits, 4 bytes a row: byte 4 starts the second row and byte 127 ends
    // the last. 0xAA and 0x55 on alternating rows make a checkerboard.
    GLubyte stipple[128] = {};
    glGetPolygonStipple(stipple);
    EXPECT_EQ(stipple[0], 0xAA);
    EXPECT_EQ(stipple[4], 0x55);
    EXPECT_EQ(stipple[127], 0x55);
    manipulator.End(m_context.get());

    CsgLocatorMaterial locator;
    locator.Begin(m_context.get());
    locator.ApplyColor(m_context.get());
    const Colour4 c = CurrentColour();
    EXPECT_NEAR(c.r, 128 / 255.0, 1e-6);
    EXPECT_NEAR(c.g, 128 / 255.0, 1e-6);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(GetFloat(GL_POINT_SIZE), 3.0f);
    locator.End(m_context.get());
}

class TexturedQuads : public Materials {
protected:
    // The unit square fills the viewport; its UVs are its positions.
    void DrawQuad(CsgTexturableColorMaterial& material)
    {
        // The mesh lasts only for this call, so the drawer is built anew each time and drawn
        // before the return.
        CtvTopoMesh mesh;
        BuildQuadStrip(mesh, 1);
        TextureByPosition(mesh);
        // A failed ASSERT leaves this helper only; the calling test goes on to its own checks.
        ASSERT_TRUE(material.GetDrawer().Build(&mesh, nullptr));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Black is none of the expected colours, so a quad that was not drawn cannot pass.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        material.Begin(m_context.get());
        material.ApplyColor(m_context.get());
        EXPECT_TRUE(material.GetDrawer().Draw());
        material.End(m_context.get());
    }

    win::TemporaryFolder m_folder;
};

TEST_F(TexturedQuads, AQuadReadsBackItsTextureOrItsColourWhenTheFileIsMissing)
{
    image_test::Convert("-size 64x64 xc:red -fill blue -draw \"rectangle 32,0 64,64\" PNG24:'" +
                        m_folder.Posix("halves.png") + "'");
    CsgTexturableColorMaterial material;
    {
        // In its own block, so the texture is destroyed while the material lives on.
        CsgFileTexture texture;
        texture.SetPath(CtvString(m_folder.Windows("halves.png")));
        EXPECT_EQ(material.SetTexture(&texture), &texture);
        EXPECT_EQ(texture.GetOwner(), &material);
        DrawQuad(material);
        EXPECT_EQ(scenetest::ReadPixel(10, 24), 0xFF0000u);
        EXPECT_EQ(scenetest::ReadPixel(54, 24), 0x0000FFu);
        EXPECT_TRUE(Display().HasTexture(texture.GetTextureId()));
    }
    // The texture went: the colour stays in texture mode without texture.
    EXPECT_TRUE(material.GetTexturableColor().IsTextured());
    EXPECT_EQ(material.GetTexturableColor().GetTexture(), nullptr);

    CsgFileTexture missing;
    missing.SetPath(CtvString(m_folder.Windows("nowhere.png")));
    // Green is in neither half of the first picture, so reading it proves the fallback and not a
    // left-over texture.
    material.SetColor(0x00FF00);
    material.SetTexture(&missing);
    DrawQuad(material);
    EXPECT_EQ(scenetest::ReadPixel(10, 24), 0x00FF00u);
    EXPECT_EQ(scenetest::ReadPixel(54, 24), 0x00FF00u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexturedQuads, AMaterialLetsGoOfItsTextureWithoutReadingItsFile)
{
    image_test::Convert("-size 8x8 xc:red PNG24:'" + m_folder.Posix("red.png") + "'");
    CsgFileTexture texture;
    texture.SetPath(CtvString(m_folder.Windows("red.png")));
    {
        CsgTexturableColorMaterial material;
        material.SetTexture(&texture);
    }
    EXPECT_EQ(texture.GetOwner(), nullptr);
    EXPECT_FALSE(texture.HasImage()) << "never loaded just to be freed";

    // A texture replaced by another no longer clears the material's new texture when it goes.
    CsgTexturableColorMaterial material;
    CsgFileTexture replacement;
    {
        CsgFileTexture first;
        material.SetTexture(&first);
        material.SetTexture(&replacement);
        EXPECT_EQ(first.GetOwner(), nullptr);
    }
    EXPECT_EQ(material.GetTexturableColor().GetTexture(), &replacement);

    // Any texture, not only a file's, that goes before its material leaves the colour untextured,
    // so the material's own end touches nothing that is gone.
    auto* plain = new CsgTexture;
    CsgTexturableColorMaterial holder;
    // Null speaks of the texture's type only: it was taken all the same, as its owner shows.
    EXPECT_EQ(holder.SetTexture(plain), nullptr) << "not a file texture";
    EXPECT_EQ(plain->GetOwner(), &holder);
    // Deleted by hand because the material refers to its texture without owning its memory.
    delete plain;
    EXPECT_EQ(holder.GetTexturableColor().GetTexture(), nullptr);
}

}  // namespace
