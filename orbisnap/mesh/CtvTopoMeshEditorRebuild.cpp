// Whole-mesh rebuilds of the mesh editor: reversing every face and appending another mesh.
#include "CtvTopoMeshEditor.h"

#include <map>
#include <unordered_set>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvUV.h"
#include "CtvVertex.h"

namespace {

using VertexMap = std::map<const CtvVertex*, CtvVertex*>;
using UVMap = std::map<const CtvUV*, CtvUV*>;
using EdgeMap = std::map<const CtvEdge*, CtvEdge*>;

// Fills copies with old record to new record, the lookup both rebuilds use to carry corner
// coordinates over. Null entries are skipped, so the map holds no null key and looking up a corner
// without coordinates finds nothing.
void TopoMeshEditorRebuildCopyUVs(CtvTopoMesh& into, const CtvCollection<CtvUV*>& from, UVMap& copies)
{
    for (int i = 0; i < from.GetCount(); ++i) {
        const CtvUV* uv = from.ElementAt(i);
        if (!uv)
            continue;
        CtvUV* copy = new CtvUV(uv->coords);
        into.AddUV(copy);
        copies[uv] = copy;
    }
}

// Keeps the end order and the sharp flag; texture coordinates are left to the caller. Both ends
// must already be in the vertex map, because at() throws on a missing key.
CtvEdge* CopyEdge(CtvTopoMesh& into, const CtvEdge* e, const VertexMap& vertices)
{
    CtvVertex *a, *b;
    e->GetVertices(a, b);
    CtvEdge* copy = new CtvEdge(vertices.at(a), vertices.at(b));
    copy->sharp = e->sharp;
    into.AddEdge(copy);
    return copy;
}

void AddMaterials(CtvFace* to, const CtvFace* from)
{
    for (int i = 0; i < from->materialIds.GetCount(); ++i)
        to->AddMaterialId(from->materialIds.ElementAt(i));
}

}  // namespace

// Builds a complete second set of records next to the old one, with each face's edge loop in the
// opposite order, and deletes the old set only at the end. Until then the old records serve as map
// keys and as the source of corner coordinates.
int CtvTopoMeshEditor::ReverseMesh()
{
    if (!mesh)
        return kNoMesh;
    // These copies keep the old records within reach once the mesh's own lists are cleared.
    const CtvCollection<CtvVertex*> oldVertices = mesh->vertices;
    const CtvCollection<CtvEdge*> oldEdges = mesh->edges;
    const CtvCollection<CtvFace*> oldFaces = mesh->faces;
    const CtvCollection<CtvUV*> oldUVs = mesh->uvs;
    // Every old UV record stays the mesh's to free, also one only listed or only pointed to by a
    // half-edge: the old records go below and nothing would find it again.
    std::unordered_set<CtvUV*> oldRecords;
    for (int i = 0; i < oldUVs.GetCount(); ++i)
        oldRecords.insert(oldUVs.ElementAt(i));
    // Both half-edges of every listed edge are read here, so each edge must have its pair.
    for (int i = 0; i < oldEdges.GetCount(); ++i)
        for (const CtvHalfEdge* h : {oldEdges.ElementAt(i)->halfEdge, oldEdges.ElementAt(i)->halfEdge->twin})
            for (const auto& [set, uv] : h->uvs)
                oldRecords.insert(uv);
    oldRecords.erase(nullptr);
    for (CtvUV* uv : oldRecords)
        mesh->AddUV(uv);
    // Clearing only drops pointers; the old records are still read below. It has to happen before
    // the first MakeVertex, so that the lists end up with the new records alone.
    mesh->vertices.Clear();
    mesh->edges.Clear();
    mesh->faces.Clear();
    mesh->uvs.Clear();
    mesh->startHalfEdge = nullptr;

    VertexMap vertices;
    for (int i = 0; i < oldVertices.GetCount(); ++i) {
        const CtvVertex* v = oldVertices.ElementAt(i);
        vertices[v] = MakeVertex(v->position.x, v->position.y, v->position.z);
    }
    UVMap uvs;
    TopoMeshEditorRebuildCopyUVs(*mesh, oldUVs, uvs);
    EdgeMap edges;
    for (int i = 0; i < oldEdges.GetCount(); ++i)
        edges[oldEdges.ElementAt(i)] = CopyEdge(*mesh, oldEdges.ElementAt(i), vertices);

    for (int i = 0; i < oldFaces.GetCount(); ++i) {
        const CtvFace* f = oldFaces.ElementAt(i);
        CtvCollection<CtvEdge*> ring;
        f->GetEdges(ring);
        CtvCollection<CtvEdge*> reversed;
        // Old edges e0, e1, e2, e3 become e3, e2, e1, e0, which turns the winding round.
        for (int k = ring.GetCount() - 1; k >= 0; --k)
            reversed.Append(edges.at(ring.ElementAt(k)));
        CtvFace* copy = MakeFace(reversed);
        if (!copy)
            continue;  // a second face over the same loop: the rebuilt mesh keeps the first
        // m walks the old ring forward, o the new one backward, both at the same corner.
        CtvHalfEdge* m = f->halfEdge;
        // With four edges the new ring starts on e3, so one step back is e0 and two steps back is
        // e1. Walked in reverse, e1 ends at the corner between e0 and e1, which is where the old
        // half-edge on e0 ends.
        CtvHalfEdge* o = copy->halfEdge->previous->previous;
        for (int k = 0; k < ring.GetCount(); ++k, m = m->next, o = o->previous) {
            const auto found = uvs.find(m->GetUV());
            if (found != uvs.end())
                o->SetUV(0, found->second);
        }
        copy->UpdateTexCoords();
        AddMaterials(copy, f);
    }

    // The old records are no longer reachable from the mesh: release them.
    for (int i = 0; i < oldFaces.GetCount(); ++i)
        delete oldFaces.ElementAt(i);
    for (int i = 0; i < oldEdges.GetCount(); ++i)
        delete oldEdges.ElementAt(i);
    for (int i = 0; i < oldVertices.GetCount(); ++i)
        delete oldVertices.ElementAt(i);
    return kDone;
}

