// Merging faces and dissolving vertices of the mesh editor.
#include "CtvTopoMeshEditor.h"

#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/EdgeLoop.h"
#include "detail/EditorLists.h"

namespace {

// Counts the half-edges of a face by following next until the walk is back at its start. A null
// next also ends it, and a face without a half-edge gives 0.
int RingLength(const CtvFace* f)
{
    int n = 0;
    for (CtvHalfEdge* h = f->halfEdge; h; h = h->next) {
        ++n;
        if (h->next == f->halfEdge)
            break;
    }
    return n;
}

// The ring from `from` along next up to the half-edge before `stop`, edges appended to out.
void AppendRingEdgesUntil(CtvHalfEdge* from, const CtvHalfEdge* stop, CtvCollection<CtvEdge*>& out)
{
    // Nothing is appended when from already is stop, as happens for f2 in MergeFaces when all of
    // its edges are shared.
    for (CtvHalfEdge* h = from; h && h != stop; h = h->next)
        out.Append(h->edge);
}

}  // namespace

// Replaces two faces by one whose ring is what remains of both once their shared run of edges is
// taken out. Every refusal comes before the first change to the mesh, and MergeFaceSet relies on
// that when it stops at a refused pair.
int CtvTopoMeshEditor::MergeFaces(CtvFace* f1, CtvFace* f2)
{
    if (!mesh)
        return kNoMesh;
    if (!f1 || !f2 || !f1->halfEdge || !f2->halfEdge || mesh->GetFaceIndex(f1) < 0 || mesh->GetFaceIndex(f2) < 0)
        return kInvalidArguments;
    if (f1 == f2 || !FacesShareEdge(f1, f2))
        return kFacesNotConnected;
    if (!FacesShareMaterial(f1, f2))
        return kMaterialsIncompatible;

    auto shared = [f2](const CtvHalfEdge* h) { return h->twin->face == f2; };
    // The run is looked for from a half-edge outside it; a face whose every edge is shared has
    // none and no outline left to merge into.
    CtvHalfEdge* start = f1->halfEdge;
    while (shared(start)) {
        start = start->next;
        if (start == f1->halfEdge)
            return kBadArrangement;
    }
    std::vector<CtvHalfEdge*> run;
    // Starting outside the run keeps it in one piece: in a quad with half-edges 0 to 3, of which 3
    // and 0 are shared, start moves on to 1 and the walk collects 3, 0.
    for (CtvHalfEdge* h = start;;) {
        if (shared(h))
            run.push_back(h);
        h = h->next;
        if (h == start)
            break;
    }
    // Shared edges in separate stretches would enclose a gap that a single ring cannot describe,
    // so each must directly follow the one before.
    for (size_t i = 1; i < run.size(); ++i)
        if (run[i] != run[i - 1]->next)
            return kBadArrangement;
    CtvHalfEdge* const a = run.back();
    CtvHalfEdge* const b = run.front();

    CtvCollection<CtvEdge*> loop;
    // f1 gives its ring from the end of a to the start of b; there f2 takes over after b's twin
    // and leads back to the end of a. Two quads sharing one edge give 3 + 3 = 6 edges, and sharing
    // two in a row 2 + 2 = 4.
    AppendRingEdgesUntil(a->next, b, loop);
    AppendRingEdgesUntil(b->twin->next, a->twin, loop);
    // Faces that also touch at a corner outside the run would give a ring through it twice.
    std::vector<CtvVertex*> points;
    // Two triangles sharing two edges leave only 1 + 1 = 2 edges, too few for a face.
    if (loop.GetCount() < 3 || !GetLoopPoints(loop, points) || !AreDistinct(points))
        return kBadArrangement;

    // The merged face is a new one, so what it inherits is read before the old ones are detached:
    // the materials of f1, and the selection only if both faces had it.
    const CtvCollection<int> materials = f1->GetMaterialIds();
    const bool selected = f1->selected && f2->selected;
    mesh->DetachFace(f1);
    mesh->DetachFace(f2);

    const int marked = mesh->currentMark + 1;
    std::vector<CtvVertex*> inner;
    for (CtvHalfEdge* x : run) {
        x->edge->mark = marked;
        // The end of a lies on the remaining outline and must stay. The other ends lie between two
        // shared edges, so a run of 3 edges has 2 inner vertices.
        if (x != a) {
            x->vertex->mark = marked;
            inner.push_back(x->vertex);
        }
    }
    for (CtvHalfEdge* x : std::vector<CtvHalfEdge*>(run))
        mesh->DeleteEdge(x->edge);
    for (CtvVertex* v : inner)  // one still held by another edge stays, clear
        if (Holds(mesh->vertices, v))
            v->mark = mesh->currentMark;

    CtvFace* merged = MakeFace(loop);
    if (merged) {
        merged->UpdateTexCoords();
        if (selected)
            mesh->SetFaceSelected(mesh->GetFaceIndex(merged), true);
        for (int i = 0; i < materials.GetCount(); ++i)
            merged->AddMaterialId(materials.ElementAt(i));
    }
    for (int i = 0; i < loop.GetCount(); ++i)
        loop.ElementAt(i)->UpdateSharp(45.0);
    return kDone;
}

