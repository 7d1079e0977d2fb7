// Welding vertices, edges, faces and loops of the mesh editor.
#include "CtvTopoMeshEditor.h"

#include <cmath>
#include <limits>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/LoopMatching.h"
#include "detail/MeshVectorMath.h"

namespace {

// On the border: turning over the incoming half-edges from halfEdge (next, then twin) meets one
// without face before it comes back.
bool IsOnBorder(const CtvVertex* v)
{
    const CtvHalfEdge* start = v->halfEdge;
    if (!start)
        return false;
    const int limit = v->halfEdges.GetCount() + 1;
    const CtvHalfEdge* h = start;
    for (int step = 0; step <= limit; ++step) {
        if (!h->face)
            return true;
        h = h->next->twin;
        if (h == start)
            return false;
    }
    return false;
}

// The first incoming half-edge without face turning forward from v's halfEdge.
CtvHalfEdge* FirstOpenForward(CtvHalfEdge* start, int limit)
{
    CtvHalfEdge* h = start;
    for (int step = 0; h && step <= limit; ++step) {
        if (!h->face)
            return h;
        h = h->next->twin;
    }
    return nullptr;
}

// The first incoming half-edge whose twin has no face, turning backward (twin, previous).
CtvHalfEdge* FirstOpenBackward(CtvHalfEdge* start, int limit)
{
    CtvHalfEdge* h = start;
    for (int step = 0; h && step <= limit; ++step) {
        if (!h->twin->face)
            return h;
        h = h->twin->previous;
    }
    return nullptr;
}

CtvVect3<double> Midpoint(const CtvVertex* a, const CtvVertex* b)
{
    return (a->position + b->position) * 0.5;
}

bool TopoMeshEditorWeldIsFinite(const CtvVect3<double>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Two border edges from keep to the same vertex become one: `faced` keeps the face side of one,
// `joined` (the face side of the other) becomes its twin, and the two sides without face go with
// the other edge record.
void JoinCoincidentBorders(CtvTopoMesh& mesh, CtvHalfEdge* faced, CtvHalfEdge* joined)
{
    CtvHalfEdge* dropFaced = faced->twin;  // no face
    CtvHalfEdge* dropJoined = joined->twin;  // no face
    CtvEdge* kept = faced->edge;
    CtvEdge* gone = joined->edge;
    mesh.RemoveEdge(gone);
    for (CtvHalfEdge* h : {dropFaced, dropJoined}) {
        h->vertex->RemoveHalfEdge(h);
        if (mesh.startHalfEdge == h)
            mesh.startHalfEdge = nullptr;
    }
    faced->twin = joined;
    joined->twin = faced;
    joined->edge = kept;
    kept->halfEdge = faced;
    kept->sharp = kept->sharp || gone->sharp;
    dropFaced->twin = dropJoined;
    dropJoined->twin = dropFaced;
    dropFaced->edge = gone;
    dropJoined->edge = gone;
    gone->halfEdge = dropFaced;
    delete gone;
}

}  // namespace

int CtvTopoMeshEditor::MergeVertices(CtvVertex* keep, CtvVertex* remove, const CtvVect3<double>* position)
{
    if (!mesh)
        return kNoMesh;
    if (!keep || !remove || !position || !TopoMeshEditorWeldIsFinite(*position) || mesh->GetVertexIndex(keep) < 0 ||
        mesh->GetVertexIndex(remove) < 0)
        return kInvalidArguments;
    if (keep == remove)
        return kSameVertex;
    if (VerticesShareFace(keep, remove))
        return kOnCommonFace;
    if (!IsOnBorder(keep) || !IsOnBorder(remove))
        return kInvalidArguments;
    // An edge without faces between them would become a loop at one vertex.
    if (FindEdge(keep, remove))
        return kAlreadyJoined;

    const int limit = keep->halfEdges.GetCount() + remove->halfEdges.GetCount() + 1;
    CtvHalfEdge* const keepStart = keep->halfEdge;
    CtvHalfEdge* const removeStart = remove->halfEdge;
    for (int i = 0; i < remove->halfEdges.GetCount(); ++i) {
        CtvHalfEdge* h = remove->halfEdges.ElementAt(i);
        h->vertex = keep;
        keep->halfEdges.Append(h);
    }
    keep->position = *position;

    // The first gap: keep's open side against remove's.
    CtvHalfEdge* c = FirstOpenForward(keepStart, limit);
    CtvHalfEdge* e = FirstOpenBackward(removeStart, limit);
    if (c && e && e != c && c->twin->face && e->face && c->twin->vertex == e->twin->vertex) {
        keep->RemoveHalfEdge(c);
        JoinCoincidentBorders(*mesh, c->twin, e);
    }
    // The second gap, the mirror image.
    CtvHalfEdge* g = FirstOpenForward(removeStart, limit);
    CtvHalfEdge* h = FirstOpenBackward(keep->halfEdge, limit);
    if (g && h && g != h && g->twin->vertex == h->twin->vertex && g->twin->face && h->face) {
        keep->RemoveHalfEdge(g);
        JoinCoincidentBorders(*mesh, h, g->twin);
    }

    remove->halfEdges.Clear();
    remove->halfEdge = nullptr;
    mesh->RemoveVertex(remove);
    delete remove;
    return kDone;
}

int CtvTopoMeshEditor::WeldEdges(CtvEdge* e1, CtvEdge* e2)
{
    if (!mesh)
        return kNoMesh;
    if (!e1 || !e2 || !e1->halfEdge || !e2->halfEdge || mesh->GetEdgeIndex(e1) < 0 || mesh->GetEdgeIndex(e2) < 0)
        return kInvalidArguments;
    if (EdgesShareFace(e1, e2))
        return kOnCommonFace;
    if (!IsBorderEdge(e1))
        return kNotBorderEdge;
    if (e1 == e2)
        return kInvalidArguments;

    auto faceSide = [](CtvEdge* e) { return e->halfEdge->face ? e->halfEdge : e->halfEdge->twin; };
    CtvHalfEdge* q = faceSide(e1);
    CtvHalfEdge* p = faceSide(e2);
    CtvVertex* r = q->vertex;
    CtvVertex* s = q->twin->vertex;
    CtvVertex* t = p->vertex;
    CtvVertex* u = p->twin->vertex;
    // Ends the two edges share need no weld and no test.
    if ((r != u && FindEdge(r, u)) || (s != t && FindEdge(s, t)))
        return kAlreadyJoined;

    if (r != u) {
        const CtvVect3<double> middle = Midpoint(r, u);
        if (MergeVertices(r, u, &middle) == kDone) {
            if (s == u)
                s = r;
            if (t == u)
                t = r;
        }
    }
    if (s != t) {
        const CtvVect3<double> middle = Midpoint(s, t);
        MergeVertices(s, t, &middle);
    }
    return kDone;
}

int CtvTopoMeshEditor::JoinFaces(CtvFace* f1, CtvFace* f2)
{
    if (!mesh)
        return kNoMesh;
    if (!f1 || !f2 || f1 == f2 || !f1->halfEdge || !f2->halfEdge || mesh->GetFaceIndex(f1) < 0 ||
        mesh->GetFaceIndex(f2) < 0)
        return kInvalidArguments;
    if (FacesShareEdge(f1, f2))
        return kAlreadyJoined;
    const double dot = f1->ComputeNormal().Dot(f2->ComputeNormal());
    if (!(dot < 0.0))
        return kFacesNotFacing;
    CtvCollection<CtvHalfEdge*> ring1, ring2;
    f1->GetHalfEdges(ring1);
    f2->GetHalfEdges(ring2);
    if (ring1.GetCount() != ring2.GetCount())
        return kCornerCountsDiffer;

    for (CtvFace* lone : {f2, f1}) {
        if (IsIsolatedFace(lone)) {
            // The corners that only the face's edges hold go with them; the others stay clear.
            const int marked = mesh->currentMark + 1;
            lone->mark = marked;
            CtvCollection<CtvHalfEdge*> ring;
            lone->GetHalfEdges(ring);
            for (int i = 0; i < ring.GetCount(); ++i) {
                CtvVertex* corner = ring.ElementAt(i)->vertex;
                bool onlyRing = true;
                for (int k = 0; k < corner->halfEdges.GetCount(); ++k) {
                    const CtvHalfEdge* h = corner->halfEdges.ElementAt(k);
                    onlyRing = onlyRing && (h->face == lone || h->twin->face == lone);
                }
                if (onlyRing)
                    corner->mark = marked;
            }
            mesh->DeleteFace(lone);
            return kDone;
        }
    }

    // The nearest pair of corners starts the walk; a later pair replaces it only when strictly
    // nearer.
    CtvHalfEdge* gStart = nullptr;
    CtvHalfEdge* lStart = nullptr;
    double best = INFINITY;
    for (int i = 0; i < ring1.GetCount(); ++i)
        for (int j = 0; j < ring2.GetCount(); ++j) {
            const double d = Length(ring1.ElementAt(i)->vertex->position - ring2.ElementAt(j)->vertex->position);
            if (d < best || (!gStart && d == best)) {
                best = d;
                gStart = ring1.ElementAt(i);
                lStart = ring2.ElementAt(j);
            }
        }
    if (!gStart)
        return kInvalidArguments;

    struct Pair {
        CtvVertex* a;
        CtvVertex* b;
    };
    std::vector<Pair> pairs;
    std::vector<CtvEdge*> loose;  // edges the two faces alone held
    CtvHalfEdge* g = gStart;
    CtvHalfEdge* l = lStart;
    do {
        pairs.push_back({g->vertex, l->vertex});
        if (!g->twin->face && !l->next->twin->face) {
            loose.push_back(g->edge);
            loose.push_back(l->next->edge);
        }
        g = g->next;
        l = l->previous;
    } while (g != gStart && l != lStart);

    mesh->DetachFace(f1);
    mesh->DetachFace(f2);
    // Edges left without any face are dropped before the welds, which then meet only border
    // edges with one face.
    for (CtvEdge* e : loose) {
        if (mesh->GetEdgeIndex(e) < 0)
            continue;
        e->mark = mesh->currentMark + 1;
        CtvVertex *a, *b;
        e->GetVertices(a, b);
        a->mark = mesh->currentMark;
        b->mark = mesh->currentMark;
        mesh->DeleteEdge(e);
    }
    for (const Pair& pair : pairs) {
        const CtvVect3<double> middle = Midpoint(pair.a, pair.b);
        if (!pair.b->halfEdge) {
            pair.a->position = middle;
            mesh->RemoveVertex(pair.b);
            delete pair.b;
        } else if (!pair.a->halfEdge) {
            pair.b->position = middle;
            mesh->RemoveVertex(pair.a);
            delete pair.a;
        } else {
            MergeVertices(pair.a, pair.b, &middle);
        }
    }
    return kDone;
}

int CtvTopoMeshEditor::ZipLoops(const CtvCollection<CtvVertex*>& loop1, const CtvCollection<CtvVertex*>& loop2, int mode)
{
    if (!mesh)
        return kNoMesh;
    if (loop1.GetCount() == 0 || loop2.GetCount() == 0 || mode < 0 || mode > 2)
        return kInvalidArguments;
    for (const CtvCollection<CtvVertex*>* loop : {&loop1, &loop2})
        for (int i = 0; i < loop->GetCount(); ++i)
            if (!loop->ElementAt(i) || mesh->GetVertexIndex(loop->ElementAt(i)) < 0 || !loop->ElementAt(i)->halfEdge)
                return kInvalidArguments;

    CtvFace* F1 = FindLoopFaceAtFirstVertex(loop1);
    CtvFace* F2 = FindLoopFaceAtFirstVertex(loop2);
    if (F1 && F2) {
        if (F1 == F2 || FacesShareEdge(F1, F2))
            return kAlreadyJoined;
        if (!(F1->ComputeNormal().Dot(F2->ComputeNormal()) < 0.0))
            return kFacesNotFacing;
    }
    // Faces that share an edge are told apart first; other shared vertices cannot be welded or
    // bridged to themselves.
    if (!AreLoopsDistinct(loop1, loop2))
        return kSameVertex;

    const CtvVect3<double> c1 = LoopCentre(loop1);
    const CtvVect3<double> c2 = LoopCentre(loop2);
    const int start = FindNearestVertex(loop2, c2 + (loop1.ElementAt(0)->position - c1), std::numeric_limits<int>::min());
    if (start < 0)
        return kInvalidArguments;
    const CtvCollection<CtvVertex*> second = ReadBackwardsFrom(loop2, start);
    const int n1 = loop1.GetCount();
    const int n2 = second.GetCount();

    auto position = [](CtvVertex* first, CtvVertex* other, int m) {
        return m == 1 ? first->position : (m == 2 ? other->position : Midpoint(first, other));
    };

    if (n1 == n2) {
        if (F1)
            mesh->DetachFace(F1);
        if (F2)
            mesh->DetachFace(F2);
        for (int i = 0; i < n1; ++i) {
            const CtvVect3<double> p = position(loop1.ElementAt(i), second.ElementAt(i), mode);
            MergeVertices(loop1.ElementAt(i), second.ElementAt(i), &p);
        }
        return kDone;
    }

    const bool firstLonger = n1 > n2;
    CtvCollection<CtvVertex*> L = firstLonger ? loop1 : second;
    const CtvCollection<CtvVertex*> S = firstLonger ? second : loop1;
    // With the first loop the shorter, both fixed modes keep the longer loop's positions.
    const int lMode = !firstLonger && mode == 2 ? 1 : mode;
    // A single vertex spans no edge to place the others on.
    if (S.GetCount() < 2)
        return kInvalidArguments;

    // Each vertex of the shorter loop is matched to the nearest unmatched vertex of the longer one,
    // all settled before anything changes.
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    const CtvVect3<double> cL = LoopCentre(L);
    const CtvVect3<double> cS = LoopCentre(S);
    ClearVertexMarks(L);
    L.ElementAt(0)->mark = marked;
    for (int j = 1; j < S.GetCount(); ++j) {
        const int nearest = FindNearestVertex(L, cL + (S.ElementAt(j)->position - cS), marked);
        if (nearest < 0) {
            ClearVertexMarks(L);
            return kInvalidArguments;
        }
        L.ElementAt(nearest)->mark = marked;
    }
    if (F1)
        mesh->DetachFace(F1);
    if (F2)
        mesh->DetachFace(F2);

    // Splits the edge from `from` to `to` into pending.size() + 1 equal parts and welds each
    // pending vertex with the new vertex of the same rank from `from`.
    auto placeOnEdge = [&](CtvVertex* from, CtvVertex* to, std::vector<CtvVertex*>& pending) {
        CtvEdge* current = from != to ? FindEdge(from, to) : nullptr;
        const int k = static_cast<int>(pending.size());
        CtvVertex* at = from;
        for (int r = 1; current && r <= k; ++r) {
            CtvVertex *v1, *v2;
            current->GetVertices(v1, v2);
            const double f = 1.0 / (k + 2 - r);  // of what is left, from `at`
            const float t = static_cast<float>(at == v1 ? 1.0 - f : f);
            if (!SplitEdge(current, t, mesh->edges, mesh->vertices))
                break;
            CtvEdge* piece = mesh->edges.ElementAt(mesh->edges.GetCount() - 1);
            CtvVertex* made = mesh->vertices.ElementAt(mesh->vertices.GetCount() - 1);
            if (at != v1)
                piece = current;  // the part towards `to` stayed with the old record
            current = piece;
            CtvVertex* l = pending[static_cast<size_t>(r - 1)];
            const CtvVect3<double> p = position(l, made, lMode);
            // The welded vertex takes the new vertex's place on the edge.
            at = MergeVertices(l, made, &p) == kDone ? l : made;
        }
        pending.clear();
    };

    std::vector<CtvVertex*> pending;
    CtvVertex* previousS = nullptr;
    CtvVertex* firstS = nullptr;
    int index = 0;
    for (int i = 0; i < L.GetCount(); ++i) {
        CtvVertex* v = L.ElementAt(i);
        if (v->mark != marked) {
            pending.push_back(v);
            continue;
        }
        v->mark = clear;
        if (index >= S.GetCount())
            continue;
        CtvVertex* s = S.ElementAt(index);
        if (previousS && !pending.empty())
            placeOnEdge(previousS, s, pending);
        pending.clear();
        const CtvVect3<double> p = lMode == 1 ? v->position : (lMode == 2 ? s->position : Midpoint(s, v));
        MergeVertices(s, v, &p);
        if (!firstS)
            firstS = s;
        previousS = s;
        ++index;
    }
    if (previousS && firstS && !pending.empty())
        placeOnEdge(previousS, firstS, pending);
    return kDone;
}
