/*
 * Answers questions about neighbouring mesh records by following half-edge links and comparing
 * pointers. Edge queries compare the two ends or the two sides, face queries compare ring edges,
 * and vertex queries use either the stored list of incoming half-edges or a turn around the fan.
 * Loops of vertices are first turned into edges by FindEdge, then matched to a face by
 * FindChainFace. Missing faces and vertices are null and must not count as shared, which is why
 * pointers are tested before they are compared.
 */
#include "MeshAdjacency.h"

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvVertex.h"

namespace {

bool Contains(const CtvCollection<CtvFace*>& faces, const CtvFace* f)
{
    for (int i = 0; i < faces.GetCount(); ++i)
        if (faces.ElementAt(i) == f)
            return true;
    return false;
}

bool HasBothFaces(const CtvEdge* e)
{
    CtvFace *f1, *f2;
    e->GetFaces(f1, f2);
    return f1 && f2;
}

}  // namespace

CtvVertex* GetCommonVertex(const CtvEdge* a, const CtvEdge* b)
{
    if (!a || !b)
        return nullptr;
    CtvVertex *a1, *a2, *b1, *b2;
    a->GetVertices(a1, a2);
    b->GetVertices(b1, b2);
    // The null test comes first, or two edges that each lack an end would seem to meet there.
    if (a1 && (a1 == b1 || a1 == b2))
        return a1;
    if (a2 && (a2 == b1 || a2 == b2))
        return a2;
    return nullptr;
}

CtvEdge* GetCommonEdge(const CtvFace* f, const CtvFace* g)
{
    if (!f || !g)
        return nullptr;
    CtvCollection<CtvEdge*> fEdges, gEdges;
    f->GetEdges(fEdges);
    g->GetEdges(gEdges);
    for (int i = 0; i < fEdges.GetCount(); ++i)
        if (gEdges.Find(fEdges.ElementAt(i)) >= 0)
            return fEdges.ElementAt(i);
    return nullptr;
}

CtvHalfEdge* GetHalfEdgeTo(const CtvEdge* e, const CtvVertex* v)
{
    if (!e || !v || !e->halfEdge)
        return nullptr;
    // A half-edge's vertex is the one it ends at, so the twin answers for the opposite end;
    // without a twin only one end can be found.
    if (e->halfEdge->vertex == v)
        return e->halfEdge;
    CtvHalfEdge* twin = e->halfEdge->twin;
    return twin && twin->vertex == v ? twin : nullptr;
}

CtvHalfEdge* GetHalfEdgeOn(const CtvFace* f, const CtvEdge* e)
{
    if (!f || !e || !e->halfEdge)
        return nullptr;
    // If both sides of e lie on f, the edge's own halfEdge is preferred to its twin.
    if (e->halfEdge->face == f)
        return e->halfEdge;
    CtvHalfEdge* twin = e->halfEdge->twin;
    return twin && twin->face == f ? twin : nullptr;
}

CtvEdge* FindEdge(const CtvVertex* a, const CtvVertex* b)
{
    if (!a || !b)
        return nullptr;
    CtvCollection<CtvEdge*> edges;
    // GetEdges reads the stored list, so edges are found in creation order and in every fan at a,
    // not only the one around its halfEdge.
    a->GetEdges(edges);
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvVertex *v1, *v2;
        edges.ElementAt(i)->GetVertices(v1, v2);
        if (v1 == b || v2 == b)
            return edges.ElementAt(i);
    }
    return nullptr;
}

void CollectVertexEdges(const CtvVertex* v, CtvCollection<CtvEdge*>& out)
{
    if (!v)
        return;
    CtvHalfEdge* const start = v->halfEdge;
    CtvHalfEdge* h = start;
    // Each incoming half-edge is met at most once; the bound only guards a damaged structure.
    for (int step = 0, limit = v->halfEdges.GetCount() + 1; h && step < limit; ++step) {
        if (h->edge)
            out.Append(h->edge);
        // The twin leaves v, so the half-edge before it in its ring ends at v again: this is the
        // next one around, across h's own edge.
        h = h->twin ? h->twin->previous : nullptr;
        // Stops before the first edge of a closed fan is appended a second time.
        if (h == start)
            break;
    }
}

CtvFace* FindChainFace(const CtvCollection<CtvEdge*>& edges)
{
    CtvFace* candidate = nullptr;
    for (int i = 1; i < edges.GetCount(); ++i) {
        const CtvEdge* previous = edges.ElementAt(i - 1);
        const CtvEdge* current = edges.ElementAt(i);
        if (!previous || !current || !previous->halfEdge || !current->halfEdge)
            return nullptr;
        // With a side free, each edge has at most one face. Neighbouring pairs that share a face
        // therefore all share the same one: faces F, F, G fail at the second pair, and the last
        // candidate stands for the whole chain.
        if (HasBothFaces(previous) || HasBothFaces(current))
            return nullptr;
        CtvFace *f1, *f2, *g1, *g2;
        current->GetFaces(f1, f2);
        previous->GetFaces(g1, g2);
        // Only real faces count as shared: two free sides are no common face.
        if (f1 && (f1 == g1 || f1 == g2))
            candidate = f1;
        else if (f2 && (f2 == g1 || f2 == g2))
            candidate = f2;
        else
            return nullptr;
    }
    return candidate;
}