// Merges the faces pair by pair until one is left. The set as a whole is checked first; if a later
// pair is refused, the merges already made stay.
int CtvTopoMeshEditor::MergeFaceSet(const CtvCollection<CtvFace*>& faces)
{
    if (!mesh)
        return kNoMesh;
    if (faces.GetCount() == 0 || HasNullOrRepeat(faces))
        return kInvalidArguments;
    for (int i = 0; i < faces.GetCount(); ++i) {
        const CtvFace* f = faces.ElementAt(i);
        if (!f || !f->halfEdge || mesh->GetFaceIndex(f) < 0)
            return kInvalidArguments;
    }
    if (!AreFacesConnected(faces))
        return kFacesNotConnected;

    // A face belongs to the set while its mark is currentMark + 1. Every way out has to put the
    // marks back, or a later call would count leftover faces as members.
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    CtvCollection<CtvFace*> set = faces;
    auto refuse = [&](int code) {
        ClearFaceMarks(set);
        return code;
    };
    CtvFace* const first = faces.ElementAt(0);
    for (int i = 0; i < set.GetCount(); ++i) {
        set.ElementAt(i)->mark = marked;
        if (!FacesShareMaterial(set.ElementAt(i), first))
            return refuse(kMaterialsIncompatible);
    }

    CtvCollection<CtvVertex*> outline;
    std::vector<CtvFace*> working;
    for (int i = 0; i < set.GetCount(); ++i) {
        CtvFace* f = set.ElementAt(i);
        bool hasNeighbour = false;
        CtvCollection<CtvHalfEdge*> ring;
        f->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k) {
            CtvHalfEdge* h = ring.ElementAt(k);
            // An edge with a marked face across it lies inside the set. Any other is on the
            // outline and adds just its end vertex, so a simple outline lists each vertex once.
            if (h->twin->face && h->twin->face->mark == marked)
                hasNeighbour = true;
            else
                outline.Append(h->vertex);
        }
        if (!hasNeighbour)
            return refuse(kFacesNotConnected);
        working.push_back(f);
    }

    ClearVertexMarks(outline);
    bool repeats = false;
    // The marks were just cleared, so a vertex found marked here was listed before: the outline
    // runs through it twice, as where two parts of the set touch at a corner.
    for (int i = 0; i < outline.GetCount(); ++i) {
        CtvVertex* v = outline.ElementAt(i);
        repeats = repeats || v->mark == marked;
        v->mark = marked;
    }
    ClearVertexMarks(outline);
    if (repeats)
        return refuse(kOutlineRepeatsVertex);

    // Each step takes two faces out and puts one in, so 5 faces need 4 merges.
    while (working.size() > 1) {
        CtvFace* g = working.front();
        CtvCollection<CtvFace*> adjacent;
        g->GetAdjacentFaces(adjacent);
        CtvFace* h = nullptr;
        for (int i = 0; i < adjacent.GetCount(); ++i)
            if (adjacent.ElementAt(i)->mark == marked)
                h = adjacent.ElementAt(i);
        int code = h ? MergeFaces(g, h) : kFacesNotConnected;
        if (code == kDone && mesh->GetFaceCount() == 0)
            code = kBadArrangement;
        if (code != kDone) {
            // A refused step leaves g and h as they were: stop there rather than take some other
            // face for the merged one.
            for (CtvFace* f : working)
                f->mark = clear;
            return code;
        }
        std::erase(working, g);
        std::erase(working, h);
        // The merged face is the newest and so the last in the list. It must be marked like the
        // others, or its neighbours would not find it as a partner.
        CtvFace* merged = mesh->GetFace(mesh->GetFaceCount() - 1);
        merged->mark = marked;
        working.push_back(merged);
    }
    working.front()->mark = clear;
    return kDone;
}

