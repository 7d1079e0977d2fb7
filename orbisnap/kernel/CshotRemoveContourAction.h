// Removes polygons from a shot's mask.
#pragma once

#include <map>
#include <set>

#include "CshotKernelAction.h"

class CtvPolygon2D;

// Removes in ascending id order and puts back in the same order; owns the polygons it took out
// until Undo puts them back.
class CshotRemoveContourAction : public CshotKernelAction {
public:
    CshotRemoveContourAction(int shot, int frame, const std::set<int>& contours);
    ~CshotRemoveContourAction() override;

    void Do() override;
    void Undo() override;

private:
    void DeleteRemoved();

    int m_shot;
    int m_frame;
    std::set<int> m_contours;
    bool m_owned = false;
    std::map<int, CtvPolygon2D*> m_removed;  // null for an id the shot's mask did not list
};
