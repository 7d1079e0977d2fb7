/*
 * Extends the base corner record with a normal and a texture coordinate, then writes both ahead of
 * the position when the corner is emitted.
 */
#include "CglSmoothDrawer.h"

#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvVertex.h"

void CglSmoothDrawer::AddVertex(CtvFace* face, CtvHalfEdge* halfEdge)
{
    CglFaceDrawer::AddVertex(face, halfEdge);
    // The base call has just appended this corner, so it is the last one.
    Vertex& v = vertices.back();
    const CtvVect3<double> normal = halfEdge->vertex->GetCornerNormal(face);
    v.nx = normal.x;
    v.ny = normal.y;
    v.nz = normal.z;
    CtvVect3<double> uv;
    if (halfEdge->GetUVCoords(uv)) {
        v.u = uv.x;
        v.v = uv.y;
        v.w = uv.z;
        v.q = 1;
    }
}

void CglSmoothDrawer::EmitVertex(int index, float*& array, int& count, int& capacity)
{
    if (!array)
        return;
    const Vertex& v = vertices[static_cast<size_t>(index)];
    // GL_T2F_N3F_V3F fixes this order: texture coordinate, normal, position.
    const float values[8] = {float(v.u), float(v.v), float(v.nx), float(v.ny), float(v.nz), float(v.x), float(v.y),
        float(v.z)};
    Append(array, count, capacity, values, 8);
}
