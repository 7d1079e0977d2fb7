// The widget base: registration of children, the style rules of creation, tab order and the keys
// that go on to the parent, scrolling the children, group binding and refreshes, and the tiled
// background.
#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "WidgetTestHost.h"
#include "core/CtvEventDescription.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "framework/CtkDialog.h"
#include "framework/CtvWidgetServer.h"
#include "framework/Ctq2DDraw.h"
#include "mfc/CDC.h"
#include "resources/resource.h"
#include "widgets/Ctw2DWidget.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwBitmapRadioButton.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwCheckBox.h"
#include "widgets/CtwComboBox.h"
#include "widgets/CtwEditString.h"
#include "widgets/CtwModalWidget.h"
#include "widgets/CtwRadioButton.h"
#include "widgets/CtwSlider.h"
#include "win/RecordingDC.h"
#include "win/WinInput.h"
#include "win/WinWindowValues.h"

namespace widget_test {
namespace {

using WidgetBase = WidgetFixture;

// Ids are registered out of order here, 5 before 3, so that the sibling checks can tell order by
// id from order of creation.
TEST_F(WidgetBase, ChildrenRegisterByIdAndTabStopsJoinTheTabOrder)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "root", CtvRect(0, 0, 200, 100), 1));
    // Under a window that is no widget: no parent widget, no kind, registered nowhere.
    EXPECT_EQ(root->GetOwnerWindow(), nullptr);
    EXPECT_EQ(root->GetKind(), -1);
    // The child list and the tab order are both null until a first child registers, so code that
    // reads them on a widget without children has to check first.
    EXPECT_EQ(root->GetChildren(), nullptr);
    EXPECT_EQ(root->GetTabOrder(), nullptr);

    // A widget from MakeChild belongs to its parent, while one from plain Make sits in the
    // fixture's owned list. That is why the duplicate below comes from Make: the parent refuses it
    // and would not delete it.
    ProbeWidget* first = MakeChild(root, kChildVisible, CtvRect(0, 0, 10, 10), 5);
    ProbeWidget* untabbed = MakeChild(root, CtwWidget::kStyleVisible, CtvRect(0, 0, 10, 10), 3);
    ProbeWidget* duplicate = Make();
    EXPECT_TRUE(duplicate->Create(kChildVisible, root, "", CtvRect(0, 0, 10, 10), 5));  // the window is made

    EXPECT_EQ(first->GetOwnerWindow(), root);
    EXPECT_EQ(root->FindMappedItem(5), first);
    EXPECT_EQ(root->FindMappedItem(3), untabbed);
    EXPECT_EQ(root->GetChildren()->size(), 2u);
    // The tab order stores ids, not pointers. The refused duplicate carries the tab stop style as
    // well, so this also shows that its id 5 was not entered a second time.
    EXPECT_EQ(*root->GetTabOrder(), std::vector<int>{5});  // once, and not the child without 0x1
    root->SetKind(42);
    EXPECT_EQ(first->GetKind(), 42);  // from the parent widget

    // The duplicate's creator deletes it; the registered child stays.
    owned.pop_back();
    EXPECT_EQ(root->FindMappedItem(5), first);
    // The assignment inside the call clears the pointer to the widget just deleted and passes
    // null, which is answered with false. An unknown id gets the same answer from RemoveChild
    // below.
    EXPECT_FALSE(root->UnregisterChild(duplicate = nullptr));
    EXPECT_FALSE(root->RemoveChild(77));

    // Siblings follow ascending ids, not the order of creation: child 3 was made after child 5 and
    // still comes before it. Both ends of the row answer null rather than wrapping as Tab does.
    EXPECT_EQ(untabbed->PreviousSibling(), nullptr);
    EXPECT_EQ(untabbed->NextSibling(), first);
    EXPECT_EQ(first->PreviousSibling(), untabbed);
    EXPECT_EQ(first->NextSibling(), nullptr);

    // A removed child is the caller's again, and leaves the tab order.
    EXPECT_TRUE(root->RemoveChild(5));
    EXPECT_EQ(root->FindMappedItem(5), nullptr);
    EXPECT_TRUE(root->GetTabOrder()->empty());
    // Once removed, the root no longer deletes this child, so without this line it would leak.
    delete first;
}

