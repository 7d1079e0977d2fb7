#include "CtvTriangle.h"

#include <iostream>
#include <new>

#include "core/CtvSimpleMemManager.h"

namespace {

// Half-width of the band about an edge line inside which a point counts as on the line.
constexpr double kOrientationBand = 4.76837158203125e-7;  // 2^-21

// Depth-first traversal of the history below `start`, child lists in order, in the order the
// recursive definition visits them: each child not yet carrying `stamp` gets it, then visit(child)
// says whether to descend into its own children, to skip them, or to stop with it as the result.
enum class HistoryStep { kSkip, kDescend, kStop };

template <class Stack, class Visit>
CtvTriangle* TraverseHistory(CtvTriangle* start, int stamp, Stack& stack, Visit visit)
{
    stack.clear();
    stack.push_back(start->children);
    while (!stack.empty()) {
        CtvTriangleLink* link = stack.back();
        if (!link) {
            stack.pop_back();
            continue;
        }
        stack.back() = link->next;
        CtvTriangle* child = link->triangle;
        if (child->stamp == stamp)
            continue;
        child->stamp = stamp;
        switch (visit(child)) {
        case HistoryStep::kStop: return child;
        case HistoryStep::kDescend: stack.push_back(child->children); break;
        case HistoryStep::kSkip: break;
        }
    }
    return nullptr;
}

bool SamePosition(const CtvTriangulationVertex& a, const CtvTriangulationVertex& b)
{
    return a.x == b.x && a.y == b.y;
}

double TriangleCross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

void WriteSegment(std::ostream& stream, const CtvTriangulationVertex& a, const CtvTriangulationVertex& b)
{
    stream << a.x << ' ' << a.y << " moveto " << b.x << ' ' << b.y << " lineto stroke\n";
}

}  // namespace

int OrientPoint(const CtvTriangulationVertex& p, const CtvTriangulationVertex& q, const CtvTriangulationVertex& r)
{
    if (SamePosition(q, r))
        return 0;
    if (SamePosition(p, q))
        return 2;
    if (SamePosition(p, r))
        return 3;
    const double l = (p.x - q.x) * (r.y - q.y) - (p.y - q.y) * (r.x - q.x);
    if (l > kOrientationBand)
        return 1;
    if (l < -kOrientationBand)
        return -1;
    return 0;
}

void* CtvTriangle::AllocateRecord(CtvSimpleMemManager* memory, std::size_t size)
{
    if (!memory)
        return ::operator new(size);
    // The arena hands out consecutive bytes unaligned; records of whole 8-byte units keep every
    // later record (all of pointer alignment) aligned.
    static_assert(sizeof(CtvTriangle) % 8 == 0 && sizeof(CtvTriangleLink) % 8 == 0 &&
                  sizeof(CtvTriangulationVertex) % 8 == 0);
    return CtvSimpleMemAlloc((size + 7) & ~std::size_t(7), memory);
}

void CtvTriangle::ReleaseRecord(CtvSimpleMemManager* memory, void* record)
{
    if (memory)
        CtvSimpleMemFree(record, memory);
    else
        ::operator delete(record);
}

CtvTriangle* CtvTriangle::InitRoot(CtvSimpleMemManager* memory)
{
    CtvTriangle* root = new (AllocateRecord(memory, sizeof(CtvTriangle))) CtvTriangle{};
    root->flags = 3;
    const double directions[3][2] = {{1, 0}, {-0.5, 0.8660254037844386}, {-0.5, -0.8660254037844386}};
    for (int i = 0; i < 3; ++i)
        root->vertex[i] = new (AllocateRecord(memory, sizeof(CtvTriangulationVertex)))
            CtvTriangulationVertex{directions[i][0], directions[i][1], 0};
    return root;
}

CtvTriangle* CtvTriangle::InitOpposite(CtvTriangle* root, int edge, CtvSimpleMemManager* memory)
{
    CtvTriangle* outer = new (AllocateRecord(memory, sizeof(CtvTriangle))) CtvTriangle{};
    outer->flags = kOuter;
    for (int i = 0; i < 3; ++i)
        outer->vertex[i] = root->vertex[i];
    outer->neighbour[edge] = root;
    root->neighbour[edge] = outer;
    return outer;
}

