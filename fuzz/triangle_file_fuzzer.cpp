// A triangle list file of any bytes: either refused whole with a reason, or every corner names a
// listed vertex and every position is finite.
#include <cmath>

#include "FuzzInput.h"
#include "scene/CsgTriangleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile input = fuzz::WriteInput(data, size, "input.obj");
    CsgTriangleFile file;
    if (!file.Read(CtvString(input.windows.c_str()))) {
        fuzz::Require(file.vertices.empty() && file.triangles.empty() && !file.message.empty(),
            "a refused file left records or no reason");
        return 0;
    }
    const int count = int(file.vertices.size());
    for (const CsgTriangleFile::Triangle& t : file.triangles)
        for (int corner : t)
            fuzz::Require(corner >= 0 && corner < count, "a corner outside the vertex list");
    for (const CtvVect3<double>& v : file.vertices)
        fuzz::Require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), "a position is not finite");
    return 0;
}
