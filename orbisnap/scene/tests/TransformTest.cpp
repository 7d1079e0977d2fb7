// Node transforms: the ten-factor composition, pivots that move without moving the node, the
// matrix inverse, boxes, the archive and project-file forms, and groups with their parent links.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mfc/CArchive.h"
#include "mfc/CFile.h"
#include "numeric/CtvMatrix34.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlScalingPivot.h"
#include "project/CtvmlTransform.h"
#include "scene/CsgBox.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgGroup.h"
#include "scene/CsgMatrix44.h"
#include "scene/CsgTransformProperty.h"
#include "scene/CsgTransformValues.h"
#include "scene/CsgTransformed.h"
#include "scene/tests/SceneExpect.h"
#include "win/TemporaryFolder.h"

namespace {

using Vect = CtvVect3<double>;
using scenetest::ExpectNear;

// The fixed seed gives each instance the same sequence, so a failing round fails again on the next
// run. Tests that make their own instance therefore start from the same values.
class RandomValues {
public:
    // The order in which the three arguments are evaluated is up to the compiler, so the same seed
    // may give the components in another order elsewhere. The tests rely only on the ranges.
    Vect Any(double range) { return Vect(Next(range), Next(range), Next(range)); }
    // Each factor lies between 0.5 and 2.5, since Next(1) runs from -1 to 1. Zero and negative
    // factors cannot occur, which keeps the scale invertible for the tests that go through an
    // inverse.
    Vect Scale() { return Vect(0.5 + Next(1) + 1, 0.5 + Next(1) + 1, 0.5 + Next(1) + 1); }

    // A transform with every part set, pivots and compensations included.
    CsgTransformValues Transform()
    {
        // Each compensation is set after its pivot. The pivot setters keep the matrix by adjusting
        // other parts, so this order makes the compensations end as the random values whatever the
        // setters did to them.
        CsgTransformValues v;
        v.SetScale(Scale());
        v.SetScalePivot(Any(3));
        v.SetScaleCompensation(Any(1));
        v.SetRotateAxis(Any(1));
        v.SetRotation(Any(3));
        v.SetRotatePivot(Any(3));
        v.SetRotateCompensation(Any(2));
        v.SetTranslation(Any(10));
        return v;
    }

private:
    double Next(double range) { return std::uniform_real_distribution<double>(-range, range)(m_engine); }
    std::mt19937 m_engine{20261212};
};

TEST(Transforms, ADefaultNodeIsTheIdentityAndHoldsItsTransformProperty)
{
    CsgTransformed node;
    EXPECT_EQ(node.GetLocalMatrix(), CsgMatrix44::Identity());
    EXPECT_EQ(node.GetWorldMatrix(), CsgMatrix44::Identity());
    ExpectNear(node.GetTransformValues().GetRotatePivot(), Vect(0, 0, 0), 0);
    auto* property = dynamic_cast<CsgTransformProperty*>(node.FindRegisteredProperty(15000000));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetName(), CtvString("Transform"));
    // The addresses are compared, not the contents: the property must expose the node's own
    // values, so that an edit through the property reaches the node without copying back.
    EXPECT_EQ(&property->GetValues(), &node.GetTransformValues());
    EXPECT_EQ(node.FindRegisteredProperty(15000001), nullptr);
}

