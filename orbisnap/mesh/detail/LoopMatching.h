// Steps shared by the operations that weld or bridge two loops of vertices (private to the mesh
// folder).
#pragma once

#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvFace;
class CtvVertex;

// The mean of the positions; zero for an empty loop.
CtvVect3<double> LoopCentre(const CtvCollection<CtvVertex*>& loop);
// The face the loop bounds, read from the edges between its first vertex and each later vertex:
// a face that an edge shares with the edge found before it (the twin side's face first); the last
// one so found, or null.
CtvFace* FindLoopFaceAtFirstVertex(const CtvCollection<CtvVertex*>& loop);
// The index of the vertex of candidates nearest to target whose mark is not skipMark; the first of
// equally near ones; -1 when none is (no candidate, or only distances that are not numbers).
int FindNearestVertex(const CtvCollection<CtvVertex*>& candidates, const CtvVect3<double>& target, int skipMark);
// True when no vertex is null or listed twice in the two loops together.
bool AreLoopsDistinct(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b);
// The loop read backwards from index start: start, start - 1, ..., wrapping from the first to the
// last element.
CtvCollection<CtvVertex*> ReadBackwardsFrom(const CtvCollection<CtvVertex*>& loop, int start);
