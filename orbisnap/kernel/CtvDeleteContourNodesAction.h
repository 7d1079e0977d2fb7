// Deletes nodes of a contour.
#pragma once

#include <list>
#include <map>

#include "CtvContourActions.h"

// The nodes are iterators on the stored contour, used by the first Do alone; undo and redo put
// back the whole node list before or after, flags included.
template <class T>
class CtvDeleteContourNodesAction : public CtvContourActions<T> {
public:
    using NodesIterator = typename CtvContourKind<T>::NodesIterator;

    explicit CtvDeleteContourNodesAction(int contour) : m_contour(contour) {}

    // Set by the editor before the action is performed.
    void SetNodes(const std::list<NodesIterator>& nodes) { m_nodes = nodes; }

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;
    void Redo() override;

private:
    std::list<NodesIterator> m_nodes;
    int m_contour;
    std::map<int, T> m_before;
    std::map<int, T> m_after;
};

extern template class CtvDeleteContourNodesAction<CtvPolygon2D>;
extern template class CtvDeleteContourNodesAction<CtvHotSpot>;
