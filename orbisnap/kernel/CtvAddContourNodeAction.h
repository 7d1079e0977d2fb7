// Adds one node to a contour.
#pragma once

#include <map>
#include <optional>

#include "CtvContourActions.h"

// The insertion place is an iterator on the stored contour, used by the first Do alone; undo and
// redo put back the whole node list before or after, flags included.
template <class T>
class CtvAddContourNodeAction : public CtvContourActions<T> {
public:
    using Vector = typename CtvContourKind<T>::Vector;
    using NodesIterator = typename CtvContourKind<T>::NodesIterator;

    explicit CtvAddContourNodeAction(int contour) : m_contour(contour) {}

    // Set by the editor before the action is performed.
    void SetInsertion(const NodesIterator& at, const Vector& position)
    {
        m_at = at;
        m_position = position;
    }

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;
    void Redo() override;

private:
    std::optional<NodesIterator> m_at;
    Vector m_position;
    int m_contour;
    std::map<int, T> m_before;
    std::map<int, T> m_after;
};

extern template class CtvAddContourNodeAction<CtvPolygon2D>;
extern template class CtvAddContourNodeAction<CtvHotSpot>;
