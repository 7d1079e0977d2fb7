// The desktop thumbnailer as a person and a desktop's thumbnail service run it: a program started
// with HOME and the XDG folders in a temporary folder and no display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PrivateUser.h"
#include "ShellFixtures.h"
#include "ThumbnailService.h"
#include "shell/FileManager.h"
#include "shell_host/ShellHost.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using test_support::ShellQuoted;

// The pixels of a PNG as ImageMagick decodes them.
std::string PngPixels(const std::string& path)
{
    // Raw RGBA has four bytes per pixel and no header or text chunks, so two PNGs compare equal
    // when their pixels agree, whatever metadata each one carries. A 128 x 128 picture gives 128 *
    // 128 * 4 = 65536 bytes.
    return test_support::RunTool("convert " + ShellQuoted(path) + " rgba:-");
}
// ImageMagick's text of a PNG by its -format escapes: "%w x %h", "%[Thumb::URI]".
std::string Identify(const std::string& path, const std::string& format)
{
    // The format is quoted as an argument of its own, since formats such as "%w x
    // %h|%[Thumb::URI]" hold blanks and a '|' that the shell would otherwise act on.
    return test_support::RunTool("identify -format " + ShellQuoted(format) + " " + ShellQuoted(path));
}
std::string PngSize(const std::string& path) { return Identify(path, "%w x %h"); }

// A file to be written into the work folder. The name is a bare file name whose extension counts
// as much as the bytes, because types and handlers are looked up by it.
struct Fixture {
    std::string name;
    std::string bytes;
};

// Tests below pick entries by position: 0 is the project kitchen.hvp and 1 the object chaise.hvo.
// New families belong at the end of the list, or those tests silently run on another file.
std::vector<Fixture> Fixtures()
{
    const std::string bmp = shell_fixtures::BmpPicture(8, 160, 100);
    shell_fixtures::ObjectContent object;
    object.name = "Chaise";
    object.thumbnail = bmp;
    // Copied once name and thumbnail are set, so the two object files differ in the lmo flag
    // alone. The scene below is derived from the project in the same way.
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

// The program run as a user of its own (PrivateUser), with a folder for its files beside that
// user's home.
class DesktopThumbnailer : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so m_root already exists when Work() asks it
    // for a path. The folder has to be there before the first Write.
    DesktopThumbnailer() { fs::create_directories(Work()); }

    std::string Home() const { return m_user.Home(); }
    std::string Work() const { return m_root.Posix("work"); }
    std::string DataHome() const { return m_user.DataHome(); }
    std::string CacheHome() const { return m_user.CacheHome(); }
    std::string ConfigHome() const { return m_user.ConfigHome(); }
    void UseConfigHome(const std::string& folder) { m_user.UseConfigHome(folder); }
    // Put directly before the command word with nothing in between, so the text has to bring its
    // own separator at the end.
    std::string Environment() const { return m_user.ShellPrefix(); }

    // The error stream is folded into the output, so a test finds a message on whichever stream it
    // was written. The arguments are pasted into the shell line as they are: callers quote each
    // path themselves.
    test_support::CommandRun Run(const std::string& program, const std::string& arguments) const
    {
        return test_support::RunCommand(Environment() + ShellQuoted(program) + " " + arguments + " 2>&1");
    }
    // With one string, that string is the arguments and the program is the one from the build. The
    // form with two strings is for running another copy, such as an installed one.
    test_support::CommandRun Run(const std::string& arguments) const { return Run(THUMBNAILER_PROGRAM, arguments); }

    // A file's address and MIME type as GIO, and so the file managers built on it, give them, with
    // the user's MIME database.
    struct GioFile {
        // Both fields stay empty when gio prints no matching line; nothing here reports that, so
        // it shows up in the comparisons the tests make.
        std::string uri;
        std::string type;
    };
    GioFile Gio(const std::string& path) const
    {
        std::istringstream lines(
            test_support::RunTool(Environment() + "gio info -a standard::content-type " + ShellQuoted(path)));
        GioFile file;
        for (std::string line; std::getline(lines, line);) {
            // The address line starts at the first column, and its label "uri: " is 5 characters
            // long, which is where the value begins.
            if (line.rfind("uri: ", 0) == 0)
                file.uri = line.substr(5);
            else if (line.find("standard::content-type: ") != std::string::npos)
                file.type = line.substr(line.find(": ") + 2);
        }
        return file;
    }

    // Returns the path so that a call can be nested straight into ShellQuoted when the command
    // line is put together.
    std::string Write(const Fixture& fixture) const
    {
        const std::string path = Work() + "/" + fixture.name;
        test_support::WriteWholeFile(path, fixture.bytes);
        return path;
    }

    // The thumbnail the shell host makes of the same file, with a registry of its own.
    std::string HostThumbnailPixels(const std::string& path, int size)
    {
        // Declared before the host and so destroyed after it: registering, finding the handler and
        // making the thumbnail all happen while these settings are in force.
        const win::testing::OwnSettings settings;
        const std::string png = m_root.Posix("host.png");
        std::ostringstream report;
        {
            // The block ends the host's life before the picture is decoded, while the report,
            // declared outside, outlives it. The order of calls matters: load, register, make the
            // thumbnail, and only then ask whether the extension can be unloaded.
            shell_host::ShellHost host(report);
            EXPECT_TRUE(host.Load());
            EXPECT_EQ(host.Register(), S_OK);
            EXPECT_EQ(host.Thumbnail(win::ToWindowsPath(path), png, size), S_OK) << report.str();
            EXPECT_EQ(host.CheckUnload(), S_OK);
        }
        return PngPixels(png);
    }

    win::TemporaryFolder m_root;
    shell_fixtures::PrivateUser m_user;
};

