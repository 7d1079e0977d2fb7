// The runner on an X server of the test's own, bare and under a window manager: a person types into
// the dialogs and ends them with Return or Escape, as xdotool does here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "testsupport/RunTool.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using x11test::Desktop;
using x11test::VirtualDisplay;

using test_support::CommandRun;
using test_support::RunCommand;

using namespace std::chrono_literals;

// What a run on the display gave: the runner's output and status, and the exit status of each of
// the person's actions.
struct ShownRun {
    CommandRun ran;
    std::vector<int> actions;
};

// The person's eyes on the display: which window of the runner has the keyboard, asked of the
// server on a connection of the test's own. A look through xdotool started a shell and a program
// each time, some tens of milliseconds of processor; this one is a few round trips.
class Screen {
public:
    explicit Screen(const std::string& name) : m_name(name), m_display(XOpenDisplay(name.c_str()))
    {
        // A window may go between two questions about it: the error that brings is no fault.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    struct Window {
        unsigned long id;
        std::string name;
    };

    // The window of the runner (its windows are of the class "Suite") that is on the screen and has
    // the keyboard; none while the keyboard is elsewhere or nowhere.
    std::optional<Window> KeyboardOwner()
    {
        if (!m_display)
            return std::nullopt;
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        XWindowAttributes attributes{};
        if (focus == None || focus == PointerRoot || !XGetWindowAttributes(m_display, focus, &attributes) ||
            attributes.map_state != IsViewable)
            return std::nullopt;
        XClassHint kind{};
        if (!XGetClassHint(m_display, focus, &kind))
            return std::nullopt;
        const bool runners = kind.res_class && std::string(kind.res_class) == "Suite";
        XFree(kind.res_name);
        XFree(kind.res_class);
        if (!runners)
            return std::nullopt;
        return Window{focus, Name(focus)};
    }

    // Looks until a window of the runner whose name matches `name` (an extended regular expression,
    // ignoring case, as xdotool's --name) has the keyboard; false when none had within `limit`.
    bool WaitForKeyboard(const std::string& name, std::chrono::milliseconds limit)
    {
        const std::regex wanted(name, std::regex::extended | std::regex::icase);
        for (const auto end = std::chrono::steady_clock::now() + limit;;) {
            if (const std::optional<Window> owner = KeyboardOwner(); owner && std::regex_search(owner->name, wanted))
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(kLookInterval);
        }
    }

    // Runs a command on this display, as RunCommand does.
    CommandRun Run(const std::string& command) const { return RunCommand("DISPLAY=" + m_name + " " + command); }

    // Between two looks at the screen.
    static constexpr std::chrono::milliseconds kLookInterval{20};

private:
    std::string Name(::Window window)
    {
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                               &type, &format, &items, &after, &data) == Success &&
            data) {
            name.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        return name;
    }

    std::string m_name;
    ::Display* m_display;
};

// One thing the person does: an xdotool command, or a look at the screen until what it waits for
// is there (its status 0 then, 1 when it never came).
struct Step {
    Step(const char* command) : command(command) {}
    Step(std::string command) : command(std::move(command)) {}
    Step(std::function<bool(Screen&)> look) : look(std::move(look)) {}
    std::string command;
    std::function<bool(Screen&)> look;
};

// A look until the window named `name` has the keyboard, as a person looks before typing there
// (within ten seconds: a window manager on a busy machine may give it late).
Step KeyboardTo(const std::string& name)
{
    return Step(std::function<bool(Screen&)>([name](Screen& screen) { return screen.WaitForKeyboard(name, 10s); }));
}

// An action clicking the point (x, y), in dialog units, of the visible window whose name matches
// `name` and whose client area is `width` x `height` dialog units: found in the window's size as
// the dialog's font makes it.
std::string ClickInDialogUnits(const std::string& name, int width, int height, int x, int y)
{
    return "exec --sync sh -c 'eval $(xdotool search --onlyvisible --name \"" + name +
           "\" getwindowgeometry --shell); xdotool mousemove --window $WINDOW $((WIDTH * " + std::to_string(x) + " / " +
           std::to_string(width) + ")) $((HEIGHT * " + std::to_string(y) + " / " + std::to_string(height) +
           ")) click 1'";
}

