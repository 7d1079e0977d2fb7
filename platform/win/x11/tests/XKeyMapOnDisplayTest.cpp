// What a key bound to one symbol types, against what the display itself makes of that binding:
// the program reads a press late, after a typing tool took its binding back, and must type what
// every other program on the display typed.
#include "XKeyMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "VirtualDisplay.h"

// Last: Xlib's macros would rename names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using x11test::Desktop;
using x11test::VirtualDisplay;

TEST(XKeyMapOnDisplay, ALoneSymbolTypesWhatTheDisplayMakesOfIt)
{
    if (!VirtualDisplay::Installed(Desktop::Bare))
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    VirtualDisplay server(Desktop::Bare);
    ASSERT_TRUE(server.Running());
    const auto spare = static_cast<KeyCode>(x11test::SpareKeycode(server.Name()));
    ASSERT_NE(spare, 0) << "every key of the display's keyboard types something";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);

    // Every letter of the old character sets, and letters by their Unicode code points.
    std::vector<KeySym> symbols;
    for (const auto& [first, last] : std::vector<std::pair<KeySym, KeySym>>{
             {0x41, 0x7A}, {0xC0, 0xFF}, {0x1A1, 0x1FF}, {0x2A1, 0x2FE}, {0x3A2, 0x3FE}, {0x6A1, 0x6FF},
             {0x7A1, 0x7F9}, {0x13BC, 0x13BE}, {0x10000C0, 0x10000FF}, {0x1000152, 0x1000153},
             {0x1000178, 0x1000178}, {0x1000410, 0x100044F}})
        for (KeySym s = first; s <= last; ++s)
            symbols.push_back(s);
    int wrong = 0;
    for (const KeySym symbol : symbols) {
        KeySym bound[1] = {symbol};
        XChangeKeyboardMapping(display, spare, 1, bound, 1);
        XSync(display, False);
        XkbDescPtr map = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
        ASSERT_NE(map, nullptr);
        const int width = XkbKeyGroupWidth(map, spare, 0);
        const KeySym plain = XkbKeySymEntry(map, spare, 0, 0);
        const KeySym shifted = width > 1 ? XkbKeySymEntry(map, spare, 1, 0) : plain;
        XkbFreeKeyboard(map, 0, True);
        const std::vector<unsigned long> list{symbol};
        const unsigned long typed = win::x11::SymbolOfKey(list, 0, false, false);
        const unsigned long typedShifted = win::x11::SymbolOfKey(list, 0, true, false);
        if ((typed != plain || typedShifted != shifted) && wrong++ < 10)
            ADD_FAILURE() << std::hex << "0x" << symbol << " alone: the display types 0x" << plain << ", shifted 0x"
                          << shifted << "; the program 0x" << typed << ", shifted 0x" << typedShifted;
    }
    EXPECT_EQ(wrong, 0) << "of " << symbols.size() << " symbols";
    KeySym none[1] = {NoSymbol};
    XChangeKeyboardMapping(display, spare, 1, none, 1);
    XCloseDisplay(display);
}

}  // namespace
