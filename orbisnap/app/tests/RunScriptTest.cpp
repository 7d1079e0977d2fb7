// The program as a person starts it: scripts/run-orbisnap on an X server of the test's own, bare
// and under a window manager, the pointer and keys given by xdotool, screenshots by ImageMagick,
// the window's icon read by xprop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "VirtualDisplay.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"

// Last: Xlib's macros (None, Bool, Status) would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using x11test::Desktop;
using x11test::VirtualDisplay;
using Clock = std::chrono::steady_clock;

// Pictures of one X window taken every `period` on a connection of the test's own, as a person
// would see them, with the time each was taken (when it was asked for: the picture shows the
// window as it was then or later), until `done` says so of the last one.
class Photographer {
public:
    struct Photo {
        Clock::time_point taken;
        std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    };
    Photographer(const std::string& display, unsigned long window, std::chrono::milliseconds period,
                 std::function<bool(const Photo&, int width)> done)
        : m_display(XOpenDisplay(display.c_str())), m_window(window)
    {
        if (!m_display)
            return;
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, m_window, &attributes);
        m_width = attributes.width;
        m_height = attributes.height;
        m_thread = std::thread([this, period, done] {
            while (!m_stop) {
                const Clock::time_point due = Clock::now() + period;
                if (Take() && m_started && done(m_photos.back(), m_width))
                    m_done = true;
                std::this_thread::sleep_until(due);
            }
        });
    }
    ~Photographer() { Stop(); }
    // From now on `done` is asked of each photograph.
    void Start() { m_started = true; }
    // Waits until `done` held, at most that long; whether it did.
    bool WaitUntilDone(std::chrono::seconds longest)
    {
        const Clock::time_point end = Clock::now() + longest;
        while (!m_done && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return m_done;
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<Photo>& Photos() const { return m_photos; }  // after Stop
    // A copy of the last photograph taken (none before the first).
    std::optional<Photo> Latest()
    {
        std::lock_guard lock(m_mutex);
        if (m_photos.empty())
            return std::nullopt;
        return m_photos.back();
    }

private:
    bool Take()
    {
        const Clock::time_point asked = Clock::now();
        XImage* image = XGetImage(m_display, m_window, 0, 0, static_cast<unsigned>(m_width),
                                  static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        Photo photo{asked, std::vector<uint32_t>(static_cast<size_t>(m_width) * m_height)};
        // Rows of 32-bit pixels in this machine's byte order are copied as they are: a pixel at a
        // time, a picture every period would keep a core of a small machine busy beside the
        // wizard it watches.
        const uint32_t one = 1;
        const bool native = image->bits_per_pixel == 32 &&
                            (image->byte_order == LSBFirst) == (*reinterpret_cast<const unsigned char*>(&one) == 1);
        for (int y = 0; y < m_height; ++y) {
            uint32_t* row = &photo.pixels[static_cast<size_t>(y) * m_width];
            if (native)
                std::memcpy(row, image->data + static_cast<size_t>(y) * image->bytes_per_line, sizeof(uint32_t) * m_width);
            for (int x = 0; x < m_width; ++x)
                row[x] = (native ? row[x] : static_cast<uint32_t>(XGetPixel(image, x, y))) & 0xFFFFFF;
        }
        XDestroyImage(image);
        std::lock_guard lock(m_mutex);
        m_photos.push_back(std::move(photo));
        return true;
    }

    Display* m_display;
    unsigned long m_window;
    int m_width = 0, m_height = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::thread m_thread;
    std::vector<Photo> m_photos;
};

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
        // The test looks at the windows through a connection of its own: a window that goes while
        // it is read is an error the test expects, not the end of the program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_x = XOpenDisplay(m_display->Name().c_str());
        ASSERT_NE(m_x, nullptr) << m_display->Name();
    }
    void TearDown() override
    {
        if (m_x)
            XCloseDisplay(m_x);
        m_x = nullptr;
        if (m_script > 0) {
            ::kill(m_script, SIGKILL);
            ::waitpid(m_script, nullptr, 0);
        }
    }

    // The script in the background, as from a person's terminal on that display: the checkout's
    // with the tests' build of the program, or an installed one with its own. `path` goes before
    // the system's programs.
    void Start(const std::string& output, const std::string& script = Script(), const std::string& path = "")
    {
        m_script = ::fork();
        ASSERT_GE(m_script, 0);
        if (m_script == 0) {
            ::setenv("DISPLAY", m_display->Name().c_str(), 1);
            if (script == Script())
                ::setenv("ORBISNAP_PROGRAM", ORBISNAP_TEST_PROGRAM, 1);
            ::setenv("HALVO_CONFIG_DIR", m_config.PosixPath().c_str(), 1);
            if (!path.empty())
                ::setenv("PATH", (path + ":" + std::getenv("PATH")).c_str(), 1);
            ::execl("/bin/bash", "bash", script.c_str(), output.c_str(), static_cast<char*>(nullptr));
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
    // How many visible windows carry a name matching the pattern.
    size_t Visible(const std::string& pattern)
    {
        return Count(X("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null").output);
    }
    // Waits until that many visible windows carry a name matching the pattern (with `atMost`,
    // until no more than that many do); false after the wait.
    bool WaitForWindows(const std::string& pattern, size_t count, int seconds = 30, bool atMost = false)
    {
        for (int i = 0; i < seconds * 5; ++i) {
            const size_t found = Visible(pattern);
            if (atMost ? found <= count : found >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    // The windows without a name: the wizard's menus, and one of the display's own that is always
    // there; a menu shows as one more than before the click that opened it.
    static constexpr const char* kUnnamed = "^$";
    // A person's clicks and keys come apart by longer than a double click lasts: the wizard takes
    // a second click at the place of the first, or a second Return, for the first's own.
    void Pace() { std::this_thread::sleep_until(m_lastInput + std::chrono::milliseconds(700)); }
    // A click at a point of the window's client area, as a person makes it: the pointer comes to
    // rest over it first, and what it opens (a menu) has a moment to take the keys that follow.
    void Click(const std::string& window, int x, int y)
    {
        Pace();
        EXPECT_EQ(X("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                    " sleep 0.3 click 1")
                      .status,
                  0);
        m_lastInput = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    // Keys by their names ("Tab", "Return"), pressed as a person presses them.
    void Key(const std::string& keys)
    {
        Pace();
        EXPECT_EQ(X("xdotool key " + keys).status, 0) << keys;
        m_lastInput = Clock::now();
    }
    // The pixels of a part of the window as the server holds them, 0xRRGGBB row by row; empty
    // when the window or the part is not there (any more).
    std::vector<uint32_t> Pixels(const std::string& window, int x, int y, int width, int height)
    {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(m_x, std::stoul(window), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }
    // Waits until that part of the window shows something else than `before`; false after the wait.
    bool WaitForChange(const std::vector<uint32_t>& before, const std::string& window, int x, int y, int width,
                       int height, int seconds = 30)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (Pixels(window, x, y, width, height) != before)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until the display gives the keyboard to the window (or a window inside it), which
    // comes a moment after the window shows; typing before then goes elsewhere.
    bool WaitForKeyboard(const std::string& window, int seconds = 30)
    {
        const Window wanted = std::stoul(window);
        for (int i = 0; i < seconds * 20; ++i) {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_x, &focus, &revert);
            for (Window w = focus; w > PointerRoot;) {
                if (w == wanted)
                    return true;
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(m_x, w, &root, &parent, &children, &count))
                    break;
                if (children)
                    XFree(children);
                w = parent == root ? 0 : parent;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until that part of the window shows a text or a picture, not one colour; false after
    // the wait.
    bool WaitForContent(const std::string& window, int x, int y, int width, int height, int seconds = 30)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            const std::vector<uint32_t> part = Pixels(window, x, y, width, height);
            if (std::any_of(part.begin(), part.end(), [&](uint32_t pixel) { return pixel != part[0]; }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A button of the wizard's bottom row works when its caption is drawn black (grey when it is
    // disabled); `left` and `right` bound the caption in the window.
    bool CaptionBlack(const std::string& wizard, int left, int right)
    {
        const std::vector<uint32_t> caption = Pixels(wizard, left, 460, right - left, 12);
        return std::count(caption.begin(), caption.end(), 0u) > 10;
    }
    // Waits until the wizard that appeared is drawn (its Quit works) and holds the keyboard: a
    // person sees it, and the clicks and keys go to it.
    void WaitUntilReady(const std::string& wizard)
    {
        bool drawn = false;
        for (int i = 0; i < 600 && !drawn; ++i) {
            drawn = CaptionBlack(wizard, 20, 58);
            if (!drawn)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(drawn) << "the wizard's window was never drawn";
        EXPECT_TRUE(WaitForKeyboard(wizard)) << "the wizard never got the keyboard";
    }
    // The colour of a point of the window's client area (0xRRGGBB; -1 when it cannot be read).
    int64_t PixelAt(const std::string& window, int x, int y)
    {
        const std::vector<uint32_t> pixel = Pixels(window, x, y, 1, 1);
        return pixel.empty() ? -1 : pixel[0];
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
    Clock::time_point m_lastInput;  // of the last click or key
    Display* m_x = nullptr;
};

TEST_P(RunScript, TheWizardShowsItsPagesAndMenuAndEndsOnQuit)
{
    Start(m_work.Posix("out.bmp"));
    const std::string wizard = WaitForWindow("Orbisnap");
    ASSERT_FALSE(wizard.empty()) << "the wizard's window did not appear";
    WaitUntilReady(wizard);
    Screenshot("welcome");

    // The window carries the program's icon for the desktop.
    const test_support::CommandRun icon = X("xprop -id " + wizard + " _NET_WM_ICON");
    EXPECT_EQ(icon.status, 0);
    EXPECT_NE(icon.output.find("Icon (32 x 32)"), std::string::npos) << icon.output;

    // Help (the second button of the bottom row), then About... in its menu (a window without a
    // name of its own).
    const size_t withoutMenu = Visible(kUnnamed);
    Click(wizard, 113, 464);
    EXPECT_TRUE(WaitForWindows(kUnnamed, withoutMenu + 1)) << "no menu opened";
    Screenshot("help-menu");
    const std::string menu = X("xdotool search --onlyvisible --class Suite 2>/dev/null").output;
    EXPECT_EQ(X("xdotool key Down Down Return").status, 0);  // below Contents
    const std::string about = WaitForWindow("About Orbisnap", 20);
    EXPECT_FALSE(about.empty()) << "Help > About... showed no about box; windows: " << menu;
    Screenshot("about");
    if (!about.empty()) {
        EXPECT_EQ(X("xdotool key Escape").status, 0);
        for (int i = 0; i < 150 && !X("xdotool search --onlyvisible --name '^About Orbisnap$'").output.empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The wizard takes clicks again once the box has given it back the keyboard.
        EXPECT_TRUE(WaitForKeyboard(wizard)) << "the wizard did not get the keyboard back from the about box";
    }

    // Quit, then No: the wizard stays, and its Next > takes the click at once: the load page with
    // its grey list replaces the welcome text.
    const int inListX = 300, inListY = 250;
    const int64_t welcome = PixelAt(wizard, inListX, inListY);
    Click(wizard, 39, 464);
    EXPECT_TRUE(WaitForWindows("^Orbisnap$", 2)) << "no question about quitting";
    EXPECT_EQ(X("xdotool key n").status, 0);
    for (int i = 0; i < 300 && Count(X("xdotool search --onlyvisible --name '^Orbisnap$'").output) > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(WaitForKeyboard(wizard)) << "the wizard did not get the keyboard back from the question";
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

// The road from the keyboard alone, as a person without a mouse takes it: Return on the welcome
// page, Tab to Add and Return, the file dialog's name field typed and Return, Return to process,
// to go on to the output page and to save there, the save dialog typed and Return, then Escape and
// Return to quit. Each Return waits for its page: one made before the page was shown is dropped.
TEST_P(RunScript, TheKeyboardAloneTakesTheWizardToASavedPanorama)
{
    std::string names;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "view0" + std::to_string(i) + ".jpg";
        std::filesystem::copy_file(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/testdata/orbisnap/views/" + name,
                                   m_work.Posix(name));
        names += "\"" + name + "\" ";
    }
    Start(m_work.Posix("out.bmp"));
    const std::string wizard = WaitForWindow("Orbisnap");
    ASSERT_FALSE(wizard.empty()) << "the wizard's window did not appear";
    WaitUntilReady(wizard);
    // Whether the condition holds within the time, looked at every 200 ms.
    auto within = [](int seconds, const std::function<bool()>& holds) {
        for (int i = 0; i < seconds * 5; ++i) {
            if (holds())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return holds();
    };
    auto quitWorks = [&] { return CaptionBlack(wizard, 20, 58); };
    auto forwardWorks = [&] { return CaptionBlack(wizard, 540, 590); };

    const int inListX = 300, inListY = 250;
    const int64_t welcome = PixelAt(wizard, inListX, inListY);
    Key("Return");  // Next >
    ASSERT_TRUE(within(20, [&] { return PixelAt(wizard, inListX, inListY) != welcome; })) << "Return did not go on";
    const int64_t list = PixelAt(wizard, inListX, inListY);
    Screenshot("keys-load-page");
    // Add, at the right of the row above the bottom one, shows the focus once Tab gave it.
    const int addLeft = 530, addTop = 420, addWidth = 62, addHeight = 24;
    const std::vector<uint32_t> unfocused = Pixels(wizard, addLeft, addTop, addWidth, addHeight);
    Key("Tab");
    EXPECT_TRUE(WaitForChange(unfocused, wizard, addLeft, addTop, addWidth, addHeight)) << "Tab showed no focus on Add";
    Screenshot("keys-add-focused");
    Key("Return");  // Add
    const std::string dialog = WaitForWindow("Load Images", 30);
    ASSERT_FALSE(dialog.empty()) << "Tab and Return did not open the file dialog";
    EXPECT_TRUE(WaitForKeyboard(dialog)) << "the file dialog never got the keyboard";
    EXPECT_EQ(X("xdotool type --delay 20 '" + m_work.PosixPath() + "'").status, 0);
    Key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(X("xdotool type --delay 20 '" + names + "'").status, 0);
    Key("Return");
    ASSERT_TRUE(within(30, [&] { return X("xdotool search --onlyvisible --name '^Load Images$'").output.empty(); }))
        << "the file dialog stayed open";
    ASSERT_TRUE(within(60, forwardWorks)) << "the photographs were not loaded";
    Screenshot("keys-loaded");

    Key("Return");  // Process >
    // The progress page (Quit disabled), then the review page with the panorama where the list was.
    EXPECT_TRUE(within(30, [&] { return !quitWorks(); })) << "no progress page";
    ASSERT_TRUE(within(180, [&] { return quitWorks() && PixelAt(wizard, inListX, inListY) != list; }))
        << "no review page after the run";
    Screenshot("keys-review");
    // The button at the right of the bottom row reads "Save" on the output page.
    const std::vector<uint32_t> next = Pixels(wizard, 540, 455, 50, 20);
    Key("Return");  // Next >
    EXPECT_TRUE(WaitForChange(next, wizard, 540, 455, 50, 20)) << "Return on the review page did not go on";
    // The page is whole once it says the print's size, right of its scale.
    EXPECT_TRUE(WaitForContent(wizard, 461, 212, 130, 14)) << "the output page never showed the print's size";
    Screenshot("keys-output");
    Key("Return");  // Save
    const std::string save = WaitForWindow("Save As", 180);
    ASSERT_FALSE(save.empty()) << "Return on the output page did not save";
    EXPECT_TRUE(WaitForKeyboard(save)) << "the save dialog never got the keyboard";
    const std::string web = m_work.Posix("web.jpg");
    EXPECT_EQ(X("xdotool type --delay 20 '" + web + "'").status, 0);
    Key("Return");
    EXPECT_TRUE(WaitForWindows("^Orbisnap$", 2, 60)) << "no message after saving";
    Screenshot("keys-saved");
    Key("Return");  // OK
    EXPECT_TRUE(std::filesystem::exists(web)) << web;
    EXPECT_TRUE(test_support::RunTool("identify -format '%m' '" + web + "'").starts_with("JPEG"));

    ASSERT_TRUE(within(20, [&] { return Count(X("xdotool search --onlyvisible --name '^Orbisnap$'").output) == 1; }));
    Key("Escape");
    EXPECT_TRUE(WaitForWindows("^Orbisnap$", 2)) << "Escape did not ask to quit";
    Key("Return");  // Yes
    EXPECT_EQ(WaitForScript(30), 0);
}

// Photographs chosen in the file dialog, then "Process >" while the wizard is
// photographed every 300 ms as a person sees it, on a desktop with its window manager: the
// progress page is on screen within half a second of the click, and it moves (its step, bar or
// preview) at least once a second until the review page shows.
TEST_P(RunScript, TheProgressPageShowsAndMovesWhileTheWizardStitches)
{
    if (GetParam() != Desktop::Openbox)
        GTEST_SKIP() << "watched on the desktop with its window manager";
    // Six photographs, half the circle: a short stitch that still has every step.
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = std::string("view") + (i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
        std::filesystem::copy_file(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/testdata/orbisnap/views/" + name,
                                   m_work.Posix(name));
        names.push_back(name);
    }
    Start(m_work.Posix("out.bmp"));
    const std::string wizard = WaitForWindow("Orbisnap");
    ASSERT_FALSE(wizard.empty()) << "the wizard's window did not appear";
    WaitUntilReady(wizard);
    Click(wizard, 561, 464);  // Next >
    Click(wizard, 561, 432);  // Add
    const std::string dialog = WaitForWindow("Load Images", 30);
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    EXPECT_TRUE(WaitForKeyboard(dialog)) << "the file dialog never got the keyboard";
    // In the file name field: the folder first, then its photographs.
    Click(dialog, 280, 271);
    EXPECT_EQ(X("xdotool type --delay 20 '" + m_work.PosixPath() + "'").status, 0);
    EXPECT_EQ(X("xdotool key Return").status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string list;
    for (const std::string& name : names)
        list += "\"" + name + "\" ";
    EXPECT_EQ(X("xdotool type --delay 20 '" + list + "'").status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screenshot("file-dialog");
    EXPECT_EQ(X("xdotool key Return").status, 0);
    bool closed = false;
    for (int i = 0; i < 150 && !closed; ++i) {
        closed = X("xdotool search --onlyvisible --name '^Load Images$'").output.empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(closed) << "the file dialog stayed open";

    // A button of the bottom row works when its caption is black (grey when disabled).
    auto captionBlack = [](const Photographer::Photo& photo, int width, int left, int right) {
        int black = 0;
        for (int y = 460; y < 472; ++y)
            for (int x = left; x < right; ++x)
                black += photo.pixels[static_cast<size_t>(y) * width + x] == 0;
        return black > 10;
    };
    // Quit works everywhere but on the progress page.
    auto quitEnabled = [&](const Photographer::Photo& photo, int width) { return captionBlack(photo, width, 20, 58); };
    bool seenProgress = false;
    Photographer photographer(m_display->Name(), std::stoul(wizard), std::chrono::milliseconds(300),
                              [&](const Photographer::Photo& photo, int width) {
                                  if (!quitEnabled(photo, width))
                                      seenProgress = true;
                                  return seenProgress && quitEnabled(photo, width);  // the review page
                              });
    ASSERT_GE(photographer.Height(), 478);
    // The photographs are loaded once "Process >" works.
    auto processEnabled = [&](const Photographer::Photo& photo, int width) { return captionBlack(photo, width, 540, 590); };
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // photographs of the wizard alone
    bool loaded = false;
    for (int i = 0; i < 300 && !loaded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::optional<Photographer::Photo> latest = photographer.Latest();
        loaded = latest && processEnabled(*latest, photographer.Width());
    }
    ASSERT_TRUE(loaded) << "the photographs were not loaded";
    EXPECT_EQ(X("xdotool mousemove --window " + wizard + " 561 464 sleep 0.2").status, 0);
    photographer.Start();
    // Process >: pressed and released through the display's test extension, and timed from when
    // the display has handed the click on (a program started for the click would take a while
    // of its own first, the longer the busier the machine).
    XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
    XSync(m_x, False);
    const Clock::time_point clicked = Clock::now();
    EXPECT_TRUE(photographer.WaitUntilDone(std::chrono::seconds(180))) << "no review page after the progress page";
    photographer.Stop();

    const auto& photos = photographer.Photos();
    const int width = photographer.Width();
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // The first photograph after half a second shows the progress page.
    size_t first = 0;
    while (first < photos.size() && photos[first].taken < clicked + std::chrono::milliseconds(500))
        ++first;
    ASSERT_LT(first, photos.size());
    EXPECT_FALSE(quitEnabled(photos[first], width))
        << "the progress page was not on screen " << seconds(photos[first].taken - clicked) << " s after the click";
    // Then, on the progress page, no second (and a photograph's period) without a change.
    size_t last = first;
    Clock::time_point changed = photos[first].taken;
    double stillest = 0;
    for (size_t i = first + 1; i < photos.size() && !quitEnabled(photos[i], width); ++i) {
        if (photos[i].pixels != photos[i - 1].pixels)
            changed = photos[i].taken;
        stillest = std::max(stillest, seconds(photos[i].taken - changed));
        last = i;
    }
    EXPECT_LE(stillest, 1.3) << "the progress page stood still that long";
    // For a person to look at: the page as it began and as it ended.
    for (const auto& [index, name] : {std::pair{first, "progress-first"}, std::pair{last, "progress-last"}}) {
        win::Surface picture(width, photographer.Height());
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < width; ++x)
                picture.Row(y)[x] = photos[index].pixels[static_cast<size_t>(y) * width + x];
        EXPECT_TRUE(win::SavePng(picture, test_support::OutputPath(std::string("run-orbisnap-") + name + ".png")));
    }
}

// Installed as a person installs it and started from its menu entry's command: Help offers
// Contents, which opens the user guide installed with the program through the desktop's opener;
// when the opener finds no viewer, a box says so and names the guide.
TEST_P(RunScript, TheInstalledProgramsHelpContentsOpensItsGuide)
{
    win::TemporaryFolder prefix, opener;
    const test_support::CommandRun install = test_support::RunCommand(
        "cmake --install '" + std::string(ORBISNAP_TEST_BUILD) + "' --component orbisnap --prefix '" + prefix.PosixPath() +
        "' 2>&1");
    ASSERT_EQ(install.status, 0) << install.output;
    const std::string guide = prefix.Posix("share/doc/orbisnap/guide.html");
    EXPECT_EQ(test_support::RunCommand("xmllint --html --noout '" + guide + "' 2>&1").status, 0) << guide;
    // The desktop's opener, as a script that ends with the status the test leaves beside it (3:
    // it found no application, as on a desktop without a web browser). It reads that status
    // before it notes what it was asked to open, and runs on a moment after, as a real opener
    // does while it looks for an application: the status the test sets once it has seen a
    // request is for the next request, never for the one still running.
    const std::string opened = opener.Posix("opened");
    const std::string status = opener.Posix("status");
    {
        std::ofstream script(opener.Posix("xdg-open"));
        script << "#!/bin/sh\nstatus=$(cat '" << status << "' 2>/dev/null || echo 0)\necho \"$@\" >> '" << opened
               << "'\nsleep 0.5\nexit $status\n";
    }
    ASSERT_EQ(::chmod(opener.Posix("xdg-open").c_str(), 0755), 0);
    Start(m_work.Posix("out.bmp"), prefix.Posix("bin/run-orbisnap"), opener.PosixPath());
    const std::string wizard = WaitForWindow("Orbisnap");
    ASSERT_FALSE(wizard.empty()) << "the installed wizard did not appear";
    WaitUntilReady(wizard);
    const size_t withoutMenu = Visible(kUnnamed);
    Click(wizard, 113, 464);  // Help
    EXPECT_TRUE(WaitForWindows(kUnnamed, withoutMenu + 1)) << "no menu opened";
    Screenshot("help-contents");
    EXPECT_EQ(X("xdotool key Down Return").status, 0);  // Contents, the first entry
    std::string asked;
    for (int i = 0; i < 100 && asked.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(opened);
        std::getline(in, asked);
    }
    EXPECT_EQ(asked, "file://" + std::filesystem::canonical(guide).string());

    std::ofstream(status) << "3\n";
    // The Help button again, once the first menu has gone: on a bare display its window may
    // still be there for a moment, and a click made meanwhile closes it rather than the button.
    EXPECT_TRUE(WaitForWindows(kUnnamed, withoutMenu, 30, true)) << "the menu stayed open";
    Click(wizard, 113, 464);  // Help
    EXPECT_TRUE(WaitForWindows(kUnnamed, withoutMenu + 1)) << "no menu opened";
    EXPECT_EQ(X("xdotool key Down Return").status, 0);
    const std::string box = WaitForWindow("Help", 30);
    ASSERT_FALSE(box.empty()) << "no box said that the guide could not be shown";
    Screenshot("help-no-viewer");
    // Return goes where the keyboard is: to the box once the display has given it the keyboard.
    EXPECT_TRUE(WaitForKeyboard(box)) << "the box never got the keyboard";
    EXPECT_EQ(X("xdotool key Return").status, 0);
    EXPECT_TRUE(WaitForWindows("^Help$", 0, 30, true)) << "Return did not close the box";
    EXPECT_TRUE(WaitForKeyboard(wizard)) << "the wizard did not get the keyboard back from the box";
    Click(wizard, 39, 464);  // Quit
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
