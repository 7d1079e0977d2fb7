// Incremental Delaunay triangulation of planar points that keeps the history of its triangles
// (see CtvTriangle): a point is located by descending from the root through the triangles that
// were destroyed on its way. Points are never removed.
//
// It starts from one triangle whose three vertices are at infinity, so every finite point lies
// inside the structure from the first insertion on; the convex hull is formed by triangles with one
// or two infinite vertices.
//
// Vertex records are allocated by the caller with new; the triangulation takes every record handed
// to Insert and deletes it with itself, whether the point was inserted or refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CtvTriangle.h"

class CtvTriangulation {
public:
    CtvTriangulation();
    ~CtvTriangulation();
    CtvTriangulation(const CtvTriangulation&) = delete;
    CtvTriangulation& operator=(const CtvTriangulation&) = delete;

    // Inserts the point and returns the triangulation itself. A point at the position of an
    // inserted one, a point without finite coordinates and a point in conflict with no triangle
    // are refused.
    CtvTriangulation& Insert(CtvTriangulationVertex* vertex);
    // A live triangle in conflict with p (not necessarily containing it), or null; the start for
    // CtvTriangle::Locate.
    CtvTriangle* Locate(const CtvTriangulationVertex& p);
    // The finite live triangle containing p; null outside the convex hull.
    CtvTriangle* LocateFinite(const CtvTriangulationVertex& p);
    CtvTriangle* SearchNear(const CtvTriangulationVertex& p);
    // Appends every triangle of the history below the root once.
    void CollectTriangles(std::vector<CtvTriangle*>& triangles);
    // The vertices of the triangles with no infinite vertex and no zero id, on stdout.
    void DumpVertices();
    // The live finite edges as one PostScript page: "%!", one "moveto ... lineto stroke" line per
    // edge, "showpage". Numbers are written in the stream's current format.
    void WritePostScript(std::ostream& stream);

    CtvTriangle* GetRoot() const { return root; }
    // The inserted vertices, in insertion order.
    const std::vector<CtvTriangulationVertex*>& GetPoints() const { return points; }

private:
    struct PositionHash {
        std::size_t operator()(const std::pair<double, double>& position) const;
    };

    int NextStamp();
    void Refuse(CtvTriangulationVertex* vertex);

    int stampCounter = 0;
    CtvTriangle* root = nullptr;
    std::vector<CtvTriangulationVertex*> points;
    std::vector<CtvTriangle*> work;
    // Records are carved from this manager when there is one; none is given yet, so the heap
    // serves every record.
    CtvSimpleMemManager* memoryManager = nullptr;
    // The position of every inserted vertex, so that a second point there is refused even when
    // the triangle found for it is not one of that vertex's own.
    std::unordered_map<std::pair<double, double>, CtvTriangulationVertex*, PositionHash> positions;
    // Records handed to Insert but not inserted (each once, however often it came).
    std::unordered_set<CtvTriangulationVertex*> refused;
    CtvTriangle::HistoryStack historyStack;
    CtvTriangle::WalkStack walkStack;
};
