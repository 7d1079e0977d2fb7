// The world space node: completeness, its reference distance and label, the tripod's constant
// size on the screen, picking its points, and drawing only in the manipulator pass.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgLocatorMaterial.h"
#include "scene/CsgManipulatorMaterial.h"
#include "scene/CsgWorldSpace.h"
#include "scene/tests/support/GlTestSupport.h"

namespace {

using Vect = CtvVect3<double>;

// A space is complete when all its fields are set, the origin and both axes use three different
// locators, the two axis kinds differ and so do the two distance ends. The ends may share locators
// with the origin or an axis.
TEST(WorldSpaces, CompleteOnlyWithDistinctLocatorsAndAxes)
{
    struct Case {
        // The value -1 marks a field that is not set.
        int origin, axis1, axis2, kind1, kind2, distance1, distance2;
        bool complete;
        const char* what;
    };
    const Case cases[] = {
        {1, 2, 3, 1, 2, 4, 5, true, "complete"},
        {1, 2, 3, 1, 1, 4, 5, false, "the same axis letter twice"},
        {1, 2, 2, 1, 2, 4, 5, false, "both axes on one locator"},
        {1, 2, 3, 1, 2, 4, 4, false, "both distance ends on one locator"},
        {2, 2, 3, 1, 2, 4, 5, false, "the origin on the first axis"},
        {3, 2, 3, 1, 2, 4, 5, false, "the origin on the second axis"},
        {1, 2, 3, 1, 2, 1, 2, true, "the distance may end at the origin and an axis"},
        {-1, 2, 3, 1, 2, 4, 5, false, "no origin"},
        {1, 2, 3, -1, 2, 4, 5, false, "no first axis letter"},
        {1, 2, 3, 1, 2, 4, -1, false, "no second distance end"},
    };
    for (const Case& c : cases) {
        // A new space for each case keeps fields from an earlier case out of the result.
        CsgWorldSpace space;
        space.SetOriginLocatorId(c.origin);
        space.SetFirstAxisLocatorId(c.axis1);
        space.SetSecondAxisLocatorId(c.axis2);
        space.SetFirstAxisKind(c.kind1);
        space.SetSecondAxisKind(c.kind2);
        space.SetFirstDistanceLocatorId(c.distance1);
        space.SetSecondDistanceLocatorId(c.distance2);
        EXPECT_EQ(space.IsComplete(), c.complete) << c.what;
    }

    CsgWorldSpace space;
    space.SetOriginLocatorId(7);
    space.SetSecondDistanceLocatorId(9);
    space.SetFirstAxisKind(3);
    EXPECT_TRUE(space.UsesLocator(7));
    EXPECT_TRUE(space.UsesLocator(9));
    EXPECT_FALSE(space.UsesLocator(3)) << "axis kinds are no locators";
    // Reset puts locators and axis kinds back to unset, which the two checks after it confirm.
    EXPECT_EQ(space.Reset(), -1);
    EXPECT_FALSE(space.UsesLocator(7));
    EXPECT_EQ(space.GetFirstAxisKind(), -1);
}

TEST(WorldSpaces, ANewOneIsHiddenWithAUnitDistance)
{
    CsgWorldSpace space;
    EXPECT_EQ(space.GetName(), CtvString("3D World Space"));
    EXPECT_FALSE(space.IsOwnVisible());
    EXPECT_TRUE(space.IsVisibilityEditable());
    EXPECT_TRUE(space.TestBit(0));
    EXPECT_FALSE(space.TestBit(1));

    // Zero and negative distances are ignored and the earlier value of 1 stays, so the reference
    // distance remains positive and can be divided by.
    space.SetReferenceDistance(0);
    space.SetReferenceDistance(-1);
    EXPECT_EQ(space.GetReferenceDistance(), 1.0);
    space.SetReferenceDistance(2.5);
    EXPECT_EQ(space.GetReferenceDistance(), 2.5);

    EXPECT_EQ(space.GetDistance(), 1.0);
    EXPECT_EQ(CsgWorldSpace::FormatDistanceLabel(space.GetDistance()), CtvString("1.00"));
    // The precision is static and shared by all labels in the process. The label is rounded, not
    // cut: 12.34567 gives 12.346.
    CsgDrawContext::SetLabelPrecision(3);
    EXPECT_EQ(CsgWorldSpace::FormatDistanceLabel(12.34567), CtvString("12.346"));
    // The two decimals are put back because the setting outlives this test, and "1.00" above
    // depends on it.
    CsgDrawContext::SetLabelPrecision(2);

    // The factors build up: 1 * 2 * 1.5 = 3.
    space.MultiplyScale(2);
    space.MultiplyScale(1.5);
    EXPECT_EQ(space.GetScale(), 3.0);
}

// A 320 x 240 view through a camera on the +Z axis looking at the origin.
class WorldSpaceScenes : public scenetest::GlFixture {
protected:
    WorldSpaceScenes() : GlFixture(320, 240) {}

    void SetUp() override
    {
        // The base comes first because it creates the display that the context is given below.
        GlFixture::SetUp();
        m_context = std::make_unique<CsgDrawContext>(&m_view);
        m_context->SetViewportSize(320, 240);
        m_context->SetPort(&Display());
        m_context->SetPickRadius(4);
        // A new space starts hidden and would otherwise neither draw nor be picked.
        m_space.SetVisible(true);
    }
    void TearDown() override
    {
        // The context holds a pointer to the display, so it goes before the base releases that.
        m_context.reset();
        GlFixture::TearDown();
    }

