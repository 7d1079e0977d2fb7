// Edge chains and loops read as the points they pass through, and the test that a face can be
// linked over a loop without breaking the half-edge structure (private to the mesh folder).
#pragma once

#include <vector>

#include "core/CtvCollection.h"

class CtvEdge;
class CtvVertex;

// The points of an open chain of n edges: n + 1 points, edge k joining points k and k + 1. The
// joints are the vertices consecutive edges share, so the edges may have been made in either
// direction; a chain of one edge made as (x, y) runs from y to x. False, with points undefined, for
// an empty chain, a null edge or one without half-edges, consecutive edges without a common vertex,
// or an edge entered and left at the same end.
bool GetChainPoints(const CtvCollection<CtvEdge*>& chain, std::vector<CtvVertex*>& points);
// The points of a closed loop of n edges: n points, point k shared by edges k and k + 1 (the last
// by the last and the first edge), so edge k joins points k - 1 and k. False as above, and for a
// loop of fewer than two edges.
bool GetLoopPoints(const CtvCollection<CtvEdge*>& loop, std::vector<CtvVertex*>& points);
// True when no point is null and none is listed twice.
bool AreDistinct(const std::vector<CtvVertex*>& points);
// True when the face ring constructor can link the loop into a face that keeps the mesh
// consistent: three or more edges closing a loop through distinct points, and each edge's side
// that the face takes (the half-edge of edge k ending at point k) still without face.
bool CanBuildFaceOn(const CtvCollection<CtvEdge*>& loop);
