// The tool controller of the wizard's views, owned by the document: it holds the pan tool of the
// 2D views and the pan tool of the cylinder preview, and picks one per press by the view and the
// buttons.
#pragma once

#include "framework/CtvToolController.h"

class CstimToolController : public CtvToolController {
public:
    CstimToolController();
    ~CstimToolController() override;
};
