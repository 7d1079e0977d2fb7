#include "CstimToolController.h"

CstimToolController::~CstimToolController() = default;