TEST(Transforms, ComposeCarriesAPointThroughTheStepsInOrder)
{
    // Scale 2 about (1, 0, 0), turn a quarter about Z around (0, 1, 0), then translate.
    CsgTransformValues v;
    // Only translation, scale and rotation are later taken from v. The other five parts are handed
    // to Compose directly, so nothing the pivot setter changes in v beyond those three enters the
    // result.
    v.SetScale(Vect(2, 2, 2));
    v.SetScalePivot(Vect(1, 0, 0));
    v.SetRotation(Vect(0, 0, std::acos(-1.0) / 2));
    v.SetTranslation(Vect(10, 0, 0));
    // The sixth argument is the scale pivot with its sign turned: -1 moves x = 3 to 2, the scale
    // makes it 4, and taking the -1 back gives 5.
    const CsgMatrix44 composed = CsgTransformValues::Compose(v.GetTranslation(), v.GetScale(), v.GetRotation(),
        Vect(0.0), Vect(0.0), Vect(-1, 0, 0), Vect(0.0), Vect(0.0));
    // (3, 0, 0) -> scaled about (1, 0, 0) -> (5, 0, 0) -> turned about the origin -> (0, 5, 0) -> (10, 5, 0)
    ExpectNear(composed.TransformPoint(Vect(3, 0, 0)), Vect(10, 5, 0), 1e-12);
}

// Moving a pivot must not move the node, and changing the scale or its compensation must not move
// the rotate pivot. The first half of a round therefore compares matrices and the second half
// compares the pivot.
TEST(Transforms, PivotSettersKeepTheMatrixAndScaleKeepsTheRotatePivot)
{
    RandomValues random;
    for (int round = 0; round < 20; ++round) {
        CsgTransformValues v = random.Transform();
        const CsgMatrix44 before = v.GetMatrix();
        v.SetRotatePivot(random.Any(5));
        ExpectNear(v.GetMatrix(), before, 1e-9, "rotate pivot");
        // This is compared with the matrix from before both setters, so the rounding of the two
        // moves adds up within the one tolerance.
        v.SetScalePivot(random.Any(5));
        ExpectNear(v.GetMatrix(), before, 1e-9, "scale pivot");

        const Vect pivot = random.Any(5);
        // A known pivot is set first because the scale may change the matrix, which leaves the
        // pivot as the only thing that has to stay.
        v.SetRotatePivot(pivot);
        v.SetScale(random.Scale());
        ExpectNear(v.GetRotatePivot(), pivot, 1e-9);
        v.SetScaleCompensation(random.Any(2));
        ExpectNear(v.GetRotatePivot(), pivot, 1e-9);
    }
}

TEST(Transforms, ArchiveRoundTripRestoresTheValues)
{
    RandomValues random;
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("transform.bin");
    for (int round = 0; round < 10; ++round) {
        CsgTransformValues written = random.Transform();
        {
            // The same path serves all rounds, and modeCreate empties the file, so the length
            // check below sees the bytes of one round only.
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            // The archive is declared after the file and so is destroyed first, which flushes its
            // buffer while the file is still open. The closing brace then closes the file before
            // it is opened for reading.
            CArchive archive(&file, CArchive::store);
            written.Write(archive);
        }
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        // Eight parts of three doubles, at 8 bytes each, make 192 bytes. A further part or a
        // header in the archive form would change this number and make older archives unreadable.
        EXPECT_EQ(file.GetLength(), 24u * 8u);
        CArchive archive(&file, CArchive::load);
        // The target is a fresh object, so a part that Read skipped would show up as its default
        // value.
        CsgTransformValues read;
        read.Read(archive);
        // The parts kept as given come back bit for bit; the rotate pivot offset goes through the
        // scale matrix and back.
        EXPECT_EQ(read.GetTranslation().x, written.GetTranslation().x);
        // One component of each part is compared exactly. The matrix comparison at the end covers
        // the components left out here.
        EXPECT_EQ(read.GetRotation().z, written.GetRotation().z);
        EXPECT_EQ(read.GetScale().y, written.GetScale().y);
        EXPECT_EQ(read.GetRotateAxis().x, written.GetRotateAxis().x);
        EXPECT_EQ(read.GetScalePivotOffset().z, written.GetScalePivotOffset().z);
        EXPECT_EQ(read.GetRotateCompensation().y, written.GetRotateCompensation().y);
        EXPECT_EQ(read.GetScaleCompensation().x, written.GetScaleCompensation().x);
        ExpectNear(read.GetRotatePivotOffset(), written.GetRotatePivotOffset(), 1e-12);
        ExpectNear(read.GetMatrix(), written.GetMatrix(), 1e-9, "archive");
    }
}

