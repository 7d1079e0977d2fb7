// The desktop thumbnailer as a person and a desktop's thumbnail service run it: a program started
// with HOME and the XDG folders in a temporary folder and no display.
#include <gtest/gtest.h>

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixtures.h"
#include "shell/FileManager.h"
#include "shell_host/ShellHost.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The pixels of a PNG as ImageMagick decodes them.
std::string PngPixels(const std::string& path) { return test_support::RunTool("convert " + Quoted(path) + " rgba:-"); }
std::string PngSize(const std::string& path) { return test_support::RunTool("identify -format '%w x %h' " + Quoted(path)); }

struct Fixture {
    std::string name;
    std::string bytes;
};

std::vector<Fixture> Fixtures()
{
    const std::string bmp = shell_fixtures::BmpPicture(8, 160, 100);
    shell_fixtures::ObjectContent object;
    object.name = "Chaise";
    object.thumbnail = bmp;
    shell_fixtures::ObjectContent lmo = object;
    lmo.lmo = true;
    shell_fixtures::Q3dContent q3d;
    q3d.thumbnail = shell_fixtures::JpegPicture(120, 90, false);
    q3d.name = "Table";
    shell_fixtures::ProjectContent project;
    project.picture1 = bmp;
    project.picture2 = shell_fixtures::BmpPicture(24, 90, 120);
    shell_fixtures::ProjectContent scene = project;
    scene.scene = true;
    return {
        {"kitchen.hvp", shell_fixtures::ProjectFile(project)},
        {"chaise.hvo", shell_fixtures::ObjectFile(object)},
        {"chaise.lmo", shell_fixtures::ObjectFile(lmo)},
        {"table.q3d", shell_fixtures::Q3dFile(q3d)},
        {"salon.wds", shell_fixtures::ProjectFile(scene)},
        {"salon.dir", shell_fixtures::DirFile(bmp, "Salon")},
    };
}

// A home of its own for the program: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME in a temporary
// folder, no display and no configuration folder of the tests.
class DesktopThumbnailer : public ::testing::Test {
protected:
    DesktopThumbnailer()
    {
        fs::create_directories(Home() + "/.config");
        fs::create_directories(Home() + "/.local/share");
        fs::create_directories(Work());
    }

    std::string Home() const { return m_root.Posix("home"); }
    std::string Work() const { return m_root.Posix("work"); }
    std::string DataHome() const { return Home() + "/.local/share"; }
    std::string ConfigHome() const { return m_configHome.empty() ? Home() + "/.config" : m_configHome; }
    void UseConfigHome(const std::string& folder) { m_configHome = folder; }

    std::string Environment() const
    {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u HALVO_CONFIG_DIR HOME=" + Quoted(Home()) +
               " XDG_CONFIG_HOME=" + Quoted(ConfigHome()) + " XDG_DATA_HOME=" + Quoted(DataHome()) + " ";
    }
    test_support::CommandRun Run(const std::string& program, const std::string& arguments) const
    {
        return test_support::RunCommand(Environment() + Quoted(program) + " " + arguments + " 2>&1");
    }
    test_support::CommandRun Run(const std::string& arguments) const { return Run(THUMBNAILER_PROGRAM, arguments); }

    std::string Write(const Fixture& fixture) const
    {
        const std::string path = Work() + "/" + fixture.name;
        test_support::WriteWholeFile(path, fixture.bytes);
        return path;
    }

    // The thumbnail the shell host makes of the same file, with a registry of its own.
    std::string HostThumbnailPixels(const std::string& path, int size)
    {
        const win::testing::OwnSettings settings;
        const std::string png = m_root.Posix("host.png");
        std::ostringstream report;
        {
            shell_host::ShellHost host(report);
            EXPECT_TRUE(host.Load());
            EXPECT_EQ(host.Register(), S_OK);
            EXPECT_EQ(host.Thumbnail(win::ToWindowsPath(path), png, size), S_OK) << report.str();
            EXPECT_EQ(host.CheckUnload(), S_OK);
        }
        return PngPixels(png);
    }

    win::TemporaryFolder m_root;

private:
    std::string m_configHome;
};

