// Locator nodes: names and positions from the database, picking by position or by marker on the
// viewing camera's image, the pick kinds they refuse, and the ringed point they draw.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/CtvDatabase.h"
#include "core/CtvLocator.h"
#include "core/CtvMarker.h"
#include "core/CtvShot.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgLocator.h"
#include "scene/CsgLocatorMaterial.h"
#include "scene/CsgMaterial.h"
#include "scene/CsgShotCamEditor.h"
#include "scene/tests/CameraTestSupport.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

using Vect = CtvVect3<double>;

// The tests ask one locator node for its name, position, picks and drawing while its database
// locator, marker and selection change around it. The fixture ties the parts in order: GL window,
// draw context over the camera, database locator, then the node's link to it by id. The node
// answers from the database when called, so a test changes the locator or inserts a marker and the
// next pick sees it without telling the node. Pick pixels come from the same context that the node
// picks with, so both use one projection and one viewport.
constexpr int kLocatorId = 0x0500000C;  // locator 12 of the database

// Two states are told apart here. Without a database locator GetPosition succeeds and gives the
// origin; with one whose hasPosition is false it fails. A true result therefore does not prove
// that a database locator exists.
TEST(Locators, WithoutDatabaseLocatorANodeIsNoNameAtItsOrigin)
{
    CtvDatabase database(false);
    CsgLocator node(&database);
    EXPECT_EQ(CsgLocator::GetDatabase(), &database);
    EXPECT_EQ(node.GetName(), CtvString("Locator"));
    EXPECT_TRUE(node.HasComponentPicking());
    EXPECT_EQ(node.GetDatabaseLocator(), nullptr);
    EXPECT_EQ(node.GetDisplayName(), CtvString("NoName"));
    Vect p(5, 5, 5);
    EXPECT_TRUE(node.GetPosition(p));
    EXPECT_TRUE(p.x == 0 && p.y == 0 && p.z == 0);
    EXPECT_FALSE(node.FindMarker(1).has_value());
    EXPECT_FALSE(node.IsOfKindOneOrThree());

    auto* locator = new CtvLocator;
    locator->SetName("corner");
    locator->kind = 3;
    ASSERT_TRUE(database.AddLocatorWithId(locator, kLocatorId, false));
    node.SetLocatorId(kLocatorId);
    EXPECT_EQ(node.GetDisplayName(), CtvString("corner"));
    EXPECT_TRUE(node.IsOfKindOneOrThree());
    EXPECT_FALSE(node.GetPosition(p)) << "the database locator has no 3D position";
    locator->hasPosition = true;
    EXPECT_TRUE(node.GetPosition(p));

    // (3 - 1) / (5 - 1) is 0.5. For 0 the same sum would be -0.25, so values below the start are
    // held at 0.
    EXPECT_EQ(CsgLocator::Ramp(3, 1, 5), 0.5);
    EXPECT_EQ(CsgLocator::Ramp(0, 1, 5), 0.0);
}

// A 320 x 240 view; a locator node at (0, 0, 0) tied to a database locator.
class LocatorScenes : public scenetest::GlFixture {
protected:
    LocatorScenes() : GlFixture(320, 240) {}

    // The base class goes first because Display() is handed to the context as its port. An ASSERT
    // that fails in SetUp keeps googletest from running the test body, so no test starts with an
    // unbound node.
    void SetUp() override
    {
        GlFixture::SetUp();
        m_context = std::make_unique<CsgDrawContext>(&m_view);
        m_context->SetViewportSize(320, 240);
        m_context->SetPort(&Display());
        m_context->SetPickRadius(4);
        m_locator = new CtvLocator;
        m_locator->SetName("corner");
        ASSERT_TRUE(m_database.AddLocatorWithId(m_locator, kLocatorId, false));
        m_node.SetLocatorId(kLocatorId);
    }
    void TearDown() override
    {
        // The context goes before the window it draws to, the reverse of SetUp.
        m_context.reset();
        GlFixture::TearDown();
    }