TEST(Transforms, ProjectFileRoundTripReproducesTheMatrix)
{
    RandomValues random;
    for (int round = 0; round < 10; ++round) {
        CsgTransformValues written = random.Transform();
        CtvmlTransform element;
        written.WriteToElement(element);
        // This stops the test when the count is wrong, because the order and the part accessors
        // below rely on all eight children being there.
        ASSERT_EQ(element.GetChildCount(), 8);
        std::string order;
        for (int i = 0; i < element.GetChildCount(); ++i)
            order += element.GetChild(i)->GetTag() + " ";
        // The tags must come in this order. Each is followed by a blank, which also accounts for
        // the blank at the end.
        EXPECT_EQ(order, "T R S SP SPC RP RPC RA ");
        // Angles are written in degrees.
        EXPECT_NEAR(element.GetRotation()->GetX(), written.GetRotation().x * 180 / std::acos(-1.0), 1e-9);
        ExpectNear(Vect(element.GetScalingPivot()->GetX(), element.GetScalingPivot()->GetY(),
                       element.GetScalingPivot()->GetZ()),
            written.GetScalePivot(), 0);

        CsgTransformValues read;
        // Reading has to turn the degrees back into radians; comparing the whole matrix shows
        // that, and that pivots and compensations fit together again.
        read.ReadFromElement(element);
        ExpectNear(read.GetMatrix(), written.GetMatrix(), 1e-9, "element");
    }
}

TEST(Transforms, AnElementWithoutPartsLeavesAnIdentityAndClearsTheRotateCompensation)
{
    CsgTransformValues v;
    // A fresh object already gives the identity, so a value that has to be cleared is put in
    // first. Without it a reader that left old parts alone would pass.
    v.SetRotateCompensation(Vect(1, 2, 3));
    CtvmlTransform empty;
    v.ReadFromElement(empty);
    EXPECT_EQ(v.GetMatrix(), CsgMatrix44::Identity());
}

// The same rotation can be written with many angle triples. RotateByContinuous must pick the one
// nearest to current plus increment, so that angles do not jump while a node is being turned.
TEST(Transforms, RotateByContinuousKeepsAnglesNextToCurrentPlusIncrement)
{
    const double pi = std::acos(-1.0);
    struct Case {
        Vect current;
        Vect increment;
    };
    // In the first case pi - 0.1 plus 0.2 must give about 3.2416, not the wrapped -3.0416. In the
    // last, Y must reach about 1.6208; an extraction limited to a quarter turn gives 1.5208
    // instead, with X and Z both turned by pi.
    const Case cases[] = {
        {Vect(0, 0, pi - 0.1), Vect(0, 0, 0.2)},  // across +pi about Z
        {Vect(0, 0, -pi + 0.1), Vect(0, 0, -0.2)},  // across -pi about Z
        {Vect(pi - 0.05, 0, 0), Vect(0.1, 0, 0)},  // across +pi about X
        {Vect(3 * pi, 0, 0.3), Vect(0, 0, 0.1)},  // more than a turn already
        {Vect(0, pi / 2 - 0.05, 0), Vect(0, 0.1, 0)},  // over the top about Y: the flipped solution
    };
    for (const Case& c : cases) {
        CsgTransformValues v;
        v.SetRotation(c.current);
        v.RotateByContinuous(c.increment);
        // The increment stands on the left, so it is applied after the current rotation and turns
        // about the fixed axes, not about the axes already turned.
        const CtvMatrix33 expected =
            CsgTransformValues::AnglesToMatrix(c.increment) * CsgTransformValues::AnglesToMatrix(c.current);
        // The matrices are compared first: they show that the rotation is right whatever triple
        // was chosen. The angles after that show that the right triple was chosen.
        ExpectNear(CsgMatrix44::Rotation(CsgTransformValues::AnglesToMatrix(v.GetRotation())),
            CsgMatrix44::Rotation(expected), 1e-9);
        // About one axis the nearest solution is the sum itself.
        ExpectNear(v.GetRotation(), c.current + c.increment, 1e-9);
    }
    // A general turn composes the rotations.
    CsgTransformValues v;
    // With turns about several axes the angles do not simply add up, so this part compares
    // matrices only.
    v.SetRotation(Vect(0.2, 0.3, 0.4));
    v.RotateByContinuous(Vect(0.01, -0.02, 0.03));
    const CtvMatrix33 expected = CsgTransformValues::AnglesToMatrix(Vect(0.01, -0.02, 0.03)) *
                                 CsgTransformValues::AnglesToMatrix(Vect(0.2, 0.3, 0.4));
    ExpectNear(CsgMatrix44::Rotation(CsgTransformValues::AnglesToMatrix(v.GetRotation())), CsgMatrix44::Rotation(expected),
        1e-9);
}

