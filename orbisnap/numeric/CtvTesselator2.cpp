/*
 * Stores emitted triangles as indices into the vertices, so both are emptied together.
 */
#include "CtvTesselator2.h"

#include <cstddef>

void CtvTesselator2::Clear()
{
    CtvTesselator::Clear();
    triangles.clear();
}

void CtvTesselator2::Reserve(int n)
{
    // A negative n would convert to a huge size and make reserve throw.
    if (n > 0)
        triangles.reserve(static_cast<std::size_t>(n));
}

void CtvTesselator2::EmitTriangle(int i, int j, int k)
{
    triangles.push_back({i, j, k});
}
