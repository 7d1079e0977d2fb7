/*
 * Exercises the shell extension's two preview settings and its restart note. The fixture reads the
 * registry directly, so what the getters answer can be held against what the setters really
 * stored. Both settings go back to 1 after a case, because the cache behind the getters is shared
 * by the cases of one process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hvshlext/HvShlExtSettings.h"
#include "win/WinMessageBox.h"
#include "win/WinRegistry.h"
#include "win/WinShell.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

constexpr const char* kKey = "Software\\Ternwick\\Shell Extensions";

// A registry of its own. The settings cache outlives a case, so a case that sets a value puts
// the defaults back at its end.
class ShellSettings : public ::testing::Test {
protected:
    ~ShellSettings() override
    {
        // The destructor's body runs before m_settings is destroyed, so these writes still go to
        // the case's own registry.
        HvShlExtSetShowPreviews(1);
        HvShlExtSetShowDesignMode(1);
    }

    static bool KeyExists()
    {
        // Opening a key does not create it, so this check cannot bring about what it looks for.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // The stored value, or -1 when there is none.
    static long long Stored(const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return -1;
        // size goes in as the room available, 4 bytes, so a longer value fails the query and
        // counts as absent. The wide return type keeps -1 apart from a stored 0xFFFFFFFF, which
        // comes back as 4294967295.
        DWORD type = 0, value = 0, size = sizeof value;
        const LONG error = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return error == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
    }

private:
    win::testing::OwnSettings m_settings;
};

TEST_F(ShellSettings, MissingKeyReadsOneEveryTimeAndTheFirstSetterCreatesIt)
{
    // Repeated because a first read and a later, possibly cached one must give the same answer.
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(HvShlExtGetShowPreviews(), 1u) << "call " << call;
        EXPECT_EQ(HvShlExtGetShowDesignMode(), 1u) << "call " << call;
    }
    EXPECT_FALSE(KeyExists()) << "reading never creates the key";

    HvShlExtSetShowDesignMode(0);
    EXPECT_TRUE(KeyExists());
    EXPECT_EQ(Stored("ShowDesignMode"), 0);
    EXPECT_EQ(Stored("ShowPreviews"), -1) << "only the value set is written";
    EXPECT_EQ(HvShlExtGetShowDesignMode(), 0u);
    EXPECT_EQ(HvShlExtGetShowPreviews(), 1u) << "a missing value keeps the default";

    HvShlExtSetShowPreviews(0);
    EXPECT_EQ(Stored("ShowPreviews"), 0);
    EXPECT_EQ(HvShlExtGetShowPreviews(), 0u);
}

TEST_F(ShellSettings, RestartNoteShowsItsTextThenTellsTheShell)
{
    win::testing::Driver driver;
    std::vector<LONG> notices;
    win::SetShellChangeHook([&](const win::ShellChangeNotice& notice) { notices.push_back(notice.eventId); });
    driver.AnswerMessageBox(IDOK,
                            "Les modifications s'effectuent sur les objest non encore affich\u00E9s.\n\n"
                            "Veuillez relancer votre ordinateur.");
    HvShlExtShowRestartNote(nullptr);
    // The hook holds notices by reference, so it is removed before the ASSERT below can leave the
    // function.
    win::SetShellChangeHook({});

    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Information");
    EXPECT_EQ(driver.MessageBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    EXPECT_EQ(notices, std::vector<LONG>{SHCNE_ASSOCCHANGED});
}

}  // namespace
