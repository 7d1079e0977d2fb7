// The tests' independent DXF writer and reader: dxf_tool.py on Debian's python3 with ezdxf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dxf_test {

// Runs dxf_tool.py with the arguments (each quoted for the shell) and returns what it printed;
// a failure of the tool fails the test.
std::string RunDxfTool(const std::vector<std::string>& arguments);

struct Polylines {
    std::vector<double> points;
    std::vector<int32_t> pairs;
};
// Writes a random drawing of `count` entities and returns its polylines as ezdxf reads them back.
Polylines WriteRandomDrawing(const std::string& version, int seed, int count, const std::string& posixPath);

}  // namespace dxf_test
