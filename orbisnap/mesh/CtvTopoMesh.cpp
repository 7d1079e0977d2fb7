/*
 * Destroys and deep-copies the records of one half-edge mesh. A face delete gathers the ring,
 * unlinks its half-edges, destroys edges with no face on either side, and then vertices where no
 * half-edge ends any more; the edge and vertex deletes build on the same steps. Two tests keep a
 * record from being destroyed twice: list membership, which needs only the pointer, and the
 * record's mark against currentMark. UV records outlive the half-edges that carried them: they
 * gather in m_ownedUVs until DeleteRecords frees them or RemoveAll gives them up.
 */
#include "CtvTopoMesh.h"

#include <memory>
#include <unordered_map>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvUV.h"
#include "CtvVertex.h"

namespace {

template <class T>
T* RecordAt(CtvCollection<T*>& list, int index)
{
    if (index == -1)
        return nullptr;
    return list.GetAt(index) ? list.GetCurrent() : nullptr;
}

// Destroys each record of the list once, even when it is listed twice, and empties the list.
template <class T>
void DestroyEach(CtvCollection<T*>& list)
{
    // The set compares addresses, so a second listing is skipped without reading the destroyed
    // record.
    std::unordered_set<T*> destroyed;
    for (int i = 0; i < list.GetCount(); ++i) {
        T* record = list.ElementAt(i);
        if (record && destroyed.insert(record).second)
            delete record;
    }
    list.Clear();
}

template <class T>
void ZeroMarks(CtvCollection<T*>& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (T* record = list.ElementAt(i))
            record->mark = 0;
}

// Takes a half-edge out of its face's ring.
void Unlink(CtvHalfEdge* h)
{
    // The edge, twin and vertex links stay, so the half-edge lives on as a border side.
    h->face = nullptr;
    h->next = nullptr;
    h->previous = nullptr;
}

template <class T>
bool RemoveAt(CtvCollection<T*>& list, int index)
{
    return list.GetAt(index) && list.RemoveCurrent();
}

}  // namespace

CtvTopoMesh::~CtvTopoMesh()
{
    DeleteRecords();
}

void CtvTopoMesh::AddUV(CtvUV* uv)
{
    uvs.Append(uv);
    // A null takes a place in the list but is never owned.
    if (uv)
        m_ownedUVs.insert(uv);
}

CtvVertex* CtvTopoMesh::GetVertex(int index)
{
    return RecordAt(vertices, index);
}

CtvEdge* CtvTopoMesh::GetEdge(int index)
{
    return RecordAt(edges, index);
}

CtvFace* CtvTopoMesh::GetFace(int index)
{
    return RecordAt(faces, index);
}

int CtvTopoMesh::GetVertexIndex(const CtvVertex* v) const
{
    return vertices.Find(const_cast<CtvVertex*>(v));
}

int CtvTopoMesh::GetEdgeIndex(const CtvEdge* e) const
{
    return edges.Find(const_cast<CtvEdge*>(e));
}

int CtvTopoMesh::GetFaceIndex(const CtvFace* f) const
{
    return faces.Find(const_cast<CtvFace*>(f));
}

bool CtvTopoMesh::RemoveVertex(CtvVertex* v)
{
    return vertices.Remove(v);
}

bool CtvTopoMesh::RemoveEdge(CtvEdge* e)
{
    return edges.Remove(e);
}

bool CtvTopoMesh::RemoveFace(CtvFace* f)
{
    return faces.Remove(f);
}

// With the lists and m_ownedUVs empty, a later DeleteRecords or the destructor finds nothing to
// free.
void CtvTopoMesh::RemoveAll()
{
    vertices.Clear();
    edges.Clear();
    faces.Clear();
    uvs.Clear();
    m_ownedUVs.clear();
}

