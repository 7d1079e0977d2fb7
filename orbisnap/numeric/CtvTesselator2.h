// A tesselator that keeps the triangles it is given, as index triples into its vertices; used to
// measure and pick single mesh faces.
#pragma once

#include <array>
#include <vector>

#include "CtvTesselator.h"

class CtvTesselator2 : public CtvTesselator {
public:
    std::vector<std::array<int, 3>> triangles;

    // Empties the vertices and the triangles.
    void Clear() override;
    // Makes room for n triangles; the vertices' capacity stays as it is.
    void Reserve(int n) override;
    void EmitTriangle(int i, int j, int k) override;
};
