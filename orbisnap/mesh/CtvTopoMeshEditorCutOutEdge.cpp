// Cutting an edge out of a quad mesh: the edge and its two end vertices go, and the opening they
// leave is bounded on each side by a path drawn a tenth of an edge outside them.
#include "CtvTopoMeshEditor.h"

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"

namespace {

constexpr float kNearEnd = 0.9f;  // a cut a tenth of the way from the edge's first vertex
constexpr float kNearStart = 0.1f;  // ... from its second

bool HasFourFaces(const CtvVertex* v)
{
    CtvCollection<CtvFace*> fan;
    v->GetFanFaces(fan);
    return fan.GetCount() == 4;
}

// h.next.twin.next and its mirror: the ends of the half-edges beside a vertex in the faces across
// its other edges. Null where a link is missing.
CtvHalfEdge* Step(CtvHalfEdge* h, bool forward)
{
    return h ? (forward ? h->next : h->previous) : nullptr;
}

}  // namespace

int CtvTopoMeshEditor::CutOutEdge(CtvEdge* edge)
{
    if (!mesh)
        return kNoMesh;
    if (!edge || !edge->halfEdge || mesh->GetEdgeIndex(edge) < 0)
        return kInvalidArguments;
    CtvHalfEdge* h = edge->halfEdge;
    CtvHalfEdge* t = h->twin;
    CtvVertex* a = h->vertex;
    CtvVertex* b = t->vertex;
    // The corner vertices are read across the faces on both sides and around both ends: a side
    // without face, or an end on the border, has no such faces to read them from.
    if (!h->face || !t->face || !HasFourFaces(a) || !HasFourFaces(b) || IsBorderVertex(a) || IsBorderVertex(b))
        return kInvalidArguments;

    auto cornerAfter = [](CtvHalfEdge* x) {  // x.twin.next's end
        CtvHalfEdge* y = Step(x ? x->twin : nullptr, true);
        return y ? y->vertex : nullptr;
    };
    auto cornerBefore = [](CtvHalfEdge* x) {  // x.twin.previous.previous's end
        CtvHalfEdge* y = Step(Step(x ? x->twin : nullptr, false), false);
        return y ? y->vertex : nullptr;
    };
    CtvVertex* p1 = cornerAfter(h->next);
    CtvVertex* p2 = cornerBefore(h->previous);
    CtvVertex* p3 = cornerBefore(t->previous);
    CtvVertex* p4 = cornerAfter(t->next);
    if (!p1 || !p2 || !p3 || !p4)
        return kInvalidArguments;

    // The four edges are read before the first cut changes the rings.
    struct Cut {
        CtvEdge* edge;
        CtvVertex* near;
    };
    const Cut cuts[] = {{h->next->edge, a}, {h->previous->edge, b}, {t->previous->edge, a}, {t->next->edge, b}};
    CtvVertex* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        const float parameter = cuts[i].edge->halfEdge->vertex == cuts[i].near ? kNearEnd : kNearStart;
        if (SplitEdge(cuts[i].edge, parameter) == kDone)
            made[i] = mesh->vertices.ElementAt(mesh->GetVertexCount() - 1);
    }
    auto join = [this](CtvVertex* x, CtvVertex* y) {
        if (x && y)
            ConnectVertices(x, y);
    };
    join(p1, made[0]);
    join(made[0], made[1]);
    join(made[1], p2);
    join(p4, made[3]);
    join(made[3], made[2]);
    join(made[2], p3);

    const int marked = mesh->currentMark + 1;
    for (CtvVertex* v : {b, a}) {
        v->mark = marked;
        CtvCollection<CtvFace*> fan;
        v->GetFanFaces(fan);
        for (int i = 0; i < fan.GetCount(); ++i)
            fan.ElementAt(i)->mark = marked;
    }
    edge->mark = marked;
    mesh->DeleteEdge(edge);
    mesh->DeleteVertex(a);
    mesh->DeleteVertex(b);
    return kDone;
}
