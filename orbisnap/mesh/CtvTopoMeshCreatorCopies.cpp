// Copies, mirrored copies and prisms of the mesh creator.
#include "CtvTopoMeshCreator.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvUV.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/MeshBuilding.h"
#include "detail/MeshVectorMath.h"

namespace {

// Each source record and its copy, for one copy operation.
struct CopyMaps {
    std::unordered_map<const CtvVertex*, CtvVertex*> vertices;
    std::unordered_map<const CtvUV*, CtvUV*> uvs;
    std::unordered_map<const CtvEdge*, CtvEdge*> edges;
};

template <class K, class V>
V* Lookup(const std::unordered_map<const K*, V*>& map, const K* key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// The list as it is now: copying a mesh into itself appends to the lists being copied.
template <class T>
std::vector<T*> Snapshot(const CtvCollection<T*>& list)
{
    std::vector<T*> records;
    for (int i = 0; i < list.GetCount(); ++i)
        records.push_back(list.ElementAt(i));
    return records;
}

template <class Place>
void CopyVertices(CtvTopoMeshCreator& creator, const std::vector<CtvVertex*>& vertices, Place place, CopyMaps& maps)
{
    for (const CtvVertex* v : vertices) {
        const CtvVect3<double> p = place(v->position);
        maps.vertices[v] = creator.MakeVertex(p.x, p.y, p.z);
    }
}

// Rebuilds the source's uvs list and copies each record into the target's list.
void CopyUVs(CtvTopoMesh& target, CtvTopoMesh& source, CopyMaps& maps)
{
    source.CollectUVs();
    for (const CtvUV* uv : Snapshot(source.uvs)) {
        if (!uv)
            continue;
        CtvUV* copy = new CtvUV(uv->coords);
        target.AddUV(copy);
        maps.uvs[uv] = copy;
    }
}

// Each edge between the copies of its ends, made in the same direction with the same sharp flag;
// withUVs also carries the UV record of each side.
void CopyEdges(CtvTopoMesh& target, const std::vector<CtvEdge*>& edges, bool withUVs, CopyMaps& maps)
{
    for (const CtvEdge* e : edges) {
        CtvVertex *x, *y;
        e->GetVertices(x, y);
        CtvVertex* copyX = Lookup(maps.vertices, x);
        CtvVertex* copyY = Lookup(maps.vertices, y);
        if (!copyX || !copyY || copyX == copyY)
            continue;  // an edge whose ends the source does not list
        CtvEdge* copy = AddEdgeBetween(target, copyX, copyY);
        copy->sharp = e->sharp;
        maps.edges[e] = copy;
        if (!withUVs)
            continue;
        const std::pair<const CtvVertex*, CtvVertex*> ends[] = {{x, copyX}, {y, copyY}};
        for (const auto& [end, copyEnd] : ends)
            if (CtvUV* uv = Lookup(maps.uvs, GetHalfEdgeTo(e, end)->GetUV()))
                GetHalfEdgeTo(copy, copyEnd)->SetUV(0, uv);
    }
}

// The copies of the face's ring edges in ring order, reversed when asked; false when one is
// missing.
bool CopiedRing(const CtvFace* f, const CopyMaps& maps, bool reversed, CtvCollection<CtvEdge*>& loop)
{
    CtvCollection<CtvEdge*> ring;
    f->GetEdges(ring);
    const int n = ring.GetCount();
    for (int i = 0; i < n; ++i) {
        CtvEdge* copy = Lookup(maps.edges, ring.ElementAt(reversed ? n - 1 - i : i));
        if (!copy)
            return false;
        loop.Append(copy);
    }
    return n > 0;
}

void FinishCopiedFace(CtvFace* copy, const CtvFace* source)
{
    copy->UpdateTexCoords();
    for (int i = 0; i < source->materialIds.GetCount(); ++i)
        copy->AddMaterialId(source->materialIds.ElementAt(i));
}

}  // namespace

bool CtvTopoMeshCreator::AddCopies(const CtvCollection<CtvTopoMesh*>& meshes)
{
    if (!mesh)
        return false;
    for (int m = 0; m < meshes.GetCount(); ++m) {
        CtvTopoMesh* source = meshes.ElementAt(m);
        if (!source)
            continue;
        const std::vector<CtvVertex*> vertices = Snapshot(source->vertices);
        const std::vector<CtvEdge*> edges = Snapshot(source->edges);
        const std::vector<CtvFace*> faces = Snapshot(source->faces);
        CopyMaps maps;
        CopyVertices(*this, vertices, [](const CtvVect3<double>& p) { return p; }, maps);
        CopyUVs(*mesh, *source, maps);
        CopyEdges(*mesh, edges, true, maps);
        for (const CtvFace* f : faces) {
            CtvCollection<CtvEdge*> loop;
            if (!CopiedRing(f, maps, false, loop))
                continue;
            // Two source faces on one loop cannot both be copied: the second is left out.
            if (CtvFace* copy = MakeFaceFromEdges(loop))
                FinishCopiedFace(copy, f);
        }
    }
    return true;
}

bool CtvTopoMeshCreator::AddMirroredCopy(CtvTopoMesh& source, const CtvVect3<double>& point, const CtvVect3<double>& normal)
{
    // A plane needs a normal: a zero one would place every copy at NaN.
    const double normalSquared = normal.Dot(normal);
    if (!mesh || !(normalSquared > 0) || !std::isfinite(normalSquared))
        return false;

    const std::vector<CtvVertex*> vertices = Snapshot(source.vertices);
    const std::vector<CtvEdge*> edges = Snapshot(source.edges);
    const std::vector<CtvFace*> faces = Snapshot(source.faces);
    CopyMaps maps;
    CopyVertices(*this, vertices,
        [&](const CtvVect3<double>& w) { return w + normal * (2 * (point - w).Dot(normal) / normalSquared); }, maps);
    CopyUVs(*mesh, source, maps);
    CopyEdges(*mesh, edges, false, maps);
    for (const CtvFace* f : faces) {
        CtvCollection<CtvEdge*> loop;
        if (!CopiedRing(f, maps, true, loop))
            continue;
        CtvFace* copy = MakeFaceFromEdges(loop);
        if (!copy)
            continue;
        // The reflected ring runs backwards; its side two places before halfEdge ends at the
        // image of the corner where the source's halfEdge ends.
        const CtvHalfEdge* side = f->halfEdge;
        CtvHalfEdge* image = copy->halfEdge->previous->previous;
        do {
            if (CtvUV* uv = Lookup(maps.uvs, side->GetUV()))
                image->SetUV(0, uv);
            side = side->next;
            image = image->previous;
        } while (side && side != f->halfEdge);
        FinishCopiedFace(copy, f);
    }
    return true;
}

bool CtvTopoMeshCreator::ExtrudeFace(CtvFace* face, const CtvVect3<double>& offset)
{
    if (!mesh || !face || !face->halfEdge)
        return false;
    // Zero when the offset lies in the face's plane or the face has no normal; NaN for a zero
    // offset.
    const double facing = (offset * (1 / Length(offset))).Dot(NormalizedOrZero(face->ComputeNormal()));
    if (facing == 0 || std::isnan(facing))
        return false;

    CtvCollection<CtvVertex*> corners;
    face->GetVertices(corners);
    const int n = corners.GetCount();
    std::vector<CtvVertex*> base, moved;
    for (int k = 0; k < n; ++k) {
        const CtvVect3<double> p = corners.ElementAt(k)->position;
        const CtvVect3<double> q = p + offset;
        base.push_back(MakeVertex(p.x, p.y, p.z));
        moved.push_back(MakeVertex(q.x, q.y, q.z));
    }
    // B is the copy on the side the face looks to; its cap takes the face's place.
    const std::vector<CtvVertex*>& a = facing > 0 ? base : moved;
    const std::vector<CtvVertex*>& b = facing > 0 ? moved : base;

    face->UpdateTexCoords();
    std::vector<CtvUV*> uvs;
    for (int k = 0; k < face->texCoords.GetCount(); ++k) {
        uvs.push_back(new CtvUV(face->texCoords.ElementAt(k)));
        mesh->AddUV(uvs.back());
    }

    CtvCollection<CtvEdge*> loopA, loopB;
    for (int k = 0; k < n; ++k)
        loopA.Append(AddEdgeBetween(*mesh, a[k], a[(k + n - 1) % n]));
    for (int k = 0; k < n; ++k) {
        CtvEdge* e = AddEdgeBetween(*mesh, b[k], b[(k + n - 1) % n]);
        // Corners without texture coordinates leave the list shorter; the first corners take it.
        if (k < static_cast<int>(uvs.size()))
            e->halfEdge->SetUV(0, uvs[k]);
        loopB.Append(e);
    }
    BridgeClosedLoops(loopA, loopB);

    if (CtvFace* cap = MakeFaceFromEdges(loopB)) {
        for (int i = 0; i < face->materialIds.GetCount(); ++i)
            cap->AddMaterialId(face->materialIds.ElementAt(i));
        cap->UpdateTexCoords();
    }
    CtvCollection<CtvEdge*> reversedA;
    for (int k = n - 1; k >= 0; --k)
        reversedA.Append(loopA.ElementAt(k));
    MakeFaceFromEdges(reversedA);
    return true;
}