    CtvPoint PixelOf(const Vect& world) const
    {
        const double v[4] = {world.x, world.y, world.z, 1};
        return m_context->ProjectToPixel(v);
    }

    // Declared above the node, which takes its address: members are built in this order and
    // destroyed in reverse, so the database outlives the node.
    CtvDatabase m_database{false};
    CtvLocator* m_locator = nullptr;  // the database's
    CsgLocator m_node{&m_database};
    CsgCamera m_view;
    std::unique_ptr<CsgDrawContext> m_context;
};

// One pixel is tried with kind after kind, so only the kind can change the answer. The marker kind
// fails even with the locator exactly under the cursor, because no marker has been inserted.
TEST_F(LocatorScenes, PickKindsThatALocatorRefuses)
{
    m_locator->hasPosition = true;
    const CtvPoint at = PixelOf(Vect(0, 0, 0));
    int id = 0;
    Vect hit;
    EXPECT_TRUE(m_node.Pick(at, m_context.get(), &hit, 1, &id));
    EXPECT_EQ(id, m_node.GetId());
    EXPECT_TRUE(m_node.Pick(at, m_context.get(), &hit, CsgLocator::kPickPositionOnly, &id));
    for (int kind : {4, 5, 6, CsgTransformed::kPickObjects})
        EXPECT_FALSE(m_node.Pick(at, m_context.get(), &hit, kind, &id)) << kind;
    // 5 pixels aside is just beyond the pick radius of 4 from SetUp.
    EXPECT_FALSE(m_node.Pick(CtvPoint(at.x + 5, at.y), m_context.get(), &hit, 1, &id));

    const CtvRect around(at.x - 2, at.y - 2, at.x + 2, at.y + 2);
    EXPECT_TRUE(m_node.IsInRect(around, m_context.get(), 1, nullptr));
    EXPECT_FALSE(m_node.HasMarkers());
    EXPECT_FALSE(m_node.Pick(at, m_context.get(), &hit, CsgLocator::kPickWithMarkers, &id));
    EXPECT_FALSE(m_node.IsInRect(around, m_context.get(), CsgLocator::kPickWithMarkers, nullptr));
}

