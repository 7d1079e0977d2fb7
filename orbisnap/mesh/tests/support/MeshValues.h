// Small values for mesh tests: collections written as lists, and exact comparison of points.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

template <class T>
CtvCollection<T> CollectionOf(std::initializer_list<T> items)
{
    CtvCollection<T> collection;
    for (const T& item : items)
        collection.Append(item);
    return collection;
}

template <class T>
CtvCollection<T> CollectionOf(const std::vector<T>& items)
{
    CtvCollection<T> collection;
    for (const T& item : items)
        collection.Append(item);
    return collection;
}

// Every coordinate equal: for positions the mesh code computes exactly.
inline bool SamePoint(const CtvVect3<double>& a, const CtvVect3<double>& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
