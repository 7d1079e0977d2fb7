// The runner on an X server of the test's own: a person types into the probe's dialog and ends it
// with Return or Escape, as xdotool does here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "testsupport/RunTool.h"

namespace {

using x11test::VirtualDisplay;

using test_support::CommandRun;
using test_support::RunCommand;

class RunnerOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::Installed())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the runner's display test needs an X server";
        for (const char* tool : {"xdotool", "xwd", "convert"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        ASSERT_TRUE(display.Running()) << "Xvfb did not start";
    }

    // Runs the runner on the display while a person waits for the dialog and presses `keys`.
    CommandRun Show(const std::vector<std::string>& actions, const std::string& screenshot)
    {
        const std::string on = "DISPLAY=" + display.Name() + " ";
        std::thread person([&] {
            // The dialog shows once the library is loaded; then the person types and ends it.
            [[maybe_unused]] int ignored =
                std::system((on + "timeout 60 xdotool search --sync --name 'param' >/dev/null").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!screenshot.empty())
                ignored = std::system((on + "xwd -root -silent | convert xwd:- png:" + screenshot).c_str());
            for (const std::string& action : actions) {
                ignored = std::system((on + "xdotool " + action).c_str());
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        });
        // A dialog that no key reaches would wait for good: the runner gets a minute and a half.
        // The runner keeps its registry in its output folder, apart from the tests that run beside.
        char folder[] = "/tmp/hvdlg-host-show-XXXXXX";
        const std::string out = mkdtemp(folder) ? folder : testing::TempDir();
        const CommandRun ran = RunCommand("env -u HALVO_CONFIG_DIR timeout 90 " + std::string(HVDLG_HOST_PROGRAM) +
                                          " --library " + PROBE_FOLDER + " --out " + out + " --show --display " +
                                          display.Name() + " --window 0 2>&1");
        RunCommand("rm -rf " + out);
        person.join();
        return ran;
    }

    VirtualDisplay display;
};

TEST_F(RunnerOnADisplay, ReturnConfirmsTheTypedValueAndEscapeCancels)
{
    // Kept beside the headless pictures of the host's tests for a person to compare.
    const std::string shot = std::string(CAPTURE_FOLDER) + "/hvdlg-host-show-137.png";
    const CommandRun typed = Show({"type --delay 40 75", "key Return"}, shot);
    EXPECT_EQ(typed.status, 0) << typed.output;
    EXPECT_NE(typed.output.find("--window 0: result 1\n"), std::string::npos) << typed.output;
    EXPECT_NE(typed.output.find("--window 0: record window sill: height 75 cm,"), std::string::npos) << typed.output;
    EXPECT_EQ(RunCommand("identify " + shot).status, 0) << "no screenshot at " << shot;

    const CommandRun escaped = Show({"key Escape"}, "");
    EXPECT_EQ(escaped.status, 0) << escaped.output;
    EXPECT_NE(escaped.output.find("--window 0: result 0\n"), std::string::npos) << escaped.output;
}

// The lines "<element>: result <n>" of a run, in order.
std::vector<std::string> ResultLines(const std::string& output)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.rfind("--", 0) == 0 && line.find(": result ") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines of a run that name a picture, by the picture's file name, in order.
std::vector<std::string> PictureNames(const std::string& output)
{
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(": picture ") != std::string::npos)
            names.push_back(line.substr(line.find_last_of('/') + 1));
    return names;
}

// Every element of the library on the display: the runner plays each element's script there (the
// roof editors open their companions) and hands the dialogs left over to a person, who confirms
// each with Return. The results and the dialogs shown are those of the headless run that ends each
// dialog with OK.
TEST_F(RunnerOnADisplay, EveryElementOfTheLibraryEndsWithReturn)
{
    // The limits only end a runner that hangs; with some seventy dialogs a loaded machine takes minutes.
    char folder[] = "/tmp/hvdlg-host-all-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string out = folder;
    const CommandRun headless =
        RunCommand("timeout 400 " + std::string(HVDLG_HOST_PROGRAM) + " --ok --out " + out + "/headless --all 2>&1");
    const std::vector<std::string> expected = ResultLines(headless.output);
    ASSERT_FALSE(expected.empty()) << headless.output;

    // The person presses Return in the newest window of the runner while the runner says the
    // dialogs are theirs: from its "over to you" to the element's result.
    const std::string on = "DISPLAY=" + display.Name() + " ";
    std::atomic<bool> done{false}, turn{false};
    std::thread person([&] {
        while (!done) {
            if (turn && RunCommand(on + "xdotool search --onlyvisible --name '.' >/dev/null 2>&1").status == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // Without a window manager nothing gives the next dialog the keyboard: the person
                // clicks into the newest window first, as one would.
                if (turn) {
                    [[maybe_unused]] int ignored = std::system(
                        (on + "sh -c 'w=$(xdotool search --onlyvisible --name . | tail -n 1) && " + on +
                         "xdotool windowfocus \"$w\" key Return' >/dev/null 2>&1")
                            .c_str());
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    std::string shown;
    int status = -1;
    if (FILE* runner = popen(("env -u HALVO_CONFIG_DIR timeout 600 " + std::string(HVDLG_HOST_PROGRAM) + " --out " +
                              out + "/shown --show --display " + display.Name() + " --play --all 2>&1")
                                 .c_str(),
                             "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, runner)) {
            const std::string text = line;
            shown += text;
            if (text.find(": played, over to you") != std::string::npos)
                turn = true;
            else if (text.find(": result ") != std::string::npos)
                turn = false;
        }
        const int waited = pclose(runner);
        status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    }
    done = true;
    person.join();
    RunCommand("rm -rf " + out);
    EXPECT_EQ(status, headless.status) << shown;
    EXPECT_EQ(ResultLines(shown), expected) << "on the display:\n" << shown << "\nheadless:\n" << headless.output;
    // The companions the roof editors open from their buttons showed there as they do headless.
    const std::vector<std::string> pictures = PictureNames(shown);
    for (const char* companion : {"roof-8-184.png", "roof-8-218.png", "roof-8-280-tab2.png", "roof-classic-198.png",
                                  "roof-classic-200.png"})
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), companion), pictures.end()) << companion << "\n" << shown;
    EXPECT_EQ(pictures, PictureNames(headless.output));
}

TEST(RunnerWithoutADisplay, ShowExitsWithThePresentersError)
{
    const CommandRun ran = RunCommand(std::string(HVDLG_HOST_PROGRAM) + " --library " + PROBE_FOLDER +
                                      " --show --display :4093 --window 0 2>&1");
    EXPECT_EQ(ran.status, 69) << ran.output;
    EXPECT_NE(ran.output.find("hvdlg-host: "), std::string::npos) << ran.output;
}

}  // namespace
