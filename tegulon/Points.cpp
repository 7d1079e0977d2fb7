/*
 * Keeps a growable list of (x, y) singles in a SAFEARRAY whose elements are eight-byte records. A
 * list must be initialised before use; appending first raises the count, which grows the vector
 * when needed, and then writes the pair through a freshly fetched data pointer. Indexes are
 * checked against the capacity, not the count, so setting a point beyond the count leaves the
 * count as it was.
 */
#include "tegulon/Points.h"

#include <cstring>
#include <new>

#include "com/SafeArray.h"
#include "tegulon/TegulonError.h"

namespace tegulon {

namespace {

constexpr ULONG kPointSize = 2 * sizeof(float);
constexpr int32_t kInitialCapacity = 100;

float* PointData(const PointList& list)
{
    void* data = nullptr;
    if (!list.points || FAILED(SafeArrayAccessData(list.points, &data)))
        throw TegulonError(9, "L'indice n'appartient pas à la sélection");
    SafeArrayUnaccessData(list.points);  // the vector stays where it is while nobody resizes it
    return static_cast<float*>(data);
}

void CheckIndex(const PointList& list, int32_t index)
{
    if (index < 0 || index > list.capacity)
        throw TegulonError(9, "L'indice n'appartient pas à la sélection");
}

}  // namespace

void PointListInit(PointList& list)
{
    list.count = 0;
    list.capacity = kInitialCapacity;
    list.points = com::CreateRecordVector(kPointSize, 0, kInitialCapacity + 1);
    if (!list.points)
        throw std::bad_alloc();
}

void PointListReserve(PointList& list, int32_t n)
{
    // A capacity of 100 stays for n = 99; n = 100 doubles it to 200, and n = 500 gives 501, as 200
    // would still be too small.
    if (n < list.capacity)
        return;
    int32_t capacity = list.capacity * 2;
    if (capacity < n)
        capacity = n + 1;
    // One element more than the capacity, because the index equal to the capacity is valid too.
    SAFEARRAYBOUND bound{static_cast<ULONG>(capacity) + 1, 0};
    if (FAILED(SafeArrayRedim(list.points, &bound)))
        throw std::bad_alloc();
    list.capacity = capacity;
}

void PointListSetCount(PointList& list, int32_t n)
{
    PointListReserve(list, n);
    list.count = n;
}

void PointListSet(PointList& list, int32_t index, float x, float y)
{
    CheckIndex(list, index);
    float* points = PointData(list);
    points[2 * index] = x;
    points[2 * index + 1] = y;
}

void PointListGet(const PointList& list, int32_t index, float& x, float& y)
{
    CheckIndex(list, index);
    const float* points = PointData(list);
    x = points[2 * index];
    y = points[2 * index + 1];
}

void PointListFree(PointList& list)
{
    if (list.points)
        SafeArrayDestroy(list.points);
    list = PointList{};
}

void ScopedPointList::Add(float x, float y)
{
    const int32_t index = m_list.count;
    PointListSetCount(m_list, index + 1);
    PointListSet(m_list, index, x, y);
}

}  // namespace tegulon