// Replaces two edges that meet at a vertex by one straight edge, rebuilding the face on each side
// with one side fewer. Refusals all come before the mesh is changed.
int CtvTopoMeshEditor::DissolveVertex(CtvEdge* e1, CtvEdge* e2)
{
    if (!mesh)
        return kNoMesh;
    if (!e1 || !e2 || !e1->halfEdge || !e2->halfEdge || mesh->GetEdgeIndex(e1) < 0 || mesh->GetEdgeIndex(e2) < 0)
        return kInvalidArguments;
    if (!EdgesShareVertex(e1, e2))
        return kEdgesNotChained;
    if (e1 == e2)
        return kBadArrangement;

    CtvHalfEdge* const h = e1->halfEdge;
    CtvFace* F = h->face;
    CtvFace* G = h->twin->face;
    CtvHalfEdge* const k = e2->halfEdge;
    CtvFace* const A = k->face;
    CtvFace* const B = k->twin->face;
    if (!F && !G)
        return kBadArrangement;
    // If the edges have one face in common, the faces on their other sides must match too. Edges
    // with no common face pass here and fail below, where e2 has to adjoin e1 in the ring.
    if ((F == A && G != B) || (F == B && A != G) || (A == G && F != B) || (G == B && F != A))
        return kBadArrangement;

    // On a border edge the side that has a face is taken, since only that side has a ring to
    // search.
    CtvHalfEdge* const c = F && G ? h : (F ? h : h->twin);
    CtvHalfEdge* p = nullptr;
    // p becomes whichever of the two comes first in the ring, so the path runs V0, M, V2 along p
    // and p->next.
    if (c->next->edge == e2)
        p = c;
    else if (c->previous->edge == e2)
        p = c->previous;
    else
        return kBadArrangement;

    CtvVertex* const M = p->vertex;
    CtvVertex* const V2 = p->next->vertex;
    CtvVertex* const V0 = p->twin->vertex;
    F = p->face;
    G = p->twin->face;
    // A triangle beside the edges would shrink to two sides, and a middle vertex with further
    // edges would keep them dangling inside the rebuilt faces.
    if (RingLength(F) < 4 || (G && RingLength(G) < 4) || M->halfEdges.GetCount() != 2 || V0 == V2)
        return kBadArrangement;

    CtvCollection<CtvEdge*> fList;
    // The rest of F's ring, from V2 round to V0. A pentagon keeps 3 edges here and becomes a quad
    // once the new edge is added.
    for (CtvHalfEdge* x = p->next->next;; x = x->next) {
        fList.Append(x->edge);
        if (x->vertex == V0)
            break;
    }
    CtvCollection<CtvEdge*> gList;
    if (G)
        for (CtvHalfEdge* x = p->twin->next;; x = x->next) {
            gList.Append(x->edge);
            if (x->vertex == V2)
                break;
        }

    const bool sharp = e1->sharp || e2->sharp;
    // p->next ends at V2 in F's ring and p->twin at V0 in G's, so these are the UVs for the two
    // ends of the new edge.
    CtvUV* const fCornerUV = p->next->GetUV();
    CtvUV* const gCornerUV = G ? p->twin->GetUV() : nullptr;

    const int marked = mesh->currentMark + 1;
    e1->mark = marked;
    e2->mark = marked;
    CtvCollection<int> gMaterials;
    int gIndex = -1;
    if (G) {
        gMaterials = G->GetMaterialIds();
        // G's index is taken before it is detached and F's afterwards, so they must be restored in
        // reverse. With F at 5 and G at 2, F is noted as 4; put back at 4, it moves to 5 again
        // when G returns to 2.
        gIndex = mesh->GetFaceIndex(G);
        mesh->DetachFace(G);
    }
    const CtvCollection<int> fMaterials = F->GetMaterialIds();
    const int fIndex = mesh->GetFaceIndex(F);
    mesh->DetachFace(F);

    // Only the middle vertex is marked along with the edges being deleted; V0 and V2 are needed
    // for the new edge.
    M->mark = marked;
    V0->mark = mesh->currentMark;
    V2->mark = mesh->currentMark;
    mesh->DeleteEdge(e1);
    mesh->DeleteEdge(e2);

    CtvEdge* u = new CtvEdge(V2, V0);
    if (fCornerUV)
        u->halfEdge->SetUV(0, fCornerUV);
    if (gCornerUV)
        u->halfEdge->twin->SetUV(0, gCornerUV);
    u->sharp = sharp;
    mesh->AddEdge(u);

    auto rebuild = [&](CtvCollection<CtvEdge*>& list, int index, const CtvCollection<int>& materials) {
        list.Append(u);
        if (CtvFace* f = MakeFace(list)) {
            MoveLastTo(mesh->faces, index);
            f->UpdateTexCoords();
            for (int i = 0; i < materials.GetCount(); ++i)
                f->AddMaterialId(materials.ElementAt(i));
        }
    };
    rebuild(fList, fIndex, fMaterials);
    if (G)
        rebuild(gList, gIndex, gMaterials);
    return kDone;
}

