// Page 5: the review of the stitched panorama.
#pragma once

#include "CstimPage.h"

class CstimPagePublish : public CstimPage {
public:
    CstimPagePublish(int width, int height) : CstimPage(width, height) {}

    void CreateContent() override;
};
