// Keys typed after a click that is still on its way wait for it, without a display: the buttons
// are X's state masks, the time is given.
#include "HeldKeys.h"

#include <gtest/gtest.h>

#include <X11/X.h>

#include <chrono>
#include <string>

namespace {

// What a key turned into: here its name.
using HeldKeys = win::x11::HeldKeys<char>;
using Clock = HeldKeys::Clock;

class HeldKeysTest : public ::testing::Test {
protected:
    // A key typed with `buttons` down, `ms` after the start; its input names it twice (its key, then
    // its character), and both go together.
    void Key(char name, unsigned buttons, int ms)
    {
        keys.TakeKey(buttons, At(ms), [&] {
            keys.Deliver(name);
            keys.Deliver(name);
        });
    }
    Clock::time_point At(int ms) const { return start + std::chrono::milliseconds(ms); }
    // What reached the program, one letter a key.
    std::string Passed() const
    {
        std::string keys;
        for (size_t i = 0; i + 1 < passed.size(); i += 2)
            keys.push_back(passed[i] == passed[i + 1] ? passed[i] : '?');
        return keys;
    }

    std::string passed;
    HeldKeys keys{[this](const char& input) { passed.push_back(input); }};
    const Clock::time_point start = Clock::now();
};

// A key made with a button down whose press has not come waits for it, and every key after it;
// the press lets them go in their order. A key made with no button unseen lets the held ones go
// before it: the click went to another program.
TEST_F(HeldKeysTest, KeysWaitForTheClickTheyFollowAndKeepTheirOrder)
{
    Key('a', 0, 0);
    EXPECT_EQ(Passed(), "a");
    Key('b', Button1Mask, 10);
    Key('c', Button1Mask, 20);
    EXPECT_EQ(Passed(), "a") << "the click has not come";
    keys.SawButtons(0, Button1, 0, At(30));  // the click's press
    EXPECT_EQ(Passed(), "abc");
    Key('d', Button1Mask, 40);
    EXPECT_EQ(Passed(), "abcd") << "its button was seen down";
    keys.SawButtons(Button1Mask, 0, Button1, At(50));
    EXPECT_TRUE(keys.Empty());

    Key('e', Button3Mask, 60);
    Key('f', Button3Mask | Button1Mask, 70);
    keys.SawButtons(0, Button1, 0, At(80));
    EXPECT_EQ(Passed(), "abcd") << "the third button is still awaited";
    Key('g', 0, 90);  // made after the third button went up elsewhere
    EXPECT_EQ(Passed(), "abcdefg");
}

// A click that never comes: its button is found up when the keys look, or it stays down longer
// than a click is awaited (pressed in another program, held there); the keys go on, and the
// button held so long counts as seen.
TEST_F(HeldKeysTest, KeysGoOnWhenTheirClickWentElsewhere)
{
    struct Case {
        const char* what;
        unsigned downAtLook;  // the buttons the display says are down at each look
        int lookEvery;
        int released;  // ms after the key, when it went on
    };
    const Case cases[] = {
        {"the button up at the first look", 0, 200, 200},
        {"the button up at a later look", 0, 250, 250},  // looks at 0 (not due), 250
        {"held down elsewhere", Button1Mask, 200, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        passed.clear();
        keys.Clear();
        keys.SawButtons(0, 0, 0, At(0));
        Key('k', Button1Mask, 0);
        int releasedAt = -1;
        for (int ms = 0; ms <= 12000 && releasedAt < 0; ms += c.lookEvery) {
            if (keys.LookDue(At(ms)))
                keys.ButtonsDownNow(c.downAtLook, At(ms));
            if (keys.Empty())
                releasedAt = ms;
        }
        EXPECT_EQ(Passed(), "k");
        EXPECT_EQ(releasedAt, c.released);
    }
    Key('m', Button1Mask, 10100);
    EXPECT_EQ(Passed(), "km") << "the button held so long counts as seen down";
}

// The loop that waits for the display wakes for the next look: none while no key waits, a moment
// after the look is due, at once when it is past.
TEST_F(HeldKeysTest, TheNextLookIsDueEveryLittleWhileWhileKeysWait)
{
    EXPECT_FALSE(keys.UntilLook(At(0)));
    EXPECT_FALSE(keys.LookDue(At(0)));
    Key('k', Button1Mask, 0);
    EXPECT_EQ(keys.UntilLook(At(0)), std::chrono::milliseconds(201));
    EXPECT_EQ(keys.UntilLook(At(150)), std::chrono::milliseconds(51));
    EXPECT_EQ(keys.UntilLook(At(300)), std::chrono::milliseconds(0));
    EXPECT_FALSE(keys.LookDue(At(150)));
    EXPECT_TRUE(keys.LookDue(At(300)));
    EXPECT_EQ(keys.UntilLook(At(300)), std::chrono::milliseconds(201)) << "counted from the last look";
    keys.Clear();
    EXPECT_FALSE(keys.UntilLook(At(300)));
    EXPECT_EQ(Passed(), "") << "cleared keys go nowhere";
}

}  // namespace
