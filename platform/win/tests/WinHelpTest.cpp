// The help program: HTML help opens in the desktop's viewer; any other help file is explained in a
// box over the window that asked. Nothing it is given is ever started as a program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestWindows.h"
#include "win/TemporaryFolder.h"
#include "win/WinHelp.h"
#include "win/WinMessageBox.h"
#include "win/WinShell.h"
#include "win/WinWindowTree.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

class WinHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testwindows::Make("program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
        win::SetHelpObserver([](const win::HelpRequest& r, void* c) { static_cast<WinHelp*>(c)->heard.push_back(r); },
                             this);
    }
    void TearDown() override { win::SetHelpObserver(nullptr, nullptr); }

    // A file of the test's folder, made with some content (a page by default) and, when asked,
    // every permission bit, as on a disk of another system; its Windows path.
    std::string Write(const std::string& relative, const std::string& content = "<html><body>Aide</body></html>\n",
                      bool executable = false)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.Posix(relative)).parent_path());
        std::ofstream(folder.Posix(relative)) << content;
        if (executable)
            std::filesystem::permissions(folder.Posix(relative), std::filesystem::perms::all);
        return folder.Windows(relative);
    }
    // The address the viewer gets for a file of the test's folder whose name is given already
    // written as an address ("%20" for a blank...).
    std::string Address(const std::string& escapedRelative)
    {
        // The folder's own path needs no escaping.
        EXPECT_EQ(folder.PosixPath().find_first_not_of(
                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-"),
                  std::string::npos);
        return "file://" + folder.PosixPath() + "/" + escapedRelative;
    }

    // Asks for help at a topic on behalf of the window, answering the box that must come up or
    // must not; what the box said and who owned it.
    struct Outcome {
        BOOL result = FALSE;
        std::string text, caption;
        UINT type = 0;
        HWND owner = nullptr;
    };
    Outcome Ask(const std::string& file, bool boxExpected, UINT command = HELP_CONTEXT)
    {
        Outcome outcome;
        if (boxExpected) {
            driver.Then([&] { outcome.owner = GetWindow(driver.FindTopLevel("#32770"), GW_OWNER); });
            driver.AnswerMessageBox(IDOK);
        }
        const size_t boxes = driver.MessageBoxes().size();
        outcome.result = WinHelpA(window, file.c_str(), command, 4200);
        EXPECT_TRUE(driver.ScriptDone()) << "no box came up";
        if (driver.MessageBoxes().size() > boxes) {
            const win::testing::MessageBoxRecord& box = driver.MessageBoxes().back();
            outcome.text = box.text;
            outcome.caption = box.caption;
            outcome.type = box.type;
        }
        return outcome;
    }

    win::testing::Driver driver;
    win::TemporaryFolder folder;
    win::ShellRequestRecorder shell;
    HWND window = nullptr;
    std::vector<win::HelpRequest> heard;
};

TEST_F(WinHelp, HtmlOpensInTheViewerAndEveryOtherFileIsExplainedNamingIt)
{
    const std::string html = Write("Aide en ligne/Guide.htm");
    const std::string accented = Write("Fen\xC3\xAAtres \xC3\xA0 battants/Guide.HTML");
    const std::string windowsHelp = Write("Halvo.hlp");
    const std::string compiled = Write("Halvo.chm");
    const std::string bare = Write("LISEZMOI");
    const std::string missing = "Cannot find the %s file.";
    const std::string unviewable = "The help file %s cannot be shown on this system: its format is not supported.";
    struct Case {
        std::string file;
        std::string opened;  // the POSIX path the viewer gets, or empty
        std::string message;  // "%s" is the file as given
    };
    const Case cases[] = {
        {html, Address("Aide%20en%20ligne/Guide.htm"), ""},
        {accented, Address("Fen%C3%AAtres%20%C3%A0%20battants/Guide.HTML"), ""},
        {windowsHelp, "", unviewable},
        {compiled, "", unviewable},
        {bare, "", unviewable},
        {folder.Windows("Absent.htm"), "", missing},
        {folder.Windows("Program Files\\Halvo\\Halvo.hlp"), "", missing},
        {folder.Windows("Aide\\Fen\xC3\xAAtre.hlp"), "", missing},
        {"C:\\Halvo\\Halvo.hlp", "", missing},  // a drive with no folder here
        {folder.Windows("Aide en ligne"), "", missing},  // a folder, not a file
        {"", "", missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        shell.requests.clear();
        const Outcome outcome = Ask(c.file, c.opened.empty());
        if (!c.opened.empty()) {
            EXPECT_TRUE(outcome.result);
            ASSERT_EQ(shell.requests.size(), 1u);
            EXPECT_EQ(shell.requests[0].target, c.opened);
            EXPECT_FALSE(shell.requests[0].startsProgram);
            continue;
        }
        EXPECT_FALSE(outcome.result);
        EXPECT_TRUE(shell.requests.empty());
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, c.file);
        EXPECT_EQ(outcome.text, expected);
        EXPECT_EQ(outcome.caption, "Help");
        EXPECT_EQ(outcome.type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(outcome.owner, window);
    }
    ASSERT_EQ(heard.size(), std::size(cases)) << "the observer hears every request";
    EXPECT_EQ(heard[2].helpFile, windowsHelp);
    EXPECT_EQ(heard[2].command, HELP_CONTEXT);
    EXPECT_EQ(heard[2].data, 4200u);
    EXPECT_EQ(heard[2].window, window);
}

TEST_F(WinHelp, ARelativeFileIsTheCurrentFolders)
{
    Write("Guide.html");
    struct CurrentFolderKept {
        std::filesystem::path previous = std::filesystem::current_path();
        ~CurrentFolderKept() { std::filesystem::current_path(previous); }
    } kept;
    std::filesystem::current_path(folder.PosixPath());
    const Outcome outcome = Ask("Guide.html", false, HELP_CONTENTS);
    EXPECT_TRUE(outcome.result);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, Address("Guide.html")) << "the viewer runs elsewhere";
}

