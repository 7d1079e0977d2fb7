// A corner point of the mesh with the half-edges that end at it.
#pragma once

#include <memory>

#include "CtvPooledRecord.h"
#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvFace;
class CtvHalfEdge;

class CtvVertex : public CtvPooledRecord<CtvVertex> {
public:
    CtvVect3<double> position;
    // One incoming half-edge: the first ever created here, or after its removal the first that
    // remains in halfEdges; null when there is none.
    CtvHalfEdge* halfEdge = nullptr;
    int mark = -1;
    bool selected = false;
    bool tagged = false;
    CtvCollection<CtvHalfEdge*> halfEdges;  // every half-edge ending here, in creation order
    // The vertex normal, computed on first request and kept from then on (GetNormal).
    std::unique_ptr<CtvVect3<double>> normal;

    CtvVertex() = default;
    CtvVertex(double x, double y, double z) : position(x, y, z) {}
    ~CtvVertex() = default;  // releases the normal; touches no half-edge
    CtvVertex(const CtvVertex&) = delete;
    CtvVertex& operator=(const CtvVertex&) = delete;

    // Takes the first occurrence of h out of halfEdges (cursor to 0); halfEdge moves on to the
    // first remaining entry, or null, when it was h.
    void RemoveHalfEdge(CtvHalfEdge* h);

    // The following append to out and leave what it held.
    // The edge of every entry of halfEdges, in list order.
    void GetEdges(CtvCollection<CtvEdge*>& out) const;
    // The face of every entry of halfEdges that has one: a face once per corner it has here.
    void GetFaces(CtvCollection<CtvFace*>& out) const;
    // The edges and faces met turning around the vertex through its faces; an open fan is given
    // whole, from one border edge to the other, wherever halfEdge lies in it.
    void GetFanEdges(CtvCollection<CtvEdge*>& out) const;
    void GetFanFaces(CtvCollection<CtvFace*>& out) const;
    // From halfEdge, the incoming half-edges met turning forward (the twin of each next), until one
    // has no next or the turn is back at halfEdge.
    void GetFanHalfEdges(CtvCollection<CtvHalfEdge*>& out) const;

    // The unit sum of the normals of the faces at the vertex; zero without faces or when they
    // cancel.
    CtvVect3<double> ComputeNormal() const;
    // ComputeNormal, computed on the first call and returned unchanged afterwards, whatever the
    // mesh became since.
    const CtvVect3<double>& GetNormal();
    // The smooth shading normal of f's corner here: the sum (not normalised) of the normals of the
    // faces around the vertex reachable from f without crossing a sharp edge; zero when f has no
    // corner here.
    CtvVect3<double> GetCornerNormal(const CtvFace* f) const;
};