TEST_F(WidgetBase, DefaultClassStyleMakesAHiddenChild)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "root", CtvRect(0, 0, 200, 100), 1));
    ProbeWidget* plain = MakeChild(root, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    // Both children ask to be visible. The default class style wins over that request and takes
    // the visible flag away, yet the window is still a real child window.
    ProbeWidget* library = MakeChild(root, CtwWidget::kStyleDefaultClass | CtwWidget::kStyleVisible,
                                     CtvRect(0, 0, 10, 10), 2);

    EXPECT_TRUE(plain->IsShown());
    EXPECT_FALSE(library->IsShown());
    EXPECT_FALSE(library->HasFlags(CtwWidget::kStyleVisible));
    EXPECT_TRUE(::GetWindowLongA(library->m_hWnd, GWL_STYLE) & WS_CHILD);
}

TEST_F(WidgetBase, SmallStyleIsInheritedOnlyAtCreation)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible | CtwWidget::kStyleSmall, &host, "", CtvRect(0, 0, 200, 100), 1));
    // The small style is copied from the parent while the child is being created, both into the
    // style flags and into the state that drawing uses.
    CtwWidget* inherits = MakeChild(root, kChildVisible, CtvRect(), 1);
    EXPECT_TRUE(inherits->HasFlags(CtwWidget::kStyleSmall));
    EXPECT_TRUE(inherits->GetStateFlags() & ClfStateSmall);

    CtwWidget* other = Make();
    ASSERT_TRUE(other->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 200, 100), 2));
    CtwWidget* keeps = MakeChild(other, kChildVisible, CtvRect(), 1);
    CtwWidget* bar = MakeChild(other, kChildVisible, CtvRect(), CtwWidget::kVerticalBarId);
    // ModifyFlags takes the flags to remove first and those to add second. Changing the parent
    // this way touches the parent alone, so a child that already exists keeps its size.
    other->ModifyFlags(0, CtwWidget::kStyleSmall);
    EXPECT_FALSE(keeps->HasFlags(CtwWidget::kStyleSmall));

    // This is the call that reaches children already created, in both directions. It passes over
    // the child with the scroll bar's id, which must keep its own setting.
    other->SetChildrenSmall(true);
    EXPECT_TRUE(keeps->HasFlags(CtwWidget::kStyleSmall));
    EXPECT_FALSE(bar->HasFlags(CtwWidget::kStyleSmall));  // the bars choose for themselves
    other->SetChildrenSmall(false);
    EXPECT_FALSE(keeps->HasFlags(CtwWidget::kStyleSmall));
}

TEST_F(WidgetBase, BorderStyleGivesTheFrameAndTheClientRectangleLiesInside)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible | CtwWidget::kStyleSunken, &host, "", CtvRect(0, 0, 200, 100), 1));
    EXPECT_EQ(root->GetBorderStyle(), ClfStateSunken);
    const int frame = root->GetFrameWidth();
    ASSERT_GT(frame, 0);
    CtvRect inner;
    root->GetClientRect(inner);
    // The client rectangle is given in the widget's own window coordinates, so it starts at the
    // frame width and not at zero.
    EXPECT_EQ(inner, CtvRect(frame, frame, 200 - frame, 100 - frame));
    // GetClientSize still counts the frame: it answers the full 200, where the rectangle above is
    // 200 less two frame widths. The two must not be mixed when laying out children.
    EXPECT_EQ(root->GetClientSize().width, 200);

    // A child's coordinates start inside the parent's frame.
    CtwWidget* child = MakeChild(root, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    // PlaceInParent reads where the window really lies, while GetPosition takes the parent's frame
    // off again. A child created at 0, 0 therefore sits at the frame width in the window and still
    // reports 0, 0.
    const RECT placed = PlaceInParent(child->m_hWnd);
    EXPECT_EQ(placed.left, frame);
    EXPECT_EQ(placed.top, frame);
    EXPECT_EQ(child->GetPosition(), CtvPoint(0, 0));

    for (auto [style, state] : {std::pair{CtwWidget::kStyleRaised, ClfStateRaised}, {CtwWidget::kStyleFlat, ClfStateFlat}}) {
        // All three border styles are cleared before one is set. Adding the new one alone would
        // leave the sunken style beside it, and the widget would carry two borders at once.
        root->ModifyFlags(CtwWidget::kStyleSunken | CtwWidget::kStyleRaised | CtwWidget::kStyleFlat, style);
        EXPECT_EQ(root->GetBorderStyle(), state);
        EXPECT_TRUE(root->GetStateFlags() & static_cast<unsigned>(state));
    }
}

