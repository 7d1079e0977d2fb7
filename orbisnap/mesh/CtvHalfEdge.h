// One side of a mesh edge: it ends at `vertex`, runs in the ring of `face` (null on a border side)
// and carries the face corner's texture coordinates, one record per UV set.
#pragma once

#include <map>

#include "CtvPooledRecord.h"
#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvFace;
class CtvUV;
class CtvVertex;

class CtvHalfEdge : public CtvPooledRecord<CtvHalfEdge> {
public:
    std::map<int, CtvUV*> uvs;  // by UV set; not owning (the mesh owns the records)
    int uvSet = 0;  // the set GetUV () reports
    CtvHalfEdge* next = nullptr;  // next half-edge of the face ring; null without face
    CtvHalfEdge* previous = nullptr;
    CtvHalfEdge* twin = nullptr;
    CtvFace* face = nullptr;
    CtvEdge* edge = nullptr;
    CtvVertex* vertex = nullptr;  // where the half-edge ends

    CtvHalfEdge() = default;
    // Registers the half-edge with v: appended to its halfEdges, and its halfEdge when it has none.
    explicit CtvHalfEdge(CtvVertex* v);
    CtvHalfEdge(CtvEdge* e, CtvVertex* v);
    // Clears the links and the UV map; taking the half-edge out of its vertex is the caller's task.
    ~CtvHalfEdge();
    CtvHalfEdge(const CtvHalfEdge&) = delete;
    CtvHalfEdge& operator=(const CtvHalfEdge&) = delete;

    CtvUV* GetUV() const { return GetUV(uvSet); }
    CtvUV* GetUV(int set) const;  // null when the set has no entry
    void SetUV(int set, CtvUV* uv);  // replaces or inserts the entry
    // Shares the other half-edge's current UV record under set 0; nothing when it has none.
    void CopyUVFrom(const CtvHalfEdge* other);
    // Copies the set's coordinates into out; false, out untouched, when the set has no record.
    bool GetUVCoords(CtvVect3<double>& out) const { return GetUVCoords(uvSet, out); }
    bool GetUVCoords(int set, CtvVect3<double>& out) const;
};

// The links of h, null when h is null.
CtvHalfEdge* GetNextHalfEdge(const CtvHalfEdge* h);
CtvHalfEdge* GetPrevHalfEdge(const CtvHalfEdge* h);
CtvHalfEdge* GetTwinHalfEdge(const CtvHalfEdge* h);
