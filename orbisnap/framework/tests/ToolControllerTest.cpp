// The tool controller's choice of a tool per event and its interaction states, driven by tables of
// events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/CtvPane.h"
#include "framework/CtvToolController.h"
#include "framework/CtvToolEvent.h"
#include "framework/tests/RecordingTool.h"

namespace controller_test {
namespace {

using framework_test::RecordingTool;
using Log = std::vector<std::string>;

// Checks which tool a controller picks for a press or key, and where the rest of that interaction
// goes. The tests give a controller recording tools as match, active, base or fallback tools, feed
// it events and compare the calls written to a shared log. For the mouse, OnPress settles the tool
// before OnButtonDown, OnDrag and OnButtonUp pass calls on to it; keys go straight to the key
// handlers. Tools are made with new and belong to the controller once it accepts them.
constexpr int kLeft = CtvToolEvent::kLeftButton;
constexpr int kRight = CtvToolEvent::kRightButton;
constexpr int kShift = CtvToolEvent::kShift;

// Tool classes: the controller tells them apart by class, ordered by name.
class Alpha : public RecordingTool {
    using RecordingTool::RecordingTool;
};
class Beta : public RecordingTool {
    using RecordingTool::RecordingTool;
};
class Base : public RecordingTool {
    using RecordingTool::RecordingTool;
};
class Mode : public RecordingTool {
    using RecordingTool::RecordingTool;
};

class ToolController : public ::testing::Test {
protected:
    // A key of 0 means a mouse event and picks the constructor without a key. The event points to
    // the fixture's view, which the press table compares with GetInteractionView.
    CtvToolEvent Event(int state, int key = 0) { return key ? CtvToolEvent(&view, state, key, {5, 5}) : CtvToolEvent(&view, state, {5, 5}); }

    // A press and release with the state, as the window hands them over.
    void Click(int state)
    {
        CtvToolEvent e = Event(state);
        // OnPress chooses the tool but logs no call of its own, so it has to come before
        // OnButtonDown. The same event serves the release, whose state therefore still names the
        // button.
        controller.OnPress(e);
        controller.OnButtonDown(e);
        controller.OnButtonUp(e);
    }