// Pivots and compensations are all set here, so the matrix stays only if the rotation makes up for
// the new axis. How the turn is divided between the two is not tested.
TEST(Transforms, TransferRotationToAxisKeepsTheCombinedRotation)
{
    RandomValues random;
    CsgTransformValues v = random.Transform();
    const CsgMatrix44 before = v.GetMatrix();
    v.TransferRotationToAxis(random.Any(1));
    ExpectNear(v.GetMatrix(), before, 1e-9);
}

TEST(Transforms, SetFromMatrixStoresTheAnglesOfTheRotation)
{
    CtvMatrix33 rotation;
    rotation.SetFromAnglesZYX(0.3, -0.4, 0.5);  // not about one axis: a rotation vector would differ
    // Each column is multiplied by its own factor, which is rotation times scale, with the scale
    // applied first. The columns of a rotation have length 1, so the factors can be read back as
    // the column lengths 2, 3 and 4.
    const CtvMatrix33 scaled(rotation.m00 * 2, rotation.m01 * 3, rotation.m02 * 4, rotation.m10 * 2, rotation.m11 * 3,
        rotation.m12 * 4, rotation.m20 * 2, rotation.m21 * 3, rotation.m22 * 4);
    CsgTransformValues v;
    v.SetFromMatrix(CtvMatrix34(scaled, Vect(1, 2, 3)));
    ExpectNear(v.GetRotation(), Vect(0.3, -0.4, 0.5), 1e-12);
    ExpectNear(v.GetScale(), Vect(2, 3, 4), 1e-12);
    // The point (1, 1, 1) brings in all three columns and the translation, so a swapped column or
    // a transposed matrix would show.
    ExpectNear(v.GetMatrix().TransformPoint(Vect(1, 1, 1)), scaled * Vect(1, 1, 1) + Vect(1, 2, 3), 1e-12);
}

// The third argument receives the product and may be the same object as the first or the second.
// Writing elements straight into an operand would destroy values that later elements still need.
TEST(Matrices, MultiplyMayWriteIntoEitherOperand)
{
    RandomValues random;
    const CsgMatrix44 a = random.Transform().GetMatrix(), b = random.Transform().GetMatrix();
    const CsgMatrix44 product = a * b;
    // Copies are used because a and b must stay intact as the other operand. The results are
    // compared exactly, so the aliased calls have to do the same arithmetic as the operator.
    CsgMatrix44 left = a, right = b;
    CsgMatrix44::Multiply(left, b, left);
    CsgMatrix44::Multiply(a, right, right);
    EXPECT_EQ(left, product);
    EXPECT_EQ(right, product);
    ExpectNear(product * product.Inverse(), CsgMatrix44::Identity(), 1e-9);
}

