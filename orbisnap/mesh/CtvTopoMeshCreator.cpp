#include "CtvTopoMeshCreator.h"

#include <memory>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvUV.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/EdgeLoop.h"
#include "detail/MeshBuilding.h"

CtvVertex* CtvTopoMeshCreator::MakeVertex(double x, double y, double z)
{
    if (!mesh)
        return nullptr;
    auto v = std::make_unique<CtvVertex>(x, y, z);
    mesh->AddVertex(v.get());
    return v.release();
}

CtvEdge* CtvTopoMeshCreator::MakeEdge(CtvVertex* a, CtvVertex* b)
{
    // An edge from a vertex to itself would make a ring that never closes.
    if (!mesh || !a || !b || a == b)
        return nullptr;
    if (!a->halfEdge) {
        mesh->AddVertex(a);
        if (!b->halfEdge)
            mesh->AddVertex(b);
        return AddEdgeBetween(*mesh, a, b);
    }
    if (!b->halfEdge) {
        mesh->AddVertex(b);
        return AddEdgeBetween(*mesh, a, b);
    }
    CtvEdge* existing = FindEdge(a, b);
    if (!existing)
        return AddEdgeBetween(*mesh, a, b);
    // A face running from a to b takes the side that ends at b.
    if (!GetHalfEdgeTo(existing, b)->face)
        return existing;
    return mesh->allowDuplicateEdges ? AddEdgeBetween(*mesh, a, b) : nullptr;
}

CtvFace* CtvTopoMeshCreator::MakeFace(const CtvCollection<CtvVertex*>& ring)
{
    const int n = ring.GetCount();
    std::vector<CtvVertex*> corners;
    for (int i = 0; i < n; ++i)
        corners.push_back(ring.ElementAt(i));
    if (!mesh || n < 3 || !AreDistinct(corners))
        return nullptr;

    CtvCollection<CtvEdge*> loop;
    for (int i = 0; i < n; ++i) {
        CtvEdge* e = MakeEdge(corners[i], corners[(i + 1) % n]);
        if (!e)
            return nullptr;
        loop.Append(e);
    }
    if (FindChainFace(loop))
        return nullptr;
    return AddFaceOn(*mesh, loop);
}

CtvFace* CtvTopoMeshCreator::MakeTexturedFace(const CtvCollection<CtvVertex*>& ring, const CtvCollection<CtvUV*>& uvs)
{
    if (uvs.GetCount() < ring.GetCount())
        return nullptr;
    CtvFace* f = MakeFace(ring);
    if (!f)
        return nullptr;
    CtvHalfEdge* side = f->halfEdge->previous;  // ends at the ring's first vertex
    for (int k = 0; k < ring.GetCount(); ++k, side = side->next)
        side->SetUV(0, uvs.ElementAt(k));
    f->UpdateTexCoords();
    return f;
}

CtvFace* CtvTopoMeshCreator::MakeTriangle(CtvVertex* a, CtvVertex* b, CtvVertex* c)
{
    if (!mesh || !AreDistinct({a, b, c}))
        return nullptr;
    CtvEdge* ab = MakeEdge(a, b);
    CtvEdge* bc = MakeEdge(b, c);
    CtvEdge* ca = MakeEdge(c, a);
    if (!ab || !bc || !ca)
        return nullptr;
    CtvCollection<CtvEdge*> loop;
    for (CtvEdge* e : {ab, bc, ca})
        loop.Append(e);
    if (FindChainFace(loop))
        return nullptr;
    CtvFace* f = new CtvFace(ab, bc, ca);
    mesh->AddFace(f);
    return f;
}

CtvFace* CtvTopoMeshCreator::MakeTexturedTriangle(CtvVertex* a, const CtvVect3<double>& uvA, CtvVertex* b,
    const CtvVect3<double>& uvB, CtvVertex* c, const CtvVect3<double>& uvC)
{
    CtvFace* f = MakeTriangle(a, b, c);
    if (!f)
        return nullptr;
    CtvCollection<CtvHalfEdge*> sides;
    f->GetHalfEdges(sides);
    for (int k = 0; k < sides.GetCount(); ++k) {
        CtvHalfEdge* side = sides.ElementAt(k);
        const CtvVertex* corner = side->vertex;
        // Owned by the mesh through the half-edge; the uvs list takes it in when it is rebuilt.
        side->SetUV(0, new CtvUV(corner == a ? uvA : corner == b ? uvB : uvC));
    }
    f->UpdateTexCoords();
    return f;
}

CtvFace* CtvTopoMeshCreator::MakeTriangleFromEdges(CtvEdge* e1, CtvEdge* e2, CtvEdge* e3)
{
    CtvCollection<CtvEdge*> loop;
    for (CtvEdge* e : {e1, e2, e3})
        loop.Append(e);
    return MakeFaceFromEdges(loop);
}

CtvFace* CtvTopoMeshCreator::MakeFaceFromEdges(const CtvCollection<CtvEdge*>& loop)
{
    // The ring constructor links whatever it is given; a loop that does not close, or a side that
    // already has a face, would leave half-edges in two rings.
    if (!mesh || FindChainFace(loop) || !CanBuildFaceOn(loop))
        return nullptr;
    return AddFaceOn(*mesh, loop);
}
