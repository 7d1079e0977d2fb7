// Incremental Delaunay triangulation of planar points that keeps the history of its triangles
// (see CtvTriangle): a point is located by descending from the root through the triangles that
// were destroyed on its way. Points are never removed.
//
// It starts from one triangle whose three vertices are at infinity, so every finite point lies
// inside the structure from the first insertion on; the convex hull is formed by triangles with one
// or two infinite vertices.
//
// Without a memory manager, vertex records are allocated by the caller with new; the triangulation
// takes every record handed to Insert and deletes it with itself, whether the point was inserted
// or refused.
//
// With a memory manager (an arena), every record (triangles, links, infinite vertices) and the
// storage of the triangulation's own tables are carved from it, and the caller takes its vertex
// records from it too. Nothing is then freed one by one: emptying the manager frees the whole
// triangulation, which may itself live in the manager's blocks and needs no destructor call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CtvTriangle.h"

class CtvTriangulation {
public:
    explicit CtvTriangulation(CtvSimpleMemManager* memory = nullptr);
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
    // The inserted vertices, in insertion order; none are listed when a memory manager holds them.
    const std::vector<CtvTriangulationVertex*>& GetPoints() const { return points; }
    // The inserted vertex at exactly the position of p, or null. Changes nothing, so several
    // threads may ask at once.
    const CtvTriangulationVertex* FindVertex(const CtvTriangulationVertex& p) const;

private:
    struct PositionHash {
        std::size_t operator()(const std::pair<double, double>& position) const;
    };

    // Table storage from the memory manager, never given back piece by piece.
    class ArenaResource : public std::pmr::memory_resource {
    public:
        explicit ArenaResource(CtvSimpleMemManager* memory) : m_memory(memory) {}

    private:
        void* do_allocate(std::size_t bytes, std::size_t alignment) override;
        void do_deallocate(void*, std::size_t, std::size_t) override {}
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

        CtvSimpleMemManager* m_memory;
    };

    int NextStamp();
    void Refuse(CtvTriangulationVertex* vertex);

    // Records and tables are carved from this manager when there is one, else from the heap.
    CtvSimpleMemManager* memoryManager;
    ArenaResource arena;  // declared before the tables it serves, so that it outlives them
    std::pmr::memory_resource* tables;  // the arena, or the heap without a manager

    int stampCounter = 0;
    CtvTriangle* root = nullptr;
    std::vector<CtvTriangulationVertex*> points;  // without a manager only
    std::vector<CtvTriangle*> work;
    // The position of every inserted vertex, so that a second point there is refused even when
    // the triangle found for it is not one of that vertex's own.
    std::pmr::unordered_map<std::pair<double, double>, CtvTriangulationVertex*, PositionHash> positions;
    // Records handed to Insert but not inserted (each once, however often it came); without a
    // manager only, as the manager's records are not the triangulation's to delete.
    std::unordered_set<CtvTriangulationVertex*> refused;
    CtvTriangle::HistoryStack historyStack;
    CtvTriangle::WalkStack walkStack;
};
