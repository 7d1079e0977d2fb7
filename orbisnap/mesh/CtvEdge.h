// An undirected mesh edge; it owns the pair of twin half-edges that run along it.
#pragma once

#include "CtvPooledRecord.h"
#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvFace;
class CtvHalfEdge;
class CtvUV;
class CtvVertex;

// An edge built from (V1, V2) has its halfEdge ending at V1 and the twin ending at V2; "first" and
// "second" vertex below mean that order. The point at parameter t lies at (1 - t)·V2 + t·V1.
// An edge without half-edges (default constructed) answers null, false or zero throughout.
class CtvEdge : public CtvPooledRecord<CtvEdge> {
public:
    CtvHalfEdge* halfEdge = nullptr;
    int mark = -1;
    bool selected = false;
    bool tagged = false;
    bool sharp = false;  // a crease: smooth corner normals do not cross it

    CtvEdge() = default;
    // Creates the two half-edges and registers each with its vertex; joins no face or mesh.
    CtvEdge(CtvVertex* v1, CtvVertex* v2);
    // Destroys both half-edges; callers take them out of their vertices and faces first.
    ~CtvEdge();
    CtvEdge(const CtvEdge&) = delete;
    CtvEdge& operator=(const CtvEdge&) = delete;

    // halfEdge when it ends at v, else its twin (v is not checked; see GetHalfEdgeTo for that).
    CtvHalfEdge* GetHalfEdgeTo(const CtvVertex* v) const;
    // halfEdge when it lies on f, else its twin (f is not checked).
    CtvHalfEdge* GetHalfEdgeOn(const CtvFace* f) const;

    void GetVertices(CtvVertex*& v1, CtvVertex*& v2) const;
    // The end that is not v; the first vertex when v is neither end.
    CtvVertex* GetOtherVertex(const CtvVertex* v) const;
    void GetFaces(CtvFace*& f1, CtvFace*& f2) const;  // either may be null
    // The face on the other side from f; the first vertex's side when f is on neither.
    CtvFace* GetOtherFace(const CtvFace* f) const;
    bool IsBorder() const;  // a side without face

    // The single face's normal on a border, the unit sum of both otherwise; zero without faces or
    // when the two normals cancel.
    CtvVect3<double> GetNormal() const;
    CtvVect3<double> GetMiddle() const;
    // sharp := the angle between the two face normals is at least threshold degrees. A border edge
    // keeps its value.
    void UpdateSharp(double threshold);

    // Cuts the edge at a new vertex N at parameter t (t outside [0, 1] or NaN means 0.5). This edge
    // keeps V1 and now runs to N; the returned edge runs from N to V2. Both face rings gain a
    // corner at N with texture coordinates interpolated like the position; each new UV record is
    // appended to uvs. N and the new edge join no mesh list: the caller registers them.
    CtvEdge* Split(float t, CtvCollection<CtvUV*>& uvs);
    // The same at an existing vertex v (not moved); new texture coordinates are midpoints. A null v
    // means the split at t = 0.5.
    CtvEdge* Split(CtvVertex* v, CtvCollection<CtvUV*>& uvs);

private:
    // u and t weigh V2's and V1's side; newVertex selects the UV rule of the parameter form.
    CtvEdge* SplitAt(CtvVertex* n, double u, double t, bool newVertex, CtvCollection<CtvUV*>& uvs);
};
