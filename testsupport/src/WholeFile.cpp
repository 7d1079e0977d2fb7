#include "testsupport/WholeFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace test_support {

std::string ReadWholeFile(const std::string& posixPath)
{
    // In blocks rather than through a character iterator: the tests read files of megabytes, and
    // this library is built without optimisation under the sanitizers.
    std::ifstream in(posixPath, std::ios::binary);
    std::string bytes;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void WriteWholeFile(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream out(posixPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << "cannot write " << posixPath;
}

}  // namespace test_support
