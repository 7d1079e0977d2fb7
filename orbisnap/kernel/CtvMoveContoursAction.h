// Moves whole contours: the pending action of a drag.
#pragma once

#include <map>
#include <set>

#include "CtvContourActions.h"

// Prepare copies each contour twice; the drag moves the copies after and has the action done
// again at each step. Undo goes back to the copies before, Redo to the last step's.
template <class T>
class CtvMoveContoursAction : public CtvContourActions<T> {
public:
    using Contours = std::map<int, T>;

    explicit CtvMoveContoursAction(const std::set<int>& ids) : m_ids(ids) {}

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

    Contours& GetCopiesAfter() { return m_after; }

private:
    std::set<int> m_ids;
    Contours m_before;  // of the ids that named a contour of type T
    Contours m_after;
};

extern template class CtvMoveContoursAction<CtvPolygon2D>;
extern template class CtvMoveContoursAction<CtvHotSpot>;
