// The base of the undoable actions of the shot kernel.
#pragma once

#include "CshotKernel.h"
#include "core/CtvAction.h"

// An action reaches the shot kernel through its handler, the joined kernel object; each step
// calls one apply operation of the kernel, which changes the project and announces it.
class CshotKernelAction : public CtvAction {
protected:
    CshotKernel& GetKernel() const { return dynamic_cast<CshotKernel&>(*GetHandler()); }
};
