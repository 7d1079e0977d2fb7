// What other programs bound the keys of the keyboard map to, and what each key press typed by
// those bindings. A program that binds a key to a character for the moment of one press (an
// on-screen keyboard, an input tool, a typing tool sending a character the layout lacks) takes the
// binding back at once: a program that reads the press later finds a key that types nothing, or
// the next binding. The history is fed, in the display's order, with the bindings as they were
// asked for and the presses as they happened, and answers for each press. Private to the
// presenter.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace win::x11 {

class KeyHistory {
public:
    // A program set the symbols of keys first .. first + count - 1, perKey each (the core list:
    // two per group).
    void Bound(unsigned first, unsigned count, unsigned perKey, const std::vector<unsigned long>& symbols);
    // The keyboard got a new map some other way: the bindings heard so far no longer hold.
    void Reset();
    // A key went down at the display's time.
    void Pressed(uint32_t time, unsigned keycode);

    // Whether a program bound the key since the history began (or was reset).
    bool Rebound(unsigned keycode) const { return m_bound.count(keycode) != 0; }

    struct Press {
        bool rebound = false;  // the key held a binding of another program's
        std::vector<unsigned long> symbols;  // that binding's (empty: the key typed nothing)
    };
    // Takes the press of the key at that time, once it was heard; presses heard before it are
    // dropped, as the display reports presses in order. Nullopt while it has not been heard.
    std::optional<Press> Take(unsigned keycode, uint32_t time);

private:
    struct Heard {
        uint32_t time;
        unsigned keycode;
        Press press;
    };
    static constexpr size_t kKeptPresses = 256;
    std::map<unsigned, std::vector<unsigned long>> m_bound;
    std::deque<Heard> m_presses;
};

}  // namespace win::x11
