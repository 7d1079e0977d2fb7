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
#include <X11/Xutil.h>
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
    // Bound alone, and bound with the capital the client library gives it (a pair the display
    // may or may not take for a letter's, which decides what Caps Lock does).
    int wrong = 0;
    for (const KeySym symbol : symbols) {
        KeySym small = symbol, capital = symbol;
        XConvertCase(symbol, &small, &capital);
        for (const std::vector<unsigned long>& list :
             {std::vector<unsigned long>{symbol}, std::vector<unsigned long>{small, capital}}) {
            std::vector<KeySym> bound(list.begin(), list.end());
            XChangeKeyboardMapping(display, spare, static_cast<int>(bound.size()), bound.data(), 1);
            XSync(display, False);
            XkbDescPtr map = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
            ASSERT_NE(map, nullptr);
            // What the display types with nothing held, with Shift, with Caps Lock.
            KeySym shown[3] = {};
            const unsigned held[3] = {0, ShiftMask, LockMask};
            for (int i = 0; i < 3; ++i) {
                unsigned used = 0;
                XkbTranslateKeyCode(map, spare, held[i], &used, &shown[i]);
            }
            XkbFreeKeyboard(map, 0, True);
            const unsigned long typed[3] = {win::x11::SymbolOfKey(list, 0, false, false),
                                            win::x11::SymbolOfKey(list, 0, true, false),
                                            win::x11::SymbolOfKey(list, 0, false, true)};
            if ((typed[0] != shown[0] || typed[1] != shown[1] || typed[2] != shown[2]) && wrong++ < 10)
                ADD_FAILURE() << std::hex << "0x" << list.front() << (list.size() > 1 ? " with its capital" : " alone")
                              << ": the display types 0x" << shown[0] << ", shifted 0x" << shown[1] << ", locked 0x"
                              << shown[2] << "; the program 0x" << typed[0] << ", 0x" << typed[1] << ", 0x" << typed[2];
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << symbols.size() << " symbols";
    KeySym none[1] = {NoSymbol};
    XChangeKeyboardMapping(display, spare, 1, none, 1);
    XCloseDisplay(display);
}

}  // namespace
