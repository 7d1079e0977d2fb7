// Removes contours.
#pragma once

#include <map>
#include <set>

#include "CtvContourActions.h"

// Owns the contours it took out, from Do until Undo stores them again under their ids (in
// ascending order, so the highest is left selected).
template <class T>
class CtvRemoveContoursAction : public CtvContourActions<T> {
public:
    explicit CtvRemoveContoursAction(const std::set<int>& ids) : m_ids(ids) {}
    ~CtvRemoveContoursAction() override;

    void Do() override;
    void Undo() override;

private:
    void DeleteRemoved();

    std::set<int> m_ids;
    bool m_ownsRemoved = false;
    std::map<int, T*> m_removed;  // null for an id that named no contour of type T
};

extern template class CtvRemoveContoursAction<CtvPolygon2D>;
extern template class CtvRemoveContoursAction<CtvHotSpot>;
