// Page 6: the output of the panorama as JPEG, QuickTime VR or project file.
#pragma once

#include "CstimPage.h"

class CstimPageSave : public CstimPage {
public:
    CstimPageSave(int width, int height) : CstimPage(width, height) {}

    void CreateContent() override;
};