TEST(Matrices, SingularMatricesInvertToFiniteValues)
{
    CsgMatrix44 zeroColumn = CsgMatrix44::Identity();
    // With four elements to a column, this 2 lies in column 0 and keeps row 1 from being empty.
    // The matrix is then singular through its column alone.
    zeroColumn.m[1] = 2;
    zeroColumn.m[5] = 0;  // column 1 all zero
    CsgTransformValues zeroScale;
    zeroScale.SetScale(Vect(0, 0, 0));
    zeroScale.SetTranslation(Vect(1, 2, 3));
    CsgMatrix44 zero;
    for (double& e : zero.m)
        e = 0;
    // No particular inverse is asked for, only finite elements. One infinity or NaN would spread
    // into the pivots, boxes and picks computed from the matrix.
    for (const CsgMatrix44& m : {zeroColumn, zeroScale.GetMatrix(), zero}) {
        const CsgMatrix44 inverse = m.Inverse();
        for (double e : inverse.m)
            EXPECT_TRUE(std::isfinite(e));
    }
    // A zero-scale node still has a finite pivot and box.
    EXPECT_TRUE(std::isfinite(zeroScale.GetRotatePivot().x));
    // The inverse of a zero scale is applied to a real box, as happens when a box is taken into
    // the space of a flattened node.
    const CsgBox box = CsgBox(Vect(1, 1, 1), Vect(2, 2, 2)).Transformed(zeroScale.GetInverseMatrix());
    EXPECT_TRUE(std::isfinite(box.centre.x) && std::isfinite(box.size.x));
}

TEST(Boxes, MergeExtendAndTransform)
{
    const CsgBox some(Vect(1, 2, 3), Vect(2, 2, 2));
    // A default box is neutral in a merge from either side: merged into, it becomes the other box,
    // and merged in, it changes nothing.
    CsgBox empty;
    empty.Merge(some);
    EXPECT_EQ(empty, some);
    CsgBox kept = some;
    kept.Merge(CsgBox());
    EXPECT_EQ(kept, some);
    // The boxes are given by centre and size. Along X they span 0 to 2 and 3 to 5, so the union
    // spans 0 to 5, which is centre 2.5 and size 5.
    CsgBox merged = some.Union(CsgBox(Vect(4, 2, 3), Vect(2, 2, 2)));
    EXPECT_EQ(merged, CsgBox(Vect(2.5, 2, 3), Vect(5, 2, 2)));

    CsgBox grown;
    // Unlike Merge, Extend on a default box keeps the origin inside: the result spans 0 to 5 along
    // X instead of shrinking to the point itself.
    grown.Extend(Vect(5, 0, 0));
    EXPECT_EQ(grown, CsgBox(Vect(2.5, 0, 0), Vect(5, 0, 0)));

    // Far from the origin a box keeps its true extent.
    const CsgBox far(Vect(2e6, -3e6, 5), Vect(2, 4, 6));
    // A search for the smallest and largest corner that started from zero or from a fixed bound
    // would cut or stretch this box.
    EXPECT_EQ(far.Transformed(CsgMatrix44::Identity()), far);
    CsgBox scaled = some;
    scaled.ScaleSize(0.5);
    EXPECT_EQ(scaled.size.x, 1);
}

