#include "KeyHistory.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

using win::x11::KeyHistory;
using Symbols = std::vector<unsigned long>;

constexpr unsigned kSpare = 8;  // a key the layout leaves free

void Bind(KeyHistory& history, unsigned long symbol) { history.Bound(kSpare, 1, 2, {symbol, 0}); }

Symbols Typed(KeyHistory& history, unsigned keycode, uint32_t time)
{
    const auto press = history.Take(keycode, time);
    EXPECT_TRUE(press && press->rebound) << "press of " << keycode << " at " << time;
    return press ? press->symbols : Symbols{};
}

// A typing tool binds the spare key for each press and takes it back at once, several times within
// a millisecond; the program reads the presses after all of it.
TEST(KeyHistory, EachPressTypesTheBindingItsKeyHadThen)
{
    KeyHistory history;
    EXPECT_FALSE(history.Rebound(kSpare));
    history.Pressed(99, 38);  // a key of the layout's own
    Bind(history, XK_eacute);
    history.Pressed(100, kSpare);
    Bind(history, 0);
    Bind(history, XK_egrave);
    history.Pressed(100, kSpare);
    Bind(history, 0);
    history.Pressed(101, kSpare);  // pressed while bound to nothing
    EXPECT_TRUE(history.Rebound(kSpare));

    const auto own = history.Take(38, 99);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->rebound);  // the display's map answers for it
    EXPECT_EQ(Typed(history, kSpare, 100), Symbols{XK_eacute});
    EXPECT_EQ(Typed(history, kSpare, 100), Symbols{XK_egrave});
    EXPECT_EQ(Typed(history, kSpare, 101), Symbols{});
    EXPECT_EQ(history.Take(kSpare, 101), std::nullopt);  // not heard (again)
}

TEST(KeyHistory, APressNotYetHeardOrDroppedIsNotAnswered)
{
    KeyHistory history;
    history.Pressed(10, 38);
    history.Pressed(11, 39);
    EXPECT_EQ(history.Take(40, 12), std::nullopt);
    // Taking a press drops those heard before it: the display reports them in order.
    ASSERT_TRUE(history.Take(39, 11));
    EXPECT_EQ(history.Take(38, 10), std::nullopt);
}

TEST(KeyHistory, ANewMapOrAShortRequestLeavesTheKeysToTheDisplay)
{
    KeyHistory history;
    Bind(history, XK_ae);
    history.Reset();  // a whole keyboard map was loaded
    EXPECT_FALSE(history.Rebound(kSpare));
    history.Pressed(5, kSpare);
    const auto press = history.Take(kSpare, 5);
    ASSERT_TRUE(press);
    EXPECT_FALSE(press->rebound);
    // Symbols for fewer keys than the request names bind only the keys they cover.
    history.Bound(kSpare, 3, 2, {XK_oe, XK_OE, XK_ae});
    EXPECT_TRUE(history.Rebound(kSpare));
    EXPECT_FALSE(history.Rebound(kSpare + 1));
}

}  // namespace
