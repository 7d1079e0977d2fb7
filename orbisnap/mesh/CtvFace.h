// A polygon of the mesh: the ring of half-edges on one side of its edges.
#pragma once

#include <cstdint>

#include "CtvPooledRecord.h"
#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvHalfEdge;
class CtvVertex;

// The ring runs from halfEdge along next; the corners are the half-edges' end vertices in that
// order, and the face's front is the side of their right-hand (Newell) normal.
class CtvFace : public CtvPooledRecord<CtvFace> {
public:
    static constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

    CtvHalfEdge* halfEdge = nullptr;  // null for a face without ring
    int mark = -1;
    bool selected = false;
    bool tagged = false;
    // Number of edges the ring was built from; a face built on three takes the triangle's area
    // rule, even after a split gave its ring more corners.
    int sideCount = 0;
    uint32_t color = kOpaqueWhite;  // read by the flat drawer
    CtvCollection<int> materialIds;
    CtvCollection<CtvVect3<double>> texCoords;  // corner coordinates, rebuilt by UpdateTexCoords

    CtvFace() = default;
    // Builds the ring over three edges, or over a closed loop of edges: consecutive edges meet at
    // the corners. The ring starts with the half-edge of the first edge that ends where it meets
    // the second. A loop of fewer than three edges, a null edge or two consecutive edges without a
    // common vertex give a face without ring and link nothing. The edges' sides are not checked
    // for being free.
    CtvFace(CtvEdge* e1, CtvEdge* e2, CtvEdge* e3);
    explicit CtvFace(const CtvCollection<CtvEdge*>& loop);
    // Clears halfEdge; the ring's half-edges keep their links (the mesh unlinks them first).
    ~CtvFace();
    CtvFace(const CtvFace&) = delete;
    CtvFace& operator=(const CtvFace&) = delete;

    // Rebuilds the ring of an existing face as the constructors do; mark -1, flags false, the
    // material ids and texture coordinates stay.
    void SetRing(CtvEdge* e1, CtvEdge* e2, CtvEdge* e3);
    void SetRing(const CtvCollection<CtvEdge*>& loop);

    // Ring walks: each appends to out, in ring order, and does nothing for a face without ring.
    void GetHalfEdges(CtvCollection<CtvHalfEdge*>& out) const;
    void GetEdges(CtvCollection<CtvEdge*>& out) const;
    void GetVertices(CtvCollection<CtvVertex*>& out) const;
    // The face across each side that has one (a neighbour over two sides comes twice).
    void GetAdjacentFaces(CtvCollection<CtvFace*>& out) const;
    // Across each side that has a face, that face's corner after the shared edge (for triangles,
    // the far corner of the neighbour).
    void GetOppositeVertices(CtvCollection<CtvVertex*>& out) const;

    CtvVect3<double> GetCenter() const;  // mean of the corners; zero without ring
    // Newell's normal of the corners, of unit length; the zero vector for a degenerate face.
    CtvVect3<double> ComputeNormal() const;
    double GetArea() const;  // 0 without ring or when the corners cannot be triangulated
    // Refills texCoords with the current-set coordinates of the corners that have them.
    void UpdateTexCoords();

    void AddMaterialId(int id);  // unless present
    void SetMaterialId(int id);  // the only id
    bool RemoveMaterialId(int id);  // the first occurrence; false when absent
    bool HasMaterialId(int id) const;
    bool HasNoMaterial() const { return materialIds.GetCount() == 0; }
    CtvCollection<int> GetMaterialIds() const { return materialIds; }
    void SetMaterialIds(const CtvCollection<int>& ids) { materialIds = ids; }

private:
    void LinkRing(CtvEdge* const* loop, int count);
};

// The half-edge of f's ring that ends at v (f's corner at v), or null.
CtvHalfEdge* FindFaceHalfEdge(const CtvFace* f, const CtvVertex* v);