// Five tab-stop children in a row; each case changes one and tabs from child 1 or 5.
TEST_F(WidgetBase, TabSkipsChildrenThatCannotTakeTheFocusAndWraps)
{
    // Apart from the last two, which act on children 2 to 5 and on the root, a change is made to
    // child 2, the neighbour of child 1. Skipping it going forward therefore gives 3, and going
    // backward from 3 gives 1.
    enum Change { kNone, kHidden, kDisabled, kNoTabStop, kRefusesFocus, kOnlyOne, kRootDisabled };
    struct Case {
        const char* name;
        Change change;
        int from;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {"next", kNone, 1, true, 2},
        {"wraps forward", kNone, 5, true, 1},
        {"wraps backward", kNone, 1, false, 5},
        {"skips hidden", kHidden, 1, true, 3},
        {"skips disabled", kDisabled, 1, true, 3},
        {"skips non tab stop", kNoTabStop, 1, true, 3},
        {"skips refusing the focus", kRefusesFocus, 1, true, 3},
        {"skips backward too", kHidden, 3, false, 1},
        {"single tab stop keeps it", kOnlyOne, 1, true, 1},
        {"disabled through the parent", kRootDisabled, 1, true, 1},
    };
    for (const Case& c : cases) {
        // The root is a local, so its destructor deletes the five children at the end of each case
        // and no change leaks into the next one.
        CtwWidget root;
        ASSERT_TRUE(root.Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 200, 100), 1));
        for (int id = 1; id <= 5; ++id)
            MakeChild(&root, kChildVisible, CtvRect(id * 20, 0, id * 20 + 10, 10), id)->SetTabStop(true);
        CtwWidget* second = root.FindMappedItem(2);
        switch (c.change) {
        case kNone: break;
        case kHidden: second->SetShown(false); break;
        case kDisabled: second->SetEnabled(false); break;
        case kNoTabStop: second->SetTabStop(false); break;
        case kRefusesFocus: second->SetFocusable(false); break;
        case kOnlyOne:
            // With only child 1 left as a stop, the search goes all the way round and comes back
            // to its start.
            for (int id = 2; id <= 5; ++id)
                root.FindMappedItem(id)->SetTabStop(false);
            break;
        // Disabling the root leaves no child able to take the focus, the starting one included.
        // The search then answers the widget it started from instead of null.
        case kRootDisabled: root.SetEnabled(false); break;
        }
        CtwWidget* from = root.FindMappedItem(c.from);
        CtwWidget* target = c.forward ? from->NextTabWidget() : from->PreviousTabWidget();
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_EQ(target->GetId(), c.expected) << c.name;
    }
}

TEST_F(WidgetBase, TabAndShiftTabKeysMoveTheFocus)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 200, 100), 1));
    for (int id = 1; id <= 3; ++id)
        MakeChild(root, kChildVisible, CtvRect(id * 20, 0, id * 20 + 10, 10), id)->SetTabStop(true);
    // Tab is handled by the widget that has the focus, so one of the children must hold it before
    // the first key is sent.
    ASSERT_TRUE(root->FindMappedItem(1)->TakeFocus());
    driver.PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), root->FindMappedItem(2)->m_hWnd);
    // Shift is held through both presses: the modifier is read as the key arrives.
    driver.KeyDown(VK_SHIFT);
    driver.PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), root->FindMappedItem(1)->m_hWnd);
    driver.PressKey(VK_TAB);
    driver.KeyUp(VK_SHIFT);
    // Going back from child 1 wraps to the last stop, 3. With Shift ignored, the second press
    // would have led from 1 to 2.
    EXPECT_EQ(::GetFocus(), root->FindMappedItem(3)->m_hWnd);
    EXPECT_TRUE(root->FindMappedItem(3)->GetStateFlags() & ClfStateFocused);
}

