// The container of one mesh: it owns its vertex, edge, face and UV records and keeps the half-edge
// structure consistent when records are deleted.
#pragma once

#include <unordered_set>

#include "core/CtvCollection.h"

class CtvEdge;
class CtvFace;
class CtvHalfEdge;
class CtvUV;
class CtvVertex;

// The mark protocol: a query that must meet each record once increments currentMark and marks the
// records it meets. The delete operations use the current value as it is: each marks what it
// deletes and refuses a record already carrying currentMark, so callers increment currentMark
// before each top-level delete.
//
// The mesh owns every UV record that it makes, is given (AddUV) or finds on its half-edges
// (CollectUVs, deletes), also those that later leave the uvs list, and frees each once.
class CtvTopoMesh {
public:
    CtvHalfEdge* startHalfEdge = nullptr;  // the builders' starting point; null when its edge goes
    int currentMark = -1;
    CtvCollection<CtvVertex*> vertices;  // list order is the vertex numbering
    CtvCollection<CtvEdge*> edges;
    CtvCollection<CtvFace*> faces;
    CtvCollection<CtvUV*> uvs;
    double area = 0;  // cached total face area
    bool allowDuplicateEdges = false;

    CtvTopoMesh() = default;
    virtual ~CtvTopoMesh();
    CtvTopoMesh(const CtvTopoMesh&) = delete;
    CtvTopoMesh& operator=(const CtvTopoMesh&) = delete;

    // Append without a duplicate check.
    void AddVertex(CtvVertex* v) { vertices.Append(v); }
    void AddEdge(CtvEdge* e) { edges.Append(e); }
    void AddFace(CtvFace* f) { faces.Append(f); }
    void AddUV(CtvUV* uv);

    int GetVertexCount() const { return vertices.GetCount(); }
    int GetEdgeCount() const { return edges.GetCount(); }
    int GetFaceCount() const { return faces.GetCount(); }
    // The record at index, or null; the list's cursor moves to index unless it is -1.
    CtvVertex* GetVertex(int index);
    CtvEdge* GetEdge(int index);
    CtvFace* GetFace(int index);
    // Position of the first occurrence, or -1.
    int GetVertexIndex(const CtvVertex* v) const;
    int GetEdgeIndex(const CtvEdge* e) const;
    int GetFaceIndex(const CtvFace* f) const;
    // Take the first occurrence out of the list (cursor to 0) without destroying the record;
    // false when absent.
    bool RemoveVertex(CtvVertex* v);
    bool RemoveEdge(CtvEdge* e);
    bool RemoveFace(CtvFace* f);
    // Empties the lists and hands every record over to whoever still holds it.
    void RemoveAll();
    // Destroys every listed face, edge (with its half-edges), vertex and owned UV record, and
    // empties the lists.
    void DeleteRecords();

    // The deletes return false and change nothing for a null record, one without ring or
    // half-edge, one that is not in this mesh's lists, or one whose mark equals currentMark.
    // DeleteFace deletes the face, the edges it leaves without faces and the vertices it leaves
    // without edges.
    bool DeleteFace(CtvFace* f);
    bool DeleteFaceKeepVertices(CtvFace* f);  // no vertex is deleted
    // Unlinks and deletes the face only (marks are not looked at).
    bool DetachFace(CtvFace* f);
    // Deletes the edge, the faces on both sides, the edges those leave without faces, and the end
    // vertices left without edges.
    bool DeleteEdge(CtvEdge* e);
    // Deletes every face around the vertex with its cascade, the edges left at it, and the vertex.
    // False, with the vertex kept, when a face around it was refused.
    bool DeleteVertex(CtvVertex* v);

    // Increments currentMark and rebuilds uvs from the current UV records of the vertices'
    // half-edges, each once, in vertex and half-edge order. Always true.
    bool CollectUVs();
    // Sets the mark of every face, edge, vertex and listed UV record, and currentMark, to 0.
    void ResetMarks();
    // Replaces this mesh's records by a deep copy of source's, in the same list orders. Marks and
    // tagged flags are not copied; only each half-edge's current UV set is. Rebuilds source's uvs.
    void CopyFrom(CtvTopoMesh& source);

private:
    bool DeleteFaceCascade(CtvFace* f, bool deleteVertices);
    void UnlinkRing(CtvFace* f);
    // Takes the edge out of the lists and vertices and destroys it with its half-edges.
    void DestroyEdge(CtvEdge* e);
    // Destroys a listed, unmarked vertex that no edge ends at any more.
    void DestroyVertexIfUnused(CtvVertex* v);
    void AdoptUVs(const CtvHalfEdge* h);

    std::unordered_set<CtvUV*> m_ownedUVs;  // beyond those in uvs
};
