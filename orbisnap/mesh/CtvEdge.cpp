#include "CtvEdge.h"

#include <algorithm>
#include <cmath>

#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvUV.h"
#include "CtvVertex.h"
#include "detail/MeshVectorMath.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The coordinates of h's current UV record; zero when it has none.
CtvVect3<double> UVOf(const CtvHalfEdge* h)
{
    CtvVect3<double> coords;
    h->GetUVCoords(coords);
    return coords;
}

}  // namespace

CtvEdge::CtvEdge(CtvVertex* v1, CtvVertex* v2)
{
    CtvHalfEdge* first = new CtvHalfEdge(this, v1);
    CtvHalfEdge* second = new CtvHalfEdge(this, v2);
    first->twin = second;
    second->twin = first;
    halfEdge = first;
}

CtvEdge::~CtvEdge()
{
    if (halfEdge) {
        delete halfEdge->twin;
        delete halfEdge;
        halfEdge = nullptr;
    }
}

CtvHalfEdge* CtvEdge::GetHalfEdgeTo(const CtvVertex* v) const
{
    if (!halfEdge)
        return nullptr;
    return halfEdge->vertex == v ? halfEdge : halfEdge->twin;
}

CtvHalfEdge* CtvEdge::GetHalfEdgeOn(const CtvFace* f) const
{
    if (!halfEdge)
        return nullptr;
    return halfEdge->face == f ? halfEdge : halfEdge->twin;
}

void CtvEdge::GetVertices(CtvVertex*& v1, CtvVertex*& v2) const
{
    v1 = halfEdge ? halfEdge->vertex : nullptr;
    v2 = halfEdge && halfEdge->twin ? halfEdge->twin->vertex : nullptr;
}

CtvVertex* CtvEdge::GetOtherVertex(const CtvVertex* v) const
{
    if (!halfEdge || !halfEdge->twin)
        return nullptr;
    return halfEdge->vertex == v ? halfEdge->twin->vertex : halfEdge->vertex;
}

void CtvEdge::GetFaces(CtvFace*& f1, CtvFace*& f2) const
{
    f1 = halfEdge ? halfEdge->face : nullptr;
    f2 = halfEdge && halfEdge->twin ? halfEdge->twin->face : nullptr;
}

CtvFace* CtvEdge::GetOtherFace(const CtvFace* f) const
{
    if (!halfEdge || !halfEdge->twin)
        return nullptr;
    return halfEdge->face == f ? halfEdge->twin->face : halfEdge->face;
}

bool CtvEdge::IsBorder() const
{
    if (!halfEdge || !halfEdge->twin)
        return false;
    return !halfEdge->face || !halfEdge->twin->face;
}

CtvVect3<double> CtvEdge::GetNormal() const
{
    CtvFace *f1, *f2;
    GetFaces(f1, f2);
    if (!f1 && !f2)
        return CtvVect3<double>();
    if (!f1 || !f2)
        return (f1 ? f1 : f2)->ComputeNormal();
    return NormalizedOrZero(f2->ComputeNormal() + f1->ComputeNormal());
}

CtvVect3<double> CtvEdge::GetMiddle() const
{
    CtvVertex *v1, *v2;
    GetVertices(v1, v2);
    if (!v1 || !v2)
        return CtvVect3<double>();
    return (v1->position + v2->position) * 0.5;
}

void CtvEdge::UpdateSharp(double threshold)
{
    CtvFace *f1, *f2;
    GetFaces(f1, f2);
    if (!f1 || !f2)
        return;
    // Rounding can put the dot product of two unit normals just outside [-1, 1], where acos has
    // no value; folded faces must keep their crease.
    const double d = std::clamp(f1->ComputeNormal().Dot(f2->ComputeNormal()), -1.0, 1.0);
    sharp = std::acos(d) * kDegreesPerRadian >= threshold;
}

CtvEdge* CtvEdge::Split(float t, CtvCollection<CtvUV*>& uvs)
{
    CtvVertex *v1, *v2;
    GetVertices(v1, v2);
    if (!v1 || !v2)
        return nullptr;
    if (!(t >= 0.0f && t <= 1.0f))
        t = 0.5f;
    const double u = 1.0f - t;  // the weights keep the single precision of t
    const double w = t;
    CtvVertex* n = new CtvVertex(u * v2->position.x + w * v1->position.x, u * v2->position.y + w * v1->position.y,
        u * v2->position.z + w * v1->position.z);
    return SplitAt(n, u, w, true, uvs);
}

CtvEdge* CtvEdge::Split(CtvVertex* v, CtvCollection<CtvUV*>& uvs)
{
    if (!v)
        return Split(0.5f, uvs);
    CtvVertex *v1, *v2;
    GetVertices(v1, v2);
    if (!v1 || !v2)
        return nullptr;
    return SplitAt(v, 0.5, 0.5, false, uvs);
}

CtvEdge* CtvEdge::SplitAt(CtvVertex* n, double u, double t, bool newVertex, CtvCollection<CtvUV*>& uvs)
{
    CtvHalfEdge* const hA = halfEdge;  // ends at V1, in face fA
    CtvHalfEdge* const hB = hA->twin;  // ends at V2, in face fB
    CtvVertex* const v2 = hB->vertex;
    CtvFace* const fA = hA->face;
    CtvFace* const fB = hB->face;
    CtvHalfEdge* const oldNext = hB->next;
    CtvHalfEdge* const oldPrevious = hA->previous;

    CtvEdge* second = new CtvEdge(n, v2);
    CtvHalfEdge* const m = second->halfEdge;  // ends at N, takes hA's place before it in fA
    CtvHalfEdge* const o = m->twin;  // ends at V2, follows hB in fB
    second->sharp = sharp;

    // fA's ring becomes ... -> m -> hA, fB's ring hB -> o -> ...; a side without face only gets
    // the links that need none.
    m->face = fA;
    o->face = fB;
    if (fB)
        hB->next = o;
    if (fA)
        hA->previous = m;
    o->next = oldNext;
    if (oldNext)
        oldNext->previous = o;
    if (fB)
        o->previous = hB;
    if (fA)
        m->next = hA;
    m->previous = oldPrevious;
    if (oldPrevious)
        oldPrevious->next = m;

    // hB now ends at N.
    hB->vertex = n;
    v2->RemoveHalfEdge(hB);
    n->halfEdges.Append(hB);

    // The corner at V2 in fB moves to o; the new corners at N get coordinates between V2's and
    // V1's, as the position does.
    if (newVertex) {
        if (CtvUV* uv = hB->GetUV())
            o->SetUV(0, uv);
    } else {
        o->SetUV(0, hB->GetUV());
    }
    if (hB->previous) {
        CtvUV* uv = new CtvUV(UVOf(o) * u + UVOf(hB->previous) * t);
        hB->SetUV(0, uv);
        uvs.Append(uv);
    }
    if (m->previous) {
        CtvUV* uv = new CtvUV(UVOf(m->previous) * u + UVOf(hA) * t);
        m->SetUV(0, uv);
        uvs.Append(uv);
    }
    return second;
}
