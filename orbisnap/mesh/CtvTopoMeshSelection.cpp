// Selection, tags and the collections of selected records of the mesh container.
#include "CtvTopoMesh.h"

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "detail/MeshVectorMath.h"

namespace {

// Faces, edges and vertices carry the same two flags, which propagate alike.
enum class Flag { kSelected, kTagged };

// Returns a reference to the record's own member, so the same call can read a flag or stand on the
// left of an assignment. The result is const when the record is const.
template <class Record>
auto& FlagOf(Record* r, Flag flag)
{
    return flag == Flag::kSelected ? r->selected : r->tagged;
}

// Answers from the flags the edges hold at this moment, so callers write the edge flags first and
// ask afterwards.
bool HasFlaggedFanEdge(const CtvVertex* v, Flag flag)
{
    CtvCollection<CtvEdge*> edges;
    v->GetFanEdges(edges);
    for (int i = 0; i < edges.GetCount(); ++i)
        if (FlagOf(edges.ElementAt(i), flag))
            return true;
    return false;
}

// Switching on flags the face, its edges and its corners. Switching off clears an edge or corner
// only when nothing next to it still holds the flag: with two flagged faces sharing an edge,
// clearing one face leaves the shared edge and its two ends flagged.
void SetFaceFlag(CtvFace* f, Flag flag, bool on)
{
    FlagOf(f, flag) = on;
    CtvCollection<CtvHalfEdge*> ring;
    f->GetHalfEdges(ring);
    for (int i = 0; i < ring.GetCount(); ++i) {
        CtvEdge* e = ring.ElementAt(i)->edge;
        if (on) {
            FlagOf(e, flag) = true;
        } else {
            // The other side decides whether the edge stays flagged. A border edge has no other
            // face and is cleared, even if it was flagged on its own through SetEdgeFlag.
            const CtvFace* other = e->GetOtherFace(f);
            if (!other || !FlagOf(other, flag))
                FlagOf(e, flag) = false;
        }
    }
    // A separate loop, because each corner touches two edges of the ring. In a joint loop a corner
    // could still see the old flag of an edge not yet cleared, and would stay flagged.
    for (int i = 0; i < ring.GetCount(); ++i) {
        CtvVertex* v = ring.ElementAt(i)->vertex;
        FlagOf(v, flag) = on || HasFlaggedFanEdge(v, flag);
    }
}

// Works downwards only: the ends follow the edge, but the faces beside it keep their flags. The
// edge is written first so that, on clearing, the fan test at each end no longer counts it.
void SetEdgeFlag(CtvEdge* e, Flag flag, bool on)
{
    FlagOf(e, flag) = on;
    CtvVertex *v1, *v2;
    e->GetVertices(v1, v2);
    for (CtvVertex* v : {v1, v2})
        if (v)
            FlagOf(v, flag) = on || HasFlaggedFanEdge(v, flag);
}

// Appends in list order and leaves what is already in out.
template <class T>
void CollectSelected(const CtvCollection<T*>& list, CtvCollection<T*>& out)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.ElementAt(i)->selected)
            out.Append(list.ElementAt(i));
}

// Appends each record of the list carrying the mark, or its index.
template <class T>
void CollectMarked(const CtvCollection<T*>& list, int mark, CtvCollection<T*>& out)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.ElementAt(i)->mark == mark)
            out.Append(list.ElementAt(i));
}

template <class T>
void CollectMarkedIndices(const CtvCollection<T*>& list, int mark, CtvCollection<int>& out)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.ElementAt(i)->mark == mark)
            out.Append(i);
}

void MarkCorners(const CtvFace* f, int mark)
{
    ForEachRingHalfEdge(f, [&](const CtvHalfEdge* h) { h->vertex->mark = mark; });
}

void MarkEnds(const CtvEdge* e, int mark)
{
    CtvVertex *v1, *v2;
    e->GetVertices(v1, v2);
    for (CtvVertex* v : {v1, v2})
        if (v)
            v->mark = mark;
}

// Only faces that exist are tested, so a side on the open border of the mesh does not count as
// unselected.
bool HasUnselectedNeighbour(const CtvFace* f)
{
    CtvCollection<CtvFace*> neighbours;
    f->GetAdjacentFaces(neighbours);
    for (int i = 0; i < neighbours.GetCount(); ++i)
        if (!neighbours.ElementAt(i)->selected)
            return true;
    return false;
}

// Adds to the sum it is given and normalises nothing, so callers can gather several sets of faces
// before they scale the total.
void AddFaceNormals(const CtvCollection<CtvFace*>& faces, CtvVect3<double>& sum)
{
    for (int i = 0; i < faces.GetCount(); ++i)
        sum = sum + faces.ElementAt(i)->ComputeNormal();
}

}  // namespace

void CtvTopoMesh::SetFaceSelected(int index, bool on)
{
    if (CtvFace* f = GetFace(index))
        SetFaceFlag(f, Flag::kSelected, on);
}

