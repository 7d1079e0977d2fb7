#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "shell_host/ShellHost.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinModule.h"
#include "win/WinShell.h"
#include "win/testing/OwnSettings.h"

namespace {

TEST(RundllCommand, ModuleEntryAndTheRestOfTheLine)
{
    struct Case {
        std::string line;
        bool parsed;
        std::string module, entry, arguments;
    };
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
    ShellHostRun()
    {
        const std::string folder = m_programs.PosixPath() + "/Halvo Programme";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(HVSHLEXT_FOLDER) + "/libHvShlExt.so", folder + "/libHvShlExt.so");
        win::SetModuleSearchPath({folder});
    }
    ~ShellHostRun() override { win::SetModuleSearchPath({}); }

    win::testing::OwnSettings m_settings;
    win::TemporaryFolder m_programs;
    win::TemporaryFolder m_files;
};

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
        win::ShellRequestRecorder recorder;
        EXPECT_TRUE(host.OpenDescribedFolder(m_files.Windows("My Plans\\Kitchen.dir")));
        EXPECT_TRUE(host.OpenDescribedFolder(m_files.PosixPath() + "/My Plans/Kitchen.dir"));
        ASSERT_EQ(recorder.requests.size(), 2u);
        for (const win::ShellOpenRequest& request : recorder.requests) {
            EXPECT_EQ(request.file, "explorer.exe");
            EXPECT_EQ(request.target, m_files.PosixPath() + "/My Plans/Kitchen");
        }
        EXPECT_EQ(host.Unregister(), S_OK);
        EXPECT_EQ(host.CheckUnload(), S_OK);
    }
    EXPECT_NE(report.str().find("DllRegisterServer 0x00000000\n"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("DllCanUnloadNow 0x00000000\n"), std::string::npos) << report.str();
}

TEST_F(ShellHostRun, ProgramRegistersDumpsFindsAndUnregisters)
{
    const std::string program = std::string(SHELL_HOST_PROGRAM) + " ";
    const std::string environment = "HALVO_CONFIG_DIR='" + m_settings.Folder().PosixPath() + "' ";
    auto run = [&](const std::string& arguments) { return test_support::RunTool(environment + program + arguments); };
    EXPECT_EQ(run("register"), "DllRegisterServer 0x00000000\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("dump HKCR .hvo"), ".hvo\n.hvo :  = 1 HvoObject\n");
    EXPECT_EQ(run("find '" + m_files.PosixPath() + "/chair.lmo' thumbnail"),
              "{4C5F1640-3FF2-4416-8C08-4246674D106E}\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("find '" + m_files.PosixPath() + "' thumbnail"),
              "{1D1CE564-825F-477D-948B-40BBCFB00104}\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("unregister"), "DllUnregisterServer 0x00000000\nDllCanUnloadNow 0x00000000\n");
    EXPECT_EQ(run("dump HKCR .dir"), ".dir\n.dir\\Shell\n.dir\\ShellEx\n");
}

}  // namespace