// Return pressed in a widget that has no use for it reaches the widget around it, through a
// container that has none either, as a dialog's default button takes it from any field; a widget
// that uses Return keeps it.
TEST_F(WidgetBase, ReturnThatAWidgetDoesNotUseGoesOnToItsParent)
{
    class Receiver : public ProbeWidget {
    public:
        int returns = 0;
        // Return is counted and stops here. Other keys go on to the base class, so the page still
        // behaves as an ordinary widget for them.
        void KeyDown(CtvToolEvent& event) override
        {
            if (event.MatchesKeyCode(CtvEventDescription::kReturn))
                ++returns;
            else
                ProbeWidget::KeyDown(event);
        }
    };
    struct Case {
        const char* what;
        std::function<CtwWidget*()> make;
        bool reachesParent;
    };
    // The factories make a new control for each case, because the control is deleted together with
    // its page when the case ends.
    const Case cases[] = {
        {"check box", [] { return new CtwCheckBox; }, true},
        {"radio button", [] { return new CtwRadioButton; }, true},
        {"picture radio button", [] { return new CtwBitmapRadioButton; }, true},
        {"slider", [] { return new CtwSlider; }, true},
        {"combo box", [] { return new CtwComboBox; }, true},
        {"push button", [] { return new CtwButton; }, false},
        {"picture button", [] { return new CtwBitmapButton; }, false},
        {"edit field", [] { return new CtwEditString; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* page = Make<Receiver>();
        ASSERT_TRUE(page->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 300, 100), 1));
        // The box makes the key travel two levels: from the field to the box, which has no use for
        // Return, and from there to the page that counts it.
        CtwWidget* box = MakeChild(page, kChildVisible, CtvRect(0, 0, 300, 100), 1);  // a container
        CtwWidget* field = c.make();
        ASSERT_TRUE(field->Create(kChildVisible, box, "", CtvRect(10, 10, 110, 30), 2));
        // Some of these controls, such as the picture button, refuse the ordinary focus. Allowing
        // them the focus from Tab and then taking it that way works for every control in the
        // table.
        field->SetTabFocus(true);
        ASSERT_TRUE(field->TakeTabFocus());
        // The widget's own answer is checked against what the key then does, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(field->LeavesReturnToParent(), c.reachesParent);
        driver.PressKey(VK_RETURN);
        EXPECT_EQ(page->returns, c.reachesParent ? 1 : 0);
        // The 2 is the field's id; its parent, the box, receives the notification. Comparing whole
        // lists also shows that one press gives exactly one click and nothing else.
        const std::vector<Notification> clicked{{2, CtwWidget::kNotifyClick, 0, 0}};
        // The cast alone would let in any control built on the push button class, and the second
        // test leaves out those that pass Return on. The edit field keeps Return too, but is no
        // button and clicks nothing.
        if (dynamic_cast<CtwButton*>(field) && !c.reachesParent)
            EXPECT_EQ(static_cast<ProbeWidget*>(box)->notifications, clicked) << "Return clicks a push button";
        // Held down, Return repeats; the repeats go nowhere.
        driver.PressKey(VK_RETURN, 0, 3);
        // The count rises by one, from 1 to 2, although the key was sent as repeating: only the
        // first press of a held key is passed to the parent.
        EXPECT_EQ(page->returns, c.reachesParent ? 2 : 0);
        // Clearing the list deletes the page and with it the box and the field, so the next case
        // starts without a leftover window or focus.
        owned.clear();
    }
}

// A picture button refuses the focus to a click, so that clicking it leaves the focus where it was;
// one that the keyboard must reach takes it from Tab all the same, and shows it.
TEST_F(WidgetBase, AWidgetReachedByTabAloneTakesTheFocusFromTabButNotFromAClick)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 200, 100), 1));
    MakeChild(root, kChildVisible, CtvRect(10, 10, 30, 30), 1)->SetTabStop(true);
    // The picture button lies between two ordinary tab stops, so Tab from 1 shows whether it is
    // passed over and Shift+Tab from 3 whether it is reached.
    auto* picture = MakeChild<CtwBitmapButton>(root, kChildVisible, CtvRect(40, 10, 70, 40), 2);
    MakeChild(root, kChildVisible, CtvRect(80, 10, 100, 30), 3)->SetTabStop(true);
    // The picture must be taken before the button ever has the focus, since it is the reference
    // for the comparison below.
    const win::Surface unfocused = driver.Capture(picture->m_hWnd);

    ASSERT_TRUE(root->FindMappedItem(1)->TakeFocus());
    driver.PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), root->FindMappedItem(3)->m_hWnd) << "a picture button is no stop of its own";
    picture->SetTabFocus(true);
    driver.KeyDown(VK_SHIFT);
    driver.PressKey(VK_TAB);
    driver.KeyUp(VK_SHIFT);
    EXPECT_EQ(::GetFocus(), picture->m_hWnd);
    EXPECT_TRUE(picture->GetStateFlags() & ClfStateFocused);
    ::UpdateWindow(picture->m_hWnd);
    const win::Surface focused = driver.Capture(picture->m_hWnd);
    int changed = 0;
    // The mask drops the top byte of each pixel, so only a difference in colour counts as a
    // change.
    for (int y = 0; y < focused.Height(); ++y)
        for (int x = 0; x < focused.Width(); ++x)
            changed += (focused.Row(y)[x] & 0xFFFFFF) != (unfocused.Row(y)[x] & 0xFFFFFF);
    EXPECT_GT(changed, 20) << "the focus is not shown";

    // The focus is moved off the button first. Were it still there, a click that wrongly took the
    // focus would go unnoticed.
    ASSERT_TRUE(root->FindMappedItem(1)->TakeFocus());
    driver.Click(picture->m_hWnd);
    EXPECT_EQ(::GetFocus(), root->FindMappedItem(1)->m_hWnd) << "a click moved the focus";
}

