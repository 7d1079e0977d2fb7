// The files a reader test writes: a temporary folder, written by name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

namespace shell_fixtures {

class ReaderFiles : public ::testing::Test {
protected:
    // Writes the file and answers its Windows path, as the readers take it.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        test_support::WriteWholeFile(Posix(name), bytes);
        return m_folder.Windows(name);
    }
    std::string Posix(const std::string& name) const { return m_folder.PosixPath() + "/" + name; }

    win::TemporaryFolder m_folder;
};

}  // namespace shell_fixtures