// A node that records its draws in a shared journal.
class RecordingNode : public CsgTransformed {
public:
    // The journal is held by reference, so it must outlive the node. Several nodes share one
    // journal, and that is how the order between them is recorded.
    RecordingNode(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    // Only the drawing of the contents is replaced, so the tests still run the real order and
    // visibility rules of Draw. Both arguments are ignored, which allows null for them.
    void DrawContents(CsgDrawContext*, CsgMaterial*) override { m_journal.push_back(m_name); }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

TEST(Groups, AddChildMovesNodesAndKeepsLinksAndListsTogether)
{
    CsgGroup a, b;
    CsgTransformed node, other;
    EXPECT_EQ(a.AddChild(&node), 0);
    EXPECT_EQ(a.AddChild(&other), 1);
    // For a node that is already a child the call returns its present index, here 0, and leaves
    // the list alone.
    EXPECT_EQ(a.AddChild(&node), 0);  // already a child: not listed twice
    EXPECT_EQ(a.GetChildCount(), 2);
    EXPECT_EQ(a.AddChild(nullptr), -1);
    EXPECT_EQ(a.AddChild(&a), -1);

    // Taking the node into b must also remove it from a's list; otherwise two groups would list a
    // node that has one parent.
    EXPECT_EQ(b.AddChild(&node), 0);  // moves
    EXPECT_EQ(a.IndexOfChild(&node), -1);
    EXPECT_EQ(a.GetChildCount(), 1);
    EXPECT_EQ(node.GetParent(), &b);

    EXPECT_EQ(node.SetParent(&b), -1);  // already there
    // The result is the new index in the group: other is still at 0 in a, so the node lands at 1.
    EXPECT_EQ(node.SetParent(&a), 1);  // SetParent and AddChild give the same state
    EXPECT_EQ(a.GetChild(1), &node);
    EXPECT_EQ(b.GetChildCount(), 0);
    // The cast only makes a group pointer from the node's own address, since a plain node is no
    // group. The address has to be compared before anything is read through it.
    EXPECT_EQ(node.SetParent(reinterpret_cast<CsgGroup*>(&node)), -1);  // itself: parentless
    EXPECT_TRUE(node.HasNoParent());
    EXPECT_EQ(a.GetChildCount(), 1);
    EXPECT_EQ(a.GetChild(-1), nullptr);
    // One child remains, so index 1 is just past the end. It gives null, as a negative index does.
    EXPECT_EQ(a.GetChild(1), nullptr);
    EXPECT_EQ(a.RemoveChild(&node), nullptr);

    // A group cannot take one of its ancestors.
    b.AddChild(&a);
    // b already holds a, so taking b into a would close a ring, and a walk up the parents would
    // not end. The refusal must leave b without a parent.
    EXPECT_EQ(a.AddChild(&b), -1);
    EXPECT_EQ(b.GetParent(), nullptr);
}

TEST(Groups, DeletedGroupsAndNodesLeaveNoDanglingLinks)
{
    // Groups do not own their children: this node lives on the stack and outlives the group.
    // Deleting the group may only clear its link, not delete it.
    CsgTransformed child;
    auto group = std::make_unique<CsgGroup>();
    {
        // The inner scope destroys this node while the group still lists it, so the node itself
        // has to leave the list.
        CsgTransformed shortLived;
        group->AddChild(&shortLived);
        group->AddChild(&child);
    }
    EXPECT_EQ(group->GetChildCount(), 1);  // the deleted node left
    group.reset();
    EXPECT_EQ(child.GetParent(), nullptr);
}

TEST(Groups, WorldMatricesWalkTheParentChain)
{
    CsgGroup group;
    CsgTransformed node;
    group.GetTransformValues().SetTranslation(Vect(1, 0, 0));
    group.GetTransformValues().SetScale(Vect(2, 2, 2));
    node.GetTransformValues().SetTranslation(Vect(0, 3, 0));
    group.AddChild(&node);
    // The node's origin is (0, 3, 0) in the group; the group doubles it to (0, 6, 0) and then
    // moves it to (1, 6, 0).
    ExpectNear(node.TransformPoint(Vect(0, 0, 0), CsgTransformed::kWorld), Vect(1, 6, 0), 1e-12);
    ExpectNear(node.TransformPoint(Vect(1, 6, 0), CsgTransformed::kWorldInverse), Vect(0, 0, 0), 1e-12);
    // A direction ignores translations, and this space uses the parent's matrix only, so the
    // group's scale of 2 is all that acts.
    ExpectNear(node.TransformDirection(Vect(1, 0, 0), CsgTransformed::kParentWorld), Vect(2, 0, 0), 1e-12);
    double v[4] = {0, 0, 0, 1};
    // The vector is changed in place. Its fourth element is 1, so it picks up the translation as a
    // point does.
    node.TransformVector4(v, CsgTransformed::kLocal);
    EXPECT_EQ(v[1], 3);
}

TEST(Groups, ChildrenAreDrawnLastToFirstAndHiddenWithTheirGroup)
{
    std::vector<std::string> journal;
    CsgGroup group, inner;
    RecordingNode first(journal, "first"), second(journal, "second"), deep(journal, "deep");
    group.AddChild(&first);
    group.AddChild(&second);
    group.AddChild(&inner);
    inner.AddChild(&deep);
    group.Draw(nullptr, nullptr);
    // The inner group was added last and so comes first, with its own child drawn at that moment,
    // before the earlier siblings.
    EXPECT_EQ(journal, (std::vector<std::string>{"deep", "second", "first"}));

    first.SetVisible(false);  // a plain node's visibility is not editable
    EXPECT_TRUE(first.IsVisible());
    group.SetVisible(false);
    // IsVisible takes the groups above into account, while the node's own flag stays set, so
    // showing the group again needs no change to its children.
    EXPECT_FALSE(deep.IsVisible());
    EXPECT_TRUE(deep.IsOwnVisible());
    journal.clear();
    group.Draw(nullptr, nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST(Groups, TheBoxHoldsOnlyTheChildrenInTheGroupsSpace)
{
    CsgGroup group;
    CsgTransformed a, b;
    group.AddChild(&a);
    group.AddChild(&b);
    CsgBox box;
    EXPECT_EQ(group.GetBoundingBox(box, false), CsgBox());

    // Were this stored box included, the result would reach 100.5 on each axis.
    group.SetStoredBox(CsgBox(Vect(100, 100, 100), Vect(1, 1, 1)));  // not part of it
    a.SetStoredBox(CsgBox(Vect(0, 0, 0), Vect(2, 2, 2)));
    b.SetStoredBox(CsgBox(Vect(0, 0, 0), Vect(2, 2, 2)));
    b.GetTransformValues().SetTranslation(Vect(4, 0, 0));
    // Along X the first box spans -1 to 1 and the second, moved by 4, spans 3 to 5. Together they
    // span -1 to 5: centre 2, size 6.
    EXPECT_EQ(group.GetBoundingBox(box, false), CsgBox(Vect(2, 0, 0), Vect(6, 2, 2)));
}

TEST(Nodes, PivotPickNeedsTheObjectKindAndARadiusBeyondTheDistance)
{
    CsgDrawContext context(nullptr);  // without a camera, NDC are the world's
    context.SetViewportSize(100, 100);
    CsgTransformed node;
    // An X of 0.1 gives (0.1 + 1) / 2 * 100 = 55, and a Y of 0 gives 50.
    node.GetTransformValues().SetTranslation(Vect(0.1, 0, 0));  // pixel (55, 50)
    CtvVect3<double> hit;
    context.SetPickRadius(5);
    EXPECT_FALSE(node.Pick(CtvPoint(50, 50), &context, &hit, CsgTransformed::kPickObjects, nullptr));  // radius = distance
    // From x = 51 the distance is 4, which is below the radius of 5. At exactly 5 the pick above
    // fails, so the comparison is strict.
    EXPECT_TRUE(node.Pick(CtvPoint(51, 50), &context, &hit, CsgTransformed::kPickObjects, nullptr));
    ExpectNear(hit, Vect(0.1, 0, 0), 1e-12);
    // The point lies right on the pivot here, so only the missing object kind can refuse it.
    EXPECT_FALSE(node.Pick(CtvPoint(55, 50), &context, &hit, 1, nullptr));
    // The pivot's pixel lies on the right edge, 55, and still counts as inside.
    EXPECT_TRUE(node.IsInRect(CtvRect(50, 45, 55, 55), &context, CsgTransformed::kPickObjects, nullptr));
    EXPECT_FALSE(node.IsInRect(CtvRect(56, 45, 60, 55), &context, CsgTransformed::kPickObjects, nullptr));
}

}  // namespace
