/*
 * Works on loops of vertices given as plain lists: their centre, a face at the first vertex, the
 * nearest candidate to a point, a check for repeats and a reversed reading. The functions are
 * independent of one another and leave the lists as they were. Except in the check for repeats,
 * positions and marks are read without a null test on the entries.
 */
#include "detail/LoopMatching.h"

#include <limits>
#include <unordered_set>

#include "CtvEdge.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/MeshVectorMath.h"

CtvVect3<double> LoopCentre(const CtvCollection<CtvVertex*>& loop)
{
    CtvVect3<double> sum;
    for (int i = 0; i < loop.GetCount(); ++i)
        sum = sum + loop.ElementAt(i)->position;
    return loop.GetCount() > 0 ? sum * (1.0 / loop.GetCount()) : sum;
}

CtvFace* FindLoopFaceAtFirstVertex(const CtvCollection<CtvVertex*>& loop)
{
    CtvFace* found = nullptr;
    const CtvEdge* previous = nullptr;
    for (int i = 1; i < loop.GetCount(); ++i) {
        // A repeat of the first vertex is skipped because FindEdge of a vertex with itself would
        // give an arbitrary edge there.
        if (loop.ElementAt(i) == loop.ElementAt(0))
            continue;
        const CtvEdge* e = FindEdge(loop.ElementAt(0), loop.ElementAt(i));
        if (!e)
            continue;
        // Each edge found is compared with the one found before it, not with the neighbour in the
        // list. For a loop A, B, C, D without diagonal, AB is compared with AD. A later match
        // replaces an earlier one.
        if (previous) {
            CtvFace *c1, *c2, *p1, *p2;
            e->GetFaces(c1, c2);
            previous->GetFaces(p1, p2);
            if (c1 && (c1 == p1 || c1 == p2))
                found = c1;
            if (c2 && (c2 == p1 || c2 == p2))
                found = c2;
        }
        previous = e;
    }
    return found;
}

int FindNearestVertex(const CtvCollection<CtvVertex*>& candidates, const CtvVect3<double>& target, int skipMark)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < candidates.GetCount(); ++i) {
        const CtvVertex* v = candidates.ElementAt(i);
        if (v->mark == skipMark)
            continue;
        const double d = Length(v->position - target);
        // Ties keep the earlier candidate. The second test lets a first candidate at infinite
        // distance still be chosen; a NaN distance is not.
        if (d < bestDistance || (best < 0 && d == bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool AreLoopsDistinct(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b)
{
    std::unordered_set<const CtvVertex*> seen;
    // One set serves both loops, so a vertex repeated within a loop or present in both is caught.
    for (const CtvCollection<CtvVertex*>* loop : {&a, &b})
        for (int i = 0; i < loop->GetCount(); ++i)
            if (!loop->ElementAt(i) || !seen.insert(loop->ElementAt(i)).second)
                return false;
    return true;
}

CtvCollection<CtvVertex*> ReadBackwardsFrom(const CtvCollection<CtvVertex*>& loop, int start)
{
    CtvCollection<CtvVertex*> out;
    const int n = loop.GetCount();
    // Adding n before the second remainder keeps the index from going negative: with n = 4 and
    // start = 1 the order is 1, 0, 3, 2.
    for (int k = 0; k < n; ++k)
        out.Append(loop.ElementAt(((start - k) % n + n) % n));
    return out;
}
