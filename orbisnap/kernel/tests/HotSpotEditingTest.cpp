// The contour editor's instance for hot spots, driven through a small editor joined with the
// document kernel as the mosaic kernel joins it.
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/CtvHotSpot.h"
#include "core/ElementIds.h"
#include "kernel/CtvContourEditor.h"
#include "kernel/CtvMoveContoursAction.h"
#include "kernel/tests/support/TestTopKernel.h"

namespace {

using Editor = CtvContourEditorOf<CtvHotSpot>;
using Vector = CtvVect3<double>;
using NodesIterator = CtvContourNodesIterator<Vector>;

class HotSpotEditor : public Editor {
public:
    // Left empty, so attaching this editor declares no ids of its own.
    void DeclareIds() override {}
};

// A single object is both the document kernel and the editor attached to it. Attaching in the
// constructor body is early enough, because both bases, and with them the server and the
// preferences, are complete by then.
class HotSpotKernel : public TestTopKernel, public HotSpotEditor {
public:
    HotSpotKernel() { Spots().Attach(this, &server, &preferences); }

    Editor& Spots() { return *this; }
    CtvDatabase& Database() { return Document().GetDatabase(); }
    // Null both for an id that isn't stored and for a contour that is no hot spot, since the cast
    // of a null pointer is null too.
    CtvHotSpot* Stored(int id) { return dynamic_cast<CtvHotSpot*>(Database().FindContour(id)); }
};

// Counts the hot spots that are destroyed.
class CountedHotSpot : public CtvHotSpot {
public:
    ~CountedHotSpot() override { ++destroyed; }
    // Shared by the whole process, so a test that reads it has to set it to 0 first.
    static int destroyed;
};
int CountedHotSpot::destroyed = 0;

// x of each node, with a '*' after a flagged one.
std::string Outline(const CtvHotSpot& spot)
{
    // Nodes at 1, 2 and 3 with the middle one flagged give "1 2* 3 ". The blank after the last
    // node is part of the text, and x is cut to a whole number.
    std::string text;
    for (int i = 0; i < spot.GetNodeCount(); ++i)
        text += std::to_string(static_cast<int>(spot.GetNode(i).position.x)) + (spot.GetNode(i).flag ? "* " : " ");
    return text;
}

// The default argument is evaluated at each call, so every call without a spot gets a new one.
// Passing a spot lets a test supply a derived class.
CtvHotSpot* MakeSpot(std::initializer_list<int> xs, CtvHotSpot* spot = new CtvHotSpot)
{
    for (int x : xs)
        spot->AddNode(Vector(x, 0, 1));
    return spot;
}

TEST(HotSpotEditing, AddedContoursGetAContourIdAndAreSelectedAlone)
{
    HotSpotKernel kernel;
    // An id of -1 asks for a new one; a given id is used as it stands, as the call further down
    // shows.
    const int first = kernel.Spots().AddContour(MakeSpot({1}), -1);
    const int second = kernel.Spots().AddContour(MakeSpot({2}), -1);
    EXPECT_EQ(GetElementType(second), kContourElement);
    CtvDequeIterator<int> selected = kernel.Database().GetSelection(kContourElement);
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(selected.Get(), second);

    // The removed hot spot is handed back alive, and the same object can be stored again.
    CtvHotSpot* removed = kernel.Spots().RemoveContour(first);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(kernel.Stored(first), nullptr);
    EXPECT_EQ(kernel.Spots().AddContour(removed, first), first) << "back under its own id";
    EXPECT_EQ(kernel.Stored(first), removed);

    // A contour of another kind is left where it is.
    const int polygon = kernel.Database().AddContour(new CtvPolygon2D, true);
    EXPECT_EQ(kernel.Spots().RemoveContour(polygon), nullptr);
    EXPECT_NE(kernel.Database().FindContour(polygon), nullptr);
}

TEST(HotSpotEditing, ACreatedHotSpotKeepsItsIdAndIsDeletedOnceDropped)
{
    HotSpotKernel kernel;
    CountedHotSpot::destroyed = 0;
    kernel.Spots().CreateContour(MakeSpot({1, 2, 3}, new CountedHotSpot));
    // The id isn't returned here; it is read from the selection, which holds just the new contour.
    const int id = kernel.Database().GetSelection(kContourElement).Get();
    CtvHotSpot* spot = kernel.Stored(id);
    ASSERT_NE(spot, nullptr);
    kernel.UndoSteps(1);
    EXPECT_EQ(kernel.Stored(id), nullptr);
    kernel.RedoSteps(1);
    EXPECT_EQ(kernel.Stored(id), spot) << "the same hot spot under the same id";

    // Undone, then dropped from the redo list by a new edit: the action deletes it.
    kernel.UndoSteps(1);
    // The undone action still holds the spot for a possible redo, so nothing has been destroyed
    // yet.
    EXPECT_EQ(CountedHotSpot::destroyed, 0);
    kernel.Spots().CreateContour(MakeSpot({4}));
    EXPECT_EQ(CountedHotSpot::destroyed, 1);
}

TEST(HotSpotEditing, UndoingARemovalStoresTheSpotsAgainInIdOrder)
{
    HotSpotKernel kernel;
    std::vector<int> ids;
    for (int x : {1, 2, 3})
        ids.push_back(kernel.Spots().AddContour(MakeSpot({x}), -1));
    // No contour is stored under number 99; the request passes over it and still removes the other
    // two.
    kernel.Spots().RemoveContours({ids[0], ids[2], MakeElementId(kContourElement, 99)});
    EXPECT_EQ(kernel.Stored(ids[0]), nullptr);
    EXPECT_EQ(kernel.Stored(ids[2]), nullptr);
    kernel.UndoSteps(1);
    ASSERT_NE(kernel.Stored(ids[0]), nullptr);
    EXPECT_EQ(Outline(*kernel.Stored(ids[2])), "3 ");
    // Storing a contour selects it alone, so the selection left over shows which spot came back
    // last.
    EXPECT_EQ(kernel.Database().GetSelection(kContourElement).Get(), ids[2]) << "the last stored";
    kernel.RedoSteps(1);
    EXPECT_EQ(kernel.Stored(ids[2]), nullptr);
}

TEST(HotSpotEditing, ADragIsOneEntryUndoneToBeforeIt)
{
    HotSpotKernel kernel;
    const int a = kernel.Spots().AddContour(MakeSpot({0, 10}), -1);
    const int b = kernel.Spots().AddContour(MakeSpot({5}), -1);
    // Without BeginMoveContours first, a move returns null and shifts nothing.
    EXPECT_EQ(kernel.Spots().MoveContours(1, 0), nullptr) << "no drag pending";
    EXPECT_EQ(Outline(*kernel.Stored(a)), "0 10 ");

    kernel.Spots().BeginMoveContours({a, b});
    EXPECT_NE(kernel.Spots().MoveContours(1, 0), nullptr);
    // The offsets of one drag add up: two moves by 1 take 0 and 10 to 2 and 12, and 5 to 7.
    kernel.Spots().MoveContours(1, 0);
    kernel.Spots().EndMoveContours();
    EXPECT_EQ(Outline(*kernel.Stored(a)) + "| " + Outline(*kernel.Stored(b)), "2 12 | 7 ");
    std::vector<CtvString> names;
    kernel.GetActionManager().GetUndoNames(names, -1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ToStdString(), "Move Contours");
    kernel.UndoSteps(1);
    EXPECT_EQ(Outline(*kernel.Stored(a)) + "| " + Outline(*kernel.Stored(b)), "0 10 | 5 ");
    kernel.RedoSteps(1);
    EXPECT_EQ(Outline(*kernel.Stored(a)), "2 12 ");

    // Nodes: only the listed ones move; undo puts them back, redo to the last step.
    kernel.Stored(a)->GetNode(0).flag = true;
    // The spot has two nodes, so index 7 matches none and is ignored. Node 1 goes from 12 by 3 and
    // 3 to 18.
    kernel.Spots().BeginMoveContourNodes(a, {1, 7});
    kernel.Spots().MoveContourNodes(Vector(3, 0, 0));
    kernel.Spots().MoveContourNodes(Vector(3, 0, 0));
    kernel.Spots().EndMoveContourNodes();
    EXPECT_EQ(Outline(*kernel.Stored(a)), "2* 18 ");
    // Goes back to 12, where this drag began, not to the 15 in between nor to the 10 before the
    // first drag. The flag on the other node survives both undo and redo.
    kernel.UndoSteps(1);
    EXPECT_EQ(Outline(*kernel.Stored(a)), "2* 12 ");
    kernel.RedoSteps(1);
    EXPECT_EQ(Outline(*kernel.Stored(a)), "2* 18 ");
    EXPECT_EQ(kernel.GetActionManager().GetUndoCount(), 2);
}

TEST(HotSpotEditing, NodesAreInsertedBeforeTheIteratorAndCopiedWithoutThoseListed)
{
    HotSpotKernel kernel;
    const int id = kernel.Spots().AddContour(MakeSpot({1, 2, 3}), -1);
    CtvHotSpot* stored = kernel.Stored(id);
    stored->GetNode(1).flag = true;
    stored->url = CtvString("http://x");

    // The result is a new hot spot that the caller has to delete; the stored one isn't replaced.
    CtvHotSpot* copy = kernel.Spots().DeleteNodes(id, {});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Outline(*copy), "1 2 3 ") << "every node, every flag cleared";
    EXPECT_EQ(copy->url.ToStdString(), "http://x") << "the link data comes along";
    delete copy;
    // Nodes to leave out are named by iterators over the stored spot, here one step in, at x 2.
    NodesIterator second = stored->GetNodesIterator();
    second.Next();
    copy = kernel.Spots().DeleteNodes(id, {second});
    EXPECT_EQ(Outline(*copy), "1 3 ");
    delete copy;
    EXPECT_EQ(Outline(*stored), "1 2* 3 ") << "the stored one is left alone";

    kernel.Spots().InsertNode(id, stored->GetNodesIterator(), Vector(9, 0, 1));
    EXPECT_EQ(Outline(*stored), "9 1 2* 3 ");

    // Through the undoable request, undo and redo give back the exact node lists.
    NodesIterator end = stored->GetNodesIterator();
    // Four steps over four nodes put the iterator behind the last one, so inserting before it
    // appends.
    for (int i = 0; i < 4; ++i)
        end.Next();
    kernel.Spots().AddContourNode(id, end, Vector(7, 0, 1));
    EXPECT_EQ(Outline(*stored), "9 1 2* 3 7 ");
    kernel.UndoSteps(1);
    EXPECT_EQ(Outline(*stored), "9 1 2* 3 ");
    stored->GetNode(0).flag = true;  // another change of selection flags meanwhile
    // Redo restores the node list as it stood right after the insertion, so the flag just set on
    // the first node is gone: "9 ", not "9* ".
    kernel.RedoSteps(1);
    EXPECT_EQ(Outline(*stored), "9 1 2* 3 7 ");
}

}  // namespace
