#include "DxfTool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace dxf_test {

namespace {

// Debian's interpreter, which the python3-ezdxf package installs into, whatever else PATH offers.
constexpr const char* kPython = "/usr/bin/python3";

std::string ToolPath()
{
    const char* source = std::getenv("SUITE_TEST_SOURCE_DIR");
    return std::string(source ? source : ".") + "/suite/HvLayers/tests/dxf_tool.py";
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string RunDxfTool(const std::vector<std::string>& arguments)
{
    std::string command = std::string(kPython) + " " + Quoted(ToolPath());
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return output;
    }
    char buffer[65536];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;
    return output;
}

namespace {

Polylines ParsePolylines(const std::string& output)
{
    Polylines polylines;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "points")
            for (double value; words >> value;)
                polylines.points.push_back(value);
        else if (kind == "pairs")
            for (int32_t value; words >> value;)
                polylines.pairs.push_back(value);
    }
    return polylines;
}

}  // namespace

Polylines WriteRandomDrawing(const std::string& version, int seed, int count, const std::string& posixPath)
{
    return ParsePolylines(RunDxfTool({"random", version, std::to_string(seed), std::to_string(count), posixPath}));
}

}  // namespace dxf_test
