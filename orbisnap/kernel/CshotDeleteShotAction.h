// Takes a shot out of the project with its mask polygons and its markers.
#pragma once

#include <vector>

#include "CshotAction.h"
#include "core/CtvMarkerDatabase.h"

class CtvContour;

// Prepare keeps a copy of the whole marker store and the polygons the shot's contour mask lists;
// Do removes the shot, those polygons and the shot's markers and point ranges; Undo puts the
// polygons and the shot back under their ids and the marker store back as it was. While the shot
// is out, the action owns it and its polygons.
class CshotDeleteShotAction : public CshotAction {
public:
    explicit CshotDeleteShotAction(int shot);
    ~CshotDeleteShotAction() override;

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;

private:
    CtvMarkerDatabase m_markers;
    std::vector<CtvContour*> m_contours;  // each once, by frame, then by id
};
