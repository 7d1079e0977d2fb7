// List steps shared by the editor's operations (private to the mesh folder).
#pragma once

#include <unordered_set>
#include <utility>

#include "core/CtvCollection.h"

// Moves the last element of the list to index, the elements from index on moving up one place;
// nothing when index is outside the list.
template <class T>
void MoveLastTo(CtvCollection<T>& list, int index)
{
    if (index < 0 || index >= list.GetCount())
        return;
    for (int i = list.GetCount() - 1; i > index; --i)
        std::swap(list.ElementAt(i), list.ElementAt(i - 1));
}

// True when the collection holds the element.
template <class T>
bool Holds(const CtvCollection<T>& list, const T& element)
{
    return list.Find(element) >= 0;
}

// True when an element is null or listed twice.
template <class T>
bool HasNullOrRepeat(const CtvCollection<T*>& list)
{
    std::unordered_set<const T*> seen;
    for (int i = 0; i < list.GetCount(); ++i)
        if (!list.ElementAt(i) || !seen.insert(list.ElementAt(i)).second)
            return true;
    return false;
}

// True when every element of the collection is one of the list's (each looked up once).
template <class T>
bool AreAllListed(const CtvCollection<T*>& list, const CtvCollection<T*>& elements)
{
    std::unordered_set<const T*> listed;
    for (int i = 0; i < list.GetCount(); ++i)
        listed.insert(list.ElementAt(i));
    for (int i = 0; i < elements.GetCount(); ++i)
        if (!listed.count(elements.ElementAt(i)))
            return false;
    return true;
}
