// The README's run on an X server of the test's own (Xvfb, under openbox when it is installed):
// the sample catalogue written by halvo-tiles, the editor under halvo-host --run on the living
// room, and a person who presses the wall button in the host's tool bar and clicks a wall with
// xdotool. The editor opens on the wall with its menu bar above the tool bar, its messages stand
// over it, the scale form of a drawing larger than the wall grows over its scale line, the pages
// of its settings show their fields; the host's end ends it. The screenshots stay in the build
// folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunCommand;

// A screenshot as ImageMagick reads it: 8-bit RGB rows.
struct Screen {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    uint32_t At(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

// A point on the screen; -1 for none.
struct Spot {
    int x = -1, y = -1;
};

pid_t Start(const std::string& command)
{
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits for a process of ours to end, at most `seconds`; false when it did not.
bool Ended(pid_t process, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(process, nullptr, WNOHANG) == process)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class EditorOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x11test::VirtualDisplay::Installed())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the editor's display test needs an X server";
        for (const char* tool : {"xdotool", "import", "xwd"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        ASSERT_TRUE(m_display.Running()) << "Xvfb did not start";
        m_on = "DISPLAY=" + m_display.Name() + " ";
        if (x11test::HasProgram("openbox"))
            m_manager = Start("exec env " + m_on + "openbox");
        for (const char* sub : {"config", "runtime", "out"})
            fs::create_directories(m_run.Posix(sub));
        for (const fs::directory_entry& entry : fs::directory_iterator(TEGULON_PROGRAM_FOLDER)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && (name == "tegulon" || entry.path().extension() == ".so"))
                fs::copy_file(entry.path(), m_run.Posix(name));
        }
        std::ofstream(m_run.Posix("fp.ini")) << "[Settings]\nTmpTexturDir=" << m_run.Windows("out") << "\\\n";
        test_support::RunTool(std::string(HALVO_TILES_PROGRAM) + " " + SOURCE_DIR + "/testdata/tegulon/carrelages.txt " +
                              m_run.PosixPath() + " > /dev/null");
    }

    void TearDown() override
    {
        if (m_host > 0)
            EndHost();
        if (m_manager > 0) {
            kill(m_manager, SIGTERM);
            waitpid(m_manager, nullptr, 0);
        }
    }

    // The window of that name on the display, waited for at most 20 s; its X id, "" for none. A
    // search that meets a window going away fails, so it is asked again rather than with --sync.
    std::string WindowNamed(const std::string& pattern)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            const test_support::CommandRun found =
                RunCommand(m_on + "xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null");
            if (const std::string first = found.output.substr(0, found.output.find('\n')); !first.empty())
                return first;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() < until);
        return "";
    }
    // Until the window's pixels (xwd's picture of it) are the same twice in a row, a tenth of a
    // second apart: the program has drawn it and the display shows it. At most 10 s.
    void WaitUntilDrawn(const std::string& window)
    {
        std::string before;
        for (int tenth = 0; tenth < 100; ++tenth) {
            const test_support::CommandRun now = RunCommand(m_on + "xwd -id " + window + " -silent | md5sum");
            if (now.status == 0 && now.output == before)
                return;
            before = now.output;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Until no window of that name is on the display, at most 10 s.
    bool WaitUntilGone(const std::string& pattern)
    {
        for (int tenth = 0; tenth < 100; ++tenth) {
            if (RunCommand(m_on + "xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null").output.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // A window's place and size on the screen: X, Y, WIDTH, HEIGHT. xwininfo's absolute corner is
    // the client area's; xdotool's geometry is off by the window manager's frame.
    std::vector<int> Geometry(const std::string& window)
    {
        std::istringstream info(RunCommand(m_on + "xwininfo -id " + window).output);
        std::map<std::string, int> values;
        for (std::string line; std::getline(info, line);)
            if (const size_t colon = line.find(':'); colon != std::string::npos)
                values[line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '))] =
                    std::atoi(line.c_str() + colon + 1);
        return {values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]};
    }
    void Click(int x, int y)
    {
        RunCommand(m_on + "xdotool mousemove " + std::to_string(x - 6) + " " + std::to_string(y) + " sleep 0.2 mousemove " +
                   std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.1 mouseup 1");
    }
    Screen Screenshot(const std::string& png)
    {
        RunCommand(m_on + "import -window root " + png);
        const std::string ppm = m_run.Posix("screen.ppm");
        RunCommand("convert " + png + " -depth 8 ppm:" + ppm);
        Screen screen;
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> screen.width >> screen.height >> maximum;
        in.get();
        screen.rgb.resize(static_cast<size_t>(std::max(screen.width, 0)) * std::max(screen.height, 0) * 3);
        in.read(reinterpret_cast<char*>(screen.rgb.data()), static_cast<std::streamsize>(screen.rgb.size()));
        return screen;
    }

    // The host with the editor on a building (a file the host reads from the run folder), and the
    // wall button of the editor's group in its tool bar pressed, as a person does: the host's
    // plan window.
    void StartHostAndPressWallButton(const std::string& building, std::string& plan)
    {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the editor comes back here when the host goes
        m_host = Start("cd " + m_run.PosixPath() + " && exec env " + m_on + "HALVO_CONFIG_DIR=" + m_run.Posix("config") +
                       " XDG_RUNTIME_DIR=" + m_run.Posix("runtime") + " HALVO_FAKEHOST_OUT=" + m_run.Posix("out") + " " +
                       HALVO_HOST_PROGRAM + " --run " + building + " ./tegulon > " + m_run.Posix("out/output.txt") +
                       " 2>&1");
        ASSERT_GT(m_host, 0);
        plan = WindowNamed("^Halvo$");
        ASSERT_FALSE(plan.empty()) << "no host window; " << RunCommand("cat " + m_run.Posix("out/output.txt")).output;
        WaitUntilDrawn(plan);
        const std::vector<int> at = Geometry(plan);
        // The third picture of the host's tool bar (24-pixel buttons, 2 apart).
        Click(at[0] + 2 + 2 * 26 + 12, at[1] + 14);
    }

    // The host on the living room, the wall button pressed and a wall clicked: the editor's window.
    void OpenEditorOnAWall(std::string& editor)
    {
        std::string plan;
        ASSERT_NO_FATAL_FAILURE(StartHostAndPressWallButton(std::string(SOURCE_DIR) + "/testdata/tegulon/salon.txt", plan));
        const std::vector<int> at = Geometry(plan);
        // The room's first wall, the lowest band of wall grey in the plan, a fifth along it (its
        // window lies in its middle).
        constexpr uint32_t kWallGrey = 0x5A5A5A;
        int wallY = -1, wallLeft = -1, wallRight = -1;
        for (int attempt = 0; attempt < 20 && wallY < 0; ++attempt) {  // the host paints its plan in its own time
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const Screen screen = Screenshot(m_run.Posix("host.png"));
            for (int y = at[1] + at[3] - 1; y > at[1] && wallY < 0; --y)
                for (int x = at[0]; x < at[0] + at[2]; ++x)
                    if (y < screen.height && x < screen.width && screen.At(x, y) == kWallGrey) {
                        if (wallY < 0)
                            wallY = y - 6;
                        if (wallLeft < 0)
                            wallLeft = x;
                        wallRight = x;
                    }
        }
        ASSERT_GE(wallY, 0) << "no wall on the screen";
        Click(wallLeft + (wallRight - wallLeft) / 5, wallY);

        editor = WindowNamed("^Miroir Dalles$");
        if (editor.empty()) {
            const std::string missed = test_support::OutputPath("tegulon-on-display-no-editor.png");
            Screenshot(missed);
            FAIL() << "the picked wall opened no editor; see " << missed << " and "
                   << RunCommand("cat " + m_run.Posix("out/output.txt")).output;
        }
    }

    // Ends the host's program; whether the editor went with it (else it is ended too).
    bool EndHost()
    {
        std::ifstream children("/proc/" + std::to_string(m_host) + "/task/" + std::to_string(m_host) + "/children");
        pid_t program = 0;
        children >> program;
        kill(m_host, SIGTERM);
        waitpid(m_host, nullptr, 0);
        m_host = -1;
        const bool gone = program > 0 && Ended(program, 2);
        if (program > 0 && !gone) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        return gone;
    }

    x11test::VirtualDisplay m_display;
    std::string m_on;
    pid_t m_manager = -1;
    pid_t m_host = -1;
    win::TemporaryFolder m_run;
};

// Maximized and restored by a double click on its title bar, the editor shows its whole tool bar
// (the manufacturer and series lists and OK on it) as when it opened, and its tile list as wide as
// its rows beside its scroll bar again.
TEST_F(EditorOnADisplay, AMaximizedAndRestoredEditorKeepsItsToolBarAndTileList)
{
    if (m_manager <= 0)
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it): nothing maximizes the editor";
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenEditorOnAWall(editor));
    RunCommand(m_on + "xdotool windowactivate --sync " + editor + " key ctrl+l");  // the tile list
    WaitUntilDrawn(editor);
    const std::vector<int> opened = Geometry(editor);
    // The menu bar and the tool bar, 48 rows at the top of the client area, as wide as the window
    // opened; the tile list, 110 columns at its right edge above the status bar.
    constexpr int kBars = 48, kList = 110, kStatus = 30;
    auto pixels = [](const Screen& screen, int left, int top, int right, int bottom) {
        std::vector<uint32_t> rows;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                rows.push_back(x < screen.width && y < screen.height ? screen.At(x, y) : 0xFFFFFFFFu);
        return rows;
    };
    auto bars = [&](const Screen& screen, const std::vector<int>& at) {
        return pixels(screen, at[0], at[1], at[0] + opened[2], at[1] + kBars);
    };
    auto list = [&](const Screen& screen, const std::vector<int>& at) {
        return pixels(screen, at[0] + at[2] - kList, at[1] + kBars + 4, at[0] + at[2], at[1] + at[3] - kStatus);
    };
    const Screen fresh = Screenshot(test_support::OutputPath("tegulon-maximize-opened.png"));
    // Double clicks on the title bar, above the client area's middle.
    auto toggle = [&](const std::vector<int>& at) {
        const int x = at[0] + at[2] / 2, y = at[1] - 10;
        RunCommand(m_on + "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                   " sleep 0.3 click --repeat 2 --delay 80 1");
    };
    // The editor's pictures until `shows` holds of one, at most about 10 s; the last one.
    auto waitFor = [&](const char* png, const std::function<bool(const Screen&, const std::vector<int>&)>& shows) {
        Screen screen;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            screen = Screenshot(test_support::OutputPath(png));
            if (shows(screen, Geometry(editor)))
                break;
        }
        return screen;
    };

    toggle(opened);
    const Screen maximized = waitFor("tegulon-maximize-maximized.png", [&](const Screen& screen, const std::vector<int>& at) {
        return at[2] > opened[2] && bars(screen, at) == bars(fresh, opened);
    });
    const std::vector<int> large = Geometry(editor);
    ASSERT_GT(large[2], opened[2]) << "the editor was not maximized";
    EXPECT_TRUE(bars(maximized, large) == bars(fresh, opened))
        << "the tool bar of the maximized editor is not drawn whole; see "
        << test_support::OutputPath("tegulon-maximize-maximized.png");

    toggle(large);
    const Screen restored = waitFor("tegulon-maximize-restored.png", [&](const Screen& screen, const std::vector<int>& at) {
        return at == opened && bars(screen, at) == bars(fresh, opened) && list(screen, at) == list(fresh, opened);
    });
    ASSERT_EQ(Geometry(editor), opened) << "the editor did not come back to its size";
    EXPECT_TRUE(bars(restored, opened) == bars(fresh, opened))
        << "the tool bar of the restored editor is not drawn whole; see "
        << test_support::OutputPath("tegulon-maximize-restored.png");
    EXPECT_TRUE(list(restored, opened) == list(fresh, opened))
        << "the restored tile list is not as it was; see " << test_support::OutputPath("tegulon-maximize-restored.png")
        << " and " << test_support::OutputPath("tegulon-maximize-opened.png");
}

TEST_F(EditorOnADisplay, AWallPickedByHandOpensTheEditorWithItsMenuBar)
{
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenEditorOnAWall(editor));
    WaitUntilDrawn(editor);
    const std::vector<int> frame = Geometry(editor);
    const std::string shot = test_support::OutputPath("tegulon-on-display.png");
    const Screen shown = Screenshot(shot);
    // The menu bar heads the window: its band of menu ground holds dark text ("Fichier"...).
    int ink = 0;
    for (int y = frame[1] + 2; y < frame[1] + 17 && y < shown.height; ++y)
        for (int x = frame[0] + 4; x < frame[0] + 60 && x < shown.width; ++x)
            ink += shown.At(x, y) == 0x000000 ? 1 : 0;
    EXPECT_GT(ink, 15) << "no menu bar at the top of the editor; see " << shot;

    // A drawing the host cannot read: the host's file dialog and then the editor's message stand
    // over the editor, each in its own process.
    std::ofstream(m_run.Posix("casse.dxf")) << "casse\n";
    auto centredOnEditor = [&](const std::string& window, const char* what) {
        ASSERT_FALSE(window.empty()) << "no " << what << "; see " << test_support::OutputPath("tegulon-on-display-import.png");
        const std::vector<int> box = Geometry(window);
        EXPECT_NEAR(box[0] + box[2] / 2, frame[0] + frame[2] / 2, 3) << what;
        EXPECT_NEAR(box[1] + box[3] / 2, frame[1] + frame[3] / 2, 3) << what;
    };
    RunCommand(m_on + "xdotool windowactivate --sync " + editor + " key ctrl+i");
    const std::string dialog = WindowNamed("^(Open|Ouvrir)$");
    Screenshot(test_support::OutputPath("tegulon-on-display-import.png"));
    centredOnEditor(dialog, "file dialog");
    RunCommand(m_on + "xdotool type --delay 20 '" + m_run.Posix("casse.dxf") + "'");
    RunCommand(m_on + "xdotool key Return");
    const std::string message = WindowNamed("^Calepinages Halvos$");
    Screenshot(test_support::OutputPath("tegulon-on-display-import.png"));
    centredOnEditor(message, "message");
    RunCommand(m_on + "xdotool key Return");

    // A drawing larger than the wall (8 x 4 m): keeping its dimensions grows the scale form down to
    // its "Echelle" line, whose field takes what is typed; the reduced sheet follows the factor.
    std::ofstream(m_run.Posix("grand.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                                               "10\n0\n20\n0\n10\n8\n20\n0\n10\n8\n20\n4\n10\n0\n20\n4\n"
                                               "0\nENDSEC\n0\nEOF\n";
    RunCommand(m_on + "xdotool windowactivate --sync " + editor + " key ctrl+i");
    ASSERT_FALSE(WindowNamed("^(Open|Ouvrir)$").empty()) << "no file dialog for the drawing";
    RunCommand(m_on + "xdotool type --delay 20 '" + m_run.Posix("grand.dxf") + "'");
    RunCommand(m_on + "xdotool key Return");
    const std::string scaleForm = WindowNamed("^Importer Feuille$");
    ASSERT_FALSE(scaleForm.empty()) << "no scale form for the drawing";
    WaitUntilDrawn(scaleForm);
    const std::vector<int> designed = Geometry(scaleForm);
    // Places in the form's dialog units (300 x 84 as designed).
    auto inForm = [&](int x, int y) { return Spot{designed[0] + designed[2] * x / 300, designed[1] + designed[3] * y / 84}; };
    const Spot keep = inForm(48, 72), scaleField = inForm(100, 186);
    Click(keep.x, keep.y);
    std::vector<int> grown = designed;
    for (int tries = 0; tries < 30 && grown[3] <= scaleField.y - designed[1] + 8; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        grown = Geometry(scaleForm);
    }
    const std::string grownShot = test_support::OutputPath("tegulon-on-display-scale.png");
    const Screen before = Screenshot(grownShot);
    ASSERT_GT(grown[3], scaleField.y - designed[1] + 8)
        << "the form stayed " << grown[2] << " x " << grown[3] << " over its scale line; see " << grownShot;
    EXPECT_EQ(before.At(scaleField.x, scaleField.y), 0xFFFFFFu) << "no scale field on the screen; see " << grownShot;
    Click(scaleField.x, scaleField.y);
    RunCommand(m_on + "xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace type 2");
    const std::string typedShot = test_support::OutputPath("tegulon-on-display-scale-typed.png");
    // The reduced sheet's frame, (202, 88) 92 x 40: screenshots until it changed, at most 10 s.
    const Spot reducedFrom = inForm(202, 88), reducedTo = inForm(294, 128);
    int changed = 0;
    for (int attempt = 0; attempt < 40 && changed <= 20; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const Screen after = Screenshot(typedShot);
        changed = 0;
        for (int y = reducedFrom.y; y < reducedTo.y; ++y)
            for (int x = reducedFrom.x; x < reducedTo.x; ++x)
                changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 20) << "the reduced sheet did not follow the typed factor; see " << grownShot << " and " << typedShot;
    RunCommand(m_on + "xdotool key Escape");  // "Interrompre": nothing is imported
    EXPECT_TRUE(WaitUntilGone("^Importer Feuille$")) << "the scale form stayed";

    // The program settings: the page of the chosen tab shows its fields when the form opens and
    // after a refusal box stood over it. The fields are the page's white boxes; `first` is a point
    // inside the topmost one. A blank page has none.
    auto whiteBoxes = [&](const std::string& window, const char* png, Spot& first) {
        const std::vector<int> box = Geometry(window);
        const Screen screen = Screenshot(test_support::OutputPath(png));
        auto white = [&](int x, int y) { return x < screen.width && y < screen.height && screen.At(x, y) == 0xFFFFFF; };
        // A box, not the white edges of frames and buttons: 40 by 8 pixels all white.
        auto whiteBlock = [&](int left, int top) {
            for (int y = top; y < top + 8; ++y)
                for (int x = left; x < left + 40; ++x)
                    if (!white(x, y))
                        return false;
            return true;
        };
        int inside = 0;
        first = Spot{};
        for (int y = box[1]; y < box[1] + box[3]; ++y)
            for (int x = box[0]; x < box[0] + box[2]; ++x)
                if (whiteBlock(x, y)) {
                    ++inside;
                    if (first.y < 0)
                        first = Spot{x + 20, y + 4};
                }
        return inside;
    };
    RunCommand(m_on + "xdotool windowactivate --sync " + editor + " key alt+o sleep 0.3 key p");
    // Matched around its accented letter, whose bytes the search may see otherwise.
    const std::string settings = WindowNamed("^R.+glages programme$");
    ASSERT_FALSE(settings.empty()) << "no settings form";
    WaitUntilDrawn(settings);
    Spot field;
    EXPECT_GT(whiteBoxes(settings, "tegulon-on-display-settings.png", field), 2000) << "the paths page is blank";
    RunCommand(m_on + "xdotool key ctrl+Tab");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_GT(whiteBoxes(settings, "tegulon-on-display-joint.png", field), 500) << "the joint page is blank";
    // The joint width field, the page's topmost white box: a width the engine would drop.
    Click(field.x, field.y);
    RunCommand(m_on + "xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    RunCommand(m_on + "xdotool type 100");
    // OK, by its place in the form's 262 x 178 dialog units: (94, 158), 50 x 14.
    const std::vector<int> form = Geometry(settings);
    Click(form[0] + form[2] * (94 + 25) / 262, form[1] + form[3] * (158 + 7) / 178);
    const std::string refusal = WindowNamed("^Calepinages Halvos$");
    ASSERT_FALSE(refusal.empty()) << "the width was not refused";
    RunCommand(m_on + "xdotool key Return");
    EXPECT_TRUE(WaitUntilGone("^Calepinages Halvos$")) << "the refusal stayed";
    WaitUntilDrawn(settings);
    // The field shows its caret again, so a little less of it is white than before.
    EXPECT_GT(whiteBoxes(settings, "tegulon-on-display-refused.png", field), 300)
        << "the joint page is blank after the refusal";
    // The focus is back on the refused width: what is typed now goes there, and OK takes it.
    RunCommand(m_on + "xdotool key BackSpace BackSpace BackSpace sleep 0.2 type 2");
    Click(form[0] + form[2] * (94 + 25) / 262, form[1] + form[3] * (158 + 7) / 178);
    bool closed = false;
    for (int i = 0; i < 25 && !closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        closed = RunCommand(m_on + "xdotool search --onlyvisible --name '^R.+glages programme$' 2>/dev/null").output.empty();
    }
    EXPECT_TRUE(closed) << "the width typed after the refusal did not reach its field";
    if (!closed)
        RunCommand(m_on + "xdotool key Return sleep 0.3 key Escape");

    // The host's program ends: the editor goes with it.
    EXPECT_TRUE(EndHost()) << "the editor outlived its host";
}

// A wall of ten thousand kilometres picked by hand: the editor's refusal stands centred over the
// host's window, whatever the point clicked, and the host waits for it.
TEST_F(EditorOnADisplay, TheRefusalOfAPickedWallStandsOverTheHost)
{
    std::ofstream(m_run.Posix("mur.txt")) << "building Maison\nstorey 1 height 2.5\nwalls\nwall 16 0 0 10000000 0\n";
    std::string plan;
    ASSERT_NO_FATAL_FAILURE(StartHostAndPressWallButton("mur.txt", plan));
    const std::vector<int> at = Geometry(plan);
    // The wall, a thin dark line across the plan below the tool bar; clicked near its left end.
    int wallX = -1, wallY = -1;
    for (int attempt = 0; attempt < 20 && wallY < 0; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const Screen screen = Screenshot(m_run.Posix("host.png"));
        for (int y = at[1] + 40; y < at[1] + at[3] - 30 && wallY < 0; ++y)
            for (int x = at[0] + 4; x < at[0] + at[2] / 2 && wallY < 0; ++x)
                if (y < screen.height && x < screen.width && (screen.At(x, y) & 0xFFFFFF) < 0x808080) {
                    wallX = x + 10;
                    wallY = y;
                }
    }
    ASSERT_GE(wallY, 0) << "no wall on the screen";
    Click(wallX, wallY);
    const std::string box = WindowNamed("^Calepinages Halvos$");
    const std::string shot = test_support::OutputPath("tegulon-on-display-refused-wall.png");
    Screenshot(shot);
    ASSERT_FALSE(box.empty()) << "the wall was not refused; see " << shot;
    const std::vector<int> over = Geometry(box), under = Geometry(plan);
    EXPECT_NEAR(over[0] + over[2] / 2, under[0] + under[2] / 2, 3) << "see " << shot;
    EXPECT_NEAR(over[1] + over[3] / 2, under[1] + under[3] / 2, 3) << "see " << shot;
    RunCommand(m_on + "xdotool key Return");
    EndHost();
}

}  // namespace
