// A contour over one kind of node point: the node list and the value the contour is filled with.
#pragma once

#include <vector>

#include "CtvContour.h"
#include "CtvContourNodesIterator.h"

template <class T>
class CtvContourT : public CtvContour {
public:
    using Node = CtvContourNode<T>;
    using NodesIterator = CtvContourNodesIterator<T>;

    // On the first node, index 0; at the end at once when there are none.
    NodesIterator GetNodesIterator() { return NodesIterator(&nodes); }

    // New nodes have their flag false.
    void AddNode(const T& point) { nodes.push_back(Node{point, false}); }
    // Before the iterator's current node, at the end when it is at the end (or walks another
    // contour's nodes).
    void InsertNode(const NodesIterator& at, const T& point)
    {
        if (!at.Walks(&nodes) || at.IsAtEnd()) {
            AddNode(point);
            return;
        }
        nodes.insert(nodes.begin() + at.GetIndex(), Node{point, false});
    }
    void ClearNodes() { nodes.clear(); }  // the storage stays for the next outline

    // i below GetNodeCount; the list is not empty for GetLastNode.
    Node& GetNode(int i) { return nodes[static_cast<size_t>(i)]; }
    const Node& GetNode(int i) const { return nodes[static_cast<size_t>(i)]; }
    Node& GetLastNode() { return nodes.back(); }
    int GetNodeCount() const { return static_cast<int>(nodes.size()); }

    int fillValue = 1;  // the sample value Rasterize writes

protected:
    explicit CtvContourT(int kind) : CtvContour(kind) {}

    std::vector<Node> nodes;
};
