/*
 * Checks how key and mouse events are compared with event descriptions. An event carries a state
 * word of buttons and modifiers and, for keys, a key value. A description stands for an internal
 * key code, a character or a set of buttons, together with the modifiers it needs, and Matches
 * answers whether the event fits. The tests run tables that mix fitting events with near misses.
 */
#include <gtest/gtest.h>

#include "core/CtvEventDescription.h"
#include "framework/CtvToolEvent.h"
#include "win/WinInput.h"

namespace {

CtvToolEvent KeyEvent(int key, int state = 0) { return CtvToolEvent(nullptr, state, key, CtvPoint()); }

constexpr int kCtrl = CtvToolEvent::kCtrl;
constexpr int kShift = CtvToolEvent::kShift;
constexpr int kAlt = CtvToolEvent::kAlt;
// Treated like a modifier: an event that has it fits only a description that asks for it.
constexpr int kBit8 = 1 << 8;

TEST(CtvToolEvent, KeysHaveTheirInternalCodes)
{
    struct Case {
        int key;
        int code;  // 0: none
    };
    // Digits and the numeric pad share codes, counted up from 25 for 0, so '5' and VK_NUMPAD5 both
    // give 30. The function keys run from 42 for F1 to 53 for F12. Letters have no code and are
    // matched as characters.
    const Case cases[] = {
        {'5', 30},          {VK_NUMPAD5, 30},  {'0', 25},           {VK_NUMPAD9, 34},     {'A', 0},
        {'Z', 0},           {VK_BACK, 1},      {VK_TAB, 4},         {VK_MENU, 6},         {VK_CAPITAL, 9},
        {VK_RETURN, 10},    {VK_EXECUTE, 23},  {VK_HELP, 24},       {VK_MULTIPLY, 35},    {VK_DIVIDE, 39},
        {VK_OEM_MINUS, 37}, {VK_OEM_PERIOD, 38}, {VK_OEM_2, 39},    {VK_OEM_PLUS, 40},    {VK_F1, 42},
        {VK_F12, 53},       {VK_SEPARATOR, 0}, {VK_LWIN, 0},        {0, 0},               {-1, 0},
    };
    for (const Case& c : cases) {
        const CtvToolEvent event = KeyEvent(c.key);
        // Code 0 is tried as well and must not match, not even for keys without a code.
        for (int code = 0; code <= 60; ++code)
            EXPECT_EQ(event.MatchesKeyCode(code), c.code != 0 && code == c.code) << "key " << c.key << " code " << code;
    }
}

TEST(CtvEventDescription, EnterAndExecuteStandForEachOtherOnlyWhenAsked)
{
    struct Case {
        int descriptionCode;
        bool eitherEnter;
        int key;
        bool matches;
    };
    // Code 10 is Enter and 23 is Execute. The flag makes them interchangeable both ways and leaves
    // other codes alone, so 12 still does not fit VK_RETURN.
    const Case cases[] = {
        {10, true, VK_RETURN, true},   {10, true, VK_EXECUTE, true},   {23, true, VK_RETURN, true},
        {10, false, VK_RETURN, true},  {10, false, VK_EXECUTE, false}, {23, false, VK_RETURN, false},
        {12, true, VK_RETURN, false},  {10, true, VK_ESCAPE, false},
    };
    for (const Case& c : cases) {
        const CtvEventDescription description(c.descriptionCode, 0, c.eitherEnter);
        EXPECT_EQ(description.Matches(KeyEvent(c.key)), c.matches)
            << "code " << c.descriptionCode << (c.eitherEnter ? " either" : "") << " key " << c.key;
    }
}

TEST(CtvEventDescription, CharacterMatchesEitherCaseWithExactlyItsModifiers)
{
    const CtvEventDescription plain('a', 0);
    const CtvEventDescription withCtrl('a', kCtrl);
    struct Case {
        int key;  // a virtual key, or the character of a character event
        int state;
        bool plainMatches, ctrlMatches;
    };
    // The state must be equal, not merely include what is asked: Ctrl with Shift fails the Ctrl
    // description, and a held mouse button fails the plain one.
    const Case cases[] = {
        {'A', 0, true, false},      {'a', 0, true, false},  {'A', kCtrl, false, true},
        {'a', kCtrl | kShift, false, false}, {'A', kBit8, false, false},
        {'B', 0, false, false},     {'A', CtvToolEvent::kLeftButton, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain.Matches(KeyEvent(c.key, c.state)), c.plainMatches) << c.key << " state " << c.state;
        EXPECT_EQ(withCtrl.Matches(KeyEvent(c.key, c.state)), c.ctrlMatches) << c.key << " state " << c.state;
    }

    // Exact: the key must equal the layout's scan, shift state included.
    EXPECT_TRUE(KeyEvent('A').MatchesChar('a', true));
    // The exact form compares with the key that types the character. The layout types 'a' with key
    // 'A' and no Shift, so the value 'a' fails here although the description accepted it above.
    EXPECT_FALSE(KeyEvent('a').MatchesChar('a', true));
    EXPECT_TRUE(KeyEvent(0x100 | 'A').MatchesChar('A', true));  // Shift + A
}

TEST(CtvEventDescription, ButtonsAndModifiersMustAllAgree)
{
    const CtvEventDescription leftShiftAlt(0x1, kShift | kAlt);
    const CtvEventDescription rightMiddle(0x2 | 0x4, 0);
    const CtvEventDescription wheelBit8(0x8, kBit8);
    struct Case {
        const CtvEventDescription* description;
        int state;
        bool matches;
    };
    // Extra and missing bits both fail: 0x3 is too much for the left button alone, and 0x2 too
    // little for right and middle together.
    const Case cases[] = {
        {&leftShiftAlt, 0x1 | kShift | kAlt, true},
        {&leftShiftAlt, 0x1 | kShift | kAlt | kCtrl, false},
        {&leftShiftAlt, 0x1 | kShift, false},
        {&leftShiftAlt, 0x3 | kShift | kAlt, false},
        {&rightMiddle, 0x6, true},
        {&rightMiddle, 0x2, false},
        {&wheelBit8, 0x8 | kBit8, true},
        {&wheelBit8, 0x8, false},
    };
    for (const Case& c : cases) {
        // Built without a key, so the description is judged by the state alone.
        const CtvToolEvent event(nullptr, c.state, CtvPoint(3, 4));
        EXPECT_EQ(c.description->Matches(event), c.matches) << "state " << c.state;
    }
}

}  // namespace
