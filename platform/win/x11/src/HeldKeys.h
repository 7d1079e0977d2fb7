// Keys typed while a click made before them is still on its way. A window manager that takes
// clicks on the program's windows first (to raise and activate them) holds the pointer until it
// passes the click on, while keys go on to the program: a key typed after a click can come before
// it. A key carries the pointer's buttons that were down when it was made; one that names a button
// whose press the program has not read yet waits for it, with every key after it. Buttons are
// named by X's state masks; nothing here speaks to the display. `Input` is what a key turns into
// (the window system's input events). Private to the presenter.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace win::x11 {

template <typename Input>
class HeldKeys {
public:
    using Clock = std::chrono::steady_clock;
    using Pass = std::function<void(const Input&)>;

    static constexpr unsigned kButtonMasks = 0x1F00;  // X's Button1Mask .. Button5Mask
    // Keys that wait look at the pointer's buttons this often: once the button is up without its
    // press having come, the press went to another program (or to the window manager's title
    // bar). A busy window manager (re-reading a keyboard map that changes at each typed
    // character, on a loaded machine) holds a click back for a second or more, the button down
    // all that time. A button held down elsewhere longer than kClickAwaited lets the keys go all
    // the same.
    static constexpr std::chrono::milliseconds kLook{200};
    static constexpr std::chrono::milliseconds kClickAwaited{10000};

    // `pass` hands input on to the program.
    explicit HeldKeys(Pass pass) : m_pass(std::move(pass)) {}

    // A key made with `buttons` down (a state mask): `read` turns it into input, which it gives to
    // Deliver. It waits while a button it was made with has not been seen pressed, and so do the
    // keys after it. A key made with no button the program has not seen lets every held key go:
    // the display passes events on in order, so a click meant for the program and made before it
    // has been read by now, and the one awaited went to another program.
    void TakeKey(unsigned buttons, Clock::time_point now, const std::function<void()>& read)
    {
        buttons &= kButtonMasks;
        if ((buttons & ~m_seen) == 0) {
            Release(true, 0, now);
            m_seen = buttons;  // a release read by another program (the manager, moving a window)
            read();
            return;
        }
        if (m_held.empty())
            m_looked = now;
        m_held.push_back(Held{buttons, now, {}});
        m_holding = &m_held.back().input;
        read();
        m_holding = nullptr;
    }

    // Input of the key being taken: to the program, or kept with the key while it waits.
    void Deliver(const Input& input)
    {
        if (m_holding)
            m_holding->push_back(input);
        else
            m_pass(input);
    }

    // The pointer's buttons as a pointer event of the program leaves them: its state, and the
    // button (X's number, 1 to 5) it pressed or released, 0 for none. The keys whose buttons have
    // now been seen go on.
    void SawButtons(unsigned state, int pressed, int released, Clock::time_point now)
    {
        m_seen = ((state & kButtonMasks) | MaskOfButton(pressed)) & ~MaskOfButton(released);
        Release(false, 0, now);
    }

    // Whether it is time to ask the display for the pointer's buttons (then ButtonsDownNow); until
    // then the keys that may go, go.
    bool LookDue(Clock::time_point now)
    {
        if (m_held.empty())
            return false;
        if (now - m_looked < kLook) {
            Release(false, 0, now);
            return false;
        }
        m_looked = now;
        return true;
    }

    // The buttons down on the display now: a key waiting for a button that is up went on without
    // its press coming to the program.
    void ButtonsDownNow(unsigned state, Clock::time_point now) { Release(false, ~state & kButtonMasks, now); }

    // How long until the next look, a moment past it; nullopt while no key waits.
    std::optional<std::chrono::milliseconds> UntilLook(Clock::time_point now) const
    {
        if (m_held.empty())
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_looked + kLook - now);
        return std::max(left + std::chrono::milliseconds(1), std::chrono::milliseconds(0));
    }

    bool Empty() const { return m_held.empty(); }
    void Clear()
    {
        m_held.clear();
        m_holding = nullptr;
        m_seen = 0;
    }

private:
    struct Held {
        unsigned buttons = 0;  // down as the key was made
        Clock::time_point since;
        std::vector<Input> input;
    };

    static unsigned MaskOfButton(int button) { return button >= 1 && button <= 5 ? 0x100u << (button - 1) : 0u; }

    // Passes on the held keys whose buttons have been seen, and those that waited too long (their
    // buttons taken as down from then on, pressed in another program); all of them when `all`.
    // Also those whose buttons not seen pressed are among `up`.
    void Release(bool all, unsigned up, Clock::time_point now)
    {
        while (!m_held.empty()) {
            Held& front = m_held.front();
            const unsigned awaited = front.buttons & ~m_seen;
            const bool late = now - front.since >= kClickAwaited;
            if (!all && !late && (awaited & ~up) != 0)
                return;
            if (late)
                m_seen |= front.buttons;
            for (const Input& e : front.input)
                m_pass(e);
            m_held.pop_front();
        }
    }

    Pass m_pass;
    unsigned m_seen = 0;  // buttons down as of the last pointer event read
    std::deque<Held> m_held;
    std::vector<Input>* m_holding = nullptr;  // where the key being read goes, when held
    Clock::time_point m_looked;  // when the buttons were last looked at for them
};

}  // namespace win::x11
