// DXF drawings, read through the import calls: whatever the input, a drawing that is accepted
// describes itself consistently and every polyline lies inside its point array.
//
// Seeds: lwpolyline-crlf.dxf by hand; the others from the HvLayers tests' writer:
//     suite/HvLayers/tests/dxf_tool.py write R12 escalier-r12.dxf
//     suite/HvLayers/tests/dxf_tool.py random R12 7 6 melange-r12.dxf
#include <cmath>
#include <vector>

#include "FuzzInput.h"
#include "HvLayers/HvLayers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.dxf");
    ImportReset();
    if (!ImportReReadAFile(file.windows.c_str(), 0)) {
        HvLayersImportInfo info{};
        fuzz::Require(!ImportGetInfo(&info), "a refused file left a drawing behind");
        return 0;
    }
    HvLayersImportInfo info{};
    fuzz::Require(ImportGetInfo(&info) != 0, "an accepted file gives no record");
    fuzz::Require(info.lPunktWerte >= 0 && info.lPunktWerte % 2 == 0, "an odd number of point values");
    fuzz::Require(info.lIndexWerte >= 0 && info.lIndexWerte % 2 == 0, "an odd number of index values");
    fuzz::Require(info.lDritteWerte == 0 && info.lReserviert == 0, "the third array is not empty");
    std::vector<float> points(size_t(info.lPunktWerte));
    std::vector<int32_t> indices(size_t(info.lIndexWerte));
    fuzz::Require(ImportGetLines(points.data(), indices.data(), nullptr) != 0, "the arrays are not filled");
    for (size_t i = 0; i < indices.size(); i += 2) {
        const int32_t first = indices[i], last = indices[i + 1];
        fuzz::Require(first >= 0 && first % 2 == 0 && last % 2 == 0 && first < last && last < info.lPunktWerte,
                      "a polyline outside the point array");
    }
    for (size_t i = 0; i < points.size(); i += 2) {
        fuzz::Require(std::isfinite(points[i]) && std::isfinite(points[i + 1]), "a point that is not finite");
        fuzz::Require(points[i] >= info.fMinX && points[i] <= info.fMaxX && points[i + 1] >= info.fMinY &&
                          points[i + 1] <= info.fMaxY,
                      "a point outside the extent");
    }
    ImportReset();
    return 0;
}
