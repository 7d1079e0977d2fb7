#include "CtvVertex.h"

#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "detail/MeshVectorMath.h"

namespace {

// A walk around a vertex meets each of its incoming half-edges at most once; the bound keeps a
// damaged structure from turning a walk into an endless loop.
int StepLimit(const CtvVertex& v)
{
    return v.halfEdges.GetCount() + 1;
}

// The incoming half-edge after h turning forward around its vertex: across the edge that leaves
// the vertex in h's face. Null when h has no face.
CtvHalfEdge* TurnForward(const CtvHalfEdge* h)
{
    return h->next ? h->next->twin : nullptr;
}

// The incoming half-edge after h turning backward: across h's own edge. Null when the face on the
// other side is missing.
CtvHalfEdge* TurnBackward(const CtvHalfEdge* h)
{
    return h->twin ? h->twin->previous : nullptr;
}

bool IsSharp(const CtvHalfEdge* h)
{
    return h->edge && h->edge->sharp;
}

// The incoming half-edges of the fan of v in walk order: all around a closed fan from halfEdge,
// from one border to the other for an open one.
std::vector<CtvHalfEdge*> FanWalk(const CtvVertex& v)
{
    std::vector<CtvHalfEdge*> fan;
    CtvHalfEdge* const start = v.halfEdge;
    if (!start)
        return fan;
    const int limit = StepLimit(v);

    CtvHalfEdge* h = start;
    for (int step = 0; h && step < limit; ++step) {
        fan.push_back(h);
        h = TurnForward(h);
        if (h == start)
            return fan;
    }
    if (h)
        return fan;  // the bound was reached: no fan to complete

    // The fan is open: go back to its border, then walk it whole from there.
    h = start;
    for (int step = 0; step < limit; ++step) {
        CtvHalfEdge* back = TurnBackward(h);
        if (!back)
            return fan;
        h = back;
        if (!h->face || !h->twin || !h->twin->face)
            break;
    }
    fan.clear();
    for (int step = 0; h && step < limit; ++step) {
        fan.push_back(h);
        h = TurnForward(h);
    }
    return fan;
}

}  // namespace

void CtvVertex::RemoveHalfEdge(CtvHalfEdge* h)
{
    if (!halfEdges.Remove(h))
        return;
    if (halfEdge == h)
        halfEdge = halfEdges.GetCount() > 0 ? halfEdges.ElementAt(0) : nullptr;
}

void CtvVertex::GetEdges(CtvCollection<CtvEdge*>& out) const
{
    for (int i = 0; i < halfEdges.GetCount(); ++i)
        if (CtvEdge* e = halfEdges.ElementAt(i)->edge)
            out.Append(e);
}

void CtvVertex::GetFaces(CtvCollection<CtvFace*>& out) const
{
    for (int i = 0; i < halfEdges.GetCount(); ++i)
        if (CtvFace* f = halfEdges.ElementAt(i)->face)
            out.Append(f);
}

void CtvVertex::GetFanEdges(CtvCollection<CtvEdge*>& out) const
{
    for (const CtvHalfEdge* h : FanWalk(*this))
        if (h->edge)
            out.Append(h->edge);
}

void CtvVertex::GetFanFaces(CtvCollection<CtvFace*>& out) const
{
    for (const CtvHalfEdge* h : FanWalk(*this))
        if (h->face)
            out.Append(h->face);
}

void CtvVertex::GetFanHalfEdges(CtvCollection<CtvHalfEdge*>& out) const
{
    CtvHalfEdge* const start = halfEdge;
    CtvHalfEdge* h = start;
    for (int step = 0, limit = StepLimit(*this); h && step < limit; ++step) {
        out.Append(h);
        h = TurnForward(h);
        if (h == start)
            break;
    }
}

CtvVect3<double> CtvVertex::ComputeNormal() const
{
    CtvVect3<double> sum;
    for (int i = 0; i < halfEdges.GetCount(); ++i)
        if (const CtvFace* f = halfEdges.ElementAt(i)->face)
            sum = sum + f->ComputeNormal();
    return NormalizedOrZero(sum);
}

const CtvVect3<double>& CtvVertex::GetNormal()
{
    if (!normal)
        normal = std::make_unique<CtvVect3<double>>(ComputeNormal());
    return *normal;
}

CtvVect3<double> CtvVertex::GetCornerNormal(const CtvFace* f) const
{
    CtvVect3<double> sum;
    CtvHalfEdge* const corner = FindFaceHalfEdge(f, this);
    if (!corner)
        return sum;
    const int limit = StepLimit(*this);

    // Forward from the corner, face by face, up to a sharp edge or a border.
    CtvHalfEdge* h = corner;
    for (int k = 0; h && h->face && k < limit;) {
        sum = sum + h->face->ComputeNormal();
        h = TurnForward(h);
        if (!h || IsSharp(h))
            break;
        ++k;
        if (h == corner)
            return sum;  // all around without meeting a sharp edge
    }

    // Backward from the corner across its own edge, up to a sharp edge or a border.
    h = corner;
    for (int step = 0; step < limit && !IsSharp(h); ++step) {
        h = TurnBackward(h);
        if (!h || !h->face)
            break;
        sum = sum + h->face->ComputeNormal();
        if (h == corner)
            break;
    }
    return sum;
}