TEST_F(WidgetBase, ScrollingClampsAndMovesChildrenButNotTheBars)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    CtwWidget* child = MakeChild(root, kChildVisible, CtvRect(30, 40, 40, 50), 1);
    CtwWidget* bar = MakeChild(root, kChildVisible, CtvRect(90, 0, 100, 100), CtwWidget::kVerticalBarId);
    root->SetScrollExtent(150, 120);  // reaches 50 and 20 beyond the client area

    struct Case {
        int axis, position, expectedChange;
        CtvPoint expectedChild;
    };
    // The cases run in order and each starts from the position the last one left. The change is
    // the old position less the new: 30 to 50 gives -20, and 50 back to 0 gives 50, which takes
    // the child from -20 to 30.
    const Case cases[] = {
        {CtqWnd::kHorizontal, 30, -30, {0, 40}},
        {CtqWnd::kHorizontal, 500, -20, {-20, 40}},  // clamped to 50: moved by the actual change only
        {CtqWnd::kVertical, -10, 0, {-20, 40}},  // clamped to 0: nothing moves
        {CtqWnd::kVertical, 20, -20, {-20, 20}},
        {CtqWnd::kHorizontal, 0, 50, {30, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root->SetScrollPos(c.axis, c.position, false), c.expectedChange) << c.position;
        EXPECT_EQ(child->GetPosition(), c.expectedChild) << c.position;
        EXPECT_EQ(bar->GetPosition(), CtvPoint(90, 0)) << c.position;
    }

    // ScrollTo clamps both axes and answers the change.
    EXPECT_EQ(root->ScrollTo(CtvPoint(1000, 1000)), CtvPoint(-50, 0));
    EXPECT_EQ(child->GetPosition(), CtvPoint(-20, 20));
    EXPECT_EQ(bar->GetPosition(), CtvPoint(90, 0));
}

TEST_F(WidgetBase, BindingJoinsTheGroupOnTopOfTheStack)
{
    CtvWidgetServer* server = CtwWidgetGroup::GetWidgetServer();
    ASSERT_EQ(server, static_cast<CtvWidgetServer*>(&app));
    // The group stack is shared by all widgets and not kept per widget. A group left on it by
    // earlier code would be joined by the widgets bound here, so the test insists on an empty
    // stack.
    ASSERT_EQ(CtwWidgetGroup::GetGroupDepth(), 0);

    CtwWidget* loose = Make();
    ASSERT_TRUE(loose->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 10, 10), 7));
    // The mark is set beforehand so that finding it cleared further down proves that the binding
    // did it.
    server->SetGroupMark(-1, true);
    loose->BindData(100, 3);
    EXPECT_EQ(loose->GetGroupId(), -1);
    // The owner is the id 7 given to Create, not the 3 passed to BindData.
    EXPECT_EQ(loose->CtvWidget::GetOwner(), 7);
    EXPECT_EQ(loose->GetDataId(), 100);
    EXPECT_FALSE(server->GetGroupMark(-1));  // an empty stack marks group -1 off

    CtwWidget* pusher = Make();
    pusher->PushGroup(12, true);
    CtwWidget* grouped = Make();
    ASSERT_TRUE(grouped->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 10, 10), 8));
    grouped->Bind(101, 102, 5);
    // The group is popped before the checks: a widget joins at the moment it is bound and stays a
    // member afterwards, and the widget that pushed the group keeps its id as well.
    CtwWidgetGroup::PopGroup();
    EXPECT_EQ(grouped->GetGroupId(), 12);
    EXPECT_EQ(grouped->GetSecondId(), 102);
    EXPECT_TRUE(server->GetGroupMark(12));
    EXPECT_EQ(pusher->GetGroupIds(), std::set<int>{12});
    EXPECT_EQ(CtwWidgetGroup::GetGroupDepth(), 0);
    CtwWidgetGroup::PopGroup();  // an empty stack stays empty
    EXPECT_EQ(CtwWidgetGroup::GetGroupDepth(), 0);
}

