// An input event that a tool binds an action to: a character, a key or a combination of mouse
// buttons, with the exact state of the modifier keys.
#pragma once

class CtvToolEvent;

// Internal key codes, matched through CtvToolEvent::MatchesKeyCode (0 means none):
//   1 Backspace, 2 Delete, 3 Insert, 4 Tab, 5 Ctrl, 6 Alt, 7 Shift, 9 Caps Lock, 10 Return,
//   11 Pause, 12 Escape, 13 Space, 14 Page Up, 15 Page Down, 16 End, 17 Home, 18-21 Left, Up,
//   Right, Down, 22 Print, 23 Execute, 24 Help, 25-34 the digits 0-9 (top row and keypad),
//   35-39 "*", "+", "-", ".", "/" (their keys and the keypad's), 40 "=", 41 "?", 42-53 F1-F12.
// Letters have no code: they are matched as characters.
class CtvEventDescription {
public:
    static constexpr int kTab = 4;
    static constexpr int kReturn = 10;
    static constexpr int kExecute = 23;

    // `modifiers` is a state word of which bits 5 to 8 count: Ctrl, Shift, Alt and bit 8.
    CtvEventDescription(char character, int modifiers);
    // With `eitherEnter`, a key code of Return or Execute matches either of the two.
    CtvEventDescription(int keyCode, int modifiers, bool eitherEnter);
    // Bits 0 to 3 of `buttons` are the left, right and middle buttons and state bit 3.
    CtvEventDescription(int buttons, int modifiers);
    virtual ~CtvEventDescription() = default;

    // The character (case folded) and key code when given, and every button and modifier bit
    // exactly: a description without Ctrl does not match an event with Ctrl held.
    bool Matches(const CtvToolEvent& event) const;

private:
    void SetModifiers(int modifiers);

    char m_character = 0;
    int m_keyCode = 0;
    bool m_eitherEnter = false;
    bool m_left = false;  // state bit 0
    bool m_middle = false;  // bit 2
    bool m_right = false;  // bit 1
    bool m_buttonFour = false;  // bit 3
    bool m_alt = false;  // bit 7
    bool m_stateBit8 = false;
    bool m_ctrl = false;  // bit 5
    bool m_shift = false;  // bit 6
};
