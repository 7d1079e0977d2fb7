// The wizard on an X server of the test's own: the shared display of a desktop with the wizard's
// presenter open on it, the real clock (a person's clicks and the wizard's answers), and xdotool
// to act as the person.
#pragma once

#include <functional>
#include <string>

#include "WizardFixture.h"
#include "core/CtvSubscriber.h"
#include "win/X11Presenter.h"
#include "x11/tests/VirtualDisplay.h"

namespace wizard_test {

class WizardOnDisplay : public WizardFixture {
protected:
    // Opens the desktop's shared display; skips the test when Xvfb, its window manager or xdotool
    // is missing, so the caller looks at IsSkipped() afterwards.
    void OpenDisplay(x11test::Desktop desktop);
    void TearDown() override;

    // The first `count` (at most 9) photographs of the test views loaded on the panorama page,
    // which is shown and holds the keys.
    static void LoadViews(int count);
    // xdotool's exit status, run on the display.
    static int Xdotool(const std::string& arguments);
    // The pointer to the middle of a window, and a click there.
    static void MoveTo(HWND window);
    static void ClickOnDisplay(HWND window);
    // At once, through the display's test extension (a program started for it takes about as
    // long as a double click lasts): a click where the pointer rests, or a key by its name
    // ("Return") pressed and released.
    static void ClickNow();
    static void KeyNow(const char* name);
    // Waits (a few seconds at most) until the display gives the keyboard to the window that holds
    // the focus (the wizard, a message box, a file dialog), which comes a moment after the window.
    void WaitForKeyboard();
    // Waits until the wizard has read input of the display into its queue, a message between
    // `first` and `last` (the pointer's moves and the keys' releases before it are taken on the
    // way): a step that ends then leaves it to the wizard's loop, which takes it before the script
    // goes on. False when it never came (half a minute: a loaded machine is slow, not that slow).
    static bool WaitForInput(UINT first, UINT last);

    // A click on a button of the wizard while long work runs, in two halves, each read by the
    // wizard before the work goes on, however slow the display is to bring it: the press at Press,
    // from inside the work; the release the next time the work asks whether to go on (its
    // progress notifiers) once the wizard has taken the press. From then on it counts the times
    // the work asks before `asked` says the wizard asked whether to cancel: a Cancel taken is
    // asked about the next time, none passing, however slow the machine. Made once the wizard is
    // up, it hears after the wizard's pages.
    class ClickDuringWork : public CtvSubscriber {
    public:
        ClickDuringWork(std::function<HWND()> button, std::function<bool()> asked);
        void Press();
        bool Released() const { return m_state == kReleased; }
        int AsksBeforeQuestion() const { return m_asks; }
        void Notify(const CtvNotifier& notifier) override;

    private:
        enum State { kWaiting, kPressed, kReleased };
        std::function<HWND()> m_button;
        std::function<bool()> m_asked;
        State m_state = kWaiting;
        int m_asks = 0;
    };

    static inline const x11test::VirtualDisplay* s_display = nullptr;
    win::X11Presenter m_presenter;
};



}  // namespace wizard_test
