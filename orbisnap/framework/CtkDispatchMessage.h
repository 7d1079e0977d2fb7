// Turns the window messages of a framework window into calls of its tool.
#pragma once

#include <climits>

#include "core/CtvPoint.h"
#include "win/WinTypes.h"

class CtvPane;
class CtvTool;
class CtvToolEvent;

// One per window. Mouse positions are client coordinates, except the wheel's, which stays on the
// screen. The rules that are not plain forwarding:
// - a move to the screen point of the previous mouse message reaches no tool;
// - a right click without modifiers or other buttons is left to the system, which then asks for
//   the context menu (the tool's GetContextMenu); with any of them it is a normal press;
// - a second button pressed while one is held is swallowed, and so is its release;
// - a button held on an auto-repeating tool repeats (timers 10002 for the first delay, 10001 for
//   the interval) until the release;
// - the application losing activation ends a press in progress without a button-up.
class CtkDispatchMessage {
public:
    // Timer ids every framework window keeps for auto-repeat.
    static constexpr int kRepeatTimer = 10001;
    static constexpr int kRepeatDelayTimer = 10002;

    CtkDispatchMessage() = default;
    CtkDispatchMessage(const CtkDispatchMessage&) = delete;
    CtkDispatchMessage& operator=(const CtkDispatchMessage&) = delete;
    virtual ~CtkDispatchMessage() = default;

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;  // only when this window holds the capture
    // Whether a release after a double click reaches the tool.
    virtual bool AlwaysDeliverButtonUp() { return false; }

    // Buttons and modifiers of a mouse message's flags as event state bits (Alt as it is now).
    static int StateFromMouseFlags(WPARAM flags);
    // The buttons and modifiers as they are now.
    static int CurrentState();
    // The tool's cursor for the event, shown by the event's view.
    static void UpdateCursor(CtvTool* tool, CtvToolEvent& event);
    // True when the message was handled. During a drag-and-drop the drag manager's tool takes the
    // tool's place; without a tool nothing is handled.
    bool Dispatch(CtvPane* view, CtvTool* tool, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The window moved by `delta`: the positions kept move back, so they stay where they were on
    // the screen.
    void OffsetPositions(const CtvPoint& delta);

private:
    bool DispatchButtonDown(CtvPane* view, CtvTool* tool, UINT message, WPARAM wParam, LPARAM lParam);
    bool DispatchButtonUp(CtvPane* view, CtvTool* tool, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowContextMenu(CtvPane* view, int menuId, const CtvPoint& screen);
    // Press, last and last screen positions at a press.
    void RememberPress(CtvPane* view, const CtvPoint& position);
    void StartPress(CtvPane* view, CtvTool* tool, CtvToolEvent& event);
    // Ends the press in progress without its release, which went elsewhere.
    void ForgetPress(CtvPane* view);

    CtvPoint m_press;  // client coordinates of the last press
    CtvPoint m_last;  // of the last mouse message
    CtvPoint m_lastScreen{INT_MIN, INT_MIN};  // its screen position: none yet
    bool m_rightPressPending = false;  // a plain right press left to the context menu
    UINT m_pressedButton = 0;  // the button-down message in progress
    bool m_held = false;  // a press of this window is in progress
};
