// A message file of the program with the built-in English texts, for tests and benchmarks that
// start the wizard without the missing-file warning.
#pragma once

#include <fstream>
#include <string>

#include "app/messages/DefaultMessages.h"

namespace wizard_test {

// Every id of the built-in table with its text, in the message file's format; `skip` is left out.
inline void WriteMessageFile(const std::string& posixPath, int skip = 0, const std::string& extra = "")
{
    std::ofstream file(posixPath);
    file << DefaultMessageFileText(skip) << extra;
}

}  // namespace wizard_test
