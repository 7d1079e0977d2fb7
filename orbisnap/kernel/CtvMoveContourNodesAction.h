// Moves some nodes of one contour: the pending action of a drag.
#pragma once

#include <map>
#include <set>

#include "CtvContourActions.h"

// Nodes are named by their index, which stays valid because undo and redo run last in, first out.
// Undo puts back the positions the moved nodes had before the drag; other nodes and all flags
// are left alone.
template <class T>
class CtvMoveContourNodesAction : public CtvContourActions<T> {
public:
    using Positions = std::map<int, typename CtvContourKind<T>::Vector>;

    CtvMoveContourNodesAction(int contour, const std::set<int>& indices) : m_contour(contour), m_indices(indices) {}

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

    Positions& GetPositionsAfter() { return m_after; }

private:
    int m_contour;
    std::set<int> m_indices;
    Positions m_before;  // of the indices that named a node
    Positions m_after;
};

extern template class CtvMoveContourNodesAction<CtvPolygon2D>;
extern template class CtvMoveContourNodesAction<CtvHotSpot>;
