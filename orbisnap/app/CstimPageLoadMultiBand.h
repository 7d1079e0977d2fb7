// Page 3: loads the images of a flat mosaic or of a document scanned in parts.
#pragma once

#include "CstimPageLoad.h"

class CstimPageLoadMultiBand : public CstimPageLoad {
public:
    CstimPageLoadMultiBand(int width, int height) : CstimPageLoad(width, height) {}
};
