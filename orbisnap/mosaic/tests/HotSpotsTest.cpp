/*
 * Checks hot-spot editing through the kernel's calls: reading and setting values by id, removing
 * nodes, rotating, and deleting with undo. The fixture selects a stitch and adds a hot spot of
 * four nodes, which stays selected, so requests that name just a value id act on it. A request
 * travels in a CtvDataControl to the mosaic kernel; the tests then look at the hot spot in the
 * database, read the value back or count the notifiers sent.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "mosaic/tests/support/MosaicTestKernel.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/ElementIds.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "numeric/CtvMatrix33.h"

namespace {

using Vector = CtvVect3<double>;

class HotSpots : public ::testing::Test {
protected:
    HotSpots()
    {
        kernel.AddSelectedStitch(500);
        spot = AddSpot({1, 2, 3, 4});
    }

    // The nodes differ only in x, so a test can tell by x which node it has. The id is read back
    // from the contour selection, which works because CreateHotSpot leaves the new hot spot
    // selected. The fixture does not delete the object after handing it over.
    int AddSpot(std::initializer_list<double> xs)
    {
        auto* created = new CtvHotSpot;
        for (double x : xs)
            created->AddNode(Vector(x, 0.5, 1));
        kernel.Mosaic().CreateHotSpot(created);
        return kernel.GetDatabase().GetSelection(kContourElement).Get();
    }

    // The cast result is dereferenced unchecked, so the id must belong to a hot spot that exists.
    // After a deletion the tests ask FindContour instead.
    CtvHotSpot& Spot(int id) { return *dynamic_cast<CtvHotSpot*>(kernel.GetDatabase().FindContour(id)); }

    CtvDataControl Get(int id)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        kernel.Mosaic().GetValue(&control);
        return control;
    }

    // The text of the refusal, empty when the value was taken.
    CtvString SetInt(int id, int value)
    {
        // The recorder listens to one family, which is what makes the static_cast in the answer
        // valid. It must exist before SetValue runs, because the text is filled in during that
        // call.
        NotifierRecorder refusals({kDataRejectedNotifierFamily});
        CtvString text;
        refusals.answer = [&text](const CtvNotifier& n) { text = static_cast<const CtvDataRejectedNotifier&>(n).GetText(); };
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetInt(value);
        kernel.Mosaic().SetValue(&control);
        return text;
    }

    // `fill` gives the request its value.
    template <class F>
    void Set(int id, F fill)
    {
        // The id is set before fill runs and the request is sent after it, so fill has to supply
        // nothing but the value, in the type the id takes.
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        fill(control);
        kernel.Mosaic().SetValue(&control);
    }

    // The keys keep the order in which the control lists them, so comparisons check the order as
    // well as the content.
    std::vector<int> Keys(int id)
    {
        std::vector<int> keys;
        const CtvDataControl control = Get(id);
        for (auto it = control.BeginItems(); it != control.EndItems(); ++it)
            keys.push_back(it->first);
        return keys;
    }

    DefaultMessagesInServer messages;
    MosaicTestKernel kernel;
    int spot = 0;
};

TEST_F(HotSpots, PanTiltAndFieldOfViewAreTakenWithinTheirRanges)
{
    const CtvString pan("Initial pan must be an integer between -180 and 180.");
    const CtvString fov("Initial FOV must be an integer between 5 and 180 or can be 0.");
    struct Case {
        int id;
        int value;
        CtvString refusal;
    };
    // The cases share one hot spot, so their order matters: pan goes to 180, then to -180, and the
    // refused 181 has to leave it at -180. In the same way the field of view is 5 when 4 and 181
    // are refused.
    const Case cases[] = {
        {5000050, 180, {}},
        {5000050, -180, {}},
        {5000050, 181, pan},
        {5000051, -91, CtvString("Initial tilt must be an integer between -90 and 90.")},
        {5000051, 90, {}},
        {5000052, 0, {}},
        {5000052, 5, {}},
        {5000052, 4, fov},
        {5000052, 181, fov},
    };
    for (const Case& c : cases) {
        const int before = c.id == 5000050 ? Spot(spot).pan : c.id == 5000051 ? Spot(spot).tilt : Spot(spot).fov;
        EXPECT_EQ(SetInt(c.id, c.value), c.refusal) << c.id << " " << c.value;
        const int now = c.id == 5000050 ? Spot(spot).pan : c.id == 5000051 ? Spot(spot).tilt : Spot(spot).fov;
        EXPECT_EQ(now, c.refusal.GetLength() == 0 ? c.value : before) << c.id << " " << c.value;
    }
}

TEST_F(HotSpots, TheQuickTimeOptionsMoveTheTargetAndEnableTheViewValues)
{
    struct Case {
        int target;
        bool options;
        int targetAfter;
        bool viewEnabled;
        std::vector<int> targets;
    };
    // Setting the flag moves target 1 to 4 and leaves 2 and 5 alone; clearing it sends 4 and 5,
    // which are then no longer offered, back to 1. The view values are enabled with the flag set,
    // except for target 5.
    const Case cases[] = {
        {2, true, 2, true, {1, 2, 3, 4, 5}},
        {1, true, 4, true, {1, 2, 3, 4, 5}},
        {5, true, 5, false, {1, 2, 3, 4, 5}},
        {5, false, 1, false, {1, 2, 3}},
        {4, false, 1, false, {1, 2, 3}},
        {3, false, 3, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Spot(spot).target = c.target;
        // The flag starts as the opposite of what the case sets, so the request is a real change.
        Spot(spot).hasView = !c.options;
        Set(5000056, [&c](CtvDataControl& flag) { flag.SetByte(c.options ? 1 : 0); });
        EXPECT_EQ(Spot(spot).target, c.targetAfter) << c.target << (c.options ? " set" : " cleared");
        for (int id : {5000049, 5000050, 5000051, 5000052})
            EXPECT_EQ(Get(id).IsEnabled(), c.viewEnabled) << id << " target " << c.target;
        EXPECT_EQ(Keys(5000054), c.targets);
        EXPECT_EQ(Get(5000055).IsEnabled(), c.targetAfter == 3);
    }
    EXPECT_EQ(Keys(5000058), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(HotSpots, TextsRoundTripUnchangedAndMarkTheProjectModified)
{
    // Holds characters outside ASCII, printf-like sequences and quotes, which a conversion or a
    // formatting step on the way would alter.
    std::u16string odd = u"Z\u00fcrich \u2013 \u6771\u4eac %s %d \"'\\";
    odd += char16_t(0xd800);  // a lone surrogate
    const CtvString texts[] = {CtvString(), CtvString(odd), CtvString(20000u, u'x')};
    for (const CtvString& text : texts)
        for (int id : {5000047, 5000048, 5000055}) {
            // Reset before each set, so the check below proves that this very request marked the
            // project.
            kernel.GetDatabase().SetModified(false);
            Set(id, [&text](CtvDataControl& value) { value.SetString(text); });
            EXPECT_EQ(Get(id).GetString(), text) << id;
            EXPECT_TRUE(kernel.GetDatabase().IsModified()) << id;
        }

    // Nothing is answered without exactly one stitch.
    kernel.GetDatabase().ClearSelection(kStitchElement);
    EXPECT_FALSE(Get(5000047).HasString());
}

TEST_F(HotSpots, DeletingNodesKeepsTheIdAndAnnouncesOnce)
{
    NotifierRecorder changes({kHotSpotNotifierFamily});
    // One step on from the first node, the iterator stands on x = 2. Deleting it leaves 1, 3 and
    // 4, so index 1 then holds x = 3.
    CtvContourNodesIterator<Vector> second = Spot(spot).GetNodesIterator();
    second.Next();
    kernel.Mosaic().DeleteHotSpotNodes(spot, {second});
    EXPECT_EQ(changes.TakeLog().size(), 1u);
    ASSERT_EQ(Spot(spot).GetNodeCount(), 3);
    EXPECT_EQ(Spot(spot).GetNode(1).position.x, 3);
}

TEST_F(HotSpots, RotatingWithTheIdentityPerformsTheMoveAgainUnchanged)
{
    kernel.Mosaic().RotateHotSpots(CtvMatrix33());  // no pending move: nothing
    kernel.Mosaic().BeginMoveHotSpots({spot});
    // Created after BeginMoveHotSpots, so the single notifier counted comes from the rotation,
    // even though the identity moves nothing.
    NotifierRecorder changes({kHotSpotNotifierFamily});
    kernel.Mosaic().RotateHotSpots(CtvMatrix33());
    EXPECT_EQ(changes.TakeLog().size(), 1u);
    EXPECT_EQ(Spot(spot).GetNode(2).position.x, 3);
    // The matrix is a quarter turn about z. Two of them take (3, 0.5) to (-3, -0.5); if the second
    // replaced the first, x would have the size 0.5.
    kernel.Mosaic().RotateHotSpots(CtvMatrix33(0, -1, 0, 1, 0, 0, 0, 0, 1));
    kernel.Mosaic().RotateHotSpots(CtvMatrix33(0, -1, 0, 1, 0, 0, 0, 0, 1));  // composes: a half turn
    kernel.Mosaic().EndMoveHotSpots();
    EXPECT_DOUBLE_EQ(Spot(spot).GetNode(2).position.x, -3);
    EXPECT_DOUBLE_EQ(Spot(spot).GetNode(2).position.y, -0.5);
}

TEST_F(HotSpots, DeletingTheSelectedHotSpotsIsOneActionThatUndoesInAscendingOrder)
{
    const int other = AddSpot({7, 8, 9});
    // Creating the second hot spot left it selected, and this adds the first, so the command
    // deletes both.
    kernel.GetDatabase().Select(spot);
    ASSERT_TRUE(kernel.IsEnabled(5000087));
    const int undoCount = kernel.Document().GetUndoCount();
    kernel.Command(5000087);
    EXPECT_EQ(kernel.GetDatabase().FindContour(spot), nullptr);
    EXPECT_EQ(kernel.GetDatabase().FindContour(other), nullptr);
    EXPECT_EQ(kernel.Document().GetUndoCount(), undoCount + 1);
    EXPECT_FALSE(kernel.IsEnabled(5000087));

    kernel.Document().UndoSteps(1);
    ASSERT_NE(kernel.GetDatabase().FindContour(spot), nullptr);
    ASSERT_NE(kernel.GetDatabase().FindContour(other), nullptr);
    // The undo brings both back but leaves one selected, the one with the higher id, which fits
    // their being recreated in ascending order.
    CtvDequeIterator<int> selected = kernel.GetDatabase().GetSelection(kContourElement);
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(selected.Get(), std::max(spot, other));
}

}  // namespace
