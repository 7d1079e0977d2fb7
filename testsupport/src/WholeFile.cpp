#include "testsupport/WholeFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace test_support {

std::string ReadWholeFile(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream out(posixPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << "cannot write " << posixPath;
}

}  // namespace test_support
