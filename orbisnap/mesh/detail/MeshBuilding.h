// Small steps shared by the mesh builders: listing new records and making rings of vertices
// (private to the mesh folder).
#pragma once

#include <vector>

#include "core/CtvCollection.h"

class CtvEdge;
class CtvFace;
class CtvTopoMesh;
class CtvVertex;

// π and 2π rounded to single precision: the shapes take their angles as floats, and a sweep
// counts as a full turn when it is the float nearest 2π.
constexpr double kPi = 3.14159265358979323846;
constexpr float kSinglePi = static_cast<float>(kPi);  // 3.1415927
constexpr float kSingleTwoPi = static_cast<float>(2 * kPi);  // 6.2831855

// True when sweep differs from single-precision 2π by less than 1e-10.
bool IsFullTurn(float sweep);

// A new edge made from a to b (its halfEdge ends at a), listed in the mesh.
CtvEdge* AddEdgeBetween(CtvTopoMesh& mesh, CtvVertex* a, CtvVertex* b);
// A new face over the loop, listed in the mesh; the loop is not checked.
CtvFace* AddFaceOn(CtvTopoMesh& mesh, const CtvCollection<CtvEdge*>& loop);
// The edges of a ring over points p0 ... pg-1, each made from its later point to its earlier one,
// (p1, p0) ... (pg-1, pg-2), and when closed the edge (p0, pg-1) last; listed in the mesh and
// appended to chain.
void MakeRingChain(CtvTopoMesh& mesh, const std::vector<CtvVertex*>& points, bool closed, CtvCollection<CtvEdge*>& chain);