// Source keeps its own vertices, edges and faces; the mesh receives copies. The lists are copied
// before anything is added, so the loops have a fixed length even when source is the edited mesh
// itself.
int CtvTopoMeshEditor::AppendMesh(CtvTopoMesh* source)
{
    if (!mesh || !source)
        return kNoMesh;
    const CtvCollection<CtvVertex*> sourceVertices = source->vertices;
    const CtvCollection<CtvEdge*> sourceEdges = source->edges;
    const CtvCollection<CtvFace*> sourceFaces = source->faces;

    VertexMap vertices;
    for (int i = 0; i < sourceVertices.GetCount(); ++i) {
        const CtvVertex* v = sourceVertices.ElementAt(i);
        vertices[v] = MakeVertex(v->position.x, v->position.y, v->position.z);
    }
    source->CollectUVs();
    UVMap uvs;
    TopoMeshEditorRebuildCopyUVs(*mesh, CtvCollection<CtvUV*>(source->uvs), uvs);

    EdgeMap edges;
    for (int i = 0; i < sourceEdges.GetCount(); ++i) {
        const CtvEdge* e = sourceEdges.ElementAt(i);
        CtvEdge* copy = CopyEdge(*mesh, e, vertices);
        edges[e] = copy;
        CtvVertex *a, *b;
        e->GetVertices(a, b);
        // Half-edges are matched by the vertex they end at. Winding is unchanged here, so a copied
        // half-edge borders the same corner as its original and coordinates can move edge by edge;
        // ReverseMesh has to go through the faces because there each face changes to the other
        // side of its edges.
        for (const CtvVertex* v : {a, b}) {
            const auto found = uvs.find(e->GetHalfEdgeTo(v)->GetUV());
            if (found != uvs.end())
                copy->GetHalfEdgeTo(vertices.at(v))->SetUV(0, found->second);
        }
    }

    for (int i = 0; i < sourceFaces.GetCount(); ++i) {
        const CtvFace* f = sourceFaces.ElementAt(i);
        CtvCollection<CtvEdge*> ring;
        f->GetEdges(ring);
        CtvCollection<CtvEdge*> copies;
        for (int k = 0; k < ring.GetCount(); ++k)
            copies.Append(edges.at(ring.ElementAt(k)));
        // A loop MakeFace refuses is skipped, while its copied edges and vertices stay in the
        // mesh.
        if (CtvFace* copy = MakeFace(copies)) {
            copy->UpdateTexCoords();
            AddMaterials(copy, f);
        }
    }
    return kDone;
}
