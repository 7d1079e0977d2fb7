// Command-line tools that tests make fixtures with or check results against.
#pragma once

#include <string>

namespace test_support {

// Runs `command` through the shell and returns what it wrote to its standard output. A tool that
// cannot be started or ends with a non-zero status fails the test, showing the command and output.
std::string RunTool(const std::string& command);

// A program whose exit status is what the test checks.
struct CommandRun {
    int status;  // the exit status; -1 when the command could not run or did not exit
    std::string output;  // what it wrote to its standard output
};
CommandRun RunCommand(const std::string& command);

// `text` as one word of a shell command line: in single quotes, a quote inside written '\''.
std::string ShellQuoted(const std::string& text);

}  // namespace test_support
