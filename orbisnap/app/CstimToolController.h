// The tool controller of the wizard's views, owned by the document.
#pragma once

#include "framework/CtvToolController.h"

class CstimToolController : public CtvToolController {
public:
    CstimToolController() = default;
    ~CstimToolController() override;
};
