/*
 * Registers the wizard's three tools with the base controller, whose matching then hands events to
 * them.
 */
#include "CstimToolController.h"

#include "CstimToolPan.h"
#include "CstimToolPanCylinder.h"
#include "CstimToolSelect.h"

CstimToolController::CstimToolController()
{
    AddMatchTool(new CstimToolSelect);
    AddMatchTool(new CstimToolPan);
    AddMatchTool(new CstimToolPanCylinder);
}

CstimToolController::~CstimToolController() = default;