// Each family takes two routes to a picture, the program in a process of its own and the shell
// host inside the test, and both must give the same pixels. The PNG files themselves may differ,
// since only decoded pixels are compared.
TEST_F(DesktopThumbnailer, MakesEachFamilysPngAsTheShellHostShowsIt)
{
    for (const Fixture& fixture : Fixtures()) {
        const std::string input = Write(fixture);
        const std::string output = Work() + "/out.png";
        // The output name is the same for every fixture. Without the removal, a run that wrote
        // nothing could pass on the picture of the fixture before it.
        fs::remove(output);
        const auto run = Run("-s 128 " + ShellQuoted(input) + " " + ShellQuoted(output));
        ASSERT_EQ(run.status, 0) << fixture.name << ": " << run.output;
        EXPECT_EQ(PngSize(output), "128 x 128") << fixture.name;
        // Compared with == inside EXPECT_TRUE so that a mismatch prints the fixture's name and not
        // two blocks of 65536 raw bytes.
        EXPECT_TRUE(PngPixels(output) == HostThumbnailPixels(input, 128)) << fixture.name;
    }
    // is_empty throws when the folder is missing, so this needs the configuration folder to exist
    // as well as to hold nothing.
    EXPECT_TRUE(fs::is_empty(ConfigHome())) << "a run leaves the user's configuration as it was";
}

TEST_F(DesktopThumbnailer, RefusesFilesItCannotShowAndWritesNothing)
{
    // A complete object file, so that the half kept for cut.hvo is refused for being cut and not
    // for some other flaw in the fixture.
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
        const auto run = Run("-s 128 " + ShellQuoted(Write(fixture)) + " " + ShellQuoted(output));
        EXPECT_NE(run.status, 0) << fixture.name;
        // The program's message has to tell the user which file it refused, so a silent non-zero
        // status is not enough.
        EXPECT_NE(run.output.find(fixture.name), std::string::npos) << "names the file: " << run.output;
        EXPECT_FALSE(fs::exists(output)) << fixture.name;
    }
    // The input is a good object file, which leaves the size as the only ground for refusal: zero,
    // negative, a number with trailing text, and one that is too large.
    for (const char* size : {"0", "-5", "12x", "99999"})
        EXPECT_NE(Run(std::string("-s ") + size + " " + ShellQuoted(Write(Fixtures()[1])) + " " + ShellQuoted(output)).status, 0)
            << size;
    // A call without arguments has a status of its own, 2, apart from the 1 that the next test
    // expects for an input that is no file.
    EXPECT_EQ(Run("").status, 2);
    // The output was last removed before the final refused file, so this also covers the runs with
    // bad sizes.
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(DesktopThumbnailer, SaysWhyWhatIsNoFileGetsNoThumbnail)
{
    // The names carry the suite's extensions, so the answer must come from what is found at the
    // path. Opening a pipe for reading waits until somebody writes to it; a program that simply
    // opened its input would hang here.
    const std::string pipe = Work() + "/pipe.hvo", folder = Work() + "/folder.hvp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder);
    const std::pair<std::string, std::string> cases[] = {
        {pipe, "a named pipe, not a file"},
        {folder, "a folder, not a file"},
        {Work() + "/missing.hvo", "no such file"},
    };
    const std::string output = Work() + "/out.png";
    for (const auto& [input, reason] : cases) {
        const auto run = Run("-s 128 " + ShellQuoted(input) + " " + ShellQuoted(output));
        EXPECT_EQ(run.status, 1) << input;
        // The whole output is compared, so the reason must be the one line printed, on either
        // stream, in the form "program: path: reason".
        EXPECT_EQ(run.output, "hvshlext-thumbnailer: " + input + ": " + reason + "\n");
        EXPECT_FALSE(fs::exists(output)) << input;
    }
}