TEST_F(LocatorScenes, WithoutPositionItIsShownAndPickedThroughItsMarkerOnly)
{
    win::TemporaryFolder folder;
    const std::string path = scenetest::MakeJpeg(folder, "shot.jpg", 160, 120);
    scenetest::ShotLens lens;
    auto shot = scenetest::MakeShot(path, lens, 160, 120);
    const int shotId = shot->GetId();
    // The camera takes over the shot's view here, so pixels are projected only after this step. A
    // fresh editor then still reads the shot id: the camera keeps it, not the editor.
    CsgShotCamEditor(&m_view).SetFromShot(m_context.get(), shot.get());
    ASSERT_TRUE(m_view.HasImage());
    ASSERT_EQ(CsgShotCamEditor(&m_view).GetShotId(), shotId);

    CtvMarker marker;
    marker.x = 40;
    marker.y = 30;
    marker.score = 2;
    ASSERT_TRUE(m_database.GetMarkerDatabase().Insert(marker, 4, 0, shotId, kLocatorId));
    EXPECT_TRUE(m_node.HasMarkers());
    ASSERT_TRUE(m_node.FindMarker(shotId).has_value());
    EXPECT_FALSE(m_node.FindMarker(shotId + 1).has_value());
    double size = 0;
    EXPECT_TRUE(m_node.GetMarkerSize(size, &m_view));
    EXPECT_EQ(size, 2.0);

    // The marker is followed two ways, through its 3D point and straight from image pixel (40,
    // 30); both must reach the same window column within 1.5 pixels.
    Vect onImage;
    ASSERT_TRUE(m_node.GetMarkerPoint(onImage, &m_view));
    const CtvPoint markerPixel = PixelOf(onImage);
    const CtvVect2<double> window = m_context->ImagePixelToWindow(CtvVect2<double>(40, 30));
    EXPECT_NEAR(markerPixel.x, window.x, 1.5);

    int id = 0;
    EXPECT_TRUE(m_node.Pick(markerPixel, m_context.get(), nullptr, 1, &id));
    EXPECT_TRUE(m_node.Pick(markerPixel, m_context.get(), nullptr, CsgLocator::kPickWithMarkers, &id));
    EXPECT_FALSE(m_node.Pick(markerPixel, m_context.get(), nullptr, CsgLocator::kPickPositionOnly, &id))
        << "kind 9 never uses the marker";
    const CtvRect aroundMarker(markerPixel.x - 2, markerPixel.y - 2, markerPixel.x + 2, markerPixel.y + 2);
    EXPECT_TRUE(m_node.IsInRect(aroundMarker, m_context.get(), 1, nullptr));
    // The origin, where a positioned locator would be, is not it.
    const CtvPoint origin = PixelOf(Vect(0, 0, 0));
    EXPECT_FALSE(m_node.Pick(origin, m_context.get(), nullptr, 1, &id));

    // Drawn: no point without position, and the label only through the marker.
    CsgLocatorMaterial pass;
    m_view.LoadView();
    // 0.5 of 255 is 127.5, which reads back as 0x80 in each channel.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pass.Begin(m_context.get());
    pass.ApplyColor(m_context.get());
    m_node.Draw(m_context.get(), &pass);
    pass.End(m_context.get());
    EXPECT_EQ(scenetest::ReadPixel(origin.x, origin.y), 0x808080u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LocatorScenes, ASelectedLocatorHasABlackRingAroundTheSelectionColour)
{
    m_locator->hasPosition = true;
    m_view.LoadView();
    const CtvPoint at = PixelOf(Vect(0, 0, 0));
    const CsgDrawContext::Colour selection = CsgDrawContext::GetSelectionColour();
    const uint32_t selectionRgb = (uint32_t(selection.red) << 16) | (uint32_t(selection.green) << 8) | selection.blue;
    // A black selection colour would make the point and its ring one run for the loops below.
    ASSERT_NE(selectionRgb, 0u);

    struct Pass {
        CsgMaterial* material;
        bool selected;
        int inner, ring;  // the half widths of the point and its ring
        uint32_t colour;
    };
    CsgSelectionMaterial selectionPass;
    CsgLocatorMaterial locatorPass;
    const CsgDrawContext::Colour own = locatorPass.GetColor();
    const uint32_t ownRgb = (uint32_t(own.red) << 16) | (uint32_t(own.green) << 8) | own.blue;
    for (const Pass& p : {Pass{&selectionPass, true, 3, 5, selectionRgb}, Pass{&locatorPass, false, 2, 3, ownRgb}}) {
        SCOPED_TRACE(p.selected ? "selected" : "own pass");
        m_node.SetSelected(p.selected);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        // Without a clear on each turn the first mark, 5 wide, would still surround the second, 3
        // wide.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        p.material->Begin(m_context.get());
        p.material->ApplyColor(m_context.get());
        m_node.Draw(m_context.get(), p.material);
        p.material->End(m_context.get());
        // Along the row through the point: colour inside, black ring, background outside.
        int inner = 0, ring = 0, x = at.x;
        // For the selected mark: x+1 to x+3 match the colour, so inner is 3; x+4 and x+5 are
        // black, so ring is 2; x+6 must be background. The sum 5 is what p.ring holds.
        while (scenetest::ReadPixel(x + inner + 1, at.y) == p.colour)
            ++inner;
        while (scenetest::ReadPixel(x + inner + ring + 1, at.y) == 0)
            ++ring;
        EXPECT_EQ(scenetest::ReadPixel(x, at.y), p.colour);
        EXPECT_NEAR(inner, p.inner, 1);
        EXPECT_NEAR(inner + ring, p.ring, 1);
        EXPECT_EQ(scenetest::ReadPixel(x + inner + ring + 1, at.y), 0x808080u);
    }

    // Unselected in the selection pass: nothing.
    m_node.SetSelected(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_node.Draw(m_context.get(), &selectionPass);
    EXPECT_EQ(scenetest::ReadPixel(at.x, at.y), 0x808080u);
}

}  // namespace
