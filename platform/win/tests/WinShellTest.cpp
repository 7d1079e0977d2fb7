#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win/testing/ScopedEnvironment.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinPath.h"
#include "win/WinShell.h"

namespace {

constexpr INT kShowNormal = 1;

INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

class RecordedShell {
public:
    RecordedShell()
    {
        win::SetShellOpenHook([this](const win::ShellOpenRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~RecordedShell() { win::SetShellOpenHook({}); }

    std::vector<win::ShellOpenRequest> requests;
    bool answer = true;
};

TEST(WinShell, ShellExecuteInATestIsRecordedNotExecuted)
{
    win::TemporaryFolder folder;
    std::ofstream(folder.Posix("panorama.jpg")) << "jpeg";
    std::filesystem::create_directory(folder.Posix("Kitchen"));
    RecordedShell shell;

    struct Case {
        const char* verb;
        std::string file;
        const char* parameters;
        std::string directory;
        std::string target;
    };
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

    shell.requests.clear();
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", folder.Windows("missing.jpg").c_str(), nullptr, nullptr, 1)), SE_ERR_FNF);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", folder.Windows("panorama.jpg").c_str(), nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "explorer.exe", "NoSuchFolder", folder.WindowsPath().c_str(), 1)),
              SE_ERR_FNF);
    EXPECT_TRUE(shell.requests.empty()) << "refused requests reach nobody";
    shell.answer = false;
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "http://www.example.com", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
}

TEST(WinShell, StandardFoldersAreTheUsersXdgFolders)
{
    win::TemporaryFolder home;
    win::testing::ScopedEnvironment environment;
    environment.Set("HOME", home.PosixPath().c_str());
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("XDG_DATA_HOME", home.Posix("data").c_str());

    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_FALSE) << "not made yet";
    EXPECT_EQ(path, home.Windows("data"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(home.Posix("data")));

    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(path, home.WindowsPath()) << "no documents folder set: the home folder";
    std::filesystem::create_directories(home.Posix(".config"));
    std::ofstream(home.Posix(".config/user-dirs.dirs")) << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(path, home.Windows("Dokumente"));
    EXPECT_TRUE(std::filesystem::is_directory(home.Posix("Dokumente")));

    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0026, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
}

}  // namespace
