// A message file of the program with the built-in English texts, for tests and benchmarks that
// start the wizard without the missing-file warning.
#pragma once

#include <fstream>
#include <string>
#include <utility>

#include "app/messages/DefaultMessages.h"

namespace wizard_test {

// Every id of the built-in table with its text, in the message file's format; `skip` is left out.
inline void WriteMessageFile(const std::string& posixPath, int skip = 0, const std::string& extra = "")
{
    std::ofstream file(posixPath);
    const std::pair<int, int> blocks[] = {{100000, 101000}, {150000, 151000}, {200000, 214000}};
    auto writeRange = [&](int first, int last) {
        for (int id = first; id < last; ++id) {
            const char* text = GetDefaultMessage(id);
            if (!text || id == skip)
                continue;
            std::string line = std::to_string(id) + " ";
            for (const char* c = text; *c; ++c)
                line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
            file << line << "\n";
        }
    };
    for (const auto& block : blocks)
        writeRange(block.first, block.second);
    for (int component : {1, 2, 4, 5, 6, 9, 14, 20})
        writeRange(component * 1000000, component * 1000000 + 10000);
    file << extra;
}

}  // namespace wizard_test