    // Call this before drawing or projecting: the translation must be set before LoadView, which
    // makes the view follow it. Clearing here also removes the picture from an earlier distance.
    void LookFrom(double distance)
    {
        m_view.GetTransformValues().SetTranslation(Vect(0, 0, distance));
        m_view.LoadView();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    CtvPoint PixelOf(const Vect& world) const
    {
        const double v[4] = {world.x, world.y, world.z, 1};
        return m_context->ProjectToPixel(v);
    }

    // The rightmost pixel of the row in the X axis's colour, or -1.
    static int RightmostRed(int row)
    {
        // The whole row is scanned without stopping at the first match, so gaps in the line do not
        // matter. Only pure red counts; a blended edge pixel is passed over.
        int last = -1;
        for (int x = 0; x < 320; ++x)
            if (scenetest::ReadPixel(x, row) == 0xFF0000u)
                last = x;
        return last;
    }

    // A null pass skips the material calls but still reaches Draw, so a test can show what the
    // space does without a material.
    void DrawSpace(CsgMaterial* pass)
    {
        if (pass)
            pass->Begin(m_context.get());
        if (pass)
            pass->ApplyColor(m_context.get());
        m_space.Draw(m_context.get(), pass);
        if (pass)
            pass->End(m_context.get());
    }

    CsgCamera m_view;
    std::unique_ptr<CsgDrawContext> m_context;
    CsgWorldSpace m_space;
};

// The second view is four times as far away. A tripod of fixed world size would shrink from 54
// pixels to about 14, so a difference of at most one pixel shows that the size is adapted.
TEST_F(WorldSpaceScenes, TheTripodKeepsItsScreenSizeAtAnyDistance)
{
    CsgManipulatorMaterial manipulator;
    int reach[2] = {};
    const double distances[2] = {10, 40};
    for (int i = 0; i < 2; ++i) {
        LookFrom(distances[i]);
        DrawSpace(&manipulator);
        const CtvPoint origin = PixelOf(Vect(0, 0, 0));
        // The reach is measured from the projected origin, so it does not depend on where the
        // origin falls in the window.
        reach[i] = RightmostRed(origin.y) - origin.x;
    }
    // 50 pixels to the X point's centre, and half its 8-pixel point beyond.
    EXPECT_NEAR(reach[0], 54, 2);
    EXPECT_NEAR(reach[1], reach[0], 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(WorldSpaceScenes, OtherPassesDrawNothing)
{
    CsgLocatorMaterial locatorPass;
    // The casts give both entries one type, which the initializer list needs.
    for (CsgMaterial* pass : {static_cast<CsgMaterial*>(&locatorPass), static_cast<CsgMaterial*>(nullptr)}) {
        LookFrom(10);
        DrawSpace(pass);
        int lit = 0;
        // Every second pixel in both directions is enough, because a point 8 pixels wide cannot
        // fall between the samples. The background is black, so anything else counts as drawn.
        for (int y = 0; y < 240; y += 2)
            for (int x = 0; x < 320; x += 2)
                lit += scenetest::ReadPixel(x, y) != 0;
        EXPECT_EQ(lit, 0);
    }
}

TEST_F(WorldSpaceScenes, PickTestsTheDrawnPointsAndRectanglesTheUnscaledOnes)
{
    LookFrom(40);
    // This is the world length that covers the tripod's pixels at the origin. It must be clearly
    // more than 1, or the drawn and the unit points would fall on nearly the same pixel and the
    // test could not tell them apart.
    const double s = m_context->GetWorldSizeOfPixels(Vect(0, 0, 0), CsgWorldSpace::kTripodPixels);
    ASSERT_GT(s, 3.0) << "the tripod is drawn well beyond its unit points";
    const CtvPoint drawnX = PixelOf(Vect(s, 0, 0));
    const CtvPoint unitY = PixelOf(Vect(0, 1, 0));

    Vect hit;
    EXPECT_TRUE(m_space.Pick(drawnX, m_context.get(), &hit, 1, nullptr));
    EXPECT_EQ(m_space.GetPickedPoint(), &m_space.GetXPoint());
    EXPECT_NEAR(hit.x, s, 1e-9);
    EXPECT_FALSE(m_space.Pick(unitY, m_context.get(), &hit, 1, nullptr));
    // A pick that misses also clears the point found before, so a caller does not see an old hit.
    EXPECT_EQ(m_space.GetPickedPoint(), nullptr);

    // Two pixels on each side of the unit point; the rectangle test ignores the tripod's scaling,
    // unlike Pick.
    const CtvRect aroundUnitY(unitY.x - 2, unitY.y - 2, unitY.x + 2, unitY.y + 2);
    EXPECT_TRUE(m_space.IsInRect(aroundUnitY, m_context.get(), 1, nullptr));
    EXPECT_EQ(m_space.GetPickedPoint(), &m_space.GetYPoint());
    // The counterpart: a rectangle around the X point as it is drawn finds nothing.
    const CtvRect aroundDrawnX(drawnX.x - 2, drawnX.y - 2, drawnX.x + 2, drawnX.y + 2);
    EXPECT_FALSE(m_space.IsInRect(aroundDrawnX, m_context.get(), 1, nullptr));

    // The distance points are world points, not scaled.
    const CtvPoint second = PixelOf(Vect(2, 1, 1));
    EXPECT_TRUE(m_space.Pick(second, m_context.get(), &hit, 1, nullptr));
    EXPECT_EQ(m_space.GetPickedPoint(), &m_space.GetSecondDistancePoint());

    m_space.SetVisible(false);
    // The same arguments succeeded above, so only the visibility can refuse them now.
    EXPECT_FALSE(m_space.Pick(drawnX, m_context.get(), &hit, 1, nullptr));
    EXPECT_FALSE(m_space.IsInRect(aroundUnitY, m_context.get(), 1, nullptr));
}

}  // namespace