void CtvTopoMesh::DeleteRecords()
{
    // The UV records to free: those owned, those listed, and those the half-edges point to (a
    // builder may have set them without listing them).
    std::unordered_set<CtvUV*> uvRecords = std::move(m_ownedUVs);
    // A moved-from set has unspecified contents, so it is emptied explicitly.
    m_ownedUVs.clear();
    for (int i = 0; i < uvs.GetCount(); ++i)
        uvRecords.insert(uvs.ElementAt(i));
    // This must run before the edges are destroyed, since the half-edges' maps go with them. The
    // whole map is walked, not just the current set, so a record filed only under set 1 is found
    // too.
    for (int i = 0; i < edges.GetCount(); ++i) {
        const CtvEdge* e = edges.ElementAt(i);
        if (e && e->halfEdge)
            for (const CtvHalfEdge* h : {e->halfEdge, e->halfEdge->twin})
                for (const auto& [set, uv] : h->uvs)
                    uvRecords.insert(uv);
    }
    uvRecords.erase(nullptr);

    DestroyEach(faces);
    DestroyEach(edges);
    DestroyEach(vertices);
    for (CtvUV* uv : uvRecords)
        delete uv;
    uvs.Clear();
    startHalfEdge = nullptr;
}

// Called before an edge is destroyed: a UV record reachable only through its half-edges would
// otherwise be lost. Repeats do no harm, as the set holds each pointer once.
void CtvTopoMesh::AdoptUVs(const CtvHalfEdge* h)
{
    for (const auto& [set, uv] : h->uvs)
        if (uv)
            m_ownedUVs.insert(uv);
}

void CtvTopoMesh::UnlinkRing(CtvFace* f)
{
    // The ring is gathered first because Unlink clears the next links that the walk follows.
    CtvCollection<CtvHalfEdge*> ring;
    f->GetHalfEdges(ring);
    for (int i = 0; i < ring.GetCount(); ++i)
        Unlink(ring.ElementAt(i));
}

void CtvTopoMesh::DestroyEdge(CtvEdge* e)
{
    edges.Remove(e);
    if (CtvHalfEdge* h = e->halfEdge) {
        for (CtvHalfEdge* side : {h, h->twin}) {
            if (side->vertex)
                side->vertex->RemoveHalfEdge(side);
            AdoptUVs(side);
            if (startHalfEdge == side)
                startHalfEdge = nullptr;
        }
    }
    delete e;
}

void CtvTopoMesh::DestroyVertexIfUnused(CtvVertex* v)
{
    // Membership first: a vertex met twice may already be gone.
    const int index = vertices.Find(v);
    // The mark test spares the vertex that DeleteVertex is working on, which must survive the
    // cascades around it.
    if (index < 0 || v->mark == currentMark || v->halfEdges.GetCount() > 0)
        return;
    RemoveAt(vertices, index);
    delete v;
}

bool CtvTopoMesh::DeleteFace(CtvFace* f)
{
    return DeleteFaceCascade(f, true);
}

bool CtvTopoMesh::DeleteFaceKeepVertices(CtvFace* f)
{
    return DeleteFaceCascade(f, false);
}

// Example: two triangles share an edge, giving 4 vertices and 5 edges. Deleting one face finds the
// other still on the shared edge's twin, so that edge stays, while the two outer edges go. Of the
// three corners only the one off the shared edge has no half-edge left; it goes when
// deleteVertices is set, leaving 3 vertices, 3 edges and 1 face.
bool CtvTopoMesh::DeleteFaceCascade(CtvFace* f, bool deleteVertices)
{
    // A face of another mesh (or one already deleted) is refused before it is read.
    const int index = faces.Find(f);
    if (!f || index < 0 || !f->halfEdge || f->mark == currentMark)
        return false;
    f->mark = currentMark;

    CtvCollection<CtvVertex*> corners;
    CtvCollection<CtvHalfEdge*> ring;
    f->GetVertices(corners);
    f->GetHalfEdges(ring);
    for (int i = 0; i < ring.GetCount(); ++i) {
        CtvHalfEdge* h = ring.ElementAt(i);
        Unlink(h);
        // When the ring runs along both sides of one edge, the first visit still sees the face on
        // the twin; the edge goes on the second visit, so it is destroyed once.
        if (!h->twin->face)
            DestroyEdge(h->edge);  // no face left on either side
    }
    RemoveAt(faces, index);
    if (deleteVertices)
        for (int i = 0; i < corners.GetCount(); ++i)
            DestroyVertexIfUnused(corners.ElementAt(i));
    delete f;
    return true;
}

