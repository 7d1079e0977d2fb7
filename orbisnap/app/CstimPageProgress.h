// Page 4: the progress of the stitch run.
#pragma once

#include "CstimPage.h"

class CstimPageProgress : public CstimPage {
public:
    CstimPageProgress(int width, int height) : CstimPage(width, height) {}

    void CreateContent() override;
};
