// Page 2: loads the images of a panorama, one row in loading order.
#pragma once

#include "CstimPageLoad.h"

class CstimPageLoadMonoBand : public CstimPageLoad {
public:
    CstimPageLoadMonoBand(int width, int height) : CstimPageLoad(width, height) {}
};
