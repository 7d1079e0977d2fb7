/*
 * Splits the button and modifier words into one flag per bit at construction, so that Matches can
 * compare them with an event's state word; state bit 4 takes no part.
 */
#include "CtvEventDescription.h"

#include "framework/CtvToolEvent.h"

namespace {

bool Bit(int word, int bit) { return (word >> bit) & 1; }

}  // namespace

CtvEventDescription::CtvEventDescription(char character, int modifiers) : m_character(character)
{
    SetModifiers(modifiers);
}

CtvEventDescription::CtvEventDescription(int keyCode, int modifiers, bool eitherEnter)
    : m_keyCode(keyCode), m_eitherEnter(eitherEnter)
{
    SetModifiers(modifiers);
}

// Two int arguments select this form: a key code passed without the third argument would be read
// as buttons, 10 (binary 1010) as right plus bit 3.
CtvEventDescription::CtvEventDescription(int buttons, int modifiers)
    : m_left(Bit(buttons, 0)), m_middle(Bit(buttons, 2)), m_right(Bit(buttons, 1)), m_buttonFour(Bit(buttons, 3))
{
    SetModifiers(modifiers);
}

void CtvEventDescription::SetModifiers(int modifiers)
{
    m_ctrl = Bit(modifiers, 5);
    m_shift = Bit(modifiers, 6);
    m_alt = Bit(modifiers, 7);
    m_stateBit8 = Bit(modifiers, 8);
}

bool CtvEventDescription::Matches(const CtvToolEvent& event) const
{
    if (m_character != 0 && !event.MatchesChar(m_character, false))
        return false;
    if (m_keyCode != 0) {
        // The flag widens the test only when the bound key is itself one of the two; for other
        // codes it has no effect.
        const bool enter = m_eitherEnter && (m_keyCode == kExecute || m_keyCode == kReturn);
        if (enter ? !(event.MatchesKeyCode(kExecute) || event.MatchesKeyCode(kReturn))
                  : !event.MatchesKeyCode(m_keyCode))
            return false;
    }
    const int state = event.GetState();
    return m_left == Bit(state, 0) && m_right == Bit(state, 1) && m_middle == Bit(state, 2) &&
           m_buttonFour == Bit(state, 3) && m_ctrl == Bit(state, 5) && m_shift == Bit(state, 6) &&
           m_alt == Bit(state, 7) && m_stateBit8 == Bit(state, 8);
}