    CtvPane view;
    Log log;
    // Declared after the log and so destroyed before it, because the tools it owns hold a pointer
    // to that log.
    CtvToolController controller;
};

TEST_F(ToolController, TheClassWhoseNameSortsFirstWinsAPress)
{
    auto* beta = new Beta(&log, "beta");
    auto* alpha = new Alpha(&log, "alpha");
    // Both match the same press, and beta is added first, so alpha can win by its class name but
    // not by insertion order.
    beta->matchState = alpha->matchState = kLeft;
    ASSERT_TRUE(controller.AddMatchTool(beta));
    ASSERT_TRUE(controller.AddMatchTool(alpha));
    Click(kLeft);
    EXPECT_EQ(log, (Log{"alpha OnButtonDown", "alpha OnButtonUp"}));
    CtvToolEvent press = Event(kLeft);
    EXPECT_FALSE(controller.HasSingleMatch(press));
    EXPECT_EQ(controller.GetInteractionState(), CtvToolController::kIdle);
}

// With no match tools, the press goes to an active tool that matches, then to a base tool that
// matches, then to an active tool that has no base tool beside it. A press that fits none of these
// is dropped.
TEST_F(ToolController, APressThatNoToolMatchesGoesToTheActiveToolOrAMatchingBaseToolOrNowhere)
{
    struct Case {
        bool active, activeMatches, base, baseMatches;
        const char* reached;  // null: dropped
    };
    const Case cases[] = {
        {true, false, false, false, "mode"},  // no base tool: the active tool takes anything
        {true, true, true, true, "mode"},
        {true, false, true, true, "base"},
        {false, false, true, true, "base"},
        {false, false, true, false, nullptr},
        {false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // A log and controller per row keep an active tool or selection from carrying over. The
        // log comes first because the tools point to it until the controller deletes them.
        Log calls;
        CtvToolController tools;
        if (c.active) {
            auto* mode = new Mode(&calls, "mode");
            mode->matchState = c.activeMatches ? kLeft : 0;
            tools.AddActiveTool(mode);
            ASSERT_TRUE(tools.ActivateTool(typeid(Mode)));
        }
        if (c.base) {
            auto* base = new Base(&calls, "base");
            base->matchState = c.baseMatches ? kLeft : 0;
            tools.SetBaseTool(base);
        }
        // Activating the mode has logged "mode OnSelect", which would otherwise stand in front of
        // the button call.
        calls.clear();
        CtvToolEvent press = Event(kLeft);
        tools.OnPress(press);
        const std::string where = c.reached ? c.reached : "nowhere";
        // The press alone settles the view, before a button call has reached the tool.
        EXPECT_EQ(tools.GetInteractionView(), c.reached ? &view : nullptr) << where;
        EXPECT_EQ(tools.GetInteractionState(), CtvToolController::kIdle);
        tools.OnButtonDown(press);
        EXPECT_EQ(calls, c.reached ? Log{where + " OnButtonDown"} : Log{}) << where;
    }
}

TEST_F(ToolController, ASecondPressDuringADragKeepsTheCurrentTool)
{
    auto* alpha = new Alpha(&log, "alpha");
    auto* beta = new Beta(&log, "beta");
    alpha->matchState = kLeft;
    beta->matchState = kRight;
    controller.AddMatchTool(alpha);
    controller.AddMatchTool(beta);
    // The second press carries both buttons, as the left one is still down. Neither tool asks for
    // that state, and alpha keeps the drag and the release.
    CtvToolEvent left = Event(kLeft), both = Event(kLeft | kRight);
    controller.OnPress(left);
    controller.OnButtonDown(left);
    controller.OnPress(both);
    controller.OnDrag(both);
    controller.OnButtonUp(both);
    EXPECT_EQ(log, (Log{"alpha OnButtonDown", "alpha OnDrag", "alpha OnButtonUp"}));
}

TEST_F(ToolController, KeyRepeatsAndReleasesOfAnotherKeyAreIgnored)
{
    auto* base = new Base(&log, "base");
    // The base tool takes any event, so a call missing from the log was dropped by the controller
    // and not lost to a failed match.
    base->matchesAll = true;
    controller.SetBaseTool(base);
    struct Step {
        void (CtvToolController::*call)(CtvToolEvent&);
        int key;
    };
    // Three of the seven steps get through: A down, A repeat and the first A up. The B steps name
    // a key that is not held, and the last A up comes after the interaction has ended.
    const Step steps[] = {
        {&CtvToolController::OnKeyUp, 'B'},  // no key interaction yet
        {&CtvToolController::OnKeyDown, 'A'},   {&CtvToolController::OnKeyRepeat, 'B'},
        {&CtvToolController::OnKeyUp, 'B'},     {&CtvToolController::OnKeyRepeat, 'A'},
        {&CtvToolController::OnKeyUp, 'A'},     {&CtvToolController::OnKeyUp, 'A'},
    };
    for (const Step& step : steps) {
        CtvToolEvent e = Event(0, step.key);
        (controller.*step.call)(e);
    }
    EXPECT_EQ(log, (Log{"base OnKeyDown 65", "base OnKeyRepeat 65", "base OnKeyUp 65"}));
    EXPECT_EQ(controller.GetInteractionState(), CtvToolController::kIdle);
}

TEST_F(ToolController, TheFallbackSelectionComesBackAfterAKey)
{
    auto* base = new Base(&log, "base");
    base->matchesAll = true;
    controller.SetBaseTool(base);
    auto* fallback = new Beta(&log, "beta");
    fallback->matchState = kShift | kLeft;
    controller.AddFallbackTool(fallback);
    // The selection made by this click outlasts the button release, so there is one for the key to
    // set aside and bring back.
    Click(kShift | kLeft);
    EXPECT_EQ(controller.GetFallbackSelection(), fallback);
    CtvToolEvent key = Event(0, 'K');
    controller.OnKeyDown(key);
    EXPECT_EQ(controller.GetFallbackSelection(), nullptr) << "the key matched no fallback tool";
    controller.OnKeyUp(key);
    EXPECT_EQ(controller.GetFallbackSelection(), fallback);
    EXPECT_EQ(controller.GetPreferredTool(), fallback);
}

TEST_F(ToolController, ALockHoldsAcrossInteractionsAndALockForOneEndsWithIt)
{
    auto* alpha = new Alpha(&log, "alpha");
    alpha->matchState = kLeft;
    controller.AddMatchTool(alpha);
    controller.AddFallbackTool(new Beta(&log, "beta"));

    ASSERT_TRUE(controller.LockTool(typeid(Beta)));
    Click(kLeft);
    Click(kLeft);
    EXPECT_EQ(controller.GetInteractionState(), CtvToolController::kLocked);
    // UnlockToolOnce returns false on a lock made by LockTool and leaves it in force, so
    // UnlockTool still finds one to end.
    EXPECT_FALSE(controller.UnlockToolOnce());
    ASSERT_TRUE(controller.UnlockTool());
    Click(kLeft);

    ASSERT_TRUE(controller.LockToolOnce(typeid(Beta)));
    Click(kLeft);
    Click(kLeft);
    // Five clicks in order: beta twice under the lasting lock, alpha after the unlock, beta under
    // the lock for one interaction, then alpha without a further unlock call.
    EXPECT_EQ(log, (Log{"beta OnButtonDown", "beta OnButtonUp", "beta OnButtonDown", "beta OnButtonUp",
                        "alpha OnButtonDown", "alpha OnButtonUp", "beta OnButtonDown", "beta OnButtonUp",
                        "alpha OnButtonDown", "alpha OnButtonUp"}));
    EXPECT_FALSE(controller.LockTool(typeid(Mode))) << "no tool of that class";
}

TEST_F(ToolController, ASecondToolOfAClassIsRefusedAndTheMapStaysAsItWas)
{
    auto* first = new Alpha(&log, "first");
    first->matchState = kLeft;
    ASSERT_TRUE(controller.AddMatchTool(first));
    // Held in a unique_ptr because the refused tool stays with the caller; release() hands it over
    // below, where the fallback map accepts it.
    auto second = std::make_unique<Alpha>(&log, "second");
    second->matchState = kLeft;
    EXPECT_FALSE(controller.AddMatchTool(second.get()));
    EXPECT_EQ(second->GetController(), nullptr);
    EXPECT_TRUE(controller.HasMatchTool(typeid(Alpha)));
    Alpha* fallback = second.get();
    EXPECT_TRUE(controller.AddFallbackTool(second.release())) << "another map may hold the class";
    EXPECT_EQ(controller.FindTool(typeid(Alpha)), fallback) << "fallback tools are found before matching ones";
    // Both tools match the left button now. A press prefers the match tool, the reverse of the
    // order in which FindTool searches.
    Click(kLeft);
    EXPECT_EQ(log, (Log{"first OnButtonDown", "first OnButtonUp"}));
    EXPECT_FALSE(controller.AddActiveTool(nullptr));
}

TEST_F(ToolController, ToolsRemovedWhileCurrentOrActiveLeaveNothingBehind)
{
    auto* base = new Base(&log, "base");
    base->matchesAll = true;
    controller.SetBaseTool(base);
    auto* alpha = new Alpha(&log, "alpha");
    alpha->matchState = kLeft;
    controller.AddMatchTool(alpha);
    controller.AddActiveTool(new Mode(&log, "mode"));

    CtvToolEvent press = Event(kLeft);
    controller.OnPress(press);
    controller.OnButtonDown(press);
    // The interaction is left open, so alpha is removed in the middle of its own drag.
    ASSERT_EQ(controller.GetCurrentTool(), alpha);
    EXPECT_TRUE(controller.RemoveMatchTool(typeid(Alpha)));
    EXPECT_EQ(controller.GetMatchSelection(), nullptr);
    controller.OnDrag(press);  // ASan finds any use of the deleted tool
    controller.OnButtonUp(press);

    ASSERT_TRUE(controller.ActivateTool(typeid(Mode)));
    // Makes the mode current as well as active, so that its removal has to clear both pointers and
    // fall back to the base tool.
    controller.MakeActiveCurrent();
    EXPECT_TRUE(controller.RemoveActiveTool(typeid(Mode)));
    EXPECT_EQ(controller.GetActiveTool(), nullptr);
    EXPECT_EQ(controller.GetCurrentTool(), base);
    controller.SetBaseTool(new Base(&log, "second base"));  // the first is deleted (the leak check finds it)
    EXPECT_EQ(controller.GetCurrentTool(), controller.GetBaseTool());
    EXPECT_TRUE(controller.ClearBaseTool());
    EXPECT_EQ(controller.GetCurrentTool(), nullptr);
    EXPECT_FALSE(controller.ClearBaseTool());
    // With no current tool left, a late release has nowhere to go and must simply return.
    controller.OnButtonUp(press);
    EXPECT_FALSE(controller.RemoveMatchTool(typeid(Alpha)));
}

TEST_F(ToolController, ActivatingTheActiveToolsSelectsAndDeselectsThem)
{
    auto* base = new Base(&log, "base");
    controller.SetBaseTool(base);
    controller.AddActiveTool(new Mode(&log, "mode"));
    controller.AddActiveTool(new Alpha(&log, "alpha"));
    ASSERT_TRUE(controller.ActivateTool(typeid(Mode)));
    ASSERT_TRUE(controller.ActivateTool(typeid(Alpha)));
    EXPECT_TRUE(controller.IsActiveOfClass(typeid(Alpha)));
    EXPECT_FALSE(controller.ActivateTool(typeid(Beta)));
    EXPECT_EQ(controller.GetActiveTool(), nullptr) << "asking for a missing class clears the active tool";
    // The old active tool is deselected before the new one is selected. Clearing alpha through the
    // missing class logs no OnDeselect.
    EXPECT_EQ(log, (Log{"mode OnSelect", "mode OnDeselect", "alpha OnSelect"}));
}

}  // namespace
}  // namespace controller_test
