// The sqlite3 command-line tool, which makes the tests' databases and reads them back from outside
// the layer under test.
#pragma once

#include <string>

namespace daotest {

// Runs `sql` on the database file at `posixPath` (made when missing) and returns what the tool
// printed, one row a line with '|' between the columns. A failure of the tool fails the test.
std::string RunSqlite(const std::string& posixPath, const std::string& sql);

// Upper-case hexadecimal digits of `bytes`, as the tool's hex() prints them.
std::string Hex(const std::string& bytes);
// "X'...'": a blob literal of `bytes`.
std::string BlobLiteral(const std::string& bytes);

}  // namespace daotest