TEST_F(WidgetBase, RefreshGroupsSkipsAHiddenSubtreeWhenOnlyShownOnesAreAsked)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    root->PushGroup(30, false);
    // This child is bound while group 30 is on the stack. The page's child is bound after the pop
    // and so has no group, which gives the refresh one widget of each kind to reach.
    ProbeWidget* inGroup = MakeChild(root, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    inGroup->BindData(200, -1);
    CtwWidgetGroup::PopGroup();
    ProbeWidget* page = MakeChild(root, kChildVisible, CtvRect(0, 0, 50, 50), 2);
    ProbeWidget* alone = MakeChild(page, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    alone->BindData(201, -1);  // group -1: refreshed on its own
    ProbeWidget* unbound = MakeChild(page, kChildVisible, CtvRect(0, 0, 10, 10), 2);

    root->RefreshGroups(CtvWidget::kRefreshAll, true, true);
    // The exact count matters: a widget in a group must be refreshed once, not again when the walk
    // through the children comes to it. A widget never bound to data is left alone.
    EXPECT_EQ(inGroup->refreshes, 1);
    EXPECT_EQ(alone->refreshes, 1);
    EXPECT_EQ(unbound->refreshes, 0);

    page->SetShown(false);
    page->RefreshGroups(CtvWidget::kRefreshAll, true, true);
    EXPECT_EQ(alone->refreshes, 1);  // not even the children
    page->RefreshGroups(CtvWidget::kRefreshAll, false, false);
    EXPECT_EQ(alone->refreshes, 1);  // no recursion asked
    // With recursion asked for and hidden widgets allowed, the child of the hidden page is
    // refreshed again, so its count goes from 1 to 2.
    page->RefreshGroups(CtvWidget::kRefreshAll, true, false);
    EXPECT_EQ(alone->refreshes, 2);
}

TEST_F(WidgetBase, DeletingAWidgetDeletesItsSubtreeAndLeavesItsParent)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    ProbeWidget* page = MakeChild(root, kChildVisible, CtvRect(0, 0, 50, 50), 2);
    MakeChild(page, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    MakeChild(MakeChild(page, kChildVisible, CtvRect(0, 0, 10, 10), 2), kChildVisible, CtvRect(), 1);
    // The handle is copied first because the widget cannot be asked for it once it is deleted.
    const HWND pageWindow = page->m_hWnd;
    delete page;  // ASan reports any child left behind or deleted twice
    // The destructor takes the page out of its parent's register. If the entry stayed, the root
    // would later delete the same widget again.
    EXPECT_EQ(root->FindMappedItem(2), nullptr);
    EXPECT_FALSE(::IsWindow(pageWindow));

    page = MakeChild(root, kChildVisible, CtvRect(0, 0, 50, 50), 3);
    MakeChild(page, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    page->DestroyTree();  // windows only
    EXPECT_EQ(page->m_hWnd, nullptr);
    // The objects stay registered and owned after their windows are gone, so a null window handle
    // does not mean that the widget itself has been deleted.
    EXPECT_NE(page->FindMappedItem(1), nullptr);
    EXPECT_EQ(page->FindMappedItem(1)->m_hWnd, nullptr);
}

// A recording context to erase on; the calls read back as the bitmap copies' positions.
TEST_F(WidgetBase, BackgroundBitmapTilesContinuouslyAcrossChildren)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    root->SetBackgroundBitmap(IDB_TILE);
    CtwWidget* child = MakeChild(root, kChildVisible, CtvRect(15, 7, 45, 37), 1);
    CtwWidget* view = MakeChild<Ctw2DWidget>(root, kChildVisible, CtvRect(50, 50, 90, 90), 2);

    // The search climbs from the child to the nearest widget that has a bitmap and also answers
    // that widget, because the tiles are aligned to the owner's origin and not to the child's.
    const CtwWidget::BackgroundBitmap found = child->FindBackgroundBitmap();
    ASSERT_NE(found.bitmap, nullptr);
    EXPECT_EQ(found.owner, root);
    EXPECT_EQ(view->FindBackgroundBitmap().bitmap, nullptr);  // a drawing view stops the search

    // 15 right of and 7 below the owner, the pattern starts 5 and 7 pixels before the corner, and
    // four rows of four tiles cover the 30-pixel square. A child partly left of the owner's origin
    // starts its tiles before the corner too, never inside the rectangle.
    struct Case {
        CtvPoint at;
        std::pair<int64_t, int64_t> first, last;
    };
    // The tiles repeat every 10 pixels. For a child at -3 the nearest tile edge to its left is at
    // -10 in the owner, which is -7 in the child, and the fourth tile starts 30 further on, at 23.
    const Case cases[] = {
        {{15, 7}, {-5, -7}, {25, 23}},
        {{-3, 4}, {-7, -4}, {23, 26}},
    };
    for (const Case& c : cases) {
        child->MoveTo(c.at.x, c.at.y, false);
        CDC dc;
        dc.Attach(win::CreateRecordingDC(100, 100));
        child->SetDC(&dc);
        child->EraseBackground(CtvRect(0, 0, 30, 30));
        // The widget only borrows the context. It has to let go before the local one ends, or it
        // would keep a pointer to a context that no longer exists.
        child->Ctq2DDisplay::SetDC(nullptr);
        std::vector<std::pair<int64_t, int64_t>> tiles;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC)) {
            // The first two arguments of a copy are its target position, so the list holds the
            // corners of the tiles in the order they were drawn, from top left to bottom right.
            if (record.call == "BitBlt")
                tiles.emplace_back(record.arguments[0], record.arguments[1]);
        }
        // Detaching before deleting keeps the context's destructor from freeing the same handle
        // again. The records are read above, while the handle still exists.
        HDC handle = dc.Detach();
        ::DeleteDC(handle);
        // This stops the test if the count is wrong, since asking an empty list for its first or
        // last tile is undefined.
        ASSERT_EQ(tiles.size(), 16u) << c.at.x;
        EXPECT_EQ(tiles.front(), c.first) << c.at.x;
        EXPECT_EQ(tiles.back(), c.last) << c.at.x;
    }
}

