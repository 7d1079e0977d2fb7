#include "CglFlatDrawer.h"

#include <cstring>

#include "mesh/CtvFace.h"

void CglFlatDrawer::EndFace(CtvFace* face)
{
    m_faceColor = face->color;
}

void CglFlatDrawer::EmitVertex(int index, float*& array, int& count, int& capacity)
{
    if (!array)
        return;
    const Vertex& v = vertices[static_cast<size_t>(index)];
    float values[4] = {0, float(v.x), float(v.y), float(v.z)};
    // The four colour bytes take the place of one float, in the order they are stored.
    std::memcpy(&values[0], &m_faceColor, sizeof(float));
    Append(array, count, capacity, values, 4);
}
