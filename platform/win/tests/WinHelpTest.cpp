// The help program: HTML help opens in the desktop's viewer; any other help file is explained in a
// box over the window that asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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

    // A file of the test's folder, made with some content; its Windows path.
    std::string Write(const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.Posix(relative)).parent_path());
        std::ofstream(folder.Posix(relative)) << "<html><body>Aide</body></html>\n";
        return folder.Windows(relative);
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
        {html, folder.Posix("Aide en ligne/Guide.htm"), ""},
        {accented, folder.Posix("Fen\xC3\xAAtres \xC3\xA0 battants/Guide.HTML"), ""},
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
    EXPECT_EQ(shell.requests[0].target, folder.Posix("Guide.html")) << "the viewer runs elsewhere";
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
    EXPECT_EQ(outcome.text, "The help file " + html + " cannot be shown on this system: its format is not supported.");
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
}

}  // namespace