CtvFace* FindLoopFace(const CtvCollection<CtvVertex*>& vertices)
{
    const int count = vertices.GetCount();
    if (count == 0)
        return nullptr;
    CtvCollection<CtvEdge*> edges;
    // The remainder closes the loop: four vertices give the pairs 0-1, 1-2, 2-3 and 3-0. A single
    // vertex yields at most one edge, for which FindChainFace answers null.
    for (int i = 1; i <= count; ++i) {
        CtvEdge* e = FindEdge(vertices.ElementAt(i - 1), vertices.ElementAt(i % count));
        if (!e)
            return nullptr;
        edges.Append(e);
    }
    return FindChainFace(edges);
}

CtvFace* GetCommonFace(const CtvVertex* a, const CtvVertex* b)
{
    if (!a || !b)
        return nullptr;
    CtvCollection<CtvFace*> aFaces, bFaces;
    // The fan walk starts from each vertex's halfEdge, so faces in a separate fan at the same
    // vertex are not seen. VerticesShareFace reads the stored lists instead and can answer true
    // where this gives null.
    a->GetFanFaces(aFaces);
    b->GetFanFaces(bFaces);
    for (int i = 0; i < aFaces.GetCount(); ++i)
        if (Contains(bFaces, aFaces.ElementAt(i)))
            return aFaces.ElementAt(i);
    return nullptr;
}

CtvVect3<double>& GetCornerUVCoords(CtvVect3<double>& out, const CtvFace* f, const CtvVertex* v)
{
    // Cleared first, so a missing corner cannot leave the caller's earlier value in out.
    out = CtvVect3<double>();
    if (const CtvHalfEdge* corner = FindFaceHalfEdge(f, v))
        corner->GetUVCoords(out);
    return out;
}

bool IsBorderEdge(const CtvEdge* e)
{
    return e && e->IsBorder();
}

bool IsBorderVertex(const CtvVertex* v)
{
    if (!v)
        return false;
    CtvCollection<CtvEdge*> edges;
    // The stored list covers every fan at the vertex, so a border is found wherever halfEdge lies;
    // a vertex without edges answers false.
    v->GetEdges(edges);
    for (int i = 0; i < edges.GetCount(); ++i)
        if (IsBorderEdge(edges.ElementAt(i)))
            return true;
    return false;
}

bool HasBorderEdge(const CtvFace* f)
{
    if (!f)
        return false;
    CtvCollection<CtvEdge*> edges;
    f->GetEdges(edges);
    for (int i = 0; i < edges.GetCount(); ++i)
        if (IsBorderEdge(edges.ElementAt(i)))
            return true;
    return false;
}

bool IsIsolatedFace(const CtvFace* f)
{
    // The ring is tested first because a face without edges would otherwise pass the loop below
    // and count as isolated.
    if (!f || !f->halfEdge)
        return false;
    CtvCollection<CtvEdge*> edges;
    f->GetEdges(edges);
    for (int i = 0; i < edges.GetCount(); ++i)
        if (!IsBorderEdge(edges.ElementAt(i)))
            return false;
    return true;
}

bool VerticesShareFace(const CtvVertex* a, const CtvVertex* b)
{
    if (!a || !b)
        return false;
    CtvCollection<CtvFace*> aFaces, bFaces;
    a->GetFaces(aFaces);
    b->GetFaces(bFaces);
    for (int i = 0; i < aFaces.GetCount(); ++i)
        if (Contains(bFaces, aFaces.ElementAt(i)))
            return true;
    return false;
}

bool EdgesShareFace(const CtvEdge* a, const CtvEdge* b)
{
    if (!a || !b)
        return false;
    CtvFace *a1, *a2, *b1, *b2;
    a->GetFaces(a1, a2);
    b->GetFaces(b1, b2);
    // Each face of a is tested for null, so two border edges do not match through their free
    // sides.
    return (a1 && (a1 == b1 || a1 == b2)) || (a2 && (a2 == b1 || a2 == b2));
}

bool FacesShareEdge(const CtvFace* f, const CtvFace* g)
{
    return GetCommonEdge(f, g) != nullptr;
}

bool EdgesShareVertex(const CtvEdge* a, const CtvEdge* b)
{
    return GetCommonVertex(a, b) != nullptr;
}

bool FacesShareMaterial(const CtvFace* f, const CtvFace* g)
{
    if (!f || !g)
        return false;
    // A face without material matches only another without; its ids are not compared. Otherwise
    // one common id is enough: ids 2 and 5 against 5 and 7 match.
    if (f->HasNoMaterial())
        return g->HasNoMaterial();
    for (int i = 0; i < g->materialIds.GetCount(); ++i)
        if (f->HasMaterialId(g->materialIds.ElementAt(i)))
            return true;
    return false;
}