bool CtvTopoMesh::DetachFace(CtvFace* f)
{
    const int index = faces.Find(f);
    if (!f || index < 0 || !f->halfEdge)
        return false;
    // Unlinking comes before the delete, or the half-edges would point to a destroyed face. Edges
    // stay listed even when no face is left on them.
    UnlinkRing(f);
    RemoveAt(faces, index);
    delete f;
    return true;
}

// Calls itself for ring edges left without a face; those calls meet no face themselves and so go
// no deeper. Example: deleting the shared edge of two triangles removes both faces, then the four
// outer edges and the two far corners through the inner calls, and last the edge's own two ends.
// Those ends survive the inner calls because this edge's half-edges are still registered with
// them.
bool CtvTopoMesh::DeleteEdge(CtvEdge* e)
{
    const int index = edges.Find(e);
    if (!e || index < 0 || !e->halfEdge || e->mark == currentMark)
        return false;
    e->mark = currentMark;
    // Taken out now, while index still holds: the inner calls shorten the same list.
    RemoveAt(edges, index);

    CtvHalfEdge* const sides[] = {e->halfEdge, e->halfEdge->twin};
    for (CtvHalfEdge* side : sides) {
        CtvFace* f = side->face;  // read now: a face on both sides is gone after the first
        if (!f)
            continue;
        faces.Remove(f);
        CtvCollection<CtvHalfEdge*> ring;
        f->GetHalfEdges(ring);
        for (int i = 0; i < ring.GetCount(); ++i) {
            CtvHalfEdge* h = ring.ElementAt(i);
            Unlink(h);
            if (!h->twin->face && h->edge != e)
                DeleteEdge(h->edge);
        }
        delete f;
    }

    for (CtvHalfEdge* side : sides) {
        if (side->vertex)
            side->vertex->RemoveHalfEdge(side);
        AdoptUVs(side);
        if (startHalfEdge == side)
            startHalfEdge = nullptr;
    }
    // The end vertices are read from the sides, so this has to precede the delete of the edge.
    for (CtvHalfEdge* side : sides)
        DestroyVertexIfUnused(side->vertex);
    delete e;
    return true;
}

// Marks the vertex first, so that the face cascades leave it alone. For a lone triangle,
// DeleteFace takes the face, its three edges and the other two corners, and the vertex itself goes
// at the end.
bool CtvTopoMesh::DeleteVertex(CtvVertex* v)
{
    if (!v || vertices.Find(v) < 0 || v->mark == currentMark)
        return false;
    v->mark = currentMark;

    CtvCollection<CtvFace*> around;
    v->GetFaces(around);
    for (int i = 0; i < around.GetCount(); ++i)
        DeleteFace(around.ElementAt(i));  // a face met twice is refused the second time
    CtvCollection<CtvFace*> left;
    // Asked again because DeleteFace may refuse a marked or unlisted face; faces already deleted
    // are not restored.
    v->GetFaces(left);
    if (left.GetCount() > 0)
        return false;  // a refused face still uses the vertex

    // Edges without faces that still end here go with the vertex.
    while (v->halfEdges.GetCount() > 0) {
        CtvEdge* e = v->halfEdges.ElementAt(0)->edge;
        // Read before DestroyEdge, which destroys e. The loop ends because each pass takes a
        // half-edge out of v's list.
        CtvVertex* other = e->GetOtherVertex(v);
        DestroyEdge(e);
        DestroyVertexIfUnused(other);
    }
    // The position is looked up afresh, since the cascades may have removed vertices ahead of this
    // one.
    RemoveAt(vertices, vertices.Find(v));
    delete v;
    return true;
}

bool CtvTopoMesh::CollectUVs()
{
    // A new value makes the marks of earlier passes stale, so they need no clearing.
    ++currentMark;
    // Records that leave the list stay owned.
    for (int i = 0; i < uvs.GetCount(); ++i)
        if (CtvUV* uv = uvs.ElementAt(i))
            m_ownedUVs.insert(uv);
    uvs.Clear();
    for (int i = 0; i < vertices.GetCount(); ++i) {
        const CtvVertex* v = vertices.ElementAt(i);
        for (int j = 0; j < v->halfEdges.GetCount(); ++j) {
            CtvUV* uv = v->halfEdges.ElementAt(j)->GetUV();
            if (uv && uv->mark != currentMark) {
                uv->mark = currentMark;
                uvs.Append(uv);
                m_ownedUVs.insert(uv);
            }
        }
    }
    return true;
}

