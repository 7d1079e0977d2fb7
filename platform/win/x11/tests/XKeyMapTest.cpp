#include "XKeyMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/WinInput.h"

#include <X11/keysym.h>

namespace {

TEST(XKeyMap, KeySymbolsBecomeTheVirtualKeysOfAUsKeyboard)
{
    struct Case {
        unsigned long symbol, keypad;
        bool numLock;
        int key, side;
    };
    const Case cases[] = {
        {XK_a, XK_A, false, 'A', 0},
        {XK_z, XK_Z, true, 'Z', 0},
        {XK_7, XK_ampersand, false, '7', 0},
        {XK_F1, 0, false, VK_F1, 0},
        {XK_F12, 0, false, VK_F12, 0},
        {XK_Left, 0, false, VK_LEFT, 0},
        {XK_Next, 0, false, VK_NEXT, 0},
        {XK_Shift_L, 0, false, VK_SHIFT, VK_LSHIFT},
        {XK_Shift_R, 0, false, VK_SHIFT, VK_RSHIFT},
        {XK_Control_R, 0, false, VK_CONTROL, VK_RCONTROL},
        {XK_Alt_L, XK_Meta_L, false, VK_MENU, VK_LMENU},
        {XK_ISO_Left_Tab, 0, false, VK_TAB, 0},  // Shift+Tab's symbol
        {XK_KP_Home, XK_KP_7, false, VK_HOME, 0},  // Num Lock off: the keypad moves
        {XK_KP_Home, XK_KP_7, true, VK_NUMPAD7, 0},  // Num Lock on: it types digits
        {XK_KP_Delete, XK_KP_Decimal, true, VK_DECIMAL, 0},
        {XK_KP_Add, XK_KP_Add, false, VK_ADD, 0},
        {XK_bracketleft, XK_braceleft, false, VK_OEM_4, 0},
        {XK_apostrophe, XK_quotedbl, false, VK_OEM_7, 0},
        {XK_eacute, XK_Eacute, false, 0, 0},  // a key that only types a character
    };
    for (const Case& c : cases) {
        const win::x11::VirtualKey vk = win::x11::VirtualKeyOf(c.symbol, c.keypad, c.numLock);
        EXPECT_EQ(vk.key, c.key) << std::hex << c.symbol;
        EXPECT_EQ(vk.side, c.side) << std::hex << c.symbol;
    }
}

TEST(XKeyMap, AKeyTypesItsSymbolOfTheGroupAndLevelHeld)
{
    using win::x11::SymbolOfKey;
    const std::vector<unsigned long> usAndFrench{XK_q, XK_Q, XK_a, XK_A};
    const std::vector<unsigned long> oneSymbol{XK_eacute};
    const std::vector<unsigned long> digit{XK_2, XK_at};
    // Letters bound alone that the display leaves without a second form: typed as they are.
    const std::vector<unsigned long> unicodeCapital{0x1000152};  // U+0152, the OE ligature
    const std::vector<unsigned long> latin9Capital{XK_OE};
    const std::vector<unsigned long> yDiaeresis{XK_ydiaeresis};  // its capital is Latin 9's
    struct Case {
        const std::vector<unsigned long>* symbols;
        unsigned group;
        bool shift, caps;
        unsigned long typed;
    };
    const Case cases[] = {
        {&usAndFrench, 0, false, false, XK_q},
        {&usAndFrench, 1, false, false, XK_a},  // the second layout
        {&usAndFrench, 1, true, false, XK_A},
        {&usAndFrench, 2, false, false, XK_q},  // a group the key lacks: the first
        {&oneSymbol, 0, false, false, XK_eacute},
        {&oneSymbol, 0, true, false, XK_Eacute},  // the capital of a lone letter
        {&oneSymbol, 0, false, true, XK_Eacute},
        {&oneSymbol, 0, true, true, XK_eacute},
        {&oneSymbol, 1, false, false, XK_eacute},
        {&digit, 0, false, true, XK_2},  // Caps Lock leaves what is no letter
        {&unicodeCapital, 0, false, false, 0x1000152},
        {&unicodeCapital, 0, true, false, 0x1000152},
        {&unicodeCapital, 0, false, true, 0x1000152},
        {&latin9Capital, 0, false, false, XK_OE},
        {&yDiaeresis, 0, true, false, XK_ydiaeresis},
        {&digit, 0, true, false, XK_at},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolOfKey(*c.symbols, c.group, c.shift, c.caps), c.typed)
            << std::hex << c.symbols->front() << " group " << c.group << " shift " << c.shift << " caps " << c.caps;
    EXPECT_EQ(SymbolOfKey({}, 0, false, false), 0UL);
}

TEST(XKeyMap, SymbolsTypeTheirCharactersInUtf8)
{
    using win::x11::TextOfSymbol;
    EXPECT_EQ(TextOfSymbol(XK_a), "a");
    EXPECT_EQ(TextOfSymbol(XK_eacute), "\xC3\xA9");
    EXPECT_EQ(TextOfSymbol(0x1000153), "\xC5\x93");  // a symbol by its Unicode code point: oe ligature
    EXPECT_EQ(TextOfSymbol(XK_EuroSign), "\xE2\x82\xAC");
    EXPECT_EQ(TextOfSymbol(XK_F1), "");
    EXPECT_EQ(TextOfSymbol(0), "");
}

}  // namespace
