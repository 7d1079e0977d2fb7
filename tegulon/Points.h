// The growable point list that outlines, openings and imported polygons reach the engine in: a
// count, a capacity and a vector of (x, y) single-precision pairs with indexes 0 to capacity.
// The engine reads the count and the vector directly, so the record's field order is fixed.
#pragma once

#include "fliesen/Zudedor.h"

namespace tegulon {

// Capacity 100, count 0.
void PointListInit(PointList& list);
// Nothing when n < capacity; otherwise twice the capacity, or n + 1 when that is still smaller
// than n; the points kept.
void PointListReserve(PointList& list, int32_t n);
void PointListSetCount(PointList& list, int32_t n);
void PointListSet(PointList& list, int32_t index, float x, float y);
void PointListGet(const PointList& list, int32_t index, float& x, float& y);
void PointListFree(PointList& list);

// A point list that frees its vector when it goes.
class ScopedPointList {
public:
    ScopedPointList() { PointListInit(m_list); }
    ~ScopedPointList() { PointListFree(m_list); }
    ScopedPointList(const ScopedPointList&) = delete;
    ScopedPointList& operator=(const ScopedPointList&) = delete;

    PointList& List() { return m_list; }
    int32_t Count() const { return m_list.count; }
    // Appends one point.
    void Add(float x, float y);
    void Clear() { m_list.count = 0; }

private:
    PointList m_list{};
};

}  // namespace tegulon
