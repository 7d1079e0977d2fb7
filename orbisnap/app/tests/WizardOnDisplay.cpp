#include "WizardOnDisplay.h"

#include <cstdlib>
#include <string>

#include "win/WinTime.h"
#include "win/WinWindow.h"

namespace wizard_test {

void WizardOnDisplay::OpenDisplay(x11test::Desktop desktop)
{
    if (!x11test::VirtualDisplay::Installed(desktop))
        GTEST_SKIP() << "Xvfb or the window manager is not installed (scripts/setup installs them)";
    if (!x11test::HasProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    s_display = &x11test::VirtualDisplay::Shared(desktop);
    ASSERT_TRUE(s_display->Running()) << "Xvfb did not start";
    ASSERT_TRUE(m_presenter.Open(s_display->Name().c_str())) << m_presenter.Error();
    win::SetMonotonicClock(nullptr);
}

void WizardOnDisplay::TearDown()
{
    m_presenter.Close();
    WizardFixture::TearDown();
}

int WizardOnDisplay::Xdotool(const std::string& arguments)
{
    return std::system(("DISPLAY=" + s_display->Name() + " xdotool " + arguments).c_str());
}

namespace {

// "x y" of the middle of a window, for xdotool's mousemove.
std::string MiddleOf(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

}  // namespace

void WizardOnDisplay::MoveTo(HWND window) { EXPECT_EQ(Xdotool("mousemove " + MiddleOf(window)), 0); }

void WizardOnDisplay::ClickOnDisplay(HWND window)
{
    EXPECT_EQ(Xdotool("mousemove " + MiddleOf(window) + " click 1"), 0);
}

}  // namespace wizard_test
