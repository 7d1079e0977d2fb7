// Typed views of an element's children: a list of every child of one kind, or the first child of
// one kind. The children belong to the element's generic children; these views never own them,
// so an element may hold more children of a kind than its view shows.
#pragma once

#include <memory>
#include <vector>

#include "CxmlElement.h"
#include "CxmlSubscript.h"

// Creates a child with its defaults and attaches it to `owner`, which owns it from then on.
template <class Child>
Child* CtvmlAttachNewChild(CxmlElement& owner)
{
    auto child = std::make_unique<Child>();
    owner.AddChild(child.get());
    return child.release();
}

template <class Child>
class CtvmlChildList {
public:
    // Creates a child of `owner`, lists it and returns it.
    Child* AddNew(CxmlElement& owner)
    {
        Child* child = CtvmlAttachNewChild<Child>(owner);
        m_children.push_back(child);
        return child;
    }
    int GetCount() const { return static_cast<int>(m_children.size()); }
    // Throws std::out_of_range ("invalid vector<T> subscript") for an index not below the count.
    Child* Get(int index) const { return m_children[CxmlCheckSubscript(index, m_children.size())]; }

private:
    std::vector<Child*> m_children;
};

template <class Child>
class CtvmlFirstChild {
public:
    // Creates a child of `owner` and returns it; only the first one made is kept in view.
    Child* AddNew(CxmlElement& owner)
    {
        Child* child = CtvmlAttachNewChild<Child>(owner);
        if (!m_first)
            m_first = child;
        return child;
    }
    Child* Get() const { return m_first; }

private:
    Child* m_first = nullptr;
};
