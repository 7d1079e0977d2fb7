/*
 * Finds the program's folder through the /proc/self/exe link, which does not depend on the working
 * directory.
 */
#include "testsupport/OutputFolder.h"

#include <gtest/gtest.h>

namespace test_support {

std::filesystem::path OutputFolder()
{
    // Worked out once: a failed lookup is reported on the first call only, and later calls return
    // the same empty path.
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        EXPECT_FALSE(error) << "the test program's own path: " << error.message();
        return program.parent_path();
    }();
    return folder;
}

std::string OutputPath(const std::string& name)
{
    return (OutputFolder() / name).string();
}

}  // namespace test_support
