// The base of the two image-loading pages (panorama and mosaic): so far the page frame and its title.
#pragma once

#include "CstimPage.h"

class CstimPageLoad : public CstimPage {
public:
    CstimPageLoad(int width, int height) : CstimPage(width, height) {}

    void CreateContent() override;
};
