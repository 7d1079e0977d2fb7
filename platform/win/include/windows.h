// The Win32 API as far as this layer provides it, for code that includes it whole.
// Prefer the narrower win/ headers in new code.
#pragma once

#include "win/HandleTable.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinLocale.h"
#include "win/WinModule.h"
#include "win/WinProfile.h"
#include "win/WinRegistry.h"
#include "win/WinShell.h"
#include "win/WinGdi.h"
#include "win/WinSystem.h"
#include "win/WinTime.h"
#include "win/WinTypes.h"
