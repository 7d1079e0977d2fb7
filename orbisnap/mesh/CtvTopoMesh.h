// The container of one mesh: it owns its vertex, edge, face and UV records and keeps the half-edge
// structure consistent when records are deleted.
#pragma once

#include <unordered_set>

#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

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
    double area = 0;  // the total face area as GetArea last computed it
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

    // Selection and tags (each of the two flags on its own). Turning a face's flag on turns it on
    // for its edges and corners; turning it off turns it off for each edge whose other face lacks
    // it, then each corner keeps it only while an edge around it (fan order) has it. An edge's flag
    // goes the same way to its two ends; a vertex's touches nothing else. An index of -1 or outside
    // the list changes nothing; any index but -1 is left in the list's cursor.
    void SetFaceSelected(int index, bool on);
    void SetEdgeSelected(int index, bool on);
    void SetVertexSelected(int index, bool on);
    void SetFaceTagged(int index, bool on);
    void SetEdgeTagged(int index, bool on);
    void SetVertexTagged(int index, bool on);
    // Invert the one record's flag and return the new value; false for an index outside the list.
    bool ToggleFaceSelected(int index);
    bool ToggleEdgeSelected(int index);
    bool ToggleVertexSelected(int index);
    void ClearSelection();  // tags stay

    // The collectors append, in the order of the mesh's list of that kind, each record once.
    void CollectSelectedFaces(CtvCollection<CtvFace*>& out) const;
    void CollectSelectedEdges(CtvCollection<CtvEdge*>& out) const;
    void CollectSelectedVertices(CtvCollection<CtvVertex*>& out) const;
    void CollectSelectedVertexIndices(CtvCollection<int>& out) const;
    // Every edge with a selected face on either side.
    void CollectEdgesOfSelectedFaces(CtvCollection<CtvEdge*>& out) const;
    // The corners or ring edges of the given faces and the ends of the given edges (these use a
    // fresh mark).
    void CollectVerticesOfFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvVertex*>& out);
    void CollectEdgesOfFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& out);
    void CollectVerticesOfEdges(const CtvCollection<CtvEdge*>& edges, CtvCollection<CtvVertex*>& out);
    void CollectVerticesOfSelectedFaces(CtvCollection<CtvVertex*>& out);
    void CollectVerticesOfSelectedEdges(CtvCollection<CtvVertex*>& out);
    void CollectVertexIndicesOfSelectedFaces(CtvCollection<int>& out);
    void CollectVertexIndicesOfSelectedEdges(CtvCollection<int>& out);
    // Every face holding the material id, once per time its list holds it.
    void CollectFacesWithMaterial(int id, CtvCollection<CtvFace*>& out) const;
    // Every selected face with a neighbour that is not selected.
    void CollectSelectionBorderFaces(CtvCollection<CtvFace*>& out) const;
    // The unit sum of the normals of the selected faces, of the faces beside the selected edges,
    // of the faces around the selected vertices (each face as often as it is met); the zero vector
    // when nothing is selected or the normals cancel.
    CtvVect3<double> GetSelectedFacesNormal() const;
    CtvVect3<double> GetSelectedEdgesNormal() const;
    CtvVect3<double> GetSelectedVerticesNormal() const;
    // Select every neighbour of the selection's border faces, or deselect those faces (faces
    // only, nothing propagated).
    void GrowSelection();
    void ShrinkSelection();

    // Face regions grown from a seed face; each uses fresh marks. Normals are compared as unit
    // vectors.
    // The faces reached from the seed whose normal's dot product with the seed's exceeds
    // 1 - tolerance, then eroded (a face with fewer than a third of its neighbours inside leaves)
    // and dilated (a face with more than half inside joins), appended in face-list order.
    void CollectSmoothRegion(CtvFace* seed, double tolerance, CtvCollection<CtvFace*>& out);
    // Appends to the list the faces reached from the seed with every corner within radius of the
    // seed's centre, unless the result fails the cone test of AreFacesWithinAngle (angle in
    // degrees, 0 for none), which leaves the list as it was.
    void CollectRegionByRadius(CtvFace* seed, double radius, double angle, CtvCollection<CtvFace*>& list);
    // The list becomes the seed followed by the region within the radius of a disc holding the
    // percentage of the mesh's area.
    void CollectRegionByArea(CtvFace* seed, int percentage, double angle, CtvCollection<CtvFace*>& list);
    // Appends, in face-list order, every face whose normal's dot product with the seed's exceeds
    // 1 - tolerance.
    void CollectFacesByNormal(CtvFace* seed, double tolerance, CtvCollection<CtvFace*>& out) const;
    // The total area of the faces, computed on every call and kept in area.
    double GetArea();

private:
    // Flood fills from the seed over faces not yet carrying mark, marking each face met and
    // appending those accepted, whose neighbours are visited in turn (depth first).
    void FloodFillByNormal(CtvFace* seed, const CtvVect3<double>& normal, double tolerance, int mark,
        CtvCollection<CtvFace*>& region);
    void FloodFillByRadius(CtvFace* seed, const CtvVect3<double>& centre, double radius, int mark,
        CtvCollection<CtvFace*>& region);

    bool DeleteFaceCascade(CtvFace* f, bool deleteVertices);
    void UnlinkRing(CtvFace* f);
    // Takes the edge out of the lists and vertices and destroys it with its half-edges.
    void DestroyEdge(CtvEdge* e);
    // Destroys a listed, unmarked vertex that no edge ends at any more.
    void DestroyVertexIfUnused(CtvVertex* v);
    void AdoptUVs(const CtvHalfEdge* h);

    std::unordered_set<CtvUV*> m_ownedUVs;  // beyond those in uvs
};

// True when every face of the list makes at most half the angle (degrees) with the seed: the dot
// product of the unit normals is at least the cosine of half the angle.
bool AreFacesWithinAngle(const CtvFace* seed, const CtvCollection<CtvFace*>& faces, double angle);
// One erosion step of the face set: the list becomes seed followed by the faces of the set with
// enough sides on other faces of the set (two of three, three of four, all but two of more). True
// when the list got shorter.
bool ErodeFaceSet(CtvFace* seed, CtvCollection<CtvFace*>& faces);
