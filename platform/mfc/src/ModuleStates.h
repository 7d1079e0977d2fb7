// The module states by module, for the application objects of shared libraries.
#pragma once

#include "mfc/AfxModuleState.h"

// The state of a module, null when nothing of the class library ever asked for it.
AFX_MODULE_STATE* AfxFindModuleState(HMODULE module);
// A library's state goes with its application object: the library is being unloaded.
void AfxForgetModuleState(AFX_MODULE_STATE* state);