TEST_F(WidgetBase, AltDragPansTheContentWithThePanCursor)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    // Content of 300 in a client area of 100 can scroll by up to 200 on each axis, so the
    // positions used below are not clamped.
    root->SetScrollExtent(300, 300);
    const int panning = CtvToolEvent::kAlt | CtvToolEvent::kLeftButton;
    CtvToolEvent atOrigin(root, panning, CtvPoint(50, 50));
    EXPECT_EQ(root->GetCursor(atOrigin), -1);  // nothing to pan back yet

    root->ScrollTo(CtvPoint(40, 40));
    CtvToolEvent drag(root, panning, CtvPoint(60, 45), CtvPoint(50, 50), CtvPoint(50, 50));
    EXPECT_EQ(root->GetCursor(drag), CtwWidget::kPanCursor);
    root->OnDrag(drag);
    // The pointer went 10 to the right and 5 up, so the scroll position falls by 10 and rises by
    // 5: 40, 40 becomes 30, 45.
    EXPECT_EQ(root->GetScrollPosition(), CtvPoint(30, 45));  // the content follows the pointer
    // This drag has the button but not Alt, so it neither scrolls nor shows the pan cursor,
    // although the content could still be panned.
    CtvToolEvent plain(root, CtvToolEvent::kLeftButton, CtvPoint(70, 70), CtvPoint(50, 50), CtvPoint(60, 45));
    root->OnDrag(plain);
    EXPECT_EQ(root->GetScrollPosition(), CtvPoint(30, 45));
    EXPECT_EQ(root->GetCursor(plain), -1);
}

TEST_F(WidgetBase, AWidgetTakesTheDialogControlsPlaceAndIsRegisteredNowhere)
{
    auto* root = new CtwModalWidget;
    CtkDialog dialog(3, root, &host);
    ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Items")), TRUE);
    ProbeWidget* widget = Make();
    // The step is queued here and runs while DoModal below is waiting. It ends by closing the
    // dialog, as DoModal would not return otherwise. The captured locals are still alive because
    // DoModal runs in the same scope.
    driver.Then([&] {
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 30, 100, 20, dialog.m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(50)), nullptr, nullptr);
        ASSERT_TRUE(widget->CreateFromDialogItem(50, &dialog));
        EXPECT_FALSE(widget->CreateFromDialogItem(51, &dialog));  // no such control
        // The widget's window has taken the control's id, so a lookup by id in the dialog now
        // finds the widget, at the same place and size.
        EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, 50), widget->m_hWnd);
        const RECT placed = PlaceInParent(widget->m_hWnd);
        EXPECT_EQ(placed.left, 20);
        EXPECT_EQ(placed.top, 30);
        EXPECT_EQ(widget->GetClientSize(), CtvSize(100, 20));
        EXPECT_EQ(widget->GetId(), 50);
        // The dialog is a plain window to this widget: it has no parent widget, the dialog's root
        // does not list it, and with no parent to ask its kind stays -1.
        EXPECT_EQ(widget->GetOwnerWindow(), nullptr);
        EXPECT_EQ(root->FindMappedItem(50), nullptr);
        EXPECT_EQ(widget->GetKind(), -1);
        root->CloseIfAllowed();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // A group still on the shared stack would be joined by widgets bound in later tests. Popping
    // an empty stack does no harm.
    CtwWidgetGroup::PopGroup();
}

