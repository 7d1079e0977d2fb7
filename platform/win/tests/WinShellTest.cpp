/*
 * Checks the shell calls: opening files and starting programs, finding the user's standard
 * folders, deleting with or without the trash, and change notices. Paths go in as Windows paths
 * and are compared with POSIX ones, with a TemporaryFolder supplying both forms of the same place.
 * While a ShellRequestRecorder exists, ShellExecuteA only leaves a request in its list, so targets
 * and arguments can be examined without anything being started; one test does without it and
 * starts a real script. The tests for folders and trash first point HOME or the XDG variables into
 * their temporary folder, so that the user's own folders are left alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinShell.h"

namespace {

constexpr INT kShowNormal = 1;

// ShellExecuteA returns a number dressed up as a handle: above 32 means success, and smaller
// values are error codes such as SE_ERR_FNF.
INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

TEST(WinShell, ShellExecuteInATestIsRecordedNotExecuted)
{
    win::TemporaryFolder folder;
    std::ofstream(folder.Posix("panorama.jpg")) << "jpeg";
    std::filesystem::create_directory(folder.Posix("Kitchen"));
    win::ShellRequestRecorder shell;

    struct Case {
        const char* verb;
        std::string file;
        const char* parameters;
        std::string directory;
        std::string target;
    };
    // Verbs ignore case and may be null, a bare file name is looked up in the directory passed
    // along, and web and mail addresses pass through unchanged. "explorer.exe" with a folder as
    // its parameter becomes a request for that folder, not for a program.
    const Case cases[] = {
        {"open", folder.Windows("panorama.jpg"), nullptr, "", folder.Posix("panorama.jpg")},
        {nullptr, "panorama.jpg", nullptr, folder.WindowsPath(), folder.Posix("panorama.jpg")},
        {"OPEN", "http://www.example.com/help?lang=fr", nullptr, "", "http://www.example.com/help?lang=fr"},
        {"open", "mailto:support@example.com", nullptr, "", "mailto:support@example.com"},
        {"open", "explorer.exe", "Kitchen", folder.WindowsPath(), folder.Posix("Kitchen")},
        {"explore", folder.Windows("Kitchen"), nullptr, "", folder.Posix("Kitchen")},
    };
    for (const Case& c : cases) {
        const HINSTANCE result = ShellExecuteA(nullptr, c.verb, c.file.c_str(), c.parameters,
                                               c.directory.empty() ? nullptr : c.directory.c_str(), kShowNormal);
        EXPECT_GT(Code(result), 32) << c.file;
        ASSERT_FALSE(shell.requests.empty());
        EXPECT_EQ(shell.requests.back().target, c.target) << c.file;
        EXPECT_EQ(shell.requests.back().showCommand, kShowNormal);
    }
    EXPECT_EQ(shell.requests.size(), std::size(cases));

    // Emptied so that the check below can show that none of the three refused calls left a
    // request.
    shell.requests.clear();
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", folder.Windows("missing.jpg").c_str(), nullptr, nullptr, 1)), SE_ERR_FNF);
    // The file exists, so the refusal is due to the verb alone and differs from that for a missing
    // file.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", folder.Windows("panorama.jpg").c_str(), nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "explorer.exe", "NoSuchFolder", folder.WindowsPath().c_str(), 1)),
              SE_ERR_FNF);
    EXPECT_TRUE(shell.requests.empty()) << "refused requests reach nobody";
    // From here on the recorder turns requests down. The caller sees that as SE_ERR_NOASSOC,
    // though the address itself is fine.
    shell.answer = false;
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "http://www.example.com", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
}

// An executable file that writes its arguments and working folder, one a line, to `record`.
std::string WriteRecordingProgram(const win::TemporaryFolder& folder, const std::string& record)
{
    const std::string program = folder.Posix("editor");
    // The output goes to a .part file that is renamed when complete. A test waiting for `record`
    // to appear thus never reads half of it.
    std::ofstream(program) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > " << record << ".part\n"
                           << "mv " << record << ".part " << record << "\n";
    // The right to execute is what makes this file a program; a file without it is handled as a
    // document.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

TEST(WinShell, ExecutableFileIsStartedWithItsParametersSplitAsWindowsDoes)
{
    win::TemporaryFolder folder;
    std::filesystem::create_directory(folder.Posix("logos"));
    const std::string program = WriteRecordingProgram(folder, folder.Posix("ignored"));
    win::ShellRequestRecorder shell;

    struct Case {
        std::string parameters;
        std::vector<std::string> arguments;
    };
    // Backslashes are special only before a quote: a\\b keeps both of its own, while three before
    // a quote leave one backslash and a literal quote. Inside quotes a doubled quote stands for
    // one. A Windows path with a known POSIX place is translated, its closing backslash becoming a
    // slash; one on an unmapped drive stays as written.
    const Case cases[] = {
        {"", {}},
        {"  a\tb  ", {"a", "b"}},
        {"\"two words\" \"\"", {"two words", ""}},
        {"a\\\\b \\\"q\\\" \"in \"\"quotes\"\"\"", {"a\\\\b", "\"q\"", "in \"quotes\""}},
        {"\"ends in\\\\\" next", {"ends in\\", "next"}},  // an even run before a quote halves
        {"odd\\\\\\\"x", {"odd\\\"x"}},
        {"\"" + folder.Windows("logos") + "\\\\\" Plan.ini 29.7 -42", {folder.Posix("logos") + "/", "Plan.ini", "29.7", "-42"}},
        {"Q:\\unmapped\\file", {"Q:\\unmapped\\file"}},
    };
    for (const Case& c : cases) {
        const HINSTANCE result = ShellExecuteA(nullptr, "open", win::ToWindowsPath(program).c_str(), c.parameters.c_str(),
                                               folder.WindowsPath().c_str(), kShowNormal);
        EXPECT_GT(Code(result), 32) << c.parameters;
        ASSERT_FALSE(shell.requests.empty());
        const win::ShellOpenRequest& request = shell.requests.back();
        EXPECT_TRUE(request.startsProgram);
        EXPECT_EQ(request.target, program);
        EXPECT_EQ(request.arguments, c.arguments) << c.parameters;
        EXPECT_EQ(request.workingFolder, folder.PosixPath());
    }

    shell.requests.clear();
    // A missing working folder has an error of its own, SE_ERR_PNF, and stops the start although
    // the program exists.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, nullptr, win::ToWindowsPath(program).c_str(), "x",
                                 folder.Windows("no-such-folder").c_str(), kShowNormal)),
              SE_ERR_PNF);
    EXPECT_TRUE(shell.requests.empty());
    std::ofstream(folder.Posix("notes.txt")) << "not a program";
    // The parameter is dropped without an error, since a document cannot take arguments.
    ASSERT_GT(Code(ShellExecuteA(nullptr, "open", folder.Windows("notes.txt").c_str(), "dropped", nullptr, 1)), 32);
    EXPECT_FALSE(shell.requests.back().startsProgram) << "a document goes to the opener";
    EXPECT_TRUE(shell.requests.back().arguments.empty());
}

TEST(WinShell, StartedProgramRunsWithoutBeingWaitedFor)
{
    win::TemporaryFolder folder;
    std::filesystem::create_directory(folder.Posix("work"));
    const std::string record = folder.Posix("arguments.txt");
    const std::string program = WriteRecordingProgram(folder, record);

    // No recorder exists here, so the script really runs. The call returns at once, and the test
    // has to watch for the script's output itself.
    const HINSTANCE result = ShellExecuteA(nullptr, "open", win::ToWindowsPath(program).c_str(),
                                           ("\"" + folder.Windows("work") + "\" \"a b\"").c_str(),
                                           folder.Windows("work").c_str(), kShowNormal);
    ASSERT_GT(Code(result), 32);
    // Waits at most 500 times 10 ms, about 5 seconds. If the file never appears, `lines` stays
    // empty and the comparison fails.
    for (int wait = 0; wait < 500 && !std::filesystem::exists(record); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream written(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(written, line);)
        lines.push_back(line);
    // The first line comes from pwd and the second is the first argument, translated from its
    // Windows form. "a b" on one line shows that the quoted blank did not split it.
    const std::vector<std::string> expected{folder.Posix("work"), folder.Posix("work"), "a b"};
    EXPECT_EQ(lines, expected);
}

TEST(WinShell, StandardFoldersAreTheUsersXdgFolders)
{
    win::TemporaryFolder home;
    win::testing::ScopedEnvironment environment;
    environment.Set("HOME", home.PosixPath().c_str());
    // With no value here the configuration is looked for in .config below HOME, which is where the
    // test puts user-dirs.dirs later.
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("XDG_DATA_HOME", home.Posix("data").c_str());

    char path[MAX_PATH];
    // S_FALSE still delivers the path; it only says that the folder does not exist. With
    // CSIDL_FLAG_CREATE the same question makes the folder and gives S_OK.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_FALSE) << "not made yet";
    EXPECT_EQ(path, home.Windows("data"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(home.Posix("data")));

    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(path, home.WindowsPath()) << "no documents folder set: the home folder";
    std::filesystem::create_directories(home.Posix(".config"));
    // The file may use $HOME, which has to be replaced by the value set above. It is read anew on
    // the next call, as the answer changes from the home folder to Dokumente.
    std::ofstream(home.Posix(".config/user-dirs.dirs")) << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(path, home.Windows("Dokumente"));
    EXPECT_TRUE(std::filesystem::is_directory(home.Posix("Dokumente")));

    // A folder id that is not supported and a missing buffer both count as bad arguments.
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0026, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
}

TEST(WinShell, DeletionWithUndoMovesIntoTheTrashWithItsInfo)
{
    win::TemporaryFolder folder;
    win::testing::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", folder.Posix("data").c_str());
    win::testing::Driver driver;
    for (const char* name : {"a b.txt", "other.txt"})
        std::ofstream(folder.Posix(name)) << "words";
    std::filesystem::create_directory(folder.Posix("album"));
    std::ofstream(folder.Posix("album/p.jpg")) << "x";
    // pFrom is a list: every path ends with a zero and one more zero ends the list. The string
    // keeps these zeros inside it, and must outlive the calls because `operation` holds only a
    // pointer to its text.
    const std::string list = folder.Windows("a b.txt") + '\0' + folder.Windows("album") + '\0' + '\0';
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
    ASSERT_EQ(SHFileOperationA(&operation), 0);
    const std::string trash = folder.Posix("data/Trash");
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("a b.txt")));
    EXPECT_TRUE(std::filesystem::exists(trash + "/files/a b.txt"));
    EXPECT_TRUE(std::filesystem::exists(trash + "/files/album/p.jpg"));
    std::ifstream info(trash + "/info/a b.txt.trashinfo");
    std::string header, path, date;
    std::getline(info, header);
    std::getline(info, path);
    std::getline(info, date);
    EXPECT_EQ(header, "[Trash Info]");
    // The original path is stored percent-encoded, so the blank becomes %20 while the slashes
    // stay.
    EXPECT_EQ(path, "Path=" + folder.PosixPath() + "/a%20b.txt");
    EXPECT_EQ(date.rfind("DeletionDate=", 0), 0u);
    // The time of deletion varies, so only the length is checked, against a sample of the same
    // form.
    EXPECT_EQ(date.size(), std::string("DeletionDate=2026-01-01T00:00:00").size());

    // A second item of the same name gets a name of its own; a refusal keeps the file.
    std::ofstream(folder.Posix("a b.txt")) << "again";
    // The answer has to be prepared before the call, since the question is asked within it. It is
    // asked because FOF_NOCONFIRMATION is left out of the flags that follow.
    driver.AnswerMessageBox(IDNO, "Do you want to move \"a b.txt\" to the trash?");
    operation.fFlags = FOF_ALLOWUNDO;
    const std::string one = folder.Windows("a b.txt") + '\0' + '\0';
    operation.pFrom = one.c_str();
    EXPECT_EQ(SHFileOperationA(&operation), DE_CANCELLED);
    EXPECT_TRUE(operation.fAnyOperationsAborted);
    EXPECT_TRUE(std::filesystem::exists(folder.Posix("a b.txt")));
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
    ASSERT_EQ(SHFileOperationA(&operation), 0);
    // The first "a b.txt" is still in the trash, so the newcomer gets .2 after its whole name; the
    // info file puts its own ending behind that, so the pair still matches.
    EXPECT_TRUE(std::filesystem::exists(trash + "/files/a b.txt.2"));
    EXPECT_TRUE(std::filesystem::exists(trash + "/info/a b.txt.2.trashinfo"));

    // Without undo the file goes for good; missing files and other operations fail.
    const std::string other = folder.Windows("other.txt") + '\0' + '\0';
    operation.pFrom = other.c_str();
    // Without FOF_ALLOWUNDO the trash is bypassed, which is why the file may turn up in neither
    // place.
    operation.fFlags = FOF_NOCONFIRMATION;
    ASSERT_EQ(SHFileOperationA(&operation), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("other.txt")));
    EXPECT_FALSE(std::filesystem::exists(trash + "/files/other.txt"));
    // The same operation once more: its file is gone by now, so the call reports an error and not
    // a silent success.
    EXPECT_EQ(SHFileOperationA(&operation), static_cast<int>(ERROR_FILE_NOT_FOUND));
    operation.wFunc = FO_COPY;
    EXPECT_EQ(SHFileOperationA(&operation), static_cast<int>(ERROR_INVALID_PARAMETER));
}

}  // namespace

namespace {

TEST(WinShell, ChangeNoticesReachTheHook)
{
    std::vector<win::ShellChangeNotice> notices;
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);  // no hook: nothing happens
    // The hook holds a reference to `notices`, so it has to be removed before the vector goes out
    // of scope. Passing an empty function does that.
    win::SetShellChangeHook([&](const win::ShellChangeNotice& notice) { notices.push_back(notice); });
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
    win::SetShellChangeHook({});
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    // Of the three notices only the one sent while the hook was set arrives, and its flags come
    // through unchanged, SHCNF_FLUSH included.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].eventId, SHCNE_ASSOCCHANGED);
    EXPECT_EQ(notices[0].flags, SHCNF_IDLIST | SHCNF_FLUSH);
}

}  // namespace
