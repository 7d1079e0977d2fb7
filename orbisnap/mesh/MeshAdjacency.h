// How mesh records touch one another: shared vertices, edges and faces, chains and loops matched
// to faces, border tests. Read-only; every record given belongs to one mesh. A null record, or
// one without half-edge or ring, answers null or false.
#pragma once

#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvFace;
class CtvHalfEdge;
class CtvVertex;

// The end vertex that a and b share (a's first vertex before its second), or null.
CtvVertex* GetCommonVertex(const CtvEdge* a, const CtvEdge* b);
// The first edge of f's ring that is also an edge of g, or null.
CtvEdge* GetCommonEdge(const CtvFace* f, const CtvFace* g);
// The half-edge of e that ends at v, or null when v is not an end of e.
CtvHalfEdge* GetHalfEdgeTo(const CtvEdge* e, const CtvVertex* v);
// The half-edge of e that lies on f, or null when f is on neither side.
CtvHalfEdge* GetHalfEdgeOn(const CtvFace* f, const CtvEdge* e);
// The first edge at a whose ends include b (a itself: the first edge at a), or null.
CtvEdge* FindEdge(const CtvVertex* a, const CtvVertex* b);
// Appends the edges met turning around v through its faces, from its halfEdge; at a border the
// turn stops at the first side without face.
void CollectVertexEdges(const CtvVertex* v, CtvCollection<CtvEdge*>& out);
// The face that every two consecutive edges of the chain share (each edge having a free side), or
// null; a chain of fewer than two edges has none. The last and first edges are not compared.
CtvFace* FindChainFace(const CtvCollection<CtvEdge*>& edges);
// The face bounded by the closed loop of vertices: FindChainFace of the edges between consecutive
// vertices, closing edge last; null when an edge is missing.
CtvFace* FindLoopFace(const CtvCollection<CtvVertex*>& vertices);
// The first face around a (fan order) that is also around b, or null.
CtvFace* GetCommonFace(const CtvVertex* a, const CtvVertex* b);
// out := the texture coordinates of f's corner at v; zero when it has none. Returns out.
CtvVect3<double>& GetCornerUVCoords(CtvVect3<double>& out, const CtvFace* f, const CtvVertex* v);

bool IsBorderEdge(const CtvEdge* e);  // a side without face
bool IsBorderVertex(const CtvVertex* v);  // a border edge at the vertex
bool HasBorderEdge(const CtvFace* f);  // a border edge in the ring
bool IsIsolatedFace(const CtvFace* f);  // no face across any edge of the ring
bool VerticesShareFace(const CtvVertex* a, const CtvVertex* b);
bool EdgesShareFace(const CtvEdge* a, const CtvEdge* b);
bool FacesShareEdge(const CtvFace* f, const CtvFace* g);
bool EdgesShareVertex(const CtvEdge* a, const CtvEdge* b);
// Both without material, or g has an id that f has (so f with ids against g without is false).
bool FacesShareMaterial(const CtvFace* f, const CtvFace* g);
