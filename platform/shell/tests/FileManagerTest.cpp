/*
 * Checks handler lookup against registry entries that the test writes itself, then the answers
 * when no handler exists. Entries are default values under HKEY_CLASSES_ROOT, and FindHandler is
 * asked with paths that differ in type, letter case and service. The fixture keeps a temporary
 * folder for the one case that needs a real directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/Guid.h"
#include "shell/FileManager.h"
#include "win/TemporaryFolder.h"
#include "win/WinRegistry.h"
#include "win/testing/OwnSettings.h"

namespace {

using shell::HandlerService;

// RegCreateKeyExA creates the missing keys along the path, so nested entries can be written
// without their parents.
void SetText(const std::string& path, const std::string& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The null name selects the default value, and the extra byte counts the terminating zero that
    // belongs to REG_SZ data.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

class FileManager : public ::testing::Test {
protected:
    win::TemporaryFolder m_files;

private:
    win::testing::OwnSettings m_settings;
};

constexpr const char* kA = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kB = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";
constexpr const char* kC = "{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}";

TEST_F(FileManager, HandlersComeFromTheTypeThenTheExtensionThenFoldersKeys)
{
    // Links the extension to its type; the entries under Abc.Document are reached through this
    // value.
    SetText(".abc", "Abc.Document");
    SetText("Abc.Document\\ShellEx\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}", kA);
    SetText("Abc.Document\\ShellEx\\IconHandler", kB);
    SetText(".abc\\ShellEx\\IconHandler", kC);  // the type's own entry comes first
    SetText(".abc\\ShellEx\\{00021500-0000-0000-C000-000000000046}", kC);
    // "Named" is no class id, so here the class has to come from the value.
    SetText("Abc.Document\\ShellEx\\PropertySheetHandlers\\Named", kB);
    SetText(".xyz\\ShellEx\\PropertySheetHandlers\\" + std::string(kC), "");  // the key's name is the class
    SetText("Directory\\ShellEx\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}", kB);
    // A folder is recognised by asking the file system, so this one must exist. The C:\x paths
    // need not, since only their text decides.
    const std::string folder = m_files.WindowsPath();

    struct Case {
        std::string path;
        HandlerService service;
        const char* expected;  // null: none
    };
    // The info tip of a.abc comes from the extension's key because the type has none, and the
    // folder has no icon because Directory was given a thumbnail entry only.
    const Case cases[] = {
        {"C:\\x\\a.abc", HandlerService::Thumbnail, kA},
        {"C:\\x\\a.ABC", HandlerService::Icon, kB},
        {"C:\\x\\a.abc", HandlerService::InfoTip, kC},
        {"C:\\x\\a.abc", HandlerService::PropertySheet, kB},
        {"C:\\x\\a.xyz", HandlerService::PropertySheet, kC},
        {"C:\\x\\a.xyz", HandlerService::Thumbnail, nullptr},
        {"C:\\x.abc\\a", HandlerService::Thumbnail, nullptr},  // a dot in a folder is no extension
        {"C:\\x\\a.txt", HandlerService::Thumbnail, nullptr},
        {folder, HandlerService::Thumbnail, kB},
        {folder, HandlerService::Icon, nullptr},
    };
    for (const Case& c : cases) {
        const auto found = shell::FindHandler(c.path, c.service);
        // Comparing text makes a failure readable, and sending the expected id through the same
        // conversion removes differences in spelling.
        const std::string shown = found ? com::GuidToString(*found) : "none";
        const std::string expected = c.expected ? com::GuidToString(*com::GuidFromString(c.expected)) : "none";
        EXPECT_EQ(shown, expected) << c.path << " " << shell::ServiceName(c.service);
    }
}

TEST_F(FileManager, BindingWithoutAHandlerSaysNoClassIsRegistered)
{
    // Starting from a non-null pointer proves that BindHandler clears it; a null start would pass
    // even if it were left untouched.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(shell::BindHandler("C:\\x\\a.none", HandlerService::Thumbnail, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // Each name must survive the trip to its service and back, which ties the two functions
    // together.
    for (const char* name : {"thumbnail", "icon", "tip", "pages"})
        EXPECT_STREQ(shell::ServiceName(*shell::ServiceFromName(name)), name);
    EXPECT_FALSE(shell::ServiceFromName("menu"));
}

}  // namespace
