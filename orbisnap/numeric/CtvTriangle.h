// A triangle of the Delaunay triangulation's history. An insertion never frees the triangles it
// destroys: it marks them dead and lists the new triangles as their children, so that a later point
// is located by descending from the first triangle. Besides its children (the triangles built on
// its own edges when it died), a triangle lists its step-children: the triangles built later across
// one of its edges.
//
// Finite triangles are positively oriented: (V1 - V0) x (V2 - V0) > 0. Infinite vertices come
// last (V1 or V2 for one, V1 and V2 for two), so V0 is finite except in the root and the three
// outer triangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory_resource>
#include <utility>
#include <vector>

#include "CtvTriangleLink.h"
#include "CtvTriangulationVertex.h"

class CtvSimpleMemManager;
class CtvTriangulation;

// The side of p relative to the directed edge q -> r: 0 when q and r coincide, 2 when p equals q,
// 3 when p equals r, else 1 (left, the interior side of a positive triangle's edges V0 -> V2,
// V1 -> V0, V2 -> V1) or -1 (right) beyond a band of 2^-21 about the line, 0 within it.
int OrientPoint(const CtvTriangulationVertex& p, const CtvTriangulationVertex& q, const CtvTriangulationVertex& r);

class CtvTriangle {
public:
    // flags: bits 0-2 count the infinite vertices, or hold kOuter for the three outer triangles.
    static constexpr uint8_t kInfiniteCountMask = 7;
    static constexpr uint8_t kOuter = 4;
    static constexpr uint8_t kInfiniteIsV1 = 8;  // with one infinite vertex: it is V1 (else V2)
    static constexpr uint8_t kDead = 16;

    uint8_t flags;
    int stamp;  // the visit stamp of the last search that reached this triangle
    CtvTriangle* neighbour[3];  // across the edge opposite vertex i; never null once built
    CtvTriangleLink* children;
    CtvTriangleLink* fatherLink;  // lists this triangle among its father's children
    CtvTriangleLink* stepFatherLink;  // ... and among those of the triangle across its edge V1-V2
    CtvTriangulationVertex* vertex[3];

    int InfiniteCount() const { return flags & kInfiniteCountMask; }
    bool IsFinite() const { return InfiniteCount() == 0; }
    bool IsDead() const { return (flags & kDead) != 0; }

    // The root: three infinite vertices, directions 120 degrees apart, all with id 0.
    static CtvTriangle* InitRoot(CtvSimpleMemManager* memory);
    // The outer triangle across the root's edge: with the root and the other two outer triangles
    // it closes the surface, so that no neighbour is ever null. Never in conflict.
    static CtvTriangle* InitOpposite(CtvTriangle* root, int edge, CtvSimpleMemManager* memory);
    // The new triangle (p, m, next(m)) on the boundary edge of the dead triangle s opposite its
    // vertex `edge`, listed as child of s and step-child of the triangle across that edge.
    static CtvTriangle* InitFromEdge(CtvTriangle* s, CtvTriangulationVertex* p, int edge, CtvSimpleMemManager* memory);
    // Frees the two links that list this triangle (heap records only) and forgets its children.
    void FreeLinks();

    // Inside or within 2^-21 of an edge line, but not at a vertex. Uses the stored coordinates of
    // every vertex, infinite ones included.
    bool Contains(const CtvTriangulationVertex& p) const;
    // Whether p lies in or on the circumcircle (or, for a triangle with infinite vertices, on the
    // side of its finite edge where the circle opened). An invalid infinite count prints
    // "conflict() problems" on stdout and counts as a conflict.
    bool IsInConflict(const CtvTriangulationVertex& p) const;
    // A live descendant in conflict with p, searched depth first with this triangle's stamp as the
    // visit mark; null when none.
    CtvTriangle* FindConflict(const CtvTriangulationVertex& p);
    // The triangle containing p, walked to through neighbours from here with this triangle's stamp
    // as the visit mark; null when none. Triangles already carrying the stamp are only tested as
    // direct neighbours.
    CtvTriangle* Locate(const CtvTriangulationVertex& p);

    CtvTriangulationVertex GetCircumcentre() const;
    CtvTriangulationVertex GetCentroid() const;
    // The first triangle containing p among this one and those 1..7 neighbour steps away, level by
    // level in index order; null when none.
    CtvTriangle* SearchNear(const CtvTriangulationVertex& p);
    // Prepends a link, allocated with new and deleted by the caller, for every descendant not yet
    // carrying this triangle's stamp (which it then gets).
    void CollectHistory(CtvTriangleLink*& list);
    // For every descendant whose vertices are all finite points with non-zero ids: three lines
    // "id x y" on stdout.
    void DumpVertices();
    // Each finite edge of the live descendants once: "x1 y1 moveto x2 y2 lineto stroke".
    void WritePostScript(std::ostream& stream);

private:
    friend class CtvTriangulation;

    // The work stacks of a triangulation grow in its arena when it has one.
    using HistoryStack = std::pmr::vector<CtvTriangleLink*>;
    using WalkStack = std::pmr::vector<std::pair<CtvTriangle*, int>>;

    // Storage of every record of a triangulation: from the memory manager when there is one
    // (where releasing does nothing, the records going with the manager's blocks), else from the
    // heap.
    static void* AllocateRecord(CtvSimpleMemManager* memory, std::size_t size);
    static void ReleaseRecord(CtvSimpleMemManager* memory, void* record);

    CtvTriangle* FindConflict(const CtvTriangulationVertex& p, HistoryStack& stack);
    // finiteOnly: only a finite triangle counts as containing p.
    CtvTriangle* Walk(const CtvTriangulationVertex& p, bool finiteOnly, WalkStack& stack);
    void CollectTriangles(std::vector<CtvTriangle*>& triangles, HistoryStack& stack);
};