void CtvTopoMesh::ResetMarks()
{
    ZeroMarks(faces);
    ZeroMarks(edges);
    ZeroMarks(vertices);
    ZeroMarks(uvs);
    currentMark = 0;
}

void CtvTopoMesh::CopyFrom(CtvTopoMesh& source)
{
    // Copying onto itself would destroy the source in the next step.
    if (&source == this)
        return;
    DeleteRecords();
    RemoveAll();

    std::unordered_map<const CtvVertex*, CtvVertex*> vertexCopies;
    for (int i = 0; i < source.vertices.GetCount(); ++i) {
        const CtvVertex* v = source.vertices.ElementAt(i);
        CtvVertex* copy = new CtvVertex(v->position.x, v->position.y, v->position.z);
        copy->selected = v->selected;
        if (v->normal)
            copy->normal = std::make_unique<CtvVect3<double>>(*v->normal);
        AddVertex(copy);
        vertexCopies[v] = copy;
    }

    // Brings the source's list up to date, so that the copies below cover the current records of
    // half-edges at listed vertices. Half-edges sharing a record in the source share one copy
    // here.
    source.CollectUVs();
    std::unordered_map<const CtvUV*, CtvUV*> uvCopies;
    for (int i = 0; i < source.uvs.GetCount(); ++i) {
        const CtvUV* uv = source.uvs.ElementAt(i);
        CtvUV* copy = new CtvUV(uv->coords);
        AddUV(copy);
        uvCopies[uv] = copy;
    }
    auto copyUV = [&](const CtvHalfEdge* from, CtvHalfEdge* to) {
        if (const CtvUV* uv = from->GetUV()) {
            const auto it = uvCopies.find(uv);
            if (it != uvCopies.end())
                to->SetUV(0, it->second);
        }
    };

    std::unordered_map<const CtvEdge*, CtvEdge*> edgeCopies;
    for (int i = 0; i < source.edges.GetCount(); ++i) {
        const CtvEdge* e = source.edges.ElementAt(i);
        CtvVertex *a, *b;
        e->GetVertices(a, b);
        const auto itA = vertexCopies.find(a);
        const auto itB = vertexCopies.find(b);
        if (itA == vertexCopies.end() || itB == vertexCopies.end())
            continue;
        CtvEdge* copy = new CtvEdge(itA->second, itB->second);
        copy->sharp = e->sharp;
        copy->selected = e->selected;
        // Sides are paired by position, so the new edge's halfEdge must run the same way as the
        // source's; reversed, the two sides would swap their UV records.
        copyUV(e->halfEdge, copy->halfEdge);
        copyUV(e->halfEdge->twin, copy->halfEdge->twin);
        AddEdge(copy);
        edgeCopies[e] = copy;
    }

    for (int i = 0; i < source.faces.GetCount(); ++i) {
        const CtvFace* f = source.faces.ElementAt(i);
        CtvCollection<CtvEdge*> ring, loop;
        f->GetEdges(ring);
        for (int j = 0; j < ring.GetCount(); ++j) {
            const auto it = edgeCopies.find(ring.ElementAt(j));
            // Stopping short leaves loop smaller than ring: if the third of four edges is unknown,
            // loop holds 2 and the face is skipped below.
            if (it == edgeCopies.end())
                break;
            loop.Append(it->second);
        }
        if (loop.GetCount() != ring.GetCount() || loop.GetCount() == 0)
            continue;  // a face on edges the source does not list cannot be copied
        // The edges come in ring order, and the constructor starts with the half-edge ending where
        // the first two meet, so the copy keeps the source face's orientation.
        CtvFace* copy = new CtvFace(loop);
        copy->selected = f->selected;
        // Works because the half-edges received their UV records in the edge pass.
        copy->UpdateTexCoords();
        for (int j = 0; j < f->materialIds.GetCount(); ++j)
            copy->AddMaterialId(f->materialIds.ElementAt(j));
        AddFace(copy);
    }

    startHalfEdge = faces.GetCount() > 0 ? faces.ElementAt(0)->halfEdge : nullptr;
    // Taken after CollectUVs raised it in the source, so both meshes end with the same value.
    currentMark = source.currentMark;
}