TEST_F(DesktopThumbnailer, MakesEachFamilysPngAsTheShellHostShowsIt)
{
    for (const Fixture& fixture : Fixtures()) {
        const std::string input = Write(fixture);
        const std::string output = Work() + "/out.png";
        fs::remove(output);
        const auto run = Run("-s 128 " + Quoted(input) + " " + Quoted(output));
        ASSERT_EQ(run.status, 0) << fixture.name << ": " << run.output;
        EXPECT_EQ(PngSize(output), "128 x 128") << fixture.name;
        EXPECT_TRUE(PngPixels(output) == HostThumbnailPixels(input, 128)) << fixture.name;
    }
    EXPECT_TRUE(fs::is_empty(ConfigHome())) << "a run leaves the user's configuration as it was";
}

TEST_F(DesktopThumbnailer, RefusesFilesItCannotShowAndWritesNothing)
{
    const std::string object = shell_fixtures::ObjectFile({.name = "Chaise", .thumbnail = shell_fixtures::BmpPicture(8, 16, 16)});
    const Fixture refused[] = {
        {"notes.txt", "nothing to see"},
        {"cut.hvo", object.substr(0, object.size() / 2)},
        {"foreign.hvp", "%PDF-1.4 not a project"},
        {"empty.dir", ""},
        {"bare.hvp", shell_fixtures::ProjectFile({})},  // no picture: the desktop shows the type
    };
    const std::string output = Work() + "/out.png";
    for (const Fixture& fixture : refused) {
        fs::remove(output);
        const auto run = Run("-s 128 " + Quoted(Write(fixture)) + " " + Quoted(output));
        EXPECT_NE(run.status, 0) << fixture.name;
        EXPECT_NE(run.output.find(fixture.name), std::string::npos) << "names the file: " << run.output;
        EXPECT_FALSE(fs::exists(output)) << fixture.name;
    }
    for (const char* size : {"0", "-5", "12x", "99999"})
        EXPECT_NE(Run(std::string("-s ") + size + " " + Quoted(Write(Fixtures()[1])) + " " + Quoted(output)).status, 0)
            << size;
    EXPECT_EQ(Run("").status, 2);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(DesktopThumbnailer, EmptyReadOnlyConfigurationStaysUntouched)
{
    const std::string config = m_root.Posix("read-only-config");
    fs::create_directories(config);
    chmod(config.c_str(), 0555);
    UseConfigHome(config);
    const std::string output = Work() + "/out.png";
    const auto run = Run("-s 96 " + Quoted(Write(Fixtures()[0])) + " " + Quoted(output));
    chmod(config.c_str(), 0755);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(PngSize(output), "96 x 96");
    EXPECT_TRUE(fs::is_empty(config));
}

// A desktop entry's value with its escapes undone, and an Exec line split into its arguments with
// the field codes replaced, as a thumbnail service reads them.
std::string EntryValue(const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::vector<std::string> ExecArguments(const std::string& exec, const std::string& size, const std::string& input,
                                       const std::string& output)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false, started = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            inQuotes = started = true;
        } else if (c == ' ') {
            if (started)
                arguments.push_back(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.push_back(current);
    for (std::string& argument : arguments) {
        if (argument == "%s")
            argument = size;
        else if (argument == "%i")
            argument = input;
        else if (argument == "%o")
            argument = output;
        for (size_t at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
            argument.erase(at, 1);
    }
    return arguments;
}

std::string EntryKey(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return EntryValue(line.substr(key.size() + 1));
    return "";
}

// The type globs2 gives the file name, as shared-mime-info readers match: without regard to case.
std::string MimeTypeOf(const std::string& globs2, const std::string& fileName)
{
    std::istringstream lines(globs2);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ':');)
            fields.push_back(field);
        if (fields.size() >= 3 && fnmatch(fields[2].c_str(), fileName.c_str(), FNM_CASEFOLD) == 0)
            return fields[1];
    }
    return "";
}

