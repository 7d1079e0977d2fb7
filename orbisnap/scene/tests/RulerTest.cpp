// The ruler node: its ends kept about its origin through every setter, its length and label, what
// it draws in each pass, and picking its ends and its edge.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/CtvString.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgGroup.h"
#include "scene/CsgMaterial.h"
#include "scene/CsgRuler.h"
#include "scene/tests/support/GlTestSupport.h"

namespace {

using Vect = CtvVect3<double>;

// Compares each coordinate by itself. A tolerance of 0 asks for equal values.
void ExpectRulerPointNear(const Vect& a, const Vect& b, double tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The label precision belongs to all draw contexts together, so a test that changes it has to put
// it back. This does so at the end of the scope, even when a failed assertion leaves the test
// early.
class LabelPrecision {
public:
    // The old value is saved in the initialiser, before the body overwrites it.
    explicit LabelPrecision(int decimals) : m_saved(CsgDrawContext::GetLabelPrecision())
    {
        CsgDrawContext::SetLabelPrecision(decimals);
    }
    ~LabelPrecision() { CsgDrawContext::SetLabelPrecision(m_saved); }

private:
    int m_saved;
};

// After each setter the translation is the middle of the two ends, and the local ends lie opposite
// each other about the origin. Coordinates passed to a setter are read in the ruler's frame as it
// is before the call.
TEST(Ruler, EndsStayAboutTheOriginThroughEverySetter)
{
    LabelPrecision two(2);
    CsgRuler ruler;
    EXPECT_EQ(ruler.GetName(), CtvString("Ruler"));
    EXPECT_EQ(ruler.GetLength(), 2.0);
    ExpectRulerPointNear(ruler.GetTransformValues().GetTranslation(), Vect(0, 0, 0), 0, "default translation");
    EXPECT_EQ(ruler.GetLabel(), CtvString("2.00"));
    EXPECT_EQ(ruler.GetVertexCount(), 2);
    EXPECT_EQ(ruler.GetEdgeCount(), 1);
    EXPECT_EQ(CheckMeshInvariants(ruler.GetTopoMesh()), "");

    // The middle of 0 and 4 becomes the translation, (2, 0, 0), which leaves the local ends at -2
    // and 2.
    ruler.SetPoints(0, 0, 0, 4, 0, 0);
    ExpectRulerPointNear(ruler.GetTransformValues().GetTranslation(), Vect(2, 0, 0), 1e-12, "SetPoints");
    ExpectRulerPointNear(ruler.GetStart(), Vect(-2, 0, 0), 1e-12, "start");
    ExpectRulerPointNear(ruler.GetEnd(), Vect(2, 0, 0), 1e-12, "end");
    EXPECT_NEAR(ruler.GetLength(), 4, 1e-12);

    // Each setter works in the frame the previous one left.
    CsgRuler stepped;
    // The default ends are at x = -1 and 1. Moving the start to 0 puts the middle at 0.5, so the
    // local ends become -0.5 and 0.5.
    stepped.SetStart(0, 0, 0);
    ExpectRulerPointNear(stepped.GetTransformValues().GetTranslation(), Vect(0.5, 0, 0), 1e-12, "after SetStart");
    ExpectRulerPointNear(stepped.GetStart(), Vect(-0.5, 0, 0), 1e-12, "local start");
    // The 4 is counted from the origin now at 0.5, so the end lands at 4.5 in the world. The start
    // stays at 0, which gives the middle 2.25 and the length 4.5.
    stepped.SetEnd(4, 0, 0);
    ExpectRulerPointNear(stepped.TransformPoint(stepped.GetStart(), CsgTransformed::kWorld), Vect(0, 0, 0), 1e-12, "world start");
    ExpectRulerPointNear(stepped.TransformPoint(stepped.GetEnd(), CsgTransformed::kWorld), Vect(4.5, 0, 0), 1e-12, "world end");
    ExpectRulerPointNear(stepped.GetTransformValues().GetTranslation(), Vect(2.25, 0, 0), 1e-12, "after SetEnd");
    EXPECT_NEAR(stepped.GetLengthX(), 4.5, 1e-12);
    EXPECT_EQ(stepped.GetLengthY(), 0.0);

    // Only the end's y is given. It rises to 3 above the start, the middle moves up by 1.5, and so
    // the start is at -1.5 in the new frame.
    stepped.SetEndY(3);
    EXPECT_NEAR(stepped.GetLengthY(), 3, 1e-12);
    EXPECT_NEAR(stepped.GetStartY(), -1.5, 1e-12);
    // Nested in the scope of the first: this one saves 2 and restores 2, then the first restores
    // the original. The label follows the precision at the time it is asked for; the length is the
    // root of 4.5² + 3² = 29.25, about 5.41, so it reads 5.
    LabelPrecision none(0);
    CtvString expected;
    EXPECT_EQ(stepped.GetLabel(), CtvString::Format(expected, "%.0f", stepped.GetLength()));
}

// Here the parent moves, turns and scales unevenly, so a middle found in the wrong space would
// shift the end that was not set.
TEST(Ruler, UnderAMovedParentBothEndsKeepTheirWorldPlaces)
{
    CsgGroup parent;
    parent.GetTransformValues().SetTranslation(Vect(1, 2, 3));
    parent.GetTransformValues().SetScale(Vect(2, 3, 0.5));
    parent.GetTransformValues().SetRotation(Vect(0.3, -0.2, 0.7));
    CsgRuler ruler(-1, 0, 0, 1, 1, 0);
    parent.AddChild(&ruler);
    // Both world points are worked out before SetStart. The call moves the ruler's origin, and
    // afterwards the same local coordinates would mean another place.
    const Vect endBefore = ruler.TransformPoint(ruler.GetEnd(), CsgTransformed::kWorld);
    const Vect startWanted = ruler.TransformPoint(Vect(0.2, -0.3, 0.4), CsgTransformed::kWorld);
    ruler.SetStart(0.2, -0.3, 0.4);
    ExpectRulerPointNear(ruler.TransformPoint(ruler.GetStart(), CsgTransformed::kWorld), startWanted, 1e-9, "start");
    ExpectRulerPointNear(ruler.TransformPoint(ruler.GetEnd(), CsgTransformed::kWorld), endBefore, 1e-9, "end");
    ExpectRulerPointNear(ruler.GetStart() + ruler.GetEnd(), Vect(0, 0, 0), 1e-9, "symmetric about the origin");
    const Vect middle = (startWanted + endBefore) * 0.5;
    ExpectRulerPointNear(ruler.TransformPoint(Vect(0, 0, 0), CsgTransformed::kWorld), middle, 1e-9, "origin at the middle");
    const Vect d = endBefore - startWanted;
    // The length is measured in the world, with the parent's scale in it.
    EXPECT_NEAR(ruler.GetLength(), std::sqrt(d.Dot(d)), 1e-9);
    parent.RemoveAllChildren();
}

// Unlike a full copy, the clone goes back to the default name and is not selected. Only the
// transform and the ends are carried over, compared exactly.
TEST(Ruler, CloneCopiesTransformAndEndsOnly)
{
    CsgRuler ruler(0, 0, 0, 3, 0, 0);
    ruler.SetName("mine");
    ruler.SetSelected(true);
    std::unique_ptr<CsgRuler> copy(dynamic_cast<CsgRuler*>(ruler.Clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), CtvString("Ruler"));
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_TRUE(copy->GetTransformValues() == ruler.GetTransformValues());
    ExpectRulerPointNear(copy->GetStart(), ruler.GetStart(), 0, "start");
    ExpectRulerPointNear(copy->GetEnd(), ruler.GetEnd(), 0, "end");
    EXPECT_EQ(copy->GetLength(), 3.0);

    CtvTopoMesh proxy;
    // The ruler's proxy is its own line, two vertices and one edge, not the eight corners of a
    // box.
    ruler.BuildProxyMesh(proxy);
    EXPECT_EQ(proxy.GetVertexCount(), 2);
    EXPECT_EQ(proxy.GetEdgeCount(), 1);
}

// A square view looking down -Z from (0, 0, 4) at a vertical ruler from (0, -1, 0) to (0, 1, 0).
class RulerScene : public scenetest::GlFixture {
protected:
    // Window and viewport share this size. The pixel ranges in LabelPixels are fixed numbers that
    // suit 128, so a change here means choosing them again.
    static constexpr int kSide = 128;
    RulerScene() : GlFixture(kSide, kSide) {}

    // The base class goes first, because the context is given its display and the font is created
    // through it.
    void SetUp() override
    {
        GlFixture::SetUp();
        m_view.GetTransformValues().SetTranslation(Vect(0, 0, 4));
        m_context = std::make_unique<CsgDrawContext>(&m_view);
        m_context->SetViewportSize(kSide, kSide);
        m_context->SetPort(&Display());
        m_context->SetPickRadius(2);
        Display().SetCurrentFont(Display().CreateFont("Arial", 12));
    }

    void TearDown() override
    {
        // The context holds a pointer to the display, so it goes before the fixture is taken down.
        m_context.reset();
        GlFixture::TearDown();
    }

    // Lit pixels right of the ruler's line around its middle, where only the label reaches.
    int LabelPixels(CsgRuler& ruler, CsgMaterial* pass)
    {
        // Starts from a black frame and draws in white, so a pixel that is not 0 was drawn by this
        // call. The frame is left as it is for AllPixels to read.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3ub(255, 255, 255);
        m_view.LoadView();
        ruler.Draw(m_context.get(), pass);
        int lit = 0;
        // The vertical ruler runs down the middle, at about x = 64. Starting at 68 leaves a gap of
        // a few pixels, so the line itself is not counted as label.
        for (int y = 50; y < 85; ++y)
            for (int x = 68; x < kSide; ++x)
                lit += scenetest::ReadPixel(x, y) != 0;
        return lit;
    }

    // Counts in the frame that LabelPixels left behind; it neither clears nor draws. Call
    // LabelPixels first.
    int AllPixels()
    {
        int lit = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                lit += scenetest::ReadPixel(x, y) != 0;
        return lit;
    }

    // Gives the pixel at which a world point appears, so the picks below aim at the ruler through
    // the same view that draws it.
    CtvPoint PixelOf(const Vect& p)
    {
        const double v[4] = {p.x, p.y, p.z, 1};
        return m_context->ProjectToPixel(v);
    }

    CsgCamera m_view;
    std::unique_ptr<CsgDrawContext> m_context;
};

TEST_F(RulerScene, TheLabelShowsInMaterialPassesOnly)
{
    LabelPrecision two(2);
    CsgRuler ruler(0, -1, 0, 0, 1, 0);
    CsgDefaultMaterial material;
    CsgSelectionMaterial selection;
    m_context->SetComponentMode(4);
    const int label = LabelPixels(ruler, &material);
    EXPECT_GT(label, 10);
    // The whole frame has more lit pixels than the label's area, so something outside it was drawn
    // as well.
    EXPECT_GT(AllPixels(), label) << "and the line";

    // Called for its drawing only; the count that matters is that of the whole frame.
    LabelPixels(ruler, nullptr);
    EXPECT_EQ(AllPixels(), 0) << "no material: nothing";

    // The selection pass draws the line and the ends of a selected ruler but no label, and only
    // while components are shown. Turning them off leaves the frame black although the ruler is
    // still selected.
    ruler.SetSelected(true);
    m_context->SetShowsComponents(true);
    EXPECT_EQ(LabelPixels(ruler, &selection), 0);
    EXPECT_GT(AllPixels(), 0) << "the selected ruler's line and ends";
    m_context->SetShowsComponents(false);
    LabelPixels(ruler, &selection);
    EXPECT_EQ(AllPixels(), 0) << "components hidden";
}

// The ends are numbered 0 for the start and 1 for the end, and the single edge is 0 as well, so an
// index means nothing without the kind that was asked for. Picking the ruler as an object is
// refused.
TEST_F(RulerScene, PickingNamesEndsAndEdgeNeverTheWholeRuler)
{
    CsgRuler ruler(0, -1, 0, 0, 1, 0);
    int index = -1;
    // A value no pick here can return, so a hit point that was not written shows up.
    Vect hit(9, 9, 9);
    const CtvPoint top = PixelOf(Vect(0, 1, 0));
    ASSERT_TRUE(ruler.Pick(top, m_context.get(), &hit, 6, &index));
    EXPECT_EQ(index, 1);
    ExpectRulerPointNear(hit, Vect(0, 1, 0), 1e-12, "end");
    ASSERT_TRUE(ruler.Pick(PixelOf(Vect(0, -1, 0)), m_context.get(), &hit, 0, &index));
    EXPECT_EQ(index, 0);
    ExpectRulerPointNear(hit, Vect(0, -1, 0), 1e-12, "start");

    // The edge: the point of the pick ray nearest the ruler's line (the Y axis).
    const CtvPoint pixel = PixelOf(Vect(0.01, 0.4, 0));
    ASSERT_TRUE(ruler.Pick(pixel, m_context.get(), &hit, 5, &index));
    EXPECT_EQ(index, 0);
    double o[4];
    Vect u;
    m_context->UnprojectPixel(pixel, o, u);
    // The squared distance from o + s·u to the Y axis is (ox + s·ux)² + (oz + s·uz)², which is
    // smallest at this s. The expected hit lies on the pick ray, not on the ruler.
    const double s = -(o[0] * u.x + o[2] * u.z) / (u.x * u.x + u.z * u.z);
    ExpectRulerPointNear(hit, Vect(o[0] + s * u.x, o[1] + s * u.y, o[2] + s * u.z), 1e-9, "edge point");

    // Seen end-on the edge is parallel to the ray: (0, 0, 0).
    ruler.SetPoints(0, 0, 1, 0, 0, -1);
    // Set again so that the zeros below must have been written by this pick.
    hit = Vect(9, 9, 9);
    ASSERT_TRUE(ruler.Pick(CtvPoint(kSide / 2, kSide / 2), m_context.get(), &hit, 5, &index));
    ExpectRulerPointNear(hit, Vect(0, 0, 0), 0, "parallel");

    // The pixel is right on the ruler and the rectangle covers the whole view, so the refusals
    // come from the kind asked for and not from a miss. Both forms of IsInRect have to agree with
    // Pick.
    EXPECT_FALSE(ruler.Pick(PixelOf(Vect(0, 0, 0)), m_context.get(), &hit, CsgTransformed::kPickObjects, &index));
    CtvCollection<int> names;
    EXPECT_FALSE(ruler.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), CsgTransformed::kPickObjects, &names));
    CtvCollection<const CtvEntity*> entities;
    EXPECT_FALSE(ruler.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), CsgTransformed::kPickObjects, &entities));
    ASSERT_TRUE(ruler.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), 0, &names));
    ASSERT_EQ(names.GetCount(), 3) << "two vertices, then the edge";
    // The last 0 is the edge and the first the start vertex; only their order in the list tells
    // them apart.
    EXPECT_EQ(names.ElementAt(0), 0);
    EXPECT_EQ(names.ElementAt(1), 1);
    EXPECT_EQ(names.ElementAt(2), 0);
}

}  // namespace
