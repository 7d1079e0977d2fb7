// The wizard on an X server of the test's own: the shared display of a desktop with the wizard's
// presenter open on it, the real clock (a person's clicks and the wizard's answers), and xdotool
// to act as the person.
#pragma once

#include <string>

#include "WizardFixture.h"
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
    // Waits (a few seconds at most) until the wizard has read input of the display into its queue,
    // a message between `first` and `last` (the pointer's moves and the keys' releases before it
    // are taken on the way): a step that ends then leaves it to the wizard's loop, which takes it
    // before the script goes on.
    static void WaitForInput(UINT first, UINT last);

    static inline const x11test::VirtualDisplay* s_display = nullptr;
    win::X11Presenter m_presenter;
};

}  // namespace wizard_test