// An action clicking button `index` (from the left) of the `count` buttons of the message box
// that has the keyboard, once it has (it fails when none comes within ten seconds): they stand
// centred along its bottom, 75 x 23 pixels, 6 apart and 11 above its edge.
std::string ClickBoxButton(int index, int count)
{
    const int row = count * 75 + (count - 1) * 6;
    return "exec --sync sh -c 'for i in $(seq 100); do eval $(xdotool getwindowfocus getwindowgeometry --shell); "
           "[ \"$HEIGHT\" -lt 200 ] && exec xdotool mousemove --window $WINDOW $(((WIDTH - " +
           std::to_string(row) + ") / 2 + " + std::to_string(index * 81 + 37) +
           ")) $((HEIGHT - 22)) click 1; sleep 0.1; done; exit 1'";
}

// Every test runs on the bare server and under a window manager, one server of each kind for the
// program.
class RunnerOnADisplay : public ::testing::TestWithParam<Desktop> {
protected:
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    void SetUp() override
    {
        if (!VirtualDisplay::Installed(GetParam()))
            GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup installs them): the runner's display test "
                            "needs an X server";
        for (const char* tool : {"xdotool", "xwd", "convert", "import"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_display = &VirtualDisplay::Shared(GetParam());
        ASSERT_TRUE(m_display->Running()) << "Xvfb (" << x11test::NameOf(GetParam()) << ") did not start";
    }

    const VirtualDisplay& Display() const { return *m_display; }

    // Runs the runner with `arguments` on the display while a person waits for the dialog whose
    // title matches `title` and does `steps`. `environment` ("NAME=VALUE ...") is the runner's
    // besides the test's own. Keys go to the window that has the keyboard when the display takes
    // them: a step that moves the keyboard to another window is followed by a look until it is
    // there, as a person looks before typing on.
    ShownRun Show(const std::string& arguments, const std::string& title, const std::vector<Step>& steps,
                  const std::string& screenshot, const std::string& environment = "")
    {
        ShownRun shown;
        std::thread person([&] {
            // The dialog shows once the library is loaded; then the person types and ends it.
            Screen screen(Display().Name());
            screen.WaitForKeyboard(title, 60s);
            if (!screenshot.empty())
                screen.Run("xwd -root -silent | convert xwd:- png:" + screenshot);
            for (const Step& step : steps) {
                if (step.look) {
                    shown.actions.push_back(step.look(screen) ? 0 : 1);
                    continue;
                }
                shown.actions.push_back(screen.Run("timeout 30 xdotool " + step.command + " >/dev/null").status);
            }
        });
        // A dialog that no key reaches would wait for good: the runner gets a minute and a half.
        // The runner keeps its registry in its output folder, apart from the tests that run beside.
        char folder[] = "/tmp/hvdlg-host-show-XXXXXX";
        const std::string out = mkdtemp(folder) ? folder : testing::TempDir();
        shown.ran = RunCommand("env -u HALVO_CONFIG_DIR " + environment + " timeout 90 " +
                               std::string(HVDLG_HOST_PROGRAM) + " --out " + out + " --show --display " +
                               Display().Name() + " " + arguments + " 2>&1");
        RunCommand("rm -rf " + out);
        person.join();
        return shown;
    }

    const VirtualDisplay* m_display = nullptr;
};

TEST_P(RunnerOnADisplay, ReturnConfirmsTheTypedValueAndEscapeCancels)
{
    // Kept beside the headless pictures of the host's tests for a person to compare.
    const std::string shot =
        std::string(CAPTURE_FOLDER) + "/hvdlg-host-show-137-" + x11test::NameOf(GetParam()) + ".png";
    const std::string probe = std::string("--library ") + PROBE_FOLDER + " --window 0";
    const ShownRun typed = Show(probe, "param", {"type --delay 40 75", "key Return"}, shot);
    EXPECT_EQ(typed.ran.status, 0) << typed.ran.output;
    EXPECT_NE(typed.ran.output.find("--window 0: result 1\n"), std::string::npos) << typed.ran.output;
    EXPECT_NE(typed.ran.output.find("--window 0: record window sill: height 75 cm,"), std::string::npos) << typed.ran.output;
    EXPECT_EQ(RunCommand("identify " + shot).status, 0) << "no screenshot at " << shot;

    const ShownRun escaped = Show(probe, "param", {"key Escape"}, "");
    EXPECT_EQ(escaped.ran.status, 0) << escaped.ran.output;
    EXPECT_NE(escaped.ran.output.find("--window 0: result 0\n"), std::string::npos) << escaped.ran.output;
}

TEST_P(RunnerOnADisplay, TheRoofVariantDialogWithoutCaptionTakesTheKeys)
{
    // The dialog has no caption. A slope out of range, typed after Tab, is refused with a message
    // box when Tab leaves it: Return closes the box, Escape the dialog. Then Return confirms it.
    // The person waits until the box has the keyboard, as one looks at it before pressing a key: a
    // window manager on a busy machine may give it the focus after it shows; and until the dialog
    // has it again.
    const ShownRun refused = Show("--roof 3", "Toiture",
                                  {"key Tab", "type --delay 40 95", "key Tab", KeyboardTo("HvDlg.dll"), "key Return",
                                   KeyboardTo("Toiture"), "key Escape"},
                                  "");
    EXPECT_EQ(refused.ran.status, 0) << refused.ran.output;
    ASSERT_EQ(refused.actions.size(), 7u);
    EXPECT_EQ(refused.actions[3], 0) << "no message box refused the slope";
    EXPECT_EQ(refused.actions[5], 0) << "the dialog did not get the keyboard back from the box";
    EXPECT_NE(refused.ran.output.find("--roof 3: result 0\n"), std::string::npos) << refused.ran.output;

    const ShownRun confirmed = Show("--roof 3", "Toiture", {"key Tab", "type --delay 40 40", "key Tab", "key Return"}, "");
    EXPECT_EQ(confirmed.ran.status, 0) << confirmed.ran.output;
    EXPECT_NE(confirmed.ran.output.find("--roof 3: result 1\n"), std::string::npos) << confirmed.ran.output;
}

TEST_P(RunnerOnADisplay, ARefusedHeightGivesTheKeyboardBackToItsField)
{
    // The catalogue stair after its note: Tab three times reaches the height. A garbage height is
    // refused when Tab leaves it; once the box is dismissed the keys go to the field again, and the
    // height typed there is kept when Tab leaves it and handed back on OK.
    const std::string shot =
        std::string(CAPTURE_FOLDER) + "/hvdlg-host-show-219-refused-" + x11test::NameOf(GetParam()) + ".png";
    const ShownRun run = Show("--stair 16", "Remarque",
                              {"key Return", KeyboardTo("STUFWERK"), "key Tab", "key Tab", "key Tab",
                               "type --delay 40 x95", "key Tab", KeyboardTo("HvDlg.dll"), "key Return",
                               KeyboardTo("STUFWERK"), "type --delay 40 295", "key Tab",
                               "exec --sync sh -c 'xwd -root -silent | convert xwd:- png:" + shot + "'", "key Return"},
                              "");
    EXPECT_EQ(run.ran.status, 0) << run.ran.output;
    ASSERT_EQ(run.actions.size(), 14u);
    EXPECT_EQ(run.actions[7], 0) << "no message box refused the height\n" << run.ran.output;
    EXPECT_EQ(run.actions[9], 0) << "the dialog did not get the keyboard back from the box\n" << run.ran.output;
    EXPECT_NE(run.ran.output.find("--stair 16: result 1\n"), std::string::npos) << run.ran.output;
    EXPECT_NE(run.ran.output.find("--stair 16: record stair kind 16 height 295 "), std::string::npos) << run.ran.output;
    // The refusal showed once, and the run ended without a word of the X server's.
    const std::string refused = "--stair 16: report: Saisie non autorisée.\n";
    const size_t first = run.ran.output.find(refused);
    EXPECT_NE(first, std::string::npos) << run.ran.output;
    EXPECT_EQ(run.ran.output.find(refused, first + 1), std::string::npos) << run.ran.output;
    EXPECT_EQ(run.ran.output.find("X Error"), std::string::npos) << run.ran.output;
}

TEST_P(RunnerOnADisplay, TheClickAfterARefusedHeightActsWhereItLands)
{
    // The catalogue stair (428 x 270 dialog units) after its note. A height above the maker's
    // limit is refused when a click on the start level (86, 54, 60 x 12) takes the keyboard from
    // the height (86, 70): the person answers "Abandonner" with the mouse, which puts the old
    // height back. The next click, on the height, puts the caret there: the height typed again
    // goes there (the start level keeps its 0) and is refused again as the start level is
    // clicked. Right after that box one click on OK (319, 170, 50 x 14) ends the dialog; Escape
    // would end it unconfirmed if that click were lost.
    const std::string stair = "STUFWERK";
    const std::string height = ClickInDialogUnits(stair, 428, 270, 116, 76);
    const std::string startLevel = ClickInDialogUnits(stair, 428, 270, 116, 60);
    const std::string closedWithin5s = "exec --sync sh -c 'for i in $(seq 50); do xdotool search --onlyvisible --name " +
                                       stair + " >/dev/null || exit 0; sleep 0.1; done; exit 1'";
    // The person clicks in the dialog again once it has the keyboard back: the box may stand over
    // the place clicked until it goes.
    const ShownRun run = Show("--stair 16", "Remarque",
                              {"key Return", KeyboardTo(stair), height, "key ctrl+a", "type --delay 40 999", startLevel,
                               ClickBoxButton(0, 3), KeyboardTo(stair), height, "key ctrl+a", "type --delay 40 999",
                               startLevel, ClickBoxButton(0, 3), KeyboardTo(stair),
                               ClickInDialogUnits(stair, 428, 270, 344, 177), closedWithin5s, "key Escape"},
                              "", "LC_ALL=fr_FR.UTF-8");
    EXPECT_EQ(run.ran.status, 0) << run.ran.output;
    ASSERT_EQ(run.actions.size(), 17u);
    EXPECT_EQ(run.actions[6], 0) << "no box refused the height\n" << run.ran.output;
    EXPECT_EQ(run.actions[12], 0) << "the height typed after the box was not refused\n" << run.ran.output;
    EXPECT_EQ(run.actions[15], 0) << "one click on OK did not end the dialog\n" << run.ran.output;
    EXPECT_NE(run.ran.output.find("--stair 16: result 1\n"), std::string::npos) << run.ran.output;
    EXPECT_NE(run.ran.output.find("--stair 16: record stair: width 90 cm, start level 0 cm, height 280 cm,"),
              std::string::npos)
        << run.ran.output;
}

TEST_P(RunnerOnADisplay, AideNamesTheHelpFileThatIsNotInstalled)
{
    // The host installs no help file beside its program. "Aide" (349, 62, 50 x 14 dialog units of
    // the title block's 406 x 239) is clicked at its middle, found in the client area's pixels as the
    // dialog's font makes them. The box that comes up speaks the person's language and names the
    // file; Return closes it, Escape the dialog. The screen is read with import: xwd leaves message
    // boxes black under openbox where the screen shows them.
    const std::string shot =
        std::string(CAPTURE_FOLDER) + "/hvdlg-host-show-titleblock-help-" + x11test::NameOf(GetParam()) + ".png";
    const std::string box =
        std::string(CAPTURE_FOLDER) + "/hvdlg-host-show-help-box-" + x11test::NameOf(GetParam()) + ".png";
    const std::string clickAide = ClickInDialogUnits("cartouche", 406, 239, 374, 69);
    // The box is painted when its face is light, and its text and icon dark on it.
    auto tones = [&box] {
        std::istringstream read(
            RunCommand("convert " + box + " -colorspace Gray -format '%[fx:mean] %[fx:minima]' info:").output);
        double mean = 0, darkest = 1;
        return read >> mean >> darkest ? std::optional(std::pair(mean, darkest)) : std::nullopt;
    };
    // The person looks at the box, which has the keyboard, until it is painted; then the screen.
    const Step capture(std::function<bool(Screen&)>([&](Screen& screen) {
        for (const auto end = std::chrono::steady_clock::now() + 10s;;) {
            if (const std::optional<Screen::Window> owner = screen.KeyboardOwner()) {
                screen.Run("import -window " + std::to_string(owner->id) + " " + box);
                if (const auto painted = tones(); painted && painted->first > 0.5 && painted->second < 0.3) {
                    screen.Run("import -window root " + shot);
                    return true;
                }
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(100ms);
        }
    }));
    RunCommand("rm -f " + box);
    const ShownRun run = Show("--titleblock", "cartouche",
                              {clickAide, KeyboardTo("^Aide$"), capture, "key Return", KeyboardTo("cartouche"),
                               "key Escape"},
                              "", "LC_ALL=fr_FR.UTF-8");
    EXPECT_EQ(run.ran.status, 0) << run.ran.output;
    ASSERT_EQ(run.actions.size(), 6u);
    EXPECT_EQ(run.actions[1], 0) << "no help box came up\n" << run.ran.output;
    EXPECT_EQ(run.actions[4], 0) << "the dialog did not get the keyboard back from the box\n" << run.ran.output;
    const std::regex told("--titleblock: report: Impossible de trouver le fichier Z:\\\\[^\n]*\\\\Halvo\\.hlp\\.\n");
    EXPECT_TRUE(std::regex_search(run.ran.output, told)) << run.ran.output;
    EXPECT_NE(run.ran.output.find("--titleblock: result 0\n"), std::string::npos) << run.ran.output;
    // The box was painted: its face is light, and its text and icon dark on it.
    const std::optional<std::pair<double, double>> painted = tones();
    ASSERT_TRUE(painted) << "no picture of the box at " << box;
    EXPECT_GT(painted->first, 0.5);
    EXPECT_LT(painted->second, 0.3);
}

TEST_P(RunnerOnADisplay, TheInstalledCostTablesPriceTheProjectAndRepaintTheirDescription)
{
    // The cost estimate (487 x 311 dialog units) over the tables installed beside the runner: the
    // person picks the third table of the list (314, 31, 166 x 40; entries 8 units high) and the
    // maximum prices (270, 73), then confirms with Return. The description's frame (7, 87, 473 x
    // 42) then names the shorter table: nothing black may stand in its caption's band from 49% to
    // 58% of its width, past the new caption's end, where the first table's longer caption ended.
    const std::string dialog = "Estimatif";
    const std::string shot =
        std::string(CAPTURE_FOLDER) + "/hvdlg-host-show-cost-" + x11test::NameOf(GetParam()) + ".png";
    // The share of black in the band of the picture, none when there is no picture. The picture
    // is the dialog's client area; the band is found in dialog units of its size.
    auto blackInBand = [&shot]() -> std::optional<double> {
        std::istringstream size(RunCommand("identify -format '%w %h' " + shot + " 2>/dev/null").output);
        int width = 0, height = 0;
        if (!(size >> width >> height))
            return std::nullopt;
        const int left = width * (7 + 473 * 49 / 100) / 487, right = width * (7 + 473 * 58 / 100) / 487;
        const int top = height * 87 / 311, bottom = height * 95 / 311;
        std::istringstream share(
            RunCommand("convert " + shot + " -crop " + std::to_string(right - left) + "x" +
                       std::to_string(bottom - top) + "+" + std::to_string(left) + "+" + std::to_string(top) +
                       " +repage -colorspace Gray -threshold 15% -negate -format '%[fx:mean]' info:")
                .output);
        double blackShare = 1;
        return share >> blackShare ? std::optional(blackShare) : std::nullopt;
    };
    // The person looks at the dialog, which keeps the keyboard, until the description is repainted
    // (a trace left there stays), as one waits for the screen to follow the clicks.
    const Step capture(std::function<bool(Screen&)>([&](Screen& screen) {
        for (const auto end = std::chrono::steady_clock::now() + 10s;;) {
            if (const std::optional<Screen::Window> owner = screen.KeyboardOwner();
                owner && owner->name.find(dialog) != std::string::npos) {
                screen.Run("import -window " + std::to_string(owner->id) + " " + shot);
                if (blackInBand() == 0.0)
                    return true;
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(100ms);
        }
    }));
    RunCommand("rm -f " + shot);
    const ShownRun run =
        Show("--cost", dialog,
             {ClickInDialogUnits(dialog, 487, 311, 360, 52), ClickInDialogUnits(dialog, 487, 311, 276, 78), capture,
              "key Return"},
             "", "LC_ALL=fr_FR.UTF-8");
    EXPECT_EQ(run.ran.status, 0) << run.ran.output;
    EXPECT_NE(run.ran.output.find("--cost: result 1\n"), std::string::npos) << run.ran.output;
    EXPECT_NE(run.ran.output.find("--cost: record cost estimate: table \"Petit collectif ( Immeuble"), std::string::npos)
        << run.ran.output;
    EXPECT_NE(run.ran.output.find("totals 172200 / 212100 / 266700\n"), std::string::npos) << run.ran.output;
    const std::optional<double> blackShare = blackInBand();
    ASSERT_TRUE(blackShare) << "no picture of the dialog at " << shot;
    EXPECT_EQ(*blackShare, 0) << "a trace of the longer caption in " << shot;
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
TEST_P(RunnerOnADisplay, EveryElementOfTheLibraryEndsWithReturn)
{
    // The limits only end a runner that hangs; with some seventy dialogs a loaded machine takes minutes.
    char folder[] = "/tmp/hvdlg-host-all-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string out = folder;
    // The headless run that the one on the display is held against goes on beside it: that one
    // mostly waits, for the dialogs to show and for the person.
    CommandRun headless;
    std::thread reference([&] {
        headless =
            RunCommand("timeout 400 " + std::string(HVDLG_HOST_PROGRAM) + " --ok --out " + out + "/headless --all 2>&1");
    });

    // The person presses Return while the runner says the dialogs are theirs (from its "over to
    // you" to the element's result), in each dialog of the runner that has the keyboard, with a
    // window manager or without.
    std::atomic<bool> done{false}, turn{false};
    std::thread person([&] {
        Screen screen(Display().Name());
        // The newest window the person pressed Return in, and when: a window that keeps the
        // keyboard after it (its program busy with the next one) is not answered again until a
        // while later.
        unsigned long answered = 0;
        auto answeredAt = std::chrono::steady_clock::now();
        while (!done) {
            const bool again = std::chrono::steady_clock::now() - answeredAt > 5s;
            if (turn) {
                if (const std::optional<Screen::Window> owner = screen.KeyboardOwner();
                    owner && (owner->id != answered || again)) {
                    screen.Run("xdotool key Return >/dev/null 2>&1");
                    answered = owner->id;
                    answeredAt = std::chrono::steady_clock::now();
                }
            }
            std::this_thread::sleep_for(Screen::kLookInterval);
        }
    });
    std::string shown;
    int status = -1;
    if (FILE* runner = popen(("env -u HALVO_CONFIG_DIR timeout 600 " + std::string(HVDLG_HOST_PROGRAM) + " --out " +
                              out + "/shown --show --display " + Display().Name() + " --play --all 2>&1")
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
    reference.join();
    RunCommand("rm -rf " + out);
    const std::vector<std::string> expected = ResultLines(headless.output);
    ASSERT_FALSE(expected.empty()) << headless.output;
    // Every dialog and tab of the library as it shows: no text cut or over a frame, no list
    // narrower than its entries.
    EXPECT_EQ(headless.output.find(": layout: "), std::string::npos) << headless.output;
    EXPECT_EQ(status, headless.status) << shown;
    EXPECT_EQ(ResultLines(shown), expected) << "on the display:\n" << shown << "\nheadless:\n" << headless.output;
    // The companions the roof editors open from their buttons showed there as they do headless.
    const std::vector<std::string> pictures = PictureNames(shown);
    for (const char* companion : {"roof-8-184.png", "roof-8-218.png", "roof-8-280-tab2.png", "roof-classic-198.png",
                                  "roof-classic-200.png"})
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), companion), pictures.end()) << companion << "\n" << shown;
    EXPECT_EQ(pictures, PictureNames(headless.output));
}

INSTANTIATE_TEST_SUITE_P(On, RunnerOnADisplay, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return std::string(x11test::NameOf(info.param)); });

TEST(RunnerWithoutADisplay, ShowExitsWithThePresentersError)
{
    const CommandRun ran = RunCommand(std::string(HVDLG_HOST_PROGRAM) + " --library " + PROBE_FOLDER +
                                      " --show --display :4093 --window 0 2>&1");
    EXPECT_EQ(ran.status, 69) << ran.output;
    EXPECT_NE(ran.output.find("hvdlg-host: "), std::string::npos) << ran.output;
}

}  // namespace
