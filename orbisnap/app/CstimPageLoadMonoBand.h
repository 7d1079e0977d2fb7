// Page 2: loads the images of a panorama, one row in loading order.
#pragma once

#include "CstimPageLoad.h"

class CstimPageLoadMonoBand : public CstimPageLoad {
public:
    CstimPageLoadMonoBand(int width, int height) : CstimPageLoad(width, height) {}

    void CreateContent() override;
    void OnShow() override;
    // Process needs two images; Remove a selection.
    void UpdateButtons() override;
    // One row of every shot, no centre and no links.
    bool PrepareStitch() override;
};