TEST_F(WinHelp, TheViewerGetsOneFileAddressAndNothingIsStartedAsAProgram)
{
    // Names a shell or an option parser would read, files with every permission bit, and things
    // that are no HTML file at all.
    const std::string script = "#!/bin/sh\ntouch marker\n<html></html>\n";
    const std::string unviewable = "The help file %s cannot be shown on this system: its format is not supported.";
    const std::string missing = "Cannot find the %s file.";
    struct Case {
        std::string file;  // as the program names it
        std::string address;  // what the viewer gets, or empty when a box explains
        std::string message;
    };
    const Case cases[] = {
        {Write("Aide \"guillemets\" 'simples'.htm", "<html></html>", true),
         Address("Aide%20%22guillemets%22%20%27simples%27.htm"), ""},
        {Write("a;b&c|d$(touch marker)`id`>e.html"), Address("a%3Bb%26c%7Cd%24%28touch%20marker%29%60id%60%3Ee.html"), ""},
        {Write("#10%?.htm"), Address("%2310%25%3F.htm"), ""},
        {Write("-h.htm"), Address("-h.htm"), ""},
        {Write("Bom.htm", "\xEF\xBB\xBF\r\n  <!DOCTYPE html>"), Address("Bom.htm"), ""},
        {Write("Large.htm", std::string("\xFF\xFE\n\0<\0h\0", 8)), Address("Large.htm"), ""},
        {Write("Script.htm", script, true), "", unviewable},
        {Write("Program.html", "\x7F" "ELF\x02\x01\x01", true), "", unviewable},
        {Write("Empty.htm", ""), "", unviewable},
        {Write("Dossier.htm/Guide.htm"), Address("Dossier.htm/Guide.htm"), ""},
        {folder.Windows("Dossier.htm"), "", missing},
        {"http://example.com/aide.htm", "", missing},
        {"file:///usr/share/aide.htm", "", missing},
    };
    struct CurrentFolderKept {
        std::filesystem::path previous = std::filesystem::current_path();
        ~CurrentFolderKept() { std::filesystem::current_path(previous); }
    } kept;
    std::filesystem::current_path(folder.PosixPath());
    for (const bool relative : {false, true}) {
        for (const Case& c : cases) {
            // The same names given from the current folder ("-h.htm" as a program could pass it).
            std::string file = c.file;
            if (relative && file.rfind(folder.WindowsPath() + "\\", 0) == 0)
                file = file.substr(folder.WindowsPath().size() + 1);
            else if (relative)
                continue;
            SCOPED_TRACE(file);
            shell.requests.clear();
            const Outcome outcome = Ask(file, c.address.empty());
            if (!c.address.empty()) {
                EXPECT_TRUE(outcome.result);
                ASSERT_EQ(shell.requests.size(), 1u);
                EXPECT_EQ(shell.requests[0].target, c.address);
                EXPECT_EQ(shell.requests[0].verb, "open");
                EXPECT_FALSE(shell.requests[0].startsProgram);
                continue;
            }
            EXPECT_FALSE(outcome.result);
            EXPECT_TRUE(shell.requests.empty()) << shell.requests[0].target;
            std::string expected = c.message;
            EXPECT_EQ(outcome.text, expected.replace(expected.find("%s"), 2, file));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("marker")));
}

// The desktop's opener is replaced by a script of the test's that writes down its arguments and
// answers a status the test chooses; the permission bits of the help files are all set.
class WinHelpOpener : public WinHelp {
protected:
    void SetUp() override
    {
        WinHelp::SetUp();
        win::SetShellOpenHook({});  // the opener itself is started
        std::filesystem::create_directories(folder.Posix("bin"));
        std::ofstream(folder.Posix("bin/xdg-open"))
            << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >\"$OPENER_LOG.new\" && mv \"$OPENER_LOG.new\" \"$OPENER_LOG\"\n"
               "exit \"${OPENER_STATUS:-0}\"\n";
        std::filesystem::permissions(folder.Posix("bin/xdg-open"), std::filesystem::perms::all);
        std::filesystem::create_directories(folder.Posix("empty"));
        environment.Set("PATH", (folder.Posix("bin") + ":/usr/bin:/bin").c_str());
        environment.Set("OPENER_LOG", folder.Posix("opener.log").c_str());
    }