void CtvTopoMesh::SetEdgeSelected(int index, bool on)
{
    if (CtvEdge* e = GetEdge(index))
        SetEdgeFlag(e, Flag::kSelected, on);
}

// Changes the vertex alone. A later clearing of a face or edge at this vertex can drop the flag
// again, since it then depends on the fan edges.
void CtvTopoMesh::SetVertexSelected(int index, bool on)
{
    if (CtvVertex* v = GetVertex(index))
        v->selected = on;
}

void CtvTopoMesh::SetFaceTagged(int index, bool on)
{
    if (CtvFace* f = GetFace(index))
        SetFaceFlag(f, Flag::kTagged, on);
}

void CtvTopoMesh::SetEdgeTagged(int index, bool on)
{
    if (CtvEdge* e = GetEdge(index))
        SetEdgeFlag(e, Flag::kTagged, on);
}

void CtvTopoMesh::SetVertexTagged(int index, bool on)
{
    if (CtvVertex* v = GetVertex(index))
        v->tagged = on;
}

// Flips the face's own flag without passing it on to edges and corners, unlike SetFaceSelected.
// Returns the new state, and also false when there is no such face.
bool CtvTopoMesh::ToggleFaceSelected(int index)
{
    CtvFace* f = GetFace(index);
    return f && (f->selected = !f->selected);
}

bool CtvTopoMesh::ToggleEdgeSelected(int index)
{
    CtvEdge* e = GetEdge(index);
    return e && (e->selected = !e->selected);
}

bool CtvTopoMesh::ToggleVertexSelected(int index)
{
    CtvVertex* v = GetVertex(index);
    return v && (v->selected = !v->selected);
}

// Every record is cleared directly, so no propagation is needed. Tags are left alone.
void CtvTopoMesh::ClearSelection()
{
    for (int i = 0; i < faces.GetCount(); ++i)
        faces.ElementAt(i)->selected = false;
    for (int i = 0; i < edges.GetCount(); ++i)
        edges.ElementAt(i)->selected = false;
    for (int i = 0; i < vertices.GetCount(); ++i)
        vertices.ElementAt(i)->selected = false;
}

void CtvTopoMesh::CollectSelectedFaces(CtvCollection<CtvFace*>& out) const
{
    CollectSelected(faces, out);
}

void CtvTopoMesh::CollectSelectedEdges(CtvCollection<CtvEdge*>& out) const
{
    CollectSelected(edges, out);
}

void CtvTopoMesh::CollectSelectedVertices(CtvCollection<CtvVertex*>& out) const
{
    CollectSelected(vertices, out);
}

void CtvTopoMesh::CollectSelectedVertexIndices(CtvCollection<int>& out) const
{
    for (int i = 0; i < vertices.GetCount(); ++i)
        if (vertices.ElementAt(i)->selected)
            out.Append(i);
}

// Goes by the flags of the faces, not of the edges: an edge selected on its own is left out.
// Walking the edge list yields an edge between two selected faces once.
void CtvTopoMesh::CollectEdgesOfSelectedFaces(CtvCollection<CtvEdge*>& out) const
{
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvFace *f1, *f2;
        edges.ElementAt(i)->GetFaces(f1, f2);
        if ((f1 && f1->selected) || (f2 && f2->selected))
            out.Append(edges.ElementAt(i));
    }
}

// Raising currentMark makes older marks stale without a clearing pass. Shared corners are marked
// twice but collected once, in mesh order: two triangles with a common edge give 4 vertices, not
// 6.
void CtvTopoMesh::CollectVerticesOfFaces(const CtvCollection<CtvFace*>& given, CtvCollection<CtvVertex*>& out)
{
    const int mark = ++currentMark;
    for (int i = 0; i < given.GetCount(); ++i)
        MarkCorners(given.ElementAt(i), mark);
    CollectMarked(vertices, mark, out);
}

void CtvTopoMesh::CollectEdgesOfFaces(const CtvCollection<CtvFace*>& given, CtvCollection<CtvEdge*>& out)
{
    const int mark = ++currentMark;
    for (int i = 0; i < given.GetCount(); ++i)
        ForEachRingHalfEdge(given.ElementAt(i), [&](const CtvHalfEdge* h) { h->edge->mark = mark; });
    CollectMarked(edges, mark, out);
}

// Edges meeting at a vertex yield it once: two edges in a chain give 3 vertices.
void CtvTopoMesh::CollectVerticesOfEdges(const CtvCollection<CtvEdge*>& given, CtvCollection<CtvVertex*>& out)
{
    const int mark = ++currentMark;
    for (int i = 0; i < given.GetCount(); ++i)
        MarkEnds(given.ElementAt(i), mark);
    CollectMarked(vertices, mark, out);
}

