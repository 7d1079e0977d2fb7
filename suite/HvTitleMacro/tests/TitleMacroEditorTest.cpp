/*
 * Checks the request that starts the external macro editor: the program, its four arguments and
 * the cases where no start succeeds. Requests land in a recorder, where the test reads them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HvTitleMacro/HvTitleMacro.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/WinShell.h"

namespace {

TEST(TitleMacroEditor, EditorIsStartedWithFolderFileAndSheetDimensions)
{
    win::TemporaryFolder folder;
    std::filesystem::create_directory(folder.Posix("logos"));
    const std::string editor = folder.Posix("Makroeditor");
    // The editor has to exist as an executable file, as a missing one is refused before any
    // request is made.
    std::ofstream(editor) << "#!/bin/sh\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    win::ShellRequestRecorder shell;
    CHvSFMakro macro;

    struct Case {
        const char* fileName;
        double first, second;
        std::vector<std::string> arguments;
    };
    const std::string logos = folder.Posix("logos") + "/";
    // Quotes, spaces and umlauts must arrive within one argument, the folder in POSIX form, and
    // the numbers without trailing zeros.
    const Case cases[] = {
        {"Büro \"A\".ini", 297.0, 420.0, {logos, "Büro \"A\".ini", "297", "420"}},
        {"", 29.7, 0.125, {logos, "", "29.7", "0.125"}},  // a new macro
    };
    const std::string logoFolder = folder.Windows("logos") + "\\";
    for (const Case& c : cases) {
        EXPECT_EQ(macro.CallExternalEditor(win::ToWindowsPath(editor).c_str(), logoFolder.c_str(), c.fileName, c.first,
                                           c.second),
                  1);
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(shell.requests.empty());
        const win::ShellOpenRequest& request = shell.requests.back();
        EXPECT_TRUE(request.startsProgram);
        EXPECT_EQ(request.target, editor);
        EXPECT_EQ(request.arguments, c.arguments) << c.fileName;
    }
    EXPECT_EQ(shell.requests.size(), std::size(cases));

    EXPECT_EQ(macro.CallExternalEditor(folder.Windows("missing").c_str(), logoFolder.c_str(), "a.ini", 1, 2), 0);
    EXPECT_EQ(macro.CallExternalEditor(nullptr, logoFolder.c_str(), "a.ini", 1, 2), 0);
    EXPECT_EQ(shell.requests.size(), std::size(cases)) << "nothing to start reaches nobody";
    // From here on the recorder reports that the start failed.
    shell.answer = false;
    EXPECT_EQ(macro.CallExternalEditor(win::ToWindowsPath(editor).c_str(), logoFolder.c_str(), "a.ini", 1, 2), 0)
        << "a start that fails";
}

}  // namespace
