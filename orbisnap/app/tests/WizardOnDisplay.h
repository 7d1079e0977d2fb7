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

    // xdotool's exit status, run on the display.
    static int Xdotool(const std::string& arguments);
    // The pointer to the middle of a window, and a click there.
    static void MoveTo(HWND window);
    static void ClickOnDisplay(HWND window);

    static inline const x11test::VirtualDisplay* s_display = nullptr;
    win::X11Presenter m_presenter;
};

}  // namespace wizard_test
