// Creates one contour.
#pragma once

#include "CtvContourActions.h"

// Owns its contour while it is outside the project: until Do stores it, and again after Undo
// takes it out. Redo stores it again under the id it had.
template <class T>
class CtvCreateContourAction : public CtvContourActions<T> {
public:
    explicit CtvCreateContourAction(T* contour) : m_contour(contour) {}
    ~CtvCreateContourAction() override;

    void Do() override;
    void Undo() override;
    void Redo() override;

    int GetContourId() const { return m_contourId; }

private:
    int m_contourId = -1;  // given by Do
    T* m_contour;
    bool m_ownsContour = true;
};

extern template class CtvCreateContourAction<CtvPolygon2D>;
extern template class CtvCreateContourAction<CtvHotSpot>;
