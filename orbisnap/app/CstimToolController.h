// The tool controller of the wizard's views, owned by the document: the select tool of the image
// strip and the mosaic slots, the pan tool of the 2D views and the pan tool of the cylinder
// preview. Each press goes to the first of them (by class name) that takes it.
#pragma once

#include "framework/CtvToolController.h"

class CstimToolController : public CtvToolController {
public:
    CstimToolController();
    ~CstimToolController() override;
};