void CtvTopoMesh::CollectVerticesOfSelectedFaces(CtvCollection<CtvVertex*>& out)
{
    CtvCollection<CtvFace*> selected;
    CollectSelectedFaces(selected);
    CollectVerticesOfFaces(selected, out);
}

void CtvTopoMesh::CollectVerticesOfSelectedEdges(CtvCollection<CtvVertex*>& out)
{
    CtvCollection<CtvEdge*> selected;
    CollectSelectedEdges(selected);
    CollectVerticesOfEdges(selected, out);
}

// Marks straight from the face list, with no list of selected faces in between. The results are
// positions in the vertex list, so they hold only until that list changes.
void CtvTopoMesh::CollectVertexIndicesOfSelectedFaces(CtvCollection<int>& out)
{
    const int mark = ++currentMark;
    for (int i = 0; i < faces.GetCount(); ++i)
        if (faces.ElementAt(i)->selected)
            MarkCorners(faces.ElementAt(i), mark);
    CollectMarkedIndices(vertices, mark, out);
}

void CtvTopoMesh::CollectVertexIndicesOfSelectedEdges(CtvCollection<int>& out)
{
    const int mark = ++currentMark;
    for (int i = 0; i < edges.GetCount(); ++i)
        if (edges.ElementAt(i)->selected)
            MarkEnds(edges.ElementAt(i), mark);
    CollectMarkedIndices(vertices, mark, out);
}

void CtvTopoMesh::CollectFacesWithMaterial(int id, CtvCollection<CtvFace*>& out) const
{
    for (int i = 0; i < faces.GetCount(); ++i) {
        CtvFace* f = faces.ElementAt(i);
        for (int k = 0; k < f->materialIds.GetCount(); ++k)
            if (f->materialIds.ElementAt(k) == id)
                out.Append(f);
    }
}

// Changes no flags, so all faces are judged against the same selection. GrowSelection and
// ShrinkSelection depend on this.
void CtvTopoMesh::CollectSelectionBorderFaces(CtvCollection<CtvFace*>& out) const
{
    for (int i = 0; i < faces.GetCount(); ++i) {
        CtvFace* f = faces.ElementAt(i);
        if (f->selected && HasUnselectedNeighbour(f))
            out.Append(f);
    }
}

// Normals of opposite faces can cancel out, which is why the total goes through NormalizedOrZero.
CtvVect3<double> CtvTopoMesh::GetSelectedFacesNormal() const
{
    CtvCollection<CtvFace*> selected;
    CollectSelectedFaces(selected);
    CtvVect3<double> sum;
    AddFaceNormals(selected, sum);
    return NormalizedOrZero(sum);
}

// A face counts once per selected edge: a triangle with all three edges selected adds its normal
// three times.
CtvVect3<double> CtvTopoMesh::GetSelectedEdgesNormal() const
{
    CtvVect3<double> sum;
    for (int i = 0; i < edges.GetCount(); ++i) {
        const CtvEdge* e = edges.ElementAt(i);
        if (!e->selected)
            continue;
        CtvFace *f1, *f2;
        e->GetFaces(f1, f2);
        for (const CtvFace* f : {f1, f2})
            if (f)
                sum = sum + f->ComputeNormal();
    }
    return NormalizedOrZero(sum);
}

// A face is added for each selected vertex whose fan holds it, so one with more selected corners
// weighs more.
CtvVect3<double> CtvTopoMesh::GetSelectedVerticesNormal() const
{
    CtvVect3<double> sum;
    for (int i = 0; i < vertices.GetCount(); ++i) {
        const CtvVertex* v = vertices.ElementAt(i);
        if (!v->selected)
            continue;
        CtvCollection<CtvFace*> around;
        v->GetFanFaces(around);
        AddFaceNormals(around, sum);
    }
    return NormalizedOrZero(sum);
}

// The border is gathered before any flag changes, so a call adds one ring of neighbours. In a
// strip of faces 0 to 4 with 2 selected, the first call gives 1 to 3 and the second all five. Edge
// and vertex flags stay as they are.
void CtvTopoMesh::GrowSelection()
{
    CtvCollection<CtvFace*> border;
    CollectSelectionBorderFaces(border);
    for (int i = 0; i < border.GetCount(); ++i) {
        CtvCollection<CtvFace*> neighbours;
        border.ElementAt(i)->GetAdjacentFaces(neighbours);
        for (int k = 0; k < neighbours.GetCount(); ++k)
            neighbours.ElementAt(k)->selected = true;
    }
}

// With 1 to 3 selected in a strip of 0 to 4, the border is 1 and 3, and 2 remains. Clearing during
// the search would make 2 a border face as soon as 1 was cleared, and empty the selection. A fully
// selected mesh has no border and stays unchanged.
void CtvTopoMesh::ShrinkSelection()
{
    CtvCollection<CtvFace*> border;
    CollectSelectionBorderFaces(border);
    for (int i = 0; i < border.GetCount(); ++i)
        border.ElementAt(i)->selected = false;
}