    // What the opener was given, one line a value (their number first); empty if it did not run
    // within `seconds`.
    std::string OpenerLog(int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!std::filesystem::exists(folder.Posix("opener.log")) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream log(folder.Posix("opener.log"));
        return std::string(std::istreambuf_iterator<char>(log), {});
    }

    // Runs the thread's timers, the virtual clock keeping pace with the real one, until a box came
    // up: at most `seconds`.
    void WaitForABox(size_t boxesBefore, int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (driver.MessageBoxes().size() == boxesBefore && std::chrono::steady_clock::now() < end) {
            driver.AdvanceTime(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    win::testing::ScopedEnvironment environment;
};

TEST_F(WinHelpOpener, AScriptNamedHtmIsNeverRunAndAPageReachesTheOpenerAsOneAddress)
{
    const std::string script = Write("Guide.htm", "#!/bin/sh\ntouch " + folder.Posix("ran") + "\n", true);
    const Outcome refused = Ask(script, true);
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.text, "The help file " + script + " cannot be shown on this system: its format is not supported.");
    // A program started from the file would have left its mark by the time the opener ran below.
    const std::string page = Write("-Aide $(touch ran) 'x'.htm", "<html><body>Aide</body></html>", true);
    const Outcome shown = Ask(page, false);
    EXPECT_TRUE(shown.result);
    EXPECT_EQ(OpenerLog(10), "1\n" + Address("-Aide%20%24%28touch%20ran%29%20%27x%27.htm") + "\n");
    // Until the watch of the opener ends, its verdict (or the time it took) known.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    driver.AdvanceTime(40000);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u) << "the opener ended well: nothing more to say";
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("ran"))) << "the script ran";
}

TEST_F(WinHelpOpener, AnOpenerThatFindsNoViewerOrIsMissingIsExplained)
{
    const std::string page = Write("Guide.htm");
    const std::string told = "No viewer could be started to show the help file " + page + ".";
    // The opener runs but finds no application for the page: it says so when it ends.
    environment.Set("OPENER_STATUS", "3");
    driver.AnswerMessageBox(IDOK, told);
    EXPECT_TRUE(WinHelpA(window, page.c_str(), HELP_CONTEXT, 1));
    WaitForABox(0, 20);
    EXPECT_FALSE(OpenerLog(0).empty());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u) << "nobody told the person";
    EXPECT_TRUE(driver.ScriptDone());
    // No opener at all.
    environment.Set("PATH", folder.Posix("empty").c_str());
    const Outcome missing = Ask(page, true);
    EXPECT_FALSE(missing.result);
    EXPECT_EQ(missing.text, told);
}

TEST_F(WinHelp, QuittingOrAskingWithoutAWindowShowsNothing)
{
    const std::string html = Write("Guide.htm");
    EXPECT_TRUE(WinHelpA(window, "C:\\Halvo\\Halvo.hlp", HELP_QUIT, 0));
    EXPECT_TRUE(WinHelpA(window, html.c_str(), HELP_QUIT, 0));
    EXPECT_FALSE(WinHelpA(nullptr, "C:\\Halvo\\Halvo.hlp", HELP_CONTEXT, 1));
    EXPECT_FALSE(WinHelpA(nullptr, html.c_str(), HELP_CONTENTS, 0));
    EXPECT_FALSE(WinHelpA(nullptr, nullptr, HELP_CONTENTS, 0));
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_TRUE(shell.requests.empty());
    EXPECT_EQ(heard.size(), 5u) << "heard all the same";
}

TEST_F(WinHelp, AViewerThatCannotStartIsExplained)
{
    const std::string html = Write("Guide.htm");
    shell.answer = false;
    const Outcome outcome = Ask(html, true);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(outcome.text, "No viewer could be started to show the help file " + html + ".");
}

TEST_F(WinHelp, TheBoxSpeaksTheLanguageOfTheLocale)
{
    win::testing::ScopedEnvironment environment;
    environment.Set("LC_ALL", nullptr);
    environment.Set("LC_MESSAGES", nullptr);
    environment.Set("LANG", "fr_FR.UTF-8");
    driver.UseLanguageOfEnvironment();
    const Outcome absent = Ask("C:\\Halvo\\Halvo.hlp", true);
    EXPECT_EQ(absent.text, "Impossible de trouver le fichier C:\\Halvo\\Halvo.hlp.");
    EXPECT_EQ(absent.caption, "Aide");
    const std::string windowsHelp = Write("Halvo.hlp");
    EXPECT_EQ(Ask(windowsHelp, true).text,
              "Le fichier d'aide " + windowsHelp +
                  " ne peut pas \xC3\xAAtre affich\xC3\xA9 sur ce syst\xC3\xA8me : son format n'y est pas pris en charge.");
    const std::string page = Write("Guide.htm");
    shell.answer = false;
    EXPECT_EQ(Ask(page, true).text,
              "Aucun programme n'a pu \xC3\xAAtre lanc\xC3\xA9 pour afficher le fichier d'aide " + page + ".");
}

}  // namespace