TEST_F(DesktopThumbnailer, InstallServesTheDesktopAndUninstallTakesItAllBack)
{
    const auto install = Run("--install");
    ASSERT_EQ(install.status, 0) << install.output;
    const std::string entryPath = DataHome() + "/thumbnailers/hvshlext.thumbnailer";
    const std::string packagePath = DataHome() + "/mime/packages/hvshlext.xml";
    ASSERT_TRUE(fs::exists(entryPath));
    ASSERT_TRUE(fs::exists(packagePath));
    test_support::RunTool("xmllint --noout " + Quoted(packagePath));

    const std::string globs2 = test_support::ReadWholeFile(DataHome() + "/mime/globs2");
    const std::pair<const char*, const char*> types[] = {
        {"a.hvo", "application/x-halvo-object"},  {"a.lmo", "application/x-halvo-object"},
        {"a.q3d", "application/x-halvo-object"},  {"A.HVP", "application/x-halvo-project"},
        {"a.wds", "application/x-halvo-scene"},   {"a.dir", "application/x-halvo-folder-description"},
    };
    for (const auto& [name, type] : types)
        EXPECT_EQ(MimeTypeOf(globs2, name), type) << name;

    // The desktop's side: the entry that lists the file's type, its TryExec, its Exec line.
    const std::string input = Work() + "/Mon projet " + "kitchen.hvp";
    test_support::WriteWholeFile(input, Fixtures()[0].bytes);
    const std::string type = MimeTypeOf(globs2, fs::path(input).filename().string());
    std::string entry;
    for (const auto& file : fs::directory_iterator(DataHome() + "/thumbnailers")) {
        const std::string text = test_support::ReadWholeFile(file.path().string());
        if (EntryKey(text, "MimeType").find(type + ";") != std::string::npos)
            entry = text;
    }
    ASSERT_FALSE(entry.empty()) << "no entry for " << type;
    EXPECT_EQ(access(EntryKey(entry, "TryExec").c_str(), X_OK), 0);
    for (const char* size : {"128", "256"}) {
        const std::string output = Work() + "/thumb " + size + ".png";
        std::string command;
        for (const std::string& argument : ExecArguments(EntryKey(entry, "Exec"), size, input, output))
            command += Quoted(argument) + " ";
        const auto run = test_support::RunCommand(Environment() + command + "2>&1");
        ASSERT_EQ(run.status, 0) << command << ": " << run.output;
        EXPECT_EQ(PngSize(output), std::string(size) + " x " + size);
    }
    win::testing::ScopedEnvironment registry;
    registry.Set("HALVO_CONFIG_DIR", (ConfigHome() + "/halvo-suite").c_str());
    EXPECT_TRUE(shell::FindHandler(win::ToWindowsPath(input), shell::HandlerService::Thumbnail)) << "registered";

    const auto uninstall = Run("--uninstall");
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    EXPECT_FALSE(fs::exists(entryPath));
    EXPECT_FALSE(fs::exists(packagePath));
    EXPECT_EQ(MimeTypeOf(test_support::ReadWholeFile(DataHome() + "/mime/globs2"), "a.hvo"), "");
    for (const auto& [name, type] : types)
        EXPECT_FALSE(shell::FindHandler("C:\\" + std::string(name), shell::HandlerService::Thumbnail)) << name;
}

TEST_F(DesktopThumbnailer, CmakeInstallPutsEverythingUnderThePrefix)
{
    const std::string prefix = m_root.Posix("prefix with blank");
    const std::string log = test_support::RunTool("cmake --install " + Quoted(SUITE_BUILD_DIR) +
                                                  " --component thumbnailer --prefix " + Quoted(prefix) + " 2>&1");
    const std::string program = prefix + "/lib/hvshlext/hvshlext-thumbnailer";
    for (const std::string& file : {program, prefix + "/lib/hvshlext/libHvShlExt.so",
                                    prefix + "/share/thumbnailers/hvshlext.thumbnailer",
                                    prefix + "/share/mime/packages/hvshlext.xml", prefix + "/share/mime/globs2"})
        EXPECT_TRUE(fs::exists(file)) << file << "\n" << log;
    const std::string entry = test_support::ReadWholeFile(prefix + "/share/thumbnailers/hvshlext.thumbnailer");
    EXPECT_EQ(EntryKey(entry, "TryExec"), program);
    EXPECT_EQ(ExecArguments(EntryKey(entry, "Exec"), "64", "in", "out"),
              (std::vector<std::string>{program, "-s", "64", "in", "out"}));

    const std::string input = Write(Fixtures()[1]);
    const std::string installed = Work() + "/installed.png", built = Work() + "/built.png";
    const auto run = Run(program, "-s 128 " + Quoted(input) + " " + Quoted(installed));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(Run("-s 128 " + Quoted(input) + " " + Quoted(built)).status, 0);
    EXPECT_TRUE(PngPixels(installed) == PngPixels(built));
}

}  // namespace
