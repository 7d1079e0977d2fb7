// The program as a person starts it: scripts/run-orbisnap on an X server of the test's own, bare
// and under a window manager, the pointer and keys given by xdotool, screenshots by ImageMagick,
// the window's icon read by xprop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "VirtualDisplay.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"

namespace {

using x11test::Desktop;
using x11test::VirtualDisplay;

std::string Script() { return std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/scripts/run-orbisnap"; }

// On the bare server and under a window manager, one server of each kind for the program.
class RunScript : public ::testing::TestWithParam<Desktop> {
protected:
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    void SetUp() override
    {
        if (!VirtualDisplay::Installed(GetParam()))
            GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup installs them)";
        for (const char* tool : {"xdotool", "xprop", "import"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_display = &VirtualDisplay::Shared(GetParam());
        ASSERT_TRUE(m_display->Running()) << "Xvfb (" << x11test::NameOf(GetParam()) << ") did not start";
    }
    void TearDown() override
    {
        if (m_script > 0) {
            ::kill(m_script, SIGKILL);
            ::waitpid(m_script, nullptr, 0);
        }
    }

    // The script in the background, as from a person's terminal on that display.
    void Start(const std::string& output)
    {
        m_script = ::fork();
        ASSERT_GE(m_script, 0);
        if (m_script == 0) {
            ::setenv("DISPLAY", m_display->Name().c_str(), 1);
            ::setenv("ORBISNAP_PROGRAM", ORBISNAP_TEST_PROGRAM, 1);
            ::setenv("HALVO_CONFIG_DIR", m_config.PosixPath().c_str(), 1);
            ::execl("/bin/bash", "bash", Script().c_str(), output.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // What the script ended with; -1 when it is still running after the wait.
    int WaitForScript(int seconds)
    {
        for (int i = 0; i < seconds * 10; ++i) {
            int status = 0;
            if (::waitpid(m_script, &status, WNOHANG) == m_script) {
                m_script = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    test_support::CommandRun X(const std::string& command)
    {
        return test_support::RunCommand("DISPLAY=" + m_display->Name() + " " + command);
    }
    // The X window of that title once it is shown; empty after the wait.
    std::string WaitForWindow(const std::string& title, int seconds = 60)
    {
        for (int i = 0; i < seconds * 5; ++i) {
            const test_support::CommandRun run = X("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            if (run.status == 0 && !run.output.empty())
                return run.output.substr(0, run.output.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return {};
    }
    static size_t Count(const std::string& lines) { return static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')); }
    // Waits until that many visible windows carry a name matching the pattern; false after the wait.
    bool WaitForWindows(const std::string& pattern, size_t count, int seconds = 30)
    {
        for (int i = 0; i < seconds * 5; ++i) {
            const std::string found = X("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null").output;
            if (Count(found) >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    // A click at a point of the window's client area.
    void Click(const std::string& window, int x, int y)
    {
        EXPECT_EQ(X("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                    " sleep 0.3 click 1")
                      .status,
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    // The colour of a point of the window's client area, as ImageMagick prints it ("#D4D0C8").
    std::string PixelAt(const std::string& window, int x, int y)
    {
        const test_support::CommandRun run = X("import -window " + window + " -crop 1x1+" + std::to_string(x) + "+" +
                                               std::to_string(y) + " -depth 8 txt:- 2>/dev/null");
        // "# ImageMagick pixel enumeration: ...", then "0,0: (212,208,200)  #D4D0C8  srgb(...)".
        const size_t hash = run.output.find(" #");
        return hash == std::string::npos ? run.output : run.output.substr(hash + 1, 7);
    }
    void Screenshot(const std::string& name)
    {
        const std::string png =
            test_support::OutputPath("run-orbisnap-" + name + "-" + x11test::NameOf(GetParam()) + ".png");
        // ImageMagick reads the pixels as the server holds them; xwd leaves windows of one visual
        // black when it reads several.
        EXPECT_EQ(X("import -window root '" + png + "'").status, 0) << name;
    }

    const VirtualDisplay* m_display = nullptr;
    win::TemporaryFolder m_config;
    win::TemporaryFolder m_work;
    pid_t m_script = -1;
};

TEST_P(RunScript, TheWizardShowsItsPagesAndMenuAndEndsOnQuit)
{
    Start(m_work.Posix("out.bmp"));
    const std::string wizard = WaitForWindow("Orbisnap");
    ASSERT_FALSE(wizard.empty()) << "the wizard's window did not appear";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Screenshot("welcome");

    // The window carries the program's icon for the desktop.
    const test_support::CommandRun icon = X("xprop -id " + wizard + " _NET_WM_ICON");
    EXPECT_EQ(icon.status, 0);
    EXPECT_NE(icon.output.find("Icon (32 x 32)"), std::string::npos) << icon.output;

    // Help (the second button of the bottom row), then About... in its menu (a window without a
    // name of its own).
    Click(wizard, 113, 464);
    EXPECT_TRUE(WaitForWindows("^$", 1)) << "no menu opened";
    Screenshot("help-menu");
    const std::string menu = X("xdotool search --onlyvisible --class Suite 2>/dev/null").output;
    EXPECT_EQ(X("xdotool key Down Return").status, 0);
    const std::string about = WaitForWindow("About Orbisnap", 20);
    EXPECT_FALSE(about.empty()) << "Help > About... showed no about box; windows: " << menu;
    Screenshot("about");
    if (!about.empty()) {
        EXPECT_EQ(X("xdotool key Escape").status, 0);
        for (int i = 0; i < 150 && !X("xdotool search --onlyvisible --name '^About Orbisnap$'").output.empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Quit, then No: the wizard stays, and its Next > takes the click at once: the load page with
    // its grey list replaces the welcome text.
    const int inListX = 300, inListY = 250;
    const std::string welcome = PixelAt(wizard, inListX, inListY);
    Click(wizard, 39, 464);
    EXPECT_TRUE(WaitForWindows("^Orbisnap$", 2)) << "no question about quitting";
    EXPECT_EQ(X("xdotool key n").status, 0);
    for (int i = 0; i < 300 && Count(X("xdotool search --onlyvisible --name '^Orbisnap$'").output) > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Click(wizard, 561, 464);
    // A loaded machine may take a while to show the page; one click, never a second.
    bool turned = false;
    for (int i = 0; i < 100 && !turned; ++i) {
        turned = PixelAt(wizard, inListX, inListY) != welcome;
        if (!turned)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    Screenshot("load-page");
    EXPECT_TRUE(turned) << "Next > did not react after the question closed";

    // Quit, then Yes in the question: the script ends well.
    Click(wizard, 39, 464);
    EXPECT_TRUE(WaitForWindows("^Orbisnap$", 2)) << "no question about quitting";
    EXPECT_EQ(X("xdotool key Return").status, 0);
    EXPECT_EQ(WaitForScript(30), 0);
}

INSTANTIATE_TEST_SUITE_P(On, RunScript, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return std::string(x11test::NameOf(info.param)); });

TEST(RunScriptWithoutADisplay, ItSaysSo)
{
    const test_support::CommandRun run =
        test_support::RunCommand("env -u DISPLAY bash '" + Script() + "' /tmp/never.bmp 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("needs a display"), std::string::npos) << run.output;
}

TEST(Install, TheProgramItsEntryAndItsIcons)
{
    win::TemporaryFolder prefix;
    const test_support::CommandRun install =
        test_support::RunCommand("cmake --install '" + std::string(ORBISNAP_TEST_BUILD) + "' --component orbisnap --prefix '" +
                                 prefix.PosixPath() + "' 2>&1");
    ASSERT_EQ(install.status, 0) << install.output;
    const std::string entry = prefix.Posix("share/applications/orbisnap.desktop");
    const test_support::CommandRun valid = test_support::RunCommand("desktop-file-validate '" + entry + "' 2>&1");
    EXPECT_EQ(valid.status, 0) << valid.output;
    EXPECT_NE(test_support::RunTool("cat '" + entry + "'").find("Exec=" + prefix.Posix("bin/run-orbisnap")),
              std::string::npos);
    for (const char* size : {"48x48", "256x256"})
        EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h' '" +
                                        prefix.Posix(std::string("share/icons/hicolor/") + size + "/apps/orbisnap.png") +
                                        "'"),
                  std::string("PNG ") + size);
    const test_support::CommandRun run = test_support::RunCommand(
        "env -u DISPLAY '" + prefix.Posix("bin/orbisnap") + "' -hwnd 0 '" + prefix.Posix("out.bmp") + "' 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("DISPLAY"), std::string::npos) << run.output;
}

}  // namespace