// Without a registration of the user's own, a run registers the shell extension for itself; that
// leaves nothing behind even when the service stops the run, which a killed run could not clean up.
TEST_F(DesktopThumbnailer, ARunStoppedMidwayLeavesNoRegistryBehind)
{
    const std::string temporary = m_root.Posix("tmp");
    fs::create_directories(temporary);
    win::testing::ScopedEnvironment environment;
    // TMPDIR points at a folder that holds nothing else, so anything the run leaves behind is
    // visible to the is_empty check at the end.
    environment.Set("TMPDIR", temporary.c_str());
    // A service's file that nobody reads yet: the run waits there, its picture made.
    const std::string output = Work() + "/held.png";
    // Opening a pipe for writing waits until a reader opens it. As no reader ever comes, the run
    // stops at a known point and cannot finish before the signal reaches it.
    ASSERT_EQ(mkfifo(output.c_str(), 0600), 0);
    // Started without waiting for its end, unlike Run, and with a list of arguments that needs no
    // quoting. The process id is needed for the signal and for waitpid.
    const pid_t run = m_user.Start({THUMBNAILER_PROGRAM, "-s", "128", Write(Fixtures()[1]), output});
    ASSERT_GT(run, 0);
    const auto waitsForAReader = [&] {
        // On Linux this file names the kernel function a process sleeps in, and wait_for_partner
        // is where the open of a pipe waits for its other end. Any other text means that the run
        // has not got there yet.
        return test_support::ReadWholeFile("/proc/" + std::to_string(run) + "/wchan") == "wait_for_partner";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Looks every 20 ms and gives up after 60 s. The check that follows is an EXPECT and not an
    // ASSERT, so even a run that never arrived is still stopped and collected below.
    while (!waitsForAReader() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(waitsForAReader()) << "the run did not come to its output";
    kill(run, SIGTERM);
    int status = 0;
    // Waits for the process to be gone before the folders are looked at, and collects it so that
    // no zombie stays behind.
    ASSERT_EQ(waitpid(run, &status, 0), run);
    // True for a process ended by a signal and false for one that exited by itself, so the empty
    // folders below are not the work of an orderly exit.
    EXPECT_TRUE(WIFSIGNALED(status));
    // The message is built only when the check fails, which means the folder has at least one
    // entry, so the iterator can be dereferenced there.
    EXPECT_TRUE(fs::is_empty(temporary)) << "left in $TMPDIR: " << fs::directory_iterator(temporary)->path();
    EXPECT_TRUE(fs::is_empty(ConfigHome()));
}

TEST_F(DesktopThumbnailer, WritesWholeIntoTheFileTheServiceHoldsOpen)
{
    // A name that addresses escape, with a blank, a '#' and letters outside ASCII.
    const std::string input = Write({"Mon salon #2 \u00E9t\u00E9.hvo", Fixtures()[1].bytes});
    // The service's file, made before the run and read back through the descriptor it keeps,
    // holding older bytes than any thumbnail is long.
    const std::string output = Work() + "/tumbler-XXXXXX.png";
    test_support::WriteWholeFile(output, std::string(300000, 'x'));
    // Opened before the run, the descriptor stays tied to this very file. A program that wrote a
    // new file and renamed it over the path would leave the old 'x' bytes to be read here.
    const int held = open(output.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const auto run = Run("-s 128 " + ShellQuoted(input) + " " + ShellQuoted(output));
    // Larger than the 300000 old bytes, so that a single read has room for the whole file whatever
    // its length is after the run.
    std::string bytes(400000, '\0');
    const ssize_t read = pread(held, bytes.data(), bytes.size(), 0);
    // Closed before the assertions, because a failing ASSERT returns from the test at once and
    // would leave the descriptor open.
    close(held);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_GT(read, 0);
    bytes.resize(static_cast<size_t>(read));
    EXPECT_EQ(bytes.size(), fs::file_size(output)) << "cut to the picture's length";
    const std::string readBack = Work() + "/read-back.png";
    test_support::WriteWholeFile(readBack, bytes);
    // Decoding to the full 65536 bytes shows that the file read through the descriptor is a
    // complete 128 x 128 picture.
    EXPECT_EQ(PngPixels(readBack).size(), 128u * 128u * 4u);
    // The keys of a cache entry, as the cache's other users compare them.
    struct stat file{};
    // st_mtime counts whole seconds, the form in which Thumb::MTime holds the time. Both keys are
    // compared as text, so an address escaped differently from GIO's would not match although it
    // names the same file.
    ASSERT_EQ(stat(input.c_str(), &file), 0);
    EXPECT_EQ(Identify(readBack, "%[Thumb::URI]|%[Thumb::MTime]"),
              Gio(input).uri + "|" + std::to_string(file.st_mtime));
}

TEST_F(DesktopThumbnailer, AWriteCutShortFailsAndLeavesNoPicture)
{
    ASSERT_EQ(Run("--install").status, 0);  // the registry is written before the disk is "full"
    const std::string input = Write(Fixtures()[1]);
    const std::string held = Work() + "/held.png";
    const std::string fresh = Work() + "/fresh.png";
    // One output exists before the run and the other does not. The program must treat them
    // differently on failure: the first belongs to the service and stays, the second is its own
    // and goes.
    test_support::WriteWholeFile(held, "");
    test_support::CommandRun intoHeld, intoFresh;
    {
        // The limit holds for this block only. Both runs fall inside it, while the files this test
        // writes itself, before and after, do not. The results are declared outside so that they
        // can be checked once the limit is gone.
        const test_support::FileSizeLimit full(1000);  // a thumbnail is some 40 KB
        intoHeld = Run("-s 128 " + ShellQuoted(input) + " " + ShellQuoted(held));
        intoFresh = Run("-s 128 " + ShellQuoted(input) + " " + ShellQuoted(fresh));
    }
    for (const auto* run : {&intoHeld, &intoFresh}) {
        EXPECT_NE(run->status, 0);
        // "File too large" is the system's text for EFBIG, the error of a write beyond the size
        // limit, so the message must pass on the real cause.
        EXPECT_NE(run->output.find("File too large"), std::string::npos) << run->output;
    }
    EXPECT_EQ(fs::file_size(held), 0u) << "the service's own file is left empty";
    EXPECT_FALSE(fs::exists(fresh)) << "a file made by the run is removed again";

    // A damaged file leaves the service's file as it was.
    const auto refused = Run("-s 128 " + ShellQuoted(Write({"cut.hvp", "Halvo - Projekt"})) + " " + ShellQuoted(held));
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(fs::file_size(held), 0u);
}

TEST_F(DesktopThumbnailer, EmptyReadOnlyConfigurationStaysUntouched)
{
    const std::string config = m_root.Posix("read-only-config");
    fs::create_directories(config);
    // The folder can be read and entered but not written to.
    chmod(config.c_str(), 0555);
    // Has to come before Run, which puts the environment together anew for each command.
    UseConfigHome(config);
    const std::string output = Work() + "/out.png";
    const auto run = Run("-s 96 " + ShellQuoted(Write(Fixtures()[0])) + " " + ShellQuoted(output));
    // Rights are given back before any assertion can leave the test, so that the temporary folder
    // can be cleaned up in every case.
    chmod(config.c_str(), 0755);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(PngSize(output), "96 x 96");
    // Mode bits do not hold back every user, root for one, so the test also looks whether anything
    // was written.
    EXPECT_TRUE(fs::is_empty(config));
}

// A desktop entry's value with its escapes undone, and an Exec line split into its arguments with
// the field codes replaced, as a thumbnail service reads them.
std::string EntryValue(const std::string& value)
{
    // Works from left to right and takes a backslash together with the character after it, so
    // "\\s" in the file is a backslash and an 's', while "\s" is a blank.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // Any other escaped character stands for itself, which also covers the doubled
            // backslash.
            text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

// Expects the text after EntryValue has undone the escapes of the value, since quoting is a second
// layer on top. The line is split first and the field codes are replaced afterwards, so a path
// with blanks stays one argument.
std::vector<std::string> ExecArguments(const std::string& exec, const std::string& size, const std::string& input,
                                       const std::string& output)
{
    std::vector<std::string> arguments;
    std::string current;
    // started tells an argument that is empty from no argument at all: "" in quotes yields an
    // empty string, while two blanks in a row yield nothing.
    bool inQuotes = false, started = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            // A backslash escapes only inside quotes; outside it is a character like any other.
            if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            // A quote can open in the middle of a word and adds to it: a"b c"d becomes the one
            // argument "ab cd".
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
    // The last argument has no blank after it, so it is added here. Text after a quote that never
    // closes is kept the same way.
    if (started)
        arguments.push_back(current);
    // A code is replaced only where it is the whole argument; "x%i" stays as it is.
    for (std::string& argument : arguments) {
        if (argument == "%s")
            argument = size;
        else if (argument == "%i")
            argument = input;
        else if (argument == "%o")
            argument = output;
        // Searching on from at + 1 steps over the '%' just kept, so each pair gives one: "%%%%"
        // becomes "%%" and not a single '%'.
        for (size_t at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
            argument.erase(at, 1);
    }
    return arguments;
}

// The key must stand at the start of a line with '=' right behind it, so "Exec" does not pick up
// the "TryExec=" line. The first match counts, and a missing key gives an empty string.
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
        // A line reads weight:type:pattern, possibly with flags behind:
        // "50:application/x-halvo-object:*.hvo" puts the type in field 1 and the pattern in field
        // 2. The first line that matches decides, and shorter lines are passed over.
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
    // The test follows one installation through its whole life: what it reports, the files and
    // types it adds, a thumbnail made by way of the entry alone, and then the removal of all of
    // it.
    const auto install = Run("--install");
    ASSERT_EQ(install.status, 0) << install.output;
    const std::string entryPath = DataHome() + "/thumbnailers/hvshlext.thumbnailer";
    const std::string packagePath = DataHome() + "/mime/packages/hvshlext.xml";
    ASSERT_TRUE(fs::exists(entryPath));
    ASSERT_TRUE(fs::exists(packagePath));
    // It says what it wrote and where; the build's program is out of the sandbox's sight.
    const std::string hives = ConfigHome() + "/halvo-suite";
    for (const std::string& line : {"registered the shell extension in the registry in " + hives, "wrote " + entryPath,
                                    "wrote " + packagePath, "updated the MIME database in " + DataHome() + "/mime"})
        EXPECT_NE(install.output.find(line + "\n"), std::string::npos) << line << "\n" << install.output;
    EXPECT_NE(install.output.find("sandbox that shows only /usr"), std::string::npos) << install.output;
    test_support::RunTool("xmllint --noout " + ShellQuoted(packagePath));

    // update-mime-database generates this file from the packages, so finding the types here shows
    // that the database was rebuilt and not merely that the package was copied.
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
        // The semicolon that ends each type in the list keeps a type from matching the beginning
        // of a longer one.
        if (EntryKey(text, "MimeType").find(type + ";") != std::string::npos)
            entry = text;
    }
    ASSERT_FALSE(entry.empty()) << "no entry for " << type;
    // A thumbnail service passes over an entry whose TryExec is no executable program.
    EXPECT_EQ(access(EntryKey(entry, "TryExec").c_str(), X_OK), 0);
    for (const char* size : {"128", "256"}) {
        const std::string output = Work() + "/thumb " + size + ".png";
        std::string command;
        // Splitting has removed the quotes of the Exec line, so each argument is quoted again for
        // the shell. Input and output both have a blank in their names, which would break the
        // command otherwise.
        for (const std::string& argument : ExecArguments(EntryKey(entry, "Exec"), size, input, output))
            command += ShellQuoted(argument) + " ";
        const auto run = test_support::RunCommand(Environment() + command + "2>&1");
        ASSERT_EQ(run.status, 0) << command << ": " << run.output;
        EXPECT_EQ(PngSize(output), std::string(size) + " x " + size);
    }
    // FindHandler runs in the test's own process, so that process has to be pointed at the
    // registry the installed program wrote. The setting lasts to the end of the test because the
    // check after the removal needs the same registry.
    win::testing::ScopedEnvironment registry;
    registry.Set("HALVO_CONFIG_DIR", hives.c_str());
    EXPECT_TRUE(shell::FindHandler(win::ToWindowsPath(input), shell::HandlerService::Thumbnail)) << "registered";

    const auto uninstall = Run("--uninstall");
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    for (const std::string& line : {"removed " + entryPath, "removed " + packagePath})
        EXPECT_NE(uninstall.output.find(line + "\n"), std::string::npos) << line << "\n" << uninstall.output;
    EXPECT_FALSE(fs::exists(entryPath));
    EXPECT_FALSE(fs::exists(packagePath));
    // Read anew from disk: the removal must also rebuild the database, or the types would live on
    // after their package is gone.
    EXPECT_EQ(MimeTypeOf(test_support::ReadWholeFile(DataHome() + "/mime/globs2"), "a.hvo"), "");
    // All six names are tried, not only the project's that was found registered above.
    for (const auto& [name, type] : types)
        EXPECT_FALSE(shell::FindHandler("C:\\" + std::string(name), shell::HandlerService::Thumbnail)) << name;
}

// A failure record as GNOME's thumbnail factory writes one: a 1 x 1 PNG with the file's address
// and, from some services, its type (ImageMagick writes the text after the image data).
void WriteFailureRecord(const std::string& path, const std::string& uri, const std::string& type)
{
    fs::create_directories(fs::path(path).parent_path());
    std::string escaped;  // -set expands '%'
    // Each '%' is doubled for ImageMagick to halve again: "Mon%20plan" is passed as "Mon%%20plan"
    // and stored as "Mon%20plan".
    for (char c : uri)
        escaped += c == '%' ? std::string("%%") : std::string(1, c);
    test_support::RunTool("convert -size 1x1 xc:white -set Thumb::URI " + ShellQuoted(escaped) +
                          (type.empty() ? "" : " -set Thumb::Mimetype " + ShellQuoted(type)) +
                          " -set Thumb::MTime 1700000000 " + ShellQuoted(path));
}

TEST_F(DesktopThumbnailer, InstallForgetsTheFailuresOfTheSuitesLocalFilesOnly)
{
    // Two services' folders, so that the clean-up is seen to look beyond GNOME's own.
    const std::string gnome = CacheHome() + "/thumbnails/fail/gnome-thumbnail-factory/";
    const std::string other = CacheHome() + "/thumbnails/fail/other-1.0/";
    struct Record {
        std::string path;
        std::string uri;
        std::string type;
        // Whether the installation must delete the record; it then also has to name it in its
        // output.
        bool forgotten;
    };
    const Record records[] = {
        {gnome + "1.png", "file:///home/a/chaise.hvo", "", true},
        {gnome + "2.png", "file:///home/a/Mon%20plan%20%C3%A9t%C3%A9.HVP", "", true},  // escaped, upper case
        {gnome + "3.png", "file:///home/a/salon.dir", "", true},
        {other + "4.png", "file:///home/a/scene.bin", "application/x-halvo-scene", true},  // by its type
        {gnome + "5.png", "file:///home/a/photo.jpg", "", false},
        {gnome + "6.png", "file:///home/a/chaise.hvo.txt", "", false},
        {gnome + "7.png", "file:///home/hvo", "", false},
        {gnome + "8.png", "sftp://host/home/a/chaise.hvo", "", false},  // no thumbnailer takes another machine's files
    };
    for (const Record& record : records)
        WriteFailureRecord(record.path, record.uri, record.type);
    // Records that cannot be tied to one of the suite's files must survive: this one is no PNG at
    // all, the next is a PNG without an address.
    test_support::WriteWholeFile(gnome + "9.png", "not a picture");
    test_support::RunTool("convert -size 1x1 xc:white " + ShellQuoted(gnome + "10.png"));  // no address
    // Neither a file where a service's folder would be nor a folder where a record would be.
    WriteFailureRecord(CacheHome() + "/thumbnails/fail/11.png", "file:///home/a/chaise.hvo", "");
    fs::create_directories(gnome + "12.png");

    const auto install = Run("--install");
    ASSERT_EQ(install.status, 0) << install.output;
    for (const Record& record : records) {
        EXPECT_EQ(fs::exists(record.path), !record.forgotten) << record.uri;
        // Checked in both directions: a deleted record must be reported with its address, and a
        // kept one must not be.
        EXPECT_EQ(install.output.find("removed " + record.path + " (" + record.uri + ")\n") != std::string::npos,
                  record.forgotten)
            << record.uri << "\n" << install.output;
    }
    EXPECT_TRUE(fs::exists(gnome + "9.png"));
    EXPECT_TRUE(fs::exists(gnome + "10.png"));
    EXPECT_TRUE(fs::exists(CacheHome() + "/thumbnails/fail/11.png"));
    EXPECT_TRUE(fs::is_directory(gnome + "12.png"));
}

TEST_F(DesktopThumbnailer, TumblerCachesEachReadableSampleAndRefusesTheDamaged)
{
    // Comes before the service is started below, so that the entry and the MIME types are in place
    // when tumbler looks for thumbnailers and GIO is asked for types.
    ASSERT_EQ(Run("--install").status, 0);
    std::vector<shell_fixtures::SampleFile> readable, damaged;
    for (shell_fixtures::SampleFile& sample : shell_fixtures::SampleFiles()) {
        // Written before the sample is moved into its list, because the move may leave its bytes
        // empty.
        test_support::WriteWholeFile(Work() + "/" + sample.name, sample.bytes);
        (sample.damaged ? damaged : readable).push_back(std::move(sample));
    }
    // Each file as Thunar hands it to tumbler: GIO's address and type.
    std::map<std::string, GioFile> files;
    // Besides filling the two lists, this stores each answer in files under the sample's name,
    // where the checks below look it up. An address and its type share the same index and must
    // stay in step.
    const auto request = [&](const std::vector<shell_fixtures::SampleFile>& samples, std::vector<std::string>& uris,
                             std::vector<std::string>& types) {
        for (const shell_fixtures::SampleFile& sample : samples) {
            const GioFile& file = files[sample.name] = Gio(Work() + "/" + sample.name);
            uris.push_back(file.uri);
            types.push_back(file.type);
        }
    };
    std::vector<std::string> uris, types, damagedUris, damagedTypes;
    request(readable, uris, types);
    request(damaged, damagedUris, damagedTypes);
    // One request carries readable and damaged files together, so a refusal must not keep the
    // others from getting their thumbnails. Addresses and types are appended in the same order to
    // keep the pairs intact.
    uris.insert(uris.end(), damagedUris.begin(), damagedUris.end());
    types.insert(types.end(), damagedTypes.begin(), damagedTypes.end());
    // The thumbnail cache names a file by the MD5 of its address. printf adds no newline, which
    // would change the digest, and the first 32 characters of md5sum's line are the digest without
    // the file name after it.
    const auto normalThumbnail = [&](const std::string& uri) {
        const std::string digest = test_support::RunTool("printf '%s' " + ShellQuoted(uri) + " | md5sum");
        return CacheHome() + "/thumbnails/normal/" + digest.substr(0, 32) + ".png";
    };

    fs::create_directories(m_root.Posix("bus"));
    shell_fixtures::ThumbnailService tumbler(m_user, m_root.Posix("bus"));
    ASSERT_TRUE(tumbler.Connected()) << tumbler.Log();
    // Under the sanitizers one run of the thumbnailer takes about a second, far more on a loaded
    // machine; a hang is a minute without an answer.
    const shell_fixtures::ThumbnailAnswer answer = tumbler.Thumbnails(uris, types, std::chrono::seconds(60));
    ASSERT_TRUE(answer.finished) << tumbler.Log();
    for (const shell_fixtures::SampleFile& sample : readable) {
        const GioFile& file = files[sample.name];
        // Looked up beforehand so that a sample missing from the ready ones is reported with the
        // service's own reason, if it gave one.
        const auto error = answer.errors.find(file.uri);
        EXPECT_TRUE(answer.ready.contains(file.uri))
            << sample.name << " (" << file.type << "): " << (error == answer.errors.end() ? "" : error->second);
        const std::string cached = normalThumbnail(file.uri);
        ASSERT_TRUE(fs::exists(cached)) << sample.name;
        EXPECT_EQ(Identify(cached, "%w x %h|%[Thumb::URI]"), "128 x 128|" + file.uri) << sample.name;
        // The whole picture the thumbnailer makes of the file.
        const std::string direct = Work() + "/direct.png";
        // The name is shared by all samples, so an older picture must not stand in for one that
        // was not written.
        fs::remove(direct);
        ASSERT_EQ(Run("-s 128 " + ShellQuoted(Work() + "/" + sample.name) + " " + ShellQuoted(direct)).status, 0);
        EXPECT_TRUE(PngPixels(cached) == PngPixels(direct)) << sample.name;
    }
    // A damaged file must be reported as an error, must not be reported as ready too, and must
    // leave no picture in the cache.
    for (const shell_fixtures::SampleFile& sample : damaged) {
        const GioFile& file = files[sample.name];
        EXPECT_TRUE(answer.errors.contains(file.uri)) << sample.name;
        EXPECT_FALSE(answer.ready.contains(file.uri)) << sample.name;
        EXPECT_FALSE(fs::exists(normalThumbnail(file.uri))) << sample.name;
    }

    // Damaged files alone: each refused, the request ends, nothing hangs. How soon depends on the
    // machine's load (22 s seen under a load of 20); a hang is the minute without an answer.
    const shell_fixtures::ThumbnailAnswer refusal =
        tumbler.Thumbnails(damagedUris, damagedTypes, std::chrono::seconds(60));
    EXPECT_TRUE(refusal.finished) << tumbler.Log();
    EXPECT_EQ(refusal.errors.size(), damaged.size());
    EXPECT_TRUE(refusal.ready.empty());
}

TEST_F(DesktopThumbnailer, CmakeInstallPutsEverythingUnderThePrefix)
{
    // The blank checks that the install step and the generated entry cope with such a path.
    const std::string prefix = m_root.Posix("prefix with blank");
    const std::string log = test_support::RunTool("cmake --install " + ShellQuoted(SUITE_BUILD_DIR) +
                                                  " --component thumbnailer --prefix " + ShellQuoted(prefix) + " 2>&1");
    const std::string program = prefix + "/lib/hvshlext/hvshlext-thumbnailer";
    for (const std::string& file : {program, prefix + "/lib/hvshlext/libHvShlExt.so",
                                    prefix + "/share/thumbnailers/hvshlext.thumbnailer",
                                    prefix + "/share/mime/packages/hvshlext.xml", prefix + "/share/mime/globs2"})
        EXPECT_TRUE(fs::exists(file)) << file << "\n" << log;
    EXPECT_NE(log.find("run " + program + " --install"), std::string::npos) << log;
    const std::string entry = test_support::ReadWholeFile(prefix + "/share/thumbnailers/hvshlext.thumbnailer");
    // The entry must name the installed copy by its full path, not the program in the build
    // folder.
    EXPECT_EQ(EntryKey(entry, "TryExec"), program);
    // The program's path is one argument in spite of its blank, so the entry has to quote it. The
    // size, "in" and "out" show that each field code stands as an argument of its own.
    EXPECT_EQ(ExecArguments(EntryKey(entry, "Exec"), "64", "in", "out"),
              (std::vector<std::string>{program, "-s", "64", "in", "out"}));

    const std::string input = Write(Fixtures()[1]);
    const std::string installed = Work() + "/installed.png", built = Work() + "/built.png";
    // Runs the copy under the prefix; the run after it uses the build's program on the same input,
    // and the two must agree pixel for pixel.
    const auto run = Run(program, "-s 128 " + ShellQuoted(input) + " " + ShellQuoted(installed));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(Run("-s 128 " + ShellQuoted(input) + " " + ShellQuoted(built)).status, 0);
    EXPECT_TRUE(PngPixels(installed) == PngPixels(built));
}

}  // namespace
