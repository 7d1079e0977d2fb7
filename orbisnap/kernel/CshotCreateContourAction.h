// Creates a polygon in a shot's mask.
#pragma once

#include "CshotKernelAction.h"

// Owns its polygon while it is outside the project: until Do stores it, and again after Undo
// takes it out. When the shot cannot take the polygon (it is gone, or has no contour mask), the
// polygon is taken out of the project again and stays the action's; undo and redo then change
// nothing.
template <class T>
class CshotCreateContourAction : public CshotKernelAction {
public:
    CshotCreateContourAction(int shot, int frame, T* polygon) : m_shot(shot), m_frame(frame), m_polygon(polygon) {}
    ~CshotCreateContourAction() override;

    // Without the template argument, as the undo list names actions after their class.
    CtvString GetClassName() const override;
    void Do() override;
    void Undo() override;
    void Redo() override;

private:
    int m_shot;
    int m_frame;
    int m_contour = -1;  // given by Do
    T* m_polygon;
    bool m_owned = true;
};

extern template class CshotCreateContourAction<CtvPolygon2D>;
