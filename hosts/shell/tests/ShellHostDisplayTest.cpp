// `shell-host pages FILE` on an X server of the test's own under a window manager, as a person
// runs it: the sheet comes up titled in the person's language and shows what the headless
// picture of it shows; Escape ("Annuler") ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "VirtualDisplay.h"
#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"

namespace {

using test_support::CommandRun;
using test_support::RunCommand;
using test_support::ShellQuoted;
using x11test::Desktop;
using x11test::VirtualDisplay;

class PagesOnADisplay : public ::testing::Test {
protected:
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    void SetUp() override
    {
        if (!VirtualDisplay::Installed(Desktop::Openbox))
            GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup installs them)";
        for (const char* tool : {"xdotool", "xwd", "import", "convert", "compare"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_display = &VirtualDisplay::Shared(Desktop::Openbox);
        ASSERT_TRUE(m_display->Running()) << "Xvfb with openbox did not start";
    }

    // The id of the first window whose name matches, waiting at most `seconds`; empty if none.
    std::string WaitForWindow(const std::string& name, int seconds) const
    {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            const CommandRun found = RunCommand(On() + "xdotool search --name " + ShellQuoted(name) + " 2>/dev/null");
            const std::string id = found.output.substr(0, found.output.find('\n'));
            if (!id.empty())
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    std::string On() const { return "DISPLAY=" + m_display->Name() + " "; }
    // Until the window's pixels (xwd's picture of it) are the same twice in a row, a tenth of a
    // second apart: the program has drawn it and the display shows it. At most 10 s.
    void WaitUntilDrawn(const std::string& window) const
    {
        std::string before;
        for (int tenth = 0; tenth < 100; ++tenth) {
            const CommandRun now = RunCommand(On() + "xwd -id " + window + " -silent | md5sum");
            if (now.status == 0 && now.output == before)
                return;
            before = now.output;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Until no window whose name matches is on the display, at most `seconds`.
    bool WaitUntilGone(const std::string& name, int seconds) const
    {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            if (RunCommand(On() + "xdotool search --onlyvisible --name " + ShellQuoted(name) + " 2>/dev/null").output.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Takes a picture of the screen into `picture` and answers the mean brightness of the window's
    // part of it, 0 (black) to 1.
    double Brightness(const std::string& picture, const std::string& window) const
    {
        // import reads each window in its own depth, as the screen shows it; xwd -root shows a
        // window of another depth than the root's as black.
        RunCommand(On() + "import -window root " + ShellQuoted(picture));
        int x = 0, y = 0, width = 0, height = 0;
        const std::string shape = RunCommand(On() + "xdotool getwindowgeometry " + window).output;
        const size_t at = shape.find("Position: "), size = shape.find("Geometry: ");
        if (at == std::string::npos || size == std::string::npos ||
            std::sscanf(shape.c_str() + at, "Position: %d,%d", &x, &y) != 2 ||
            std::sscanf(shape.c_str() + size, "Geometry: %dx%d", &width, &height) != 2)
            return 0;
        const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
                                 std::to_string(y);
        return std::atof(
            RunCommand("convert " + ShellQuoted(picture) + " -crop " + crop + " -format '%[fx:mean]' info: 2>/dev/null")
                .output.c_str());
    }

    const VirtualDisplay* m_display = nullptr;
};

// Width and height of a picture.
std::pair<int, int> SizeOf(const std::string& picture)
{
    int width = 0, height = 0;
    std::sscanf(RunCommand("identify -format '%w %h' " + ShellQuoted(picture)).output.c_str(), "%d %d", &width, &height);
    return {width, height};
}

TEST_F(PagesOnADisplay, TheSheetComesUpInThePersonsLanguageAndEndsWithEscape)
{
    win::TemporaryFolder folder;
    const std::string object = folder.Posix("chaise.hvo");
    // The tool in French, with a registry of its own.
    const std::string tool = "env HALVO_CONFIG_DIR=" + ShellQuoted(folder.Posix("config")) + " LC_ALL=fr_FR.UTF-8 " +
                             ShellQuoted(SHELL_HOST_PROGRAM) + " ";
    ASSERT_EQ(RunCommand(ShellQuoted(SUITE_MKHVO) + " box " + ShellQuoted(object) +
                         " --size 0.5 0.5 0.9 --thumbnail --name 'Chaise \u00E9t\u00E9' 2>&1")
                  .status,
              0);
    ASSERT_EQ(RunCommand(tool + "register").status, 0);
    const std::string headless = std::string(CAPTURE_FOLDER) + "/shell-host-pages-headless.png";
    const std::string shot = std::string(CAPTURE_FOLDER) + "/shell-host-pages-on-display.png";
    std::filesystem::remove(shot);
    const CommandRun pictured = RunCommand(tool + "pages " + ShellQuoted(object) + " " + ShellQuoted(headless) + " 2>&1");
    ASSERT_EQ(pictured.status, 0) << pictured.output;
    EXPECT_NE(pictured.output.find("sheet \"Propri\u00E9t\u00E9s de chaise.hvo\": [OK] [Annuler] [Appliquer]\n"),
              std::string::npos)
        << pictured.output;

    CommandRun shown;
    std::thread run([&] { shown = RunCommand(On() + "timeout 60 " + tool + "pages " + ShellQuoted(object) + " 2>&1"); });
    const std::string window = WaitForWindow("^Propri.*s de chaise\\.hvo$", 30);
    if (!window.empty()) {
        WaitUntilDrawn(window);
        RunCommand(On() + "xwd -id " + window + " -silent | convert xwd:- png:" + ShellQuoted(shot));
        RunCommand(On() + "xdotool windowactivate --sync " + window + " key Escape");
    }
    run.join();
    ASSERT_FALSE(window.empty()) << "no sheet on the display:\n" << shown.output;
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("PropertySheet 0\n"), std::string::npos) << "Escape cancels:\n" << shown.output;

    // The X window shows the sheet's client area; the headless picture holds the frame around it,
    // as wide on the left, the right and the bottom, the caption above.
    const auto [clientWidth, clientHeight] = SizeOf(shot);
    const auto [width, height] = SizeOf(headless);
    ASSERT_GT(clientWidth, 200) << shot;
    const int border = (width - clientWidth) / 2;
    const std::string client = folder.Posix("client.png");
    RunCommand("convert " + ShellQuoted(headless) + " -crop " + std::to_string(clientWidth) + "x" +
               std::to_string(clientHeight) + "+" + std::to_string(border) + "+" +
               std::to_string(height - clientHeight - border) + " +repage " + ShellQuoted(client));
    const CommandRun differing = RunCommand("compare -metric AE -fuzz 10% " + ShellQuoted(shot) + " " +
                                            ShellQuoted(client) + " null: 2>&1");
    EXPECT_LT(std::atof(differing.output.c_str()), 100.0)
        << "pixels that differ from the headless picture: " << differing.output << " (" << shot << ")";
}

// "Ouvrir" on a desktop that has no program for object files: the desktop's opener looks and gives
// up, and a message box titled with the file's name comes up over the sheet, where a person sees
// it (its screenshot stays in the build folder); Return closes it, and the sheet is still there.
TEST_F(PagesOnADisplay, OpenWithoutAProgramForTheFileSaysSo)
{
    win::TemporaryFolder folder;
    const std::string object = folder.Posix("chaise.hvo");
    const std::string empty = ShellQuoted(folder.Posix("desktop"));
    std::filesystem::create_directories(folder.Posix("desktop"));
    // A desktop without any application: no MIME associations, no browser to fall back on.
    const std::string tool = "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION "
                             "-u GNOME_DESKTOP_SESSION_ID XDG_DATA_HOME=" + empty + " XDG_DATA_DIRS=" + empty +
                             " XDG_CONFIG_HOME=" + empty + " XDG_CONFIG_DIRS=" + empty +
                             " BROWSER=no-browser-here HALVO_CONFIG_DIR=" + ShellQuoted(folder.Posix("config")) +
                             " LC_ALL=fr_FR.UTF-8 " + ShellQuoted(SHELL_HOST_PROGRAM) + " ";
    ASSERT_EQ(RunCommand(ShellQuoted(SUITE_MKHVO) + " box " + ShellQuoted(object) + " --thumbnail 2>&1").status, 0);
    ASSERT_EQ(RunCommand(tool + "register").status, 0);
    const std::string shot = std::string(CAPTURE_FOLDER) + "/shell-host-open-without-program.png";
    std::filesystem::remove(shot);

    CommandRun shown;
    std::thread run([&] { shown = RunCommand(On() + "timeout 120 " + tool + "pages " + ShellQuoted(object) + " 2>&1"); });
    const std::string sheet = WaitForWindow("^Propri.*s de chaise\\.hvo$", 30);
    std::string box;
    double painted = 0;
    if (!sheet.empty()) {
        // The previews box has the focus; the next stop is "Ouvrir".
        RunCommand(On() + "xdotool windowactivate --sync " + sheet + " key Tab key space");
        box = WaitForWindow("^chaise\\.hvo$", 60);
        if (!box.empty()) {
            // Once the box shows its text on the button face in the picture (black until it has
            // painted).
            for (int tenth = 0; tenth < 100 && (painted = Brightness(shot, box)) < 0.5; ++tenth)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            RunCommand(On() + "xdotool windowactivate --sync " + box + " key Return");
            EXPECT_TRUE(WaitUntilGone("^chaise\\.hvo$", 10)) << "the box stayed";
        }
        RunCommand(On() + "xdotool windowactivate --sync " + sheet + " key Escape");
    }
    run.join();
    ASSERT_FALSE(sheet.empty()) << "no sheet on the display:\n" << shown.output;
    ASSERT_FALSE(box.empty()) << "no message after the opener gave up:\n" << shown.output;
    EXPECT_GE(painted, 0.5) << "the box stayed black (" << shot << ")";
    EXPECT_NE(shown.output.find("no method available"), std::string::npos) << "the opener did run:\n" << shown.output;
    EXPECT_NE(shown.output.find("PropertySheet 0\n"), std::string::npos) << "the sheet outlived the box:\n"
                                                                         << shown.output;
}

}  // namespace
