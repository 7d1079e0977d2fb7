/*
 * Runs a drag from start to release against fake panes and checks the cursor, the drop and the
 * lifetime of the dragged object. Events come from the source pane, which turns the client point
 * into a screen point and names the pane under it; the drag tool offers the object to that pane if
 * it is a view. OnDrag settles the cursor only, while OnButtonUp may drop and ends the drag
 * whatever the outcome. The manager is one shared instance, so the fixture starts a drag before
 * each test and ends it afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/CtvCheckFileHandler.h"
#include "core/CtvDocument.h"
#include "core/CtvDragEvent.h"
#include "core/CtvDragManager.h"
#include "core/CtvDragObject.h"
#include "core/CtvDragTool.h"
#include "core/CtvPageContainer.h"
#include "framework/CtvToolEvent.h"
#include "core/CtvToolHandler.h"
#include "core/CtvView.h"

namespace {

std::pair<int, int> XY(const CtvPoint& p) { return {p.x, p.y}; }

// A pane placed at `origin` on the screen that answers one pane for every screen position.
template <class Base>
class FakePane : public Base {
public:
    // With the default origin, client point (3, 4) becomes screen point (103, 54).
    void ClientToScreen(CtvPoint& point) const override { point = point + origin; }
    CtvPane* PaneFromScreenPoint(const CtvPoint& screenPoint) const override
    {
        lastLookup = screenPoint;
        return under;
    }

    CtvPoint origin{100, 50};
    CtvPane* under = nullptr;
    // Mutable because the lookup is const and still has to record its argument.
    mutable CtvPoint lastLookup;
};

class FakeView : public FakePane<CtvView> {
public:
    bool CanDrop(CtvDragEvent* event) override
    {
        // Shows only that the view was asked: the tests compare it with null and do not read
        // through it.
        lastEvent = event;
        return accepts;
    }
    void OnDrop(CtvDragEvent* event) override
    {
        // Thrown before anything is recorded, so a failed drop does not count as a drop.
        if (failsDrop)
            throw std::runtime_error("the view cannot take the object");
        ++drops;
        // Good for comparing addresses only, since the object is deleted when the drag ends.
        droppedObject = event->GetDragObject();
        droppedAt = event->GetToolEvent()->GetPoint();
    }

    bool accepts = false;
    bool failsDrop = false;
    int drops = 0;
    CtvDragEvent* lastEvent = nullptr;
    const CtvDragObject* droppedObject = nullptr;
    CtvPoint droppedAt;
};

class CountedObject : public CtvDragObject {
public:
    explicit CountedObject(int& deleted) : m_deleted(deleted)
    {
        // Slot 0 is the cursor shown over a place that refuses the object, slot 1 the one over a
        // view that accepts it.
        SetCursor(0, 200);
        SetCursor(1, 201);
    }
    ~CountedObject() override { ++m_deleted; }

private:
    int& m_deleted;
};

class DragAndDrop : public ::testing::Test {
protected:
    // The manager takes over the object and deletes it, so the tests never do.
    void SetUp() override { Manager().StartDrag(new CountedObject(deleted)); }
    // Also runs after tests that already ended the drag, so EndDrag must accept having none. An
    // object left in the manager would later write to a counter that died with the fixture.
    void TearDown() override { Manager().EndDrag(); }

    static CtvDragManager& Manager() { return CtvDragManager::GetInstance(); }
    // Dereferenced unchecked; the tests call it only while a drag is under way.
    static CtvDragTool& Tool() { return *Manager().GetDragTool(); }

    CtvToolEvent At(CtvPane* view, CtvPoint point) { return CtvToolEvent(view, CtvToolEvent::kLeftButton, point); }

    int deleted = 0;
    FakeView source;  // where the drag started; the events come from it
    FakeView target;
    FakePane<CtvPane> notAView;
};

TEST_F(DragAndDrop, ViewUnderThePointIsFoundThroughScreenCoordinates)
{
    source.under = &target;
    EXPECT_EQ(At(&source, CtvPoint(3, 4)).GetViewAtPoint(), &target);
    EXPECT_EQ(XY(source.lastLookup), XY(CtvPoint(103, 54)));

    // A pane that is no view gives null, and so does an event without a source pane, which has
    // nothing to convert the point with.
    source.under = &notAView;
    EXPECT_EQ(At(&source, CtvPoint(3, 4)).GetViewAtPoint(), nullptr);
    EXPECT_EQ(At(nullptr, CtvPoint(3, 4)).GetViewAtPoint(), nullptr);
}

TEST_F(DragAndDrop, CursorShowsWhetherTheViewUnderThePointAccepts)
{
    struct Step {
        CtvPane* under;
        bool accepts;
        int cursor;
    };
    // The cursor follows each event afresh and goes back to 201 after a refusal. In the last step
    // target would accept, but the pane under the point is another one, so 200 is right.
    const Step steps[] = {
        {&target, true, 201}, {&target, false, 200}, {nullptr, false, 200}, {&target, true, 201}, {&notAView, true, 200},
    };
    for (const Step& s : steps) {
        source.under = s.under;
        target.accepts = s.accepts;
        CtvToolEvent event = At(&source, CtvPoint(1, 1));
        Tool().OnDrag(event);
        EXPECT_EQ(Tool().GetCursor(event), s.cursor);
    }
    EXPECT_NE(target.lastEvent, nullptr);
    EXPECT_EQ(target.drops, 0);
    EXPECT_TRUE(Manager().IsDragging());
}

TEST_F(DragAndDrop, ReleaseWithoutAnAcceptingViewDropsNothingAndEndsTheDrag)
{
    struct Case {
        const char* where;
        CtvPane* under;
    };
    for (const Case& c : {Case{"empty space", nullptr}, Case{"a refusing view", &target}, Case{"a pane", &notAView}}) {
        // Each release ends the drag, so every round after the first needs a new one; the fixture
        // supplied the first. The counter keeps growing, hence the comparison with its earlier
        // value.
        if (!Manager().IsDragging())
            Manager().StartDrag(new CountedObject(deleted));
        const int before = deleted;
        source.under = c.under;
        CtvToolEvent release = At(&source, CtvPoint(5, 6));
        Tool().OnButtonUp(release);
        EXPECT_EQ(target.drops, 0) << c.where;
        EXPECT_EQ(deleted, before + 1) << c.where;
        EXPECT_FALSE(Manager().IsDragging()) << c.where;
        EXPECT_EQ(Manager().GetDragObject(), nullptr) << c.where;
    }
}

TEST_F(DragAndDrop, ReleaseOverAnAcceptingViewDropsOnce)
{
    // Fetched before the release, after which the manager has no object to return.
    const CtvDragObject* object = Manager().GetDragObject();
    source.under = &target;
    target.accepts = true;
    CtvToolEvent release = At(&source, CtvPoint(7, 8));
    Tool().OnKeyDown(release);  // keys do nothing during a drag
    EXPECT_TRUE(Manager().IsDragging());
    Tool().OnButtonUp(release);
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.droppedObject, object);
    // The view gets the event's own point, still in the source's client coordinates, and not the
    // (107, 58) used for the lookup.
    EXPECT_EQ(XY(target.droppedAt), XY(CtvPoint(7, 8)));
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(Manager().IsDragging());
}

TEST_F(DragAndDrop, AFailedDropReachesTheCallerAndStillEndsTheDrag)
{
    source.under = &target;
    target.accepts = true;
    target.failsDrop = true;
    CtvToolEvent release = At(&source, CtvPoint(7, 8));
    // The exception passes through OnButtonUp, so ending the drag must also happen while the stack
    // unwinds.
    EXPECT_THROW(Tool().OnButtonUp(release), std::runtime_error);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(Manager().IsDragging());
}

TEST_F(DragAndDrop, StartingAnotherDragDeletesTheEarlierObject)
{
    int other = 0;
    // A counter of its own keeps this object's deletion apart from that of the fixture's object.
    Manager().StartDrag(new CountedObject(other));
    EXPECT_EQ(deleted, 1);
    // The object refers to a local counter, so the drag must end here; TearDown would come too
    // late.
    Manager().EndDrag();
    EXPECT_EQ(other, 1);
}

TEST(InterfaceBases, AreAbstractAndViewsArePanes)
{
    static_assert(std::is_abstract_v<CtvCheckFileHandler> && std::is_abstract_v<CtvToolHandler> &&
                  std::is_abstract_v<CtvPageContainer> && std::is_abstract_v<CtvDocument>);
    static_assert(std::is_base_of_v<CtvPane, CtvView> && std::is_base_of_v<CtvTool, CtvDragTool>);
    CtvDragObject object;
    // A slot for which no cursor was set answers -1.
    EXPECT_EQ(object.GetCursor(0), -1);
    EXPECT_EQ(object.GetCursor(4), -1);
}

}  // namespace
