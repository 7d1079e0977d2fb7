#include "CtvTriangulation.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>

#include "core/CtvSimpleMemManager.h"

namespace {

// The index of the edge from v to the next vertex of t: the edge opposite the vertex after it.
int EdgeAfter(const CtvTriangle* t, const CtvTriangulationVertex* v)
{
    const int k = t->vertex[0] == v ? 0 : t->vertex[1] == v ? 1 : 2;
    return (k + 2) % 3;
}

std::pair<double, double> PositionKey(const CtvTriangulationVertex& v)
{
    // Adding 0.0 turns -0.0 into 0.0: equal positions must give equal keys.
    return {v.x + 0.0, v.y + 0.0};
}

}  // namespace

std::size_t CtvTriangulation::PositionHash::operator()(const std::pair<double, double>& position) const
{
    uint64_t x = 0, y = 0;
    std::memcpy(&x, &position.first, sizeof x);
    std::memcpy(&y, &position.second, sizeof y);
    return std::hash<uint64_t>()(x * 0x9E3779B97F4A7C15ull ^ y);
}

void* CtvTriangulation::ArenaResource::do_allocate(std::size_t bytes, std::size_t alignment)
{
    // The arena's next free byte stays on a multiple of 8 (see CtvTriangle::AllocateRecord), so
    // only a stricter alignment needs slack.
    const std::size_t slack = alignment > 8 ? alignment - 8 : 0;
    const std::size_t size = (bytes + slack + 7) & ~std::size_t(7);
    const auto address = reinterpret_cast<std::uintptr_t>(CtvSimpleMemAlloc(size, m_memory));
    return reinterpret_cast<void*>((address + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
}

CtvTriangulation::CtvTriangulation(CtvSimpleMemManager* memory)
    : memoryManager(memory), arena(memory),
      tables(memory ? static_cast<std::pmr::memory_resource*>(&arena) : std::pmr::new_delete_resource()),
      root(CtvTriangle::InitRoot(memoryManager)), positions(tables), historyStack(tables), walkStack(tables)
{
    for (int edge = 0; edge < 3; ++edge)
        CtvTriangle::InitOpposite(root, edge, memoryManager);
    // Each outer triangle's other two neighbours are the other outer triangles.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (j != i)
                root->neighbour[i]->neighbour[j] = root->neighbour[j];
}

CtvTriangulation::~CtvTriangulation()
{
    if (memoryManager)
        return;  // everything lives in the manager's blocks and goes with them
    work.clear();
    CollectTriangles(work);
    for (CtvTriangle* t : work) {
        t->FreeLinks();
        CtvTriangle::ReleaseRecord(memoryManager, t);
    }
    for (CtvTriangle* outer : root->neighbour)
        CtvTriangle::ReleaseRecord(memoryManager, outer);
    for (CtvTriangulationVertex* v : root->vertex)
        CtvTriangle::ReleaseRecord(memoryManager, v);
    CtvTriangle::ReleaseRecord(memoryManager, root);
    for (CtvTriangulationVertex* v : points)
        delete v;
    for (CtvTriangulationVertex* v : refused)
        delete v;
}

int CtvTriangulation::NextStamp()
{
    // Wraps instead of overflowing; stamps are only compared for equality.
    stampCounter = int(unsigned(stampCounter) + 1u);
    return stampCounter;
}

void CtvTriangulation::Refuse(CtvTriangulationVertex* vertex)
{
    if (memoryManager)
        return;
    const auto known = positions.find(PositionKey(*vertex));
    if (known == positions.end() || known->second != vertex)  // an inserted record is owned as such
        refused.insert(vertex);
}

CtvTriangulation& CtvTriangulation::Insert(CtvTriangulationVertex* p)
{
    if (!p)
        return *this;
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || positions.count(PositionKey(*p))) {
        Refuse(p);
        return *this;
    }
    root->stamp = NextStamp();
    CtvTriangle* s = root->FindConflict(*p, historyStack);
    if (!s) {
        Refuse(p);
        return *this;
    }

    // Turn around c = s.V0 while the triangle across the edge from c is in conflict too: the edge
    // reached then is a boundary edge of the region the point destroys.
    s->flags |= CtvTriangle::kDead;
    CtvTriangulationVertex* const c = s->vertex[0];
    int e = EdgeAfter(s, c);
    while (s->neighbour[e]->IsInConflict(*p)) {
        s = s->neighbour[e];
        s->flags |= CtvTriangle::kDead;
        e = EdgeAfter(s, c);
    }
    CtvTriangle* const first = CtvTriangle::InitFromEdge(s, p, e, memoryManager);

    // Walk the boundary of the region edge by edge, fanning new triangles from p.
    CtvTriangle* previous = first;
    CtvTriangulationVertex* m = s->vertex[(e + 2) % 3];
    while (m != c) {
        e = EdgeAfter(s, m);
        for (;;) {
            CtvTriangle* across = s->neighbour[e];
            if (!across->IsDead()) {
                if (!across->IsInConflict(*p))
                    break;
                across->flags |= CtvTriangle::kDead;
            }
            s = across;
            e = EdgeAfter(s, m);
        }
        CtvTriangle* g = CtvTriangle::InitFromEdge(s, p, e, memoryManager);
        g->neighbour[2] = previous;
        previous->neighbour[1] = g;
        previous = g;
        m = s->vertex[(e + 2) % 3];
    }
    first->neighbour[2] = previous;
    previous->neighbour[1] = first;

    positions.emplace(PositionKey(*p), p);
    if (!memoryManager) {
        points.push_back(p);
        refused.erase(p);  // refused once with other coordinates
    }
    return *this;
}

const CtvTriangulationVertex* CtvTriangulation::FindVertex(const CtvTriangulationVertex& p) const
{
    const auto found = positions.find(PositionKey(p));
    return found == positions.end() ? nullptr : found->second;
}

CtvTriangle* CtvTriangulation::Locate(const CtvTriangulationVertex& p)
{
    root->stamp = NextStamp();
    return root->FindConflict(p, historyStack);
}

CtvTriangle* CtvTriangulation::LocateFinite(const CtvTriangulationVertex& p)
{
    NextStamp();
    CtvTriangle* start = Locate(p);
    if (!start || !start->IsFinite())
        return nullptr;
    // Only a finite triangle may answer: the infinite ones hold directions, not positions, and
    // could seem to contain the point.
    return start->Walk(p, true, walkStack);
}

CtvTriangle* CtvTriangulation::SearchNear(const CtvTriangulationVertex& p)
{
    root->stamp = NextStamp();
    return root->SearchNear(p);
}

void CtvTriangulation::CollectTriangles(std::vector<CtvTriangle*>& triangles)
{
    root->stamp = NextStamp();
    root->CollectTriangles(triangles, historyStack);
}

void CtvTriangulation::DumpVertices()
{
    root->stamp = NextStamp();
    root->DumpVertices();
}

void CtvTriangulation::WritePostScript(std::ostream& stream)
{
    stream << "%!\n";
    root->stamp = NextStamp();
    root->WritePostScript(stream);
    stream << "showpage\n";
}
