// The material polygon's DXF reader. Input: a DXF text. Every point and thickness it finds is a
// finite number; the points written again as a DXF read back in the same number and, where they
// print in few digits, at the same place.
#include <cmath>
#include <vector>

#include "FuzzInput.h"
#include "hvdlg/core/CSlapDxf.h"

namespace {

class Recorder : public CSlapDxf::Ziel {
public:
    void Dicke(double metres) override
    {
        fuzz::Require(std::isfinite(metres), "a thickness that is no number");
        dicke = metres;
    }
    void Punkt(double x, double y) override
    {
        fuzz::Require(std::isfinite(x) && std::isfinite(y), "a point that is no number");
        punkte.push_back({x, y});
    }
    void Schliesse() override
    {
        if (!punkte.empty())
            punkte.push_back(punkte.front());
    }
    double dicke = 0.25;
    std::vector<SlapPunkt> punkte;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile input = fuzz::WriteInput(data, size, "input.dxf");
    Recorder first;
    CSlapDxf reader(first);
    fuzz::Require(reader.LiesDxf(input.windows.c_str()) == 0, "a file that exists was not read");

    // Points beyond what 128 characters print are reported on the way back; those are left out.
    std::vector<SlapPunkt> small;
    for (const SlapPunkt& p : first.punkte)
        if (std::fabs(p.x) < 1e12 && std::fabs(p.y) < 1e12)
            small.push_back(p);
    const double dicke = std::fabs(first.dicke) < 1e12 ? first.dicke : 0;
    const fuzz::InputFile written = fuzz::WriteInput(nullptr, 0, "written.dxf");
    fuzz::Require(CSlapDxf::SchreibeDxf(written.windows.c_str(), dicke, small.data(),
                                        static_cast<int32_t>(small.size())) == 0,
                  "the points cannot be written");
    Recorder second;
    CSlapDxf again(second);
    fuzz::Require(again.LiesDxf(written.windows.c_str()) == 0, "what was written cannot be read");
    fuzz::Require(second.punkte.size() == small.size(), "points were lost on their way through a file");
    for (size_t i = 0; i < small.size(); ++i)
        fuzz::Require(std::fabs(second.punkte[i].x - small[i].x) <= 0.00005 + 1e-9 * std::fabs(small[i].x) &&
                          std::fabs(second.punkte[i].y - small[i].y) <= 0.00005 + 1e-9 * std::fabs(small[i].y),
                      "a point moved on its way through a file");
    fuzz::Require(std::fabs(second.dicke - dicke) <= 0.005 + 1e-9 * std::fabs(dicke), "the thickness changed");
    return 0;
}
