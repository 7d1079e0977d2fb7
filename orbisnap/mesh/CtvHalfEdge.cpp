/*
 * Registers half-edges with the vertex they end at and looks up their texture coordinates by UV
 * set. The vertex holds plain pointers, so a half-edge must leave its vertex's list before it is
 * destroyed. The free link functions pass null through, so walks can be chained without a test at
 * each step.
 */
#include "CtvHalfEdge.h"

#include "CtvUV.h"
#include "CtvVertex.h"

CtvHalfEdge::CtvHalfEdge(CtvVertex* v) : vertex(v)
{
    if (!v)
        return;
    if (!v->halfEdge)
        v->halfEdge = this;
    v->halfEdges.Append(this);
}

CtvHalfEdge::CtvHalfEdge(CtvEdge* e, CtvVertex* v) : CtvHalfEdge(v)
{
    edge = e;
}

CtvHalfEdge::~CtvHalfEdge()
{
    face = nullptr;
    vertex = nullptr;
    edge = nullptr;
    next = nullptr;
    previous = nullptr;
    twin = nullptr;
    uvs.clear();
}

CtvUV* CtvHalfEdge::GetUV(int set) const
{
    const auto it = uvs.find(set);
    return it == uvs.end() ? nullptr : it->second;
}

void CtvHalfEdge::SetUV(int set, CtvUV* uv)
{
    uvs[set] = uv;
}

// Reads other's current set but writes set 0: with other's uvSet at 2, its record 2 is shared here
// under 0.
void CtvHalfEdge::CopyUVFrom(const CtvHalfEdge* other)
{
    if (!other)
        return;
    if (CtvUV* uv = other->GetUV())
        SetUV(0, uv);
}

bool CtvHalfEdge::GetUVCoords(int set, CtvVect3<double>& out) const
{
    const CtvUV* uv = GetUV(set);
    if (!uv)
        return false;
    out = uv->coords;
    return true;
}

CtvHalfEdge* GetNextHalfEdge(const CtvHalfEdge* h)
{
    return h ? h->next : nullptr;
}

CtvHalfEdge* GetPrevHalfEdge(const CtvHalfEdge* h)
{
    return h ? h->previous : nullptr;
}

CtvHalfEdge* GetTwinHalfEdge(const CtvHalfEdge* h)
{
    return h ? h->twin : nullptr;
}