// Reduces a chain of edges between the same two faces to a single edge by dissolving its inner
// vertices one at a time.
int CtvTopoMeshEditor::StraightenEdgeChain(const CtvCollection<CtvEdge*>& edges)
{
    if (!mesh)
        return kNoMesh;
    if (edges.GetCount() == 0 || HasNullOrRepeat(edges))
        return kInvalidArguments;
    for (int i = 0; i < edges.GetCount(); ++i) {
        const CtvEdge* e = edges.ElementAt(i);
        if (!e || !e->halfEdge || mesh->GetEdgeIndex(e) < 0)
            return kInvalidArguments;
    }
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    CtvCollection<CtvEdge*> chain = edges;
    for (int i = 0; i < chain.GetCount(); ++i)
        chain.ElementAt(i)->mark = marked;
    auto refuse = [&](int code) {
        ClearEdgeMarks(chain);
        return code;
    };
    CtvFace *first, *second;
    // The last edge sets the pair of faces that every other edge is compared with; one of the two
    // may be null on a border.
    chain.ElementAt(chain.GetCount() - 1)->GetFaces(first, second);

    auto faceSide = [](CtvEdge* e) { return e->halfEdge->face ? e->halfEdge : e->halfEdge->twin; };
    std::vector<CtvEdge*> working;
    for (int i = 0; i < chain.GetCount(); ++i) {
        CtvEdge* e = chain.ElementAt(i);
        CtvHalfEdge* c = faceSide(e);
        CtvFace* d = c->face;
        if (!d)
            return refuse(kBadArrangement);
        if ((d == first && c->twin->face != second) || (d == second && c->twin->face != first))
            return refuse(kBadArrangement);
        if ((d != first && d != second))
            return refuse(kBadArrangement);
        // Each edge needs a marked edge beside it in the ring, so a lone edge is refused as not
        // chained.
        if (c->next->edge->mark != marked && c->previous->edge->mark != marked)
            return refuse(kEdgesNotChained);
        working.push_back(e);
    }

    // Each step turns two edges into one, so a chain of 4 takes 3 steps.
    while (working.size() > 1) {
        CtvEdge* p = working.front();
        CtvHalfEdge* c = faceSide(p);
        CtvEdge* d = c->next->edge->mark == marked ? c->next->edge : c->previous->edge;
        const int code = DissolveVertex(p, d);
        if (code != kDone) {
            for (CtvEdge* e : working)
                e->mark = clear;
            return code;
        }
        std::erase(working, p);
        std::erase(working, d);
        // DissolveVertex adds its new edge last. Marking it keeps it part of the chain for the
        // next step.
        CtvEdge* joined = mesh->GetEdge(mesh->GetEdgeCount() - 1);
        joined->mark = marked;
        working.push_back(joined);
    }
    working.front()->mark = clear;
    return kDone;
}