TEST_F(WidgetBase, PaintingLeavesOutTheShownChildren)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    MakeChild(root, kChildVisible, CtvRect(10, 10, 30, 30), 1);
    MakeChild(root, CtwWidget::kStyleChild, CtvRect(50, 50, 70, 70), 2);  // hidden
    CtvRegion region = root->GetPaintRegion(CtvRect(0, 0, 100, 100));
    EXPECT_FALSE(region.Contains(CtvPoint(15, 15)));
    EXPECT_TRUE(region.Contains(CtvPoint(5, 5)));
    // This point lies within the hidden child. Its area must stay in the region, because nobody
    // else would paint it.
    EXPECT_TRUE(region.Contains(CtvPoint(55, 55)));
    // The clip style is what cuts the children out. With it cleared, the point inside the shown
    // child belongs to the parent's region again.
    root->ModifyFlags(CtwWidget::kStyleClipChildren, 0);
    region = root->GetPaintRegion(CtvRect(0, 0, 100, 100));
    EXPECT_TRUE(region.Contains(CtvPoint(15, 15)));
}

TEST_F(WidgetBase, TheFocusLeavingAMarkedGroupAppliesIt)
{
    GroupServer kernel;
    // The application passes group calls on to this local server, which notes the groups applied.
    // It is detached at the end of the test, before the server goes out of scope.
    app.SetDataServer(&kernel);
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 100, 100), 1));
    root->PushGroup(40, true);
    CtwWidget* first = MakeChild(root, kChildVisible, CtvRect(0, 0, 10, 10), 1);
    CtwWidget* second = MakeChild(root, kChildVisible, CtvRect(20, 0, 30, 10), 2);
    first->BindData(300, -1);
    second->BindData(301, -1);
    CtwWidgetGroup::PopGroup();
    // This widget is bound after the pop and so does not belong to group 40; moving the focus to
    // it counts as leaving the group.
    CtwWidget* outside = MakeChild(root, kChildVisible, CtvRect(40, 0, 50, 10), 3);
    outside->BindData(302, -1);

    // A window that is not a widget, and no window at all.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 60, 0, 10, 10, host.m_hWnd, nullptr));
    // A pop-up that `second` opens: the focus that moves into it stays the widget's own.
    CtwWidget* content = MakeChild(second, CtwWidget::kStyleChild, CtvRect(0, 0, 40, 40), 7);

    struct Case {
        const char* where;
        std::function<void()> focus;
        bool applied;
    };
    const Case cases[] = {
        {"a widget of the same group", [&] { second->TakeFocus(); }, false},
        {"a widget of another group", [&] { outside->TakeFocus(); }, true},
        {"a window that is not a widget", [&] { plain.SetFocus(); }, true},
        {"no window", [&] { ::SetFocus(nullptr); }, true},
        {"the pop-up of a widget of the group", [&] {
             ASSERT_TRUE(content->OpenPopup(second, 0, false));
             content->TakeFocus();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(first->TakeFocus());
        first->CommitValue();
        // The list is emptied only after the focus is back on the first widget and its value is
        // committed, so that it holds nothing but what the next move of the focus causes.
        kernel.applied.clear();
        c.focus();
        EXPECT_EQ(kernel.applied, c.applied ? std::vector<int>{40} : std::vector<int>{});
        // The call is made in every case, including those that never opened the pop-up, so that
        // none of them starts with it open.
        content->ClosePopup();
    }
    app.SetDataServer(nullptr);
}

// A parent that paints after a child (the child's own paint came first) leaves the child whole,
// its frame too: a frame painted over stays lost until the child paints again.
TEST_F(WidgetBase, AParentPaintingAfterItsChildLeavesTheChildsFrame)
{
    CtwWidget* root = Make();
    ASSERT_TRUE(root->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 200, 100), 1));
    // The sunken style gives the child a frame, the part that a parent could paint over if it left
    // out only the child's inner area.
    CtwWidget* child = MakeChild(root, kChildVisible | CtwWidget::kStyleSunken, CtvRect(10, 10, 60, 40), 1);
    const win::Surface before = driver.Capture(host.m_hWnd);
    ::InvalidateRect(root->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(child->m_hWnd);
    ::UpdateWindow(root->m_hWnd);
    const win::Surface after = driver.Capture(host.m_hWnd);
    int changed = 0;
    // The root has no border and lies at the host's origin, so the child's rectangle can be used
    // directly in the picture of the host. It covers 50 by 30 pixels, frame included.
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 60; ++x)
            changed += (before.Row(y)[x] & 0xFFFFFF) != (after.Row(y)[x] & 0xFFFFFF);
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace widget_test
