/*
 * Builds a shell command for a Python script, runs it and turns the printed numbers back into
 * vectors. RunDxfTool is the common way in; WriteRandomDrawing goes through it and hands the text
 * to ParsePolylines.
 */
#include "DxfTool.h"

#include <cstdlib>
#include <sstream>

#include "testsupport/RunTool.h"

namespace dxf_test {

namespace {

// Debian's interpreter, which the python3-ezdxf package installs into, whatever else PATH offers.
constexpr const char* kPython = "/usr/bin/python3";

std::string ToolPath()
{
    // Without the variable the script is looked for below the current directory.
    const char* source = std::getenv("SUITE_TEST_SOURCE_DIR");
    return std::string(source ? source : ".") + "/suite/HvLayers/tests/dxf_tool.py";
}

}  // namespace

std::string RunDxfTool(const std::vector<std::string>& arguments)
{
    std::string command = std::string(kPython) + " " + test_support::ShellQuoted(ToolPath());
    for (const std::string& argument : arguments)
        command += " " + test_support::ShellQuoted(argument);
    // The redirection stays outside the quoting and mixes the script's error output into the
    // returned text.
    return test_support::RunTool(command + " 2>&1");
}

namespace {

Polylines ParsePolylines(const std::string& output)
{
    Polylines polylines;
    std::istringstream lines(output);
    std::string line;
    // Lines that start with neither word are passed over; "pairs 0 4 6 14" appends those four
    // numbers.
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
