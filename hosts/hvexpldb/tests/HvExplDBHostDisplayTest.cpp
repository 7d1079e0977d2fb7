// The host tool on an X server of the test's own, bare and under a window manager: the explorer
// shown on the display looks as its headless picture does, and a click on a category button by
// xdotool switches the category. Then, as a person would: the host's menu shows "Utiliser filtre"
// checked (the sample's last step switched the filter on), the database dialog's list keeps
// its column titles after the open dialog closed over it, and F1 in that dialog, which has help
// of its own, and in the object selection dialog, which leaves F1 to the explorer, brings up the
// box that names the help file the host did not install.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "VirtualDisplay.h"
#include "testsupport/RunTool.h"

namespace {

using test_support::CommandRun;
using test_support::RunCommand;
using x11test::Desktop;
using x11test::VirtualDisplay;

constexpr int kTexturesCommand = 40020;
// The picture of the sample's last step: the window stays as it shows until the person ends it.
constexpr const char* kLastStep = "21-filtered-textures.png";

// On the bare server and under a window manager, one server of each kind for the program.
class HostOnADisplay : public ::testing::TestWithParam<Desktop> {
protected:
    static void TearDownTestSuite() { VirtualDisplay::StopShared(); }

    void SetUp() override
    {
        if (!VirtualDisplay::Installed(GetParam()))
            GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup installs them): the explorer's display "
                            "test needs an X server";
        for (const char* tool : {"xdotool", "xwd", "import", "convert", "compare"})
            if (!x11test::HasProgram(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_display = &VirtualDisplay::Shared(GetParam());
        ASSERT_TRUE(m_display->Running()) << "Xvfb (" << x11test::NameOf(GetParam()) << ") did not start";
    }

    const VirtualDisplay& Display() const { return *m_display; }

    // The id of the first window named `name` (a pattern), waiting at most `seconds`; empty if none.
    std::string WaitForWindow(const std::string& name, int seconds) const
    {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            const CommandRun found = RunCommand(On() + "xdotool search --name '" + name + "' 2>/dev/null");
            const std::string id = found.output.substr(0, found.output.find('\n'));
            if (!id.empty())
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    std::string On() const { return "DISPLAY=" + Display().Name() + " "; }
    // Pixels of a picture that are dark (text, a check mark) in a box of it.
    static int DarkPixels(const std::string& picture, int x, int y, int width, int height)
    {
        const CommandRun counted = RunCommand("convert " + picture + " -crop " + std::to_string(width) + "x" +
                                              std::to_string(height) + "+" + std::to_string(x) + "+" +
                                              std::to_string(y) + " +repage -colorspace gray -threshold 30% " +
                                              "-negate -format '%[fx:mean*w*h]' info:");
        return static_cast<int>(std::atof(counted.output.c_str()) + 0.5);
    }

    // Waits until `path` exists, at most `seconds`.
    static bool WaitForFile(const std::string& path, int seconds)
    {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until the file at `path` holds `text`, at most `seconds`.
    static bool WaitForSaying(const std::string& path, const std::string& text, int seconds)
    {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            std::ifstream in(path);
            const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (said.find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Until no window named `name` (a pattern) is left, at most `seconds`.
    bool WaitUntilGone(const std::string& name, int seconds) const
    {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            if (RunCommand(On() + "xdotool search --onlyvisible --name '" + name + "' 2>/dev/null").output.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Until the window's pixels (xwd's picture of it) are the same twice in a row, a tenth of a
    // second apart: the program has drawn it and the display shows it. At most `seconds`.
    bool WaitUntilDrawn(const std::string& window, int seconds) const
    {
        std::string before;
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            const CommandRun now = RunCommand(On() + "xwd -id " + window + " -silent | md5sum");
            if (now.status == 0 && now.output == before)
                return true;
            before = now.output;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    const VirtualDisplay* m_display = nullptr;

    // The host's menu, opened by a right-click where the tool says: "Utiliser filtre" carries the
    // check mark, "Définir filtre..." above it none. Then "Bases de données...": its list's column
    // titles are the same before and after the open dialog ("Ajouter...") closed over them.
    void LookAtTheMenuAndTheDatabaseDialog(const std::string& said, const std::string& output)
    {
        std::smatch at;
        ASSERT_TRUE(std::regex_search(said, at, std::regex("menu Catalogue at (-?\\d+),(-?\\d+)"))) << said;
        const int x = std::stoi(at[1].str()), y = std::stoi(at[2].str());
        RunCommand(On() + "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
        const std::string screen = output + "-menu.png";
        // Rows of 18 pixels from 3 below the click; the check mark's place is the rows' first 20 pixels.
        constexpr int kRow = 18, kFirstRow = 3, kDefineFilter = 2, kUseFilter = 3;
        int checkMark = 0, noMark = 0;
        // Screenshots until the menu shows its check mark, at most 10 s: the host opens it in its
        // own time. (xwd reads windows of one visual over each other as black: the menu's would be.)
        for (int attempt = 0; attempt < 50 && checkMark <= noMark + 10; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            RunCommand(On() + "import -window root " + screen);
            checkMark = DarkPixels(screen, x + 2, y + kFirstRow + kUseFilter * kRow, 18, kRow);
            noMark = DarkPixels(screen, x + 2, y + kFirstRow + kDefineFilter * kRow, 18, kRow);
        }
        EXPECT_GT(checkMark, noMark + 10) << "no check mark before \"Utiliser filtre\" (" << checkMark << " dark pixels, "
                                          << noMark << " before the row above): " << screen;
        // The first item opens the database dialog.
        RunCommand(On() + "xdotool mousemove " + std::to_string(x + 40) + " " + std::to_string(y + kFirstRow + kRow / 2) +
                   " click 1");
        const std::string dialog = WaitForWindow("^Ajout / suppression de bases de donn", 10);
        ASSERT_FALSE(dialog.empty()) << "the database dialog did not open";
        WaitUntilDrawn(dialog, 10);
        const std::string before = output + "-databases-before.png", after = output + "-databases-after.png";
        RunCommand(On() + "xwd -id " + dialog + " -silent | convert xwd:- png:" + before);
        // Its window holds its client area: "Ajouter..." at the lower left, the list's titles above.
        RunCommand(On() + "xdotool mousemove --window " + dialog + " 45 356 click 1");
        const std::string open = WaitForWindow("^(Ouvrir|Open)$", 10);
        EXPECT_FALSE(open.empty()) << "the open dialog did not open";
        RunCommand(On() + "xdotool key Escape");
        EXPECT_TRUE(WaitUntilGone("^(Ouvrir|Open)$", 10)) << "the open dialog stayed";
        WaitUntilDrawn(dialog, 10);
        RunCommand(On() + "xwd -id " + dialog + " -silent | convert xwd:- png:" + after);
        // The band of the column titles, inside the list.
        for (const std::string& picture : {before, after})
            RunCommand("convert " + picture + " -crop 460x18+14+43 +repage " + picture + "-titles.png");
        const CommandRun differing =
            RunCommand("compare -metric AE -fuzz 10% " + before + "-titles.png " + after + "-titles.png null: 2>&1");
        EXPECT_LT(std::atof(differing.output.c_str()), 20.0)
            << "the column titles changed when the open dialog closed: " << differing.output << " (" << before
            << ", " << after << ")";
        EXPECT_GT(DarkPixels(after, 14, 43, 460, 18), 40) << "no titles in the band: " << after;
        PressF1(output + "-databases-help.png");
        RunCommand(On() + "xdotool key Escape");  // "Annuler"
        EXPECT_TRUE(WaitUntilGone("^Ajout / suppression de bases de donn", 10)) << "the database dialog stayed";
        // "Choisir un objet..." by its access key in the same menu, once it shows.
        RunCommand(On() + "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
        const std::string again = output + "-menu-again.png";
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            RunCommand(On() + "import -window root " + again);
            if (DarkPixels(again, x + 2, y + kFirstRow + kUseFilter * kRow, 18, kRow) >
                DarkPixels(again, x + 2, y + kFirstRow + kDefineFilter * kRow, 18, kRow) + 10)
                break;
        }
        RunCommand(On() + "xdotool key c");
        const std::string selection = WaitForWindow("lection d.objet$", 10);  // (one pattern character per byte)
        ASSERT_FALSE(selection.empty()) << "the object selection dialog did not open";
        WaitUntilDrawn(selection, 10);
        PressF1(output + "-selection-help.png");
        RunCommand(On() + "xdotool key Escape");
        EXPECT_TRUE(WaitUntilGone("lection d.objet$", 10)) << "the object selection dialog stayed";
    }

    // F1 where the keyboard is: the help box comes up, painted (a light face with dark text on it),
    // and Return closes it. The screen is read with import: xwd leaves message boxes black.
    void PressF1(const std::string& picture)
    {
        RunCommand(On() + "xdotool key F1");
        const std::string box = WaitForWindow("^(Aide|Help)$", 10);
        ASSERT_FALSE(box.empty()) << "F1 brought up no help box";
        WaitUntilDrawn(box, 10);
        RunCommand(On() + "import -window " + box + " " + picture);
        std::istringstream tones(
            RunCommand("convert " + picture + " -colorspace Gray -format '%[fx:mean] %[fx:minima]' info:").output);
        double mean = 0, darkest = 1;
        EXPECT_TRUE(tones >> mean >> darkest) << "no picture of the box at " << picture;
        EXPECT_GT(mean, 0.5) << picture;
        EXPECT_LT(darkest, 0.3) << picture;
        RunCommand(On() + "xdotool key Return");
        EXPECT_TRUE(WaitUntilGone("^(Aide|Help)$", 10)) << "the help box stayed";
    }
};

TEST_P(HostOnADisplay, ExplorerLooksAsHeadlessAndAClickSwitchesTheCategory)
{
    const std::string desktop = x11test::NameOf(GetParam());
    const std::string output = std::string(CAPTURE_FOLDER) + "/display-sample-" + desktop;
    const std::string shot = std::string(CAPTURE_FOLDER) + "/hvexpldb-host-on-display-" + desktop + ".png";
    std::filesystem::remove_all(output);
    std::filesystem::remove(shot);
    const std::string on = "DISPLAY=" + Display().Name() + " ";
    const std::string buttons = output + "-said.txt";  // what the tool writes

    CommandRun ran;
    std::thread tool([&] {
        // The tool keeps its registry in its output folder; a person's click ends what a minute
        // and a half would end otherwise.
        ran = RunCommand(on + "env -u HALVO_CONFIG_DIR LC_ALL=fr_FR.UTF-8 timeout 120 " + HVEXPLDB_HOST_PROGRAM + " --sample " + output +
                         " --stay >" + buttons + " 2>&1");
    });
    // The steps done, the tool names its buttons and waits for the person.
    const bool staying =
        WaitForFile(output + "/" + kLastStep, 110) && WaitForSaying(buttons, "the explorer stays open", 20);
    const CommandRun window = RunCommand(on + "xdotool search --name '^Halvo$' 2>&1");
    std::string id = window.output.substr(0, window.output.find('\n'));
    if (staying && !id.empty()) {
        WaitUntilDrawn(id, 10);
        RunCommand(on + "xwd -id " + id + " -silent | convert xwd:- png:" + shot);
        // The textures' button, where the tool says it is.
        const CommandRun said = RunCommand("cat " + buttons);
        std::smatch at;
        const std::string text = said.output;
        if (std::regex_search(text, at, std::regex("button " + std::to_string(kTexturesCommand) + " at (-?\\d+),(-?\\d+)")))
            RunCommand(on + "xdotool mousemove " + at[1].str() + " " + at[2].str() + " click 1");
        LookAtTheMenuAndTheDatabaseDialog(text, output);
        // A click in the host's own area gives it the keyboard; Alt+F4 closes it.
        RunCommand(on + "xdotool mousemove 100 300 click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RunCommand(on + "xdotool key alt+F4");
    }
    tool.join();
    ran.output = RunCommand("cat " + buttons).output;
    ASSERT_TRUE(staying) << "the sample's steps did not finish:\n" << ran.output;
    ASSERT_FALSE(id.empty()) << "no window named Halvo on the display";
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ran.output.find("button 40020 at "), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find("host: categoryShown category=1"), std::string::npos) << "the click reached no category button:\n"
                                                                           << ran.output;
    // F1 in both dialogs: the host installed no help file beside its program.
    const std::regex missingHelp("message box: Impossible de trouver le fichier [^\n]*\\\\Halvo\\.hlp\\.\n");
    const auto told = std::distance(std::sregex_iterator(ran.output.begin(), ran.output.end(), missingHelp),
                                    std::sregex_iterator());
    EXPECT_EQ(told, 2) << ran.output;

    // The display shows what the headless run drew: the same raster, so at most a few pixels of
    // difference (a list of another folder differs in about a thousand).
    const std::string headless = output + "/" + kLastStep;
    // The window on the display also holds the menu bar above the client area the headless
    // picture shows: the client area is its bottom part.
    const CommandRun client = RunCommand("identify -format '%wx%h' " + headless);
    ASSERT_EQ(client.status, 0) << client.output;
    RunCommand("convert " + shot + " -gravity South -crop " + client.output + "+0+0 +repage " + shot);
    const CommandRun sizes = RunCommand("identify -format '%w %h\\n' " + shot + " " + headless);
    const size_t lineEnd = sizes.output.find('\n');
    ASSERT_EQ(sizes.status, 0) << sizes.output;
    ASSERT_EQ(sizes.output.substr(0, lineEnd), sizes.output.substr(lineEnd + 1, sizes.output.find('\n', lineEnd + 1) - lineEnd - 1))
        << sizes.output;
    const CommandRun differing = RunCommand("compare -metric AE -fuzz 10% " + shot + " " + headless + " null: 2>&1");
    const double pixels = std::atof(differing.output.c_str());
    EXPECT_LT(pixels, 100.0) << "pixels that differ: " << differing.output;
}

INSTANTIATE_TEST_SUITE_P(On, HostOnADisplay, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return std::string(x11test::NameOf(info.param)); });

}  // namespace
