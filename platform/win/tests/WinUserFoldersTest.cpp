/*
 * Checks which folder is reported for application data under different environments. Each case
 * sets two variables through guards, asks for the folder and compares the path as seen from drive
 * Z.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "win/WinUserFolders.h"

namespace {

// Sets (or, with null, unsets) an environment variable for the life of the object.
class EnvironmentGuard {
public:
    // Only the pointer to the name is kept, so the name must outlive the guard; the literals used
    // here do.
    EnvironmentGuard(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvironmentGuard() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(WinUserFolders, ApplicationDataFollowsXdgConfigHomeElseHome)
{
    struct Case {
        const char* configHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/config/", "/home/ann", "Z:\\srv\\config"},
        {nullptr, "/home/ann", "Z:\\home\\ann\\.config"},
        {"relative/config", "/home/ann/", "Z:\\home\\ann\\.config"},  // a relative value is ignored
        {"", "/home/ann", "Z:\\home\\ann\\.config"},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass, so no case sees the values of the one before.
        EnvironmentGuard config("XDG_CONFIG_HOME", c.configHome);
        EnvironmentGuard home("HOME", c.home);
        std::string folder;
        ASSERT_TRUE(win::GetApplicationDataFolder(folder));
        EXPECT_EQ(folder, c.expected);
    }
}

}  // namespace
