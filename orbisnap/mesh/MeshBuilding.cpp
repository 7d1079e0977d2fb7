/*
 * Creates edges and faces with new, adds each to the mesh and returns it, and links rows of points
 * into chains of edges.
 */
#include "detail/MeshBuilding.h"

#include <cmath>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvTopoMesh.h"

bool IsFullTurn(float sweep)
{
    return std::fabs(static_cast<double>(sweep) - static_cast<double>(kSingleTwoPi)) < 1e-10;
}

CtvEdge* AddEdgeBetween(CtvTopoMesh& mesh, CtvVertex* a, CtvVertex* b)
{
    CtvEdge* e = new CtvEdge(a, b);
    mesh.AddEdge(e);
    return e;
}

CtvFace* AddFaceOn(CtvTopoMesh& mesh, const CtvCollection<CtvEdge*>& loop)
{
    CtvFace* f = new CtvFace(loop);
    mesh.AddFace(f);
    return f;
}

void MakeRingChain(CtvTopoMesh& mesh, const std::vector<CtvVertex*>& points, bool closed, CtvCollection<CtvEdge*>& chain)
{
    // Each edge is created from the later point to the earlier: a, b, c give b-a and c-b, then a-c
    // when closed.
    for (size_t k = 1; k < points.size(); ++k)
        chain.Append(AddEdgeBetween(mesh, points[k], points[k - 1]));
    // With two points a closing edge would only double the existing one.
    if (closed && points.size() > 2)
        chain.Append(AddEdgeBetween(mesh, points.front(), points.back()));
}
