/*
 * Exercises the shell host in two ways: in process, through ShellHost and RunShellHost with the
 * report in a string stream, and as the built program, run from a command line. The fixture gives
 * each test settings of its own, a copy of the library in a folder with blanks in its name, and a
 * folder for the files it opens. Where a handler is needed, loading and registering come first.
 * Runs of the program find the fixture's settings through HALVO_CONFIG_DIR, so what one process
 * registers the next one can use. The parser of rundll32 lines is tested apart, from a table.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "shell_host/ShellHost.h"
#include "testsupport/LocalSocket.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinModule.h"
#include "win/WinShell.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

// A line is taken apart at the comma and at the first blank after the entry: "rundll32
// C:\HVSHLE~1.DLL,HVOOpenFolder /home/a b/c.dir" gives the arguments "/home/a b/c.dir", with later
// blanks kept.
TEST(RundllCommand, ModuleEntryAndTheRestOfTheLine)
{
    // The three texts are compared only where `parsed` is true; the refused lines leave them
    // empty.
    struct Case {
        std::string line;
        bool parsed;
        std::string module, entry, arguments;
    };
    // The refused lines each break one rule: a quote that is never closed, a blank between the
    // module and the comma, no comma, no entry after the comma, and a program other than rundll32.
    const Case cases[] = {
        {"rundll32 \"Z:\\opt\\Halvo Programme\\libHvShlExt.so\",HVOOpenFolder C:\\My Plans\\Kitchen.dir", true,
         "Z:\\opt\\Halvo Programme\\libHvShlExt.so", "HVOOpenFolder", "C:\\My Plans\\Kitchen.dir"},
        {"rundll32 C:\\HVSHLE~1.DLL,HVOOpenFolder /home/a b/c.dir", true, "C:\\HVSHLE~1.DLL", "HVOOpenFolder",
         "/home/a b/c.dir"},
        {"rundll32 lib.dll,Entry", true, "lib.dll", "Entry", ""},
        {"rundll32 \"unclosed,Entry x", false, "", "", ""},
        {"rundll32 \"lib.dll\" ,Entry x", false, "", "", ""},
        {"rundll32 lib.dll Entry x", false, "", "", ""},
        {"rundll32 lib.dll, x", false, "", "", ""},
        {"explorer.exe C:\\x", false, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto command = shell_host::ParseRundllCommand(c.line);
        // An assertion that ends the test, so that the lines below never read parts out of a
        // result of the wrong kind.
        ASSERT_EQ(command.has_value(), c.parsed) << c.line;
        if (!command)
            continue;
        EXPECT_EQ(command->module, c.module) << c.line;
        EXPECT_EQ(command->entry, c.entry) << c.line;
        EXPECT_EQ(command->arguments, c.arguments) << c.line;
    }
}

// A registry of its own and the library copied into a folder whose name has blanks.
class ShellHostRun : public ::testing::Test {
protected:
    // The library must lie in its folder before a test calls Load, so the copy is made here.
    // copy_file throws when the built library is missing, which fails the test before it starts.
    ShellHostRun()
    {
        const std::string folder = m_programs.PosixPath() + "/Halvo Programme";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(HVSHLEXT_FOLDER) + "/libHvShlExt.so", folder + "/libHvShlExt.so");
        win::SetModuleSearchPath({folder});
    }
    // The search path outlives the fixture object, so it is emptied before the temporary folder it
    // names goes; the destructor's body runs ahead of the members' own destruction.
    ~ShellHostRun() override { win::SetModuleSearchPath({}); }

    // Declared first, so the settings are in place before the two folders are made and are the
    // last of the three to go.
    win::testing::OwnSettings m_settings;
    win::TemporaryFolder m_programs;
    win::TemporaryFolder m_files;
};

// The registered command is followed to the open request it makes, once for a Windows path and
// once for a POSIX path. The folder wanted is the file's path without ".dir": Kitchen.dir leads to
// Kitchen.
TEST_F(ShellHostRun, RegisteredFolderCommandOpensTheFolderBesideTheFileInEitherForm)
{
    std::filesystem::create_directories(m_files.PosixPath() + "/My Plans/Kitchen");
    std::ostringstream report;
    {
        shell_host::ShellHost host(report);
        ASSERT_TRUE(host.Load());
        ASSERT_EQ(host.Register(), S_OK);
        EXPECT_NE(shell_host::DumpKeys("HKCR", ".dir\\Shell\\open\\command").find("Halvo Programme\\libHvShlExt.so\""),
                  std::string::npos)
            << "the module's path with its blanks, quoted";
        // Collects the open requests made while it lives, which lets the test count them and
        // compare their targets.
        win::ShellRequestRecorder recorder;
        EXPECT_TRUE(host.OpenDescribedFolder(m_files.Windows("My Plans\\Kitchen.dir")));
        EXPECT_TRUE(host.OpenDescribedFolder(m_files.PosixPath() + "/My Plans/Kitchen.dir"));
        ASSERT_EQ(recorder.requests.size(), 2u);
        // Both spellings must end in the same POSIX target, whichever form the file was given in.
        for (const win::ShellOpenRequest& request : recorder.requests) {
            EXPECT_EQ(request.file, "explorer.exe");
            EXPECT_EQ(request.target, m_files.PosixPath() + "/My Plans/Kitchen");
        }
        // A .dir file without its folder: nothing to open, and the run says so.
        EXPECT_FALSE(host.OpenDescribedFolder(m_files.Windows("My Plans\\Garage.dir")));
        // Still the two requests from before: the missing folder is noticed before anything is
        // asked of the shell.
        EXPECT_EQ(recorder.requests.size(), 2u);
        EXPECT_EQ(host.Unregister(), S_OK);
        // Asked last, once the calls above are over: S_OK means that the library counts no object
        // or lock of its own as still in use.
        EXPECT_EQ(host.CheckUnload(), S_OK);
    }
    EXPECT_NE(report.str().find("DllRegisterServer 0x00000000\n"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("DllCanUnloadNow 0x00000000\n"), std::string::npos) << report.str();
    const std::string garage = m_files.PosixPath() + "/My Plans/Garage";
    EXPECT_NE(report.str().find("Garage.dir failed: the folder " + garage + " does not exist\n"), std::string::npos)
        << report.str();

    const std::string environment = "HALVO_CONFIG_DIR='" + m_settings.Folder().PosixPath() + "' ";
    // The host above has unregistered, so the program registers anew. Its output goes to
    // /dev/null, which leaves only what "open" says in run.output, and && skips "open" if
    // registering failed.
    const auto run = test_support::RunCommand(environment + SHELL_HOST_PROGRAM + " register >/dev/null && " +
                                              environment + SHELL_HOST_PROGRAM + " open '" + m_files.PosixPath() +
                                              "/My Plans/Garage.dir'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("failed: the folder " + garage + " does not exist\n"), std::string::npos) << run.output;
}

// A file manager hands the handlers whole paths; a person types them from where they are. A path
// from the current folder opens the folder beside the file, and a missing one is named whole.
TEST_F(ShellHostRun, AFolderFileTypedFromTheCurrentFolderOpensItsFolder)
{
    std::filesystem::create_directories(m_files.PosixPath() + "/My Plans/Kitchen");
    std::ostringstream report;
    ASSERT_EQ(shell_host::RunShellHost({"register"}, report), 0) << report.str();
    // The current folder belongs to the whole process. It is put back before the first assertion
    // that can leave the test, or later tests would start in a folder that is about to go.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_files.PosixPath() + "/My Plans");
    win::ShellRequestRecorder recorder;
    const int opened = shell_host::RunShellHost({"open", "Kitchen.dir"}, report);
    const int missing = shell_host::RunShellHost({"open", "Garage.dir"}, report);
    std::filesystem::current_path(before);
    EXPECT_EQ(opened, 0) << report.str();
    // One request for two runs: Kitchen.dir made it, and Garage.dir has no folder to open.
    ASSERT_EQ(recorder.requests.size(), 1u) << report.str();
    EXPECT_EQ(recorder.requests[0].target, m_files.PosixPath() + "/My Plans/Kitchen");
    EXPECT_EQ(missing, 1);
    EXPECT_NE(report.str().find("failed: the folder " + m_files.PosixPath() + "/My Plans/Garage does not exist\n"),
              std::string::npos)
        << report.str();
}

// What the readers refuse at once, being no file, is named with the reason, after the handler's
// answer: a tip fails, a page says the file could not be read.
TEST_F(ShellHostRun, TipsAndPagesOfWhatIsNoFileSayWhy)
{
    const std::string environment = "HALVO_CONFIG_DIR='" + m_settings.Folder().PosixPath() + "' ";
    ASSERT_EQ(test_support::RunCommand(environment + SHELL_HOST_PROGRAM + " register").status, 0);
    const std::string pipe = m_files.Posix("pipe.hvo"), socket = m_files.Posix("socket.hvp"),
                      device = m_files.Posix("device.wds");
    // Opening a named pipe for reading normally waits for a writer, and there is none here; a
    // reader that opened it without looking first could hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(test_support::MakeSocketFile(socket));
    // A link, so the reason has to come from what the path leads to, not from the link itself.
    std::filesystem::create_symlink("/dev/null", device);
    const std::pair<std::string, std::string> cases[] = {
        {pipe, "a named pipe, not a file"},
        {socket, "a socket, not a file"},
        {device, "a device, not a file"},
        {m_files.Posix("missing.hvo"), "no such file"},
    };
    for (const auto& [path, reason] : cases) {
        const auto tip = test_support::RunCommand(environment + SHELL_HOST_PROGRAM + " tip '" + path + "'");
        EXPECT_EQ(tip.status, 1) << tip.output;
        // 0x80004005 is E_FAIL. The reason must stand on the line straight after the handler's
        // answer, with the path as it was typed.
        EXPECT_NE(tip.output.find("GetInfoTip 0x80004005\n" + path + ": " + reason + "\n"), std::string::npos)
            << tip.output;
        const auto pages = test_support::RunCommand(environment + SHELL_HOST_PROGRAM + " pages '" + path + "' '" +
                                                    m_files.Posix("sheet.png") + "'");
        // Only the text is checked here, not the exit status.
        EXPECT_NE(pages.output.find(path + ": " + reason + "\n"), std::string::npos) << pages.output;
    }
    // A file it reads says nothing of the kind.
    std::string object(256, '\0');
    // 256 bytes, all zero but for "HVO" at offsets 1 to 3, are enough for the handlers to take
    // this as an object file.
    object.replace(1, 3, "HVO");
    test_support::WriteWholeFile(m_files.Posix("chaise.hvo"), object);
    const auto tip =
        test_support::RunCommand(environment + SHELL_HOST_PROGRAM + " tip '" + m_files.Posix("chaise.hvo") + "'");
    EXPECT_EQ(tip.status, 0) << tip.output;
    // The ": " between path and reason serves as the sign of a complaint, so it must not occur
    // anywhere in the output, the tip's own text included.
    EXPECT_EQ(tip.output.find(": "), std::string::npos) << tip.output;
}

// The sheet a file manager shows the pages in, in the person's language: titled after the file,
// with OK, Cancel and Apply.
TEST_F(ShellHostRun, PagesShowTheFileManagersSheetInThePersonsLanguage)
{
    std::string object(256, '\0');
    object.replace(1, 3, "HVO");
    test_support::WriteWholeFile(m_files.Posix("chaise.hvo"), object);
    const std::pair<const char*, const char*> languages[] = {
        {"fr_FR.UTF-8", "sheet \"Propri\u00E9t\u00E9s de chaise.hvo\": [OK] [Annuler] [Appliquer]\n"},
        {"C", "sheet \"chaise.hvo Properties\": [OK] [Cancel] [Apply]\n"},
    };
    for (const auto& [language, sheet] : languages) {
        win::testing::ScopedEnvironment environment;
        // Set before the host is made and loaded, so that the library and the sheet both start out
        // in this language. Each round has its own scope.
        environment.Set("LC_ALL", language);
        std::ostringstream report;
        {
            shell_host::ShellHost host(report);
            ASSERT_TRUE(host.Load());
            ASSERT_EQ(host.Register(), S_OK);
            int count = 0;
            EXPECT_EQ(host.Pages(m_files.Windows("chaise.hvo"), m_files.Posix("sheet.png"), count), S_OK) << report.str();
            EXPECT_EQ(count, 1);
            EXPECT_EQ(host.CheckUnload(), S_OK);
        }
        // Read after the host is gone, so the report also holds whatever was written while it
        // closed.
        EXPECT_NE(report.str().find(sheet), std::string::npos) << report.str();
    }
}

// The icon a handler shows for a file it cannot read is its class's fixed one; written out, the
// picture keeps the icon's transparency, as ImageMagick reads it from the icon file itself.
TEST_F(ShellHostRun, IconsAreWrittenWithTheirMaskAsTransparency)
{
    const char* source = std::getenv("SUITE_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // A damaged file and the icon expected for it; the number in brackets is ImageMagick's index
    // of one picture within the icon file, counted from 0.
    struct Case {
        const char* file;
        const char* picture;  // the 32 x 32 picture of the handler's icon with the most colours
    };
    const Case cases[] = {
        {"damaged.hvo", "object.ico[3]"},
        {"damaged.hvp", "project.ico[0]"},
        {"damaged.wds", "scene.ico[0]"},
    };
    // The alpha channel, and the colours as they show over grey.
    const auto seen = [](const std::string& picture) {
        // Gives one alpha byte and three colour bytes a pixel. Flattening over grey makes the
        // colour hidden under fully transparent pixels irrelevant, which could otherwise differ
        // between two pictures that look alike.
        const std::string quoted = test_support::ShellQuoted(picture);
        return test_support::RunTool("convert " + quoted + " -alpha extract -depth 8 gray:-") +
               test_support::RunTool("convert " + quoted + " -background '#808080' -flatten -depth 8 rgb:-");
    };
    std::ostringstream report;
    shell_host::ShellHost host(report);
    ASSERT_TRUE(host.Load());
    ASSERT_EQ(host.Register(), S_OK);
    for (const Case& c : cases) {
        // The text is no valid file of any of the three kinds, so the handler has to fall back on
        // its class's icon.
        test_support::WriteWholeFile(m_files.Posix(c.file), "not a file of the suite");
        const std::string large = m_files.Posix("large.png"), small = m_files.Posix("small.png");
        ASSERT_EQ(host.Icons(m_files.Windows(c.file), large, small), S_OK) << report.str();
        const std::string expected = seen(std::string(source) + "/hvshlext/resources/" + c.picture);
        // 32 x 32 pixels of 4 bytes make 4096. Without this check a failed conversion on both
        // sides would compare two empty strings and pass.
        ASSERT_EQ(expected.size(), 32u * 32u * 4u);
        // Compared as a truth value, so that a failure prints the file's name and not 4096 raw
        // bytes.
        EXPECT_TRUE(seen(large) == expected) << c.file;
        EXPECT_TRUE(seen(small) == expected) << c.file << ": the small icon is the fixed one too";
    }
    EXPECT_EQ(host.CheckUnload(), S_OK);
}

// Every step is a process of its own, and the registry in the settings folder carries the state
// from one to the next, so the order of the steps matters. The outputs are compared whole: one
// extra line fails the test.
TEST_F(ShellHostRun, ProgramRegistersDumpsFindsAndUnregisters)
{
    const std::string program = std::string(SHELL_HOST_PROGRAM) + " ";
    const std::string environment = "HALVO_CONFIG_DIR='" + m_settings.Folder().PosixPath() + "' ";
    auto run = [&](const std::string& arguments) { return test_support::RunTool(environment + program + arguments); };
    EXPECT_EQ(run("register"), "DllRegisterServer 0x00000000\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("dump HKCR .hvo"), ".hvo\n.hvo :  = 1 HvoObject\n");
    // chair.lmo is never created, so the handler is found by the extension alone; the folder in
    // the next step leads to a different class.
    EXPECT_EQ(run("find '" + m_files.PosixPath() + "/chair.lmo' thumbnail"),
              "{4C5F1640-3FF2-4416-8C08-4246674D106E}\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("find '" + m_files.PosixPath() + "' thumbnail"),
              "{1D1CE564-825F-477D-948B-40BBCFB00104}\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("unregister"), "DllUnregisterServer 0x00000000\nDllCanUnloadNow 0x00000000\n");
    // Unregistering leaves the .dir key with its Shell and ShellEx keys, but nothing beneath those
    // two.
    EXPECT_EQ(run("dump HKCR .dir"), ".dir\n.dir\\Shell\n.dir\\ShellEx\n");
}

}  // namespace
