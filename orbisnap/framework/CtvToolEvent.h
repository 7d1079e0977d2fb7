// The input event that a window hands to its tool.
#pragma once

#include <cstdint>

#include "core/CtvPoint.h"

class CtvPane;
class CtvView;

// Positions are in the view's client coordinates, except a wheel event's, which is on the screen.
class CtvToolEvent {
public:
    // Bits of the state word.
    static constexpr int kLeftButton = 1 << 0;
    static constexpr int kRightButton = 1 << 1;
    static constexpr int kMiddleButton = 1 << 2;
    static constexpr int kWheel = 1 << 3;
    static constexpr int kCtrl = 1 << 5;
    static constexpr int kShift = 1 << 6;
    static constexpr int kAlt = 1 << 7;

    // A key or character: press and previous positions are (0, 0).
    CtvToolEvent(CtvPane* view, int state, int key, const CtvPoint& position)
        : m_view(view), m_state(state), m_current(position), m_key(key)
    {
    }
    // A mouse event at one position.
    CtvToolEvent(CtvPane* view, int state, const CtvPoint& position)
        : m_view(view), m_state(state), m_current(position), m_previous(position), m_press(position)
    {
    }
    CtvToolEvent(CtvPane* view, int state, const CtvPoint& current, const CtvPoint& press, const CtvPoint& previous)
        : m_view(view), m_state(state), m_current(current), m_previous(previous), m_press(press)
    {
    }
    CtvToolEvent(CtvPane* view, int state, const CtvPoint& position, int16_t wheelSteps)
        : m_view(view),
          m_state(state),
          m_current(position),
          m_previous(position),
          m_press(position),
          m_wheelSteps(wheelSteps)
    {
    }

    CtvPane* GetView() const { return m_view; }
    int GetState() const { return m_state; }
    int GetKey() const { return m_key; }
    int16_t GetWheelSteps() const { return m_wheelSteps; }
    const CtvPoint& GetPoint() const { return m_current; }
    const CtvPoint& GetStartPoint() const { return m_press; }
    CtvPoint GetDelta() const { return m_current - m_previous; }

    // These three live in the core library with the event descriptions.

    // The view under the event's position: null without a view, or when the pane there is no view.
    CtvView* GetViewAtPoint() const;
    // Whether the key is the one that types the character; without `exact`, lower-case letters
    // count as upper-case on both sides.
    bool MatchesChar(char character, bool exact) const;
    // Whether the key has the internal key code `code` (see CtvEventDescription).
    bool MatchesKeyCode(int code) const;

private:
    CtvPane* m_view;  // the pane that received the message; may be null
    int m_state;
    CtvPoint m_current;
    CtvPoint m_previous;
    CtvPoint m_press;
    int m_key = 0;  // the virtual key, or the character of a character event; 0 for the mouse
    int16_t m_wheelSteps = 0;
};
