// Tests that act as the file manager: a registry of their own, an initialised thread, and the
// shell extension loaded by name through the shell host and registered there.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "com/Unknown.h"
#include "shell_host/ShellHost.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/testing/OwnSettings.h"

namespace shell_fixtures {

class ShellHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<shell_host::ShellHost>(report);
        ASSERT_TRUE(host->Load()) << report.str();
        ASSERT_EQ(host->Register(), S_OK) << report.str();
    }
    // Nothing may hold the library once the handlers are released.
    void TearDown() override
    {
        EXPECT_EQ(host->CheckUnload(), S_OK) << report.str();
        host.reset();
    }

    // Writes the file and answers its Windows path, as the file manager hands it over.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        test_support::WriteWholeFile(files.Posix(name), bytes);
        return files.Windows(name);
    }

    std::ostringstream report;
    std::unique_ptr<shell_host::ShellHost> host;
    win::TemporaryFolder files;

private:
    win::testing::OwnSettings m_settings;
};

}  // namespace shell_fixtures
