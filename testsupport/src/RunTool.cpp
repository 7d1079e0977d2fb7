/*
 * Runs shell commands through a pipe; RunTool adds a test expectation to what RunCommand returns.
 */
#include "testsupport/RunTool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

namespace test_support {

CommandRun RunCommand(const std::string& command)
{
    CommandRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[65536];
    // Reads to end of file before pclose, which waits for the command: one still writing could
    // otherwise fail on the closed pipe.
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, count);
    const int status = pclose(pipe);
    // A shell ended by a signal leaves -1, while a command the shell cannot find gives the shell's
    // own status, 127.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

std::string RunTool(const std::string& command)
{
    const CommandRun run = RunCommand(command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    return run.output;
}

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // For example, it's becomes 'it'\''s': close the quotes, an escaped quote, open them again.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace test_support