CtvTriangle* CtvTriangle::InitFromEdge(CtvTriangle* s, CtvTriangulationVertex* p, int edge,
    CtvSimpleMemManager* memory)
{
    CtvTriangle* t = new (AllocateRecord(memory, sizeof(CtvTriangle))) CtvTriangle{};
    // Which vertices of (p, m, next(m)) are infinite follows from those of s and the edge taken.
    switch (s->InfiniteCount()) {
    case 0: t->flags = 0; break;
    case 1:
        if (s->flags & kInfiniteIsV1)
            t->flags = edge == 1 ? 0 : edge == 0 ? 1 | kInfiniteIsV1 : 1;
        else
            t->flags = edge == 2 ? 0 : edge == 1 ? 1 | kInfiniteIsV1 : 1;
        break;
    case 2: t->flags = edge == 0 ? 2 : edge == 1 ? 1 | kInfiniteIsV1 : 1; break;
    default: t->flags = 2; break;
    }

    CtvTriangleLink* fatherLink = new (AllocateRecord(memory, sizeof(CtvTriangleLink))) CtvTriangleLink{s->children, t};
    s->children = fatherLink;
    t->fatherLink = fatherLink;

    CtvTriangle* across = s->neighbour[edge];
    CtvTriangleLink* stepFatherLink =
        new (AllocateRecord(memory, sizeof(CtvTriangleLink))) CtvTriangleLink{across->children, t};
    across->children = stepFatherLink;
    t->stepFatherLink = stepFatherLink;
    const int back = across->neighbour[0] == s ? 0 : across->neighbour[1] == s ? 1 : 2;
    across->neighbour[back] = t;

    t->vertex[0] = p;
    t->neighbour[0] = across;
    const int next = (edge + 1) % 3, afterNext = (edge + 2) % 3;
    t->vertex[1] = s->vertex[next];
    t->vertex[2] = s->vertex[afterNext];
    return t;
}

void CtvTriangle::FreeLinks()
{
    ReleaseRecord(nullptr, fatherLink);
    ReleaseRecord(nullptr, stepFatherLink);
    fatherLink = nullptr;
    stepFatherLink = nullptr;
    children = nullptr;
}

bool CtvTriangle::Contains(const CtvTriangulationVertex& p) const
{
    const int sides[3] = {OrientPoint(p, *vertex[0], *vertex[2]), OrientPoint(p, *vertex[1], *vertex[0]),
        OrientPoint(p, *vertex[2], *vertex[1])};
    for (int side : sides)
        if (side != 0 && side != 1)
            return false;
    return true;
}

bool CtvTriangle::IsInConflict(const CtvTriangulationVertex& p) const
{
    const CtvTriangulationVertex &v0 = *vertex[0], &v1 = *vertex[1], &v2 = *vertex[2];
    switch (InfiniteCount()) {
    case 0: {
        const double ux = v1.x - v0.x, uy = v1.y - v0.y, wx = v2.x - v0.x, wy = v2.y - v0.y;
        const double qx = p.x - v0.x, qy = p.y - v0.y;
        const double u2 = ux * ux + uy * uy, w2 = wx * wx + wy * wy;
        const double d =
            TriangleCross(ux, uy, wx, wy) * (qx * qx + qy * qy) + qx * (uy * w2 - wy * u2) + qy * (wx * u2 - ux * w2);
        return d <= 0;
    }
    // Counting the whole boundary line of these half-planes as in conflict would put every
    // triangle around a vertex of a straight run of points in conflict, and the insertion would
    // circle that vertex for ever.
    case 1: {
        // The circle through the finite edge (a, b) opened into the half-plane on the infinite
        // vertex's side; on the edge's line only the open segment between a and b is inside it.
        const bool atV1 = flags & kInfiniteIsV1;
        const CtvTriangulationVertex& a = atV1 ? v2 : v0;
        const CtvTriangulationVertex& b = atV1 ? v0 : v1;
        const double side = (a.y - b.y) * (p.x - a.x) - (a.x - b.x) * (p.y - a.y);
        if (side != 0)
            return side > 0;
        return (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y) > 0 &&
            (p.x - b.x) * (a.x - b.x) + (p.y - b.y) * (a.y - b.y) > 0;
    }
    case 2:
        // The circle through V0 and two points at infinity opened into the half-plane towards
        // them; its boundary line touches the circle at V0 alone, so points on it are outside.
        return (p.x - v0.x) * (v1.x + v2.x) + (p.y - v0.y) * (v1.y + v2.y) > 0;
    case 3: return true;
    case kOuter: return false;
    default: std::cout << "conflict() problems" << std::endl; return true;
    }
}

CtvTriangle* CtvTriangle::FindConflict(const CtvTriangulationVertex& p)
{
    HistoryStack stack;
    return FindConflict(p, stack);
}

CtvTriangle* CtvTriangle::FindConflict(const CtvTriangulationVertex& p, HistoryStack& stack)
{
    if (!IsInConflict(p))
        return nullptr;
    if (!IsDead())
        return this;
    return TraverseHistory(this, stamp, stack, [&p](CtvTriangle* child) {
        if (!child->IsInConflict(p))
            return HistoryStep::kSkip;
        return child->IsDead() ? HistoryStep::kDescend : HistoryStep::kStop;
    });
}

CtvTriangle* CtvTriangle::Locate(const CtvTriangulationVertex& p)
{
    WalkStack stack;
    return Walk(p, false, stack);
}

