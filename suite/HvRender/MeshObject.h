// The library's objects: triangles with materials and texture names, their box, and the analytic
// functions a caller may trace in their place.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"

struct lmtriangle {
    std::array<uint32_t, 3> index;
    uint32_t material;  // index into the materials
};

struct lmobjtyp {
    std::vector<lmvertextyp> vertices;
    std::vector<lmtriangle> triangles;
    std::vector<lmmaterialtyp> materials;  // never empty
    std::vector<std::string> textures;
    lmobjextenttyp extent{};
    // Set by lmDefineAnalyticRaytraceFunction.
    lmRayBoundsFunction bounds = nullptr;
    lmRayIntersectFunction intersect = nullptr;
    float* shape = nullptr;
};

namespace hvrender {

// A grey, untextured material for objects that bring none.
lmmaterialtyp DefaultMaterial();
// Splits faces into triangles, keeping only those whose indices and materials exist; computes the
// box. False when nothing is left.
bool FillObject(lmobjtyp& object, const std::vector<lmfacetyp>& faces);
void ComputeExtent(lmobjtyp& object);

}  // namespace hvrender
