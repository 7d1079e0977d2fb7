#include "CstimToolController.h"

#include "CstimToolPan.h"
#include "CstimToolPanCylinder.h"

CstimToolController::CstimToolController()
{
    AddMatchTool(new CstimToolPan);
    AddMatchTool(new CstimToolPanCylinder);
}

CstimToolController::~CstimToolController() = default;
