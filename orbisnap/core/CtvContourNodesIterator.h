// The corners of a contour and the iterator that walks them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

// T is CtvVect2<double> for two-dimensional contours, CtvVect3<double> for three-dimensional ones.
// The contour editors copy the flag with the position when they duplicate a contour.
template <class T>
struct CtvContourNode {
    T position;
    bool flag = false;
};

// Walks a contour's nodes from the first. Adding or removing nodes invalidates it. The edges of the
// closed polygon are walked with a second iterator copied from the first and advanced once, Reset
// when it reaches the end, so that the last node pairs with the first.
template <class T>
class CtvContourNodesIterator {
public:
    using Nodes = std::vector<CtvContourNode<T>>;

    explicit CtvContourNodesIterator(Nodes* nodes) : m_nodes(nodes) {}
    CtvContourNodesIterator(const CtvContourNodesIterator&) = default;
    CtvContourNodesIterator& operator=(const CtvContourNodesIterator&) = default;
    virtual ~CtvContourNodesIterator() = default;

    bool IsAtEnd() const { return m_index >= m_nodes->size(); }
    // At the end it stays there.
    void Next()
    {
        if (!IsAtEnd())
            ++m_index;
    }
    void Reset() { m_index = 0; }
    int GetIndex() const { return static_cast<int>(m_index); }

    // The current node's position and flag; throw std::out_of_range at the end.
    const T& Get() const { return Current().position; }
    bool& GetFlag() { return Current().flag; }

    // The same node of the same node array.
    bool operator==(const CtvContourNodesIterator& other) const
    {
        return m_nodes == other.m_nodes && m_index == other.m_index;
    }

    bool Walks(const Nodes* nodes) const { return m_nodes == nodes; }

private:
    CtvContourNode<T>& Current() const
    {
        if (IsAtEnd())
            throw std::out_of_range("CtvContourNodesIterator: at the end");
        return (*m_nodes)[m_index];
    }

    Nodes* m_nodes;  // never null
    size_t m_index = 0;
};
