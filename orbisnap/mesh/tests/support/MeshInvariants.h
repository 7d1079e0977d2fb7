// The consistency rules every mesh operation keeps, checked on a whole mesh.
#pragma once

#include <string>

class CtvTopoMesh;

// Empty when the mesh is consistent, else one line per broken rule:
// - every record is listed once; every vertex, edge and face that a record refers to is listed;
// - every edge has two half-edges, twins of each other, both pointing to it, ending at its two
//   end vertices;
// - every half-edge is listed exactly once in its vertex's halfEdges, whose entries all end at the
//   vertex; a vertex's halfEdge is one of them (null only when there are none);
// - every face's ring returns to its halfEdge; each of its half-edges lies on the face, is the
//   previous of its next, and its next's edge joins the two corners;
// - a half-edge without face has no next or previous, and one with a face lies in that face's
//   ring and in no other;
// - all positions are finite.
std::string CheckMeshInvariants(const CtvTopoMesh& mesh);