// The walk of the recursive definition, its frames kept on `stack`: a triangle is entered by
// testing it and its three neighbours, then each unstamped neighbour is walked from in turn.
CtvTriangle* CtvTriangle::Walk(const CtvTriangulationVertex& p, bool finiteOnly, WalkStack& stack)
{
    auto holds = [&](const CtvTriangle* t) { return t && (!finiteOnly || t->IsFinite()) && t->Contains(p); };
    auto enter = [&](CtvTriangle* t) -> CtvTriangle* {
        if (holds(t))
            return t;
        for (CtvTriangle* n : t->neighbour)
            if (holds(n))
                return n;
        stack.emplace_back(t, 0);
        return nullptr;
    };
    stack.clear();
    if (CtvTriangle* found = enter(this))
        return found;
    while (!stack.empty()) {
        auto& [t, next] = stack.back();
        if (next == 3) {
            stack.pop_back();
            continue;
        }
        CtvTriangle* n = t->neighbour[next++];
        if (!n || n->stamp == stamp)
            continue;
        n->stamp = stamp;
        if (CtvTriangle* found = enter(n))
            return found;
    }
    return nullptr;
}

CtvTriangulationVertex CtvTriangle::GetCircumcentre() const
{
    const CtvTriangulationVertex &v0 = *vertex[0], &v1 = *vertex[1], &v2 = *vertex[2];
    const double s1 = (v1.x * v1.x + v1.y * v1.y) - (v0.x * v0.x + v0.y * v0.y);
    const double s2 = (v2.x * v2.x + v2.y * v2.y) - (v0.x * v0.x + v0.y * v0.y);
    const double w = 2 * ((v2.y - v0.y) * (v1.x - v0.x) - (v1.y - v0.y) * (v2.x - v0.x));
    return CtvTriangulationVertex{((v2.y - v0.y) * s1 - s2 * (v1.y - v0.y)) / w,
        (s2 * (v1.x - v0.x) - s1 * (v2.x - v0.x)) / w, 0};
}

CtvTriangulationVertex CtvTriangle::GetCentroid() const
{
    return CtvTriangulationVertex{(vertex[0]->x + vertex[1]->x + vertex[2]->x) / 3,
        (vertex[0]->y + vertex[1]->y + vertex[2]->y) / 3, 0};
}

CtvTriangle* CtvTriangle::SearchNear(const CtvTriangulationVertex& p)
{
    constexpr int kLevels = 7;
    std::vector<CtvTriangle*> level{this}, nextLevel;
    if (Contains(p))
        return this;
    for (int depth = 1; depth <= kLevels; ++depth) {
        nextLevel.clear();
        for (CtvTriangle* t : level)
            for (CtvTriangle* n : t->neighbour)
                if (n) {
                    if (n->Contains(p))
                        return n;
                    nextLevel.push_back(n);
                }
        level.swap(nextLevel);
    }
    return nullptr;
}

void CtvTriangle::CollectHistory(CtvTriangleLink*& list)
{
    HistoryStack stack;
    TraverseHistory(this, stamp, stack, [&list](CtvTriangle* child) {
        list = new CtvTriangleLink{list, child};
        return HistoryStep::kDescend;
    });
}

void CtvTriangle::CollectTriangles(std::vector<CtvTriangle*>& triangles, HistoryStack& stack)
{
    TraverseHistory(this, stamp, stack, [&triangles](CtvTriangle* child) {
        triangles.push_back(child);
        return HistoryStep::kDescend;
    });
}

void CtvTriangle::DumpVertices()
{
    if (!IsDead())
        return;
    HistoryStack stack;
    TraverseHistory(this, stamp, stack, [](CtvTriangle* child) {
        const CtvTriangulationVertex* const* v = child->vertex;
        if (v[0]->id != 0 && v[1]->id != 0 && v[2]->id != 0)
            for (int i = 0; i < 3; ++i)
                std::cout << v[i]->id << ' ' << v[i]->x << ' ' << v[i]->y << '\n';
        return child->IsDead() ? HistoryStep::kDescend : HistoryStep::kSkip;
    });
}

void CtvTriangle::WritePostScript(std::ostream& stream)
{
    const int current = stamp;
    auto writeEdges = [&stream, current](CtvTriangle* t) {
        const CtvTriangulationVertex* const* v = t->vertex;
        const bool finite = t->IsFinite(), oneInfinite = t->InfiniteCount() == 1;
        const bool infiniteV1 = oneInfinite && (t->flags & kInfiniteIsV1), infiniteV2 = oneInfinite && !infiniteV1;
        if (finite && t->neighbour[0]->stamp != current)
            WriteSegment(stream, *v[1], *v[2]);
        if ((finite || infiniteV1) && t->neighbour[1]->stamp != current)
            WriteSegment(stream, *v[2], *v[0]);
        if ((finite || infiniteV2) && t->neighbour[2]->stamp != current)
            WriteSegment(stream, *v[0], *v[1]);
    };
    if (!IsDead()) {
        writeEdges(this);
        return;
    }
    HistoryStack stack;
    TraverseHistory(this, current, stack, [&writeEdges](CtvTriangle* child) {
        if (child->IsDead())
            return HistoryStep::kDescend;
        writeEdges(child);
        return HistoryStep::kSkip;
    });
}
