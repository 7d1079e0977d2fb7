// The application object of the wizard's tests: named as the program, with a version a test can
// set, and its registry and profile in a temporary configuration folder of its own.
#pragma once

#include <array>
#include <cstdlib>
#include <cstring>

#include "framework/CtqApplication.h"
#include "win/TemporaryFolder.h"
#include "win/testing/ScopedEnvironment.h"

namespace app_test {

class TestApplication : public CtqApplication {
public:
    TestApplication() : CtqApplication("Orbisnap")
    {
        m_environment.Set("HALVO_CONFIG_DIR", m_config.PosixPath().c_str());
        InitApplication();
        SetName("Orbisnap");
        std::free(const_cast<char*>(m_pszProfileName));
        m_pszProfileName = strdup(m_config.Windows("settings.ini").c_str());
    }

    void GetFileVersion(int& major, int& minor, int& release, int& build) override
    {
        major = m_version[0];
        minor = m_version[1];
        release = m_version[2];
        build = m_version[3];
    }
    void SetVersion(int major, int minor, int release = 0, int build = 0) { m_version = {major, minor, release, build}; }

    const win::TemporaryFolder& ConfigFolder() const { return m_config; }
    win::testing::ScopedEnvironment& Environment() { return m_environment; }

private:
    win::TemporaryFolder m_config;
    win::testing::ScopedEnvironment m_environment;
    std::array<int, 4> m_version{1, 0, 0, 0};
};

}  // namespace app_test
