// A resizable docking bar of the toolkit: the docking-bar kit's bar, its face, sizing edge and
// gripper painted in the look and feel's colours.
#pragma once

#include "mfc/CSizingControlBar.h"

class CtkSizingControlBar : public CSizingControlBar {
    DECLARE_DYNAMIC(CtkSizingControlBar)
public:
    static constexpr int kFaceColour = 12;
    static constexpr int kEdgeLightColour = 18;  // top and left of the sizing edge
    static constexpr int kEdgeDarkColour = 19;  // bottom and right

protected:
    // Drawn off screen and copied at once, so that the face never shows before its edge.
    void DrawFace(CDC* dc) override;
};
