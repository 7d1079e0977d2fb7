#include "SqliteTool.h"

#include <cstdio>

#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"

namespace daotest {

std::string RunSqlite(const std::string& posixPath, const std::string& sql)
{
    // The text goes through a file, so that no quoting of the shell can change it. The tests' files
    // need not survive a power cut, and writing them without waiting for the disk keeps tests fast.
    const std::string script = posixPath + ".sql";
    test_support::WriteWholeFile(script, "PRAGMA synchronous=OFF;\n" + sql);
    const std::string command = "sqlite3 -batch -bail '" + posixPath + "' < '" + script + "' 2>&1";
    const std::string output = test_support::RunTool(command);
    std::remove(script.c_str());
    return output;
}

std::string Hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string BlobLiteral(const std::string& bytes) { return "X'" + Hex(bytes) + "'"; }

}  // namespace daotest
